/*
 * Tests how presses of the targeting controls move the locked selection from agent to agent, which
 * agents score as candidates, and how the history of visited agents changes on the way. The
 * fixture puts four creatures into a fake world and a selection context on top; a test presses
 * controls through Press or PressAll and reads back the lock, the history and the cursor. The
 * fixture owns the agents while the world holds plain pointers to them, so an agent has to leave
 * the world before its memory goes. Table tests run their cases against one context, so their
 * loops reset or restore what a case has changed.
 */
#include "Game/AgentView/AvSelectContext.h"
#include "Game/AgentView/AvSelectTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using AgentSelectionInt::SELECT_VISIBLE_FRIENDLY;
using AgentSelectionInt::SELECT_VISIBLE_HOSTILE;
using AgentSelectionInt::SELECT_VISIBLE_INDIFFERENT;
using AgentSelectionInt::SELECT_VISIBLE_NEUTRAL;

// A key press of the cycling controls, as the scene forwards it.
enum EAvCyclePress : uint32_t {
    CYCLE_NEXT,      // 177
    CYCLE_PREVIOUS,  // 177 with the reverse flag
    CYCLE_NEAREST,   // 175
    CYCLE_FRIEND,    // 178
};

// The controlled character stands at the origin, the camera 100 behind
// and above it looking along +x; three hostile creatures stand ahead at
// 300, 600 and 900 (ids 10, 11, 12), and one friend at 450 (id 13).
class AvSelectCycleTest : public ::testing::Test {
protected:
    // The order of the Add calls fixes the ids: the loop makes 10, 11 and 12, and the friend
    // becomes 13 although it stands between the first two.
    void SetUp() override {
        m_controlledAgent = std::make_unique<CAvSelectFakeAgent>(1, AGENT_TYPE_CHAR, Vec3{0, 0, 0});
        m_world.SetControlled(m_controlledAgent.get());
        for (const float x : {300.0f, 600.0f, 900.0f})
            Add(x, SELECT_VISIBLE_HOSTILE);
        Add(450.0f, SELECT_VISIBLE_FRIENDLY);
        m_context = std::make_unique<AgentSelectionInt::CContext>(&m_world);
        m_context->EnterGameplayMode();
    }
    void TearDown() override {
        // Gameplay ends and the context goes while the world and the agents it points to still
        // exist.
        m_context->EnterNullMode();
        m_context.reset();
    }

    CAvSelectFakeAgent* Add(float x, uint32_t visible) {
        // The id comes from the size before the push, so the first agent gets 0 + 10 = 10 and id -
        // 10 is its index in m_agents. Agent and Destroy rely on this, so entries must not be
        // erased or reordered.
        m_agents.push_back(std::make_unique<CAvSelectFakeAgent>(uint32_t(m_agents.size() + 10), AGENT_TYPE_CHAR,
                                                               Vec3{x, 0, 0}));
        CAvSelectFakeAgent* agent = m_agents.back().get();
        agent->m_visibleAttitude = visible;
        // The two attitudes are separate fields of the fake and are kept in step here: anything
        // not visibly hostile becomes friendly, a neutral agent included.
        agent->m_attitude = visible == SELECT_VISIBLE_HOSTILE ? AgentSelectionInt::SELECT_ATTITUDE_HOSTILE
                                                              : AgentSelectionInt::SELECT_ATTITUDE_FRIENDLY;
        m_world.m_agents.push_back(agent);
        return agent;
    }
    CAvSelectFakeAgent* Agent(uint32_t id) { return m_agents[id - 10].get(); }
    // The agent goes from the world: its weak references read null, its
    // memory is freed.
    void Destroy(uint32_t id) {
        CAvSelectFakeAgent* agent = Agent(id);
        m_world.m_agents.erase(std::find(m_world.m_agents.begin(), m_world.m_agents.end(), agent));
        // The references are cleared before the memory is freed, so the context's history reads
        // null and not a dangling pointer.
        agent->ClearRefs();
        // The reset leaves an empty slot in the vector, which keeps the indices of the later ids
        // valid. Agent returns null for this id from now on.
        m_agents[id - 10].reset();
    }
    // A press has to report itself handled even if it finds no target:
    // TheCandidateIgnoresTheHistory presses next with no candidate left and still passes through
    // this check.
    void Press(EAvCyclePress press) {
        uint32_t handled = 0;
        switch (press) {
        case CYCLE_NEXT: handled = m_context->OnControlDown(AGENT_SELECTION_CONTROL_CYCLE_FOE, 0); break;
        case CYCLE_PREVIOUS:
            handled = m_context->OnControlDown(AGENT_SELECTION_CONTROL_CYCLE_FOE, AGENT_SELECTION_CONTROL_FLAG_REVERSE);
            break;
        case CYCLE_NEAREST: handled = m_context->OnControlDown(AGENT_SELECTION_CONTROL_NEAREST_FOE, 0); break;
        case CYCLE_FRIEND: handled = m_context->OnControlDown(AGENT_SELECTION_CONTROL_CYCLE_FRIEND, 0); break;
        }
        EXPECT_EQ(handled, 1u);
    }
    uint32_t LockedId() {
        // 0 stands for no lock. It can't clash with an agent, as the fixture's ids are 1 and those
        // from 10 up.
        IAgent* locked = m_context->GetLockedSelection();
        return locked ? locked->GetAgentId() : 0;
    }
    // The locked agent's id after each press.
    std::vector<uint32_t> PressAll(const std::vector<EAvCyclePress>& presses) {
        std::vector<uint32_t> locks;
        for (const EAvCyclePress press : presses) {
            Press(press);
            locks.push_back(LockedId());
        }
        return locks;
    }
    // The history's agent ids from the oldest, 0 for one gone.
    std::vector<uint32_t> History() {
        TFArray<IAgent*> agents(MEM_ARENA_DEFAULT);
        m_context->GetCycleHistory(&agents);
        std::vector<uint32_t> ids;
        for (IAgent* agent : agents)
            ids.push_back(agent ? agent->GetAgentId() : 0);
        return ids;
    }
    Vec3 Eye() const { return m_world.m_eye; }

