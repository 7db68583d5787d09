/*
 * Answers per-level lookups from tables fixed at compile time, with one entry for each level from
 * 0 to 100. Some tables are summed from a start value and a step that depends on the level; the
 * others are written out number by number. Every public function goes through one read helper,
 * which asserts on a level past the end and then falls back to the top level's entry. The tables
 * are constants, so the lookups share no changing state and may be called in any order.
 */
#include "Game/Const/ConstLevel.h"

#include "Core/Common/Assert.h"

#include <algorithm>
#include <array>

namespace {

// The length is part of the type, so one initialiser too many in a written-out table doesn't
// compile.
template <typename T>
using ConstLevelTable = std::array<T, CONST_LEVELS>;

// A table whose entry at each level L >= 1 is the previous one plus the
// step of L.
template <typename TStep>
constexpr ConstLevelTable<uint32_t> ConstLevelAccumulate(uint32_t first, TStep step) {
    // The step is called for level 1 and up, never for 0. The critical defense step relies on
    // this: its level - 1 would wrap round at 0.
    ConstLevelTable<uint32_t> table{};
    table[0] = first;
    for (uint32_t level = 1; level < CONST_LEVELS; ++level)
        table[level] = table[level - 1] + step(level);
    return table;
}

// Tenths: 1.0 at level 0, then 0.1 a level up to 20, 0.2 up to 40, ...,
// 0.5 up to 100. Each entry is the float nearest the decimal value.
constexpr ConstLevelTable<float> ConstLevelBuildCriticalDefense() {
    // The sum is kept in whole tenths and divided once per entry. Adding 0.1f again and again
    // would pile up rounding errors. Level 20 has 10 + 20 = 30 tenths, so 3.0; level 21 adds 2
    // tenths and gives 3.2.
    const ConstLevelTable<uint32_t> tenths =
        ConstLevelAccumulate(10, [](uint32_t level) { return (level - 1) / 20 + 1; });
    ConstLevelTable<float> table{};
    for (uint32_t level = 0; level < CONST_LEVELS; ++level)
        table[level] = float(tenths[level]) / 10.0f;
    return table;
}

// Each step is what reaching that level adds, so the new rate starts at the level that opens the
// bracket: level 19 has 19 * 20 = 380, and level 20 has 380 + 50 = 430.
constexpr uint32_t s_healthSteps[] = {20, 50, 100, 150, 200};  // levels 1-19, 20-39, ..., 80-100
// Eleven entries, because level / 10 reaches 10 at level 100; that last entry serves this one
// level.
constexpr uint32_t s_itemPowerSteps[] = {3, 5, 6, 8, 9, 11, 12, 14, 15, 15, 15};  // by level / 10

constexpr ConstLevelTable<float> s_criticalDefenseLut = ConstLevelBuildCriticalDefense();
// Level 100 gives 100 / 20 = 5, one past the five steps, so the index is capped at 4.
constexpr ConstLevelTable<uint32_t> s_monsterHealthLut =
    ConstLevelAccumulate(0, [](uint32_t level) { return s_healthSteps[std::min(level / 20, 4u)]; });
// A copy of the monster table: a change to the health steps moves players and monsters together.
// It has a name of its own, which the bound's assert text shows.
constexpr ConstLevelTable<uint32_t> s_playerHealthLut = s_monsterHealthLut;
// The step grows by 2 every ten levels: nine steps of 4 give 20 + 36 = 56 at level 9, and level 10
// adds 6 for 62.
constexpr ConstLevelTable<uint32_t> s_playerAttributeBaseLut =
    ConstLevelAccumulate(20, [](uint32_t level) { return 4 + 2 * (level / 10); });
// The step grows by 6 every ten levels until it reaches 12 + 6 * 8 = 60 at level 80. From level 90
// on the cap holds it there, where the formula would give 66.
constexpr ConstLevelTable<uint32_t> s_itemUpgradeAttributeBaseLut =
    ConstLevelAccumulate(150, [](uint32_t level) { return std::min(12 + 6 * (level / 10), 60u); });
constexpr ConstLevelTable<uint32_t> s_playerItemPowerLut =
    ConstLevelAccumulate(170, [](uint32_t level) { return s_itemPowerSteps[level / 10]; });

// Checks the whole sum: 10 + 20 * (1 + 2 + 3 + 4 + 5) = 310 tenths. The exact float comparison
// works because 31 has an exact float value.
static_assert(s_criticalDefenseLut[CONST_LEVEL_MAX] == 31.0f);
// 380 up to level 19, then 1000, 2000 and 3000 for the next three brackets, and 21 * 200 = 4200
// for levels 80 to 100.
static_assert(s_monsterHealthLut[CONST_LEVEL_MAX] == 10580);
static_assert(s_playerAttributeBaseLut[CONST_LEVEL_MAX] == 1340);
// 150 + 9 * 12 = 258 at level 9, then 3720 for levels 10 to 99 and 60 for level 100.
static_assert(s_itemUpgradeAttributeBaseLut[CONST_LEVEL_MAX] == 4038);
// 170 + 9 * 3 = 197 at level 9, then 950 for levels 10 to 99 and 15 for level 100.
static_assert(s_playerItemPowerLut[CONST_LEVEL_MAX] == 1162);

// Levels 0 and 1 both read 0; the first entry above it is 4000 at level 2.
constexpr ConstLevelTable<uint32_t> s_experienceForLevelLut = {
    0,        0,        4000,     8220,     12660,    17340,    22280,    27480,    32960,    38740,
    44830,    51250,    58010,    65140,    72650,    80570,    88910,    97700,    106970,   116740,
    127040,   137940,   149340,   161440,   174140,   187540,   201640,   216540,   232240,   248740,
    266140,   284440,   303740,   324140,   345640,   368240,   392140,   417240,   443740,   471640,
    501040,   532040,   564740,   599240,   635540,   673840,   714140,   756640,   801440,   848640,
    898440,   950940,   1006240,  1064540,  1125940,  1190640,  1258840,  1330740,  1406540,  1486340,
    1570440,  1659140,  1752640,  1851140,  1955140,  2064140,  2179140,  2301140,  2429140,  2564140,
    2706140,  2856140,  3014140,  3181140,  3357140,  3542140,  3737140,  3942140,  4159140,  4387140,
    4628140,  4882140,  5149140,  5431140,  5728140,  6041140,  6371140,  6718140,  7084140,  7470140,
    7877140,  8306140,  8758140,  9234140,  9736140,  10265140, 10822140, 11410140, 12029140, 12682140,
    13370140,
};

// Neighbouring levels can share a value, as 17 and 18 do with 20, so a value doesn't identify its
// level.
constexpr ConstLevelTable<uint32_t> s_itemCoinValueLut = {
    0,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 20, 21, 22, 23, 24, 24, 25, 26,
    26, 27, 28, 28, 29, 30, 31, 31, 32, 33, 33, 34, 35, 35, 36, 37, 38, 38, 39, 40, 40, 41, 42, 42, 43, 44,
    45, 45, 46, 47, 47, 48, 49, 49, 50, 51, 52, 52, 53, 54, 54, 55, 56, 56, 57, 58, 59, 59, 60, 61, 61, 62,
    63, 63, 64, 65, 66, 66, 67, 68, 68, 69, 70, 70, 71, 72, 73, 73, 74, 75, 75, 76, 77, 77, 78,
};

constexpr ConstLevelTable<uint32_t> s_monsterAttributeLut = {
    5,    10,   17,   22,   27,   35,   44,   48,   52,   56,   62,   68,   74,   80,   86,   92,   98,
    104,  110,  116,  124,  132,  140,  148,  156,  164,  172,  180,  188,  196,  206,  218,  231,  243,
    256,  269,  282,  295,  309,  323,  339,  355,  372,  389,  406,  423,  441,  459,  477,  495,  516,
    537,  559,  581,  603,  625,  648,  671,  694,  717,  744,  770,  797,  825,  852,  880,  908,  937,
    966,  995,  1028, 1060, 1093, 1127, 1161, 1195, 1229, 1264, 1299, 1335, 1374, 1413, 1453, 1493, 1534,
    1575, 1616, 1658, 1700, 1743, 1786, 1829, 1873, 1917, 1961, 2006, 2052, 2098, 2144, 2190, 2237,
};

// Level 0 is a real entry here, not a blank. From level 80 on each level adds 24: 1223 + 20 * 24 =
// 1703 at level 100.
constexpr ConstLevelTable<uint32_t> s_monsterDefenseLut = {
    123,  128,  134,  138,  143,  148,  153,  158,  162,  167,  175,  183,  191,  198,  206,  214,  222,
    229,  237,  245,  255,  264,  274,  284,  293,  303,  312,  322,  332,  341,  354,  367,  379,  392,
    404,  417,  429,  442,  454,  467,  482,  496,  510,  525,  539,  554,  568,  582,  597,  611,  629,
    646,  664,  681,  698,  715,  733,  750,  767,  785,  804,  824,  843,  862,  881,  900,  920,  939,
    958,  977,  1000, 1022, 1044, 1066, 1088, 1110, 1132, 1154, 1177, 1199, 1223, 1247, 1271, 1295, 1319,
    1343, 1367, 1391, 1415, 1439, 1463, 1487, 1511, 1535, 1559, 1583, 1607, 1631, 1655, 1679, 1703,
};

// The steps are uneven (17, 18, 17, 17, 18 from level 0), so a single step function with brackets
// doesn't reproduce them; entries are changed one by one.
constexpr ConstLevelTable<uint32_t> s_monsterPowerLut = {
    162,  179,  197,  214,  231,  249,  267,  286,  303,  322,  344,  367,  389,  412,  434,  458,  482,
    505,  529,  553,  581,  609,  637,  666,  694,  724,  743,  763,  783,  803,  828,  853,  879,  906,
    932,  959,  987,  1015, 1043, 1072, 1105, 1138, 1171, 1206, 1241, 1276, 1312, 1347, 1384, 1421, 1464,
    1508, 1552, 1595, 1640, 1686, 1733, 1780, 1826, 1874, 1926, 1981, 2034, 2089, 2144, 2199, 2257, 2314,
    2371, 2429, 2495, 2560, 2627, 2695, 2762, 2832, 2900, 2971, 3042, 3113, 3191, 3269, 3348, 3427, 3508,
    3589, 3671, 3754, 3838, 3922, 4007, 4093, 4180, 4267, 4356, 4445, 4535, 4625, 4717, 4809, 4902,
};

constexpr ConstLevelTable<uint32_t> s_playerAttributeMaxLut = {
    80,   100,  110,  120,  130,  140,  150,  160,  170,  180,  200,  210,  230,  250,  260,  280,  300,
    310,  330,  340,  370,  390,  410,  430,  450,  470,  500,  520,  540,  560,  590,  610,  640,  670,
    700,  720,  750,  780,  800,  830,  860,  890,  930,  960,  990,  1020, 1060, 1090, 1120, 1150, 1190,
    1230, 1270, 1310, 1340, 1380, 1420, 1460, 1490, 1530, 1580, 1620, 1660, 1700, 1750, 1790, 1830, 1880,
    1920, 1960, 2010, 2060, 2110, 2160, 2210, 2260, 2300, 2350, 2400, 2450, 2500, 2560, 2610, 2670, 2720,
    2770, 2830, 2880, 2940, 2990, 3050, 3110, 3170, 3230, 3290, 3350, 3410, 3470, 3530, 3590, 3660,
};

// From level 80 on each level adds 21: 1081 + 20 * 21 = 1501 at level 100.
constexpr ConstLevelTable<uint32_t> s_playerItemDefenseLut = {
    115,  120,  125,  129,  133,  137,  142,  146,  150,  154,  162,  168,  175,  182,  189,  196,  202,
    209,  216,  223,  232,  240,  248,  257,  265,  274,  282,  290,  299,  307,  319,  330,  341,  352,
    363,  374,  385,  396,  407,  418,  431,  443,  456,  469,  481,  494,  506,  519,  532,  544,  560,
    575,  590,  606,  621,  636,  651,  666,  682,  697,  714,  731,  748,  764,  781,  798,  815,  832,
    848,  865,  885,  905,  924,  943,  963,  982,  1002, 1021, 1040, 1060, 1081, 1102, 1123, 1144, 1165,
    1186, 1207, 1228, 1249, 1270, 1291, 1312, 1333, 1354, 1375, 1396, 1417, 1438, 1459, 1480, 1501,
};

// Every table has an entry for each level; the list initialisers above
// would leave a missing one 0.
static_assert(s_experienceForLevelLut[CONST_LEVEL_MAX] == 13370140 && s_itemCoinValueLut[CONST_LEVEL_MAX] == 78 &&
              s_monsterAttributeLut[CONST_LEVEL_MAX] == 2237 && s_monsterDefenseLut[CONST_LEVEL_MAX] == 1703 &&
              s_monsterPowerLut[CONST_LEVEL_MAX] == 4902 && s_playerAttributeMaxLut[CONST_LEVEL_MAX] == 3660 &&
              s_playerItemDefenseLut[CONST_LEVEL_MAX] == 1501);

// The element type comes from the table, so the float table and the integer ones share this code.
template <typename T>
T ConstLevelRead(const ConstLevelTable<T>& table, uint32_t level, const char* assertion) {
    // The text is passed in because every table is called "table" in here; the macro below builds
    // it from the caller's argument, such as "level < arrsize(s_monsterPowerLut)".
    ASSERTMSG(level < table.size(), assertion);
    // When execution goes on after the assert, the cap keeps the index inside the table: level 250
    // reads the entry of level 100.
    return table[std::min<uint32_t>(level, CONST_LEVEL_MAX)];
}

// The bound's text names the table.
#define CONST_LEVEL_READ(table, level) ConstLevelRead(table, level, "level < arrsize(" #table ")")

}  // namespace

