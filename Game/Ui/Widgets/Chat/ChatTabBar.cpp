// The chat window's tab bar: the options button, one widget per chat tab in
// the context's order (those that do not fit hidden, the selected one
// always kept), the tab selection button while a tab is hidden and the
// new-tab button.

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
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
#include <vector>

namespace Ui::Chat {

namespace {

// Keeps a row of child frames in step with the chat context's tabs. A tab's widget has the child
// code CHAT_TAB_BAR_CHILD_TAB plus the tab's id, and this sum is the only link between the two, so
// no list of widgets is stored. Context notifications create and destroy widgets and invalidate
// the layout, and the size handler then runs Layout, which measures the tabs, picks the range that
// fits and places everything from left to right. Clicks on the bar's buttons open menus or ask the
// context for a new tab, whose widget is made when OnTabCreated arrives.
constexpr uint32_t CHAT_TAB_BAR_BUTTON_STYLE = 0x30;
constexpr uint32_t CHAT_TAB_STYLE = 176;
constexpr float CHAT_TAB_BAR_INSET = 3;
constexpr float CHAT_TAB_GAP = 2;
constexpr uint32_t CHAT_TAB_BAR_LINE_COLOR = 0xFF606870;

// The bar's buttons and what each opens.
struct ChatBarButton {
    uint32_t code;
    uint32_t text;
};
constexpr ChatBarButton CHAT_BAR_OPTIONS = {CHAT_TAB_BAR_CHILD_OPTIONS, CHAT_TEXT_OPTIONS};
constexpr ChatBarButton CHAT_BAR_SELECT = {CHAT_TAB_BAR_CHILD_SELECT, CHAT_TEXT_MORE_TABS};
constexpr ChatBarButton CHAT_BAR_NEW_TAB = {CHAT_TAB_BAR_CHILD_NEW_TAB, CHAT_TEXT_NEW_TAB};

class CTabBar final : public TFrame<CTabBar, IContainer>, public ChatClient::IContextNotify {
public:
    // The context keeps a pointer to this listener from OnCreate on, so it must still be set when
    // the bar goes.
    ~CTabBar() { CtCliContextGet()->RemoveNotify(this); }

    void OnCreate(const void*) {
        ChatClient::IContext* context = CtCliContextGet();
        context->AddNotify(this);
        MakeButton(CHAT_BAR_OPTIONS);
        MakeButton(CHAT_BAR_SELECT);
        // Tabs that exist before the bar bring no OnTabCreated, so their widgets are made here,
        // without opening their option menus.
        for (uint32_t i = 0; i < context->GetTabCount(); ++i)
            MakeTab(context->GetTab(i));
        MakeButton(CHAT_BAR_NEW_TAB);
        UpdateButtons();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        const bool clicked = msg->notifyId == CTL_BTN_NOTIFY_CLICKED;
        const bool destroyed = msg->notifyId == FRAME_NOTIFY_DESTROY;
        if (msg->childCode == CHAT_TAB_BAR_CHILD_OPTIONS && clicked)
            OpenMenu(CHAT_TAB_BAR_CHILD_OPTIONS_MENU, ChatMainOptionsMenuProc, CHAT_TAB_BAR_CHILD_OPTIONS);
        else if (msg->childCode == CHAT_TAB_BAR_CHILD_OPTIONS_MENU && destroyed)
            FrameEnable(GetChildFrame(CHAT_TAB_BAR_CHILD_OPTIONS), true);
        else if (msg->childCode == CHAT_TAB_BAR_CHILD_SELECT && clicked)
            OpenMenu(CHAT_TAB_BAR_CHILD_SELECT_MENU, ChatSelectMenuProc, CHAT_TAB_BAR_CHILD_SELECT);
        else if (msg->childCode == CHAT_TAB_BAR_CHILD_SELECT_MENU && destroyed)
            FrameEnable(GetChildFrame(CHAT_TAB_BAR_CHILD_SELECT), true);
        else if (msg->childCode == CHAT_TAB_BAR_CHILD_NEW_TAB && clicked)
            CtCliContextGet()->CreateTab();
    }

