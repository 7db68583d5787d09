// Frame layout: placements, natural sizes, the dirty-layout queue and the
// pass of the advance that turns placements into screen rectangles.

#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/GrTrans.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace {

// Stands in for a limit of zero or less. The limits kept with a cached natural size are therefore
// positive on both axes, and a zeroed nativeMax can mean "nothing cached".
constexpr float UNCONSTRAINED = 100000.0f;
// Apply keeps the old rectangle while each edge differs by less than this, so small drifts are
// measured from the last stored one and add up until they count.
constexpr float SAME = 0.1f;
// A frame that its own handlers queue again and again waits for the next
// pass after this many layouts in one.
constexpr uint32_t LAYOUTS_PER_PASS = 8;
// Indices into layout.place. What a value is measured from depends on the anchors of its axis, see
// Edges.
enum { LEFT_VALUE, BOTTOM_VALUE, RIGHT_VALUE, TOP_VALUE };

// Holds each frame at most once, with layout.queued as the membership flag. Code that takes a
// frame out must clear the flag too, or Queue ignores that frame afterwards.
std::deque<CFrame*> s_queue;
// Lets TakeTurn notice a frame's first turn in a pass, so no walk over the tree is needed to reset
// the counts.
uint64_t s_pass;

// Equal edges pass, so an empty rectangle is valid; a NaN edge fails.
bool IsValid(const FrameRect& r) {
    return r.x0 <= r.x1 && r.y0 <= r.y1;
}

bool InLimit(float v) {
    return -SIZE_LIMIT <= v && v <= SIZE_LIMIT;
}

bool Near(float a, float b) {
    return std::fabs(a - b) < SAME;
}

bool SameRect(const FrameRect& a, const FrameRect& b) {
    return Near(a.x0, b.x0) && Near(a.y0, b.y0) && Near(a.x1, b.x1) && Near(a.y1, b.y1);
}

Vec2 SizeOf(const FrameRect& r) {
    return {r.x1 - r.x0, r.y1 - r.y0};
}

void Queue(CFrame* frame) {
    if (!frame->layout.queued) {
        frame->layout.queued = true;
        s_queue.push_back(frame);
    }
}

void QueueChildren(CFrame* frame) {
    for (CFrame* child : frame->children)
        Queue(child);
}

// What the parent's anchored edges follow: the screen for the root.
Vec2 PlacementBase(const CFrame* parent) {
    // Below the root this is the parent's last laid-out size, so a placement read before the
    // parent's layout works with an old or zero size.
    return parent->parent ? SizeOf(parent->layout.rect) : FrameGetScreenSize();
}

// One axis's two edges from the two values: low and high anchor bits.
void Edges(bool low, bool high, float size, float lowValue, float highValue, float* e0, float* e1) {
    // With size 800: both anchors and values 10, 20 give 10..780; low alone with 10, 110 gives
    // 10..110; high alone with 110, 10 gives 690..790; no anchor with 50, 50 gives 350..450 around
    // the middle. A stretched frame in too small a parent collapses at its low edge: size 25 with
    // 10, 20 gives 10..10.
    if (low && high) {
        *e0 = lowValue;
        *e1 = std::max(lowValue, size - highValue);
    } else if (low) {
        *e0 = lowValue;
        *e1 = highValue;
    } else if (high) {
        *e0 = size - lowValue;
        *e1 = size - highValue;
    } else {
        *e0 = size / 2 - lowValue;
        *e1 = size / 2 + highValue;
    }
    *e0 = std::min(*e0, *e1);
}

// The two values that put the edges at pos and pos + extent.
void Values(bool low, bool high, float size, float pos, float extent, float* lowValue, float* highValue) {
    // The inverse of Edges, and the two must change together. With size 800, pos 690 and extent
    // 100, high alone gives 110, 10 and no anchor gives -290, 390; Edges turns both pairs back
    // into 690..790.
    if (low && high) {
        *lowValue = pos;
        *highValue = size - pos - extent;
    } else if (low) {
        *lowValue = pos;
        *highValue = pos + extent;
    } else if (high) {
        *lowValue = size - pos;
        *highValue = size - pos - extent;
    } else {
        *lowValue = size / 2 - pos;
        *highValue = pos + extent - size / 2;
    }
}

