/*
 * Carries the shared part of the vendor pages: the registration with a vendor instance, the checks
 * on what the player can pay, and the creation, layout and messaging of a page's list, detail and
 * button. TVendorPage forwards its frame messages to CVendorPageCore, which finds its children by
 * code on each call instead of keeping their ids, so an absent child is skipped. A list selection
 * goes to the detail, is stored, and then makes the page refresh its button. Restored state and
 * the choice after an action are only stored at first; they reach the list when it reports a
 * rebuild.
 */
#include "Game/Ui/Widgets/VendorDialog/VendorDialogPage.h"

#include "Core/Common/Assert.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTextButton.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemDetail.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemList.h"

#include <algorithm>
#include <limits>

namespace Ui::VendorDialog {

namespace {

constexpr float VENDOR_PAGE_INSET = 10;
constexpr float VENDOR_PAGE_LIST_GAP = 20;
// Equals VENDOR_PAGE_INSET plus VENDOR_PAGE_LIST_GAP, the height Layout keeps free of children.
constexpr float VENDOR_PAGE_EXTRA_HEIGHT = 30;
constexpr uint32_t VENDOR_PAGE_CHILD_STYLE = 48;
// CONSUME_Y has FrameSetMargins take the child's height out of the caller's rect, which is how
// Layout stacks the children.
constexpr uint32_t VENDOR_PAGE_BUTTON_PLACEMENT =
    FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t VENDOR_PAGE_DETAIL_PLACEMENT =
    FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_Y;
// The list's dialog frame: its look.
constexpr uint32_t VENDOR_LIST_BACKGROUND = 2;
constexpr uint32_t VENDOR_LIST_BACKGROUND_MASK = 1;
constexpr uint32_t VENDOR_LIST_BACKGROUND_MASK2 = 2;
constexpr float VENDOR_LIST_MARGINS[4] = {0, 0, 0, 0};

}  // namespace

void CVendorLink::Join(VendorClient::IVendorInstance* instance) {
    if (instance == m_instance)
        return;
    // Must run while m_instance still names the old vendor, or the notify would stay registered
    // there.
    Leave();
    m_instance = instance;
    if (m_instance)
        m_instance->AddNotify(m_notify);
}

// Harmless to repeat: after the first call m_instance is null. The destructor therefore does
// nothing more once a detach has already left the vendor.
void CVendorLink::Leave() {
    if (m_instance)
        m_instance->RemoveNotify(m_notify);
    m_instance = nullptr;
}

// Linked to A while B is active, enabling leaves A and joins B. With no active vendor it ends
// unlinked, and if the active vendor is already joined, Join returns at once.
void CVendorLink::Follow(bool enabled) {
    VendorClient::IVendorInstance* active = VendorActiveInstance();
    if (!enabled || active != m_instance)
        Leave();
    if (enabled)
        Join(active);
}

VendorClient::IVendorInstance* VendorActiveInstance() {
    VendorClient::IContext* context = VendCliContextGet();
    return context ? context->GetActiveVendor() : nullptr;
}

namespace {

// Other cost types split the two callers: VendorPurchaseFunds reports them as unlimited,
// VendorCanPayPlain as not payable. Adding a type here changes both.
bool VendorIsPlainCurrency(uint32_t costType) {
    return costType == VendorClient::VENDOR_COST_TYPE_COINS || costType == VendorClient::VENDOR_COST_TYPE_GLORY ||
           costType == VendorClient::VENDOR_COST_TYPE_KARMA;
}

}  // namespace

VndIntWallet VendorControlledWallet() {
    CharClient::CContext* chars = CharClientContext();
    const CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    // Having no controlled character is an accepted state, so it returns before the asserts below.
    if (!character)
        return {};
    const CharClient::CPlayer* player = chars->GetControlledPlayer();
    const VndIntWallet wallet = {character->GetInventory(), character->GetCoreStats(),
                                 player ? player->GetAccountMgr() : nullptr};
    ASSERTMSG(wallet.inventory, "inventory");
    ASSERTMSG(wallet.coreStats, "coreStats");
    ASSERTMSG(wallet.accountMgr, "accountMgr");
    return wallet;
}

uint32_t VendorPurchaseFunds(const VndIntWallet& wallet, uint32_t costType) {
    constexpr uint64_t UNLIMITED = std::numeric_limits<uint32_t>::max();
    if (!VendorIsPlainCurrency(costType))
        return uint32_t(UNLIMITED);
    // Clamped before narrowing: an amount of 0x100000005 would otherwise be cut to 5.
    return uint32_t(std::min(VndIntGetPlayerAmount(wallet, costType, nullptr), UNLIMITED));
}

// Compares the full amount, without the 32-bit clamp of VendorPurchaseFunds.
bool VendorCanPayPlain(const VndIntWallet& wallet, uint32_t costType, uint32_t price) {
    return VendorIsPlainCurrency(costType) && VndIntCanPay(VndIntGetPlayerAmount(wallet, costType, nullptr), price);
}

void CVendorPageCore::CreateChildren(uint32_t frameId) const {
    const uint32_t list = CtlDialogCreate(frameId, m_look.listDialogStyle, m_look.listCode, m_look.listPageStyle,
                                          VndItemListProc, nullptr);
    if (list) {
        FrameSetLayer(list, int32_t(m_look.listLayer));
        CtlDialogSetBackground(list, VENDOR_LIST_BACKGROUND);
        CtlDialogSetBackgroundMask(list, VENDOR_LIST_BACKGROUND_MASK);
        CtlDialogSetBackgroundMask2(list, VENDOR_LIST_BACKGROUND_MASK2);
        CtlDialogSetMargins(list, VENDOR_LIST_MARGINS);
    }
    if (const uint32_t detail = FrameCreate(frameId, VENDOR_PAGE_CHILD_STYLE, m_look.detailCode, VndItemDetailProc, nullptr))
        FrameSetLayer(detail, int32_t(m_look.detailLayer));
    const uint32_t button = CtlBtnCreate(frameId, VENDOR_PAGE_CHILD_STYLE, m_look.buttonCode, UiTextButtonProc,
                                         TextGetCoded(m_look.buttonText));
    if (button) {
        FrameSetLayer(button, int32_t(m_look.buttonLayer));
        // Nothing is selected yet; RefreshButton decides the state after a selection.
        FrameEnable(button, false);
    }
}

// From the bottom up: the button at the right, the detail, a gap, the
// list's dialog frame, which places the list in itself.
void CVendorPageCore::Layout(uint32_t frameId, const FrameSizedMsg& sized) const {
    FrameRect rect = {VENDOR_PAGE_INSET, 0, sized.width - VENDOR_PAGE_INSET, sized.height - VENDOR_PAGE_INSET};
    if (const uint32_t button = FrameGetChild(frameId, m_look.buttonCode)) {
        // The button alone sits one more inset in from the right. The edge is put back afterwards
        // so the detail and the list get the full width.
        rect.x1 -= VENDOR_PAGE_INSET;
        FrameSetMargins(button, VENDOR_PAGE_BUTTON_PLACEMENT, &rect, nullptr);
        rect.x1 += VENDOR_PAGE_INSET;
    }
    if (const uint32_t detail = FrameGetChild(frameId, m_look.detailCode))
        FrameSetMargins(detail, VENDOR_PAGE_DETAIL_PLACEMENT, &rect, nullptr);
    // y0 is by now above the button and detail: at 130 it becomes 150. On a short page, 480 with
    // y1 at 490 stops at 490, so the list's rect is empty, not inverted.
    rect.y0 = std::min(rect.y0 + VENDOR_PAGE_LIST_GAP, rect.y1);
    if (const uint32_t listDialog = FrameGetChild(frameId, m_look.listCode))
        FrameSetMargins(listDialog, m_look.listPlacement, &rect, nullptr);
}

// Widths take the maximum and heights add up: children of 200x300, 180x80 and 90x25 give 200 by
// 435.
void CVendorPageCore::MeasureNative(uint32_t frameId, FrameNativeSizeMsg* msg) const {
    Vec2 size = {0, VENDOR_PAGE_EXTRA_HEIGHT};
    for (const uint32_t code : {m_look.listCode, m_look.detailCode, m_look.buttonCode}) {
        const uint32_t child = FrameGetChild(frameId, code);
        const Vec2 native = child ? FrameGetNativeSize(child) : Vec2{0, 0};
        size.x = std::max(size.x, native.x);
        size.y += native.y;
    }
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

void CVendorPageCore::EnableChildren(uint32_t frameId, bool enabled) const {
    for (const uint32_t code : {m_look.listCode, m_look.detailCode, m_look.buttonCode}) {
        if (const uint32_t child = FrameGetChild(frameId, code))
            FrameEnable(child, enabled);
    }
}

// Sends nothing itself; OnListRebuilt applies the values, since an index or scroll position needs
// a built list.
void CVendorPageCore::Restore(const VendorPageRestore& restore) {
    m_restoreScroll = restore.scrollPosition;
    m_restoreSelection = restore.selection;
}

// The list answers with its scroll state (relayed as VENDOR_PAGE_NOTIFY_SCROLL).
void CVendorPageCore::Report(uint32_t frameId) const {
    if (const uint32_t list = List(frameId))
        FrameSendMsg(list, VND_ITEM_LIST_MSG_REPORT_SCROLL, nullptr, nullptr);
    // The receiver gets a pointer to this local, so it must read the value during the call.
    int32_t selection = m_selection;
    FrameNotify(frameId, VENDOR_PAGE_NOTIFY_SELECTION, 0, &selection);
}

// True is returned for each selection notice, even one repeating the same index, and has
// TVendorPage call RefreshButton.
bool CVendorPageCore::OnListNotify(uint32_t frameId, const FrameNotifyMsg& msg) {
    switch (msg.notifyId) {
    case VND_ITEM_LIST_NOTIFY_REBUILT: OnListRebuilt(frameId); return false;
    case VND_ITEM_LIST_NOTIFY_SCROLL_STATE: FrameNotify(frameId, VENDOR_PAGE_NOTIFY_SCROLL, 0, msg.data); return false;
    case VND_ITEM_LIST_NOTIFY_SELECTION: {
        const auto* index = static_cast<const int32_t*>(msg.data);
        ShowInDetail(frameId, index);
        // Null data means the selection was cleared. The index must be stored before returning,
        // because the button refresh that follows may read it.
        m_selection = index ? *index : -1;
        return true;
    }
    default: return false;
    }
}

// An action's own choice wins; else the state the window handed back.
void CVendorPageCore::OnListRebuilt(uint32_t frameId) {
    if (m_afterAction != -1) {
        // The exchange clears the pending choice before the message goes out, so it is used for
        // one rebuild only. With 5 pending here and 2 restored, the list is told 5.
        SendToList(frameId, VND_ITEM_LIST_MSG_SELECT, std::exchange(m_afterAction, -1));
        if (m_look.restoresSelection)
            return;
    }
    else if (m_look.restoresSelection && m_restoreSelection != -1) {
        SendToList(frameId, VND_ITEM_LIST_MSG_SELECT, m_restoreSelection);
    }
    // Dropped even when the look does not restore selections, so an old index cannot be applied to
    // a later rebuild.
    m_restoreSelection = -1;
    // 0 is a real position, the top of the range; only negative values mean none.
    if (m_restoreScroll >= 0)
        SendToList(frameId, VND_ITEM_LIST_MSG_SET_SCROLL, std::exchange(m_restoreScroll, -1));
}

void CVendorPageCore::RebuildList(uint32_t frameId) const {
    if (const uint32_t list = List(frameId))
        FrameSendMsg(list, VND_ITEM_LIST_MSG_REBUILD, nullptr, nullptr);
}

void CVendorPageCore::ClearDetail(uint32_t frameId) const {
    ShowInDetail(frameId, nullptr);
}

void CVendorPageCore::SetButtonEnabled(uint32_t frameId, bool enabled) const {
    if (const uint32_t button = FrameGetChild(frameId, m_look.buttonCode))
        FrameEnable(button, enabled);
}

// The list is the page of its dialog frame.
uint32_t CVendorPageCore::List(uint32_t frameId) const {
    const uint32_t dialog = FrameGetChild(frameId, m_look.listCode);
    return dialog ? CtlDialogGetPage(dialog) : 0;
}

void CVendorPageCore::SendToList(uint32_t frameId, uint32_t msgId, int32_t value) const {
    if (const uint32_t list = List(frameId))
        FrameSendMsg(list, msgId, &value, nullptr);
}

// A null index empties the detail. The const_cast only fits the message parameter; the value
// belongs to the caller and is to be read, not written.
void CVendorPageCore::ShowInDetail(uint32_t frameId, const int32_t* index) const {
    if (const uint32_t detail = FrameGetChild(frameId, m_look.detailCode))
        FrameSendMsg(detail, VND_ITEM_DETAIL_MSG_SHOW, const_cast<int32_t*>(index), nullptr);
}

}  // namespace Ui::VendorDialog
