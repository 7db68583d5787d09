// The name widgets' rules: each kind's modes, limits and rule words, the
// rule checks a word shows, the checker's marks in the four languages as
// highlight words, the rows' texts, and what bad arguments answer.
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of expected answers for a kind of name. ruleFlags is indexed by the mode's value, so its
// five numbers must stay in the order of the mode enum.
struct NameCrRulesKindCase {
    uint32_t creatorType;
    // Both limits are inclusive: a character's name may have 3 to 19 characters, and the marks
    // test below shows the 20th being rejected.
    uint32_t minEnglish, maxEnglish;
    uint32_t ruleFlags[NAME_MODES];
    std::vector<uint32_t> englishChecks;
};

// Reduces a rule word to its check ids, in the order the rows come out, and drops the bits each
// row consumed. Those bits are compared in RuleWordsBecomeChecksInTableOrder.
std::vector<uint32_t> NameCrRulesChecks(uint32_t ruleFlags) {
    // The call passes no separate capacity, so the array has room for RULE_CHECKS rows; only the
    // first count of them are read.
    NameRuleCheckRow rows[RULE_CHECKS];
    const uint32_t count = NameCreatorChecksOf(ruleFlags, rows);
    std::vector<uint32_t> checks;
    for (uint32_t i = 0; i < count; ++i)
        checks.push_back(rows[i].check);
    return checks;
}

// The highlight words of a checked text as a string of '0' and '1'.
struct NameCrRulesMarked {
    // One digit for each UTF-16 unit of the text, '1' where the edit line would highlight it.
    std::string words;
    uint32_t failed;
    uint32_t vacant;
};

// Runs the same two steps for each text: the checker fills marks, then the marks become one
// highlight word per character. The string makes a mismatch readable, as "0011" for "Ab3c".
NameCrRulesMarked NameCrRulesMark(uint32_t creatorType, uint32_t nameMode, const std::u16string& text) {
    char16_t marks[NAME_EDIT_MAX_CHARS];
    const NameCreatorResult result =
        NameCreatorValidate(creatorType, text.c_str(), NAME_EDIT_MAX_CHARS, nameMode, marks);
    // Sized by the text and not by the marks, since the highlight call is asked for one word per
    // character. An empty text gives no words and so an empty string.
    std::vector<uint32_t> words(text.size());
    // Null stands for "no marks", which highlights the whole text, as BadArgumentsPassNoName
    // shows. A name the checker refused outright would therefore come back as all '1', not all
    // '0'.
    const uint32_t count = NameCreatorHighlightWords(result.markCount ? marks : nullptr, result.markCount,
                                                     uint32_t(text.size()), words.data(), uint32_t(words.size()));
    NameCrRulesMarked marked{std::string(), result.failedRuleFlags, result.vacantCount};
    for (uint32_t i = 0; i < count; ++i)
        marked.words += words[i] ? '1' : '0';
    return marked;
}

}  // namespace

