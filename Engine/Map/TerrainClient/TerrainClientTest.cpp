/*
 * Tests the terrain client on small generated maps, from its creation to the models it installs.
 * OpenMap writes a map pack file in the shape a test asks for and builds the map with the modules
 * the client depends on, and Create then makes the client and puts it in the map. Tests that need
 * built chunks call Settle, which runs frames from a fixed view until the task queue is empty, and
 * then read chunk flags, models, budgets and statistics. One fixture adds a device and a scene;
 * the other has neither and covers what still works without them. Each test opens its map before
 * it creates a client, and the map must go before its pack file is replaced.
 */
#include "Engine/Map/TerrainClient/TerrainClient.h"

#include "Apps/MapPack/MapPackTestUtil.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Map/Block/Block.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapParams.h"
#include "Engine/Map/MapPrefs.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/TerrainClient/TrnMaterialMgr.h"
#include "Engine/Map/TerrainClient/TrnTexture.h"
#include "Engine/Services/PagedImage/PagedImage.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Scans the file's own chunk list, so OpenMap can tell whether the map pack already wrote a record
// before it adds an empty one.
bool ClientTestHasChunk(IPackFile* file, uint32_t fourcc) {
    TFArray<uint32_t> chunks;
    file->GetChunkList(&chunks);
    return std::find(chunks.begin(), chunks.end(), fourcc) != chunks.end();
}

// Counts lines of error severity only; a warning with the same text does not count. The catcher
// sees what is logged during its own lifetime, so tests declare it just before the call they
// check.
size_t ClientTestErrors(const CLogCatcher& log, const std::u16string& part) {
    size_t n = 0;
    for (const LogCaughtLine& line : log.Lines())
        n += line.severity == LOG_SEVERITY_ERROR && line.text.find(part) != std::u16string::npos;
    return n;
}

// Maps of the built-in module records with the parameters, blocks and
// terrain made from a map pack file, as the loader makes them: map 15's
// layout of 4 x 4 generated chunks over (-6144, -6144, 6144, 6144), blocks
// that do not stream, the materials and paged image the map pack writes
// (an empty paged-image record where it writes none). A map gets the scene
// when there is one.
template <class TBase>
class TClientTestMaps : public TBase {
protected:
    // An ASSERT in here leaves only this function, not the test that called it, so callers look at
    // m_file before they go on. The four arguments choose the terrain chunks, the paged-image
    // chunk, the materials, and the flags of single terrain chunks.
    void OpenMap(bool terrain, bool image, bool materials = false,
                 std::vector<SMapPackTerrainFlags> flags = {}) {
        MapModuleRegistryFill(&m_registry, 0, nullptr);
        SMapPackDesc desc = MapPackTestClientMap();
        desc.params = true;
        const float rect[4] = {-6144.0f, -6144.0f, 6144.0f, 6144.0f};
        std::copy(rect, rect + 4, desc.rect);
        desc.terrain.present = terrain;
        // Four chunks across a rect 12,288 wide make each chunk 3,072 on a side, the unit behind
        // the radii and distances the tests expect.
        desc.terrain.chunks[0] = desc.terrain.chunks[1] = 4;
        desc.terrain.seed = 15;
        desc.terrain.materials = materials;
        desc.terrain.materialFileId = 150020;  // map 15's
        desc.terrain.artFileId = 150021;
        desc.terrainFlags = std::move(flags);
        m_file = MapPackTestOpen(desc);
        ASSERT_TRUE(m_file);
        // The image chunk is dropped only when neither the image nor materials are wanted. With
        // materials it stays as the map pack wrote it, whatever the image argument says.
        if (!image && !materials)
            m_file->RemoveChunk(TRN_IMAGE_FOURCC);
        if (image && !ClientTestHasChunk(m_file.get(), TRN_IMAGE_FOURCC)) {
            const MapTerrainImg empty = {};
            ASSERT_TRUE(m_file->WriteChunk(TRN_IMAGE_FOURCC, TRN_IMAGE_VERSION, g_mapTerrainImgDef, &empty));
        }
        // The map keeps a pointer to m_registry, so the registry has to be filled by now and has
        // to outlive the map.
        m_map = std::make_unique<NMap::CMap>(u"maps/client", MAP_TYPE_CLIENT, MAP_PROJECT_MAP, &m_registry);
        m_map->ReserveModules(MODULE_COUNT_MAX - 1);
        if (m_scene)
            m_map->SetScene(m_scene);
        // The scene is set before any module is created. Parameters, blocks and terrain follow,
        // and the client comes last, through Create.
        m_map->SetModule(MAP_MODULE_PARAMS, MapParamsCreate(m_map.get(), &m_params, m_file.get()));
        m_map->SetModule(MAP_MODULE_BLOCK, BlockCreate(m_map.get(), &m_params, m_file.get()));
        m_map->SetModule(MAP_MODULE_TERRAIN, NTerrain::TrnCreateModule(m_map.get(), &m_params, m_file.get()));
    }
    // A null file is a valid argument and makes a client without pack data. The result is null
    // when the client refuses the file; otherwise the map holds the module and the pointer is good
    // only until m_map is reset.
    NTerrain::CTerrainClient* Create(IPackFile* file) {
        IMapModule* module = NTerrain::TrnCreateClient(m_map.get(), &m_params, file);
        if (!module)
            return nullptr;
        m_map->SetModule(MAP_MODULE_TERRAIN_CLIENT, module);
        return static_cast<NTerrain::CTerrainClient*>(static_cast<ITerrainClient*>(module));
    }
    // The plain form asks for the empty image record, as the client is not created from a pack
    // file without one. With materials the map pack's own image is used.
    NTerrain::CTerrainClient* OpenClient(bool materials = false) {
        OpenMap(true, !materials, materials);
        return m_file ? Create(m_file.get()) : nullptr;
    }

