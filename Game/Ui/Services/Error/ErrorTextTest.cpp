// The error service's texts: by code, by kind, of a suspension, with
// addresses and the code suffix; each read as the structure of its coded
// string.

#include "Game/Ui/Services/Error/Error.h"
#include "Game/Ui/Services/Error/ErrorInt.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"

#include "Engine/Text/Text.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

namespace {

// Checks the text functions without making any box: each result is rendered into its structure,
// such as "47126(l1='Rurik')", and compared as a string. Most tests walk a table of cases whose
// expected strings follow the lookup tables of the service. The fixture replaces the source of the
// map server's address with a function that reads a variable here, so a case can set that address
// before it calls the service. The addresses and their rendered forms are shared constants that
// have to be changed together.
NetAddress ErrorTestAddress(uint32_t ipv4, uint16_t port) {
    NetAddress address{};
    AddressSetIPv4(&address, ipv4, port);
    return address;
}

const NetAddress ERROR_TEST_SERVER = ErrorTestAddress(0x0A010203, 6112);  // 10.1.2.3:6112
const NetAddress ERROR_TEST_MAP = ErrorTestAddress(0xC0A80001, 7000);     // 192.168.0.1:7000
const std::string ERROR_TEST_SERVER_TEXT = "49787(l1='10.1.2.3:6112')";
const std::string ERROR_TEST_MAP_TEXT = "49787(l1='192.168.0.1:7000')";

// All zero by default, which stands for having no map server.
NetAddress s_errorTestMapServer{};
bool ErrorTestMapServer(NetAddress* address) {
    *address = s_errorTestMapServer;
    // Reports failure for the zero address, so a case without a map server takes the path where
    // the call itself fails.
    return !AddressIsEmpty(s_errorTestMapServer);
}

class ErrorTextTest : public CErrorTest {
protected:
    void SetUp() override {
        CErrorTest::SetUp();
        ErrorSetMapServerProc(ErrorTestMapServer);
    }
    void TearDown() override {
        // Null puts the regular source back. Otherwise later tests in the same program would still
        // ask the function above.
        ErrorSetMapServerProc(nullptr);
        s_errorTestMapServer = {};
        CErrorTest::TearDown();
    }
    // Server, module and line are fixed, so a suffix made from such a record reads code:11:2:42
    // and then the product. The signed parameter lets a case pass -1.
    static ErrorRecord Record(int16_t code) { return ErrorRecord{{code, 11, 2, 42}}; }
};

}  // namespace

// Every code has a text: the tables' own, the built ones, and for any
// other code the generic text with one log line.
TEST_F(ErrorTextTest, EachCodeHasItsText) {
    struct Case {
        int16_t code;
        const NetAddress* address;
        std::string text;
        bool logged;
    };
    const NetAddress none{};
    // 3039 is here for its large id: 225201 does not fit into one 16-bit word, so the renderer has
    // to join several. The three rows for code 8 cover a null, a zero and a real address. The last
    // three codes have no text, and -1 is looked up as 65535.
    const Case cases[] = {
        {3, nullptr, "48070", false},
        {1014, nullptr, "48070", false},
        {5, nullptr, "47151", false},
        {45, nullptr, "48228", false},
        {58, nullptr, "46909", false},
        {104, nullptr, "46765", false},
        {3002, nullptr, "48609", false},
        {3039, nullptr, "225201", false},
        {128, nullptr, "48147(s1=[48088])", false},
        {167, nullptr, "48984(s1=[49392])", false},
        {8, nullptr, "49174", false},
        {8, &none, "49174", false},
        {8, &ERROR_TEST_SERVER, "49412(s1=[" + ERROR_TEST_SERVER_TEXT + "])", false},
        {5, &ERROR_TEST_SERVER, "47151", false},  // only code 8 names it
        {0, nullptr, "48915", true},
        {9999, nullptr, "48915", true},
        {-1, nullptr, "48915", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A new catcher for each case, so the count below holds only this case's lines. It must be
        // 0 for codes with a text, which proves that the fallback was not taken.
        CLogCatcher log;
        EXPECT_EQ(ErrorTestRender(ErrorTextForCode(Record(c.code), c.address)), c.text);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.logged ? 1u : 0u);
    }
}

