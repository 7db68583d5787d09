// Quads through the 2D renderer on the GL backend: a frame of 10,000 small
// quads, each at a place of its own, in runs of eight per material, three
// materials of the built-in packs in turn (blended, tinted on a second
// texture, opaque); the renderer batches each run into one draw. Against
// it the same runs driven by hand on GL with the same programs, constants,
// states and textures as the kit holds them after the renderer's first
// draw of each material: per run the direct side writes the run's
// vertices and indices into a stream buffer and draws once, changing
// program, states, sampler and texture at a change of material. "speed" is
// the direct time over the renderer's (above 1: the renderer is faster).

#include "Bench/BenchDxPeer.h"
#include "Bench/BenchUiMaterials.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dx9/DxUi.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrRender2dInt.h"
#include "Engine/Gr/GrTexture.h"
#include "Kits/D3d9/D3d9GlDevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

enum : uint32_t {
    BENCH_2D_QUADS = 10000,
    BENCH_2D_RUN = 8,  // quads of one material in a row
    BENCH_2D_RUNS = BENCH_2D_QUADS / BENCH_2D_RUN,
    BENCH_2D_SIZE = 64,
};

constexpr double BENCH_2D_MIN_SECONDS = 1.0;

uint32_t Bench2dMaterialOf(uint32_t run) {
    return run % BENCH_UI_MATERIALS;
}

// Quad i's corners in device units, a few pixels at the top left moved
// within the target.
void Bench2dCorners(uint32_t i, float corners[4]) {
    const float x = -1.0f + float(i % 19) * 0.1f;
    const float y = 0.9f - float(i % 17) * 0.1f;
    corners[0] = x;
    corners[1] = y;
    corners[2] = x + 0.1f;
    corners[3] = y + 0.1f;
}

// The renderer's side: the front end on a test driver whose immediate
// interface is the GL backend's, the textures and materials.
class CBench2dKit {
public:
    CBench2dKit() : m_dx(BENCH_2D_SIZE) {
        m_driver.m_keep = false;
        if (!m_dx.Live())
            return;
        m_driver.m_ddi = DxDdiGet();
        m_dx.Clear(kBenchUiClear);
        m_materials = std::make_unique<CBenchUiMaterials>();
        m_renderer = GrRender2dCreate();
        m_ready = true;
    }
    ~CBench2dKit() {
        if (!m_dx.Live())
            return;
        DxDevEndScene(&m_dx.Context());
        m_renderer->Release();
        m_materials.reset();
    }
    CBench2dKit(const CBench2dKit&) = delete;
    CBench2dKit& operator=(const CBench2dKit&) = delete;

    bool Ready() const { return m_ready; }

    void Frame() { Draw(BENCH_2D_RUNS); }

    // Draws a run of each material and takes what the kit then holds.
    bool Capture(std::vector<SBenchGlPass>* passes) {
        for (uint32_t i = 0; i < BENCH_UI_MATERIALS; ++i) {
            Draw(i + 1, i);
            passes->emplace_back();
            if (!BenchCaptureGlPass(static_cast<CD3d9GlDevice*>(m_dx.Context().device), &passes->back()) ||
                !SelectVertexShader(i, passes->back().registers))
                return false;
        }
        m_dx.Clear(kBenchUiClear);
        return true;
    }

    std::vector<uint8_t> Pixels() { return m_dx.Pixels(); }

private:
    // Runs from first to runs, then the end of the frame.
    void Draw(uint32_t runs, uint32_t first = 0) {
        Matrix identity;
        MathMatrixIdentity(&identity);
        Transform position;
        MathTransformIdentity(&position);
        m_renderer->Begin(&identity, &identity);
        for (uint32_t run = first; run < runs; ++run) {
            const uint32_t material = Bench2dMaterialOf(run);
            m_renderer->SetMaterial(m_materials->Material(material), uint32_t(kBenchUiMaterials[material].token), 0);
            for (uint32_t i = run * BENCH_2D_RUN; i < (run + 1) * BENCH_2D_RUN; ++i) {
                float c[4];
                Bench2dCorners(i, c);
                m_renderer->DrawQuad(c[0], c[1], c[2], c[3], position, 0, nullptr);
            }
        }
        m_renderer->Flush();
        m_dx.Finish();
    }
    bool SelectVertexShader(uint32_t material, uint32_t* registers) {
        return DxShaderSelectVertexShader(&m_dx.Context(), m_materials->ShaderId(material),
                                          kBenchUiMaterials[material].token, 0, 0,
                                          DxFvfFromGrFvf(GR_RENDER2D_QUAD_FVF), 0, 0, 0, nullptr, nullptr, 0,
                                          registers, 0);
    }

