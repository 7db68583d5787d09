// The two meshes the world map builds itself: a stroke's ribbon (its sizes,
// fade, cross-sections and box) and the instance boundary's shading (its
// sizes, winding, outer ring and the projection onto the reach circle).

#include "Game/WorldMapModel/WmmBoundaryMesh.h"
#include "Game/WorldMapModel/WmmStrokeMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace WorldMapModel;

// Sizes both buffers with the count functions before the build, which writes through bare pointers
// and is told only the number of points. A count function that answered too little would therefore
// let the build write past the end.
struct CStrokeMesh {
    explicit CStrokeMesh(const std::vector<WmmStrokePoint>& points, float halfWidth = 1.5f)
        : vertices(WmmStrokeMeshVertexCount(uint32_t(points.size()))),
          indices(WmmStrokeMeshIndexCount(uint32_t(points.size()))) {
        WmmStrokeMeshBuild(points.data(), uint32_t(points.size()), halfWidth, vertices.data(), indices.data(), &min,
                           &max);
    }
    std::vector<WmmStrokeVertex> vertices;
    std::vector<uint16_t> indices;
    Vec4 min{}, max{};
};

// Each segment between two points has 8 steps, and each cross-section has 3 vertices, so n points
// give 3 * (8 * (n - 1) + 1) vertices and 96 * (n - 1) indices. For 3 points that is 3 * 17 = 51
// and 192. The largest count gives 65499 vertices, which 16-bit indices can still name.
TEST(WmmStrokeMeshTest, SizesFollowThePointCountAndEveryIndexNamesAVertex) {
    const struct {
        uint32_t points;
        uint32_t vertices;
        uint32_t indices;
    } cases[] = {{2, 27, 96}, {3, 51, 192}, {5, 99, 384}, {WMM_STROKE_MESH_POINTS_MAX, 65499, 261984}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points");
        EXPECT_EQ(WmmStrokeMeshVertexCount(c.points), c.vertices);
        EXPECT_EQ(WmmStrokeMeshIndexCount(c.points), c.indices);
        std::vector<WmmStrokePoint> points;
        // The points advance by 10 in x while y cycles through 0, 7 and 14, so no two neighbours
        // coincide and the stroke keeps bending.
        for (uint32_t i = 0; i < c.points; ++i)
            points.push_back({0, float(i * 10), float((i % 3) * 7)});
        const CStrokeMesh mesh(points);
        for (uint16_t index : mesh.indices)
            ASSERT_LT(index, mesh.vertices.size());
    }
}

// The expected values follow 1 - (age / 3)^2, held at 0 from age 3 on: 2.4 gives 1 - 0.64 = 0.36,
// and 4.5 would be negative without the limit.
TEST(WmmStrokeMeshTest, PointsFadeWithTheSquareOfTheirAge) {
    const struct {
        float age;
        float alpha;
    } cases[] = {{0, 1}, {1.5f, 0.75f}, {2.4f, 0.36f}, {3, 0}, {4.5f, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(WmmStrokePointAlpha(c.age), c.alpha, 1e-6f) << c.age;
}

TEST(WmmStrokeMeshTest, CrossSectionsSpanTheHalfWidthWithGreyEdgesAndAFadingCentre) {
    // With the end points repeated, x runs on a Catmull-Rom spline through 0, 0, 80, 80. At t =
    // 0.875 that is -53.59375 + 91.875 + 35 = 73.28125, where a straight line would be at 70.
    const CStrokeMesh mesh({{1.5f, 0, 0}, {0, 80, 0}}, 3.0f);
    // The first point's section: left above, centre, right below.
    const WmmStrokeVertex& left = mesh.vertices[0];
    const WmmStrokeVertex& centre = mesh.vertices[1];
    const WmmStrokeVertex& right = mesh.vertices[2];
    EXPECT_FLOAT_EQ(left.x, 0);
    EXPECT_FLOAT_EQ(left.y, 3);
    EXPECT_FLOAT_EQ(centre.y, 0);
    EXPECT_FLOAT_EQ(right.y, -3);
    // The conversion truncates: 0.75 * 255 = 191.25 is stored as 191. Edges and centre share this
    // alpha and differ only in colour.
    const uint8_t first = uint8_t(0.75f * 255);
    EXPECT_EQ(std::vector<uint8_t>(left.color, left.color + 4), (std::vector<uint8_t>{0x80, 0x80, 0x80, first}));
    EXPECT_EQ(std::vector<uint8_t>(centre.color, centre.color + 4), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, first}));
    // The section at t = 0.875 of the first segment: 0.75 - 0.05 * 0.875.
    const WmmStrokeVertex& late = mesh.vertices[7 * 3 + 1];
    // Vertex 7 * 3 + 1 is the centre of section 7, the last before the second point. Its alpha of
    // 0.70625 * 255 = 180.09 is stored as 180, below the first point's 191 although the next point
    // is at 255.
    EXPECT_EQ(late.color[3], uint8_t(0.70625f * 255));
    // On the curve -80 t^3 + 120 t^2 + 40 t of the two ends repeated.
    EXPECT_NEAR(late.x, 73.28125f, 1e-3f);
    // The last point's section keeps its own alpha.
    EXPECT_EQ(mesh.vertices[8 * 3 + 1].color[3], 255);
    // The box encloses the ribbon and not just its points, hence the half width of 3 on both sides
    // in y.
    EXPECT_FLOAT_EQ(mesh.min.x, 0);
    EXPECT_FLOAT_EQ(mesh.min.y, -3);
    EXPECT_FLOAT_EQ(mesh.max.x, 80);
    EXPECT_FLOAT_EQ(mesh.max.y, 3);
}

