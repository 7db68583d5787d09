// The camera's sweeps: which hits stop it, and the rig's sweeps through a
// collision scene against Bullet's convexSweepTest over the same
// triangles.

#include "Game/WorldView/WvCamera.h"

#include "Engine/Map/Collide/CoShapeSphere.h"
#include "Game/WorldView/WvCameraTestRig.h"
#include "Game/WorldView/WvCameraTestScene.h"
#include "Tests/AssertCatcher.h"
#include "Tests/CollideTestMap.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

namespace Wv = WorldViewInt::Camera;

// The position lies on the sweep from x 0 to x 100 that the cases use, so the x of a result tells
// which hit was chosen: a fraction of 0.3 gives x 30.
CollideHit WvCollideTestHit(int32_t kind, float fraction, ICollider* owner = nullptr) {
    CollideHit hit{};
    hit.layer = kind;
    hit.fraction = fraction;
    hit.position = {fraction * 100.0f, 1.0f, 2.0f};
    hit.owner = owner;
    return hit;
}

TEST(WvCameraCollideTest, OnlyBlockingKindsStopTheCamera) {
    WvCameraTest::CWvTestWorld world;
    // CameraCollideResolve only passes an owner on to the world, so two different addresses are
    // enough to stand for two colliders.
    ICollider* gadget = reinterpret_cast<ICollider*>(&world);
    ICollider* wall = reinterpret_cast<ICollider*>(&world.m_ground);
    world.m_passThrough = {gadget};
    const Vec3 from = {0, 1, 2}, to = {100, 1, 2};
    struct Case {
        const char* what;
        std::vector<CollideHit> hits;
        float x;
    };
    // An x of 100 means the sweep ran to its end. Other values are 100 times the fraction of the
    // deciding hit, except for the hit at 0.02, where the early rule gives 1.
    const Case cases[] = {
        {"no hit", {}, 100.0f},
        {"kinds 4, 5 and 11 to 14 block", {WvCollideTestHit(4, 0.5f)}, 50.0f},
        {"kind 5", {WvCollideTestHit(5, 0.3f)}, 30.0f},
        {"kind 11", {WvCollideTestHit(11, 0.3f)}, 30.0f},
        {"kind 14", {WvCollideTestHit(14, 0.3f)}, 30.0f},
        {"others pass", {WvCollideTestHit(3, 0.2f), WvCollideTestHit(6, 0.3f), WvCollideTestHit(15, 0.4f)}, 100.0f},
        {"the first blocking hit counts", {WvCollideTestHit(10, 0.1f), WvCollideTestHit(12, 0.6f)}, 60.0f},
        {"a gadget that lets the camera through", {WvCollideTestHit(5, 0.2f, gadget), WvCollideTestHit(13, 0.7f)}, 70.0f},
        {"another collider blocks", {WvCollideTestHit(5, 0.2f, wall)}, 20.0f},
        {"a hit at the start leaves the sphere just past it", {WvCollideTestHit(12, 0.02f)}, 1.0f},
        {"past 0.02 the hit itself", {WvCollideTestHit(12, 0.021f)}, 2.1f},
        {"a negative kind", {WvCollideTestHit(-1, 0.2f)}, 100.0f},
    };
    for (const Case& c : cases) {
        const Vec3 result = Wv::CameraCollideResolve(&world, c.hits, from, to);
        EXPECT_NEAR(result.x, c.x, 1e-4f) << c.what;
        EXPECT_EQ(result.y, 1.0f) << c.what;
    }
    // Kinds 4 and 5 make 0x30 and kinds 11 to 14 make 0x7800.
    EXPECT_EQ(Wv::CAMERA_BLOCKING_KINDS, 0x7830u);
}

TEST(WvCameraCollideTest, ASweepWithoutAShapeIsReportedAndGoesThrough) {
    WvCameraTest::CWvTestWorld world;
    Wv::CCamera rig;
    rig.SetWorld(&world);
    // The catcher has to exist before the sweep so that it sees the assertion. The sweep then
    // returns its end point without asking the world, which the count of 0 proves.
    CAssertCatcher asserts;
    EXPECT_EQ(rig.CollideSweep(nullptr, {0, 0, 0}, {5, 6, 7}), (Vec3{5, 6, 7}));
    EXPECT_TRUE(asserts.Saw("collideShape"));
    EXPECT_EQ(world.m_sweeps, 0);
}

