/*
 * Checks the chat dump at three levels. The numbering is fed plain lists of names; the writer runs
 * against a temporary folder, with the chat feedback read back from a test host; the whole command
 * runs through CommCliProcess. For the last, the fixture points the user data path into the
 * temporary folder and installs a decoder that renders coded text as readable ids, so a dump file
 * can be compared with the codes that went in.
 */
#include "Game/Comm/CommCli.h"

#include "Core/Platform/Common/Env.h"
#include "Engine/Text/TextDecode.h"
#include "Game/Comm/CommCliActions.h"
#include "Game/Comm/CommCliTestUtil.h"
#include "Tests/TestFolder.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using Names = std::vector<std::u16string>;

std::u16string CommTestName(unsigned number) {
    char16_t name[16];
    StrPrintf(name, 16, u"kx%03u.txt", number);
    return name;
}

Names CommTestNames(unsigned first, unsigned last, int skip = -1) {
    Names names;
    for (unsigned n = first; n <= last; ++n)
        if (int(n) != skip)
            names.push_back(CommTestName(n));
    return names;
}

std::u16string CommTestWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A file that cannot be opened reads as an empty string, so the comparison in the test fails
// rather than this helper.
std::string CommTestReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The UTF-16 little-endian bytes of an ASCII text.
std::string CommTestUtf16(const std::string& text) {
    std::string bytes;
    for (char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

TEST(CommChatDumpNumberTest, TheNextNumberFollowsTheHighestOrFillsTheFirstGap) {
    const struct {
        const char* what;
        Names names;
        int number;
    } cases[] = {
        {"an empty folder", {}, 0},
        {"000 to 998", CommTestNames(0, 998), 999},
        {"all but 005", CommTestNames(0, 999, 5), 5},
        {"999 alone", {u"kx999.txt"}, 0},
        {"all 1000", CommTestNames(0, 999), -1},
        {"names that are no number", {u"kx041.txt", u"kxabc.txt", u"kx.txt"}, 42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommChatDumpNumber(c.names), c.number) << c.what;
}

class CommChatDumpTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        ASSERT_TRUE(m_folder.Valid());
        m_dumps = CommTestWide(m_folder.Path("user/ChatDumps"));
    }

    // An empty file is enough, since the numbering goes by name alone. The unnamed stream closes
    // at the end of its statement.
    void Touch(unsigned number) {
        std::filesystem::create_directories(m_folder.Path("user/ChatDumps"));
        std::ofstream(m_folder.Path("user/ChatDumps/" + CommTestNarrow(CommTestName(number).c_str())));
    }

    CTestFolder m_folder{"CommChatDump"};
    std::u16string m_dumps;
    CCommTestHost m_host;
};

TEST_F(CommChatDumpTest, TheFolderIsMadeAndTheTextWrittenWithCrLfAndAZero) {
    EXPECT_TRUE(CommChatDumpWrite(m_host, m_dumps, u"a\nb"));
    const std::string path = m_folder.Path("user/ChatDumps/kx000.txt");
    // The line feed gains a carriage return, which makes four characters of two bytes each; with
    // the two-byte zero the file has 10 bytes.
    EXPECT_EQ(CommTestReadBytes(path), CommTestUtf16("a\r\nb") + std::string(2, '\0'));
    EXPECT_EQ(m_host.Take(), Lines{"line 4/4 48517(l1='" + path + "')"});
}

TEST_F(CommChatDumpTest, ANewDumpTakesTheNumberAfterTheFiles) {
    for (unsigned n = 0; n <= 998; ++n)
        Touch(n);
    // The highest is 998, so 999 follows. Later 999 exists and 005 is gone, so the second dump
    // falls back to the one gap, 5.
    EXPECT_TRUE(CommChatDumpWrite(m_host, m_dumps, u"x"));
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path("user/ChatDumps/kx999.txt")));
    Touch(999);
    std::filesystem::remove(m_folder.Path("user/ChatDumps/kx005.txt"));
    EXPECT_TRUE(CommChatDumpWrite(m_host, m_dumps, u"y"));
    EXPECT_EQ(CommTestReadBytes(m_folder.Path("user/ChatDumps/kx005.txt")), CommTestUtf16("y") + std::string(2, '\0'));
}

