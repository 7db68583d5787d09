// The terrain module: the flat default, the import and its refusals, the
// chunk table, tile layers, vertex coordinates, the chunk iterator, shared
// terrains and block mode over the block module's "btrn" files.

#include "Engine/Map/Terrain/Terrain.h"

#include "Apps/MapPack/MapPackTestUtil.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Engine/Map/Block/Block.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapParams.h"
#include "Services/FileUtil/FileUtil.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestEnvVar.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using NTerrain::CTerrain;
using NTerrain::ITerrainInternal;
using NTerrain::TrnCoord;

// A "trn" chunk written field by field, counts as given.
struct TerrainTestChunk {
    uint32_t dims[2] = {64, 32};
    float swapDistance = 0.0f;
    int32_t heightDelta = 0;      // heights: chunks x 1225 + delta
    bool heights = true;          // false: none at all
    int32_t flagDelta = 0;        // tile flag words: dims.x dims.y / 16 + delta
    int32_t entries = -1;         // chunk entries; -1: one per chunk
    uint32_t surfaceCount = 4;
    uint32_t packFlags[2] = {0, 0xF};  // of the first two entries
    uint32_t version = TRN_VERSION;
};

// Height k of chunk c: -(c * 10000 + k), so every height is its own.
float TerrainTestHeight(uint32_t chunk, uint32_t k) {
    return -float(chunk * 10000 + k);
}

void TerrainTestWriteChunk(IPackFile* file, const TerrainTestChunk& c) {
    NPackFile::CRecordHeap heap(16u << 20);
    auto* root = static_cast<PackMapTerrain*>(heap.Alloc(sizeof(PackMapTerrain)));
    root->dims[0] = c.dims[0];
    root->dims[1] = c.dims[1];
    root->swapDistance = c.swapDistance;
    const uint32_t chunks = (c.dims[0] / 32) * (c.dims[1] / 32);
    const uint32_t heightCount = c.heights ? uint32_t(int32_t(chunks * 1225) + c.heightDelta) : 0;
    auto* heights = static_cast<float*>(heap.Alloc(4 * (heightCount + 1)));
    for (uint32_t i = 0; i < heightCount; ++i)
        heights[i] = TerrainTestHeight(i / 1225, i % 1225);
    root->heightMapArray.Set(heights, heightCount);
    const uint32_t flagCount =
        c.heights ? uint32_t(int32_t(c.dims[0] * c.dims[1] / 16) + c.flagDelta) : 0;
    auto* flags = static_cast<uint32_t*>(heap.Alloc(4 * (flagCount + 1)));
    // Layer (vx mod 4) for every vertex: words of 0, 1, 2, 3 repeated.
    for (uint32_t i = 0; i < flagCount; ++i)
        flags[i] = 0xE4E4E4E4u;
    root->tileFlagArray.Set(flags, flagCount);
    const uint32_t entryCount = c.entries < 0 ? chunks : uint32_t(c.entries);
    auto* entries = static_cast<PackMapTerrainChunk*>(heap.Alloc(20 * (entryCount + 1)));
    const uint16_t surfaces[4] = {11, 12, 13, 14};
    for (uint32_t i = 0; i < entryCount; ++i) {
        entries[i].chunkFlags = i < 2 ? c.packFlags[i] : 0;
        entries[i].surfaceIndexArray.Set(
            static_cast<uint16_t*>(heap.Dup(surfaces, sizeof(surfaces))), c.surfaceCount);
        entries[i].surfaceTokenArray.Set(nullptr, 0);
    }
    root->chunkArray.Set(entries, entryCount);
    root->materials.Set(nullptr);
    ASSERT_TRUE(file->WriteChunk(TRN_FOURCC, c.version, g_packMapTerrainDef, root));
}

SMapPackDesc TerrainTestDesc(float x1, float y1) {
    SMapPackDesc desc = MapPackTestClientMap();
    desc.params = true;
    desc.rect[0] = 0;
    desc.rect[1] = 0;
    desc.rect[2] = x1;
    desc.rect[3] = y1;
    desc.guid[0] = 0x75;
    return desc;
}

