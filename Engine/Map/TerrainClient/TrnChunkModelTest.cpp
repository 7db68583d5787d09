/*
 * Checks how a chunk turns geosets and materials into render models, how it animates their
 * texture, and how chunks behave in their grid. The model tests share a fixture that owns the
 * scene, materials and geosets, hands them to a chunk with SetGeoset and SetMaterials, calls
 * InstallModel and then looks into the model's first submodel. Several tables are sequences: a row
 * starts from the state the row before it left, so rows cannot be reordered or removed alone. The
 * last two tests need no graphics objects and build their own world.
 */
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrModelTestUtil.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/TerrainClient/TrnChunk.h"
#include "Engine/Map/TerrainClient/TrnChunkTestWorld.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

float ModelTestFlat(int, int) { return 0.0f; }

// Fixture with one chunk in a world of two by one chunks. It holds its own references on the parts
// it hands over, so tests can compare shown pointers with them at any time.
class ModelTestChunk : public GrModelTestDevice {
protected:
    void SetUp() override {
        // The base class sets up the device first, because the scene, materials and geosets are
        // created after it and TearDown releases them before it goes.
        GrModelTestDevice::SetUp();
        m_scene = GrSceneCreate();
        const GrMaterialPackBytes pack = GrMaterialGetBuiltinPack(GR_MATERIAL_BUILTIN_OPAQUE);
        for (CIGrMaterial*& material : m_materials) {
            material = GrMaterialCreateFromData(pack.bytes, pack.data, 0, nullptr, 0, 0);
            ASSERT_NE(material, nullptr);
        }
        for (GrGeoTestPtr& geoset : m_geosets) {
            geoset = GrGeoTestMake({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}}, {0, 1, 2});
            ASSERT_NE(geoset, nullptr);
        }
        m_world = std::make_unique<CLodTestWorld>(2, 1, ModelTestFlat, 1000.0f, m_scene);
        // The rectangle covers the whole terrain, 2 x 3072 by 3072, and not just this chunk.
        m_chunk = m_world->Grid().CreateChunk({0, 0}, {0, 0, 6144, 3072}, nullptr);
        // The flag is set by hand because the fixture skips the world's load steps, which would
        // otherwise set it.
        m_chunk->FlagSet(NTerrain::CHUNK_FLAG_BUILT);
    }
    void TearDown() override {
        // The world goes first, since its chunks hold models in m_scene and references on the
        // geosets and materials released below.
        m_world.reset();
        for (GrGeoTestPtr& geoset : m_geosets)
            geoset.reset();
        for (CIGrMaterial* material : m_materials)
            GrMaterialRelease(material);
        m_scene->DecRef();
        GrModelTestDevice::TearDown();
    }
    // The mask strips other submodel bits such as ENABLED, so the result can be compared with a
    // plain number. Submodel 0 is enough because CreateModel makes models with one submodel.
    static uint32_t PassFlags(CIGrModel* model) { return model->m_submodel[0].flags & GrSubmodel::PASS_FLAG_MASK; }
    static CIGrGeoset* ShownGeoset(CIGrModel* model) { return model->m_submodel[0].pointer.geoset.base; }
    static CIGrMaterial* ShownMaterial(CIGrModel* model) { return model->m_submodel[0].material; }
    // Sets the detail that the next SetGeoset or SetMaterials records for its part. A part handed
    // over earlier keeps the detail it came with.
    void SetDetail(bool full) {
        if (full)
            m_chunk->FlagSet(NTerrain::CHUNK_FLAG_FULL_DETAIL);
        else
            m_chunk->FlagClear(NTerrain::CHUNK_FLAG_FULL_DETAIL);
    }

    CIGrScene* m_scene = nullptr;
    CIGrMaterial* m_materials[3] = {};
    GrGeoTestPtr m_geosets[2];
    std::unique_ptr<CLodTestWorld> m_world;
    // Owned by the grid in m_world. It must be fetched again whenever a test destroys the chunk.
    NTerrain::CTrnChunk* m_chunk = nullptr;
};

}  // namespace

