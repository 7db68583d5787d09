/*
 * Runs the command-line parser over small definition tables and compares what it reports and
 * stores with expected results. Tests build a parser through a wrapper that owns its one
 * reference, and parse a text while recording procedures copy errors, comments and extra tokens
 * into a run record handed over as the user pointer. Afterwards they query values by id or by
 * name. The response-file tests first write files into a temporary folder and then name them with
 * "@" in the parsed text. The process command line is global state, so the test that sets it also
 * clears it again.
 */
#include "Services/Cmd/Cmd.h"

#include "Core/Common/CoreTypes.h"
#include "Tests/ArenaStats.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Ids start at 1, so 0 stays undefined; the test of undefined queries relies on that, and on 15
// and 500000 not being taken either.
enum : uint32_t {
    CMD_TEST_NOSOUND = 1,
    CMD_TEST_NO,
    CMD_TEST_NOMUSIC,
    CMD_TEST_FPS,
    CMD_TEST_DAT,
    CMD_TEST_SCALE,
    CMD_TEST_OFFSET,
    CMD_TEST_WINDOWED,
    CMD_TEST_MULTI,
    CMD_TEST_FAR = 100000,  // beyond the id map
};

// "no", "nosound" and "nomusic" share a beginning on purpose, which exercises the longest match
// and the chaining of flags. Row order matters: the chaining test collects the given ids by
// walking this table, so moving rows changes its expected lists. Only the first row spells out
// CMD_ARG_FLAGGED; the named rows without it are expected to behave as named options too.
const CmdDef CMD_TEST_OPTIONS[] = {
    {CMD_ARG_FLAGGED | CMD_TYPE_FLAG, u"nosound", CMD_TEST_NOSOUND},
    {CMD_TYPE_FLAG, u"no", CMD_TEST_NO},
    {CMD_TYPE_FLAG, u"nomusic", CMD_TEST_NOMUSIC},
    {CMD_TYPE_UNSIGNED, u"fps", CMD_TEST_FPS},
    {CMD_TYPE_STRING, u"dat", CMD_TEST_DAT},
    {CMD_TYPE_FLOAT, u"scale", CMD_TEST_SCALE},
    {CMD_TYPE_INT, u"offset", CMD_TEST_OFFSET},
    {CMD_TYPE_FLAG | CMD_FLAG_DEFAULT_ON, u"windowed", CMD_TEST_WINDOWED},
    {CMD_TYPE_FLAG | CMD_FLAG_CASE_SENSITIVE, u"Multi", CMD_TEST_MULTI},
    {CMD_TYPE_STRING, u"far", CMD_TEST_FAR},
};

// One call of the error procedure, held as copies so that it can be compared after the parse has
// returned.
struct CmdTestError {
    std::u16string message;
    unsigned code;
    std::u16string text1;  // "(null)" for none
    std::u16string text2;

    // Compares all four fields, so one comparison of error vectors checks message, code, both
    // texts and the order of the reports.
    bool operator==(const CmdTestError&) const = default;
};

// Used by the test library to print a mismatch. It leaves out text1 and text2, so two errors that
// differ only there look alike in the failure output.
std::ostream& operator<<(std::ostream& out, const CmdTestError& error) {
    return out << testing::PrintToString(error.message) << " code " << error.code;
}

// What the procedures of one parse saw.
struct CmdTestRun {
    // Filled from the return value of Parse once the procedures have run.
    bool result = false;
    // An input, unlike the other fields: it is the answer CmdTestExtraArg gives, so it has to be
    // set before the parse starts.
    bool acceptExtras = false;
    std::vector<CmdTestError> errors;
    std::vector<std::u16string> comments;
    // Holds the tokens offered to the extra-argument procedure, whether it took or refused them.
    std::vector<std::u16string> extras;
};

// Keeps a null pointer apart from an empty text. The expected errors need the difference: a
// positional argument names itself by u"", while an unused text is u"(null)". Building a string
// straight from null would be undefined behavior.
std::u16string CmdTestText(const char16_t* text) {
    return text ? std::u16string(text) : u"(null)";
}

// The param of the procedures is the CmdTestRun that CCmdTestParser::Parse passes by address. The
// text becomes a string here, so it must not be null.
void CmdTestComment(const char16_t* text, void* param) {
    static_cast<CmdTestRun*>(param)->comments.push_back(text);
}

// The token is recorded before the answer is given, so a refused token shows up in extras as well.
// A false answer leads to the "Too many arguments" error and a failed parse.
bool CmdTestExtraArg(const char16_t* token, void* param) {
    auto* run = static_cast<CmdTestRun*>(param);
    run->extras.push_back(token);
    return run->acceptExtras;
}

// Unlike the message, either text may be null here, hence the detour through CmdTestText.
void CmdTestErrorProc(const char16_t* message, unsigned errorCode, const char16_t* text1,
                      const char16_t* text2, void* param) {
    static_cast<CmdTestRun*>(param)->errors.push_back(
        {message, errorCode, CmdTestText(text1), CmdTestText(text2)});
}

// A parser over a definition table, released with the object.
class CCmdTestParser {
public:
    // The row count is deduced from the array, so it cannot disagree with the table; a plain
    // pointer does not compile here. Tests with a local table declare it ahead of the parser, so
    // the table outlives the parser.
    template <size_t N>
    explicit CCmdTestParser(const CmdDef (&defs)[N]) {
        CmdParserCreate(unsigned(N), defs, &m_parser);
    }
    // Gives back the single reference that CmdParserCreate handed out. Copying is deleted below
    // because two owners would release that one reference twice.
    ~CCmdTestParser() { m_parser->Release(); }
    CCmdTestParser(const CCmdTestParser&) = delete;
    CCmdTestParser& operator=(const CCmdTestParser&) = delete;

    // Reaches the interface itself: parser->Parse takes raw procedures, while parser.Parse records
    // into a CmdTestRun. The queries go through here as well.
    ICmdParser* operator->() const { return m_parser; }

    // Starts a fresh record for the call, while the parser object stays the same, so a second call
    // on it runs over the same options. A null text selects the process command line.
    CmdTestRun Parse(const char16_t* text, bool acceptExtras = false) {
        CmdTestRun run;
        run.acceptExtras = acceptExtras;
        // The address of the local run is the user pointer; the procedures write into it during
        // this call, and only then is the result stored.
        run.result =
            m_parser->Parse(CmdTestComment, CmdTestExtraArg, CmdTestErrorProc, text, &run);
        return run;
    }

private:
    // Set by CmdParserCreate in the constructor. The destructor and operator-> use it without a
    // null check, so creation has to succeed.
    ICmdParser* m_parser = nullptr;
};

// Cuts each UTF-16 unit down to a char. That is enough for the ASCII texts used as trace labels,
// but it is no real conversion.
std::string CmdTestNarrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// ---------------------------------------------------------------------------
// Options

