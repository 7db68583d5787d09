#include "Game/View/ViewTestUtil.h"

#include "Engine/Cinema/CinContextTestUtil.h"
#include "Engine/Cinema/CinCoreTestUtil.h"
#include "Engine/Event/Evt.h"
#include "Engine/Event/EvtOs.h"
#include "Game/Net/GcTrans.h"
#include "Game/View/ViewSession.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records the view changes it is told of.
class CViewChangeRecorder : public View::IViewContextNotify {
public:
    void OnViewChanged(uint32_t oldView, uint32_t newView) override {
        changes.push_back({oldView, newView});
    }
    // Pairs of old and new view in the order they were told, so comparing the whole vector checks
    // order and count together.
    std::vector<std::pair<uint32_t, uint32_t>> changes;
};

class ViewContextTest : public testing::Test {
protected:
    // The clock is set before the context is made because idle time counts from construction: the
    // activity test expects 5 seconds after moving the clock by 5000 ms.
    void SetUp() override {
        s_viewFakeNow = 100000;
        m_savedFps = EvtGetFrameRateLimit();
        m_view = std::make_unique<View::CContext>(m_modules.Get());
    }
    // Both caps outlive the context. A cap left at the load view's or still screen's rate would
    // leak into whichever test runs next.
    void TearDown() override {
        EvtSetFrameRateLimit(m_savedFps);
        EvtSetIdleFrameRateLimit(0);
    }

    // Steady frames leave the average step at 0.03 s without error.
    void StepFrames(uint32_t count, uint32_t ms) {
        for (uint32_t i = 0; i < count; ++i)
            m_view->OnFrame(ms);
    }

    // Declared before the context so that it is destroyed after it; the context works on these
    // modules until its own destructor ends.
    CViewTestModules m_modules;
    std::unique_ptr<View::CContext> m_view;
    uint32_t m_savedFps = 0;
};

TEST_F(ViewContextTest, SetViewRepeatsOnlyTheGameLoadView) {
    CViewChangeRecorder recorder;
    m_view->AddNotify(&recorder);
    m_view->SetView(VIEW_CHAR_SELECT);
    m_view->SetView(VIEW_CHAR_SELECT);
    m_view->SetView(VIEW_GAME_LOAD);
    m_view->SetView(VIEW_GAME_LOAD);
    // Four calls give three changes: the second character select is dropped, while the second game
    // load is told with the same view as old and new. The first old view is VIEWS, since a fresh
    // context shows none.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {VIEWS, VIEW_CHAR_SELECT}, {VIEW_CHAR_SELECT, VIEW_GAME_LOAD}, {VIEW_GAME_LOAD, VIEW_GAME_LOAD}};
    EXPECT_EQ(recorder.changes, expected);
    EXPECT_EQ(m_modules.frame.messages.size(), expected.size());
    // The context outlives this local listener and keeps only a plain pointer to it, so the
    // listener has to leave the list before it goes out of scope.
    m_view->RemoveNotify(&recorder);
}

// A front-end screen without the user's input for five seconds draws at
// half the usual rate, until the next input; the game never slows down.
TEST_F(ViewContextTest, AStillScreenWithoutInputSlowsDown) {
    struct Step {
        uint32_t view;
        uint32_t ms;  // the clock moves by this before the frame
        bool input;   // the user typed a character before the frame
        uint32_t idle;
    };
    // The limit is reached at exactly 5000 ms: 4999 keeps the full rate, one more slows it. Input
    // restarts the count, so 4000 and then 1000 reach it again. Changing the view is not input:
    // after 60000 silent milliseconds in gameplay, character select is slow from its first frame.
    const Step steps[] = {
        {VIEW_LOGIN, 0, false, 0},          {VIEW_LOGIN, 4999, false, 0},
        {VIEW_LOGIN, 1, false, VIEW_STILL_FPS}, {VIEW_LOGIN, 100, true, 0},
        {VIEW_LOGIN, 4000, false, 0},       {VIEW_LOGIN, 1000, false, VIEW_STILL_FPS},
        {VIEW_GAMEPLAY, 0, false, 0},       {VIEW_GAMEPLAY, 60000, false, 0},
        {VIEW_CHAR_SELECT, 0, false, VIEW_STILL_FPS}, {VIEW_CHAR_CREATE, 0, true, 0},
        {VIEW_CHAR_CREATE, 5000, false, VIEW_STILL_FPS},
    };
    const uint8_t character[16] = {'a'};
    for (const Step& step : steps) {
        if (m_view->GetView() != step.view)
            m_view->SetView(step.view);
        s_viewFakeNow += step.ms;
        // Reports the character as dispatched without a real window message, which is enough for
        // the context to notice input at its next frame.
        if (step.input)
            EvtOsUpdateDispatched(EVENT_CHAR, character);
        // The 30 ms step is separate from the fake clock; the still-screen delay is measured on
        // the clock alone.
        m_view->OnFrame(30);
        EXPECT_EQ(EvtGetIdleFrameRateLimit(), step.idle) << "view " << step.view << " at " << s_viewFakeNow;
    }
}

