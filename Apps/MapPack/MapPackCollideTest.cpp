/*
 * Parses the map 15 description and several short faulty ones, builds pack files from them and
 * hands the results to the engine's own collision code, so that the writer is checked by its
 * readers. The scene tests share a struct that opens the built file and sets up a map with
 * parameters and terrain; one test watches the separate creation steps through a sink, the other
 * makes the whole scene. The last test writes the files to disk and goes from manifest to
 * collision file to shape.
 */
#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"
#include "Apps/ToolFiles.h"

#include "Engine/Map/Collide/CollideCreate.h"
#include "Engine/Map/Collide/CollideGeometry.h"
#include "Engine/Map/Collide/CollideManifest.h"
#include "Engine/Map/Collide/CollideSceneCreate.h"
#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapParams.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Collide/CollideTestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace MapCollide;

namespace {

// Uses EXPECT because the ASSERT macros return without a value and cannot be used in a function
// that returns one. After a failure the tests therefore go on with whatever was parsed.
SMapPackDesc MapPackCollideDemo() {
    std::string text, error;
    SMapPackDesc desc;
    EXPECT_TRUE(ToolReadText((std::string(KX_MAP_PACK_MAPS) + "/Map15.map").c_str(), &text, &error)) << error;
    EXPECT_TRUE(MapPackParse(text, &desc, &error)) << error;
    return desc;
}

// Covers missing words, words that are not numbers, and values one range too high: surface 70000
// against 65,535, extent 256 against 255, chunk 128 against 127. The manifestentry case fails
// because no manifest statement comes before it.
TEST(MapPackCollide, NamesTheLineAndFaultOfABadStatement) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"collidemesh 1 0 0 0 1 0 0\n", "a collision mesh is a surface and triangles of three points"},
        {"collidemesh 70000 0 0 0 1 0 0 0 1 0\n", "a collision mesh is a surface and triangles of three points"},
        {"collidebox 1 0 0 0 1 1\n", "a collision box is a surface, its minimum and its maximum"},
        {"collideanim 1 2\n", "a collision animation is its token's two words and its meshes"},
        {"collideanim 1 2 0 mesh\n", "a collision animation is its token's two words and its meshes"},
        {"collidegeometry 256 0\n", "a collision geometry is its extent in steps of 4 and its animations"},
        {"obstacle 1 2 3\n", "an obstacle is a position and a geometry"},
        {"prop 1 0 0 1 0 0 0 0 0 0\n",
         "a prop is an id, a token's two words, a scale, a position, a rotation and a geometry"},
        {"zone 1 0 0 0 0 0 0 x\n", "a zone is a scale, a position, a rotation and a geometry"},
        {"collidefile a.pf\n", "a collision file is a file name and a geometry"},
        {"manifestentry a b\n", "a manifest entry follows its manifest"},
        {"terrainflags 128 0 4\n", "terrain flags are a chunk's x and y and its flags"},
    };
    for (const auto& c : cases) {
        SMapPackDesc desc;
        std::string error;
        EXPECT_FALSE(MapPackParse(std::string("type mapc\n") + c.text, &desc, &error)) << c.text;
        EXPECT_EQ(error, std::string("line 2: ") + c.error);
    }
}

// The box adds a mesh but no geometry, so the list is empty. Parsing still succeeds, because the
// number is checked only when the files are built.
TEST(MapPackCollide, CollisionFileOfAMissingGeometryFailsTheBuild) {
    SMapPackDesc desc;
    std::string error;
    ASSERT_TRUE(MapPackParse("type mapc\ncollidebox 1 0 0 0 1 1 1\ncollidefile a.pf 0\n", &desc, &error)) << error;
    std::vector<SMapPackFile> files;
    EXPECT_FALSE(MapPackBuild(desc, "m.map", &files, &error));
    EXPECT_EQ(error, "collision file a.pf names geometry 0 of 0");
}

