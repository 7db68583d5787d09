/*
 * Runs the count-down on frame timers that carry the seconds left as their id, so no separate
 * counter is kept. Each timer message works out the new count, rewrites the box's text and sets
 * the next timer. Zero and a button press both end in Answer, which notifies the parent and then
 * destroys the frame.
 */
#include "Game/Ui/Widgets/Dialog/DlgTimeout.h"

#include "Core/Basics/MathRound.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlMessageBox.h"

#include <algorithm>
#include <string>

namespace {

// The box stays when a button is pressed: the question closes it.
constexpr uint32_t DLG_TIMEOUT_BOX_STYLE = CTL_MESSAGE_BOX_STYLE_STAY_OPEN;
constexpr float DLG_TIMEOUT_TICK_SECONDS = 1;
// The largest elapsed time rounding takes.
constexpr float DLG_TIMEOUT_MAX_ROUNDED = 0x003FFFFF;

class CDlgTimeout final : public TCtlInstance<CDlgTimeout> {
public:
    void OnCreate(const DlgTimeoutParams* params);
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);

private:
    const char16_t* BoxText(uint32_t seconds) const;
    // Tells the parent and goes (the parent may have destroyed it first).
    void Answer(uint32_t notifyId, uint32_t param, void* data) const;

    std::u16string m_message;
};

void CDlgTimeout::OnCreate(const DlgTimeoutParams* params) {
    const uint32_t self = ThisFrame();
    FrameEnableMouse(self, 0);
    ASSERTMSG(params, "msg.createParam");
    if (!params)
        return;
    // Copied, because the text is formatted anew on each timer, after the create record is gone; a
    // null message counts as empty.
    m_message = params->message ? params->message : u"";
    CtlMessageBoxCreate2Btn(self, DLG_TIMEOUT_BOX_STYLE, DLG_TIMEOUT_CHILD_BOX, BoxText(params->seconds),
                            params->firstButton, params->secondButton);
    FrameSetTimer(self, params->seconds, DLG_TIMEOUT_TICK_SECONDS);
}

const char16_t* CDlgTimeout::BoxText(uint32_t seconds) const {
    return TextFormat(DLG_TIMEOUT_TEXT, TEXT_PARAM_SEGMENT1, m_message.c_str(), TEXT_PARAM_NUMERIC1, seconds,
                      TEXT_PARAM_END);
}

// The seconds left live in the timer's id; a late timer skips the seconds
// that passed.
void CDlgTimeout::OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
    const auto* timer = static_cast<const FrameTimerMsg*>(param);
    // The cap keeps a huge delay within what rounding takes, and the outer min keeps the
    // subtraction from wrapping below 0. With id 5 and 2.6 s elapsed, 2.6 rounds to 3 and 2
    // seconds remain; with id 1 and 9 s, the cap of 2 is cut to 1 and 0 remain.
    const float limit = std::min(float(timer->timerId) + 1, DLG_TIMEOUT_MAX_ROUNDED);
    const uint32_t passed = std::min(MathRoundToUnsigned(std::clamp(timer->elapsed, 0.0f, limit)), timer->timerId);
    const uint32_t remaining = timer->timerId - passed;
    if (const uint32_t box = GetChildFrame(DLG_TIMEOUT_CHILD_BOX))
        CtlMessageBoxSetTexts(box, BoxText(remaining), nullptr, nullptr);
    // The box was already set to 0 above. Answer may destroy this object, so the handler returns
    // without touching it again.
    if (remaining == 0) {
        Answer(DLG_TIMEOUT_NOTIFY_SECOND, 0, nullptr);
        return;
    }
    FrameSetTimer(ThisFrame(), remaining, DLG_TIMEOUT_TICK_SECONDS);
}

void CDlgTimeout::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    if (notify->childCode != DLG_TIMEOUT_CHILD_BOX)
        return;
    if (notify->notifyId == DLG_TIMEOUT_NOTIFY_FIRST || notify->notifyId == DLG_TIMEOUT_NOTIFY_SECOND)
        Answer(notify->notifyId, notify->param, notify->data);
}

void CDlgTimeout::Answer(uint32_t notifyId, uint32_t param, void* data) const {
    // The id is taken before the notification, as the parent's handler may destroy this object;
    // the checks below then need only the local.
    const uint32_t self = ThisFrame();
    NotifyParent(notifyId, param, data);
    if (FrameIsValid(self) && !FrameIsDestroying(self))
        FrameDestroy(self);
}

}  // namespace

uint32_t DlgTimeoutCreate(uint32_t parentId, uint32_t childCode, const char16_t* message, const char16_t* firstButton,
                          const char16_t* secondButton, uint32_t seconds) {
    DlgTimeoutParams params{message, firstButton, secondButton, seconds};
    return FrameCreate(parentId, 0, childCode, DlgTimeoutProc, &params);
}

void DlgTimeoutProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CDlgTimeout::FrameProc(hdr, param, out);
}