// A map of the built-in module records with the parameters, blocks and
// terrain made from a file, as the loader makes them.
class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override { MapModuleRegistryFill(&m_registry, 0, nullptr); }

    std::unique_ptr<NMap::CMap> Map(IPackFile* file, int32_t mapType = MAP_TYPE_CLIENT,
                                    int32_t project = MAP_PROJECT_MAP, bool streaming = false,
                                    const char16_t* name = u"maps/terrain") {
        auto map = std::make_unique<NMap::CMap>(name, mapType, project, &m_registry);
        map->ReserveModules(MODULE_COUNT_MAX - 1);
        const MapModuleCreateParams params = {6144, 6144, {}, streaming ? MAP_CREATE_FLAG_STREAM_BLOCKS : 0};
        map->SetModule(MAP_MODULE_PARAMS, MapParamsCreate(map.get(), &params, file));
        map->SetModule(MAP_MODULE_BLOCK, BlockCreate(map.get(), &params, file));
        map->SetModule(MAP_MODULE_TERRAIN, NTerrain::TrnCreateModule(map.get(), &params, file));
        return map;
    }
    static ITerrainInternal* Terrain(NMap::IMap* map) {
        return static_cast<ITerrainInternal*>(static_cast<ITerrain*>(map->GetModule(MAP_MODULE_TERRAIN)));
    }
    // The map of a file with the chunk written into it.
    std::unique_ptr<NMap::CMap> ChunkMap(const TerrainTestChunk& chunk, MapPackTestFile* file) {
        *file = MapPackTestOpen(TerrainTestDesc(6144, 3072));
        TerrainTestWriteChunk(file->get(), chunk);
        return Map(file->get());
    }

    CMapModuleRegistry m_registry;
};

// The default terrain: whole tiles of the rectangle raised to chunks (64
// for none), anchored at the north-west corner, every height -100, every
// chunk pinned; past 4,096 tiles no module.
TEST_F(TerrainTest, ADefaultTerrainCoversTheMapFromItsNorthWestCorner) {
    const struct {
        MapRect rect;
        TrnCoord dims;
        MapRect adjusted;
    } cases[] = {
        {{100, -500, 1100, 500}, {32, 32}, {100, 500 - 3072, 100 + 3072, 500}},
        {{0, 0, 0, 0}, {64, 64}, {0, -6144, 6144, 0}},
        {{-3072, -3072, 3072, 3072}, {64, 64}, {-3072, -3072, 3072, 3072}},
        {{0, 0, 3200, 9300}, {64, 128}, {0, 9300 - 12288, 6144, 9300}},
    };
    for (const auto& c : cases) {
        SMapPackDesc desc = TerrainTestDesc(0, 0);
        MemCopy(desc.rect, &c.rect, sizeof(desc.rect));
        MapPackTestFile file = MapPackTestOpen(desc);
        auto map = Map(file.get());
        ITerrainInternal* terrain = Terrain(map.get());
        ASSERT_TRUE(terrain);
        EXPECT_EQ(terrain->GetDims(), c.dims);
        EXPECT_EQ(terrain->GetChunkDims(), (TrnCoord{c.dims.x / 32, c.dims.y / 32}));
        EXPECT_EQ(*terrain->GetMapRect(), c.adjusted);
        EXPECT_EQ(terrain->GetSampleExtent(), (MapSampleRect{0, 0, c.dims.x + 1, c.dims.y + 1}));
        const NTerrain::CMapMgr* mgr = terrain->GetMapMgr();
        const TrnCoord last = {c.dims.x / 32 - 1, c.dims.y / 32 - 1};
        EXPECT_EQ(mgr->GetPins().GetPinCount(last), 1u);
        EXPECT_EQ(mgr->GetChunkZRange(last).lo, -100.0f);
        EXPECT_EQ(mgr->GetChunkZRange(last).hi, -100.0f);
        TrnHeightSource source = {};
        terrain->GetHeightSource(&source, terrain->GetSampleExtent());
        EXPECT_EQ(terrain->GetSampleHeight(source, c.dims.x, c.dims.y), -100.0f);
        EXPECT_EQ(terrain->QuerySurfaceIndex({c.adjusted.x0 + 10, c.adjusted.y1 - 10}), 0u)
            << "no tile layers";
    }
    // The rectangle is the map file's: refused with an Error line, never an
    // assertion (which would end the program).
    const MapRect refused[] = {{0, 0, 96.0f * 5000, 100}, {0, 0, 100, 96.0f * 4100}, {10, 0, 0, 100}};
    for (const MapRect& rect : refused) {
        CAssertCatcher asserts;
        CLogCatcher log;
        SMapPackDesc desc = TerrainTestDesc(0, 0);
        MemCopy(desc.rect, &rect, sizeof(desc.rect));
        MapPackTestFile file = MapPackTestOpen(desc);
        auto map = Map(file.get());
        EXPECT_EQ(map->GetModule(MAP_MODULE_TERRAIN), nullptr) << rect.x1;
        EXPECT_EQ(asserts.Count(), 0u) << rect.x1;
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u) << rect.x1;
    }
}