    // Members are destroyed in reverse order, so the map goes first, then the pack file, and the
    // registry last. Keep m_map below the others.
    CMapModuleRegistry m_registry;
    MapModuleCreateParams m_params = {6144, 6144, {}, 0};
    // Stays null unless the fixture's SetUp makes a scene, in which case OpenMap hands it to each
    // map.
    CIGrScene* m_scene = nullptr;
    MapPackTestFile m_file;
    std::unique_ptr<NMap::CMap> m_map;
};

class TerrainClientTest : public TClientTestMaps<CGrMaterialTest> {
protected:
    // Skipping here keeps the test body from running, but TearDown still runs, which is why it
    // tests m_device again.
    void SetUp() override {
        CGrMaterialTest::SetUp();
        if (!m_device)
            GTEST_SKIP() << "no device";
        // Preferences are global, so a quality or reflections value left by an earlier test would
        // change the distances and pass flags expected here.
        MapPrefsReset();
        m_scene = GrSceneCreate();
    }
    void TearDown() override {
        // The map goes before the pack file and the scene it was built with. Paged-image work is
        // then drained while the base fixture's device still exists.
        m_map.reset();
        m_file.reset();
        RefObjectAssign(&m_scene, static_cast<CIGrScene*>(nullptr));
        MapPrefsReset();
        if (m_device) {
            EXPECT_TRUE(PagedImageDrain(2000));
        }
        CGrMaterialTest::TearDown();
    }

    // Views from near the north-west corner (chunks 0 to 2 of a row lie
    // within the full-detail distance, chunk 3 beyond) and runs frames
    // until the queue is empty.
    static void Settle(NTerrain::CTerrainClient* client) {
        // With chunks 3,072 wide, chunk 2 starts at 0, which is 5,800 from the eye and inside the
        // medium distance of 6,144. Chunk 3 starts at 3,072, which is 8,872 away and outside it.
        // The same holds from north to south.
        const Vec3 eye = {-5800.0f, 5800.0f, -200.0f};
        // The cap ends the loop when the queue never empties, as with a disabled client. Settle
        // does not report that, so tests that depend on an empty queue check the count themselves.
        // At least one frame runs in any case, since the count is read after Update.
        for (int frame = 0; frame < 200; ++frame) {
            client->Update(eye, eye + Vec3{1000.0f, 0.0f, 0.0f}, 1);
            if (!client->UpdateState().Tasks().Count())
                break;
        }
        client->GetLoadProgress();
    }
};

