/*
 * Keeps a slot count in step with one inventory and turns clicks into a sort request or a changed
 * preference. SetInventory is the one place where the inventory pointer and the listener
 * registration change, and both have to change together. The inventory's notifications lead to
 * RefreshCount, which reads the totals anew instead of adding and subtracting. A click on the
 * check box only stores the preference; the window listens for that and rebuilds its page.
 */
#include "Game/Ui/Widgets/Inventory/InvButtonBar.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Services/Art/UiArt.h"

#include <algorithm>

namespace Ui::Inventory {

namespace {

// Passed to both AddNotify and RemoveNotify, so the two calls can't drift apart.
constexpr const char* INV_BUTTON_BAR_LISTENER = "InventoryButtonBar";

}  // namespace

// The inventory can outlive the bar, so the bar has to unregister here or later notifications
// would reach a dead object.
CButtonBarFrame::~CButtonBarFrame() {
    SetInventory(nullptr);
}

void CButtonBarFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    // Created without a text; RefreshCount at the end of OnCreate fills it in.
    FrameCreate(self, INV_BUTTON_BAR_COUNT_STYLE, INV_BUTTON_BAR_CHILD_COUNT, CtlTextFrameProc, nullptr);
    // A named local, because the icon set below keeps the pointer from Get() up to the FrameCreate
    // call. A temporary would be gone by then.
    const CUiArtName sortArt(INV_BUTTON_BAR_ART_SORT);
    const CtlBtnIconSet sortIcons = {{INV_BUTTON_BAR_SORT_ICON, INV_BUTTON_BAR_SORT_ICON},
                                     {0, 0, INV_BUTTON_BAR_SORT_ICON, INV_BUTTON_BAR_SORT_ICON},
                                     sortArt.Get(),
                                     nullptr,
                                     nullptr,
                                     nullptr};
    const uint32_t sort = FrameCreate(self, 0, INV_BUTTON_BAR_CHILD_SORT, CtlIconButtonProc,
                                      const_cast<CtlBtnIconSet*>(&sortIcons));
    CtlBtnIconSetText(sort, TextGetCoded(INV_BUTTON_BAR_TEXT_SORT));
    const uint32_t check = CtlBtnCreate(self, INV_BUTTON_BAR_CHECK_STYLE, INV_BUTTON_BAR_CHILD_ONE_GRID,
                                        CtlDialogButtonProc, TextGetCoded(INV_BUTTON_BAR_TEXT_SHOW_BAGS));
    // The box shows the opposite of the preference: false, one section per bag, is checked.
    CtlBtnSetChecked(check, !PrefGetFlag(PREF_FLAG_INVENTORY_ONE_BAG));
    RefreshCount();
}

void CButtonBarFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId < FRAME_MSG_EX)
        return;
    // The same test follows in the if, so an unknown message changes nothing even where the
    // assertion lets the code go on.
    ASSERTMSG(hdr.msgId == INV_BUTTON_BAR_MSG_SET_INVENTORY, "No valid case for switch variable 'hdr.msgId'");
    if (hdr.msgId == INV_BUTTON_BAR_MSG_SET_INVENTORY && param)
        SetInventory(*static_cast<CharClient::CInventory* const*>(param));
}

// Null is allowed and leaves a count of 0 out of 0. Setting the same inventory again removes the
// listener before adding it, so it is not registered twice.
void CButtonBarFrame::SetInventory(CharClient::CInventory* inventory) {
    if (m_inventory)
        m_inventory->RemoveNotify(this, INV_BUTTON_BAR_LISTENER);
    m_inventory = inventory;
    if (m_inventory)
        m_inventory->AddNotify(this, INV_BUTTON_BAR_LISTENER);
    RefreshCount();
}

