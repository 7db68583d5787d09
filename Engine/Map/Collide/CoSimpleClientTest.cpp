// The simple client character: construction rules, walking path queues
// (jump points, several points in one step), ground following, water,
// sleeping after arrival and riding an awake platform, the scene's box
// query, in a scene over the real physics kit.

#include "Engine/Map/Collide/CoSimpleClient.h"

#include "Engine/Map/Collide/CoCharacterTestScene.h"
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

// Kit units: ground at z 0 over x, y 20..80, a ledge 1 high over x 40..50,
// and a sea floor at z -3 over x 100..120.
class CoSimpleClientTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, whatever this list says: the agent
    // needs the address of m_log, and m_scene reads m_world, so both pairs must keep their order.
    // Destruction runs the other way, so the world goes while the agent and the log still exist.
    CoSimpleClientTest()
        : m_agent(&m_log, "char"),
          m_world({TestBlock(COLLIDE_LAYER_TERRAIN, {20, 20, -1}, {80, 80, 0}),
                   TestBlock(COLLIDE_LAYER_PROP, {40, 20, 0}, {50, 80, 1}),
                   TestBlock(COLLIDE_LAYER_TERRAIN, {100, 20, -4}, {120, 80, -3})},
                  CollideTest::COLLIDE_TEST_SETUP),
          m_scene(m_world.Scene()) {}

    // Kit point to a game point.
    static Point3f Game(float x, float y, float z, uint32_t tag = 0) { return PhysPointToGame({x, y, z, tag}); }

    // A character of 2 by 0.5 kit units entered into the scene.
    CColliderCharacterSimpleClient* Make(const Point3f& foot) {
        // The 16 game units of radius end up as 0.05 kit units, not 0.5, because the collider caps
        // the radius; the height is 64 / 32 = 2. The caller has to call Destroy on the result.
        CColliderCharacterSimpleClient* c =
            CollideCreateCharacterSimpleClient(m_scene, 0, foot, 64.0f, 16.0f, 45.0f, &m_agent);
        // A new character is asleep and outside the scene, so without this call the steps would
        // not move it and orders such as MoveTo would be dropped.
        c->EnterScene();
        return c;
    }
    // Fixed steps make the distances predictable: at the default speed of 7.625 kit units a
    // second, a step of 0.305 is 0.04 seconds of walking.
    void Steps(int count) {
        for (int i = 0; i < count; ++i)
            m_scene->Advance(COLLIDE_STEP_SECONDS);
    }
    // Goes through the public answer in game units and back, so what the tests compare is the foot
    // in kit units, with z growing upwards.
    static Vec3 KitFoot(const CColliderCharacterSimpleClient* c) {
        return PhysVecFromGame(c->GetWorldPosition());
    }
    static bool Awake(const CColliderCharacterSimpleClient* c) { return (c->GetFlags() & COLLIDER_FLAG_AWAKE) != 0; }

    // The agent writes its notifications here, each starting with its name, as in "char: Sleep".
    // Tests clear the log and then look at what was added.
    std::vector<std::string> m_log;
    CollideTest::CTestAgentWorld m_agent;
    CollideTest::CCoCharTestScene m_world;
    CCollideScene* m_scene;
};

// Calls the constructor directly. The creation function would raise a height that is too small
// before the constructor sees it, and the assertion of the last case would not fire.
TEST_F(CoSimpleClientTest, HeightAndRadiusRules) {
    struct Case {
        float height, radius;  // game units
        float kitHeight, kitRadius;
        size_t asserts;
    };
    // In the second case 3.2 game units are 0.1 kit units, which is exactly twice the capped
    // radius of 0.05, so the height becomes 0.1 + 0.1 = 0.2. The last case ends at the same 0.2,
    // since 2 / 32 = 0.0625 is lower still. The third radius, 0.5 / 32 = 0.015625, is under the
    // cap and stays.
    const Case cases[] = {
        {64.0f, 10.0f, 2.0f, 0.05f, 0},  // the radius is capped at 0.05
        {3.2f, 1.6f, 0.2f, 0.05f, 0},    // twice the radius equals the height: 0.1 more
        {64.0f, 0.5f, 2.0f, 0.015625f, 0},
        {2.0f, 16.0f, 0.2f, 0.05f, 1},   // the assertion sees the game units before the cap
    };
    for (const Case& c : cases) {
        // A new catcher for each case, so that the count starts at zero and belongs to this
        // construction alone.
        CAssertCatcher asserts;
        const SimpleClientSetup setup = {Game(30, 30, 0), c.height, c.radius, 45.0f, false};
        auto* character = new CColliderCharacterSimpleClient(m_scene, &m_agent, setup);
        EXPECT_NEAR(character->GetKitHeight(), c.kitHeight, 1e-5f) << c.height;
        EXPECT_NEAR(character->GetKitRadius(), c.kitRadius, 1e-6f) << c.radius;
        EXPECT_EQ(asserts.Count(), c.asserts) << c.height;
        if (c.asserts) {
            EXPECT_EQ(asserts.Texts().front(), "height >= 2 * radius");
        }
        character->Destroy();
    }
}

