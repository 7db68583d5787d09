// Allocation and free of mixed sizes through a segregated-fit arena (its
// thread caches in front of the memory lock) against the C library's malloc
// and free, on one thread, four and eight. Prints malloc's time over ours at the end.

#include "Bench/BenchRatioReporter.h"
#include "Core/Platform/Common/Mem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
    std::vector<CBenchPair> pairs;
    for (const char* threads : {"threads:1", "threads:4", "threads:8"})
        pairs.push_back({std::string("MixedAllocFree/") + threads,
                         std::string("MixedAllocFree<CArenaAllocator>/") + threads,
                         std::string("MixedAllocFree<CSystemAllocator>/") + threads});
    return BenchMainWithRatios(argc, argv, "Mixed allocation and free, malloc's time over the arena's:", pairs);
}
