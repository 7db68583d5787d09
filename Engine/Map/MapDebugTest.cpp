// The debug drawing's triangles (terrain cells, placed collision meshes,
// the slope limit, faulty meshes) and its window of cell models (the cells
// built, moves that drop and build only the cells that change, off).

#include "Engine/Map/MapDebug.h"

#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Apps/ModelPack/ModelPack.h"
#include "Engine/Map/MapDebugTestUtil.h"
#include "Engine/Map/Prop/PrTestUtil.h"
#include "Engine/Map/Zones/ZnApi.h"
#include "Engine/Map/Zones/ZnContextTestUtil.h"
#include "Engine/Map/Zones/ZnPlacement.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<Vec3> MapDebugTestPositions(const MapDebugTriangles& list) {
    return std::vector<Vec3>(list.begin(), list.end());
}

void MapDebugTestExpectNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

// Heights with a 500-unit step at the first sample column of every 3,072
// cell: each cell's first column of squares is steep, the rest flat.
float MapDebugTestStepHeight(uint32_t column, uint32_t) {
    return column % 32 == 0 ? -500.0f : 0.0f;
}

}  // namespace

TEST(MapDebugTerrain, SampleRectCountsFromTheMapsNorthWestCorner) {
    static const struct {
        MapRect rect, mapRect;
        MapSampleRect expected;
    } kCases[] = {
        // Columns from minX eastwards, rows from maxY southwards.
        {{0, 0, 3072, 3072}, {0, 0, 6144, 6144}, {0, 32, 32, 64}},
        {{3072, 3072, 6144, 6144}, {0, 0, 6144, 6144}, {32, 0, 64, 32}},
        // Near edges round down, far edges up.
        {{100, 100, 3172, 3172}, {0, 0, 6144, 6144}, {1, 30, 34, 63}},
        // Offsets below the corner count as 0.
        {{-3072, 6144, 0, 9216}, {0, 0, 6144, 6144}, {0, 0, 0, 0}},
        {{-1000, -1000, 3072, 3072}, {-500, -500, 6144, 6144}, {0, 32, 38, 75}},
        // A rectangle that is not a number reads from the corner.
        {{NAN, NAN, NAN, NAN}, {0, 0, 6144, 6144}, {0, 0, 0, 0}},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(MapDebugTerrainSampleRect(c.rect, c.mapRect), c.expected)
            << c.rect.x0 << "," << c.rect.y0 << " in " << c.mapRect.x0;
}

// One square of a ramp rising 200 units eastwards over 96 (z is down): both
// triangles are steep, and each corner moves 1.1 along the unit normal
// (-19200, 0, -9216) / |.|, up and away from the rise.
TEST(MapDebugTerrain, SteepSquaresGiveTwoLiftedTriangles) {
    CMapDebugTestMap map(1, [](uint32_t column, uint32_t) { return -200.0f * float(column); });
    MapDebugTriangles list;
    MapDebugAddTerrain(map.Get(), {0, 2976, 96, 3072}, &list);
    const std::vector<Vec3> positions = MapDebugTestPositions(list);
    ASSERT_EQ(positions.size(), 6u);
    const float length = std::sqrt(19200.0f * 19200.0f + 9216.0f * 9216.0f);
    const Vec3 lift = {-1.1f * 19200.0f / length, 0.0f, -1.1f * 9216.0f / length};
    // Triangle A: (x, y), (x + 96, y), (x, y - 96); B: (x + 96, y - 96),
    // (x, y - 96), (x + 96, y).
    const Vec3 corners[6] = {{0, 3072, 0},     {96, 3072, -200}, {0, 2976, 0},
                             {96, 2976, -200}, {0, 2976, 0},     {96, 3072, -200}};
    for (int i = 0; i < 6; ++i)
        MapDebugTestExpectNear(positions[i], corners[i] + lift, "corner");
}

TEST(MapDebugTerrain, OnlySquaresSteeperThanTheLimitAreDrawn) {
    static const struct {
        float rise;  // per sample eastwards
        size_t positions;
    } kCases[] = {
        {0.0f, 0},     // flat
        {50.0f, 0},    // 27.5 degrees
        {110.0f, 0},   // 48.9 degrees
        {120.0f, 6},   // 51.3 degrees
        {-300.0f, 6},  // falling just as steep
    };
    for (const auto& c : kCases) {
        CMapDebugTestMap map(1, [&](uint32_t column, uint32_t) { return -c.rise * float(column); });
        MapDebugTriangles list;
        MapDebugAddTerrain(map.Get(), {0, 2976, 96, 3072}, &list);
        EXPECT_EQ(list.Count(), c.positions) << c.rise;
    }
}

// Every square of a rectangle once (a cell's 32 x 32), none read past the
// terrain's last sample row and column; a rectangle off the map adds
// nothing.
TEST(MapDebugTerrain, RectanglesAreClippedToTheSamples) {
    CMapDebugTestMap map(1, [](uint32_t column, uint32_t) { return -200.0f * float(column); });
    MapDebugTriangles list;
    MapDebugAddTerrain(map.Get(), {0, 0, 6144, 6144}, &list);
    EXPECT_EQ(list.Count(), 32u * 32u * 6u);
    list.SetCount(0);
    MapDebugAddTerrain(map.Get(), {0, 0, 1536, 3072}, &list);
    EXPECT_EQ(list.Count(), 16u * 32u * 6u);
    list.SetCount(0);
    MapDebugAddTerrain(map.Get(), {1536, 0, 3072, 3072}, &list);
    EXPECT_EQ(list.Count(), 16u * 32u * 6u);
    list.SetCount(0);
    MapDebugAddTerrain(map.Get(), {4000, 4000, 7072, 7072}, &list);
    EXPECT_EQ(list.Count(), 0u);
}

// The limit itself: a mesh triangle whose unit normal has |z| exactly at it
// is drawn, a terrain triangle is not.
TEST(MapDebugSteep, TheLimitItselfIsDrawnOnlyForMeshes) {
    Vec3 normal = {std::sqrt(1.0f - MAP_DEBUG_SLOPE_LIMIT * MAP_DEBUG_SLOPE_LIMIT), 0.0f, MAP_DEBUG_SLOPE_LIMIT};
    for (int step = 0; step < 64 && MathNormalizeCopy(normal, MAP_DEBUG_MIN_NORMAL).z != MAP_DEBUG_SLOPE_LIMIT;
         ++step) {
        const float z = MathNormalizeCopy(normal, MAP_DEBUG_MIN_NORMAL).z;
        normal.x = std::nextafter(normal.x, z > MAP_DEBUG_SLOPE_LIMIT ? 2.0f : 0.0f);
    }
    ASSERT_EQ(MathNormalizeCopy(normal, MAP_DEBUG_MIN_NORMAL).z, MAP_DEBUG_SLOPE_LIMIT);
    const Vec3 a = {0, 0, 0}, b = {1, 0, 0}, c = {0, 1, 0};
    MapDebugTriangles terrain, mesh;
    MapDebugAddSteep(a, b, c, normal, false, &terrain);
    MapDebugAddSteep(a, b, c, normal, true, &mesh);
    EXPECT_EQ(terrain.Count(), 0u);
    EXPECT_EQ(mesh.Count(), 3u);
}

// Mesh triangles: a wall is drawn lifted upwards (a horizontal normal lifts
// along minus the normal), a floor and a degenerate triangle are not.
TEST(MapDebugMeshes, WallsAreDrawnFloorsAndLinesAreNot) {
    static const struct {
        const char* name;
        std::vector<Vec3> vertices;
        size_t positions;
        Vec3 lift;
    } kCases[] = {
        // (a - b) x (a - c) = (0, 8, 0): lifted by -1.1 along it.
        {"wall", {{0, 0, 0}, {2, 0, 0}, {0, 0, -4}}, 3, {0, -1.1f, 0}},
        // Normal (0, -8, 0) the other way round: still -1.1 along it.
        {"wall reversed", {{0, 0, 0}, {0, 0, -4}, {2, 0, 0}}, 3, {0, 1.1f, 0}},
        // A steep roof whose normal points up (z < 0): +1.1 along it.
        {"roof", {{0, 0, 0}, {0, 1, 0}, {1, 0, -3}}, 3, {}},
        {"floor", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, 0, {}},
        {"line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, 0, {}},
    };
    for (const auto& c : kCases) {
        NPackFile::CRecordHeap heap(1u << 16);
        const ModelFileCollisionV10* collision = MapDebugTestCollision(&heap, {{c.vertices, {0, 1, 2}}});
        Transform identity;
        MathTransformIdentity(&identity);
        MapDebugTriangles list;
        MapDebugAddCollisionMeshes(identity, *collision, &list);
        ASSERT_EQ(list.Count(), c.positions) << c.name;
        if (!c.positions)
            continue;
        Vec3 lift = c.lift;
        if (std::string(c.name) == "roof") {
            const Vec3 n = MathNormalizeCopy(MathCross(c.vertices[0] - c.vertices[1], c.vertices[0] - c.vertices[2]),
                                             MAP_DEBUG_MIN_NORMAL);
            ASSERT_LT(n.z, 0.0f);
            lift = n * 1.1f;
        }
        for (unsigned i = 0; i < 3; ++i)
            MapDebugTestExpectNear(list[i], c.vertices[i] + lift, c.name);
    }
}

// The placement moves, turns and scales the triangle; the normal turns
// with it (a wall facing +y turned a quarter about z faces -x or +x).
TEST(MapDebugMeshes, PlacementMovesTurnsAndScales) {
    NPackFile::CRecordHeap heap(1u << 16);
    const ModelFileCollisionV10* collision =
        MapDebugTestCollision(&heap, {{{{0, 0, 0}, {2, 0, 0}, {0, 0, -4}}, {0, 1, 2}}});
    Transform placement;
    MathTransformFromPosRotScale(&placement, {100, 200, 300}, 2.0f, {0, 0, 1.5707964f});
    MapDebugTriangles list;
    MapDebugAddCollisionMeshes(placement, *collision, &list);
    ASSERT_EQ(list.Count(), 3u);
    const Vec3 turnedNormal = MathNormalizeCopy(MathTransformVector(placement, {0, 1, 0}), MAP_DEBUG_MIN_NORMAL);
    EXPECT_NEAR(std::fabs(turnedNormal.x), 1.0f, 1e-5f);
    const Vec3 model[3] = {{0, 0, 0}, {2, 0, 0}, {0, 0, -4}};
    for (unsigned i = 0; i < 3; ++i)
        MapDebugTestExpectNear(list[i], MathTransformPoint(placement, model[i]) - turnedNormal * 1.1f, "placed");
    // Scale 2: the first two corners lie 4 apart.
    EXPECT_NEAR(MathLength(list[1] - list[0]), 4.0f, 1e-3f);
}

// A mesh whose triangle list is not whole triangles, or with any of the
// three indices of a triangle past the vertices, adds nothing (with an
// Error line); the sound meshes beside it still add theirs.
TEST(MapDebugMeshes, FaultyMeshesAreRejectedWhole) {
    static const struct {
        const char* name;
        std::vector<uint16_t> indices;
    } kCases[] = {
        {"four indices", {0, 1, 2, 0}},
        {"first index past", {3, 1, 2}},
        {"second index past", {0, 3, 2}},
        {"third index past", {0, 1, 3}},
        {"past in the second triangle", {0, 1, 2, 0, 1, 9}},
    };
    const std::vector<Vec3> wall = {{0, 0, 0}, {2, 0, 0}, {0, 0, -4}};
    for (const auto& c : kCases) {
        NPackFile::CRecordHeap heap(1u << 16);
        const ModelFileCollisionV10* collision = MapDebugTestCollision(&heap, {{wall, c.indices}, {wall, {0, 1, 2}}});
        Transform identity;
        MathTransformIdentity(&identity);
        CLogCatcher log;
        MapDebugTriangles list;
        MapDebugAddCollisionMeshes(identity, *collision, &list);
        EXPECT_EQ(list.Count(), 3u) << c.name;
        size_t errors = 0;
        for (const LogCaughtLine& line : log.Lines())
            errors += line.severity == LOG_SEVERITY_ERROR && line.text.find(u"MapDebug: collision mesh 0") == 0;
        EXPECT_EQ(errors, 1u) << c.name;
    }
}

// ---------------------------------------------------------------------------
// The window of cell models, on the recording device.

namespace {

class MapDebugWindowTest : public CGrTextureDeviceTest {
protected:
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        if (!m_device)
            GTEST_SKIP() << "no device";
        m_scene = GrSceneCreate();
    }
    void TearDown() override {
        m_map.reset();
        if (m_scene)
            RefObjectAssign(&m_scene, static_cast<CIGrScene*>(nullptr));
        if (!m_boxPath.empty())
            std::remove(m_boxPath.c_str());
        CGrTextureDeviceTest::TearDown();
    }

    // A model file of a box 100 units a side standing on its origin, with
    // its collision box as a mesh, under a name inside the working folder
    // (where map data name files); empty when it cannot be built.
    std::u16string BoxFile() {
        SModelPackDesc desc;
        std::string error;
        std::vector<uint8_t> image;
        if (!ModelPackParse(PrTestBoxText(50.0f) + "collision-mesh-box 100 100 100  0 0 -50\n", &desc, &error) ||
            !ModelPackBuild(desc, &image, &error))
            return {};
        // One name a test: test shards run side by side in one folder.
        m_boxPath = std::string("MapDebugTestBox") + testing::UnitTest::GetInstance()->current_test_info()->name() +
                    ".cvmdl2";
        std::ofstream(m_boxPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        return std::u16string(m_boxPath.begin(), m_boxPath.end());
    }

    // The cell of every slot's models (from their first triangle's centre),
    // -1 -1 for an empty slot; and that every model is in the scene and
    // group 2.
    std::map<uint32_t, std::pair<int, int>> SlotCells(const CMapDebug& debug) {
        std::map<uint32_t, std::pair<int, int>> cells;
        for (uint32_t slot = 0; slot < MAP_DEBUG_SLOTS; ++slot) {
            const std::vector<CIGrModel*>& models = debug.GetSlotModels(slot);
            cells[slot] = {-1, -1};
            for (CIGrModel* model : models) {
                EXPECT_EQ(model->Group(), 2u);
                EXPECT_EQ(model->m_scene, m_scene);
                uint32_t count = 0, fvf = 0;
                const void* vertices = nullptr;
                const bool found = GrGeoIdGetVertices(model->m_submodel[0].geometryId, &count, &vertices, &fvf);
                EXPECT_TRUE(found);
                EXPECT_GE(count, 3u);
                if (!found || count < 3)
                    continue;
                Vec3 corners[3];
                std::memcpy(corners, vertices, sizeof(corners));
                const Vec3 centre = (corners[0] + corners[1] + corners[2]) * (1.0f / 3.0f);
                cells[slot] = {int(std::floor(centre.x / MAP_DEBUG_CELL_SIZE)),
                               int(std::floor(centre.y / MAP_DEBUG_CELL_SIZE))};
            }
        }
        return cells;
    }
    // The positions of a slot's models.
    static std::vector<Vec3> SlotPositions(const CMapDebug& debug, uint32_t slot) {
        std::vector<Vec3> positions;
        for (CIGrModel* model : debug.GetSlotModels(slot)) {
            uint32_t count = 0, fvf = 0;
            const void* vertices = nullptr;
            if (!GrGeoIdGetVertices(model->m_submodel[0].geometryId, &count, &vertices, &fvf))
                continue;
            const size_t first = positions.size();
            positions.resize(first + count);
            std::memcpy(&positions[first], vertices, sizeof(Vec3) * count);
        }
        return positions;
    }
    static size_t BuiltSlots(const CMapDebug& debug) {
        size_t built = 0;
        for (uint32_t slot = 0; slot < MAP_DEBUG_SLOTS; ++slot)
            built += !debug.GetSlotModels(slot).empty();
        return built;
    }

    // The test's map (CMapDebugTestMap) in the test's scene.
    NMap::CMap* MakeMap(uint32_t chunks, CTestTerrain::FHeight height) {
        m_map = std::make_unique<CMapDebugTestMap>(chunks, std::move(height));
        m_map->Get()->SetScene(m_scene);
        return m_map->Get();
    }

    CIGrScene* m_scene = nullptr;
    std::unique_ptr<CMapDebugTestMap> m_map;
    std::string m_boxPath;
};

}  // namespace

// Map corner (0, 0), eye (1536, 1536): the window -2..2 clips to 0..2 on
// both axes, nine cells, each in its own slot with its own triangles.
TEST_F(MapDebugWindowTest, TheWindowIsClippedToTheMap) {
    NMap::CMap* map = MakeMap(6, MapDebugTestStepHeight);
    CMapDebug debug;
    debug.Update(map, {1536, 1536, 0});
    EXPECT_EQ(BuiltSlots(debug), 0u);  // off: the eye is only stored
    debug.SetEnabled(map, true);
    EXPECT_EQ(debug.GetSlotCount(), MAP_DEBUG_SLOTS);
    EXPECT_EQ(debug.GetCellRect(), (GridCellRect{0, 0, 3, 3}));
    const auto cells = SlotCells(debug);
    size_t built = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint32_t slot = debug.GetCellSlot({x, y});
            EXPECT_EQ(slot, uint32_t(x + 5 * y));
            EXPECT_EQ(cells.at(slot), std::make_pair(x, y));
            ++built;
        }
    EXPECT_EQ(BuiltSlots(debug), built);
}

// Far from the edges: x 1535 -> 1537 (relative to a cell) crosses a cell's
// middle and shifts the window one column: the leaving column's slots take
// the entering column, the other twenty models stay as they were; 3071 ->
// 3073 crosses a border and changes nothing.
TEST_F(MapDebugWindowTest, MovesDropAndBuildOnlyTheChangedCells) {
    NMap::CMap* map = MakeMap(12, MapDebugTestStepHeight);
    const float base = 5 * MAP_DEBUG_CELL_SIZE;
    static const struct {
        float from, to;
        int leaving, entering;  // columns; -1 for none
    } kCases[] = {
        {1535, 1537, 2, 7},
        {3071, 3073, -1, -1},
        {1537, 1535, 7, 2},
    };
    for (const auto& c : kCases) {
        CMapDebug debug;
        debug.Update(map, {base + c.from, base + 1536, 0});
        debug.SetEnabled(map, true);
        std::vector<CIGrModel*> before[MAP_DEBUG_SLOTS];
        for (uint32_t slot = 0; slot < MAP_DEBUG_SLOTS; ++slot)
            before[slot] = debug.GetSlotModels(slot);
        const auto cellsBefore = SlotCells(debug);
        debug.Update(map, {base + c.to, base + 1536, 0});
        const auto cellsAfter = SlotCells(debug);
        for (uint32_t slot = 0; slot < MAP_DEBUG_SLOTS; ++slot) {
            const int column = cellsBefore.at(slot).first;
            if (column == c.leaving) {
                EXPECT_EQ(cellsAfter.at(slot).first, c.entering) << c.from << " slot " << slot;
                EXPECT_EQ(cellsAfter.at(slot).second, cellsBefore.at(slot).second);
            } else {
                EXPECT_EQ(debug.GetSlotModels(slot), before[slot]) << c.from << " slot " << slot;
            }
        }
        EXPECT_EQ(BuiltSlots(debug), MAP_DEBUG_SLOTS) << c.from;
    }
}

// Off releases every model and zeroes the rectangle but keeps the eye; on
// twice builds once; off while off changes nothing; an eye off the map
// empties the window and coming back builds it again.
TEST_F(MapDebugWindowTest, OnOffAndAnEyeOffTheMap) {
    NMap::CMap* map = MakeMap(6, MapDebugTestStepHeight);
    CMapDebug debug;
    debug.Update(map, {7680, 7680, -10});
    debug.SetEnabled(map, true);
    ASSERT_EQ(BuiltSlots(debug), MAP_DEBUG_SLOTS);
    std::vector<CIGrModel*> first = debug.GetSlotModels(0);
    debug.SetEnabled(map, true);
    EXPECT_EQ(debug.GetSlotModels(0), first);
    debug.SetEnabled(map, false);
    EXPECT_FALSE(debug.IsEnabled());
    EXPECT_EQ(BuiltSlots(debug), 0u);
    EXPECT_EQ(debug.GetCellRect(), (GridCellRect{}));
    EXPECT_EQ(debug.GetEye().z, -10.0f);
    debug.SetEnabled(map, false);
    EXPECT_EQ(debug.GetCellRect(), (GridCellRect{}));
    debug.Update(map, {7680, 7680, 0});
    EXPECT_EQ(BuiltSlots(debug), 0u);

    debug.SetEnabled(map, true);
    debug.Update(map, {-90000, 7680, 0});
    EXPECT_EQ(BuiltSlots(debug), 0u);
    EXPECT_EQ(debug.GetCellRect(), (GridCellRect{}));
    debug.Update(map, {NAN, 7680, 0});
    EXPECT_EQ(BuiltSlots(debug), 0u);
    debug.Update(map, {7680, 7680, 0});
    EXPECT_EQ(BuiltSlots(debug), MAP_DEBUG_SLOTS);
    debug.SetEnabled(map, false);
}

// A flat cell keeps an empty slot; a cell of more positions than one
// model's indices reach gets several models that hold them all.
TEST_F(MapDebugWindowTest, EmptyCellsKeepNoModelLargeCellsSplit) {
    NMap::CMap* map = MakeMap(2, [](uint32_t column, uint32_t) { return column <= 32 ? 0.0f : -200.0f * float(column); });
    CMapDebug debug;
    debug.Update(map, {1536, 1536, 0});
    debug.SetEnabled(map, true);
    EXPECT_TRUE(debug.GetSlotModels(debug.GetCellSlot({0, 0})).empty());
    EXPECT_EQ(debug.GetSlotModels(debug.GetCellSlot({1, 0})).size(), 1u);
    debug.SetEnabled(map, false);

    MapDebugTriangles list;
    for (uint32_t i = 0; i < MAP_DEBUG_MODEL_POSITIONS + 6; ++i)
        list.Add({float(i % 3), float(i / 3), 0});
    std::vector<CIGrModel*> models;
    MapDebugBuildModels(list, m_scene, &models);
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(GrGeoGetVertexCount(models[0]->m_submodel[0].pointer.geoset.base), MAP_DEBUG_MODEL_POSITIONS);
    EXPECT_EQ(GrGeoGetVertexCount(models[1]->m_submodel[0].pointer.geoset.base), 6u);
    for (CIGrModel* model : models)
        GrModelRelease(model);
    models.clear();
    MapDebugBuildModels(MapDebugTriangles(), m_scene, &models);
    EXPECT_TRUE(models.empty());
}

// Props over a cell add the walls of their model's collision mesh, placed;
// a prop whose model file cannot be opened is left out and the cell is
// built from the rest.
TEST_F(MapDebugWindowTest, PropsAddTheirPlacedCollisionMeshes) {
    const std::u16string file = BoxFile();
    ASSERT_FALSE(file.empty());
    NMap::CMap* map = MakeMap(2, [](uint32_t, uint32_t) { return 0.0f; });
    PrTestChunk chunk;
    PrTestProp box;
    box.guid = 1;
    box.filename = file;
    box.position = {1000, 1000, 0};
    PrTestProp missing = box;
    missing.guid = 2;
    missing.filename = u"Props/Missing.cvmdl2";
    PrTestProp turned = box;
    turned.guid = 3;
    turned.position = {2000, 1000, -10};
    turned.rotation = {0, 0, 0.7853982f};
    turned.scale = 2.0f;
    chunk.props = {box, missing, turned};
    IPackFile* pack = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0));
    ASSERT_TRUE(PrTestWriteChunk(pack, chunk));
    MapApplyChunkFilters(pack, MAP_TYPE_CLIENT, u"maps/debug");
    map->SetModule(MAP_MODULE_PROP, MapPropNs::PropContextCreate(map, nullptr, pack));
    pack->Release();
    ASSERT_TRUE(map->HasModule(MAP_MODULE_PROP));

    CMapDebug debug;
    debug.Update(map, {1536, 1536, 0});
    debug.SetEnabled(map, true);
    const std::vector<Vec3> positions = SlotPositions(debug, debug.GetCellSlot({0, 0}));
    // Four walls of two triangles for each box that has its file; the top
    // and bottom are flat.
    ASSERT_EQ(positions.size(), 2u * 8u * 3u);
    Transform placements[2];
    MathTransformFromPosRotScale(&placements[0], box.position, 1.0f, box.rotation);
    MathTransformFromPosRotScale(&placements[1], turned.position, 2.0f, turned.rotation);
    for (size_t p = 0; p < 2; ++p) {
        Transform inverse = placements[p];
        ASSERT_TRUE(MathTransformInvert(&inverse));
        for (size_t i = 0; i < 24; ++i) {
            // Back in model space every corner lies on a wall of the box,
            // lifted at most 1.1 world units off it.
            const Vec3 local = MathTransformPoint(inverse, positions[24 * p + i]);
            const float slack = 1.1f / float(p + 1) + 1e-3f;
            EXPECT_NEAR(std::max(std::fabs(local.x), std::fabs(local.y)), 50.0f, slack) << p << " " << i;
            EXPECT_LE(local.z, slack);
            EXPECT_GE(local.z, -100.0f - slack);
        }
    }
    debug.SetEnabled(map, false);
}

