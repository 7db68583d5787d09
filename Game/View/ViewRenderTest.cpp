// First: it includes GoogleTest before Xlib.
#include "Kits/Win32/Win32TestDisplay.h"

#include "Game/View/ViewTestUtil.h"

#include "Core/Common/Prop.h"
#include "Engine/Event/EvtContext.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxWindowTestUtil.h"
#include "Engine/PostProc/PostProc.h"
#include "Game/Const/ConstTxtEmb.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <sstream>

namespace {

// One application of settings tries two depth formats with three vertex
// processing kinds each before it gives up.
constexpr uint32_t kViewTestCreationsPerApply = 6;

// The adapter's modes: the stored 1920 x 1080 at 144 Hz, the desktop's
// 1280 x 720 and the sizes of the last resorts.
constexpr D3DDISPLAYMODE kViewTestModes[] = {
    {1920, 1080, 60, D3DFMT_X8R8G8B8}, {1920, 1080, 144, D3DFMT_X8R8G8B8}, {1280, 720, 60, D3DFMT_X8R8G8B8},
    {1024, 768, 60, D3DFMT_X8R8G8B8},  {800, 600, 60, D3DFMT_X8R8G8B8},    {640, 480, 60, D3DFMT_X8R8G8B8},
};

// "fullscreen 1920x1080 D3DFMT_X8R8G8B8 144" of a logged device creation.
std::string ViewTestPresentation(const std::string& line) {
    // The text after the opening brace holds seven words in a fixed order, followed by name and
    // value pairs. Should the line have no brace, find gives npos, adding one wraps to 0, and the
    // whole line is parsed.
    std::istringstream in(line.substr(line.find('{') + 1));
    std::string size, format, count, multiSample, swap, window, kind, word, value, refresh;
    in >> size >> format >> count >> multiSample >> swap >> window >> kind;
    // Pairs are matched by name, so the refresh may stand at any place among them; without such a
    // pair the result ends in a blank.
    while (in >> word >> value) {
        if (word == "refresh")
            refresh = value;
    }
    return kind + " " + size + " " + format + " " + refresh;
}

// The presentations the device was asked for, one per application of
// settings (the attempts of one application ask for the same one).
std::vector<std::string> ViewTestPresentations() {
    std::vector<std::string> presentations;
    // Just neighbouring repeats are folded: six failed attempts at 1920x1080 and a seventh
    // creation as a window give two entries. Two applications in a row that ask for the same
    // presentation would also count as one.
    for (const std::string& line : D3dRecordTestLines(".CreateDevice(")) {
        std::string presentation = ViewTestPresentation(line);
        if (presentations.empty() || presentations.back() != presentation)
            presentations.push_back(std::move(presentation));
    }
    return presentations;
}

// A view over the Direct3D 9 driver layer on the recording backend, with
// the game window on the virtual display, on an event context of the test
// thread.
class ViewRenderTest : public testing::Test {
protected:
    // Tests with several cases call TearDown and SetUp again inside their loop, so all state that
    // a case depends on has to be set here and not in the constructor.
    void SetUp() override {
        TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed");
        CDxWindowTestSession::Begin();
        D3dRecordSetDesktopMode({1280, 720, 60, D3DFMT_X8R8G8B8});
        D3dRecordSetModes(kViewTestModes, uint32_t(std::size(kViewTestModes)));
        m_modules.driver = DxDevDriver();
        m_context = EvtCreateContext(EvtContextDesc());
        // The property context is made current before the preferences are reset and written, and
        // TearDown resets them again after taking it away.
        PropContextSet(m_context->propContext);
        PrefReinit();
        PrefSetFlag(PREF_FLAG_SCREEN_INIT, 0);
        PrefSetFlag(PREF_FLAG_WINDOWED, 0);
        // The first choice of a plain start: fullscreen at a size and rate that are both in the
        // mode list. The window size further down is different, 800 x 600, which lets a test tell
        // the windowed fallback apart.
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_X, 1920);
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_Y, 1080);
        PrefSetValue(PREF_VALUE_REFRESH, 144);
        PrefSetValue(PREF_VALUE_WINDOW_SIZE_X, 800);
        PrefSetValue(PREF_VALUE_WINDOW_SIZE_Y, 600);
        PrefSetValue(PREF_VALUE_QUALITY_MODE, 1);
        // The recorded message boxes are shared by all tests of the file, so their count has to
        // start from zero.
        s_viewTestBoxes.clear();
        // Creating a device can change the frame rate limit, so the old one is kept first for
        // TearDown to put back.
        m_savedFps = EvtGetFrameRateLimit();
        m_view = std::make_unique<View::CContext>(m_modules.Get());
    }
    void TearDown() override {
        // The view goes first, while its event context and the property context still exist.
        m_view.reset();
        // The pointer is null here once Closed() has seen the context end; destroying it again
        // would touch a context that is gone.
        if (m_context)
            EvtDestroyContext(m_context);
        m_context = nullptr;
        PropContextSet(nullptr);
        PrefReinit();
        EvtSetFrameRateLimit(m_savedFps);
        EvtSetIdleFrameRateLimit(0);
        CDxWindowTestSession::End();
    }
    // Runs the context's step; true when it closed.
    bool Closed() {
        // The step is given the context's own last tick as its time. EvtFrame returns false once
        // the context has closed, and the pointer is then dropped so that TearDown leaves it
        // alone.
        if (EvtFrame(m_context->lastTick, m_context))
            return false;
        m_context = nullptr;
        return true;
    }

    // The modules outlive the view that is built from them. They are not rebuilt by a TearDown and
    // SetUp inside a test, so what they recorded carries over to the next case unless it is
    // cleared.
    CViewTestModules m_modules;
    std::unique_ptr<View::CContext> m_view;
    Event::CContext* m_context = nullptr;
    uint32_t m_savedFps = 0;
};

