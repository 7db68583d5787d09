#include "Game/Param/Param.h"
#include "Game/Param/ParamQuery.h"

#include "Services/Cmd/Cmd.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Arguments that live as long as the test, writable as a real argv is.
class CTestArgs {
public:
    CTestArgs(std::initializer_list<const char*> args) {
        for (const char* arg : args)
            m_storage.emplace_back(arg);
        for (std::string& arg : m_storage)
            m_pointers.push_back(arg.data());
        m_pointers.push_back(nullptr);
    }
    int Count() const { return int(m_storage.size()); }
    char** Argv() { return m_pointers.data(); }
    const char* Arg(unsigned index) const { return m_storage[index].c_str(); }

private:
    std::vector<std::string> m_storage;
    std::vector<char*> m_pointers;
};

class ParamTest : public ::testing::Test {
protected:
    void SetUp() override { ParamReset(); }
    void TearDown() override {
        ParamReset();
        CmdSetProcessCommandLine(nullptr);
    }
    void Init(CTestArgs& args) {
        ParamSetProcessArgs(args.Count(), args.Argv());
        ParamInit();
    }
    static std::u16string String(unsigned id) { return ParamGetString(id); }
    static std::u16string CommandLine() { return CmdGetProcessCommandLine(); }
};

struct ParamCase {
    std::initializer_list<const char*> args;
    std::vector<unsigned> flags;  // set; every other flag is clear
    std::vector<std::pair<unsigned, std::u16string>> strings;  // every other one is empty
    std::vector<std::pair<unsigned, uint32_t>> values;         // every other one is 0
};

void ExpectParams(const ParamCase& c, const std::string& label) {
    for (unsigned id = PARAM_FLAG_FIRST; id < PARAM_FLAG_TERM; ++id) {
        const bool expected = std::find(c.flags.begin(), c.flags.end(), id) != c.flags.end();
        EXPECT_EQ(ParamGetFlag(id), expected ? 1u : 0u) << label << " flag " << id;
    }
    for (unsigned id = PARAM_STRING_FIRST; id < PARAM_STRING_TERM; ++id) {
        std::u16string expected;
        for (const auto& [key, text] : c.strings) {
            if (key == id)
                expected = text;
        }
        EXPECT_EQ(std::u16string(ParamGetString(id)), expected) << label << " string " << id;
        EXPECT_EQ(ParamIsStringEmpty(id), expected.empty()) << label << " string " << id;
    }
    for (unsigned id = PARAM_VALUE_FIRST; id < PARAM_VALUE_TERM; ++id) {
        uint32_t expected = 0;
        for (const auto& [key, value] : c.values) {
            if (key == id)
                expected = value;
        }
        EXPECT_EQ(ParamGetValue(id), expected) << label << " value " << id;
    }
}

TEST_F(ParamTest, CommandLinesFillTheParameters) {
    const std::pair<unsigned, std::u16string> assetDefault{PARAM_STRING_ASSETSRV, u"default"};
    const ParamCase cases[] = {
        {{"kx2"}, {}, {assetDefault}, {}},
        {{"kx2", "-windowed", "-email", "player@example.com", "-fps", "60"},
         {PARAM_FLAG_WINDOWED},
         {assetDefault, {PARAM_STRING_EMAIL, u"player@example.com"}},
         {{PARAM_VALUE_FPS, 60}}},
        {{"kx2", "/email=player one", "-startmap:0x10", "-fps=010"},
         {},
         {assetDefault, {PARAM_STRING_EMAIL, u"player one"}},
         {{PARAM_VALUE_STARTMAP, 16}, {PARAM_VALUE_FPS, 8}}},
        {{"kx2", "-pvpdemo"},
         {PARAM_FLAG_DEMO, PARAM_FLAG_PVPDEMO, PARAM_FLAG_NODEMOTIMER},
         {assetDefault},
         {}},
        {{"kx2", "-pressdemo"}, {PARAM_FLAG_DEMO, PARAM_FLAG_PRESSDEMO}, {assetDefault}, {}},
        {{"kx2", "-image"}, {PARAM_FLAG_IMAGE, PARAM_FLAG_USEOLDLAUNCHER}, {assetDefault}, {}},
        {{"kx2", "-filesrv", "files.example.com"},
         {},
         {{PARAM_STRING_FILESRV, u"files.example.com"}},
         {}},
        {{"kx2", "-assetsrv", "assets.example.com", "-authsrv", "10.0.0.1:6112"},
         {},
         {{PARAM_STRING_ASSETSRV, u"assets.example.com"},
          {PARAM_STRING_AUTHSRV, u"10.0.0.1:6112"}},
         {}},
        // Unknown options and stray words are ignored; the rest is read.
        {{"kx2", "-bogus", "stray", "-nosound", "-SHAREARCHIVE"},
         {PARAM_FLAG_NOSOUND, PARAM_FLAG_SHAREARCHIVE},
         {assetDefault},
         {}},
        // A bad number reads as 0; a later option still counts.
        {{"kx2", "-fps", "fast", "-multi"}, {PARAM_FLAG_MULTI}, {assetDefault}, {}},
        // A link not in the first place is an ordinary word.
        {{"kx2", "-nomusic", "Kx2://play?windowed=1"}, {PARAM_FLAG_NOMUSIC}, {assetDefault}, {}},
        // Names are UTF-8 on the way in.
        {{"kx2", "-defaultcharname", "J\xC3\xA9r\xC3\xB4me"},
         {},
         {assetDefault, {PARAM_STRING_DEFAULTCHARNAME, u"J\u00E9r\u00F4me"}},
         {}},
    };
    for (const ParamCase& c : cases) {
        ParamReset();
        CTestArgs args(c.args);
        Init(args);
        std::string label;
        for (const char* arg : c.args)
            label += std::string(arg) + " ";
        ExpectParams(c, label);
    }
}

