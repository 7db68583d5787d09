// The map pack writer's rivers read back through the river module: the
// demonstration map's river on its terrain, its reaches found through the
// stored broadphase, and the depth files beside the map.

#include "Apps/MapPack/MapPack.h"
#include "Apps/ToolFiles.h"

#include "Engine/Map/River/RiverBuildTestUtil.h"
#include "Engine/Map/River/RiverTestUtil.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kMpkTestRiver = 0x7e5a001500000002ull;

SMapPackDesc MapPackRiverTestDemo() {
    std::string text, error;
    SMapPackDesc desc;
    EXPECT_TRUE(ToolReadText((std::string(KX_MAP_PACK_MAPS) + "/Map15.map").c_str(), &text, &error)) << error;
    EXPECT_TRUE(MapPackParse(text, &desc, &error)) << error;
    return desc;
}

TEST(MapPackRiver, TheDemonstrationRiverLiesOnItsTerrainAndIsFoundByItsBroadphase) {
    const SMapPackDesc desc = MapPackRiverTestDemo();
    ASSERT_EQ(desc.rivers.size(), 1u);
    std::string error;
    IPackFile* file = MapPackOpen(desc, &error);
    ASSERT_NE(file, nullptr) << error;
    CRiverTestMap world;
    NRiver::CRiverContext* context = world.LoadFile(file);
    NRiver::CRiver* river = context->FindRiver(kMpkTestRiver);
    ASSERT_NE(river, nullptr);
    ASSERT_EQ(river->m_reaches.size(), 2u);
    // The middle point (0, 0) lies on the terrain's vertex (64, 64), 4 above it.
    const Vec3 middle = river->GetPoint(1);
    EXPECT_EQ(middle.z, MapPackTerrainHeight(desc, 64, 64) - 4.0f);
    EXPECT_EQ(river->m_reaches[0]->m_width, 240.0f);
    // Both reaches draw with the set's river material pack over its water
    // colour, named by their archive file ids.
    char16_t material[ARCHIVE_FILE_ID_PATH_CHARS];
    char16_t colour[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(150221, material);
    MakeArchiveFileIdPath(150220, colour);
    for (const auto& reach : river->m_reaches) {
        EXPECT_TRUE(reach->m_hasMaterial);
        EXPECT_EQ(reach->m_materialDesc.materialFile, std::u16string(material));
        EXPECT_EQ(reach->m_materialDesc.textureFiles, std::vector<std::u16string>{colour});
    }
    // Straight down onto the first reach's middle.
    const Vec3 start = river->GetPoint(0);
    const Vec3 above = (start + middle) * 0.5f + Vec3{0, 0, -500};
    float distance = 1000.0f;
    EXPECT_TRUE(context->IntersectSegment(above, {0, 0, 1}, &distance));
    EXPECT_NEAR(distance, 500.0f, 1.0f);
}

TEST(MapPackRiver, TheMapComesWithItsReachesDepthFiles) {
    std::vector<SMapPackFile> files;
    std::string error;
    ASSERT_TRUE(MapPackBuild(MapPackRiverTestDemo(), "Maps/Map15.map", &files, &error)) << error;
    std::vector<std::string> depthFiles;
    for (const SMapPackFile& file : files) {
        if (file.name.find(".rdpth") != std::string::npos)
            depthFiles.push_back(file.name);
    }
    EXPECT_EQ(depthFiles, (std::vector<std::string>{"Maps/GeneratedFiles/River/27e5a0015_0.rdpth",
                                                    "Maps/GeneratedFiles/River/27e5a0015_1.rdpth"}));
}

// Map 15's river built on the job workers over the map's own terrain
// (module 22): the vertex jobs read the terrain's chunks for the depth
// grid, the model comes with its flow texture, and nothing is out of its
// box. Its material files are the content's, which the map's GL tests
// serve; here the reaches go without them and draw plain.
class MapPackRiverBuildTest : public CRiverBuildTest {};

TEST_F(MapPackRiverBuildTest, TheDemonstrationRiverBuildsOverTheMapsTerrain) {
    SMapPackDesc desc = MapPackRiverTestDemo();
    for (RiverWriteRiver& river : desc.rivers) {
        for (RiverWriteReach& reach : river.reaches)
            reach.materials.clear();
    }
    std::string error;
    IPackFile* file = MapPackOpen(desc, &error);
    ASSERT_NE(file, nullptr) << error;
    CRiverTestMap& world = World();
    NTerrain::ITerrainInternal* terrain = NTerrain::TrnDataImport(&world.m_map, file);
    ASSERT_NE(terrain, nullptr);
    world.m_map.SetModule(MAP_MODULE_TERRAIN, terrain);
    CLogCatcher logs;
    world.LoadFile(file);
    NRiver::RiReach* reach = world.Reach(kMpkTestRiver, 0);
    ASSERT_NE(reach, nullptr);
    EXPECT_TRUE(RunUntilIdleWithModel({-1000, 0, -200}, reach));
    EXPECT_NE(reach->m_flowTexture, nullptr);
    EXPECT_FALSE(reach->m_depth.HasGrid());  // released with the model
    EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
    world.m_context.reset();
    world.m_map.SetModule(MAP_MODULE_TERRAIN, nullptr);
    NTerrain::TrnDestroyModule(terrain, MAP_MODULE_TERRAIN);
}

}  // namespace