TEST_F(ModelTestChunk, TheFirstPairBuildsAModelInTheTerrainsGroupAndScene) {
    // A count of 1 and a count of 2 give the same pass flags: CreateModel asks just whether there
    // are reflections.
    const struct {
        uint32_t reflections, passFlags;
    } cases[] = {{0, 2}, {1, 3}, {2, 3}};
    for (const auto& c : cases) {
        m_world->owner.reflections = c.reflections;
        // A new chunk for each row makes InstallModel build a new model, which is when the owner's
        // reflection count is read.
        m_world->Grid().DestroyChunk({0, 0});
        m_chunk = m_world->Grid().CreateChunk({0, 0}, {0, 0, 6144, 3072}, nullptr);
        m_chunk->FlagSet(NTerrain::CHUNK_FLAG_BUILT);
        // Both flags are set up front so that the check after the install can see them cleared.
        m_chunk->FlagSet(NTerrain::CHUNK_FLAG_AWAITING_INSTALL | NTerrain::CHUNK_FLAG_FULL_DETAIL_PENDING);
        m_chunk->SetGeoset(m_geosets[0].get());
        m_chunk->InstallModel(true);
        EXPECT_EQ(m_chunk->GetModel(), nullptr) << "a geoset alone waits for its material";
        m_chunk->SetMaterials(m_materials[0], nullptr);
        m_chunk->InstallModel(true);
        CIGrModel* model = m_chunk->GetModel();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->Group(), NTerrain::TRN_MODEL_GROUP);
        EXPECT_EQ(model->m_ownerTag, uintptr_t(0x206E7274)) << "\"trn \"";
        EXPECT_EQ(model->DebugTokenType(), 1u);
        EXPECT_EQ(model->m_scene, m_scene);
        EXPECT_EQ(PassFlags(model), c.passFlags);
        EXPECT_TRUE(model->m_submodel[0].flags & GrSubmodel::ENABLED);
        EXPECT_EQ(ShownGeoset(model), m_geosets[0].get());
        EXPECT_EQ(ShownMaterial(model), m_materials[0]);
        EXPECT_EQ(m_chunk->GetSecondModel(), nullptr);
        EXPECT_FALSE(m_chunk->FlagTest(NTerrain::CHUNK_FLAG_AWAITING_INSTALL |
                                       NTerrain::CHUNK_FLAG_FULL_DETAIL_PENDING | NTerrain::CHUNK_FLAG_MODEL_FULL_DETAIL));
        // Switches to the opposite state: a model built with flags 2 must now show 3, and one
        // built with 3 must show 2. The model pointer stays the same, as the flags change in
        // place.
        m_chunk->SetReflections(c.passFlags == 2);
        EXPECT_EQ(PassFlags(model), c.passFlags == 2 ? 3u : 2u);
    }
}

// A full-detail geoset is never shown with a reduced material, nor the other
// way round: a mismatched arrival waits for its partner; a matching one
// updates the model in place.
TEST_F(ModelTestChunk, InstallPairsGeosetsAndMaterialsOfOneDetail) {
    // Geosets and materials are each handed out in turn, 0, 1, 0, 1, by their own counters. The
    // full geoset in the fourth row is therefore number 0 again; it shows up one row later, when
    // the full material number 1 arrives and the model is rebuilt.
    enum Step { GEOSET, MATERIAL };
    const struct {
        Step step;
        bool full;
        // Indices into m_geosets and m_materials; -1 means that no model exists yet.
        int geoset, material;  // shown afterwards
        bool sameModel, modelFull;
    } steps[] = {
        {GEOSET, false, -1, -1, false, false}, {MATERIAL, false, 0, 0, false, false},
        {GEOSET, false, 1, 0, true, false},    // same detail: in place
        {GEOSET, true, 1, 0, true, false},     // full geoset, reduced material: waits
        {MATERIAL, true, 0, 1, false, true},   // its partner came: both at once
        {MATERIAL, false, 0, 1, true, true},   // reduced material, full model: waits
        {GEOSET, false, 1, 0, false, false},   // both reduced: rebuilt
        {MATERIAL, false, 1, 1, true, false},  // in place
    };
    int geoset = 0;
    int material = 0;
    // Stays null until the first model appears, so the row that builds it counts as a change of
    // model.
    CIGrModel* before = nullptr;
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
        const auto& s = steps[i];
        SetDetail(s.full);
        if (s.step == GEOSET)
            m_chunk->SetGeoset(m_geosets[geoset++ % 2].get());
        else
            m_chunk->SetMaterials(m_materials[material++ % 2], nullptr);
        m_chunk->InstallModel(true);
        CIGrModel* model = m_chunk->GetModel();
        if (s.geoset < 0) {
            EXPECT_EQ(model, nullptr) << i;
            continue;
        }
        ASSERT_NE(model, nullptr) << i;
        EXPECT_EQ(ShownGeoset(model), m_geosets[s.geoset].get()) << i;
        EXPECT_EQ(ShownMaterial(model), m_materials[s.material]) << i;
        // An update in place keeps the model object, while RebuildModels releases it and creates
        // another.
        EXPECT_EQ(model == before, s.sameModel) << i;
        EXPECT_EQ(m_chunk->FlagTest(NTerrain::CHUNK_FLAG_MODEL_FULL_DETAIL), s.modelFull) << i;
        before = model;
    }
}