TEST_F(TerrainClientTest, CreationNeedsTheTerrainAndItsPagedImage) {
    struct Case {
        const char* name;
        bool terrain;
        bool image;
        bool packFile;
        bool created;
        float streamRadius;
    };
    // Radii are in chunks of 3,072: the swap distance of 6,144 spans only 2 chunks and is raised
    // to 3, giving 9,216, while the default of 8 gives 24,576. In the last case the terrain module
    // is still made from m_file; only the client gets no file, so the missing image is not a
    // reason to refuse.
    const Case cases[] = {
        {"no \"trn\"", false, true, true, false, 0},
        {"no \"trni\"", true, false, true, false, 0},
        {"both: swap distance 6,144 gives the least radius, 3", true, true, true, true, 3 * 3072.0f},
        {"no pack file: radius 8", true, false, false, true, 8 * 3072.0f},
    };
    for (const Case& c : cases) {
        OpenMap(c.terrain, c.image);
        ASSERT_TRUE(m_file);
        NTerrain::CTerrainClient* client = Create(c.packFile ? m_file.get() : nullptr);
        EXPECT_EQ(client != nullptr, c.created) << c.name;
        if (client) {
            EXPECT_EQ(client->GetStreamRadius(), c.streamRadius) << c.name;
        }
        // The map must go before the next OpenMap call, which replaces m_file first and builds the
        // new map afterwards.
        m_map.reset();
    }
}

TEST_F(TerrainClientTest, TheModuleTableCreatesTheClient) {
    unsigned count = 0;
    const MapModuleInfo* infos = MapModulesBuiltIn(&count);
    const MapModuleInfo* record = std::find_if(infos, infos + count, [](const MapModuleInfo& info) {
        return info.id == MAP_MODULE_TERRAIN_CLIENT;
    });
    // Fatal, because the lines below read through record.
    ASSERT_NE(record, infos + count);
    EXPECT_EQ(std::u16string(record->name), u"TerrainClient");
    EXPECT_EQ(record->create, &NTerrain::TrnCreateClient);
    EXPECT_EQ(record->destroy, &MapModuleDelete);
    EXPECT_EQ(record->dependencies[MAP_TYPE_FULL], 0x4418010u);
    EXPECT_EQ(record->dependencies[MAP_TYPE_CLIENT], 0x4418010u);
    // Fatal, because the next line calls the procedure. It gets null files, which works because it
    // copies nothing and just reports success.
    ASSERT_EQ(record->strip, &MapModuleCopyNothing);
    EXPECT_EQ(record->strip(nullptr, nullptr, MAP_TYPE_CLIENT), 1u);
}

// Every chunk of the active rect ends installed: group 8, owner "trn ",
// pass flags from the reflections preference, a full-detail model exactly
// for the chunks within the full-detail distance.
TEST_F(TerrainClientTest, ASettledViewInstallsEveryChunkOfTheActiveRect) {
    NTerrain::CTerrainClient* client = OpenClient();
    ASSERT_NE(client, nullptr);
    Settle(client);
    ASSERT_EQ(client->UpdateState().Tasks().Count(), 0u);
    EXPECT_EQ(client->UpdateState().GetActiveRect(), (MathRectU{0, 0, 4, 4}));
    uint32_t triangles = 0;
    uint32_t fullDetail = 0;
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            const NTerrain::CTrnChunk* chunk = client->Grid().GetChunk({x, y});
            ASSERT_NE(chunk, nullptr) << x << "," << y;
            CIGrModel* model = chunk->GetModel();
            ASSERT_NE(model, nullptr) << x << "," << y;
            EXPECT_EQ(model->Group(), NTerrain::TRN_MODEL_GROUP);
            EXPECT_EQ(GrModelGetOwnerTag(model), NTerrain::TRN_MODEL_OWNER_TAG);
            // The mask leaves out the submodel's other flag bits, so only the choice of passes is
            // compared.
            EXPECT_EQ(model->m_submodel[0].flags & GrSubmodel::PASS_FLAG_MASK,
                      NTerrain::TRN_PASS_FLAGS_REFLECTED);
            // One flag is the detail the chunk should have, the other the detail its installed
            // model was built with. Once the queue is empty the two must agree; a difference would
            // mean a stale model is still in the scene.
            const bool full = chunk->FlagTest(NTerrain::CHUNK_FLAG_FULL_DETAIL);
            EXPECT_EQ(chunk->FlagTest(NTerrain::CHUNK_FLAG_MODEL_FULL_DETAIL), full) << x << "," << y;
            EXPECT_FALSE(chunk->FlagTest(NTerrain::CHUNK_FLAG_AWAITING_INSTALL));
            fullDetail += full;
            triangles += chunk->GetTriangleCount();
        }
    }
    // Chunks 0 to 2 in both directions lie within the full-detail distance, so 3 x 3 of the 16 are
    // full.
    EXPECT_EQ(fullDetail, 9u);
    EXPECT_EQ(client->GetPerfValue(TRN_PERF_TRIANGLES), triangles);
    EXPECT_GT(triangles, 0u);
    EXPECT_EQ(client->GetLoadProgress(), 1.0f);
    // Reflections off: the main models draw in pass 2 only.
    ASSERT_TRUE(MapPrefSet(MAP_PREF_REFLECTIONS, 0));
    // No frame runs before the check below, so ApplyPrefs itself has to bring the models already
    // installed up to date.
    client->ApplyPrefs();
    EXPECT_EQ(client->Grid().GetChunk({1, 1})->GetModel()->m_submodel[0].flags & GrSubmodel::PASS_FLAG_MASK,
              NTerrain::TRN_PASS_FLAGS_PLAIN);
}

