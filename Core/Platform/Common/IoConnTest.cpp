/*
 * Drives a connection without any real I/O: the tests issue named operations, call Complete by
 * hand in a chosen order and compare the handler calls with what is still in the list. CTestConn
 * supplies the handler and records the name, thread and byte count of its calls. Most tests first
 * take an I/O count of their own, so that OnIoIdle cannot run before they release it at the end.
 * Complete may free the record it is given and later ones too, so ids are copied out beforehand
 * and a retired pointer is not used again.
 */
#include "Core/Platform/Common/IoConn.h"

#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace Platform {

// Sets the ids, so that a test can start next to the wrap-around.
struct CIoConnTestPeer {
    // Writes both ids without the lock, so it belongs before the first Issue, while no other
    // thread uses the connection. Equal values mean that nothing is outstanding.
    static void SetIds(CIoConn& conn, uint32_t next, uint32_t lastRetired) {
        conn.m_nextId = next;
        conn.m_lastRetiredId = lastRetired;
    }
};

}  // namespace Platform

namespace {

using Platform::CIoConn;
using Platform::CIoConnTestPeer;
using Platform::IoOp;

// Bounds the waits on a pool thread, so that a lost completion fails the test instead of hanging
// it.
constexpr uint32_t IO_CONN_TEST_TIMEOUT_MS = 10000;

// An operation that records its own name.
struct TestOp : IoOp {
    TestOp(unsigned kind, const char* name_) : IoOp(0, kind), name(name_) {}
    // The pointer is stored, not the text, so names must outlive the operation; the tests pass
    // string literals. It also keeps the record trivially destructible, as IoOpFree destroys it as
    // a plain IoOp.
    const char* name;
};

// A connection whose completions the test calls directly. OnComplete
// records the operation and the thread, and answers m_answer.
class CTestConn final : public CIoConn {
public:
    CTestConn() : CIoConn(Platform::INVALID_HANDLE_VALUE) {}
    ~CTestConn() override = default;

    // Issues one operation: takes its id and appends it (or inserts it
    // before `before`).
    TestOp* Issue(const char* name, unsigned kind = Platform::IO_OP_KIND_IO,
                  IoOp* before = nullptr) {
        // The record must come from the allocator, since retirement ends in IoOpFree, which hands
        // the block to MemFree.
        void* block = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(TestOp), MEM_CATEGORY_IO);
        auto* op = new (block) TestOp(kind, name);
        PrepareOp(op);
        // Taking the id and linking the operation under one lock keeps ids and list in the same
        // order when several threads issue. With `before` given they differ on purpose: the newer
        // id stands ahead of the older one.
        Lock();
        op->id = NextId();
        InsertOpBefore(op, before);
        Unlock();
        return op;
    }

    std::vector<std::string> Calls() {
        // Returns a copy made under the mutex, so the caller can compare it while handlers on
        // other threads go on appending.
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_calls;
    }
    std::thread::id CallThread(const std::string& name) {
        std::lock_guard<std::mutex> hold(m_mutex);
        for (size_t i = 0; i < m_calls.size(); ++i) {
            if (m_calls[i] == name)
                return m_threads[i];
        }
        // A default id stands for no thread, so a name that was never recorded compares unequal to
        // any running thread's id.
        return {};
    }
    std::vector<std::string> Outstanding() {
        std::vector<std::string> names;
        // The lock keeps records from being retired and freed during the walk. It also makes the
        // caller wait for a retirement in progress on another thread.
        Lock();
        for (IoOp* op = FirstOp(); op; op = op->link.Next())
            names.push_back(static_cast<TestOp*>(op)->name);
        Unlock();
        return names;
    }

