// The character collider in a scene over the real kit: ground, a low step,
// a tall block and a wall. After every step a Bullet contact test of the
// capsule against the same static world finds no deep penetration, and no
// step crosses a wall.

#include "Engine/Map/Collide/CoCharacter.h"

#include "Engine/Map/Collide/CollideModelTerrain.h"
#include "Engine/Map/Collide/CollideTestUtil.h"
#include "Tests/TestCollideWorlds.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace MapCollide;
using namespace CoShapeTest;

namespace {

// Kit units. Walk allows the capsule to sink this far into the world after a step, and the
// standing test allows the same error in the resting height.
constexpr float kCoCharTestTolerance = 0.1f;

// Kit units: ground at z 0 over 0..100; a 0.5 high step and a 1.5 high
// block side by side from x 20, a wall at x 60.
std::vector<CTestMesh> CoCharTestMeshes() {
    // Each entry is a layer with the block's lowest and highest corner. The wall runs the full
    // depth of the ground, y 0 to 100, and starts below the ground's top, so there is no way round
    // or under it on the ground.
    return {TestBlock(COLLIDE_LAYER_TERRAIN, {0, 0, -1}, {100, 100, 0}),
            TestBlock(COLLIDE_LAYER_PROP, {20, 40, 0}, {40, 50, 0.5f}),
            TestBlock(COLLIDE_LAYER_PROP, {20, 60, 0}, {24, 70, 1.5f}),
            TestBlock(COLLIDE_LAYER_OBSTACLE, {60, 0, -1}, {61, 100, 5})};
}

// Keeps the lowest distance over the reported contact points. Bullet gives a negative distance for
// overlap, and the start value of 0 means that touching, separate or missing contacts all read as
// no penetration.
struct CoCharTestContact : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        deepest = std::min(deepest, float(point.getDistance()));
        return 0;
    }
    float deepest = 0.0f;
};

class CoCharacterTest : public ::testing::Test {
protected:
    // The initialisers run in the order the members are declared, so m_meshes has to stay declared
    // before m_reference, which is built from it.
    CoCharacterTest() : m_meshes(CoCharTestMeshes()), m_reference(m_meshes), m_agent(&m_log, "agent") {
        PhysMemoryStart();
        // The first two areas are in game units and the box below them in kit units: 3200 / 32 =
        // 100, the side of the ground.
        const CollideSceneSetup setup = {{0.0f, 0.0f, 3200.0f, 3200.0f},
                                         {0.0f, 0.0f, 3200.0f, 3200.0f},
                                         {0.0f, 0.0f, -10.0f},
                                         {100.0f, 100.0f, 10.0f}};
        m_scene.reset(CollideSceneNew(nullptr, setup));
        for (const CTestMesh& mesh : m_meshes) {
            // The entity is made first because the body is given its address. Holding it by
            // unique_ptr keeps that address valid when the vector grows.
            m_entities.push_back(std::make_unique<CTestEntity>(mesh.layer));
            m_bodies.push_back(TestKitBody(mesh, m_entities.back().get()));
            m_scene->AddEntity(m_bodies.back());
        }
    }
    ~CoCharacterTest() override {
        // The scene has to go before the bodies it was given are released. Left to the member
        // destructors, it would go only after this loop. The entities are destroyed later still,
        // so they outlive the bodies.
        m_scene.reset();
        for (CPhysBody* body : m_bodies)
            body->Release();
    }

    // A character of radius 1 and height 3 kit units at the kit point.
    CColliderCharacter* Character(const Vec3& kit, bool enter = true) {
        CharacterSetup setup;
        setup.position = PhysPointToGame({kit.x, kit.y, kit.z, 0});
        setup.radius = 32.0f;
        setup.height = 96.0f;
        auto* character = new CColliderCharacter(m_scene.get(), &m_agent, setup);
        // Tests that only look at the state set at creation pass false and never step the
        // character.
        if (enter)
            character->EnterScene();
        return character;
    }

