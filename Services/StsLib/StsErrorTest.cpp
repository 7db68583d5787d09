/*
 * Tests the status record in its packed, XML and logged forms. The conversion tests compare single
 * fields or exact output, often starting from stale values to show that they are overwritten. The
 * logging tests share process-wide state, so their fixture installs a clock that the test moves by
 * hand and clears the history around each test.
 */
#include "Services/StsLib/StsError.h"

#include "Services/RapidXml/XBuilder.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(StsError, InitKeepsOnlyTheCode) {
    StsError error{7, 1, 2, 3, "text"};
    StsErrorInit(&error, -1);
    EXPECT_EQ(error.code, -1);
    EXPECT_EQ(error.server, 0u);
    EXPECT_EQ(error.module, 0u);
    EXPECT_EQ(error.line, 0);
    EXPECT_EQ(error.text, nullptr);
}

TEST(StsError, PackKeepsLowBitsAndUnpackExtends) {
    struct Case {
        StsError in;
        StsError out;
    };
    // Only the low 16 bits survive: 70000 - 65536 = 4464 and 0x12345 becomes 0x2345. A line of
    // 0x8000 has its top bit set and comes back as -32768, while the unsigned server 0xFFFF stays
    // 65535.
    const Case cases[] = {
        {{-1, 0, 9001, 12, "x"}, {-1, 0, 9001, 12, nullptr}},
        {{42, 70000, 70000, -5, nullptr}, {42, 4464, 4464, -5, nullptr}},
        {{0x12345, 0xFFFF, 0, 0x8000, nullptr}, {0x2345, 0xFFFF, 0, -0x8000, nullptr}},
    };
    for (const Case& c : cases) {
        StsErrorPacked packed;
        StsErrorPack(c.in, &packed);
        StsError back{1, 1, 1, 1, "stale"};
        StsErrorUnpack(&back, packed);
        EXPECT_EQ(back.code, c.out.code);
        EXPECT_EQ(back.server, c.out.server);
        EXPECT_EQ(back.module, c.out.module);
        EXPECT_EQ(back.line, c.out.line);
        EXPECT_EQ(back.text, nullptr);
    }
}

TEST(StsError, PackedFormIsLittleEndianInFieldOrder) {
    StsErrorPacked packed;
    StsErrorPack(StsError{-2, 0x0102, 0x0304, 0x0506, nullptr}, &packed);
    // -2 is 0xFFFE in 16 bits, stored low byte first as FE FF; the other three fields follow the
    // same way without padding.
    const uint8_t expected[8] = {0xFE, 0xFF, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05};
    EXPECT_EQ(memcmp(&packed, expected, 8), 0);
}

std::string StsErrorXmlText(const StsError& error) {
    TFArray<uint8_t> out;
    RapidXml::CXArrayBuilder builder(&out);
    StsErrorWrite(&builder, error);
    // Built from pointer and count, so no terminator is needed in the output array.
    return std::string(reinterpret_cast<const char*>(out.Ptr()), out.Count());
}

