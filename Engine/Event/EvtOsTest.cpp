/*
 * Checks how input records become events and how dispatched events update the state that game code
 * queries. Most tests build records by hand, run them through EvtOsTranslate into the fixture's
 * queue, drain it and compare ids, order and payloads; a few go through window messages and
 * EvtOsPumpInput instead. The input state lives outside the fixture, so it is reset around each
 * test, while records within a test build on one another: a key must go down before its release
 * posts anything. Tests of the dispatched state feed payloads to EvtOsUpdateDispatched themselves,
 * because draining the queue does not dispatch.
 */
#include "Engine/Event/EvtOs.h"

#include "Engine/Input/InputTestQueue.h"
#include "Engine/Input/InputTestWindow.h"

#include "Core/Platform/Common/Mem.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A drained event with its own copy of the payload bytes, so it stays readable after the queue's
// reader is finished.
struct Posted {
    uint32_t id;
    std::vector<uint8_t> payload;

    // A wrong size is reported but does not stop the test, so the copy takes the smaller of the
    // two sizes and the rest of the value stays zero.
    template <typename T>
    T As() const {
        T value{};
        EXPECT_EQ(payload.size(), sizeof(T)) << "event " << id;
        if (!payload.empty())
            memcpy(&value, payload.data(), std::min(payload.size(), sizeof(T)));
        return value;
    }
    // Whole words only: a 38-byte payload gives 9 words and its last 2 bytes are left out, so
    // tests that care about the tail check payload.size() as well.
    std::vector<uint32_t> Words() const {
        std::vector<uint32_t> words(payload.size() / 4);
        if (!words.empty())
            memcpy(words.data(), payload.data(), words.size() * 4);
        return words;
    }
};

// Empties the queue in posting order. The bytes are copied inside the loop, before Finish hands
// the reader back; the live flag is received but does not filter anything.
std::vector<Posted> Drain(Event::CQueue& queue) {
    std::vector<Posted> posted;
    Event::CQueue::Reader reader;
    queue.Take(&reader);
    uint32_t id;
    uint32_t bytes;
    bool live;
    while (const void* data = queue.Next(&reader, &id, &bytes, &live)) {
        const uint8_t* begin = static_cast<const uint8_t*>(data);
        posted.push_back({id, std::vector<uint8_t>(begin, begin + bytes)});
    }
    queue.Finish(&reader);
    return posted;
}

// Reduces events to their ids, so that one comparison covers both how many were posted and in
// which order.
std::vector<uint32_t> Ids(const std::vector<Posted>& posted) {
    std::vector<uint32_t> ids;
    for (const Posted& event : posted)
        ids.push_back(event.id);
    return ids;
}

// The arguments follow the record's field order. Key records carry the key in c and the key data
// in d, hence the zeros before them; e holds the address of a memory block for the input-method
// kinds.
InputEvent Rec(uint32_t kind, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0,
               uintptr_t e = 0) {
    return {kind, a, b, c, d, e};
}

class EvtOsTest : public ::testing::Test {
protected:
    // Window messages belong to the thread and outlast a test, so leftovers are drained first;
    // otherwise a stale message could turn up in a later test's pump.
    void SetUp() override {
        InputTestDrainMessages();
        EvtOsReset();
        InputReset();
    }
    void TearDown() override {
        EvtOsReset();
        InputReset();
    }

    // Translates the whole batch before draining. The result also includes whatever was in the
    // queue beforehand, which is why tests drain after EvtOsCaptureMouse when they want only the
    // later events.
    std::vector<Posted> Translate(std::initializer_list<InputEvent> records) {
        for (const InputEvent& record : records)
            EvtOsTranslate(record, &m_queue);
        return Drain(m_queue);
    }

    // An 800 x 600 window.
    void Size() { Translate({Rec(INPUT_EVENT_WINDOW_SIZED, 800, 600)}); }

    // gtest builds a new fixture for each test, so a queue closed by EVENT_DESTROY in one test
    // does not affect the next.
    Event::CQueue m_queue;
};

// Compares floats exactly. That suits the positions used here, such as 200 / 800 = 0.25, and it
// treats two infinities of the same sign as equal.
bool Equal(const EvtOsMousePayload& a, const EvtOsMousePayload& b) {
    return a.first == b.first && a.second == b.second && a.x == b.x && a.y == b.y &&
           a.buttons == b.buttons && a.modifiers == b.modifiers;
}

}  // namespace

// Lets gtest print the payloads when EXPECT_PRED2 fails. It stands in the global namespace, next
// to the payload type, because argument-dependent lookup from inside gtest searches there.
static std::ostream& operator<<(std::ostream& out, const EvtOsMousePayload& m) {
    return out << "{" << m.first << ", " << m.second << ", " << m.x << ", " << m.y << ", "
               << m.buttons << ", " << m.modifiers << "}";
}

TEST_F(EvtOsTest, KeysSetTheAsynchronousStateAndPostKeyEvents) {
    // The repeat flag travels inside the key data; the translation reports it as EVT_OS_REPEAT in
    // its own word and still passes the key data through unchanged.
    const uint32_t keyData = 0x00110001 | WIN_KEY_REPEAT;
    const std::vector<Posted> posted =
        Translate({Rec(INPUT_EVENT_KEY_DOWN, 0, 0, 87, keyData), Rec(INPUT_EVENT_KEY_UP, 0, 0, 87, 0xC0110001)});
    ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_KEY_DOWN, EVENT_KEY_UP}));
    const EvtOsKeyPayload down = posted[0].As<EvtOsKeyPayload>();
    EXPECT_EQ(down.key, 87u);
    EXPECT_EQ(down.repeat, uint32_t(EVT_OS_REPEAT));
    EXPECT_EQ(down.keyData, keyData);
    EXPECT_EQ(posted[1].As<EvtOsKeyPayload>().key, 87u);
}

