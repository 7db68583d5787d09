/*
 * Runs the file queue against real disk files in a temporary folder and a small archive set as the
 * default one. A peer struct with friend access fills the start slots, waits for a file to be done
 * without delivering it, and sets up states that the interface cannot reach. Recorders act as the
 * caller's notify and keep what they were told and on which thread. A typical test queues files,
 * drives the queue from its own thread, which is the owner, and compares the recorded calls. The
 * start counter is shared by the process, so the fixture drains it before a test begins.
 */
#include "Services/QueuedFile/QueuedFile.h"
#include "Services/QueuedFile/QueuedFileInt.h"

#include "Services/File3/File.h"
#include "Services/File3/FileReadTestUtil.h"

#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Reaches into the inner queue: holds starts back, waits for a file to be
// done without delivering it, and breaks invariants on purpose.
struct CFileQueueTestPeer {
    using Queue = QueuedFiles::CFileQueueInt;

    // Fills the process-wide start slots, so that new files stay pending.
    static void BlockStarts() { AtomicAdd(&Queue::s_startsOutstanding, 2u); }
    // Unsigned wrap-around does the subtraction: adding 0xFFFFFFFE to 2 gives 0, and to 3 (one
    // start still under way) gives 1. Other starts therefore keep their slots.
    static void UnblockStarts() { AtomicAdd(&Queue::s_startsOutstanding, uint32_t(-2)); }
    // Starts run in order on the wake-up thread: once a call queued after
    // them has run, every earlier start has given its slot back.
    static bool DrainStarts() {
        static CEvent drained;  // outlives a call that comes too late
        // The event is static and stays signalled from an earlier drain; without the reset the
        // wait could return before the new call has run.
        drained.Reset();
        // The lambda captures nothing, so it converts to a plain function pointer; the event
        // travels as the argument instead.
        ThreadQueueApc([](void* event) { static_cast<CEvent*>(event)->Signal(); }, &drained);
        return drained.Wait(FileReadTestUtil::kWaitMs);
    }
    static uint32_t StartsOutstanding() {
        // Atomic because the wake-up thread may be giving a slot back while the test reads the
        // counter.
        return __atomic_load_n(&Queue::s_startsOutstanding, __ATOMIC_SEQ_CST);
    }

    static uint32_t InputCount(Queue& queue) {
        // Requests complete on other threads, so the counts are read under the queue's lock.
        CCritSectScope scope(queue.m_critSect);
        return queue.m_inputCount;
    }
    static uint32_t DoneCount(Queue& queue) {
        CCritSectScope scope(queue.m_critSect);
        return queue.m_doneCount;
    }
    static unsigned PendingCount(Queue& queue) {
        CCritSectScope scope(queue.m_critSect);
        unsigned count = 0;
        // The queue keeps no count of pending requests, so they are counted by walking the list.
        // The lock is held for the entire walk, since a request taken out midway would break the
        // step to the next one.
        for (auto* request = queue.m_pendingList.Head(); request;
             request = queue.m_pendingList.Next(request))
            ++count;
        return count;
    }

    // As WaitForFile, without delivering anything: starts the file if it is
    // pending and waits until it is done (it then heads the done list).
    static bool WaitDone(Queue& queue, IQueuedFile* file) {
        QueuedFiles::CQueuedFileInternalNotify* request;
        {
            // The check, the mark and the reset share one hold of the lock. If the file became
            // done between the check and the reset, its signal would be wiped and the wait below
            // would run into its time limit.
            CCritSectScope scope(queue.m_critSect);
            if (queue.m_doneList.Contains(file))
                return true;
            queue.m_waitingFor = file;
            queue.m_doneEvent.Reset();
            // Null when the file's start has already been issued; then there is nothing to start
            // and only the wait remains.
            request = queue.TakePending(file);
        }
        if (request) {
            // IssueStart expects the caller to have counted the start. This one ignores the limit
            // on purpose: with the slots blocked the counter goes from 2 to 3, and the file starts
            // all the same.
            AtomicIncrement(&Queue::s_startsOutstanding);
            Queue::IssueStart(request);
        }
        // Waits without the lock, which the completing thread needs to move the file to the done
        // list.
        const bool done = queue.m_doneEvent.Wait(FileReadTestUtil::kWaitMs);
        CCritSectScope scope(queue.m_critSect);
        // Cleared after a timeout too; a mark left behind would make the next WaitForFile look
        // like a nested wait and trip its assertion.
        queue.m_waitingFor = nullptr;
        return done;
    }

    // Leaves a signal that belongs to no finished file, to show that a wait does not take the
    // event alone as proof.
    static void SetDoneEvent(Queue& queue) { queue.m_doneEvent.Signal(); }