    // The handler's answer: 1 lets the operation retire, 0 leaves it in the list as if the handler
    // had kept it.
    uint32_t m_answer = 1;
    unsigned m_idleCalls = 0;
    uint32_t m_lastBytes = 0;
    std::u16string m_lastThreadName;
    CEvent m_idle;

protected:
    uint32_t OnComplete(IoOp* op, uint32_t bytes) override {
        // Complete calls the handler without the connection's lock, so the recorded fields need a
        // mutex of their own. Name and thread are pushed together, which keeps the two vectors
        // parallel for CallThread.
        std::lock_guard<std::mutex> hold(m_mutex);
        m_calls.push_back(static_cast<TestOp*>(op)->name);
        m_threads.push_back(std::this_thread::get_id());
        m_lastBytes = bytes;
        char16_t name[THREAD_NAME_CHARS];
        ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, name);
        m_lastThreadName = name;
        return m_answer;
    }
    void OnIoIdle() override {
        // The count goes up before the event is set, so a thread woken by m_idle reads the new
        // value.
        ++m_idleCalls;
        m_idle.Signal();
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
    std::vector<std::thread::id> m_threads;
};

using Names = std::vector<std::string>;

TEST(IoConn, OperationsInitialiseByKind) {
    // These records may live on the stack because they are never put in a list, so nothing passes
    // them to IoOpFree.
    TestOp io(Platform::IO_OP_KIND_IO, "io");
    TestOp first(Platform::IO_OP_KIND_START_WHEN_FIRST, "first");
    EXPECT_EQ(io.flags, uint32_t(Platform::IO_OP_FLAG_PENDING));
    EXPECT_EQ(first.flags,
              uint32_t(Platform::IO_OP_FLAG_PENDING | Platform::IO_OP_FLAG_START_WHEN_FIRST));
    EXPECT_EQ(io.id, 0u);
    EXPECT_EQ(io.ioConn, nullptr);
    EXPECT_EQ(io.waiterEvent, nullptr);
    EXPECT_FALSE(io.link.IsLinked());
}

TEST(IoConn, CompletionsArrivingThreeOneTwoRetireInIssueOrder) {
    CTestConn conn;
    conn.AddIo();  // the owner's count
    TestOp* first = conn.Issue("1");
    TestOp* second = conn.Issue("2");
    TestOp* third = conn.Issue("3");
    const uint32_t firstId = first->id;
    const uint32_t thirdId = third->id;
    EXPECT_EQ(conn.FirstOp(), first);
    EXPECT_EQ(conn.LastOp(), third);

    // The third has older operations before it, so it just loses its pending flag and stays
    // linked. Its handler has run, but its id is not retired.
    conn.Complete(third, 30);
    EXPECT_EQ(conn.Calls(), (Names{"3"}));
    EXPECT_EQ(conn.Outstanding(), (Names{"1", "2", "3"}));
    EXPECT_FALSE(conn.IsRetired(thirdId));

    conn.Complete(first, 10);
    EXPECT_EQ(conn.Outstanding(), (Names{"2", "3"}));
    EXPECT_TRUE(conn.IsRetired(firstId));
    EXPECT_FALSE(conn.IsRetired(firstId + 1));

    // Retires the second, then finds the third at the head with its pending flag already cleared
    // and retires it in the same walk, without a second handler call.
    conn.Complete(second, 20);
    EXPECT_EQ(conn.Calls(), (Names{"3", "1", "2"}));
    EXPECT_TRUE(conn.Outstanding().empty());
    EXPECT_TRUE(conn.IsRetired(thirdId));
    EXPECT_FALSE(conn.IsRetired(thirdId + 1));

    EXPECT_EQ(conn.m_idleCalls, 0u);
    // The three operations have dropped their counts, so this last one takes the count from 1 to
    // 0.
    conn.ReleaseIo();
    EXPECT_EQ(conn.m_idleCalls, 1u);
}

