/*
 * Ties a top bar, a page and the side bar of the surrounding dialog frame to one character's
 * inventory. OnCreate builds the bar and an empty page; SetPlayer then comes once, hands both the
 * inventory and fills the side bar. The kept player lets CreatePage build the page again whenever
 * the one-grid preference changes. Sizing and side-bar clicks arrive from the dialog frame as
 * control messages, while changes to the bag slots come as notifications from the inventory.
 */
#include "Game/Ui/Widgets/Inventory/InvDialog.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Inventory/InvBagSlot.h"
#include "Game/Ui/Widgets/Inventory/InvButtonBar.h"
#include "Game/Ui/Widgets/Inventory/InvPage.h"

#include <algorithm>

namespace Ui::Inventory {

namespace {

constexpr uint32_t INV_DIALOG_BACKGROUND = 18;
constexpr uint32_t INV_DIALOG_CORNER_ICON = 9;
constexpr uint32_t INV_DIALOG_BACKGROUND_WIPE = 0;
constexpr uint32_t INV_DIALOG_BACKGROUND_MASK = 3;
constexpr uint32_t INV_DIALOG_BACKGROUND_MASK2 = 4;
constexpr float INV_DIALOG_MARGINS[4] = {10, 17, 10, 15};
// The game control whose key the title shows: the inventory key.
constexpr uint32_t INV_DIALOG_TITLE_KEY = 158;
constexpr uint32_t INV_DIALOG_SIDEBAR_ENTRY_STYLE = 0;

}  // namespace

CInventoryDialog::CInventoryDialog() : CDialogBase(DIALOG_ID_INVENTORY) {}

// The character is null if SetPlayer never took hold or the inventory has already gone, and then
// there is nothing to unregister from. __FILE__ matches the name given to AddNotify, so both calls
// must stay in this source file.
CInventoryDialog::~CInventoryDialog() {
    if (CharClient::CInventory* inventory = m_character ? m_character->GetInventory() : nullptr)
        inventory->RemoveNotify(this, __FILE__);
    if (IPrefContext* prefs = PrefContextGet())
        prefs->Unsubscribe(this);
}

void CInventoryDialog::OnCreate(const void*) {
    FrameCreate(ThisFrame(), INV_DIALOG_TOP_BAR_STYLE, INV_DIALOG_CHILD_TOP_BAR, InvButtonBarProc, nullptr);
    // No player is known yet, so the page starts without one and gets it in SetPlayer.
    CreatePage();
    if (IPrefContext* prefs = PrefContextGet())
        prefs->Subscribe(this);
}

// The dialog frame's look and title, once the content is in it.
void CInventoryDialog::OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*) {
    SetUpDialog();
}

void CInventoryDialog::SetUpDialog() {
    // The parent frame carries the background, margins and title; this frame is only its content.
    const uint32_t dialog = Dialog();
    CtlDialogSetBackground(dialog, INV_DIALOG_BACKGROUND);
    CtlDialogSetCornerIcon(dialog, INV_DIALOG_CORNER_ICON);
    CtlDialogSetBackgroundWipe(dialog, INV_DIALOG_BACKGROUND_WIPE);
    CtlDialogSetBackgroundMask(dialog, INV_DIALOG_BACKGROUND_MASK);
    CtlDialogSetBackgroundMask2(dialog, INV_DIALOG_BACKGROUND_MASK2);
    CtlDialogSetMargins(dialog, INV_DIALOG_MARGINS);
    CtlDialogSetTitle(dialog, TextGetCoded(INV_DIALOG_TEXT_TITLE), INV_DIALOG_TITLE_KEY);
}

// One section per bag, or one grid as the preference says.
void CInventoryDialog::CreatePage() {
    const uint32_t style = INV_DIALOG_PAGE_STYLE | (PrefGetFlag(PREF_FLAG_INVENTORY_ONE_BAG) ? uint32_t(INV_PAGE_STYLE_ONE_GRID) : 0u);
    FrameCreate(ThisFrame(), style, INV_DIALOG_CHILD_PAGE, InvPageProc, this);
    IInventoryPage* page = GetPage();
    if (!page)
        return;
    // Each new page starts without a location or player, so both are set here and not just once.
    page->SetLocation(ConstItem::LOCATION_INVENTORY);
    // Null during OnCreate. On a rebuild it gives the new page the player that SetPlayer kept.
    if (m_player)
        page->SetPlayer(m_player);
}

