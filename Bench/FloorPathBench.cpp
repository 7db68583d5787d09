// 1,000 floor route searches over 200 floor changers on 10 floors: the map
// layout's route search against Boost Graph's astar_search on the same
// graph (a vertex per changer, the start and the end; the walks between
// them as edge weights, the straight line from a changer's top to the end
// as the estimate; the search stops at the end as Boost's examples do).
// Per query the peer sees the changers of that query through a filtered
// view of one graph built before the runs. Before the runs the bench
// checks that both sides find a route for as many queries, and that
// there are some; a side failing fails the program.
// "speed" is Boost's time over ours (above 1: ours is faster).

#include "Bench/BenchRatioReporter.h"
#include "Game/MapLayout/Cli/MlCliFloorChangerPath.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <boost/graph/filtered_graph.hpp>
#include <boost/property_map/function_property_map.hpp>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

using MapLayoutClient::CFloorChanger;
using MapLayoutClient::CFloorChangerLookup;
using MapLayoutClient::CFloorChangerPath;
using MapLayoutClient::FloorChangerCreate;
using MapLayoutClient::IFloorChanger;

enum : uint32_t {
    BENCH_PATH_CHANGERS = 200,
    BENCH_PATH_FLOORS = 10,
    BENCH_PATH_QUERIES = 1000,
};

constexpr float BENCH_PATH_EXTENT = 4000.0f;

bool s_benchPathFailed;

void BenchPathFail(benchmark::State& state, const char* why) {
    std::fprintf(stderr, "FloorPathBench: %s\n", why);
    s_benchPathFailed = true;
    state.SkipWithError(why);
}

