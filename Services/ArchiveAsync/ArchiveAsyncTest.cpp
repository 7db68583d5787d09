/*
 * Runs the asynchronous archive against real archive files, with the serial worker and the job
 * manager started for each test. Operations finish on the worker, so the tests wait on a notify or
 * push a sequence through the queue before they look at results, and a blocker item holds the
 * worker when something must still be queued. Results are then checked through the synchronous
 * archive, mostly as the list of streams with the ids that name them. A forwarding archive counts
 * and lists calls where the absence or number of them is the point.
 */
#include "Services/ArchiveAsync/ArchiveAsync.h"

#include "Services/File3/File.h"
#include "Services/File3/FileReadTestUtil.h"
#include "Services/JobManager/JobManager.h"
#include "Services/SerialLoader/SerialWorker.h"

#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestJobManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ArchiveAsyncTest {

using namespace FileReadTestUtil;

namespace {

// Tells when it was called, how often, in which order among its peers and
// on which thread.
class CArchiveAsyncTestNotify : public IArchiveNotify {
public:
    // Several notifies can share one order vector, each adding its id when called. The vector has
    // no lock: the calls come from the one worker, and the test reads it after a wait.
    explicit CArchiveAsyncTestNotify(std::vector<int>* order = nullptr, int id = 0)
        : m_order(order), m_id(id) {}

    void OnSucceeded() override { Record(true); }
    void OnFailed() override { Record(false); }

    // False after a timeout, so a callback that doesn't come fails the test and doesn't hang it.
    bool Wait() { return m_called.Wait(kWaitMs); }
    unsigned Succeeded() const { return m_succeeded; }
    unsigned Failed() const { return m_failed; }

    // Runs first in each call, on the worker.
    std::function<void()> onCall;
    // A plain member, to be read after Wait has returned.
    uint32_t thread = 0;

private:
    // Signals last, so that the thread, the order and the count are all in place when Wait
    // returns.
    void Record(bool success) {
        if (onCall)
            onCall();
        thread = ThreadGetCurrentId();
        if (m_order)
            m_order->push_back(m_id);
        ++(success ? m_succeeded : m_failed);
        m_called.Signal();
    }

    std::vector<int>* m_order;
    int m_id;
    std::atomic<unsigned> m_succeeded{0};
    std::atomic<unsigned> m_failed{0};
    CEvent m_called;
};

// Receives completed loads.
class CArchiveAsyncTestLoadNotify : public ILoadNotify {
public:
    // Called from the pump, which the tests run on their own thread, so the counters need no
    // atomics.
    void OnLoadComplete(void* buffer, uint32_t size) override {
        ++calls;
        lastBuffer = buffer;
        lastSize = size;
    }

    unsigned calls = 0;
    void* lastBuffer = nullptr;
    uint32_t lastSize = 0;
};

// A buffer that exists before the record that points at it.
struct ArchiveAsyncTestBuffer {
    explicit ArchiveAsyncTestBuffer(uint32_t size) : bytes(size) {}
    std::vector<uint8_t> bytes;
};

// A failable record with its own buffer, made with one reference for the
// test.
class CArchiveAsyncTestRecord : private ArchiveAsyncTestBuffer, public CLoadRecordFailable {
public:
    static CArchiveAsyncTestRecord* New(uint32_t size, ILoadNotify* notify) {
        // A record starts without references, so the AddRef makes the test its one owner and a
        // Release at the end of the test deletes it unless a load or the completion list still
        // holds it.
        auto* record = new CArchiveAsyncTestRecord(size, notify);
        record->AddRef();
        return record;
    }
    // A copy, so it can be compared after the record is gone.
    std::vector<uint8_t> Data() const { return bytes; }

private:
    // Bases are built in the order they are declared, so the vector has its size before its data
    // pointer is given to the record. Swapping the two bases would hand over the pointer of a
    // vector that doesn't exist yet.
    CArchiveAsyncTestRecord(uint32_t size, ILoadNotify* notify)
        : ArchiveAsyncTestBuffer(size), CLoadRecordFailable(bytes.data(), size, notify) {}
    ~CArchiveAsyncTestRecord() override = default;
};

// An archive that passes every call on to another one and lists the calls;
// IsIdle may answer busy first.
class CArchiveAsyncTestSpy final : public IArchive {
public:
    // Starts with the test's reference and holds the inner archive until its own last one goes.
    // The reference count therefore shows whether the asynchronous archive has let go.
    explicit CArchiveAsyncTestSpy(IArchive* inner) : m_inner(inner) { m_inner->AddRef(); }

    void Release() override {
        if (--m_refCount == 0)
            delete this;
    }
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    // Locked and copied, as the worker may add calls while the test reads.
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    unsigned IdleQuestions() const { return m_idleQuestions; }

    std::atomic<unsigned> busyAnswers{0};  // IsIdle answers false this often
    std::atomic<bool> neverIdle{false};

