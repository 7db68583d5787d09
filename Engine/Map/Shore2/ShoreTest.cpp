/*
 * Tests that build shore chains, hand them to a shore manager either through a map pack chunk or
 * through direct AddChain calls, and check the cells, draw models and shader constants that
 * result. Most cases go through one fixture: Load writes descriptions to a pack file and creates
 * the manager from it, Update places the viewer and advances time, and the assertions then read
 * cells and chains back. Creating the manager builds no cells, so a loaded map has to be updated
 * once before its cells can be looked up. The remaining cases check the coordinate-to-cell
 * function, the chunk copy procedure and the module table entry.
 */
#include "Engine/Map/Shore2/Shore.h"

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackTestUtil.h"
#include "Apps/ToolFiles.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrBuildTestUtil.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/GrModelInt.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/Shore2/ShoreFormat.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using ShoreTestValues = std::array<float, 4>;

// Points are a flat run of x, y pairs, so {100, 100, 300, 100} is two points and one segment.
// Fields not set here keep the defaults of SMapPackShore, which several tests rely on.
SMapPackShore ShoreTestShore(std::vector<float> points, uint32_t flags = 0) {
    SMapPackShore shore;
    shore.flags = flags;
    shore.points = std::move(points);
    return shore;
}

// The shores of a client map read back from its pack file, drawn on the
// recording device into the map's scene.
class ShoreModuleTest : public CGrBuildTest {
protected:
    void SetUp() override {
        CGrBuildTest::SetUp();
        // Without a device the scene and map stay null; TearDown copes with that, since resetting
        // an empty pointer does nothing and the scene is tested before its release.
        if (!m_device)
            return;
        m_scene = GrSceneCreate();
        m_map = std::make_unique<NMap::CMap>(u"maps/shore", MAP_TYPE_CLIENT, 0);
        m_map->SetScene(m_scene);
    }
    // The order matters: the manager was created with a raw pointer to the map, and the map was
    // given the scene, so each goes before the thing it refers to. The pending model frees are
    // flushed after that and before the base class tears down.
    void TearDown() override {
        m_shores.reset();
        m_map.reset();
        if (m_scene)
            m_scene->DecRef();
        GrModelFlushFrees();
        CGrBuildTest::TearDown();
    }

    // The ASSERT macros return from this helper alone, not from the calling test, so callers wrap
    // it in ASSERT_NO_FATAL_FAILURE to stop when loading fails. The pack file is local, while the
    // tests go on using the chains and building cells after it has gone out of scope.
    void Load(const std::vector<SMapPackShore>& shores) {
        SMapPackDesc desc = MapPackTestClientMap();
        desc.shores = shores;
        MapPackTestFile file = MapPackTestOpen(desc);
        ASSERT_TRUE(file);
        m_shores.reset(static_cast<CShoreChunkManager*>(ShoreCreate(m_map.get(), nullptr, file.get())));
        ASSERT_TRUE(m_shores);
    }
    // Collects borrowed pointers in list order; the tests index the result and expect the chains
    // in the order in which they were loaded.
    std::vector<const CShoreChain*> ChainList() const {
        std::vector<const CShoreChain*> chains;
        for (const CShoreChain* c = m_shores->Chains().Head(); c; c = m_shores->Chains().Next(c))
            chains.push_back(c);
        return chains;
    }
    // Searches the submodel's parallel token and value arrays for one constant and copies its four
    // floats out. A constant that was not set gives nullopt, which ExpectNear reports as a failure
    // instead of comparing against zeros.
    static std::optional<ShoreTestValues> Constant(CIGrModel* model, uint32_t index, uint32_t id) {
        uint32_t count = 0;
        const uint32_t* tokens = nullptr;
        const GrVec4A* values = nullptr;
        GrSubmodelGetConstants(model->m_submodel[index].renderData, &count, &tokens, &values);
        for (uint32_t i = 0; i < count; ++i) {
            if (tokens[i] == id)
                return ShoreTestValues{values[i].v[0], values[i].v[1], values[i].v[2], values[i].v[3]};
        }
        return std::nullopt;
    }
    static void ExpectNear(const std::optional<ShoreTestValues>& got, const ShoreTestValues& want, const char* what) {
        ASSERT_TRUE(got) << what;
        for (unsigned c = 0; c < 4; ++c)
            EXPECT_NEAR((*got)[c], want[c], 1e-4f) << what << " component " << c;
    }

