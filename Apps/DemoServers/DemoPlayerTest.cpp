// The demo character's core stats: the attributes the hero window's panel
// reads, at the level's base plus the gear, and the personality.

#include "Apps/DemoServers/DemoCharacter.h"
#include "Apps/DemoServers/DemoPlayer.h"
#include "Game/Char/Cli/ChCliCoreStats.h"

#include <gtest/gtest.h>

namespace {

using CharClient::ChMsgCoreStats;

// Feeds DemoPlayerCoreStats a made-up character at three levels and checks the whole result,
// including the attributes the gear does not touch.
TEST(DemoPlayerTest, TheCoreStatsCarryTheLevelsAttributesAndThePersonality) {
    // Base 20 at level 0, then 4 a level, 6 a level from level 10.
    const struct {
        uint8_t level;
        // Level 12 is nine steps of 4 and three of 6: 20 + 36 + 18 = 74. Steps of 6 up to level 80
        // would give just 482, so 916 also covers the larger steps further up.
        uint16_t base;
    } cases[] = {{1, 24}, {12, 74}, {80, 916}};
    // Indexed by attribute number; the leading 0 fills the place of attribute 0, which gets no
    // gear.
    const uint16_t gear[] = {0, 18, 9, 14, 11};
    for (const auto& c : cases) {
        DemoCharacter character = DemoCharacterMake(u"Alda");
        character.fields.m_level = c.level;
        const ChMsgCoreStats stats = DemoPlayerCoreStats(7, character.fields);
        EXPECT_EQ(stats.head.agentId, 7u);
        EXPECT_EQ(stats.head.level, c.level);
        EXPECT_EQ(stats.head.effectiveLevel, c.level);
        EXPECT_EQ(stats.head.profession, character.fields.m_profession);
        for (uint32_t attribute = CharClient::CHAR_ATTRIBUTE_POWER; attribute <= CharClient::CHAR_ATTRIBUTE_VITALITY;
             ++attribute) {
            const uint16_t* values = stats.attributes[attribute].values;
            EXPECT_EQ(values[DEMO_PLAYER_ATTRIBUTE_REPORTED], c.base) << int(c.level) << " " << attribute;
            EXPECT_EQ(values[DEMO_PLAYER_ATTRIBUTE_EARNED], gear[attribute]) << int(c.level) << " " << attribute;
            EXPECT_EQ(values[DEMO_PLAYER_ATTRIBUTE_EFFECTIVE], c.base + gear[attribute])
                << int(c.level) << " " << attribute;
        }
        // The attributes outside 1 to 4 must stay at their default triple.
        for (uint32_t attribute : {0u, 5u, 6u, 7u})
            EXPECT_EQ(stats.attributes[attribute], CharClient::ChMsgAttributeTriple{}) << attribute;
        // Exact comparison holds because the floats are copied, not computed.
        EXPECT_EQ(stats.personality[0], 0.5f);
        EXPECT_EQ(stats.personality[1], 0.2f);
        EXPECT_EQ(stats.personality[2], 0.4f);
    }
}

}  // namespace
