// The prop window over 50,000 props against Boost.Geometry's R-tree
// (quadratic splits of at most 16): the prop context's advance while the
// view walks 2,000 steps of 200 units (every step moves the window: the
// broadphase query tells which props came in and went out, they load and
// unload, the candidate list is rebuilt and every candidate's distance
// state redone), against an R-tree query of the same window per step, the
// set differences with the step before, the same loads and unloads and the
// same sorted candidate list. The props name no model file, so neither
// side makes models: the window's bookkeeping is what is timed.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/Prop/PrContext.h"
#include "Engine/Map/Prop/PrPropTestWrite.h"
#include "Tests/RTreeReference.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

namespace MapPropNs {
namespace {

enum : uint32_t { PR_BENCH_PROPS = 50000, PR_BENCH_STEPS = 2000 };
constexpr float PR_BENCH_HALF_WORLD = 100000.0f;
constexpr float PR_BENCH_STEP = 200.0f;
constexpr MapRect PR_BENCH_MAP = {-PR_BENCH_HALF_WORLD, -PR_BENCH_HALF_WORLD, PR_BENCH_HALF_WORLD,
                                  PR_BENCH_HALF_WORLD};

// Props of 20 to 400 units scattered over the map; a walk that turns now
// and then and stays inside it.
class CPrBenchWorld {
public:
    CPrBenchWorld() : m_random(88) {
        std::uniform_real_distribution<float> position(-PR_BENCH_HALF_WORLD, PR_BENCH_HALF_WORLD);
        std::uniform_real_distribution<float> size(10.0f, 200.0f);
        for (uint32_t i = 0; i < PR_BENCH_PROPS; ++i) {
            PrTestProp prop;
            prop.guid = 1000 + i;
            prop.position = {position(m_random), position(m_random), 0.0f};
            prop.halfSize = size(m_random);
            m_chunk.props.push_back(prop);
        }
        std::uniform_real_distribution<float> turn(-0.3f, 0.3f);
        float x = 0, y = 0, heading = 0;
        for (uint32_t i = 0; i < PR_BENCH_STEPS; ++i) {
            heading += turn(m_random);
            x = std::clamp(x + PR_BENCH_STEP * std::cos(heading), -80000.0f, 80000.0f);
            y = std::clamp(y + PR_BENCH_STEP * std::sin(heading), -80000.0f, 80000.0f);
            m_path.push_back({x, y, 0.0f});
        }
    }

    const PrTestChunk& Chunk() const { return m_chunk; }
    const std::vector<Vec3>& Path() const { return m_path; }

private:
    std::mt19937 m_random;
    PrTestChunk m_chunk;
    std::vector<Vec3> m_path;
};

std::unique_ptr<CPropContext> PrBenchContext(const CPrBenchWorld& world) {
    IPackFile* file = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0));
    if (!PrTestWriteChunk(file, world.Chunk())) {
        file->Release();
        return nullptr;
    }
    MapApplyChunkFilters(file, MAP_TYPE_CLIENT, u"maps/bench");
    std::unique_ptr<CPropContext> context(
        static_cast<CPropContext*>(static_cast<IMapProp*>(PropContextCreate(nullptr, nullptr, file))));
    file->Release();
    return context;
}

// The peer's props: loaded flags.
struct PrBenchPeerProp {
    uint64_t guid;
    bool loaded;
    bool hidden;
};

class CPrBenchPeer {
public:
    explicit CPrBenchPeer(const CPrBenchWorld& world) {
        const auto& props = world.Chunk().props;
        for (uint32_t i = 0; i < props.size(); ++i) {
            const MapRect r = PrTestPropRect(props[i]);
            m_tree.insert({RTreeReferenceToBoost2(r.x0, r.y0, r.x1, r.y1), i});
            m_props.push_back({props[i].guid, false, false});
        }
    }

    // One step: the window's props, the differences, loads and unloads, and
    // the candidates sorted and visited.
    void Step(const Vec3& view, float radius) {
        m_now.clear();
        RTreeReferenceOverlapping2(m_tree,
                                   RTreeReferenceToBoost2(view.x - radius, view.y - radius, view.x + radius,
                                                          view.y + radius),
                                   m_now);
        std::sort(m_now.begin(), m_now.end());
        m_changed.clear();
        std::set_difference(m_now.begin(), m_now.end(), m_before.begin(), m_before.end(), std::back_inserter(m_changed));
        for (uint32_t id : m_changed)
            m_props[id].loaded = true;
        m_changed.clear();
        std::set_difference(m_before.begin(), m_before.end(), m_now.begin(), m_now.end(), std::back_inserter(m_changed));
        for (uint32_t id : m_changed)
            m_props[id].loaded = false;
        m_candidates.clear();
        for (uint32_t id : m_now)
            m_candidates.push_back(&m_props[id]);
        std::sort(m_candidates.begin(), m_candidates.end());
        for (PrBenchPeerProp* prop : m_candidates)
            m_visited += !prop->hidden;
        m_before.swap(m_now);
    }

    // The identifiers of the window's props, sorted.
    std::vector<uint64_t> Window() const {
        std::vector<uint64_t> guids;
        for (uint32_t id : m_before)
            guids.push_back(m_props[id].guid);
        std::sort(guids.begin(), guids.end());
        return guids;
    }
    uint64_t Visited() const { return m_visited; }

private:
    RTreeReference2 m_tree;
    std::vector<PrBenchPeerProp> m_props;
    std::vector<uint32_t> m_before, m_now, m_changed;
    std::vector<PrBenchPeerProp*> m_candidates;
    uint64_t m_visited = 0;
};

std::vector<uint64_t> PrBenchWindowOurs(const CPropContext& context) {
    std::vector<uint64_t> guids;
    for (const CPropWorld* prop : context.GetCandidates())
        guids.push_back(prop->GetGuid());
    std::sort(guids.begin(), guids.end());
    return guids;
}

void BM_PropWindowWalk(benchmark::State& state) {
    const CPrBenchWorld world;
    std::unique_ptr<CPropContext> context = PrBenchContext(world);
    if (!context || context->GetPropCount() != PR_BENCH_PROPS) {
        state.SkipWithError("the prop chunk could not be written or read");
        return;
    }
    CPrBenchPeer peer(world);
    const float radius = context->GetMaxLoadDistance();
    size_t ourStep = 0, peerStep = 0;
    BenchRatioLoop(
        state,
        [&] {
            for (const Vec3& view : world.Path())
                context->Advance(1.0f / 30.0f, view, PR_BENCH_MAP, 1e9f, 0);
            ourStep += world.Path().size();
        },
        [&] {
            for (const Vec3& view : world.Path())
                peer.Step(view, radius);
            peerStep += world.Path().size();
        });
    if (ourStep != peerStep || !peer.Visited() || PrBenchWindowOurs(*context) != peer.Window())
        state.SkipWithError("the prop window and the R-tree hold different props");
    state.counters["window_props"] = double(context->GetCandidates().size());
}

BENCHMARK(BM_PropWindowWalk)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace MapPropNs

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "50,000 props, the prop window walked 2,000 steps of 200 units against "
                               "Boost.Geometry's R-tree queries with set differences (PropWindowWalk):");
}
