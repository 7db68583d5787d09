#include "Game/View/ViewTestUtil.h"

#include "Core/Common/Prop.h"
#include "Engine/Event/EvtContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Content/Const.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// A view over a fake device, on an event context of the test thread.
class ViewRenderTest : public testing::Test {
protected:
    void SetUp() override {
        m_context = EvtCreateContext(EvtContextDesc());
        PropContextSet(m_context->propContext);
        PrefReinit();
        PrefSetFlag(PREF_FLAG_SCREEN_INIT, 0);
        PrefSetFlag(PREF_FLAG_WINDOWED, 0);
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_X, 1920);
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_Y, 1080);
        PrefSetValue(PREF_VALUE_REFRESH, 144);
        PrefSetValue(PREF_VALUE_QUALITY_MODE, 1);
        PrefSetEnum(PREF_ENUM_MULTI_SAMPLE, 2);
        s_viewTestBoxes.clear();
        s_viewTestDevice = &m_device;
        m_savedFps = EvtGetFrameRateLimit();
        m_view = std::make_unique<View::CContext>(m_modules.Get());
    }
    void TearDown() override {
        m_view.reset();
        if (m_context)
            EvtDestroyContext(m_context);
        PropContextSet(nullptr);
        PrefReinit();
        EvtSetFrameRateLimit(m_savedFps);
    }
    // Runs the context's step; true when it closed.
    bool Closed() {
        if (EvtFrame(m_context->lastTick, m_context))
            return false;
        m_context = nullptr;
        return true;
    }

    CViewTestModules m_modules;
    CViewFakeDevice m_device;
    std::unique_ptr<View::CContext> m_view;
    Event::CContext* m_context = nullptr;
    uint32_t m_savedFps = 0;
};

TEST_F(ViewRenderTest, ADisplayThatWillNotStartFallsBackInOrder) {
    const ViewTestApply all[] = {
        {GR_MODE_FULLSCREEN, 1920, 1080, 24, 144, 2}, {GR_MODE_WINDOWED, 1920, 1080, 24, 144, 2},
        {GR_MODE_FULLSCREEN, 1024, 768, 32, 0, 0},    {GR_MODE_FULLSCREEN, 1024, 768, 16, 0, 0},
        {GR_MODE_FULLSCREEN, 800, 600, 32, 0, 0},     {GR_MODE_FULLSCREEN, 800, 600, 16, 0, 0},
        {GR_MODE_FULLSCREEN, 640, 480, 16, 0, 0},
    };
    const size_t count = std::size(all);
    for (size_t failures = 0; failures <= count; ++failures) {
        SCOPED_TRACE(failures);
        TearDown();
        m_device = CViewFakeDevice();
        m_device.failures = failures;
        SetUp();
        const bool created = m_view->CreateDevice(0) != 0;
        const std::vector<ViewTestApply> expected(all, all + std::min(failures + 1, count));
        EXPECT_EQ(m_device.applies, expected);
        EXPECT_EQ(created, failures < count);
        EXPECT_EQ((m_view->GetFlags() & VIEW_FLAG_DEVICE) != 0, created);
        EXPECT_EQ(m_device.refs, created ? 1 : 0);
        EXPECT_EQ(s_viewTestBoxes.size(), created ? 0u : 1u);
        EXPECT_EQ(Closed(), !created);
    }
    ASSERT_EQ(s_viewTestBoxes.size(), 1u);
    EXPECT_EQ(s_viewTestBoxes[0].text, ConstGetEmbeddedText(59));
    EXPECT_EQ(s_viewTestBoxes[0].urlId, static_cast<unsigned>(URL_ID_SUPPORT_3D_INIT_FAILURE));
}

TEST_F(ViewRenderTest, TheResolutionComesFromTheDesktopTheStoreOrTheSafeMode) {
    struct Case {
        const char* name;
        bool screenInit;
        int32_t width, height, refresh;
        uint32_t safeMode;
        ViewTestApply expected;
    };
    const Case cases[] = {
        {"listed", false, 1920, 1080, 144, 0, {GR_MODE_FULLSCREEN, 1920, 1080, 24, 144, 2}},
        {"desktop", true, 1, 1, 60, 0, {GR_MODE_FULLSCREEN, 1280, 720, 24, 60, 2}},
        {"unlisted size", false, 1600, 900, 60, 0, {GR_MODE_FULLSCREEN, 800, 600, 24, 0, 2}},
        {"unlisted refresh", false, 1920, 1080, 75, 0, {GR_MODE_FULLSCREEN, 1920, 1080, 24, 0, 2}},
        {"safe mode", false, 1920, 1080, 144, 1, {GR_MODE_FULLSCREEN, 800, 600, 24, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        m_device = CViewFakeDevice();
        m_device.metrics[GR_MODE_FULLSCREEN][GR_MODE_METRIC_WIDTH] = 1280;
        m_device.metrics[GR_MODE_FULLSCREEN][GR_MODE_METRIC_HEIGHT] = 720;
        SetUp();
        PrefSetFlag(PREF_FLAG_SCREEN_INIT, c.screenInit);
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_X, c.width);
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_Y, c.height);
        PrefSetValue(PREF_VALUE_REFRESH, c.refresh);
        ASSERT_EQ(m_view->CreateDevice(c.safeMode), 1u);
        ASSERT_EQ(m_device.applies.size(), 1u);
        EXPECT_EQ(m_device.applies[0], c.expected);
        EXPECT_EQ(PrefGetFlag(PREF_FLAG_SCREEN_INIT), 0);
        if (c.screenInit) {
            EXPECT_EQ(PrefGetValue(PREF_VALUE_SCREEN_SIZE_X), 1280);
            EXPECT_EQ(PrefGetValue(PREF_VALUE_SCREEN_SIZE_Y), 720);
        }
    }
}

