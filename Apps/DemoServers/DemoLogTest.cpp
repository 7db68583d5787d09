// The demo servers' log lines: their fields, and text from a client that
// could otherwise forge a line.

#include "Apps/DemoServers/DemoLog.h"

#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>

// Sends each case through Write, then compares both the kept lines and the file with the expected
// text.
TEST(DemoLogTest, ALineHoldsItsFieldsAndNoClientTextCanBreakIt) {
    CTestFolder folder("kx-demo-log");
    ASSERT_TRUE(folder.Valid());
    CDemoLog log;
    std::string error;
    ASSERT_TRUE(log.OpenFile(folder.Path("servers.log"), &error)) << error;
    // The second case shows the two rules apart: in the message the newline and each space become
    // '?', in the result only the carriage return and the newline do. The last case cuts 200 bytes
    // to 96 in both fields.
    const struct {
        std::string message;
        std::string result;
        std::string line;  // after the time
    } cases[] = {
        {"Auth/StartTls", "c1 ok", " portal recv Auth/StartTls c1 ok"},
        {"Auth/Start\nTls 2026-01-01T00:00:00Z portal", "c1 signed in\r\naccount=x",
         " portal recv Auth/Start?Tls?2026-01-01T00:00:00Z?portal c1 signed in??account=x"},
        {"", "", " portal recv - -"},
        {std::string(200, 'm'), std::string(200, 'r'),
         " portal recv " + std::string(DEMO_LOG_FIELD_BYTES, 'm') + " " + std::string(DEMO_LOG_FIELD_BYTES, 'r')},
    };
    for (const auto& c : cases)
        log.Write("portal", DEMO_LOG_RECV, c.message, c.result);
    log.Close();
    // Close drops only the file; the kept lines are still there.
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), std::size(cases));
    std::ifstream file(folder.Path("servers.log"));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        // "YYYY-MM-DDTHH:MM:SS.mmmZ" first.
        ASSERT_GT(lines[i].size(), 24u);
        EXPECT_EQ(lines[i][10], 'T');
        EXPECT_EQ(lines[i][23], 'Z');
        // The time takes indexes 0 to 23, so the rest starts at 24 with the space before the
        // service.
        EXPECT_EQ(lines[i].substr(24), cases[i].line);
        std::string written;
        ASSERT_TRUE(std::getline(file, written));
        EXPECT_EQ(written, lines[i]);
    }
}