TEST(CmdTest, ValueFormsOfAnUnsignedOption) {
    // The value may be joined to the name, follow "=" or ":", or be the next token. Tab, line
    // breaks and U+001A separate tokens just like a space. In the last text the second "-fps" has
    // no value left to take, so the 60 from the first must survive.
    const char16_t* const texts[] = {
        u"-fps60", u"-fps=60", u"-fps:60", u"-fps 60", u"/fps60", u"--fps=60",
        u"-FPS60", u"-fps\t60", u"\r\n-fps\u001A60 ", u"-fps60 -fps",
    };
    for (const char16_t* text : texts) {
        SCOPED_TRACE(CmdTestNarrow(text));
        CCmdTestParser parser(CMD_TEST_OPTIONS);
        const CmdTestRun run = parser.Parse(text);
        EXPECT_TRUE(run.result);
        EXPECT_TRUE(run.errors.empty());
        EXPECT_TRUE(parser->IsGiven(CMD_TEST_FPS));
        EXPECT_EQ(parser->GetUnsigned(CMD_TEST_FPS), 60u);
    }
}

// An option still waiting for its value when the text ends is neither an error nor counted as
// given; it keeps its initial 0.
TEST(CmdTest, AnOptionWithoutValueAtTheEndStaysUntouched) {
    CCmdTestParser parser(CMD_TEST_OPTIONS);
    const CmdTestRun run = parser.Parse(u"-nosound -fps");
    EXPECT_TRUE(run.result);
    EXPECT_TRUE(run.errors.empty());
    EXPECT_FALSE(parser->IsGiven(CMD_TEST_FPS));
    EXPECT_EQ(parser->GetUnsigned(CMD_TEST_FPS), 0u);
    EXPECT_TRUE(parser->GetFlag(CMD_TEST_NOSOUND));
}

TEST(CmdTest, FlagForms) {
    // A bare flag takes the opposite of its default: "-nosound" turns on, but "-windowed", which
    // is on by default, turns off. "+" and "-" set on and off whatever the default is.
    // "-windowed=" has a separator with nothing after it and acts like the bare name. "-windowed+"
    // leaves the value as it was, yet the flag must count as given.
    const struct {
        const char16_t* text;
        uint32_t id;
        bool value;
    } cases[] = {
        {u"-nosound", CMD_TEST_NOSOUND, true},    {u"/nosound", CMD_TEST_NOSOUND, true},
        {u"--nosound", CMD_TEST_NOSOUND, true},   {u"-NoSound", CMD_TEST_NOSOUND, true},
        {u"-nosound+", CMD_TEST_NOSOUND, true},   {u"-nosound-", CMD_TEST_NOSOUND, false},
        {u"-nosound=+", CMD_TEST_NOSOUND, true},  {u"-nosound:-", CMD_TEST_NOSOUND, false},
        {u"-nosound+ -nosound-", CMD_TEST_NOSOUND, false},
        {u"-windowed", CMD_TEST_WINDOWED, false}, {u"-windowed-", CMD_TEST_WINDOWED, false},
        {u"-windowed+", CMD_TEST_WINDOWED, true}, {u"-windowed=", CMD_TEST_WINDOWED, false},
        {u"-Multi", CMD_TEST_MULTI, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CmdTestNarrow(c.text));
        CCmdTestParser parser(CMD_TEST_OPTIONS);
        const CmdTestRun run = parser.Parse(c.text);
        EXPECT_TRUE(run.result);
        EXPECT_TRUE(run.errors.empty());
        EXPECT_TRUE(parser->IsGiven(c.id));
        EXPECT_EQ(parser->GetFlag(c.id), c.value);
    }
}

TEST(CmdTest, FlagsFollowEachOtherInOneToken) {
    const struct {
        const char16_t* text;
        // Not the order in the text: "-nonosound" sets "no" first, but the list begins with
        // CMD_TEST_NOSOUND because its row comes first.
        std::vector<uint32_t> given;  // in table order
    } cases[] = {
        // The longest name wins.
        {u"-nosound", {CMD_TEST_NOSOUND}},
        // After "no", "nosound" is tried without the shared "no" first, then
        // whole.
        {u"-nonosound", {CMD_TEST_NOSOUND, CMD_TEST_NO}},
        // After "nosound", "music" completes "nomusic", which shares "no".
        {u"-nosoundmusic", {CMD_TEST_NOSOUND, CMD_TEST_NOMUSIC}},
        {u"-nosoundnomusic", {CMD_TEST_NOSOUND, CMD_TEST_NOMUSIC}},
        {u"-nosound+nomusic", {CMD_TEST_NOSOUND, CMD_TEST_NOMUSIC}},  // "+" is a value
        {u"-nosound/windowed", {CMD_TEST_NOSOUND, CMD_TEST_WINDOWED}},
        {u"-nonosoundfps=5", {CMD_TEST_NOSOUND, CMD_TEST_NO, CMD_TEST_FPS}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CmdTestNarrow(c.text));
        CCmdTestParser parser(CMD_TEST_OPTIONS);
        const CmdTestRun run = parser.Parse(c.text);
        EXPECT_TRUE(run.result);
        EXPECT_TRUE(run.errors.empty());
        std::vector<uint32_t> given;  // in table order
        // Asking about the whole table also catches flags that must stay unset, such as "no" after
        // a plain "-nosound".
        for (const CmdDef& def : CMD_TEST_OPTIONS) {
            if (parser->IsGiven(def.id))
                given.push_back(def.id);
        }
        EXPECT_EQ(given, c.given);
    }
}

TEST(CmdTest, FlagChainWithAnUnknownRestFailsAndFallsBackToAPositionalToken) {
    CCmdTestParser parser(CMD_TEST_OPTIONS);
    // "nosound" matches and the rest, "xyz=1", does not. The first error names only that rest. The
    // whole token, dash included, is then tried as a positional argument; this table has none, so
    // it goes to the extra-argument procedure, whose refusal gives the second error and the false
    // result.
    const CmdTestRun run = parser.Parse(u"-nosoundxyz=1");
    EXPECT_FALSE(run.result);
    // The flags before the unknown part keep their setting.
    EXPECT_TRUE(parser->GetFlag(CMD_TEST_NOSOUND));
    EXPECT_EQ(run.errors,
              (std::vector<CmdTestError>{
                  {u"Invalid argument: xyz=1", CMD_ERROR_INVALID_ARGUMENT, u"xyz=1", u"(null)"},
                  {u"Too many arguments: -nosoundxyz=1", CMD_ERROR_TOO_MANY, u"-nosoundxyz=1",
                   u"(null)"},
              }));
    EXPECT_EQ(run.extras, std::vector<std::u16string>{u"-nosoundxyz=1"});
}

