// One frame of the objective tracker over a 1024 x 768 screen on the GL
// device: 20 events the player takes part in, each with three counters
// (the tracker's test event context and counters of the objective
// context), laid out and drawn through the frame system, the device front
// end and the Direct3D 9 layer on the surfaceless GL backend; each frame
// one counter moves on and the tracker lays out again. Against it Dear
// ImGui drawing the same 20 entries (the event's name over three rows of
// a counter's name, its count and its progress bar) in a window at the
// tracker's place and width, through its OpenGL 3 back end on an EGL
// context of its own, the same counter moving on each frame. Before the
// runs the bench checks that our tracker holds the 20 event frames with
// three rows each and that ImGui drew 60 bars; after them, that our
// counters hold the counts the frames moved them to. Either side failing
// fails the program.
// "speed" is ImGui's time over ours (above 1: ours is faster).

#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchUiFrameKit.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Objective/Cli/ObCliContextInt.h"
#include "Game/Objective/Cli/ObCliCounter.h"
#include "Game/Ui/Widgets/ObjectiveList/OblCatalog.h"
#include "Game/Ui/Widgets/ObjectiveList/OblEvent.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTrackerTestEvents.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

enum : uint32_t {
    BENCH_TRACKER_EVENTS = 20,
    BENCH_TRACKER_ROWS = 3,
    BENCH_TRACKER_TARGET = 10,
    BENCH_TRACKER_SETTLE_FRAMES = 4,
    BENCH_TRACKER_CHILD = 18,
    // Objective ids: event n's row r is n * 10 + r.
    BENCH_TRACKER_OBJECTIVE_STRIDE = 10,
};

constexpr double BENCH_TRACKER_MIN_SECONDS = 1.0;

bool s_benchTrackerFailed;

void BenchTrackerFail(benchmark::State& state, const char* why) {
    std::fprintf(stderr, "ObjectiveTrackerBench: %s\n", why);
    s_benchTrackerFailed = true;
    state.SkipWithError(why);
}

uint32_t BenchTrackerObjectiveId(uint32_t event, uint32_t row) {
    return event * BENCH_TRACKER_OBJECTIVE_STRIDE + row;
}

// The counts both sides show, by event and row; one moves on per frame.
class CBenchTrackerCounts {
public:
    CBenchTrackerCounts() {
        for (uint32_t event = 0; event < BENCH_TRACKER_EVENTS; ++event) {
            for (uint32_t row = 0; row < BENCH_TRACKER_ROWS; ++row)
                m_counts[event][row] = (event + row) % BENCH_TRACKER_TARGET;
        }
    }
    uint32_t Get(uint32_t event, uint32_t row) const { return m_counts[event][row]; }
    // The next counter in turn moves on by one, wrapping at the target;
    // answers which one.
    std::pair<uint32_t, uint32_t> Step() {
        const uint32_t event = m_turn / BENCH_TRACKER_ROWS % BENCH_TRACKER_EVENTS, row = m_turn % BENCH_TRACKER_ROWS;
        ++m_turn;
        m_counts[event][row] = (m_counts[event][row] + 1) % BENCH_TRACKER_TARGET;
        return {event, row};
    }

private:
    std::array<std::array<uint32_t, BENCH_TRACKER_ROWS>, BENCH_TRACKER_EVENTS> m_counts{};
    uint32_t m_turn = 0;
};