    void SetAutoFlush(bool autoFlush) override {
        Note("SetAutoFlush");
        m_inner->SetAutoFlush(autoFlush);
    }
    void GetFileTable(TFArray<ArchiveStreamRecord>* records) override {
        Note("GetFileTable");
        m_inner->GetFileTable(records);
    }
    bool CreateHardLink(uint32_t fileId, uint32_t targetFileId) override {
        Note("CreateHardLink");
        return m_inner->CreateHardLink(fileId, targetFileId);
    }
    bool DeleteFile(uint32_t fileId) override {
        Note("DeleteFile");
        return m_inner->DeleteFile(fileId);
    }
    bool FindHardLinks(uint32_t fileId, uint32_t* lowest, uint32_t* highest) override {
        Note("FindHardLinks");
        return m_inner->FindHardLinks(fileId, lowest, highest);
    }
    uint32_t HasFile(uint32_t fileId, uint8_t stream) override {
        Note("HasFile");
        return m_inner->HasFile(fileId, stream);
    }
    bool GetFileSize(uint32_t fileId, uint8_t stream, uint32_t* size) override {
        Note("GetFileSize");
        return m_inner->GetFileSize(fileId, stream, size);
    }
    bool OpenFile(uint32_t fileId, uint8_t stream, unsigned flags, bool* started) override {
        Note("OpenFile");
        return m_inner->OpenFile(fileId, stream, flags, started);
    }
    void CloseFile(uint32_t fileId, uint8_t stream, bool* started) override {
        Note("CloseFile");
        m_inner->CloseFile(fileId, stream, started);
    }
    bool IsFileLoaded(uint32_t fileId, uint8_t stream, bool wait, uint32_t* result) override {
        Note("IsFileLoaded");
        return m_inner->IsFileLoaded(fileId, stream, wait, result);
    }
    const void* GetFileData(uint32_t fileId, uint8_t stream, uint32_t* bytes) override {
        Note("GetFileData");
        return m_inner->GetFileData(fileId, stream, bytes);
    }
    const void* GetFileBuffer(uint32_t fileId, uint8_t stream, uint32_t* total,
                              uint32_t* extra) override {
        Note("GetFileBuffer");
        return m_inner->GetFileBuffer(fileId, stream, total, extra);
    }
    void ReleaseFileData(uint32_t fileId, uint8_t stream) override {
        Note("ReleaseFileData");
        m_inner->ReleaseFileData(fileId, stream);
    }
    void WriteFileCompressed(uint32_t fileId, uint8_t stream, uint32_t bytes, const void* data,
                             unsigned writeFlags, bool* started) override {
        Note("WriteFileCompressed");
        m_inner->WriteFileCompressed(fileId, stream, bytes, data, writeFlags, started);
    }
    void WriteFilePacked(uint32_t fileId, uint8_t stream, uint32_t bytes, const void* data,
                         uint32_t decompressedBytes, unsigned writeFlags, bool* started) override {
        Note("WriteFilePacked");
        m_inner->WriteFilePacked(fileId, stream, bytes, data, decompressedBytes, writeFlags,
                                 started);
    }
    void WriteFileRaw(uint32_t fileId, uint8_t stream, const void* storedData, uint32_t storedBytes,
                      uint32_t extraBytes) override {
        Note("WriteFileRaw");
        m_inner->WriteFileRaw(fileId, stream, storedData, storedBytes, extraBytes);
    }
    // Counted but not put on the list of calls, so that the polling of a release doesn't hide
    // whether real archive calls were made.
    bool IsIdle() override {
        ++m_idleQuestions;
        if (neverIdle)
            return false;
        // Takes one from busyAnswers unless it is 0; a failed exchange reloads busy and tries
        // again. Starting from 3, three questions find 3, 2 and 1 and answer false, and the fourth
        // finds 0 and asks the inner archive.
        unsigned busy = busyAnswers;
        while (busy && !busyAnswers.compare_exchange_weak(busy, busy - 1)) {
        }
        return busy ? false : m_inner->IsIdle();
    }
    IFileRandomAccess* OpenRandomAccess(uint32_t fileId, uint8_t stream, unsigned flags,
                                        uint32_t* size, unsigned* error) override {
        Note("OpenRandomAccess");
        return m_inner->OpenRandomAccess(fileId, stream, flags, size, error);
    }
    unsigned GetFlags() override {
        Note("GetFlags");
        return m_inner->GetFlags();
    }
    bool OpenStreamed(uint32_t fileId, uint8_t stream, FArchiveReadCallback readCallback,
                      FArchiveCompletionCallback completionCallback, void* userData, bool raw,
                      unsigned* error) override {
        Note("OpenStreamed");
        return m_inner->OpenStreamed(fileId, stream, readCallback, completionCallback, userData,
                                     raw, error);
    }
    uint64_t GetFileTime() override {
        Note("GetFileTime");
        return m_inner->GetFileTime();
    }

private:
    ~CArchiveAsyncTestSpy() override { m_inner->Release(); }
    // Every forwarder but IsIdle notes its name before it passes the call on, so the list shows
    // the order in which calls began.
    void Note(const char* call) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
    }

    std::atomic<uint32_t> m_refCount{1};
    IArchive* m_inner;
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
    std::atomic<unsigned> m_idleQuestions{0};
};

// Holds the serial worker until released, so that what is queued meanwhile
// stays queued.
struct ArchiveAsyncTestBlocker {
    // The item lives inside the blocker, so the blocker has to stay in place until the worker is
    // through with it.
    ArchiveAsyncTestBlocker() {
        item.proc = Run;
        item.data = this;
    }
    static void Run(void* data) {
        auto* blocker = static_cast<ArchiveAsyncTestBlocker*>(data);
        blocker->entered.Signal();
        // Bounded, so a test that fails before it signals release doesn't leave the worker stuck
        // for good.
        blocker->release.Wait(kWaitMs);
    }
    // Returns once the worker is inside Run. Without that wait the test could queue its operations
    // and read their state before the worker was really held.
    bool Hold() {
        SerialWorkerQueue(&item);
        return entered.Wait(kWaitMs);
    }

    SerialWorkItem item;
    CEvent entered;
    CEvent release;
};

// Releases an operation at the end of a scope.
template <class T>
class TArchiveAsyncTestRef {
public:
    TArchiveAsyncTestRef() = default;
    // Drops the caller's reference of an operation; a test that ended before it got one leaves the
    // pointer null.
    ~TArchiveAsyncTestRef() {
        if (m_op)
            m_op->Release();
    }
    TArchiveAsyncTestRef(const TArchiveAsyncTestRef&) = delete;
    TArchiveAsyncTestRef& operator=(const TArchiveAsyncTestRef&) = delete;
    // Meant for one use, as the operation stored there overwrites the pointer without releasing an
    // earlier one.
    T** Out() { return &m_op; }
    T* operator->() const { return m_op; }
    T* Get() const { return m_op; }

private:
    T* m_op = nullptr;
};

class ArchiveAsyncStreaming : public CReadFolder {
protected:
    // The job manager and the worker run before the archive is opened and wrapped, since the
    // operations need both.
    void SetUp() override {
        CReadFolder::SetUp();
        TestJobManagerStart();
        CSerialWorker::Initialize();
        m_archive = Open(FILE_OPEN_READ | FILE_OPEN_WRITE);
        ASSERT_NE(m_archive, nullptr);
        m_async = ArchiveAsyncCreate(m_archive);
    }
    void TearDown() override {
        // The asynchronous archive goes first, because its release waits for an idle archive. The
        // worker and the job manager stop after that. Both pointers can be null when a test or
        // SetUp ended early.
        if (m_async)
            m_async->Release();
        if (m_archive)
            CloseArchive(m_archive);
        CSerialWorker::Shutdown();
        JmShutdown();
        CReadFolder::TearDown();
    }

    // Waits until everything queued so far has run.
    static bool Drain(IArchiveAsync* async) {
        // Works because the queue is serial: the sequence runs after what was queued before it.
        // What an operation queues while it runs, such as the second step of WriteFile, lands
        // behind the sequence and isn't covered.
        CArchiveAsyncTestNotify notify;
        async->Sequence(nullptr, &notify);
        return notify.Wait();
    }

    void Write(uint32_t fileId, const std::vector<uint8_t>& contents) {
        // Goes straight to the archive, not through the code under test, and waits until it is
        // idle so that the file can be read back at once.
        m_archive->WriteFileCompressed(fileId, 0, uint32_t(contents.size()), contents.data(), 0,
                                       nullptr);
        ASSERT_TRUE(WaitIdle(m_archive));
    }

    // The stored streams as (lowest, highest) of the ids that name them.
    std::vector<std::pair<uint32_t, uint32_t>> Streams() {
        TFArray<ArchiveStreamRecord> table;
        m_archive->GetFileTable(&table);
        std::vector<std::pair<uint32_t, uint32_t>> streams;
        for (const ArchiveStreamRecord& record : table)
            streams.emplace_back(record.baseId, record.fileId);
        // Sorted, so the comparisons don't depend on the order of the archive's table.
        std::sort(streams.begin(), streams.end());
        return streams;
    }
    using StreamList = std::vector<std::pair<uint32_t, uint32_t>>;

    // The pair stays at zeros when the lookup leaves its outputs alone.
    std::pair<uint32_t, uint32_t> Links(uint32_t fileId) {
        uint32_t lowest = 0, highest = 0;
        m_archive->FindHardLinks(fileId, &lowest, &highest);
        return {lowest, highest};
    }

