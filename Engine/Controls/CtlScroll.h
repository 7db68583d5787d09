#pragma once
// The scroll bar: two arrows, a track and a thumb that keep an integer
// position within a range and a page. The bar moves nothing itself: it tells
// its parent what the user asked for (a step, a page, a new position) and the
// owner sets the position back, which the thumb glides to. Arrows and track
// halves repeat while held. CtlScrollBaseProc is the behaviour (state, input,
// control messages); CtlScrollProc stacks the default look on it. A class
// stacked above either may restyle or reshape the bar by answering the paint,
// the hooks (85-88) and the geometry (89-92) itself. Client context thread
// only.
//
// Bar coordinates: a vertical bar uses its frame's; a horizontal one
// (CTL_SCROLL_STYLE_HORIZONTAL) maps the frame point (x, y) to (y, W - x), W
// the frame width, so the geometry is always that of a vertical bar.
// Position 0 puts the thumb at the high-y end (top, or left), the last
// position at the low-y end.

#include "Engine/Controls/CtlSend.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

inline constexpr uint32_t CTL_SCROLL_STYLE_HORIZONTAL = FRAME_STYLE_EX;
inline constexpr float CTL_SCROLL_NATURAL_SIZE = 20.0f;

// Control messages. Words and ranges travel by pointer: param the caller's
// record, out the word or record the bar fills.
enum : uint32_t {
    CTL_SCROLL_MSG_GET_USER_VALUE = 72,         // out u32
    CTL_SCROLL_MSG_GET_PAGE = 73,               // out u32
    CTL_SCROLL_MSG_GET_POSITION = 74,           // out u32, the target position
    CTL_SCROLL_MSG_GET_ANIMATED_POSITION = 75,  // out u32, the gliding value rounded
    CTL_SCROLL_MSG_GET_RANGE = 76,              // out CtlScrollRange
    CTL_SCROLL_MSG_SHOW_RANGE = 77,             // param CtlScrollRange, brought into the page
    CTL_SCROLL_MSG_SET_USER_VALUE = 78,         // param u32
    CTL_SCROLL_MSG_SET_PAGE = 79,               // param u32
    CTL_SCROLL_MSG_SET_POSITION = 80,           // param u32, the thumb glides there
    CTL_SCROLL_MSG_SET_POSITION_NOW = 81,       // param u32
    CTL_SCROLL_MSG_SET_RANGE = 82,              // param CtlScrollRange
    CTL_SCROLL_MSG_GET_HOVER = 83,              // out u32, the action under the cursor
    CTL_SCROLL_MSG_GET_PRESSED = 84,            // out u32, the pressed action
    // Hooks the bar sends itself, top class first; the base invalidates.
    CTL_SCROLL_MSG_HOVER_CHANGED = 85,     // param u32, the old hover action
    CTL_SCROLL_MSG_POSITION_CHANGED = 86,  // param u32, the old position
    CTL_SCROLL_MSG_ANIMATED_CHANGED = 87,  // param u32, the old rounded animated position
    CTL_SCROLL_MSG_PRESSED_CHANGED = 88,   // param u32, the old pressed action
    // Geometry the bar asks of itself: param the bar rectangle, out the
    // part's rectangle (both FrameRect in bar coordinates), preset invalid.
    CTL_SCROLL_MSG_LOW_ARROW_RECT = 89,
    CTL_SCROLL_MSG_HIGH_ARROW_RECT = 90,
    CTL_SCROLL_MSG_TRACK_RECT = 91,
    CTL_SCROLL_MSG_THUMB_RECT = 92,
};

// Notifications to the parent (FRAME_MSG_CHILD_NOTIFY). Steps and pages
// move nothing: the owner sets the position by its own rules.
enum : uint32_t {
    CTL_SCROLL_NOTIFY_STEP_FORWARD = 3,  // towards the maximum
    CTL_SCROLL_NOTIFY_STEP_BACK = 4,
    CTL_SCROLL_NOTIFY_PAGE_FORWARD = 5,
    CTL_SCROLL_NOTIFY_PAGE_BACK = 6,
    CTL_SCROLL_NOTIFY_POSITION = 7,  // param the position
};

// The bar's elements (actions).
enum : uint32_t {
    CTL_SCROLL_ACTION_NONE = 0,
    CTL_SCROLL_ACTION_LOW_ARROW = 1,   // steps forward
    CTL_SCROLL_ACTION_HIGH_ARROW = 2,  // steps back
    CTL_SCROLL_ACTION_LOW_TRACK = 3,   // between the low arrow and the thumb's centre: pages forward
    CTL_SCROLL_ACTION_HIGH_TRACK = 4,  // between the thumb's centre and the high arrow: pages back
    CTL_SCROLL_ACTION_THUMB = 5,
};

