/*
 * Checks number formatting, placeholder expansion, the one-id substitution pass and the parse
 * walks against word strings coded by hand. In these strings a word from 0x0100 up carries a
 * value, so 0x0105 is text id 5 or parameter 5 by position. Below that, 0 ends the string, 1 ends
 * a literal or a nested string, 2 leads in a further coded segment and 3 a literal run. Tables of
 * cases run through short loops with fresh output buffers, and the last test feeds cut or
 * malformed words to the same functions and expects false.
 */
#include "Engine/Text/TextDecoder.h"
#include "Engine/Text/TextParse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using SubstWords = std::u16string;
using SubstIds = std::vector<uint32_t>;

SubstIds TextSubstTestIds(const TFArray<uint32_t>& ids) {
    return SubstIds(ids.begin(), ids.end());
}

SubstWords TextSubstTestWords(const TextBuffer& buffer) {
    return SubstWords(buffer.begin(), buffer.end());
}

// The cases sit on the edges of the digit loop: 0 must still write one digit, 999 and 1000 lie on
// either side of the first separator, and 4294967295 needs ten digits and three separators, the
// longest output. Only 1 takes the singular tag.
TEST(TextFormatNumber, WritesDigitsSeparatorsAndAgreement) {
    struct {
        uint32_t number;
        const char16_t* text;
    } const cases[] = {
        {1234567, u"1[sep]234[sep]567[plur]"},
        {1, u"1[sing]"},
        {0, u"0[plur]"},
        {1000000000, u"1[sep]000[sep]000[sep]000[plur]"},
        {4294967295u, u"4[sep]294[sep]967[sep]295[plur]"},
        {999, u"999[plur]"},
        {1000, u"1[sep]000[plur]"},
        {10, u"10[plur]"},
    };
    for (const auto& c : cases) {
        TextBuffer out;
        TextFormatNumber(c.number, &out);
        EXPECT_EQ(TextSubstTestWords(out), SubstWords(c.text)) << c.number;
    }
}

// A placeholder that names no parameter, or one the segment lacks, expands to nothing and still
// counts as success. Just malformed parameters make the expansion fail.
TEST(TextExpandTemplate, FillsPlaceholdersFromTheSegmentParameters) {
    // 1,000 is the one word 0x04E8.
    const SubstWords numbers = {0x0101, 0x0103, 0x0102, 0x04E8};
    // Parameter 7 is the first literal one and fills %str1%; the closing 1 ends the literal and is
    // not part of its text.
    const SubstWords literal7 = {0x0107, 'a', '\\', '[', 1};
    // Parameter 13 also fills %str1%, but with a nested string. The first two 1s end the runs "b"
    // and "c", the third ends the nested string, so the value is "bc".
    const SubstWords segment13 = {0x010D, 3, 'b', 1, 3, 'c', 1, 1};
    // Where two parameters fill one placeholder, the first in the words wins, hence the pair of
    // cases with literal7 and segment13 swapped. In "a%num%b" the five characters "num%b" match no
    // name, so the text skips to the next '%' and gives "ab".
    struct {
        const char* name;
        SubstWords params;
        const char16_t* text;
        const char16_t* expected;
    } const cases[] = {
        {"two numbers", numbers, u"%num1% of %num2%", u"3[plur] of 1[sep]000[plur]"},
        {"any case", numbers, u"%NUM2%", u"1[sep]000[plur]"},
        {"mixed case", literal7, u"%sTr1%", u"a\\["},
        {"no seventh number", numbers, u"a%num7%b%num0%c", u"abc"},
        {"a name cut short", numbers, u"a%num%b", u"ab"},
        {"double percent", numbers, u"100%% of %%num1%", u"100% of %num1"},
        {"unclosed", numbers, u"50%", u"50"},
        {"unclosed drops the rest", numbers, u"50% off", u"50"},
        {"unknown name", numbers, u"a%foo%b", u"ab"},
        {"missing numeric", numbers, u"[%num3%]", u"[]"},
        {"parameter 8 without one", literal7, u"<%str2%>", u"<>"},
        {"literal keeps its escapes", literal7, u"%str1%", u"a\\["},
        {"literal first", literal7 + segment13, u"%str1%", u"a\\["},
        {"segment first", segment13 + literal7, u"%str1%", u"bc"},
        {"no placeholders", SubstWords(), u"plain", u"plain"},
        {"empty text", numbers, u"", u""},
    };
    for (const auto& c : cases) {
        TextBuffer out;
        const char16_t* const end = c.params.data() + c.params.size();
        EXPECT_TRUE(TextExpandTemplate(c.params.data(), end, c.text, &out)) << c.name;
        EXPECT_EQ(TextSubstTestWords(out), SubstWords(c.expected)) << c.name;
    }
}

