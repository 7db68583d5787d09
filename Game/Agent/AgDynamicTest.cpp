// Dynamic agents in a world over a real scene: created outside the world,
// entered by their world-enter command, following another agent with
// samples taken at most every 80 ms and kept for 480 ms, and letting go of
// an agent that jumps.

#include "Game/Agent/AgDynamic.h"

#include "Game/Agent/AgKeyframedTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Agent {
namespace KfTest {
namespace {

using AgDynamicTest = CKfTestWorld;

float AgDynamicTestDistance(const Vec3& a, const Vec3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

class AgDynamicFollowTest : public CKfTestWorld {
protected:
    // A keyframed box (agent 1) and a dynamic agent (agent 2) a little
    // away from it, entered to follow the box.
    void SetUp() override {
        CKfTestWorld::SetUp();
        AgentQueueMsg(m_world, Keyframed(1));
        AgentQueueMsg(m_world, Dynamic(2, {KF_TEST_ORIGIN.x - 96.0f, KF_TEST_ORIGIN.y, KF_TEST_ORIGIN.z, 0}));
        m_box = KeyframedAgent(1);
        m_dynamic = DynamicAgent(2);
        ASSERT_NE(m_box, nullptr);
        ASSERT_NE(m_dynamic, nullptr);
        AgMsgWorldEnterDynamic enter;
        enter.head = Head(2);
        enter.position = AgentPointToMsg(m_dynamic->GetPosition4());
        enter.followId = 1;
        enter.vector = {300.0f, 0.0f, 0.0f};
        enter.launch = 300.0f;
        enter.last = MapCollide::DYNAMIC_MODE_STRAIGHT;
        AgentQueueMsg(m_world, enter);
        ASSERT_TRUE(StepUntil(10, [&] { return m_dynamic->IsActive(); }));
    }
    // Moves the box by the offset over the duration.
    void MoveBox(float dx, float dy, uint32_t durationMs) {
        const Point3f at = m_box->GetPosition4();
        m_box->MoveToPointRotTimed({at.x + dx, at.y + dy, at.z, 0}, {0, 0, 0}, durationMs, 0, nullptr);
    }

    CAgentKeyframed* m_box = nullptr;
    CAgentDynamic* m_dynamic = nullptr;
};

TEST_F(AgDynamicTest, CreatedOutsideTheWorldAndEnteredByItsCommand) {
    AgentQueueMsg(m_world, Dynamic(4));
    CAgentDynamic* dynamic = DynamicAgent(4);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_FALSE(dynamic->IsInWorld());
    EXPECT_EQ(dynamic->GetColliderState().speed, 0.0f);
    // Outside the world it moves along x; its height is its diameter.
    EXPECT_EQ(dynamic->GetVelocity().x, 1.0f);
    EXPECT_EQ(dynamic->GetMoveDirection().x, 1.0f);
    EXPECT_EQ(dynamic->GetHeight(), 16.0f);

    AgMsgWorldEnterDynamic enter;
    enter.head = Head(4);
    enter.position = AgentPointToMsg(KF_TEST_ORIGIN);
    enter.start = {KF_TEST_ORIGIN.x + 500.0f, KF_TEST_ORIGIN.y, KF_TEST_ORIGIN.z, 0.0f};
    enter.vector = {200.0f, 0.0f, 0.0f};
    enter.launch = 200.0f;
    enter.last = MapCollide::DYNAMIC_MODE_STRAIGHT;
    AgentQueueMsg(m_world, enter);
    ASSERT_TRUE(StepUntil(10, [&] { return dynamic->IsActive(); }));
    EXPECT_EQ(m_log, (KfLog{"4 EnteredWorld"}));
    const MapCollide::CollideDynamicState state = dynamic->GetColliderState();
    EXPECT_EQ(state.target.x, KF_TEST_ORIGIN.x + 500.0f);
    Steps(2);
    EXPECT_GT(dynamic->GetVelocity().x, 100.0f);
    EXPECT_NEAR(dynamic->GetMoveDirection().x, 1.0f, 1e-3f);
    EXPECT_EQ(state.speed, 200.0f);
    EXPECT_EQ(state.mode, MapCollide::DYNAMIC_MODE_STRAIGHT);

    // A second enter finds it in the world: raised, it asserts.
    CAssertCatcher asserts;
    dynamic->EnterWorld(0, 0, 100.0f);
    EXPECT_TRUE(asserts.Saw("!IsInWorld()"));
}

// Raised, the enter launches the collider by its mode towards the state's
// point.
TEST_F(AgDynamicTest, RaisedEnterLaunchesByItsMode) {
    struct Case {
        uint32_t launchMode;
        uint8_t colliderMode;
    };
    const Case cases[] = {
        {0, MapCollide::DYNAMIC_MODE_BALLISTIC},
        {1, MapCollide::DYNAMIC_MODE_GROUND},
        {2, MapCollide::DYNAMIC_MODE_STRAIGHT},
    };
    uint32_t agentId = 10;
    for (const Case& c : cases) {
        AgentQueueMsg(m_world, Dynamic(++agentId));
        CAgentDynamic* dynamic = DynamicAgent(agentId);
        ASSERT_NE(dynamic, nullptr);
        dynamic->EnterWorldWithState(150.0f, {KF_TEST_ORIGIN.x + 900.0f, KF_TEST_ORIGIN.y, 0.0f, 0.0f}, c.launchMode);
        ASSERT_TRUE(StepUntil(4, [&] { return dynamic->IsActive(); })) << c.launchMode;
        const MapCollide::CollideDynamicState state = dynamic->GetColliderState();
        EXPECT_EQ(state.mode, c.colliderMode) << c.launchMode;
        EXPECT_EQ(state.speed, 150.0f) << c.launchMode;
        EXPECT_EQ(state.target.x, KF_TEST_ORIGIN.x + 900.0f) << c.launchMode;
    }
}

TEST_F(AgDynamicFollowTest, FollowsTheAgentItIsAttachedTo) {
    EXPECT_EQ(m_dynamic->GetFollowed(), m_box);
    ASSERT_EQ(m_dynamic->GetSamples().size(), 1u);
    MoveBox(400.0f, 0.0f, 2000);
    Steps(50);
    EXPECT_EQ(m_dynamic->GetFollowed(), m_box);
    EXPECT_LT(AgDynamicTestDistance(m_dynamic->GetPosition(), m_box->GetPosition()), 64.0f);
    EXPECT_GT(m_dynamic->GetPosition().x, KF_TEST_ORIGIN.x + 200.0f);

    // Samples at most every 80 ms, none older than 480 ms.
    const std::deque<AgentDynamicSample>& samples = m_dynamic->GetSamples();
    ASSERT_GE(samples.size(), 2u);
    for (size_t i = 1; i < samples.size(); ++i)
        EXPECT_GE(samples[i].time - samples[i - 1].time, uint32_t(AGENT_DYNAMIC_SAMPLE_MS));
    EXPECT_LE(m_world->GetTime() - samples.front().time, uint32_t(AGENT_DYNAMIC_SAMPLE_KEEP_MS + AGENT_DYNAMIC_SAMPLE_MS));
}

TEST_F(AgDynamicFollowTest, LetsGoOfAnAgentThatJumps) {
    Steps(3);
    ASSERT_EQ(m_dynamic->GetFollowed(), m_box);
    // The box stands still, then stands elsewhere at once.
    AgMsgMoveOnRail jump;
    jump.head = Head(1);
    jump.start.position = AgentPointToMsg({KF_TEST_ORIGIN.x + 600.0f, KF_TEST_ORIGIN.y, KF_TEST_ORIGIN.z, 0});
    AgentQueueMsg(m_world, jump);
    EXPECT_TRUE(StepUntil(10, [&] { return m_dynamic->GetFollowed() == nullptr; }));
    EXPECT_TRUE(m_dynamic->GetSamples().empty());
}

TEST_F(AgDynamicFollowTest, FollowingEndsWithTheFollowedAgent) {
    AgMsgCreateKeyframed replace = Keyframed(1);
    AgentQueueMsg(m_world, replace);
    EXPECT_EQ(m_dynamic->GetFollowed(), nullptr);
    Steps(1);
    EXPECT_TRUE(m_dynamic->GetSamples().empty());
}

// A contact names the other agent; with the followed agent it hands over
// the samples kept, oldest first, and following stops.
TEST_F(AgDynamicFollowTest, ContactWithTheFollowedAgentHandsOverItsSamples) {
    MoveBox(400.0f, 0.0f, 2000);
    Steps(10);
    const size_t kept = m_dynamic->GetSamples().size();
    ASSERT_GE(kept, 2u);
    CollideHit ground = {};
    m_dynamic->OnDynamicContact(ground);
    EXPECT_EQ(m_log.back(), "2 Contact 0 0");
    EXPECT_EQ(m_dynamic->GetFollowed(), m_box);

    CollideHit hit = {};
    hit.owner = m_box->GetKeyframedCollider();
    m_dynamic->OnDynamicContact(hit);
    EXPECT_EQ(m_log.back(), "2 Contact 1 " + std::to_string(kept));
    EXPECT_EQ(m_dynamic->GetFollowed(), nullptr);
    EXPECT_TRUE(m_dynamic->GetSamples().empty());
}

}  // namespace
}  // namespace KfTest
}  // namespace Agent
