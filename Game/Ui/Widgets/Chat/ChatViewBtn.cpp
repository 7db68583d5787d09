// The chat window's view button: a press toggles the chat between active
// and inactive; it blinks twice when a line arrives on a channel that the
// selected tab does not show.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Chat/Cli/CtCliChannel.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Chat/Cli/CtCliTab.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Chat/Chat.h"
#include "Game/Ui/Widgets/Chat/ChatInt.h"

namespace Ui::Chat {

namespace {

// Draws a small square button whose colour reports the chat's state and which opens or closes the
// chat when pressed. The button keeps no copy of the open state: a press asks the chat context to
// toggle it, and painting asks the context again. Context notifications and two alternating timers
// drive the blink through m_highlight and m_blinks, and every handler that changes them
// invalidates the frame so that it is repainted. Other code reads the highlight by frame id
// through a one-method interface.
constexpr Vec2 CHAT_VIEW_SIZE = {24, 24};
constexpr uint32_t CHAT_VIEW_TOOL_TIP = 0;
constexpr uint32_t CHAT_VIEW_TIMER_ON = 0;
constexpr uint32_t CHAT_VIEW_TIMER_OFF = 1;
constexpr float CHAT_VIEW_BLINK_SECONDS = 0.25f;
constexpr uint32_t CHAT_VIEW_BLINKS = 2;
// The four looks: inactive, inactive highlighted, active, active hovered.
constexpr uint32_t CHAT_VIEW_INACTIVE = 0xA0404850;
constexpr uint32_t CHAT_VIEW_INACTIVE_HIGHLIGHT = 0xFFFFC040;
constexpr uint32_t CHAT_VIEW_ACTIVE = 0xFF6080A0;
constexpr uint32_t CHAT_VIEW_ACTIVE_HOVER = 0xFF80A8D0;

class IViewBtn {
public:
    virtual bool IsHighlighted() const = 0;

protected:
    // Protected and not virtual, so a button cannot be deleted through this interface.
    ~IViewBtn() = default;
};

class CViewBtn final : public TFrame<CViewBtn, IViewBtn>, public ChatClient::IContextNotify, public IPrefNotify {
public:
    ~CViewBtn() {
        // Undoes both registrations of OnCreate; without this the context and the preferences
        // would go on notifying a dead object.
        PrefContextGet()->Unsubscribe(this);
        CtCliContextGet()->RemoveNotify(this);
    }

    void OnCreate(const void*) {
        CtCliContextGet()->AddNotify(this);
        PrefContextGet()->Subscribe(this);
        FrameEnableMouse(ThisFrame(), CHAT_MOUSE_BUTTONS);
    }

    bool IsHighlighted() const override { return m_highlight; }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) { CtCliContextGet()->ToggleOpen(); }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // The colour depends on hovering, so the button repaints whether or not param is set; only
        // the tooltip needs a non-null param.
        FrameInvalidate(ThisFrame());
        if (param)
            CtlDialogCreateToolTipCoded(ThisFrame(), CHAT_VIEW_TOOL_TIP, TextGetCoded(CHAT_TEXT_VIEW_BUTTON));
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = CHAT_VIEW_SIZE.x;
        msg->answer[1] = CHAT_VIEW_SIZE.y;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FramePaintMsg*>(param);
        const bool over = FrameIsMouseOver(ThisFrame());
        uint32_t color = 0;
        // m_highlight shows only while the chat is inactive; an active chat's button reacts to
        // hovering alone.
        if (!CtCliContextGet()->IsOpen())
            color = (m_highlight || over) ? CHAT_VIEW_INACTIVE_HIGHLIGHT : CHAT_VIEW_INACTIVE;
        else
            color = over ? CHAT_VIEW_ACTIVE_HOVER : CHAT_VIEW_ACTIVE;
        UiCommonDrawSolid(ThisFrame(), {0, 0, msg->width, msg->height}, 0, color);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameTimerMsg*>(param);
        // The dark phase uses up one blink. From 2: lit, OFF leaves 1 and arms ON, lit again, OFF
        // leaves 0 and arms nothing.
        if (msg->timerId == CHAT_VIEW_TIMER_OFF) {
            m_highlight = false;
            if (m_blinks)
                --m_blinks;
            if (m_blinks > 0)
                FrameSetTimer(ThisFrame(), CHAT_VIEW_TIMER_ON, CHAT_VIEW_BLINK_SECONDS);
        }
        else if (msg->timerId == CHAT_VIEW_TIMER_ON && m_blinks > 0) {
            m_highlight = true;
            FrameSetTimer(ThisFrame(), CHAT_VIEW_TIMER_OFF, CHAT_VIEW_BLINK_SECONDS);
        }
        FrameInvalidate(ThisFrame());
    }

    // ChatClient::IContextNotify
    void OnChannelLine(ChatClient::IChannel* channel, const ChatClient::ChatLine&) override {
        // A non-zero m_blinks means that a sequence is running, so further lines neither restart
        // nor lengthen it.
        if (!ChatIntIsUnseenChannel(channel) || m_blinks)
            return;
        m_blinks = CHAT_VIEW_BLINKS;
        m_highlight = true;
        FrameSetTimer(ThisFrame(), CHAT_VIEW_TIMER_OFF, CHAT_VIEW_BLINK_SECONDS);
        FrameInvalidate(ThisFrame());
    }
    void OnTabSelected(ChatClient::ITab*, ChatClient::ITab*) override {
        // Selecting a tab ends the lit phase early and counts it as one blink; a blink still left
        // follows after the usual delay.
        m_highlight = false;
        if (m_blinks)
            --m_blinks;
        if (m_blinks > 0)
            FrameSetTimer(ThisFrame(), CHAT_VIEW_TIMER_ON, CHAT_VIEW_BLINK_SECONDS);
        FrameInvalidate(ThisFrame());
    }
    void OnChatOpenChanged(bool active) override {
        if (active) {
            // Zero also disarms a timer still pending: ON does nothing without blinks, and OFF
            // does not count below zero.
            m_blinks = 0;
            m_highlight = false;
        }
        FrameInvalidate(ThisFrame());
    }

private:
    bool m_highlight = false;
    // Blinks left, including the one now lit; 0 when idle.
    uint32_t m_blinks = 0;
};

}  // namespace

bool ChatViewBtnIsHighlighted(uint32_t frameId) {
    return CtlInstanceFromFrame<IViewBtn>(frameId)->IsHighlighted();
}

}  // namespace Ui::Chat

void ChatViewBtnProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Chat::CViewBtn::FrameProc(hdr, param, out);
}
