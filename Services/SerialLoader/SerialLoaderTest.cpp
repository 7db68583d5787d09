/*
 * Checks single load records first and then the notification pump, playing the loader's part by
 * calling LoadRecordBegin and LoadRecordComplete directly, with no file I/O. A notify keeps what
 * was delivered and on which thread, and a record subclass tells when its hook ran and when it was
 * destroyed. The completion list is shared by the whole process, so a test that queues completions
 * pumps them all before its notify goes out of scope.
 */
#include "Services/SerialLoader/SerialLoader.h"

#include "Services/File3/File.h"

#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"
#include "Tests/AssertCatcher.h"
#include "Tests/ErrorReportPrinter.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// One delivered completion.
struct SerialLoaderTestCall {
    void* buffer;
    // Several tests give each record a different size, so that this value tells which record was
    // delivered.
    uint32_t size;
    uint32_t thread;
};

// Records its deliveries. With slowMs set, each delivery returns only once
// the millisecond clock has advanced that far since it began (waiting on an
// event that nobody sets).
class CSerialLoaderTestNotify : public ILoadNotify {
public:
    void OnLoadComplete(void* buffer, uint32_t size) override {
        const uint32_t start = TimeGetMs();
        // With slowMs 0 the unsigned comparison is false at once and nothing waits. The wait comes
        // before the mutex is taken, so a slow delivery does not block Calls().
        while (TimeGetMs() - start < slowMs)
            m_never.Wait(1);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back({buffer, size, ThreadGetCurrentId()});
    }
    // Returns a copy made under the mutex, so the caller can index it without holding the lock.
    std::vector<SerialLoaderTestCall> Calls() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

    uint32_t slowMs = 0;

private:
    std::mutex m_mutex;
    std::vector<SerialLoaderTestCall> m_calls;
    CEvent m_never;
};

// A record that tells when OnComplete ran (and in which state) and when it
// is destroyed.
class CSerialLoaderTestRecord : public CLoadRecordFailable {
public:
    CSerialLoaderTestRecord(void* buffer, uint32_t size, ILoadNotify* notify,
                            bool* destroyed = nullptr)
        : CLoadRecordFailable(buffer, size, notify), m_destroyed(destroyed) {}

    void OnComplete() override {
        // LoadRecordComplete calls this through the virtual hook, so the state read here is the
        // one before its exchange.
        ++completes;
        stateAtComplete = GetState();
    }

    unsigned completes = 0;
    // 99 is none of the four states, so a hook that never ran cannot pass for one that did.
    uint32_t stateAtComplete = 99;

private:
    // Private, so a test cannot delete a record directly; destruction has to come from the last
    // Release.
    ~CSerialLoaderTestRecord() override {
        if (m_destroyed)
            *m_destroyed = true;
    }

    // May be null. Otherwise the flag must outlive the record, which may be deleted inside a pump.
    bool* m_destroyed;
};

// A plain record, whose failure is fatal.
class CSerialLoaderTestPlainRecord : public CLoadRecord {
public:
    using CLoadRecord::CLoadRecord;

private:
    ~CSerialLoaderTestPlainRecord() override = default;
};

// Holds one reference for the test.
template <class T>
T* SerialLoaderTestNew(T* record) {
    // Records start at a count of 0. Without this reference, the pump would drop the count from 1
    // to 0 and delete a record that the test still uses.
    record->AddRef();
    return record;
}

// Idle -> loading -> complete.
void SerialLoaderTestLoad(CLoadRecord* record) {
    // A failure here returns from this helper only: the record is not completed, but the calling
    // test goes on.
    ASSERT_TRUE(LoadRecordBegin(record));
    LoadRecordComplete(record);
}