TEST_F(ParamTest, LinksOfTheOwnSchemeFillTheParametersFromTheirQuery) {
    const std::pair<unsigned, std::u16string> assetDefault{PARAM_STRING_ASSETSRV, u"default"};
    const ParamCase cases[] = {
        // The rest of the command line is not read.
        {{"kx2", "Kx2://play?email=player%20one&windowed=1&fps=0x1e", "-nosound"},
         {PARAM_FLAG_WINDOWED},
         {assetDefault, {PARAM_STRING_EMAIL, u"player one"}},
         {{PARAM_VALUE_FPS, 30}}},
        // Any case of the scheme; "+" is a space; a flag takes any value;
        // octal and decimal numbers.
        {{"kx2", "kX2://x?&email=a+b%2Bc&perf=&startmap=017&fps=25"},
         {PARAM_FLAG_PERF},
         {assetDefault, {PARAM_STRING_EMAIL, u"a b+c"}},
         {{PARAM_VALUE_STARTMAP, 15}, {PARAM_VALUE_FPS, 25}}},
        // A bad escape ends that value's decoding.
        {{"kx2", "Kx2://?email=ab%2&userid=u%zz1"},
         {},
         {assetDefault, {PARAM_STRING_EMAIL, u"ab"}, {PARAM_STRING_USERID, u"u"}},
         {}},
        // UTF-8 in the query; names compare with case.
        {{"kx2", "Kx2://?defaultcharname=%C3%A9t%C3%A9&Windowed=1&demoLang=fr"},
         {},
         {assetDefault,
          {PARAM_STRING_DEFAULTCHARNAME, u"\u00E9t\u00E9"},
          {PARAM_STRING_DEMOLANG, u"fr"}},
         {}},
        // A pair without "=": the command line is read instead.
        {{"kx2", "Kx2://play?email=a&windowed", "-nosound"},
         {PARAM_FLAG_NOSOUND},
         {assetDefault},
         {}},
        // No query: the command line.
        {{"kx2", "Kx2://play", "-nosound"}, {PARAM_FLAG_NOSOUND}, {assetDefault}, {}},
        // Another scheme: the command line.
        {{"kx2", "Kx3://?windowed=1", "-nosound"}, {PARAM_FLAG_NOSOUND}, {assetDefault}, {}},
        // The fix-ups apply to links too.
        {{"kx2", "Kx2://?pvpdemo=1"},
         {PARAM_FLAG_DEMO, PARAM_FLAG_PVPDEMO, PARAM_FLAG_NODEMOTIMER},
         {assetDefault},
         {}},
    };
    for (const ParamCase& c : cases) {
        ParamReset();
        CTestArgs args(c.args);
        Init(args);
        ExpectParams(c, args.Arg(1));
    }
}

