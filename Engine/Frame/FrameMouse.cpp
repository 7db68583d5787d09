// Mouse routing: the hit test, the mouse-over frame, captures, the mouse
// events, the re-hit-test step, the ephemeral frame and the tool tip's
// place beside the cursor.

#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameInt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Turns mouse events, whose positions are fractions of the screen, into messages to frames.
// FrameOnMouseEvent unpacks a record and hands it to the handler for its kind, which hit-tests and
// then notifies s_over or the frames in s_captures. A press goes to s_over and records a capture;
// the release of that button or FrameMouseRelease ends it. Message handlers may destroy frames or
// come back into this code, so ids are kept across deliveries and looked up again. The shared
// statics hold plain pointers, so FrameMouseForget must run for a frame before it is freed.
constexpr float NO_POSITION = std::numeric_limits<float>::infinity();
// Moves of less than 3 % of the screen broadcast nothing.
constexpr float MOVED_DISTANCE_SQUARED = 0.0009f;
// Buttons 3 and 4 are keys from 107 + 3 on.
constexpr uint32_t BUTTON_KEY_BASE = 107;
constexpr uint32_t MOUSE_BUTTONS = 5;
// Buttons 0 to 2 reach frames as mouse messages, and their bits 1, 2 and 4 double as the
// FRAME_MOUSE_ENABLE_BUTTON flags in the hit test.
constexpr uint32_t ROUTED_BUTTONS = 3;
// Vertical distance between the cursor and the tool tip, in the units of FrameGetScreenSize.
constexpr float TOOLTIP_GAP = 32;

// One held button and the frame that took its press. A record goes together with the button's bit
// in the frame's buttonState: OnPress sets both, TakeCapture and FrameMouseForget clear both.
struct Capture {
    uint32_t button;
    CFrame* frame;
};

// The position comes from moves alone; presses and releases change only the button bits.
// FrameMouseAdvance replays this record when frames change under a resting mouse.
FrameMouseEvent s_last{EVT_OS_MOUSE_MOTION, 0, NO_POSITION, NO_POSITION, 0, 0};
// Where the last moved broadcast was made, not the last position, so that slow movement adds up
// until it crosses the threshold.
float s_broadcastX = NO_POSITION, s_broadcastY = NO_POSITION;
// Stays put while a button is held, even when the mouse is over another frame; null when there is
// none.
CFrame* s_over;
bool s_hitTestRequested;
// The innermost ephemeral frame. One nested in another replaces it here, and FrameMouseForget
// falls back to the outer one.
CFrame* s_ephemeral;
std::vector<Capture> s_captures;  // press order

Vec2 ScreenPoint(const FrameMouseEvent& evt) {
    const Vec2 screen = FrameGetScreenSize();
    return {evt.x * screen.x, evt.y * screen.y};
}

// A frame counts as inside itself; a null frame is inside nothing.
bool Inside(const CFrame* frame, const CFrame* ancestor) {
    for (; frame; frame = frame->parent)
        if (frame == ancestor)
            return true;
    return false;
}

void BroadcastMoved() {
    FrameBroadcast(FRAME_MSG_MOUSE_MOVED, nullptr, nullptr);
}

void Send(CFrame* frame, uint32_t msgId, uint32_t button, const FrameMouseEvent& evt, bool inside) {
    FrameMouseMsg msg = FrameMouseMessage(frame, button, evt, inside);
    FrameDeliver(frame, msgId, &msg, nullptr);
}

// Ids of the frames holding a capture of a held button, each once.
std::vector<uint32_t> CapturingFrames(uint32_t held) {
    std::vector<uint32_t> ids;
    for (const Capture& capture : s_captures)
        if ((held & (1u << capture.button)) && std::find(ids.begin(), ids.end(), capture.frame->id) == ids.end())
            ids.push_back(capture.frame->id);
    return ids;
}

