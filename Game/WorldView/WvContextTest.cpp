// The world view context: its neutral answers without a renderer, the
// renderer switching, the viewport, the world-render counter, the
// listeners, the accessors' checks, the camera tables and the mouse look.

#include "Game/WorldView/WvContext.h"

#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Pref/PrefStoreTestUtil.h"
#include "Game/WorldView/WvCamera.h"
#include "Game/WorldView/WvGameRenderer.h"
#include "Game/WorldView/WvManager.h"
#include "Game/WorldView/WvMapTestUtil.h"
#include "Tests/AssertCatcher.h"

#include "Engine/Gr/GrSceneTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Fixture for the tests that need a live context. SetUp brings up the device, the preferences and
// the map before WorldViewCreate. The context belongs to the module, so m_context only borrows it
// and is stale once TearDown has run.
class WvContextTest : public GrSceneTestDevice {
protected:
    void SetUp() override {
        GrSceneTestDevice::SetUp();
        m_prefs.Start();
        m_map = std::make_unique<CWvTestMap>();
        WorldViewCreate();
        m_context = WorldViewInt::s_context;
        ASSERT_NE(m_context, nullptr);
    }
    // Undoes SetUp in reverse, so the context is destroyed while the map, the preferences and the
    // device still exist.
    void TearDown() override {
        WorldViewDestroy();
        m_map.reset();
        m_prefs.Stop();
        GrSceneTestDevice::TearDown();
    }
    // Builds a game renderer at a fixed start point but leaves it waiting: the render state
    // changes only when BeginGameRender takes it over.
    void Prepare() {
        const Vec3 start = {100.0f, 200.0f, 0.0f};
        m_context->PrepareGameRenderer(&start, 0.0f, 0, 0.0f);
    }

    CPrefStoreTestRig m_prefs;
    std::unique_ptr<CWvTestMap> m_map;
    WorldViewInt::CContext* m_context = nullptr;
};

// Stores each call as a (mode, on) pair in order of arrival, so a comparison with a list checks
// the number, the order and the content of the calls together.
class CWvContextTestListener final : public IWorldViewNotify {
public:
    void OnCameraModeChanged(int mode, int on) override { calls.emplace_back(mode, on); }
    std::vector<std::pair<int, int>> calls;
};

TEST_F(WvContextTest, WithoutARendererTheQueriesAnswerNeutralValues) {
    float zNear = 0.0f;
    float zFar = 0.0f;
    m_context->GetDepthRange(&zNear, &zFar);
    EXPECT_EQ(zNear, 1.0f);
    EXPECT_EQ(zFar, 2.0f);
    const Vec2 screen = {0.5f, 0.5f};
    // The outputs start non-zero here and below, so the zeros checked afterwards prove that the
    // context wrote them.
    Vec3 origin = {1.0f, 1.0f, 1.0f};
    Vec3 direction = {1.0f, 1.0f, 1.0f};
    m_context->GetWorldRay(&screen, &origin, &direction);
    EXPECT_EQ(origin, (Vec3{}));
    EXPECT_EQ(direction, (Vec3{}));
    const Vec3 point = {10.0f, 0.0f, 0.0f};
    Vec2 seen = {3.0f, 4.0f};
    float distance = 7.0f;
    // The returned pointer must be the caller's own buffer when one is given.
    EXPECT_EQ(m_context->WorldToScreen(&point, &seen, &distance), &seen);
    EXPECT_EQ(seen.x, 0.0f);
    EXPECT_EQ(seen.y, 0.0f);
    EXPECT_EQ(distance, 0.0f);
    // Null outputs are the context's own; the answer stays readable.
    const Vec2* own = m_context->WorldToScreen(&point, nullptr, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->x, 0.0f);
    EXPECT_EQ(m_context->IsCameraAvailable(), 0);
}

// Without a renderer the call is reported and still returns. A prepared renderer that is not yet
// current is enough to make the camera available, so the second call reports nothing.
TEST_F(WvContextTest, CameraUseWithoutAGameRendererIsReported) {
    CAssertCatcher asserts;
    m_context->GetCameraPitch();
    EXPECT_TRUE(asserts.Saw("IsCameraAvailable()"));
    asserts.Clear();
    Prepare();
    m_context->GetCameraPitch();
    EXPECT_EQ(asserts.Count(), 0u);
}

