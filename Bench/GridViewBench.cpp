// One frame of a sortable table of 1,000 rows by 5 columns on the GL
// device: the game's grid view (its headers with their sort arrows, the
// striped row list in its scroll view, one text control per cell), sorted
// again by its second column, ascending, laid out and drawn through the
// frame system, the device front end and the Direct3D 9 layer on the
// surfaceless GL backend. Against it Dear ImGui's sortable table
// (BeginTable with ImGuiTableFlags_Sortable, scrolling, striped rows, its
// header row) of the same rows and texts at the same place and size,
// sorting the same rows the same way every frame (a stable sort of the
// row order by the same column), drawn through its OpenGL 3 back end on
// an EGL context of its own. Both sides compare the cells' numbers; the
// second column has ties, which both keep in the order they stand. The
// run checks that both sides hold the rows in the same order. Either side
// that cannot draw fails the program. "speed" is ImGui's time over ours
// (above 1: ours is faster).

#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchUiFrameKit.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Ui/Controls/CtlGridView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

enum : uint32_t {
    BENCH_GRID_ROWS = 1000,
    BENCH_GRID_COLUMNS = 5,
    BENCH_GRID_SORT_COLUMN = 1,
    BENCH_GRID_SETTLE_FRAMES = 8,
};

constexpr double BENCH_GRID_MIN_SECONDS = 1.0;
// The table's place and size on both sides (ImGui's y runs down).
constexpr Vec2 kBenchGridPos = {200, 134};
constexpr Vec2 kBenchGridSize = {624, 500};

bool s_benchGridFailed;

void BenchGridFail(benchmark::State& state, const char* why) {
    std::fprintf(stderr, "GridViewBench: %s\n", why);
    s_benchGridFailed = true;
    state.SkipWithError(why);
}

// The rows' numbers and texts, the same on both sides. The second column
// takes 250 values, four rows each.
struct SBenchGridRows {
    SBenchGridRows() {
        for (uint32_t row = 0; row < BENCH_GRID_ROWS; ++row) {
            for (uint32_t col = 0; col < BENCH_GRID_COLUMNS; ++col) {
                const int value = int((row * 7919u + col * 104729u) % (col == BENCH_GRID_SORT_COLUMN ? 250u : 1000u));
                values[row][col] = value;
                texts[row][col] = std::to_string(value);
            }
        }
    }
    std::array<std::array<int, BENCH_GRID_COLUMNS>, BENCH_GRID_ROWS> values;
    std::array<std::array<std::string, BENCH_GRID_COLUMNS>, BENCH_GRID_ROWS> texts;
};
const SBenchGridRows& BenchGridRows() {
    static const SBenchGridRows s_rows;
    return s_rows;
}

// The grid's sort function: the cells' numbers, found by the row code of
// the cell's row and the cell's column.
int BenchGridCellValue(uint32_t cell) {
    const uint32_t row = FrameGetChildCode(FrameGetParent(cell));
    const uint32_t col = FrameGetChildCode(cell) - 1;
    if (row >= BENCH_GRID_ROWS || col >= BENCH_GRID_COLUMNS)
        return 0;
    return BenchGridRows().values[row][col];
}

