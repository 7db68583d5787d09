#include "Game/WorldView/WvRenderView.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/MapObject.h"
#include "Engine/PostProc/PostProc.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/WorldView/WvGameRenderer.h"
#include "Game/WorldView/WvManager.h"
#include "Game/WorldView/WvTweaker.h"

#include <algorithm>
#include <cmath>

namespace WorldViewInt {

namespace {

// The world's frame starts on opaque black where nothing is drawn.
constexpr uint32_t kWvRenderWorldClear = 0xFF000000;
constexpr float kWvRenderNearScale = 2.44140625f * 0.000244140625f;

}  // namespace

void WvRenderResetCamera() {
    if (Camera::s_manager)
        Camera::s_manager->Reset();
}

void WvRenderAdvanceCamera(float gameSeconds, float realSeconds) {
    if (Camera::s_manager)
        Camera::s_manager->Advance(gameSeconds, realSeconds);
}

void WvRenderCameraView(CEyeView* out) {
    *out = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, WORLD_VIEW_DEFAULT_FOV};
    if (Camera::s_manager)
        Camera::s_manager->GetView(1, &out->eye, &out->center, &out->up, &out->fov);
}

void WvRenderPlaceCamera(const Vec3& point, float yaw) {
    if (Camera::s_manager)
        Camera::s_manager->PlaceBehind(point, yaw);
}

void WvRenderSetViewpointToControlled() {
    if (!Camera::s_manager)
        return;
    IAvContext* agents = AgentViewContextGet();
    IAvCharacter* controlled = agents ? agents->GetControlledAvCharacter() : nullptr;
    Camera::s_manager->SetViewpointAgent(controlled);
}

WvStereo WvRenderStereo() {
    const ICameraTweaker* tweaker = CameraSettings();
    if (!tweaker)
        return {0.0f, 0.0f};
    return {tweaker->GetStereoSeparation(), tweaker->GetStereoConvergence()};
}

float WvRenderViewDistance(const Vec3& eye) {
    NMap::IMap* map = MapThunkGetMap();
    if (!map)
        return WORLD_VIEW_FAR_WITHOUT_MAP;
    const float far = map->GetFarDistance(eye, false);
    // A map without a view distance yet (or a broken one) still gets a
    // usable depth range.
    return std::isfinite(far) ? std::max(far, WORLD_VIEW_LEAST_FAR) : WORLD_VIEW_LEAST_FAR;
}

float WvRenderUsableFov(float fov) {
    if (std::isfinite(fov) && fov > 0.0f && fov < MATH_PI)
        return fov;
    LogMsg(LOG_SEVERITY_ERROR, "World view: field of view %f replaced by the default.", fov);
    return WORLD_VIEW_DEFAULT_FOV;
}

void WvRenderMapBegin(NMap::IMap* map, float fov, float zFar) {
    PostProcBegin(1, kWvRenderWorldClear);
    map->RenderBegin(fov, zFar, true);
    if (CIGrCamera* camera = map->GetCamera())
        PostProcRenderScene(camera, nullptr, POST_SURFACE_COUNT, POST_SCENE_SURFACE);
}

void WvRenderMapEnd(NMap::IMap* map) {
    map->RenderEnd(true);
    PostProcEnd();
}

float WvRenderNearPlane(float zFar, float fov) {
    return zFar * kWvRenderNearScale * (WORLD_VIEW_DEFAULT_FOV / WvRenderUsableFov(fov));
}

}  // namespace WorldViewInt