// How an element shows.
enum : uint32_t {
    CTL_SCROLL_VISUAL_HOVERED = 0,
    CTL_SCROLL_VISUAL_PRESSED = 1,  // pressed with the cursor on it; the thumb whenever pressed
    CTL_SCROLL_VISUAL_NORMAL = 2,
};

struct CtlScrollRange {
    uint32_t min;
    uint32_t max;
};

// The behaviour class: the bottom of every scroll bar's chain.
void CtlScrollBaseProc(const FrameMsgHdr* hdr, void* param, void* out);
// The scroll bar with its default look: solid quads, natural size 20 x 20.
void CtlScrollProc(const FrameMsgHdr* hdr, void* param, void* out);

// The part rectangles in bar coordinates.
struct CtlScrollGeometry {
    FrameRect low, high, track, thumb;
};

// The bar's rectangle in bar coordinates: {0, 0, length across, length along}.
FrameRect CtlScrollGetBarRect(uint32_t frameId);
// A frame point in bar coordinates.
Vec2 CtlScrollToBar(uint32_t frameId, Vec2 point);
// A part's rectangle (messages 89 to 92) asked of the bar; an answer that is
// no valid rectangle is asserted and replaced by an empty one at the bar
// rectangle's low corner.
FrameRect CtlScrollGetPartRect(uint32_t frameId, uint32_t msgId, const FrameRect& barRect);
// All four parts for the bar rectangle; false when the bar died while asked.
bool CtlScrollMeasure(uint32_t frameId, CtlScrollGeometry* geometry);
// The visual state of an action for the hover and pressed actions: an
// element pressed with the cursor on it shows pressed (the thumb whenever it
// is pressed), one hovered or pressed with the cursor elsewhere hovered.
uint32_t CtlScrollVisualState(uint32_t action, uint32_t hover, uint32_t pressed);
// Adds a quad whose model rectangle is in bar coordinates; a horizontal bar
// turns it a quarter turn about its centre into frame coordinates, which a
// quad with its own rotation pivot cannot take (asserted, nothing added).
void CtlScrollSetContent(uint32_t frameId, const FrameContentParams& params);

// Typed messages.
inline uint32_t CtlScrollGetUserValue(uint32_t frameId) {
    return CtlGetMsg72(frameId);
}
inline uint32_t CtlScrollGetPage(uint32_t frameId) {
    return TCtlGetVoid<CTL_SCROLL_MSG_GET_PAGE>(frameId);
}
inline uint32_t CtlScrollGetPosition(uint32_t frameId) {
    return TCtlGetVoid<CTL_SCROLL_MSG_GET_POSITION>(frameId);
}
inline uint32_t CtlScrollGetAnimatedPosition(uint32_t frameId) {
    return CtlGetMsg75(frameId);
}
inline CtlScrollRange CtlScrollGetRange(uint32_t frameId) {
    CtlScrollRange range{};
    TCtlGetRecord<CTL_SCROLL_MSG_GET_RANGE>(frameId, &range);
    return range;
}
inline void CtlScrollShowRange(uint32_t frameId, CtlScrollRange target) {
    CtlSendMsg77(frameId, &target);
}
inline void CtlScrollSetUserValue(uint32_t frameId, uint32_t value) {
    CtlSendMsg78(frameId, &value);
}
inline void CtlScrollSetPage(uint32_t frameId, uint32_t page) {
    CtlSendMsg79(frameId, &page);
}
inline void CtlScrollSetPosition(uint32_t frameId, uint32_t position) {
    CtlSendMsg80(frameId, &position);
}
inline void CtlScrollSetPositionNow(uint32_t frameId, uint32_t position) {
    CtlSendMsg81(frameId, &position);
}
inline void CtlScrollSetRange(uint32_t frameId, CtlScrollRange range) {
    CtlSendMsg82(frameId, &range);
}
inline uint32_t CtlScrollGetHoverAction(uint32_t frameId) {
    return TCtlGetVoid<CTL_SCROLL_MSG_GET_HOVER>(frameId);
}
inline uint32_t CtlScrollGetPressedAction(uint32_t frameId) {
    return TCtlGetVoid<CTL_SCROLL_MSG_GET_PRESSED>(frameId);
}
