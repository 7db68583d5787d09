/*
 * Checks the input method layer from two sides. Fixture tests turn made SDL events into window
 * messages, pass them to InputWndProcHook, and compare the records that InputGetNextRecord then
 * returns. Others push messages straight onto the queue or call the language, status, candidate,
 * reading and key functions directly. Records with a payload own a heap block, so the helpers that
 * read one also free it. Expected headers are written out as plain words, which ties these tests
 * to the exact word order of the record makers.
 */
#include "Engine/Input/InputIme.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Input/InputTestWindow.h"
#include "Kits/Win32/Win32Ime.h"
#include "Kits/Win32/Win32SdlTestUtil.h"
#include "Tests/ArenaStats.h"
#include "Tests/TestEnvVar.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A record, with a composition record's header, text and ranges.
struct Rec {
    // The single letters mirror the fields of InputEvent. The three containers are filled only for
    // a composition record, whose block is copied out so that it can be freed before the
    // comparison.
    uint32_t kind;
    uint32_t a = 0;
    uint32_t c = 0;
    uint32_t d = 0;
    std::vector<uint32_t> header = {};
    std::u16string text = {};
    std::vector<uint32_t> ranges = {};
    // Compares the containers too, so one EXPECT_EQ covers the whole header, the text and the
    // ranges.
    bool operator==(const Rec&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rec& r) {
    out << "{" << r.kind << ", " << r.a << ", 0x" << std::hex << r.c << std::dec << ", " << r.d << ", [";
    for (uint32_t word : r.header)
        out << word << " ";
    out << "] \"";
    for (char16_t c : r.text)
        out << (c < 128 ? std::string(1, char(c)) : "\\u" + std::to_string(uint32_t(c)));
    out << "\" [";
    for (uint32_t word : r.ranges)
        out << word << " ";
    return out << "]}";
}

// The header words are start, end, caret, composing, korean, range count, text bytes and range
// bytes. The text is given without its terminating zero, but the byte count includes it: "ab"
// needs 6.
Rec Composition(std::vector<uint32_t> header, std::u16string text, std::vector<uint32_t> ranges = {}) {
    return {INPUT_EVENT_IME_COMPOSITION, 0, 0, 0, std::move(header), std::move(text), std::move(ranges)};
}

// The character is in c. The 1 in d is what typed text is expected to carry in these tests.
Rec Character(char16_t c) {
    return {INPUT_EVENT_IME_CHAR, 0, c, 1};
}

// The mode travels in c and the language in d.
Rec Status(uint32_t mode, uint32_t language) {
    return {INPUT_EVENT_IME_STATUS, 0, mode, language};
}

// The records waiting; blocks are read and freed.
std::vector<Rec> Records() {
    std::vector<Rec> records;
    InputEvent record;
    // Runs until the queue is empty, so a second call straight after returns nothing unless new
    // input has come in.
    while (InputGetNextRecord(&record)) {
        Rec r{record.kind, record.a, record.c, record.d};
        if (record.kind == INPUT_EVENT_IME_COMPOSITION) {
            const auto* block = reinterpret_cast<const uint32_t*>(record.e);
            // Copies the eight header words first; words 6 and 7, the byte sizes, then locate the
            // text and the ranges.
            r.header.assign(block, block + 8);
            const auto* text = reinterpret_cast<const char16_t*>(block + 8);
            // Bytes become characters, less the terminating zero: 8 bytes give 4 - 1 = 3.
            r.text.assign(text, block[6] / 2 - 1);
            const auto* ranges =
                reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(block + 8) + block[6]);
            r.ranges.assign(ranges, ranges + block[7] / 4);
        }
        // The reader of a record owns its block, whatever the kind. Freeing comes after the copies
        // above, which read from it.
        if (record.e)
            MemFree(reinterpret_cast<void*>(record.e));
        records.push_back(std::move(r));
    }
    return records;
}

