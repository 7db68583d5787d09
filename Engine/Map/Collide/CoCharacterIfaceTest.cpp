// Both character colliders through the interface the agent world holds:
// the answers each gives, queries with its own shape, facing in the frame of
// a platform and water depths, in a scene over the real physics kit.

#include "Engine/Map/Collide/CoCharacter.h"
#include "Engine/Map/Collide/CoSimpleClient.h"

#include "Engine/Map/Collide/CoCharacterTestScene.h"
#include "Engine/Map/Collide/CollideModelTerrain.h"
#include "Engine/Map/Collide/CollideTestUtil.h"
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

enum class ECoIfaceKind { Full, Simple };

const char* CoIfaceName(ECoIfaceKind kind) { return kind == ECoIfaceKind::Full ? "full" : "simple"; }

// Kit units: ground at z 0 over x, y 20..80, a block 2 high over x 40..50;
// open water over x 100..180 with its floor at z -20.
class CoCharIfaceTest : public ::testing::Test {
protected:
    CoCharIfaceTest()
        : m_agent(&m_log, "char"),
          m_world({TestBlock(COLLIDE_LAYER_TERRAIN, {20, 20, -1}, {80, 80, 0}),
                   TestBlock(COLLIDE_LAYER_PROP, {40, 20, 0}, {50, 80, 2}),
                   TestBlock(COLLIDE_LAYER_TERRAIN, {100, 20, -21}, {180, 80, -20})},
                  CollideTest::COLLIDE_TEST_SETUP),
          m_scene(m_world.Scene()) {}

    static Point3f Game(float x, float y, float z, uint32_t tag = 0) { return PhysPointToGame({x, y, z, tag}); }

    // Height 96 and radius 16 game units at a kit foot point, entered.
    IColliderCharacter* Make(ECoIfaceKind kind, const Vec3& kit) {
        const Point3f foot = Game(kit.x, kit.y, kit.z);
        IColliderCharacter* character = nullptr;
        if (kind == ECoIfaceKind::Full)
            character = new CColliderCharacter(m_scene, &m_agent, CollideCharacterSetup(0, foot, 96, 16, 45));
        else
            character = CollideCreateCharacterSimpleClient(m_scene, 0, foot, 96, 16, 45, &m_agent);
        character->EnterScene();
        return character;
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i)
            m_scene->Advance(COLLIDE_STEP_SECONDS);
    }

    std::vector<std::string> m_log;
    CollideTest::CTestAgentWorld m_agent;
    CollideTest::CCoCharTestScene m_world;
    CCollideScene* m_scene;
};

// What each collider answers standing still on the ground, and after the
// orders the simple client leaves to the server.
TEST_F(CoCharIfaceTest, BothCollidersAnswerTheirTable) {
    struct Case {
        ECoIfaceKind kind;
        bool simple, canJump, swimmingDisabled;
        float gravity, radius, gravityAfterSet;
    };
    const Case cases[] = {
        {ECoIfaceKind::Full, false, true, true, 1300.0f, 16.0f, 650.0f},
        {ECoIfaceKind::Simple, true, false, false, 0.0f, 1.6f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CoIfaceName(c.kind));
        IColliderCharacter* character = Make(c.kind, {30, 30, 0.05f});
        Steps(5);
        EXPECT_EQ(character->IsSimpleClient(), c.simple);
        EXPECT_EQ(character->CanJump(), c.canJump);
        EXPECT_FLOAT_EQ(character->GetGravity(), c.gravity);
        EXPECT_FLOAT_EQ(character->GetHeight(), 96.0f);
        EXPECT_NEAR(character->GetRadius(), c.radius, 1e-4f);
        EXPECT_FLOAT_EQ(character->GetMoveSpeed(), 244.0f);
        EXPECT_EQ(character->GetSupportFlags(), 0u);
        EXPECT_EQ(character->GetMovementMode(), 0u);
        EXPECT_FALSE(character->IsLocalPlayerLayer());
        EXPECT_FALSE(character->IsSliding());
        EXPECT_FALSE(character->IsUnderwater());
        EXPECT_TRUE(character->IsIdle());
        EXPECT_TRUE(character->IsInScene());
        character->SetGravity(650.0f);
        character->SetSwimmingDisabled(true);
        character->SetMoveSpeed(320.0f);
        EXPECT_FLOAT_EQ(character->GetGravity(), c.gravityAfterSet);
        EXPECT_EQ(character->IsSwimmingDisabled(), c.swimmingDisabled);
        EXPECT_FLOAT_EQ(character->GetMoveSpeed(), 320.0f);
        const CollideMoveState state = character->GetMoveState();
        const Point3f at = character->GetGamePosition();
        EXPECT_EQ(state.position.x, at.x);
        EXPECT_EQ(state.tag, int32_t(at.tag));
        character->Destroy();
    }
}

