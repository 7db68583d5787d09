// One frame of the agent selection over 1,000 agents (800 characters, half
// of them hostile, and 200 items in a square of 10,000 units) while the
// controlled character walks through them: the selection context's advance
// (gather query, auto pick, interaction pick, hover pick under a fixed
// cursor) against a Boost.Geometry R-tree query of the same agents' boxes
// followed by the same distance, facing and screen tests done directly.
// Before timing, a fresh context's picks must equal the direct ones at
// every step of the walk, or the run fails.

#include "Bench/BenchRatioReporter.h"
#include "Game/AgentView/AvSelectContext.h"
#include "Game/AgentView/AvSelectTestUtil.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

enum : uint32_t { AGENT_SELECT_BENCH_AGENTS = 1000, AGENT_SELECT_BENCH_STEPS = 64 };

// The cursor uses the coordinates WorldToScreen yields, where OnScreen accepts -1 up to 1. Both
// NewContext and DirectHoverScore read these constants, so the two sides aim at the same point.
constexpr float kAgentSelectBenchCursorX = 0.05f;
constexpr float kAgentSelectBenchCursorY = -0.02f;

using AgentSelectBenchPoint = bg::model::point<float, 2, bg::cs::cartesian>;
using AgentSelectBenchBox = bg::model::box<AgentSelectBenchPoint>;
using AgentSelectBenchValue = std::pair<AgentSelectBenchBox, uint32_t>;

// A null member means nothing was picked. The pointers stay valid after EndContext, because the
// world owns the agents and not the context.
struct AgentSelectBenchPicks {
    IAgent* autoSelection;
    IAgent* interaction;
    IAgent* hover;
};

// Holds the one set of agents both sides pick from. The agents stay where the constructor puts
// them; Place moves just the controlled character and the camera, so the R-tree is built once and
// stays right for the whole walk.
class CAgentSelectBenchWorld {
public:
    CAgentSelectBenchWorld() : m_controlledAgent(1, AGENT_TYPE_CHAR, {0, 0, 0}) {
        // The fixed seed repeats the same layout on each run.
        std::mt19937 random(85);
        std::uniform_real_distribution<float> position(-5000.0f, 5000.0f);
        for (uint32_t i = 0; i < AGENT_SELECT_BENCH_AGENTS; ++i) {
            // Of every ten agents, 4 and 9 are items, and 1, 3, 5 and 7 become hostile characters:
            // 200 items and 400 hostile out of 800 characters.
            const uint32_t type = i % 5 == 4 ? AGENT_TYPE_ITEM : AGENT_TYPE_CHAR;
            auto agent = std::make_unique<CAvSelectFakeAgent>(i + 10, type,
                                                              Vec3{position(random), position(random), 0.0f});
            if (type == AGENT_TYPE_CHAR && i % 2) {
                agent->m_attitude = AgentSelectionInt::SELECT_ATTITUDE_HOSTILE;
                agent->m_visibleAttitude = AgentSelectionInt::SELECT_VISIBLE_HOSTILE;
            }
            m_world.m_agents.push_back(agent.get());
            const Vec3& p = agent->m_position;
            const float r = agent->m_radius;
            // The tree value carries the index into m_agents, not the agent id (which is i + 10),
            // so both vectors must be filled in the same order.
            m_values.push_back({AgentSelectBenchBox({p.x - r, p.y - r}, {p.x + r, p.y + r}), i});
            m_agents.push_back(std::move(agent));
        }
        m_tree = std::make_unique<bgi::rtree<AgentSelectBenchValue, bgi::quadratic<16>>>(m_values);
        // The world keeps the address of a member, so this object must not be copied or moved. The
        // controlled character is in neither m_agents nor the tree, so DirectPicks cannot pick it.
        m_world.m_controlledVisual = &m_controlledAgent;
        m_world.m_controlled.agent = &m_controlledAgent;
        m_found.reserve(AGENT_SELECT_BENCH_AGENTS);
    }

    // The controlled character and the camera behind and above it at a step.
    void Place(uint32_t step) {
        // Steps are 62.5 units apart: step 0 stands at -2000, step 32 at 0 and step 63 at 1937.5.
        const float x = -2000.0f + 4000.0f * float(step) / float(AGENT_SELECT_BENCH_STEPS);
        m_controlledAgent.m_position = {x, 0.0f, 0.0f};
        // Negative z is up. Eye and target share a height, so the camera looks level along +x, the
        // axis DirectAutoScore measures its facing angle from.
        m_world.m_eye = {x - 100.0f, 0.0f, -100.0f};
        m_world.m_lookAt = {x, 0.0f, -100.0f};
    }

    // The returned pointer is owned here and dies with EndContext or the next NewContext.
    AgentSelectionInt::CContext* NewContext() {
        m_context = std::make_unique<AgentSelectionInt::CContext>(&m_world);
        m_context->EnterGameplayMode();
        m_context->SetCursorPosition(kAgentSelectBenchCursorX, kAgentSelectBenchCursorY);
        return m_context.get();
    }
    void EndContext() {
        if (m_context)
            m_context->EnterNullMode();
        m_context.reset();
    }