    // Runs a file's load into a new record of `size` bytes, to its end.
    CArchiveAsyncTestRecord* Load(uint32_t fileId, uint32_t size, ILoadNotify* notify) {
        // The returned record carries the test's reference, which the test releases.
        CArchiveAsyncTestRecord* record = CArchiveAsyncTestRecord::New(size, notify);
        m_async->LoadFile(fileId, 0, record);
        EXPECT_TRUE(Drain(m_async));
        return record;
    }

    IArchive* m_archive = nullptr;
    IArchiveAsync* m_async = nullptr;
};

// Covers a stream that exists and one that doesn't, and the thread the answer comes on.
TEST_F(ArchiveAsyncStreaming, GetInfoAnswersTheDataSizeOnTheWorkerOrFails) {
    const std::vector<uint8_t> text = Text(100000, 1);
    Write(5, text);

    CArchiveAsyncTestNotify found;
    TArchiveAsyncTestRef<IArchiveFileInfo> info;
    m_async->GetInfo(5, 0, info.Out(), &found);
    ASSERT_TRUE(found.Wait());
    EXPECT_TRUE(info->Success());
    EXPECT_FALSE(info->Failed());
    EXPECT_EQ(info->GetFileId(), 5u);
    // The size of the data as it was written, 100000 bytes, and not the stored length.
    EXPECT_EQ(info->GetSize(), text.size());
    EXPECT_EQ(found.Succeeded(), 1u);
    // The thread id was recorded inside the callback; its name shows that the notify came from the
    // serial worker and not from the calling thread.
    char16_t name[THREAD_NAME_CHARS] = {};
    ThreadGetName(found.thread, THREAD_NAME_CHARS, name);
    EXPECT_EQ(std::u16string(name), u"SerialLoader");

    CArchiveAsyncTestNotify missing;
    TArchiveAsyncTestRef<IArchiveFileInfo> absent;
    m_async->GetInfo(6, 0, absent.Out(), &missing);
    ASSERT_TRUE(missing.Wait());
    EXPECT_TRUE(absent->Failed());
    EXPECT_FALSE(absent->Success());
    EXPECT_EQ(missing.Failed(), 1u);
    EXPECT_EQ(missing.Succeeded(), 0u);
    // Installed just now, so an assertion from the calls above wouldn't be swallowed. GetSize on a
    // failed operation asserts and then answers 0.
    CAssertCatcher catcher;
    EXPECT_EQ(absent->GetSize(), 0u);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"Success()"});
}

// The four calls whose results are read through a handle each assert once when it is missing, and
// still do their work.
TEST_F(ArchiveAsyncStreaming, RequiredOperationsWithoutAnOutPointerAreAssertions) {
    Write(5, Text(100, 1));
    CAssertCatcher catcher;
    CArchiveAsyncTestNotify notify;
    m_async->GetInfo(5, 0, nullptr, &notify);
    m_async->GetFileTable(nullptr, nullptr);
    m_async->FindHardLinks(5, nullptr, nullptr);
    uint32_t id = 5, high = 0;
    m_async->FindHighIds(&id, &high, 1, nullptr, nullptr);
    // id and high are on the stack and the operation works through their addresses, so the queue
    // is drained before they are checked or go away.
    ASSERT_TRUE(Drain(m_async));
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>(4, "handle"));
    // The operations still ran.
    EXPECT_EQ(notify.Succeeded(), 1u);
    // File 5 has no other name, so its highest id is 5 itself.
    EXPECT_EQ(high, 5u);
}

TEST_F(ArchiveAsyncStreaming, GetFileTableHandsOverTheRecordsOnce) {
    Write(5, Text(100, 1));
    Write(9, Noise(70000, 2));
    CArchiveAsyncTestNotify notify;
    TArchiveAsyncTestRef<IArchiveFileTable> op;
    m_async->GetFileTable(op.Out(), &notify);
    ASSERT_TRUE(notify.Wait());
    ASSERT_TRUE(op->Success());

    TFArray<ArchiveStreamRecord> table;
    // A stale record beforehand shows that taking the table replaces the contents and doesn't
    // append to them.
    table.Add(ArchiveStreamRecord{});
    op->TakeTable(&table);
    ASSERT_EQ(table.Count(), 2u);
    std::vector<uint32_t> ids = {table[0].fileId, table[1].fileId};
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<uint32_t>{5, 9}));
    // The first take emptied the operation, so the second hands over nothing and clears the
    // caller's table.
    op->TakeTable(&table);
    EXPECT_EQ(table.Count(), 0u);
}

TEST_F(ArchiveAsyncStreaming, TakingTheTableBeforeItIsReadIsAnAssertion) {
    Write(5, Text(100, 1));
    ArchiveAsyncTestBlocker blocker;
    // With the worker held the operation is certain to be still queued when the table is asked
    // for.
    ASSERT_TRUE(blocker.Hold());
    TArchiveAsyncTestRef<IArchiveFileTable> op;
    m_async->GetFileTable(op.Out(), nullptr);
    TFArray<ArchiveStreamRecord> table;
    table.Add(ArchiveStreamRecord{});
    {
        CAssertCatcher catcher;
        op->TakeTable(&table);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"Success()"});
    }
    // The refused take left the caller's record alone.
    EXPECT_EQ(table.Count(), 1u);
    blocker.release.Signal();
    ASSERT_TRUE(Drain(m_async));
    // The early attempt took nothing away: after the run the same operation still hands over its
    // one record, for file 5.
    op->TakeTable(&table);
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_EQ(table[0].fileId, 5u);
}

// With equal ids the relink finds 7 as both lowest and highest, keeps both and makes no link, so
// the file has one name.
TEST_F(ArchiveAsyncStreaming, WriteFileRawWithTheBaseIdAsFileIdWritesTheFileAndLinksNothing) {
    const std::vector<uint8_t> contents = Noise(70000, 3);
    const std::vector<uint8_t> stored = Frame(contents);
    CArchiveAsyncTestNotify notify;
    TArchiveAsyncTestRef<IArchiveOperation> op;
    // The data is framed but not compressed, so there is no header and the extra byte count is 0.
    m_async->WriteFileRaw(7, 7, 0, uint32_t(stored.size()), stored.data(), 0, op.Out(), &notify);
    ASSERT_TRUE(notify.Wait());
    EXPECT_TRUE(op->Success());
    ASSERT_TRUE(WaitIdle(m_archive));
    EXPECT_EQ(Streams(), (StreamList{{7, 7}}));
    EXPECT_EQ(Links(7), std::make_pair(7u, 7u));
    EXPECT_EQ(ReadThroughArchive(m_archive, 7), contents);
}