TEST_F(ViewContextTest, AListenerMayRemoveItselfWhileTold) {
    class CLeaver : public View::IViewContextNotify {
    public:
        explicit CLeaver(View::CContext* view) : m_view(view) {}
        void OnViewChanged(uint32_t, uint32_t) override { m_view->RemoveNotify(this); }

    private:
        View::CContext* m_view;
    };
    CLeaver leaver(m_view.get());
    CViewChangeRecorder recorder;
    // The leaver stands ahead of the recorder on purpose. When it removes itself during the first
    // change, a plain walk by index would skip the recorder, which would then hold one change
    // instead of two.
    m_view->AddNotify(&leaver);
    m_view->AddNotify(&recorder);
    m_view->SetView(VIEW_LOGIN);
    m_view->SetView(VIEW_CHAR_SELECT);
    EXPECT_EQ(recorder.changes.size(), 2u);
    m_view->RemoveNotify(&recorder);
}

TEST_F(ViewContextTest, NotifyListMisuseIsReported) {
    CViewChangeRecorder recorder;
    CAssertCatcher asserts;
    m_view->AddNotify(&recorder);
    // The repeated add must be reported and also refused. Had it stored a second entry, the second
    // removal below would find it and report nothing.
    m_view->AddNotify(&recorder);
    EXPECT_TRUE(asserts.Saw("!iterator.IsValid()"));
    m_view->RemoveNotify(&recorder);
    m_view->RemoveNotify(&recorder);
    EXPECT_TRUE(asserts.Saw("iterator.IsValid()"));
    m_view->SetView(VIEW_LOGIN);
    EXPECT_TRUE(recorder.changes.empty());
}

TEST_F(ViewContextTest, LoadViewsCapTheFrameRateAndRestoreTheSavedCap) {
    struct Step {
        uint32_t view;
        uint32_t fps;
    };
    // Gameplay's 60 is saved on entering a load view and restored on leaving it. Going from game
    // load straight to relocate also ends at 60: the second load view runs at the restored cap,
    // not at VIEW_LOAD_FPS.
    const Step steps[] = {
        {VIEW_GAMEPLAY, 60},       {VIEW_GAME_RELOCATE, VIEW_LOAD_FPS}, {VIEW_GAMEPLAY, 60},
        {VIEW_GAME_LOAD, VIEW_LOAD_FPS}, {VIEW_GAME_RELOCATE, 60},    {VIEW_GAMEPLAY, 60},
    };
    EvtSetFrameRateLimit(60);
    for (const Step& step : steps) {
        m_view->SetView(step.view);
        EXPECT_EQ(EvtGetFrameRateLimit(), step.fps) << "view " << step.view;
    }
}

