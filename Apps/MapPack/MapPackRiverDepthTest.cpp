// The map pack writer's depth files read back through the river's file
// depth: named beside the map, of the reach's image dims, deep on the
// reach's centre line and shallow past its banks.

#include "Apps/MapPack/MapPackInt.h"

#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapTestModules.h"
#include "Engine/Map/River/RiverDepth.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The generated terrain's heights read straight from the generator, chunk
// by chunk as the terrain lays them out.
class CMpkRiverDepthHeights final : public IRiDepthHeights {
public:
    explicit CMpkRiverDepthHeights(const SMapPackDesc& desc) : m_desc(desc) {}
    const float* GetChunkHeights(uint32_t chunkX, uint32_t chunkY) override {
        m_block.assign(TRN_CHUNK_BLOCK_FLOATS, 0.0f);
        for (uint32_t y = 0; y < TRN_CHUNK_SAMPLES; ++y) {
            for (uint32_t x = 0; x < TRN_CHUNK_SAMPLES; ++x) {
                m_block[y * TRN_SAMPLE_PITCH + x] = MapPackTerrainHeight(
                    m_desc, int32_t(chunkX * TRN_CHUNK_CELLS + x), int32_t(chunkY * TRN_CHUNK_CELLS + y));
            }
        }
        return m_block.data();
    }

private:
    const SMapPackDesc& m_desc;
    std::vector<float> m_block;
};

}  // namespace

TEST(MapPackRiverDepth, FilesReadBackAsTheReachesDepths) {
    const Vec3 points[] = {{-2000, 100, 0}, {0, 0, 0}, {1500, 900, 0}};
    std::vector<RiReachGeometry> reaches;
    for (uint32_t index = 0; index < 2; ++index) {
        RiReachShape shape;
        shape.points = points;
        shape.pointCount = 3;
        shape.index = index;
        shape.prevCurveLength = index ? shape.curveLength : 0.0f;
        reaches.push_back(RiReachGeometryCompute(shape));
    }
    std::vector<SMapPackFile> files;
    std::string error;
    ASSERT_TRUE(MapPackRiverDepthFiles("Maps/Map15.map", 0x7E5A001500000002ull, reaches, &files, &error))
        << error;
    ASSERT_EQ(2u, files.size());
    EXPECT_EQ("Maps/GeneratedFiles/River/27e5a0015_0.rdpth", files[0].name);
    EXPECT_EQ("Maps/GeneratedFiles/River/27e5a0015_1.rdpth", files[1].name);

    MapFileTableAcquire();
    for (uint32_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        const RiReachGeometry& reach = reaches[index];
        RiDepthFile file;
        file.SetPath(u"Maps/Map15.map", 0x7E5A001500000002ull, index);
        EXPECT_EQ(TestWiden(files[index].name), file.GetPath());
        file.Setup(reach.box, RIVER_DEPTH_MARGIN);
        ASSERT_TRUE(file.LoadImage(files[index].bytes.data(), uint32_t(files[index].bytes.size())));
        const Vec3 middle = (reach.start + reach.straightEnd) * 0.5f;
        // Deep (within a cell's slope) on the centre line, at the top
        // beyond the width.
        EXPECT_GT(RiDepthSample(file, middle.x, middle.y), file.GetTop() - 20.0f);
        const Vec3 bank = middle + reach.frame.side * (reach.halfWidth + 30.0f);
        EXPECT_EQ(reach.box.min.z, RiDepthSample(file, bank.x, bank.y));
    }
    MapFileTableRelease();

    // A map path too long for the files.
    EXPECT_FALSE(MapPackRiverDepthFiles(std::string(300, 'a') + "/Map.map", 1, reaches, &files, &error));
    EXPECT_EQ(2u, files.size());
}

// The depth grid over a map's terrain (module 22, made from a map pack's
// "trn") equals the grid over the same heights read from the generator:
// the terrain's chunk blocks are found and read with their own layout.
TEST(MapPackRiverDepth, GridOverTheMapsTerrain) {
    SMapPackDesc desc;
    desc.fileType = 0x6370616D;  // "mapc"
    desc.params = true;
    const float rect[4] = {-3072.0f, -3072.0f, 3072.0f, 3072.0f};
    std::copy(rect, rect + 4, desc.rect);
    desc.terrain = {true, {2, 2}, 15};
    std::string error;
    IPackFile* packFile = MapPackOpen(desc, &error);
    ASSERT_NE(nullptr, packFile) << error;

    CMapModuleRegistry registry;
    MapTestFillRegistry(&registry);
    MapTestLog log;
    NMap::CMap map(u"maps/river", MAP_TYPE_CLIENT, 0, &registry);
    map.ReserveModules(MODULE_COUNT_MAX - 1);
    auto* params = new CMapTestParams(&log, "Params");
    params->rect = {rect[0], rect[1], rect[2], rect[3]};
    map.SetModule(MAP_MODULE_PARAMS, params);
    NTerrain::ITerrainInternal* terrain = NTerrain::TrnDataImport(&map, packFile);
    ASSERT_NE(nullptr, terrain);
    map.SetModule(MAP_MODULE_TERRAIN, terrain);

    const Aabb box = {{-1500.0f, 300.0f, -200.0f}, {2500.0f, 1400.0f, -60.0f}};
    RiDepthFile file;
    file.Setup(box, RIVER_DEPTH_MARGIN);
    RiDepth throughMap, direct;
    for (RiDepth* depth : {&throughMap, &direct})
        depth->Setup(box, {box.min.x, 800.0f, -100.0f}, {box.max.x, 800.0f, -100.0f}, 120.0f, RIVER_DEPTH_MARGIN);
    throughMap.Compute(&map, file);
    CMpkRiverDepthHeights heights(desc);
    direct.ComputeFrom(*params->GetRect(), &heights, file);
    const size_t cells = size_t(direct.GetWidth()) * (direct.GetHeight() + 1);
    const std::vector<uint8_t> expected(direct.GetCells(), direct.GetCells() + cells);
    EXPECT_EQ(expected, std::vector<uint8_t>(throughMap.GetCells(), throughMap.GetCells() + cells));
    // The grid is neither all ground nor all water.
    EXPECT_NE(expected.end(), std::find_if(expected.begin(), expected.end(), [](uint8_t b) { return b > 0 && b < 255; }));

    map.SetModule(MAP_MODULE_TERRAIN, nullptr);
    NTerrain::TrnDestroyModule(terrain, MAP_MODULE_TERRAIN);
    packFile->Release();
}
