// The dynamic collider in a scene over the real kit: ballistic flights that
// reach their targets, runs along the ground and over a drop, straight runs,
// retargets, contacts and leaving the world box.

#include "Engine/Map/Collide/CoDynamic.h"

#include "Engine/Map/Collide/CollideModelTerrain.h"
#include "Engine/Map/Collide/CollideTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestCollideWorlds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace MapCollide;
using namespace CoShapeTest;

namespace {

// A kit point as the game sees it.
Point3f CoDynamicTestGame(const Vec3& kit) {
    // Tag 0 marks a point in the world's own frame, with no platform.
    const Vec3 game = PhysVecToGame(kit);
    return {game.x, game.y, game.z, 0};
}

Vec3 CoDynamicTestKit(const Vec3& game) {
    return PhysVecFromGame(game);
}

// Kit units: ground on layer 12 at z 0 over x, y 20..80; a prop block on
// layer 11 at x 60..62.
class CoDynamicTest : public ::testing::Test {
protected:
    CoDynamicTest() : m_agent(&m_log, "agent") {
        // The kit's memory has to be running before the test bodies and the scene are made.
        PhysMemoryStart();
        m_meshes = {TestBlock(COLLIDE_LAYER_TERRAIN, {20, 20, -1}, {80, 80, 0}),
                    TestBlock(COLLIDE_LAYER_PROP, {60, 20, 0}, {62, 80, 4})};
        m_scene.reset(CollideSceneNew(nullptr, CollideTest::COLLIDE_TEST_SETUP));
        for (const CTestMesh& mesh : m_meshes) {
            // Each body is given a raw pointer to its entity. Holding the entities by unique_ptr
            // keeps those addresses valid when the vector grows.
            m_entities.push_back(std::make_unique<CTestEntity>(mesh.layer));
            m_bodies.push_back(TestKitBody(mesh, m_entities.back().get()));
            m_scene->AddEntity(m_bodies.back());
        }
    }
    ~CoDynamicTest() override {
        // Colliders go first, while the scene they are linked to still exists. The ground bodies
        // are then taken out of the scene and released before the members, and with them the
        // scene, are destroyed.
        for (IColliderDynamic* collider : m_colliders)
            collider->DestroyCollider();
        for (CPhysBody* body : m_bodies) {
            m_scene->RemoveEntityUnbatched(body);
            body->Release();
        }
    }

    // Entered at the kit position, 16 game units across.
    IColliderDynamic* Create(const Vec3& kit) {
        // Radius 16 is a half extent of 0.5 kit units, as 32 game units make one kit unit.
        IColliderDynamic* collider = CollideCreateDynamic(m_scene.get(), CoDynamicTestGame(kit), &m_agent, 16.0f, 1.0f);
        if (!collider)
            return nullptr;
        collider->EnterScene();
        // Remembered so that the fixture destroys it. Tests may take a collider out of the scene
        // but must not destroy it themselves.
        m_colliders.push_back(collider);
        return collider;
    }
    Vec3 KitPosition(IColliderDynamic* collider) { return CoDynamicTestKit(collider->GetWorldPosition()); }
    Vec3 KitVelocity(IColliderDynamic* collider) { return CoDynamicTestKit(collider->GetVelocity()); }
    // The interface has no getter for the mode, so it is read from the state.
    uint8_t Mode(IColliderDynamic* collider) {
        CollideDynamicState state;
        collider->GetDynamicState(&state);
        return state.mode;
    }
    void Step() { m_scene->Advance(COLLIDE_STEP_SECONDS); }
    bool Logged(const std::string& line) const {
        return std::find(m_log.begin(), m_log.end(), line) != m_log.end();
    }