// The input method of a locale, attached to an SDL game window whose
// events the test makes; the edit mirrors "ab" with the caret after "a".
class InputImeTest : public ::testing::Test {
protected:
    void Start(const char* locale) {
        // The object lives to the end of Start, so InputImeInit runs while LC_ALL names the wanted
        // locale.
        CTestEnvVar all("LC_ALL", locale);
        InputImeInit();
        InputImeAttachWindow(nullptr);
        // The count of 3 includes the terminating zero. The selection set next is empty and lies
        // at index 1, which is why the first composition in these tests starts at 1.
        InputImeSetText(u"ab", 3);
        InputImeSetSelection(1, 1, 1);
    }
    void TearDown() override {
        InputImeShutdown();
        // Called for its side effect: it frees the blocks of records that a test left in the
        // queue.
        Records();
        InputReset();
    }
    // The records of one SDL event of the window.
    std::vector<Rec> Feed(const SDL_Event& event) {
        // One SDL event can become several window messages. They go through the hook in order, and
        // only then are the records collected, so a step sees everything its event caused.
        WinMsg messages[WIN_SDL_MESSAGES_MAX];
        const uint32_t count = m_translator.Translate(event, messages);
        for (uint32_t i = 0; i < count; ++i)
            InputWndProcHook(nullptr, messages[i].message, messages[i].wParam, messages[i].lParam);
        return Records();
    }
    std::vector<Rec> Command(uint32_t code) {
        InputImeCommand(code, 0, nullptr);
        return Records();
    }

    // One translator serves the whole test, as the events of a test form one running sequence.
    CWinSdlTranslator m_translator;
};

}  // namespace

TEST_F(InputImeTest, ChineseCompositionIsInlineAndItsCommitComesAsCharacters) {
    Start("zh_CN.UTF-8");
    // 0x10001 is the on bit plus the native conversion bit in the upper half, as
    // InputImeStatusMode packs it for Chinese.
    EXPECT_EQ(Command(IME_COMMAND_ENABLE), (std::vector<Rec>{Status(0x10001, IME_LANG_CHS)}));
    // The steps depend on each other and must stay in this order, since each starts from the text
    // the last one left. "你好" with cursor 1 gives start 1, end 1 + 2 = 3 and caret 1 + 1 = 2.
    // After the commit the caret stands behind two typed characters, so the next composition
    // starts at 3.
    const struct {
        const char* name;
        SDL_Event event;
        std::vector<Rec> records;
    } steps[] = {
        {"a composition replaces the selection",
         Win32TestSdlEditing("年", 1),
         {Composition({1, 2, 2, 1, 0, 0, 8, 0}, u"a年b")}},
        {"and then itself",
         Win32TestSdlEditing("你好", 1),
         {Composition({1, 3, 2, 1, 0, 0, 10, 0}, u"a你好b")}},
        {"the commit empties the range and ends it, then types",
         Win32TestSdlText("你好"),
         {Composition({1, 1, 1, 0, 0, 0, 6, 0}, u"ab"), Composition({1, 1, 0, 0, 0, 0, 6, 0}, u"ab"),
          Character(u'你'), Character(u'好')}},
        {"the input method's empty text after it", Win32TestSdlEditing("", 0, 0), {}},
        {"the next composition follows the characters",
         Win32TestSdlEditing("ma", 2),
         {Composition({3, 5, 5, 1, 0, 0, 14, 0}, u"a你好mab")}},
        {"empty text cancels it",
         Win32TestSdlEditing("", 0, 0),
         {Composition({3, 3, 3, 0, 0, 0, 10, 0}, u"a你好b"),
          Composition({3, 3, 0, 0, 0, 0, 10, 0}, u"a你好b")}},
        {"control characters make no record", Win32TestSdlText("\x7F"), {}},
    };
    for (const auto& step : steps)
        EXPECT_EQ(Feed(step.event), step.records) << step.name;
}

TEST_F(InputImeTest, KoreanCompositionIsOneInterimCharacterWithoutClauses) {
    Start("ko_KR.UTF-8");
    // Korean reports a plain 1, without conversion bits in the upper half.
    EXPECT_EQ(Command(IME_COMMAND_ENABLE), (std::vector<Rec>{Status(1, IME_LANG_KOR)}));
    // The fifth header word is 1 only for Korean. One composed character at index 1 gives the
    // range 1 to 2.
    EXPECT_EQ(Feed(Win32TestSdlEditing("하", 1)),
              (std::vector<Rec>{Composition({1, 2, 2, 1, 1, 0, 8, 0}, u"a하b")}));
    // The highlighted length of 1 makes no attribute range here, whereas the Japanese test below
    // gets ranges from one.
    EXPECT_EQ(Feed(Win32TestSdlEditing("한", 1, 1)),
              (std::vector<Rec>{Composition({1, 2, 2, 1, 1, 0, 8, 0}, u"a한b")}));
    // The next syllable commits this one.
    std::vector<Rec> records = Feed(Win32TestSdlText("한"));
    // An ASSERT, because the next lines index into the vector and would read past its end if
    // records were lacking.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1], Composition({1, 1, 0, 0, 0, 0, 6, 0}, u"ab"));
    EXPECT_EQ(records[2], Character(u'한'));
    // The committed syllable now fills index 1, so the new composition starts at 2. The text is
    // four characters and a zero, 10 bytes.
    EXPECT_EQ(Feed(Win32TestSdlEditing("ㄱ", 1)),
              (std::vector<Rec>{Composition({2, 3, 3, 1, 1, 0, 10, 0}, u"a한ㄱb")}));
}