TEST(CmdTest, CaseSensitiveNames) {
    CCmdTestParser parser(CMD_TEST_OPTIONS);
    // With extras accepted, the invalid name is reported and the parse still succeeds. An invalid
    // option alone does not fail a parse, so result and errors have to be checked separately.
    const CmdTestRun run = parser.Parse(u"-multi", true);
    EXPECT_TRUE(run.result);  // the extra-argument procedure took the token
    EXPECT_FALSE(parser->IsGiven(CMD_TEST_MULTI));
    // The error text has lost its dash, while the token offered as an extra below still has it.
    EXPECT_EQ(run.errors, (std::vector<CmdTestError>{{u"Invalid argument: multi",
                                                      CMD_ERROR_INVALID_ARGUMENT, u"multi",
                                                      u"(null)"}}));
    EXPECT_EQ(run.extras, std::vector<std::u16string>{u"-multi"});
}

TEST(CmdTest, QuotedTokensKeepTheirBlanks) {
    // A quote ends the token before it and starts a new one, so -dat"a b" is the option followed
    // by its value, and a"b c" is two tokens. A quoted "-dat" is still an option, and an unclosed
    // quote runs to the end of the text, taking "-nosound" along as part of the value.
    const struct {
        const char16_t* text;
        const char16_t* dat;
        std::vector<std::u16string> extras;
    } cases[] = {
        {u"-dat \"C:\\My Files\\x.dat\"", u"C:\\My Files\\x.dat", {}},
        {u"-dat\"a b\"", u"a b", {}},  // the quote ends the option token
        // The quote ends "-dat=": an empty value, and the path is a
        // positional token.
        {u"-dat=\"C:\\a b\"", u"", {u"C:\\a b"}},
        {u"-dat \"\"", u"", {}},
        {u"-dat \"unclosed -nosound", u"unclosed -nosound", {}},
        {u"\"-dat\" x", u"x", {}},
        {u"-dat a\"b c\"", u"a", {u"b c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CmdTestNarrow(c.text));
        CCmdTestParser parser(CMD_TEST_OPTIONS);
        // Extras are accepted so that rows with a left-over positional token also succeed and one
        // set of checks fits them all.
        const CmdTestRun run = parser.Parse(c.text, true);
        EXPECT_TRUE(run.result);
        EXPECT_TRUE(run.errors.empty());
        EXPECT_TRUE(parser->IsGiven(CMD_TEST_DAT));
        EXPECT_EQ(std::u16string(parser->GetString(CMD_TEST_DAT)), c.dat);
        EXPECT_EQ(run.extras, c.extras);
    }
}

TEST(CmdTest, APendingOptionTakesTheNextTokenWhateverItIs) {
    // Each value would mean something else at the start of a token: an option, a response file, a
    // comment. While "-dat" waits for its value none of that applies, so "@missing" opens no file
    // and "#" ends nothing.
    const char16_t* const values[] = {u"-nosound", u"@missing", u"#", u"/x"};
    for (const char16_t* value : values) {
        SCOPED_TRACE(CmdTestNarrow(value));
        CCmdTestParser parser(CMD_TEST_OPTIONS);
        // The "-fps 3" behind the value shows that exactly one token was taken and normal parsing
        // resumed.
        const std::u16string text = std::u16string(u"-dat ") + value + u" -fps 3";
        const CmdTestRun run = parser.Parse(text.c_str());
        EXPECT_TRUE(run.result);
        EXPECT_TRUE(run.errors.empty());
        EXPECT_EQ(std::u16string(parser->GetString(CMD_TEST_DAT)), value);
        EXPECT_FALSE(parser->IsGiven(CMD_TEST_NOSOUND));
        EXPECT_EQ(parser->GetUnsigned(CMD_TEST_FPS), 3u);
    }
}

TEST(CmdTest, CommentsEndTheText) {
    CCmdTestParser parser(CMD_TEST_OPTIONS);
    // The blanks and the tab after "#" are dropped, and the rest is handed over untouched,
    // including the unclosed quote and what looks like an option.
    const CmdTestRun run = parser.Parse(u"-fps 1 #  \t rest -nosound \"x");
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.comments, std::vector<std::u16string>{u"rest -nosound \"x"});
    EXPECT_FALSE(parser->IsGiven(CMD_TEST_NOSOUND));

    // "#x" is an ordinary positional token.
    const CmdTestRun other = parser.Parse(u"#x -nosound", true);
    EXPECT_TRUE(other.result);
    EXPECT_TRUE(other.comments.empty());
    EXPECT_EQ(other.extras, std::vector<std::u16string>{u"#x"});
    EXPECT_TRUE(parser->IsGiven(CMD_TEST_NOSOUND));
}

TEST(CmdTest, NumbersAgainstTheCLibrary) {
    // Number bases follow the prefix, as with base 0 in strtol: "0x10" is 16 and "017" is 15. "08"
    // reads as octal 0 and leaves the "8", and "0x" reads as 0 and leaves the "x"; those two give
    // errors.
    const char* const texts[] = {"0",    "42",   "-42", "+7",          "0x10", "0X1f",
                                 "017",  "08",   "0x",  "2147483647",  "-2147483648"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        CCmdTestParser parser(CMD_TEST_OPTIONS);
        // The same text goes to a signed and an unsigned option, so a text with unread characters
        // gives two errors.
        const std::string narrow = std::string("-offset=") + text + " -fps=" + text;
        const std::u16string wide(narrow.begin(), narrow.end());
        const CmdTestRun run = parser.Parse(wide.c_str());
        EXPECT_TRUE(run.result);
        char* end;
        const auto expected = std::strtol(text, &end, 0);
        EXPECT_EQ(parser->GetInt(CMD_TEST_OFFSET), int32_t(expected));
        // A minus sign is valid for an unsigned option and wraps: "-42" becomes 4294967254. The
        // cast cuts the result of strtoul to 32 bits for the comparison.
        EXPECT_EQ(parser->GetUnsigned(CMD_TEST_FPS), uint32_t(std::strtoul(text, nullptr, 0)));
        // Characters the C library leaves unread are reported, once for each
        // option.
        EXPECT_EQ(run.errors.size(), *end ? 2u : 0u);
    }
    // Besides ordinary values these cover one close to the largest float (3.4e38), a subnormal one
    // (1e-40), a hexadecimal one (0x1p-3 is 0.125) and one without a leading digit.
    const char* const floats[] = {"1.5", "-0.25", "1.25e2", "3.4e38", "1e-40", "0x1p-3", ".5"};
    for (const char* text : floats) {
        SCOPED_TRACE(text);
        CCmdTestParser parser(CMD_TEST_OPTIONS);
        const std::string narrow = std::string("-scale:") + text;
        const std::u16string wide(narrow.begin(), narrow.end());
        EXPECT_TRUE(parser.Parse(wide.c_str()).errors.empty());
        // Exact equality is intended: the parser has to round to the same float as strtof, not
        // merely come close.
        EXPECT_EQ(parser->GetFloat(CMD_TEST_SCALE), std::strtof(text, nullptr));
    }
}

TEST(CmdTest, InvalidValuesAreReportedAndTheParseGoesOn) {
    // The option name is recognized in all rows; only the value is bad. For "-offset 1.5" the
    // integer ends at the point, which leaves ".5" unread.
    const struct {
        const char16_t* text;
        const char16_t* name;
        const char16_t* value;
    } cases[] = {
        {u"-offset=12ab", u"offset", u"12ab"}, {u"-fps=abc", u"fps", u"abc"},
        {u"-scale=2.5x", u"scale", u"2.5x"},   {u"-nosound=yes", u"nosound", u"yes"},
        {u"-offset 1.5", u"offset", u"1.5"},   {u"-fps60x", u"fps", u"60x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CmdTestNarrow(c.text));
        CCmdTestParser parser(CMD_TEST_OPTIONS);
        // "windowed" is on by default, so reading it as false afterwards proves that the token
        // behind the bad value was still parsed.
        const std::u16string text = std::u16string(c.text) + u" -windowed";
        const CmdTestRun run = parser.Parse(text.c_str());
        EXPECT_TRUE(run.result);
        EXPECT_FALSE(parser->GetFlag(CMD_TEST_WINDOWED));  // the parse went on
        // An option with an invalid value still counts as given, so IsGiven does not tell whether
        // the value was good.
        EXPECT_TRUE(parser->IsGiven(c.name));
        const std::u16string message =
            std::u16string(u"Argument ") + c.name + u" invalid value: " + c.value;
        EXPECT_EQ(run.errors, (std::vector<CmdTestError>{
                                  {message, CMD_ERROR_INVALID_VALUE, c.name, c.value}}));
    }
    // The number read so far is kept; a flag keeps its value.
    CCmdTestParser parser(CMD_TEST_OPTIONS);
    // "12ab" stores 12 and "2.5x" stores 2.5. "abc" has no digits and stores 0, and "yes" is no
    // flag value, so nosound keeps its initial false.
    parser.Parse(u"-offset=12ab -fps=abc -scale=2.5x -nosound=yes");
    EXPECT_EQ(parser->GetInt(CMD_TEST_OFFSET), 12);
    EXPECT_EQ(parser->GetUnsigned(CMD_TEST_FPS), 0u);
    EXPECT_EQ(parser->GetFloat(CMD_TEST_SCALE), 2.5f);
    EXPECT_FALSE(parser->GetFlag(CMD_TEST_NOSOUND));
}

TEST(CmdTest, LaterValuesReplaceEarlierOnes) {
    // Taken before the parser exists and compared after the inner block has destroyed it. A string
    // that was replaced but not freed, such as "first", would leave the count higher.
    const unsigned before = TestArenaLiveBlocks(MEM_ARENA_DEFAULT);
    {
        CCmdTestParser parser(CMD_TEST_OPTIONS);
        EXPECT_TRUE(parser.Parse(u"-dat first -dat second -fps 1 -fps=2").result);
        EXPECT_EQ(std::u16string(parser->GetString(CMD_TEST_DAT)), u"second");
        EXPECT_EQ(parser->GetUnsigned(CMD_TEST_FPS), 2u);
        // The replacement has to work across separate parses on one parser, not only within one
        // text.
        EXPECT_TRUE(parser.Parse(u"-dat third").result);
        EXPECT_EQ(std::u16string(parser->GetString(u"dat")), u"third");
    }
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_DEFAULT), before);
}

