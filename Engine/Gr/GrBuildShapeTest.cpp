/*
 * Checks the shape fillers by calling them with small inputs and comparing vertices, indices and
 * counts with values worked out by hand. Positions and coordinates that must match exactly are
 * compared bit for bit in effect, while those that pass through trigonometry mostly get a
 * tolerance. The refusal tests run the fillers under catchers for asserts and log lines, and also
 * check that the output arrays stay empty. The size limit is tested through the geoset builders
 * too, so both layers have to agree on what is refused.
 */
#include "Engine/Gr/GrBuildShape.h"

#include "Core/Basics/Math.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrGeoTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A template because the box has its own vertex type. The fatal ASSERT_LT leaves only this helper,
// so the calling test carries on after a failure.
template <class V>
void GrBuildShapeTestIndicesInRange(const TFArray<V>& vertices, const TFArray<uint16_t>& indices) {
    for (uint16_t index : indices)
        ASSERT_LT(index, vertices.Count());
}

// Compares with no tolerance, so expected values must be exactly what the float arithmetic yields.
// Zeros of either sign count as equal.
bool GrBuildShapeTestSame(const float* a, const float* b, unsigned n) {
    for (unsigned i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

}  // namespace

TEST(GrBuildShapeTest, TheFormatsHaveTheVertexSizes) {
    // Three floats each for position and normal and two for uv make 32 bytes; tangent and
    // bitangent add 24 for 56.
    EXPECT_EQ(GrFvfVertexSize(GR_BUILD_FVF), sizeof(GrBuildVertex));
    EXPECT_EQ(GrFvfVertexSize(GR_BUILD_FRAME_FVF), sizeof(GrBuildFrameVertex));
    EXPECT_EQ(GR_BUILD_FVF, 0x109u);
    EXPECT_EQ(GR_BUILD_FRAME_FVF, 0x169u);
}

// The box's 26 vertices, face by face, and its 48 indices; min = max still
// makes the whole box, degenerate, without an assertion.
TEST(GrBuildShapeTest, TheBoxHasItsFacesVertices) {
    // The six coordinates all differ, so a swapped axis or a mix-up of min and max shows in the
    // positions.
    const float lo[3] = {1, 2, 3};
    const float hi[3] = {5, 8, 13};
    TFArray<GrBuildFrameVertex> vertices;
    TFArray<uint16_t> indices;
    GrBuildBoxFill(lo, hi, &vertices, &indices);
    ASSERT_EQ(vertices.Count(), 26u);
    ASSERT_EQ(indices.Count(), 48u);
    struct Expected {
        unsigned vertex;
        float position[3];
        float normal[3];
        float tangent[3];
        float bitangent[3];
        float uv[2];
    };
    // Both cap centres (0 and 5) are here, with at least one corner of each of the six faces.
    // Vertex 17, for example, is the last of the second side: 10 + 4 + 3, corner 7, so all three
    // coordinates are at max.
    const Expected expected[] = {
        {0, {3, 5, 3}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0}},
        {3, {5, 8, 3}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {0.5f, 0.25f}},
        {5, {3, 5, 13}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}, {0, 1}},
        {9, {1, 8, 13}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}, {0.75f, 0.75f}},
        {11, {5, 2, 3}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}, {0.25f, 0.25f}},
        {17, {5, 8, 13}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0.5f, 0.75f}},
        {18, {5, 8, 3}, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}, {0.5f, 0.25f}},
        {23, {1, 2, 3}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0.25f}},
        {24, {1, 8, 13}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0.75f, 0.75f}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.vertex);
        const GrBuildFrameVertex& v = vertices[e.vertex];
        EXPECT_TRUE(GrBuildShapeTestSame(v.position, e.position, 3));
        EXPECT_TRUE(GrBuildShapeTestSame(v.normal, e.normal, 3));
        EXPECT_TRUE(GrBuildShapeTestSame(v.tangent, e.tangent, 3));
        EXPECT_TRUE(GrBuildShapeTestSame(v.bitangent, e.bitangent, 3));
        EXPECT_TRUE(GrBuildShapeTestSame(v.uv, e.uv, 2));
    }
    // The first triangle belongs to the bottom fan and the last to the fourth side, so both ends
    // of the index table are covered.
    const std::vector<uint16_t> firstAndLast = {indices[0], indices[1], indices[2], indices[45], indices[46],
                                                indices[47]};
    EXPECT_EQ(firstAndLast, (std::vector<uint16_t>{0, 2, 1, 24, 23, 25}));
    GrBuildShapeTestIndicesInRange(vertices, indices);
    CAssertCatcher asserts;
    // The arrays still hold the first box, so a count of 26 also shows that a fill replaces the
    // contents instead of adding to them.
    GrBuildBoxFill(hi, hi, &vertices, &indices);
    EXPECT_EQ(vertices.Count(), 26u);
    EXPECT_EQ(indices.Count(), 48u);
    EXPECT_TRUE(asserts.Texts().empty());
}

