/*
 * Checks the grid through its public calls and the cells it exposes: decals are added, the viewer
 * is advanced frame by frame, and then groups, models, material users and world requests are
 * inspected. The fixture owns the decals, while the grid refers to them by plain pointer, so the
 * grid has to be destroyed first. Many tests lean on the rebuild delay of ten frames: a static
 * decal has no model until enough frames have run, whereas a dynamic one has its model as soon as
 * it is added.
 */
#include "Engine/Decal/DecalGrid.h"

#include "Engine/Decal/DecalGridTestUtil.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Tests/DecalTestWorld.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr float kCell = DECAL_GRID_CELL_SIZE;

// Drives a grid over a flat ground on the recording device; decals are
// made here and outlive the grid.
class DecalGridTest : public CDecalGridDeviceTest {
protected:
    void SetUp() override {
        CDecalGridDeviceTest::SetUp();
        if (!m_device)
            return;
        // A second patch of 8 by 8 squares of 50 units, from x 9016 to 9416, gives the decals
        // placed at 3 * kCell = 9216 something to cover.
        m_world.AddTriangles(DecalTestFlatGround(8, 50, {3 * kCell - 200, -200}));
        m_grid = std::make_unique<CDecalGrid>(&m_world);
    }
    void Release() override {
        // Members are destroyed in reverse order of declaration, which would free the decals
        // before the grid that still points to them; the explicit order here prevents that.
        m_grid.reset();
        m_decals.clear();
    }

    static DecalArgs Args(const Vec3& centre, uint32_t type, uint32_t material = 1) {
        DecalArgs args;
        args.centre = centre;
        args.halfExtents = {40, 40, 10};
        args.materialIndex = material;
        args.type = type;
        return args;
    }
    CDecal* Add(const DecalArgs& args) {
        DecalGridRegisterMaterial(args);
        // Each decal has its own allocation, so the pointers held by the grid and the tests stay
        // valid when this vector grows.
        m_decals.push_back(std::make_unique<CDecal>());
        m_decals.back()->Init(args, {uint32_t(m_decals.size()), 0});
        m_grid->AddDecal(m_decals.back().get());
        return m_decals.back().get();
    }
    // Frames of the viewer standing still.
    void Frames(unsigned count, float x = 0, float y = 0, float radius = kCell) {
        for (unsigned i = 0; i < count; ++i)
            m_grid->Advance(x, y, radius, 0.1f);
    }
    const DecalGridCell& CellAt(int32_t x, int32_t y) const {
        const DecalGridCell* cell = m_grid->FindCell(x, y);
        EXPECT_NE(cell, nullptr);
        static const DecalGridCell s_none;
        return cell ? *cell : s_none;
    }
    static bool Enabled(const CIGrModel* model) { return model && (model->m_submodel[0].flags & GrSubmodel::ENABLED); }
    static size_t ModelCount(const DecalGridCell& cell) {
        size_t count = 0;
        for (const auto& g : cell.staticGroups)
            count += g.model != nullptr;
        for (const auto& g : cell.dynamicGroups)
            count += g.model != nullptr;
        return count;
    }

    std::unique_ptr<CDecalGrid> m_grid;
    std::vector<std::unique_ptr<CDecal>> m_decals;
};