    CAvSelectFakeWorld m_world;
    std::unique_ptr<CAvSelectFakeAgent> m_controlledAgent;
    std::vector<std::unique_ptr<CAvSelectFakeAgent>> m_agents;
    std::unique_ptr<AgentSelectionInt::CContext> m_context;
};

// The expected score is 1 - distance / 3000, measured on the ground plane: 300 gives 0.9, 1500
// gives 0.5, and (400, 300) is 500 away and gives about 0.833. Attitude, loot, the screen and the
// line of sight don't lower the score, they turn it to 0. Mode 0 asks for foes, for which hostile
// and indifferent agents count; mode 1 asks for friends, for which friendly and neutral ones
// count.
TEST_F(AvSelectCycleTest, CycleScoreByAttitudeRangeScreenLootAndSight) {
    struct Case {
        const char* name;
        float x;
        float y;
        uint32_t visible;
        uint32_t mode;
        bool loot;
        bool hidden;
        bool rayHitsItself;
        float score;
    };
    const Case cases[] = {
        {"hostile foe", 300, 0, SELECT_VISIBLE_HOSTILE, 0, false, false, false, 0.9f},
        {"indifferent foe", 1500, 0, SELECT_VISIBLE_INDIFFERENT, 0, false, false, false, 0.5f},
        {"hostile is no friend", 300, 0, SELECT_VISIBLE_HOSTILE, 1, false, false, false, 0.0f},
        {"friendly friend", 600, 0, SELECT_VISIBLE_FRIENDLY, 1, false, false, false, 0.8f},
        {"neutral friend", 600, 0, SELECT_VISIBLE_NEUTRAL, 1, false, false, false, 0.8f},
        {"friend is no foe", 600, 0, SELECT_VISIBLE_FRIENDLY, 0, false, false, false, 0.0f},
        {"horizontal distance only", 400, 300, SELECT_VISIBLE_HOSTILE, 0, false, false, false, 1.0f - 500.0f / 3000},
        {"at the range's edge", 3000, 0, SELECT_VISIBLE_HOSTILE, 0, false, false, false, 0.0f},
        {"beyond the range", 3001, 0, SELECT_VISIBLE_HOSTILE, 0, false, false, false, 0.0f},
        {"behind the camera", -300, 0, SELECT_VISIBLE_HOSTILE, 0, false, false, false, 0.0f},
        {"with loot", 300, 0, SELECT_VISIBLE_HOSTILE, 0, true, false, false, 0.0f},
        {"behind level geometry", 300, 0, SELECT_VISIBLE_HOSTILE, 0, false, true, false, 0.0f},
        {"the ray hits the agent itself", 300, 0, SELECT_VISIBLE_HOSTILE, 0, false, false, true, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The agent lives on the stack for one case, so it must leave the world and have its
        // references cleared before the loop body ends.
        CAvSelectFakeAgent agent(50, AGENT_TYPE_CHAR, Vec3{c.x, c.y, 0});
        agent.m_visibleAttitude = c.visible;
        agent.m_lootAvailable = c.loot;
        m_world.m_agents.push_back(&agent);
        // Drops a pointer the previous case may have left, whose agent no longer exists.
        m_world.m_hiddenAgents.clear();
        if (c.hidden)
            m_world.m_hiddenAgents.push_back(&agent);
        m_world.m_rayHits = c.rayHitsItself;
        m_world.m_rayHit.agent = &agent;
        const int casts = m_world.m_rayCasts;
        EXPECT_NEAR(m_context->TargetCycleScore(&agent, c.mode, Eye()), c.score, 1e-5f);
        // A positive score costs exactly one ray. So does the hidden agent, which would score 0.9
        // at 300 and gets its 0 from the sight test. For the other zero scores the number of casts
        // is left open.
        if (c.score > 0.0f || c.hidden) {
            EXPECT_EQ(m_world.m_rayCasts, casts + 1);
            EXPECT_EQ(m_world.m_rayMask, AgentSelectionInt::SELECT_RAY_MASK);
        }
        m_world.m_agents.pop_back();
        agent.ClearRefs();
    }
}

TEST_F(AvSelectCycleTest, CycleScoreRefusesANullAgentAndAnUnknownMode) {
    CAssertCatcher asserts;
    EXPECT_EQ(m_context->TargetCycleScore(nullptr, 0, Eye()), 0.0f);
    EXPECT_TRUE(asserts.Saw("agent"));
    asserts.Clear();
    // Agent 10 would score 0.9 as a foe, so the 0 here comes from the mode.
    EXPECT_EQ(m_context->TargetCycleScore(Agent(10), 2, Eye()), 0.0f);
    EXPECT_TRUE(asserts.Saw(""));
    // Outside gameplay nothing scores.
    m_context->EnterNullMode();
    EXPECT_EQ(m_context->TargetCycleScore(Agent(10), 0, Eye()), 0.0f);
}

TEST_F(AvSelectCycleTest, TheControlsAreTheFiveTargetingControls) {
    TFArray<uint32_t> controls(MEM_ARENA_DEFAULT);
    // The stale entry shows that GetControls replaces the list's content: 999 must be missing
    // afterwards.
    controls.Add(999);
    m_context->GetControls(&controls);
    EXPECT_EQ(std::vector<uint32_t>(controls.begin(), controls.end()),
              (std::vector<uint32_t>{147, 175, 176, 177, 178}));
    // 179 is not in the list and is refused. The release of 177 is refused too, since a cycling
    // control does its work on the press.
    EXPECT_EQ(m_context->OnControlDown(179, 0), 0u);
    EXPECT_EQ(m_context->OnControlUp(177), 0u);
}

// Holding 147 locks the auto selection; its release unlocks whatever was
// locked meanwhile.
TEST_F(AvSelectCycleTest, TheLockHoldsTheAutoSelectionUntilReleased) {
    struct Case {
        const char* name;
        uint32_t lockedMeanwhile;  // 0: none
        uint32_t lockedBeforeRelease;
    };
    const Case cases[] = {
        {"the auto selection", 0, 10},
        {"a cycled target", 11, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with nothing locked, so this frame can pick the nearest hostile, 10.
        m_context->Advance(0.016f);
        ASSERT_EQ(m_context->GetAutoSelection(), Agent(10));
        EXPECT_EQ(m_context->OnControlDown(AGENT_SELECTION_CONTROL_LOCK, 0), 1u);
        EXPECT_EQ(LockedId(), 10u);
        // lockedMeanwhile serves as a flag here. The cycle goes on from the locked 10, so one step
        // reaches 11.
        if (c.lockedMeanwhile)
            Press(CYCLE_NEXT);
        EXPECT_EQ(LockedId(), c.lockedBeforeRelease);
        EXPECT_EQ(m_context->OnControlUp(AGENT_SELECTION_CONTROL_LOCK), 1u);
        EXPECT_EQ(m_context->GetLockedSelection(), nullptr);
        EXPECT_TRUE(History().empty());
    }
}

TEST_F(AvSelectCycleTest, NextAndPreviousWalkTheHistoryAndWrap) {
    struct Case {
        const char* name;
        bool autoSelection;  // an Advance picks the nearest first
        std::vector<EAvCyclePress> presses;
        std::vector<uint32_t> locks;
        std::vector<uint32_t> history;
    };
    // An agent newly reached by next goes to the end of the history; with no new one left, the
    // oldest entry is revisited and moves to the end. In the first case three presses give {10,
    // 11, 12}, the fourth {11, 12, 10} and the fifth {12, 10, 11}. Previous mirrors this at the
    // front: {12}, {11, 12}, {10, 11, 12}, then the wrap to 12 gives {12, 10, 11}. Walking back
    // over entries already there leaves their order alone.
    const Case cases[] = {
        {"next starts at the auto selection, nearest first, then wraps",
         true, {CYCLE_NEXT, CYCLE_NEXT, CYCLE_NEXT, CYCLE_NEXT, CYCLE_NEXT}, {10, 11, 12, 10, 11}, {12, 10, 11}},
        {"next without an auto selection takes the nearest",
         false, {CYCLE_NEXT, CYCLE_NEXT}, {10, 11}, {10, 11}},
        {"previous takes the farthest new one first",
         true, {CYCLE_PREVIOUS, CYCLE_PREVIOUS, CYCLE_PREVIOUS, CYCLE_PREVIOUS}, {12, 11, 10, 12}, {12, 10, 11}},
        {"previous walks back through the history",
         false, {CYCLE_NEXT, CYCLE_NEXT, CYCLE_NEXT, CYCLE_PREVIOUS, CYCLE_PREVIOUS}, {10, 11, 12, 11, 10},
         {10, 11, 12}},
        {"the nearest control starts afresh, past the current lock",
         false, {CYCLE_NEXT, CYCLE_NEXT, CYCLE_NEAREST, CYCLE_NEAREST}, {10, 11, 10, 11}, {10, 11}},
        {"friends and foes share the history", false, {CYCLE_FRIEND, CYCLE_FRIEND, CYCLE_NEXT}, {13, 13, 10}, {13, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a case would start from the lock and the history of the one before it.
        m_context->ClearSelection();
        if (c.autoSelection)
            m_context->Advance(0.016f);
        EXPECT_EQ(PressAll(c.presses), c.locks);
        EXPECT_EQ(History(), c.history);
        EXPECT_EQ(m_context->GetCycleCursorAgent(), m_context->GetLockedSelection());
    }
}

// A step onto the skill target steps once more; a skill target restarts
// the history at itself.
TEST_F(AvSelectCycleTest, SkillTargetsAndLocksRestartTheHistory) {
    // Puts 10 and 11 into the history first, so that the {12} below proves the old entries are
    // gone, and 10 can count as new again.
    PressAll({CYCLE_NEXT, CYCLE_NEXT});
    m_context->SetSkillTargetSelection(Agent(12));
    EXPECT_EQ(History(), (std::vector<uint32_t>{12}));
    EXPECT_EQ(m_context->GetCycleCursorAgent(), Agent(12));
    // From the skill target on: 10 is new and nearest.
    Press(CYCLE_NEXT);
    EXPECT_EQ(LockedId(), 10u);
    // A lock that is not the cycled agent starts a history of its own.
    m_context->SetLockedSelection(Agent(11));
    EXPECT_EQ(History(), (std::vector<uint32_t>{11}));
    EXPECT_EQ(m_context->GetCycleMode(), uint32_t(AGENT_SELECTION_CYCLE_RESET));
    // Leaving gameplay ends every selection and the history.
    Press(CYCLE_NEXT);
    m_context->EnterNullMode();
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(m_context->GetCycleCursorAgent(), nullptr);
    m_context->EnterGameplayMode();
}

// The cycled-to agent goes: the lock moves to the next valid history entry,
// else the previous one, else to nothing.
TEST_F(AvSelectCycleTest, TheLockMovesAlongTheHistoryWhenItsAgentGoes) {
    struct Case {
        const char* name;
        std::vector<EAvCyclePress> presses;
        std::vector<uint32_t> forgotten;
        uint32_t locked;
        std::vector<uint32_t> history;
    };
    // After three next and one previous the cursor is on 11 in {10, 11, 12}, so forgetting 11
    // finds 12 ahead. After two next it is at the end of {10, 11} and the lock falls back to 10,
    // not to 12, which is a valid foe but was not visited.
    const Case cases[] = {
        {"to the next entry", {CYCLE_NEXT, CYCLE_NEXT, CYCLE_NEXT, CYCLE_PREVIOUS}, {11}, 12, {10, 12}},
        {"to the previous entry at the end", {CYCLE_NEXT, CYCLE_NEXT}, {11}, 10, {10}},
        {"to nothing when none is left", {CYCLE_NEXT, CYCLE_NEXT}, {11, 10}, 0, {}},
        {"another entry is only dropped", {CYCLE_NEXT, CYCLE_NEXT}, {10}, 11, {11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_context->ClearSelection();
        PressAll(c.presses);
        for (const uint32_t id : c.forgotten) {
            // Gone from the world too, so it no longer scores.
            Agent(id)->m_visibleAttitude = SELECT_VISIBLE_FRIENDLY;
            m_context->ForgetAgent(Agent(id));
        }
        EXPECT_EQ(LockedId(), c.locked);
        EXPECT_EQ(History(), c.history);
        // The forgotten agents still exist, so they become foes again for the next case, whose
        // presses expect to find 10 and 11.
        for (const uint32_t id : c.forgotten)
            Agent(id)->m_visibleAttitude = SELECT_VISIBLE_HOSTILE;
    }
}

// An entry whose agent was destroyed reads null: a step passing it drops
// it without touching the agent.
TEST_F(AvSelectCycleTest, AnEntryOfADestroyedAgentIsSkipped) {
    EXPECT_EQ(PressAll({CYCLE_NEXT, CYCLE_NEXT}), (std::vector<uint32_t>{10, 11}));
    Destroy(10);
    EXPECT_EQ(History(), (std::vector<uint32_t>{0, 11}));
    // From {null, 11} the first step adds the unvisited 12. The second finds nothing new and turns
    // to the oldest entry, drops the null one and takes 11, which moves to the end.
    EXPECT_EQ(PressAll({CYCLE_NEXT, CYCLE_NEXT}), (std::vector<uint32_t>{12, 11}));
    EXPECT_EQ(History(), (std::vector<uint32_t>{12, 11}));
}

// Level geometry between the camera and a creature hides it from cycling.
TEST_F(AvSelectCycleTest, AHiddenCandidateIsSkipped) {
    m_world.m_hiddenAgents.push_back(Agent(10));
    EXPECT_EQ(PressAll({CYCLE_NEXT, CYCLE_NEXT, CYCLE_NEXT}), (std::vector<uint32_t>{11, 12, 11}));
    // 11 is locked at this point and is still the answer, being the nearest foe in sight.
    EXPECT_EQ(m_context->FindTargetCandidate(AGENT_SELECTION_CYCLE_FOES), Agent(11));
}

TEST_F(AvSelectCycleTest, TheCandidateIgnoresTheHistory) {
    PressAll({CYCLE_NEXT, CYCLE_NEXT});
    // 10 has been visited and 11 is locked, yet the nearest foe is returned, so a caller can't use
    // this to learn where the next step would go.
    EXPECT_EQ(m_context->FindTargetCandidate(AGENT_SELECTION_CYCLE_FOES), Agent(10));
    EXPECT_EQ(m_context->FindTargetCandidate(AGENT_SELECTION_CYCLE_FRIENDS), Agent(13));
    for (const uint32_t id : {10u, 11u, 12u, 13u})
        Agent(id)->m_lootAvailable = true;
    EXPECT_EQ(m_context->FindTargetCandidate(AGENT_SELECTION_CYCLE_FOES), nullptr);
    // Without a candidate a step unlocks.
    Press(CYCLE_NEXT);
    EXPECT_EQ(m_context->GetLockedSelection(), nullptr);
    EXPECT_TRUE(History().empty());
}

}  // namespace
