// The game window on the virtual display, with the device on the recording
// backend: creation, sizes, mode switches, focus and closing.

// First: it includes GoogleTest before Xlib.
#include "Kits/Win32/Win32TestDisplay.h"

#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxBinding.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxWindow.h"
#include "Engine/Gr/Dx9/DxWindowTestUtil.h"
#include "Engine/Input/InputIme.h"
#include "Kits/Win32/Win32Ime.h"
#include "Kits/Win32/Win32Display.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"
#include "Kits/Win32/Win32DisplayTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// The desktop the recording adapter reports: the virtual display's size,
// at the adapter's one refresh rate.
constexpr D3DDISPLAYMODE DX_WINDOW_TEST_DESKTOP = {1024, 768, 60, D3DFMT_X8R8G8B8};

// A window's place and size as the X server reports them to the test's own client, not as the
// window layer believes them to be.
struct DxWindowTestGeometry {
    int x;
    int y;
    unsigned width;
    unsigned height;
    bool operator==(const DxWindowTestGeometry&) const = default;
};

// GoogleTest prints a failed comparison through this, as "1024 x 768 at 0, 0" instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const DxWindowTestGeometry& g) {
    return out << g.width << " x " << g.height << " at " << g.x << ", " << g.y;
}

// The device and its game window, created and shown by the first
// application of changes.
class DxWindowTest : public testing::Test {
protected:
    void SetUp() override {
        TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed");
        CDxWindowTestSession::Begin();
        // Set before the device exists, because the window's creation reads the desktop mode and
        // publishes it into the metrics.
        D3dRecordSetDesktopMode(DX_WINDOW_TEST_DESKTOP);
        m_device = GrDevCreate(0, 0);
        ASSERT_NE(m_device, nullptr);
        // A mode has to be chosen before the settings are applied, or they are refused and no
        // window is made.
        GrDevSetMode(GR_MODE_WINDOWED);
        ASSERT_TRUE(GrDevApplySettings());
        ASSERT_NE(s_dxContext, nullptr);
        m_window = s_dxContext->devWindow;
        ASSERT_NE(m_window, nullptr);
        m_xid = Window(WinGetNativeWindow(m_window));
        // The window is shown over one display connection and watched over another, so the test
        // pumps until the second one sees it.
        ASSERT_TRUE(Win32TestWaitShown(m_client, m_xid, Pump));
    }
    void TearDown() override {
        // Null when SetUp stopped before the device was made.
        if (m_device)
            GrDevRelease(m_device);
        CDxWindowTestSession::End();
    }

    // The client context thread's pump: one message to its window.
    static void Pump() {
        // The quit flag is dropped here, so tests that wait for the end of the loop use
        // DxWindowTestInputStep instead.
        bool quit = false;
        InputPumpMessages(&quit);
    }
    [[nodiscard]] ::testing::AssertionResult PumpUntilMode(uint32_t mode) {
        // Watches the mode the context has applied, which is not the same as the mode chosen in
        // the settings.
        return Win32TestPumpUntil("the display mode", [&] { return s_dxContext->devMode == mode; }, Pump);
    }
    [[nodiscard]] ::testing::AssertionResult PumpUntilEmpty() {
        return Win32TestPumpUntil("an empty queue", [] {
            WinMsg msg;
            // Peeks without removing, so that Pump remains the one that takes and handles the
            // messages.
            return !WinPeekMessage(&msg, false);
        }, Pump);
    }

    DxWindowTestGeometry Geometry() {
        // Pushes out what the window's connection still holds back; otherwise the other client
        // could read the geometry from before the last move.
        WinFlush();
        DxWindowTestGeometry g{};
        EXPECT_TRUE(m_client.Geometry(m_xid, &g.x, &g.y, &g.width, &g.height));
        return g;
    }
    static uint32_t Metric(uint32_t mode, uint32_t metric) {
        uint32_t value = 0;
        uint32_t current = GR_MODES;
        GrDevQueryMode(&current);
        // The current mode is read through the same call the window code uses; a metric not set
        // there gives 0.
        if (mode == current)
            GrDevGetCurrentMetric(metric, &value);
        else
            value = GrDevGetModeMetric(mode, metric);
        return value;
    }
    // Goes through the X server like a real key press, so it takes effect once the queue is
    // pumped. The procedure turns it into SC_KEYMENU with 13, which toggles full screen.
    void AltEnter() { m_client.Tap(m_xid, XK_Return, Mod1Mask); }
    // Forgets the input records made so far.
    static void DrainInput() {
        InputEvent record{};
        while (InputGetNextRecord(&record)) {
        }
    }
    // Pumps until the input layer hears that the game became active (or
    // inactive): the window procedure has handled it by then.
    [[nodiscard]] static ::testing::AssertionResult WaitActivation(bool active) {
        // Kept outside the polled function so that a match is remembered. The inner loop stops at
        // the matching record and leaves later ones queued.
        bool seen = false;
        return Win32TestPumpUntil("the activation message", [&] {
            InputEvent record{};
            while (!seen && InputGetNextRecord(&record))
                seen = record.kind == INPUT_EVENT_APP_ACTIVATE && record.c == uint32_t(active);
            return seen;
        }, Pump);
    }