TEST_F(ViewRenderTest, ADisplayThatWillNotStartFallsBackInOrder) {
    // The order in which presentations are tried: the stored mode, then a window of the stored
    // window size, then shrinking fullscreen sizes. A refresh of 0 leaves the rate to the display.
    const std::string all[] = {
        "fullscreen 1920x1080 D3DFMT_X8R8G8B8 144", "windowed 800x600 D3DFMT_X8R8G8B8 0",
        "fullscreen 1024x768 D3DFMT_X8R8G8B8 0",    "fullscreen 1024x768 D3DFMT_R5G6B5 0",
        "fullscreen 800x600 D3DFMT_X8R8G8B8 0",     "fullscreen 800x600 D3DFMT_R5G6B5 0",
        "fullscreen 640x480 D3DFMT_R5G6B5 0",
    };
    const size_t count = std::size(all);
    for (size_t failures : {size_t(0), size_t(1), size_t(3), count}) {
        SCOPED_TRACE(failures);
        TearDown();
        SetUp();
        // Failing whole groups of six uses up exactly that many presentations. With 3 failures 18
        // creations fail, and the fourth presentation, 1024x768 in D3DFMT_R5G6B5, is the one that
        // succeeds.
        D3dRecordFailCall("CreateDevice", D3DERR_NOTAVAILABLE, uint32_t(failures * kViewTestCreationsPerApply));
        const bool created = m_view->CreateDevice(0) != 0;
        // The one that succeeds is logged too, hence the extra entry: 1 failure expects 2
        // presentations. When all 7 fail there is no eighth, so the count is capped.
        const std::vector<std::string> expected(all, all + std::min(failures + 1, count));
        EXPECT_EQ(ViewTestPresentations(), expected);
        EXPECT_EQ(created, failures < count);
        EXPECT_EQ((m_view->GetFlags() & VIEW_FLAG_DEVICE) != 0, created);
        EXPECT_EQ(GrDeviceIsAvailable(), created);
        EXPECT_EQ(s_viewTestBoxes.size(), created ? 0u : 1u);
        // A failed start closes the context on its next step, while a successful one keeps it
        // running.
        EXPECT_EQ(Closed(), !created);
    }
    // SetUp clears the boxes on each round, so what is left here comes from the last round, in
    // which every presentation failed.
    ASSERT_EQ(s_viewTestBoxes.size(), 1u);
    EXPECT_EQ(s_viewTestBoxes[0].text, ConstTxtEmbGetWide(59));
    EXPECT_EQ(s_viewTestBoxes[0].urlId, static_cast<unsigned>(URL_ID_SUPPORT_3D_INIT_FAILURE));
}