    CIGrScene* m_scene = nullptr;
    std::unique_ptr<NMap::CMap> m_map;
    std::unique_ptr<CShoreChunkManager> m_shores;
};

TEST_F(ShoreModuleTest, EachCellDrawsTheChainsThatCrossItInTwoLayers) {
    // A chain belongs to the cells its segments start in: 100 / 1024 falls in cell 0 and 1100 /
    // 1024 in cell 1, while the last point, 1500, starts nothing. Points round down here, so -700
    // belongs to cell -1.
    ASSERT_NO_FATAL_FAILURE(Load({
        ShoreTestShore({100, 100, 1100, 100, 1500, 300}),                                    // cells (0,0), (1,0)
        ShoreTestShore({-700, -700, -500, -700, -500, -500, -700, -500}, MAP_SHORE_CHAIN_LOOPED),  // (-1,-1)
        ShoreTestShore({200, 500, 400, 500}),                                                // (0,0)
    }));
    EXPECT_EQ(m_shores->CellCount(), 0u);
    // The viewer's cell is truncated instead: -500 gives cell 0, hence a rectangle of ten cells
    // either way around 0 and not around -1.
    m_shores->Update({-500.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_EQ(m_shores->ActiveRect(), (ShoreCellRect{-10, -10, 10, 10}));
    EXPECT_EQ(m_shores->CellCount(), 3u);
    struct Cell {
        int32_t i, j;
        uint32_t submodels;
    };
    // Cell (0,0) expects two submodels because the first and third chains both start segments in
    // it. Both layers repeat the same submodels, and callerValue tells the layers apart.
    for (const Cell& expected : {Cell{0, 0, 2}, Cell{1, 0, 1}, Cell{-1, -1, 1}}) {
        const CShoreChunk* cell = m_shores->FindCell(expected.i, expected.j);
        ASSERT_NE(cell, nullptr) << expected.i << "," << expected.j;
        EXPECT_EQ(cell->m_records.Count(), expected.submodels);
        for (uint32_t layer = 0; layer < 2; ++layer) {
            CIGrModel* model = cell->m_models[layer];
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(GrModelGetSubmodelCount(model), expected.submodels);
            EXPECT_EQ(model->m_scene, m_scene);
            for (uint32_t k = 0; k < expected.submodels; ++k)
                EXPECT_EQ(model->m_submodel[k].callerValue, layer);
        }
    }
    // Were points truncated like the viewer's position, the loop's -500 and -700 would not have
    // landed in cell (-1,-1); no chain has a point with x in cell 0 and y in cell -1.
    EXPECT_EQ(m_shores->FindCell(0, -1), nullptr);

    // A chain without a material is drawn white at alpha 48.
    CIGrMaterial* plain = m_shores->FindCell(1, 0)->m_models[0]->m_submodel[0].material;
    ASSERT_TRUE(plain && plain->Collage() && plain->Collage()->Count() == 1);
    uint8_t block[16] = {};
    // The top byte of the colour is the alpha, 0x30 = 48. The expected texture is encoded with the
    // same block builder, so the comparison is byte for byte on one 16-byte DXT5 block.
    ASSERT_EQ(GrBuildColorBlock(0x30FFFFFF, block), unsigned(GR_FORMAT_DXT5));
    EXPECT_EQ(GrBuildTestLevel(plain->Collage()->Texture(0), 0, 16, 1), std::vector<uint8_t>(block, block + 16));
}

TEST_F(ShoreModuleTest, EachPhaseMovesTheTextureAndWeighsTheFades) {
    SMapPackShore shore = ShoreTestShore({100, 100, 300, 100});
    shore.animationSpeed = 0.1f;  // a period of 10
    ASSERT_NO_FATAL_FAILURE(Load({shore}));
    // Four pairs of start and end phases, one per fade weight. They overlap, so at phase 0.3 both
    // the first (0 to 0.37) and the second (0.25 to 0.63) are above zero.
    const float fades[8] = {0.0f, 0.37f, 0.25f, 0.63f, 0.5f, 0.89f, 0.75f, 1.0f};
    struct Step {
        float dt;
        float phases[2];
    };
    m_shores->Update({0.0f, 0.0f, 0.0f}, 0.0f);
    const CShoreChunk* cell = m_shores->FindCell(0, 0);
    ASSERT_NE(cell, nullptr);
    // Steps add up: 2.5, then 7.5, then 9.0 of a period of 10, giving first-layer phases 0.25,
    // 0.75 and 0.9. The second layer runs half a period away and wraps, so 0.9 + 0.5 becomes 0.4.
    for (const Step& step : {Step{2.5f, {0.25f, 0.75f}}, Step{5.0f, {0.75f, 0.25f}}, Step{1.5f, {0.9f, 0.4f}}}) {
        m_shores->Update({0.0f, 0.0f, 0.0f}, step.dt);
        for (uint32_t layer = 0; layer < 2; ++layer) {
            const float phase = step.phases[layer];
            // Both branches give 0 at phase 0.5, so the motion is continuous there. At the wrap it
            // jumps from about -0.77 back to -1, but every fade weight is zero at phase 0 and
            // falls to zero as the phase nears 1, so the jump does not show.
            const float offset = phase < 0.5f ? std::sin(MATH_PI * phase) - 1.0f
                                              : std::cos(0.85f * MATH_PI * (phase - 0.5f)) - 1.0f;
            ShoreTestValues weights;
            for (unsigned f = 0; f < 4; ++f) {
                const float lo = fades[2 * f], hi = fades[2 * f + 1];
                // Each weight is half a sine wave over its range and zero outside it. At phase
                // 0.25 the first is sin(pi * 0.25 / 0.37), about 0.85, and the second is just
                // starting at 0.
                weights[f] = phase >= lo && phase < hi ? std::sin(MATH_PI * (phase - lo) / (hi - lo)) : 0.0f;
            }
            CIGrModel* model = cell->m_models[layer];
            ExpectNear(Constant(model, 0, SHORE_FADE_CONSTANT), weights, "fades");
            // The fourth component of each row is the translation: the second layer is shifted
            // sideways by a fixed -0.65, while the second row carries the moving offset.
            ExpectNear(Constant(model, 0, GrModelTextureTransformConstant(0, 0)),
                       {1.0f, 0.0f, 0.0f, layer ? -0.65f : 0.0f}, "texture row 0");
            ExpectNear(Constant(model, 0, GrModelTextureTransformConstant(0, 1)), {0.0f, 1.0f, 0.0f, offset},
                       "texture row 1");
            EXPECT_GE(GrSubmodelGetTextureTransformCount(model->m_submodel[0].renderData), 1u);
        }
    }
    EXPECT_FLOAT_EQ(m_shores->Time(), 9.0f);
}

TEST_F(ShoreModuleTest, CellsComeAndGoWithTheViewer) {
    ASSERT_NO_FATAL_FAILURE(Load({ShoreTestShore({100, 100, 300, 100})}));
    struct Move {
        float x;
        ShoreCellRect rect;
        unsigned cells;
    };
    // Each rectangle is the viewer's truncated cell plus and minus ten. For x = 1e9 the division
    // by 1024 gives 976562.5, so the cell is 976562 and the rectangle starts at 976552. The order
    // of moves also makes the one cell disappear and come back twice.
    const Move moves[] = {
        {0.0f, {-10, -10, 10, 10}, 1},
        {10.0f * 1024.0f + 10.0f, {0, -10, 20, 10}, 1},   // cell 0 is the rectangle's first
        {11.0f * 1024.0f, {1, -10, 21, 10}, 0},            // and now outside it
        {-1500.0f, {-11, -10, 9, 10}, 1},                  // truncation: cell -1
        {-500.0f, {-10, -10, 10, 10}, 1},                  // truncation: cell 0
        {1e9f, {976552, -10, 976572, 10}, 0},
    };
    for (const Move& move : moves) {
        m_shores->Update({move.x, 0.0f, 0.0f}, 0.1f);
        EXPECT_EQ(m_shores->ActiveRect(), move.rect) << move.x;
        EXPECT_EQ(m_shores->CellCount(), move.cells) << move.x;
    }
}

TEST(ShoreCellTest, CellsTruncateTowardZero) {
    struct Case {
        float coordinate;
        int32_t cell;
    };
    // The pair -1023 and -1023.5 shows that the coordinate is first rounded down to a whole unit
    // and then divided with truncation: -1023.5 becomes -1024 and so cell -1, while -1023 stays in
    // cell 0. Huge and infinite values clamp to 1048576 either way, and NaN gives cell 0.
    const Case cases[] = {
        {0.0f, 0},        {1023.5f, 0},     {1024.0f, 1},       {-500.0f, 0},
        {-1023.0f, 0},    {-1023.5f, -1},   {-1500.0f, -1},     {-2048.0f, -2},
        {NAN, 0},         {1e30f, 1048576}, {-1e30f, -1048576}, {INFINITY, 1048576},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShoreCellOf(c.coordinate), c.cell) << c.coordinate;
}

TEST_F(ShoreModuleTest, AddedChainsTakeIdsAndRebuildTheCells) {
    // A null pack file is accepted and gives a manager with no chains.
    m_shores.reset(static_cast<CShoreChunkManager*>(ShoreCreate(m_map.get(), nullptr, nullptr)));
    ASSERT_TRUE(m_shores);
    m_shores->Update({0.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_EQ(m_shores->CellCount(), 0u);
    const Vec2 points[2] = {{2100, 3100}, {2300, 3150}};
    const uint32_t first = m_shores->AddChain(points, 2, false, {}, SHORE_CHAIN_ID_AUTO);
    // The cell exists straight after AddChain, with no Update in between: 2100 / 1024 lies in cell
    // 2 and 3100 / 1024 in cell 3. This depends on the earlier Update having set the active
    // rectangle.
    EXPECT_NE(m_shores->FindCell(2, 3), nullptr);
    const uint32_t second = m_shores->AddChain(points, 2, false, {}, SHORE_CHAIN_ID_AUTO);
    EXPECT_GT(second, first);
    EXPECT_EQ(m_shores->FindCell(2, 3)->m_records.Count(), 2u);
    EXPECT_EQ(m_shores->AddChain(points, 2, true, {}, 77), 77u);
    CLogCatcher log;
    // SHORE_CHAIN_ID_AUTO doubles as the failure result: passed in it asks for a fresh id,
    // returned it means that the chain was refused. The refused duplicate leaves the list at three
    // chains.
    EXPECT_EQ(m_shores->AddChain(points, 2, true, {}, 77), SHORE_CHAIN_ID_AUTO);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"Shore: chain 77 is given twice; the second is left out"}));
    EXPECT_EQ(ChainList().size(), 3u);
    // A single point is kept as a chain but draws nothing.
    const Vec2 lone = {-3000, -3000};
    EXPECT_NE(m_shores->AddChain(&lone, 1, false, {}, SHORE_CHAIN_ID_AUTO), SHORE_CHAIN_ID_AUTO);
    EXPECT_EQ(m_shores->FindCell(-2, -2), nullptr);
    EXPECT_EQ(m_shores->CellCount(), 1u);
}

TEST_F(ShoreModuleTest, ChainsReportWhatTheChunkGaveThem) {
    SMapPackShore shore = ShoreTestShore({0, 0, 100, 0, 100, 50}, MAP_SHORE_CHAIN_LOOPED);
    shore.offset = 4.0f;
    shore.opacity = 0.75f;
    shore.animationSpeed = 0.2f;
    shore.edgeSize[0] = 60.0f;
    shore.edgeSize[1] = 10.0f;
    shore.restTime = 0.3f;
    shore.material = "Art/Shore/foam.amat";
    shore.textures = {"Art/Shore/foam.dds", "Art/Shore/mask.dds"};
    ASSERT_NO_FATAL_FAILURE(Load({shore, ShoreTestShore({5, 5, 6, 6})}));
    const std::vector<const CShoreChain*> chains = ChainList();
    ASSERT_EQ(chains.size(), 2u);
    const IShore& chain = *chains[0];
    // The getter returns the chunk's offset with its sign turned: 4 goes in and -4 comes out.
    EXPECT_FLOAT_EQ(chain.GetOffset(), -4.0f);
    EXPECT_FLOAT_EQ(chain.GetOpacity(), 0.75f);
    EXPECT_FLOAT_EQ(chain.GetAnimationSpeed(), 0.2f);
    EXPECT_EQ(chain.GetEdgeSize(), (Vec2{60.0f, 10.0f}));
    EXPECT_FLOAT_EQ(chain.GetRestTime(), 0.3f);
    EXPECT_TRUE(chain.IsLooped());
    EXPECT_FALSE(chains[1]->IsLooped());
    EXPECT_FALSE(chain.IsHighlighted());
    EXPECT_EQ(chain.GetBounds(), (MathRect{0, 0, 100, 50}));
    // The shore description above sets neither fade ranges nor simplify values, so these are the
    // defaults.
    float fades[8], simplify[3];
    chain.GetFadeRanges(fades);
    EXPECT_EQ(std::vector<float>(fades, fades + 8),
              (std::vector<float>{0.0f, 0.37f, 0.25f, 0.63f, 0.5f, 0.89f, 0.75f, 1.0f}));
    chain.GetSimplify(simplify);
    EXPECT_EQ(std::vector<float>(simplify, simplify + 3), (std::vector<float>{150.0f, 300.0f, 0.98f}));
    const char16_t* material = nullptr;
    const char16_t* const* textures = nullptr;
    uint32_t textureCount = 0;
    chain.GetMaterial(&material, &textures, &textureCount);
    EXPECT_EQ(std::u16string(material), u"Art/Shore/foam.amat");
    ASSERT_EQ(textureCount, 2u);
    EXPECT_EQ(std::u16string(textures[1]), u"Art/Shore/mask.dds");
    // The out parameters still hold the first chain's values at this point, so the second call has
    // to overwrite them even for a chain without material or textures.
    chains[1]->GetMaterial(&material, &textures, &textureCount);
    EXPECT_EQ(std::u16string(material), u"");
    EXPECT_EQ(textureCount, 0u);

    // Distances to the nearest point, within the bounds grown by twice the
    // width (20) on each side.
    struct Case {
        Vec2 p;
        bool near;
        float distance;
    };
    // Distances run to the chain's points and not to its segments: (50, 0) lies on the first
    // segment yet is 50 away from either end. (-19, -19) gives sqrt(19² + 19²) = 26.87. The grown
    // upper edge is exclusive, since y = 70 is exactly 50 + 20 and already counts as outside.
    for (const Case& c : {Case{{50, 0}, true, 50.0f}, Case{{100, 65}, true, 15.0f}, Case{{-19, -19}, true, 26.87f},
                          Case{{-21, 0}, false, 0.0f}, Case{{50, 70}, false, 0.0f}}) {
        float distance = -1.0f;
        EXPECT_EQ(chain.GetDistance(c.p, &distance), c.near) << c.p.x << "," << c.p.y;
        if (c.near) {
            EXPECT_NEAR(distance, c.distance, 0.01f) << c.p.x << "," << c.p.y;
        }
    }
}

TEST_F(ShoreModuleTest, NamesOutsideTheArtTreeDrawPlain) {
    m_shores.reset(static_cast<CShoreChunkManager*>(ShoreCreate(m_map.get(), nullptr, nullptr)));
    const Vec2 points[2] = {{100, 100}, {200, 100}};
    const char16_t* outside[] = {u"Art/foam.dds", u"../../secret.dds"};
    ShoreChainDesc desc;
    desc.materialFilename = u"Art/foam.amat";
    desc.textureFilenames = outside;
    desc.textureCount = 2;
    CLogCatcher log;
    const uint32_t id = m_shores->AddChain(points, 2, false, desc, SHORE_CHAIN_ID_AUTO);
    // The refusal covers the whole description: one error is logged, and the material and both
    // textures come back empty. The chain itself is still added, so Find succeeds with its id.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    const char16_t* material = nullptr;
    const char16_t* const* textures = nullptr;
    uint32_t textureCount = 0;
    m_shores->Chains().Find(id)->GetMaterial(&material, &textures, &textureCount);
    EXPECT_EQ(std::u16string(material), u"");
    EXPECT_EQ(textureCount, 0u);
}

// A chunk of an older version waits for its conversion: until then the map
// has no shores.
TEST_F(ShoreModuleTest, AnOlderChunkReadsAsNoShores) {
    SMapPackDesc desc = MapPackTestClientMap();
    desc.shores = {ShoreTestShore({100, 100, 200, 100})};
    MapPackTestFile file(PackFileCreateEmpty(desc.fileType));
    NPackFile::CRecordHeap heap(1u << 16);
    // The chunk is written directly with version 2 instead of through Load. Creation must still
    // succeed and return a manager, just one with an empty chain list.
    ASSERT_TRUE(file->WriteChunk(MAP_SHORE_FOURCC, 2, g_mapShoreDef, MapPackBuildShores(desc, &heap)));
    m_shores.reset(static_cast<CShoreChunkManager*>(ShoreCreate(m_map.get(), nullptr, file.get())));
    ASSERT_TRUE(m_shores);
    EXPECT_EQ(m_shores->Chains().Head(), nullptr);
}

TEST_F(ShoreModuleTest, TheCopyProcedureCopiesTheChunkForClientMaps) {
    SMapPackDesc desc = MapPackTestClientMap();
    desc.shores = {ShoreTestShore({100, 100, 200, 100})};
    MapPackTestFile source = MapPackTestOpen(desc);
    MapPackTestFile server(PackFileCreateEmpty(PackFourcc('m', 'a', 'p', 's')));
    // For a server map the procedure reports 0 and leaves no shore chunk in the target; for a
    // client map it reports 1, and the copied chunk must load into a working manager.
    EXPECT_EQ(ShoreCopyChunk(source.get(), server.get(), MAP_TYPE_SERVER), 0u);
    EXPECT_EQ(PackFileLockChunkChecked(server.get(), MAP_SHORE_FOURCC, MAP_SHORE_VERSION, g_mapShoreDef), nullptr);
    MapPackTestFile client(PackFileCreateEmpty(desc.fileType));
    EXPECT_EQ(ShoreCopyChunk(source.get(), client.get(), MAP_TYPE_CLIENT), 1u);
    m_shores.reset(static_cast<CShoreChunkManager*>(ShoreCreate(m_map.get(), nullptr, client.get())));
    ASSERT_NE(m_shores->Chains().Head(), nullptr);
    EXPECT_EQ(m_shores->Chains().Head()->GetBounds(), (MathRect{100, 100, 200, 100}));
}

TEST(ShoreRecordTest, TheModuleTableNamesTheShoreProcedures) {
    unsigned count = 0;
    const MapModuleInfo* records = MapModulesBuiltIn(&count);
    const MapModuleInfo* shore = nullptr;
    for (unsigned r = 0; r < count; ++r)
        if (records[r].id == MAP_MODULE_SHORE)
            shore = &records[r];
    ASSERT_NE(shore, nullptr);
    // The table's function pointers are compared by address, so replacing one of these procedures
    // has to be matched in the module table.
    EXPECT_EQ(shore->create, &ShoreCreate);
    EXPECT_EQ(shore->destroy, &ShoreDestroy);
    EXPECT_EQ(shore->strip, &ShoreCopyChunk);
}

}  // namespace

