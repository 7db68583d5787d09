#pragma once
// The driver layer's benches against direct GL: the driver layer's context
// on the surfaceless GL device behind a front end, the direct side's
// context with its target and captured passes, and the runs that make the
// direct side from what the kit's side captured, check that both draw the
// same picture and time them.
//
// A kit side TKit has Ready(), Capture(TDirect::SCapture*) (draws and takes
// what the direct side needs; false when it drew nothing usable), Frame()
// and Pixels(); a direct side TDirect is made from its SCapture and has
// Ready(), Frame() and Pixels().

#include "Bench/BenchGlCapture.h"
#include "Bench/BenchGlDevice.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxUiTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTexture.h"
#include "Kits/D3d9/D3d9GlDevice.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

// The front end on the executor's driver of the moment (which the owner
// makes first), a size x size GL device with a depth-stencil buffer, and
// the driver layer's context on it as the process's.
class CBenchDxGl {
public:
    // A size x size back buffer, or size x height.
    explicit CBenchDxGl(uint32_t size, uint32_t height = 0) : m_size(size) {
        m_front = GrDevCreate(0, 0);
        if (!m_front)
            return;
        GrDevSelectMode(GR_MODE_WINDOWED, false);
        BenchCreateGlDevice(D3DFMT_D24S8, &m_d3d, &m_context.device, size, height);
        if (m_context.device)
            DxUiTestBeginContext(&m_context, m_context.device);
    }
    ~CBenchDxGl() {
        if (Live())
            DxUiTestEndContext(&m_context);
        GrDevRelease(m_front);
        if (m_context.device)
            m_context.device->Release();
        if (m_d3d)
            m_d3d->Release();
    }
    CBenchDxGl(const CBenchDxGl&) = delete;
    CBenchDxGl& operator=(const CBenchDxGl&) = delete;

    // Whether the context is the process's; the owner releases what it made
    // on it while it is.
    bool Live() const { return s_dxContext == &m_context; }
    DxContext& Context() { return m_context; }

    // Target and depth, depth to 1.
    void Clear(D3DCOLOR colour) {
        m_context.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1, 0);
    }
    // Ends the scene and waits for the GL work.
    void Finish() {
        DxDevEndScene(&m_context);
        Gl().Finish();
    }
    std::vector<uint8_t> Pixels() { return BenchReadGlPixels(Gl(), GLsizei(m_size)); }
    // Gives back what the frame pipeline's front end made on the device (the
    // device's white and noise textures, the build's cached textures, the
    // target surfaces and the buffers) and puts the saved driver layer back.
    void ReleaseFrontEnd(IGrDdiDriver* savedDriver) {
        CIGrDevice* device = GrDevActive();
        GrTextureRelease(std::exchange(device->m_whiteTexture, nullptr));
        GrTextureRelease(std::exchange(device->m_noiseTexture, nullptr));
        GrBuildReleaseCachedTextures();
        GrDevFlush();
        DxDevReleaseTargetSurfaces(&m_context);
        DxBufferDestroyAll(&m_context);
        DdiSetDriver(savedDriver);
    }

private:
    const SD3d9GlApi& Gl() {
        auto* device = static_cast<CD3d9GlDevice*>(m_context.device);
        device->Use();
        return device->Gl();
    }

    uint32_t m_size;
    CIGrDevice* m_front = nullptr;
    IDirect3D9* m_d3d = nullptr;
    DxContext m_context;
};

// The direct side's EGL context with a size x size target cleared to the
// kits' blue, one vertex array bound, and the captured passes on it.
class CBenchGlPeer {
public:
    explicit CBenchGlPeer(GLsizei size) : m_size(size), m_context(D3d9GlCreateEglContext()) {
        if (!Current())
            return;
        const SD3d9GlApi& gl = m_context->Gl();
        m_target = BenchCreateGlTarget(gl, size);
        const GLfloat clear[4] = {0, 0, 1, 1};
        gl.ClearNamedFramebufferfv(m_target.framebuffer, GL_COLOR, 0, clear);
        gl.CreateVertexArrays(1, &m_vertexArray);
        gl.BindVertexArray(m_vertexArray);
        m_passes = std::make_unique<CBenchGlPasses>(gl, m_vertexArray);
    }
    ~CBenchGlPeer() {
        if (!Current())
            return;
        const SD3d9GlApi& gl = m_context->Gl();
        m_passes.reset();
        gl.DeleteVertexArrays(1, &m_vertexArray);
        BenchDeleteGlTarget(gl, &m_target);
    }
    CBenchGlPeer(const CBenchGlPeer&) = delete;
    CBenchGlPeer& operator=(const CBenchGlPeer&) = delete;

    // Makes the context current; false without one.
    bool Current() { return m_context && m_context->MakeCurrent(); }
    // The API of the context, made current.
    const SD3d9GlApi& Gl() {
        m_context->MakeCurrent();
        return m_context->Gl();
    }
    GLuint VertexArray() const { return m_vertexArray; }
    // Null without a context.
    CBenchGlPasses* Passes() { return m_passes.get(); }
    std::vector<uint8_t> Pixels() { return BenchReadGlPixels(Gl(), m_size); }

private:
    GLsizei m_size;
    std::unique_ptr<ID3d9GlContext> m_context;
    SBenchGlTarget m_target;
    GLuint m_vertexArray = 0;
    std::unique_ptr<CBenchGlPasses> m_passes;
};

// The direct side made of what the kit captured; both draw a frame, which
// must give the same picture. Null with the run skipped when either fails.
template <class TDirect, class TKit>
std::unique_ptr<TDirect> BenchDxPeer(benchmark::State& state, TKit& kit) {
    auto capture = std::make_unique<typename TDirect::SCapture>();
    if (!kit.Ready() || !kit.Capture(capture.get())) {
        state.SkipWithError("no surfaceless OpenGL 4.5 device, or the kit's side drew nothing to capture");
        return nullptr;
    }
    auto direct = std::make_unique<TDirect>(*capture);
    if (!direct->Ready()) {
        state.SkipWithError("the captured shaders did not link");
        return nullptr;
    }
    kit.Frame();
    direct->Frame();
    if (kit.Pixels() != direct->Pixels()) {
        state.SkipWithError("the two sides drew different pictures");
        return nullptr;
    }
    return direct;
}

// One side alone (range 0: 1 the kit's, 0 direct GL), items per frame.
template <class TKit, class TDirect>
void BenchDxOneSide(benchmark::State& state, uint32_t items) {
    TKit kit;
    const std::unique_ptr<TDirect> direct = BenchDxPeer<TDirect>(state, kit);
    if (!direct)
        return;
    const bool ours = state.range(0) != 0;
    for (auto _ : state) {
        if (ours)
            kit.Frame();
        else
            direct->Frame();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * items);
}

// Both in the same loop, alternating.
template <class TKit, class TDirect>
void BenchDxRatio(benchmark::State& state) {
    TKit kit;
    const std::unique_ptr<TDirect> direct = BenchDxPeer<TDirect>(state, kit);
    if (direct)
        BenchRatioLoop(state, [&] { kit.Frame(); }, [&] { direct->Frame(); });
}
