// Window moving and sizing: a left press on a frame's caption, edge or
// corner drags the frame or its edge with the cursor.

#include "Engine/Frame/FrameInt.h"

#include <algorithm>

namespace {

// Moves of four units or less start nothing.
constexpr float START_DISTANCE_SQUARED = 16;
// Lower limit for the width and height worked out from the cursor. A size that the frame's handler
// puts in their place is not held to it.
constexpr float MIN_SIZE = 10;

// The element the button went down on; 0 while no press is tracked.
uint32_t s_clickElement;
// The element last announced to the frame, so that a change is sent once.
uint32_t s_trackElement;
// In fractions of the screen, 0 to 1, as mouse events give it.
Vec2 s_pressCursor;
// Set once a drag has passed the start distance; the end messages are sent only if it is.
bool s_started;
Vec2 s_pos;   // x from the parent's left, y from the parent's top down
Vec2 s_size;
uint32_t s_cursor;  // the system cursor last chosen by element

// Needs the corners and edges to stay consecutive in the enumeration, between these two.
bool IsSizing(uint32_t element) {
    return element >= FRAME_ELEMENT_CORNER_X0_Y1 && element <= FRAME_ELEMENT_EDGE_X0;
}

bool Is(uint32_t element, std::initializer_list<uint32_t> elements) {
    return std::find(elements.begin(), elements.end(), element) != elements.end();
}

void ChooseCursor(uint32_t element) {
    uint32_t cursor = 0;
    if (Is(element, {FRAME_ELEMENT_CORNER_X0_Y1, FRAME_ELEMENT_CORNER_X1_Y0}))
        cursor = 6;
    else if (Is(element, {FRAME_ELEMENT_CORNER_X1_Y1, FRAME_ELEMENT_CORNER_X0_Y0}))
        cursor = 5;
    else if (Is(element, {FRAME_ELEMENT_EDGE_X1, FRAME_ELEMENT_EDGE_X0}))
        cursor = 3;
    else if (Is(element, {FRAME_ELEMENT_EDGE_Y1, FRAME_ELEMENT_EDGE_Y0}))
        cursor = 4;
    if (cursor == s_cursor)
        return;
    s_cursor = cursor;
    FrameSetSystemCursor(cursor);
}

void SetTrackElement(CFrame* frame, uint32_t element) {
    if (element == s_trackElement)
        return;
    FramePairMsg msg{s_trackElement, element};
    // Stored before the message goes out, so a handler that asks for the elements sees the new
    // one. The handler may destroy the frame, so callers do this last.
    s_trackElement = element;
    FrameDeliver(frame, FRAME_MSG_TRACK_ELEMENT, &msg, nullptr);
}

// The first step past the threshold starts moving or sizing; false
// until then, or when the frame died.
bool Start(CFrame* frame, Vec2 delta, uint32_t state, uint32_t msgId) {
    // Once started, a drag goes on even when the cursor returns close to the press.
    if (s_started)
        return true;
    // A move of (4, 0) gives 16 and does not start; (3, 3) gives 18 and does.
    if (delta.x * delta.x + delta.y * delta.y <= START_DISTANCE_SQUARED)
        return false;
    s_started = true;
    const uint32_t id = frame->id;
    FrameStateChange(frame, state, 0, 0);
    // The state change can run handlers that destroy the frame, so it is looked up again by id
    // instead of using the old pointer.
    if ((frame = FrameIdGet(id)))
        FrameDeliver(frame, msgId, nullptr, nullptr);
    return FrameIdGet(id) && FrameGetMouseOver() == id;
}

void Size(CFrame* frame, Vec2 d) {
    const uint32_t e = s_clickElement, id = frame->id;
    // Worked out from the size at the press and the whole distance since, so rounding and refused
    // sizes do not add up from step to step.
    Vec2 size = s_size;
    if (Is(e, {FRAME_ELEMENT_CORNER_X0_Y1, FRAME_ELEMENT_CORNER_X0_Y0, FRAME_ELEMENT_EDGE_X0}))
        size.x = s_size.x - d.x;
    else if (Is(e, {FRAME_ELEMENT_CORNER_X1_Y1, FRAME_ELEMENT_CORNER_X1_Y0, FRAME_ELEMENT_EDGE_X1}))
        size.x = s_size.x + d.x;
    // y runs upwards, so Y0 is the bottom edge: pulling it down makes d.y negative and the frame
    // higher.
    if (Is(e, {FRAME_ELEMENT_CORNER_X1_Y0, FRAME_ELEMENT_CORNER_X0_Y0, FRAME_ELEMENT_EDGE_Y0}))
        size.y = s_size.y - d.y;
    else if (Is(e, {FRAME_ELEMENT_CORNER_X0_Y1, FRAME_ELEMENT_CORNER_X1_Y1, FRAME_ELEMENT_EDGE_Y1}))
        size.y = s_size.y + d.y;
    size = {std::max(size.x, MIN_SIZE), std::max(size.y, MIN_SIZE)};
    float replacement[2] = {0, 0};
    FrameSizingMsg msg{size.x, size.y, replacement};
    FrameDeliver(frame, FRAME_MSG_SIZING, &msg, nullptr);
    if (!FrameIdGet(id))
        return;
    // Two zeros mean the handler accepts the proposed size. One nonzero value is enough for both
    // to be taken, so a handler has to write the pair.
    if (replacement[0] || replacement[1])
        size = {replacement[0], replacement[1]};
    // The edges across from the one dragged stay where they are.
    Vec2 pos = s_pos;
    // Uses the final size, after limit and replacement. With a width of 100 and the left edge
    // dragged 95 to the right, the size stops at 10 and x moves by 90, so the right edge holds
    // still.
    if (Is(e, {FRAME_ELEMENT_CORNER_X0_Y1, FRAME_ELEMENT_CORNER_X0_Y0, FRAME_ELEMENT_EDGE_X0}))
        pos.x = s_pos.x - (size.x - s_size.x);
    if (Is(e, {FRAME_ELEMENT_CORNER_X0_Y1, FRAME_ELEMENT_CORNER_X1_Y1, FRAME_ELEMENT_EDGE_Y1}))
        pos.y = s_pos.y + (s_size.y - size.y);
    FrameSetPosFromTop(id, pos);
    FrameSetSizeKeepAnchor(id, size);
}

}  // namespace

