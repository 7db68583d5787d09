/*
 * Tests the bodies of obstacles, zones and props, first alone and then inside a scene. The base
 * fixture writes a small collision chunk and loads it into a geometry set; the derived one adds a
 * scene that owns a single prop. The scene tests follow one path: record a new token or transform
 * on the prop, call RefreshProps, then look at the body, which may be a new one by then. Positions
 * are in kit units, except for the ray casts and part of the scene setup, which use game units at
 * 32 to one.
 */
#include "Engine/Map/Collide/CoShape.h"
#include "Engine/Map/Collide/CollideGeometry.h"
#include "Engine/Map/Collide/CollideModel.h"
#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Engine/Map/Collide/CollideTestUtil.h"
#include "Engine/Map/Collide/CollideWrite.h"

#include "Services/Packfile/PackFile.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>

using namespace MapCollide;

namespace {

// G0: a box under the default token and a slab under the zones' token; G1:
// an animation without meshes.
class CollideModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        CollideChunkDesc desc;
        CollideTest::CollideTestBoxAndSlab(&desc);
        desc.animations = {{{0xDF07C8BA, 44}, {0}, {}}, {{0xE502B9FA, 131}, {1}, {}}, {{5, 5}, {}, {}}};
        // The lists are indices into the animations above: G0 has the first two, G1 only the
        // third, whose token is (5, 5).
        desc.geometries = {{1, {0, 1}}, {1, {2}}};
        m_file = PackFileCreateEmpty(PackFourcc('c', 'o', 'l', 'l'));
        ASSERT_TRUE(CollideWriteChunk(m_file, desc));
        const auto* chunk = static_cast<const PackMapCollideV14*>(
            m_file->LockChunkChecked(COLLIDE_FOURCC, COLLIDE_VERSION, g_packMapCollideV14Def));
        // A fatal failure here leaves SetUp at once, so the set is never loaded from a null chunk.
        ASSERT_NE(chunk, nullptr);
        m_set.LoadGeometryChunk(chunk, nullptr);
        m_file->UnlockChunk(COLLIDE_FOURCC);
    }
    void TearDown() override {
        // TearDown runs even when SetUp stopped early, so the file may still be null.
        if (m_file)
            m_file->Release();
    }

    // Measured with the identity transform, so the result is the shape's own top and does not
    // depend on where the body stands.
    static float Top(CPhysBody* body) { return body->GetShape()->GetAabb(PHYS_TRANSFORM_IDENTITY).max.z; }

    IPackFile* m_file = nullptr;
    CGeometrySet m_set;
};

TEST_F(CollideModelTest, BodiesTakeTheirKindsLayerOrTheFallbackBox) {
    const Vec3 at = {10, 20, 0};
    CModelObstacle obstacle(m_set.GetGeometry(0));
    // This body and the ones below are never added to a world; the checks need only the body
    // itself.
    CPhysBody* body = obstacle.CreateBody(at);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetLayer(), COLLIDE_LAYER_OBSTACLE);
    EXPECT_EQ(body->GetMotionType(), PHYS_MOTION_FIXED);
    EXPECT_NEAR(Top(body), 2.0f, 0.1f);
    obstacle.SetDebugColour(0xFF6000C0u);
    EXPECT_EQ(body->GetDisplayColor(), 0xFF6000C0u);

    CModelZone zone(m_set.GetGeometry(0));
    CPhysBody* zoneBody = zone.CreateBody(at, MATH_QUAT_IDENTITY, 2.0f);
    ASSERT_NE(zoneBody, nullptr);
    EXPECT_EQ(zoneBody->GetLayer(), COLLIDE_LAYER_ZONE);
    EXPECT_NEAR(Top(zoneBody), 1.0f, 0.1f);  // the slab at twice its size

    // Without meshes for the token: the small box on the fallback layer.
    CModelObstacle bare(m_set.GetGeometry(1));
    // G1 has no default token and its one animation has no meshes, so there is no shape to use.
    CPhysBody* bareBody = bare.CreateBody(at);
    ASSERT_NE(bareBody, nullptr);
    EXPECT_EQ(bareBody->GetLayer(), COLLIDE_LAYER_FALLBACK);
    EXPECT_NEAR(Top(bareBody), COLLIDE_FALLBACK_BOX, 0.06f);

    const uint32_t zero[2] = {0, 0};
    CModelProp prop(m_set.GetGeometry(0), 77, zero, at, MATH_QUAT_IDENTITY, 1.5f);
    // No scene is needed for a first body. The box top of 2.0 at scale 1.5 gives the 3.0 expected
    // below.
    CPhysBody* propBody = prop.CreateBody(nullptr, COLLIDE_LAYER_PROP);
    ASSERT_NE(propBody, nullptr);
    EXPECT_EQ(propBody->GetLayer(), COLLIDE_LAYER_PROP);
    EXPECT_NEAR(Top(propBody), 3.0f, 0.1f);
    // The (0, 0) passed in was replaced in the constructor.
    EXPECT_EQ(prop.GetCurrentToken()[0], COLLIDE_DEFAULT_TOKEN[0]);
    EXPECT_EQ(prop.GetCurrentToken()[1], COLLIDE_DEFAULT_TOKEN[1]);

    // Each body names its model, which answers its own cast only.
    const struct {
        CPhysBody* body;
        CModelGeometryBody* model;
        uint32_t layer;
    } named[] = {{body, &obstacle, COLLIDE_LAYER_OBSTACLE},
                 {zoneBody, &zone, COLLIDE_LAYER_ZONE},
                 {bareBody, &bare, COLLIDE_LAYER_OBSTACLE},
                 {propBody, &prop, COLLIDE_LAYER_PROP}};
    for (const auto& n : named) {
        // Compared as IEntity pointers, because a model has two base classes and its IEntity part
        // need not share the model's own address.
        EXPECT_EQ(CollideEntityFromUserData(n.body->GetUserData()), static_cast<IEntity*>(n.model));
        EXPECT_EQ(n.model->GetLayer(), n.layer);
        EXPECT_EQ(n.model->AsCollider(), nullptr);
    }
    EXPECT_EQ(obstacle.AsObstacle(), &obstacle);
    EXPECT_EQ(zone.AsZone(), &zone);
    EXPECT_EQ(prop.AsProp(), &prop);
    EXPECT_EQ(prop.AsObstacle(), nullptr);
    EXPECT_EQ(obstacle.AsProp(), nullptr);
}

