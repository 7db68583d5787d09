// The scroll bar's behaviour: position, range and page, the gliding thumb,
// the mouse, the repeat of held elements and the control messages.

#include "Engine/Controls/CtlScroll.h"

#include "Core/Basics/Math.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMouse.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Keeps a scroll bar's position within its range and page, and turns mouse input into requests to
// the owner. The arrows, the track halves, the wheel and a dragged thumb only notify the parent;
// the position itself changes through control messages that set it, or when a new range or page
// forces it. No geometry is stored: it is asked for part by part through messages, in upright bar
// coordinates, so that a horizontal bar runs through the same code. The whole-number position is
// the truth, and an animated value glides after it as time advances. A message sent may destroy
// the bar, so the steps that send report whether it still lives, and callers stop on false.
constexpr float CTL_SCROLL_EASE_SECONDS = 0.08f;
constexpr float CTL_SCROLL_REPEAT_DELAY = 0.5f;
constexpr float CTL_SCROLL_REPEAT_INTERVAL = 0.1f;
constexpr uint32_t CTL_SCROLL_MOUSE_FLAGS =
    FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER | FRAME_MOUSE_ENABLE_WHEEL;
// The cursor while it is not over the bar: inside no element.
constexpr float CTL_SCROLL_NOWHERE = std::numeric_limits<float>::infinity();

// Half-open on both axes, so a point on the edge shared by two parts belongs to just one of them,
// and an empty rectangle contains nothing.
bool CtlScrollContains(const FrameRect& r, Vec2 p) {
    return r.x0 <= p.x && p.x < r.x1 && r.y0 <= p.y && p.y < r.y1;
}

float CtlScrollCentreY(const FrameRect& r) {
    return (r.y0 + r.y1) * 0.5f;
}

// To the nearest position, ties to even; below 0 (and NaN) 0, past the
// largest position the largest.
uint32_t CtlScrollRound(double value) {
    // Written as a negated comparison so that NaN, which compares false with everything, lands
    // here too.
    if (!(value > 0.0))
        return 0;
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The limit is tested before the
    // cast, because converting an out-of-range double to uint32_t is undefined.
    const double rounded = std::nearbyint(value);
    return rounded < 4294967295.0 ? uint32_t(rounded) : UINT32_MAX;
}

// Frame coordinates to bar coordinates, in which the bar stands upright. In a horizontal bar 200
// wide the point (30, 5) becomes (5, 170): the frame's left end is the bar's high end, where the
// range's minimum lies.
Vec2 CtlScrollBarPoint(bool horizontal, float width, Vec2 point) {
    return horizontal ? Vec2{point.y, width - point.x} : point;
}

// The element at a point, the thumb over the others.
uint32_t CtlScrollActionAt(const CtlScrollGeometry& g, Vec2 point) {
    if (CtlScrollContains(g.thumb, point))
        return CTL_SCROLL_ACTION_THUMB;
    if (CtlScrollContains(g.low, point))
        return CTL_SCROLL_ACTION_LOW_ARROW;
    if (CtlScrollContains(g.high, point))
        return CTL_SCROLL_ACTION_HIGH_ARROW;
    // The thumb was ruled out above, so its centre splits the rest of the track into the part
    // below it and the part above it.
    if (CtlScrollContains(g.track, point))
        return point.y < CtlScrollCentreY(g.thumb) ? CTL_SCROLL_ACTION_LOW_TRACK : CTL_SCROLL_ACTION_HIGH_TRACK;
    return CTL_SCROLL_ACTION_NONE;
}

// The object behind one bar. It can die inside any message it sends, so a method that goes on
// after sending first checks the bool it got back.
class CCtlScroll final : public TCtlInstance<CCtlScroll> {
public:
    // The bar takes no create parameter.
    struct Record {};

private:
    friend class TCtlInstance<CCtlScroll>;

