/*
 * Tests the selection context against a fake world, then the adapter that feeds it from the real
 * character client and agent view. In the first part a test places fake agents, enters gameplay,
 * and drives the context by frames, cursor moves, direct setters or reported events; it then
 * compares the selections and the recorded listener events. Advance makes the automatic picks,
 * while setting the cursor position updates the hover at once. In the second part a recorder takes
 * the context's place and logs what the adapter reports between Connect and Disconnect. Agents,
 * listeners and factories often live on the stack, so tests detach them before they return.
 */
#include "Game/AgentView/AvSelectContext.h"
#include "Game/AgentView/AvSelectTestUtil.h"
#include "Game/AgentView/AvSelectWorldGame.h"
#include "Game/AgentView/AvVisualTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Records every event with the previous value it passed.
class CAvSelectTestListener final : public IAgentSelectionNotify {
public:
    void OnActionChaseSelectionChanged(IAgent* previous) override { Log("chase", previous); }
    void OnSelectionChanged(IAgent* previous) override { Log("selection", previous); }
    void OnAutoSelectionChanged(IAgent* previous) override { Log("auto", previous); }
    void OnAttackTargetChanged(IAgent* previous) override { Log("attack", previous); }
    void OnHoverSelectionChanged(IAgent* previous) override { Log("hover", previous); }
    void OnInteractionSelectionChanged(IAgent* previous) override { Log("interaction", previous); }
    void OnLockedSelectionChanged(IAgent* previous) override { Log("locked", previous); }
    void OnSkillTargetSelectionChanged(IAgent* previous) override { Log("skill", previous); }

    // Writes the previous value's id, or a dash for none. A change from agent 10 to 11 is logged
    // as 10, so the new value has to be read from the context.
    void Log(const char* event, IAgent* previous) {
        m_events.push_back(std::string(event) + ":" +
                           (previous ? std::to_string(previous->GetAgentId()) : "-"));
    }
    std::vector<std::string> m_events;
};

// The controlled character stands at the origin; the camera is 100 behind
// and 100 above it, looking along +x.
class AvSelectContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_controlledAgent = std::make_unique<CAvSelectFakeAgent>(1, AGENT_TYPE_CHAR, Vec3{0, 0, 0});
        m_world.SetControlled(m_controlledAgent.get());
        m_context = std::make_unique<AgentSelectionInt::CContext>(&m_world);
        // The listener stays attached for the whole test. TearDown removes it once, so a test that
        // detaches it must attach it again.
        m_context->AddNotify(&m_listener);
    }
    void TearDown() override {
        // Leaving gameplay with the listener still attached lets the last events reach a live
        // object; the context is destroyed afterwards, before the world it points to.
        m_context->EnterNullMode();
        m_context->RemoveNotify(&m_listener);
        m_context.reset();
    }

    CAvSelectFakeAgent* Add(uint32_t type, const Vec3& position) {
        // Ids count up from 10 in the order of creation and are not reused: the vector keeps
        // agents that a test has taken out of the world, so pointers to them stay valid until the
        // fixture goes.
        m_agents.push_back(std::make_unique<CAvSelectFakeAgent>(uint32_t(m_agents.size() + 10), type,
                                                               position));
        m_world.m_agents.push_back(m_agents.back().get());
        return m_agents.back().get();
    }
    // The attitude and the visible attitude are separate inputs, and both are set because
    // different rules read them: the selectability cases vary the first, while the cone cases get
    // their hostile weight from the second alone.
    CAvSelectFakeAgent* AddHostile(const Vec3& position) {
        CAvSelectFakeAgent* agent = Add(AGENT_TYPE_CHAR, position);
        agent->m_attitude = AgentSelectionInt::SELECT_ATTITUDE_HOSTILE;
        agent->m_visibleAttitude = AgentSelectionInt::SELECT_VISIBLE_HOSTILE;
        return agent;
    }
    // Where a world point is on the fake world's screen.
    void ScreenOf(const Vec3& point, float* x, float* y) {
        float depth = 0.0f;
        m_world.WorldToScreen(point, x, y, &depth);
    }

    CAvSelectFakeWorld m_world;
    std::unique_ptr<CAvSelectFakeAgent> m_controlledAgent;
    std::vector<std::unique_ptr<CAvSelectFakeAgent>> m_agents;
    std::unique_ptr<AgentSelectionInt::CContext> m_context;
    CAvSelectTestListener m_listener;
};

// ---- auto selection weights ----

struct AvSelectWeightCase {
    const char* name;
    uint32_t type;
    Vec3 position;
    bool hostile;
    bool skillTarget;
    bool loot;
    float skillRange;  // 0: no skill bar
    float expected;
};

TEST_F(AvSelectContextTest, AutoScoreFollowsRangeFacingCloseRangeAndAttitude) {
    // 15 degrees in radians.
    const float r15 = 0.26179939f;
    // Far from the character the score is 0.8 x facing x (1 - distance / 18000), halved without
    // hostility. At 1800 ahead that is 0.8 x 0.9 = 0.72, or 0.36 for a neutral agent. Facing is
    // the square of the unused part of the 60 degree cone: 15 degrees off leaves 45 / 60 = 0.75,
    // squared 0.5625. A neutral agent there would get about 0.221 and reads 0 because of the
    // floor. For the skill target each factor f becomes f x 0.6 + 0.4, so 0.8 and 0.9 turn into
    // 0.88 and 0.94.
    const AvSelectWeightCase cases[] = {
        {"hostile ahead at the range's edge", AGENT_TYPE_CHAR, {1800, 0, 0}, true, false, false, 0, 0.72f},
        {"neutral ahead at the range's edge", AGENT_TYPE_CHAR, {1800, 0, 0}, false, false, false, 0, 0.36f},
        {"just past the range", AGENT_TYPE_CHAR, {1801, 0, 0}, true, false, false, 0, 0.0f},
        {"hostile close by at 90 degrees", AGENT_TYPE_CHAR, {0, 84, 0}, true, false, false, 0, 0.475f},
        {"neutral close by at 90 degrees falls below the floor", AGENT_TYPE_CHAR, {0, 84, 0}, false,
         false, false, 0, 0.0f},
        {"hostile ahead at 900", AGENT_TYPE_CHAR, {900, 0, 0}, true, false, false, 0,
         0.8f * (1.0f - 900.0f / 18000.0f)},
        {"hostile 15 degrees off at 300", AGENT_TYPE_CHAR,
         {300.0f * std::cos(r15), 300.0f * std::sin(r15), 0}, true, false, false, 0,
         0.8f * 0.5625f * (1.0f - 300.0f / 18000.0f)},
        {"neutral 15 degrees off at 300 falls below the floor", AGENT_TYPE_CHAR,
         {300.0f * std::cos(r15), 300.0f * std::sin(r15), 0}, false, false, false, 0, 0.0f},
        {"hostile 60 degrees off at 300", AGENT_TYPE_CHAR, {150.0f, 259.8076f, 0}, true, false,
         false, 0, 0.0f},
        {"the skill target ahead at the edge", AGENT_TYPE_CHAR, {1800, 0, 0}, true, true, false, 0,
         (0.8f * 0.6f + 0.4f) * (0.9f * 0.6f + 0.4f)},
        {"an item is never auto-selected", AGENT_TYPE_ITEM, {500, 0, 0}, false, false, false, 0, 0.0f},
        {"an agent with loot is never auto-selected", AGENT_TYPE_CHAR, {500, 0, 0}, true, false, true, 0,
         0.0f},
        {"a skill bar's shorter range", AGENT_TYPE_CHAR, {1000, 0, 0}, true, false, false, 900, 0.0f},
        {"at the skill bar's range", AGENT_TYPE_CHAR, {900, 0, 0}, true, false, false, 900, 0.72f},
        {"behind the camera", AGENT_TYPE_CHAR, {-150, 0, 0}, true, false, false, 0, 0.0f},
    };
    m_context->EnterGameplayMode();
    for (const AvSelectWeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAvSelectFakeAgent agent(50, c.type, c.position);
        if (c.hostile) {
            agent.m_attitude = AgentSelectionInt::SELECT_ATTITUDE_HOSTILE;
            agent.m_visibleAttitude = AgentSelectionInt::SELECT_VISIBLE_HOSTILE;
        }
        agent.m_lootAvailable = c.loot;
        // A range of 0 means no skill bar, and the default reach of 1800 holds. A bar with 900
        // cuts the reach: an agent at 1000 scores 0, while one at 900 still gets its full 0.72.
        m_world.m_controlled.hasSkillbar = c.skillRange > 0.0f;
        m_world.m_controlled.longestSkillRange = c.skillRange;
        if (c.skillTarget)
            m_context->SetSkillTargetSelection(&agent);
        EXPECT_NEAR(m_context->GetAutoSelectionScore(&agent), c.expected, 1e-4f);
        // The agent dies with this loop body, so the context must let go of it first. It also
        // keeps the skill target's bonus out of the next case.
        m_context->SetSkillTargetSelection(nullptr);
    }
}

