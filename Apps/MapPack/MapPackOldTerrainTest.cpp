// The description's old chunk lines: the versions they write and the faults
// they name.

#include "Apps/MapPack/MapPackTestUtil.h"
#include "Apps/MapPack/MapPackWords.h"
#include "Engine/Map/Format/MfOldTerrain.h"
#include "Engine/Map/Format/MfOldTerrainShore.h"
#include "Engine/Map/Format/MfOldTerrainZones.h"

#include <gtest/gtest.h>

namespace {

TEST(MapPackOldTerrain, NamesTheFaultOfABadLine) {
    const char* fault = "an old chunk is trn, trni, zon2, shor or shad and one of its versions with a layout";
    const MapPackTestFaultCase cases[] = {
        {"oldterrain\n", fault},          {"oldterrain trn\n", fault},     {"oldterrain trn 9\n", fault},
        {"oldterrain trn 15\n", fault},   {"oldterrain zon2 10\n", fault}, {"oldterrain shor 1\n", fault},
        {"oldterrain shex 1\n", fault},   {"oldterrain shad 2\n", fault},  {"oldterrain trni 0 1\n", fault},
    };
    MapPackTestExpectFaults("type mapc\n", cases);
}

// Map 15 (and a shadow map) with a chunk at each version that has a layout:
// the chunk is stored at that version, and its records lie inside it by that
// version's layout.
TEST(MapPackOldTerrain, WritesEachChunkAtEachVersionInItsLayout) {
    const struct {
        const char* word;
        uint32_t fourcc;
        uint32_t first;
        uint32_t count;
        const PackFilterVersion* versions;
    } kinds[] = {
        {"trn", TRN_FOURCC, MF_TRN_FIRST_LAYOUT, MF_TRN_VERSION_COUNT, g_mfTerrainVersions},
        {"trni", TRN_IMAGE_FOURCC, 0, MF_TRN_IMAGE_VERSION_COUNT, g_mfTerrainImageVersions},
        {"zon2", MapZone::ZONE_CHUNK_FOURCC, MF_ZONE_FIRST_LAYOUT, MF_ZONE_VERSION_COUNT, g_mfZoneVersions},
        {"shor", MAP_SHORE_FOURCC, MF_SHORE_FIRST_LAYOUT, MF_SHORE_VERSION_COUNT, g_mfShoreVersions},
        {"shad", MAP_SHADOW_FOURCC, 0, MF_SHADOW_VERSION_COUNT, g_mfShadowVersions},
    };
    for (const auto& kind : kinds) {
        for (uint32_t version = kind.first; version < kind.count; ++version) {
            SMapPackDesc desc = MapPackTestMap15();
            desc.shadow = {};  // a small shadow of one tile in place of the map's
            std::string error;
            CMpkWords shadow("1 1");
            ASSERT_TRUE(MapPackShadowParse("shadow", shadow, &desc, &error)) << error;
            desc.oldTerrain.chunks.push_back({kind.fourcc, version});
            MapPackTestFile file = MapPackTestOpen(desc);
            ASSERT_TRUE(file);
            EXPECT_EQ(file->GetChunkVersion(kind.fourcc), version) << kind.word << " " << version;
            EXPECT_NE(file->LockChunkChecked(kind.fourcc, version, kind.versions[version].rootType), nullptr)
                << kind.word << " " << version;
            file->UnlockChunk(kind.fourcc);
        }
    }
}

}  // namespace
