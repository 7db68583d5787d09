// The shadow camera of a directional light: the view frustum fitted into
// the shadow map in light space, moved in whole texels, and rendered.

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrTrans.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float GR_SHADOW_NORMALIZE_EPSILON = 1e-6f;
// From this |y| on the world Y axis lies too close to the light to give a steady cross product, so
// GrDevShadowMakeBasis takes -Z as the up hint instead.
constexpr float GR_SHADOW_VERTICAL_Y = 0.95f;
// Halving from 1 stops once the interval is narrower than this. After 12 steps it is exactly
// 1/4096 and still goes on, so the search takes 13 steps and ends 1/8192 wide.
constexpr float GR_SHADOW_BISECT_STOP = 1.0f / 4096;
constexpr float GR_SHADOW_NEAR_SCALE = 1.0f / 1024;
constexpr float GR_SHADOW_LENGTH_TOLERANCE = 0.01f;

// The axes must be orthonormal for the three dot products to be distances. The z component is then
// the depth along the light, which GrShadowSetCamera relies on when it places the eye.
Vec3 GrShadowToLight(const GrDevShadowBasis& basis, const Vec3& point) {
    return {MathDot(point, basis.right), MathDot(point, basis.up), MathDot(point, basis.dir)};
}

// The light-space box of the apex and the far corners pulled to the
// apex, each at fraction of its distance from it.
GrDevShadowBox GrShadowBoxAt(const Vec3 points[5], float fraction) {
    // Starting from the apex keeps it inside the box at every fraction; at fraction 0 the box is
    // that single point.
    GrDevShadowBox box = {points[0], points[0]};
    for (uint32_t i = 1; i < 5; ++i) {
        const Vec3 p = points[0] + (points[i] - points[0]) * fraction;
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
    }
    return box;
}

// Depth is left out on purpose: the map limits only x and y, while the near and far planes follow
// the box.
bool GrShadowBoxFits(const GrDevShadowBox& box, float width, float height) {
    return box.max.x - box.min.x <= width && box.max.y - box.min.y <= height;
}

// The largest fraction of the view depth whose box fits, by bisection;
// answers the interval's upper end.
float GrShadowBisect(const Vec3 points[5], float width, float height, GrDevShadowBox* box) {
    // Bisection works because the box only grows with the fraction. low is the last fraction that
    // fitted and *box belongs to it; high is one that did not fit, or the untouched 1.
    float low = 0.0f;
    float high = 1.0f;
    *box = GrShadowBoxAt(points, 0.0f);
    while (high - low >= GR_SHADOW_BISECT_STOP) {
        const float t = (low + high) * 0.5f;
        const GrDevShadowBox candidate = GrShadowBoxAt(points, t);
        if (GrShadowBoxFits(candidate, width, height)) {
            low = t;
            *box = candidate;
        } else {
            high = t;
        }
    }
    // If every step fits, high is still exactly 1, so full coverage reads as 1 although the box
    // was measured at 8191/8192.
    return high;
}

// Rounds to the nearest multiple of texelSize, halves upwards: with texels of 0.25, 1.1 becomes
// floor(4.4 + 0.5) * 0.25 = 1.
float GrShadowSnap(float value, float texelSize) {
    return std::floor(value / texelSize + 0.5f) * texelSize;
}

// The box of exactly the map's size around its centre snapped to texels.
void GrShadowSnapBox(GrDevShadowBox* box, float width, float height, float texelSize) {
    const Vec3 centre = (box->min + box->max) * 0.5f;
    // A centre that moves only in whole texels keeps the shadow's edges from crawling as the view
    // moves by less than a texel.
    const Vec3 snapped = {GrShadowSnap(centre.x, texelSize), GrShadowSnap(centre.y, texelSize),
                          GrShadowSnap(centre.z, texelSize)};
    // The depth takes the map's width as well, so the box's own z extent is replaced here.
    const Vec3 half = {width * 0.5f, height * 0.5f, width * 0.5f};
    box->min = snapped - half;
    box->max = snapped + half;
}

// Looks along the light at the box and projects it orthographically; the
// shadow camera takes the frustum of both transforms.
void GrShadowSetCamera(CIGrCamera* shadowCamera, const GrDevShadowBasis& basis, const GrDevShadowBox& box,
                       float distance) {
    // The target lies on the light's axis through the origin, not at the box's centre. View x and
    // y therefore stay light-space coordinates, and the box's bounds can go straight into the
    // projection.
    const Vec3 target = basis.dir * box.min.z;
    const Vec3 eye = target - basis.dir * distance;
    // Measured from the eye, the box begins at distance and ends here: for distance 50 and z from
    // 0 to 10 the far depth is 60 and the near one 60 / 1024.
    const float farDepth = distance + (box.max.z - box.min.z);
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransPush(GR_TRANSFORM_VIEW);
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransLookAt(GR_TRANSFORM_VIEW, eye, target, basis.up);
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {box.min.x, box.min.y, box.max.x, box.max.y},
                 farDepth * GR_SHADOW_NEAR_SCALE, farDepth);
    // Must run before the pops, while the light's transforms are still the current ones.
    GrCameraUpdateFrustum(shadowCamera);
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
}