TEST_F(ViewRenderTest, AnUnsupportedDeviceIsRefusedAndTheClientCloses) {
    m_device.caps = 0x20000;
    EXPECT_EQ(m_view->CreateDevice(0), 0u);
    EXPECT_EQ(m_device.minimized, 1);
    EXPECT_EQ(m_device.refs, 0);
    ASSERT_EQ(s_viewTestBoxes.size(), 1u);
    EXPECT_EQ(s_viewTestBoxes[0].text, ConstGetEmbeddedText(57));
    EXPECT_TRUE(Closed());
}

TEST_F(ViewRenderTest, NoDeviceAtAllIsReportedAndTheClientCloses) {
    s_viewTestDevice = nullptr;
    EXPECT_EQ(m_view->CreateDevice(0), 0u);
    ASSERT_EQ(s_viewTestBoxes.size(), 1u);
    EXPECT_EQ(s_viewTestBoxes[0].urlId, static_cast<unsigned>(URL_ID_SUPPORT_3D_INIT_FAILURE));
    EXPECT_TRUE(Closed());
}

TEST_F(ViewRenderTest, AcceptanceSavesTheFrameRateCap) {
    EvtSetFrameRateLimit(75);
    ASSERT_EQ(m_view->CreateDevice(0), 1u);
    EXPECT_EQ(m_view->GetRenderPart().savedFps, 75u);
}

TEST_F(ViewRenderTest, ALongFrameIsRenderedAsSixtySeconds) {
    ASSERT_EQ(m_view->CreateDevice(0), 1u);
    m_view->OnFrame(90000);
    ASSERT_EQ(m_modules.worldView.cameraSteps.size(), 1u);
    EXPECT_FLOAT_EQ(m_modules.worldView.cameraSteps[0], 60.0f);
}

TEST_F(ViewRenderTest, AHiddenWindowAccumulatesAndClearsWhenShownAgain) {
    ASSERT_EQ(m_view->CreateDevice(0), 1u);
    m_view->OnFrame(30);
    m_device.calls.clear();
    m_view->OnDisplayChanged(0, 1);
    m_view->OnFrame(30);
    m_view->OnFrame(30);
    EXPECT_TRUE(m_device.calls.empty());
    const float hidden = m_view->GetRenderPart().accumulated;
    EXPECT_NEAR(hidden, 0.06f, 1e-3f);
    m_view->OnDisplayChanged(1, 1);
    m_view->OnFrame(30);
    const std::vector<std::string> expected = {"Target2", "Clear", "Flush", "Target0", "Flush",
                                               "Present"};
    EXPECT_EQ(m_device.calls, expected);
    EXPECT_NEAR(m_modules.worldView.cameraSteps.back(), hidden + m_view->GetSmoother().smoothed,
                1e-6f);
}

TEST_F(ViewRenderTest, DisplayChangesKeepTheWindowPreferences) {
    ASSERT_EQ(m_view->CreateDevice(0), 1u);
    m_device.mode = GR_MODE_WINDOWED;
    m_device.metrics[GR_MODE_WINDOWED][GR_MODE_METRIC_WIDTH] = 1000;
    m_device.metrics[GR_MODE_WINDOWED][GR_MODE_METRIC_HEIGHT] = 700;
    m_device.metrics[GR_MODE_WINDOWED][GR_MODE_METRIC_POS_X] = 40;
    m_device.metrics[GR_MODE_WINDOWED][GR_MODE_METRIC_POS_Y] = 50;
    m_view->OnDisplayChanged(1, 1);
    m_view->OnWindowMoved();
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_WINDOWED), 1);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_WINDOW_SIZE_X), 1000);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_WINDOW_SIZE_Y), 700);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_WINDOW_POS_X), 40);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_WINDOW_POS_Y), 50);
}

struct ViewTestCapture {
    uint32_t pass, index, count;
    bool operator==(const ViewTestCapture&) const = default;
};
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
        const std::vector<std::string> tail(m_modules.log.end() - c.renders.size(),
                                            m_modules.log.end());
        EXPECT_EQ(tail, c.renders);
        s_viewTestCaptures.clear();
        m_view->OnFrame(30);
        EXPECT_TRUE(s_viewTestCaptures.empty());
    }
    const std::vector<std::vector<float>> windows = {
        {-1, 0, 0, 1}, {0, 0, 1, 1}, {-1, -1, 0, 0}, {0, -1, 1, 0}, {-1, -1, 1, 1}};
    EXPECT_EQ(m_modules.worldView.windows, windows);
}

}  // namespace
