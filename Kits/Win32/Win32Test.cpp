// First: it includes GoogleTest before Xlib.
#include "Kits/Win32/Win32TestDisplay.h"
#include "Kits/Win32/Win32Display.h"
#include "Kits/Win32/Win32FontTestUtil.h"
#include "Kits/Win32/Win32Gdi.h"

#include "Tests/TestRequire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// One message as a window procedure received it. RecordingProc appends these to s_seen in order of
// arrival, and the tests read them back to check which messages came, in what order and with which
// parameters. No window handle is kept, so a test with two windows must tell them apart by other
// means.
struct Seen {
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
};
// Shared by the windows of all classes registered with RecordingProc. SetUp empties it, and tests
// that loop over cases clear it again so that a case sees its own messages only.
std::vector<Seen> s_seen;
// The parameter from the latest WM_CREATE. SetUp does not reset it, so it means something only
// after the test has created a window itself.
void* s_createParam;

// Records the message before the default procedure runs, so whatever that procedure sends back in
// here is listed after its cause. In this kit lParam of WM_CREATE is the creator's parameter
// itself, not a pointer to a structure around it.
int64_t RecordingProc(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) {
    if (message == WM_CREATE)
        s_createParam = reinterpret_cast<void*>(lParam);
    s_seen.push_back({message, wParam, lParam});
    return WinDefWindowProc(window, message, wParam, lParam);
}

class Win32Test : public ::testing::Test {
protected:
    void SetUp() override {
        TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed");
        // The result is ignored: the class stays registered after a test, so when several tests
        // run in one process the later calls find it there and answer false.
        WinRegisterClass({"Win32TestClass", 0, RecordingProc, WIN_BACKGROUND_NONE});
        s_seen.clear();
    }

    // The rectangle is left, top, right, bottom: a window of 100 by 50 pixels at (10, 20). The
    // position and blit tests rely on these numbers.
    HWND Create(uint32_t style, void* param = nullptr) {
        return WinCreateWindow(0, "Win32TestClass", "Test", style, {10, 20, 110, 70}, param);
    }

    // Handles messages until one with this id was dispatched.
    [[nodiscard]] static ::testing::AssertionResult PumpUntil(uint32_t message) {
        // Starts at 0, which is also DispatchOne's answer for an empty queue, so the wait cannot
        // succeed before a message was dispatched.
        uint32_t last = 0;
        // Only the latest id is compared, and s_seen is not consulted: a message recorded earlier
        // does not end the wait. Two key releases therefore take two calls.
        return Win32TestPumpUntil("the message", [&] { return last == message; },
                                  [&] { last = DispatchOne(); });
    }
    // The id of the message handled, 0 when none was queued.
    static uint32_t DispatchOne() {
        WinMsg msg;
        // True takes the message out of the queue; the tests that pass false only look at it.
        if (!WinPeekMessage(&msg, true))
            return 0;
        // Translation is the step that makes character messages out of key messages, so the
        // keyboard tests would get no WM_CHAR or WM_SYSCHAR without it.
        WinTranslateMessage(msg);
        WinDispatchMessage(msg);
        return msg.message;
    }

    // Looks through everything recorded since the last clear, for any window. It also finds
    // messages that reached the procedure directly, such as WM_DESTROY from WinDestroyWindow,
    // which PumpUntil would not notice because they are not taken from the queue.
    static bool Saw(uint32_t message) {
        for (const Seen& seen : s_seen) {
            if (seen.message == message)
                return true;
        }
        return false;
    }
};

TEST_F(Win32Test, ClassRegistersOnce) {
    // SetUp has registered this name already, so a second registration must be refused.
    EXPECT_FALSE(WinRegisterClass({"Win32TestClass", 0, RecordingProc, WIN_BACKGROUND_NONE}));
    HWND window = Create(WS_VISIBLE, nullptr);
    EXPECT_NE(window, nullptr);
    EXPECT_EQ(WinCreateWindow(0, "NoSuchClass", "", 0, {0, 0, 10, 10}, nullptr), nullptr);
    WinDestroyWindow(nullptr);
    // A window left behind would ask later tests for its WM_PAINT.
    WinDestroyWindow(window);
}

TEST_F(Win32Test, CreateSendsParameterAndDestroySendsDestroy) {
    int param = 0;
    HWND window = Create(0, &param);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(s_createParam, &param);
    WinSetUserData(window, 77);
    EXPECT_EQ(WinGetUserData(window), 77u);
    EXPECT_TRUE(WinDestroyWindow(window));
    // No message is pumped between the two calls: WM_DESTROY must reach the procedure while
    // WinDestroyWindow runs.
    EXPECT_TRUE(Saw(WM_DESTROY));
    // The handle is stale by now; destroying it again must be reported as a failure.
    EXPECT_FALSE(WinDestroyWindow(window));
}

