// Subtitle line breaking over a fixed-width measure: the line rules, line
// feeds, long words and widths too narrow for one character; the font's
// own measure; and every break taken checked against ICU's line breaker.

#include "Engine/Cinema/CinTextTestUtil.h"

#include "Engine/Gr/GrFontTestUtil.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using CinLines = std::vector<std::u16string>;

CinLines CinTestBreak(const char16_t* text, float width) {
    return CinTextBreakLines(text, CCinTestMeasure(), width, 16);
}

struct CinBreakCase {
    const char* name;
    const char16_t* text;
    float width;
    CinLines lines;
};

class CinTextBreakTest : public testing::TestWithParam<CinBreakCase> {};

} // namespace

TEST_P(CinTextBreakTest, Lines) {
    const CinBreakCase& c = GetParam();
    EXPECT_EQ(CinTestBreak(c.text, c.width), c.lines) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    CinText, CinTextBreakTest,
    testing::Values(
        // The comma may end a line: the break is before the space, which the
        // next line skips.
        CinBreakCase{"comma", u"Hello, world", 9, {u"Hello,", u"world"}},
        CinBreakCase{"fits", u"Hello, world", 12, {u"Hello, world"}},
        // The first break found from the width back is taken: after a space
        // when two stand there; the next line skips the rest.
        CinBreakCase{"spacesSkipped", u"ab    cd", 3, {u"ab ", u"cd"}},
        // Kana and kanji break between any two.
        CinBreakCase{"kana", u"\u3042\u3044\u3046\u3048\u304A", 3, {u"\u3042\u3044\u3046", u"\u3048\u304A"}},
        CinBreakCase{"kanji", u"\u65E5\u672C\u8A9E\u6587", 2, {u"\u65E5\u672C", u"\u8A9E\u6587"}},
        // Not before the full stop U+3002 nor the long vowel mark U+30FC.
        CinBreakCase{"fullStop", u"\u3042\u3044\u3046\u3002", 3, {u"\u3042\u3044", u"\u3046\u3002"}},
        CinBreakCase{"longVowel", u"\u30AB\u30EC\u30FC\u30B9", 2, {u"\u30AB", u"\u30EC\u30FC", u"\u30B9"}},
        // Not after the opening bracket U+300C.
        CinBreakCase{"openBracket", u"\u3042\u3044\u300C\u3046", 3, {u"\u3042\u3044", u"\u300C\u3046"}},
        // Latin letters beside a wide character break there.
        CinBreakCase{"mixed", u"ab\u65E5cd", 3, {u"ab\u65E5", u"cd"}},
        // A line feed inside the fitting part ends the line there; CR LF is
        // one break.
        CinBreakCase{"lineFeed", u"ab\ncd", 10, {u"ab", u"cd"}},
        CinBreakCase{"crLf", u"ab\r\ncd", 10, {u"ab", u"cd"}},
        CinBreakCase{"twoFeeds", u"ab\n\ncd", 10, {u"ab", u"", u"cd"}},
        CinBreakCase{"feedFirst", u"\r\nab", 10, {u"", u"ab"}},
        CinBreakCase{"trailingFeed", u"ab\n", 10, {u"ab", u""}},
        CinBreakCase{"feedBeyondFit", u"abc de\nf", 4, {u"abc", u"de", u"f"}},
        // A line that fills the width just before its line feed (or CR LF)
        // ends at it, with no empty line after.
        CinBreakCase{"feedAfterFit", u"ab\ncd", 2, {u"ab", u"cd"}},
        CinBreakCase{"crLfAfterFit", u"ab\r\ncd", 2, {u"ab", u"cd"}},
        CinBreakCase{"crLfAcrossFit", u"ab\r\ncd", 3, {u"ab", u"cd"}},
        // A word longer than the width is cut at the width.
        CinBreakCase{"longWord", u"abcdefgh", 3, {u"abc", u"def", u"gh"}},
        CinBreakCase{"longWordAfterShort", u"a bcdefg", 4, {u"a", u"bcde", u"fg"}},
        // A line may not end with the opening parenthesis: it moves down.
        CinBreakCase{"openParen", u"ab (cd", 4, {u"ab", u"(cd"}},
        // A width in which nothing fits shows one character per line.
        CinBreakCase{"fitZero", u"abc", 0, {u"a", u"b", u"c"}},
        CinBreakCase{"fitZeroNegative", u"a b", -5, {u"a", u"b"}},
        CinBreakCase{"fitZeroFeeds", u"a\n\nb", 0, {u"a", u"", u"b"}},
        // Degenerate texts all end.
        CinBreakCase{"empty", u"", 10, {u""}},
        CinBreakCase{"spacesOnly", u"     ", 10, {u"     "}},
        CinBreakCase{"spacesOnlyNarrow", u"     ", 2, {u"  ", u""}},
        CinBreakCase{"feedsOnly", u"\n\n", 10, {u"", u"", u""}},
        CinBreakCase{"crWithoutLf", u"a\rb", 2, {u"a", u"\rb"}},
        CinBreakCase{"crOnly", u"\r\r\r", 1, {u"\r", u"\r", u"\r"}}),
    [](const testing::TestParamInfo<CinBreakCase>& info) { return std::string(info.param.name); });