// With the map pack's materials and paged image: the fade ranges go to
// the global shader constant, and every chunk still ends installed.
TEST_F(TerrainClientTest, TheMapPackMaterialsSetTheFadeConstant) {
    NTerrain::CTerrainClient* client = OpenClient(true);
    ASSERT_NE(client, nullptr);
    // Read before the first Update, so the constant must not wait for a chunk to be built.
    uint32_t constants = 0;
    const DxConstEntry* global = DxGetGlobalConstants(&constants);
    const DxConstEntry* fade = std::find_if(global, global + constants, [](const DxConstEntry& entry) {
        return entry.token == NTerrain::TRN_MATERIAL_FADE_CONSTANT;
    });
    // Fatal, because the values are read through fade next.
    ASSERT_NE(fade, global + constants);
    EXPECT_EQ(std::vector<float>(fade->values, fade->values + 4),
              (std::vector<float>{450.0f, 1500.0f, 3500.0f, 6500.0f}));
    Settle(client);
    EXPECT_EQ(client->UpdateState().Tasks().Count(), 0u);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            const NTerrain::CTrnChunk* chunk = client->Grid().GetChunk({x, y});
            ASSERT_NE(chunk, nullptr);
            EXPECT_NE(chunk->GetModel(), nullptr) << x << "," << y;
        }
    }
}

// Requeued chunks do not activate their textures again, so the use counts
// stay one per chunk that uses a texture file.
TEST_F(TerrainClientTest, TextureUsesStayOnePerChunkWhenChunksAreRequeued) {
    NTerrain::CTerrainClient* client = OpenClient(true);
    ASSERT_NE(client, nullptr);
    Settle(client);
    const NTerrain::CTrnChunkMaterial* material = client->Materials().GetChunkMaterial({0, 0});
    ASSERT_NE(material, nullptr);
    std::vector<std::pair<NTerrain::CTrnTexFile*, uint32_t>> files;
    for (NTerrain::CTrnTexture* texture :
         material->Slot(NTerrain::CTrnChunkMaterial::TRN_SLOT_FULL).GetTextures()) {
        // Starts at 0, so a position that was never written is not taken for the -1 tested below.
        int32_t position[2] = {};
        texture->GetPosition(position);
        // Only a texture that reports -1 here is a CTrnTexFile; the cast is unchecked, so this
        // test has to come first.
        if (position[0] == -1) {
            auto* file = static_cast<NTerrain::CTrnTexFile*>(texture);
            files.push_back({file, file->GetUseCount()});
        }
    }
    // Without this the loops below could pass with nothing to compare.
    ASSERT_FALSE(files.empty());
    for (const auto& [file, uses] : files)
        EXPECT_GE(uses, 1u);
    // Each change of mode requeues every chunk, so the chunks go through the tasks twice more. A
    // second activation would raise the counts above the recorded ones, and a lost one would lower
    // them.
    client->SetLodDistanceMode(0);
    Settle(client);
    client->SetLodDistanceMode(1);
    Settle(client);
    for (const auto& [file, uses] : files)
        EXPECT_EQ(file->GetUseCount(), uses);
}