FrameRect Placement(const CFrame* frame) {
    const FrameLayoutPart& part = frame->layout;
    if (!frame->parent)
        return {0, 0, FrameGetScreenSize().x, FrameGetScreenSize().y};
    // The result is relative to the parent and leaves its scroll out. An axis whose edges coincide
    // has no extent of its own, which Compute takes as a request for the natural size.
    const Vec2 base = PlacementBase(frame->parent);
    FrameRect r;
    Edges(part.anchors & FRAME_ANCHOR_LEFT, part.anchors & FRAME_ANCHOR_RIGHT, base.x,
          part.place[LEFT_VALUE], part.place[RIGHT_VALUE], &r.x0, &r.x1);
    Edges(part.anchors & FRAME_ANCHOR_BOTTOM, part.anchors & FRAME_ANCHOR_TOP, base.y,
          part.place[BOTTOM_VALUE], part.place[TOP_VALUE], &r.y0, &r.y1);
    return r;
}

void Place(CFrame* frame, uint32_t anchors, Vec2 pos, Vec2 size) {
    if (!frame->parent)
        return;
    FrameLayoutPart& part = frame->layout;
    // The values are worked out against the parent's size at this moment. When the parent is
    // resized later, the anchors decide which edges follow.
    const Vec2 base = PlacementBase(frame->parent);
    part.anchors = anchors;
    Values(anchors & FRAME_ANCHOR_LEFT, anchors & FRAME_ANCHOR_RIGHT, base.x, pos.x, size.x,
           &part.place[LEFT_VALUE], &part.place[RIGHT_VALUE]);
    Values(anchors & FRAME_ANCHOR_BOTTOM, anchors & FRAME_ANCHOR_TOP, base.y, pos.y, size.y,
           &part.place[BOTTOM_VALUE], &part.place[TOP_VALUE]);
    Queue(frame);
}

Vec2 NativeSize(CFrame* frame, Vec2 max) {
    max = {max.x > 0 ? max.x : UNCONSTRAINED, max.y > 0 ? max.y : UNCONSTRAINED};
    FrameLayoutPart& part = frame->layout;
    // One answer is cached, for exactly these limits; asking with others sends the message again
    // and replaces it.
    if (part.nativeMax == max)
        return part.nativeSize;
    const uint32_t id = frame->id;
    // A frame that does not answer the message has a natural size of zero.
    float answer[2] = {0, 0};
    FrameNativeSizeMsg msg{max.x, max.y, answer};
    FrameDeliver(frame, FRAME_MSG_GET_NATIVE_SIZE, &msg, nullptr);
    // The handler may have destroyed the frame, so it is looked up by id before the cache is
    // written. Other deliveries in the layout code follow the same pattern.
    if (!(frame = FrameIdGet(id)))
        return {0, 0};
    ASSERTMSG(answer[0] >= 0, "nativeSize.x >= 0");
    ASSERTMSG(answer[1] >= 0, "nativeSize.y >= 0");
    // Negative and NaN answers count as nothing.
    const Vec2 size{answer[0] >= 0 ? answer[0] : 0, answer[1] >= 0 ? answer[1] : 0};
    frame->layout.nativeMax = max;
    frame->layout.nativeSize = size;
    return size;
}

// To the nearest 1/128, halves upward: 10.3 becomes floor(1318.9) / 128 = 10.296875.
float Snap128(float v) {
    return std::floor(v * 128 + 0.5f) / 128;
}

