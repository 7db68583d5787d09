// The agent base over a real collider: commands that take over the active
// one, timeouts, destruction from each state, the world-enter phantom and
// the bit set.

#include "Game/Agent/AgAgentBase.h"

#include "Game/Agent/AgTestUtil.h"
#include "Game/Agent/AgContext.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Agent {
namespace {

using AgentTest::AgentTestLog;
using AgentTest::CAgTestAgent;
using AgentTest::CAgTestCommand;
using AgentTest::CAgTestWorld;

class AgAgentBaseTest : public ::testing::Test {
protected:
    // Created, neither entered nor revealed.
    CAgTestAgent* MakeAgent(uint32_t agentId) {
        return new CAgTestAgent(m_thread.world, agentId, {1000.0f + 100.0f * agentId, 1000.0f, -200.0f, 0},
                                &m_thread.log);
    }
    CAgTestAgent* MakePlaced(uint32_t agentId) {
        CAgTestAgent* agent = MakeAgent(agentId);
        agent->Place();
        m_thread.Take();
        return agent;
    }
    // Bound to the agent and run at once.
    CAgTestCommand* Run(CAgTestAgent* agent, const std::string& name, uint32_t flags) {
        auto* command = new CAgTestCommand(&m_thread.log, name, flags);
        command->SetTarget(m_thread.world, agent);
        command->Execute();
        return command;
    }

