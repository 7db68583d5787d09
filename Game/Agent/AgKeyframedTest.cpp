// Keyframed agents in a world over a real scene: a box created from its
// message follows its rail and the rail's segments, timed moves last at
// least a tick, rotation and sequence reach the collider, the sizes of a
// box of its own, the name that may name a model, and a create over a used
// id.

#include "Game/Agent/AgKeyframed.h"

#include "Game/Agent/AgKeyframedTestUtil.h"
#include "Game/Agent/AgPath.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Agent {
namespace KfTest {
namespace {

using AgKeyframedTest = CKfTestWorld;

// Compares axis by axis, so the tolerance is a cube around the point and not a sphere. A
// difference equal to the limit still passes, and the fourth member of the Point3f is ignored.
bool KfNear(const Vec3& a, const Point3f& b, float within) {
    return std::fabs(a.x - b.x) <= within && std::fabs(a.y - b.y) <= within && std::fabs(a.z - b.z) <= within;
}

TEST_F(AgKeyframedTest, BoxFollowsItsRailAndItsSegments) {
    AgentQueueMsg(m_world, Keyframed(7));
    CAgentKeyframed* box = KeyframedAgent(7);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsInWorld());
    ASSERT_TRUE(StepUntil(2, [&] { return box->TestFlags(AGENT_FLAG_REVEALED); }));

    // 320 units in 8 ticks asks for 40 units a tick; the 40 steps allowed below are just a cap,
    // since StepUntil stops as soon as the box is near.
    const Point3f end = {KF_TEST_ORIGIN.x + 320.0f, KF_TEST_ORIGIN.y, KF_TEST_ORIGIN.z, 0};
    AgMsgMoveOnRail rail;
    rail.head = Head(7);
    rail.start.position = AgentPointToMsg(KF_TEST_ORIGIN);
    rail.end.position = AgentPointToMsg(end);
    rail.ticksToEnd = 8;
    AgentQueueMsg(m_world, rail);
    // A create takes effect within the queue call, as the lookup above finds the agent before any
    // step. The rail needs a step to begin, so nothing moves yet.
    EXPECT_FALSE(box->IsColliderMoving()) << "before the rail";
    EXPECT_TRUE(StepUntil(40, [&] { return KfNear(box->GetPosition(), end, 1.0f); }));
    EXPECT_TRUE(box->IsColliderMoving()) << "on its rail";
    // Without its final segment the rail stays active at its end.
    Steps(4);
    // The whole log is compared, so a CommandComplete or RailEnd sent on reaching the first end
    // would fail here.
    EXPECT_EQ(m_log, (KfLog{"7 RailBegin", "7 CommandBegin"}));
    ASSERT_NE(box->GetActiveCommand(), nullptr);

