// Allocation and free of mixed sizes through a segregated-fit arena (its
// thread caches in front of the memory lock) against the C library's malloc
// and free, on one thread, four and eight. Prints the time ratios at the end.

#include "Core/Platform/Common/Mem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

namespace {

constexpr unsigned BENCH_LIVE_BLOCKS = 256;
constexpr unsigned BENCH_SIZE_COUNT = 1024;
constexpr double BENCH_MIN_SECONDS = 0.2;

// Mostly small requests, some medium, a few large; the same for every run.
struct CBenchSizes {
    unsigned sizes[BENCH_SIZE_COUNT];

    CBenchSizes() {
        uint32_t state = 2463534242u;
        for (unsigned& size : sizes) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const unsigned pick = state % 100;
            size = pick < 70 ? 8 + state % 120 : pick < 95 ? 128 + state % 2000 : 4096 + state % 16384;
        }
    }
};

const CBenchSizes s_benchSizes;

struct CArenaAllocator {
    static void* Alloc(unsigned bytes) {
        return MemAlloc(MEM_ARENA_TRANSIENT, bytes, 0, false, __FILE__, __LINE__,
                        MEM_CATEGORY_UNCATEGORIZED, 0);
    }
    static void Free(void* block) { MemFree(block); }
};

struct CSystemAllocator {
    static void* Alloc(unsigned bytes) { return malloc(bytes); }
    static void Free(void* block) { free(block); }
};

// Each iteration replaces every live block once, in a scattered order.
template <class TAllocator>
void BM_MixedAllocFree(benchmark::State& state) {
    void* live[BENCH_LIVE_BLOCKS] = {};
    unsigned next = static_cast<unsigned>(state.thread_index()) * 97;
    for (auto _ : state) {
        for (unsigned i = 0; i < BENCH_LIVE_BLOCKS; ++i) {
            const unsigned slot = (i * 89 + next) % BENCH_LIVE_BLOCKS;
            TAllocator::Free(live[slot]);
            live[slot] = TAllocator::Alloc(s_benchSizes.sizes[next++ % BENCH_SIZE_COUNT]);
            benchmark::DoNotOptimize(live[slot]);
        }
    }
    for (void* block : live)
        TAllocator::Free(block);
    state.SetItemsProcessed(state.iterations() * BENCH_LIVE_BLOCKS);
}

BENCHMARK_TEMPLATE(BM_MixedAllocFree, CArenaAllocator)
    ->MinTime(BENCH_MIN_SECONDS)->UseRealTime()->Threads(1)->Threads(4)->Threads(8);
BENCHMARK_TEMPLATE(BM_MixedAllocFree, CSystemAllocator)
    ->MinTime(BENCH_MIN_SECONDS)->UseRealTime()->Threads(1)->Threads(4)->Threads(8);

// Console output plus the arena-to-malloc ratio of each thread count.
class CMemBenchReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool arena = run.benchmark_name().find("CArenaAllocator") != std::string::npos;
            m_times[{run.threads, arena}] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        for (int threads : {1, 4}) {
            auto arena = m_times.find({threads, true});
            auto system = m_times.find({threads, false});
            if (arena == m_times.end() || system == m_times.end() || system->second <= 0)
                continue;
            printf("arena / malloc time, %d thread%s: %.2f\n", threads, threads > 1 ? "s" : "",
                   arena->second / system->second);
        }
    }

private:
    std::map<std::pair<int, bool>, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CMemBenchReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
