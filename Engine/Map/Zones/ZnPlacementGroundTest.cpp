/*
 * Runs zone placement against a small map with real modules instead of a made-up ground. The
 * fixture gives the map a params module for its rectangle and a test terrain for its heights, and
 * each test wraps that map in a CZnMapGround. One test reads the ground directly; the other loads
 * a definition and a zone, places a chunk and compares each instance's height with the map's own
 * altitude.
 */
#include "Engine/Map/Zones/ZnPlacement.h"

#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapTestModules.h"
#include "Engine/Map/Zones/ZnTestUtil.h"
#include "Engine/Map/Zones/ZnZoneDefinition.h"
#include "Tests/TestTerrain.h"

#include <gtest/gtest.h>

namespace {

// Column and row weigh differently, so a swap shows: sample (40, 3) is -114, while (3, 40) would
// be 71.
float ZnGroundTestHeight(uint32_t column, uint32_t row) {
    return -3.0f * float(column) + 2.0f * float(row);
}

// A client map of 2 x 1 terrain chunks from (0, 0), heights from the
// formula above, without a terrain client.
class ZnMapGroundTest : public testing::Test {
protected:
    // The comma operator fills the registry before its address goes to the map. This needs
    // m_registry declared ahead of m_map, as members are built in that order.
    ZnMapGroundTest() : m_map(u"maps/zones", MAP_TYPE_CLIENT, 0, (MapTestFillRegistry(&m_registry), &m_registry)) {
        m_map.ReserveModules(31);
        auto* params = new CMapTestParams(&m_log, "Params");
        params->rect = {0.0f, 0.0f, 2.0f * TRN_CHUNK_DIMS, TRN_CHUNK_DIMS};
        m_map.SetModule(MAP_MODULE_PARAMS, params);
        m_map.SetModule(MAP_MODULE_TERRAIN, new CTestTerrain(2, 1, 0.0f, TRN_CHUNK_DIMS, ZnGroundTestHeight));
    }

    CMapModuleRegistry m_registry;
    MapTestLog m_log;
    NMap::CMap m_map;
};

TEST_F(ZnMapGroundTest, ReadsTheMapsRectangleAndAltitude) {
    MapZone::CZnMapGround ground(&m_map);
    EXPECT_EQ(ground.GetBounds(), (MathRect{0.0f, 0.0f, 2.0f * TRN_CHUNK_DIMS, TRN_CHUNK_DIMS}));
    // Sample (40, 3): 96 units apart, rows from the top.
    EXPECT_EQ(ground.GetHeight(40 * 96.0f, TRN_CHUNK_DIMS - 3 * 96.0f), ZnGroundTestHeight(40, 3));
    EXPECT_EQ(ground.GetNormal(100.0f, 100.0f), (Vec3{0.0f, 0.0f, -1.0f}));
}

TEST_F(ZnMapGroundTest, SinglesStandOnTheTerrain) {
    CZnTestFileTable files;
    CZnTestWriter writer;
    ZnTestDefinition description;
    description.layers[0].models[0].flags = 0x1;  // no jitter
    description.layers[0].models[0].zOffsets[0] = 0;
    description.layers[0].models[0].zOffsets[1] = 0;  // lifted by 36
    MapZone::ZoneDefaultDefinition definitions;
    definitions.Init(nullptr, nullptr);
    ASSERT_TRUE(definitions.LoadDefinition(writer.WriteDefinition(description), nullptr));
    // Vertices (2, 62) to (5, 63): on samples (1, 1) and between them.
    MapZone::CIZone zone(nullptr);
    ASSERT_TRUE(MapZone::ZoneLoad(&zone, writer.WriteZone(ZnTestZoneFilled({2, 62, 6, 64}, 0x10)), *m_map.GetRect()));
    MapZone::CZnMapGround ground(&m_map);
    MapZone::PlacementResult result;
    MapZone::PlaceZone(zone, 0, 1, {&ground, &definitions, 2}, &result);
    ASSERT_EQ(result.size(), 1u);
    // Four columns by two rows of code 0x10, one single each.
    ASSERT_EQ(result[0].instances.Count(), 8u);
    for (const MapZone::PlacementInstance& instance : result[0].instances) {
        const float expected = m_map.GetAltitude(instance.position, 0.0f) + 36.0f;
        EXPECT_FLOAT_EQ(instance.position.z, expected);
    }
    // Vertex (2, 62) is sample (1, 1): x 96, y 2976.
    EXPECT_EQ(result[0].instances[0].position, (Vec3{96.0f, 2976.0f, ZnGroundTestHeight(1, 1) + 36.0f}));
}

}  // namespace
