/*
 * Converts between a fractional zoom, a radius in continent pixels and a rectangle for a given
 * view size. Both directions interpolate linearly between the scales from WorldMapZoomScale and
 * extend the outer segments beyond levels 0 and 3, so a change to one direction needs the same
 * change in the other. The functions keep no state.
 */
#include "Game/Ui/Services/WorldMapRenderer/WorldMapZoom.h"

#include "Game/Ui/Services/WorldMapRenderer/WorldMapCommon.h"

#include <algorithm>
#include <cmath>

namespace WorldMap {

// For a view too wide for the span limit, the remap amounts to scale * k at every level: the steps
// keep their proportions, and level 3 spans exactly WORLD_MAP_VIEW_SPAN_MAX along the wider side.
float WorldMapZoomScale(uint32_t level, const WorldMapViewSize& view) {
    const float low = s_zoomData[0];
    const float top = s_zoomData[WORLD_MAP_ZOOM_LEVELS - 1];
    const float scale = s_zoomData[std::min<uint32_t>(level, WORLD_MAP_ZOOM_LEVELS - 1)];
    const float widest = static_cast<float>(std::max(view.x, view.y));
    if (top * widest <= WORLD_MAP_VIEW_SPAN_MAX) {
        return scale;
    }
    const float k = WORLD_MAP_VIEW_SPAN_MAX / (top * widest);
    const float lowK = low * k;
    return lowK + (scale - low) / (top - low) * (top * k - lowK);
}

float WorldMapZoomRadius(float zoom, const WorldMapViewSize& view) {
    uint32_t i = 0;
    uint32_t j = 1;
    float t = zoom;
    // Zoom 1.25 blends levels 1 and 2 with t 0.25. From 3 up, t counts from level 2, so 3.5 gives
    // t 1.5 and continues the last segment. Below 0, t is negative on the first segment.
    if (zoom >= 3.0f) {
        i = 2;
        j = 3;
        t = zoom - 2.0f;
    } else if (zoom >= 0.0f) {
        i = static_cast<uint32_t>(std::floor(zoom));
        j = std::min<uint32_t>(i + 1, 3);
        t = zoom - static_cast<float>(i);
    }
    const float si = WorldMapZoomScale(i, view);
    const float sj = WorldMapZoomScale(j, view);
    const float radius = static_cast<float>(view.x) * (si + t * (sj - si)) * 0.5f;
    // A zoom far enough below 0 would extrapolate to a negative radius.
    return std::max(radius, 0.0f);
}

float WorldMapZoomOfRadius(float radius, const WorldMapViewSize& view) {
    if (view.x == 0) {
        return 0.0f;
    }
    const float d = radius / (static_cast<float>(view.x) * 0.5f);
    // View bounds that are not numbers (a floor's rectangles read as such)
    // are the most detailed zoom rather than no zoom at all.
    if (!std::isfinite(d)) {
        return 0.0f;
    }
    const float s0 = WorldMapZoomScale(0, view);
    const float s1 = WorldMapZoomScale(1, view);
    const float s2 = WorldMapZoomScale(2, view);
    const float s3 = WorldMapZoomScale(3, view);
    if (d < s0) {
        return (d - s0) / (s1 - s0);
    }
    if (d > s3) {
        return (d - s2) / (s3 - s2) + 2.0f;
    }
    // The search keeps scale(low) <= d <= scale(high) and needs scales that rise with the level.
    // It ends with low at 2 at most, so low + 1 is a valid level; d equal to s3 gives 2 + 1 = 3.
    uint32_t low = 0;
    uint32_t high = WORLD_MAP_ZOOM_LEVELS - 1;
    while (high - low > 1) {
        const uint32_t mid = (low + high) / 2;
        if (WorldMapZoomScale(mid, view) <= d) {
            low = mid;
        } else {
            high = mid;
        }
    }
    const float sl = WorldMapZoomScale(low, view);
    const float sh = WorldMapZoomScale(low + 1, view);
    return static_cast<float>(low) + (d - sl) / (sh - sl);
}

float WorldMapZoomOfRect(const MathRect& rect, const WorldMapViewSize& view) {
    const Vec2 size = WorldMapRectSize(rect);
    // This is the axis on which WorldMapZoomRect places the radius unscaled, so the two undo each
    // other.
    const float half = view.x < view.y ? size.y * 0.5f : size.x * 0.5f;
    return WorldMapZoomOfRadius(half, view);
}

MathRect WorldMapZoomRect(float zoom, const Vec2& centre, const WorldMapViewSize& view) {
    const float aspect = view.y == 0 ? 1.0f : static_cast<float>(view.x) / static_cast<float>(view.y);
    const float r = WorldMapZoomRadius(zoom, view);
    const Vec2 half = view.x >= view.y ? Vec2{r, r / aspect} : Vec2{r * aspect, r};
    // A view without width or height, or a radius of 0, ends here. The unit rectangle lies about
    // the origin, not about centre, and is never empty.
    if (half.x == 0.0f || half.y == 0.0f) {
        return {-0.5f, -0.5f, 0.5f, 0.5f};
    }
    return {centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y};
}

// A rectangle of zero size passes, as the view bounds have before their first zoom.
bool WorldMapRectIsValid(const MathRect& rect) {
    return std::isfinite(rect.x0) && std::isfinite(rect.y0) && std::isfinite(rect.x1) &&
           std::isfinite(rect.y1) && rect.x0 <= rect.x1 && rect.y0 <= rect.y1;
}

}  // namespace WorldMap
