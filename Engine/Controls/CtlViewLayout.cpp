// The scroll view's layout: which bars exist, where the bars, the header,
// the clipping frame and the content go, the bars' pages and ranges, and the
// view's natural size.

#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlViewInt.h"
#include "Engine/Frame/FrameMouse.h"

#include <algorithm>
#include <cmath>

namespace {

// Differences below this are none, as in the frame layout.
constexpr float CTL_VIEW_SAME = 0.1f;
// The content's natural size is asked at most this many times.
constexpr int CTL_VIEW_MEASURE_TRIES = 5;

// The four docking placements fill one axis and consume the other, so each docked frame shrinks
// the rectangle that the next one gets. PLACE_FILL consumes nothing and serves the clipping frame,
// which is placed last.
enum : uint32_t {
    CTL_VIEW_PLACE_TOP = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y,
    CTL_VIEW_PLACE_BOTTOM = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y,
    CTL_VIEW_PLACE_LEFT = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_FILL_Y | FRAME_MARGINS_CONSUME_X,
    CTL_VIEW_PLACE_RIGHT = FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_FILL_Y | FRAME_MARGINS_CONSUME_X,
    CTL_VIEW_PLACE_FILL = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y,
};

uint32_t CtlViewBarCode(CtlViewAxis axis) {
    return axis == CTL_VIEW_VERTICAL ? CTL_VIEW_CHILD_VERTICAL_BAR : CTL_VIEW_CHILD_HORIZONTAL_BAR;
}

Vec2 CtlViewSizeOf(const FrameRect& rect) {
    return {rect.x1 - rect.x0, rect.y1 - rect.y0};
}

float CtlViewAlong(Vec2 size, CtlViewAxis axis) {
    return axis == CTL_VIEW_VERTICAL ? size.y : size.x;
}

// Room for float noise: a content 300.05 high in a room of 300 needs no bar, one of 300.2 does.
bool CtlViewExceeds(float extent, float room) {
    return extent > room + CTL_VIEW_SAME;
}

bool CtlViewNear(Vec2 a, Vec2 b) {
    return std::fabs(a.x - b.x) < CTL_VIEW_SAME && std::fabs(a.y - b.y) < CTL_VIEW_SAME;
}

// A natural size kept within the frame system's limits; inf and NaN as 0.
float CtlViewLimited(float extent) {
    // NaN fails both comparisons and becomes 0, as does a negative extent; positive infinity
    // passes the second one and becomes SIZE_LIMIT.
    return extent >= 0 && extent <= SIZE_LIMIT ? extent : (extent > SIZE_LIMIT ? SIZE_LIMIT : 0);
}

// A frame id of 0 measures as nothing, so callers pass a missing header or bar without a check.
Vec2 CtlViewNaturalOf(uint32_t frameId, Vec2 max) {
    if (!frameId)
        return {0, 0};
    const Vec2 size = FrameGetNativeSizeFit(frameId, max);
    return {CtlViewLimited(size.x), CtlViewLimited(size.y)};
}

CtlViewContentState CtlViewStateOf(Vec2 size, const CtlViewScrollInfo& horizontal, const CtlViewScrollInfo& vertical) {
    return {size.x, size.y, horizontal, vertical};
}

}  // namespace

// The negated test also catches NaN. The upper clamp is needed because converting a double outside
// the range of uint32_t is undefined. The fraction is cut off, so callers round or ceil first.
uint32_t CtlViewToPosition(double value) {
    if (!(value > 0))
        return 0;
    return value < double(UINT32_MAX) ? uint32_t(value) : UINT32_MAX;
}

// Filled by FitBars and read by Layout and PlaceContent. margins still contains the header's
// strip, because Layout docks the header in it.
struct CCtlView::LayoutState {
    FrameRect margins;  // the view's rectangle less the bars
    FrameRect area;     // that less the header: the clipping frame's
    Vec2 content;       // the content's size
};

