// The water's wave transforms against their peers: the 64 x 64 backward
// two-dimensional transform, ours against FFTW (planned with FFTW_MEASURE)
// and KissFFT; and one frame of the water's work (spectrum, displacement,
// the three transforms, scaling, the grid's vertices and normals) run as
// the frame's jobs, against the same frame with the peer's transforms.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Map/Water/WaterJobs.h"
#include "Engine/Map/Water/WaterMesh.h"
#include "Engine/Map/Water/WaterWorks.h"

#include <fftw3.h>
#include <kiss_fftnd.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

using namespace NWater;

using WaterBenchTile = std::vector<WaterComplex>;

WaterBenchTile WaterBenchRandomTile() {
    std::mt19937 random(173);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    WaterBenchTile tile(WATER_TILE_VALUES);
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

void WaterBenchTransform(benchmark::State& state, const std::function<void(WaterComplex*)>& peer) {
    const WaterBenchTile input = WaterBenchRandomTile();
    WaterBenchTile tile = input;
    WaterComplex twiddles[WATER_N / 2];
    WaterWorksBuildTwiddles(twiddles);
    BenchRatioLoop(
        state, [&] { WaterWorksFft(tile.data(), twiddles); }, [&] { peer(tile.data()); },
        [&] { tile = input; });
}

void BM_WaterFftAgainstFftw(benchmark::State& state) {
    WaterBenchTile scratch(WATER_TILE_VALUES);
    const CWaterBenchFftw fftw(scratch.data());
    WaterBenchTransform(state, [&](WaterComplex* tile) { fftw.Run(tile); });
}

void BM_WaterFftAgainstKissFft(benchmark::State& state) {
    CWaterBenchKiss kiss;
    WaterBenchTransform(state, [&](WaterComplex* tile) { kiss.Run(tile); });
}

// The module's arrays and a frame's parameters.
struct WaterBenchFrame {
    WaterBenchTile h0 = WaterBenchTile(WATER_TILE_VALUES), h = h0, dx = h0, dy = h0;
    WaterComplex twiddles[WATER_N / 2];
    std::vector<float> attenuation = std::vector<float>(WATER_TILE_VALUES, 1.0f);
    std::vector<float> attenuationVertex = std::vector<float>(WATER_N);
    std::vector<WaterVertex> vertices = std::vector<WaterVertex>(WATER_VERTICES);
    WaterJobParams params{};

    WaterBenchFrame() {
        WaterWorksBuildTwiddles(twiddles);
        WaterWorksBuildAttenuationVertex(attenuationVertex.data());
        WaterMeshBuildVertices(vertices.data(), vertices.data() + vertices.size());
        params = {h0.data(), h.data(), dx.data(), dy.data(), twiddles, vertices.data(), attenuation.data(),
                  attenuationVertex.data(), 0.0f, 65536, 65536, 40.0f, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -500.0f},
                  1.0f, 0.0f, {25.0f, 10.0f}, {0.0f, 0.0f, 0.0f}};
    }

    // The frame as the module queues it.
    void Jobs() {
        WaterJobsQueueSpectrum(params);
        WaterJobsQueueTransforms(params);
        WaterJobsQueueVertices(params);
        WaterJobSync();
    }

    // The same work in the same order with the peer's transforms.
    template <class TPeer>
    void WithPeer(TPeer& peer) {
        WaterWorksCalcH0(params, h0.data());
        for (unsigned r = 0; r < WATER_HALF_ROWS; r += WATER_DISPLACEMENT_ROWS)
            WaterWorksDisplacement(params, r, WATER_DISPLACEMENT_ROWS);
        for (WaterBenchTile* array : {&h, &dx, &dy})
            peer.Run(array->data());
        for (unsigned q = 0; q < WATER_N / WATER_SCALE_ROWS; ++q) {
            WaterWorksScale(h.data(), q, 1.0f);
            WaterWorksScale(dx.data(), q, -params.choppiness);
            WaterWorksScale(dy.data(), q, -params.choppiness);
        }
        WaterWorksOuterVert(params, vertices.data() + WATER_TILE_VALUES);
        for (unsigned b = 0; b < WATER_N / WATER_INNER_ROWS; ++b)
            WaterWorksInnerVerts(params, b);
        for (unsigned b = 0; b < WATER_N / WATER_NORM_ROWS; ++b)
            WaterWorksNorm(params, b);
    }
};

template <class TPeer>
void WaterBenchFrameAgainst(benchmark::State& state, TPeer& peer, WaterBenchFrame& frame) {
    WaterJobPoolCreate();
    BenchRatioLoop(
        state, [&] { frame.Jobs(); }, [&] { frame.WithPeer(peer); }, [&] { frame.params.time += 1.0f / 30.0f; });
    WaterJobPoolDestroy();
}

void BM_WaterFrameAgainstFftw(benchmark::State& state) {
    WaterBenchFrame frame;
    CWaterBenchFftw fftw(frame.h.data());
    WaterBenchFrameAgainst(state, fftw, frame);
}

void BM_WaterFrameAgainstKissFft(benchmark::State& state) {
    WaterBenchFrame frame;
    CWaterBenchKiss kiss;
    WaterBenchFrameAgainst(state, kiss, frame);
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
