/*
 * Tests that load rivers into a test map, advance frames with a viewer position, and check the
 * stored reaches, their state, the scene's models and the logged messages. River data goes in
 * either as write structs through Load or as a pack file through LoadFile. Tests on the first
 * fixture stop at imported data, level choice and segment hits, while those on the second drive
 * reaches through their build states with job workers. Builds take several frames, so those tests
 * advance repeatedly until a state is reached or a deadline passes. The last tests control the job
 * manager themselves, where the order of acquiring, pushing, stopping and freeing jobs matters.
 */
#include "Engine/Map/River/River.h"

#include "Engine/Map/River/RiverJobs.h"
#include "Engine/Map/River/RiverBuildTestUtil.h"
#include "Engine/Map/River/RiverTestUtil.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Engine/Gr/GrBuildTestUtil.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestJobManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace NRiver;

// Rivers without a device: nothing is built.
class RiverTest : public ::testing::Test {
protected:
    // Destroys the map here and not with the fixture's members, so it is gone before the fixture's
    // own destruction starts.
    void TearDown() override { m_world.reset(); }
    // Creates the map on first use and returns the same one afterwards, so repeated calls within a
    // test see the same loaded rivers.
    CRiverTestMap& World() {
        if (!m_world)
            m_world = std::make_unique<CRiverTestMap>();
        return *m_world;
    }
    std::unique_ptr<CRiverTestMap> m_world;
};

// The recording device with two job workers.
class RiverBuildTest : public CRiverBuildTest {};

TEST_F(RiverTest, ImportTakesTheStoredReachesWithTheirCountsAndDefaults) {
    // Three points give two reaches, each 1000 long and 180 wide, running along x from the origin.
    RiverWriteRiver river = RiverTestStraight(0x1234567890ull, 3, 1000.0f, 180.0f);
    river.points[2] = river.points[1];  // the second reach has length 0
    river.reaches[1].fvf = 0x111;
    river.reaches[1].width = 30.0f;
    river.xTiling = 3.0f;
    CRiverContext* context = World().Load({river});
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetRange(), 46080.0f);  // a client map
    CRiver* stored = context->FindRiver(0x1234567890ull);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(context->GetRiver(0x1234567890ull), stored);
    EXPECT_EQ(context->FindRiver(7), nullptr);
    EXPECT_EQ(stored->m_xTiling, 3.0f);
    // The widest of the river's reaches: 180 against the 30 set on the second one.
    EXPECT_EQ(stored->m_widestWidth, 180.0f);
    ASSERT_EQ(stored->m_reaches.size(), 2u);
    const RiReach& first = *stored->m_reaches[0];
    EXPECT_EQ(first.m_fvf, 777u);  // stored as 0
    // The width divides into cells of 24 and rounds up: 180 / 24 = 7.5 gives 8.
    EXPECT_EQ(first.m_cells.across, 8u);
    EXPECT_EQ(first.m_cells.along, 42u);  // ceil(1000 / 24)
    EXPECT_EQ(first.m_cells.curve, 6u);   // ceil(2 * 72 / 24)
    EXPECT_EQ(first.m_state, RIVER_STATE_IDLE);
    EXPECT_EQ(first.m_model, nullptr);
    EXPECT_EQ(first.m_textureMaps.size(), 2u);  // the defaults without materials
    const RiReach& second = *stored->m_reaches[1];
    EXPECT_EQ(second.m_fvf, 0x111u);
    // 30 / 24 = 1.25 rounds up to 2.
    EXPECT_EQ(second.m_cells.across, 2u);
    // A length of 0 would round to 0 cells, so the count along the river has a floor of 1.
    EXPECT_EQ(second.m_cells.along, 1u);
    EXPECT_EQ(stored->GetPoint(1).x, 1000.0f);
}

TEST_F(RiverTest, AMapWithoutTheChunkHasNoRiversAndAdvancesQuietly) {
    CRiverContext* context = World().LoadFile(nullptr);
    ASSERT_NE(context, nullptr);
    World().Run({0, 0, 0}, 3);
    EXPECT_TRUE(context->GetReachesInRange().empty());
    float distance = 1000.0f;
    EXPECT_FALSE(context->IntersectSegment({0, 0, -100}, {0, 0, 1}, &distance));
}