TEST(CmdTest, InitialValues) {
    CCmdTestParser parser(CMD_TEST_OPTIONS);
    EXPECT_FALSE(parser->GetFlag(CMD_TEST_NOSOUND));
    EXPECT_TRUE(parser->GetFlag(CMD_TEST_WINDOWED));
    EXPECT_EQ(parser->GetUnsigned(CMD_TEST_FPS), 0u);
    EXPECT_EQ(parser->GetInt(CMD_TEST_OFFSET), 0);
    EXPECT_EQ(parser->GetFloat(CMD_TEST_SCALE), 0.0f);
    // Stops the test here on null, because building a std::u16string from null on the next line
    // would be undefined behavior. An unset string option answers with an empty text.
    ASSERT_NE(parser->GetString(CMD_TEST_DAT), nullptr);
    EXPECT_EQ(std::u16string(parser->GetString(CMD_TEST_DAT)), u"");
    for (const CmdDef& def : CMD_TEST_OPTIONS)
        EXPECT_FALSE(parser->IsGiven(def.id));
}

TEST(CmdTest, QueriesByNameTakeTheLongestNameThatStartsTheText) {
    // The queried text may be longer than the option name but not shorter: "NOSOUNDS" finds
    // "nosound", ignoring case, whereas "no" finds only the option "no", which was not given.
    CCmdTestParser parser(CMD_TEST_OPTIONS);
    EXPECT_TRUE(parser.Parse(u"-nosound -fps 9 -far away").result);
    EXPECT_TRUE(parser->GetFlag(u"nosound"));
    EXPECT_TRUE(parser->GetFlag(u"NOSOUNDS"));  // "nosound" starts it
    EXPECT_FALSE(parser->GetFlag(u"no"));
    EXPECT_FALSE(parser->IsGiven(u"nomusic"));
    EXPECT_EQ(parser->GetUnsigned(u"fps"), 9u);
    // An unsigned option may also be read as an int.
    EXPECT_EQ(parser->GetInt(u"fps"), 9);
    // An id beyond the id map is found by searching.
    EXPECT_EQ(std::u16string(parser->GetString(CMD_TEST_FAR)), u"away");
    EXPECT_EQ(std::u16string(parser->GetString(u"far")), u"away");
}

TEST(CmdTest, QueriesForUndefinedOptionsAssertAndAnswerNothing) {
    CCmdTestParser parser(CMD_TEST_OPTIONS);
    parser.Parse(u"-nosound -dat x");
    // Created after the parse, so that only the six queries below can add to its count.
    CAssertCatcher catcher;
    EXPECT_FALSE(parser->GetFlag(u"missing"));
    // The braces pick the overload that takes an id. A plain 0 could equally be a null name and
    // would be ambiguous; the cast to const char16_t* further down picks the other overload.
    EXPECT_FALSE(parser->GetFlag(uint32_t{0}));
    EXPECT_FALSE(parser->IsGiven(uint32_t{15}));          // inside the id map
    EXPECT_EQ(parser->GetUnsigned(uint32_t{500000}), 0u);  // beyond it
    // An empty name matches nothing. The answer is an empty text and not null, so callers can read
    // it without a check.
    EXPECT_EQ(std::u16string(parser->GetString(u"")), u"");
    EXPECT_EQ(parser->GetInt(static_cast<const char16_t*>(nullptr)), 0);
    EXPECT_EQ(catcher.Count(), 6u);
    EXPECT_TRUE(catcher.Saw("Undefined command-line option"));
}

