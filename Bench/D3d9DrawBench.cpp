// The GL backend's draw path: a frame of 10,000 indexed draws of a small
// quad through the kit, each with two vertex shader constants and every
// sixteenth with a blend and depth-function change, against the same GLSL
// program (the translator's texts of the same shaders), buffers and calls
// driven directly on GL; both sides must draw the same picture. "speed" is
// the direct time over the kit's (above 1: the kit is faster).

#include "Bench/BenchGlDevice.h"
#include "Bench/BenchGlDirect.h"
#include "Bench/BenchRatioReporter.h"
#include "Kits/D3d9/D3d9.h"
#include "Kits/D3d9/D3d9GlDevice.h"
#include "Kits/D3d9/D3d9ShaderAsm.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Draws one and the same frame through two separate stacks and times them. CBenchDrawKit and
// CBenchDrawGl each set up their own device or context, buffers and shaders in the constructor,
// and Ready() has to be true before Frame() or Pixels() is called. Both take their per-draw
// constants from BenchDrawConstants and switch state on the same draws, so their pictures can be
// compared byte for byte. BM_D3d9DrawRatio makes that comparison after one frame each and only
// then times the two; the other two benchmarks time one side alone.
enum : uint32_t {
    BENCH_DRAW_COUNT = 10000,
    BENCH_DRAW_STATE_EVERY = 16,
    BENCH_DRAW_SIZE = 64,
};

constexpr double BENCH_DRAW_MIN_SECONDS = 1.0;

// c4 and c5 are the two registers rewritten before each draw. The quad's vertices have three
// floats, so v0.w reads as 1, and c4.w is 0, which keeps the position's w at 1.
const char s_benchDrawVs[] = R"(vs_3_0
dcl_position v0
dcl_position o0
dcl_color o1
add o0, v0, c4
mov o1, c5
)";

const char s_benchDrawPs[] = R"(ps_3_0
dcl_color v0
mov oC0, v0
)";

// A quad of a few pixels in clip space, and its two triangles.
const float s_benchDrawQuad[4][3] = {{-1, 1, 0.5f}, {-0.9f, 1, 0.5f}, {-1, 0.9f, 0.5f}, {-0.9f, 0.9f, 0.5f}};
const uint16_t s_benchDrawIndices[6] = {0, 1, 2, 2, 1, 3};

std::vector<uint32_t> BenchDrawTokens(const char* assembly) {
    std::vector<uint32_t> tokens;
    std::string error;
    D3dShaderAssemble(assembly, strlen(assembly), &tokens, &error);
    return tokens;
}

// The constants of draw i: the quad's offset and its colour.
void BenchDrawConstants(uint32_t i, float (*constants)[4]) {
    // The offsets keep the quad inside clip space: x reaches at most 1.8 (right edge at 0.9), y at
    // least -1.6 (bottom edge at -0.7). Draw 20 gets x = 0.1 (20 % 19 = 1) and y = -0.3 (20 % 17 =
    // 3). As 19 and 17 share no factor, the positions repeat after 323 draws, so later quads land
    // on earlier ones and the order of draws and blend changes shows in the picture.
    const float x = float(i % 19) * 0.1f, y = float(i % 17) * -0.1f;
    const float offset[4] = {x, y, 0, 0};
    // The alpha of 0.5 makes a blended draw mix evenly with what lies under it.
    const float colour[4] = {float(i % 7) / 7.0f, float(i % 5) / 5.0f, 0.5f, 0.5f};
    memcpy(constants[0], offset, sizeof(offset));
    memcpy(constants[1], colour, sizeof(colour));
}