TEST(WmmStrokeMeshTest, SectionsJoinByFourTrianglesEach) {
    // The left and the right half of the ribbon are two triangles each and share the centre
    // vertices, 1 and 4 for the first pair of sections.
    const CStrokeMesh mesh({{0, 0, 0}, {0, 0, 50}});
    // Left, centre, right of section 0 are 0, 1, 2; of section 1 3, 4, 5.
    EXPECT_EQ(std::vector<uint16_t>(mesh.indices.begin(), mesh.indices.begin() + 12),
              (std::vector<uint16_t>{0, 1, 3, 3, 1, 4, 1, 2, 4, 4, 2, 5}));
}

// Without a distance between the points there is no direction to set the edges off from. Dividing
// by that zero length would give NaN, which fails these comparisons.
TEST(WmmStrokeMeshTest, TwoIdenticalPointsCollapseEverySectionToItsCentre) {
    const CStrokeMesh mesh({{0, 12, -4}, {0, 12, -4}});
    for (const WmmStrokeVertex& vertex : mesh.vertices) {
        EXPECT_FLOAT_EQ(vertex.x, 12);
        EXPECT_FLOAT_EQ(vertex.y, -4);
    }
}

// ---------------------------------------------------------------- boundary

float Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float Length(const WmmBoundaryVertex& v) { return Length(Vec3{v.x, v.y, v.z}); }

// The centre is the mean of the corners, (0 + 40 + 40 + 0) / 4 = 20 and (0 + 0 + 20 + 20) / 4 =
// 10, and each corner is then sqrt(400 + 100) away from it.
TEST(WmmBoundaryMeshTest, CentreIsTheAverageAndRadiusTheFarthestPoint) {
    const Vec2 points[] = {{0, 0}, {40, 0}, {40, 20}, {0, 20}};
    Vec2 centre{};
    float radius = 0;
    WmmBoundaryCentre(points, 4, &centre, &radius);
    EXPECT_FLOAT_EQ(centre.x, 20);
    EXPECT_FLOAT_EQ(centre.y, 10);
    EXPECT_FLOAT_EQ(radius, std::sqrt(500.0f));
}