// First 10 becomes a link of 100. The second write finds 10 and 100 as the old names, deletes both
// and links 10 to 101, so one stream with the ids 10 and 101 is left.
TEST_F(ArchiveAsyncStreaming, WriteFileRawMovesTheBaseIdToTheNewVersion) {
    const std::vector<uint8_t> first = Text(1000, 1);
    const std::vector<uint8_t> second = Text(3000, 2);
    const std::vector<uint8_t> firstStored = Frame(first);
    const std::vector<uint8_t> secondStored = Frame(second);
    m_async->WriteFileRaw(10, 100, 0, uint32_t(firstStored.size()), firstStored.data(), 0,
                          nullptr, nullptr);
    // These writes have neither handle nor notify, so draining the queue is the way to know that
    // they have run.
    ASSERT_TRUE(Drain(m_async));
    EXPECT_EQ(Links(10), std::make_pair(10u, 100u));
    EXPECT_EQ(ReadThroughArchive(m_archive, 10), first);

    m_async->WriteFileRaw(10, 101, 0, uint32_t(secondStored.size()), secondStored.data(), 0,
                          nullptr, nullptr);
    ASSERT_TRUE(Drain(m_async));
    ASSERT_TRUE(WaitIdle(m_archive));
    EXPECT_EQ(Streams(), (StreamList{{10, 101}}));
    EXPECT_EQ(m_archive->HasFile(100, 0), 0u);
    EXPECT_EQ(Links(10), std::make_pair(10u, 101u));
    EXPECT_EQ(ReadThroughArchive(m_archive, 10), second);
}

// A stored version belongs to one base id: a write or a link that would
// give it a second one fails (with a line) and changes nothing, on each of
// the three paths; the version's own base id, and a base id taking a
// version that no other id names, still succeed.
TEST_F(ArchiveAsyncStreaming, AVersionOfAnotherBaseIdIsNeitherWrittenNorLinked) {
    const std::vector<uint8_t> held = Text(100, 1);
    const std::vector<uint8_t> other = Text(200, 2);
    Write(30, held);
    // The start: 3 names version 30 and 4 names version 40. Each case then tries to give version
    // 30 to base 4.
    ASSERT_TRUE(m_archive->CreateHardLink(3, 30));
    Write(40, other);
    ASSERT_TRUE(m_archive->CreateHardLink(4, 40));
    const StreamList before = Streams();
    const std::vector<uint8_t> forged = Text(300, 3);
    const std::vector<uint8_t> forgedStored = Frame(forged);
    // In hexadecimal, as the log prints it: 0x1e is 30.
    const std::u16string refused =
        u"Refused to link 0x00000004 to 0x0000001e, which 0x00000003 is linked to.";

    struct Case {
        const char* name;
        std::function<void(IArchiveOperation**, IArchiveNotify*)> start;
    };
    // The cases share one archive and run one after another. Since each must leave it unchanged,
    // the same snapshot serves for all three.
    const Case cases[] = {
        {"WriteFileRaw",
         [&](IArchiveOperation** op, IArchiveNotify* notify) {
             m_async->WriteFileRaw(4, 30, 0, uint32_t(forgedStored.size()), forgedStored.data(), 0,
                                   op, notify);
         }},
        {"WriteFile",
         [&](IArchiveOperation** op, IArchiveNotify* notify) {
             m_async->WriteFile(4, 30, 0, uint32_t(forged.size()), forged.data(), op, notify);
         }},
        {"UpdateLinks",
         [&](IArchiveOperation** op, IArchiveNotify* notify) {
             m_async->UpdateLinks(4, 30, op, notify);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAssertCatcher asserts;
        CLogCatcher log;
        CArchiveAsyncTestNotify notify;
        TArchiveAsyncTestRef<IArchiveOperation> op;
        c.start(op.Out(), &notify);
        ASSERT_TRUE(notify.Wait());
        // The notify is told before the operation drops its queue reference, so the drain lets the
        // worker finish with the operation first.
        ASSERT_TRUE(Drain(m_async));
        EXPECT_TRUE(op->Failed());
        EXPECT_EQ(notify.Failed(), 1u);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, refused));
        // A refusal is logged but must not assert. For WriteFile this covers the writing step,
        // whose failure comes from the caller's ids.
        EXPECT_EQ(asserts.Count(), 0u);
        ASSERT_TRUE(WaitIdle(m_archive));
        EXPECT_EQ(Streams(), before);
        EXPECT_EQ(Links(3), std::make_pair(3u, 30u));
        EXPECT_EQ(Links(4), std::make_pair(4u, 40u));
        EXPECT_EQ(ReadThroughArchive(m_archive, 3), held);
        EXPECT_EQ(ReadThroughArchive(m_archive, 4), other);
    }

    const std::vector<uint8_t> again = Frame(held);
    // Writing version 30 again under its own base id 3 is allowed. The vector stays in scope,
    // because the queued write reads from it.
    m_async->WriteFileRaw(3, 30, 0, uint32_t(again.size()), again.data(), 0, nullptr, nullptr);
    Write(50, forged);
    CArchiveAsyncTestNotify free;
    // No base id names 50 yet, so 4 may take it; its old version 40 is dropped, and the streams
    // are then 3 with 30 and 4 with 50.
    m_async->UpdateLinks(4, 50, nullptr, &free);
    ASSERT_TRUE(free.Wait());
    EXPECT_EQ(free.Succeeded(), 1u);
    ASSERT_TRUE(WaitIdle(m_archive));
    EXPECT_EQ(Streams(), (StreamList{{3, 30}, {4, 50}}));
    EXPECT_EQ(ReadThroughArchive(m_archive, 3), held);
    EXPECT_EQ(ReadThroughArchive(m_archive, 4), forged);
}

// HasFile is asked before anything is unlinked. Were the order reversed, version 30 would be
// deleted although 31 can't take its place.
TEST_F(ArchiveAsyncStreaming, UpdateLinksOfAMissingFileFailsAndChangesNothing) {
    Write(30, Text(100, 1));
    ASSERT_TRUE(m_archive->CreateHardLink(3, 30));
    ASSERT_TRUE(WaitIdle(m_archive));
    const StreamList before = Streams();
    EXPECT_EQ(before, (StreamList{{3, 30}}));

    CArchiveAsyncTestNotify notify;
    TArchiveAsyncTestRef<IArchiveOperation> op;
    m_async->UpdateLinks(3, 31, op.Out(), &notify);
    ASSERT_TRUE(notify.Wait());
    EXPECT_TRUE(op->Failed());
    EXPECT_EQ(notify.Failed(), 1u);
    EXPECT_EQ(Streams(), before);
    EXPECT_EQ(Links(3), std::make_pair(3u, 30u));
}

TEST_F(ArchiveAsyncStreaming, UpdateLinksMovesTheBaseIdAndDropsTheOldVersion) {
    const std::vector<uint8_t> second = Text(200, 2);
    Write(30, Text(100, 1));
    Write(31, second);
    // Version 31 has no base id yet, so base 3 can move to it: the old names are 3 and 30, 3 is
    // kept, 30 is deleted and 3 is linked to 31.
    ASSERT_TRUE(m_archive->CreateHardLink(3, 30));

    CArchiveAsyncTestNotify notify;
    m_async->UpdateLinks(3, 31, nullptr, &notify);
    ASSERT_TRUE(notify.Wait());
    EXPECT_EQ(notify.Succeeded(), 1u);
    ASSERT_TRUE(WaitIdle(m_archive));
    EXPECT_EQ(Streams(), (StreamList{{3, 31}}));
    EXPECT_EQ(m_archive->HasFile(30, 0), 0u);
    EXPECT_EQ(Links(3), std::make_pair(3u, 31u));
    EXPECT_EQ(ReadThroughArchive(m_archive, 3), second);

    // Already linked: nothing to change, still a success.
    CArchiveAsyncTestNotify again;
    // The lookup now gives 3 and 31, which are both kept, and linking 3 to 31 once more is
    // answered as a success.
    m_async->UpdateLinks(3, 31, nullptr, &again);
    ASSERT_TRUE(again.Wait());
    EXPECT_EQ(again.Succeeded(), 1u);
    EXPECT_EQ(Streams(), (StreamList{{3, 31}}));
}

