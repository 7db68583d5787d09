/*
 * Runs the vendor window as the content of a dialog frame, which is its parent. OnCreate joins the
 * active vendor, and the CREATED message then dresses the dialog and adds a tab for each service
 * the vendor offers. A tab click only asks the vendor for that tab; the page is built in ShowTab
 * when OnVendorContentsChanged reports the content. The rows of m_tabData tie this together: a
 * row's index is its tab's number in the dialog, and the row keeps the page's scroll position and
 * selection while the page is gone.
 */
#include "Game/Ui/Widgets/VendorDialog/VendorDialog.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Content/ContentVendor.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Inventory/InvDrop.h"
#include "Game/Ui/Widgets/VendorDialog/VndBuyTab.h"
#include "Game/Ui/Widgets/VendorDialog/VndBuybackTab.h"
#include "Game/Ui/Widgets/VendorDialog/VndSellTab.h"

#include <algorithm>

namespace Ui::VendorDialog {

namespace {

constexpr uint32_t VENDOR_DIALOG_BACKGROUND = 3;
constexpr uint32_t VENDOR_DIALOG_CORNER_ICON = 20;
constexpr uint32_t VENDOR_DIALOG_BACKGROUND_WIPE = 0;
constexpr uint32_t VENDOR_DIALOG_BACKGROUND_MASK = 2;
constexpr uint32_t VENDOR_DIALOG_BACKGROUND_MASK2 = 1;
constexpr uint32_t VENDOR_DIALOG_MOUSE_BUTTONS = 31;
constexpr uint32_t VENDOR_DIALOG_PAGE_STYLE = 48;
constexpr uint32_t VENDOR_DIALOG_PAGE_PLACEMENT = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y;
constexpr uint32_t VENDOR_DIALOG_TAB_ICON_SHADER = 1;
// A text that shows its literal as it stands: the vendor's own tab names.
constexpr uint32_t VENDOR_DIALOG_TEXT_LITERAL = 49787;

// The tab icons {active, hovered, inactive} of each page.
constexpr uint32_t BUY_ICONS[3] = {156752, 156752, 156751};
// The sell and donate services share these icons and the sell page, as buy, karma and reward share
// theirs; only the service type and the label tell such tabs apart.
constexpr uint32_t SELL_ICONS[3] = {156754, 156754, 156753};
constexpr uint32_t BUYBACK_ICONS[3] = {156750, 156750, 156749};

// Fills the fields in the order VndTabData declares them, so a change of that order has to be made
// here too. The sell row becomes {SELL, 0, VndSellTabProc, 156754, 156754, 156753, 48865, 0, -1}:
// tab index 0, scroll position 0 and selection -1 until a page reports others. The buy row's text
// id is 0 because its labels come from the vendor.
constexpr VndTabData Row(uint32_t serviceType, FFrameProc proc, const uint32_t (&icons)[3], uint32_t textId) {
    return {serviceType, 0, proc, icons[0], icons[1], icons[2], textId, 0, -1};
}

// The services in the order of their tabs.
const VndTabData s_serviceTable[] = {
    Row(Content::VENDOR_SERVICE_TYPE_BUY, VndBuyTabProc, BUY_ICONS, 0),
    Row(Content::VENDOR_SERVICE_TYPE_SELL, VndSellTabProc, SELL_ICONS, 48865),
    Row(Content::VENDOR_SERVICE_TYPE_KARMA, VndBuyTabProc, BUY_ICONS, 48697),
    Row(Content::VENDOR_SERVICE_TYPE_DONATE, VndSellTabProc, SELL_ICONS, 47139),
    Row(Content::VENDOR_SERVICE_TYPE_REWARD, VndBuyTabProc, BUY_ICONS, 48312),
    Row(Content::VENDOR_SERVICE_TYPE_BUYBACK, VndBuybackTabProc, BUYBACK_ICONS, 46564),
};

// Null while there is no client context or no controlled character; SellableDrag then refuses the
// drag.
CharClient::CInventory* VendorDialogInventory() {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    return character ? character->GetInventory() : nullptr;
}

}  // namespace

// Listens to the context for vendors opening and closing. News of one vendor's content comes
// through m_registeredInstance, which is joined later, in OnCreate.
CVendorDialogFrame::CVendorDialogFrame() : CDialogBase(DIALOG_ID_VENDOR) {
    if (VendorClient::IContext* vendors = VendCliContextGet())
        vendors->AddNotify(this);
}

// The page lets go of the instance before the vendor is closed, and the
// window before it hears of the closing.
CVendorDialogFrame::~CVendorDialogFrame() {
    // The page is a child that would otherwise outlive this destructor's steps, so it is destroyed
    // by hand to fix the order.
    if (const uint32_t page = GetChildFrame(VENDOR_DIALOG_CHILD_PAGE))
        FrameDestroy(page);
    m_registeredInstance.Leave();
    if (VendorClient::IContext* vendors = VendCliContextGet()) {
        vendors->RequestCloseVendor();
        vendors->RemoveNotify(this);
    }
}

// The pointer leads into m_tabData and holds only until a row is added, since the vector may then
// move its rows. Null for a number past the end.
const VndTabData* CVendorDialogFrame::GetTab(uint32_t tab) const {
    return tab < m_tabData.size() ? &m_tabData[tab] : nullptr;
}

// The create parameter is not used: the vendor is the one active now, so it must be open before
// the window is created. The link has to be joined here because AddTabs reads the vendor from it.
void CVendorDialogFrame::OnCreate(const void*) {
    VendorClient::IVendorInstance* vendor = VendorActiveInstance();
    ASSERTMSG(vendor, "vendorInstance");
    m_registeredInstance.Join(vendor);
    FrameEnableMouse(ThisFrame(), VENDOR_DIALOG_MOUSE_BUTTONS);
}

// The dialog frame's look, title and tabs, once the content is in it.
void CVendorDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*) {
    SetUpDialog();
    AddTabs();
}

