#include "Game/Seams/GameplayMouse.h"

#include "Engine/Gr/GrSceneTestUtil.h"
#include "Game/Pref/PrefStoreTestUtil.h"
#include "Game/WorldView/WvCamera.h"
#include "Game/WorldView/WvContext.h"
#include "Game/WorldView/WvManager.h"

#include <gtest/gtest.h>

namespace {

TEST(SeamGameplayMouseTest, AnyWheelTurnIsAtLeastOneNotch) {
    const struct {
        int32_t delta;
        int32_t notches;
    } cases[] = {{0, 0}, {120, 1}, {-120, -1}, {360, 3}, {30, 1}, {-30, -1}, {250, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(SeamGameplayMouseNotches(c.delta), c.notches) << c.delta;
}

// Only the right button is captured, and only while the game camera
// exists; its drag turns the camera.
using SeamGameplayMouseDeviceTest = GrSceneTestDevice;

TEST_F(SeamGameplayMouseDeviceTest, ARightButtonDragTurnsTheGameCamera) {
    EXPECT_FALSE(SeamGameplayMouseCaptures(2));
    CPrefStoreTestRig prefs;
    prefs.Start();
    WorldViewCreate();
    EXPECT_FALSE(SeamGameplayMouseCaptures(2));
    const Vec3 start = {0.0f, 0.0f, 0.0f};
    WorldView()->PrepareGameRenderer(&start, 0.0f, 0, 0.0f);
    WorldView()->BeginGameRender();
    EXPECT_FALSE(SeamGameplayMouseCaptures(0));
    EXPECT_TRUE(SeamGameplayMouseCaptures(2));
    const float yaw = WorldViewInt::Camera::s_manager->GetCamera().GetYawTarget();
    SeamGameplayMouseLook(4, 200.0f, 0.0f);
    EXPECT_LT(WorldViewInt::Camera::s_manager->GetCamera().GetYawTarget(), yaw - 0.1f);
    WorldViewDestroy();
    prefs.Stop();
}

}  // namespace
