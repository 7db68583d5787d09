/*
 * Builds single reaches of small rivers on the calling thread and checks their geometry: counts,
 * frame and bend, triangles per level, the seam between two reaches, and what validation logs.
 * RiverTestBuild computes the geometry, sizes the arrays from RiBuildCountsFor, then fills the
 * vertices and after them the indices. The tests read the struct it returns, whose two records
 * point into its own vectors.
 */
#include "Engine/Map/River/RiverBuild.h"

#include "Engine/Gr/GrFvf.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace {

constexpr uint32_t kRiverTestFvf = 777;  // position, normal, two coordinate sets

// One reach of a river built on this thread: its vertices and indices.
struct RiverTestReachBuild {
    // Both records hold raw pointers into the vectors below. Returning the struct moves or elides
    // the vectors, which keeps their buffers; a copy would leave its records pointing at the
    // source's memory.
    RiVertexJobRecord vertex;
    RiIndexJobRecord index;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    uint32_t written = 0;

    // Positions are stored relative to the reach's start, so the start is added back before
    // vertices of two reaches are compared.
    Vec3 World(uint32_t i) const {
        float p[3];
        std::memcpy(p, vertices.data() + size_t(i) * vertex.vertexSize, sizeof(p));
        return Vec3{p[0], p[1], p[2]} + vertex.geometry.start;
    }
};

// A river of p points has p - 1 reaches; reach must be below that, and widths needs an entry for
// each.
RiverTestReachBuild RiverTestBuild(const std::vector<Vec3>& points, const std::vector<float>& widths,
                                   uint32_t reach, uint32_t lod, float curveLength = 72.0f) {
    RiverTestReachBuild build;
    const bool successor = reach + 2 < points.size();
    const RiReachShape shape =
        RiReachShapeAt(points.data(), uint32_t(points.size()), reach, widths[reach], curveLength,
                       reach ? curveLength : 0.0f, successor ? widths[reach + 1] : widths[reach]);
    RiVertexJobRecord& v = build.vertex;
    v.geometry = RiReachGeometryCompute(shape);
    // The bend takes curveLength from both reaches at a joint, so its cells cover twice that: 2 *
    // 72 = 144 units make 6 cells.
    v.cells = {RiCellCount(widths[reach]), RiCellCount(MathLength(points[reach + 1] - points[reach])),
               RiCellCount(2.0f * curveLength)};
    v.fvf = kRiverTestFvf;
    v.vertexSize = GrFvfVertexSize(kRiverTestFvf);
    v.widestWidth = *std::max_element(widths.begin(), widths.end());
    const RiBuildCounts counts = RiBuildCountsFor(v.cells, shape.nextAcross, successor);
    v.vertexCount = uint32_t(counts.vertices);
    build.vertices.assign(size_t(counts.vertices) * v.vertexSize, 0xCD);
    v.vertices = build.vertices.data();
    RiBuildVertices(v);
    RiIndexJobRecord& i = build.index;
    i.lod = lod;
    i.cells = v.cells;
    i.successor = successor;
    i.predecessor = reach > 0;
    i.nextAcross = shape.nextAcross;
    i.width = shape.width;
    i.nextWidth = shape.nextWidth;
    // Filled with 65535 so that a slot RiBuildIndices leaves untouched fails the check against the
    // vertex count.
    build.indices.assign(size_t(counts.indices), 0xFFFF);
    i.indices = build.indices.data();
    i.indexCount = uint32_t(counts.indices);
    i.vertices = build.vertices.data();
    i.vertexCount = v.vertexCount;
    i.vertexSize = v.vertexSize;
    i.origin = v.geometry.start;
    i.box = v.geometry.box;
    build.written = RiBuildIndices(i);
    return build;
}

