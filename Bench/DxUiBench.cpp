// UI quads through the immediate interface on the GL backend: a frame of
// 10,000 small quads drawn with DrawUi, each with a transform of its own,
// in runs of eight per material, three materials of the built-in packs in
// turn (blended, tinted on a second texture, opaque). Against it the same
// quads driven by hand on GL with the same programs (the translator's
// texts of the vertex shader the shader cache generated and of the pack's
// pixel shader), constants, states, textures and vertex data, as the kit
// holds them after the interface's first draw of each material. Per quad
// the direct side sends the transform's registers, streams the vertices and
// indices as the kit streams user-memory draws, and draws; at a change of
// material it changes program, states, sampler and texture. "speed" is the
// direct time over the interface's (above 1: the interface is faster).

#include "Bench/BenchDxPeer.h"
#include "Bench/BenchUiMaterials.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/Dx9/DxUi.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Kits/D3d9/D3d9GlDevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

enum : uint32_t {
    BENCH_UI_QUADS = 10000,
    BENCH_UI_RUN = 8,  // quads of one material in a row
    BENCH_UI_SIZE = 64,
};

constexpr double BENCH_UI_MIN_SECONDS = 1.0;

struct BenchUiVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
// A quad of a few pixels at the top left; the transforms move it.
const BenchUiVertex kBenchUiQuad[4] = {{-1, 0.9f, 0.5f, 0xFF00FF00, 0, 1},
                                       {-0.9f, 0.9f, 0.5f, 0xFF00FF00, 1, 1},
                                       {-0.9f, 1, 0.5f, 0xFF00FF00, 1, 0},
                                       {-1, 1, 0.5f, 0xFF00FF00, 0, 0}};
const uint16_t kBenchUiIndices[6] = {0, 2, 1, 0, 3, 2};
constexpr uint32_t kBenchUiFormat = GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x100;

uint32_t BenchUiMaterialOf(uint32_t quad) {
    return quad / BENCH_UI_RUN % BENCH_UI_MATERIALS;
}

// Quad i's transform: a move within the target.
Transform BenchUiTransform(uint32_t i) {
    Transform transform;
    MathTransformIdentity(&transform);
    transform.m[0][3] = float(i % 19) * 0.1f;
    transform.m[1][3] = float(i % 17) * -0.1f;
    return transform;
}

// The interface's side: the front end on a test driver, the driver layer
// on the surfaceless GL device, the textures and materials.
class CBenchUiKit {
public:
    CBenchUiKit() : m_dx(BENCH_UI_SIZE) {
        m_driver.m_keep = false;
        if (!m_dx.Live())
            return;
        m_dx.Clear(kBenchUiClear);
        const float colour[4] = {0.5f, 1, 1, 1};
        DxConstSetPixelRegister(&m_dx.Context(), 0, colour);
        m_materials = std::make_unique<CBenchUiMaterials>();
        for (uint32_t i = 0; i < BENCH_UI_MATERIALS; ++i) {
            m_shaderIds[i] = m_materials->ShaderId(i);
            CIGrTexture* texture = m_materials->Texture(i);
            m_collages[i] = GrCollageGet(1, &texture);
        }
        m_ready = true;
    }
    ~CBenchUiKit() {
        if (!m_dx.Live())
            return;
        DxDevEndScene(&m_dx.Context());
        m_materials.reset();
    }
    CBenchUiKit(const CBenchUiKit&) = delete;
    CBenchUiKit& operator=(const CBenchUiKit&) = delete;

    bool Ready() const { return m_ready; }

    void Draw(uint32_t quad) {
        const uint32_t material = BenchUiMaterialOf(quad);
        DxDdiGet()->DrawUi(m_shaderIds[material], kBenchUiMaterials[material].token, m_collages[material],
                           BenchUiTransform(quad), kBenchUiFormat, 4, kBenchUiQuad, 6, kBenchUiIndices, 0);
    }

    void Frame() {
        for (uint32_t i = 0; i < BENCH_UI_QUADS; ++i)
            Draw(i);
        m_dx.Finish();
    }