TEST_F(EvtOsTest, KeyUpWithoutItsDownPostsNothingExceptForPrintScreen) {
    // Key 65 was never pressed, so its release is dropped. Print Screen is the exception: a lone
    // release yields a down and an up, so handlers see a complete press.
    EXPECT_TRUE(Translate({Rec(INPUT_EVENT_KEY_UP, 0, 0, 65, 0)}).empty());
    const std::vector<Posted> posted = Translate({Rec(INPUT_EVENT_KEY_UP, 0, 0, KEY_PRINT_SCREEN, 0xC1370001)});
    ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_KEY_DOWN, EVENT_KEY_UP}));
    EXPECT_EQ(posted[0].As<EvtOsKeyPayload>().key, uint32_t(KEY_PRINT_SCREEN));
    EXPECT_EQ(posted[1].As<EvtOsKeyPayload>().key, uint32_t(KEY_PRINT_SCREEN));
    // The key is up again.
    EXPECT_EQ(Ids(Translate({Rec(INPUT_EVENT_KEY_UP, 0, 0, KEY_PRINT_SCREEN, 0)})).size(), 2u);
}

TEST_F(EvtOsTest, DeactivatingTheWindowReleasesHeldKeysLowestFirst) {
    // The keys go down as 87, Shift, 115 but are released by ascending key number, which puts
    // Shift first.
    Translate({Rec(INPUT_EVENT_KEY_DOWN, 0, 0, 87, 1), Rec(INPUT_EVENT_KEY_DOWN, 0, 0, KEY_SHIFT, 1),
               Rec(INPUT_EVENT_KEY_DOWN, 0, 0, 115, 1)});
    // Activation, with c nonzero, leaves held keys alone; only c = 0 releases them.
    EXPECT_TRUE(Translate({Rec(INPUT_EVENT_WINDOW_ACTIVATE, 0, 0, 1)}).empty());
    const std::vector<Posted> posted = Translate({Rec(INPUT_EVENT_WINDOW_ACTIVATE, 0, 0, 0)});
    ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_KEY_UP, EVENT_KEY_UP, EVENT_KEY_UP}));
    const uint32_t keys[] = {KEY_SHIFT, 87, 115};
    for (size_t i = 0; i < 3; ++i) {
        const EvtOsKeyPayload up = posted[i].As<EvtOsKeyPayload>();
        EXPECT_EQ(up.key, keys[i]);
        // Or-ing the three words checks in one go that these made-up releases carry no repeat, key
        // data or modifiers.
        EXPECT_EQ(up.repeat | up.keyData | up.modifiers, 0u);
    }
    // Nothing is held now.
    EXPECT_TRUE(Translate({Rec(INPUT_EVENT_WINDOW_ACTIVATE, 0, 0, 0), Rec(INPUT_EVENT_KEY_UP, 0, 0, 87, 0)}).empty());
}

TEST_F(EvtOsTest, KeyRecordsBeyondTheKeysPostNothing) {
    // KEYS is the first number past the table, and 0xFFFFFFFF would slip through a check that
    // treated the key as signed.
    EXPECT_TRUE(Translate({Rec(INPUT_EVENT_KEY_DOWN, 0, 0, KEYS, 1), Rec(INPUT_EVENT_KEY_UP, 0, 0, 0xFFFFFFFF, 1)}).empty());
}

TEST_F(EvtOsTest, RecordsWithFixedPayloads) {
    // One record, the id it must become and the exact payload words; an empty list means an event
    // without payload.
    struct Case {
        const char* name;
        InputEvent record;
        uint32_t id;
        std::vector<uint32_t> words;
    } cases[] = {
        {"character", Rec(INPUT_EVENT_CHAR, 0, 0, 0x20AC, 0x40000001), EVENT_CHAR, {0x20AC, 0x4000, 0x40000001, 0}},
        {"injected character", Rec(INPUT_EVENT_IME_CHAR, 0, 0, 'x', 1), EVENT_CHAR_INJECTED, {'x', 0, 1, 0}},
        {"device notice", Rec(INPUT_EVENT_DEVICE_NOTICE), EVENT_OS_DEVICE_NOTICE, {}},
        {"display notice", Rec(INPUT_EVENT_DISPLAY_NOTICE), EVENT_OS_DISPLAY_NOTICE, {}},
        {"candidates closed", Rec(INPUT_EVENT_IME_CANDIDATES_CLOSED), EVENT_OS_IME_CANDIDATES_CLOSED, {}},
        {"reading closed", Rec(INPUT_EVENT_IME_READING_CLOSED), EVENT_OS_IME_READING_CLOSED, {}},
        {"focus lost", Rec(INPUT_EVENT_FOCUS_LOST), EVENT_OS_FOCUS_LOST, {}},
        {"mouse left", Rec(INPUT_EVENT_MOUSE_LEAVE), EVENT_OS_MOUSE_LEAVE, {}},
        {"focus gained", Rec(INPUT_EVENT_FOCUS_GAINED), EVENT_OS_FOCUS_GAINED, {}},
        {"selection", Rec(INPUT_EVENT_IME_SELECTION, 3, 9, 1, 4), EVENT_OS_IME_SELECTION, {3, 1, 4}},
        {"moved", Rec(INPUT_EVENT_WINDOW_MOVED, uint32_t(-8), 20), EVENT_WINDOW_MOVED, {uint32_t(-8), 20}},
        {"application active", Rec(INPUT_EVENT_APP_ACTIVATE, 0, 0, 7), EVENT_APP_ACTIVE, {1}},
        {"application inactive", Rec(INPUT_EVENT_APP_ACTIVATE, 0, 0, 0), EVENT_APP_ACTIVE, {0}},
        {"sized", Rec(INPUT_EVENT_WINDOW_SIZED, 1024, 768), EVENT_WINDOW_SIZED, {1024, 768}},
    };
    // Rows worth noting: the character's key data 0x40000001 has the repeat bit set and gives
    // 0x4000, the selection leaves out the record's b, and an activation value of 7 is reduced to
    // 1.
    for (const Case& c : cases) {
        const std::vector<Posted> posted = Translate({c.record});
        ASSERT_EQ(posted.size(), 1u) << c.name;
        EXPECT_EQ(posted[0].id, c.id) << c.name;
        EXPECT_EQ(posted[0].Words(), c.words) << c.name;
        // Words() ignores a trailing partial word, so the byte size is compared separately.
        EXPECT_EQ(posted[0].payload.size(), c.words.size() * 4) << c.name;
    }
}

