/*
 * These tests check where the water grid lands, when its depth attenuation is read again, and
 * whether the surface query agrees with the vertices that are drawn. Most place a simulated grid
 * through WaterGridPlace and WaterGridUpdateAttenuation, whose order matters because the second
 * reads the origin set by the first. The surface tests then run a frame and compare its vertices
 * with WaterSurfaceAt, passing the rectangle kept in the cache. Heights are negative upwards, so
 * an upward normal has a negative z.
 */
#include "Engine/Map/Water/WaterGrid.h"
#include "Engine/Map/Water/WaterTestSim.h"

#include "Tests/AssertCatcher.h"
#include "Tests/TestTerrain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace NWater {
namespace {

// A 2 x 2-chunk map over (0, 0) .. (6144, 6144) whose depth grows with the
// sample column and row.
constexpr MathRect WATER_TEST_MAP = {0.0f, 0.0f, 6144.0f, 6144.0f};

CTestTerrain WaterTestTerrain() {
    // The column counts 1 and the row 100, so with 64 cells a side swapped axes or a shifted row
    // give a different depth.
    return CTestTerrain(2, 2, 0.0f, 6144.0f,
                        [](uint32_t column, uint32_t row) { return float(column) + 100.0f * float(row); });
}

// Centres the simulation's grid on camera x, y (looking straight down).
void WaterTestPlace(WaterSim* sim, float x, float y, WaterGridCache* cache, ITerrain* terrain) {
    sim->params.cameraPos = {x, y, -300.0f};
    // Without a ground direction the origin is the camera's x, y snapped to the lattice: 1234,
    // -4321 gives 1152, -4320.
    sim->params.viewDir = {0.0f, 0.0f, 1.0f};
    ASSERT_TRUE(WaterGridPlace(&sim->params));
    WaterGridUpdateAttenuation(cache, sim->params, WATER_TEST_MAP, terrain);
}

TEST(WaterGrid, OriginLiesAheadOfTheCameraOnTheLattice) {
    struct Case {
        Vec3 camera, viewDir;
        Vec3 origin;
    } cases[] = {
        {{1000.0f, 2000.0f, -10.0f}, {1.0f, 0.0f, 0.3f}, {4032.0f, 1920.0f, 0.0f}},
        {{0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
        {{-500.0f, 250.0f, -10.0f}, {0.0f, -2.0f, 0.0f}, {-480.0f, -2784.0f, 0.0f}},
    };
    // In the third case the view (0, -2) is normalized to (0, -1): 250 - 3072 = -2822, which snaps
    // towards zero to -2784. In the first, 1000 + 3072 = 4072 snaps to 4032.
    for (const Case& c : cases) {
        WaterJobParams params{};
        params.cameraPos = c.camera;
        params.viewDir = c.viewDir;
        ASSERT_TRUE(WaterGridPlace(&params));
        EXPECT_EQ(params.origin, c.origin);
        EXPECT_EQ(params.ox, int32_t(std::lround(c.origin.x / 96.0f)) + 65536);
        EXPECT_EQ(params.oy, int32_t(std::lround(c.origin.y / 96.0f)) + 65536);
    }
}

TEST(WaterGrid, ANegativeTileOffsetAssertsAndKeepsTheOldOne) {
    WaterJobParams params{};
    params.ox = params.oy = 7;
    // 70000 cells below zero exceed the bias of 65536, which leaves ox at -4464.
    params.cameraPos = {-70000.0f * 96.0f, 0.0f, 0.0f};
    CAssertCatcher asserts;
    EXPECT_FALSE(WaterGridPlace(&params));
    EXPECT_TRUE(asserts.Saw("m_jobParams->ox >= 0"));
    EXPECT_EQ(params.ox, 7);
}

TEST(WaterGrid, AttenuationIsTheTerrainDepthUnderTheDrawnVertices) {
    CTestTerrain terrain = WaterTestTerrain();
    // Scale 0 must give the raw depth, and scale 4 a quarter of it.
    for (float depthScale : {0.0f, 4.0f}) {
        WaterGridCache cache;
        WaterSim sim(60.0f, {30.0f, 18.0f}, 0.0f);
        sim.params.cameraPos = {3072.0f, 3072.0f, -300.0f};
        sim.params.viewDir = {0.0f, 0.0f, 1.0f};
        sim.params.depthScale = depthScale;
        ASSERT_TRUE(WaterGridPlace(&sim.params));
        WaterGridUpdateAttenuation(&cache, sim.params, WATER_TEST_MAP, &terrain);
        // The frame fills in the vertices whose positions are looked up below.
        sim.Frame(0.0f);
        const float f = depthScale == 0.0f ? 1.0f : 1.0f / depthScale;
        for (unsigned g = 0; g < WATER_N; ++g) {
            for (unsigned c = 0; c < WATER_N; ++c) {
                const WaterVertex& v = sim.vertices[g * WATER_N + c];
                float depth = 0.0f;
                // The depth is asked for at the vertex's own place, which ties the flipped row
                // order to the drawing: grid row 0 is drawn at y 96, where sample row 63 of this
                // map lies.
                ASSERT_TRUE(terrain.GetAltitudePoint(v.position.x, v.position.y, &depth));
                ASSERT_FLOAT_EQ(sim.attenuation[g * WATER_N + c], depth * f) << g << " " << c;
            }
        }
    }
}

TEST(WaterGrid, AttenuationChangesOnlyWhenTheGridMovesByACell) {
    CTestTerrain terrain = WaterTestTerrain();
    WaterGridCache cache;
    WaterSim sim(60.0f, {30.0f, 18.0f}, 0.0f);
    WaterTestPlace(&sim, 3072.0f, 3072.0f, &cache, &terrain);
    const float first = sim.attenuation[0];
    // A depth this terrain never has, so it survives only if the table is not refilled.
    sim.attenuation[0] = -5.0f;
    // Less than a cell: nothing is read again.
    sim.params.cameraPos.x += 40.0f;
    // 3112 still snaps to 3072, so the cell, and with it the cache key, is unchanged.
    ASSERT_TRUE(WaterGridPlace(&sim.params));
    WaterGridUpdateAttenuation(&cache, sim.params, WATER_TEST_MAP, &terrain);
    EXPECT_EQ(sim.attenuation[0], -5.0f);
    // Far off the terrain: the rectangle moves, the values stay.
    sim.params.cameraPos = {90000.0f, 90000.0f, -300.0f};
    // 90000 snaps to 89952, which is cell column 905, far past the map's samples.
    ASSERT_TRUE(WaterGridPlace(&sim.params));
    WaterGridUpdateAttenuation(&cache, sim.params, WATER_TEST_MAP, &terrain);
    EXPECT_EQ(sim.attenuation[0], -5.0f);
    EXPECT_EQ(cache.rect.x0, sim.params.origin.x - 3072.0f);
    // Back: read again.
    sim.params.cameraPos = {3072.0f, 3072.0f, -300.0f};
    ASSERT_TRUE(WaterGridPlace(&sim.params));
    // The key now holds the far cell, so coming back counts as a move although this place was read
    // before.
    WaterGridUpdateAttenuation(&cache, sim.params, WATER_TEST_MAP, &terrain);
    EXPECT_EQ(sim.attenuation[0], first);
}

TEST(WaterSurface, AFloatingPropSitsOnTheDrawnVertices) {
    WaterGridCache cache;
    WaterSim sim(60.0f, {30.0f, 18.0f}, 0.0f);
    // No terrain is given, so the update sets the rectangle without touching the attenuation.
    WaterTestPlace(&sim, 1234.0f, -4321.0f, &cache, nullptr);
    sim.Frame(7.25f);
    float highest = 0.0f;
    for (unsigned i = 0; i < WATER_TILE_VALUES; ++i) {
        const Vec3& vertex = sim.vertices[i].position;
        Vec3 position, normal;
        WaterSurfaceAt(sim.params, cache.rect, vertex.x, vertex.y, &position, &normal);
        // A vertex may fall a rounding error into the neighbouring cell. The interpolation is
        // continuous there, so a small tolerance that grows with the height is enough.
        ASSERT_NEAR(position.z, vertex.z, 1e-4f * (1.0f + std::fabs(vertex.z))) << "vertex " << i;
        ASSERT_NEAR(MathLength(normal), 1.0f, 1e-5f);
        ASSERT_LT(normal.z, 0.0f);
        highest = std::max(highest, std::fabs(vertex.z));
    }
    // Flat water would pass the comparisons above without proving anything.
    EXPECT_GT(highest, 1.0f);
}

// Offsets below zero (which the placement refuses) still read inside the
// tile, and the query and the drawn vertices keep agreeing.
TEST(WaterSurface, NegativeTileOffsetsReadInsideTheTile) {
    WaterGridCache cache;
    WaterSim sim(60.0f, {30.0f, 18.0f}, 0.0f);
    WaterTestPlace(&sim, 0.0f, 0.0f, &cache, nullptr);
    // Written after the placement, which would refuse them; one is more than a whole tile of 64
    // below zero, the other less.
    sim.params.ox = -70;
    sim.params.oy = -3;
    sim.Frame(2.0f);
    // A step of 7 shares no factor with the 64 columns, so the shorter walk still visits each
    // column.
    for (unsigned i = 0; i < WATER_TILE_VALUES; i += 7) {
        const Vec3& vertex = sim.vertices[i].position;
        Vec3 position, normal;
        WaterSurfaceAt(sim.params, cache.rect, vertex.x, vertex.y, &position, &normal);
        ASSERT_NEAR(position.z, vertex.z, 1e-4f * (1.0f + std::fabs(vertex.z))) << "vertex " << i;
    }
}

TEST(WaterSurface, PointsBetweenVerticesAndPastTheLastOnes) {
    WaterGridCache cache;
    WaterSim sim(60.0f, {30.0f, 18.0f}, 0.0f);
    WaterTestPlace(&sim, 0.0f, 0.0f, &cache, nullptr);
    sim.Frame(3.0f);
    auto vertexZ = [&](unsigned g, unsigned c) { return sim.vertices[g * WATER_N + c].position.z; };
    const float x0 = cache.rect.x0;
    // The first drawn row lies one cell above the rectangle's minimum y.
    const float row0 = cache.rect.y0 + 96.0f;
    struct Case {
        const char* name;
        float x, y;
        float z;
    } cases[] = {
        {"half way along a row", x0 + 96.0f * 20 + 48.0f, row0 + 96.0f * 30,
         0.5f * (vertexZ(30, 20) + vertexZ(30, 21))},
        {"cell centre", x0 + 96.0f * 20 + 48.0f, row0 + 96.0f * 30 + 48.0f,
         0.25f * (vertexZ(30, 20) + vertexZ(30, 21) + vertexZ(31, 20) + vertexZ(31, 21))},
        {"last column", x0 + 96.0f * 63 + 50.0f, row0 + 96.0f * 10, vertexZ(10, 63)},
        {"last row", x0 + 96.0f * 5, row0 + 96.0f * 63 + 95.0f, vertexZ(63, 5)},
    };
    // Half a cell along a row gives the mean of two vertices, and the cell centre the mean of
    // four. Past the last column or row the height stays that of the last vertex.
    for (const Case& c : cases) {
        Vec3 position, normal;
        WaterSurfaceAt(sim.params, cache.rect, c.x, c.y, &position, &normal);
        EXPECT_NEAR(position.z, c.z, 1e-4f) << c.name;
        EXPECT_EQ(position.x, c.x) << c.name;
        EXPECT_EQ(position.y, c.y) << c.name;
    }
}

TEST(WaterSurface, OutsideTheGridTheWaterIsFlat) {
    WaterGridCache cache;
    WaterSim sim(60.0f, {30.0f, 18.0f}, 1.0f);
    WaterTestPlace(&sim, 0.0f, 0.0f, &cache, nullptr);
    sim.Frame(3.0f);
    const MathRect& r = cache.rect;
    // The drawn area takes in its minimum edges but not its maximum ones, and in y it lies 96
    // higher than the rectangle: y0 + 95 is one unit short of the first row, and y1 + 96 is the
    // open upper edge. NaN counts as outside.
    const float points[][2] = {
        {r.x0 - 1.0f, 0.0f},         {r.x1, 0.0f},           {0.0f, r.y0 + 95.0f},
        {0.0f, r.y1 + 96.0f},        {NAN, 0.0f},            {1e30f, -1e30f},
    };
    for (const auto& p : points) {
        Vec3 position, normal;
        WaterSurfaceAt(sim.params, r, p[0], p[1], &position, &normal);
        EXPECT_EQ(position.z, 0.0f) << p[0] << " " << p[1];
        EXPECT_EQ(normal, (Vec3{0.0f, 0.0f, -1.0f}));
    }
    CAssertCatcher asserts;
    // Missing outputs must assert and return before anything is written.
    WaterSurfaceAt(sim.params, r, 0.0f, 0.0f, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("position && normal"));
}

}  // namespace
}  // namespace NWater
