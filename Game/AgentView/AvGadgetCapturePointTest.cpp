/*
 * Checks the free functions behind the capture point's visual without a gadget, a model or a map.
 * Outline points come from the circle or polygon function or are written by hand, pass through
 * AvCaptureBuildBand, and the resulting vertices, indices and bounds are compared with values
 * worked out on paper. A scripted ray stands in for the ground and records how it was asked.
 * Output containers are often reused or filled beforehand, so the tests also show that old
 * contents are cleared.
 */
#include "Game/AgentView/AvGadgetCapturePoint.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace AgentView {

namespace {

// Absolute tolerance for values that pass through sin, cos or a square root. Sums of small whole
// numbers are exact in float and are compared with EXPECT_EQ instead.
constexpr float kAvCaptureTestEps = 1e-3f;

// A flat ground with a scripted answer that keeps the last mask and the number of casts. Fn
// captures this, so the object must outlive the function it returns.
struct AvCaptureTestRay {
    bool hit = true;
    float z = 0.0f;
    uint32_t lastMask = 0;
    uint32_t calls = 0;
    AvCaptureGroundRay Fn() {
        return [this](const Vec3& from, const Vec3& to, uint32_t mask, float* hitZ) {
            // The ground is sought straight up or down, so both ends of the ray must share x and
            // y.
            EXPECT_EQ(from.x, to.x);
            EXPECT_EQ(from.y, to.y);
            lastMask = mask;
            ++calls;
            // On a miss hitZ stays unwritten, so the builder has to supply the height itself.
            if (hit)
                *hitZ = z;
            return hit;
        };
    }
};

// A right triangle whose two legs are 100 long, exactly one texture length, which gives whole
// numbers for u.
std::vector<Vec2> AvCaptureTestTriangle() {
    return {{0.0f, 0.0f}, {100.0f, 0.0f}, {100.0f, 100.0f}};
}

}  // namespace