    void OnCreate(const Record*) { FrameEnableMouse(ThisFrame(), CTL_SCROLL_MOUSE_FLAGS); }
    void OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr& hdr, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr& hdr, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr& hdr, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_WHEEL>, const FrameMsgHdr& hdr, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void*);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    // Each step that sends answers false when the bar died meanwhile; the
    // caller then touches nothing of the object.
    bool SendSelf(uint32_t msgId, uint32_t old) const;
    bool Notify(uint32_t notifyId, uint32_t param) const;
    bool Measure(CtlScrollGeometry* geometry) const { return CtlScrollMeasure(ThisFrame(), geometry); }

    // Strictly less, in 64 bits: a page that equals the range leaves nowhere to go. Range 0 to 10
    // with page 10 cannot scroll; with page 9 it has the positions 0 and 1. Relies on m_rangeMin
    // <= m_rangeMax, since the subtraction would wrap otherwise.
    bool CanScroll() const { return uint64_t(m_page) < uint64_t(m_rangeMax) - m_rangeMin; }
    uint32_t Clamp(uint32_t value) const;
    uint32_t Rounded() const { return CtlScrollRound(m_positionAnimating.value); }
    void TakeCursor(const FrameMsgHdr& hdr, const FrameMouseMsg& msg);

    // The hover or pressed action, and its hook when it changed.
    bool SetAction(uint32_t* field, uint32_t action, uint32_t hookMsgId);
    bool SetHover(uint32_t action) { return SetAction(&m_hoverAction, action, CTL_SCROLL_MSG_HOVER_CHANGED); }
    bool SetPressed(uint32_t action) { return SetAction(&m_pressedAction, action, CTL_SCROLL_MSG_PRESSED_CHANGED); }
    bool UpdateHover();
    bool UpdateHover(const CtlScrollGeometry& g);
    bool Release();
    bool Perform(uint32_t action);
    bool DragThumb();
    bool AnimationStep(float elapsedSeconds);
    bool SetPosition(uint32_t value);
    void SetPositionNow(uint32_t value);
    void ShowRange(const CtlScrollRange& target);
    void SetPage(uint32_t page);
    void SetRange(const CtlScrollRange& range);
    void ExtentChanged(bool couldScroll);
    bool Answer(uint32_t msgId, void* out) const;

    // In bar coordinates, as of the last mouse message that carried a position.
    Vec2 m_cursor{CTL_SCROLL_NOWHERE, CTL_SCROLL_NOWHERE};
    // Only stored and handed back; nothing in the bar's behaviour depends on it.
    uint32_t m_userValue = 0;
    uint32_t m_hoverAction = CTL_SCROLL_ACTION_NONE;
    // With the empty range below, a new bar cannot scroll until a range larger than the page is
    // set.
    uint32_t m_page = 1;
    uint32_t m_position = 0;
    // Its smoothTime doubles as the mode: above 0 the value glides towards the target, at 0 (while
    // the thumb is held, or inside SetPositionNow) a new position shows at once.
    MathSmoothDampState m_positionAnimating{CTL_SCROLL_EASE_SECONDS, 0.0f, 0.0f, 0.0f};
    uint32_t m_pressedAction = CTL_SCROLL_ACTION_NONE;
    uint32_t m_rangeMin = 0;
    uint32_t m_rangeMax = 0;
    // Seconds until a held element may act again.
    float m_repeatCountdown = 0.0f;
    // Thumb centre minus cursor along the bar, taken at the press, so that the thumb does not jump
    // to centre itself on the cursor.
    float m_thumbDragOffset = 0.0f;
};

bool CCtlScroll::SendSelf(uint32_t msgId, uint32_t old) const {
    // The id is copied first, because after the send the object may no longer exist to be asked
    // for it.
    const uint32_t id = ThisFrame();
    FrameSendMsg(id, msgId, &old, nullptr);
    return FrameIsValid(id);
}

bool CCtlScroll::Notify(uint32_t notifyId, uint32_t param) const {
    const uint32_t id = ThisFrame();
    NotifyParent(notifyId, param, nullptr);
    return FrameIsValid(id);
}

uint32_t CCtlScroll::Clamp(uint32_t value) const {
    if (!CanScroll())
        return 0;
    // CanScroll holds here, so m_rangeMax - m_page neither wraps nor falls below m_rangeMin, which
    // std::clamp needs. Range 0 to 100 with page 20 allows 0 to 80.
    return std::clamp(value, m_rangeMin, m_rangeMax - m_page);
}

