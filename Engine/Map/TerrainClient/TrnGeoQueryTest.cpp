#include "Engine/Map/TerrainClient/TrnGeoQuery.h"

#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/TerrainClient/TrnTestHeights.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// 3 x 2 chunks with the map's north-west corner at (-4000, 3000).
constexpr float GEO_TEST_X0 = -4000.0f;
constexpr float GEO_TEST_Y1 = 3000.0f;

float GeoTestHilly(int vx, int vy) {
    return 250.0f * std::sin(0.31f * float(vx)) * std::cos(0.17f * float(vy)) + 30.0f * float(vy % 3);
}

Vec3 GeoTestPoint(const CTrnTestHeights& heights, uint32_t vx, uint32_t vy) {
    return {GEO_TEST_X0 + 96.0f * float(vx), GEO_TEST_Y1 - 96.0f * float(vy),
            NTerrain::TrnGetVertexHeight(heights.Table(), vx, vy)};
}

// The weighted sum of the vertex normals inside the circle, in double,
// over the vertices 1 to dims - 2 of each side.
Vec3 GeoTestCircleNormal(const CTrnTestHeights& heights, const NTerrain::TrnCircle& circle) {
    double sum[3] = {0, 0, 0};
    for (uint32_t vy = 1; vy < 63; ++vy) {
        for (uint32_t vx = 1; vx < 95; ++vx) {
            const double dx = GEO_TEST_X0 + 96.0 * vx - circle.x, dy = GEO_TEST_Y1 - 96.0 * vy - circle.y;
            const double w = 1.0 - (dx * dx + dy * dy) / (double(circle.radius) * circle.radius);
            if (w <= 0.0)
                continue;
            const auto h = [&](uint32_t x, uint32_t y) { return double(NTerrain::TrnGetVertexHeight(heights.Table(), x, y)); };
            const Vec3 n = TrnTestUnit(192.0 * (h(vx + 1, vy) - h(vx - 1, vy)), 192.0 * (h(vx, vy - 1) - h(vx, vy + 1)),
                                         -4.0 * 9216.0);
            sum[0] += w * n.x;
            sum[1] += w * n.y;
            sum[2] += w * n.z;
        }
    }
    return TrnTestUnit(sum[0], sum[1], sum[2]);
}

}  // namespace

// The height of a vertex from its chunk's block; the terrain's east and
// south sides from the last chunk's local 32; past the table 0 with an
// Error line instead of a read outside the blocks.
TEST(TrnGeoQueryTest, VertexHeightsComeFromTheirChunksBlock) {
    CTrnTestHeights heights(3, 2, [](int vx, int vy) { return float(1000 * vy + vx); });
    heights.Unpin(1, 1);
    const struct {
        uint32_t vx, vy;
        float height;
        bool error;
    } cases[] = {
        {0, 0, 0.0f, false},
        {31, 33, 33031.0f, false},
        {32, 32, 0.0f, false},  // chunk (1, 1), not pinned
        {96, 0, 96.0f, false},      // the east side: chunk 2's local 32
        {96, 64, 64096.0f, false},
        {95, 40, 40095.0f, false},
        {97, 0, 0.0f, true},
        {0, 65, 0.0f, true},
        {0xFFFFFFFF, 0, 0.0f, true},
    };
    for (const auto& c : cases) {
        CLogCatcher log;
        CAssertCatcher asserts;
        EXPECT_EQ(NTerrain::TrnGetVertexHeight(heights.Table(), c.vx, c.vy), c.height) << c.vx << ", " << c.vy;
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.error ? 1u : 0u) << c.vx << ", " << c.vy;
        EXPECT_EQ(asserts.Count(), 0u);
    }
    // A table with fewer blocks than its chunks.
    TrnHeightTable shortTable;
    shortTable.chunkColumns = 2;
    shortTable.chunkRows = 2;
    shortTable.blocks.Add(const_cast<float*>(heights.Chunk(0, 0)));
    CLogCatcher log;
    EXPECT_EQ(NTerrain::TrnGetVertexHeight(shortTable, 5, 5), 5005.0f);
    EXPECT_EQ(NTerrain::TrnGetVertexHeight(shortTable, 40, 40), 0.0f);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