// Uses one linked pair, 3 and 30, one file with a single name, 7, and one id that doesn't exist,
// 50.
TEST_F(ArchiveAsyncStreaming, FindHardLinksAndFindHighIdsAnswerTheLinkedIds) {
    Write(30, Text(100, 1));
    Write(7, Text(100, 2));
    ASSERT_TRUE(m_archive->CreateHardLink(3, 30));

    CArchiveAsyncTestNotify linked;
    TArchiveAsyncTestRef<IArchiveFileHardLinks> links;
    m_async->FindHardLinks(3, links.Out(), &linked);
    ASSERT_TRUE(linked.Wait());
    ASSERT_TRUE(links->Success());
    uint32_t lowest = 0, highest = 0;
    links->GetLinks(&lowest, &highest);
    EXPECT_EQ(lowest, 3u);
    EXPECT_EQ(highest, 30u);

    CArchiveAsyncTestNotify missing;
    TArchiveAsyncTestRef<IArchiveFileHardLinks> none;
    m_async->FindHardLinks(50, none.Out(), &missing);
    ASSERT_TRUE(missing.Wait());
    // A lookup of a single missing id fails the operation, unlike a missing id in a list.
    EXPECT_TRUE(none->Failed());

    const uint32_t ids[] = {3, 50, 7, 30};
    // Filled with 99, so an entry the operation skipped would show, the 0 for the missing id
    // included.
    uint32_t highIds[4] = {99, 99, 99, 99};
    CArchiveAsyncTestNotify high;
    TArchiveAsyncTestRef<IArchiveOperation> op;
    m_async->FindHighIds(ids, highIds, 4, op.Out(), &high);
    ASSERT_TRUE(high.Wait());
    EXPECT_TRUE(op->Success());
    // Both names of the linked file answer 30, the unlinked file answers itself and the missing id
    // gives 0 without failing the whole list.
    EXPECT_EQ(std::vector<uint32_t>(highIds, highIds + 4), (std::vector<uint32_t>{30, 0, 7, 30}));
}

TEST_F(ArchiveAsyncStreaming, DeleteFileAndCreateHardLinkReportTheArchivesAnswer) {
    Write(7, Text(100, 2));
    struct Case {
        const char* what;
        bool remove;  // else link
        uint32_t fileId;
        uint32_t targetId;
        bool success;
    };
    // Order matters, as each case builds on the one before: 60 is linked in the second, deleted in
    // the third and gone in the fourth. The target 0 of the deletions isn't used.
    const Case cases[] = {
        {"link to a missing file", false, 60, 61, false},
        {"link to an existing file", false, 60, 7, true},
        {"delete an existing id", true, 60, 0, true},
        {"delete it again", true, 60, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CArchiveAsyncTestNotify notify;
        TArchiveAsyncTestRef<IArchiveOperation> op;
        if (c.remove)
            m_async->DeleteFile(c.fileId, op.Out(), &notify);
        else
            m_async->CreateHardLink(c.fileId, c.targetId, op.Out(), &notify);
        ASSERT_TRUE(notify.Wait());
        EXPECT_EQ(op->Success(), c.success);
        EXPECT_EQ(op->Failed(), !c.success);
        EXPECT_EQ(notify.Succeeded(), c.success ? 1u : 0u);
        EXPECT_EQ(notify.Failed(), c.success ? 0u : 1u);
    }
    // Deleting the link 60 took away one name; the content under 7 is still there.
    EXPECT_EQ(Streams(), (StreamList{{7, 7}}));
}

// Compares the stored bytes, not just the contents, with those of the archive's own writer, so the
// asynchronous path has to make the same choice between plain and compressed.
TEST_F(ArchiveAsyncStreaming, WriteFileStoresWhatTheArchivesOwnWriterStores) {
    // An empty file, a long text, long noise and a text of 7 bytes cover the empty, large and very
    // small cases.
    const std::vector<std::vector<uint8_t>> contents = {
        {}, Text(100000, 4), Noise(70000, 5), Text(7, 6)};
    for (size_t i = 0; i < contents.size(); ++i) {
        SCOPED_TRACE(i);
        // Base ids start at 10, versions at 100 and reference copies at 200, so the rounds don't
        // touch one another's files.
        const uint32_t base = uint32_t(10 + i);
        const uint32_t fileId = uint32_t(100 + i);
        CArchiveAsyncTestNotify notify;
        TArchiveAsyncTestRef<IArchiveOperation> op;
        m_async->WriteFile(base, fileId, 0, uint32_t(contents[i].size()), contents[i].data(),
                           op.Out(), &notify);
        ASSERT_TRUE(notify.Wait());
        EXPECT_TRUE(op->Success());
        EXPECT_EQ(notify.Succeeded(), 1u);

        const uint32_t reference = uint32_t(200 + i);
        Write(reference, contents[i]);
        const std::optional<StoredFile> written = ReadStored(m_archive, m_path, fileId);
        const std::optional<StoredFile> expected = ReadStored(m_archive, m_path, reference);
        ASSERT_TRUE(written && expected);
        EXPECT_EQ(written->bytes, expected->bytes);
        EXPECT_EQ(written->extraBytes, expected->extraBytes);
        EXPECT_EQ(Contents(*written), contents[i]);
        // Read under the base id, which proves that the link leads to the new version.
        EXPECT_EQ(ReadThroughArchive(m_archive, base), contents[i]);
        EXPECT_EQ(Links(base), std::make_pair(base, fileId));
    }
}

// Queues five writes and a sequence while the worker is held, then checks from inside the
// sequence's callback that all the writes had ended.
TEST_F(ArchiveAsyncStreaming, ASequenceAfterSeveralWritesCompletesAfterAllOfThem) {
    std::vector<int> order;
    std::vector<std::vector<uint8_t>> stored;
    // All data is made before the first write is queued; growing the outer vector later could move
    // what the operations point at. The sizes run from 20000 to 24000 bytes in steps of 1000.
    for (int i = 0; i < 5; ++i)
        stored.push_back(Frame(Noise(20000 + 1000 * i, i)));
    std::vector<std::unique_ptr<CArchiveAsyncTestNotify>> notifies;
    // Sized at once, so the address given to each write as its handle stays valid.
    std::vector<IArchiveOperation*> writes(stored.size());
    ArchiveAsyncTestBlocker blocker;
    ASSERT_TRUE(blocker.Hold());  // everything below is queued before any of it runs
    for (size_t i = 0; i < stored.size(); ++i) {
        // Held by pointer, because the operations keep the address of the notify, which must not
        // move when the vector grows.
        notifies.push_back(std::make_unique<CArchiveAsyncTestNotify>(&order, int(i)));
        m_async->WriteFileRaw(uint32_t(40 + i), uint32_t(40 + i), 0, uint32_t(stored[i].size()),
                              stored[i].data(), 0, &writes[i], notifies.back().get());
    }
    CArchiveAsyncTestNotify sequenceNotify(&order, 99);
    bool allDone = false;
    // Runs on the worker at the moment the sequence is reached; checking after the wait wouldn't
    // show that the writes were done before it.
    sequenceNotify.onCall = [&] {
        allDone = true;
        for (IArchiveOperation* write : writes)
            allDone = allDone && write->Success();
    };
    TArchiveAsyncTestRef<IArchiveOperation> sequence;
    m_async->Sequence(sequence.Out(), &sequenceNotify);
    EXPECT_FALSE(sequence->Success());
    blocker.release.Signal();
    ASSERT_TRUE(sequenceNotify.Wait());
    EXPECT_TRUE(allDone);
    EXPECT_TRUE(sequence->Success());
    EXPECT_FALSE(sequence->Failed());
    // Queue order is completion order, with the sequence's 99 at the end.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 99}));
    // These handles were given out as plain pointers, so their references are released by hand.
    for (IArchiveOperation* write : writes)
        write->Release();
}

// Both calls assert and return before they make an operation, so the null data and destination
// aren't looked at.
TEST_F(ArchiveAsyncStreaming, ASequenceWithoutAnOutPointerOrNotifyIsAnAssertion) {
    CAssertCatcher catcher;
    m_async->Sequence(nullptr, nullptr);
    m_async->CompressFile(0, nullptr, 20, nullptr, nullptr, nullptr);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>(2, "handle || notify"));
}