// Kit units: a hilly ground tile, a prop block, an obstacle wall and a
// block of a kind the camera ignores.
std::vector<CoShapeTest::CTestMesh> WvCollideTestMeshes() {
    return {CoShapeTest::TestGroundTile(20, 20, 16, 1.0f), CoShapeTest::TestBlock(11, {26, 26, 2}, {28, 28, 5}),
            CoShapeTest::TestBlock(14, {31, 20, -1}, {31.5f, 36, 6}), CoShapeTest::TestBlock(3, {23, 30, 1}, {25, 32, 4})};
}

// One kit unit is 32 game units, and the height changes sign because game z grows downward: kit
// (31, 20, 6) becomes (992, 640, -192).
Vec3 WvCollideTestGame(const btVector3& kit) {
    return {kit.x() * 32.0f, kit.y() * 32.0f, -kit.z() * 32.0f};
}

// The inverse of WvCollideTestGame, so a point sent through both comes back the same up to
// rounding.
btVector3 WvCollideTestKit(const Vec3& game) {
    return {game.x / 32.0f, game.y / 32.0f, -game.z / 32.0f};
}

class WvCameraSceneTest : public ::testing::Test {
protected:
    WvCameraSceneTest()
        : m_meshes(WvCollideTestMeshes()), m_bullet(m_meshes), m_scene(m_meshes, 6144.0f, -10.0f, 20.0f),
          m_world(std::make_unique<Wv::CCameraSceneWorld>(m_scene.Get())) {}

    WvCameraTest::CWvPrefHold m_prefs;
    // Members are built in the order of their declaration, so the meshes must stay ahead of the
    // two worlds made from them. The camera world comes last because it keeps a plain pointer to
    // the scene and must go first.
    std::vector<CoShapeTest::CTestMesh> m_meshes;
    CoShapeTest::CTestWorlds m_bullet;
    WvCameraTest::CWvTestScene m_scene;
    std::unique_ptr<Wv::CCameraSceneWorld> m_world;
};

TEST_F(WvCameraSceneTest, SweepsAgreeWithBulletsConvexSweep) {
    // The fixed seed gives the same engine output on each run, so a failing radius and index can
    // be found again.
    std::mt19937 random(85);
    // Game units over the tile, from above the ground to below it.
    std::uniform_real_distribution<float> xy(21.0f * 32.0f, 35.0f * 32.0f), z(-8.0f * 32.0f, 0.0f);
    Wv::CCamera rig;
    rig.SetWorld(m_world.get());
    uint32_t hits = 0, early = 0;
    for (float radius : {Wv::CAMERA_CENTER_RADIUS, Wv::CAMERA_EYE_RADIUS}) {
        ICollideShapeSphere* sphere = m_world->CreateSphere(radius);
        ASSERT_NE(sphere, nullptr);
        // Bullet works in kit units, so radius 22 becomes 0.6875 and radius 10 becomes 0.3125.
        btSphereShape bulletSphere(radius / 32.0f);
        for (int i = 0; i < 400; ++i) {
            // Braces evaluate their values from left to right, which keeps the order of the random
            // draws fixed.
            const Vec3 from = {xy(random), xy(random), z(random)}, to = {xy(random), xy(random), z(random)};
            const btTransform kitFrom(btQuaternion::getIdentity(), WvCollideTestKit(from));
            const btTransform kitTo(btQuaternion::getIdentity(), WvCollideTestKit(to));
            // Both sides use the same kinds, so the block of kind 3 must stop neither sweep.
            CoShapeTest::CTestBulletSweep bullet(kitFrom.getOrigin(), kitTo.getOrigin(), Wv::CAMERA_BLOCKING_KINDS);
            m_bullet.Bullet()->convexSweepTest(&bulletSphere, kitFrom, kitTo, bullet);
            Vec3 expected = to;
            // The expectation repeats the rules of CameraCollideResolve: an early hit ends one
            // hundredth along the sweep, a later one at the sphere's center at the hit, and no hit
            // at the end point.
            if (bullet.hasHit() && bullet.m_closestHitFraction <= Wv::CAMERA_SWEEP_EARLY_FRACTION) {
                expected = MathLerp(from, to, Wv::CAMERA_SWEEP_EARLY_RESULT);
                ++early;
            } else if (bullet.hasHit()) {
                expected = WvCollideTestGame(kitFrom.getOrigin().lerp(kitTo.getOrigin(), bullet.m_closestHitFraction));
                ++hits;
            }
            const Vec3 got = rig.CollideSweep(sphere, from, to);
            EXPECT_LT(MathLength(got - expected), 0.1f) << radius << " " << i;
        }
        // CreateSphere gave the test one reference, which is returned before the next radius makes
        // its own sphere.
        sphere->Release();
    }
    // Enough of each outcome for the comparison to mean something.
    EXPECT_GT(hits, 200u);
    EXPECT_GT(early, 5u);
}

