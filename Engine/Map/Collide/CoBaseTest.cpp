// The collider base over a recording world: the awake and asleep lists,
// deferred work and its order, the visibility phantom's following rule,
// driving the body, and riding platforms.

#include "Engine/Map/Collide/CoBase.h"

#include "Engine/Map/Collide/CoPhantom.h"
#include "Engine/Map/Collide/CollideTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace CollideTest;
using namespace MapCollide;
using CoBaseLog = std::vector<std::string>;

// Runs the work inside the next kit step only.
void CoBaseInsideNextStep(CTestSceneWorld* world, std::function<void()> work) {
    // The done flag lives in the stored lambda and is set before the work starts, so later steps
    // find it true and return. Advance(0.08f) runs two steps, and the work happens in the first
    // alone.
    world->insideStep = [work = std::move(work), done = false]() mutable {
        if (done)
            return;
        done = true;
        work();
    };
}

// The test collider's log line of a step.
std::string CoBaseStepLine(const std::string& name, uint32_t step) {
    char text[64];
    // Step n is logged with the time at which it begins: step 1 at 0.00, step 2 at 0.04.
    snprintf(text, sizeof(text), "%s: step %u at %.2f", name.c_str(), unsigned(step), double(step - 1) * 0.04);
    return text;
}

class CoBaseTest : public testing::Test {
protected:
    CoBaseTest() {
        auto world = std::make_unique<CTestSceneWorld>();
        // The raw pointer is taken before the scene receives the world, because afterwards the
        // unique_ptr here is empty. It stays valid as long as m_scene does.
        m_world = world.get();
        m_scene = std::make_unique<CCollideScene>(nullptr, COLLIDE_TEST_SETUP, std::move(world));
    }

    // A collider heard by m_agent, with the log cleared after its start.
    CTestCollider* NewCollider(const std::string& name, const CTestColliderSetup& setup = {}) {
        // The fixture keeps no ownership: a test ends the collider with Destroy, or the scene
        // deletes it at its own end.
        auto* collider = new CTestCollider(m_scene.get(), &m_agent, &m_log, name, setup);
        m_log.clear();
        return collider;
    }

    // The declaration order matters. Members are destroyed in reverse, so the scene goes first and
    // colliders deleted with it can still write to the log and reach the agent.
    CoBaseLog m_log;
    CTestAgentWorld m_agent{&m_log, "agent"};
    CTestSceneWorld* m_world;
    std::unique_ptr<CCollideScene> m_scene;
};

// Destroys its collider, once it knows it, when told that it woke.
class CCoBaseDestroyOnWake final : public IColliderNotify {
public:
    explicit CCoBaseDestroyOnWake(CoBaseLog* log) : m_log(log) {}
    void OnColliderWake() override {
        // A collider may wake while it is being constructed, before the test has stored its
        // pointer here. That first wake is ignored.
        if (!m_collider)
            return;
        m_collider->Destroy();
        // Logged after Destroy returns, so its place before "destroyed" proves that the call was
        // deferred.
        m_log->push_back("destroy asked");
    }
    void OnColliderDestroyed() override { m_log->push_back("destroyed"); }

    CColliderBase* m_collider = nullptr;

private:
    CoBaseLog* m_log;
};

TEST_F(CoBaseTest, DestroyFromAListenerInsideAStepDeletesAfterTheStep) {
    CCoBaseDestroyOnWake listener(&m_log);
    auto* collider = new CTestCollider(m_scene.get(), &listener, &m_log, "char");
    listener.m_collider = collider;
    // Wake is reported only on a change, so the collider has to be asleep before the step wakes
    // it.
    collider->Sleep();
    m_log.clear();
    CoBaseInsideNextStep(m_world, [&] { collider->Wake(); });
    // Two steps: the first wakes the collider inside the kit step, its
    // listener destroys it on delivery; the second no longer advances it.
    m_scene->Advance(0.08f);
    // There is no step line: the collider was asleep when step 1 advanced the awake ones, and it
    // was gone before step 2.
    EXPECT_EQ(m_log, (CoBaseLog{"destroy asked", "destroyed", "char: deleted"}));
    EXPECT_EQ(m_scene->GetStepCounter(), 2u);
}