// One pass for one text id: words go in, expected is the whole output, and innermost lists the ids
// of segments that this pass left without coded segments in their parameters.
struct TextSubstCase {
    const char* name;
    SubstWords words;
    uint32_t textId;
    const char16_t* text;
    SubstWords expected;
    SubstIds innermost;
};

// A segment is replaced only when its parameters hold no coded segment, so nested ids must go
// first. With 6 and 7 both nested in 5, the pass for 6 reports nothing because 7 is still coded,
// and the pass for 7 then reports 5. In "two levels" replacing 7 reports 6 but not 5, since 6
// itself stays coded.
TEST(TextSubstitute, ReplacesInnermostSegmentsOfTheTextId) {
    const TextSubstCase cases[] = {
        {"one segment", {0x0105, 0}, 5, u"Hi", {3, 'H', 'i', 1, 0}, {}},
        {"two with one id", {0x0105, 2, 0x0105, 0}, 5, u"Hi", {3, 'H', 'i', 1, 3, 'H', 'i', 1, 0}, {}},
        {"another id stays", {0x0105, 2, 0x0106, 0}, 6, u"x", {0x0105, 3, 'x', 1, 0}, {}},
        {"literal elements stay", {0x0105, 3, 'a', 1, 0}, 5, u"b", {3, 'b', 1, 3, 'a', 1, 0}, {}},
        {"key and numbers go", {0x0105, 0x8101, 0x0100, 0x0101, 0x0102, 0}, 5, u"%num1%",
         {3, '2', '[', 'p', 'l', 'u', 'r', ']', 1, 0}, {}},
        {"nested first", {0x0105, 0x010D, 0x0106, 1, 0}, 6, u"x", {0x0105, 0x010D, 3, 'x', 1, 1, 0}, {5}},
        {"outer waits for its nested one", {0x0105, 0x010D, 0x0106, 1, 0}, 5, u"y",
         {0x0105, 0x010D, 0x0106, 1, 0}, {}},
        {"outer after its nested one", {0x0105, 0x010D, 3, 'x', 1, 1, 0}, 5, u"<%str1%>",
         {3, '<', 'x', '>', 1, 0}, {}},
        {"one of two nested", {0x0105, 0x010D, 0x0106, 2, 0x0107, 1, 0}, 6, u"x",
         {0x0105, 0x010D, 3, 'x', 1, 2, 0x0107, 1, 0}, {}},
        {"the second of two nested", {0x0105, 0x010D, 3, 'x', 1, 2, 0x0107, 1, 0}, 7, u"z",
         {0x0105, 0x010D, 3, 'x', 1, 3, 'z', 1, 1, 0}, {5}},
        {"two levels", {0x0105, 0x010D, 0x0106, 0x010E, 0x0107, 1, 1, 0}, 7, u"z",
         {0x0105, 0x010D, 0x0106, 0x010E, 3, 'z', 1, 1, 1, 0}, {6}},
        {"other parameters copied", {0x0105, 0x0101, 0x0109, 0x0108, 'q', 1, 0x010D, 0x0106, 1, 0}, 6, u"",
         {0x0105, 0x0101, 0x0109, 0x0108, 'q', 1, 0x010D, 3, 1, 1, 0}, {5}},
    };
    for (const TextSubstCase& c : cases) {
        TextBuffer out;
        TFArray<uint32_t> ids;
        // One past the last word, so the final 0 lies inside the range; the pass fails if it
        // reaches this bound before an end word.
        const char16_t* const term = c.words.data() + c.words.size();
        EXPECT_TRUE(TextSubstitute(c.words.data(), term, c.textId, c.text, &out, &ids)) << c.name;
        EXPECT_EQ(TextSubstTestWords(out), c.expected) << c.name;
        EXPECT_EQ(TextSubstTestIds(ids), c.innermost) << c.name;
    }
}

