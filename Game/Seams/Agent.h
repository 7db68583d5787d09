#pragma once
// The world view and the agents, until they exist: there is no camera and
// no agent asset. The agents' Start, Clear and GetControlled reach the
// thread's agent world.
// Tests derive from these to watch the calls.

#include "Game/Agent/Agent.h"

class CSeamWorldView : public Agent::IWorldView {
public:
    void Create() override {}
    void Destroy() override {}
    void Advance(float gameStep, float unscaledStep) override {}
    void CameraStep(float frameTime) override {}
    void Render(float frameTime, uint32_t pass) override {}
    void SetProjectionWindow(float x0, float y0, float x1, float y1) override {}
    void PlaceCamera(const Vec3& position, float facing, uint32_t flags, bool usingManifest) override {
       }
    bool GetCamera(Vec3* position, Vec3* target) override { return false; }
    void SetCameraMode(uint32_t mode) override {}
    void PassA() override {}
    void PassB() override {}
    void OnDisconnected() override {}
    void OnCinemaEnd() override {}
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
