/*
 * Checks the obstacle's record, its swept box and its place in a scene's tree. The plain tests
 * need no shared scene; those on the fixture get one from SetUp and look into its tree with Query.
 * Many go past the interface to CIGrObstacle's public members, because the box, the entry and the
 * teleport flag have no getters. Scene reference counts are compared with the fixture's own
 * reference plus one for an obstacle in the scene, so each test releases its obstacle before
 * TearDown drops the scene.
 */
#include "Engine/Gr/GrObstacleInt.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrSceneTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The arguments run position, scale, angles, so that most callers can leave off the end;
// MathTransformFromEuler takes angles, position, scale.
Transform GrObstacleTestPlace(const Vec3& position, const Vec3& scale = {1, 1, 1},
                              const Vec3& angles = {0, 0, 0}) {
    Transform m;
    MathTransformFromEuler(&m, angles, position, scale);
    return m;
}

// The downcast holds because the factory makes nothing but CIGrObstacle. The caller owns the one
// reference.
CIGrObstacle* GrObstacleTestSphere(float radius) {
    const float dimensions[4] = {0, 0, 0, radius};
    return static_cast<CIGrObstacle*>(GrObstacleCreate(GR_OBSTACLE_SPHERE, 0, 1, dimensions, 0, 0, 0));
}

// Turns centre and half extent back into corners, which are easier to state in a test. The
// tolerance takes up the rounding of that and of rotated scales.
void GrObstacleTestExpectBox(const CIGrObstacle* obstacle, const Vec3& min, const Vec3& max) {
    const GrBound& b = obstacle->m_bounds;
    const Vec3 lo = b.m_centre - b.m_boxExtent;
    const Vec3 hi = b.m_centre + b.m_boxExtent;
    EXPECT_NEAR(lo.x, min.x, 1e-4f);
    EXPECT_NEAR(lo.y, min.y, 1e-4f);
    EXPECT_NEAR(lo.z, min.z, 1e-4f);
    EXPECT_NEAR(hi.x, max.x, 1e-4f);
    EXPECT_NEAR(hi.y, max.y, 1e-4f);
    EXPECT_NEAR(hi.z, max.z, 1e-4f);
}

class GrObstacleTest : public GrSceneTestDevice {
protected:
    void SetUp() override {
        GrSceneTestDevice::SetUp();
        m_scene = GrSceneCreate();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the scene goes before the base fixture is torn down.
        m_scene->DecRef();
        GrSceneTestDevice::TearDown();
    }
    std::vector<void*> Query(const Vec3& min, const Vec3& max) {
        // Eight slots are ample, as no test here puts more than one obstacle in a scene.
        void* hits[8];
        const uint32_t count = GrSceneQueryObstacles(m_scene, min, max, hits, 8, 1, nullptr, nullptr);
        return std::vector<void*>(hits, hits + count);
    }
    std::vector<void*> QueryAll() { return Query({-1000, -1000, -1000}, {1000, 1000, 1000}); }

    CIGrScene* m_scene = nullptr;
};

TEST(GrObstacle, CreateStoresTheRecordAndStartsUnplaced) {
    const float dimensions[4] = {1, 2, 3, 4};
    // Each argument has its own value, so two swapped fields would show. Flag 0x4 is neither the
    // disabled nor the toggled bit, which is why the obstacle counts as enabled.
    IGrObstacle* obstacle = GrObstacleCreate(GR_OBSTACLE_PLANE, 5, 0x30, dimensions, 0.25f, 0.5f, 0x4);
    const GrObstacleData& data = obstacle->GetData();
    EXPECT_EQ(obstacle->GetRefCount(), 1u);
    EXPECT_EQ(obstacle->GetType(), GR_OBSTACLE_PLANE);
    EXPECT_EQ(data.response, 5u);
    EXPECT_EQ(obstacle->GetAffinity(), 0x30u);
    EXPECT_EQ(obstacle->GetFlags(), 0x4u);
    EXPECT_TRUE(obstacle->IsEnabled());
    EXPECT_EQ((Vec4{data.length, data.width, data.height, data.radius}), (Vec4{1, 2, 3, 4}));
    EXPECT_EQ(data.dragCoef, 0.25f);
    EXPECT_EQ(data.gravityCoef, 0.5f);
    const CIGrObstacle* object = static_cast<const CIGrObstacle*>(obstacle);
    // A new obstacle starts as a teleport, so moves do not sweep until a SetEnabled call finds
    // nothing to change.
    EXPECT_TRUE(object->m_teleport);
    EXPECT_FALSE(object->m_placed);
    EXPECT_EQ(object->m_scene, nullptr);
    obstacle->Release();
}