// Whole tiles between the vertices nearest the rectangle's edges, rows from
// the south, each tile {SE, SW, NE} {SW, NW, NE}; appended to what the
// array holds.
TEST(TrnGeoQueryTest, TrianglesCoverTheTilesOfTheRectangle) {
    CTrnTestHeights heights(3, 2, GeoTestHilly);
    const NTerrain::TrnGeoGround ground = heights.Ground(GEO_TEST_X0, GEO_TEST_Y1);
    const auto x = [](float vx) { return GEO_TEST_X0 + 96.0f * vx; };
    const auto y = [](float vy) { return GEO_TEST_Y1 - 96.0f * vy; };
    const struct {
        const char* name;
        MapRect rect;
        uint32_t x0, y0, x1, y1;  // the tiles' vertex range
    } cases[] = {
        {"one tile", {x(3), y(5), x(4), y(4)}, 3, 4, 4, 5},
        {"edges to the nearest vertex", {x(3.4f), y(5.6f), x(5.6f), y(4.4f)}, 3, 4, 6, 6},
        {"narrower than half a tile", {x(1.05f), y(9), x(1.45f), y(2)}, 0, 0, 0, 0},
        {"flatter than half a tile", {x(1), y(2.45f), x(9), y(2.05f)}, 0, 0, 0, 0},
        {"clipped to the map", {x(-10), y(70), x(2), y(62)}, 0, 62, 2, 64},
        {"off the map", {x(-10), y(5), x(-1), y(1)}, 0, 0, 0, 0},
        {"reversed", {x(5), y(5), x(3), y(1)}, 0, 0, 0, 0},
        {"not a number", {NAN, y(5), x(3), y(1)}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TFArray<Vec3> out;
        out.Add({1, 2, 3});
        NTerrain::TrnGeoGetTrianglesInRect(ground, c.rect, &out);
        const uint32_t tiles = (c.x1 - c.x0) * (c.y1 - c.y0);
        ASSERT_EQ(out.Count(), 1 + 6 * tiles) << c.name;
        uint32_t at = 1;
        for (uint32_t vy = c.y1; vy > c.y0; --vy) {
            for (uint32_t vx = c.x0; vx < c.x1; ++vx) {
                const Vec3 sw = GeoTestPoint(heights, vx, vy), se = GeoTestPoint(heights, vx + 1, vy);
                const Vec3 nw = GeoTestPoint(heights, vx, vy - 1), ne = GeoTestPoint(heights, vx + 1, vy - 1);
                for (const Vec3& want : {se, sw, ne, sw, nw, ne}) {
                    TrnTestExpectNear(out[at], want, 0.0f, std::string(c.name) + " at " + std::to_string(at));
                    ++at;
                }
            }
        }
    }
}

// On level ground every normal is (0, 0, -1); on a plane the point normal
// and the circle normal from a radius of 96 are the plane's.
TEST(TrnGeoQueryTest, PlanesGiveTheirNormal) {
    const struct {
        const char* name;
        float a, b;  // height a vx + b vy
    } planes[] = {{"level", 0.0f, 0.0f}, {"tilted in x", 40.0f, 0.0f}, {"tilted both ways", -25.0f, 60.0f}};
    const Vec2 points[] = {{0.0f, 0.0f}, {-3950.0f, 2950.0f}, {-4000.0f + 3072.0f, 3000.0f - 3072.0f},
                           {5100.0f, -3000.0f}, {100.5f, 1234.0f}};
    for (const auto& plane : planes) {
        CTrnTestHeights heights(3, 2, [&](int vx, int vy) { return plane.a * float(vx) + plane.b * float(vy); });
        const NTerrain::TrnGeoGround ground = heights.Ground(GEO_TEST_X0, GEO_TEST_Y1);
        const Vec3 want = TrnTestUnit(plane.a, -plane.b, -96.0);
        for (const Vec2& p : points) {
            const std::string what = std::string(plane.name) + " at " + std::to_string(p.x) + ", " + std::to_string(p.y);
            Vec3 normal = {};
            TrnTestExpectNear(NTerrain::TrnGeoGetNormalAtPoint(ground, p, &normal), want, 1e-5f, what);
            TrnTestExpectNear(normal, want, 1e-5f, what);
            for (float radius : {96.0f, 500.0f}) {
                Vec3 smooth = {};
                NTerrain::TrnGeoGetNormalInCircle(ground, {p.x, p.y, radius}, &smooth);
                TrnTestExpectNear(smooth, want, 1e-5f, what + " radius " + std::to_string(radius));
            }
        }
    }
}

// The point normal is that of the triangle under the point: north-west
// when u + v < 1, else south-east.
TEST(TrnGeoQueryTest, ThePointNormalIsItsTriangles) {
    CTrnTestHeights heights(3, 2, GeoTestHilly);
    const NTerrain::TrnGeoGround ground = heights.Ground(GEO_TEST_X0, GEO_TEST_Y1);
    const struct {
        uint32_t vx, vy;
        float u, v;
    } cases[] = {{5, 7, 0.2f, 0.3f}, {5, 7, 0.8f, 0.7f}, {40, 33, 0.6f, 0.1f}, {40, 33, 0.1f, 0.95f}, {95, 63, 0.9f, 0.9f}};
    for (const auto& c : cases) {
        const auto h = [&](uint32_t x, uint32_t y) { return double(NTerrain::TrnGetVertexHeight(heights.Table(), x, y)); };
        const double h00 = h(c.vx, c.vy), h10 = h(c.vx + 1, c.vy), h01 = h(c.vx, c.vy + 1), h11 = h(c.vx + 1, c.vy + 1);
        const Vec3 want = c.u + c.v < 1.0f ? TrnTestUnit(96 * (h10 - h00), 96 * (h00 - h01), -9216)
                                           : TrnTestUnit(96 * (h11 - h01), 96 * (h10 - h11), -9216);
        Vec3 normal = {};
        NTerrain::TrnGeoGetNormalAtPoint(
            ground, {GEO_TEST_X0 + 96.0f * (float(c.vx) + c.u), GEO_TEST_Y1 - 96.0f * (float(c.vy) + c.v)}, &normal);
        TrnTestExpectNear(normal, want, 1e-5f, std::to_string(c.vx) + ", " + std::to_string(c.vy));
    }
}

// The circle weighs each vertex normal by 1 - d² / r²: a vertex on the rim
// counts 0. Below a radius of 96 the answer is the point normal.
TEST(TrnGeoQueryTest, TheCircleWeighsVertexNormalsTowardsItsCentre) {
    CTrnTestHeights heights(3, 2, GeoTestHilly);
    const NTerrain::TrnGeoGround ground = heights.Ground(GEO_TEST_X0, GEO_TEST_Y1);
    const NTerrain::TrnCircle circles[] = {
        {GEO_TEST_X0 + 96.0f * 20, GEO_TEST_Y1 - 96.0f * 30, 192.0f},  // rim vertices 2 tiles away
        {GEO_TEST_X0 + 96.0f * 50, GEO_TEST_Y1 - 96.0f * 32, 96.0f * 5},
        {-123.0f, 456.0f, 1000.0f},
        {GEO_TEST_X0 + 10.0f, GEO_TEST_Y1 - 10.0f, 400.0f},  // at the map's corner
        {5200.0f, -3100.0f, 2000.0f},
    };
    for (const NTerrain::TrnCircle& circle : circles) {
        Vec3 normal = {};
        NTerrain::TrnGeoGetNormalInCircle(ground, circle, &normal);
        TrnTestExpectNear(normal, GeoTestCircleNormal(heights, circle), 2e-5f,
                          std::to_string(circle.x) + ", " + std::to_string(circle.y));
    }
    for (float radius : {95.0f, 0.0f}) {
        const NTerrain::TrnCircle circle = {-1234.5f, 678.9f, radius};
        Vec3 smooth = {}, point = {};
        NTerrain::TrnGeoGetNormalInCircle(ground, circle, &smooth);
        NTerrain::TrnGeoGetNormalAtPoint(ground, {circle.x, circle.y}, &point);
        TrnTestExpectNear(smooth, point, 0.0f, "radius " + std::to_string(radius));
    }
}

// Off the map the point is moved onto its edge; a circle whose square
// misses the map answers level ground; a negative radius counts 0 (Error
// line); a chunk not pinned answers level ground.
TEST(TrnGeoQueryTest, OffTheMapAndBadCirclesAreAnswered) {
    CTrnTestHeights heights(3, 2, GeoTestHilly);
    heights.Unpin(2, 1);
    const NTerrain::TrnGeoGround ground = heights.Ground(GEO_TEST_X0, GEO_TEST_Y1);
    const auto point = [&](float x, float y) {
        Vec3 normal = {};
        return NTerrain::TrnGeoGetNormalAtPoint(ground, {x, y}, &normal);
    };
    const struct {
        Vec2 off, on;
    } moved[] = {
        {{-9000.0f, 1000.0f}, {-4000.0f, 1000.0f}},
        {{-500.0f, 9000.0f}, {-500.0f, 3000.0f}},
        {{-9000.0f, 9000.0f}, {-4000.0f, 3000.0f}},
        {{1000.0f, -9000.0f}, {1000.0f, -3144.0f}},
        {{NAN, NAN}, {-4000.0f, -3144.0f}},  // to the west and south edges
    };
    for (const auto& m : moved) {
        CAssertCatcher asserts;
        TrnTestExpectNear(point(m.off.x, m.off.y), point(m.on.x, m.on.y), 0.0f, std::to_string(m.off.x));
        EXPECT_EQ(asserts.Count(), 0u);
    }
    const Vec3 level = {0.0f, 0.0f, -1.0f};
    TrnTestExpectNear(point(4000.0f, -2000.0f), level, 0.0f, "not pinned");
    TrnTestExpectNear(point(9000.0f, -9000.0f), level, 0.0f, "off the map beside a chunk not pinned");
    Vec3 normal = {};
    NTerrain::TrnGeoGetNormalInCircle(ground, {-9000.0f, 0.0f, 500.0f}, &normal);
    TrnTestExpectNear(normal, level, 0.0f, "square off the map");
    CLogCatcher log;
    CAssertCatcher asserts;
    NTerrain::TrnGeoGetNormalInCircle(ground, {-1000.0f, 500.0f, -300.0f}, &normal);
    TrnTestExpectNear(normal, point(-1000.0f, 500.0f), 0.0f, "negative radius");
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_EQ(asserts.Count(), 0u);
}