TEST_F(ViewRenderTest, TheResolutionComesFromTheDesktopTheStoreOrTheSafeMode) {
    struct Case {
        const char* name;
        bool screenInit;
        int32_t width, height, refresh;
        uint32_t safeMode;
        const char* expected;
    };
    // An unlisted size drops the stored mode altogether for 800x600, whereas an unlisted rate
    // keeps the size and only gives up the rate. The desktop case stores 1 x 1 to show that the
    // stored size is ignored while the screen flag is set.
    const Case cases[] = {
        {"listed", false, 1920, 1080, 144, 0, "fullscreen 1920x1080 D3DFMT_X8R8G8B8 144"},
        {"desktop", true, 1, 1, 60, 0, "fullscreen 1280x720 D3DFMT_X8R8G8B8 60"},
        {"unlisted size", false, 1600, 900, 60, 0, "fullscreen 800x600 D3DFMT_X8R8G8B8 0"},
        {"unlisted refresh", false, 1920, 1080, 75, 0, "fullscreen 1920x1080 D3DFMT_X8R8G8B8 0"},
        {"safe mode", false, 1920, 1080, 144, 1, "fullscreen 800x600 D3DFMT_X8R8G8B8 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        PrefSetFlag(PREF_FLAG_SCREEN_INIT, c.screenInit);
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_X, c.width);
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_Y, c.height);
        PrefSetValue(PREF_VALUE_REFRESH, c.refresh);
        ASSERT_EQ(m_view->CreateDevice(c.safeMode), 1u);
        const std::vector<std::string> presentations = ViewTestPresentations();
        ASSERT_FALSE(presentations.empty());
        // Earlier entries may be attempts that were given up; the last one is what the device was
        // created with.
        EXPECT_EQ(presentations.back(), c.expected);
        EXPECT_EQ(PrefGetFlag(PREF_FLAG_SCREEN_INIT), 0);
        // The desktop's size replaces the stored 1 x 1, so with the flag now cleared the next
        // start finds a real size in the store.
        if (c.screenInit) {
            EXPECT_EQ(PrefGetValue(PREF_VALUE_SCREEN_SIZE_X), 1280);
            EXPECT_EQ(PrefGetValue(PREF_VALUE_SCREEN_SIZE_Y), 720);
        }
    }
}

TEST_F(ViewRenderTest, NoDeviceAtAllIsReportedAndTheClientCloses) {
    // This fails before there is an interface to call CreateDevice on, so no fallback can help.
    // The user gets the same support link as when every presentation fails.
    D3dRecordFailCall("Direct3DCreate9", E_FAIL);
    EXPECT_EQ(m_view->CreateDevice(0), 0u);
    EXPECT_FALSE(GrDeviceIsAvailable());
    ASSERT_EQ(s_viewTestBoxes.size(), 1u);
    EXPECT_EQ(s_viewTestBoxes[0].urlId, static_cast<unsigned>(URL_ID_SUPPORT_3D_INIT_FAILURE));
    EXPECT_TRUE(Closed());
}