TEST(IoConn, FlushBehindTwoWritesStartsOnTheThreadRetiringTheSecond) {
    CTestConn conn;
    conn.AddIo();
    TestOp* write1 = conn.Issue("w1");
    TestOp* write2 = conn.Issue("w2");
    TestOp* flush = conn.Issue("flush", Platform::IO_OP_KIND_START_WHEN_FIRST);
    const uint32_t flushId = flush->id;

    conn.Complete(write1, 1);
    EXPECT_EQ(conn.Calls(), (Names{"w1"}));  // the flush waits for the second write
    EXPECT_EQ(conn.Outstanding(), (Names{"w2", "flush"}));

    std::thread retirer([&] { conn.Complete(write2, 2); });
    // The id must be read before join, because a joined std::thread returns the default id.
    const std::thread::id retirerId = retirer.get_id();
    retirer.join();
    EXPECT_EQ(conn.Calls(), (Names{"w1", "w2", "flush"}));
    EXPECT_EQ(conn.CallThread("flush"), retirerId);
    // The flush ran last and was started with 0 bytes; the 2 passed for the second write does not
    // carry over to it.
    EXPECT_EQ(conn.m_lastBytes, 0u);
    EXPECT_TRUE(conn.IsRetired(flushId));
    EXPECT_TRUE(conn.Outstanding().empty());
    conn.ReleaseIo();
    EXPECT_EQ(conn.m_idleCalls, 1u);
}

TEST(IoConn, EarlierCompletionRetiresLaterOnesAndStartsTheFlush) {
    CTestConn conn;
    conn.AddIo();
    TestOp* write1 = conn.Issue("w1");
    TestOp* write2 = conn.Issue("w2");
    conn.Issue("flush", Platform::IO_OP_KIND_START_WHEN_FIRST);
    TestOp* read = conn.Issue("r");

    conn.Complete(write2, 2);
    conn.Complete(read, 3);  // completes before the flush has even started
    EXPECT_EQ(conn.Outstanding(), (Names{"w1", "w2", "flush", "r"}));
    // One call clears the whole list: it retires w1 and the finished w2, stops at the pending
    // flush and starts it, then retires the flush and finds r already finished behind it.
    conn.Complete(write1, 1);
    EXPECT_EQ(conn.Calls(), (Names{"w2", "r", "w1", "flush"}));
    EXPECT_TRUE(conn.Outstanding().empty());
    conn.ReleaseIo();
    EXPECT_EQ(conn.m_idleCalls, 1u);
}

TEST(IoConn, IdsWrapToOneAndStayOrdered) {
    CTestConn conn;
    conn.AddIo();
    // The first NextId gives 0xFFFFFFFF. The next increment overflows to 0, which means uncounted,
    // so 1 is given instead.
    CIoConnTestPeer::SetIds(conn, 0xFFFFFFFE, 0xFFFFFFFE);
    TestOp* before = conn.Issue("before");
    TestOp* after = conn.Issue("after");
    EXPECT_EQ(before->id, 0xFFFFFFFFu);
    EXPECT_EQ(after->id, 1u);
    EXPECT_TRUE(conn.IsRetired(0xFFFFFFFE));
    EXPECT_FALSE(conn.IsRetired(0xFFFFFFFF));
    EXPECT_FALSE(conn.IsRetired(1));

    conn.Complete(before, 0);
    EXPECT_TRUE(conn.IsRetired(0xFFFFFFFF));
    EXPECT_FALSE(conn.IsRetired(1));
    conn.Complete(after, 0);
    // Still retired after the wrap: 1 - 0xFFFFFFFF is 2 in 32-bit arithmetic, which is not
    // negative.
    EXPECT_TRUE(conn.IsRetired(0xFFFFFFFF));
    EXPECT_TRUE(conn.IsRetired(1));
    EXPECT_FALSE(conn.IsRetired(2));
    conn.ReleaseIo();
}