// A chunk's dims: each side 1 to 4,096 tiles, a multiple of 32, the tile
// count in 64 bits; a swap distance not below 0. Refused: no module, one
// Error line naming the dims. 4,096 x 4,096 passes the dims check (and is
// then refused for its missing heights).
TEST_F(TerrainTest, ChunkDimsAreCheckedBeforeAnythingIsMade) {
    const struct {
        uint32_t x, y;
        float swapDistance;
        bool dimsFit;
    } cases[] = {
        {4096, 4096, 0, true},
        {4128, 4096, 0, false},
        {65536, 65536, 0, false},  // 2^32 tiles: 0 in 32 bits
        {0, 32, 0, false},
        {32, 0, 0, false},
        {48, 32, 0, false},
        {64, 32, -1, false},
        {64, 32, std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const auto& c : cases) {
        TerrainTestChunk chunk;
        chunk.dims[0] = c.x;
        chunk.dims[1] = c.y;
        chunk.swapDistance = c.swapDistance;
        chunk.heights = false;
        chunk.entries = 0;
        CLogCatcher log;
        MapPackTestFile file;
        auto map = ChunkMap(chunk, &file);
        EXPECT_EQ(map->GetModule(MAP_MODULE_TERRAIN), nullptr) << c.x << " x " << c.y;
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        ASSERT_EQ(errors.size(), 1u) << c.x << " x " << c.y;
        EXPECT_EQ(errors[0].find(u"has dims") != std::u16string::npos, !c.dimsFit) << c.x << " x " << c.y;
    }
}

// Every count the chunk's arrays must have; a chunk that misses one gives
// no module, with its Error line, and leaves nothing pinned behind.
TEST_F(TerrainTest, ACountThatDoesNotFitTheDimsRefusesTheChunk) {
    const struct {
        const char* name;
        TerrainTestChunk chunk;
        const char16_t* error;
    } cases[] = {
        {"heights", {.heightDelta = -1}, u"Terrain: The chunk \"trn\" has 2449 heights for 2 chunks; it is not used"},
        {"tile flags", {.flagDelta = 1}, u"Terrain: The chunk \"trn\" has 129 tile flag words for 64 x 32 tiles; it is not used"},
        {"chunk entries", {.entries = 1}, u"Terrain: The chunk \"trn\" has 1 chunk entries for 2 chunks; it is not used"},
        {"surface indices", {.surfaceCount = 3}, u"Terrain: Chunk entry 0 of \"trn\" has 3 surface indices; the chunk is not used"},
    };
    for (const auto& c : cases) {
        CLogCatcher log;
        CAssertCatcher asserts;
        MapPackTestFile file;
        auto map = ChunkMap(c.chunk, &file);
        EXPECT_EQ(map->GetModule(MAP_MODULE_TERRAIN), nullptr) << c.name;
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{c.error}) << c.name;
        EXPECT_EQ(asserts.Count(), 0u) << c.name;
    }
}

