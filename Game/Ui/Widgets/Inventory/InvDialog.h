#pragma once
// The inventory window, dialog 24: the content of a dialog frame that holds
// the top bar (slot count, sort, the one-grid switch) above the inventory
// page, and fills the dialog frame's side bar with one bag slot per bag
// slot of the inventory; clicking a bag slot scrolls the page to that bag.
// Boolean preference PREF_FLAG_INVENTORY_ONE_BAG picks one grid over all
// slots instead of one section per bag; changing it rebuilds the page.
// Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"

#include <cstdint>

enum : uint32_t {
    INV_DIALOG_CHILD_TOP_BAR = 0,
    INV_DIALOG_CHILD_PAGE = 1,
    INV_DIALOG_TOP_BAR_STYLE = 0x30,
    INV_DIALOG_PAGE_STYLE = 0x90,
    INV_DIALOG_TEXT_TITLE = 61140,
    // The side bar's bag slots: entry code = bag index, below this.
    INV_DIALOG_SIDEBAR_ENTRIES = 8,
};
// The window content's least size.
inline constexpr float INV_DIALOG_MIN_WIDTH = 250;
inline constexpr float INV_DIALOG_MIN_HEIGHT = 350;

namespace Ui {

class IInventoryDialog {
public:
    // Once: the player whose controlled character's inventory is shown.
    virtual void SetPlayer(CharClient::CPlayer* player) = 0;

protected:
    ~IInventoryDialog() = default;
};

}  // namespace Ui

namespace Ui::Inventory {

class IInventoryPage;

class CInventoryDialog final : public TFrame<CInventoryDialog, IInventoryDialog>,
                               public CharClient::IInventoryNotify,
                               public IPrefNotify,
                               public CDialogBase {
public:
    CInventoryDialog();
    ~CInventoryDialog();

    // IInventoryDialog
    void SetPlayer(CharClient::CPlayer* player) override;

    IInventoryPage* GetPage() const;
    // The dialog frame's proposed content size, adjusted in place.
    void AdjustSize(Vec2* size) const;

    void OnCreate(const void* param);
    void OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    // The dialog frame's sizing and side-bar messages.
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    // CharClient::IInventoryNotify
    void OnBagSlotCountChanged(CharClient::CCharacter* owner, uint32_t oldCount, uint32_t newCount) override;
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override;
    // IPrefNotify
    void OnPrefFlagChanged(uint32_t pref, int32_t value) override;

private:
    uint32_t Dialog() const { return FrameGetParent(ThisFrame()); }
    void SetUpDialog();
    void CreatePage();
    void AddBagSlot(uint32_t bagIndex, bool attention);
    void OnSidebarNotify(const FrameNotifyMsg& msg);

    CharClient::CCharacter* m_character = nullptr;
    CharClient::CPlayer* m_player = nullptr;
};

}  // namespace Ui::Inventory

void InvDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
