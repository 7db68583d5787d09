// The kit initialiser over the per-thread resource service and the point
// converter over the thread's scene.

#include "Engine/Map/Collide/CoThread.h"

#include "Engine/Map/Collide/CollideTestUtil.h"

#include "Core/Platform/Common/ThreadData.h"
#include "Tests/CollideTestMap.h"

#include <gtest/gtest.h>

namespace {

// Compares by axis with a small tolerance, since turning by a rounded quaternion and changing
// units leaves float error. Unconverted values are compared exactly elsewhere.
void CoThreadTestExpectNear(const Vec3& got, const Vec3& wanted) {
    EXPECT_NEAR(got.x, wanted.x, 1e-4f);
    EXPECT_NEAR(got.y, wanted.y, 1e-4f);
    EXPECT_NEAR(got.z, wanted.z, 1e-4f);
}

TEST(CoThreadTest, ResourceStartAndEndStartAndStopTheKit) {
    MapCollide::CHavokInitializer initializer(&MapCollide::CollidePointConverterGet());
    // The 1 asks for the start and for attaching this thread as a client, which is why both the
    // system and the client flag are expected below.
    initializer.OnCreate(1);
    EXPECT_EQ(PhysKitStartCount(), 1u);
    ASSERT_NE(PhysThreadGetData(), nullptr);
    EXPECT_EQ(PhysThreadGetData()->threadFlags, THREAD_FLAG_SYSTEM | THREAD_FLAG_CLIENT);
    EXPECT_EQ(Point3f::GetConverter(), &MapCollide::CollidePointConverterGet());
    // These callbacks are empty, so the start count must still fall from 1 to 0 in the OnDestroy
    // that follows.
    initializer.OnThreadCreate(1);
    initializer.OnThreadDestroy(1);
    initializer.OnDestroy(1);
    EXPECT_EQ(PhysKitStartCount(), 0u);
    EXPECT_EQ(t_threadLocalData, nullptr);
    // The converter is process-wide, so it is cleared to keep it out of tests that run later in
    // this process.
    Point3f::SetConverter(nullptr);
}

TEST(CoThreadTest, ConverterLeavesPointsAndDirectionsWithoutPlatformsAlone) {
    MapCollide::CPointConverter& converter = MapCollide::CollidePointConverterGet();
    // One point has no tag and the other is local to section 9, for which no platform is
    // registered. Both must come back unchanged, tag included.
    const Point3f points[] = {{1, 2, 3, 0}, {4, 5, 6, Point3f::TAG_SECTION | Point3f::TAG_LOCAL | 9}};
    const Vec3 direction = {0.6f, 0, -0.8f};
    // The first pass runs before any map exists and the second with a scene that has no platforms,
    // so both ways to miss a platform are covered.
    for (bool withScene : {false, true}) {
        if (withScene)
            CollideTestMapCreate();
        for (const Point3f& p : points) {
            Point3f inOut = p;
            converter.ToWorldPoint(&inOut);
            EXPECT_EQ(inOut, p);
            Point3f out = {};
            converter.ToWorldPointInterpolated(&out, p);
            EXPECT_EQ(out, p);
        }
        Vec3 out = {};
        converter.DirectionToWorld(&out, 9, direction);
        EXPECT_EQ(out, direction);
        converter.DirectionToSectionInterpolated(&out, 9, direction);
        EXPECT_EQ(out, direction);
    }
    CollideTestMapDestroy();
}

TEST(CoThreadTest, PointsLocalToAKnownSectionGoThroughItsFrame) {
    CollideTestMapCreate();
    // The cast reaches the concrete scene, whose platform list the interface pointer is not used
    // for here.
    auto* scene = dynamic_cast<MapCollide::CCollideScene*>(CollideSceneGet());
    ASSERT_NE(scene, nullptr);
    // Turned a quarter about the kit's z axis, at kit (1, 2, 3) as of the
    // last step and at (1, 2, 5) interpolated.
    const Quat quarter = {0.0f, 0.0f, 0.70710678f, 0.70710678f};
    CollideTest::CTestSectionPlatform platform(9, {quarter, {1, 2, 3}}, {quarter, {1, 2, 5}});
    scene->Platforms().Register(&platform);
    MapCollide::CPointConverter& converter = MapCollide::CollidePointConverterGet();
    const uint32_t local = Point3f::TAG_SECTION | Point3f::TAG_LOCAL;

    // Game (32, 0, 0) is kit (1, 0, 0); turned to (0, 1, 0), then moved.
    const struct {
        uint32_t tag;
        // For the first case, kit (0, 1, 0) moved by (1, 2, 3) is (1, 3, 3). Game units are 32 to
        // one and z changes sign, which gives (32, 96, -96). The interpolated frame ends at kit z
        // 5, hence -160.
        Vec3 world;          // through the last step's frame
        Vec3 interpolated;   // through the interpolated frame
        uint32_t tagAfter;
    } cases[] = {
        {local | 9, {32, 96, -96}, {32, 96, -160}, Point3f::TAG_SECTION | 9},
        {Point3f::TAG_SECTION | 9, {32, 0, 0}, {32, 0, 0}, Point3f::TAG_SECTION | 9},  // not local
        {local | 8, {32, 0, 0}, {32, 0, 0}, local | 8},                                  // unknown section
        {0, {32, 0, 0}, {32, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        const Point3f point = {32, 0, 0, c.tag};
        Vec3 world;
        // The scene's own conversion has to agree with the converter's for the last step's frame.
        scene->ToWorldPoint(&world, point);
        CoThreadTestExpectNear(world, c.world);
        Point3f inOut = point;
        converter.ToWorldPoint(&inOut);
        CoThreadTestExpectNear({inOut.x, inOut.y, inOut.z}, c.world);
        EXPECT_EQ(inOut.tag, c.tagAfter) << std::hex << c.tag;
        Point3f out = {};
        converter.ToWorldPointInterpolated(&out, point);
        CoThreadTestExpectNear({out.x, out.y, out.z}, c.interpolated);
    }

    // Both frames hold the same quarter turn and differ in position alone, so the interpolated
    // results equal the plain ones. Going to the section applies the inverse turn, which gives -y
    // in place of +y.
    const Vec3 east = {1, 0, 0};
    Vec3 out = {};
    converter.DirectionToWorld(&out, 9, east);
    CoThreadTestExpectNear(out, {0, 1, 0});
    converter.DirectionToWorldInterpolated(&out, 9, east);
    CoThreadTestExpectNear(out, {0, 1, 0});
    converter.DirectionToSection(&out, 9, east);
    CoThreadTestExpectNear(out, {0, -1, 0});
    converter.DirectionToSectionInterpolated(&out, 9, east);
    CoThreadTestExpectNear(out, {0, -1, 0});
    converter.DirectionToWorld(&out, 8, east);
    EXPECT_EQ(out, east);
    converter.DirectionToWorld(&out, -1, east);
    EXPECT_EQ(out, east);
    // The platform lives on this function's stack, so it is taken off the scene's list while both
    // still exist.
    scene->Platforms().Unregister(&platform);
    CollideTestMapDestroy();
}

}  // namespace