// Collidable ground-cover instances over a cell add the walls of their
// model's collision mesh; instances of other cells do not.
TEST_F(MapDebugWindowTest, CollidableGroundCoverAddsItsCollisionMeshes) {
    const std::u16string file = BoxFile();
    ASSERT_FALSE(file.empty());
    NMap::CMap* map = MakeMap(2, [](uint32_t, uint32_t) { return 0.0f; });
    ZnTestDefinition definition;
    ZnTestLayer single;
    single.models[0].file = file;
    single.rotRange[2][1] = 0.0f;  // upright and unturned
    definition.layers = {ZnTestLayer{}, single};
    ZnTestZone zone = ZnTestZoneFilled({8, 8, 24, 24}, 0);  // 48-unit vertices: inside cell (0, 0)
    for (size_t i = 0; i < zone.codes.size(); i += 5)
        zone.codes[i] = 0x20;  // singles of layer 1
    ZnTestChunk chunk;
    chunk.definitions = {definition};
    chunk.zones = {zone};
    IPackFile* pack = ZnTestPackFile(chunk);
    const MapModuleCreateParams params = {};
    IMapModule* module = MapZone::ZoneContextCreate(map, &params, pack);
    pack->Release();
    ASSERT_NE(module, nullptr);
    auto* zones = dynamic_cast<MapZone::IZoneContext*>(module);
    ASSERT_NE(zones, nullptr);
    zones->DisableModels();
    map->SetModule(MAP_MODULE_ZONE, module);
    TFArray<MapZone::PlacementInstance> placed;
    zones->CollectPlacements(placed, {0, 0, 3072, 3072}, MapZone::ZONE_COLLECT_COLLIDABLE);
    ASSERT_GT(placed.Count(), 0u);

    CMapDebug debug;
    debug.Update(map, {1536, 1536, 0});
    debug.SetEnabled(map, true);
    // Four walls of two triangles each an instance.
    EXPECT_EQ(SlotPositions(debug, debug.GetCellSlot({0, 0})).size(), size_t(placed.Count()) * 24u);
    EXPECT_TRUE(debug.GetSlotModels(debug.GetCellSlot({1, 1})).empty());
    debug.SetEnabled(map, false);
}

TEST(MapDebugToggle, FlipsTheFlag) {
    CMapDebug debug;
    EXPECT_FALSE(debug.GetToggleFlag());
    debug.Toggle(nullptr);
    EXPECT_TRUE(debug.GetToggleFlag());
    debug.Toggle(nullptr);
    EXPECT_FALSE(debug.GetToggleFlag());
}
