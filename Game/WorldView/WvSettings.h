#pragma once
// The camera settings smoother: the field of view and the zoom range the
// camera uses, gliding toward the tweaker's values or toward those of a
// camera definition while one is set. Owned by the world view; registered
// with the tweaker from Start until it is destroyed. Client context thread
// only.

#include "Game/WorldView/WvCameraMath.h"
#include "Game/WorldView/WvTweaker.h"

namespace Content {
class ICameraDef;
}

namespace WorldViewInt {

class CCameraSettings final : public CCameraTweakerListener {
public:
    CCameraSettings();
    ~CCameraSettings();
    CCameraSettings(const CCameraSettings&) = delete;
    CCameraSettings& operator=(const CCameraSettings&) = delete;

    // Both smooth times 0.1 s, values and targets the tweaker's, no motion;
    // registers with the tweaker once.
    void Start();
    // One smoothing step, then the camera gets the smoothed zoom range.
    void Advance(float gameSeconds);
    // A definition's field of view, zoom range and transition time (at least
    // 0.1 s) become the targets; null goes back to the tweaker's values.
    void SetCameraDef(const Content::ICameraDef* def);
    const Content::ICameraDef* GetCameraDef() const { return m_cameraDef; }

    // The smoothed values the camera controllers read.
    float GetFov() const { return m_fov.value; }
    Vec2 GetZoomRange() const { return m_zoomRange.value; }
    const MathSmoothDampState& GetFovSmoother() const { return m_fov; }
    const MathSmoothDampVec2State& GetZoomRangeSmoother() const { return m_zoomRange; }

    // The tweaker's field of view and zoom range changed.
    void OnParam14(float previous) override;
    void OnParam42(const Vec2* previous) override;

private:
    const Content::ICameraDef* m_cameraDef = nullptr;
    MathSmoothDampState m_fov = {1.0f, 0.0f, 0.0f, 0.0f};
    MathSmoothDampVec2State m_zoomRange = {1.0f, {}, {}, {}};
};

}  // namespace WorldViewInt