    // Draws with each material once and takes what the kit then holds;
    // false when a draw left no shaders bound.
    bool Capture(std::vector<SBenchGlPass>* passes) {
        for (uint32_t i = 0; i < BENCH_UI_MATERIALS; ++i) {
            Draw(i * BENCH_UI_RUN);
            passes->emplace_back();
            if (!CapturePass(i, &passes->back()))
                return false;
        }
        DxDevEndScene(&m_dx.Context());
        // The UI draws test depth and write none.
        m_dx.Clear(kBenchUiClear);
        return true;
    }

    std::vector<uint8_t> Pixels() { return m_dx.Pixels(); }

private:
    // What the kit holds after the material's draw, with the registers its
    // vertex shader takes the transforms in.
    bool CapturePass(uint32_t material, SBenchGlPass* pass) {
        return BenchCaptureGlPass(static_cast<CD3d9GlDevice*>(m_dx.Context().device), pass) &&
               DxShaderSelectVertexShader(&m_dx.Context(), m_shaderIds[material], kBenchUiMaterials[material].token, 0,
                                          0, DxFvfFromGrFvf(kBenchUiFormat), 0, 0, 0, nullptr, nullptr, 0,
                                          pass->registers, 0);
    }

    CGrTestDriver m_driver;
    CBenchDxGl m_dx;
    std::unique_ptr<CBenchUiMaterials> m_materials;
    int32_t m_shaderIds[BENCH_UI_MATERIALS] = {};
    CIGrCollage* m_collages[BENCH_UI_MATERIALS] = {};
    bool m_ready = false;
};

// The same quads by hand on a context of its own.
class CBenchUiGl {
public:
    using SCapture = std::vector<SBenchGlPass>;

    explicit CBenchUiGl(const SCapture& passes) : m_peer(BENCH_UI_SIZE) {
        if (!m_peer.Current())
            return;
        m_stream.Create(m_peer.Gl(), m_peer.VertexArray());
        m_ready = true;
        for (const SBenchGlPass& pass : passes)
            m_ready = m_peer.Passes()->Add(pass, BENCH_UI_SIZE) && m_ready;
    }
    ~CBenchUiGl() {
        if (m_peer.Current())
            m_stream.Delete(m_peer.Gl());
    }
    CBenchUiGl(const CBenchUiGl&) = delete;
    CBenchUiGl& operator=(const CBenchUiGl&) = delete;

    bool Ready() const { return m_ready; }

    void Frame() {
        const SD3d9GlApi& gl = m_peer.Gl();
        uint32_t current = ~0u;
        for (uint32_t i = 0; i < BENCH_UI_QUADS; ++i) {
            const uint32_t material = BenchUiMaterialOf(i);
            if (material != current)
                m_peer.Passes()->Use(material);
            current = material;
            SendTransform(material, BenchUiTransform(i));
            const GLintptr indices =
                m_stream.Write(gl, kBenchUiQuad, sizeof(kBenchUiQuad), sizeof(BenchUiVertex), kBenchUiIndices, 6);
            gl.DrawElementsInstancedBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT,
                                               reinterpret_cast<const void*>(indices), 1, 0);
        }
        gl.Finish();
    }

    std::vector<uint8_t> Pixels() { return m_peer.Pixels(); }

private:
    // The world and world-view-projection rows of the quad's transform.
    void SendTransform(uint32_t material, const Transform& transform) {
        Matrix world, worldViewProjection;
        MathMatrixFrom3x4(&world, transform);
        MathMatrixMultiply(&worldViewProjection, world, DxUiGetViewProjection());
        m_peer.Passes()->SendMatrix(material, DX_CONST_WORLD, world);
        m_peer.Passes()->SendMatrix(material, DX_CONST_WORLD_VIEW_PROJ, worldViewProjection);
    }

    CBenchGlPeer m_peer;
    CBenchGlStream m_stream;
    bool m_ready = false;
};

// One side alone: the interface, or direct GL.
void BM_DxUiOneSide(benchmark::State& state) {
    BenchDxOneSide<CBenchUiKit, CBenchUiGl>(state, BENCH_UI_QUADS);
}

// Both in the same loop, alternating.
void BM_DxUiRatio(benchmark::State& state) {
    BenchDxRatio<CBenchUiKit, CBenchUiGl>(state);
}

BENCHMARK(BM_DxUiOneSide)->ArgName("ui")->Arg(1)->Arg(0)->MinTime(BENCH_UI_MIN_SECONDS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxUiRatio)->MinTime(BENCH_UI_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "UI quads through DrawUi against direct GL calls (GL time / the interface's time):");
}