// Walks one record through a whole cycle and tries the calls that must be refused while it is
// loading.
TEST(LoadRecord, LoadsFromIdleThroughLoadingToComplete) {
    uint8_t buffer[16];
    CSerialLoaderTestNotify notify;
    auto* record = SerialLoaderTestNew(new CSerialLoaderTestRecord(buffer, 16, &notify));
    EXPECT_EQ(record->GetState(), LOAD_STATE_IDLE);
    EXPECT_EQ(record->GetBuffer(), buffer);
    EXPECT_EQ(record->GetSize(), 16u);

    EXPECT_TRUE(LoadRecordBegin(record));
    EXPECT_EQ(record->GetState(), LOAD_STATE_LOADING);
    EXPECT_FALSE(LoadRecordBegin(record));  // busy
    EXPECT_FALSE(record->Cancel());          // too late
    EXPECT_FALSE(record->IsReady());

    LoadRecordComplete(record);
    EXPECT_TRUE(record->IsReady());
    EXPECT_EQ(record->completes, 1u);
    EXPECT_EQ(record->stateAtComplete, LOAD_STATE_LOADING);  // just before it changes
    // Pumped before the Reset below, because delivery asserts that the record is still complete.
    SerialLoaderPumpNotifications(0);
    EXPECT_EQ(notify.Calls().size(), 1u);

    // Reset makes it loadable again.
    record->Reset();
    EXPECT_EQ(record->GetState(), LOAD_STATE_IDLE);
    EXPECT_TRUE(LoadRecordBegin(record));
    record->Release();
}

// Cancelled is a final state until Reset: a second Cancel and a Begin both expect idle and so fail
// without changing it.
TEST(LoadRecord, ACancelledRecordStaysCancelledAndIsNeverNotified) {
    CSerialLoaderTestNotify notify;
    auto* record = SerialLoaderTestNew(new CSerialLoaderTestRecord(nullptr, 0, &notify));
    EXPECT_TRUE(record->Cancel());
    EXPECT_EQ(record->GetState(), LOAD_STATE_CANCELLED);
    EXPECT_FALSE(record->Cancel());
    EXPECT_FALSE(LoadRecordBegin(record));
    EXPECT_EQ(record->GetState(), LOAD_STATE_CANCELLED);
    SerialLoaderPumpNotifications(0);
    EXPECT_TRUE(notify.Calls().empty());
    record->Reset();
    EXPECT_TRUE(LoadRecordBegin(record));
    record->Release();
}

TEST(LoadRecord, CompleteWhenNotLoadingIsAnAssertionAndNotifiesNothing) {
    CSerialLoaderTestNotify notify;
    auto* record = SerialLoaderTestNew(new CSerialLoaderTestRecord(nullptr, 0, &notify));
    {
        // The catcher lets execution go on after the assertion, so the early return behind it can
        // be checked.
        CAssertCatcher catcher;
        LoadRecordComplete(record);  // idle
        EXPECT_EQ(catcher.Texts(),
                  (std::vector<std::string>{"Load was not in progress when Complete() occurred."}));
    }
    EXPECT_EQ(record->GetState(), LOAD_STATE_IDLE);
    // Still only the test's reference: the list's is added after the state check, which this call
    // did not pass.
    EXPECT_EQ(record->GetRefCount(), 1u);
    SerialLoaderPumpNotifications(0);
    EXPECT_TRUE(notify.Calls().empty());
    record->Release();
}

TEST(LoadRecord, CompleteWhenNotLoadingEndsTheProgram) {
    // The threadsafe style runs the test binary again for the child process instead of continuing
    // from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The _exit(0) is reached only if the assertion returns; the exit code would then be 0 instead
    // of 1 and the test would fail.
    EXPECT_EXIT(
        {
            TestPrintErrorReports();
            auto* record = SerialLoaderTestNew(new CSerialLoaderTestRecord(nullptr, 0, nullptr));
            LoadRecordComplete(record);
            _exit(0);
        },
        ::testing::ExitedWithCode(1),
        "Assertion report: Load was not in progress when Complete\\(\\) occurred\\.\n");
}

TEST(LoadRecord, TheLastReleaseDeletesAndAReleaseAtZeroIsAnAssertion) {
    bool destroyed = false;
    auto* record = new CSerialLoaderTestRecord(nullptr, 0, nullptr, &destroyed);
    EXPECT_EQ(record->GetRefCount(), 0u);
    {
        CAssertCatcher catcher;
        // With the assertion caught, Release returns before the decrement, so the count stays 0
        // rather than wrapping round.
        record->Release();
        // The expected text is the asserted expression itself, so renaming that field changes it.
        EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"m_refCount.count"}));
    }
    EXPECT_FALSE(destroyed);
    record->AddRef();
    record->AddRef();
    record->Release();
    EXPECT_FALSE(destroyed);
    record->Release();
    EXPECT_TRUE(destroyed);
}

