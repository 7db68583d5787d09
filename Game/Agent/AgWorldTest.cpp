// The agent world on a collision scene over the real kit: the command delay
// and its reports, the order of timers and commands due at one time and
// their scene batch, destruction inside a step, creation over a used id, the
// controlled agent, the sphere query and stopping.

#include "Game/Agent/AgWorld.h"
#include "Game/Agent/Agent.h"

#include "Game/Agent/AgTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Agent {
namespace {

using AgentTest::AGENT_TEST_TYPE;
using AgentTest::AgentTestLog;
using AgentTest::CAgTestAgent;
using AgentTest::CAgTestCommand;
using AgentTest::CAgTestWorld;

// A point inside the colliders' test box, in game units.
Point3f AgWorldTestAt(float x, float y) {
    return {x, y, -200.0f, 0};
}

class CAgWorldTestTimer final : public CAgentTimer {
public:
    CAgWorldTestTimer(AgentTestLog* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void OnTimer() override { m_log->push_back(m_name + " fired"); }

private:
    AgentTestLog* m_log;
    std::string m_name;
};

class AgWorldTest : public ::testing::Test {
protected:
    CAgTestAgent* MakeAgent(uint32_t agentId, float x = 1000.0f, float y = 1000.0f,
                            uint8_t category = AGENT_CATEGORY_DYNAMIC) {
        return new CAgTestAgent(m_thread.world, agentId, AgWorldTestAt(x, y), &m_thread.log, category);
    }
    CAgTestCommand* MakeCommand(const std::string& name, uint32_t flags) {
        return new CAgTestCommand(&m_thread.log, name, flags);
    }
    // Only the lines that name the command.
    std::vector<std::string> Lines(const std::string& part) {
        std::vector<std::string> lines;
        for (const std::string& line : m_thread.log) {
            if (line.find(part) != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }

    CAgTestWorld m_thread;
    CWorld* m_world = m_thread.world;
};

// Each row is one run of commands, each arriving at a local and a server
// tick, with the delays they get and the lead left at the end.
TEST_F(AgWorldTest, TheCommandDelayFollowsTheServersLateness) {
    struct Arrival {
        uint32_t local, server, delayMs;
    };
    const struct {
        const char* name;
        std::vector<Arrival> arrivals;
        int32_t lead;
    } cases[] = {
        {"the first command waits 3 ticks", {{2000, 1990, 120}}, 13},
        {"2 ticks later than the lead: the lead rises by 2, no wait", {{2000, 1990, 120}, {2010, 1994, 0}}, 15},
        {"never before the command that came earlier", {{2000, 1990, 120}, {2001, 1980, 80}}, 15},
        {"the server jumps ahead: 3 ticks again", {{2000, 1990, 120}, {2010, 2040, 120}}, -27},
        {"the first minute waits at most 3 ticks", {{100, 90, 120}, {110, 104, 120}}, 9},
        {"after the first minute 24 ticks are fine", {{2000, 1990, 120}, {2010, 2010, 520}, {2030, 2025, 280}}, 12},
        {"a far later previous due tick caps the delay", {{5000, 4990, 120}, {3000, 2990, 960}}, 12},
        {"11 ticks of early commands keep the lead",
         {{2000, 1990, 120}, {2005, 1996, 160}, {2011, 2002, 160}}, 13},
        {"12 ticks of early commands take one tick off",
         {{2000, 1990, 120}, {2005, 1996, 160}, {2012, 2003, 120}}, 12},
        {"a first command at tick 0 is not first again", {{0, 0, 120}, {1, 0, 80}}, 3},
    };
    for (const auto& c : cases) {
        m_world->Stop();
        m_world->Start(AgentContextGet(), m_thread.GetScene());
        for (const Arrival& arrival : c.arrivals)
            EXPECT_EQ(m_world->ComputeCommandDelay(arrival.local, arrival.server), arrival.delayMs)
                << c.name << " at " << arrival.local;
        EXPECT_EQ(m_world->GetDelayState().lead, c.lead) << c.name;
        EXPECT_EQ(AgentWorldGetCommandDelay(0), c.arrivals.back().delayMs) << c.name;
    }
}

TEST_F(AgWorldTest, TheDelayReportCarriesAtMost0xFFFE) {
    const struct {
        uint32_t delayMs;
        uint16_t reported;
    } cases[] = {{0, 0}, {960, 960}, {0xFFFE, 0xFFFE}, {0xFFFF, 0xFFFE}, {100000, 0xFFFE}};
    for (const auto& c : cases) {
        m_thread.sender.records.clear();
        m_world->ReportCommandDelay(c.delayMs);
        ASSERT_EQ(m_thread.sender.records.size(), 1u);
        const std::vector<uint8_t>& record = m_thread.sender.records[0];
        ASSERT_EQ(record.size(), 4u);
        uint16_t id, value;
        std::memcpy(&id, record.data(), 2);
        std::memcpy(&value, record.data() + 2, 2);
        EXPECT_EQ(id, 142);
        EXPECT_EQ(value, c.reported) << c.delayMs;
    }
}

// Commands arrive at some steps; a report goes with the first command more
// than 12 ticks after the last report.
TEST_F(AgWorldTest, TheDelayIsReportedAtMostOncePer13TicksWhileCommandsArrive) {
    const std::set<uint32_t> arrivals = {1, 5, 12, 13, 14, 25, 26, 27, 30, 60, 61, 73, 74};
    const std::vector<uint32_t> expected = {13, 26, 60, 73};
    std::vector<uint32_t> reports;
    for (uint32_t step = 1; step <= 80; ++step) {
        m_thread.Step();
        ASSERT_EQ(m_world->GetTick(), step);
        if (!arrivals.count(step))
            continue;
        const size_t before = m_thread.sender.records.size();
        m_world->QueueCommandAtTick(0, step, MakeCommand("create", COMMAND_FLAG_CREATES_AGENT | COMMAND_FLAG_COMPLETES));
        if (m_thread.sender.records.size() != before)
            reports.push_back(step);
    }
    EXPECT_EQ(reports, expected);
}

// Due at one time: batched commands in arrival order, then plain timers,
// then the other commands in arrival order. Timers scheduled for now while
// the step fires run in the same step.
TEST_F(AgWorldTest, AtOneDueTimeBatchedCommandsFireFirstThenPlainTimersThenOthers) {
    CAgWorldTestTimer plain(&m_thread.log, "plain");
    CAgWorldTestTimer late(&m_thread.log, "late");
    const uint32_t batched = COMMAND_FLAG_BATCHED | COMMAND_FLAG_COMPLETES;
    m_world->QueueCommand(MakeCommand("other 1", COMMAND_FLAG_COMPLETES));
    m_world->QueueCommand(MakeCommand("batched 1", batched));
    plain.ScheduleAt(m_world->GetTime());
    CAgTestCommand* last = MakeCommand("other 2", COMMAND_FLAG_COMPLETES);
    last->apply = [&late](CAgTestCommand*) { late.ScheduleIn(0); };
    m_world->QueueCommand(last);
    m_world->QueueCommand(MakeCommand("batched 2", batched));
    EXPECT_TRUE(m_thread.log.empty());

    m_thread.Step();
    const std::vector<std::string> expected = {
        "batched 1 applied", "batched 2 applied", "plain fired", "other 1 applied", "other 2 applied", "late fired"};
    EXPECT_EQ(Lines("applied").size() + Lines("fired").size(), expected.size());
    std::vector<std::string> order;
    for (const std::string& line : m_thread.log) {
        if (line.find("applied") != std::string::npos || line.find("fired") != std::string::npos)
            order.push_back(line);
    }
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(plain.IsScheduled());
}

// Bodies that batched commands add reach the kit world together, once the
// run of batched commands ends.
TEST_F(AgWorldTest, ARunOfBatchedCommandsSharesOneSceneBatch) {
    CAgTestAgent* first = MakeAgent(1, 1000, 1000);
    CAgTestAgent* second = MakeAgent(2, 1200, 1000);
    first->EnterWorld({0, 0, 0}, false);
    second->EnterWorld({0, 0, 0}, false);
    std::vector<std::string> seen;
    auto reveal = [&seen, first](CAgTestAgent* agent, const char* name) {
        auto* command = new CAgTestCommand(&seen, name, COMMAND_FLAG_BATCHED | COMMAND_FLAG_COMPLETES);
        command->apply = [agent, first, &seen, name](CAgTestCommand*) {
            agent->Reveal();
            seen.push_back(std::string(name) + (first->InKitWorld() ? " sees it" : " does not see it"));
        };
        return command;
    };
    m_world->QueueCommand(reveal(first, "first"));
    m_world->QueueCommand(reveal(second, "second"));
    auto* after = new CAgTestCommand(&seen, "after", COMMAND_FLAG_COMPLETES);
    after->apply = [&seen, first](CAgTestCommand*) {
        seen.push_back(first->InKitWorld() ? "after sees it" : "after does not see it");
    };
    m_world->QueueCommand(after);
    m_thread.Step();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "first does not see it"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "second does not see it"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "after sees it"), seen.end());
    EXPECT_TRUE(first->InKitWorld());
    EXPECT_TRUE(second->InKitWorld());
}

// A destroy requested while the world advances runs at the step's end; the
// agent is deleted at the start of the next step, and its raw pointer stays
// usable until then.
TEST_F(AgWorldTest, ADestroyInsideAStepRunsAtItsEndAndTheAgentGoesAtTheNext) {
    CAgTestAgent* agent = MakeAgent(4);
    agent->Place();
    auto* command = MakeCommand("destroy", COMMAND_FLAG_COMPLETES);
    command->apply = [this](CAgTestCommand* self) {
        self->m_agent->RequestDestroy();
        m_thread.log.push_back("requested");
    };
    command->SetTarget(m_world, agent);
    m_world->QueueCommand(command);
    m_thread.Take();

    m_thread.Step();
    const std::vector<std::string> first = {"destroy applied", "4 OnDestroyRequested", "requested",
                                            "destroy finished", "destroy deleted", "4 OnDestroy",
                                            "4 OnConcealed", "4 OnLeftWorld", "4 OnUnbound"};
    EXPECT_EQ(m_thread.Take(), first);
    EXPECT_EQ(AgentGetById(4), nullptr);
    EXPECT_TRUE(agent->IsDestroying());
    EXPECT_TRUE(agent->TestFlags(AGENT_FLAG_DELETING));
    EXPECT_EQ(m_world->GetTypeCount(AGENT_TEST_TYPE), 0u);
    EXPECT_EQ(m_world->GetCategoryCount(AGENT_CATEGORY_DYNAMIC), 0u);

    m_thread.Step();
    EXPECT_EQ(m_thread.Take(), std::vector<std::string>{"4 deleted"});
}

// A create for an id still in use replaces the agent that holds it; the
// create runs on arrival and its later timer never fires.
TEST_F(AgWorldTest, ACreateOverAUsedIdDestroysTheOldAgentFirst) {
    CAgTestAgent* old = MakeAgent(5);
    old->Place();
    m_thread.Take();
    CAgTestAgent* made = nullptr;
    auto* create = MakeCommand("create", COMMAND_FLAG_CREATES_AGENT | COMMAND_FLAG_RUN_AT_ONCE | COMMAND_FLAG_COMPLETES);
    create->apply = [this, &made](CAgTestCommand*) {
        m_world->DestroyAgentId(5);
        made = MakeAgent(5, 1500, 1500);
    };
    m_world->QueueCommandAtTick(5, 0, create);
    const std::vector<std::string> expected = {"create applied", "5 OnDestroy", "5 OnConcealed", "5 OnLeftWorld", "5 OnUnbound",
                                               "5 OnCreated", "create finished", "create deleted"};
    EXPECT_EQ(m_thread.Take(), expected);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(AgentGetById(5), made);
    EXPECT_EQ(m_world->GetTypeCount(AGENT_TEST_TYPE), 1u);
    for (int i = 0; i < 6; ++i)
        m_thread.Step();
    EXPECT_EQ(m_thread.Take(), std::vector<std::string>{"5 deleted"});
}

// Ids past the array or without an agent answer null; a command for them
// is dropped unless it creates its agent.
TEST_F(AgWorldTest, CommandsForMissingOrDestroyingAgentsAreDropped) {
    CAgTestAgent* agent = MakeAgent(3);
    m_thread.Take();
    EXPECT_EQ(AgentGetById(3), agent);
    EXPECT_EQ(AgentGetById(2), nullptr);
    EXPECT_EQ(AgentGetById(4), nullptr);
    EXPECT_EQ(AgentGetById(100000), nullptr);
    m_world->QueueCommandAtTick(9, 0, MakeCommand("missing", COMMAND_FLAG_COMPLETES));
    m_world->QueueCommandAtTick(100000, 0, MakeCommand("far", COMMAND_FLAG_COMPLETES));
    agent->SetFlags(AGENT_FLAG_DESTROYING);
    m_world->QueueCommandAtTick(3, 0, MakeCommand("destroying", COMMAND_FLAG_COMPLETES));
    const std::vector<std::string> expected = {"missing deleted", "far deleted", "destroying deleted"};
    EXPECT_EQ(m_thread.Take(), expected);
    agent->ClearFlags(AGENT_FLAG_DESTROYING);
}

// The controlled id may come before its character; server commands reach
// the controlled character only when forced, and a forced one that holds
// takes client control of its layer away.
TEST_F(AgWorldTest, TheControlledCharacterTakesOnlyForcedServerCommands) {
    m_world->SetControlledAgent(9);
    EXPECT_EQ(AgentGetControlledId(), 9u);
    CAgTestAgent* character = MakeAgent(9, 1000, 1000, AGENT_CATEGORY_CHAR);
    MakeAgent(8, 1100, 1000, AGENT_CATEGORY_CHAR);
    EXPECT_EQ(m_thread.Take(), (std::vector<std::string>{"9 controlled", "9 OnCreated", "8 OnCreated"}));
    const struct {
        uint32_t agentId, flags;
        std::vector<std::string> log;
    } cases[] = {
        {9, COMMAND_FLAG_COMPLETES, {"plain deleted"}},
        {9, COMMAND_FLAG_COMPLETES | COMMAND_FLAG_FORCED, {}},
        {9, COMMAND_FLAG_COMPLETES | COMMAND_FLAG_FORCED | COMMAND_FLAG_HOLD | COMMAND_FLAG_LAYER,
         {"9 client control 1 off"}},
        {8, COMMAND_FLAG_COMPLETES | COMMAND_FLAG_HOLD, {}},
    };
    for (const auto& c : cases) {
        m_world->QueueCommandAtTick(c.agentId, 0, MakeCommand("plain", c.flags));
        EXPECT_EQ(m_thread.Take(), c.log) << c.flags;
    }
    m_world->SetControlledAgent(8);
    EXPECT_EQ(m_thread.Take(), (std::vector<std::string>{"9 not controlled", "8 controlled"}));
    character->DestroyAgent();
    m_world->SetControlledAgent(0);
    m_thread.Take();
}

// Client-raised commands go to the server unless they never do or the
// agent keeps them; a character takes them only when controlled and it
// accepts them.
TEST_F(AgWorldTest, ClientRaisedCommandsAreSentAndAcceptedByTheRules) {
    CAgTestAgent* dynamic = MakeAgent(1);
    CAgTestAgent* character = MakeAgent(2, 1100, 1000, AGENT_CATEGORY_CHAR);
    CAgTestAgent* local = MakeAgent(3, 1200, 1000);
    local->SetFlags(AGENT_FLAG_KEEP_LOCAL);
    m_world->SetControlledAgent(2);
    m_thread.Take();
    const struct {
        CAgTestAgent* agent;
        uint32_t flags;
        bool accepts, queued, send;
    } cases[] = {
        {dynamic, 0, true, true, true},
        {dynamic, COMMAND_FLAG_NO_SEND, true, true, false},
        {local, 0, true, true, false},
        {nullptr, 0, true, true, true},
        {character, 0, true, true, true},
        {character, 0, false, false, false},
    };
    for (const auto& c : cases) {
        character->accepts = c.accepts;
        auto* command = MakeCommand("raised", c.flags);
        command->SetTarget(m_world, c.agent);
        m_world->QueueCommand(command);
        const bool queued = m_thread.Take().empty();
        EXPECT_EQ(queued, c.queued) << c.flags;
        if (!queued)
            continue;
        EXPECT_TRUE(command->HasFlags(COMMAND_FLAG_CLIENT_RAISED));
        EXPECT_EQ(command->HasFlags(COMMAND_FLAG_SEND), c.send) << c.flags;
        EXPECT_EQ(command->GetDueTime(), m_world->GetTime());
        delete command;
        m_thread.Take();
    }
    m_world->SetControlledAgent(0);
    m_thread.Take();
}

// The sphere query answers exactly the active agents a brute-force test
// finds inside the sphere.
TEST_F(AgWorldTest, FindInSphereEqualsABruteForceTest) {
    std::vector<CAgTestAgent*> agents;
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) % 4000) + 500.0f;
    };
    for (uint32_t id = 1; id <= 40; ++id) {
        const float x = next();
        const float y = next();
        CAgTestAgent* agent = MakeAgent(id, x, y);
        if (id % 5)
            agent->Place();
        else if (id % 10)
            agent->EnterWorld({0, 0, 0}, false);
        agents.push_back(agent);
    }
    agents[2]->SetFlags(AGENT_FLAG_DESTROYING);
    const struct {
        Vec3 centre;
        float radius;
        uint32_t mask;
    } spheres[] = {
        {{2500, 2500, -200}, 800, AGENT_CATEGORY_MASK_ALL}, {{1000, 1000, -200}, 1500, 1u << AGENT_CATEGORY_DYNAMIC},
        {{3000, 1500, -200}, 300, AGENT_CATEGORY_MASK_ALL}, {{2500, 2500, -200}, 5000, AGENT_CATEGORY_MASK_ALL},
        {{2500, 2500, -200}, 5000, 1u << AGENT_CATEGORY_CHAR},
    };
    for (const auto& s : spheres) {
        TFArray<IAgent*> found;
        AgentFindInSphere(s.centre, s.radius, s.mask, &found);
        std::set<IAgent*> expected;
        for (CAgTestAgent* agent : agents) {
            const Vec3 offset = agent->GetPosition() - s.centre;
            const bool inside = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z <= s.radius * s.radius;
            if (agent->IsActive() && inside && (s.mask & (1u << agent->GetCategory())))
                expected.insert(agent);
        }
        EXPECT_EQ(std::set<IAgent*>(found.begin(), found.end()), expected) << s.radius;
        EXPECT_EQ(found.Count(), expected.size());
        if (s.radius == 5000 && (s.mask & (1u << AGENT_CATEGORY_DYNAMIC))) {
            EXPECT_EQ(expected.size(), 31u);
        }
    }
    agents[2]->ClearFlags(AGENT_FLAG_DESTROYING);
}

