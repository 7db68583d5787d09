/*
 * Checks parsing and the queries by feeding text to ConfigCreate and reading the result back.
 * Grammar cases run from a table: a dump turns the parsed sections, keys, lines and values into
 * one string, which is compared together with the logged errors. Further tests cover raw bytes,
 * null text, the file name's limit and long input. The query tests share a fixture whose small
 * configuration is parsed anew for each test, so the line numbers they expect follow from its
 * text. One last test builds a section by hand to reach a state the parser does not produce.
 */
#include "Services/Config/Config.h"
#include "Services/Config/ConfigInt.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Makes unique_ptr release through ConfigDestroy, the counterpart of ConfigCreate, so a failed
// assertion that leaves a test early still frees the configuration.
struct ConfigTestDestroy {
    void operator()(CConfig* config) const { ConfigDestroy(config); }
};
using ConfigTestPtr = std::unique_ptr<CConfig, ConfigTestDestroy>;

// Passes the length explicitly, so a zero character inside the string reaches ConfigCreate instead
// of ending the text beforehand.
ConfigTestPtr ConfigTestParse(const std::u16string& text) {
    return ConfigTestPtr(ConfigCreate(u"t.ini", text.data(), unsigned(text.size())));
}

// Every section as "[name]", each key as its name, each line as "@number"
// and each value as "(value)". Sections come from the records, the rest
// through the queries.
std::u16string ConfigTestDump(const CConfig* config) {
    std::u16string dump;
    // A section without keys still adds its "[name]", because the inner loop then starts with a
    // null key.
    for (const CConfigSection* section = config->m_sections.Head(); section;
         section = config->m_sections.Next(section)) {
        dump += u"[" + std::u16string(section->GetString()) + u"]";
        // Room for 63 characters and the terminator; a longer key name would appear cut in the
        // dump.
        char16_t name[64];
        for (const CConfigKey* key = ConfigFindFirstKey(config, section->GetString(), 64, name); key;
             key = ConfigGetNextKey(key, 64, name)) {
            dump += name;
            unsigned number = 0;
            for (const CConfigLine* line = ConfigGetFirstLine(key, &number); line;
                 line = ConfigGetNextLine(line, &number)) {
                dump += u"@" + std::u16string(1, char16_t(u'0' + number));
                // The null default marks the end of the values. An empty value is a pointer to an
                // empty string, so it goes on and prints "()".
                for (unsigned i = 0; const char16_t* value = ConfigGetValue(line, i, nullptr); ++i)
                    dump += u"(" + std::u16string(value) + u")";
            }
        }
    }
    return dump;
}

// One input with all that parsing it must produce. An empty error list demands that no error is
// logged.
struct ConfigTestCase {
    const char* name;
    // A string object, not a pointer, so that a case can hold a zero character; that case gives
    // its length of 15 to the constructor.
    std::u16string text;
    // For "[s]\nk = a, \"b, c" this is "[s]k@2(a)(\"b, c)": the comma after a ends the first
    // value, the one behind the open quote does not, and the rest is kept with its quote because
    // the text ends there. With a line feed behind it, the last value would be dropped and an
    // error logged.
    std::u16string dump;
    // Complete messages in the order logged, with the file name t.ini that ConfigTestParse gives.
    std::vector<std::u16string> errors;
};

// GoogleTest finds this through the parameter's namespace and prints the case's name instead of
// the bytes of the struct.
void PrintTo(const ConfigTestCase& test, std::ostream* out) {
    *out << test.name;
}

