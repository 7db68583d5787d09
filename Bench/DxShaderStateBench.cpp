// Material render-state blocks on the GL backend: 100,000 blocks applied
// through the shader states' filtering cache, against sending every state
// of each block, and the default of every state it leaves out, to the
// device. The blocks cycle through four materials as a frame's draws do.
// "ratio" is the unfiltered time over the cache's (above 1: the cache is
// faster).

#include "Bench/BenchGlDevice.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Dx9/DxShaderObject.h"
#include "Engine/Gr/Dx9/DxShaderState.h"
#include "Engine/Gr/Dx9/DxStateMirror.h"
#include "Kits/D3d9/D3d9.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <vector>

namespace {

enum : uint32_t {
    BENCH_STATE_BLOCKS = 100000,
};

using BenchStateBlock = std::vector<uint32_t>;

// Opaque, alpha-blended, alpha-tested and additive wireframe materials.
const BenchStateBlock kBenchStateBlocks[] = {
    {0, 0},
    {0x08180000, 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1},
    {0x03008000, 0, 1, 0x80, D3DCMP_GREATEREQUAL},
    {0x08180100, 0x4, D3DFILL_WIREFRAME, D3DBLEND_ONE, D3DBLEND_ONE, 1, 0xFF00FF00},
};

// The device and the driver layer's context on it.
class CBenchStateDevice {
public:
    CBenchStateDevice() {
        BenchCreateGlDevice(D3DFMT_D24S8, &m_d3d, &m_device);
        m_context.device = m_device;
        if (m_device) {
            DxMirrorForget();
            DxShaderResetState(&m_context);
        }
    }
    ~CBenchStateDevice() {
        DxShaderReleaseAll(&m_context);
        if (m_device)
            m_device->Release();
        if (m_d3d)
            m_d3d->Release();
    }
    bool Ready() const { return m_device != nullptr; }

    void ApplyFiltered() {
        for (uint32_t i = 0; i < BENCH_STATE_BLOCKS; ++i) {
            const BenchStateBlock& block = kBenchStateBlocks[i % 4];
            DxApplyRenderStates(&m_context, uint32_t(block.size()), block.data());
        }
    }

    // Every state of the block, and the default of every defaulted state
    // the block leaves out.
    void ApplyAll() {
        for (uint32_t i = 0; i < BENCH_STATE_BLOCKS; ++i) {
            const BenchStateBlock& block = kBenchStateBlocks[i % 4];
            uint32_t word = 2;
            for (uint32_t state = 0; state < SHADER_RS_COUNT; ++state) {
                const bool set = block[state / 32] & (1u << (state % 32));
                const uint32_t value = set ? block[word++] : DxShaderRenderStateDefault(state);
                if (set || value != DX_STATE_NODEF)
                    m_device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), value);
            }
        }
    }

private:
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    DxContext m_context;
};

// One side alone: filtered, or every state sent.
void BM_DxShaderStateOneSide(benchmark::State& state) {
    CBenchStateDevice device;
    if (!device.Ready()) {
        state.SkipWithError("no surfaceless OpenGL device");
        return;
    }
    const bool filtered = state.range(0) != 0;
    for (auto _ : state) {
        if (filtered)
            device.ApplyFiltered();
        else
            device.ApplyAll();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * BENCH_STATE_BLOCKS);
}

// Both in the same loop, alternating.
void BM_DxShaderStateRatio(benchmark::State& state) {
    CBenchStateDevice device;
    if (!device.Ready()) {
        state.SkipWithError("no surfaceless OpenGL device");
        return;
    }
    BenchRatioLoop(state, [&] { device.ApplyFiltered(); }, [&] { device.ApplyAll(); });
}

BENCHMARK(BM_DxShaderStateOneSide)->ArgName("filtered")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxShaderStateRatio)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "Render-state blocks through the cache against every state sent (all / cache):");
}
