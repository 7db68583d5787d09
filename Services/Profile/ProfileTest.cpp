/*
 * Checks the profile parser and its getters through the public functions, mostly by parsing short
 * texts and comparing what is read back. CProfileTest holds a profile for the length of a test and
 * puts the byte order mark in front of the text. Tests that need text without the mark, converted
 * file bytes or exact control of references call ProfileCreate and DecRef themselves. Log and
 * assert catchers are set up just before the calls they watch, so that the expected lists hold
 * nothing else.
 */
#include "Services/Profile/Profile.h"

#include "Core/Basics/Str.h"
#include "Tests/ArenaStats.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// No text in these tests stores 99, so reading it back shows that the default was answered.
constexpr uint32_t PROFILE_TEST_DEFAULT = 99;
const char16_t* const PROFILE_TEST_MISSING = u"(missing)";

// A profile parsed from text (the byte order mark is put in front), released
// with the object.
class CProfileTest {
public:
    CProfileTest() : m_profile(ProfileCreate()) {}
    // Delegating to the default constructor makes the profile first, so Parse has one to fill.
    explicit CProfileTest(const std::u16string& text) : CProfileTest() { Parse(text); }
    ~CProfileTest() { m_profile->DecRef(); }
    // A copy would share the pointer, and both destructors would give back the one reference.
    CProfileTest(const CProfileTest&) = delete;
    CProfileTest& operator=(const CProfileTest&) = delete;

    // The joined string is a temporary that lives until ProfileParse returns. A NUL inside text
    // would end the parse there.
    void Parse(const std::u16string& text) { ProfileParse(m_profile, (u"\uFEFF" + text).c_str()); }
    uint32_t Unsigned(const char16_t* section, const char16_t* key, unsigned index = 0) {
        return ProfileGetUnsigned(m_profile, section, key, PROFILE_TEST_DEFAULT, index);
    }
    std::u16string String(const char16_t* section, const char16_t* key, unsigned index = 0) {
        return ProfileGetString(m_profile, section, key, PROFILE_TEST_MISSING, index);
    }
    // Whether the section holds the key, with or without values.
    bool HasKey(const char16_t* section, const char16_t* key) const {
        const IProfile::Section* found = m_profile->FindSection(section);
        return found && found->FindKey(key);
    }
    IProfile::Profile* Get() const { return m_profile; }

private:
    IProfile::Profile* m_profile;
};

TEST(Profile, ValuesAreSeparatedByCommas) {
    CProfileTest profile(u"[S]\r\na = 1, 2\r\n");
    EXPECT_EQ(profile.Unsigned(u"S", u"a", 0), 1u);
    // The blank after the comma is dropped because the second value is still empty when it is met.
    EXPECT_EQ(profile.Unsigned(u"S", u"a", 1), 2u);
    EXPECT_EQ(profile.Unsigned(u"S", u"a", 2), PROFILE_TEST_DEFAULT);
    EXPECT_EQ(profile.String(u"S", u"a", 1), u"2");
    EXPECT_EQ(profile.String(u"S", u"b"), PROFILE_TEST_MISSING);
    EXPECT_EQ(profile.String(u"T", u"a"), PROFILE_TEST_MISSING);
}

TEST(Profile, AnEmptyValueTakesAnIndexButCountsAsMissing) {
    // In b the two commas store empty values at 0 and 1. What follows the second comma is empty at
    // the line end and isn't stored, so index 2 was never assigned.
    CProfileTest profile(u"[S]\na = ,x\nb = , ,\n");
    EXPECT_EQ(profile.String(u"S", u"a", 0), PROFILE_TEST_MISSING);
    EXPECT_EQ(profile.String(u"S", u"a", 1), u"x");
    EXPECT_EQ(profile.String(u"S", u"b", 1), PROFILE_TEST_MISSING);
    EXPECT_EQ(profile.String(u"S", u"b", 2), PROFILE_TEST_MISSING);
    CLogCatcher log;
    // String can't tell an empty value from a missing one, but Unsigned can: the empty one is
    // logged as an error, a missing one is not.
    EXPECT_EQ(profile.Unsigned(u"S", u"a", 0), PROFILE_TEST_DEFAULT);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{
                  u"The profile string [S]:a:'' is not a valid unsigned integer."});
}