// Line numbers in these cases stay below 10.
const ConfigTestCase CONFIG_TEST_CASES[] = {
    {"empty", u"", u"", {}},
    {"table of servers", u"[Servers]\nHost = a, \"b,c\" ; note\nHost = d",
     u"[Servers]Host@2(a)(b,c)@3(d)", {}},
    {"crlf, comments, blank lines", u"; head\r\n\r\n  [a]\r\n   ; note\r\n\r\n k = v \r\n",
     u"[a]k@6(v)", {}},
    {"key before any section", u"x = 1\n[s]\n", u"[s]",
     {u"Config: no section for key at t.ini:1"}},
    {"key before any section on the last line", u"x = 1", u"",
     {u"Config: no section for key at t.ini:1"}},
    {"bad section", u"[Bad\n", u"", {u"Config: bad section at t.ini:1"}},
    {"bad section keeps the section before", u"[a]\n[b\nk=1\n", u"[a]k@3(1)",
     {u"Config: bad section at t.ini:2"}},
    {"bad key", u"[s]\nnokey\nk=1", u"[s]k@3(1)", {u"Config: bad key at t.ini:2"}},
    {"unterminated quote", u"[s]\nk = \"abc\n", u"[s]k@2",
     {u"Config: unterminated quote at t.ini:2"}},
    {"unterminated quote keeps earlier values", u"[s]\nk = a, \"b\nk = c", u"[s]k@2(a)@3(c)",
     {u"Config: unterminated quote at t.ini:2"}},
    {"quote open at the end of the text", u"[s]\nk = a, \"b, c", u"[s]k@2(a)(\"b, c)", {}},
    {"unfinished section at the end", u"[s]\nk=1\n[t", u"[s]k@2(1)", {}},
    {"unfinished key at the end", u"[s]\nk=1\nm", u"[s]k@2(1)", {}},
    {"doubled quotes", u"[s]\nk = \"a\"\"b\"", u"[s]k@2(a\"b)", {}},
    {"text after a closing quote", u"[s]\nk = \"a\" b, c", u"[s]k@2(a)(c)", {}},
    {"quote inside a value", u"[s]\nk = a\"b,c\"d", u"[s]k@2(a\"b,c\"d)", {}},
    {"quoted separators", u"[s]\nk = \"a;b\", \" c \"", u"[s]k@2(a;b)( c )", {}},
    {"section name keeps its spaces", u"[ Net ]\nk=1", u"[ Net ]k@2(1)", {}},
    {"rest of a section line ignored", u"[a] x = 1 ]\nk=1", u"[a]k@2(1)", {}},
    {"empty names", u"[]\n = 1", u"[]@2(1)", {}},
    {"tab becomes a space", u"[s]\nk\t=\ta\tb\t", u"[s]k@2(a b)", {}},
    {"blanks trimmed", u"[s]\nk = \v\fa\v, b", u"[s]k@2(a)(b)", {}},
    {"empty values", u"[s]\na =\nb = x,\nc = ; note\nd=,", u"[s]a@2()b@3(x)()c@4()d@5()()", {}},
    {"ordinary characters in key names", u"[s]\na;b[\"c = 1", u"[s]a;b[\"c@2(1)", {}},
    {"names match without case", u"[Net]\nHost=1\n[nEt]\nhost=2\nPort=3",
     u"[Net]Host@2(1)@4(2)Port@5(3)", {}},
    {"carriage return cuts a value", u"[s]\nk = a \rb, c\n", u"[s]k@2(a)(c)", {}},
    {"text ends at a zero", std::u16string(u"[s]\nk=1\0[t]\nm=2", 15), u"[s]k@2(1)", {}},
    {"mark only", u"\xFEFF", u"", {}},
    {"faults keep their lines apart", u"[s\nk\n[t]\nk=\"\nx=1",
     u"[t]k@4x@5(1)",
     {u"Config: bad section at t.ini:1", u"Config: bad key at t.ini:2",
      u"Config: unterminated quote at t.ini:4"}},
};

class ConfigGrammarTest : public testing::TestWithParam<ConfigTestCase> {};

