#pragma once
// The view context's world view over the world view context: created with
// the view, the game renderer prepared when the camera is placed, drawn
// under the loading scene at the end of a map's load, begun when gameplay
// begins, advanced and rendered each frame.

#include "Game/Agent/Agent.h"
#include "Game/WorldView/WvFrameWatch.h"

class CWvAgentWorldView final : public Agent::IWorldView {
public:
    // Whether a file the world draws is pending; tests give their own.
    using FFilesPending = bool (*)();
    // The clocks of the frame watch; tests give their own.
    using FClocks = WorldViewInt::FrameClocks (*)();

    CWvAgentWorldView();
    CWvAgentWorldView(FFilesPending filesPending, FClocks clocks);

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
    void DrawUnderLoadScene() override;
    bool HasDrawnWholeFrame() override;

private:
    // Times the frame that just ended; once the watched span has passed,
    // logs its longest frame by the wall clock and by the thread's
    // processor time.
    void WatchFrame();

    uint32_t m_cameraMode = WORLD_VIEW_CAMERA_FRONTEND;
    FFilesPending m_filesPending;
    FClocks m_clocks;
    WorldViewInt::CWholeFrames m_wholeFrames;
    WorldViewInt::CFrameWatch m_frameWatch;
    // Set while the world draws under a map's loading scene: the frames of
    // the gameplay that follows are watched.
    bool m_underLoadScene = false;
    WorldViewInt::FrameClocks m_lastFrame = {};
};