void CCtlScroll::TakeCursor(const FrameMsgHdr& hdr, const FrameMouseMsg& msg) {
    const FrameRect rect = FrameGetRect(hdr.frameId);
    m_cursor = CtlScrollBarPoint(hdr.style & CTL_SCROLL_STYLE_HORIZONTAL, rect.x1 - rect.x0, {msg.x, msg.y});
}

bool CCtlScroll::SetAction(uint32_t* field, uint32_t action, uint32_t hookMsgId) {
    if (action == *field)
        return true;
    // The new action is stored before the hook goes out, so a handler that asks for it gets the
    // new one, while the message carries the old. The field lies inside the object and must not be
    // touched after the send.
    const uint32_t old = *field;
    *field = action;
    return SendSelf(hookMsgId, old);
}

bool CCtlScroll::UpdateHover() {
    CtlScrollGeometry g;
    return Measure(&g) && UpdateHover(g);
}

// The element under the cursor; none while another one is pressed or while
// the bar cannot scroll.
bool CCtlScroll::UpdateHover(const CtlScrollGeometry& g) {
    uint32_t action = CtlScrollActionAt(g, m_cursor);
    // While an arrow is held, moving onto the thumb gives no hover at all, and moving back onto
    // the arrow restores it. MOUSE_DOWN relies on this too: without a hover nothing can be
    // pressed.
    if ((m_pressedAction != CTL_SCROLL_ACTION_NONE && m_pressedAction != action) || !CanScroll())
        action = CTL_SCROLL_ACTION_NONE;
    return SetHover(action);
}

// Nothing pressed any more; a released thumb glides again.
bool CCtlScroll::Release() {
    if (m_pressedAction == CTL_SCROLL_ACTION_THUMB)
        m_positionAnimating.smoothTime = CTL_SCROLL_EASE_SECONDS;
    return SetPressed(CTL_SCROLL_ACTION_NONE);
}

bool CCtlScroll::Perform(uint32_t action) {
    // Raises the countdown but never shortens it: the first action of a press keeps its 0.5 s
    // delay, and later ones get 0.1 s.
    m_repeatCountdown = std::max(m_repeatCountdown, CTL_SCROLL_REPEAT_INTERVAL);
    switch (action) {
    // Bar y grows upwards while positions grow downwards from the high end, so the low elements
    // mean forward and the high ones back.
    case CTL_SCROLL_ACTION_LOW_ARROW: return Notify(CTL_SCROLL_NOTIFY_STEP_FORWARD, 0);
    case CTL_SCROLL_ACTION_HIGH_ARROW: return Notify(CTL_SCROLL_NOTIFY_STEP_BACK, 0);
    case CTL_SCROLL_ACTION_LOW_TRACK: return Notify(CTL_SCROLL_NOTIFY_PAGE_FORWARD, 0);
    case CTL_SCROLL_ACTION_HIGH_TRACK: return Notify(CTL_SCROLL_NOTIFY_PAGE_BACK, 0);
    case CTL_SCROLL_ACTION_THUMB: return DragThumb();
    default: ASSERT_SWITCH_DEFAULT(action); return true;
    }
}

// The thumb's centre follows the cursor (plus the offset taken at the
// press) along the track: its high end is the range's minimum, its low end
// the last position. A held thumb always has a range to scroll: a page
// that covers it lets go of the thumb first.
bool CCtlScroll::DragThumb() {
    CtlScrollGeometry g;
    if (!Measure(&g))
        return false;
    const float length = g.thumb.y1 - g.thumb.y0;
    // The limits of the thumb's centre: half a thumb length inside the inner edges of the two
    // arrows.
    const float lo = g.low.y1 + length * 0.5f;
    const float hi = g.high.y0 - length * 0.5f;
    // A thumb that fills the space between the arrows has no travel, and the division below would
    // have no usable divisor.
    if (!(lo < hi))
        return true;
    const float y = MathClamp(m_cursor.y + m_thumbDragOffset, lo, hi);
    const double last = double(m_rangeMax) - m_page;
    // Linear from the last position at lo to the minimum at hi. Range 0 to 100 with page 20 has
    // the last position 80, so a thumb centred halfway gives 80 + (0 - 80) * 0.5 = 40.
    const double r = last + (double(m_rangeMin) - last) * double(y - lo) / double(hi - lo);
    // Less than one whole position away is no request, which keeps small mouse moves quiet; the
    // negated test also drops NaN. The bar does not move itself here: the owner gets the wanted
    // position and decides whether to set it.
    if (!(std::fabs(r - m_position) >= 1.0))
        return true;
    return Notify(CTL_SCROLL_NOTIFY_POSITION, CtlScrollRound(r));
}

