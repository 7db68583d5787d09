// One frame of the UI root with an open dialog on the GL device: a titled
// modal dialog frame (its nine-patch art, its title bar with the title
// text, and the game's message-box body as its page: a text and two dialog
// buttons) over the screen frame, drawn through the frame system, the
// device front end and the Direct3D 9 layer on the surfaceless GL backend,
// every record going to the driver layer. Against it Dear ImGui draws the
// same window (its title bar with the same title, a nine-patch frame of one
// texture, a line of text, two buttons) through its OpenGL 3 back end on an
// EGL context of its own, at the same size. The modal row has ImGui open
// the window as its modal popup, which dims the whole screen beneath it as
// our modal dialog's backdrop does (black at 51 / 255 on both sides); the
// first row's plain window draws no such full-screen quad. Either side that
// cannot draw fails the program. "speed" is ImGui's time over ours (above
// 1: ours is faster).

#include "Bench/BenchDxPeer.h"
#include "Bench/BenchRatioReporter.h"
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
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Kits/D3d9/D3d9GlContext.h"

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

enum : uint32_t {
    BENCH_UI_WIDTH = 1024,
    BENCH_UI_HEIGHT = 768,
    BENCH_UI_SETTLE_FRAMES = 40,  // the dialog's wipe in at 16 ms a frame
};

constexpr double BENCH_UI_MIN_SECONDS = 1.0;
constexpr float BENCH_UI_STEP = 0.016f;
constexpr uint32_t kBenchUiBackground = 0xFF000040;
// The global constants the built-in packs read.
constexpr uint32_t kBenchUiTint = 0x30463360;
constexpr uint32_t kBenchUiDepthPush = 0x32FBB62A;

// The dialog: titled and modal, its page the message-box body with both
// dialog buttons, at the same place and size on both sides.
constexpr uint32_t kBenchUiDialogStyle = uint32_t{CTL_DIALOG_STYLE_TITLE} | FRAME_STYLE_MODAL | FRAME_STYLE_POPUP;
constexpr uint32_t kBenchUiPageStyle = CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT | CTL_MESSAGE_BOX_STYLE_BTN_CANCEL;
constexpr uint32_t kBenchUiTitleText = 12;
constexpr const char* kBenchUiTitle = "En 12";  // the title text through the test decoder
constexpr Vec2 kBenchUiDialogPos = {312, 284};
constexpr Vec2 kBenchUiDialogSize = {400, 200};
constexpr float kBenchUiBackdropAlpha = 51.0f / 255.0f;  // our backdrop's, once faded in

bool s_benchUiFailed;

void BenchUiFail(benchmark::State& state, const char* why) {
    std::fprintf(stderr, "UiRootDialogBench: %s\n", why);
    s_benchUiFailed = true;
    state.SkipWithError(why);
}