// The height of 2 is below twice the radius of 16, so creation passes on 32.1 game units and the
// constructor has nothing to assert. Bit 0 of the agent flags alone decides between layers 2 and
// 1.
TEST_F(CoSimpleClientTest, CreationPicksTheLayerAndMendsTheHeightQuietly) {
    CAssertCatcher asserts;
    auto* low = CollideCreateCharacterSimpleClient(m_scene, 1, Game(30, 30, 0), 2.0f, 16.0f, 45.0f, &m_agent);
    auto* other = CollideCreateCharacterSimpleClient(m_scene, 0, Game(30, 30, 0), 64.0f, 16.0f, 45.0f, &m_agent);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(low->GetLayer(), 2u);
    EXPECT_EQ(other->GetLayer(), 1u);
    EXPECT_TRUE(low->IsSimpleClient());
    // A missing scene gives null instead of a collider, so there is nothing to destroy here.
    EXPECT_EQ(CollideCreateCharacterSimpleClient(nullptr, 0, Game(30, 30, 0), 64, 16, 45, &m_agent), nullptr);
    low->Destroy();
    other->Destroy();
}

// Move speed 7.625 walks 0.305 kit units a step.
TEST_F(CoSimpleClientTest, OneStepWalksThroughCloseAndJumpPoints) {
    struct Case {
        const char* name;
        std::vector<Point3f> path;
        Vec3 end;  // kit position after one step
        size_t left;
    };
    const uint32_t jump = SIMPLE_CLIENT_TAG_JUMP;
    // Each step has 0.305 to spend. Three close points use 0.3, so the queue empties and the rest
    // is not walked. With the jump in the middle only 0.1 + 0.1 is spent, as the jump is free.
    // With the jump first, the character lands on 35, spends 0.1 to reach 35.1 and walks the
    // remaining 0.205 towards 36, which stays queued.
    const Case cases[] = {
        {"three close points", {Game(30.1f, 30, 0), Game(30.2f, 30, 0), Game(30.3f, 30, 0)}, {30.3f, 30, 0}, 0},
        {"jump in the middle", {Game(30.1f, 30, 0), Game(35, 30, 0, jump), Game(35.1f, 30, 0)}, {35.1f, 30, 0}, 0},
        {"far point", {Game(31, 30, 0), Game(32, 30, 0)}, {30.305f, 30, 0}, 2},
        {"jump first", {Game(35, 30, 0, jump), Game(35.1f, 30, 0), Game(36, 30, 0)}, {35.305f, 30, 0}, 1},
    };
    for (const Case& c : cases) {
        CColliderCharacterSimpleClient* character = Make(Game(30, 30, 0));
        character->SetPath(c.path, 0);
        Steps(1);
        const PhysPoint at = character->GetKitPosition();
        EXPECT_NEAR(at.x, c.end.x, 1e-3f) << c.name;
        EXPECT_NEAR(at.y, c.end.y, 1e-3f) << c.name;
        // The jump bit belongs to the path point. It must not stay on the character's own position
        // after the jump has been made.
        EXPECT_EQ(at.tag & jump, 0u) << c.name;
        EXPECT_EQ(character->GetPathCount(), c.left) << c.name;
        character->Destroy();
    }
}

