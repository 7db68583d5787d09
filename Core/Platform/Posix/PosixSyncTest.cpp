/*
 * Checks the atomics, critical section, event, reader/writer lock and call queue, with real
 * threads where blocking or order matters. The lock tests that depend on arrival order poll the
 * state word until a thread is queued, instead of sleeping for a guessed time. Plain variables
 * that a thread writes as its result are read only after its join.
 */
#include "Core/Platform/Common/Sync.h"

#include "Core/Platform/Common/Time.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

// Reads the lock's state word, so a test can wait until a thread is queued.
struct CLockTestPeer {
    static uint32_t Status(const CLock& lock) { return lock.m_status; }
};

namespace {

constexpr uint32_t SYNC_TEST_TIMEOUT_MS = 10000;

// Spins until the lock's state satisfies `ready`; false after the time-out,
// which only a hung test reaches.
template <typename FReady>
bool SyncTestAwait(const CLock& lock, FReady ready) {
    const uint32_t start = TimeGetMs();
    while (!ready(CLockTestPeer::Status(lock))) {
        // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0
        // to 0x10 it is 32.
        if (static_cast<int32_t>(TimeGetMs() - start) > static_cast<int32_t>(SYNC_TEST_TIMEOUT_MS))
            return false;
        sched_yield();
    }
    return true;
}

TEST(Atomic, AnswersPreviousOrNewValues) {
    volatile int32_t value = 5;
    // AtomicAdd and AtomicSet answer the value before the change, AtomicIncrement and
    // AtomicDecrement the value after it.
    EXPECT_EQ(AtomicAdd(&value, 3), 5);
    EXPECT_EQ(value, 8);
    EXPECT_EQ(AtomicIncrement(&value), 9);
    EXPECT_EQ(AtomicDecrement(&value), 8);
    EXPECT_EQ(AtomicSet(&value, -2), 8);
    EXPECT_EQ(value, -2);
    EXPECT_FALSE(AtomicCompareExchange(&value, 7, 1));
    EXPECT_EQ(value, -2);
    EXPECT_TRUE(AtomicCompareExchange(&value, -2, 1));
    EXPECT_EQ(value, 1);

    volatile uint32_t word = 0xFFFFFFFF;
    EXPECT_EQ(AtomicIncrement(&word), 0u);
    EXPECT_EQ(AtomicDecrement(&word), 0xFFFFFFFFu);
}

TEST(Atomic, IncrementsFromManyThreadsAllCount) {
    // Four threads add 100000 each; increments made of a separate read and write could lose some
    // of the 400000.
    volatile uint32_t counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&counter] {
            for (int i = 0; i < 100000; ++i)
                AtomicIncrement(&counter);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 400000u);
}

TEST(CritSect, IsReentrantAndExcludesOtherThreads) {
    CCritSect critSect;
    critSect.Enter();
    EXPECT_TRUE(critSect.TryEnter());
    // Starts true, so the check fails unless the other thread really tried and was refused.
    bool otherEntered = true;
    std::thread([&] { otherEntered = critSect.TryEnter(); }).join();
    EXPECT_FALSE(otherEntered);
    critSect.Leave();
    std::thread([&] { otherEntered = critSect.TryEnter(); }).join();
    EXPECT_FALSE(otherEntered);
    critSect.Leave();
    std::thread([&] {
        otherEntered = critSect.TryEnter();
        // Only the thread that entered may leave, so it does so here before it ends.
        if (otherEntered)
            critSect.Leave();
    }).join();
    EXPECT_TRUE(otherEntered);
}

TEST(Event, ManualResetStaysSetUntilReset) {
    CEvent event(false, false);
    EXPECT_FALSE(event.Wait(0));
    EXPECT_TRUE(event.Signal());
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait());
    EXPECT_TRUE(event.Reset());
    EXPECT_FALSE(event.Wait(0));
}

TEST(Event, AutoResetReleasesOneWait) {
    CEvent event(true, true);
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
    event.Signal();
    EXPECT_TRUE(event.Wait(static_cast<uint32_t>(-1)));
    EXPECT_FALSE(event.Wait(1));
}