TEST_F(EvtOsTest, PenPressureSplitsTheCursorWord) {
    // In 0x103 the low byte is cursor 3 and the next byte is eraser 1; the raw pressure 65535
    // scales to 1.0.
    const std::vector<Posted> posted = Translate({Rec(INPUT_EVENT_PEN_PRESSURE, 0, 0, 0x103, 65535)});
    ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_OS_TABLET_PRESSURE}));
    const EvtOsPadPayload pressure = posted[0].As<EvtOsPadPayload>();
    EXPECT_EQ(pressure.device, 3u);
    EXPECT_EQ(pressure.code, 1u);
    EXPECT_EQ(pressure.value, 1.0f);
}

TEST_F(EvtOsTest, KindsWithoutEventsPostNothing) {
    // Named kinds that have no event, followed by bare numbers, up to the largest 32-bit value,
    // that must fall through without posting.
    const uint32_t kinds[] = {INPUT_EVENT_DEVICE_CHANGE, INPUT_EVENT_TIMER, INPUT_EVENT_DEVICE_STATUS,
                              34, 99, 0xFFFFFFFFu};
    for (uint32_t kind : kinds)
        EXPECT_TRUE(Translate({Rec(kind, 1, 2, 3, 4)}).empty()) << kind;
}

TEST_F(EvtOsTest, InputMethodStatusIsKeptAndPosted) {
    // The payload is a, c and d; b is left out. The getters read c as the mode and d as the
    // language, and they already answer here, before anything is dispatched.
    const std::vector<Posted> posted = Translate({Rec(INPUT_EVENT_IME_STATUS, 1, 0, 0x10001, 3)});
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, uint32_t(EVENT_IME_STATUS));
    EXPECT_EQ(posted[0].Words(), (std::vector<uint32_t>{1, 0x10001, 3}));
    EXPECT_EQ(EvtOsGetImeMode(), 0x10001u);
    EXPECT_EQ(EvtOsGetImeLanguage(), 3u);
    // The setter replaces both values directly, without a record.
    EvtOsSetImeStatus(1, 4);
    EXPECT_EQ(EvtOsGetImeMode(), 1u);
    EXPECT_EQ(EvtOsGetImeLanguage(), 4u);
}

TEST_F(EvtOsTest, InputMethodBlocksArePostedWithTheirDataAndFreed) {
    // Builds a block of header words followed by extra bytes of 0xAB. It comes from the default
    // arena because the translation takes ownership and frees it, so the tests must not free it or
    // use it again.
    auto block = [](std::initializer_list<uint32_t> words, uint32_t extra) {
        uint32_t* memory = static_cast<uint32_t*>(
            MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, unsigned(words.size() * 4 + extra), MEM_CATEGORY_PLATFORM));
        std::copy(words.begin(), words.end(), memory);
        memset(reinterpret_cast<uint8_t*>(memory) + words.size() * 4, 0xAB, extra);
        return reinterpret_cast<uintptr_t>(memory);
    };
    // Candidates: 8 words, word 7 counts the bytes that follow.
    std::vector<Posted> posted = Translate({Rec(INPUT_EVENT_IME_CANDIDATES, 0, 0, 0, 0,
                                                block({1, 2, 3, 4, 5, 6, 7, 6}, 6))});
    ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_OS_IME_CANDIDATES}));
    // 8 header words are 32 bytes, and word 7 announces 6 more, which makes 38. Finding 0xAB at
    // index 37 shows that the last byte came along.
    ASSERT_EQ(posted[0].payload.size(), 38u);
    EXPECT_EQ(posted[0].Words()[6], 7u);
    EXPECT_EQ(posted[0].payload[37], 0xAB);

    // A zero count is valid and leaves just the 32-byte header. The reading header has 4 words, so
    // 16 bytes plus the 2 named by word 3 make 18.
    posted = Translate({Rec(INPUT_EVENT_IME_CANDIDATES_OPENED, 0, 0, 0, 0, block({0, 0, 0, 0, 0, 0, 0, 0}, 0)),
                        Rec(INPUT_EVENT_IME_READING, 0, 0, 0, 0, block({9, 8, 7, 2}, 2))});
    ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_OS_IME_CANDIDATES_OPENED, EVENT_OS_IME_READING}));
    EXPECT_EQ(posted[0].payload.size(), 32u);
    EXPECT_EQ(posted[1].payload.size(), 18u);

    // Composition: 8 words, their words 6 + 7 summed, then that many bytes.
    posted = Translate({Rec(INPUT_EVENT_IME_COMPOSITION, 0, 0, 0, 0, block({1, 2, 3, 4, 5, 6, 4, 3}, 7))});
    ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_OS_IME_COMPOSITION}));
    // The payload grows by one word compared with the block: 8 header words, then the sum 4 + 3 =
    // 7 as word 8, then the 7 bytes, the last of them at index 42.
    ASSERT_EQ(posted[0].payload.size(), 36u + 7u);
    EXPECT_EQ(posted[0].Words()[8], 7u);
    EXPECT_EQ(posted[0].payload[42], 0xAB);

    // Records without a block post nothing.
    EXPECT_TRUE(Translate({Rec(INPUT_EVENT_IME_CANDIDATES), Rec(INPUT_EVENT_IME_COMPOSITION)}).empty());
}

TEST_F(EvtOsTest, InputMethodBlocksTooLargeForAnEventAreDroppedAndFreed) {
    uint32_t* memory = static_cast<uint32_t*>(MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, 36, MEM_CATEGORY_PLATFORM));
    // Added in 32 bits, 0xFFFFFFF0 + 0x20 gives 0x10, a believable 16 bytes. The sizes must
    // therefore be checked in a way that the wrap cannot hide.
    memory[6] = 0xFFFFFFF0u;
    memory[7] = 0x20u;  // the sum would wrap around 32 bits
    EXPECT_TRUE(Translate({Rec(INPUT_EVENT_IME_COMPOSITION, 0, 0, 0, 0, uintptr_t(memory))}).empty());
    memory = static_cast<uint32_t*>(MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, 32, MEM_CATEGORY_PLATFORM));
    // Here a single count is too large by itself; adding the 32-byte header to it would also wrap
    // around 32 bits.
    memory[7] = 0xFFFFFFF0u;
    EXPECT_TRUE(Translate({Rec(INPUT_EVENT_IME_CANDIDATES, 0, 0, 0, 0, uintptr_t(memory))}).empty());
}