    // The second leg turns at a right angle, so the box can get here only by following the
    // segment, not by running on along the first line.
    const Point3f turn = {end.x, end.y + 320.0f, end.z, 0};
    AgMsgMoveRailSegment segment;
    segment.head = Head(7);
    segment.end.position = AgentPointToMsg(turn);
    segment.ticksToEnd = 6;
    // Marking the segment as final lets the command finish: the active command becomes null and
    // the client hears CommandComplete, then RailEnd.
    segment.finalSegment = 1;
    AgentQueueMsg(m_world, segment);
    EXPECT_TRUE(StepUntil(40, [&] { return box->GetActiveCommand() == nullptr; }));
    EXPECT_TRUE(KfNear(box->GetPosition(), turn, 1.0f));
    EXPECT_EQ(m_log, (KfLog{"7 RailBegin", "7 CommandBegin", "7 CommandComplete", "7 RailEnd"}));
    EXPECT_TRUE(box->GetKeyframedFlags() & AGENT_KEYFRAMED_FLAG_MOVABLE);
}

// A server-type world hands the path's points to the collider; the rail
// ends at the last point and lets go of the path.
TEST_F(AgKeyframedTest, ServerRailFollowsThePathPoints) {
    // Set before the create is queued, so the agent is made and moved under the server type.
    AgentContextGet()->contextType = CONTEXT_TYPE_SERVER;
    AgentQueueMsg(m_world, Keyframed(7));
    CAgentKeyframed* box = KeyframedAgent(7);
    ASSERT_NE(box, nullptr);
    auto* path = new CAgentPath();
    // The test's own reference keeps the path alive after the rail ends, so that its count can
    // still be read. The Release at the bottom gives it up, and the path must not be used after
    // that.
    path->AddRef();
    const Point3f last = {KF_TEST_ORIGIN.x + 200.0f, KF_TEST_ORIGIN.y + 100.0f, KF_TEST_ORIGIN.z, 0};
    path->AddPoint(KF_TEST_ORIGIN);
    path->AddPoint({KF_TEST_ORIGIN.x + 200.0f, KF_TEST_ORIGIN.y, KF_TEST_ORIGIN.z, 0});
    path->AddPoint(last);
    box->MoveOnRail(path, 0, nullptr);
    Steps(1);
    ASSERT_NE(box->GetActiveCommand(), nullptr);
    // One reference is the test's, the other is held for the running move; the count must be back
    // at 1 once the move completes.
    EXPECT_EQ(path->GetRefCount(), 2u);
    EXPECT_TRUE(StepUntil(40, [&] { return box->GetActiveCommand() == nullptr; }));
    EXPECT_TRUE(KfNear(box->GetPosition(), last, 1.0f));
    EXPECT_EQ(m_log, (KfLog{"7 RailBegin", "7 CommandBegin", "7 CommandComplete", "7 RailEnd"}));
    EXPECT_EQ(path->GetRefCount(), 1u);
    path->Release();
}

// A segment extends a rail already under way. With no active move it must neither shift the box
// nor reach the client.
TEST_F(AgKeyframedTest, SegmentWithoutASegmentedMoveIsIgnored) {
    AgentQueueMsg(m_world, Keyframed(7));
    CAgentKeyframed* box = KeyframedAgent(7);
    ASSERT_NE(box, nullptr);
    Steps(2);
    AgMsgMoveRailSegment segment;
    segment.head = Head(7);
    segment.end.position = AgentPointToMsg({KF_TEST_ORIGIN.x + 200.0f, KF_TEST_ORIGIN.y, 0, 0});
    segment.ticksToEnd = 2;
    AgentQueueMsg(m_world, segment);
    // Well past the 2 ticks of the segment, so a segment that was wrongly taken up would have
    // carried the box away by now.
    Steps(20);
    EXPECT_TRUE(KfNear(box->GetPosition(), KF_TEST_ORIGIN, 0.01f));
    EXPECT_TRUE(m_log.empty());
}

TEST_F(AgKeyframedTest, TimedMovesLastAtLeastOneTick) {
    AgentQueueMsg(m_world, Keyframed(7));
    CAgentKeyframed* box = KeyframedAgent(7);
    ASSERT_NE(box, nullptr);
    struct Case {
        uint32_t durationMs;
        uint32_t ticks;
    };
    // Ticks are the duration divided by 40 ms, rounded down, with a least value of 1: 0 gives 0
    // and is raised to 1, 79 gives 1, 80 gives 2 and 200 gives 5.
    for (const Case& c : {Case{0, 1}, Case{79, 1}, Case{80, 2}, Case{200, 5}}) {
        // The target is the same in each case, so after the first move the box already stands on
        // it. The later moves still take their full ticks, because these come from the duration
        // and not from the distance.
        const Point3f target = {KF_TEST_ORIGIN.x + 64.0f, KF_TEST_ORIGIN.y, 0, 0};
        box->MoveToPointRotTimed(target, {0, 0, 0}, c.durationMs, 0, nullptr);
        Steps(1);
        // The cast checks nothing by itself, so the kind is asserted before the timed move's own
        // tick count is read.
        auto* move = static_cast<CCommandMoveToPointRotTimed*>(box->GetActiveCommand());
        ASSERT_NE(move, nullptr) << c.durationMs;
        ASSERT_EQ(move->m_kind, COMMAND_KIND_MOVE_TO_POINT_ROT_TIMED);
        EXPECT_EQ(move->m_ticksToTarget, c.ticks) << c.durationMs;
        // The index below is size minus 2 on an unsigned type and would wrap around on a shorter
        // log.
        ASSERT_GE(m_log.size(), 2u);
        // The client is told the duration after rounding to ticks, not the one asked for: 79 ms is
        // reported as 40 ms. This event is the last but one in the log.
        EXPECT_EQ(m_log[m_log.size() - 2], KfText("7 PointRotTimed %.0f %.0f ms", target.x, c.ticks * 40.0))
            << c.durationMs;
        // The move must be over before the next case starts, so that the next active command is
        // the new one. Ten steps leave room for the longest, 5 ticks.
        EXPECT_TRUE(StepUntil(10, [&] { return box->GetActiveCommand() == nullptr; })) << c.durationMs;
        EXPECT_TRUE(KfNear(box->GetPosition(), target, 1.0f)) << c.durationMs;
    }
}

TEST_F(AgKeyframedTest, RotationAndSequenceReachTheCollider) {
    AgentQueueMsg(m_world, Keyframed(7));
    CAgentKeyframed* box = KeyframedAgent(7);
    ASSERT_NE(box, nullptr);
    IColliderKeyframed* collider = box->GetKeyframedCollider();
    ASSERT_NE(collider, nullptr);

    AgMsgSetRotation rotation;
    rotation.head = Head(7);
    rotation.angles[0] = AgMsgPackAngle(0.5f);
    rotation.angles[1] = AG_MSG_ANGLE_NONE;  // keeps the collider's own
    rotation.angles[2] = AgMsgPackAngle(-1.0f);
    AgentQueueMsg(m_world, rotation);
    // The rotation logs a single event and no CommandBegin, which is why the sequence below waits
    // for a log size of exactly 2.
    EXPECT_TRUE(StepUntil(10, [&] { return !m_log.empty(); }));
    Vec3 position;
    Vec3 angles;
    collider->GetTransform(&position, &angles);
    EXPECT_NEAR(angles.x, 0.5f, 1e-3f);
    EXPECT_NEAR(angles.y, 0.0f, 1e-3f);
    EXPECT_NEAR(angles.z, -1.0f, 1e-3f);
    // The agent shows the collider's rotation; a box of its own names no prop.
    EXPECT_NEAR(box->GetRotationAngles().x, 0.5f, 1e-3f);
    EXPECT_NEAR(box->GetRotationAngles().z, -1.0f, 1e-3f);
    EXPECT_EQ(box->GetPropId(), 0u);

    AgMsgSetSequence sequence;
    sequence.head = Head(7);
    // The low 32 bits are the first value and the high 32 bits the second, so this one reaches the
    // client as "Sequence 4 9".
    sequence.sequence = (uint64_t(9) << 32) | 4;
    AgentQueueMsg(m_world, sequence);
    EXPECT_TRUE(StepUntil(10, [&] { return m_log.size() == 2; }));
    Steps(1);
    EXPECT_EQ(collider->GetSequence(), sequence.sequence);
    EXPECT_EQ(m_log.back(), "7 Sequence 4 9");

    // The direct call must pack its two arguments in the same order as the message: 1 goes low and
    // 2 goes high.
    box->SetSequence(1, 2, 0, nullptr);
    Steps(2);
    EXPECT_EQ(collider->GetSequence(), (uint64_t(2) << 32) | 1);
}

TEST_F(AgKeyframedTest, BoxOfItsOwnTakesTheMessageSizes) {
    struct Case {
        bool hasPair;
        float height, radius;
        float wantHeight, wantRadius;
    };
    // The defaults of 2 and 1 lie below AGENT_KEYFRAMED_MIN_HEIGHT and AGENT_KEYFRAMED_MIN_RADIUS,
    // so those minimums must not be applied to a box of its own.
    const Case cases[] = {
        {false, 0, 0, 2.0f, 1.0f},
        {true, 40.0f, 12.0f, 40.0f, 12.0f},
        // Not sizes: the defaults.
        {true, 0.0f, -3.0f, 2.0f, 1.0f},
    };
    // Raised before each use, so the first agent is 21. A fresh id per case keeps a create from
    // replacing the agent of the case before.
    uint32_t agentId = 20;
    for (const Case& c : cases) {
        AgMsgCreateKeyframed msg = Keyframed(++agentId);
        msg.hasPair = c.hasPair;
        if (c.hasPair) {
            // The pair holds the height first and the radius second; the 40 and 12 case would
            // catch a swap.
            msg.pair[0] = c.height;
            msg.pair[1] = c.radius;
        }
        AgentQueueMsg(m_world, msg);
        CAgentKeyframed* box = KeyframedAgent(agentId);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetHeight(), c.wantHeight) << agentId;
        EXPECT_EQ(box->GetRadius(), c.wantRadius) << agentId;
        ASSERT_NE(box->GetKeyframedCollider(), nullptr);
        EXPECT_FALSE(box->GetKeyframedCollider()->IsObstacle()) << agentId;
    }
}