// At distance 0 there is no direction to the agent, so a facing angle can't be computed from it.
// With a close-range term of 1 and a distance term of 1, the facing part is multiplied by 1 - 1 =
// 0 and the sum is 1 whatever the facing.
TEST_F(AvSelectContextTest, AutoScoreOfAnAgentOnTheControlledPositionIsFinite) {
    m_context->EnterGameplayMode();
    CAvSelectFakeAgent agent(50, AGENT_TYPE_CHAR, {0, 0, 0});
    agent.m_visibleAttitude = AgentSelectionInt::SELECT_VISIBLE_HOSTILE;
    // Full close-range weight: g = 1, h = 1.
    EXPECT_FLOAT_EQ(m_context->GetAutoSelectionScore(&agent), 1.0f);
    // The same result without a camera shows that a missing view direction doesn't spoil the score
    // either.
    m_world.m_hasCamera = false;
    EXPECT_FLOAT_EQ(m_context->GetAutoSelectionScore(&agent), 1.0f);
}

struct AvSelectConeCase {
    float degrees;
    float expected;
};

// A hostile close by (84: close-range term 0.5, h 0.95) at angles near the
// cone's edge of 60 degrees: the facing term counts up to the edge.
TEST_F(AvSelectContextTest, TheFacingTermCountsUpToTheConesEdge) {
    // The score is h x (close + facing x (1 - distance / 18000 - close)), with h 0.95 and close
    // 0.5 at distance 84. At 50 degrees facing is (10 / 60) squared, about 0.0278; times 0.4953
    // that adds 0.0138 to 0.5, and 0.95 x 0.5138 gives 0.4881. From 60 degrees on the facing part
    // is gone and 0.95 x 0.5 = 0.475 remains.
    const AvSelectConeCase cases[] = {
        {0.0f, 0.95f * (0.5f + (1.0f - 84.0f / 18000.0f - 0.5f))},
        {50.0f, 0.4880713f},
        {58.0f, 0.4755229f},
        {59.5f, 0.95f * (0.5f + (0.5f / 60.0f) * (0.5f / 60.0f) * (0.5f - 84.0f / 18000.0f))},
        {61.0f, 0.475f},
        {90.0f, 0.475f},
    };
    m_context->EnterGameplayMode();
    for (const AvSelectConeCase& c : cases) {
        SCOPED_TRACE(c.degrees);
        const float angle = c.degrees * 3.14159265f / 180.0f;
        CAvSelectFakeAgent agent(50, AGENT_TYPE_CHAR,
                                 {84.0f * std::cos(angle), 84.0f * std::sin(angle), 0});
        agent.m_visibleAttitude = AgentSelectionInt::SELECT_VISIBLE_HOSTILE;
        // The tolerance is tight on purpose: at 59.5 degrees the facing part adds just about
        // 0.000033, and a looser bound could not tell that from a cone that ends too early.
        EXPECT_NEAR(m_context->GetAutoSelectionScore(&agent), c.expected, 2e-5f);
    }
}

struct AvSelectReachCase {
    const char* name;
    uint32_t type;
    float distance;   // ahead along +x
    float skillRange; // 0: no skill bar
    bool picked;
};

// Checks the pick a frame makes, where the table above asks for the score directly. The two must
// agree on the edge: 1800 is in, 1801 is out.
TEST_F(AvSelectContextTest, TheFramesAutoPickReachesToTheRangesEdge) {
    const AvSelectReachCase cases[] = {
        {"at the range's edge", AGENT_TYPE_CHAR, 1800, 0, true},
        {"just past the range", AGENT_TYPE_CHAR, 1801, 0, false},
        {"at a skill bar's shorter range", AGENT_TYPE_CHAR, 900, 900, true},
        {"past a skill bar's shorter range", AGENT_TYPE_CHAR, 901, 900, false},
        {"an item ahead", AGENT_TYPE_ITEM, 500, 0, false},
    };
    m_context->EnterGameplayMode();
    for (const AvSelectReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAvSelectFakeAgent* agent = Add(c.type, {c.distance, 0, 0});
        // The item gets a hostile look as well, so its type alone is what keeps it from being
        // picked.
        agent->m_visibleAttitude = AgentSelectionInt::SELECT_VISIBLE_HOSTILE;
        m_world.m_controlled.hasSkillbar = c.skillRange > 0.0f;
        m_world.m_controlled.longestSkillRange = c.skillRange;
        m_context->Advance(0.0f);
        EXPECT_EQ(m_context->GetAutoSelection(), c.picked ? agent : nullptr);
        // The case's agent is the last one in the world's list. It has to go from there and from
        // the context too, or its selection would carry over into the next case.
        m_world.m_agents.pop_back();
        m_context->ForgetAgent(agent);
    }
}

// The scores are close together: 0.8 x (1 - 1000 / 18000) is 0.7556 for the near agent, and the
// far one, moved to 950, gets 0.7578. The current selection's score is multiplied by the
// hysteresis factor, so at 1.1 it counts as 0.831 and holds.
TEST_F(AvSelectContextTest, AutoPickTakesTheBestAndKeepsItByHysteresis) {
    CAvSelectFakeAgent* far = AddHostile({1700, 0, 0});
    CAvSelectFakeAgent* near = AddHostile({1000, 0, 0});
    m_context->EnterGameplayMode();
    m_context->Advance(0.0f);
    EXPECT_EQ(m_context->GetAutoSelection(), near);
    EXPECT_EQ(m_context->GetSelection(), near);
    EXPECT_FLOAT_EQ(m_context->GetAutoHysteresis(), 1.1f);

    // The other one gets a little ahead: within 10 percent the selection stays.
    far->m_position = {950, 0, 0};
    m_context->Advance(0.0f);
    EXPECT_EQ(m_context->GetAutoSelection(), near);
    // 0.01 seconds take the factor from 1.1 to 1.045, a rate of 5.5 per second. 0.7556 x 1.045 is
    // 0.790, still above 0.7578, so the selection stays.
    m_context->Advance(0.01f);
    EXPECT_EQ(m_context->GetAutoSelection(), near);
    EXPECT_NEAR(m_context->GetAutoHysteresis(), 1.045f, 1e-5f);
    // Once the factor has decayed to 1, the better score wins, and the new
    // selection has the factor's start.
    m_context->Advance(0.2f / 11.0f);
    EXPECT_EQ(m_context->GetAutoSelection(), far);
    EXPECT_FLOAT_EQ(m_context->GetAutoHysteresis(), 1.1f);
}

