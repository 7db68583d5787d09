#include "Game/Agent/AgCommands.h"

#include "Game/Agent/AgCharTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using AgCharTest::CAgCharTestWorld;

bool AgCommandsTestLogged(const AgCharTest::AgCharTestLog& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

TEST(AgCommandsTest, CreateRunsOnArrivalAndNeverFiresFromTheHeap) {
    CAgCharTestWorld test;
    const uint32_t timersBefore = test.world->GetTimers()->Count();
    Agent::AgMsgCreateChar create;
    create.agent.head = {9, 5000, 0};
    create.agent.type = AgCharTest::AG_CHAR_TEST_TYPE;
    create.position = {0.0f, 0.0f, test.GroundZ(0.0f, 0.0f) - 10.0f, 0.0f};
    create.values[2] = 64.0f;
    create.radius = 16.0f;
    test.Receive(create);

    ASSERT_NE(test.Char(9), nullptr) << "made before any step";
    EXPECT_EQ(test.world->GetTimers()->Count(), timersBefore) << "nothing left to fire";
    test.Steps(10);
    EXPECT_EQ(std::count(test.log.begin(), test.log.end(), "9 created"), 1);
}

// The server cannot hand a character the flags of its own life: one
// created "deleting" would never be destroyed.
TEST(AgCommandsTest, CreateTakesNoneOfTheAgentsOwnFlags) {
    CAgCharTestWorld test;
    Agent::AgMsgCreateChar create;
    create.agent.head = {4, test.world->GetTick(), 0};
    create.agent.type = AgCharTest::AG_CHAR_TEST_TYPE;
    create.agent.flags = 0xFF;
    create.position = {0.0f, 0.0f, test.GroundZ(0.0f, 0.0f) - 10.0f, 0.0f};
    create.values[2] = 64.0f;
    create.radius = 16.0f;
    test.Receive(create);
    Agent::CAgentChar* agent = test.Char(4);
    ASSERT_NE(agent, nullptr);
    const uint8_t own = AGENT_FLAG_DELETING | AGENT_FLAG_DESTROYING | AGENT_FLAG_ENTERED_WORLD | AGENT_FLAG_REVEALED;
    EXPECT_EQ(agent->GetAgentFlags() & own, 0);
    EXPECT_TRUE(agent->TestFlags(AGENT_FLAG_KEEP_LOCAL | AGENT_FLAG_TRACED)) << "the server's own kept";

    Agent::AgMsgDestroy destroy;
    destroy.head = {4, test.world->GetTick(), 0};
    test.Receive(destroy);
    test.Step();
    EXPECT_TRUE(AgCommandsTestLogged(test.log, "4 unbound"));
}

// A server command run at once on arrival (header flag 0x80) that stays
// active runs again at its tick, and does not complete itself then.
TEST(AgCommandsTest, ACommandRunAtOnceRunsAgainAtItsTick) {
    CAgCharTestWorld test;
    Agent::CAgentChar* walker = test.Place(6, 0.0f, 0.0f, 0.0f, true, false);
    ASSERT_NE(walker, nullptr);
    test.log.clear();
    Agent::AgMsgMoveToPoint move;
    move.head = {6, test.world->GetTick(), Agent::COMMAND_FLAG_RUN_AT_ONCE};
    move.target = {100.0f, 0.0f, test.GroundZ(100.0f, 0.0f), 0.0f};
    move.end = {100.0f, 0.0f, test.GroundZ(100.0f, 0.0f)};
    move.speed = 100.0f;
    test.Receive(move);
    EXPECT_EQ(test.log.size(), 1u) << "began on arrival";
    test.Steps(8);
    const auto begun = std::count_if(test.log.begin(), test.log.end(),
                                     [](const std::string& line) { return line.rfind("6 begin", 0) == 0; });
    EXPECT_EQ(begun, 2);
    EXPECT_EQ(test.log.size(), 2u) << "neither completed nor interrupted";
}

TEST(AgCommandsTest, DestroyWaitsForItsTickOnlyForDynamicAgents) {
    const struct {
        const char* name;
        bool dynamic;
    } cases[] = {{"character", false}, {"dynamic agent", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAgCharTestWorld test;
        const uint16_t id = 12;
        if (c.dynamic) {
            Agent::AgMsgCreateDynamic create;
            create.agent.head = {id, test.world->GetTick(), 0};
            create.agent.type = AgCharTest::AG_CHAR_TEST_TYPE;
            create.radius = 8.0f;
            create.position = {0.0f, 0.0f, test.GroundZ(0.0f, 0.0f) - 20.0f, 0.0f};
            test.Receive(create);
        } else {
            test.Place(id, 0.0f, 0.0f, 0.0f, true, false);
        }
        ASSERT_NE(test.world->GetAgent(id), nullptr);

        Agent::AgMsgDestroy destroy;
        destroy.head = {id, test.world->GetTick(), 0};
        test.Receive(destroy);
        EXPECT_TRUE(AgCommandsTestLogged(test.log, "12 destroy pending"));
        EXPECT_EQ(test.world->GetAgent(id) == nullptr, !c.dynamic) << "gone on arrival";
        test.Steps(8);
        EXPECT_EQ(test.world->GetAgent(id), nullptr) << "gone once due";
        EXPECT_TRUE(AgCommandsTestLogged(test.log, "12 unbound"));
    }
}

// The server may destroy an agent the client never had: nothing is
// asserted, told or queued.
TEST(AgCommandsTest, DestroyForAMissingAgentIsDroppedQuietly) {
    CAgCharTestWorld test;
    const uint32_t timersBefore = test.world->GetTimers()->Count();
    CAssertCatcher asserts;
    Agent::AgMsgDestroy destroy;
    destroy.head = {321, test.world->GetTick(), 0};
    test.Receive(destroy);
    test.Steps(4);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(test.log.empty());
    EXPECT_EQ(test.world->GetTimers()->Count(), timersBefore);
}

// An action of d ms completes in the first step whose world time reaches
// its timeout, never in the step before.
TEST(AgCommandsTest, TimeoutCompletesInTheStepThatReachesIt) {
    for (const uint16_t durationMs : {40, 100, 120, 1000}) {
        SCOPED_TRACE(durationMs);
        CAgCharTestWorld test;
        test.Place(3, 0.0f, 0.0f, 0.0f, true, false);
        Agent::AgMsgAction action;
        action.head = {3, test.world->GetTick(), 0};
        action.durationMs = durationMs;
        test.Receive(action);
        uint32_t began = 0;
        uint32_t completed = 0;
        for (int step = 0; step < 60 && !completed; ++step) {
            test.Step();
            for (const std::string& line : test.log) {
                if (line.rfind("3 begin at ", 0) == 0)
                    began = uint32_t(std::stoul(line.substr(11)));
                if (line.rfind("3 complete at ", 0) == 0)
                    completed = uint32_t(std::stoul(line.substr(14)));
            }
        }
        ASSERT_NE(began, 0u);
        const uint32_t steps = (durationMs + 39) / 40;
        EXPECT_EQ(completed, began + steps * 40);
    }
}

TEST(AgCommandsTest, MoveDirectionFlagsMalformedVectors) {
    const Agent::AgMsgDir east = Agent::AgMsgPackDir({1.0f, 0.0f, 0.0f});
    const struct {
        const char* name;
        Vec3 movement;
        Agent::AgMsgDir direction;
        bool timed;
        uint16_t durationMs;
        bool malformed;
    } cases[] = {
        {"zero movement, unit direction", {0.0f, 0.0f, 0.0f}, east, false, 0, false},
        {"movement of length 0.5", {0.5f, 0.0f, 0.0f}, east, false, 0, true},
        {"unit movement", {0.0f, 1.0f, 0.0f}, east, false, 0, false},
        {"movement just off unit", {0.0f, 1.02f, 0.0f}, east, false, 0, true},
        {"no direction", {0.0f, 1.0f, 0.0f}, Agent::AgMsgDir{}, false, 0, true},
        {"timed for 0 ms", {0.0f, 1.0f, 0.0f}, east, true, 0, true},
        {"timed for 250 ms", {0.0f, 1.0f, 0.0f}, east, true, 250, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Agent::AgMsgMoveDirection msg;
        msg.movement = c.movement;
        msg.direction = c.direction;
        msg.timed = c.timed;
        msg.timing.durationMs = c.durationMs;
        const Agent::CCommandMoveDirection command(msg);
        EXPECT_EQ((command.m_flags & Agent::COMMAND_FLAG_MALFORMED) != 0, c.malformed);
    }
}

}  // namespace