void CVendorDialogFrame::SetUpDialog() {
    const uint32_t dialog = Dialog();
    ASSERTMSG(dialog != 0u, "dialogFrameId != 0u");
    if (!dialog)
        return;
    CtlDialogSetTitle(dialog, TextGetCoded(VENDOR_DIALOG_TEXT_TITLE), CTL_DIALOG_KEY_NONE);
    CtlDialogSetBackground(dialog, VENDOR_DIALOG_BACKGROUND);
    CtlDialogSetCornerIcon(dialog, VENDOR_DIALOG_CORNER_ICON);
    CtlDialogSetBackgroundWipe(dialog, VENDOR_DIALOG_BACKGROUND_WIPE);
    CtlDialogSetBackgroundMask(dialog, VENDOR_DIALOG_BACKGROUND_MASK);
    CtlDialogSetBackgroundMask2(dialog, VENDOR_DIALOG_BACKGROUND_MASK2);
}

// One tab per vendor tab of the buy service, one per other service.
void CVendorDialogFrame::AddTabs() {
    VendorClient::IVendorInstance* vendor = m_registeredInstance.Get();
    if (!vendor)
        return;
    // The table's order gives the tab order, and services the vendor lacks leave no gap. A vendor
    // with two buy tabs and the sell service gets row 0 {BUY, 0}, row 1 {BUY, 1} and row 2 {SELL,
    // 0}.
    for (const VndTabData& row : s_serviceTable) {
        const VendorClient::IVendorServiceInfo* service = vendor->GetServiceInfo(row.serviceType);
        if (!service)
            continue;
        if (row.serviceType != Content::VENDOR_SERVICE_TYPE_BUY) {
            AddTab(row, 0, TextGetCoded(row.textId));
            continue;
        }
        for (uint32_t i = 0; i < service->GetTabInfoCount(); ++i) {
            // A null entry is skipped, but the tabs after it keep the vendor's own index i, which
            // SelectTab and the search in OnVendorContentsChanged rely on.
            if (const VendorClient::IVendorTabInfo* info = service->GetTabInfo(i))
                AddTab(row, i, TextFormat(VENDOR_DIALOG_TEXT_LITERAL, TEXT_PARAM_LITERAL1, info->GetName(), TEXT_PARAM_END));
        }
    }
}

void CVendorDialogFrame::AddTab(const VndTabData& row, uint32_t tabIndex, const char16_t* codedLabel) {
    // Copies the table row, so the page state is written to the copy and the table stays as it is
    // for the next window.
    VndTabData& tab = m_tabData.emplace_back(row);
    tab.tabIndex = tabIndex;
    // The dialog hands this number back when the tab is clicked. It is the row's index, and the
    // row stays even if a material is missing and no tab is added, so later tabs still match their
    // rows.
    const uint32_t tabNumber = uint32_t(m_tabData.size() - 1);
    CIGrMaterial* active = UiArtMaterial(tab.iconActive, VENDOR_DIALOG_TAB_ICON_SHADER);
    CIGrMaterial* hovered = UiArtMaterial(tab.iconHovered, VENDOR_DIALOG_TAB_ICON_SHADER);
    CIGrMaterial* inactive = UiArtMaterial(tab.iconInactive, VENDOR_DIALOG_TAB_ICON_SHADER);
    if (active && hovered && inactive)
        CtlDialogAddTab(Dialog(), {tabNumber, active, nullptr, hovered, inactive, codedLabel});
    // The reference from each UiArtMaterial call is given back here, whether or not the tab was
    // added. Active and hovered use the same icon number, yet each call's result is released on
    // its own.
    for (CIGrMaterial* icon : {active, hovered, inactive}) {
        if (icon)
            GrMaterialRelease(icon);
    }
}

