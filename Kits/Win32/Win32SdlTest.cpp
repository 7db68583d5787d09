/*
 * Feeds hand-built SDL events to a translator and compares the Win32 messages it writes, in order
 * and with their wParam and lParam. Small builders fill zeroed events and a wrapper collects the
 * output, so a case is an event and the messages it must make. Most tests call a translator
 * directly and need no SDL start-up; two go through SDL's queue and a window object built on a
 * null SDL window. Held buttons, the last point and the client size live in the translator, so the
 * order of events within a test matters. Button swapping and the input context live outside it,
 * and tests that switch them on switch them off again.
 */
#include "Kits/Win32/Win32Sdl.h"

#include "Kits/Win32/Win32Ime.h"
#include "Kits/Win32/Win32ImeTestUtil.h"
#include "Kits/Win32/Win32SdlTestUtil.h"
#include "Tests/TestEnvVar.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The scancode is the key's position and sym is what the layout makes of it. They are separate so
// that a case can let them disagree, as SDL_SCANCODE_Y with SDLK_z does. mod is the modifier state
// after the event, so a press of Alt already carries KMOD_LALT.
SDL_Event SdlKey(bool down, SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod,
                 bool repeat = false) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

// clicks is SDL's running click count: 1 is a plain press, 2 is expected to give the double-click
// message, and 3 a plain press again.
SDL_Event SdlButton(bool down, uint8_t button, int32_t x, int32_t y, uint8_t clicks = 1) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// x and y are the point in the window, xrel and yrel the offset from the last one. Normal mode
// reports the former and relative mode the latter, so the tests give both values that do not
// agree.
SDL_Event SdlMotion(int32_t x, int32_t y, int32_t xrel, int32_t yrel) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = xrel;
    event.motion.yrel = yrel;
    return event;
}

// What data1 and data2 mean depends on the kind: width and height for a size change, x and y for a
// move. Kinds that carry neither leave them 0.
SDL_Event SdlWindow(uint8_t kind, int32_t data1 = 0, int32_t data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

using Message = Win32TestMessage;

// Runs one event and keeps message, wParam and lParam for comparison. State stays in the
// translator passed in, so calls on the same one build on each other.
std::vector<Message> Translate(CWinSdlTranslator& translator, const SDL_Event& event) {
    // Translate is given no buffer size, so the array must hold the most messages one event can
    // make. It starts uninitialised; entries from count on must not be read.
    WinMsg messages[WIN_SDL_MESSAGES_MAX];
    const uint32_t count = translator.Translate(event, messages);
    std::vector<Message> out;
    for (uint32_t i = 0; i < count; ++i) {
        // The translator knows no window, so it must leave this field null rather than untouched.
        EXPECT_EQ(messages[i].window, nullptr);
        out.push_back({messages[i].message, messages[i].wParam, messages[i].lParam});
    }
    return out;
}

// Bit 0 is the repeat count 1 and the scan code starts at bit 16: KeyData(0x1E) is 0x001E0001. The
// value is put together as unsigned 32 bits and then widened, so a flag in the top bit, such as
// WIN_KEY_UP, gives a positive number and no sign extension.
constexpr int64_t KeyData(uint32_t scan, uint32_t flags = 0) {
    return int64_t(1 | scan << 16 | flags);
}

}  // namespace