float BenchPathDistance(const Vec3& a, const Vec3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

struct BenchPathQuery {
    Vec3 a;
    int32_t floorA;
    Vec3 b;
    int32_t floorB;
};

// The changers and queries both sides search, from one seed.
struct CBenchPathWorld {
    CBenchPathWorld() {
        std::mt19937 random(2027);
        std::uniform_int_distribution<int32_t> floors(0, BENCH_PATH_FLOORS - 1);
        std::uniform_real_distribution<float> coordinate(0.0f, BENCH_PATH_EXTENT);
        auto point = [&](int32_t floor) { return Vec3{coordinate(random), coordinate(random), float(floor) * 300.0f}; };
        while (changers.size() < BENCH_PATH_CHANGERS) {
            const int32_t bottom = floors(random);
            const int32_t top = floors(random);
            if (top != bottom)
                changers.push_back({bottom, top, point(bottom), point(top), MapLayoutClient::FLOOR_CHANGER_TYPE_STAIRS});
        }
        while (queries.size() < BENCH_PATH_QUERIES) {
            const int32_t a = floors(random);
            const int32_t b = floors(random);
            if (a != b)
                queries.push_back({point(a), a, point(b), b});
        }
    }

    std::vector<FloorChangerCreate> changers;
    std::vector<BenchPathQuery> queries;
};

// Ours: the changers in the context's lookup, the nodes prepared once.
class CBenchPathOurs {
public:
    explicit CBenchPathOurs(const CBenchPathWorld& world) : m_world(world) {
        for (uint32_t i = 0; i < world.changers.size(); ++i)
            m_lookup.Add(new CFloorChanger(i + 1, i, world.changers[i]));
        m_path.Prepare(uint32_t(world.changers.size()));
    }
    // Every query once; how many found a route.
    uint32_t SearchAll() {
        uint32_t found = 0;
        for (const BenchPathQuery& q : m_world.queries) {
            m_route.Trim(0);
            found += m_path.Find(m_lookup, q.a, q.floorA, q.b, q.floorB, &m_route);
        }
        return found;
    }

private:
    const CBenchPathWorld& m_world;
    CFloorChangerLookup m_lookup;
    CFloorChangerPath m_path;
    TFArray<IFloorChanger*> m_route;
};

// The peer: one graph of every walk that some query may take.
using BenchPathGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS>;
using BenchPathVertex = BenchPathGraph::vertex_descriptor;
using BenchPathEdge = BenchPathGraph::edge_descriptor;

struct BenchPathFound {};

class CBenchPathGoal : public boost::default_astar_visitor {
public:
    explicit CBenchPathGoal(BenchPathVertex goal) : m_goal(goal) {}
    template <class G>
    void examine_vertex(BenchPathVertex v, const G&) {
        if (v == m_goal)
            throw BenchPathFound();
    }

private:
    BenchPathVertex m_goal;
};

class CBenchPathBoost {
public:
    explicit CBenchPathBoost(const CBenchPathWorld& world)
        : m_changers(world.changers), m_queries(world.queries), m_count(uint32_t(world.changers.size())),
          m_graph(m_count + 2), m_distances(m_count + 2), m_predecessors(m_count + 2), m_estimates(m_count + 2) {
        for (uint32_t c = 0; c < m_count; ++c) {
            boost::add_edge(Source(), c, m_graph);
            boost::add_edge(c, Target(), m_graph);
            for (uint32_t d = 0; d < m_count; ++d) {
                if (m_changers[d].bottomFloor == m_changers[c].topFloor)
                    boost::add_edge(c, d, m_graph);
            }
        }
    }
    uint32_t SearchAll() {
        uint32_t found = 0;
        for (const BenchPathQuery& q : m_queries)
            found += Search(q.floorA < q.floorB ? q.a : q.b, std::min(q.floorA, q.floorB),
                            q.floorA < q.floorB ? q.b : q.a, std::max(q.floorA, q.floorB));
        return found;
    }

private:
    BenchPathVertex Source() const { return m_count; }
    BenchPathVertex Target() const { return m_count + 1; }

    // The walks of a search from (start, s) up to (end, e).
    struct CEdgeFilter {
        const CBenchPathBoost* self;
        int32_t s, e;
        bool operator()(const BenchPathEdge& edge) const {
            const BenchPathVertex from = boost::source(edge, self->m_graph);
            const BenchPathVertex to = boost::target(edge, self->m_graph);
            if (to == self->Target())
                return self->m_changers[from].topFloor == e;
            const FloorChangerCreate& next = self->m_changers[to];
            if (next.topFloor > e)
                return false;
            if (from == self->Source())
                return next.bottomFloor == s;
            return self->m_changers[from].topFloor < e;
        }
    };

    bool Search(const Vec3& start, int32_t s, const Vec3& end, int32_t e) {
        for (uint32_t c = 0; c < m_count; ++c)
            m_estimates[c] = BenchPathDistance(m_changers[c].topPosition, end);
        const boost::filtered_graph<BenchPathGraph, CEdgeFilter> view(m_graph, CEdgeFilter{this, s, e});
        auto weight = boost::make_function_property_map<BenchPathEdge, float>([&](const BenchPathEdge& edge) {
            const BenchPathVertex from = boost::source(edge, m_graph);
            const BenchPathVertex to = boost::target(edge, m_graph);
            if (to == Target())
                return 0.0f;
            return BenchPathDistance(from == Source() ? start : m_changers[from].topPosition,
                                     m_changers[to].bottomPosition);
        });
        auto heuristic = [this](BenchPathVertex v) { return m_estimates[v]; };
        try {
            boost::astar_search(view, Source(), heuristic,
                                boost::weight_map(weight)
                                    .distance_map(m_distances.data())
                                    .predecessor_map(m_predecessors.data())
                                    .visitor(CBenchPathGoal(Target())));
        } catch (const BenchPathFound&) {
            return true;
        }
        return false;
    }

    const std::vector<FloorChangerCreate>& m_changers;
    const std::vector<BenchPathQuery>& m_queries;
    uint32_t m_count;
    BenchPathGraph m_graph;
    std::vector<float> m_distances;
    std::vector<BenchPathVertex> m_predecessors;
    std::vector<float> m_estimates;
};

void BM_FloorPathRatio(benchmark::State& state) {
    const CBenchPathWorld world;
    CBenchPathOurs ours(world);
    CBenchPathBoost peer(world);
    const uint32_t oursFound = ours.SearchAll();
    const uint32_t peerFound = peer.SearchAll();
    if (oursFound != peerFound)
        return BenchPathFail(state, "the two searches found routes for different numbers of queries");
    if (oursFound == 0)
        return BenchPathFail(state, "no query found a route");
    uint32_t oursTotal = 0, peerTotal = 0;
    BenchRatioLoop(
        state, [&] { oursTotal += ours.SearchAll(); }, [&] { peerTotal += peer.SearchAll(); });
    if (oursTotal != peerTotal)
        return BenchPathFail(state, "the two searches stopped agreeing during the runs");
    state.counters["routes"] = double(oursFound);
}

BENCHMARK(BM_FloorPathRatio)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = BenchMainWithRatios(
        argc, argv,
        "1,000 floor route searches over 200 changers on 10 floors against Boost Graph's astar_search on the same "
        "graph (Boost time / ours):");
    return s_benchPathFailed ? 1 : result;
}