TEST_F(CoSimpleClientTest, SleepsOnceTheCentreHasCaughtUp) {
    CColliderCharacterSimpleClient* character = Make(Game(30, 30, 0));
    // Move flag bit 0 asks for the facing to turn to the movement, which the facing check below
    // relies on.
    character->MoveTo(Game(31, 30, 0), 1);
    Steps(1);
    EXPECT_TRUE(Awake(character));
    EXPECT_FALSE(character->IsIdle());
    // 7.625 kit units a second times 32 is 244 game units a second.
    EXPECT_NEAR(character->GetVelocity().x, 244.0f, 1.0f) << "game units a second";
    int steps = 1;
    // The distance of 1 takes 1 / 0.305 = 3.3, so four steps of walking. The smoothed centre
    // trails the walked point and needs a little longer, and the character may sleep only when
    // both are done. The bound of 50 ends the loop if it never sleeps.
    while (Awake(character) && steps < 50) {
        Steps(1);
        ++steps;
    }
    EXPECT_FALSE(Awake(character));
    EXPECT_LE(steps, 6) << "four steps of walking and the catching up";
    EXPECT_TRUE(character->IsIdle());
    EXPECT_EQ(character->GetLinearVelocity(), (Vec3{0, 0, 0}));
    EXPECT_NEAR(KitFoot(character).x, 31.0f, 0.02f);
    EXPECT_NEAR(KitFoot(character).z, 0.0f, 0.02f);
    EXPECT_NEAR(character->GetFacing().x, 1.0f, 1e-5f) << "turned towards the movement";
    EXPECT_EQ(m_log.back(), "char: Sleep");
    // Cleared after the sleep was logged, so that anything found later must come from the three
    // extra steps.
    m_log.clear();
    Steps(3);
    EXPECT_TRUE(m_log.empty()) << "an asleep character does not advance";
    character->Destroy();
}

// Walking along the ledge's top and off its edge onto the ground below:
// the centre follows the surface under the walked points.
TEST_F(CoSimpleClientTest, FollowsTheGroundDownADrop) {
    CColliderCharacterSimpleClient* character = Make(Game(48, 30, 1));
    // Lets the character settle on the ledge first, so that the drop is measured from a known
    // height.
    Steps(3);
    EXPECT_NEAR(KitFoot(character).z, 1.0f, 0.02f) << "on the ledge";
    // The target keeps z at 1 although the ledge ends at x 50, so only the ground probe can bring
    // the character down. The walk of 5 units takes 17 steps, and the rest of the 40 leave time
    // for the smoothing to settle.
    character->MoveTo(Game(53, 30, 1), 0);
    float lowest = 10.0f;
    for (int i = 0; i < 40; ++i) {
        Steps(1);
        // Checked after each step, because a smoothed descent could dip below the ground and come
        // back up before the final checks.
        lowest = std::min(lowest, KitFoot(character).z);
    }
    EXPECT_GE(lowest, -0.02f) << "never below the ground";
    EXPECT_NEAR(KitFoot(character).z, 0.0f, 0.02f) << "down on the ground";
    EXPECT_NEAR(KitFoot(character).x, 53.0f, 0.02f);
    character->Destroy();
}

TEST_F(CoSimpleClientTest, UnderWaterTheProbeStopsAtTheFoot) {
    struct Case {
        Vec3 foot;   // kit
        float rest;  // kit foot z
    };
    // Whether the probe may go below the foot depends on the starting depth against -1.25. At -2
    // it may not, so the character floats 1 above the floor at -3. At -1 it may, and the character
    // drops 2 units to that floor. At x 150 there is no block at all, and the height is kept.
    const Case cases[] = {
        {{30, 30, 0.5f}, 0.0f},     // dry: down onto the ground
        {{110, 30, -2.0f}, -2.0f},  // deeper than -1.25: stays at the foot over the sea floor
        {{110, 30, -1.0f}, -3.0f},  // shallower: the floor within reach
        {{150, 30, 0.0f}, 0.0f},    // nothing under it
    };
    for (const Case& c : cases) {
        CColliderCharacterSimpleClient* character = Make(Game(c.foot.x, c.foot.y, c.foot.z));
        Steps(3);
        EXPECT_NEAR(KitFoot(character).z, c.rest, 0.02f) << c.foot.x << " " << c.foot.z;
        // The mode follows the depth at rest, not at the start: the character that began at -1 has
        // sunk to -3 and reports mode 3 as well.
        EXPECT_EQ(character->GetMovementMode(), c.rest <= -1.25f ? 3u : 0u) << c.foot.z;
        character->Destroy();
    }
}

