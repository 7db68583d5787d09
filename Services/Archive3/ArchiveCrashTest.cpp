// Crash safety: a fixed run of changes is cut at every write in turn, as a
// killed process leaves the file (the write torn or lost) and as a power cut
// leaves it (only flushed writes are sure to be there). The cut file must
// open, holding exactly the state of a commit whose header reached the disk
// (or the next one when that header write is the one cut), and must stay
// usable. A real child process killed with SIGKILL checks the same at
// chosen writes.

#include "Services/Archive3/Archive.h"
#include "Services/Archive3/ArchiveTestFile.h"
#include "Services/Archive3/ArchiveTestImage.h"
#include "Tests/TestRunId.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

enum CrashOpKind {
    OP_WRITE,
    OP_DELETE,
    OP_LINK,
    OP_QUEUE_DELETE,
    OP_AUTOFLUSH,
    OP_PUMP,
    OP_PUMP_ONE,  // one completion only
};

struct CrashOp {
    CrashOpKind kind;
    uint32_t id;
    uint32_t arg;  // stream, link target or auto-flush flag
    uint32_t size;
};

const CrashOp kWorkload[] = {
    {OP_WRITE, 1, 0, 100},       {OP_PUMP, 0, 0, 0},
    {OP_WRITE, 2, 0, 70000},     {OP_WRITE, 2, 1, 0},  // the second while the first commits
    {OP_PUMP, 0, 0, 0},
    {OP_WRITE, 3, 0, 513},       {OP_LINK, 4, 1, 0},   {OP_PUMP, 0, 0, 0},
    {OP_WRITE, 1, 0, 2000},      {OP_PUMP, 0, 0, 0},   // rewrite of shared content
    {OP_DELETE, 3, 0, 0},        {OP_PUMP, 0, 0, 0},
    {OP_AUTOFLUSH, 0, 0, 0},     {OP_WRITE, 5, 0, 300}, {OP_WRITE, 5, 1, 10},
    {OP_DELETE, 2, 0, 0},        {OP_WRITE, 6, 2, 5000}, {OP_AUTOFLUSH, 0, 1, 0},
    {OP_PUMP, 0, 0, 0},
    {OP_QUEUE_DELETE, 5, 0, 0},  {OP_WRITE, 7, 0, 1},  {OP_PUMP, 0, 0, 0},
    {OP_WRITE, 8, 0, 600},       {OP_WRITE, 1, 1, 40}, {OP_LINK, 9, 8, 0},
    {OP_DELETE, 4, 0, 0},        {OP_PUMP, 0, 0, 0},
    {OP_WRITE, 6, 2, 100},       {OP_DELETE, 1, 0, 0}, {OP_PUMP, 0, 0, 0},
    // A change after a commit's header was written but before its sync.
    {OP_WRITE, 3, 0, 1500},      {OP_PUMP, 0, 0, 0},
    {OP_WRITE, 3, 0, 1500},      {OP_PUMP_ONE, 0, 0, 0}, {OP_WRITE, 10, 0, 1500},
    {OP_PUMP, 0, 0, 0},
};
constexpr unsigned kOps = sizeof(kWorkload) / sizeof(kWorkload[0]);
constexpr uint32_t kMaxId = 10;
constexpr uint32_t kCheckId = 99;

// What the archive should hold: names, and the streams of each content.
struct CrashModel {
    std::map<uint32_t, uint32_t> names;
    std::map<uint32_t, std::map<uint8_t, std::vector<uint8_t>>> contents;
    std::vector<uint32_t> queued;
    uint32_t nextContent = 1;

    void Remove(uint32_t id) {
        const auto name = names.find(id);
        if (name == names.end())
            return;
        const uint32_t content = name->second;
        names.erase(name);
        for (const auto& other : names) {
            if (other.second == content)
                return;
        }
        contents.erase(content);
    }

    void Apply(const CrashOp& op, unsigned index) {
        switch (op.kind) {
            case OP_WRITE:
                if (!names.count(op.id))
                    names[op.id] = nextContent++;
                contents[names[op.id]][uint8_t(op.arg)] = TestBytes(op.size, index);
                break;
            case OP_DELETE:
                Remove(op.id);
                break;
            case OP_LINK:
                if (names.count(op.arg) && op.id != op.arg) {
                    Remove(op.id);
                    names[op.id] = names[op.arg];
                }
                break;
            case OP_QUEUE_DELETE:
                queued.push_back(op.id);
                break;
            default:
                break;
        }
    }

    void CommitStarts() {
        for (uint32_t id : queued)
            Remove(id);
        queued.clear();
    }
};