TEST(RiverGeometry, CountsFollowTheCellsOfTwentyFourUnits) {
    EXPECT_EQ(RiCellCount(180.0f), 8u);
    EXPECT_EQ(RiCellCount(0.0f), 1u);
    EXPECT_EQ(RiCellCount(24.0f), 1u);
    EXPECT_EQ(RiCellCount(24.5f), 2u);
    // w = 8, n = 4, c = 6 (5 with a successor), w' = 2.
    const RiBuildCounts alone = RiBuildCountsFor({8, 4, 6}, 2, false);
    EXPECT_EQ(alone.vertices, 9u * 12);
    EXPECT_EQ(alone.indices, 6u * 8 * 10);
    const RiBuildCounts joined = RiBuildCountsFor({8, 4, 6}, 2, true);
    // One bend cell fewer leaves 11 rows of 9 vertices, and the joint row adds w' + 1 = 3, which
    // makes 102. The index count stays at 480: 432 for the grid and 48 for the strip to the joint
    // row.
    EXPECT_EQ(joined.vertices, 9u * 11 + 3);
    EXPECT_EQ(joined.indices, 6u * 8 * 9 + 6 * 8);
}

TEST(RiverGeometry, TheFrameAndTheBendFollowTheControlPoints) {
    const std::vector<Vec3> points = {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}};
    RiReachShape shape;
    shape.points = points.data();
    shape.pointCount = 3;
    shape.width = 100.0f;
    shape.curveLength = 50.0f;
    shape.nextWidth = 60.0f;
    const RiReachGeometry g = RiReachGeometryCompute(shape);
    EXPECT_EQ(g.frame.forward, (Vec3{1, 0, 0}));
    EXPECT_EQ(g.frame.side, (Vec3{0, -1, 0}));
    EXPECT_EQ(g.frame.up, (Vec3{0, 0, -1}));  // z grows downward
    EXPECT_TRUE(g.successor);
    EXPECT_FALSE(g.predecessor);
    EXPECT_EQ(g.straightEnd, (Vec3{950, 0, 0}));
    EXPECT_EQ(g.bendEnd, (Vec3{1000, 50, 0}));
    EXPECT_NEAR(g.bendAngle, MATH_HALF_PI, 1e-6f);
    // The bend's length counts as its chord, sqrt(50 * 50 * 2) = 70.7, so the straight share is
    // 950 / 1020.7, about 0.93.
    const float bend = std::sqrt(50.0f * 50.0f * 2.0f);
    EXPECT_NEAR(g.straightFraction, 950.0f / (950.0f + bend), 1e-6f);
    EXPECT_EQ(RiReachBendSection(g, 0.0f).centre, g.straightEnd);
    EXPECT_EQ(RiReachBendSection(g, 1.0f).side, g.nextFrame.side);
    // The box holds every cross-section and is grown by 0.5.
    EXPECT_EQ(g.box.min.x, -0.5f);
    EXPECT_EQ(g.box.min.y, -50.5f);
    EXPECT_GT(g.box.max.x, 1000.0f);
    shape.index = 1;
    shape.prevCurveLength = 50.0f;
    // The second reach starts where the first one's bend ended, 50 units past the control point.
    // Being the last it has no bend, hence a straight fraction of 1.
    const RiReachGeometry second = RiReachGeometryCompute(shape);
    EXPECT_EQ(second.start, g.bendEnd);
    EXPECT_FALSE(second.successor);
    EXPECT_EQ(second.straightFraction, 1.0f);
}

TEST(RiverGeometry, LevelZeroDrawsTwoTrianglesACellAndCoarserLevelsStepAcrossAndAlong) {
    const std::vector<Vec3> points = {{0, 0, 0}, {24 * 16, 0, 0}};
    const struct {
        float width;
        uint32_t lod;
        uint32_t triangles;
    } cases[] = {
        {192, 0, 2 * 8 * 16},  // w = 8: the full grid
        // Level 2 (steps of 4): the start seam's fans and crossings of the
        // full first row, then 2 x 2 cells of 4 x 4 over rows 1 to 16.
        {192, 2, 8 + 2 + 2 * 2 * 4},
        {24, 1, 2 + 2 * 8},  // w = 1 keeps the step across at 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lod);
        const RiverTestReachBuild build = RiverTestBuild(points, {c.width}, 0, c.lod);
        // Three indices a triangle: the level 2 case has 8 + 2 + 16 = 26 triangles and 78 indices.
        // Without a successor the bend's cells count in the array's size but are not drawn: level
        // 0 writes 768 of 6 * 8 * (16 + 6) = 1056.
        EXPECT_EQ(build.written, 3 * c.triangles);
    }
}

