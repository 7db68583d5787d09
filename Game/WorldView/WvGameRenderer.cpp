/*
 * Builds the world's view from the game camera, lets the cinema context replace it, and draws the
 * map and the cut-scene passes through it. Advance moves the camera and only marks the cached
 * view-projection stale; the next ray or screen query recomputes it. Rendering, preparing and
 * recomputing share SetTransforms, each between a push and a pop of both transforms, so the
 * caller's own come back afterwards.
 */
#include "Game/WorldView/WvGameRenderer.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinContextOverride.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Frame/FrameLog.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapObject.h"
#include "Engine/PostProc/PostProc.h"
#include "Game/WorldView/WvRenderView.h"

#include <cmath>

namespace WorldViewInt {

namespace {

// A frustum corner this far out on every axis means the view is unusable.
constexpr float kWvFrustumLimit = 1e6f;
// An eye or centre that moved less than this between two renders (world
// units, a small part of a pixel at the game camera's distance) stands still.
constexpr float kWvStillUnits = 0.01f;

// The eight corners of the normalised cube (x, y = +-1; near and far).
void WvUnprojectCorners(Vec3 corners[8]) {
    // The bits of the index pick the corner: bit 0 is x, bit 1 is y, bit 2 the depth end. Corner 5
    // is x = 1, y = -1 with the depth flag set.
    for (uint32_t i = 0; i < 8; ++i)
        GrTransUnproject(&corners[i], (i & 4) != 0, (i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f);
}

// Valid when on at least one axis every corner lies strictly inside the
// limits.
bool WvFrustumUsable(const Vec3 corners[8]) {
    // One good axis is enough: corners at x = 3e6 still pass if all their y values are within the
    // limit. A NaN fails both comparisons, so it counts as outside.
    for (uint32_t axis = 0; axis < 3; ++axis) {
        bool inside = true;
        for (uint32_t i = 0; i < 8 && inside; ++i) {
            const float v = (&corners[i].x)[axis];
            inside = v > -kWvFrustumLimit && v < kWvFrustumLimit;
        }
        if (inside)
            return true;
    }
    return false;
}

void WvLogBadFrustum(const CEyeView& view, const Vec3 corners[8]) {
    LogMsg(LOG_SEVERITY_ERROR, "Invalid frustum:");
    LogMsg(LOG_SEVERITY_ERROR, "CameraEye = %f, %f, %f", view.eye.x, view.eye.y, view.eye.z);
    LogMsg(LOG_SEVERITY_ERROR, "CameraCenter = %f, %f, %f", view.center.x, view.center.y, view.center.z);
    LogMsg(LOG_SEVERITY_ERROR, "CameraFov = %f", view.fov);
    for (uint32_t i = 0; i < 8; ++i)
        LogMsg(LOG_SEVERITY_ERROR, "Point %u: %f, %f, %f", i, corners[i].x, corners[i].y, corners[i].z);
}

}  // namespace

CGameRenderer::CGameRenderer() {
    MathMatrixIdentity(&m_viewProj);
    m_camera = GrCameraCreate();
    WvRenderResetCamera();
}

CGameRenderer::~CGameRenderer() {
    WvRenderResetCamera();
    ASSERTMSG(m_camera, "m_refCount");
    if (m_camera)
        m_camera->DecRef();
}

void CGameRenderer::Advance(float gameSeconds, float realSeconds) {
    WvRenderAdvanceCamera(gameSeconds, realSeconds);
    m_matricesStale = 1;
}

void CGameRenderer::SetViewport(const WorldViewRect* rect) {
    if (rect)
        m_viewport = *rect;
}

void CGameRenderer::GetBaseView(CEyeView* out) {
    WvRenderCameraView(out);
    // Runs after the camera has filled the view, so a cinema context that writes nothing leaves
    // the camera's values standing.
    CinemaContextInUse()->GetCameraFrame(&out->eye, &out->center, &out->up, &out->fov);
}

void CGameRenderer::GetEyeView(int eye, CEyeView* out) {
    GetBaseView(out);
    if (eye != WORLD_VIEW_EYE_LEFT && eye != WORLD_VIEW_EYE_RIGHT)
        return;
    const WvStereo stereo = WvRenderStereo();
    Vec3 d = out->center - out->eye;
    const float length = MathLength(d);
    MathNormalizeSafeInPlace(&d, 1e-6f);
    // Both eyes share this centre, since it is worked out before the eye moves. With a distance of
    // 10 and a convergence of 0.25 it comes 2.5 nearer.
    out->center = out->center - d * (stereo.convergence * length);
    const float s = eye == WORLD_VIEW_EYE_LEFT ? -stereo.separation : stereo.separation;
    // The cross product is the sideways axis: up (0, 0, -1) and d (1, 0, 0) give (0, -1, 0), so a
    // negative s moves the eye towards +y.
    out->eye = out->eye + MathCross(out->up, d) * s;
}

void CGameRenderer::GetDepthRange(float* zNear, float* zFar) {
    ASSERTMSG(zNear, "zNear");
    ASSERTMSG(zFar, "zFar");
    if (!zNear || !zFar)
        return;
    CEyeView view;
    GetBaseView(&view);
    // Taken from the base view, so both stereo eyes get the same range; the near plane needs the
    // far one first.
    const float far = WvRenderViewDistance(view.eye);
    *zFar = far;
    *zNear = WvRenderNearPlane(far, view.fov);
}

void CGameRenderer::SetTransforms(int eye) {
    CEyeView view;
    GetEyeView(eye, &view);
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransLookAt(GR_TRANSFORM_VIEW, view.eye, view.center, view.up);
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    // Without a back buffer size the projection stays the identity.
    if (GrDevGetMetric(GR_METRIC_BACK_BUFFER_CX) && GrDevGetMetric(GR_METRIC_BACK_BUFFER_CY)) {
        float zNear = 0.0f;
        float zFar = 0.0f;
        GetDepthRange(&zNear, &zFar);
        GrTransPerspectiveSubRect(GR_TRANSFORM_PROJECTION, {m_viewport.x0, m_viewport.y0, m_viewport.x1, m_viewport.y1},
                                  WvRenderUsableFov(view.fov), zNear, zFar);
    }
    Vec3 corners[8];
    WvUnprojectCorners(corners);
    if (WvFrustumUsable(corners))
        return;
    WvLogBadFrustum(view, corners);
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
}

void CGameRenderer::ComputeMatrices() {
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransPush(GR_TRANSFORM_VIEW);
    SetTransforms(WORLD_VIEW_EYE_SINGLE);
    // Must run between the set and the pops, while the single eye's transforms are loaded; rays
    // and screen points therefore ignore the stereo offset.
    GrCameraUpdateFrustum(m_camera);
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    GrCameraGetViewProjection(m_camera, &m_viewProj);
    m_matricesStale = 0;
    ++m_refreshCount;
}

void CGameRenderer::GetWorldRay(const Vec2* screenPoint, Vec3* worldRayOrigin, Vec3* worldRayDirection) {
    ASSERTMSG(worldRayOrigin, "worldRayOrigin");
    ASSERTMSG(worldRayDirection, "worldRayDirection");
    if (!worldRayOrigin || !worldRayDirection || !screenPoint)
        return;
    RefreshMatrices();
    WvRenderScreenRay(m_viewProj, *screenPoint, worldRayOrigin, worldRayDirection);
}

Vec2* CGameRenderer::WorldToScreen(const Vec3* point, Vec2* screenPoint, float* distanceFromViewPlane) {
    ASSERTMSG(screenPoint, "screenPoint");
    ASSERTMSG(distanceFromViewPlane, "distanceFromViewPlane");
    // A null point returns with both outputs unwritten and, unlike null outputs, without an
    // assertion.
    if (!screenPoint || !distanceFromViewPlane || !point)
        return screenPoint;
    RefreshMatrices();
    const Vec4 c = WvRenderTransform(m_viewProj, {point->x, point->y, point->z, 1.0f});
    *screenPoint = WvRenderClipToScreen(c);
    *distanceFromViewPlane = c.z;
    return screenPoint;
}

void CGameRenderer::Activate() {
    WvRenderSetViewpointToControlled();
}

int CGameRenderer::Prepare(const Vec3* startPoint, float yaw, int flag, float value) {
    if (startPoint)
        WvRenderPlaceCamera(*startPoint, yaw);
    // Read after the placement, so the map prefetches for the new position.
    CEyeView view;
    GetBaseView(&view);
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransPush(GR_TRANSFORM_VIEW);
    SetTransforms(WORLD_VIEW_EYE_SINGLE);
    if (NMap::IMap* map = MapThunkGetMap()) {
        map->PrefetchView(view.eye, view.center, view.up, value != 0.0f);
        map->RenderEmpty(WvRenderUsableFov(view.fov), WvRenderViewDistance(view.eye), true);
    }
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    return GrDevFlush() ? 1 : 0;
}

void CGameRenderer::NoteViewMotion(const CEyeView& view) {
    // Squared to match the squared lengths: a move of 0.02 gives 0.0004 against a limit of 0.0001.
    // The comparison is with the previous render, so a drift of 0.005 a render goes untold.
    const float still = kWvStillUnits * kWvStillUnits;
    const bool moved = !m_hasRendered || MathLengthSq(view.eye - m_lastEye) > still ||
                       MathLengthSq(view.center - m_lastCenter) > still;
    m_lastEye = view.eye;
    m_lastCenter = view.center;
    m_hasRendered = true;
    if (moved)
        FrameLogViewMoved();
}

int CGameRenderer::Render(float value, int eye, int worldDisabled) {
    const bool drawWorld = !worldDisabled && !CinemaContextInUse()->IsScreenOverridden();
    GrDevApplySettings();
    CEyeView base;
    GetBaseView(&base);
    // Uses the base view because alternating left and right eyes would otherwise look like motion.
    NoteViewMotion(base);
    CEyeView view;
    GetEyeView(eye, &view);
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransPush(GR_TRANSFORM_VIEW);
    SetTransforms(eye);
    // Also null when there is no map. The begin and end below branch on it alike, which keeps them
    // paired.
    NMap::IMap* map = drawWorld ? MapThunkGetMap() : nullptr;
    if (map)
        map->Update(value, view.eye, view.center, view.up);
    GrDevSetViewport({0.0f, 0.0f, 1.0f, 1.0f});
    float zNear = 0.0f;
    float zFar = 0.0f;
    GetDepthRange(&zNear, &zFar);
    if (map)
        WvRenderMapBegin(map, WvRenderUsableFov(view.fov), zFar);
    else
        PostProcBegin(1, 0);
    CinemaContextInUse()->ApplyCamera(zNear, zFar);
    CinemaContextInUse()->Render(Cinema::CIN_PASS_WORLD);
    if (map)
        WvRenderMapEnd(map);
    else
        PostProcEnd();
    // Follows the end call, so this pass is drawn outside the map's or post-processing's begin and
    // end, but still under the pushed transforms.
    CinemaContextInUse()->Render(Cinema::CIN_PASS_SCREEN);
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    return 1;
}

}  // namespace WorldViewInt