TEST_F(ParamTest, LinksCannotSetServersPathsSwitchesScriptingOrThePassword) {
    const char* refused[] = {"assetsrv", "authsrv",    "filesrv",     "portal",
                             "dat",      "combatlog",  "localdat",    "copydat",
                             "shareArchive", "uninstall", "update",   "repair",
                             "image",    "nopatch",    "nodelta",     "multi",
                             "mce",      "enablescripting", "enabledevice", "password",
                             "token",    "tokenpassword", "autologin", "diag",
                             "exit",     "audio",      "cuda",        "noui",
                             "enablecommerce"};
    std::string url = "Kx2://?email=me";
    for (const char* name : refused)
        url += std::string("&") + name + "=1";
    CLogCatcher log;
    CTestArgs args({"kx2", url.c_str()});
    Init(args);
    const ParamCase expected{{}, {}, {{PARAM_STRING_ASSETSRV, u"default"}, {PARAM_STRING_EMAIL, u"me"}}, {}};
    ExpectParams(expected, url);
    for (const char* name : refused) {
        std::u16string line = u"Parameter refused from a link: ";
        for (const char* ch = name; *ch; ++ch)
            line += char16_t(*ch);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, line)) << name;
    }
}

TEST_F(ParamTest, QueryParserTable) {
    struct QueryCase {
        const char* text;
        bool parsed;
        std::vector<std::pair<const char*, const char*>> pairs;
    };
    const QueryCase cases[] = {
        {"", true, {}},
        {"?", true, {}},
        {"?&a=1&b=", true, {{"a", "1"}, {"b", ""}}},
        {"a=1&", true, {{"a", "1"}}},
        {"a=1&a=2", true, {{"a", "1"}}},
        {"n%41me=v%3d%3D&x=a+b", true, {{"nAme", "v=="}, {"x", "a b"}}},
        {"a=x=y", true, {{"a", "x=y"}}},
        {"=v", true, {{"", "v"}}},
        {"a=1&b&c=3", false, {{"a", "1"}}},
        {"a=1&&c=3", false, {{"a", "1"}}},
        {"abc", false, {}},
    };
    for (const QueryCase& c : cases) {
        CParamQuery query;
        EXPECT_EQ(query.Parse(c.text), c.parsed) << c.text;
        for (const auto& [name, value] : c.pairs) {
            ASSERT_NE(query.Find(name), nullptr) << c.text << " " << name;
            EXPECT_STREQ(query.Find(name), value) << c.text << " " << name;
        }
        EXPECT_EQ(query.Find("missing"), nullptr) << c.text;
        EXPECT_EQ(query.Find("A"), nullptr) << c.text;
    }
}