TEST(CmdTest, ErrorsWithoutAnErrorProcedure) {
    CCmdTestParser parser(CMD_TEST_OPTIONS);
    // Without an extra-argument procedure nobody can take the left-over token, so the parse fails
    // just as if it had been refused.
    EXPECT_FALSE(parser->Parse(nullptr, nullptr, nullptr, u"-bogus", nullptr));
    // The bad value and the comment both lack a procedure to go to; they pass silently, the parse
    // succeeds and the 1 read before the "x" is kept.
    EXPECT_TRUE(parser->Parse(nullptr, nullptr, nullptr, u"-fps=1x # note", nullptr));
    EXPECT_EQ(parser->GetUnsigned(CMD_TEST_FPS), 1u);
}

TEST(CmdTest, LongTextsFitTheirMessage) {
    CCmdTestParser parser(CMD_TEST_OPTIONS);
    // Both texts are far longer than the fixed wording around them, so the checks below fail if a
    // message is cut. The trailing "z" makes the value invalid, and the long token becomes a
    // refused extra.
    const std::u16string token(3000, u'x');
    const std::u16string value(2000, u'7');
    const std::u16string text = u"-offset=" + value + u"z " + token;
    // The value error alone would leave the result true; it is the refused token behind it that
    // makes it false.
    const CmdTestRun run = parser.Parse(text.c_str());
    EXPECT_FALSE(run.result);
    ASSERT_EQ(run.errors.size(), 2u);
    EXPECT_EQ(run.errors[0].message, u"Argument offset invalid value: " + value + u"z");
    EXPECT_EQ(run.errors[1].message, u"Too many arguments: " + token);
}

TEST(CmdTest, ReferenceCount) {
    const unsigned before = TestArenaLiveBlocks(MEM_ARENA_DEFAULT);
    // Uses the bare interface instead of the wrapper, because the test takes and drops the
    // references itself.
    ICmdParser* parser = nullptr;
    CmdParserCreate(arrsize(CMD_TEST_OPTIONS), CMD_TEST_OPTIONS, &parser);
    EXPECT_EQ(parser->GetRefCount(), 1u);
    parser->AddRef();
    EXPECT_EQ(parser->GetRefCount(), 2u);
    // Goes from two references to one, so the parser must still work on the next line. The Release
    // after that drops the last one and has to free the stored "kept" as well, which the block
    // count checks.
    parser->Release();
    EXPECT_TRUE(parser->Parse(nullptr, nullptr, nullptr, u"-dat kept", nullptr));
    parser->Release();
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_DEFAULT), before);
}

// ---------------------------------------------------------------------------
// Positional arguments

enum : uint32_t { CMD_TEST_INPUT = 1, CMD_TEST_COUNT, CMD_TEST_OUTPUT, CMD_TEST_VERBOSE };

// Required ones come first in positional order, whatever the table order.
const CmdDef CMD_TEST_POSITIONAL[] = {
    {CMD_ARG_REQUIRED | CMD_TYPE_STRING, nullptr, CMD_TEST_INPUT},
    {CMD_ARG_OPTIONAL | CMD_TYPE_INT, nullptr, CMD_TEST_COUNT},
    {CMD_ARG_REQUIRED | CMD_TYPE_STRING, nullptr, CMD_TEST_OUTPUT},
    {CMD_TYPE_FLAG, u"verbose", CMD_TEST_VERBOSE},
};

TEST(CmdPositionalTest, RequiredArgumentsComeFirst) {
    CCmdTestParser parser(CMD_TEST_POSITIONAL);
    // "in" goes to the first required row, "out" to the second one although the optional row
    // stands between them, and "5" to the optional one. "-verbose" is a named option and uses up
    // no position.
    const CmdTestRun run = parser.Parse(u"in -verbose out 5");
    EXPECT_TRUE(run.result);
    EXPECT_TRUE(run.errors.empty());
    EXPECT_EQ(std::u16string(parser->GetString(CMD_TEST_INPUT)), u"in");
    EXPECT_EQ(std::u16string(parser->GetString(CMD_TEST_OUTPUT)), u"out");
    EXPECT_EQ(parser->GetInt(CMD_TEST_COUNT), 5);
    EXPECT_TRUE(parser->IsGiven(CMD_TEST_COUNT));
    EXPECT_TRUE(parser->GetFlag(CMD_TEST_VERBOSE));
}