float ConstCriticalDefenseForLevel(uint32_t level) {
    return CONST_LEVEL_READ(s_criticalDefenseLut, level);
}

uint32_t ConstExperienceForLevel(uint32_t level) {
    return CONST_LEVEL_READ(s_experienceForLevelLut, level);
}

uint32_t ConstItemCoinValueForLevel(uint32_t level) {
    return CONST_LEVEL_READ(s_itemCoinValueLut, level);
}

uint32_t ConstItemUpgradeAttributeBaseForLevel(uint32_t level) {
    return CONST_LEVEL_READ(s_itemUpgradeAttributeBaseLut, level);
}

uint32_t ConstMonsterAttributeForLevel(uint32_t level) {
    return CONST_LEVEL_READ(s_monsterAttributeLut, level);
}

uint32_t ConstMonsterDefenseForLevel(uint32_t level) {
    return CONST_LEVEL_READ(s_monsterDefenseLut, level);
}

uint32_t ConstMonsterHealthForLevel(uint32_t level) {
    return CONST_LEVEL_READ(s_monsterHealthLut, level);
}

uint32_t ConstMonsterPowerForLevel(uint32_t level) {
    return CONST_LEVEL_READ(s_monsterPowerLut, level);
}

uint32_t ConstPlayerAttributeBaseForLevel(uint32_t level) {
    return CONST_LEVEL_READ(s_playerAttributeBaseLut, level);
}

uint32_t ConstPlayerAttributeMaxForLevel(uint32_t level) {
    return CONST_LEVEL_READ(s_playerAttributeMaxLut, level);
}

uint32_t ConstPlayerHealthForLevel(uint32_t level) {
    return CONST_LEVEL_READ(s_playerHealthLut, level);
}

uint32_t ConstPlayerItemDefenseForLevel(uint32_t level) {
    return CONST_LEVEL_READ(s_playerItemDefenseLut, level);
}

uint32_t ConstPlayerItemPowerForLevel(uint32_t level) {
    return CONST_LEVEL_READ(s_playerItemPowerLut, level);
}

#undef CONST_LEVEL_READ
