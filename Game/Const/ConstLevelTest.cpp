/*
 * Pins the level tables to known values and to the rules they share. A list pairs each integer
 * getter with the name of its table, so one loop can check growth for all of them and another the
 * assertion for a level past the end. The critical defense getter returns a float, so it does not
 * fit that list and is checked by statements of its own.
 */
#include "Game/Const/ConstLevel.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using FConstLevelGetter = uint32_t (*)(uint32_t level);

// One integer table under test. The name must match the spelling in the getter's assertion,
// because the out-of-range test builds the expected text from it: "s_monsterPowerLut" gives "level
// < arrsize(s_monsterPowerLut)".
struct ConstLevelTestTable {
    const char* table;
    FConstLevelGetter getter;
};

const ConstLevelTestTable s_constLevelTestTables[] = {
    {"s_experienceForLevelLut", ConstExperienceForLevel},
    {"s_itemCoinValueLut", ConstItemCoinValueForLevel},
    {"s_itemUpgradeAttributeBaseLut", ConstItemUpgradeAttributeBaseForLevel},
    {"s_monsterAttributeLut", ConstMonsterAttributeForLevel},
    {"s_monsterDefenseLut", ConstMonsterDefenseForLevel},
    {"s_monsterHealthLut", ConstMonsterHealthForLevel},
    {"s_monsterPowerLut", ConstMonsterPowerForLevel},
    {"s_playerAttributeBaseLut", ConstPlayerAttributeBaseForLevel},
    {"s_playerAttributeMaxLut", ConstPlayerAttributeMaxForLevel},
    {"s_playerHealthLut", ConstPlayerHealthForLevel},
    {"s_playerItemDefenseLut", ConstPlayerItemDefenseForLevel},
    {"s_playerItemPowerLut", ConstPlayerItemPowerForLevel},
};

TEST(ConstLevelTest, EntriesByLevel) {
    struct Case {
        FConstLevelGetter getter;
        uint32_t level;
        uint32_t value;
    };
    // The band cases sit on both sides of a change of step. Monster health rises by 20 up to level
    // 19 (19 * 20 = 380), then by 50, so level 20 holds 430 and level 39 holds 430 + 19 * 50 =
    // 1380; from level 40 the step is 100. A band that starts one level early or late would miss
    // these values.
    const Case cases[] = {
        {ConstExperienceForLevel, 0, 0},                  {ConstExperienceForLevel, 1, 0},
        {ConstExperienceForLevel, 2, 4000},               {ConstExperienceForLevel, 10, 44830},
        {ConstExperienceForLevel, 50, 898440},            {ConstExperienceForLevel, 99, 12682140},
        {ConstExperienceForLevel, 100, 13370140},         {ConstItemCoinValueForLevel, 0, 0},
        {ConstItemCoinValueForLevel, 1, 4},               {ConstItemCoinValueForLevel, 18, 20},
        {ConstItemCoinValueForLevel, 100, 78},            {ConstMonsterAttributeForLevel, 0, 5},
        {ConstMonsterAttributeForLevel, 50, 516},         {ConstMonsterAttributeForLevel, 100, 2237},
        {ConstMonsterDefenseForLevel, 0, 123},            {ConstMonsterDefenseForLevel, 70, 1000},
        {ConstMonsterDefenseForLevel, 100, 1703},         {ConstMonsterPowerForLevel, 0, 162},
        {ConstMonsterPowerForLevel, 26, 743},             {ConstMonsterPowerForLevel, 100, 4902},
        {ConstPlayerAttributeMaxForLevel, 0, 80},         {ConstPlayerAttributeMaxForLevel, 54, 1340},
        {ConstPlayerAttributeMaxForLevel, 100, 3660},     {ConstPlayerItemDefenseForLevel, 0, 115},
        {ConstPlayerItemDefenseForLevel, 60, 714},        {ConstPlayerItemDefenseForLevel, 100, 1501},
        // The tables that follow a band rule, at the ends of their bands.
        {ConstMonsterHealthForLevel, 0, 0},               {ConstMonsterHealthForLevel, 1, 20},
        {ConstMonsterHealthForLevel, 19, 380},            {ConstMonsterHealthForLevel, 20, 430},
        {ConstMonsterHealthForLevel, 39, 1380},           {ConstMonsterHealthForLevel, 40, 1480},
        {ConstMonsterHealthForLevel, 59, 3380},           {ConstMonsterHealthForLevel, 60, 3530},
        {ConstMonsterHealthForLevel, 79, 6380},           {ConstMonsterHealthForLevel, 80, 6580},
        {ConstMonsterHealthForLevel, 100, 10580},         {ConstPlayerHealthForLevel, 100, 10580},
        {ConstPlayerHealthForLevel, 20, 430},             {ConstPlayerAttributeBaseForLevel, 0, 20},
        {ConstPlayerAttributeBaseForLevel, 9, 56},        {ConstPlayerAttributeBaseForLevel, 10, 62},
        {ConstPlayerAttributeBaseForLevel, 100, 1340},    {ConstItemUpgradeAttributeBaseForLevel, 0, 150},
        {ConstItemUpgradeAttributeBaseForLevel, 9, 258},  {ConstItemUpgradeAttributeBaseForLevel, 10, 276},
        {ConstItemUpgradeAttributeBaseForLevel, 79, 2778},
        {ConstItemUpgradeAttributeBaseForLevel, 80, 2838}, {ConstItemUpgradeAttributeBaseForLevel, 100, 4038},
        {ConstPlayerItemPowerForLevel, 0, 170},           {ConstPlayerItemPowerForLevel, 9, 197},
        {ConstPlayerItemPowerForLevel, 10, 202},          {ConstPlayerItemPowerForLevel, 89, 997},
        {ConstPlayerItemPowerForLevel, 90, 1012},          {ConstPlayerItemPowerForLevel, 99, 1147},
        {ConstPlayerItemPowerForLevel, 100, 1162},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.getter(c.level), c.value) << "level " << c.level << " value " << c.value;
}