TEST_F(InputImeTest, JapaneseClausesGiveAttributeRanges) {
    Start("ja_JP.UTF-8");
    EXPECT_EQ(Command(IME_COMMAND_ENABLE), (std::vector<Rec>{Status(1, IME_LANG_JPN)}));
    // Without a highlight the whole composition is one range, written as start, end and attribute:
    // {1, 5, 0}. Three words make the 12 range bytes in the header.
    EXPECT_EQ(Feed(Win32TestSdlEditing("きょうは", 4)),
              (std::vector<Rec>{Composition({1, 5, 5, 1, 0, 1, 14, 12}, u"aきょうはb", {1, 5, 0})}));
    // The highlighted segment is the converted target.
    EXPECT_EQ(Feed(Win32TestSdlEditing("今日は", 0, 2)),
              (std::vector<Rec>{Composition({1, 4, 1, 1, 0, 2, 12, 24}, u"a今日はb", {1, 3, 1, 3, 4, 0})}));
}

TEST_F(InputImeTest, StatusFollowsTheLocaleAndOnlyEnablingReportsIt) {
    // Locales come with and without an encoding suffix, and zh_HK counts as Traditional Chinese. A
    // locale without a listed language still reports mode 1.
    const struct {
        const char* locale;
        uint32_t mode;
        uint32_t language;
    } cases[] = {
        {"zh_TW.UTF-8", 0x10001, IME_LANG_CHT},
        {"zh_HK", 0x10001, IME_LANG_CHT},
        {"zh_CN", 0x10001, IME_LANG_CHS},
        {"ja_JP", 1, IME_LANG_JPN},
        {"ko_KR", 1, IME_LANG_KOR},
        {"en_US.UTF-8", 1, IME_LANG_NONE},
    };
    for (const auto& c : cases) {
        Start(c.locale);
        EXPECT_EQ(InputImeGetLanguage(), c.language) << c.locale;
        EXPECT_EQ(Command(IME_COMMAND_ENABLE), (std::vector<Rec>{Status(c.mode, c.language)})) << c.locale;
        EXPECT_TRUE(WinImeIsContextOn());
        // Disabling turns the context off silently; no status record tells the reader.
        EXPECT_TRUE(Command(IME_COMMAND_DISABLE).empty()) << c.locale;
        EXPECT_FALSE(WinImeIsContextOn());
        // A focus change reports it again while it is on, not while off.
        EXPECT_TRUE(Feed([] {
                        // Zeroed first, so the fields not set below hold 0. The comparison lists
                        // the three activation and focus records and no status record, since the
                        // input method was disabled just above.
                        SDL_Event event{};
                        event.type = SDL_WINDOWEVENT;
                        event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
                        return event;
                    }()) == (std::vector<Rec>{{INPUT_EVENT_APP_ACTIVATE, 0, 1},
                                              {INPUT_EVENT_WINDOW_ACTIVATE, 0, 1},
                                              {INPUT_EVENT_FOCUS_GAINED}}))
            << c.locale;
        // Ends this case before the next Start initialises for another locale. TearDown shuts down
        // once more after the last case, so a repeated shutdown has to be accepted.
        InputImeShutdown();
    }
}

