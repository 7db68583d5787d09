/*
 * Drives keyframed box colliders through a real scene and checks their timing, their rails, what
 * their riders hear, their sequence, their shapes and their interpolated placement. Most tests
 * make a box with the fixture, give it a move and advance the scene in fixed steps, then compare
 * the notes that the agent or a rider wrote into a shared log. Positions given to colliders are in
 * game units and those read from physics bodies in kit units, 32 game units to one kit unit. One
 * step is 0.04 s, so 25 steps make a second and 40 ms is one tick.
 */
#include "Engine/Map/Collide/CoKeyframed.h"
#include "Engine/Map/Collide/CollideTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace MapCollide;
using CollideTest::COLLIDE_TEST_SETUP;
using CollideTest::CTestAgentWorld;
using KeyframedLog = std::vector<std::string>;

// Game units: the middle of the test scene, above its floor.
constexpr Point3f kKeyframedTestStart = {3072.0f, 3072.0f, 0.0f, 0};

// A rider that notes what its platform tells it.
class CKeyframedTestRider final : public CColliderBase {
public:
    CKeyframedTestRider(CCollideScene* scene, KeyframedLog* log) : CColliderBase(COLLIDER_KIND_CHARACTER, scene, nullptr), m_log(log) {
        // Links the rider into the scene as a sleeping collider, so it is there before a test
        // gives it a parent platform.
        scene->LinkAsleep(this);
    }
    void Advance(float, uint32_t) override {}
    void Resettle() override {}
    void OnPlatformWake(IMovingPlatform* platform) override {
        // Each override notes the call first and then passes it to the base class, so the rider
        // still behaves as a plain collider would.
        m_log->push_back("rider: PlatformWake");
        CColliderBase::OnPlatformWake(platform);
    }
    void OnPlatformSleep(IMovingPlatform* platform) override {
        m_log->push_back("rider: PlatformSleep");
        CColliderBase::OnPlatformSleep(platform);
    }
    void OnPlatformMoved(IMovingPlatform* platform) override {
        m_log->push_back("rider: PlatformMoved");
        CColliderBase::OnPlatformMoved(platform);
    }

private:
    KeyframedLog* m_log;
};

class CoKeyframedTest : public testing::Test {
protected:
    CoKeyframedTest() : m_scene(CollideSceneNew(nullptr, COLLIDE_TEST_SETUP)) {}

    // A 64 by 64 by 32 game unit box, entered, heard by m_agent.
    CColliderKeyframed* NewBox(uint32_t flags, uint64_t propId = 7) {
        IColliderKeyframed* made = CollideCreateKeyframedBox(m_scene.get(), kKeyframedTestStart, {0, 0, 0}, propId,
                                                             32.0f, 32.0f, 0, flags, &m_agent);
        made->EnterScene();
        // The tests need the full class, beyond the interface the factory returns; the cast relies
        // on the factory making this class.
        return static_cast<CColliderKeyframed*>(made);
    }
    void Steps(uint32_t count) {
        // One call of Advance for each tick, so a test can stop in the middle of a segment.
        for (uint32_t step = 0; step < count; ++step)
            m_scene->Advance(0.04f);
    }
    // The rail notes of the log: "RailProgress x rotation-z last ticks" and
    // "RailEnd".
    KeyframedLog RailNotes() const {
        KeyframedLog notes;
        for (const std::string& line : m_log)
            if (line.find("Rail") != std::string::npos)
                notes.push_back(line);
        return notes;
    }

    // The order of these members matters: the agent holds the log's address, and the scene,
    // declared last, is destroyed first, while the agent and the log its colliders write to still
    // exist.
    KeyframedLog m_log;
    CTestAgentWorld m_agent{&m_log, "agent"};
    std::unique_ptr<CCollideScene> m_scene;
};

std::string KeyframedProgress(float x, uint32_t last, uint32_t ticks) {
    uint32_t word;
    // The note carries the float's bit pattern as a whole number, so a comparison of text demands
    // the exact target value and not a rounded one. The 0 after it is the bit pattern of a zero
    // rotation.
    std::memcpy(&word, &x, sizeof(word));
    return "agent: RailProgress " + std::to_string(word) + " 0 " + std::to_string(last) + " " + std::to_string(ticks);
}

