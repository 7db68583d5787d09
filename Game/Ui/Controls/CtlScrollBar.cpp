// The game scroll bar: part geometry, part animations and presence; and
// the scroll view that makes its bars.

#include "Game/Ui/Controls/CtlScrollBar.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlView.h"
#include "Game/Ui/Controls/CtlClass.h"
#include "Game/Ui/Controls/CtlScrollBarInt.h"

#include <algorithm>

// Works out where a scroll bar's parts lie and animates their state for the paint.
// CtlScrollBarProc offers each message to the toolkit's base class first and passes the rest to
// CScrollBar, which answers the part rectangle messages from the current extent. Hover and press
// messages only set targets; the advance message moves the values towards them, updates presence
// and asks for a repaint. Rectangles have y growing from the low arrow to the high one, and the
// range's minimum is at the high end.
FrameRect CtlScrollBarPartRect(uint32_t msgId, const FrameRect& bar, const CtlScrollBarExtent& e) {
    const float width = bar.x1 - bar.x0;
    // Arrows are as long as the bar is wide, and vanish when the page covers the whole range.
    const float arrow = e.IsNeeded() ? width : 0;
    const FrameRect low = {bar.x0, bar.y0, bar.x1, bar.y0 + arrow};
    const FrameRect high = {bar.x0, bar.y1 - arrow, bar.x1, bar.y1};
    switch (msgId) {
    case CTL_SCROLL_MSG_LOW_ARROW_RECT: return low;
    case CTL_SCROLL_MSG_HIGH_ARROW_RECT: return high;
    case CTL_SCROLL_MSG_TRACK_RECT: return bar;
    default: break;
    }
    // For a bar 16 wide and 216 high, the track is 200 - 16 = 184. Page 50 of range 0 to 200 gives
    // a thumb of 50 / 200 x 184 = 46. Position 75 is a share of 75 / 150 = 0.5, so the offset is
    // 0.5 x (184 - 46) = 69 and the thumb runs from y 85 to 131.
    const float track = std::max(high.y0 - low.y1, CTL_SCROLL_BAR_MIN_THUMB);
    // These values stand when no scrolling is needed: a thumb of no height at the middle, where
    // the two track stretches meet.
    float thumb = 0, offset = track / 2;
    if (e.IsNeeded()) {
        // Taken in double so the unsigned bounds cannot wrap. IsNeeded has made sure that the span
        // exceeds the page, so neither division here is by zero.
        const double span = double(e.range.max) - e.range.min;
        thumb = std::max(std::min(float(e.page / span * track), track), CTL_SCROLL_BAR_MIN_THUMB);
        // From the range's minimum, so a range that starts above 0 still
        // runs the whole track.
        const double share = (double(e.position) - e.range.min) / (span - e.page);
        // The clamp keeps the thumb on the track when the position lies outside the scrollable
        // part of the range.
        offset = float(std::clamp(share, 0.0, 1.0)) * (track - thumb);
    }
    return {bar.x0, high.y0 - offset - thumb, bar.x1, high.y0 - offset};
}

// At most one target is 1, so a part going from hovered to pressed fades its hover out while its
// press fades in.
Vec2 CtlScrollBarTargets(uint32_t visual) {
    switch (visual) {
    case CTL_SCROLL_VISUAL_HOVERED: return {1, 0};
    case CTL_SCROLL_VISUAL_PRESSED: return {0, 1};
    case CTL_SCROLL_VISUAL_NORMAL: return {0, 0};
    default: ASSERT_SWITCH_DEFAULT(visual); return {0, 0};
    }
}