    // ChatClient::IContextNotify
    void OnTabCreated(ChatClient::ITab* tab) override {
        // MakeTab has already called SetTab, which OpenOptions relies on to hand the tab to its
        // menu.
        if (const uint32_t widget = MakeTab(tab))
            CtlInstanceFromFrame<ITab>(widget)->OpenOptions();
        UpdateButtons();
    }
    void OnTabDestroyed(ChatClient::ITab* tab) override {
        if (const uint32_t widget = GetChildFrame(tab->GetId() + CHAT_TAB_BAR_CHILD_TAB))
            FrameDestroy(widget);
        UpdateButtons();
    }
    void OnTabSelected(ChatClient::ITab*, ChatClient::ITab*) override {
        // The selection decides which tabs stay visible and which one reaches the bottom edge, so
        // the layout is affected as well as the painted line.
        FrameInvalidateLayout(ThisFrame());
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        Layout(msg->width, msg->height);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        float tallest = 0;
        float widths = 0;
        const std::vector<uint32_t> tabs = TabFrames();
        for (const uint32_t tab : tabs) {
            const Vec2 size = FrameGetNativeSize(tab);
            tallest = std::max(tallest, size.y);
            widths += size.x;
        }
        // Sums three square buttons, the tabs and the gaps between all of them: n tabs and 3
        // buttons have n + 2 gaps of 2. Two tabs of 60 and 80 by 20 give 60 + 140 + 8 + 30 = 238,
        // and the height is 20 + 3 = 23.
        msg->answer[0] = 3 * tallest + widths + 2 * float(tabs.size() + 2) + 30;
        msg->answer[1] = std::max(tallest, 20.0f) + CHAT_TAB_BAR_INSET;
    }