// Signals that find no thread to release leave the event set once, not
// once per Signal.
TEST(Event, AutoResetSignalledTwiceWithoutWaiterReleasesOneWait) {
    CEvent event(false, true);
    EXPECT_TRUE(event.Signal());
    EXPECT_TRUE(event.Signal());
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

TEST(Event, WakesAWaitingThread) {
    CEvent started(false, false);
    CEvent go(false, true);
    bool woke = false;
    std::thread waiter([&] {
        started.Signal();
        woke = go.Wait(SYNC_TEST_TIMEOUT_MS);
    });
    ASSERT_TRUE(started.Wait(SYNC_TEST_TIMEOUT_MS));
    // Works whether or not the waiter has blocked yet: with no thread to release, the event stays
    // set for its wait.
    go.Signal();
    waiter.join();
    EXPECT_TRUE(woke);
}

// Two Signals in a row while two threads wait release both, and leave
// nothing set for a later wait.
TEST(Event, AutoResetReleasesOneWaitingThreadPerSignal) {
    CEvent event(false, true);
    std::atomic<pid_t> threadIds[2] = {0, 0};
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (std::atomic<pid_t>& threadId : threadIds)
        waiters.emplace_back([&] {
            threadId = gettid();
            if (event.Wait(SYNC_TEST_TIMEOUT_MS))
                ++woken;
        });
    // Both must be counted as waiters first. With neither waiting, the two Signals would set
    // m_state just once and release one thread.
    const ::testing::AssertionResult bothWait = TestWaitUntil("the waiting threads to block", [&] {
        return threadIds[0] && threadIds[1] && TestThreadIsAsleep(threadIds[0]) &&
               TestThreadIsAsleep(threadIds[1]);
    });
    event.Signal();
    event.Signal();
    for (std::thread& waiter : waiters)
        waiter.join();
    // Checked only after the joins, because destroying a std::thread that is still joinable ends
    // the process.
    ASSERT_TRUE(bothWait);
    EXPECT_EQ(woken, 2);
    EXPECT_FALSE(event.Wait(0));
}

// A reader holds the lock; a writer queues, then a second reader queues
// behind the writer. The first reader's unlock lets the writer in, and the
// writer's unlock lets the second reader in.
TEST(Lock, WaitingWriterGoesBeforeLaterReaders) {
    // The state word goes from 1 to 0x00100001 with the writer queued, then 0x00100401 with the
    // reader behind it. The first unlock leaves 0x00100400, the writer takes the lock as
    // 0x80000400, and its unlock makes the waiting reader active, giving 1 and finally 0.
    CLock lock;
    std::mutex orderLock;
    std::vector<std::string> order;
    auto record = [&](const char* step) {
        std::lock_guard<std::mutex> hold(orderLock);
        order.emplace_back(step);
    };
    CEvent writerIn(false, false), writerGo(false, false), readerDone(false, false);

    lock.ReadLock();
    std::thread writer([&] {
        lock.WriteLock();
        record("writer");
        writerIn.Signal();
        // Keeps the lock held until told, so the check on readerDone runs while the writer is
        // inside.
        writerGo.Wait(SYNC_TEST_TIMEOUT_MS);
        record("writer out");
        lock.WriteUnlock();
    });
    // The writer has to be queued before the reader starts, or the reader would simply share the
    // lock.
    ASSERT_TRUE(SyncTestAwait(lock, [](uint32_t s) { return (s & 0x3FF00000) == 0x00100000; }));
    std::thread reader([&] {
        lock.ReadLock();
        record("reader");
        lock.ReadUnlock();
        readerDone.Signal();
    });
    ASSERT_TRUE(SyncTestAwait(lock, [](uint32_t s) { return (s & 0x000FFC00) == 0x00000400; }));

    lock.ReadUnlock();
    ASSERT_TRUE(writerIn.Wait(SYNC_TEST_TIMEOUT_MS));
    EXPECT_FALSE(readerDone.Wait(0));
    writerGo.Signal();
    ASSERT_TRUE(readerDone.Wait(SYNC_TEST_TIMEOUT_MS));
    writer.join();
    reader.join();
    EXPECT_EQ(order, (std::vector<std::string>{"writer", "writer out", "reader"}));
    EXPECT_EQ(CLockTestPeer::Status(lock), 0u);
}

TEST(Lock, WriterHandsOverToWaitingWriterFirst) {
    CLock lock;
    std::mutex orderLock;
    std::vector<std::string> order;
    auto record = [&](const char* step) {
        std::lock_guard<std::mutex> hold(orderLock);
        order.emplace_back(step);
    };
    // Here the reader queues first, yet the writer goes ahead of it: the word is 0x80100400 at the
    // unlock, and WriteUnlock looks at the writer count before it considers readers.
    lock.WriteLock();
    std::thread reader([&] {
        lock.ReadLock();
        record("reader");
        lock.ReadUnlock();
    });
    ASSERT_TRUE(SyncTestAwait(lock, [](uint32_t s) { return (s & 0x000FFC00) == 0x00000400; }));
    std::thread writer([&] {
        lock.WriteLock();
        record("writer");
        lock.WriteUnlock();
    });
    ASSERT_TRUE(SyncTestAwait(lock, [](uint32_t s) { return (s & 0x3FF00000) == 0x00100000; }));
    lock.WriteUnlock();
    writer.join();
    reader.join();
    EXPECT_EQ(order, (std::vector<std::string>{"writer", "reader"}));
}

TEST(Lock, ReadersShareTheLock) {
    CLock lock;
    lock.ReadLock();
    bool entered = false;
    // If readers excluded each other, this join would never return.
    std::thread([&] {
        lock.ReadLock();
        entered = true;
        lock.ReadUnlock();
    }).join();
    EXPECT_TRUE(entered);
    lock.ReadUnlock();
}

TEST(Lock, UnlockWithoutOwnerAssertsAndKeepsState) {
    CLock lock;
    CAssertCatcher catcher;
    lock.ReadUnlock();
    lock.WriteUnlock();
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{"CLock: reader not owned", "CLock: writer not owned"}));
    EXPECT_EQ(CLockTestPeer::Status(lock), 0u);
    // The word is now 1, for one reader. WriteUnlock tests the owner bit, finds it clear and must
    // leave the reader's count as it is.
    lock.ReadLock();
    lock.WriteUnlock();
    EXPECT_TRUE(catcher.Saw("CLock: writer not owned"));
    EXPECT_EQ(CLockTestPeer::Status(lock), 1u);
    // The lock's destructor asserts a zero state, so the reader has to leave first.
    lock.ReadUnlock();
}

