// The water's wave transforms against their peers: the 64 x 64 backward
// two-dimensional transform, ours against FFTW (planned with FFTW_MEASURE)
// and KissFFT; and one frame of the water's work (spectrum, displacement,
// the three transforms, scaling, the grid's vertices and normals) run as
// the frame's jobs, against the same frame with the peer's transforms.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Map/Water/WaterJobs.h"
#include "Engine/Map/Water/WaterTestSim.h"
#include "Engine/Map/Water/WaterWorks.h"

#include <fftw3.h>
#include <kiss_fftnd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

using namespace NWater;

WaterTile WaterBenchRandomTile() {
    std::mt19937 random(173);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    WaterTile tile(WATER_TILE_VALUES);
    for (WaterComplex& v : tile)
        v = {value(random), value(random)};
    return tile;
}

// The peers' in-place transforms of one tile (both store complex values as
// two floats, as the tile does).
class CWaterBenchFftw {
public:
    explicit CWaterBenchFftw(WaterComplex* tile)
        : m_plan(fftwf_plan_dft_2d(int(WATER_N), int(WATER_N), reinterpret_cast<fftwf_complex*>(tile),
                                   reinterpret_cast<fftwf_complex*>(tile), FFTW_BACKWARD, FFTW_MEASURE)) {}
    ~CWaterBenchFftw() { fftwf_destroy_plan(m_plan); }
    void Run(WaterComplex* tile) const {
        fftwf_execute_dft(m_plan, reinterpret_cast<fftwf_complex*>(tile), reinterpret_cast<fftwf_complex*>(tile));
    }

private:
    fftwf_plan m_plan;
};

class CWaterBenchKiss {
public:
    CWaterBenchKiss() : m_config(kiss_fftnd_alloc(s_dims, 2, 1, nullptr, nullptr)), m_out(WATER_TILE_VALUES) {}
    ~CWaterBenchKiss() { kiss_fft_free(m_config); }
    void Run(WaterComplex* tile) {
        kiss_fftnd(m_config, reinterpret_cast<const kiss_fft_cpx*>(tile), m_out.data());
        std::memcpy(tile, m_out.data(), sizeof(WaterComplex) * WATER_TILE_VALUES);
    }

private:
    static inline const int s_dims[2] = {int(WATER_N), int(WATER_N)};
    kiss_fftnd_cfg m_config;
    std::vector<kiss_fft_cpx> m_out;
};

// The largest difference between two tiles' values.
float WaterBenchLargestDifference(const WaterTile& a, const WaterTile& b) {
    float largest = 0.0f;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max({largest, std::fabs(a[i].re - b[i].re), std::fabs(a[i].im - b[i].im)});
    return a.size() == b.size() ? largest : INFINITY;
}

void WaterBenchTransform(benchmark::State& state, const std::function<void(WaterComplex*)>& peer) {
    const WaterTile input = WaterBenchRandomTile();
    WaterTile tile = input;
    WaterComplex twiddles[WATER_N / 2];
    WaterWorksBuildTwiddles(twiddles);
    // Both sides compute the same transform (values of the unnormalised
    // sum reach about 64; single precision leaves a few thousandths).
    WaterTile peerTile = input;
    WaterWorksFft(tile.data(), twiddles);
    peer(peerTile.data());
    if (WaterBenchLargestDifference(tile, peerTile) > 0.01f) {
        state.SkipWithError("our transform and the peer's differ");
        return;
    }
    BenchRatioLoop(
        state, [&] { WaterWorksFft(tile.data(), twiddles); }, [&] { peer(tile.data()); },
        [&] { tile = input; });
}

void BM_WaterFftAgainstFftw(benchmark::State& state) {
    WaterTile scratch(WATER_TILE_VALUES);
    const CWaterBenchFftw fftw(scratch.data());
    WaterBenchTransform(state, [&](WaterComplex* tile) { fftw.Run(tile); });
}

void BM_WaterFftAgainstKissFft(benchmark::State& state) {
    CWaterBenchKiss kiss;
    WaterBenchTransform(state, [&](WaterComplex* tile) { kiss.Run(tile); });
}

// The frame as the module queues its jobs against the same work in the
// same order with the peer's transforms.
void WaterBenchFrameAgainst(benchmark::State& state, WaterSim& sim,
                            const std::function<void(WaterComplex*)>& peer) {
    WaterJobPoolCreate();
    BenchRatioLoop(
        state,
        [&] {
            WaterJobsQueueSpectrum(sim.params);
            WaterJobsQueueTransforms(sim.params);
            WaterJobsQueueVertices(sim.params);
            WaterJobSync();
        },
        [&] { sim.Frame(sim.params.time, peer); }, [&] { sim.params.time += 1.0f / 30.0f; });
    WaterJobPoolDestroy();
}

void BM_WaterFrameAgainstFftw(benchmark::State& state) {
    WaterSim sim(40.0f, {25.0f, 10.0f}, 1.0f);
    const CWaterBenchFftw fftw(sim.h.data());
    WaterBenchFrameAgainst(state, sim, [&](WaterComplex* tile) { fftw.Run(tile); });
}

void BM_WaterFrameAgainstKissFft(benchmark::State& state) {
    WaterSim sim(40.0f, {25.0f, 10.0f}, 1.0f);
    CWaterBenchKiss kiss;
    WaterBenchFrameAgainst(state, sim, [&](WaterComplex* tile) { kiss.Run(tile); });
}

BENCHMARK(BM_WaterFftAgainstFftw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaterFftAgainstKissFft)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaterFrameAgainstFftw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaterFrameAgainstKissFft)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "the 64 x 64 backward transform against FFTW (FFTW_MEASURE) and KissFFT "
                               "(WaterFft...); one frame of the water's work, its jobs on the calling thread, "
                               "against the same frame with the peer's transforms (WaterFrame...):");
}
