// One frame of a screen of 200 widgets on the GL device: icon buttons,
// progress bars and drop lists by turns (67, 67 and 66) in a grid of 10
// columns by 20 rows, laid out anew (the screen's width changes by a unit
// every frame, so every widget is placed and painted again) and drawn
// through the frame system, the device front end and the Direct3D 9 layer
// on the surfaceless GL backend. Against it Dear ImGui lays out and draws
// the same widgets in the same cells every frame (ImageButton, ProgressBar
// without its text, Combo showing its selection) through its OpenGL 3 back
// end on an EGL context of its own. Each side must show all 200 widgets
// (a check before the runs); either that cannot draw fails the program.
// "speed" is ImGui's time over ours (above 1: ours is faster).

#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchUiFrameKit.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Controls/CtlDropList.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Controls/UiDropList.h"
#include "Game/Ui/Services/Art/UiArt.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr uint32_t kBenchWidgetColumns = 10;
constexpr uint32_t kBenchWidgetRows = 20;
constexpr uint32_t kBenchWidgets = kBenchWidgetColumns * kBenchWidgetRows;
constexpr float kBenchWidgetCellHeight = 36;
constexpr float kBenchWidgetGap = 10;  // right of each widget in its cell
constexpr float kBenchWidgetIcon = 32;
constexpr float kBenchWidgetBarHeight = 17;
constexpr float kBenchWidgetListHeight = 28;
constexpr uint32_t kBenchWidgetEntries = 3;  // text ids 1 to 3, the second selected
constexpr double kBenchWidgetMinSeconds = 1.0;

enum EBenchWidgetKind : uint32_t { BENCH_WIDGET_ICON, BENCH_WIDGET_BAR, BENCH_WIDGET_LIST, BENCH_WIDGET_KINDS };

EBenchWidgetKind BenchWidgetKind(uint32_t index) {
    return EBenchWidgetKind(index % BENCH_WIDGET_KINDS);
}

// A progress bar's fill: tenths by turns.
float BenchWidgetFraction(uint32_t index) {
    return float(index % 11) / 10;
}

// The cell of a widget in a screen of the width: its left, its top from
// the screen's top, its width.
struct BenchWidgetCell {
    float x, top, width;
};
BenchWidgetCell BenchWidgetCellOf(uint32_t index, float screenWidth) {
    const float width = screenWidth / float(kBenchWidgetColumns);
    return {float(index % kBenchWidgetColumns) * width, float(index / kBenchWidgetColumns) * kBenchWidgetCellHeight,
            width};
}

Vec2 BenchWidgetSize(uint32_t index, float cellWidth) {
    switch (BenchWidgetKind(index)) {
    case BENCH_WIDGET_ICON: return {kBenchWidgetIcon, kBenchWidgetIcon};
    case BENCH_WIDGET_BAR: return {cellWidth - kBenchWidgetGap, kBenchWidgetBarHeight};
    default: return {cellWidth - kBenchWidgetGap, kBenchWidgetListHeight};
    }
}

bool s_benchWidgetsFailed;

void BenchWidgetsFail(benchmark::State& state, const char* why) {
    std::fprintf(stderr, "UiWidgetsBench: %s\n", why);
    s_benchWidgetsFailed = true;
    state.SkipWithError(why);
}

// Ours: the grid's frame places its widgets, by child code, whenever it is
// sized; y grows upwards, so the first row is at the top.
void BenchWidgetGridProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == FRAME_MSG_SIZED) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        for (uint32_t child = FrameGetRelated(hdr->frameId, FRAME_REL_FIRST_CHILD, 0); child;
             child = FrameGetRelated(hdr->frameId, FRAME_REL_NEXT_CHILD, child)) {
            const uint32_t index = FrameGetChildCode(child);
            const BenchWidgetCell cell = BenchWidgetCellOf(index, msg->width);
            const Vec2 size = BenchWidgetSize(index, cell.width);
            FrameSetPosAndSize(child, {cell.x, msg->height - cell.top - size.y}, size);
        }
    }
    FrameDefProc(hdr, param, out);
}