TEST(InputImeStatus, ClosedOutsideNativeModeForKoreanAndChinese) {
    // The rows cover a closed input method, an open one outside native mode, and an open one in
    // it. 0x0B contains the native bit and comes back whole as 0xB0001; Japanese and unlisted
    // languages are on even with a conversion mode of 0.
    const struct {
        uint32_t language;
        bool open;
        uint32_t conversion;
        uint32_t mode;
    } cases[] = {
        {IME_LANG_CHS, true, IME_CMODE_NATIVE, 0x10001},
        {IME_LANG_CHT, true, 0x0B, 0xB0001},
        {IME_LANG_CHS, true, 0, 0},
        {IME_LANG_CHT, false, IME_CMODE_NATIVE, 0},
        {IME_LANG_KOR, true, 0, 0},
        {IME_LANG_KOR, true, IME_CMODE_NATIVE, 1},
        {IME_LANG_JPN, true, 0, 1},
        {IME_LANG_JPN, false, 0, 0},
        {IME_LANG_NONE, true, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InputImeStatusMode(c.language, c.open, c.conversion), c.mode)
            << c.language << c.open << c.conversion;
}

TEST_F(InputImeTest, CancelEndsARunningCompositionAndOtherCommandsDoNothing) {
    Start("zh_CN");
    Command(IME_COMMAND_ENABLE);
    EXPECT_TRUE(Command(IME_COMMAND_CANCEL_COMPOSITION).empty()) << "nothing to cancel";
    // The records of this composition are read and dropped, so the checks below see only what the
    // commands cause.
    Feed(Win32TestSdlEditing("ni", 2));
    // Each command must leave the composition running, so the loop checks both the empty queue and
    // the composing state before the next code is tried.
    for (uint32_t code :
         std::initializer_list<uint32_t>{IME_COMMAND_CLOSE_CANDIDATES, IME_COMMAND_SELECT_CANDIDATE,
                                         IME_COMMAND_SELECT_AND_PAGE, IME_COMMAND_COMPLETE_COMPOSITION, 7u}) {
        EXPECT_TRUE(Command(code).empty()) << code;
        EXPECT_TRUE(WinImeIsComposing()) << code;
    }
    // Cancelling gives the same two records as the end of a commit, an emptied range at 1 and then
    // caret 0, but no characters follow.
    EXPECT_EQ(Command(IME_COMMAND_CANCEL_COMPOSITION),
              (std::vector<Rec>{Composition({1, 1, 1, 0, 0, 0, 6, 0}, u"ab"),
                                Composition({1, 1, 0, 0, 0, 0, 6, 0}, u"ab")}));
    EXPECT_FALSE(WinImeIsComposing());
    // The composition has ended already, so this late empty text must not report a second end.
    EXPECT_TRUE(Feed(Win32TestSdlEditing("", 0, 0)).empty()) << "the input method's own end after the cancel";
}

TEST_F(InputImeTest, AResultReplacesTheCompositionRange) {
    Start("zh_CN");
    Command(IME_COMMAND_ENABLE);
    // Leaves "你好" as the result string that the hook fetches further down; the records of this
    // step are thrown away.
    Feed(Win32TestSdlText("你好"));  // the input method's last result
    InputImeSetText(u"abc", 4);
    // Selects "b", the range from 1 to 2, as the part to be replaced.
    InputImeSetSelection(2, 1, 2);
    // The message goes directly to the hook, without the translator and without character messages
    // after it. The result therefore appears in the text itself, and the single record has both
    // ends and the caret at 1 + 2 = 3.
    InputWndProcHook(nullptr, WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
    EXPECT_EQ(Records(), (std::vector<Rec>{Composition({3, 3, 3, 0, 0, 0, 10, 0}, u"a你好c")}));
    const InputImeCompositionState& state = InputImeGetComposition();
    // Going through data() stops at the first zero. The state's text counts its terminator as a
    // character, so comparing the whole string would fail.
    EXPECT_EQ(std::u16string(state.text.data()), u"a你好c");
    EXPECT_FALSE(state.composing);
}

TEST_F(InputImeTest, TheHookHandlesTheInputMethodsMessages) {
    Start("ja_JP");
    // A result of true means the hook took the message, false that it is left to others.
    // INPUT_MSG_IME_CHAR belongs to the queue and is not handled as a window message.
    const struct {
        uint32_t message;
        bool handled;
    } cases[] = {
        {WM_IME_STARTCOMPOSITION, true}, {WM_IME_COMPOSITION, true},
        {WM_IME_ENDCOMPOSITION, true},   {WM_IME_CHAR, true},
        {WM_IME_SETCONTEXT, false},      {WM_CHAR, false},
        {INPUT_MSG_IME_CHAR, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InputWndProcHook(nullptr, c.message, 'x', 0), c.handled) << std::hex << c.message;
}

TEST_F(InputImeTest, TheLayersOwnMessagesBecomeRecords) {
    // 32 zeroed bytes, the size of the eight-word header. Only the address matters in this test,
    // as nothing reads the contents.
    const auto block = [] {
        return uintptr_t(MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, 32, MEM_CATEGORY_UNCATEGORIZED));
    };
    // Messages that pack two values hold the first in the low 32 bits and the second in the high
    // ones: int64_t(3) << 32 | 0x20001 must arrive as c = 0x20001 and d = 3. Kinds that need a
    // block make no record without one, and neither do characters 27 and 127.
    const struct {
        const char* name;
        InputMessage msg;
        uint32_t kind;  // 0: none
        uint32_t a, c, d;
        bool block;
    } cases[] = {
        {"reading", {nullptr, INPUT_MSG_IME_READING, 0, 0, block()}, INPUT_EVENT_IME_READING, 0, 0, 0, true},
        {"reading without its block", {nullptr, INPUT_MSG_IME_READING, 0, 0, 0}, 0, 0, 0, 0, false},
        {"character", {nullptr, INPUT_MSG_IME_CHAR, 0x4E2D, 7, 0}, INPUT_EVENT_IME_CHAR, 0, 0x4E2D, 7, false},
        {"control character", {nullptr, INPUT_MSG_IME_CHAR, 27, 7, 0}, 0, 0, 0, 0, false},
        {"delete", {nullptr, INPUT_MSG_IME_CHAR, 127, 7, 0}, 0, 0, 0, 0, false},
        {"candidates",
         {nullptr, INPUT_MSG_IME_CANDIDATES, 0, 0, block()},
         INPUT_EVENT_IME_CANDIDATES,
         0,
         0,
         0,
         true},
        {"candidates opened",
         {nullptr, INPUT_MSG_IME_CANDIDATES_OPENED, 0, 0, block()},
         INPUT_EVENT_IME_CANDIDATES_OPENED,
         0,
         0,
         0,
         true},
        {"candidates opened without a block",
         {nullptr, INPUT_MSG_IME_CANDIDATES_OPENED, 0, 0, 0},
         0,
         0,
         0,
         0,
         false},
        {"candidates closed",
         {nullptr, INPUT_MSG_IME_CANDIDATES_CLOSED, 0, 0, 0},
         INPUT_EVENT_IME_CANDIDATES_CLOSED,
         0,
         0,
         0,
         false},
        {"status",
         {nullptr, INPUT_MSG_IME_STATUS, 1, int64_t(3) << 32 | 0x20001, 0},
         INPUT_EVENT_IME_STATUS,
         1,
         0x20001,
         3,
         false},
        {"reading closed",
         {nullptr, INPUT_MSG_IME_READING_CLOSED, 0, 0, 0},
         INPUT_EVENT_IME_READING_CLOSED,
         0,
         0,
         0,
         false},
        {"selection",
         {nullptr, INPUT_MSG_IME_SELECTION, 5, int64_t(9) << 32 | 2, 0},
         INPUT_EVENT_IME_SELECTION,
         5,
         2,
         9,
         false},
        {"composition",
         {nullptr, INPUT_MSG_IME_COMPOSITION, 0, 0, block()},
         INPUT_EVENT_IME_COMPOSITION,
         0,
         0,
         0,
         true},
        {"composition without its block", {nullptr, INPUT_MSG_IME_COMPOSITION, 0, 0, 0}, 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        InputQueuePush(&c.msg);
        InputEvent record{};
        const bool made = InputGetNextRecord(&record);
        EXPECT_EQ(made, c.kind != 0) << c.name;
        // With no record there are no fields to compare and no block to free.
        if (!made)
            continue;
        EXPECT_EQ(record.kind, c.kind) << c.name;
        EXPECT_EQ(record.a, c.a) << c.name;
        EXPECT_EQ(record.c, c.c) << c.name;
        EXPECT_EQ(record.d, c.d) << c.name;
        // The payload must arrive unchanged, as the same address; ownership passes to the reader,
        // here the loop, which frees it.
        EXPECT_EQ(record.e, c.block ? c.msg.payload : 0u) << c.name;
        if (record.e)
            MemFree(reinterpret_cast<void*>(record.e));
    }
}

TEST_F(InputImeTest, BlocksOfMessagesNobodyReadAreFreed) {
    Start("zh_CN");
    // Queues a composition message with a block that no one will read, so only the queue can free
    // it.
    const auto push = [] {
        const InputMessage msg{nullptr, INPUT_MSG_IME_COMPOSITION, 0, 0,
                               uintptr_t(MEM_ALLOC(MEM_ARENA_DEFAULT, 40, MEM_CATEGORY_UNCATEGORIZED))};
        InputQueuePush(&msg);
    };
    // The queue and the state have their room once.
    push();
    // Together with the push above, this makes the queue and the composition state allocate what
    // they keep. Doing it after the baseline would add those blocks to the count and spoil the
    // comparison.
    InputWndProcHook(nullptr, WM_IME_ENDCOMPOSITION, 0, 0);
    InputReset();
    // Taken after the reset, so blocks that were waiting in the queue are gone and later
    // differences come from this test's messages alone.
    const unsigned before = TestArenaLiveBlocks(MEM_ARENA_DEFAULT);
    push();
    InputEndFrame(nullptr);
    InputEndFrame(nullptr);
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_DEFAULT), before + 1) << "kept for two whole ends of frame";
    // The third end of frame is the one that frees. A reader thus has the frame of the push and
    // the two after it to collect a record.
    InputEndFrame(nullptr);
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_DEFAULT), before) << "then dropped unread";
    // A composition made by the hook and dropped by a reset goes the same way.
    InputWndProcHook(nullptr, WM_IME_ENDCOMPOSITION, 0, 0);
    // The end message alone produces one block, the composition record, even though no composition
    // was running.
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_DEFAULT), before + 1);
    InputReset();
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_DEFAULT), before);
}