// Ours: the frame system over the front end, whose every record the
// driver layer's GL device executes.
class CBenchUiKit {
public:
    CBenchUiKit() : m_dx(BENCH_UI_WIDTH, BENCH_UI_HEIGHT) {
        if (!m_dx.Live())
            return;
        // The text and frame modules keep their state in the context's properties.
        m_events = EvtCreateContext(EvtContextDesc{});
        PropContextSet(m_events->propContext);
        GrDevFlush();  // what the front end made at its creation stays with the test driver
        m_savedDriver = DdiGetDriver();
        DdiSetDriver(DxDevDriver());
        const float white[4] = {1, 1, 1, 1};
        const float zero[4] = {};
        DxSetGlobalConstant(kBenchUiTint, white);
        DxSetGlobalConstant(kBenchUiDepthPush, zero);
        PrefInit();  // dialogs follow the close-key preference
        FontMgrGetContext()->Shutdown();  // no glyph cache of the device the front end was made on
        m_decoder.m_atOnce = true;
        TextSetDecoder(&m_decoder);
        FrameSystemStart(0);
        UiMaterialCache()->Startup();
        const uint32_t screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
        m_dialog = CtlDialogCreate(screen, kBenchUiDialogStyle, 2, kBenchUiPageStyle, CtlMessageBoxPageProc, nullptr);
        if (!FrameIsValid(m_dialog))
            return;
        CtlDialogSetTitle(m_dialog, TextGetCoded(kBenchUiTitleText), CTL_DIALOG_KEY_NONE);
        CtlMessageBoxSetTexts(m_dialog, TextGetCoded(20), TextGetCoded(21), TextGetCoded(22));
        CtlDialogSetWipeTiming(m_dialog, 0.001f, 0.35f, 0, 0, 0);
        FrameSetPosAndSize(m_dialog, kBenchUiDialogPos, kBenchUiDialogSize);
        for (uint32_t i = 0; i < BENCH_UI_SETTLE_FRAMES; ++i)
            Frame();
        m_ready = FrameIsValid(m_dialog) && FrameGetChild(m_dialog, CHILD_TITLE) &&
                  !FrameCacheGetCommands().empty();
    }
    ~CBenchUiKit() {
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
    CBenchUiKit(const CBenchUiKit&) = delete;
    CBenchUiKit& operator=(const CBenchUiKit&) = delete;

    bool Ready() const { return m_ready; }
    void Frame() {
        FrameSystemAdvance(BENCH_UI_STEP, BENCH_UI_STEP, BENCH_UI_STEP);
        FrameSystemPreRender(nullptr, 1, 2, 1);
        GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &kBenchUiBackground);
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
    uint32_t m_dialog = 0;
    bool m_ready = false;
};

// How the peer opens its window.
enum class EBenchUiPeerWindow { PLAIN, MODAL };

// The peer: Dear ImGui's window on its OpenGL 3 back end.
class CBenchUiImGui {
public:
    explicit CBenchUiImGui(EBenchUiPeerWindow window)
        : m_context(D3d9GlCreateEglContext()), m_modal(window == EBenchUiPeerWindow::MODAL) {
        if (!m_context || !m_context->MakeCurrent())
            return;
        const SD3d9GlApi& gl = m_context->Gl();
        m_target = BenchCreateGlTarget(gl, BENCH_UI_WIDTH);
        gl.ClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        gl.Viewport(0, 0, BENCH_UI_WIDTH, BENCH_UI_HEIGHT);
        // The nine-patch's art: a 16 x 16 frame of 4-pixel edges.
        uint32_t art[16 * 16];
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x)
                art[y * 16 + x] = (x < 4 || x >= 12 || y < 4 || y >= 12) ? 0xFF4080C0 : 0xC0202020;
        gl.CreateTextures(GL_TEXTURE_2D, 1, &m_art);
        gl.TextureStorage2D(m_art, 1, GL_RGBA8, 16, 16);
        gl.TextureSubImage2D(m_art, 0, 0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, art);
        IMGUI_CHECKVERSION();
        m_imgui = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(float(BENCH_UI_WIDTH), float(BENCH_UI_HEIGHT));
        ImGui::GetStyle().Colors[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, kBenchUiBackdropAlpha);
        m_ready = ImGui_ImplOpenGL3_Init("#version 450");
        m_backend = m_ready;
    }
    ~CBenchUiImGui() {
        if (!m_imgui)
            return;
        m_context->MakeCurrent();
        if (m_backend)
            ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext(m_imgui);
        m_context->Gl().DeleteTextures(1, &m_art);
        BenchDeleteGlTarget(m_context->Gl(), &m_target);
    }
    CBenchUiImGui(const CBenchUiImGui&) = delete;
    CBenchUiImGui& operator=(const CBenchUiImGui&) = delete;

    bool Ready() const { return m_ready; }
    void Frame() {
        m_context->MakeCurrent();
        const SD3d9GlApi& gl = m_context->Gl();
        ImGui::GetIO().DeltaTime = BENCH_UI_STEP;
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(kBenchUiDialogPos.x, kBenchUiDialogPos.y));
        ImGui::SetNextWindowSize(ImVec2(kBenchUiDialogSize.x, kBenchUiDialogSize.y));
        if (BeginWindow()) {
            NinePatch(ImGui::GetWindowDrawList(), ImGui::GetWindowPos(), ImGui::GetWindowSize());
            ImGui::TextUnformatted("En 20");
            ImGui::Button("En 21", ImVec2(120, 32));
            ImGui::SameLine();
            ImGui::Button("En 22", ImVec2(120, 32));
            EndWindow();
        }
        ImGui::Render();
        const GLfloat clear[4] = {0, 0, 0.25f, 1};
        gl.ClearNamedFramebufferfv(m_target.framebuffer, GL_COLOR, 0, clear);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        gl.Finish();
    }

    // Whether the screen's bottom left pixel, far from the window, shows
    // the background darkened.
    bool DimsTheScreen() {
        m_context->MakeCurrent();
        uint8_t pixel[4] = {};
        m_context->Gl().ReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return pixel[2] < 64;  // the background's blue is 64
    }