TEST(CoKeyframedTicksTest, SegmentsTakeTheirDurationOrTheirLengthOverTheSpeed) {
    struct Case {
        float length;
        float speed;
        float defaultSpeed;
        uint32_t durationTicks;
        uint32_t ticks;
    };
    const Case cases[] = {
        {100.0f, 10.0f, 0.0f, 0, 250},  // 10 s at 25 ticks a second
        {100.0f, 0.0f, 10.0f, 0, 250},  // the rail's default speed
        {100.0f, 20.0f, 10.0f, 0, 125},  // the point's own speed first
        {100.0f, 10.0f, 10.0f, 3, 3},    // a duration wins
        {0.1f, 10.0f, 0.0f, 0, 1},      // shorter than a tick's travel
    };
    for (const Case& c : cases) {
        // Each segment starts at the origin and runs along x, so its length is the x of the stop.
        // The last case takes 0.01 s, a quarter of a tick, and still gets a whole one.
        const KeyframedRailStop to = {MATH_QUAT_IDENTITY, {c.length, 0, 0}, 0, 0, c.speed, c.durationTicks};
        EXPECT_EQ(CollideRailSegmentTicks({0, 0, 0}, to, c.defaultSpeed), c.ticks) << c.length << " " << c.speed;
    }
}

TEST(CoKeyframedTicksTest, ASegmentWithoutAnySpeedTakesOneTick) {
    // Catches the assertion that the missing speed raises, so the test can go on and check the
    // fallback of one tick, which avoids a division by zero speed.
    CAssertCatcher asserts;
    const KeyframedRailStop to = {MATH_QUAT_IDENTITY, {100, 0, 0}, 0, 0, 0.0f, 0};
    EXPECT_EQ(CollideRailSegmentTicks({0, 0, 0}, to, 0.0f), 1u);
    EXPECT_TRUE(asserts.Saw("speed"));
}

TEST_F(CoKeyframedTest, TimedMovesTakeWholeTicksAndReachTheTarget) {
    struct Case {
        uint32_t ms;
        uint32_t ticks;
    };
    // With 40 ms to a tick, 60 ms is 1.5 ticks and takes 2, and 100 ms is 2.5 and takes 3. 10 and
    // 19 ms are less than half a tick and still take one.
    const Case cases[] = {{10, 1}, {60, 2}, {19, 1}, {100, 3}};
    for (const Case& c : cases) {
        m_log.clear();
        CColliderKeyframed* box = NewBox(KEYFRAMED_CREATE_MOVABLE);
        const Point3f target = {kKeyframedTestStart.x + 64.0f, kKeyframedTestStart.y, kKeyframedTestStart.z, 0};
        box->MoveTo(target, {0, 0, 0}, c.ms);
        // The two extra steps give the end note time to arrive, and would also show a note sent
        // twice.
        Steps(c.ticks + 2);
        EXPECT_EQ(RailNotes(), (KeyframedLog{KeyframedProgress(target.x, 1, c.ticks), "agent: RailEnd"})) << c.ms;
        Vec3 position;
        Vec3 angles;
        box->GetTransform(&position, &angles);
        // The note holds the exact target, while the body is placed by the physics step, so its
        // position gets a small tolerance.
        EXPECT_NEAR(position.x, target.x, 0.05f) << c.ms;
        EXPECT_FALSE(box->HasRailTarget());
        box->Destroy();
    }
}

TEST_F(CoKeyframedTest, AFixedColliderBecomesMovableOnItsFirstMove) {
    CColliderKeyframed* box = NewBox(0);
    EXPECT_FALSE(box->IsMovable());
    EXPECT_EQ(box->GetRigidBody()->GetMotionType(), PHYS_MOTION_FIXED);
    CLogCatcher logs;
    // The target is the place where the box stands, with a turn alone; that is enough to make it
    // movable.
    box->MoveTo(kKeyframedTestStart, {0, 0, 1.0f}, 40);
    EXPECT_TRUE(box->IsMovable());
    EXPECT_TRUE(box->HasRailTarget());
    EXPECT_EQ(box->GetRigidBody()->GetMotionType(), PHYS_MOTION_KEYFRAMED);
    // The change of motion type must leave the body in the physics world, and it is reported with
    // one log line.
    EXPECT_TRUE(m_scene->GetWorld()->IsInWorld(box->GetRigidBody()));
    EXPECT_EQ(logs.Count(), 1u);
}