// Looked up at each call and not cached, since a preference change destroys the page and makes
// another. Null when there is no page.
IInventoryPage* CInventoryDialog::GetPage() const {
    const uint32_t page = GetChildFrame(INV_DIALOG_CHILD_PAGE);
    return page ? CtlInstanceFromFrame<IInventoryPage>(page) : nullptr;
}

void CInventoryDialog::SetPlayer(CharClient::CPlayer* player) {
    ASSERTMSG(!m_character, "!m_character");
    CharClient::CCharacter* character = player ? player->GetControlledCharacter() : nullptr;
    CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    // A player without a character or inventory leaves the dialog unset, so a later call can still
    // succeed. Once a character is set, further calls change nothing.
    if (m_character || !inventory)
        return;
    // Set before the loop below, because AddBagSlot sends m_character to each entry.
    m_character = character;
    m_player = player;
    inventory->AddNotify(this, __FILE__);
    if (IInventoryPage* page = GetPage())
        page->SetPlayer(player);
    // The bar expects the address of an inventory pointer, not the pointer itself, and ignores a
    // null param.
    if (const uint32_t bar = GetChildFrame(INV_DIALOG_CHILD_TOP_BAR))
        FrameSendMsg(bar, INV_BUTTON_BAR_MSG_SET_INVENTORY, &inventory, nullptr);
    // The side bar ends at 8 entries: ten bag slots would still give codes 0 to 7.
    const uint32_t bagSlots = std::min<uint32_t>(inventory->GetBagSlotCount(), INV_DIALOG_SIDEBAR_ENTRIES);
    // These slots are not new to the player, so no attention animation.
    for (uint32_t bagIndex = 0; bagIndex < bagSlots; ++bagIndex)
        AddBagSlot(bagIndex, false);
}

// Needs m_character to be set. The bag index doubles as the entry's code, which OnSidebarNotify
// and OnBagSlotCountChanged rely on to find the bag again.
void CInventoryDialog::AddBagSlot(uint32_t bagIndex, bool attention) {
    const uint32_t entry =
        CtlDialogAddSidebarEntry(Dialog(), INV_DIALOG_SIDEBAR_ENTRY_STYLE, bagIndex, InvBagSlotProc, nullptr);
    if (!entry)
        return;
    const InvBagSlotSet set = {m_character, bagIndex, attention ? 1u : 0u};
    FrameSendMsg(entry, INV_BAG_SLOT_MSG_SET_BAG, const_cast<InvBagSlotSet*>(&set), nullptr);
}

// At least the least size; the width follows the page's fitted width, so
// it steps by whole slot columns.
void CInventoryDialog::AdjustSize(Vec2* size) const {
    // Raised first, so that the bar and the page are measured at a width the window can really
    // have.
    size->x = std::max(size->x, INV_DIALOG_MIN_WIDTH);
    const uint32_t bar = GetChildFrame(INV_DIALOG_CHILD_TOP_BAR);
    const float barHeight = bar ? FrameGetNativeSizeFit(bar, {size->x, size->y}).y : 0;
    const uint32_t page = GetChildFrame(INV_DIALOG_CHILD_PAGE);
    if (!page) {
        size->y = std::max(size->y, INV_DIALOG_MIN_HEIGHT);
        return;
    }
    // The page is offered what the bar leaves. The floor at 0 matters when the proposal is smaller
    // than the bar, as with the {0, 0} of the native size query.
    const Vec2 fitted = FrameGetNativeSizeFit(page, {size->x, std::max(0.0f, size->y - barHeight)});
    // Replaces the proposed width, so it can also shrink: 300 proposed and 290 fitted gives 290,
    // while 230 fitted gives 250.
    size->x = std::max(fitted.x, INV_DIALOG_MIN_WIDTH);
    // The height only grows: 400 proposed with a bar of 40 and a page of 380 gives 420, and 300
    // with a page of 200 gives 350.
    size->y = std::max(size->y, std::max(fitted.y + barHeight, INV_DIALOG_MIN_HEIGHT));
}

void CInventoryDialog::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (!param)
        return;
    // The answer goes back through param, which is adjusted in place.
    if (hdr.msgId == CTL_DIALOG_PAGE_MSG_SIZING)
        AdjustSize(static_cast<Vec2*>(param));
    else if (hdr.msgId == CTL_DIALOG_PAGE_MSG_SIDEBAR_NOTIFY)
        OnSidebarNotify(*static_cast<const FrameNotifyMsg*>(param));
}

