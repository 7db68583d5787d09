/*
 * Runs NameCheck, NameGetLimits and NameGetModes against tables of names and expected results.
 * Most name cases go through NameRulesExpect, which calls NameRulesRun for each row and compares
 * three outputs: the rewritten name, the failure flags and the vacant count. The expected names
 * show that a rejected unit becomes '#', while a name too long for the buffer is cut instead.
 * Tests that pass bad arguments hold a CAssertCatcher, so that the assertion texts can be compared
 * as well. The vacant counts are the maximum of the kind and mode minus the cells used, so a
 * change of limits shifts them too.
 */
#include "Services/GameLib/NameRules.h"

#include "Services/GameLib/CjkCharSets.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Unsigned copies of the modes, so that the tables can hold real modes and out-of-range values
// such as 99 in fields of one type.
constexpr unsigned NAME_RULES_TEST_CHS = NAME_MODE_CHINESE_SIMPLIFIED;
constexpr unsigned NAME_RULES_TEST_CHT = NAME_MODE_CHINESE_TRADITIONAL;
constexpr unsigned NAME_RULES_TEST_EN = NAME_MODE_ENGLISH;
constexpr unsigned NAME_RULES_TEST_JA = NAME_MODE_JAPANESE;
constexpr unsigned NAME_RULES_TEST_KO = NAME_MODE_KOREAN;

// The three outputs of one NameCheck call. vacant is signed because a name past the maximum gives
// a negative count: nine ideographs of two cells against 16 give -2.
struct NameRulesResult {
    std::u16string dst;
    unsigned failed;
    int vacant;
};

// cchMaxDst counts the terminator: with 4, "Alexander" comes back as "Ale". The default is the
// creator's full capacity, so that the limits of the kind and mode decide the outcome, not the
// buffer.
NameRulesResult NameRulesRun(unsigned type, unsigned mode, const std::u16string& src,
                             unsigned cchMaxDst = NAME_CREATOR_MAX_DST_CHARS) {
    // One unit longer than the size NameCheck is told, and filled with '?', so leftover filler
    // would show up in the compared name.
    std::vector<char16_t> dst(cchMaxDst + 1, u'?');
    NameRulesResult result{};
    NameCheck(type, dst.data(), src.c_str(), cchMaxDst, mode, &result.failed, &result.vacant);
    result.dst = dst.data();
    return result;
}

// A capitalised Latin name of the given length.
std::u16string NameRulesLatin(unsigned chars) {
    // chars must be at least 1: it is unsigned, so 0 would wrap to a huge length.
    // NameRulesLatin(3) gives "Aaa", which keeps to the rule of a capital at the start of a word.
    return u"A" + std::u16string(chars - 1, u'a');
}

struct NameRulesCase {
    unsigned type;
    unsigned mode;
    std::u16string src;
    std::u16string dst;
    unsigned failed;
    int vacant;
};

void NameRulesExpect(const std::vector<NameRulesCase>& cases) {
    // c has to stay a reference, because the messages work out the row's index from its address
    // within the vector. The checks are EXPECT and not ASSERT, so one failing row does not hide
    // the rows after it.
    for (const NameRulesCase& c : cases) {
        const NameRulesResult result = NameRulesRun(c.type, c.mode, c.src);
        EXPECT_EQ(result.dst, c.dst) << "kind " << c.type << " mode " << c.mode << " case "
                                     << (&c - cases.data());
        EXPECT_EQ(result.failed, c.failed) << "kind " << c.type << " mode " << c.mode
                                           << " case " << (&c - cases.data());
        EXPECT_EQ(result.vacant, c.vacant) << "kind " << c.type << " mode " << c.mode
                                           << " case " << (&c - cases.data());
    }
}

