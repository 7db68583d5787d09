// Decoding and filtering 1,000 baked shadow tiles (delta-coded, as the map
// data holds most of them) into their pages on the job workers, one job a
// tile as the shadow window fills them, against copying the same number of
// page bytes with memcpy on one thread. The ratio is memcpy's time over
// ours: how close the decode comes to a plain copy of its output.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Map/Shadow/ShadowFormat.h"
#include "Engine/Map/Shadow/Windows/WinShadowTiles.h"
#include "Services/JobManager/JobManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t BENCH_TILES_X = 40;
constexpr uint32_t BENCH_TILES_Y = 25;  // 1,000 tiles
constexpr uint32_t BENCH_PAGE_PITCH = SHADOW_TILE_DIM * SHADOW_TEXEL_BYTES;
constexpr size_t BENCH_PAGE_BYTES = size_t(BENCH_PAGE_PITCH) * SHADOW_TILE_DIM;
constexpr double BENCH_MIN_SECONDS = 0.5;

// A delta tile of gently rolling ground, as the archive codec packs it.
ShadowTileData BenchTile(uint32_t seed) {
    std::vector<uint16_t> q(SHADOW_TILE_SAMPLES);
    for (uint32_t k = 0; k < SHADOW_TILE_SAMPLES; ++k) {
        const float x = float(k % SHADOW_TILE_DIM + seed);
        const float y = float(k / SHADOW_TILE_DIM);
        q[k] = uint16_t(32767.0f + 30000.0f * std::sin(x * 0.05f) * std::cos(y * 0.07f));
    }
    return ShadowEncodeTile(SHADOW_TILE_DELTA, float(seed % 7), float(seed % 7) + 50.0f, q.data());
}

void BM_DecodeVsMemcpy(benchmark::State& state) {
    JmStartup(nullptr);
    CShadowTileCache cache;
    cache.Init(BENCH_TILES_X, BENCH_TILES_Y);
    for (uint32_t y = 0; y < BENCH_TILES_Y; ++y) {
        for (uint32_t x = 0; x < BENCH_TILES_X; ++x) {
            const ShadowTileData tile = BenchTile(y * BENCH_TILES_X + x);
            cache.SetTile(x, y, tile.compressionMode, tile.payload.data(), uint32_t(tile.payload.size()));
        }
    }
    const size_t pages = size_t(BENCH_TILES_X) * BENCH_TILES_Y;
    std::vector<uint8_t> dest(pages * BENCH_PAGE_BYTES);
    const std::vector<uint8_t> source(dest.size(), 0x3C);
    JmGroup* group = JobManagerGroupCreate();
    if (!group) {
        state.SkipWithError("no job workers");
        JmShutdown();
        return;
    }
    auto decode = [&] {
        for (uint32_t y = 0; y < BENCH_TILES_Y; ++y)
            for (uint32_t x = 0; x < BENCH_TILES_X; ++x)
                cache.FillPage(group, int32_t(x), int32_t(y),
                               dest.data() + (size_t(y) * BENCH_TILES_X + x) * BENCH_PAGE_BYTES, BENCH_PAGE_PITCH);
        JobManagerGroupSync(group);
        cache.RetireJobs();
        benchmark::DoNotOptimize(dest.data());
    };
    // Every page is decoded, none left as the (0, 0) of a tile that could
    // not be: the peer copies as many bytes as the tiles give.
    decode();
    const std::vector<uint8_t> zeroPage(BENCH_PAGE_BYTES);
    for (size_t page = 0; page < pages; ++page) {
        if (std::memcmp(dest.data() + page * BENCH_PAGE_BYTES, zeroPage.data(), BENCH_PAGE_BYTES) == 0) {
            state.SkipWithError("a tile was not decoded");
            break;
        }
    }
    BenchRatioLoop(
        state, decode,
        [&] {
            for (size_t page = 0; page < pages; ++page)
                std::memcpy(dest.data() + page * BENCH_PAGE_BYTES, source.data() + page * BENCH_PAGE_BYTES,
                            BENCH_PAGE_BYTES);
            benchmark::DoNotOptimize(dest.data());
        });
    state.counters["workers"] = double(JmGetWorkerCount());
    cache.RetireJobs();
    cache.RetireJobs();
    JobManagerGroupDestroy(group);
    cache.Clear();
    JmShutdown();
}

BENCHMARK(BM_DecodeVsMemcpy)->Unit(benchmark::kMillisecond)->MinTime(BENCH_MIN_SECONDS)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Decoding 1,000 shadow tiles on the workers against memcpy of their pages:");
}
