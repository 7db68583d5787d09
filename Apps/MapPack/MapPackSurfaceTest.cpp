// The description's surface lines: what they read and the faults they name.

#include "Apps/MapPack/MapPack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The lines for chunk (2, 1) and for prop 1501 are split up by other statements, so grouping has
// to work by key and not by neighbouring lines. Chunk (1, 2) swaps the coordinates to show that
// both count, in order.
TEST(MapPackSurfaceParse, ReadsTheTableAndGroupsOverridesByChunkAndProp) {
    SMapPackDesc desc;
    std::string error;
    ASSERT_TRUE(MapPackParse("type mapc\n"
                             "surface 0xA1 0xB1\n"
                             "surface 0xA2 0xB2 7\n"
                             "surfaceterrain 2 1 0xA2 0 1023\n"
                             "surfaceprop 1501 0xA1 3\n"
                             "surfaceterrain 2 1 0xA1 5\n"
                             "surfaceterrain 1 2 0xA1 6\n"
                             "surfaceprop 1501 0xA2 4 65535\n",
                             &desc, &error))
        << error;
    ASSERT_EQ(desc.surfaces.size(), 2u);
    EXPECT_EQ(desc.surfaces[0].id, 0xA1u);
    EXPECT_EQ(desc.surfaces[0].sound, 0xB1u);
    // The first surface line gives no flags, so this is the default.
    EXPECT_EQ(desc.surfaces[0].flags, 0u);
    EXPECT_EQ(desc.surfaces[1].flags, 7u);
    ASSERT_EQ(desc.surfaceTerrain.size(), 2u) << "chunk (2, 1) named twice is one entry";
    const SMapPackSurfaceOverrides& chunk = desc.surfaceTerrain[0];
    EXPECT_EQ(chunk.chunk[0], 2u);
    EXPECT_EQ(chunk.chunk[1], 1u);
    ASSERT_EQ(chunk.overrides.size(), 2u);
    EXPECT_EQ(chunk.overrides[0].surfaceId, 0xA2u);
    // 0 and 1023 are the two ends of the cell range, both accepted.
    EXPECT_EQ(chunk.overrides[0].indexes, (std::vector<uint32_t>{0, 1023}));
    EXPECT_EQ(chunk.overrides[1].indexes, (std::vector<uint32_t>{5}));
    ASSERT_EQ(desc.surfaceProps.size(), 1u);
    EXPECT_EQ(desc.surfaceProps[0].propId, 1501u);
    ASSERT_EQ(desc.surfaceProps[0].overrides.size(), 2u);
    // The second line for the prop lands behind the first; 65535 is the highest shape index.
    EXPECT_EQ(desc.surfaceProps[0].overrides[1].indexes, (std::vector<uint32_t>{4, 65535}));
}

// The cases cover too few words, a word too many, a word that is no number, an override without
// indexes, an index one past its limit (1024, 65536) and a bad word after a good index.
TEST(MapPackSurfaceParse, NamesTheFaultOfABadSurfaceLine) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"surface 1\n", "a surface is an id, a sound and flags"},
        {"surface 1 2 3 4\n", "a surface is an id, a sound and flags"},
        {"surface x 2\n", "a surface is an id, a sound and flags"},
        {"surfaceterrain 1 2 3\n", "a terrain surface is a chunk, a surface id and cells 0 to 1023"},
        {"surfaceterrain 1 2 3 1024\n", "a terrain surface is a chunk, a surface id and cells 0 to 1023"},
        {"surfaceterrain 1 2 3 4 five\n", "a terrain surface is a chunk, a surface id and cells 0 to 1023"},
        {"surfaceprop 1 2\n", "a prop surface is a prop id, a surface id and shapes 0 to 65535"},
        {"surfaceprop 1 2 65536\n", "a prop surface is a prop id, a surface id and shapes 0 to 65535"},
    };
    // Each case starts with a new description and an empty error, so nothing carries over from the
    // one before.
    for (const auto& c : cases) {
        SMapPackDesc desc;
        std::string error;
        EXPECT_FALSE(MapPackParse(std::string("type mapc\n") + c.line, &desc, &error)) << c.line;
        EXPECT_EQ(error, std::string("line 2: ") + c.error) << c.line;
    }
}

}  // namespace