TEST_F(ViewContextTest, ViewChangesDriveMovementAndCharacterCreation) {
    m_view->SetView(VIEW_CHAR_SELECT);
    m_view->SetView(VIEW_CHAR_CREATE);
    m_view->SetView(VIEW_CHAR_CREATE_CINEMA_LOAD);
    m_view->SetView(VIEW_CHAR_SELECT);
    m_view->SetView(VIEW_GAMEPLAY);
    m_view->SetView(VIEW_GAME_RELOCATE);
    // Five of the six changes lie after character select, yet creation is entered and left just
    // once, so passing through its cinema load view adds no second pair. Movement goes on with
    // gameplay and off again with relocation.
    const ViewCallLog expected = {"CharCreateEnter", "CharCreateLeave", "MovementOn", "MovementOff"};
    EXPECT_EQ(m_modules.log, expected);
    EXPECT_EQ(m_modules.worldView.cameraMode, WORLD_VIEW_CAMERA_OTHER);
}

TEST_F(ViewContextTest, LoadAndStayColumns) {
    struct Case {
        uint32_t view;
        bool load;
        bool stay;
    };
    // The two columns are independent: cinema load, blank and login refuse to be left without
    // counting as load screens, and the creation cinema's load view is a load screen that can be
    // left.
    const Case cases[] = {
        {VIEW_PERSISTENT, false, false},   {VIEW_CHAR_CREATE_CINEMA_LOAD, true, false},
        {VIEW_CHAR_SELECT_LOAD, true, true}, {VIEW_CHAR_SELECT, false, false},
        {VIEW_LOGIN_WAIT, true, true},     {VIEW_CINEMA_LOAD, false, true},
        {VIEW_GAME_CINEMA_LOAD, true, true}, {VIEW_BLANK, false, true},
        {VIEW_GAME_LOAD, true, true},      {VIEW_MAP_CINEMATIC, false, false},
        {VIEW_GAME_RELOCATE, true, true},  {VIEW_GAMEPLAY, false, false},
        {VIEW_LOGIN, false, true},         {VIEWS, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ViewIsLoadScreen(c.view), c.load) << c.view;
        // VIEWS stands for no view, so it is only asked about and never set.
        if (c.view == VIEWS)
            continue;
        m_view->SetView(c.view);
        EXPECT_EQ(m_view->CanLeaveView(), c.stay ? 0u : 1u) << c.view;
    }
}

TEST_F(ViewContextTest, SessionTimeLeftCountsDownInAFortyMinuteWindow) {
    m_view->SetSessionTimeLeft(600000);
    EXPECT_EQ(m_view->GetSessionTimeLeft(), 600000u);
    s_viewFakeNow += 599999;
    EXPECT_EQ(m_view->GetSessionTimeLeft(), 1u);
    s_viewFakeNow += 1;
    EXPECT_EQ(m_view->GetSessionTimeLeft(), 0u);
    // 3000000 ms is more than the 2400000 ms window; such a value reads as no time left, not as a
    // full window.
    m_view->SetSessionTimeLeft(3000000);
    EXPECT_EQ(m_view->GetSessionTimeLeft(), 0u);
    m_view->ResetSessionTimer();
    EXPECT_EQ(m_view->GetSessionTimeLeft(), VIEW_SESSION_WINDOW_MS);
}

TEST(ViewSmoothStepTest, ATimeScaleOfZeroRunsDownOverEightFrames) {
    View::CStepSmoother smoother;
    for (int i = 0; i < 10; ++i)
        View::ViewSmoothStep(&smoother, 0.03f);
    ASSERT_FLOAT_EQ(smoother.average, 0.03f);
    ASSERT_FLOAT_EQ(smoother.error, 0.0f);
    // Each zero step takes an eighth off the average, and the time given out too much is paid back
    // by an eighth a frame. First step: 0.03 * 7/8 = 0.02625, leaving an error of -0.02625.
    // Second: 0.02625 * 7/8 - 0.02625/8 = 0.0196875.
    const float expected[] = {0.02625f, 0.0196875f, 0.0143554676f, 0.0100488262f,
                              0.00659454148f, 0.00384681579f, 0.00168298185f, 0.0f};
    for (float step : expected) {
        View::ViewSmoothStep(&smoother, 0.0f);
        EXPECT_NEAR(smoother.smoothed, step, 1e-7f);
    }
    // The ninth step falls below zero as the error is still being paid back. The whole
    // milliseconds are unsigned and must stay 0 instead of wrapping round.
    View::ViewSmoothStep(&smoother, 0.0f);
    EXPECT_LT(smoother.smoothed, 0.0f);
    EXPECT_EQ(smoother.wholeMs, 0u);
}