TEST(Lock, DestroyingAHeldLockAsserts) {
    CAssertCatcher catcher;
    {
        // The inner scope runs the destructor while the catcher is still there to record the
        // failed condition.
        CLock lock;
        lock.WriteLock();
    }
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"!m_status"});
}

// A call queued to a thread in an alertable wait: records where it ran.
struct SyncTestApc {
    CEvent ran;
    std::atomic<std::thread::id> thread{};
    std::atomic<unsigned> calls{0};

    static void Run(void* argument) {
        SyncTestApc* apc = static_cast<SyncTestApc*>(argument);
        // Thread and count are stored before the Signal, so whoever returns from waiting on ran
        // sees both.
        apc->thread.store(std::this_thread::get_id());
        apc->calls.fetch_add(1);
        apc->ran.Signal();
    }
};

// An infinite and a long timed alertable wait both run the call and go on
// waiting: the wait then ends by the event, not by the call.
TEST(Event, AlertableWaitRunsQueuedCallsAndGoesOnWaiting) {
    // Covers the wait without a deadline and the one with it. The second lasts ten minutes, far
    // beyond the test's own time-outs, so it should not expire here.
    for (uint32_t ms : {uint32_t(SYNC_WAIT_INFINITE), uint32_t(600000)}) {
        CEvent event(false, true);
        CSyncApcQueue apcs;
        SyncTestApc apc;
        std::atomic<std::thread::id> waiter{};
        std::atomic<int> result{-1};
        std::thread thread([&] {
            waiter.store(std::this_thread::get_id());
            result.store(event.WaitAlertable(ms, apcs) ? 1 : 0);
        });
        // The call may arrive before the thread waits or while it is blocked: Run finds it in the
        // first case, and an alert wakes the thread in the second.
        EXPECT_TRUE(apcs.Queue(SyncTestApc::Run, &apc));
        EXPECT_TRUE(apc.ran.Wait(SYNC_TEST_TIMEOUT_MS));
        EXPECT_EQ(apc.thread.load(), waiter.load());
        EXPECT_EQ(result.load(), -1);
        event.Signal();
        thread.join();
        EXPECT_EQ(result.load(), 1) << ms;
        EXPECT_EQ(apc.calls.load(), 1u);
    }
}

