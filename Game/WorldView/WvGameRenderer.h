#pragma once
// The game renderer: draws the map through the game camera. Its creation
// and its deletion both reset the camera manager. The view-projection
// matrix and its inverse are refreshed at most once a frame, on the first
// world ray or screen point asked after Advance.

#include "Core/Basics/MathTransform.h"
#include "Game/WorldView/WvRenderer.h"

class CIGrCamera;

namespace WorldViewInt {

// The parts of a camera view.
struct CEyeView {
    Vec3 eye;
    Vec3 center;
    Vec3 up;
    float fov;
};

class CGameRenderer final : public IRenderer {
public:
    CGameRenderer();
    ~CGameRenderer() override;
    CGameRenderer(const CGameRenderer&) = delete;
    CGameRenderer& operator=(const CGameRenderer&) = delete;

    void Advance(float gameSeconds, float realSeconds) override;
    void GetDepthRange(float* zNear, float* zFar) override;
    int IsCameraAvailable() override { return 1; }
    int Render(float value, int eye, int worldDisabled) override;
    void SetViewport(const WorldViewRect* rect) override;
    void GetWorldRay(const Vec2* screenPoint, Vec3* worldRayOrigin, Vec3* worldRayDirection) override;
    Vec2* WorldToScreen(const Vec3* point, Vec2* screenPoint, float* distanceFromViewPlane) override;

    // Makes the controlled character the camera's viewpoint agent.
    void Activate();
    // Places the camera behind the start point and has the map load what
    // the view needs; the device's frame submission.
    int Prepare(const Vec3* startPoint, float yaw, int flag, float value);
    // The camera's current view for an eye kind (stereo eyes apart).
    void GetEyeView(int eye, CEyeView* out);
    // Loads the view and projection of an eye kind; an unusable frustum is
    // logged and drawn with an identity view.
    void SetTransforms(int eye);

    // How many times the matrices were refreshed.
    uint32_t GetMatrixRefreshCount() const { return m_refreshCount; }
    const WorldViewRect& GetViewport() const { return m_viewport; }
    // The view-projection of world rays and screen points (refreshed when
    // stale).
    const Matrix& GetViewProjection() {
        RefreshMatrices();
        return m_viewProj;
    }

private:
    void RefreshMatrices() {
        if (m_matricesStale)
            ComputeMatrices();
    }
    void ComputeMatrices();
    void GetBaseView(CEyeView* out);
    // Tells the frame log when the view moved since the last render.
    void NoteViewMotion(const CEyeView& view);

    Matrix m_viewProj;
    WorldViewRect m_viewport = WORLD_VIEW_FULL_RECT;
    CIGrCamera* m_camera = nullptr;
    int m_matricesStale = 1;
    uint32_t m_refreshCount = 0;
    // The eye and centre of the last render, once there was one.
    Vec3 m_lastEye{};
    Vec3 m_lastCenter{};
    bool m_hasRendered = false;
};

}  // namespace WorldViewInt