TEST(Win32Sdl, KeysBecomeKeyMessagesWithScanCodesAndFlags) {
    // A release always says that the key was down before, so it carries WIN_KEY_REPEAT along with
    // WIN_KEY_UP.
    constexpr uint32_t up = WIN_KEY_REPEAT | WIN_KEY_UP;
    // Several rows differ in one detail. F10 makes a system message without WIN_KEY_ALT_DOWN. Home
    // and keypad 7 with Num Lock off share VK_HOME and scan code 0x47, and the extended flag alone
    // tells them apart. Num Lock and Pause share 0x45, where Num Lock is the extended one. Right
    // Ctrl gives the general VK_CONTROL, its side showing in the extended flag.
    struct Case {
        const char* name;
        SDL_Event event;
        Message expected;
    } cases[] = {
        {"letter", SdlKey(true, SDL_SCANCODE_A, SDLK_a, KMOD_NONE), {WM_KEYDOWN, 'A', KeyData(0x1E)}},
        {"auto-repeat", SdlKey(true, SDL_SCANCODE_W, SDLK_w, KMOD_NONE, true),
         {WM_KEYDOWN, 'W', KeyData(0x11, WIN_KEY_REPEAT)}},
        {"release", SdlKey(false, SDL_SCANCODE_W, SDLK_w, KMOD_NONE), {WM_KEYUP, 'W', KeyData(0x11, up)}},
        // A German layout: the key in the US Y position types Z.
        {"layout letter", SdlKey(true, SDL_SCANCODE_Y, SDLK_z, KMOD_NONE), {WM_KEYDOWN, 'Z', KeyData(0x15)}},
        {"alt itself", SdlKey(true, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT),
         {WM_SYSKEYDOWN, VK_MENU, KeyData(0x38, WIN_KEY_ALT_DOWN)}},
        {"key with alt", SdlKey(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
         {WM_SYSKEYDOWN, VK_RETURN, KeyData(0x1C, WIN_KEY_ALT_DOWN)}},
        {"F10", SdlKey(true, SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE), {WM_SYSKEYDOWN, VK_F10, KeyData(0x44)}},
        {"F10 up", SdlKey(false, SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE), {WM_SYSKEYUP, VK_F10, KeyData(0x44, up)}},
        {"right ctrl", SdlKey(false, SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_NONE),
         {WM_KEYUP, VK_CONTROL, KeyData(0x1D, WIN_KEY_EXTENDED | up)}},
        {"keypad 7", SdlKey(true, SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM),
         {WM_KEYDOWN, VK_NUMPAD0 + 7, KeyData(0x47)}},
        {"keypad 7 num lock off", SdlKey(true, SDL_SCANCODE_KP_7, SDLK_HOME, KMOD_NONE),
         {WM_KEYDOWN, VK_HOME, KeyData(0x47)}},
        {"keypad Del", SdlKey(true, SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM),
         {WM_KEYDOWN, VK_DECIMAL, KeyData(0x53)}},
        {"home", SdlKey(true, SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NUM),
         {WM_KEYDOWN, VK_HOME, KeyData(0x47, WIN_KEY_EXTENDED)}},
        {"keypad enter", SdlKey(true, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE),
         {WM_KEYDOWN, VK_RETURN, KeyData(0x1C, WIN_KEY_EXTENDED)}},
        {"keypad divide", SdlKey(true, SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, KMOD_NONE),
         {WM_KEYDOWN, VK_DIVIDE, KeyData(0x35, WIN_KEY_EXTENDED)}},
        {"print screen", SdlKey(false, SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_NONE),
         {WM_KEYUP, VK_SNAPSHOT, KeyData(0x37, WIN_KEY_EXTENDED | up)}},
        {"num lock", SdlKey(true, SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, KMOD_NONE),
         {WM_KEYDOWN, VK_NUMLOCK, KeyData(0x45, WIN_KEY_EXTENDED)}},
        {"pause", SdlKey(true, SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE), {WM_KEYDOWN, VK_PAUSE, KeyData(0x45)}},
    };
    for (const Case& c : cases) {
        // A new translator for each row keeps keys held by one case from affecting the next.
        CWinSdlTranslator translator;
        EXPECT_EQ(Translate(translator, c.event), std::vector<Message>{c.expected}) << c.name;
    }
}

// A key without a virtual key must give a count of 0, not a message with key 0, which a caller
// would take for a real key.
TEST(Win32Sdl, KeysTheGameDoesNotKnowMakeNoMessage) {
    CWinSdlTranslator translator;
    EXPECT_TRUE(Translate(translator, SdlKey(true, SDL_SCANCODE_F13, SDLK_F13, KMOD_NONE)).empty());
    EXPECT_TRUE(Translate(translator, SdlKey(true, SDL_SCANCODE_MUTE, SDLK_MUTE, KMOD_NONE)).empty());
}

// With the extended flag ignored, a scan code shared by two keys has one answer: 0x37 is keypad
// multiply and not Print Screen, 0x47 is Home and not keypad 7. 0x145 is cut to its low eight
// bits, 0x45, and gives Num Lock; 0x7F belongs to no key and gives 0.
TEST(Win32Sdl, UsLayoutMapOfScanCodes) {
    struct Case {
        uint32_t scan;
        uint32_t virtualKey;
    } cases[] = {
        {0x1E, 'A'},         {0x15, 'Y'},          {0x45, VK_NUMLOCK}, {0x37, VK_MULTIPLY},
        {0x35, VK_OEM_2},    {0x47, VK_HOME},      {0x4C, VK_CLEAR},   {0x53, VK_DELETE},
        {0x1C, VK_RETURN},   {0x38, VK_MENU},      {0x3E, VK_F4},      {0x7F, 0},
        {0x145, VK_NUMLOCK},  // bits above the scan code are not looked at
    };
    for (const Case& c : cases)
        EXPECT_EQ(WinMapScanCodeUs(c.scan), c.virtualKey) << std::hex << c.scan;
}

TEST(Win32Sdl, TypedTextBecomesOneCharacterPerUtf16UnitWithTheLastKeyData) {
    CWinSdlTranslator translator;
    // A repeated key-down comes first so that the stored key data differs from its initial value
    // of 1; otherwise the test could not tell whether the characters carry it.
    Translate(translator, SdlKey(true, SDL_SCANCODE_E, SDLK_e, KMOD_NONE, true));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The ten UTF-8 bytes (1 + 2 + 3 + 4) make five UTF-16 units. U+1F600 needs two: 0x1F600 -
    // 0x10000 is 0xF600, whose upper ten bits 0x3D give 0xD83D and lower ten bits 0x200 give
    // 0xDE00.
    strcpy(text.text.text, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // a, é, €, U+1F600
    const int64_t keyData = KeyData(0x12, WIN_KEY_REPEAT);
    EXPECT_EQ(Translate(translator, text), (std::vector<Message>{{WM_CHAR, 'a', keyData},
                                                                 {WM_CHAR, 0xE9, keyData},
                                                                 {WM_CHAR, 0x20AC, keyData},
                                                                 {WM_CHAR, 0xD83D, keyData},
                                                                 {WM_CHAR, 0xDE00, keyData}}));
    // The longest text SDL delivers fits.
    memset(text.text.text, 'x', sizeof(text.text.text) - 1);
    text.text.text[sizeof(text.text.text) - 1] = 0;
    // ASCII is the worst case, since each byte becomes a unit of its own. All bytes but the
    // terminator must come out as messages, within WIN_SDL_MESSAGES_MAX.
    EXPECT_EQ(Translate(translator, text).size(), sizeof(text.text.text) - 1);
}

TEST(Win32Sdl, MouseMessagesCarryClientPointsAndHeldButtons) {
    CWinSdlTranslator translator;
    // Shift is held for the whole test, so MK_SHIFT must appear in each wParam below although the
    // mouse events do not mention it.
    Translate(translator, SdlKey(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT));
    // Each coordinate is cut to 16 bits, x in the low word and y in the high one: -1 becomes
    // 0xFFFF, and the whole is 0x0014FFFF. Without the cut, a negative x would overwrite y.
    const int64_t point = int64_t(0xFFFF) | int64_t(20) << 16;  // (-1, 20)
    // The rows are one sequence, each relying on the buttons held by those before it. A press
    // includes its own button in the mask and a release no longer does. X button messages also
    // name their button in the high word of wParam, 1 or 2; releasing X1 leaves X2 in the mask.
    struct Case {
        const char* name;
        SDL_Event event;
        Message expected;
    } cases[] = {
        {"left down", SdlButton(true, SDL_BUTTON_LEFT, -1, 20), {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, point}},
        {"move with left held", SdlMotion(5, 6, 6, -14),
         {WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 5 | 6 << 16}},
        {"right double click", SdlButton(true, SDL_BUTTON_RIGHT, 7, 8, 2),
         {WM_RBUTTONDBLCLK, MK_LBUTTON | MK_RBUTTON | MK_SHIFT, 7 | 8 << 16}},
        {"third click is a press", SdlButton(true, SDL_BUTTON_MIDDLE, 7, 8, 3),
         {WM_MBUTTONDOWN, MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT, 7 | 8 << 16}},
        {"left up", SdlButton(false, SDL_BUTTON_LEFT, 9, 10),
         {WM_LBUTTONUP, MK_RBUTTON | MK_MBUTTON | MK_SHIFT, 9 | 10 << 16}},
        {"X2 down", SdlButton(true, SDL_BUTTON_X2, 9, 10),
         {WM_XBUTTONDOWN, 2u << 16 | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON2 | MK_SHIFT, 9 | 10 << 16}},
        {"X1 up", SdlButton(false, SDL_BUTTON_X1, 9, 10),
         {WM_XBUTTONUP, 1u << 16 | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON2 | MK_SHIFT, 9 | 10 << 16}},
    };
    // The translator is shared by all rows on purpose; reordering them or making a new one for
    // each would change the expected masks.
    for (const Case& c : cases)
        EXPECT_EQ(Translate(translator, c.event), std::vector<Message>{c.expected}) << c.name;
}

// The swap setting is asked and set through free functions, not the translator, so it has to be
// put back before the test ends or later button tests would see it.
TEST(Win32Sdl, SwappedButtonsSendEachOthersMessagesUntilSwappedBack) {
    CWinSdlTranslator translator;
    EXPECT_FALSE(WinGetMouseButtonsSwapped());
    // The answer is the setting before the call: false here, and true at the second call, which
    // switches swapping off.
    EXPECT_FALSE(WinSwapMouseButton(true));
    EXPECT_TRUE(WinGetMouseButtonsSwapped());
    EXPECT_EQ(Translate(translator, SdlButton(true, SDL_BUTTON_LEFT, 1, 2))[0].message, uint32_t(WM_RBUTTONDOWN));
    EXPECT_EQ(Translate(translator, SdlButton(false, SDL_BUTTON_LEFT, 1, 2))[0].message, uint32_t(WM_RBUTTONUP));
    EXPECT_EQ(Translate(translator, SdlButton(true, SDL_BUTTON_RIGHT, 1, 2))[0].message, uint32_t(WM_LBUTTONDOWN));
    // The middle button has no partner and keeps its message.
    EXPECT_EQ(Translate(translator, SdlButton(true, SDL_BUTTON_MIDDLE, 1, 2))[0].message, uint32_t(WM_MBUTTONDOWN));
    EXPECT_TRUE(WinSwapMouseButton(false));
    // Swapping applies when an event is translated, so the same translator follows the change at
    // once.
    EXPECT_EQ(Translate(translator, SdlButton(false, SDL_BUTTON_LEFT, 1, 2))[0].message, uint32_t(WM_LBUTTONUP));
}

TEST(Win32Sdl, WheelStepsAreWheelDeltasAtTheLastPoint) {
    CWinSdlTranslator translator;
    // The wheel event below has no point filled in; its message takes the one this motion leaves
    // behind.
    Translate(translator, SdlMotion(30, 40, 0, 0));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // Each step is 120, so -2 gives -240. As 16 bits that is 0xFF10, which goes into the high word
    // of wParam; the low word holds the button masks, here none.
    wheel.wheel.y = -2;
    EXPECT_EQ(Translate(translator, wheel),
              (std::vector<Message>{{WM_MOUSEWHEEL, uint64_t(uint16_t(-240)) << 16, 30 | 40 << 16}}));
    // A flipped direction means that SDL reports the values with their sign reversed, so the same
    // -2 now counts as +240.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    EXPECT_EQ(Translate(translator, wheel)[0].wParam, uint64_t(240) << 16);
    wheel.wheel.y = 0;
    wheel.wheel.x = 3;  // sideways: no message
    EXPECT_TRUE(Translate(translator, wheel).empty());
}

TEST(Win32Sdl, RelativeModeReportsMovesFromTheCentre) {
    CWinSdlTranslator translator;
    translator.SetRelative(true, 400, 300);
    // 400 + 10 and 300 - 3 give (410, 297). The event's own point (0, 0) must play no part.
    EXPECT_EQ(Translate(translator, SdlMotion(0, 0, 10, -3)),
              (std::vector<Message>{{WM_MOUSEMOVE, 0, 410 | 297 << 16}}));
    translator.SetRelative(false, 0, 0);
    // With the mode off the event's point (12, 13) counts again, and the offset is ignored.
    EXPECT_EQ(Translate(translator, SdlMotion(12, 13, 10, -3))[0].lParam, 12 | 13 << 16);
}

TEST(Win32Sdl, WindowEventsBecomeWindowMessages) {
    CWinSdlTranslator translator;
    // The rows share one translator. The restored event carries no size, so its 800 by 600 is
    // remembered from the first row, and the zeros sent for minimizing must not replace it. Moving
    // to x = -5 gives the low word 0xFFFB.
    struct Case {
        const char* name;
        SDL_Event event;
        std::vector<Message> expected;
    } cases[] = {
        {"sized", SdlWindow(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600),
         {{WM_SIZE, SIZE_RESTORED, 800 | 600 << 16}}},
        {"resized (followed by sized)", SdlWindow(SDL_WINDOWEVENT_RESIZED, 800, 600), {}},
        {"minimized", SdlWindow(SDL_WINDOWEVENT_MINIMIZED), {{WM_SIZE, SIZE_MINIMIZED, 0}}},
        {"restored", SdlWindow(SDL_WINDOWEVENT_RESTORED), {{WM_SIZE, SIZE_RESTORED, 800 | 600 << 16}}},
        {"moved", SdlWindow(SDL_WINDOWEVENT_MOVED, -5, 7), {{WM_MOVE, 0, 0xFFFB | 7 << 16}}},
        {"focus gained", SdlWindow(SDL_WINDOWEVENT_FOCUS_GAINED),
         {{WM_ACTIVATEAPP, 1, 0}, {WM_ACTIVATE, WA_ACTIVE, 0}, {WM_SETFOCUS, 0, 0}}},
        {"focus lost", SdlWindow(SDL_WINDOWEVENT_FOCUS_LOST),
         {{WM_ACTIVATE, WA_INACTIVE, 0}, {WM_ACTIVATEAPP, 0, 0}, {WM_KILLFOCUS, 0, 0}}},
        {"left", SdlWindow(SDL_WINDOWEVENT_LEAVE), {{WM_MOUSELEAVE, 0, 0}}},
        {"close", SdlWindow(SDL_WINDOWEVENT_CLOSE), {{WM_CLOSE, 0, 0}}},
        {"exposed", SdlWindow(SDL_WINDOWEVENT_EXPOSED), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Translate(translator, c.event), c.expected) << c.name;

    // These events need no data beyond their type.
    SDL_Event other{};
    other.type = SDL_QUIT;
    EXPECT_EQ(Translate(translator, other), (std::vector<Message>{{WM_QUIT, 0, 0}}));
    other.type = SDL_JOYDEVICEADDED;
    EXPECT_EQ(Translate(translator, other), (std::vector<Message>{{WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0}}));
    other.type = SDL_JOYDEVICEREMOVED;
    EXPECT_EQ(Translate(translator, other),
              (std::vector<Message>{{WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0}}));
}

TEST(Win32Sdl, LosingFocusWithAButtonHeldLosesTheCapture) {
    CWinSdlTranslator translator;
    Translate(translator, SdlButton(true, SDL_BUTTON_RIGHT, 1, 1));
    // The held button adds WM_CAPTURECHANGED in front of the usual three focus messages.
    const std::vector<Message> messages = Translate(translator, SdlWindow(SDL_WINDOWEVENT_FOCUS_LOST));
    // Stops the test here on a wrong count, because the lines below index up to the fourth
    // message.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], (Message{WM_CAPTURECHANGED, 0, 0}));
    EXPECT_EQ(messages[3], (Message{WM_KILLFOCUS, 0, 0}));
    // The buttons were let go with it.
    EXPECT_EQ(Translate(translator, SdlMotion(2, 2, 1, 1))[0].wParam, 0u);
}

TEST(Win32Sdl, AsynchronousKeyStateAndCapsLockFollowTheKeyEvents) {
    CWinSdlTranslator translator;
    // KMOD_CAPS comes with a Ctrl key here: the toggle is read from the modifiers of whatever key
    // event arrives, not from presses of Caps Lock itself.
    Translate(translator, SdlKey(true, SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL | KMOD_CAPS));
    EXPECT_TRUE(WinIsKeyDownAsync(VK_CONTROL));
    EXPECT_TRUE(WinIsCapsLockOn());
    Translate(translator, SdlKey(false, SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_NONE));
    EXPECT_FALSE(WinIsKeyDownAsync(VK_CONTROL));
    EXPECT_FALSE(WinIsCapsLockOn());
    // Virtual keys fit in 0 to 255. Values beyond must answer false rather than reach past the key
    // table.
    EXPECT_FALSE(WinIsKeyDownAsync(256));
    EXPECT_FALSE(WinIsKeyDownAsync(0xFFFFFFFFu));
}

TEST(Win32Sdl, WindowTakesPolledEventsOneMessageAtATime) {
    // The event subsystem is enough for SDL_PushEvent and polling; no video driver or display is
    // needed.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event shift = SdlKey(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
    SDL_Event focus = SdlWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_EQ(SDL_PushEvent(&shift), 1);
    ASSERT_EQ(SDL_PushEvent(&focus), 1);

    // With a null SDL window, taking messages still works, since the events come from the thread's
    // queue.
    CWinSdlWindow window(nullptr);
    std::vector<uint32_t> seen;
    WinMsg msg;
    bool shiftHeld = false;
    // The focus event makes three messages, but a call hands out one, so the rest must wait in the
    // window until the following calls.
    while (window.TakeMessage(&msg)) {
        seen.push_back(msg.message);
        // Asked while the message is being handled: the thread's key state has to change as the
        // message is taken, not later.
        if (msg.message == WM_KEYDOWN)
            shiftHeld = WinIsKeyDown(VK_SHIFT);
    }
    // SDL's own events (none without video) may come between; ours keep order.
    std::erase_if(seen, [](uint32_t m) { return m != WM_KEYDOWN && m != WM_ACTIVATEAPP &&
                                                m != WM_ACTIVATE && m != WM_SETFOCUS; });
    EXPECT_EQ(seen, (std::vector<uint32_t>{WM_KEYDOWN, WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS}));
    EXPECT_TRUE(shiftHeld);

    // The release checks that the state clears again, and also keeps Shift from staying held in
    // the thread's key state after the test.
    SDL_Event shiftUp = SdlKey(false, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE);
    ASSERT_EQ(SDL_PushEvent(&shiftUp), 1);
    while (window.TakeMessage(&msg)) {
    }
    EXPECT_FALSE(WinIsKeyDown(VK_SHIFT));

    // Without a window the cursor cannot be locked.
    int32_t x = -1;
    int32_t y = -1;
    EXPECT_FALSE(window.LockCursor(&x, &y));
    // Unlocking after a failed lock is part of the check: it has to work without a lock and
    // without a window.
    window.UnlockCursor();
    SDL_Quit();
}

namespace {

// The game's input context for one test.
class Win32SdlIme : public ::testing::Test {
protected:
    // The input context is shared state outside the translator. While it is on, text arrives as
    // WM_IME_CHAR, so TearDown must switch it off for tests that expect WM_CHAR.
    void SetUp() override { WinImeSetContext(true); }
    void TearDown() override { WinImeSetContext(false); }

    // No key event is sent in these tests, so the key data keeps its initial 1, which is the
    // lParam expected of the characters.
    CWinSdlTranslator m_translator;
};

}  // namespace

TEST_F(Win32SdlIme, EditingTextBecomesACompositionAndCommittedTextEndsIt) {
    // The steps are one sequence on a shared composition. SDL counts the cursor in characters and
    // the context answers in UTF-16 units: after the emoji, 1 becomes 2, as it takes a surrogate
    // pair. A cursor of 7 in a text of one unit is limited to 1. Empty text makes messages only
    // while a composition runs, so the one following a commit is silent.
    const struct {
        const char* name;
        SDL_Event event;
        std::vector<Message> messages;
        std::u16string composition;
        uint32_t cursor;
    } steps[] = {
        {"empty text before any composition", Win32TestSdlEditing("", 0, -1), {}, u"", 0},
        {"the first letter starts it", Win32TestSdlEditing("年", 1, -1),
         {WIN32_TEST_IME_START, WIN32_TEST_IME_CHANGED}, u"年", 1},
        {"a change", Win32TestSdlEditing("你好", 2, -1), {WIN32_TEST_IME_CHANGED}, u"你好", 2},
        {"the cursor counts characters, as units", Win32TestSdlEditing("😀好", 1, -1),
         {WIN32_TEST_IME_CHANGED}, u"😀好", 2},
        {"a cursor beyond the text is its end", Win32TestSdlEditing("你", 7, -1),
         {WIN32_TEST_IME_CHANGED}, u"你", 1},
        {"committed text ends it, then comes as input-method characters", Win32TestSdlText("你好"),
         {WIN32_TEST_IME_CHANGED, WIN32_TEST_IME_END, {WM_IME_CHAR, 0x4F60, 1}, {WM_IME_CHAR, 0x597D, 1}},
         u"", 0},
        {"the input method's empty text after the commit", Win32TestSdlEditing("", 0, 0), {}, u"", 0},
        {"text without a composition", Win32TestSdlText("a"), {{WM_IME_CHAR, 'a', 1}}, u"", 0},
        {"a new composition", Win32TestSdlEditing("ni", 2, -1),
         {WIN32_TEST_IME_START, WIN32_TEST_IME_CHANGED}, u"ni", 2},
        {"empty text ends it (a cancel)", Win32TestSdlEditing("", 0, 0),
         {WIN32_TEST_IME_CHANGED, WIN32_TEST_IME_END}, u"", 0},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(Translate(m_translator, step.event), step.messages) << step.name;
        // The messages say just what changed; the text and cursor are read back from the input
        // context, so both sides are checked after each step.
        EXPECT_EQ(Win32TestImePart(GCS_COMPSTR), step.composition) << step.name;
        EXPECT_EQ(WinImeGetCompositionString(GCS_CURSORPOS, nullptr, 0), step.cursor) << step.name;
        EXPECT_EQ(WinImeIsComposing(), !step.composition.empty()) << step.name;
    }
    // The result string holds the last committed text: "a" has replaced the earlier commit, and
    // the cancelled "ni" left it alone.
    EXPECT_EQ(Win32TestImePart(GCS_RESULTSTR), u"a");
}

TEST_F(Win32SdlIme, TheHighlightedSegmentIsAClauseOfConvertedTarget) {
    // Start 2 and length 2 mark the last two of four characters as the segment. Clauses are listed
    // as their start offsets followed by the length of the text, hence 0, 2, 4.
    Translate(m_translator, Win32TestSdlEditing("きょうは", 2, 2));
    EXPECT_EQ(Win32TestImeAttributes(), (std::vector<uint8_t>{ATTR_INPUT, ATTR_INPUT, ATTR_TARGET_CONVERTED,
                                                 ATTR_TARGET_CONVERTED}));
    EXPECT_EQ(Win32TestImeClauses(), (std::vector<uint32_t>{0, 2, 4}));
    // A segment at the very start must not make an empty clause before it: the bounds are 0, 2, 3,
    // not 0, 0, 2, 3.
    Translate(m_translator, Win32TestSdlEditing("今日は", 0, 2));
    EXPECT_EQ(Win32TestImeClauses(), (std::vector<uint32_t>{0, 2, 3}));
    // A length of -1 means no segment, which leaves the whole text as one clause of plain input.
    Translate(m_translator, Win32TestSdlEditing("かな", 2, -1));
    EXPECT_EQ(Win32TestImeAttributes(), (std::vector<uint8_t>{ATTR_INPUT, ATTR_INPUT}));
    EXPECT_EQ(Win32TestImeClauses(), (std::vector<uint32_t>{0, 2}));
    // Without a segment the cursor does not split the text.
    Translate(m_translator, Win32TestSdlEditing("かな", 1, -1));
    EXPECT_EQ(Win32TestImeClauses(), (std::vector<uint32_t>{0, 2}));
    // A segment reaching beyond the text ends with it.
    Translate(m_translator, Win32TestSdlEditing("かな", 1, 9));
    EXPECT_EQ(Win32TestImeClauses(), (std::vector<uint32_t>{0, 1, 2}));
    // Short buffers get what fits; the answer is the whole size.
    char16_t one = 0;
    // Sizes are in bytes: two characters take 4, while the buffer of 2 has room for the first
    // alone. A caller can thus learn the needed size from any call.
    EXPECT_EQ(WinImeGetCompositionString(GCS_COMPSTR, &one, 2), 4u);
    EXPECT_EQ(one, u'か');
    EXPECT_EQ(WinImeGetCompositionString(0x4000, nullptr, 0), 0u);
}

TEST_F(Win32SdlIme, LongEditingTextComesWholeAndIsFreedByTheWindow) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Forty bytes do not fit the fixed array of a normal editing event, so the text has to travel
    // in the extended one.
    const std::string text(40, 'a');
    SDL_Event event{};
    event.type = SDL_TEXTEDITING_EXT;
    // The extended event carries a pointer, and whoever takes the event must release it with
    // SDL_free. The copy therefore comes from SDL's allocator, and the test does not free it
    // itself.
    event.editExt.text = SDL_strdup(text.c_str());
    event.editExt.start = 40;
    event.editExt.length = -1;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    CWinSdlWindow window(nullptr);
    std::vector<uint32_t> seen;
    WinMsg msg;
    while (window.TakeMessage(&msg))
        seen.push_back(msg.message);
    EXPECT_EQ(seen, (std::vector<uint32_t>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION}));
    EXPECT_EQ(Win32TestImePart(GCS_COMPSTR), std::u16string(40, u'a')) << "more than a short event's 31 bytes";
    EXPECT_EQ(WinImeGetCompositionString(GCS_CURSORPOS, nullptr, 0), 40u);
    SDL_Quit();
}

TEST_F(Win32SdlIme, TheFocusReportsTheContextWhileItIsOn) {
    const std::vector<Message> gained = Translate(m_translator, SdlWindow(SDL_WINDOWEVENT_FOCUS_GAINED));
    // The context message comes last, after WM_SETFOCUS or WM_KILLFOCUS, which is why back() is
    // compared. With the context off those two are last again.
    EXPECT_EQ(gained.back(), (Message{WM_IME_SETCONTEXT, 1, 0}));
    EXPECT_EQ(Translate(m_translator, SdlWindow(SDL_WINDOWEVENT_FOCUS_LOST)).back(),
              (Message{WM_IME_SETCONTEXT, 0, 0}));
    WinImeSetContext(false);
    EXPECT_EQ(Translate(m_translator, SdlWindow(SDL_WINDOWEVENT_FOCUS_GAINED)).back(), (Message{WM_SETFOCUS, 0, 0}));
    EXPECT_EQ(Translate(m_translator, SdlWindow(SDL_WINDOWEVENT_FOCUS_LOST)).back(), (Message{WM_KILLFOCUS, 0, 0}));
}

TEST_F(Win32SdlIme, WithTheContextOffEditingIsIgnoredAndTextIsTyped) {
    // Starts a composition so that there is something for switching the context off to discard.
    Translate(m_translator, Win32TestSdlEditing("ni", 2, -1));
    WinImeSetContext(false);
    EXPECT_FALSE(WinImeIsContextOn());
    EXPECT_FALSE(WinImeIsComposing()) << "switching off forgets the composition";
    EXPECT_TRUE(Translate(m_translator, Win32TestSdlEditing("nih", 3, -1)).empty());
    EXPECT_EQ(Translate(m_translator, Win32TestSdlText("x")), (std::vector<Message>{{WM_CHAR, 'x', 1}}));
    // Attaching and detaching must not turn on a context that is off, so the text after them is
    // still typed as WM_CHAR.
    WinImeAttach();
    EXPECT_FALSE(WinImeIsContextOn());
    WinImeDetach();
    EXPECT_FALSE(WinImeIsContextOn());
    EXPECT_EQ(Translate(m_translator, Win32TestSdlText("y")), (std::vector<Message>{{WM_CHAR, 'y', 1}}));
}

TEST_F(Win32SdlIme, CancelClearsARunningComposition) {
    // The answer tells whether there was a composition to cancel: false with none running, true
    // for the one started next.
    EXPECT_FALSE(WinImeCancelComposition());
    Translate(m_translator, Win32TestSdlEditing("ni", 2, -1));
    // This bypasses the translator. The empty editing text below still makes no message, because
    // whether a composition runs is known from the context and not from a copy in the translator.
    EXPECT_TRUE(WinImeCancelComposition());
    EXPECT_FALSE(WinImeIsComposing());
    EXPECT_EQ(Win32TestImePart(GCS_COMPSTR), u"");
    // The input method's own end that may follow makes nothing more.
    EXPECT_TRUE(Translate(m_translator, Win32TestSdlEditing("", 0, 0)).empty());
}

TEST(Win32SdlImeLocale, TheKeyboardLayoutFollowsTheLocale) {
    CTestEnvVar all("LC_ALL");
    CTestEnvVar ctype("LC_CTYPE");
    CTestEnvVar lang("LANG");
    // LC_ALL goes before LC_CTYPE and that before LANG; a null or empty value passes the choice
    // on. So null, "ja_JP", "ko_KR" gives Japanese. The encoding and anything after @ do not
    // matter. Chinese splits by region: TW, HK and MO give 0x0404, others and plain zh 0x0804.
    // Remaining languages, "C" and no locale at all give 0x0409. The layout repeats the language
    // number in both halves.
    const struct {
        const char* all;
        const char* ctype;
        const char* lang;
        uint32_t layout;
    } cases[] = {
        {"zh_TW.UTF-8", nullptr, nullptr, 0x04040404}, {"zh_HK", nullptr, nullptr, 0x04040404},
        {"zh_MO.UTF-8@x", nullptr, nullptr, 0x04040404}, {"zh_CN.UTF-8", nullptr, nullptr, 0x08040804},
        {"zh_SG", nullptr, nullptr, 0x08040804},       {"zh", nullptr, nullptr, 0x08040804},
        {"ja_JP.UTF-8", nullptr, nullptr, 0x04110411}, {"ko_KR.EUC-KR", nullptr, nullptr, 0x04120412},
        {"de_DE.UTF-8", nullptr, nullptr, 0x04090409}, {"C", nullptr, nullptr, 0x04090409},
        {nullptr, nullptr, nullptr, 0x04090409},       {nullptr, "ja_JP", "ko_KR", 0x04110411},
        {nullptr, nullptr, "ko_KR.UTF-8", 0x04120412}, {"", "", "zh_TW", 0x04040404},
        {"ko_KR", "ja_JP", "zh_TW", 0x04120412},
    };
    for (const auto& c : cases) {
        // All three variables are set for each row, so that neither the user's environment nor the
        // row before decides the result.
        CTestEnvVar a("LC_ALL", c.all);
        CTestEnvVar t("LC_CTYPE", c.ctype);
        CTestEnvVar l("LANG", c.lang);
        EXPECT_EQ(WinImeGetKeyboardLayout(), c.layout)
            << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " " << (c.lang ? c.lang : "-");
    }
}