TEST(RiverGeometry, NoIndexPassesTheVertexCountAndValidationStaysQuiet) {
    const std::vector<Vec3> points = {{0, 0, 0}, {500, 30, -20}, {700, 400, 10}, {300, 700, 0}};
    // The widths shrink and grow along the river, so a joint row has fewer or more cells than its
    // reach: 180, 60 and 300 give 8, 3 and 13 across.
    const std::vector<std::vector<float>> widthSets = {{180, 60, 300}, {24, 240, 24}, {100, 100, 100}};
    CLogCatcher logs;
    CAssertCatcher asserts;
    for (const auto& widths : widthSets) {
        for (uint32_t reach = 0; reach < 3; ++reach) {
            for (uint32_t lod = 0; lod <= 2; ++lod) {
                SCOPED_TRACE(testing::Message() << widths[0] << " " << reach << " " << lod);
                const RiverTestReachBuild build = RiverTestBuild(points, widths, reach, lod);
                for (const uint16_t index : build.indices)
                    ASSERT_LT(index, build.vertex.vertexCount);
                EXPECT_EQ(RiValidateGeometry(build.index), 0u);
            }
        }
    }
    EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR).size(), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
}

// The joint row of reach 0 is reach 1's first row, whatever the two levels.
TEST(RiverGeometry, TheSeamsOfTwoReachesAtLevelsZeroAndTwoShareTheirEdgeVertices) {
    const std::vector<Vec3> points = {{0, 0, 0}, {600, 0, 0}, {900, 500, 0}};
    const std::vector<float> widths = {192, 96};
    for (const auto& levels : std::vector<std::pair<uint32_t, uint32_t>>{{0, 2}, {2, 0}}) {
        SCOPED_TRACE(levels.first);
        const RiverTestReachBuild first = RiverTestBuild(points, widths, 0, levels.first);
        const RiverTestReachBuild second = RiverTestBuild(points, widths, 1, levels.second);
        const uint32_t across = second.vertex.cells.across;
        // The joint row is stored last, so it is the final across + 1 vertices: a width of 96
        // gives 4 cells and 5 vertices.
        const uint32_t joint = first.vertex.vertexCount - (across + 1);
        // Only the written part counts: a 0 from the tail would mark vertex 0 as used, and in the
        // second reach that vertex belongs to the seam row.
        const std::set<uint16_t> used(first.indices.begin(), first.indices.begin() + first.written);
        const std::set<uint16_t> usedNext(second.indices.begin(), second.indices.begin() + second.written);
        for (uint32_t k = 0; k <= across; ++k) {
            const Vec3 a = first.World(joint + k);
            const Vec3 b = second.World(k);
            EXPECT_NEAR(a.x, b.x, 1e-3f) << k;
            EXPECT_NEAR(a.y, b.y, 1e-3f) << k;
            EXPECT_NEAR(a.z, b.z, 1e-3f) << k;
            EXPECT_TRUE(used.count(uint16_t(joint + k))) << k;
            EXPECT_TRUE(usedNext.count(uint16_t(k))) << k;
        }
    }
}

TEST(RiverGeometry, AnIndexPastTheVerticesIsLoggedWithoutReadingIt) {
    const std::vector<Vec3> points = {{0, 0, 0}, {100, 0, 0}};
    RiverTestReachBuild build = RiverTestBuild(points, {48}, 0, 0);
    // Two cells across and 5 + 6 along give 3 * 13 = 39 vertices, so slot 4 now names vertex 42.
    build.indices[4] = uint16_t(build.vertex.vertexCount + 3);
    build.index.riverGuid = 77;
    CLogCatcher logs;
    EXPECT_EQ(RiValidateGeometry(build.index), 1u);
    const std::vector<std::u16string> lines = logs.Texts(LOG_SEVERITY_ERROR);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], u"River (77) reach (0) has encountered an error validate geometry.");
    // The vertex is printed as zeros because it is not read. The bounds are the reach's box: half
    // of 48 plus 0.5 to the sides.
    EXPECT_EQ(lines[1], u" Vertex (0.00, 0.00, 0.00) is out of the bounds (-0.50, -24.50)-(100.50, 24.50)");
    const std::string count = std::to_string(build.vertex.vertexCount + 3);
    EXPECT_EQ(lines[2], u" Index " + std::u16string(count.begin(), count.end()) + u", i 4");
}

}  // namespace