TEST_F(Win32Test, KeysBecomeKeyMessagesAndCharacters) {
    HWND window = Create(WS_VISIBLE);
    CWin32TestClient client;
    client.Key(Window(WinGetNativeWindow(window)), XK_Shift_L, true);
    client.Tap(Window(WinGetNativeWindow(window)), XK_a, ShiftMask);
    ASSERT_TRUE(PumpUntil(WM_CHAR));
    // Checked while Shift is held: its press has been handled by now and its release is sent only
    // afterwards.
    EXPECT_TRUE(WinIsKeyDown(VK_SHIFT));
    client.Key(Window(WinGetNativeWindow(window)), XK_Shift_L, false);
    // Two releases are due, the letter's from Tap and then Shift's. Only after the second may the
    // key count as up.
    ASSERT_TRUE(PumpUntil(WM_KEYUP));
    ASSERT_TRUE(PumpUntil(WM_KEYUP));
    EXPECT_FALSE(WinIsKeyDown(VK_SHIFT));
    bool sawA = false;
    for (const Seen& seen : s_seen) {
        // A key message carries the virtual key, which for a letter is its capital whether or not
        // Shift is held. WM_CHAR carries the typed character, a capital here because of ShiftMask.
        if (seen.message == WM_KEYDOWN && seen.wParam == 'A')
            sawA = true;
        if (seen.message == WM_CHAR) {
            EXPECT_EQ(seen.wParam, uint64_t('A'));
        }
    }
    EXPECT_TRUE(sawA);
    WinDestroyWindow(window);
}

// As the system translates them: Tab is a character, and a character typed
// with Alt a system character.
TEST_F(Win32Test, TabIsACharacterAndAltMakesSystemCharacters) {
    struct Case {
        KeySym keysym;
        unsigned state;
        uint32_t message;
        uint64_t character;
    };
    const Case cases[] = {
        {XK_Tab, 0, WM_CHAR, '\t'},
        {XK_Tab, ShiftMask, WM_CHAR, '\t'},
        {XK_a, Mod1Mask, WM_SYSCHAR, 'a'},
        {XK_7, Mod1Mask, WM_SYSCHAR, '7'},
    };
    HWND window = Create(WS_VISIBLE);
    CWin32TestClient client;
    for (const Case& c : cases) {
        s_seen.clear();
        client.Tap(Window(WinGetNativeWindow(window)), c.keysym, c.state);
        ASSERT_TRUE(PumpUntil(c.message)) << c.character;
        // Waiting for the release too keeps it from turning up in the next case. With Alt held it
        // is a system message as well: Alt+7 gives WM_SYSCHAR '7' and then WM_SYSKEYUP.
        ASSERT_TRUE(PumpUntil(c.state & Mod1Mask ? WM_SYSKEYUP : WM_KEYUP));
        uint32_t characters = 0;
        for (const Seen& seen : s_seen) {
            if (seen.message == WM_CHAR || seen.message == WM_SYSCHAR) {
                EXPECT_EQ(seen.message, c.message);
                EXPECT_EQ(seen.wParam, c.character);
                ++characters;
            }
        }
        // Exactly one, so a key neither types twice nor sends both the plain and the system
        // character.
        EXPECT_EQ(characters, 1u) << c.character;
    }
    WinDestroyWindow(window);
}

TEST_F(Win32Test, PunctuationKeysCarryTheirCharacters) {
    struct Case {
        KeySym keysym;
        unsigned state;
        // The key itself, without regard to Shift: Shift+2 has the virtual key '2' but the
        // character '@'.
        uint32_t virtualKey;
        char character;
    };
    const Case cases[] = {
        {XK_period, 0, VK_OEM_PERIOD, '.'},   {XK_comma, 0, VK_OEM_COMMA, ','},
        {XK_minus, 0, VK_OEM_MINUS, '-'},     {XK_slash, 0, VK_OEM_2, '/'},
        {XK_semicolon, 0, VK_OEM_1, ';'},     {XK_apostrophe, 0, VK_OEM_7, '\''},
        {XK_2, ShiftMask, '2', '@'},
    };
    HWND window = Create(WS_VISIBLE);
    CWin32TestClient client;
    for (const Case& c : cases) {
        s_seen.clear();
        client.Tap(Window(WinGetNativeWindow(window)), c.keysym, c.state);
        ASSERT_TRUE(PumpUntil(WM_CHAR)) << c.character;
        bool sawKey = false;
        for (const Seen& seen : s_seen) {
            if (seen.message == WM_KEYDOWN && seen.wParam == c.virtualKey)
                sawKey = true;
            if (seen.message == WM_CHAR) {
                // The cast through uint8_t keeps a character above 127 from being sign-extended
                // where char is signed.
                EXPECT_EQ(seen.wParam, uint64_t(uint8_t(c.character)));
            }
        }
        EXPECT_TRUE(sawKey) << c.character;
        ASSERT_TRUE(PumpUntil(WM_KEYUP));
    }
    WinDestroyWindow(window);
}

TEST_F(Win32Test, AltIsASystemKeyAndOpensNoMenu) {
    HWND window = Create(WS_VISIBLE);
    CWin32TestClient client;
    client.Tap(Window(WinGetNativeWindow(window)), XK_Alt_L);
    // Nothing is pumped after the release, so WM_SYSCOMMAND has to be recorded by the time its
    // dispatch returns.
    ASSERT_TRUE(PumpUntil(WM_SYSKEYUP));
    EXPECT_TRUE(Saw(WM_SYSKEYDOWN));
    EXPECT_TRUE(Saw(WM_SYSCOMMAND));  // SC_KEYMENU, dropped by the default procedure
    WinDestroyWindow(window);
}

