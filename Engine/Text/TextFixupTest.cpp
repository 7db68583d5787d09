/*
 * Checks the fix-up pass by its display text and its logged lines, and the tag table by direct
 * lookups. Tables of cases per language go through one checker, which also demands a silent log;
 * broken tags and dropped characters have a test of their own that compares the error lines. A
 * digest over random texts guards the combinations the tables do not spell out. Within most tests
 * one fix-up object and one destination serve all runs, so state left over from an earlier run
 * would show up as a wrong result.
 */
#include "Engine/Text/TextFixup.h"
#include "Engine/Text/TextTestUtil.h"

#include "Core/Basics/Str.h"

#include "Tests/LogCatcher.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// These numbers must agree with the language column of the fix-up table: 0 has the rows for [an]
// and [the], 1 the particles, 2 [le] and [un], 3 the [der] and [ein] forms.
constexpr unsigned EN = 0;
constexpr unsigned KO = 1;
constexpr unsigned FR = 2;
constexpr unsigned DE = 3;

// Tag texts that share the hashes of the masculine and feminine markers.
#define FIXUP_TEST_MASCULINE u"[APHHG5S]"
// Being literals, the two markers join with the literal next to them in a case.
#define FIXUP_TEST_FEMININE u"[GQDYOQC]"

// A source text for failure messages.
std::string TextFixupUtf8(const std::u16string& text) {
    // StrUtf8Bytes gives the buffer size; the string is then cut to the count that
    // StrUnicodeToUtf8 returns.
    std::string bytes(StrUtf8Bytes(text.c_str()), '\0');
    bytes.resize(StrUnicodeToUtf8(bytes.data(), text.c_str(), unsigned(bytes.size())));
    return bytes;
}

// female is only the default gender: a gender marker in the source can override it. expected
// leaves out the final 0.
struct TextFixupCase {
    bool female;
    std::u16string source;
    std::u16string expected;
};

// The display text of source; dest ends with exactly one 0.
std::u16string TextFixupRun(CTextFixup* fixup, TextBuffer* dest, const std::u16string& source,
                            unsigned language, bool female) {
    fixup->Run(dest, source.c_str(), language, female);
    EXPECT_GT(dest->Count(), 0u);
    // EXPECT_GT does not stop the function, so an empty buffer has to leave here, before Count() -
    // 1 is used as an index.
    if (!dest->Count())
        return {};
    EXPECT_EQ(dest->Ptr()[dest->Count() - 1], TERM_FINAL);
    // Built by count and not up to the first 0, so a second 0 before the final one stays in the
    // string and fails the comparison.
    return std::u16string(dest->Ptr(), dest->Count() - 1);
}

// One fix-up object and destination serve every case, so each run starts
// from the storage the one before left.
void TextFixupCheck(unsigned language, std::initializer_list<TextFixupCase> cases) {
    CTextFixup fixup;
    TextBuffer dest;
    for (const TextFixupCase& c : cases) {
        // A new catcher for each case, so that the count of 0 below speaks for this source alone.
        CLogCatcher log;
        EXPECT_EQ(TextFixupRun(&fixup, &dest, c.source, language, c.female), c.expected)
            << TextFixupUtf8(c.source);
        EXPECT_EQ(log.Count(), 0u) << TextFixupUtf8(c.source);
    }
}

