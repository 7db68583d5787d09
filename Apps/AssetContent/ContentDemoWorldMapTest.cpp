// The demonstration set's world map: the map layout's floors name the
// artwork's nine paged images by the ids the writer gives them, its maps
// lie where the artwork draws them, and the artwork shows map 15's ground
// (grass at the start point, the lake's water), the land about the region
// and the sea on the overview, and nothing past the maps on the levels.

#include "Apps/AssetContent/ContentDemo.h"
#include "Apps/PagedImagePack/PagedImagePackWorldMap.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Services/File3/File.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::u16string ContentDemoWorldMapTestName(const CStrPtr& file) {
    return file.m_str ? std::u16string(file.m_str) : u"(none)";
}

std::u16string ContentDemoWorldMapTestId(uint32_t fileId) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(fileId, path);
    return path;
}

// The texel of the artwork at a floor pixel (full detail) on the level of
// that shift.
uint32_t ContentDemoWorldMapTestTexel(const SPagedImagePackWorldMap& floor, uint32_t shift, uint32_t x, uint32_t y) {
    const uint32_t page = PAGED_IMAGE_PACK_WORLD_MAP_PAGE_SIDE;
    const uint32_t tx = x >> shift;
    const uint32_t ty = y >> shift;
    return PagedImagePackWorldMapPageTexels(floor, shift, tx / page, ty / page)[(ty % page) * page + tx % page];
}

// Map 15's point at world (x, y) in floor pixels.
std::pair<uint32_t, uint32_t> ContentDemoWorldMapTestAt(float x, float y) {
    const uint32_t* rect = CONTENT_DEMO_WORLD_MAP_MAP15_RECT;
    return {uint32_t(float(rect[0]) + (x + 6144.0f) / 12288.0f * float(rect[2] - rect[0])),
            uint32_t(float(rect[3]) - (y + 6144.0f) / 12288.0f * float(rect[3] - rect[1]))};
}

}  // namespace

TEST(ContentDemoWorldMapTest, TheLayoutsFloorsNameTheArtworkAndItsMapsLieWhereItDrawsThem) {
    CContentTestThreadContext thread;
    const CContentTestBuiltPacks packs(KX_CONTENT_PACK_DEMO_DIR,
                                       std::string(ContentDemoSourceDir()) + "/Apps/ContentPack/Demo/ContentKey.txt");
    ASSERT_TRUE(packs.Loaded());
    uint32_t cursor = 0;
    const auto* layout =
        static_cast<const Content::IMapLayoutDef*>(CnContextGet()->GetNext(21, &cursor));
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->GetContinentCount(), 1u);
    const Content::IMapLayoutContinent* continent = layout->GetContinent(0);
    ASSERT_EQ(continent->GetFloorCount(), 2u);
    for (uint32_t f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        const Content::IMapLayoutContinentFloor* floor = continent->GetFloor(f);
        EXPECT_EQ(floor->GetFloor(), int32_t(f));
        EXPECT_EQ(floor->GetDimsTexture().v[0], int32_t(CONTENT_DEMO_WORLD_MAP_SIDE));
        EXPECT_EQ(floor->GetDimsTexture().v[1], int32_t(CONTENT_DEMO_WORLD_MAP_SIDE));
        // In the writer's order: level 0 A, levels 0 and 1 B, level 1 A,
        // level 2 A and B, level 3 A and B, the overview A and B.
        const CStrPtr files[PAGED_IMAGE_PACK_WORLD_MAP_TABLES] = {
            floor->GetFileSectorSatellite(),    floor->GetFileMapParchment(),       floor->GetFileMapSatellite(),
            floor->GetFileRegionSatellite(),    floor->GetFileRegionParchment(),    floor->GetFileContinentSatellite(),
            floor->GetFileContinentParchment(), floor->GetFileBackdropSatellite(), floor->GetFileBackdropParchment()};
        for (uint32_t i = 0; i < PAGED_IMAGE_PACK_WORLD_MAP_TABLES; ++i)
            EXPECT_EQ(ContentDemoWorldMapTestName(files[i]), ContentDemoWorldMapTestId(CONTENT_DEMO_WORLD_MAP_FILE_ID + i))
                << i;
        ASSERT_EQ(floor->GetRegionCount(), 1u);
        const Content::IMapLayoutRegion* region = floor->GetRegion(0);
        for (uint32_t m = 0; m < region->GetMapCount(); ++m) {
            const Content::IMapLayoutMap* map = region->GetMap(m);
            const uint32_t* drawn = map->GetName()->GetDataId() == 15 ? CONTENT_DEMO_WORLD_MAP_MAP15_RECT
                                                                      : CONTENT_DEMO_WORLD_MAP_MAP16_RECT;
            const int64_t* rect = map->GetContinentRectColor();
            ASSERT_NE(rect, nullptr);
            for (uint32_t i = 0; i < 4; ++i)
                EXPECT_EQ(rect[i], int64_t(drawn[i])) << "map " << map->GetName()->GetDataId() << " corner " << i;
        }
    }
}

TEST(ContentDemoWorldMapTest, TheArtworkShowsMapFifteensGroundOverTheSea) {
    SPagedImagePackWorldMap floor;
    ASSERT_TRUE(ContentDemoWorldMapFloor(ContentDemoSourceDir(), ContentDemoSources{}, &floor));
    const auto green = [](uint32_t argb) {
        return (argb >> 24) == 0xFF && (argb >> 8 & 0xFF) > (argb >> 16 & 0xFF) && (argb >> 8 & 0xFF) > (argb & 0xFF);
    };
    const auto blue = [](uint32_t argb) {
        return (argb >> 24) == 0xFF && (argb & 0xFF) > (argb >> 16 & 0xFF) && (argb & 0xFF) > (argb >> 8 & 0xFF);
    };
    const auto start = ContentDemoWorldMapTestAt(-600.0f, 600.0f);
    const auto lake = ContentDemoWorldMapTestAt(1300.0f, -800.0f);
    for (uint32_t shift = 0; shift <= 3; ++shift) {
        SCOPED_TRACE(shift);
        EXPECT_TRUE(green(ContentDemoWorldMapTestTexel(floor, shift, start.first, start.second)));
        EXPECT_TRUE(blue(ContentDemoWorldMapTestTexel(floor, shift, lake.first, lake.second)));
        EXPECT_EQ(ContentDemoWorldMapTestTexel(floor, shift, 100, 100) >> 24, 0u) << "transparent past the maps";
    }
    const uint32_t overview = PAGED_IMAGE_PACK_WORLD_MAP_OVERVIEW_SHIFT;
    EXPECT_TRUE(blue(ContentDemoWorldMapTestTexel(floor, overview, 100, 100))) << "the sea";
    EXPECT_TRUE(green(ContentDemoWorldMapTestTexel(floor, overview, 8000, 8000))) << "the land about the region";
    EXPECT_TRUE(green(ContentDemoWorldMapTestTexel(floor, overview, start.first, start.second))) << "the map itself";
}
