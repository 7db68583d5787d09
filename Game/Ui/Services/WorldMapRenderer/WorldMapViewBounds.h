#pragma once
// The visible rectangle of a world-map floor: the rectangle shown now, the
// start and target of its animation, the limits it stays inside (the
// floor's clamped view) and the view's pixel size. The animation parameter
// t glides from 0 to 1 by critically damped smoothing; the current
// rectangle is start + t (target - start). Rectangles are continent pixels,
// MathRect {left, bottom, right, top}.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"

namespace WorldMap {

class CWorldMapViewBounds {
public:
    CWorldMapViewBounds();

    void Advance(float dt);
    void AnimateTo(const MathRect& rect);
    void ZoomAnimated(float zoom, const Vec2& offset);
    void ZoomImmediate(float zoom, const Vec2& offset);
    void PanAnimated(const Vec2& point);
    void CenterImmediate(const Vec2& point);
    void SetLimits(const MathRect& rect);
    void SetViewSize(const WorldMapViewSize& size);
    void SetSmoothTime(float seconds) { m_t.smoothTime = seconds; }

    const MathRect& GetCurrent() const { return m_currentBounds; }
    const MathRect& GetTarget() const { return m_target; }
    Vec2 GetCenter() const { return m_center; }
    float GetZoom() const { return m_zoom; }
    float GetTargetZoom() const;
    const WorldMapViewSize& GetViewSize() const { return m_viewSize; }
    // The limits, enlarged about their centre where the view is larger in
    // pixels than the limits are in continent pixels.
    MathRect GetEffectiveLimits() const;
    // The rectangle scaled down uniformly to fit the effective limits, then
    // moved inside them; unchanged while the limits are empty.
    MathRect Clamp(const MathRect& rect) const;

private:
    void Recompute();

    MathRect m_currentBounds{};
    Vec2 m_center{};
    float m_zoom = 0.0f;
    MathRect m_start{};
    MathRect m_target{};
    MathRect m_limits{};
    WorldMapViewSize m_viewSize{};
    MathSmoothDampState m_t{0.25f, 1.0f, 1.0f, 0.0f};
};

}  // namespace WorldMap
