/*
 * Checks the open flags, the choice of the archive path, the retries and the error text against
 * real files in a new folder under /tmp. Sleeps and log lines are recorded instead of waited for
 * or just printed, so a test can count the tries and look for a message. Both hooks are
 * process-wide, and the fixture sets them before each test and takes them out afterwards.
 */
#include "Game/Main/MainArchive.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Main/MainTestParams.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Globals because the sleep and log hooks are plain functions without a context argument; SetUp
// empties both lists so that counts start at zero.
std::vector<uint32_t> s_sleeps;
std::vector<std::u16string> s_logLines;

void RecordSleep(uint32_t ms) {
    s_sleeps.push_back(ms);
}

// "<severity>: <text>"
void RecordLog(LogSeverity severity, const char16_t* text) {
    std::u16string line;
    // The severity name is widened one char at a time, which is right for ASCII names.
    for (const char* name = LogGetSeverityName(severity); *name; ++name)
        line += char16_t(*name);
    s_logLines.push_back(line + u": " + text);
}

// Compares just the start of a line, as the error number at its end depends on the system. Lines
// go through TestSlashes first because the expected texts use forward slashes.
bool LoggedStart(const std::u16string& start) {
    for (const std::u16string& line : s_logLines) {
        if (TestSlashes(line).starts_with(start))
            return true;
    }
    return false;
}

// The result must fit in ENV_MAX_PATH units with its terminator.
std::u16string Wide(const std::string& text) {
    char16_t wide[ENV_MAX_PATH];
    StrUtf8ToUnicode(wide, text.c_str(), ENV_MAX_PATH);
    return wide;
}

class MainArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, since mkdtemp writes the chosen name over the X
        // characters.
        char pattern[] = "/tmp/MainArchiveTest-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        s_sleeps.clear();
        s_logLines.clear();
        MainSetSleepProc(RecordSleep);
        LogAddCallback(RecordLog);
    }
    void TearDown() override {
        // The hooks go before the folder is removed, so nothing from the clean-up is recorded.
        LogRemoveCallback(RecordLog);
        MainSetSleepProc(nullptr);
        const std::string command = "rm -rf '" + m_root + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }
    std::string m_root;
};

TEST_F(MainArchiveTest, OpenFlagsFollowTheParameters) {
    struct Case {
        std::initializer_list<const char*> args;
        uint32_t flags;
    };
    // Each switch alone shows its own bit, and all four in mixed order give 1 + 2 + 4 + 8 = 0xF.
    const Case cases[] = {
        {{}, 0},
        {{"-multi"}, ARCHIVE_OPEN_MULTI},
        {{"-copydat"}, ARCHIVE_OPEN_COPYDAT},
        {{"-localdat"}, ARCHIVE_OPEN_LOCALDAT},
        {{"-shareArchive"}, ARCHIVE_OPEN_SHARE},
        {{"-multi", "-shareArchive", "-localdat", "-copydat"}, 0xF},
    };
    for (const Case& c : cases) {
        CMainTestParams params(c.args);
        EXPECT_EQ(ArchiveGetOpenFlags(), c.flags);
    }
}

TEST_F(MainArchiveTest, GamePathFromDatElseLocalDatElseExeFolder) {
    char16_t userData[ENV_MAX_PATH], exeFolder[ENV_MAX_PATH], path[ENV_MAX_PATH];
    PlatformGetUserDataPath(ENV_MAX_PATH, userData);
    PlatformGetExeDirectory(ENV_MAX_PATH, exeFolder);
    {
        // Both parameters are given to show that `dat` wins and that its file name is kept, not
        // replaced by Kx2.dat.
        CMainTestParams params({"-dat", "/data/Other.dat", "-localdat"});
        ArchiveGetGamePath(path, ENV_MAX_PATH);
        EXPECT_EQ(std::u16string(path), u"/data/Other.dat");
    }
    {
        CMainTestParams params({"-localdat"});
        ArchiveGetGamePath(path, ENV_MAX_PATH);
        EXPECT_EQ(TestSlashes(path), TestSlashes(userData) + u"/Kx2.dat");
    }
    {
        CMainTestParams params({});
        ArchiveGetGamePath(path, ENV_MAX_PATH);
        EXPECT_EQ(TestSlashes(path), TestSlashes(exeFolder) + u"/Kx2.dat");
    }
}