TEST_F(Win32Test, MouseMessagesCarryThePosition) {
    HWND window = Create(WS_VISIBLE);
    CWin32TestClient client;
    const Window xid = Window(WinGetNativeWindow(window));
    client.Move(xid, 5, 6);
    client.Button(xid, 7, 8, true);
    client.Button(xid, 9, 10, false, Button3);
    ASSERT_TRUE(PumpUntil(WM_RBUTTONUP));
    std::vector<Seen> mouse;
    for (const Seen& seen : s_seen) {
        // The ids of the mouse messages are consecutive, so a range picks them out and leaves
        // WM_SETCURSOR and the window's other messages aside.
        if (seen.message >= WM_MOUSEMOVE && seen.message <= WM_XBUTTONUP)
            mouse.push_back(seen);
    }
    ASSERT_EQ(mouse.size(), 3u);
    EXPECT_EQ(mouse[0].message, WM_MOUSEMOVE);
    // x is in the low 16 bits and y in the high ones; the shift binds tighter than the or. For (5,
    // 6) that is 6 * 65536 + 5 = 393221.
    EXPECT_EQ(mouse[0].lParam, 5 | 6 << 16);
    EXPECT_EQ(mouse[1].message, WM_LBUTTONDOWN);
    EXPECT_EQ(mouse[1].lParam, 7 | 8 << 16);
    EXPECT_EQ(mouse[2].lParam, 9 | 10 << 16);
    WinDestroyWindow(window);
}

TEST_F(Win32Test, MovesWaitingTogetherBecomeOneMessageAtTheLastPosition) {
    HWND window = Create(WS_VISIBLE);
    CWin32TestClient client;
    const Window xid = Window(WinGetNativeWindow(window));
    // All five events are sent before any is handled, so the first two wait together. They share a
    // button state and merge into x = 25; the move to 45 has Button1Mask and stays apart, and the
    // button release separates it from the move to 65.
    client.Move(xid, 5, 6);
    client.Move(xid, 25, 6);
    client.Move(xid, 45, 6, Button1Mask);  // another button state: a message of its own
    client.Button(xid, 45, 6, false);
    client.Move(xid, 65, 6);
    ASSERT_TRUE(PumpUntil(WM_LBUTTONUP));
    ASSERT_TRUE(PumpUntil(WM_MOUSEMOVE));
    std::vector<int64_t> moves;
    for (const Seen& seen : s_seen) {
        if (seen.message == WM_MOUSEMOVE)
            moves.push_back(seen.lParam);
    }
    EXPECT_EQ(moves, (std::vector<int64_t>{25 | 6 << 16, 45 | 6 << 16, 65 | 6 << 16}));
    WinDestroyWindow(window);
}

TEST_F(Win32Test, MouseMessagesCarryTheHeldButtonsAndKeys) {
    HWND window = Create(WS_VISIBLE);
    CWin32TestClient client;
    const Window xid = Window(WinGetNativeWindow(window));
    // X11 tells the state before the event; a message tells it after.
    const struct {
        const char* name;
        std::function<void()> send;
        uint32_t message;
        // The MK_ flags expected in wParam. For "left down with control" the X state holds
        // ControlMask alone, and the message adds MK_LBUTTON for the button just pressed; for
        // "left up" the state still holds Button1Mask and the message has 0.
        uint64_t keys;
    } cases[] = {
        {"move, left held", [&] { client.Move(xid, 1, 1, Button1Mask); }, WM_MOUSEMOVE, MK_LBUTTON},
        {"move, shift and right", [&] { client.Move(xid, 1, 1, ShiftMask | Button3Mask); }, WM_MOUSEMOVE,
         MK_SHIFT | MK_RBUTTON},
        {"left down with control", [&] { client.Button(xid, 1, 1, true, Button1, ControlMask); }, WM_LBUTTONDOWN,
         MK_LBUTTON | MK_CONTROL},
        {"left up", [&] { client.Button(xid, 1, 1, false, Button1, Button1Mask); }, WM_LBUTTONUP, 0},
        {"middle up, left held", [&] { client.Button(xid, 1, 1, false, Button2, Button1Mask | Button2Mask); },
         WM_MBUTTONUP, MK_LBUTTON},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s_seen.clear();
        c.send();
        ASSERT_TRUE(PumpUntil(c.message));
        // PumpUntil stops at the awaited message, so that one is the last recorded.
        EXPECT_EQ(s_seen.back().wParam, c.keys);
    }
    WinDestroyWindow(window);
}