TEST(ViewSmoothStepTest, ALongStepPassesWithTheAccumulatedError) {
    View::CStepSmoother smoother;
    View::ViewSmoothStep(&smoother, 0.0f);
    const float error = smoother.error;
    ASSERT_LT(error, 0.0f);
    // The long step skips the smoothing: 0.3 - 0.02625 = 0.27375 comes out at once, the error is
    // cleared, and the average keeps its 0.02625 so that one hitch does not distort later frames.
    View::ViewSmoothStep(&smoother, 0.3f);
    EXPECT_FLOAT_EQ(smoother.smoothed, 0.3f + error);
    EXPECT_EQ(smoother.error, 0.0f);
    EXPECT_EQ(smoother.average, 0.02625f);
}

TEST(ViewSmoothStepTest, WholeMillisecondsCarryTheirRemainder) {
    View::CStepSmoother smoother;
    uint32_t total = 0;
    for (int i = 0; i < 30; ++i) {
        View::ViewSmoothStep(&smoother, 0.0305f);
        total += smoother.wholeMs;
    }
    // The input adds up to 0.915 s. Dropping the half millisecond of each 30.5 ms step would lose
    // about 15 ms, well beyond the 2 ms allowed here for error not yet given out.
    EXPECT_NEAR(static_cast<float>(total) / 1000.0f + smoother.remainder, 30 * 0.0305f, 2e-3f);
}

// These run in each frame step, whether or not game time moves.
const ViewCallLog kViewFrameModules = {
    "Text", "Composite", "Character", "Portal", "Alert", "Sequence", "Audio", "GameAudio",
    "PortalLoader", "Cinema", "Cinematic", "Model", "BoundsStart", "Emblem", "Debug", "ModelLabels",
    "Hints", "Pvp", "QualityAssurance", "WebBrowser", "Wvw",
};
// These follow only when the smoothed game step is above zero, except BoundsSync, which runs
// either way.
const ViewCallLog kViewGameModules = {
    "Movement", "Missile", "Collide", "AgentSelect", "AgentView", "CloudSync", "Effect",
    "Marker", "MapLayout", "WorldMap", "WorldView", "Instance", "Minipet", "BoundsSync", "Ui",
    "Frame",
};

TEST_F(ViewContextTest, AFrameStepAdvancesTheModulesInOrder) {
    m_modules.map.created = true;
    // Drops whatever was logged before the frame, so that the comparison covers this one step.
    m_modules.log.clear();
    m_view->OnFrame(30);
    ViewCallLog expected = kViewFrameModules;
    expected.insert(expected.end(), kViewGameModules.begin(), kViewGameModules.end());
    expected.push_back("TextEnd");
    EXPECT_EQ(m_modules.log, expected);
    EXPECT_EQ(m_view->GetFrameCount(), 1u);
}

// The frame step drives the cinema's own context: a scene made from its
// bytes loads and is ready within a frame, plays once its host asks, ends
// at its length and, released, is dropped.
TEST_F(ViewContextTest, TheFrameStepPlaysTheCinemasScenesToTheirEnd) {
    CCinTestOwnContext cinema;
    CinTestScene desc;
    desc.sequences.resize(1);
    desc.sequences[0].name = 0x100;
    desc.sequences[0].length = 0.1f;
    const std::vector<uint8_t> bytes = CinTestSceneBytes(desc);
    CCinTestHost host;
    Cinema::IScene* scene = CinemaContextGet()->CreateSceneFromData(bytes.data(), uint32_t(bytes.size()), &host);
    ASSERT_NE(scene, nullptr);
    m_view->OnFrame(30);
    // One frame takes the scene through both states; it does not start by itself, hence the Play
    // call next.
    ASSERT_EQ(host.m_calls, (std::vector<std::string>{"Loading", "Ready"}));
    scene->Play(0.0f);
    m_view->OnFrame(30);
    EXPECT_TRUE(scene->IsPlaying());
    // Two advances of 0.05 s cover the 0.1 s length. The bound of four makes a scene that never
    // ends fail the test instead of hanging it.
    for (int frame = 0; frame < 4 && !scene->IsFinished(); ++frame) {
        CCinTestOwnContext::Advance(0.05f);
        m_view->OnFrame(30);
    }
    EXPECT_TRUE(scene->IsFinished());
    EXPECT_EQ(host.m_calls, (std::vector<std::string>{"Loading", "Ready", "Ended"}));
    scene->Release();
    m_view->OnFrame(30);
    EXPECT_EQ(CinemaContextGet()->GetSceneCount(), 0u);
}