    // Needs a live context, so call it between NewContext and EndContext.
    AgentSelectBenchPicks OurPicks() {
        return {m_context->GetAutoSelection(), m_context->GetInteractionSelection(),
                m_context->GetHoverSelection()};
    }

    // The same frame done directly: the R-tree's agents in the gather box,
    // then the distance, facing and screen tests of each pick.
    AgentSelectBenchPicks DirectPicks() {
        const Vec3 p = m_controlledAgent.m_position;
        const float gather = AgentSelectionInt::SELECT_GATHER_RADIUS;
        m_found.clear();
        // The box is a coarse filter: it lets in agents near its corners and agents that touch it
        // with their radius alone. The centre distance test in the loop drops those outside the
        // circle.
        m_tree->query(bgi::intersects(AgentSelectBenchBox({p.x - gather, p.y - gather},
                                                          {p.x + gather, p.y + gather})),
                      std::back_inserter(m_found));
        AgentSelectBenchPicks picks = {};
        // The auto and interaction picks need a score strictly above the best so far, so a score
        // of 0 never wins and a tie keeps the agent found first.
        float bestAuto = 0.0f, bestInteraction = 0.0f, bestHover = 0.0f;
        for (const AgentSelectBenchValue& value : m_found) {
            CAvSelectFakeAgent* agent = m_agents[value.second].get();
            const float dx = agent->m_position.x - p.x;
            const float dy = agent->m_position.y - p.y;
            const float distSq = dx * dx + dy * dy;
            if (distSq > gather * gather)
                continue;
            const float dist = std::sqrt(distSq);
            if (agent->m_type == AGENT_TYPE_ITEM) {
                // An item scores 1 at distance 0 and falls evenly to 0 at 120; at 30 it scores
                // 0.75. Items get no screen test here.
                const float score = dist <= 120.0f ? (120.0f - dist) / 120.0f : 0.0f;
                if (score > bestInteraction) {
                    bestInteraction = score;
                    picks.interaction = agent;
                }
            } else {
                const float score = DirectAutoScore(agent, dx, dy, dist);
                if (score > bestAuto) {
                    bestAuto = score;
                    picks.autoSelection = agent;
                }
            }
            float hover = 0.0f;
            // The first agent under the cursor is taken whatever its score; later ones must beat
            // it. Items and characters compete alike.
            if (DirectHoverScore(agent, &hover) && (!picks.hover || bestHover < hover)) {
                bestHover = hover;
                picks.hover = agent;
            }
        }
        return picks;
    }

private:
    bool OnScreen(const Vec3& point, float* x, float* y, float* depth) {
        m_world.WorldToScreen(point, x, y, depth);
        return *depth > 0.0f && *x >= -1.0f && *x < 1.0f && *y >= -1.0f && *y < 1.0f;
    }

    float DirectAutoScore(CAvSelectFakeAgent* agent, float dx, float dy, float dist) {
        const float range = AgentSelectionInt::SELECT_AUTO_RANGE;
        // Zero distance is refused because dx / dist below would divide by it.
        if (dist > range || dist <= 0.0f)
            return 0.0f;
        const float nearTerm = std::max(0.0f, (168.0f - dist) / 168.0f);
        const float farTerm = std::max(0.0f, (range * 10.0f - dist) / (range * 10.0f));
        const float cone = AgentSelectionInt::SELECT_AUTO_CONE;
        // Rounding can push the ratio just past 1, where acos would give NaN.
        const float angle = std::acos(std::clamp(dx / dist, -1.0f, 1.0f));
        const float facing = angle < cone ? ((cone - angle) / cone) * ((cone - angle) / cone) : 0.0f;
        // Facing blends the two terms: outside the cone just nearTerm counts, so an agent there at
        // 168 units or more gets 0, while one straight ahead gets farTerm, still 0.9 at full
        // range.
        const float g = nearTerm + facing * (farTerm - nearTerm);
        const float weight = agent->m_visibleAttitude == AgentSelectionInt::SELECT_VISIBLE_HOSTILE ? 1.0f : 0.5f;
        const float h = (1.0f - (1.0f - nearTerm) * (1.0f - nearTerm)) * 0.2f + 0.8f;
        float x = 0.0f, y = 0.0f, depth = 0.0f;
        // The projection runs last, and just for agents that still have a score.
        if (!(g > 0.0f) || !OnScreen(agent->m_position, &x, &y, &depth))
            return 0.0f;
        // At distance 84 outside the cone, nearTerm and g are 0.5 and h is 0.95. A hostile agent
        // scores 0.475 and stays; another scores 0.2375, under the 0.3 floor, and is dropped.
        const float score = h * weight * g;
        return score < 0.3f ? 0.0f : score;
    }