// Texts drawn from tags, markup, escapes, segment marks and words: the
// display texts and the lines logged, in every language, digested. The
// digest was taken from the pass that handled one character a step.
TEST(TextFixup, RandomTextsGiveTheirKnownDigest) {
    // Fragments are picked by index, so adding, removing or moving one changes the drawn texts and
    // with them the digest. None holds a 0, which would end a text early.
    static const char16_t* const s_fragments[] = {
        u"[", u"]", u"<", u">", u"\\", u"\x01", u"\x02", u"\x03", u"\x05", u" ", u"a", u"Ann", u"l", u"9",
        u"\u00E9", u"\uAC00", u"[s]", u"[an]", u"[the]", u"[sep]", u"[plur]", u"[sing]", u"[p]", u"[nosep]",
        u"[le]", u"[f]", u"[al]", u"[u]", u"[proper]", u"[\"x\"]", u"[p\"y\"]", u"[A\x01]", u"\\[", u"<b>",
        u"</b>", u"[[", u"]]", u",", FIXUP_TEST_FEMININE, FIXUP_TEST_MASCULINE};
    // The standard fixes the sequence mt19937 gives for a seed, and the draws below use plain
    // remainders, not library distributions, whose results may differ between libraries.
    std::mt19937 random(2024);
    CTextFixup fixup;
    TextBuffer dest;
    uint64_t digest = TEXT_TEST_DIGEST_START;
    // Logged lines go into the digest, so one held back would change it.
    const CLogUnthrottled unthrottled;
    for (unsigned i = 0; i < 4000; ++i) {
        std::u16string source;
        // Draws 0 to 11 fragments, so empty texts come up too.
        for (unsigned fragments = random() % 12; fragments; --fragments)
            source += s_fragments[random() % std::size(s_fragments)];
        CLogCatcher log;
        // Remainders by 4 and by 3 have no common cycle shorter than 12, so any 12 runs in a row
        // meet each language with both settings of female.
        digest = TextTestDigest(digest, TextFixupRun(&fixup, &dest, source, i % 4, i % 3 == 0));
        for (const LogCaughtLine& line : log.Lines())
            digest = TextTestDigest(digest, line.text);
    }
    // The wording of logged lines counts as well, so a reworded error also changes this number. A
    // mismatch does not tell which text differs; the case tables help to narrow it down.
    EXPECT_EQ(digest, 7112869016438853419ull);
}

// The article looks past markup and breaks to the next word, and gives a(n) when there is none. A
// plural ending needs a plural tag before it: 5[plur] reaches sword[s] across a space or [u], but
// not across [the] or [b]. An empty quoted form removes the word, so sheep becomes nothing. A
// gender marker works before or after the word it changes, and with both in front the masculine
// one wins here. [nosep] holds through several [sep] tags until a space or a [b] ends it.
TEST(TextFixup, English) {
    TextFixupCheck(EN, {
        {false, u"[the] [proper]Marsh", u"Marsh"},
        {false, u"[the] sword", u"the sword"},
        {false, u"[the] [u]Lightning", u"Lightning"},
        {false, u"[an] [u]information", u"information"},
        {false, u"[an] [proper]Ann", u"Ann"},
        {false, u"[an] apple", u"an apple"},
        {false, u"[an] Orange", u"an Orange"},
        {false, u"[an] 8", u"an 8"},
        {false, u"[an] sword", u"a sword"},
        {false, u"[an] \u00C9clair", u"a \u00C9clair"},
        {false, u"[an] <b>apple</b>", u"an <b>apple</b>"},
        {false, u"take [an]", u"take a(n)"},
        {false, u"[an] [b][u]egg", u"an egg"},
        {false, u"5[plur] sword[s]", u"5 swords"},
        {false, u"1[sing] sword[s]", u"1 sword"},
        {false, u"sword[s]", u"sword"},
        {false, u"[p]sword[s]", u"swords"},
        {false, u"[pf]sword[S]", u"swords"},
        {false, u"5[plur] [the] sword[s]", u"5 the sword"},
        {false, u"5[plur] [b]sword[s]", u"5 sword"},
        {false, u"5[plur] [u]sword[s]", u"5 swords"},
        {false, u"3[plur] mouse[pl:\"mice\"]", u"3 mice"},
        {false, u"1[sing] mouse[pl:\"mice\"]", u"1 mouse"},
        {false, u"3[plur] mouse[\"mice\"]", u"3 mice"},
        {false, u"3[plur] sheep[\"\"]", u"3 "},
        {false, u"actor[f:\"actress\"]", u"actor"},
        {true, u"actor[f:\"actress\"]", u"actress"},
        {false, FIXUP_TEST_FEMININE u"actor[f:\"actress\"]", u"actress"},
        {false, u"An actor[f:\"actress\"] " FIXUP_TEST_FEMININE, u"An actress "},
        {true, u"actor[f:\"actress\"] " FIXUP_TEST_MASCULINE, u"actor "},
        {true, FIXUP_TEST_MASCULINE FIXUP_TEST_FEMININE u"actor[f:\"actress\"]", u"actor"},
        {false, u"1[sep]234", u"1,234"},
        {false, u"[nosep]1[sep]234[sep]567", u"1234567"},
        {false, u"[nosep]1 [sep]234", u"1 ,234"},
        {false, u"[nosep][b]1[sep]234", u"1,234"},
        {false, u"\\[b\\]", u"[b]"},
        {false, u"a\\\\[the] b", u"a\\the b"},
        {false, u"\\x\\y", u"xy"},
        {false, u"a\\\x01\\b", u"a\\b"},
        {false, u"[lbracket]x[rbracket][null]", u"[x]"},
        {false, u"a[b]b", u"ab"},
        {false, u"x\x03" u"abc\x01y", u"xabcy"},
        {false, u"", u""},
    });
}