TEST(IoConn, UncountedOperationsDoNotAdvanceTheRetiredId) {
    CTestConn conn;
    conn.AddIo();
    TestOp* counted = conn.Issue("counted");
    TestOp* uncounted = conn.Issue("uncounted");
    // The operation had already been given id 2; clearing it makes RetireOp leave m_lastRetiredId
    // at 1.
    uncounted->id = 0;
    TestOp* last = conn.Issue("last");
    conn.Complete(counted, 0);
    conn.Complete(uncounted, 0);
    EXPECT_TRUE(conn.IsRetired(1));
    EXPECT_FALSE(conn.IsRetired(2));
    conn.Complete(last, 0);
    // Ids 1 and 3 were given; two counted retirements reach 2, not 3.
    EXPECT_TRUE(conn.IsRetired(2));
    EXPECT_FALSE(conn.IsRetired(3));
    conn.ReleaseIo();
}

TEST(IoConn, HandlerThatKeepsTheOperationDelaysItsRetirement) {
    CTestConn conn;
    conn.AddIo();
    TestOp* kept = conn.Issue("kept");
    const uint32_t id = kept->id;
    // With an answer of 0, Complete returns before it takes the lock, so the operation stays
    // linked and pending and holds its I/O count. The same record can then be completed again.
    conn.m_answer = 0;
    conn.Complete(kept, 0);
    EXPECT_FALSE(conn.IsRetired(id));
    EXPECT_EQ(conn.Outstanding(), (Names{"kept"}));
    conn.m_answer = 1;
    conn.Complete(kept, 0);
    EXPECT_TRUE(conn.IsRetired(id));
    conn.ReleaseIo();
    EXPECT_EQ(conn.m_idleCalls, 1u);
}

TEST(IoConn, InsertBeforeKeepsListOrder) {
    CTestConn conn;
    conn.AddIo();
    TestOp* parent = conn.Issue("parent");
    conn.Issue("piece", Platform::IO_OP_KIND_IO, parent);
    EXPECT_EQ(conn.Outstanding(), (Names{"piece", "parent"}));
    // The piece was issued later but stands first, so the parent must wait for it. Completing the
    // piece then retires both.
    conn.Complete(parent, 0);
    EXPECT_EQ(conn.Outstanding(), (Names{"piece", "parent"}));
    conn.Complete(conn.FirstOp(), 0);
    EXPECT_TRUE(conn.Outstanding().empty());
    conn.ReleaseIo();
}

TEST(IoConn, RetirementSetsTheWaiterEvent) {
    CTestConn conn;
    conn.AddIo();
    TestOp* op = conn.Issue("waited");
    Platform::CIoWaitEvent* event = Platform::CIoWaitEvent::Create();
    // Create gave the test's reference. RetireOp drops this second one after signalling, so the
    // event is still valid for the Wait that follows and the test's Release destroys it.
    event->AddRef();  // the operation's reference
    op->waiterEvent = event;
    EXPECT_FALSE(event->Wait(0));
    conn.Complete(op, 0);
    EXPECT_TRUE(event->Wait(0));
    event->Release();
    conn.ReleaseIo();
}

TEST(IoConn, ManyThreadsCompletingInAnyOrderRetireEverythingOnce) {
    constexpr unsigned OPS = 2000;
    constexpr unsigned THREADS = 4;
    CTestConn conn;
    conn.AddIo();
    std::vector<IoOp*> ops;
    // Every tenth operation is start-when-first, 200 of the 2000, and the very last is one of
    // them. The remaining 1800 are completed by the threads.
    for (unsigned i = 0; i < OPS; ++i)
        ops.push_back(conn.Issue(
            i % 10 == 9 ? "first" : "io",
            i % 10 == 9 ? Platform::IO_OP_KIND_START_WHEN_FIRST : Platform::IO_OP_KIND_IO));
    // Start-when-first operations are started by the retirement walk, never
    // completed from outside.
    std::vector<IoOp*> completions;
    // The flags are read before any thread starts, because completing one operation can free
    // others.
    for (IoOp* op : ops) {
        if (!(op->flags & Platform::IO_OP_FLAG_START_WHEN_FIRST))
            completions.push_back(op);
    }
    // The fixed seed repeats the same shuffle on every run; the interleaving of the threads still
    // varies.
    std::shuffle(completions.begin(), completions.end(), std::mt19937(7));
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            // Thread t takes the entries t, t + 4, t + 8 and so on, so each operation is completed
            // by exactly one thread.
            for (size_t i = t; i < completions.size(); i += THREADS)
                conn.Complete(completions[i], 0);
        });
    for (std::thread& thread : threads)
        thread.join();
    // One handler call per operation shows that none was started or completed twice. The test's
    // own count is still held, so OnIoIdle has not run.
    EXPECT_EQ(conn.Calls().size(), size_t(OPS));
    EXPECT_TRUE(conn.Outstanding().empty());
    EXPECT_TRUE(conn.IsRetired(OPS));
    EXPECT_FALSE(conn.IsRetired(OPS + 1));
    EXPECT_EQ(conn.m_idleCalls, 0u);
    conn.ReleaseIo();
    EXPECT_EQ(conn.m_idleCalls, 1u);
}