TEST_F(CoBaseTest, DestroyInsideAStepStopsTheColliderAdvancing) {
    CTestCollider* collider = NewCollider("char");
    CoBaseInsideNextStep(m_world, [&] {
        collider->Destroy();
        // Reading the flags after Destroy is allowed here because deletion waits for the step to
        // end, while the awake bit is cleared at once.
        m_log.push_back(collider->GetFlags() & COLLIDER_FLAG_AWAKE ? "still awake" : "asleep");
    });
    m_scene->Advance(0.08f);
    // Two steps run but only step 1 is logged. The advance comes before the work inside the kit
    // step, and the collider is off the awake list and deleted before step 2.
    EXPECT_EQ(m_log, (CoBaseLog{"char: step 1 at 0.00", "asleep", "agent: LeftScene", "agent: Destroyed",
                                "char: deleted"}));
}

TEST_F(CoBaseTest, WakeThenSleepInsideAStepReachTheListenerAfterItInOrder) {
    CTestCollider* collider = NewCollider("char");
    collider->Sleep();
    m_log.clear();
    // The awake flag follows both calls at once, but their notifications are queued. That is why
    // "step ends" is logged ahead of them and why Wake still precedes Sleep.
    CoBaseInsideNextStep(m_world, [&] {
        collider->Wake();
        collider->Sleep();
        m_log.push_back("step ends");
    });
    m_scene->Advance(0.04f);
    EXPECT_EQ(m_log, (CoBaseLog{"step ends", "agent: Wake", "agent: Sleep"}));
    EXPECT_FALSE(collider->GetFlags() & COLLIDER_FLAG_AWAKE);
    // Waking twice or sleeping twice tells nothing more.
    m_log.clear();
    // The collider is already asleep, so this call is silent. The next one reports a wake, and the
    // one after it is silent again.
    collider->Sleep();
    collider->Wake();
    collider->Wake();
    EXPECT_EQ(m_log, (CoBaseLog{"agent: Wake"}));
    EXPECT_TRUE(collider->GetRigidBody()->IsActive());
}

TEST_F(CoBaseTest, PlatformsAdvanceBeforeTheirRiders) {
    NewCollider("rider");
    // Created between the two riders and still advanced first, while the riders keep their order
    // of creation.
    NewCollider("platform", {COLLIDER_KIND_KEYFRAMED, 9, {0, 0, 0}, true});
    NewCollider("late rider");
    m_scene->Advance(0.04f);
    EXPECT_EQ(m_log, (CoBaseLog{"platform: step 1 at 0.00", "rider: step 1 at 0.00", "late rider: step 1 at 0.00"}));
}

// Each case asks for its work inside a step and then checks what the listener and the world saw
// after it. The last case asks for Destroy alone and still gets the leaving and the phantom's
// removal first.
TEST_F(CoBaseTest, DeferredWorkRunsLeaveThenPhantomThenDestroy) {
    struct Case {
        bool leave, phantom, destroy;
        CoBaseLog heard;
        std::vector<std::string> worldCalls;
    };
    const Case cases[] = {
        {true, false, false, {"agent: LeftScene"}, {"RemoveBodies 1"}},
        {false, true, false, {}, {"RemovePhantom"}},
        {true, true, true, {"agent: LeftScene", "agent: Destroyed", "char: deleted"}, {"RemoveBodies 1", "RemovePhantom"}},
        {false, false, true, {"agent: LeftScene", "agent: Destroyed", "char: deleted"}, {"RemoveBodies 1", "RemovePhantom"}},
    };
    for (const Case& c : cases) {
        CTestCollider* collider = NewCollider("char");
        collider->CreateVisibilityPhantom(COLLIDE_COLLIDER_LAYERS, {4, 4, 4});
        CoBaseInsideNextStep(m_world, [&] {
            if (c.leave)
                collider->LeaveScene();
            if (c.phantom)
                collider->DestroyVisibilityPhantom();
            if (c.destroy)
                collider->Destroy();
            // Cleared once the requests are made, so whatever the world has recorded at the end
            // was carried out by the cleanup pass and not by the requests themselves.
            m_world->calls.clear();
            m_log.push_back("step ends");
        });
        m_scene->Advance(0.04f);
        // All cases share one scene and its counter keeps growing, so the expected line is built
        // from it: "step 1 at 0.00" in the first case, "step 2 at 0.04" in the second.
        CoBaseLog expected = {CoBaseStepLine("char", m_scene->GetStepCounter()), "step ends"};
        expected.insert(expected.end(), c.heard.begin(), c.heard.end());
        EXPECT_EQ(m_log, expected);
        EXPECT_EQ(m_world->calls, c.worldCalls);
        // After a destroy case the pointer dangles, so only the other cases may look at the
        // collider. They destroy it themselves, or it would add its own step lines to the next
        // case.
        if (!c.destroy) {
            EXPECT_EQ(collider->GetVisibilityPhantom() == nullptr, c.phantom);
            EXPECT_EQ(collider->GetFlags() & (COLLIDER_FLAG_LEAVE_PENDING | COLLIDER_FLAG_PHANTOM_REMOVAL_PENDING), 0u);
            collider->Destroy();
        }
    }
}