// Kind 1 holds 3 to 19 cells here and a Latin letter takes one, so "Alice" leaves 19 - 5 = 14.
// Rejected units still count: "Ab3c" becomes "Ab##" and leaves 15. An empty name is only too
// short, as English has no separate demand for native letters.
TEST(NameRulesTest, EnglishNames) {
    NameRulesExpect({
        {1, NAME_RULES_TEST_EN, u"Alice", u"Alice", 0, 14},
        {1, NAME_RULES_TEST_EN, u"Jo", u"Jo", NAME_FAILED_TOO_SHORT, 17},
        {1, NAME_RULES_TEST_EN, u"", u"", NAME_FAILED_TOO_SHORT, 19},
        // A word may not start in lower case, nor a name with a space.
        {1, NAME_RULES_TEST_EN, u"Anna marie", u"Anna #arie", NAME_FAILED_FOREIGN, 9},
        {1, NAME_RULES_TEST_EN, u"Anna Marie", u"Anna Marie", 0, 9},
        {1, NAME_RULES_TEST_EN, u"alice", u"#lice", NAME_FAILED_FOREIGN, 14},
        {1, NAME_RULES_TEST_EN, u" Bob", u"#Bob", NAME_FAILED_FOREIGN, 15},
        {1, NAME_RULES_TEST_EN, u"Anna ", u"Anna#", NAME_FAILED_FOREIGN, 14},
        {1, NAME_RULES_TEST_EN, u"Ann  Lee", u"Ann #Lee", NAME_FAILED_FOREIGN, 11},
        // Upper case only at a word's start without free capitals.
        {1, NAME_RULES_TEST_EN, u"McDonald", u"Mc#onald", NAME_FAILED_FOREIGN, 11},
        {2, NAME_RULES_TEST_EN, u"McDonald", u"McDonald", 0, 23},
        {2, NAME_RULES_TEST_EN, u"mcdonald", u"#cdonald", NAME_FAILED_FOREIGN, 23},
        {4, NAME_RULES_TEST_EN, u"ab", u"ab", 0, 2},
        // A digit is never allowed, and the next letter starts a word.
        {1, NAME_RULES_TEST_EN, u"Ab3c", u"Ab##", NAME_FAILED_FOREIGN | NAME_FAILED_DIGIT, 15},
        {1, NAME_RULES_TEST_EN, u"Ab3Cd", u"Ab#Cd", NAME_FAILED_FOREIGN | NAME_FAILED_DIGIT, 14},
        // Only the listed accented letters.
        {1, NAME_RULES_TEST_EN, u"Zoë Œuvre", u"Zoë Œuvre", 0, 10},
        {1, NAME_RULES_TEST_EN, u"Ìlia", u"#lia", NAME_FAILED_FOREIGN, 15},
        {1, NAME_RULES_TEST_EN, u"Åsa", u"#sa", NAME_FAILED_FOREIGN, 16},
        // Surrogate pairs and private use are two and one rejected units.
        {1, NAME_RULES_TEST_EN, u"Bob\U0001F600", u"Bob##", NAME_FAILED_FOREIGN, 14},
        {1, NAME_RULES_TEST_EN, u"Bo\uE000b", u"Bo#b", NAME_FAILED_FOREIGN, 15},
        // Kinds 0 and 4 allow no spaces.
        {0, NAME_RULES_TEST_EN, u"John Smith", u"John#Smith", NAME_FAILED_SPACE, 110},
    });
}

// A Hangul syllable takes one cell, so three of them leave 19 - 3 = 16. Kind 1 accepts a digit or
// an inner space, but not a space at the end. A name of Latin letters alone keeps its text and
// fails only for having no native letter.
TEST(NameRulesTest, KoreanNames) {
    NameRulesExpect({
        {1, NAME_RULES_TEST_KO, u"홍길동", u"홍길동", 0, 16},
        {1, NAME_RULES_TEST_KO, u"홍길동7", u"홍길동7", 0, 15},
        {1, NAME_RULES_TEST_KO, u"홍 길동", u"홍 길동", 0, 15},
        {1, NAME_RULES_TEST_KO, u"홍길a", u"홍길a", 0, 16},
        {1, NAME_RULES_TEST_KO, u"Kim", u"Kim", NAME_FAILED_NO_NATIVE, 16},
        {1, NAME_RULES_TEST_KO, u"홍길동 ", u"홍길동#", NAME_FAILED_FOREIGN, 15},
        {1, NAME_RULES_TEST_KO, u"金홍길", u"#홍길", NAME_FAILED_FOREIGN, 16},
        {1, NAME_RULES_TEST_KO, u"홍7A", u"홍7#", NAME_FAILED_FOREIGN, 16},
        {1, NAME_RULES_TEST_KO, u"", u"", NAME_FAILED_TOO_SHORT | NAME_FAILED_NO_NATIVE, 19},
        // Kind 0 forbids digits and spaces and replaces them.
        {0, NAME_RULES_TEST_KO, u"홍길동 7", u"홍길동##", NAME_FAILED_DIGIT | NAME_FAILED_SPACE, 115},
    });
}