// Stored faults: a repeated GUID, constant lists of different lengths, a
// broadphase id past the table, and notifications past the table.
TEST_F(RiverBuildTest, FaultsOfTheStoredRiversAreLoggedAndLeftOut) {
    RiverWriteRiver first = RiverTestStraight(5, 2, 500.0f, 100.0f);
    RiverWriteMaterial material;
    material.materialFile = u"river.amat";
    // Three tokens against two values: the lists are cut to the shorter length, so token 13 has no
    // value and is dropped.
    material.constantTokens = {11, 12, 13};
    material.constantValues = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    first.reaches[0].materials = {material};
    // The twin has three points and so two reaches, while the first has one; the reach count
    // therefore shows which of the two was kept.
    RiverWriteRiver twin = RiverTestStraight(5, 3, 100.0f, 50.0f);
    RiverWriteRiver past = RiverTestStraight(6, 2, 500.0f, 100.0f);
    past.reaches[0].broadId = 9;
    CLogCatcher logs;
    CRiverContext* context = World().Load({first, twin, past}, 2);
    // One error for each of the three faults present at load: the differing lists, the repeated
    // GUID and the broadphase id. The notifications further down come after this count is taken.
    EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR).size(), 3u);
    CRiver* kept = context->FindRiver(5);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->m_reaches.size(), 1u);  // the first of the two
    const RiMaterialDesc& desc = kept->m_reaches[0]->m_materialDesc;
    EXPECT_EQ(desc.materialFile, u"river.amat");
    EXPECT_EQ(desc.constantTokens, (std::vector<uint32_t>{11, 12}));
    ASSERT_EQ(desc.constantValues.size(), 2u);
    EXPECT_EQ(desc.constantValues[1], (Vec4{5, 6, 7, 8}));
    // The reach past the table is never found, so never built.
    ASSERT_NE(context->FindRiver(6), nullptr);
    // Both rivers run from x = 0 to 500, so this viewer stands in the middle of each. Distance
    // alone can't explain why one reach is found and the other is not.
    World().Run({250, 0, 0}, 20);
    EXPECT_EQ(World().Reach(6, 0)->m_state, RIVER_STATE_IDLE);
    EXPECT_EQ(World().Reach(6, 0)->m_stateFlags & RIVER_REACH_IN_RANGE, 0u);
    EXPECT_NE(World().Reach(5, 0)->m_stateFlags & RIVER_REACH_IN_RANGE, 0u);
    // The table was loaded with two entries, ids 0 and 1, so 2 is the first id past it.
    context->TestItem(2);
    context->TestItem(70000);
    context->OnItemLost(70000);
    EXPECT_TRUE(context->GetReachesLeaving().empty());
}

TEST_F(RiverTest, TheModuleTableCopiesTheChunkForClientMapsOnly) {
    unsigned count = 0;
    const MapModuleInfo* records = MapModulesBuiltIn(&count);
    const MapModuleInfo* river = nullptr;
    for (unsigned r = 0; r < count; ++r)
        if (records[r].id == MAP_MODULE_RIVER)
            river = &records[r];
    ASSERT_NE(river, nullptr);
    EXPECT_EQ(river->create, &RiverCreate);
    EXPECT_EQ(river->destroy, &RiverDestroy);
    // An assertion and not an expectation, because the rest of the test calls the copy function
    // directly as the table's strip step.
    ASSERT_EQ(river->strip, &RiverCopyChunk);
    IPackFile* source = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0));
    ASSERT_TRUE(RiverWriteChunk(source, {RiverTestStraight(9, 3, 200.0f, 60.0f)}));
    IPackFile* server = PackFileCreateEmpty(MapFileType(MAP_TYPE_SERVER, 0));
    // For a server map the copy reports 0 and leaves the target without the chunk, which shows as
    // a version of UINT32_MAX.
    EXPECT_EQ(RiverCopyChunk(source, server, MAP_TYPE_SERVER), 0u);
    EXPECT_EQ(server->GetChunkVersion(MAP_RIVER_FOURCC), UINT32_MAX);
    server->Release();
    IPackFile* client = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0));
    EXPECT_EQ(RiverCopyChunk(source, client, MAP_TYPE_CLIENT), 1u);
    // The source is released before the copy is loaded, so the client file has to hold its own
    // data for the checks below to pass.
    source->Release();
    // The client file is handed to the map and, unlike the other two, is not released by the test.
    World().LoadFile(client);
    ASSERT_NE(World().Reach(9, 1), nullptr);
    EXPECT_EQ(World().Reach(9, 1)->m_width, 60.0f);
}