TEST_F(ViewRenderTest, AcceptanceSavesTheFrameRateCap) {
    // The cap is set after the view was built, so the saved value must be read when the device is
    // accepted and not at construction.
    EvtSetFrameRateLimit(75);
    ASSERT_EQ(m_view->CreateDevice(0), 1u);
    EXPECT_EQ(m_view->GetRenderPart().savedFps, 75u);
}

// Without a cap of its own the client draws no faster than the display
// refreshes (60 when the mode leaves the rate to the display).
TEST_F(ViewRenderTest, AcceptanceCapsAnUncappedClientAtTheRefreshRate) {
    struct Case {
        uint32_t refresh;
        uint32_t expected;
    };
    // 1920x1080 at 144 Hz is listed, so the cap becomes 144. At 75 Hz it is not listed, the mode
    // is applied with a refresh of 0, and the cap becomes 60.
    for (const Case& c : {Case{144, 144}, Case{75, 60}}) {
        SCOPED_TRACE(c.refresh);
        TearDown();
        SetUp();
        // A limit of 0 means no cap.
        EvtSetFrameRateLimit(0);
        PrefSetValue(PREF_VALUE_REFRESH, int32_t(c.refresh));
        ASSERT_EQ(m_view->CreateDevice(0), 1u);
        EXPECT_EQ(EvtGetFrameRateLimit(), c.expected);
        EXPECT_EQ(m_view->GetRenderPart().savedFps, c.expected);
    }
}

TEST_F(ViewRenderTest, ALongFrameIsRenderedAsSixtySeconds) {
    ASSERT_EQ(m_view->CreateDevice(0), 1u);
    // Frame times come in as milliseconds and reach the camera as seconds: 90000 would be 90 s,
    // and the step is held at 60.
    m_view->OnFrame(90000);
    ASSERT_EQ(m_modules.worldView.cameraSteps.size(), 1u);
    EXPECT_FLOAT_EQ(m_modules.worldView.cameraSteps[0], 60.0f);
}

TEST_F(ViewRenderTest, AHiddenWindowAccumulatesAndClearsWhenShownAgain) {
    ASSERT_EQ(m_view->CreateDevice(0), 1u);
    m_view->OnFrame(30);
    const auto frameCalls = [] {
        return D3dRecordTestCallsIf([](const std::string& line) {
            return line.find(".Clear(") != std::string::npos || line.find(".Present(") != std::string::npos;
        });
    };
    // Drops the calls of the device creation and of the first frame, so that only what follows is
    // counted.
    D3dRecordClearLog();
    // One dimension of 0 is enough to hide the window.
    m_view->OnDisplayChanged(0, 1);
    m_view->OnFrame(30);
    m_view->OnFrame(30);
    EXPECT_TRUE(frameCalls().empty());
    const float hidden = m_view->GetRenderPart().accumulated;
    // Two frames of 30 ms are neither drawn nor lost: they add up to 0.06 s.
    EXPECT_NEAR(hidden, 0.06f, 1e-3f);
    m_view->OnDisplayChanged(1, 1);
    m_view->OnFrame(30);
    const std::vector<std::string> calls = frameCalls();
    // The first frame after showing makes one clear, to opaque black, and one present, in that
    // order.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("Clear(", 0), 0u);
    EXPECT_NE(calls[0].find("0xff000000"), std::string::npos) << calls[0];
    EXPECT_EQ(calls[1].rfind("Present(", 0), 0u);
    // The camera catches up in a single step: the time gathered while hidden plus the smoothed
    // time of the current frame.
    EXPECT_NEAR(m_modules.worldView.cameraSteps.back(), hidden + m_view->GetSmoother().smoothed,
                1e-6f);
}