// A path is the simple client's only way to walk; the full character keeps
// its place and takes directions instead.
TEST_F(CoCharIfaceTest, OnlyTheSimpleClientWalksAPathAndOnlyTheFullTakesADirection) {
    for (ECoIfaceKind kind : {ECoIfaceKind::Full, ECoIfaceKind::Simple}) {
        SCOPED_TRACE(CoIfaceName(kind));
        IColliderCharacter* character = Make(kind, {30, 30, 0.05f});
        Steps(5);
        const float startX = character->GetGamePosition().x;
        character->SetPath({Game(33, 30, 0.05f)}, 0);
        Steps(30);
        const float pathX = character->GetGamePosition().x;
        character->SetMoveDirection({1, 0, 0}, 0);
        Steps(10);
        const float directionX = character->GetGamePosition().x;
        if (kind == ECoIfaceKind::Simple) {
            EXPECT_NEAR(pathX, 33.0f * 32.0f, 0.5f);
            EXPECT_EQ(directionX, pathX);
        } else {
            EXPECT_NEAR(pathX, startX, 0.5f);
            EXPECT_GT(directionX, pathX + 32.0f);
        }
        character->Destroy();
    }
}

// Walking along x at the default speed, both answer where the foot is and
// how fast it goes, now and carried on to render time.
TEST_F(CoCharIfaceTest, WalkersAnswerTheirFootAndSpeed) {
    for (ECoIfaceKind kind : {ECoIfaceKind::Full, ECoIfaceKind::Simple}) {
        SCOPED_TRACE(CoIfaceName(kind));
        IColliderCharacter* character = Make(kind, {22, 30, 0.05f});
        Steps(3);
        character->SetMoveDirection({1, 0, 0}, 0);
        character->SetPath({Game(38, 30, 0.05f)}, 0);
        Steps(20);
        const Vec3 foot = character->GetWorldPosition();
        const Point3f at = character->GetGamePosition();
        EXPECT_NEAR(foot.x, at.x, 12.0f);
        EXPECT_NEAR(foot.z, 0.0f, 3.2f) << "on the ground";
        EXPECT_NEAR(character->GetLinearVelocity().x, 244.0f, 30.0f);
        EXPECT_NEAR(character->GetVelocity().x, 244.0f, 30.0f);
        const Vec3 later = character->GetWorldPositionInterpolated();
        EXPECT_NEAR(later.x, foot.x, 12.0f);
        EXPECT_NEAR(later.z, foot.z, 3.2f);
        EXPECT_NEAR(character->GetPositionInterpolated().x, at.x, 12.0f);
        character->Stop();
        Steps(40);
        EXPECT_EQ(character->GetLinearVelocity().x, 0.0f) << "stopped";
        character->Destroy();
    }
}

// Standing 1 kit unit before the block (x 40): rays, sweeps and overlaps
// with each collider's own shape.
TEST_F(CoCharIfaceTest, QueriesMeetTheBlockAndTheGround) {
    for (ECoIfaceKind kind : {ECoIfaceKind::Full, ECoIfaceKind::Simple}) {
        SCOPED_TRACE(CoIfaceName(kind));
        IColliderCharacter* character = Make(kind, {38, 30, 0.05f});
        Steps(3);
        CollideHit hit = {};
        ASSERT_TRUE(character->RayCast(Game(38, 30, 1), Game(45, 30, 1), &hit));
        EXPECT_EQ(hit.layer, int32_t(COLLIDE_LAYER_PROP));
        EXPECT_NEAR(hit.position.x, 40.0f * 32.0f, 0.05f);
        EXPECT_FALSE(character->RayCast(Game(38, 30, 1), Game(30, 30, 1), &hit)) << "nothing behind it";
        ASSERT_TRUE(character->ShapeCastFromPosition(PhysVecToGame({4, 0, 0.2f}), &hit));
        EXPECT_EQ(hit.layer, int32_t(COLLIDE_LAYER_PROP));
        EXPECT_LT(hit.position.x, 40.0f * 32.0f + 1.0f);
        EXPECT_FALSE(character->ShapeCast(Game(30, 30, 0.3f), Game(34, 30, 0.3f), &hit)) << "open ground";

        struct Overlap {
            Vec3 at;
            std::vector<int32_t> layers;
        };
        const Overlap overlaps[] = {
            {{30, 30, 0.3f}, {}},
            {{30, 30, 0.0f}, {int32_t(COLLIDE_LAYER_TERRAIN)}},
            {{45, 30, 0.5f}, {int32_t(COLLIDE_LAYER_PROP)}},
            {{60, 60, 10.0f}, {}},
        };
        for (const Overlap& o : overlaps) {
            std::vector<CollidePenetration> found;
            character->GetPenetrations(Game(o.at.x, o.at.y, o.at.z), &found);
            std::vector<int32_t> layers;
            for (const CollidePenetration& p : found)
                layers.push_back(p.layer);
            std::sort(layers.begin(), layers.end());
            layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
            EXPECT_EQ(layers, o.layers) << o.at.x << " " << o.at.z;
        }
        character->Destroy();
    }
}

