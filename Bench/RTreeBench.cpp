// 10,000 moving boxes: each frame moves every box and runs 100 box queries,
// in the map's box tree against Boost.Geometry's R-tree (quadratic splits of
// at most 16) on the same quantised boxes.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Map/Structure/RTree.h"

#include "Tests/RTreeReference.h"

#include <iterator>
#include <random>
#include <vector>

namespace {

// Times two box indexes on identical integer boxes and fails the run when their hit totals differ.
// The world object keeps centres and sizes as floats and turns them into the six-number boxes that
// both sides read, through our tree's own Quantize. Each frame flows from NextFrame into Moved()
// and Queries(), then into the update and query loops of either side. The world has to stay
// unchanged between our turn and the peer's, or the totals could not be compared.
enum : uint32_t { RTREE_BENCH_BOXES = 10000, RTREE_BENCH_QUERIES = 100 };

// Obstacles round the player: an area of 8,000 units, boxes of 20 to 200
// units that walk up to 10 units a frame; queries of 400 units.
class CRTreeBenchWorld {
public:
    CRTreeBenchWorld() : m_random(36) {
        // Init comes before the first Quantize, which goes through this same tree.
        m_tree.Init({-64000.0f, -64000.0f, -25000.0f}, {64000.0f, 64000.0f, 25000.0f});
        std::uniform_real_distribution<float> position(-4000.0f, 4000.0f);
        std::uniform_real_distribution<float> size(20.0f, 200.0f);
        for (uint32_t i = 0; i < RTREE_BENCH_BOXES; ++i) {
            m_centres.push_back({position(m_random), position(m_random), position(m_random) * 0.1f});
            m_sizes.push_back({size(m_random), size(m_random), size(m_random)});
        }
        Quantize(m_moved, m_centres, m_sizes);
        // Only the query centres and sizes are made here; Queries() stays empty until the first
        // NextFrame, which must therefore run before any query.
        m_queryCentres.resize(RTREE_BENCH_QUERIES);
        m_querySizes.assign(RTREE_BENCH_QUERIES, {400.0f, 400.0f, 400.0f});
    }

    // The next frame's boxes and queries (untimed).
    void NextFrame() {
        std::uniform_real_distribution<float> step(-10.0f, 10.0f);
        // The walk is kept in floats and quantised afresh each frame, so rounding does not build
        // up from frame to frame.
        for (Vec3& centre : m_centres)
            centre = {centre.x + step(m_random), centre.y + step(m_random), centre.z + step(m_random)};
        Quantize(m_moved, m_centres, m_sizes);
        std::uniform_real_distribution<float> position(-4000.0f, 4000.0f);
        for (Vec3& centre : m_queryCentres)
            centre = {position(m_random), position(m_random), position(m_random) * 0.1f};
        Quantize(m_queries, m_queryCentres, m_querySizes);
    }

    const std::vector<int16_t>& Moved() const { return m_moved; }
    const std::vector<int16_t>& Queries() const { return m_queries; }
    CRTree& Tree() { return m_tree; }

private:
    // Box i takes the six values from out[i * 6], so box 2 has 12 to 17. A centre of 100 with a
    // size of 40 goes in as 80 and 120 on that axis.
    void Quantize(std::vector<int16_t>& out, const std::vector<Vec3>& centres, const std::vector<Vec3>& sizes) {
        out.resize(centres.size() * 6);
        for (size_t i = 0; i < centres.size(); ++i) {
            const Vec3& c = centres[i];
            const Vec3& s = sizes[i];
            m_tree.Quantize({c.x - s.x * 0.5f, c.y - s.y * 0.5f, c.z - s.z * 0.5f},
                            {c.x + s.x * 0.5f, c.y + s.y * 0.5f, c.z + s.z * 0.5f}, &out[i * 6]);
        }
    }

    std::mt19937 m_random;
    CRTree m_tree;
    std::vector<Vec3> m_centres, m_sizes, m_queryCentres, m_querySizes;
    std::vector<int16_t> m_moved, m_queries;
};

void BM_RTreeMovingBoxes(benchmark::State& state) {
    CRTreeBenchWorld world;
    CRTree& tree = world.Tree();
    std::vector<RTreeEntry*> entries;
    RTreeReference boost;
    std::vector<RTreeReferenceValue> values;
    // The index i ties together a box's six numbers, its entry in our tree and its value in the
    // peer's; the loops below rely on that order.
    for (uint32_t i = 0; i < RTREE_BENCH_BOXES; ++i) {
        const int16_t* box = &world.Moved()[i * 6];
        entries.push_back(tree.Insert(box, nullptr));
        values.push_back({RTreeReferenceToBoost(box), i});
        boost.insert(values.back());
    }
    uint64_t ourFound = 0;
    uint64_t peerFound = 0;
    std::vector<RTreeReferenceValue> found;
    uint32_t frames = 0;
    BenchRatioLoop(
        state,
        [&] {
            for (uint32_t i = 0; i < RTREE_BENCH_BOXES; ++i)
                tree.Update(entries[i], &world.Moved()[i * 6]);
            for (uint32_t q = 0; q < RTREE_BENCH_QUERIES; ++q) {
                tree.ResetResults();
                tree.Query(&world.Queries()[q * 6], nullptr, nullptr);
                ourFound += tree.GetResults().Count();
            }
        },
        [&] {
            for (uint32_t i = 0; i < RTREE_BENCH_BOXES; ++i) {
                // Boost removes by equality, so values[i] must still hold the box as it was
                // inserted; only then may it take the new one.
                boost.remove(values[i]);
                values[i].first = RTreeReferenceToBoost(&world.Moved()[i * 6]);
                boost.insert(values[i]);
            }
            for (uint32_t q = 0; q < RTREE_BENCH_QUERIES; ++q) {
                // back_inserter appends, so without the clear the hits of earlier queries would be
                // counted again.
                found.clear();
                boost.query(boost::geometry::index::intersects(RTreeReferenceToBoost(&world.Queries()[q * 6])), std::back_inserter(found));
                peerFound += found.size();
            }
        },
        // Both sides see the same frame: a new one before ours, the same again before the peer.
        [&] {
            // Calls 0, 2, 4 make a new frame and calls 1, 3, 5 keep it. The first call thus also
            // fills the queries.
            if (frames++ % 2 == 0)
                world.NextFrame();
        });
    if (ourFound != peerFound)
        state.SkipWithError("the two trees found different boxes");
    // The sum covers all 100 queries of a frame, not one; with no iterations it is divided by 1
    // instead of 0.
    state.counters["found_per_frame"] = double(ourFound) / double(state.iterations() ? state.iterations() : 1);
}

BENCHMARK(BM_RTreeMovingBoxes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "10,000 moving boxes, the map's box tree against Boost.Geometry's R-tree:");
}