TEST_F(RiverTest, TheLevelOfDetailFollowsTheDistanceToTheNearerPoint) {
    World().Load({RiverTestStraight(1, 2, 10000.0f, 180.0f)});
    RiReach* reach = World().Reach(1, 0);
    // Distances from the nearer control point (0, 0, 0) or (10000, 0, 0).
    const struct {
        Vec3 viewer;
        uint32_t lod;
    } cases[] = {{{-1000, 0, 0}, 0}, {{0, 1600, 0}, 0}, {{-2000, 0, 0}, 1}, {{-2900, 0, 0}, 1},
                 {{-3000, 0, 0}, 2}, {{5000, 0, 0}, 2}, {{12000, 0, 0}, 1}, {{10000, 0, -500}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewer.x);
        reach->UpdateLod(c.viewer);
        EXPECT_EQ(reach->m_lod, c.lod);
    }
    // Puts the reach at level 2 before the flags are cleared, so that 3100 stays on the same level
    // and 1000 moves it to level 0.
    reach->UpdateLod({-3000, 0, 0});
    reach->m_stateFlags = 0;
    reach->UpdateLod({-3100, 0, 0});
    EXPECT_EQ(reach->m_stateFlags & RIVER_REACH_LOD_CHANGED, 0u);  // no change
    reach->UpdateLod({-1000, 0, 0});
    EXPECT_NE(reach->m_stateFlags & RIVER_REACH_LOD_CHANGED, 0u);
}

TEST_F(RiverTest, AViewerFarOutsideTheMapLeavesEveryReachAsItIs) {
    CRiverContext* context = World().Load({RiverTestStraight(1, 3, 500.0f, 180.0f)});
    // 15360 beyond the map's east edge at 6144 is outside.
    World().Run({6144.0f + 15360.0f + 1.0f, 0, 0}, 5);
    // Five frames ran but none was counted: a viewer outside the area makes the update return
    // before the frame counter moves.
    EXPECT_EQ(context->GetFrame(), 0u);
    EXPECT_TRUE(context->GetReachesInRange().empty());
    EXPECT_EQ(World().Reach(1, 0)->m_state, RIVER_STATE_IDLE);
    World().Run({6144.0f + 15360.0f - 1.0f, 0, 0}, 1);
    // The counter reads 1 and not 6, so the earlier frames left no trace.
    EXPECT_EQ(context->GetFrame(), 1u);
}

TEST_F(RiverBuildTest, ReachesInRangeBuildOnTheJobGroupIntoTheMapsSceneAndReleaseWhenLeft) {
    CRiverContext* context = World().Load({RiverTestStraight(1, 3, 600.0f, 180.0f)});
    RiReach* reach = World().Reach(1, 0);
    RiReach* second = World().Reach(1, 1);
    ASSERT_TRUE(RunUntilIdleWithModel({300, 0, 0}, reach));
    ASSERT_TRUE(RunUntilIdleWithModel({300, 0, 0}, second));
    EXPECT_EQ(context->GetReachesInRange().size(), 2u);
    // Only models in the scene's list are drawn.
    std::vector<CIGrModel*> drawn = SceneModels();
    // The order of the scene's list doesn't matter here, so both lists are sorted before they are
    // compared.
    std::sort(drawn.begin(), drawn.end());
    std::vector<CIGrModel*> built = {reach->m_model, second->m_model};
    std::sort(built.begin(), built.end());
    EXPECT_EQ(drawn, built);
    EXPECT_EQ(reach->m_model->m_scene, m_scene);
    // 180 wide gives 8 cells and so 9 vertices in a row, and 600 / 24 gives the 25. In numbers: 9
    // * 32 + 9 = 297.
    EXPECT_EQ(reach->m_vertexCount, 9u * (25 + 5 + 2) + 9u);
    EXPECT_EQ(RiverJobsPending(), 0);
    // Far away (still inside the map's area), both leave and let go.
    const Vec3 far = {6000, 6000, 0};
    // One frame is enough to empty the range list. Letting go of the models is checked after three
    // more frames, when the leaving list has drained as well.
    World().Run(far, 1, 500.0f);
    EXPECT_TRUE(context->GetReachesInRange().empty());
    World().Run(far, 3, 500.0f);
    EXPECT_EQ(reach->m_model, nullptr);
    EXPECT_TRUE(context->GetReachesLeaving().empty());
    EXPECT_TRUE(SceneModels().empty());
}

using RiverTestValues = std::array<float, 4>;

// Finds a constant by its id in the model's first submodel, where tokens[i] names values[i]. The
// result is a copy in a std::array, which tests can compare with ==. Without a match, or with no
// constants, it is nullopt, so a test can also check that a constant is absent.
std::optional<RiverTestValues> RiverTestConstant(CIGrModel* model, uint32_t id) {
    uint32_t count = 0;
    const uint32_t* tokens = nullptr;
    const GrVec4A* values = nullptr;
    GrSubmodelGetConstants(model->m_submodel[0].renderData, &count, &tokens, &values);
    for (uint32_t i = 0; i < count; ++i) {
        if (tokens[i] == id)
            return RiverTestValues{values[i].v[0], values[i].v[1], values[i].v[2], values[i].v[3]};
    }
    return std::nullopt;
}