// A vowel start is enough for l' even without a gender tag, as in l'Yves; otherwise a missing
// gender gives both forms, le(la) or un(e). A plural tag counts for the article when it stands
// between article and noun, so [le] 5[plur] chats gives les, while in [le] chat 5[plur] it comes
// too late. [proper] turns [un] into the definite article, and [u] drops the article with its
// space. [al] makes chevaux from cheval but leaves chien alone.
TEST(TextFixup, French) {
    TextFixupCheck(FR, {
        {false, u"[le] [m]arbre", u"l'arbre"},
        {false, u"[le] [f]\u00E9p\u00E9e", u"la \u00E9p\u00E9e"},
        {false, u"[le] Yves", u"l'Yves"},
        {false, u"[le] [m]chat", u"le chat"},
        {false, u"[le] chat", u"le(la) chat"},
        {false, u"[le] [pf]chattes", u"les chattes"},
        {false, u"[le] 5[plur] chats", u"les 5 chats"},
        {false, u"[le] chat 5[plur]", u"le(la) chat 5"},
        {false, u"[le] [u]Paris", u"Paris"},
        {false, u"[un] [f]pomme", u"une pomme"},
        {false, u"[un] [m]chat", u"un chat"},
        {false, u"[un] chat", u"un(e) chat"},
        {false, u"[un] [p]chats", u"des chats"},
        {false, u"[un] [u]Marie", u"Marie"},
        {false, u"[un] [proper][f]Marie", u"la Marie"},
        {false, u"[un] [proper]Anne", u"l'Anne"},
        {false, u"2[plur] chat[s]", u"2 chats"},
        {false, u"2[plur] jeu[x]", u"2 jeux"},
        {false, u"2[plur] cheval[al]", u"2 chevaux"},
        {false, u"1[sing] cheval[al]", u"1 cheval"},
        {false, u"2[plur] chien[al]", u"2 chien"},
        {false, u"1[sep]234", u"1.234"},
    });
}

// A noun without a gender tag is treated as neuter, hence das Kind; a [b] before the gender tag
// hides it, hence das Frau. [ein] before a plural leaves neither article nor space, and [proper]
// turns [einem] into dem. The last two cases expect the English article tags to work in language 3
// as well, although TextFixupLookup itself returns null for them there.
TEST(TextFixup, German) {
    TextFixupCheck(DE, {
        {false, u"[ein] [f]Frau", u"eine Frau"},
        {false, u"[einen] [n]Schwert", u"ein Schwert"},
        {false, u"[des] [pm]Helden", u"der Helden"},
        {false, u"[der] [m]Mann", u"der Mann"},
        {false, u"[der] [f]Frau", u"die Frau"},
        {false, u"[der] Kind", u"das Kind"},
        {false, u"[der] [p]Kinder", u"die Kinder"},
        {false, u"[der] [b][f]Frau", u"das Frau"},
        {false, u"[der] [u]Hans", u"Hans"},
        {false, u"[den] [pf]Frauen", u"die Frauen"},
        {false, u"[dem] [f]Frau", u"der Frau"},
        {false, u"[dem] [pn]Kindern", u"den Kindern"},
        {false, u"[ein] [p]Kinder", u"Kinder"},
        {false, u"[einem] [proper][m]Hans", u"dem Hans"},
        {false, u"[einem] [m]Mann", u"einem Mann"},
        {false, u"[einem] [f]Frau", u"einer Frau"},
        {false, u"[eines] [f]Frau", u"einer Frau"},
        {false, u"[eines] [m]Mannes", u"eines Mannes"},
        {false, u"2[plur] Tag[e]", u"2 Tage"},
        {false, u"1[sing] Tag[e]", u"1 Tag"},
        {false, u"2[plur] Auto[s]", u"2 Autos"},
        {false, u"2[plur] Blume[n]", u"2 Blumen"},
        {false, u"2[plur] Frau[en]", u"2 Frauen"},
        {false, u"2[plur] Kind[er]", u"2 Kinder"},
        {false, u"1[sep]234", u"1.234"},
        {false, u"[nosep]1[sep]234", u"1234"},
        {false, u"[the] sword", u"the sword"},
        {false, u"[an] apple", u"an apple"},
    });
}

