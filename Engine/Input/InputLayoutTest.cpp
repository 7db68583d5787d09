// Keys typed on a virtual display in a US and a German layout, and the
// mouse capture of a real window.

#include "Kits/Win32/Win32TestDisplay.h"

#include "Engine/Input/Input.h"
#include "Engine/Input/InputTestQueue.h"
#include "Kits/Win32/Win32Display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

int64_t InputLayoutTestProc(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) {
    InputWndProcHook(window, message, wParam, lParam);
    return WinDefWindowProc(window, message, wParam, lParam);
}

void InputLayoutTestPump() {
    bool quit = false;
    InputPumpMessages(&quit);
}

bool InputLayoutTestRun(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

class InputLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed");
        InputTestDrainMessages();
        WinRegisterClass({"InputLayoutTest", 0, InputLayoutTestProc, WIN_BACKGROUND_BLACK});
        m_window = WinCreateWindow(0, "InputLayoutTest", "keys", WS_POPUP, {0, 0, 200, 100}, nullptr);
        ASSERT_NE(m_window, nullptr);
        WinShowWindow(m_window);
        m_xid = Window(WinGetNativeWindow(m_window));
        ASSERT_TRUE(Win32TestWaitShown(m_client, m_xid, InputLayoutTestPump));
        ReadAll();
    }
    void TearDown() override {
        if (m_layoutChanged)
            InputLayoutTestRun("setxkbmap us");
        if (m_window)
            WinDestroyWindow(m_window);
        WinUnregisterClass("InputLayoutTest");
        InputTestDrainMessages();
    }

    std::vector<InputEvent> ReadAll() {
        std::vector<InputEvent> records;
        InputEvent record;
        while (InputGetNextRecord(&record))
            records.push_back(record);
        return records;
    }

    void UseLayout(const char* layout) {
        m_layoutChanged = true;
        ASSERT_TRUE(InputLayoutTestRun(std::string("setxkbmap ") + layout)) << layout;
        XSetInputFocus(m_client.Get(), m_xid, RevertToParent, CurrentTime);
        XSync(m_client.Get(), False);
    }

    // Types the key of a symbol on the current layout and answers its
    // records. xdotool has ended once it returns: one round trip to the
    // display brings every event it made.
    std::vector<InputEvent> Type(const char* keysym) {
        if (!InputLayoutTestRun(std::string("xdotool key ") + keysym)) {
            ADD_FAILURE() << "xdotool key " << keysym;
            return {};
        }
        WinFlush();
        EXPECT_TRUE(Win32TestPumpUntil("an empty queue", [] {
            WinMsg msg;
            return !WinPeekMessage(&msg, false);
        }, InputLayoutTestPump)) << keysym;
        std::vector<InputEvent> keys;
        for (const InputEvent& record : ReadAll()) {
            if (record.kind == INPUT_EVENT_KEY_DOWN || record.kind == INPUT_EVENT_KEY_UP ||
                record.kind == INPUT_EVENT_CHAR)
                keys.push_back(record);
        }
        return keys;
    }

    CWin32TestClient m_client;
    HWND m_window = nullptr;
    Window m_xid = 0;
    bool m_layoutChanged = false;
};

}  // namespace

TEST_F(InputLayoutTest, KeysArePositionalAndTheirCharactersFollowTheLayout) {
    TEST_REQUIRE(TestHasProgram("xdotool") && TestHasProgram("setxkbmap"), "xdotool or setxkbmap is not installed");
    struct Case {
        const char* layout;
        const char* keysym;
        uint32_t key;          // the engine key: its US position
        char16_t label;        // the character of that engine key
        char16_t typed;        // the character record, 0 for none
    } cases[] = {
        {"us", "z", 90, u'Z', u'z'},
        {"us", "y", 89, u'Y', u'y'},
        {"us", "semicolon", 14, u';', u';'},
        {"us", "Home", KEY_HOME, 0, 0},
        {"us", "KP_Enter", 105, 0, 0},
        {"us", "KP_Divide", KEY_NONE, 0, u'/'},
        {"us", "Num_Lock", 11, 0, 0},
        {"us", "Prior", 27, 0, 0},
        {"us", "Insert", 25, 0, 0},
        {"de", "z", 89, u'Z', u'z'},
        {"de", "y", 90, u'Y', u'y'},
        {"de", "odiaeresis", 14, u'\u00D6', u'\u00F6'},
        {"de", "adiaeresis", 3, u'\u00C4', u'\u00E4'},
        {"de", "KP_7", 102, 0, u'7'},
    };
    const char* layout = "";
    for (const Case& c : cases) {
        if (std::string(layout) != c.layout) {
            layout = c.layout;
            UseLayout(layout);
        }
        const std::vector<InputEvent> records = Type(c.keysym);
        std::vector<uint32_t> keys;
        char16_t typed = 0;
        for (const InputEvent& record : records) {
            // xdotool presses Num Lock around a keypad key when its symbol
            // needs the other Num Lock state.
            const bool numLockAround = record.c == 11 && c.key != 11;
            if ((record.kind == INPUT_EVENT_KEY_DOWN || record.kind == INPUT_EVENT_KEY_UP) && !numLockAround)
                keys.push_back(record.c);
            if (record.kind == INPUT_EVENT_CHAR)
                typed = char16_t(record.c);
        }
        EXPECT_EQ(keys, (std::vector<uint32_t>{c.key, c.key})) << c.layout << " " << c.keysym;
        EXPECT_EQ(typed, c.typed) << c.layout << " " << c.keysym;
        if (c.label) {
            EXPECT_EQ(InputKeyToChar(c.key), c.label) << c.layout << " " << c.keysym;
        }
    }
    // Keys without a row in the map have no character.
    EXPECT_EQ(InputKeyToChar(44), 0);
    EXPECT_EQ(InputKeyToChar(KEY_NONE), 0);
    EXPECT_EQ(InputKeyToChar(KEYS + 10), 0);
}

