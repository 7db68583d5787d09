#pragma once
// A world renderer: the game renderer while the game is played, the
// cut-scene renderer during cut-scenes. Both hand the frame to the map; a
// renderer fixes the view, the projection, the viewport and the passes.

#include "Game/WorldView/WvContext.h"

namespace WorldViewInt {

class IRenderer {
public:
    virtual ~IRenderer() = default;
    virtual void Advance(float gameSeconds, float realSeconds) = 0;
    virtual void GetDepthRange(float* zNear, float* zFar) = 0;
    virtual int IsCameraAvailable() = 0;
    // The result is the device's frame submission.
    virtual int Render(float value, int eye, int worldDisabled) = 0;
    virtual void SetViewport(const WorldViewRect* rect) = 0;
    virtual void GetWorldRay(const Vec2* screenPoint, Vec3* worldRayOrigin, Vec3* worldRayDirection) = 0;
    virtual Vec2* WorldToScreen(const Vec3* point, Vec2* screenPoint, float* distanceFromViewPlane) = 0;
};

}  // namespace WorldViewInt