TEST_F(RiverBuildTest, ABuiltReachDrawsInGroupTenWithItsConstantsAndTheCheckerWithoutAMaterial) {
    World().Load({RiverTestStraight(1, 2, 480.0f, 96.0f)});
    RiReach* reach = World().Reach(1, 0);
    ASSERT_TRUE(RunUntilIdleWithModel({100, 0, 0}, reach));
    CIGrModel* model = reach->m_model;
    EXPECT_EQ(model->Group(), RIVER_MODEL_GROUP);
    EXPECT_EQ(RiverTestConstant(model, 0x357970D9), (RiverTestValues{8, 0, 0, 0}));
    const std::optional<RiverTestValues> time = RiverTestConstant(model, 0x59F1A1B3);
    const std::optional<RiverTestValues> half = RiverTestConstant(model, 0xC8036164);
    // Both must exist before the lines below dereference them.
    ASSERT_TRUE(time && half);
    EXPECT_EQ((*time)[0], (*time)[3]);
    EXPECT_GT((*time)[0], 0.0f);
    EXPECT_LT((*time)[0], 1.0f);
    // The second phase runs half a cycle ahead and wraps at 1: a first phase of 0.7 gives 0.2. The
    // tolerance allows for rounding in the sum and the wrap.
    EXPECT_NEAR((*half)[0], std::fmod((*time)[0] + 0.5f, 1.0f), 1e-5f);
    ASSERT_NE(reach->m_material, nullptr);
    ASSERT_NE(reach->m_material->Collage(), nullptr);
    const CIGrTexture* checker = reach->m_material->Collage()->Texture(0);
    const std::vector<uint8_t> texels = {255, 45,  25,  175, 155, 145, 125, 195,
                                         155, 145, 125, 195, 255, 45,  25,  175};
    EXPECT_EQ(GrBuildTestLevel(checker, 0, 8, 2), texels);
}

// Names from map data outside the art tree are not opened: the reach draws
// the checker.
TEST_F(RiverBuildTest, AMaterialNamedOutsideTheArtTreeDrawsTheChecker) {
    // The first pair climbs out of the tree through the material's name. The second has an
    // ordinary material name and an absolute texture path, so one bad name of either kind is
    // enough.
    for (const auto& [file, texture] : {std::pair<std::u16string, std::u16string>{u"../river.amat", u""},
                                        {u"river.amat", u"/etc/river.dds"}}) {
        RiverWriteRiver river = RiverTestStraight(1, 2, 480.0f, 96.0f);
        RiverWriteMaterial material;
        material.materialFile = file;
        material.textureFiles = {texture};
        river.reaches[0].materials = {material};
        // Created before Load, because the names are checked while the map loads and not during
        // the build.
        CLogCatcher logs;
        World().Load({river});
        EXPECT_TRUE(logs.Saw(LOG_SEVERITY_ERROR,
                             u"River: reach 0 names a material or texture outside the art tree; it is drawn plain"));
        // Looked up anew in each pass, since the loop loads the river again under the same GUID.
        RiReach* reach = World().Reach(1, 0);
        ASSERT_TRUE(RunUntilIdleWithModel({100, 0, 0}, reach));
        ASSERT_NE(reach->m_material, nullptr);
        ASSERT_NE(reach->m_material->Collage(), nullptr);
        // 255 is the first byte of the checker compared in full in the test above, enough to
        // recognise it here.
        EXPECT_EQ(GrBuildTestLevel(reach->m_material->Collage()->Texture(0), 0, 8, 2)[0], 255);
    }
}