class CBenchWidgetsKit {
public:
    CBenchWidgetsKit() {
        if (!m_frames.Screen())
            return;
        m_grid = FrameCreate(m_frames.Screen(), 0, 0, BenchWidgetGridProc, nullptr);
        for (uint32_t index = 0; index < kBenchWidgets; ++index)
            Make(index);
        Frame();
        Frame();
        m_ready = !FrameCacheGetCommands().empty() && ShowsAll();
    }
    bool Ready() const { return m_ready; }
    // A unit narrower or wider than the last frame: every widget is placed
    // and painted anew.
    void Frame() {
        m_narrow = !m_narrow;
        FrameSetPosAndSize(m_grid, {0, 0},
                           {float(BENCH_UI_FRAME_WIDTH) - (m_narrow ? 1.0f : 0.0f), float(BENCH_UI_FRAME_HEIGHT)});
        m_frames.Frame();
    }

private:
    void Make(uint32_t index) const {
        switch (BenchWidgetKind(index)) {
        case BENCH_WIDGET_ICON: {
            const CtlBtnIconSet icons{{32, 32}, {0, 0, 32, 32}, m_icon.Get(), nullptr, nullptr, nullptr};
            FrameCreate(m_grid, 0, index, CtlIconButtonProc, const_cast<CtlBtnIconSet*>(&icons));
            break;
        }
        case BENCH_WIDGET_BAR: {
            const uint32_t bar = FrameCreate(m_grid, 0, index, CtlProgressProc, nullptr);
            CtlProgressSetValue(bar, uint32_t(BenchWidgetFraction(index) * 10 + 0.5f), 10);
            break;
        }
        default: {
            const uint32_t list = FrameCreate(m_grid, 0, index, UiDropListProc, nullptr);
            for (uint32_t entry = 1; entry <= kBenchWidgetEntries; ++entry)
                CtlDropListAddEntry(list, entry, TextGetCoded(entry));
            CtlDropListSelect(list, 2);
            break;
        }
        }
    }
    // Every widget visible, each drop list with its label.
    bool ShowsAll() const {
        uint32_t shown = 0;
        for (uint32_t child = FrameGetRelated(m_grid, FRAME_REL_FIRST_CHILD, 0); child;
             child = FrameGetRelated(m_grid, FRAME_REL_NEXT_CHILD, child)) {
            const bool list = BenchWidgetKind(FrameGetChildCode(child)) == BENCH_WIDGET_LIST;
            if (FrameIsVisible(child) && (!list || FrameGetChild(child, CTL_DROP_LIST_CHILD_LABEL)))
                ++shown;
        }
        return shown == kBenchWidgets;
    }

    CBenchUiFrameKit m_frames;
    const CUiArtName m_icon{0x7301};  // the contacts window's add button
    uint32_t m_grid = 0;
    bool m_narrow = false;
    bool m_ready = false;
};

class CBenchWidgetsImGui {
public:
    CBenchWidgetsImGui() {
        if (!m_gl.Ready())
            return;
        m_art = BenchUiFramedArt(m_gl.Gl(), 2, 0xFFC0C0C0, 0xFF604020);  // a face with a light rim
        for (int& selected : m_selected)
            selected = 1;
        Frame();
        m_ready = m_visible == kBenchWidgets;
    }
    ~CBenchWidgetsImGui() {
        if (m_art)
            m_gl.Gl().DeleteTextures(1, &m_art);
    }
    CBenchWidgetsImGui(const CBenchWidgetsImGui&) = delete;
    CBenchWidgetsImGui& operator=(const CBenchWidgetsImGui&) = delete;

    bool Ready() const { return m_ready; }
    void Frame() {
        m_narrow = !m_narrow;
        const float width = float(BENCH_UI_FRAME_WIDTH) - (m_narrow ? 1.0f : 0.0f);
        m_gl.BeginFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(width, float(BENCH_UI_FRAME_HEIGHT)));
        ImGui::Begin("Widgets", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        m_visible = 0;
        for (uint32_t index = 0; index < kBenchWidgets; ++index)
            Widget(index, width);
        ImGui::End();
        m_gl.EndFrame();
    }

private:
    void Widget(uint32_t index, float screenWidth) {
        static const char* const s_entries[kBenchWidgetEntries] = {"En 1", "En 2", "En 3"};
        const BenchWidgetCell cell = BenchWidgetCellOf(index, screenWidth);
        const Vec2 size = BenchWidgetSize(index, cell.width);
        ImGui::SetCursorPos(ImVec2(cell.x, cell.top));
        ImGui::PushID(int(index));
        switch (BenchWidgetKind(index)) {
        case BENCH_WIDGET_ICON:
            ImGui::ImageButton(reinterpret_cast<ImTextureID>(uintptr_t(m_art)), ImVec2(size.x, size.y), ImVec2(0, 0),
                               ImVec2(1, 1), 0);
            break;
        case BENCH_WIDGET_BAR: ImGui::ProgressBar(BenchWidgetFraction(index), ImVec2(size.x, size.y), ""); break;
        default:
            ImGui::SetNextItemWidth(size.x);
            ImGui::Combo("##list", &m_selected[index], s_entries, int(kBenchWidgetEntries));
            break;
        }
        if (ImGui::IsItemVisible())
            ++m_visible;
        ImGui::PopID();
    }

    CBenchUiImGuiGl m_gl;
    GLuint m_art = 0;
    int m_selected[kBenchWidgets];
    uint32_t m_visible = 0;
    bool m_narrow = false;
    bool m_ready = false;
};

void BM_UiWidgetsRatio(benchmark::State& state) {
    CBenchWidgetsKit kit;
    if (!kit.Ready())
        return BenchWidgetsFail(state, "the screen of 200 widgets could not be drawn on the GL device");
    CBenchWidgetsImGui imgui;
    if (!imgui.Ready())
        return BenchWidgetsFail(state, "Dear ImGui did not show the 200 widgets on EGL");
    BenchRatioLoop(state, [&kit] { kit.Frame(); }, [&imgui] { imgui.Frame(); });
}

BENCHMARK(BM_UiWidgetsRatio)->MinTime(kBenchWidgetMinSeconds)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = BenchMainWithRatios(
        argc, argv,
        "One frame of 200 icon buttons, progress bars and drop lists laid out and drawn against Dear ImGui's "
        "(ImGui time / ours):");
    return s_benchWidgetsFailed ? 1 : result;
}