TEST(GrObstacle, CreateEmptyIsAllZero) {
    IGrObstacle* obstacle = GrObstacleCreateEmpty();
    GrObstacleData zero;
    // Clears the block byte by byte, so that memcmp checks the whole record and not just named
    // fields.
    std::memset(&zero, 0, sizeof zero);
    EXPECT_EQ(std::memcmp(&obstacle->GetData(), &zero, sizeof zero), 0);
    EXPECT_EQ(obstacle->GetType(), GR_OBSTACLE_CAPSULE);
    obstacle->Release();
}

TEST(GrObstacle, TransformStoresTheInverseAndTheSphere) {
    CIGrObstacle* obstacle = GrObstacleTestSphere(2);
    // Only the first column is stretched, and the rotation keeps its length, so GetSphere must
    // report 2 * 3 = 6 below.
    obstacle->SetTransform(GrObstacleTestPlace({1, 2, 3}, {3, 1, 1}, {0.3f, 0.2f, 0.1f}));
    const GrObstacleData& data = obstacle->GetData();
    const Vec3 p = {4, -5, 6};
    const Vec3 back = MathTransformPoint(data.inverse, MathTransformPoint(data.transform, p));
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
    EXPECT_NEAR(back.z, p.z, 1e-4f);
    Vec3 centre;
    float radius;
    obstacle->GetSphere(&centre, &radius);
    EXPECT_EQ(centre, (Vec3{1, 2, 3}));
    EXPECT_NEAR(radius, 6, 1e-5f);
    Vec3 previous;
    obstacle->GetPrevPosition(&previous);
    // A first placement has no earlier position, so the previous one equals the new one.
    EXPECT_EQ(previous, (Vec3{1, 2, 3}));
    obstacle->Release();
}

// SetEnabled on a disabled obstacle: the calls in order, the flags after each.
TEST(GrObstacle, SetEnabledReflectsTheLastCall) {
    // The expected toggled value also serves for m_teleport, as SetEnabled sets or clears both
    // together.
    struct Case {
        bool enable;
        bool enabled;
        bool toggled;
    };
    const Case cases[] = {
        {true, true, true}, {true, true, false}, {false, false, true},
        {false, false, false}, {true, true, true},
    };
    IGrObstacle* obstacle = GrObstacleCreateEmpty();
    // Starting disabled makes the first enabling call a change. Bit 0x1 is a bystander that shows
    // the other flags survive.
    obstacle->SetFlags(GR_OBSTACLE_FLAG_DISABLED | 0x1);
    const CIGrObstacle* object = static_cast<const CIGrObstacle*>(obstacle);
    for (const Case& c : cases) {
        obstacle->SetEnabled(c.enable);
        EXPECT_EQ(obstacle->IsEnabled(), c.enabled);
        EXPECT_EQ((obstacle->GetFlags() & GR_OBSTACLE_FLAG_TOGGLED) != 0, c.toggled);
        EXPECT_EQ(object->m_teleport, c.toggled);
        EXPECT_EQ(obstacle->GetFlags() & 0x1, 0x1u);
    }
    obstacle->Release();
}

TEST_F(GrObstacleTest, AScaledSphereSweepsItsLastMove) {
    CIGrObstacle* obstacle = GrObstacleTestSphere(2);
    obstacle->SetScene(m_scene);
    obstacle->SetTransform(GrObstacleTestPlace({0, 0, 0}, {3, 3, 3}));
    obstacle->SetEnabled(true);  // no change: the next move sweeps
    obstacle->SetTransform(GrObstacleTestPlace({10, 0, 0}, {3, 3, 3}));
    // The grown radius is 2 * 3 = 6, so x runs from 0 - 6 to 10 + 6.
    GrObstacleTestExpectBox(obstacle, {-6, -6, -6}, {16, 6, 6});
    Vec3 previous;
    obstacle->GetPrevPosition(&previous);
    EXPECT_EQ(previous, (Vec3{0, 0, 0}));
    // The new place alone would start at x = 4, so a hit between 2 and 3 proves that the tree
    // holds the swept box.
    EXPECT_EQ(Query({2, -1, -1}, {3, 1, 1}), std::vector<void*>{static_cast<IGrObstacle*>(obstacle)});
    obstacle->Release();
}

