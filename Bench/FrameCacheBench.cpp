// A still UI through the render cache on the GL backend: one full-screen
// frame whose paint made 2,000 quads of the opaque built-in material, ten
// layers of 200, each quad on a pixel of its own; every frame replays the
// cache (ten GrDevDrawModels, the front end's queues, the draw batches) on
// the surfaceless GL device. Against it the same 2,000 quads drawn by hand
// on a GL context of its own with the work the material asks for: one
// program that samples the same colour texture at the quad's corners, the
// depth test and writes the kit's draws have, one bound quad, and per quad
// its rectangle as a uniform and one draw. Both sides must draw the same
// picture, every quad on its pixel, before the timing counts. "speed" is
// the direct time over the cache's (above 1: the cache is faster).

#include "Bench/BenchDxPeer.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxDrawBatch.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

enum : uint32_t {
    BENCH_CACHE_QUADS = 2000,
    BENCH_CACHE_LAYERS = 10,
    BENCH_CACHE_ROW = 50,  // quads of a grid row
    BENCH_CACHE_SIZE = 64,
};

constexpr double BENCH_CACHE_MIN_SECONDS = 1.0;
// The tokens of the global constants the opaque pack's effect reads.
constexpr uint32_t kBenchCacheTint = 0x30463360;
constexpr uint32_t kBenchCacheDepthPush = 0x32FBB62A;
constexpr D3DCOLOR kBenchCacheClear = 0xFF0000FF;

// Quad i as a share of the screen: 1.1 pixels around the pixel it stands
// on, from 0.3 before its corner, so that it holds that pixel's centre
// alone both where centres lie on whole coordinates (the kit's) and where
// they lie half a pixel further (GL's).
FrameRect BenchCacheShare(uint32_t i) {
    const float pixel = 1.0f / float(BENCH_CACHE_SIZE);
    const float x = float(7 + i % BENCH_CACHE_ROW) * pixel, y = float(12 + i / BENCH_CACHE_ROW) * pixel;
    return {x - 0.3f * pixel, y - 0.3f * pixel, x + 0.8f * pixel, y + 0.8f * pixel};
}

CIGrMaterial* s_benchMaterial;

// The frame's paint: every quad, layer by layer.
void BenchCachePaint(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_PAINT) {
        const Vec2 screen = FrameGetScreenSize();
        for (uint32_t i = 0; i < BENCH_CACHE_QUADS; ++i) {
            const FrameRect share = BenchCacheShare(i);
            FrameContentParams params;
            params.Init();
            params.SetLayer(i % BENCH_CACHE_LAYERS);
            params.SetMaterialDefault(s_benchMaterial);
            params.SetModelRect({share.x0 * screen.x, share.y0 * screen.y, share.x1 * screen.x, share.y1 * screen.y});
            params.pixelSnap = 0;
            FrameSetContent(hdr->frameId, params);
        }
    }
    FrameDefProc(hdr, param, out);
}

// Draw batches and their switches and stage textures go to the driver
// layer on the GL device; the test driver answers the rest.
class CBenchCacheDriver final : public CGrTestDriver {
public:
    CBenchCacheDriver() { m_keep = false; }
    uint32_t DrawBatch(const GrCmdDrawBatch& cmd) override { return DxDevDriver()->DrawBatch(cmd); }
    uint32_t SetSwitch(const GrCmdValue& cmd) override { return DxDevDriver()->SetSwitch(cmd); }
    uint32_t SetTexture(const GrCmdSetTexture& cmd) override { return DxDevDriver()->SetTexture(cmd); }
};

// The cache's side: the frame system on the front end over the GL device.
class CBenchCacheKit {
public:
    CBenchCacheKit() : m_dx(BENCH_CACHE_SIZE) {
        if (!m_dx.Live())
            return;
        m_dx.Clear(kBenchCacheClear);
        const float white[4] = {1, 1, 1, 1};
        const float zero[4] = {};
        DxSetGlobalConstant(kBenchCacheTint, white);
        DxSetGlobalConstant(kBenchCacheDepthPush, zero);
        m_texture = GrBuildColorTexture(0xFFFF8000, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        s_benchMaterial = GrMaterialCreateOpaque(m_texture, 0, 0);
        FrameSystemStart(0);
        FrameCreate(0, 0, 0, BenchCachePaint, nullptr);
        FrameSystemAdvance(0, 0, 0);
        FrameContentPaint(1, 2);
        m_ready = s_benchMaterial && !FrameCacheGetCommands().empty() &&
                  FrameCacheGetModels().size() == BENCH_CACHE_QUADS;
    }
    ~CBenchCacheKit() {
        if (!m_dx.Live())
            return;
        DxDevEndScene(&m_dx.Context());
        DxBufferDestroyAll(&m_dx.Context());
        FrameSystemStop();
        GrModelFlushFrees();
        GrMaterialRelease(s_benchMaterial);
        s_benchMaterial = nullptr;
        GrTextureRelease(m_texture);
    }
    CBenchCacheKit(const CBenchCacheKit&) = delete;
    CBenchCacheKit& operator=(const CBenchCacheKit&) = delete;

    bool Ready() const { return m_ready; }
    void Frame() {
        FrameCacheRender(nullptr);
        GrDevCloseSubFrame();
        m_dx.Finish();
    }
    std::vector<uint8_t> Pixels() { return m_dx.Pixels(); }

private:
    CBenchCacheDriver m_driver;
    CBenchDxGl m_dx;
    CIGrTexture* m_texture = nullptr;
    bool m_ready = false;
};

// As the kit draws: the share of the screen counts y up, pixel centres lie
// on whole coordinates (half a pixel before GL's) and the target's first
// row in memory is its top one, so y is turned over under GL's lower-left
// origin.
const char* const kBenchCacheVertex = R"(#version 450
layout(location = 0) in vec2 corner;
uniform vec4 rect;
uniform float target;  // pixels a side
out vec2 uv;
void main() {
    uv = corner;
    vec2 share = mix(rect.xy, rect.zw, corner);
    vec2 pixels = vec2(share.x, 1.0 - share.y) * target + vec2(0.5);
    gl_Position = vec4(pixels * (2.0 / target) - vec2(1.0), 0.0, 1.0);
}
)";
const char* const kBenchCachePixel = R"(#version 450
layout(binding = 0) uniform sampler2D art;
in vec2 uv;
out vec4 colour;
void main() { colour = texture(art, uv); }
)";
// The material's texture colour, RGBA.
constexpr uint8_t kBenchCacheArt[4] = {0xFF, 0x80, 0x00, 0xFF};

