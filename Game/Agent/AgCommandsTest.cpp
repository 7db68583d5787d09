/*
 * Drives agent commands as a server would: messages go into a small test world through Receive,
 * the world is stepped, and the outcome is read from the agents, their flags, the timer count and
 * the world's log lines. The tests pin down when a command runs (on arrival, at its tick, or both)
 * and what becomes of one that its agent cannot take. For the latter, AgOrderMake prepares an
 * agent and AgOrderSend delivers one message and steps the world, while catchers count asserts and
 * Error lines. The last test needs no world and checks the malformed flag straight after
 * construction.
 */
#include "Game/Agent/AgCommands.h"

#include "Game/Agent/AgCharTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using AgCharTest::CAgCharTestWorld;

// Compares whole lines, so a text that is merely part of a longer line does not count.
bool AgCommandsTestLogged(const AgCharTest::AgCharTestLog& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

TEST(AgCommandsTest, CreateRunsOnArrivalAndNeverFiresFromTheHeap) {
    CAgCharTestWorld test;
    // Taken before the message, so that a create left waiting in the timers would show as a higher
    // count afterwards.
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
    // Gives a create that was still queued the chance to run; the log must hold exactly one
    // creation after these steps.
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
    // Sets every bit of the byte, both the flags a server may give and those the agent manages
    // itself.
    create.agent.flags = 0xFF;
    create.position = {0.0f, 0.0f, test.GroundZ(0.0f, 0.0f) - 10.0f, 0.0f};
    create.values[2] = 64.0f;
    create.radius = 16.0f;
    test.Receive(create);
    Agent::CAgentChar* agent = test.Char(4);
    ASSERT_NE(agent, nullptr);
    const uint8_t own = AGENT_FLAG_DELETING | AGENT_FLAG_DESTROYING | AGENT_FLAG_ENTERED_WORLD | AGENT_FLAG_REVEALED;
    // The agent has not entered the world or been revealed yet, so a set bit here could only have
    // come from the message.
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
    // Drops what placing the character logged, so the sizes checked below count the lines of this
    // move alone.
    test.log.clear();
    Agent::AgMsgMoveToPoint move;
    move.head = {6, test.world->GetTick(), Agent::COMMAND_FLAG_RUN_AT_ONCE};
    move.target = {100.0f, 0.0f, test.GroundZ(100.0f, 0.0f), 0.0f};
    move.end = {100.0f, 0.0f, test.GroundZ(100.0f, 0.0f)};
    move.speed = 100.0f;
    test.Receive(move);
    // No step has run yet, so this line can only come from Receive itself.
    EXPECT_EQ(test.log.size(), 1u) << "began on arrival";
    test.Steps(8);
    // A search from the back limited to position 0 is a test for a prefix; the rest of the line is
    // free to differ between the two beginnings.
    const auto begun = std::count_if(test.log.begin(), test.log.end(),
                                     [](const std::string& line) { return line.rfind("6 begin", 0) == 0; });
    EXPECT_EQ(begun, 2);
    // Both lines are the beginnings counted above, so the second run added no line of any other
    // kind.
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
        // The destroy is due at the current tick, yet a dynamic agent still waits for a step
        // before it goes.
        destroy.head = {id, test.world->GetTick(), 0};
        test.Receive(destroy);
        EXPECT_TRUE(AgCommandsTestLogged(test.log, "12 destroy pending"));
        // Compares two truths: a character must be gone here (true and true), a dynamic agent must
        // still be found (false and false).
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
    // Together with the empty log this shows that the message was neither told to an agent nor
    // left waiting in the timers.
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

// What a server may send out of order: each step is one message for
// agent AG_COMMANDS_TEST_ID (the unknown one for a never-made agent).
enum class AgOrderStep { REVEAL, CONCEAL, LEAVE, ENTER, UPDATE_FLAGS, SET_ROTATION, UPDATE_UNKNOWN };
// CREATED is a character that has neither entered nor been revealed, PLACED one that has done
// both, and DYNAMIC an agent that is no character. The expected presence flags of the cases start
// from these states.
enum class AgOrderStart { CREATED, PLACED, DYNAMIC };

constexpr uint16_t AG_COMMANDS_TEST_ID = 5;

void AgOrderMake(CAgCharTestWorld& test, AgOrderStart start) {
    const Agent::AgMsgHeader head{AG_COMMANDS_TEST_ID, test.world->GetTick(), 0};
    const Vec4 at = {0.0f, 0.0f, test.GroundZ(0.0f, 0.0f) - 10.0f, 0.0f};
    if (start == AgOrderStart::PLACED) {
        test.Place(AG_COMMANDS_TEST_ID, 0.0f, 0.0f, 10.0f, true, false);
    } else if (start == AgOrderStart::DYNAMIC) {
        Agent::AgMsgCreateDynamic create;
        create.agent.head = head;
        create.agent.type = AgCharTest::AG_CHAR_TEST_TYPE;
        create.radius = 8.0f;
        create.position = at;
        test.Receive(create);
    } else {
        Agent::AgMsgCreateChar create;
        create.agent.head = head;
        create.agent.type = AgCharTest::AG_CHAR_TEST_TYPE;
        create.position = at;
        create.values[2] = 64.0f;
        create.radius = 16.0f;
        test.Receive(create);
    }
    // Lets whatever the creation left pending run, so that the first message under test meets a
    // settled agent.
    test.Steps(4);
}

// A message that carries its header alone, for the test's agent.
template <class T>
void AgOrderReceive(CAgCharTestWorld& test, const Agent::AgMsgHeader& head) {
    T msg;
    msg.head = head;
    test.Receive(msg);
}

void AgOrderSend(CAgCharTestWorld& test, AgOrderStep step) {
    // The tick is read anew for each message, so every step is due at the moment it is sent.
    const Agent::AgMsgHeader head{AG_COMMANDS_TEST_ID, test.world->GetTick(), 0};
    switch (step) {
    case AgOrderStep::REVEAL:
        AgOrderReceive<Agent::AgMsgWorldReveal>(test, head);
        break;
    case AgOrderStep::CONCEAL:
        AgOrderReceive<Agent::AgMsgWorldConceal>(test, head);
        break;
    case AgOrderStep::LEAVE:
        AgOrderReceive<Agent::AgMsgWorldLeave>(test, head);
        break;
    case AgOrderStep::SET_ROTATION:
        // Angles and behaviour stay at their defaults; a character has to refuse the command for
        // its kind, whatever it carries.
        AgOrderReceive<Agent::AgMsgSetRotation>(test, head);
        break;
    case AgOrderStep::ENTER: {
        Agent::AgMsgWorldEnterChar enter;
        enter.head = head;
        enter.enterMode = 0x6;  // revealed as it enters
        enter.position = {0.0f, 0.0f, test.GroundZ(0.0f, 0.0f) - 10.0f, 0.0f};
        enter.facing = Agent::AgMsgPackDir({1.0f, 0.0f, 0.0f});
        test.Receive(enter);
        break;
    }
    case AgOrderStep::UPDATE_FLAGS:
    case AgOrderStep::UPDATE_UNKNOWN: {
        Agent::AgMsgUpdateFlagsChar update;
        update.head = head;
        // Replaces the copied id with one that AgOrderMake does not create, leaving the test's own
        // agent as the witness that nothing changed.
        if (step == AgOrderStep::UPDATE_UNKNOWN)
            update.head.agentId = 300;
        update.mask = 1;
        update.values = 1;
        test.Receive(update);
        break;
    }
    }
    // Steps the world before the next message, so consecutive messages take effect one after
    // another instead of meeting in the same tick.
    test.Steps(4);
}

// A server's command that the agent cannot take as it stands (out of
// order, for an agent of another kind, for an agent the client never had)
// asserts nothing and changes nothing: one Error line each, and the
// character is as it was.
TEST(AgCommandsTest, CommandsOutOfOrderAreReportedOnceAndDropped) {
    using Step = AgOrderStep;
    using Start = AgOrderStart;
    constexpr uint8_t ENTERED = AGENT_FLAG_ENTERED_WORLD;
    constexpr uint8_t REVEALED = AGENT_FLAG_REVEALED;
    struct Case {
        const char* name;
        Start start;
        std::vector<Step> steps;
        size_t errors;
        uint8_t presence;  // the presence flags after the steps
    };
    // In "every step twice" the first of each pair succeeds and the second is dropped, giving
    // three errors and no presence flag. In "an enter that reveals a revealed one" the enter is
    // refused as a whole: ENTERED stays clear and only REVEALED, from the first message, remains.
    const Case cases[] = {
        {"in order", Start::CREATED, {Step::ENTER, Step::CONCEAL, Step::REVEAL}, 0, ENTERED | REVEALED},
        {"in order, out again", Start::PLACED, {Step::CONCEAL, Step::LEAVE}, 0, 0},
        {"a second reveal", Start::PLACED, {Step::REVEAL}, 1, ENTERED | REVEALED},
        {"a second conceal", Start::PLACED, {Step::CONCEAL, Step::CONCEAL}, 1, ENTERED},
        {"a second leave", Start::PLACED, {Step::CONCEAL, Step::LEAVE, Step::LEAVE}, 1, 0},
        {"a second enter", Start::PLACED, {Step::ENTER}, 1, ENTERED | REVEALED},
        {"a conceal before any reveal", Start::CREATED, {Step::CONCEAL}, 1, 0},
        {"a leave before the enter", Start::CREATED, {Step::LEAVE}, 1, 0},
        {"an enter that reveals a revealed one", Start::CREATED, {Step::REVEAL, Step::ENTER}, 1, REVEALED},
        {"every step twice", Start::CREATED,
         {Step::ENTER, Step::ENTER, Step::CONCEAL, Step::CONCEAL, Step::LEAVE, Step::LEAVE}, 3, 0},
        {"a keyframed agent's command for a character", Start::PLACED, {Step::SET_ROTATION}, 1, ENTERED | REVEALED},
        {"a command for an agent never made", Start::PLACED, {Step::UPDATE_UNKNOWN}, 1, ENTERED | REVEALED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAgCharTestWorld test;
        // Comes before the catchers are made, so nothing reported during the preparation is
        // counted.
        AgOrderMake(test, c.start);
        CAssertCatcher asserts;
        CLogCatcher log;
        for (const Step step : c.steps)
            AgOrderSend(test, step);
        // The first text is read only when there is one; on success the list is empty.
        EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.errors);
        Agent::CAgentChar* agent = test.Char(AG_COMMANDS_TEST_ID);
        // The agent has to exist after every case, including those with a leave: leaving the world
        // does not remove it.
        ASSERT_NE(agent, nullptr);
        EXPECT_EQ(agent->GetAgentFlags() & (ENTERED | REVEALED), c.presence);
    }
}

// A character's command for a dynamic agent is one Error line naming the
// command, the agent and why.
TEST(AgCommandsTest, ACharactersCommandForADynamicAgentIsReportedOnce) {
    CAgCharTestWorld test;
    AgOrderMake(test, AgOrderStart::DYNAMIC);
    // Without the agent the Error line would have another cause, and the text compared below would
    // not be the one under test.
    ASSERT_NE(test.world->GetAgent(AG_COMMANDS_TEST_ID), nullptr);
    CAssertCatcher asserts;
    CLogCatcher log;
    AgOrderSend(test, AgOrderStep::UPDATE_FLAGS);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
    // Comparing the whole list checks the number of lines and the wording at once.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Agent command UpdateFlagsChar for agent 5 dropped: the agent is no character"});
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
        // Zero means not seen yet. An action that never completes leaves completed at zero, and
        // the comparison at the end fails.
        uint32_t began = 0;
        uint32_t completed = 0;
        // Sixty steps of 40 ms are 2400 ms, ample for the longest action of 1000 ms, and they
        // bound the loop if no completion comes.
        for (int step = 0; step < 60 && !completed; ++step) {
            test.Step();
            // The log is not cleared, so each step reads it from the start again; finding the same
            // line twice gives the same time. The offsets 11 and 14 are the lengths of the two
            // prefixes, which leaves the number for stoul.
            for (const std::string& line : test.log) {
                if (line.rfind("3 begin at ", 0) == 0)
                    began = uint32_t(std::stoul(line.substr(11)));
                if (line.rfind("3 complete at ", 0) == 0)
                    completed = uint32_t(std::stoul(line.substr(14)));
            }
        }
        ASSERT_NE(began, 0u);
        // Rounds up to whole steps of 40 ms. 100 ms gives 139 / 40 = 3 steps and so completes 120
        // ms after the beginning, the same as 120 ms does; 40 ms takes one step and 1000 ms takes
        // 25.
        const uint32_t steps = (durationMs + 39) / 40;
        EXPECT_EQ(completed, began + steps * 40);
    }
}

TEST(AgCommandsTest, MoveDirectionFlagsMalformedVectors) {
    const Agent::AgMsgDir east = Agent::AgMsgPackDir({1.0f, 0.0f, 0.0f});
    // A movement may be zero or of unit length, and 1.02 is already too far off. A duration of 0
    // ms counts against the message only when it is timed, which is why the untimed rows can carry
    // 0 and still pass.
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
        // Built directly from the message with no world or agent, so the flag has to be set by the
        // constructor.
        const Agent::CCommandMoveDirection command(msg);
        EXPECT_EQ((command.m_flags & Agent::COMMAND_FLAG_MALFORMED) != 0, c.malformed);
    }
}

}  // namespace