// Cancels a deletion and a sequence while the worker is held, then makes sure that neither did
// anything.
TEST_F(ArchiveAsyncStreaming, CancelTakesAQueuedOperationOffWithoutRunningIt) {
    Write(7, Text(100, 2));
    ArchiveAsyncTestBlocker blocker;
    ASSERT_TRUE(blocker.Hold());
    CArchiveAsyncTestNotify deleteNotify;
    TArchiveAsyncTestRef<IArchiveOperation> remove;
    m_async->DeleteFile(7, remove.Out(), &deleteNotify);
    CArchiveAsyncTestNotify sequenceNotify;
    TArchiveAsyncTestRef<IArchiveOperation> sequence;
    m_async->Sequence(sequence.Out(), &sequenceNotify);
    EXPECT_EQ(remove->GetRefCount(), 2u);  // the queue's and ours

    EXPECT_TRUE(remove->Cancel());
    // The second cancel finds the operation no longer queued and answers false; it must not drop
    // another reference.
    EXPECT_FALSE(remove->Cancel());
    EXPECT_FALSE(remove->Success());
    EXPECT_FALSE(remove->Failed());
    // The cancel gave up the queue's reference, which leaves the test's own.
    EXPECT_EQ(remove->GetRefCount(), 1u);
    EXPECT_TRUE(sequence->Cancel());
    EXPECT_FALSE(sequence->Success());
    EXPECT_EQ(sequence->GetRefCount(), 1u);

    blocker.release.Signal();
    ASSERT_TRUE(Drain(m_async));
    // A cancel is silent: neither callback of the notify is called.
    EXPECT_EQ(deleteNotify.Succeeded() + deleteNotify.Failed(), 0u);
    EXPECT_EQ(sequenceNotify.Succeeded(), 0u);
    EXPECT_EQ(Streams(), (StreamList{{7, 7}}));

    // Once run, an operation can no longer be cancelled.
    CArchiveAsyncTestNotify ran;
    TArchiveAsyncTestRef<IArchiveOperation> done;
    // The file is still there because the first deletion was cancelled, so this one succeeds.
    m_async->DeleteFile(7, done.Out(), &ran);
    ASSERT_TRUE(ran.Wait());
    EXPECT_FALSE(done->Cancel());
    EXPECT_TRUE(done->Success());
}

// Takes the archive's own writer as the reference again, this time for the bytes left in the
// caller's buffer.
TEST_F(ArchiveAsyncStreaming, CompressFileWritesTheStoredFormIntoTheDestination) {
    const std::vector<std::vector<uint8_t>> contents = {{}, Text(150000, 7), Noise(1000, 8)};
    for (size_t i = 0; i < contents.size(); ++i) {
        SCOPED_TRACE(i);
        const uint32_t bytes = uint32_t(contents[i].size());
        const uint32_t capacity = m_async->MaxStoredSize(bytes);
        // The 16 bytes after the capacity hold a known value, so a write past the end would show.
        std::vector<uint8_t> dst(capacity + 16, 0xEE);
        CArchiveAsyncTestNotify notify;
        TArchiveAsyncTestRef<IArchiveCompressedFile> op;
        m_async->CompressFile(bytes, contents[i].data(), capacity, dst.data(), op.Out(), &notify);
        ASSERT_TRUE(notify.Wait());
        ASSERT_TRUE(op->Success());
        EXPECT_FALSE(op->Failed());
        EXPECT_FALSE(op->Cancel());

        Write(uint32_t(50 + i), contents[i]);
        const std::optional<StoredFile> expected = ReadStored(m_archive, m_path, uint32_t(50 + i));
        ASSERT_TRUE(expected);
        // Stops the test on a mismatch, since the next comparison builds a range of that length.
        ASSERT_EQ(op->GetCompressedBytes(), expected->bytes.size());
        EXPECT_EQ(op->GetExtraBytes(), expected->extraBytes);
        EXPECT_EQ(std::vector<uint8_t>(dst.begin(), dst.begin() + op->GetCompressedBytes()),
                  expected->bytes);
        EXPECT_EQ(dst[capacity], 0xEE);
    }
}

// Without a notify the operation isn't put on the worker's queue, and polling Success is the way
// to learn that the job has ended.
TEST_F(ArchiveAsyncStreaming, CompressFileWithoutANotifyIsPolled) {
    const std::vector<uint8_t> text = Text(300000, 9);
    std::vector<uint8_t> dst(m_async->MaxStoredSize(uint32_t(text.size())));
    TArchiveAsyncTestRef<IArchiveCompressedFile> op;
    m_async->CompressFile(uint32_t(text.size()), text.data(), uint32_t(dst.size()), dst.data(),
                          op.Out(), nullptr);
    const uint32_t start = TimeGetMs();
    // Bounded by the same time limit as the waits, so a lost job fails the test and doesn't hang
    // it.
    while (!op->Success() && TimeGetMs() - start < kWaitMs)
        ThreadSleep(1);
    ASSERT_TRUE(op->Success());
    // A header was stored, so the text was compressed and not stored plain.
    EXPECT_EQ(op->GetExtraBytes(), uint32_t(ARCHIVE_FILE_HEADER_BYTES));
    EXPECT_EQ(op->GetRefCount(), 1u);  // never queued
    const StoredFile stored = {
        std::vector<uint8_t>(dst.begin(), dst.begin() + op->GetCompressedBytes()),
        op->GetExtraBytes()};
    EXPECT_EQ(Contents(stored), text);
}