TEST_F(ViewContextTest, WithoutAGameStepOnlyTheBoundsAreSynchronised) {
    m_view->SetTimeScale(0.0f);
    // With a time scale of 0 the smoothed step needs eight frames to run from the 0.03 s average
    // down to zero; only the ninth frame, logged below, has no game step.
    StepFrames(8, 30);
    m_modules.log.clear();
    m_view->OnFrame(30);
    ViewCallLog expected = kViewFrameModules;
    expected.insert(expected.end(), {"BoundsSync", "TextEnd"});
    EXPECT_EQ(m_modules.log, expected);
}

TEST_F(ViewContextTest, ActivityIsTheLastFrameInWhichTheMovementWasNotIdle) {
    s_viewFakeNow += 5000;
    m_view->OnFrame(30);
    EXPECT_FLOAT_EQ(m_view->GetIdleSeconds(), 5.0f);
    m_modules.movement.idle = false;
    // The clock has not moved since the last frame, so the idle time drops to 0 purely because the
    // movement is no longer idle.
    m_view->OnFrame(30);
    EXPECT_FLOAT_EQ(m_view->GetIdleSeconds(), 0.0f);
}

TEST(ViewContextCreateTest, OnlyTheDefaultKindExists) {
    CViewTestModules modules;
    {
        // The catcher lives in its own scope so that it covers only the refused kind, not the
        // default creation after it.
        CAssertCatcher asserts;
        EXPECT_EQ(ViewContextCreateWith(VIEW_CONTEXT_HEADLESS, modules.Get()), nullptr);
        EXPECT_TRUE(asserts.Saw("Not supported in this configuration!"));
        EXPECT_TRUE(asserts.Saw("s_context"));
    }
    View::IContext* view = ViewContextCreateWith(VIEW_CONTEXT_DEFAULT, modules.Get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ViewContextGet(), view);
    EXPECT_EQ(ViewContextGetDefault(), view);
    EXPECT_EQ(view->GetView(), VIEWS);
    ViewContextDestroy();
    EXPECT_EQ(ViewContextGet(), nullptr);
}

// The character select scene's requests reach the process's context; with
// none they do nothing and the licence counts as accepted.
TEST(ViewContextCreateTest, TheSceneRequestsReachTheProcessContext) {
    // This first part needs a process without a context, so an earlier test that left one behind
    // would break it.
    EXPECT_EQ(ViewIsEulaAccepted(), 1u);
    ViewSetSceneKind(VIEW_CHAR_SELECT);
    ViewPlayCharacter(u"Nobody");
    ViewDeleteCharacter(u"Nobody");
    ViewAcceptEula();

    CViewTestModules modules;
    View::IContext* view = ViewContextCreateWith(VIEW_CONTEXT_DEFAULT, modules.Get());
    ASSERT_NE(view, nullptr);
    ViewSetSceneKind(VIEW_CHAR_SELECT);
    EXPECT_EQ(view->GetView(), VIEW_CHAR_SELECT);
    // Setting the view has already sent a frame message; clearing leaves just those of the two
    // requests to compare.
    modules.frame.messages.clear();
    ViewPlayCharacter(u"Tamsin");
    ViewDeleteCharacter(u"Tamsin");
    EXPECT_EQ(modules.frame.messages, (std::vector<uint32_t>{VIEW_MSG_SELECT_REQUESTED, VIEW_MSG_DELETE_REQUESTED}));
    ViewContextDestroy();
    // The two requests queued account transactions with no server to end them.
    GcTransShutdown();
}

}  // namespace