TEST_F(AvSelectContextTest, LockingClearsTheAutoSelectionAndStopsTheAutoPick) {
    CAvSelectFakeAgent* autoAgent = AddHostile({1000, 0, 0});
    CAvSelectFakeAgent* locked = AddHostile({1500, 0, 0});
    m_context->EnterGameplayMode();
    m_context->Advance(0.0f);
    ASSERT_EQ(m_context->GetAutoSelection(), autoAgent);
    m_listener.m_events.clear();

    m_context->SetLockedSelection(locked);
    EXPECT_EQ(m_context->GetSelection(), locked);
    EXPECT_EQ(m_context->GetAutoSelection(), nullptr);
    EXPECT_EQ(m_context->GetAttackTarget(), locked);
    // The effective selection changes once, straight from 10 to the locked agent, and is reported
    // before the lock itself. Listeners that depend on this order would break if the lock were
    // stored and announced first.
    const std::vector<std::string> expected = {"auto:10", "selection:10", "locked:-", "attack:-"};
    EXPECT_EQ(m_listener.m_events, expected);

    // A full second is far longer than the hysteresis lasts, so it is the lock that keeps the
    // automatic pick from returning.
    m_context->Advance(1.0f);
    EXPECT_EQ(m_context->GetAutoSelection(), nullptr);
    EXPECT_EQ(m_context->GetSelection(), locked);
}

TEST_F(AvSelectContextTest, TheSkillTargetLastsWhileItIsTheAutoSelectionAndNothingIsLocked) {
    CAvSelectFakeAgent* target = AddHostile({1000, 0, 0});
    CAvSelectFakeAgent* other = AddHostile({1500, 0, 0});
    m_context->EnterGameplayMode();
    m_context->Advance(0.0f);
    ASSERT_EQ(m_context->GetAutoSelection(), target);
    m_context->SetSkillTargetSelection(target);
    EXPECT_EQ(m_context->GetAttackTarget(), target);
    // A frame checks the skill target again. It survives here because it is also the automatic
    // selection and nothing is locked.
    m_context->Advance(0.0f);
    EXPECT_EQ(m_context->GetSkillTargetSelection(), target);
    // A dead or friendly skill target is no attack target.
    target->m_character.isDead = true;
    // The flag was changed on the fake without any event, so the skill target is cleared and set
    // again to have the attack target worked out anew.
    m_context->SetSkillTargetSelection(nullptr);
    m_context->SetSkillTargetSelection(target);
    EXPECT_EQ(m_context->GetAttackTarget(), nullptr);
    target->m_character.isDead = false;
    // Locking another agent breaks the skill target's condition. The next frame drops it, and the
    // attack target is the locked agent.
    m_context->SetLockedSelection(other);
    m_context->Advance(0.0f);
    EXPECT_EQ(m_context->GetSkillTargetSelection(), nullptr);
    EXPECT_EQ(m_context->GetAttackTarget(), other);
}

TEST_F(AvSelectContextTest, FarLockedTargetStaysWhileOnScreenAndDropsOffScreen) {
    // 3200 is far beyond the 1800 reach of the automatic pick, so distance by itself doesn't end a
    // lock.
    CAvSelectFakeAgent* target = AddHostile({3200, 0, 0});
    m_context->EnterGameplayMode();
    m_context->SetLockedSelection(target);
    m_context->Advance(0.0f);
    EXPECT_EQ(m_context->GetLockedSelection(), target);
    // The distance is nearly the same, about 3204. What changes is the side: x = -150 lies behind
    // the camera at x = -100, so the agent is off the screen.
    target->m_position = {-150, 3200, 0};  // behind the camera
    m_context->Advance(0.0f);
    EXPECT_EQ(m_context->GetLockedSelection(), nullptr);
    EXPECT_EQ(m_context->GetAttackTarget(), nullptr);
}

// ---- selectability ----

struct AvSelectSelectableCase {
    const char* name;
    uint32_t type;
    uint32_t attitude;
    bool dead;
    bool loot;
    uint32_t gadgetType;
    bool gadgetUsable;
    bool gadgetReady;
    bool expected;
};

TEST_F(AvSelectContextTest, SelectabilityByTypeAttitudeLifeAndLoot) {
    using namespace AgentSelectionInt;
    // Neighbouring rows differ in few fields, so each pair shows one rule. A dead character is
    // refused if hostile or indifferent, unless it has loot. A hostile gadget must be ready for
    // combat, and being usable doesn't help it, while a usable one passes if friendly. Type 10 is
    // refused even with loot, usable and ready. An attack target follows the gadget behind it.
    const AvSelectSelectableCase cases[] = {
        {"living hostile character", AGENT_TYPE_CHAR, SELECT_ATTITUDE_HOSTILE, false, false, 0, false, false, true},
        {"dead friendly character", AGENT_TYPE_CHAR, SELECT_ATTITUDE_FRIENDLY, true, false, 0, false, false, true},
        {"dead hostile character", AGENT_TYPE_CHAR, SELECT_ATTITUDE_HOSTILE, true, false, 0, false, false, false},
        {"dead hostile character with loot", AGENT_TYPE_CHAR, SELECT_ATTITUDE_HOSTILE, true, true, 0, false, false, true},
        {"dead indifferent character", AGENT_TYPE_CHAR, SELECT_ATTITUDE_INDIFFERENT, true, false, 0, false, false, false},
        {"combat-ready hostile gadget", AGENT_TYPE_GADGET, SELECT_ATTITUDE_HOSTILE, false, false, 0, false, true, true},
        {"usable hostile gadget", AGENT_TYPE_GADGET, SELECT_ATTITUDE_HOSTILE, false, false, 0, true, false, false},
        {"usable friendly gadget", AGENT_TYPE_GADGET, SELECT_ATTITUDE_FRIENDLY, false, false, 0, true, false, true},
        {"gadget of type 10", AGENT_TYPE_GADGET, SELECT_ATTITUDE_FRIENDLY, false, true, 10, true, true, false},
        {"gadget with loot", AGENT_TYPE_GADGET, SELECT_ATTITUDE_HOSTILE, false, true, 0, false, false, true},
        {"attack target of a ready gadget", AGENT_TYPE_GADGET_ATTACK_TARGET, SELECT_ATTITUDE_HOSTILE, false, false, 0, false, true, true},
        {"attack target of an idle gadget", AGENT_TYPE_GADGET_ATTACK_TARGET, SELECT_ATTITUDE_HOSTILE, false, false, 0, false, false, false},
        {"item", AGENT_TYPE_ITEM, SELECT_ATTITUDE_NEUTRAL, false, false, 0, false, false, true},
        {"other agent type", 3, SELECT_ATTITUDE_FRIENDLY, false, false, 0, false, false, false},
    };
    m_context->EnterGameplayMode();
    for (const AvSelectSelectableCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAvSelectFakeAgent agent(50, c.type, {500, 0, 0});
        agent.m_attitude = c.attitude;
        agent.m_character.isDead = c.dead;
        // The fake keeps dead and alive as two flags. They are set as opposites so that no case
        // describes a character that is both or neither.
        agent.m_character.isAlive = !c.dead;
        agent.m_lootAvailable = c.loot;
        agent.m_gadget.gadgetType = c.gadgetType;
        agent.m_gadget.usable = c.gadgetUsable;
        agent.m_gadget.targetable = c.gadgetReady;
        // The attack target carries a copy of the gadget's state, so it is filled last, once the
        // gadget's fields are final.
        agent.m_attackTarget.gadget = agent.m_gadget;
        EXPECT_EQ(m_context->AgentCanBeSelection(&agent), c.expected);
    }
}