TEST(InputImeLanguage, FromTheLayoutsLanguageWord) {
    // 0xE0060404 and 0xE0060804 share their upper half, yet only the Traditional Chinese one is
    // unnumbered. 0x0C04 has sublanguage 3 and is no listed Chinese, and a layout of 0 has no
    // language but still counts as vertical, as only Korean is horizontal.
    const struct {
        uint32_t layout;
        uint32_t language;
        bool vertical;
        uint32_t numbering;
    } cases[] = {
        {0x04040404, IME_LANG_CHT, true, 1},  {0xE0060404, IME_LANG_CHT, true, 0},
        {0xE0060804, IME_LANG_CHS, true, 1},  {0x08040804, IME_LANG_CHS, true, 1},
        {0x0C040C04, IME_LANG_NONE, true, 1}, {0x04110411, IME_LANG_JPN, true, 1},
        {0x04120412, IME_LANG_KOR, false, 1}, {0x04090409, IME_LANG_NONE, true, 1},
        {0x0000, IME_LANG_NONE, true, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InputImeLanguage(c.layout), c.language) << std::hex << c.layout;
        EXPECT_EQ(InputImeIsVertical(InputImeLanguage(c.layout)), c.vertical) << std::hex << c.layout;
        EXPECT_EQ(InputImeNumbering(c.layout), c.numbering) << std::hex << c.layout;
    }
}