TEST(Event, AlertableWaitRunsCallsQueuedBeforeItAndTimesOut) {
    CEvent event;
    CSyncApcQueue apcs;
    SyncTestApc first;
    SyncTestApc second;
    ASSERT_TRUE(apcs.Queue(SyncTestApc::Run, &first));
    ASSERT_TRUE(apcs.Queue(SyncTestApc::Run, &second));
    // Even a zero time runs the calls, since the queue is emptied before the event is looked at.
    // The unset event then gives false.
    EXPECT_FALSE(event.WaitAlertable(0, apcs));
    EXPECT_EQ(first.calls.load(), 1u);
    EXPECT_EQ(second.calls.load(), 1u);
    EXPECT_EQ(first.thread.load(), std::this_thread::get_id());
}

// Calls run only in alertable waits of the queue's owner.
TEST(Event, PlainWaitLeavesQueuedCalls) {
    CEvent event;
    CSyncApcQueue apcs;
    SyncTestApc apc;
    ASSERT_TRUE(apcs.Queue(SyncTestApc::Run, &apc));
    EXPECT_FALSE(event.Wait(0));
    EXPECT_EQ(apc.calls.load(), 0u);
    // Run answers whether it ran at least one call, so with the queue empty the second time it
    // answers false.
    EXPECT_TRUE(apcs.Run());
    EXPECT_EQ(apc.calls.load(), 1u);
    EXPECT_FALSE(apcs.Run());
}

TEST(ApcQueue, CloseRunsWhatIsQueuedAndRefusesLaterCalls) {
    CSyncApcQueue apcs;
    SyncTestApc queued;
    SyncTestApc late;
    ASSERT_TRUE(apcs.Queue(SyncTestApc::Run, &queued));
    apcs.Close();
    EXPECT_EQ(queued.calls.load(), 1u);
    EXPECT_FALSE(apcs.Queue(SyncTestApc::Run, &late));
    EXPECT_FALSE(apcs.Run());
    EXPECT_EQ(late.calls.load(), 0u);
}

// Many posters, one alertable waiter: every call runs once, in each
// poster's order.
TEST(ApcQueue, CallsFromManyThreadsAllRunInOrder) {
    static constexpr unsigned posters = 4;
    static constexpr unsigned perPoster = 2000;
    CEvent done;
    CSyncApcQueue apcs;
    struct Call {
        std::vector<unsigned>* seen;
        unsigned value;
        CEvent* done;
    };
    // Needs no lock: the waiter runs the calls that fill it, and the test reads it after joining
    // that thread.
    std::vector<unsigned> seen;
    // Sized up front, so the addresses handed to the queue stay valid, and each poster writes only
    // its own part.
    std::vector<Call> calls(posters * perPoster);
    std::thread waiter([&] {
        while (!done.WaitAlertable(SYNC_WAIT_INFINITE, apcs)) {
        }
    });
    std::vector<std::thread> threads;
    for (unsigned p = 0; p < posters; ++p)
        threads.emplace_back([&, p] {
            for (unsigned i = 0; i < perPoster; ++i) {
                Call& call = calls[p * perPoster + i];
                call = {&seen, p * perPoster + i, &done};
                apcs.Queue(
                    [](void* argument) {
                        Call* c = static_cast<Call*>(argument);
                        c->seen->push_back(c->value);
                        if (c->seen->size() == posters * perPoster)
                            c->done->Signal();
                    },
                    &call);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    const bool finished = done.Wait(SYNC_TEST_TIMEOUT_MS);
    // Lets the waiter out even after a time-out, when nothing else would set the event and the
    // join would hang.
    done.Signal();
    waiter.join();
    ASSERT_TRUE(finished);
    ASSERT_EQ(seen.size(), posters * perPoster);
    std::vector<unsigned> last(posters, 0);
    std::vector<bool> any(posters, false);
    for (unsigned value : seen) {
        // A value encodes its poster: 4003 / 2000 gives poster 2, and the remainder 3 is its call.
        const unsigned p = value / perPoster;
        // Strictly rising values per poster rule out repeats as well as wrong order. The any flag
        // is needed because poster 0 starts with value 0, which is not above the initial last.
        EXPECT_TRUE(!any[p] || value > last[p]);
        any[p] = true;
        last[p] = value;
    }
}

}  // namespace