TEST_F(AvSelectContextTest, NothingBeyondTheGatherRadiusNorTheControlledCharacterIsSelectable) {
    m_context->EnterGameplayMode();
    // The radius is 4000 on the ground plane. The first agent is 9000 off in height and still
    // exactly on the edge; the second has a squared distance of 16000001 against 16000000 and is
    // just outside.
    CAvSelectFakeAgent inside(50, AGENT_TYPE_CHAR, {4000, 0, -9000});
    CAvSelectFakeAgent outside(51, AGENT_TYPE_CHAR, {4000, 1, 0});
    EXPECT_TRUE(m_context->AgentCanBeSelection(&inside));
    EXPECT_FALSE(m_context->AgentCanBeSelection(&outside));
    EXPECT_FALSE(m_context->AgentCanBeSelection(m_controlledAgent.get()));
}

// ---- interaction ----

TEST_F(AvSelectContextTest, InteractionScoreFallsWithDistanceAndIsExposedOnlyWhenAllowed) {
    CAvSelectFakeAgent* item = Add(AGENT_TYPE_ITEM, {60, 0, 0});
    m_context->EnterGameplayMode();
    EXPECT_FLOAT_EQ(m_context->GetInteractionScore(item), 0.5f);
    m_context->Advance(0.0f);
    EXPECT_EQ(m_context->GetInteractionSelection(), item);

    // Each entry changes one thing in the world through a plain function pointer, which works
    // because the lambdas capture nothing.
    struct {
        const char* name;
        void (*change)(CAvSelectFakeWorld*);
    } const blockers[] = {
        {"a conversation", [](CAvSelectFakeWorld* w) { w->m_conversation = true; }},
        {"a dead controlled character", [](CAvSelectFakeWorld* w) { w->m_controlled.isAlive = false; }},
        {"the air medium", [](CAvSelectFakeWorld* w) { w->m_controlled.medium = 1; }},
        {"profession 5", [](CAvSelectFakeWorld* w) { w->m_controlled.profession = 5; }},
        {"a transformation without item interaction",
         [](CAvSelectFakeWorld* w) { w->m_controlled.transformed = true; }},
    };
    for (const auto& blocker : blockers) {
        SCOPED_TRACE(blocker.name);
        // The whole controlled state is saved and put back, so blockers don't add up and a new one
        // needs no undo code of its own.
        const AgentSelectionInt::SelectControlled saved = m_world.m_controlled;
        const bool savedConversation = m_world.m_conversation;
        blocker.change(&m_world);
        // No frame runs inside the loop. The reported state change alone has to hide the selection
        // and, once the blocker is gone, bring the item back.
        m_context->OnControlledStateChanged();
        EXPECT_EQ(m_context->GetInteractionSelection(), nullptr);
        m_world.m_controlled = saved;
        m_world.m_conversation = savedConversation;
        m_context->OnControlledStateChanged();
        EXPECT_EQ(m_context->GetInteractionSelection(), item);
    }
    item->m_position = {121, 0, 0};
    m_context->Advance(0.0f);
    EXPECT_EQ(m_context->GetInteractionSelection(), nullptr);
}

// A gadget is scored by its own radius: at 50 of 100 it gets 1 - 50 / 100 = 0.5. A resource node
// keeps that score even when hostile; with type 0 the same hostile gadget gets 0.
TEST_F(AvSelectContextTest, InteractionRulesOfGadgetsAndThePet) {
    CAvSelectFakeAgent* node = Add(AGENT_TYPE_GADGET, {50, 0, 0});
    node->m_gadget = {AgentSelectionInt::SELECT_GADGET_TYPE_RESOURCE_NODE, false, 0, false, true,
                      {50, 0, 0}, 100.0f};
    node->m_attitude = AgentSelectionInt::SELECT_ATTITUDE_HOSTILE;
    m_context->EnterGameplayMode();
    EXPECT_FLOAT_EQ(m_context->GetInteractionScore(node), 0.5f);
    node->m_gadget.gadgetType = 0;
    EXPECT_FLOAT_EQ(m_context->GetInteractionScore(node), 0.0f);
    // A gadget without an interaction radius scores nothing (never a NaN).
    node->m_attitude = AgentSelectionInt::SELECT_ATTITUDE_FRIENDLY;
    // Radius 0 together with distance 0 would make the score 0 / 0, so a scorer that divides
    // before it checks the radius fails here.
    node->m_gadget.interactionRadius = 0.0f;
    node->m_gadget.position = {0, 0, 0};
    EXPECT_FLOAT_EQ(m_context->GetInteractionScore(node), 0.0f);

    // With a pet, only the pet can be interacted with, at full score.
    CAvSelectFakeAgent* pet = Add(AGENT_TYPE_CHAR, {170, 0, 0});
    CAvSelectFakeAgent* item = Add(AGENT_TYPE_ITEM, {10, 0, 0});
    m_world.m_controlled.petAgent = pet;
    EXPECT_FLOAT_EQ(m_context->GetInteractionScore(pet), 1.0f);
    EXPECT_FLOAT_EQ(m_context->GetInteractionScore(item), 0.0f);
    m_context->Advance(0.0f);
    EXPECT_EQ(m_context->GetInteractionSelection(), pet);
}

// The frame's pick reaches as far as the scores do: a gadget by its own
// radius, the pet wherever it is.
TEST_F(AvSelectContextTest, TheFramesInteractionPickReachesAGadgetsRadiusAndThePetAnywhere) {
    struct {
        const char* name;
        bool pet;
    } const cases[] = {{"a gadget 400 away with a radius of 500", false}, {"the pet 1000 away", true}};
    m_context->EnterGameplayMode();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAvSelectFakeAgent* agent =
            Add(c.pet ? AGENT_TYPE_CHAR : AGENT_TYPE_GADGET, {c.pet ? 1000.0f : 400.0f, 0, 0});
        agent->m_gadget = {AgentSelectionInt::SELECT_GADGET_TYPE_RESOURCE_NODE, false, 0, false, true,
                           {400, 0, 0}, 500.0f};
        // Set anew for each case, because with a pet present the gadget could not be interacted
        // with.
        m_world.m_controlled.petAgent = c.pet ? agent : nullptr;
        m_context->Advance(0.0f);
        EXPECT_EQ(m_context->GetInteractionSelection(), agent);
        m_world.m_agents.pop_back();
        m_context->ForgetAgent(agent);
    }
}

// ---- hover ----