TEST_F(RiverBuildTest, AMaterialOfTooManyTexturesAndConstantsUsesTheFirstOnes) {
    RiverWriteRiver river = RiverTestStraight(1, 2, 480.0f, 96.0f);
    RiverWriteMaterial material;
    material.materialFile = u"river.amat";
    for (uint32_t i = 0; i < 10; ++i)
        material.textureFiles.push_back(u"");
    // Tokens run from 100 to 116 and each value holds its own index, so a token found later shows
    // which entry it came from.
    for (uint32_t i = 0; i < 17; ++i) {
        material.constantTokens.push_back(100 + i);
        material.constantValues.push_back({float(i), 0, 0, 0});
    }
    material.textureMaps = {{1.0f, 2.0f, 3.0f, 1.0f, 0}, {1.0f, -4.0f, 0.5f, 1.0f, 1}};
    river.reaches[0].materials = {material};
    World().Load({river});
    // Created after Load, so the messages about the excess entries have to come from the build.
    CLogCatcher logs;
    RiReach* reach = World().Reach(1, 0);
    ASSERT_TRUE(RunUntilIdleWithModel({100, 0, 0}, reach));
    EXPECT_TRUE(logs.Saw(LOG_SEVERITY_DEBUG, u"Reach 0 using material river.amat references too many textures (10)"));
    EXPECT_TRUE(logs.Saw(LOG_SEVERITY_DEBUG, u"Reach 0 using material river.amat references too many constants (17)"));
    // Token 115 is the sixteenth constant and the last one kept; 116 is the seventeenth and is
    // missing from the model.
    EXPECT_EQ(RiverTestConstant(reach->m_model, 115), (RiverTestValues{15, 0, 0, 0}));
    EXPECT_FALSE(RiverTestConstant(reach->m_model, 116));
    // Texture transforms 0 and 1 move by the maps' speeds (speedY first).
    const float t = World().m_context->GetTime();
    const struct {
        uint32_t input;
        float speedY;
        float speedX;
    } maps[] = {{0, 2.0f, 3.0f}, {1, -4.0f, 0.5f}};
    for (const auto& map : maps) {
        SCOPED_TRACE(map.input);
        // The offset sits in the fourth component: row 0 moves with speedY and row 1 with speedX.
        // With t = 4, input 0 has 0.1 * 4 * 2 = 0.8 in row 0. Input 1 has fmod(-1.6, 1) = -0.6, as
        // fmod keeps the sign of a negative speed. The comparison is exact, so the expected value
        // must be computed with the same order of float operations as the code under test.
        EXPECT_EQ(RiverTestConstant(reach->m_model, GrModelTextureTransformConstant(map.input, 0)),
                  (RiverTestValues{1, 0, 0, std::fmod(0.1f * t * map.speedY, 1.0f)}));
        EXPECT_EQ(RiverTestConstant(reach->m_model, GrModelTextureTransformConstant(map.input, 1)),
                  (RiverTestValues{0, 1, 0, std::fmod(0.1f * t * map.speedX, 1.0f)}));
    }
}

TEST_F(RiverBuildTest, ALevelChangeRebuildsOnlyTheIndices) {
    CRiverContext* context = World().Load({RiverTestStraight(1, 2, 480.0f, 96.0f)});
    RiReach* reach = World().Reach(1, 0);
    ASSERT_TRUE(RunUntilIdleWithModel({100, 0, 0}, reach));
    EXPECT_EQ(reach->m_lod, 0u);
    // The model and both buffers are remembered to show afterwards which of them were kept and
    // which replaced.
    CIGrModel* model = reach->m_model;
    CGrGeosetVertexBuffer* vertices = reach->m_vertexBuffer;
    CGrGeosetIndexBuffer* indices = reach->m_indexBuffer;
    // A frozen level stays where it is.
    context->m_flags |= RIVER_CONTEXT_FREEZE_LOD;
    // 3200 from the nearer point would be level 2, so a level that stays 0 is due to the flag.
    World().Run({-3200, 0, 0}, 1);
    EXPECT_EQ(reach->m_lod, 0u);
    EXPECT_EQ(reach->m_state, RIVER_STATE_IDLE);
    context->m_flags &= ~RIVER_CONTEXT_FREEZE_LOD;
    // 3000 from the nearer point: level 2.
    CLogCatcher logs;
    const Vec3 far = {-3000, 0, 0};
    World().Run(far, 1);
    EXPECT_EQ(reach->m_lod, 2u);
    EXPECT_EQ(reach->m_state, RIVER_STATE_PUSH_MATERIAL);  // the index job went out
    ASSERT_TRUE(RunUntilIdleWithModel(far, reach));
    EXPECT_EQ(reach->m_model, model);
    EXPECT_EQ(reach->m_vertexBuffer, vertices);
    EXPECT_NE(reach->m_indexBuffer, indices);
    // Level 2 of w = 4, n = 20: the start seam's fan of five triangles, then
    // five rows of one cell of 4 x 4.
    const uint16_t* stored = reach->m_indexBuffer->Indices();
    uint32_t drawn = 0;
    // Counts the triangles that can be seen: one whose three indices are all the same is filler
    // and is skipped. Writing the bound as i + 2 < count also holds for a count below 3, where
    // count - 2 would wrap around.
    for (uint32_t i = 0; i + 2 < reach->m_indexCount; i += 3)
        drawn += stored[i] != stored[i + 1] || stored[i] != stored[i + 2];
    // 20 cells along in steps of 4 make five rows, each a single cell of two triangles, so 5 + 10
    // = 15.
    EXPECT_EQ(drawn, 5u + 2 * 5);
    EXPECT_TRUE(logs.Texts(LOG_SEVERITY_ERROR).empty());  // the new indices validated against the vertices
}