    CGrTestDriver m_driver;
    CBenchDxGl m_dx;
    std::unique_ptr<CBenchUiMaterials> m_materials;
    IGrRender2d* m_renderer = nullptr;
    bool m_ready = false;
};

// The same runs by hand on a context of its own.
class CBench2dGl {
public:
    using SCapture = std::vector<SBenchGlPass>;

    explicit CBench2dGl(const SCapture& passes) : m_peer(BENCH_2D_SIZE) {
        if (!m_peer.Current())
            return;
        m_stream.Create(m_peer.Gl(), m_peer.VertexArray());
        m_ready = true;
        for (const SBenchGlPass& pass : passes)
            m_ready = m_peer.Passes()->Add(pass, BENCH_2D_SIZE) && m_ready;
        MakeRuns();
    }
    ~CBench2dGl() {
        if (m_peer.Current())
            m_stream.Delete(m_peer.Gl());
    }
    CBench2dGl(const CBench2dGl&) = delete;
    CBench2dGl& operator=(const CBench2dGl&) = delete;

    bool Ready() const { return m_ready; }

    void Frame() {
        const SD3d9GlApi& gl = m_peer.Gl();
        Matrix identity;
        MathMatrixIdentity(&identity);
        uint32_t current = ~0u;
        for (uint32_t run = 0; run < BENCH_2D_RUNS; ++run) {
            const uint32_t material = Bench2dMaterialOf(run);
            if (material != current) {
                m_peer.Passes()->Use(material);
                m_peer.Passes()->SendMatrix(material, DX_CONST_WORLD, identity);
                m_peer.Passes()->SendMatrix(material, DX_CONST_WORLD_VIEW_PROJ, identity);
            }
            current = material;
            const GLintptr indices =
                m_stream.Write(gl, &m_vertices[size_t(run) * BENCH_2D_RUN * 4],
                               BENCH_2D_RUN * 4 * sizeof(GrRender2dVertex), sizeof(GrRender2dVertex),
                               m_indices.data(), m_indices.size());
            gl.DrawElementsInstancedBaseVertex(GL_TRIANGLES, 6 * BENCH_2D_RUN, GL_UNSIGNED_SHORT,
                                               reinterpret_cast<const void*>(indices), 1, 0);
        }
        gl.Finish();
    }

    std::vector<uint8_t> Pixels() { return m_peer.Pixels(); }

private:
    // The vertices of every run as the renderer lays them out, and one
    // run's indices.
    void MakeRuns() {
        for (uint32_t i = 0; i < BENCH_2D_QUADS; ++i) {
            float c[4];
            Bench2dCorners(i, c);
            for (uint32_t v = 0; v < 4; ++v) {
                GrRender2dVertex vertex = {c[(v >> 1) * 2], c[(v & 1) * 2 + 1], 0.0f, {}};
                for (auto& tex : vertex.tex) {
                    tex[0] = float(v >> 1);
                    tex[1] = float(1 - (v & 1));
                }
                m_vertices.push_back(vertex);
            }
        }
        for (uint16_t q = 0; q < BENCH_2D_RUN; ++q) {
            const uint16_t base = uint16_t(q * 4);
            for (const uint16_t i : {0, 1, 2, 2, 1, 3})
                m_indices.push_back(uint16_t(base + i));
        }
    }

    CBenchGlPeer m_peer;
    CBenchGlStream m_stream;
    std::vector<GrRender2dVertex> m_vertices;
    std::vector<uint16_t> m_indices;
    bool m_ready = false;
};

// One side alone: the renderer, or direct GL.
void BM_GrRender2dOneSide(benchmark::State& state) {
    BenchDxOneSide<CBench2dKit, CBench2dGl>(state, BENCH_2D_QUADS);
}

// Both in the same loop, alternating.
void BM_GrRender2dRatio(benchmark::State& state) {
    BenchDxRatio<CBench2dKit, CBench2dGl>(state);
}

BENCHMARK(BM_GrRender2dOneSide)
    ->ArgName("renderer")
    ->Arg(1)
    ->Arg(0)
    ->MinTime(BENCH_2D_MIN_SECONDS)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrRender2dRatio)->MinTime(BENCH_2D_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "Quads through the 2D renderer against direct GL calls (GL time / the renderer's time):");
}