TEST(LoadRecord, FailureLinesNameTheFileIdAndStreamOrThePath) {
    struct Case {
        uint32_t fileId;  // 0: the disk path
        uint8_t stream;
        std::u16string line;
    };
    // 70000 is 0x11170, which needs more than 16 bits and is padded to eight digits. The last case
    // has no file id, so its path is printed as it stands.
    const Case cases[] = {
        {0x1234, 0, u"Failed to load file 0x00001234[0]"},
        {70000, 7, u"Failed to load file 0x00011170[7]"},
        {0, 0, u"Failed to load file /tmp/Some File.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fileId);
        char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
        if (c.fileId)
            MakeArchiveFileIdStreamPath(c.fileId, c.stream, path);
        // The path array is filled only for a nonzero id; the disk case must not read it.
        const char16_t* name = c.fileId ? path : u"/tmp/Some File.dat";

        // A plain record: the line, then the fatal assertion.
        auto* plain = SerialLoaderTestNew(new CSerialLoaderTestPlainRecord(nullptr, 0, nullptr));
        {
            CLogCatcher log;
            CAssertCatcher catcher;
            plain->OnLoadFailed(name);
            EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{c.line});
            EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"Failed to load file."});
        }
        plain->Release();

        // A failable record: the line and the flag.
        auto* failable = SerialLoaderTestNew(new CSerialLoaderTestRecord(nullptr, 0, nullptr));
        // Begun first, so that the state check below can show that a failure leaves the record
        // loading.
        ASSERT_TRUE(LoadRecordBegin(failable));
        {
            CLogCatcher log;
            CAssertCatcher catcher;
            failable->OnLoadFailed(name);
            EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{c.line});
            EXPECT_EQ(catcher.Count(), 0u);
        }
        EXPECT_TRUE(failable->HasFailed());
        EXPECT_EQ(failable->GetState(), LOAD_STATE_LOADING);
        failable->Reset();
        EXPECT_FALSE(failable->HasFailed());
        EXPECT_EQ(failable->GetState(), LOAD_STATE_IDLE);
        failable->Release();
    }
}

// The record is never begun, as OnLoadFailed does not look at the state.
TEST(LoadRecord, APlainRecordsFailureEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TestPrintErrorReports();
            auto* record =
                SerialLoaderTestNew(new CSerialLoaderTestPlainRecord(nullptr, 0, nullptr));
            record->OnLoadFailed(u"x.dat");
            _exit(0);
        },
        ::testing::ExitedWithCode(1), "Assertion report: Failed to load file\\.\n");
}

TEST(SerialLoaderPump, DeliversCompletionsFromOtherThreadsOnThePumpingThreadInOrder) {
    constexpr unsigned kThreads = 4;
    constexpr unsigned kPerThread = 50;
    CSerialLoaderTestNotify notify;
    // Sized once and never grown, so the element addresses handed to the records stay valid.
    std::vector<uint32_t> buffers(kThreads * kPerThread);
    std::vector<CSerialLoaderTestRecord*> records;
    for (unsigned i = 0; i < buffers.size(); ++i)
        records.push_back(
            SerialLoaderTestNew(new CSerialLoaderTestRecord(&buffers[i], i, &notify)));

    std::vector<std::thread> threads;
    // t is captured by value because the loop goes on changing it. The other captures are
    // references, which hold because the threads are joined before the test ends.
    for (unsigned t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread loads its own 50 records, thread 2 those from 100 to 149, so the
            // completion list and its lock are what they share.
            for (unsigned i = 0; i < kPerThread; ++i)
                SerialLoaderTestLoad(records[t * kPerThread + i]);
        });
    for (std::thread& thread : threads)
        thread.join();
    // Read after the joins, when no thread is still adding references.
    for (CSerialLoaderTestRecord* record : records)
        EXPECT_EQ(record->GetRefCount(), 2u);  // the test's and the list's

    SerialLoaderPumpNotifications(0);
    const std::vector<SerialLoaderTestCall> calls = notify.Calls();
    ASSERT_EQ(calls.size(), records.size());
    // Each thread's completions keep their order.
    std::vector<unsigned> next(kThreads, 0);
    // Threads may interleave in any way, but within one thread the order must hold. Size 120 gives
    // thread 120 / 50 = 2 and position 120 % 50 = 20, so next[2] must be 20 by then.
    for (const SerialLoaderTestCall& call : calls) {
        EXPECT_EQ(call.thread, ThreadGetCurrentId());
        EXPECT_EQ(call.buffer, &buffers[call.size]);
        const unsigned t = call.size / kPerThread;
        EXPECT_EQ(call.size % kPerThread, next[t]++);
    }
    for (CSerialLoaderTestRecord* record : records) {
        EXPECT_EQ(record->GetRefCount(), 1u);
        record->Release();
    }
    // A second pump finds nothing, which shows that delivery takes a record off the list.
    SerialLoaderPumpNotifications(0);
    EXPECT_EQ(notify.Calls().size(), records.size());
}

