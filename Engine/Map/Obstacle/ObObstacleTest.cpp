/*
 * Checks the meshes that CObstacle builds from its two polygons. Each test makes a prism, builds
 * it through ObMeshTestBuild and then measures the result: by its directed edges, its signed
 * volume and the area and facing of its caps, or against exact counts and lists. The measuring
 * helpers work on positions, so they do not depend on the order in which vertices are stored.
 */
#include "Engine/Map/Obstacle/ObContext.h"
#include "Engine/Map/Obstacle/ObTestUtil.h"
#include "Tests/LogCatcher.h"
#include "Tests/PolygonReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <tuple>

using MapObstacle::CObstacle;

namespace {

// The flag built holds BuildMesh's answer, which tells a refused mesh from one that has no
// triangles, such as a wall of one corner.
struct ObMeshTestMesh {
    TFArray<uint16_t> indices;
    TFArray<Vec3> vertices;
    bool built = false;
};

// Goes straight to the constructor, without a context, so the flags arrive unmasked and the token
// serves only for the log lines.
ObMeshTestMesh ObMeshTestBuild(const ObTestObstacle& obstacle) {
    const MapObstacleData data = ObTestData(obstacle);
    CObstacle made(obstacle.token, obstacle.flags, data.bottomVertices, data.topVertices);
    ObMeshTestMesh mesh;
    mesh.built = made.BuildMesh(&mesh.indices, &mesh.vertices);
    return mesh;
}

using ObMeshTestPoint = std::tuple<float, float, float>;

// Caps and sides each add their own copies of a corner, so indices differ where faces meet. The
// positions are equal to the bit, which lets them join the faces, and a tuple brings the ordering
// that std::map needs.
ObMeshTestPoint ObMeshTestKey(const Vec3& p) {
    return {p.x, p.y, p.z};
}

// How often each directed edge, named by its end positions, is used.
std::map<std::pair<ObMeshTestPoint, ObMeshTestPoint>, int> ObMeshTestEdges(const ObMeshTestMesh& mesh) {
    std::map<std::pair<ObMeshTestPoint, ObMeshTestPoint>, int> edges;
    // Written as i + 2 < Count(), since Count() - 2 would wrap round for an empty mesh.
    for (unsigned i = 0; i + 2 < mesh.indices.Count(); i += 3) {
        for (unsigned k = 0; k < 3; ++k) {
            const Vec3& a = mesh.vertices[mesh.indices[i + k]];
            // The modulo closes the triangle: k = 2 gives the edge from the third corner back to
            // the first.
            const Vec3& b = mesh.vertices[mesh.indices[i + (k + 1) % 3]];
            ++edges[{ObMeshTestKey(a), ObMeshTestKey(b)}];
        }
    }
    return edges;
}

// The enclosed volume by the divergence theorem: positive when every face
// looks out.
double ObMeshTestVolume(const ObMeshTestMesh& mesh) {
    double sum = 0.0;
    for (unsigned i = 0; i + 2 < mesh.indices.Count(); i += 3) {
        const Vec3& a = mesh.vertices[mesh.indices[i]];
        const Vec3& b = mesh.vertices[mesh.indices[i + 1]];
        const Vec3& c = mesh.vertices[mesh.indices[i + 2]];
        // Six times the signed volume of the tetrahedron between the origin and the triangle. Over
        // a closed mesh the parts outside the solid cancel, so the place of the origin does not
        // matter. The products are taken in double to keep rounding small for outlines far from
        // the origin.
        sum += double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
               double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
               double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
    }
    return sum / 6.0;
}

// The area in x, y of the triangles whose corners all lie at height z, and
// the up (+1) or down (-1) facing they share (0 when mixed).
std::pair<double, int> ObMeshTestCap(const ObMeshTestMesh& mesh, float z) {
    double area = 0.0;
    int facing = 0;
    bool mixed = false;
    for (unsigned i = 0; i + 2 < mesh.indices.Count(); i += 3) {
        const Vec3& a = mesh.vertices[mesh.indices[i]];
        const Vec3& b = mesh.vertices[mesh.indices[i + 1]];
        const Vec3& c = mesh.vertices[mesh.indices[i + 2]];
        // Side triangles have corners at both heights and drop out here. The exact comparison
        // works because the corners of a cap are copies with one and the same z.
        if (a.z != z || b.z != z || c.z != z)
            continue;
        // Twice the signed area in x, y: positive for corners that run counter-clockwise seen from
        // above, which is a face that looks up.
        const double twice = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
        const int sign = twice > 0 ? 1 : -1;
        // The facing is 0 until the first triangle of the cap has been seen, so that one cannot
        // count as mixed.
        mixed = mixed || (facing && facing != sign);
        facing = sign;
        area += std::abs(twice) * 0.5;
    }
    return {area, mixed ? 0 : facing};
}

// Takes the outline by value and turns its winding round; the shape stays the same.
std::vector<Vec2> ObMeshTestReversed(std::vector<Vec2> outline) {
    std::reverse(outline.begin(), outline.end());
    return outline;
}

// All three run counter-clockwise. The L at (10, 10) and the arrow at (20, 10) have a corner that
// points inwards, where a simple fan of triangles could leave the outline.
const std::vector<Vec2> OB_MESH_TEST_SQUARE = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<Vec2> OB_MESH_TEST_L = {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 40}, {0, 40}};
const std::vector<Vec2> OB_MESH_TEST_ARROW = {{0, 0}, {20, 10}, {40, 0}, {20, 30}};

}  // namespace