TEST_F(CoKeyframedTest, ARailOfOnePointChangesNothing) {
    CColliderKeyframed* box = NewBox(0);
    // A rail needs a second point to form a segment, so this one is refused with a log line and
    // the box stays fixed.
    const KeyframedRailPoint point = {kKeyframedTestStart, {0, 0, 0}, 10.0f, 0};
    CLogCatcher logs;
    box->MoveOnRail({10.0f, &point, 1});
    EXPECT_FALSE(box->IsMovable());
    EXPECT_EQ(logs.Count(), 1u);
}

TEST_F(CoKeyframedTest, ARailGivenWhileAnotherRunsStartsFromItsFirstPoint) {
    CColliderKeyframed* box = NewBox(KEYFRAMED_CREATE_MOVABLE);
    const float x = kKeyframedTestStart.x;
    const KeyframedRailPoint longRail[] = {
        {kKeyframedTestStart, {0, 0, 0}, 0.0f, 40},
        {{x + 32, 3072, 0, 0}, {0, 0, 0}, 0.0f, 40},
        {{x + 64, 3072, 0, 0}, {0, 0, 0}, 0.0f, 400},
        {{x + 96, 3072, 0, 0}, {0, 0, 0}, 0.0f, 40},
    };
    box->MoveOnRail({0.0f, longRail, 4});
    Steps(3);
    // The first segments take a tick each, but the one to point 2 lasts 400 ms, ten ticks, so
    // after three steps the box is still on its way there.
    EXPECT_EQ(box->GetRailTargetIndex(), 2u);
    const KeyframedRailPoint shortRail[] = {
        {{x - 32, 3072, 0, 0}, {0, 0, 0}, 0.0f, 40},
        {{x - 64, 3072, 0, 0}, {0, 0, 0}, 0.0f, 80},
    };
    box->MoveOnRail({0.0f, shortRail, 2});
    // The new rail does not carry over the old index: the box first heads for point 0 of the new
    // rail from wherever it is.
    EXPECT_EQ(box->GetRailTargetIndex(), 0u);
    // Cleared after the new rail is given, so what follows comes from the four steps alone: the
    // segment to the last point, 80 ms or two ticks, and then the end.
    m_log.clear();
    Steps(4);
    EXPECT_EQ(RailNotes(), (KeyframedLog{KeyframedProgress(x - 64, 1, 2), "agent: RailEnd"}));
}

TEST_F(CoKeyframedTest, ALongSegmentAtItsSpeedTakesItsTicks) {
    CColliderKeyframed* box = NewBox(KEYFRAMED_CREATE_MOVABLE);
    // 100 kit units at 10 a second, in game units.
    const KeyframedRailPoint rail[] = {
        {kKeyframedTestStart, {0, 0, 0}, 0.0f, 0},
        {{kKeyframedTestStart.x - 3200.0f, 3072, 0, 0}, {0, 0, 0}, 320.0f, 0},
    };
    box->MoveOnRail({0.0f, rail, 2});
    // The progress note comes as the segment starts, so one step is enough to see the 250 ticks:
    // 3200 units at 320 a second are 10 s at 25 ticks each. No end note is due yet.
    Steps(1);
    EXPECT_EQ(RailNotes(), (KeyframedLog{KeyframedProgress(kKeyframedTestStart.x - 3200.0f, 1, 250)}));
}