// Going by id lets a frame destroyed by an earlier recipient's handler be skipped. An overId of 0
// means nothing was hit, so no recipient is told the mouse is inside.
void SendCaptured(uint32_t msgId, const FrameMouseEvent& evt, uint32_t overId) {
    for (const uint32_t id : CapturingFrames(evt.buttons))
        if (CFrame* frame = FrameIdGet(id))
            Send(frame, msgId, EVT_OS_MOUSE_MOTION, evt, overId && id == overId);
}

// Takes the capture record out; the frame's bit goes with it.
bool TakeCapture(CFrame* frame, uint32_t button) {
    auto at = std::find_if(s_captures.begin(), s_captures.end(), [&](const Capture& capture) {
        return capture.frame == frame && capture.button == button;
    });
    if (at == s_captures.end())
        return false;
    s_captures.erase(at);
    ASSERTMSG(frame->buttonState & (1u << button), "m_buttonState & (1 << evt.button)");
    frame->buttonState &= ~(1u << button);
    return true;
}

uint32_t IdOf(const CFrame* frame) {
    return frame ? frame->id : 0;
}

// Applies a position to the frames, for a real move and for a replay of s_last alike. With the
// cursor hidden and no capture held nobody is interested, so it does nothing.
void ProcessPosition(const FrameMouseEvent& evt) {
    if (!FrameIsCursorShown() && s_captures.empty())
        return;
    if (CFrame* tooltip = FrameTooltipGet(); tooltip && tooltip->parent)
        FrameLayoutQueue(tooltip->parent);
    CFrame* hit;
    // A running drag takes the move over: only drop targets are looked for, and neither the
    // mouse-over frame nor the captures hear of it.
    if (FrameDragIsRunning()) {
        FrameMouseHitTest(evt, FRAME_MOUSE_ENABLE_DROP, &hit);
        FrameDragStep(hit, evt);
        return;
    }
    const uint32_t element = FrameMouseHitTest(evt, FRAME_MOUSE_ENABLE_HOVER, &hit);
    // Kept as an id because the sends below may destroy the frame that was hit.
    const uint32_t hitId = IdOf(hit);
    // While a button is held the capturing frames get the moves and s_over is left alone;
    // otherwise s_over follows the hit.
    if (evt.buttons) {
        SendCaptured(FRAME_MSG_MOUSE_MOVE, evt, hitId);
        FrameMouseCloseTooltipUnless(FrameIdGet(hitId));
    } else {
        if (hit != s_over)
            FrameMouseChangeOver(hit);
        if (s_over)
            Send(s_over, FRAME_MSG_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, evt, true);
    }
    // The element counts only if the frame hit is still s_over; elsewhere, or after it was
    // destroyed, the tracking gets 0.
    if (s_over)
        FrameTrackStep(s_over, hitId && IdOf(s_over) == hitId ? element : 0, evt);
}

// A position is a number, or +infinity for none.
bool IsPosition(float value) {
    return std::isfinite(value) || value == NO_POSITION;
}

// The record as sent, or false when it is short or its numbers are not.
bool ReadMouse(const EvtRecord* record, const void* payload, FrameMouseEvent* evt) {
    EvtOsMousePayload raw;
    if (!payload || record->bytes < sizeof(raw))
        return false;
    std::memcpy(&raw, payload, sizeof(raw));
    *evt = {raw.first, raw.second, raw.x, raw.y, raw.buttons, raw.modifiers};
    // NaN and minus infinity are refused here, but plus infinity passes, so code that calculates
    // with the position has to test for a finite one itself.
    return IsPosition(evt->x) && IsPosition(evt->y);
}