TEST_F(CollideModelTest, PropsLogATokenTheirGeometryLacks) {
    const struct {
        uint32_t token[2];
        bool logged;
    } cases[] = {{{0, 0}, false}, {{0xDF07C8BA, 44}, false}, {{0xE502B9FA, 131}, false}, {{9, 9}, true}};
    for (const auto& c : cases) {
        // A new catcher for each case, so a message from one case cannot count for the next.
        CLogCatcher log;
        CModelProp prop(m_set.GetGeometry(0), 12345, c.token, {0, 0, 0}, MATH_QUAT_IDENTITY, 1.0f);
        EXPECT_EQ(log.Saw(LOG_SEVERITY_PERF,
                          u"Collision missing animation '00000009:9' on propId='12345', file='G0'"),
                  c.logged)
            << c.token[0];
    }
}

// A prop of G0 in a scene over the kit: its body at x 100, y 100.
class CollidePropRefreshTest : public CollideModelTest {
protected:
    void SetUp() override {
        CollideModelTest::SetUp();
        PhysMemoryStart();
        // The extent of 6144 game units is the same as the 192 kit units given below, at 32 to
        // one.
        const CollideSceneSetup setup = {{0.0f, 0.0f, 6144.0f, 6144.0f},
                                         {0.0f, 0.0f, 6144.0f, 6144.0f},
                                         {0.0f, 0.0f, -10.0f},
                                         {192.0f, 192.0f, 10.0f}};
        m_scene.reset(CollideSceneNew(nullptr, setup));
        m_prop = new CModelProp(m_set.GetGeometry(0), 0x5151, COLLIDE_DEFAULT_TOKEN, {100, 100, 0},
                                MATH_QUAT_IDENTITY, 1.0f);
        CPhysBody* body = m_prop->CreateBody(m_scene.get(), COLLIDE_LAYER_PROP);
        ASSERT_NE(body, nullptr);
        // Set before the scene takes the prop, so that a test can see whether the colour survives
        // a rebuild.
        m_prop->SetDebugColour(0xFF102030u);
        m_scene->AddEntity(body);
        // The scene owns the prop from here on; m_prop is only a borrowed pointer to it.
        m_scene->AdoptProp(0x5151, m_prop);
    }
    void TearDown() override {
        // The scene goes first, since its prop still points to a geometry in the base fixture's
        // set.
        m_scene.reset();
        CollideModelTest::TearDown();
    }

    // Asks the prop each time, because a refresh can replace the body and leave an older pointer
    // stale.
    CPhysBody* Body() const { return m_prop->GetModelRigidBody(); }
    bool InWorld(CPhysBody* body) const { return m_scene->GetWorld()->IsInWorld(body); }

