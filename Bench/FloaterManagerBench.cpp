// One frame of the floater manager over 500 prop-boss target markers on
// agents spread before the camera, moving a little every frame: the
// layout pass in which the manager lets the markers' owner place each one
// (projection through the game renderer, pinning, scale, frame placement)
// and then depth-sorts all of them into frame layers, against the same
// placement with glm's projection of the same view-projection and
// std::stable_sort of the same entries. Before timing, the manager's layer
// order must equal the peer's sorted order, or the run fails.

#include "Bench/BenchGrDevice.h"
#include "Bench/BenchRatioReporter.h"
#include "Core/Common/Prop.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterManager.h"
#include "Game/Ui/Widgets/AgentStatus/AsPropBossTarget.h"
#include "Game/WorldView/WvGameRenderer.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Sets up a floater manager with one marker per agent, then compares its layout pass with a
// hand-written equivalent. CFloaterBench owns everything: Sway moves the agents, Frame makes the
// manager lay out and layer its markers, and Peer projects, places and sorts the same agents into
// m_entries. SameOrder then reads the layers back from the frames and holds them against
// m_entries, so it needs a Frame and a Peer made since the same Sway. Eight such rounds have to
// agree before BenchRatioLoop times the two sides.
constexpr uint32_t FLOATER_BENCH_COUNT = 500;

// Indices are copied one to one, but glm reads the first as the column. Each source row thus
// becomes a glm column, which turns a matrix made for row vectors into one for glm's matrix *
// vector: m[3][0] ends up as the x translation.
glm::mat4 FloaterBenchToGlm(const Matrix& m) {
    glm::mat4 out;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out[row][column] = m.m[row][column];
    return out;
}

class CFloaterBenchAgent final : public IAgent {
public:
    // The position starts at home, so the first layout, made before any Sway, already has valid
    // places.
    CFloaterBenchAgent(uint32_t agentId, Vec3 position) : m_id(agentId), m_home(position), m_position(position) {}
    ~CFloaterBenchAgent() { ClearRefs(); }
    uint32_t GetCategory() const override { return AGENT_CATEGORY_CHAR; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return m_id; }
    uint32_t GetCreationValue() const override { return 0; }
    uint32_t GetType() const override { return AGENT_TYPE_GADGET_ATTACK_TARGET; }
    Vec3 GetPosition() override { return m_position; }
    // Sways about its home point.
    void Sway(float phase) {
        // Computed from the home point and not from the last position, so the agents never drift
        // away. The id shifts the phase to keep them out of step: agent 1 at phase 0.05 moves by
        // about 34.7 in x and 12.1 in y.
        m_position = {m_home.x + 40 * std::sin(phase + float(m_id)), m_home.y + 25 * std::cos(phase * 1.3f + float(m_id)),
                      m_home.z};
    }

private:
    uint32_t m_id;
    Vec3 m_home;
    Vec3 m_position;
};

// The game renderer's projection for the floaters.
class CFloaterBenchWorld final : public Ui::AgentStatus::IFloaterWorld {
public:
    explicit CFloaterBenchWorld(WorldViewInt::CGameRenderer* renderer) : m_renderer(renderer) {}
    bool Project(const Vec3& world, Vec2* unitScreen, float* depth) override {
        m_renderer->WorldToScreen(&world, unitScreen, depth);
        // Every point counts as projected, so no marker is turned away here and both sides handle
        // all 500.
        return true;
    }

private:
    WorldViewInt::CGameRenderer* m_renderer;
};

