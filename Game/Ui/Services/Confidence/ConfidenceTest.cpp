/*
 * Pins the colour table and the level-to-category mapping to literal values, including one
 * category past the end and the widest possible level gap.
 */
#include "Game/Ui/Services/Confidence/Confidence.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

TEST(ConfidenceTest, ColorsOfEveryCategory) {
    const uint32_t expected[CONFIDENCE_LEVELS] = {
        0xFF909090, 0xFF909090, 0xFF909090, 0xFF50E050, 0xFF96E596, 0xFFCAEACA, 0xFFF0F0F0,
        0xFFECB8B8, 0xFFECA5A5, 0xFFEB8888, 0xFFE96868, 0xFFE94040, 0xFFD900D9,
    };
    for (uint32_t confidence = 0; confidence < CONFIDENCE_LEVELS; ++confidence)
        EXPECT_EQ(ConfidenceGetColor(confidence), expected[confidence]) << confidence;
}

TEST(ConfidenceTest, UnknownCategoryIsReportedAndShownEven) {
    CAssertCatcher catcher;
    // CONFIDENCE_LEVELS is 13, one past the last category, so the call must both assert and answer
    // the even colour.
    EXPECT_EQ(ConfidenceGetColor(CONFIDENCE_LEVELS), ConfidenceGetColor(CONFIDENCE_EVEN));
    EXPECT_TRUE(catcher.Saw("No valid case for switch variable 'currentConfidence'"));
}

TEST(ConfidenceTest, CategoryOfALevelDifference) {
    struct Case {
        int32_t own, other;
        uint32_t confidence;
    };
    // Steps are uneven: with own level 20, levels 19 to 21 give 6, but 28, 29 and 30 give 10, 11
    // and 12. The INT32 extremes differ by more than 32 signed bits hold.
    const Case cases[] = {
        {20, 20, 6},  {20, 21, 6},  {20, 19, 6},  {20, 22, 7},  {20, 23, 7},  {20, 24, 8},
        {20, 27, 9},  {20, 28, 10}, {20, 29, 11}, {20, 30, 12}, {20, 35, 12}, {20, 18, 5},
        {20, 17, 5},  {20, 16, 4},  {20, 15, 4},  {20, 14, 3},  {20, 13, 3},  {20, 12, 2},
        {20, 11, 1},  {20, 10, 0},  {20, -50, 0}, {INT32_MIN, INT32_MAX, 12}, {INT32_MAX, INT32_MIN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConfidenceFromLevels(c.own, c.other), c.confidence) << c.own << " " << c.other;
}

}  // namespace