    // A done file put back in the input queue as well.
    static void LinkIntoInput(Queue& queue, IQueuedFile* file) {
        CCritSectScope scope(queue.m_critSect);
        // The done list and the input queue use separate links, so one file can sit in both. The
        // count goes up with the link so that taking the file out again brings it back to 0.
        queue.m_inputQueue.InsertTail(static_cast<QueuedFiles::CQueuedFile*>(file));
        ++queue.m_inputCount;
    }
    static void ReleaseResources(IQueuedFile* file) {
        // The cast holds only for files made by a queue; a CQueuedFileStranger must not be passed
        // here.
        static_cast<QueuedFiles::CQueuedFile*>(file)->ReleaseResources();
    }
};

namespace {

using QueuedFilePeer = CFileQueueTestPeer;

// Holds new starts back for its life; made after the queue, so that it
// lets them go before the queue's destruction waits for its files.
class CQueuedFileStartBlock {
public:
    CQueuedFileStartBlock() { QueuedFilePeer::BlockStarts(); }
    ~CQueuedFileStartBlock() { Release(); }
    CQueuedFileStartBlock(const CQueuedFileStartBlock&) = delete;
    CQueuedFileStartBlock& operator=(const CQueuedFileStartBlock&) = delete;

    // May be called early and again by the destructor. The flag makes the second call do nothing;
    // without it the counter would go from 0 to 4294967294 and block later starts. Only the
    // counter changes here: a pending file still needs a Poll or a wait to get started.
    void Release() {
        if (m_blocking)
            QueuedFilePeer::UnblockStarts();
        m_blocking = false;
    }

private:
    bool m_blocking = true;
};

// What one notify was told, and on which thread.
struct QueuedFileCall {
    // A loaded call has error 0 and a copy of the bytes; a failed one has its error and no data.
    bool loaded;
    uint32_t error;
    std::vector<uint8_t> data;
    uint32_t threadId;
};

class CQueuedFileRecorder final : public IQueuedFileNotify {
public:
    // The optional vector is shared by several recorders and collects them in the order in which
    // they are notified.
    explicit CQueuedFileRecorder(std::vector<CQueuedFileRecorder*>* order = nullptr)
        : m_order(order) {}

    void OnFileLoaded(uint32_t bytes, const void* data) override {
        const auto* begin = static_cast<const uint8_t*>(data);
        // The bytes are copied because the queue's data is valid only during the call. With 0
        // bytes the range is empty and nothing is read through the pointer.
        Record({true, 0, std::vector<uint8_t>(begin, begin + bytes), ThreadGetCurrentId()});
    }
    void OnFileFailed(uint32_t error) override {
        Record({false, error, {}, ThreadGetCurrentId()});
    }

    std::vector<QueuedFileCall> Calls() const {
        // Hands out a copy, so the caller can inspect it without holding the lock.
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_calls;
    }
    // Called inside the notify, after recording.
    void SetAction(std::function<void()> action) { m_action = std::move(action); }

private:
    void Record(QueuedFileCall call) {
        {
            // The lock ends before the action runs. An action may call back into the queue or read
            // this recorder's calls, and std::mutex must not be locked twice by one thread.
            std::lock_guard<std::mutex> hold(m_mutex);
            m_calls.push_back(std::move(call));
            if (m_order)
                m_order->push_back(this);
        }
        if (m_action)
            m_action();
    }

