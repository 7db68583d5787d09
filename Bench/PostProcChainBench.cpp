// The post-process pass chain on the GL backend at 1920 x 1080 with every
// pass on: zoom blend, depth edge blur, the light-shaft mask and shafts, the
// selection mask, the bloom's down-sample and four blurs at quarter size,
// the combine with every option (and the anti-aliasing filter when one is
// installed). Against it as many full-screen copies with glBlitFramebuffer
// on a context of their own, the floor of any image pass. "ratio" is the
// copies' time over the chain's (above 1: the chain is faster).

// First: the GL test helpers below find the checkout through it (KX_SOURCE_DIR).
#include "Tests/TestBuildPath.h"

#include "Bench/BenchDxPeer.h"
#include "Bench/BenchGlBlit.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/PostProc/PostProcGlTestUtil.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace {

enum : uint32_t {
    BENCH_CHAIN_WIDTH = 1920,
    BENCH_CHAIN_HEIGHT = 1080,
    // Zoom blend, edge blur, shaft mask, shafts, selection mask,
    // down-sample, four blurs, combine.
    BENCH_CHAIN_PASSES = 11,
};

constexpr double BENCH_CHAIN_MIN_SECONDS = 1.0;

void BenchChainEffectsOn() {
    const float tint[4] = {0.5f, 0.4f, 0.3f, 1.0f};
    const float threshold[4] = {0.2f, 0.2f, 0.2f, 0.0f};
    PostProcSetBloom(tint, threshold, 0.5f, 1, 1);
    PostProcSetZoomBlend(0.3f, 1.1f);
    PostProcSetWarp(0.1f, 0.2f, 0.01f, 0.5f);
    PostProcSetColorFilterBase(0xFF8040, 0x40FF80, 0.5f, 0.5f, 0.75f);
    PostProcSetSunPosition(0.5f, 0.3f);
    PostProcSetDepthFocus(10.0f, 20.0f);
    PostProcSetDepthScale(300.0f);
}

// Ours: the manager on the front end, whose records go to the driver layer
// on the surfaceless GL device, with its surface set for a 1920 x 1080
// screen and every effect on.
class CBenchChainKit {
public:
    CBenchChainKit() : m_dx(BENCH_CHAIN_WIDTH, BENCH_CHAIN_HEIGHT) {
        m_driver.m_keep = false;
        if (!m_dx.Live())
            return;
        GrDevFlush();
        m_savedDriver = DdiGetDriver();
        DdiSetDriver(DxDevDriver());
        if (!PostProcGlStart(BENCH_CHAIN_WIDTH, BENCH_CHAIN_HEIGHT))
            return;
        PostProcEnable(~0u);
        PostProcSetLevel(2);
        BenchChainEffectsOn();
        PostProcAdvance(1.0f / 60);
        Frame();
        // Drawn: the back buffer shows more than black (its rows below the
        // screen are not read).
        const std::vector<uint8_t> pixels = m_dx.Pixels();
        bool drawn = false;
        for (size_t i = 0; i < size_t(BENCH_CHAIN_WIDTH) * BENCH_CHAIN_HEIGHT * 4 && !drawn; i += 4)
            drawn = pixels[i] | pixels[i + 1] | pixels[i + 2];
        m_ready = drawn && PostProcGetSceneSurface() == POST_SURFACE_SCENE;
    }
    ~CBenchChainKit() {
        if (!m_dx.Live())
            return;
        DxDevEndScene(&m_dx.Context());
        PostProcShutdown();
        m_dx.ReleaseFrontEnd(m_savedDriver);
    }
    CBenchChainKit(const CBenchChainKit&) = delete;
    CBenchChainKit& operator=(const CBenchChainKit&) = delete;

    bool Ready() const { return m_ready; }
    // The combine goes through surface 3 and the filter when one is set.
    static uint32_t Passes() { return BENCH_CHAIN_PASSES + (PostProcGetHooks().antiAlias ? 1 : 0); }

    void Frame() {
        PostProcBeginFrame(true, 0xFF304050);
        PostProcEnd();
        m_dx.Finish();
    }

private:
    CGrTestDriver m_driver;
    CBenchDxGl m_dx;
    IGrDdiDriver* m_savedDriver = nullptr;
    bool m_ready = false;
};

void BM_PostProcChainRatio(benchmark::State& state) {
    CBenchChainKit kit;
    CBenchGlBlit blit(BENCH_CHAIN_WIDTH, BENCH_CHAIN_HEIGHT);
    if (!kit.Ready() || !blit.Ready()) {
        state.SkipWithError("no GL backend or EGL context");
        return;
    }
    const uint32_t passes = CBenchChainKit::Passes();
    BenchRatioLoop(state, [&] { kit.Frame(); }, [&] { blit.Frame(passes); });
    state.counters["passes"] = passes;
}

BENCHMARK(BM_PostProcChainRatio)->MinTime(BENCH_CHAIN_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "the post-process chain with every pass on at 1920 x 1080 against as many "
                               "full-screen glBlitFramebuffer copies (the copies' time / the chain's):");
}