TEST(CmdPositionalTest, TooFewAndTooManyArguments) {
    const struct {
        const char16_t* text;
        // Matters only once all three positions are filled: "extra" in "in out 1 extra" is the
        // fourth positional token and the first one to be offered.
        bool acceptExtras;
        bool result;
        std::vector<CmdTestError> errors;
        std::vector<std::u16string> extras;
    } cases[] = {
        {u"in", false, false, {{u"Too few arguments", CMD_ERROR_TOO_FEW, u"(null)", u"(null)"}}, {}},
        {u"", false, false, {{u"Too few arguments", CMD_ERROR_TOO_FEW, u"(null)", u"(null)"}}, {}},
        {u"in out", false, true, {}, {}},
        {u"in out 1 extra",
         false,
         false,
         {{u"Too many arguments: extra", CMD_ERROR_TOO_MANY, u"extra", u"(null)"}},
         {u"extra"}},
        {u"in out 1 extra more", true, true, {}, {u"extra", u"more"}},
        // A bad option token is offered as a positional one; "out" then
        // goes to the int argument, which names itself by the empty text.
        {u"in -bad out",
         false,
         true,
         {{u"Invalid argument: bad", CMD_ERROR_INVALID_ARGUMENT, u"bad", u"(null)"},
          {u"Argument  invalid value: out", CMD_ERROR_INVALID_VALUE, u"", u"out"}},
         {}},
        {u"in out 3x",
         false,
         true,
         {{u"Argument  invalid value: 3x", CMD_ERROR_INVALID_VALUE, u"", u"3x"}},
         {}},
        // A comment ends the text; the count is still checked.
        {u"in # out", false, false, {{u"Too few arguments", CMD_ERROR_TOO_FEW, u"(null)", u"(null)"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CmdTestNarrow(c.text));
        CCmdTestParser parser(CMD_TEST_POSITIONAL);
        const CmdTestRun run = parser.Parse(c.text, c.acceptExtras);
        // Invalid options and values leave the result true here; a missing required argument or a
        // refused extra makes it false.
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.errors, c.errors);
        EXPECT_EQ(run.extras, c.extras);
    }
    CCmdTestParser parser(CMD_TEST_POSITIONAL);
    // Repeats one of the rows above to look at the stored values: the unknown option keeps its
    // dash as the second required argument, which pushes "out" on to the int.
    parser.Parse(u"in -bad out");
    EXPECT_EQ(std::u16string(parser->GetString(CMD_TEST_OUTPUT)), u"-bad");
    EXPECT_EQ(parser->GetInt(CMD_TEST_COUNT), 0);  // "out" is not a number
}

TEST(CmdPositionalTest, AKindOtherThanNamedOrRequiredIsOptional) {
    const CmdDef defs[] = {
        {0x7F | CMD_TYPE_UNSIGNED, nullptr, 1},
        {CMD_ARG_OPTIONAL | CMD_TYPE_FLOAT, nullptr, 2},
    };
    CCmdTestParser parser(defs);
    // Succeeds only if neither row is required; a required one would give "Too few arguments".
    // Optional rows fill in table order, so "0x20" (32) goes to id 1 and "0.5" to id 2.
    EXPECT_TRUE(parser.Parse(u"").result);
    EXPECT_TRUE(parser.Parse(u"0x20 0.5").result);
    EXPECT_EQ(parser->GetUnsigned(uint32_t{1}), 32u);
    EXPECT_EQ(parser->GetFloat(uint32_t{2}), 0.5f);
}

TEST(CmdPositionalTest, ANamedPositionalDefinitionAssertsAndIsNotANamedOption) {
    const CmdDef defs[] = {
        {CMD_ARG_OPTIONAL | CMD_TYPE_STRING, u"file", 1},
    };
    // Must exist before the parser, because the assertion fires while the parser is being created.
    CAssertCatcher catcher;
    CCmdTestParser parser(defs);
    // This is the source text of the failed condition, so renaming a variable in it breaks the
    // test.
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"flagged || !def[loop].name"});
    // The name is not looked up, so "-file" is reported as an invalid argument and then stored,
    // dash included, as the value of the positional row. The parse succeeds.
    const CmdTestRun run = parser.Parse(u"-file");
    EXPECT_TRUE(run.result);
    EXPECT_EQ(std::u16string(parser->GetString(uint32_t{1})), u"-file");
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_EQ(run.errors[0].code, CMD_ERROR_INVALID_ARGUMENT);
}

TEST(CmdPositionalTest, AnUnknownValueTypeAsserts) {
    const CmdDef defs[] = {
        {CMD_ARG_OPTIONAL | 0x500, nullptr, 1},
        {0x500, u"odd", 2},
    };
    CCmdTestParser parser(defs);
    // Created after the parser, so the two assertions expected below come from the parse: one for
    // "-odd=1" and one for the positional "value".
    CAssertCatcher catcher;
    const CmdTestRun run = parser.Parse(u"-odd=1 value");
    EXPECT_TRUE(run.result);
    EXPECT_TRUE(run.errors.empty());
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"No valid case for switch variable 'argType'",
                                                         "No valid case for switch variable 'argType'"}));
    // The argument is marked as given although its unknown type left nothing to store.
    EXPECT_TRUE(parser->IsGiven(uint32_t{1}));
    EXPECT_EQ(parser->GetUnsigned(uint32_t{2}), 0u);
}

// ---------------------------------------------------------------------------
// The process command line

TEST(CmdProcessTest, SkipProgramPath) {
    // Quotes switch blanks between part of the path and separator, even in the middle of it: in
    // the third row the blank in "gram Fi" belongs to the path. An unclosed quote makes the whole
    // text the path. The separators after the path, including line breaks and 0x1A, are skipped
    // too.
    const struct {
        const char16_t* commandLine;
        const char16_t* arguments;
    } cases[] = {
        {u"kx2 -fps 30", u"-fps 30"},
        {u"\"C:\\Program Files\\kx2.exe\" \t -fps 30", u"-fps 30"},
        {u"C:\\Pro\"gram Fi\"les\\kx2.exe -x", u"-x"},
        {u"kx2", u""},
        {u"\"unclosed -x", u""},
        {u"kx2\r\n\x1A-x", u"-x"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CmdTestNarrow(c.commandLine));
        EXPECT_EQ(std::u16string(CmdSkipProgramPath(c.commandLine)), c.arguments);
    }
}

TEST(CmdProcessTest, NullTextParsesTheProcessCommandLine) {
    const std::u16string commandLine = u"\"/opt/Kx 2/kx2\" -fps 30 -dat \"a b\"";
    // The program path holds a blank inside quotes, so the parse below works only if it is skipped
    // as a whole and not taken for a positional argument.
    CmdSetProcessCommandLine(commandLine.c_str());
    // Compares pointers, not characters: the setter keeps the address it is given, so the text has
    // to stay alive as long as it is set.
    EXPECT_EQ(CmdGetProcessCommandLine(), commandLine.c_str());
    CCmdTestParser parser(CMD_TEST_OPTIONS);
    const CmdTestRun run = parser.Parse(nullptr);
    // Cleared before the checks, because the global pointer would otherwise outlive the local
    // string and reach later tests. After this the getter answers with an empty text, not null.
    CmdSetProcessCommandLine(nullptr);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(parser->GetUnsigned(CMD_TEST_FPS), 30u);
    EXPECT_EQ(std::u16string(parser->GetString(CMD_TEST_DAT)), u"a b");
    EXPECT_EQ(std::u16string(CmdGetProcessCommandLine()), u"");
}

// ---------------------------------------------------------------------------
// Response files

// A folder in the temporary directory, removed with the object.
class CCmdTestFolder {
public:
    CCmdTestFolder() {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal. m_path keeps its own copy of the result.
        char pattern[] = "/tmp/CmdTestXXXXXX";
        m_path = mkdtemp(pattern);
    }
    // Deletes recursively, since some tests create a subfolder. Copying is ruled out below, as the
    // first copy destroyed would take the folder away from the other.
    ~CCmdTestFolder() { std::filesystem::remove_all(m_path); }
    CCmdTestFolder(const CCmdTestFolder&) = delete;
    CCmdTestFolder& operator=(const CCmdTestFolder&) = delete;

    std::string Path(const std::string& name) const { return m_path + "/" + name; }
    // Widens byte by byte, which is right only for ASCII paths; the names used here are.
    std::u16string Wide(const std::string& name) const {
        const std::string path = Path(name);
        return std::u16string(path.begin(), path.end());
    }
    // Binary mode writes the bytes unchanged. The temporary stream closes at the end of the
    // statement, so the content is in the file before a parser opens it.
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    // Writes the byte order mark FF FE and then each unit with its low byte first, so U+00C4
    // becomes C4 00. A character outside the BMP is already two units and is written as two pairs.
    void WriteUtf16(const std::string& name, const std::u16string& text, bool oddByte = false) const {
        std::string bytes = "\xFF\xFE";
        for (char16_t unit : text) {
            bytes += char(unit & 0xFF);
            bytes += char(unit >> 8);
        }
        // Adds half a unit at the end, which the parser is expected to ignore without an error.
        if (oddByte)
            bytes += 'Z';
        Write(name, bytes);
    }

private:
    std::string m_path;
};

