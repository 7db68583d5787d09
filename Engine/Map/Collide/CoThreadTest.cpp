// The kit initialiser over the per-thread resource service and the point
// converter over the thread's scene.

#include "Engine/Map/Collide/CoThread.h"

#include "Core/Platform/Common/ThreadData.h"
#include "Tests/CollideTestMap.h"

#include <gtest/gtest.h>

namespace {

TEST(CoThreadTest, ResourceStartAndEndStartAndStopTheKit) {
    MapCollide::CHavokInitializer initializer(&MapCollide::CollidePointConverterGet());
    initializer.OnCreate(1);
    EXPECT_EQ(PhysKitStartCount(), 1u);
    ASSERT_NE(PhysThreadGetData(), nullptr);
    EXPECT_EQ(PhysThreadGetData()->threadFlags, THREAD_FLAG_SYSTEM | THREAD_FLAG_CLIENT);
    EXPECT_EQ(Point3f::GetConverter(), &MapCollide::CollidePointConverterGet());
    initializer.OnThreadCreate(1);
    initializer.OnThreadDestroy(1);
    initializer.OnDestroy(1);
    EXPECT_EQ(PhysKitStartCount(), 0u);
    EXPECT_EQ(t_threadLocalData, nullptr);
    Point3f::SetConverter(nullptr);
}

TEST(CoThreadTest, ConverterLeavesPointsAndDirectionsWithoutPlatformsAlone) {
    MapCollide::CPointConverter& converter = MapCollide::CollidePointConverterGet();
    const Point3f points[] = {{1, 2, 3, 0}, {4, 5, 6, Point3f::TAG_SECTION | Point3f::TAG_LOCAL | 9}};
    const Vec3 direction = {0.6f, 0, -0.8f};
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

}  // namespace