// Used slots out of the slots of the equipped bags.
void CButtonBarFrame::RefreshCount() {
    // There may be no label, as when the inventory changes while the bar has no children.
    const uint32_t count = GetChildFrame(INV_BUTTON_BAR_CHILD_COUNT);
    if (!count)
        return;
    const uint32_t used = m_inventory ? m_inventory->GetUsedInventorySlotCount() : 0;
    const uint32_t total = m_inventory ? m_inventory->GetInventoryCapacity() : 0;
    // The first number is the used slots and the second the total: 4 items in a 20-slot and a
    // 10-slot bag give 4 and 30.
    CtlTextSetCodedText(count, TextFormat(INV_BUTTON_BAR_TEXT_COUNT, TEXT_PARAM_NUMERIC1, used,
                                          TEXT_PARAM_NUMERIC1 + 1, total, TEXT_PARAM_END));
    // The label's width can change with its digits, as from 9 to 10, so the children are placed
    // again.
    FrameInvalidateLayout(ThisFrame());
}

// The inventory plans the moves that order its items by worth and
// requests them.
void CButtonBarFrame::Sort() {
    // The count is not touched here; it follows from the notifications.
    if (m_inventory)
        m_inventory->SortInventory(CharClient::CHAR_INVENTORY_SORT_BY_WORTH);
}

void CButtonBarFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (msg->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    // The codes are those given in OnCreate. For the check box the state is inverted again on the
    // way back, so checked stores false.
    if (msg->childCode == INV_BUTTON_BAR_CHILD_SORT)
        Sort();
    else if (msg->childCode == INV_BUTTON_BAR_CHILD_ONE_GRID)
        PrefSetFlag(PREF_FLAG_INVENTORY_ONE_BAG, !CtlBtnIsChecked(msg->childId));
}

void CButtonBarFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // What is left of the bar. Each call takes its child's width off it, so the order matters: the
    // sort button gets the right edge and the check box the place to its left.
    FrameRect rect = {0, 0, sized->width, sized->height};
    FrameSetMargins(GetChildFrame(INV_BUTTON_BAR_CHILD_COUNT),
                    FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X, &rect, nullptr);
    FrameSetMargins(GetChildFrame(INV_BUTTON_BAR_CHILD_SORT),
                    FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X, &rect, nullptr);
    FrameSetMargins(GetChildFrame(INV_BUTTON_BAR_CHILD_ONE_GRID),
                    FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X, &rect, nullptr);
}

// The given width, as high as the tallest child.
void CButtonBarFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    float height = 0;
    for (const uint32_t code : {INV_BUTTON_BAR_CHILD_COUNT, INV_BUTTON_BAR_CHILD_SORT, INV_BUTTON_BAR_CHILD_ONE_GRID}) {
        if (const uint32_t child = GetChildFrame(code))
            height = std::max(height, FrameGetNativeSize(child).y);
    }
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = height;
}

void CButtonBarFrame::OnItemAdded(CharClient::CCharacter*, ItemClient::CItem*, uint32_t, uint32_t, uint32_t) {
    RefreshCount();
}

// Source and destination can be different locations, so a move can change the count too.
void CButtonBarFrame::OnItemMoved(CharClient::CCharacter*, uint32_t, uint32_t, uint32_t, uint32_t) {
    RefreshCount();
}

void CButtonBarFrame::OnItemRemoved(CharClient::CCharacter*, ItemClient::CItem*, uint32_t, uint32_t) {
    RefreshCount();
}

void CButtonBarFrame::OnInventorySizeChanged(CharClient::CCharacter*, uint32_t) {
    RefreshCount();
}

// A new bag changes the slot total.
void CButtonBarFrame::OnBagChanged(CharClient::CCharacter*, ItemClient::CItem*, uint32_t) {
    RefreshCount();
}

// SetInventory still calls RemoveNotify on the inventory, so this notification has to come while
// that object can be used. Afterwards the pointer is null and the destructor leaves it alone.
void CButtonBarFrame::OnInventoryDestroyed(CharClient::CCharacter*) {
    SetInventory(nullptr);
}

}  // namespace Ui::Inventory

void InvButtonBarProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Inventory::CButtonBarFrame::FrameProc(hdr, param, out);
}