    CWin32TestClient m_client;
    CIGrDevice* m_device = nullptr;
    HWND m_window = nullptr;
    // The X id of m_window, by which the second client addresses it.
    Window m_xid = 0;
};

TEST_F(DxWindowTest, CreatedWindowedOverTheWorkArea) {
    EXPECT_EQ(s_dxContext->devMode, GR_MODE_WINDOWED);
    EXPECT_TRUE(m_client.IsMapped(m_xid));
    // The virtual display has no frame or task bar to subtract, so the client area fills the whole
    // screen.
    EXPECT_EQ(Geometry(), (DxWindowTestGeometry{0, 0, 1024, 768}));
    // The visible bit is masked out because it tells whether the window is shown, not which style
    // the mode gave it.
    EXPECT_EQ(WinGetWindowStyle(m_window) & ~uint32_t(WS_VISIBLE), uint32_t(WS_OVERLAPPEDWINDOW));
    // The class name is what other programs find the window by.
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(m_client.Get(), m_xid, &hint));
    EXPECT_STREQ(hint.res_class, DX_WINDOW_CLASS);
    // XGetClassHint allocates both strings and leaves it to the caller to free them.
    XFree(hint.res_name);
    XFree(hint.res_class);
    // The desktop is published into every mode.
    for (uint32_t mode : {GR_MODE_FULLSCREEN, GR_MODE_HIDDEN}) {
        EXPECT_EQ(Metric(mode, GR_METRIC_BACK_BUFFER_CX), 1024u) << mode;
        EXPECT_EQ(Metric(mode, GR_METRIC_REFRESH_RATE), 60u) << mode;
    }
    EXPECT_EQ(GrDevGetWindow(), static_cast<void*>(m_window));
}

// Settings applied before a display mode is chosen are refused with a log
// line; no device is made.
TEST_F(DxWindowTest, SettingsWithoutADisplayModeAreRefused) {
    // A fresh device has no display mode chosen, unlike the one SetUp prepared.
    GrDevRelease(m_device);
    m_device = GrDevCreate(0, 0);
    ASSERT_NE(m_device, nullptr);
    // Drops the lines of the first device, so that a CreateDevice line found below could come from
    // the refused call alone.
    D3dRecordClearLog();
    CAssertCatcher asserts;
    CLogCatcher logs;
    EXPECT_FALSE(GrDevApplySettings());
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(logs.Saw(LOG_SEVERITY_ERROR, u"Device changes refused: no display mode is chosen"));
    EXPECT_TRUE(D3dRecordTestLines(".CreateDevice(").empty());
}

TEST_F(DxWindowTest, SettingsPlaceTheWindowClampedToTheWorkArea) {
    const struct {
        const char* name;
        uint32_t x, y, width, height;
        uint32_t windowedFullscreen;
        DxWindowTestGeometry placed;
    } cases[] = {
        {"inside", 100, 50, 640, 480, 0, {100, 50, 640, 480}},
        {"taller than the work area", 10, 20, 300, 2000, 0, {10, 20, 300, 768}},
        {"windowed full screen covers the desktop", 10, 20, 300, 200, 1, {0, 0, 1024, 768}},
    };
    // All five metrics are set again for each case, because the case before wrote its clamped
    // values back into them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOWED_FULLSCREEN, c.windowedFullscreen);
        GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOW_X, c.x);
        GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOW_Y, c.y);
        GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX, c.width);
        GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CY, c.height);
        ASSERT_TRUE(GrDevApplySettings());
        ASSERT_TRUE(PumpUntilEmpty());
        // The second case keeps y at 20 and cuts the height to 768, since position and size are
        // clamped separately.
        EXPECT_EQ(Geometry(), c.placed);
        const WinRect& rect = s_dxContext->backBufferRect;
        EXPECT_EQ(rect.right - rect.left, int32_t(c.placed.width));
        EXPECT_EQ(rect.bottom - rect.top, int32_t(c.placed.height));
        // The clamped height has replaced the requested one: 2000 reads back as 768.
        EXPECT_EQ(Metric(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CY), c.placed.height);
        EXPECT_EQ(WinGetWindowStyle(m_window) & WS_CAPTION, c.windowedFullscreen ? 0u : uint32_t(WS_CAPTION));
    }
}

