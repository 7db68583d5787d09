// The identifier cache against Abseil's flat_hash_set: 10,000 identifiers of
// a map's item range added, each looked up with as many misses, then removed.

#include "Bench/BenchRatioReporter.h"
#include "Services/IdCache/IdCache.h"

#include <absl/container/flat_hash_set.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Runs the same add, look up and remove round on CIdCache and on absl::flat_hash_set, fed from one
// shuffled identifier list. Both containers live outside the timed loop, so a round has to remove
// all it added for the next one to start from an empty container. Each side sums its hits, and the
// totals are compared after the loop, which checks the answers and gives the lookups a result that
// is used.
enum : uint32_t { ID_BENCH_COUNT = 10000 };

// Identifiers 1 to 20,000 shuffled: the first half is added, the second
// half is only looked up.
std::vector<uint32_t> IdBenchIdentifiers() {
    std::vector<uint32_t> ids(2 * ID_BENCH_COUNT);
    std::iota(ids.begin(), ids.end(), 1u);
    // The fixed seed gives every run of one build the same order.
    std::shuffle(ids.begin(), ids.end(), std::mt19937(74));
    return ids;
}

template <class TAdd, class TFind, class TRemove>
uint64_t IdBenchRound(const std::vector<uint32_t>& ids, TAdd&& add, TFind&& find, TRemove&& remove) {
    uint64_t found = 0;
    for (uint32_t i = 0; i < ID_BENCH_COUNT; ++i)
        add(ids[i]);
    // This walks all 20,000 identifiers, so a correct container adds exactly 10,000 hits per
    // round.
    for (uint32_t id : ids)
        found += find(id) ? 1 : 0;
    for (uint32_t i = 0; i < ID_BENCH_COUNT; ++i)
        remove(ids[i]);
    return found;
}

void BM_IdCacheAddFindRemove(benchmark::State& state) {
    const std::vector<uint32_t> ids = IdBenchIdentifiers();
    CIdCache ours;
    absl::flat_hash_set<uint32_t> peer;
    uint64_t ourFound = 0, peerFound = 0;
    BenchRatioLoop(
        state,
        [&] {
            // An index of 0 is a hit too; only a negative result counts as a miss.
            ourFound += IdBenchRound(
                ids, [&](uint32_t id) { ours.Add(id); }, [&](uint32_t id) { return ours.Find(id) >= 0; },
                [&](uint32_t id) { ours.Remove(id); });
        },
        [&] {
            peerFound += IdBenchRound(
                ids, [&](uint32_t id) { peer.insert(id); }, [&](uint32_t id) { return peer.contains(id); },
                [&](uint32_t id) { peer.erase(id); });
        });
    // Comparing the totals presumes that both sides ran equally many rounds.
    if (ourFound != peerFound || ours.Count() || !peer.empty())
        state.SkipWithError("the cache and the set found different identifiers");
}

BENCHMARK(BM_IdCacheAddFindRemove)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "10,000 identifiers added, found (with as many misses) and removed, the identifier "
                               "cache against Abseil's flat_hash_set (IdCacheAddFindRemove):");
}
