// Posting and running 1,000,000 empty callbacks on the Compute pool with one
// thread and with four, against a plain std::thread and condition-variable
// queue with as many workers. A pool's thread count is fixed before the
// platform starts, so each pool run happens in a child process of its own,
// which measures itself and reports through a pipe. Prints the plain
// queue's time over the pool's at the end.

#include "Bench/BenchRatioReporter.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/ThreadPool.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr unsigned BENCH_CALLBACKS = 1000000;

// Counts the calls; the last one sets the event.
struct CBenchCount {
    std::atomic<unsigned> remaining{BENCH_CALLBACKS};
    CEvent done;

    static void Run(void* argument) {
        CBenchCount& self = *static_cast<CBenchCount*>(argument);
        if (self.remaining.fetch_sub(1, std::memory_order_relaxed) == 1)
            self.done.Signal();
    }
};

using CBenchClock = std::chrono::steady_clock;

double BenchSeconds(CBenchClock::time_point start) {
    return std::chrono::duration<double>(CBenchClock::now() - start).count();
}

// In a child: posts and runs the callbacks on a pool of `threads` Compute
// threads and answers the seconds it took, or a negative value on failure.
double BenchPoolInChild(unsigned threads) {
    int ends[2];
    if (pipe(ends))
        return -1;
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (!child) {
        close(ends[0]);
        ThreadPoolSetThreadPoolCount(THREAD_POOL_COMPUTE, threads);
        ThreadPoolGetComputeThreadCount();  // starts the platform outside the timing
        CBenchCount count;
        const CBenchClock::time_point start = CBenchClock::now();
        for (unsigned i = 0; i < BENCH_CALLBACKS; ++i)
            ThreadPoolPostCallback(CBenchCount::Run, &count);
        const double seconds = count.done.Wait(600000) ? BenchSeconds(start) : -1;
        [[maybe_unused]] const ssize_t written = write(ends[1], &seconds, sizeof(seconds));
        _exit(0);
    }
    close(ends[1]);
    double seconds = -1;
    if (read(ends[0], &seconds, sizeof(seconds)) != sizeof(seconds))
        seconds = -1;
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return seconds;
}

// The plain peer: one locked queue, workers that take one call at a time.
class CBenchPlainQueue {
public:
    explicit CBenchPlainQueue(unsigned threads) {
        for (unsigned i = 0; i < threads; ++i)
            m_workers.emplace_back([this] { Work(); });
    }
    ~CBenchPlainQueue() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
        }
        m_ready.notify_all();
        for (std::thread& worker : m_workers)
            worker.join();
    }

    void Post(FThreadPoolCallback callback, void* argument) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_calls.emplace_back(callback, argument);
        }
        m_ready.notify_one();
    }

private:
    void Work() {
        for (;;) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_ready.wait(lock, [this] { return m_closing || !m_calls.empty(); });
            if (m_calls.empty())
                return;
            const std::pair<FThreadPoolCallback, void*> call = m_calls.front();
            m_calls.pop_front();
            lock.unlock();
            call.first(call.second);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::pair<FThreadPoolCallback, void*>> m_calls;
    bool m_closing = false;
    std::vector<std::thread> m_workers;
};

double BenchPlain(unsigned threads) {
    CBenchPlainQueue queue(threads);
    CBenchCount count;
    const CBenchClock::time_point start = CBenchClock::now();
    for (unsigned i = 0; i < BENCH_CALLBACKS; ++i)
        queue.Post(CBenchCount::Run, &count);
    return count.done.Wait(600000) ? BenchSeconds(start) : -1;
}

void BM_ComputePool(benchmark::State& state) {
    const unsigned threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        const double seconds = BenchPoolInChild(threads);
        if (seconds < 0) {
            state.SkipWithError("the pool run failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * BENCH_CALLBACKS);
}

void BM_PlainQueue(benchmark::State& state) {
    const unsigned threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        const double seconds = BenchPlain(threads);
        if (seconds < 0) {
            state.SkipWithError("the queue run failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * BENCH_CALLBACKS);
}

BENCHMARK(BM_ComputePool)->Arg(1)->Arg(4)->UseManualTime()->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainQueue)->Arg(1)->Arg(4)->UseManualTime()->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Empty callbacks, the plain queue's time over the pool's:",
                               {{"Callbacks/1", "ComputePool/1", "PlainQueue/1"},
                                {"Callbacks/4", "ComputePool/4", "PlainQueue/4"}});
}
