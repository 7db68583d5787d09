/*
 * Tests how addresses are built, encoded, checked and opened. The language is one process-wide
 * value that carries over between tests, so tests that depend on it set it themselves or start a
 * fresh process. CAssertCatcher collects the texts of failed assertions while the code runs on,
 * which lets a test check both the assertion and the fallback after it. The opening tests run real
 * child processes with a fake opener that reports its arguments through a FIFO, and they find
 * refusals in the log.
 */
#include "Services/Url/Url.h"
#include "Services/Url/UrlTestOpener.h"

#include "Core/Platform/Common/Log.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

const std::string s_site = "https://www.corvanth.com";
const std::string s_wiki = "https://wiki.corvanth.com";

std::string Format(unsigned urlId, const char* pageName = "") {
    char buffer[260];
    UrlFormat(urlId, pageName, sizeof(buffer), buffer);
    return buffer;
}

TEST(UrlFormatTest, AddressesFollowTheTypeAndLanguage) {
    struct Case {
        int language;
        unsigned urlId;
        const char* pageName;
        std::string expected;
    };
    // Covers each address type, with and without the English special case: support pages drop the
    // suffix for English, while news pages always carry the lang parameter. The last row shows
    // that a fixed address ignores the language.
    const Case cases[] = {
        {0, URL_ID_SUPPORT_GRAPHICS_DRIVER_FAILURE, "", s_site + "/support/graphics-driver-failure.html"},
        {3, URL_ID_SUPPORT_GRAPHICS_DRIVER_FAILURE, "", s_site + "/support/graphics-driver-failure-de.html"},
        {1, URL_ID_SUPPORT, "", s_site + "/support/support-kr.html"},
        {2, URL_ID_NEWS_1, "", s_site + "/herald/default.php?id=1&lang=fr"},
        {0, URL_ID_NEWS_2, "", s_site + "/herald/default.php?id=2&lang=en"},
        {0, URL_ID_WIKI, "", s_wiki + "/wiki/Main_Page"},
        {3, URL_ID_WIKI, "Dragon", s_wiki + "/wiki/Dragon"},
        {2, URL_ID_SERVICE_CENTRE_TW, "", "https://tw.corvanth.com/service"},
    };
    for (const Case& c : cases) {
        UrlSetLanguage(c.language);
        EXPECT_EQ(Format(c.urlId, c.pageName), c.expected) << c.urlId << " " << c.language;
    }
}

TEST(UrlFormatTest, EveryIdButNoneGivesAWebAddress) {
    UrlSetLanguage(0);
    // Walks the whole enum, so a new id is covered without a change here.
    for (unsigned urlId = URL_ID_NONE + 1; urlId < URL_IDS; ++urlId) {
        char buffer[260];
        UrlFormatId(urlId, sizeof(buffer), buffer);
        EXPECT_TRUE(UrlIsWebAddress(buffer)) << urlId << " " << buffer;
    }
}

TEST(UrlFormatTest, ASmallBufferIsCutAndTerminated) {
    UrlSetLanguage(0);
    char buffer[12];
    memset(buffer, 'x', sizeof(buffer));
    UrlFormatId(URL_ID_SUPPORT, sizeof(buffer), buffer);
    // Twelve bytes hold eleven characters and the terminator. The buffer was filled with 'x'
    // beforehand, so a missing terminator would show.
    EXPECT_STREQ(buffer, "https://www");
}

TEST(UrlFormatTest, LanguagesOutsideTheTableBecomeEnglish) {
    for (int language : {7, -1, 4}) {
        // Storing French first proves that the 0 comes from the second call and not from an
        // earlier state. 4 is the first index past the table.
        UrlSetLanguage(2);
        UrlSetLanguage(language);
        EXPECT_EQ(UrlGetLanguage(), 0) << language;
    }
    UrlSetLanguage(3);
    EXPECT_EQ(UrlGetLanguage(), 3);
}