void GrShadowFail(Matrix* matrix, float* scale) {
    MathMatrixIdentity(matrix);
    *scale = 1.0f;
}

}  // namespace

// Expects a unit lightDir, which becomes the depth axis unchanged. right needs normalizing because
// the up hint is seldom perpendicular to the light.
GrDevShadowBasis GrDevShadowMakeBasis(const Vec3& lightDir) {
    const Vec3 up = std::fabs(lightDir.y) >= GR_SHADOW_VERTICAL_Y ? Vec3{0, 0, -1} : Vec3{0, 1, 0};
    const Vec3 right = MathNormalizeCopy(MathCross(up, lightDir), GR_SHADOW_NORMALIZE_EPSILON);
    return {right, MathNormalizeCopy(MathCross(lightDir, right), GR_SHADOW_NORMALIZE_EPSILON), lightDir};
}

// On failure box and fraction have already been written, so a caller must go by the result.
bool GrDevShadowFit(const GrDevShadowBasis& basis, const Vec3 points[5], const GrDevSize& mapSize,
                    float texelSize, GrDevShadowBox* box, float* fraction) {
    Vec3 light[5];
    for (uint32_t i = 0; i < 5; ++i)
        light[i] = GrShadowToLight(basis, points[i]);
    // Written as a negation so that a NaN texel size, like zero or a negative one, takes the whole
    // frustum regardless of the map.
    if (!(texelSize > 0)) {
        *box = GrShadowBoxAt(light, 1.0f);
        *fraction = 1.0f;
    } else {
        *fraction = GrShadowBisect(light, float(mapSize.width) * texelSize, float(mapSize.height) * texelSize, box);
    }
    // Must come before the snap, which would give a flat box the map's size and hide it. The
    // negated form also rejects NaN bounds.
    if (!(box->max.x > box->min.x && box->max.y > box->min.y && box->max.z > box->min.z))
        return false;
    if (texelSize > 0)
        GrShadowSnapBox(box, float(mapSize.width) * texelSize, float(mapSize.height) * texelSize, texelSize);
    return true;
}

bool GrDevBuildShadowCamera(CIGrCamera* camera, const Vec3& lightDir, float texelSize, float distance,
                            CIGrCamera* shadowCamera, Matrix* matrix, float* scale, float* fraction) {
    GrDevSyncJobs();
    ASSERTMSG(shadowCamera, "shadowCameraPtr");
    ASSERTMSG(camera, "cameraPtr");
    // Compares the squared length: 1.004 gives 1.008 and passes, 1.02 gives 1.0404 and fails.
    const bool unit = std::fabs(MathLengthSq(lightDir) - 1.0f) < GR_SHADOW_LENGTH_TOLERANCE;
    ASSERTMSG(unit, "fabsf(MathMagnitudeSq(lightDir) - 1.0f) < .01f");
    // Stays null when a precondition fails, which sends all failures through the one exit below;
    // fraction is not written there.
    const Vec3* corners = nullptr;
    if (shadowCamera && camera && unit && GrCameraGetFrustum(camera)) {
        const Plane* planes = nullptr;
        GrCameraGetPlanesAndCorners(camera, &planes, &corners);
    }
    const GrDevShadowBasis basis = GrDevShadowMakeBasis(lightDir);
    GrDevShadowBox box = {};
    float covered = 0.0f;
    if (!corners || !GrDevShadowFit(basis, corners, GrDevGetTargetSize(), texelSize, &box, &covered)) {
        GrShadowFail(matrix, scale);
        return false;
    }
    *fraction = covered;
    GrShadowSetCamera(shadowCamera, basis, box, distance);
    GrCameraGetViewProjection(shadowCamera, matrix);
    float range[2] = {};
    // The scale comes from the view camera's depth range, not the shadow camera's. An empty range
    // gives 1 instead of a division by zero.
    GrCameraGetDepthRange(camera, range);
    *scale = range[1] > range[0] ? 1.0f / (range[1] - range[0]) : 1.0f;
    return true;
}

// Answers 0 when no shadow camera could be built, and otherwise what rendering the scene from it
// answers.
uint32_t GrDevRenderShadow(CIGrCamera* camera, const Vec3& lightDir, float texelSize, float distance,
                           CIGrCamera* shadowCamera, uint32_t flags, Matrix* matrix, float* scale,
                           float* fraction) {
    if (!GrDevBuildShadowCamera(camera, lightDir, texelSize, distance, shadowCamera, matrix, scale, fraction))
        return 0;
    return GrDevRenderScene(shadowCamera, flags);
}
