// The description's portal manifest lines and chunk "mfst" read back: maps,
// their start points with models, and their portals.

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"

#include "Engine/Map/PortalLoader/PoData.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The cases cover missing words, a word too many and statements before the one they depend on. In
// the portalmodel line without a type, the file name stands where a number is expected, so it
// gives the same fault as the line without a file.
TEST(MapPackPortalParse, NamesTheFaultOfABadPortalLine) {
    const MapPackTestFaultCase cases[] = {
        {"portalmap\n", "portalmap is a map id"},
        {"portalmap 1 2\n", "portalmap is a map id"},
        {"portalstart 1 0 0 0 50\n", "portalstart follows its portalmap"},
        {"portalmap 1\nportalstart 1 0 0 0\n", "portalstart is a token, a position and a radius"},
        {"portalmap 1\nportalmodel 1 0 models/a.modl\n", "portalmodel follows its portalstart"},
        {"portalmap 1\nportalstart 1 0 0 0 50\nportalmodel 1 models/a.modl\n",
         "portalmodel is flags, a type and a model file"},
        {"portalmap 1\nportalstart 1 0 0 0 50\nportalmodel 1 0\n", "portalmodel is flags, a type and a model file"},
        {"portalexit 2 7 0 0 0 100\n", "portalexit follows its portalmap"},
        {"portalmap 1\nportalexit 2 7 0 0 0\n", "portalexit is a map id, a start token, a position and a radius"},
    };
    MapPackTestExpectFaults("type mfst\n", cases);
}

// Two maps, the second without starts or exits, are written and read back through the manifest
// functions. The exit leads to map 9 and token 3, although map 9 lists no start.
TEST(MapPackPortal, WritesTheManifestAsDescribed) {
    const SMapPackDesc desc = MapPackTestParse("type mfst\n"
                                               "portalmap 4\n"
                                               "portalexit 9 3 100 -200 -30.5 150\n"
                                               "portalstart 3 10 20 -5 60\n"
                                               "portalmodel 1 0 models/tree.modl\n"
                                               "portalmodel 0 2 models/rock.modl\n"
                                               "portalmap 9\n");
    MapPackTestFile file = MapPackTestOpen(desc);
    ASSERT_TRUE(file);
    // Created after the file is opened, so the count at the end concerns reading the manifest, not
    // building it.
    CLogCatcher log;
    const ContentPortalManifestV0* manifest = PortalManifestLock(file.get(), u"portals");
    ASSERT_TRUE(manifest);
    ASSERT_EQ(manifest->mapArray.Count(), 2u);
    // Compares addresses: the lookup must return the record inside the locked manifest, here the
    // second one, as map 9 is described second.
    ASSERT_EQ(PortalManifestFindMap(*manifest, 9), &manifest->mapArray.Data()[1]);
    // An id that the manifest does not list gives null.
    EXPECT_EQ(PortalManifestFindMap(*manifest, 5), nullptr);
    const ContentMapV0& map = *PortalManifestFindMap(*manifest, 4);
    ASSERT_EQ(map.mapRedirectorArray.Count(), 1u);
    const ContentMapRedirectorV0& exit = map.mapRedirectorArray.Data()[0];
    EXPECT_EQ(exit.mapId, 9u);
    EXPECT_EQ(exit.token, 3u);
    // A negative and a fractional coordinate show that sign and fraction survive the trip.
    EXPECT_EQ(exit.position[1], -200.0f);
    EXPECT_EQ(exit.position[2], -30.5f);
    EXPECT_EQ(exit.radius, 150.0f);
    ASSERT_EQ(map.mapStartArray.Count(), 1u);
    const ContentMapStartV0& start = map.mapStartArray.Data()[0];
    EXPECT_EQ(start.token, 3u);
    EXPECT_EQ(start.position[0], 10.0f);
    EXPECT_EQ(start.radius, 60.0f);
    ASSERT_EQ(start.modelArray.Count(), 2u);
    // The two models differ in name, flags and type, so these checks also show that their order is
    // kept.
    EXPECT_EQ(MapPackTestText(start.modelArray.Data()[0].filename), u"models/tree.modl");
    EXPECT_EQ(start.modelArray.Data()[0].flags, 1u);
    EXPECT_EQ(start.modelArray.Data()[1].type, 2u);
    // Released before the log is counted, so a message from the release would fail the test too.
    PortalManifestRelease(file.get());
    EXPECT_EQ(log.Count(), 0u);
}

}  // namespace
