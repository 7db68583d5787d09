// First: it includes GoogleTest before Xlib.
#include "Kits/Win32/Win32TestDisplay.h"
#include "Kits/Win32/Win32Display.h"
#include "Kits/Win32/Win32DisplayTestUtil.h"
#include "Kits/Win32/Win32Internal.h"
#include "Tests/TestEnvVar.h"

#include <SDL.h>
#include <X11/Xatom.h>

#include <vector>

namespace {

// Tests the window calls against a virtual X display. The fixture makes a hidden window whose
// procedure records each message before passing it to WinDefWindowProc, and m_client then looks at
// what the server holds. Requests are buffered, so the tests call WinFlush before looking through
// m_client. Tests that need a shown window wait with DisplayDispatchOne as the pump, so that the
// window's events are handled meanwhile. The colour cursor tests add SDL, whose video state they
// check as well.
struct DisplaySeen {
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
};
std::vector<DisplaySeen> s_displaySeen;

int64_t DisplayTestProc(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) {
    s_displaySeen.push_back({message, wParam, lParam});
    return WinDefWindowProc(window, message, wParam, lParam);
}

// Handles at most one message and returns at once when the queue is empty, so a waiting helper can
// call it between its own checks.
void DisplayDispatchOne() {
    WinMsg msg;
    if (WinPeekMessage(&msg, true))
        WinDispatchMessage(msg);
}

class Win32DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed");
        // The result is not checked, because the class stays registered and a later test in the
        // same process gets false here.
        WinRegisterClass({"Win32DisplayTest", 0, DisplayTestProc, WIN_BACKGROUND_BLACK});
        m_window = WinCreateWindow(0, "Win32DisplayTest", "Display", WS_OVERLAPPEDWINDOW,
                                   {10, 20, 110, 70}, nullptr);
        ASSERT_NE(m_window, nullptr);
        m_xid = Window(WinGetNativeWindow(m_window));
        // Creation has already sent messages such as WM_CREATE. Clearing them lets a test count
        // from zero.
        s_displaySeen.clear();
    }
    void TearDown() override {
        // Also runs when SetUp stopped early. m_window is then null, which WinDestroyWindow turns
        // down because it is not in the thread's list.
        WinDestroyWindow(m_window);
        WinFlush();
    }

    // The Motif hints' decorations, -1 when there are none.
    long Decorations() {
        Display* display = m_client.Get();
        const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        long decorations = -1;
        // The length of 5 counts 32-bit units, but Xlib hands them back as longs, so the
        // decorations are element 2 of a long array. A return of 0 is success.
        if (XGetWindowProperty(display, m_xid, motif, 0, 5, False, motif, &type, &format, &count,
                               &after, &data) == 0 && data && count == 5)
            decorations = reinterpret_cast<long*>(data)[2];
        if (data)
            XFree(data);
        return decorations;
    }

    CWin32TestClient m_client;
    HWND m_window = nullptr;
    Window m_xid = 0;
};

TEST_F(Win32DisplayTest, MoveResizesAndReportsTheClientArea) {
    // The rect holds edges, not a size: 230 - 30 = 200 wide and 190 - 40 = 150 high.
    ASSERT_TRUE(WinMoveWindow(m_window, {30, 40, 230, 190}, true));
    WinFlush();
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    ASSERT_TRUE(m_client.Geometry(m_xid, &x, &y, &width, &height));
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(width, 200u);
    EXPECT_EQ(height, 150u);
    // No message is dispatched in this test, so both must have reached the procedure by the time
    // the flush returned, with the move before the size.
    ASSERT_EQ(s_displaySeen.size(), 2u);
    EXPECT_EQ(s_displaySeen[0].message, WM_MOVE);
    // The low 16 bits hold x and the next 16 hold y, as the shift binds tighter than the bitwise
    // or: 30 + 40 * 65536 = 2621470.
    EXPECT_EQ(s_displaySeen[0].lParam, 30 | 40 << 16);
    EXPECT_EQ(s_displaySeen[1].message, WM_SIZE);
    EXPECT_EQ(s_displaySeen[1].wParam, uint64_t(SIZE_RESTORED));
    EXPECT_EQ(s_displaySeen[1].lParam, 200 | 150 << 16);
    WinRect rect{};
    ASSERT_TRUE(WinGetWindowRect(m_window, &rect));
    EXPECT_EQ(rect.right - rect.left, 200);
    EXPECT_FALSE(WinMoveWindow(nullptr, {0, 0, 1, 1}, false));
}