TEST(AvGadgetCapturePoint, TeamColoursByIndex) {
    struct Case {
        uint32_t team;
        Vec4 colour;
    };
    const Case cases[] = {
        {0, {0.5f, 0.5f, 0.5f, 1.0f}},  {1, {0.0f, 0.29f, 0.4f, 1.0f}}, {2, {0.41f, 0.03f, 0.0f, 1.0f}},
        {3, {0.02f, 0.4f, 0.0f, 1.0f}}, {4, {0.5f, 0.5f, 0.5f, 1.0f}},
        // Past the table: shown as the neutral team, never read beyond it.
        {5, {0.5f, 0.5f, 0.5f, 1.0f}},  {0xFFFFFFFFu, {0.5f, 0.5f, 0.5f, 1.0f}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AvCaptureTeamColor(c.team), c.colour) << c.team;
}

TEST(AvGadgetCapturePoint, CirclePointCounts) {
    struct Case {
        float radius;
        size_t points;
    };
    // The count follows the magnitude of the radius: 200 / 8 and -200 / 8 both give 25, while 96.5
    // / 8 = 12.06 rounds up to 13. A radius of 131072 gives 16384, exactly the cap.
    const Case cases[] = {
        {50.0f, 12},    // ceil(6.25) = 7 is raised to 12
        {200.0f, 25},   {96.0f, 12}, {96.5f, 13}, {0.0f, 12}, {-200.0f, 25},
        // Beyond the band's reach: capped at the points whose vertices
        // 16-bit indices still reach, never a wrapped count.
        {131072.0f, AVCAPTURE_MAX_OUTLINE_POINTS}, {1e9f, AVCAPTURE_MAX_OUTLINE_POINTS},
        {std::numeric_limits<float>::infinity(), 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    // Shared by all cases, so the infinite radius must also empty the 16384 points left by the
    // case before it.
    std::vector<Vec2> points;
    for (const Case& c : cases) {
        // A fresh catcher per case shows that capping a huge radius and refusing a non-finite one
        // both happen without an assert.
        CAssertCatcher asserts;
        AvCaptureOutlineCircle({10.0f, 20.0f}, c.radius, &points);
        EXPECT_EQ(points.size(), c.points) << c.radius;
        EXPECT_EQ(asserts.Count(), 0u) << c.radius;
    }
}

TEST(AvGadgetCapturePoint, CirclePointsLieOnTheCircle) {
    std::vector<Vec2> points;
    AvCaptureOutlineCircle({10.0f, 20.0f}, 200.0f, &points);
    ASSERT_EQ(points.size(), 25u);
    EXPECT_NEAR(points[0].x, 210.0f, kAvCaptureTestEps);
    EXPECT_NEAR(points[0].y, 20.0f, kAvCaptureTestEps);
    for (size_t i = 0; i < points.size(); ++i) {
        // Points start at angle 0 and step by 1/25 of a turn. The start is not repeated at the
        // end, because the band closes itself through its indices.
        const float angle = MATH_TWO_PI * static_cast<float>(i) / 25.0f;
        EXPECT_NEAR(points[i].x, 10.0f + 200.0f * std::cos(angle), kAvCaptureTestEps) << i;
        EXPECT_NEAR(points[i].y, 20.0f + 200.0f * std::sin(angle), kAvCaptureTestEps) << i;
    }
}

TEST(AvGadgetCapturePoint, SquareCornersBecomeArcs) {
    const Vec2 square[] = {{-100.0f, -100.0f}, {100.0f, -100.0f}, {100.0f, 100.0f}, {-100.0f, 100.0f}};
    std::vector<Vec2> points;
    AvCaptureOutlinePolygon(square, 4, &points);
    // Each corner turns by pi/2: five points on an arc of radius 12.5
    // around a centre 12.5 inside the corner along its bisector.
    ASSERT_EQ(points.size(), 20u);
    // The arc's centre is 12.5 from the corner along the diagonal, which is 12.5 / sqrt(2) = 8.84
    // on each axis. The copysign calls below move it towards the square's middle from whichever
    // corner is tested.
    const float inset = 12.5f / std::sqrt(2.0f);
    for (uint32_t corner = 0; corner < 4; ++corner) {
        const Vec2 q = square[corner];
        const Vec2 centre = {q.x - std::copysign(inset, q.x), q.y - std::copysign(inset, q.y)};
        for (uint32_t j = 0; j < 5; ++j) {
            // Arcs follow one another in corner order, five points each, so points[5] is the first
            // point of the corner at (100, -100).
            const Vec2 p = points[corner * 5 + j];
            EXPECT_NEAR(MathLength(p - centre), 12.5f, kAvCaptureTestEps) << corner << " " << j;
        }
    }
    // The arc starts at the offset turned by half the corner's angle: at
    // (100, -100) the offset (8.84, -8.84) turned by pi/4 is (12.5, 0).
    EXPECT_NEAR(points[5].x, 100.0f - inset + 12.5f, kAvCaptureTestEps);
    // The expected point is about (103.66, -91.16): the arc bulges slightly past the square's
    // side, because its circle runs through the corner itself.
    EXPECT_NEAR(points[5].y, -100.0f + inset, kAvCaptureTestEps);
}

TEST(AvGadgetCapturePoint, CornerOfExactlyAQuarterPiStaysACorner) {
    // Turns at (100, 0) by pi/4; the others turn by more and are rounded.
    const Vec2 shape[] = {{0.0f, 0.0f}, {100.0f, 0.0f}, {200.0f, 100.0f}, {0.0f, 100.0f}};
    std::vector<Vec2> points;
    AvCaptureOutlinePolygon(shape, 4, &points);
    // An uncut corner is copied unchanged, so an exact comparison finds it.
    EXPECT_EQ(std::count(points.begin(), points.end(), Vec2{100.0f, 0.0f}), 1);
    EXPECT_EQ(std::count(points.begin(), points.end(), Vec2{0.0f, 0.0f}), 0);
    EXPECT_GT(points.size(), 4u);
}

TEST(AvGadgetCapturePoint, GentlePolygonKeepsItsVertices) {
    std::vector<Vec2> shape;
    for (uint32_t i = 0; i < 12; ++i) {
        // A regular 12-sided shape turns by 30 degrees at each vertex, below the 45 degree limit.
        const float angle = MATH_TWO_PI * static_cast<float>(i) / 12.0f;
        shape.push_back({300.0f * std::cos(angle), 300.0f * std::sin(angle)});
    }
    std::vector<Vec2> points;
    AvCaptureOutlinePolygon(shape.data(), 12, &points);
    EXPECT_EQ(points, shape);
    // A null vertex array yields no points whatever the count says, and the 12 points of the
    // previous call must be gone.
    AvCaptureOutlinePolygon(nullptr, 12, &points);
    EXPECT_TRUE(points.empty());
}

TEST(AvGadgetCapturePoint, BandStandsOnTheGroundBothWays) {
    AvCaptureTestRay ray;
    ray.z = 40.0f;
    AvCaptureBand band;
    AvCaptureBuildBand(AvCaptureTestTriangle(), {50.0f, 10.0f, 30.0f}, 0.0f, 100.0f, false, ray.Fn(), &band);
    // Three points with two vertices in two passes make 12 vertices. Three sides with two
    // triangles in two passes make 36 indices.
    ASSERT_EQ(band.vertices.size(), 12u);
    ASSERT_EQ(band.indices.size(), 36u);
    // One cast per point: both passes share the height found.
    EXPECT_EQ(ray.calls, 3u);
    EXPECT_EQ(ray.lastMask, AVCAPTURE_RAY_MASK_DEFAULT);
    // Point 1 of the first pass: relative to the centre, 25 into the
    // ground (v 0) and 75 above it (v 1).
    const AvCaptureBandVertex& low = band.vertices[2];
    // Vertices come in pairs, low then high, so point i of the first pass is at 2i and 2i + 1.
    // Here the ground is 40 - 30 = 10 relative to the centre, giving 10 + 25 = 35 and 10 - 75 =
    // -65.
    const AvCaptureBandVertex& high = band.vertices[3];
    EXPECT_EQ(low.position, (Vec3{50.0f, -10.0f, 35.0f}));
    EXPECT_EQ(high.position, (Vec3{50.0f, -10.0f, -65.0f}));
    EXPECT_EQ(low.v, 0.0f);
    EXPECT_EQ(high.v, 1.0f);
    // u: +length/100 at odd points, -length/100 at even ones; the second
    // pass runs the other direction.
    const float u[] = {0.0f, 1.0f, 0.0f, 0.0f, -1.0f, 0.0f};
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(band.vertices[2 * i].u, u[i], kAvCaptureTestEps) << i;
        EXPECT_EQ(band.vertices[2 * i].u, band.vertices[2 * i + 1].u) << i;
    }
    // Horizontal normals across the outline, facing opposite ways in the
    // two passes.
    const Vec3 normals[] = {{0.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.70710678f, -0.70710678f, 0.0f}};
    // The expected normal is the direction of the side leading to the next point, turned from (dx,
    // dy) to (-dy, dx). The last point uses the closing side: (-0.71, -0.71) becomes (0.71,
    // -0.71).
    for (uint32_t i = 0; i < 3; ++i) {
        for (uint32_t pass = 0; pass < 2; ++pass) {
            const Vec3 n = band.vertices[6 * pass + 2 * i].normal;
            const float sign = pass ? -1.0f : 1.0f;
            EXPECT_NEAR(n.x, sign * normals[i].x, kAvCaptureTestEps) << i << " " << pass;
            EXPECT_NEAR(n.y, sign * normals[i].y, kAvCaptureTestEps) << i << " " << pass;
            EXPECT_EQ(n.z, 0.0f);
        }
    }
    // The bounds hold the ground points.
    EXPECT_EQ(band.bounds.min, (Vec3{-50.0f, -10.0f, 10.0f}));
    // Minimum and maximum z are both 10 on flat ground: the band's reach below and above is not
    // part of the bounds.
    EXPECT_EQ(band.bounds.max, (Vec3{50.0f, 90.0f, 10.0f}));
}

TEST(AvGadgetCapturePoint, BandTrianglesCloseEachPass) {
    AvCaptureTestRay ray;
    AvCaptureBand band;
    AvCaptureBuildBand(AvCaptureTestTriangle(), {}, 0.0f, 100.0f, true, ray.Fn(), &band);
    EXPECT_EQ(ray.lastMask, AVCAPTURE_RAY_MASK_FLAGGED);
    // A side between pairs (a, a+1) and (b, b+1) becomes the triangles a, b, a+1 and a+1, b, b+1.
    // The third side wraps to the pass's first pair, and the second pass repeats the pattern with
    // 6 added.
    const std::vector<uint16_t> expected = {
        0, 2, 1, 1, 2, 3,   2, 4, 3, 3, 4, 5,   4, 0, 5, 5, 0, 1,
        6, 8, 7, 7, 8, 9,   8, 10, 9, 9, 10, 11, 10, 6, 11, 11, 6, 7,
    };
    EXPECT_EQ(band.indices, expected);
}

TEST(AvGadgetCapturePoint, GroundHeightsAreClampedIntoTheRange) {
    struct Case {
        bool hit;
        float hitZ;
        float z0, z1;
        float expected;
    };
    // z0 may be larger than z1, so the clamp has to sort the two first. The misses keep 40 in the
    // stub to show that its height is ignored.
    const Case cases[] = {
        {true, 40.0f, 0.0f, 100.0f, 40.0f},
        {false, 40.0f, 0.0f, 100.0f, 100.0f},  // no hit: the ray's end
        {false, 40.0f, 100.0f, 0.0f, 0.0f},
        {true, -50.0f, 0.0f, 100.0f, 0.0f},
        {true, 500.0f, 100.0f, 0.0f, 100.0f},
    };
    for (const Case& c : cases) {
        AvCaptureTestRay ray;
        ray.hit = c.hit;
        ray.z = c.hitZ;
        AvCaptureBand band;
        AvCaptureBuildBand(AvCaptureTestTriangle(), {}, c.z0, c.z1, false, ray.Fn(), &band);
        ASSERT_EQ(band.vertices.size(), 12u);
        // With the centre at zero, the low vertex is the clamped ground plus 25: a miss ending at
        // 100 gives 125.
        EXPECT_EQ(band.vertices[0].position.z, c.expected + AVCAPTURE_BAND_BELOW) << c.hitZ << " " << c.z0;
    }
}

TEST(AvGadgetCapturePoint, TooFewPointsBuildNothing) {
    AvCaptureTestRay ray;
    AvCaptureBand band;
    // Leftover vertices show that a refused build still clears its output.
    band.vertices.resize(3);
    CAssertCatcher asserts;
    AvCaptureBuildBand({{0.0f, 0.0f}, {1.0f, 0.0f}}, {}, 0.0f, 100.0f, false, ray.Fn(), &band);
    EXPECT_TRUE(asserts.Saw("pointCount > 2"));
    EXPECT_TRUE(band.vertices.empty());
    EXPECT_TRUE(band.indices.empty());
    EXPECT_EQ(ray.calls, 0u);
}

TEST(AvGadgetCapturePoint, LargestBandIndicesReachEveryVertexWithoutWrapping) {
    std::vector<Vec2> points;
    AvCaptureOutlineCircle({}, 1e9f, &points);
    AvCaptureTestRay ray;
    AvCaptureBand band;
    AvCaptureBuildBand(points, {}, 0.0f, 100.0f, false, ray.Fn(), &band);
    // The capped outline has 16384 points and four vertices for each, which uses the 16-bit index
    // range completely.
    ASSERT_EQ(band.vertices.size(), 65536u);
    ASSERT_EQ(band.indices.size(), 12u * AVCAPTURE_MAX_OUTLINE_POINTS);
    // The second pass's closing triangles join its last pair to its first.
    const size_t end = band.indices.size();
    // The second pass begins at vertex 32768 and its last pair is 65534 and 65535, so the final
    // six indices are 65534, 32768, 65535, 65535, 32768, 32769.
    EXPECT_EQ(band.indices[end - 6], 65534);
    EXPECT_EQ(band.indices[end - 5], 32768);
    EXPECT_EQ(band.indices[end - 1], 32769);
    EXPECT_EQ(*std::max_element(band.indices.begin(), band.indices.end()), 65535);
    // One point more than 16-bit indices reach is refused, not wrapped.
    points.push_back({});
    CAssertCatcher asserts;
    AvCaptureBuildBand(points, {}, 0.0f, 100.0f, false, ray.Fn(), &band);
    // The band still held the full build from above, so being empty proves that the refusal also
    // clears.
    EXPECT_TRUE(band.indices.empty());
}

}  // namespace AgentView