// Every kind offers English alone, with its limits, and the rule word of
// each mode (the guild tag its own); English shows maximum, minimum and
// allowed characters, the tag the no-spaces row before the last.
TEST(NameCreatorRulesTest, KindsModesLimitsAndRuleWords) {
    const std::vector<uint32_t> english = {RULE_CHECK_MAXIMUM_CHARS, RULE_CHECK_MINIMUM_CHARS, RULE_CHECK_ALLOWED_CHARS};
    // The third word of each row is the English one: 0x33 splits into 0x1, 0x2 and 0x30, which are
    // the three rows of the english list, while 0x77 and 0x17 would also bring the native row. The
    // guild tag's 0x73 adds 0x40, the no-spaces row, and so needs a list of its own.
    const NameCrRulesKindCase cases[] = {
        {NAME_CREATOR_TYPE_TEXT, 1, 120, {0x77, 0x77, 0x33, 0x77, 0x17}, english},
        {NAME_CREATOR_TYPE_CHARACTER, 3, 19, {0x77, 0x77, 0x33, 0x77, 0x17}, english},
        {NAME_CREATOR_TYPE_GUILD, 3, 31, {0x77, 0x77, 0x33, 0x77, 0x17}, english},
        {NAME_CREATOR_TYPE_GUILD_RANK, 1, 16, {0x77, 0x77, 0x33, 0x77, 0x17}, english},
        {NAME_CREATOR_TYPE_GUILD_TAG, 2, 4, {0x73, 0x73, 0x73, 0x73, 0x73},
         {RULE_CHECK_MAXIMUM_CHARS, RULE_CHECK_MINIMUM_CHARS, RULE_CHECK_NO_SPACES, RULE_CHECK_ALLOWED_CHARS}},
        {NAME_CREATOR_TYPE_PET, 3, 19, {0x77, 0x77, 0x33, 0x77, 0x17}, english},
    };
    for (const NameCrRulesKindCase& c : cases) {
        uint32_t count = 0;
        const ENameMode* modes = NameCreatorGetModes(c.creatorType, &count);
        // Stops the test here on a wrong count, so that modes[0] is not read from a null or empty
        // list.
        ASSERT_EQ(count, 1u) << c.creatorType;
        EXPECT_EQ(modes[0], NAME_MODE_ENGLISH);
        uint32_t minChars = 0, maxChars = 0;
        NameCreatorGetLengthLimits(c.creatorType, NAME_MODE_ENGLISH, &minChars, &maxChars);
        EXPECT_EQ(minChars, c.minEnglish) << c.creatorType;
        EXPECT_EQ(maxChars, c.maxEnglish) << c.creatorType;
        // Rule words exist for every mode, including those the kind does not offer in its mode
        // list.
        for (uint32_t mode = 0; mode < NAME_MODES; ++mode)
            EXPECT_EQ(NameCreatorGetRuleFlags(c.creatorType, mode), c.ruleFlags[mode]) << c.creatorType << " " << mode;
        EXPECT_EQ(NameCrRulesChecks(NameCreatorGetRuleFlags(c.creatorType, NAME_MODE_ENGLISH)), c.englishChecks)
            << c.creatorType;
    }
    // The outputs start at 7 so that a zero afterwards proves that the refused call wrote them and
    // did not just return.
    uint32_t count = 7, minChars = 7, maxChars = 7;
    EXPECT_EQ(NameCreatorGetModes(NAME_CREATOR_TYPES, &count), nullptr);
    EXPECT_EQ(count, 0u);
    NameCreatorGetLengthLimits(NAME_CREATOR_TYPE_CHARACTER, NAME_MODE_NONE, &minChars, &maxChars);
    EXPECT_EQ(minChars + maxChars, 0u);
    EXPECT_EQ(NameCreatorGetRuleFlags(NAME_CREATOR_TYPES, NAME_MODE_ENGLISH), 0u);
    EXPECT_EQ(NameCreatorGetRuleFlags(NAME_CREATOR_TYPE_CHARACTER, NAME_MODE_NONE), 0u);
}

// Each row takes the bits of its mask that are left; a bit no row knows
// ends the rows with an assertion instead of looping.
TEST(NameCreatorRulesTest, RuleWordsBecomeChecksInTableOrder) {
    // Shows how a word is used up. For 0x17 the rows take 0x1, 0x2 and 0x4, which leaves 0x10; the
    // allowed-characters row has the mask 0x30 but reports only the 0x10 that was there. A word of
    // 0 gives no rows.
    struct {
        uint32_t flags;
        std::vector<NameRuleCheckRow> rows;
    } const cases[] = {
        {0x33, {{RULE_CHECK_MAXIMUM_CHARS, 0x1}, {RULE_CHECK_MINIMUM_CHARS, 0x2}, {RULE_CHECK_ALLOWED_CHARS, 0x30}}},
        {0x77,
         {{RULE_CHECK_MAXIMUM_CHARS, 0x1},
          {RULE_CHECK_MINIMUM_CHARS, 0x2},
          {RULE_CHECK_NATIVE_CHARS, 0x4},
          {RULE_CHECK_NO_SPACES, 0x40},
          {RULE_CHECK_ALLOWED_CHARS, 0x30}}},
        {0x17, {{RULE_CHECK_MAXIMUM_CHARS, 0x1}, {RULE_CHECK_MINIMUM_CHARS, 0x2}, {RULE_CHECK_NATIVE_CHARS, 0x4},
                {RULE_CHECK_ALLOWED_CHARS, 0x10}}},
        {0x28, {{RULE_CHECK_RESERVED, 0x8}, {RULE_CHECK_ALLOWED_CHARS, 0x20}}},
        {0, {}},
    };
    for (const auto& c : cases) {
        NameRuleCheckRow rows[RULE_CHECKS];
        const uint32_t count = NameCreatorChecksOf(c.flags, rows);
        // Must be an ASSERT: the loop below indexes the expected rows by count, and a larger count
        // would read past their end.
        ASSERT_EQ(count, c.rows.size()) << c.flags;
        for (uint32_t i = 0; i < count; ++i) {
            EXPECT_EQ(rows[i].check, c.rows[i].check) << c.flags << " row " << i;
            EXPECT_EQ(rows[i].consumedFlags, c.rows[i].consumedFlags) << c.flags << " row " << i;
        }
    }
    CAssertCatcher catcher;
    NameRuleCheckRow rows[RULE_CHECKS];
    // 0x81 holds a known and an unknown bit: 0x1 becomes the maximum row, then 0x80 is left over
    // and matches nothing. The row already found is still counted, hence 1.
    EXPECT_EQ(NameCreatorChecksOf(0x81, rows), 1u);
    EXPECT_TRUE(catcher.Saw("consumedNameRuleFlags"));
}