TEST_F(Win32DisplayTest, StyleDecidesTheFrame) {
    const struct {
        uint32_t style;
        bool framed;
    } cases[] = {
        {WS_OVERLAPPEDWINDOW, true},
        {WS_POPUP | WS_SYSMENU, false},
        {0, false},
    };
    // One window goes through the styles in turn, so the second case also shows that a frame
    // already there is taken away. Missing hints read as -1 and count as framed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        ASSERT_TRUE(WinSetWindowStyle(m_window, c.style, WIN_Z_NOTOPMOST));
        WinFlush();
        EXPECT_EQ(WinGetWindowStyle(m_window), c.style);
        EXPECT_EQ(Decorations() != 0, c.framed);
    }
}

TEST_F(Win32DisplayTest, TopmostPopupAsksTheWindowManagerForFullScreen) {
    // Before the window is shown the state is a property.
    ASSERT_TRUE(WinSetWindowStyle(m_window, WS_POPUP, WIN_Z_TOPMOST));
    WinFlush();
    Display* display = m_client.Get();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, m_xid, XInternAtom(display, "_NET_WM_STATE", False), 0, 8,
                                 False, XA_ATOM, &type, &format, &count, &after, &data), 0);
    // The order is checked too: above first, then full screen. Atoms are format 32 items and so
    // come back as longs, which is the size of Atom.
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(reinterpret_cast<Atom*>(data)[0], XInternAtom(display, "_NET_WM_STATE_ABOVE", False));
    EXPECT_EQ(reinterpret_cast<Atom*>(data)[1], XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    XFree(data);
    // Once shown, a request to the window manager.
    ASSERT_TRUE(WinSetWindowVisible(m_window, true));
    ASSERT_TRUE(Win32TestWaitShown(m_client, m_xid, DisplayDispatchOne));
    // The root has to be watched before the style changes, or the message could pass before anyone
    // listens.
    m_client.WatchRoot();
    ASSERT_TRUE(WinSetWindowStyle(m_window, WS_OVERLAPPEDWINDOW, WIN_Z_NOTOPMOST));
    long action = -1;
    ASSERT_TRUE(m_client.WaitRootMessage("_NET_WM_STATE", m_xid, &action));
    EXPECT_EQ(action, 0);  // removed
}

TEST_F(Win32DisplayTest, HiddenAndShownWindows) {
    // The fixture's style has no WS_VISIBLE, so the window starts unmapped.
    EXPECT_FALSE(WinIsWindowVisible(m_window));
    ASSERT_TRUE(WinSetWindowVisible(m_window, true));
    ASSERT_TRUE(Win32TestWaitShown(m_client, m_xid, DisplayDispatchOne));
    EXPECT_TRUE(WinIsWindowVisible(m_window));
    EXPECT_FALSE(WinIsIconic(m_window));
    ASSERT_TRUE(WinSetWindowVisible(m_window, false));
    WinFlush();
    EXPECT_FALSE(m_client.IsMapped(m_xid));
    EXPECT_FALSE(WinIsWindowVisible(m_window));
    EXPECT_TRUE(WinIsWindow(m_window));
    // The address is valid memory but not a window, so the check has to go by the list of windows
    // and not by what the pointer leads to.
    EXPECT_FALSE(WinIsWindow(reinterpret_cast<HWND>(&s_displaySeen)));
}