TEST_P(ConfigGrammarTest, ParsesWithAndWithoutMark) {
    const ConfigTestCase& test = GetParam();
    // The same dump and line numbers are expected twice, since a leading mark is not part of the
    // first line. If it stayed in the text, "[s]" would no longer begin with a bracket and would
    // be read as a key.
    for (const std::u16string& text : {test.text, u"\xFEFF" + test.text}) {
        // Must exist before the parse, which is when faults are logged. A fresh catcher per pass
        // keeps the first pass's errors out of the second.
        CLogCatcher log;
        ConfigTestPtr config = ConfigTestParse(text);
        EXPECT_EQ(test.dump, ConfigTestDump(config.get()));
        EXPECT_EQ(test.errors, log.Texts(LOG_SEVERITY_ERROR));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigGrammarTest, testing::ValuesIn(CONFIG_TEST_CASES),
                         [](const testing::TestParamInfo<ConfigTestCase>& info) {
                             // GoogleTest takes letters, digits and underscores in these names and
                             // needs them unique, so two case names must differ in more than
                             // punctuation.
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 // Without the cast a negative char would be outside the range
                                 // isalnum is defined for.
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             }
                             return name;
                         });

// A file as it lies on disk: little-endian UTF-16 behind its mark, lines
// ended by CR LF, a character beyond ASCII.
TEST(ConfigFile, ReadsLittleEndianBytes) {
    const uint8_t bytes[] = {
        0xFF, 0xFE, '[', 0, 'N', 0, 'e', 0, 't', 0, ']', 0, '\r', 0, '\n', 0,
        'N', 0, 'a', 0, 'm', 0, 'e', 0, '=', 0, 'c', 0, 'a', 0, 'f', 0, 0xE9, 0, ',', 0,
        '0', 0, 'x', 0, '1', 0, '0', 0, '\r', 0, '\n', 0,
    };
    char16_t text[sizeof(bytes) / 2];
    // Copies the bytes as they are, so the characters come out right on a little-endian machine.
    memcpy(text, bytes, sizeof(bytes));
    // The length counts characters, mark included, not bytes.
    ConfigTestPtr config(ConfigCreate(u"Network.ini", text, sizeof(bytes) / 2));
    EXPECT_EQ(u"[Net]Name@2(caf\u00E9)(0x10)", ConfigTestDump(config.get()));
    // Asks in other letter case; index 1 is the second value, 0x10, read as hexadecimal 16 and not
    // the default 7.
    EXPECT_EQ(16u, ConfigGetNumber(config.get(), u"net", u"NAME", 1, 7));
    // The mark stays at index 0 of the stored text, which is why the parser starts at index 1.
    EXPECT_EQ(u"\xFEFF", std::u16string(config->m_text.Ptr(), 1));
}

TEST(ConfigFile, TerminatedTextAndNullText) {
    // Gives no length, so the terminator ends the text.
    ConfigTestPtr config(ConfigCreate(u"a.ini", u"[s]\nk = v"));
    EXPECT_EQ(u"[s]k@2(v)", ConfigTestDump(config.get()));
    // Null name and null text give a usable, empty configuration with an empty file name, not a
    // null one.
    ConfigTestPtr empty(ConfigCreate(nullptr, nullptr));
    EXPECT_EQ(u"", ConfigTestDump(empty.get()));
    EXPECT_EQ(u"", std::u16string(ConfigGetFileName(empty.get())));
}

TEST(ConfigFile, FileNameKeepsItsLimit) {
    // Has to be longer than CONFIG_MAX_FILE_NAME; otherwise substr returns the whole name and no
    // cutting is tested.
    const std::u16string longName(300, u'n');
    ConfigTestPtr config(ConfigCreate(longName.c_str(), u""));
    EXPECT_EQ(longName.substr(0, CONFIG_MAX_FILE_NAME), ConfigGetFileName(config.get()));
    EXPECT_EQ(u"", std::u16string(ConfigGetFileName(nullptr)));
}

TEST(ConfigFile, LogsTheWideFileName) {
    CLogCatcher log;
    // The line feed matters: on an unfinished last line the bad section would be dropped without a
    // message.
    ConfigTestPtr config(ConfigCreate(u"d\u00E9j\u00E0.ini", u"[s\n"));
    EXPECT_EQ(std::vector<std::u16string>{u"Config: bad section at d\u00E9j\u00E0.ini:1"},
              log.Texts(LOG_SEVERITY_ERROR));
}

