#pragma once
// The view context's world view over the world view context: created with
// the view, the game renderer prepared when the camera is placed, begun
// when gameplay begins, advanced and rendered each frame.

#include "Game/Agent/Agent.h"

class CWvAgentWorldView final : public Agent::IWorldView {
public:
    void Create() override;
    void Destroy() override;
    void Advance(float gameStep, float unscaledStep) override;
    void CameraStep(float frameTime) override {}
    void Render(float frameTime, uint32_t pass) override;
    void SetProjectionWindow(float x0, float y0, float x1, float y1) override;
    void PlaceCamera(const Vec3& position, float facing, uint32_t flags, bool usingManifest) override;
    bool GetCamera(Vec3* position, Vec3* target) override;
    void SetCameraMode(uint32_t mode) override;
    void PassA() override {}
    void PassB() override {}
    void OnDisconnected() override;
    void OnCinemaEnd() override {}

private:
    uint32_t m_cameraMode = WORLD_VIEW_CAMERA_FRONTEND;
};