uint32_t CCtlView::Bar(CtlViewAxis axis) const {
    return FrameGetChild(ThisFrame(), CtlViewBarCode(axis));
}

bool CCtlView::HasSide(CtlViewAxis axis) const {
    return FrameTestStyles(ThisFrame(), axis == CTL_VIEW_VERTICAL
                                            ? CTL_VIEW_STYLE_SCROLL_ON_LEFT | CTL_VIEW_STYLE_SCROLL_ON_RIGHT
                                            : CTL_VIEW_STYLE_SCROLL_ON_BOTTOM | CTL_VIEW_STYLE_SCROLL_ON_TOP);
}

uint32_t CCtlView::BarPlacement(CtlViewAxis axis) const {
    // With both sides set (asserted at creation) right and bottom win.
    const uint32_t self = ThisFrame();
    if (axis == CTL_VIEW_VERTICAL)
        return FrameTestStyles(self, CTL_VIEW_STYLE_SCROLL_ON_RIGHT) ? CTL_VIEW_PLACE_RIGHT
               : FrameTestStyles(self, CTL_VIEW_STYLE_SCROLL_ON_LEFT) ? CTL_VIEW_PLACE_LEFT
                                                                      : CTL_VIEW_PLACE_RIGHT;
    return FrameTestStyles(self, CTL_VIEW_STYLE_SCROLL_ON_BOTTOM) ? CTL_VIEW_PLACE_BOTTOM
           : FrameTestStyles(self, CTL_VIEW_STYLE_SCROLL_ON_TOP)  ? CTL_VIEW_PLACE_TOP
                                                                  : CTL_VIEW_PLACE_BOTTOM;
}

// NaturalSize calls this for bars that always show, so that their sizes can be measured even
// before the first layout. True also when nothing had to change.
bool CCtlView::MatchBarToSide(CtlViewAxis axis) {
    const bool wanted = HasSide(axis);
    const bool exists = Bar(axis) != 0;
    if (wanted && !exists)
        return CreateBar(axis);
    if (!wanted && exists)
        return DestroyBar(axis);
    return true;
}

// Asking for the class, creating the frame and telling the owner can each run code that destroys
// the view, hence the check after each step. Without a class the result is still true: the view
// lives on with no bar, and DockBars skips the axis.
bool CCtlView::CreateBar(CtlViewAxis axis) {
    const uint32_t self = ThisFrame();
    FFrameProc proc = nullptr;
    FrameSendMsg(self, CTL_VIEW_MSG_GET_BAR_CLASS, nullptr, &proc);
    if (!FrameIsValid(self))
        return false;
    if (!proc)
        return true;
    const uint32_t style = (axis == CTL_VIEW_HORIZONTAL ? CTL_SCROLL_STYLE_HORIZONTAL : 0) |
                           FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT;
    const uint32_t bar = FrameCreate(self, style, CtlViewBarCode(axis), proc, nullptr);
    if (!FrameIsValid(self))
        return false;
    // A bar made while the mouse is already inside the view starts with that state instead of
    // waiting for the next change.
    if (FrameIsValid(bar))
        CtlScrollSetUserValue(bar, FrameIsAncestor(self, FrameGetMouseOver()));
    return FrameIsValid(self) && NotifyBar(axis, true);
}

// The owner hears of it after the bar is gone, so an owner that asks for the scroll info then
// finds no bar.
bool CCtlView::DestroyBar(CtlViewAxis axis) {
    const uint32_t self = ThisFrame();
    FrameDestroy(Bar(axis));
    return FrameIsValid(self) && NotifyBar(axis, false);
}

bool CCtlView::NotifyBar(CtlViewAxis axis, bool created) const {
    CtlViewBarChange change{created, axis == CTL_VIEW_HORIZONTAL, axis == CTL_VIEW_VERTICAL};
    return NotifyOwner(CTL_VIEW_NOTIFY_BAR, 0, &change);
}