    // Measures the cursor's distance to the agent's base-to-top line on the screen. The score is
    // written only when it returns true.
    bool DirectHoverScore(CAvSelectFakeAgent* agent, float* score) {
        const Vec3 base = agent->m_position;
        const Vec3 top = {base.x, base.y, base.z - agent->m_height};
        float bx = 0.0f, by = 0.0f, bd = 0.0f, tx = 0.0f, ty = 0.0f, td = 0.0f;
        m_world.WorldToScreen(base, &bx, &by, &bd);
        m_world.WorldToScreen(top, &tx, &ty, &td);
        // An agent is refused only when both ends lie behind the camera.
        if (!(bd > 0.0f) && !(td > 0.0f))
            return false;
        const float sx = tx - bx, sy = ty - by;
        const float length = sx * sx + sy * sy;
        // Picks the nearest point of the line, held between its ends. A line that projects to a
        // single point uses the base, which avoids dividing by zero.
        const float t = length > 0.0f
            ? std::clamp(((kAgentSelectBenchCursorX - bx) * sx + (kAgentSelectBenchCursorY - by) * sy) / length, 0.0f, 1.0f)
            : 0.0f;
        const float cx = kAgentSelectBenchCursorX - (bx + t * sx);
        const float cy = kAgentSelectBenchCursorY - (by + t * sy);
        const float c = cx * cx + cy * cy;
        const float depth = std::min((bd + td) * 0.5f, 4000.0f);
        // The tolerance shrinks with depth: 0.2 at depth 0, 0.105 at 2000 and 0.01 from 4000 on.
        // It is squared below because c is a squared distance.
        const float tolerance = ((4000.0f - depth) / 4000.0f) * 0.19f + 0.01f;
        if (!(c < tolerance * tolerance))
            return false;
        const float s = (0.04f - c) / 0.04f;
        // At 0.1 from the cursor s is 0.75. A hostile agent keeps that, while the fourth power
        // leaves another about 0.32, so hostile agents win at similar distances.
        const bool linear = agent->m_visibleAttitude == AgentSelectionInt::SELECT_VISIBLE_HOSTILE;
        *score = linear ? s : s * s * s * s;
        return true;
    }

    CAvSelectFakeWorld m_world;
    CAvSelectFakeAgent m_controlledAgent;
    std::vector<std::unique_ptr<CAvSelectFakeAgent>> m_agents;
    std::vector<AgentSelectBenchValue> m_values;
    std::unique_ptr<bgi::rtree<AgentSelectBenchValue, bgi::quadratic<16>>> m_tree;
    // Kept between calls, with room for all agents, so the timed query need not grow it.
    std::vector<AgentSelectBenchValue> m_found;
    // Declared last, so it is destroyed before the world and agents it refers to.
    std::unique_ptr<AgentSelectionInt::CContext> m_context;
};

std::string AgentSelectBenchName(IAgent* agent) {
    return agent ? std::to_string(agent->GetAgentId()) : "none";
}

// A fresh context's picks against the direct ones at every step; the first
// difference, or empty.
std::string AgentSelectBenchCompare(CAgentSelectBenchWorld* world) {
    for (uint32_t step = 0; step < AGENT_SELECT_BENCH_STEPS; ++step) {
        world->Place(step);
        // A new context at each step keeps earlier picks from influencing the result, as
        // DirectPicks carries nothing over either.
        world->NewContext()->Advance(0.0f);
        const AgentSelectBenchPicks ours = world->OurPicks();
        world->EndContext();
        const AgentSelectBenchPicks direct = world->DirectPicks();
        if (ours.autoSelection != direct.autoSelection || ours.interaction != direct.interaction ||
            ours.hover != direct.hover)
            return "step " + std::to_string(step) + ": auto " + AgentSelectBenchName(ours.autoSelection) +
                   " against " + AgentSelectBenchName(direct.autoSelection) + ", interaction " +
                   AgentSelectBenchName(ours.interaction) + " against " +
                   AgentSelectBenchName(direct.interaction) + ", hover " + AgentSelectBenchName(ours.hover) +
                   " against " + AgentSelectBenchName(direct.hover);
    }
    return {};
}

void AgentSelectFrame(benchmark::State& state) {
    CAgentSelectBenchWorld world;
    const std::string difference = AgentSelectBenchCompare(&world);
    if (!difference.empty()) {
        state.SkipWithError(("the picks differ at " + difference).c_str());
        return;
    }
    // Unlike the comparison, the timed run keeps one context across all its frames.
    AgentSelectionInt::CContext* context = world.NewContext();
    uint32_t step = 0;
    AgentSelectBenchPicks sink = {};
    BenchRatioLoop(
        state, [&] { context->Advance(0.016f); },
        [&] { sink = world.DirectPicks(); },
        [&] { world.Place(step++ % AGENT_SELECT_BENCH_STEPS); });
    benchmark::DoNotOptimize(sink);
    world.EndContext();
}
BENCHMARK(AgentSelectFrame);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "One frame of the agent selection over 1,000 agents against a Boost.Geometry "
                               "R-tree query and the same tests done directly (AgentSelectFrame):");
}