enum WvContextTestStep { WV_PREPARE, WV_GAME, WV_CINEMA, WV_END };

TEST_F(WvContextTest, TheRendererSwitchesFollowTheRenderState) {
    // Each row gives the steps to run and the state expected after them. BeginGameRender uses up
    // the prepared renderer, which is why "game" ends with none waiting, and a repeated call keeps
    // the game state. A cut-scene request is ignored while the game renders, but otherwise it
    // drops a renderer that was prepared. The "end" row prepares a second renderer during the game
    // to show that EndRender discards that one as well as the current one.
    const struct {
        const char* name;
        std::vector<WvContextTestStep> steps;
        int state;
        int available;
        bool prepared;
    } cases[] = {
        {"prepared only", {WV_PREPARE}, WORLD_VIEW_RENDER_NONE, 1, true},
        {"game", {WV_PREPARE, WV_GAME}, WORLD_VIEW_RENDER_GAME, 1, false},
        {"game twice", {WV_PREPARE, WV_GAME, WV_GAME}, WORLD_VIEW_RENDER_GAME, 1, false},
        {"cut-scene in the game", {WV_PREPARE, WV_GAME, WV_CINEMA}, WORLD_VIEW_RENDER_GAME, 1, false},
        {"cut-scene", {WV_CINEMA}, WORLD_VIEW_RENDER_CINEMA, 0, false},
        {"cut-scene drops the prepared", {WV_PREPARE, WV_CINEMA}, WORLD_VIEW_RENDER_CINEMA, 0, false},
        {"cut-scene kept", {WV_CINEMA, WV_PREPARE, WV_CINEMA}, WORLD_VIEW_RENDER_CINEMA, 0, false},
        {"cut-scene to game", {WV_CINEMA, WV_PREPARE, WV_GAME}, WORLD_VIEW_RENDER_GAME, 1, false},
        {"end", {WV_PREPARE, WV_GAME, WV_PREPARE, WV_END}, WORLD_VIEW_RENDER_NONE, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const WvContextTestStep step : c.steps) {
            switch (step) {
            case WV_PREPARE: Prepare(); break;
            case WV_GAME: m_context->BeginGameRender(); break;
            case WV_CINEMA: m_context->BeginCinemaRender(); break;
            case WV_END: m_context->EndRender(); break;
            }
        }
        EXPECT_EQ(m_context->GetRenderState(), c.state);
        EXPECT_EQ(m_context->IsCameraAvailable(), c.available);
        EXPECT_EQ(m_context->GetPreparedGameRenderer() != nullptr, c.prepared);
        // A current renderer exists exactly when the state is not WORLD_VIEW_RENDER_NONE.
        EXPECT_EQ(m_context->GetRenderer() != nullptr, c.state != WORLD_VIEW_RENDER_NONE);
        // All rows share one context, so each must leave it without a renderer for the next.
        m_context->EndRender();
    }
}

// The game render needs a prepared renderer: without one it is reported and
// the current renderer stays.
TEST_F(WvContextTest, TheGameRenderWithoutAPreparedRendererKeepsTheCurrentOne) {
    // Starting from a cut-scene gives the failed switch something to lose: both the state and the
    // renderer must survive it.
    m_context->BeginCinemaRender();
    CAssertCatcher asserts;
    m_context->BeginGameRender();
    EXPECT_TRUE(asserts.Saw("m_preparedGameRenderer"));
    EXPECT_EQ(m_context->GetRenderState(), WORLD_VIEW_RENDER_CINEMA);
    EXPECT_NE(m_context->GetRenderer(), nullptr);
}