namespace {

// The demonstration map's shore: one chain round the lake ahead of the
// start point, closed where it began, drawn in the cells (1,024 units a
// side) it crosses.
TEST_F(ShoreModuleTest, TheDemoMapHasOneShoreRoundItsLake) {
    std::string text, error;
    SMapPackDesc desc;
    ASSERT_TRUE(ToolReadText((std::string(KX_MAP_PACK_MAPS) + "/Map15.map").c_str(), &text, &error)) << error;
    ASSERT_TRUE(MapPackParse(text, &desc, &error)) << error;
    // Just the parsed shores are loaded, into the fixture's own test map; the rest of the
    // demonstration map plays no part.
    ASSERT_NO_FATAL_FAILURE(Load(desc.shores));
    const std::vector<const CShoreChain*> chains = ChainList();
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0]->GetBounds(), (MathRect{955, -1145, 1645, -455}));
    m_shores->Update({0.0f, 0.0f, 0.0f}, 0.1f);
    // Cells hold the segments' starts: x 955 to 1645 lies in cells 0 and 1,
    // y -1145 to -455 in cells -2 and -1, and no point lies in cell (0, -2).
    EXPECT_EQ(m_shores->CellCount(), 3u);
    EXPECT_NE(m_shores->FindCell(0, -1), nullptr);
    EXPECT_NE(m_shores->FindCell(1, -1), nullptr);
    EXPECT_NE(m_shores->FindCell(1, -2), nullptr);
    EXPECT_EQ(m_shores->FindCell(0, -2), nullptr);
}

}  // namespace

