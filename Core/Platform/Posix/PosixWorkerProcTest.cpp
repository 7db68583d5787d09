/*
 * Checks the worker-procedure list on its own CWorkerProc objects, first from one thread and then
 * under contention. A table of distinct procedures stands in for real work: each counts its calls,
 * notes the thread number and answers a limit the test has set. The tests read these shared
 * globals after Run, so they reset them before they count.
 */
#include "Core/Platform/Common/ThreadPool.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Has to be a multiple of the writer count in the concurrent test, which splits the table evenly.
constexpr unsigned WORKER_TEST_PROCS = 16;

// Atomic because two runner threads may be in the same procedure at once; the limits are plain, as
// they are only written while no runner exists.
std::atomic<unsigned> s_workerTestCalls[WORKER_TEST_PROCS];
std::atomic<unsigned> s_workerTestLastThread{0};
uint32_t s_workerTestLimits[WORKER_TEST_PROCS];

// Distinct procedures, each counting its calls and answering its limit.
template <unsigned N>
uint32_t WorkerTestProc(unsigned threadNumber) {
    s_workerTestCalls[N].fetch_add(1);
    s_workerTestLastThread.store(threadNumber);
    return s_workerTestLimits[N];
}

template <unsigned... N>
constexpr std::array<FWorkerProc, sizeof...(N)> WorkerTestProcTable(
    std::integer_sequence<unsigned, N...>) {
    // Expands to WorkerTestProc<0> up to WorkerTestProc<15>, so that index i in the table matches
    // index i in the counters and limits.
    return {WorkerTestProc<N>...};
}
constexpr std::array<FWorkerProc, WORKER_TEST_PROCS> s_workerTestProcs =
    WorkerTestProcTable(std::make_integer_sequence<unsigned, WORKER_TEST_PROCS>{});

void WorkerTestReset() {
    for (unsigned i = 0; i < WORKER_TEST_PROCS; ++i) {
        s_workerTestCalls[i].store(0);
        s_workerTestLimits[i] = WORKER_PROC_NO_LIMIT;
    }
}

TEST(WorkerProc, AddAndRemoveAnswerWhetherListed) {
    WorkerTestReset();
    CWorkerProc list;
    FWorkerProc a = s_workerTestProcs[0];
    FWorkerProc b = s_workerTestProcs[1];
    EXPECT_EQ(list.Add(a), 1u);
    EXPECT_EQ(list.Add(a), 0u);
    EXPECT_EQ(list.Remove(b), 0u);
    EXPECT_EQ(list.Add(b), 1u);
    EXPECT_EQ(list.Remove(a), 1u);
    EXPECT_EQ(list.Remove(a), 0u);
    // The removal of a ended with no other walk under way, so its node went to the head of the
    // free list and this Add takes it again.
    EXPECT_EQ(list.Add(a), 1u);
    EXPECT_EQ(list.Remove(b), 1u);
    list.Run(1);
    EXPECT_EQ(s_workerTestCalls[0].load(), 1u);
    EXPECT_EQ(s_workerTestCalls[1].load(), 0u);
}

// The answer starts at WORKER_PROC_NO_LIMIT and only falls: 100, 5 and 40 give 5 in whatever order
// the list calls them, and an empty list leaves the start value.
TEST(WorkerProc, RunCallsEachOnceAndAnswersTheSmallestLimit) {
    const struct {
        std::vector<uint32_t> limits;
        uint32_t answer;
    } cases[] = {
        {{}, WORKER_PROC_NO_LIMIT},
        {{5}, 5},
        {{100, 5, 40}, 5},
        {{WORKER_PROC_NO_LIMIT, 0, 7}, 0},
        {{WORKER_PROC_NO_LIMIT, WORKER_PROC_NO_LIMIT}, WORKER_PROC_NO_LIMIT},
    };
    for (const auto& c : cases) {
        WorkerTestReset();
        CWorkerProc list;
        // Added in reverse, so the list has to sort them.
        for (unsigned i = static_cast<unsigned>(c.limits.size()); i-- > 0;) {
            s_workerTestLimits[i] = c.limits[i];
            list.Add(s_workerTestProcs[i]);
        }
        EXPECT_EQ(list.Run(7), c.answer);
        for (unsigned i = 0; i < WORKER_TEST_PROCS; ++i)
            EXPECT_EQ(s_workerTestCalls[i].load(), i < c.limits.size() ? 1u : 0u) << i;
        // With no procedure listed, nothing stores the thread number.
        if (!c.limits.empty()) {
            EXPECT_EQ(s_workerTestLastThread.load(), 7u);
        }
    }
}

TEST(WorkerProc, NullProcedureAssertsAndAnswersZero) {
    CWorkerProc list;
    CAssertCatcher catcher;
    // A null procedure has the key of the list's head and would be called by Run if it were
    // linked, so it is turned away. The catcher lets the code go on past the assertion to the
    // return of 0.
    EXPECT_EQ(list.Add(nullptr), 0u);
    EXPECT_EQ(list.Remove(nullptr), 0u);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"workerProc", "workerProc"}));
    EXPECT_EQ(list.Run(1), WORKER_PROC_NO_LIMIT);
}

// Threads add and remove procedures of their own while others walk the
// list; afterwards exactly the procedures each thread left listed are there.
TEST(WorkerProc, ConcurrentAddRemoveAndRunKeepTheList) {
    WorkerTestReset();
    CWorkerProc list;
    CAssertCatcher catcher;
    constexpr unsigned writers = 4;
    constexpr unsigned perWriter = WORKER_TEST_PROCS / writers;
    constexpr unsigned rounds = 20000;
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < writers; ++w) {
        threads.emplace_back([&list, w] {
            for (unsigned r = 0; r < rounds; ++r) {
                // Writer 2 cycles through entries 8 to 11. No two writers share a procedure, so
                // each Add and Remove must answer 1, although the writers keep changing
                // neighbouring nodes of one list.
                const FWorkerProc proc = s_workerTestProcs[w * perWriter + r % perWriter];
                if (list.Add(proc) != 1)
                    ADD_FAILURE() << "listed twice";
                if (list.Remove(proc) != 1)
                    ADD_FAILURE() << "not listed";
            }
            // Leaves the first procedure of each writer listed.
            list.Add(s_workerTestProcs[w * perWriter]);
        });
    }
    // These walks overlap the removals, so retired nodes often cannot be reused at once.
    for (unsigned runner = 0; runner < 2; ++runner)
        threads.emplace_back([&list, &done, runner] {
            while (!done.load())
                list.Run(runner + 1);
        });
    for (unsigned w = 0; w < writers; ++w)
        threads[w].join();
    // Set only after the writers are joined, so the runners keep walking through all the changes.
    done.store(true);
    for (unsigned t = writers; t < threads.size(); ++t)
        threads[t].join();

    // Add serves as the probe: entries 0, 4, 8 and 12 were left listed and answer 0, the other
    // twelve answer 1.
    for (unsigned i = 0; i < WORKER_TEST_PROCS; ++i)
        EXPECT_EQ(list.Add(s_workerTestProcs[i]), i % perWriter == 0 ? 0u : 1u) << i;
    EXPECT_EQ(catcher.Count(), 0u);
}

}  // namespace
