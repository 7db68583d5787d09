#include "Game/Missile/MslMotion.h"

#include "Game/Agent/AgTimerTestUtil.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Missile/MslTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsGadgetTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using MissileCommon::CMissileMotion;
using MissileCommon::MISSILE_MOTION_BALLISTIC;
using MissileCommon::MISSILE_MOTION_FLAG_TRACKS_TARGET;
using MissileCommon::MISSILE_MOTION_HOVER;
using MissileCommon::MISSILE_MOTION_HOVER_CLOSE;
using MissileCommon::MISSILE_MOTION_NONE;
using MissileCommon::MISSILE_MOTION_STRAIGHT_LINE;
using MissileCommon::MSL_ARRIVAL_MAX_MS;
using MissileCommon::MSL_HOVER_CAST_MASK;
using MissileCommon::MSL_STEP_LONG_MS;
using MissileCommon::MSL_STEP_SHORT;
using MissileCommon::MSL_STEP_SHORT_MS;
using MissileCommon::MslMotionIsValidPoint;
using MissileCommon::MslMotionPredictTargetPoint;
using MissileCommon::MslMotionTargetPointOf;
using MslTest::CMslTestAgent;
using MslTest::CMslTestGround;
using MslTest::CMslTestMotionNotify;

constexpr float kMslTolerance = 1e-3f;

void MslExpectPoint(const Point3f& point, float x, float y, float z, float tolerance = kMslTolerance) {
    EXPECT_NEAR(point.x, x, tolerance);
    EXPECT_NEAR(point.y, y, tolerance);
    EXPECT_NEAR(point.z, z, tolerance);
}

void MslExpectVec(const Vec3& v, float x, float y, float z, float tolerance = kMslTolerance) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

class MslMotionTest : public ::testing::Test {
protected:
    CMissileMotion* Make(const Point3f& start) {
        m_motion = std::make_unique<CMissileMotion>(&m_notify, start, 7);
        return m_motion.get();
    }
    // World time moves on a millisecond at a time, so that every timer
    // fires at its own time.
    void Run(uint32_t ms) {
        for (uint32_t i = 0; i < ms; ++i)
            m_heap.Advance(1);
    }

    CContentTestThreadContext m_thread;
    CAgTestTimerHeap m_heap;
    CMslTestMotionNotify m_notify;
    std::unique_ptr<CMissileMotion> m_motion;
};

// The arc's numbers: launch velocity and flight time, where one step ends,
// and whether tracking survives the launch (only for a flight longer than
// a step).
TEST_F(MslMotionTest, BallisticLaunchSolvesTheArcToThePoint) {
    const struct {
        const char* name;
        Point3f to;
        float speed;
        Vec3 velocity;
        Point3f stepEnd;
        uint32_t arrivalMs;
        bool tracking;
    } cases[] = {
        {"one step long", {480, 0, 0, 0}, 1000, {1000, 0, -92.592f}, {480, 0, 0, 0}, 480, false},
        {"two seconds and 200 up", {1000, 0, -200, 0}, 500, {500, 0, -485.8f}, {240, 0, -188.74f, 0}, 2000, true},
        {"along y and down", {0, 960, 100, 0}, 480, {0, 480, -335.8f}, {0, 230.4f, -116.74f, 0}, 2000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMissileMotion* motion = Make({0, 0, 0, 0});
        ASSERT_TRUE(motion->StartToPoint(MISSILE_MOTION_BALLISTIC, c.to, c.speed, MISSILE_MOTION_FLAG_TRACKS_TARGET));
        MslExpectVec(motion->GetVelocity(), c.velocity.x, c.velocity.y, c.velocity.z);
        MslExpectPoint(motion->GetNextPoint(), c.stepEnd.x, c.stepEnd.y, c.stepEnd.z);
        EXPECT_EQ((motion->GetFlags() & MISSILE_MOTION_FLAG_TRACKS_TARGET) != 0, c.tracking);
        Run(c.arrivalMs - 1);
        EXPECT_EQ(m_notify.arrivals, 0);
        Run(1);
        EXPECT_EQ(m_notify.arrivals, 1);
        m_notify = {};
    }
}

// The closed formula of one segment reaches the target at the flight time,
// and the stepped flight stays on the launch's arc step after step.
TEST_F(MslMotionTest, BallisticStepsFollowTheLaunchArc) {
    CMissileMotion* motion = Make({0, 0, 0, 0});
    ASSERT_TRUE(motion->StartToPoint(MISSILE_MOTION_BALLISTIC, {1000, 0, -200, 0}, 500, 0));
    MslExpectPoint(motion->PositionAt(2.0f), 1000, 0, -200);
    MslExpectVec(motion->VelocityAt(2.0f), 500, 0, -485.8f + 771.6f);
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        Run(MSL_STEP_LONG_MS);
        const float t = 0.48f * float(step);
        MslExpectPoint(motion->GetPoint(), 500 * t, 0, -485.8f * t + 192.9f * t * t, 1e-2f);
        MslExpectVec(motion->GetVelocity(), 500, 0, -485.8f + 385.8f * t, 1e-2f);
        EXPECT_EQ(motion->GetStepStartTime(), uint32_t(step) * MSL_STEP_LONG_MS);
    }
    EXPECT_EQ(m_notify.steps, 4);
}