TEST_F(CoBaseTest, VisibilityPhantomFollowsFarMovesOrEveryFourthStep) {
    struct Case {
        uint32_t steps;  // the scene's step counter at the update
        bool force;
        Vec3 to;
        bool moves;
    };
    // The distance is measured squared from the origin: {3, 2.45, 0} gives 9 + 6.0025 = 15.0025
    // and moves, {-2, -2, -2} gives 12 and stays on step 5. On step 4 a shift of 1 is enough, but
    // 0.01 on each axis is not.
    const Case cases[] = {
        {1, false, {3, 0, 0}, false},       // 9 <= 15
        {1, false, {3, 2.45f, 0}, true},    // 15.0025 > 15
        {1, true, {1, 0, 0}, true},
        {4, false, {1, 0, 0}, true},
        {4, false, {0.01f, 0.01f, 0.01f}, false},  // too small a change
        {5, false, {-2, -2, -2}, false},
        {8, true, {0, 0, 0.02f}, true},
    };
    CTestCollider* collider = NewCollider("char");
    collider->CreateVisibilityPhantom(COLLIDE_COLLIDER_LAYERS, {4, 4, 4});
    for (const Case& c : cases) {
        // The counter can only be raised, so the cases must stay sorted by step. A case out of
        // order would stop at the assertion below.
        while (m_scene->GetStepCounter() < c.steps)
            m_scene->Advance(0.04f);
        ASSERT_EQ(m_scene->GetStepCounter(), c.steps);
        // Every case measures from the origin, whatever the previous one or the steps in between
        // did to the phantom.
        collider->GetVisibilityPhantom()->MoveTo({0, 0, 0});
        collider->UpdateVisibilityPhantom(c.to, c.force);
        const Vec3 centre = collider->GetVisibilityPhantom()->GetCentre();
        const Vec3 box = collider->GetVisibilityPhantom()->GetKitPhantom()->GetAabb().min;
        EXPECT_EQ(centre.x == c.to.x && centre.y == c.to.y && centre.z == c.to.z, c.moves) << c.steps;
        // The kit phantom's box has to follow the centre in both outcomes. With a half extent of
        // 4, a centre at x = 3 puts the box minimum at -1.
        EXPECT_FLOAT_EQ(box.x, centre.x - 4.0f);
    }
    // Without a phantom nothing moves and nothing waits.
    collider->DestroyVisibilityPhantom();
    EXPECT_FALSE(collider->UpdateVisibilityPhantom({50, 0, 0}, true));
    collider->Destroy();
}

TEST_F(CoBaseTest, DriveToPositionSetsOneStepsVelocityOrPlacesTheBody) {
    struct Case {
        float distance;
        bool driving;
        float velocity;
        float position;
    };
    // One step lasts 0.04 s, so a distance of 1 needs 1 / 0.04 = 25 units per second and is
    // driven. A distance of 1.3 would need 32.5, which is too fast: the body is placed at the
    // target with no velocity.
    const Case cases[] = {{1.0f, true, 25.0f, 0.0f}, {1.3f, false, 0.0f, 1.3f}};
    for (const Case& c : cases) {
        CTestCollider* collider = NewCollider("char");
        EXPECT_EQ(collider->DriveToPosition({c.distance, 0, 0}), c.driving);
        EXPECT_NEAR(collider->GetRigidBody()->GetLinearVelocity().x, c.velocity, 1e-4f);
        EXPECT_NEAR(collider->GetRigidBody()->GetPosition().x, c.position, 1e-5f);
        collider->Destroy();
    }
}

TEST_F(CoBaseTest, LayerAndBorderCrossingsComeFromTheBodyAndGoStraightToTheListener) {
    CTestCollider* collider = NewCollider("char", {COLLIDER_KIND_DYNAMIC, 7});
    EXPECT_EQ(collider->GetLayer(), 7u);
    EXPECT_EQ(collider->GetKind(), uint32_t(COLLIDER_KIND_DYNAMIC));
    EXPECT_EQ(collider->GetRigidBody()->GetDisplayColor(), 0xFF00FF00u);
    // The user data names the collider as an IEntity, which is one of its two bases, so the
    // comparison is made on that base pointer.
    EXPECT_EQ(CollideEntityFromUserData(collider->GetRigidBody()->GetUserData()), static_cast<IEntity*>(collider));
    // With the queue holding notifications back, the crossing is logged all the same, which shows
    // that it bypasses the queue.
    m_scene->Notifications().BeginDeferring();
    collider->OnBroadphaseBorder();
    EXPECT_EQ(m_log, (CoBaseLog{"agent: BorderCrossed"}));
    m_scene->Notifications().DeliverAll();
    collider->Destroy();
}