TEST(TextParseWalks, FindTheLastKeyOfATextId) {
    // A value word with 0x8000 set continues into the next word, in steps of 0x7F00: 0x8101,
    // 0x0100 is 1 * 0x7F00 + 0 = 0x7F00.
    const SubstWords keyed = {0x0105, 0x8101, 0x0100, 2, 0x0106, 0};
    const SubstWords nested = {0x0106, 0x010D, 0x0105, 0x8101, 0x0102, 1, 0};
    // The later segment of id 5 has no key, so the answer is 0 and not the key of the earlier one.
    const SubstWords lastUnkeyed = {0x0105, 0x8101, 0x0100, 2, 0x0105, 0};
    struct {
        const SubstWords& words;
        uint32_t textId;
        uint64_t key;
    } const cases[] = {
        {keyed, 5, 0x7F00}, {keyed, 6, 0}, {keyed, 9, 0}, {nested, 5, 0x7F02}, {lastUnkeyed, 5, 0},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a walk that left the key unwritten would show up
        // even where the answer is 0.
        uint64_t key = 1;
        EXPECT_TRUE(TextParseFindKey(c.words.data(), c.words.data() + c.words.size(), c.textId, &key));
        EXPECT_EQ(key, c.key) << c.textId;
    }
}

// The walk over checked strings and the checking walk collect the same ids
// and see the same keys; the check also wants a text id first.
TEST(TextParseWalks, CollectTheInnermostIdsInOrder) {
    struct {
        SubstWords words;
        SubstIds ids;
        bool keyed;
    } const cases[] = {
        {{0x0105, 2, 0x0106, 0}, {5, 6}, false},
        {{0x0105, 0x010D, 0x0106, 2, 0x0107, 1, 0x010E, 0x0108, 1, 0}, {6, 7, 8}, false},
        {{0x0105, 0x0101, 0x0102, 0x0107, 'a', 1, 0}, {5}, false},
        // A segment parameter of literal runs only leaves the segment innermost.
        {{0x0105, 0x010D, 3, 'a', 1, 1, 0}, {5}, false},
        {{0x0105, 0x8101, 0x0100, 2, 0x0106, 0}, {5, 6}, true},
        {{0x0106, 0x010D, 0x0105, 0x8100, 0x0100, 1, 0}, {5}, false},  // a key of 0
        {{3, 'a', 1, 0}, {}, false},
    };
    for (const auto& c : cases) {
        TFArray<uint32_t> ids;
        // Preset to the opposite of the expected answer, which proves that the walk writes the
        // flag in both directions.
        bool keyed = !c.keyed;
        EXPECT_TRUE(TextParseCollectLeafIds(c.words.data(), c.words.data() + c.words.size(), &ids, &keyed));
        EXPECT_EQ(TextSubstTestIds(ids), c.ids);
        EXPECT_EQ(keyed, c.keyed);
        TFArray<uint32_t> checked;
        // A value already in the array shows that the checking walk appends and does not clear
        // what the caller has collected.
        TextPush(&checked, 99u);
        keyed = !c.keyed;
        const bool startsWithId = c.words[0] >= WORD_VALUE_BASE;
        EXPECT_EQ(CParser::CodedEnd(c.words.data(), &checked, &keyed) != nullptr, startsWithId);
        SubstIds expected = {99};
        if (startsWithId)
            expected.insert(expected.end(), c.ids.begin(), c.ids.end());
        EXPECT_EQ(TextSubstTestIds(checked), expected);
        // For the string that opens with a literal run the check fails, and the flag must keep its
        // preset value.
        EXPECT_EQ(keyed, startsWithId ? c.keyed : !c.keyed);
    }
    // Words that fail after two segments leave the ids as they were.
    const SubstWords bad = {0x0105, 2, 0x0106, 9, 0};
    TFArray<uint32_t> checked;
    TextPush(&checked, 99u);
    EXPECT_EQ(CParser::CodedEnd(bad.data(), &checked, nullptr), nullptr);
    EXPECT_EQ(TextSubstTestIds(checked), SubstIds{99});
}