// Map 15's pack file and a map with its parameters and terrain made from it,
// as the loader makes them.
struct MapPackCollideMap15 {
    // The registry is filled before the map is constructed with it, and the parameters module is
    // set before the terrain module is created on the same map.
    MapPackCollideMap15() {
        MapModuleRegistryFill(&registry, 0, nullptr);
        map = std::make_unique<NMap::CMap>(u"maps/map15", MAP_TYPE_CLIENT, MAP_PROJECT_MAP, &registry);
        map->ReserveModules(MODULE_COUNT_MAX - 1);
        map->SetModule(MAP_MODULE_PARAMS, MapParamsCreate(map.get(), &params, file.get()));
        map->SetModule(MAP_MODULE_TERRAIN, NTerrain::TrnCreateModule(map.get(), &params, file.get()));
    }

    // Member order matters. The file and registry must exist before the constructor body uses
    // them, and since members are destroyed in reverse, the map declared last goes first, while
    // the registry and file it was made from are still there.
    MapPackTestFile file = MapPackTestOpen(MapPackCollideDemo());
    CMapModuleRegistry registry;
    const MapModuleCreateParams params = {6144, 6144, {}, 0};
    std::unique_ptr<NMap::CMap> map;
};

// Keeps the sample rectangles of terrain tiles and the ids of props, so their values and order can
// be compared; obstacles and zones are only counted.
class CMapPackCollideSink final : public ICollideCreateSink {
public:
    void OnTerrainTile(const Vec3& kitPosition, const MapSampleRect& rect) override { tiles.push_back(rect); }
    void OnObstacle(CGeometry* geometry, const PackMapCollideObstacleV14& record) override { ++obstacles; }
    void OnProp(CGeometry* geometry, const PackMapCollidePropV14& record) override { props.push_back(record.propId); }
    void OnZone(CGeometry* geometry, const PackMapCollideZoneV14& record) override { ++zones; }

    std::vector<MapSampleRect> tiles;
    unsigned obstacles = 0;
    std::vector<uint64_t> props;
    unsigned zones = 0;
};

// Map 15's terrain gets a model for every tile but the flagged one, and its
// collision chunk places a crate, a pillar, a second crate and a slab.
TEST(MapPackCollide, Map15CreatesItsTerrainCollisionAndModels) {
    MapPackCollideMap15 map15;
    ASSERT_TRUE(map15.file);
    IPackFile* file = map15.file.get();
    NMap::CMap* map = map15.map.get();
    auto* terrain = static_cast<ITerrain*>(map->GetModule(MAP_MODULE_TERRAIN));
    ASSERT_NE(terrain, nullptr);
    const MathRect mapRect = *static_cast<IMapParams*>(map->GetModule(MAP_MODULE_PARAMS))->GetRect();
    EXPECT_EQ(mapRect, (MathRect{-6144, -6144, 6144, 6144}));

    // The chunk stays locked until the end of the test, because the geometry set, the boxes and
    // the import all read from this pointer.
    const auto* chunk = static_cast<const PackMapCollideV14*>(
        file->LockChunkChecked(COLLIDE_FOURCC, COLLIDE_VERSION, g_packMapCollideV14Def));
    ASSERT_NE(chunk, nullptr);
    CGeometrySet set;
    // The value returned by the load is passed on to CollideSceneImport with the set, so the
    // geometries have to be loaded before the records are imported.
    const uint32_t first = set.LoadGeometryChunk(chunk, nullptr);
    EXPECT_EQ(set.GetGeometryCount(), 3u);
    // With a zero rectangle as the second argument the clip rectangle stays the map's own, while
    // the world box spans only -192 to 192 in x and y.
    const CollideSceneBoxes boxes = CollideSceneBoxesFor(mapRect, {0, 0, 0, 0}, chunk);
    EXPECT_EQ(boxes.clipRect, mapRect);
    EXPECT_EQ(boxes.worldMin, (Vec3{-192, -192, COLLIDE_WORLD_MIN_Z}));
    EXPECT_EQ(boxes.worldMax, (Vec3{192, 192, COLLIDE_WORLD_MAX_Z}));

    CMapPackCollideSink sink;
    CollideCreateTerrain(terrain, boxes, &sink);
    CollideSceneImport(chunk, set, first, boxes.clipRect, &sink);
    // One tile is left out because of its terrain flags. The loop makes sure it is the right one:
    // no reported tile may start at sample 96, 0.
    EXPECT_EQ(sink.tiles.size(), 15u);
    for (const MapSampleRect& rect : sink.tiles)
        EXPECT_FALSE(rect.x0 == 96 && rect.y0 == 0);
    EXPECT_EQ(sink.obstacles, 1u);
    EXPECT_EQ(sink.props, (std::vector<uint64_t>{1501, 1502}));
    EXPECT_EQ(sink.zones, 1u);
    // The two words of the animation token expected in the third geometry, index 2.
    const uint32_t zoneToken[2] = {0xE502B9FA, 131};
    EXPECT_TRUE(CollideHasAnimation(set.GetGeometry(2), zoneToken[0], zoneToken[1]));
    file->UnlockChunk(COLLIDE_FOURCC);
}