// An ideograph takes two cells outside kind 4, and a rejected one counts as the single cell of its
// '#'. So two good ideographs leave 16 - 4 = 12, while two foreign ones leave 14 and are then also
// too short and without a native letter. A unit marked for length keeps its own width in the
// count: nine ideographs give 16 - 18 = -2, not -1.
TEST(NameRulesTest, ChineseNames) {
    NameRulesExpect({
        {1, NAME_RULES_TEST_CHS, u"张伟", u"张伟", 0, 12},
        {1, NAME_RULES_TEST_CHT, u"張偉", u"張偉", 0, 12},
        // Each mode's ideographs only.
        {1, NAME_RULES_TEST_CHS, u"張偉", u"##",
         NAME_FAILED_TOO_SHORT | NAME_FAILED_NO_NATIVE | NAME_FAILED_FOREIGN, 14},
        {1, NAME_RULES_TEST_CHT, u"张伟", u"##",
         NAME_FAILED_TOO_SHORT | NAME_FAILED_NO_NATIVE | NAME_FAILED_FOREIGN, 14},
        {1, NAME_RULES_TEST_CHS, u"张伟1", u"张伟#", NAME_FAILED_FOREIGN | NAME_FAILED_DIGIT, 11},
        {1, NAME_RULES_TEST_CHS, u"张 伟", u"张#伟", NAME_FAILED_FOREIGN | NAME_FAILED_SPACE, 11},
        {1, NAME_RULES_TEST_CHS, u"张伟Li", u"张伟#i", NAME_FAILED_FOREIGN, 10},
        {3, NAME_RULES_TEST_CHS, u"张Li", u"张Li", 0, 12},
        {1, NAME_RULES_TEST_CHS, u"", u"", NAME_FAILED_TOO_SHORT | NAME_FAILED_NO_NATIVE, 16},
        // Kind 4 counts an ideograph as one cell.
        {4, NAME_RULES_TEST_CHS, u"张伟", u"张伟", 0, 2},
        {4, NAME_RULES_TEST_CHS, u"张伟明华强", u"张伟明华#", NAME_FAILED_TOO_LONG, -1},
        // Nine ideographs are 18 cells of 16.
        {1, NAME_RULES_TEST_CHS, u"张伟明华强张伟明华", u"张伟明华强张伟明#", NAME_FAILED_TOO_LONG, -2},
    });
}

// Kana, kanji, the dot and the long mark take two cells each and Latin letters one: the mixed name
// with "Miki" uses 4 + 2 + 6 = 12 of 16. In kind 4 each kana is one cell, so the fifth one passes
// the maximum of 4. A space raises the foreign and the space flag together.
TEST(NameRulesTest, JapaneseNames) {
    // The row with this kanji proves something only while the character table lists it as
    // second-level, so the test stops here if that changes.
    ASSERT_EQ(CjkCharSets(u'弌') & CJK_SET_JAPANESE_SECOND, CJK_SET_JAPANESE_SECOND);
    NameRulesExpect({
        {1, NAME_RULES_TEST_JA, u"さくら", u"さくら", 0, 10},
        {1, NAME_RULES_TEST_JA, u"山田", u"山田", 0, 12},
        {1, NAME_RULES_TEST_JA, u"サクラ・ミキ", u"サクラ・ミキ", 0, 4},
        {1, NAME_RULES_TEST_JA, u"ラーメン", u"ラーメン", 0, 8},
        {3, NAME_RULES_TEST_JA, u"Miki・さくら", u"Miki・さくら", 0, 4},
        // The dot and the mark need a letter or kana before them; no name
        // ends in a dot.
        {1, NAME_RULES_TEST_JA, u"サクラ・", u"サクラ#", NAME_FAILED_FOREIGN, 8},
        {1, NAME_RULES_TEST_JA, u"・サクラ", u"#サクラ", NAME_FAILED_FOREIGN, 8},
        {1, NAME_RULES_TEST_JA, u"ーラ", u"#ラ", NAME_FAILED_FOREIGN, 12},
        // Second-level kanji and Hangul are foreign.
        {1, NAME_RULES_TEST_JA, u"山田弌", u"山田#", NAME_FAILED_FOREIGN, 11},
        {1, NAME_RULES_TEST_JA, u"さくら한", u"さくら#", NAME_FAILED_FOREIGN, 9},
        {1, NAME_RULES_TEST_JA, u"Sakura", u"Sakura", NAME_FAILED_NO_NATIVE, 10},
        {1, NAME_RULES_TEST_JA, u"さくら 1", u"さくら##",
         NAME_FAILED_FOREIGN | NAME_FAILED_DIGIT | NAME_FAILED_SPACE, 8},
        {1, NAME_RULES_TEST_JA, u"さくら ", u"さくら#", NAME_FAILED_FOREIGN | NAME_FAILED_SPACE, 9},
        {4, NAME_RULES_TEST_JA, u"さくらさく", u"さくらさ#", NAME_FAILED_TOO_LONG, -1},
    });
}