TEST_F(EvtOsTest, MouseButtonsMovesAndTheWheelAreNormalisedToTheWindow) {
    Size();
    // With an 800 x 600 window, the press at (200, 150) becomes x = 200 / 800 = 0.25 and y = 1 -
    // 150 / 600 = 0.75, since y is flipped to grow upward.
    std::vector<Posted> posted = Translate({
        Rec(INPUT_EVENT_MOUSE_DOWN, 200, 150, 0, 1),  // a double click
        Rec(INPUT_EVENT_MOUSE_DOWN, 0, 0, 0, 0),      // already pressed
        Rec(INPUT_EVENT_MOUSE_MOVE, 400, 300),
        Rec(INPUT_EVENT_MOUSE_MOVE, 400, 300),        // same place
        Rec(INPUT_EVENT_WHEEL, 800, 0, uint32_t(-120)),
        Rec(INPUT_EVENT_MOUSE_UP, 0, 600, 0),
        Rec(INPUT_EVENT_MOUSE_UP, 0, 600, 0),         // not pressed
    });
    // Seven records give four events: a second press of a held button, a move to the same place
    // and a release of a button that is up are swallowed.
    ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_OS_MOUSE_DOWN, EVENT_OS_MOUSE_MOVE,
                                                  EVENT_OS_MOUSE_WHEEL, EVENT_OS_MOUSE_UP}));
    // The buttons word is the mask after the event, so the press already shows 1 and the release
    // shows 0.
    const EvtOsMousePayload expected[] = {
        {0, 1, 0.25f, 0.75f, 1, 0},
        {EVT_OS_MOUSE_MOTION, 0, 0.5f, 0.5f, 1, 0},
        {uint32_t(-120), 0, 1.0f, 1.0f, 1, 0},
        {0, 0, 0.0f, 0.0f, 0, 0},
    };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_PRED2(Equal, posted[i].As<EvtOsMousePayload>(), expected[i]) << i;

    // The dispatched mouse state comes from the payload alone, so the wheel and release payloads
    // can be sent under the press id and must still be reflected by EvtOsGetMouse.
    for (const EvtOsMousePayload& event : expected) {
        uint32_t id = &event == &expected[1] ? EVENT_OS_MOUSE_MOVE : EVENT_OS_MOUSE_DOWN;
        EvtOsUpdateDispatched(id, &event);
        float x;
        float y;
        uint32_t buttons;
        EvtOsGetMouse(&x, &y, &buttons);
        EXPECT_EQ(x, event.x);
        EXPECT_EQ(buttons, event.buttons);
    }
}

TEST_F(EvtOsTest, WithoutAWindowSizePositionsAreZero) {
    // No size record has arrived, so there is nothing to divide by and the position falls back to
    // 0. Button 2 sets mask 1 << 2 = 4.
    const std::vector<Posted> posted = Translate({Rec(INPUT_EVENT_MOUSE_DOWN, 20, 30, 2)});
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_PRED2(Equal, posted[0].As<EvtOsMousePayload>(), (EvtOsMousePayload{2, 0, 0.0f, 0.0f, 4, 0}));
    // Buttons beyond the fifth post nothing.
    EXPECT_TRUE(Translate({Rec(INPUT_EVENT_MOUSE_DOWN, 0, 0, 5), Rec(INPUT_EVENT_MOUSE_UP, 0, 0, 31),
                           Rec(INPUT_EVENT_MOUSE_DOWN, 0, 0, 0xFFFFFFFF)})
                    .empty());
}

TEST_F(EvtOsTest, CapturedRightButtonGivesRelativeMovesUntilReleased) {
    CInputTestWindow window;
    Size();
    // The press comes first because only a pressed button can be captured. It also leaves (0.25,
    // 0.5) as the last absolute position, which the releases below rely on.
    Translate({Rec(INPUT_EVENT_MOUSE_DOWN, 200, 300, 2)});
    EvtOsCaptureMouse(2, &m_queue);
    EXPECT_EQ(window.m_locks, 1);
    std::vector<Posted> posted = Drain(m_queue);
    ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_MOUSE_CAPTURE}));
    EXPECT_EQ(posted[0].Words(), std::vector<uint32_t>{0});

    // The input layer reports offsets from the lock centre.
    InputWndProcHook(nullptr, WM_MOUSEMOVE, 0, InputTestPoint(480, 240));
    // A press and a wheel turn during the capture; the wheel turn posts no event.
    InputWndProcHook(nullptr, WM_LBUTTONDOWN, 0, InputTestPoint(400, 300));
    InputWndProcHook(nullptr, WM_MOUSEWHEEL, uint64_t(120) << 16, InputTestPoint(400, 300));
    EvtOsPumpInput(&m_queue);
    posted = Drain(m_queue);
    ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_OS_MOUSE_RELATIVE, EVENT_OS_MOUSE_DOWN}));
    // The lock centre is (400, 300), so the move to (480, 240) is 80 / 800 = 0.1 to the right and
    // 60 / 600 = 0.1 upward.
    EXPECT_PRED2(Equal, posted[0].As<EvtOsMousePayload>(),
                 (EvtOsMousePayload{EVT_OS_MOUSE_MOTION, 0, 0.1f, 0.1f, 4, 0}));
    const EvtOsMousePayload press = posted[1].As<EvtOsMousePayload>();
    // The cursor is locked, so the press has no real position and reports +infinity. Its mask 5 is
    // the left button (1) plus the captured right button (4).
    EXPECT_TRUE(std::isinf(press.x) && press.x > 0 && std::isinf(press.y) && press.y > 0);
    EXPECT_EQ(press.buttons, 5u);

    // Releasing the left button (not captured) keeps the capture; releasing
    // the right one releases the mouse.
    posted = Translate({Rec(INPUT_EVENT_MOUSE_UP, 0, 0, 0), Rec(INPUT_EVENT_MOUSE_UP, 0, 0, 2)});
    // The end of the capture is posted before the release that caused it, so handlers learn of it
    // first.
    ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_OS_MOUSE_UP, EVENT_MOUSE_CAPTURE, EVENT_OS_MOUSE_UP}));
    // The records say (0, 0), but both releases report the position from before the capture. Taken
    // literally, (0, 0) would have become (0, 1).
    EXPECT_PRED2(Equal, posted[0].As<EvtOsMousePayload>(), (EvtOsMousePayload{0, 0, 0.25f, 0.5f, 4, 0}));
    EXPECT_EQ(posted[1].Words(), std::vector<uint32_t>{1});
    EXPECT_PRED2(Equal, posted[2].As<EvtOsMousePayload>(), (EvtOsMousePayload{2, 0, 0.25f, 0.5f, 0, 0}));
    EXPECT_EQ(window.m_unlocks, 1);

    // Free again: moves are absolute.
    InputWndProcHook(nullptr, WM_MOUSEMOVE, 0, InputTestPoint(400, 300));
    // Going through the pump again shows that the input layer has left relative mode too, not just
    // the translation.
    EvtOsPumpInput(&m_queue);
    EXPECT_EQ(Ids(Drain(m_queue)), (std::vector<uint32_t>{EVENT_OS_MOUSE_MOVE}));
}

