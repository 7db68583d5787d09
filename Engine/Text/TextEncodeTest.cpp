/*
 * Compares what the encoding functions write, word by word, with sequences spelled out by hand. In
 * these, 0 ends a string, 1 ends a literal or nested parameter, 2 joins segments, and ids and tags
 * stand raised by 0x0100. The tests of numbers and plain appends need just a TextBuffer; the rest
 * run on a property context, because functions such as TextFormat take their buffers from the text
 * context's pool. Invalid input is checked for both the words that remain and the number of error
 * lines.
 */
#include "Engine/Text/Text.h"
#include "Engine/Text/TextParse.h"

#include "Tests/LogCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using CodedWords = std::u16string;

// The length plus 1 takes in the terminator, so a result compares equal to a list that ends in 0.
// A null result becomes the word null, which shows up as a mismatch instead of a crash.
CodedWords TextEncodeWords(const char16_t* coded) {
    return coded ? CodedWords(coded, std::char_traits<char16_t>::length(coded) + 1) : CodedWords(u"null");
}

// Takes exactly Count words, so it also shows whether a terminator is there: TextWriteNumber
// leaves none, a finished string has one.
CodedWords TextEncodeBufferWords(const TextBuffer& buffer) {
    return CodedWords(buffer.Ptr(), buffer.Count());
}

// Supplies the context without which the pool functions would return empty strings.
class TextEncodeTest : public CTestPropContext {};

struct TextNumberCase {
    uint32_t value;
    CodedWords words;
};

TEST(TextNumber, WritesDigitsInBaseWithMoreBits) {
    // The values sit at the edges: 0x7EFF is the last to fit one word, 0x7F00 the first to need
    // two, its square the first to need three. The highest 32-bit value still takes three: 4,
    // 0x808 and 0x7FF, each raised by 0x0100, the first two with the top bit set.
    const TextNumberCase cases[] = {
        {0, {0x0100}},
        {5, {0x0105}},
        {0x7EFF, {0x7FFF}},
        {0x7F00, {0x8101, 0x0100}},
        {100000, {0x8103, 0x0AA0}},
        {0x7F00u * 0x7F00u, {0x8101, 0x8100, 0x0100}},
        {0xFFFFFFFF, {0x8104, 0x8908, 0x08FF}},
    };
    for (const TextNumberCase& c : cases) {
        TextBuffer buffer;
        TextWriteNumber(&buffer, c.value);
        EXPECT_EQ(TextEncodeBufferWords(buffer), c.words) << c.value;
    }
}

// Appends to a full buffer, so each one grows it: words from elsewhere,
// the buffer's own words (which growing would free), one word at a time.
TEST(TextAppend, AppendsWordsFromAnywhereIncludingTheBufferItself) {
    TextBuffer buffer;
    // Room for exactly the four words that come next, so the buffer is full afterwards.
    buffer.SetAlloc(4, 0);
    TextAppend(&buffer, u"abcd", 4);
    EXPECT_EQ(buffer.Capacity(), 4u);
    // The source is bcd inside the buffer's own block, which has to grow to seven words during
    // this call.
    TextAppend(&buffer, buffer.Ptr() + 1, 3);
    EXPECT_EQ(TextEncodeBufferWords(buffer), CodedWords(u"abcdbcd"));
    // Cuts the capacity to the words held, so the next append has to grow the block again.
    buffer.SetAlloc(buffer.Count(), buffer.Count());
    TextAppend(&buffer, u"xy");
    TextPush(&buffer, u'z');
    // Appending no words must change nothing.
    TextAppend(&buffer, u"", 0);
    EXPECT_EQ(TextEncodeBufferWords(buffer), CodedWords(u"abcdbcdxyz"));
}

