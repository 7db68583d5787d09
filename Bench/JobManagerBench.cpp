// Fan-out of 10,000 small jobs in two stages split by a barrier: the job
// manager against a plain pool of std::threads doing the same work.

#include "Bench/BenchRatioReporter.h"
#include "Services/JobManager/JobManager.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Times one two-stage workload on two schedulers. Both sides hash 10,000 blocks of 64 bytes with
// JmBenchWork and fold the results into one shared atomic, so the comparison is about queueing,
// waking and waiting. Blocks are filled before the timed loops, and main pairs the two results by
// name to print their ratio.
constexpr int JM_BENCH_JOBS = 10000;

// The work of one job: a little arithmetic over its own bytes.
uint32_t JmBenchWork(const uint8_t* data) {
    uint32_t hash = 2166136261u;
    for (int round = 0; round < 8; ++round) {
        for (int i = 0; i < 64; ++i)
            hash = (hash ^ data[i]) * 16777619u;
    }
    return hash;
}

// Takes each job's hash so the compiler can't drop the work. Xor gives the same result in any
// order, so relaxed ordering is enough.
std::atomic<uint32_t> s_jmBenchSink;

void JmBenchJob(JmJob* job) {
    s_jmBenchSink.fetch_xor(JmBenchWork(job->data), std::memory_order_relaxed);
}

unsigned JmBenchThreads() {
    JmSetupData setup;
    // The std::thread pool gets its size from the job manager's default setup, not from a number
    // of its own.
    JmSetupDefaults(&setup);
    return setup.threadCount;
}

void BM_JobManagerFanOut(benchmark::State& state) {
    JmStartup(nullptr);
    std::vector<JmJob*> jobs(JM_BENCH_JOBS);
    for (int i = 0; i < JM_BENCH_JOBS; ++i) {
        jobs[i] = JobManagerJobCreate();
        // Block i holds the low byte of i 64 times: job 300 gets bytes of 44. The pool's data is
        // filled the same way.
        std::memset(jobs[i]->data, i & 0xFF, 64);
    }
    JmGroup* group = JobManagerGroupCreate();
    for (auto _ : state) {
        for (int i = 0; i < JM_BENCH_JOBS; ++i) {
            // Goes in before job 5000 is added, so jobs 0 to 4999 form the first stage.
            if (i == JM_BENCH_JOBS / 2)
                JobManagerGroupBarrier(group);
            // The same job objects are added again in every iteration, which relies on the sync
            // below having finished the previous round.
            JobManagerJobSetProc(jobs[i], JmBenchJob);
            JobManagerGroupAddJob(group, jobs[i]);
        }
        JobManagerGroupSync(group);
    }
    JobManagerGroupDestroy(group);
    for (JmJob* job : jobs)
        JobManagerJobFree(job);
    JmShutdown();
    state.SetItemsProcessed(state.iterations() * JM_BENCH_JOBS);
}
// Wall time counts, because the work runs on other threads and the calling thread's CPU time would
// miss it.
BENCHMARK(BM_JobManagerFanOut)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same on std::threads: a locked queue, and the barrier as a wait for
// the first half to finish before the second half is queued.
class CJmBenchStdPool {
public:
    explicit CJmBenchStdPool(unsigned threads) {
        for (unsigned i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { Run(); });
    }
    // Workers return on m_quit even with entries still queued, so callers must Wait first if all
    // posted work has to run.
    ~CJmBenchStdPool() {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_quit = true;
        }
        m_ready.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }
    void Post(const uint8_t* data) {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_queue.push_back(data);
            // Counts queued and running blocks together. An empty queue alone would let Wait
            // return while workers were still hashing.
            ++m_pending;
        }
        m_ready.notify_one();
    }
    void Wait() {
        std::unique_lock<std::mutex> hold(m_lock);
        m_idle.wait(hold, [this] { return m_pending == 0; });
    }

private:
    void Run() {
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;) {
            m_ready.wait(hold, [this] { return m_quit || !m_queue.empty(); });
            if (m_quit)
                return;
            const uint8_t* data = m_queue.front();
            m_queue.pop_front();
            // The hash runs without the lock so workers overlap; the lock is retaken before
            // m_pending and the queue are touched again.
            hold.unlock();
            s_jmBenchSink.fetch_xor(JmBenchWork(data), std::memory_order_relaxed);
            hold.lock();
            if (--m_pending == 0)
                m_idle.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_ready;
    std::condition_variable m_idle;
    std::deque<const uint8_t*> m_queue;
    int m_pending = 0;
    bool m_quit = false;
    std::vector<std::thread> m_threads;
};

void BM_StdThreadPoolFanOut(benchmark::State& state) {
    std::vector<uint8_t> data(size_t(JM_BENCH_JOBS) * 64);
    for (int i = 0; i < JM_BENCH_JOBS; ++i)
        std::memset(&data[size_t(i) * 64], i & 0xFF, 64);
    CJmBenchStdPool pool(JmBenchThreads());
    for (auto _ : state) {
        for (int i = 0; i < JM_BENCH_JOBS; ++i) {
            if (i == JM_BENCH_JOBS / 2)
                pool.Wait();
            pool.Post(&data[size_t(i) * 64]);
        }
        pool.Wait();
    }
    state.SetItemsProcessed(state.iterations() * JM_BENCH_JOBS);
}
BENCHMARK(BM_StdThreadPoolFanOut)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Fan-out of 10,000 jobs, the std::thread pool's time over ours:",
                               {{"FanOut", "JobManagerFanOut", "StdThreadPoolFanOut"}});
}