TEST(UrlFormatTest, MisuseAssertsAndLeavesAnEmptyAddress) {
    UrlSetLanguage(0);
    struct Case {
        unsigned urlId;
        const char* pageName;
        const char* assertion;
    };
    const Case cases[] = {
        {URL_ID_NONE, "", "urlId != URL_ID_NONE"},
        {URL_IDS, "", "urlId < arrsize(s_urls)"},
        {URL_ID_SUPPORT, nullptr, "pageName"},
    };
    for (const Case& c : cases) {
        CAssertCatcher catcher;
        // The old text shows that UrlFormat empties the buffer even when it refuses the request.
        char buffer[64] = "stale";
        UrlFormat(c.urlId, c.pageName, sizeof(buffer), buffer);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{c.assertion});
        EXPECT_STREQ(buffer, "");
    }
    CAssertCatcher catcher;
    char buffer[4] = "abc";
    // With no room or no buffer UrlFormat returns before its first write, so "abc" survives. Each
    // call fails just one assertion, as the other arguments are valid.
    UrlFormat(URL_ID_SUPPORT, "", 0, buffer);
    UrlFormat(URL_ID_SUPPORT, "", 4, nullptr);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"chars > 0", "buffer"}));
    EXPECT_STREQ(buffer, "abc");
}

TEST(UrlFormatTest, APageNameForAnotherTypeAssertsButTheAddressIsBuilt) {
    UrlSetLanguage(0);
    CAssertCatcher catcher;
    EXPECT_EQ(Format(URL_ID_SUPPORT, "x"), s_site + "/support/support.html");
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"!pageName[0]"});
}

TEST(UrlFormatTest, WithoutALanguageLocalisedPagesAssert) {
    // A fresh process, where no language was ever set.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs in the death test's child process and reports through the exit code: 0 when all three
    // checks hold, else 3. The unset language, -1, fails both assertions in UrlLanguageAbbrev, and
    // the address stays empty.
    auto run = [](unsigned urlId) {
        CAssertCatcher catcher;
        const bool empty = Format(urlId).empty();
        const bool asserted = catcher.Texts() == std::vector<std::string>{
                                                     "LANGUAGE_INVALID != language",
                                                     "(unsigned)language < arrsize(s_languageAbbrev)"};
        // Fixed addresses never ask for the language, so they work before one is set.
        const bool fixed = Format(URL_ID_ACCOUNT_EDIT_KR) == "https://kr.corvanth.com/account/edit";
        exit(empty && asserted && fixed ? 0 : 3);
    };
    EXPECT_EXIT(run(URL_ID_SUPPORT), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(run(URL_ID_NEWS_3), ::testing::ExitedWithCode(0), "");
}

TEST(UrlEncodeTest, BytesAreEncodedAsTheTableSays) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The two bytes of a UTF-8 letter are escaped one by one. '-', '.' and '~' are escaped too,
    // since '_' is the only punctuation left as it is.
    const Case cases[] = {
        {"a b/\xC3\xBC", "a+b%2F%C3%BC"},
        {"AZaz09_", "AZaz09_"},
        {"-.~%+&=", "%2D%2E%7E%25%2B%26%3D"},
        {"\x01\x7F\xFF", "%01%7F%FF"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char buffer[64];
        ASSERT_LE(UrlEncodedSize(c.text), sizeof(buffer));
        EXPECT_TRUE(UrlEncode(buffer, c.text, sizeof(buffer)));
        EXPECT_STREQ(buffer, c.expected);
    }
    // Four bytes at up to three characters each, and the terminator: 4 * 3 + 1.
    EXPECT_EQ(UrlEncodedSize("abc/"), 13u);
}

TEST(UrlEncodeTest, WhatDoesNotFitStopsAtAWholeEncoding) {
    struct Case {
        const char* text;
        unsigned chars;
        bool fits;
        const char* expected;
    };
    // "abc/" encodes to six characters and so needs 7 bytes. With 6, the escape is dropped whole
    // rather than cut to "%2".
    const Case cases[] = {
        {"abc/", 4, false, "abc"},
        {"abc/", 6, false, "abc"},
        {"abc/", 7, true, "abc%2F"},
        {"a", 1, false, ""},
        {"", 1, true, ""},
    };
    for (const Case& c : cases) {
        char buffer[16];
        memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(UrlEncode(buffer, c.text, c.chars), c.fits) << c.text << " " << c.chars;
        EXPECT_STREQ(buffer, c.expected);
    }
    CAssertCatcher catcher;
    char buffer[1] = {'x'};
    // With zero chars not even a terminator may be written, so the byte keeps its 'x'.
    EXPECT_FALSE(UrlEncode(buffer, "a", 0));
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"chars"});
    EXPECT_EQ(buffer[0], 'x');
}

