// The scene's casts in game units: z down, 32 game units to a kit unit,
// layer masks, CastRay's kind flags, the sphere cast's centre and the
// inner box.

#include "Engine/Map/Collide/CollideSceneInt.h"

#include "Engine/Map/Collide/CoShapeSphere.h"
#include "Engine/Map/Collide/CollideModelTerrain.h"
#include "Engine/Map/Collide/CollideTestUtil.h"
#include "Tests/TestCollideWorlds.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace MapCollide;
using namespace CoShapeTest;

namespace {

class CoSceneQueryTest : public ::testing::Test {
protected:
    CoSceneQueryTest() {
        PhysMemoryStart();
        // Kit units: ground at z 0 over x, y 20..80; a prop block 1..3 above it.
        m_meshes = {TestBlock(COLLIDE_LAYER_TERRAIN, {20, 20, -1}, {80, 80, 0}),
                    TestBlock(COLLIDE_LAYER_PROP, {48, 48, 1}, {52, 52, 3})};
        const CollideSceneSetup setup = {{0.0f, 0.0f, 6144.0f, 6144.0f},
                                         {0.0f, 0.0f, 6144.0f, 6144.0f},
                                         {0.0f, 0.0f, -10.0f},
                                         {192.0f, 192.0f, 10.0f}};
        m_scene.reset(CollideSceneNew(nullptr, setup));
        for (const CTestMesh& mesh : m_meshes) {
            m_entities.push_back(std::make_unique<CTestEntity>(mesh.layer));
            m_bodies.push_back(TestKitBody(mesh, m_entities.back().get()));
            m_scene->AddEntity(m_bodies.back());
        }
    }
    ~CoSceneQueryTest() override {
        for (CPhysBody* body : m_bodies) {
            m_scene->RemoveEntityUnbatched(body);
            body->Release();
        }
    }