TEST_F(CoSimpleClientTest, StaysAwakeOnAnAwakePlatform) {
    CollideTest::CTestCollider* platform = m_world.Platform(&m_log, 7);
    // The low bits carry the platform's section, 7, and the local tag marks the coordinates as
    // relative to the platform. The tagged position alone is enough to make it the parent.
    const uint32_t local = Point3f::TAG_SECTION | Point3f::TAG_LOCAL | 7;
    CColliderCharacterSimpleClient* character = Make(Game(30, 30, 0.5f, local));
    EXPECT_EQ(character->GetParentPlatform(), platform);
    // Twice the five steps after which a character standing still on plain ground is found asleep
    // in the speed test, so only the platform can be keeping this one awake.
    Steps(10);
    EXPECT_TRUE(Awake(character));
    platform->Sleep();
    Steps(1);
    EXPECT_FALSE(Awake(character));
    // The rider goes before its platform, and the platform is unregistered from the scene before
    // it is destroyed.
    character->Destroy();
    m_scene->Platforms().Unregister(platform);
    platform->Destroy();
}

// A character put on a platform by its section alone still holds a world
// point; the platform's removal leaves that point where it is.
TEST_F(CoSimpleClientTest, APlatformsRemovalKeepsAWorldPointInPlace) {
    CollideTest::CTestCollider* platform = m_world.Platform(&m_log, 7);
    CColliderCharacterSimpleClient* character = Make(Game(30, 30, 0));
    // Sets the parent without touching the point, which carries no local tag. Converting it from
    // platform space on removal would move the character.
    character->SetParentPlatform(7);
    ASSERT_EQ(character->GetParentPlatform(), platform);
    const Vec3 before = KitFoot(character);
    CAssertCatcher asserts;
    // Called directly while the platform is still registered, so the character itself has to let
    // go of its parent here.
    character->OnPlatformRemoved(platform);
    EXPECT_TRUE(asserts.Texts().empty());
    EXPECT_EQ(character->GetParentPlatform(), nullptr);
    EXPECT_NEAR(KitFoot(character).x, before.x, 1e-4f);
    EXPECT_NEAR(KitFoot(character).z, before.z, 1e-4f);
    character->Destroy();
    m_scene->Platforms().Unregister(platform);
    platform->Destroy();
}

// The phantom does get narrower at speed zero, but it is sized as for speed 1. At 7.625 the reach
// is 1.22 and the width 2 * (0.05 + 1.22 + 0.5) = 3.54; at zero it is 1.42, where a true reach of
// zero would leave 1.1.
TEST_F(CoSimpleClientTest, MoveSpeedZeroNeitherWakesNorShrinksThePhantom) {
    CColliderCharacterSimpleClient* character = Make(Game(30, 30, 0));
    Steps(5);
    // The character has to be asleep first, or the check that a speed of zero does not wake it
    // would prove nothing.
    ASSERT_FALSE(Awake(character));
    const Aabb before = character->GetCollisionPhantom()->GetAabb();
    character->SetMoveSpeed(0.0f);
    EXPECT_FALSE(Awake(character));
    EXPECT_EQ(character->GetMoveSpeed(), 0.0f);
    const Aabb at = character->GetCollisionPhantom()->GetAabb();
    // Speed 1 reaches 0.16: radius 0.05 + 0.16 + 0.5 either side.
    EXPECT_NEAR(at.max.x - at.min.x, 2 * (0.05f + 0.16f + 0.5f), 1e-4f);
    EXPECT_LT(at.max.x - at.min.x, before.max.x - before.min.x);
    character->SetMoveSpeed(320.0f);
    EXPECT_TRUE(Awake(character));
    EXPECT_FLOAT_EQ(character->GetMoveSpeed(), 320.0f);
    CAssertCatcher asserts;
    // A negative speed asserts and returns with the old value in place, so the 320 set before is
    // still there.
    character->SetMoveSpeed(-1.0f);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"speed >= 0"}));
    EXPECT_FLOAT_EQ(character->GetMoveSpeed(), 320.0f) << "a refused speed changes nothing";
    character->Destroy();
}