TEST_F(EvtOsTest, ReleasingOneOfTwoCapturedButtonsKeepsTheCapture) {
    CInputTestWindow window;
    Size();
    Translate({Rec(INPUT_EVENT_MOUSE_DOWN, 0, 0, 0), Rec(INPUT_EVENT_MOUSE_DOWN, 0, 0, 2)});
    EvtOsCaptureMouse(0, &m_queue);
    EvtOsCaptureMouse(2, &m_queue);
    // Each successful capture posts its own event, even while another button already holds the
    // mouse.
    EXPECT_EQ(Ids(Drain(m_queue)), (std::vector<uint32_t>{EVENT_MOUSE_CAPTURE, EVENT_MOUSE_CAPTURE}));
    std::vector<Posted> posted = Translate({Rec(INPUT_EVENT_MOUSE_UP, 0, 0, 0)});
    // Releasing a captured button posts EVENT_MOUSE_CAPTURE 1 even though the other one still
    // holds the capture. The cursor stays locked, so this event alone does not mean that the mouse
    // is free.
    ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_MOUSE_CAPTURE, EVENT_OS_MOUSE_UP}));
    EXPECT_EQ(posted[0].Words(), std::vector<uint32_t>{1});
    EXPECT_EQ(window.m_unlocks, 0);
    // Still captured: moves are relative.
    EXPECT_EQ(Ids(Translate({Rec(INPUT_EVENT_MOUSE_MOVE, 1, 1)})), (std::vector<uint32_t>{EVENT_OS_MOUSE_RELATIVE}));
}

TEST_F(EvtOsTest, CaptureNeedsAPressedButtonAndTheInputLayer) {
    Size();
    Translate({Rec(INPUT_EVENT_MOUSE_DOWN, 0, 0, 1)});
    EvtOsCaptureMouse(1, &m_queue);  // no game window: the cursor cannot be locked
    {
        // The window lives only inside these braces, so the capture attempt before them and the
        // move after them run without one.
        CInputTestWindow window;
        // Button 0 is up and button 7 does not exist. Both are turned down before the window is
        // asked to lock, which is why the lock count stays 0.
        EvtOsCaptureMouse(0, &m_queue);  // not pressed
        EvtOsCaptureMouse(7, &m_queue);  // no such button
        EXPECT_EQ(window.m_locks, 0);
        // Now the button qualifies and the window is asked once, but it refuses; a failed lock
        // must leave no captured button and post no event.
        window.m_canLock = false;
        EvtOsCaptureMouse(1, &m_queue);
        EXPECT_EQ(window.m_locks, 1);
    }
    EXPECT_TRUE(Drain(m_queue).empty());
    // Moves are absolute: nothing was captured.
    EXPECT_EQ(Ids(Translate({Rec(INPUT_EVENT_MOUSE_MOVE, 1, 1)})), (std::vector<uint32_t>{EVENT_OS_MOUSE_MOVE}));
}

TEST_F(EvtOsTest, LosingTheCaptureReleasesEveryButtonLowestFirst) {
    CInputTestWindow window;
    Size();
    // Button 4 goes down before button 1, so the order of the releases below shows that they
    // follow the button number and not the order of pressing.
    Translate({Rec(INPUT_EVENT_MOUSE_DOWN, 0, 0, 4), Rec(INPUT_EVENT_MOUSE_DOWN, 400, 300, 1)});
    EvtOsCaptureMouse(4, &m_queue);
    Drain(m_queue);
    const std::vector<Posted> posted = Translate({Rec(INPUT_EVENT_CAPTURE_LOST)});
    // One capture event precedes the releases, and button 1 is released although it was never
    // captured.
    ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_MOUSE_CAPTURE, EVENT_OS_MOUSE_UP, EVENT_OS_MOUSE_UP}));
    EXPECT_EQ(window.m_unlocks, 1);
    // The whole mask is cleared before the first release is posted, so button 1 already reports 0
    // while the release of button 4 is still to come. The position is that of the last press,
    // (400, 300).
    EXPECT_PRED2(Equal, posted[1].As<EvtOsMousePayload>(), (EvtOsMousePayload{1, 0, 0.5f, 0.5f, 0, 0}));
    EXPECT_PRED2(Equal, posted[2].As<EvtOsMousePayload>(), (EvtOsMousePayload{4, 0, 0.5f, 0.5f, 0, 0}));
    // A second loss finds no button down and no capture, and the late release of button 1 is
    // ignored.
    EXPECT_TRUE(Translate({Rec(INPUT_EVENT_CAPTURE_LOST), Rec(INPUT_EVENT_MOUSE_UP, 0, 0, 1)}).empty());
}