FrameRect Compute(CFrame* frame) {
    const CFrame* parent = frame->parent;
    if (!parent)
        return Placement(frame);
    const FrameLayoutPart& pp = parent->layout;
    // Such a frame covers its parent's rectangle, moved by the parent's scroll; its own placement
    // is not read.
    if (frame->style & FRAME_STYLE_ROOT_CHILD) {
        const float sx = float(pp.scroll[0]), sy = float(pp.scroll[1]);
        return {pp.rect.x0 + sx, pp.rect.y0 + sy, pp.rect.x1 + sx, pp.rect.y1 + sy};
    }
    const uint32_t id = frame->id;
    const FrameRect r = Placement(frame);
    Vec2 size = SizeOf(r);
    const Vec2 screen = FrameGetScreenSize();
    // The natural size fills in just the axes without an extent, and the placed extent of the
    // other axis is the limit. A frame 200 wide and 0 high on a screen 1080 high asks with 200 by
    // 1080; the answer 150 by 40 makes it 200 by 40.
    if (!size.x || !size.y) {
        const Vec2 native = NativeSize(frame, {size.x ? size.x : screen.x, size.y ? size.y : screen.y});
        if (!FrameIdGet(id))
            return {};
        size = {size.x ? size.x : native.x, size.y ? size.y : native.y};
    }
    const uint32_t anchors = frame->layout.anchors;
    // A frame without an extent that is anchored right or top grows away from that edge: both
    // edges at 790 and a natural width of 100 start it at 690. Otherwise it grows right and up
    // from its point.
    const float px = (anchors & FRAME_ANCHOR_RIGHT) && r.x0 == r.x1 ? r.x0 - size.x : r.x0;
    const float py = (anchors & FRAME_ANCHOR_TOP) && r.y0 == r.y1 ? r.y0 - size.y : r.y0;
    FrameRect out;
    // A modal popup is centred on the screen. Its placement matters just for the size, and the
    // parent's position and scroll are ignored.
    if ((frame->style & (FRAME_STYLE_MODAL | FRAME_STYLE_POPUP)) == (FRAME_STYLE_MODAL | FRAME_STYLE_POPUP)) {
        out.x0 = 0.5f * screen.x - 0.5f * size.x;
        out.y0 = 0.5f * screen.y - 0.5f * size.y;
    } else {
        // A frame's scroll moves its children, not the frame itself, so the parent's scroll is
        // added here.
        out.x0 = float(pp.scroll[0]) + pp.rect.x0 + px;
        out.y0 = float(pp.scroll[1]) + pp.rect.y0 + py;
    }
    // All four values are computed from the unsnapped corner before the assignment. Each edge is
    // snapped by itself, so the size may change by 1/128.
    out = {Snap128(out.x0), Snap128(out.y0), Snap128(out.x0 + size.x), Snap128(out.y0 + size.y)};
    ASSERTMSG(IsValid(out), "MathRectIsValid(rect)");
    return out;
}

// Onto the screen, whole when it fits.
float Shift(float v0, float v1, float limit) {
    // On a screen 800 wide, -20..80 moves by 20 and 750..850 by -50. The range must fit the limit
    // already, or mending one end would push out the other.
    return v0 < 0 ? -v0 : (v1 - limit > 0 ? limit - v1 : 0);
}

void KeepOnScreen(CFrame* frame, FrameRect* r) {
    const Vec2 screen = FrameGetScreenSize();
    const FrameRect requested = *r;
    // Cut down first, so that Shift finds a range that fits.
    if (r->x1 - r->x0 > screen.x)
        r->x0 = 0, r->x1 = screen.x;
    if (r->y1 - r->y0 > screen.y)
        r->y0 = 0, r->y1 = screen.y;
    const float dx = Shift(r->x0, r->x1, screen.x);
    const float dy = Shift(r->y0, r->y1, screen.y);
    *r = {r->x0 + dx, r->y0 + dy, r->x1 + dx, r->y1 + dy};
    FrameRect adjusted = *r;
    // The handler sees the rectangle as it was requested and edits `adjusted`, which already holds
    // the one moved onto the screen. Without an answer that one stands.
    FrameAdjustRectMsg msg{{0, 0, screen.x, screen.y},
                           {requested.x0, requested.y0, requested.x1, requested.y1},
                           &adjusted.x0};
    FrameDeliver(frame, FRAME_MSG_ADJUST_RECT, &msg, nullptr);
    // A handler's rectangle turned inside out is not taken.
    if (IsValid(adjusted))
        *r = adjusted;
}

FrameRect Intersect(const FrameRect& a, const FrameRect& b) {
    const FrameRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    // Rectangles that miss each other give an empty one instead of an inverted one: 0..100 and
    // 150..200 give 150..150.
    return IsValid(r) ? r : FrameRect{r.x0, r.y0, r.x0, r.y0};
}

bool Overlap(const FrameRect& a, const FrameRect& b) {
    // The comparison is strict, so rectangles that merely touch do not overlap, and a frame of
    // zero size counts as clipped.
    return std::max(a.x0, b.x0) < std::min(a.x1, b.x1) && std::max(a.y0, b.y0) < std::min(a.y1, b.y1);
}