namespace {

// The map's update advances the shores with its eye and frame time.
TEST_F(ShoreModuleTest, TheMapsUpdateAdvancesTheShores) {
    ASSERT_NO_FATAL_FAILURE(Load({ShoreTestShore({2100, 100, 2300, 100})}));
    m_map->ReserveModules(MAP_MODULE_SHORE);
    m_map->SetModule(MAP_MODULE_SHORE, m_shores.get());
    // The two positions fall in different cells, which shows that the first one is used: 3000 /
    // 1024 truncates to 2 and gives columns -8 to 12, whereas 3100 would give cell 3 and columns
    // -7 to 13. In y, -1500 truncates to -1 and gives -11 to 9.
    m_map->Update(0.5f, {3000.0f, -1500.0f, -100.0f}, {3100.0f, -1500.0f, -100.0f}, {0.0f, 0.0f, -1.0f});
    m_map->Update(0.25f, {3000.0f, -1500.0f, -100.0f}, {3100.0f, -1500.0f, -100.0f}, {0.0f, 0.0f, -1.0f});
    // The fixture owns the manager and destroys it before the map, so it is detached here;
    // otherwise the map would be left holding a pointer to a destroyed module.
    m_map->SetModule(MAP_MODULE_SHORE, nullptr);
    EXPECT_EQ(m_shores->ActiveRect(), (ShoreCellRect{-8, -11, 12, 9}));
    EXPECT_NE(m_shores->FindCell(2, 0), nullptr);
    EXPECT_GT(m_shores->Time(), 0.75f);  // the first update adds its own time
}

}  // namespace
