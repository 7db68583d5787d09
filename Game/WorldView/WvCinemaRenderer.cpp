/*
 * Draws a cut-scene frame from the camera of the cinema context in use. Render fetches that
 * camera, gets the depth range from GetDepthRange, loads the view and projection, draws the world
 * pass between a begin and end pair, then draws the screen pass and flushes. Whether there is a
 * map with a running camera decides which pair is used. The transforms are pushed first and popped
 * last, so the caller's are restored.
 */
#include "Game/WorldView/WvCinemaRenderer.h"

#include "Core/Common/Assert.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinContextOverride.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/MapObject.h"
#include "Engine/PostProc/PostProc.h"
#include "Game/WorldView/WvRenderView.h"

namespace WorldViewInt {

namespace {

// The cut-scene's near plane is its far plane / 4096.
constexpr float kWvCinemaNearScale = 0.000244140625f;

}  // namespace

// Asks for the camera itself, so it also works outside Render. Without a map the far plane is
// 60000 and the near plane 60000 / 4096, about 14.65.
void CCinemaRenderer::GetDepthRange(float* zNear, float* zFar) {
    ASSERTMSG(zNear, "zNear");
    ASSERTMSG(zFar, "zFar");
    if (!zNear || !zFar)
        return;
    Vec3 eye = {};
    Vec3 center = {};
    Vec3 up = {};
    float fov = CINEMA_DEFAULT_FOV;
    CinemaContextInUse()->GetCameraFrame(&eye, &center, &up, &fov);
    *zFar = MapThunkGetMap() ? WvRenderViewDistance(eye) : CINEMA_DEFAULT_FAR;
    *zNear = *zFar * kWvCinemaNearScale;
}

int CCinemaRenderer::Render(float value, int eye, int worldDisabled) {
    GrDevApplySettings();
    Vec3 eyePoint = {};
    Vec3 center = {1.0f, 0.0f, 0.0f};
    Vec3 up = {0.0f, 0.0f, -1.0f};
    float fov = CINEMA_DEFAULT_FOV;
    // The map is drawn only through a running cut-scene's camera; without
    // one the frame is black.
    NMap::IMap* map = MapThunkGetMap();
    // Clearing the local pointer sends every later step down the path without a map, so begin and
    // end always match.
    if (map && !CinemaContextInUse()->GetCameraFrame(&eyePoint, &center, &up, &fov))
        map = nullptr;
    float zNear = 0.0f;
    float zFar = 0.0f;
    GetDepthRange(&zNear, &zFar);
    // These pushes are undone by the pops at the end, so a return added in between would leave the
    // stacks unbalanced.
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransPush(GR_TRANSFORM_VIEW);
    if (map) {
        map->Update(value, eyePoint, center, up);
        GrTransLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, eyePoint, center, up);
        GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
        // The same usable fov goes to the projection here and to WvRenderMapBegin below; change
        // them together.
        GrTransPerspective(GR_TRANSFORM_PROJECTION, WvRenderUsableFov(fov), zNear, zFar);
    }
    CinemaContextInUse()->ApplyCamera(zNear, zFar);
    GrDevSetViewport({0.0f, 0.0f, 1.0f, 1.0f});
    GrPerfBegin("CinRenderBegin");
    if (map)
        WvRenderMapBegin(map, WvRenderUsableFov(fov), zFar);
    else
        PostProcBegin(1, 0);
    GrPerfEnd();
    GrPerfBegin("CinRender");
    CinemaContextInUse()->Render(Cinema::CIN_PASS_WORLD);
    GrPerfEnd();
    GrPerfBegin("CinRenderEnd");
    if (map)
        WvRenderMapEnd(map);
    else
        PostProcEnd();
    GrPerfEnd();
    GrPerfBegin("CinRenderUi");
    // Drawn after the map or post-processing pair has ended, so it is not part of what that pair
    // encloses.
    CinemaContextInUse()->Render(Cinema::CIN_PASS_SCREEN);
    GrPerfEnd();
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    return GrDevFlush() ? 1 : 0;
}

// Reports the call, then still zeroes the outputs it was given, so a build that runs on past the
// assert leaves no stale ray.
void CCinemaRenderer::GetWorldRay(const Vec2* screenPoint, Vec3* worldRayOrigin, Vec3* worldRayDirection) {
    ASSERTMSG(false, "");
    if (worldRayOrigin)
        *worldRayOrigin = {};
    if (worldRayDirection)
        *worldRayDirection = {};
}

// Returns the pointer it was given, which is null when the caller passed null.
Vec2* CCinemaRenderer::WorldToScreen(const Vec3* point, Vec2* screenPoint, float* distanceFromViewPlane) {
    ASSERTMSG(false, "");
    if (screenPoint)
        *screenPoint = {};
    if (distanceFromViewPlane)
        *distanceFromViewPlane = 0.0f;
    return screenPoint;
}

}  // namespace WorldViewInt