// The clip a frame inherits. The parent's clip is already narrowed to the parent's rectangle if
// that one has FRAME_STATE_SCROLL_CLIP; without the flag, children may reach beyond their parent.
FrameRect ClipBase(const CFrame* frame) {
    if (!frame->parent || FrameIsTopLevel(frame))
        return {0, 0, FrameGetScreenSize().x, FrameGetScreenSize().y};
    return frame->parent->layout.clip;
}

// False when the frame died on the way.
bool SendPlaced(CFrame* frame, bool moved, bool sized) {
    const uint32_t id = frame->id;
    const FrameRect& r = frame->layout.rect;
    const Vec2 size = SizeOf(r);
    if (sized || (frame->state & FRAME_STATE_LAYOUT_DIRTY)) {
        // Cleared before the delivery, so that a handler which invalidates the layout again leaves
        // the flag set for the next turn.
        frame->state &= ~FRAME_STATE_LAYOUT_DIRTY;
        FrameSizedMsg msg{size.x, size.y, 0, 0, size.x, size.y};
        FrameDeliver(frame, FRAME_MSG_SIZED, &msg, nullptr);
        if (!(frame = FrameIdGet(id)))
            return false;
    }
    // The first layout reports a position even if the rectangle did not change. The root has no
    // parent to be relative to and gets no such message.
    if ((moved || !(frame->state & FRAME_STATE_LAID_OUT)) && frame->parent) {
        const FrameRect& p = frame->parent->layout.rect;
        // Read anew, since the handler of the size message may have changed the rectangle.
        const FrameRect& now = frame->layout.rect;
        const Vec2 parentSize = SizeOf(p);
        FrameMovedMsg msg{now.x0 - p.x0, now.y0 - p.y0, SizeOf(now).x, SizeOf(now).y, parentSize.x, parentSize.y};
        FrameDeliver(frame, FRAME_MSG_MOVED, &msg, nullptr);
        if (!FrameIdGet(id))
            return false;
    }
    FrameMousePlaceTooltip(frame);
    return true;
}

// Stores the rectangle and the clip before it queues the children and sends the messages, so
// handlers and children find the new values. Returns false when a handler destroyed the frame.
bool Apply(CFrame* frame, FrameRect r) {
    ASSERTMSG(IsValid(r), "MathRectIsValid(rect)");
    const uint32_t id = frame->id;
    if (FrameIsTopLevel(frame)) {
        KeepOnScreen(frame, &r);
        if (!(frame = FrameIdGet(id)))
            return false;
    }
    FrameLayoutPart& part = frame->layout;
    const bool moved = !SameRect(r, part.rect);
    const Vec2 oldSize = SizeOf(part.rect), newSize = SizeOf(r);
    // A pure shift such as 0..100 to 50..150 is moved but not sized.
    const bool sized = moved && !(Near(oldSize.x, newSize.x) && Near(oldSize.y, newSize.y));
    if (moved)
        part.rect = r;
    const FrameRect base = ClipBase(frame);
    const bool clipped = !Overlap(part.rect, base);
    // The same call serves both directions, so it must be made just when the flag disagrees with
    // the new value.
    if (clipped != bool(frame->state & FRAME_STATE_CLIPPED)) {
        FrameStateChange(frame, 0, 0, FRAME_STATE_CLIPPED);
        if (!(frame = FrameIdGet(id)))
            return false;
    }
    // This is what the children inherit through ClipBase, which is why a changed clip queues them
    // even if the frame stayed where it was.
    const FrameRect clip = (frame->state & FRAME_STATE_SCROLL_CLIP) ? Intersect(base, frame->layout.rect) : base;
    const bool clipMoved = !SameRect(clip, frame->layout.clip);
    frame->layout.clip = clip;
    if (sized)
        FrameContentQueue(frame);
    else if (moved || clipMoved)
        FrameContentPlace(frame);
    // Layout travels down the tree here: the children go to the back of the queue and are normally
    // handled in the same pass.
    if (moved || clipMoved)
        QueueChildren(frame);
    return SendPlaced(frame, moved, sized);
}