void FrameTrackPress(CFrame* frame, uint32_t element) {
    // The left button must be the one button down. The range relies on the order of the elements,
    // from close to caption.
    if (FrameMouseGetLast().buttons != 1 || element < FRAME_ELEMENT_CLOSE || element > FRAME_ELEMENT_CAPTION)
        return;
    const FrameMouseEvent& last = FrameMouseGetLast();
    s_pressCursor = {last.x, last.y};
    s_started = false;
    const FrameRect& r = frame->layout.rect;
    if (element >= FRAME_ELEMENT_CORNER_X0_Y1 && frame->parent) {
        const FrameRect& p = frame->parent->layout.rect;
        // The distance down from the parent's top: with the parent's top at 100 and the frame's at
        // 80, y is 20.
        s_pos = {r.x0 - p.x0, p.y1 - r.y1};
        s_size = {r.x1 - r.x0, r.y1 - r.y0};
    }
    ChooseCursor(element);
    s_clickElement = element;
    SetTrackElement(frame, element);
}

void FrameTrackStep(CFrame* frame, uint32_t element, const FrameMouseEvent& evt) {
    const Vec2 screen = FrameGetScreenSize();
    // Held to the screen, so a cursor beyond its border drags no further than the border.
    const Vec2 cursor{std::clamp(evt.x, 0.0f, 1.0f), std::clamp(evt.y, 0.0f, 1.0f)};
    // From fractions to frame units: 0.1 of a screen 1000 wide is 100.
    const Vec2 d{(cursor.x - s_pressCursor.x) * screen.x, (cursor.y - s_pressCursor.y) * screen.y};
    const uint32_t id = frame->id;
    if (s_clickElement == FRAME_ELEMENT_CAPTION) {
        // d.y grows upwards and the position downwards, hence the minus. Start is false if the
        // frame died, so the id is still good here.
        if (Start(frame, d, FRAME_STATE_MOVING, FRAME_MSG_MOVE_BEGIN))
            FrameSetPosFromTop(id, {s_pos.x + d.x, s_pos.y - d.y});
    } else if (IsSizing(s_clickElement)) {
        if (Start(frame, d, FRAME_STATE_SIZING, FRAME_MSG_SIZE_BEGIN))
            Size(frame, d);
    } else if (s_clickElement == FRAME_ELEMENT_CLOSE) {
        // While close is held the track element follows the cursor, so the frame can show whether
        // a release would count.
        SetTrackElement(frame, element);
    } else if (!s_clickElement) {
        ChooseCursor(element);
        SetTrackElement(frame, element);
    }
}

void FrameTrackRelease(CFrame* frame, uint32_t element) {
    const uint32_t id = frame->id;
    const uint32_t click = s_clickElement;
    if (IsSizing(click) && s_started) {
        FrameStateChange(frame, 0, FRAME_STATE_SIZING, 0);
        if (FrameIdGet(id))
            FrameDeliver(frame, FRAME_MSG_SIZE_END, nullptr, nullptr);
    } else if (click == FRAME_ELEMENT_CAPTION && s_started) {
        FrameStateChange(frame, 0, FRAME_STATE_MOVING, 0);
        if (FrameIdGet(id))
            FrameDeliver(frame, FRAME_MSG_MOVE_END, nullptr, nullptr);
    } else if (click == FRAME_ELEMENT_CLOSE && element == FRAME_ELEMENT_CLOSE && FrameClose(id)) {
        return;
    }
    s_started = false;
    ChooseCursor(element);
    // Cleared after the end messages, so their handlers can still ask which element was pressed.
    s_clickElement = 0;
    // Those handlers may have destroyed the frame or put another under the mouse; the track
    // element then is no longer this frame's to change.
    if ((frame = FrameIdGet(id)) && FrameGetMouseOver() == id)
        SetTrackElement(frame, element);
}

void FrameTrackLeave(CFrame* frame) {
    // The press is dropped before the message, so its handler finds no click element.
    s_clickElement = 0;
    s_started = false;
    SetTrackElement(frame, 0);
}

void FrameTrackGetElements(const CFrame* frame, uint32_t* clickElement, uint32_t* trackElement) {
    // The state describes the frame under the mouse; any other frame gets zeros.
    const bool tracked = frame == FrameMouseGetOver();
    *clickElement = tracked ? s_clickElement : 0;
    *trackElement = tracked ? s_trackElement : 0;
}

// Sends no message, unlike FrameTrackLeave, and so needs no live frame.
void FrameTrackForget() {
    s_clickElement = s_trackElement = 0;
    s_started = false;
}

void FrameTrackReset() {
    FrameTrackForget();
    s_cursor = 0;
}
