#pragma once
// The UI benches' two sides on the GL device. CBenchUiFrames: the frame
// system over the front end, whose every record the driver layer's GL
// device executes, with the test decoder (text id n reads "En n"), the
// dialog preferences, the UI material cache and a screen frame for the
// bench's widgets. CBenchImGuiGl: Dear ImGui on its OpenGL 3 back end on
// an EGL context of its own, with a target of the same size and a 16 x 16
// texture of the bench's art. Either is Ready() once it can draw.

#include "Bench/BenchDxPeer.h"
#include "Core/Common/Prop.h"
#include "Engine/Controls/CtlTextBtnTestUtil.h"
#include "Engine/Event/EvtContext.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/Dx9/DxState.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Text/Text.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Kits/D3d9/D3d9GlContext.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <cstdint>
#include <memory>

inline constexpr uint32_t BENCH_UI_FRAMES_WIDTH = 1024;
inline constexpr uint32_t BENCH_UI_FRAMES_HEIGHT = 768;
inline constexpr float BENCH_UI_FRAMES_STEP = 0.016f;  // seconds a frame
inline constexpr uint32_t BENCH_UI_FRAMES_BACKGROUND = 0xFF000040;

class CBenchUiFrames {
public:
    CBenchUiFrames() : m_dx(BENCH_UI_FRAMES_WIDTH, BENCH_UI_FRAMES_HEIGHT) {
        if (!m_dx.Live())
            return;
        // The text and frame modules keep their state in the context's properties.
        m_events = EvtCreateContext(EvtContextDesc{});
        PropContextSet(m_events->propContext);
        GrDevFlush();  // what the front end made at its creation stays with the test driver
        m_savedDriver = DdiGetDriver();
        DdiSetDriver(DxDevDriver());
        // The global constants the built-in packs read.
        const float white[4] = {1, 1, 1, 1};
        const float zero[4] = {};
        DxSetGlobalConstant(0x30463360, white);  // the tint
        DxSetGlobalConstant(0x32FBB62A, zero);   // the depth push
        PrefInit();  // dialogs follow the close-key preference
        FontMgrGetContext()->Shutdown();  // no glyph cache of the device the front end was made on
        m_decoder.m_atOnce = true;
        TextSetDecoder(&m_decoder);
        FrameSystemStart(0);
        UiMaterialCache()->Startup();
        m_screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
    }
    ~CBenchUiFrames() {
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
    CBenchUiFrames(const CBenchUiFrames&) = delete;
    CBenchUiFrames& operator=(const CBenchUiFrames&) = delete;

    // The frame for the bench's widgets; 0 when the device did not start.
    uint32_t Screen() const { return m_screen; }
    // Whether the last frame drew anything.
    static bool Drew() { return !FrameCacheGetCommands().empty(); }
    void Frame() {
        FrameSystemAdvance(BENCH_UI_FRAMES_STEP, BENCH_UI_FRAMES_STEP, BENCH_UI_FRAMES_STEP);
        FrameSystemPreRender(nullptr, 1, 2, 1);
        GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &BENCH_UI_FRAMES_BACKGROUND);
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

// The peer's art: a 16 x 16 square of the inside colour framed by edge
// pixels of the rim colour (RGBA words as GL reads them).
struct BenchUiFramedArt {
    BenchUiFramedArt(uint32_t edge, uint32_t rim, uint32_t inside) {
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x)
                pixels[y * 16 + x] = (x < edge || x >= 16 - edge || y < edge || y >= 16 - edge) ? rim : inside;
    }
    uint32_t pixels[16 * 16];
};

class CBenchImGuiGl {
public:
    // art: 16 x 16 RGBA pixels, row by row.
    explicit CBenchImGuiGl(const uint32_t art[16 * 16]) : m_context(D3d9GlCreateEglContext()) {
        if (!m_context || !m_context->MakeCurrent())
            return;
        const SD3d9GlApi& gl = m_context->Gl();
        m_target = BenchCreateGlTarget(gl, BENCH_UI_FRAMES_WIDTH);
        gl.ClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        gl.Viewport(0, 0, BENCH_UI_FRAMES_WIDTH, BENCH_UI_FRAMES_HEIGHT);
        gl.CreateTextures(GL_TEXTURE_2D, 1, &m_art);
        gl.TextureStorage2D(m_art, 1, GL_RGBA8, 16, 16);
        gl.TextureSubImage2D(m_art, 0, 0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, art);
        IMGUI_CHECKVERSION();
        m_imgui = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(float(BENCH_UI_FRAMES_WIDTH), float(BENCH_UI_FRAMES_HEIGHT));
        m_ready = ImGui_ImplOpenGL3_Init("#version 450");
        m_backend = m_ready;
    }
    ~CBenchImGuiGl() {
        if (!m_imgui)
            return;
        m_context->MakeCurrent();
        if (m_backend)
            ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext(m_imgui);
        m_context->Gl().DeleteTextures(1, &m_art);
        BenchDeleteGlTarget(m_context->Gl(), &m_target);
    }
    CBenchImGuiGl(const CBenchImGuiGl&) = delete;
    CBenchImGuiGl& operator=(const CBenchImGuiGl&) = delete;

    bool Ready() const { return m_ready; }
    ImTextureID Art() const { return reinterpret_cast<ImTextureID>(uintptr_t(m_art)); }
    ID3d9GlContext& Context() { return *m_context; }
    // A new ImGui frame on the context.
    void Begin() {
        m_context->MakeCurrent();
        ImGui::GetIO().DeltaTime = BENCH_UI_FRAMES_STEP;
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
    }
    // The frame drawn over the cleared target, waited for.
    void End() {
        const SD3d9GlApi& gl = m_context->Gl();
        ImGui::Render();
        const GLfloat clear[4] = {0, 0, 0.25f, 1};
        gl.ClearNamedFramebufferfv(m_target.framebuffer, GL_COLOR, 0, clear);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        gl.Finish();
    }

private:
    std::unique_ptr<ID3d9GlContext> m_context;
    SBenchGlTarget m_target;
    GLuint m_art = 0;
    ImGuiContext* m_imgui = nullptr;
    bool m_backend = false;
    bool m_ready = false;
};