// Counts, the closed seam and the rim heights of cylinders.
TEST(GrBuildShapeTest, CylindersCloseTheirSeam) {
    const float axis[2] = {10, 20};
    struct Case {
        float heights[2];
        unsigned rings;
        float e;  // of the rims' v = 0.5 +- e
    };
    // With radius 1, height 2 gives e = 0.25, and height 0 gives 0, where both rims meet at v 0.5.
    // The last case has its heights reversed and still expects a positive e, about 0.35.
    const Case cases[] = {
        {{0, 2}, 3, std::atan2(1.0f, 1.0f) / MATH_PI},
        {{5, 5}, 8, 0},
        {{4, 0}, 5, std::atan2(2.0f, 1.0f) / MATH_PI},  // z0 above z1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rings);
        TFArray<GrBuildVertex> vertices;
        TFArray<uint16_t> indices;
        ASSERT_TRUE(GrBuildCylinderFill(axis, c.heights, 1.0f, c.rings, &vertices, &indices));
        const unsigned n = c.rings;
        ASSERT_EQ(vertices.Count(), 4 * n + 6);
        ASSERT_EQ(indices.Count(), 12 * n);
        GrBuildShapeTestIndicesInRange(vertices, indices);
        // The first and last columns of the top rim, the bottom rim and the side.
        const std::pair<unsigned, unsigned> seams[] = {{1, n + 1}, {n + 3, 2 * n + 3}, {2 * n + 4, 4 * n + 4}};
        // For 3 rings the pairs are 1 and 4, 6 and 9, 10 and 16. Exact equality holds only because
        // the last column's angle is set to 0 instead of taken from the running sum.
        for (const auto& [first, last] : seams)
            EXPECT_TRUE(GrBuildShapeTestSame(vertices[first].position, vertices[last].position, 3)) << first;
        // The first column is at angle 0, so x is the axis's 10 plus the radius 1, with no
        // rounding.
        EXPECT_EQ(vertices[1].position[0], 11.0f);
        EXPECT_EQ(vertices[1].position[2], c.heights[1]);
        EXPECT_EQ(vertices[0].normal[2], 1.0f);  // the fan at heights[1] faces +z
        EXPECT_EQ(vertices[n + 2].normal[2], -1.0f);
        EXPECT_FLOAT_EQ(vertices[1].uv[1], 0.5f + c.e);
        // Vertex 2n + 5 is the bottom one of the side's first pair, so this checks the lower rim's
        // v on the side, where the line above took the top fan's.
        EXPECT_FLOAT_EQ(vertices[2 * n + 5].uv[1], 0.5f - c.e);
        // The side's last top vertex has u 1 although it shares its position with the first, whose
        // u is 0.
        EXPECT_EQ(vertices[2 * n + 4 + 2 * n].uv[0], 1.0f);
    }
}

// A sphere of 1 slice and 3 rings: 8 vertices and 18 indices, the first
// row at the south pole, the last at the north.
TEST(GrBuildShapeTest, TheSmallestSphereRunsPoleToPole) {
    const float centre[3] = {1, 2, 3};
    TFArray<GrBuildVertex> vertices;
    TFArray<uint16_t> indices;
    ASSERT_TRUE(GrBuildSphereFill(centre, 1, 2.0f, 3, &vertices, &indices));
    ASSERT_EQ(vertices.Count(), 8u);
    ASSERT_EQ(indices.Count(), 18u);
    GrBuildShapeTestIndicesInRange(vertices, indices);
    // The poles lie one radius of 2 below and above the centre's z of 3, at 1 and 5.
    EXPECT_NEAR(vertices[0].position[2], 1.0f, 1e-6f);
    EXPECT_EQ(vertices[0].normal[2], -1.0f);
    EXPECT_NEAR(vertices[7].position[2], 5.0f, 1e-6f);
    // Vertex 7 is row 1, column 3, the last of both, so u and v each reach 1.
    EXPECT_EQ(vertices[7].uv[0], 1.0f);
    EXPECT_EQ(vertices[7].uv[1], 1.0f);
    // A row has 4 vertices, so the first quad joins 0 and 1 of the lower row to 4 and 5 of the
    // upper one.
    const std::vector<uint16_t> first(indices.begin(), indices.begin() + 6);
    EXPECT_EQ(first, (std::vector<uint16_t>{4, 0, 5, 5, 0, 1}));
}

