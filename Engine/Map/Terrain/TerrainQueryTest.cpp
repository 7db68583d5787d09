/*
 * Tests the ground queries in three ways: random points and circles against a slow reference, a
 * table of hand-worked edge cases, and calls through the terrain module's interface. The reference
 * flattens the ground's samples into a list of triangles once and scans that list for each query.
 * Since z grows downwards here, the least z under a circle is its highest ground, and level ground
 * has the normal (0, 0, -1). Outputs mostly start at values a miss must not leave behind, so a
 * query that forgets to write them fails. A ray's distance is the exception: it goes in as the
 * length limit and must survive a miss unchanged.
 */
#include "Engine/Map/Terrain/TerrainQuery.h"

#include "Engine/Map/Terrain/Terrain.h"

#include "Tests/AssertCatcher.h"
#include "Tests/TestTerrainGround.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

// The altitude and circle queries against a pass over every triangle of the
// terrain in double precision: the height of the triangle whose footprint
// holds the point, and for a circle the least z over each triangle's part
// inside the circle (a corner inside, an edge's crossing of the rim, or the
// rim's lowest point on the triangle's plane when it lies in the triangle),
// with the sum of the unit normals of the triangles the circle touches.

using namespace NTerrain;

namespace {

// Doubles keep the reference's own rounding far below the 2e-3 the float queries are allowed.
struct TerrainQueryTestVec {
    double x, y, z;
};

TerrainQueryTestVec TerrainQueryTestSub(const TerrainQueryTestVec& a, const TerrainQueryTestVec& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// The corner order decides which way the normal points: (p2 - p1) x (p0 - p1) has a z of -96 * 96
// = -9216 for a tile's triangle, so both kinds face -z.
struct TerrainQueryTestTriangle {
    TerrainQueryTestVec p[3];
};

// Both triangles of every tile: {p00, p10, p01} and {p10, p11, p01}.
std::vector<TerrainQueryTestTriangle> TerrainQueryTestTriangles(const CTestTerrainGround& ground) {
    std::vector<TerrainQueryTestTriangle> triangles;
    auto point = [&](uint32_t c, uint32_t r) {
        const Vec3 p = ground.Point(c, r);
        return TerrainQueryTestVec{p.x, p.y, p.z};
    };
    // Samples stand at tile corners, so n rows of samples make n - 1 rows of tiles. Writing r + 1
    // < n instead of r < n - 1 keeps the unsigned count from wrapping at 0.
    for (uint32_t r = 0; r + 1 < ground.SampleRows(); ++r) {
        for (uint32_t c = 0; c + 1 < ground.SampleColumns(); ++c) {
            triangles.push_back({{point(c, r), point(c + 1, r), point(c, r + 1)}});
            // Both triangles share the edge from p10 to p01, so a point on that diagonal lies in
            // both and gets the same height from either.
            triangles.push_back({{point(c + 1, r), point(c + 1, r + 1), point(c, r + 1)}});
        }
    }
    return triangles;
}

// Barycentric weights of (x, y) in the triangle's footprint.
void TerrainQueryTestWeights(const TerrainQueryTestTriangle& t, double x, double y, double w[3]) {
    const TerrainQueryTestVec& a = t.p[0];
    const TerrainQueryTestVec& b = t.p[1];
    const TerrainQueryTestVec& c = t.p[2];
    // Twice the signed footprint area. It is -9216 for the first triangle of a 96-unit tile; the
    // sign cancels in the divisions below, and it is not 0 for a tile's triangle, whatever its
    // heights.
    const double det = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    w[0] = ((b.y - c.y) * (x - c.x) + (c.x - b.x) * (y - c.y)) / det;
    w[1] = ((c.y - a.y) * (x - c.x) + (a.x - c.x) * (y - c.y)) / det;
    // Taken as the remainder, so the weights add up to 1 even for a point outside the triangle,
    // where at least one of them is negative.
    w[2] = 1.0 - w[0] - w[1];
}

// The small negative allowance keeps a point on a shared edge from being rounded out of both
// neighbours, which would leave a hole in the reference.
bool TerrainQueryTestInside(const TerrainQueryTestTriangle& t, double x, double y) {
    double w[3];
    TerrainQueryTestWeights(t, x, y, w);
    return w[0] >= -1e-12 && w[1] >= -1e-12 && w[2] >= -1e-12;
}

// Makes no inside test: past the footprint it continues the triangle's plane, which the gradient
// steps of the circle reference rely on.
double TerrainQueryTestHeight(const TerrainQueryTestTriangle& t, double x, double y) {
    double w[3];
    TerrainQueryTestWeights(t, x, y, w);
    return w[0] * t.p[0].z + w[1] * t.p[1].z + w[2] * t.p[2].z;
}

// The first triangle that holds the point answers; on a shared edge the others would give the same
// height up to rounding. On false, *z is left unwritten.
bool TerrainQueryTestAltitude(const std::vector<TerrainQueryTestTriangle>& triangles, double x,
                              double y, double* z) {
    for (const TerrainQueryTestTriangle& t : triangles) {
        if (TerrainQueryTestInside(t, x, y)) {
            *z = TerrainQueryTestHeight(t, x, y);
            return true;
        }
    }
    return false;
}

// The defaults are the answer for a miss: z 0 and a zero normal, as the queries must also report.
struct TerrainQueryTestCircleResult {
    bool touched = false;
    double z = 0;
    TerrainQueryTestVec normal = {0, 0, 0};
};

// The least z of one triangle's part inside the circle; false when the
// circle does not touch it.
bool TerrainQueryTestTriangleCircle(const TerrainQueryTestTriangle& t, double cx, double cy,
                                    double r, double* z) {
    *z = INFINITY;
    // Catches a circle lying wholly within the triangle, which holds no corner and crosses no
    // edge.
    bool touched = TerrainQueryTestInside(t, cx, cy);
    for (uint32_t i = 0; i < 3; ++i) {
        const TerrainQueryTestVec p = t.p[i];
        const TerrainQueryTestVec d = TerrainQueryTestSub(t.p[(i + 1) % 3], p);
        const double px = p.x - cx, py = p.y - cy;
        // A corner exactly on the rim fails this strict test and counts through the edge test
        // below instead, with s = 0.
        if (px * px + py * py < r * r) {
            *z = std::min(*z, p.z);
            touched = true;
        }
        // The crossings of edge p + s d with the rim solve a s^2 + b s + c = 0. For an edge from
        // (0, 0) to (96, 0) and a circle at (48, 0) of radius 24, a = 9216, b = -9216 and c =
        // 1728, so s is 0.25 and 0.75: x = 24 and x = 72.
        const double a = d.x * d.x + d.y * d.y;
        const double b = 2 * (px * d.x + py * d.y);
        const double c = px * px + py * py - r * r;
        const double disc = b * b - 4 * a * c;
        // The edge's whole line misses the circle; going on would take the root of a negative
        // number.
        if (disc < 0)
            continue;
        // Height is linear along an edge, so the least z on its part inside the circle is at a
        // crossing or at a corner, and the points between need no look.
        for (const double s : {(-b - std::sqrt(disc)) / (2 * a), (-b + std::sqrt(disc)) / (2 * a)}) {
            if (s >= 0 && s <= 1) {
                *z = std::min(*z, p.z + s * d.z);
                touched = true;
            }
        }
    }
    if (!touched)
        return false;
    // The rim's lowest point lies against the slope's gradient.
    const double z0 = TerrainQueryTestHeight(t, cx, cy);
    // The surface is a plane, so a step of one unit gives its exact slope, even where the step
    // leaves the triangle.
    const double gx = TerrainQueryTestHeight(t, cx + 1, cy) - z0;
    const double gy = TerrainQueryTestHeight(t, cx, cy + 1) - z0;
    const double g = std::sqrt(gx * gx + gy * gy);
    // A level triangle has no downhill direction, and dividing by g would give NaN; its height is
    // z0 throughout.
    if (g == 0) {
        *z = std::min(*z, z0);
    } else {
        // Going r against the gradient changes z by -r * g: with g = 0.1 and r = 50, z is 5 less
        // than at the centre. When this point is outside the triangle, the least z lies on the
        // triangle's border, which the loop above has covered.
        const double x = cx - r * gx / g, y = cy - r * gy / g;
        if (TerrainQueryTestInside(t, x, y))
            *z = std::min(*z, TerrainQueryTestHeight(t, x, y));
    }
    return true;
}

TerrainQueryTestCircleResult TerrainQueryTestCircle(
    const std::vector<TerrainQueryTestTriangle>& triangles, double cx, double cy, double radius) {
    // The query treats a radius below 1 as 1, so the reference must do the same, or the small
    // random radii would disagree.
    const double r = std::max(radius, 1.0);
    TerrainQueryTestCircleResult result;
    result.z = INFINITY;
    for (const TerrainQueryTestTriangle& t : triangles) {
        double z;
        if (!TerrainQueryTestTriangleCircle(t, cx, cy, r, &z))
            continue;
        result.touched = true;
        result.z = std::min(result.z, z);
        // The same corner order as the engine's triangle normal, so the signs agree. Each normal
        // is brought to unit length before it is added, so a triangle barely touched weighs as
        // much as one wholly covered.
        const TerrainQueryTestVec u = TerrainQueryTestSub(t.p[2], t.p[1]);
        const TerrainQueryTestVec v = TerrainQueryTestSub(t.p[0], t.p[1]);
        TerrainQueryTestVec n = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        result.normal = {result.normal.x + n.x / length, result.normal.y + n.y / length,
                         result.normal.z + n.z / length};
    }
    // Without this a miss would report an infinite z and a normal of 0 / 0.
    if (!result.touched)
        return {};
    const TerrainQueryTestVec& n = result.normal;
    // Each summed normal has a negative z, so the sum cannot cancel to zero.
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    result.normal = {n.x / length, n.y / length, n.z / length};
    return result;
}

// Rolling ground with a little roughness on every sample.
float TerrainQueryTestHills(uint32_t column, uint32_t row) {
    // Unsigned products wrap in a defined way, so a sample's roughness is the same on each run.
    const uint32_t hash = (column * 73856093u) ^ (row * 19349663u);
    // From -20 up to just under 20: a hash of 0 gives -20, so sample (0, 0) has the height -20 -
    // 80 = -100.
    const float rough = float(hash % 1000) / 1000.0f * 40.0f - 20.0f;
    return -150.0f * std::sin(float(column) * 0.21f) * std::cos(float(row) * 0.17f) + rough - 80.0f;
}

// 2 x 2 chunks of hills, all their triangles, and random points in and
// round the map.
class TerrainQueryHillsTest : public ::testing::Test {
protected:
    // Within margin of the map rectangle.
    Vec2 RandomPoint(float margin) {
        const MathRect& rect = m_ground.Rect();
        std::uniform_real_distribution<float> x(rect.x0 - margin, rect.x1 + margin);
        std::uniform_real_distribution<float> y(rect.y0 - margin, rect.y1 + margin);
        // A braced list is evaluated left to right, so x is drawn before y and the sequence of
        // points does not depend on the compiler's argument order.
        return {x(m_random), y(m_random)};
    }

    // The north-west corner is at (-3072, 1000) and a chunk is 3072 units wide, so the map reaches
    // x = 3072 and y = -5144.
    const CTestTerrainGround m_ground{2, 2, -3072.0f, 1000.0f, TerrainQueryTestHills};
    // Built from m_ground, so it must stay declared after it: members are initialised in order of
    // declaration.
    const std::vector<TerrainQueryTestTriangle> m_triangles = TerrainQueryTestTriangles(m_ground);
    // The fixture is made anew for each test, so each starts from this seed, however many numbers
    // another test drew.
    std::mt19937 m_random{7};
};

TEST_F(TerrainQueryHillsTest, AltitudeMatchesEveryTriangle) {
    const CTestTerrainGround& ground = m_ground;
    const MathRect& rect = ground.Rect();
    for (int i = 0; i < 600; ++i) {
        const Vec2 p = RandomPoint(200);
        // Not 0, so that a miss which leaves z unwritten is caught below.
        float z = 1.0f;
        const bool inside = MathRectContainsPoint(rect, p.x, p.y);
        ASSERT_EQ(TerrainQueryAltitude(ground.Get(), p, &z), inside) << p.x << " " << p.y;
        if (!inside) {
            ASSERT_EQ(z, 0.0f);
            continue;
        }
        double expected;
        // Each point inside the rectangle must lie in some triangle; stopping here also keeps an
        // unset expected value from being compared.
        ASSERT_TRUE(TerrainQueryTestAltitude(m_triangles, p.x, p.y, &expected));
        ASSERT_NEAR(z, expected, 2e-3) << p.x << " " << p.y;
    }
}

TEST_F(TerrainQueryHillsTest, CircleMatchesEveryTriangle) {
    const CTestTerrainGround& ground = m_ground;
    // Drawn as logarithms, radii run from about 0.14 to about 330, so both circles below the
    // minimum of 1 and circles more than three tiles in radius turn up often.
    std::uniform_real_distribution<float> logRadius(-2.0f, 5.8f);
    unsigned touchedCount = 0;
    for (int i = 0; i < 300; ++i) {
        const Vec2 centre = RandomPoint(300);
        const TrnCircle circle = {centre.x, centre.y, std::exp(logRadius(m_random))};
        float z = 1.0f;
        Vec3 normal = {1, 1, 1};
        const bool touched = TerrainQueryAltitudeCircle(ground.Get(), circle, &z, &normal);
        const TerrainQueryTestCircleResult expected =
            TerrainQueryTestCircle(m_triangles, circle.x, circle.y, circle.radius);
        ASSERT_EQ(touched, expected.touched) << circle.x << " " << circle.y << " " << circle.radius;
        touchedCount += touched;
        if (!touched) {
            ASSERT_EQ(z, 0.0f);
            ASSERT_EQ(normal, (Vec3{0, 0, 0}));
            continue;
        }
        ASSERT_NEAR(z, expected.z, 2e-3) << circle.x << " " << circle.y << " " << circle.radius;
        ASSERT_NEAR(normal.x, expected.normal.x, 1e-4);
        ASSERT_NEAR(normal.y, expected.normal.y, 1e-4);
        ASSERT_NEAR(normal.z, expected.normal.z, 1e-4);
        // Either output alone gives the same answer.
        float zOnly = 0.0f;
        Vec3 normalOnly;
        // A null output is allowed. The results are compared exactly, since leaving one output out
        // must not change the other.
        ASSERT_TRUE(TerrainQueryAltitudeCircle(ground.Get(), circle, &zOnly, nullptr));
        ASSERT_TRUE(TerrainQueryAltitudeCircle(ground.Get(), circle, nullptr, &normalOnly));
        ASSERT_EQ(zOnly, z);
        ASSERT_EQ(normalOnly, normal);
    }
    // Guards against a run that passes because nearly all circles missed the map.
    EXPECT_GT(touchedCount, 200u);
}

// A curved tile surface, so that the two triangles of a tile differ.
float TerrainQueryTestCurved(uint32_t column, uint32_t row) {
    return 10.0f * float(column) + 0.5f * float(row * row);
}

enum class TerrainQueryTestKind { Altitude, Circle, Segment, Ray };

// One query: for Altitude a.x and a.y; for Circle a.x, a.y and value as the
// radius; for Segment a to b; for Ray origin a, direction b and value as the
// distance. expected is the height, the fraction or the distance afterwards;
// a normal of NaN is not checked.
struct TerrainQueryTestEdge {
    const char* name;
    TerrainQueryTestKind kind;
    // Not owned; the ground must outlive the table of cases that points to it.
    const CTestTerrainGround* ground;
    Vec3 a, b;
    float value;
    bool hit;
    float expected;
    // 0 demands the exact value.
    float tolerance;
    // Read for Circle alone; the other kinds fill it with zero.
    Vec3 normal;
};

void TerrainQueryTestRun(const TerrainQueryTestEdge& c) {
    const TerrainGround& ground = c.ground->Get();
    switch (c.kind) {
    case TerrainQueryTestKind::Altitude: {
        float z = 1.0f;
        EXPECT_EQ(TerrainQueryAltitude(ground, {c.a.x, c.a.y}, &z), c.hit);
        EXPECT_NEAR(z, c.expected, c.tolerance);
        break;
    }
    case TerrainQueryTestKind::Circle: {
        float z = 1.0f;
        Vec3 normal = {1, 1, 1};
        EXPECT_EQ(TerrainQueryAltitudeCircle(ground, {c.a.x, c.a.y, c.value}, &z, &normal), c.hit);
        EXPECT_NEAR(z, c.expected, c.tolerance);
        // Looks at x alone, so a case that skips the normal must have its NaN there.
        if (!std::isnan(c.normal.x)) {
            EXPECT_NEAR(normal.x, c.normal.x, 1e-5);
            EXPECT_NEAR(normal.y, c.normal.y, 1e-5);
            EXPECT_NEAR(normal.z, c.normal.z, 1e-5);
        }
        break;
    }
    case TerrainQueryTestKind::Segment: {
        float fraction = 1.0f;
        EXPECT_EQ(TerrainQuerySegmentCast(ground, c.a, c.b, &fraction), c.hit);
        // The yes-or-no query must agree with the cast on the same segment.
        EXPECT_EQ(TerrainQuerySegmentHits(ground, c.a, c.b), c.hit);
        EXPECT_NEAR(fraction, c.expected, c.tolerance);
        break;
    }
    case TerrainQueryTestKind::Ray: {
        // Goes in as the ray's length and comes out as the distance to the hit; after a miss it
        // must still hold the length.
        float distance = c.value;
        EXPECT_EQ(TerrainQueryRayCast(ground, c.a, c.b, &distance, 0.0f), c.hit);
        // A comparison with NaN fails at any tolerance, so this case needs its own check.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(distance));
        else
            EXPECT_NEAR(distance, c.expected, c.tolerance);
        break;
    }
    }
}

TEST(TerrainQueryTest, EdgeCases) {
    // 16 x 1 chunks of level ground at -100 over (0, 0) to (49152, 3072).
    const CTestTerrainGround flat(16, 1, 0.0f, 3072.0f, [](uint32_t, uint32_t) { return -100.0f; });
    // One chunk over (0, 0) to (3072, 3072).
    const CTestTerrainGround curved(1, 1, 0.0f, 3072.0f, TerrainQueryTestCurved);
    // The raised sample stands at x = 96 * 10 = 960, y = 3072 - 960 = 2112, which is 3 units from
    // the centre of the circle that looks for it.
    const CTestTerrainGround peak(1, 1, 0.0f, 3072.0f, [](uint32_t column, uint32_t row) {
        return column == 10 && row == 10 ? -50.0f : 0.0f;
    });
    // Chunk (1, 0) begins at x = 3072, so the cases at x = 4000 fall on it.
    CTestTerrainGround unpinned(2, 1, 0.0f, 3072.0f, TerrainQueryTestCurved);
    unpinned.Unpin(1, 0);

    // Tile (5, 7) of the curved chunk; its point at u, v east and south of
    // its north-west corner.
    const float h00 = TerrainQueryTestCurved(5, 7), h10 = TerrainQueryTestCurved(6, 7);
    const float h01 = TerrainQueryTestCurved(5, 8), h11 = TerrainQueryTestCurved(6, 8);
    // u = v = 0.5 gives x = 528 and y = 2352; v is subtracted because rows run south while y grows
    // north. The z is not read by the altitude and circle queries.
    auto at = [](float u, float v) { return Vec3{96.0f * (5 + u), 3072.0f - 96.0f * (7 + v), 0}; };
    // The first triangle's plane: z = zQuarter + gx dx + gy dy about
    // u = v = 0.25, its normal along (gx, gy, -1).
    const float zQuarter = h00 + 0.25f * (h10 - h00) + 0.25f * (h01 - h00);
    // gy is negated because h01 lies south of h00, towards smaller y.
    const float gx = (h10 - h00) / 96.0f, gy = -(h01 - h00) / 96.0f;
    // The change of z per unit along the steepest line, 12.5 / 96 or about 0.13. A circle of
    // radius 5 at u = v = 0.25 therefore finds 78.875 - 0.65.
    const float slope = std::sqrt(gx * gx + gy * gy);
    const float tilt = std::sqrt(gx * gx + gy * gy + 1.0f);
    const Vec3 firstNormal = {gx / tilt, gy / tilt, -1.0f / tilt};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The nearest floats inside the map's edges. In float, 3072 - aboveY0 is 3072 again, a full 32
    // tiles from the north edge, though the last tile row is 31.
    const float belowX1 = std::nextafter(3072.0f, 0.0f), aboveY0 = std::nextafter(0.0f, 1.0f);
    // Shallow rays from z = -200 that reach the ground at 39000 and 45000.
    const Vec3 reach39 = {std::sqrt(1.0f - 100.0f / 39000 * (100.0f / 39000)), 0, 100.0f / 39000};
    // A unit vector whose z covers the 100 units down from -200 to -100 in a length of 45000. The
    // ray meets the level at about x = 45010, still over the flat map that ends at 49152, so its
    // miss comes from the length limit and not from the map's edge.
    const Vec3 reach45 = {std::sqrt(1.0f - 100.0f / 45000 * (100.0f / 45000)), 0, 100.0f / 45000};
    const Vec3 zero = {0, 0, 0};
    using K = TerrainQueryTestKind;

    // The rectangle is half open: x0 and y0 belong to the map, x1 and y1 do not. A segment or ray
    // hits while going towards +z, against the normals; the same segment reversed meets back faces
    // and misses.
    const TerrainQueryTestEdge cases[] = {
        {"level ground inside", K::Altitude, &flat, {1234, 567, 0}, {}, 0, true, -100, 0, zero},
        {"level ground at x0, y0", K::Altitude, &flat, {0, 0, 0}, {}, 0, true, -100, 0, zero},
        {"x = x1 is outside", K::Altitude, &flat, {49152, 100, 0}, {}, 0, false, 0, 0, zero},
        {"y = y1 is outside", K::Altitude, &flat, {100, 3072, 0}, {}, 0, false, 0, 0, zero},
        {"tile centre, second triangle", K::Altitude, &curved, at(0.5f, 0.5f), {}, 0, true,
         (h10 + h01) / 2, 1e-3f, zero},
        {"u = v = 0.25, first triangle", K::Altitude, &curved, at(0.25f, 0.25f), {}, 0, true,
         zQuarter, 1e-3f, zero},
        {"u = v = 0.75, second triangle", K::Altitude, &curved, at(0.75f, 0.75f), {}, 0, true,
         h11 + 0.25f * (h01 - h11) + 0.25f * (h10 - h11), 1e-3f, zero},
        {"the map's last sliver reads the last tile", K::Altitude, &curved, {belowX1, aboveY0, 0},
         {}, 0, true, TerrainQueryTestCurved(32, 32), 2e-2f, zero},
        {"a chunk not pinned has no ground", K::Altitude, &unpinned, {4000, 100, 0}, {}, 0, false,
         0, 0, zero},
        {"level ground under a circle", K::Circle, &flat, {1000, 1500, 0}, {}, 50, true, -100, 0,
         {0, 0, -1}},
        {"a circle inside one triangle", K::Circle, &curved, at(0.25f, 0.25f), {}, 5, true,
         zQuarter - 5 * slope, 2e-3f, firstNormal},
        {"radius 0.2 counts as 1", K::Circle, &curved, at(0.25f, 0.25f), {}, 0.2f, true,
         zQuarter - slope, 2e-3f, firstNormal},
        // Its corner inside the circle, though both its edges leave it.
        {"a peak inside the circle", K::Circle, &peak, {963, 2112, 0}, {}, 10, true, -50, 0,
         {nan, nan, nan}},
        {"a circle past the map", K::Circle, &flat, {-10, 1500, 0}, {}, 5, false, 0, 0, zero},
        {"a circle at NaN", K::Circle, &flat, {nan, 1500, 0}, {}, 5, false, 0, 0, zero},
        {"a circle over a chunk not pinned", K::Circle, &unpinned, {4000, 100, 0}, {}, 50, false,
         0, 0, zero},
        {"down through level ground", K::Segment, &flat, {1000, 1500, -200}, {1000, 1500, 0}, 0,
         true, 0.5f, 1e-6f, zero},
        {"up through level ground: a back face", K::Segment, &flat, {1000, 1500, 0},
         {1000, 1500, -200}, 0, false, 0, 0, zero},
        {"down through a chunk not pinned", K::Segment, &unpinned, {4000, 100, -5000},
         {4000, 100, 5000}, 0, false, 0, 0, zero},
        {"a ray reaching the ground at 39000", K::Ray, &flat, {10, 1500, -200}, reach39, 39500,
         true, 39000, 1, zero},
        {"a longer ray is cut to 40000 first", K::Ray, &flat, {10, 1500, -200}, reach39, 50000,
         true, 39000, 1, zero},
        {"the ground at 45000 lies past the cut", K::Ray, &flat, {10, 1500, -200}, reach45, 50000,
         false, 50000, 0, zero},
        {"a ray of no length", K::Ray, &flat, {10, 1500, -50}, {0, 0, 1}, 0, false, 0, 0, zero},
        {"a ray of NaN length", K::Ray, &flat, {10, 1500, -50}, {0, 0, 1}, nan, false, nan, 0,
         zero},
        {"a ray of NaN direction", K::Ray, &flat, {10, 1500, -200}, {nan, 0, 1}, 500, false, 500,
         0, zero},
        {"a segment to NaN", K::Segment, &flat, {1000, 1500, -200}, {1000, nan, 0}, 0, false, 0, 0,
         zero},
    };
    for (const TerrainQueryTestEdge& c : cases) {
        // Names the case in a failure message; the checks in the runner are not fatal, so the
        // cases after a failed one still run.
        SCOPED_TRACE(c.name);
        TerrainQueryTestRun(c);
    }
}

TEST(TerrainQueryTest, NegativeRadiusAssertsAndCountsAsOne) {
    const CTestTerrainGround curved(1, 1, 0.0f, 3072.0f, TerrainQueryTestCurved);
    float one = 0.0f;
    // The answer for radius 1, taken before the catcher is in place, since this call is not
    // expected to assert.
    ASSERT_TRUE(TerrainQueryAltitudeCircle(curved.Get(), {500, 700, 1}, &one, nullptr));
    // Must exist before the call with radius -3, whose assertion would otherwise end the program.
    CAssertCatcher asserts;
    float z = 0.0f;
    EXPECT_TRUE(TerrainQueryAltitudeCircle(curved.Get(), {500, 700, -3}, &z, nullptr));
    EXPECT_TRUE(asserts.Saw("circle.radius >= 0"));
    EXPECT_EQ(z, one);
}

// The terrain module's slots answer over its own chunks: a flat terrain of
// 2 x 1 chunks whose every height was reset to -100.
TEST(TerrainQueryTest, TerrainSlotsAnswerFromItsChunks) {
    const uint8_t guid[16] = {};
    // 64 x 32 tiles of 96 units fill the 6144 x 3072 rectangle, with the border between the two
    // chunks at x = 0.
    CTerrain terrain(guid, {64, 32}, {-3072, 0, 3072, 3072});
    terrain.GetMapMgr()->ResetHeights(-100.0f);
    ITerrainInternal& slots = terrain;
    float z = 0.0f;
    EXPECT_TRUE(slots.QueryAltitude({2000, 100}, &z));
    EXPECT_EQ(z, -100.0f);
    // x = 3072 is the rectangle's x1, which is already outside.
    EXPECT_FALSE(slots.GetAltitudePoint(3072, 100, &z));
    Vec3 normal = {};
    // Reaches from x = -40 to x = 20, so the answer has to draw on both chunks.
    EXPECT_TRUE(slots.QueryAltitudeCircle({-10, 1500, 30}, &z, &normal));
    EXPECT_EQ(z, -100.0f);
    EXPECT_NEAR(normal.z, -1.0f, 1e-6);
    EXPECT_TRUE(slots.GetAltitudeDisc(-10, 1500, 30, &z));
    EXPECT_EQ(z, -100.0f);
    float fraction = 0.0f;
    // From -300 to 100 the segment covers 400 units of z and meets -100 after 200 of them.
    EXPECT_TRUE(slots.SegmentCast({-10, 1500, -300}, {-10, 1500, 100}, &fraction));
    EXPECT_NEAR(fraction, 0.5f, 1e-6);
    // Crosses the map from one chunk to the other and meets the ground at its middle, (0, 1505).
    EXPECT_TRUE(slots.SegmentHits({-3000, 10, -300}, {3000, 3000, 100}));
    EXPECT_FALSE(slots.SegmentHits({-10, 1500, 100}, {-10, 1500, -300}));
    // The hit at 0.5 is accepted with a last argument of 0.25 and refused with 0.75, where the
    // fraction is set to 0.
    EXPECT_TRUE(slots.IntersectSegment({-10, 1500, -300}, {-10, 1500, 100}, {0, 0, 1}, &fraction,
                                       0.25f));
    EXPECT_FALSE(slots.IntersectSegment({-10, 1500, -300}, {-10, 1500, 100}, {0, 0, 1},
                                        &fraction, 0.75f));
    EXPECT_EQ(fraction, 0.0f);
    float distance = 1000.0f;
    EXPECT_TRUE(slots.RayCast({100, 100, -400}, {0, 0, 1}, &distance, 0.0f));
    EXPECT_NEAR(distance, 300.0f, 1e-3);
    // The hit above left 300 in distance, which would be the length limit of the next cast.
    distance = 1000.0f;
    // The ground at 300 is nearer than the last argument of 350, so the hit is refused and
    // distance keeps its 1000.
    EXPECT_FALSE(slots.RayCast({100, 100, -400}, {0, 0, 1}, &distance, 350.0f));
    EXPECT_EQ(distance, 1000.0f);
}

}  // namespace