TEST_F(RiverBuildTest, AReachLeavingMidBuildFinishesAndThenLetsGo) {
    CRiverContext* context = World().Load({RiverTestStraight(1, 2, 480.0f, 96.0f)});
    RiReach* reach = World().Reach(1, 0);
    // Two frames start the build without finishing it, which the next line confirms before the
    // viewer moves away.
    World().Run({100, 0, 0}, 2);
    EXPECT_NE(reach->m_state, RIVER_STATE_IDLE);
    const Vec3 far = {6000, 6000, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The body runs before the test of the list, because the leaving list is still empty until a
    // frame has seen the viewer far away. The short sleep gives the workers time to finish the
    // jobs already sent, and the deadline keeps a stuck build from hanging the test.
    do {
        World().Run(far, 1, 500.0f);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    } while (!context->GetReachesLeaving().empty() && std::chrono::steady_clock::now() < deadline);
    EXPECT_TRUE(context->GetReachesLeaving().empty());
    EXPECT_EQ(reach->m_state, RIVER_STATE_IDLE);
    EXPECT_EQ(reach->m_model, nullptr);
    EXPECT_EQ(reach->m_vertexBuffer, nullptr);
    // The builder has to be handed back too, or the pool would have one fewer for later reaches.
    EXPECT_EQ(reach->m_builder, nullptr);
}

TEST_F(RiverBuildTest, ASixthReachWaitsForABuilder) {
    // Seven points give six reaches of 100, with the viewer at 300 in the middle, so they all come
    // into range in the same frame.
    World().Load({RiverTestStraight(1, 7, 100.0f, 48.0f)});
    World().Run({300, 0, 0}, 1);
    uint32_t waiting = 0;
    uint32_t building = 0;
    for (uint32_t i = 0; i < 6; ++i) {
        const RiReach* reach = World().Reach(1, i);
        waiting += reach->m_state == RIVER_STATE_SETUP;
        building += reach->m_state == RIVER_STATE_DEPTH_SETUP;
    }
    // After a single frame the reaches holding a builder have moved on to the depth setup, while
    // the one without stays in setup and tries again in later frames.
    EXPECT_EQ(building, RIVER_BUILDER_POOL);
    EXPECT_EQ(waiting, 1u);
    // Every reach gets built once builders come free.
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_TRUE(RunUntilIdleWithModel({300, 0, 0}, World().Reach(1, i))) << i;
}

TEST_F(RiverBuildTest, AReachOfTooManyVerticesGetsNoModel) {
    // 301 x 302 vertices pass 65,536.
    World().Load({RiverTestStraight(1, 2, 300 * 24.0f, 300 * 24.0f)});
    CLogCatcher logs;
    World().Run({100, 0, 0}, 5);
    const RiReach* reach = World().Reach(1, 0);
    EXPECT_NE(reach->m_stateFlags & RIVER_REACH_TOO_LARGE, 0u);
    EXPECT_EQ(reach->m_model, nullptr);
    // A reach that is too large returns to idle and doesn't stay in a build state.
    EXPECT_EQ(reach->m_state, RIVER_STATE_IDLE);
    const std::vector<std::u16string> errors = logs.Texts(LOG_SEVERITY_ERROR);
    // One error over five frames: the reach is not tried and reported again in each of them.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(RiverTest, SegmentsHitTheReachesAndTheOuterJointOfABend) {
    RiverWriteRiver river;
    river.guid = 3;
    // The river turns from +x to +y at (1000, 0). With a width of 200 each reach covers 100 to
    // either side of its line.
    river.points = {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}};
    river.reaches.resize(2);
    river.reaches[0].width = 200.0f;
    river.reaches[1].width = 200.0f;
    CRiverContext* context = World().Load({river});
    // The direction is a unit vector along +z and the surface lies at z = 0, so a hit's distance
    // is the start's depth: z = -40 gives 40. For a miss, the expected distance is the 1000 that
    // went in. The joint case at (1030, -30) lies past the end of the first reach and before the
    // start of the second, so neither reach's own strip covers it.
    const struct {
        Vec3 start;
        bool hit;
        float distance;
    } cases[] = {
        {{500, 50, -100}, true, 100},     // on the first reach
        {{500, 150, -100}, false, 1000},  // beside it
        {{1050, 500, -40}, true, 40},     // on the second reach
        {{1030, -30, -10}, true, 10},     // the joint on the outer side of the bend
        {{500, 0, 100}, false, 1000},     // the surface lies behind the start
        {{-7000, 0, -100}, false, 1000},  // the box clipped to the map is empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.x);
        // The distance works both ways: going in it is the limit of the search, coming out it is
        // the hit, and a miss leaves it as it was.
        float distance = 1000.0f;
        EXPECT_EQ(context->IntersectSegment(c.start, {0, 0, 1}, &distance), c.hit);
        EXPECT_FLOAT_EQ(distance, c.distance);
    }
    // The surface is 100 away, past the limit of 50, so there is no hit.
    float nearer = 50.0f;
    EXPECT_FALSE(context->IntersectSegment({500, 0, -100}, {0, 0, 1}, &nearer));
}

