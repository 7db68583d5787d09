/*
 * Tests the string grammar, the id limit and the error line on strings spelled out as words.
 * Grammar cases go through TextParseWhole, which calls CParser::Validate without logging; the log
 * tests call TextLogInvalid directly and read the line back through CLogCatcher. In these words
 * 0x0100 is digit 0, so 0x0105 is id 5, and 0x8000 marks that another digit follows. The id limit
 * is shared by the whole process, so a test that sets it must put it back to 0.
 */
#include "Engine/Text/Text.h"
#include "Engine/Text/TextParse.h"

#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using CodedWords = std::u16string;

// Whether all of words is one valid coded string.
bool TextParseWhole(const CodedWords& words) {
    const char16_t* const end = words.data() + words.size();
    // Validate stops after the first end word, so the comparison is what makes trailing words
    // fail. For no words it returns null, which differs from data().
    return CParser::Validate(words.data(), end, false) == end;
}

// Id 5 with depth nested segment parameters around id 6.
CodedWords TextParseNested(unsigned depth) {
    // Built from the inside out; depth 1 gives 0x0105 0x010D 0x0106 1 0.
    CodedWords words = {0x0106};
    for (unsigned i = 0; i < depth; ++i)
        words = CodedWords{0x0105, 0x010D} + words + CodedWords{1};
    return words + CodedWords{0};
}

struct TextParseCase {
    const char* name;
    CodedWords words;
    bool valid;
};

TEST(TextParse, AcceptsTheGrammarAndRejectsEverythingElse) {
    // A word's meaning depends on its place. In "key then parameters" 0x8123 0x0456 is the key,
    // 0x0101 a numeric tag with value 0x0102, and 0x0107 a literal tag; in "nested concat" 0x0107
    // follows a 2 and is text id 7. The width cases are a digit 1 followed by zero digits: four
    // zeros still fit a key, five do not.
    const TextParseCase cases[] = {
        {"id", {0x0105, 0}, true},
        {"key", {0x0105, 0x8101, 0x0100, 0}, true},
        {"key then parameters", {0x0105, 0x8123, 0x0456, 0x0101, 0x0102, 0x0107, 'a', 1, 0}, true},
        {"leading concat", {2, 0x0105, 0}, true},
        {"literal element", {0x0105, 3, 'a', 'b', 1, 2, 0x0106, 0}, true},
        {"literal element first", {3, 'a', 1, 0}, true},
        {"nested concat", {0x0105, 0x0112, 0x0106, 2, 0x0107, 0x0101, 0x0100, 1, 0x0102, 0x0103, 0}, true},
        {"empty", {}, false},
        {"final word only", {0}, false},
        {"intermediate at top", {0x0105, 1, 0}, false},
        {"words 4 to 9", {0x0105, 9, 0}, false},
        {"segment after segment", {0x0105, 0x0113, 0}, false},
        {"concat then end", {0x0105, 2, 0}, false},
        {"control character in literal", {0x0105, 0x0107, 'a', 9, 1, 0}, false},
        {"final inside a literal", {0x0105, 0x0107, 'a', 0}, false},
        {"final ends a nested string", {0x0105, 0x010D, 0x0106, 0, 0}, false},
        {"nested intermediate last", {0x0105, 0x010D, 0x0106, 1}, false},
        {"words after the final", {0x0105, 0, 0x0106, 0}, false},
        {"id past 32 bits", {0x8101, 0x8100, 0x8100, 0x0100, 0}, false},
        {"key of five words", {0x0105, 0x8101, 0x8100, 0x8100, 0x8100, 0x0100, 0}, true},
        {"key past 64 bits", {0x0105, 0x8101, 0x8100, 0x8100, 0x8100, 0x8100, 0x0100, 0}, false},
        {"numeric past 32 bits", {0x0105, 0x0101, 0x8101, 0x8100, 0x8100, 0x0100, 0}, false},
        {"cut in an id", {0x8101}, false},
        {"cut in a key", {0x0105, 0x8101}, false},
        {"cut in a literal", {0x0105, 0x0107, 'a'}, false},
        {"cut in a nested string", {0x0105, 0x010D, 0x0106}, false},
        {"cut after a parameter tag", {0x0105, 0x0101}, false},
        {"nested at the limit", TextParseNested(TEXT_NESTING_MAX), true},
        {"nested past the limit", TextParseNested(TEXT_NESTING_MAX + 1), false},
    };
    for (const TextParseCase& c : cases)
        EXPECT_EQ(TextParseWhole(c.words), c.valid) << c.name;
}