// The checker's answer row by row in the four languages: which characters
// the edit line highlights, the failed rules and the room left.
TEST(NameCreatorRulesTest, MarkedCharactersInEveryLanguage) {
    // Marks and failed rules are separate answers. "Al" and the Korean "Kim" fail as a whole, so
    // they have no marked character. In "Anna marie" only the small m after the space is marked,
    // and in "Ab3c" the c after the digit is marked along with the digit. A space is accepted in
    // an English character name, but fails a guild tag.
    struct {
        uint32_t creatorType;
        uint32_t nameMode;
        std::u16string text;
        const char* words;
        uint32_t failed;
        // For English names this is the maximum less the length, so "Alice" leaves 19 - 5 = 14. It
        // stops at 0 when the name is too long and does not wrap around.
        uint32_t vacant;
    } const cases[] = {
        {NAME_CREATOR_TYPE_CHARACTER, NAME_MODE_ENGLISH, u"Alice", "00000", 0, 14},
        {NAME_CREATOR_TYPE_CHARACTER, NAME_MODE_ENGLISH, u"Al", "00", NAME_FAILED_TOO_SHORT, 17},
        {NAME_CREATOR_TYPE_CHARACTER, NAME_MODE_ENGLISH, u"", "", NAME_FAILED_TOO_SHORT, 19},
        {NAME_CREATOR_TYPE_CHARACTER, NAME_MODE_ENGLISH, u"Anna marie", "0000010000", NAME_FAILED_FOREIGN, 9},
        {NAME_CREATOR_TYPE_CHARACTER, NAME_MODE_ENGLISH, u"Ab3c", "0011", NAME_FAILED_FOREIGN | NAME_FAILED_DIGIT, 15},
        // One over the maximum: the character past it is marked.
        {NAME_CREATOR_TYPE_CHARACTER, NAME_MODE_ENGLISH, u"Abcdefghijklmnopqrst", "00000000000000000001",
         NAME_FAILED_TOO_LONG, 0},
        {NAME_CREATOR_TYPE_GUILD_TAG, NAME_MODE_ENGLISH, u"Ab C", "0010", NAME_FAILED_SPACE, 0},
        {NAME_CREATOR_TYPE_CHARACTER, NAME_MODE_KOREAN, u"홍길동", "000", 0, 16},
        {NAME_CREATOR_TYPE_CHARACTER, NAME_MODE_KOREAN, u"金홍길", "100", NAME_FAILED_FOREIGN, 16},
        {NAME_CREATOR_TYPE_CHARACTER, NAME_MODE_KOREAN, u"Kim", "000", NAME_FAILED_NO_NATIVE, 16},
        {NAME_CREATOR_TYPE_CHARACTER, NAME_MODE_CHINESE_SIMPLIFIED, u"张伟", "00", 0, 12},
        {NAME_CREATOR_TYPE_CHARACTER, NAME_MODE_CHINESE_SIMPLIFIED, u"张 伟", "010",
         NAME_FAILED_FOREIGN | NAME_FAILED_SPACE, 11},
        {NAME_CREATOR_TYPE_CHARACTER, NAME_MODE_CHINESE_TRADITIONAL, u"張偉", "00", 0, 12},
        {NAME_CREATOR_TYPE_CHARACTER, NAME_MODE_JAPANESE, u"さくら", "000", 0, 10},
        {NAME_CREATOR_TYPE_CHARACTER, NAME_MODE_JAPANESE, u"サクラ・", "0001", NAME_FAILED_FOREIGN, 8},
    };
    for (const auto& c : cases) {
        const NameCrRulesMarked marked = NameCrRulesMark(c.creatorType, c.nameMode, c.text);
        // The case number is the distance of c from the start of the array, which works only while
        // c is a reference into cases and not a copy.
        EXPECT_EQ(marked.words, c.words) << "case " << (&c - cases);
        EXPECT_EQ(marked.failed, c.failed) << "case " << (&c - cases);
        EXPECT_EQ(marked.vacant, c.vacant) << "case " << (&c - cases);
    }
}

