// The chat window: a movable, resizable frame holding the tab bar, the two
// logs, the edit line, the view button and, until the player has used the
// chat once, a hint. Its fades, mouse input and hint follow the chat
// context and the animation controller.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Chat/Cli/CtCliChannel.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Chat/Cli/CtCliTab.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Common/CommonLookup.h"
#include "Game/Ui/Widgets/Chat/Chat.h"
#include "Game/Ui/Widgets/Chat/ChatInt.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarRoot.h"

#include <algorithm>
#include <cmath>

namespace Ui::Chat {

namespace {

// The preference that holds the window's place and size: StoreWindow writes it, creation and the
// native size read it.
constexpr uint32_t CHAT_WINDOW_PREF = PREF_WINDOW_ACCOUNT_0;
constexpr uint32_t CHAT_BACKGROUND_RGB = 0x181C22;
constexpr uint32_t CHAT_GRIP_RGB = 0xA0A0A0;
constexpr uint32_t CHAT_GRIP_HOVER_RGB = 0xFFE0A0;
constexpr float CHAT_GRIP_SIZE = 10;
constexpr float CHAT_HINT_INSET = 5;
constexpr float CHAT_EDIT_GAP = 5;
// Dims the edit line under the hint while the chat is closed; it lasts until the next fade change
// sets the edit line's opacity again.
constexpr float CHAT_HINT_EDIT_OPACITY = 0.4f;
constexpr uint32_t CHAT_CHILD_STYLE = 0x80;
constexpr uint32_t CHAT_BAR_STYLE = 0xB0;
constexpr uint32_t CHAT_VIEW_STYLE = 0x90;
constexpr uint32_t CHAT_HINT_FORMAT = 6;
// Until the player places it: the bottom-left corner above the skill bar,
// which a window of the least width would otherwise reach on a narrow
// screen.
constexpr Vec2 CHAT_DEFAULT_POSITION = {5, SKILLBAR_ROOT_HEIGHT + 10};

// Listens to the chat context and the animation controller from OnCreate until destruction, and is
// itself the notify target of the logs, the edit line and the hint. The open state decides whether
// the window takes mouse buttons, the fades set the children's opacity and the alpha of the
// painted background, and the sized message lays the children out. Children are looked up by code
// at each use, so a child that is gone or was never created is skipped.
class CContainer final : public TFrame<CContainer, IContainer>,
                         public ChatClient::IContextNotify,
                         public IAnimControllerNotify,
                         public ILogNotify,
                         public IEditNotify,
                         public ICtlTextNotify {
public:
    // Undoes the two registrations of OnCreate; without this both services would keep a pointer to
    // a destroyed listener.
    ~CContainer() {
        UiAnimController()->RemoveNotify(this);
        CtCliContextGet()->RemoveNotify(this);
    }

    void OnCreate(const void*) {
        ChatClient::IContext* context = CtCliContextGet();
        context->AddNotify(this);
        UiAnimController()->AddNotify(this);
        const uint32_t self = ThisFrame();
        FrameCreate(self, CHAT_BAR_STYLE, CHAT_CHILD_TAB_BAR, ChatTabBarProc, nullptr);
        // Creation data reaches a frame untyped, so the pointer is cast to the exact interface the
        // child expects: with several base classes, each interface can have its own address inside
        // this object.
        const uint32_t full = FrameCreate(self, CHAT_CHILD_STYLE, CHAT_CHILD_FULL_LOG, ChatLogProc,
                                          static_cast<ILogNotify*>(this));
        const uint32_t passive = FrameCreate(self, CHAT_CHILD_STYLE | CHAT_LOG_STYLE_PASSIVE, CHAT_CHILD_PASSIVE_LOG,
                                             ChatLogProc, static_cast<ILogNotify*>(this));
        // Gives both logs the tab selected now; later selections arrive through OnTabSelected.
        for (const uint32_t log : {full, passive}) {
            if (log)
                CtlInstanceFromFrame<ILog>(log)->SetTab(context->GetSelectedTab());
        }
        // The passive log gets the same rectangle as the full log, so with mouse input it could
        // take clicks meant for the full one.
        if (passive)
            FrameEnableMouse(passive, 0);
        FrameCreate(self, CHAT_BAR_STYLE, CHAT_CHILD_EDIT, ChatEditProc, static_cast<IEditNotify*>(this));
        FrameCreate(self, CHAT_VIEW_STYLE, CHAT_CHILD_VIEW_BUTTON, ChatViewBtnProc, nullptr);
        UpdateMouse();
        // Must follow the creation of the children, since SetOpacity skips a child that does not
        // exist yet.
        OnFadeChanged(UiAnimController()->GetChatFade(), UiAnimController()->GetChatReveal());
        UpdateMouse();
        if (!context->WasActivated()) {
            const uint32_t hint = FrameCreate(self, CHAT_CHILD_STYLE, CHAT_CHILD_HINT, CtlTextFrameProc,
                                              static_cast<ICtlTextNotify*>(this));
            if (hint) {
                CtlTextSetCodedText(hint, context->GetEditHint());
                // The flags travel as the pointer's value itself; the pointer refers to no memory.
                FrameSendMsg(hint, CTL_TEXT_MSG_SET_TEXT_FLAGS, reinterpret_cast<void*>(uintptr_t(CHAT_HINT_FORMAT)),
                             nullptr);
                FrameSetLayer(hint, 1);
            }
            // Set after the OnFadeChanged call above, which would otherwise overwrite this opacity
            // at once.
            if (!context->IsOpen())
                FrameSetOpacity(GetChildFrame(CHAT_CHILD_EDIT), CHAT_HINT_EDIT_OPACITY);
        }
    }

    // ILogNotify: the passive log's text starts where the full log's does.
    float GetTextIndent(uint32_t logChildCode) override {
        // The check of the code keeps a question from the full log from being sent back to that
        // same log; it gets 0, as does the passive log when there is no full one.
        const uint32_t full = GetChildFrame(CHAT_CHILD_FULL_LOG);
        if (logChildCode != CHAT_CHILD_PASSIVE_LOG || !full)
            return 0;
        return CtlInstanceFromFrame<ILog>(full)->GetTextIndent();
    }
    // IEditNotify
    void OnEditLayoutChanged(uint32_t) override { FrameInvalidateLayout(ThisFrame()); }
    // ICtlTextNotify: the hint reacts to nothing.
    void OnTextMouse(uint32_t, const CtlTextMouseMsg&) override {}
    void OnTextHover(uint32_t, const CtlTextHoverMsg&) override {}
    void OnTextEdited(uint32_t, TFArray<char16_t>*) override {}
    void OnTextReplaced(uint32_t, uint32_t) override {}

    // IAnimControllerNotify
    void OnFadeChanged(float chatFade, float focusFade) override {
        const ChatFades fades = ChatIntFades(chatFade, focusFade);
        SetOpacity(CHAT_CHILD_TAB_BAR, fades.tabBar);
        SetOpacity(CHAT_CHILD_EDIT, fades.edit);
        SetOpacity(CHAT_CHILD_FULL_LOG, fades.fullLog);
        SetOpacity(CHAT_CHILD_PASSIVE_LOG, fades.passiveLog);
        // The background and the grip are no children: they take their alpha from the chat fade
        // while painting, so they need a repaint.
        FrameInvalidate(ThisFrame());
    }

    // ChatClient::IContextNotify
    void OnChatActivated() override {
        // Once the hint is destroyed the lookup gives 0, so a repeated call does nothing.
        if (const uint32_t hint = GetChildFrame(CHAT_CHILD_HINT))
            FrameDestroy(hint);
    }
    void OnTabSelected(ChatClient::ITab*, ChatClient::ITab* tab) override {
        for (const uint32_t code : {CHAT_CHILD_FULL_LOG, CHAT_CHILD_PASSIVE_LOG}) {
            if (const uint32_t log = GetChildFrame(code))
                CtlInstanceFromFrame<ILog>(log)->SetTab(tab);
        }
    }
    void OnChatOpenChanged(bool) override {
        // Runs on closing as well as on opening, and marks the chat as used in both cases.
        UpdateMouse();
        CtCliContextGet()->MarkActivated();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void*) {
        const auto* msg = static_cast<const FramePaintMsg*>(param);
        // A fade of 0.5 gives 127. The clamp keeps the value within a byte; a fade of 2 would give
        // 510 and lose its top bit in the shift below.
        const uint32_t alpha = uint32_t(255 * std::clamp(UiAnimController()->GetChatFade(), 0.0f, 1.0f));
        const uint32_t self = ThisFrame();
        UiCommonDrawSolid(self, {0, 0, msg->width, msg->height}, 0, (alpha << 24) | CHAT_BACKGROUND_RGB);
        const bool hover = hdr.frameId && (msg->trackElement == 4 || msg->trackElement == 5);
        const uint32_t grip = (alpha << 24) | (hover ? CHAT_GRIP_HOVER_RGB : CHAT_GRIP_RGB);
        // Local y grows upwards, so a low window has its grip in the top right corner, on the side
        // with more room to grow, and any other window in the bottom right one.
        const float y0 = IsLowWindow() ? msg->height - CHAT_GRIP_SIZE : 0;
        UiCommonDrawSolid(self, {msg->width - CHAT_GRIP_SIZE, y0, msg->width, y0 + CHAT_GRIP_SIZE}, 1, grip);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameHitTestMsg*>(param);
        // Uses the same IsLowWindow test as painting, so the area that reacts matches the grip
        // that is drawn. Element 0 leaves the caller's answer as it was.
        const uint32_t element = ChatIntHitElement(msg->x, msg->y, msg->width, msg->height, IsLowWindow());
        if (element)
            *msg->answer = element;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_TRACK_ELEMENT>, const FrameMsgHdr&, void* param, void*) {
        const auto* elements = static_cast<const uint32_t*>(param);
        // A null parameter counts as element 0. The repaint is needed because the grip's colour
        // depends on the tracked element.
        FrameSetCursor(ThisFrame(), ChatIntCursorOf(elements ? elements[1] : 0));
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void*, void*) { StoreWindow(); }
    void OnMsg(TCtlMsg<FRAME_MSG_MOVE_END>, const FrameMsgHdr&, void*, void*) { StoreWindow(); }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZE_END>, const FrameMsgHdr&, void*, void*) { StoreWindow(); }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // The native size comes from the stored window, not from the children, and passes through
        // the same limits as a drag.
        const Vec2 size = ChatIntClampSize(UiWindowRectFromWindowPref(CHAT_WINDOW_PREF).size);
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZING>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameSizingMsg*>(param);
        // Limits the size during the drag, so the size stored at its end is one that the limits
        // already allow.
        const Vec2 size = ChatIntClampSize({msg->width, msg->height});
        msg->replacement[0] = size.x;
        msg->replacement[1] = size.y;
    }

