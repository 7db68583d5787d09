#pragma once
// The slider: a track with a thumb that selects an integer value in a range
// {min, max}. The thumb's place is a fraction of its travel, so it moves
// smoothly while dragged; the value is that fraction scaled to the range and
// rounded, halves up. A press on the track steps the thumb towards the press
// and keeps stepping while the button is held; the arrow keys step by one.
// The owner hears of presses, value changes and releases. Horizontal, or
// vertical (the minimum at the bottom) with CTL_SLIDER_STYLE_VERTICAL.
//
// CtlSliderBaseProc is the bottom class of a slider. It asks its own chain
// for the metrics (76) and for the drawing of its two parts
// (FRAME_MSG_PAINT_PART), so a class stacked on it may answer either.
// Client context thread only.

#include "Engine/Controls/CtlSend.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

inline constexpr uint32_t CTL_SLIDER_STYLE_VERTICAL = FRAME_STYLE_EX;

// The create parameter (a pointer to it, or null for {0, 0}) and the record
// of messages 72 and 74. A range with max < min is taken as the empty range
// {min, min}.
struct CtlSliderRange {
    int32_t min;
    int32_t max;
};

// Message 76's answer, in UI units.
struct CtlSliderMetrics {
    float trackThickness;
    float thumbHeight;
    float thumbWidth;
};

inline constexpr CtlSliderMetrics CTL_SLIDER_DEFAULT_METRICS = {4.0f, 16.0f, 8.0f};

// Control messages.
enum : uint32_t {
    CTL_SLIDER_MSG_SET_RANGE = 72,    // param const CtlSliderRange*
    CTL_SLIDER_MSG_SET_VALUE = 73,    // param const int32_t*, within the range; no notification
    CTL_SLIDER_MSG_GET_RANGE = 74,    // out CtlSliderRange*
    CTL_SLIDER_MSG_GET_VALUE = 75,    // out int32_t*
    CTL_SLIDER_MSG_GET_METRICS = 76,  // sent to itself; out CtlSliderMetrics*, the defaults preset
};

// Notifications to the parent (FRAME_MSG_CHILD_NOTIFY).
enum : uint32_t {
    CTL_SLIDER_NOTIFY_PRESSED = 3,   // a press of the primary button on the slider
    CTL_SLIDER_NOTIFY_VALUE = 4,     // param the new value
    CTL_SLIDER_NOTIFY_RELEASED = 5,  // the button was released; param the value
};

// The parts the slider paints through FRAME_MSG_PAINT_PART: kind the part,
// the rectangle in frame coordinates, extra the content layer.
enum : uint32_t {
    CTL_SLIDER_PART_TRACK = 1,
    CTL_SLIDER_PART_THUMB = 2,
};
inline constexpr uint32_t CTL_SLIDER_TRACK_LAYER = 4;
inline constexpr uint32_t CTL_SLIDER_THUMB_LAYER = 5;

// The base's colours for its parts, ARGB.
inline constexpr uint32_t CTL_SLIDER_COLOR_TRACK = 0xFFC8C8C8;
inline constexpr uint32_t CTL_SLIDER_COLOR_THUMB = 0xFF808080;
inline constexpr uint32_t CTL_SLIDER_COLOR_THUMB_DISABLED = 0xFFC8C8C8;

void CtlSliderBaseProc(const FrameMsgHdr* hdr, void* param, void* out);

// Typed messages.
inline void CtlSliderSetRange(uint32_t frameId, CtlSliderRange range) {
    TCtlSend<CTL_SLIDER_MSG_SET_RANGE>(frameId, &range);
}
inline void CtlSliderSetValue(uint32_t frameId, int32_t value) {
    FrameSendMsgEx1(frameId, &value);
}
inline CtlSliderRange CtlSliderGetRange(uint32_t frameId) {
    CtlSliderRange range{};
    CtlGetMsg74(frameId, &range);
    return range;
}
inline int32_t CtlSliderGetValue(uint32_t frameId) {
    return int32_t(CtlGetMsg75(frameId));
}