// The test library builds a new fixture object per test, so folder and parser start out empty in
// each of them.
class CmdResponseFileTest : public testing::Test {
protected:
    // Uses the shared m_parser, whose values remain between calls within a test. Tests that loop
    // over cases make a parser of their own instead.
    CmdTestRun Parse(const std::u16string& text, bool acceptExtras = false) {
        return m_parser.Parse(text.c_str(), acceptExtras);
    }
    std::u16string At(const std::string& name) const { return u"@" + m_folder.Wide(name); }

    CCmdTestFolder m_folder;
    CCmdTestParser m_parser{CMD_TEST_OPTIONS};
};

TEST_F(CmdResponseFileTest, EncodingsParseAlike) {
    // "-dat" holds an A with diaeresis and a character outside the BMP.
    const std::u16string text = u"-fps 25\r\n-dat \"a \u00C4 \U0001F600\"\r\n# the end\r\n-nosound";
    // The same text in UTF-8: C3 84 is U+00C4, and F0 9F 98 80 is U+1F600, which has to arrive as
    // the surrogate pair D83D DE00.
    const std::string utf8 = "-fps 25\r\n-dat \"a \xC3\x84 \xF0\x9F\x98\x80\"\r\n# the end\r\n-nosound";
    m_folder.WriteUtf16("utf16.rsp", text);
    m_folder.WriteUtf16("odd.rsp", text, true);
    m_folder.Write("utf8mark.rsp", "\xEF\xBB\xBF" + utf8);
    m_folder.Write("utf8.rsp", utf8);
    for (const char* name : {"utf16.rsp", "odd.rsp", "utf8mark.rsp", "utf8.rsp"}) {
        SCOPED_TRACE(name);
        // A new parser for each file, as values left from the previous encoding could otherwise
        // hide a failure.
        CCmdTestParser parser(CMD_TEST_OPTIONS);
        const CmdTestRun run = parser.Parse(At(name).c_str());
        EXPECT_TRUE(run.result);
        EXPECT_TRUE(run.errors.empty());
        EXPECT_EQ(parser->GetUnsigned(CMD_TEST_FPS), 25u);
        EXPECT_EQ(std::u16string(parser->GetString(CMD_TEST_DAT)), u"a \u00C4 \U0001F600");
        EXPECT_FALSE(parser->IsGiven(CMD_TEST_NOSOUND));
        // The comment runs past the line break to the end of the file, which is why "-nosound" on
        // the last line is not parsed.
        EXPECT_EQ(run.comments, std::vector<std::u16string>{u"the end\r\n-nosound"});
    }
    // A plain ASCII file.
    m_folder.Write("ascii.rsp", "-fps 25 -nosound");
    EXPECT_TRUE(Parse(At("ascii.rsp")).result);
    EXPECT_EQ(m_parser->GetUnsigned(CMD_TEST_FPS), 25u);
    EXPECT_TRUE(m_parser->GetFlag(CMD_TEST_NOSOUND));
}

TEST_F(CmdResponseFileTest, IllFormedUtf8IsSkipped) {
    // FF can never start a UTF-8 sequence, and C3 needs a continuation byte, which "z" is not.
    // Both bytes are dropped, but the "z" must be kept, so the value is "az".
    m_folder.Write("bad.rsp", "-dat a\xFF\xC3z");
    EXPECT_TRUE(Parse(At("bad.rsp")).result);
    EXPECT_EQ(std::u16string(m_parser->GetString(CMD_TEST_DAT)), u"az");
}

TEST_F(CmdResponseFileTest, ParseStateCarriesIntoAndOutOfFiles) {
    // An option waiting for its value at the end of a file takes the next
    // token after the file.
    m_folder.Write("tail.rsp", "-nomusic -fps");
    EXPECT_TRUE(Parse(At("tail.rsp") + u" 42 -windowed").result);
    EXPECT_EQ(m_parser->GetUnsigned(CMD_TEST_FPS), 42u);
    EXPECT_TRUE(m_parser->GetFlag(CMD_TEST_NOMUSIC));
    EXPECT_FALSE(m_parser->GetFlag(CMD_TEST_WINDOWED));

    // Positional arguments count across files.
    CCmdTestParser positional(CMD_TEST_POSITIONAL);
    m_folder.Write("first.rsp", "in");
    // If positions started again for every file, "out" would replace "in" as the first argument
    // and the parse would fail with too few.
    const std::u16string text = At("first.rsp") + u" out";
    EXPECT_TRUE(positional.Parse(text.c_str()).result);
    EXPECT_EQ(std::u16string(positional->GetString(CMD_TEST_OUTPUT)), u"out");
}

TEST_F(CmdResponseFileTest, ACommentEndsOnlyItsOwnFile) {
    m_folder.Write("comment.rsp", "-nosound # stop here -nomusic\n-fps 1");
    // "-dat x" stands behind the file name in the outer text and must still be parsed; the comment
    // swallows the rest of its file, second line included, and no more.
    const CmdTestRun run = Parse(At("comment.rsp") + u" -dat x");
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.comments, std::vector<std::u16string>{u"stop here -nomusic\n-fps 1"});
    EXPECT_TRUE(m_parser->GetFlag(CMD_TEST_NOSOUND));
    EXPECT_FALSE(m_parser->IsGiven(CMD_TEST_NOMUSIC));
    EXPECT_FALSE(m_parser->IsGiven(CMD_TEST_FPS));
    EXPECT_EQ(std::u16string(m_parser->GetString(CMD_TEST_DAT)), u"x");
}

TEST_F(CmdResponseFileTest, NestedFiles) {
    m_folder.Write("inner.rsp", "-fps 5");
    // The "-dat x" behind the inner file shows that the outer file resumes where it left off.
    m_folder.Write("outer.rsp", "-nosound @" + m_folder.Path("inner.rsp") + " -dat x");
    EXPECT_TRUE(Parse(At("outer.rsp")).result);
    EXPECT_TRUE(m_parser->GetFlag(CMD_TEST_NOSOUND));
    EXPECT_EQ(m_parser->GetUnsigned(CMD_TEST_FPS), 5u);
    EXPECT_EQ(std::u16string(m_parser->GetString(CMD_TEST_DAT)), u"x");
}

