/*
 * Runs the chat filter over single units, hand-written texts and the whole word list, then checks
 * the constant trie it walks and the generator tool that writes such tries. Masking cases go
 * through ConstFilterTestRun, which filters a copy and returns it for comparison. The trie checks
 * hold what the matcher relies on: sorted children for its binary search and a cursor array as
 * long as the longest word. The generator tests run the tool as a shell command on small tables
 * and compare its messages, exit status and written files.
 */
#include "Game/Const/ConstFilter.h"

#include "Game/Const/ConstFilterWords.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFilterWords.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Takes the text by value because the filter edits in place; the caller's string stays as it was.
// An empty text works too, since data() then points at the terminator.
std::u16string ConstFilterTestRun(std::u16string text, uint32_t level) {
    ConstFilterChat(text.data(), level);
    return text;
}

TEST(ConstFilter, NormalizesUnits) {
    struct Case {
        char16_t unit;
        char16_t normal;
    };
    // Most cases sit on both sides of a range's edge, such as 0x2010 and 0x2670 inside and 0x200F
    // and 0x2671 outside. Full-width units pass through two steps: 0xFF21 less 0xFEE0 is 0x41,
    // "A", which then becomes "a". Half-width kana go through the offset table: 0xFF82 is entry
    // 28, which holds 35, and 0x3041 + 35 is 0x3064.
    const Case cases[] = {
        {u'A', u'a'},       {u'Z', u'z'},       {u'a', u'a'},       {u'0', u'0'},        {u'9', u'9'},
        {0xFF21, u'a'},     {0xFF41, u'a'},     {0xFF10, u'0'},     {0xFF01, u' '},      {0xFF5E, u' '},
        {u' ', u' '},       {u'/', u' '},       {u'-', u' '},       {u':', u' '},        {u'@', u' '},
        {u'[', u' '},       {u'`', u' '},       {u'{', u' '},       {u'~', u' '},        {0xBF, u' '},
        {0xC0, 0xC0},       {0xE9, 0xE9},       {0xFF, 0xFF},       {0x1F, 0x1F},        {u'\t', u'\t'},
        {0x3000, u' '},     {0x3001, u' '},     {0x301F, u' '},     {0x3020, 0x3020},    {0x2010, u' '},
        {0x2026, u' '},     {0x2670, u' '},     {0x2671, 0x2671},   {0x200F, 0x200F},    {0xFF61, u' '},
        {0xFF65, u' '},     {0x30A1, 0x3041},   {0x30AB, 0x304B},   {0x30F6, 0x3096},    {0x30A0, 0x30A0},
        {0x30F7, 0x30F7},   {0x30FC, 0x30FC},   {0x3042, 0x3042},   {0xFF66, 0x3092},    {0xFF71, 0x3042},
        {0xFF82, 0x3064},   {0xFF70, 0x30FC},   {0xFF9E, 0x309B},   {0xFF9F, 0x309C},    {0xFFA0, 0xFFA0},
        {0x4E00, 0x4E00},   {0xD800, 0xD800},   {0x0100, 0x0100},   {0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uint32_t(ConstFilterNormalizeUnit(c.unit)), uint32_t(c.normal)) << std::hex << uint32_t(c.unit);
}

// Each half-width katakana reads as the full-width one it stands for, the
// small tsu and the prolonged sound mark too.
TEST(ConstFilter, HalfWidthKatakanaReadAsFullWidth) {
    const std::u16string halfWidth = u"ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ";
    const std::u16string fullWidth = u"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
    ASSERT_EQ(halfWidth.size(), 0xFF9Fu - 0xFF66u + 1);
    ASSERT_EQ(fullWidth.size(), halfWidth.size());
    // The first check guards the literal itself: its units must run from U+FF66 without a gap, or
    // the pairs would not line up. The second normalises both sides, because the full-width unit
    // also turns into hiragana, while the prolonged sound mark and the two voice marks stay as
    // they are.
    for (size_t i = 0; i < halfWidth.size(); ++i) {
        EXPECT_EQ(uint32_t(halfWidth[i]), 0xFF66u + i);
        EXPECT_EQ(uint32_t(ConstFilterNormalizeUnit(halfWidth[i])), uint32_t(ConstFilterNormalizeUnit(fullWidth[i])))
            << "U+" << std::hex << uint32_t(halfWidth[i]);
    }
}

TEST(ConstFilter, NormalizesTextOfTheSameLength) {
    const std::u16string source = u"ＢＡＫＡ! バカ ﾊﾞｶ Ok.";
    // Two units more than the text: one for the terminator, and one "#" that must survive to show
    // that nothing is written past it.
    std::u16string destination(source.size() + 2, u'#');
    ConstFilterChatNormalize(destination.data(), source.c_str());
    // One unit in gives one unit out, so "! " becomes two spaces, and a half-width kana and its
    // voice mark stay two units instead of joining into one.
    EXPECT_EQ(destination, std::u16string(u"baka  ばか は゛か ok ") + u'\0' + u'#');
    std::u16string empty(2, u'#');
    ConstFilterChatNormalize(empty.data(), u"");
    // The length is given because the literal starts with a terminator and would otherwise read as
    // empty.
    EXPECT_EQ(empty, std::u16string(u"\0#", 2));
}

// One text, the level it is filtered at and the expected result, which has the same length because
// masking replaces units one for one.
struct ConstFilterTestCase {
    uint32_t level;
    const char16_t* text;
    const char16_t* masked;
};

// The expected text shows which units a match covers. In "f.u.c.k." the dots stay, as the mask
// skips units that read as spaces. In "asshit" at level 1 nothing is masked from the first unit,
// but the cursor started at index 2 finds a word of four units, giving "as----". A path that
// breaks late falls back to its longest word: the 13 units of "clusterfuckin" are all walked, yet
// the match ends at 11, so "in" stays.
const ConstFilterTestCase s_constFilterTestCases[] = {
    // Case, full-width letters and punctuation.
    {1, u"FUCK", u"----"},
    {1, u"FuCk off", u"---- off"},
    {1, u"ｆｕｃｋ", u"----"},
    {1, u"ＦＵＣＫ　ｙｏｕ", u"----　ｙｏｕ"},
    {1, u"what the fuck!", u"what the ----!"},
    {1, u"(fuck)", u"(----)"},
    {1, u"", u""},
    {1, u"  ..  ", u"  ..  "},
    // At the start, in the middle and at the end.
    {1, u"fuck this", u"---- this"},
    {1, u"oh fuck off", u"oh ---- off"},
    {1, u"oh fuck", u"oh ----"},
    // Spaces and punctuation between the letters: action 2 only.
    {1, u"f u c k", u"- - - -"},
    {1, u"f.u.c.k.", u"-.-.-.-."},
    {1, u"F_U_C_K", u"-_-_-_-"},
    {1, u"s h i t", u"s h i t"},
    {2, u"s h i t", u"- - - -"},
    {2, u"sh.it happens", u"--.-- happens"},
    {1, u"dip shit", u"dip ----"},
    {3, u"m o t h e r f u c k e r", u"- - - - - - - - - - - -"},
    // Inside longer words, the longest listed word from each start.
    {1, u"unfuckable", u"un----able"},
    {1, u"fucking hell", u"------- hell"},
    {1, u"fuckers", u"------s"},
    {1, u"bullshitter", u"--------ter"},
    // Overlapping words.
    {1, u"asshit", u"as----"},
    {1, u"shitfuck", u"--------"},
    {1, u"dumbasshole", u"dumb-------"},
    {2, u"dumbasshole", u"-----------"},
    // Action 3: only at a word start, also inside a longer word.
    {1, u"cunts", u"----s"},
    {1, u"Scunthorpe", u"Scunthorpe"},
    {2, u"crappy", u"----py"},
    {2, u"scrap", u"scrap"},
    {2, u"pissed off", u"----ed off"},
    {2, u"pisses", u"----es"},
    // Action 4: only a whole word.
    {2, u"kiss my ass!", u"kiss my ---!"},
    {2, u"ass", u"---"},
    {1, u"ass", u"ass"},
    {2, u"class", u"class"},
    {2, u"assets", u"assets"},
    {2, u"asses", u"asses"},
    {2, u"dickens", u"dickens"},
    {2, u"dick", u"----"},
    {2, u"dickhead", u"--------"},
    // Words of 13 and 14 units, and shorter words whose path the text
    // follows past 13 units.
    {1, u"motherfucking", u"-------------"},
    {1, u"motherfuckers", u"-------------"},
    {1, u"what a clusterfucking mess", u"what a -------------- mess"},
    {1, u"clusterfucking", u"--------------"},
    {1, u"clusterfuckin", u"-----------in"},
    {1, u"CLUSTERFUCKIN!", u"-----------IN!"},
    {1, u"bullshitartist", u"--------------"},
    {1, u"bullshit artist", u"-------- artist"},
    {3, u"bullshit artist", u"-------- ------"},
    {1, u"shitforbrains", u"-------------"},
    {2, u"shit for brains", u"---- --- ------"},
    // Katakana and hiragana, full and half width.
    {1, u"バカ", u"バカ"},
    {2, u"バカ", u"--"},
    {2, u"ばか", u"--"},
    {2, u"ﾊﾞｶ", u"---"},
    {2, u"バカやろう", u"--やろう"},
    {1, u"クソ", u"--"},
    {1, u"ｸｿ", u"--"},
    {1, u"クソッタレ！", u"-----！"},
    {1, u"ｸｿｯﾀﾚ", u"-----"},
    {1, u"くそったれ", u"-----"},
    {2, u"ボケ", u"--"},
    {2, u"ﾎﾞｹ", u"---"},
    {2, u"ケツ", u"--"},
    {2, u"ｹﾂ", u"--"},
    {2, u"ケツバット", u"ケツバット"},
    {2, u"しね　", u"--　"},
    {2, u"しねん", u"しねん"},
    {3, u"ｷﾓｲ", u"---"},
};

TEST(ConstFilter, MasksTheListedWords) {
    for (const ConstFilterTestCase& c : s_constFilterTestCases)
        EXPECT_EQ(ConstFilterTestRun(c.text, c.level), c.masked) << "level " << c.level;
}

// Every listed word, alone, at the start, in the middle and at the end of a
// text, is masked at each level with an action for it.
TEST(ConstFilter, MasksEveryListedWordWhereverItStands) {
    const std::vector<CTestFilterWord> words = TestFilterWords();
    ASSERT_FALSE(words.empty());
    for (const CTestFilterWord& word : words) {
        // One dash per unit holds only because a listed word has no unit that reads as a space;
        // such a unit would be left unmasked.
        const std::u16string dashes(word.units.size(), u'-');
        for (uint32_t level = 1; level <= 3; ++level) {
            // Action 0 at this level means that the word does not end a match here, so there is
            // nothing to expect.
            if (!word.level[level - 1])
                continue;
            SCOPED_TRACE(::testing::Message() << "level " << level << ", word of " << word.units.size() << " units");
            // Each placement borders the word with a space, punctuation or an end of the text.
            // That satisfies even the strictest action, a whole word, which needs a word start
            // before it and a space or the terminator after it. The words around it must come back
            // untouched.
            EXPECT_EQ(ConstFilterTestRun(word.units, level), dashes);
            EXPECT_EQ(ConstFilterTestRun(word.units + u" oh", level), dashes + u" oh");
            EXPECT_EQ(ConstFilterTestRun(u"oh, " + word.units + u"! no", level), u"oh, " + dashes + u"! no");
            EXPECT_EQ(ConstFilterTestRun(u"oh " + word.units, level), u"oh " + dashes);
        }
    }
}

TEST(ConstFilter, LevelsOutsideOneToThreeLeaveTheText) {
    // Level 0 returns before the assertion. The others give the indexes 3, 254 and UINT32_MAX - 1,
    // all past the last valid index 2, so each asserts once and returns without touching the text.
    for (uint32_t level : {0u, 4u, 255u, UINT32_MAX}) {
        // Made anew for each level, so the expected count is one per bad level and not a running
        // total.
        CAssertCatcher catcher;
        EXPECT_EQ(ConstFilterTestRun(u"fuck", level), u"fuck") << level;
        EXPECT_EQ(catcher.Count(), level ? 1u : 0u) << level;
        // Must match the message in ConstFilterChat word for word; change the two together.
        EXPECT_EQ(catcher.Saw("filterLevelIndex < marrsize(FilterRec, level)"), level != 0) << level;
    }
}

// A text longer than the thread's stack: the matcher keeps no copy of it.
TEST(ConstFilter, MasksATextLongerThanTheStack) {
    std::u16string text, masked;
    // Each round adds 17 units to both strings, so the loop stops after 246724 rounds at 4194308
    // units, about 8 MiB of text.
    while (text.size() < (size_t(1) << 22)) {
        text += u"you f u c k off, ";
        masked += u"you - - - - off, ";
    }
    // A word of the greatest length right at the end, whose match is masked only when the
    // terminator ends its cursor.
    text += u"clusterfucking";
    masked += u"--------------";
    // EXPECT_TRUE keeps a failure from printing both strings, which EXPECT_EQ would do.
    EXPECT_TRUE(ConstFilterTestRun(text, 1) == masked);
}

// The trie as the generator writes it: the root's children first, every
// node's children consecutive, sorted and below one parent only, every
// path ending at a word, and the cursors as many as the longest word has
// units.
TEST(ConstFilter, TrieHasItsShape) {
    // These assert instead of expect, because the loops below index the trie and the parent counts
    // with both constants.
    ASSERT_GT(CONST_FILTER_ROOT_CHILDREN, 0u);
    ASSERT_LE(CONST_FILTER_ROOT_CHILDREN, CONST_FILTER_NODES);
    // Counts how many child ranges hold each node. The root is not a node itself, so its children
    // get their count in the loop that follows.
    std::vector<uint32_t> parents(CONST_FILTER_NODES, 0);
    for (uint32_t i = 0; i < CONST_FILTER_ROOT_CHILDREN; ++i)
        ++parents[i];
    for (uint32_t i = 0; i < CONST_FILTER_NODES; ++i) {
        const FilterRec& rec = g_filterRecs[i];
        SCOPED_TRACE(::testing::Message() << "node " << i);
        // The matcher looks up normalised units and never a space, so a node with any other unit
        // could not be reached. A terminator must not match either, as the whole-word check reads
        // the unit after the node's.
        EXPECT_NE(rec.character, 0);
        EXPECT_EQ(ConstFilterNormalizeUnit(rec.character), rec.character);
        EXPECT_NE(rec.character, u' ');
        for (uint8_t action : rec.level)
            EXPECT_LT(action, CONST_FILTER_ACTIONS);
        if (!rec.childCount) {
            // A node without children and without an action would be a path that leads to no word.
            EXPECT_TRUE(rec.level[0] || rec.level[1] || rec.level[2]);
            continue;
        }
        // Stops the test before a bad range makes the loop below write outside the parent counts.
        ASSERT_LE(uint32_t(rec.firstChild) + rec.childCount, CONST_FILTER_NODES);
        EXPECT_GE(rec.firstChild, CONST_FILTER_ROOT_CHILDREN);
        for (uint32_t child = rec.firstChild; child < uint32_t(rec.firstChild) + rec.childCount; ++child)
            ++parents[child];
    }
    // A count of 0 is a node that no text can reach; 2 or more means that child ranges overlap.
    for (uint32_t i = 0; i < CONST_FILTER_NODES; ++i)
        EXPECT_EQ(parents[i], 1u) << "node " << i;
    // Equal neighbours fail as well as descending ones, since the binary search would find only
    // the first of them. A count of 0 or 1 passes without a comparison.
    const auto sorted = [](uint32_t first, uint32_t count) {
        for (uint32_t i = first + 1; i < first + count; ++i) {
            if (g_filterRecs[i - 1].character >= g_filterRecs[i].character)
                return false;
        }
        return true;
    };
    // The root's order matters twice: the ASCII table for the first unit stops filling at the
    // first child from 0x80 up, so an ASCII child after that would never start a match.
    EXPECT_TRUE(sorted(0, CONST_FILTER_ROOT_CHILDREN));
    for (uint32_t i = 0; i < CONST_FILTER_NODES; ++i)
        EXPECT_TRUE(sorted(g_filterRecs[i].firstChild, g_filterRecs[i].childCount)) << "children of node " << i;
    size_t longest = 0;
    for (const CTestFilterWord& word : TestFilterWords())
        longest = std::max(longest, word.units.size());
    // The constant sizes the matcher's cursor array. A smaller value could let a new cursor be
    // stored past its end.
    EXPECT_EQ(longest, CONST_FILTER_WORD_UNITS);
}

// Returns what the tool prints, with its error stream merged in and a last line "exit N" for its
// status. The shell splits the arguments at spaces, so a path among them must hold none.
std::string ConstFilterTestTool(const std::string& arguments) {
    return TestCommandOutput(std::string(KX_FILTER_TRIE) + " " + arguments + " 2>&1; echo exit $?");
}

TEST(ConstFilter, GeneratorNamesTheLineOfEachFault) {
    CTestFolder folder("FilterTrie");
    ASSERT_TRUE(folder.Valid());
    // The message for a line with the wrong number of fields, shared by the cases that expect it.
    const auto shape = [](int line) {
        return ":" + std::to_string(line) + ": a line is \"<word> <action at level 1> <at level 2> <at level 3>\"";
    };
    struct Case {
        const char* name;
        std::string table;
        std::string errors;  // each line after the table's path
    } cases[] = {
        {"too few actions", "fuck 1 1\n", shape(1)},
        {"too many actions", "fuck 1 1 1 1\n", shape(1)},
        {"action past 4", "# words\nfuck 1 5 1\n", ":2: an action is a digit from 0 to 4: 5"},
        {"action no digit", "fuck 1 1 1x\n", ":1: an action is a digit from 0 to 4: 1x"},
        {"punctuation", "f*ck 1 1 1\n", ":1: f*ck holds a unit that the filter reads as a space"},
        {"full-width space", "fu\xe3\x80\x80" "ck 1 1 1\n",
         ":1: fu\xe3\x80\x80" "ck holds a unit that the filter reads as a space"},
        {"control", "fu\x01" "ck 1 1 1\n", ":1: fu\x01" "ck holds a control character"},
        {"no level", "fuck 0 0 0\n", ":1: fuck is masked at no level"},
        {"same word", "fuck 1 1 1\n\xef\xbc\xa6\xef\xbc\xb5\xef\xbc\xa3\xef\xbc\xab 2 2 2\n",
         ":2: \xef\xbc\xa6\xef\xbc\xb5\xef\xbc\xa3\xef\xbc\xab reads as the word of line 1"},
        {"same spelling", "ボケ 1 1 1\nほ゛け 1 1 1\n", ":2: ほ゛け reads as the word of line 1"},
        {"no UTF-8", "\xff\xfe 1 1 1\n", ":1: the word is not UTF-8"},
        {"overlong UTF-8", "\xc0\xaf 1 1 1\n", ":1: the word is not UTF-8"},
        {"encoded surrogate", "\xed\xa0\x80 1 1 1\n", ":1: the word is not UTF-8"},
        {"no word", "# nothing yet\n\n", ": the table holds no word"},
    };
    const std::string table = folder.Path("words.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWriteFile(table, std::vector<uint8_t>(c.table.begin(), c.table.end()));
        // The whole output is compared, so an extra message fails too. Status 1 stands for a
        // faulty table; the cases at the end get 2 for an unreadable table or missing arguments.
        EXPECT_EQ(ConstFilterTestTool(table + " " + folder.Path("")), table + c.errors + "\nexit 1\n");
        // A faulty table must leave neither output behind. The folder is shared by the cases, so a
        // file written by one would also fail those after it.
        EXPECT_FALSE(std::filesystem::exists(folder.Path("ConstFilterWords.h")));
        EXPECT_FALSE(std::filesystem::exists(folder.Path("ConstFilterWords.cpp")));
    }
    // Both lines are faulty and both must be reported, so the tool goes on after the first fault.
    const std::string two = "a 9 0 0\nb 1\n";
    TestWriteFile(table, std::vector<uint8_t>(two.begin(), two.end()));
    EXPECT_EQ(ConstFilterTestTool(table + " " + folder.Path("")),
              table + ":1: an action is a digit from 0 to 4: 9\n" + table + shape(2) + "\nexit 1\n");
    EXPECT_EQ(ConstFilterTestTool(folder.Path("missing.txt") + " " + folder.Path("")),
              "FilterTrie: cannot read " + folder.Path("missing.txt") + "\nexit 2\n");
    EXPECT_EQ(ConstFilterTestTool(""), "usage: FilterTrie <word table> <out folder>\nexit 2\n");
}

// A small table's trie: breadth first, children sorted by unit, capitals as
// small letters, and a voiced kana also in its half-width spelling.
TEST(ConstFilter, GeneratorWritesTheTrie) {
    CTestFolder folder("FilterTrie");
    ASSERT_TRUE(folder.Valid());
    const std::string table = folder.Path("words.txt");
    // Five spellings come out of four words, as ガ is stored both as U+304C and as U+304B followed
    // by the mark U+309B. The first units are a, b, U+304B and U+304C, which makes four root
    // children. Below them come b and c under a, and the mark under U+304B, so there are seven
    // nodes and the longest word has two units.
    const std::string text = "ab 1 0 0\nAC 0 2 0  # capitals read as small letters\n\nb 0 0 3\nガ 4 4 4\n";
    TestWriteFile(table, std::vector<uint8_t>(text.begin(), text.end()));
    // A successful run prints nothing, so only the status line is left.
    ASSERT_EQ(ConstFilterTestTool(table + " " + folder.Path("")), "exit 0\n");
    const std::vector<uint8_t> header = TestReadFile(folder.Path("ConstFilterWords.h"));
    const std::string headerText(header.begin(), header.end());
    EXPECT_NE(headerText.find("CONST_FILTER_NODES = 7,"), std::string::npos) << headerText;
    EXPECT_NE(headerText.find("CONST_FILTER_ROOT_CHILDREN = 4,"), std::string::npos) << headerText;
    EXPECT_NE(headerText.find("CONST_FILTER_WORD_UNITS = 2,"), std::string::npos) << headerText;
    const std::vector<uint8_t> source = TestReadFile(folder.Path("ConstFilterWords.cpp"));
    const std::string sourceText(source.begin(), source.end());
    // Matched as one string, which fixes the order and layout of the nodes. The root's children
    // take indexes 0 to 3, so the children of a start at 4 and the mark is at 6. The two nodes for
    // 0x0062 are separate: index 1 is the word b, index 4 the end of ab. A node without children
    // has 0 as its first child.
    EXPECT_NE(sourceText.find("const FilterRec g_filterRecs[CONST_FILTER_NODES] = {\n"
                              "    {0x0061, 4, 2, {0, 0, 0}},\n"
                              "    {0x0062, 0, 0, {0, 0, 3}},\n"
                              "    {0x304B, 6, 1, {0, 0, 0}},\n"
                              "    {0x304C, 0, 0, {4, 4, 4}},\n"
                              "    {0x0062, 0, 0, {1, 0, 0}},\n"
                              "    {0x0063, 0, 0, {0, 2, 0}},\n"
                              "    {0x309B, 0, 0, {4, 4, 4}},\n"
                              "};\n"),
              std::string::npos)
        << sourceText;
}

}  // namespace