TEST_F(DxWindowTest, MovesAndSizesOfTheWindowBecomeItsMetrics) {
    // As a window manager moves and resizes it.
    ASSERT_TRUE(WinMoveWindow(m_window, {40, 30, 440, 330}, false));
    EXPECT_EQ(Metric(GR_MODE_WINDOWED, GR_METRIC_WINDOW_X), 40u);
    EXPECT_EQ(Metric(GR_MODE_WINDOWED, GR_METRIC_WINDOW_Y), 30u);
    EXPECT_EQ(Metric(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX), 400u);
    EXPECT_EQ(Metric(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CY), 300u);
    // Maximising and minimising write no size; a move off the screen's
    // left edge is negative.
    const struct {
        uint32_t message;
        uint64_t wParam;
        int64_t lParam;
        uint32_t metric;
        uint32_t expected;
    } cases[] = {
        {WM_SIZE, SIZE_MAXIMIZED, 800 | 600 << 16, GR_METRIC_BACK_BUFFER_CX, 400},
        {WM_SIZE, SIZE_MINIMIZED, 0, GR_METRIC_BACK_BUFFER_CY, 300},
        {WM_SIZE, SIZE_RESTORED, 500 | 350 << 16, GR_METRIC_BACK_BUFFER_CY, 350},
        {WM_MOVE, 0, 0xFFF6 | 7 << 16, GR_METRIC_WINDOW_X, uint32_t(-10)},
    };
    for (const auto& c : cases) {
        // The cases build on each other: 400 and 300 are left from the move above and show that
        // the first two messages were ignored. In the last, the low word 0xFFF6 is sign-extended
        // to -10.
        WinSendMessage(m_window, c.message, c.wParam, c.lParam);
        EXPECT_EQ(Metric(GR_MODE_WINDOWED, c.metric), c.expected) << c.message << " " << c.wParam;
    }
}

TEST_F(DxWindowTest, AltEnterSwitchesBetweenFullScreenAndWindowed) {
    // Kept to check that the second switch brings back the same place and size.
    const DxWindowTestGeometry windowed = Geometry();
    AltEnter();
    ASSERT_TRUE(PumpUntilMode(GR_MODE_FULLSCREEN));
    // The mode changes before the messages that the switch causes have been handled, so the
    // geometry is read after the queue has run dry.
    ASSERT_TRUE(PumpUntilEmpty());
    EXPECT_EQ(Geometry(), (DxWindowTestGeometry{0, 0, 1024, 768}));
    // Desktop and work area have the same size here, so it is the style that tells full screen
    // from the windowed state.
    EXPECT_EQ(WinGetWindowStyle(m_window) & ~uint32_t(WS_VISIBLE), uint32_t(WS_POPUP | WS_SYSMENU));
    uint32_t mode = GR_MODES;
    ASSERT_TRUE(GrDevQueryMode(&mode));
    EXPECT_EQ(mode, GR_MODE_FULLSCREEN);
    AltEnter();
    ASSERT_TRUE(PumpUntilMode(GR_MODE_WINDOWED));
    ASSERT_TRUE(PumpUntilEmpty());
    EXPECT_EQ(Geometry(), windowed);
    EXPECT_EQ(WinGetWindowStyle(m_window) & ~uint32_t(WS_VISIBLE), uint32_t(WS_OVERLAPPEDWINDOW));
}