// Each line is parsed twice, once with another line after it and once as the end of the text,
// since the two endings treat trailing blanks differently.
TEST(Profile, ParsedValues) {
    const struct {
        const char16_t* line;
        std::vector<std::u16string> values;
        // When the line ends the text: its last value keeps its trailing
        // blanks (empty: the same values).
        std::vector<std::u16string> lastLineValues;
    } cases[] = {
        {u"a = \"x, y\",z", {u"x, y", u"z"}, {}},
        {u"a = \"  x  \" , y", {u"  x  ", u"y"}, {}},
        {u"a = \"x\" ;note", {u"x"}, {}},
        {u"a = \"l1\nl2;c\r\n\"", {u"l1\nl2;c\n"}, {}},
        {u"a = 5 ;note", {u"5"}, {}},
        {u"a = 5;note", {u"5;note"}, {}},
        {u"a = x\ty z\t ", {u"x\ty z"}, {u"x\ty z\t "}},
        {u"a =\t  lead", {u"lead"}, {}},
        {u"a = one ,two  ", {u"one", u"two"}, {u"one", u"two  "}},
        {u"a=q\"uo\"ted", {u"quoted"}, {}},
    };
    for (const auto& c : cases) {
        // Narrowed for the failure messages, which works because the lines are plain ASCII.
        const std::string shown(c.line, c.line + std::char_traits<char16_t>::length(c.line));
        for (const bool last : {false, true}) {
            CProfileTest profile(u"[S]\n" + std::u16string(c.line) +
                                 (last ? u"" : u"\nnext = 1\n"));
            const std::vector<std::u16string>& values =
                last && !c.lastLineValues.empty() ? c.lastLineValues : c.values;
            for (unsigned i = 0; i < values.size(); ++i)
                EXPECT_EQ(profile.String(u"S", u"a", i), values[i]) << shown << " " << i;
            // One index past the expected values must be missing, which catches a value split in
            // two or an extra empty one.
            EXPECT_EQ(profile.String(u"S", u"a", unsigned(values.size())), PROFILE_TEST_MISSING)
                << shown;
            if (!last) {
                // Shows that the line was left properly. A quote or comment that ran on too far
                // would swallow this key.
                EXPECT_EQ(profile.Unsigned(u"S", u"next"), 1u) << shown;
            }
        }
    }
    // A quote still open at the end of the text is closed there.
    CProfileTest open(u"[S]\na = \"open, to\n the end ");
    // The comma and the line end stay in the value because the quote is open, and the last blank
    // is kept as well.
    EXPECT_EQ(open.String(u"S", u"a"), u"open, to\n the end ");
}

// One text walks the parser through its line forms. The semicolon on the first line follows only
// the byte order mark, the header without a bracket is closed by its line end, and the empty
// header leads back to the section of the keys before any header.
TEST(Profile, KeysWithoutValuesAndComments) {
    CProfileTest profile(
        u";first line comment\n"
        u"top=1\n"
        u"[S] k=2 ;after the header\n"
        u"alone\n"
        u"empty =\n"
        u"word ;comment\n"
        u"semi;colon=3\n"
        u"  ; indented comment = 4\n"
        u"=starts\n"
        u"[Unclosed\n"
        u"u = 5\n"
        u"[]\n"
        u"back = 6\n"
        u"[S]\n"
        u"last  ");
    EXPECT_EQ(profile.Unsigned(u"", u"top"), 1u);
    EXPECT_EQ(profile.Unsigned(u"S", u"k"), 2u);
    EXPECT_TRUE(profile.HasKey(u"S", u"alone"));
    EXPECT_TRUE(profile.HasKey(u"S", u"empty"));
    EXPECT_EQ(profile.String(u"S", u"empty"), PROFILE_TEST_MISSING);
    EXPECT_TRUE(profile.HasKey(u"S", u"word"));
    // This semicolon follows a letter and so belongs to the name. The indented one follows a blank
    // and starts a comment, equals sign and all.
    EXPECT_EQ(profile.Unsigned(u"S", u"semi;colon"), 3u);
    EXPECT_FALSE(profile.HasKey(u"S", u"; indented comment"));
    EXPECT_TRUE(profile.HasKey(u"S", u"=starts"));
    EXPECT_EQ(profile.Unsigned(u"Unclosed", u"u"), 5u);
    EXPECT_EQ(profile.Unsigned(u"", u"back"), 6u);
    // The last key of the text keeps its trailing blanks.
    EXPECT_TRUE(profile.HasKey(u"S", u"last  "));
    // The lookup compares blanks too, so the name without them is a different key.
    EXPECT_FALSE(profile.HasKey(u"S", u"last"));
}