private:
    // Opens the window: a modal popup stays open from frame to frame. False
    // when there is nothing to draw into.
    bool BeginWindow() {
        if (!m_modal) {
            ImGui::Begin(kBenchUiTitle, nullptr, ImGuiWindowFlags_NoCollapse);
            return true;
        }
        if (!ImGui::IsPopupOpen(kBenchUiTitle))
            ImGui::OpenPopup(kBenchUiTitle);
        return ImGui::BeginPopupModal(kBenchUiTitle, nullptr, ImGuiWindowFlags_NoCollapse);
    }
    void EndWindow() {
        if (m_modal)
            ImGui::EndPopup();
        else
            ImGui::End();
    }

    // Nine quads of the art: corners at their size, edges and middle
    // stretched.
    void NinePatch(ImDrawList* list, ImVec2 at, ImVec2 size) const {
        const float edge = 4, uvEdge = 0.25f;
        const float xs[4] = {at.x, at.x + edge, at.x + size.x - edge, at.x + size.x};
        const float ys[4] = {at.y, at.y + edge, at.y + size.y - edge, at.y + size.y};
        const float us[4] = {0, uvEdge, 1 - uvEdge, 1};
        const ImTextureID art = reinterpret_cast<ImTextureID>(uintptr_t(m_art));
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                list->AddImage(art, ImVec2(xs[column], ys[row]), ImVec2(xs[column + 1], ys[row + 1]),
                               ImVec2(us[column], us[row]), ImVec2(us[column + 1], us[row + 1]));
    }

    std::unique_ptr<ID3d9GlContext> m_context;
    SBenchGlTarget m_target;
    GLuint m_art = 0;
    ImGuiContext* m_imgui = nullptr;
    bool m_modal;
    bool m_backend = false;
    bool m_ready = false;
};

// One row: our frame against the peer's with its window opened so.
void BenchUiRun(benchmark::State& state, EBenchUiPeerWindow window) {
    CBenchUiKit kit;
    if (!kit.Ready())
        return BenchUiFail(state, "the root with its titled dialog could not be drawn on the GL device");
    CBenchUiImGui imgui(window);
    if (!imgui.Ready())
        return BenchUiFail(state, "Dear ImGui's OpenGL 3 back end did not start on EGL");
    if (window == EBenchUiPeerWindow::MODAL) {
        // ImGui's dimming fades in as our backdrop did while the kit settled.
        for (uint32_t i = 0; i < BENCH_UI_SETTLE_FRAMES; ++i)
            imgui.Frame();
        if (!imgui.DimsTheScreen())
            return BenchUiFail(state, "Dear ImGui's modal popup did not dim the screen");
    }
    BenchRatioLoop(state, [&kit] { kit.Frame(); }, [&imgui] { imgui.Frame(); });
}

void BM_UiRootDialogRatio(benchmark::State& state) {
    BenchUiRun(state, EBenchUiPeerWindow::PLAIN);
}

void BM_UiRootDialogModalRatio(benchmark::State& state) {
    BenchUiRun(state, EBenchUiPeerWindow::MODAL);
}

BENCHMARK(BM_UiRootDialogRatio)->MinTime(BENCH_UI_MIN_SECONDS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiRootDialogModalRatio)->MinTime(BENCH_UI_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = BenchMainWithRatios(
        argc, argv, "One frame of the UI root with an open dialog against Dear ImGui's window (ImGui time / ours):");
    return s_benchUiFailed ? 1 : result;
}
