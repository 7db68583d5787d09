#pragma once
// The scroll view: a frame that shows one content frame through a clipping
// frame, adds a vertical and a horizontal scroll bar when the content does
// not fit, may dock a header above the content, scrolls with the wheel and
// the bars, brings a rectangle of the content into view on request, and
// tells its owner (the parent frame) when the content size, the bars or the
// scroll position change. CtlViewBaseProc is its class; a widget class
// stacked on it sees every message first. Client context thread only.
//
// Children of the view by child code: the clipping frame (its child 0 is the
// content), the header, the horizontal and the vertical bar. Scroll
// positions are whole units from the content's top-left corner: the
// vertical position runs downwards.

#include "Engine/Frame/FrameCore.h"

#include <bit>
#include <cstdint>

enum : uint32_t {
    CTL_VIEW_CHILD_CLIP = 0,
    CTL_VIEW_CHILD_HEADER = 1,
    CTL_VIEW_CHILD_HORIZONTAL_BAR = 2,
    CTL_VIEW_CHILD_VERTICAL_BAR = 3,
};

enum : uint32_t {
    // The content sits at the bottom when it is lower than the view or the
    // view has no vertical bar side.
    CTL_VIEW_STYLE_ALIGN_BOTTOM = 0x100,
    // A content narrower than the view sits at its right edge.
    CTL_VIEW_STYLE_ALIGN_RIGHT = 0x200,
    // The sides the bars may take: one per axis.
    CTL_VIEW_STYLE_SCROLL_ON_BOTTOM = 0x400,
    CTL_VIEW_STYLE_SCROLL_ON_LEFT = 0x800,
    CTL_VIEW_STYLE_SCROLL_ON_RIGHT = 0x1000,
    CTL_VIEW_STYLE_SCROLL_ON_TOP = 0x2000,
    // A bar whose side is set exists even when the content fits.
    CTL_VIEW_STYLE_SCROLL_ALWAYS = 0x4000,
    // The content takes the visible height, or width.
    CTL_VIEW_STYLE_FILL_HEIGHT = 0x8000,
    CTL_VIEW_STYLE_FILL_WIDTH = 0x10000,
};

// The view's messages. Words and records travel by pointer: param the
// caller's record, out the word or record the view fills.
inline constexpr uint32_t CTL_VIEW_MSG_BASE = 0x43AB6214;
enum : uint32_t {
    CTL_VIEW_MSG_GET_HEADER = CTL_VIEW_MSG_BASE + 0,                  // out u32 frame id, 0 for none
    CTL_VIEW_MSG_GET_HORIZONTAL_SCROLL_INFO = CTL_VIEW_MSG_BASE + 1,  // out CtlViewScrollInfo
    // Sent to itself before it creates a bar: out FFrameProc, preset null;
    // the view answers the scroll bar when nothing above answered.
    CTL_VIEW_MSG_GET_BAR_CLASS = CTL_VIEW_MSG_BASE + 2,
    CTL_VIEW_MSG_GET_CONTENT = CTL_VIEW_MSG_BASE + 3,               // out u32 frame id, 0 for none
    CTL_VIEW_MSG_GET_VERTICAL_SCROLL_INFO = CTL_VIEW_MSG_BASE + 4,  // out CtlViewScrollInfo
    CTL_VIEW_MSG_SCROLL_TO_RECT = CTL_VIEW_MSG_BASE + 5,            // param FrameRect in content coordinates
    CTL_VIEW_MSG_SET_HEADER = CTL_VIEW_MSG_BASE + 6,                // param CtlViewFrameRecord
    CTL_VIEW_MSG_SET_HORIZONTAL_SLACK = CTL_VIEW_MSG_BASE + 7,      // param u32
    CTL_VIEW_MSG_SCROLL_HORIZONTAL_TO = CTL_VIEW_MSG_BASE + 8,      // param CtlViewScrollRequest
    CTL_VIEW_MSG_SET_WHEEL_STEP = CTL_VIEW_MSG_BASE + 9,            // param u32
    CTL_VIEW_MSG_SET_CONTENT = CTL_VIEW_MSG_BASE + 10,              // param CtlViewFrameRecord
    CTL_VIEW_MSG_SET_VERTICAL_SLACK = CTL_VIEW_MSG_BASE + 11,       // param u32
    CTL_VIEW_MSG_SCROLL_VERTICAL_TO = CTL_VIEW_MSG_BASE + 12,       // param CtlViewScrollRequest
    CTL_VIEW_MSG_SHOW_HEADER = CTL_VIEW_MSG_BASE + 13,              // param u32, 1 shown
    CTL_VIEW_MSG_LAST = CTL_VIEW_MSG_SHOW_HEADER,
};

// The view's own notifications to its parent (FRAME_MSG_CHILD_NOTIFY); the
// content's notifications from FRAME_NOTIFY_EX on are passed on unchanged.
enum : uint32_t {
    CTL_VIEW_NOTIFY_CONTENT_SIZE = 0x2397C403,  // data CtlViewContentSizeChange
    CTL_VIEW_NOTIFY_BAR = 0x2397C404,           // data CtlViewBarChange
    CTL_VIEW_NOTIFY_SCROLLED = 0x2397C405,      // param the f32 fraction (CtlViewScrolledFraction)
};