TEST(IoConn, PostCompletesOnTheBoundPoolsThread) {
    PlatformInit();  // as binding does
    CTestConn conn;
    conn.AddIo();
    conn.SetThreadPool(THREAD_POOL_FILE);
    EXPECT_EQ(conn.GetThreadPool(), unsigned(THREAD_POOL_FILE));
    TestOp* op = conn.Issue("posted");
    Platform::CIoWaitEvent* retired = Platform::CIoWaitEvent::Create();
    retired->AddRef();  // the operation's reference
    op->waiterEvent = retired;
    conn.Post(op, 42);
    // The handler ran before the event was set, so the fields it recorded can be checked once this
    // returns.
    ASSERT_TRUE(retired->Wait(IO_CONN_TEST_TIMEOUT_MS));
    retired->Release();
    EXPECT_EQ(conn.m_lastBytes, 42u);
    EXPECT_EQ(conn.m_lastThreadName.substr(0, 14), u"ThreadPoolFile");
    EXPECT_TRUE(conn.Outstanding().empty());
    // The pool thread drops the operation's count after the retirement.
    conn.ReleaseIo();
    // The test and the pool thread each drop a count, and whichever comes last runs OnIoIdle,
    // possibly on the pool thread. Hence the wait before the count of calls is read.
    ASSERT_TRUE(conn.m_idle.Wait(IO_CONN_TEST_TIMEOUT_MS));
    EXPECT_EQ(conn.m_idleCalls, 1u);
}

TEST(IoConn, MisuseAsserts) {
    CAssertCatcher catcher;
    CTestConn conn;
    conn.NextId();
    EXPECT_TRUE(catcher.Saw("m_lockCount"));

    catcher.Clear();
    // The count is already 0. ReleaseIo returns after the assert, so the count does not wrap to
    // 0xFFFFFFFF and OnIoIdle does not run.
    conn.ReleaseIo();
    EXPECT_TRUE(catcher.Saw("m_ioCount"));
    EXPECT_EQ(conn.m_idleCalls, 0u);

    catcher.Clear();
    // The first binding passes, as the pool is still THREAD_POOLS; the second one raises the
    // assert.
    conn.SetThreadPool(THREAD_POOL_FILE);
    conn.SetThreadPool(THREAD_POOL_SOCKET);
    EXPECT_TRUE(catcher.Saw("m_threadPool == THREAD_POOLS"));

    catcher.Clear();
    CTestConn other;
    TestOp op(Platform::IO_OP_KIND_IO, "other");
    other.PrepareOp(&op);
    // PrepareOp claims an operation only when it has no owner, so this one stays with `other`.
    // DetachOp below likewise leaves a foreign owner in place.
    conn.PrepareOp(&op);
    EXPECT_TRUE(catcher.Saw("op->ioConn == this"));
    catcher.Clear();
    conn.DetachOp(&op);
    EXPECT_TRUE(catcher.Saw("op->ioConn == this"));
    EXPECT_EQ(op.ioConn, &other);
}

}  // namespace
