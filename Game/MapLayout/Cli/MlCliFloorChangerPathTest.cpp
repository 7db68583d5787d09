// The route search over floor changers: the cases of its rules as a table,
// repeated searches, and random floor graphs against Boost Graph's A*
// search where every walk between changers is equally long.

#include "Game/MapLayout/Cli/MlCliFloorChangerPath.h"

#include "Tests/AssertCatcher.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace MapLayoutClient {
namespace {

// A changer of the tables: floors, then the x of both ends (y and z 0).
struct PathTestChanger {
    int32_t bottom;
    int32_t top;
    float bottomX;
    float topX;
};

// The changers of a table in a lookup, ids 1, 2, ... in table order, with
// the search's nodes prepared.
class CPathTestMap {
public:
    explicit CPathTestMap(const std::vector<PathTestChanger>& changers) {
        for (const PathTestChanger& c : changers)
            Add({c.bottom, c.top, {c.bottomX, 0.0f, 0.0f}, {c.topX, 0.0f, 0.0f}, FLOOR_CHANGER_TYPE_STAIRS});
        path.Prepare(m_count);
    }
    CPathTestMap() = default;

    void Add(const FloorChangerCreate& create) {
        ++m_count;
        lookup.Add(new CFloorChanger(m_count, m_count - 1, create));
    }
    void PrepareNodes() { path.Prepare(m_count); }
    static std::vector<uint32_t> Ids(const TFArray<IFloorChanger*>& route) {
        std::vector<uint32_t> ids;
        for (IFloorChanger* changer : route)
            ids.push_back(changer ? changer->GetId() : 0);
        return ids;
    }