// With the setting KX_FRAME_LOG the view logs the count of the frames it
// presented once a second of its clock; without it, nothing.
TEST_F(ViewRenderTest, TheFrameLogCountsThePresentedFramesEachSecond) {
    for (const bool set : {true, false}) {
        m_view.reset();
        // The variable exists only while the view is constructed and is removed before the device
        // is created, so the constructor has to be what reads it. Removing it also keeps it from
        // the second round and from other tests.
        if (set)
            setenv("KX_FRAME_LOG", "yes", 1);
        s_viewFakeNow = 5000;
        m_view = std::make_unique<View::CContext>(m_modules.Get());
        unsetenv("KX_FRAME_LOG");
        ASSERT_EQ(m_view->CreateDevice(0), 1u);
        CLogCatcher catcher;
        // Frames fall at 5250, 5500, 5750 and 6000, which gives 4 by the first full second, and 8
        // by 7000. The ninth, at 7250, begins a new second and must not log.
        for (int i = 0; i < 9; ++i) {
            s_viewFakeNow += 250;
            m_view->OnFrame(250);
        }
        std::vector<std::u16string> lines;
        for (const std::u16string& text : catcher.Texts(LOG_SEVERITY_PERF))
            if (text.rfind(u"View: ", 0) == 0)
                lines.push_back(text);
        const std::vector<std::u16string> expected =
            set ? std::vector<std::u16string>{u"View: 4 frames presented by 6000 ms",
                                              u"View: 8 frames presented by 7000 ms"}
                : std::vector<std::u16string>{};
        EXPECT_EQ(lines, expected) << "set: " << set;
    }
}

// A hidden or minimised window (a size of 0) steps at the idle rate under
// whatever cap the client has, and at that cap again once it shows.
TEST_F(ViewRenderTest, AHiddenWindowStepsAtTheIdleRate) {
    ASSERT_EQ(m_view->CreateDevice(0), 1u);
    // Set after the device is accepted, because acceptance writes a limit of its own when there is
    // none.
    EvtSetFrameRateLimit(60);
    // Being hidden twice in a row must not make the idle rate the one that is returned to, and a
    // single zero in either dimension counts as hidden.
    const struct {
        uint32_t width, height, paced;
    } steps[] = {{0, 0, VIEW_HIDDEN_FPS}, {0, 0, VIEW_HIDDEN_FPS}, {1280, 0, VIEW_HIDDEN_FPS},
                 {1280, 800, 60}, {800, 600, 60}, {0, 600, VIEW_HIDDEN_FPS}, {1280, 800, 60}};
    for (const auto& step : steps) {
        m_view->OnDisplayChanged(step.width, step.height);
        EXPECT_EQ(EvtGetPacedFrameRate(), step.paced) << step.width << " x " << step.height;
        // Only the pacing changes; the client's own limit stays readable as 60 while the window is
        // hidden.
        EXPECT_EQ(EvtGetFrameRateLimit(), 60u);
    }
}

// With post-processing's surfaces the clear lands on its work surface, and
// the frame goes on on the back buffer.
TEST_F(ViewRenderTest, TheClearAfterShowingTheWindowTakesTheWorkSurface) {
    ASSERT_EQ(m_view->CreateDevice(0), 1u);
    const uint32_t mode = GrDevGetMode();
    // The metrics of the current mode are overwritten before PostProcDetectCaps reads them, and
    // detection runs before startup. The assertion below confirms that the work surface exists.
    GrDevSetModeMetricRaw(mode, GR_METRIC_DEVICE_CAPS, 0x100000 | 0x2000 | 0x8 | 0x400000, false);
    GrDevSetModeMetricRaw(mode, GR_METRIC_VIDEO_MEMORY, 0x8000000, false);
    PostProcDetectCaps();
    PostProcStartup(nullptr);
    ASSERT_NE(PostProcGetRenderTarget(POST_SURFACE_WORK), nullptr);
    // Hiding and showing the window is what makes the next frame clear.
    m_view->OnDisplayChanged(0, 1);
    m_view->OnDisplayChanged(1, 1);
    D3dRecordClearLog();
    m_view->OnFrame(30);
    const std::vector<std::string> calls = D3dRecordTestCallsIf([](const std::string& line) {
        return line.find(".Clear(") != std::string::npos || line.find(".SetRenderTarget(") != std::string::npos;
    });
    // Shut down before the assertions, since a failing ASSERT returns from the test at once and
    // would leave the surfaces to later tests.
    PostProcShutdown();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].rfind("SetRenderTarget(0, ", 0), 0u) << calls[0];
    // The log marks the back buffer with ".bb)": the first target must be another surface, and the
    // third call must switch back to it.
    EXPECT_EQ(calls[0].find(".bb)"), std::string::npos) << calls[0];
    EXPECT_EQ(calls[1].rfind("Clear(", 0), 0u) << calls[1];
    EXPECT_NE(calls[1].find("0xff000000"), std::string::npos) << calls[1];
    EXPECT_EQ(calls[2].rfind("SetRenderTarget(0, ", 0), 0u) << calls[2];
    EXPECT_NE(calls[2].find(".bb)"), std::string::npos) << calls[2];
}