void RunOp(CArchiveTestFile& file, unsigned index) {
    const CrashOp& op = kWorkload[index];
    CArchiveContainer* archive = file.archive;
    file.tag = index + 1;
    switch (op.kind) {
        case OP_WRITE: {
            const std::vector<uint8_t> data = TestBytes(op.size, index);
            ArchiveWriteStream(archive, op.id, uint8_t(op.arg), nullptr, data.data(),
                               uint32_t(data.size()), 0);
            break;
        }
        case OP_DELETE:
            ArchiveDeleteFile(archive, op.id);
            break;
        case OP_LINK:
            ArchiveCreateHardLink(archive, op.id, op.arg);
            break;
        case OP_QUEUE_DELETE:
            ArchiveQueueDelete(archive, op.id);
            break;
        case OP_AUTOFLUSH:
            ArchiveSetAutoFlush(archive, op.arg != 0);
            break;
        case OP_PUMP:
            file.Pump();
            break;
        case OP_PUMP_ONE:
            file.PumpOne();
            break;
    }
}

// Creates the archive in an empty file and runs the whole workload.
void RunWorkload(CArchiveTestFile& file) {
    ASSERT_NE(file.Open(true), nullptr);
    file.Pump();
    for (unsigned i = 0; i < kOps; ++i)
        RunOp(file, i);
}

// The commits of an uncut run: the state each one stores and the write that
// points the header at it.
struct CrashCommit {
    CrashModel state;
    unsigned tailWrite;  // NO_CUT when its header was never written
};

std::vector<CrashCommit> RecordCommits(const CArchiveTestFile& file) {
    std::vector<CrashCommit> commits;
    CrashModel model;
    unsigned applied = 0;
    for (size_t flush = 0; flush < file.flushes.size(); ++flush) {
        if (file.flushes[flush].duringFlushDelivery)
            continue;
        for (; applied < file.flushes[flush].tag; ++applied)
            model.Apply(kWorkload[applied], applied);
        model.CommitStarts();
        CrashCommit commit = {model, CArchiveTestFile::NO_CUT};
        for (unsigned w = 0; w < file.writes.size(); ++w) {
            if (file.writes[w].deliveringFlush == int(flush)) {
                commit.tailWrite = w;
                break;
            }
        }
        commits.push_back(commit);
    }
    return commits;
}

bool Matches(CArchiveContainer* archive, const CrashModel& model, std::string* why) {
    for (uint32_t id = 1; id <= kMaxId; ++id) {
        const auto name = model.names.find(id);
        for (uint8_t stream = 0; stream < 3; ++stream) {
            const std::vector<uint8_t>* expected = nullptr;
            if (name != model.names.end()) {
                const auto& streams = model.contents.at(name->second);
                const auto found = streams.find(stream);
                if (found != streams.end())
                    expected = &found->second;
            }
            bool present;
            const std::vector<uint8_t> data = ArchiveTestRead(archive, id, stream, &present);
            if (present != (expected != nullptr)) {
                *why = "id " + std::to_string(id) + " stream " + std::to_string(stream) +
                       (present ? " present" : " missing");
                return false;
            }
            if (!present)
                continue;
            if (data != *expected) {
                *why = "id " + std::to_string(id) + " stream " + std::to_string(stream) +
                       " differs";
                return false;
            }
        }
        uint32_t lowest, highest, wantLowest = 0, wantHighest = 0;
        ArchiveFindHardLinks(archive, id, &lowest, &highest);
        if (name != model.names.end()) {
            for (const auto& other : model.names) {
                if (other.second != name->second)
                    continue;
                wantLowest = wantLowest ? std::min(wantLowest, other.first) : other.first;
                wantHighest = std::max(wantHighest, other.first);
            }
        }
        if (lowest != wantLowest || highest != wantHighest) {
            *why = "links of id " + std::to_string(id);
            return false;
        }
    }
    return true;
}

// Opens a cut file, checks that it holds one of the commits first..last
// (an empty archive when none), then that it takes and keeps a new change.
void CheckCutFile(const std::vector<uint8_t>& image, const std::vector<CrashCommit>& commits,
                  int first, int last, const std::string& what) {
    CArchiveTestFile file(image);
    CArchiveContainer* archive = file.Open(true);
    ASSERT_NE(archive, nullptr) << what;
    file.Pump();
    EXPECT_FALSE(file.readBeyondEnd) << what;
    std::string why = "no commit to compare";
    bool matched = first < 0 && Matches(archive, CrashModel(), &why);
    for (int c = std::max(first, 0); c <= last && !matched; ++c)
        matched = Matches(archive, commits[c].state, &why);
    EXPECT_TRUE(matched) << what << ": commits " << first << ".." << last << ": " << why;

    const std::vector<uint8_t> check = TestBytes(777, 4242);
    ArchiveWriteStream(archive, kCheckId, 0, nullptr, check.data(), uint32_t(check.size()), 0);
    file.Close();
    CArchiveTestFile again(file.image);
    archive = again.Open(false);
    ASSERT_NE(archive, nullptr) << what;
    bool found;
    const std::vector<uint8_t> data = ArchiveTestRead(archive, kCheckId, 0, &found);
    EXPECT_TRUE(found) << what;
    EXPECT_EQ(data, check) << what;
    again.Close();
}