// A free axis may scroll and is measured without a maximum; a fixed one is bounded by the room, so
// the content can adapt, for example by wrapping. A filled axis takes the room itself and so never
// exceeds it. With a room of 400 x 300, fixed width and free height, the maximum is {400.1, 0};
// the extra 0.1 is the tolerance of CtlViewExceeds, so an answer at the bound asks for no bar.
Vec2 CCtlView::MeasureContent(uint32_t content, Vec2 room, bool freeWidth, bool freeHeight) const {
    const bool fillWidth = FrameTestStyles(ThisFrame(), CTL_VIEW_STYLE_FILL_WIDTH);
    const bool fillHeight = FrameTestStyles(ThisFrame(), CTL_VIEW_STYLE_FILL_HEIGHT);
    // A maximum of 0 is none.
    const Vec2 max{fillWidth || !freeWidth ? room.x + CTL_VIEW_SAME : 0, fillHeight || !freeHeight ? room.y : 0};
    const Vec2 size = CtlViewNaturalOf(content, max);
    return {fillWidth ? room.x : size.x, fillHeight ? room.y : size.y};
}

// Only measures the header's strip; Layout docks the header once the bars are settled. margins is
// a copy, so the caller's rectangle is unchanged.
FrameRect CCtlView::ContentArea(FrameRect margins) const {
    if (const uint32_t header = ShownHeader()) {
        Vec2 occupied{0, 0};
        FrameMarginsMeasure(header, CTL_VIEW_PLACE_TOP, &margins, &occupied, nullptr);
    }
    return margins;
}

FrameRect CCtlView::DockBars(FrameRect margins, const bool wanted[2]) const {
    // The vertical bar first: it takes the whole height.
    for (const CtlViewAxis axis : {CTL_VIEW_VERTICAL, CTL_VIEW_HORIZONTAL}) {
        if (const uint32_t bar = Bar(axis); bar && wanted[axis])
            FrameSetMargins(bar, BarPlacement(axis), &margins, nullptr);
    }
    return margins;
}

// Example with both sides set and bars 16 thick: a view of 400 x 300 holds a content of 390 x 800.
// At first only the height exceeds, so the vertical bar is made and the area becomes 384 x 300. If
// the content still measures 390 wide, the horizontal bar follows and the area ends as 384 x 284.
// False means the view died and state must not be used.
bool CCtlView::FitBars(uint32_t content, Vec2 size, LayoutState* state) {
    const uint32_t self = ThisFrame();
    const bool always = FrameTestStyles(self, CTL_VIEW_STYLE_SCROLL_ALWAYS);
    const FrameRect whole{0, 0, size.x, size.y};
    Vec2 room = CtlViewSizeOf(ContentArea(whole));
    // The first measurement treats an axis with a side as free; later ones free only the axes
    // whose bar is wanted.
    Vec2 measured = MeasureContent(content, room, HasSide(CTL_VIEW_HORIZONTAL), HasSide(CTL_VIEW_VERTICAL));
    bool wanted[2];
    for (const CtlViewAxis axis : {CTL_VIEW_HORIZONTAL, CTL_VIEW_VERTICAL})
        wanted[axis] =
            HasSide(axis) && (always || CtlViewExceeds(CtlViewAlong(measured, axis), CtlViewAlong(room, axis)));
    // Each bar takes room from the content, which is measured again; what it
    // took may make the other axis need its bar too. A bar is destroyed only
    // once the set is known, so one kept stays as it is.
    for (;;) {
        for (const CtlViewAxis axis : {CTL_VIEW_VERTICAL, CTL_VIEW_HORIZONTAL}) {
            if (wanted[axis] && !Bar(axis) && !CreateBar(axis))
                return false;
        }
        state->margins = DockBars(whole, wanted);
        state->area = ContentArea(state->margins);
        if (!FrameIsValid(self))
            return false;
        const Vec2 area = CtlViewSizeOf(state->area);
        // The bars took nothing, so the last measurement still holds.
        if (area == room)
            break;
        room = area;
        measured = MeasureContent(content, room, wanted[CTL_VIEW_HORIZONTAL], wanted[CTL_VIEW_VERTICAL]);
        if (!FrameIsValid(self))
            return false;
        // An axis is only ever added to the set, never removed, so the loop ends after three
        // passes at most and cannot flip a bar on and off.
        bool added = false;
        for (const CtlViewAxis axis : {CTL_VIEW_HORIZONTAL, CTL_VIEW_VERTICAL}) {
            if (!wanted[axis] && HasSide(axis) &&
                CtlViewExceeds(CtlViewAlong(measured, axis), CtlViewAlong(room, axis)))
                wanted[axis] = added = true;
        }
        if (!added)
            break;
    }
    state->content = measured;
    for (const CtlViewAxis axis : {CTL_VIEW_VERTICAL, CTL_VIEW_HORIZONTAL}) {
        if (!wanted[axis] && Bar(axis) && !DestroyBar(axis))
            return false;
    }
    return true;
}

