#pragma once
// What the parts of the vendor window share: which services are sell-like
// (the player hands items over) and which buy-like (the player pays), the
// active vendor's current service and tab, the player's amount of a tab's
// currency and the colour of a price, and the link to the controlled
// character's inventory, core stats and player that every page, list and
// detail keeps while it is shown. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Ui/Services/Item/IsTextEncode.h"

#include <cstdint>

namespace CharClient {
class CAccountMgr;
class CCharacter;
class CCoreStats;
class CInventory;
class CPlayer;
class ICoreStatsNotify;
class IInventoryNotify;
class IPlayerNotify;
}  // namespace CharClient

namespace Content {
class IItemDef;
}

namespace VendorClient {
class IVendorInstance;
class IVendorServiceInfo;
class IVendorTabInfo;
}  // namespace VendorClient

namespace Ui::VendorDialog {

// The service type of a window without a service.
inline constexpr uint32_t VND_INT_NO_SERVICE = 6;

// Price colours: what the player can pay, and what it cannot.
inline constexpr uint32_t VND_INT_COLOR_AFFORDABLE = 0xFFFFFFFF;
inline constexpr uint32_t VND_INT_COLOR_UNAFFORDABLE = 0xFFFF0000;

// The inventory listener name of the lists and details.
inline constexpr const char* VND_INT_LISTENER_ITEM_DETAIL = "VendorDialogItemDetail";

// Services 2, 5 and 6 (no service): the player hands items over. A type
// above 6 asserts "No valid case for switch variable 'serviceType'" and is
// neither sell-like nor buy-like.
bool VndIntIsSellService(uint32_t serviceType);
// Services 0, 1, 3 and 4: the player pays.
bool VndIntIsBuyService(uint32_t serviceType);

// The active vendor and its current service and tab; each part null when
// missing (serviceType VND_INT_NO_SERVICE without a vendor).
struct VndIntCurrentTab {
    VendorClient::IVendorInstance* vendor = nullptr;
    VendorClient::IVendorServiceInfo* serviceInfo = nullptr;
    const VendorClient::IVendorTabInfo* tabInfo = nullptr;
    uint32_t serviceType = VND_INT_NO_SERVICE;
};
VndIntCurrentTab VndIntGetCurrentTab();

// What the player holds; any part may be null (it then holds nothing).
struct VndIntWallet {
    const CharClient::CInventory* inventory = nullptr;
    const CharClient::CCoreStats* coreStats = nullptr;
    const CharClient::CAccountMgr* accountMgr = nullptr;
};

// The player's amount in a currency type (VendorClient::EVendorCostType):
// coins, the 64-bit account balance, units of currencyItem in the
// inventory, karma; 0 for other types and missing parts.
uint64_t VndIntGetPlayerAmount(const VndIntWallet& wallet, uint32_t currencyType,
                               const Content::IItemDef* currencyItem);
// Whether the amount pays the price; the whole 64 bits count, so a balance
// of 2^32 or more pays any price.
bool VndIntCanPay(uint64_t amount, uint32_t price);
// Red for a price the player cannot pay in a buy-like service, else white.
uint32_t VndIntPriceColor(uint32_t serviceType, bool canPay);

// The price or amount meter of a currency type as the frame's child (style
// 48): the coin meter (0), the account-currency label (1), the currency
// meter with currencyItem's icon (2), the karma meter (3), the token meter
// (4). Another type, or type 2 without a currency item, creates nothing
// and answers 0.
uint32_t VndIntCreateMeter(uint32_t parentId, uint32_t childCode, uint32_t currencyType,
                           const Content::IItemDef* currencyItem);
// The meter's value (above 2^32 - 1 it shows the maximum) and text colour.
void VndIntSetMeterValue(uint32_t meterId, uint64_t amount);
void VndIntSetMeterColor(uint32_t meterId, uint32_t color);

// The vendor frames' 32 x 32 art with borders of 8 as a nine-patch over
// the rectangle on the layer, in the colour; nothing when the rectangle is
// smaller than a border.
void VndIntDrawFramedArt(uint32_t frameId, uint32_t fileId, const FrameRect& rect, uint32_t layer, uint32_t color);

// What the item texts read of the controlled character: its core stats'
// level and profession and the equipment rules for them.
class CVndIntTextCharacter final : public IIsTextCharacter {
public:
    explicit CVndIntTextCharacter(const CharClient::CCoreStats* coreStats) : m_coreStats(coreStats) {}
    uint32_t GetLevel() const override;
    uint32_t GetProfession() const override;
    uint32_t GetEquipRestrictions(const Content::IItemDef* itemDef) const override;
    uint32_t GetDisciplineMask() const override { return 0; }
    uint32_t GetDisciplineLevel(uint32_t) const override { return 0; }

private:
    const CharClient::CCoreStats* m_coreStats;
};

// The item frames of a frame list in its order (none for list 0).
void VndIntCollectListItems(uint32_t listId, TFArray<uint32_t>* frames);

// The controlled character's parts, registered with the listeners of one
// frame. Without a controlled character it stays empty; the assertions
// "m_registeredInventory != NULL", "m_registeredCoreStats != NULL",
// "character->IsPlayer()" and "m_registeredAccountMgr" guard the rest.
class CVndIntCharacterLink {
public:
    struct Listeners {
        CharClient::IInventoryNotify* inventory;
        CharClient::ICoreStatsNotify* coreStats;
        CharClient::IPlayerNotify* player;
        const char* inventoryName;
    };

    void Register(const Listeners& listeners);
    // Every subscription left; the link is empty afterwards.
    void Unregister();
    // The inventory or the core stats go away: their subscription is left.
    void ForgetInventory();
    void ForgetCoreStats();

    CharClient::CCharacter* Character() const { return m_character; }
    CharClient::CInventory* Inventory() const { return m_inventory; }
    CharClient::CCoreStats* CoreStats() const { return m_coreStats; }
    CharClient::CAccountMgr* AccountMgr() const { return m_accountMgr; }
    VndIntWallet Wallet() const;

private:
    Listeners m_listeners = {};
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CInventory* m_inventory = nullptr;
    CharClient::CCoreStats* m_coreStats = nullptr;
    CharClient::CPlayer* m_player = nullptr;
    CharClient::CAccountMgr* m_accountMgr = nullptr;
};

}  // namespace Ui::VendorDialog