// Checks both sides of the limit. With a maximum of 19, 25 letters keep the first 19, turn the
// other six into '#' and leave -6. At 121 letters the capacity comes first: the name is cut to 120
// before counting, so vacant is 0 and no '#' appears, yet the name is still reported as too long.
TEST(NameRulesTest, LongestNamesPassAndOneMoreIsMarked) {
    NameRulesExpect({
        {2, NAME_RULES_TEST_EN, NameRulesLatin(31), NameRulesLatin(31), 0, 0},
        {2, NAME_RULES_TEST_EN, NameRulesLatin(32), NameRulesLatin(31) + u"#",
         NAME_FAILED_TOO_LONG, -1},
        {1, NAME_RULES_TEST_EN, NameRulesLatin(25), NameRulesLatin(19) + u"######",
         NAME_FAILED_TOO_LONG, -6},
        {1, NAME_RULES_TEST_KO, std::u16string(19, u'가'), std::u16string(19, u'가'), 0, 0},
        {1, NAME_RULES_TEST_JA, std::u16string(8, u'さ'), std::u16string(8, u'さ'), 0, 0},
        {0, NAME_RULES_TEST_EN, NameRulesLatin(120), NameRulesLatin(120), 0, 0},
        // Beyond the creator's capacity: cut, within the maximum.
        {0, NAME_RULES_TEST_EN, NameRulesLatin(121), NameRulesLatin(120), NAME_FAILED_TOO_LONG, 0},
    });
}

// Four units hold three letters and the terminator. The vacant count follows the cut name, 19 - 3
// = 16, and three letters still meet the minimum, so too long is the only flag.
TEST(NameRulesTest, ASmallBufferCutsTheName) {
    const NameRulesResult cut = NameRulesRun(1, NAME_RULES_TEST_EN, u"Alexander", 4);
    EXPECT_EQ(cut.dst, u"Ale");
    EXPECT_EQ(cut.failed, NAME_FAILED_TOO_LONG);
    EXPECT_EQ(cut.vacant, 16);

    // Room for the terminator alone gives an empty name, which is too long for the buffer and too
    // short for the rules at once, and raises one assertion.
    CAssertCatcher catcher;
    const NameRulesResult none = NameRulesRun(1, NAME_RULES_TEST_EN, u"Bob", 1);
    EXPECT_EQ(none.dst, u"");
    EXPECT_EQ(none.failed, NAME_FAILED_TOO_LONG | NAME_FAILED_TOO_SHORT);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"1 < maxDstChars"});
}

// Whichever argument is bad, the call has to report a failure, so that a caller who looks only at
// the flags does not accept the name.
TEST(NameRulesTest, BadArgumentsAssertAndNothingPasses) {
    struct Case {
        unsigned type;
        unsigned mode;
        unsigned cchMaxDst;
        const char* assertion;
    };
    const Case cases[] = {
        {1, NAME_MODES, 8, "(unsigned)nameMode < NAME_MODES"},
        {NAME_CREATOR_TYPES, NAME_RULES_TEST_EN, 8, "type < NAME_CREATOR_TYPES"},
        {1, NAME_RULES_TEST_EN, 0, "cchMaxDst"},
    };
    for (const Case& c : cases) {
        // A new catcher for each row, so that the list compared below holds only this row's
        // assertion.
        CAssertCatcher catcher;
        // The outputs start with values that differ from the expected ones, which proves that
        // NameCheck wrote them.
        char16_t dst[8] = {u'?', u'?'};
        unsigned failed = 0;
        int vacant = 7;
        NameCheck(c.type, dst, u"Alice", c.cchMaxDst, c.mode, &failed, &vacant);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{c.assertion});
        EXPECT_EQ(failed, NAME_FAILED_FOREIGN) << c.assertion;
        EXPECT_EQ(vacant, 0) << c.assertion;
        // With a capacity of 0 there is no room even for a terminator, so the first unit must keep
        // its '?'. Otherwise the name is emptied.
        EXPECT_EQ(dst[0], c.cchMaxDst ? u'\0' : u'?') << c.assertion;
    }

    // Two null pointers in one call: both are reported, in this order, and the flags are still
    // written through the pointer that is valid.
    CAssertCatcher catcher;
    unsigned failed = 0;
    NameCheck(1, nullptr, u"Alice", 8, NAME_RULES_TEST_EN, &failed, nullptr);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"dst", "vacantEnglishCount"}));
    EXPECT_EQ(failed, NAME_FAILED_FOREIGN);
}