    mutable std::mutex m_mutex;
    std::vector<QueuedFileCall> m_calls;
    std::vector<CQueuedFileRecorder*>* m_order;
    std::function<void()> m_action;
};

// The one call a notify should have had.
void QueuedFileExpectLoaded(const CQueuedFileRecorder& recorder, const std::vector<uint8_t>& data) {
    const std::vector<QueuedFileCall> calls = recorder.Calls();
    // A fatal failure leaves only this helper, not the test that called it; the return merely
    // keeps calls[0] from being read when there is none.
    ASSERT_EQ(1u, calls.size());
    EXPECT_TRUE(calls[0].loaded);
    EXPECT_EQ(data, calls[0].data);
    // Compares with the thread running the check, so this helper has to be called on the queue's
    // owner thread.
    EXPECT_EQ(ThreadGetCurrentId(), calls[0].threadId);
}

// Checks no thread; a test that cares where the failure arrived compares threadId itself.
void QueuedFileExpectFailed(const CQueuedFileRecorder& recorder, uint32_t error) {
    const std::vector<QueuedFileCall> calls = recorder.Calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_FALSE(calls[0].loaded);
    EXPECT_EQ(error, calls[0].error);
}

// A file that no queue holds.
class CQueuedFileStranger final : public IQueuedFile {
public:
    void Cancel() override {}
};

// Disk files in a temporary folder and a default archive that holds
// files 1 (text, and stream 1), 2 (noise, two stored blocks) and 3
// (empty).
class FileQueue : public FileReadTestUtil::CReadFolder {
protected:
    void SetUp() override {
        CReadFolder::SetUp();
        m_archive = OpenWith({{1, Text1()}, {2, Noise2()}, {3, {}}});
        ASSERT_TRUE(m_archive);
        // This vector lives until SetUp returns, which is after the WaitIdle below, so its bytes
        // stay readable until the write is over.
        const std::vector<uint8_t> stream = Stream1();
        m_archive->WriteFileCompressed(1, 1, uint32_t(stream.size()), stream.data(), 0, nullptr);
        ASSERT_TRUE(FileArchiveTestUtil::WaitIdle(m_archive));
        FileArchiveSetDefault(m_archive);
        // No start of an earlier test holds a slot any more.
        ASSERT_TRUE(QueuedFilePeer::DrainStarts());
        // Tests reason from an empty counter: BlockStarts must bring it to exactly 2, and a
        // released block must leave both slots free.
        ASSERT_EQ(0u, QueuedFilePeer::StartsOutstanding());
    }
    void TearDown() override {
        {
            // The default is cleared before the archive is released, so it does not go on naming
            // an archive that this fixture has given up.
            CAssertCatcher catcher;  // clearing it is not an ordinary use
            FileArchiveSetDefault(nullptr);
        }
        // GoogleTest runs TearDown even after a fatal failure in SetUp, and the damage test can
        // fail to reopen the archive, so the pointer may be null here.
        if (m_archive) {
            EXPECT_TRUE(FileArchiveTestUtil::WaitIdle(m_archive));
            m_archive->Release();
        }
        CReadFolder::TearDown();
    }

    // These makers are called once to fill the archive and again to get the expected bytes, so
    // they must give the same bytes for the same size and seed.
    static std::vector<uint8_t> Text1() { return FileArchiveTestUtil::Text(100000, 1); }
    static std::vector<uint8_t> Noise2() { return FileArchiveTestUtil::Noise(70000, 2); }
    static std::vector<uint8_t> Stream1() { return FileArchiveTestUtil::Text(5000, 9); }

    static std::u16string IdPath(uint32_t fileId, uint8_t stream = 0) {
        char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
        MakeArchiveFileIdStreamPath(fileId, stream, path);
        return path;
    }

    std::u16string DiskPath(const std::string& name) const {
        // An empty name yields the folder's own path with a separator at its end, which one test
        // uses to try opening a folder.
        return TestWiden((m_root / name).string());
    }
    std::u16string WriteDiskFile(const std::string& name, const std::vector<uint8_t>& data) const {
        // Opening for output cuts an existing file to length 0. The stream closes when the
        // function returns, so the data is written out before the caller can queue the path.
        std::ofstream out(m_root / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        return DiskPath(name);
    }

    // Whether the archive holds file 1 open for a read.
    bool ArchiveHoldsOpen(uint32_t fileId) const {
        // Answers for the given fileId, under the archive's lock. The result is a snapshot, so it
        // is asked only at points where the file's state is settled.
        CCritSectScope scope(FileArchiveLock());
        return FileArchiveTestUtil::Impl(m_archive)->FindOpenFile_CS(fileId, 0) != nullptr;
    }

    IArchive* m_archive = nullptr;
};

}  // namespace

TEST_F(FileQueue, DiskFilesLoadWholeOnTheOwnerThread) {
    const size_t sizes[] = {0, 1, 65536, 300000};
    QueuedFiles::CFileQueueInt queue;
    std::vector<std::vector<uint8_t>> contents;
    std::vector<std::unique_ptr<CQueuedFileRecorder>> recorders;
    std::vector<IQueuedFile*> files;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        contents.push_back(FileArchiveTestUtil::Noise(sizes[i], uint32_t(i)));
        // Held by pointer because the queue keeps the recorder's address, which must not move when
        // the vector grows.
        recorders.push_back(std::make_unique<CQueuedFileRecorder>());
        files.push_back(queue.QueueFile(
            WriteDiskFile("Disk" + std::to_string(i) + ".bin", contents[i]).c_str(),
            recorders[i].get()));
        ASSERT_NE(nullptr, files.back());
    }
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        // An earlier wait may have delivered this file already; its pointer is then merely looked
        // up in the queue, and the wait returns at once. No file is queued between the waits, so a
        // newer file cannot have taken the old address.
        queue.WaitForFile(files[i]);
        QueuedFileExpectLoaded(*recorders[i], contents[i]);
    }
    EXPECT_EQ(0u, QueuedFilePeer::InputCount(queue));
    EXPECT_EQ(0u, QueuedFilePeer::DoneCount(queue));
    EXPECT_EQ(nullptr, queue.GetFirstDone());
}

