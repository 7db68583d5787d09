#pragma once
// What the view asks of the world view (camera and 3D view) and of the
// agents (agent view context, agent selection, the controlled agent).

#include "Core/Basics/Math.h"

#include <cstdint>

// Camera modes of the world view.
enum : uint32_t {
    WORLD_VIEW_CAMERA_FRONTEND = 0,
    WORLD_VIEW_CAMERA_GAME = 1,
    WORLD_VIEW_CAMERA_OTHER = 2,
};

namespace Agent {

class IWorldView {
public:
    virtual void Create() = 0;
    virtual void Destroy() = 0;
    virtual void Advance(float gameStep, float unscaledStep) = 0;
    virtual void CameraStep(float frameTime) = 0;
    // Renders the 3D view (pass 0 normal, 1 and 2 the two capture passes).
    virtual void Render(float frameTime, uint32_t pass) = 0;
    virtual void SetProjectionWindow(float x0, float y0, float x1, float y1) = 0;
    virtual void PlaceCamera(const Vec3& position, float facing, uint32_t flags,
                             bool usingManifest) = 0;
    // The camera's position and target; false without a camera.
    virtual bool GetCamera(Vec3* position, Vec3* target) = 0;
    virtual void SetCameraMode(uint32_t mode) = 0;
    virtual void PassA() = 0;
    virtual void PassB() = 0;
    virtual void OnDisconnected() = 0;
    // A closing cinematic ended.
    virtual void OnCinemaEnd() = 0;
    // The loaded map's world draws under the loading scene from now on, so
    // that what its first frames need (files, shaders) is ready before the
    // scene ends; the loading scene stays until `HasDrawnWholeFrame`.
    virtual void DrawUnderLoadScene() = 0;
    // Whether the world has drawn a whole frame since it was placed: one in
    // which nothing it drew still waited for its file.
    virtual bool HasDrawnWholeFrame() = 0;

protected:
    ~IWorldView() = default;
};

class IAgents {
public:
    virtual void ViewInit() = 0;
    virtual void ViewAdvance(float gameStep) = 0;
    virtual void ViewConnect() = 0;
    virtual void ViewDisconnect() = 0;
    virtual void GetAssetCounts(uint32_t* loaded, uint32_t* total) = 0;
    virtual void OnRelocate() = 0;
    virtual void OnGameplay() = 0;
    virtual void OnResume() = 0;
    virtual void SelectAdvance(float gameStep) = 0;
    virtual void SelectSetGameplay(bool on) = 0;
    virtual void SelectDisconnect() = 0;
    virtual void Clear() = 0;
    virtual void Start() = 0;
    // The controlled agent's facing, position and velocity; false when no
    // agent is controlled.
    virtual bool GetControlled(Vec3* facing, Vec3* position, Vec3* velocity) = 0;
    // Tiles per side of a tiled capture.
    virtual uint32_t GetCaptureTiles() = 0;

protected:
    ~IAgents() = default;
};

}  // namespace Agent

Agent::IWorldView* WorldViewGet();
Agent::IAgents* AgentsGet();