// 5000 bytes of noise can't fit into 4000. The operation still ends with success, and the length
// of 0 is what tells that there is no output.
TEST_F(ArchiveAsyncStreaming, CompressFileIntoTooSmallADestinationWritesNothingPastIt) {
    const std::vector<uint8_t> noise = Noise(5000, 10);
    const uint32_t capacity = 4000;
    std::vector<uint8_t> dst(capacity + 64, 0xEE);
    CAssertCatcher catcher;
    CArchiveAsyncTestNotify notify;
    TArchiveAsyncTestRef<IArchiveCompressedFile> op;
    m_async->CompressFile(uint32_t(noise.size()), noise.data(), capacity, dst.data(), op.Out(),
                          &notify);
    ASSERT_TRUE(notify.Wait());
    // The first assertion comes from the constructor, which compares the capacity with the worst
    // case; the second from the job, which has the real length.
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"m_dstLength >= bytesRequired",
                                                         "cmpLength <= job->dstBytes"}));
    EXPECT_TRUE(op->Success());
    EXPECT_EQ(op->GetCompressedBytes(), 0u);
    EXPECT_EQ(op->GetExtraBytes(), 0u);
    // The 64 bytes behind the destination are unchanged.
    EXPECT_EQ(std::vector<uint8_t>(dst.begin() + capacity, dst.end()),
              std::vector<uint8_t>(64, 0xEE));
}

TEST_F(ArchiveAsyncStreaming, CompressFileWithoutJobWorkersCompressesAtOnce) {
    // Without job workers no group can be made, so the compression runs inside the CompressFile
    // call.
    JmShutdown();
    const std::vector<uint8_t> text = Text(10000, 11);
    std::vector<uint8_t> dst(m_async->MaxStoredSize(uint32_t(text.size())));
    TArchiveAsyncTestRef<IArchiveCompressedFile> op;
    {
        CAssertCatcher catcher;
        m_async->CompressFile(uint32_t(text.size()), text.data(), uint32_t(dst.size()),
                              dst.data(), op.Out(), nullptr);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"s_threadsCount != 0"});
    }
    // Started again before the operation gives back its job at the end of the scope and before
    // TearDown shuts the job manager down.
    JmStartup(nullptr);
    // No polling is needed, as the result was there when the call returned.
    ASSERT_TRUE(op->Success());
    const StoredFile stored = {
        std::vector<uint8_t>(dst.begin(), dst.begin() + op->GetCompressedBytes()),
        op->GetExtraBytes()};
    EXPECT_EQ(Contents(stored), text);
}

// Finishes a normal write first and then calls the operation's notify methods from outside, as if
// a step had reported twice.
TEST_F(ArchiveAsyncStreaming, WriteFileFailureAndStrayCallsAreAssertions) {
    const std::vector<uint8_t> text = Text(1000, 12);
    CArchiveAsyncTestNotify notify;
    TArchiveAsyncTestRef<IArchiveOperation> op;
    m_async->WriteFile(0x11, 0x22, 3, uint32_t(text.size()), text.data(), op.Out(), &notify);
    ASSERT_TRUE(notify.Wait());
    ASSERT_TRUE(op->Success());
    // The notify is signalled before the worker drops its reference; without the drain the count
    // checked at the end could still be 2.
    ASSERT_TRUE(Drain(m_async));
    // The operation is its own notify for its two steps; a call after its
    // end changes nothing.
    auto* machine = dynamic_cast<IArchiveNotify*>(op.Get());
    ASSERT_NE(machine, nullptr);
    CAssertCatcher catcher;
    CLogCatcher log;
    // In the done state the success call hits the default branch, and the failure call logs state
    // 3 and asserts, but neither finishes the operation again.
    machine->OnSucceeded();
    machine->OnFailed();
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{"No valid case for switch variable 'm_state'",
                                        "Archive write failed."}));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Failed writing 0x00000011:0x00000022[3] (state 3)"});
    EXPECT_TRUE(op->Success());
    EXPECT_EQ(notify.Succeeded(), 1u);
    EXPECT_EQ(notify.Failed(), 0u);
    // A second finish would have dropped the test's own reference.
    EXPECT_EQ(op->GetRefCount(), 1u);
}

TEST_F(ArchiveAsyncStreaming, ReservedSlotIsAnAssertion) {
    CAssertCatcher catcher;
    m_async->Reserved();
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"Not implemented."});
}

TEST_F(ArchiveAsyncStreaming, MaxStoredSizeAndIsIdleAreTheArchives) {
    // The room beyond the data is 20 bytes for 0 and for 65532 bytes, and 24 for 65533: one byte
    // more than 65532 starts a second piece, which costs four bytes more.
    EXPECT_EQ(m_async->MaxStoredSize(0), 20u);
    EXPECT_EQ(m_async->MaxStoredSize(65532), 65552u);
    EXPECT_EQ(m_async->MaxStoredSize(65533), 65557u);
    ASSERT_TRUE(WaitIdle(m_archive));
    EXPECT_TRUE(m_async->IsIdle());
}

// Separates the two halves of a load: the record is filled and ready once the worker is through,
// but the load notify waits for the pump.
TEST_F(ArchiveAsyncStreaming, LoadFileFillsTheRecordAndNotifiesOnThePump) {
    const std::vector<std::vector<uint8_t>> contents = {{}, Text(150000, 13), Noise(140000, 14)};
    for (size_t i = 0; i < contents.size(); ++i) {
        SCOPED_TRACE(i);
        const uint32_t fileId = uint32_t(70 + i);
        Write(fileId, contents[i]);
        CArchiveAsyncTestLoadNotify notify;
        CArchiveAsyncTestRecord* record = Load(fileId, uint32_t(contents[i].size()), &notify);
        EXPECT_TRUE(record->IsReady());
        EXPECT_FALSE(record->HasFailed());
        EXPECT_EQ(record->Data(), contents[i]);
        // The load itself has already let go of the record; the pump later drops the completion
        // list's reference, which leaves 1.
        EXPECT_EQ(record->GetRefCount(), 2u);  // ours and the completion list's
        EXPECT_EQ(notify.calls, 0u);
        SerialLoaderPumpNotifications(0);
        EXPECT_EQ(notify.calls, 1u);
        EXPECT_EQ(notify.lastBuffer, record->GetBuffer());
        EXPECT_EQ(notify.lastSize, contents[i].size());
        EXPECT_EQ(record->GetRefCount(), 1u);
        record->Release();
    }
}

// The record pointer must not be used after the test's Release, as the worker may have deleted the
// record by then.
TEST_F(ArchiveAsyncStreaming, AFreeStandingRecordGoesOnceLoaded) {
    Write(5, Text(100, 1));
    CArchiveAsyncTestRecord* record = CArchiveAsyncTestRecord::New(100, nullptr);
    m_async->LoadFile(5, 0, record);
    record->Release();  // the load holds the last reference
    ASSERT_TRUE(Drain(m_async));
    // Nothing left to check but the leak checker and the arena.
}