TEST(Profile, NamesMatchWithoutRegardToAsciiCase) {
    // Both spellings of the header open the same section, so width and height end up together.
    CProfileTest profile(u"[PREFS]\nWidth = 3\n[prefs]\nheight = 4\n[Ärger]\nx = 1\n");
    EXPECT_EQ(profile.Unsigned(u"Prefs", u"WIDTH"), 3u);
    EXPECT_EQ(profile.Unsigned(u"pReFs", u"Height"), 4u);
    EXPECT_EQ(profile.Unsigned(u"Ärger", u"X"), 1u);
    // Only ASCII letters are folded. The capital and small umlaut stay different, while the rest
    // of the name would match.
    EXPECT_EQ(profile.Unsigned(u"äRGER", u"x"), PROFILE_TEST_DEFAULT);
}

// The first parse leaves a as 4, 2, 3, because the second line reaches index 0 only. The later
// parse stores an empty value at 0 and 7 at 1, which gives missing, 7, 3.
TEST(Profile, LaterLinesAndParsesReplaceValuesIndexByIndex) {
    CProfileTest profile(u"[S]\na = 1, 2, 3\na = 4\n[T]\n[S]\nb = 5\n");
    EXPECT_EQ(profile.Unsigned(u"S", u"a", 0), 4u);
    EXPECT_EQ(profile.Unsigned(u"S", u"a", 1), 2u);
    EXPECT_EQ(profile.Unsigned(u"S", u"b"), 5u);
    profile.Parse(u"[s]\nA = , 7\n");
    EXPECT_EQ(profile.String(u"S", u"a", 0), PROFILE_TEST_MISSING);
    EXPECT_EQ(profile.Unsigned(u"S", u"a", 1), 7u);
    EXPECT_EQ(profile.Unsigned(u"S", u"a", 2), 3u);
    EXPECT_EQ(profile.Unsigned(u"S", u"b"), 5u);
}

// The number rules are the C library's strtoul with base 0.
TEST(Profile, UnsignedValuesReadLikeTheCLibrary) {
    const char* const values[] = {"0x10", "010", "42", "4294967295", "0X1f", " 7",
                                  "9 ",   "0x",  "08", "12abc",      "abc",  "-",
                                  "+5",   "1 2", "0",  "0x10 \t",    "07 x"};
    for (const char* value : values) {
        const std::u16string wide(value, value + strlen(value));
        // The quotes keep leading and trailing blanks, which the parser would otherwise strip
        // before the number is read.
        CProfileTest profile(u"[S]\nv = \"" + wide + u"\"\n");
        char* end;
        errno = 0;
        // The C library supplies the expected number, end position and so the expected log entry.
        // The inputs fit in 32 bits, so the wider result loses nothing in the comparison.
        const unsigned long reference = strtoul(value, &end, 0);
        const bool digits = end != value;
        // Blanks and tabs are the only white space in the table. After this skip, a character left
        // over means a trailing-text entry is due: "08" reads as 0 in octal and leaves the 8.
        while (*end == ' ' || *end == '\t')
            ++end;
        // A fresh catcher per value keeps the entries of earlier ones out of the lists compared
        // below.
        CLogCatcher log;
        const uint32_t got = profile.Unsigned(u"S", u"v");
        const std::u16string quoted = u"[S]:v:'" + wide + u"'";
        if (!digits) {
            EXPECT_EQ(got, PROFILE_TEST_DEFAULT) << value;
            EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                      std::vector<std::u16string>{u"The profile string " + quoted +
                                                  u" is not a valid unsigned integer."})
                << value;
            continue;
        }
        EXPECT_EQ(got, uint32_t(reference)) << value;
        const std::vector<std::u16string> trailing =
            *end ? std::vector<std::u16string>{u"The profile string " + quoted +
                                               u" contains trailing non-whitespace characters."}
                 : std::vector<std::u16string>{};
        EXPECT_EQ(log.Texts(LOG_SEVERITY_PERF), trailing) << value;
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{}) << value;
    }
}