// Arguments the checker cannot take fail the name without marks, so every
// character is highlighted; nothing asserts, so outside text may come here.
TEST(NameCreatorRulesTest, BadArgumentsPassNoName) {
    CAssertCatcher catcher;
    // Filled with x so that a zero in front shows the checker ended the buffer itself. The four
    // units cover the largest capacity used in the cases below.
    char16_t marks[4] = {u'x', u'x', u'x', u'x'};
    struct {
        // Each row spoils one argument and leaves the others good: an unknown kind, no mode, a
        // capacity of 1 for three letters, and a null text.
        uint32_t creatorType, nameMode, capacity;
        const char16_t* text;
    } const cases[] = {
        {NAME_CREATOR_TYPES, NAME_MODE_ENGLISH, 4, u"Abc"},
        {NAME_CREATOR_TYPE_CHARACTER, NAME_MODE_NONE, 4, u"Abc"},
        {NAME_CREATOR_TYPE_CHARACTER, NAME_MODE_ENGLISH, 1, u"Abc"},
        {NAME_CREATOR_TYPE_CHARACTER, NAME_MODE_ENGLISH, 4, nullptr},
    };
    for (const auto& c : cases) {
        const NameCreatorResult result = NameCreatorValidate(c.creatorType, c.text, c.capacity, c.nameMode, marks);
        EXPECT_EQ(result.failedRuleFlags, NAME_FAILED_FOREIGN) << "case " << (&c - cases);
        EXPECT_EQ(result.markCount, 0u);
        EXPECT_EQ(marks[0], 0);
    }
    // The catcher was made before the loop, so this count covers all four refused calls.
    EXPECT_EQ(catcher.Count(), 0u);
    uint32_t words[3] = {7, 7, 7};
    EXPECT_EQ(NameCreatorHighlightWords(nullptr, 0, 3, words, 3), 3u);
    EXPECT_EQ(words[0] & words[1] & words[2], 1u);
    // Words past the caller's room are not written.
    EXPECT_EQ(NameCreatorHighlightWords(u"ab", 2, 5, words, 2), 2u);
    // This 1 was left by the call before; the second call has room for two words and must not
    // touch the third.
    EXPECT_EQ(words[2], 1u);
}

// The check a server makes of a character's name typed here.
TEST(NameCreatorRulesTest, ServerCheckOfAName) {
    // Takes no mode and answers yes or no. The space is accepted because both words begin with a
    // capital.
    EXPECT_TRUE(NameCreatorIsValidName(NAME_CREATOR_TYPE_CHARACTER, u"Anna Marie"));
    // Each name breaks a rule: no capital at the start, 2 letters where 3 are needed, 20 where 19
    // are allowed, a digit, and nothing typed.
    for (const char16_t* bad : {u"anna", u"Jo", u"Abcdefghijklmnopqrst", u"Bob7", u""})
        EXPECT_FALSE(NameCreatorIsValidName(NAME_CREATOR_TYPE_CHARACTER, bad));
    EXPECT_FALSE(NameCreatorIsValidName(NAME_CREATOR_TYPES, u"Anna"));
    EXPECT_FALSE(NameCreatorIsValidName(NAME_CREATOR_TYPE_CHARACTER, nullptr));
}