TEST_F(CoSimpleClientTest, LeavingTheSceneDropsThePathAndThePhantom) {
    CColliderCharacterSimpleClient* character = Make(Game(30, 30, 0));
    EXPECT_NE(character->GetCollisionPhantom()->GetWorld(), nullptr);
    character->MoveTo(Game(40, 30, 0), 0);
    Steps(2);
    // Called in the middle of the walk, with most of the 10 units still to go, so there are a path
    // and a velocity to drop.
    character->LeaveScene();
    EXPECT_EQ(character->GetCollisionPhantom()->GetWorld(), nullptr);
    EXPECT_TRUE(character->IsIdle());
    EXPECT_FALSE(Awake(character));
    EXPECT_EQ(character->GetLinearVelocity(), (Vec3{0, 0, 0}));
    // Outside the scene the order is dropped, not stored: the queue is still empty right after it.
    character->MoveTo(Game(40, 30, 0), 0);
    EXPECT_TRUE(character->IsIdle()) << "orders wait for the scene";
    character->EnterScene();
    EXPECT_TRUE(Awake(character));
    character->Destroy();
}

TEST_F(CoSimpleClientTest, TeleportJumpsWithoutWalking) {
    CColliderCharacterSimpleClient* character = Make(Game(30, 30, 0));
    character->MoveTo(Game(40, 30, 0), 0);
    // Given while a walk is pending. The teleport has to empty the queue, or the next step would
    // head back towards x 40.
    character->Teleport(Game(70, 70, 0.5f));
    EXPECT_TRUE(character->IsIdle());
    // Read before any step has run: the teleport itself places the smoothed centre and also probes
    // the ground, which takes the foot from 0.5 down to 0. With nothing left to catch up, one step
    // is enough to fall asleep.
    EXPECT_NEAR(character->GetKitWorldCentre().x, 70.0f, 1e-4f) << "a jump, not a catch-up";
    EXPECT_NEAR(KitFoot(character).z, 0.0f, 0.02f);
    Steps(1);
    EXPECT_FALSE(Awake(character));
    character->Destroy();
}

// The phantom's height grows with the slope tangent; slopes of 90 degrees
// or more are taken as 89.
TEST_F(CoSimpleClientTest, PhantomHeightFollowsTheSlopeUpTo89Degrees) {
    const float reach = 7.625f * 0.16f;
    struct Case {
        float degrees;
        float margin;
    };
    // The margin is the larger of the reach and the reach times the slope tangent, as the flat
    // case shows: 0 degrees still gives 1.22 and a height of 2 * (1.22 + 4.5) = 11.44. At 60
    // degrees it is 1.732 * 1.22 = 2.11, giving 13.23. Near 90 the tangent grows without bound and
    // then changes sign, so the limit of 89 keeps the box finite.
    const Case cases[] = {{0.0f, reach}, {60.0f, std::tan(60.0f * 0.017453292f) * reach},
                          {90.0f, std::tan(89.0f * 0.017453292f) * reach},
                          {270.0f, std::tan(89.0f * 0.017453292f) * reach}};
    for (const Case& c : cases) {
        auto* character =
            CollideCreateCharacterSimpleClient(m_scene, 0, Game(30, 30, 0), 64.0f, 16.0f, c.degrees, &m_agent);
        // The phantom has its size from construction on, so the character need not enter the
        // scene.
        const Aabb box = character->GetCollisionPhantom()->GetAabb();
        EXPECT_NEAR(box.max.z - box.min.z, 2 * (c.margin + 1.0f + 2.0f + 1.5f), 1e-3f) << c.degrees;
        character->Destroy();
    }
}

TEST_F(CoSimpleClientTest, EnteringTwiceOrLeavingWhenOutChangesNothing) {
    CColliderCharacterSimpleClient* character = Make(Game(30, 30, 0));
    CAssertCatcher asserts;
    character->EnterScene();
    // A second entry is refused with an assertion, and so is a second leave; the catcher counts
    // both, which is why the later check expects 2.
    EXPECT_EQ(asserts.Count(), 1u);
    character->LeaveScene();
    // Drops what the first, valid leave has logged, so that an empty log speaks for the second one
    // only.
    m_log.clear();
    character->LeaveScene();
    EXPECT_EQ(asserts.Count(), 2u);
    Steps(1);
    EXPECT_TRUE(m_log.empty()) << "no second leave is told";
    EXPECT_EQ(character->GetCollisionPhantom()->GetWorld(), nullptr);
    character->Destroy();
}

