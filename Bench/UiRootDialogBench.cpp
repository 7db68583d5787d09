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

#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchUiFrameKit.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlMessageBox.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

enum : uint32_t {
    BENCH_UI_SETTLE_FRAMES = 40,  // the dialog's wipe in at 16 ms a frame
};

constexpr double BENCH_UI_MIN_SECONDS = 1.0;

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

// Ours: the dialog on the UI frame kit.
class CBenchUiKit {
public:
    CBenchUiKit() {
        if (!m_ui.Screen())
            return;
        m_dialog =
            CtlDialogCreate(m_ui.Screen(), kBenchUiDialogStyle, 2, kBenchUiPageStyle, CtlMessageBoxPageProc, nullptr);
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

    bool Ready() const { return m_ready; }
    void Frame() { m_ui.Frame(); }

private:
    CBenchUiFrameKit m_ui;
    uint32_t m_dialog = 0;
    bool m_ready = false;
};

// How the peer opens its window.
enum class EBenchUiPeerWindow { PLAIN, MODAL };

// The peer: Dear ImGui's window.
class CBenchUiImGui {
public:
    explicit CBenchUiImGui(EBenchUiPeerWindow window) : m_modal(window == EBenchUiPeerWindow::MODAL) {
        if (!m_gl.Ready())
            return;
        // The nine-patch's art: a 16 x 16 frame of 4-pixel edges.
        m_art = BenchUiFramedArt(m_gl.Gl(), 4, 0xFF4080C0, 0xC0202020);
        ImGui::GetStyle().Colors[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, kBenchUiBackdropAlpha);
    }
    ~CBenchUiImGui() {
        if (m_art)
            m_gl.Gl().DeleteTextures(1, &m_art);
    }
    CBenchUiImGui(const CBenchUiImGui&) = delete;
    CBenchUiImGui& operator=(const CBenchUiImGui&) = delete;

    bool Ready() const { return m_gl.Ready(); }
    void Frame() {
        m_gl.BeginFrame();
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
        m_gl.EndFrame();
    }

    // Whether the screen's bottom left pixel, far from the window, shows
    // the background darkened.
    bool DimsTheScreen() {
        uint8_t pixel[4] = {};
        m_gl.Gl().ReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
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

    CBenchUiImGuiGl m_gl;
    GLuint m_art = 0;
    bool m_modal;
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