TEST_F(FileQueue, DiskOpenErrorsArriveAtThePoll) {
    QueuedFiles::CFileQueueInt queue;
    struct Case {
        std::u16string path;
        uint32_t error;
    };
    const Case cases[] = {
        {DiskPath("Missing.bin"), FILE_ERROR_NOT_FOUND},
        {DiskPath(""), FILE_ERROR_ACCESS},  // the folder itself
    };
    for (const Case& c : cases) {
        CQueuedFileRecorder recorder;
        IQueuedFile* file = queue.QueueFile(c.path.c_str(), &recorder);
        ASSERT_NE(nullptr, file);
        // The open may have failed on the wake-up thread by now, but the owner has not polled, so
        // nothing may have been reported.
        EXPECT_TRUE(recorder.Calls().empty());
        queue.WaitForFile(file);
        QueuedFileExpectFailed(recorder, c.error);
    }
}

TEST_F(FileQueue, PathsThatCannotBeQueuedFailAtOnce) {
    QueuedFiles::CFileQueueInt queue;
    // A queued file keeps its path in a fixed array of ENV_MAX_PATH characters; the name of 300
    // letters is meant not to fit.
    const std::u16string longPath = DiskPath(std::string(300, 'a'));
    const char16_t* paths[] = {nullptr, u"", longPath.c_str()};
    for (const char16_t* path : paths) {
        CQueuedFileRecorder recorder;
        EXPECT_EQ(nullptr, queue.QueueFile(path, &recorder));
        QueuedFileExpectFailed(recorder, QUEUED_FILE_ERROR_NO_FILE);
    }
    // A null notify is allowed: the path is refused in the same way, with nobody to tell.
    EXPECT_EQ(nullptr, queue.QueueFile(u"", nullptr));
    EXPECT_EQ(0u, QueuedFilePeer::InputCount(queue));
}

TEST_F(FileQueue, DiskFilesTooLargeForOneBlockFailWithoutReading) {
    // Sparse files: nothing is allocated or read for them.
    const uint64_t sizes[] = {MAX_ALLOC, 0x80000000ull, 0x80000001ull};
    QueuedFiles::CFileQueueInt queue;
    // MAX_ALLOC itself must already fail, so the limit excludes that size. The other two are 2^31
    // and 2^31 + 1, which no longer fit a signed 32-bit number.
    for (const uint64_t size : sizes) {
        SCOPED_TRACE(size);
        // Each round empties the same file again, and the resize then sets its length without
        // writing data.
        const std::u16string path = WriteDiskFile("Large.bin", {});
        std::filesystem::resize_file(m_root / "Large.bin", size);
        CQueuedFileRecorder recorder;
        IQueuedFile* file = queue.QueueFile(path.c_str(), &recorder);
        ASSERT_NE(nullptr, file);
        queue.WaitForFile(file);
        QueuedFileExpectFailed(recorder, QUEUED_FILE_ERROR_TOO_LARGE);
    }
}