TEST_F(AvSelectContextTest, HoverPicksTheAgentUnderTheCursor) {
    CAvSelectFakeAgent* left = Add(AGENT_TYPE_CHAR, {1000, -200, 0});
    CAvSelectFakeAgent* right = Add(AGENT_TYPE_CHAR, {1000, 200, 0});
    m_context->EnterGameplayMode();
    float x = 0.0f, y = 0.0f;
    // The cursor is aimed at a point 50 away from the agent's position along z, so the hover has
    // to cover more than the position itself.
    ScreenOf({1000, 200, -50}, &x, &y);
    // Setting the cursor position updates the hover by itself; the test runs no frame.
    m_context->SetCursorPosition(x, y);
    EXPECT_EQ(m_context->GetHoverSelection(), right);
    ScreenOf({1000, -200, -50}, &x, &y);
    m_context->SetCursorPosition(x, y);
    EXPECT_EQ(m_context->GetHoverSelection(), left);
    // Away from both: nothing.
    m_context->SetCursorPosition(0.0f, -0.9f);
    EXPECT_EQ(m_context->GetHoverSelection(), nullptr);
    EXPECT_EQ(m_world.m_rayMask, AgentSelectionInt::SELECT_RAY_MASK);
}

TEST_F(AvSelectContextTest, HostileAndLockedWinTheHoverContestAtOneDistance) {
    // The two agents are 5 to either side of the point under the cursor, so distance can't decide
    // and the attitude has to.
    CAvSelectFakeAgent* neutral = Add(AGENT_TYPE_CHAR, {1000, -5, 0});
    CAvSelectFakeAgent* hostile = AddHostile({1000, 5, 0});
    m_context->EnterGameplayMode();
    float x = 0.0f, y = 0.0f;
    ScreenOf({1000, 0, -50}, &x, &y);
    m_context->SetCursorPosition(x, y);
    EXPECT_EQ(m_context->GetHoverSelection(), hostile);
    // In the other order of the query too.
    std::swap(m_world.m_agents[1], m_world.m_agents[2]);
    m_context->SetCursorPosition(x, y);
    EXPECT_EQ(m_context->GetHoverSelection(), hostile);
    // The locked one counts as hostile.
    hostile->m_visibleAttitude = AgentSelectionInt::SELECT_VISIBLE_NEUTRAL;
    m_context->SetLockedSelection(neutral);
    m_context->SetCursorPosition(x, y);
    EXPECT_EQ(m_context->GetHoverSelection(), neutral);
}

TEST_F(AvSelectContextTest, TheAgentTheCursorRayHitsIsHoveredWhereverTheCursorIs) {
    CAvSelectFakeAgent* wall = Add(AGENT_TYPE_CHAR, {1000, 900, 0});
    m_context->EnterGameplayMode();
    // Without a ray hit this cursor position hovers nothing, so the result further down can come
    // from the ray alone.
    m_context->SetCursorPosition(0.5f, 0.5f);
    EXPECT_EQ(m_context->GetHoverSelection(), nullptr);
    m_world.m_rayHits = true;
    // The hit holds the point, the normal and the agent, in this order. The point is not near the
    // agent's position, which shows that the hover goes by the agent the ray reports.
    m_world.m_rayHit = {{300, 0, 0}, {0, 0, -1}, wall};
    m_context->SetCursorPosition(0.5f, 0.5f);
    EXPECT_EQ(m_context->GetHoverSelection(), wall);

    uint32_t hit = 0;
    Vec3 point = {}, normal = {};
    // Outputs that aren't wanted may be null.
    m_context->GetCursorRay(&hit, nullptr, &point, nullptr, &normal);
    EXPECT_EQ(hit, 1u);
    EXPECT_EQ(point, (Vec3{300, 0, 0}));
    EXPECT_EQ(normal, (Vec3{0, 0, -1}));
}

