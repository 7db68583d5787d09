// The scroll view's positions: requests from the owner, the bars and the
// wheel, bringing a rectangle into view, and the clipping frame's offset
// that follows the bars.

#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlViewInt.h"

#include <algorithm>
#include <bit>
#include <cmath>

// Without a bar the result is empty, with present at 0. The position is the bar's target, while
// ApplyScroll hands the clipping frame the animated one, so the two differ during a glide.
CtlViewScrollInfo CCtlView::ScrollInfo(CtlViewAxis axis) const {
    const uint32_t bar = Bar(axis);
    if (!bar)
        return {};
    const CtlScrollRange range = CtlScrollGetRange(bar);
    return {1, CtlScrollGetPage(bar), range.min, range.max, CtlScrollGetPosition(bar)};
}

void CCtlView::ScrollTo(CtlViewAxis axis, const CtlViewScrollRequest& request) {
    // Kept until a layout gives the bar a range that holds the position.
    m_pending[axis] = {1, request.position, request.immediate};
    RetryScroll(axis);
}

// Returns false when setting the position got this view destroyed, after which the caller must not
// touch it; having nothing to do counts as true. A position outside the bar's range stays pending:
// 550 waits while the range is 0 to 500 and goes through once it is 0 to 700.
bool CCtlView::RetryScroll(CtlViewAxis axis) {
    const uint32_t self = ThisFrame();
    PendingScroll& pending = m_pending[axis];
    const uint32_t bar = Bar(axis);
    if (!pending.flag || !bar)
        return true;
    const CtlScrollRange range = CtlScrollGetRange(bar);
    if (pending.position < range.min || pending.position > range.max)
        return true;
    // Cleared before the bar is set, since the notifications that follow can lead the owner to
    // make a new request or destroy the view. Nothing of pending is read after the set.
    pending.flag = 0;
    if (pending.immediate)
        CtlScrollSetPositionNow(bar, pending.position);
    else
        CtlScrollSetPosition(bar, pending.position);
    return FrameIsValid(self);
}

void CCtlView::OnBarNotify(CtlViewAxis axis, uint32_t notifyId, uint32_t param) {
    const uint32_t self = ThisFrame();
    const uint32_t bar = Bar(axis);
    if (!bar)
        return;
    // Doubles keep the sums from wrapping: position 10 less a step of 32 is -22, which ends up as
    // 0 and not as a huge unsigned number.
    const double position = CtlScrollGetPosition(bar);
    const double page = CtlScrollGetPage(bar);
    const double step = m_wheelStep;
    // A page keeps one step of the last page in view; a page no longer than
    // a step moves by the whole page.
    const double pageMove = page > step ? page - step : page;
    double target = 0;
    switch (notifyId) {
    case CTL_SCROLL_NOTIFY_STEP_FORWARD: target = position + step; break;
    case CTL_SCROLL_NOTIFY_STEP_BACK: target = position - step; break;
    case CTL_SCROLL_NOTIFY_PAGE_FORWARD: target = position + pageMove; break;
    case CTL_SCROLL_NOTIFY_PAGE_BACK: target = position - pageMove; break;
    case CTL_SCROLL_NOTIFY_POSITION: target = param; break;
    default: return;
    }
    CtlScrollSetPosition(bar, CtlViewToPosition(target));
    // A position notification also moves the clipping frame, unless setting the bar has destroyed
    // the view.
    if (notifyId == CTL_SCROLL_NOTIFY_POSITION && FrameIsValid(self))
        ApplyScroll();
}

void CCtlView::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_WHEEL>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameMouseMsg*>(param);
    const uint32_t vertical = Bar(CTL_VIEW_VERTICAL);
    const uint32_t bar = vertical ? vertical : Bar(CTL_VIEW_HORIZONTAL);
    if (!msg || !bar)
        return;
    const double position = CtlScrollGetPosition(bar);
    const double step = m_wheelStep;
    // The button word carries the signed delta: up scrolls back.
    const bool back = int32_t(msg->button) > 0;
    // Just the sign of the delta counts, so -120 and -1 both move one step; 0 goes forward.
    CtlScrollSetPosition(bar, CtlViewToPosition(back ? position - step : position + step));
}

void CCtlView::ScrollToRect(const FrameRect& rect) const {
    const uint32_t self = ThisFrame();
    const uint32_t content = Content();
    // Vertical positions run down from the content's top edge.
    const double height = content ? std::round(double(FrameGetSize(content).y)) : 0;
    // Edges round outwards so that fractions stay in view: x 10.5 to 20.2 becomes 10 to 21.
    const CtlScrollRange across{CtlViewToPosition(std::floor(double(rect.x0))),
                                CtlViewToPosition(std::ceil(double(rect.x1)))};
    // In a content 1000 high, y 500 to 550 becomes 450 to 500.
    const CtlScrollRange down{CtlViewToPosition(height - std::ceil(double(rect.y1))),
                              CtlViewToPosition(height - std::floor(double(rect.y0)))};
    if (const uint32_t bar = Bar(CTL_VIEW_HORIZONTAL))
        CtlScrollShowRange(bar, across);
    if (!FrameIsValid(self))
        return;
    if (const uint32_t bar = Bar(CTL_VIEW_VERTICAL))
        CtlScrollShowRange(bar, down);
}

bool CCtlView::ApplyScroll() const {
    const uint32_t self = ThisFrame();
    const uint32_t horizontal = Bar(CTL_VIEW_HORIZONTAL);
    const uint32_t vertical = Bar(CTL_VIEW_VERTICAL);
    const auto offset = [](uint32_t bar) {
        return bar ? std::min(float(CtlScrollGetAnimatedPosition(bar)), SIZE_LIMIT) : 0.0f;
    };
    // The content moves left as the horizontal position grows and up as the vertical one grows,
    // hence the two signs.
    if (const uint32_t clip = Clip())
        FrameSetScroll(clip, {-offset(horizontal), offset(vertical)});
    if (!horizontal && !vertical)
        return true;
    // With both bars the vertical one counts: position 400 with a page of 100 in a range of 0 to
    // 500 gives 1.0.
    const CtlViewScrollInfo info = ScrollInfo(vertical ? CTL_VIEW_VERTICAL : CTL_VIEW_HORIZONTAL);
    // An empty range shows everything.
    const double fraction = info.max > info.min ? (double(info.position) + info.page - info.min) /
                                                      (double(info.max) - info.min)
                                                : 1.0;
    // The float's bits travel in the integer parameter.
    return FrameIsValid(self) &&
           NotifyOwner(CTL_VIEW_NOTIFY_SCROLLED, std::bit_cast<uint32_t>(float(fraction)), nullptr);
}

void CCtlView::SetMouseInside(uint32_t overId) const {
    const uint32_t inside = FrameIsAncestor(ThisFrame(), overId);
    for (const CtlViewAxis axis : {CTL_VIEW_HORIZONTAL, CTL_VIEW_VERTICAL}) {
        if (const uint32_t bar = Bar(axis))
            CtlScrollSetUserValue(bar, inside);
    }
}