int32_t BenchGridCompare(uint32_t cellA, uint32_t cellB) {
    const int a = BenchGridCellValue(cellA), b = BenchGridCellValue(cellB);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Ours: the grid view on the UI frame kit.
class CBenchGridKit {
public:
    CBenchGridKit() {
        if (!m_ui.Screen())
            return;
        m_gridFrame = FrameCreate(m_ui.Screen(), 0, 1, CtlGridViewProc, nullptr);
        if (!FrameIsValid(m_gridFrame))
            return;
        const float y = float(BENCH_UI_FRAME_HEIGHT) - kBenchGridPos.y - kBenchGridSize.y;
        FrameSetPosAndSize(m_gridFrame, {kBenchGridPos.x, y}, kBenchGridSize);
        m_grid = CtlInstanceFromFrame<Ui::ICtlGridView>(m_gridFrame);
        for (uint32_t col = 0; col < BENCH_GRID_COLUMNS; ++col)
            m_grid->AddColumn(int32_t(col), BenchGridCompare, CTL_GRID_COLUMN_STRETCH);
        const SBenchGridRows& rows = BenchGridRows();
        for (uint32_t row = 0; row < BENCH_GRID_ROWS; ++row) {
            for (uint32_t col = 0; col < BENCH_GRID_COLUMNS; ++col) {
                const uint32_t cell = m_grid->CreateCell(int32_t(row), int32_t(col), CtlTextFrameProc);
                const std::u16string text(rows.texts[row][col].begin(), rows.texts[row][col].end());
                CtlTextSetRawText(cell, text.c_str());
            }
        }
        for (uint32_t i = 0; i < BENCH_GRID_SETTLE_FRAMES; ++i)
            Frame();
        m_ready = FrameIsValid(m_gridFrame) && !FrameCacheGetCommands().empty();
    }

    bool Ready() const { return m_ready; }
    // Sorts the rows again, lays them out and draws the frame.
    void Frame() {
        m_grid->SetSortColumn(BENCH_GRID_SORT_COLUMN, false);
        m_ui.Frame();
    }
    std::vector<uint32_t> Order() const {
        std::vector<uint32_t> order;
        for (int32_t row = m_grid->GetNextRow(-1); row != -1; row = m_grid->GetNextRow(row))
            order.push_back(uint32_t(row));
        return order;
    }

private:
    CBenchUiFrameKit m_ui;
    uint32_t m_gridFrame = 0;
    Ui::ICtlGridView* m_grid = nullptr;
    bool m_ready = false;
};

// The peer: Dear ImGui's sortable table.
class CBenchGridImGui {
public:
    CBenchGridImGui() {
        m_order.resize(BENCH_GRID_ROWS);
        std::iota(m_order.begin(), m_order.end(), 0u);
    }

    bool Ready() const { return m_gl.Ready(); }
    void Frame() {
        m_gl.BeginFrame();
        ImGui::SetNextWindowPos(ImVec2(kBenchGridPos.x, kBenchGridPos.y));
        ImGui::SetNextWindowSize(ImVec2(kBenchGridSize.x, kBenchGridSize.y));
        ImGui::Begin("Grid", nullptr, ImGuiWindowFlags_NoDecoration);
        Table();
        ImGui::End();
        m_gl.EndFrame();
    }
    const std::vector<uint32_t>& Order() const { return m_order; }

private:
    void Table() {
        constexpr ImGuiTableFlags flags = ImGuiTableFlags_Sortable | ImGuiTableFlags_ScrollY |
                                          ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchSame;
        if (!ImGui::BeginTable("rows", BENCH_GRID_COLUMNS, flags))
            return;
        ImGui::TableSetupScrollFreeze(0, 1);
        static const char* const s_names[BENCH_GRID_COLUMNS] = {"0", "1", "2", "3", "4"};
        for (uint32_t col = 0; col < BENCH_GRID_COLUMNS; ++col)
            ImGui::TableSetupColumn(s_names[col], col == BENCH_GRID_SORT_COLUMN ? ImGuiTableColumnFlags_DefaultSort : 0);
        ImGui::TableHeadersRow();
        // The same sort every frame, dirty or not, as ours.
        if (ImGuiTableSortSpecs* specs = ImGui::TableGetSortSpecs()) {
            Sort(specs);
            specs->SpecsDirty = false;
        }
        const SBenchGridRows& rows = BenchGridRows();
        for (const uint32_t row : m_order) {
            ImGui::TableNextRow();
            for (uint32_t col = 0; col < BENCH_GRID_COLUMNS; ++col) {
                ImGui::TableSetColumnIndex(int(col));
                const std::string& text = rows.texts[row][col];
                ImGui::TextUnformatted(text.data(), text.data() + text.size());
            }
        }
        ImGui::EndTable();
    }
    void Sort(const ImGuiTableSortSpecs* specs) {
        if (specs->SpecsCount < 1)
            return;
        const ImGuiTableColumnSortSpecs& spec = specs->Specs[0];
        const auto col = uint32_t(spec.ColumnIndex);
        const bool descending = spec.SortDirection == ImGuiSortDirection_Descending;
        const SBenchGridRows& rows = BenchGridRows();
        std::stable_sort(m_order.begin(), m_order.end(), [&](uint32_t a, uint32_t b) {
            return descending ? rows.values[b][col] < rows.values[a][col] : rows.values[a][col] < rows.values[b][col];
        });
    }

    CBenchUiImGuiGl m_gl;
    std::vector<uint32_t> m_order;
};

void BM_GridViewSortedRatio(benchmark::State& state) {
    CBenchGridKit kit;
    if (!kit.Ready())
        return BenchGridFail(state, "the grid view could not be drawn on the GL device");
    CBenchGridImGui imgui;
    if (!imgui.Ready())
        return BenchGridFail(state, "Dear ImGui's OpenGL 3 back end did not start on EGL");
    imgui.Frame();
    if (kit.Order() != imgui.Order())
        return BenchGridFail(state, "the two tables hold the rows in different orders");
    BenchRatioLoop(state, [&kit] { kit.Frame(); }, [&imgui] { imgui.Frame(); });
    if (kit.Order() != imgui.Order())
        BenchGridFail(state, "the two tables ended with the rows in different orders");
}

BENCHMARK(BM_GridViewSortedRatio)->MinTime(BENCH_GRID_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = BenchMainWithRatios(
        argc, argv, "One frame of a sorted 1,000 x 5 grid view against Dear ImGui's sortable table (ImGui time / ours):");
    return s_benchGridFailed ? 1 : result;
}
