// The demo game server's creature: its world description line, and the
// fight's timeline: the hits that take its health, the first one that
// starts its strikes, the condition each hit brings while the player is
// free of it, the condition's end, and the defeat.

#include "Apps/DemoServers/DemoAgents.h"
#include "Apps/DemoServers/DemoCombat.h"
#include "Apps/DemoServers/DemoWorld.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Services/File3/File.h"
#include "Tests/TestBuildPath.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace {

// The text goes to DemoWorldParse with a newline added. A refused row's reason is compared as a
// prefix of the error, so it may stop early; a read row's reason is empty, a prefix of length 0,
// so the error text is not looked at. A read row must also come back equal after another format
// and parse.
TEST(DemoCombatTest, TheCreatureLineIsReadAndWrittenBack) {
    const struct {
        std::string line;
        bool read;
        std::string reason;
    } cases[] = {
        {"creature = Thornback 120 -40.5 1000 81 2000", true, ""},
        {"creature = Thornback 120 0 1000 81", false, "line 1: creature is a name"},
        {"creature = Thorn back 120 0 1000 81 2000", false, "line 1: creature is a name"},
        {"creature = Thornback 7000 0 1000 81 2000", false, "line 1: creature is a name"},
        {"creature = Thornback 0 0 0 81 2000", false, "line 1: creature is a name"},
        {"creature = Thornback 0 0 1000 81 50", false, "line 1: creature is a name"},
        {"creature = Thornback 120 -40.5 1000 81 2000\ncreature = Thornback 900 -150 1000 60 2000", true, ""},
        {"creature = A 0 0 1 1 100\ncreature = B 0 0 1 1 100\ncreature = C 0 0 1 1 100\n"
         "creature = D 0 0 1 1 100\ncreature = E 0 0 1 1 100",
         false, "line 5: creature stands more than 4 times"},
        {"hurt-player = 10 1000\ncreature = Thornback 0 0 1000 81 2000", false,
         "line 2: hurt-player and creature both hurt the player; one of them only"},
        {"creature = Thornback 0 0 1000 81 2000\nhurt-player = 10 1000", false,
         "line 2: hurt-player and creature both hurt the player; one of them only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        DemoWorld world;
        std::string error;
        EXPECT_EQ(DemoWorldParse(c.line + "\n", &world, &error), c.read);
        EXPECT_EQ(error.substr(0, c.reason.size()), c.reason);
        if (!c.read)
            continue;
        ASSERT_FALSE(world.creatures.empty());
        // The two rows that are read begin with the same creature line, so one expected value
        // serves both; a new readable row has to start with that line too.
        EXPECT_EQ(world.creatures[0], (DemoWorldCreature{"Thornback", 120.0f, -40.5f, 1000, 81, 2000}));
        if (world.creatures.size() > 1) {
            EXPECT_EQ(world.creatures[1], (DemoWorldCreature{"Thornback", 900.0f, -150.0f, 1000, 60, 2000}));
        }
        DemoWorld again;
        // The values have to return, not the text: -40.5 must survive the way through
        // DemoWorldFormat and back.
        ASSERT_TRUE(DemoWorldParse(DemoWorldFormat(world), &again, &error)) << error;
        EXPECT_EQ(again.creatures, world.creatures);
    }
}

// Health starts at 420 and a landed hit takes 120, so the four hits leave 300, 180, 60 and then 0,
// not -60. The same fight goes through all the steps, so their order and times matter.
TEST(DemoCombatTest, HitsTakeHealthBringTheConditionAndEndInTheDefeat) {
    using Clock = CDemoCombat::Clock;
    const Clock::time_point start = Clock::now();
    const auto at = [&](int ms) { return start + std::chrono::milliseconds(ms); };
    EXPECT_FALSE(CDemoCombat().IsPresent());
    DemoCombatHit hit;
    EXPECT_FALSE(CDemoCombat().Hit(DEMO_AGENT_CREATURE, start, &hit)) << "no creature, no hit";

    CDemoCombat combat({DemoWorldCreature{"Thornback", 0.0f, 0.0f, 420, 81, 2000}});
    EXPECT_EQ(combat.GetWaitMilliseconds(start), -1);
    const struct {
        int ms;
        float health;
        bool defeated;
        bool first;
        uint32_t buffId;
        int conditionWait;
    } hits[] = {
        {0, 300.0f, false, true, 1, DEMO_COMBAT_CONDITION_MS},
        {1000, 180.0f, false, false, 0, DEMO_COMBAT_CONDITION_MS - 1000},
    };
    for (const auto& h : hits) {
        SCOPED_TRACE(h.ms);
        ASSERT_TRUE(combat.Hit(DEMO_AGENT_CREATURE, at(h.ms), &hit));
        EXPECT_EQ(hit.health, h.health);
        EXPECT_EQ(hit.defeated, h.defeated);
        EXPECT_EQ(hit.firstHit, h.first);
        // The second hit lands while the first stack still runs: it takes health but gets no buff
        // id, and the wait checked next falls from 8000 to 7000 because the running condition is
        // not started again.
        EXPECT_EQ(hit.buffId, h.buffId);
        EXPECT_EQ(combat.GetWaitMilliseconds(at(h.ms)), h.conditionWait);
    }
    // The condition ends at its time, once.
    EXPECT_EQ(combat.TakeConditionEnd(at(DEMO_COMBAT_CONDITION_MS - 1)), 0u);
    // The end is due at exactly 8000, not a millisecond before. The id is 1, the first of the
    // stack's ids 1, 2 and 3; taking it clears the condition, so the next call gets 0 and the wait
    // returns to -1.
    EXPECT_EQ(combat.TakeConditionEnd(at(DEMO_COMBAT_CONDITION_MS)), 1u);
    EXPECT_EQ(combat.TakeConditionEnd(at(DEMO_COMBAT_CONDITION_MS + 1)), 0u);
    EXPECT_EQ(combat.GetWaitMilliseconds(at(DEMO_COMBAT_CONDITION_MS)), -1);
    // The next condition's buffs follow the last stack's ids.
    ASSERT_TRUE(combat.Hit(DEMO_AGENT_CREATURE, at(8500), &hit));
    EXPECT_EQ(hit.health, 60.0f);
    // The first stack used three ids, so this one starts at 1 + 3 = 4. The hit can bring a stack
    // at 8500 because the earlier end was taken.
    EXPECT_EQ(hit.buffId, 1u + DEMO_COMBAT_CONDITION_STACKS);
    // The last hit defeats it and brings no condition; then no more hits.
    ASSERT_TRUE(combat.Hit(DEMO_AGENT_CREATURE, at(9000), &hit));
    EXPECT_EQ(hit.health, 0.0f);
    EXPECT_TRUE(hit.defeated);
    EXPECT_EQ(hit.buffId, 0u);
    EXPECT_FALSE(combat.Hit(DEMO_AGENT_CREATURE, at(9500), &hit));
    EXPECT_EQ(combat.Find(DEMO_AGENT_CREATURE)->health, 0.0f);
}

// The creatures take agents in their order; a hit lands on the one it
// names only, and the first one hit is the one that strikes.
TEST(DemoCombatTest, EachCreatureTakesItsOwnHitsAndTheFirstHitStrikes) {
    using Clock = CDemoCombat::Clock;
    const Clock::time_point now = Clock::now();
    // The healths and damages differ, so the numbers tell the two apart: 1000 - 120 = 880 for the
    // first, 500 - 120 = 380 for the second.
    CDemoCombat combat({DemoWorldCreature{"Thornback", 300.0f, 90.0f, 1000, 81, 2000},
                        DemoWorldCreature{"Thornback", 900.0f, -150.0f, 500, 60, 2000}});
    ASSERT_EQ(combat.GetCreatures().size(), 2u);
    EXPECT_EQ(combat.GetCreatures()[0].agentId, uint32_t(DEMO_AGENT_CREATURE));
    EXPECT_EQ(combat.GetCreatures()[1].agentId, uint32_t(DEMO_AGENT_CREATURE + 1));
    EXPECT_EQ(combat.GetStriker(), nullptr);
    // The rows run in order on one fight. The box comes first, to show that a refused hit makes no
    // striker; then the second creature is hit before the first, so a striker chosen by its place
    // in the list would fail. The last row names the agent just past the last creature.
    const struct {
        uint32_t agentId;
        bool lands;
        float health;
        bool first;
    } hits[] = {
        {DEMO_AGENT_BOX, false, 0.0f, false},
        {DEMO_AGENT_CREATURE + 1, true, 380.0f, true},
        {DEMO_AGENT_CREATURE, true, 880.0f, false},
        {DEMO_AGENT_CREATURE + 2, false, 0.0f, false},
    };
    for (const auto& h : hits) {
        SCOPED_TRACE(h.agentId);
        DemoCombatHit hit;
        ASSERT_EQ(combat.Hit(h.agentId, now, &hit), h.lands);
        if (!h.lands)
            continue;
        EXPECT_EQ(hit.agentId, h.agentId);
        EXPECT_EQ(hit.health, h.health);
        EXPECT_EQ(hit.firstHit, h.first);
        // Find is asked as well, since the result could be right while the stored creature had not
        // changed.
        EXPECT_EQ(combat.Find(h.agentId)->health, h.health);
    }
    // GetStriker may return null, so this assert has to precede the reads through it.
    ASSERT_NE(combat.GetStriker(), nullptr);
    EXPECT_EQ(combat.GetStriker()->agentId, uint32_t(DEMO_AGENT_CREATURE + 1));
    EXPECT_EQ(combat.GetStriker()->creature.damage, 60u);
}

// The demo content holds what the servers name: the creature's species with
// its name and level, its attack, and its condition, a buff of status Poison (15) with an icon of
// its own (archive file 0x7A0A), their names in the client's strings.
TEST(DemoCombatTest, TheDemoContentHoldsTheCreaturesSpeciesAndSkills) {
    CContentTestThreadContext thread;
    const CContentTestBuiltPacks packs(KX_CONTENT_PACK_DEMO_DIR,
                                       std::string(KX_SOURCE_DIR) + "/Apps/ContentPack/Demo/ContentKey.txt");
    ASSERT_TRUE(packs.Loaded());
    const Content::CContext* content = CnContextGet();
    const Content::ISpeciesDef* species = content->GetSpecies(DEMO_COMBAT_SPECIES);
    ASSERT_NE(species, nullptr);
    const Content::ISkillDef* attack = content->GetSkill(DEMO_COMBAT_SKILL_ATTACK);
    ASSERT_NE(attack, nullptr);
    EXPECT_NE(attack->GetAbility(), nullptr);
    const Content::ISkillDef* condition = content->GetSkill(DEMO_COMBAT_SKILL_CONDITION);
    ASSERT_NE(condition, nullptr);
    ASSERT_NE(condition->GetBuff(), nullptr);
    EXPECT_EQ(condition->GetBuff()->GetStatus(), 15u);
    EXPECT_EQ(ExtractArchiveFileId(condition->GetFileIcon().GetStr(), nullptr), 0x7A0Au);
    const std::vector<uint8_t> strings = TestReadFile(std::string(KX_SOURCE_DIR) + "/Apps/TextPack/Tables/Client.txt");
    const std::string text(strings.begin(), strings.end());
    // The text id comes from the content and the name from this list, and both must meet in one
    // whole line of the table. The newline at the end keeps a longer name under the same id from
    // matching.
    for (const auto& [textId, name] : {std::pair{attack->GetTextName(), "Thornback Gore"},
                                       std::pair{condition->GetTextName(), "Festering Wound"},
                                       std::pair{species->GetTextName(), "Thornback"}})
        EXPECT_NE(text.find("string\t" + std::to_string(textId) + "\ten\tplain\t" + name + "\n"), std::string::npos)
            << name;
    // The species' level (read by no one in the client yet) is the level the
    // servers give the creature.
    const std::vector<uint8_t> source = TestReadFile(std::string(KX_SOURCE_DIR) + "/Apps/ContentPack/Demo/Demo.txt");
    const std::string document(source.begin(), source.end());
    // The closing quote keeps a longer name that begins with Thornback from matching.
    const size_t def = document.find("<SpeciesDef Name=\"Thornback\"");
    ASSERT_NE(def, std::string::npos);
    const std::string level = std::to_string(DEMO_COMBAT_CREATURE_LEVEL);
    // The search covers the opening tag alone, from def up to the first '>', so the level of a
    // later definition cannot satisfy it. The level is written as a pair: 4 becomes 4,4.
    EXPECT_NE(document.substr(def, document.find('>', def) - def).find("Level=\"" + level + "," + level + "\""),
              std::string::npos);
}

}  // namespace
