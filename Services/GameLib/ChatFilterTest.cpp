/*
 * Checks the filter from the inside out: first the script of a unit, then the decision on one unit
 * under given masks, then whole lines, the end of the buffer and bad arguments. ChatFilterRun
 * supplies the buffer for the line tests and gathers text, result and flags, so that a case can
 * compare all three.
 */
#include "Services/GameLib/ChatFilter.h"

#include "Services/GameLib/CjkCharSets.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ChatFilterTest, ScriptsAreTheBlocksThatHoldTheUnit) {
    struct Case {
        char16_t unit;
        int script;
    };
    // Holds the first and last unit of every block and units from the gaps between them.
    // Surrogates (0xD800 to 0xDFFF) and the private use area (0xE000 to 0xF8FF) belong to no
    // block.
    const Case cases[] = {
        {0x0000, 0},  {0x001F, 0},  {0x0020, 1},  {0x007E, 1},  {0x007F, -1}, {0x00A0, -1},
        {0x00A1, 2},  {0x017F, 2},  {0x0180, -1}, {0x0390, -1}, {0x0391, 3},  {0x045F, 3},
        {0x0460, -1}, {0x200F, -1}, {0x2010, 4},  {0x20B5, 4},  {0x20B6, -1}, {0x2100, 5},
        {0x266A, 5},  {0x266B, -1}, {0x3000, 6},  {0x301F, 6},  {0x3020, -1}, {0x3041, 7},
        {0x3094, 7},  {0x30A0, -1}, {0x30A1, 8},  {0x30FE, 8},  {0x3105, 9},  {0x3129, 9},
        {0x3131, 10}, {0x318E, 10}, {0x4DFF, -1}, {0x4E00, 11}, {0x9FA5, 11}, {0x9FA6, -1},
        {0xAC00, 12}, {0xD7A3, 12}, {0xD800, -1}, {0xDFFF, -1}, {0xE000, -1}, {0xF8FF, -1},
        {0xF900, 13}, {0xFA6A, 13}, {0xFA6B, -1}, {0xFF00, -1}, {0xFF01, 14}, {0xFF64, 14},
        {0xFF65, 15}, {0xFF9F, 15}, {0xFFA0, -1}, {0xFFE0, 16}, {0xFFE6, 16}, {0xFFFF, -1},
    };
    // Twice, in both orders, so that each answer also comes from the cache
    // left by another unit.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            // The second call is answered from the entry the first one left, except for printable
            // ASCII, which is answered before the cache.
            EXPECT_EQ(TextScriptOf(c.unit), c.script) << std::hex << unsigned(c.unit);
            EXPECT_EQ(TextScriptOf(c.unit), c.script) << std::hex << unsigned(c.unit);
        }
        std::vector<Case> reversed(std::rbegin(cases), std::rend(cases));
        for (const Case& c : reversed)
            EXPECT_EQ(TextScriptOf(c.unit), c.script) << std::hex << unsigned(c.unit);
    }
}

TEST(ChatFilterTest, CharactersAreAllowedByScriptOrSet) {
    struct Case {
        char16_t unit;
        uint32_t scripts;
        uint8_t sets;
        bool allowed;
        unsigned flag;
    };
    // Bit 1 is the block 0x0020..0x007E only, so 'A' is refused under this mask while 'é', script
    // 2, still passes.
    const uint32_t noLatin = CHAT_SCRIPTS_ALL & ~(1u << 1);
    // 0xD83D is half of a surrogate pair. The two ideographs are the simplified and the
    // traditional form of one character, so each set mask admits its own form. The Hangul
    // syllable, script 12, passes with no sets because the sets count for ideographs alone.
    const Case cases[] = {
        {u'A', CHAT_SCRIPTS_ALL, CJK_SET_ALL, true, 0},
        {u'A', noLatin, CJK_SET_ALL, false, CHAT_FAILURE_NOT_ALLOWED},
        {u'é', noLatin, CJK_SET_ALL, true, 0},
        {u'\t', CHAT_SCRIPTS_ALL, CJK_SET_ALL, false, CHAT_FAILURE_NO_SCRIPT},
        {0xD83D, CHAT_SCRIPTS_ALL, CJK_SET_ALL, false, CHAT_FAILURE_NO_SCRIPT},
        {0xE000, CHAT_SCRIPTS_ALL, CJK_SET_ALL, false, CHAT_FAILURE_NO_SCRIPT},
        // Ideographs follow the sets alone.
        {u'张', 0, CJK_SET_SIMPLIFIED, true, 0},
        {u'張', CHAT_SCRIPTS_ALL, CJK_SET_SIMPLIFIED, false, CHAT_FAILURE_NOT_ALLOWED},
        {u'張', CHAT_SCRIPTS_ALL, CJK_SET_TRADITIONAL, true, 0},
        {u'張', CHAT_SCRIPTS_ALL, 0, false, CHAT_FAILURE_NOT_ALLOWED},
        {u'한', 1u << 12, 0, true, 0},
    };
    for (const Case& c : cases) {
        unsigned flag = 0;
        EXPECT_EQ(ChatCharAllowed(c.unit, c.scripts, c.sets, &flag), c.allowed)
            << std::hex << unsigned(c.unit);
        EXPECT_EQ(flag, c.flag) << std::hex << unsigned(c.unit);
    }
    // Starts with a flag already set: the call must add its own and leave that one standing.
    unsigned flags = CHAT_FAILURE_CUT;
    EXPECT_FALSE(ChatCharAllowed(u'\n', CHAT_SCRIPTS_ALL, CJK_SET_ALL, &flags));
    EXPECT_EQ(flags, CHAT_FAILURE_CUT | CHAT_FAILURE_NO_SCRIPT);
}