// The last commit whose header write lies below limit; -1 when none.
int LastCommitBelow(const std::vector<CrashCommit>& commits, unsigned limit) {
    int last = -1;
    for (size_t c = 0; c < commits.size(); ++c) {
        if (commits[c].tailWrite < limit)
            last = int(c);
    }
    return last;
}

class ArchiveCrash : public ::testing::Test {
protected:
    void SetUp() override {
        RunWorkload(m_dry);
        m_dry.Close();
        m_commits = RecordCommits(m_dry);
        ASSERT_GE(m_commits.size(), 10u);
        ASSERT_NE(m_commits.back().tailWrite, CArchiveTestFile::NO_CUT);
    }

    CArchiveTestFile m_dry;
    std::vector<CrashCommit> m_commits;
};

TEST_F(ArchiveCrash, UncutRunHoldsTheLastCommit) {
    CheckCutFile(m_dry.image, m_commits, int(m_commits.size()) - 1, int(m_commits.size()) - 1,
                 "uncut");
}

TEST_F(ArchiveCrash, KilledProcessAtEveryWrite) {
    for (unsigned k = 0; k < m_dry.writes.size(); ++k) {
        for (bool half : {false, true}) {
            CArchiveTestFile file;
            file.cutAtWrite = k;
            file.cutKeepHalf = half;
            RunWorkload(file);
            ASSERT_TRUE(file.dead);
            const std::vector<uint8_t> image = file.CrashImage();
            file.Close();
            // The header write that landed whole counts; a torn one may.
            CheckCutFile(image, m_commits, LastCommitBelow(m_commits, k),
                         LastCommitBelow(m_commits, k + 1),
                         "write " + std::to_string(k) + (half ? " torn" : " lost"));
        }
    }
}

TEST_F(ArchiveCrash, PowerCutAtEveryWrite) {
    for (unsigned k = 0; k < m_dry.writes.size(); ++k) {
        CArchiveTestFile file;
        file.cutAtWrite = k;
        file.cutKeepHalf = true;
        RunWorkload(file);
        const unsigned durable = m_dry.writes[k].durablePrefix;
        const int first = LastCommitBelow(m_commits, durable);
        const int last = LastCommitBelow(m_commits, k + 1);
        // Every unflushed write lost, then each one alone lost.
        CheckCutFile(file.PowerCutImage([](unsigned) { return false; }), m_commits, first, last,
                     "power cut at write " + std::to_string(k));
        for (unsigned lost = durable; lost <= k; ++lost) {
            CheckCutFile(file.PowerCutImage([&](unsigned w) { return w != lost; }), m_commits,
                         first, last,
                         "power cut at write " + std::to_string(k) + " losing " +
                             std::to_string(lost));
        }
        file.Close();
    }
}

// A child process writes through a real file and is killed with SIGKILL.
void RunChildUntilKilled(const std::string& path, unsigned killAt) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        _exit(2);
    CArchiveTestFile file;
    file.onWrite = [&](unsigned index, uint64_t offset, const uint8_t* data, uint32_t bytes) {
        const uint32_t landed = index == killAt ? bytes / 2 : bytes;
        if (pwrite(fd, data, landed, off_t(offset)) != ssize_t(landed))
            _exit(3);
        if (index == killAt)
            raise(SIGKILL);
    };
    RunWorkload(file);
    _exit(0);
}

TEST_F(ArchiveCrash, ChildKilledWithSigkill) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child is this test run again: the name depends only on the run, so
    // that parallel runs never share the file.
    const std::string path = ::testing::TempDir() + "ArchiveCrashChild-" + TestRunId() + ".dat";
    const unsigned total = unsigned(m_dry.writes.size());
    for (unsigned point = 0; point < 12; ++point) {
        const unsigned k = point * (total - 1) / 11;
        EXPECT_EXIT(RunChildUntilKilled(path, k), ::testing::KilledBySignal(SIGKILL), "");
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        CheckCutFile(image, m_commits, LastCommitBelow(m_commits, k),
                     LastCommitBelow(m_commits, k + 1), "killed at write " + std::to_string(k));
    }
    unlink(path.c_str());
}

}  // namespace
