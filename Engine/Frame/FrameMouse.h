#pragma once
// Mouse routing, drag and drop and the frame cursor: what frames and
// widgets call. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstddef>
#include <cstdint>

// Mouse-enable flags (FrameEnableMouse); a new frame has none.
enum : uint32_t {
    FRAME_MOUSE_ENABLE_BUTTON0 = 0x01,
    FRAME_MOUSE_ENABLE_BUTTON1 = 0x02,
    FRAME_MOUSE_ENABLE_BUTTON2 = 0x04,
    FRAME_MOUSE_ENABLE_BUTTONS = 0x07,
    FRAME_MOUSE_ENABLE_DROP = 0x08,
    FRAME_MOUSE_ENABLE_HOVER = 0x10,  // mouse over, moves, cursor
    FRAME_MOUSE_ENABLE_WHEEL = 0x20,
    FRAME_MOUSE_ENABLE_ALL = 0x3F,
};

// Elements a frame's hit test answers: 0 outside, 1 inside, then the
// window parts that move and size it. (x0, y0, x1, y1) is its rectangle.
enum : uint32_t {
    FRAME_ELEMENT_NONE = 0,
    FRAME_ELEMENT_INSIDE = 1,
    FRAME_ELEMENT_CLOSE = 2,
    FRAME_ELEMENT_CORNER_X0_Y1 = 3,
    FRAME_ELEMENT_CORNER_X1_Y1 = 4,
    FRAME_ELEMENT_CORNER_X1_Y0 = 5,
    FRAME_ELEMENT_CORNER_X0_Y0 = 6,
    FRAME_ELEMENT_EDGE_Y1 = 7,
    FRAME_ELEMENT_EDGE_X1 = 8,
    FRAME_ELEMENT_EDGE_Y0 = 9,
    FRAME_ELEMENT_EDGE_X0 = 10,
    FRAME_ELEMENT_CAPTION = 11,
};

inline constexpr uint32_t FRAME_CURSORS = 7;
// The drag effect before a target answered.
inline constexpr uint32_t FRAME_DRAG_EFFECT_UNSET = 0xFFFFFFFFu;

void FrameEnableMouse(uint32_t frameId, uint32_t flags);
// The frame under the mouse, or 0.
uint32_t FrameGetMouseOver();
bool FrameIsDragSource(uint32_t frameId);

// Starts a drag from the source; a running one ends first with effect 0.
// With byteCount > 0 the data is copied and the copy lives as long as the
// drag, else the pointer is kept.
void FrameDragBegin(uint32_t sourceFrameId, uint32_t button, uint32_t stickyMode, uint32_t kind,
                    const void* data, size_t byteCount);
void FrameDragCancel();
// 0 when no drag runs.
uint32_t FrameGetDragKind();
uint32_t FrameGetDragEffect();

// Cursors: seven system cursors and the frames' own art, 32 x 32 images
// with a hot spot in art pixels.
struct FrameHotSpot {
    uint32_t x, y;
};
void FrameSetSystemCursorArt(uint32_t cursor, const char16_t* artFilename, FrameHotSpot hotSpot);
// The frame's own art becomes a copy of the system cursor.
void FrameSetCursor(uint32_t frameId, uint32_t cursor);
void FrameSetCursorArt(uint32_t frameId, const char16_t* artFilename, FrameHotSpot hotSpot);
// Shown while no frame is under the mouse.
void FrameSetSystemCursor(uint32_t cursor);
// +1 for true, -1 for false; the cursor shows while the count is >= 0.
void FrameShowCursor(bool show);
// The same through the calling thread's event queue (event 5), at its
// next step.
void FrameShowCursorAsync(bool show);
bool FrameIsCursorShown();
// A frame that follows the cursor during a drag, under the root, its
// corner the hot spot (UI units) away from the cursor; its id.
uint32_t FrameCursorDragBegin(uint32_t style, FFrameProc frameProc, void* createParam, Vec2 size,
                              FrameHotSpot hotSpot);