// The map's collision module made from map 15's pack file, and from no pack
// file (terrain only).
TEST(MapPackCollide, Map15SceneHasItsTerrainTilesAndModels) {
    MapPackCollideMap15 map15;
    ASSERT_TRUE(map15.file);
    IPackFile* file = map15.file.get();
    NMap::CMap* map = map15.map.get();
    const MapModuleCreateParams& params = map15.params;
    // Runs once with the pack file and once with a null one. The terrain count is the same both
    // times, since the terrain module is already on the map; obstacles, props and zones come only
    // from the chunk.
    for (IPackFile* pack : {file, static_cast<IPackFile*>(nullptr)}) {
        SCOPED_TRACE(pack ? "pack file" : "no pack file");
        // Starts as the opposite of the expected result, false with a pack file and true without,
        // so the check below passes only if CollideSceneMake really sets it.
        bool imported = !pack;
        CollideCreateCounts counts;
        std::unique_ptr<CCollideScene> scene(CollideSceneMake(map, params, pack, &imported, &counts));
        ASSERT_TRUE(scene);
        EXPECT_EQ(imported, pack != nullptr);
        EXPECT_EQ(counts.terrain, 15u);
        EXPECT_EQ(counts.obstacles, pack ? 1u : 0u);
        EXPECT_EQ(counts.props, pack ? 2u : 0u);
        EXPECT_EQ(counts.zones, pack ? 1u : 0u);
        EXPECT_EQ(*scene->GetClipRect(), (MathRect{-6144, -6144, 6144, 6144}));
    }
}

// The crate's own collision file and the manifest that names it, written
// beside the map and read back by name.
class MapPackCollideFiles : public CCollideTestFolderTest {};

// The description must be built before anything can be written; the names given in its statements
// are then the paths under which the files are looked up below.
TEST_F(MapPackCollideFiles, Map15CollisionFileAndManifestReadBack) {
    std::vector<SMapPackFile> files;
    std::string error;
    ASSERT_TRUE(MapPackBuild(MapPackCollideDemo(), "Map15.cvmap2", &files, &error)) << error;
    ASSERT_TRUE(MapPackWriteFiles(files, &error)) << error;

    CDynamicManifest manifest;
    // Set before loading, so that the entry can then be found by the model name "crate".
    manifest.SetKeyByString(true);
    ASSERT_EQ(manifest.LoadDynamicManifest(u"Collide/Manifest.pf"), 1u);
    const CDynamicManifest::Model* crate = manifest.FindModel(u"crate");
    ASSERT_NE(crate, nullptr);
    // The path is taken from the manifest entry and not spelled out here, so a manifest that names
    // the wrong file makes the load below fail.
    char16_t collisionFile[64];
    ASSERT_TRUE(NPackFile::PackReadString(crate->GetEntry()->collisionFile, collisionFile, 64));
    CGeometrySet set;
    CGeometry* geometry = set.LoadGeometryFile(u"Models/Crate.model", collisionFile);
    ASSERT_NE(geometry, nullptr);
    EXPECT_FLOAT_EQ(geometry->GetExtent(), 4.0f);
    const uint32_t pair[2] = {0, 0};
    CPhysShape* shape = CollideGetShape(geometry, pair, 1.0f);
    ASSERT_NE(shape, nullptr);
    // The tolerance of 0.1 allows for small differences between the box as described and the
    // bounds the physics shape reports.
    EXPECT_NEAR(shape->GetAabb(PHYS_TRANSFORM_IDENTITY).max.z, 2.0f, 0.1f);
    // Gives back the reference obtained from CollideGetShape.
    shape->Release();
}

}  // namespace