TEST(UrlSearchWikiTest, TheSearchTextIsEncodedIntoTheWikiAddress) {
    char buffer[260];
    UrlSearchWiki(u"a b/\u00FC", sizeof(buffer), buffer);
    EXPECT_EQ(std::string(buffer), s_wiki + "/wiki/?search=a+b%2F%C3%BC");
}

TEST(UrlSearchWikiTest, ALongTextIsCutBetweenEscapes) {
    const std::u16string text(200, u'/');
    // Large enough for the full address, so the cut seen below comes from UrlSearchWiki's own
    // limit on the page name.
    char buffer[600];
    UrlSearchWiki(text.c_str(), sizeof(buffer), buffer);
    const std::string address = buffer;
    const std::string prefix = s_wiki + "/wiki/?search=";
    ASSERT_EQ(address.compare(0, prefix.size(), prefix), 0);
    // 247 bytes hold 82 whole escapes.
    std::string expected;
    for (int i = 0; i < 82; ++i)
        expected += "%2F";
    EXPECT_EQ(address.substr(prefix.size()), expected);
}

TEST(UrlSearchWikiTest, AnEmptyTextAsserts) {
    CAssertCatcher catcher;
    char buffer[16] = "stale";
    // The buffer is emptied before the early return, so a caller that ignores the assertion does
    // not see old text.
    UrlSearchWiki(u"", sizeof(buffer), buffer);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"searchText[0]"});
    EXPECT_STREQ(buffer, "");
}

