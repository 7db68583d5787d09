/*
 * Checks that mouse moves given to the mouse object reach the real game camera through the
 * process-wide game world, and that they are harmless before a camera exists. The fixture supplies
 * a graphics device, preferences and a bare map, while the test itself creates the world view.
 */
#include "Game/Ui/Scenes/Gameplay/GpMouseWorld.h"

#include "Engine/Gr/GrSceneTestUtil.h"
#include "Game/Pref/PrefStoreTestUtil.h"
#include "Game/WorldView/WvCamera.h"
#include "Game/WorldView/WvContext.h"
#include "Game/WorldView/WvManager.h"
#include "Game/WorldView/WvMapTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The game's mouse over a world view on a bare map.
class GpMouseGameWorldTest : public GrSceneTestDevice {
protected:
    void SetUp() override {
        GrSceneTestDevice::SetUp();
        m_prefs.Start();
        m_map = std::make_unique<CWvTestMap>();
    }
    // Undoes SetUp in reverse, with the world view destroyed before the map. The check is needed
    // because the test creates the world view, not SetUp.
    void TearDown() override {
        if (WorldViewExists())
            WorldViewDestroy();
        m_map.reset();
        m_prefs.Stop();
        GrSceneTestDevice::TearDown();
    }

    CPrefStoreTestRig m_prefs;
    std::unique_ptr<CWvTestMap> m_map;
};

// Nothing reaches a camera that is not there; a right-button look turns the
// game camera once it is.
TEST_F(GpMouseGameWorldTest, CapturedMovesTurnTheGameCamera) {
    Ui::Gameplay::CMouse mouse;
    Ui::Gameplay::IMouseWorld* world = Ui::Gameplay::GpMouseGameWorld();
    EXPECT_FALSE(world->IsCameraAvailable());
    // There is no world view at this point, so these two calls pass simply by returning.
    mouse.OnCapturedMove(4, {200, 0});
    mouse.OnWheel(240);
    WorldViewCreate();
    // Creating the world view is not enough: the camera counts as available only after the prepare
    // and begin calls below.
    EXPECT_FALSE(world->IsCameraAvailable());
    const Vec3 start = {0.0f, 0.0f, 0.0f};
    WorldView()->PrepareGameRenderer(&start, 0.0f, 0, 0.0f);
    WorldView()->BeginGameRender();
    EXPECT_TRUE(world->IsCameraAvailable());
    const float yaw = WorldViewInt::Camera::s_manager->GetCamera().GetYawTarget();
    mouse.OnCapturedMove(4, {200, 0});
    // A move of 200 to the right must lower the yaw target by more than 0.1.
    EXPECT_LT(WorldViewInt::Camera::s_manager->GetCamera().GetYawTarget(), yaw - 0.1f);
    EXPECT_FALSE(world->IsMouseLookActive());
    world->SetLeftButtonLook(true);
    EXPECT_TRUE(world->IsMouseLookActive());
    // The world object outlives this test, so the flag is cleared to keep it from reaching later
    // ones.
    world->SetLeftButtonLook(false);
}

}  // namespace