// A chunk whose terrain data marks it (pack flag 2) is never built.
TEST_F(TerrainClientTest, AChunkTheTerrainMarksStaysWithoutAModel) {
    SMapPackTerrainFlags marked;
    marked.chunk[0] = 2;
    marked.chunk[1] = 1;
    marked.flags = NTerrain::TRN_TERRAIN_FLAG_NO_BUILD;
    OpenMap(true, true, false, {marked});
    NTerrain::CTerrainClient* client = Create(m_file.get());
    ASSERT_NE(client, nullptr);
    Settle(client);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            const NTerrain::CTrnChunk* chunk = client->Grid().GetChunk({x, y});
            // The marked chunk still has its chunk object in the grid; what it lacks is the built
            // flag and the model.
            ASSERT_NE(chunk, nullptr);
            const bool isMarked = x == 2 && y == 1;
            EXPECT_EQ(chunk->GetModel() == nullptr, isMarked) << x << "," << y;
            EXPECT_EQ(chunk->FlagTest(NTerrain::CHUNK_FLAG_BUILT), !isMarked) << x << "," << y;
        }
    }
    // A chunk that is never built must not hold the progress below 1, or a load waiting for it
    // would not end.
    EXPECT_EQ(client->GetLoadProgress(), 1.0f);
}

TEST_F(TerrainClientTest, BudgetLevelsBelowThreeSetTheBudgetsOthersAreRefused) {
    struct Case {
        bool frame;
        uint32_t level;
        uint32_t budget;
        uint32_t base;
        size_t errors;
    };
    // Levels 0, 1 and 2 stand for budgets of 3, 5 and 5500. The frame setter leaves the base
    // budget alone and the base setter leaves the frame budget alone. A refused level changes
    // neither and logs one error; 0xFFFFFFFF would pass as -1 if the level were compared as
    // signed.
    const Case cases[] = {
        {true, 0, 3, 3, 0},    {true, 1, 5, 3, 0}, {true, 2, 5500, 3, 0}, {true, 3, 3, 3, 1},
        {true, 0xFFFFFFFF, 3, 3, 1}, {false, 1, 3, 5, 0}, {false, 2, 3, 5500, 0}, {false, 7, 3, 3, 1},
    };
    for (const Case& c : cases) {
        NTerrain::CTerrainClient* client = OpenClient();
        ASSERT_NE(client, nullptr);
        // Gives each case the same starting frame budget of 3, so a refused level can be seen to
        // leave it unchanged.
        client->UpdateState().SetBudget(NTerrain::TRN_BUDGET_LOW);
        CLogCatcher log;
        if (c.frame)
            client->SetFrameBudget(c.level);
        else
            client->SetBaseBudget(c.level);
        EXPECT_EQ(client->UpdateState().GetBudget(), c.budget) << c.level;
        EXPECT_EQ(client->UpdateState().GetBaseBudget(), c.base) << c.level;
        EXPECT_EQ(ClientTestErrors(log, u"budget level"), c.errors) << c.level;
        m_map.reset();
    }
}

TEST_F(TerrainClientTest, TheQualityAtCreationGivesTheFullDetailDistance) {
    const float distances[] = {3072.0f, 6144.0f, 9216.0f};
    for (uint32_t quality = 0; quality < 3; ++quality) {
        // Set before the client exists, since creation is what reads the quality here; ApplyPrefs
        // is not called.
        ASSERT_TRUE(MapPrefSet(MAP_PREF_TERRAIN, quality));
        NTerrain::CTerrainClient* client = OpenClient();
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->GetLodDistance(), distances[quality]) << quality;
        EXPECT_EQ(client->Materials().GetQuality(), quality);
        m_map.reset();
    }
}