namespace {

// Makes the two-character strings "ca", "cb" and so on. The letter starts again after 26 entries,
// so longer lists hold duplicates.
InputImeCandidateList Candidates(uint32_t count, uint32_t selection, uint32_t pageStart, uint32_t pageSize) {
    InputImeCandidateList list{selection, pageStart, pageSize, {}};
    for (uint32_t i = 0; i < count; ++i)
        list.candidates.push_back(u"c" + std::u16string(1, char16_t(u'a' + i % 26)));
    return list;
}

// The strings of a candidate page record, and its header.
std::vector<std::u16string> PageStrings(void* block, std::vector<uint32_t>* header) {
    const auto* words = static_cast<const uint32_t*>(block);
    // Copied out before the block is freed, so the caller can still check the header afterwards.
    // Since the block is freed here, a record can be passed straight from its maker.
    header->assign(words, words + 8);
    const auto* text = reinterpret_cast<const char16_t*>(words + 8);
    std::vector<std::u16string> strings;
    // Word 7 is the byte size of all strings. Each step reads up to a zero and skips it, so an
    // empty string still moves the position by one.
    for (size_t at = 0; at < words[7] / 2; at += strings.back().size() + 1)
        strings.emplace_back(text + at);
    MemFree(block);
    return strings;
}

}  // namespace

