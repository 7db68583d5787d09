/*
 * Tests that old shore and shadow chunks come out of the client map's chunk filter at their newest
 * version. Each case writes map text to a pack file, with an "oldterrain" line where a chunk must
 * be stored at an older version, runs MfTestFilter on it and reads the records through
 * TMfTestLock. The shore case also locks an unfiltered file of the newest version as its
 * reference, while the shadow cases compare with fixed values.
 */
#include "Engine/Map/Format/MfOldTerrainShore.h"

#include "Engine/Map/Format/MfOldTerrainTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Shores of version 2 simplify with the defaults; the rest of each chain
// is as written.
TEST(MfOldTerrainShore, Version2ChainsSimplifyWithTheDefaults) {
    const std::string shores = "shore 1 2 0.5 0.2 60 10 0.3 0 0 100 0 100 50\nshorematerial Art/foam.amat Art/a.dds\n"
                               "shore 0 0 1 0.1 50 50 0 -5 -5 5 5\n";
    MapPackTestFile newest = MapPackTestOpen(MapPackTestParse("type mapc\n" + shores));
    MapPackTestFile old = MapPackTestOpen(MapPackTestParse("type mapc\n" + shores + "oldterrain shor 2\n"));
    ASSERT_TRUE(newest && old);
    // Shows that the file really starts at version 2; otherwise the filter would have nothing to
    // convert.
    ASSERT_EQ(old->GetChunkVersion(MAP_SHORE_FOURCC), 2u);
    TMfTestLock<MapShore> want(newest.get(), MAP_SHORE_FOURCC, MAP_SHORE_VERSION, g_mapShoreDef);
    // The filter changes the file in place and returns a pointer that old still owns. The lock is
    // declared after old, so it unlocks before the file goes away.
    TMfTestLock<MapShore> got(MfTestFilter(old), MAP_SHORE_FOURCC, MAP_SHORE_VERSION, g_mapShoreDef);
    ASSERT_TRUE(want.Get() && got.Get());
    ASSERT_EQ(got->chains.Count(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const MapShoreChain& chain = got->chains.Data()[i];
        const MapShoreChain& written = want->chains.Data()[i];
        EXPECT_EQ(chain.simplifyDistMin, 150.0f);
        EXPECT_EQ(chain.simplifyDistMax, 300.0f);
        EXPECT_EQ(chain.simplifyDot, 0.98f);
        EXPECT_EQ(chain.flags, written.flags);
        EXPECT_EQ(chain.offset, written.offset);
        EXPECT_EQ(chain.restTime, written.restTime);
        EXPECT_EQ(std::memcmp(chain.fadeRanges, written.fadeRanges, sizeof(chain.fadeRanges)), 0);
        ASSERT_EQ(chain.points.Count(), written.points.Count());
        // The counts are asserted equal first, so the comparison, at 8 bytes a point, stays inside
        // both arrays.
        EXPECT_EQ(std::memcmp(chain.points.Data(), written.points.Data(), chain.points.Count() * 8), 0);
        EXPECT_EQ(MapPackTestText(chain.materialFilename), MapPackTestText(written.materialFilename));
        EXPECT_EQ(chain.textureFilenames.Count(), written.textureFilenames.Count());
    }
}

// A shadow map of version 0 loads as an empty record of version 1: no
// tiles, no sizes, no transform.
TEST(MfOldTerrainShore, AVersion0ShadowMapLoadsEmpty) {
    MapPackTestFile old = MapPackTestOpen(MapPackTestParse("type mapc\nrect 0 0 1000 1000\nshadow 2 2\noldterrain shad 0\n"));
    ASSERT_TRUE(old);
    ASSERT_EQ(old->GetChunkVersion(MAP_SHADOW_FOURCC), 0u);
    TMfTestLock<PackMapShadow> got(MfTestFilter(old), MAP_SHADOW_FOURCC, MAP_SHADOW_VERSION, g_packMapShadowDef);
    ASSERT_TRUE(got.Get());
    const PackMapShadow empty = {};
    // Compares the whole record bytewise, so a count, size or transform value left over from
    // version 0 would fail here.
    EXPECT_EQ(std::memcmp(got.Get(), &empty, sizeof(empty)), 0);
}

// Version 1 chunks stay as they were: "shad" with its tiles, "shex" with
// its file name.
TEST(MfOldTerrainShore, Version1ShadowChunksStayAsWritten) {
    MapPackTestFile inMap = MapPackTestOpen(MapPackTestParse("type mapc\nrect 0 0 1000 1000\nshadow 2 3\n"));
    TMfTestLock<PackMapShadow> shadow(MfTestFilter(inMap), MAP_SHADOW_FOURCC, MAP_SHADOW_VERSION, g_packMapShadowDef);
    ASSERT_TRUE(shadow.Get());
    // 2 x 3 tiles, as the "shadow 2 3" line asks.
    EXPECT_EQ(shadow->tiles.Count(), 6u);
    EXPECT_EQ(shadow->tileDims[0], 64);

    MapPackTestFile named = MapPackTestOpen(MapPackTestParse("type mapc\nrect 0 0 1000 1000\nshadow 2 3 m.cvmap2Shadow\n"));
    TMfTestLock<PackMapShadowExt> ext(MfTestFilter(named), MAP_SHADOW_EXT_FOURCC, MAP_SHADOW_VERSION,
                                      g_packMapShadowExtDef);
    ASSERT_TRUE(ext.Get());
    EXPECT_EQ(MapPackTestText(ext->filename), u"m.cvmap2Shadow");
}

}  // namespace