// With an ease time the gliding value moves on; without, it is the position.
// Crossing into another whole number tells the top class and the owner.
bool CCtlScroll::AnimationStep(float elapsedSeconds) {
    ASSERTMSG((elapsedSeconds > 0.0f) == (m_positionAnimating.smoothTime > 0.0f),
              "(elapsedSeconds > 0.0f) == (m_positionAnimating.GetEaseTime() > 0.0f)");
    // Taken before the value moves, both to detect a crossing and to pass as the old value to the
    // hook.
    const uint32_t before = Rounded();
    if (m_positionAnimating.smoothTime > 0.0f) {
        MathSmoothDamp(&m_positionAnimating, elapsedSeconds);
    } else {
        m_positionAnimating.value = m_positionAnimating.target = float(m_position);
        m_positionAnimating.velocity = 0.0f;
    }
    if (Rounded() == before)
        return true;
    if (!SendSelf(CTL_SCROLL_MSG_ANIMATED_CHANGED, before))
        return false;
    // Carries the position being glided to, not the animated one. A glide from 3 to 5 that is seen
    // passing 4 notifies twice, with 5 each time.
    return Notify(CTL_SCROLL_NOTIFY_POSITION, m_position);
}

bool CCtlScroll::SetPosition(uint32_t value) {
    const uint32_t clamped = Clamp(value);
    if (clamped == m_position)
        return true;
    // Stored before the message, so that handlers read the new position. An unchanged position
    // returned above and sends nothing.
    const uint32_t old = m_position;
    m_position = clamped;
    if (!SendSelf(CTL_SCROLL_MSG_POSITION_CHANGED, old))
        return false;
    if (m_positionAnimating.smoothTime > 0.0f) {
        // Reads m_position again instead of the local, so that a position set by a handler during
        // the message is the one glided to. The value itself moves on with the next ADVANCE.
        m_positionAnimating.target = float(m_position);
        return true;
    }
    // No ease time: the animated value jumps to the position now, and the zero elapsed time
    // matches the assertion there.
    return AnimationStep(0.0f);
}

void CCtlScroll::SetPositionNow(uint32_t value) {
    // Borrows the ease time for one call. During a thumb drag it is already 0 and is put back as
    // 0; a bar that died in between is not written to.
    const float easeTime = m_positionAnimating.smoothTime;
    m_positionAnimating.smoothTime = 0.0f;
    if (SetPosition(value))
        m_positionAnimating.smoothTime = easeTime;
}

// Moves the page as little as it takes to show the target, unless the
// target already lies in the page or covers it.
void CCtlScroll::ShowRange(const CtlScrollRange& target) {
    ASSERTMSG(target.max >= target.min, "targetRange.max >= targetRange.min");
    if (target.max < target.min)
        return;
    // 64 bits keep p + s from wrapping near the largest position.
    const uint64_t a = target.min, b = target.max, p = m_position, s = m_page;
    // Both false means the target lies inside the page, both true that it sticks out at both ends;
    // past this line it sticks out at exactly one.
    if ((a < p) == (p + s < b))
        return;
    // Aligns the target's end with the page's end, or else the starts, whichever is the shorter
    // move. With the page 10 to 15, target 18 to 20 gives position 15 and target 4 to 6 gives 4;
    // target 2 to 12, longer than the page, gives 7. In both toEnd cases b - s is above 0, so it
    // cannot wrap.
    const bool toEnd = (a < p && s < b - a) || (p + s < b && s >= b - a);
    // With an ease time SetPosition does not tell the owner by itself, so the owner is told here,
    // even if clamping left the position as it was.
    if (SetPosition(uint32_t(toEnd ? b - s : a)))
        Notify(CTL_SCROLL_NOTIFY_POSITION, m_position);
}

void CCtlScroll::SetPage(uint32_t page) {
    const bool couldScroll = CanScroll();
    m_page = page;
    ExtentChanged(couldScroll);
}

