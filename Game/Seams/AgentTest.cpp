#include "Game/Seams/Agent.h"

#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct SeamStageViewCase {
    Vec3 position;
    float facing;
    Vec3 eye;
};

void SeamStageExpectNear(const Vec3& seen, const Vec3& expected) {
    EXPECT_NEAR(seen.x, expected.x, 1e-3f);
    EXPECT_NEAR(seen.y, expected.y, 1e-3f);
    EXPECT_NEAR(seen.z, expected.z, 1e-3f);
}

// The eye stands 600 against the facing and 400 higher (smaller z), and
// looks at the position itself.
TEST(SeamStageViewTest, TheEyeStandsBehindAndAboveThePositionItLooksAt) {
    const SeamStageViewCase cases[] = {
        {{0.0f, 0.0f, 0.0f}, 0.0f, {-600.0f, 0.0f, -400.0f}},
        {{100.0f, 200.0f, -50.0f}, MATH_HALF_PI, {100.0f, -400.0f, -450.0f}},
        {{100.0f, 200.0f, 30.0f}, MATH_PI, {700.0f, 200.0f, -370.0f}},
        {{-10.0f, 5.0f, 0.0f}, -MATH_HALF_PI, {-10.0f, 605.0f, -400.0f}},
        {{0.0f, 0.0f, 0.0f}, MATH_PI / 4.0f, {-600.0f / std::sqrt(2.0f), -600.0f / std::sqrt(2.0f), -400.0f}},
    };
    for (const SeamStageViewCase& c : cases) {
        SCOPED_TRACE(c.facing);
        const SeamStageView view = SeamStageViewPlace(c.position, c.facing);
        SeamStageExpectNear(view.eye, c.eye);
        EXPECT_EQ(view.target, c.position);
    }
}

// The camera answers only between a placement and a disconnection or the
// view's end.
TEST(SeamStageViewTest, TheCameraAnswersTheLastPlacement) {
    CSeamWorldView view;
    Vec3 eye{};
    Vec3 target{};
    EXPECT_FALSE(view.GetCamera(&eye, &target));
    view.PlaceCamera({1.0f, 2.0f, 3.0f}, 0.0f, 0, false);
    view.PlaceCamera({10.0f, 20.0f, 30.0f}, MATH_PI, 0, true);
    ASSERT_TRUE(view.GetCamera(&eye, &target));
    SeamStageExpectNear(eye, {610.0f, 20.0f, -370.0f});
    EXPECT_EQ(target, (Vec3{10.0f, 20.0f, 30.0f}));
    view.OnDisconnected();
    EXPECT_FALSE(view.GetCamera(&eye, &target));
    view.PlaceCamera({1.0f, 2.0f, 3.0f}, 0.0f, 0, false);
    view.Destroy();
    EXPECT_FALSE(view.GetCamera(&eye, &target));
}

using SeamStageMapTest = CTestPropContext;

// Each camera step gives the thread's map the stage view (up is smaller
// z); before a placement the map keeps its view, and without a map or a
// scene nothing is drawn.
TEST_F(SeamStageMapTest, TheCameraStepGivesTheMapTheStageView) {
    CSeamWorldView view;
    view.CameraStep(0.1f);
    view.Render(0.1f, 0);
    CMapModuleRegistry registry;
    auto* map = new NMap::CMap(u"maps/stage", MAP_TYPE_CLIENT, 0, &registry);
    MapThunkSetMap(map);
    map->SetView({1.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 2.0f}, {0.0f, 0.0f, 1.0f});
    view.CameraStep(0.1f);
    Vec3 eye{};
    Vec3 target{};
    Vec3 up{};
    map->GetView(&eye, &target, &up);
    EXPECT_EQ(eye, (Vec3{1.0f, 1.0f, 1.0f}));

    view.PlaceCamera({100.0f, 0.0f, 0.0f}, 0.0f, 0, false);
    view.CameraStep(0.1f);
    map->GetView(&eye, &target, &up);
    SeamStageExpectNear(eye, {-500.0f, 0.0f, -400.0f});
    EXPECT_EQ(target, (Vec3{100.0f, 0.0f, 0.0f}));
    EXPECT_EQ(up, (Vec3{0.0f, 0.0f, -1.0f}));
    view.Render(0.1f, 0);
    MapThunkDestroyMap();
}

}  // namespace