TEST_F(CmdResponseFileTest, EmptyFileParsesToNothing) {
    m_folder.Write("empty.rsp", "");
    // A file with nothing but a byte order mark is as empty as one of zero bytes.
    m_folder.Write("mark.rsp", "\xFF\xFE");
    const CmdTestRun run = Parse(At("empty.rsp") + u" " + At("mark.rsp") + u" -fps 1");
    EXPECT_TRUE(run.result);
    EXPECT_TRUE(run.errors.empty());
    EXPECT_EQ(m_parser->GetUnsigned(CMD_TEST_FPS), 1u);
}

TEST_F(CmdResponseFileTest, FilesThatCannotBeReadFailTheParse) {
    std::filesystem::create_directory(m_folder.Path("folder"));
    // One byte over the limit; sparse, it is never read.
    const std::string huge = m_folder.Path("huge.rsp");
    std::ofstream(huge).close();
    // Together with the test of a file at exactly the limit, this pins the boundary:
    // CMD_MAX_RESPONSE_BYTES is accepted, one byte more is refused.
    std::filesystem::resize_file(huge, CMD_MAX_RESPONSE_BYTES + 1);
    for (const char* name : {"missing.rsp", "folder", "huge.rsp"}) {
        SCOPED_TRACE(name);
        CCmdTestParser parser(CMD_TEST_OPTIONS);
        const std::u16string path = m_folder.Wide(name);
        const CmdTestRun run = parser.Parse((u"@" + path + u" -nosound").c_str());
        EXPECT_FALSE(run.result);
        // The error names the path without its "@". Unlike an invalid option, it ends the parse,
        // so "-nosound" behind it is never reached.
        EXPECT_EQ(run.errors, (std::vector<CmdTestError>{{u"Invalid file: " + path,
                                                          CMD_ERROR_INVALID_FILE, path,
                                                          u"(null)"}}));
        EXPECT_FALSE(parser->IsGiven(CMD_TEST_NOSOUND));  // the parse stopped
    }
    // An "@" alone names a file with an empty path and is refused the same way, with an empty
    // text1 rather than null.
    const CmdTestRun run = Parse(u"@");
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.errors, (std::vector<CmdTestError>{
                              {u"Invalid file: ", CMD_ERROR_INVALID_FILE, u"", u"(null)"}}));
}

TEST_F(CmdResponseFileTest, AFileAtTheSizeLimitIsRead) {
    std::string text = "-fps 8";
    // Padded with blanks to exactly the limit, so the size is tested without adding tokens.
    text.resize(CMD_MAX_RESPONSE_BYTES, ' ');
    m_folder.Write("limit.rsp", text);
    EXPECT_TRUE(Parse(At("limit.rsp")).result);
    EXPECT_EQ(m_parser->GetUnsigned(CMD_TEST_FPS), 8u);
}

TEST_F(CmdResponseFileTest, AFileThatNamesItselfFails) {
    const std::u16string self = m_folder.Wide("self.rsp");
    m_folder.Write("self.rsp", "-nosound extra @" + m_folder.Path("self.rsp") + " -nomusic");
    // Extras are accepted so that the token "extra" cannot fail the parse itself; it serves as a
    // counter of how often the file was read.
    const CmdTestRun run = Parse(u"@" + self, true);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.errors, (std::vector<CmdTestError>{
                              {u"Invalid file: " + self, CMD_ERROR_INVALID_FILE, self, u"(null)"}}));
    // Refused at its first reopening, not at the nesting limit.
    EXPECT_EQ(run.extras, std::vector<std::u16string>{u"extra"});
    EXPECT_TRUE(m_parser->GetFlag(CMD_TEST_NOSOUND));
    EXPECT_FALSE(m_parser->GetFlag(CMD_TEST_NOMUSIC));
}

TEST_F(CmdResponseFileTest, ACycleThroughTwoFilesFails) {
    // The second names the first by another spelling of its path.
    const std::u16string a = m_folder.Wide("a.rsp");
    const std::u16string aAgain = m_folder.Wide("./folder/../a.rsp");
    // The folder has to exist, because "./folder/../a.rsp" can only be opened if the system can
    // step through it.
    std::filesystem::create_directory(m_folder.Path("folder"));
    m_folder.Write("a.rsp", "-nosound @" + std::string(m_folder.Path("b.rsp")));
    m_folder.Write("b.rsp", "-nomusic @" + std::string(aAgain.begin(), aAgain.end()));
    const CmdTestRun run = Parse(u"@" + a);
    EXPECT_FALSE(run.result);
    ASSERT_EQ(run.errors.size(), 1u);
    // The error shows the path as b.rsp spells it, so the cycle was recognized although the two
    // spellings differ as text.
    EXPECT_EQ(run.errors[0].text1, aAgain);
    // Set only in the second file, so that file was read and the refusal came at the return to the
    // first.
    EXPECT_TRUE(m_parser->GetFlag(CMD_TEST_NOMUSIC));
}

TEST_F(CmdResponseFileTest, NestingDeeperThanTheLimitFails) {
    // file0 names file1 and so on; the last sets a flag.
    for (unsigned depth : {unsigned(CMD_MAX_RESPONSE_DEPTH), unsigned(CMD_MAX_RESPONSE_DEPTH) + 1}) {
        SCOPED_TRACE(depth);
        // Makes a chain of exactly depth files. The file named in the parsed text counts as the
        // first level, so a chain of CMD_MAX_RESPONSE_DEPTH files fits and one more does not. The
        // second round overwrites the files of the first, whose last one then names a further
        // file.
        for (unsigned i = 0; i < depth; ++i) {
            const std::string name = "file" + std::to_string(i);
            const std::string next = i + 1 < depth ? "@" + m_folder.Path("file" + std::to_string(i + 1))
                                                   : "-nosound";
            m_folder.Write(name, next);
        }
        CCmdTestParser parser(CMD_TEST_OPTIONS);
        const CmdTestRun run = parser.Parse(At("file0").c_str());
        const bool fits = depth <= CMD_MAX_RESPONSE_DEPTH;
        EXPECT_EQ(run.result, fits);
        EXPECT_EQ(parser->GetFlag(CMD_TEST_NOSOUND), fits);
        // One refusal gives one error, however many files are open around it.
        EXPECT_EQ(run.errors.size(), fits ? 0u : 1u);
    }
}

TEST_F(CmdResponseFileTest, TheSameFileTwiceInARowIsNoCycle) {
    m_folder.Write("twice.rsp", "-nosound");
    // The first reading has finished before the second begins. Only a file that is still open
    // counts as a cycle, so names already read must not stay blocked.
    const CmdTestRun run = Parse(At("twice.rsp") + u" " + At("twice.rsp"));
    EXPECT_TRUE(run.result);
    EXPECT_TRUE(run.errors.empty());
}

}  // namespace