// The first form in a tag follows a final consonant, the second a vowel. Unicode lays out Hangul
// so that (code - 0xAC00) % 28 is 0 for a syllable without a final consonant: 과 is 0xACFC, 252 %
// 28 = 0, so 사과 takes 를; 책 is 0xCC45, 8261 % 28 = 1, so it takes 을. Digits go by their Korean
// reading: 0, 3 and 6 end in a consonant, 2, 5 and 9 in a vowel. After Latin letters, or with
// nothing before the tag, both forms are written.
TEST(TextFixup, Korean) {
    TextFixupCheck(KO, {
        {false, u"사과[을를]", u"사과를"},
        {false, u"책[을를]", u"책을"},
        {false, u"3[이가]", u"3이"},
        {false, u"2[이가]", u"2가"},
        {false, u"9[이가]", u"9가"},
        {false, u"6[을를]", u"6을"},
        {false, u"0[은는]", u"0은"},
        {false, u"5[과와]", u"5와"},
        {false, u"x[이가]", u"x이(가)"},
        {false, u"[이가]", u"이(가)"},
        {false, u"책 [이가]", u"책 이"},
        {false, u"책[은는]", u"책은"},
        {false, u"사과[은는]", u"사과는"},
        {false, u"책[과와]", u"책과"},
        {false, u"사과[과와]", u"사과와"},
        {false, u"책[으로로]", u"책으로"},
        {false, u"사과[으로로]", u"사과로"},
        {false, u"Abc[으로로]", u"Abc(으)로"},
        {false, u"1[sep]234", u"1,234"},
        {false, u"2[plur] sword[s]", u"2 swords"},
    });
}

// The start of firstLine also tells how many lines to expect: an invalid tag logs two, dropped
// characters one.
struct TextFixupFaultCase {
    unsigned language;
    std::u16string source;
    std::u16string expected;
    std::u16string firstLine;  // empty: no error lines
};