TEST_F(AvSelectContextTest, CursorRayIsCastOncePerFrameAndMoveAndReadsInfinityWithoutAHit) {
    m_context->EnterGameplayMode();
    m_context->SetCursorPosition(0.1f, 0.1f);
    const int casts = m_world.m_rayCasts;
    // Hit and normal start with values the call has to overwrite, so an output left untouched
    // would fail the checks.
    uint32_t hit = 1;
    Vec3 point = {}, normal = {1, 1, 1}, start = {}, direction = {};
    m_context->GetCursorRay(&hit, &start, &point, &direction, &normal);
    m_context->GetCursorRay(&hit, &start, &point, &direction, &normal);
    EXPECT_EQ(m_world.m_rayCasts, casts);
    EXPECT_EQ(hit, 0u);
    EXPECT_TRUE(std::isinf(point.x) && std::isinf(point.y) && std::isinf(point.z));
    EXPECT_EQ(normal, (Vec3{0, 0, 0}));
    EXPECT_EQ(start, m_world.m_eye);
    // A new frame makes the stored ray stale even though the cursor hasn't moved. Hover and reader
    // together then cost one cast.
    m_context->Advance(0.0f);
    m_context->GetCursorRay(&hit, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(m_world.m_rayCasts, casts + 1);
}

// Each step lifts the block of the step before and sets the next one, so each empty hover has a
// single cause.
TEST_F(AvSelectContextTest, HoverIsEmptyWhileSuppressedDisabledInNullModeOrWithoutAVisual) {
    CAvSelectFakeAgent* agent = Add(AGENT_TYPE_CHAR, {1000, 0, 0});
    float x = 0.0f, y = 0.0f;
    ScreenOf({1000, 0, -50}, &x, &y);
    m_context->SetCursorPosition(x, y);
    EXPECT_EQ(m_context->GetHoverSelection(), nullptr);  // null mode
    m_context->EnterGameplayMode();
    // The position given in null mode was not turned into a hover, so it is given again once
    // gameplay runs.
    m_context->SetCursorPosition(x, y);
    ASSERT_EQ(m_context->GetHoverSelection(), agent);

    m_context->SetHoverSuppressed(1);
    m_context->SetCursorPosition(x, y);
    EXPECT_EQ(m_context->GetHoverSelection(), nullptr);
    m_context->SetHoverSuppressed(0);
    m_context->SetHoverEnabled(0);
    m_context->Advance(0.0f);
    EXPECT_EQ(m_context->GetHoverSelection(), nullptr);
    m_context->SetHoverEnabled(1);
    agent->m_hasVisual = false;
    m_context->Advance(0.0f);
    EXPECT_EQ(m_context->GetHoverSelection(), nullptr);
}

// ---- modes ----

TEST_F(AvSelectContextTest, ModesConnectSelectAndDropEverything) {
    CAvSelectFakeAgent* target = AddHostile({1000, 0, 0});
    CAvSelectFakeAgent* item = Add(AGENT_TYPE_ITEM, {50, 0, 0});
    // Hover is switched off so that the event list at the end holds no entry for it.
    m_context->SetHoverEnabled(0);
    EXPECT_FALSE(m_context->AgentCanBeSelection(target));
    m_context->Advance(0.0f);
    // In null mode a frame doesn't even ask the world for agents.
    EXPECT_EQ(m_world.m_queries, 0);

    m_context->EnterGameplayMode();
    EXPECT_EQ(m_world.m_connects, 1);
    m_context->Advance(0.0f);
    EXPECT_EQ(m_context->GetAutoSelection(), target);
    EXPECT_EQ(m_context->GetInteractionSelection(), item);
    m_context->SetSkillTargetSelection(target);

    // Mini-pet battles: nothing is selectable, every selection empties.
    m_context->EnterMinipetBattleMode();
    EXPECT_EQ(m_world.m_connects, 1);
    m_context->Advance(0.0f);
    EXPECT_FALSE(m_context->AgentCanBeSelection(target));
    EXPECT_EQ(m_context->GetSelection(), nullptr);
    EXPECT_EQ(m_context->GetSkillTargetSelection(), nullptr);

    m_context->EnterGameplayMode();
    m_context->Advance(0.0f);
    m_context->SetLockedSelection(target);
    m_listener.m_events.clear();
    m_context->EnterNullMode();
    EXPECT_EQ(m_world.m_disconnects, 1);
    EXPECT_EQ(m_context->GetSelection(), nullptr);
    EXPECT_EQ(m_context->GetLockedSelection(), nullptr);
    EXPECT_EQ(m_context->GetAttackTarget(), nullptr);
    EXPECT_EQ(m_context->GetInteractionSelection(), nullptr);
    // The lock comes first, then what follows from it, then the interaction with the item, id 11.
    // Automatic and skill selection don't appear, since the lock and the battle mode had already
    // emptied them.
    const std::vector<std::string> expected = {"locked:10", "selection:10", "attack:10",
                                               "interaction:11"};
    EXPECT_EQ(m_listener.m_events, expected);
}

TEST_F(AvSelectContextTest, AnInvalidModeIsReportedOnceAndActsAsTheNullMode) {
    CAvSelectFakeAgent* target = AddHostile({1000, 0, 0});
    m_context->EnterGameplayMode();
    m_context->Advance(0.0f);
    ASSERT_EQ(m_context->GetSelection(), target);
    // Starts catching after gameplay has run, so the count below covers only what the invalid mode
    // causes. Setting it, two frames and a query together may log one error.
    CLogCatcher log;
    m_context->SetContextMode(7);
    EXPECT_EQ(m_world.m_disconnects, 1);
    EXPECT_EQ(m_context->GetSelection(), nullptr);
    m_context->Advance(0.0f);
    m_context->Advance(0.0f);
    EXPECT_FALSE(m_context->AgentCanBeSelection(target));
    EXPECT_EQ(m_context->GetSelection(), nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    // Gameplay again from there connects again.
    m_context->EnterGameplayMode();
    EXPECT_EQ(m_world.m_connects, 2);
    m_context->Advance(0.0f);
    EXPECT_EQ(m_context->GetSelection(), target);
}

// The automatic pick runs before the interaction pick in a frame, so the listener ends gameplay
// while later picks are still due. They have to notice the new mode, or they would select the item
// at 50 after everything was cleared.
TEST_F(AvSelectContextTest, AListenerThatEndsGameplayInAFrameLeavesNothingSelected) {
    class CAvSelectQuittingListener final : public IAgentSelectionNotify {
    public:
        void OnAutoSelectionChanged(IAgent* previous) override { m_context->EnterNullMode(); }
        IAgentSelection* m_context = nullptr;
    } quitting;
    quitting.m_context = m_context.get();
    AddHostile({1000, 0, 0});
    Add(AGENT_TYPE_ITEM, {50, 0, 0});
    float x = 0.0f, y = 0.0f;
    ScreenOf({1000, 0, -50}, &x, &y);
    m_context->EnterGameplayMode();
    m_context->SetCursorPosition(0.9f, 0.9f);
    m_context->AddNotify(&quitting);
    // Puts the hover on the hostile agent before the frame, so the mode change has an existing
    // hover to clear as well.
    m_context->SetCursorPosition(x, y);
    m_context->Advance(0.0f);
    // The listener is a local object and the context outlives it, so it has to be removed before
    // the test returns.
    m_context->RemoveNotify(&quitting);
    EXPECT_EQ(m_context->GetContextMode(), uint32_t(CONTEXT_MODE_NULL));
    for (IAgent* left : {m_context->GetSelection(), m_context->GetHoverSelection(),
                         m_context->GetInteractionSelection(), m_context->GetAttackTarget()})
        EXPECT_EQ(left, nullptr);
}

// A listener that moves agents when it hears of the auto pick: the frame's
// later picks see them where they are then.
TEST_F(AvSelectContextTest, PicksAfterAListenerSeeTheAgentsItMoved) {
    class CAvSelectMovingListener final : public IAgentSelectionNotify {
    public:
        void OnAutoSelectionChanged(IAgent* previous) override {
            for (const auto& [agent, position] : m_moves)
                agent->m_position = position;
            // Moves once: a later automatic change must not put the agents back to these
            // positions.
            m_moves.clear();
        }
        std::vector<std::pair<CAvSelectFakeAgent*, Vec3>> m_moves;
    } moving;
    CAvSelectFakeAgent* hostile = AddHostile({1000, 0, 0});
    // At 3000 the item is far out of interaction reach, and the third agent is on the other side
    // of the cursor. Both become pickable only through the moves, so a frame that gathered
    // positions in advance would miss them.
    CAvSelectFakeAgent* item = Add(AGENT_TYPE_ITEM, {3000, 0, 0});
    CAvSelectFakeAgent* pointed = Add(AGENT_TYPE_CHAR, {1500, 500, 0});
    moving.m_moves = {{item, {50, 0, 0}}, {pointed, {1500, -500, 0}}};
    m_context->EnterGameplayMode();
    float x = 0.0f, y = 0.0f;
    ScreenOf({1500, -500, -50}, &x, &y);
    m_context->SetCursorPosition(x, y);
    EXPECT_EQ(m_context->GetHoverSelection(), nullptr);
    m_context->AddNotify(&moving);
    m_context->Advance(0.0f);
    m_context->RemoveNotify(&moving);
    EXPECT_EQ(m_context->GetAutoSelection(), hostile);
    EXPECT_EQ(m_context->GetInteractionSelection(), item);
    EXPECT_EQ(m_context->GetHoverSelection(), pointed);
}

// ---- missing client objects ----

TEST_F(AvSelectContextTest, AgentsWithoutTheirClientObjectAreSkippedAndReportedOncePerType) {
    // This agent is nearer and straight ahead and would win the automatic pick over the one at
    // 1500. It must lose because its client object is missing.
    CAvSelectFakeAgent* character = AddHostile({900, 0, 0});
    CAvSelectFakeAgent* gadget = Add(AGENT_TYPE_GADGET, {900, 10, 0});
    CAvSelectFakeAgent* target = Add(AGENT_TYPE_GADGET_ATTACK_TARGET, {900, -10, 0});
    CAvSelectFakeAgent* item = Add(AGENT_TYPE_ITEM, {30, 0, 0});
    CAvSelectFakeAgent* good = AddHostile({1500, 300, 0});
    character->m_hasCharacter = false;
    gadget->m_hasGadget = false;
    target->m_hasAttackTarget = false;
    item->m_hasItem = false;
    m_context->EnterGameplayMode();
    CLogCatcher log;
    float x = 0.0f, y = 0.0f;
    ScreenOf({900, 0, -50}, &x, &y);
    m_context->SetCursorPosition(x, y);
    m_context->Advance(0.0f);
    m_context->Advance(0.0f);
    for (CAvSelectFakeAgent* missing : {character, gadget, target, item}) {
        EXPECT_FALSE(m_context->AgentCanBeSelection(missing));
        EXPECT_FLOAT_EQ(m_context->GetInteractionScore(missing), 0.0f);
    }
    EXPECT_EQ(m_context->GetAutoSelection(), good);
    EXPECT_EQ(m_context->GetHoverSelection(), nullptr);
    EXPECT_EQ(m_context->GetInteractionSelection(), nullptr);
    // Four types give four errors, though the cursor move, two frames and the direct queries met
    // the same agents again and again.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 4u);
}

// ---- forgetting, listeners ----

TEST_F(AvSelectContextTest, ForgettingAnAgentClearsEverySelectionOfIt) {
    CAvSelectFakeAgent* target = AddHostile({100, 0, 0});
    // Makes the hostile character one to interact with, so the interaction selection can point to
    // it as well.
    target->m_character.isDownedTracked = true;
    m_context->EnterGameplayMode();
    float x = 0.0f, y = 0.0f;
    ScreenOf({100, 0, -50}, &x, &y);
    m_context->SetCursorPosition(x, y);
    // The lock checked below is never set directly in this test; it comes along with the
    // selections made here.
    m_context->SetActionChaseSelection(target);
    m_context->Advance(0.0f);
    m_context->SetSkillTargetSelection(target);
    // These are asserts because a selection that was empty from the start would satisfy the null
    // checks at the end without proving anything.
    ASSERT_EQ(m_context->GetSkillTargetSelection(), target);
    ASSERT_EQ(m_context->GetLockedSelection(), target);
    ASSERT_EQ(m_context->GetHoverSelection(), target);
    ASSERT_EQ(m_context->GetInteractionSelection(), target);
    m_context->OnVisualDestroyed(target);
    EXPECT_EQ(m_context->GetActionChaseSelection(), nullptr);
    EXPECT_EQ(m_context->GetSelection(), nullptr);
    EXPECT_EQ(m_context->GetHoverSelection(), nullptr);
    EXPECT_EQ(m_context->GetSkillTargetSelection(), nullptr);
    EXPECT_EQ(m_context->GetInteractionSelection(), nullptr);
    EXPECT_EQ(m_context->GetAttackTarget(), nullptr);
}

TEST_F(AvSelectContextTest, TheLockDropsWhenTheLockedCharacterDies) {
    CAvSelectFakeAgent* target = AddHostile({500, 0, 0});
    m_context->EnterGameplayMode();
    m_context->SetLockedSelection(target);
    // The death of some other agent must leave the lock alone.
    m_context->OnCharacterDied(99);
    EXPECT_EQ(m_context->GetLockedSelection(), target);
    m_context->OnCharacterDied(target->GetAgentId());
    EXPECT_EQ(m_context->GetLockedSelection(), nullptr);
}

TEST_F(AvSelectContextTest, ListenersHearEachChangeOnceAndMayLeaveWhileCalled) {
    class CAvSelectLeavingListener final : public IAgentSelectionNotify {
    public:
        void OnLockedSelectionChanged(IAgent* previous) override {
            ++m_calls;
            // Removes itself while the context is going through its listeners, so that loop has to
            // cope with its list shrinking. The unlock further down would raise the count to 2 if
            // the removal had failed.
            m_context->RemoveNotify(this);
        }
        IAgentSelection* m_context = nullptr;
        int m_calls = 0;
    } leaving;
    leaving.m_context = m_context.get();
    CAvSelectFakeAgent* target = AddHostile({500, 0, 0});
    m_context->EnterGameplayMode();
    m_context->AddNotify(&leaving);
    m_context->SetLockedSelection(target);
    // Setting the same agent again is no change and adds nothing to the events expected below.
    m_context->SetLockedSelection(target);
    m_context->SetLockedSelection(nullptr);
    EXPECT_EQ(leaving.m_calls, 1);
    // Locking clears the auto selection first, which already changes the
    // effective selection.
    const std::vector<std::string> expected = {"selection:-", "locked:-", "attack:-",
                                               "locked:10", "selection:10", "attack:10"};
    EXPECT_EQ(m_listener.m_events, expected);

    CAssertCatcher asserts;
    // The listener has already left by itself, so this second removal finds nothing and is
    // reported by an assert.
    m_context->RemoveNotify(&leaving);
    EXPECT_TRUE(asserts.Saw("iterator.IsValid()"));
    // A listener added twice is reported and heard once; one removal ends it.
    m_context->AddNotify(&m_listener);
    EXPECT_TRUE(asserts.Saw("!iterator.IsValid()"));
    m_listener.m_events.clear();
    // A single pair of events shows that the second registration was not stored.
    m_context->SetSkillTargetSelection(target);
    const std::vector<std::string> once = {"skill:-", "attack:-"};
    EXPECT_EQ(m_listener.m_events, once);
    m_context->RemoveNotify(&m_listener);
    m_context->SetSkillTargetSelection(nullptr);
    EXPECT_EQ(m_listener.m_events, once);
    // TearDown removes the listener, and removing one that isn't attached raises an assert, as
    // seen above.
    m_context->AddNotify(&m_listener);
}

TEST_F(AvSelectContextTest, WithoutAControlledCharacterNothingIsChasedOrInteractedWith) {
    // Set before gameplay starts, so the context never sees a controlled character in this test.
    m_world.m_hasControlled = false;
    CAvSelectFakeAgent* dead = AddHostile({500, 0, 0});
    dead->m_character.isDead = true;
    dead->m_character.isAlive = false;
    CAvSelectFakeAgent* item = Add(AGENT_TYPE_ITEM, {10, 0, 0});
    m_context->EnterGameplayMode();
    // The selectability table refuses a dead hostile character without loot. With nobody for it to
    // be hostile to, that rule doesn't apply and it can be selected, but it still can't be chased
    // or attacked.
    EXPECT_TRUE(m_context->AgentCanBeSelection(dead));
    EXPECT_FALSE(m_context->AgentCanBeActionChaseSelection(dead));
    EXPECT_FLOAT_EQ(m_context->GetInteractionScore(item), 0.0f);
    m_context->SetLockedSelection(dead);
    EXPECT_EQ(m_context->GetAttackTarget(), nullptr);
    // The half weight of an agent nobody is hostile to: 0.8 x 0.5 x far.
    EXPECT_NEAR(m_context->GetAutoSelectionScore(dead), 0.4f * (1.0f - 500.0f / 18000.0f), 1e-5f);
}

TEST_F(AvSelectContextTest, TheLockControlUnlocksOnRelease) {
    CAvSelectFakeAgent* target = AddHostile({500, 0, 0});
    m_context->EnterGameplayMode();
    m_context->SetLockedSelection(target);
    EXPECT_EQ(m_context->OnControlUp(12), 0u);
    EXPECT_EQ(m_context->GetLockedSelection(), target);
    // The release unlocks even though the control was never pressed here and the lock was set
    // directly.
    EXPECT_EQ(m_context->OnControlUp(AGENT_SELECTION_CONTROL_LOCK), 1u);
    EXPECT_EQ(m_context->GetLockedSelection(), nullptr);
}

// ---- the game's world ----

class CAvSelectGameTestEvents final : public AgentSelectionInt::ISelectEvents {
public:
    // The log lines have fixed wording that the tests below compare as text, ids included.
    void OnVisualDestroyed(IAgent* agent) override { m_log.push_back("gone " + std::to_string(agent->GetAgentId())); }
    void OnCharacterDied(uint32_t agentId) override { m_log.push_back("died " + std::to_string(agentId)); }
    void OnControlledStateChanged() override { m_log.push_back("controlled changed"); }
    void OnControlledDestroyed() override { m_log.push_back("controlled gone"); }
    std::vector<std::string> m_log;
};

// A hostile monster beside the controlled character, in the thread's
// character client.
class AvSelectWorldGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_controlled = std::make_unique<ChCliTest::CChCliTestControlled>(nullptr, 1);
        m_other = CharClientContext()->CreateCharacter(&m_otherAgent);
        m_other->Finalize();
        // Attitude 1 is what the adapter has to translate into hostile, both for the attitude and
        // for the visible one.
        m_other->SetAttitudeTowardControlled(1);
    }
    void TearDown() override {
        // Disconnects first, so that the removals below are not reported to the recorder.
        m_world.Disconnect();
        // A test that removes the character itself sets this pointer to null, or it would be
        // removed twice.
        if (m_other)
            CharClientContext()->RemoveCharacter(m_other);
        m_controlled.reset();
    }

    AgentSelectionInt::CWorldGame m_world;
    CAvSelectGameTestEvents m_events;
    std::unique_ptr<ChCliTest::CChCliTestControlled> m_controlled;
    // The character is created on this agent, so it is removed in TearDown while the agent still
    // exists.
    ChCliTest::CChCliTestAgent m_otherAgent{7, CharClient::CHAR_KIND_MONSTER};
    CharClient::CCharacter* m_other = nullptr;
};

