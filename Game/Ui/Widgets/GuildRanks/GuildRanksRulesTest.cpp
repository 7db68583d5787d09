// The ranks page's shared rules: drop zones, which drops a player may
// make, the tier change a drop asks for, tier colours, rank icons and the
// cut of a long rank name.

#include "Game/Ui/Widgets/GuildRanks/GuildRanksInt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Ui::GuildRanks;

// A block 60 high: 10 units along each edge start a new tier.
TEST(GuildRanksRulesTest, DropZoneByHeightAboveTheLowerEdge) {
    const struct {
        float v;
        uint32_t zone;
    } cases[] = {
        {0, RANKS_DROP_ZONE_BELOW}, {9.9f, RANKS_DROP_ZONE_BELOW}, {10, RANKS_DROP_ZONE_INTO},
        {30, RANKS_DROP_ZONE_INTO}, {50, RANKS_DROP_ZONE_INTO},    {50.1f, RANKS_DROP_ZONE_ABOVE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GuildRanksDropZone(c.v, 60), c.zone) << c.v;
}

// Never above the player's own tier; the leader's and the player's own
// tier only take a new tier below them.
TEST(GuildRanksRulesTest, DropsThePlayerMayMake) {
    const struct {
        uint32_t own, block, zone;
        bool allowed;
    } cases[] = {
        {1, 1, RANKS_DROP_ZONE_BELOW, true},  {1, 1, RANKS_DROP_ZONE_INTO, false}, {1, 1, RANKS_DROP_ZONE_ABOVE, false},
        {1, 4, RANKS_DROP_ZONE_INTO, true},   {1, 4, RANKS_DROP_ZONE_ABOVE, true}, {2, 2, RANKS_DROP_ZONE_BELOW, true},
        {2, 2, RANKS_DROP_ZONE_INTO, false},  {2, 2, RANKS_DROP_ZONE_ABOVE, false}, {2, 3, RANKS_DROP_ZONE_ABOVE, true},
        {3, 2, RANKS_DROP_ZONE_BELOW, false}, {1, 4, RANKS_DROP_ZONE_NONE, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GuildRanksDropAllowed(c.own, c.block, c.zone), c.allowed) << c.own << " " << c.block << " " << c.zone;
}

TEST(GuildRanksRulesTest, TierChangeOfEachZone) {
    const struct {
        uint32_t zone;
        uint32_t position;
        bool insert;
    } cases[] = {{RANKS_DROP_ZONE_BELOW, 5, true}, {RANKS_DROP_ZONE_INTO, 4, false}, {RANKS_DROP_ZONE_ABOVE, 4, true}};
    for (const auto& c : cases) {
        const RanksMove move = GuildRanksMoveOf(c.zone, 4);
        EXPECT_EQ(move.position, c.position) << c.zone;
        EXPECT_EQ(move.insert, c.insert) << c.zone;
    }
}

TEST(GuildRanksRulesTest, TierColours) {
    const struct {
        uint32_t tier, color;
    } cases[] = {{0, 0xFFFFFFFF}, {1, 0xFFFFFFFF}, {2, 0xFF4D275E}, {5, 0xFF454C8C},
                 {9, 0xFF667817}, {10, 0xFF202020}, {11, 0xFFFFFFFF}};
    for (const auto& c : cases)
        EXPECT_EQ(GuildRanksTierColor(c.tier), c.color) << c.tier;
}

// Twelve icons; a stored index past the last shows the last.
TEST(GuildRanksRulesTest, IconFiles) {
    EXPECT_EQ(GuildRanksIconFile(0), 156370u);
    EXPECT_EQ(GuildRanksIconFile(11), 156381u);
    EXPECT_EQ(GuildRanksIconFile(12), 156381u);
    EXPECT_EQ(GuildRanksIconFile(14), 156381u);
}

// At most 15 units; a surrogate pair that would end past them is left out
// whole.
TEST(GuildRanksRulesTest, LongNamesAreCutWithoutSplittingAPair) {
    const std::u16string pair = u"\xD83D\xDE00";
    const struct {
        std::u16string name, cut;
    } cases[] = {
        {u"", u""},
        {u"Officer", u"Officer"},
        {u"ABCDEFGHIJKLMNO", u"ABCDEFGHIJKLMNO"},
        {u"ABCDEFGHIJKLMNOP", u"ABCDEFGHIJKLMNO"},
        {u"ABCDEFGHIJKLMN" + pair, u"ABCDEFGHIJKLMN"},
        {u"ABCDEFGHIJKLM" + pair + u"Z", u"ABCDEFGHIJKLM" + pair},
        {pair + pair + pair + pair + pair + pair + pair + pair, pair + pair + pair + pair + pair + pair + pair},
    };
    for (const auto& c : cases) {
        char16_t out[RANKS_NAME_MAX_UNITS + 1];
        GuildRanksCutName(c.name.c_str(), out);
        EXPECT_EQ(std::u16string(out), c.cut) << c.name.size();
    }
}

}  // namespace