void CCtlScroll::SetRange(const CtlScrollRange& range) {
    ASSERTMSG(range.min <= range.max, "range.min <= range.max");
    // A reversed range would wrap the subtraction in CanScroll and make the bar look scrollable.
    if (range.min > range.max)
        return;
    const bool couldScroll = CanScroll();
    m_rangeMin = range.min;
    m_rangeMax = range.max;
    ExtentChanged(couldScroll);
}

// A page that now covers the range lets go of the pressed element before
// anything is measured against it; then the hover, the position and a held
// thumb follow the new extent.
void CCtlScroll::ExtentChanged(bool couldScroll) {
    const bool canScroll = CanScroll();
    if (!canScroll && !Release())
        return;
    if (canScroll != couldScroll && !UpdateHover())
        return;
    // Clamps the old position to the new extent: at 80 in range 0 to 100, a page growing from 20
    // to 40 pulls it back to 60.
    if (!SetPosition(m_position))
        return;
    // The same cursor point now stands for another position, so the owner is asked again.
    if (m_pressedAction == CTL_SCROLL_ACTION_THUMB)
        DragThumb();
}

void CCtlScroll::OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr& hdr, void* param, void*) {
    auto* msg = static_cast<FrameHitTestMsg*>(param);
    // Only narrows an answer that is still true: points in the frame that lie on none of the parts
    // are given up.
    if (!*msg->answer)
        return;
    const Vec2 point = CtlScrollBarPoint(hdr.style & CTL_SCROLL_STYLE_HORIZONTAL, msg->width, {msg->x, msg->y});
    CtlScrollGeometry g;
    if (Measure(&g))
        *msg->answer = CtlScrollActionAt(g, point) != CTL_SCROLL_ACTION_NONE;
}

void CCtlScroll::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void*) {
    const auto& msg = *static_cast<const FrameMouseMsg*>(param);
    TakeCursor(hdr, msg);
    CtlScrollGeometry g;
    // One measurement serves both the hover and the thumb offset below, so the two agree on where
    // the thumb is.
    if (!Measure(&g) || !UpdateHover(g))
        return;
    // Only the primary button presses, and only an element that can act.
    if (msg.button != 0 || m_hoverAction == CTL_SCROLL_ACTION_NONE)
        return;
    ASSERTMSG(m_pressedAction == CTL_SCROLL_ACTION_NONE, "m_pressedAction == CTL_SCROLL_ACTION_NONE");
    const uint32_t action = m_hoverAction;
    // Set before Perform, which would otherwise leave only the short repeat interval before the
    // second action.
    m_repeatCountdown = CTL_SCROLL_REPEAT_DELAY;
    if (action == CTL_SCROLL_ACTION_THUMB) {
        m_thumbDragOffset = CtlScrollCentreY(g.thumb) - m_cursor.y;
        // Without easing the thumb stays with the cursor instead of trailing it; Release brings
        // the ease time back.
        m_positionAnimating.smoothTime = 0.0f;
    }
    if (SetPressed(action))
        Perform(action);
}

void CCtlScroll::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // Only a null param is handled, as the cursor having left. A pressed element stays pressed,
    // but without the hover an arrow or track half stops repeating.
    if (param)
        return;
    m_cursor = {CTL_SCROLL_NOWHERE, CTL_SCROLL_NOWHERE};
    SetHover(CTL_SCROLL_ACTION_NONE);
}

void CCtlScroll::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr& hdr, void* param, void*) {
    TakeCursor(hdr, *static_cast<const FrameMouseMsg*>(param));
    if (UpdateHover() && m_pressedAction == CTL_SCROLL_ACTION_THUMB)
        Perform(CTL_SCROLL_ACTION_THUMB);
}

void CCtlScroll::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr& hdr, void* param, void*) {
    const auto& msg = *static_cast<const FrameMouseMsg*>(param);
    TakeCursor(hdr, msg);
    // Released before the hover is worked out, since a pressed element would suppress the hover of
    // the one now under the cursor.
    if (msg.button == 0 && !Release())
        return;
    UpdateHover();
}

void CCtlScroll::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_WHEEL>, const FrameMsgHdr&, void* param, void*) {
    // The wheel's movement comes in the button field and is read as signed; above 0 steps back.
    const auto delta = int32_t(static_cast<const FrameMouseMsg*>(param)->button);
    m_repeatCountdown = std::max(m_repeatCountdown, CTL_SCROLL_REPEAT_INTERVAL);
    Notify(delta > 0 ? CTL_SCROLL_NOTIFY_STEP_BACK : CTL_SCROLL_NOTIFY_STEP_FORWARD, 0);
}

