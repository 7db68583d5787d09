/*
 * Drives the input layer by hand: window messages go in through InputWndProcHook, InputQueuePush
 * or InputPumpMessages, and the tests compare the records InputGetNextRecord gives back. A
 * CInputTestWindow takes the place of the game window and counts locks, unlocks and destroys, and
 * CAssertCatcher collects the asserts that bad arguments raise. Frame behaviour is written as
 * lists of queue, read and end-of-frame steps. The input state is global, so the InputTest fixture
 * resets it after each test. The last test runs in a child process, where it can replace the error
 * handler and start the watchdog.
 */
#include "Engine/Input/Input.h"

#include "Engine/Input/InputTestWindow.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Watchdog.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// Builds the lParam of a key message: repeat count 1 in the low bits, the scan code from bit 16
// and the extended flag. KeyParam(0x1E) is 0x1E0001.
constexpr int64_t KeyParam(uint32_t scan, bool extended = false) {
    return int64_t(1 | scan << 16 | (extended ? uint32_t(WIN_KEY_EXTENDED) : 0));
}

struct Record {
    uint32_t kind;
    uint32_t a;
    uint32_t b;
    uint32_t c;
    uint32_t d;
    bool operator==(const Record&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Record& r) {
    // a and b are unsigned but can hold negative positions, so they are printed as signed: -3 and
    // not 4294967293.
    return out << "{" << r.kind << ", " << int32_t(r.a) << ", " << int32_t(r.b) << ", " << r.c
               << ", 0x" << std::hex << r.d << std::dec << "}";
}

// Reads until the queue is empty; a second call without new messages gives nothing.
std::vector<Record> ReadRecords() {
    std::vector<Record> records;
    InputEvent record;
    while (InputGetNextRecord(&record))
        records.push_back({record.kind, record.a, record.b, record.c, record.d});
    return records;
}

// The records of one message.
std::vector<Record> RecordsOf(uint32_t message, uint64_t wParam, int64_t lParam) {
    InputWndProcHook(nullptr, message, wParam, lParam);
    return ReadRecords();
}

class InputTest : public ::testing::Test {
protected:
    void TearDown() override { InputReset(); }
};

}  // namespace