TEST_F(AvSelectWorldGameTest, AnswersFromTheCharacterClient) {
    ASSERT_TRUE(m_world.Connect(&m_events));
    AgentSelectionInt::SelectControlled controlled = {};
    ASSERT_TRUE(m_world.GetControlled(&controlled));
    // The controlled state has to name the very agent of the client's controlled character, not
    // just some agent with its id.
    EXPECT_EQ(controlled.agent, m_controlled->Get()->GetAgent());
    EXPECT_TRUE(controlled.isAlive);
    EXPECT_EQ(controlled.petAgent, nullptr);

    EXPECT_EQ(m_world.GetAttitudeTowardAgent(&m_otherAgent), AgentSelectionInt::SELECT_ATTITUDE_HOSTILE);
    EXPECT_EQ(m_world.GetVisibleAttitudeToward(&m_otherAgent), AgentSelectionInt::SELECT_VISIBLE_HOSTILE);
    AgentSelectionInt::SelectCharacter character = {};
    ASSERT_TRUE(m_world.GetCharacter(&m_otherAgent, &character));
    EXPECT_FALSE(character.isPlayer);
    EXPECT_TRUE(character.isAlive);

    // No client object: no character, no item, no visual.
    ChCliTest::CChCliTestAgent stranger(9, CharClient::CHAR_KIND_MONSTER);
    bool canPickUp = false;
    Vec3 point = {};
    EXPECT_FALSE(m_world.GetCharacter(&stranger, &character));
    EXPECT_FALSE(m_world.GetItemCanPickUp(&stranger, &canPickUp));
    EXPECT_FALSE(m_world.GetCharacterAttachPoint(&m_otherAgent, 0xCAA1, &point));
}