// A held arrow or track half acts again once the countdown has run out,
// while the cursor stays on it; then the thumb glides on.
void CCtlScroll::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const float elapsed = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
    const float e = elapsed > 0.0f ? elapsed : 0.0f;
    m_repeatCountdown = std::max(m_repeatCountdown - e, 0.0f);
    const uint32_t pressed = m_pressedAction;
    // At most one action per ADVANCE, however long it took: after it the countdown starts again at
    // 0.1 s and the overshoot is dropped. Perform may end the bar, hence the return.
    if (pressed != CTL_SCROLL_ACTION_NONE && pressed != CTL_SCROLL_ACTION_THUMB && pressed == m_hoverAction &&
        m_repeatCountdown <= 0.0f && !Perform(pressed))
        return;
    // The same two conditions that AnimationStep asserts to agree; a held thumb or a zero time
    // step does not glide.
    if (m_positionAnimating.smoothTime > 0.0f && e > 0.0f)
        AnimationStep(e);
}

// The getters' answers; false for a message that is no getter.
bool CCtlScroll::Answer(uint32_t msgId, void* out) const {
    uint32_t word;
    switch (msgId) {
    case CTL_SCROLL_MSG_GET_USER_VALUE: word = m_userValue; break;
    case CTL_SCROLL_MSG_GET_PAGE: word = m_page; break;
    case CTL_SCROLL_MSG_GET_POSITION: word = m_position; break;
    case CTL_SCROLL_MSG_GET_ANIMATED_POSITION: word = Rounded(); break;
    case CTL_SCROLL_MSG_GET_HOVER: word = m_hoverAction; break;
    case CTL_SCROLL_MSG_GET_PRESSED: word = m_pressedAction; break;
    case CTL_SCROLL_MSG_GET_RANGE:
        ASSERTMSG(out, "out");
        if (out)
            *static_cast<CtlScrollRange*>(out) = {m_rangeMin, m_rangeMax};
        return true;
    default: return false;
    }
    ASSERTMSG(out, "out");
    if (out)
        *static_cast<uint32_t*>(out) = word;
    return true;
}

void CCtlScroll::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    const uint32_t msgId = hdr.msgId;
    // Getters are answered first because they need no param, which the setters below insist on.
    if (msgId < FRAME_MSG_EX || msgId > CTL_SCROLL_MSG_PRESSED_CHANGED || Answer(msgId, out))
        return;
    // The hooks from here on only ask for a repaint.
    if (msgId >= CTL_SCROLL_MSG_HOVER_CHANGED) {
        FrameInvalidate(ThisFrame());
        return;
    }
    ASSERTMSG(param, "param");
    if (!param)
        return;
    // Read ahead for the one-word setters; the range messages ignore it and read the whole
    // structure.
    const uint32_t word = *static_cast<const uint32_t*>(param);
    switch (msgId) {
    case CTL_SCROLL_MSG_SHOW_RANGE: ShowRange(*static_cast<const CtlScrollRange*>(param)); break;
    case CTL_SCROLL_MSG_SET_USER_VALUE: m_userValue = word; break;
    case CTL_SCROLL_MSG_SET_PAGE: SetPage(word); break;
    case CTL_SCROLL_MSG_SET_POSITION: SetPosition(word); break;
    case CTL_SCROLL_MSG_SET_POSITION_NOW: SetPositionNow(word); break;
    case CTL_SCROLL_MSG_SET_RANGE: SetRange(*static_cast<const CtlScrollRange*>(param)); break;
    default: break;
    }
}

}  // namespace

void CtlScrollBaseProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCtlScroll>::FrameProc(hdr, param, out);
}

FrameRect CtlScrollGetBarRect(uint32_t frameId) {
    const FrameRect rect = FrameGetRect(frameId);
    const float width = rect.x1 - rect.x0, height = rect.y1 - rect.y0;
    // A horizontal bar swaps its sides, so that the bar's length always runs along y.
    return FrameTestStyles(frameId, CTL_SCROLL_STYLE_HORIZONTAL) ? FrameRect{0, 0, height, width}
                                                                 : FrameRect{0, 0, width, height};
}