// The expected values follow from rounding down to a whole unit and then dividing with truncation
// toward zero. -3071.5 becomes -3072 and gives -1, while -3071 gives 0, so cell 0 reaches from
// -3071 up to just below 3072, nearly twice the width of the others.
TEST(DecalGridCellTest, CellsRoundDownThenTruncate) {
    const struct {
        float position;
        int32_t cell;
    } cases[] = {{100, 0}, {-100, 0}, {3071.5f, 0}, {3072, 1}, {-3071, 0}, {-3071.5f, -1}, {-6143, -1}, {-6144, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(CDecalGrid::CellCoordinate(c.position), c.cell) << c.position;
}

TEST_F(DecalGridTest, StaticDecalsShareAModelPerMaterialAndAnimatedOnesGoAlone) {
    Add(Args({0, 0, 0}, DECAL_TYPE_STATIC));
    Add(Args({60, 20, 0}, DECAL_TYPE_STATIC));
    Add(Args({-60, 0, 0}, DECAL_TYPE_STATIC, 2));
    DecalArgs animated = Args({0, 90, 0}, DECAL_TYPE_STATIC);
    animated.textureAnimation = 1;
    Add(animated);
    Add(Args({-100, 0, 0}, DECAL_TYPE_STATIC));
    // More than enough for three groups whose rebuilds come ten frames apart.
    Frames(60);
    const DecalGridCell& cell = CellAt(0, 0);
    ASSERT_EQ(cell.staticGroups.size(), 3u);
    // The decals at x 0, 60 and -100 share material 1 and are not animated, so they form one
    // group. Groups keep the order in which their first decal arrived.
    EXPECT_EQ(cell.staticGroups[0].decalCount, 3u);  // x = -100 lies in cell 0 too
    EXPECT_EQ(cell.staticGroups[1].materialIndex, 2u);
    EXPECT_TRUE(cell.staticGroups[2].exclusive);
    EXPECT_EQ(ModelCount(cell), 3u);
    EXPECT_EQ(DecalGridMaterialUsers(1), 2u);  // created once, one user per group
    EXPECT_EQ(cell.staticGroups[0].model->m_submodel[0].material, cell.staticGroups[2].model->m_submodel[0].material);
}

// Both groups are waiting from the start, yet the first is built in frame 10 and the second in
// frame 20, so the cost of a busy cell never falls on one frame.
TEST_F(DecalGridTest, RebuildsOfOneCellAreStaggered) {
    Add(Args({0, 0, 0}, DECAL_TYPE_STATIC));
    Add(Args({0, 0, 0}, DECAL_TYPE_STATIC, 2));
    const DecalGridCell& cell = CellAt(0, 0);
    const auto built = [&] {
        return std::vector<bool>{cell.staticGroups[0].model != nullptr, cell.staticGroups[1].model != nullptr};
    };
    Frames(9);
    EXPECT_EQ(built(), (std::vector<bool>{false, false}));
    Frames(1);
    EXPECT_EQ(built(), (std::vector<bool>{true, false}));
    Frames(9);
    EXPECT_EQ(built(), (std::vector<bool>{true, false}));
    Frames(1);
    EXPECT_EQ(built(), (std::vector<bool>{true, true}));
}

TEST_F(DecalGridTest, ViewerMovesEnableAndDisableTheCellsModels) {
    Add(Args({0, 0, 0}, DECAL_TYPE_DYNAMIC));
    Add(Args({3 * kCell, 0, 0}, DECAL_TYPE_DYNAMIC));
    const CIGrModel* near = CellAt(0, 0).dynamicGroups.at(0).model;
    const CIGrModel* far = CellAt(3, 0).dynamicGroups.at(0).model;
    ASSERT_TRUE(near && far);
    EXPECT_FALSE(Enabled(near));  // no cell is active yet
    EXPECT_FALSE(Enabled(far));

    // The grid starts with viewer cell (0, 0) and radius index 0. Position 10 and radius 100 give
    // the same values, so nothing counts as changed and no cell is enabled.
    m_grid->Advance(10, 10, 100, 0.1f);  // the stored cell and radius index: no pass
    EXPECT_TRUE(m_grid->ActiveCells().empty());

    // The radius of 3082 reaches one cell to each side, and the two decals are three cells apart,
    // so exactly one of them is enabled at a time. The third move stays in cell 3 and must change
    // nothing.
    const struct {
        float x;
        bool nearOn, farOn;
    } moves[] = {{0, true, false}, {3 * kCell + 50, false, true}, {3 * kCell + 900, false, true}, {100, true, false}};
    for (const auto& move : moves) {
        m_grid->Advance(move.x, 0, kCell + 10, 0.1f);
        EXPECT_EQ(Enabled(near), move.nearOn) << move.x;
        EXPECT_EQ(Enabled(far), move.farOn) << move.x;
        // One, though several cells lie in range: only cells that hold decals exist and can be
        // listed.
        EXPECT_EQ(m_grid->ActiveCells().size(), 1u);
    }
    const DecalGridCell* active = m_grid->ActiveCells()[0];
    m_grid->Advance(900, 0, kCell + 10, 0.1f);  // within the cell
    EXPECT_EQ(m_grid->ActiveCells(), std::vector<DecalGridCell*>{const_cast<DecalGridCell*>(active)});

    m_grid->SetEnabled(false);
    EXPECT_FALSE(m_grid->IsEnabled());
    m_grid->Advance(900, 0, kCell + 10, 0.1f);
    EXPECT_TRUE(m_grid->ActiveCells().empty());
    EXPECT_FALSE(Enabled(near));
    m_grid->SetEnabled(true);
    // The viewer is where it was before the grid was switched off, so enabling has to force a new
    // pass and can't wait for a change of cell.
    m_grid->Advance(900, 0, kCell + 10, 0.1f);
    EXPECT_TRUE(Enabled(near));
}

TEST_F(DecalGridTest, RemovingTheLastDecalDestroysTheCell) {
    CDecal* dynamic = Add(Args({0, 0, 0}, DECAL_TYPE_DYNAMIC));
    CDecal* still = Add(Args({30, 0, 0}, DECAL_TYPE_STATIC));
    Frames(20);
    ASSERT_EQ(m_grid->ActiveCells().size(), 1u);
    // One user for the dynamic group and one for the static group, not one per decal.
    EXPECT_EQ(DecalGridMaterialUsers(1), 2u);
    m_grid->RemoveDecal(dynamic);
    // The static decal keeps the cell alive, and the emptied dynamic group stays in it with no
    // vertices.
    EXPECT_EQ(CellAt(0, 0).dynamicGroups.at(0).vertices.size(), 0u);
    m_grid->RemoveDecal(still);
    EXPECT_EQ(m_grid->FindCell(0, 0), nullptr);
    EXPECT_TRUE(m_grid->ActiveCells().empty());
    // Destroying the cell must give back the users of both groups, including the one that was
    // already empty.
    EXPECT_EQ(DecalGridMaterialUsers(1), 0u);
    Frames(2, 3 * kCell);  // the old lists hold no freed cell
}

TEST_F(DecalGridTest, DynamicRemovalMovesTheLaterDecalsDown) {
    CDecal* first = Add(Args({-100, 0, 0}, DECAL_TYPE_DYNAMIC));
    Add(Args({100, 0, 0}, DECAL_TYPE_DYNAMIC));
    const DecalGridDynamicGroup& group = CellAt(0, 0).dynamicGroups.at(0);
    // A copy, because the removal below rewrites the group's array. The second decal's vertices
    // start right after the first one's, hence the offset by its vertex count.
    const std::vector<DecalVertex> secondVertices(group.vertices.begin() + group.entries[0].vertexCount,
                                                  group.vertices.end());
    const uint32_t secondIndices = group.entries[1].indexCount;
    m_grid->RemoveDecal(first);
    ASSERT_EQ(group.vertices.size(), secondVertices.size());
    for (size_t i = 0; i < secondVertices.size(); ++i)
        EXPECT_EQ(group.vertices[i].position, secondVertices[i].position);
    ASSERT_EQ(group.indices.size(), secondIndices);
    // Indices count from the start of the group, so removal must also lower the later ones by the
    // removed vertex count; left alone, they would point past the shortened array.
    for (uint16_t index : group.indices)
        EXPECT_LT(index, group.vertices.size());
}

TEST_F(DecalGridTest, RefusedStaticDecalsAreOfferedAgainByInvalidateRegion) {
    // The refusal goes to whichever static decal is built first. That is the one with material 1,
    // whose group is rebuilt ten frames before the other.
    m_world.QueueRefusals(1);
    const uint64_t data[] = {7};
    DecalArgs refusedArgs = Args({0, 0, 0}, DECAL_TYPE_STATIC);
    refusedArgs.worldData = data;
    refusedArgs.worldDataCount = 1;
    CDecal* refused = Add(refusedArgs);
    // Another material puts this decal in a group of its own, so the model of group 0 depends on
    // the refused decal alone.
    CDecal* built = Add(Args({0, 0, 0}, DECAL_TYPE_STATIC, 2));
    Frames(30);
    const DecalGridCell& cell = CellAt(0, 0);
    EXPECT_EQ(refused->GetWorldAnswer(), 0u);
    EXPECT_NE(built->GetWorldAnswer(), 0u);
    EXPECT_EQ(cell.staticGroups[0].model, nullptr);

    const struct {
        Vec2 centre;
        uint64_t filter;
        uint32_t answer;
        size_t asked;
        // The asked counts are running totals. In the first two steps the world would accept, so a
        // missing model shows that the decal was never offered. The accepted decal at the same
        // place is not offered again, or the totals would rise faster.
        bool rebuilt;
    } steps[] = {
        {{5000, 0}, 0, 1, 0, false},  // the rectangle misses the decal
        {{0, 0}, 8, 1, 0, false},     // its world data lacks the filter
        {{0, 0}, 7, 0, 1, false},     // offered, the world still refuses
        {{10, 10}, 0, 1, 2, true},    // offered and accepted
    };
    for (const auto& step : steps) {
        m_world.SetRebuildAnswer(step.answer);
        m_grid->InvalidateRegion(step.centre, {50, 50}, step.filter);
        // An accepted decal only schedules its group, so the model appears after the rebuild
        // delay.
        Frames(30);
        EXPECT_EQ(m_world.m_rebuildAsked.size(), step.asked);
        EXPECT_EQ(cell.staticGroups[0].model != nullptr, step.rebuilt);
    }
    EXPECT_EQ(m_world.m_rebuildAsked.back(), std::vector<uint64_t>{7});
}

// No frames run here, so the query must find static decals that have no geometry yet.
TEST_F(DecalGridTest, BoxQueryIsHalfOpenOverCells) {
    CDecal* a = Add(Args({0, 0, 0}, DECAL_TYPE_STATIC));
    CDecal* b = Add(Args({100, 0, 0}, DECAL_TYPE_DYNAMIC));
    CDecal* c = Add(Args({3 * kCell, 0, 0}, DECAL_TYPE_DYNAMIC));
    const struct {
        Vec3 centre, half;
        std::vector<CDecal*> found;
    } cases[] = {
        {{50, 0, 0}, {50, 10, 10}, {a}},  // the upper edge is outside
        {{50, 0, 0}, {51, 10, 10}, {a, b}},
        {{3 * kCell, 0, 0}, {1, 1, 1}, {c}},
        {{0, 0, 20}, {100, 100, 10}, {}},
    };
    for (const auto& q : cases) {
        std::vector<CDecal*> found;
        m_grid->FindDecalsInBox(q.centre, q.half, &found);
        // The vectors are compared in order, so the static decal has to come before the dynamic
        // one.
        EXPECT_EQ(found, q.found) << q.centre.x << " " << q.half.x;
    }
}

TEST_F(DecalGridTest, AnimatedDecalSetsTextureTransformOneEachFrame) {
    DecalArgs args = Args({0, 0, 0}, DECAL_TYPE_STATIC);
    args.textureAnimation = 1;
    args.scrollSpeed = {0.5f, 0.25f};
    CDecal* decal = Add(args);
    // The model is built in the tenth frame, which already advances the animation once.
    Frames(10);
    const CIGrModel* model = CellAt(0, 0).staticGroups.at(0).model;
    ASSERT_NE(model, nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        Frames(1);
        uint32_t count = 0;
        const uint32_t* tokens = nullptr;
        const GrVec4A* values = nullptr;
        GrSubmodelGetConstants(model->m_submodel[0].renderData, &count, &tokens, &values);
        const uint32_t token = GrModelTextureTransformConstant(1, 0);
        const auto at = std::find(tokens, tokens + count, token);
        // Stops the test here, since a token that isn't found would make the reads below run past
        // the values.
        ASSERT_NE(at, tokens + count);
        EXPECT_EQ(values[at - tokens].v[3], decal->GetTextureTransform()[3]);
        // A speed of 0.5 over 0.1 seconds moves the texture 0.05 per frame. The first pass is the
        // second step, so it expects 0.10 - 0.5 = -0.4, then -0.35 and -0.3.
        EXPECT_NEAR(values[at - tokens].v[3], std::fmod(0.05f * (frame + 2), 1.0f) - 0.5f, 1e-5f);
    }
}

TEST_F(DecalGridTest, GroupsStopShortOfSixteenBitIndices) {
    // Each decal cuts about 38,400 vertices out of a dense ground.
    CDecalTestWorld dense;
    dense.AddTriangles(DecalTestFlatGround(80, 1, {-40, -40}));
    // Declared after its world and thus destroyed before it; the decals belong to the fixture and
    // outlive both.
    CDecalGrid grid(&dense);
    for (uint32_t type : {DECAL_TYPE_DYNAMIC, DECAL_TYPE_STATIC})
        for (int i = 0; i < 2; ++i) {
            DecalArgs args = Args({0, 0, 0}, type);
            // Slightly more than the 40 units the ground extends, so each decal takes the whole
            // patch. Two of them would need 76,800 vertices, beyond the 65,536 that 16-bit indices
            // can address.
            args.halfExtents = {41, 41, 10};
            DecalGridRegisterMaterial(args);
            m_decals.push_back(std::make_unique<CDecal>());
            m_decals.back()->Init(args, {uint32_t(m_decals.size()), 0});
            grid.AddDecal(m_decals.back().get());
        }
    for (int i = 0; i < 60; ++i)
        grid.Advance(0, 0, kCell, 0.1f);
    const DecalGridCell* cell = grid.FindCell(0, 0);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->dynamicGroups.size(), 2u);
    ASSERT_EQ(cell->staticGroups.size(), 2u);
    for (const auto& g : cell->dynamicGroups) {
        EXPECT_EQ(g.entries.size(), 1u);
        // Shows that the decals really are this large; with small ones a split into two groups
        // would prove nothing about the limit.
        EXPECT_GT(g.vertices.size(), 30000u);
    }
    for (const auto& g : cell->staticGroups) {
        EXPECT_EQ(g.decalCount, 1u);
        EXPECT_NE(g.model, nullptr);
    }
}

TEST_F(DecalGridTest, MaterialNamesOutsideTheGameDataAreRefused) {
    const struct {
        const char16_t* name;
        bool refused;
    } cases[] = {
        {u"decals/scorch.mat", false}, {u"../scorch.mat", true},    {u"/etc/scorch.mat", true},
        {u"C:\\scorch.mat", true},     {u"a\\..\\..\\b.mat", true},
    };
    // Each case needs a new index, because registering a known one returns before the name is
    // checked. The table is shared by the process, so these stay clear of the 1 and 2 used above.
    uint32_t index = 100;
    for (const auto& c : cases) {
        CLogCatcher log;
        DecalArgs args = Args({0, 0, 0}, DECAL_TYPE_STATIC, index++);
        args.materialFile = c.name;
        DecalGridRegisterMaterial(args);
        bool sawRefusal = false;
        for (const std::u16string& line : log.Texts(LOG_SEVERITY_ERROR))
            sawRefusal |= line.find(u"is not a file of the game's data folder") != std::u16string::npos;
        EXPECT_EQ(sawRefusal, c.refused) << std::u16string(c.name).size();
        CIGrMaterial* material = DecalGridAcquireMaterial(args.materialIndex);
        // A refused name still yields a material, the solid one, so the decal remains drawable.
        EXPECT_NE(material, nullptr);
        DecalGridReleaseMaterial(args.materialIndex);
    }
}

}  // namespace