// A bag slot's click, relayed by the side bar's list.
void CInventoryDialog::OnSidebarNotify(const FrameNotifyMsg& msg) {
    // Two notifications are nested: the outer one comes from the list, and its data is the one the
    // bag slot itself sent.
    if (msg.notifyId != CTL_FRAME_LIST_NOTIFY_ITEM || !msg.data)
        return;
    const auto& entry = *static_cast<const FrameNotifyMsg*>(msg.data);
    // The child code of the inner notification is the bag index given in AddBagSlot.
    if (entry.childCode >= INV_DIALOG_SIDEBAR_ENTRIES || entry.notifyId != INV_BAG_SLOT_NOTIFY_CLICKED)
        return;
    if (IInventoryPage* page = GetPage())
        page->ScrollToBag(entry.childCode);
}

// The top bar across the top, the page below.
void CInventoryDialog::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // The bar takes its height off the top of this rectangle and the page gets the rest. If the
    // bar is higher than the window, the page's bottom is held at its top, which gives an empty
    // rectangle and not an inverted one.
    FrameRect rect = {0, 0, sized->width, sized->height};
    if (const uint32_t bar = GetChildFrame(INV_DIALOG_CHILD_TOP_BAR))
        FrameSetMargins(bar, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y, &rect, nullptr);
    if (const uint32_t page = GetChildFrame(INV_DIALOG_CHILD_PAGE))
        FrameSetRect(page, {rect.x0, rect.y0, rect.x1, std::max(rect.y0, rect.y1)});
}

void CInventoryDialog::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // Starting from nothing yields the least size that AdjustSize allows; the width offered in the
    // message is not used.
    Vec2 size = {0, 0};
    AdjustSize(&size);
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

// Each new bag slot gets its side-bar entry, which plays its attention
// animation; a count that grows by several at once adds them all, one that
// shrinks takes the entries past it away.
void CInventoryDialog::OnBagSlotCountChanged(CharClient::CCharacter* owner, uint32_t oldCount, uint32_t newCount) {
    ASSERTMSG(owner == m_character, "character == m_character");
    if (owner != m_character || FrameTestStyles(ThisFrame(), INV_PAGE_STYLE_EMBEDDED))
        return;
    const uint32_t dialog = Dialog();
    // Goes over all possible entries and compares with what the side bar holds, so a repeated
    // notification does no harm. From 2 to 4, entries 2 and 3 are added with the animation; from 4
    // to 2 they are removed. An entry missing below the old count is added without the animation.
    for (uint32_t bagIndex = 0; bagIndex < INV_DIALOG_SIDEBAR_ENTRIES; ++bagIndex) {
        const bool exists = CtlDialogGetSidebarEntry(dialog, bagIndex) != 0;
        if (bagIndex >= newCount && exists)
            CtlDialogRemoveSidebarEntry(dialog, bagIndex);
        else if (bagIndex < newCount && !exists)
            AddBagSlot(bagIndex, bagIndex >= oldCount);
    }
}

void CInventoryDialog::OnInventoryDestroyed(CharClient::CCharacter* owner) {
    ASSERTMSG(owner == m_character, "character == m_character");
    if (CharClient::CInventory* inventory = m_character ? m_character->GetInventory() : nullptr)
        inventory->RemoveNotify(this, __FILE__);
    // Cleared before the frame is destroyed, so that the destructor does not unregister a second
    // time.
    m_character = nullptr;
    FrameDestroy(ThisFrame());
}

void CInventoryDialog::OnPrefFlagChanged(uint32_t pref, int32_t) {
    if (pref != PREF_FLAG_INVENTORY_ONE_BAG)
        return;
    // The old page has to go first, as the new one uses the same child code.
    if (const uint32_t page = GetChildFrame(INV_DIALOG_CHILD_PAGE))
        FrameDestroy(page);
    // Reads the preference itself, so the value passed in is not needed.
    CreatePage();
    // The new page gets its rectangle only when the window is laid out again.
    FrameInvalidateLayout(ThisFrame());
}

}  // namespace Ui::Inventory

void InvDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Inventory::CInventoryDialog::FrameProc(hdr, param, out);
}