TEST_F(CoBaseTest, MisuseIsAssertedAndChangesNothing) {
    // Has to exist before the first misuse. Saw looks for the text of the asserted expression.
    CAssertCatcher asserts;
    CTestCollider* collider = NewCollider("char");
    CPhysBody* body = collider->GetRigidBody();
    collider->SetBody(nullptr, 0, 0);
    EXPECT_TRUE(asserts.Saw("body"));
    // A refused null body leaves the old one in place; it is not released first.
    EXPECT_EQ(collider->GetRigidBody(), body);
    collider->DestroyVisibilityPhantom();
    EXPECT_TRUE(asserts.Saw("m_visibilityPhantom"));
    collider->CreateVisibilityPhantom(COLLIDE_COLLIDER_LAYERS, {1, 1, 1});
    collider->CreateVisibilityPhantom(COLLIDE_COLLIDER_LAYERS, {1, 1, 1});
    EXPECT_TRUE(asserts.Saw("!m_visibilityPhantom"));
    collider->Destroy();
}

// Platforms: a keyframed test collider registered for section 5.
class CoBasePlatformTest : public CoBaseTest {
protected:
    // The platform knows its section but is not registered yet, so each test chooses when it can
    // be found. Its frame is an unrotated shift of 10 kit units along x. The rider is put to sleep
    // so that joining shows up as a wake.
    CoBasePlatformTest() {
        m_platform = NewCollider("platform", {COLLIDER_KIND_KEYFRAMED, 9, {0, 0, 0}, true});
        m_platform->sectionId = 5;
        m_platform->frame = {{0, 0, 0, 1}, {10, 0, 0}};
        m_rider = NewCollider("rider");
        m_rider->Sleep();
        m_log.clear();
    }

    CTestCollider* m_platform;
    CTestCollider* m_rider;
};

TEST_F(CoBasePlatformTest, SectionCollidersAreFoundOnlyWhileRegistered) {
    EXPECT_EQ(m_scene->GetSectionCollider(5), nullptr);
    // With nothing registered for the section the rider ends up without a parent, and no error is
    // raised.
    m_rider->SetParentPlatform(5);
    EXPECT_EQ(m_rider->GetParentPlatform(), nullptr);
    m_scene->Platforms().Register(m_platform);
    EXPECT_EQ(m_scene->GetSectionCollider(5), m_platform);
    EXPECT_EQ(m_scene->GetSectionCollider(6), nullptr);
    m_scene->Platforms().Unregister(m_platform);
    EXPECT_EQ(m_scene->GetSectionCollider(5), nullptr);
}

TEST_F(CoBasePlatformTest, RidersJoinTheRiderSetWakeAndStayAwakeOnFlaggedPlatforms) {
    m_scene->Platforms().Register(m_platform);
    struct Case {
        uint32_t flags;
        bool keptAwake;
    };
    for (const Case c : {Case{0, false}, Case{PLATFORM_FLAG_KEEP_RIDERS_AWAKE, true}}) {
        m_platform->platformFlags = c.flags;
        // Joining wakes the rider, and only a sleeping one reports it, so each round starts asleep
        // with an empty log.
        m_rider->Sleep();
        m_log.clear();
        m_rider->SetParentPlatform(5);
        EXPECT_EQ(m_rider->GetParentPlatform(), m_platform);
        EXPECT_EQ(m_platform->riders.count(m_rider), 1u);
        EXPECT_EQ(m_log, (CoBaseLog{"agent: Wake"}));
        EXPECT_EQ(m_rider->RidesFlaggedPlatform(), c.keptAwake);
        // On a flagged platform the kit body refuses to deactivate; on a plain one the same call
        // takes effect.
        m_rider->GetRigidBody()->Deactivate();
        EXPECT_EQ(m_rider->GetRigidBody()->IsActive(), c.keptAwake);
        // An untagged point leaves the platform; deactivation is allowed again.
        m_rider->SetParentFromPoint({1, 2, 3, 0});
        EXPECT_EQ(m_rider->GetParentPlatform(), nullptr);
        EXPECT_TRUE(m_platform->riders.empty());
        m_rider->GetRigidBody()->Deactivate();
        EXPECT_FALSE(m_rider->GetRigidBody()->IsActive());
    }
    // A section-local point rides its section.
    m_rider->SetParentFromPoint({1, 2, 3, 5 | Point3f::TAG_SECTION | Point3f::TAG_LOCAL});
    EXPECT_EQ(m_rider->GetParentPlatform(), m_platform);
    // Leaving the scene also takes the rider out of the platform's set, so the platform keeps no
    // pointer to a collider that is gone.
    m_rider->LeaveScene();
    EXPECT_TRUE(m_platform->riders.empty());
}