TEST_F(GrObstacleTest, WithoutSetEnabledEveryMoveIsATeleport) {
    CIGrObstacle* obstacle = GrObstacleTestSphere(1);
    obstacle->SetScene(m_scene);
    // SetTransform never clears m_teleport, so each box is only the sphere at its new place.
    for (float x : {0.0f, 20.0f, 40.0f}) {
        obstacle->SetTransform(GrObstacleTestPlace({x, 0, 0}));
        GrObstacleTestExpectBox(obstacle, {x - 1, -1, -1}, {x + 1, 1, 1});
    }
    EXPECT_TRUE(Query({10, -1, -1}, {12, 1, 1}).empty());
    obstacle->Release();
}

TEST_F(GrObstacleTest, AChangingSetEnabledMakesTheNextMoveATeleport) {
    CIGrObstacle* obstacle = GrObstacleTestSphere(1);
    obstacle->SetScene(m_scene);
    obstacle->SetTransform(GrObstacleTestPlace({0, 0, 0}));
    // Disabling changes the state, so the next move does not sweep; a sweep would reach from -1 to
    // 31. The disabled obstacle still gets its new box, since placement does not look at the flag.
    obstacle->SetEnabled(false);
    obstacle->SetTransform(GrObstacleTestPlace({30, 0, 0}));
    Vec3 previous;
    obstacle->GetPrevPosition(&previous);
    EXPECT_EQ(previous, (Vec3{30, 0, 0}));
    GrObstacleTestExpectBox(obstacle, {29, -1, -1}, {31, 1, 1});
    obstacle->Release();
}

// The radius grows by the longest column, so rotated and unevenly scaled
// shapes keep inside their box; a negative radius counts as 0; capsules
// and cylinders assert and use their radius.
TEST(GrObstacle, BoundRadiusUsesTheLongestColumn) {
    // The expected radius is the half extent of the box on each axis, after scaling.
    struct Case {
        uint32_t type;
        float dimensions[4];
        Vec3 scale;
        Vec3 angles;
        float radius;
        bool asserts;
    };
    // The second plane gives 5 * 2 = 10 whatever its angles. The sphere scaled by 0.5, 4 and 1
    // gives 4, where its first column would give 0.5. The sphere of radius -2 must shrink to the
    // point (7, 8, 9).
    const Case cases[] = {
        {GR_OBSTACLE_PLANE, {3, 4, 0, 0}, {1, 1, 1}, {0, 0, 0}, 5, false},
        {GR_OBSTACLE_PLANE, {3, 4, 0, 0}, {2, 2, 2}, {0.4f, 1.1f, -0.7f}, 10, false},
        {GR_OBSTACLE_SPHERE, {0, 0, 0, 2}, {1, 1, 5}, {0, 0, 0}, 10, false},
        {GR_OBSTACLE_SPHERE, {0, 0, 0, 1}, {0.5f, 4, 1}, {0, 0, 1.5707964f}, 4, false},
        {GR_OBSTACLE_SPHERE, {0, 0, 0, -2}, {1, 1, 1}, {0, 0, 0}, 0, false},  // never inside out
        {GR_OBSTACLE_CAPSULE, {0, 0, 9, 1.5f}, {1, 1, 1}, {0, 0, 0}, 1.5f, true},
        {GR_OBSTACLE_CYLINDER, {0, 0, 0, 2.5f}, {1, 1, 1}, {0, 0, 0}, 2.5f, true},
    };
    for (const Case& c : cases) {
        CIGrScene* scene = GrSceneCreate();
        IGrObstacle* obstacle = GrObstacleCreate(c.type, 0, 1, c.dimensions, 0, 0, 0);
        obstacle->SetTransform(GrObstacleTestPlace({7, 8, 9}, c.scale, c.angles));
        // Set up after SetTransform and before SetScene: without a scene the transform computes no
        // box, so the assert can only come from SetScene.
        CAssertCatcher asserts;
        obstacle->SetScene(scene);
        const float r = c.radius;
        GrObstacleTestExpectBox(static_cast<CIGrObstacle*>(obstacle), {7 - r, 8 - r, 9 - r}, {7 + r, 8 + r, 9 + r});
        EXPECT_EQ(asserts.Saw("No valid case for switch variable 'm_obstacle.obstacleData.type'"), c.asserts)
            << c.type;
        obstacle->Release();
        scene->DecRef();
    }
}