// Unknown and broken tags stay as written, with the two error lines once
// per string; characters below 10 are dropped with one line; nothing is
// read past the terminating 0.
TEST(TextFixup, KeepsWhatItCannotFix) {
    // The log gives hashes in decimal, so the expected lines are built from the same number.
    auto hash = [](const char16_t* text) { return TestWiden(std::to_string(StrHashI(text))); };
    // Position 1 in a line means the tag came right after a word; an escaped letter does not count
    // as one, so \a[s] reports position 0. With two bad tags only the first is named. The reported
    // tag text stops after 16 characters, while the hash covers all 26 letters of the alphabet
    // case. A lone backslash at the end vanishes without a line. The literal is split after \x05
    // because b would otherwise be read as another hex digit.
    const TextFixupFaultCase cases[] = {
        {EN, u"a [zzz] b", u"a [zzz] b",
         u"Invalid text fixup zzz hash " + hash(u"zzz") + u" language 0 position 0"},
        {DE, u"Tag[zzz][yyy]", u"Tag[zzz][yyy]",
         u"Invalid text fixup zzz hash " + hash(u"zzz") + u" language 3 position 1"},
        {EN, u"[s]word", u"[s]word", u"Invalid text fixup s hash " + hash(u"s") + u" language 0 position 0"},
        {KO, u"[]", u"[]", u"Invalid text fixup  hash 0 language 1 position 0"},
        {FR, u"[abcdefghijklmnopqrstuvwxyz]", u"[abcdefghijklmnopqrstuvwxyz]",
         u"Invalid text fixup abcdefghijklmnop hash " + hash(u"abcdefghijklmnopqrstuvwxyz") +
             u" language 2 position 0"},
        {EN, u"abc [the", u"abc [the", u"Invalid text fixup the hash " + hash(u"the") + u" language 0 position 0"},
        {EN, u"abc[", u"abc[", u"Invalid text fixup  hash 0 language 0 position 1"},
        {EN, u"[[the] x", u"[the x", u"Invalid text fixup  hash 0 language 0 position 0"},
        {EN, u"3[plur] x[pl:\"y]", u"3 x[pl:\"y]",
         u"Invalid text fixup pl:\"y hash " + hash(u"pl:\"y") + u" language 0 position 1"},
        {EN, u"3[plur] x[pl:\"y", u"3 x[pl:\"y",
         u"Invalid text fixup pl:\"y hash " + hash(u"pl:\"y") + u" language 0 position 1"},
        {EN, u"[t\\]he] x", u"[t]he] x", u"Invalid text fixup t hash " + hash(u"t") + u" language 0 position 0"},
        {EN, u"\\a[s]", u"a[s]", u"Invalid text fixup s hash " + hash(u"s") + u" language 0 position 0"},
        {EN, u"abc\\", u"abc", u""},
        {EN, u"a\x05" u"b\x09", u"ab", u"2 characters below 10 dropped from text string \"a\x05" u"b\x09\""},
    };
    CTextFixup fixup;
    TextBuffer dest;
    for (const TextFixupFaultCase& c : cases) {
        CLogCatcher log;
        EXPECT_EQ(TextFixupRun(&fixup, &dest, c.source, c.language, false), c.expected)
            << TextFixupUtf8(c.source);
        const std::vector<std::u16string> lines = log.Texts(LOG_SEVERITY_ERROR);
        // Nothing may be logged at another severity.
        EXPECT_EQ(log.Count(), lines.size());
        if (c.firstLine.empty()) {
            EXPECT_TRUE(lines.empty()) << TextFixupUtf8(c.source);
        } else if (c.firstLine.starts_with(u"Invalid text fixup")) {
            // An assert, not an expect: with fewer lines the indexing below would read past the
            // vector.
            ASSERT_EQ(lines.size(), 2u) << TextFixupUtf8(c.source);
            EXPECT_EQ(lines[0], c.firstLine);
            EXPECT_EQ(lines[1], u"in text string \"" + c.source + u"\"");
        } else {
            ASSERT_EQ(lines.size(), 1u) << TextFixupUtf8(c.source);
            EXPECT_EQ(lines[0], c.firstLine);
        }
    }
}

// The source ends where its terminator is, even with text after it.
TEST(TextFixup, StopsAtTheTerminator) {
    // The array keeps the text behind the inner 0. Reading on would find a closing quote and
    // bracket and a second tag.
    const char16_t source[] = u"x[pl:\"\0y\"] [s";
    CTextFixup fixup;
    TextBuffer dest;
    CLogCatcher log;
    fixup.Run(&dest, source, EN, false);
    // The count of 7 takes in the final 0, which a string made from the pointer alone would lose.
    // The unclosed tag stays as written.
    EXPECT_EQ(std::u16string(dest.Ptr(), dest.Count()), std::u16string(u"x[pl:\"\0", 7));
}

struct TextFixupTagCase {
    const char16_t* text;
    unsigned language;  // of the row
    uint32_t type;
    uint32_t position;
};

