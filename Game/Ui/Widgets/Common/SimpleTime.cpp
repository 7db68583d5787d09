/*
 * Turns a reading of the milliseconds clock into a coded time text and writes it to a child text
 * frame. The timer, display and format setters store their state and call Refresh, which picks the
 * milliseconds to show, formats them as whole seconds and wraps them in the format text if there
 * is one. A running timer also registers for the advance message, whose handler refreshes again
 * and unregisters once the shown time can no longer change. The clock is one function pointer
 * shared by the widgets, and OnCreate makes the child that the setters write to.
 */
#include "Game/Ui/Widgets/Common/SimpleTime.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Const/ConstTime.h"
#include "Game/Ui/Controls/CtlTooltip.h"

namespace Ui {

namespace {

constexpr uint32_t SIMPLE_TIME_TEXT_FRAME_STYLE = 48;
constexpr int32_t SIMPLE_TIME_TEXT_STYLE = 3;
constexpr uint32_t SIMPLE_TIME_MOUSE_OVER = 16;

FSimpleTimeClock s_simpleTimeClock = TimeGetMs;

const char16_t* SimpleTimeFormat(uint32_t displayType, uint32_t seconds) {
    switch (displayType) {
    case SIMPLE_TIME_DISPLAY_CLOCK: return ConstTimeFormatClock(seconds);
    case SIMPLE_TIME_DISPLAY_SPAN_LONG: return ConstTimeFormatSpanAlt(seconds);
    case SIMPLE_TIME_DISPLAY_SPAN_SHORT: return ConstTimeFormatSpan(seconds);
    default: ASSERTMSG(false, "No valid case for switch variable 'm_displayType'"); return u"";
    }
}

}  // namespace

void SimpleTimeSetClock(FSimpleTimeClock clock) {
    // Times already running keep a base read from the previous clock, so a swap in mid-run makes
    // them jump.
    s_simpleTimeClock = clock ? clock : TimeGetMs;
}

void CSimpleTime::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    // No time is set yet; StartCountdown and StartCountUp register again.
    FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
    const uint32_t text = FrameCreate(self, SIMPLE_TIME_TEXT_FRAME_STYLE, SIMPLE_TIME_CHILD_TEXT, CtlTextFrameProc,
                                      nullptr);
    CtlTextSetStyle(text, SIMPLE_TIME_TEXT_STYLE);
}

// The tick clock wraps: the end is compared as time since the start.
bool CSimpleTime::CountdownEnded(uint32_t now) const {
    // With base 0xFFFFFC00 and 1500 ms the end wraps to 0x1DC. At now 0x4C this compares 1100 with
    // 1500, so it still runs; a plain now >= m_endMs would hold from the first moment.
    return now - m_baseMs >= m_endMs - m_baseMs;
}

uint32_t CSimpleTime::ShownMs(uint32_t now) const {
    switch (m_timerType) {
    // The end is tested first because one millisecond past it m_endMs - now would wrap to
    // 0xFFFFFFFF.
    case SIMPLE_TIME_TIMER_COUNTDOWN: return CountdownEnded(now) ? 0 : m_endMs - now;
    case SIMPLE_TIME_TIMER_COUNT_UP: return now - m_baseMs;
    case SIMPLE_TIME_TIMER_FIXED: return m_baseMs;
    default: ASSERTMSG(false, "No valid case for switch variable 'm_timerType'"); return 0;
    }
}

void CSimpleTime::Refresh() {
    // Display and format setters may run before a time is set; returning here keeps the text empty
    // and ShownMs away from its assert.
    if (m_timerType == SIMPLE_TIME_TIMER_NONE)
        return;
    // The division drops the fraction, so a countdown shows 0 during its last 999 ms.
    const char16_t* time = SimpleTimeFormat(m_displayType, ShownMs(s_simpleTimeClock()) / 1000);
    if (m_formatText)
        time = TextFormat(m_formatText, TEXT_PARAM_SEGMENT1, time, TEXT_PARAM_END);
    CtlTextSetCodedText(GetChildFrame(SIMPLE_TIME_CHILD_TEXT), time);
}

// An advance registration left by a running timer ends at the next advance message, which sees the
// fixed type.
void CSimpleTime::SetFixed(uint32_t ms) {
    m_timerType = SIMPLE_TIME_TIMER_FIXED;
    m_baseMs = ms;
    Refresh();
}

void CSimpleTime::StartCountdown(uint32_t ms) {
    m_timerType = SIMPLE_TIME_TIMER_COUNTDOWN;
    m_baseMs = s_simpleTimeClock();
    m_endMs = m_baseMs + ms;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    Refresh();
}

void CSimpleTime::StartCountUp(uint32_t ms) {
    m_timerType = SIMPLE_TIME_TIMER_COUNT_UP;
    // May wrap below zero; the unsigned subtraction in ShownMs undoes it, so the count begins at
    // ms.
    m_baseMs = s_simpleTimeClock() - ms;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    Refresh();
}

void CSimpleTime::SetColor(uint32_t color) {
    if (ICtlText* text = CtlInstanceFromFrame<ICtlText>(GetChildFrame(SIMPLE_TIME_CHILD_TEXT)))
        text->SetTextColor(color);
}

void CSimpleTime::SetDisplayType(uint32_t displayType) {
    ASSERTMSG(displayType < SIMPLE_TIME_DISPLAYS, "No valid case for switch variable 'm_displayType'");
    if (displayType >= SIMPLE_TIME_DISPLAYS || displayType == m_displayType)
        return;
    m_displayType = displayType;
    Refresh();
}

void CSimpleTime::SetFormatText(uint32_t textId) {
    if (textId == m_formatText)
        return;
    m_formatText = textId;
    Refresh();
}

void CSimpleTime::SetTextStyle(int32_t style) {
    CtlTextSetStyle(GetChildFrame(SIMPLE_TIME_CHILD_TEXT), style);
}

void CSimpleTime::SetToolTip(const char16_t* text) {
    m_toolTip = text ? text : u"";
    m_toolTipCoded = false;
    // An empty text leaves the mouse flag as it is; the hover handler tests for an empty text
    // itself.
    if (!m_toolTip.empty())
        FrameEnableMouse(ThisFrame(), SIMPLE_TIME_MOUSE_OVER);
}

void CSimpleTime::SetCodedToolTip(const char16_t* codedText) {
    // SetToolTip clears the coded flag, so the flag is set after the call.
    SetToolTip(codedText);
    m_toolTipCoded = true;
}

void CSimpleTime::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    if (!param || m_toolTip.empty())
        return;
    if (m_toolTipCoded)
        CtlDialogCreateToolTipCoded(ThisFrame(), SIMPLE_TIME_CHILD_TOOLTIP, m_toolTip.c_str());
    else
        CtlDialogCreateToolTipText(ThisFrame(), SIMPLE_TIME_CHILD_TOOLTIP, m_toolTip.c_str());
}

void CSimpleTime::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t text = GetChildFrame(SIMPLE_TIME_CHILD_TEXT))
        FrameSetPosAndSize(text, {0, 0}, {msg->width, msg->height});
}

void CSimpleTime::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
    TCtlInstanceMeasureFromContent(hdr, param);
}

// A countdown shows its 0 once more, then stops; a fixed time only once.
void CSimpleTime::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
    if ((m_timerType == SIMPLE_TIME_TIMER_COUNTDOWN && CountdownEnded(s_simpleTimeClock())) ||
        m_timerType == SIMPLE_TIME_TIMER_FIXED)
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    Refresh();
}

}  // namespace Ui

void SimpleTimeProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CSimpleTime::FrameProc(hdr, param, out);
}