void LayOut(CFrame* frame) {
    const uint32_t id = frame->id;
    const FrameRect r = Compute(frame);
    if (!(frame = FrameIdGet(id)) || !Apply(frame, r) || !(frame = FrameIdGet(id)))
        return;
    // Set last: SendPlaced needs the flag still missing to recognize a first layout, and
    // FrameLayoutPass skips the children of a frame without it.
    frame->state |= FRAME_STATE_LAID_OUT;
}

// Ready for the pass; deferred frames go to `later`.
bool TakeTurn(CFrame* frame, std::vector<CFrame*>* later) {
    FrameLayoutPart& part = frame->layout;
    if (part.pass != s_pass)
        part.pass = s_pass, part.passCount = 0;
    // The ninth turn in one pass is the first to be deferred.
    if (++part.passCount <= LAYOUTS_PER_PASS)
        return true;
    later->push_back(frame);
    return false;
}

void InvalidateTree(CFrame* frame) {
    // Without this flag the next layout sends the position again. The zeroed fields below empty
    // the natural size cache and make a rectangle of real size count as moved.
    frame->state &= ~FRAME_STATE_LAID_OUT;
    FrameLayoutPart& part = frame->layout;
    part.clip = part.rect = {};
    part.nativeMax = part.nativeSize = {};
    // Before the children, because the queue runs in order and a child whose parent is not laid
    // out is dropped.
    Queue(frame);
    for (CFrame* child : frame->children)
        InvalidateTree(child);
}

// Step 2 of the natural size's invalidation: what the parent learns.
void TellParent(CFrame* frame) {
    CFrame* parent = frame->parent;
    if (!parent)
        return;
    // The parent's natural size depends on this frame's, so its cached answer is dropped too, and
    // so on upward while the style is set.
    if (frame->style & FRAME_STYLE_NATIVE_TO_PARENT) {
        parent->layout.nativeMax = {};
        TellParent(parent);
    }
    if (frame->style & FRAME_STYLE_SIZE_TO_PARENT) {
        // The flag makes SendPlaced send the size message even if the parent's own rectangle comes
        // out unchanged, so that the parent can react to its child.
        parent->state |= FRAME_STATE_LAYOUT_DIRTY;
        Queue(parent);
    }
}

bool InsideHalfOpen(const FrameRect& r, float x, float y) {
    // A point on an edge shared by two neighbours belongs to one of them, and an empty rectangle
    // contains no point.
    return r.x0 <= x && x < r.x1 && r.y0 <= y && y < r.y1;
}

// Local coordinates start here, with the frame's own scroll included.
Vec2 Origin(const CFrame* frame) {
    const FrameLayoutPart& part = frame->layout;
    return {part.rect.x0 + float(part.scroll[0]), part.rect.y0 + float(part.scroll[1])};
}

Vec2 Offset(uint32_t frameId, Vec2 point, float sign) {
    const CFrame* frame = FrameLookup(frameId);
    if (!frame)
        return point;
    const Vec2 origin = Origin(frame);
    return {point.x + sign * origin.x, point.y + sign * origin.y};
}

FrameRect OffsetRect(uint32_t frameId, const FrameRect& r, float sign) {
    const Vec2 a = Offset(frameId, {r.x0, r.y0}, sign);
    const Vec2 b = Offset(frameId, {r.x1, r.y1}, sign);
    return {a.x, a.y, b.x, b.y};
}

// The screen pixel grid; nothing moves before the screen has a size.
float Snap(float v, float (*round)(float), float bias = -0.01f) {
    const float p = FrameGetPixelSize();
    // The bias, in pixels, keeps rounding noise from costing a whole pixel. With a pixel of 0.5,
    // 10.004 is 20.008 pixels; less 0.01 it rounds up to 20, which is 10 again, instead of 21. For
    // MathFloorFloat the bias has to be positive.
    return p > 0 ? round(v / p + bias) * p : v;
}

// The clip rectangle grown to whole pixels.
GrRect OutwardClip(const FrameRect& r) {
    return {Snap(r.x0, MathFloorFloat, 0.01f), Snap(r.y0, MathFloorFloat, 0.01f), Snap(r.x1, MathCeilFloat),
            Snap(r.y1, MathCeilFloat)};
}

}  // namespace

void FrameLayoutJoin(CFrame* frame) {
    Queue(frame);
    TellParent(frame);
}

