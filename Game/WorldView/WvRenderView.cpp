/*
 * Passes the renderers' requests on to the camera manager, the tweaker and the map, and supplies
 * fallback values when one of these does not exist. A frame goes through the map begin and map end
 * functions, which must be called as a pair around the drawing. The world ray is computed apart
 * from all that, from the planes of the matrix it is given. Nothing here keeps state between
 * calls.
 */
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
// 625 / 256 times 1 / 4096. Both factors and the product are exact in float, so the scale itself
// adds no rounding error.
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
    // The fallback above is written first, so the caller gets a complete view even without a
    // manager.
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
    // Without an agent context or a controlled character the manager is still called, with null,
    // rather than left on its earlier agent.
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
    // Finiteness is tested before the maximum because std::max with a NaN as its first argument
    // returns the NaN. An infinite distance also ends at the least far plane, not at a large one.
    const float far = map->GetFarDistance(eye, false);
    // A map without a view distance yet (or a broken one) still gets a
    // usable depth range.
    return std::isfinite(far) ? std::max(far, WORLD_VIEW_LEAST_FAR) : WORLD_VIEW_LEAST_FAR;
}

float WvRenderUsableFov(float fov) {
    // Both bounds are exclusive: at 0 the near plane would divide by zero, and at pi the tangent
    // of the half angle has no finite value.
    if (std::isfinite(fov) && fov > 0.0f && fov < MATH_PI)
        return fov;
    LogMsg(LOG_SEVERITY_ERROR, "World view: field of view %f replaced by the default.", fov);
    return WORLD_VIEW_DEFAULT_FOV;
}

void WvRenderMapBegin(NMap::IMap* map, float fov, float zFar) {
    // Post-processing opens before the map's frame and closes after it in the map end, so the
    // map's work is nested inside. A map without a camera still begins its frame, but no scene is
    // rendered.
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
    // A far plane of 60000 gives about 35.8 at the default field of view and about 71.5 at half of
    // it. An unusable field of view logs an error on each call.
    return zFar * kWvRenderNearScale * (WORLD_VIEW_DEFAULT_FOV / WvRenderUsableFov(fov));
}

namespace {

// A plane of clip space in world space: clip coordinate j of a world point
// X is dot(normal, X) + offset.
struct WvRenderPlane {
    double normal[3];
    double offset;
};

// With row vectors, clip coordinate j comes from column j. Subtracting minusW times the w column
// gives a plane that is zero where the coordinate equals minusW * w: for screen x 0.5, column 0
// less half of column 3. With minusW 0 it is the plain coordinate.
WvRenderPlane WvRenderClipPlane(const Matrix& m, int column, double minusW, int wColumn) {
    WvRenderPlane plane;
    for (int i = 0; i < 3; ++i)
        plane.normal[i] = double(m.m[i][column]) - minusW * m.m[i][wColumn];
    plane.offset = double(m.m[3][column]) - minusW * m.m[3][wColumn];
    return plane;
}

void WvRenderCross(const double a[3], const double b[3], double out[3]) {
    // The results are written one by one, so out must not be the same array as a or b.
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double WvRenderDot(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}  // namespace

bool WvRenderScreenRay(const Matrix& viewProj, const Vec2& screenPoint, Vec3* origin, Vec3* direction) {
    *origin = {};
    *direction = {};
    // The ray is where clip x = sx * w and clip y = sy * w; its origin also
    // has clip z = 0.
    const WvRenderPlane x = WvRenderClipPlane(viewProj, 0, screenPoint.x, 3);
    const WvRenderPlane y = WvRenderClipPlane(viewProj, 1, screenPoint.y, 3);
    const WvRenderPlane z = WvRenderClipPlane(viewProj, 2, 0.0, 3);
    // Only the normal of this plane is used, to choose the direction's sign.
    const WvRenderPlane w = WvRenderClipPlane(viewProj, 3, 0.0, 3);
    double yz[3], zx[3], xy[3];
    WvRenderCross(y.normal, z.normal, yz);
    WvRenderCross(z.normal, x.normal, zx);
    WvRenderCross(x.normal, y.normal, xy);
    // The triple product of the normals; it is zero when the three planes do not meet in a single
    // point.
    const double det = WvRenderDot(x.normal, yz);
    const double length = std::sqrt(WvRenderDot(xy, xy));
    // Written as negated comparisons so that NaN from a broken matrix also fails. Both outputs are
    // still zero here.
    if (!(std::fabs(det) > 1e-30) || !(length > 1e-30))
        return false;
    // Cramer's rule for the three planes; the direction runs along both
    // screen planes, away from the eye (w grows).
    for (int i = 0; i < 3; ++i) {
        // On each plane dot(normal, p) is -offset, which is where the leading minus comes from.
        const double p = -(x.offset * yz[i] + y.offset * zx[i] + z.offset * xy[i]) / det;
        (&origin->x)[i] = float(p);
    }
    // The cross product's sense depends on the matrix's handedness, so it is flipped when w would
    // shrink along it.
    const double sign = WvRenderDot(xy, w.normal) < 0.0 ? -1.0 : 1.0;
    *direction = {float(sign * xy[0] / length), float(sign * xy[1] / length), float(sign * xy[2] / length)};
    return true;
}

}  // namespace WorldViewInt