// With a null notify, LoadRecordComplete returns before it adds a reference, so the count stays at
// 1.
TEST(SerialLoaderPump, ARecordWithoutANotifyIsNotListed) {
    auto* record = SerialLoaderTestNew(new CSerialLoaderTestRecord(nullptr, 0, nullptr));
    SerialLoaderTestLoad(record);
    EXPECT_TRUE(record->IsReady());
    EXPECT_EQ(record->GetRefCount(), 1u);
    record->Release();
}

TEST(SerialLoaderPump, TheListKeepsARecordAliveUntilItsNotification) {
    bool destroyed = false;
    CSerialLoaderTestNotify notify;
    uint8_t buffer[4];
    auto* record =
        SerialLoaderTestNew(new CSerialLoaderTestRecord(buffer, 4, &notify, &destroyed));
    SerialLoaderTestLoad(record);
    // The count goes from 2 to 1 here, leaving only the list's reference; the pump's Release then
    // brings it to 0 and deletes the record.
    record->Release();
    EXPECT_FALSE(destroyed);
    SerialLoaderPumpNotifications(0);
    EXPECT_TRUE(destroyed);
    ASSERT_EQ(notify.Calls().size(), 1u);
    EXPECT_EQ(notify.Calls()[0].buffer, buffer);
    EXPECT_EQ(notify.Calls()[0].size, 4u);
}

// The pump reads its start time before the first delivery, so a delivery of 5 ms uses up a budget
// of 5 and each such call delivers one record. The counts run 1, 2 and then, without a budget, 4.
TEST(SerialLoaderPump, ABudgetEndsThePumpAfterTheCompletionThatReachesIt) {
    CSerialLoaderTestNotify notify;
    notify.slowMs = 5;  // every delivery takes at least the budget
    std::vector<CSerialLoaderTestRecord*> records;
    for (uint32_t i = 0; i < 4; ++i) {
        records.push_back(SerialLoaderTestNew(new CSerialLoaderTestRecord(nullptr, i, &notify)));
        SerialLoaderTestLoad(records.back());
    }
    SerialLoaderPumpNotifications(5);
    EXPECT_EQ(notify.Calls().size(), 1u);
    SerialLoaderPumpNotifications(5);
    EXPECT_EQ(notify.Calls().size(), 2u);
    // Budget 0: everything that is pending.
    SerialLoaderPumpNotifications(0);
    ASSERT_EQ(notify.Calls().size(), 4u);
    // The sizes 0 to 3 in sequence show that the order holds across the three pumps.
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(notify.Calls()[i].size, i);
    for (CSerialLoaderTestRecord* record : records)
        record->Release();
}

TEST(SerialLoaderPump, ABudgetNotReachedDeliversEverything) {
    CSerialLoaderTestNotify notify;
    std::vector<CSerialLoaderTestRecord*> records;
    for (uint32_t i = 0; i < 3; ++i) {
        records.push_back(SerialLoaderTestNew(new CSerialLoaderTestRecord(nullptr, i, &notify)));
        SerialLoaderTestLoad(records.back());
    }
    // Deliveries take no deliberate time here, so the pump ends because the list is empty; it does
    // not wait for the budget to pass.
    SerialLoaderPumpNotifications(60000);
    EXPECT_EQ(notify.Calls().size(), 3u);
    for (CSerialLoaderTestRecord* record : records)
        record->Release();
}

}  // namespace