// Buttons 3 and 4 travel as keys; false for them and for unknown buttons.
bool IsRoutedButton(const FrameMouseEvent& evt, uint32_t keyEvent) {
    ASSERTMSG(evt.button < MOUSE_BUTTONS, "evt.button < MOUSE_BUTTONS");
    if (evt.button < ROUTED_BUTTONS)
        return true;
    if (evt.button < MOUSE_BUTTONS) {
        // Button 3 becomes key 110 and button 4 key 111, handed straight to the key handler with
        // the mouse event's modifiers.
        const EvtOsKeyPayload key{BUTTON_KEY_BASE + evt.button, 0, 0, evt.modifiers};
        uint32_t stop = 0;
        const EvtRecord record{EVT_FLAG_LIVE, keyEvent, sizeof(key), &stop, nullptr};
        FrameOnKeyEvent(&record, &key);
    }
    return false;
}

void OnMove(const FrameMouseEvent& evt) {
    const float dx = evt.x - s_broadcastX, dy = evt.y - s_broadcastY;
    // Negated so that NaN broadcasts too: infinity minus infinity is NaN, which compares false.
    // From a finite position, a step of 0.02 both ways gives 0.0008 and stays silent, while 0.03
    // both ways gives 0.0018 and broadcasts.
    if (!(dx * dx + dy * dy < MOVED_DISTANCE_SQUARED)) {
        s_broadcastX = evt.x, s_broadcastY = evt.y;
        BroadcastMoved();
    }
    FrameCursorMove(evt.x, evt.y);
    ProcessPosition(evt);
    s_last = evt;
}

// Outside the ephemeral frame: it goes, unless the press is on it, inside
// it or on its parent.
void CloseEphemeralFor(uint32_t* hitId) {
    CFrame* hit = FrameIdGet(*hitId);
    if (!s_ephemeral || hit == s_ephemeral->parent || Inside(hit, s_ephemeral))
        return;
    FrameDestroy(s_ephemeral->id);
    ASSERTMSG(!*hitId || FrameIdGet(*hitId), "!(underMouseId && !CMsg::Validate(underMouseId))");
    if (!FrameIdGet(*hitId))
        *hitId = 0;
}

void OnPress(const FrameMouseEvent& evt) {
    BroadcastMoved();
    if (!IsRoutedButton(evt, EVENT_KEY_DOWN))
        return;
    const uint32_t bit = 1u << evt.button;
    // Set before the drag and hit-test steps, so that code they call already sees the button as
    // held.
    s_last.buttons |= bit;
    if (FrameDragIsRunning() && FrameDragButtonStep())
        return;
    CFrame* hit;
    const uint32_t element = FrameMouseHitTest(evt, bit, &hit);
    uint32_t hitId = IdOf(hit);
    CloseEphemeralFor(&hitId);
    // Closing the ephemeral frame may have destroyed the frame that was hit, so the pointer is
    // fetched again.
    hit = FrameIdGet(hitId);
    // Only the first button held moves the mouse-over frame. A second button pressed elsewhere
    // still goes to the frame that has the first.
    if (s_last.buttons == bit && hit != s_over)
        FrameMouseChangeOver(hit);
    if (!s_over)
        return;
    if (element) {
        // Activation may run handlers that leave no frame under the mouse, hence the second test
        // of s_over.
        FrameActivate(s_over->id);
        if (!s_over)
            return;
    }
    CFrame* over = s_over;
    const uint32_t overId = over->id;
    // Recorded before the message goes out, so that a handler which disables or destroys the frame
    // finds the capture and can end it.
    s_captures.push_back({evt.button, over});
    over->buttonState |= bit;
    FrameMouseMsg msg = FrameMouseMessage(over, evt.button, evt, true);
    msg.flag = evt.flags & 1;
    FrameDeliver(over, FRAME_MSG_MOUSE_DOWN, &msg, nullptr);
    // The handler may have destroyed the frame or moved the mouse-over elsewhere; the press is
    // tracked only if the same frame is still there.
    if (s_over && s_over->id == overId)
        FrameTrackPress(s_over, element);
}