// The heights arrive in their chunks' blocks with each chunk's z range; the
// chunk table's flags are derived from the pack's and its surface indices
// copied (or left 0 without entries).
TEST_F(TerrainTest, AnImportedChunkKeepsHeightsFlagsAndSurfaces) {
    MapPackTestFile file;
    auto map = ChunkMap({}, &file);
    ITerrainInternal* terrain = Terrain(map.get());
    ASSERT_TRUE(terrain);
    EXPECT_EQ(*terrain->GetMapRect(), (MapRect{0, 0, 6144, 3072})) << "the map's own rectangle";
    const NTerrain::CMapMgr* mgr = terrain->GetMapMgr();
    for (uint32_t cx = 0; cx < 2; ++cx) {
        const float* heights = mgr->GetChunkHeights({cx, 0});
        ASSERT_TRUE(heights);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(heights - NTerrain::TRN_BLOCK_ORIGIN) % 64, 0u);
        EXPECT_EQ(heights[-36], TerrainTestHeight(cx, 0));
        EXPECT_EQ(heights[35 * 33 + 33], TerrainTestHeight(cx, 1224));
        EXPECT_EQ(mgr->GetChunkZRange({cx, 0}).lo, TerrainTestHeight(cx, 1224));
        EXPECT_EQ(mgr->GetChunkZRange({cx, 0}).hi, TerrainTestHeight(cx, 0));
    }
    const Aabb box = mgr->GetChunkBox(*terrain->GetMapRect(), {1, 0});
    EXPECT_EQ(box.min, (Vec3{3072, 0, TerrainTestHeight(1, 1224)}));
    EXPECT_EQ(box.max, (Vec3{6144, 3072, TerrainTestHeight(1, 0)}));
    EXPECT_EQ(terrain->GetTileFlags(0, 0), 1u) << "pack flags 0";
    EXPECT_EQ(terrain->GetTileFlags(1, 0), 0xEu) << "pack flags 0xF";
    EXPECT_TRUE(mgr->TestChunkFlags({1, 0}, 0x8));
    EXPECT_FALSE(mgr->TestChunkFlags({1, 0}, 0x1));
    EXPECT_EQ(terrain->GetTileFlags(2, 0), 0u) << "outside the grid";
    EXPECT_EQ(mgr->GetSurfaceIndex({1, 0}, 3), 14u);

    TerrainTestChunk bare;
    bare.entries = 0;
    MapPackTestFile bareFile;
    auto bareMap = ChunkMap(bare, &bareFile);
    ITerrainInternal* plain = Terrain(bareMap.get());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetTileFlags(0, 0), 0u);
    EXPECT_EQ(plain->GetMapMgr()->GetSurfaceIndex({0, 0}, 2), 0u);
}

