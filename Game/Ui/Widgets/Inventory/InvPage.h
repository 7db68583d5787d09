#pragma once
// The inventory page: the reusable body of the inventory window and of the
// panels that show an inventory (bank, collections, guild bank). A search
// box at the top, below it a scrolling inset that shows either one section
// per bag (the bag container) or one grid over all slots (the view), and a
// money row at the bottom (coins, and the character's merits). Frame
// styles, read once at creation: INV_PAGE_STYLE_*. Client context thread
// only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Ui/Widgets/Inventory/InvView.h"

#include <cstdint>

enum : uint32_t {
    // An embedded page: the bag sections keep no open state.
    INV_PAGE_STYLE_EMBEDDED = 0x100,
    // No money row.
    INV_PAGE_STYLE_NO_MONEY = 0x200,
    // One grid over all slots instead of bag sections.
    INV_PAGE_STYLE_ONE_GRID = 0x400,

    INV_PAGE_CHILD_SEARCH = 0,
    INV_PAGE_CHILD_INSET = 1,
    INV_PAGE_CHILD_MONEY = 2,
    INV_PAGE_CHILD_MERITS = 3,

    INV_PAGE_SEARCH_MAX_CHARS = 20,
    // Texts: the search hint, the money meter's and merit meter's labels.
    INV_PAGE_TEXT_SEARCH = 61141,
    INV_PAGE_TEXT_COINS = 61148,
    INV_PAGE_TEXT_MERITS = 61149,
};
// The page's least inset height, and the gaps under the search box and
// above the money row.
inline constexpr float INV_PAGE_INSET_MIN_HEIGHT = 195;
inline constexpr float INV_PAGE_SEARCH_GAP = 4;
inline constexpr float INV_PAGE_MONEY_GAP = 5;
// The search box's widest.
inline constexpr float INV_PAGE_SEARCH_MAX_WIDTH = 250;

namespace Ui::Inventory {

class IBagContainerFrame;

class IInventoryPage {
public:
    virtual void ScrollToBag(uint32_t bagIndex) = 0;
    virtual void SetPlayer(CharClient::CPlayer* player) = 0;
    // ConstItem::LOCATION_INVENTORY or LOCATION_INVENTORY_ACCOUNT.
    virtual void SetLocation(uint32_t location) = 0;
    virtual void SetSlotMode(uint32_t mode) = 0;

protected:
    ~IInventoryPage() = default;
};

class CInventoryPage final : public TFrame<CInventoryPage, IInventoryPage>,
                             public CharClient::IInventoryNotify,
                             public CharClient::ICoreStatsNotify,
                             public CharClient::IPlayerNotify {
public:
    ~CInventoryPage();

    // IInventoryPage
    void ScrollToBag(uint32_t bagIndex) override;
    void SetPlayer(CharClient::CPlayer* player) override;
    void SetLocation(uint32_t location) override;
    void SetSlotMode(uint32_t mode) override;

    // The content of the inset: a view with INV_PAGE_STYLE_ONE_GRID, else
    // a bag container; null before it exists.
    IViewFrame* GetGridView() const;
    IBagContainerFrame* GetBagContainer() const;
    uint32_t GetLocation() const { return m_location; }

    void OnCreate(const void* param);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    // CharClient::IInventoryNotify
    void OnCoinsChanged(CharClient::CCharacter* owner, uint32_t oldCoins) override;
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override;
    void OnItemDefSignalled(CharClient::CCharacter* owner, const Content::IItemDef* itemDef) override;
    // CharClient::ICoreStatsNotify
    void OnKarmaChanged(CharClient::CCharacter* character, uint32_t previousKarma) override;
    void OnCoreStatsDestroyed(CharClient::CCharacter* character) override;
    // CharClient::IPlayerNotify
    void OnAccountStorageChanged(CharClient::IPlayer* player) override;
    void OnPlayerDestroyed(CharClient::IPlayer* player) override;

private:
    uint32_t Content() const;
    void Unsubscribe();
    void RefreshMoney();
    void RefreshMerits();
    void ApplySearch(const char16_t* text);

    CharClient::CCharacter* m_character = nullptr;
    CharClient::CPlayer* m_player = nullptr;
    uint32_t m_location = INV_LOCATION_NONE;
};

}  // namespace Ui::Inventory

void InvPageProc(const FrameMsgHdr* hdr, void* param, void* out);
