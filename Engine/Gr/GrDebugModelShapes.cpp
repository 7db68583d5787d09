// The debug model's shapes, each made of line primitives.

#include "Engine/Gr/GrDebugModelInt.h"

#include "Core/Common/Assert.h"

#include <cmath>

namespace {

constexpr float GR_DEBUG_TWO_PI = 6.2831855f;
// Slightly short of a full turn, but the sphere's circles close by index and not by angle, so no
// gap opens.
constexpr float GR_DEBUG_SPHERE_TWO_PI = 6.2831f;
constexpr uint32_t GR_DEBUG_SPHERE_SEGMENTS = 16;
// 16 steps need 17 points. In longitude the last column falls on the first again, which closes the
// lobe without wrapping the index.
constexpr uint32_t GR_DEBUG_LOBE_ROWS = 17;  // also the points per row
constexpr uint32_t GR_DEBUG_LOBE_POINTS = GR_DEBUG_LOBE_ROWS * GR_DEBUG_LOBE_ROWS;

// Corner numbers are bit masks: bit 0 picks the x side, bit 1 the y side, bit 2 the z side. An
// edge joins two corners that differ in one bit, so this table depends on the numbering in
// DrawBox.
constexpr GrDebugEdge GR_DEBUG_BOX_EDGES[12] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                                {7, 6}, {6, 4}, {0, 4}, {1, 5}, {3, 7}, {2, 6}};

// The point through the transform (with its translation), or as it is.
Vec3 GrDebugPlace(const Transform* transform, const Vec3& p) {
    return transform ? MathTransformPoint(*transform, p) : p;
}

Vec3 GrDebugRim(float radius, float angle, float z) {
    return {radius * std::cos(angle), radius * std::sin(angle), z};
}

struct GrDebugCircle {
    float c[GR_DEBUG_SPHERE_SEGMENTS];
    float s[GR_DEBUG_SPHERE_SEGMENTS];
};

const GrDebugCircle& GrDebugSphereTable() {
    // Filled on the first call and shared by later spheres, which scale the unit circle by their
    // radius.
    static const GrDebugCircle s_table = [] {
        GrDebugCircle table;
        for (uint32_t k = 0; k < GR_DEBUG_SPHERE_SEGMENTS; ++k) {
            const float angle = float(k) * GR_DEBUG_SPHERE_TWO_PI / float(GR_DEBUG_SPHERE_SEGMENTS);
            table.c[k] = std::cos(angle);
            table.s[k] = std::sin(angle);
        }
        return table;
    }();
    return s_table;
}

uint32_t GrDebugComplement(uint32_t color) {
    // Inverts the three colour bytes and forces the top byte to 0xFF: 0x80FF0000 becomes
    // 0xFF00FFFF.
    return (~color & 0x00FFFFFFu) | 0xFF000000u;
}

}  // namespace

void CGrDebugModel::DrawBox(const Vec3& min, const Vec3& max, uint32_t color, const Transform* transform) {
    Vec3 corners[8];
    for (uint32_t k = 0; k < 8; ++k) {
        // Corner 5 (binary 101), for example, is max.x, min.y, max.z.
        const Vec3 corner = {k & 1 ? max.x : min.x, k & 2 ? max.y : min.y, k & 4 ? max.z : min.z};
        corners[k] = GrDebugPlace(transform, corner);
        // A rotation can make any corner the outermost one, so all eight placed corners count;
        // without a transform the two given corners are enough.
        if (transform)
            MathBoundsAddPoint(&m_bounds, corners[k]);
    }
    if (!transform) {
        MathBoundsAddPoint(&m_bounds, min);
        MathBoundsAddPoint(&m_bounds, max);
    }
    // AddLines leaves the bounds alone, which is why they were grown above. Sharing corners costs
    // 8 vertices instead of the 24 that twelve separate lines would take.
    AddLines(corners, 8, color, GR_DEBUG_BOX_EDGES, 12);
}