// The scene drives the world: each step adds 40 ms, names its tick and
// steps every agent once; a stop destroys every agent, forgets the scene
// and the time, and drops what comes while stopped.
TEST_F(AgWorldTest, TheSceneStepsTheWorldAndAStopEmptiesIt) {
    CAgTestAgent* entered = MakeAgent(1);
    entered->Place();
    CAgTestAgent* waiting = MakeAgent(2, 1100, 1000);
    for (int i = 0; i < 3; ++i)
        m_thread.Step();
    EXPECT_EQ(m_world->GetTime(), 120u);
    EXPECT_EQ(AgentWorldGetTime(), 120u);
    EXPECT_EQ(m_world->GetTick(), 3u);
    EXPECT_EQ(entered->advances, 3u);
    EXPECT_EQ(waiting->advanceEnds, 3u);
    EXPECT_EQ(m_world->GetCategoryCount(AGENT_CATEGORY_DYNAMIC), 2u);
    m_thread.Take();

    m_world->Stop();
    const std::vector<std::string> stopped = {"1 OnDestroy", "1 OnConcealed", "1 OnLeftWorld", "1 OnUnbound",
                                              "2 OnDestroy", "2 OnUnbound", "1 deleted", "2 deleted"};
    EXPECT_EQ(m_thread.Take(), stopped);
    EXPECT_FALSE(m_world->IsActive());
    EXPECT_EQ(m_world->GetTime(), 0u);
    EXPECT_EQ(m_world->GetScene(), nullptr);
    EXPECT_EQ(m_world->GetCategoryCount(AGENT_CATEGORY_DYNAMIC), 0u);
    EXPECT_EQ(m_world->GetTypeCount(AGENT_TEST_TYPE), 0u);
    m_world->QueueCommand(MakeCommand("late", COMMAND_FLAG_COMPLETES));
    EXPECT_EQ(m_thread.Take(), std::vector<std::string>{"late deleted"});
    m_thread.Step();
    EXPECT_EQ(m_world->GetTime(), 0u);
}