TEST_F(ErrorTextTest, EachKindHasItsTexts) {
    struct Case {
        const char* name;
        uint32_t kind;
        ErrorRecord record;
        std::string text;
    };
    // Records are filled by position: result, text, flag, address, name, minutes, suspension kind.
    // The row "14 suspended" thus has 90 minutes and suspension kind 2, which round up to 2 hours
    // and give 46631(n1=2). The last two rows use codes that have a text under other kinds, 21 and
    // 18, and show that such a text does not leak into a kind without a row for it.
    const Case cases[] = {
        {"13 name", 13, {{22, 0, 0, 0}, nullptr, 0, {}, u"Rurik"}, "47126(l1='Rurik')"},
        {"13 other", 13, {{5, 0, 0, 0}}, "47151"},
        {"14 refused", 14, {{18, 0, 0, 0}}, "46874"},
        {"14 with text", 14, {{21, 0, 0, 0}, u"Closed [now]"}, "47542(l1='Closed [now]')"},
        {"14 without text", 14, {{21, 0, 0, 0}}, "47542(l1='')"},
        {"14 control character", 14, {{21, 0, 0, 0}, u"bad\x01text"}, "47542(l1='')"},
        {"14 region", 14, {{32, 0, 0, 0}}, "49327"},
        {"14 suspended", 14, {{45, 0, 0, 0}, nullptr, 0, {}, nullptr, 90, 2}, "46631(n1=2)"},
        {"14 address code 8", 14, {{8, 0, 0, 0}, nullptr, 0, ERROR_TEST_SERVER}, "49412(s1=[" + ERROR_TEST_SERVER_TEXT + "])"},
        {"16 name", 16, {{22, 0, 0, 0}, nullptr, 0, {}, u"Mira"}, "47126(l1='Mira')"},
        {"16 delete", 16, {{70, 0, 0, 0}}, "46948"},
        {"16 code 8 has no address", 16, {{8, 0, 0, 0}, nullptr, 0, ERROR_TEST_SERVER}, "49174"},
        {"18 text", 18, {{21, 0, 0, 0}, u"x"}, "47542(l1='x')"},
        {"18 name refused", 18, {{67, 0, 0, 0}, u"Bad"}, "49526(l1='Bad')"},
        {"18 rename", 18, {{68, 0, 0, 0}}, "47038"},
        {"29 full", 29, {{19, 0, 0, 0}, nullptr, 1}, "46924"},
        {"29 refused", 29, {{19, 0, 0, 0}}, "47715"},
        {"29 closed", 29, {{33, 0, 0, 0}}, "46796"},
        {"37 join", 37, {{25, 0, 0, 0}, u"Full"}, "47973(l1='Full')"},
        {"37 leave", 37, {{29, 0, 0, 0}, u"No"}, "46964(l1='No')"},
        {"37 change", 37, {{31, 0, 0, 0}}, "49285(l1='')"},
        {"37 other", 37, {{3, 0, 0, 0}}, "48070"},
        {"22 generic", 22, {{21, 0, 0, 0}, u"x"}, "48915"},
        {"31 generic", 31, {{18, 0, 0, 0}}, "48915"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with values other than 0, because the records here have server 0 and a pair left
        // unwritten would otherwise go unnoticed.
        ErrorCodePair pair{1, 1};
        EXPECT_EQ(ErrorTestRender(ErrorTextForKind(&pair, c.kind, &c.record)), c.text);
        EXPECT_EQ(pair.code, uint16_t(c.record.result.code));
        EXPECT_EQ(pair.value, c.record.result.server);
    }
}

TEST_F(ErrorTextTest, AMissingRecordIsAssertedAndGivesTheGenericText) {
    // Collects the assertion, so the test can go on to check what the function returns after it.
    CAssertCatcher catcher;
    // Non-zero at first, so the zeros expected below must have been written by the call.
    ErrorCodePair pair{7, 7};
    EXPECT_EQ(ErrorTestRender(ErrorTextForKind(&pair, 14, nullptr)), "48915");
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"errInfo"});
    EXPECT_EQ(pair.code, 0);
    EXPECT_EQ(pair.value, 0);
}