// The character's flags reach the selection: the monster flags make a
// friendly townsman one to talk to.
TEST_F(AvSelectWorldGameTest, PassesTheCharactersFlagsOn) {
    ASSERT_TRUE(m_world.Connect(&m_events));
    const struct {
        uint32_t flag;
        // A pointer to a member lets one loop check a different field in each case.
        bool AgentSelectionInt::SelectCharacter::*field;
    } cases[] = {
        {CharClient::CHAR_FLAG_1, &AgentSelectionInt::SelectCharacter::hasFlag1},
        {CharClient::CHAR_FLAG_11, &AgentSelectionInt::SelectCharacter::hasFlag11},
        {CharClient::CHAR_FLAG_12, &AgentSelectionInt::SelectCharacter::monsterFlag12},
        {CharClient::CHAR_FLAG_13, &AgentSelectionInt::SelectCharacter::monsterFlag13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        AgentSelectionInt::SelectCharacter character = {};
        ASSERT_TRUE(m_world.GetCharacter(&m_otherAgent, &character));
        // The field must be false first, so a field that is stuck on true can't pass.
        EXPECT_FALSE(character.*c.field);
        m_other->SetFlags(c.flag, true);
        ASSERT_TRUE(m_world.GetCharacter(&m_otherAgent, &character));
        EXPECT_TRUE(character.*c.field);
        m_other->SetFlags(c.flag, false);
    }
}

TEST_F(AvSelectWorldGameTest, PassesTheCharacterEventsOnUntilDisconnected) {
    ASSERT_TRUE(m_world.Connect(&m_events));
    CharClientContext()->NotifyCharacterDied(m_other);
    // A change of profession stands in for the changes that reach the context as a changed
    // controlled state.
    m_controlled->Get()->Notify(&CharClient::ICharacterNotify::OnProfessionChanged, 3u);
    CharClientContext()->RemoveCharacter(m_other);
    m_other = nullptr;
    // Destroying the controlled character is reported twice, first as an agent that is gone and
    // then as the controlled one that is gone.
    m_controlled.reset();
    const std::vector<std::string> expected = {"died 7", "controlled changed", "gone 7", "gone 1",
                                               "controlled gone"};
    EXPECT_EQ(m_events.m_log, expected);
    AgentSelectionInt::SelectControlled controlled = {};
    EXPECT_FALSE(m_world.GetControlled(&controlled));

    m_world.Disconnect();
    // A second controlled character comes and goes after the disconnect, and the log must not
    // grow.
    m_controlled = std::make_unique<ChCliTest::CChCliTestControlled>(nullptr, 1);
    m_controlled.reset();
    EXPECT_EQ(m_events.m_log.size(), expected.size());
}


// The process's agent view, started with visual characters for the test.
TEST(AvSelectWorldGameViewTest, ReadsTheAgentViewAndHearsItsVisualsGo) {
    CAvTestCharacterFactory factory;
    IAvContext* view = AgentViewContextGet();
    // The factory is set before the view starts, and the characters are created after that, so
    // that the view can give them visuals.
    view->SetFactory(AGENT_TYPE_CHAR, &factory);
    view->Start();
    auto controlled = std::make_unique<ChCliTest::CChCliTestControlled>(nullptr, 1);
    ChCliTest::CChCliTestAgent otherAgent(7, CharClient::CHAR_KIND_MONSTER);
    // No character is created for this agent, so it has no visual and its attach point can't be
    // read.
    ChCliTest::CChCliTestAgent unseen(8, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter* other = CharClientContext()->CreateCharacter(&otherAgent);
    other->Finalize();
    AgentSelectionInt::CWorldGame world;
    CAvSelectGameTestEvents events;
    ASSERT_TRUE(world.Connect(&events));

    EXPECT_EQ(world.GetControlledVisualAgent(), controlled->Get()->GetAgent());
    Vec3 point = {};
    EXPECT_TRUE(world.GetCharacterAttachPoint(&otherAgent, AgentSelectionInt::SELECT_HOVER_ATTACH_TOKEN, &point));
    // The call succeeds because a visual exists, but the point the test visual gives is infinite,
    // so a caller has to check the value as well as the result.
    EXPECT_TRUE(std::isinf(point.x));
    EXPECT_FALSE(world.GetCharacterAttachPoint(&unseen, AgentSelectionInt::SELECT_HOVER_ATTACH_TOKEN, &point));
    // The agent has a visual, but it is a character's and not an attack target's, so there is no
    // position to return.
    EXPECT_FALSE(world.GetAttackTargetVisualPosition(&otherAgent, &point));

    CharClientContext()->RemoveCharacter(other);
    // Told by the agent view and by the character client; forgetting twice
    // changes nothing.
    ASSERT_FALSE(events.m_log.empty());
    for (const std::string& line : events.m_log)
        EXPECT_EQ(line, "gone 7");
    // Disconnects before the controlled character goes, while the view is still running.
    world.Disconnect();
    controlled.reset();
    view->Stop();
    // The view belongs to the process and the factory to this test, so the view must not keep a
    // pointer to it.
    view->SetFactory(AGENT_TYPE_CHAR, nullptr);
}

}  // namespace