// Only an archive name inside the game data may name the model; any other
// name gives no model and the box of its own.
TEST_F(AgKeyframedTest, OnlyAnArchiveNameNamesTheModel) {
    struct Case {
        const char16_t* name;
        const char16_t* model;
        float scale;
    };
    const Case cases[] = {
        {u"", u"", 1.0f},
        {u"props/door.model", u"props/door.model", 3.0f},
        {u"../../etc/passwd", u"", 1.0f},
        {u"C:\\Windows\\door.model", u"", 1.0f},
        {u"/etc/door.model", u"", 1.0f},
    };
    uint32_t agentId = 30;
    for (const Case& c : cases) {
        AgMsgCreateKeyframed msg = Keyframed(++agentId);
        // The added 1 copies the terminator too. The copy checks no bounds, so a name added to the
        // cases must fit msg.name with its terminator.
        std::char_traits<char16_t>::copy(msg.name, c.name, std::char_traits<char16_t>::length(c.name) + 1);
        // The scale of 3 is sent in all cases but expected just where the name is accepted:
        // without a model the scale stays 1.
        msg.hasScale = true;
        msg.scale = 3.0f;
        AgentQueueMsg(m_world, msg);
        CAgentKeyframed* box = KeyframedAgent(agentId);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(std::u16string(box->GetModel()), std::u16string(c.model)) << agentId;
        EXPECT_EQ(box->GetModelScale(), c.scale) << agentId;
        ASSERT_NE(box->GetKeyframedCollider(), nullptr);
        EXPECT_FALSE(box->GetKeyframedCollider()->IsObstacle()) << agentId;
    }
}

