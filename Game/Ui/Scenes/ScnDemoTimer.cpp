/*
 * Counts the demonstration's play time down and shows it as text. The file-wide clock is read
 * once, when a CDemoTimer is created; from then on the frame's advance messages move m_countdown
 * up towards 0. A valid advance renews the text if the whole second changed, then either ends the
 * demonstration or sounds a warning that is due. A timer made later reads the clock again, so the
 * play time runs on from one frame to the next.
 */
#include "Game/Ui/Scenes/ScnDemoTimer.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/View/ViewContext.h"

#include <cmath>

namespace {

enum : uint32_t {
    DEMO_TIMER_TEXT_STYLE = 48,
    DEMO_TIMER_TEXT_LITERAL = 49787,  // a literal as coded text (its parameter 7)
    DEMO_TIMER_STYLE_TEXT_VIEW = 4,
    DEMO_TIMER_STYLE_TEXT_GAME = 7,
};

FDemoTimerClock s_demoTimerClock = nullptr;
uint32_t s_demoTimerStart = 0;
// Kept apart from the start time because 0 is a valid clock reading and cannot stand for "not
// started".
bool s_demoTimerStarted = false;

uint32_t DemoTimerNow() {
    return s_demoTimerClock ? s_demoTimerClock() : TimeGetMs();
}

}  // namespace

void DemoTimerSetClock(FDemoTimerClock clock) {
    s_demoTimerClock = clock;
}

void DemoTimerStartClock() {
    if (s_demoTimerStarted)
        return;
    s_demoTimerStart = DemoTimerNow();
    s_demoTimerStarted = true;
}

void DemoTimerResetClock() {
    s_demoTimerStarted = false;
    s_demoTimerStart = 0;
}

uint32_t DemoTimerGetTimeLeftMs() {
    if (!s_demoTimerStarted)
        return DEMO_TIMER_PLAY_MS;
    // Unsigned subtraction stays right across the wrap: started at 0xFFFFFF00 and read at 0x100,
    // 512 ms were played and 2399488 ms are left.
    const uint32_t played = DemoTimerNow() - s_demoTimerStart;  // the clock may wrap
    return played >= DEMO_TIMER_PLAY_MS ? 0 : DEMO_TIMER_PLAY_MS - played;
}

void DemoTimerFormat(uint32_t seconds, char16_t* text, uint32_t textChars) {
    if (!text || !textChars)
        return;
    StrPrintf(text, textChars, u"%u:%02u", seconds / 60, seconds % 60);
}

namespace Ui {

// The countdown is the time left negated while time remains, so it
// advances by the elapsed time and the end is its reaching 0.
class CDemoTimer final : public TFrame<CDemoTimer, IDemoTimer> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        m_viewDriven = FrameTestStyles(self, DEMO_TIMER_STYLE_VIEW);
        if (m_viewDriven)
            DemoTimerStartClock();
        // The integer division drops the part second, so 130999 ms left give -130. A timer without
        // the view style only reads the clock and gets the full 2400 s if nothing has started it.
        m_countdown = -float(DemoTimerGetTimeLeftMs() / 1000);
        m_text = FrameCreate(self, DEMO_TIMER_TEXT_STYLE, DEMO_TIMER_CHILD_TEXT, CtlTextFrameProc, nullptr);
        if (m_text)
            CtlTextSetStyle(m_text, m_viewDriven ? DEMO_TIMER_STYLE_TEXT_VIEW : DEMO_TIMER_STYLE_TEXT_GAME);
        ShowSeconds();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        if (const auto* msg = static_cast<const FrameAdvanceMsg*>(param))
            Advance(msg->elapsed);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }

    uint32_t GetSecondsLeft() const override {
        // Rounds to the nearest second: -129.5 reads 130 and -129.4 reads 129. Below half a second
        // it already reads 0 while HasEnded is still false, because the end waits for the
        // countdown itself.
        return m_countdown >= 0 ? 0 : uint32_t(std::lround(-m_countdown));
    }
    int32_t GetWarningIndex() const override { return m_warning; }
    bool HasEnded() const override { return m_ended; }

private:
    void Advance(float elapsed) {
        // A NaN added to m_countdown would stay there for good, so it is refused before the
        // addition.
        if (m_ended || !std::isfinite(elapsed) || elapsed < 0)
            return;
        const uint32_t before = GetSecondsLeft();
        m_countdown += elapsed;
        if (GetSecondsLeft() != before)
            ShowSeconds();
        if (m_countdown >= 0) {
            End();
            return;
        }
        Warn();
    }

    // One warning per advance, so a late start sounds the missed ones on
    // the following frames.
    void Warn() {
        // m_warning walks down from 11 to -1, so the sign test must come before the array is
        // indexed. With 130 s left, indices 11 to 5 (2100 s to 300 s) are due at once and go one
        // per advance; index 4 waits for 120 s.
        if (m_warning < 0 || GetSecondsLeft() > kDemoTimerWarningSeconds[m_warning])
            return;
        AuPlayUiSound(DEMO_TIMER_SOUND_WARNING);
        if (m_warning == DEMO_TIMER_WARNING_RED && m_text)
            if (ICtlText* text = CtlInstanceFromFrame<ICtlText>(m_text))
                text->SetTextColor(DEMO_TIMER_WARNING_COLOR);
        --m_warning;
    }

    void End() {
        // Set before the log-out, so that later advances stop at the test in Advance and the
        // log-out is asked for once.
        m_ended = true;
        LogMsg(LOG_SEVERITY_DEBUG, "Demo timer: the demonstration's play time is up.");
        if (m_viewDriven)
            ViewLogout();
    }

    void ShowSeconds() const {
        if (!m_text)
            return;
        char16_t seconds[16];
        DemoTimerFormat(GetSecondsLeft(), seconds, 16);
        const char16_t* countdown = TextFormat(DEMO_TIMER_TEXT_LITERAL, TEXT_PARAM_LITERAL1, seconds, TEXT_PARAM_END);
        CtlTextSetCodedText(m_text, TextFormat(DEMO_TIMER_TEXT_REMAINING, TEXT_PARAM_SEGMENT1, countdown,
                                               TEXT_PARAM_END));
    }

    float m_countdown = 0;
    uint32_t m_text = 0;
    int32_t m_warning = DEMO_TIMER_WARNINGS - 1;
    bool m_viewDriven = false;
    bool m_ended = false;
};

}  // namespace Ui

void UiDemoTimerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CDemoTimer::FrameProc(hdr, param, out);
}
