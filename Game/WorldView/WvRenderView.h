#pragma once
// What the renderers take from the camera, its tuning and the map: the
// camera manager's view and steps, the stereo settings, the map's view
// distance, and the matrix arithmetic of world rays and screen points.

#include "Core/Basics/MathTransform.h"

class IAvAgent;
namespace NMap {
class IMap;
}

namespace WorldViewInt {

struct CEyeView;

// 75 degrees: the field of view the near plane is scaled against.
inline constexpr float WORLD_VIEW_DEFAULT_FOV = 1.3089969f;
// The far plane without a map, and the least one a map may give.
inline constexpr float WORLD_VIEW_FAR_WITHOUT_MAP = 60000.0f;
inline constexpr float WORLD_VIEW_LEAST_FAR = 1024.0f;

struct WvStereo {
    float separation;
    float convergence;
};

// The camera manager's reset, step, current view (with shakes and the
// reverse view), placement and viewpoint agent; nothing, or a view from the
// origin along +x, without a manager.
void WvRenderResetCamera();
void WvRenderAdvanceCamera(float gameSeconds, float realSeconds);
void WvRenderCameraView(CEyeView* out);
void WvRenderPlaceCamera(const Vec3& point, float yaw);
void WvRenderSetViewpointToControlled();
WvStereo WvRenderStereo();

// The map's view distance from an eye (never below the least far plane;
// the far plane without a map when there is none).
float WvRenderViewDistance(const Vec3& eye);
// A field of view the projection can use: an empty, negative or
// non-finite one is reported and replaced by the default.
float WvRenderUsableFov(float fov);

// The map's frame: the post-processing begin, the map's frame start and
// its scene; then its end and the post-processing end.
void WvRenderMapBegin(NMap::IMap* map, float fov, float zFar);
void WvRenderMapEnd(NMap::IMap* map);

// The game camera's near plane for a far plane and a field of view: far *
// 625 / 1048576 at 75 degrees, nearer for wider views.
float WvRenderNearPlane(float zFar, float fov);

// The world ray under a screen point of a view-projection (row vectors,
// depth 0 to 1 from the near plane): its point on the near plane and its
// unit direction away from the eye; false, with both zero, for a matrix
// that has no such ray. Worked from the matrix's planes in double, not from
// its inverse: the far plane some 1,700 times the near one leaves the float
// inverse too coarse for rays that project back to their screen point.
bool WvRenderScreenRay(const Matrix& viewProj, const Vec2& screenPoint, Vec3* origin, Vec3* direction);

// Row vector times matrix.
inline Vec4 WvRenderTransform(const Matrix& m, const Vec4& v) {
    const auto& r = m.m;
    return {v.x * r[0][0] + v.y * r[1][0] + v.z * r[2][0] + v.w * r[3][0],
            v.x * r[0][1] + v.y * r[1][1] + v.z * r[2][1] + v.w * r[3][1],
            v.x * r[0][2] + v.y * r[1][2] + v.z * r[2][2] + v.w * r[3][2],
            v.x * r[0][3] + v.y * r[1][3] + v.z * r[2][3] + v.w * r[3][3]};
}
// The screen point of a clip-space point: w is kept at least 1e-6 from 0
// (0 counts as negative) and points behind the camera mirror back.
inline Vec2 WvRenderClipToScreen(const Vec4& clip) {
    constexpr float kLeast = 1e-6f;
    const float w = clip.w > 0.0f ? (clip.w > kLeast ? clip.w : kLeast) : (clip.w < -kLeast ? clip.w : -kLeast);
    const float scale = (w < 0.0f ? -1.0f : 1.0f) / w;
    return {clip.x * scale, clip.y * scale};
}

}  // namespace WorldViewInt