    // The deepest penetration of the character's capsule into the static
    // world, by Bullet (negative inside).
    float Penetration(const CColliderCharacter& character) const {
        const float radius = character.GetRadius() / 32.0f;
        const float height = character.GetHeight() / 32.0f;
        // Bullet's capsule height leaves out the two round caps, so twice the radius comes off: a
        // character 3 high with radius 1 gets a middle part of 1.
        btCapsuleShapeZ capsule(radius, height - 2.0f * radius);
        btCollisionObject object;
        object.setCollisionShape(&capsule);
        const Vec3 p = character.GetKitWorldPosition();
        // The character's position is at its feet while Bullet places a capsule by its centre,
        // hence the half height: feet at z 0 put the centre of a capsule 3 high at 1.5.
        object.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z + height * 0.5f)));
        CoCharTestContact result;
        m_reference.Bullet()->contactTest(&object, result);
        return result.deepest;
    }

    // Whether the line between two points crosses the wall.
    bool CrossesWall(const Vec3& a, const Vec3& b) const {
        // Raised from the feet to half the height of the usual 3 unit character, so that the ray
        // passes above the ground and the low step instead of running along them.
        const btVector3 from(a.x, a.y, a.z + 1.5f);
        const btVector3 to(b.x, b.y, b.z + 1.5f);
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        m_reference.Bullet()->rayTest(from, to, ray);
        // Only the nearest hit counts, and the wall is recognised by the layer held in the
        // reference object's user index. A hit on another block is not a crossing.
        return ray.hasHit() && ray.m_collisionObject->getUserIndex() == int(COLLIDE_LAYER_OBSTACLE);
    }

    // Steps the scene, checking penetration and walls after each step.
    void Walk(CColliderCharacter& character, int steps) {
        for (int i = 0; i < steps; ++i) {
            // Taken before the step so that the ray covers the whole movement. A check of the end
            // position alone would miss a character that jumped clean through the wall in one
            // step.
            const Vec3 before = character.GetKitWorldPosition();
            m_scene->Advance(COLLIDE_STEP_SECONDS);
            const Vec3 after = character.GetKitWorldPosition();
            ASSERT_GE(Penetration(character), -kCoCharTestTolerance) << "step " << i;
            ASSERT_FALSE(CrossesWall(before, after)) << "step " << i;
        }
    }

    std::vector<CTestMesh> m_meshes;
    CTestWorlds m_reference;
    std::vector<std::string> m_log;
    // Writes its calls to m_log with the prefix "agent: ", which is how the tests count the
    // reports.
    CollideTest::CTestAgentWorld m_agent;
    std::vector<std::unique_ptr<CTestEntity>> m_entities;
    // The fixture holds a reference to each body and gives it up in the destructor.
    std::vector<CPhysBody*> m_bodies;
    std::unique_ptr<CCollideScene> m_scene;
};

// A height below twice the radius is raised just past it: 20 with radius 16 becomes 32.1, while 10
// with radius 4 is already above 8 and stays. The agent flag in the second case also changes the
// expected layer from 1 to 2.
TEST(CoCharacterSetupTest, HeightAndRadiusRules) {
    struct Case {
        float height;
        float radius;
        uint32_t agentFlags;
        float setupHeight;
        uint32_t layer;
    } cases[] = {
        {64.0f, 16.0f, 0, 64.0f, 1},
        {20.0f, 16.0f, 1, 32.1f, 2},
        {10.0f, 4.0f, 0, 10.0f, 1},
    };
    for (const Case& c : cases) {
        const CharacterSetup setup = CollideCharacterSetup(c.agentFlags, {0, 0, 0, 0}, c.height, c.radius, 45.0f);
        EXPECT_FLOAT_EQ(setup.height, c.setupHeight) << c.height;
        EXPECT_EQ(setup.layer, c.layer);
    }
}

// All sizes are game units. With radius 16 the height 32.1 grows to 35.2, which is 32 plus 0.1 kit
// units (3.2). In the last case twice the radius is only 8, so the 27.2 comes from the other
// limit.
TEST_F(CoCharacterTest, PhysicsHeightIsNeverBelowTheStepOrTwiceTheRadius) {
    struct Case {
        float height;
        float radius;
        float gameHeight;
    } cases[] = {{64.0f, 16.0f, 64.0f}, {32.1f, 16.0f, 35.2f}, {10.0f, 4.0f, 27.2f}};
    for (const Case& c : cases) {
        CharacterSetup setup;
        setup.position = {320, 320, -32, 0};
        setup.height = c.height;
        setup.radius = c.radius;
        auto* character = new CColliderCharacter(m_scene.get(), &m_agent, setup);
        EXPECT_NEAR(character->GetHeight(), c.gameHeight, 1e-3f) << c.height;
        EXPECT_FLOAT_EQ(character->GetRadius(), c.radius);
        character->Destroy();
    }
}

// The mode is decided at creation, as neither character enters the scene or is stepped. The deep
// one spans z -3 to 0 and overlaps the ground block, which does no harm here because no
// penetration check runs.
TEST_F(CoCharacterTest, CreatedInDeepWaterSwimsUnlessDisabled) {
    CColliderCharacter* onLand = Character({10, 10, 0.05f}, false);
    CColliderCharacter* inWater = Character({10, 10, -3.0f}, false);
    EXPECT_EQ(onLand->GetMovementMode(), 0u);
    EXPECT_EQ(inWater->GetMovementMode(), 3u);
}