TEST_F(EvtOsTest, DispatchedStateFollowsDispatchNotTranslation) {
    const std::vector<Posted> posted =
        Translate({Rec(INPUT_EVENT_KEY_DOWN, 0, 0, 65, 1), Rec(INPUT_EVENT_WINDOW_SIZED, 640, 480)});
    // The key is already down for the translation but not for game code, which must see the state
    // that belongs to the event being handled.
    EXPECT_FALSE(EvtOsIsKeyDown(65));
    // Does the dispatcher's part by hand, in posting order.
    for (const Posted& event : posted)
        EvtOsUpdateDispatched(event.id, event.payload.data());
    EXPECT_TRUE(EvtOsIsKeyDown(65));
    uint32_t width;
    uint32_t height;
    EvtOsGetWindowSize(&width, &height);
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);
    // A payload built by hand is enough, because the dispatched state does not look at the
    // translation's copy.
    const EvtOsKeyPayload up{65, 0, 0, 0};
    EvtOsUpdateDispatched(EVENT_KEY_UP, &up);
    EXPECT_FALSE(EvtOsIsKeyDown(65));
    const EvtOsKeyPayload beyond{KEYS, 0, 0, 0};
    EvtOsUpdateDispatched(EVENT_KEY_DOWN, &beyond);  // ignored, not written past the keys
}

TEST_F(EvtOsTest, KeyQueriesAssertOnKeysBeyondTheKeys) {
    // Collects assertion texts so that the test can go on and check what the queries return after
    // asserting.
    CAssertCatcher catcher;
    // After the assertion the query still answers false and does not index past the table, so both
    // lines have a defined result.
    EXPECT_FALSE(EvtOsIsKeyDown(KEYS));
    EXPECT_FALSE(EvtOsIsKeyToggled(0xFFFFFFFFu));
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"key < KEYS", "key < KEYS"}));
    // A key in range adds no assertion, so the count stays at 2.
    EXPECT_FALSE(EvtOsIsKeyToggled(KEY_CAPS_LOCK));
    EXPECT_EQ(catcher.Count(), 2u);
}

TEST_F(EvtOsTest, MovieKeysAreVirtualKeys) {
    // Pairs of engine key and virtual key, for instance 20 to 0x0D, which is VK_RETURN. The rows
    // for 0, 65 and 116 show that keys without an entry of their own pass through unchanged.
    const uint32_t cases[][2] = {
        {5, 0x14},  {18, 0x08}, {19, 0x2E}, {20, 0x0D}, {21, 0x20}, {22, 0x09}, {23, 0x23},
        {24, 0x24}, {25, 0x2D}, {26, 0x22}, {27, 0x21}, {28, 0x28}, {29, 0x25}, {30, 0x27},
        {31, 0x26}, {0, 0},     {65, 65},   {116, 116},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EvtOsKeyToVirtualKey(c[0]), c[1]) << c[0];
}

TEST_F(EvtOsTest, PumpWithoutAGameWindowPostsOnlyTheQuit) {
    // No window and no messages: the pump must return at once and post nothing.
    EvtOsPumpInput(&m_queue);
    EXPECT_TRUE(Drain(m_queue).empty());
    // The quit message belongs to the thread and not to a window, so it is seen and becomes
    // EVENT_DESTROY even here.
    WinPostQuitMessage(0);
    EvtOsPumpInput(&m_queue);
    EXPECT_EQ(Ids(Drain(m_queue)), (std::vector<uint32_t>{EVENT_DESTROY}));
}

TEST_F(EvtOsTest, PumpTurnsWindowMessagesIntoEventsWithModifiers) {
    CInputTestWindow window;
    // Shift goes down on the thread's key state first.
    WinPostMessage(nullptr, WM_KEYDOWN, VK_SHIFT, 0x002A0001);
    // WM_SIZE packs the width into the low 16 bits and the height into the high 16 bits of its
    // last parameter.
    window.Give(WM_SIZE, SIZE_RESTORED, 800 | 600 << 16);
    window.Give(WM_KEYDOWN, 'W', 0x00110001);
    window.Give(WM_CHAR, 'W', 0x00110001);
    // The bottom-left corner of the 800 x 600 client area, which normalises to (0, 0).
    window.Give(WM_RBUTTONDOWN, MK_RBUTTON, InputTestPoint(0, 600));
    window.Give(WM_QUIT);
    window.Give(WM_KEYUP, 'W', 0xC0110001);  // after the quit: stays for the next step
    EvtOsPumpInput(&m_queue);
    std::vector<Posted> posted = Drain(m_queue);
    // Shift posts no key event of its own, as its message has no window; it shows only as a
    // modifier of the events that follow. The release of W is absent because pumping stopped at
    // the quit.
    ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_WINDOW_SIZED, EVENT_KEY_DOWN, EVENT_CHAR,
                                                  EVENT_OS_MOUSE_DOWN, EVENT_DESTROY}));
    EXPECT_EQ(posted[1].As<EvtOsKeyPayload>().key, 87u);
    EXPECT_EQ(posted[1].As<EvtOsKeyPayload>().modifiers, uint32_t(EVT_OS_MOD_SHIFT));
    EXPECT_EQ(posted[2].As<EvtOsKeyPayload>().key, uint32_t('W'));
    EXPECT_PRED2(Equal, posted[3].As<EvtOsMousePayload>(),
                 (EvtOsMousePayload{2, 0, 0.0f, 0.0f, 4, EVT_OS_MOD_SHIFT}));

    // EVENT_DESTROY closed that queue; the next context's queue gets the rest.
    Event::CQueue next;
    // Shift is released after W's release was given, yet the event below carries no modifier.
    WinPostMessage(nullptr, WM_KEYUP, VK_SHIFT, 0xC02A0001);
    EvtOsPumpInput(&next);
    posted = Drain(next);
    // W is still held in the translation's state from the previous step, so its release is posted
    // into the new queue. A reset in between would have dropped it.
    ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_KEY_UP}));
    EXPECT_EQ(posted[0].As<EvtOsKeyPayload>().modifiers, 0u);
}