TEST_F(Win32DisplayTest, WorkAreaIsTheScreenWithoutPanels) {
    WinRect area{};
    ASSERT_TRUE(WinGetWorkArea(&area));
    int32_t width = 0;
    int32_t height = 0;
    WinGetScreenSize(&width, &height);
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.right, width);
    EXPECT_EQ(area.bottom, height);
    // A desktop environment's work area of the current desktop wins.
    Display* display = m_client.Get();
    const Window root = DefaultRootWindow(display);
    const Atom workArea = XInternAtom(display, "_NET_WORKAREA", False);
    const Atom current = XInternAtom(display, "_NET_CURRENT_DESKTOP", False);
    // Four values per desktop: left, top, width and height. Desktop 1 takes the second group, so
    // the bottom edge is 24 + 700 = 724, whereas desktop 0 would give 768.
    long areas[8] = {0, 0, 1024, 768, 0, 24, 1024, 700};
    long desktop = 1;
    XChangeProperty(display, root, workArea, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(areas), 8);
    XChangeProperty(display, root, current, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&desktop), 1);
    XSync(display, False);
    ASSERT_TRUE(WinGetWorkArea(&area));
    // The root window outlives this test's window, and a property left on it would change the
    // panel-free result expected at the start.
    XDeleteProperty(display, root, workArea);
    XDeleteProperty(display, root, current);
    XSync(display, False);
    EXPECT_EQ(area.top, 24);
    EXPECT_EQ(area.bottom, 724);
    EXPECT_EQ(area.right, 1024);
}

TEST_F(Win32DisplayTest, ClipHoldsThePointerUntilFreed) {
    // X refuses a pointer grab for a window that is not viewable, so the clip has to report
    // failure.
    EXPECT_FALSE(WinClipCursor(m_window)) << "a hidden window cannot hold the pointer";
    ASSERT_TRUE(WinSetWindowVisible(m_window, true));
    ASSERT_TRUE(Win32TestWaitShown(m_client, m_xid, DisplayDispatchOne));
    ASSERT_TRUE(WinClipCursor(m_window));
    WinFlush();
    EXPECT_FALSE(Win32TestPointerIsFree(m_client.Get()));
    // Capture keeps the pointer when the clip goes.
    WinSetCapture(m_window);
    // Clip and capture share one X pointer grab. Dropping the clip must therefore keep the grab
    // for the capture, and the pointer is free only once both are gone.
    ASSERT_TRUE(WinClipCursor(nullptr));
    WinFlush();
    EXPECT_FALSE(Win32TestPointerIsFree(m_client.Get()));
    WinReleaseCapture();
    WinFlush();
    EXPECT_TRUE(Win32TestPointerIsFree(m_client.Get()));
}

TEST_F(Win32DisplayTest, TitleAndBlankCursor) {
    ASSERT_TRUE(WinSetWindowText(m_window, "Game"));
    WinFlush();
    char* name = nullptr;
    // XFetchName reads the older WM_NAME, so both title properties are covered. Its string belongs
    // to the caller.
    ASSERT_TRUE(XFetchName(m_client.Get(), m_xid, &name));
    EXPECT_STREQ(name, "Game");
    XFree(name);
    // Window managers show the UTF-8 name.
    const Atom utf8 = XInternAtom(m_client.Get(), "UTF8_STRING", False);
    const std::vector<unsigned char> netName =
        WinReadProperty(m_client.Get(), m_xid, "_NET_WM_NAME", utf8, 8);
    EXPECT_EQ(std::string(netName.begin(), netName.end()), "Game");
    const HCURSOR blank = WinCreateBlankCursor();
    ASSERT_NE(blank, nullptr);
    WinSetWindowCursor(m_window, blank);
    // Destroyed while the window still uses it. The next call must then cope with a previous
    // cursor that no longer exists.
    WinDestroyCursor(blank);
    WinSetWindowCursor(m_window, nullptr);
    WinFlush();
}