TEST(TextParse, ValidateCodedAlsoWantsATextIdFirst) {
    // The literal's own zero serves as the final word. "\x0003" is split from "a" because a hex
    // escape would take the a as another digit.
    const char16_t* const cases[] = {u"\x0105", u"\x0002\x0105", (u"\x0003" "a\x0001"), u"", u"\x0105\x0004"};
    const bool valid[] = {true, false, false, false, false};
    for (unsigned i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(TextValidateCoded(cases[i]), valid[i]) << i;
}

// The newline is character 10, the lowest one allowed, and 9 is the highest one refused.
TEST(TextParse, ValidateLiteralRejectsCharactersBelowTen) {
    EXPECT_TRUE(TextValidateLiteral(u"plain [text]\n"));
    EXPECT_TRUE(TextValidateLiteral(u""));
    EXPECT_FALSE(TextValidateLiteral(u"a\x0009"));
    EXPECT_FALSE(TextValidateLiteral(u"\x0001"));
}

TEST(TextParse, TextIdsStayBelowTheManifestLimit) {
    TextSetIdLimit(100);
    const CodedWords nestedAtLimit = {0x0105, 0x010D, 0x0100 + 100, 1, 0};
    EXPECT_TRUE(TextParseWhole({0x0100 + 99, 0}));
    EXPECT_FALSE(TextParseWhole({0x0100 + 100, 0}));
    EXPECT_FALSE(TextParseWhole(nestedAtLimit));
    // The second segment's id is 1 * WORD_VALUE_RANGE + 0, so the limit is seen to hold after a
    // concat word as well.
    EXPECT_FALSE(TextParseWhole({0x0105, 2, 0x8101, 0x0100, 0}));
    // Reached even when an expectation above fails, since EXPECT does not leave the test.
    TextSetIdLimit(0);
    EXPECT_TRUE(TextParseWhole(nestedAtLimit));
}

TEST(TextParse, TheLogLineMasksKeysAndStopsWhereTheParseFailed) {
    // The first case stops at 4, so the words behind it are not shown. In the second, 3 stands
    // where the key should go on and is masked with it. The third runs out of words, so no
    // stopping word is added.
    struct {
        CodedWords words;
        std::u16string line;
    } const cases[] = {
        {{0x0105, 0x8123, 0x0456, 4, 0x8777, 0x0888, 0}, u"Bad: 0105 **** **** 0004"},
        {{0x0105, 0x8123, 0x0003, 0x0456, 0}, u"Bad: 0105 **** ****"},
        {{0x0105, 0x0107, 'a'}, u"Bad: 0105 0107 0061"},
        {{}, u"Bad:"},
    };
    for (const auto& c : cases) {
        CLogCatcher log;
        TextLogInvalid("Bad", c.words.data(), c.words.data() + c.words.size());
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{c.line});
    }
}

TEST(TextParse, ALongLogLineIsCut) {
    // The literal never ends, so all 102 words are read and the line is cut to 64: 4 + 64 * 5 + 4
    // = 328 characters.
    CodedWords words = {0x0105, 3};
    words.append(100, u'a');
    CLogCatcher log;
    TextLogInvalid("Bad", words.data(), words.data() + words.size());
    const std::vector<std::u16string> lines = log.Texts(LOG_SEVERITY_ERROR);
    // ASSERT leaves the test here, as lines[0] below needs an element.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), std::u16string(u"Bad:").size() + 64 * 5 + 4);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 4), u" ...");
}

}  // namespace