// Every proper prefix of a valid string, each in storage of its own size,
// and strings that are malformed after
// all: the walks stop with false.
TEST(TextParseWalks, StopInsideMalformedWords) {
    // Puts a key, a two-word number, a literal, a nested string with its own segment and a second
    // segment into one string, so that the prefixes below break off inside each of these.
    const SubstWords whole = {0x0105, 0x8101, 0x0100, 0x0101, 0x8101, 0x0100, 0x0107, 'a', 1,
                              0x010D, 0x0106, 3, 'b', 1, 1, 2, 0x0107, 0};
    {
        // The whole string must pass first; otherwise the prefixes could fail for a reason other
        // than the cut.
        uint64_t key = 0;
        TFArray<uint32_t> ids;
        TextBuffer out;
        const char16_t* const end = whole.data() + whole.size();
        ASSERT_TRUE(TextParseFindKey(whole.data(), end, 5, &key));
        ASSERT_TRUE(TextParseCollectLeafIds(whole.data(), end, &ids));
        ASSERT_TRUE(TextSubstitute(whole.data(), end, 6, u"x", &out, &ids));
    }
    std::vector<std::vector<char16_t>> bad;
    // Runs from the empty string up to the one that lacks just its final 0.
    for (size_t count = 0; count < whole.size(); ++count)
        bad.emplace_back(whole.begin(), whole.begin() + count);
    // Each of these breaks one rule: 9 is no end, joining or parameter word; 5 may not stand
    // inside a literal; 1 cannot end the outermost string; and a coded segment after a literal run
    // needs a 2 in front.
    bad.push_back({0x0105, 9, 0});
    bad.push_back({0x0105, 0x0107, 'a', 5, 1, 0});
    bad.push_back({0x0105, 1, 0});
    bad.push_back({3, 'a', 1, 0x0105, 0});
    std::vector<char16_t> deep = {0x0106};
    // Wraps TEXT_NESTING_MAX + 1 levels around id 6, one more than allowed. Every level is closed
    // properly, so depth is the only reason to fail.
    for (unsigned i = 0; i <= TEXT_NESTING_MAX; ++i) {
        deep.insert(deep.begin(), {0x0105, 0x010D});
        deep.push_back(1);
    }
    deep.push_back(0);
    bad.push_back(deep);
    for (const std::vector<char16_t>& words : bad) {
        // A block of exactly these words straight from malloc, so that the
        // address sanitizer sees a read one word past it.
        std::unique_ptr<char16_t, void (*)(void*)> block(
            static_cast<char16_t*>(malloc(std::max<size_t>(words.size(), 1) * sizeof(char16_t))), free);
        std::copy(words.begin(), words.end(), block.get());
        const char16_t* const begin = block.get();
        const char16_t* const end = begin + words.size();
        uint64_t key = 0;
        TFArray<uint32_t> ids;
        TextBuffer out;
        EXPECT_FALSE(TextParseFindKey(begin, end, 5, &key)) << words.size();
        EXPECT_FALSE(TextParseCollectLeafIds(begin, end, &ids)) << words.size();
        // Only the result is compared: the pass writes as it reads, so out and ids may hold
        // partial results after a failure.
        EXPECT_FALSE(TextSubstitute(begin, end, 6, u"x", &out, &ids)) << words.size();
    }
}

}  // namespace