    CAgTestWorld m_thread;
};

// A command that takes over completes the active one: interrupted unless
// the active one holds against a server command that does not interrupt.
TEST_F(AgAgentBaseTest, ATakingOverCommandCompletesTheActiveOne) {
    const struct {
        const char* name;
        uint32_t activeFlags, newFlags;
        std::vector<std::string> events;
        bool newInterrupts;
    } cases[] = {
        {"held, server", COMMAND_FLAG_HOLD, COMMAND_FLAG_TAKES_OVER, {"a OnCommandComplete"}, false},
        {"held, client-raised", COMMAND_FLAG_HOLD, COMMAND_FLAG_TAKES_OVER | COMMAND_FLAG_CLIENT_RAISED,
         {"a OnCommandInterrupted"}, true},
        {"not held, server", 0, COMMAND_FLAG_TAKES_OVER, {"a OnCommandInterrupted"}, true},
        {"held, interrupting server", COMMAND_FLAG_HOLD, COMMAND_FLAG_TAKES_OVER | COMMAND_FLAG_INTERRUPTS,
         {"a OnCommandInterrupted"}, true},
        {"held, another that stays", COMMAND_FLAG_HOLD, 0, {"a OnCommandComplete"}, false},
        {"silent active", COMMAND_FLAG_HOLD | COMMAND_FLAG_SILENT, COMMAND_FLAG_TAKES_OVER, {}, false},
    };
    uint32_t agentId = 1;
    for (const auto& c : cases) {
        CAgTestAgent* agent = MakePlaced(agentId++);
        const std::string id = std::to_string(agent->GetAgentId()) + " ";
        CAgTestCommand* active = Run(agent, "active", COMMAND_FLAG_STAYS_ACTIVE | c.activeFlags);
        ASSERT_EQ(agent->GetActiveCommand(), active) << c.name;
        EXPECT_TRUE(active->HasFlags(COMMAND_FLAG_BECAME_ACTIVE));
        m_thread.Take();
        CAgTestCommand* next = Run(agent, "next", COMMAND_FLAG_STAYS_ACTIVE | c.newFlags);
        std::vector<std::string> expected = {"active finished", "active deleted", "next applied"};
        for (const std::string& event : c.events)
            expected.insert(expected.begin(), id + event.substr(2));
        expected.push_back(id + "OnCommandBegin");
        EXPECT_EQ(m_thread.Take(), expected) << c.name;
        EXPECT_EQ(agent->GetActiveCommand(), next) << c.name;
        EXPECT_EQ(next->HasFlags(COMMAND_FLAG_INTERRUPTS), c.newInterrupts) << c.name;
    }
}

// One that neither stays nor takes over leaves the active command alone.
TEST_F(AgAgentBaseTest, ACommandThatCompletesAtOnceLeavesTheActiveOne) {
    CAgTestAgent* agent = MakePlaced(1);
    CAgTestCommand* active = Run(agent, "active", COMMAND_FLAG_STAYS_ACTIVE);
    m_thread.Take();
    Run(agent, "quick", COMMAND_FLAG_COMPLETES);
    const std::vector<std::string> expected = {"quick applied", "quick finished", "quick deleted"};
    EXPECT_EQ(m_thread.Take(), expected);
    EXPECT_EQ(agent->GetActiveCommand(), active);
}

// An action's duration becomes the command's timeout: it completes in the
// step in which world time reaches it, and is written to the server.
TEST_F(AgAgentBaseTest, AnActionCompletesWhenWorldTimeReachesItsTimeout) {
    CAgTestAgent* agent = MakePlaced(1);
    auto* action = new CAgTestCommand(&m_thread.log, "action", COMMAND_FLAG_STAYS_ACTIVE, COMMAND_KIND_ACTION);
    action->apply = [agent](CAgTestCommand* self) { agent->ApplyAction(self, 80); };
    action->SetTarget(m_thread.world, agent);
    m_thread.world->QueueCommand(action);
    std::vector<std::vector<std::string>> steps;
    for (int i = 0; i < 4; ++i) {
        m_thread.Step();
        steps.push_back(m_thread.Take());
    }
    const std::vector<std::vector<std::string>> expected = {
        {"action applied", "1 OnAction 80", "action written", "1 OnCommandBegin"},
        {},
        {"1 OnCommandComplete", "action finished", "action deleted"},
        {},
    };
    EXPECT_EQ(steps, expected);
    ASSERT_EQ(m_thread.sender.records.size(), 1u);
    EXPECT_EQ(m_thread.sender.records[0].size(), 2u);
}

// Commands reaching an agent that became destroying go without effect,
// except a destroy; effects and signals reach the client object.
TEST_F(AgAgentBaseTest, ADestroyingAgentTakesOnlyADestroy) {
    CAgTestAgent* agent = MakePlaced(1);
    auto* signal = new CAgTestCommand(&m_thread.log, "signal", COMMAND_FLAG_COMPLETES);
    signal->apply = [agent](CAgTestCommand* self) { agent->ApplySignal(self); };
    signal->SetTarget(m_thread.world, agent);
    signal->Execute();
    EXPECT_EQ(m_thread.Take(), (std::vector<std::string>{"signal applied", "1 OnSignal 0", "signal finished",
                                                         "signal deleted"}));
    agent->SetFlags(AGENT_FLAG_DESTROYING);
    Run(agent, "effect", COMMAND_FLAG_COMPLETES);
    auto* destroy = new CAgTestCommand(&m_thread.log, "destroy", COMMAND_FLAG_COMPLETES, COMMAND_KIND_DESTROY);
    destroy->SetTarget(m_thread.world, agent);
    destroy->Execute();
    const std::vector<std::string> expected = {"effect deleted", "destroy applied", "destroy finished",
                                               "destroy deleted"};
    EXPECT_EQ(m_thread.Take(), expected);
    agent->ClearFlags(AGENT_FLAG_DESTROYING);
}

// The client object hears of leaving the world only when the agent was in
// it; it always hears the destruction begin and its unbinding last. Active
// and pending commands go with the agent.
TEST_F(AgAgentBaseTest, DestructionFromEachState) {
    const struct {
        const char* name;
        bool enter, reveal;
        std::vector<std::string> events;
    } cases[] = {
        {"created", false, false, {"OnDestroy", "pending deleted", "OnUnbound"}},
        {"entered", true, false, {"OnDestroy", "pending deleted", "OnLeftWorld", "OnUnbound"}},
        {"revealed", true, true,
         {"OnDestroy", "OnCommandComplete", "active finished", "active deleted", "pending deleted", "OnConcealed", "OnLeftWorld",
          "OnUnbound"}},
    };
    uint32_t agentId = 1;
    for (const auto& c : cases) {
        CAgTestAgent* agent = MakeAgent(agentId++);
        if (c.enter)
            agent->EnterWorld({0, 0, 0}, false);
        if (c.reveal) {
            agent->Reveal();
            Run(agent, "active", COMMAND_FLAG_STAYS_ACTIVE);
        }
        auto* pending = new CAgTestCommand(&m_thread.log, "pending", COMMAND_FLAG_COMPLETES);
        pending->SetTarget(m_thread.world, agent);
        agent->AddPendingCommand(pending);
        m_thread.Take();
        agent->DestroyAgent();
        std::vector<std::string> log;
        for (std::string line : m_thread.Take())
            log.push_back(line.find(' ') == 1 ? line.substr(2) : line);
        EXPECT_EQ(log, c.events) << c.name;
        EXPECT_TRUE(agent->TestFlags(AGENT_FLAG_DELETING)) << c.name;
        EXPECT_EQ(agent->GetActiveCommand(), nullptr);
        EXPECT_EQ(agent->FirstPendingCommand(), nullptr);
    }
}

// Agents of the client enter without extents: leaving removes no phantom
// (none was made). With extents the phantom comes and goes.
TEST_F(AgAgentBaseTest, LeavingTheWorldRemovesOnlyAPhantomThatWasMade) {
    const struct {
        Vec3 extents;
        bool phantom;
    } cases[] = {{{0, 0, 0}, false}, {{64, 0, 32}, false}, {{2, 2, 1}, true}};
    uint32_t agentId = 1;
    for (const auto& c : cases) {
        CAgTestAgent* agent = MakeAgent(agentId++);
        CAssertCatcher catcher;
        agent->EnterWorld(c.extents, false);
        EXPECT_EQ(AgentTestColliderHasPhantom(agent->GetCollider()), c.phantom) << c.extents.x;
        agent->LeaveWorld();
        EXPECT_FALSE(AgentTestColliderHasPhantom(agent->GetCollider()));
        EXPECT_TRUE(catcher.Texts().empty()) << c.extents.x;
        EXPECT_FALSE(agent->IsInWorld());
        const std::string id = std::to_string(agent->GetAgentId()) + " ";
        EXPECT_EQ(m_thread.Take(), (std::vector<std::string>{id + "OnCreated", id + "OnEnteredWorld", id + "OnLeftWorld"}));
    }
}

// The server names an agent's type: a type no module serves gives an agent
// without a client object and one Error line, not an assertion.
TEST_F(AgAgentBaseTest, ATypeWithoutAFactoryGivesAnAgentWithoutAClientObject) {
    AgentContextGet()->factoryTable[AgentTest::AGENT_TEST_TYPE] = nullptr;
    CAssertCatcher catcher;
    CLogCatcher log;
    CAgTestAgent* agent = MakeAgent(4);
    agent->Place();
    EXPECT_EQ(agent->GetClient(), nullptr);
    EXPECT_TRUE(agent->IsActive());
    EXPECT_TRUE(catcher.Texts().empty());
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{u"Agent 4: no client object for agent type 7"});
    EXPECT_TRUE(m_thread.Take().empty()) << "no client object to tell";
}

// Bits beyond the stored words read false; an agent faces nowhere until it
// has a facing.
TEST_F(AgAgentBaseTest, BitsBeyondTheStoredWordsReadFalse) {
    CAgTestAgent* agent = MakePlaced(1);
    agent->GetBits().Add(0x80000001u);
    const struct {
        uint32_t bit;
        bool set;
    } bits[] = {{0, true}, {1, false}, {31, true}, {32, false}, {1000, false}};
    for (const auto& b : bits)
        EXPECT_EQ(agent->TestBit(b.bit), b.set) << b.bit;
    EXPECT_TRUE(std::isinf(agent->GetYaw()));
    EXPECT_FALSE(agent->IsFlag0());
    agent->SetFlags(AGENT_FLAG_KEEP_LOCAL);
    EXPECT_TRUE(agent->IsFlag0());
}

}  // namespace
}  // namespace Agent