TEST_F(CommChatDumpTest, AFullFolderIsToldAndNothingWritten) {
    for (unsigned n = 0; n <= 999; ++n)
        Touch(n);
    m_host.Take();
    EXPECT_FALSE(CommChatDumpWrite(m_host, m_dumps, u"x"));
    EXPECT_EQ(m_host.Take(), Lines{"line 4/4 46438(l1='" + m_folder.Path("user/ChatDumps") + "')"});
}

TEST_F(CommChatDumpTest, AFolderThatCannotBeMadeEndsTheDumpSilently) {
    std::ofstream(m_folder.Path("user"));  // a file where the folder would go
    // The folder cannot be created below a plain file, and the writer returns before its first
    // feedback line.
    EXPECT_FALSE(CommChatDumpWrite(m_host, m_dumps, u"x"));
    EXPECT_EQ(m_host.Take(), Lines{});
}

// The command: the staff's channels into the user data folder.
class CommChatDumpCommandTest : public CommChatDumpTest {
protected:
    void SetUp() override {
        CommChatDumpTest::SetUp();
        char16_t previous[1024];
        // The user data path outlives this test, so the old one is copied out of the local buffer
        // for TearDown to put back.
        PlatformGetUserDataPath(1024, previous);
        m_previousUserData = previous;
        ASSERT_TRUE(PlatformSetUserDataPath(CommTestWide(m_folder.Path("user")).c_str()));
        TextSetDecoder(&m_render);
        m_host.staff = true;
        m_host.lines[0] = {TextGetCoded(700), TextGetCoded(701)};
        m_host.lines[2] = {TextGetCoded(702)};
    }
    void TearDown() override {
        // The decoder is a member of this fixture, so its pointer is withdrawn before the object
        // goes.
        TextSetDecoder(nullptr);
        PlatformSetUserDataPath(m_previousUserData.c_str());
        CommChatDumpTest::TearDown();
    }
    // The dump file's text, without its zero.
    std::string Dumped(unsigned number) const {
        const std::string bytes =
            CommTestReadBytes(m_folder.Path("user/ChatDumps/" + CommTestNarrow(CommTestName(number).c_str())));
        std::string text;
        // Keeps the low byte of each pair, enough for ASCII. A file of 78 00 00 00 gives x and a
        // zero, and the return below cuts the zero. A missing file gives an empty text.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            text += bytes[i];
        return text.empty() ? text : text.substr(0, text.size() - 1);
    }

    std::u16string m_previousUserData;
    CErrorTestDecoder m_render;
};

TEST_F(CommChatDumpCommandTest, EveryStaticChannelButTheDevOneIsDumped) {
    EXPECT_EQ(CommCliProcess(u"/.chatDump"), 1u);
    // Channel 0's name 600, a break, the dashes, each line after a break, then two closing breaks.
    // 702 is absent because channel 2 is left out.
    EXPECT_EQ(Dumped(0), "600+49801+49787(l1='--------------------')+49801+700+49801+701+49801+49801");
    CommCliProcess(u"/.chatDump  DEV");
    // The first dump left kx000.txt, so this one is number 1. Extra spaces and capitals before and
    // in the word are accepted.
    EXPECT_EQ(Dumped(1), "602+49801+49787(l1='--------------------')+49801+702+49801+49801");
}

TEST_F(CommChatDumpCommandTest, NoLinesWriteNoFile) {
    m_host.lines.clear();
    CommCliProcess(u"/.chatDump");
    // The folder is made by the writer, so its absence shows that the command stopped before
    // writing.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("user/ChatDumps")));
}

}  // namespace