TEST(ConstLevelTest, CriticalDefenseIsTheNearestFloatOfItsTenths) {
    struct Case {
        uint32_t level;
        float value;
    };
    // EXPECT_EQ compares floats exactly, so a table filled by adding up 0.1f could fail through
    // rounding. The step widens every 20 levels: 0.1 up to level 20, 0.2 up to 40 (3.0 + 20 * 0.2
    // = 7.0), 0.3 up to 60, 0.4 up to 80 and 0.5 up to 100.
    const Case cases[] = {
        {0, 1.0f},   {1, 1.1f},   {2, 1.2f},   {3, 1.3f},   {20, 3.0f},  {21, 3.2f},  {40, 7.0f},
        {41, 7.3f},  {60, 13.0f}, {61, 13.4f}, {80, 21.0f}, {81, 21.5f}, {99, 30.5f}, {100, 31.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConstCriticalDefenseForLevel(c.level), c.value) << c.level;
}

TEST(ConstLevelTest, EveryTableGrowsWithTheLevel) {
    for (const ConstLevelTestTable& t : s_constLevelTestTables) {
        // Starts at 1 because level - 1 would wrap at 0. Equal neighbours are allowed: experience
        // is 0 for levels 0 and 1, and coin value climbs only from 0 to 78 over 100 levels, so
        // some steps must be flat.
        for (uint32_t level = 1; level <= CONST_LEVEL_MAX; ++level)
            EXPECT_GE(t.getter(level), t.getter(level - 1)) << t.table << " level " << level;
    }
    for (uint32_t level = 1; level <= CONST_LEVEL_MAX; ++level)
        EXPECT_GT(ConstCriticalDefenseForLevel(level), ConstCriticalDefenseForLevel(level - 1)) << level;
    // Monster and player health must stay equal level by level, so changing one table alone fails
    // here.
    for (uint32_t level = 0; level <= CONST_LEVEL_MAX; ++level)
        EXPECT_EQ(ConstMonsterHealthForLevel(level), ConstPlayerHealthForLevel(level)) << level;
}

TEST(ConstLevelTest, ALevelOutOfRangeAssertsAndAnswersLevel100) {
    for (const ConstLevelTestTable& t : s_constLevelTestTables) {
        const uint32_t last = t.getter(CONST_LEVEL_MAX);
        // 101 is the first level past the end; 0xFFFFFFFF is the largest value and also what -1
        // turns into.
        for (uint32_t level : {uint32_t(CONST_LEVELS), 1000u, 0xFFFFFFFFu}) {
            // A new catcher for each level keeps the lists apart: the comparison wants exactly one
            // text, so a missing or a second assertion fails.
            CAssertCatcher asserts;
            EXPECT_EQ(t.getter(level), last) << t.table << " level " << level;
            EXPECT_EQ(asserts.Texts(), std::vector<std::string>{std::string("level < arrsize(") + t.table + ")"})
                << t.table;
        }
    }
    CAssertCatcher asserts;
    EXPECT_EQ(ConstCriticalDefenseForLevel(CONST_LEVELS), 31.0f);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"level < arrsize(s_criticalDefenseLut)"});
}

}  // namespace