TEST_F(CoKeyframedTest, RidersHearOfTheirPlatformsPlacementWakeAndSleep) {
    CColliderKeyframed* platform = NewBox(KEYFRAMED_CREATE_MOVABLE, 42);
    m_scene->Platforms().Register(platform);
    // The scene takes the section first and the prop id second, the reverse of the registry's own
    // SetObjectSection. The box was registered without a section and gets 3 here, which the next
    // check needs.
    m_scene->SetObjectSection(3, 42);
    ASSERT_TRUE(platform->IsMovingPlatform());
    auto* rider = new CKeyframedTestRider(m_scene.get(), &m_log);
    // The parent is named by section id, so the platform must answer to section 3 before this
    // call.
    rider->SetParentPlatform(3);
    ASSERT_EQ(platform->GetRiders(), (std::vector<CColliderBase*>{rider}));
    m_log.clear();
    // Placing it where it stands does nothing.
    platform->SetTransform(kKeyframedTestStart, {0, 0, 0});
    EXPECT_TRUE(m_log.empty());
    // A real change of place reaches the rider as a move; MoveTo then wakes the platform and Sleep
    // puts it to rest, which gives the three notes in that order.
    platform->SetTransform({kKeyframedTestStart.x + 32, kKeyframedTestStart.y, 0, 0}, {0, 0, 0});
    platform->MoveTo(kKeyframedTestStart, {0, 0, 0}, 40);
    platform->Sleep();
    KeyframedLog heard;
    for (const std::string& line : m_log)
        if (line.rfind("rider", 0) == 0)
            heard.push_back(line);
    EXPECT_EQ(heard, (KeyframedLog{"rider: PlatformMoved", "rider: PlatformWake", "rider: PlatformSleep"}));
    // Destroying the platform lets go of its rider and both lookups, but the section given to prop
    // 42 stays known.
    platform->Destroy();
    EXPECT_EQ(rider->GetParentPlatform(), nullptr);
    EXPECT_EQ(m_scene->GetSectionCollider(3), nullptr);
    EXPECT_EQ(m_scene->FindPlatformByObjectId(42), nullptr);
    EXPECT_EQ(m_scene->GetObjectSection(42), 3);
}

TEST_F(CoKeyframedTest, AMovingPlatformKeepsItsSequence) {
    CColliderKeyframed* box = NewBox(KEYFRAMED_CREATE_MOVABLE, 42);
    box->SetSequence(1, 2);
    // The second argument goes into the upper 32 bits and the first into the lower, so 1 and 2
    // give 0x200000001.
    EXPECT_EQ(box->GetSequence(), (uint64_t(2) << 32) | 1);
    m_scene->Platforms().Register(box);
    m_scene->SetObjectSection(3, 42);
    CLogCatcher logs;
    // Once the box is a moving platform a new sequence is refused with a log line, and the earlier
    // value stays.
    box->SetSequence(5, 6);
    EXPECT_EQ(box->GetSequence(), (uint64_t(2) << 32) | 1);
    EXPECT_EQ(logs.Count(), 1u);
}

TEST(CoKeyframedStepTest, ASequenceSetDuringTheKitStepWaitsForTheNextAdvance) {
    auto world = std::make_unique<CollideTest::CTestSceneWorld>();
    // The raw pointer is taken before the world moves into the scene, which owns it from then on;
    // the test still needs it to set the hook.
    CollideTest::CTestSceneWorld* kit = world.get();
    CCollideScene scene(nullptr, COLLIDE_TEST_SETUP, std::move(world));
    IColliderKeyframed* box = CollideCreateKeyframedBox(&scene, kKeyframedTestStart, {0, 0, 0}, 7, 32.0f, 32.0f, 0,
                                                        KEYFRAMED_CREATE_MOVABLE, nullptr);
    box->EnterScene();
    box->MoveTo({kKeyframedTestStart.x + 32, 3072, 0, 0}, {0, 0, 0}, 400);
    uint64_t seenInside = 99;
    kit->insideStep = [&] {
        // 99 means that the hook has not run yet, so the sequence is set in the first kit step
        // alone and later ones leave it be.
        if (seenInside != 99)
            return;
        box->SetSequence(3, 4);
        seenInside = box->GetSequence();
    };
    scene.Advance(0.04f);
    EXPECT_EQ(seenInside, 0u);
    // The new value is still held back when the first advance returns; the second one applies it.
    EXPECT_EQ(box->GetSequence(), 0u);
    scene.Advance(0.04f);
    EXPECT_EQ(box->GetSequence(), (uint64_t(4) << 32) | 3);
}

}  // namespace