// A null text writes no attribute but an empty one does. Quotes, '&' and '<' are escaped, while
// '>' stays as it is.
TEST(StsErrorXml, WritesOnlyTheFieldsThatAreSet) {
    const struct {
        StsError error;
        const char* text;
    } cases[] = {
        {{42, 0, 9001, 0, nullptr}, "<Error code=\"42\" module=\"9001\"/>\n"},
        {{0, 0, 0, 0, nullptr}, "<Error/>\n"},
        {{-1, 1000, 7005, -3, "a \"b\" & <c>"},
         "<Error code=\"-1\" server=\"1000\" module=\"7005\" line=\"-3\" "
         "text=\"a &quot;b&quot; &amp; &lt;c>\"/>\n"},
        {{0, 0, 0, 0, ""}, "<Error text=\"\"/>\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StsErrorXmlText(c.error), c.text);
}

TEST(StsErrorXml, ReadsBackWhatWasWritten) {
    const StsError written{-7, 3, 70000, 12, "it & \"that\""};
    // Parsing needs a writable buffer, and read.text points into the document, so text and parser
    // have to outlive the checks. Module 70000 comes back whole, unlike in the packed form.
    std::string text = StsErrorXmlText(written);
    RapidXml::CXParser parser(4096, 4096);
    const RapidXml::IXElem* root = parser.Parse(text.data());
    ASSERT_NE(root, nullptr);
    StsError read{1, 1, 1, 1, nullptr};
    EXPECT_TRUE(StsErrorRead(&read, root, false));
    EXPECT_EQ(read.code, -7);
    EXPECT_EQ(read.server, 3u);
    EXPECT_EQ(read.module, 70000u);
    EXPECT_EQ(read.line, 12);
    EXPECT_STREQ(read.text, "it & \"that\"");
}

TEST(StsErrorXml, ReadsTheErrorChildOrReportsItsAbsence) {
    // Numbers follow their prefix: '0x10' is 16 and '077' is octal, 7 * 8 + 7 = 63.
    char text[] = "<Reply><Other/><Error code='0x10' line='077'/></Reply>";
    RapidXml::CXParser parser(4096, 4096);
    const RapidXml::IXElem* root = parser.Parse(text);
    ASSERT_NE(root, nullptr);
    StsError read{5, 5, 5, 5, "stale"};
    EXPECT_TRUE(StsErrorRead(&read, root, true));
    EXPECT_EQ(read.code, 16);
    EXPECT_EQ(read.server, 0u);
    EXPECT_EQ(read.module, 0u);
    EXPECT_EQ(read.line, 63);
    EXPECT_EQ(read.text, nullptr);

    StsError missing{5, 5, 5, 5, "stale"};
    // "Other" exists but has no "Error" child, so the call fails and must still clear the stale
    // fields.
    EXPECT_FALSE(StsErrorRead(&missing, root->FirstChild("Other"), true));
    EXPECT_EQ(missing.code, 0);
    EXPECT_EQ(missing.server, 0u);
    EXPECT_EQ(missing.module, 0u);
    EXPECT_EQ(missing.line, 0);
    EXPECT_EQ(missing.text, nullptr);
}

class StsErrorLogTest : public ::testing::Test {
protected:
    // Static because the clock hook is a plain function pointer and cannot carry a fixture object.
    static inline uint32_t s_now = 1000;
    static uint32_t Clock() { return s_now; }
    void SetUp() override {
        s_now = 1000;
        StsErrorSetLogClock(Clock);
        // Without this, hashes and the last log time of an earlier test could suppress the first
        // line of the next.
        StsErrorResetLog();
    }
    void TearDown() override {
        StsErrorSetLogClock(nullptr);
        StsErrorResetLog();
    }
    CLogCatcher m_log;
};

TEST_F(StsErrorLogTest, LogsTheRecordInItsForm) {
    StsErrorLog(LOG_SEVERITY_ERROR, StsError{42, 1000, 7005, 310, "Timed out"});
    EXPECT_TRUE(m_log.Saw(LOG_SEVERITY_ERROR, u"42 (1000:7005:310): Timed out"));
}

TEST_F(StsErrorLogTest, FormatReplacesTheText) {
    // %S takes UTF-16 text and %s narrow text, and the record's own text is left out once a format
    // is given.
    StsErrorLog(LOG_SEVERITY_ERROR, StsError{1, 0, 9001, 5, "ignored"}, "peer %s of %S", "gone", u"Mgr");
    EXPECT_TRUE(m_log.Saw(LOG_SEVERITY_ERROR, u"1 (0:9001:5): peer gone of Mgr"));
}

TEST_F(StsErrorLogTest, RemembersFourRecordsAndLogsAtMostOnceAMinute) {
    const StsError first{1, 0, 9001, 1, "one"};
    StsErrorLog(LOG_SEVERITY_ERROR, first);
    StsErrorLog(LOG_SEVERITY_ERROR, first);
    EXPECT_EQ(m_log.Texts(LOG_SEVERITY_ERROR).size(), 1u);

    // Codes 2 to 4 fill the free slots and 5 replaces the first record. All are new, but no time
    // has passed, so none is logged.
    for (int32_t code = 2; code <= 5; ++code)
        StsErrorLog(LOG_SEVERITY_ERROR, StsError{code, 0, 9001, 1, "other"});
    EXPECT_EQ(m_log.Texts(LOG_SEVERITY_ERROR).size(), 1u);

    // One millisecond short of the interval: code 6 is stored in place of 2 but not logged.
    s_now += 59999;
    StsErrorLog(LOG_SEVERITY_ERROR, StsError{6, 0, 9001, 1, "early"});
    EXPECT_EQ(m_log.Texts(LOG_SEVERITY_ERROR).size(), 1u);

    s_now += 1;
    // Still among the four last seen: not logged.
    StsErrorLog(LOG_SEVERITY_ERROR, StsError{5, 0, 9001, 1, "other"});
    EXPECT_EQ(m_log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    // Forgotten by now (pushed out by 3 to 6): logged again.
    StsErrorLog(LOG_SEVERITY_ERROR, first);
    EXPECT_EQ(m_log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
}

TEST_F(StsErrorLogTest, TheTextTakesPartInTheIdentity) {
    StsErrorLog(LOG_SEVERITY_ERROR, StsError{1, 0, 9001, 1, "a"});
    // Moving a full minute rules out the rate limit, so only the differing text decides whether
    // the second record counts as new.
    s_now += 60000;
    StsErrorLog(LOG_SEVERITY_ERROR, StsError{1, 0, 9001, 1, "b"});
    EXPECT_EQ(m_log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
}

}  // namespace