// Ours: the tracker over the test event context and counters of the
// objective context.
class CBenchTrackerKit {
public:
    explicit CBenchTrackerKit(CBenchTrackerCounts* counts) : m_counts(counts) {
        if (!m_ui.Screen())
            return;
        ObjectiveClient::CContext* objectives = ObjectiveClient::ObCliContextOwn();
        for (uint32_t n = 0; n < BENCH_TRACKER_EVENTS; ++n) {
            COblTrackerEvent* event = m_events.Add(n + 1, TextGetCoded(4000 + n));
            event->active = true;
            event->state = EventClient::EVENT_STATE_ACTIVE;
            for (uint32_t row = 0; row < BENCH_TRACKER_ROWS; ++row) {
                const uint32_t id = BenchTrackerObjectiveId(n, row);
                auto* counter = new ObjectiveClient::CObjectiveCounter(id, TextGetCoded(4100 + row), 0,
                                                                       BENCH_TRACKER_TARGET, 0, 0);
                objectives->AddObjective(counter);
                counter->SetCount(counts->Get(n, row));
                event->objectives.push_back(id);
            }
        }
        EvtCliContextSet(&m_events);
        FrameSetPosAndSize(m_ui.Screen(), {0, 0}, {BENCH_UI_FRAME_WIDTH, BENCH_UI_FRAME_HEIGHT});
        m_tracker = ObjectiveListCatalogCreate(m_ui.Screen(), BENCH_TRACKER_CHILD);
        if (!m_tracker)
            return;
        for (uint32_t i = 0; i < BENCH_TRACKER_SETTLE_FRAMES; ++i)
            Frame(false);
        m_ready = true;
    }
    ~CBenchTrackerKit() {
        if (m_tracker)
            FrameDestroy(m_tracker);
        if (m_ui.Screen()) {
            m_ui.Frame();
            ObjectiveClient::ObCliContextOwn()->Clear();
            EvtCliContextSet(nullptr);
        }
    }
    CBenchTrackerKit(const CBenchTrackerKit&) = delete;
    CBenchTrackerKit& operator=(const CBenchTrackerKit&) = delete;

    bool Ready() const { return m_ready; }
    // Every event has its frame, each frame its three rows.
    bool HoldsEveryRow() const {
        auto* catalog = CtlInstanceFromFrame<Ui::ObjectiveList::IObjectiveListCatalogFrame>(m_tracker);
        for (uint32_t n = 0; n < BENCH_TRACKER_EVENTS; ++n) {
            const uint32_t frame = FrameGetChild(m_tracker, catalog->FindEventCode(n + 1));
            if (!frame)
                return false;
            for (uint32_t row = 0; row < BENCH_TRACKER_ROWS; ++row) {
                if (!FrameGetChild(frame, Ui::ObjectiveList::EVENT_FRAME_CHILD_FIRST_ROW + row))
                    return false;
            }
        }
        return true;
    }
    // The counters' counts as the objective context holds them.
    bool ShowsCounts(const CBenchTrackerCounts& counts) const {
        ObjectiveClient::IContext* objectives = ObCliContextGet();
        for (uint32_t n = 0; n < BENCH_TRACKER_EVENTS; ++n) {
            for (uint32_t row = 0; row < BENCH_TRACKER_ROWS; ++row) {
                const ObjectiveClient::IObjective* objective =
                    objectives->FindObjective(BenchTrackerObjectiveId(n, row));
                if (!objective || !objective->AsCounter() || objective->AsCounter()->GetCount() != counts.Get(n, row))
                    return false;
            }
        }
        return true;
    }
    // Moves a counter on, lays the tracker out at its new size and draws.
    void Frame(bool step = true) {
        if (step) {
            const auto [event, row] = m_counts->Step();
            ObjectiveClient::CObjective* objective =
                ObjectiveClient::ObCliContextOwn()->FindObjective(BenchTrackerObjectiveId(event, row));
            if (objective && objective->AsCounter())
                objective->AsCounter()->SetCount(m_counts->Get(event, row));
        }
        FrameInvalidateNativeSize(m_tracker);
        ObjectiveListCatalogPlace(m_tracker, {0, 0, float(BENCH_UI_FRAME_WIDTH), float(BENCH_UI_FRAME_HEIGHT)});
        m_ui.Frame();
    }

private:
    CBenchUiFrameKit m_ui;
    COblTrackerEvents m_events;
    CBenchTrackerCounts* m_counts;
    uint32_t m_tracker = 0;
    bool m_ready = false;
};