// A class with CS_DBLCLKS gets the second of two presses of one button,
// close in time and place, as a double click; the press after it begins
// anew. Other classes get plain presses.
TEST_F(Win32Test, ASecondPressSoonAfterTheFirstIsADoubleClick) {
    WinRegisterClass({"Win32TestDouble", CS_DBLCLKS, RecordingProc, WIN_BACKGROUND_NONE});
    // One press: its time in milliseconds as the X event carries it, and its x; y is the same for
    // all of them.
    struct Press {
        unsigned button;
        Time time;
        int x;
    };
    // The cases close in on the limits: presses 400 ms and 2 pixels apart still pair up, while 501
    // ms (1000 to 1501) or 3 pixels (10 to 13) make two plain presses. A press of another button
    // in between also breaks the pair.
    const struct {
        const char* name;
        const char* className;
        std::vector<Press> presses;
        std::vector<uint32_t> messages;
    } cases[] = {
        {"two quick presses", "Win32TestDouble", {{Button1, 1000, 10}, {Button1, 1400, 12}},
         {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
        {"a third press", "Win32TestDouble", {{Button3, 1000, 10}, {Button3, 1100, 10}, {Button3, 1200, 10}},
         {WM_RBUTTONDOWN, WM_RBUTTONDBLCLK, WM_RBUTTONDOWN}},
        {"too late", "Win32TestDouble", {{Button1, 1000, 10}, {Button1, 1501, 10}}, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
        {"too far", "Win32TestDouble", {{Button1, 1000, 10}, {Button1, 1100, 13}}, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
        {"another button between", "Win32TestDouble", {{Button1, 1000, 10}, {Button2, 1050, 10}, {Button1, 1100, 10}},
         {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_LBUTTONDOWN}},
        {"a class without double clicks", "Win32TestClass", {{Button1, 1000, 10}, {Button1, 1100, 10}},
         {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
    };
    CWin32TestClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own window, since the class decides whether double clicks are made
        // at all.
        HWND window = WinCreateWindow(0, c.className, "Test", WS_VISIBLE, {10, 20, 110, 70}, nullptr);
        const Window xid = Window(WinGetNativeWindow(window));
        s_seen.clear();
        for (const Press& press : c.presses) {
            client.Button(xid, press.x, 5, true, press.button, 0, press.time);
            client.Button(xid, press.x, 5, false, press.button, 0, press.time + 50);
        }
        // Marks the end of the case: once this move has been dispatched, the presses sent before
        // it have been too, including any that should not have become a double click.
        client.Move(xid, 1, 1);
        ASSERT_TRUE(PumpUntil(WM_MOUSEMOVE));
        constexpr uint32_t pressMessages[] = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                                              WM_RBUTTONDBLCLK, WM_MBUTTONDOWN, WM_MBUTTONDBLCLK};
        std::vector<uint32_t> presses;
        for (const Seen& seen : s_seen) {
            // Keeps presses and double clicks only; releases, cursor questions and the closing
            // move are not part of the expected list.
            if (std::find(std::begin(pressMessages), std::end(pressMessages), seen.message) != std::end(pressMessages))
                presses.push_back(seen.message);
        }
        EXPECT_EQ(presses, c.messages);
        WinDestroyWindow(window);
    }
}

// A notch of the wheel is a press and a release of button 4 or 5: the press
// is one WM_MOUSEWHEEL of WHEEL_DELTA (positive away from the user) with the
// held buttons and keys and the point; the release and the side wheel's
// buttons send nothing (a move marks the end of what each case sent).
TEST_F(Win32Test, WheelNotchesBecomeWheelMessages) {
    HWND window = Create(WS_VISIBLE);
    CWin32TestClient client;
    const Window xid = Window(WinGetNativeWindow(window));
    const struct {
        const char* name;
        bool press;
        unsigned button;
        unsigned state;
        // The signed turn is in the high 16 bits, the held keys in the low ones. With WHEEL_DELTA
        // 120, a notch away gives 0x00780000. Towards the user, -120 is cut to 16 bits (0xFF88)
        // before the shift, so its sign cannot spread into higher bits. An empty list means that
        // no wheel message may come.
        std::vector<uint64_t> wParams;
    } cases[] = {
        {"away", true, Button4, 0, {uint64_t(WHEEL_DELTA) << 16}},
        {"towards, shift and right held", true, Button5, ShiftMask | Button3Mask,
         {uint64_t(uint16_t(-int16_t(WHEEL_DELTA))) << 16 | MK_SHIFT | MK_RBUTTON}},
        {"the notch's release", false, Button4, Button4Mask, {}},
        {"the side wheel", true, 6, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s_seen.clear();
        client.Button(xid, 12, 34, c.press, c.button, c.state);
        client.Move(xid, 56, 78);
        ASSERT_TRUE(PumpUntil(WM_MOUSEMOVE));
        std::vector<uint64_t> wheel;
        for (const Seen& seen : s_seen) {
            if (seen.message == WM_MOUSEWHEEL) {
                wheel.push_back(seen.wParam);
                EXPECT_EQ(seen.lParam, 12 | 34 << 16);
            }
        }
        EXPECT_EQ(wheel, c.wParams);
    }
    WinDestroyWindow(window);
}

TEST_F(Win32Test, PointerMovesFirstAskTheWindowForItsCursor) {
    HWND window = Create(WS_VISIBLE);
    CWin32TestClient client;
    const Window xid = Window(WinGetNativeWindow(window));
    client.Move(xid, 3, 4);
    ASSERT_TRUE(PumpUntil(WM_MOUSEMOVE));
    // Guards the index below, which counts back from the end.
    ASSERT_GE(s_seen.size(), 2u);
    // The last message is the move PumpUntil waited for, so the one before it must be the question
    // about the cursor.
    const Seen& ask = s_seen[s_seen.size() - 2];
    EXPECT_EQ(ask.message, WM_SETCURSOR);
    EXPECT_EQ(ask.wParam, uint64_t(reinterpret_cast<uintptr_t>(window)));
    // The low word tells the part of the window under the pointer, the high word the mouse message
    // that caused the question.
    EXPECT_EQ(ask.lParam, int64_t(HTCLIENT) | int64_t(WM_MOUSEMOVE) << 16);

    // The window sets the cursor, which stays until the next is set.
    const HCURSOR hand = WinLoadCursor(IDC_HAND);
    const HCURSOR arrow = WinLoadCursor(IDC_ARROW);
    ASSERT_NE(hand, nullptr);
    EXPECT_NE(hand, arrow);
    // Loading a shape again gives the same handle, which is what lets cursors be compared by
    // handle.
    EXPECT_EQ(WinLoadCursor(IDC_HAND), hand);
    // The first number past the known shapes has no cursor.
    EXPECT_EQ(WinLoadCursor(WIN_CURSOR_SHAPES), nullptr);
    // Puts a known cursor in place, because WinSetCursor answers the one it replaces and the next
    // line checks that answer.
    WinSetCursor(arrow);
    EXPECT_EQ(WinSetCursor(hand), arrow);
    EXPECT_EQ(WinGetCursor(), hand);

    // Under capture the capturing window keeps the cursor it has.
    WinSetCapture(window);
    s_seen.clear();
    client.Move(xid, 5, 6);
    ASSERT_TRUE(PumpUntil(WM_MOUSEMOVE));
    EXPECT_FALSE(Saw(WM_SETCURSOR));
    // Given up before the window goes, so that no capture is left for a later test.
    WinReleaseCapture();
    WinDestroyWindow(window);
}

TEST_F(Win32Test, WindowMovesOnTheScreenKeepingItsSize) {
    HWND window = Create(WS_VISIBLE);
    CWin32TestClient client;
    const Window xid = Window(WinGetNativeWindow(window));
    WinRect rect{};
    ASSERT_TRUE(WinGetWindowRect(window, &rect));
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right, 110);
    EXPECT_EQ(rect.bottom, 70);
    // A negative position is allowed. The size stays 100 by 50, so the right edge becomes -30 +
    // 100 = 70 and the bottom 200 + 50 = 250.
    ASSERT_TRUE(WinSetWindowPos(window, -30, 200));
    ASSERT_TRUE(WinGetWindowRect(window, &rect));
    EXPECT_EQ(rect.left, -30);
    EXPECT_EQ(rect.top, 200);
    EXPECT_EQ(rect.right, 70);
    EXPECT_EQ(rect.bottom, 250);
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    // Asked over the client's own connection, so this checks where the X server has the window and
    // not just what the kit remembers.
    ASSERT_TRUE(client.Geometry(xid, &x, &y, &width, &height));
    EXPECT_EQ(x, -30);
    EXPECT_EQ(y, 200);
    EXPECT_EQ(width, 100u);
    WinDestroyWindow(window);
    EXPECT_FALSE(WinGetWindowRect(window, &rect));
    EXPECT_FALSE(WinSetWindowPos(window, 0, 0));
}

TEST_F(Win32Test, MinimisedWindowAsksTheWindowManagerToIconifyIt) {
    HWND window = Create(WS_VISIBLE);
    CWin32TestClient client;
    // Must come before the window is minimised: the X server delivers a root message only to
    // clients that are already listening when it is sent.
    client.WatchRoot();
    WinShowWindow(window, SW_SHOWMINIMIZED);
    long state = 0;
    ASSERT_TRUE(client.WaitRootMessage("WM_CHANGE_STATE", Window(WinGetNativeWindow(window)), &state));
    EXPECT_EQ(state, IconicState);
    WinDestroyWindow(window);
}

TEST_F(Win32Test, PopupWindowsAskForNoFrame) {
    CWin32TestClient client;
    const struct {
        // The window's style and the decoration bits it should ask for. WS_SYSMENU adds 16 (42
        // becomes 58), and WS_POPUP asks for none even together with WS_SYSMENU.
        uint32_t style;
        unsigned long decorations;
    } cases[] = {{0, 2 | 8 | 32}, {WS_SYSMENU, 2 | 8 | 16 | 32}, {WS_POPUP, 0}, {WS_POPUP | WS_SYSMENU, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        HWND window = Create(c.style);
        const Atom motif = XInternAtom(client.Get(), "_MOTIF_WM_HINTS", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        ASSERT_EQ(XGetWindowProperty(client.Get(), Window(WinGetNativeWindow(window)), motif, 0, 5, False, motif,
                                     &type, &format, &count, &after, &data), 0);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(count, 5u);
        // Xlib returns items of format 32 as an array of unsigned long, even where that type has
        // 64 bits, hence the cast. The decorations are the third of the five items, which is why
        // the count is checked before.
        EXPECT_EQ(reinterpret_cast<unsigned long*>(data)[2], c.decorations);
        // Xlib allocated the data, and the caller has to free it with XFree.
        XFree(data);
        WinDestroyWindow(window);
    }
}

TEST_F(Win32Test, UnregisteredClassMakesNoMoreWindows) {
    ASSERT_TRUE(WinRegisterClass({"Win32TestGone", 0, RecordingProc, WIN_BACKGROUND_NONE}));
    HWND window = WinCreateWindow(0, "Win32TestGone", "Gone", 0, {0, 0, 10, 10}, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(WinUnregisterClass("Win32TestGone"));
    EXPECT_FALSE(WinUnregisterClass("Win32TestGone"));
    // An unregistered name is as unknown as one that was never registered.
    EXPECT_EQ(WinCreateWindow(0, "Win32TestGone", "Gone", 0, {0, 0, 10, 10}, nullptr), nullptr);
    // The window made before lives on.
    EXPECT_TRUE(WinDestroyWindow(window));
    EXPECT_TRUE(Saw(WM_DESTROY));
    EXPECT_TRUE(WinRegisterClass({"Win32TestGone", 0, RecordingProc, WIN_BACKGROUND_NONE}));
    // Leaves the name free, since the registration at the top of this test has to succeed when the
    // test is repeated in the same process.
    EXPECT_TRUE(WinUnregisterClass("Win32TestGone"));
}

TEST_F(Win32Test, CloseBoxOnlyWithSystemMenu) {
    CWin32TestClient client;
    HWND plain = Create(WS_VISIBLE);
    HWND closable = Create(WS_VISIBLE | WS_SYSMENU);
    // The plain window's request goes out ahead of the other one, so a wrong reaction to it would
    // have its chance before the wait below ends.
    client.Close(Window(WinGetNativeWindow(plain)));
    client.Close(Window(WinGetNativeWindow(closable)));
    ASSERT_TRUE(PumpUntil(WM_SYSCOMMAND));
    // The default procedure turned the close box into WM_CLOSE and destroyed
    // only the window with the close box.
    EXPECT_TRUE(Saw(WM_CLOSE));
    EXPECT_TRUE(Saw(WM_DESTROY));
    // The recorded messages do not say which window they were for. These two results do: the plain
    // window was still there to destroy, the closable one was already gone.
    EXPECT_TRUE(WinDestroyWindow(plain));
    EXPECT_FALSE(WinDestroyWindow(closable));
}

TEST_F(Win32Test, TimerRepeatsUntilKilled) {
    HWND window = Create(0);
    ASSERT_TRUE(WinSetTimer(window, 7, 1));
    ASSERT_TRUE(PumpUntil(WM_TIMER));
    ASSERT_TRUE(PumpUntil(WM_TIMER));
    unsigned timers = 0;
    for (const Seen& seen : s_seen) {
        if (seen.message == WM_TIMER) {
            EXPECT_EQ(seen.wParam, 7u);
            ++timers;
        }
    }
    // One message for each wait: a timer of 1 ms must not pile up messages while the queue is
    // being handled.
    EXPECT_EQ(timers, 2u);
    EXPECT_TRUE(WinKillTimer(window, 7));
    EXPECT_FALSE(WinKillTimer(window, 7));
    WinDestroyWindow(window);
    // A timer cannot be set on a window that is gone.
    EXPECT_FALSE(WinSetTimer(window, 7, 1));
}

// A wait for a message ends at once when one is queued, when a timer is due,
// and otherwise after its time-out.
TEST_F(Win32Test, WaitMessageEndsForAMessageATimerOrItsTimeOut) {
    const int limit = int(std::chrono::milliseconds(TEST_WAIT_LIMIT).count());
    HWND window = Create(0);
    const auto start = std::chrono::steady_clock::now();
    WinPostMessage(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
    WinWaitMessage(limit);
    // Empties the queue, so that only the timer can end the next wait early.
    while (DispatchOne()) {
    }
    ASSERT_TRUE(WinSetTimer(window, 7, 1));
    WinWaitMessage(limit);
    // Both waits together must take less than a single time-out, so neither of them can have run
    // to its end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, TEST_WAIT_LIMIT) << "a wait ran to its time-out";
    WinMsg msg;
    // The wait only reports that the timer is due; the message is still there to be looked at.
    ASSERT_TRUE(WinPeekMessage(&msg, false));
    EXPECT_EQ(msg.message, WM_TIMER);
    WinDestroyWindow(window);
    CTestCall("WinWaitMessage(1) on a thread without messages or timers", [] { WinWaitMessage(1); }).Finish();
}

TEST_F(Win32Test, PostedMessagesComeFirstAndQuitEndsGetMessage) {
    HWND window = Create(0);
    WinPostMessage(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
    // Called after the post, and reported after it as well: the quit does not overtake a message
    // already waiting.
    WinPostQuitMessage(3);
    WinMsg msg;
    // Only looks, so WinGetMessage must return this same message next.
    ASSERT_TRUE(WinPeekMessage(&msg, false));
    EXPECT_EQ(msg.message, WM_DEVICECHANGE);
    ASSERT_TRUE(WinGetMessage(&msg));
    EXPECT_EQ(msg.message, WM_DEVICECHANGE);
    // False means quit, with the exit code in wParam. It is reported once; the next call goes on
    // with ordinary messages.
    EXPECT_FALSE(WinGetMessage(&msg));
    EXPECT_EQ(msg.wParam, 3u);
    // A window that needs painting answers WM_PAINT until it is painted.
    ASSERT_TRUE(WinGetMessage(&msg));
    EXPECT_EQ(msg.message, WM_PAINT);
    // The recording procedure passes WM_PAINT to the default one, which settles the painting, so
    // the queue is empty afterwards.
    WinDispatchMessage(msg);
    EXPECT_FALSE(WinPeekMessage(&msg, false));
    WinDestroyWindow(window);
}

TEST_F(Win32Test, BlitShowsTheBitmap) {
    HWND window = Create(WS_VISIBLE);
    CWin32TestClient client;
    const Window xid = Window(WinGetNativeWindow(window));
    // Drawing into a window the X server does not show yet would be lost, so the blit waits for
    // it.
    ASSERT_TRUE(Win32TestWaitShown(client, xid, DispatchOne));
    uint8_t* bits = nullptr;
    HBITMAP bitmap = WinCreateDib(100, 50, &bits);
    ASSERT_NE(bitmap, nullptr);
    // A row is 100 * 3 = 300 bytes, a multiple of 4, so it needs no padding and the pixels can be
    // filled as one run.
    for (unsigned i = 0; i < 100 * 50; ++i) {
        bits[i * 3] = 0x30;  // blue, green, red
        bits[i * 3 + 1] = 0x20;
        bits[i * 3 + 2] = 0x10;
    }
    HDC dc = WinCreateMemDc();
    WinSelectBitmap(dc, bitmap);
    EXPECT_TRUE(WinBlit(window, dc, 100, 50));
    // The screenshot is taken over another connection; the drawing requests must have left this
    // one first.
    WinFlush();
    const std::string shot = client.Screenshot(xid, 100, 50);
    ASSERT_EQ(shot.size(), 100u * 50 * 3);
    // The screenshot has red first, the bitmap blue first, so the bytes come back in reverse
    // order.
    EXPECT_EQ(shot.substr(0, 3), std::string("\x10\x20\x30"));
    EXPECT_EQ(shot.substr(shot.size() - 3), std::string("\x10\x20\x30"));
    // The memory context goes before the bitmap that is still selected into it.
    WinDeleteDc(dc);
    WinDeleteBitmap(bitmap);
    WinDestroyWindow(window);
}

TEST(Win32Text, CharNextStepsOverWholeCharacters) {
    // Characters of 1, 2, 3 and 4 bytes, then a byte that is never valid in UTF-8, then 'z'. They
    // begin at offsets 0, 1, 3, 6, 10 and 11, and the terminator is at 12.
    const char* text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFFz";
    const char* p = WinCharNext(text);
    EXPECT_EQ(p - text, 1);
    p = WinCharNext(p);
    EXPECT_EQ(p - text, 3);
    p = WinCharNext(p);
    EXPECT_EQ(p - text, 6);
    p = WinCharNext(p);
    EXPECT_EQ(p - text, 10);
    p = WinCharNext(p);  // a malformed byte is one character
    EXPECT_EQ(p - text, 11);
    // At the terminator the pointer stays where it is, so a loop cannot run past the end of the
    // text.
    EXPECT_EQ(WinCharNext(text + 12), text + 12);
}

class Win32FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        WIN32_TEST_REQUIRE_FONT();
        m_font = WinCreateFont({-15, 400, false, "MS Shell Dlg"});
        m_bitmap = WinCreateDib(64, 24, &m_bits);
        WinSelectBitmap(m_dc, m_bitmap);
        WinSelectFont(m_dc, m_font);
    }
    // GoogleTest calls this even when SetUp stopped early, and the font and bitmap are then still
    // null. The context goes first because the other two are selected into it.
    void TearDown() override {
        WinDeleteDc(m_dc);
        WinDeleteBitmap(m_bitmap);
        WinDeleteFont(m_font);
    }

    HDC m_dc = WinCreateMemDc();
    HFONT m_font = nullptr;
    HBITMAP m_bitmap = nullptr;
    // Points into the pixels of m_bitmap and is valid only as long as that bitmap: 24 rows of 64
    // pixels, 3 bytes each.
    uint8_t* m_bits = nullptr;
};

TEST_F(Win32FontTest, ExtentsAddUpAndFitCountsWholeCharacters) {
    int32_t one = 0;
    int32_t two = 0;
    ASSERT_TRUE(WinGetTextExtentEx(m_dc, "MM", 1, 1000, nullptr, &one));
    ASSERT_TRUE(WinGetTextExtentEx(m_dc, "MM", 2, 1000, nullptr, &two));
    EXPECT_GT(one, 5);
    EXPECT_EQ(two, 2 * one);
    int32_t fit = -1;
    int32_t width = 0;
    // The limit of two widths stops the count at 2, but the width still covers all four
    // characters.
    WinGetTextExtentEx(m_dc, "MMMM", 4, 2 * one, &fit, &width);
    EXPECT_EQ(fit, 2);
    EXPECT_EQ(width, 4 * one);
    // The text is two characters of two bytes each, and one pixel has room for neither.
    WinGetTextExtentEx(m_dc, "\xC3\xA9\xC3\xA9", 4, 1, &fit, &width);
    EXPECT_EQ(fit, 0);
    int32_t e = 0;
    WinGetTextExtentEx(m_dc, "\xC3\xA9", 2, 1000, &fit, &e);
    // The count is in bytes: one whole character of two bytes gives 2, never 1.
    EXPECT_EQ(fit, 2);
}

// "Courier New" is the monospaced face; the italic choice takes the oblique
// file, which draws other pixels. Heights count the ascent and descent.
TEST_F(Win32FontTest, FacesAndItalicPickTheirFiles) {
    struct Case {
        const char* face;
        bool italic;
        bool mono;
    } cases[] = {{"Courier New", false, true}, {"Courier New", true, true}, {"Verdana", false, false},
                 {nullptr, true, false}};
    std::vector<std::vector<uint8_t>> pictures;
    for (const Case& c : cases) {
        const WinFontDesc desc{-15, 400, false, c.face, c.italic};
        WIN32_TEST_REQUIRE_FONT(desc);
        HFONT font = WinCreateFont(desc);
        ASSERT_NE(font, nullptr) << c.face;
        WinSelectFont(m_dc, font);
        int32_t narrow = 0;
        int32_t wide = 0;
        int32_t height = 0;
        ASSERT_TRUE(WinGetTextExtentPoint(m_dc, "i", 1, &narrow, &height));
        ASSERT_TRUE(WinGetTextExtentPoint(m_dc, "W", 1, &wide, &height));
        // In a monospaced face the narrowest and the widest letters advance equally; in any other
        // they differ.
        EXPECT_EQ(narrow == wide, c.mono) << c.face;
        EXPECT_GE(height, 15);
        // Wipes the previous face's letter, which would otherwise show up in this picture.
        std::fill(m_bits, m_bits + 64 * 24 * 3, 0);
        WinExtTextOut(m_dc, 0, 0, TA_LEFT | TA_TOP, 0xFFFFFF, nullptr, "l", 1);
        pictures.emplace_back(m_bits, m_bits + 64 * 24 * 3);
        // Selects the fixture's font again before the deletion, so that the context is not left
        // with a deleted font.
        WinSelectFont(m_dc, m_font);
        WinDeleteFont(font);
    }
    EXPECT_NE(pictures[0], pictures[1]);  // upright and oblique
}

// A fresh install has every face the kit takes: the set-up script installs
// the package of each file, and where the package system knows the file, it
// names the same package.
TEST(Win32FontFiles, TheSetUpScriptInstallsThePackageOfEveryFace) {
    std::ifstream script(std::string(KX_SOURCE_DIR) + "/scripts/install-deps");
    ASSERT_TRUE(script.good());
    std::istringstream text(std::string(std::istreambuf_iterator<char>(script), {}));
    // Split at white space, so a package counts only when its name stands in the script as a word
    // of its own.
    const std::set<std::string> words{std::istream_iterator<std::string>(text), {}};
    const bool dpkg = TestHasProgram("dpkg-query");
    for (const char* face : {"MS Shell Dlg", "Courier New"}) {
        for (const int32_t weight : {400, 700}) {
            for (const bool italic : {false, true}) {
                const WinFontFile file = WinGetFontFile({-15, weight, false, face, italic});
                EXPECT_TRUE(words.count(file.package))
                    << file.path << " comes with " << file.package << ", which scripts/install-deps leaves out";
                // Without the package tool or the font file there is nothing to ask, and the check
                // against the script has to do.
                if (!dpkg || access(file.path, R_OK))
                    continue;
                int out = -1;
                CTestProgram query({"dpkg-query", "-S", file.path}, &out);
                // The tool answers "package: path", so this confirms that the package named by the
                // kit really owns the file.
                EXPECT_EQ(TestReadProgram(out, true), std::string(file.package) + ": " + file.path);
            }
        }
    }
}

TEST_F(Win32FontTest, TextIsDrawnInsideTheClipOnly) {
    const WinRect clip{0, 0, 10, 24};
    ASSERT_TRUE(WinExtTextOut(m_dc, 0, 0, TA_LEFT | TA_TOP, 0xFFFFFF, &clip, "MMMM", 4));
    bool inside = false;
    bool outside = false;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The text is white, so one of the three colour bytes is enough to tell a drawn pixel.
            // The clip's right edge is exclusive: x = 9 is inside, x = 10 outside.
            if (m_bits[(y * 64 + x) * 3])
                (x < 10 ? inside : outside) = true;
        }
    }
    EXPECT_TRUE(inside);
    EXPECT_FALSE(outside);
    // Text past the bitmap is cut at its edges.
    EXPECT_TRUE(WinExtTextOut(m_dc, 60, 20, TA_LEFT | TA_TOP, 0xFFFFFF, nullptr, "MMMM", 4));
    EXPECT_TRUE(WinExtTextOut(m_dc, -30, -10, TA_LEFT | TA_TOP, 0xFFFFFF, nullptr, "MMMM", 4));
}

}  // namespace

// On a thread of its own: a killed connection stays lost for its thread.
TEST_F(Win32Test, AWindowWhoseConnectionIsKilledIsDestroyedAndItsThreadGoesOn) {
    CWin32TestClient client;
    ::testing::AssertionResult destroyed = ::testing::AssertionFailure();
    HWND later = nullptr;
    std::thread([&] {
        HWND window = Create(WS_VISIBLE);
        // A failure here leaves only the lambda. The test still fails, because destroyed starts
        // out as a failure.
        ASSERT_NE(window, nullptr);
        // Given a window, XKillClient closes the connection of the client that created it. That is
        // the connection of this thread, not the test client's own.
        XKillClient(client.Get(), Window(WinGetNativeWindow(window)));
        // Returns once the X server has processed the kill, so the wait below starts with the
        // connection already lost.
        XSync(client.Get(), False);
        const auto isDestroy = [](const Seen& seen) { return seen.message == WM_DESTROY; };
        destroyed = TestPumpUntil(
            "WM_DESTROY", [&] { return std::any_of(s_seen.begin(), s_seen.end(), isDestroy); },
            [](int milliseconds) {
                // Waits at most 100 ms at a time, so the record is looked at regularly even when
                // no message wakes the thread.
                WinWaitMessage(std::min(milliseconds, 100));
                WinMsg msg;
                while (WinPeekMessage(&msg, true))
                    WinDispatchMessage(msg);
            });
        // Tried on the same thread, whose connection does not come back: the creation must answer
        // null instead of ending the process.
        later = Create(WS_VISIBLE);
    }).join();
    // Read only after the join, so the thread has finished writing both results.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(later, nullptr);
}