// The default wheel step, in units.
inline constexpr uint32_t CTL_VIEW_WHEEL_STEP = 32;

// A bar's state; all 0 when the bar does not exist.
struct CtlViewScrollInfo {
    uint32_t present;
    uint32_t page;
    uint32_t min;
    uint32_t max;
    uint32_t position;  // the target position
};

// The view's create parameter (optional: the content), and the record of
// the content and the header: each is created with style | 0x30. A null
// procedure leaves none.
struct CtlViewFrameRecord {
    uint32_t style;
    FFrameProc proc;
    void* createParam;
};

struct CtlViewScrollRequest {
    uint32_t position;
    uint32_t immediate;  // 1 at once, 0 gliding
};

// CTL_VIEW_NOTIFY_CONTENT_SIZE: the content's size and the bars before and
// after the layout that changed it.
struct CtlViewContentState {
    float width, height;
    CtlViewScrollInfo horizontal, vertical;
};
struct CtlViewContentSizeChange {
    CtlViewContentState before, after;
};

// CTL_VIEW_NOTIFY_BAR: one bar made or destroyed.
struct CtlViewBarChange {
    uint32_t created;
    uint32_t horizontal;
    uint32_t vertical;
};

void CtlViewBaseProc(const FrameMsgHdr* hdr, void* param, void* out);

// The view of a content frame (the parent of its parent); 0 when that is no
// view (asserted).
uint32_t CtlViewFromContent(uint32_t contentFrameId);

// CTL_VIEW_NOTIFY_SCROLLED's param as the fraction it carries: (position +
// page - min) / (max - min) of the vertical bar, or the horizontal one when
// there is no vertical one; 1 when the range is empty.
inline float CtlViewScrolledFraction(uint32_t param) {
    return std::bit_cast<float>(param);
}

// Typed messages.
inline uint32_t CtlViewGetHeaderFrameId(uint32_t viewId) {
    uint32_t id = 0;
    FrameSendMsg(viewId, CTL_VIEW_MSG_GET_HEADER, nullptr, &id);
    return id;
}
inline uint32_t CtlViewGetContentFrameId(uint32_t viewId) {
    uint32_t id = 0;
    FrameSendMsg(viewId, CTL_VIEW_MSG_GET_CONTENT, nullptr, &id);
    return id;
}
inline CtlViewScrollInfo CtlViewGetHorizontalScrollInfo(uint32_t viewId) {
    CtlViewScrollInfo info{};
    FrameSendMsg(viewId, CTL_VIEW_MSG_GET_HORIZONTAL_SCROLL_INFO, nullptr, &info);
    return info;
}
inline CtlViewScrollInfo CtlViewGetScrollInfo(uint32_t viewId) {
    CtlViewScrollInfo info{};
    FrameSendMsg(viewId, CTL_VIEW_MSG_GET_VERTICAL_SCROLL_INFO, nullptr, &info);
    return info;
}
inline void CtlViewScrollToRect(uint32_t viewId, FrameRect rect) {
    FrameSendMsg(viewId, CTL_VIEW_MSG_SCROLL_TO_RECT, &rect, nullptr);
}
inline void CtlViewSetHeader(uint32_t viewId, uint32_t style, FFrameProc proc, void* createParam) {
    CtlViewFrameRecord record{style, proc, createParam};
    FrameSendMsg(viewId, CTL_VIEW_MSG_SET_HEADER, &record, nullptr);
}
inline void CtlViewShowHeader(uint32_t viewId, bool shown) {
    uint32_t word = shown;
    FrameSendMsg(viewId, CTL_VIEW_MSG_SHOW_HEADER, &word, nullptr);
}
inline void CtlViewSetContent(uint32_t viewId, uint32_t style, FFrameProc proc, void* createParam) {
    CtlViewFrameRecord record{style, proc, createParam};
    FrameSendMsg(viewId, CTL_VIEW_MSG_SET_CONTENT, &record, nullptr);
}
inline void CtlViewSetWheelStep(uint32_t viewId, uint32_t step) {
    FrameSendMsg(viewId, CTL_VIEW_MSG_SET_WHEEL_STEP, &step, nullptr);
}
inline void CtlViewSetHorizontalSlack(uint32_t viewId, uint32_t slack) {
    FrameSendMsg(viewId, CTL_VIEW_MSG_SET_HORIZONTAL_SLACK, &slack, nullptr);
}
inline void CtlViewSetVerticalSlack(uint32_t viewId, uint32_t slack) {
    FrameSendMsg(viewId, CTL_VIEW_MSG_SET_VERTICAL_SLACK, &slack, nullptr);
}
inline void CtlViewScrollHorizontalTo(uint32_t viewId, uint32_t position, bool immediate) {
    CtlViewScrollRequest request{position, immediate};
    FrameSendMsg(viewId, CTL_VIEW_MSG_SCROLL_HORIZONTAL_TO, &request, nullptr);
}
inline void CtlViewScrollVerticalTo(uint32_t viewId, uint32_t position, bool immediate) {
    CtlViewScrollRequest request{position, immediate};
    FrameSendMsg(viewId, CTL_VIEW_MSG_SCROLL_VERTICAL_TO, &request, nullptr);
}