class CFloaterBench {
public:
    CFloaterBench() : m_world(&m_renderer) {
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CX, 1280, false);
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CY, 720, false);
        // The prop context is made current before the frame system and the combat tracker start,
        // and the destructor removes it last.
        m_props = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
        PropContextSet(m_props);
        FrameSystemStart(0);
        UiCombatTracker()->Initialize();
        // The projection is installed before the manager and its markers exist, so it is in place
        // for their first layout.
        Ui::AgentStatus::FloaterWorldSet(&m_world);
        m_manager = FrameCreate(0, 0x10, 19, AgentStatusFloaterManagerProc, nullptr);
        FrameSetPosAndSize(m_manager, {0, 0}, FrameGetScreenSize());
        std::mt19937 random(120);
        std::uniform_real_distribution<float> ahead(100.0f, 2500.0f);
        std::uniform_real_distribution<float> side(-1500.0f, 1500.0f);
        for (uint32_t i = 0; i < FLOATER_BENCH_COUNT; ++i) {
            // Ids start at 1. With sideways draws of up to 1500 the height stays within 450 of
            // zero, and as Sway takes at most 40 from x, x never falls below 60.
            m_agents.push_back(
                std::make_unique<CFloaterBenchAgent>(i + 1, Vec3{ahead(random), side(random), side(random) * 0.3f}));
            const uint32_t marker = FrameCreate(m_manager, 0, FLOATER_PROP_BOSS_TARGET_FIRST + i,
                                                AgentStatusPropBossTargetProc, nullptr);
            // The marker gets a raw pointer. The agent sits behind a unique_ptr, so it stays at
            // its address when the vector grows.
            FrameSendMsg(marker, PROP_BOSS_TARGET_MSG_SET_AGENT, m_agents.back().get(), nullptr);
            m_markers.push_back(marker);
        }
        // Read once, because the bench never moves the camera. If it did, Peer would need the new
        // matrix each frame.
        m_viewProj = FloaterBenchToGlm(m_renderer.GetViewProjection());
        m_entries.reserve(FLOATER_BENCH_COUNT);
        Frame();
    }
    ~CFloaterBench() {
        // The manager goes before the agents, whose raw pointers were handed to its markers.
        FrameDestroy(m_manager);
        m_agents.clear();
        Ui::AgentStatus::FloaterWorldSet(nullptr);
        UiCombatTracker()->Shutdown();
        FrameSystemStop();
        FontMgrGetContext()->Shutdown();
        PropContextSet(nullptr);
        PropContextDestroy(m_props);
    }

    void Sway() {
        m_phase += 0.05f;
        for (const auto& agent : m_agents)
            agent->Sway(m_phase);
    }
    // The manager's frame: the layout pass its advance asks for.
    void Frame() {
        FrameInvalidateLayout(m_manager);
        FrameLayoutPass();
    }
    // The same placement with glm's projection, and the same entries sorted
    // with std::stable_sort.
    void Peer() {
        const Vec2 screen = FrameGetScreenSize();
        const FrameRect screenRect = {0, 0, screen.x, screen.y};
        // Clearing keeps the capacity, so after the untimed rounds these two vectors no longer
        // allocate.
        m_entries.clear();
        m_layouts.clear();
        for (uint32_t i = 0; i < FLOATER_BENCH_COUNT; ++i) {
            const Vec3 p = m_agents[i]->GetPosition();
            const glm::vec4 clip = m_viewProj * glm::vec4(p.x, p.y, p.z, 1.0f);
            // Dividing by the absolute value keeps a point behind the camera on its own side: x 2
            // with w -4 gives 0.5, not -0.5. The floor of 1e-6 avoids a division by zero.
            const float w = std::fabs(clip.w) > 1e-6f ? std::fabs(clip.w) : 1e-6f;
            const Vec2 unit = {clip.x / w, clip.y / w};
            m_layouts.push_back(
                AgentStatusPropBossTargetLayout(unit, clip.z, screenRect, {PROP_BOSS_TARGET_SIZE, PROP_BOSS_TARGET_SIZE}));
            m_entries.push_back({clip.z, FLOATER_KIND_PROP_BOSS_TARGET, FLOATER_GROUP_WORLD, m_markers[i]});
        }
        // Groups ascend and depths descend within a group, so depths 300, 900 and 500 come out as
        // 900, 500, 300 and take layers 0, 1 and 2. Equal depths keep the order of creation.
        std::stable_sort(m_entries.begin(), m_entries.end(), [](const FloaterSortEntry& a, const FloaterSortEntry& b) {
            return a.group != b.group ? a.group < b.group : a.depth > b.depth;
        });
        benchmark::DoNotOptimize(m_layouts.data());
        benchmark::DoNotOptimize(m_entries.data());
    }
    // Whether the manager's layers put the markers in the peer's order.
    bool SameOrder() const {
        for (uint32_t index = 0; index < m_entries.size(); ++index)
            if (FrameGetLayer(m_entries[index].frameId) != int32_t(index))
                return false;
        // The size check makes the answer false before the first Peer, when the loop has nothing
        // to compare.
        return m_entries.size() == FLOATER_BENCH_COUNT;
    }

private:
    // Members are built in this order and destroyed in reverse: the device outlives the renderer,
    // and the renderer outlives m_world, which points to it.
    CBenchGrDevice m_device;
    WorldViewInt::CGameRenderer m_renderer;
    CFloaterBenchWorld m_world;
    PropContext* m_props = nullptr;
    uint32_t m_manager = 0;
    std::vector<std::unique_ptr<CFloaterBenchAgent>> m_agents;
    std::vector<uint32_t> m_markers;
    glm::mat4 m_viewProj;
    std::vector<FloaterSortEntry> m_entries;
    std::vector<PropBossTargetLayout> m_layouts;
    float m_phase = 0;
};

void FloaterManagerBenchFrame(benchmark::State& state) {
    CFloaterBench bench;
    // Several positions are tried, since one matching order could be luck.
    for (int step = 0; step < 8; ++step) {
        bench.Sway();
        bench.Frame();
        bench.Peer();
        if (!bench.SameOrder()) {
            state.SkipWithError("the manager's depth order differs from the peer's");
            return;
        }
    }
    // The sway is handed over apart from the two timed sides, so its sines are in neither one's
    // work.
    BenchRatioLoop(
        state, [&] { bench.Frame(); }, [&] { bench.Peer(); }, [&] { bench.Sway(); });
}

BENCHMARK(FloaterManagerBenchFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "The floater manager's frame of 500 floaters against glm's projection and "
                               "std::stable_sort:");
}