TEST(ConfigFile, LongLinesAndManyValues) {
    const std::u16string longValue(200000, u'v');
    std::u16string text = u"[s]\nlong = " + longValue + u"\nmany = ";
    for (int i = 0; i < 5000; ++i)
        text += u"x,";
    for (int i = 0; i < 3000; ++i)
        text += u"\nrow = " + std::u16string(1, char16_t(u'a' + i % 26));
    ConfigTestPtr config = ConfigTestParse(text);
    EXPECT_EQ(longValue, ConfigGetString(config.get(), u"s", u"long", 0, u""));
    const CConfigLine* many = ConfigFindLine(config.get(), u"s", u"many", nullptr);
    // 5000 times "x," makes 5001 values: indexes 0 to 4999 hold x, index 5000 is the empty text
    // behind the last comma, and index 5001 is past the end and gives the default.
    EXPECT_EQ(u"x", std::u16string(ConfigGetValue(many, 4999, u"")));
    EXPECT_EQ(u"", std::u16string(ConfigGetValue(many, 5000, u"-")));
    EXPECT_EQ(nullptr, ConfigGetValue(many, 5001, nullptr));
    unsigned rows = 0;
    unsigned number = 0;
    for (const CConfigLine* line = ConfigFindLine(config.get(), u"s", u"row", &number); line;
         line = ConfigGetNextLine(line, &number)) {
        EXPECT_EQ(4 + rows, number);
        EXPECT_EQ(char16_t(u'a' + rows % 26), ConfigGetValue(line, 0, u"")[0]);
        ++rows;
    }
    // Catches a walk that stops early or finds nothing, in which case the checks inside the loop
    // would pass unnoticed.
    EXPECT_EQ(3000u, rows);
}

// ---------------------------------------------------------------------------
// Queries

class ConfigQueryTest : public testing::Test {
protected:
    ConfigTestPtr m_config = ConfigTestParse(
        u"[Tcpip]\n"
        u"Port = 0x10, 010, 10, , abc, -1, 99999999999\n"
        u"Port = 6124\n"
        u"Empty =\n"
        u"[Names]\n"
        u"Host = a\n"
        u"Alias = b\n"
        u"Other = c\n");
};

TEST_F(ConfigQueryTest, Numbers) {
    struct {
        const char16_t* section;
        const char16_t* key;
        unsigned index;
        unsigned expected;
    } const cases[] = {
        {u"Tcpip", u"Port", 0, 16},          {u"tcpip", u"PORT", 1, 8},
        {u"Tcpip", u"Port", 2, 10},          {u"Tcpip", u"Port", 3, 77},
        {u"Tcpip", u"Port", 4, 0},           {u"Tcpip", u"Port", 5, 0xFFFFFFFF},
        {u"Tcpip", u"Port", 6, 0xFFFFFFFF},  {u"Tcpip", u"Port", 7, 77},
        {u"Tcpip", u"Empty", 0, 77},         {u"Tcpip", u"Missing", 0, 77},
        {u"Missing", u"Port", 0, 77},        {nullptr, u"Port", 0, 77},
        {u"Tcpip", nullptr, 0, 77},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(test.expected,
                  ConfigGetNumber(m_config.get(), test.section, test.key, test.index, 77))
            << test.index;
    }
    // Size 0 with a null buffer asks for the key without its name.
    const CConfigKey* port = ConfigFindFirstKey(m_config.get(), u"Tcpip", 0, nullptr);
    EXPECT_EQ(10u, ConfigGetKeyNumber(port, 2, 77));
    EXPECT_EQ(77u, ConfigGetKeyNumber(nullptr, 0, 77));
    EXPECT_EQ(77u, ConfigGetNumber(nullptr, u"Tcpip", u"Port", 0, 77));
}

TEST_F(ConfigQueryTest, Strings) {
    EXPECT_EQ(u"a", std::u16string(ConfigGetString(m_config.get(), u"NAMES", u"host", 0, u"-")));
    // The empty value exists, so it is returned rather than the default; the number query above
    // gives the default for the same value.
    EXPECT_EQ(u"", std::u16string(ConfigGetString(m_config.get(), u"Tcpip", u"Empty", 0, u"-")));
    EXPECT_EQ(u"-", std::u16string(ConfigGetString(m_config.get(), u"Names", u"Host", 1, u"-")));
    EXPECT_EQ(u"-", std::u16string(ConfigGetString(m_config.get(), u"Names", u"No", 0, u"-")));
    EXPECT_EQ(nullptr, ConfigGetString(nullptr, u"Names", u"Host", 0, nullptr));
    EXPECT_EQ(nullptr, ConfigGetValue(nullptr, 0, nullptr));
}

