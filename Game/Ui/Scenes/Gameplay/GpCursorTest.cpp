/*
 * Tests the cursor choice, the art table and the per-frame update without a running client. The
 * choice is checked by a table of agent snapshots, each made from one common agent with a few
 * fields changed. The update runs against a fake world that records each cursor set as a string,
 * so the last test compares the whole sequence of calls at once.
 */
#include "Game/Ui/Scenes/Gameplay/GpCursor.h"

#include "Game/Agent/AgAgent.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace Gp = Ui::Gameplay;
using Gp::EGpCursor;

// A character, gadget or item under the mouse with a controlled character
// that can reach it; each case changes what it names.
Gp::GpCursorAgent GpCursorTestAgent(uint32_t type) {
    Gp::GpCursorAgent agent;
    agent.type = type;
    agent.hasControlled = true;
    agent.attitude = Gp::GP_ATTITUDE_FRIENDLY;
    // Squared, and exactly at the skill range of 100, so cases that leave it alone also check that
    // the limit counts as in range.
    agent.distance2 = 100 * 100;
    agent.skillRange = 100;
    return agent;
}

TEST(GpCursor, ChoiceByWhatIsUnderTheMouse) {
    struct Case {
        const char* name;
        Gp::GpCursorAgent agent;
        bool looting;
        EGpCursor cursor;
    };
    // Takes any callable, so each row can state just its differences from the common agent in a
    // small lambda.
    auto with = [](uint32_t type, auto change) {
        Gp::GpCursorAgent agent = GpCursorTestAgent(type);
        change(agent);
        return agent;
    };
    using A = Gp::GpCursorAgent;
    // Several rows differ in one fact to pin the order of the rules. Looting turns the revive
    // cursor and a gadget's loot cursor inactive, yet leaves a character's and an item's loot
    // cursor active. The hostile gadget lies within skill range but is not the interaction
    // selection, so it expects the out of range cursor. The dead hostile monster expects an attack
    // cursor, since it is neither a player nor revivable.
    const Case cases[] = {
        {"friendly character", with(AGENT_TYPE_CHAR, [](A&) {}), false, EGpCursor::Default},
        {"talks", with(AGENT_TYPE_CHAR, [](A& a) { a.statusFlags = 1u << 13; }), false, EGpCursor::InteractCharacter},
        {"talks not by definition",
         with(AGENT_TYPE_CHAR, [](A& a) { a.statusFlags = 1u << 13; a.definitionFlag4000 = true; }), false,
         EGpCursor::Default},
        {"monster talks", with(AGENT_TYPE_CHAR, [](A& a) { a.isMonster = true; a.statusFlags = 1u << 12; }), false,
         EGpCursor::InteractCharacter},
        {"special", with(AGENT_TYPE_CHAR, [](A& a) { a.isMonster = true; a.statusFlags = 1u << 12 | 1u << 18; }),
         false, EGpCursor::CharacterSpecial},
        {"dead talker", with(AGENT_TYPE_CHAR, [](A& a) { a.statusFlags = 1u << 13; a.alive = false; }), false,
         EGpCursor::Default},
        {"hostile in range", with(AGENT_TYPE_CHAR, [](A& a) { a.attitude = Gp::GP_ATTITUDE_HOSTILE; }), false,
         EGpCursor::AttackInRange},
        {"indifferent out of range",
         with(AGENT_TYPE_CHAR, [](A& a) { a.attitude = Gp::GP_ATTITUDE_INDIFFERENT; a.distance2 = 100.1f * 100.1f; }),
         false, EGpCursor::AttackOutOfRange},
        {"neutral far", with(AGENT_TYPE_CHAR, [](A& a) { a.attitude = Gp::GP_ATTITUDE_NEUTRAL; a.distance2 = 1e9f; }),
         false, EGpCursor::Default},
        {"dead player", with(AGENT_TYPE_CHAR, [](A& a) { a.isPlayer = true; a.alive = false; a.isInteraction = true; }),
         false, EGpCursor::ReviveActive},
        {"dead player while looting",
         with(AGENT_TYPE_CHAR, [](A& a) { a.isPlayer = true; a.alive = false; a.isInteraction = true; }), true,
         EGpCursor::ReviveInactive},
        {"dead revivable far", with(AGENT_TYPE_CHAR, [](A& a) { a.statusFlags = 1u << 1; a.alive = false; }), false,
         EGpCursor::ReviveInactive},
        {"dead monster", with(AGENT_TYPE_CHAR, [](A& a) { a.alive = false; a.attitude = Gp::GP_ATTITUDE_HOSTILE; }),
         false, EGpCursor::AttackInRange},
        {"character loot", with(AGENT_TYPE_CHAR, [](A& a) { a.hasLoot = true; a.isInteraction = true; }), true,
         EGpCursor::LootActive},
        {"no controlled", with(AGENT_TYPE_CHAR, [](A& a) { a.hasControlled = false; a.attitude = 1; }), false,
         EGpCursor::Default},
        {"gadget in reach", with(AGENT_TYPE_GADGET, [](A& a) { a.isInteraction = true; }), false,
         EGpCursor::UseGadgetActive},
        {"gadget", with(AGENT_TYPE_GADGET, [](A&) {}), false, EGpCursor::UseGadgetInactive},
        {"gadget loot while looting",
         with(AGENT_TYPE_GADGET, [](A& a) { a.hasLoot = true; a.isInteraction = true; }), true,
         EGpCursor::LootInactive},
        {"hostile gadget",
         with(AGENT_TYPE_GADGET, [](A& a) { a.attitude = Gp::GP_ATTITUDE_HOSTILE; a.gadgetAttackable = true; }),
         false, EGpCursor::AttackOutOfRange},
        {"hostile gadget not attackable",
         with(AGENT_TYPE_GADGET, [](A& a) { a.attitude = Gp::GP_ATTITUDE_HOSTILE; }), false, EGpCursor::Unchanged},
        {"gadget without controlled", with(AGENT_TYPE_GADGET, [](A& a) { a.hasControlled = false; }), false,
         EGpCursor::Default},
        {"attack target's gadget",
         with(AGENT_TYPE_GADGET_ATTACK_TARGET,
              [](A& a) { a.attackTargetHasGadget = true; a.attitude = 1; a.gadgetAttackable = true; a.isInteraction = true; }),
         false, EGpCursor::AttackInRange},
        {"attack target alone", with(AGENT_TYPE_GADGET_ATTACK_TARGET, [](A&) {}), false, EGpCursor::Unchanged},
        {"item in reach", with(AGENT_TYPE_ITEM, [](A& a) { a.isInteraction = true; }), true, EGpCursor::LootActive},
        {"item", with(AGENT_TYPE_ITEM, [](A&) {}), false, EGpCursor::LootInactive},
        {"other type", with(3, [](A&) {}), false, EGpCursor::Unchanged},
    };
    // The row's name is added to a failure, as the loop would otherwise not tell which case broke.
    for (const Case& c : cases)
        EXPECT_EQ(Gp::GpCursorChoose(&c.agent, c.looting), c.cursor) << c.name;
    // A null agent stands for nothing under the mouse, and gives Standard, not Unchanged.
    EXPECT_EQ(Gp::GpCursorChoose(nullptr, false), EGpCursor::Standard);
}