    std::vector<CTestMesh> m_meshes;
    std::vector<std::unique_ptr<CTestEntity>> m_entities;
    std::vector<CPhysBody*> m_bodies;
    std::unique_ptr<CCollideScene> m_scene;
};

// Game points above and below the prop, off the diagonals of its faces.
const Point3f CO_SCENE_QUERY_ABOVE = {1610.0f, 1610.0f, -320.0f, 0};
const Point3f CO_SCENE_QUERY_BELOW = {1610.0f, 1610.0f, 160.0f, 0};

TEST_F(CoSceneQueryTest, RayCastsAnswerInGameUnits) {
    struct Case {
        uint32_t mask;
        int32_t layer;
        float z;  // game z of the hit
    };
    const Case cases[] = {
        {COLLIDE_DEFAULT_LAYER_MASK, 11, -96.0f},
        {0, 11, -96.0f},
        {1u << COLLIDE_LAYER_TERRAIN, 12, 0.0f},
        {1u << 3, 0, 0.0f},
    };
    for (const Case& c : cases) {
        CollideHit hit;
        const bool found = m_scene->RayCast(CO_SCENE_QUERY_ABOVE, CO_SCENE_QUERY_BELOW, c.mask, &hit);
        ASSERT_EQ(found, c.layer != 0) << c.mask;
        EXPECT_EQ(hit.layer, c.layer);
        if (!found)
            continue;
        EXPECT_NEAR(hit.position.z, c.z, 1e-3f);
        EXPECT_NEAR(hit.position.x, 1610.0f, 1e-3f);
        EXPECT_NEAR(hit.distance, c.z + 320.0f, 1e-2f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
        EXPECT_EQ(hit.owner, nullptr);
    }
    std::vector<CollideHit> hits;
    EXPECT_TRUE(m_scene->RayCastAll(CO_SCENE_QUERY_ABOVE, CO_SCENE_QUERY_BELOW, 0, &hits));
    // The prop's top and bottom faces, the ground's top and bottom.
    EXPECT_EQ(hits.size(), 4u);
    // Outside the inner box (3 kit units inside the clip rectangle): nothing.
    CollideHit hit;
    EXPECT_FALSE(m_scene->RayCast({40.0f, 1600.0f, -320.0f, 0}, {40.0f, 1600.0f, 160.0f, 0}, 0, &hit));
}

TEST_F(CoSceneQueryTest, RaysBetweenPointsOfASectionGoThroughItsFrame) {
    // The section's frame lies 10 kit units (320 game units) along x and y.
    CollideTest::CTestSectionPlatform platform(9, {MATH_QUAT_IDENTITY, {10, 10, 0}}, PHYS_TRANSFORM_IDENTITY);
    m_scene->Platforms().Register(&platform);
    const uint32_t local = Point3f::TAG_SECTION | Point3f::TAG_LOCAL | 9;
    const Point3f from = {CO_SCENE_QUERY_ABOVE.x - 320.0f, CO_SCENE_QUERY_ABOVE.y - 320.0f,
                          CO_SCENE_QUERY_ABOVE.z, local};
    const Point3f to = {CO_SCENE_QUERY_BELOW.x - 320.0f, CO_SCENE_QUERY_BELOW.y - 320.0f, CO_SCENE_QUERY_BELOW.z,
                        local};
    CollideHit hit;
    ASSERT_TRUE(m_scene->RayCast(from, to, COLLIDE_DEFAULT_LAYER_MASK, &hit));
    EXPECT_EQ(hit.layer, 11);
    EXPECT_NEAR(hit.position.x, 1610.0f, 1e-3f);
    EXPECT_NEAR(hit.position.z, -96.0f, 1e-3f);
    // Once the platform is gone the points stay where they are: no prop there.
    m_scene->Platforms().Unregister(&platform);
    EXPECT_FALSE(m_scene->RayCast(from, to, 1u << COLLIDE_LAYER_PROP, &hit));
}

TEST_F(CoSceneQueryTest, CastRayFlagsSelectKinds) {
    struct Case {
        uint32_t flags;
        bool found;
        float z;
    };
    const Case cases[] = {
        {1u << 9, true, -96.0f},             // props
        {1u << 10, true, 0.0f},              // terrain
        {(1u << 11) | (1u << 12), false, 0}, // zones and obstacles: none here
        {0, true, -96.0f},                   // no kind: no filter
    };
    const Vec3 from = {1600.0f, 1600.0f, -320.0f}, to = {1600.0f, 1600.0f, 160.0f};
    for (const Case& c : cases) {
        MapCollideResult result;
        EXPECT_EQ(m_scene->CastRay(from, to, c.flags, &result), uint32_t(c.found)) << c.flags;
        EXPECT_NEAR(result.hitPosition.z, c.z, 1e-3f) << c.flags;
        if (c.found)
            EXPECT_NEAR(result.hitNormal.z, -1.0f, 1e-5f);
        else
            EXPECT_EQ(result.fraction, 0.0f);
    }
}

// The result names what was hit as the scene's own record does: its kind
// from the layer, its object id, material and shape key.
TEST_F(CoSceneQueryTest, CastRayReportsTheKindAndShapeOfTheHit) {
    struct Case {
        uint32_t flags;
        uint32_t kind;
    };
    const Case cases[] = {
        {1u << 9, MAP_COLLIDE_KIND_PROP},
        {1u << 10, MAP_COLLIDE_KIND_TERRAIN},
    };
    const Vec3 from = {1610.0f, 1620.0f, -320.0f}, to = {1610.0f, 1620.0f, 160.0f};
    bool sawShapeKey = false;
    for (const Case& c : cases) {
        MapCollideResult result;
        ASSERT_EQ(m_scene->CastRay(from, to, c.flags, &result), 1u) << c.flags;
        CollideHit hit;
        ASSERT_TRUE(m_scene->RayCast({from.x, from.y, from.z, 0}, {to.x, to.y, to.z, 0},
                                     ((c.flags >> 9) & 0xFu) << 11, &hit));
        EXPECT_EQ(result.kind, c.kind) << c.flags;
        EXPECT_EQ(result.objectId, hit.objectId) << c.flags;
        EXPECT_EQ(result.material, hit.material) << c.flags;
        EXPECT_EQ(result.shapeKey, hit.shapeKey) << c.flags;
        sawShapeKey = sawShapeKey || result.shapeKey != 0;
    }
    EXPECT_TRUE(sawShapeKey) << "a hit past the first triangle carries its index";
    MapCollideResult miss;
    miss.kind = 7;
    miss.shapeKey = 7;
    EXPECT_EQ(m_scene->CastRay({3000.0f, 3000.0f, -320.0f}, {3000.0f, 3000.0f, 160.0f}, 1u << 9, &miss), 0u);
    EXPECT_EQ(miss.kind, 0u);
    EXPECT_EQ(miss.shapeKey, 0u);
}

TEST_F(CoSceneQueryTest, SphereCastsStopTheCentreAtTheHit) {
    Vec3 centre = {1, 2, 3};
    EXPECT_TRUE(m_scene->CastSphere({1600.0f, 1600.0f, -320.0f}, {1600.0f, 1600.0f, 160.0f}, 16.0f, &centre));
    EXPECT_NEAR(centre.z, -96.0f - 16.0f, 0.5f);
    EXPECT_NEAR(centre.x, 1600.0f, 1e-2f);
    // A miss writes the zero record's point.
    EXPECT_FALSE(m_scene->CastSphere({3000.0f, 3000.0f, -320.0f}, {3000.0f, 3000.0f, -200.0f}, 16.0f, &centre));
    EXPECT_EQ(centre, (Vec3{0, 0, 0}));
    // Equal radii share one cached sphere.
    m_scene->CastSphere({1700.0f, 1600.0f, -320.0f}, {1700.0f, 1600.0f, 160.0f}, 16.0f, &centre);
    EXPECT_EQ(m_scene->ShapeCache().Count(), 1u);
    EXPECT_TRUE(m_scene->CastSphere({1700.0f, 1600.0f, -320.0f}, {1700.0f, 1600.0f, 160.0f}, 32.0f, &centre));
    EXPECT_EQ(m_scene->ShapeCache().Count(), 2u);
}

TEST_F(CoSceneQueryTest, TheSphereCastsAndTestsOverlapsInGameUnits) {
    ICollideShapeSphere* sphere = CollideCreateSphere(m_scene.get(), 16.0f);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->GetRefCount(), 1u);
    EXPECT_EQ(sphere->GetRadius(), 16.0f);
    // Across the prop's top face (kit z 3 is game z -96), well above it, and
    // wholly inside the hollow block.
    EXPECT_EQ(sphere->HasPenetration({1610.0f, 1610.0f, -90.0f, 0}), 1u);
    EXPECT_EQ(sphere->HasPenetration({1610.0f, 1610.0f, -200.0f, 0}), 0u);
    EXPECT_EQ(sphere->HasPenetration({1610.0f, 1610.0f, -64.0f, 0}), 0u);
    // Between the prop's bottom and the ground: both.
    ICollideShapeSphere* large = CollideCreateSphere(m_scene.get(), 24.0f);
    std::vector<CollidePenetration> overlaps;
    large->GetPenetrations({1610.0f, 1610.0f, -16.0f, 0}, &overlaps);
    large->Release();
    ASSERT_EQ(overlaps.size(), 2u);
    EXPECT_NE(overlaps[0].layer, overlaps[1].layer);
    CollideHit hit;
    EXPECT_EQ(sphere->CastFirst(CO_SCENE_QUERY_ABOVE, CO_SCENE_QUERY_BELOW, &hit), 1u);
    EXPECT_EQ(hit.layer, int32_t(COLLIDE_LAYER_PROP));
    std::vector<CollideHit> hits;
    EXPECT_EQ(sphere->CastAll(CO_SCENE_QUERY_ABOVE, CO_SCENE_QUERY_BELOW, 1u << COLLIDE_LAYER_TERRAIN, &hits), 1u);
    for (const CollideHit& each : hits)
        EXPECT_EQ(each.layer, int32_t(COLLIDE_LAYER_TERRAIN));
    sphere->AddRef();
    EXPECT_EQ(sphere->GetRefCount(), 2u);
    sphere->Release();
    sphere->Release();
    // The cache still holds the kit spheres for the next callers.
    EXPECT_EQ(m_scene->ShapeCache().Count(), 2u);
    EXPECT_EQ(CollideCreateSphere(nullptr, 16.0f), nullptr);
}

TEST(CoShapeCache, EqualKeysShareOneShape) {
    CCollideShapeCache cache;
    CPhysShape* box = cache.GetBox(CollideBoxKey::FromRadius(1.0f, 2.0f));
    EXPECT_EQ(cache.GetBox(CollideBoxKey::FromRadius(1.0f, 2.0f)), box);
    EXPECT_NE(cache.GetBox(CollideBoxKey::FromRadius(1.0f, 3.0f)), box);
    const Aabb bounds = box->GetAabb(PHYS_TRANSFORM_IDENTITY);
    EXPECT_NEAR(bounds.max.x - bounds.min.x, 1.4142135f, 0.1f);
    EXPECT_NEAR(bounds.max.z - bounds.min.z, 2.0f, 0.1f);
    CPhysShape* capsule = cache.GetCapsule(CollideCapsuleKey::Make(0.5f, 2.0f));
    const Aabb standing = capsule->GetAabb(PHYS_TRANSFORM_IDENTITY);
    // The capsule's foot is at the origin.
    EXPECT_NEAR(standing.min.z, 0.0f, 0.1f);
    EXPECT_NEAR(standing.max.z, 2.0f, 0.1f);
    EXPECT_EQ(cache.GetSphere(CollideSphereKey::Make(0.5f)), cache.GetSphere(CollideSphereKey::Make(0.5f)));
    EXPECT_EQ(cache.Count(), 4u);
}

} // namespace
