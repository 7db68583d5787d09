#include "Game/AgentView/AvGadgetCapturePoint.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Engine/Map/Collide/CollideScene.h"
#include "Game/WorldView/WvCameraMath.h"

#include <algorithm>
#include <cmath>

namespace AgentView {

namespace {

constexpr float kAvCaptureEpsilon = 1e-6f;
// Corners turning by more than a quarter of pi are rounded; the margin
// keeps a corner of exactly 45 degrees, whose computed turn lands a few
// units of the last place above, a corner.
constexpr float kAvCaptureRoundTurn = 0.7853982f + 1e-5f;
// Arc radius per radian of turn, and the arc's angle per point.
constexpr float kAvCaptureArcRadiusPerTurn = 25.0f / MATH_PI;
constexpr float kAvCaptureArcStep = MATH_PI / 10.0f;
constexpr float kAvCaptureCirclePointsPerUnit = 0.125f;

const Vec4 kAvCaptureTeamColors[AVCAPTURE_TEAM_COUNT] = {
    {0.5f, 0.5f, 0.5f, 1.0f}, {0.0f, 0.29f, 0.4f, 1.0f}, {0.41f, 0.03f, 0.0f, 1.0f},
    {0.02f, 0.4f, 0.0f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f},
};

Vec2 AvCaptureUnit2D(Vec2 v) {
    MathNormalizeSafe2D(&v, kAvCaptureEpsilon);
    return v;
}

Vec2 AvCaptureRotate(const Vec2& v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

bool AvCaptureOutlineFull(const std::vector<Vec2>* out) {
    return out->size() >= AVCAPTURE_MAX_OUTLINE_POINTS;
}

// One corner of the polygon: itself, or the arc that cuts it.
void AvCaptureAddCorner(const Vec2& previous, const Vec2& corner, const Vec2& next, std::vector<Vec2>* out) {
    const Vec2 in = AvCaptureUnit2D(corner - previous);
    const Vec2 back = AvCaptureUnit2D(corner - next);
    const float theta = std::acos(MathClamp(MathDot(back, in), -1.0f, 1.0f));
    const float turn = MATH_PI - theta;
    if (!(turn > kAvCaptureRoundTurn)) {
        out->push_back(corner);
        return;
    }
    const Vec2 offset = AvCaptureUnit2D((back + in) / 2.0f) * (turn * kAvCaptureArcRadiusPerTurn);
    const uint32_t arcPoints = MathRoundToUnsigned(turn / kAvCaptureArcStep);
    const Vec2 arcCentre = corner - offset;
    for (uint32_t j = 0; j < arcPoints && !AvCaptureOutlineFull(out); ++j) {
        const float angle = theta / 2.0f - theta * static_cast<float>(j) / static_cast<float>(arcPoints);
        out->push_back(arcCentre + AvCaptureRotate(offset, angle));
    }
}

// The outline's horizontal normal at a point: the direction toward the
// next point, walked the pass's way, turned a quarter about the down axis.
Vec3 AvCaptureBandNormal(const Vec3& point, const Vec3& next, float direction) {
    Vec3 along = Vec3{next.x - point.x, next.y - point.y, 0.0f} * direction;
    MathNormalizeSafeInPlace(&along, kAvCaptureEpsilon);
    Vec3 normal = MathCross(along, Vec3{0.0f, 0.0f, -1.0f});
    MathNormalizeSafeInPlace(&normal, kAvCaptureEpsilon);
    return normal;
}

// One pass of the band: direction +1 walks the outline forward, -1 back.
void AvCaptureBandPass(const std::vector<Vec3>& ground, float direction, AvCaptureBand* out) {
    const uint32_t count = static_cast<uint32_t>(ground.size());
    const uint32_t base = static_cast<uint32_t>(out->vertices.size());
    float u = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        if (i > 0) {
            const Vec3 segment = ground[i] - ground[i - 1];
            const float change = direction * MathLength(Vec2{segment.x, segment.y}) / AVCAPTURE_U_LENGTH;
            u += (i % 2) ? change : -change;
        }
        const Vec3 normal = AvCaptureBandNormal(ground[i], ground[(i + 1) % count], direction);
        const Vec3& p = ground[i];
        out->vertices.push_back({{p.x, p.y, p.z + AVCAPTURE_BAND_BELOW}, normal, u, 0.0f});
        out->vertices.push_back({{p.x, p.y, p.z - AVCAPTURE_BAND_ABOVE}, normal, u, 1.0f});
    }
    auto quad = [out](uint32_t a, uint32_t b) {
        const uint16_t lowA = static_cast<uint16_t>(a), highA = static_cast<uint16_t>(a + 1);
        const uint16_t lowB = static_cast<uint16_t>(b), highB = static_cast<uint16_t>(b + 1);
        out->indices.insert(out->indices.end(), {lowA, lowB, highA, highA, lowB, highB});
    };
    for (uint32_t i = 1; i < count; ++i)
        quad(base + 2 * i - 2, base + 2 * i);
    quad(base + 2 * count - 2, base);
}

}  // namespace

Vec4 AvCaptureTeamColor(uint32_t teamIndex) {
    return kAvCaptureTeamColors[teamIndex < AVCAPTURE_TEAM_COUNT ? teamIndex : 0];
}

void AvCaptureOutlineCircle(const Vec2& centre, float radius, std::vector<Vec2>* out) {
    out->clear();
    if (!std::isfinite(radius))
        return;
    // Counted before the conversion, so a huge radius cannot wrap the count.
    const float wanted = std::fabs(radius) * kAvCaptureCirclePointsPerUnit;
    uint32_t count = AVCAPTURE_MIN_CIRCLE_POINTS;
    if (wanted >= static_cast<float>(AVCAPTURE_MAX_OUTLINE_POINTS))
        count = AVCAPTURE_MAX_OUTLINE_POINTS;
    else if (wanted > static_cast<float>(AVCAPTURE_MIN_CIRCLE_POINTS))
        count = MathCeilToUnsigned(wanted);
    out->reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const float angle = MATH_TWO_PI * static_cast<float>(i) / static_cast<float>(count);
        out->push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
}

void AvCaptureOutlinePolygon(const Vec2* vertices, uint32_t count, std::vector<Vec2>* out) {
    out->clear();
    if (!vertices)
        return;
    for (uint32_t i = 0; i < count && !AvCaptureOutlineFull(out); ++i)
        AvCaptureAddCorner(vertices[(i + count - 1) % count], vertices[i], vertices[(i + 1) % count], out);
}

bool AvCaptureSceneGroundRay(const Vec3& from, const Vec3& to, uint32_t mask, float* hitZ) {
    ICollideScene* scene = CollideSceneGet();
    CollideHit hit = {};
    if (!scene || from == to ||
        !scene->RayCast(Point3f{from.x, from.y, from.z, 0}, Point3f{to.x, to.y, to.z, 0}, mask, &hit))
        return false;
    *hitZ = MathPosition4ToWorld(Point3f{hit.position.x, hit.position.y, hit.position.z, static_cast<uint32_t>(hit.positionTag)}).z;
    return true;
}

void AvCaptureBuildBand(const std::vector<Vec2>& points, const Vec3& centre, float z0, float z1, bool maskFlag,
                        const AvCaptureGroundRay& groundRay, AvCaptureBand* out) {
    out->vertices.clear();
    out->indices.clear();
    out->bounds = MathBoundsEmpty();
    const size_t pointCount = points.size();
    ASSERT(pointCount > 2);
    if (pointCount <= 2 || pointCount > AVCAPTURE_MAX_OUTLINE_POINTS)
        return;
    const uint32_t mask = maskFlag ? AVCAPTURE_RAY_MASK_FLAGGED : AVCAPTURE_RAY_MASK_DEFAULT;
    const float zLow = std::min(z0, z1);
    const float zHigh = std::max(z0, z1);
    std::vector<Vec3> ground;
    ground.reserve(pointCount);
    for (const Vec2& p : points) {
        float z = z1;
        if (!groundRay || !groundRay(Vec3{p.x, p.y, z0}, Vec3{p.x, p.y, z1}, mask, &z))
            z = z1;
        const Vec3 relative = {p.x - centre.x, p.y - centre.y, MathClamp(z, zLow, zHigh) - centre.z};
        ground.push_back(relative);
        MathBoundsAddPoint(&out->bounds, relative);
    }
    out->vertices.reserve(4 * pointCount);
    out->indices.reserve(12 * pointCount);
    AvCaptureBandPass(ground, 1.0f, out);
    AvCaptureBandPass(ground, -1.0f, out);
}

}  // namespace AgentView
