// The map pack writer: its description faults, and the demonstration map
// and the tool's files read back through the map's own modules.

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackTestUtil.h"
#include "Apps/ToolFiles.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Area/Area.h"
#include "Engine/Map/CubeMap/CubeMap.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapLoaderInt.h"
#include "Engine/Map/MapMission.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/MapParams.h"
#include "Engine/Map/Surface/Surface.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Terrain/TerrainFormat.h"
#include "Engine/Map/TerrainClient/TrnMaterialMgr.h"
#include "Engine/Services/PagedImage/PagedImage.h"
#include "Services/File3/File.h"
#include "Services/SerialLoader/SerialLoader.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"
#include "Tests/TestProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

SMapPackDesc MapPackTestDemo() {
    std::string text, error;
    SMapPackDesc desc;
    EXPECT_TRUE(ToolReadText((std::string(KX_MAP_PACK_MAPS) + "/Map15.map").c_str(), &text, &error)) << error;
    EXPECT_TRUE(MapPackParse(text, &desc, &error)) << error;
    return desc;
}

TEST(MapPackParse, NamesTheLineAndFaultOfABadDescription) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"rect 0 0 1 1\n", "the description names no type"},
        {"type mapc\nrect 0 0 1\n", "line 2: a rect is four numbers"},
        {"type mapc\nrect 0 0 1 nan\n", "line 2: a rect is four numbers"},
        {"type map\n", "line 1: a type is four characters, e.g. mapc"},
        {"type mapc\nguid 12\n", "line 2: a guid is 8-4-4-4-12 hex digits"},
        {"type mapc\npoint 1 2 3 4 5\n", "line 2: a point is a position and a forward direction"},
        {"type mapc\npolygon 1 0 0 0\n", "line 2: a polygon has points"},
        {"type mapc\npolygon 1 200 0 0 1 1 1\n", "line 2: a polygon is a token, a floor, flags, a height and points"},
        {"type mapc\npolygon 1 0 0 0 1 1\n", "line 2: a polygon's points are three numbers each"},
        {"type mapc\nportal 0 0 0 1 1 1 0 0 0\n", "line 2: a portal follows its volume"},
        {"type mapc\nblocks 2\n", "line 2: blocks are two counts"},
        {"type mapc\nblockfile 1\n", "line 2: a block file is a block's x and y"},
        {"type mapc\nhills 1\n", "line 2: unknown keyword 'hills'"},
        {"type mapc\nterrain 1\n", "line 2: a terrain is its chunks a side (1 to 128) and a seed"},
        {"type mapc\nterrain 0 1 5\n", "line 2: a terrain is its chunks a side (1 to 128) and a seed"},
        {"type mapc\nterrain 129 1 5\n", "line 2: a terrain is its chunks a side (1 to 128) and a seed"},
        {"type mapc\nterrain 1 1 5 6\n", "line 2: a terrain is its chunks a side (1 to 128) and a seed"},
        {"type mapc\nterrainmaterials 20 21\n", "line 2: terrain materials follow their terrain"},
        {"type mapc\nterrain 1 1 5\nterrainmaterials 20\n",
         "line 3: terrain materials are the material file id, the first art file id and four fades"},
        {"type mapc\nterrain 1 1 5\nterrainmaterials 0 21\n",
         "line 3: terrain materials are the material file id, the first art file id and four fades"},
        {"type mapc\nterrain 1 1 5\nterrainmaterials 20 21 1 2 3\n",
         "line 3: terrain materials are the material file id, the first art file id and four fades"},
        {"type mapc\nriver 1 0 0 0 10 10\n", "line 2: a river is a guid, a width above 0 and points"},
        {"type mapc\nriver 1 100 0 0\n", "line 2: a river has at least two points of x and y"},
        {"type mapc\nriver 1 100 0 0 5\n", "line 2: a river's point is its x and y"},
        {"type mapc\nriver 1 100 0 0 5 5\nriver 1 9 0 0 5 5\n", "line 3: a river's guid is used once"},
        {"type mapc\nrivermaterial a.amat\n", "line 2: a river material is a material file after a river"},
        {"type mapc\nriver 1 100 0 0 5 5\nrivermaterial 0\n",
         "line 3: a river material is a material file after a river"},
        {"type mapc\nriver 1 100 0 0 5 5\nrivermaterial a.amat 0\n",
         "line 3: a river material's texture is a file name or an archive file id"},
        {"type mapc\nterrainlift 8\n", "line 2: a terrain's lift follows its terrain"},
        {"type mapc\nterrain 1 1 5\nterrainlift -1\n", "line 3: a terrain's lift is a height from 0 to 4096"},
        {"type mapc\nterrain 1 1 5\nterrainlift 8 9\n", "line 3: a terrain's lift is a height from 0 to 4096"},
        {"type mapc\nterrainbasin 0 0 10 10\n", "line 2: a basin follows its terrain"},
        {"type mapc\nterrain 1 1 5\nterrainbasin 0 0 0 10\n",
         "line 3: a basin is a centre, a radius above 0 and a depth from 0 to 4096"},
        {"type mapc\nterrain 1 1 5\nterrainbasin 0 0 10 -1\n",
         "line 3: a basin is a centre, a radius above 0 and a depth from 0 to 4096"},
        {"type mapc\nterrain 1 1 5\nterrainbasin 0 0 10\n",
         "line 3: a basin is a centre, a radius above 0 and a depth from 0 to 4096"},
    };
    for (const auto& c : cases) {
        SMapPackDesc desc;
        std::string error;
        EXPECT_FALSE(MapPackParse(c.text, &desc, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(MapPackParse, ReadsEveryStatement) {
    SMapPackDesc desc;
    std::string error;
    ASSERT_TRUE(MapPackParse("# a map\n"
                             "type ngmc\nflags 0x12\n"
                             "volume 0xFFFFFFFFFFFFFFFE -3 4 1 2 3 4 5 6 7 8 9 10 11 12\n"
                             "portal 1 1 1 2 2 2 3 3 3\nareatype 9\n"
                             "blocks 2 1\nblock a/b.cvblock\nblock c d.cvblock\nblockfile 1 0 blkr\n",
                             &desc, &error))
        << error;
    EXPECT_EQ(desc.fileType, PackFourcc('n', 'g', 'm', 'c'));
    EXPECT_TRUE(desc.params);
    EXPECT_EQ(desc.paramsFlags, 0x12u);
    ASSERT_EQ(desc.areas.size(), 1u);
    EXPECT_EQ(desc.areas[0].token, 0xFFFFFFFFFFFFFFFEull);
    EXPECT_EQ(desc.areas[0].data.type, 9u);
    EXPECT_EQ(desc.areas[0].data.floor, -3);
    EXPECT_EQ(desc.areas[0].data.pointExterior, (Vec3{10, 11, 12}));
    EXPECT_EQ(desc.areas[0].data.portals, (std::vector<AreaPortal>{{{1, 1, 1}, {3, 3, 3}, {2, 2, 2}}}));
    EXPECT_EQ(desc.blockNames, (std::vector<std::string>{"a/b.cvblock", "c d.cvblock"}));
    ASSERT_EQ(desc.blockFiles.size(), 1u);
    EXPECT_EQ(desc.blockFiles[0].fileType, PackFourcc('b', 'l', 'k', 'r'));
    ASSERT_TRUE(MapPackParse("type mapc\nterrain 2 1 5\nterrainmaterials 20 0x21 1 2 3 4\n", &desc, &error)) << error;
    EXPECT_TRUE(desc.terrain.materials);
    EXPECT_EQ(desc.terrain.materialFileId, 20u);
    EXPECT_EQ(desc.terrain.artFileId, 0x21u);
    EXPECT_EQ(std::vector<float>(desc.terrain.fades, desc.terrain.fades + 4), (std::vector<float>{1, 2, 3, 4}));
}

// The lift raises the whole land above the water plane; a basin presses the
// ground to its depth below the water at its centre, blends back into the
// land over its radius and leaves the land past it alone; the layers keep
// the land's shape.
TEST(MapPackBuild, TheLiftAndABasinShapeTheTerrainAroundTheWater) {
    const char* const plain = "type mapc\nrect -1536 -1536 1536 1536\nterrain 1 1 5\n";
    const SMapPackDesc land = MapPackTestParse(plain);
    const SMapPackDesc lifted = MapPackTestParse(std::string(plain) + "terrainlift 8\nterrainbasin 0 0 480 48\n");
    // Vertex (16, 16) is the centre (0, 0); a vertex is 96 units.
    const struct {
        int32_t vx, vy;
        float want;  // NaN: the land lifted by 8
    } cases[] = {
        {16, 16, 48.0f},                  // the basin's centre, 48 below the water
        {21, 16, NAN},                    // 480 off: the basin's rim, the land
        {16, 25, NAN},                    // far past it
        {0, 0, NAN},                      // the map's corner
    };
    for (const auto& c : cases) {
        const float want = std::isnan(c.want) ? MapPackTerrainHeight(land, c.vx, c.vy) - 8.0f : c.want;
        EXPECT_FLOAT_EQ(MapPackTerrainHeight(lifted, c.vx, c.vy), want) << c.vx << ", " << c.vy;
    }
    // Half way out the ground lies between the water's depth and the land.
    const float halfWay = MapPackTerrainHeight(lifted, 18, 16);
    EXPECT_GT(halfWay, MapPackTerrainHeight(land, 18, 16) - 8.0f);
    EXPECT_LT(halfWay, 48.0f);
    for (int32_t v = 0; v <= 32; ++v)
        EXPECT_EQ(MapPackTerrainLayer(lifted, v, v), MapPackTerrainLayer(land, v, v)) << v;
}

// Map 15's land stands above the open water, with a lake (ground below the
// water plane) on the valley floor ahead of the start point.
TEST(MapPackBuild, DemoMapHasALakeAheadOfTheStartPoint) {
    const SMapPackDesc desc = MapPackTestDemo();
    EXPECT_LT(MapPackTerrainHeight(desc, 64, 64), 0.0f) << "the start point stands above the water";
    unsigned underWater = 0;
    for (int32_t vy = 0; vy <= 128; ++vy)
        for (int32_t vx = 64; vx <= 96; ++vx)
            underWater += MapPackTerrainHeight(desc, vx, vy) > 0.0f;
    EXPECT_GT(underWater, 20u);
}

// The demonstration map read back by the parameters, mission and area
// modules, as the loader creates them; saved again it keeps its bytes.
TEST(MapPackBuild, DemoMapReadsBackThroughTheModules) {
    const SMapPackDesc desc = MapPackTestDemo();
    std::vector<SMapPackFile> files;
    std::string error;
    ASSERT_TRUE(MapPackBuild(desc, "Map15.cvmap2", &files, &error)) << error;
    // The map, its river's two depth files, the crate's collision file, the
    // collision manifest, the terrain's page and its three layers' textures,
    // the day and night cubes of the two cube-map samples, the sun's and the
    // moon's art, the sky's six faces, its star texture and star file, the
    // dust field's mote and the cloud layer's art.
    ASSERT_EQ(files.size(), 25u);
    std::vector<uint8_t> bytes = files[0].bytes;
    MapPackTestFile file(PackFileCreateDefault(0, uint32_t(bytes.size()), bytes.data()));
    ASSERT_TRUE(file);
    EXPECT_EQ(MapTypeFromFileType(file->GetFileType()), MAP_TYPE_CLIENT);
    EXPECT_EQ(ProjectFromMapFileType(file->GetFileType()), MAP_PROJECT_MAP);
    TFArray<uint8_t> again;
    file->Save(&again);
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), files[0].bytes) << "saved again, the same bytes";

    const MapModuleCreateParams params = {6144, 6144, {}, 0};
    MapPackTestModule params15(MapParamsCreate(nullptr, &params, file.get()));
    ASSERT_TRUE(params15);
    auto* mapParams = static_cast<IMapParams*>(params15.get());
    EXPECT_EQ(*mapParams->GetRect(), (MapRect{-6144, -6144, 6144, 6144}));
    const uint8_t guid[16] = {0x15, 0x00, 0x5a, 0x7e, 0x00, 0x00, 0x00, 0x40,
                              0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x15};
    EXPECT_EQ(MemCompare(mapParams->GetGuid(), guid, 16), 0);

    MapPackTestModule mission(MapMissionCreate(nullptr, &params, file.get()));
    auto* points = static_cast<IMission*>(mission.get());
    ASSERT_EQ(points->GetInterestPointCount(), 1u);
    MapInterestPoint start{};
    points->GetInterestPoint(0, &start);
    EXPECT_EQ(start.position, (Vec3{0, 0, 0}));
    EXPECT_EQ(start.forward, (Vec3{1, 0, 0}));
    EXPECT_EQ(std::u16string(start.description), u"Start");

    MapPackTestModule areas(AreaCreate(nullptr, &params, file.get()));
    auto* context = static_cast<IAreaContext*>(areas.get());
    EXPECT_EQ(context->FindAreaAt(Vec3{0, 0, 0}, 0, 0), 0x7e5a001500000001ull);
    EXPECT_EQ(context->FindAreaAt(Vec3{2000, 0, 0}, 0, 0), AREA_ID_INVALID);
    // The terrace up the stairs is floor 1, found at the height the
    // character walks at.
    const uint64_t terrace = 0x7e5a001500000003ull;
    EXPECT_EQ(context->FindAreaAt(Vec3{1400, 0, -11}, 0, 0), terrace);
    AreaData terraceData;
    context->GetAreaData(terrace, &terraceData);
    EXPECT_EQ(terraceData.floor, 1);
}

// The terrain module answers every vertex's height and layer as the
// description generated them, over 4 x 4 chunks of the map's rectangle.
void MapPackTestCheckTerrain(NMap::IMap* map, const SMapPackDesc& desc) {
    auto* terrain = static_cast<NTerrain::ITerrainInternal*>(
        static_cast<ITerrain*>(map->GetModule(MAP_MODULE_TERRAIN)));
    ASSERT_TRUE(terrain);
    EXPECT_EQ(terrain->GetDims(), (NTerrain::TrnCoord{128, 128}));
    EXPECT_EQ(terrain->GetChunkDims(), (NTerrain::TrnCoord{4, 4}));
    EXPECT_EQ(*terrain->GetMapRect(), (MapRect{-6144, -6144, 6144, 6144}));
    TrnHeightSource source = {};
    terrain->GetHeightSource(&source, terrain->GetSampleExtent());
    unsigned mismatches = 0;
    bool hills = false;
    for (int32_t vy = 0; vy <= 128; ++vy) {
        for (int32_t vx = 0; vx <= 128; ++vx) {
            const float expected = MapPackTerrainHeight(desc, vx, vy);
            mismatches += terrain->GetSampleHeight(source, uint32_t(vx), uint32_t(vy)) != expected;
            hills = hills || MapPackTerrainLayer(desc, vx, vy) == 1;
        }
    }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_TRUE(hills);
    // The altitude query finds the same heights at the vertices (the north
    // edge, y = 6144, lies outside the map's half-open rectangle).
    for (int32_t vy = 1; vy < 128; vy += 7) {
        for (int32_t vx = 0; vx < 128; vx += 5) {
            float altitude = 0;
            EXPECT_TRUE(terrain->GetAltitudePoint(-6144.0f + 96.0f * float(vx), 6144.0f - 96.0f * float(vy), &altitude));
            EXPECT_EQ(altitude, MapPackTerrainHeight(desc, vx, vy)) << vx << ", " << vy;
        }
    }
    // The start point lies on the valley floor (surface 1); the hills to the
    // north are surface 2.
    EXPECT_EQ(terrain->QuerySurfaceIndex({0, 0}), 1u);
    EXPECT_EQ(terrain->QuerySurfaceIndex({0, 5800}), 2u);
    EXPECT_EQ(terrain->GetTileFlags(0, 0), 1u);
}

// The surfaces of the terrain's indexes: grass on the valley floor, stone on
// the hills (this registry has no collision scene, so no cast hits and the
// paving and the pillar's override have nothing to act on).
void MapPackTestCheckSurfaces(NMap::IMap* map) {
    auto* surfaces = dynamic_cast<NMap::ISurface::ISurfaceContext*>(map->GetModule(MAP_MODULE_SURFACE));
    ASSERT_TRUE(surfaces);
    const struct {
        Vec3 position;
        uint64_t sound;
    } cases[] = {
        {{0, 0, 0}, 0x7e5a0015000000b1ull},
        {{50, -50, 0}, 0x7e5a0015000000b1ull},
        {{0, 5800, 0}, 0x7e5a0015000000b2ull},
    };
    for (const auto& c : cases) {
        uint64_t sound = 0;
        EXPECT_EQ(surfaces->GetSurfaceSound(c.position, &sound, false), 1u) << c.position.y;
        EXPECT_EQ(sound, c.sound) << c.position.y;
    }
}

// The loader's asset service: one file, the map the test built, read at once.
std::vector<uint8_t> s_mapPackTestLoaded;

bool MapPackTestGetInfo(const char16_t* path, uint32_t* size) {
    char16_t demo[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(150015, demo);
    *size = uint32_t(s_mapPackTestLoaded.size());
    return std::u16string(path) == demo;
}

void MapPackTestLoad(const char16_t*, uint32_t size, void* buffer, ILoadNotify* notify, ILoadHandle** handle) {
    auto* record = new CLoadRecord(buffer, size, notify);
    record->AddRef();
    *handle = record;
    if (LoadRecordBegin(record)) {
        MemCopy(buffer, s_mapPackTestLoaded.data(), size);
        LoadRecordComplete(record);
    }
}

// Map 15 of the demonstration set, served at its archive file id, loads
// through the map loader with its parameters, start point and area.
// Map 15's terrain has one chunk material a chunk, each drawing its page of
// the paged image of "trni" and the three layers; the files they name are
// the generated art written beside the map.
TEST(MapPackBuild, DemoMapTerrainHasItsMaterialsAndPagedImage) {
    const SMapPackDesc desc = MapPackTestDemo();
    ASSERT_TRUE(desc.terrain.materials);
    std::vector<SMapPackFile> files;
    std::string error;
    ASSERT_TRUE(MapPackBuild(desc, "Map15.cvmap2", &files, &error)) << error;
    std::vector<uint32_t> artIds;
    for (const SMapPackFile& file : files)
        if (file.fileId && file.name.rfind("Terrain/", 0) == 0)
            artIds.push_back(file.fileId);
    EXPECT_EQ(artIds, (std::vector<uint32_t>{150021, 150022, 150023, 150024}));
    std::vector<uint8_t> bytes = files[0].bytes;
    MapPackTestFile file(PackFileCreateDefault(0, uint32_t(bytes.size()), bytes.data()));
    ASSERT_TRUE(file);
    const auto* trn = static_cast<const PackMapTerrain*>(
        PackFileLockChunkChecked(file.get(), TRN_FOURCC, TRN_VERSION, g_packMapTerrainDef));
    const auto* image = static_cast<const MapTerrainImg*>(
        PackFileLockChunkChecked(file.get(), TRN_IMAGE_FOURCC, TRN_IMAGE_VERSION, g_mapTerrainImgDef));
    ASSERT_TRUE(trn && image);
    const PackMapTerrainMaterials* materials = trn->materials.Get();
    ASSERT_TRUE(materials);
    ASSERT_EQ(materials->materials.Count(), 16u);
    {
        NTerrain::CTrnMaterialMgr mgr;
        mgr.Init({-6144, -6144, 6144, 6144}, {trn->dims[0], trn->dims[1]});
        ASSERT_TRUE(mgr.Load(materials, image));
        IPagedImage* pages = mgr.GetPagedImage();
        ASSERT_TRUE(pages && pages->IsReady());
        ASSERT_EQ(pages->GetLayerCount(), 1u);
        EXPECT_EQ(mgr.GetTextureCount(), 3u + 16u);  // the layers shared by every chunk
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x) {
                SCOPED_TRACE(testing::Message() << x << ", " << y);
                const NTerrain::CTrnMaterial& full =
                    mgr.GetChunkMaterial({x, y})->Slot(NTerrain::CTrnChunkMaterial::TRN_SLOT_FULL);
                ASSERT_EQ(full.GetTextures().Count(), 4u);
                EXPECT_NE(full.GetFile(), nullptr);
                EXPECT_TRUE(NTerrain::TrnVertexFormatCheck(full.GetFvf(), true));
                const auto* page = static_cast<const NTerrain::CTrnTexEmb*>(full.GetTextures()[0]);
                ASSERT_EQ(page->GetKind(), uint32_t(NTerrain::TRN_TEXTURE_KIND_EMBEDDED));
                int32_t position[2] = {};
                page->GetPosition(position);
                EXPECT_EQ(position[0], int32_t(x));
                EXPECT_EQ(position[1], int32_t(y));
                EXPECT_TRUE(pages->HasPage(page->GetLayer(), {page->GetPageX(), page->GetPageY()}));
                for (unsigned layer = 1; layer < 4; ++layer) {
                    const auto* tiled = static_cast<const NTerrain::CTrnTexFile*>(full.GetTextures()[layer]);
                    ASSERT_EQ(tiled->GetKind(), uint32_t(NTerrain::TRN_TEXTURE_KIND_FILE));
                    EXPECT_EQ(ExtractArchiveFileId(tiled->GetName(), nullptr), 150021u + layer);
                }
            }
        EXPECT_FALSE(pages->GetPageSolidColor(0, {0, 0}, nullptr));
    }
    file->UnlockChunk(TRN_IMAGE_FOURCC);
    file->UnlockChunk(TRN_FOURCC);
}

// The environment module weighs the sphere zone east of the start point: at
// its centre it is dominant with full weight, at the start point the global
// is alone.
void MapPackTestCheckEnvironment(NMap::IMap* map, const Vec3& start) {
    auto* environment = static_cast<NMap::IEnv::IEnvContext*>(map->GetModule(MAP_MODULE_ENVIRONMENT));
    ASSERT_TRUE(environment);
    const uint64_t zone = 0x7e5a001500000e01ull;
    ASSERT_TRUE(environment->FindEnvironment(zone));
    const struct {
        Vec3 focus;
        uint64_t dominant;
        float weight;
    } cases[] = {{start, 0, 0.0f}, {start + Vec3{2500.0f, 0.0f, 0.0f}, zone, 1.0f}, {start, 0, 0.0f}};
    for (const auto& c : cases) {
        environment->Update(0.1f, c.focus + Vec3{0.0f, 0.0f, -200.0f}, {1.0f, 0.0f, 0.0f}, c.focus, nullptr);
        EXPECT_EQ(environment->GetDominantEnvironmentId(), c.dominant);
        uint64_t tokens[2] = {};
        float weight = -1.0f;
        environment->GetStrongestAudio(tokens, &weight);
        EXPECT_EQ(weight, c.weight);
    }
}

// The first texel where two chunks of a page side by side (across a column
// edge) or one above the other (across a row edge) do not repeat their
// shared edge, as "x, y", or "" when every edge repeats.
std::string MapPackTestPageEdgeStep(const std::vector<uint32_t>& texels, uint32_t side, uint32_t chunkTexels) {
    for (uint32_t a = 0; a < side; ++a)
        for (uint32_t edge = chunkTexels; edge < side; edge += chunkTexels) {
            if (texels[a * side + edge - 1] != texels[a * side + edge])
                return std::to_string(edge) + ", " + std::to_string(a);
            if (texels[(edge - 1) * side + a] != texels[edge * side + a])
                return std::to_string(a) + ", " + std::to_string(edge);
        }
    return "";
}

// Map 15's page as the terrain's vertices address it: 128 texels a chunk,
// its first and last on the chunk's edge vertices, so the weights run on
// across chunk edges without a step (the path crosses the edge at y = 0).
TEST(MapPackBuild, DemoMapPageWeightsRunOnAcrossChunkEdges) {
    const SMapPackDesc desc = MapPackTestDemo();
    const std::vector<uint32_t> texels = MapPackTerrainPageTexels(desc, 0, 0);
    constexpr uint32_t side = 512;
    ASSERT_EQ(MAP_PACK_TERRAIN_PAGE_SIDE, side);
    ASSERT_EQ(texels.size(), size_t(side) * side);
    EXPECT_EQ(MapPackTestPageEdgeStep(texels, side, side / 4), "");
    const uint32_t edgeRow = 2 * side / 4;  // the chunks' edge at y = 0
    EXPECT_NE(texels[edgeRow * side + side / 2] & 0xFF, 0u) << "the path crosses the edge";
}

// A texel's three weights make 255 whatever the shares: rock and path that
// both round up leave grass at 0, shares out of range are held to 0..1.
TEST(MapPackBuild, PageWeightTexelsMakeFullWeight) {
    const struct {
        float rock, path;
        uint32_t texel;
    } cases[] = {
        {0.0f, 0.0f, 0xFFFF0000u},
        {1.0f, 0.0f, 0xFF00FF00u},
        {0.0f, 1.0f, 0xFF0000FFu},
        {0.25f, 0.5f, 0xFF3F4080u},
        {0.6f / 255.0f, 254.6f / 255.0f, 0xFF0001FEu},
        {-0.5f, 1.5f, 0xFF0000FFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapPackTerrainWeightTexel(c.rock, c.path), c.texel) << c.rock << ", " << c.path;
}

TEST(MapPackBuild, DemoMapLoadsThroughTheMapLoader) {
    std::vector<SMapPackFile> files;
    std::string error;
    ASSERT_TRUE(MapPackBuild(MapPackTestDemo(), "Map15.cvmap2", &files, &error)) << error;
    s_mapPackTestLoaded = files[0].bytes;
    CMapModuleRegistry registry;
    MapModuleRegistryFill(&registry, 0, nullptr);
    MapLoaderSetup setup;
    setup.getInfo = MapPackTestGetInfo;
    setup.load = MapPackTestLoad;
    setup.registry = &registry;
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(150015, path);
    IMapLoader* loader = MapLoaderCreateWith(path, MAP_TYPE_CLIENT, nullptr, MapRect{}, setup);
    for (int frame = 0; frame < 100 && !loader->Advance(100); ++frame) {
    }
    ASSERT_EQ(loader->GetState(), MAP_LOADER_DONE);
    std::unique_ptr<NMap::IMap> map(loader->TakeMap());
    loader->Release();
    EXPECT_EQ(*map->GetRect(), (MapRect{-6144, -6144, 6144, 6144}));
    ASSERT_EQ(map->GetInterestPointCount(), 1u);
    MapInterestPoint start{};
    map->GetInterestPoint(0, &start);
    EXPECT_EQ(std::u16string(start.description), u"Start");
    auto* areas = static_cast<IAreaContext*>(map->GetModule(MAP_MODULE_AREA));
    ASSERT_TRUE(areas);
    EXPECT_EQ(areas->FindAreaAt(start.position, 0, 0), 0x7e5a001500000001ull);
    EXPECT_TRUE(map->HasModule(MAP_MODULE_BLOCK));
    EXPECT_EQ(map->GetLoadProgress(), 1.0f);
    MapPackTestCheckTerrain(map.get(), MapPackTestDemo());
    EXPECT_TRUE(map->HasModule(MAP_MODULE_SHORE));
    EXPECT_TRUE(map->HasModule(MAP_MODULE_RIVER));
    EXPECT_TRUE(map->HasModule(MAP_MODULE_LIGHT));
    MapPackTestCheckSurfaces(map.get());
    MapPackTestCheckEnvironment(map.get(), start.position);
    EXPECT_TRUE(dynamic_cast<ICubeMapContext*>(map->GetModule(MAP_MODULE_CUBE_MAP)));
    s_mapPackTestLoaded.clear();
}

// The tool writes the map file and its block files where the map's blocks
// look for them.
TEST(MapPackTool, WritesTheMapAndItsBlockFiles) {
    CTestFolder folder("MapPackTool");
    ASSERT_TRUE(folder.Valid());
    const std::vector<uint8_t> text = {'t', 'y', 'p', 'e', ' ', 'n', 'g', 'm', 'c', '\n', 'b', 'l', 'o', 'c',
                                       'k', 'f', 'i', 'l', 'e', ' ', '1', ' ', '2', '\n'};
    TestWriteFile(folder.Path("Island.txt"), text);
    ASSERT_TRUE(TestRunProgram({KX_MAP_PACK, folder.Path("Island.txt"), folder.Path("Island.cvmap2")}));
    const std::vector<uint8_t> map = TestReadFile(folder.Path("Island.cvmap2"));
    EXPECT_EQ(PackFileGetType(uint32_t(map.size()), map.data()), PackFourcc('n', 'g', 'm', 'c'));
    const std::vector<uint8_t> block = TestReadFile(folder.Path("Island/Blocks/Island_block_0001_0002.cvblock"));
    EXPECT_EQ(PackFileGetType(uint32_t(block.size()), block.data()), PackFourcc('n', 'g', 'b', 'c'));
    EXPECT_FALSE(TestRunProgram({KX_MAP_PACK, folder.Path("Missing.txt"), folder.Path("Missing.cvmap2")}));
}

}  // namespace