    // Declared before m_agent, which is given its address, so that the log is destroyed after the
    // agent.
    std::vector<std::string> m_log;
    CollideTest::CTestAgentWorld m_agent;
    std::vector<CTestMesh> m_meshes;
    std::vector<std::unique_ptr<CTestEntity>> m_entities;
    std::vector<CPhysBody*> m_bodies;
    std::unique_ptr<CCollideScene> m_scene;
    std::vector<IColliderDynamic*> m_colliders;
};

TEST(CoDynamicVelocityTest, LaunchVelocityRisesByHalfTheFlightsFall) {
    struct Case {
        Vec3 from, to;
        float speed;
        Vec3 velocity;
    };
    // In the second case 8 units at speed 4 take 2 s. The drop of 2 adds -1 to the vertical speed,
    // and half the fall over 2 s adds 9.8.
    const Case cases[] = {
        // One second of flight: +4.9 to rise against the fall.
        {{0, 0, 0}, {10, 0, 0}, 10.0f, {10, 0, 4.9f}},
        {{0, 0, 2}, {0, 8, 0}, 4.0f, {0, 4, -1.0f + 9.8f}},
        // Straight above or below: no flight time, the straight velocity.
        {{1, 1, 1}, {1, 1, 6}, 5.0f, {0, 0, 5}},
        {{1, 1, 1}, {1, 1, -3}, 2.0f, {0, 0, -2}},
        // No speed: standing still rather than dividing by zero.
        {{0, 0, 0}, {3, 4, 0}, 0.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 v = CollideDynamicLaunchVelocity(c.from, c.to, c.speed);
        EXPECT_NEAR(v.x, c.velocity.x, 1e-4f) << c.to.x << " " << c.to.y << " " << c.to.z;
        EXPECT_NEAR(v.y, c.velocity.y, 1e-4f) << c.to.x << " " << c.to.y << " " << c.to.z;
        EXPECT_NEAR(v.z, c.velocity.z, 1e-4f) << c.to.x << " " << c.to.y << " " << c.to.z;
    }
}

// The flight under the collider's own gravity passes the target within one
// step's travel.
TEST_F(CoDynamicTest, LaunchedFlightReachesItsTarget) {
    struct Case {
        Vec3 from, to;
        float speed;  // game units per second
    };
    // 320, 160 and 256 are 10, 5 and 8 kit units per second. The longest flight, 10 units at 5,
    // takes 2 s or 50 steps, so the 60 steps below cover all three.
    const Case cases[] = {
        {{30, 30, 5}, {40, 30, 5}, 320.0f},
        {{30, 40, 8}, {36, 48, 3}, 160.0f},
        {{50, 50, 3}, {44, 50, 9}, 256.0f},
    };
    for (const Case& c : cases) {
        IColliderDynamic* collider = Create(c.from);
        ASSERT_NE(collider, nullptr);
        collider->LaunchTo(CoDynamicTestGame(c.to), c.speed);
        EXPECT_EQ(Mode(collider), DYNAMIC_MODE_BALLISTIC);
        // Positions are seen only at the ends of steps, so a flight straight through the target
        // may still show a gap. The fastest step's travel is the limit for it.
        float closest = 1e9f, stepTravel = 0.0f;
        for (int i = 0; i < 60; ++i) {
            Step();
            closest = std::min(closest, MathLength(KitPosition(collider) - c.to));
            stepTravel = std::max(stepTravel, MathLength(KitVelocity(collider)) * COLLIDE_STEP_SECONDS);
        }
        EXPECT_LE(closest, stepTravel) << c.to.x << " " << c.to.y;
        // Takes the finished collider out of the scene so that it cannot get in the way of the
        // next flight.
        collider->LeaveScene();
    }
}

TEST_F(CoDynamicTest, GroundRunKeepsOneUnitAboveTheGround) {
    IColliderDynamic* collider = Create({30, 30, 2});
    collider->RunTo(CoDynamicTestGame({55, 30, 1}), 160.0f);
    EXPECT_EQ(Mode(collider), DYNAMIC_MODE_GROUND);
    // The body starts at height 2, where the probe reaches down only 1.2 and finds no ground. It
    // sinks 0.1 a step for about eight steps until the ground at 0 is in reach, then runs level at
    // 1 for the rest.
    for (int i = 0; i < 20; ++i)
        Step();
    const Vec3 p = KitPosition(collider);
    EXPECT_NEAR(p.z, 1.0f, 0.05f);
    // 0.2 kit units a step towards the target.
    EXPECT_NEAR(p.x, 34.0f, 0.25f);
    EXPECT_NEAR(p.y, 30.0f, 1e-3f);
    EXPECT_EQ(Mode(collider), DYNAMIC_MODE_GROUND);
}

TEST_F(CoDynamicTest, GroundRunOverADropDescendsHalfAStepEachStep) {
    // Beyond the ground: nothing under the next point or the body's path.
    IColliderDynamic* collider = Create({100, 30, 5});
    collider->RunTo(CoDynamicTestGame({150, 30, 5}), 320.0f);
    // 320 game units per second are 10 kit units, so a step is 0.4 and the body sinks 0.2 each
    // time. After five steps it should be at x 102 and z 4.
    const float step = COLLIDE_STEP_SECONDS * 10.0f;
    for (int i = 1; i <= 5; ++i) {
        Step();
        const Vec3 p = KitPosition(collider);
        EXPECT_NEAR(p.x, 100.0f + step * float(i), 1e-3f) << i;
        EXPECT_NEAR(p.z, 5.0f - 0.5f * step * float(i), 1e-3f) << i;
    }
}

TEST_F(CoDynamicTest, RunNearItsTargetTurnsStraightAndKeepsItsDirection) {
    IColliderDynamic* collider = Create({30, 30, 2});
    // One step is 0.4 kit units: the target lies within two.
    collider->RunTo(CoDynamicTestGame({30.3f, 30.3f, 2}), 320.0f);
    // Read before the step, while the body still has the velocity RunTo gave it, as that is the
    // direction the run must keep.
    const Vec3 before = KitVelocity(collider);
    Step();
    EXPECT_EQ(Mode(collider), DYNAMIC_MODE_STRAIGHT);
    const Vec3 after = KitVelocity(collider);
    EXPECT_NEAR(MathLength(after), 10.0f, 1e-3f);
    EXPECT_NEAR(MathDot(MathNormalizeCopy(after, 1e-6f), MathNormalizeCopy(before, 1e-6f)), 1.0f, 1e-4f);
}

TEST_F(CoDynamicTest, RetargetToTheSameTargetChangesNothing) {
    IColliderDynamic* collider = Create({30, 30, 2});
    collider->MoveTo(CoDynamicTestGame({40, 30, 2}), 320.0f);
    // A velocity that no steering towards the target would give. If the next Retarget steered, y
    // would fall back to about 0, so finding 3 proves that it returned early.
    collider->GetColliderBase()->GetRigidBody()->SetLinearVelocity({0, 3, 0});
    collider->Retarget(CoDynamicTestGame({40.005f, 30, 2}));
    EXPECT_NEAR(KitVelocity(collider).y, 3.0f, 1e-5f);
    // The new target lies 10 units along y from the body, so the whole speed of 10 has to turn
    // into y.
    collider->Retarget(CoDynamicTestGame({30, 40, 2}));
    EXPECT_NEAR(KitVelocity(collider).y, 10.0f, 1e-4f);
    EXPECT_NEAR(collider->GetTarget().y, 40.0f * 32.0f, 1e-2f);
}

TEST_F(CoDynamicTest, SetVelocityFliesInGameUnits) {
    IColliderDynamic* collider = Create({30, 30, 2});
    collider->SetVelocity({96, 128, -64});
    CollideDynamicState state;
    collider->GetDynamicState(&state);
    EXPECT_EQ(state.mode, DYNAMIC_MODE_BALLISTIC);
    // 96 and 128 combine to 160; the -64 is left out because the stored speed is horizontal only.
    EXPECT_NEAR(state.speed, 160.0f, 1e-3f);
    const Vec3 kit = KitVelocity(collider);
    EXPECT_NEAR(kit.x, 3.0f, 1e-5f);
    // -64 in game units becomes +2 in the kit: height changes its sign between the two systems as
    // well as its scale.
    EXPECT_NEAR(kit.z, 2.0f, 1e-5f);
}

TEST_F(CoDynamicTest, StateRoundTripsThroughSetDynamicState) {
    IColliderDynamic* collider = Create({30, 30, 2});
    collider->MoveTo(CoDynamicTestGame({40, 30, 2}), 320.0f);
    CollideDynamicState state;
    collider->GetDynamicState(&state);
    // Only the position is changed. Aiming again from here would give an x velocity of about 308
    // instead of 320, so the check on x shows that the saved velocity is restored as it was.
    state.position = PhysVecToGame({35, 31, 3});
    collider->SetDynamicState(state);
    CollideDynamicState again;
    collider->GetDynamicState(&again);
    EXPECT_NEAR(again.position.x, state.position.x, 1e-3f);
    EXPECT_NEAR(again.position.z, state.position.z, 1e-3f);
    EXPECT_NEAR(again.velocity.x, state.velocity.x, 1e-3f);
    EXPECT_EQ(again.mode, state.mode);
    EXPECT_NEAR(again.speed, 320.0f, 1e-3f);
}

TEST_F(CoDynamicTest, ContactsAreReportedToTheListener) {
    IColliderDynamic* collider = Create({55, 30, 2});
    // The box's front face starts at 55.5 and the block at 60. The gap of 4.5 at 10 units per
    // second takes about 12 of the 20 steps.
    collider->MoveTo(CoDynamicTestGame({70, 30, 2}), 320.0f);
    for (int i = 0; i < 20; ++i)
        Step();
    EXPECT_TRUE(Logged("agent: DynamicContact 11 0"));
}

TEST_F(CoDynamicTest, LeavingTheWorldBoxLeavesTheScene) {
    IColliderDynamic* collider = Create({30, 30, 2});
    // Height 150 passes Teleport's check but lies outside the scene's bounds, so it is the next
    // Advance that puts the collider out.
    collider->Teleport(CoDynamicTestGame({30, 30, 150}));
    Step();
    EXPECT_TRUE(Logged("agent: LeftScene"));
    EXPECT_FALSE(collider->GetColliderBase()->GetFlags() & COLLIDER_FLAG_ENTERED_SCENE);
    // A collider put out this way can be entered again. No step follows, so it is not put out a
    // second time.
    collider->EnterScene();
}

TEST_F(CoDynamicTest, MisuseIsAssertedAndChangesNothing) {
    // Records the asserts, so the test can go on after each misuse and look for its text.
    CAssertCatcher asserts;
    IColliderDynamic* collider = Create({30, 30, 2});
    // No order has set a speed yet, so there is nothing to redirect.
    collider->Retarget(CoDynamicTestGame({40, 30, 2}));
    EXPECT_TRUE(asserts.Saw("m_desiredSpeed"));
    collider->Teleport(CoDynamicTestGame({30, 30, 900}));
    EXPECT_TRUE(asserts.Saw("m_scene->BroadphaseContains(worldPosition)"));
    // The refused Teleport must leave the body at its starting height.
    EXPECT_NEAR(KitPosition(collider).z, 2.0f, 1e-5f);
    collider->EnterScene();
    EXPECT_TRUE(asserts.Saw("!m_flags.TestBits(COLLIDER_FLAG_ENTERED_SCENE)"));
    asserts.Clear();
    // The same height makes creation return null, so the fixture has no second collider to
    // destroy.
    EXPECT_EQ(CollideCreateDynamic(m_scene.get(), CoDynamicTestGame({30, 30, 900}), &m_agent, 16.0f, 1.0f),
              nullptr);
}

}  // namespace