// Rounded up to hours, at least one; past 8759 hours permanent.
TEST_F(ErrorTextTest, SuspensionsReadInHoursOrAsPermanent) {
    struct Case {
        uint32_t minutes, kind;
        std::string text;
    };
    // Rounding adds 59 before dividing: 61 minutes give 120 / 60 = 2 hours, and 1 minute gives 1.
    // The pair 525540 and 525541 sits on both sides of the permanent limit. With 32-bit arithmetic
    // 0xFFFFFFFF + 59 would wrap to 58 and read as one hour, so that row guards the wider type.
    // Kinds 99 and 3 are in neither table and get the two fallback texts.
    const Case cases[] = {
        {0, 1, "48228"},           {1, 2, "46631(n1=1)"},       {60, 1, "46606(n1=1)"},
        {61, 1, "46606(n1=2)"},    {120, 99, "47661(n1=2)"},    {525540, 5, "48089(n1=8759)"},
        {525541, 5, "49146"},      {525541, 3, "47501"},        {525600, 19, "48836"},
        {0xFFFFFFFF, 4, "46783"},  {59, 22, "47564(n1=1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorTestRender(ErrorSuspensionText(c.minutes, c.kind)), c.text) << c.minutes << " " << c.kind;
}

// An address of the record, and for code 7 the map server's when it is
// another; with none the message stays.
TEST_F(ErrorTextTest, AddressesAreAppended) {
    const char16_t* message = TextGetCoded(47151);
    struct Case {
        const char* name;
        int16_t code;
        const NetAddress* address;
        // Set before each call. An empty one makes the map server function fail.
        NetAddress mapServer;
        std::string text;
    };
    const NetAddress none{};
    // Four rows share this result: code 5 with and without a known map server, and code 7 when the
    // map server is missing or is the record's own server.
    const std::string one = "49388(s1=[47151],s2=[" + ERROR_TEST_SERVER_TEXT + "])";
    const Case cases[] = {
        {"none", 5, nullptr, {}, "47151"},
        {"zero", 5, &none, {}, "47151"},
        {"one", 5, &ERROR_TEST_SERVER, {}, one},
        {"map server not for code 5", 5, &ERROR_TEST_SERVER, ERROR_TEST_MAP, one},
        {"code 7 without a map server", 7, &ERROR_TEST_SERVER, {}, one},
        {"code 7 same server", 7, &ERROR_TEST_SERVER, ERROR_TEST_SERVER, one},
        {"code 7 map server only", 7, nullptr, ERROR_TEST_MAP, "49388(s1=[47151],s2=[" + ERROR_TEST_MAP_TEXT + "])"},
        {"code 7 two", 7, &ERROR_TEST_SERVER, ERROR_TEST_MAP,
         "47050(s1=[47151],s2=[" + ERROR_TEST_SERVER_TEXT + "],s3=[" + ERROR_TEST_MAP_TEXT + "])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the call below, which reads it through the function installed in
        // SetUp.
        s_errorTestMapServer = c.mapServer;
        EXPECT_EQ(ErrorTestRender(ErrorAppendAddress(c.address, Record(c.code), message)), c.text);
    }
}

// The four numbers as unsigned 16-bit values, then the product.
TEST_F(ErrorTextTest, TheCodeSuffixNamesTheRecordAndTheProduct) {
    char16_t text[64];
    // The negative code and line must wrap to 16 bits: -1 gives 65535 and -2 gives 65534. The
    // final 101 comes from the product id and not from the record.
    ErrorCodeSuffix(ErrorRecord{{-1, 65535, 1, -2}}, text, 64);
    EXPECT_EQ(std::u16string(text), u"65535:65535:1:65534:101");
    ErrorCodeSuffix(ErrorRecord{{3002, 1000, 7006, 527}}, text, 64);
    EXPECT_EQ(std::u16string(text), u"3002:1000:7006:527:101");
    EXPECT_EQ(ErrorTestRender(ErrorWithSuffix(Record(5), TextGetCoded(47151))), "49122(s1=[47151],l2='5:11:2:42:101')");
}

TEST_F(ErrorTextTest, LiteralTextsTakeTheirLiteral) {
    EXPECT_EQ(ErrorTestRender(ErrorTextWithLiteral(Record(25), u"Guild")), "47973(l1='Guild')");
    // A null literal still fills the parameter, as an empty one, so the text keeps its argument.
    EXPECT_EQ(ErrorTestRender(ErrorTextWithLiteral(Record(31), nullptr)), "49285(l1='')");
    // Code 3 has no text with a literal, so the argument must leave no trace in the result.
    EXPECT_EQ(ErrorTestRender(ErrorTextWithLiteral(Record(3), u"ignored")), "48070");
    EXPECT_EQ(ErrorTestRender(ErrorAddressText(ERROR_TEST_MAP)), ERROR_TEST_MAP_TEXT);
}