    CFloorChangerLookup lookup;
    CFloorChangerPath path;

private:
    uint32_t m_count = 0;
};

TEST(MlCliFloorChangerPath, RoutesFollowTheSearchRules) {
    const struct {
        const char* name;
        std::vector<PathTestChanger> changers;
        float xA;
        int32_t floorA;
        float xB;
        int32_t floorB;
        bool found;
        std::vector<uint32_t> ids;  // after the entry 99 the path held before
    } cases[] = {
        {"upwards lists the changers from A up", {{1, 2, 0, 0}, {2, 3, 0, 0}}, 0, 1, 0, 3, true, {1, 2}},
        {"downwards lists them from A down", {{1, 2, 0, 0}, {2, 3, 0, 0}}, 0, 3, 0, 1, true, {2, 1}},
        {"equal floors add nothing", {{1, 2, 0, 0}}, 0, 2, 50, 2, true, {}},
        {"no changer between the floors", {{1, 2, 0, 0}}, 0, 2, 0, 4, false, {}},
        {"a changer passing the end floor is not taken", {{1, 4, 0, 0}, {4, 3, 0, 0}}, 0, 1, 0, 3, false, {}},
        {"a changer between one floor is never taken", {{1, 1, 0, 0}, {1, 2, 90, 90}}, 0, 1, 0, 2, true, {2}},
        {"the nearer of two changers", {{1, 2, 80, 80}, {1, 2, 10, 10}}, 0, 1, 0, 2, true, {2}},
        {"the estimate counts the walk from the top to B", {{1, 2, 5, 100}, {1, 2, 10, 0}}, 0, 1, 0, 2, true, {2}},
        {"equal estimates: the first queued", {{1, 2, 10, 0}, {1, 2, -10, 0}}, 0, 1, 0, 2, true, {1}},
        {"a route through a lower floor", {{1, 0, 0, 0}, {0, 2, 0, 0}}, 0, 1, 0, 2, true, {1, 2}},
        {"changers of the start floor only", {{2, 3, 0, 0}}, 0, 1, 0, 3, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPathTestMap map(c.changers);
        TFArray<IFloorChanger*> route;
        route.Push(nullptr);  // an entry of the caller's stays in front
        EXPECT_EQ(map.path.Find(map.lookup, {c.xA, 0, 0}, c.floorA, {c.xB, 0, 0}, c.floorB, &route), c.found);
        std::vector<uint32_t> expected = {0};
        expected.insert(expected.end(), c.ids.begin(), c.ids.end());
        EXPECT_EQ(CPathTestMap::Ids(route), expected);
    }
}

// The second search ignores what the first left in the nodes.
TEST(MlCliFloorChangerPath, SearchesInARowAgree) {
    CPathTestMap map({{1, 2, 0, 0}, {2, 3, 40, 40}, {2, 3, 5, 5}, {1, 3, 500, 500}});
    for (int round = 0; round < 3; ++round) {
        TFArray<IFloorChanger*> route;
        ASSERT_TRUE(map.path.Find(map.lookup, {0, 0, 0}, 1, {0, 0, 0}, 3, &route));
        EXPECT_EQ(CPathTestMap::Ids(route), (std::vector<uint32_t>{1, 3})) << round;
    }
}

// A changer without a node (changers added after the nodes were sized) is
// reported and left out; a null path is reported and finds nothing.
TEST(MlCliFloorChangerPath, WhatTheSearchCannotUseIsReported) {
    CPathTestMap map({{1, 2, 0, 0}});
    map.path.Reset();
    CAssertCatcher asserts;
    TFArray<IFloorChanger*> route;
    EXPECT_FALSE(map.path.Find(map.lookup, {0, 0, 0}, 1, {0, 0, 0}, 2, &route));
    EXPECT_TRUE(asserts.Saw("Couldn't find iterator"));
    EXPECT_EQ(route.Count(), 0u);
    map.PrepareNodes();
    EXPECT_FALSE(map.path.Find(map.lookup, {0, 0, 0}, 1, {0, 0, 0}, 2, nullptr));
    EXPECT_TRUE(asserts.Saw("outPath"));
}

// The peer: a graph of one vertex per usable changer plus the start and
// the end, with the walks as edge weights, searched by Boost's A*.
using PeerGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                        boost::property<boost::edge_weight_t, float>>;

float PeerDistance(const Vec3& a, const Vec3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class CPeerHeuristic : public boost::astar_heuristic<PeerGraph, float> {
public:
    explicit CPeerHeuristic(const std::vector<float>* estimates) : m_estimates(estimates) {}
    float operator()(PeerGraph::vertex_descriptor v) const { return (*m_estimates)[v]; }

private:
    const std::vector<float>* m_estimates;
};

// A* leaves this distance on the vertices it does not reach.
constexpr float PEER_UNREACHED = std::numeric_limits<float>::max();

// The cost of the cheapest route from (start, s) up to (end, e) through the
// changers (s < e), or PEER_UNREACHED.
float PeerCost(const std::vector<FloorChangerCreate>& changers, const Vec3& start, int32_t s, const Vec3& end,
               int32_t e) {
    const auto n = unsigned(changers.size());
    const unsigned source = n;
    const unsigned target = n + 1;
    PeerGraph graph(n + 2);
    auto usable = [&](const FloorChangerCreate& c) { return c.topFloor != c.bottomFloor && c.topFloor <= e; };
    for (unsigned i = 0; i < n; ++i) {
        const FloorChangerCreate& c = changers[i];
        if (!usable(c))
            continue;
        if (c.bottomFloor == s)
            boost::add_edge(source, i, PeerDistance(start, c.bottomPosition), graph);
        if (c.topFloor == e) {
            boost::add_edge(i, target, 0.0f, graph);
            continue;
        }
        for (unsigned j = 0; j < n; ++j) {
            if (usable(changers[j]) && changers[j].bottomFloor == c.topFloor)
                boost::add_edge(i, j, PeerDistance(c.topPosition, changers[j].bottomPosition), graph);
        }
    }
    std::vector<float> estimates(n + 2, 0.0f);
    for (unsigned i = 0; i < n; ++i)
        estimates[i] = PeerDistance(changers[i].topPosition, end);
    std::vector<PeerGraph::vertex_descriptor> predecessors(n + 2);
    std::vector<float> distances(n + 2);
    boost::astar_search(graph, source, CPeerHeuristic(&estimates),
                        boost::predecessor_map(predecessors.data())
                            .distance_map(distances.data())
                            .visitor(boost::default_astar_visitor()));
    return distances[target];
}

// What the route walks: the start to the first changer, each top to the
// next bottom. Each step must be one the search may take.
float RouteCost(const TFArray<IFloorChanger*>& route, const Vec3& start, int32_t s, int32_t e) {
    float cost = 0.0f;
    Vec3 at = start;
    int32_t floor = s;
    for (IFloorChanger* changer : route) {
        EXPECT_EQ(changer->GetBottomFloor(), floor);
        EXPECT_LE(changer->GetTopFloor(), e);
        cost += PeerDistance(at, changer->GetBottomPosition());
        at = changer->GetTopPosition();
        floor = changer->GetTopFloor();
    }
    EXPECT_EQ(floor, e);
    return cost;
}

// Random floor graphs on ten floors where every bottom end lies at one
// point and every top end one unit above it: each walk between changers
// is equally long, so the search must find a route exactly when A* does,
// taking as many changers.
TEST(MlCliFloorChangerPath, EqualWalksAgreeWithBoostGraphAStar) {
    std::mt19937 random(136);
    const Vec3 bottom = {0.0f, 0.0f, 0.0f};
    const Vec3 top = {0.0f, 0.0f, 1.0f};
    int found = 0;
    for (int graphIndex = 0; graphIndex < 60; ++graphIndex) {
        std::uniform_int_distribution<int32_t> floors(0, 9);
        std::uniform_int_distribution<int> counts(5, 60);
        std::vector<FloorChangerCreate> changers(unsigned(counts(random)));
        CPathTestMap map;
        for (FloorChangerCreate& c : changers) {
            c = {floors(random), floors(random), bottom, top, FLOOR_CHANGER_TYPE_PLAIN};
            map.Add(c);
        }
        map.PrepareNodes();
        for (int query = 0; query < 20; ++query) {
            int32_t a = floors(random);
            int32_t b = floors(random);
            if (a == b)
                continue;
            SCOPED_TRACE("graph " + std::to_string(graphIndex) + " from " + std::to_string(a) + " to " +
                         std::to_string(b));
            const int32_t s = std::min(a, b);
            const int32_t e = std::max(a, b);
            const float peer = PeerCost(changers, bottom, s, top, e);
            TFArray<IFloorChanger*> route;
            const bool routed = map.path.Find(map.lookup, a == s ? bottom : top, a, a == s ? top : bottom, b, &route);
            ASSERT_EQ(routed, peer < PEER_UNREACHED);
            if (!routed)
                continue;
            ++found;
            // Downward routes are travelled from the upper floor: turned
            // round they are the upward route.
            TFArray<IFloorChanger*> upward;
            for (unsigned i = 0; i < route.Count(); ++i)
                upward.Push(route[a == s ? i : route.Count() - 1 - i]);
            EXPECT_EQ(RouteCost(upward, bottom, s, e), peer);
        }
    }
    EXPECT_GT(found, 100) << "the random graphs should mostly connect";
}

}  // namespace
}  // namespace MapLayoutClient
