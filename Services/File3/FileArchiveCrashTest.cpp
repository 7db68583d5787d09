// Crash safety through the file layer: a child process writes files through
// a real archive file and is killed with SIGKILL at chosen points (as soon
// as a write is issued, or once its commit has written the header and is
// syncing). The reopened
// archive must hold every file committed before the kill intact, and any
// file it shows must be one complete version that was written.

#include "Services/File3/FileArchive.h"
#include "Services/File3/FileArchiveTestUtil.h"

#include "Tests/TestRunId.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <signal.h>
#include <string>
#include <unistd.h>

#include <map>
#include <set>

using namespace FileArchiveTestUtil;

namespace {

constexpr unsigned kSteps = 15;
constexpr uint32_t kIds = 5;

// Step i writes file StepId(i); every third step waits for its commit.
uint32_t StepId(unsigned step) {
    return step % kIds + 1;
}
bool StepCommits(unsigned step) {
    return step % 3 == 2;
}
std::vector<uint8_t> StepData(unsigned step) {
    const size_t bytes = (step * 40009u) % 150000u;
    return step % 2 ? Text(bytes, step) : Noise(bytes, step);
}

enum CrashKillMode {
    KILL_AFTER_ISSUE,   // the write issued, nothing waited for
    KILL_WHILE_SYNCING, // the header names the new tables, the sync is pending
};

// A commit past its first flush has its second flush and its sync in flight.
bool CrashIsSyncingOrIdle(IArchive* archive) {
    {
        CCritSectScope lock(FileArchiveLock());
        if (Impl(archive)->m_ioCount >= 2)
            return true;
    }
    return archive->IsIdle();
}

// A wait of the child, which reports nothing to the test: a lost event ends
// it with exit code 4 and names what it waited for on stderr, which the
// parent shows.
template <class FDone>
void ChildWaitUntil(const char* what, FDone done) {
    const ::testing::AssertionResult result = TestWaitUntil(what, done);
    if (!result) {
        fprintf(stderr, "%s\n", result.message());
        _exit(4);
    }
}

void RunChild(const std::string& path, unsigned killAt, CrashKillMode mode) {
    IArchive* archive = ArchiveOpen(TestWiden(path).c_str(), kProgramId, FILE_OPEN_WRITE, nullptr,
                                    nullptr, nullptr, 1);
    if (!archive)
        _exit(2);
    auto idle = [archive] { return archive->IsIdle(); };
    ChildWaitUntil("the archive to become idle", idle);
    for (unsigned step = 0; step < kSteps; ++step) {
        const std::vector<uint8_t> data = StepData(step);
        archive->WriteFileCompressed(StepId(step), 0, uint32_t(data.size()), data.data(),
                                     step % 4 ? 0u : unsigned(ARCHIVE_WRITE_STORE), nullptr);
        if (step == killAt) {
            if (mode == KILL_WHILE_SYNCING)
                ChildWaitUntil("the commit to sync", [archive] { return CrashIsSyncingOrIdle(archive); });
            raise(SIGKILL);
        }
        if (StepCommits(step))
            ChildWaitUntil("the commit to end", idle);
    }
    _exit(0);
}

// One kill point per test, so that the child, which re-runs the test body
// up to its EXPECT_EXIT, does nothing else first. The file's name is shared
// with the child, which is killed before any tear-down: the fixture makes no
// temporary folder, which the child would leave behind.
class FileArchiveCrash : public CArchiveFolder,
                         public ::testing::WithParamInterface<std::tuple<CrashKillMode, unsigned>> {
protected:
    void SetUp() override {
        // The child is this test run again; the name depends only on the
        // run and the parameters, so that parallel test processes (and
        // parallel runs) never share a file.
        m_path = ::testing::TempDir() + "FileArchiveCrashChild-" + TestRunId() + "-" +
                 std::to_string(int(std::get<0>(GetParam()))) + "-" +
                 std::to_string(std::get<1>(GetParam())) + ".dat";
        std::filesystem::remove(m_path);
    }
    void TearDown() override { std::filesystem::remove(m_path); }
};

}  // namespace

TEST_P(FileArchiveCrash, ChildKilledWithSigkill) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto [mode, killAt] = GetParam();
    EXPECT_EXIT(RunChild(m_path.string(), killAt, mode), ::testing::KilledBySignal(SIGKILL), "");

    // Committed: the last version of each id before the last wait.
    // Possible: that, or any version written after it.
    std::map<uint32_t, std::vector<uint8_t>> committed;
    std::map<uint32_t, std::set<std::vector<uint8_t>>> possible;
    for (unsigned step = 0; step <= killAt; ++step) {
        possible[StepId(step)].insert(StepData(step));
        if (StepCommits(step) && step < killAt) {
            for (unsigned done = 0; done <= step; ++done)
                committed[StepId(done)] = StepData(done);
            possible.clear();
        }
    }

    IArchive* archive = Open(FILE_OPEN_WRITE | FILE_OPEN_READ);
    ASSERT_TRUE(archive);
    for (uint32_t id = 1; id <= kIds; ++id) {
        SCOPED_TRACE(id);
        const std::optional<std::vector<uint8_t>> contents = ReadContents(archive, m_path, id);
        const bool isCommitted = committed.count(id) && contents == committed[id];
        const bool isLater = contents && possible[id].count(*contents);
        EXPECT_EQ(contents, ReadThroughArchive(archive, id));
        if (committed.count(id)) {
            EXPECT_TRUE(isCommitted || isLater);
        } else if (archive->HasFile(id, 0)) {
            EXPECT_TRUE(isLater);
        }
    }
    // Still a usable archive.
    archive->WriteFileCompressed(99, 0, 4, "next", 0, nullptr);
    ASSERT_TRUE(WaitIdle(archive));
    EXPECT_EQ((std::vector<uint8_t>{'n', 'e', 'x', 't'}), ReadContents(archive, m_path, 99));
    archive->Release();
}

INSTANTIATE_TEST_SUITE_P(KillPoints, FileArchiveCrash,
                         ::testing::Combine(::testing::Values(KILL_AFTER_ISSUE,
                                                              KILL_WHILE_SYNCING),
                                            ::testing::Range(0u, kSteps)));