void CCtlView::SetBarRange(CtlViewAxis axis, float visible, float extent) const {
    const uint32_t bar = Bar(axis);
    if (!bar)
        return;
    const uint32_t page = CtlViewToPosition(std::round(double(visible)));
    const uint32_t slack = m_slack[axis];
    // Past the end the last slack units of the content may stay in view.
    const uint32_t end = slack > 0 && slack < page ? page - slack : 0;
    // The extent is rounded up so that a last partial unit can be reached. With a page of 300, a
    // slack of 50 and an extent of 799.2 the maximum is 800 + 250 = 1050; the last position is
    // then 750, which leaves 50 units in view. A slack of 0, or one not below the page, adds
    // nothing.
    const CtlScrollRange range{0, CtlViewToPosition(std::ceil(double(extent)) + end)};
    // The bar may tell the view, and its owner, at once.
    CtlScrollSetPage(bar, page);
    if (FrameIsValid(bar))
        CtlScrollSetRange(bar, range);
}

void CCtlView::PlaceContent(uint32_t content, const LayoutState& state) const {
    const uint32_t self = ThisFrame();
    const Vec2 room = CtlViewSizeOf(state.area);
    const Vec2 size = state.content;
    // A content wider than the room starts at the left edge even with the right style, so position
    // 0 shows its beginning.
    const float x = FrameTestStyles(self, CTL_VIEW_STYLE_ALIGN_RIGHT) && size.x < room.x ? room.x - size.x : 0;
    const bool bottom = FrameTestStyles(self, CTL_VIEW_STYLE_ALIGN_BOTTOM) &&
                        (room.y > size.y || !HasSide(CTL_VIEW_VERTICAL));
    // y runs upwards here: a content 800 high in a room of 300 gets y = -500, which puts its top
    // edge at the top of the clipping frame. ApplyScroll adds the scroll offset separately.
    FrameSetPosAndSize(content, {x, bottom ? 0 : room.y - size.y}, size);
}