namespace {

TEST_F(CoKeyframedTest, SmallBoxesShareTheCachedShapeAndLargeOnesClipToTheWorld) {
    const auto make = [this](float x, float halfWidth, float height) {
        IColliderKeyframed* made = CollideCreateKeyframedBox(m_scene.get(), {x, 3072.0f, 0.0f, 0}, {0, 0, 0}, 7,
                                                             halfWidth, height, 0, 0, &m_agent);
        return made->GetColliderBase()->GetRigidBody();
    };
    // Half width 0.5 and height 1 (kit units) are the largest cached box.
    EXPECT_EQ(make(3072.0f, 16.0f, 32.0f)->GetShape(), make(3072.0f, 16.0f, 32.0f)->GetShape());
    EXPECT_NE(make(3072.0f, 16.5f, 32.0f)->GetShape(), make(3072.0f, 16.5f, 32.0f)->GetShape());
    EXPECT_NE(make(3072.0f, 16.0f, 33.0f)->GetShape(), make(3072.0f, 16.0f, 33.0f)->GetShape());

    // A box reaching 9 units past the world's edge loses them and its
    // centre moves back by half of them.
    const float edge = m_scene->QuerySpace().innerMax.x;
    // The centre is 1 kit unit inside the edge and the half width is 10, so the box would reach 9
    // past it. Cut at the edge, 11 of the 20 units are left: half width 5.5, centre 5.5 inside the
    // edge. The y extent keeps its 10.
    CPhysBody* clipped = make((edge - 1.0f) * 32.0f, 320.0f, 64.0f);
    EXPECT_NEAR(clipped->GetPosition().x, edge - 5.5f, 1e-3f);
    const Aabb box = clipped->GetShape()->GetAabb(PHYS_TRANSFORM_IDENTITY);
    EXPECT_NEAR(box.max.x, 5.5f, 0.05f);
    EXPECT_NEAR(box.max.y, 10.0f, 0.05f);
    CPhysBody* inside = make(3072.0f, 320.0f, 64.0f);
    EXPECT_NEAR(inside->GetShape()->GetAabb(PHYS_TRANSFORM_IDENTITY).max.x, 10.0f, 0.05f);
}

}  // namespace

namespace {

TEST_F(CoKeyframedTest, InterpolatedPositionsFollowTheEstimatedVelocity) {
    // A fixed box has no velocity to estimate, so its interpolated position is just where it was
    // placed.
    CColliderKeyframed* fixed = NewBox(0, 8);
    const Vec3 still = fixed->GetInterpolatedPosition();
    EXPECT_FLOAT_EQ(still.x, kKeyframedTestStart.x);
    EXPECT_FLOAT_EQ(still.y, kKeyframedTestStart.y);

    // Two kit units along x in ten ticks: 0.2 a tick.
    CColliderKeyframed* moving = NewBox(KEYFRAMED_CREATE_MOVABLE);
    moving->MoveTo({kKeyframedTestStart.x + 64.0f, kKeyframedTestStart.y, 0.0f, 0}, {0, 0, 0.5f}, 400);
    Steps(4);
    // Body positions are in kit units; times 32 makes them comparable with the game units returned
    // below.
    const float bodyX = moving->GetRigidBody()->GetPosition().x * 32.0f;
    Vec3 position;
    Vec3 angles;
    moving->GetTransformInterpolated(&position, &angles);
    // After 4 of the 10 ticks both the position and the turn must lie strictly between start and
    // target.
    EXPECT_GT(position.x, kKeyframedTestStart.x);
    EXPECT_LT(position.x, kKeyframedTestStart.x + 64.0f);
    EXPECT_NEAR(position.x, bodyX, 6.4f + 0.01f);  // within one tick's travel
    const Vec3 turned = moving->GetRotationInterpolated();
    EXPECT_EQ(angles.z, turned.z);
    EXPECT_GT(turned.z, 0.0f);
    EXPECT_LT(turned.z, 0.5f);
}

}  // namespace