void FrameLayoutQueue(CFrame* frame) {
    Queue(frame);
}

void FrameLayoutLeave(CFrame* frame) {
    // Needs the parent link, so a frame has to leave before it is detached from its parent.
    TellParent(frame);
    // The queue holds plain pointers, so the entry must go before the frame does.
    if (frame->layout.queued)
        s_queue.erase(std::find(s_queue.begin(), s_queue.end(), frame));
    frame->layout.queued = false;
}

void FrameLayoutPass() {
    ++s_pass;
    // Kept out of the queue until the loop ends: the loop runs until the queue is empty, and a
    // frame put straight back could keep it running. Queue folds repeated entries into one.
    std::vector<CFrame*> later;
    while (!s_queue.empty()) {
        CFrame* frame = s_queue.front();
        s_queue.pop_front();
        // Cleared before the layout, so that the frame's own handlers can queue it again.
        frame->layout.queued = false;
        // Dropped, not postponed: there is no parent rectangle to work from yet, and the parent
        // queues its children once its layout moves it.
        if (frame->parent && !(frame->parent->state & FRAME_STATE_LAID_OUT))
            continue;
        if (TakeTurn(frame, &later))
            LayOut(frame);
    }
    for (CFrame* frame : later)
        Queue(frame);
}

void FrameLayoutInvalidateAll() {
    // With the flags left set, InvalidateTree could not queue these frames again. The queue is
    // rebuilt with parents first.
    for (CFrame* frame : s_queue)
        frame->layout.queued = false;
    s_queue.clear();
    if (CFrame* root = FrameTreeRoot())
        InvalidateTree(root);
}

void FrameLayoutReset() {
    s_queue.clear();
}

uint32_t FrameLayoutHitTest(CFrame* frame, float x, float y) {
    if (!InsideHalfOpen(ClipBase(frame), x, y))
        return 0;
    const FrameRect& r = frame->layout.rect;
    // The handler starts from the plain rectangle test, 1 inside and 0 outside, and may replace
    // it. The point it gets is relative to the rectangle, without the scroll.
    uint32_t answer = InsideHalfOpen(r, x, y);
    FrameHitTestMsg msg{x - r.x0, y - r.y0, r.x1 - r.x0, r.y1 - r.y0, &answer};
    FrameDeliver(frame, FRAME_MSG_HIT_TEST, &msg, nullptr);
    return answer;
}

void FrameLayoutSetTransforms(const CFrame* frame, float nearDepth, float farDepth) {
    const FrameLayoutPart& part = frame->layout;
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransOrtho(GR_TRANSFORM_PROJECTION, OutwardClip(part.clip), nearDepth, farDepth);
    // The scroll is added after snapping, so the frame's corner lands on the same pixel whatever
    // the scroll is.
    const float x = Snap(part.rect.x0, MathRoundFloat) + float(part.scroll[0]);
    const float y = Snap(part.rect.y0, MathRoundFloat) + float(part.scroll[1]);
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransTranslate(GR_TRANSFORM_VIEW, {x, y, nearDepth});
}

void FrameSetPlacement(uint32_t frameId, uint32_t anchors, Vec2 pos, Vec2 size) {
    ASSERTMSG(InLimit(pos.x), "-SIZE_LIMIT <= pos.x && pos.x <= SIZE_LIMIT");
    ASSERTMSG(InLimit(pos.y), "-SIZE_LIMIT <= pos.y && pos.y <= SIZE_LIMIT");
    ASSERTMSG(size.x >= 0.0f && size.y >= 0.0f, "size.x >= 0.0f && size.y >= 0.0f");
    ASSERTMSG(size.x <= SIZE_LIMIT && size.y <= SIZE_LIMIT, "size.x <= SIZE_LIMIT && size.y <= SIZE_LIMIT");
    // Repeats the asserted conditions, so a bad argument leaves the placement as it was even where
    // asserts do not stop the program. A size of zero is accepted and means the natural size on
    // that axis.
    const bool sizeOk = size.x >= 0 && size.y >= 0 && size.x <= SIZE_LIMIT && size.y <= SIZE_LIMIT;
    CFrame* frame = FrameLookup(frameId);
    if (frame && InLimit(pos.x) && InLimit(pos.y) && sizeOk)
        Place(frame, anchors, pos, size);
}