TEST_F(TextEncodeTest, BuildsTheWordsOfEachKindOfSegment) {
    // Serves below both as a nested string and as an appended one, since its inner 2 has to
    // survive in each.
    const char16_t* const fiveThenSix = TextConcatId(TextGetCoded(5), 6);
    // The results are all built before the first is compared, so each has to keep its pool buffer
    // while the others are made. In the literal case 49787 is 0x7F00 + 0x437B, hence 8101 447B,
    // and tag 7 becomes 0107.
    struct {
        const char* name;
        const char16_t* coded;
        CodedWords words;
    } const cases[] = {
        {"id alone", TextFormat(5, 0), {0x0105, 0}},
        {"two-word id", TextGetCoded(0x7F00), {0x8101, 0x0100, 0}},
        {"literal", TextFormat(49787, 7, u"ab", 0), {0x8101, 0x447B, 0x0107, 'a', 'b', 1, 0}},
        {"escaped literal", TextFormat(5, 12, u"a[b\\]", 0),
         {0x0105, 0x010C, 'a', '\\', '[', 'b', '\\', '\\', '\\', ']', 1, 0}},
        {"empty literal", TextFormat(5, 7, u"", 0), {0x0105, 0x0107, 1, 0}},
        {"numbers", TextFormat(5, 1, 100000u, 6, 3u, 0), {0x0105, 0x0101, 0x8103, 0x0AA0, 0x0106, 0x0103, 0}},
        {"concatenation", fiveThenSix, {0x0105, 2, 0x0106, 0}},
        {"nested keeps its own words", TextFormat(7, 13, fiveThenSix, 0), {0x0107, 0x010D, 0x0105, 2, 0x0106, 1, 0}},
        {"concat with parameters", TextConcat(TextGetCoded(5), 6, 2, 9u, 0), {0x0105, 2, 0x0106, 0x0102, 0x0109, 0}},
        {"concat coded", TextConcatCoded(TextGetCoded(4), fiveThenSix), {0x0104, 2, 0x0105, 2, 0x0106, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextEncodeWords(c.coded), c.words) << c.name;
        // The words must also pass the public validation, not just match the table.
        EXPECT_TRUE(TextValidateCoded(c.coded)) << c.name;
    }
}

TEST_F(TextEncodeTest, HeadOfACodedStringKeepsOnlyItsIdAndKey) {
    // Id 5, key 0x7F00, a numeric parameter, then a second segment.
    const char16_t source[] = {0x0105, 0x8101, 0x0100, 0x0101, 0x0107, 2, 0x0106, 0};
    // The new parameter, tag 2 with value 9, follows the key directly; the source's own parameter
    // 0101 0107 and its second segment are gone.
    EXPECT_EQ(TextEncodeWords(TextFormatLiteral(source, 2, 9u, 0)),
              (CodedWords{0x0105, 0x8101, 0x0100, 0x0102, 0x0109, 0}));
    // With an existing string the head follows the joining 2, key included.
    EXPECT_EQ(TextEncodeWords(TextConcatLiteral(TextGetCoded(3), source, 0)),
              (CodedWords{0x0103, 2, 0x0105, 0x8101, 0x0100, 0}));
    // A two-word id without a key. The word 0101 after it lacks the top bit, so it is a tag and
    // must not be copied as a key.
    const char16_t noKey[] = {0x8101, 0x0100, 0x0101, 0x0107, 0};
    EXPECT_EQ(TextEncodeWords(TextFormatLiteral(noKey, 0)), (CodedWords{0x8101, 0x0100, 0}));
}

TEST_F(TextEncodeTest, AnEmptyExistingStringGivesAResultThatBeginsWithTheId) {
    // A joining 2 at the front would mean that the empty string had been copied with its
    // terminator. All three concatenating functions get their buffer from TextPoolCopy.
    EXPECT_EQ(TextEncodeWords(TextConcatId(u"", 6)), (CodedWords{0x0106, 0}));
    EXPECT_EQ(TextEncodeWords(TextConcatCoded(u"", TextGetCoded(6))), (CodedWords{0x0106, 0}));
    EXPECT_EQ(TextEncodeWords(TextConcatLiteral(u"", TextGetCoded(6), 0)), (CodedWords{0x0106, 0}));
}

TEST_F(TextEncodeTest, CallerBuffersAppendAfterTheirFinalWord) {
    TextBuffer buffer;
    EXPECT_EQ(TextEncodeWords(TextBufferAppendIdNoParams(&buffer, 5)), (CodedWords{0x0105, 0}));
    // The 0 that ended the first string becomes the joining 2, and a new 0 closes the longer one.
    TextBufferAppendId(&buffer, 6, 1, 2u, 0);
    EXPECT_EQ(TextEncodeBufferWords(buffer), (CodedWords{0x0105, 2, 0x0106, 0x0101, 0x0102, 0}));
    TextBufferAppendCoded(&buffer, TextGetCoded(7));
    EXPECT_EQ(TextEncodeBufferWords(buffer), (CodedWords{0x0105, 2, 0x0106, 0x0101, 0x0102, 2, 0x0107, 0}));
    // Setting replaces the three segments; nothing of them may remain after the new 0.
    TextBufferSetId(&buffer, 8, 7, u"x", 0);
    EXPECT_EQ(TextEncodeBufferWords(buffer), (CodedWords{0x0108, 0x0107, 'x', 1, 0}));
    TextBufferSetIdNoParams(&buffer, 9);
    EXPECT_EQ(TextEncodeBufferWords(buffer), (CodedWords{0x0109, 0}));
    // The first append to an empty buffer must not write a joining word.
    TextBuffer empty;
    TextBufferAppendCoded(&empty, TextGetCoded(4));
    EXPECT_EQ(TextEncodeBufferWords(empty), (CodedWords{0x0104, 0}));
}

// A result that is no coded string is dropped with one error line and
// leaves what was there before.
TEST_F(TextEncodeTest, InvalidResultsAreDroppedWithOneErrorLine) {
    // The character 5 is not allowed in a literal.
    const char16_t control[] = {'a', 5, 0};
    // The word 4 after the id makes this no coded string.
    const char16_t badCoded[] = {0x0105, 4, 0};
    const char16_t* const five = TextGetCoded(5);
    TextBuffer buffer;
    // Both buffer cases below start from these words and have to leave them in place.
    TextBufferSetIdNoParams(&buffer, 5);
    struct {
        const char* name;
        // A function pointer delays each call until the loop, where a log catcher is in place to
        // see its error line.
        const char16_t* (*build)(const char16_t* control, const char16_t* bad, const char16_t* five,
                                 TextBuffer* buffer);
        CodedWords words;
    } const cases[] = {
        {"format", [](auto c, auto, auto, auto) { return TextFormat(5, 7, c, 0); }, {0}},
        {"unknown tag", [](auto, auto, auto, auto) { return TextFormat(5, 19, 1u, 0); }, {0}},
        {"empty nested", [](auto, auto, auto, auto) { return TextFormat(5, 13, u"", 0); }, {0}},
        {"concat keeps existing", [](auto c, auto, auto f, auto) { return TextConcat(f, 6, 8, c, 0); },
         {0x0105, 0}},
        {"concat coded", [](auto, auto b, auto f, auto) { return TextConcatCoded(f, b); }, {0x0105, 0}},
        {"invalid existing", [](auto, auto b, auto, auto) { return TextConcatId(b, 6); }, {0x0106, 0}},
        {"format literal", [](auto, auto b, auto, auto) { return TextFormatLiteral(b, 0); }, {0}},
        {"format literal without id", [](auto, auto, auto, auto) { return TextFormatLiteral(u"\x0002\x0105", 0); },
         {0}},
        {"buffer keeps words", [](auto c, auto, auto, auto t) { return TextBufferAppendId(t, 6, 9, c, 0); },
         {0x0105, 0}},
        {"buffer append coded", [](auto, auto b, auto, auto t) { return TextBufferAppendCoded(t, b); },
         {0x0105, 0}},
    };
    for (const auto& c : cases) {
        // A new catcher for each case, so the count below covers that case alone. An invalid
        // existing string also gives just one line: it is dropped, and the new segment then
        // succeeds.
        CLogCatcher log;
        EXPECT_EQ(TextEncodeWords(c.build(control, badCoded, five, &buffer)), c.words) << c.name;
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u) << c.name;
    }
    // Checks the buffer itself after the failed appends, not just what they returned.
    EXPECT_EQ(TextEncodeBufferWords(buffer), (CodedWords{0x0105, 0}));
}

TEST_F(TextEncodeTest, ACallerBufferWithoutAValidStringIsEmptiedFirst) {
    TextBuffer buffer;
    const char16_t bad[] = {0x0105, 4, 0};
    // Three words, so the bad string has its terminator and fails for its content alone. The
    // result then begins with the new id, with neither old words nor a joining 2 before it.
    buffer.Add(bad, 3);
    EXPECT_EQ(TextEncodeWords(TextBufferAppendIdNoParams(&buffer, 6)), (CodedWords{0x0106, 0}));
}

}  // namespace