// The instance asks the server unless the tab is current already; the
// page follows when the content arrives.
void CVendorDialogFrame::ChooseTab(uint32_t tab) {
    VendorClient::IVendorInstance* vendor = m_registeredInstance.Get();
    ASSERTMSG(tab < m_tabData.size(), "tabIndex < m_tabData.Count()");
    if (vendor && tab < m_tabData.size())
        vendor->SelectTab(m_tabData[tab].serviceType, m_tabData[tab].tabIndex);
}

// The page being left reports its state into its tab's row first.
void CVendorDialogFrame::ShowTab(uint32_t tab) {
    ASSERTMSG(tab < m_tabData.size(), "tabIndex < m_tabData.Count()");
    if (tab >= m_tabData.size())
        return;
    if (const uint32_t page = GetChildFrame(VENDOR_DIALOG_CHILD_PAGE)) {
        // The answer comes back through the CHILD_NOTIFY handler, which files it under m_shownTab.
        // That must still be the old tab here: with tab 2 shown and scrolled to 120, a switch to
        // tab 0 stores 120 in row 2, and coming back to tab 2 restores it.
        FrameSendMsg(page, VENDOR_PAGE_MSG_REPORT, nullptr, nullptr);
        FrameDestroy(page);
    }
    const VndTabData& row = m_tabData[tab];
    if (!row.pageProc)
        return;
    // Set after the old page's report and before the new page exists, so that whatever the new
    // page notifies goes into its own row.
    m_shownTab = tab;
    const uint32_t page = FrameCreate(ThisFrame(), VENDOR_DIALOG_PAGE_STYLE, VENDOR_DIALOG_CHILD_PAGE, row.pageProc, nullptr);
    if (!page)
        return;
    FrameSetLayer(page, 0);
    VendorPageRestore restore = {row.scrollPosition, row.selection};
    FrameSendMsg(page, VENDOR_PAGE_MSG_RESTORE, &restore, nullptr);
    // After a click the dialog has the tab selected already; this covers content that arrives for
    // another tab than the selected one.
    if (const uint32_t dialog = Dialog(); dialog && CtlDialogGetSelectedTab(dialog) != tab)
        CtlDialogSelectTab(dialog, tab);
    // The page's margins are set in the SIZED handler, so a page made after the last sizing needs
    // another layout.
    FrameInvalidateLayout(ThisFrame());
}

// Shared by the closing and the detaching of the vendor. The link is left first, so the window
// holds on to the instance no longer than this call. Closing the dialog is left to the frame, and
// the destructor does the rest when the window goes.
void CVendorDialogFrame::CloseForVendor() {
    m_registeredInstance.Leave();
    if (const uint32_t dialog = Dialog())
        FrameClose(dialog);
    // If the page still stands after the close, it is disabled so that the user cannot act on a
    // vendor that has gone.
    if (const uint32_t page = GetChildFrame(VENDOR_DIALOG_CHILD_PAGE))
        FrameEnable(page, false);
}

ItemClient::CItem* CVendorDialogFrame::SellableDrag(uint32_t kind, const void* data) const {
    // The kind is checked before data is touched, because only an item move carries an
    // InvDragItem.
    if (kind != MOUSE_OP_CODE_MOVE_ITEM)
        return nullptr;
    ASSERTMSG(data, "msg.userData");
    VendorClient::IVendorInstance* vendor = VendorActiveInstance();
    const CharClient::CInventory* inventory = VendorDialogInventory();
    if (!data || !vendor || !inventory)
        return nullptr;
    ItemClient::CItem* item = InvDragResolve(*static_cast<const InvDragItem*>(data), *inventory);
    // The vendor itself decides with CanSell, so no service type is compared here.
    return item && vendor->CanSell(item) ? item : nullptr;
}

void CVendorDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameDragMsg*>(param);
    // The answer goes back through effectOut. It is written on every move, so NONE also clears a
    // MOVE answered earlier in the same drag.
    if (msg && msg->effectOut)
        *msg->effectOut = SellableDrag(msg->kind, msg->data) ? MOUSE_OP_EFFECT_MOVE : MOUSE_OP_EFFECT_NONE;
}