// Post-processing is set up once the display is applied, whichever mode
// or last resort took: it reads the capabilities of that device (before,
// there are none to read and every pass stays off).
TEST_F(ViewRenderTest, PostProcessingReadsTheAppliedDevicesCapabilities) {
    // Accepts the device as the stored mode, as the window and as 1024x768 in D3DFMT_R5G6B5.
    for (size_t failures : {size_t(0), size_t(1), size_t(3)}) {
        SCOPED_TRACE(failures);
        TearDown();
        SetUp();
        // SetUp does not touch the renderer's record, so the previous round's entry would
        // otherwise still be there.
        m_modules.renderer.setupCaps.clear();
        D3dRecordFailCall("CreateDevice", D3DERR_NOTAVAILABLE, uint32_t(failures * kViewTestCreationsPerApply));
        ASSERT_EQ(m_view->CreateDevice(0), 1u);
        const uint32_t caps = GrDevGetMetric(GR_METRIC_DEVICE_CAPS);
        // Without this check, a setup that ran too early and read 0 could still match a metric of
        // 0.
        EXPECT_NE(caps, 0u);
        // Comparing the whole list also proves that setup ran exactly once.
        EXPECT_EQ(m_modules.renderer.setupCaps, std::vector<uint32_t>{caps});
    }
}

TEST_F(ViewRenderTest, DisplayChangesKeepTheWindowPreferences) {
    PrefSetFlag(PREF_FLAG_WINDOWED, 1);
    PrefSetValue(PREF_VALUE_WINDOW_POS_X, 40);
    PrefSetValue(PREF_VALUE_WINDOW_POS_Y, 50);
    PrefSetValue(PREF_VALUE_WINDOW_SIZE_X, 600);
    PrefSetValue(PREF_VALUE_WINDOW_SIZE_Y, 400);
    ASSERT_EQ(m_view->CreateDevice(0), 1u);
    // Wipes the stored values after the window is made, so the ones checked below can only have
    // been written back by the view.
    PrefReinit();
    // The 1 x 1 passed here is not what gets stored: the size stays 600 x 400.
    m_view->OnDisplayChanged(1, 1);
    m_view->OnWindowMoved();
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_WINDOWED), 1);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_WINDOW_SIZE_X), 600);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_WINDOW_SIZE_Y), 400);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_WINDOW_POS_X), 40);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_WINDOW_POS_Y), 50);
}