// SetViewport answers 1 only for a rectangle that differs from the stored one. The stored one
// starts as the full screen, so passing that first is no change.
TEST_F(WvContextTest, AnUnchangedViewportTouchesNoRenderer) {
    Prepare();
    const WorldViewRect same = WORLD_VIEW_FULL_RECT;
    EXPECT_EQ(m_context->SetViewport(&same), 0);
    const WorldViewRect tile = {-1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(m_context->SetViewport(&tile), 1);
    // The new rectangle reaches a renderer that is prepared but not yet current. The reference
    // belongs to that renderer, so the check after the second Prepare fetches the renderer again.
    const WorldViewRect& given = m_context->GetPreparedGameRenderer()->GetViewport();
    EXPECT_EQ(given.y0, 0.0f);
    EXPECT_EQ(given.x1, 0.0f);
    EXPECT_EQ(m_context->SetViewport(&tile), 0);
    // A renderer made later starts with the stored rectangle.
    Prepare();
    EXPECT_EQ(m_context->GetPreparedGameRenderer()->GetViewport().x1, 0.0f);
}

// The calls nest: two disables and one enable leave 1, and the second enable brings it to 0. A
// third is reported and must leave 0 rather than -1.
TEST_F(WvContextTest, AnUnbalancedEnableIsReportedAndTheCounterStaysAtZero) {
    m_context->DisableWorldRender();
    m_context->DisableWorldRender();
    m_context->EnableWorldRender();
    EXPECT_EQ(m_context->GetDisableWorldRender(), 1);
    m_context->EnableWorldRender();
    CAssertCatcher asserts;
    m_context->EnableWorldRender();
    EXPECT_TRUE(asserts.Saw("m_disableWorldRender"));
    EXPECT_EQ(m_context->GetDisableWorldRender(), 0);
}

TEST_F(WvContextTest, ListenersHearCameraModeChangesOnce) {
    CWvContextTestListener first;
    CWvContextTestListener second;
    m_context->RegisterNotify(&first);
    // Registering the same listener twice must not double its calls; the list expected for it
    // below has one entry per change.
    m_context->RegisterNotify(&first);
    m_context->RegisterNotify(&second);
    WorldViewNotifyCameraModeChanged(4, 1);
    // Leaves before the mode turns off, so the second listener hears only {4, 1}.
    m_context->UnregisterNotify(&second);
    WorldViewNotifyCameraModeChanged(4, 0);
    EXPECT_EQ(first.calls, (std::vector<std::pair<int, int>>{{4, 1}, {4, 0}}));
    EXPECT_EQ(second.calls, (std::vector<std::pair<int, int>>{{4, 1}}));
    // The listener lives on the stack and the context outlives it until TearDown, so it must be
    // taken off the list before the test returns.
    m_context->UnregisterNotify(&first);
}

// Through the camera manager: a mode flag that turns on or off is told.
TEST_F(WvContextTest, TheCameraModesReachTheListeners) {
    Prepare();
    CWvContextTestListener listener;
    m_context->RegisterNotify(&listener);
    m_context->SetCameraMode(WorldViewInt::Camera::CAMERA_FLAG_MOUSE_LOOK, 1);
    // Repeating a value is no change: the three calls with 1, 1, 0 give two notifications.
    m_context->SetCameraMode(WorldViewInt::Camera::CAMERA_FLAG_MOUSE_LOOK, 1);
    m_context->SetCameraMode(WorldViewInt::Camera::CAMERA_FLAG_MOUSE_LOOK, 0);
    m_context->UnregisterNotify(&listener);
    const int mode = WorldViewInt::Camera::CAMERA_FLAG_MOUSE_LOOK;
    EXPECT_EQ(listener.calls, (std::vector<std::pair<int, int>>{{mode, 1}, {mode, 0}}));
}

// With the debug flag set, a request for the reverse view has no effect; once the flag is cleared
// the same request works. The last step checks that the view ends up off when it is switched off
// with debugging on again.
TEST_F(WvContextTest, TheReverseViewIsRefusedWhileDebugging) {
    Prepare();
    m_context->SetCameraMode(WorldViewInt::Camera::CAMERA_FLAG_DEBUG, 1);
    m_context->SetReverseCamera(1);
    EXPECT_EQ(WorldViewInt::Camera::s_manager->GetReverseCamera(), 0);
    m_context->SetCameraMode(WorldViewInt::Camera::CAMERA_FLAG_DEBUG, 0);
    m_context->SetReverseCamera(1);
    EXPECT_NE(WorldViewInt::Camera::s_manager->GetReverseCamera(), 0);
    m_context->SetCameraMode(WorldViewInt::Camera::CAMERA_FLAG_DEBUG, 1);
    m_context->SetReverseCamera(0);
    EXPECT_EQ(WorldViewInt::Camera::s_manager->GetReverseCamera(), 0);
}

TEST_F(WvContextTest, TheCameraControlsAreTheTables) {
    Prepare();
    int count = 0;
    const int* keys = nullptr;
    m_context->GetCameraKeys(&count, &keys);
    ASSERT_EQ(count, 22);
    // The comparison covers the order as well as the values, so reordering the key table fails
    // here too.
    const std::vector<int> expected = {49, 50, 51, 65, 67, 68, 69, 70, 75, 81, 82, 83, 85, 87, 86, 88, 90, 0, 7, 8, 21, 1};
    EXPECT_EQ(std::vector<int>(keys, keys + count), expected);
    const int* buttons = nullptr;
    m_context->GetCameraButtons(&count, &buttons);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(buttons[0], 129);
    CAssertCatcher asserts;
    // A null output is reported under its parameter name, for the count and for the array alike.
    m_context->GetCameraKeys(nullptr, &keys);
    m_context->GetCameraButtons(&count, nullptr);
    EXPECT_TRUE(asserts.Saw("keyCount"));
    EXPECT_TRUE(asserts.Saw("buttonArray"));
}

// The inverted-look preference turns an upward movement into a downward
// pitch change; the yaw is never inverted.
TEST_F(WvContextTest, TheInvertedLookPreferenceFlipsThePitchOnly) {
    Prepare();
    m_context->BeginGameRender();
    const struct {
        int invert;
        float sign;
    } cases[] = {{0, 1.0f}, {1, -1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invert);
        PrefSetFlag(PREF_FLAG_ACCOUNT_25, c.invert);
        // Mouse look adds to the current targets, so each row starts again from zero angles.
        m_context->SetCameraAngles(0.0f, 0.0f);
        const Vec2 delta = {-30.0f, -40.0f};
        // Button value 4 is bit 2, one of the two bits that turn the camera. The delta of -30, -40
        // gives a yaw of +0.0628, since yaw subtracts the movement, and a pitch of -0.0838, or
        // +0.0838 when inverted.
        m_context->OnMouseLook(4, &delta);
        const WorldViewInt::Camera::CCamera& rig = WorldViewInt::Camera::s_manager->GetCamera();
        EXPECT_NEAR(rig.GetPitchTarget(), c.sign * -40.0f * 0.002094395f, 1e-5f);
        EXPECT_NEAR(rig.GetYawTarget(), 30.0f * 0.002094395f, 1e-5f);
        // Mouse look also restarts the rig's count of time since the last input.
        EXPECT_EQ(rig.GetTimeSinceInput(), 0.0f);
    }
    PrefSetFlag(PREF_FLAG_ACCOUNT_25, 0);
}

TEST_F(WvContextTest, TheInputHoldMakesTheCameraInputActive) {
    Prepare();
    // Shows that a freshly prepared camera has no active input, so the 1 that follows can come
    // only from the hold.
    EXPECT_EQ(m_context->IsCameraInputActive(), 0);
    m_context->SetCameraInputHold(1);
    EXPECT_EQ(m_context->IsCameraInputActive(), 1);
    m_context->SetCameraInputHold(0);
    EXPECT_EQ(m_context->IsCameraInputActive(), 0);
}

// Runs without the fixture because it needs to start with no context at all.
TEST(WvContextAccessorTest, TheAccessorsReportAMissingOrSecondContext) {
    CAssertCatcher asserts;
    EXPECT_FALSE(WorldViewExists());
    EXPECT_EQ(WorldView(), nullptr);
    EXPECT_TRUE(asserts.Saw("WorldViewInt::s_context"));
    WorldViewDestroy();
    // WorldView and WorldViewDestroy each report the missing context once; WorldViewExists only
    // asks and reports nothing.
    EXPECT_EQ(asserts.Count(), 2u);
    WorldViewCreate();
    IWorldView* first = WorldView();
    // A second create is reported and keeps the first context, as the unchanged pointer shows.
    WorldViewCreate();
    EXPECT_TRUE(asserts.Saw("!WorldViewInt::s_context"));
    EXPECT_EQ(WorldView(), first);
    // A listener left at the end is reported.
    CWvContextTestListener listener;
    first->RegisterNotify(&listener);
    // The leftover listener is reported, yet the context is still destroyed.
    WorldViewDestroy();
    EXPECT_TRUE(asserts.Saw("m_notifier.IsEmpty()"));
    EXPECT_FALSE(WorldViewExists());
}

}  // namespace