TEST_F(TerrainClientTest, TheFarModeHoldsUntilAQualityChangeOrTheNormalMode) {
    NTerrain::CTerrainClient* client = OpenClient();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->GetLodDistance(), NTerrain::TRN_LOD_DISTANCE_MEDIUM);
    EXPECT_EQ(client->IsLodDistanceNormal(), 1u);
    client->SetLodDistanceMode(0);
    EXPECT_EQ(client->IsLodDistanceNormal(), 0u);
    // 20 times the medium distance of 6,144.
    EXPECT_EQ(client->GetLodDistance(), 122880.0f);
    EXPECT_EQ(client->UpdateState().GetBudget(), NTerrain::TRN_BUDGET_HIGH);
    client->ApplyPrefs();  // the same quality: nothing changes
    EXPECT_EQ(client->IsLodDistanceNormal(), 0u);
    {
        // Takes in what the refused preference logs; the scope ends before the next ApplyPrefs.
        CLogCatcher log;
        EXPECT_FALSE(MapPrefSet(MAP_PREF_TERRAIN, 3));  // refused: the quality stays
    }
    client->ApplyPrefs();
    EXPECT_EQ(client->IsLodDistanceNormal(), 0u);
    ASSERT_TRUE(MapPrefSet(MAP_PREF_TERRAIN, 2));
    // The quality really changes this time, which ends the far mode and takes the distance of the
    // new quality.
    client->ApplyPrefs();
    EXPECT_EQ(client->IsLodDistanceNormal(), 1u);
    EXPECT_EQ(client->GetLodDistance(), NTerrain::TRN_LOD_DISTANCE_HIGH);
    client->SetLodDistanceMode(0);
    client->SetLodDistanceMode(1);
    // Normal mode gives the medium distance of 6,144 even though the quality is still 2, whose own
    // distance is 9,216.
    EXPECT_EQ(client->GetLodDistance(), NTerrain::TRN_LOD_DISTANCE_MEDIUM);
}

TEST_F(TerrainClientTest, AFarModeRebuildsEveryChunkAtFullDetail) {
    NTerrain::CTerrainClient* client = OpenClient();
    ASSERT_NE(client, nullptr);
    // The first pass leaves row 3 and column 3 at lower detail, so the far mode has 7 chunks to
    // rebuild and not just 9 to keep.
    Settle(client);
    client->SetLodDistanceMode(0);
    Settle(client);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            const NTerrain::CTrnChunk* chunk = client->Grid().GetChunk({x, y});
            ASSERT_NE(chunk, nullptr);
            // Tests the flag of the installed model, not the detail asked for, so a chunk that was
            // only requeued does not pass.
            EXPECT_TRUE(chunk->FlagTest(NTerrain::CHUNK_FLAG_MODEL_FULL_DETAIL)) << x << "," << y;
        }
    }
}

TEST_F(TerrainClientTest, StatisticsAndDisabledUpdates) {
    NTerrain::CTerrainClient* client = OpenClient();
    ASSERT_NE(client, nullptr);
    client->SetEnabled(0);
    // Runs through all 200 frames, because a disabled client leaves its tasks in the queue.
    Settle(client);
    EXPECT_EQ(client->GetPerfValue(TRN_PERF_TRIANGLES), 0u);
    EXPECT_GT(client->UpdateState().Tasks().Count(), 0u);
    // Enabling again needs no other call: the queued tasks resume with the next Update.
    client->SetEnabled(1);
    Settle(client);
    EXPECT_GT(client->GetPerfValue(TRN_PERF_TRIANGLES), 0u);
    EXPECT_EQ(client->GetPerfValue(TRN_PERF_RESERVED), 0u);
    CLogCatcher log;
    // An index past the last statistic still returns 0, but unlike a valid one it logs an error.
    EXPECT_EQ(client->GetPerfValue(TRN_PERF_TERM), 0u);
    EXPECT_EQ(ClientTestErrors(log, u"statistic 2 refused"), 1u);
}

