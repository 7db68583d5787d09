#pragma once
// The simple time: a text that shows a time, a fixed duration, a countdown
// to a moment or the time since one, as a clock ("mm:ss", "hh:mm:ss") or
// as the count of its largest unit in the long or the short words,
// optionally inside a coded text, with an optional tool-tip. Owners create
// it with SimpleTimeProc and drive it through ISimpleTime
// (CtlInstanceFromFrame). Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>
#include <string>

namespace Ui {

enum : uint32_t {
    SIMPLE_TIME_DISPLAY_CLOCK = 0,
    SIMPLE_TIME_DISPLAY_SPAN_LONG = 1,
    SIMPLE_TIME_DISPLAY_SPAN_SHORT = 2,
    SIMPLE_TIME_DISPLAYS = 3,
};

enum : uint32_t {
    SIMPLE_TIME_TIMER_COUNTDOWN = 0,
    SIMPLE_TIME_TIMER_COUNT_UP = 1,
    SIMPLE_TIME_TIMER_FIXED = 2,
    SIMPLE_TIME_TIMER_NONE = 3,
};

enum : uint32_t {
    SIMPLE_TIME_CHILD_TEXT = 0,
    SIMPLE_TIME_CHILD_TOOLTIP = 1,
};

class ISimpleTime {
public:
    virtual void SetFixed(uint32_t ms) = 0;
    // Counts down from ms to 0 and stops there.
    virtual void StartCountdown(uint32_t ms) = 0;
    // Counts up from ms already gone.
    virtual void StartCountUp(uint32_t ms) = 0;
    virtual void SetColor(uint32_t color) = 0;
    // SIMPLE_TIME_DISPLAY_*; another value asserts and is ignored.
    virtual void SetDisplayType(uint32_t displayType) = 0;
    // The time becomes parameter 13 of this text; 0 for none.
    virtual void SetFormatText(uint32_t textId) = 0;
    virtual void SetTextStyle(int32_t style) = 0;
    // A literal text; empty for none.
    virtual void SetToolTip(const char16_t* text) = 0;
    // A coded text; it replaces a literal one, and a literal one it.
    virtual void SetCodedToolTip(const char16_t* codedText) = 0;

protected:
    ~ISimpleTime() = default;
};

// The milliseconds clock the widgets read (the tick clock unless a test
// sets its own; null restores it).
using FSimpleTimeClock = uint32_t (*)();
void SimpleTimeSetClock(FSimpleTimeClock clock);

class CSimpleTime final : public TFrame<CSimpleTime, ISimpleTime> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetFixed(uint32_t ms) override;
    void StartCountdown(uint32_t ms) override;
    void StartCountUp(uint32_t ms) override;
    void SetColor(uint32_t color) override;
    void SetDisplayType(uint32_t displayType) override;
    void SetFormatText(uint32_t textId) override;
    void SetTextStyle(int32_t style) override;
    void SetToolTip(const char16_t* text) override;
    void SetCodedToolTip(const char16_t* codedText) override;

private:
    uint32_t ShownMs(uint32_t now) const;
    bool CountdownEnded(uint32_t now) const;
    void Refresh();

    uint32_t m_displayType = SIMPLE_TIME_DISPLAY_CLOCK;
    uint32_t m_formatText = 0;
    uint32_t m_endMs = 0;
    uint32_t m_baseMs = 0;
    uint32_t m_timerType = SIMPLE_TIME_TIMER_NONE;
    std::u16string m_toolTip;
    bool m_toolTipCoded = false;
};

}  // namespace Ui

void SimpleTimeProc(const FrameMsgHdr* hdr, void* param, void* out);