    // The base line along the bottom, open under the selected tab.
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FramePaintMsg*>(param);
        // With both ends at the full width the first stretch covers the whole bar and the second
        // is skipped. This is the case when no tab is selected or its widget is hidden. In a bar
        // 300 wide with the selected tab from 22 to 82, the line runs from 0 to 22 and from 82 to
        // 300.
        float gap0 = msg->width;
        float gap1 = msg->width;
        if (ChatClient::ITab* selected = CtCliContextGet()->GetSelectedTab()) {
            const uint32_t widget = GetChildFrame(selected->GetId() + CHAT_TAB_BAR_CHILD_TAB);
            if (widget && FrameIsShown(widget)) {
                const FrameRect rect = ChatIntLocalRect(widget);
                gap0 = rect.x0;
                gap1 = rect.x1;
            }
        }
        UiCommonDrawSolid(ThisFrame(), {0, 0, gap0, 1}, 0, CHAT_TAB_BAR_LINE_COLOR);
        if (gap1 < msg->width)
            UiCommonDrawSolid(ThisFrame(), {gap1, 0, msg->width, 1}, 0, CHAT_TAB_BAR_LINE_COLOR);
    }

private:
    void MakeButton(const ChatBarButton& button) {
        CtlBtnCreate(ThisFrame(), CHAT_TAB_BAR_BUTTON_STYLE, button.code, UiTextButtonProc, TextGetCoded(button.text));
    }
    uint32_t MakeTab(ChatClient::ITab* tab) {
        // Returns 0 for a null tab or a failed creation, and OnTabCreated tests for that before it
        // uses the widget.
        if (!tab)
            return 0;
        const uint32_t widget = FrameCreate(ThisFrame(), CHAT_TAB_STYLE, tab->GetId() + CHAT_TAB_BAR_CHILD_TAB,
                                            ChatTabProc, nullptr);
        if (widget)
            CtlInstanceFromFrame<ITab>(widget)->SetTab(tab);
        FrameInvalidateLayout(ThisFrame());
        return widget;
    }
    void OpenMenu(uint32_t menuCode, FFrameProc proc, uint32_t buttonCode) {
        // Each menu has one fixed child code, so an earlier menu under it goes first.
        if (const uint32_t old = GetChildFrame(menuCode))
            FrameDestroy(old);
        const uint32_t menu = FrameCreate(ThisFrame(), CHAT_MENU_STYLE, menuCode, proc, nullptr);
        if (!menu)
            return;
        FrameSetLayer(menu, CHAT_MENU_LAYER);
        const FrameRect button = ChatIntLocalRect(GetChildFrame(buttonCode));
        ContextMenuPlace(menu, {button.x0, button.y0});
        // Done only once the menu exists, since the menu's destroy notification is what enables
        // the button again.
        FrameEnable(GetChildFrame(buttonCode), false);
    }
    // The tab selection button while a tab exists, the new-tab button while
    // fewer than the most tabs exist.
    void UpdateButtons() {
        const uint32_t count = CtCliContextGet()->GetTabCount();
        // While the selection menu is open its button is disabled on purpose. A tab created or
        // destroyed meanwhile must not enable it.
        if (!GetChildFrame(CHAT_TAB_BAR_CHILD_SELECT_MENU))
            FrameEnable(GetChildFrame(CHAT_TAB_BAR_CHILD_SELECT), count > 0);
        FrameEnable(GetChildFrame(CHAT_TAB_BAR_CHILD_NEW_TAB), count < CHAT_TABS_MAX);
        FrameInvalidateLayout(ThisFrame());
    }
    std::vector<uint32_t> TabFrames() const {
        std::vector<uint32_t> frames;
        const ChatClient::IContext* context = CtCliContextGet();
        for (uint32_t i = 0; i < context->GetTabCount(); ++i) {
            const ChatClient::ITab* tab = context->GetTab(i);
            // A tab whose widget is missing is left out, so an index into the result can differ
            // from the tab's index in the context.
            if (const uint32_t widget = tab ? GetChildFrame(tab->GetId() + CHAT_TAB_BAR_CHILD_TAB) : 0)
                frames.push_back(widget);
        }
        return frames;
    }
    void Layout(float width, float height) {
        const float h = std::max(0.0f, height - CHAT_TAB_BAR_INSET);
        const std::vector<uint32_t> tabs = TabFrames();
        std::vector<float> widths;
        // One past the last index stands for no selected tab, so no comparison with i below can
        // match it.
        uint32_t selected = uint32_t(tabs.size());
        for (uint32_t i = 0; i < tabs.size(); ++i) {
            widths.push_back(FrameGetNativeSize(tabs[i]).x);
            // Undoes the sum made in MakeTab: a child code of base + 7 leads back to the tab with
            // id 7.
            ChatClient::ITab* tab = CtCliContextGet()->FindTab(FrameGetChildCode(tabs[i]) - CHAT_TAB_BAR_CHILD_TAB);
            if (tab && tab->IsSelected())
                selected = i;
        }
        const ChatTabRange kept =
            ChatIntKeptTabs(widths.data(), uint32_t(widths.size()), selected, width - (3 * h + 34));
        float x = 0;
        Place(CHAT_TAB_BAR_CHILD_OPTIONS, CHAT_TAB_BAR_CHILD_OPTIONS_MENU, &x, h);
        for (uint32_t i = 0; i < tabs.size(); ++i) {
            // The kept range is half open: first is shown, last is not.
            const bool shown = i >= kept.first && i < kept.last;
            FrameShow(tabs[i], shown);
            if (!shown)
                continue;
            // The selected tab takes the full height down to the bottom edge, where the painted
            // line is open. The others stand 3 higher and are 3 shorter.
            const float bottom = i == selected ? 0 : CHAT_TAB_BAR_INSET;
            FrameSetPosAndSize(tabs[i], {x, bottom}, {widths[i], height - bottom});
            x += widths[i] + CHAT_TAB_GAP;
        }
        const bool dropped = kept.last - kept.first < tabs.size();
        FrameShow(GetChildFrame(CHAT_TAB_BAR_CHILD_SELECT), dropped);
        // The selection button takes up space only when shown, so the new-tab button follows the
        // last visible tab directly when no tab is hidden.
        if (dropped)
            Place(CHAT_TAB_BAR_CHILD_SELECT, CHAT_TAB_BAR_CHILD_SELECT_MENU, &x, h);
        Place(CHAT_TAB_BAR_CHILD_NEW_TAB, 0, &x, h);
        FrameInvalidate(ThisFrame());
    }
    // A button as an h x h square at x on the inset bottom edge, with its
    // open menu hanging from it.
    void Place(uint32_t buttonCode, uint32_t menuCode, float* x, float h) {
        const uint32_t button = GetChildFrame(buttonCode);
        if (!button)
            return;
        FrameSetPosAndSize(button, {*x, CHAT_TAB_BAR_INSET}, {h, h});
        if (const uint32_t menu = menuCode ? GetChildFrame(menuCode) : 0)
            ContextMenuPlace(menu, {*x, CHAT_TAB_BAR_INSET});
        *x += h + CHAT_TAB_GAP;
    }
};

}  // namespace

}  // namespace Ui::Chat

void ChatTabBarProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Chat::CTabBar::FrameProc(hdr, param, out);
}