#pragma pack(push, 1)
// These structs mirror the stored layout of version 0 and must stay packed in this field order.
// This one has a single speed, where the loaded texture map has speedX and speedY.
struct RiverTestMapV0 {
    float scale, speed, tiling;
    uint8_t uvIndex;
};
struct RiverTestMaterialV0 {
    NPackFile::TPackPtr<char16_t> materialFile;
    NPackFile::TPackArray<NPackFile::TPackPtr<char16_t>> textureFiles;
    NPackFile::TPackArray<uint32_t> constantTokens;
    NPackFile::TPackArray<float[4]> constantValues;
    NPackFile::TPackArray<RiverTestMapV0> textureMaps;
};
// No fvf is stored in this version, so the loaded reach has to get the default.
struct RiverTestReachV0 {
    float width, curveLength, curvePercent;
    uint32_t xTessellation, yTessellation[2], broadId;
    NPackFile::TPackArray<RiverTestMaterialV0> materials;
};
struct RiverTestRiverV0 {
    uint64_t guid;
    float xTiling;
    NPackFile::TPackArray<float[3]> points;
    NPackFile::TPackArray<RiverTestReachV0> reaches;
};
struct RiverTestRiversV0 {
    uint32_t flags, nextBroadId;
    NPackFile::TPackArray<RiverTestRiverV0> rivers;
    NPackFile::TPackArray<uint8_t> broadphaseData;
};
#pragma pack(pop)
static_assert(sizeof(RiverTestMapV0) == 13 && sizeof(RiverTestMaterialV0) == 36);
static_assert(sizeof(RiverTestReachV0) == 36 && sizeof(RiverTestRiverV0) == 28);

TEST_F(RiverTest, AVersionZeroChunkLoadsByNameWithoutTextureSpeeds) {
    NPackFile::CRecordHeap heap;
    auto* root = static_cast<RiverTestRiversV0*>(heap.Alloc(sizeof(RiverTestRiversV0)));
    auto* river = static_cast<RiverTestRiverV0*>(heap.Alloc(sizeof(RiverTestRiverV0)));
    auto* points = static_cast<float(*)[3]>(heap.Alloc(sizeof(float[3]) * 2));
    auto* reach = static_cast<RiverTestReachV0*>(heap.Alloc(sizeof(RiverTestReachV0)));
    auto* material = static_cast<RiverTestMaterialV0*>(heap.Alloc(sizeof(RiverTestMaterialV0)));
    auto* map = static_cast<RiverTestMapV0*>(heap.Alloc(sizeof(RiverTestMapV0)));
    // Clearing the records leaves the fields not set below as null pointers and empty arrays. The
    // points and the map are written in full, so they need no clearing.
    std::memset(root, 0, sizeof(*root));
    std::memset(river, 0, sizeof(*river));
    std::memset(reach, 0, sizeof(*reach));
    std::memset(material, 0, sizeof(*material));
    *map = {2.0f, 5.0f, 3.0f, 1};
    const float stored[2][3] = {{0, 0, 0}, {480, 0, 0}};
    std::memcpy(points, stored, sizeof(stored));
    material->textureMaps.Set(map, 1);
    *reach = {96.0f, 10.0f, 0.1f, 0, {0, 0}, 0, {}};
    // Has to follow the assignment of the whole reach above, whose empty last member would
    // otherwise reset the array.
    reach->materials.Set(material, 1);
    river->guid = 42;
    river->xTiling = 2.0f;
    river->points.Set(points, 2);
    river->reaches.Set(reach, 1);
    // The reach uses broadphase id 0, so the next free id must be at least 1 for it to lie inside
    // the table.
    root->nextBroadId = 1;
    root->rivers.Set(river, 1);
    IPackFile* file = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0));
    // The version and the definition have to agree, as the definition describes the layout that
    // root is read with.
    ASSERT_TRUE(file->WriteChunk(MAP_RIVER_FOURCC, 0, MapRiverRootDef(0), root));
    CRiverContext* context = World().LoadFile(file);
    const RiReach* loaded = World().Reach(42, 0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_width, 96.0f);
    EXPECT_EQ(loaded->m_fvf, 777u);
    ASSERT_EQ(loaded->m_textureMaps.size(), 1u);
    EXPECT_EQ(loaded->m_textureMaps[0].scale, 2.0f);
    EXPECT_EQ(loaded->m_textureMaps[0].tiling, 3.0f);
    // The stored speed of 5 is not carried over to either axis.
    EXPECT_EQ(loaded->m_textureMaps[0].speedX, 0.0f);
    EXPECT_EQ(loaded->m_textureMaps[0].speedY, 0.0f);
    EXPECT_EQ(loaded->m_textureMaps[0].uvIndex, 1u);
    EXPECT_EQ(context->FindRiver(42)->m_xTiling, 2.0f);
}

