/*
 * Pins map objects to the host's edge and converts points between the host's parent pixels and the
 * renderer's 0..1 view space. The edge test hands a placement to the circle or rectangle routine,
 * which rewrites its centre in place, and only then is the size changed. The two conversions share
 * one space description, whose rect, magnification, view size and stored sine and cosine must
 * agree with each other. No state is kept between calls.
 */
#include "Game/Ui/Services/WorldMapManagers/MmRenderPlacement.h"

#include "Core/Common/Assert.h"

#include <algorithm>
#include <cmath>

namespace Ui::WorldMapManagers {

namespace {

constexpr float RENDER_EDGE_EPSILON = 1e-6f;

// Without the rim flag an object leaves the circle by its own mean half extent, less the pin
// inset. With radius 95, a 16 x 16 pinned object has the limit 95 + 8 - 18 = 85, so at distance 86
// it already jumps out to 95.
bool MmRenderPinToCircle(const RenderEdge& edge, uint32_t edgeFlags, RenderPlacement* placement) {
    const Vec2 d = {placement->position.x - edge.centre.x, placement->position.y - edge.centre.y};
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    const float objectRadius = (placement->size.x / 2 + placement->size.y / 2) / 2;
    bool onEdge;
    if (edgeFlags & RENDER_EDGE_FLAG_RIM) {
        onEdge = distance >= edge.radius && distance >= objectRadius;
    } else {
        const float limit =
            edge.radius + objectRadius - ((edgeFlags & RENDER_EDGE_FLAG_PINNED) ? RENDER_EDGE_PIN_INSET : 0);
        onEdge = distance * distance > limit * limit;
    }
    if (onEdge) {
        // The floor on the distance avoids a division by zero; an object exactly at the centre has
        // a zero offset and stays there.
        const float k = edge.radius / std::max(distance, RENDER_EDGE_EPSILON);
        placement->position = {edge.centre.x + d.x * k, edge.centre.y + d.y * k};
    }
    return onEdge;
}

// Moves the point from the rectangle's centre along the line to it onto
// the border of the rectangle shrunk by half; false when that is empty.
bool MmRenderOntoShrunkRect(const FrameRect& rect, Vec2 half, Vec2* position) {
    // The min and max accept a rectangle whose corners are given in either order.
    const float x0 = std::min(rect.x0, rect.x1) + half.x, x1 = std::max(rect.x0, rect.x1) - half.x;
    const float y0 = std::min(rect.y0, rect.y1) + half.y, y1 = std::max(rect.y0, rect.y1) - half.y;
    if (x0 > x1 || y0 > y1)
        return false;
    const Vec2 c = {(x0 + x1) / 2, (y0 + y1) / 2};
    const Vec2 d = {position->x - c.x, position->y - c.y};
    // An axis with almost no offset cannot limit the move, so it counts as infinite instead of
    // being divided by.
    const float tx = std::fabs(d.x) > RENDER_EDGE_EPSILON ? (x1 - c.x) / std::fabs(d.x) : INFINITY;
    const float ty = std::fabs(d.y) > RENDER_EDGE_EPSILON ? (y1 - c.y) / std::fabs(d.y) : INFINITY;
    // The cap of 1 leaves a point already within the shrunk rectangle where it is. For 0..190
    // shrunk by 16, the point (400, 95) gets t = 79 / 305 and lands at x = 174.
    const float t = std::min({tx, ty, 1.0f});
    *position = {c.x + d.x * t, c.y + d.y * t};
    return true;
}

bool MmRenderPinToRect(const RenderEdge& edge, uint32_t edgeFlags, Vec2 iconSize, RenderPlacement* placement) {
    const bool rim = (edgeFlags & RENDER_EDGE_FLAG_RIM) != 0;
    const float inset = ((edgeFlags & RENDER_EDGE_FLAG_PINNED) && !rim) ? RENDER_EDGE_PIN_INSET : 0;
    // The inset can make this negative, which shrinks the inside area: a 16 x 16 pinned object
    // gives 8 - 18 = -10, so 0..190 counts as inside only between 10 and 180.
    const Vec2 half = {placement->size.x / 2 - inset, placement->size.y / 2 - inset};
    const FrameRect& r = edge.rect;
    const Vec2 p = placement->position;
    const bool inside = p.x > std::min(r.x0, r.x1) - half.x && p.x < std::max(r.x0, r.x1) + half.x &&
                        p.y > std::min(r.y0, r.y1) - half.y && p.y < std::max(r.y0, r.y1) + half.y;
    // The pinned flag alone never puts an object on a rectangle, unlike on a circle; it only moves
    // the limit.
    if (inside || !(edgeFlags & (RENDER_EDGE_FLAG_RIM | RENDER_EDGE_FLAG_ICON)))
        return false;
    const Vec2 iconHalf = {iconSize.x / 2, iconSize.y / 2};
    // A rim object is on the edge even where the shrunk rectangle is empty
    // (it then stays where it is).
    return MmRenderOntoShrunkRect(r, iconHalf, &placement->position) || rim;
}

}  // namespace

bool MmRenderEdgePin(const RenderEdge& edge, uint32_t edgeFlags, Vec2 iconSize, RenderPlacement* placement) {
    bool onEdge = false;
    switch (edge.type) {
    case RENDER_EDGE_TYPE_CIRCLE: onEdge = MmRenderPinToCircle(edge, edgeFlags, placement); break;
    case RENDER_EDGE_TYPE_RECTANGLE: onEdge = MmRenderPinToRect(edge, edgeFlags, iconSize, placement); break;
    default: ASSERTMSG(false, "No valid case for switch variable 'm_edgeType'"); break;
    }
    // The size changes after the pinning because the edge tests above measure the object's own
    // size.
    if (onEdge && (edgeFlags & (RENDER_EDGE_FLAG_RIM | RENDER_EDGE_FLAG_ICON)))
        placement->size = iconSize;
    placement->onEdge = onEdge;
    return onEdge;
}

FrameRect MmRenderScaleRect(const FrameRect& rect, float magnification) {
    const float cx = (rect.x0 + rect.x1) / 2, cy = (rect.y0 + rect.y1) / 2;
    return {cx + (rect.x0 - cx) * magnification, cy + (rect.y0 - cy) * magnification,
            cx + (rect.x1 - cx) * magnification, cy + (rect.y1 - cy) * magnification};
}

// Set the angle through here: the conversions test the angle for zero but turn by the stored sine
// and cosine, so all three must change together.
void RenderParentSpace::SetRotation(float radians) {
    rotation = radians;
    cosine = std::cos(-radians);
    sine = std::sin(-radians);
}

Vec2 RenderParentSpace::Size() const {
    return {rect.x1 - rect.x0, rect.y1 - rect.y0};
}

Vec2 MmRenderParentToView(const RenderParentSpace& space, Vec2 parentPoint) {
    const FrameRect& r = space.rect;
    const float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    // A magnification of 0 is taken as 1 to keep the division defined; the view size has no such
    // guard and must not be 0.
    const float m = space.magnification != 0 ? space.magnification : 1;
    const float px = parentPoint.x + r.x0, py = parentPoint.y + r.y0;
    Vec2 v = {((px - cx) / m + cx) / space.viewSize.x, ((py - cy) / m + cy) / space.viewSize.y};
    if (space.rotation != 0)
        v = MmRenderRotateAbout(v, {0.5f, 0.5f}, space.cosine, -space.sine);
    return v;
}

// This undoes MmRenderParentToView only for a non-zero magnification. With a rotation it also
// relies on a square view with the rectangle in its middle, as one turns in view units and the
// other in pixels.
Vec2 MmRenderViewToParent(const RenderParentSpace& space, Vec2 viewPoint) {
    const FrameRect& r = space.rect;
    const float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    const float x = viewPoint.x * space.viewSize.x, y = viewPoint.y * space.viewSize.y;
    Vec2 p = {cx + (x - cx) * space.magnification - r.x0, cy + (y - cy) * space.magnification - r.y0};
    if (space.rotation != 0)
        p = MmRenderRotateAbout(p, {(r.x1 - r.x0) / 2, (r.y1 - r.y0) / 2}, space.cosine, space.sine);
    return p;
}

Vec2 MmRenderRotateAbout(Vec2 point, Vec2 pivot, float cosine, float sine) {
    const float x = point.x - pivot.x, y = point.y - pivot.y;
    return {pivot.x + x * cosine - y * sine, pivot.y + x * sine + y * cosine};
}

bool MmRenderIsInParent(const RenderPlacement& placement, Vec2 parentSize, bool hasFrame) {
    const Vec2 p = placement.position, s = placement.size;
    if (hasFrame && (s.x < RENDER_FRAME_SIZE_MIN || s.y < RENDER_FRAME_SIZE_MIN))
        return false;
    // A 16 x 16 object centred at x = -8 still touches the host and counts.
    return p.x + s.x / 2 >= 0 && p.y + s.y / 2 >= 0 && p.x - s.x / 2 <= parentSize.x &&
           p.y - s.y / 2 <= parentSize.y;
}

float MmRenderWheelZoom(float targetZoom, int32_t delta, float maxZoom, float step) {
    // Part notches scale, so +60 moves half a step. From 0.25, +120 with step 0.5 gives -0.25,
    // which clamps to 0. The inner max keeps the upper bound from falling below the lower one,
    // which std::clamp requires.
    return std::clamp(targetZoom + (float(delta) / -120.0f) * step, 0.0f, std::max(maxZoom, 0.0f));
}

}  // namespace Ui::WorldMapManagers