// The yaw is minus the body's z angle; the centre is half the height up.
TEST_F(AgKeyframedTest, GeometryFollowsTheBody) {
    struct Case {
        float z;
        uint32_t medium;
    };
    uint32_t agentId = 40;
    // As z points down, -50 is above the surface and gives ground, while 50 is below it and gives
    // water.
    for (const Case& c : {Case{-50.0f, 0}, Case{50.0f, 2}}) {
        AgMsgCreateKeyframed msg = Keyframed(++agentId, {KF_TEST_ORIGIN.x, KF_TEST_ORIGIN.y, c.z, 0});
        msg.hasRotation = true;
        msg.rotation[0] = msg.rotation[1] = AgMsgPackAngle(0.0f);
        msg.rotation[2] = AgMsgPackAngle(0.5f);
        msg.hasPair = true;
        msg.pair[0] = 40.0f;
        msg.pair[1] = 10.0f;
        AgentQueueMsg(m_world, msg);
        CAgentKeyframed* box = KeyframedAgent(agentId);
        ASSERT_NE(box, nullptr);
        EXPECT_NEAR(box->GetYaw(), -0.5f, 1e-3f) << c.z;
        EXPECT_NEAR(box->GetFacing().x, std::cos(-0.5f), 1e-3f) << c.z;
        // The cosine is the same for 0.5 and -0.5, so this sine, about -0.479, is what proves the
        // sign of the yaw.
        EXPECT_NEAR(box->GetFacing().y, std::sin(-0.5f), 1e-3f) << c.z;
        // Half of the height of 40 is taken off z, so -50 becomes -70 and 50 becomes 30.
        EXPECT_NEAR(box->GetCenterPosition().z, c.z - 20.0f, 1e-3f) << c.z;
        EXPECT_NEAR(box->GetCenterPosition4().z, c.z - 20.0f, 1e-3f) << c.z;
        EXPECT_EQ(box->GetMedium(), c.medium) << c.z;
    }
}

TEST_F(AgKeyframedTest, CreateOverAUsedIdReplacesTheAgent) {
    AgentQueueMsg(m_world, Keyframed(7));
    ASSERT_NE(KeyframedAgent(7), nullptr);
    AgMsgCreateKeyframed second = Keyframed(7);
    // Both agents have id 7, so this value is what tells the new one from the old.
    second.agent.creationValue = 99;
    AgentQueueMsg(m_world, second);
    ASSERT_NE(KeyframedAgent(7), nullptr);
    EXPECT_EQ(KeyframedAgent(7)->GetCreationValue(), 99u);
    // No step has run, so the old agent's client is told of its end within the queue call, Destroy
    // before Unbound.
    EXPECT_EQ(m_log, (KfLog{"7 Destroy", "7 Unbound"}));

    // An agent of another category may take over the id too; the counts then show that the
    // keyframed one has left its category.
    AgentQueueMsg(m_world, Dynamic(7));
    EXPECT_NE(DynamicAgent(7), nullptr);
    Steps(2);
    EXPECT_EQ(m_world->GetCategoryCount(AGENT_CATEGORY_KEYFRAMED), 0u);
    EXPECT_EQ(m_world->GetCategoryCount(AGENT_CATEGORY_DYNAMIC), 1u);
}

TEST_F(AgKeyframedTest, HandlerKindsOnAnotherAgentDoNothing) {
    AgentQueueMsg(m_world, Dynamic(8));
    ASSERT_NE(DynamicAgent(8), nullptr);
    // The catchers are set up after the create, so they see just what the rotation causes.
    CAssertCatcher asserts;
    CLogCatcher log;
    AgMsgSetRotation rotation;
    rotation.head = Head(8);
    AgentQueueMsg(m_world, rotation);
    Steps(10);
    EXPECT_EQ(asserts.Count(), 0u) << "a server's command ends nothing";
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Agent command SetRotation for agent 8 dropped: the agent is not keyframed"});
    // Clients of both kinds write to m_log, so an empty log means the dynamic agent's client heard
    // nothing of the dropped command.
    EXPECT_TRUE(m_log.empty());
}

}  // namespace
}  // namespace KfTest
}  // namespace Agent