TEST_F(DxWindowTest, FailedSwitchToFullScreenRetriesAtTheDefaultRateThenGoesBack) {
    // The adapter has no 85 Hz mode; a device that fails every reset
    // cannot go full screen at all.
    const struct {
        const char* name;
        // With 0 the retry succeeds; 1000 is far more than the switch attempts, so each reset of
        // the case fails.
        uint32_t failedResets;
        uint32_t mode;
        // The full-screen rate expected afterwards: a successful retry leaves the 0 it used, while
        // a failed one puts the 85 back.
        uint32_t refreshRate;
        const char* lastReset;
    } cases[] = {
        {"at the default rate", 0, GR_MODE_FULLSCREEN, 0, "fullscreen"},
        {"not at all", 1000, GR_MODE_WINDOWED, 85, "windowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the full-screen rate while the window is still windowed, so it first matters at the
        // switch below.
        GrDevSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, 85);
        ASSERT_TRUE(GrDevApplySettings());
        if (c.failedResets)
            D3dRecordFailCall("Reset", D3DERR_NOTAVAILABLE, c.failedResets);
        // From here on the log holds the resets of the switch and nothing older.
        D3dRecordClearLog();
        // Sent directly instead of by key, so both attempts are over when the call returns.
        WinSendMessage(m_window, WM_SYSCOMMAND, SC_KEYMENU, 13);
        EXPECT_EQ(s_dxContext->devMode, c.mode);
        EXPECT_EQ(GrDevGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE), c.refreshRate);
        const std::string log = D3dRecordLog();
        const size_t first = log.find("fullscreen depth D3DFMT_D24S8 flags 0x0 refresh 85");
        const size_t retry = log.find("fullscreen depth D3DFMT_D24S8 flags 0x0 refresh 0");
        const size_t last = log.rfind("Reset(");
        // A missing first attempt gives npos and fails here. A missing retry would pass, hence the
        // separate check that follows.
        EXPECT_LT(first, retry) << log;
        EXPECT_NE(retry, std::string::npos) << log;
        // Looks from the last Reset onwards: the mode the device was asked for at the end.
        EXPECT_NE(log.find(c.lastReset, last), std::string::npos) << log;
        D3dRecordReset();
        // The desktop is set again after the recording's reset, and before the settings bring the
        // window back to windowed mode for the next case.
        D3dRecordSetDesktopMode(DX_WINDOW_TEST_DESKTOP);
        D3dRecordAllowReset();
        GrDevSetMode(GR_MODE_WINDOWED);
        ASSERT_TRUE(GrDevApplySettings());
    }
}