TEST(CinText, NullTextIsOneEmptyLine) {
    EXPECT_EQ(CinTestBreak(nullptr, 10), CinLines{u""});
}

TEST(CinText, FontMeasuresTheFit) {
    // Digits 5 pixels wide, the space 4: "00" is 10 wide, "00 " 14.
    std::unique_ptr<CIGrFont, GrFontTestDeleter> font(GrFontCreate(false, 16, 16));
    const std::vector<uint8_t> digits = GrFontTestBoxes(10, 0, 5, 16);
    ASSERT_TRUE(GrFontAddMemoryRange(font.get(), u'0', digits.data(), uint32_t(digits.size())));
    EXPECT_EQ(CinTextBreakLines(u"00 00", font.get(), 12, 16), (CinLines{u"00", u"00"}));
    EXPECT_EQ(CinTextBreakLines(u"00 00", font.get(), 100, 16), CinLines{u"00 00"});
}

namespace {

// The offsets where ICU's line breaker allows a line to start.
class CCinIcuBreaks {
public:
    explicit CCinIcuBreaks(const std::u16string& text) : m_text(text.data(), int32_t(text.size())) {
        UErrorCode status = U_ZERO_ERROR;
        m_iterator.reset(icu::BreakIterator::createLineInstance(icu::Locale::getJapanese(), status));
        EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        if (m_iterator)
            m_iterator->setText(m_text);
    }

    bool Allows(uint32_t offset) const { return m_iterator && m_iterator->isBoundary(int32_t(offset)); }

private:
    icu::UnicodeString m_text;
    std::unique_ptr<icu::BreakIterator> m_iterator;
};

// The texts hold no word longer than the narrowest width, so that every
// break is one the rules chose, never a cut; and no line feed (ICU's
// mandatory break). Left out because the two rules disagree: closing
// punctuation after a space (the rules here look only at the space, ICU
// keeps ")" with the word before it), hyphens and slashes (ICU breaks
// after them, the rules here do not, which is allowed by this check), and
// Hangul, which ICU breaks only at spaces.
const char16_t* const CIN_ICU_TEXTS[] = {
    u"The quick brown fox jumps over the lazy dog, then rests by the river.",
    u"\"Stay close,\" she said. \"The gate opens at dawn; we leave at once!\"",
    u"Ten soldiers (and their captain) held the bridge for 3 days: a 100% loss.",
    u"\u5F7C\u306F\u300C\u307E\u305F\u660E\u65E5\u4F1A\u304A\u3046\u300D\u3068\u8A00\u3063\u305F\u3002"
    u"\u30B3\u30FC\u30D2\u30FC\u3092\u98F2\u307F\u306A\u304C\u3089\u3001\u7A93\u306E\u5916\u3092"
    u"\u898B\u3066\u3044\u305F\u3002",
    u"\u3061\u3087\u3063\u3068\u5F85\u3063\u3066\uFF01\u3000\u30B7\u30E3\u30C3\u30BF\u30FC\u304C"
    u"\u9589\u307E\u308B\u3088\u3002\u6025\u3044\u3067\uFF1F",
    u"\u738B\u56FD\u306E\u9A0E\u58EB\u56E3\u306F\u3001\u5317\u306E\u5C71\u8108\u3092\u8D8A\u3048\u3066"
    u"\u300E\u5149\u306E\u9060\u300F\u3078\u5411\u304B\u3063\u305F\u3002",
};

} // namespace

TEST(CinText, EveryBreakIsOneIcuAllows) {
    for (const char16_t* text : CIN_ICU_TEXTS) {
        const std::u16string whole = text;
        const CCinIcuBreaks icu(whole);
        for (float width = 9; width <= 40; ++width) {
            const CinLines lines = CinTestBreak(text, width);
            uint32_t at = 0;
            for (size_t i = 0; i < lines.size(); ++i) {
                ASSERT_EQ(whole.compare(at, lines[i].size(), lines[i]), 0) << "width " << width;
                ASSERT_LE(lines[i].size(), size_t(width));
                at += uint32_t(lines[i].size());
                while (at < whole.size() && whole[at] <= u' ')
                    ++at;
                if (i + 1 < lines.size()) {
                    EXPECT_TRUE(icu.Allows(at)) << "width " << width << " line " << i << " ends at " << at;
                }
            }
            EXPECT_EQ(at, whole.size()) << "width " << width;
        }
    }
}