TEST(UrlAddressTest, OnlyHttpAndHttpsAddressesWithAHostPass) {
    struct Case {
        const char* url;
        bool valid;
    };
    const Case cases[] = {
        {"https://www.corvanth.com/support/x.html", true},
        {"HTTP://example.com", true},
        {"http://example.com/?q=a+b&r=%2F", true},
        {"https://example.com/\xC3\xBC", true},
        {"", false},
        {"http://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help https://example.com", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--new-window", false},
        {"https://example.com/\x7F", false},
        {"ftp://example.com", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlIsWebAddress(c.url), c.valid) << c.url;
}

// Collects the log's lines while alive.
class CUrlLogLines {
public:
    // The lines are shared by all instances, so they are cleared first; otherwise Contains could
    // match a line logged during an earlier test.
    CUrlLogLines() {
        Lines().clear();
        LogAddCallback(&Collect);
    }
    ~CUrlLogLines() { LogRemoveCallback(&Collect); }
    bool Contains(const std::u16string& part) {
        // Held for the whole search, since a line logged on another thread would make Collect
        // change the vector meanwhile.
        std::lock_guard<std::mutex> lock(Lock());
        for (const std::u16string& line : Lines()) {
            if (line.find(part) != std::u16string::npos)
                return true;
        }
        return false;
    }

private:
    // Static because Collect is registered as a plain function and has no object to store lines
    // in.
    static std::vector<std::u16string>& Lines() {
        static std::vector<std::u16string> s_lines;
        return s_lines;
    }
    static std::mutex& Lock() {
        static std::mutex s_lock;
        return s_lock;
    }
    static void Collect(LogSeverity severity, const char16_t* text) {
        std::lock_guard<std::mutex> lock(Lock());
        Lines().push_back(text);
    }
};

// Gives each test its own fake opener and an empty list of log lines. The opener's destructor
// restores the default program, which also undoes a test's own UrlSetOpenProgram.
class UrlOpenTest : public ::testing::Test {
protected:
    void SetUp() override { UrlSetLanguage(0); }

    CUrlTestOpener m_opener;
    CUrlLogLines m_log;
};

TEST_F(UrlOpenTest, TheAddressIsTheOpenersOneArgumentUntouchedByAnyShell) {
    // Full of characters a shell would act on, but without spaces or control characters, so
    // UrlIsWebAddress accepts it. The "1" expected below is the argument count the fake opener
    // writes first.
    const char* url = "https://example.com/a?x=$(touch%20y)&y=`id`;z|w'\"";
    UrlOpenAddress(url);
    EXPECT_EQ(m_opener.NextRun(), (std::vector<std::string>{"1", url}));
}

TEST_F(UrlOpenTest, UrlIdsAreFormattedAndOpened) {
    UrlOpen(URL_ID_SUPPORT_HARDWARE_FAILURE);
    EXPECT_EQ(m_opener.NextRun(), (std::vector<std::string>{"1", s_site + "/support/hardware-failure.html"}));
}

TEST_F(UrlOpenTest, WideAddressesArriveAsUtf8) {
    UrlOpenAddressWide(u"https://example.com/\u00FC\u4E2D");
    // The two characters take two and three bytes in UTF-8. Reading this run before starting the
    // next keeps their outputs apart in the FIFO.
    EXPECT_EQ(m_opener.NextRun(), (std::vector<std::string>{"1", "https://example.com/\xC3\xBC\xE4\xB8\xAD"}));
    EXPECT_EQ(UrlShellOpen(u"https://example.com/s"), URL_SHELL_OK);
    EXPECT_EQ(m_opener.NextRun(), (std::vector<std::string>{"1", "https://example.com/s"}));
}

TEST_F(UrlOpenTest, OtherAddressesAreRefusedAndLogged) {
    EXPECT_EQ(UrlShellOpen(u"file:///etc/passwd"), URL_SHELL_ACCESS_DENIED);
    EXPECT_TRUE(m_log.Contains(u"refused to open \"file:///etc/passwd\""));
    UrlOpenAddress("javascript:alert(1)");
    EXPECT_TRUE(m_log.Contains(u"refused to open \"javascript:alert(1)\""));
    // The opener ran once, for the address that passed.
    UrlOpenAddress("https://example.com/after");
    EXPECT_EQ(m_opener.NextRun(), (std::vector<std::string>{"1", "https://example.com/after"}));
}

TEST_F(UrlOpenTest, AnEmptyAddressAssertsExceptInTheShellForm) {
    CAssertCatcher catcher;
    UrlOpenAddress("");
    UrlOpenAddressWide(u"");
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"url[0]", "url[0]"}));
    catcher.Clear();
    // An empty text has no scheme, so the address check refuses it with an ordinary result instead
    // of an assertion.
    EXPECT_EQ(UrlShellOpen(u""), URL_SHELL_ACCESS_DENIED);
    EXPECT_EQ(catcher.Count(), 0u);
}

TEST_F(UrlOpenTest, UrlIdNoneAssertsAndOpensNothing) {
    CAssertCatcher catcher;
    UrlOpen(URL_ID_NONE);
    // UrlFormat asserts on the id and leaves the address empty; UrlOpen then asserts on the empty
    // address and skips the opener.
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"urlId != URL_ID_NONE", "url[0]"}));
}

TEST_F(UrlOpenTest, AMissingOpenerIsReported) {
    UrlSetOpenProgram("/nonexistent/url-opener");
    // The failed exec's errno comes back through the pipe: ENOENT for the missing path gives this
    // result. The next program exists but is not executable, so its error maps to access denied.
    EXPECT_EQ(UrlShellOpen(u"https://example.com"), URL_SHELL_FILE_NOT_FOUND);
    UrlSetOpenProgram("/etc/passwd");
    EXPECT_EQ(UrlShellOpen(u"https://example.com"), URL_SHELL_ACCESS_DENIED);
    EXPECT_TRUE(m_log.Contains(u"could not run \"/etc/passwd\""));
}

}  // namespace