    std::unique_ptr<CCollideScene> m_scene;
    CModelProp* m_prop = nullptr;
};

TEST_F(CollidePropRefreshTest, PropsRebuildOnlyWhenTheirTokenOrTransformChanged) {
    const float quarter = 0.70710678f;
    // The pairs lie on both sides of the limits: 0.0005 is within the 0.001 allowed for an axis
    // and 0.01 is not, while the last rotation is a full quarter turn about z.
    const struct {
        Vec3 position;
        Quat rotation;
        bool rebuilt;
    } cases[] = {
        {{100, 100, 0}, MATH_QUAT_IDENTITY, false},
        {{100.0005f, 100, 0}, MATH_QUAT_IDENTITY, false},
        {{100, 100, 0.01f}, MATH_QUAT_IDENTITY, true},
        {{100, 100, 0}, {0, 0, 0.0004f, 0.99999992f}, false},  // 4 |v|^2 below 1e-6
        {{100, 100, 0}, {0, 0, quarter, quarter}, true},
    };
    for (const auto& c : cases) {
        // Brings the body back to the starting transform, so a case does not depend on where the
        // one before left it.
        m_prop->SetTransform({100, 100, 0}, MATH_QUAT_IDENTITY);
        m_scene->RefreshProps();
        m_prop->SetTransform(c.position, c.rotation);
        m_scene->RefreshProps();
        // A body rebuilt stands at the prop's transform; one kept, where it was.
        const Vec3 wantedAt = c.rebuilt ? c.position : Vec3{100, 100, 0};
        const float wantedTurn = c.rebuilt ? c.rotation.z : 0.0f;
        EXPECT_EQ(Body()->GetPosition().x, wantedAt.x) << c.position.z << " " << c.rotation.z;
        EXPECT_EQ(Body()->GetPosition().z, wantedAt.z) << c.position.z << " " << c.rotation.z;
        EXPECT_NEAR(Body()->GetRotation().z, wantedTurn, 1e-6f) << c.position.z << " " << c.rotation.z;
        EXPECT_TRUE(InWorld(Body()));
        // Colour, user data and world membership must hold for kept and rebuilt bodies alike.
        EXPECT_EQ(Body()->GetDisplayColor(), 0xFF102030u);
        EXPECT_EQ(CollideEntityFromUserData(Body()->GetUserData()), static_cast<IEntity*>(m_prop));
    }
}

TEST_F(CollidePropRefreshTest, AnAnimationChangeSwapsTheShapeAtTheNextRefresh) {
    // G0's zone token names the slab (4 wide); the token 9:9 names nothing.
    EXPECT_FALSE(m_prop->SetAnimation(COLLIDE_DEFAULT_TOKEN));
    // Only asks; the request is made by SetAnimation on the next line.
    EXPECT_TRUE(m_prop->ShapeChangesWith(COLLIDE_ZONE_TOKEN));
    EXPECT_TRUE(m_prop->SetAnimation(COLLIDE_ZONE_TOKEN));
    // Until the refresh, the current token and the body's shape both stay the old ones.
    EXPECT_EQ(m_prop->GetCurrentToken()[0], COLLIDE_DEFAULT_TOKEN[0]);
    EXPECT_NEAR(Body()->GetShape()->GetAabb(PHYS_TRANSFORM_IDENTITY).max.x, 1.0f, 0.1f);
    m_scene->RefreshProps();
    EXPECT_EQ(m_prop->GetCurrentToken()[0], COLLIDE_ZONE_TOKEN[0]);
    EXPECT_NEAR(Body()->GetShape()->GetAabb(PHYS_TRANSFORM_IDENTITY).max.x, 4.0f, 0.1f);
    EXPECT_EQ(Body()->GetLayer(), COLLIDE_LAYER_PROP);

    const uint32_t missing[2] = {9, 9};
    EXPECT_TRUE(m_prop->SetAnimation(missing));
    m_scene->RefreshProps();
    // A token without a shape does not remove the prop: it stays in the world as the fallback box.
    EXPECT_EQ(Body()->GetLayer(), COLLIDE_LAYER_FALLBACK);
    EXPECT_TRUE(InWorld(Body()));
}