TEST_F(DxWindowTest, SystemMenuCommandsAreSwallowedAndMaximiseGoesFullScreen) {
    // Alt alone and Alt+Enter in hidden mode change nothing.
    for (int64_t key : {0, 13}) {
        // Written straight into the context, so the window itself is not hidden. It is put back
        // below, because the procedure also goes by devMode when it counts visible windows.
        s_dxContext->devMode = GR_MODE_HIDDEN;
        EXPECT_EQ(WinSendMessage(m_window, WM_SYSCOMMAND, SC_KEYMENU, key), 0);
        EXPECT_EQ(s_dxContext->devMode, GR_MODE_HIDDEN);
        s_dxContext->devMode = GR_MODE_WINDOWED;
    }
    WinSendMessage(m_window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(s_dxContext->devMode, GR_MODE_FULLSCREEN);
    // In full screen the whole window answers as client area, whatever the coordinates, so no
    // frame part can be hit.
    EXPECT_EQ(WinSendMessage(m_window, WM_NCHITTEST, 0, 0), int64_t(HTCLIENT));
    // The answer 1 claims that the background is erased, which leaves the drawing to the game.
    EXPECT_EQ(WinSendMessage(m_window, WM_ERASEBKGND, 0, 0), 1);
}

TEST_F(DxWindowTest, FocusClipsThePointerInFullScreenOnly) {
    Display* display = m_client.Get();
    const struct {
        const char* name;
        uint32_t mode;
        bool clipped;
    } cases[] = {
        {"windowed", GR_MODE_WINDOWED, false},
        {"full screen", GR_MODE_FULLSCREEN, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GrDevSetMode(c.mode);
        ASSERT_TRUE(GrDevApplySettings());
        ASSERT_TRUE(PumpUntilEmpty());
        // An activation record left from showing the window or from the case before would
        // otherwise end the wait below too early.
        DrainInput();
        XSetInputFocus(display, m_xid, RevertToParent, CurrentTime);
        XSync(display, False);
        // The record arrives after the procedure has dealt with the message, so the clipping is
        // settled when the pointer is tested.
        ASSERT_TRUE(WaitActivation(true));
        EXPECT_EQ(Win32TestPointerIsFree(m_client.Get()), !c.clipped);
        // No window has the focus (the pointer's window would get it back
        // with a focus that follows the pointer).
        XSetInputFocus(display, 0, RevertToParent, CurrentTime);
        XSync(display, False);
        ASSERT_TRUE(WaitActivation(false));
        // The window's own display connection lets the pointer go.
        EXPECT_TRUE(Win32TestPumpUntil("the pointer set free", [&] {
            // Polled rather than tested once, since the release travels over a different
            // connection from the one that asks.
            return Win32TestPointerIsFree(m_client.Get());
        }, Pump));
    }
}

namespace {

// The last visible game window gone: hidden mode, and the loop ends.
void DxWindowTestExpectGone() {
    EXPECT_EQ(s_dxContext->devWindow, nullptr);
    EXPECT_EQ(s_dxContext->devMode, GR_MODE_HIDDEN);
    // The procedure posts the quit message when this count reaches 0, which is why destroying the
    // one window here ends the loop.
    EXPECT_EQ(s_dxVisibleWindows, 0u);
}

// The input step as the event system runs it; true once it saw WM_QUIT.
bool DxWindowTestInputStep() {
    bool quit = false;
    // Stops at the quit or when no message is left; the records made on the way are then thrown
    // away, as the tests need the flag alone.
    while (InputPumpMessages(&quit) && !quit) {
    }
    InputEvent record{};
    while (InputGetNextRecord(&record)) {
    }
    return quit;
}

}  // namespace

TEST_F(DxWindowTest, TheCloseBoxDestroysTheWindowAndEndsTheLoop) {
    m_client.Close(m_xid);
    // The step does its own pumping, so the pump passed along is empty; Pump would swallow the
    // quit that is being waited for.
    ASSERT_TRUE(Win32TestPumpUntil("the quit", [] { return DxWindowTestInputStep(); }, [] {}));
    DxWindowTestExpectGone();
    EXPECT_TRUE(Win32TestPumpUntil("the window off the screen", [&] { return !m_client.IsMapped(m_xid); },
                                   Pump));
}

TEST_F(DxWindowTest, AWindowDestroyedByAnotherClientEndsTheLoop) {
    XDestroyWindow(m_client.Get(), m_xid);
    // Makes sure the server has carried out the destruction before the game's side starts to look
    // for it.
    XSync(m_client.Get(), False);
    ASSERT_TRUE(Win32TestPumpUntil("the quit", [] { return DxWindowTestInputStep(); }, [] {}));
    DxWindowTestExpectGone();
}

TEST_F(DxWindowTest, TheDestroyWindowCommandEndsTheLastVisibleWindowAndTheLoop) {
    const GrCmdPlain destroy{{sizeof(GrCmdPlain), GR_CMD_DESTROY_WINDOW}};
    EXPECT_EQ(DdiExecute(sizeof(destroy), &destroy), uint32_t(GR_RESULT_OK));
    // Checked without pumping: the command runs the whole destruction before it returns.
    DxWindowTestExpectGone();
    WinMsg msg{};
    // Removes the message, so the quit does not reach the later pumping.
    ASSERT_TRUE(WinPeekMessage(&msg, true));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_TRUE(Win32TestPumpUntil("the window off the screen", [&] { return !m_client.IsMapped(m_xid); },
                                   Pump));
}

TEST_F(DxWindowTest, GammaSettingReachesTheSwapChain) {
    // Without this bit the gamma update returns early and the log would stay empty.
    ASSERT_TRUE(s_dxContext->desc.devCaps & GR_DEVCAP_GAMMA_RAMP);
    D3dRecordClearLog();
    // 0x10000 is 1.0 in 16.16 fixed point.
    GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_GAMMA, 0x10000);
    ASSERT_TRUE(GrDevApplySettings());
    // The device holds the identity already: the last entries differ.
    const std::string log = D3dRecordLog();
    const size_t read = log.find("dev2.GetGammaRamp(0)\n");
    // The upper end is 65534 because the flipped lowest bit turns 65535 into it.
    const size_t sent = log.find("dev2.SetGammaRamp(0, 0x1, {0..65534, 0..65534, 0..65534})\n");
    EXPECT_NE(read, std::string::npos) << log;
    EXPECT_LT(read, sent) << log;
    // Without the capability nothing is sent.
    s_dxContext->desc.devCaps &= ~uint32_t(GR_DEVCAP_GAMMA_RAMP);
    D3dRecordClearLog();
    // A different gamma from before, so the missing calls come from the capability and not from an
    // unchanged setting.
    GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_GAMMA, 0x20000);
    ASSERT_TRUE(GrDevApplySettings());
    // Searches for the part common to both names: the capability is tested before the ramp is even
    // read.
    EXPECT_EQ(std::string(D3dRecordLog()).find("GammaRamp"), std::string::npos);
}

