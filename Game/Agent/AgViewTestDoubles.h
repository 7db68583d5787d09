#pragma once
// Test doubles of what the view asks of the world view and the agents:
// every operation does nothing and the queries answer that there is no
// camera and no controlled agent, and that the world has drawn a whole
// frame. Tests derive from them to watch calls.

#include "Game/Agent/Agent.h"

class CAgTestWorldView : public Agent::IWorldView {
public:
    void Create() override {}
    void Destroy() override {}
    void Advance(float gameStep, float unscaledStep) override {}
    void CameraStep(float frameTime) override {}
    void Render(float frameTime, uint32_t pass) override {}
    void SetProjectionWindow(float x0, float y0, float x1, float y1) override {}
    void PlaceCamera(const Vec3& position, float facing, uint32_t flags, bool usingManifest) override {}
    bool GetCamera(Vec3* position, Vec3* target) override { return false; }
    void SetCameraMode(uint32_t mode) override {}
    void PassA() override {}
    void PassB() override {}
    void OnDisconnected() override {}
    void OnCinemaEnd() override {}
    void DrawUnderLoadScene() override {}
    bool HasDrawnWholeFrame() override { return true; }
};

class CAgTestAgents : public Agent::IAgents {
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
    void Clear() override {}
    void Start() override {}
    bool GetControlled(Vec3* facing, Vec3* position, Vec3* velocity) override { return false; }
    uint32_t GetCaptureTiles() override { return 0; }
};