TEST(TerrainChunkFlags, BitZeroIsInvertedAndBitsOneToThreeKept) {
    const struct {
        uint32_t pack, table;
    } cases[] = {{0, 1}, {1, 0}, {0xF, 0xE}, {0x2, 0x3}, {0xFFFFFFF0u, 1}, {0x11, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(NTerrain::TrnChunkFlagsFromPack(c.pack), c.table) << c.pack;
}

// A position's cell within its chunk: the 96-unit square that holds it,
// rows from the chunk's north edge (the default grid of the rectangle: two
// chunks from x 0, the north edge at y 3072).
TEST_F(TerrainTest, PositionsFindTheirCellWithinTheChunk) {
    MapPackTestFile file = MapPackTestOpen(TerrainTestDesc(6144, 3072));
    auto map = Map(file.get());
    ASSERT_TRUE(Terrain(map.get()));
    ITerrain* terrain = Terrain(map.get());
    const struct {
        Vec2 pos;
        bool inside;
        uint32_t cell;
    } cases[] = {
        {{0, 3072}, true, 0},
        {{100, 3072 - 100}, true, 33},
        {{95.9f, 3072 - 95.9f}, true, 0},
        {{3072 + 96 * 3 + 5, 3072 - 96 * 31 - 1}, true, 31 * 32 + 3},  // the second chunk
        {{6143, 1}, true, 1023},
        {{6144, 1000}, false, 0},
        {{-1, 1000}, false, 0},
        {{100, 3073}, false, 0},
        {{100, 0}, false, 0},
        {{std::numeric_limits<float>::quiet_NaN(), 100}, false, 0},
    };
    for (const auto& c : cases) {
        uint32_t cell = 7777;
        EXPECT_EQ(terrain->GetCell(c.pos.x, c.pos.y, &cell), c.inside) << c.pos.x << ", " << c.pos.y;
        EXPECT_EQ(cell, c.inside ? c.cell : 7777u) << c.pos.x << ", " << c.pos.y;
    }
}

// The nearest vertex (halves to even); the last vertex row and column are
// outside. Surfaces come from the vertex's 2-bit layer (here vx mod 4).
TEST_F(TerrainTest, PositionsFindTheirVertexLayerAndSurface) {
    MapPackTestFile file;
    auto map = ChunkMap({}, &file);
    ITerrainInternal* terrain = Terrain(map.get());
    ASSERT_TRUE(terrain);
    const struct {
        Vec2 pos;
        bool inside;
        TrnCoord vert;
        uint16_t surface;
    } cases[] = {
        {{0, 3072}, true, {0, 0}, 11},
        {{48, 3072 - 48}, true, {0, 0}, 11},      // halves to even
        {{144, 3072 - 144}, true, {2, 2}, 13},
        {{96 * 37 + 10, 3072 - 96 * 5}, true, {37, 5}, 12},
        {{6144, 1000}, false, {}, 0},              // x0 + 96 dims.x
        {{6144 - 40, 1000}, false, {}, 0},         // rounds to dims.x
        {{6144 - 50, 1000}, true, {63, 22}, 14},   // dims.x - 1
        {{-49, 1000}, false, {}, 0},
        {{100, 3072 + 49}, false, {}, 0},
        {{100, 0}, false, {}, 0},                  // y1 - 96 dims.y
        {{std::numeric_limits<float>::quiet_NaN(), 100}, false, {}, 0},
    };
    for (const auto& c : cases) {
        TrnCoord vert = {99, 99};
        EXPECT_EQ(terrain->QueryVertCoord(c.pos, &vert), c.inside) << c.pos.x << ", " << c.pos.y;
        EXPECT_EQ(vert, (c.inside ? c.vert : TrnCoord{99, 99})) << "untouched when outside";
        EXPECT_EQ(terrain->QuerySurfaceIndex(c.pos), c.surface) << c.pos.x << ", " << c.pos.y;
    }
    uint32_t cell = 0;
    EXPECT_EQ(terrain->GetSurfaceIndex(96 * 40, 3072 - 96, &cell), 11u);
    EXPECT_EQ(cell, 1u) << "the second chunk";
    const NTerrain::CMapMgr* mgr = terrain->GetMapMgr();
    EXPECT_EQ(mgr->GetTileLayer({64, 32}), mgr->GetTileLayer({63, 31})) << "dims clamp to dims - 1";
    CAssertCatcher asserts;
    EXPECT_EQ(mgr->GetTileLayer({65, 0}), 0u);
    EXPECT_TRUE(asserts.Saw("vertCoord.x <= m_vertDims.x && vertCoord.y <= m_vertDims.y"));
    EXPECT_EQ(mgr->GetSurfaceIndex({0, 0}, 4), 0u);
    EXPECT_TRUE(asserts.Saw("layer < MAP_TILE_LAYERS"));
}

// A chunk's iterator walks rows of 33 vertices from local (0, 0) over the
// borders, through the bottom border row, then ends.
TEST_F(TerrainTest, TheChunkIteratorWalksTheChunksOwnRows) {
    MapPackTestFile file;
    auto map = ChunkMap({}, &file);
    ITerrainInternal* terrain = Terrain(map.get());
    ASSERT_TRUE(terrain);
    NTerrain::CTrnChunkIter iter;
    terrain->GetChunkIter(&iter, {1, 0});
    uint32_t visited = 0, wrong = 0;
    for (; !iter.IsDone(); iter.Advance(1)) {
        const uint32_t lx = visited % 33, ly = visited / 33;
        wrong += *iter.Get() != TerrainTestHeight(1, 36 + 35 * ly + lx);
        ++visited;
    }
    EXPECT_EQ(visited, 33u * 34u);
    EXPECT_EQ(wrong, 0u);
    terrain->GetChunkIter(&iter, {0, 0});
    iter.Advance(33 * 2 + 5);
    EXPECT_EQ(*iter.Get(), TerrainTestHeight(0, 36 + 35 * 2 + 5));
    CAssertCatcher asserts;
    terrain->GetChunkIter(&iter, {2, 0});
    EXPECT_TRUE(iter.IsDone());
    EXPECT_TRUE(asserts.Saw("chunkCoord.x < m_gridDims.x"));
}

// The vertex iterator (the map's height reader) over the pin table; a
// rectangle past the vertex rectangle asserts and reads nothing.
TEST_F(TerrainTest, TheVertexIteratorReadsRunsOfThePinnedChunks) {
    MapPackTestFile file;
    auto map = ChunkMap({}, &file);
    auto* terrain = static_cast<CTerrain*>(Terrain(map.get()));
    ASSERT_TRUE(terrain);
    NTerrain::CTrnVertIter iter;
    terrain->GetVertIter(&iter, {30, 3, 35, 5});
    ASSERT_TRUE(iter.sample);
    EXPECT_EQ(*iter.sample, TerrainTestHeight(0, 36 + 35 * 3 + 30));
    EXPECT_EQ(iter.runLength, 2u);
    TrnHeightReaderNext(&iter);
    EXPECT_EQ(*iter.sample, TerrainTestHeight(1, 36 + 35 * 3 + 0));
    CAssertCatcher asserts;
    terrain->GetVertIter(&iter, {0, 0, 66, 33});
    EXPECT_EQ(iter.sample, nullptr);
    EXPECT_TRUE(asserts.Saw("rect.x1 <= m_dims.x + 1"));
    TrnHeightSource source = {};
    terrain->GetHeightSource(&source, {2, 0, 1, 1});
    EXPECT_TRUE(asserts.Saw("rect.x0 <= rect.x1"));
    EXPECT_EQ(terrain->GetSampleHeight(source, 65, 0), 0.0f) << "outside the grid";
}

// Server maps of one GUID share a terrain: the second finds the first's,
// and the terrain goes with the last map that holds it.
TEST_F(TerrainTest, ServerMapsOfOneGuidShareOneTerrain) {
    SMapPackDesc desc = TerrainTestDesc(6144, 3072);
    desc.fileType = PackFourcc('m', 'a', 'p', 's');
    desc.guid[1] = 0x55;
    MapPackTestFile file = MapPackTestOpen(desc);
    TerrainTestWriteChunk(file.get(), {});
    auto first = Map(file.get(), MAP_TYPE_SERVER);
    auto second = Map(file.get(), MAP_TYPE_SERVER);
    ITerrainInternal* terrain = Terrain(first.get());
    ASSERT_TRUE(terrain);
    EXPECT_EQ(Terrain(second.get()), terrain);
    auto* shared = static_cast<CTerrain*>(terrain);
    EXPECT_TRUE(shared->IsShared());
    EXPECT_EQ(shared->GetRefCount(), 2u);
    first.reset();
    EXPECT_EQ(shared->GetRefCount(), 1u);
    CTerrain* found = NTerrain::TrnStaticFind(desc.guid);
    EXPECT_EQ(found, shared);
    found->ReleaseModule();
    second.reset();
    EXPECT_EQ(NTerrain::TrnStaticFind(desc.guid), nullptr) << "left the table with its last map";

    SMapPackDesc client = desc;
    client.fileType = PackFourcc('m', 'a', 'p', 'c');
    MapPackTestFile clientFile = MapPackTestOpen(client);
    TerrainTestWriteChunk(clientFile.get(), {});
    auto a = Map(clientFile.get());
    auto b = Map(clientFile.get());
    EXPECT_NE(Terrain(a.get()), Terrain(b.get())) << "client maps keep their own";
}

// An older "trn" has no layout yet: the pack file removes it and the map
// gets the flat default.
TEST_F(TerrainTest, AnOlderChunkReachesTheModuleAsMissing) {
    MapPackTestFile file = MapPackTestOpen(TerrainTestDesc(6144, 3072));
    TerrainTestChunk old;
    old.version = 13;
    TerrainTestWriteChunk(file.get(), old);
    CLogCatcher log;
    MapApplyChunkFilters(file.get(), MAP_TYPE_CLIENT, u"maps/terrain");
    EXPECT_EQ(file->GetChunkVersion(TRN_FOURCC), UINT32_MAX);
    auto map = Map(file.get());
    ITerrainInternal* terrain = Terrain(map.get());
    ASSERT_TRUE(terrain);
    EXPECT_EQ(terrain->GetDims(), (TrnCoord{64, 32}));
    EXPECT_EQ(terrain->GetMapMgr()->GetChunkZRange({1, 0}).lo, NTerrain::TRN_DEFAULT_HEIGHT);
}

// The paged image's chunk at its version 3 passes the map's chunk table
// and reads back through its definition.
TEST(TerrainImageChunk, ReadsBackThroughTheChunkTable) {
    MapPackTestFile file = MapPackTestOpen(TerrainTestDesc(6144, 3072));
    NPackFile::CRecordHeap heap(1u << 20);
    auto* root = static_cast<MapTerrainImg*>(heap.Alloc(sizeof(MapTerrainImg)));
    auto* table = static_cast<PagedImageTableDataV3*>(heap.Alloc(sizeof(PagedImageTableDataV3)));
    auto* layer = static_cast<PagedImageLayerDataV3*>(heap.Alloc(sizeof(PagedImageLayerDataV3)));
    auto* page = static_cast<PagedImagePageDataV3*>(heap.Alloc(sizeof(PagedImagePageDataV3)));
    *layer = {{512, 256}, {128, 64}, 1, 2, 3};
    page->layer = 0;
    page->coord = {3, 4};
    page->filename.Set(heap.StrDup(u"Maps/Terrain/page_3_4.dds"));
    page->flags = 1;
    const uint8_t color[4] = {1, 2, 3, 4};
    MemCopy(page->solidColor, color, 4);
    table->layers.Set(layer, 1);
    table->rawPages.Set(page, 1);
    table->strippedPages.Set(nullptr, 0);
    table->flags = 7;
    root->tableData.Set(table);
    root->pageData.Set(nullptr);
    ASSERT_TRUE(file->WriteChunk(TRN_IMAGE_FOURCC, TRN_IMAGE_VERSION, g_mapTerrainImgDef, root));
    MapApplyChunkFilters(file.get(), MAP_TYPE_CLIENT, u"maps/terrain");
    const auto* image = static_cast<const MapTerrainImg*>(
        PackFileLockChunkChecked(file.get(), TRN_IMAGE_FOURCC, TRN_IMAGE_VERSION, g_mapTerrainImgDef));
    ASSERT_TRUE(image);
    const PagedImageTableDataV3* read = image->tableData.Get();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->flags, 7u);
    ASSERT_EQ(read->layers.Count(), 1u);
    EXPECT_EQ(read->layers.Data()[0].strippedDims.y, 64u);
    ASSERT_EQ(read->rawPages.Count(), 1u);
    EXPECT_EQ(read->rawPages.Data()[0].coord.x, 3u);
    EXPECT_EQ(read->rawPages.Data()[0].solidColor[3], 4u);
    const auto* name = reinterpret_cast<const uint8_t*>(read->rawPages.Data()[0].filename.Get());
    ASSERT_TRUE(name);
    char16_t first = 0;
    MemCopy(&first, name, sizeof(first));
    EXPECT_EQ(first, u'M');
    EXPECT_EQ(image->pageData.Get(), nullptr);
    file->UnlockChunk(TRN_IMAGE_FOURCC);
}

// Block mode: a streaming map pins nothing at load; a pinned chunk reads
// its block's "btrn". A block whose entry is another chunk's, or that has
// no terrain, refuses the pin (Error line), and the chunk answers no ground.
class TerrainBlockTest : public TerrainTest {
protected:
    void SetUp() override {
        TerrainTest::SetUp();
        ASSERT_TRUE(m_folder.Valid());
        setenv("ArtRoot2", m_folder.Path("").c_str(), 1);
        ArtRootReset();
    }
    void TearDown() override { ArtRootReset(); }

    // Three blocks in a row: 12 x 4 chunks.
    static SMapPackDesc Desc(uint32_t chunksY) {
        SMapPackDesc desc = TerrainTestDesc(3 * BLOCK_EDGE, BLOCK_EDGE);
        desc.fileType = PackFourcc('n', 'g', 'm', 'c');
        desc.terrain = {true, {12, chunksY}, 75};
        desc.blocks = true;
        desc.blockDims[0] = 3;
        desc.blockDims[1] = 1;
        for (uint32_t x = 0; x < 3; ++x)
            desc.blockNames.push_back("Isle/Blocks/Isle_block_000" + std::to_string(x) + "_0000.cvblock");
        return desc;
    }
    void WriteBlock(const SMapPackDesc& desc, uint32_t x) {
        SMapPackDesc one = desc;
        one.blockFiles = {{x, 0, 0}};
        std::vector<SMapPackFile> files;
        std::string error;
        ASSERT_TRUE(MapPackBuild(one, m_folder.Path("Isle.cvmap2"), &files, &error)) << error;
        files.erase(files.begin());
        ASSERT_TRUE(MapPackWriteFiles(files, &error)) << error;
    }

    CTestFolder m_folder{"TerrainBlocks"};
    CTestEnvVar m_artRoot{"ArtRoot2"};
};

TEST_F(TerrainBlockTest, PinnedChunksReadTheirBlocksTerrain) {
    const SMapPackDesc desc = Desc(4);
    WriteBlock(desc, 0);
    WriteBlock(Desc(8), 1);  // rows of an 8-row terrain: other chunk coordinates
    MapPackTestFile file = MapPackTestOpen(desc);
    char16_t mapName[ENV_MAX_PATH];
    StrUtf8ToUnicode(mapName, m_folder.Path("Isle.cvmap2").c_str(), ENV_MAX_PATH);
    auto map = Map(file.get(), MAP_TYPE_CLIENT, MAP_PROJECT_NGM, true, mapName);
    auto* terrain = static_cast<CTerrain*>(Terrain(map.get()));
    ASSERT_TRUE(terrain);
    NTerrain::CMapMgr* mgr = terrain->GetMapMgr();
    ASSERT_TRUE(mgr->IsUsingBlocks());
    EXPECT_EQ(mgr->GetChunkHeights({0, 0}), nullptr) << "nothing pinned at load";
    NTerrain::CTrnChunkIter iter;
    terrain->GetChunkIter(&iter, {0, 0});
    EXPECT_TRUE(iter.IsDone()) << "an unpinned chunk: no ground";
    TrnHeightSource source = {};
    terrain->GetHeightSource(&source, terrain->GetSampleExtent());
    EXPECT_EQ(terrain->GetSampleHeight(source, 5, 5), 0.0f);
    float z = 1.0f;
    EXPECT_FALSE(terrain->QueryAltitude({500, 500}, &z));
    NTerrain::CTrnVertIter vertIter;
    terrain->GetVertIter(&vertIter, {96, 32, 129, 40});
    EXPECT_EQ(vertIter.sample, nullptr) << "chunks not pinned: no ground";

    ASSERT_TRUE(mgr->GetPins().Pin({3, 1}));
    const float* heights = mgr->GetChunkHeights({3, 1});
    ASSERT_TRUE(heights);
    unsigned wrong = 0;
    for (int32_t ly = -1; ly <= 33; ++ly)
        for (int32_t lx = -1; lx <= 33; ++lx)
            wrong += heights[35 * ly + lx] != MapPackTerrainHeight(desc, 96 + lx, 32 + ly);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(terrain->GetSampleHeight(source, 100, 40), MapPackTerrainHeight(desc, 100, 40));
    terrain->GetVertIter(&vertIter, {96, 32, 129, 40});
    EXPECT_EQ(vertIter.sample, nullptr) << "vertex column 128 is chunk 4's";
    terrain->GetVertIter(&vertIter, {96, 32, 128, 64});
    ASSERT_TRUE(vertIter.sample);
    EXPECT_EQ(*vertIter.sample, MapPackTerrainHeight(desc, 96, 32));
    EXPECT_LE(mgr->GetChunkZRange({3, 1}).lo, mgr->GetChunkZRange({3, 1}).hi);

    CLogCatcher log;
    EXPECT_FALSE(mgr->GetPins().Pin({4, 0})) << "block 1 holds other chunks";
    EXPECT_FALSE(mgr->GetPins().Pin({8, 3})) << "block 2 has no file";
    EXPECT_EQ(mgr->GetChunkHeights({4, 0}), nullptr);
    EXPECT_FALSE(mgr->GetPins().IsPinned({4, 0}));
    const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], u"Terrain: Block [1, 0] holds chunk [4, 4] with 1225 heights where chunk [4, 0] "
                         u"belongs; it is not used");
    EXPECT_EQ(errors[1], u"Terrain: Block [2, 0] has no terrain for chunk [8, 3]");
    mgr->GetPins().Unpin({3, 1});
    EXPECT_EQ(mgr->GetChunkHeights({3, 1}), nullptr);
}

// A streaming map without terrain data gets the flat default, every chunk
// pinned by its load, and lets them go with it.
TEST_F(TerrainBlockTest, TheDefaultTerrainOfAStreamingMapUnpinsWhatItPinned) {
    SMapPackDesc desc = Desc(4);
    desc.terrain = {};
    MapPackTestFile file = MapPackTestOpen(desc);
    CAssertCatcher asserts;
    {
        auto map = Map(file.get(), MAP_TYPE_CLIENT, MAP_PROJECT_NGM, true, u"Isle.cvmap2");
        ITerrainInternal* terrain = Terrain(map.get());
        ASSERT_TRUE(terrain);
        ASSERT_TRUE(terrain->GetMapMgr()->IsUsingBlocks());
        EXPECT_EQ(terrain->GetDims(), (TrnCoord{384, 128}));
        EXPECT_EQ(terrain->GetMapMgr()->GetChunkHeights({11, 3})[0], NTerrain::TRN_DEFAULT_HEIGHT);
    }
    EXPECT_EQ(asserts.Count(), 0u) << "nothing left pinned";
}

}  // namespace