    // The tab bar across the top, the view button bottom-left with the edit
    // line after it, the logs between; the hint inside the message field.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        const float w = msg->width;
        const float h = msg->height;
        // The logs get what lies between top and bottom, and a missing child leaves its room to
        // them. With a height of 300, a bar of 24, a button of 20 and an edit line of 30, top
        // becomes 276 and bottom 30, so the logs are 246 high.
        float top = h;
        if (const uint32_t bar = GetChildFrame(CHAT_CHILD_TAB_BAR)) {
            const float barHeight = FrameGetNativeSizeFit(bar, {w, 0}).y;
            FrameSetPosAndSize(bar, {0, h - barHeight}, {w, barHeight});
            top -= barHeight;
        }
        float left = 0;
        float bottom = 0;
        if (const uint32_t view = GetChildFrame(CHAT_CHILD_VIEW_BUTTON)) {
            const Vec2 size = FrameGetNativeSize(view);
            FrameSetPosAndSize(view, {0, 0}, size);
            left = size.x + CHAT_EDIT_GAP;
            bottom = size.y;
        }
        const uint32_t edit = GetChildFrame(CHAT_CHILD_EDIT);
        if (edit) {
            const float editHeight = FrameGetNativeSizeFit(edit, {w - left, 0}).y;
            FrameSetPosAndSize(edit, {left, 0}, {std::max(0.0f, w - left), editHeight});
            bottom = std::max(bottom, editHeight);
        }
        // Comes after the edit line is placed, because it reads that line's field position and new
        // height. An edit line of 30 and a hint of 16 put the hint at y = 7.
        if (const uint32_t hint = GetChildFrame(CHAT_CHILD_HINT); hint && edit) {
            const Vec2 size = FrameGetNativeSize(hint);
            const Vec2 field = CtlInstanceFromFrame<IEdit>(edit)->GetEditFieldPos();
            const float editHeight = FrameGetSize(edit).y;
            FrameSetPosAndSize(hint, {left + field.x + CHAT_HINT_INSET, (editHeight - size.y) / 2}, size);
        }
        for (const uint32_t code : {CHAT_CHILD_FULL_LOG, CHAT_CHILD_PASSIVE_LOG}) {
            // When the bar and the edit line together need more than the window's height, the logs
            // get height 0 instead of a negative one.
            if (const uint32_t log = GetChildFrame(code))
                FrameSetPosAndSize(log, {0, bottom}, {w, std::max(0.0f, top - bottom)});
        }
        FrameInvalidate(ThisFrame());
    }