TEST(GpCursor, ArtByFileIdWithLootsHotSpot) {
    EXPECT_EQ(Gp::GpCursorGetArt(EGpCursor::Standard), nullptr);
    EXPECT_EQ(Gp::GpCursorGetArt(EGpCursor::Unchanged), nullptr);
    struct Case {
        EGpCursor cursor;
        uint32_t fileId, hotX;
    };
    // The file ids are not consecutive: they jump from 156162 to 156168 and from 156176 to 156178.
    // Rows on both sides of each jump would show a table shifted by an entry. Only the two loot
    // cursors have a hot spot away from 0.
    const Case cases[] = {
        {EGpCursor::Default, 156160, 0},         {EGpCursor::AttackOutOfRange, 156162, 0},
        {EGpCursor::InteractCharacter, 156168, 0}, {EGpCursor::GroundOutOfRange, 156170, 0},
        {EGpCursor::LootActive, 156173, 8},      {EGpCursor::LootInactive, 156174, 8},
        {EGpCursor::ReviveInactive, 156176, 0},  {EGpCursor::CharacterSpecial, 156178, 0},
    };
    for (const Case& c : cases) {
        const Gp::GpCursorArt* art = Gp::GpCursorGetArt(c.cursor);
        // Has to be an ASSERT, which leaves the test at once, because the next lines read through
        // the pointer.
        ASSERT_NE(art, nullptr);
        EXPECT_EQ(art->fileId, c.fileId);
        EXPECT_EQ(art->hotX, c.hotX);
        EXPECT_EQ(art->hotY, 0u);
    }
}

// Stands in for the game's world. Art cursors are recorded as the bare file id and standard ones
// with the frame id, in the order they were set, so a test can also see that a call set nothing.
class CGpCursorTestWorld final : public Gp::ICursorWorld {
public:
    // The agent is filled in even when the answer is false, which shows that Update goes by the
    // answer and not by what was written.
    bool GetHoverAgent(Gp::GpCursorAgent* agent) override {
        *agent = m_agent;
        return m_hover;
    }
    bool IsLooting() override { return false; }
    void SetStandardCursor(uint32_t frameId) override { m_set.push_back("standard " + std::to_string(frameId)); }
    void SetArtCursor(uint32_t, const Gp::GpCursorArt& art) override { m_set.push_back(std::to_string(art.fileId)); }

    // An item that is not the interaction selection, so by default the hover gives LootInactive,
    // file 156174.
    Gp::GpCursorAgent m_agent = GpCursorTestAgent(AGENT_TYPE_ITEM);
    bool m_hover = true;
    std::vector<std::string> m_set;
};

TEST(GpCursor, UpdateSetsTheSceneCursorEveryFrame) {
    CGpCursorTestWorld world;
    Gp::CCursor cursor(&world);
    // No scene frame is set yet, so Update must return before it touches the world.
    cursor.Update(false, false);
    EXPECT_TRUE(world.m_set.empty());
    {
        // The inner scope ends the catcher's life before the valid call below; only the refused id
        // 0 is expected to assert.
        CAssertCatcher asserts;
        cursor.SetSceneFrame(0);
        EXPECT_TRUE(asserts.Saw("frameId != 0"));
    }
    cursor.SetSceneFrame(9);
    // The hovered item is still there in the first two calls, but ground targeting hides it and
    // gives 156169 and then 156170. The third call passes inRange without targeting, where the
    // flag has no effect, and the item's 156174 comes through.
    cursor.Update(true, true);
    cursor.Update(true, false);
    cursor.Update(false, true);
    world.m_hover = false;
    cursor.Update(false, false);
    world.m_hover = true;
    // Type 3 falls to the default case and gives Unchanged, so this call adds no entry.
    world.m_agent.type = 3;
    cursor.Update(false, false);
    // Five updates follow the valid scene frame but only four entries are expected, as the last
    // one leaves the cursor alone. The 9 is the scene frame's id, handed on by Update.
    const std::vector<std::string> expected = {"156169", "156170", "156174", "standard 9"};
    EXPECT_EQ(world.m_set, expected);
}

}  // namespace
