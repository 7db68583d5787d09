/*
 * Tests the conversion of old terrain ("trn") and terrain image ("trni") chunks. Small cases build
 * records by hand in a CRecordHeap, write them with the layout of their version and read them back
 * after the filter; one case calls the tile-to-chunk conversion directly. Heights come from
 * MfTestGrid, whose value names its own sample, so a misplaced one shows where it came from. The
 * last large case converts Map 15 from old layouts and compares records and terrain altitudes with
 * the same map written at its newest versions.
 */
#include "Engine/Map/Format/MfOldTerrain.h"

#include "Engine/Map/Format/MfOldTerrainTestUtil.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapParams.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Services/PagedImage/PagedImageData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace NPackFile;

namespace {

// A grid value that tells every sample apart.
float MfTestGrid(uint32_t x, uint32_t y) {
    // Distinct while x stays below 1000, and small enough here to be exact in a float: sample (63,
    // 63) is 63063. That is why the tests can compare with EXPECT_EQ.
    return float(x) + 1000.0f * float(y);
}

// The grid of W x H samples stored in 32 x 32 tiles.
std::vector<float> MfTestTiles(uint32_t width, uint32_t height) {
    // Both sides must be multiples of 32, or the tile index below would leave the array. With
    // width 64, sample (33, 2) lies in tile 1 at slot 2 * 32 + 1 = 65.
    std::vector<float> tiles(size_t(width) * height);
    const uint32_t tilesX = width / MF_TRN_TILE_SIDE;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            tiles[size_t((y / 32) * tilesX + x / 32) * MF_TRN_TILE_FLOATS + (y % 32) * 32 + x % 32] = MfTestGrid(x, y);
    return tiles;
}

// Reads sample (u, v) of chunk (cx, cy). A chunk stores 35 x 35 samples row by row: its own 32 x
// 32 start at index 1, with one sample before them and two after. Sample u therefore stands for
// grid column cx * 32 + u - 1, held to the edge of the map.
float MfTestChunkSample(const float* chunks, uint32_t chunksX, uint32_t cx, uint32_t cy, uint32_t u, uint32_t v) {
    return chunks[size_t(cy * chunksX + cx) * TRN_PACK_CHUNK_FLOATS + v * 35 + u];
}

// A page's file name, "(null)" for none.
std::u16string MfTestPageName(const PagedImagePageDataV3& page) {
    return MapPackTestText(reinterpret_cast<const TPackPtr<char16_t>&>(page.filename));
}

TEST(MfOldTerrain, A64By64HeightMapBecomesFourChunksWithNeighbourAndEdgeSamples) {
    const uint32_t dims[2] = {64, 64};
    const std::vector<float> tiles = MfTestTiles(64, 64);
    // No grid value is negative, so a checked sample that the conversion did not write still reads
    // -1 and fails.
    std::vector<float> chunks(4 * TRN_PACK_CHUNK_FLOATS, -1.0f);
    MfTerrainTilesToChunks(dims, tiles.data(), chunks.data());
    // Chunk and sample first, then the grid position expected there. Chunk (0, 0) sample 34 is
    // column 34 - 1 = 33, taken from its neighbour; chunk (1, 1) sample 34 would be column 32 + 33
    // = 65 and repeats edge column 63.
    const struct {
        uint32_t cx, cy, u, v, x, y;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},    {0, 0, 34, 34, 33, 33}, {1, 1, 34, 34, 63, 63}, {1, 0, 0, 5, 31, 4},
        {0, 1, 1, 1, 0, 32},   {1, 1, 0, 0, 31, 31},   {0, 0, 33, 1, 32, 0},   {1, 0, 33, 34, 63, 33},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MfTestChunkSample(chunks.data(), 2, c.cx, c.cy, c.u, c.v), MfTestGrid(c.x, c.y))
            << c.cx << "," << c.cy << " sample " << c.u << "," << c.v;
}

// A "trn" record of version 10 or 11 (one layout but the tiling) in the
// heap: dims and heights, no materials.
PackMapTerrainV11Rec* MfTestTerrainV11(CRecordHeap* heap, uint32_t width, uint32_t height,
                                       const std::vector<float>& heights) {
    // The record and the copied heights live in the caller's heap, which must last until the chunk
    // is written.
    auto* trn = static_cast<PackMapTerrainV11Rec*>(heap->Alloc(sizeof(PackMapTerrainV11Rec)));
    trn->dims[0] = width;
    trn->dims[1] = height;
    trn->swapDistance = 6144.0f;
    // Without heights the array is not set, which is how the refusal test gets a record with sides
    // but no samples.
    if (!heights.empty())
        trn->heightMapArray.Set(static_cast<const float*>(heap->Dup(heights.data(), unsigned(heights.size() * 4))),
                                uint32_t(heights.size()));
    return trn;
}