// The peer: Dear ImGui's window at the tracker's place, each entry's name
// over its three rows of text and bar.
class CBenchTrackerImGui {
public:
    explicit CBenchTrackerImGui(CBenchTrackerCounts* counts) : m_counts(counts) {
        for (uint32_t n = 0; n < BENCH_TRACKER_EVENTS; ++n)
            m_names.push_back("Event " + std::to_string(n + 1));
    }

    bool Ready() const { return m_gl.Ready(); }
    uint32_t Bars() const { return m_bars; }

    void Frame(bool step = true) {
        if (step)
            m_counts->Step();
        m_bars = 0;
        m_gl.BeginFrame();
        ImGui::SetNextWindowPos(ImVec2(float(BENCH_UI_FRAME_WIDTH) - Ui::ObjectiveList::CATALOG_WIDTH, 0));
        ImGui::SetNextWindowSize(ImVec2(Ui::ObjectiveList::CATALOG_WIDTH, float(BENCH_UI_FRAME_HEIGHT)));
        ImGui::Begin("Tracker", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        for (uint32_t n = 0; n < BENCH_TRACKER_EVENTS; ++n) {
            ImGui::TextUnformatted(m_names[n].c_str());
            for (uint32_t row = 0; row < BENCH_TRACKER_ROWS; ++row) {
                const uint32_t count = m_counts->Get(n, row);
                const std::string label = "Counter " + std::to_string(row + 1) + "  " + std::to_string(count) + "/" +
                                          std::to_string(BENCH_TRACKER_TARGET);
                ImGui::Indent();
                ImGui::TextUnformatted(label.c_str());
                ImGui::ProgressBar(float(count) / float(BENCH_TRACKER_TARGET), ImVec2(-1, 0));
                ImGui::Unindent();
                ++m_bars;
            }
        }
        ImGui::End();
        m_gl.EndFrame();
    }

private:
    CBenchTrackerCounts* m_counts;
    std::vector<std::string> m_names;
    CBenchUiImGuiGl m_gl;
    uint32_t m_bars = 0;
};

void BM_ObjectiveTrackerRatio(benchmark::State& state) {
    CBenchTrackerCounts ourCounts, peerCounts;
    CBenchTrackerKit kit(&ourCounts);
    if (!kit.Ready())
        return BenchTrackerFail(state, "our tracker did not start on the GL device with its 20 events");
    if (!kit.HoldsEveryRow())
        return BenchTrackerFail(state, "our tracker does not hold the 20 event frames with three rows each");
    CBenchTrackerImGui imgui(&peerCounts);
    if (!imgui.Ready())
        return BenchTrackerFail(state, "Dear ImGui's OpenGL 3 back end did not start on EGL");
    imgui.Frame(false);
    if (imgui.Bars() != BENCH_TRACKER_EVENTS * BENCH_TRACKER_ROWS)
        return BenchTrackerFail(state, "Dear ImGui did not draw the 60 bars");
    uint32_t ourFrames = 0, peerFrames = 0;
    BenchRatioLoop(
        state,
        [&] {
            kit.Frame();
            ++ourFrames;
        },
        [&] {
            imgui.Frame();
            ++peerFrames;
        });
    // Each side stepped its own counts as often as it drew.
    CBenchTrackerCounts check;
    for (uint32_t i = 0; i < ourFrames; ++i)
        check.Step();
    if (!kit.ShowsCounts(check) || !kit.ShowsCounts(ourCounts))
        return BenchTrackerFail(state, "our counters ended on other counts than the frames moved them to");
    if (peerFrames == 0 || ourFrames == 0)
        return BenchTrackerFail(state, "a side drew no frame");
}

BENCHMARK(BM_ObjectiveTrackerRatio)->MinTime(BENCH_TRACKER_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = BenchMainWithRatios(
        argc, argv,
        "One frame of the objective tracker of 20 events with three counters each against Dear ImGui drawing the "
        "same rows and bars (ImGui time / ours):");
    return s_benchTrackerFailed ? 1 : result;
}
