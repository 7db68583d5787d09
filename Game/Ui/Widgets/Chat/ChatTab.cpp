// One chat tab's widget in the tab bar: its name (in the alert colour while
// it has alerts), the options button and the close button of the selected
// tab; a left press selects it, a middle press closes it.

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Chat/Cli/CtCliChannel.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Chat/Cli/CtCliTab.h"
#include "Game/Ui/Controls/CtlTextButton.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Chat/Chat.h"
#include "Game/Ui/Widgets/Chat/ChatInt.h"
#include "Game/Ui/Widgets/ContextMenu/CmInt.h"

#include <algorithm>

namespace Ui::Chat {

namespace {

// Shows one ITab of the chat context and passes the player's presses back to it. The parent
// creates the frame and then calls SetTab, and until then the handlers that need a tab do nothing.
// Presses only ask the tab to select or destroy itself. The visible change comes back through the
// IContextNotify calls, which update the label, its colour and the buttons. Those calls arrive for
// every tab, so the handlers compare the tab with m_tab where it matters.
constexpr uint32_t CHAT_TAB_BUTTON_STYLE = 0x30;
constexpr uint32_t CHAT_TAB_ALERT_COLOR = 0xFFFF4000;
constexpr uint32_t CHAT_TAB_COLOR = 0xFFFFFFFF;
constexpr uint32_t CHAT_TAB_BACKGROUND = 0xC0283038;
constexpr uint32_t CHAT_TAB_BACKGROUND_HOVER = 0xC0404C58;
constexpr float CHAT_TAB_PAD_X = 5;
constexpr float CHAT_TAB_PAD_Y = 1;
constexpr float CHAT_TAB_OPTIONS_SIZE = 16;
constexpr float CHAT_TAB_CLOSE_SIZE = 15;
constexpr uint32_t CHAT_TAB_FLAG_HOVER = 1;

class CTab final : public TFrame<CTab, ITab>, public ChatClient::IContextNotify {
public:
    // Pairs with AddNotify in OnCreate. The chat context must still be set when the widget is
    // destroyed, and without this call it would keep a pointer to a dead listener.
    ~CTab() { CtCliContextGet()->RemoveNotify(this); }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        FrameRegisterMsg(self, FRAME_MSG_MOUSE_OVER_CHANGED);
        FrameEnableMouse(self, CHAT_MOUSE_BUTTONS);
        CtlBtnCreate(self, CHAT_TAB_BUTTON_STYLE, CHAT_TAB_CHILD_OPTIONS, UiTextButtonProc,
                     TextGetCoded(CHAT_TEXT_TAB_OPTIONS));
        FrameCreate(self, 0, CHAT_TAB_CHILD_LABEL, CtlTextFrameProc, nullptr);
        CtlBtnCreate(self, CHAT_TAB_BUTTON_STYLE, CHAT_TAB_CHILD_CLOSE, UiTextButtonProc,
                     TextGetCoded(CHAT_TEXT_CLOSE_TAB));
        CtCliContextGet()->AddNotify(this);
    }