void OnRelease(const FrameMouseEvent& evt) {
    BroadcastMoved();
    if (!IsRoutedButton(evt, EVENT_KEY_UP))
        return;
    const uint32_t bit = 1u << evt.button;
    s_last.buttons &= ~bit;
    if (FrameDragIsRunning())
        FrameDragButtonStep();
    CFrame* hit;
    const uint32_t element = FrameMouseHitTest(evt, bit, &hit);
    const uint32_t hitId = IdOf(hit);
    // Only button 0 works the tracked elements. Let go over another frame, the release is passed
    // on with element 0.
    if (s_over && evt.button == 0)
        FrameTrackRelease(s_over, hit == s_over ? element : 0);
    hit = FrameIdGet(hitId);
    // With the last button up, the mouse-over frame that was held during the press catches up with
    // what is under the cursor.
    if (hit != s_over && !s_last.buttons && !FrameDragIsRunning())
        FrameMouseChangeOver(hit);
    // Ids are gathered first because the handlers below may change s_captures. TakeCapture then
    // fails for a capture that ended meanwhile, so no second mouse-up is sent for it.
    std::vector<uint32_t> ids;
    for (const Capture& capture : s_captures)
        if (capture.button == evt.button)
            ids.push_back(capture.frame->id);
    for (const uint32_t id : ids) {
        CFrame* frame = FrameIdGet(id);
        if (frame && TakeCapture(frame, evt.button))
            Send(frame, FRAME_MSG_MOUSE_UP, evt.button, evt, hitId && id == hitId);
    }
    // With the cursor hidden, a mouse-over frame lasts only as long as a capture does.
    if (!FrameIsCursorShown() && s_captures.empty() && s_over)
        FrameMouseChangeOver(nullptr);
}

void OnWheel(const FrameMouseEvent& evt) {
    CFrame* hit;
    FrameMouseHitTest(evt, FRAME_MOUSE_ENABLE_WHEEL, &hit);
    if (hit)
        Send(hit, FRAME_MSG_MOUSE_WHEEL, evt.button, evt, true);
}

// Relative movement goes to capturing frames only. The deltas arrive as fractions of the window:
// 0.01 in a window 1920 wide is 19.2 pixels.
void OnRelative(FrameMouseEvent evt) {
    BroadcastMoved();
    ASSERTMSG(evt.buttons, "evt->buttonState");
    uint32_t width, height;
    EvtGetWindowSize(&width, &height);
    if (!evt.buttons || !width || !height || !std::isfinite(evt.x) || !std::isfinite(evt.y))
        return;
    // Pixel deltas, not a point: no frame's origin is taken off.
    const uint32_t held = evt.buttons;
    const float dx = evt.x * float(width), dy = evt.y * float(height);
    for (const uint32_t id : CapturingFrames(held)) {
        CFrame* frame = FrameIdGet(id);
        if (!frame)
            continue;
        FrameMouseMsg msg{EVT_OS_MOUSE_MOTION, 0, dx, dy, 0, frame->buttonState, evt.modifiers};
        FrameDeliver(frame, FRAME_MSG_MOUSE_MOVE_CAPTURED, &msg, nullptr);
    }
}

// Gives 1, 0 or -1; NaN gives 0, as both comparisons are false.
float Sign(float value) {
    return float((value > 0) - (value < 0));
}

}  // namespace

void FrameOnMouseEvent(const EvtRecord* record, const void* payload) {
    // Handled before the payload is read, so a leave needs none. Captures stay as they are.
    if (record->id == EVENT_OS_MOUSE_LEAVE) {
        FrameMouseChangeOver(nullptr);
        return;
    }
    FrameMouseEvent evt;
    if (!ReadMouse(record, payload, &evt))
        return;
    switch (record->id) {
    case EVENT_OS_MOUSE_MOVE: OnMove(evt); break;
    case EVENT_OS_MOUSE_DOWN: OnPress(evt); break;
    case EVENT_OS_MOUSE_UP: OnRelease(evt); break;
    case EVENT_OS_MOUSE_WHEEL: OnWheel(evt); break;
    case EVENT_OS_MOUSE_RELATIVE: OnRelative(evt); break;
    default: ASSERT_SWITCH_DEFAULT(record->id); break;
    }
}