// On a platform turned a quarter about z, the facing is kept in the
// platform's frame and answered in the world's.
TEST_F(CoCharIfaceTest, FacingWorldGoesThroughThePlatformFrame) {
    CollideTest::CTestCollider* platform = m_world.Platform(&m_log, 7);
    const float s = std::sqrt(0.5f);
    platform->frame.rotation = {0, 0, s, s};
    struct Case {
        bool onPlatform;
        Vec3 world, local;
    };
    const Case cases[] = {
        {false, {1, 0, 0}, {1, 0, 0}},
        {true, {1, 0, 0}, {0, -1, 0}},
        {true, {0, 1, 0}, {1, 0, 0}},
    };
    for (ECoIfaceKind kind : {ECoIfaceKind::Full, ECoIfaceKind::Simple}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(CoIfaceName(kind)) + (c.onPlatform ? " on the platform" : " on the ground"));
            IColliderCharacter* character = Make(kind, {30, 30, 0.05f});
            character->GetColliderBase()->SetParentPlatform(c.onPlatform ? 7 : -1);
            character->SetFacingWorld(c.world);
            const Vec3 local = character->GetFacing();
            const Vec3 world = character->GetFacingWorld();
            EXPECT_NEAR(local.x, c.local.x, 1e-5f);
            EXPECT_NEAR(local.y, c.local.y, 1e-5f);
            EXPECT_NEAR(world.x, c.world.x, 1e-5f);
            EXPECT_NEAR(world.y, c.world.y, 1e-5f);
            character->GetColliderBase()->SetParentPlatform(-1);
            character->Destroy();
        }
    }
    m_scene->Platforms().Unregister(platform);
    platform->Destroy();
}

// Water lies at kit z 0; 1.25 below it a character is under water and
// swims, in either collider.
TEST_F(CoCharIfaceTest, WaterDepthDecidesUnderwaterAndTheMode) {
    struct Case {
        float z;
        bool underwater;
        uint32_t mode;
    };
    const Case cases[] = {{-8.0f, true, 3}, {-1.25f, true, 3}, {-1.2f, false, 0}};
    for (ECoIfaceKind kind : {ECoIfaceKind::Full, ECoIfaceKind::Simple}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(CoIfaceName(kind)) + " at " + std::to_string(c.z));
            IColliderCharacter* character = Make(kind, {140, 50, c.z});
            EXPECT_EQ(character->IsUnderwater(), c.underwater);
            EXPECT_EQ(character->GetMovementMode(), c.mode);
            character->Destroy();
        }
    }
}

// A deep swimmer never falls: over 100 steps it stays swimming, deep or
// at the surface, and never sinks to the floor.
TEST_F(CoCharIfaceTest, ADeepSwimmerKeepsSwimming) {
    auto* swimmer = static_cast<CColliderCharacter*>(Make(ECoIfaceKind::Full, {140, 50, -8.0f}));
    swimmer->SetMoveDirection({1, 0, 0}, 0);
    for (int step = 0; step < 100; ++step) {
        m_scene->Advance(COLLIDE_STEP_SECONDS);
        const uint32_t mode = swimmer->GetMovementMode();
        ASSERT_TRUE(mode == 3 || mode == 4) << "step " << step << " mode " << mode;
        ASSERT_GT(swimmer->GetKitWorldPosition().z, -19.0f) << "step " << step;
    }
    EXPECT_GT(swimmer->GetKitWorldPosition().x, 145.0f) << "swam forwards";
    swimmer->Destroy();
}

}  // namespace