Vec2 CtlScrollToBar(uint32_t frameId, Vec2 point) {
    const FrameRect rect = FrameGetRect(frameId);
    return CtlScrollBarPoint(FrameTestStyles(frameId, CTL_SCROLL_STYLE_HORIZONTAL), rect.x1 - rect.x0, point);
}

FrameRect CtlScrollGetPartRect(uint32_t frameId, uint32_t msgId, const FrameRect& barRect) {
    FrameRect bar = barRect;
    // Deliberately inverted, so that a message nobody answers fails the check below and counts as
    // an empty part. The handlers get a copy of the bar rectangle, which leaves the caller's
    // untouched.
    FrameRect part{0, 0, -1, -1};
    FrameSendMsg(frameId, msgId, &bar, &part);
    const FrameRect empty{barRect.x0, barRect.y0, barRect.x0, barRect.y0};
    if (!FrameIsValid(frameId))
        return empty;
    const bool valid = part.x0 <= part.x1 && part.y0 <= part.y1;
    ASSERTMSG(valid, "MathRectIsValid(voSubclassRect)");
    return valid ? part : empty;
}

bool CtlScrollMeasure(uint32_t frameId, CtlScrollGeometry* g) {
    const FrameRect bar = CtlScrollGetBarRect(frameId);
    FrameRect* const parts[] = {&g->low, &g->high, &g->track, &g->thumb};
    // The four rectangle messages must be numbered consecutively in the order of the array above,
    // because the loop just counts up. On false the geometry is only partly filled.
    uint32_t msgId = CTL_SCROLL_MSG_LOW_ARROW_RECT;
    for (FrameRect* part : parts) {
        *part = CtlScrollGetPartRect(frameId, msgId++, bar);
        if (!FrameIsValid(frameId))
            return false;
    }
    return true;
}

uint32_t CtlScrollVisualState(uint32_t action, uint32_t hover, uint32_t pressed) {
    // A held thumb looks pressed wherever the cursor is. An arrow or track half does so only under
    // the cursor, and falls back to hovered while it is held with the cursor elsewhere.
    if (pressed == action && (hover == action || action == CTL_SCROLL_ACTION_THUMB))
        return CTL_SCROLL_VISUAL_PRESSED;
    if (hover == action || pressed == action)
        return CTL_SCROLL_VISUAL_HOVERED;
    return CTL_SCROLL_VISUAL_NORMAL;
}

void CtlScrollSetContent(uint32_t frameId, const FrameContentParams& params) {
    if (!FrameTestStyles(frameId, CTL_SCROLL_STYLE_HORIZONTAL)) {
        FrameSetContent(frameId, params);
        return;
    }
    // An infinite pivot coordinate means that none was given; a horizontal bar refuses content
    // with a pivot, as only the rectangle's centre is converted below.
    const bool pivot = !std::isinf(params.pivot.x) && !std::isinf(params.pivot.y);
    ASSERTMSG(!pivot, "!actualParams.IsModelRotationCenterSpecified()");
    if (pivot)
        return;
    // The same centre as the bar rectangle's in frame coordinates, turned a
    // quarter turn (counter-clockwise) about it.
    const FrameRect& r = params.modelRect;
    const FrameRect frame = FrameGetRect(frameId);
    // The inverse of CtlScrollBarPoint. In a frame 200 by 20, the bar rectangle x 0 to 20, y 150
    // to 200 has its centre at (10, 175), which becomes (25, 10).
    const Vec2 centre{(frame.x1 - frame.x0) - (r.y0 + r.y1) * 0.5f, (r.x0 + r.x1) * 0.5f};
    const float across = (r.x1 - r.x0) * 0.5f, along = (r.y1 - r.y0) * 0.5f;
    FrameContentParams actual = params;
    // Keeps the unturned size, since the rotation swaps the sides: the example gives x 15 to 35, y
    // -15 to 35, which after the quarter turn covers x 0 to 50, y 0 to 20.
    actual.modelRect = {centre.x - across, centre.y - along, centre.x + across, centre.y + along};
    actual.rotation += MATH_HALF_PI;
    FrameSetContent(frameId, actual);
}