// The vendor is asked again at the drop: the item may have gone or the tab
// changed meanwhile.
void CVendorDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameDragMsg*>(param);
    // At the drop effectOut is read, not written: it carries the effect of the drag, and anything
    // but MOVE, or no pointer at all, means there is nothing to sell.
    const uint32_t effect = msg && msg->effectOut ? *msg->effectOut : MOUSE_OP_EFFECT_NONE;
    if (effect != MOUSE_OP_EFFECT_MOVE)
        return;
    // SellableDrag returns an item only after it has found an active vendor, which is why the
    // vendor is used here without another check.
    if (ItemClient::CItem* item = SellableDrag(msg->kind, msg->data))
        VendorActiveInstance()->Sell(item);
}

void CVendorDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    // With no rows m_shownTab is 0 and the size is 0, so the range check also covers a window
    // without tabs.
    if (!msg || msg->childCode != VENDOR_DIALOG_CHILD_PAGE || !msg->data || m_shownTab >= m_tabData.size())
        return;
    // Both notifications carry one int32_t, and the id decides which field of the row takes it;
    // other ids change nothing.
    const int32_t value = *static_cast<const int32_t*>(msg->data);
    if (msg->notifyId == VENDOR_PAGE_NOTIFY_SCROLL)
        m_tabData[m_shownTab].scrollPosition = value;
    else if (msg->notifyId == VENDOR_PAGE_NOTIFY_SELECTION)
        m_tabData[m_shownTab].selection = value;
}

// The page fills the whole content area. ShowTab invalidates the layout for a new page to be
// placed here as well.
void CVendorDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {0, 0, sized->width, sized->height};
    if (const uint32_t page = GetChildFrame(VENDOR_DIALOG_CHILD_PAGE))
        FrameSetMargins(page, VENDOR_DIALOG_PAGE_PLACEMENT, &rect, nullptr);
}

void CVendorDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = VENDOR_DIALOG_WIDTH;
    msg->answer[1] = VENDOR_DIALOG_NATIVE_HEIGHT;
}

// The type behind param depends on the message: a tab number for a click, a Vec2 for a size query.
void CVendorDialogFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (!param)
        return;
    if (hdr.msgId == CTL_DIALOG_PAGE_MSG_TAB_SELECTED) {
        ChooseTab(*static_cast<const uint32_t*>(param));
    }
    else if (hdr.msgId == CTL_DIALOG_PAGE_MSG_SIZING) {
        Vec2* size = static_cast<Vec2*>(param);
        // The size is raised in place to the least allowed, each side on its own: 300 by 700
        // becomes 500 by 700, and 800 by 200 becomes 800 by 450.
        size->x = std::max(size->x, VENDOR_DIALOG_WIDTH);
        size->y = std::max(size->y, VENDOR_DIALOG_MIN_HEIGHT);
    }
}

void CVendorDialogFrame::OnVendorOpened(VendorClient::IVendorInstance* instance) {
    m_registeredInstance.Join(instance);
}

// The context reports the closing of any vendor, so another instance is simply ignored here. The
// two instance notifications below come through the joined link, and there a stranger is an
// assert.
void CVendorDialogFrame::OnVendorClosed(VendorClient::IVendorInstance* instance) {
    if (m_registeredInstance.Is(instance))
        CloseForVendor();
}

// The first row of the instance's current service and tab.
void CVendorDialogFrame::OnVendorContentsChanged(VendorClient::IVendorInstance* instance) {
    ASSERTMSG(m_registeredInstance.Is(instance), "instance == m_registeredInstance");
    if (!m_registeredInstance.Is(instance))
        return;
    // Service and index are both needed, since all buy tabs share one service type. With rows
    // {BUY, 0}, {BUY, 1} and {SELL, 0}, content for BUY tab 1 gives row 1, which is also the
    // number of the dialog tab. Without a match the old page stays.
    const auto row = std::find_if(m_tabData.begin(), m_tabData.end(), [instance](const VndTabData& tab) {
        return tab.serviceType == instance->GetCurrentServiceType() && tab.tabIndex == instance->GetCurrentTabIndex();
    });
    ASSERTMSG(row != m_tabData.end(), "Attempted to set an invalid service tab.");
    if (row != m_tabData.end())
        ShowTab(uint32_t(row - m_tabData.begin()));
}

void CVendorDialogFrame::OnVendorInstanceDetach(VendorClient::IVendorInstance* instance) {
    ASSERTMSG(m_registeredInstance.Is(instance), "instance == m_registeredInstance");
    if (m_registeredInstance.Is(instance))
        CloseForVendor();
}

}  // namespace Ui::VendorDialog

void VendorDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::VendorDialog::CVendorDialogFrame::FrameProc(hdr, param, out);
}