TEST_F(EvtOsTest, PostsIntoAClosedQueueAreDropped) {
    // Posting EVENT_DESTROY closes the queue. Draining removes that event but does not open the
    // queue again, so the translated records leave no trace.
    m_queue.Post(EVENT_DESTROY, 0, nullptr);
    Drain(m_queue);
    EXPECT_TRUE(Translate({Rec(INPUT_EVENT_KEY_DOWN, 0, 0, 65, 1), Rec(INPUT_EVENT_FOCUS_GAINED)}).empty());
}

namespace {

// Device numbers for the record's d, which selects the stick configuration; the two differ in
// which axes they invert.
constexpr uint32_t EVT_OS_TEST_JOYSTICK = 7;
constexpr uint32_t EVT_OS_TEST_CONTROLLER = 360;

// The 16-bit raw value of a scaled signed axis value.
uint32_t Axis(float value) {
    // For 0.7 this rounds 22936.9 to 22937; for -0.7 the cast to 16 bits gives 65536 - 22937 =
    // 42599, which the translation reads back as -22937.
    return uint16_t(int16_t(std::lround(value * 32767.0f)));
}

}  // namespace

TEST_F(EvtOsTest, StickCrossingItsThresholdsPressesAndReleasesVirtualButtons) {
    // Axis 0 drives inputs 60 (codes 25) and 61 (26); it presses at 0.6 and
    // releases at 0.4.
    struct Step {
        // The record carries both the old and the new axis value; the translation remembers only
        // which virtual buttons are pressed.
        float from;
        float to;
        std::vector<uint32_t> ids;
        uint32_t buttonCode;  // of the button event, if any
    } steps[] = {
        {0.0f, 0.7f, {EVENT_OS_PAD_AXIS, EVENT_OS_PAD_DOWN}, 25},
        {0.7f, 0.5f, {EVENT_OS_PAD_AXIS}, 0},
        {0.5f, 0.3f, {EVENT_OS_PAD_AXIS, EVENT_OS_PAD_UP}, 25},
        {0.3f, -0.7f, {EVENT_OS_PAD_AXIS, EVENT_OS_PAD_DOWN}, 26},
        {-0.7f, -0.5f, {EVENT_OS_PAD_AXIS}, 0},
        {-0.5f, -0.3f, {EVENT_OS_PAD_AXIS, EVENT_OS_PAD_UP}, 26},
    };
    // The steps depend on their order, since each starts where the previous one ended and the
    // pressed bits carry over. Moves that end between 0.4 and 0.6 on either side post just the
    // axis event.
    for (const Step& step : steps) {
        const std::vector<Posted> posted =
            Translate({Rec(INPUT_EVENT_PAD_AXIS, Axis(step.to), Axis(step.from), 0, EVT_OS_TEST_JOYSTICK)});
        ASSERT_EQ(Ids(posted), step.ids) << step.from << " to " << step.to;
        const EvtOsPadPayload axis = posted[0].As<EvtOsPadPayload>();
        EXPECT_EQ(axis.device, EVT_OS_TEST_JOYSTICK);
        EXPECT_EQ(axis.code, 21u);
        // One raw step is about 0.00003, so the tolerance covers the rounding in Axis() without
        // hiding a wrong scale.
        EXPECT_NEAR(axis.value, step.to, 1e-4f);
        if (posted.size() > 1) {
            EXPECT_EQ(posted[1].As<EvtOsPadPayload>().code, step.buttonCode);
        }
    }
}

TEST_F(EvtOsTest, JoysticksAndControllersInvertTheirOwnAxes) {
    // Pushing an axis to -0.7 presses its positive input when the axis is
    // inverted, else its negative one.
    struct Case {
        uint32_t device;
        uint32_t axis;
        float value;
        uint32_t buttonCode;
    } cases[] = {
        {EVT_OS_TEST_JOYSTICK, 0, -0.7f, 26},   {EVT_OS_TEST_JOYSTICK, 1, 0.7f, 23},
        {EVT_OS_TEST_JOYSTICK, 4, 0.7f, 30},    {EVT_OS_TEST_JOYSTICK, 5, 0.7f, 30},
        {EVT_OS_TEST_CONTROLLER, 1, -0.7f, 24}, {EVT_OS_TEST_CONTROLLER, 4, -0.7f, 31},
        {EVT_OS_TEST_CONTROLLER, 5, 0.7f, 30},
    };
    for (const Case& c : cases) {
        // Several cases end on the same virtual button; without the reset its bit would still be
        // set and the next press would be swallowed.
        EvtOsReset();
        // The raw move is the same in each case, from 0 to -0.7. Only the configuration decides
        // the sign: joystick axis 1 reports 0.7 and presses code 23, while axis 0 reports -0.7 and
        // presses code 26.
        const std::vector<Posted> posted =
            Translate({Rec(INPUT_EVENT_PAD_AXIS, Axis(-0.7f), 0, c.axis, c.device)});
        ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_OS_PAD_AXIS, EVENT_OS_PAD_DOWN}))
            << c.device << " axis " << c.axis;
        EXPECT_NEAR(posted[0].As<EvtOsPadPayload>().value, c.value, 1e-4f) << c.device << " axis " << c.axis;
        EXPECT_EQ(posted[1].As<EvtOsPadPayload>().code, c.buttonCode) << c.device << " axis " << c.axis;
    }
}