// The detail flag is left alone throughout, so after the first install each new part matches the
// model and goes in place.
TEST_F(ModelTestChunk, ASecondMaterialGetsASecondModelUntilItStops) {
    m_chunk->SetGeoset(m_geosets[0].get());
    m_chunk->SetMaterials(m_materials[0], m_materials[2]);
    m_chunk->InstallModel(true);
    CIGrModel* second = m_chunk->GetSecondModel();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ShownMaterial(second), m_materials[2]);
    EXPECT_EQ(ShownGeoset(second), m_geosets[0].get());
    EXPECT_EQ(second->Group(), NTerrain::TRN_MODEL_GROUP);
    m_chunk->SetGeoset(m_geosets[1].get());
    m_chunk->InstallModel(true);
    EXPECT_EQ(ShownGeoset(m_chunk->GetSecondModel()), m_geosets[1].get()) << "both models take a new geoset";
    // A null second material drops the second model, while the first one lives on with its new
    // material.
    m_chunk->SetMaterials(m_materials[1], nullptr);
    m_chunk->InstallModel(true);
    EXPECT_EQ(m_chunk->GetSecondModel(), nullptr);
    EXPECT_EQ(ShownMaterial(m_chunk->GetModel()), m_materials[1]);
    // The first model still exists here, so the second is created by the in-place branch of
    // InstallModel and not by a rebuild.
    m_chunk->SetMaterials(m_materials[0], m_materials[2]);
    m_chunk->InstallModel(true);
    ASSERT_NE(m_chunk->GetSecondModel(), nullptr) << "made again";
    EXPECT_EQ(ShownMaterial(m_chunk->GetSecondModel()), m_materials[2]);
}

// The modeling step hands the chunk a geoset of the vertices its list uses.
TEST_F(ModelTestChunk, ModelingBuildsTheGeosetOfTheIndexList) {
    // This replaces the fixture's world, so m_chunk no longer points to a live chunk and is not
    // used below.
    m_world = std::make_unique<CLodTestWorld>(2, 1, ModelTestFlat, 1000.0f, m_scene);
    // Runs the chunk's own modeling step instead of the world's default hook, which would merely
    // copy the index list.
    m_world->model = [](NTerrain::CTrnChunk* chunk) { chunk->Model(); };
    // The viewer stands inside chunk 0. Chunk 1 starts at x = 3072, 1572 away and beyond the limit
    // of 1000, so it is reduced.
    m_world->RequestAll(m_world->View(1500.0f, 1500.0f));
    // Full detail has 32 x 32 cells of two triangles, 2048, on 33 x 33 = 1089 vertices. Zeros
    // stand for the counts taken from the reduced chunk's own index list below.
    const struct {
        uint32_t x, triangles, vertices;
    } cases[] = {{0, 2048, 1089}, {1, 0, 0}};
    NTerrain::CTrnChunk* reduced = m_world->Chunk(1, 0);
    NTerrain::TrnIndexList list;
    ASSERT_TRUE(reduced->BuildIndexList(&list));
    const uint32_t reducedTriangles = list.count / 3;
    // The set keeps each index once, which gives the number of vertices the geoset should hold. It
    // copies the list before MemFree releases it.
    std::set<uint16_t> used(list.indices, list.indices + list.count);
    MemFree(list.indices);
    for (const auto& c : cases) {
        NTerrain::CTrnChunk* chunk = m_world->Chunk(c.x, 0);
        const uint32_t triangles = c.triangles ? c.triangles : reducedTriangles;
        const uint32_t vertices = c.vertices ? c.vertices : uint32_t(used.size());
        EXPECT_EQ(chunk->GetTriangleCount(), triangles) << c.x;
        EXPECT_FALSE(chunk->FlagTest(NTerrain::CHUNK_FLAG_AWAITING_MODELING)) << c.x;
        ASSERT_TRUE(chunk->FlagTest(NTerrain::CHUNK_FLAG_AWAITING_INSTALL)) << c.x;
        // The geoset from the modeling step is already waiting. The chunk's detail has not changed
        // since, so this material matches it and the install builds a model.
        chunk->SetMaterials(m_materials[0], nullptr);
        chunk->InstallModel(true);
        ASSERT_NE(chunk->GetModel(), nullptr) << c.x;
        CIGrGeoset* geoset = ShownGeoset(chunk->GetModel());
        EXPECT_EQ(GrGeoGetVertexCount(geoset), vertices) << c.x;
        EXPECT_EQ(chunk->FlagTest(NTerrain::CHUNK_FLAG_MODEL_FULL_DETAIL), c.x == 0) << c.x;
    }
    EXPECT_GT(reducedTriangles, 32u) << "split to tiles along its full-detail edge";
}

