// Effect agents in the agent world itself: the server's create binds the
// effect at the agent's place, the effect follows the agent's move, its
// destroy ends the effect in the next frame, and an effect deleted first (the context goes before the agent
// world) leaves the agent to let its client object go alone.

#include "Game/Agent/AgCommands.h"
#include "Game/Agent/AgKeyframedTestUtil.h"
#include "Game/Effect/Cli/EfCliShake.h"
#include "Game/Effect/Cli/EfCliTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace EffectClient {

namespace {

using Agent::KfTest::KF_TEST_ORIGIN;

const char* const s_agentWorldTestDocs =
    "<EffectDef Name=\"Quake\" Type=\"Shake\"><Shake Flags=\"GlobalShake\" Radius=\"100\"/></EffectDef>";

inline constexpr uint32_t EFFECT_TEST_DEF_ID = 9;

// The agent world's test world with the thread's effect context serving
// effect agents, on a recording world for everything else.
class EfCliAgentWorldTest : public Agent::KfTest::CKfTestWorld {
protected:
    void SetUp() override {
        CKfTestWorld::SetUp();
        m_context = EfCliContextGet();
        ASSERT_NE(m_context, nullptr);
        m_effectWorld.defs = {{EFFECT_TEST_DEF_ID, m_defs.Get(u"Quake")}};
        m_context->SetWorld(&m_effectWorld);
        m_effectFactory = m_effectWorld.factories[AGENT_TYPE_EFFECT];
        AgentRegisterFactory(AGENT_TYPE_EFFECT, m_effectFactory);
    }
    void TearDown() override {
        AgentUnregisterFactory(AGENT_TYPE_EFFECT, m_effectFactory);
        m_context->SetWorld(nullptr);
        CKfTestWorld::TearDown();
    }

    // The create of an effect agent with its 13-byte block.
    Agent::AgMsgCreateKeyframed EffectAgent(uint32_t agentId, const Point3f& at) const {
        Agent::AgMsgCreateKeyframed msg = Keyframed(agentId, at);
        msg.agent.type = AGENT_TYPE_EFFECT;
        const uint8_t block[EFFECT_AGENT_CREATION_BYTES] = {EFFECT_TEST_DEF_ID, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
        msg.agent.behavior.bytes = EFFECT_AGENT_CREATION_BYTES;
        std::copy(block, block + EFFECT_AGENT_CREATION_BYTES, msg.agent.behavior.data);
        return msg;
    }
    CEffectShake* OnlyShake() const {
        const std::vector<IEffect*> effects = EfCliTestEffects(m_context);
        return effects.size() == 1 ? dynamic_cast<CEffectShake*>(effects[0]) : nullptr;
    }

    CEffectTestDefs m_defs{s_agentWorldTestDocs};
    CEffectTestWorld m_effectWorld;
    IContext* m_context = nullptr;
    IAgentFactoryNotify* m_effectFactory = nullptr;
};

TEST_F(EfCliAgentWorldTest, TheServersAgentCarriesItsEffect) {
    const Point3f at = {KF_TEST_ORIGIN.x + 64.0f, KF_TEST_ORIGIN.y, KF_TEST_ORIGIN.z, 0};
    Agent::AgentQueueMsg(m_world, EffectAgent(21, at));
    CEffectShake* shake = OnlyShake();
    ASSERT_NE(shake, nullptr);
    EXPECT_NE(static_cast<CEffect*>(shake)->GetAgent(), nullptr);
    EXPECT_NEAR(shake->GetOrigin().x, at.x, 0.5f);
    EXPECT_NEAR(shake->GetOrigin().y, at.y, 0.5f);

    // A rail move: the effect follows the agent frame by frame.
    const Point3f end = {at.x + 320.0f, at.y, at.z, 0};
    Agent::AgMsgMoveOnRail rail;
    rail.head = Head(21);
    rail.start.position = Agent::AgentPointToMsg(at);
    rail.end.position = Agent::AgentPointToMsg(end);
    rail.ticksToEnd = 8;
    Agent::AgentQueueMsg(m_world, rail);
    IAgent* agent = static_cast<CEffect*>(shake)->GetAgent();
    ASSERT_TRUE(StepUntil(6, [&] { return agent->GetPosition().x > at.x + 40.0f && agent->GetPosition().x < end.x; }));
    m_context->Advance(0.04f);
    EXPECT_NEAR(shake->GetOrigin().x, agent->GetPosition().x, 0.5f);

    Agent::AgMsgDestroy destroy;
    destroy.head = Head(21);
    Agent::AgentQueueMsg(m_world, destroy);
    ASSERT_TRUE(StepUntil(4, [&] { return static_cast<CEffect*>(shake)->GetAgent() == nullptr; }));
    EXPECT_TRUE(shake->IsStopped());
    m_context->Advance(0.016f);
    m_context->Advance(0.016f);
    EXPECT_TRUE(EfCliTestEffects(m_context).empty());
}

TEST_F(EfCliAgentWorldTest, AnEffectDeletedFirstLeavesItsAgentAlone) {
    Agent::AgentQueueMsg(m_world, EffectAgent(22, KF_TEST_ORIGIN));
    ASSERT_NE(OnlyShake(), nullptr);
    CAssertCatcher asserts;
    m_context->DestroyAllEffects();
    Agent::AgMsgDestroy destroy;
    destroy.head = Head(22);
    Agent::AgentQueueMsg(m_world, destroy);
    Steps(4);
    EXPECT_EQ(m_world->GetAgent(22), nullptr);
    EXPECT_EQ(asserts.Count(), 0u);
}

}  // namespace

}  // namespace EffectClient