// The row texts by check, mode and kind; modes without a row of their own
// and checks outside the table assert and take the stated fall-backs.
TEST(NameCreatorRulesTest, RowTexts) {
    // The kind matters as well as the mode: allowed characters in Korean give 48260 for a
    // character but 46632 for a guild tag. With no mode, the maximum row gives 49800 for both
    // outcomes and does not assert.
    struct {
        uint32_t check, nameMode, creatorType;
        uint32_t passed, failed;
    } const cases[] = {
        {RULE_CHECK_MAXIMUM_CHARS, NAME_MODE_ENGLISH, NAME_CREATOR_TYPE_CHARACTER, 48874, 48556},
        {RULE_CHECK_MINIMUM_CHARS, NAME_MODE_KOREAN, NAME_CREATOR_TYPE_CHARACTER, 48382, 47565},
        {RULE_CHECK_ALLOWED_CHARS, NAME_MODE_CHINESE_SIMPLIFIED, NAME_CREATOR_TYPE_CHARACTER, 49159, 46729},
        {RULE_CHECK_ALLOWED_CHARS, NAME_MODE_CHINESE_TRADITIONAL, NAME_CREATOR_TYPE_CHARACTER, 49501, 49063},
        {RULE_CHECK_ALLOWED_CHARS, NAME_MODE_ENGLISH, NAME_CREATOR_TYPE_GUILD_TAG, 47958, 48983},
        {RULE_CHECK_ALLOWED_CHARS, NAME_MODE_JAPANESE, NAME_CREATOR_TYPE_CHARACTER, 48438, 46385},
        {RULE_CHECK_ALLOWED_CHARS, NAME_MODE_KOREAN, NAME_CREATOR_TYPE_CHARACTER, 48260, 46740},
        {RULE_CHECK_ALLOWED_CHARS, NAME_MODE_KOREAN, NAME_CREATOR_TYPE_GUILD_TAG, 46632, 46687},
        {RULE_CHECK_NATIVE_CHARS, NAME_MODE_CHINESE_SIMPLIFIED, NAME_CREATOR_TYPE_CHARACTER, 48186, 47118},
        {RULE_CHECK_NATIVE_CHARS, NAME_MODE_CHINESE_TRADITIONAL, NAME_CREATOR_TYPE_CHARACTER, 47736, 48552},
        {RULE_CHECK_NATIVE_CHARS, NAME_MODE_JAPANESE, NAME_CREATOR_TYPE_CHARACTER, 46435, 48738},
        {RULE_CHECK_NATIVE_CHARS, NAME_MODE_KOREAN, NAME_CREATOR_TYPE_CHARACTER, 48912, 47113},
        {RULE_CHECK_RESERVED, NAME_MODE_ENGLISH, NAME_CREATOR_TYPE_CHARACTER, 46326, 47690},
        {RULE_CHECK_NO_SPACES, NAME_MODE_ENGLISH, NAME_CREATOR_TYPE_GUILD_TAG, 47653, 46314},
        {RULE_CHECK_MAXIMUM_CHARS, NAME_MODE_NONE, NAME_CREATOR_TYPE_CHARACTER, 49800, 49800},
    };
    {
        // Lives in its own block so that the zero count covers the table's rows alone and this
        // catcher is gone before the next one expects assertions.
        CAssertCatcher catcher;
        for (const auto& c : cases) {
            EXPECT_EQ(Ui::NameRuleRowTextId(c.check, c.nameMode, c.creatorType, true), c.passed) << "case " << (&c - cases);
            EXPECT_EQ(Ui::NameRuleRowTextId(c.check, c.nameMode, c.creatorType, false), c.failed) << "case " << (&c - cases);
        }
        EXPECT_EQ(catcher.Count(), 0u);
    }
    CAssertCatcher catcher;
    // English has no native-characters text, so the call asserts and falls back to 46326, the same
    // id the reserved check shows when passed.
    EXPECT_EQ(Ui::NameRuleRowTextId(RULE_CHECK_NATIVE_CHARS, NAME_MODE_ENGLISH, NAME_CREATOR_TYPE_CHARACTER, true), 46326u);
    EXPECT_TRUE(catcher.Saw("No valid case for switch variable 'm_nameMode'"));
    // An unknown check falls back to a different id, 49800, and its assertion names the check
    // instead of the mode.
    EXPECT_EQ(Ui::NameRuleRowTextId(RULE_CHECKS, NAME_MODE_ENGLISH, NAME_CREATOR_TYPE_CHARACTER, true), 49800u);
    EXPECT_TRUE(catcher.Saw("No valid case for switch variable 'm_rulesCheck'"));
}