TEST(InputImeCandidates, PagesAreAtMostTenEntries) {
    // None of these sources is recognised or has device id 4, so even the Chinese one follows the
    // list's own pages.
    const InputImeCandidateSource japanese{IME_LANG_JPN, 0x04110411, false, 0};
    const InputImeCandidateSource korean{IME_LANG_KOR, 0x04120412, false, 0};
    const InputImeCandidateSource chinese{IME_LANG_CHS, 0x08040804, false, 0};
    // Only Japanese recomputes the start: selection 20 with size 9 gives 18. A selection equal to
    // the page start is left alone, so 4 stays 4, and a page size of 0 keeps the list's start of
    // 3.
    const struct {
        const char* name;
        InputImeCandidateList list;
        InputImeCandidateSource source;
        uint32_t start;
        uint32_t size;
    } cases[] = {
        {"page size 9", Candidates(25, 0, 0, 9), korean, 0, 9},
        {"page size 12 shows 10", Candidates(25, 0, 0, 12), korean, 0, 10},
        {"the list's page start", Candidates(25, 11, 9, 9), korean, 9, 9},
        {"Japanese: the page of the selection", Candidates(25, 20, 0, 9), japanese, 18, 9},
        {"Japanese: the selection at the page start", Candidates(25, 4, 4, 9), japanese, 4, 9},
        {"Japanese: page size 0", Candidates(25, 20, 3, 0), japanese, 3, 0},
        {"Chinese pages as the list says", Candidates(25, 20, 18, 9), chinese, 18, 9},
    };
    for (const auto& c : cases) {
        const InputImeCandidatePage page = InputImeCandidatePageOf(c.list, c.source);
        EXPECT_EQ(page.start, c.start) << c.name;
        EXPECT_EQ(page.size, c.size) << c.name;
    }
}

TEST(InputImeCandidates, SimplifiedChinesePagesByLength) {
    // The page size of 9 is ignored when paging by length. The first four strings total 9
    // characters; the long one would pass the limit, so it opens a new page, and with it alone
    // there is no room for "a".
    InputImeCandidateList list{
        0, 0, 9, {u"一二三", u"四五", u"六七八", u"九", u"十十十十十十十十十十十", u"a", u"b"}};
    const struct {
        uint32_t selection;
        bool recognised;
        uint32_t deviceId;
        uint32_t start;
        uint32_t size;
    } cases[] = {
        {0, true, 0, 0, 4},   // 3 + 2 + 3 + 1 characters
        {4, true, 0, 4, 1},   // a long candidate stands alone
        {6, false, 4, 5, 2},  // device id 4 pages by length too
        {1, false, 0, 0, 9},  // an input method not recognised pages as the list says
    };
    for (const auto& c : cases) {
        // The list is shared by the cases and only its selection changes.
        list.selection = c.selection;
        const InputImeCandidatePage page =
            InputImeCandidatePageOf(list, {IME_LANG_CHS, 0x08040804, c.recognised, c.deviceId});
        // The last case expects size 9 although the list has only seven candidates: a page size is
        // not cut to the list's length.
        EXPECT_EQ(page.start, c.start) << c.selection;
        EXPECT_EQ(page.size, c.size) << c.selection;
    }
}