// The names are indexed by mode, so their order must follow the mode values. Each has three
// characters, which fits the narrowest range, kind 4 with 2 to 4 cells, and also the minimum of 4
// where an ideograph or kana counts as two.
TEST(NameRulesTest, EveryKindSatisfiesEveryModesChecker) {
    // Names within the limits of every kind.
    const std::u16string names[NAME_MODES] = {u"张伟明", u"張偉明", u"Ann", u"さくら", u"홍길동"};
    CAssertCatcher catcher;
    for (unsigned type = 0; type < NAME_CREATOR_TYPES; ++type) {
        for (unsigned mode = 0; mode < NAME_MODES; ++mode) {
            const NameRulesResult result = NameRulesRun(type, mode, names[mode]);
            EXPECT_EQ(result.dst, names[mode]) << type << " " << mode;
            EXPECT_EQ(result.failed, 0u) << type << " " << mode;
        }
    }
    // No valid pair of kind and mode may raise an assertion, even when its result is right.
    EXPECT_EQ(catcher.Count(), 0u);
}

// Limits are in cells, so the same kind differs by mode: kind 2 allows 31 in English and Korean
// but 16 in Japanese. A mode out of range gives 0 and 0.
TEST(NameRulesTest, LimitsFollowTheKindAndMode) {
    struct Case {
        unsigned type;
        unsigned mode;
        unsigned min;
        unsigned max;
    };
    const Case cases[] = {
        {0, NAME_RULES_TEST_CHS, 1, 120}, {1, NAME_RULES_TEST_CHS, 4, 16},
        {1, NAME_RULES_TEST_CHT, 3, 16},  {1, NAME_RULES_TEST_EN, 3, 19},
        {2, NAME_RULES_TEST_EN, 3, 31},   {2, NAME_RULES_TEST_JA, 4, 16},
        {2, NAME_RULES_TEST_KO, 3, 31},   {3, NAME_RULES_TEST_KO, 1, 16},
        {4, NAME_RULES_TEST_JA, 2, 4},    {5, NAME_RULES_TEST_KO, 3, 19},
        {1, NAME_MODES, 0, 0},            {5, 99, 0, 0},
    };
    for (const Case& c : cases) {
        // Preset to 99, a value no row expects, so that a limit left unwritten fails the
        // comparison.
        unsigned min = 99, max = 99;
        NameGetLimits(c.type, c.mode, &min, &max);
        EXPECT_EQ(min, c.min) << c.type << " " << c.mode;
        EXPECT_EQ(max, c.max) << c.type << " " << c.mode;
    }
}

// Lists A and C give a single mode per territory here, while list B adds English after the native
// one and does not repeat it where English is already the mode. A territory with no entry, such as
// 1000, falls back to English.
TEST(NameRulesTest, ModesFollowTheListAndTerritory) {
    struct Case {
        unsigned list;
        unsigned territory;
        std::vector<ENameMode> modes;
    };
    const Case cases[] = {
        {NAME_MODE_LIST_A, 0, {NAME_MODE_ENGLISH}},
        {NAME_MODE_LIST_A, 2, {NAME_MODE_KOREAN}},
        {NAME_MODE_LIST_C, 4, {NAME_MODE_CHINESE_TRADITIONAL}},
        {NAME_MODE_LIST_C, 5, {NAME_MODE_JAPANESE}},
        {NAME_MODE_LIST_A, 7, {NAME_MODE_CHINESE_SIMPLIFIED}},
        {NAME_MODE_LIST_B, 1, {NAME_MODE_ENGLISH}},
        {NAME_MODE_LIST_B, 2, {NAME_MODE_KOREAN, NAME_MODE_ENGLISH}},
        {NAME_MODE_LIST_B, 6, {NAME_MODE_CHINESE_SIMPLIFIED, NAME_MODE_ENGLISH}},
        {NAME_MODE_LIST_B, 8, {NAME_MODE_ENGLISH}},
        {NAME_MODE_LIST_A, 1000, {NAME_MODE_ENGLISH}},
    };
    for (const Case& c : cases) {
        unsigned count = 99;
        const ENameMode* modes = NameGetModes(c.list, c.territory, &count);
        // Stops the test before the range below is built from a null pointer.
        ASSERT_NE(modes, nullptr);
        EXPECT_EQ(std::vector<ENameMode>(modes, modes + count), c.modes)
            << c.list << " " << c.territory;
    }

    // A list out of range returns null and also sets the count to 0, so a loop over the result
    // does nothing.
    CAssertCatcher catcher;
    unsigned count = 99;
    EXPECT_EQ(NameGetModes(NAME_MODE_LISTS, 0, &count), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"list < NAME_MODE_LISTS"});
}

}  // namespace
