// The environment chunk written at older versions and brought back by the
// map's chunk table.

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"
#include "Engine/Map/Environment/EnvFormat.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapModule.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MapPackOldEnv, RefusesVersionsWithoutALayout) {
    // One below the first layout, one above the newest, a word that is no number, and a second
    // number after a valid one. The first case spells out both limits, so it needs changing when
    // either of them moves.
    const MapPackTestFaultCase cases[] = {
        {"envversion 28\n", "envversion takes one version from 29 to 74"},
        {"envversion 75\n", "envversion takes one version"},
        {"envversion forty\n", "envversion takes one version"},
        {"envversion 40 41\n", "envversion takes one version"},
    };
    MapPackTestExpectFaults("type mapc\n", cases);
}

// Writes the chunk at an older version, lets the map's filters convert it, and checks that values
// from the description survive both ways.
TEST(MapPackOldEnv, WritesTheChunkAtItsVersion) {
    // 29 and 74 are the ends of the accepted range. 74 is the newest version, for which
    // MapPackOldEnvWrite leaves the chunk alone.
    for (uint32_t version : {29u, 44u, 65u, 66u, 73u, 74u}) {
        SCOPED_TRACE(version);
        const std::string text = "type mapc\n"
                                 "envlight day 1 2 3 1.5 0 0 -1\n"
                                 "envhaze day 1 2 3 4 5 6 7 8 100 900 9 10 11 12 3 4 5 6 7\n"
                                 "envlocal 7 3\n"
                                 "envversion " + std::to_string(version) + "\n";
        MapPackTestFile file = MapPackTestOpen(MapPackTestParse(text));
        ASSERT_TRUE(file);
        // Checked before the filters run; otherwise a chunk written at the newest version would
        // pass everything below without any conversion.
        EXPECT_EQ(file->GetChunkVersion(ENV_FOURCC), version);
        MapApplyChunkFilters(file.get(), MAP_TYPE_CLIENT, u"maps/test");
        // Has to hold before going on, since the lock below asks for the newest version and
        // definition.
        ASSERT_EQ(file->GetChunkVersion(ENV_FOURCC), ENV_VERSION);
        const auto* root = static_cast<const PackMapEnvironment*>(
            PackFileLockChunkChecked(file.get(), ENV_FOURCC, ENV_VERSION, g_packMapEnvironmentDef));
        ASSERT_TRUE(root);
        const PackMapEnvDataCommon& global = root->dataGlobal.Get()->common;
        ASSERT_GE(global.lighting.Count(), 1u);
        ASSERT_EQ(global.lighting.Data()[0].lights.Count(), 1u);
        // The expected values come from the text above: 1.5 from envlight, 900 from envhaze, and
        // guid 7 with type 3 from envlocal.
        EXPECT_EQ(float(global.lighting.Data()[0].lights.Data()[0].Get()->intensity), 1.5f);
        ASSERT_GE(global.haze.Count(), 1u);
        EXPECT_EQ(float(global.haze.Data()[0].Get()->distRange[1]), 900.0f);
        ASSERT_EQ(root->dataLocalArray.Count(), 1u);
        EXPECT_EQ(uint64_t(root->dataLocalArray.Data()[0].guid), 7u);
        EXPECT_EQ(unsigned(root->dataLocalArray.Data()[0].type), unsigned(ENV_LOCAL_TYPE_SCRIPT));
        file->UnlockChunk(ENV_FOURCC);
    }
}

}  // namespace