    // ITab
    void SetTab(ChatClient::ITab* tab) override {
        // The pointer is borrowed and OnTabDestroyed clears it. Null is accepted and leaves the
        // label and buttons as they were.
        m_tab = tab;
        if (!tab)
            return;
        CtlTextSetCodedText(GetChildFrame(CHAT_TAB_CHILD_LABEL), tab->GetName());
        UpdateButtons();
        // Later changes of the alert state come through OnTabAlertChanged, but an alert that is
        // already on has to be picked up here.
        if (tab->HasAlert())
            SetLabelColor(CHAT_TAB_ALERT_COLOR);
    }
    void OpenOptions() override {
        // The menu has a fixed child code, so an open one is removed before its successor is
        // created under the same code.
        if (const uint32_t old = GetChildFrame(CHAT_TAB_CHILD_OPTIONS_MENU))
            FrameDestroy(old);
        const uint32_t menu = FrameCreate(ThisFrame(), CHAT_MENU_STYLE, CHAT_TAB_CHILD_OPTIONS_MENU,
                                          ChatTabOptionMenuProc, nullptr);
        // Leaving here keeps the options button enabled, since no menu exists whose destruction
        // would enable it again.
        if (!menu)
            return;
        FrameSetLayer(menu, CHAT_MENU_LAYER);
        CtlInstanceFromFrame<ITabOptionMenu>(menu)->SetTab(m_tab);
        PlaceMenu();
        // The button stays disabled while its menu is open. The menu's FRAME_NOTIFY_DESTROY,
        // handled below, enables it again.
        FrameEnable(GetChildFrame(CHAT_TAB_CHILD_OPTIONS), false);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameMouseMsg*>(param);
        if (!m_tab)
            return;
        if (msg->button == 0)
            m_tab->Select();
        else if (msg->button == 1)
            m_tab->Destroy();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER_CHANGED>, const FrameMsgHdr&, void* param, void*) {
        const auto* pair = static_cast<const FramePairMsg*>(param);
        // A missing pair counts as the mouse being over no frame. The ancestor test keeps the
        // hover colour while the mouse is on the label or one of the buttons, which are child
        // frames.
        const uint32_t over = pair ? pair->first : 0;
        const bool inside = over && (over == ThisFrame() || FrameIsAncestor(ThisFrame(), over));
        m_flags = inside ? m_flags | CHAT_TAB_FLAG_HOVER : m_flags & ~CHAT_TAB_FLAG_HOVER;
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg->childCode == CHAT_TAB_CHILD_CLOSE && msg->notifyId == CTL_BTN_NOTIFY_CLICKED && m_tab)
            m_tab->Destroy();
        else if (msg->childCode == CHAT_TAB_CHILD_OPTIONS && msg->notifyId == CTL_BTN_NOTIFY_CLICKED)
            OpenOptions();
        else if (msg->childCode == CHAT_TAB_CHILD_OPTIONS_MENU && msg->notifyId == FRAME_NOTIFY_DESTROY)
            FrameEnable(GetChildFrame(CHAT_TAB_CHILD_OPTIONS), true);
    }