TEST_F(CollidePropRefreshTest, MaterialsComeFromTheCurrentAnimation) {
    EXPECT_EQ(m_prop->MaterialAt(0, 0), 3);
    // The box has a single part, so part index 1 has no surface.
    EXPECT_EQ(m_prop->MaterialAt(1, 0), COLLIDE_NO_SURFACE);
    m_prop->SetAnimation(COLLIDE_ZONE_TOKEN);
    EXPECT_EQ(m_prop->MaterialAt(0, 0), 3);  // requested, not yet current
    m_scene->RefreshProps();
    // After the refresh the slab is current, and its surface is 1 where the box had 3.
    EXPECT_EQ(m_prop->MaterialAt(0, 0), 1);
    CModelObstacle obstacle(m_set.GetGeometry(0));
    EXPECT_EQ(obstacle.MaterialAt(0, 5), 3);
}

TEST_F(CollidePropRefreshTest, ATakenPropLeavesTheWorldAndARebuiltBodyStaysWhereItStood) {
    CPhysBody* body = Body();
    // Ownership passes from the scene to this pointer, and the body leaves the world with it.
    std::unique_ptr<CModelProp> prop(m_scene->TakeProp(0x5151));
    ASSERT_EQ(prop.get(), m_prop);
    EXPECT_FALSE(InWorld(body));
    m_scene->RefreshProps();  // no longer the scene's
    EXPECT_EQ(Body(), body);

    // A keyframed body made from the taken prop: out of the world, so it
    // stays out; then in the world, replaced in it.
    prop->SetTransform({50, 50, 0}, MATH_QUAT_IDENTITY);
    // The transform of 50 set just before has no effect here, because a replacement takes the old
    // body's place.
    CPhysBody* keyframed = prop->CreateBody(m_scene.get(), 4, true);
    ASSERT_NE(keyframed, nullptr);
    EXPECT_EQ(keyframed->GetMotionType(), PHYS_MOTION_KEYFRAMED);
    EXPECT_FALSE(InWorld(keyframed));
    EXPECT_NEAR(keyframed->GetPosition().x, 100.0f, 1e-5f);  // where the old body stood
    // The caller has to add this body, since the one it replaced was out of the world.
    m_scene->AddEntity(keyframed);
    CPhysBody* again = prop->CreateBody(m_scene.get(), 4, true);
    EXPECT_TRUE(InWorld(again));
    EXPECT_FALSE(InWorld(keyframed) && again != keyframed);
    // The prop is destroyed at the end of this test while the scene lives on, so its body is taken
    // out first.
    m_scene->RemoveEntityUnbatched(again);
}

TEST_F(CollidePropRefreshTest, HitsOnPropsAndObstaclesNameTheirIdAndSurface) {
    // The prop's box (kit 99..101, z 0..2) is game z -64..0 around 3200.
    CModelObstacle obstacle(m_set.GetGeometry(0));
    CPhysBody* obstacleBody = obstacle.CreateBody({110, 100, 0});
    ASSERT_NE(obstacleBody, nullptr);
    m_scene->AddEntity(obstacleBody);
    const struct {
        float x;
        int32_t layer;
        uint64_t objectId;
        uint16_t material;
    } cases[] = {{3205.0f, 11, 0x5151, 3}, {3525.0f, 14, 0, 3}};
    for (const auto& c : cases) {
        CollideHit hit;
        // Game z grows downwards, so the ray falls from above and meets the box top first: 2 kit
        // units up is -64.
        ASSERT_TRUE(m_scene->RayCast({c.x, 3195.0f, -200.0f, 0}, {c.x, 3195.0f, 100.0f, 0}, 0, &hit)) << c.x;
        EXPECT_EQ(hit.layer, c.layer);
        EXPECT_EQ(hit.objectId, c.objectId);
        EXPECT_EQ(hit.material, c.material);
        EXPECT_NEAR(hit.position.z, -64.0f, 1e-3f);
    }
    std::vector<CollidePenetration> penetrations;
    CPhysShape* probe = PhysShapeCreateBox({0.5f, 0.5f, 0.5f});
    // The probe reaches from z 1.5 to 2.5 and so sinks 0.5 into the prop's top. The obstacle ten
    // units away is out of reach, which leaves one penetration.
    EXPECT_TRUE(CollideShapeGetPenetrations(m_scene->QuerySpace(), probe, MATH_QUAT_IDENTITY, {100, 100, 2},
                                            &penetrations));
    probe->Release();
    ASSERT_EQ(penetrations.size(), 1u);
    EXPECT_EQ(penetrations[0].objectId, 0x5151u);
    // The obstacle is a local that ends before the scene does, so its body must leave the scene
    // here.
    m_scene->RemoveEntityUnbatched(obstacleBody);
}

}  // namespace