TEST(ObObstacleMeshTest, SolidsAreClosedLookOutAndHoldThePrismsVolume) {
    // A fixed seed, so that std::mt19937 yields the same sequence in each run.
    std::mt19937 random(88);
    const std::vector<Vec2> star = PolygonReferenceStar(random, 17, {100, -50}, 20.0f, 60.0f);
    const std::vector<Vec2> convex = PolygonReferenceConvex(random, 9, {-300, 200}, 80.0f, 30.0f);
    const struct {
        const char* name;
        std::vector<Vec2> outline;
        Vec2 shift;
    } cases[] = {
        {"square", OB_MESH_TEST_SQUARE, {0, 0}},
        {"square clockwise", ObMeshTestReversed(OB_MESH_TEST_SQUARE), {0, 0}},
        {"L", OB_MESH_TEST_L, {0, 0}},
        {"L clockwise", ObMeshTestReversed(OB_MESH_TEST_L), {0, 0}},
        {"arrow", OB_MESH_TEST_ARROW, {5, -3}},
        {"star", star, {0, 0}},
        {"star clockwise, leaning", ObMeshTestReversed(star), {12, 7}},
        {"convex", convex, {-4, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float z0 = -4.0f, z1 = 21.0f;
        const ObMeshTestMesh mesh = ObMeshTestBuild(ObTestPrism(7, c.outline, z0, z1, 0, c.shift));
        ASSERT_TRUE(mesh.built);
        const auto edges = ObMeshTestEdges(mesh);
        // In a closed mesh with one consistent winding, each edge is used once in each direction.
        // A missing face leaves an edge without its partner, and a face turned over uses one
        // direction twice.
        for (const auto& [edge, uses] : edges) {
            EXPECT_EQ(uses, 1);
            const auto back = edges.find({edge.second, edge.first});
            EXPECT_TRUE(back != edges.end() && back->second == 1);
        }
        const double area = boost::geometry::area(PolygonReferenceToPolygon(c.outline));
        // A leaning prism holds as much as an upright one of the same base and height, so area
        // times height fits the shifted cases too. The square gives 100 * 25 = 2500 with a
        // tolerance of 0.025. Faces that look inwards would make the volume negative.
        EXPECT_NEAR(ObMeshTestVolume(mesh), area * (z1 - z0), area * (z1 - z0) * 1e-5);
        const auto top = ObMeshTestCap(mesh, z1);
        const auto bottom = ObMeshTestCap(mesh, z0);
        EXPECT_NEAR(top.first, area, area * 1e-5);
        EXPECT_NEAR(bottom.first, area, area * 1e-5);
        EXPECT_EQ(top.second, 1);
        EXPECT_EQ(bottom.second, -1);
    }
}

TEST(ObObstacleMeshTest, VertexAndTriangleCounts) {
    // A wall of n corners has 2n vertices and 2(n - 1) triangles: 5 corners give 10 and 8. A solid
    // has 8n - 12 vertices and 4n - 4 triangles: 6 corners give 36 and 20.
    const struct {
        uint32_t corners;
        uint32_t flags;
        unsigned vertices;
        unsigned triangles;
    } cases[] = {
        {2, MAP_OBSTACLE_FLAG_WALL, 4, 2},
        {1, MAP_OBSTACLE_FLAG_WALL, 2, 0},
        {5, MAP_OBSTACLE_FLAG_WALL, 10, 8},
        {3, 0, 12, 8},
        // Caps of two triangles (six corners each), eight side vertices and
        // eight side triangles with the closing face.
        {4, 0, 20, 12},
        {6, 0, 36, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.corners << " corners, flags " << c.flags);
        std::vector<Vec2> outline;
        // Corners spaced evenly on a circle make a convex outline, which always splits into n - 2
        // triangles.
        for (uint32_t i = 0; i < c.corners; ++i) {
            const float angle = MATH_TWO_PI * float(i) / float(c.corners);
            outline.push_back({50.0f * std::cos(angle), 50.0f * std::sin(angle)});
        }
        const ObMeshTestMesh mesh = ObMeshTestBuild(ObTestPrism(1, outline, 0.0f, 8.0f, c.flags));
        ASSERT_TRUE(mesh.built);
        EXPECT_EQ(mesh.vertices.Count(), c.vertices);
        EXPECT_EQ(mesh.indices.Count(), 3 * c.triangles);
    }
}

TEST(ObObstacleMeshTest, AWallPairsEachTopCornerWithTheBottomCornerAndStaysOpen) {
    const std::vector<Vec2> outline = {{0, 0}, {10, 0}, {10, 5}};
    const ObMeshTestMesh mesh = ObMeshTestBuild(ObTestPrism(1, outline, 0.0f, 3.0f, MAP_OBSTACLE_FLAG_WALL));
    ASSERT_TRUE(mesh.built);
    // Each corner adds its top vertex and then its bottom vertex, so corner i has the indices 2i
    // and 2i + 1.
    const Vec3 vertices[] = {{0, 0, 3}, {0, 0, 0}, {10, 0, 3}, {10, 0, 0}, {10, 5, 3}, {10, 5, 0}};
    ASSERT_EQ(mesh.vertices.Count(), std::size(vertices));
    for (unsigned i = 0; i < std::size(vertices); ++i)
        EXPECT_EQ(ObMeshTestKey(mesh.vertices[i]), ObMeshTestKey(vertices[i])) << i;
    // Six indices for each of the two faces. The second six are the first six plus 2, and no face
    // runs from the last corner back to the first.
    const uint16_t indices[] = {0, 1, 3, 3, 2, 0, 2, 3, 5, 5, 4, 2};
    ASSERT_EQ(mesh.indices.Count(), std::size(indices));
    for (unsigned i = 0; i < std::size(indices); ++i)
        EXPECT_EQ(mesh.indices[i], indices[i]) << i;
}

TEST(ObObstacleMeshTest, UnusablePolygonsGiveNoMeshAndAnErrorLine) {
    ObTestObstacle unequal = ObTestPrism(3, OB_MESH_TEST_SQUARE, 0.0f, 1.0f);
    unequal.top.pop_back();
    // The corner counts are compared before the wall flag matters, so the wall gets the same line
    // as the solid.
    ObTestObstacle unequalWall = unequal;
    unequalWall.flags = MAP_OBSTACLE_FLAG_WALL;
    std::vector<Vec2> huge;
    // The smallest solid that is refused: 8 * 8194 - 12 = 65540 is above 65536, while 8193 corners
    // would give 65532.
    for (uint32_t i = 0; i < 8194; ++i) {
        const float angle = MATH_TWO_PI * float(i) / 8194.0f;
        huge.push_back({1000.0f * std::cos(angle), 1000.0f * std::sin(angle)});
    }
    const struct {
        const char* name;
        ObTestObstacle obstacle;
        const char16_t* line;
    } cases[] = {
        {"unequal solid", unequal, u"Obstacle 3: 3 top and 4 bottom corners, no mesh."},
        {"unequal wall", unequalWall, u"Obstacle 3: 3 top and 4 bottom corners, no mesh."},
        {"two-corner solid", ObTestPrism(4, {{0, 0}, {1, 0}}, 0.0f, 1.0f), u"Obstacle 4: a solid of 2 corners, no mesh."},
        {"empty solid", ObTestPrism(5, {}, 0.0f, 1.0f), u"Obstacle 5: a solid of 0 corners, no mesh."},
        {"past 16-bit indices", ObTestPrism(6, huge, 0.0f, 1.0f), u"Obstacle 6: 8194 corners are too many for a mesh."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new catcher for each case, so that a line logged by one case is not counted in the
        // next.
        CLogCatcher log;
        ObMeshTestMesh mesh;
        // Filled beforehand to show that BuildMesh empties both arrays even when it refuses the
        // obstacle.
        mesh.vertices.Add(Vec3{1, 2, 3});
        mesh.indices.Add(uint16_t(9));
        const MapObstacleData data = ObTestData(c.obstacle);
        CObstacle made(c.obstacle.token, c.obstacle.flags, data.bottomVertices, data.topVertices);
        EXPECT_FALSE(made.BuildMesh(&mesh.indices, &mesh.vertices));
        EXPECT_EQ(mesh.vertices.Count(), 0u);
        EXPECT_EQ(mesh.indices.Count(), 0u);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{c.line});
    }
}

TEST(ObObstacleMeshTest, ACapThatCannotBeCutLeavesOnlyTheOtherCapAndTheSides) {
    // A top of collinear corners has no ear; the bottom still has its cap.
    ObTestObstacle obstacle = ObTestPrism(1, OB_MESH_TEST_SQUARE, 0.0f, 5.0f);
    obstacle.top = {{0, 0, 5}, {1, 0, 5}, {2, 0, 5}, {3, 0, 5}};
    const ObMeshTestMesh mesh = ObMeshTestBuild(obstacle);
    ASSERT_TRUE(mesh.built);
    // Six from the bottom cap and eight from the sides; the top cap adds no vertices when it has
    // no triangles.
    EXPECT_EQ(mesh.vertices.Count(), 6u + 8u);
    EXPECT_EQ(mesh.indices.Count(), 3u * (2 + 8));
    EXPECT_EQ(ObMeshTestCap(mesh, 0.0f).first, 100.0);
}