    // ChatClient::IContextNotify
    void OnTabRenamed(ChatClient::ITab* tab) override {
        if (tab == m_tab) {
            CtlTextSetCodedText(GetChildFrame(CHAT_TAB_CHILD_LABEL), tab->GetName());
            // The tab bar takes each tab's width from its native size, so a new name must drop the
            // tab's own size and then have the parent lay out its row again.
            FrameInvalidateNativeSize(ThisFrame());
            FrameInvalidateLayout(FrameGetParent(ThisFrame()));
        }
    }
    void OnTabSelected(ChatClient::ITab* old, ChatClient::ITab* tab) override {
        // Only the tab losing the selection and the one gaining it need new buttons.
        if (m_tab && (old == m_tab || tab == m_tab))
            UpdateButtons();
    }
    // A new tab can end the state of being the only one, which UpdateButtons takes into account
    // for the close button.
    void OnTabCreated(ChatClient::ITab*) override { UpdateButtons(); }
    void OnTabDestroyed(ChatClient::ITab* tab) override {
        // From here on the widget has no tab, and the null checks on m_tab in the other handlers
        // take effect. For another tab's end only the tab count matters.
        if (tab == m_tab)
            m_tab = nullptr;
        else
            UpdateButtons();
    }
    void OnTabAlertChanged(ChatClient::ITab* tab, bool, bool alerts) override {
        if (tab == m_tab)
            SetLabelColor(alerts ? CHAT_TAB_ALERT_COLOR : CHAT_TAB_COLOR);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        // Positions are lower left corners with y growing upward, so the parts hang from the top
        // edge. At 120 x 23 top is 22: the options button sits at (5, 6), the label starts at x =
        // 22 and the close button sits at (100, 7).
        const float top = msg->height - CHAT_TAB_PAD_Y;
        const float x0 = CHAT_TAB_PAD_X;
        FrameSetPosAndSize(GetChildFrame(CHAT_TAB_CHILD_OPTIONS), {x0, top - CHAT_TAB_OPTIONS_SIZE},
                           {CHAT_TAB_OPTIONS_SIZE, CHAT_TAB_OPTIONS_SIZE});
        // The options button has just been moved, and an open menu is placed from that button's
        // rectangle, so this must follow it.
        PlaceMenu();
        const uint32_t label = GetChildFrame(CHAT_TAB_CHILD_LABEL);
        const Vec2 size = FrameGetNativeSize(label);
        FrameSetPosAndSize(label, {x0 + CHAT_TAB_OPTIONS_SIZE + 1, top - size.y}, size);
        FrameSetPosAndSize(GetChildFrame(CHAT_TAB_CHILD_CLOSE),
                           {msg->width - CHAT_TAB_PAD_X - CHAT_TAB_CLOSE_SIZE, top - CHAT_TAB_CLOSE_SIZE},
                           {CHAT_TAB_CLOSE_SIZE, CHAT_TAB_CLOSE_SIZE});
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 label = FrameGetNativeSize(GetChildFrame(CHAT_TAB_CHILD_LABEL));
        // Room for both buttons is counted even while they are hidden, so selecting a tab does not
        // change its width. A label of 50 x 12 gives 50 + 15 + 16 + 10 = 91 wide and max(12, 15) +
        // 2 = 17 high.
        msg->answer[0] = label.x + CHAT_TAB_CLOSE_SIZE + CHAT_TAB_OPTIONS_SIZE + 2 * CHAT_TAB_PAD_X;
        msg->answer[1] = std::max(label.y, CHAT_TAB_CLOSE_SIZE) + 2 * CHAT_TAB_PAD_Y;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FramePaintMsg*>(param);
        // The selected tab gets no fill of its own and shows what lies behind it.
        if (m_tab && m_tab->IsSelected())
            return;
        const uint32_t color = (m_flags & CHAT_TAB_FLAG_HOVER) ? CHAT_TAB_BACKGROUND_HOVER : CHAT_TAB_BACKGROUND;
        UiCommonDrawSolid(ThisFrame(), {0, 0, msg->width, msg->height}, 0, color);
    }

private:
    // The close button on the selected one of several tabs, the options
    // button on the selected tab.
    void UpdateButtons() {
        // Reads both the selection and the tab count, so it has to run after a change of either
        // one.
        if (!m_tab)
            return;
        const bool selected = m_tab->IsSelected();
        const bool onlyTab = CtCliContextGet()->GetTabCount() <= 1;
        FrameShow(GetChildFrame(CHAT_TAB_CHILD_CLOSE), selected != onlyTab);
        FrameShow(GetChildFrame(CHAT_TAB_CHILD_OPTIONS), selected);
        FrameInvalidate(ThisFrame());
    }
    void SetLabelColor(uint32_t color) {
        FrameSendMsg(GetChildFrame(CHAT_TAB_CHILD_LABEL), CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    }
    void PlaceMenu() {
        const uint32_t menu = GetChildFrame(CHAT_TAB_CHILD_OPTIONS_MENU);
        if (!menu)
            return;
        const FrameRect button = ChatIntLocalRect(GetChildFrame(CHAT_TAB_CHILD_OPTIONS));
        // The menu is anchored at the lower left corner of the options button. OpenOptions and the
        // size handler both come through here, so the menu follows the button.
        ContextMenuPlace(menu, {button.x0, button.y0});
    }

    ChatClient::ITab* m_tab = nullptr;
    uint32_t m_flags = 0;
};

}  // namespace

}  // namespace Ui::Chat

void ChatTabProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Chat::CTab::FrameProc(hdr, param, out);
}