TEST_F(InputTest, KeyMessagesGiveTheKeyAtItsUsPosition) {
    // wParam is what the layout calls the key, and the scan code in lParam is where it sits. The
    // rows where the two disagree show that the scan code wins; Print Screen is the exception,
    // found by wParam. Scan code 0x45 is Pause without the extended bit and Num Lock with it.
    struct Case {
        const char* name;
        uint64_t wParam;
        int64_t lParam;
        uint32_t key;
    } cases[] = {
        {"A", 'A', KeyParam(0x1E), 65},
        {"German Z in the US Y position", 'Z', KeyParam(0x15), 89},
        {"French A in the US Q position", 'A', KeyParam(0x10), 81},
        {"left Alt", VK_MENU, KeyParam(0x38), KEY_ALT},
        {"right Alt", VK_MENU, KeyParam(0x38, true), 114},
        {"right Ctrl", VK_CONTROL, KeyParam(0x1D, true), 115},
        {"right Shift", VK_SHIFT, KeyParam(0x36), KEY_SHIFT},
        {"keypad divide", VK_DIVIDE, KeyParam(0x35, true), KEY_NONE},
        {"pause", VK_PAUSE, KeyParam(0x45), KEY_NONE},
        {"num lock", VK_NUMLOCK, KeyParam(0x45, true), 11},
        {"keypad 7, Num Lock on", VK_NUMPAD0 + 7, KeyParam(0x47), 102},
        {"keypad 7, Num Lock off", VK_HOME, KeyParam(0x47), 102},
        {"Home", VK_HOME, KeyParam(0x47, true), KEY_HOME},
        {"keypad 5", VK_CLEAR, KeyParam(0x4C), 100},
        {"keypad Del", VK_DECIMAL, KeyParam(0x53), 92},
        {"Delete", VK_DELETE, KeyParam(0x53, true), KEY_DELETE},
        {"keypad Enter", VK_RETURN, KeyParam(0x1C, true), 105},
        {"Enter", VK_RETURN, KeyParam(0x1C), KEY_ENTER},
        {"Caps Lock", VK_CAPITAL, KeyParam(0x3A), KEY_CAPS_LOCK},
        {"F4", VK_F4, KeyParam(0x3E), KEY_F4},
        {"F12", VK_F12, KeyParam(0x58), 43},
        {"grave", VK_OEM_3, KeyParam(0x29), 17},
        {"Print Screen by its virtual key", VK_SNAPSHOT, KeyParam(0x37, true), KEY_PRINT_SCREEN},
        {"left Windows key", VK_LWIN, KeyParam(0x5B, true), KEY_NONE},
        {"no scan code", 'A', 0, KEY_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputKeyFromMessage(c.wParam, c.lParam), c.key) << c.name;
}

TEST(InputKeys, EditingAndCursorKeysHaveTheirVirtualKeys) {
    const struct {
        uint32_t key;
        uint32_t virtualKey;
    } cases[] = {
        {KEY_CAPS_LOCK, VK_CAPITAL}, {18, VK_BACK},  {19, VK_DELETE}, {20, VK_RETURN}, {21, VK_SPACE},
        {22, VK_TAB},                {23, VK_END},   {24, VK_HOME},   {25, VK_INSERT}, {26, VK_NEXT},
        {27, VK_PRIOR},              {28, VK_DOWN},  {29, VK_LEFT},   {30, VK_RIGHT},  {31, VK_UP},
        // Every other key passes unchanged.
        {'A', 'A'},                  {'7', '7'},     {KEY_F4, KEY_F4}, {KEY_NONE, KEY_NONE}, {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InputKeyToVirtualKey(c.key), c.virtualKey) << c.key;
}

TEST_F(InputTest, MessagesBecomeRecords) {
    // The repeat flag is part of lParam and has to come through in d unchanged.
    const int64_t keyData = KeyParam(0x11) | WIN_KEY_REPEAT;
    // A negative x shows that the coordinates are read as signed 16-bit halves: -3 must not become
    // 65533.
    const int64_t point = InputTestPoint(-3, 40);
    struct Case {
        const char* name;
        uint32_t message;
        uint64_t wParam;
        int64_t lParam;
        // Empty where the message is swallowed. For mouse buttons c is the button (0 left, 1
        // middle, 2 right, 3 and 4 the X buttons) and d is 1 for a double click; for keys c is the
        // engine key and d the low 32 bits of lParam. Alt+Enter and Alt+F4 give no key-down
        // record, while the key-up of Alt+F4 does come through.
        std::vector<Record> expected;
    } cases[] = {
        {"key down", WM_KEYDOWN, 'W', keyData, {{INPUT_EVENT_KEY_DOWN, 0, 0, 87, uint32_t(keyData)}}},
        {"key up", WM_SYSKEYUP, 'W', keyData, {{INPUT_EVENT_KEY_UP, 0, 0, 87, uint32_t(keyData)}}},
        {"Alt+Enter down", WM_SYSKEYDOWN, VK_RETURN, KeyParam(0x1C), {}},
        {"Alt+F4 down", WM_SYSKEYDOWN, VK_F4, KeyParam(0x3E), {}},
        {"Alt+F4 up", WM_SYSKEYUP, VK_F4, KeyParam(0x3E),
         {{INPUT_EVENT_KEY_UP, 0, 0, KEY_F4, uint32_t(KeyParam(0x3E))}}},
        {"Enter without Alt", WM_KEYDOWN, VK_RETURN, KeyParam(0x1C),
         {{INPUT_EVENT_KEY_DOWN, 0, 0, KEY_ENTER, uint32_t(KeyParam(0x1C))}}},
        {"input-method key", WM_KEYDOWN, VK_PROCESSKEY, KeyParam(0x1E), {}},
        {"character", WM_CHAR, 0x20AC, keyData, {{INPUT_EVENT_CHAR, 0, 0, 0x20AC, uint32_t(keyData)}}},
        {"space", WM_CHAR, ' ', 0, {{INPUT_EVENT_CHAR, 0, 0, ' ', 0}}},
        {"escape character", WM_CHAR, 0x1B, 0, {}},
        {"delete character", WM_CHAR, 0x7F, 0, {}},
        {"move", WM_MOUSEMOVE, 0, point, {{INPUT_EVENT_MOUSE_MOVE, uint32_t(-3), 40, 0, 0}}},
        {"left down", WM_LBUTTONDOWN, MK_LBUTTON, point, {{INPUT_EVENT_MOUSE_DOWN, uint32_t(-3), 40, 0, 0}}},
        {"left up", WM_LBUTTONUP, 0, point, {{INPUT_EVENT_MOUSE_UP, uint32_t(-3), 40, 0, 0}}},
        {"middle double click", WM_MBUTTONDBLCLK, 0, point,
         {{INPUT_EVENT_MOUSE_DOWN, uint32_t(-3), 40, 1, 1}}},
        {"right up", WM_RBUTTONUP, 0, point, {{INPUT_EVENT_MOUSE_UP, uint32_t(-3), 40, 2, 0}}},
        {"X1 down", WM_XBUTTONDOWN, 1u << 16, point, {{INPUT_EVENT_MOUSE_DOWN, uint32_t(-3), 40, 3, 0}}},
        {"X2 double click", WM_XBUTTONDBLCLK, 2u << 16, point,
         {{INPUT_EVENT_MOUSE_DOWN, uint32_t(-3), 40, 4, 1}}},
        {"wheel", WM_MOUSEWHEEL, uint64_t(uint16_t(-120)) << 16, point,
         {{INPUT_EVENT_WHEEL, uint32_t(-3), 40, uint32_t(-120), 0}}},
        {"leave", WM_MOUSELEAVE, 0, 0, {{INPUT_EVENT_MOUSE_LEAVE, 0, 0, 0, 0}}},
        {"moved", WM_MOVE, 0, point, {{INPUT_EVENT_WINDOW_MOVED, uint32_t(-3), 40, 0, 0}}},
        {"sized", WM_SIZE, SIZE_RESTORED, 1920 | 1080 << 16, {{INPUT_EVENT_WINDOW_SIZED, 1920, 1080, 0, 0}}},
        {"activated", WM_ACTIVATE, 0x10000 | WA_ACTIVE, 0, {{INPUT_EVENT_WINDOW_ACTIVATE, 0, 0, 1, 0}}},
        {"deactivated (minimised flag only)", WM_ACTIVATE, 0x10000, 0,
         {{INPUT_EVENT_WINDOW_ACTIVATE, 0, 0, 0, 0}}},
        {"application activated", WM_ACTIVATEAPP, 1, 0, {{INPUT_EVENT_APP_ACTIVATE, 0, 0, 1, 0}}},
        {"focus gained", WM_SETFOCUS, 0, 0, {{INPUT_EVENT_FOCUS_GAINED, 0, 0, 0, 0}}},
        {"focus lost", WM_KILLFOCUS, 0, 0, {{INPUT_EVENT_FOCUS_LOST, 0, 0, 0, 0}}},
        {"timer", WM_TIMER, 7, 0, {{INPUT_EVENT_TIMER, 0, 0, 0, 0}}},
        {"device arrived", WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0, {{INPUT_EVENT_DEVICE_CHANGE, 0, 0, 1, 0}}},
        {"device removed", WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0,
         {{INPUT_EVENT_DEVICE_CHANGE, 0, 0, 0, 0}}},
        {"devices changed", WM_DEVICECHANGE, 7, 0, {{INPUT_EVENT_DEVICE_CHANGE, 0, 0, 0, 0}}},
        {"other device notice", WM_DEVICECHANGE, 0x8006, 0, {}},
        {"device notice", WM_APP, 0, 0, {{INPUT_EVENT_DEVICE_NOTICE, 0, 0, 0, 0}}},
        {"display notice", WM_APP + 1, 0, 0, {{INPUT_EVENT_DISPLAY_NOTICE, 0, 0, 0, 0}}},
        {"paint", WM_PAINT, 0, 0, {}},
    };
    // The rows share one input state without a reset, but each read empties the queue, so a row
    // sees only its own records.
    for (const Case& c : cases)
        EXPECT_EQ(RecordsOf(c.message, c.wParam, c.lParam), c.expected) << c.name;
}

TEST_F(InputTest, CaptureIsLostOnlyWhileAButtonIsHeld) {
    EXPECT_TRUE(RecordsOf(WM_CAPTURECHANGED, 0, 0).empty());
    // Left and right go down and left comes up, so right is still held when the capture goes. That
    // makes three button records and one loss; the second capture message finds no button held and
    // adds none.
    InputWndProcHook(nullptr, WM_LBUTTONDOWN, 0, 0);
    InputWndProcHook(nullptr, WM_RBUTTONDOWN, 0, 0);
    InputWndProcHook(nullptr, WM_LBUTTONUP, 0, 0);
    InputWndProcHook(nullptr, WM_CAPTURECHANGED, 0, 0);
    InputWndProcHook(nullptr, WM_CAPTURECHANGED, 0, 0);
    const std::vector<Record> records = ReadRecords();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[3], (Record{INPUT_EVENT_CAPTURE_LOST, 0, 0, 0, 0}));
    // Both buttons up: the same message gives nothing.
    InputWndProcHook(nullptr, WM_RBUTTONDOWN, 0, 0);
    InputWndProcHook(nullptr, WM_RBUTTONUP, 0, 0);
    InputWndProcHook(nullptr, WM_CAPTURECHANGED, 0, 0);
    // Only the press and the release: with nothing held, the capture message adds no third record.
    EXPECT_EQ(ReadRecords().size(), 2u);
}

TEST_F(InputTest, LockedCursorMovesAreOffsetsFromTheCentre) {
    CInputTestWindow window;
    ASSERT_TRUE(InputLockCursor());
    EXPECT_TRUE(InputLockCursor());  // already locked: no second lock
    EXPECT_EQ(window.m_locks, 1);
    // The cursor is locked to the centre at 400, 300, so a move to 410, 300 is an offset of 10, 0.
    // The next move to 395, 302 gives -5, 2 and not -15, 2, because offsets are taken from the
    // centre and not from the last position.
    EXPECT_EQ(RecordsOf(WM_MOUSEMOVE, 0, InputTestPoint(410, 300)),
              (std::vector<Record>{{INPUT_EVENT_MOUSE_MOVE, 10, 0, 0, 0}}));
    EXPECT_EQ(RecordsOf(WM_MOUSEMOVE, 0, InputTestPoint(395, 302)),
              (std::vector<Record>{{INPUT_EVENT_MOUSE_MOVE, uint32_t(-5), 2, 0, 0}}));
    InputUnlockCursor();
    // The second call finds the cursor free and must not reach the window.
    InputUnlockCursor();
    EXPECT_EQ(window.m_unlocks, 1);
    // Changing the window unlocks the cursor of the old one.
    ASSERT_TRUE(InputLockCursor());
    InputSetWindow(nullptr);
    EXPECT_EQ(window.m_unlocks, 2);
    EXPECT_FALSE(InputLockCursor());
    InputSetWindow(&window);
    // The window starts unlocked when it is attached again, so the same point is a plain position.
    EXPECT_EQ(RecordsOf(WM_MOUSEMOVE, 0, InputTestPoint(410, 300)),
              (std::vector<Record>{{INPUT_EVENT_MOUSE_MOVE, 410, 300, 0, 0}}));
}

TEST_F(InputTest, CursorStaysFreeWithoutAWindowOrWhenTheWindowRefuses) {
    EXPECT_FALSE(InputLockCursor());
    CInputTestWindow window;
    window.m_canLock = false;
    EXPECT_FALSE(InputLockCursor());
    // A refused lock leaves nothing to undo, so the window hears no unlock.
    InputUnlockCursor();
    EXPECT_EQ(window.m_unlocks, 0);
}

TEST_F(InputTest, CloseDestroysTheWindowAndMakesNoRecord) {
    EXPECT_TRUE(RecordsOf(WM_CLOSE, 0, 0).empty());  // no window: nothing to destroy
    CInputTestWindow window;
    EXPECT_TRUE(RecordsOf(WM_CLOSE, 0, 0).empty());
    EXPECT_EQ(window.m_destroys, 1);
}

namespace {

// One step of a frame: queue n timer messages, read what is queued, or end
// the frame.
enum class Step { queue, read, endFrame };
struct FrameStep {
    Step step;
    uint32_t count;  // messages queued, or records expected from the read
};

// Runs the steps; queue makes one step's messages.
template <typename TQueue>
void RunFrameSteps(const char* name, const std::vector<FrameStep>& steps, TQueue queue) {
    // Each list starts from a reset input state, so cases do not depend on their order.
    InputReset();
    for (size_t i = 0; i < steps.size(); ++i) {
        const FrameStep& step = steps[i];
        if (step.step == Step::queue)
            queue(step.count);
        else if (step.step == Step::read)
            EXPECT_EQ(ReadRecords().size(), step.count) << name << ", step " << i;
        else
            InputEndFrame(nullptr);
    }
}

}  // namespace

TEST_F(InputTest, EndOfFrameDropsWhatWasReadAndWhatNobodyReadForTwoFrames) {
    // A message nobody reads survives two ends of frame and is dropped by the third, counted from
    // when it was queued: with 2 messages, an end, 3 more and two further ends, the first 2 have
    // seen three ends and are gone, while the 3 have seen two and are still read. Messages already
    // read go at the next end of frame.
    struct Case {
        const char* name;
        std::vector<FrameStep> steps;
    } cases[] = {
        {"read messages go at the end of the frame",
         {{Step::queue, 3}, {Step::read, 3}, {Step::endFrame, 0}, {Step::queue, 1}, {Step::read, 1}}},
        {"unread messages survive one end of frame",
         {{Step::queue, 2}, {Step::endFrame, 0}, {Step::read, 2}}},
        {"unread messages survive two ends of frame",
         {{Step::queue, 2}, {Step::endFrame, 0}, {Step::endFrame, 0}, {Step::read, 2}}},
        {"unread messages are gone at the third",
         {{Step::queue, 2}, {Step::endFrame, 0}, {Step::endFrame, 0}, {Step::endFrame, 0}, {Step::read, 0}}},
        {"messages of the later frame outlive the earlier ones",
         {{Step::queue, 2}, {Step::endFrame, 0}, {Step::queue, 3}, {Step::endFrame, 0}, {Step::endFrame, 0},
          {Step::read, 3}}},
        {"read messages go, the unread rest stays",
         {{Step::queue, 4}, {Step::read, 4}, {Step::queue, 2}, {Step::endFrame, 0}, {Step::read, 2}}},
        {"reading after the first end of frame",
         {{Step::queue, 1}, {Step::endFrame, 0}, {Step::queue, 1}, {Step::read, 2}, {Step::endFrame, 0},
          {Step::read, 0}, {Step::queue, 1}, {Step::read, 1}}},
    };
    for (const Case& c : cases) {
        RunFrameSteps(c.name, c.steps, [](uint32_t count) {
            for (uint32_t n = 0; n < count; ++n)
                InputWndProcHook(nullptr, WM_TIMER, n, 0);
        });
    }
}

TEST_F(InputTest, QueuedCloseDestroysTheWindowOnceReadOrDropped) {
    CInputTestWindow window;
    // A queued close acts when the reader passes it or when the third end of frame drops it, so it
    // takes effect even if nobody reads. After two ends it is still waiting and the count is 0.
    struct Case {
        const char* name;
        std::vector<FrameStep> steps;
        int destroys;
    } cases[] = {
        {"read", {{Step::queue, 1}, {Step::read, 1}, {Step::endFrame, 0}, {Step::endFrame, 0}}, 1},
        {"read after one end of frame", {{Step::queue, 1}, {Step::endFrame, 0}, {Step::read, 1}, {Step::endFrame, 0}}, 1},
        {"dropped unread", {{Step::queue, 1}, {Step::endFrame, 0}, {Step::endFrame, 0}, {Step::endFrame, 0}}, 1},
        {"still waiting", {{Step::queue, 1}, {Step::endFrame, 0}, {Step::endFrame, 0}}, 0},
    };
    for (const Case& c : cases) {
        window.m_destroys = 0;
        RunFrameSteps(c.name, c.steps, [](uint32_t) {
            // The timer gives the read step its one record; the close makes none.
            InputWndProcHook(nullptr, WM_TIMER, 0, 0);
            InputWndProcHook(nullptr, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(window.m_destroys, c.destroys) << c.name;
    }
}

TEST_F(InputTest, QueuedMessagesKeepTheirOrderAndWindowMessagesAreNotHandled) {
    // One message goes in directly and one through the hook; both land in the same queue in order
    // of arrival.
    const InputMessage msg = {nullptr, WM_KEYDOWN, 'A', KeyParam(0x1E), 0x1234};
    InputQueuePush(&msg);
    // False leaves the message to the caller's default handling, even though it was queued.
    EXPECT_FALSE(InputWndProcHook(nullptr, WM_CHAR, 'a', 0));
    EXPECT_EQ(ReadRecords(), (std::vector<Record>{{INPUT_EVENT_KEY_DOWN, 0, 0, 65, uint32_t(KeyParam(0x1E))},
                                                 {INPUT_EVENT_CHAR, 0, 0, 'a', 0}}));
    CAssertCatcher catcher;
    // A null message raises an assert, and nothing is queued.
    InputQueuePush(nullptr);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"osMsg"});
    EXPECT_TRUE(ReadRecords().empty());
}

TEST_F(InputTest, PumpDispatchesOneMessageAtATimeAndStopsAtQuit) {
    // Starts as true to show that the pump clears the flag even when it has nothing to dispatch.
    bool quit = true;
    EXPECT_FALSE(InputPumpMessages(&quit));  // no window, no messages
    EXPECT_FALSE(quit);

    CInputTestWindow window;
    // One message per call: the key down, then the quit with the flag set, then the key up. The
    // quit does not discard what is behind it, and the fourth call returns false because nothing
    // is left.
    window.Give(WM_KEYDOWN, 'A', KeyParam(0x1E));
    window.Give(WM_QUIT);
    window.Give(WM_KEYUP, 'A', KeyParam(0x1E) | WIN_KEY_UP);
    ASSERT_TRUE(InputPumpMessages(&quit));
    EXPECT_FALSE(quit);
    EXPECT_EQ(ReadRecords().size(), 1u);
    ASSERT_TRUE(InputPumpMessages(&quit));
    EXPECT_TRUE(quit);
    EXPECT_TRUE(ReadRecords().empty());
    ASSERT_TRUE(InputPumpMessages(&quit));
    EXPECT_FALSE(quit);
    EXPECT_FALSE(InputPumpMessages(&quit));
    EXPECT_EQ(ReadRecords().size(), 1u);

    // The thread's own quit message comes before the window's messages.
    window.Give(WM_KEYDOWN, 'A', KeyParam(0x1E));
    // The key message was given first, yet the quit is taken and the key gives no record.
    WinPostQuitMessage(0);
    ASSERT_TRUE(InputPumpMessages(&quit));
    EXPECT_TRUE(quit);
    EXPECT_TRUE(ReadRecords().empty());
}

TEST_F(InputTest, AsynchronousQueriesAcceptOnlyTheirKeys) {
    // The queries read a key state that the SDL translator feeds, so the test sends SDL events
    // through it and ignores the messages it writes.
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_SPACE;
    // The Caps Lock query follows the modifier in the event and not a press of the key: only Space
    // is pressed here.
    event.key.keysym.mod = KMOD_CAPS;
    CWinSdlTranslator translator;
    WinMsg messages[WIN_SDL_MESSAGES_MAX];
    translator.Translate(event, messages);
    EXPECT_TRUE(InputIsKeyDownAsync(KEY_SPACE));
    EXPECT_FALSE(InputIsKeyDownAsync(KEY_RIGHT));
    EXPECT_TRUE(InputIsCapsLockOn(KEY_CAPS_LOCK));
    event.type = SDL_KEYUP;
    event.key.keysym.mod = KMOD_NONE;
    translator.Translate(event, messages);
    EXPECT_FALSE(InputIsKeyDownAsync(KEY_SPACE));
    EXPECT_FALSE(InputIsCapsLockOn(KEY_CAPS_LOCK));

    CAssertCatcher catcher;
    // KEY_UP and KEY_SHIFT are not keys these functions accept: each call asserts and answers
    // false.
    EXPECT_FALSE(InputIsKeyDownAsync(KEY_UP));
    EXPECT_FALSE(InputIsCapsLockOn(KEY_SHIFT));
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"No valid case for switch variable 'key'",
                                                         "No valid case for switch variable 'key'"}));
}

