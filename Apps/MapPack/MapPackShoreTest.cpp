// The description's shore lines: what they read and the faults they name.

#include "Apps/MapPack/MapPack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The seven numbers after "shore" fill the fields, and all that follow are points. Two shores are
// read so that the material line between them is seen to belong to the one before it: the second
// keeps an empty material.
TEST(MapPackShoreParse, ReadsAShoreAndItsMaterial) {
    SMapPackDesc desc;
    std::string error;
    ASSERT_TRUE(MapPackParse("type mapc\n"
                             "shore 1 2 0.5 0.2 60 10 0.3 0 0 100 0 100 50\n"
                             "shorematerial Art/foam.amat Art/a.dds Art/b.dds\n"
                             "shore 0 0 1 0.1 50 50 0 -5 -5 5 5\n",
                             &desc, &error))
        << error;
    ASSERT_EQ(desc.shores.size(), 2u);
    const SMapPackShore& shore = desc.shores[0];
    EXPECT_EQ(shore.flags, 1u);
    EXPECT_FLOAT_EQ(shore.offset, 2.0f);
    EXPECT_FLOAT_EQ(shore.opacity, 0.5f);
    EXPECT_FLOAT_EQ(shore.animationSpeed, 0.2f);
    // The fifth number, the repeat, lands in edgeSize[0] and the sixth, the width, in edgeSize[1].
    EXPECT_FLOAT_EQ(shore.edgeSize[0], 60.0f);
    EXPECT_FLOAT_EQ(shore.edgeSize[1], 10.0f);
    EXPECT_FLOAT_EQ(shore.restTime, 0.3f);
    EXPECT_EQ(shore.points, (std::vector<float>{0, 0, 100, 0, 100, 50}));
    EXPECT_EQ(shore.material, "Art/foam.amat");
    EXPECT_EQ(shore.textures, (std::vector<std::string>{"Art/a.dds", "Art/b.dds"}));
    EXPECT_TRUE(desc.shores[1].material.empty());
    EXPECT_EQ(desc.shores[1].points, (std::vector<float>{-5, -5, 5, 5}));
}

TEST(MapPackShoreParse, NamesTheFaultOfABadShore) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"type mapc\nshore 0 0 1\n",
         "line 2: a shore is flags, an offset, an opacity, a speed, a repeat, a width and a rest time"},
        {"type mapc\nshore 0 0 1 0.1 50 50 0 1 1\n", "line 2: a shore has two points at least"},
        {"type mapc\nshore 0 0 1 0.1 50 50 0 1 1 2\n", "line 2: a shore's points are two numbers each"},
        {"type mapc\nshore 0 0 1 0.1 50 50 0 1 1 2 inf\n", "line 2: a shore's points are two numbers each"},
        {"type mapc\nshorematerial a.amat\n", "line 2: a shore material follows its shore"},
        {"type mapc\nshore 0 0 1 0.1 50 50 0 1 1 2 2\nshorematerial\n",
         "line 3: a shore material is a file name and texture names"},
    };
    for (const auto& c : cases) {
        // A new description for each case, so that no shore of an earlier text can give a later
        // "shorematerial" something to follow.
        SMapPackDesc desc;
        std::string error;
        EXPECT_FALSE(MapPackParse(c.text, &desc, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace
