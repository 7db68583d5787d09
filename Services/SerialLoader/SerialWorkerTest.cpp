/*
 * Exercises the serial worker through its public functions, with a fresh worker thread for each
 * test. Most tests first park the worker inside a blocker item, build up a queue behind it,
 * release it and then compare the logged ids with the expected order. Entries write to a shared
 * log from the worker thread, and the test thread waits on that log or on Shutdown before it reads
 * the result. Items live in the test's own objects, so these must outlast their last run.
 */
#include "Services/SerialLoader/SerialWorker.h"

#include "Tests/AssertCatcher.h"
#include "Tests/ErrorReportPrinter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Bounds the waits, so that an item that never runs fails a test instead of hanging it.
constexpr uint32_t kSerialWorkerTestWaitMs = 60000;

// The order in which items ran, and on which threads.
class CSerialWorkerTestLog {
public:
    // Called from the item's callback, so the thread id is that of the worker. Both vectors grow
    // under one lock, which keeps equal indexes for the same run.
    void Add(int id) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ids.push_back(id);
        m_threads.push_back(ThreadGetCurrentId());
        m_changed.notify_all();
    }
    // Waits until count items have run; false after the time-out.
    bool WaitFor(size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kSerialWorkerTestWaitMs),
                                  [&] { return m_ids.size() >= count; });
    }
    // Answers a copy, which the test can compare while the worker goes on logging.
    std::vector<int> Ids() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ids;
    }
    std::vector<uint32_t> Threads() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_ids;
    std::vector<uint32_t> m_threads;
};

// An item that logs its id and queues itself again `requeues` times.
struct SerialWorkerTestEntry {
    // The item keeps the address of this entry in data, so an entry must not be moved or copied
    // once it is built.
    SerialWorkerTestEntry(CSerialWorkerTestLog* log_, int id_, int requeues_ = 0)
        : log(log_), id(id_), requeues(requeues_) {
        item.proc = Run;
        item.data = this;
    }
    // Logs last: once the test has seen the log, the entry is no longer used.
    static void Run(void* data) {
        auto* entry = static_cast<SerialWorkerTestEntry*>(data);
        // With requeues 1, the first run sees 1 and queues the item again, the second sees 0 and
        // does not: two log lines in all. The item can be queued here because its link is already
        // free.
        if (entry->requeues-- > 0)
            SerialWorkerQueue(&entry->item);
        entry->log->Add(entry->id);
    }

    SerialWorkItem item;
    CSerialWorkerTestLog* log;
    int id;
    int requeues;
};

// Holds the worker until released, so that what is queued meanwhile stays
// queued.
struct SerialWorkerTestBlocker {
    // As with the entries, data points back at this object, which has to stay in place.
    SerialWorkerTestBlocker() {
        item.proc = Run;
        item.data = this;
    }
    static void Run(void* data) {
        auto* blocker = static_cast<SerialWorkerTestBlocker*>(data);
        // Tells Hold that the worker has arrived, then parks it. The time-out lets the worker go
        // on even if a failed test never signals release.
        blocker->entered.Signal();
        blocker->release.Wait(kSerialWorkerTestWaitMs);
    }
    // Queues the blocker and waits until the worker is inside it.
    bool Hold() {
        // Once this succeeds, the blocker's item is off the list and nothing queued later can
        // start before release is signalled.
        SerialWorkerQueue(&item);
        return entered.Wait(kSerialWorkerTestWaitMs);
    }

    SerialWorkItem item;
    CEvent entered;
    CEvent release;
};

// Starts and stops the worker around each test. A test may also call Shutdown itself: the one in
// TearDown then finds no thread and returns.
class SerialWorker : public ::testing::Test {
protected:
    void SetUp() override { CSerialWorker::Initialize(); }
    void TearDown() override { CSerialWorker::Shutdown(); }
};

TEST_F(SerialWorker, RunsItemsOneAtATimeInQueueOrderOnItsOwnThread) {
    CSerialWorkerTestLog log;
    SerialWorkerTestBlocker blocker;
    ASSERT_TRUE(blocker.Hold());
    // Held by pointer, since growth of the vector would otherwise move entries whose items are
    // already linked into the work list.
    std::vector<std::unique_ptr<SerialWorkerTestEntry>> entries;
    for (int i = 0; i < 6; ++i) {
        entries.push_back(std::make_unique<SerialWorkerTestEntry>(&log, i));
        EXPECT_TRUE(SerialWorkerQueue(&entries.back()->item));
    }
    blocker.release.Signal();
    ASSERT_TRUE(log.WaitFor(entries.size()));

    EXPECT_EQ(log.Ids(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The first run gives the reference thread; the others must match it, and it must differ from
    // the test's own.
    const uint32_t worker = log.Threads().front();
    EXPECT_NE(worker, ThreadGetCurrentId());
    for (uint32_t thread : log.Threads())
        EXPECT_EQ(thread, worker);
    char16_t name[THREAD_NAME_CHARS] = {};
    ThreadGetName(worker, THREAD_NAME_CHARS, name);
    EXPECT_EQ(std::u16string(name), u"SerialLoader");
}

TEST_F(SerialWorker, AnItemQueuedAgainFromItsCallbackRunsAfterTheItemsQueuedBeforeIt) {
    CSerialWorkerTestLog log;
    SerialWorkerTestBlocker blocker;
    ASSERT_TRUE(blocker.Hold());
    // Its one requeue happens while 2 and 3 are still waiting, so the second run of 1 lands behind
    // them. That makes four log lines from three entries.
    SerialWorkerTestEntry first(&log, 1, 1);
    SerialWorkerTestEntry second(&log, 2);
    SerialWorkerTestEntry third(&log, 3);
    SerialWorkerQueue(&first.item);
    SerialWorkerQueue(&second.item);
    SerialWorkerQueue(&third.item);
    blocker.release.Signal();
    ASSERT_TRUE(log.WaitFor(4));
    EXPECT_EQ(log.Ids(), (std::vector<int>{1, 2, 3, 1}));
}

TEST_F(SerialWorker, UnqueueTakesAnItemOffOnlyWhileItIsQueued) {
    CSerialWorkerTestLog log;
    SerialWorkerTestBlocker blocker;
    ASSERT_TRUE(blocker.Hold());
    SerialWorkerTestEntry a(&log, 1);
    SerialWorkerTestEntry b(&log, 2);
    SerialWorkerTestEntry c(&log, 3);
    EXPECT_FALSE(SerialWorkerUnqueue(&a.item));  // never queued
    SerialWorkerQueue(&a.item);
    SerialWorkerQueue(&b.item);
    SerialWorkerQueue(&c.item);
    // Taken from the middle of the list, which must leave 1 and 3 linked in their order. The
    // second attempt finds the link already reset.
    EXPECT_TRUE(SerialWorkerUnqueue(&b.item));
    EXPECT_FALSE(SerialWorkerUnqueue(&b.item));
    EXPECT_FALSE(SerialWorkerUnqueue(&blocker.item));  // running
    blocker.release.Signal();
    // Two runs are expected, as b was taken off. Seeing both means that c has left the list as
    // well.
    ASSERT_TRUE(log.WaitFor(2));
    EXPECT_FALSE(SerialWorkerUnqueue(&c.item));  // has run

    // The item taken off can be queued again; it goes to the tail.
    SerialWorkerQueue(&b.item);
    ASSERT_TRUE(log.WaitFor(3));
    EXPECT_EQ(log.Ids(), (std::vector<int>{1, 3, 2}));
}

TEST_F(SerialWorker, QueuingWithoutAWorkerIsAnAssertionAndQueuesNothing) {
    CSerialWorker::Shutdown();
    CSerialWorkerTestLog log;
    SerialWorkerTestEntry entry(&log, 1);
    {
        // Keeps the failed assertion from ending the program, so that the path returning false can
        // be seen.
        CAssertCatcher catcher;
        EXPECT_FALSE(SerialWorkerQueue(&entry.item));
        EXPECT_EQ(catcher.Texts(),
                  std::vector<std::string>{"CSerialWorker::Initialize was not called."});
    }
    EXPECT_FALSE(SerialWorkerUnqueue(&entry.item));
    // A new worker does not run it either.
    CSerialWorker::Initialize();
    // Items run in queue order, so an entry left on the list would have logged 1 ahead of this 2.
    SerialWorkerTestEntry marker(&log, 2);
    SerialWorkerQueue(&marker.item);
    ASSERT_TRUE(log.WaitFor(1));
    EXPECT_EQ(log.Ids(), (std::vector<int>{2}));
}

TEST_F(SerialWorker, QueuingWithoutAWorkerEndsTheProgram) {
    // The fixture's worker thread is already running here. This style runs the test anew in the
    // child process instead of continuing from a bare fork, which would carry over just the
    // calling thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No catcher is in place, so the assertion itself must end the child with code 1. The _exit(0)
    // is reached only if queuing returns, and then fails the expectation.
    EXPECT_EXIT(
        {
            TestPrintErrorReports();
            CSerialWorker::Shutdown();
            SerialWorkItem item;
            SerialWorkerQueue(&item);
            _exit(0);
        },
        ::testing::ExitedWithCode(1),
        "Assertion report: CSerialWorker::Initialize was not called\\.\n");
}

TEST_F(SerialWorker, ShutdownRunsWhatIsQueuedAndTheWorkerCanStartAgain) {
    CSerialWorkerTestLog log;
    SerialWorkerTestEntry a(&log, 1);
    SerialWorkerTestEntry b(&log, 2);
    SerialWorkerTestEntry c(&log, 3);
    SerialWorkerQueue(&a.item);
    SerialWorkerQueue(&b.item);
    SerialWorkerQueue(&c.item);
    {
        CAssertCatcher catcher;
        CSerialWorker::Shutdown();
        CSerialWorker::Shutdown();  // no worker: nothing
        EXPECT_EQ(catcher.Count(), 0u);
    }
    // No WaitFor is needed: Shutdown returns only after the thread has run these items and ended.
    EXPECT_EQ(log.Ids(), (std::vector<int>{1, 2, 3}));

    CSerialWorker::Initialize();
    SerialWorkerTestEntry d(&log, 4);
    SerialWorkerQueue(&d.item);
    ASSERT_TRUE(log.WaitFor(4));
    EXPECT_EQ(log.Ids().back(), 4);
}

TEST_F(SerialWorker, InitializeKeepsTheRunningThread) {
    CSerialWorkerTestLog log;
    SerialWorkerTestEntry a(&log, 1);
    SerialWorkerQueue(&a.item);
    ASSERT_TRUE(log.WaitFor(1));
    CSerialWorker::Initialize();
    SerialWorkerTestEntry b(&log, 2);
    SerialWorkerQueue(&b.item);
    ASSERT_TRUE(log.WaitFor(2));
    // Had Initialize started a second thread, the two runs could show different ids.
    EXPECT_EQ(log.Threads()[0], log.Threads()[1]);
}

TEST_F(SerialWorker, ShutdownWhileAnItemRunsStillRunsTheItemsBehindIt) {
    CSerialWorkerTestLog log;
    SerialWorkerTestBlocker blocker;
    ASSERT_TRUE(blocker.Hold());
    SerialWorkerTestEntry behind(&log, 1);
    SerialWorkerQueue(&behind.item);
    CAssertCatcher catcher;
    // Shutdown waits for the blocker to finish, so it needs a thread of its own while the test
    // signals the release. Whether the stop or the release comes first does not matter to the
    // result.
    std::thread stopper([] { CSerialWorker::Shutdown(); });
    blocker.release.Signal();
    stopper.join();
    EXPECT_EQ(log.Ids(), (std::vector<int>{1}));
    EXPECT_EQ(catcher.Count(), 0u);
}

TEST_F(SerialWorker, AnItemRunDuringShutdownMayQueueItsFollowUp) {
    // An archive operation that the shut-down's drain runs queues its next
    // step: the worker is still there for it.
    CSerialWorkerTestLog log;
    SerialWorkerTestBlocker blocker;
    ASSERT_TRUE(blocker.Hold());
    // Logs 1 twice: its first run queues the second. That is accepted even when the stop has been
    // requested, because m_thread is not cleared until the worker has ended.
    SerialWorkerTestEntry requeuing(&log, 1, 1);
    SerialWorkerQueue(&requeuing.item);
    CAssertCatcher catcher;
    std::thread stopper([] { CSerialWorker::Shutdown(); });
    blocker.release.Signal();
    stopper.join();
    EXPECT_EQ(log.Ids(), (std::vector<int>{1, 1}));
    EXPECT_EQ(catcher.Count(), 0u);
}

}  // namespace