void FrameEnableMouse(uint32_t frameId, uint32_t flags) {
    // Replaces the whole set rather than adding to it, and drops unknown bits: 0x50 is stored as
    // 0x10.
    if (CFrame* frame = FrameLookup(frameId))
        frame->mouseFlags = flags & FRAME_MOUSE_ENABLE_ALL;
}

uint32_t FrameGetMouseOver() {
    return IdOf(s_over);
}

void FrameMouseAddHandlers() {
    for (const uint32_t id : {EVENT_OS_MOUSE_DOWN, EVENT_OS_MOUSE_LEAVE, EVENT_OS_MOUSE_MOVE,
                              EVENT_OS_MOUSE_RELATIVE, EVENT_OS_MOUSE_UP, EVENT_OS_MOUSE_WHEEL})
        EvtAddHandler(id, FrameOnMouseEvent, 0);
}

const FrameMouseEvent& FrameMouseGetLast() {
    return s_last;
}

// Walks the cached order from its end and answers the element of the first frame hit, with the
// frame in *frame; on a miss the result is 0 and *frame null. The tool tip and what is in it are
// passed over, so it can't catch the mouse from the frame it belongs to.
uint32_t FrameMouseHitTest(const FrameMouseEvent& evt, uint32_t mask, CFrame** frame) {
    *frame = nullptr;
    if (!std::isfinite(evt.x) || !std::isfinite(evt.y))
        return 0;
    const Vec2 point = ScreenPoint(evt);
    // Hit tests are messages: any of them may change the order.
    std::vector<uint32_t> ids;
    for (const CFrame* listed : FrameCacheGetOrder())
        ids.push_back(listed->id);
    const CFrame* tooltip = FrameTooltipGet();
    uint32_t element = 0;
    for (size_t index = ids.size(); index--;) {
        CFrame* candidate = FrameIdGet(ids[index]);
        if (!candidate || (tooltip && Inside(candidate, tooltip)))
            continue;
        // Every bit of the mask must be enabled on the frame; one that lacks any is passed over
        // and the search goes on behind it.
        if ((candidate->mouseFlags & mask) == mask && FrameIsVisible(candidate->id)) {
            element = FrameLayoutHitTest(candidate, point.x, point.y);
            if (!(candidate = FrameIdGet(ids[index])))
                continue;
            if (element) {
                *frame = candidate;
                break;
            }
        }
        // A modal frame that was not hit ends the search, so nothing behind it gets the mouse.
        if (candidate->style & FRAME_STYLE_MODAL)
            return 0;
    }
    // Hovering still finds a disabled frame; buttons, wheel and drops do not. The disabled frame
    // blocks them, as the search does not continue behind it.
    if (*frame && mask != FRAME_MOUSE_ENABLE_HOVER && !FrameIsEnabledWithin(*frame)) {
        *frame = nullptr;
        return 0;
    }
    return *frame ? element : 0;
}

// Scales the position to the screen and then into the frame's own coordinates. The flag is 0 here;
// OnPress fills it in afterwards.
FrameMouseMsg FrameMouseMessage(const CFrame* frame, uint32_t button, const FrameMouseEvent& evt, bool inside) {
    const Vec2 local = FrameScreenToLocal(frame->id, ScreenPoint(evt));
    return {button, 0, local.x, local.y, inside, frame->buttonState, evt.modifiers};
}

void FrameMouseRequestHitTest() {
    s_hitTestRequested = true;
}

void FrameMouseAdvance() {
    if (!s_hitTestRequested)
        return;
    // Cleared first, so that a request made while the position is processed survives until the
    // next step.
    s_hitTestRequested = false;
    ProcessPosition(s_last);
}