TEST_F(ModelTestChunk, AnimationScalesBouncesWrapsAndTurnsTheTexture) {
    PackMapTerrainChunkUVData uv = {};
    uv.translation[0] = 0.25f;
    uv.translation[1] = 0.5f;
    // The x scale may run from 0.5 to 2 at a speed of 1. The y range is the single value 1 and its
    // speed is zero, so y stays put.
    uv.xScaleRange[0] = 0.5f;
    uv.xScaleRange[1] = 2.0f;
    uv.yScaleRange[0] = 1.0f;
    uv.yScaleRange[1] = 1.0f;
    uv.scaleSpeed[0] = 1.0f;
    uv.rotation = 0.1f;
    // The animation data is passed at creation, so the fixture's chunk has to be made anew.
    m_world->Grid().DestroyChunk({0, 0});
    m_chunk = m_world->Grid().CreateChunk({0, 0}, {0, 0, 6144, 3072}, &uv);
    m_chunk->SetGeoset(m_geosets[0].get());
    m_chunk->SetMaterials(m_materials[0], nullptr);
    m_chunk->InstallModel(true);
    // The x scale goes 1 + 0.5 = 1.5, then 2.5 cut to 2 with the speed reversed, then 2 - 1 = 1.
    // The v offset goes 0.25, 0.75, then 1.25 wrapped to 0.25. The angle changes by 0.1 per call,
    // for a dt of 0.5 as for 1.
    const struct {
        float dt, scaleX, u, v, angle;
    } steps[] = {{0.5f, 1.5f, 0.125f, 0.25f, -0.1f},
                 {1.0f, 2.0f, 0.375f, 0.75f, -0.2f},   // past the range: clamped, turns round
                 {1.0f, 1.0f, 0.625f, 0.25f, -0.3f}};  // v wraps at 1
    for (const auto& s : steps) {
        m_chunk->Animate(s.dt);
        const Transform& m = m_chunk->GetTextureTransform();
        EXPECT_NEAR(std::hypot(m.m[0][0], m.m[1][0]), s.scaleX, 1e-5f) << s.scaleX;
        EXPECT_NEAR(std::hypot(m.m[0][1], m.m[1][1]), 1.0f, 1e-5f);
        EXPECT_NEAR(std::atan2(m.m[1][0], m.m[0][0]), s.angle, 1e-5f) << "about (0, 0, -1)";
        EXPECT_NEAR(m.m[0][3], s.u, 1e-6f);
        EXPECT_NEAR(m.m[1][3], s.v, 1e-6f);
    }
}