TEST_F(ConfigQueryTest, KeysInOrderWithCutNames) {
    // Filled with marks so that a buffer left alone can be told from one that was written.
    char16_t name[4] = {u'?', u'?', u'?', u'?'};
    // The size includes the terminator: 3 leaves two characters of "Host".
    const CConfigKey* key = ConfigFindFirstKey(m_config.get(), u"names", 3, name);
    EXPECT_EQ(u"Ho", std::u16string(name));
    key = ConfigGetNextKey(key, 4, name);
    EXPECT_EQ(u"Ali", std::u16string(name));
    // Size 0 leaves the buffer as it was but still moves on, to Other, as its value c shows below.
    key = ConfigGetNextKey(key, 0, name);
    EXPECT_EQ(u"Ali", std::u16string(name));
    EXPECT_EQ(u"c", std::u16string(ConfigGetValue(ConfigGetFirstLine(key, nullptr), 0, u"")));
    EXPECT_EQ(nullptr, ConfigGetNextKey(key, 4, name));
    EXPECT_EQ(u"", std::u16string(name));

    // The name is empty from the call before; the mark makes it visible that a failed search
    // empties it again.
    name[0] = u'?';
    EXPECT_EQ(nullptr, ConfigFindFirstKey(m_config.get(), u"Missing", 4, name));
    EXPECT_EQ(u"", std::u16string(name));
    EXPECT_EQ(nullptr, ConfigFindFirstKey(nullptr, u"Names", 0, nullptr));
    EXPECT_EQ(nullptr, ConfigGetNextKey(nullptr, 0, nullptr));
}

TEST_F(ConfigQueryTest, LinesAndTheirNumbers) {
    // A value no line here has, so a number that is not written shows up.
    unsigned number = 99;
    const CConfigLine* line = ConfigFindLine(m_config.get(), u"Tcpip", u"Port", &number);
    EXPECT_EQ(2u, number);
    line = ConfigGetNextLine(line, &number);
    EXPECT_EQ(3u, number);
    EXPECT_EQ(6124u, ConfigGetValueNumber(line, 0, 0));
    EXPECT_EQ(nullptr, ConfigGetNextLine(line, &number));
    // The end of the lines sets 0, which cannot be mistaken for a line since numbers start at 1.
    EXPECT_EQ(0u, number);

    number = 99;
    EXPECT_EQ(nullptr, ConfigFindLine(m_config.get(), u"Tcpip", u"Missing", &number));
    EXPECT_EQ(0u, number);
    number = 99;
    EXPECT_EQ(nullptr, ConfigGetFirstLine(nullptr, &number));
    EXPECT_EQ(0u, number);
    number = 99;
    EXPECT_EQ(nullptr, ConfigGetNextLine(nullptr, &number));
    EXPECT_EQ(0u, number);
    EXPECT_EQ(nullptr, ConfigGetNextLine(nullptr, nullptr));
}

// The parser adds a line right after it finds or adds a key, so this state arises just by calling
// FindOrAddKey alone. Each of the two queries fails the bounds assertion once and then falls back
// to null with number 0, or to the default.
TEST(ConfigKey, WithoutLinesIsAProgrammingError) {
    CConfigSection section(u"s");
    const CConfigKey* key = section.FindOrAddKey(u"k");
    CAssertCatcher catcher;
    unsigned number = 99;
    EXPECT_EQ(nullptr, ConfigGetFirstLine(key, &number));
    EXPECT_EQ(0u, number);
    EXPECT_EQ(5u, ConfigGetKeyNumber(key, 0, 5));
    EXPECT_EQ((std::vector<std::string>{"index < m_count", "index < m_count"}), catcher.Texts());
}

}  // namespace