TEST(MfOldTerrain, Version11HeightsEndInChunksOfTheTerrainsLayout) {
    CRecordHeap heap(1u << 20);
    // The table is indexed by version, so the index must equal the version passed beside it: the
    // records are written by that layout.
    MapPackTestFile file = MfTestFileWith(TRN_FOURCC, 11, g_mfTerrainVersions[11].rootType,
                                          MfTestTerrainV11(&heap, 64, 32, MfTestTiles(64, 32)));
    IPackFile* filtered = MfTestFilter(file);
    ASSERT_EQ(filtered->GetChunkVersion(TRN_FOURCC), TRN_VERSION);
    TMfTestLock<PackMapTerrain> trn(filtered, TRN_FOURCC, TRN_VERSION, g_packMapTerrainDef);
    ASSERT_TRUE(trn.Get());
    EXPECT_EQ(trn->dims[0], 64u);
    EXPECT_EQ(trn->dims[1], 32u);
    // 64 x 32 samples make two chunks in one row.
    ASSERT_EQ(trn->heightMapArray.Count(), 2 * TRN_PACK_CHUNK_FLOATS);
    const float* chunks = trn->heightMapArray.Data();
    // Chunk 1 starts at column 32, so its sample 0 is column 31 of the chunk before it; row -1 is
    // held to row 0.
    EXPECT_EQ(MfTestChunkSample(chunks, 2, 1, 0, 0, 0), MfTestGrid(31, 0));
    // Column 32 + 33 = 65 and row 33 both lie past the map and repeat column 63 and row 31.
    EXPECT_EQ(MfTestChunkSample(chunks, 2, 1, 0, 34, 34), MfTestGrid(63, 31));
    EXPECT_EQ(MfTestChunkSample(chunks, 2, 0, 0, 33, 2), MfTestGrid(32, 1));
}

// Heights that the stored sides contradict refuse the chunk: the terrain
// finds none (the flat default) instead of reading past the heights.
TEST(MfOldTerrain, HeightCountsAndSidesTheFileContradictsRefuseTheChunk) {
    // In order: one height short, none, one tile too many, and a zero side. Then 48 and 40, whose
    // counts match their sides but which are no multiple of 32. The last has a matching count and
    // whole tiles and must be refused as well.
    const struct {
        uint32_t width, height;
        size_t count;
    } cases[] = {
        {64, 64, 4096 - 1}, {64, 64, 0},  {64, 64, 4096 + 1024}, {0, 64, 2048},
        {48, 64, 3072},     {64, 40, 2560}, {8192, 32, 8192 * 32},
    };
    for (const auto& c : cases) {
        CRecordHeap heap(64u << 20);
        std::vector<float> heights(c.count, 1.0f);
        MapPackTestFile file = MfTestFileWith(TRN_FOURCC, 11, g_mfTerrainVersions[11].rootType,
                                              MfTestTerrainV11(&heap, c.width, c.height, heights));
        // A refused chunk reads as absent, which GetChunkVersion reports as UINT32_MAX.
        EXPECT_EQ(MfTestFilter(file)->GetChunkVersion(TRN_FOURCC), UINT32_MAX)
            << c.width << " x " << c.height << ", " << c.count << " heights";
    }
}