TEST(TrnChunk, LodDistanceTestIsStrictAndReportsSideChanges) {
    CLodTestWorld world(1, 1, ModelTestFlat, 1000.0f);
    NTerrain::CTrnChunk* chunk = world.Grid().CreateChunk({0, 0}, {0, 0, 3072, 3072}, nullptr);
    // The four flags that change together when the viewer crosses the limit.
    const uint32_t near = NTerrain::CHUNK_FLAG_IN_LOD_DISTANCE | NTerrain::CHUNK_FLAG_FULL_DETAIL |
                          NTerrain::CHUNK_FLAG_FORCE_SPLIT | NTerrain::CHUNK_FLAG_FULL_DETAIL_PENDING;
    // The distance is the larger of the gaps along x and y, and zero inside the chunk: from (-999,
    // 3900) the gaps are 999 and 828, so it is 999. Each result is relative to the row before, and
    // the new chunk starts outside.
    const struct {
        float x, y, distance;
        uint32_t result;
        bool inside;
    } cases[] = {
        {1000, 1000, 0, NTerrain::TRN_LOD_CHANGED, true},  {1500, 3500, 428, NTerrain::TRN_LOD_UNCHANGED, true},
        {4072, 2000, 1000, NTerrain::TRN_LOD_CHANGED, false},  // exactly at the limit: outside
        {-999, 3900, 999, NTerrain::TRN_LOD_CHANGED, true},   {-500, -3000, 3000, NTerrain::TRN_LOD_CHANGED, false},
        {9000, -9000, 9000, NTerrain::TRN_LOD_UNCHANGED, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chunk->TestLodDistance(1000.0f, c.x, c.y), c.result) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(chunk->GetDistance(), c.distance) << c.x << "," << c.y;
        // Together the two checks demand that all four flags are set or none is; a mixture fails
        // one of them.
        EXPECT_EQ((chunk->GetFlags() & near) == near, c.inside) << c.x << "," << c.y;
        EXPECT_EQ((chunk->GetFlags() & near) == 0, !c.inside) << c.x << "," << c.y;
    }
}

TEST(TrnChunk, GridRecyclesChunksWithFreshStateAndLinksOnlyInside) {
    CLodTestWorld world(2, 2, ModelTestFlat, 0.0f);
    // With a limit of zero and a far viewer, all four chunks are loaded at reduced detail.
    world.RequestAll(world.View(1e6f, 1e6f));
    NTerrain::CTrnChunkGrid& grid = world.Grid();
    NTerrain::CTrnChunk* corner = world.Chunk(0, 0);
    // Row 0 is the northern row and y indices grow southward, so the chunk at (0, 0) has
    // neighbours to the east and south only.
    EXPECT_EQ(corner->GetNeighbour(NTerrain::TRN_DIR_WEST), nullptr);
    EXPECT_EQ(corner->GetNeighbour(NTerrain::TRN_DIR_NORTH), nullptr);
    EXPECT_EQ(corner->GetNeighbour(NTerrain::TRN_DIR_EAST), world.Chunk(1, 0));
    EXPECT_EQ(corner->GetNeighbour(NTerrain::TRN_DIR_SOUTH), world.Chunk(0, 1));
    EXPECT_EQ(world.Chunk(1, 1)->GetNeighbour(NTerrain::TRN_DIR_WEST), world.Chunk(0, 1));
    EXPECT_EQ(grid.CreateChunk({1, 1}, {0, 0, 6144, 6144}, nullptr), world.Chunk(1, 1)) << "existing";
    world.Release(1, 1);
    EXPECT_EQ(world.Chunk(1, 1), nullptr);
    NTerrain::CTrnChunk* again = grid.CreateChunk({1, 1}, {0, 0, 6144, 6144}, nullptr);
    EXPECT_EQ(again->GetFlags(), uint32_t(NTerrain::CHUNK_FLAGS_NEW));
    EXPECT_EQ(again->GetLeafCount(), 1u);
    // Column 1 starts at 3072. The terrain is 6144 high and row 1 begins one chunk below its top,
    // so the north edge is at 6144 - 3072 = 3072.
    EXPECT_FLOAT_EQ(again->GetWestX(), 3072.0f);
    EXPECT_FLOAT_EQ(again->GetNorthY(), 3072.0f);
    // Records the asserts that the out-of-range coordinates below raise. The expression checked
    // afterwards belongs to the x index 2 in a grid two columns wide.
    CAssertCatcher asserts;
    EXPECT_EQ(grid.GetChunk({2, 0}), nullptr);
    EXPECT_EQ(grid.CreateChunk({0, 2}, {0, 0, 6144, 6144}, nullptr), nullptr);
    EXPECT_TRUE(asserts.Saw("coord.x < m_gridDims.x"));
    std::vector<std::pair<uint32_t, uint32_t>> visited;
    grid.ForRect({1, 0, 5, 2}, [&](const NTerrain::TrnCoord& c, NTerrain::CTrnChunk*) { visited.push_back({c.x, c.y}); });
    EXPECT_EQ(visited, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 0}, {1, 1}})) << "clipped to the grid";
}