TEST_F(InputTest, HatAnglesGiveDirectionMasks) {
    // Angles are hundredths of a degree, rounded to the nearest eighth by (angle + 2250) / 4500:
    // 2249 gives 0 and 2250 gives 1. 33750 gives 8, the second entry for up. 0xFFFF gives 15,
    // beyond the table, so the mask is 0. For 0xFFFFFFFF the sum has to be 64 bits wide; in 32
    // bits it would wrap to 2249 and read as up.
    struct Case {
        uint32_t angle;
        uint32_t mask;
    } cases[] = {
        {0, 1},     {2249, 1},  {2250, 3},  {4500, 3},  {9000, 2},  {13500, 6}, {18000, 4},
        {22500, 12}, {27000, 8}, {31500, 9}, {33750, 1}, {35999, 1}, {0xFFFF, 0},
        {0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputPovToDirection(c.angle), c.mask) << c.angle;
}

TEST_F(InputTest, JoysticksAndControllersHaveTheirOwnStickConfigurations) {
    // 359 and 360 are the two sides of the border between joysticks and controllers. 0x32 has bits
    // 1, 4 and 5 set, the inverted axes; 0x20 has only bit 5.
    struct Case {
        uint32_t device;
        uint32_t invertMask;
    } cases[] = {{0, 0x32}, {359, 0x32}, {360, 0x20}, {0xFFFFFFFFu, 0x20}};
    for (const Case& c : cases) {
        const InputStickConfig& config = InputGetStickConfig(c.device);
        EXPECT_EQ(config.inputCount, uint32_t(INPUT_PAD_INPUTS)) << c.device;
        EXPECT_EQ(config.invertMask, c.invertMask) << c.device;
        EXPECT_EQ(config.signedScale, 1.0f / 32767.0f) << c.device;
        EXPECT_EQ(config.unsignedScale, 1.0f / 65535.0f) << c.device;
        EXPECT_EQ(config.axisPress, 0.6f) << c.device;
        EXPECT_EQ(config.axisRelease, 0.4f) << c.device;
        EXPECT_EQ(config.sliderPress, 0.9f) << c.device;
        EXPECT_EQ(config.sliderRelease, 0.1f) << c.device;
        // Compares pointers, not contents.
        EXPECT_EQ(config.codes, InputGetStickConfig(0).codes) << c.device;  // one table
    }
    // Both ends of every row of the table.
    struct Code {
        // Position in the code table: 12 to 23 are the buttons, 24 to 43 the further ones with
        // code 0, and 60 to 71 the axis directions.
        uint32_t input;
        uint32_t code;
    } codes[] = {
        {0, 21},  {1, 22},  {2, 28},  {5, 29},  {6, 14},  {7, 15},  {8, 20},  {11, 20}, {12, 4},
        {15, 1},  {18, 6},  {22, 27}, {23, 34}, {24, 0},  {43, 0},  {44, 16}, {45, 17}, {46, 18},
        {47, 19}, {56, 16}, {59, 19}, {60, 25}, {61, 26}, {62, 23}, {63, 24}, {64, 32}, {67, 33},
        {68, 30}, {71, 31}, {72, 6},  {73, 9},
    };
    for (const Code& c : codes)
        EXPECT_EQ(InputGetStickConfig(0).codes[c.input], c.code) << c.input;
}

namespace {

// Points to an event on the stack of InputTestHoldChordChild, so that the report handler can reach
// it.
CEvent* s_inputTestReported = nullptr;

uint32_t InputTestReportHandler(const IErrorReportInfo* info) {
    // Printed before the signal, so the text is out before the waiting thread can end the process.
    // The death test matches it on stderr.
    fprintf(stderr, "message=%s\n", info->GetMessageText());
    s_inputTestReported->Signal();
    return 0;
}

// Holds Ctrl, Alt, Shift, D and L on the game window and waits for the
// watchdog's report.
void InputTestHoldChordChild() {
    CEvent reported(false, false);
    s_inputTestReported = &reported;
    ErrorSetReportHandler(InputTestReportHandler, nullptr, ERROR_ASSERT_BEHAVIOR_RAISE,
                          ERROR_EXCEPT_BEHAVIOR_TERMINATE);
    CWinSdlTranslator translator;
    WinMsg messages[WIN_SDL_MESSAGES_MAX];
    const SDL_Scancode chord[] = {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_LSHIFT,
                                  SDL_SCANCODE_D, SDL_SCANCODE_L};
    // No key is released, so all five are held at once after the loop.
    for (SDL_Scancode key : chord) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = key;
        translator.Translate(event, messages);
    }
    ThreadWatchdogSetTimes(20, 120000, 60000);
    ThreadWatchdogEnable(THREAD_WATCHDOG_KEY_CHORD);
    // The result of the wait is printed and not turned into an exit code, so a missing report
    // shows as a mismatch with reported=1.
    fprintf(stderr, "reported=%d\n", reported.Wait(60000));
    // Leaves without running destructors or exit handlers, so the event stays valid for the
    // handler to the end.
    _exit(0);
}

}  // namespace

TEST(InputDeathTest, WatchdogSeesTheKeyChordHeldOnTheGameWindow) {
    // Runs the test program afresh for the child instead of only forking, which matters once
    // threads are in use.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 whether or not the report came, so the pattern decides: first the
    // watchdog's message, then any lines, then the successful wait.
    EXPECT_EXIT(InputTestHoldChordChild(), ::testing::ExitedWithCode(0),
                "message=Logging threads\n(.|\n)*reported=1");
}