TEST_F(GrObstacleTest, EntersTheSceneAtItsFirstTransform) {
    CIGrObstacle* obstacle = GrObstacleTestSphere(1);
    obstacle->SetScene(m_scene);
    // The reference is taken at once, though the entry waits for a transform.
    EXPECT_EQ(m_scene->GetRefCount(), 2u);
    EXPECT_EQ(obstacle->m_sceneEntry, nullptr);
    EXPECT_TRUE(QueryAll().empty());
    obstacle->SetTransform(GrObstacleTestPlace({5, 5, 5}));
    EXPECT_NE(obstacle->m_sceneEntry, nullptr);
    EXPECT_EQ(QueryAll(), std::vector<void*>{static_cast<IGrObstacle*>(obstacle)});
    obstacle->Release();
}

// The reverse order: the transform is only stored at first, and SetScene computes the box from it.
TEST_F(GrObstacleTest, APlacedObstacleEntersAtSetScene) {
    CIGrObstacle* obstacle = GrObstacleTestSphere(1);
    obstacle->SetTransform(GrObstacleTestPlace({5, 5, 5}));
    obstacle->SetScene(m_scene);
    GrObstacleTestExpectBox(obstacle, {4, 4, 4}, {6, 6, 6});
    EXPECT_EQ(QueryAll().size(), 1u);
    obstacle->Release();
}

TEST_F(GrObstacleTest, SetSceneSameKeepsNullLeaves) {
    CIGrObstacle* obstacle = GrObstacleTestSphere(1);
    obstacle->SetTransform(GrObstacleTestPlace({5, 5, 5}));
    obstacle->SetScene(m_scene);
    BoxTreeHandle* entry = obstacle->m_sceneEntry;
    // The same scene returns early, so neither the entry nor the reference count moves.
    obstacle->SetScene(m_scene);
    EXPECT_EQ(obstacle->m_sceneEntry, entry);
    EXPECT_EQ(m_scene->GetRefCount(), 2u);
    EXPECT_EQ(QueryAll().size(), 1u);
    obstacle->SetScene(nullptr);
    EXPECT_EQ(obstacle->m_sceneEntry, nullptr);
    EXPECT_EQ(m_scene->GetRefCount(), 1u);
    EXPECT_TRUE(QueryAll().empty());
    // Without a scene a transform updates the record alone and must not bring the entry back.
    obstacle->SetTransform(GrObstacleTestPlace({6, 5, 5}));
    EXPECT_TRUE(QueryAll().empty());
    obstacle->Release();
}

TEST_F(GrObstacleTest, MovingToAnotherSceneLeavesTheFirst) {
    CIGrScene* other = GrSceneCreate();
    CIGrObstacle* obstacle = GrObstacleTestSphere(1);
    obstacle->SetTransform(GrObstacleTestPlace({5, 5, 5}));
    obstacle->SetScene(m_scene);
    // Leaving comes first: the old entry and reference go before the new scene is taken.
    obstacle->SetScene(other);
    EXPECT_TRUE(QueryAll().empty());
    EXPECT_EQ(m_scene->GetRefCount(), 1u);
    EXPECT_EQ(other->GetRefCount(), 2u);
    obstacle->Release();
    EXPECT_EQ(other->GetRefCount(), 1u);
    other->DecRef();
}

TEST_F(GrObstacleTest, TheLastReleaseLeavesTheScene) {
    CIGrObstacle* obstacle = GrObstacleTestSphere(1);
    obstacle->SetTransform(GrObstacleTestPlace({5, 5, 5}));
    obstacle->SetScene(m_scene);
    obstacle->AddRef();
    // One reference remains, so the obstacle stays in the tree.
    obstacle->Release();
    EXPECT_EQ(QueryAll().size(), 1u);
    // The tree holds no reference of its own, so this destroys the obstacle, and the destructor
    // takes the entry out. Only the scene may be looked at from here on.
    obstacle->Release();
    EXPECT_TRUE(QueryAll().empty());
    EXPECT_EQ(m_scene->GetRefCount(), 1u);
}

}  // namespace