TEST(DxWindowGamma, RampFollowsTheGammaAndAlwaysDiffersFromTheDevice) {
    // The factor 257 spreads 0 to 255 exactly over 0 to 65535, since 255 * 257 = 65535.
    D3DGAMMARAMP identity{};
    for (uint32_t i = 0; i < 256; ++i)
        identity.red[i] = identity.green[i] = identity.blue[i] = uint16_t(i * 257);
    D3DGAMMARAMP ramp{};
    // 1.0 (also as 0) is the identity, sent with the last entries flipped
    // when the device holds it already.
    for (uint32_t metric : {0u, 0x10000u}) {
        DxGammaBuildRamp(metric, identity, &ramp);
        EXPECT_EQ(ramp.red[1], 257);
        EXPECT_EQ(ramp.blue[128], 128 * 257);
        EXPECT_EQ(ramp.red[255], 65534);
        EXPECT_EQ(ramp.green[255], 65534);
        EXPECT_EQ(ramp.blue[255], 65534);
    }
    // An all-zero ramp differs from the one built, so nothing is flipped and the last entry keeps
    // 65535.
    D3DGAMMARAMP other{};
    DxGammaBuildRamp(0x10000, other, &ramp);
    EXPECT_EQ(ramp.red[255], 65535);
    // 2.0 brightens: (i / 255)^(1/2), rounded down.
    DxGammaBuildRamp(0x20000, identity, &ramp);
    // Entry 64 comes to 32831, against 64 * 257 = 16448 at gamma 1.0.
    EXPECT_EQ(ramp.green[64], uint16_t(std::floor(std::sqrt(64.0 / 255.0) * 65535.0)));
    EXPECT_EQ(ramp.red[0], 0);
    EXPECT_EQ(ramp.red[255], 65535);
}

}  // namespace

TEST_F(DxWindowTest, InputMethodCommandsRunForTheWindowWhileItLives) {
    EXPECT_FALSE(WinImeIsContextOn()) << "the layer's context starts switched off";
    EXPECT_FALSE(InputImeGameDrawsUi());
    // Empties the queue so that the first record read below is the one the command causes.
    DrainInput();
    const GrCmdIme enable{{sizeof(GrCmdIme), GR_CMD_IME}, IME_COMMAND_ENABLE, 0, nullptr};
    EXPECT_EQ(DdiExecute(sizeof(enable), &enable), uint32_t(GR_RESULT_OK));
    EXPECT_TRUE(WinImeIsContextOn());
    InputEvent record{};
    ASSERT_TRUE(InputGetNextRecord(&record));
    EXPECT_EQ(record.kind, uint32_t(INPUT_EVENT_IME_STATUS));
    EXPECT_EQ(record.c, 1u) << "open";
    {
        CAssertCatcher catcher;
        // 7 lies past the last known operation: it asserts and is not passed on, yet the command
        // still answers GR_RESULT_OK.
        const GrCmdIme unknown{{sizeof(GrCmdIme), GR_CMD_IME}, 7, 0, nullptr};
        EXPECT_EQ(DdiExecute(sizeof(unknown), &unknown), uint32_t(GR_RESULT_OK));
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"No valid case for switch variable 'command'"});
    }
    // The game draws the input method's windows in full screen.
    AltEnter();
    ASSERT_TRUE(PumpUntilMode(GR_MODE_FULLSCREEN));
    EXPECT_TRUE(InputImeGameDrawsUi());
    // The window's end gives the window its own context back.
    const GrCmdPlain destroy{{sizeof(GrCmdPlain), GR_CMD_DESTROY_WINDOW}};
    EXPECT_EQ(DdiExecute(sizeof(destroy), &destroy), uint32_t(GR_RESULT_OK));
    // The procedure shuts the input method down on WM_DESTROY, before the command returns.
    EXPECT_FALSE(WinImeIsContextOn());
    // Without a window the commands do nothing.
    EXPECT_EQ(DdiExecute(sizeof(enable), &enable), uint32_t(GR_RESULT_OK));
    // With devWindow null the command returns before it reaches the input method, so enabling has
    // no effect.
    EXPECT_FALSE(WinImeIsContextOn());
}