TEST_F(ParamTest, ArgumentsBecomeTheUtf16CommandLine) {
    struct ArgsCase {
        std::initializer_list<const char*> args;
        std::u16string line;
    };
    const ArgsCase cases[] = {
        {{"/opt/kx2/Kx2"}, u"/opt/kx2/Kx2"},
        {{"/opt/my games/Kx2", "-windowed"}, u"\"/opt/my games/Kx2\" -windowed"},
        {{"kx2", "", "-email", "a\tb"}, u"kx2 \"\" -email \"a\tb\""},
        {{"kx2", "say\"hi\"", "\""}, u"kx2 sayhi \"\""},
        {{"kx2", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"}, u"kx2 \u00E9\u20AC\U0001F600"},
    };
    for (const ArgsCase& c : cases) {
        CTestArgs args(c.args);
        ParamSetProcessArgs(args.Count(), args.Argv());
        EXPECT_EQ(CommandLine(), c.line);
    }
}

TEST_F(ParamTest, ParsesOnlyOnce) {
    CTestArgs first({"kx2", "-windowed"});
    Init(first);
    CTestArgs second({"kx2", "-nosound"});
    ParamSetProcessArgs(second.Count(), second.Argv());
    ParamInit();
    EXPECT_EQ(ParamGetFlag(PARAM_FLAG_WINDOWED), 1u);
    EXPECT_EQ(ParamGetFlag(PARAM_FLAG_NOSOUND), 0u);
}

TEST_F(ParamTest, StringsKeepTheirFirst255Units) {
    const std::string longName(300, 'n');
    CTestArgs args({"kx2", "-email", longName.c_str()});
    Init(args);
    EXPECT_EQ(String(PARAM_STRING_EMAIL), std::u16string(255, u'n'));

    const std::u16string longText(400, u'x');
    ParamSetString(PARAM_STRING_PORTAL, longText.c_str());
    EXPECT_EQ(String(PARAM_STRING_PORTAL), std::u16string(255, u'x'));
    ParamSetString(PARAM_STRING_PORTAL, u"portal.example.com:443");
    EXPECT_EQ(String(PARAM_STRING_PORTAL), u"portal.example.com:443");
    EXPECT_EQ(ParamGetStringPtr(PARAM_STRING_PORTAL), ParamGetString(PARAM_STRING_PORTAL));
}

TEST_F(ParamTest, IdsOutsideTheirRangeAssertAndReadEmpty) {
    CTestArgs args({"kx2", "-windowed", "-fps", "60", "-email", "me"});
    Init(args);
    CAssertCatcher catcher;
    EXPECT_EQ(ParamGetFlag(PARAM_FLAG_TERM), 0u);
    EXPECT_TRUE(catcher.Saw("MathInRangeFirstTerm(paramFlag, PARAM_FLAG_FIRST, PARAM_FLAG_TERM)"));
    catcher.Clear();
    EXPECT_EQ(ParamGetValue(PARAM_VALUE_TERM), 0u);
    EXPECT_EQ(ParamGetValue(PARAM_FLAG_WINDOWED), 0u);
    EXPECT_EQ(catcher.Count(), 2u);
    EXPECT_TRUE(
        catcher.Saw("MathInRangeFirstTerm(paramValue, PARAM_VALUE_FIRST, PARAM_VALUE_TERM)"));
    catcher.Clear();
    const char* stringCheck =
        "MathInRangeFirstTerm(paramString, PARAM_STRING_FIRST, PARAM_STRING_TERM)";
    EXPECT_EQ(String(PARAM_VALUE_FPS), u"");
    EXPECT_TRUE(ParamIsStringEmpty(PARAM_STRING_TERM));
    EXPECT_EQ(ParamGetStringPtr(PARAM_FLAG_WINDOWED), nullptr);
    ParamSetString(PARAM_VALUE_FPS, u"written");
    EXPECT_EQ(catcher.Count(), 4u);
    EXPECT_TRUE(catcher.Saw(stringCheck));
    // Nothing was written anywhere.
    EXPECT_EQ(ParamGetValue(PARAM_VALUE_FPS), 60u);
    EXPECT_EQ(String(PARAM_STRING_USERID), u"");
    EXPECT_EQ(String(PARAM_STRING_EMAIL), u"me");
}

TEST_F(ParamTest, ProtectMasksThePasswordAndScramblesItsStorage) {
    CTestArgs args({"kx2", "-email", "s3cret@example.com", "-password", "s3cret", "-windowed"});
    Init(args);
    ASSERT_EQ(String(PARAM_STRING_PASSWORD), u"s3cret");
    ParamProtectPassword();
    EXPECT_TRUE(ParamIsPasswordProtected());
    EXPECT_EQ(CommandLine(), u"kx2 -email s3cret@example.com -password ****** -windowed");
    EXPECT_STREQ(args.Arg(4), "******");
    EXPECT_STREQ(args.Arg(2), "s3cret@example.com");
    EXPECT_NE(String(PARAM_STRING_PASSWORD), u"s3cret");
    EXPECT_LT(String(PARAM_STRING_PASSWORD).size(), size_t(PARAM_STRING_CHARS));

    // The login record's copy: lifted, read, protected again.
    ParamUnprotectPassword(false);
    EXPECT_FALSE(ParamIsPasswordProtected());
    EXPECT_EQ(String(PARAM_STRING_PASSWORD), u"s3cret");
    ParamProtectPassword();
    EXPECT_TRUE(ParamIsPasswordProtected());
    ParamUnprotectPassword(false);
    EXPECT_EQ(String(PARAM_STRING_PASSWORD), u"s3cret");
    EXPECT_EQ(CommandLine(), u"kx2 -email s3cret@example.com -password ****** -windowed");
    // Unprotecting twice changes nothing.
    ParamUnprotectPassword(false);
    EXPECT_EQ(String(PARAM_STRING_PASSWORD), u"s3cret");
}

TEST_F(ParamTest, OnlyThePasswordOptionsValueIsMasked) {
    struct MaskCase {
        std::initializer_list<const char*> args;
        std::u16string password;
        std::u16string line;
        std::vector<std::string> argsAfter;
    };
    const MaskCase cases[] = {
        {{"/home/a/kx2", "-email", "a", "-password", "a"},
         u"a",
         u"/home/a/kx2 -email a -password *",
         {"/home/a/kx2", "-email", "a", "-password", "*"}},
        {{"kx2", "-PASSWORD=pass word", "-portal", "pass"},
         u"pass word",
         u"kx2 \"-PASSWORD=*********\" -portal pass",
         {"kx2", "-PASSWORD=*********", "-portal", "pass"}},
        {{"kx2", "/password:pass", "-email", "password"},
         u"pass",
         u"kx2 /password:**** -email password",
         {"kx2", "/password:****", "-email", "password"}},
        {{"kx2", "-tokenpassword", "tok", "-passwordtok"},
         u"tok",
         u"kx2 -tokenpassword tok -password***",
         {"kx2", "-tokenpassword", "tok", "-password***"}},
    };
    for (const MaskCase& c : cases) {
        ParamReset();
        CTestArgs args(c.args);
        Init(args);
        ASSERT_EQ(String(PARAM_STRING_PASSWORD), c.password) << args.Arg(1);
        ParamProtectPassword();
        EXPECT_EQ(CommandLine(), c.line);
        for (unsigned i = 0; i < c.argsAfter.size(); ++i)
            EXPECT_EQ(args.Arg(i), c.argsAfter[i]) << i;
    }
}

TEST_F(ParamTest, RestoringForARestartRemovesThePasswordOption) {
    struct RestoreCase {
        std::initializer_list<const char*> args;
        std::u16string line;
    };
    const RestoreCase cases[] = {
        {{"kx2", "-password", "s3cret", "-windowed"}, u"kx2                  -windowed"},
        {{"kx2", "-windowed", "-password=my secret"}, u"kx2 -windowed                      "},
        {{"kx2", "/Password:x", "-email", "me"}, u"kx2             -email me"},
    };
    for (const RestoreCase& c : cases) {
        ParamReset();
        CTestArgs args(c.args);
        Init(args);
        const std::u16string password = String(PARAM_STRING_PASSWORD);
        ParamProtectPassword();
        ParamUnprotectPassword(true);
        EXPECT_FALSE(ParamIsPasswordProtected());
        EXPECT_EQ(String(PARAM_STRING_PASSWORD), password);
        const std::u16string restart = CommandLine();
        EXPECT_EQ(restart, c.line);

        // What the restarted process reads: everything but the password.
        ParamReset();
        CmdSetProcessCommandLine(restart.c_str());
        ParamInit();
        EXPECT_EQ(String(PARAM_STRING_PASSWORD), u"") << args.Arg(1);
        EXPECT_TRUE(ParamGetFlag(PARAM_FLAG_WINDOWED) || String(PARAM_STRING_EMAIL) == u"me");
        CmdSetProcessCommandLine(nullptr);
    }
}

TEST_F(ParamTest, AnEmptyPasswordIsNotProtected) {
    CTestArgs args({"kx2", "-windowed"});
    Init(args);
    ParamProtectPassword();
    EXPECT_FALSE(ParamIsPasswordProtected());
    EXPECT_EQ(CommandLine(), u"kx2 -windowed");
    ParamUnprotectPassword(true);
    EXPECT_EQ(CommandLine(), u"kx2 -windowed");
}

TEST_F(ParamTest, ResetWipesTheStoredPassword) {
    CTestArgs args({"kx2", "-password", "s3cret"});
    Init(args);
    const char16_t* storage = ParamGetStringPtr(PARAM_STRING_PASSWORD);
    ParamReset();
    EXPECT_EQ(storage[0], 0);
    EXPECT_FALSE(ParamIsPasswordProtected());
    EXPECT_EQ(CommandLine(), u"");
}

// The kernel's flags of the mapping that holds address ("dd": not dumped).
std::string ParamTestVmFlags(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    const auto where = uintptr_t(address);
    while (std::getline(smaps, line)) {
        uintptr_t first = 0;
        uintptr_t end = 0;
        char dash = 0;
        std::istringstream head(line);
        if (line.find(':') > line.find(' ') && (head >> std::hex >> first >> dash >> end) &&
            dash == '-') {
            inside = where >= first && where < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return "";
}

TEST_F(ParamTest, TheStringsAreKeptOutOfCoreDumps) {
    CTestArgs args({"kx2", "-password", "s3cret"});
    Init(args);
    ParamProtectPassword();
    const std::string flags = ParamTestVmFlags(ParamGetStringPtr(PARAM_STRING_PASSWORD));
    ASSERT_FALSE(flags.empty());
    EXPECT_NE(flags.find(" dd"), std::string::npos) << flags;
}

}  // namespace