void FrameMouseProcessLast() {
    ProcessPosition(s_last);
}

void FrameMouseChangeOver(CFrame* frame) {
    if (frame == s_over)
        return;
    const uint32_t newId = IdOf(frame);
    CFrame* old = s_over;
    const uint32_t oldId = IdOf(old);
    // Cleared before the old frame is told, so that a handler choosing another frame starts from
    // none, and a value found afterwards shows that one did.
    s_over = nullptr;
    if (old) {
        FrameStateChange(old, 0, FRAME_STATE_MOUSE_OVER, 0);
        if ((old = FrameIdGet(oldId)))
            FrameDeliver(old, FRAME_MSG_MOUSE_OVER, nullptr, nullptr);
        if ((old = FrameIdGet(oldId)))
            FrameTrackLeave(old);
    }
    // The old frame's handler may have chosen another frame or destroyed the new one.
    if (s_over || (newId && !(frame = FrameIdGet(newId))))
        return;
    if (frame) {
        s_over = frame;
        FrameStateChange(frame, FRAME_STATE_MOUSE_OVER, 0, 0);
        // The parameter is 1 for entering and null for leaving.
        if (FrameIdGet(newId))
            FrameDeliver(frame, FRAME_MSG_MOUSE_OVER, reinterpret_cast<void*>(uintptr_t(1)), nullptr);
        if (!FrameIdGet(newId) || s_over != frame)
            return;
    }
    FrameMouseCloseTooltipUnless(frame);
    // Carries the new id, then the old one, which is 0 if that frame did not survive its own
    // notice.
    FramePairMsg changed{newId, FrameIdGet(oldId) ? oldId : 0};
    FrameBroadcast(FRAME_MSG_MOUSE_OVER_CHANGED, &changed, nullptr);
    FrameCursorSelect(s_over);
}

CFrame* FrameMouseGetOver() {
    return s_over;
}

bool FrameMouseHasCapture() {
    return !s_captures.empty();
}

void FrameMouseCloseTooltipUnless(const CFrame* owner) {
    CFrame* tooltip = FrameTooltipGet();
    // Only the tool tip's direct parent keeps it open; a null owner closes whatever tool tip there
    // is.
    if (tooltip && (!owner || tooltip->parent != owner))
        FrameClose(tooltip->id);
}

void FrameMouseOnCreate(CFrame* frame) {
    FrameMouseRequestHitTest();
    if (!(frame->style & FRAME_STYLE_EPHEMERAL))
        return;
    // A new ephemeral frame drives out the current one unless it was created inside it, as a
    // submenu is inside its menu.
    if (s_ephemeral && !Inside(frame, s_ephemeral))
        FrameDestroy(s_ephemeral->id);
    s_ephemeral = frame;
}

void FrameMouseOnStateChange(CFrame* frame, uint32_t oldState) {
    // The double negation compares visibility alone: showing and hiding both ask for a new hit
    // test, other state bits do not.
    if (!(oldState & FRAME_STATE_INVISIBLE) != !(frame->state & FRAME_STATE_INVISIBLE))
        FrameMouseRequestHitTest();
    // A frame that becomes disabled would otherwise go on holding its captures and any drag.
    if (!(oldState & FRAME_STATE_DISABLED) && (frame->state & FRAME_STATE_DISABLED))
        FrameMouseRelease(frame);
}

