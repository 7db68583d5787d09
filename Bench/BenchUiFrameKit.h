#pragma once
// The game UI's frames against Dear ImGui, both on GL. CBenchUiFrameKit:
// the frame system over the device front end, whose every record the
// Direct3D 9 layer's GL device executes on the surfaceless backend, with
// the game's preferences, the immediate test decoder and the UI material
// cache; the benchmark builds its frames on Screen() and draws one frame
// of them with Frame(). CBenchUiImGuiGl: Dear ImGui's context on its
// OpenGL 3 back end on an EGL context of its own, drawing into a target of
// the same size; the benchmark submits its window between BeginFrame and
// EndFrame. Benchmarks that use them link the game's modules and ImGui.

#include "Bench/BenchDxPeer.h"
#include "Core/Common/Prop.h"
#include "Engine/Controls/CtlTextBtnTestUtil.h"
#include "Engine/Event/EvtContext.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/Dx9/DxState.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Text/Text.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Kits/D3d9/D3d9GlContext.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <cstdint>
#include <memory>

inline constexpr uint32_t BENCH_UI_FRAME_WIDTH = 1024;
inline constexpr uint32_t BENCH_UI_FRAME_HEIGHT = 768;
inline constexpr float BENCH_UI_FRAME_STEP = 0.016f;

class CBenchUiFrameKit {
public:
    CBenchUiFrameKit() : m_dx(BENCH_UI_FRAME_WIDTH, BENCH_UI_FRAME_HEIGHT) {
        if (!m_dx.Live())
            return;
        // The text and frame modules keep their state in the context's properties.
        m_events = EvtCreateContext(EvtContextDesc{});
        PropContextSet(m_events->propContext);
        GrDevFlush();  // what the front end made at its creation stays with the test driver
        m_savedDriver = DdiGetDriver();
        DdiSetDriver(DxDevDriver());
        // The global constants the built-in packs read: the tint and the depth push.
        const float white[4] = {1, 1, 1, 1};
        const float zero[4] = {};
        DxSetGlobalConstant(0x30463360, white);
        DxSetGlobalConstant(0x32FBB62A, zero);
        PrefInit();  // dialogs follow the close-key preference
        FontMgrGetContext()->Shutdown();  // no glyph cache of the device the front end was made on
        m_decoder.m_atOnce = true;
        TextSetDecoder(&m_decoder);
        FrameSystemStart(0);
        UiMaterialCache()->Startup();
        m_screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
    }
    ~CBenchUiFrameKit() {
        if (!m_dx.Live())
            return;
        DxDevEndScene(&m_dx.Context());
        FrameSystemStop();
        FontMgrGetContext()->Shutdown();
        UiMaterialCache()->Shutdown();
        TextSetDecoder(nullptr);
        GrModelFlushFrees();
        DxStateRelease(&m_dx.Context());
        m_dx.ReleaseFrontEnd(m_savedDriver);
        EvtDestroyContext(m_events);
        PropContextSet(nullptr);
    }
    CBenchUiFrameKit(const CBenchUiFrameKit&) = delete;
    CBenchUiFrameKit& operator=(const CBenchUiFrameKit&) = delete;

    // 0 when the GL device did not start.
    uint32_t Screen() const { return m_screen; }
    // One frame: an advance, the paint, the draw on the background colour.
    void Frame() {
        static constexpr uint32_t s_background = 0xFF000040;
        FrameSystemAdvance(BENCH_UI_FRAME_STEP, BENCH_UI_FRAME_STEP, BENCH_UI_FRAME_STEP);
        FrameSystemPreRender(nullptr, 1, 2, 1);
        GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &s_background);
        FrameSystemRender();
        GrDevCloseSubFrame();
        m_dx.Finish();
    }

private:
    CGrTestDriver m_driver;  // the front end's driver while it is made
    CBenchDxGl m_dx;
    IGrDdiDriver* m_savedDriver = nullptr;
    Event::CContext* m_events = nullptr;
    CCtlTextTestDecoder m_decoder;
    uint32_t m_screen = 0;
};

// A 16 x 16 texture on the peer's GL of the inside colour framed by edge
// pixels of the rim colour (RGBA words as GL reads them); the caller
// deletes it.
inline GLuint BenchUiFramedArt(const SD3d9GlApi& gl, uint32_t edge, uint32_t rim, uint32_t inside) {
    uint32_t art[16 * 16];
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            art[y * 16 + x] = (x < edge || x >= 16 - edge || y < edge || y >= 16 - edge) ? rim : inside;
    GLuint texture = 0;
    gl.CreateTextures(GL_TEXTURE_2D, 1, &texture);
    gl.TextureStorage2D(texture, 1, GL_RGBA8, 16, 16);
    gl.TextureSubImage2D(texture, 0, 0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, art);
    return texture;
}

class CBenchUiImGuiGl {
public:
    CBenchUiImGuiGl() : m_context(D3d9GlCreateEglContext()) {
        if (!m_context || !m_context->MakeCurrent())
            return;
        const SD3d9GlApi& gl = m_context->Gl();
        m_target = BenchCreateGlTarget(gl, BENCH_UI_FRAME_WIDTH);
        gl.ClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        gl.Viewport(0, 0, BENCH_UI_FRAME_WIDTH, BENCH_UI_FRAME_HEIGHT);
        IMGUI_CHECKVERSION();
        m_imgui = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(float(BENCH_UI_FRAME_WIDTH), float(BENCH_UI_FRAME_HEIGHT));
        m_ready = ImGui_ImplOpenGL3_Init("#version 450");
        m_backend = m_ready;
    }
    ~CBenchUiImGuiGl() {
        if (!m_imgui)
            return;
        m_context->MakeCurrent();
        if (m_backend)
            ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext(m_imgui);
        BenchDeleteGlTarget(m_context->Gl(), &m_target);
    }
    CBenchUiImGuiGl(const CBenchUiImGuiGl&) = delete;
    CBenchUiImGuiGl& operator=(const CBenchUiImGuiGl&) = delete;

    bool Ready() const { return m_ready; }
    // The GL calls of the peer's context, current.
    const SD3d9GlApi& Gl() const {
        m_context->MakeCurrent();
        return m_context->Gl();
    }
    void BeginFrame() {
        m_context->MakeCurrent();
        ImGui::GetIO().DeltaTime = BENCH_UI_FRAME_STEP;
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
    }
    // Draws the frame on the background colour and waits for it.
    void EndFrame() {
        ImGui::Render();
        const SD3d9GlApi& gl = m_context->Gl();
        const GLfloat clear[4] = {0, 0, 0.25f, 1};
        gl.ClearNamedFramebufferfv(m_target.framebuffer, GL_COLOR, 0, clear);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        gl.Finish();
    }

private:
    std::unique_ptr<ID3d9GlContext> m_context;
    SBenchGlTarget m_target;
    ImGuiContext* m_imgui = nullptr;
    bool m_backend = false;
    bool m_ready = false;
};