// The scene's box query finds the character by its phantom (it has no
// body), as a character and only while it is in the scene.
TEST_F(CoSimpleClientTest, TheScenesBoxQueryFindsItWhileInTheScene) {
    CColliderCharacterSimpleClient* character = Make(Game(30, 30, 0));
    // Game z points down, so the corner with the lower kit z has the higher game z: -3 becomes 96
    // and 3 becomes -96. Taking the minimum and maximum per axis keeps the box from being inside
    // out.
    const auto box = [](float x0, float x1) {
        const Point3f a = Game(x0, 28, -3), b = Game(x1, 32, 3);
        return Aabb{{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
                    {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
    };
    struct Case {
        Aabb box;
        uint32_t kindMask;
        bool found;
    };
    const Case cases[] = {
        {box(28, 32), 0x1, true},
        {box(28, 32), 0x1F, true},
        {box(28, 32), 0x6, false},   // not a dynamic or keyframed collider
        {box(60, 70), 0x1F, false},  // far from it
    };
    for (const Case& c : cases) {
        std::vector<ICollider*> found;
        m_scene->FindColliders(c.kindMask, c.box, &found);
        // Comparing whole vectors also checks that the character is reported once and that nothing
        // else, such as the ground, comes with it.
        EXPECT_EQ(found, c.found ? std::vector<ICollider*>{character} : std::vector<ICollider*>{})
            << c.kindMask << " " << c.box.min.x;
    }
    character->LeaveScene();
    std::vector<ICollider*> found;
    m_scene->FindColliders(0x1F, box(28, 32), &found);
    EXPECT_TRUE(found.empty()) << "out of the scene";
    character->Destroy();
}

// Standing beside the ledge (x 40..50, 1 high): the box's queries.
TEST_F(CoSimpleClientTest, QueriesWithTheCharactersBox) {
    CColliderCharacterSimpleClient* character = Make(Game(39.5f, 30, 0));
    Steps(1);
    CollideHit hit = {};
    // The offset is in game units and is added to the centre, so the sweep runs from x 39.5 to
    // 41.5 and meets the ledge's side at 40.
    ASSERT_TRUE(character->ShapeCastFromPosition(PhysVecToGame({2, 0, 0}), &hit));
    EXPECT_EQ(hit.layer, int32_t(COLLIDE_LAYER_PROP));
    EXPECT_NEAR(hit.position.z, 0.0f, 0.5f) << "lowered to the foot";
    // The box has its corners on the circle of the radius, so its half side is 0.05 / 1.414 =
    // 0.035. Its centre stops that far before the side, at 39.965, or about 1278.9 game units.
    EXPECT_NEAR(hit.position.x, (40.0f - 0.5f * 0.05f * 1.41421356f) * 32.0f, 1.0f);
    // At a height of 0.5 the ray passes above the ground and below the ledge's top, so it can only
    // hit the side. A ray has no width and ends at exactly 40.
    ASSERT_TRUE(character->RayCast(Game(39.5f, 30, 0.5f), Game(45, 30, 0.5f), &hit));
    EXPECT_NEAR(hit.position.x, 40.0f * 32.0f, 0.01f);
    EXPECT_FALSE(character->RayCast(Game(39.5f, 30, 0.5f), Game(30, 30, 0.5f), &hit)) << "nothing behind it";
    // Reads the position anew on each call, so the same lambda serves before and after the
    // teleport.
    const auto layers = [character] {
        std::vector<CollidePenetration> overlaps;
        character->GetPenetrations(character->GetPosition(), &overlaps);
        std::vector<int32_t> out;
        for (const CollidePenetration& p : overlaps)
            out.push_back(p.layer);
        return out;
    };
    EXPECT_EQ(layers(), (std::vector<int32_t>{int32_t(COLLIDE_LAYER_TERRAIN)})) << "touching the ground only";
    // Around x 40.01 the box spans about 39.975 to 40.045, so it lies across the ledge's side
    // while still touching the ground.
    character->Teleport(Game(40.01f, 30, 0));
    std::vector<int32_t> inside = layers();
    // Sorted because the test does not depend on the order in which the overlaps are reported.
    std::sort(inside.begin(), inside.end());
    EXPECT_EQ(inside, (std::vector<int32_t>{int32_t(COLLIDE_LAYER_PROP), int32_t(COLLIDE_LAYER_TERRAIN)}))
        << "half inside the ledge";
    character->Destroy();
}

}  // namespace