TEST_F(EvtOsTest, SliderCrossingTheWrongWayClicksTheNextCode) {
    // Slider 7 drives input 73 (code 9); it presses at 0.9 and releases at 0.1.
    // Falls through 0.1 while not pressed: a click of code + 1.
    std::vector<Posted> posted = Translate({Rec(INPUT_EVENT_PAD_AXIS, 0x1000, 0x6000, 7, EVT_OS_TEST_JOYSTICK)});
    // 0x6000 is about 0.375 and 0x1000 about 0.06, so the slider falls through 0.1 with nothing to
    // release. The down and the up both carry code 9 + 1 = 10.
    ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_OS_PAD_AXIS, EVENT_OS_PAD_DOWN, EVENT_OS_PAD_UP}));
    EXPECT_EQ(posted[0].As<EvtOsPadPayload>().code, 15u);
    EXPECT_EQ(posted[1].As<EvtOsPadPayload>().code, 10u);
    EXPECT_EQ(posted[2].As<EvtOsPadPayload>().code, 10u);
    // Rises through 0.9: pressed; rising through it again while pressed clicks.
    posted = Translate({Rec(INPUT_EVENT_PAD_AXIS, 0xF000, 0x1000, 7, EVT_OS_TEST_JOYSTICK),
                        Rec(INPUT_EVENT_PAD_AXIS, 0xF000, 0x1000, 7, EVT_OS_TEST_JOYSTICK)});
    // 0xF000 is about 0.94. The first record presses code 9; the second claims the same rise while
    // the button is held, so it clicks code 10 and leaves code 9 pressed.
    ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_OS_PAD_AXIS, EVENT_OS_PAD_DOWN, EVENT_OS_PAD_AXIS,
                                                  EVENT_OS_PAD_DOWN, EVENT_OS_PAD_UP}));
    EXPECT_EQ(posted[1].As<EvtOsPadPayload>().code, 9u);
    EXPECT_EQ(posted[3].As<EvtOsPadPayload>().code, 10u);
    // Below the press threshold nothing is pressed.
    posted = Translate({Rec(INPUT_EVENT_PAD_AXIS, 0xE000, 0x1000, 6, EVT_OS_TEST_JOYSTICK)});
    // 0xE000 is about 0.875, just short of 0.9, so only the axis event remains.
    EXPECT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_OS_PAD_AXIS}));
}

TEST_F(EvtOsTest, PadButtonsHatsAndUnknownInputs) {
    // A button's value is its scaled raw word: 0xFFFF becomes 1.0 and 0 becomes 0.0.
    std::vector<Posted> posted = Translate({Rec(INPUT_EVENT_PAD_DOWN, 0xFFFF, 0, 12, EVT_OS_TEST_CONTROLLER),
                                            Rec(INPUT_EVENT_PAD_UP, 0, 0, 12, EVT_OS_TEST_CONTROLLER)});
    ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_OS_PAD_DOWN, EVENT_OS_PAD_UP}));
    EXPECT_EQ(posted[0].As<EvtOsPadPayload>().device, EVT_OS_TEST_CONTROLLER);
    EXPECT_EQ(posted[0].As<EvtOsPadPayload>().code, 4u);
    EXPECT_FLOAT_EQ(posted[0].As<EvtOsPadPayload>().value, 1.0f);
    EXPECT_EQ(posted[1].As<EvtOsPadPayload>().value, 0.0f);

    // Hat 1 from up-right (4500) to down-right (13500): up released, down pressed.
    posted = Translate({Rec(INPUT_EVENT_PAD_HAT, 13500, 4500, 9, EVT_OS_TEST_JOYSTICK)});
    // Angles are in hundredths of a degree. Right is part of both directions and stays held, so it
    // posts nothing.
    ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_OS_PAD_UP, EVENT_OS_PAD_DOWN}));
    EXPECT_EQ(posted[0].As<EvtOsPadPayload>().code, 16u);
    EXPECT_EQ(posted[0].As<EvtOsPadPayload>().value, 0.0f);
    EXPECT_EQ(posted[1].As<EvtOsPadPayload>().code, 17u);
    EXPECT_FLOAT_EQ(posted[1].As<EvtOsPadPayload>().value, 1.0f);
    // Centred from up-left: up then left released.
    posted = Translate({Rec(INPUT_EVENT_PAD_HAT, 0xFFFF, 31500, 8, EVT_OS_TEST_JOYSTICK)});
    // 0xFFFF is the centred hat, with no direction set, so both held directions are released and
    // nothing is pressed.
    ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{EVENT_OS_PAD_UP, EVENT_OS_PAD_UP}));
    EXPECT_EQ(posted[0].As<EvtOsPadPayload>().code, 16u);
    EXPECT_EQ(posted[1].As<EvtOsPadPayload>().code, 19u);

    // Each record is one step outside its range: axis 8 after the last slider, hats 12 and 7 on
    // either side of 8 to 11, and a button number equal to the input count.
    EXPECT_TRUE(Translate({Rec(INPUT_EVENT_PAD_AXIS, 1, 0, 8, EVT_OS_TEST_JOYSTICK),
                           Rec(INPUT_EVENT_PAD_HAT, 0, 0xFFFF, 12, EVT_OS_TEST_JOYSTICK),
                           Rec(INPUT_EVENT_PAD_HAT, 0, 0xFFFF, 7, EVT_OS_TEST_JOYSTICK),
                           Rec(INPUT_EVENT_PAD_DOWN, 1, 0, INPUT_PAD_INPUTS, EVT_OS_TEST_JOYSTICK)})
                    .empty());
}

// The user's keys, characters and mouse events count as input; window and
// other events do not.
TEST_F(EvtOsTest, TheInputCountCountsTheUsersEventsOnly) {
    struct Case {
        uint32_t id;
        uint32_t counted;
    };
    const Case cases[] = {{EVENT_KEY_DOWN, 1},       {EVENT_KEY_UP, 1},        {EVENT_CHAR, 1},
                          {EVENT_OS_MOUSE_DOWN, 1},  {EVENT_OS_MOUSE_MOVE, 1}, {EVENT_OS_MOUSE_UP, 1},
                          {EVENT_OS_MOUSE_WHEEL, 1}, {EVENT_WINDOW_SIZED, 0},  {EVENT_APP_ACTIVE, 0},
                          {EVENT_ADVANCE, 0}};
    // Zeroed and larger than the 24-byte mouse payload, the largest one that these ids carry, so
    // each dispatch reads within the array.
    const uint8_t payload[32] = {};
    for (const Case& c : cases) {
        // The count is compared before and after, so input dispatched by earlier cases or tests
        // does not matter.
        const uint32_t before = EvtGetInputCount();
        EvtOsUpdateDispatched(c.id, payload);
        EXPECT_EQ(EvtGetInputCount() - before, c.counted) << "event " << c.id;
    }
}
