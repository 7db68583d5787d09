// A camera's light selection: 1,000 candidates whose keys drift a little
// each frame, kept in a fade set of 63 (the renderer's capacity), against
// std::partial_sort of the same keys to the preselection's 78 best. The fade
// set also looks every candidate up among its members, settles them and
// marks its filter, so the peer is the bound of the key work alone.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Map/Structure/FadeSet.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

enum : uint32_t {
    FADE_SET_BENCH_CANDIDATES = 1000,
    FADE_SET_BENCH_CAPACITY = 63,
    FADE_SET_BENCH_BEST = FADE_SET_BENCH_CAPACITY * 5 / 4,
};

class CFadeSetBenchWorld {
public:
    CFadeSetBenchWorld() : m_random(174), m_objects(FADE_SET_BENCH_CANDIDATES), m_keys(FADE_SET_BENCH_CANDIDATES) {
        std::uniform_real_distribution<float> key(0.0f, 100.0f);
        for (uint32_t i = 0; i < FADE_SET_BENCH_CANDIDATES; ++i) {
            m_objects[i] = &m_storage[i];
            m_keys[i] = key(m_random);
        }
        std::shuffle(m_objects.begin(), m_objects.end(), m_random);
    }

    // The next frame's keys (untimed).
    void NextFrame() {
        std::uniform_real_distribution<float> step(-0.5f, 0.5f);
        for (float& key : m_keys)
            key = std::max(0.0f, key + step(m_random));
    }

    void* const* Objects() const { return m_objects.data(); }
    const std::vector<float>& Keys() const { return m_keys; }

private:
    std::mt19937 m_random;
    char m_storage[FADE_SET_BENCH_CANDIDATES] = {};
    std::vector<void*> m_objects;
    std::vector<float> m_keys;
};

void BM_FadeSetUpdate(benchmark::State& state) {
    CFadeSetBenchWorld world;
    CFadeSet set;
    set.Init(FADE_SET_BENCH_CAPACITY, 252, 0.25f, 0.1f);
    std::vector<float> sorted;
    float checksum = 0;
    uint32_t frames = 0;
    BenchRatioLoop(
        state,
        [&] {
            set.Advance(1.0f / 30.0f);
            set.Update(FADE_SET_BENCH_CANDIDATES, world.Objects(), world.Keys().data(), nullptr);
        },
        [&] {
            sorted = world.Keys();
            std::partial_sort(sorted.begin(), sorted.begin() + FADE_SET_BENCH_BEST, sorted.end());
            checksum += sorted[0];
        },
        // Both sides see the same frame: a new one before ours.
        [&] {
            if (frames++ % 2 == 0)
                world.NextFrame();
        });
    void* object = nullptr;
    float alpha = 0;
    uint32_t members = 0;
    for (const FadeSetEntry* entry = set.Next(nullptr, &object, &alpha); entry; entry = set.Next(entry, &object, &alpha))
        ++members;
    if (members != FADE_SET_BENCH_CAPACITY)
        state.SkipWithError("the fade set is not full");
    benchmark::DoNotOptimize(checksum);
}

BENCHMARK(BM_FadeSetUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "Fade set updates of 1,000 candidates into 63 members against std::partial_sort "
                               "of their keys (FadeSetUpdate):");
}
