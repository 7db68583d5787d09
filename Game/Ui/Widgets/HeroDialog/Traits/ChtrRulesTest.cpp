// The traits page's drawing rules: band art and names by line type, the
// tiers along the band, where slots open on the point track (over the test
// world's tier caps), the major slot's diamond, when a major slot may be
// changed.

#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrRules.h"

#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrTestUtil.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrTraitLine.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrTraitSlotMajor.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

// Listed types take their run's art in order; every other type (and every
// type above 64) has neither art nor name.
TEST(ChtrRulesTest, LineTypesOutsideTheArtTableHaveNeitherArtNorName) {
    const struct {
        uint32_t lineType;
        uint32_t art;  // 0: none
    } cases[] = {
        {0, 0},       {1, 0},       {2, 157274},  {11, 157283}, {12, 0},      {13, 157284}, {17, 157288},
        {18, 0},      {21, 0},      {22, 157289}, {31, 157298}, {32, 0},      {42, 157299}, {46, 157303},
        {47, 0},      {54, 157304}, {58, 157308}, {59, 0},      {60, 157309}, {64, 157313}, {65, 0},
        {1000, 0},
    };
    for (const auto& c : cases) {
        uint32_t art = 1;
        EXPECT_EQ(ChtrBandArtOfLineType(c.lineType, &art), c.art != 0) << c.lineType;
        EXPECT_EQ(art, c.art) << c.lineType;
        EXPECT_EQ(ChtrLineNameTextId(c.lineType), c.art ? 49545 + c.lineType : 0u) << c.lineType;
    }
}

// Tier 1 covers 0..301 of the 621 band units, tiers 2 and 3 the next 160
// each after a gap of 4; the rectangles scale with the drawn band.
TEST(ChtrRulesTest, TheTiersSplitTheBandAtItsDrawnWidth) {
    const struct {
        FrameRect band;
        uint32_t tier;
        float x0, x1;
    } cases[] = {
        {{22, 10, 643, 102}, 1, 22, 323},   {{22, 10, 643, 102}, 2, 327, 483}, {{22, 10, 643, 102}, 3, 487, 643},
        {{0, 0, 1242, 92}, 2, 610, 922},
    };
    for (const auto& c : cases) {
        const FrameRect rect = ChtrTierRect(c.band, c.tier);
        EXPECT_FLOAT_EQ(rect.x0, c.x0) << c.tier;
        EXPECT_FLOAT_EQ(rect.x1, c.x1) << c.tier;
        EXPECT_FLOAT_EQ(rect.y0, c.band.y0);
        EXPECT_FLOAT_EQ(rect.y1, c.band.y1);
    }
    const FrameRect texture = ChtrTierTextureRect(1);
    EXPECT_FLOAT_EQ(texture.x0, 41.0f / 1024);
    EXPECT_FLOAT_EQ(texture.x1, 342.0f / 1024);
    EXPECT_FLOAT_EQ(texture.y0, 16.0f / 128);
    EXPECT_FLOAT_EQ(texture.y1, 108.0f / 128);
}

TEST(ChtrRulesTest, TiersOutsideOneToThreeAssertAndAreEmpty) {
    for (uint32_t tier : {0u, 4u}) {
        CAssertCatcher asserts;
        const FrameRect rect = ChtrTierRect({22, 10, 643, 102}, tier);
        EXPECT_EQ(rect.x0, rect.x1) << tier;
        EXPECT_TRUE(asserts.Saw(tier ? "tierIndex < CHAR_TRAIT_TIER_COUNT" : "tierIndex > 0")) << tier;
    }
}

// Points on an edge count as inside; the corners of the rectangle and the
// points just beyond a slanted edge do not.
TEST(ChtrRulesTest, OnlyTheDiamondOfAMajorSlotTakesThePointer) {
    const float w = 50, h = 60;
    const struct {
        float x, y;
        bool inside;
    } cases[] = {
        {25, 30, true}, {25, 0, true},  {0, 0, false},  {50, 0, false},    {0, 60, false},
        {50, 60, false}, {0, 30, true},  {50, 30, true}, {10, 2, false},    {10, 9, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChtrSlotDiamondContains(c.x, c.y, w, h), c.inside) << c.x << ", " << c.y;
}

TEST(ChtrRulesTest, AMajorSlotChangesOnlyWithoutAnyLock) {
    const struct {
        bool locked, stateLocked, pvpMap, pvpLocked, usable;
    } cases[] = {
        {false, false, false, false, true}, {true, false, false, false, false}, {false, true, false, false, false},
        {false, false, true, true, false},  {false, false, false, true, true},  {false, false, true, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChtrMajorSlotUsable(c.locked, c.stateLocked, c.pvpMap, c.pvpLocked), c.usable)
            << c.locked << c.stateLocked << c.pvpMap << c.pvpLocked;
}

TEST(ChtrRulesTest, ALockedTierNamesTheMissingLevelOrTheMissingProgress) {
    EXPECT_EQ(ChtrLockedTierTextId(20, 30), uint32_t(CHTR_TEXT_TIER_LEVEL));
    EXPECT_EQ(ChtrLockedTierTextId(29, 30), uint32_t(CHTR_TEXT_TIER_LEVEL));
    EXPECT_EQ(ChtrLockedTierTextId(30, 30), uint32_t(CHTR_TEXT_TIER_PROGRESS));
    EXPECT_EQ(ChtrLockedTierTextId(80, 60), uint32_t(CHTR_TEXT_TIER_PROGRESS));
}

// Glow codes run 4008 .. 5007 and wrap.
TEST(ChtrRulesTest, GlowCodesWrapAfterAThousand) {
    EXPECT_EQ(ChtrGlowChildCode(0), 4008u);
    EXPECT_EQ(ChtrGlowChildCode(999), 5007u);
    EXPECT_EQ(ChtrGlowChildCode(1000), 4008u);
    const Vec2 start = ChtrGlowValues(0), middle = ChtrGlowValues(0.3f), end = ChtrGlowValues(2.25f);
    EXPECT_FLOAT_EQ(start.x, 0);
    EXPECT_FLOAT_EQ(middle.x, 0.6f);
    EXPECT_FLOAT_EQ(middle.y, 0.025f);
    EXPECT_FLOAT_EQ(end.x, 1);
    EXPECT_FLOAT_EQ(end.y, 1);
}

using ChtrUnlockPointTest = ChtrTestWorld;

// Minor traits open at 5, 15, 25 and major slots at 10, 20, 30 points; a
// slot past the last tier's cap never opens.
TEST_F(ChtrUnlockPointTest, SlotsOpenAlongThePointTrack) {
    const struct {
        uint32_t index, minor, major;
    } cases[] = {{0, 5, 10}, {1, 15, 20}, {2, 25, 30}, {3, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ChtrMinorUnlockPoint(c.index), c.minor) << c.index;
        EXPECT_EQ(ChtrMajorUnlockPoint(c.index), c.major) << c.index;
    }
}