TEST(InputImeCandidates, TheRecordHoldsThePagesStringsCutAtSpaces) {
    // Selection 20 with size 9 puts the page at 18, so the two strings replaced below are the
    // first two stored.
    InputImeCandidateList list = Candidates(25, 20, 0, 9);
    list.candidates[18] = u"ab cd";
    list.candidates[19] = std::u16string(300, u'x');
    std::vector<uint32_t> header;
    std::vector<std::u16string> strings =
        PageStrings(InputImeCandidateRecordCreate(list, {IME_LANG_JPN, 0x04110411, false, 0}), &header);
    ASSERT_EQ(strings.size(), 7u) << "18..24";
    EXPECT_EQ(strings[0], u"ab");
    EXPECT_EQ(strings[1], std::u16string(255, u'x'));
    uint32_t bytes = 0;
    // Each string counts its zero, at two bytes a character: (3 + 256 + 5 * 3) * 2 = 548.
    for (const std::u16string& s : strings)
        bytes += uint32_t(s.size() + 1) * 2;
    // The header reads vertical, total, numbering, selection, start, size, stored and string
    // bytes. Size stays 9 while only 7 strings are stored.
    EXPECT_EQ(header, (std::vector<uint32_t>{1, 25, 1, 20, 18, 9, 7, bytes}));
    // Korean and unrecognised Chinese input methods select nothing; Korean
    // lists are horizontal.
    PageStrings(InputImeCandidateRecordCreate(list, {IME_LANG_KOR, 0x04120412, false, 0}), &header);
    // The strings are not needed here, but PageStrings still has to be called because it frees the
    // block.
    EXPECT_EQ(header[0], 0u);
    EXPECT_EQ(header[3], uint32_t(-1));
    PageStrings(InputImeCandidateRecordCreate(list, {IME_LANG_CHT, 0xE0060404, false, 0}), &header);
    EXPECT_EQ(header[2], 0u) << "unnumbered";
    EXPECT_EQ(header[3], uint32_t(-1));
    // A page beyond the list stores nothing.
    list.pageStart = 30;
    // Korean takes the list's page start as it is, so 30 reaches the record maker and its loop
    // ends at once against a total of 25.
    list.selection = 30;
    strings = PageStrings(InputImeCandidateRecordCreate(list, {IME_LANG_KOR, 0x04120412, false, 0}), &header);
    EXPECT_TRUE(strings.empty());
    EXPECT_EQ(header[6], 0u);
}

TEST(InputImeReading, OneCellPerCharacter) {
    auto* block = static_cast<uint32_t*>(InputImeReadingRecordCreate(u"ㄋㄧ", 2, -1, true));
    // Four header words and then one cell per character. The fourth word is the size of the cells
    // in bytes, 2 * 4 = 8.
    EXPECT_EQ(std::vector<uint32_t>(block, block + 6),
              (std::vector<uint32_t>{1, 2, uint32_t(-1), 8, 0x310B, 0x3127}));
    MemFree(block);
    block = static_cast<uint32_t*>(InputImeReadingRecordCreate(u"", 0, 0, false));
    // An empty reading is a header only, so no more than four words may be read from it.
    EXPECT_EQ(std::vector<uint32_t>(block, block + 4), (std::vector<uint32_t>{0, 0, 0, 0}));
    MemFree(block);
}

TEST(InputImeKeys, NineteenChordsAreKeptFromTheWindow) {
    // A second, separate copy of the list in the source. A chord added or removed there has to be
    // changed here too, along with the count at the end.
    const struct {
        uint32_t key;
        bool ctrl;
        bool shift;
    } swallowed[] = {
        {VK_BACK, 1, 0},   {'8', 1, 0},       {'Y', 1, 0},        {VK_SPACE, 1, 0},  {VK_DELETE, 1, 0},
        {VK_APPS, 0, 0},   {VK_F1 + 1, 0, 0}, {VK_F1 + 2, 0, 0},  {VK_F1 + 3, 0, 0}, {VK_F1 + 4, 0, 0},
        {VK_F1 + 5, 0, 1}, {VK_F1 + 6, 1, 0}, {VK_F1 + 6, 0, 1},  {VK_F1 + 7, 0, 1}, {VK_F1 + 8, 1, 0},
        {VK_F1 + 9, 1, 0}, {VK_F1 + 9, 1, 1}, {VK_F1 + 10, 1, 0}, {VK_F12, 1, 0},
    };
    uint32_t count = 0;
    for (uint32_t key = 0; key < 256; ++key) {
        // The four values of chord run through every pair of modifiers: bit 0 is Ctrl and bit 1 is
        // Shift.
        for (int chord = 0; chord < 4; ++chord) {
            const bool ctrl = chord & 1;
            const bool shift = chord & 2;
            const bool listed = std::any_of(std::begin(swallowed), std::end(swallowed), [&](const auto& row) {
                return row.key == key && row.ctrl == ctrl && row.shift == shift;
            });
            // Checked for every key and chord, so a chord swallowed by mistake fails just as a
            // missing one does.
            EXPECT_EQ(InputImeIsSwallowedKey(key, ctrl, shift), listed) << key << ctrl << shift;
            count += listed;
        }
    }
    // Counts distinct chords. A row entered twice in the table above would be counted once and
    // leave the total short.
    EXPECT_EQ(count, 19u);
}