// The kit's device with the shaders, buffers and declaration bound.
class CBenchDrawKit {
public:
    CBenchDrawKit() {
        BenchCreateGlDevice(D3DFMT_D24S8, &m_d3d, &m_device);
        if (!m_device)
            return;
        IDirect3DVertexShader9* vs = nullptr;
        IDirect3DPixelShader9* ps = nullptr;
        IDirect3DVertexDeclaration9* declaration = nullptr;
        const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END};
        // The chain stops at the first failure and leaves the later pointers null. The token
        // vectors are temporaries that live until the whole expression ends, so data() stays valid
        // during the calls.
        bool made = SUCCEEDED(m_device->CreateVertexShader(BenchDrawTokens(s_benchDrawVs).data(), &vs)) &&
                    SUCCEEDED(m_device->CreatePixelShader(BenchDrawTokens(s_benchDrawPs).data(), &ps)) &&
                    SUCCEEDED(m_device->CreateVertexDeclaration(elements, &declaration)) &&
                    SUCCEEDED(m_device->CreateVertexBuffer(sizeof(s_benchDrawQuad), 0, 0, D3DPOOL_MANAGED,
                                                           &m_vertices, nullptr)) &&
                    SUCCEEDED(m_device->CreateIndexBuffer(sizeof(s_benchDrawIndices), 0, D3DFMT_INDEX16,
                                                          D3DPOOL_MANAGED, &m_indices, nullptr)) &&
                    SUCCEEDED(m_device->CreateQuery(D3DQUERYTYPE_EVENT, &m_query));
        // Stored before the check of made, so that the destructor also releases what a partly
        // failed setup created.
        m_objects = {vs, ps, declaration};
        if (!made)
            return;
        void* data = nullptr;
        m_vertices->Lock(0, 0, &data, 0);
        memcpy(data, s_benchDrawQuad, sizeof(s_benchDrawQuad));
        m_vertices->Unlock();
        m_indices->Lock(0, 0, &data, 0);
        memcpy(data, s_benchDrawIndices, sizeof(s_benchDrawIndices));
        m_indices->Unlock();
        m_device->SetVertexShader(vs);
        m_device->SetPixelShader(ps);
        m_device->SetVertexDeclaration(declaration);
        // The stride is one vertex of three floats, 12 bytes.
        m_device->SetStreamSource(0, m_vertices, 0, sizeof(s_benchDrawQuad[0]));
        m_device->SetIndices(m_indices);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        // The depth-tested draws test against a cleared depth, and the
        // blended ones blend onto blue, as on the direct side.
        m_ready = SUCCEEDED(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0));
    }
    ~CBenchDrawKit() {
        // Pointers may be null here when the constructor returned early. The buffers, query and
        // shaders go before the device, and the device before the object it came from. The casts
        // give the list a single element type.
        for (ID3dUnknown* object : {static_cast<ID3dUnknown*>(m_query), static_cast<ID3dUnknown*>(m_indices),
                                    static_cast<ID3dUnknown*>(m_vertices)}) {
            if (object)
                object->Release();
        }
        for (ID3dUnknown* object : m_objects) {
            if (object)
                object->Release();
        }
        if (m_device)
            m_device->Release();
        if (m_d3d)
            m_d3d->Release();
    }
    CBenchDrawKit(const CBenchDrawKit&) = delete;
    CBenchDrawKit& operator=(const CBenchDrawKit&) = delete;

    bool Ready() const { return m_ready; }

    std::vector<uint8_t> Pixels() {
        auto* device = static_cast<CD3d9GlDevice*>(m_device);
        // In the ratio benchmark the direct side has drawn last and left its own context current,
        // so the device is selected again before its pixels are read.
        device->Use();
        return BenchReadGlPixels(device->Gl(), BENCH_DRAW_SIZE);
    }

    // False when a draw failed.
    bool Frame() {
        bool drawn = SUCCEEDED(m_device->BeginScene());
        float constants[2][4];
        for (uint32_t i = 0; i < BENCH_DRAW_COUNT; ++i) {
            BenchDrawConstants(i, constants);
            // Two registers of four floats, c4 and c5, read from both rows of the contiguous
            // array.
            m_device->SetVertexShaderConstantF(4, constants[0], 2);
            // Draws 0 to 15 are unblended with the depth test passing everything, 16 to 31 blended
            // with less-or-equal, and so on, 625 changes a frame. Draw 0 sets both states, so a
            // frame does not inherit them from the one before. All quads lie at the same depth, so
            // less-or-equal lets them pass over each other.
            if (i % BENCH_DRAW_STATE_EVERY == 0) {
                const bool odd = (i / BENCH_DRAW_STATE_EVERY) & 1;
                m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, odd);
                m_device->SetRenderState(D3DRS_ZFUNC, odd ? D3DCMP_LESSEQUAL : D3DCMP_ALWAYS);
            }
            // The draw stands left of the && so that it is still issued after an earlier one has
            // failed, which keeps the frame's work the same.
            drawn = SUCCEEDED(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2)) && drawn;
        }
        m_device->EndScene();
        // Until the GPU has drawn the frame.
        m_query->Issue(D3DISSUE_END);
        while (m_query->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE) {
        }
        return drawn;
    }