// A relaunch starts where the arc has come to, gravity included, and the
// arrival timer does not stop the steps.
TEST_F(MslMotionTest, RelaunchStartsFromTheArcsCurrentPoint) {
    CMissileMotion* motion = Make({0, 0, 0, 0});
    ASSERT_TRUE(motion->StartToPoint(MISSILE_MOTION_BALLISTIC, {1000, 0, -200, 0}, 500, 0));
    Run(240);
    ASSERT_TRUE(motion->StartToPoint(MISSILE_MOTION_STRAIGHT_LINE, {150, 0, 0, 0}, 100, 0));
    MslExpectPoint(motion->GetPoint(), 120, 0, -485.8f * 0.24f + 192.9f * 0.24f * 0.24f);
    EXPECT_EQ(motion->GetStepStartTime(), 240u);
    EXPECT_EQ(motion->GetMotion(), uint32_t(MISSILE_MOTION_STRAIGHT_LINE));
    Run(MSL_STEP_LONG_MS * 3);
    EXPECT_EQ(m_notify.arrivals, 1);
    EXPECT_EQ(m_notify.steps, 3);
}

// A straight flight aims in 3-D; its arrival is timed by the horizontal
// distance.
TEST_F(MslMotionTest, StraightLineFliesAtTheSpeedTowardThePoint) {
    const struct {
        const char* name;
        Point3f to;
        float speed;
        Vec3 velocity;
        uint32_t arrivalMs;
    } cases[] = {
        {"flat", {1000, 0, 0, 0}, 500, {500, 0, 0}, 2000},
        {"climbing", {300, 0, -400, 0}, 100, {60, 0, -80}, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMissileMotion* motion = Make({0, 0, 0, 0});
        ASSERT_TRUE(motion->StartToPoint(MISSILE_MOTION_STRAIGHT_LINE, c.to, c.speed, 0));
        MslExpectVec(motion->VelocityAt(0.3f), c.velocity.x, c.velocity.y, c.velocity.z);
        MslExpectPoint(motion->PositionAt(0.5f), c.velocity.x * 0.5f, 0, c.velocity.z * 0.5f);
        Run(c.arrivalMs - 1);
        EXPECT_EQ(m_notify.arrivals, 0);
        Run(1);
        EXPECT_EQ(m_notify.arrivals, 1);
        m_notify = {};
    }
}

// A tracking straight flight turns to where its target went; within a
// step's time of the target (0.2304 s², 240 units at 500) it stops
// tracking.
TEST_F(MslMotionTest, StraightLineTrackingFollowsAndEndsWithinAStep) {
    const struct {
        float remaining;
        bool tracking;
    } cases[] = {{240, false}, {250, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remaining);
        CMslTestAgent target(3, 13, {2000, 0, 0, 0});
        CMissileMotion* motion = Make({0, 0, 0, 0});
        ASSERT_TRUE(motion->StartToTarget(MISSILE_MOTION_STRAIGHT_LINE, &target, 500, MISSILE_MOTION_FLAG_TRACKS_TARGET));
        EXPECT_TRUE(motion->GetFlags() & MISSILE_MOTION_FLAG_TRACKS_TARGET);
        const Point3f next = motion->GetNextPoint();
        target.center = {next.x, next.y + c.remaining, next.z, 0};
        Run(MSL_STEP_LONG_MS);
        MslExpectVec(motion->GetVelocity(), 0, 500, 0);
        EXPECT_EQ((motion->GetFlags() & MISSILE_MOTION_FLAG_TRACKS_TARGET) != 0, c.tracking);
    }
}

// A target that goes away leaves the flight to its last target point.
TEST_F(MslMotionTest, ATargetThatGoesLeavesItsLastPoint) {
    auto target = std::make_unique<CMslTestAgent>(3, 13, Point3f{2000, 0, 0, 0});
    CMissileMotion* motion = Make({0, 0, 0, 0});
    ASSERT_TRUE(motion->StartToTarget(MISSILE_MOTION_STRAIGHT_LINE, target.get(), 500, MISSILE_MOTION_FLAG_TRACKS_TARGET));
    target.reset();
    EXPECT_EQ(motion->GetTarget(), nullptr);
    Run(MSL_STEP_LONG_MS * 2);
    MslExpectPoint(motion->GetTargetPoint(), 2000, 0, 0);
    MslExpectPoint(motion->GetPoint(), 480, 0, 0);
}

// A point within a unit of the missile is moved by at most 2 units; one
// farther away is kept.
TEST_F(MslMotionTest, ACloseTargetPointIsScattered) {
    int moved = 0;
    for (int i = 0; i < 32; ++i) {
        CMissileMotion* motion = Make({100, 100, 0, 0});
        ASSERT_TRUE(motion->StartToPoint(MISSILE_MOTION_STRAIGHT_LINE, {100.5f, 100, 0, 0}, 100, 0));
        const Point3f aim = motion->GetTargetPoint();
        EXPECT_LE(std::hypot(aim.x - 100.5f, aim.y - 100.0f), 2.0f + kMslTolerance);
        EXPECT_EQ(aim.z, 0.0f);
        moved += aim.x != 100.5f || aim.y != 100.0f;
    }
    EXPECT_GT(moved, 0);
    CMissileMotion* motion = Make({100, 100, 0, 0});
    ASSERT_TRUE(motion->StartToPoint(MISSILE_MOTION_STRAIGHT_LINE, {101.5f, 100, 0, 0}, 100, 0));
    EXPECT_EQ(motion->GetTargetPoint(), (Point3f{101.5f, 100, 0, 0}));
}

// Where a missile from the origin at speed 10 meets a moving target.
TEST_F(MslMotionTest, PredictionMeetsAMovingTarget) {
    const struct {
        const char* name;
        Point3f at;
        Vec3 velocity;
        uint32_t medium;
        float speed;
        Point3f expected;
    } cases[] = {
        {"standing", {100, 0, 0, 0}, {0, 0, 0}, 0, 10, {100, 0, 0, 0}},
        {"within a unit", {0.5f, 0.5f, 0, 0}, {5, 0, 0}, 0, 10, {0.5f, 0.5f, 0, 0}},
        {"crossing", {40, 0, 0, 0}, {0, 6, 0}, 0, 10, {40, 30, 0, 0}},
        // As fast as the missile: k = 1, tau = (sqrt(4040000) - 2000) / 2.
        {"coming at the missile's speed", {100, 0, 0, 0}, {-10, 0, 0}, 0, 10, {50.1244f, 0, 0, 0}},
        // tau = 15 s is held to 10 s.
        {"running away", {150, 0, 0, 0}, {10, 0, 0}, 0, 20, {250, 0, 0, 0}},
        {"climbing on the ground", {40, 0, 0, 0}, {0, 6, -1}, 0, 10, {40, 30, -5, 0}},
        {"climbing in the air", {40, 0, 0, 0}, {0, 6, -1}, 1, 10, {40, 30, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMslTestAgent target(3, 13, c.at);
        target.velocity = c.velocity;
        target.medium = c.medium;
        const Point3f aim = MslMotionPredictTargetPoint({0, 0, 0, 0}, c.speed, &target);
        MslExpectPoint(aim, c.expected.x, c.expected.y, c.expected.z, 1e-2f);
    }
}

// A character is aimed at the configured fraction of its height (0.8, or
// 0.825 flying); a gadget and an attack target at their own points, any
// other agent, and one without its client object, at its centre.
TEST_F(MslMotionTest, TargetPointsByAgentType) {
    CGdCliTestContext gadgets;
    CAsTestGadget gadget(21, 0);
    gadget.position = {5, 6, -7};
    gadgets.Add(&gadget);
    CAsTestAttackTarget attackTarget(22, &gadget);
    attackTarget.position = {8, 9, -10};
    gadgets.Add(&attackTarget);
    const struct {
        const char* name;
        uint32_t agentId;
        uint32_t type;
        uint32_t medium;
        Point3f expected;
    } cases[] = {
        {"character", 1, AGENT_TYPE_CHAR, 0, {0, 0, -160, 5}},
        {"flying character", 1, AGENT_TYPE_CHAR, 1, {0, 0, -165, 5}},
        {"gadget", 21, AGENT_TYPE_GADGET, 0, {5, 6, -7, 0}},
        {"gadget without its object", 23, AGENT_TYPE_GADGET, 0, {0, 0, -100, 5}},
        {"attack target", 22, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, {8, 9, -10, 0}},
        {"item", 1, AGENT_TYPE_ITEM, 0, {0, 0, -100, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMslTestAgent agent(c.agentId, c.type, {0, 0, -100, 5});
        agent.height = 200;
        agent.medium = c.medium;
        const Point3f aim = MslMotionTargetPointOf(&agent);
        MslExpectPoint(aim, c.expected.x, c.expected.y, c.expected.z);
        EXPECT_EQ(aim.tag, c.expected.tag);
    }
    CAssertCatcher asserts;
    EXPECT_EQ(MslMotionTargetPointOf(nullptr), (Point3f{0, 0, 0, 0}));
    EXPECT_TRUE(asserts.Saw("targetAgent"));
}

// The hover height over ground at -1000 (39, or 24 close), sinking at most
// 1.42 strides a step (stride 60), never below the height over the level 0,
// and over a step up in the ground climbing 0.7 strides a step.
TEST_F(MslMotionTest, HoverKeepsItsHeightOverTheGround) {
    const struct {
        const char* name;
        uint32_t kind;
        float floor;
        float ledgeX;
        float ledge;
        float startZ;
        float zAfter[3];
    } cases[] = {
        {"settled", MISSILE_MOTION_HOVER, -1000, 0, 0, -1039, {-1039, -1039, -1039}},
        {"sinking", MISSILE_MOTION_HOVER, -1000, 0, 0, -1200, {-1114.8f, -1039, -1039}},
        {"close", MISSILE_MOTION_HOVER_CLOSE, -1000, 0, 0, -1024, {-1024, -1024, -1024}},
        {"ground below the level", MISSILE_MOTION_HOVER, 100, 0, 0, -39, {-39, -39, -39}},
        {"no ground", MISSILE_MOTION_HOVER, NAN, 0, 0, -200, {-114.8f, -39, -39}},
        {"a wall ahead", MISSILE_MOTION_HOVER, -1000, 100, -1100, -1039, {-1039, -1081, -1123}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMslTestGround ground;
        if (!std::isnan(c.floor))
            ground.AddFloor(c.floor);
        if (c.ledgeX)
            ground.AddFloor(c.ledge, c.ledgeX);
        CMissileMotion* motion = Make({0, 0, c.startZ, 0});
        ASSERT_TRUE(motion->StartToPoint(c.kind, {100000, 0, c.startZ, 0}, 500, 0));
        MslExpectVec(motion->GetVelocity(), 500, 0, (c.zAfter[0] - c.startZ) / MSL_STEP_SHORT, 0.05f);
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE(step);
            EXPECT_NEAR(motion->GetNextPoint().z, c.zAfter[step], 1e-2f);
            EXPECT_NEAR(motion->GetNextPoint().x, 60.0f * float(step + 1), 1e-2f);
            Run(MSL_STEP_SHORT_MS);
        }
        EXPECT_EQ(m_notify.steps, 3);
        EXPECT_EQ(ground.masks[0], MSL_HOVER_CAST_MASK);
        m_notify = {};
    }
}

// A living combatant gadget in the way is flown through (cast again without
// the combatants' layers); a dead one, a gadget that is no combatant and an
// agent without a gadget object are hovered over.
TEST_F(MslMotionTest, HoverPassesLivingCombatantGadgets) {
    const struct {
        const char* name;
        bool known;
        bool combatant;
        float health;
        float zAfter;
    } cases[] = {
        {"living combatant", true, true, 50, -1039},
        {"dead combatant", true, true, 0, -1081},
        {"no combatant", true, false, 50, -1081},
        {"no gadget object", false, true, 50, -1081},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGdCliTestContext gadgets;
        CAsTestGadget gadget(31, 0);
        gadget.combatant = c.combatant;
        gadget.current = c.health;
        if (c.known)
            gadgets.Add(&gadget);
        CMslTestGround ground;
        ground.AddFloor(-1000);
        ground.boxes.push_back({{50, -20, -1080}, {70, 20, -1000}, 0x10, gadget.agent});
        CMissileMotion* motion = Make({0, 0, -1039, 0});
        ASSERT_TRUE(motion->StartToPoint(MISSILE_MOTION_HOVER, {100000, 0, -1039, 0}, 500, 0));
        EXPECT_NEAR(motion->GetNextPoint().z, c.zAfter, 1e-2f);
    }
}

// A hover launch steers by the direction to its point and, without a
// target agent, reports the arrival by the horizontal distance.
TEST_F(MslMotionTest, HoverTowardAPointArrivesOnTime) {
    CMslTestGround ground;
    ground.AddFloor(-1000);
    CMissileMotion* motion = Make({0, 0, -1039, 0});
    ASSERT_TRUE(motion->StartToPoint(MISSILE_MOTION_HOVER, {0, -300, -1039, 0}, 100, 0));
    MslExpectVec(motion->GetVelocity(), 0, -100, 0);
    Run(2999);
    EXPECT_EQ(m_notify.arrivals, 0);
    Run(1);
    EXPECT_EQ(m_notify.arrivals, 1);
}

// Points of a moving object's frame (both top tag bits) are carried to the
// world before the flight aims; other points are taken as they are.
TEST_F(MslMotionTest, PointsOfAMovingFrameAreAimedAtInTheWorld) {
    class CShiftConverter final : public Point3f::IConverter {
    public:
        void ToWorldPoint(Point3f* point) override { *point = {point->x + 1000, point->y, point->z, 0}; }
        void ToWorldPointInterpolated(Point3f* out, const Point3f& point) override { *out = point; }
        void DirectionToWorld(Vec3* out, int32_t, const Vec3& direction) override { *out = direction; }
        void DirectionToWorldInterpolated(Vec3* out, int32_t, const Vec3& direction) override { *out = direction; }
        void DirectionToSection(Vec3* out, int32_t, const Vec3& direction) override { *out = direction; }
        void DirectionToSectionInterpolated(Vec3* out, int32_t, const Vec3& direction) override { *out = direction; }
    } shift;
    Point3f::IConverter* previous = Point3f::GetConverter();
    Point3f::SetConverter(&shift);
    // From (1000, 0, 0) at (-300, 400, 0), which the frame moves to
    // (700, 400, 0).
    const struct {
        uint32_t tag;
        Vec3 velocity;
    } cases[] = {{0xC0000005, {-300, 400, 0}}, {0x80000005, {-477.9f, 147.0f, 0}}, {0x40000005, {-477.9f, 147.0f, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        CMissileMotion* motion = Make({1000, 0, 0, 0});
        ASSERT_TRUE(motion->StartToPoint(MISSILE_MOTION_STRAIGHT_LINE, {-300, 400, 0, c.tag}, 500, 0));
        MslExpectVec(motion->GetVelocity(), c.velocity.x, c.velocity.y, c.velocity.z, 0.1f);
    }
    Point3f::SetConverter(previous);
}

// Launches that break the contract are reported and change nothing.
TEST_F(MslMotionTest, BadLaunchesChangeNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        uint32_t kind;
        Point3f point;
        float speed;
        const char* report;
    } cases[] = {
        {"kind 4", MISSILE_MOTION_NONE, {100, 0, 0, 0}, 100, "No valid case for switch variable 'm_motion'"},
        {"kind 9", 9, {100, 0, 0, 0}, 100, "No valid case for switch variable 'm_motion'"},
        {"speed 0", MISSILE_MOTION_BALLISTIC, {100, 0, 0, 0}, 0, "speed > 0.0f"},
        {"speed below 0", MISSILE_MOTION_BALLISTIC, {100, 0, 0, 0}, -5, "speed > 0.0f"},
        {"speed not a number", MISSILE_MOTION_BALLISTIC, {100, 0, 0, 0}, nan, "speed > 0.0f"},
        {"infinite speed", MISSILE_MOTION_BALLISTIC, {100, 0, 0, 0}, INFINITY, "speed > 0.0f"},
        {"point not a number", MISSILE_MOTION_HOVER, {nan, 0, 0, 0}, 100, "IsValidPoint(m_targetPoint)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMissileMotion* motion = Make({1, 2, 3, 0});
        CAssertCatcher asserts;
        EXPECT_FALSE(motion->StartToPoint(c.kind, c.point, c.speed, 0));
        EXPECT_TRUE(asserts.Saw(c.report));
        EXPECT_FALSE(motion->HasStarted());
        EXPECT_EQ(motion->PositionAt(1.0f), (Point3f{1, 2, 3, 0}));
        EXPECT_FALSE(motion->IsScheduled());
    }
    CMissileMotion* motion = Make({1, 2, 3, 0});
    CAssertCatcher asserts;
    EXPECT_FALSE(motion->StartToTarget(MISSILE_MOTION_BALLISTIC, nullptr, 100, 0));
    EXPECT_TRUE(asserts.Saw("targetAgent"));
    EXPECT_FALSE(motion->HasStarted());
}

// An arc too steep for the floats stops where it is; an arrival beyond
// what a timer reaches is held to it.
TEST_F(MslMotionTest, FlightsBeyondTheRangeStayFinite) {
    {
        CMissileMotion* motion = Make({0, 0, 0, 0});
        CAssertCatcher asserts;
        ASSERT_TRUE(motion->StartToPoint(MISSILE_MOTION_BALLISTIC, {2, 0, 1e38f, 0}, 1e5f, 0));
        EXPECT_TRUE(asserts.Saw("!MathIsZeroVector(result) && IsValidCoord(result)"));
        EXPECT_TRUE(asserts.Saw("IsValidPoint(m_nextPoint)"));
        EXPECT_TRUE(MslMotionIsValidPoint(motion->PositionAt(0.3f)));
        Run(MSL_STEP_LONG_MS * 2);
        EXPECT_TRUE(MslMotionIsValidPoint(motion->GetPoint()));
        EXPECT_TRUE(MslMotionIsValidPoint(motion->PositionAt(0.3f)));
    }
    CMissileMotion* motion = Make({0, 0, 0, 0});
    CAssertCatcher asserts;
    ASSERT_TRUE(motion->StartToPoint(MISSILE_MOTION_STRAIGHT_LINE, {1e9f, 0, 0, 0}, 1, 0));
    EXPECT_EQ(asserts.Count(), 0u);
    m_notify = {};
    Run(MSL_ARRIVAL_MAX_MS - 1);
    EXPECT_EQ(m_notify.arrivals, 0);
    Run(1);
    EXPECT_EQ(m_notify.arrivals, 1);
}

// Destroying a motion drops its timers; the launch byte is only kept.
TEST_F(MslMotionTest, DestructionDropsTheTimers) {
    CMissileMotion* motion = Make({0, 0, 0, 0});
    EXPECT_EQ(motion->GetLaunchByte(), 7u);
    ASSERT_TRUE(motion->StartToPoint(MISSILE_MOTION_BALLISTIC, {1000, 0, 0, 0}, 500, 0));
    EXPECT_TRUE(motion->IsScheduled());
    m_motion.reset();
    Run(10000);
    EXPECT_EQ(m_notify.steps, 0);
    EXPECT_EQ(m_notify.arrivals, 0);
}

}  // namespace