TEST_F(FileQueue, ArchiveFilesLoadByPathIdOrArchive) {
    QueuedFiles::CFileQueueInt queue;
    // The paths are named variables because the lambdas below hold references to them and run
    // later, in the loop.
    const std::u16string path1 = IdPath(1);
    const std::u16string path1Stream1 = IdPath(1, 1);
    const std::u16string path3 = IdPath(3);
    struct Case {
        const char* name;
        // Queueing is put off until the loop has made a recorder for the case.
        std::function<IQueuedFile*(IQueuedFileNotify*)> queueIt;
        std::vector<uint8_t> contents;
    };
    const Case cases[] = {
        {"file-id path", [&](IQueuedFileNotify* n) { return queue.QueueFile(path1.c_str(), n); },
         Text1()},
        {"stream path",
         [&](IQueuedFileNotify* n) { return queue.QueueFile(path1Stream1.c_str(), n); },
         Stream1()},
        {"empty file", [&](IQueuedFileNotify* n) { return queue.QueueFile(path3.c_str(), n); },
         {}},
        {"file id",
         [&](IQueuedFileNotify* n) { return queue.QueueFileId(2, 0, FILE_OPEN_READ, n); },
         Noise2()},
        {"archive",
         [&](IQueuedFileNotify* n) {
             return queue.QueueArchiveFile(m_archive, 2, 0, FILE_OPEN_READ, n);
         },
         Noise2()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQueuedFileRecorder recorder;
        IQueuedFile* file = c.queueIt(&recorder);
        ASSERT_NE(nullptr, file);
        queue.WaitForFile(file);
        QueuedFileExpectLoaded(recorder, c.contents);
        // Data and handle went back right after the notify.
        EXPECT_FALSE(ArchiveHoldsOpen(1));
        EXPECT_FALSE(ArchiveHoldsOpen(2));
    }
}

TEST_F(FileQueue, MissingArchiveFileFailsWithTheOpenError) {
    unsigned openError = 0;
    // A direct open supplies the expected error, so the test does not depend on which code the
    // archive uses for a missing file.
    EXPECT_EQ(nullptr, FileArchiveOpenStream(nullptr, 99, 0, FILE_OPEN_READ, &openError));
    ASSERT_NE(0u, openError);
    QueuedFiles::CFileQueueInt queue;
    CQueuedFileRecorder recorder;
    IQueuedFile* file = queue.QueueFile(IdPath(99).c_str(), &recorder);
    ASSERT_NE(nullptr, file);
    queue.WaitForFile(file);
    QueuedFileExpectFailed(recorder, openError);
}

TEST_F(FileQueue, DamagedArchiveFileFailsInsteadOfLoadingNothing) {
    // The offset has to be read while the archive is open; the damage is done once it is closed.
    const uint64_t offset = FileReadTestUtil::StreamOffset(m_archive, 2);
    {
        CAssertCatcher catcher;
        FileArchiveSetDefault(nullptr);
    }
    CloseArchive(m_archive);
    Damage(offset, 100);
    // Replaces the member, so that TearDown releases the reopened archive and not the closed one.
    m_archive = Open(FILE_OPEN_READ);
    ASSERT_TRUE(m_archive);
    FileArchiveSetDefault(m_archive);
    QueuedFiles::CFileQueueInt queue;
    CQueuedFileRecorder damaged;
    CQueuedFileRecorder whole;
    IQueuedFile* damagedFile = queue.QueueFileId(2, 0, FILE_OPEN_READ, &damaged);
    // An intact file queued behind the damaged one shows that a failed load does not spoil the
    // next.
    IQueuedFile* wholeFile = queue.QueueFileId(1, 0, FILE_OPEN_READ, &whole);
    queue.WaitForFile(damagedFile);
    queue.WaitForFile(wholeFile);
    QueuedFileExpectFailed(damaged, FILE_ERROR_CORRUPT);
    QueuedFileExpectLoaded(whole, Text1());
    EXPECT_FALSE(ArchiveHoldsOpen(2));
}

TEST_F(FileQueue, CancelledFileGetsNoNotifyAndGoesAtTheNextPoll) {
    QueuedFiles::CFileQueueInt queue;
    CQueuedFileRecorder recorder;
    IQueuedFile* file = queue.QueueFileId(1, 0, FILE_OPEN_READ, &recorder);
    ASSERT_NE(nullptr, file);
    ASSERT_TRUE(QueuedFilePeer::WaitDone(queue, file));
    EXPECT_EQ(file, queue.GetFirstDone());
    EXPECT_TRUE(ArchiveHoldsOpen(1));
    file->Cancel();
    // Cancelling only hides the file: it stays linked in the done list, still counted, until the
    // next Poll frees it and closes its handle.
    EXPECT_EQ(nullptr, queue.GetFirstDone());
    EXPECT_EQ(1u, QueuedFilePeer::DoneCount(queue));
    queue.Poll();
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_FALSE(ArchiveHoldsOpen(1));
    EXPECT_EQ(0u, QueuedFilePeer::DoneCount(queue));
}

TEST_F(FileQueue, FileCancelledBeforeItsStartIsNeverOpened) {
    QueuedFiles::CFileQueueInt queue;
    CQueuedFileRecorder disk;
    CQueuedFileRecorder archive;
    CQueuedFileStartBlock block;
    IQueuedFile* diskFile = queue.QueueFile(WriteDiskFile("A.bin", {1, 2, 3}).c_str(), &disk);
    IQueuedFile* archiveFile = queue.QueueFileId(1, 0, FILE_OPEN_READ, &archive);
    EXPECT_EQ(2u, QueuedFilePeer::PendingCount(queue));
    diskFile->Cancel();
    archiveFile->Cancel();
    block.Release();
    // A cancelled file still goes through its start and the done list before it is freed, so
    // waiting for it ends normally, just without a notify.
    queue.WaitForFile(diskFile);
    queue.WaitForFile(archiveFile);
    EXPECT_TRUE(disk.Calls().empty());
    EXPECT_TRUE(archive.Calls().empty());
    EXPECT_EQ(0u, QueuedFilePeer::InputCount(queue));
    EXPECT_EQ(0u, QueuedFilePeer::DoneCount(queue));
}

TEST_F(FileQueue, WaitForAFileAlreadyDoneDeliversItInOnePoll) {
    QueuedFiles::CFileQueueInt queue;
    CQueuedFileRecorder recorder;
    IQueuedFile* file = queue.QueueFileId(2, 0, FILE_OPEN_READ, &recorder);
    ASSERT_TRUE(QueuedFilePeer::WaitDone(queue, file));
    EXPECT_TRUE(recorder.Calls().empty());  // only a poll delivers
    queue.WaitForFile(file);
    QueuedFileExpectLoaded(recorder, Noise2());
    // A file that the queue does not hold returns at once.
    CQueuedFileStranger stranger;
    queue.WaitForFile(&stranger);
    // The pointer is stale here and serves only for the lookup; a second delivery would show as a
    // second recorded call.
    queue.WaitForFile(file);  // delivered and gone
    EXPECT_EQ(1u, recorder.Calls().size());
}

TEST_F(FileQueue, WaitForFileReturnsOnlyOnceTheFileIsDelivered) {
    // The wake-up thread is held until the wait delivers another file, so
    // the file waited for starts only while the wait is under way; the
    // queue's event is set, as a new queue has it.
    QueuedFiles::CFileQueueInt queue;
    CQueuedFileRecorder other, waited;
    IQueuedFile* otherFile = queue.QueueFileId(2, 0, FILE_OPEN_READ, &other);
    ASSERT_TRUE(QueuedFilePeer::WaitDone(queue, otherFile));
    // A wait that trusted this signal would return before the second file had even started, and
    // the check on that file's recorder would find no call.
    QueuedFilePeer::SetDoneEvent(queue);
    // Outlives the test even if the held call were still waiting on it.
    static CEvent release;
    release.Reset();
    // Calls on the wake-up thread run in order, so the start queued after this one cannot run
    // until the event is signalled or the time limit passes.
    ThreadQueueApc(
        [](void* event) { static_cast<CEvent*>(event)->Wait(FileReadTestUtil::kWaitMs); },
        &release);
    // Runs inside the wait, when it delivers the file that is already done; that lets the wake-up
    // thread go on to the file waited for.
    other.SetAction([&] { release.Signal(); });
    IQueuedFile* waitedFile = queue.QueueFileId(1, 0, FILE_OPEN_READ, &waited);
    queue.WaitForFile(waitedFile);
    QueuedFileExpectLoaded(other, Noise2());
    QueuedFileExpectLoaded(waited, Text1());
}

TEST_F(FileQueue, StartsWaitForAFreeSlotInTheProcess) {
    QueuedFiles::CFileQueueInt queue;
    CQueuedFileRecorder recorder;
    CQueuedFileStartBlock block;
    IQueuedFile* file = queue.QueueFileId(1, 0, FILE_OPEN_READ, &recorder);
    // This poll tries to start the file, but the counter already stands at 2, so the request stays
    // pending.
    queue.Poll();
    EXPECT_EQ(1u, QueuedFilePeer::PendingCount(queue));
    EXPECT_EQ(1u, QueuedFilePeer::InputCount(queue));
    block.Release();
    queue.Poll();  // the kick issues the start
    EXPECT_EQ(0u, QueuedFilePeer::PendingCount(queue));
    queue.WaitForFile(file);
    QueuedFileExpectLoaded(recorder, Text1());
}

TEST_F(FileQueue, WaitForFileStartsAPendingFileAtOnce) {
    QueuedFiles::CFileQueueInt queue;
    CQueuedFileRecorder first;
    CQueuedFileRecorder second;
    CQueuedFileStartBlock block;
    IQueuedFile* firstFile = queue.QueueFileId(1, 0, FILE_OPEN_READ, &first);
    IQueuedFile* secondFile = queue.QueueFileId(2, 0, FILE_OPEN_READ, &second);
    EXPECT_EQ(2u, QueuedFilePeer::PendingCount(queue));
    // Passes over both the full slots and the file queued earlier, which must remain pending
    // afterwards.
    queue.WaitForFile(secondFile);
    QueuedFileExpectLoaded(second, Noise2());
    EXPECT_TRUE(first.Calls().empty());
    EXPECT_EQ(1u, QueuedFilePeer::PendingCount(queue));
    block.Release();
    queue.WaitForFile(firstFile);
    QueuedFileExpectLoaded(first, Text1());
}

TEST_F(FileQueue, TheFileWaitedForJoinsTheHeadOfTheDoneList) {
    QueuedFiles::CFileQueueInt queue;
    std::vector<CQueuedFileRecorder*> order;
    CQueuedFileRecorder a(&order), b(&order), c(&order);
    CQueuedFileStartBlock block;
    IQueuedFile* fileA = queue.QueueFileId(1, 0, FILE_OPEN_READ, &a);
    IQueuedFile* fileB = queue.QueueFileId(2, 0, FILE_OPEN_READ, &b);
    IQueuedFile* fileC = queue.QueueFileId(3, 0, FILE_OPEN_READ, &c);
    // Each file is waited for in turn and goes to the head, so the list grows from A to B, A and
    // then to C, B, A. Cancelling C leaves B first, and the poll notifies b before a.
    for (IQueuedFile* file : {fileA, fileB, fileC})
        ASSERT_TRUE(QueuedFilePeer::WaitDone(queue, file));
    EXPECT_EQ(fileC, queue.GetFirstDone());
    fileC->Cancel();
    EXPECT_EQ(fileB, queue.GetFirstDone());
    queue.Poll();
    EXPECT_EQ((std::vector<CQueuedFileRecorder*>{&b, &a}), order);
}

TEST_F(FileQueue, DestructionFailsEveryFileStillQueued) {
    // Declared outside the block because the queue's destructor calls them.
    CQueuedFileRecorder pendingDisk, pendingArchive, pendingMissing, done;
    {
        QueuedFiles::CFileQueueInt queue;
        CQueuedFileStartBlock block;
        queue.QueueFile(WriteDiskFile("A.bin", {1, 2, 3}).c_str(), &pendingDisk);
        queue.QueueFileId(1, 0, FILE_OPEN_READ, &pendingArchive);
        // Would fail with a not-found error if it were opened and reported; shutting down must
        // turn that into the cancelled error.
        queue.QueueFile(DiskPath("Missing.bin").c_str(), &pendingMissing);
        IQueuedFile* doneFile = queue.QueueFileId(2, 0, FILE_OPEN_READ, &done);
        // The result is loaded but not delivered, so destruction must drop the data and report a
        // failure for this file too.
        ASSERT_TRUE(QueuedFilePeer::WaitDone(queue, doneFile));
        EXPECT_EQ(3u, QueuedFilePeer::PendingCount(queue));
    }
    for (const CQueuedFileRecorder* recorder :
         {&pendingDisk, &pendingArchive, &pendingMissing, &done})
        QueuedFileExpectFailed(*recorder, QUEUED_FILE_ERROR_CANCELLED);
    EXPECT_FALSE(ArchiveHoldsOpen(1));
    EXPECT_FALSE(ArchiveHoldsOpen(2));
}

TEST_F(FileQueue, PublicQueueForwardsAndRefusesFilesAfterShutdown) {
    CFileQueue queue;
    CQueuedFileRecorder loaded, dropped;
    IQueuedFile* file = queue.QueueFile(IdPath(2).c_str(), &loaded);
    ASSERT_NE(nullptr, file);
    queue.WaitForFile(file);
    QueuedFileExpectLoaded(loaded, Noise2());
    queue.QueueFileId(1, 0, FILE_OPEN_READ, &dropped);
    // Whether the load has finished by now does not matter: without a poll the caller sees only
    // the cancellation.
    queue.Shutdown();  // before any poll delivered it
    QueuedFileExpectFailed(dropped, QUEUED_FILE_ERROR_CANCELLED);

    CQueuedFileRecorder late[3];
    EXPECT_EQ(nullptr, queue.QueueFile(IdPath(1).c_str(), &late[0]));
    EXPECT_EQ(nullptr, queue.QueueFileId(1, 0, FILE_OPEN_READ, &late[1]));
    EXPECT_EQ(nullptr, queue.QueueArchiveFile(m_archive, 1, 0, FILE_OPEN_READ, &late[2]));
    for (const CQueuedFileRecorder& recorder : late)
        QueuedFileExpectFailed(recorder, QUEUED_FILE_ERROR_CANCELLED);
    queue.Poll();
    // The file was freed long ago; with the inner queue gone the pointer must not be followed.
    queue.WaitForFile(file);
    EXPECT_EQ(nullptr, queue.GetFirstDone());
    // Shutting down a second time must be harmless.
    queue.Shutdown();
}

TEST_F(FileQueue, OwnerThreadCallsFromAnotherThreadAreRefused) {
    QueuedFiles::CFileQueueInt queue;
    CQueuedFileRecorder recorder;
    IQueuedFile* file = queue.QueueFileId(1, 0, FILE_OPEN_READ, &recorder);
    ASSERT_TRUE(QueuedFilePeer::WaitDone(queue, file));
    {
        CAssertCatcher catcher;
        std::thread other([&] {
            queue.Poll();
            queue.WaitForFile(file);
        });
        other.join();
        // One refusal from Poll and one from WaitForFile. The texts are the asserted conditions as
        // written in the queue, so rewording a condition there means changing it here as well.
        EXPECT_EQ((std::vector<std::string>{"m_threadId == ThreadGetCurrentId()",
                                            "m_threadId == ThreadGetCurrentId()"}),
                  catcher.Texts());
    }
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_EQ(1u, QueuedFilePeer::DoneCount(queue));
    // The refused calls left the file in the done list, and the owner can still deliver it.
    queue.Poll();
    QueuedFileExpectLoaded(recorder, Text1());
}

TEST_F(FileQueue, DestructionOnAnotherThreadStillFailsItsFiles) {
    auto queue = std::make_unique<QueuedFiles::CFileQueueInt>();
    CQueuedFileRecorder recorder;
    ASSERT_NE(nullptr, queue->QueueFileId(1, 0, FILE_OPEN_READ, &recorder));
    uint32_t otherId = 0;
    CAssertCatcher catcher;
    std::thread other([&] {
        otherId = ThreadGetCurrentId();
        // The wrong thread is reported, yet destruction has to carry on, since a destructor cannot
        // refuse; the failure is then notified on the destroying thread.
        queue.reset();
    });
    other.join();
    EXPECT_TRUE(catcher.Saw("m_threadId == ThreadGetCurrentId()"));
    const std::vector<QueuedFileCall> calls = recorder.Calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(uint32_t(QUEUED_FILE_ERROR_CANCELLED), calls[0].error);
    // The join above makes it valid to read otherId here without a lock.
    EXPECT_EQ(otherId, calls[0].threadId);
    EXPECT_FALSE(ArchiveHoldsOpen(1));
}

TEST_F(FileQueue, WaitingInsideANotifyOfAWaitIsRefused) {
    QueuedFiles::CFileQueueInt queue;
    CQueuedFileRecorder first, second;
    CQueuedFileStartBlock block;
    IQueuedFile* firstFile = queue.QueueFileId(1, 0, FILE_OPEN_READ, &first);
    IQueuedFile* secondFile = queue.QueueFileId(2, 0, FILE_OPEN_READ, &second);
    ASSERT_TRUE(QueuedFilePeer::WaitDone(queue, firstFile));
    // The action runs while the outer wait is under way, so its own wait meets m_waitingFor
    // already set.
    first.SetAction([&] { queue.WaitForFile(secondFile); });
    CAssertCatcher catcher;
    queue.WaitForFile(secondFile);  // delivers the first file while it waits
    EXPECT_EQ((std::vector<std::string>{"!m_waitingFor"}), catcher.Texts());
    QueuedFileExpectLoaded(first, Text1());
    // The refused inner wait must not clear the outer wait's mark; the second file still arrives
    // exactly once.
    QueuedFileExpectLoaded(second, Noise2());
}

TEST_F(FileQueue, DoneFileStillInTheInputQueueIsTakenOutOfIt) {
    QueuedFiles::CFileQueueInt queue;
    CQueuedFileRecorder recorder;
    IQueuedFile* file = queue.QueueFileId(1, 0, FILE_OPEN_READ, &recorder);
    ASSERT_TRUE(QueuedFilePeer::WaitDone(queue, file));
    // Breaks the rule that a file is in the input queue or in the done list, not in both. The poll
    // must report it, unlink the file before freeing it, and still deliver the data.
    QueuedFilePeer::LinkIntoInput(queue, file);
    CAssertCatcher catcher;
    queue.Poll();
    EXPECT_EQ((std::vector<std::string>{"!m_inputQueue.IsLinked(queuedFile)"}), catcher.Texts());
    QueuedFileExpectLoaded(recorder, Text1());
    EXPECT_EQ(0u, QueuedFilePeer::InputCount(queue));
}

TEST_F(FileQueue, FileReleasedBeforeDeliveryIsNotHandedOver) {
    QueuedFiles::CFileQueueInt queue;
    CQueuedFileRecorder archive, disk;
    IQueuedFile* archiveFile = queue.QueueFileId(1, 0, FILE_OPEN_READ, &archive);
    // An archive file and a disk file are both used because each holds different resources: an
    // open archive handle or a block of read data.
    IQueuedFile* diskFile = queue.QueueFile(WriteDiskFile("A.bin", {1, 2, 3}).c_str(), &disk);
    ASSERT_TRUE(QueuedFilePeer::WaitDone(queue, archiveFile));
    ASSERT_TRUE(QueuedFilePeer::WaitDone(queue, diskFile));
    QueuedFilePeer::ReleaseResources(archiveFile);
    QueuedFilePeer::ReleaseResources(diskFile);
    EXPECT_FALSE(ArchiveHoldsOpen(1));
    CAssertCatcher catcher;
    queue.Poll();
    EXPECT_EQ((std::vector<std::string>{"!queuedFile->m_closed", "!queuedFile->m_closed"}),
              catcher.Texts());
    // Neither kind of notify may come: the data is gone, so the queue reports the broken rule and
    // drops both files from the done list.
    EXPECT_TRUE(archive.Calls().empty());
    EXPECT_TRUE(disk.Calls().empty());
    EXPECT_EQ(0u, QueuedFilePeer::DoneCount(queue));
}