void FrameSetPosAndSize(uint32_t frameId, Vec2 pos, Vec2 size) {
    FrameSetPlacement(frameId, FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM, pos, size);
}

void FrameSetRect(uint32_t frameId, const FrameRect& r) {
    ASSERTMSG(IsValid(r), "MathRectIsValid(rect)");
    const bool inLimit = InLimit(r.x0) && InLimit(r.y0) && InLimit(r.x1) && InLimit(r.y1);
    ASSERTMSG(inLimit, "-SIZE_LIMIT <= rect.x0 && rect.x0 <= SIZE_LIMIT");
    // Edges within the limit can lie up to twice SIZE_LIMIT apart; FrameSetPlacement refuses such
    // a size.
    if (IsValid(r) && inLimit)
        FrameSetPosAndSize(frameId, {r.x0, r.y0}, SizeOf(r));
}

void FrameSetPosFromTop(uint32_t frameId, Vec2 pos) {
    CFrame* frame = FrameLookup(frameId);
    if (!frame || !frame->parent)
        return;
    // Must be read before the anchors change, as they decide what the stored values mean.
    const Vec2 size = SizeOf(Placement(frame));
    frame->layout.anchors = FRAME_ANCHOR_LEFT | FRAME_ANCHOR_TOP;
    float* v = frame->layout.place;
    v[LEFT_VALUE] = pos.x, v[RIGHT_VALUE] = pos.x + size.x;
    // Both values count down from the parent's top: y 10 and height 30 store 40 and 10, which in a
    // parent 600 high gives 560..590.
    v[BOTTOM_VALUE] = pos.y + size.y, v[TOP_VALUE] = pos.y;
    Queue(frame);
}

void FrameSetPosKeepSize(uint32_t frameId, Vec2 pos) {
    // The frame is anchored left and bottom from now on, so one that was stretched keeps its
    // present size when the parent changes.
    if (CFrame* frame = FrameLookup(frameId))
        Place(frame, FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM, pos, SizeOf(Placement(frame)));
}

namespace {

// One axis of FrameSetSizeKeepAnchor.
void Resize(bool low, bool high, float extent, float* lowValue, float* highValue) {
    // A stretched axis takes its size from the parent, so the request is ignored there.
    if (low && high)
        return;
    if (low) {
        *highValue = *lowValue + extent;
    } else if (high) {
        *lowValue = *highValue + extent;
    } else {
        // Offset of the frame's centre from the parent's middle, which is kept: 50, 70 has centre
        // 10, and extent 200 turns it into 90, 110.
        const float centre = (*highValue - *lowValue) / 2;
        *lowValue = extent / 2 - centre;
        *highValue = extent / 2 + centre;
    }
}

}  // namespace

void FrameSetSizeKeepAnchor(uint32_t frameId, Vec2 size) {
    CFrame* frame = FrameLookup(frameId);
    if (!frame || !frame->parent)
        return;
    FrameLayoutPart& part = frame->layout;
    // At least 1, because an extent of 0 would switch the axis to the natural size.
    Resize(part.anchors & FRAME_ANCHOR_LEFT, part.anchors & FRAME_ANCHOR_RIGHT, std::max(size.x, 1.0f),
           &part.place[LEFT_VALUE], &part.place[RIGHT_VALUE]);
    Resize(part.anchors & FRAME_ANCHOR_BOTTOM, part.anchors & FRAME_ANCHOR_TOP, std::max(size.y, 1.0f),
           &part.place[BOTTOM_VALUE], &part.place[TOP_VALUE]);
    Queue(frame);
}

void FrameGetPlacement(uint32_t frameId, uint32_t out[5]) {
    ASSERTMSG(out, "position");
    const CFrame* frame = FrameLookup(frameId);
    if (!frame || !out)
        return;
    out[0] = frame->layout.anchors;
    // The four floats are copied as raw bits in the order left, bottom, right, top; a caller has
    // to copy them back, not convert the integers. For an unknown frame `out` stays untouched.
    std::memcpy(out + 1, frame->layout.place, sizeof(frame->layout.place));
}