// Object sections reach the scene; one past 16 bits is refused.
TEST_F(AgWorldTest, ObjectSectionsPassToTheScene) {
    CAssertCatcher catcher;
    m_world->OnObjectSection(12, 77);
    EXPECT_EQ(AgentTestSceneObjectSection(m_thread.GetScene(), 77), 12);
    m_world->OnObjectSection(1u << 16, 78);
    EXPECT_TRUE(catcher.Saw("sectionId < (1 << 16)"));
    EXPECT_EQ(AgentTestSceneObjectSection(m_thread.GetScene(), 78), -1);
}

// The agents of the view reach the world: the controlled agent's facing,
// position and velocity, a stop and a start.
TEST_F(AgWorldTest, TheViewsAgentsReachTheWorld) {
    Agent::IAgents& agents = *AgentsGet();
    Vec3 facing, position, velocity;
    EXPECT_FALSE(agents.GetControlled(&facing, &position, &velocity));
    CAgTestAgent* character = MakeAgent(6, 1300, 1400, AGENT_CATEGORY_CHAR);
    character->Place();
    m_world->SetControlledAgent(6);
    ASSERT_TRUE(agents.GetControlled(&facing, &position, &velocity));
    EXPECT_FLOAT_EQ(position.x, 1300.0f);
    EXPECT_FLOAT_EQ(position.y, 1400.0f);
    agents.Clear();
    EXPECT_FALSE(m_world->IsActive());
    EXPECT_FALSE(agents.GetControlled(&facing, &position, &velocity));
    agents.Start();
    EXPECT_TRUE(m_world->IsActive());
}

}  // namespace
}  // namespace Agent