// A front end whose driver publishes no capabilities: the view refuses it.
TEST(ViewRenderDriverTest, AnUnsupportedDeviceIsRefusedAndTheClientCloses) {
    // This test stands outside the fixture because it needs another driver in place of the
    // Direct3D 9 one, so it does its own setup and cleanup.
    CGrTestDriver driver;
    CViewTestModules modules;
    modules.driver = &driver;
    Event::CContext* context = EvtCreateContext(EvtContextDesc());
    PropContextSet(context->propContext);
    PrefReinit();
    PrefSetValue(PREF_VALUE_QUALITY_MODE, 1);
    s_viewTestBoxes.clear();
    auto view = std::make_unique<View::CContext>(modules.Get());
    EXPECT_EQ(view->CreateDevice(0), 0u);
    const std::vector<uint32_t> types = driver.Types();
    // The driver is told to minimise as part of the refusal.
    EXPECT_NE(std::find(types.begin(), types.end(), uint32_t(GR_CMD_MINIMIZE)), types.end());
    EXPECT_FALSE(GrDeviceIsAvailable());
    ASSERT_EQ(s_viewTestBoxes.size(), 1u);
    // A refused device has its own message, different from the one for a display that will not
    // start.
    EXPECT_EQ(s_viewTestBoxes[0].text, ConstTxtEmbGetWide(57));
    // A false result means the context has closed, so it is not destroyed again below.
    EXPECT_FALSE(EvtFrame(context->lastTick, context));
    view.reset();
    PropContextSet(nullptr);
    PrefReinit();
}

struct ViewTestCapture {
    uint32_t pass, index, count;
    bool operator==(const ViewTestCapture&) const = default;
};
// The callback is a plain function with no user argument, so its calls are gathered in a variable
// of the file.
std::vector<ViewTestCapture> s_viewTestCaptures;
void ViewTestOnRendered(uint32_t pass, uint32_t index, uint32_t count) {
    s_viewTestCaptures.push_back({pass, index, count});
}

TEST_F(ViewRenderTest, CapturesRunOnceInTheirForm) {
    struct Case {
        const char* name;
        uint32_t options;
        std::vector<ViewTestCapture> captures;
        std::vector<std::string> renders;
    };
    // For tiles the count is the number per side: 2 gives 2 x 2 = 4 pictures, with indexes 0 to 3.
    // The overlay is drawn in the plain form only, and the interface in every pass.
    const Case cases[] = {
        {"plain", 0, {{0, 0, 1}}, {"Render0", "RenderUi", "Overlay"}},
        {"two passes", VIEW_CAPTURE_TWO_PASS, {{1, 1, 1}, {2, 0, 1}},
         {"Render1", "RenderUi", "Render2", "RenderUi"}},
        {"tiles", VIEW_CAPTURE_TILED, {{0, 0, 2}, {0, 1, 2}, {0, 2, 2}, {0, 3, 2}},
         {"Render0", "RenderUi", "Render0", "RenderUi", "Render0", "RenderUi", "Render0",
          "RenderUi"}},
    };
    ASSERT_EQ(m_view->CreateDevice(0), 1u);
    m_modules.agents.tiles = 2;
    m_view->OnFrame(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_viewTestCaptures.clear();
        m_view->SetRenderCallback(ViewTestOnRendered, c.options);
        m_modules.log.clear();
        m_view->OnFrame(30);
        EXPECT_EQ(s_viewTestCaptures, c.captures);
        // Other modules may log earlier in the frame, so only the last entries are compared.
        const std::vector<std::string> tail(m_modules.log.end() - c.renders.size(),
                                            m_modules.log.end());
        EXPECT_EQ(tail, c.renders);
        s_viewTestCaptures.clear();
        // The callback is not set again, so a second frame must capture nothing.
        m_view->OnFrame(30);
        EXPECT_TRUE(s_viewTestCaptures.empty());
    }
    // Each tile is a quarter of the -1 to 1 range, as left, bottom, right, top. Index 2 is column
    // 0 of the second row, so x runs from -1 to 0 and y from -1 to 0. The last entry restores the
    // full range, and the other two forms set no window at all.
    const std::vector<std::vector<float>> windows = {
        {-1, 0, 0, 1}, {0, 0, 1, 1}, {-1, -1, 0, 0}, {0, -1, 1, 0}, {-1, -1, 1, 1}};
    EXPECT_EQ(m_modules.worldView.windows, windows);
}

}  // namespace