// The same quads by hand.
class CBenchCacheGl {
public:
    CBenchCacheGl() : m_peer(BENCH_CACHE_SIZE) {
        if (!m_peer.Current())
            return;
        const SD3d9GlApi& gl = m_peer.Gl();
        m_program = BenchLinkGlsl(gl, kBenchCacheVertex, kBenchCachePixel);
        const float corners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
        gl.CreateBuffers(2, m_buffers);
        gl.NamedBufferData(m_buffers[0], sizeof(corners), corners, GL_STATIC_DRAW);
        gl.NamedBufferData(m_buffers[1], sizeof(indices), indices, GL_STATIC_DRAW);
        const GLuint vertexArray = m_peer.VertexArray();
        gl.VertexArrayVertexBuffer(vertexArray, 0, m_buffers[0], 0, 2 * sizeof(float));
        gl.VertexArrayElementBuffer(vertexArray, m_buffers[1]);
        gl.VertexArrayAttribFormat(vertexArray, 0, 2, GL_FLOAT, GL_FALSE, 0);
        gl.VertexArrayAttribBinding(vertexArray, 0, 0);
        gl.EnableVertexArrayAttrib(vertexArray, 0);
        m_rect = gl.GetUniformLocation(m_program, "rect");
        gl.ProgramUniform1f(m_program, gl.GetUniformLocation(m_program, "target"), float(BENCH_CACHE_SIZE));
        gl.CreateTextures(GL_TEXTURE_2D, 1, &m_texture);
        gl.TextureStorage2D(m_texture, 1, GL_RGBA8, 1, 1);
        gl.TextureSubImage2D(m_texture, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, kBenchCacheArt);
        gl.TextureParameteri(m_texture, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.DepthFunc(GL_LEQUAL);
        // GL's lower-left window origin: the vertex stage turns y over itself.
        gl.ClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
        m_ready = m_program != 0;
    }
    ~CBenchCacheGl() {
        if (!m_peer.Current())
            return;
        m_peer.Gl().DeleteTextures(1, &m_texture);
        m_peer.Gl().DeleteBuffers(2, m_buffers);
        m_peer.Gl().DeleteProgram(m_program);
    }
    CBenchCacheGl(const CBenchCacheGl&) = delete;
    CBenchCacheGl& operator=(const CBenchCacheGl&) = delete;

    bool Ready() const { return m_ready; }
    void Frame() {
        const SD3d9GlApi& gl = m_peer.Gl();
        gl.UseProgram(m_program);
        gl.BindTextureUnit(0, m_texture);
        gl.Enable(GL_DEPTH_TEST);
        for (uint32_t i = 0; i < BENCH_CACHE_QUADS; ++i) {
            const FrameRect r = BenchCacheShare(i);
            const float rect[4] = {r.x0, r.y0, r.x1, r.y1};
            gl.ProgramUniform4fv(m_program, m_rect, 1, rect);
            gl.DrawElementsInstancedBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, 1, 0);
        }
        gl.Finish();
    }
    std::vector<uint8_t> Pixels() { return m_peer.Pixels(); }

private:
    CBenchGlPeer m_peer;
    GLuint m_program = 0;
    GLuint m_buffers[2] = {};
    GLuint m_texture = 0;
    GLint m_rect = -1;
    bool m_ready = false;
};

void BM_FrameCacheRatio(benchmark::State& state) {
    CBenchCacheKit kit;
    if (!kit.Ready()) {
        state.SkipWithError("the render cache could not be built on the GL device");
        return;
    }
    CBenchCacheGl direct;
    if (!direct.Ready()) {
        state.SkipWithError("no GL context for the direct side");
        return;
    }
    // Both draw every quad on a pixel of its own, and the same pixels,
    // before the timing counts.
    kit.Frame();
    direct.Frame();
    const std::vector<uint8_t> pixels = kit.Pixels();
    if (BenchCoveredGlPixels(pixels) != BENCH_CACHE_QUADS || pixels != direct.Pixels()) {
        state.SkipWithError("the two sides drew different pictures");
        return;
    }
    BenchRatioLoop(state, [&kit] { kit.Frame(); }, [&direct] { direct.Frame(); });
    state.SetItemsProcessed(int64_t(state.iterations()) * BENCH_CACHE_QUADS);
}

BENCHMARK(BM_FrameCacheRatio)->MinTime(BENCH_CACHE_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "A still UI of 2,000 quads replayed from the render cache against direct GL draws "
                               "(GL time / the cache's time):");
}