private:
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DVertexBuffer9* m_vertices = nullptr;
    IDirect3DIndexBuffer9* m_indices = nullptr;
    IDirect3DQuery9* m_query = nullptr;
    // Holds one reference to each of the shaders and the declaration; entries can be null.
    std::vector<ID3dUnknown*> m_objects;
    bool m_ready = false;
};

// The same program, buffers and calls on a context of its own.
class CBenchDrawGl {
public:
    CBenchDrawGl() : m_context(D3d9GlCreateEglContext()) {
        // The checks run in this order because MakeProgram needs a current context.
        if (!m_context || !m_context->MakeCurrent() || !MakeProgram())
            return;
        const SD3d9GlApi& gl = m_context->Gl();
        m_target = BenchCreateGlTarget(gl, BENCH_DRAW_SIZE);
        // The same opaque blue as the kit's clear colour 0xFF0000FF.
        const GLfloat blue[4] = {0, 0, 1, 1};
        gl.ClearNamedFramebufferfv(m_target.framebuffer, GL_COLOR, 0, blue);
        gl.CreateBuffers(2, m_buffers);
        gl.NamedBufferData(m_buffers[0], sizeof(s_benchDrawQuad), s_benchDrawQuad, GL_STATIC_DRAW);
        gl.NamedBufferData(m_buffers[1], sizeof(s_benchDrawIndices), s_benchDrawIndices, GL_STATIC_DRAW);
        // The vertex array keeps the attribute layout and both buffers, so binding it once here
        // serves all later draws.
        gl.CreateVertexArrays(1, &m_vertexArray);
        gl.VertexArrayAttribFormat(m_vertexArray, 0, 3, GL_FLOAT, GL_FALSE, 0);
        gl.VertexArrayAttribBinding(m_vertexArray, 0, 0);
        gl.EnableVertexArrayAttrib(m_vertexArray, 0);
        gl.VertexArrayVertexBuffer(m_vertexArray, 0, m_buffers[0], 0, sizeof(s_benchDrawQuad[0]));
        gl.VertexArrayElementBuffer(m_vertexArray, m_buffers[1]);
        gl.BindVertexArray(m_vertexArray);
        gl.UseProgram(m_program);
        gl.Enable(GL_DEPTH_TEST);
        // The alpha channel gets the same factors as colour, matching the kit's side, where no
        // separate alpha blending is turned on.
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        m_constants = gl.GetUniformLocation(m_program, "d3d_vc");
        BenchGlFilledTriangles(gl, m_program, BENCH_DRAW_SIZE);
        // GetUniformLocation gives -1 when the program has no active uniform of that name, and the
        // side then counts as not ready.
        m_ready = m_constants >= 0;
    }
    ~CBenchDrawGl() {
        // Deleting needs the context current. After a failed setup the vertex array, buffer and
        // program names may still be 0, which GL ignores. The context itself goes after this body,
        // with the members.
        if (!m_context || !m_context->MakeCurrent())
            return;
        const SD3d9GlApi& gl = m_context->Gl();
        gl.DeleteVertexArrays(1, &m_vertexArray);
        gl.DeleteBuffers(2, m_buffers);
        BenchDeleteGlTarget(gl, &m_target);
        gl.DeleteProgram(m_program);
    }
    CBenchDrawGl(const CBenchDrawGl&) = delete;
    CBenchDrawGl& operator=(const CBenchDrawGl&) = delete;

    bool Ready() const { return m_ready; }

