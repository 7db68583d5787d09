#pragma once
// The cut-scene renderer: the cut-scene player's view and scene; with no
// map it clears the frame to black. It has no camera: the world ray and
// screen point queries are caller errors.

#include "Game/WorldView/WvRenderer.h"

namespace WorldViewInt {

inline constexpr float CINEMA_DEFAULT_FAR = 60000.0f;
inline constexpr float CINEMA_DEFAULT_FOV = 1.3f;

class CCinemaRenderer final : public IRenderer {
public:
    void Advance(float gameSeconds, float realSeconds) override {}
    void GetDepthRange(float* zNear, float* zFar) override;
    int IsCameraAvailable() override { return 0; }
    int Render(float value, int eye, int worldDisabled) override;
    void SetViewport(const WorldViewRect* rect) override {}
    void GetWorldRay(const Vec2* screenPoint, Vec3* worldRayOrigin, Vec3* worldRayDirection) override;
    Vec2* WorldToScreen(const Vec3* point, Vec2* screenPoint, float* distanceFromViewPlane) override;
};

}  // namespace WorldViewInt