void CGrDebugModel::DrawCone(const Vec3& apex, float radius, uint32_t color, uint32_t segments,
                             const Transform* transform) {
    // Guards the division below; zero segments draw nothing.
    if (!segments)
        return;
    const float step = GR_DEBUG_TWO_PI / float(segments);
    const Vec3 top = GrDebugPlace(transform, apex);
    // Stopping at Full spares a large segment count from looping over lines that would be dropped.
    for (uint32_t i = 0; i < segments && !Full(); ++i) {
        const float angle = float(i) * step;
        const Vec3 rim = GrDebugPlace(transform, GrDebugRim(radius, angle, 0.0f));
        // Each step joins its rim point to the one before it. With 4 segments, step 0 runs from 0
        // to -90 degrees, where the point of step 3 (270 degrees) lies, so the circle closes.
        AddLine(rim, GrDebugPlace(transform, GrDebugRim(radius, angle - step, 0.0f)), color);
        AddLine(top, rim, color);
    }
}

void CGrDebugModel::DrawCylinder(const Vec3& centre, float radius, float height, uint32_t color, uint32_t segments,
                                 const Transform* transform, float spokeFraction) {
    if (!segments)
        return;
    const float step = GR_DEBUG_TWO_PI / float(segments);
    // Index 0 is the upper end and index 1 the lower one, for the hubs and the rims alike.
    const float depth[2] = {0.0f, -height};
    Vec3 hubs[2];
    for (uint32_t end = 0; end < 2; ++end)
        hubs[end] = GrDebugPlace(transform, centre + Vec3{0.0f, 0.0f, depth[end]});
    for (uint32_t i = 0; i < segments && !Full(); ++i) {
        const float angle = float(i) * step;
        Vec3 rims[2];
        for (uint32_t end = 0; end < 2; ++end) {
            rims[end] = GrDebugPlace(transform, GrDebugRim(radius, angle, depth[end])) + centre;
            const Vec3 previous = GrDebugPlace(transform, GrDebugRim(radius, angle - step, depth[end])) + centre;
            AddLine(rims[end], previous, color);
        }
        AddLine(rims[0], rims[1], color);
        // Without spokes the rest of the step is skipped. Otherwise a fraction of 1 reaches the
        // rim and 0.25 goes a quarter of the way.
        if (spokeFraction <= 0.0f)
            continue;
        for (uint32_t end = 0; end < 2; ++end)
            AddLine(hubs[end], hubs[end] + (rims[end] - hubs[end]) * spokeFraction, color);
    }
}

void CGrDebugModel::DrawGrid(const Vec3& origin, float sizeA, float sizeB, uint32_t cellsA, uint32_t cellsB,
                             uint32_t color, const Transform* transform) {
    if (!cellsA || !cellsB)
        return;
    // B runs along x and A along y. With sizeB = 4, cellsB = 2, sizeA = 2 and cellsA = 1, the
    // steps are 2 and 2 and the offset is (2, 1).
    Vec3 stepB = {sizeB / float(cellsB), 0.0f, 0.0f};
    Vec3 stepA = {0.0f, sizeA / float(cellsA), 0.0f};
    Vec3 offset = {sizeB * 0.5f, sizeA * 0.5f, 0.0f};
    // Only the steps and the offset are transformed; origin is used as given, so it is already in
    // the space of the result.
    if (transform) {
        stepB = MathTransformVector(*transform, stepB);
        stepA = MathTransformVector(*transform, stepA);
        offset = MathTransformVector(*transform, offset);
    }
    const Vec3 start = origin - offset;
    // Both loops include the far border, and the tests inside keep lines from leaving it. A grid
    // of 1 by 2 cells has 6 points and 7 lines.
    for (uint32_t j = 0; j <= cellsA && !Full(); ++j) {
        for (uint32_t i = 0; i <= cellsB && !Full(); ++i) {
            const Vec3 point = start + stepB * float(i) + stepA * float(j);
            if (i < cellsB)
                AddLine(point, point + stepB, color);
            if (j < cellsA)
                AddLine(point, point + stepA, color);
        }
    }
}