// Slots 9 to 11 answer from the terrain data module's heights.
TEST_F(TerrainClientTest, TheGeometryQueriesReadTheTerrain) {
    NTerrain::CTerrainClient* client = OpenClient();
    ASSERT_NE(client, nullptr);
    auto* terrain = static_cast<ITerrain*>(m_map->GetModule(MAP_MODULE_TERRAIN));
    // The tile whose north-west vertex is (70, 40): x -6144 + 96 * 70.
    const float west = -6144.0f + 96.0f * 70;
    const float north = 6144.0f - 96.0f * 40;
    TFArray<Vec3> triangles;
    // The rect is exactly one tile, from (576, 2208) to (672, 2304), given as west, south, east,
    // north. Tiles that only share its edge must stay out, which leaves two triangles of three
    // corners.
    client->GetTrianglesInRect({west, north - 96.0f, west + 96.0f, north}, &triangles);
    ASSERT_EQ(triangles.Count(), 6u);
    for (const Vec3& corner : triangles) {
        float z = 0.0f;
        ASSERT_TRUE(terrain->GetAltitudePoint(corner.x, corner.y, &z));
        EXPECT_NEAR(corner.z, z, 1e-3f) << corner.x << "," << corner.y;
    }
    Vec3 normal = {};
    // The return value is the caller's own pointer, so a call can be used directly in an
    // expression, as the last check does.
    EXPECT_EQ(client->GetNormalAtPoint({west + 10.0f, north - 10.0f}, &normal), &normal);
    EXPECT_NEAR(MathLength(normal), 1.0f, 1e-5f);
    // Up is negative z in this world, so a ground normal has a negative z.
    EXPECT_LT(normal.z, 0.0f);
    // The circle's west edge is at 19,500, far beyond the map's edge at 6,144. With no terrain
    // under it, the answer is straight up.
    const NTerrain::TrnCircle offMap = {20000.0f, 20000.0f, 500.0f};
    EXPECT_EQ(*client->GetNormalInCircle(offMap, &normal), (Vec3{0.0f, 0.0f, -1.0f}));
}

TEST_F(TerrainClientTest, PrefetchViewRunsAHighFrameAtTheView) {
    NTerrain::CTerrainClient* client = OpenClient();
    ASSERT_NE(client, nullptr);
    MapPrefetchView view = {};
    view.eye = {-5000.0f, 5000.0f, -300.0f};
    view.direction = {1.0f, 0.0f, 0.0f};
    // No Update call is made, so this one call has to set the view, fill the queue and run it to
    // the end.
    client->PrefetchView(view);
    EXPECT_EQ(client->UpdateState().GetActiveRect(), (MathRectU{0, 0, 4, 4}));
    EXPECT_EQ(client->UpdateState().GetViewPosition(), view.eye);
    // 5,500,000 units build all 16 chunks in that frame.
    EXPECT_EQ(client->UpdateState().Tasks().Count(), 0u);
    EXPECT_EQ(client->GetLoadProgress(), 1.0f);
}

// A map without a scene or a device (server tools, the loader's fuzz
// program): the client builds nothing, its queries still answer.
using TerrainClientNoDeviceTest = TClientTestMaps<::testing::Test>;

// This fixture has no SetUp of its own, so m_scene stays null and the map gets no scene.
TEST_F(TerrainClientNoDeviceTest, WithoutASceneTheClientBuildsNothingAndAnswersQueries) {
    NTerrain::CTerrainClient* client = OpenClient();
    ASSERT_NE(client, nullptr);
    for (int frame = 0; frame < 3; ++frame)
        client->Update({0.0f, 0.0f, 0.0f}, {0.0f, 100.0f, 0.0f}, 1);
    MapPrefetchView view = {};
    client->PrefetchView(view);
    EXPECT_EQ(client->UpdateState().Tasks().Count(), 0u);
    // An empty rect means that no chunk is even wanted, rather than wanted and left unbuilt.
    EXPECT_EQ(client->UpdateState().GetActiveRect(), (MathRectU{0, 0, 0, 0}));
    // Nothing to build counts as fully loaded, so a caller waiting for the progress is not held
    // up.
    EXPECT_EQ(client->GetLoadProgress(), 1.0f);
    TFArray<Vec3> triangles;
    client->GetTrianglesInRect({0.0f, 0.0f, 96.0f, 96.0f}, &triangles);
    // Tile borders lie at multiples of 96 from the map's edge, so this rect is one whole tile and
    // gives two triangles.
    EXPECT_EQ(triangles.Count(), 6u);
}

}  // namespace
