#pragma once
// The demo timer: a small frame that counts down the demonstration's play
// time ("remaining m:ss"), warns with an attention sound as the end comes
// near (the text turns red at two minutes) and ends the demonstration when
// the time is up. The character create scene makes it with style
// DEMO_TIMER_STYLE_VIEW: that variant starts the demonstration clock and
// ends the demonstration through the view (a log-out). Client context
// thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    DEMO_TIMER_STYLE_VIEW = 0x100,        // starts the clock, ends through the view
    DEMO_TIMER_PLAY_MS = 2400000,         // forty minutes of play
    DEMO_TIMER_WARNINGS = 12,
    DEMO_TIMER_WARNING_RED = 4,           // the warning that turns the text red
    DEMO_TIMER_CHILD_TEXT = 0,
    DEMO_TIMER_TEXT_REMAINING = 46418,    // its countdown goes in as parameter 13
    DEMO_TIMER_SOUND_WARNING = 7,
    DEMO_TIMER_WARNING_COLOR = 0xFFFF0000,
};

// Seconds before the end at which each warning sounds, latest first.
inline constexpr uint32_t kDemoTimerWarningSeconds[DEMO_TIMER_WARNINGS] = {5,    10,   30,   60,   120,  300,
                                                                            600,  900,  1200, 1500, 1800, 2100};

// The demonstration clock: started once (a second start keeps the first
// time), then the milliseconds of play left, never below 0; before its start
// the whole play time is left. The clock reads TimeGetMs unless a test sets
// its own (null restores it).
using FDemoTimerClock = uint32_t (*)();
void DemoTimerSetClock(FDemoTimerClock clock);
void DemoTimerStartClock();
void DemoTimerResetClock();
uint32_t DemoTimerGetTimeLeftMs();

// The countdown text of a number of seconds left: "m:ss".
void DemoTimerFormat(uint32_t seconds, char16_t* text, uint32_t textChars);

void UiDemoTimerProc(const FrameMsgHdr* hdr, void* param, void* out);

namespace Ui {

class IDemoTimer {
public:
    // Whole seconds left, 0 once the time is up.
    virtual uint32_t GetSecondsLeft() const = 0;
    // The next warning's index into kDemoTimerWarningSeconds; -1 when all
    // have sounded.
    virtual int32_t GetWarningIndex() const = 0;
    // True once the end was acted on (it is acted on once).
    virtual bool HasEnded() const = 0;

protected:
    ~IDemoTimer() = default;
};

}  // namespace Ui