// Shapes whose vertices 16-bit indices cannot reach are refused with an
// error line and nothing written, also where the count overflows 32 bits;
// 65,536 vertices still fit. Their geoset builders answer null.
TEST(GrBuildShapeTest, ShapesPastSixteenBitIndicesAreRefused) {
    const float at[3] = {0, 0, 0};
    const float heights[2] = {0, 1};
    struct Case {
        bool sphere;
        unsigned slices;  // spheres only
        unsigned rings;
        bool built;
    };
    // The rows sit on either side of the limit: 16383 rings would need 65,538 vertices. In 32 bits
    // 0x40000000 rings would come to just 6 and the last sphere to exactly the limit, so both
    // would pass if the count were not taken in 64 bits.
    const Case cases[] = {
        {false, 0, 16382, true},  // 65,534 vertices
        {false, 0, 16383, false},
        {false, 0, 0x40000000, false},  // 4 rings + 6 wraps in 32 bits
        {true, 255, 255, true},        // 65,536 vertices
        {true, 255, 256, false},
        {true, 65536, 65535, false},  // 65,537 x 65,536 wraps to 65,536
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slices << " x " << c.rings);
        // Made anew for each case, so that the line count at the end belongs to this case alone.
        CLogCatcher logs;
        TFArray<GrBuildVertex> vertices;
        TFArray<uint16_t> indices;
        const bool built = c.sphere ? GrBuildSphereFill(at, c.slices, 1.0f, c.rings, &vertices, &indices)
                                    : GrBuildCylinderFill(at, heights, 1.0f, c.rings, &vertices, &indices);
        EXPECT_EQ(built, c.built);
        if (built)
            GrBuildShapeTestIndicesInRange(vertices, indices);
        else
            EXPECT_EQ(vertices.Count() + indices.Count(), 0u);
        GrGeoTestPtr geoset(c.sphere ? GrBuildSphere(at, c.slices, 1.0f, c.rings)
                                     : GrBuildCylinder(at, heights, 1.0f, c.rings));
        // A null geoset counts as 0 vertices, so one comparison covers both the built and the
        // refused cases.
        EXPECT_EQ(geoset ? GrGeoGetVertexCount(geoset.get()) : 0u, c.built ? vertices.Count() : 0u);
        // A refused shape is logged twice, once for the direct fill and once for the builder's
        // call.
        EXPECT_EQ(logs.Lines().size(), c.built ? 0u : 2u);
    }
}

// Too few rings or slices assert and build nothing.
TEST(GrBuildShapeTest, TooFewSidesAreRefused) {
    const float at[3] = {0, 0, 0};
    const float heights[2] = {0, 1};
    // Must be in place before the calls below, which fail their asserts on purpose and are then
    // expected to return false.
    CAssertCatcher asserts;
    TFArray<GrBuildVertex> vertices;
    TFArray<uint16_t> indices;
    EXPECT_FALSE(GrBuildCylinderFill(at, heights, 1.0f, 2, &vertices, &indices));
    EXPECT_FALSE(GrBuildSphereFill(at, 0, 1.0f, 3, &vertices, &indices));
    EXPECT_FALSE(GrBuildSphereFill(at, 1, 1.0f, 2, &vertices, &indices));
    // Each call breaks just one condition, so there is one text per call, in call order.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"rings >= 3", "slices >= 1", "rings >= 3"}));
    EXPECT_EQ(vertices.Count() + indices.Count(), 0u);
}

// Mode 1 takes the unit coordinates, any other mode the signed ones.
TEST(GrBuildShapeTest, QuadModesChooseTheCoordinates) {
    const float rect[4] = {-2, -1, 3, 4};
    struct Case {
        unsigned mode;
        float first[2];
        float last[2];
    };
    // Modes 0 and 2 lie on either side of mode 1, which shows that the signed table is the
    // fallback and not tied to one value.
    const Case cases[] = {{1, {0, 1}, {1, 0}}, {0, {-1, -1}, {1, 1}}, {2, {-1, -1}, {1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TFArray<GrBuildVertex> vertices;
        TFArray<uint16_t> indices;
        GrBuildQuadFill(rect, c.mode, 0.5f, &vertices, &indices);
        ASSERT_EQ(vertices.Count(), 4u);
        EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.end()), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
        EXPECT_TRUE(GrBuildShapeTestSame(vertices[0].uv, c.first, 2));
        EXPECT_TRUE(GrBuildShapeTestSame(vertices[3].uv, c.last, 2));
        // Vertex 1 is (x0, y1), which pins the order of the corners: y changes before x does.
        const float corner1[3] = {-2, 4, 0.5f};
        EXPECT_TRUE(GrBuildShapeTestSame(vertices[1].position, corner1, 3));
        EXPECT_EQ(vertices[2].normal[2], -1.0f);
    }
}