TEST(WmmBoundaryMeshTest, ProjectionMeetsTheReachCircle) {
    const float reach = 600;
    // The direction's length does not matter, so (0, 2, 0) still lands at 600. A nearly radial
    // direction is treated as if it started at the centre: the exact crossing from x = 10 would
    // have y near 29.46, outside the tolerance around the expected 29.96. A zero direction returns
    // the origin itself.
    const struct {
        const char* name;
        Vec3 origin;
        Vec3 direction;
        Vec3 expected;
    } cases[] = {
        {"from the centre", {0, 0, 0}, {0, 2, 0}, {0, 600, 0}},
        {"straight out", {10, 0, 0}, {1, 0, 0}, {600, 0, 0}},
        {"almost straight out", {10, 0, 0}, {1, 0.05f, 0}, {600 * 0.99875f, 600 * 0.0499376f, 0}},
        {"sideways", {10, 0, 0}, {0, 1, 0}, {10, std::sqrt(600.0f * 600 - 100), 0}},
        {"through the centre", {10, 0, 0}, {-1, 0, 0}, {-600, 0, 0}},
        {"no direction", {10, 0, 0}, {0, 0, 0}, {10, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 p = WmmBoundaryProject(c.origin, c.direction, reach);
        EXPECT_NEAR(p.x, c.expected.x, 0.05f);
        EXPECT_NEAR(p.y, c.expected.y, 0.05f);
        EXPECT_NEAR(p.z, c.expected.z, 0.05f);
    }
}

// The inner corners come first, as vertices 0 to 3, followed by two outer ones per corner: 4 + 2i
// beyond the corner and 5 + 2i beyond the middle of the edge after it. Nine indices per corner
// make up the 36.
TEST(WmmBoundaryMeshTest, SquareGivesTwelveVerticesAndThirtySixIndicesInEitherOrder) {
    const Vec2 counterClockwise[] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
    const Vec2 clockwise[] = {{-10, -10}, {-10, 10}, {10, 10}, {10, -10}};
    const float reach = std::sqrt(200.0f) + 500;
    for (const Vec2* corners : {counterClockwise, clockwise}) {
        SCOPED_TRACE(corners == clockwise ? "clockwise" : "counter-clockwise");
        TFArray<WmmBoundaryVertex> vertices;
        TFArray<uint16_t> indices;
        WmmBoundaryMeshBuild(corners, 4, reach, &vertices, &indices);
        ASSERT_EQ(vertices.Count(), 12u);
        ASSERT_EQ(indices.Count(), 36u);
        for (uint16_t index : indices)
            EXPECT_LT(index, 12u);
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(vertices[i].color[3], 255);
            // Texture coordinates come from the position, one unit per 32 map units, so x = -10
            // gives -0.3125.
            EXPECT_FLOAT_EQ(vertices[i].u, corners[i].x / 32);
            // Both outer vertices lie on the reach circle, on the far side
            // of their corner and edge (the edge normal points outward
            // whichever way the corners run).
            const WmmBoundaryVertex& corner = vertices[4 + 2 * i];
            const WmmBoundaryVertex& middle = vertices[5 + 2 * i];
            EXPECT_EQ(corner.color[3], 0);
            EXPECT_NEAR(Length(corner), reach, 0.05f);
            EXPECT_NEAR(Length(middle), reach, 0.05f);
            EXPECT_GT(corner.x * corners[i].x, 0);
            // The remainder closes the outline: the edge after corner 3 ends at corner 0.
            const Vec2& next = corners[(i + 1) % 4];
            const float midX = (corners[i].x + next.x) / 2;
            const float midY = (corners[i].y + next.y) / 2;
            // A positive dot product puts the outer vertex on the same side of the centre as its
            // edge; an inward normal would make it negative.
            EXPECT_GT(middle.x * midX + middle.y * midY, 0);
        }
        // Corners point straight away from the centre, so they land at the
        // reach along the diagonal.
        EXPECT_NEAR(vertices[4].x, -reach / std::sqrt(2.0f), 0.05f);
        EXPECT_NEAR(vertices[4].y, -reach / std::sqrt(2.0f), 0.05f);
        // These are the three triangles of the first corner: its outer pair, the edge down to
        // corner 1, and the gap to that corner's outer vertex 6. The order of the corners does not
        // change them.
        EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + 9),
                  (std::vector<uint16_t>{0, 4, 5, 0, 5, 1, 1, 5, 6}));
    }
}

TEST(WmmBoundaryMeshTest, FewerThanThreeCornersDrawNothing) {
    const Vec2 corners[] = {{0, 0}, {5, 5}};
    TFArray<WmmBoundaryVertex> vertices;
    TFArray<uint16_t> indices;
    // A leftover vertex shows that the build empties its output even when it has nothing to draw;
    // without it, a build that returned at once would pass too.
    vertices.Add(WmmBoundaryVertex{});
    for (uint32_t count : {0u, 1u, 2u}) {
        WmmBoundaryMeshBuild(corners, count, 600, &vertices, &indices);
        EXPECT_EQ(vertices.Count(), 0u) << count;
        EXPECT_EQ(indices.Count(), 0u) << count;
    }
}

}  // namespace
