// The view's world view over the context: created and destroyed with the
// view, the game renderer prepared at the placement and current while the
// game camera is in use, the front end and a disconnection without one.

#include "Game/WorldView/WvAgentWorldView.h"

#include "Game/Pref/PrefStoreTestUtil.h"
#include "Game/WorldView/WvContext.h"
#include "Game/WorldView/WvGameRenderer.h"
#include "Game/WorldView/WvMapTestUtil.h"

#include "Engine/Gr/GrSceneTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class WvAgentWorldViewTest : public GrSceneTestDevice {
protected:
    void SetUp() override {
        GrSceneTestDevice::SetUp();
        m_prefs.Start();
        m_map = std::make_unique<CWvTestMap>();
        m_view.Create();
    }
    void TearDown() override {
        m_view.Destroy();
        EXPECT_FALSE(WorldViewExists());
        m_map.reset();
        m_prefs.Stop();
        GrSceneTestDevice::TearDown();
    }
    int State() const { return WorldViewInt::s_context->GetRenderState(); }

    CPrefStoreTestRig m_prefs;
    std::unique_ptr<CWvTestMap> m_map;
    CWvAgentWorldView m_view;
};

TEST_F(WvAgentWorldViewTest, ThePlacedCameraLooksAtThePlaceFromBehind) {
    ASSERT_TRUE(WorldViewExists());
    Vec3 eye, target;
    EXPECT_FALSE(m_view.GetCamera(&eye, &target));
    const Vec3 place = {1000.0f, -500.0f, 40.0f};
    m_view.PlaceCamera(place, 0.0f, 0, false);
    ASSERT_TRUE(m_view.GetCamera(&eye, &target));
    // Facing +x: the eye stands behind (smaller x) and above (smaller z).
    EXPECT_LT(eye.x, place.x);
    EXPECT_NEAR(eye.y, place.y, 1e-2f);
    EXPECT_LT(eye.z, target.z);
    EXPECT_NEAR(target.x, place.x, 1.0f);
    EXPECT_NEAR(target.y, place.y, 1.0f);
}

// The game renderer is current while the game camera is in use; the front
// end's scenes draw their backgrounds through the cut-scene renderer, which
// discards a game renderer prepared before.
TEST_F(WvAgentWorldViewTest, TheGameRendererIsCurrentWhileTheGameCameraIsInUse) {
    const Vec3 place = {0.0f, 0.0f, 0.0f};
    const struct {
        const char* name;
        uint32_t modeBefore;
        uint32_t modeAfter;
        int state;
    } cases[] = {
        {"placed in the front end", WORLD_VIEW_CAMERA_FRONTEND, WORLD_VIEW_CAMERA_FRONTEND, WORLD_VIEW_RENDER_CINEMA},
        {"placed while loading, then played", WORLD_VIEW_CAMERA_OTHER, WORLD_VIEW_CAMERA_GAME, WORLD_VIEW_RENDER_GAME},
        {"placed while playing", WORLD_VIEW_CAMERA_GAME, WORLD_VIEW_CAMERA_GAME, WORLD_VIEW_RENDER_GAME},
        {"played, then the front end", WORLD_VIEW_CAMERA_GAME, WORLD_VIEW_CAMERA_FRONTEND, WORLD_VIEW_RENDER_CINEMA},
        {"played, then a load screen", WORLD_VIEW_CAMERA_GAME, WORLD_VIEW_CAMERA_OTHER, WORLD_VIEW_RENDER_GAME},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_view.SetCameraMode(c.modeBefore);
        m_view.PlaceCamera(place, 0.0f, 0, false);
        m_view.SetCameraMode(c.modeAfter);
        EXPECT_EQ(State(), c.state);
        if (c.state == WORLD_VIEW_RENDER_CINEMA) {
            EXPECT_EQ(WorldViewInt::s_context->GetPreparedGameRenderer(), nullptr);
        }
        m_view.OnDisconnected();
        EXPECT_EQ(State(), WORLD_VIEW_RENDER_NONE);
        m_view.SetCameraMode(WORLD_VIEW_CAMERA_FRONTEND);
    }
}

// A second placement while playing replaces the game renderer at once.
TEST_F(WvAgentWorldViewTest, ARelocationWhilePlayingMovesTheCamera) {
    m_view.SetCameraMode(WORLD_VIEW_CAMERA_GAME);
    m_view.PlaceCamera({0.0f, 0.0f, 0.0f}, 0.0f, 0, false);
    m_view.PlaceCamera({5000.0f, 0.0f, 0.0f}, 0.0f, 0, false);
    EXPECT_EQ(State(), WORLD_VIEW_RENDER_GAME);
    Vec3 eye, target;
    ASSERT_TRUE(m_view.GetCamera(&eye, &target));
    EXPECT_NEAR(target.x, 5000.0f, 1.0f);
}

TEST_F(WvAgentWorldViewTest, TheProjectionWindowIsTheViewport) {
    m_view.PlaceCamera({0.0f, 0.0f, 0.0f}, 0.0f, 0, false);
    m_view.SetProjectionWindow(0.0f, -1.0f, 1.0f, 0.0f);
    const WorldViewRect& rect = WorldViewInt::s_context->GetPreparedGameRenderer()->GetViewport();
    EXPECT_EQ(rect.x0, 0.0f);
    EXPECT_EQ(rect.y1, 0.0f);
}

}  // namespace