    void Frame() {
        // The kit has a context of its own, and the two sides take turns in the ratio benchmark.
        m_context->MakeCurrent();
        const SD3d9GlApi& gl = m_context->Gl();
        float constants[2][4];
        for (uint32_t i = 0; i < BENCH_DRAW_COUNT; ++i) {
            BenchDrawConstants(i, constants);
            // Elements of a uniform array have consecutive locations, so adding 4 to the array's
            // location addresses c4, and a count of 2 covers c5 as well.
            gl.ProgramUniform4fv(m_program, m_constants + 4, 2, constants[0]);
            if (i % BENCH_DRAW_STATE_EVERY == 0) {
                const bool odd = (i / BENCH_DRAW_STATE_EVERY) & 1;
                if (odd)
                    gl.Enable(GL_BLEND);
                else
                    gl.Disable(GL_BLEND);
                gl.DepthFunc(odd ? GL_LEQUAL : GL_ALWAYS);
            }
            // The null pointer is an offset of 0 into the vertex array's index buffer.
            gl.DrawElementsInstancedBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, 1, 0);
        }
        // Waits for the GPU, so that the time covers the drawing and not just the submission.
        gl.Finish();
    }

    std::vector<uint8_t> Pixels() {
        m_context->MakeCurrent();
        return BenchReadGlPixels(m_context->Gl(), BENCH_DRAW_SIZE);
    }

private:
    // The translator's texts of the kit's shaders, linked.
    bool MakeProgram() {
        SD3dShaderProgram vs, ps;
        if (D3dShaderParse(BenchDrawTokens(s_benchDrawVs).data(), D3D_SHADER_VERTEX, &vs) != D3D_OK ||
            D3dShaderParse(BenchDrawTokens(s_benchDrawPs).data(), D3D_SHADER_PIXEL, &ps) != D3D_OK)
            return false;
        // Needs the context current. A result of 0 means there is no program.
        m_program = BenchLinkShaders(m_context->Gl(), vs, ps, SD3dGlslOptions());
        return m_program != 0;
    }

    std::unique_ptr<ID3d9GlContext> m_context;
    GLuint m_program = 0;
    GLint m_constants = -1;
    SBenchGlTarget m_target;
    GLuint m_buffers[2] = {};
    GLuint m_vertexArray = 0;
    bool m_ready = false;
};

void BM_D3d9DrawKit(benchmark::State& state) {
    CBenchDrawKit kit;
    if (!kit.Ready()) {
        state.SkipWithError("no surfaceless OpenGL 4.5 device");
        return;
    }
    for (auto _ : state) {
        if (!kit.Frame()) {
            state.SkipWithError("a draw failed");
            return;
        }
    }
    // Counts draws rather than frames, so the reported rate is draws per second.
    state.SetItemsProcessed(int64_t(state.iterations()) * BENCH_DRAW_COUNT);
}

void BM_D3d9DrawGl(benchmark::State& state) {
    CBenchDrawGl direct;
    if (!direct.Ready()) {
        state.SkipWithError("no surfaceless OpenGL 4.5 context");
        return;
    }
    for (auto _ : state)
        direct.Frame();
    state.SetItemsProcessed(int64_t(state.iterations()) * BENCH_DRAW_COUNT);
}

// Both in the same loop, alternating.
void BM_D3d9DrawRatio(benchmark::State& state) {
    CBenchDrawKit kit;
    CBenchDrawGl direct;
    if (!kit.Ready() || !direct.Ready()) {
        state.SkipWithError("no surfaceless OpenGL 4.5 context");
        return;
    }
    // One frame each on freshly cleared targets. This has to come before the timed loop, because
    // blended quads mix with what earlier frames left behind.
    bool drawn = kit.Frame();
    direct.Frame();
    if (kit.Pixels() != direct.Pixels()) {
        state.SkipWithError("the two sides drew different pictures");
        return;
    }
    // Frame() is called before drawn is tested, so a failure does not cut the later frames short;
    // it is reported after the loop.
    BenchRatioLoop(state, [&] { drawn = kit.Frame() && drawn; }, [&] { direct.Frame(); });
    if (!drawn)
        state.SkipWithError("a draw failed");
}

BENCHMARK(BM_D3d9DrawKit)->MinTime(BENCH_DRAW_MIN_SECONDS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D3d9DrawGl)->MinTime(BENCH_DRAW_MIN_SECONDS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D3d9DrawRatio)->MinTime(BENCH_DRAW_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "Draws through the kit against direct GL calls (GL time / the kit's time):");
}