TEST_F(CoBasePlatformTest, PointsGoIntoThePlatformsFrameAndTheBodyFollowsItsMoves) {
    m_scene->Platforms().Register(m_platform);
    EXPECT_EQ(m_rider->ToPlatformLocal({12, 1, 2}), (PhysPoint{12, 1, 2, 0}));
    m_rider->SetParentPlatform(5);
    const PhysPoint local = m_rider->ToPlatformLocal({12, 1, 2});
    // The frame's translation of 10 is taken off: 12 - 10 = 2 along x. The tag now carries the
    // section and the local bit.
    EXPECT_EQ(local, (PhysPoint{2, 1, 2, 5 | Point3f::TAG_SECTION | Point3f::TAG_LOCAL}));
    // The rider's position is kept in the platform's frame (game units).
    m_rider->SetPosition({64, 32, -64, local.tag});
    m_platform->frame.translation = {20, 0, 0};
    m_rider->Sleep();
    m_log.clear();
    m_rider->OnPlatformMoved(m_platform);
    const Vec3 at = m_rider->GetRigidBody()->GetPosition();
    // The local x of 2 is carried through the moved frame: 2 + 20 = 22. The body is set there
    // directly, without a step.
    EXPECT_NEAR(at.x, 22.0f, 1e-5f);
    EXPECT_NEAR(at.y, 1.0f, 1e-5f);
    EXPECT_NEAR(at.z, 2.0f, 1e-5f);
    EXPECT_EQ(m_log, (CoBaseLog{"agent: Wake"}));
}

TEST_F(CoBasePlatformTest, PlatformCallbacksWakeAndForgetTheParent) {
    m_scene->Platforms().Register(m_platform);
    m_platform->platformFlags = PLATFORM_FLAG_KEEP_RIDERS_AWAKE;
    m_rider->SetParentPlatform(5);
    m_rider->Sleep();
    m_log.clear();
    m_rider->OnPlatformWake(m_platform);
    EXPECT_EQ(m_log, (CoBaseLog{"agent: Wake"}));
    // The flag is dropped before the sleep callback, and the body can deactivate after it, so the
    // rider goes by the platform's present flags and not by those it joined with.
    m_platform->platformFlags = 0;
    m_rider->OnPlatformSleep(m_platform);
    m_rider->GetRigidBody()->Deactivate();
    EXPECT_FALSE(m_rider->GetRigidBody()->IsActive());
    m_rider->Sleep();
    m_log.clear();
    m_rider->OnPlatformRemoved(m_platform);
    EXPECT_EQ(m_rider->GetParentPlatform(), nullptr);
    EXPECT_EQ(m_log, (CoBaseLog{"agent: Wake"}));
}

TEST_F(CoBasePlatformTest, CallbacksOfAnotherPlatformAreAssertedAndIgnored) {
    CAssertCatcher asserts;
    m_scene->Platforms().Register(m_platform);
    m_rider->SetParentPlatform(5);
    CTestCollider* other = NewCollider("other", {COLLIDER_KIND_KEYFRAMED, 9, {0, 0, 0}, true});
    m_rider->Sleep();
    // Taken after joining and before the foreign callbacks, to show that a move of another
    // platform leaves the body where it was.
    const Vec3 before = m_rider->GetRigidBody()->GetPosition();
    m_log.clear();
    m_rider->OnPlatformWake(other);
    m_rider->OnPlatformRemoved(other);
    m_rider->OnPlatformMoved(other);
    // The asserted texts name the operands in two different orders, so both spellings must turn up
    // among the three calls.
    EXPECT_TRUE(asserts.Saw("m_parentMovingPlatform == movingPlatform"));
    EXPECT_TRUE(asserts.Saw("movingPlatform == m_parentMovingPlatform"));
    EXPECT_EQ(m_rider->GetParentPlatform(), m_platform);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_rider->GetRigidBody()->GetPosition().x, before.x);
}

}  // namespace
