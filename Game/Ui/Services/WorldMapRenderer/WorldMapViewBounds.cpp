/*
 * Moves the visible rectangle of a map floor by interpolating between two clamped ends, m_start
 * and m_target. The methods that change the view write those ends, and Recompute then derives the
 * shown rectangle, its centre and its zoom from them and m_t. AnimateTo restarts m_t from the
 * shown rectangle, while ZoomImmediate and CenterImmediate move both ends and leave m_t as it is.
 * An animation only progresses through Advance.
 */
#include "Game/Ui/Services/WorldMapRenderer/WorldMapViewBounds.h"

#include "Core/Common/Assert.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapZoom.h"

#include <algorithm>

namespace WorldMap {

namespace {

MathRect ScaleAbout(const MathRect& rect, Vec2 scale) {
    const Vec2 c = WorldMapRectCentre(rect);
    const Vec2 half = WorldMapRectSize(rect) * 0.5f;
    return {c.x - half.x * scale.x, c.y - half.y * scale.y, c.x + half.x * scale.x, c.y + half.y * scale.y};
}

MathRect Offset(const MathRect& rect, Vec2 delta) {
    return {rect.x0 + delta.x, rect.y0 + delta.y, rect.x1 + delta.x, rect.y1 + delta.y};
}

MathRect Lerp(const MathRect& a, const MathRect& b, float t) {
    return {MathLerp(a.x0, b.x0, t), MathLerp(a.y0, b.y0, t), MathLerp(a.x1, b.x1, t), MathLerp(a.y1, b.y1, t)};
}

// How far to move [low, high] so it lies inside [min, max] (left edge first).
float Inside(float low, float high, float min, float max) {
    if (low < min) {
        return min - low;
    }
    if (high > max) {
        return max - high;
    }
    return 0.0f;
}

}  // namespace

CWorldMapViewBounds::CWorldMapViewBounds() = default;

// Each axis grows on its own: limits of 512 x 1024 under a view of 1024 x 512 give ratios 2 and
// 0.5, so x doubles about the centre and y stays. Empty limits return early, before the division
// by their size.
MathRect CWorldMapViewBounds::GetEffectiveLimits() const {
    const Vec2 size = WorldMapRectSize(m_limits);
    if (size.x == 0.0f || size.y == 0.0f) {
        return m_limits;
    }
    const Vec2 r{static_cast<float>(m_viewSize.x) / size.x, static_cast<float>(m_viewSize.y) / size.y};
    if (r.x <= 1.0f && r.y <= 1.0f) {
        return m_limits;
    }
    return ScaleAbout(m_limits, {std::max(r.x, 1.0f), std::max(r.y, 1.0f)});
}

MathRect CWorldMapViewBounds::Clamp(const MathRect& rect) const {
    const MathRect limits = GetEffectiveLimits();
    const Vec2 limitSize = WorldMapRectSize(limits);
    // Written as a negated test so that limits that are not numbers also leave the rectangle
    // unchanged.
    if (!(limitSize.x > 0.0f && limitSize.y > 0.0f)) {
        return rect;
    }
    MathRect out = rect;
    const Vec2 size = WorldMapRectSize(out);
    // Shrinking comes before moving, because Inside can only satisfy both edges of a span that
    // fits. A 2000 x 2000 rectangle in 1000 x 500 limits takes the smaller ratio, 0.25, and
    // becomes 500 x 500, keeping its aspect.
    if (limitSize.x < size.x || limitSize.y < size.y) {
        const float ratio = std::min(limitSize.x / size.x, limitSize.y / size.y);
        out = ScaleAbout(out, {ratio, ratio});
    }
    return Offset(out, {Inside(out.x0, out.x1, limits.x0, limits.x1), Inside(out.y0, out.y1, limits.y0, limits.y1)});
}

void CWorldMapViewBounds::Recompute() {
    m_currentBounds = Lerp(m_start, m_target, m_t.value);
    ASSERTMSG(WorldMapRectIsValid(m_currentBounds), "MathRectIsValid(m_currentBounds)");
    m_center = WorldMapRectCentre(m_currentBounds);
    m_zoom = WorldMapZoomOfRect(m_currentBounds, m_viewSize);
}

void CWorldMapViewBounds::Advance(float dt) {
    if (m_t.value != m_t.target) {
        MathSmoothDamp(&m_t, dt);
        // The smoothing only approaches its target, so the last thousandth is snapped. Making the
        // start equal to the target lets the interpolation give the target exactly.
        if (m_t.target - m_t.value < 0.001f) {
            m_t.value = m_t.target;
            m_t.velocity = 0.0f;
            m_start = m_target;
        }
    }
    Recompute();
}

void CWorldMapViewBounds::AnimateTo(const MathRect& rect) {
    m_target = Clamp(rect);
    // Starting from the rectangle shown now lets a new animation interrupt a running one without a
    // jump.
    m_start = Clamp(m_currentBounds);
    m_t.value = 0.0f;
    m_t.velocity = 0.0f;
    Recompute();
}

void CWorldMapViewBounds::ZoomAnimated(float zoom, const Vec2& offset) {
    AnimateTo(WorldMapZoomRect(zoom, m_center + offset, m_viewSize));
}

// Both ends get the zoom about their own centres, so a pan under way carries on at the new zoom.
void CWorldMapViewBounds::ZoomImmediate(float zoom, const Vec2& offset) {
    m_start = Clamp(WorldMapZoomRect(zoom, WorldMapRectCentre(m_start) + offset, m_viewSize));
    m_target = Clamp(WorldMapZoomRect(zoom, WorldMapRectCentre(m_target) + offset, m_viewSize));
    Recompute();
}

void CWorldMapViewBounds::PanAnimated(const Vec2& point) {
    // The target's size is used, not the shown one, so a pan during a zoom still ends at that
    // zoom.
    const Vec2 half = WorldMapRectSize(m_target) * 0.5f;
    AnimateTo({point.x - half.x, point.y - half.y, point.x + half.x, point.y + half.y});
}

void CWorldMapViewBounds::CenterImmediate(const Vec2& point) {
    const Vec2 size = WorldMapRectSize(m_currentBounds);
    if (size.x == 0.0f && size.y == 0.0f) {
        return;
    }
    const Vec2 delta = point - m_center;
    // The shift is taken as a fraction of the shown size and applied to each end's own size. With
    // 100 pixels shown, a shift of 50 is 0.5, and a target 200 wide moves by 100. The interpolated
    // centre then lands on the point, unless clamping holds it back.
    const Vec2 f{size.x == 0.0f ? 0.0f : delta.x / size.x, size.y == 0.0f ? 0.0f : delta.y / size.y};
    const Vec2 startSize = WorldMapRectSize(m_start);
    const Vec2 targetSize = WorldMapRectSize(m_target);
    m_start = Clamp(Offset(m_start, {f.x * startSize.x, f.y * startSize.y}));
    m_target = Clamp(Offset(m_target, {f.x * targetSize.x, f.y * targetSize.y}));
    Recompute();
}

void CWorldMapViewBounds::SetLimits(const MathRect& rect) {
    m_limits = rect;
    m_start = Clamp(m_start);
    m_target = Clamp(m_target);
    m_t.value = 0.0f;
    m_t.velocity = 0.0f;
    Recompute();
}

void CWorldMapViewBounds::SetViewSize(const WorldMapViewSize& size) {
    if (size == m_viewSize) {
        return;
    }
    // Saved first, since Recompute overwrites m_zoom. The new size must be stored before
    // ZoomAnimated, which builds its rectangle from it.
    const float zoom = m_zoom;
    m_viewSize = size;
    ZoomAnimated(zoom, {0.0f, 0.0f});
    // The start also gets a rectangle for the new size, so a resize shows at once instead of
    // gliding from the old shape.
    m_start = Clamp(WorldMapZoomRect(zoom, m_center, m_viewSize));
    Recompute();
}

float CWorldMapViewBounds::GetTargetZoom() const {
    return WorldMapZoomOfRect(m_target, m_viewSize);
}

}  // namespace WorldMap