private:
    void SetOpacity(uint32_t childCode, float opacity) {
        if (const uint32_t child = GetChildFrame(childCode))
            FrameSetOpacity(child, opacity);
    }
    // While the chat is closed the window itself takes no mouse buttons.
    void UpdateMouse() {
        FrameEnableMouse(ThisFrame(), CtCliContextGet()->IsOpen() ? CHAT_MOUSE_BUTTONS : 0);
    }
    // Less room below the window than above it on the screen.
    bool IsLowWindow() const {
        // The empty rectangle at the local origin gives the screen position of the window's bottom
        // left corner. On a screen 1000 high, a window 300 high at y = 100 has 100 below and 600
        // above, so it is low; with equal room it is not.
        const FrameRect rect = FrameLocalToScreenRect(ThisFrame(), {0, 0, 0, 0});
        const Vec2 size = FrameGetSize(ThisFrame());
        const float screen = FrameGetScreenSize().y;
        return rect.y0 < screen - (rect.y0 + size.y);
    }
    // The preference is written before the parent is notified, so a parent that reads it in
    // response finds the new place.
    void StoreWindow() {
        const FrameRect rect = FrameLocalToScreenRect(ThisFrame(), {0, 0, 0, 0});
        const PrefWindow window = UiWindowPrefFromRect({rect.x0, rect.y0}, FrameGetSize(ThisFrame()), true);
        PrefSetWindow(CHAT_WINDOW_PREF, &window);
        NotifyParent(FRAME_NOTIFY_EX, 0, nullptr);
    }
};

}  // namespace

}  // namespace Ui::Chat

uint32_t ChatContainerCreate(uint32_t sceneFrameId) {
    using namespace Ui::Chat;
    const uint32_t chat = FrameCreate(sceneFrameId, CHAT_SCENE_STYLE, CHAT_SCENE_CHILD, ChatContainerProc, nullptr);
    if (!chat)
        return 0;
    FrameSetLayer(chat, CHAT_SCENE_LAYER);
    const UiWindowRect stored = UiWindowRectFromWindowPref(CHAT_WINDOW_PREF);
    // A stored size without width or height means no place has been saved, so the stored position
    // is ignored too. The size goes through the limits in both cases.
    const bool known = stored.size.x > 0 && stored.size.y > 0;
    FrameSetPosAndSize(chat, known ? stored.position : CHAT_DEFAULT_POSITION, ChatIntClampSize(stored.size));
    return chat;
}

// Lets code outside this file create the window by its frame procedure, while the class itself
// stays local.
void ChatContainerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Chat::CContainer::FrameProc(hdr, param, out);
}