TEST_F(WvCameraSceneTest, TheRigsEyeStopsAtTheWall) {
    Wv::CCamera rig;
    rig.SetWorld(m_world.get());
    rig.SetDistanceRange(1.0f, 1000.0f);
    // Looking along -x from in front of the wall (kit x 31): the eye would
    // sit behind it.
    rig.SetCenter({28.0f * 32.0f, 22.0f * 32.0f, -5.0f * 32.0f});
    // The center is at x 896, so a distance of 300 would put the eye at x 1196, beyond the wall
    // that spans 992 to 1008.
    rig.ClampDistance(300.0f);
    rig.SetYawTarget(MATH_PI);
    rig.SetSnapDistance(0.0f);
    rig.Update(1.0f, 8.0f, 1.0f);
    // The sphere of radius 10 touches the wall's face at 992 when its center is at 982, which
    // leaves 86 of the 300 units as distance.
    EXPECT_NEAR(rig.GetEyeTarget().x, 31.0f * 32.0f - Wv::CAMERA_EYE_RADIUS, 0.1f);
    EXPECT_NEAR(rig.GetDistance(), 3.0f * 32.0f - Wv::CAMERA_EYE_RADIUS, 0.1f);
}

using WvCameraMapWorldTest = CTestPropContext;

TEST_F(WvCameraMapWorldTest, TheMapsWorldAnswersOnlyWhileAMapExists) {
    Wv::ICameraWorld* world = Wv::CameraWorldOfMap();
    // The pointer stays the same across calls, so the one fetched before the map exists can be
    // used for the whole test.
    ASSERT_EQ(world, Wv::CameraWorldOfMap());
    CollideHit hit{};
    hit.position = {1, 2, 3};
    EXPECT_FALSE(world->IsCameraAvailable());
    EXPECT_EQ(world->GetHeight({5, 5, 5}), 0.0f);
    EXPECT_EQ(world->CreateSphere(Wv::CAMERA_EYE_RADIUS), nullptr);
    EXPECT_EQ(world->HitCenter(hit), (Vec3{1, 2, 3}));

    CollideTestMapCreate();
    EXPECT_TRUE(world->IsCameraAvailable());
    // The map has no terrain: its ground lies at 0.
    EXPECT_EQ(world->GetHeight({5, 5, -500}), 0.0f);
    ICollideShapeSphere* sphere = world->CreateSphere(Wv::CAMERA_EYE_RADIUS);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->GetRadius(), Wv::CAMERA_EYE_RADIUS);
    // The hit was zero-initialized, so its tag is 0 and the scene leaves the position unchanged.
    EXPECT_EQ(world->HitCenter(hit), (Vec3{1, 2, 3}));
    EXPECT_FALSE(world->IsCameraPassThrough(nullptr));
    // The sphere is released while the map it was made from still exists.
    sphere->Release();
    CollideTestMapDestroy();
    EXPECT_FALSE(world->IsCameraAvailable());
}

}  // namespace