// Every tag text the table names hashes to its row.
TEST(TextFixupLookup, FindsEachTagByItsHash) {
    constexpr unsigned ANY = TEXT_FIXUP_ANY_LANGUAGE;
    // One case for each of the 48 table rows, so a new row needs a new case. Quoted forms are
    // given only up to their opening quote, which is as much as their hash covers. Texts with
    // several rows, s and n, appear once per row and are told apart by language and position.
    const TextFixupTagCase cases[] = {
        {u"m", ANY, FIXUP_TYPE_ATTRIBUTE, 0},     {u"proper", ANY, FIXUP_TYPE_ATTRIBUTE, 0},
        {u"u", ANY, FIXUP_TYPE_ATTRIBUTE, 0},     {u"e", DE, FIXUP_TYPE_PLURAL, 1},
        {u"과와", KO, FIXUP_TYPE_PARTICLE, 2},    {u"einem", DE, FIXUP_TYPE_ARTICLE, 2},
        {u"pn", ANY, FIXUP_TYPE_ATTRIBUTE, 0},    {u"pf", ANY, FIXUP_TYPE_ATTRIBUTE, 0},
        {u"den", DE, FIXUP_TYPE_ARTICLE, 2},      {u"an", EN, FIXUP_TYPE_ARTICLE, 2},
        {u"nosep", ANY, FIXUP_TYPE_ATTRIBUTE, 2}, {u"s", EN, FIXUP_TYPE_PLURAL, 1},
        {u"s", DE, FIXUP_TYPE_PLURAL, 1},         {u"s", FR, FIXUP_TYPE_PLURAL, 1},
        {u"f", ANY, FIXUP_TYPE_ATTRIBUTE, 0},     {u"rbracket", ANY, FIXUP_TYPE_ESCAPE, 2},
        {u"은는", KO, FIXUP_TYPE_PARTICLE, 2},    {u"en", DE, FIXUP_TYPE_PLURAL, 1},
        {u"un", FR, FIXUP_TYPE_ARTICLE, 2},       {u"plur", ANY, FIXUP_TYPE_ATTRIBUTE, 2},
        {u"eines", DE, FIXUP_TYPE_ARTICLE, 2},    {u"lbracket", ANY, FIXUP_TYPE_ESCAPE, 2},
        {u"으로로", KO, FIXUP_TYPE_PARTICLE, 2},  {u"er", DE, FIXUP_TYPE_PLURAL, 1},
        {u"sep", ANY, FIXUP_TYPE_ESCAPE, 2},      {u"der", DE, FIXUP_TYPE_ARTICLE, 2},
        {u"f:\"", ANY, FIXUP_TYPE_FEMININE, 1},   {u"des", DE, FIXUP_TYPE_ARTICLE, 2},
        {u"einen", DE, FIXUP_TYPE_ARTICLE, 2},    {u"null", ANY, FIXUP_TYPE_ESCAPE, 2},
        {u"n", ANY, FIXUP_TYPE_ATTRIBUTE, 0},     {u"n", DE, FIXUP_TYPE_PLURAL, 1},
        {u"sing", ANY, FIXUP_TYPE_ATTRIBUTE, 2},  {u"le", FR, FIXUP_TYPE_ARTICLE, 2},
        {u"p", ANY, FIXUP_TYPE_ATTRIBUTE, 0},     {u"ein", DE, FIXUP_TYPE_ARTICLE, 2},
        {u"the", EN, FIXUP_TYPE_ARTICLE, 2},      {u"al", FR, FIXUP_TYPE_PLURAL, 1},
        {u"pm", ANY, FIXUP_TYPE_ATTRIBUTE, 0},    {u"dem", DE, FIXUP_TYPE_ARTICLE, 2},
        {u"이가", KO, FIXUP_TYPE_PARTICLE, 2},    {u"\"", ANY, FIXUP_TYPE_PLURAL, 1},
        {u"b", ANY, FIXUP_TYPE_BREAK, 2},         {u"을를", KO, FIXUP_TYPE_PARTICLE, 2},
        {u"pl:\"", ANY, FIXUP_TYPE_PLURAL, 1},    {u"x", FR, FIXUP_TYPE_PLURAL, 1},
        {u"APHHG5S", ANY, FIXUP_TYPE_ATTRIBUTE, 0}, {u"GQDYOQC", ANY, FIXUP_TYPE_ATTRIBUTE, 0},
    };
    for (const TextFixupTagCase& c : cases) {
        const uint32_t hash = StrHashI(c.text);
        const TextFixupRow* const row = TextFixupLookup(hash, c.language, c.position);
        // The row is read right after this, so a missing one has to end the test here.
        ASSERT_NE(row, nullptr) << TextFixupUtf8(c.text);
        EXPECT_EQ(row->hash, hash) << TextFixupUtf8(c.text);
        EXPECT_EQ(row->language, c.language) << TextFixupUtf8(c.text);
        EXPECT_EQ(row->type, c.type) << TextFixupUtf8(c.text);
        EXPECT_EQ(row->position, c.position) << TextFixupUtf8(c.text);
    }
    // The two marker rows agree in language, type and position, so the loop above would pass even
    // with the markers swapped; these checks tie each text to its own hash.
    EXPECT_EQ(StrHashI(u"APHHG5S"), FIXUP_HASH_MASCULINE_MARKER);
    EXPECT_EQ(StrHashI(u"GQDYOQC"), FIXUP_HASH_FEMININE_MARKER);
}