// Without a content nothing is laid out. Otherwise the order matters: the set of bars fixes the
// area, the area fixes the pages and ranges, and the scroll offset is applied once those and the
// content's place are set.
void CCtlView::Layout(Vec2 size) {
    const uint32_t self = ThisFrame();
    const uint32_t content = Content();
    if (!content)
        return;
    CtlViewContentSizeChange change{};
    const Vec2 before = FrameGetSize(content);
    // Taken before FitBars, which may create or destroy bars and so change the scroll info.
    change.before = CtlViewStateOf(before, ScrollInfo(CTL_VIEW_HORIZONTAL), ScrollInfo(CTL_VIEW_VERTICAL));
    LayoutState state{};
    if (!FitBars(content, size, &state) || !FrameIsValid(content))
        return;
    const Vec2 visible = CtlViewSizeOf(state.area);
    SetBarRange(CTL_VIEW_VERTICAL, visible.y, state.content.y);
    if (!FrameIsValid(self))
        return;
    SetBarRange(CTL_VIEW_HORIZONTAL, visible.x, state.content.x);
    if (!FrameIsValid(self))
        return;
    FrameRect rest = state.margins;
    if (const uint32_t header = ShownHeader())
        FrameSetMargins(header, CTL_VIEW_PLACE_TOP, &rest, nullptr);
    if (!FrameIsValid(self) || !FrameIsValid(content))
        return;
    FrameSetMargins(Clip(), CTL_VIEW_PLACE_FILL, &state.area, nullptr);
    PlaceContent(content, state);
    if (!ApplyScroll())
        return;
    const bool bars = Bar(CTL_VIEW_HORIZONTAL) || Bar(CTL_VIEW_VERTICAL);
    // Without a bar there is nothing to scroll, so the view enables the wheel only while it has
    // one.
    const uint32_t wheel = bars ? uint32_t(FRAME_MOUSE_ENABLE_WHEEL) : 0;
    FrameEnableMouse(self, FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER | wheel);
    change.after = CtlViewStateOf(state.content, ScrollInfo(CTL_VIEW_HORIZONTAL), ScrollInfo(CTL_VIEW_VERTICAL));
    // Only a changed content size is reported here; bars that came or went were already reported
    // one by one.
    if (!CtlViewNear(before, state.content) && !NotifyOwner(CTL_VIEW_NOTIFY_CONTENT_SIZE, 0, &change))
        return;
    // Last, because a stored request can be tried against the new ranges only now. The vertical
    // one is skipped when the view died during the horizontal one.
    if (RetryScroll(CTL_VIEW_HORIZONTAL))
        RetryScroll(CTL_VIEW_VERTICAL);
}

Vec2 CCtlView::NaturalSize(Vec2 max) {
    const uint32_t self = ThisFrame();
    // Bars that always show count with their sides alone.
    if (FrameTestStyles(self, CTL_VIEW_STYLE_SCROLL_ALWAYS) &&
        (!MatchBarToSide(CTL_VIEW_HORIZONTAL) || !MatchBarToSide(CTL_VIEW_VERTICAL)))
        return {0, 0};
    const Vec2 header = CtlViewNaturalOf(ShownHeader(), max);
    const Vec2 vertical = CtlViewNaturalOf(Bar(CTL_VIEW_VERTICAL), max);
    const Vec2 horizontal = CtlViewNaturalOf(Bar(CTL_VIEW_HORIZONTAL), max);
    if (!FrameIsValid(self))
        return {0, 0};
    // The content's answer settles when it fits within itself.
    const uint32_t content = Content();
    // The content gets what the bars and the header leave, never a negative limit. A maximum of 0
    // stays 0, which is none.
    Vec2 limit{std::max(max.x - vertical.x, 0.0f), std::max(max.y - header.y - horizontal.y, 0.0f)};
    Vec2 size = CtlViewNaturalOf(content, limit);
    int testCount = 1;
    // A content may answer differently for a smaller limit, so its own answer becomes the next
    // limit until both agree. Limit {384, 284} answered by {200, 100} leads to a second question
    // with {200, 100}; the same answer ends the loop. After five questions the last answer is
    // taken.
    while (content && FrameIsValid(content) && size != limit) {
        if (testCount >= CTL_VIEW_MEASURE_TRIES) {
            ASSERTMSG(false, "testCount < 5");
            break;
        }
        limit = size;
        size = CtlViewNaturalOf(content, limit);
        ++testCount;
    }
    // The vertical bar stands beside the widest of the stacked parts. A vertical bar of 16 x 40, a
    // header of 100 x 24, a horizontal bar of 40 x 16 and a content of 200 x 100 give 216 x 140.
    return {vertical.x + std::max({size.x, header.x, horizontal.x}),
            std::max(size.y + header.y + horizontal.y, vertical.y)};
}