Vec2 FrameGetPosition(uint32_t frameId) {
    const CFrame* frame = frameId ? FrameLookup(frameId) : nullptr;
    if (!frame)
        return {0, 0};
    // Taken from the placement: relative to the parent and up to date before the next pass.
    // FrameGetRect gives the screen rectangle of the last layout instead.
    const FrameRect r = Placement(frame);
    return {r.x0, r.y0};
}

Vec2 FrameGetSize(uint32_t frameId) {
    const CFrame* frame = frameId ? FrameLookup(frameId) : nullptr;
    return frame ? SizeOf(Placement(frame)) : Vec2{0, 0};
}

FrameRect FrameGetRect(uint32_t frameId) {
    const CFrame* frame = FrameLookup(frameId);
    return frame ? frame->layout.rect : FrameRect{};
}

FrameRect FrameGetClipRect(uint32_t frameId) {
    const CFrame* frame = FrameLookup(frameId);
    return frame ? frame->layout.clip : FrameRect{};
}

void FrameSetScroll(uint32_t frameId, Vec2 offset) {
    ASSERTMSG(InLimit(offset.x), "-SIZE_LIMIT <= position.x && position.x <= SIZE_LIMIT");
    ASSERTMSG(InLimit(offset.y), "-SIZE_LIMIT <= position.y && position.y <= SIZE_LIMIT");
    CFrame* frame = FrameLookup(frameId);
    if (!frame || !InLimit(offset.x) || !InLimit(offset.y))
        return;
    frame->layout.scroll[0] = MathRoundToInt(offset.x);
    frame->layout.scroll[1] = MathRoundToInt(offset.y);
    // The first scroll switches clipping on. The frame then needs a layout of its own, queued
    // ahead of the children, so that they inherit the narrowed clip.
    if (!(frame->state & FRAME_STATE_SCROLL_CLIP)) {
        FrameStateChange(frame, FRAME_STATE_SCROLL_CLIP, 0, 0);
        if (!(frame = FrameIdGet(frameId)))
            return;
        Queue(frame);
    }
    QueueChildren(frame);
    FrameContentPlace(frame);
}

Vec2 FrameGetNativeSize(uint32_t frameId) {
    return FrameGetNativeSizeFit(frameId, {0, 0});
}

Vec2 FrameGetNativeSizeFit(uint32_t frameId, Vec2 max) {
    CFrame* frame = FrameLookup(frameId);
    return frame ? NativeSize(frame, max) : Vec2{0, 0};
}

void FrameInvalidateNativeSize(uint32_t frameId) {
    CFrame* frame = FrameLookup(frameId);
    if (!frame)
        return;
    frame->layout.nativeMax = {};
    TellParent(frame);
    // Just a frame with a zero extent takes its size from the natural one; the others need no new
    // layout.
    const Vec2 size = SizeOf(Placement(frame));
    if (!size.x || !size.y)
        Queue(frame);
}

void FrameInvalidateLayout(uint32_t frameId) {
    if (CFrame* frame = FrameLookup(frameId)) {
        // Makes the next layout send the size message even if the size is the same.
        frame->state |= FRAME_STATE_LAYOUT_DIRTY;
        Queue(frame);
    }
}

Vec2 FrameLocalToScreen(uint32_t frameId, Vec2 point) { return Offset(frameId, point, 1); }
Vec2 FrameScreenToLocal(uint32_t frameId, Vec2 point) { return Offset(frameId, point, -1); }
FrameRect FrameLocalToScreenRect(uint32_t frameId, const FrameRect& r) { return OffsetRect(frameId, r, 1); }
FrameRect FrameScreenToLocalRect(uint32_t frameId, const FrameRect& r) { return OffsetRect(frameId, r, -1); }

Vec2 FrameSnapPoint(Vec2 point) {
    return {Snap(point.x, MathRoundFloat), Snap(point.y, MathRoundFloat)};
}

FrameRect FrameSnapRect(const FrameRect& r) {
    // Each edge rounds up, whereas FrameSnapPoint rounds to the nearest pixel: with a pixel of 1,
    // 10.2..20.2 becomes 11..21.
    return {FrameSnapValue(r.x0), FrameSnapValue(r.y0), FrameSnapValue(r.x1), FrameSnapValue(r.y1)};
}

float FrameSnapValue(float value) {
    return Snap(value, MathCeilFloat);
}