TEST_F(ArchiveAsyncStreaming, ALoadCancelledBeforeItRunsIsSkippedWithoutAnArchiveCall) {
    Write(5, Text(100, 1));
    // Passes calls on to the real archive, so an empty list proves that the load was skipped and
    // not that it failed.
    CArchiveAsyncTestSpy* spy = new CArchiveAsyncTestSpy(m_archive);
    IArchiveAsync* async = ArchiveAsyncCreate(spy);
    CArchiveAsyncTestLoadNotify notify;
    ArchiveAsyncTestBlocker blocker;
    ASSERT_TRUE(blocker.Hold());
    CArchiveAsyncTestRecord* record = CArchiveAsyncTestRecord::New(100, &notify);
    async->LoadFile(5, 0, record);
    EXPECT_EQ(record->GetRefCount(), 2u);  // the load holds one
    // Cancels the record, not the queued load. The load still gets its turn, finds that the record
    // can't be begun and just releases it.
    EXPECT_TRUE(record->Cancel());
    blocker.release.Signal();
    // A second asynchronous archive, but the same worker queue, so its sequence also runs behind
    // the load.
    ASSERT_TRUE(Drain(async));
    EXPECT_TRUE(spy->Calls().empty());
    EXPECT_EQ(record->GetState(), LOAD_STATE_CANCELLED);
    EXPECT_EQ(record->GetRefCount(), 1u);
    SerialLoaderPumpNotifications(0);
    EXPECT_EQ(notify.calls, 0u);
    record->Release();
    async->Release();
    // Back to the test's one reference: neither the asynchronous archive nor the skipped load
    // holds the spy any longer.
    EXPECT_EQ(spy->GetRefCount(), 1u);
    spy->Release();
}

TEST_F(ArchiveAsyncStreaming, AShortFileLogsTheMismatchFailsTheRecordAndIsDeleted) {
    Write(0x4321, Text(1000, 15));
    CLogCatcher log;
    CArchiveAsyncTestLoadNotify notify;
    // The record expects 10 bytes more than the file's 1000, so all pieces fit but the count falls
    // short.
    CArchiveAsyncTestRecord* record = Load(0x4321, 1010, &notify);
    EXPECT_TRUE(record->HasFailed());
    EXPECT_FALSE(record->IsReady());
    // A failed record stays in the loading state, so HasFailed and not the state is what tells of
    // the failure.
    EXPECT_EQ(record->GetState(), LOAD_STATE_LOADING);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{
                  u"File size mismatch from archive for 0x00004321[0]; expected = 1010, "
                  u"actual = 1000",
                  u"Failed to load file 0x00004321[0]"}));
    // After a size mismatch the load deletes the file from the archive.
    EXPECT_EQ(m_archive->HasFile(0x4321, 0), 0u);
    SerialLoaderPumpNotifications(0);
    // The pump has nothing to report, since only completed loads reach the load notify.
    EXPECT_EQ(notify.calls, 0u);
    record->Release();
}

// The 70000 bytes arrive as 65532 and 4468. The first piece fills the record exactly; if pieces
// that don't fit weren't counted, the load would pass for complete.
TEST_F(ArchiveAsyncStreaming, ALongerFileDoesNotPassForTheRecordsSize) {
    // Stored plain: two pieces, the first exactly as long as the record.
    Write(9, Noise(70000, 16));
    CLogCatcher log;
    CArchiveAsyncTestRecord* record = Load(9, 65532, nullptr);
    EXPECT_TRUE(record->HasFailed());
    EXPECT_FALSE(record->IsReady());
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{
                  u"File size mismatch from archive for 0x00000009[0]; expected = 65532, "
                  u"actual = 70000",
                  u"Failed to load file 0x00000009[0]"}));
    record->Release();
}

// The open fails, so the record's own line is the only one in the log: no size is compared and
// nothing is deleted.
TEST_F(ArchiveAsyncStreaming, AMissingFileFailsTheRecord) {
    CLogCatcher log;
    CArchiveAsyncTestRecord* record = Load(0x99, 10, nullptr);
    EXPECT_TRUE(record->HasFailed());
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Failed to load file 0x00000099[0]"});
    record->Release();
}

// A record that doesn't handle failures itself turns a failed load into an assertion. Stream 2
// shows that the logged path carries the stream number.
TEST_F(ArchiveAsyncStreaming, APlainRecordsFailedLoadIsTheFatalAssertion) {
    class CPlainRecord : public CLoadRecord {
    public:
        using CLoadRecord::CLoadRecord;
    };
    CAssertCatcher catcher;
    CLogCatcher log;
    auto* record = new CPlainRecord(nullptr, 0, nullptr);
    record->AddRef();
    m_async->LoadFile(0x99, 2, record);
    ASSERT_TRUE(Drain(m_async));
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"Failed to load file."});
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Failed to load file 0x00000099[2]"});
    record->Release();
}

TEST_F(ArchiveAsyncStreaming, ACorruptFileEndsTheDecodeAndFailsTheRecord) {
    Write(12, Noise(3000, 17));
    // The offset is asked while the archive is open; the file is damaged after it was closed and
    // then opened afresh.
    const uint64_t offset = StreamOffset(m_archive, 12);
    m_async->Release();
    // Cleared, so that TearDown skips both pointers should the reopening fail and end the test
    // here.
    m_async = nullptr;
    CloseArchive(m_archive);
    m_archive = nullptr;
    Damage(offset, 100);
    m_archive = Open(FILE_OPEN_READ | FILE_OPEN_WRITE);
    ASSERT_NE(m_archive, nullptr);
    m_async = ArchiveAsyncCreate(m_archive);

    CLogCatcher log;
    CArchiveAsyncTestRecord* record = Load(12, 3000, nullptr);
    EXPECT_TRUE(record->HasFailed());
    // The three lines come in the order of the steps: the callback sees the early close, Load
    // compares 0 delivered bytes with 3000, and the record reports its failure.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{
                  u"Decode was cancelled in the middle of a file-load (0x0000000c[0]). Corrupted?",
                  u"File size mismatch from archive for 0x0000000c[0]; expected = 3000, actual = 0",
                  u"Failed to load file 0x0000000c[0]"}));
    EXPECT_EQ(m_archive->HasFile(12, 0), 0u);
    record->Release();
}

TEST_F(ArchiveAsyncStreaming, ReleaseWaitsUntilTheArchiveIsIdle) {
    // The archive behind the spy must be idle already, so that the busy answers all come from the
    // spy.
    ASSERT_TRUE(WaitIdle(m_archive));
    CArchiveAsyncTestSpy* spy = new CArchiveAsyncTestSpy(m_archive);
    IArchiveAsync* async = ArchiveAsyncCreate(spy);
    EXPECT_EQ(spy->GetRefCount(), 2u);
    spy->busyAnswers = 3;
    async->Release();
    // Three busy answers, each followed by a sleep, and a fourth question that is answered idle.
    EXPECT_EQ(spy->IdleQuestions(), 4u);
    EXPECT_EQ(spy->GetRefCount(), 1u);
    spy->Release();
}

// Lasts as long as the destructor's timeout, about two seconds, because the spy stays busy
// throughout. The archive reference is dropped even so.
TEST_F(ArchiveAsyncStreaming, ReleaseOfABusyArchiveGivesUpWithAnAssertion) {
    CArchiveAsyncTestSpy* spy = new CArchiveAsyncTestSpy(m_archive);
    IArchiveAsync* async = ArchiveAsyncCreate(spy);
    spy->neverIdle = true;
    CAssertCatcher catcher;
    async->Release();
    EXPECT_EQ(catcher.Texts(),
              std::vector<std::string>{"Archive operations still in flight (timeout exceeded)"});
    EXPECT_EQ(spy->GetRefCount(), 1u);
    spy->Release();
}

}  // namespace

}  // namespace ArchiveAsyncTest