TEST_F(InputLayoutTest, CapsLockFollowsTheLockedModifier) {
    TEST_REQUIRE(TestHasProgram("xdotool") && TestHasProgram("setxkbmap"), "xdotool or setxkbmap is not installed");
    UseLayout("us");
    for (bool on : {true, false}) {
        const std::vector<InputEvent> records = Type("Caps_Lock");
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().c, KEY_CAPS_LOCK);
        EXPECT_EQ(InputIsCapsLockOn(KEY_CAPS_LOCK), on);
    }
}

TEST_F(InputLayoutTest, TheFirstButtonCapturesTheMouseAndTheLastReleasesIt) {
    struct Step {
        uint32_t message;
        bool captured;  // afterwards
    } steps[] = {
        {WM_LBUTTONDOWN, true},
        {WM_RBUTTONDOWN, true},
        {WM_LBUTTONUP, true},
        {WM_RBUTTONUP, false},
        {WM_MBUTTONDBLCLK, true},
        {WM_CAPTURECHANGED, true},  // the mask is cleared, the capture stays
        {WM_MBUTTONUP, false},
    };
    for (const Step& step : steps) {
        InputWndProcHook(m_window, step.message, 0, 0);
        ReadAll();
        EXPECT_EQ(WinGetCapture(), step.captured ? m_window : nullptr) << step.message;
    }
}

TEST_F(InputLayoutTest, LockedCursorIsClippedCentredAndPutBack) {
    int32_t x = 0;
    int32_t y = 0;
    EXPECT_FALSE(InputLockCursor());  // no window attached
    InputDevicesInit(m_window);
    ASSERT_TRUE(WinSetCursorPos(m_window, 30, 20));
    ASSERT_TRUE(InputLockCursor());
    ASSERT_TRUE(WinGetCursorPos(m_window, &x, &y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    // The clip holds the pointer: another client cannot grab it.
    const Window root = DefaultRootWindow(m_client.Get());
    const unsigned mask = ButtonPressMask;
    EXPECT_EQ(XGrabPointer(m_client.Get(), root, False, mask, GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime),
              AlreadyGrabbed);

    // The user moves 10 pixels right of the centre: the offset, and the
    // cursor is back.
    ASSERT_TRUE(WinSetCursorPos(m_window, 110, 50));
    InputWndProcHook(m_window, WM_MOUSEMOVE, 0, int64_t(110) | int64_t(50) << 16);
    const std::vector<InputEvent> records = ReadAll();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, INPUT_EVENT_MOUSE_MOVE);
    EXPECT_EQ(int32_t(records[0].a), 10);
    EXPECT_EQ(int32_t(records[0].b), 0);
    ASSERT_TRUE(WinGetCursorPos(m_window, &x, &y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);

    // A click captures and releases the mouse; the clip stays.
    InputWndProcHook(m_window, WM_LBUTTONDOWN, 0, 0);
    InputWndProcHook(m_window, WM_LBUTTONUP, 0, 0);
    ReadAll();
    EXPECT_EQ(WinGetCapture(), nullptr);
    EXPECT_EQ(XGrabPointer(m_client.Get(), root, False, mask, GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime),
              AlreadyGrabbed);

    // Detaching the window unlocks: the cursor goes back and is free.
    InputDevicesShutdown();
    ASSERT_TRUE(WinGetCursorPos(m_window, &x, &y));
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(XGrabPointer(m_client.Get(), root, False, mask, GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime),
              GrabSuccess);
    XUngrabPointer(m_client.Get(), CurrentTime);
    XSync(m_client.Get(), False);
}