TEST(Profile, TextWithoutTheByteOrderMarkAddsNothing) {
    IProfile::Profile* profile = ProfileCreate();
    {
        CLogCatcher log;
        ProfileParse(profile, u"[S]\na = 1\n");
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  std::vector<std::u16string>{u"Profile: Invalid unicode file"});
    }
    // Even the empty-named section is absent, because the text is turned away before a parser is
    // made.
    EXPECT_EQ(profile->FindSection(u""), nullptr);
    EXPECT_EQ(profile->FindSection(u"S"), nullptr);
    CLogCatcher log;
    // Empty text also adds nothing, but unlike text without the mark it isn't logged.
    ProfileParse(profile, u"");
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(profile->FindSection(u""), nullptr);
    profile->DecRef();
}

// How the caller reads a file: its raw bytes made UTF-16 text; a missing
// file gives no bytes and every preference its default.
TEST(Profile, FileBytesOfEveryEncodingAndNone) {
    const struct {
        std::string bytes;
        uint32_t width;
    } cases[] = {
        {"\xEF\xBB\xBF[Prefs]\r\nWidth=640\r\n", 640},
        {std::string("\xFF\xFE[\0P\0r\0e\0f\0s\0]\0\n\0W\0i\0d\0t\0h\0=\0\x38\0", 32), 8},
        {"[Prefs]\nWidth=800\n", 800},
        {"", PROFILE_TEST_DEFAULT},
    };
    for (const auto& c : cases) {
        TFArray<char16_t> text;
        StrFileTextToUnicode(c.bytes.data(), unsigned(c.bytes.size()), text);
        IProfile::Profile* profile = ProfileCreate();
        ProfileParse(profile, text.Ptr());
        EXPECT_EQ(ProfileGetUnsigned(profile, u"Prefs", u"Width", PROFILE_TEST_DEFAULT, 0),
                  c.width);
        profile->DecRef();
    }
}

TEST(Profile, LongLinesAndManyValues) {
    const std::u16string longValue(200000, u'v');
    const std::u16string longKey(100000, u'k');
    // Each comma stores an empty value, filling indexes 0 to 49999, so the word after them lands
    // at 50000.
    std::u16string commas(50000, u',');
    CProfileTest profile(u"[S]\n" + longKey + u" = " + longValue + u"\nc = " + commas + u"end\n");
    EXPECT_EQ(profile.String(u"S", longKey.c_str()), longValue);
    EXPECT_EQ(profile.String(u"S", u"c", 50000), u"end");
    EXPECT_EQ(profile.String(u"S", u"c", 49999), PROFILE_TEST_MISSING);
}

TEST(Profile, NullArgumentsAssertAndAnswerTheDefault) {
    CProfileTest profile(u"[S]\na = 1\n");
    // The catcher records failed asserts and lets the calls go on, so the null checks behind the
    // asserts are tested as well. Each call passes a single null and so adds one text, in call
    // order.
    CAssertCatcher catcher;
    ProfileParse(nullptr, u"\uFEFFa=1");
    ProfileParse(profile.Get(), nullptr);
    EXPECT_EQ(ProfileGetUnsigned(nullptr, u"S", u"a", 5, 0), 5u);
    EXPECT_EQ(ProfileGetUnsigned(profile.Get(), nullptr, u"a", 5, 0), 5u);
    EXPECT_EQ(std::u16string(ProfileGetString(profile.Get(), u"S", nullptr, u"d", 0)), u"d");
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{"prof", "buffer", "profile", "sectionStr", "keyStr"}));
}

TEST(Profile, ReleasingTheLastReferenceFreesEverything) {
    // Counted before the profile exists, so the final comparison covers the profile, sections,
    // keys, names and values together.
    const unsigned before = TestArenaLiveBlocks(MEM_ARENA_DEFAULT);
    IProfile::Profile* profile = ProfileCreate();
    ProfileParse(profile, u"\uFEFFtop = 1\n[S]\na = 1, 2\nb = \"x\"\n[T]\nc\n");
    profile->IncRef();
    profile->DecRef();
    // The extra reference has been given back, yet the profile must still answer, as the one from
    // ProfileCreate remains.
    EXPECT_EQ(ProfileGetUnsigned(profile, u"S", u"a", 0, 1), 2u);
    profile->DecRef();
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_DEFAULT), before);
}

}  // namespace