void FrameMousePlaceTooltip(CFrame* parent) {
    CFrame* tooltip = FrameTooltipGet();
    if (!tooltip || tooltip->parent != parent || !std::isfinite(s_last.x) || !std::isfinite(s_last.y))
        return;
    const uint32_t parentId = parent->id, tooltipId = tooltip->id;
    const Vec2 screen = FrameGetScreenSize();
    const Vec2 size = FrameGetNativeSize(tooltipId);
    // The size query may run frame code, so both frames are checked before the parent's rectangle
    // is read.
    if (!FrameIdGet(parentId) || !FrameIdGet(tooltipId))
        return;
    const float limitX = std::min(0.8f * screen.x, screen.x - size.x);
    const float limitY = std::min(0.85f * screen.y, screen.y - size.y) - TOOLTIP_GAP;
    const FrameRect& rect = parent->layout.rect;
    // Plus 1 puts the tip to the right of or above the cursor, minus 1 to the left or below. On a
    // 1000 x 800 screen a 200 x 100 tip has limits 800 and 648; with the parent's x1 at 500 and y1
    // at 300 both signs are 1, and a cursor at (400, 200) gives the corner (400, 232).
    const float sx = Sign(limitX - rect.x1), sy = Sign(limitY - rect.y1);
    const Vec2 corner{s_last.x * screen.x - size.x / 2 + sx * size.x / 2,
                      s_last.y * screen.y - size.y / 2 + sy * size.y / 2 + TOOLTIP_GAP * sy};
    FrameSetPosKeepSize(tooltipId, FrameScreenToLocal(parentId, corner));
}

// Ends one thing per call, a drag before the ephemeral frame, and returns whether there was
// anything to end.
bool FrameMouseTakeEscape() {
    if (FrameDragIsRunning()) {
        FrameDragCancel();
        return true;
    }
    if (!s_ephemeral)
        return false;
    FrameDestroy(s_ephemeral->id);
    return true;
}

// Takes the mouse away from a living frame, with a mouse-up for each capture it holds. Returns
// false if a handler destroyed the frame on the way.
bool FrameMouseRelease(CFrame* frame) {
    const uint32_t id = frame->id;
    while (true) {
        // Searched afresh each round, since the mouse-up handler may have changed s_captures and
        // made an iterator invalid.
        auto at = std::find_if(s_captures.begin(), s_captures.end(),
                               [frame](const Capture& capture) { return capture.frame == frame; });
        if (at == s_captures.end())
            break;
        const uint32_t button = at->button;
        TakeCapture(frame, button);
        Send(frame, FRAME_MSG_MOUSE_UP, button, s_last, false);
        if (!(frame = FrameIdGet(id)))
            return false;
    }
    if (FrameDragGetSource() == frame)
        FrameDragCancel();
    if ((frame = FrameIdGet(id)) && FrameDragGetTarget() == frame) {
        FrameDragLoseTarget();
        FrameMouseCloseTooltipUnless(nullptr);
    }
    if ((frame = FrameIdGet(id)) && s_over == frame)
        FrameMouseChangeOver(nullptr);
    return FrameIdGet(id) != nullptr;
}

// Drops every reference to a dying frame without sending it a mouse-up or a leave, unlike
// FrameMouseRelease. Its parent link must still be intact, because the next ephemeral frame is
// found through it.
void FrameMouseForget(CFrame* frame) {
    FrameMouseRequestHitTest();
    std::erase_if(s_captures, [frame](const Capture& capture) { return capture.frame == frame; });
    frame->buttonState = 0;
    FrameDragForget(frame);
    if (s_over == frame) {
        s_over = nullptr;
        FrameTrackForget();
    }
    if (s_ephemeral == frame) {
        s_ephemeral = frame->parent;
        while (s_ephemeral && !(s_ephemeral->style & FRAME_STYLE_EPHEMERAL))
            s_ephemeral = s_ephemeral->parent;
    }
}

void FrameMouseReset() {
    s_last = {EVT_OS_MOUSE_MOTION, 0, NO_POSITION, NO_POSITION, 0, 0};
    s_broadcastX = s_broadcastY = NO_POSITION;
    s_over = nullptr;
    s_hitTestRequested = false;
    s_ephemeral = nullptr;
    s_captures.clear();
    FrameDragReset();
    FrameTrackReset();
}
