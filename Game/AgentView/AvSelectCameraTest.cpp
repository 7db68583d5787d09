// The selection's game world reads the camera, the world rays and the
// screen points of the world view: nothing without a world view, the game
// renderer's answers once it is current.

#include "Game/AgentView/AvSelectWorldGame.h"

#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/GrSceneTestUtil.h"
#include "Game/Pref/PrefStoreTestUtil.h"
#include "Game/WorldView/WvContext.h"
#include "Game/WorldView/WvMapTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The fixture stops short of creating a world view, so each test decides whether the answers come
// from a camera or from its absence. TearDown undoes SetUp in reverse order, with the base device
// first up and last down.
class AvSelectCameraTest : public GrSceneTestDevice {
protected:
    void SetUp() override {
        GrSceneTestDevice::SetUp();
        // The back buffer gets a size before a test can create a world view. TearDown sets it back
        // to 0, so the next test does not inherit 800 by 600.
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CX, 800, false);
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CY, 600, false);
        m_prefs.Start();
        m_map = std::make_unique<CWvTestMap>();
    }
    void TearDown() override {
        // A world view is optional here, and one that a test created has to go before the map and
        // the preferences set up ahead of it.
        if (WorldViewExists())
            WorldViewDestroy();
        m_map.reset();
        m_prefs.Stop();
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CX, 0, false);
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CY, 0, false);
        GrSceneTestDevice::TearDown();
    }

    CPrefStoreTestRig m_prefs;
    std::unique_ptr<CWvTestMap> m_map;
    AgentSelectionInt::CWorldGame m_world;
};

TEST_F(AvSelectCameraTest, WithoutAWorldViewThereIsNoCameraRayOrScreenPoint) {
    // The outputs start at 1, so a zero afterwards proves that the call wrote it. GetCameraView is
    // judged by its return value alone.
    Vec3 eye = {1.0f, 1.0f, 1.0f}, lookAt = eye;
    EXPECT_FALSE(m_world.GetCameraView(&eye, &lookAt));
    Vec3 start = {1.0f, 1.0f, 1.0f}, direction = start;
    m_world.GetWorldRay(0.5f, 0.5f, &start, &direction);
    EXPECT_EQ(start, Vec3{});
    EXPECT_EQ(direction, Vec3{});
    float x = 1.0f, y = 1.0f, depth = 1.0f;
    m_world.WorldToScreen({10.0f, 0.0f, 0.0f}, &x, &y, &depth);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(depth, 0.0f);
}

TEST_F(AvSelectCameraTest, ThePreparedGameCameraAnswersRaysAndScreenPoints) {
    WorldViewCreate();
    const Vec3 start = {100.0f, 200.0f, 0.0f};
    WorldView()->PrepareGameRenderer(&start, 0.0f, 0, 0.0f);
    WorldView()->BeginGameRender();
    ASSERT_TRUE(WorldView()->IsCameraAvailable());

    Vec3 eye, lookAt, viewEye, viewCenter;
    float fov = 0.0f;
    ASSERT_TRUE(m_world.GetCameraView(&eye, &lookAt));
    WorldView()->GetCameraView(1, &viewEye, &viewCenter, &fov);
    EXPECT_EQ(eye, viewEye);
    EXPECT_EQ(lookAt, viewCenter);

    Vec3 origin, direction, viewOrigin, viewDirection;
    // The two coordinates differ in size and sign, so swapped axes or a flipped y would show in
    // the comparison with the world view.
    m_world.GetWorldRay(0.5f, -0.25f, &origin, &direction);
    const Vec2 screen = {0.5f, -0.25f};
    WorldView()->GetWorldRay(&screen, &viewOrigin, &viewDirection);
    EXPECT_EQ(origin, viewOrigin);
    EXPECT_EQ(direction, viewDirection);
    EXPECT_NEAR(MathLength(direction), 1.0f, 1e-4f);

    // The direction has just been checked to have unit length, so this point lies 300 units from
    // the ray's origin.
    const Vec3 point = origin + direction * 300.0f;
    float x = 0.0f, y = 0.0f, depth = 0.0f;
    m_world.WorldToScreen(point, &x, &y, &depth);
    Vec2 viewScreen;
    float viewDepth = 0.0f;
    WorldView()->WorldToScreen(&point, &viewScreen, &viewDepth);
    EXPECT_EQ(x, viewScreen.x);
    EXPECT_EQ(y, viewScreen.y);
    EXPECT_EQ(depth, viewDepth);
    EXPECT_GT(depth, 0.0f);
    // The point along the ray is where the ray came from on the screen.
    EXPECT_NEAR(x, 0.5f, 1e-3f);
    EXPECT_NEAR(y, -0.25f, 1e-3f);
}

TEST_F(AvSelectCameraTest, PointsAtOnceAreTheSinglePoints) {
    const Vec3 points[] = {{100.0f, 200.0f, 0.0f}, {400.0f, 250.0f, -30.0f}, {-300.0f, 100.0f, 20.0f}};
    // The pass without a world view has to come first, because the second pass creates one that
    // stays until TearDown.
    for (const bool camera : {false, true}) {
        SCOPED_TRACE(camera ? "with the game camera" : "without a world view");
        if (camera) {
            WorldViewCreate();
            const Vec3 start = {100.0f, 200.0f, 0.0f};
            WorldView()->PrepareGameRenderer(&start, 0.0f, 0, 0.0f);
            WorldView()->BeginGameRender();
        }
        AgentSelectionInt::SelectScreenPoint screen[3] = {};
        m_world.WorldToScreenPoints(points, 3, screen);
        for (unsigned i = 0; i < 3; ++i) {
            // The single outputs start at 1 while the array starts at 0. Without a world view the
            // two agree only if WorldToScreen really writes its zeros.
            float x = 1.0f, y = 1.0f, depth = 1.0f;
            m_world.WorldToScreen(points[i], &x, &y, &depth);
            EXPECT_EQ(screen[i].x, x);
            EXPECT_EQ(screen[i].y, y);
            EXPECT_EQ(screen[i].depth, depth);
        }
    }
}

}  // namespace