namespace Ui {

CtlScrollBarExtent CScrollBar::Extent() const {
    // Takes the gliding position, not the final one, so the thumb's rectangle moves along with the
    // glide.
    const uint32_t id = ThisFrame();
    return {CtlScrollGetPage(id), CtlScrollGetRange(id), CtlScrollGetAnimatedPosition(id)};
}

void CScrollBar::Refresh(uint32_t action) {
    // PartChanged passes on whatever action it gets, including one that names no part; without
    // this check it would index outside m_parts.
    if (action < 1 || action > CTL_SCROLL_BAR_PARTS)
        return;
    const uint32_t id = ThisFrame();
    const Vec2 targets = CtlScrollBarTargets(
        CtlScrollVisualState(action, CtlScrollGetHoverAction(id), CtlScrollGetPressedAction(id)));
    Part& part = m_parts[action - 1];
    part.hover.target = targets.x;
    part.pressed.target = targets.y;
}

void CScrollBar::PartChanged(uint32_t old, uint32_t current) {
    // Both parts need new targets: the old one to lose its highlight, the current one to gain it.
    Refresh(old);
    Refresh(current);
}

// In use: a part under the cursor or held, or the thumb gliding.
bool CScrollBar::IsActive() const {
    const uint32_t id = ThisFrame();
    // The last test keeps the bar in use during a glide even when the cursor is elsewhere.
    return CtlScrollGetHoverAction(id) != CTL_SCROLL_ACTION_NONE ||
           CtlScrollGetPressedAction(id) != CTL_SCROLL_ACTION_NONE ||
           CtlScrollGetAnimatedPosition(id) != CtlScrollGetPosition(id);
}

void CScrollBar::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
    answer[0] = CTL_SCROLL_NATURAL_SIZE;
    answer[1] = CTL_SCROLL_NATURAL_SIZE;
}

void CScrollBar::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const float dt = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
    // Paint takes a smooth time of 0 to mean that no advance has come yet and snaps to the target;
    // from here on the disabled value glides.
    m_disabled.smoothTime = CTL_SCROLL_BAR_DISABLE_SECONDS;
    m_disabled.target = Extent().IsNeeded() ? 0.0f : 1.0f;
    MathSmoothDamp(&m_disabled, dt);
    for (Part& part : m_parts) {
        MathSmoothDamp(&part.hover, dt);
        MathSmoothDamp(&part.pressed, dt);
    }
    // A full fade takes 0.4 seconds, so an advance of 0.1 moves presence by 0.25.
    const float step = dt / CTL_SCROLL_BAR_FADE_SECONDS;
    // A bar whose range has just become scrollable starts near 1 and fades in only once its
    // disabled value has dropped below the limit.
    const bool fadeIn = m_disabled.value < CTL_SCROLL_BAR_ACTIVE_LIMIT && IsActive();
    m_presence = std::clamp(m_presence + (fadeIn ? step : -step), 0.0f, 1.0f);
    FrameInvalidate(ThisFrame());
}

void CScrollBar::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    const uint32_t id = ThisFrame();
    switch (hdr.msgId) {
    case CTL_SCROLL_MSG_HOVER_CHANGED:
        // The parameter holds the previous action; the current one is read from the bar.
        if (param)
            PartChanged(*static_cast<const uint32_t*>(param), CtlScrollGetHoverAction(id));
        break;
    case CTL_SCROLL_MSG_PRESSED_CHANGED:
        if (param)
            PartChanged(*static_cast<const uint32_t*>(param), CtlScrollGetPressedAction(id));
        break;
    case CTL_SCROLL_MSG_LOW_ARROW_RECT:
    case CTL_SCROLL_MSG_HIGH_ARROW_RECT:
    case CTL_SCROLL_MSG_TRACK_RECT:
    case CTL_SCROLL_MSG_THUMB_RECT:
        ASSERTMSG(param && out, "param && out");
        // Tested again after the assert, so a null pointer leaves the answer unwritten if
        // execution goes on.
        if (param && out)
            *static_cast<FrameRect*>(out) = CtlScrollBarPartRect(hdr.msgId, *static_cast<const FrameRect*>(param),
                                                                 Extent());
        break;
    default: break;
    }
}

}  // namespace Ui

void CtlScrollBarProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr || CtlAnswerBaseClass(hdr, param, CtlScrollBaseProc))
        return;
    TCtlInstance<Ui::CScrollBar>::FrameProc(hdr, param, out);
}

void CtlScrollViewProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr || CtlAnswerBaseClass(hdr, param, CtlViewBaseProc))
        return;
    // The view learns here which procedure to create its bars with; without this answer they would
    // not be the game's.
    if (hdr->msgId == CTL_VIEW_MSG_GET_BAR_CLASS && out) {
        *static_cast<FFrameProc*>(out) = CtlScrollBarProc;
        return;
    }
    FrameDefProc(hdr, param, out);
}