// Version 10's tiling byte becomes {0, byte, byte} at version 11; version 13
// drops the fader material and sets the fade ranges.
TEST(MfOldTerrain, Version10MaterialsGainTheirTilingFaderAndFades) {
    CRecordHeap heap(1u << 20);
    auto* trn = reinterpret_cast<PackMapTerrainV10Rec*>(MfTestTerrainV11(&heap, 32, 32, MfTestTiles(32, 32)));
    auto* materials = static_cast<PackMapTerrainMaterialsV10Rec*>(heap.Alloc(sizeof(PackMapTerrainMaterialsV10Rec)));
    auto* chunkMaterials =
        static_cast<PackMapTerrrainChunkMaterialV10*>(heap.Alloc(3 * sizeof(PackMapTerrrainChunkMaterialV10)));
    // An ordinary value and both ends of the byte range; 255 would expose a sign extension when
    // the byte is widened.
    const uint8_t tilings[3] = {3, 0, 255};
    for (unsigned i = 0; i < 3; ++i) {
        chunkMaterials[i].tiling = tilings[i];
        chunkMaterials[i].hiResMaterial.materialFile.Set(heap.StrDup(u"Terrain/hi.amat"));
    }
    materials->materials.Set(chunkMaterials, 3);
    trn->materials.Set(materials);
    // Written with the version 10 layout, since the materials attached above are version 10
    // records with a single tiling byte.
    MapPackTestFile file = MfTestFileWith(TRN_FOURCC, 10, g_mfTerrainVersions[10].rootType, trn);
    IPackFile* filtered = MfTestFilter(file);
    TMfTestLock<PackMapTerrain> converted(filtered, TRN_FOURCC, TRN_VERSION, g_packMapTerrainDef);
    ASSERT_TRUE(converted.Get());
    const PackMapTerrainMaterials* out = converted->materials.Get();
    ASSERT_TRUE(out);
    ASSERT_EQ(out->materials.Count(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        const PackMapTerrrainChunkMaterial& material = out->materials.Data()[i];
        EXPECT_EQ(material.tiling[0], 0u);
        // Tiling byte 3 ends as {0, 3, 3} and 255 as {0, 255, 255}.
        EXPECT_EQ(material.tiling[1], tilings[i]);
        EXPECT_EQ(material.tiling[2], tilings[i]);
        EXPECT_EQ(MapPackTestText(material.faderMaterial.materialFile), u"(null)");
        EXPECT_EQ(MapPackTestText(material.hiResMaterial.materialFile), u"Terrain/hi.amat");
    }
    EXPECT_EQ(out->midFade[0], 450.0f);
    EXPECT_EQ(out->midFade[1], 1500.0f);
    EXPECT_EQ(out->farFade[0], 3500.0f);
    EXPECT_EQ(out->farFade[1], 6500.0f);
}

// Map 15's terrain and its parameters, as the loader makes them, from a file.
struct MfTestTerrainMap {
    // The registry is filled before the map receives its address. The parameters go into the map
    // before the terrain module is created from the same map and file.
    explicit MfTestTerrainMap(IPackFile* file) {
        MapModuleRegistryFill(&registry, 0, nullptr);
        map = std::make_unique<NMap::CMap>(u"maps/map15", MAP_TYPE_CLIENT, MAP_PROJECT_MAP, &registry);
        map->ReserveModules(MODULE_COUNT_MAX - 1);
        map->SetModule(MAP_MODULE_PARAMS, MapParamsCreate(map.get(), &params, file));
        map->SetModule(MAP_MODULE_TERRAIN, NTerrain::TrnCreateModule(map.get(), &params, file));
        terrain = static_cast<ITerrain*>(map->GetModule(MAP_MODULE_TERRAIN));
    }

    // Members are destroyed in reverse order, so the map goes before the registry and parameters
    // whose addresses it was given. Keep both declared above it.
    CMapModuleRegistry registry;
    const MapModuleCreateParams params = {6144, 6144, {}, 0};
    std::unique_ptr<NMap::CMap> map;
    // Borrowed from the map and not deleted here; the test asserts that it is not null before use.
    ITerrain* terrain = nullptr;
};

// Map 15's terrain written at version 10 and its image at version 0 read
// back at their newest versions: the same heights inside the map (its
// border repeats the edge samples), the same image pages and the terrain
// module answers the same altitudes.
TEST(MfOldTerrain, Map15TerrainFromItsOldestLayoutsReadsAsItsNewest) {
    // The same map text twice; only the added lines differ, so differences in the results come
    // from storing and converting the old versions.
    MapPackTestFile newest = MfTestMap15("");
    MapPackTestFile old = MfTestMap15("oldterrain trn 10\noldterrain trni 0\n");
    ASSERT_TRUE(newest && old);
    ASSERT_EQ(old->GetChunkVersion(TRN_FOURCC), 10u);
    IPackFile* filtered = MfTestFilter(old);
    ASSERT_EQ(filtered->GetChunkVersion(TRN_FOURCC), TRN_VERSION);
    ASSERT_EQ(filtered->GetChunkVersion(TRN_IMAGE_FOURCC), TRN_IMAGE_VERSION);
    {
        // The braces end these locks before the image chunk is read and before the terrain modules
        // are created from the same files.
        TMfTestLock<PackMapTerrain> want(newest.get(), TRN_FOURCC, TRN_VERSION, g_packMapTerrainDef);
        TMfTestLock<PackMapTerrain> got(filtered, TRN_FOURCC, TRN_VERSION, g_packMapTerrainDef);
        ASSERT_TRUE(want.Get() && got.Get());
        const uint32_t width = want->dims[0], height = want->dims[1], chunksX = width / 32;
        // Equal counts keep the sample loop below within both arrays.
        ASSERT_EQ(got->heightMapArray.Count(), want->heightMapArray.Count());
        for (uint32_t cy = 0; cy < height / 32; ++cy)
            for (uint32_t cx = 0; cx < chunksX; ++cx)
                for (uint32_t v = 0; v < 35; ++v)
                    for (uint32_t u = 0; u < 35; ++u) {
                        // Signed arithmetic, because chunk 0 sample 0 is column -1 before
                        // clamping. On a map 64 wide, chunk 1 sample 34 is column 65 and clamps to
                        // 63.
                        const uint32_t x = std::clamp<int64_t>(int64_t(cx) * 32 + u - 1, 0, width - 1);
                        const uint32_t y = std::clamp<int64_t>(int64_t(cy) * 32 + v - 1, 0, height - 1);
                        // The expected value is read from the inner samples of the chunk that owns
                        // the column, not from the border of the newest file, whose border may
                        // differ. Column 63 is chunk 1, sample 31 + 1 = 32.
                        ASSERT_EQ(MfTestChunkSample(got->heightMapArray.Data(), chunksX, cx, cy, u, v),
                                  MfTestChunkSample(want->heightMapArray.Data(), chunksX, x / 32, y / 32,
                                                    x % 32 + 1, y % 32 + 1));
                    }
        ASSERT_EQ(got->chunkArray.Count(), want->chunkArray.Count());
        EXPECT_EQ(got->tileFlagArray.Count(), want->tileFlagArray.Count());
    }
    {
        TMfTestLock<MapTerrainImg> want(newest.get(), TRN_IMAGE_FOURCC, TRN_IMAGE_VERSION, g_mapTerrainImgDef);
        TMfTestLock<MapTerrainImg> got(filtered, TRN_IMAGE_FOURCC, TRN_IMAGE_VERSION, g_mapTerrainImgDef);
        ASSERT_TRUE(want.Get() && got.Get());
        const PagedImageTableDataV3* wantTable = want->tableData.Get();
        const PagedImageTableDataV3* gotTable = got->tableData.Get();
        ASSERT_TRUE(wantTable && gotTable);
        ASSERT_EQ(gotTable->layers.Count(), wantTable->layers.Count());
        EXPECT_EQ(gotTable->layers.Data()[0].strippedDims.x, wantTable->layers.Data()[0].strippedDims.x);
        EXPECT_EQ(gotTable->layers.Data()[0].strippedFormat, wantTable->layers.Data()[0].strippedFormat);
        ASSERT_EQ(gotTable->strippedPages.Count(), wantTable->strippedPages.Count());
        // Without a page the loop below would check nothing and still pass.
        ASSERT_GT(gotTable->strippedPages.Count(), 0u);
        for (uint32_t i = 0; i < gotTable->strippedPages.Count(); ++i) {
            EXPECT_EQ(MfTestPageName(gotTable->strippedPages.Data()[i]),
                      MfTestPageName(wantTable->strippedPages.Data()[i]));
            EXPECT_EQ(gotTable->strippedPages.Data()[i].coord.x, wantTable->strippedPages.Data()[i].coord.x);
            // Each stripped page has a raw page at the same index, and that one names no file.
            EXPECT_EQ(MfTestPageName(gotTable->rawPages.Data()[i]), u"(null)");
        }
        ASSERT_TRUE(got->pageData.Get());
    }
    // From here both files go through the real terrain module, so the converted chunks must also
    // load, not just match as records.
    MfTestTerrainMap wantMap(newest.get()), gotMap(filtered);
    ASSERT_TRUE(wantMap.terrain && gotMap.terrain);
    // Nine steps each way, 81 points. The coordinates are exact in a float, so the loop does reach
    // 5000.
    for (float y = -5000.0f; y <= 5000.0f; y += 1250.0f)
        for (float x = -5000.0f; x <= 5000.0f; x += 1250.0f) {
            // Different starting values, so two calls that wrote nothing could not compare equal.
            float want = 0.0f, got = 1.0f;
            ASSERT_TRUE(wantMap.terrain->GetAltitudePoint(x, y, &want));
            ASSERT_TRUE(gotMap.terrain->GetAltitudePoint(x, y, &got));
            EXPECT_EQ(got, want) << x << ", " << y;
        }
}

// "trni" version 2 records without a table or pages stay without them.
TEST(MfOldTerrain, ATerrainImageWithoutRecordsStaysWithout) {
    CRecordHeap heap(1u << 16);
    // Neither the table nor the pages are set, so the steps from version 2 on meet records with
    // nothing to follow.
    auto* image = static_cast<MapTerrainImgV2*>(heap.Alloc(sizeof(MapTerrainImgV2)));
    MapPackTestFile file = MfTestFileWith(TRN_IMAGE_FOURCC, 2, g_mfTerrainImageVersions[2].rootType, image);
    TMfTestLock<MapTerrainImg> got(MfTestFilter(file), TRN_IMAGE_FOURCC, TRN_IMAGE_VERSION, g_mapTerrainImgDef);
    // The record itself must survive; only its two pointers stay null.
    ASSERT_TRUE(got.Get());
    EXPECT_FALSE(got->tableData.Get());
    EXPECT_FALSE(got->pageData.Get());
}

}  // namespace