TEST_F(CoCharacterTest, StandsOnTheGroundWithoutSinking) {
    CColliderCharacter* character = Character({10, 10, 0.05f});
    Walk(*character, 50);
    EXPECT_NEAR(character->GetKitWorldPosition().z, 0.0f, kCoCharTestTolerance);
    EXPECT_EQ(character->GetMovementMode(), 0u);
}

TEST_F(CoCharacterTest, ClimbsALowStepAndStopsAtATallOne) {
    // y 45 runs through the middle of the low step (40 to 50) and y 65 through the middle of the
    // tall block (60 to 70), so a capsule of radius 1 meets each one head on.
    struct Case {
        float y;
        bool climbed;
    } cases[] = {{45.0f, true}, {65.0f, false}};
    for (const Case& c : cases) {
        CColliderCharacter* character = Character({15, c.y, 0.05f});
        character->SetMoveDirection({1, 0, 0}, 0);
        Walk(*character, 40);
        const Vec3 p = character->GetKitWorldPosition();
        if (c.climbed) {
            EXPECT_GT(p.x, 20.0f) << c.y;
            // The step's top is at 0.5, so passing x 20 at this height means the character stands
            // on it and did not push through.
            EXPECT_GT(p.z, 0.4f) << c.y;
        } else {
            EXPECT_LT(p.x, 20.0f) << c.y;
        }
        // Removed before the next case, so that one scene never holds both characters.
        character->Destroy();
    }
}

// The near face of the wall is at x 60, 10 units from the start, and 100 steps leave time to keep
// pushing against it. Walk checks for a crossing at each of those steps.
TEST_F(CoCharacterTest, WalkingIntoAWallNeverCrossesIt) {
    CColliderCharacter* character = Character({50, 10, 0.05f});
    character->SetMoveDirection({1, 0, 0}, 0);
    Walk(*character, 100);
    EXPECT_LT(character->GetKitWorldPosition().x, 60.0f);
}

TEST_F(CoCharacterTest, MoveToReportsTheTargetReached) {
    CColliderCharacter* character = Character({10, 10, 0.05f});
    // Lets the character settle on the ground first, so that the target is taken from a standing
    // position.
    Walk(*character, 5);
    const Point3f start = character->GetPosition();
    character->MoveTo({start.x + 64.0f, start.y, start.z, 0}, 0);
    Walk(*character, 40);
    // 64 game units are 2 kit units, so the walk from x 10 ends at 12.
    EXPECT_NEAR(character->GetKitWorldPosition().x, 12.0f, 0.05f);
    EXPECT_TRUE(character->IsIdle());
    // The steps go on after the arrival, so a report repeated on later steps would fail here.
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "agent: TargetReached"), 1);
}

TEST_F(CoCharacterTest, TimedJumpReachesItsHeight) {
    CColliderCharacter* character = Character({10, 10, 0.05f});
    Walk(*character, 5);
    const float ground = character->GetKitWorldPosition().z;
    // The time covers the way up and down, 1000 ms in all. Half a second of rise at 40.625 kit
    // units per second squared gives 40.625 * 0.25 / 2 = 5.078125.
    character->JumpTimed(1000);
    float peak = ground;
    for (int i = 0; i < 40; ++i) {
        // Advances the scene directly instead of through Walk, because the height has to be
        // sampled after each step to find the peak.
        m_scene->Advance(COLLIDE_STEP_SECONDS);
        peak = std::max(peak, character->GetKitWorldPosition().z);
    }
    // The take-off step moves at the full take-off speed before gravity
    // acts: half a step of it comes on top of the height.
    const float takeOff = std::sqrt(5.078125f * 81.25f);
    EXPECT_NEAR(peak - ground, 5.078125f + takeOff * COLLIDE_STEP_SECONDS * 0.5f, 0.05f);
    EXPECT_EQ(character->GetMovementMode(), 0u);
}

// 1e6 game units are 31250 kit units, far past the scene's 100. The refused teleport must leave
// the character at the first target, x 640 / 32 = 20, and not send it back to its creation point
// at 10.
TEST_F(CoCharacterTest, TeleportOutsideTheBoundsKeepsTheLastGoodPosition) {
    CColliderCharacter* character = Character({10, 10, 0.05f});
    const Point3f good = {640, 640, -1.6f, 0};
    character->Teleport(good);
    character->Teleport({1e6f, 640, 0, 0});
    EXPECT_FLOAT_EQ(character->GetPosition().x, good.x);
    EXPECT_NEAR(character->GetKitWorldPosition().x, 20.0f, 1e-4f);
}