TEST_F(RiverBuildTest, WithoutWorkersTheJobsRunAtOnceAndDestroyingEndsAtOnce) {
    // Ends the workers the fixture started, before any river job exists.
    JmShutdown();
    CRiverTestMap world;
    world.Load({RiverTestStraight(1, 3, 300.0f, 100.0f)});
    // Plain frames are enough, with no sleeping or polling, because each job is finished by the
    // time its push returns.
    world.Run({100, 0, 0}, 12);
    // Without workers the jobs ran at once on this thread.
    EXPECT_NE(world.Reach(1, 0)->m_model, nullptr);
    EXPECT_EQ(RiverJobsPending(), 0);
    EXPECT_TRUE(RiverJobsStop(10));
}

// Occupies its worker until the manager begins to shut down, so jobs queued behind it can't start.
// It still reports itself done at the end, which the pending count depends on.
void RiverTestJobHeldUntilShutDown(JmJob*) {
    while (!JmIsStopping())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    RiverJobDone();
}

// The job manager shuts down while a reach's vertex job waits behind a
// running one: the vertex job never runs, and destroying the map unlocks
// and releases that reach's depth grid without an assertion.
TEST_F(RiverBuildTest, AVertexJobQueuedAtShutDownLeavesNoDepthGridLocked) {
    // Replaces the fixture's two workers with one; with a second worker the vertex job would get
    // past the held one.
    JmShutdown();
    TestJobManagerStart(1);
    World().Load({RiverTestStraight(1, 2, 480.0f, 96.0f)});
    RiverJobsAcquire();
    JmJob* held = RiverJobCreate(RiverTestJobHeldUntilShutDown, nullptr);
    // Pushed before the first frame runs, so it is ahead of the reach's jobs in the queue.
    RiverJobPush(held);
    RiReach* reach = World().Reach(1, 0);
    ASSERT_NE(reach, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The grid becomes locked when the vertex job goes out, so frames are run until that shows.
    while (!reach->m_depth.IsLocked() && std::chrono::steady_clock::now() < deadline)
        World().Run({100, 0, 0}, 1);
    ASSERT_TRUE(reach->m_depth.IsLocked());
    ASSERT_TRUE(reach->m_depth.HasGrid());
    // Shutting down lets the held job return, while the vertex job is dropped with the grid still
    // locked.
    JmShutdown();
    // Must exist before the map is destroyed, since the destruction is where an assertion would be
    // raised.
    CAssertCatcher asserts;
    m_world.reset();
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{});
    EXPECT_EQ(RiverJobsPending(), 0);
    // The test created this job and frees it itself; after that no job record may be left on the
    // manager's heap.
    RiverJobFree(held);
    EXPECT_EQ(JobManagerGetHeapRecordCount(), 0u);
}

// Waits on the flag passed as the job's record. The flag lives on the test's stack, so the job has
// to end before the test returns.
void RiverTestHeldJob(JmJob* job) {
    auto* release = static_cast<std::atomic<bool>*>(RiverJobRecord(job));
    while (!release->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    RiverJobDone();
}

// The frame's sync reports running jobs; stopping waits for them at most
// its time and keeps the group while a job still runs.
TEST(RiverJobs, TheSyncAndTheStopWaitForRunningJobsBoundedly) {
    TestJobManagerStart(1);
    RiverJobsAcquire();
    std::atomic<bool> release{false};
    JmJob* job = RiverJobCreate(RiverTestHeldJob, &release);
    RiverJobPush(job);
    // The held job blocks the only worker, so the sync job of frame 1 can't run and the sync
    // reports unfinished work.
    EXPECT_FALSE(RiverPushSync(1));
    EXPECT_EQ(RiverJobsPending(), 2);  // the job and the frame's sync job
    CLogCatcher logs;
    // Gives up after 20 ms with one error. The group has to survive this, because both jobs still
    // finish in it later.
    EXPECT_FALSE(RiverJobsStop(20));
    EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    release.store(true);
    bool finished = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Frame 1 was used above, so the count goes on from 2. Each pass syncs again until the work is
    // reported finished, for two seconds at most.
    for (uint32_t frame = 2; !finished && std::chrono::steady_clock::now() < deadline; ++frame)
        finished = RiverPushSync(frame);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(RiverJobsStop(2000));
    EXPECT_EQ(RiverJobsPending(), 0);
    // The job is freed after the pending count has reached 0, when the worker no longer uses it,
    // and before the manager shuts down.
    RiverJobFree(job);
    JmShutdown();
}

}  // namespace