// rowLanguage and rowType are not looked at when found is false.
struct TextFixupLookupCase {
    uint32_t hash;
    unsigned language;
    unsigned position;
    bool found;
    unsigned rowLanguage;
    uint32_t rowType;
};

TEST(TextFixupLookup, MatchesLanguageAndPosition) {
    constexpr unsigned ANY = TEXT_FIXUP_ANY_LANGUAGE;
    // Table order shows where several rows fit: FIXUP_HASH_S for any language gives the language 0
    // row, and FIXUP_HASH_N in language 3 with position 2 gives the attribute row. The unknown
    // hashes take different ways through the index: 0 starts at slot 0 and passes the rows of
    // [un], [ein] and [u] before the free slot 3, while 0xFFFFFFFF meets the free slot 127 at
    // once.
    const TextFixupLookupCase cases[] = {
        {FIXUP_HASH_S, FR, 1, true, FR, FIXUP_TYPE_PLURAL},
        {FIXUP_HASH_S, DE, 2, true, DE, FIXUP_TYPE_PLURAL},
        {FIXUP_HASH_S, ANY, 1, true, EN, FIXUP_TYPE_PLURAL},
        {FIXUP_HASH_S, KO, 1, false, 0, 0},
        {FIXUP_HASH_S, EN, 0, false, 0, 0},
        {FIXUP_HASH_N, DE, 1, true, DE, FIXUP_TYPE_PLURAL},
        {FIXUP_HASH_N, DE, 0, true, ANY, FIXUP_TYPE_ATTRIBUTE},
        {FIXUP_HASH_N, DE, 2, true, ANY, FIXUP_TYPE_ATTRIBUTE},
        {FIXUP_HASH_N, EN, 1, false, 0, 0},
        {FIXUP_HASH_THE, DE, 0, false, 0, 0},
        {FIXUP_HASH_THE, ANY, 0, true, EN, FIXUP_TYPE_ARTICLE},
        {FIXUP_HASH_MASCULINE_MARKER, KO, 0, true, ANY, FIXUP_TYPE_ATTRIBUTE},
        {FIXUP_HASH_MASCULINE_MARKER, KO, 1, false, 0, 0},
        {FIXUP_HASH_X, FR, 1, true, FR, FIXUP_TYPE_PLURAL},
        {FIXUP_HASH_X + 1, FR, 1, false, 0, 0},
        {0, EN, 2, false, 0, 0},
        {0xFFFFFFFF, ANY, 2, false, 0, 0},
    };
    for (const TextFixupLookupCase& c : cases) {
        const TextFixupRow* const row = TextFixupLookup(c.hash, c.language, c.position);
        ASSERT_EQ(row != nullptr, c.found) << std::hex << c.hash << " " << c.language << " " << c.position;
        // Only a case that expects no row gets here with null; the assert above has ended the test
        // for the others.
        if (!row)
            continue;
        EXPECT_EQ(row->hash, c.hash);
        EXPECT_EQ(row->language, c.rowLanguage) << std::hex << c.hash;
        EXPECT_EQ(row->type, c.rowType) << std::hex << c.hash;
    }
}

}  // namespace
