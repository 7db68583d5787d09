#pragma once
// The world view and the agents, until they exist: there is no camera
// control and no agent asset. The world view is a fixed stage view: it
// looks at the placed position from behind and above and draws the map's
// scene. The agents' Start, Clear and GetControlled reach the thread's
// agent world.
// Tests derive from these to watch the calls.

#include "Game/Agent/Agent.h"

// The stage view's eye and target for a position and a facing (radians
// about z, 0 along +x); z grows downward.
struct SeamStageView {
    Vec3 eye;
    Vec3 target;
};
inline constexpr float SEAM_STAGE_BEHIND = 600.0f;
inline constexpr float SEAM_STAGE_ABOVE = 400.0f;
SeamStageView SeamStageViewPlace(const Vec3& position, float facing);

class CSeamWorldView : public Agent::IWorldView {
public:
    void Create() override {}
    void Destroy() override { m_placed = false; }
    void Advance(float gameStep, float unscaledStep) override {}
    // Updates the thread's map with the stage view.
    void CameraStep(float frameTime) override;
    // Draws the map's scene through its main camera (nothing before a
    // placement or without a map scene).
    void Render(float frameTime, uint32_t pass) override;
    void SetProjectionWindow(float x0, float y0, float x1, float y1) override {}
    void PlaceCamera(const Vec3& position, float facing, uint32_t flags, bool usingManifest) override;
    // The stage view's eye and target once placed.
    bool GetCamera(Vec3* position, Vec3* target) override;
    void SetCameraMode(uint32_t mode) override {}
    void PassA() override {}
    void PassB() override {}
    void OnDisconnected() override { m_placed = false; }
    void OnCinemaEnd() override {}

private:
    SeamStageView m_view = {};
    bool m_placed = false;
};

class CSeamAgents : public Agent::IAgents {
public:
    void ViewInit() override {}
    void ViewAdvance(float gameStep) override {}
    void ViewConnect() override {}
    void ViewDisconnect() override {}
    void GetAssetCounts(uint32_t* loaded, uint32_t* total) override {}
    void OnRelocate() override {}
    void OnGameplay() override {}
    void OnResume() override {}
    void SelectAdvance(float gameStep) override {}
    void SelectSetGameplay(bool on) override {}
    void SelectDisconnect() override {}
    // Stops and starts the agent world on the map's collision scene.
    void Clear() override;
    void Start() override;
    bool GetControlled(Vec3* facing, Vec3* position, Vec3* velocity) override;
    uint32_t GetCaptureTiles() override { return 0; }
};