// Colour cursors start SDL's video. The virtual display has no session bus,
// which SDL would otherwise try to start (and that failed start leaks a
// block of the bus library).
class Win32ColorCursorTest : public Win32DisplayTest {
private:
    // A member is built before SetUp and the test body run, so the variable is in place before SDL
    // starts.
    CTestEnvVar m_bus{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};
};

TEST_F(Win32ColorCursorTest, BadSizesAreRefused) {
    // Large enough for the biggest cursor accepted, so the good cases stay inside the buffer.
    const std::vector<uint32_t> pixels(WIN_COLOR_CURSOR_MAX * WIN_COLOR_CURSOR_MAX, 0x80FF8000);
    const struct {
        int32_t width;
        int32_t height;
        int32_t hotX;
        int32_t hotY;
        bool made;
    } cases[] = {
        {32, 32, 0, 0, true},
        {32, 32, 31, 31, true},
        {1, 1, 0, 0, true},
        {WIN_COLOR_CURSOR_MAX, WIN_COLOR_CURSOR_MAX, 0, WIN_COLOR_CURSOR_MAX - 1, true},
        {0, 32, 0, 0, false},
        {32, 0, 0, 0, false},
        {-32, 32, 0, 0, false},
        {WIN_COLOR_CURSOR_MAX + 1, 32, 0, 0, false},
        {32, WIN_COLOR_CURSOR_MAX + 1, 0, 0, false},
        {32, 32, 32, 0, false},
        {32, 32, 0, 32, false},
        {32, 32, -1, 0, false},
        {32, 32, 0, -1, false},
    };
    // The hot spot has to lie inside the image: for a width of 32, 31 is accepted while 32 and -1
    // are not. Refused cases pass null on to WinDestroyCursor, which has to accept it.
    for (const auto& c : cases) {
        const HCURSOR cursor = WinCreateColorCursor(pixels.data(), c.width, c.height, c.hotX, c.hotY);
        EXPECT_EQ(cursor != nullptr, c.made) << c.width << " x " << c.height << " at " << c.hotX << ", " << c.hotY;
        WinDestroyCursor(cursor);
        // SDL's video runs only while a colour cursor lives.
        EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    }
    EXPECT_EQ(WinCreateColorCursor(nullptr, 32, 32, 0, 0), nullptr);
}

TEST_F(Win32ColorCursorTest, ShowsOnSdlWindowsUntilDestroyed) {
    // The test holds SDL's video too, to see its cursor after ours is gone.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL counts the starts of a subsystem, so this hold keeps video running when the colour
    // cursor gives up its own. The hint above has to be set before it to have an effect.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Cursor* arrow = SDL_GetDefaultCursor();
    ASSERT_EQ(SDL_GetCursor(), arrow);
    const std::vector<uint32_t> pixels(32 * 32, 0xFF00FF00);
    const HCURSOR cursor = WinCreateColorCursor(pixels.data(), 32, 32, 5, 6);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(SDL_GetCursor(), arrow) << "made, not shown yet";
    // The cursor is tried without a window first, so the change seen afterwards can only come from
    // the call that names one.
    WinSetWindowCursor(nullptr, cursor);
    EXPECT_EQ(SDL_GetCursor(), arrow) << "no window, nothing shown";
    WinSetWindowCursor(m_window, cursor);
    EXPECT_NE(SDL_GetCursor(), arrow);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    WinDestroyCursor(cursor);
    EXPECT_EQ(SDL_GetCursor(), arrow);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "the cursor shown went: none shows";
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_VIDEO)) << "the test's hold on SDL's video stays";
    // Gives back the test's own hold. SDL_Quit then ends whatever else SDL has running, so the
    // next test starts without it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

}  // namespace
