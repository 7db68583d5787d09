/*
 * Checks the rounding of wheel turns to notches by itself, then capture and drag against a world
 * view on a test map. The fixture brings up the device, the preferences and the map in that order
 * and takes them down in reverse.
 */
#include "Game/Seams/GameplayMouse.h"

#include "Engine/Gr/GrSceneTestUtil.h"
#include "Game/Pref/PrefStoreTestUtil.h"
#include "Game/WorldView/WvCamera.h"
#include "Game/WorldView/WvContext.h"
#include "Game/WorldView/WvManager.h"
#include "Game/WorldView/WvMapTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(SeamGameplayMouseTest, AnyWheelTurnIsAtLeastOneNotch) {
    const struct {
        int32_t delta;
        int32_t notches;
    } cases[] = {{0, 0}, {120, 1}, {-120, -1}, {360, 3}, {30, 1}, {-30, -1}, {250, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(SeamGameplayMouseNotches(c.delta), c.notches) << c.delta;
}

// The gameplay mouse over a world view on a bare map.
class SeamGameplayMouseWorldTest : public GrSceneTestDevice {
protected:
    void SetUp() override {
        GrSceneTestDevice::SetUp();
        m_prefs.Start();
        m_map = std::make_unique<CWvTestMap>();
    }
    void TearDown() override {
        // The fixture does not create the world view, so it is destroyed only if a test did, and
        // before the map and preferences go.
        if (WorldViewExists())
            WorldViewDestroy();
        m_map.reset();
        m_prefs.Stop();
        GrSceneTestDevice::TearDown();
    }

    CPrefStoreTestRig m_prefs;
    std::unique_ptr<CWvTestMap> m_map;
};

// Only the right button is captured, and only while the game camera
// exists; its drag turns the camera.
TEST_F(SeamGameplayMouseWorldTest, ARightButtonDragTurnsTheGameCamera) {
    EXPECT_FALSE(SeamGameplayMouseCaptures(2));
    WorldViewCreate();
    // A world view alone is not enough: capture stays off until the camera is available, here
    // after PrepareGameRenderer and BeginGameRender.
    EXPECT_FALSE(SeamGameplayMouseCaptures(2));
    const Vec3 start = {0.0f, 0.0f, 0.0f};
    WorldView()->PrepareGameRenderer(&start, 0.0f, 0, 0.0f);
    WorldView()->BeginGameRender();
    EXPECT_FALSE(SeamGameplayMouseCaptures(0));
    EXPECT_TRUE(SeamGameplayMouseCaptures(2));
    const float yaw = WorldViewInt::Camera::s_manager->GetCamera().GetYawTarget();
    // The look call takes a mask, so the right button is 4 (1 << 2) here but index 2 for the
    // capture call. A dx of 200 must lower the yaw target by more than 0.1.
    SeamGameplayMouseLook(4, 200.0f, 0.0f);
    EXPECT_LT(WorldViewInt::Camera::s_manager->GetCamera().GetYawTarget(), yaw - 0.1f);
}

}  // namespace
