/*
 * Runs reports against a temporary user data folder and a clock the tests move by hand, then
 * counts and reads the files that appear. The fixture clears the filter state before and after
 * each test, but the clock and the file number carry over, so tests rely on differences and not on
 * absolute values. Requests are real parsed messages, which makes the key and the written head
 * come from the same path as in use.
 */
#include "Services/StsLib/StsInetErrorFile.h"

#include "Core/Platform/Common/Env.h"
#include "Services/InetMsg/InetMsgTestUtil.h"
#include "Services/StsLib/StsTimer.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>

namespace {

std::atomic<uint32_t> s_stsInetErrorFileNow{0x7FFFFF00};  // the clock wraps during the tests

uint32_t StsInetErrorFileTestClock() {
    return s_stsInetErrorFileNow.load();
}

class StsInetErrorFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array.
        char pattern[] = "/tmp/StsInetErrorFileXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        PlatformGetUserDataPath(ENV_MAX_PATH, m_oldUserData);
        ASSERT_TRUE(PlatformSetUserDataPath(TestWiden(m_root.string()).c_str()));
        StsTimeSetClock(StsInetErrorFileTestClock);
        StsInetErrorFileReset();
        // 101 modulo 100 is 1, so the interval applies unless a test sets another id.
        StsInetErrorFileSetProgram(101);
    }
    void TearDown() override {
        StsInetErrorFileReset();
        StsInetErrorFileSetProgram(0);
        StsTimeSetClock(nullptr);
        PlatformSetUserDataPath(m_oldUserData);
        std::filesystem::remove_all(m_root);
    }

    // A parsed request of that command.
    CInetMsg* Message(const char* command, const std::string& body = "secret-token") {
        // The s header comes before X-Note here, while the file shows it after; the l header gives
        // the body size so that the parser can find the end.
        m_texts.push_back(std::string("P /Test/") + command + " STS/1.0\r\ns:12\r\nX-Note: a, b\r\nl:" +
                          std::to_string(body.size()) + "\r\n\r\n" + body);
        // Held by pointer, so a returned message stays put when the vector grows.
        m_messages.emplace_back(new CInetMsg);
        EXPECT_TRUE(InetFeedWhole(m_messages.back().get(), m_texts.back()).complete);
        return m_messages.back().get();
    }

    // server stays 0, which gives the "10 (0:9001:line)" prefix. Each call parses a new message,
    // so a repeat is recognised by its contents and not by its address.
    void Report(const char* command, int32_t line) {
        StsError error = {};
        error.code = 10;
        error.module = 9001;
        error.line = line;
        StsInetErrorFileReport(error, Message(command), "StsInetSocket: bad fragment, '%s/%s'", "Test", command);
    }

    // Directory order is unspecified; callers must sort if order matters.
    std::vector<std::filesystem::path> Files() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_root))
            files.push_back(entry.path());
        return files;
    }

    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path m_root;
    // The path in force before the test, put back by TearDown.
    char16_t m_oldUserData[ENV_MAX_PATH] = {};
    std::vector<std::string> m_texts;
    std::vector<std::unique_ptr<CInetMsg>> m_messages;
};

TEST_F(StsInetErrorFileTest, WritesHeadAndLengthsButNoBody) {
    CLogCatcher log;
    Report("Upload", 31);
    const std::vector<std::filesystem::path> files = Files();
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    // The key and the number vary, so only the fixed parts of the name are compared.
    EXPECT_EQ(name.rfind("StsInetSocket_", 0), 0u) << name;
    EXPECT_NE(name.find("_{"), std::string::npos) << name;
    EXPECT_EQ(name.substr(name.size() - 5), "}.log") << name;

    const std::string text = Read(files[0]);
    // The head is 24 bytes of start line, 15 of X-Note, 6 of s and 2 for the blank line: 47. The
    // body "secret-token" is 12.
    EXPECT_EQ(text,
              "10 (0:9001:31): StsInetSocket: bad fragment, 'Test/Upload'\r\n"
              "P /Test/Upload STS/1.0\r\n"
              "X-Note:\"a, b\"\r\n"
              "s:12\r\n"
              "\r\n"
              "(47 head + 12 body bytes)\r\n");
    EXPECT_EQ(text.find("secret-token"), std::string::npos);

    struct stat info = {};
    ASSERT_EQ(stat(files[0].c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"10 (0:9001:31): StsInetSocket: bad fragment, 'Test/Upload'"));
}

// A-1, A-2, B-1 and C-1 fill the ring. The skipped A-1 does not become newer by being repeated, so
// D-1 still replaces it. A-1 then counts as new and replaces A-2, while D-1 is still held.
TEST_F(StsInetErrorFileTest, LastFourKeysAreNotReportedAgain) {
    StsInetErrorFileSetProgram(102);  // every report, no rate limit
    const struct {
        const char* command;
        int32_t line;
        bool reported;
    } steps[] = {
        {"A", 1, true},  {"A", 1, false}, {"A", 2, true},  {"B", 1, true},
        {"C", 1, true},  {"A", 1, false}, {"D", 1, true},  // A-1 drops out of the last four
        {"A", 1, true},  {"D", 1, false},
    };
    size_t files = 0;
    for (const auto& step : steps) {
        Report(step.command, step.line);
        files += step.reported ? 1 : 0;
        EXPECT_EQ(Files().size(), files) << step.command << step.line;
    }
}

TEST_F(StsInetErrorFileTest, OneReportPerRateInterval) {
    CLogCatcher log;
    Report("A", 1);
    // One millisecond short of the interval, so B is dropped without being remembered; otherwise
    // the second B below would be skipped as a known key.
    s_stsInetErrorFileNow += 60000;
    Report("B", 1);
    EXPECT_EQ(Files().size(), 1u);
    s_stsInetErrorFileNow += 1;  // 60,001 ms after the first, across the clock's wrap
    Report("B", 1);
    EXPECT_EQ(Files().size(), 2u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
}

// Program 2 has no interval, so both reports pass at the same clock reading. Only the step between
// the numbers is checked, since the first depends on the time and on earlier tests.
TEST_F(StsInetErrorFileTest, RunningNumberNamesEachFile) {
    StsInetErrorFileSetProgram(2);
    Report("A", 1);
    Report("B", 1);
    std::vector<std::filesystem::path> files = Files();
    ASSERT_EQ(files.size(), 2u);
    std::vector<unsigned long> numbers;
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        // stoul stops at the closing brace.
        numbers.push_back(std::stoul(name.substr(name.find("_{") + 2)));
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers[1], numbers[0] + 1);
}

TEST_F(StsInetErrorFileTest, ReportWithoutMessage) {
    StsError error = {};
    error.code = 10;
    error.module = 9001;
    StsInetErrorFileReport(error, nullptr, "StsInetSocket: %s", "no message");
    const std::vector<std::filesystem::path> files = Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(Read(files[0]), "10 (0:9001:0): StsInetSocket: no message\r\n");
}

}  // namespace