TEST_F(CoCharacterTest, SetMoveDirectionConvertsZeroAndUnitVectors) {
    CColliderCharacter* character = Character({10, 10, 0.05f});
    character->SetMoveDirection({0, 1, 0}, CHARACTER_MOVE_TURN | CHARACTER_MOVE_LIMIT_SIDE_BACK);
    EXPECT_FALSE(character->IsIdle());
    EXPECT_EQ(character->GetFlags() & (CHARACTER_FLAG_TURN_TO_MOVEMENT | CHARACTER_FLAG_LIMIT_SIDE_BACK),
              CHARACTER_FLAG_TURN_TO_MOVEMENT | CHARACTER_FLAG_LIMIT_SIDE_BACK);
    // A zero vector means stop, and the flags of the earlier order do not stay on: passing 0
    // clears the turn flag again.
    character->SetMoveDirection({0, 0, 0}, 0);
    EXPECT_TRUE(character->IsIdle());
    EXPECT_EQ(character->GetFlags() & CHARACTER_FLAG_TURN_TO_MOVEMENT, 0u);
}

// Random walks, jumps and stops over the steps and up to the wall: no
// step ever sinks into the world or passes the wall.
TEST_F(CoCharacterTest, RandomCommandsNeverPenetrateOrCrossWalls) {
    // The fixed seed repeats the same commands on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(78);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::uniform_int_distribution<int> command(0, 9);
    // Starts at the corner of the low step and 20 units from the wall, so both are within reach.
    CColliderCharacter* character = Character({40, 50, 0.05f});
    for (int round = 0; round < 60; ++round) {
        const int pick = command(random);
        // Of ten equally likely picks, 0 to 5 set a direction, 6 and 7 jump, 8 and 9 stop. The low
        // two bits of the pick also serve as movement flags, so 4 and 5 repeat the flags of 0 and
        // 1.
        if (pick < 6) {
            const float a = angle(random);
            character->SetMoveDirection({std::cos(a), std::sin(a), 0}, pick & 3);
        } else if (pick < 8) {
            character->Jump();
        } else {
            character->Stop();
        }
        Walk(*character, 10);
        // A failed assertion inside Walk returns only from Walk; without this check the remaining
        // rounds would run on and bury the first failure.
        if (HasFatalFailure())
            return;
    }
}

}  // namespace

namespace {

// A character standing on a moving keyframed box rides it (the platform
// gets the rider, the position is local to its section) and leaves it when
// it walks off.
TEST_F(CoCharacterTest, RidersJoinAndLeaveTheirPlatform) {
    CollideTest::CTestColliderSetup platformSetup;
    platformSetup.kind = COLLIDER_KIND_KEYFRAMED;
    platformSetup.layer = 5;
    platformSetup.position = {30, 10, 0.5f};
    platformSetup.platform = true;
    auto* platform = new CollideTest::CTestCollider(m_scene.get(), &m_agent, &m_log, "platform", platformSetup);
    platform->sectionId = 3;
    // The section's frame has to agree with the body's position, since a rider's position is local
    // to this frame.
    platform->frame.translation = platformSetup.position;
    m_scene->Platforms().Register(platform);

    CharacterSetup setup;
    // Slightly above the platform, like the small gap the other tests leave over the ground; the
    // three steps below let the character land and join.
    setup.position = PhysPointToGame({30, 10, 1.05f, 0});
    setup.radius = 8.0f;
    setup.height = 64.0f;
    auto* character = new CColliderCharacter(m_scene.get(), &m_agent, setup);
    character->EnterScene();
    Walk(*character, 3);
    EXPECT_EQ(character->GetParentPlatform(), platform);
    EXPECT_EQ(platform->riders.count(character), 1u);
    EXPECT_EQ(PhysPointFromGame(character->GetPosition()).GetSectionId(), 3);

    character->SetMoveDirection({1, 0, 0}, 0);
    Walk(*character, 20);
    EXPECT_EQ(character->GetParentPlatform(), nullptr);
    EXPECT_TRUE(platform->riders.empty());
    // A tag of 0 marks a world position, so leaving the platform also has to turn the local
    // position back into a world one.
    EXPECT_EQ(character->GetPosition().tag, 0u);
    // The scene outlives this test body, so the registration is taken back here.
    m_scene->Platforms().Unregister(platform);
}

}  // namespace

namespace {

// A character whose body went to sleep sleeps at its next step, and a
// movement request wakes it to walk again.
TEST_F(CoCharacterTest, CharacterSleepsWithItsBodyAndWakesOnRequest) {
    CColliderCharacter* character = Character({10, 10, 0.05f});
    Walk(*character, 5);
    // Puts the body to sleep by hand instead of waiting for the physics to do it. The count below
    // also shows that the second step does not report the sleep again.
    character->GetRigidBody()->Deactivate();
    Walk(*character, 2);
    EXPECT_EQ(character->GetFlags() & COLLIDER_FLAG_AWAKE, 0u);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "agent: Sleep"), 1);
    character->SetMoveDirection({0, 1, 0}, 0);
    Walk(*character, 10);
    EXPECT_GT(character->GetKitWorldPosition().y, 12.0f);
}

}  // namespace