TEST_F(MainArchiveTest, OpenCreatesTheFolderAndTheArchive) {
    // Neither a nor b exists yet, so the whole chain of folders has to be made.
    const std::u16string path = Wide(m_root + "/a/b/Local.dat");
    IArchive* archive = ArchiveOpenWithRetries(path.c_str(), 0);
    ASSERT_NE(archive, nullptr);
    // No recorded sleep means that the first try succeeded.
    EXPECT_TRUE(s_sleeps.empty());
    archive->Release();
    struct stat info;
    ASSERT_EQ(stat((m_root + "/a/b/Local.dat").c_str(), &info), 0);
    EXPECT_GT(info.st_size, 0);
}

TEST_F(MainArchiveTest, UnopenableArchiveIsTriedTenTimesHalfASecondApart) {
    // A folder in the archive's place can never be opened.
    ASSERT_EQ(mkdir((m_root + "/Local.dat").c_str(), 0700), 0);
    const std::u16string path = Wide(m_root + "/Local.dat");
    EXPECT_EQ(ArchiveOpenWithRetries(path.c_str(), 0), nullptr);
    // Nine sleeps for ten tries, each of 500 ms: the waits lie between the tries.
    EXPECT_EQ(s_sleeps, std::vector<uint32_t>(ARCHIVE_OPEN_TRIES - 1, ARCHIVE_OPEN_RETRY_MS));
    EXPECT_TRUE(LoggedStart(u"Error: Opening archive '" + path + u"' failed with error "));
}

// A regular file stands where a parent folder is needed, so no folder can be made below it. This
// failure is not retried, unlike one of the open itself.
TEST_F(MainArchiveTest, FolderThatCannotBeMadeFailsAtOnce) {
    const int fd = open((m_root + "/file").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::u16string folder = Wide(m_root + "/file/sub");
    const std::u16string path = folder + u"/Local.dat";
    EXPECT_EQ(ArchiveOpenWithRetries(path.c_str(), 0), nullptr);
    EXPECT_TRUE(s_sleeps.empty());
    // The slash before the bracket is expected because the folder cut from the path keeps its
    // trailing separator.
    EXPECT_TRUE(LoggedStart(u"Fatal: Unable to create directory " + folder + u"/ ("));
}

// Shared opens read only, so two of them may hold the archive at once.
TEST_F(MainArchiveTest, SharedOpensReadTogether) {
    const std::u16string path = Wide(m_root + "/Kx2.dat");
    // The first open is for writing, to create the file that the shared opens then read.
    IArchive* created = ArchiveOpenWithRetries(path.c_str(), 0);
    ASSERT_NE(created, nullptr);
    created->Release();
    // The writer's file closes once its last write has completed; until then
    // the retries wait for it, as they wait for another process.
    MainSetSleepProc(nullptr);
    // Needs the real sleep set above: with the recording one, all ten tries would run through
    // without giving the writer time to finish.
    IArchive* first = ArchiveOpenWithRetries(path.c_str(), ARCHIVE_OPEN_SHARE);
    ASSERT_NE(first, nullptr);
    IArchive* second = ArchiveOpenWithRetries(path.c_str(), ARCHIVE_OPEN_SHARE);
    // Not an ASSERT, so that the first archive is still released when the second open fails.
    EXPECT_NE(second, nullptr);
    if (second)
        second->Release();
    first->Release();
}

TEST_F(MainArchiveTest, OpenErrorNamesThePath) {
    char text[ARCHIVE_ERROR_TEXT_BYTES];
    // The path goes in as UTF-16 and comes out inside a UTF-8 text, in a buffer of the size the
    // dialog uses.
    ArchiveFormatOpenError(u"/home/p/Local.dat", text, sizeof(text));
    EXPECT_STREQ(text,
                 "Unable To Open Archive File\n\nVessari 2 is unable to access its archive file "
                 "/home/p/Local.dat. Please verify that this file is accessible and writeable, "
                 "and that no other program is currently using it.");
}

}  // namespace