struct ChatFilterResult {
    std::u16string dst;
    unsigned result;
    unsigned flags;
};

// maxDstChars must be at least 1: with 0 the filter writes no terminator, and reading dst as text
// would run past its end.
ChatFilterResult ChatFilterRun(const std::u16string& src, unsigned maxDstChars) {
    // Filled with '?', so the terminator that ends the text has to come from the filter.
    std::vector<char16_t> dst(maxDstChars + 1, u'?');
    ChatFilterResult out{};
    out.result = ChatTextFilter(dst.data(), src.c_str(), maxDstChars, &out.flags);
    out.dst = dst.data();
    return out;
}

TEST(ChatFilterTest, LinesAreFilteredInEveryScript) {
    struct Case {
        std::u16string src;
        std::u16string dst;
        unsigned flags;
    };
    // The emoji takes two UTF-16 units and so becomes "##". The long line passes whole, with
    // letters, kana, jamo, ideographs, full-width and half-width forms and symbols from many
    // blocks.
    const Case cases[] = {
        {u"", u"", 0},
        {u"Hello, world!", u"Hello, world!", 0},
        {u"héllo Привет Γειά こんにちは カタカナ ㄅㄆ 안녕 ㅎㅎ 你好 爲 「引用」 ５０％ ｶﾅ ￥ → ♪",
         u"héllo Привет Γειά こんにちは カタカナ ㄅㄆ 안녕 ㅎㅎ 你好 爲 「引用」 ５０％ ｶﾅ ￥ → ♪", 0},
        {u"a\tb\r\n", u"a#b##", CHAT_FAILURE_NO_SCRIPT},
        {u"hi \U0001F600!", u"hi ##!", CHAT_FAILURE_NO_SCRIPT},
        {u"x\uE000y\uF8FFz", u"x#y#z", CHAT_FAILURE_NO_SCRIPT},
        {u"\u007F\u00A0\u0180\uFFFD", u"####", CHAT_FAILURE_NO_SCRIPT},
    };
    for (const Case& c : cases) {
        // 256 units hold every line here, so the cut flag never joins the expected flags.
        const ChatFilterResult out = ChatFilterRun(c.src, 256);
        EXPECT_EQ(out.dst, c.dst);
        EXPECT_EQ(out.flags, c.flags);
        EXPECT_EQ(out.result, c.flags ? CHAT_RESULT_FILTERED : CHAT_RESULT_OK);
    }
}

TEST(ChatFilterTest, TheBufferEndCutsTheLastCharacter) {
    // Four characters and the terminator fill the five units exactly, which is not a cut.
    const ChatFilterResult whole = ChatFilterRun(u"abcd", 5);
    EXPECT_EQ(whole.dst, u"abcd");
    EXPECT_EQ(whole.result, CHAT_RESULT_OK);
    EXPECT_EQ(whole.flags, 0u);

    // One character more: 'e' is copied into the last unit, then overwritten by the terminator.
    const ChatFilterResult cut = ChatFilterRun(u"abcde", 5);
    EXPECT_EQ(cut.dst, u"abcd");
    EXPECT_EQ(cut.result, CHAT_RESULT_FILTERED);
    EXPECT_EQ(cut.flags, CHAT_FAILURE_CUT);

    // With one unit there is room for the terminator alone, so even an allowed character is cut,
    // while an empty line still fits.
    const ChatFilterResult one = ChatFilterRun(u"a", 1);
    EXPECT_EQ(one.dst, u"");
    EXPECT_EQ(one.flags, CHAT_FAILURE_CUT);
    EXPECT_EQ(ChatFilterRun(u"", 1).result, CHAT_RESULT_OK);

    // The surrogate pair half inside the buffer stays rejected.
    const ChatFilterResult pair = ChatFilterRun(u"ab\U0001F600", 4);
    // The text is four units long. Both halves turn into '#', the second then yields to the
    // terminator, and the flag for the refused halves stays beside the cut.
    EXPECT_EQ(pair.dst, u"ab#");
    EXPECT_EQ(pair.flags, CHAT_FAILURE_CUT | CHAT_FAILURE_NO_SCRIPT);
}

TEST(ChatFilterTest, BadArgumentsAssertAndReportACut) {
    // With the catcher in place the filter goes on after a failed ASSERT, so its own argument
    // check can be tested.
    CAssertCatcher catcher;
    char16_t dst[4] = {u'?'};
    unsigned flags = 0;
    EXPECT_EQ(ChatTextFilter(dst, u"abc", 0, &flags), CHAT_RESULT_FILTERED);
    EXPECT_EQ(flags, CHAT_FAILURE_CUT);
    // A capacity of 0 allows no write at all, not even a terminator.
    EXPECT_EQ(dst[0], u'?');
    EXPECT_EQ(ChatTextFilter(dst, u"abc", 4, nullptr), CHAT_RESULT_FILTERED);
    // One text per call: only the argument that is wrong may assert.
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"maxDstChars", "failureFlags"}));
}

}  // namespace