void CGrDebugModel::DrawSphere(const Vec3& centre, float radius, uint32_t color, uint32_t rings) {
    const GrDebugCircle& t = GrDebugSphereTable();
    for (uint32_t k = 0; k < GR_DEBUG_SPHERE_SEGMENTS && !Full(); ++k) {
        // The last point wraps to point 0, closing the circle.
        const uint32_t next = (k + 1) % GR_DEBUG_SPHERE_SEGMENTS;
        // The poles (i = 0 and i = rings) are left out, as their circles have no radius. With
        // rings at 0 or 1 only the two upright circles below are drawn.
        for (uint32_t i = 1; i < rings && !Full(); ++i) {
            // Rings are evenly spaced in height, not in angle: 4 rings give h = -0.5, 0 and 0.5,
            // with radii of 0.866, 1 and 0.866 times the radius.
            const float h = 2.0f * float(i) / float(rings) - 1.0f;
            const float r = radius * std::sqrt(1.0f - h * h);
            const float z = centre.z + radius * h;
            AddLine({centre.x + r * t.c[k], centre.y + r * t.s[k], z},
                    {centre.x + r * t.c[next], centre.y + r * t.s[next], z}, color);
        }
        AddLine(centre + Vec3{radius * t.c[k], 0.0f, radius * t.s[k]},
                centre + Vec3{radius * t.c[next], 0.0f, radius * t.s[next]}, color);
        AddLine(centre + Vec3{0.0f, radius * t.c[k], radius * t.s[k]},
                centre + Vec3{0.0f, radius * t.c[next], radius * t.s[next]}, color);
    }
}

void CGrDebugModel::DrawLobe(const Vec3& centre, float radius, uint32_t color, const Vec4& plane) {
    Vec3 points[GR_DEBUG_LOBE_POINTS];
    bool negative[GR_DEBUG_LOBE_POINTS];
    for (uint32_t k = 0; k < GR_DEBUG_LOBE_ROWS; ++k) {
        // Row 0 is the lower pole and row 16 the upper one.
        const float latitude = -MATH_HALF_PI + float(k) * (MATH_PI / 16.0f);
        for (uint32_t j = 0; j < GR_DEBUG_LOBE_ROWS; ++j) {
            const float longitude = float(j) * (MATH_PI / 8.0f);
            const Vec3 d = {std::cos(latitude) * std::cos(longitude), std::cos(latitude) * std::sin(longitude),
                            std::sin(latitude)};
            // The sign selects the colour and the magnitude the distance. For plane (0, 0, 1, 0)
            // and radius 2, straight up gives 2 and straight down -2: both points lie 2 from the
            // centre, and the lower one is marked negative.
            const float length = (plane.x * d.x + plane.y * d.y + plane.z * d.z + plane.w) * radius;
            points[k * GR_DEBUG_LOBE_ROWS + j] = centre + d * std::fabs(length);
            negative[k * GR_DEBUG_LOBE_ROWS + j] = length < 0.0f;
        }
    }
    const auto line = [&](uint32_t a, uint32_t b) {
        ASSERT(a < GR_DEBUG_LOBE_POINTS && b < GR_DEBUG_LOBE_POINTS);
        // Lines that cross the plane keep the given colour.
        AddLine(points[a], points[b], negative[a] && negative[b] ? GrDebugComplement(color) : color);
    };
    // Full is tested per row only; AddLines drops what is left of a row.
    for (uint32_t k = 0; k + 1 < GR_DEBUG_LOBE_ROWS && !Full(); ++k) {
        for (uint32_t j = 0; j + 1 < GR_DEBUG_LOBE_ROWS; ++j) {
            // The largest value is 15 * 17 + 15 = 270, so the far corner is 288, the last point.
            // Each cell draws all four sides, which repeats inner edges: 1024 lines, or 2048
            // vertices, per lobe.
            const uint32_t at = k * GR_DEBUG_LOBE_ROWS + j;
            line(at + GR_DEBUG_LOBE_ROWS, at);
            line(at + GR_DEBUG_LOBE_ROWS + 1, at + 1);
            line(at, at + 1);
            line(at + GR_DEBUG_LOBE_ROWS, at + GR_DEBUG_LOBE_ROWS + 1);
        }
    }
    // AddLine has already added the real points, which can lie beyond the radius; this makes the
    // bounds hold at least the cube around the centre.
    MathBoundsAddPoint(&m_bounds, centre + Vec3{radius, radius, radius});
    MathBoundsAddPoint(&m_bounds, centre - Vec3{radius, radius, radius});
}
