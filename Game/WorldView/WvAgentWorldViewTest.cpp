// The view's world view over the context: created and destroyed with the
// view, the game renderer prepared at the placement and current while the
// game camera is in use, the front end and a disconnection without one.

#include "Game/WorldView/WvAgentWorldView.h"

#include "Game/Pref/PrefStoreTestUtil.h"
#include "Game/WorldView/WvContext.h"
#include "Game/WorldView/WvGameRenderer.h"
#include "Game/WorldView/WvMapTestUtil.h"

#include "Engine/Gr/GrSceneTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What the world view of the tests reads: whether a file is pending, and
// the clocks.
bool s_wvAgentTestPending = false;
WorldViewInt::FrameClocks s_wvAgentTestNow = {};
bool WvAgentTestPending() {
    return s_wvAgentTestPending;
}
WorldViewInt::FrameClocks WvAgentTestClock() {
    return s_wvAgentTestNow;
}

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
    // A frame of the view that ends `ms` after the last, with or without
    // a pending file.
    // A frame of `ms` on the wall clock, of which the thread worked
    // `cpuMs` (all of it unless told).
    void Frame(CWvAgentWorldView& view, uint64_t ms, bool pending = false, uint64_t cpuMs = UINT64_MAX) {
        s_wvAgentTestNow.wallUs += ms * 1000;
        s_wvAgentTestNow.cpuUs += std::min(ms, cpuMs) * 1000;
        s_wvAgentTestPending = pending;
        view.Advance(float(ms) / 1000.0f, float(ms) / 1000.0f);
        view.Render(float(ms) / 1000.0f, 0);
    }

    CPrefStoreTestRig m_prefs;
    std::unique_ptr<CWvTestMap> m_map;
    CWvAgentWorldView m_view;
    // Over the same context, with the test's file state and clock.
    CWvAgentWorldView m_watched{WvAgentTestPending, WvAgentTestClock};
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

// At the end of a load the world draws under the loading scene (the camera
// still in its load mode): it is whole after enough frames in a row drawn
// with no file pending; a pending file or a new placement starts again.
TEST_F(WvAgentWorldViewTest, UnderTheLoadingSceneTheWorldDrawsUntilItsFramesAreWhole) {
    EXPECT_TRUE(m_watched.HasDrawnWholeFrame()) << "no world to wait for";
    m_watched.SetCameraMode(WORLD_VIEW_CAMERA_OTHER);
    m_watched.PlaceCamera({0.0f, 0.0f, 0.0f}, 0.0f, 0, false);
    EXPECT_FALSE(m_watched.HasDrawnWholeFrame()) << "a world not drawn yet";
    m_watched.DrawUnderLoadScene();
    EXPECT_EQ(State(), WORLD_VIEW_RENDER_GAME);
    const struct {
        const char* name;
        bool pending;
        bool place;
        uint32_t frames;
        bool whole;
    } steps[] = {
        {"files pending", true, false, 10, false},
        {"one frame short", false, false, WorldViewInt::CWholeFrames::NEEDED - 1, false},
        {"a file asked for", true, false, 1, false},
        {"whole frames in a row", false, false, WorldViewInt::CWholeFrames::NEEDED, true},
        {"placed again", false, true, 0, false},
        {"the new place's whole frames", false, false, WorldViewInt::CWholeFrames::NEEDED, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.place) {
            m_watched.PlaceCamera({500.0f, 0.0f, 0.0f}, 0.0f, 0, false);
            EXPECT_EQ(State(), WORLD_VIEW_RENDER_GAME) << "still drawn under the loading scene";
        }
        for (uint32_t i = 0; i < step.frames; ++i)
            Frame(m_watched, 40, step.pending);
        EXPECT_EQ(m_watched.HasDrawnWholeFrame(), step.whole);
    }
}

// The gameplay that ends the loading scene has the longest frame of its
// first seconds logged once, by the wall clock and by the thread's work,
// each the longest of its own; gameplay that follows no load has none.
TEST_F(WvAgentWorldViewTest, TheLongestFrameAfterTheLoadIsLoggedOnce) {
    CLogCatcher log;
    m_watched.SetCameraMode(WORLD_VIEW_CAMERA_OTHER);
    m_watched.PlaceCamera({0.0f, 0.0f, 0.0f}, 0.0f, 0, false);
    m_watched.DrawUnderLoadScene();
    for (uint32_t i = 0; i < WorldViewInt::CWholeFrames::NEEDED; ++i)
        Frame(m_watched, 40);
    Frame(m_watched, 3000);  // shaders built under the loading scene
    m_watched.SetCameraMode(WORLD_VIEW_CAMERA_GAME);
    Frame(m_watched, 120, false, 30);  // the first frame of the game, on a busy machine
    Frame(m_watched, 90, false, 80);   // the thread's longest work
    const uint64_t framesOfTheSpan = WorldViewInt::WORLD_VIEW_FRAME_WATCH_SECONDS * 1000 / 20;
    for (uint64_t i = 0; i < 2 * framesOfTheSpan; ++i)
        Frame(m_watched, 20);
    const std::vector<std::u16string> expected = {
        u"World: the loading scene ends, the world whole",
        u"World: longest frame of the first 5 s after the load: 120 ms, 80 ms of the thread's processor time",
    };
    EXPECT_EQ(log.Texts(LOG_SEVERITY_DEBUG), expected);

    // A cut-scene's end, say, returns to the game camera without a load.
    m_watched.SetCameraMode(WORLD_VIEW_CAMERA_OTHER);
    m_watched.SetCameraMode(WORLD_VIEW_CAMERA_GAME);
    for (uint64_t i = 0; i < 2 * framesOfTheSpan; ++i)
        Frame(m_watched, 20);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_DEBUG), expected);
}

}  // namespace
