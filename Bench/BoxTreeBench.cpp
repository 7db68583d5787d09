// 10,000 moving boxes: each frame moves every box and runs 100 box queries,
// in the map's box tree against Boost.Geometry's R-tree and, where it is
// installed, libspatialindex's R-tree (both with quadratic splits of at most
// 16 and at least 30 % full nodes) on the same quantised boxes.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Map/Structure/BoxTree.h"

#include "Tests/RTreeReference.h"

#if KX_BENCH_SPATIALINDEX
#include <spatialindex/SpatialIndex.h>
#endif

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

namespace {

// A seeded world makes boxes and queries, quantises them through the tree under test and hands the
// same int16 arrays to both sides of a comparison. A side's Move brings its index to the world's
// current boxes; its Query returns a hit count and, given a list, also adds the indices of the
// boxes found. BoxTreeBenchRun first checks over one frame that the two sides find equal sets,
// then times them in turn on shared frames and compares their totals. NextFrame must run before
// the first query, and Move before a frame's queries.
enum : uint32_t { BOX_TREE_BENCH_BOXES = 10000, BOX_TREE_BENCH_QUERIES = 100 };

// Obstacles round the player: an area of 8,000 units, boxes of 20 to 200
// units that walk up to 10 units a frame; queries of 400 units.
class CBoxTreeBenchWorld {
public:
    // The world owns the tree because quantising goes through it, but the tree holds no boxes
    // until a CBoxTreeBenchOurs inserts them. The fixed seed makes runs repeatable.
    CBoxTreeBenchWorld() : m_random(36), m_tree({-64000.0f, -64000.0f, -25000.0f}, {64000.0f, 64000.0f, 25000.0f}) {
        std::uniform_real_distribution<float> position(-4000.0f, 4000.0f);
        std::uniform_real_distribution<float> size(20.0f, 200.0f);
        for (uint32_t i = 0; i < BOX_TREE_BENCH_BOXES; ++i) {
            // Heights are scaled to a tenth, about -400 to 400, so the boxes fill a flat slab
            // rather than a cube.
            m_centres.push_back({position(m_random), position(m_random), position(m_random) * 0.1f});
            m_sizes.push_back({size(m_random), size(m_random), size(m_random)});
        }
        Quantize(m_moved, m_centres, m_sizes);
        // Only sizes the list: the centres are drawn in NextFrame, and Queries() is empty until
        // then.
        m_queryCentres.resize(BOX_TREE_BENCH_QUERIES);
        m_querySizes.assign(BOX_TREE_BENCH_QUERIES, {400.0f, 400.0f, 400.0f});
    }

    // The next frame's boxes and queries (untimed).
    void NextFrame() {
        std::uniform_real_distribution<float> step(-10.0f, 10.0f);
        // Steps add up from frame to frame with nothing to pull a box back, so boxes may wander
        // out of the starting area, while the query centres below are drawn afresh inside it.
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
    CBoxTree& Tree() { return m_tree; }

private:
    // Packs six values a box, so box i starts at i * 6 (box 2 at 12). A box of centre 100 and size
    // 40 spans 80 to 120 on that axis before quantising. Every side reads this output, so rounding
    // cannot make their answers differ.
    void Quantize(std::vector<int16_t>& out, const std::vector<Vec3>& centres, const std::vector<Vec3>& sizes) {
        out.resize(centres.size() * 6);
        for (size_t i = 0; i < centres.size(); ++i) {
            const Vec3& c = centres[i];
            const Vec3& s = sizes[i];
            const BoxTreeBox box = m_tree.QuantizeMinMax({c.x - s.x * 0.5f, c.y - s.y * 0.5f, c.z - s.z * 0.5f},
                                                         {c.x + s.x * 0.5f, c.y + s.y * 0.5f, c.z + s.z * 0.5f});
            std::copy(box.v, box.v + 6, &out[i * 6]);
        }
    }

    std::mt19937 m_random;
    CBoxTree m_tree;
    std::vector<Vec3> m_centres, m_sizes, m_queryCentres, m_querySizes;
    std::vector<int16_t> m_moved, m_queries;
};

BoxTreeBox BoxTreeBenchBox(const int16_t* v) {
    return {{v[0], v[1], v[2], v[3], v[4], v[5]}};
}

// The boxes a side's query found, by index.
using BoxTreeBenchFound = std::vector<uint32_t>;

// Works on the world's own tree by reference, so the world must outlive it, and a second instance
// on the same world would insert the boxes again.
class CBoxTreeBenchOurs {
public:
    explicit CBoxTreeBenchOurs(CBoxTreeBenchWorld& world) : m_tree(world.Tree()) {
        // Keys are never 0: box i has key i + 1.
        for (uint32_t i = 0; i < BOX_TREE_BENCH_BOXES; ++i)
            m_handles.push_back(m_tree.Insert(BoxTreeBenchBox(&world.Moved()[i * 6]), i + 1));
    }

    // The handles from the constructor are used for the whole run; m_handles[i] must go on naming
    // box i.
    void Move(const CBoxTreeBenchWorld& world) {
        for (uint32_t i = 0; i < BOX_TREE_BENCH_BOXES; ++i)
            m_tree.Move(m_handles[i], BoxTreeBenchBox(&world.Moved()[i * 6]));
    }

    // The results live in the tree, so they are reset first and read before the next query. Listed
    // keys are turned back into indices: key 1 is box 0.
    uint64_t Query(const int16_t box[6], BoxTreeBenchFound* found) {
        m_tree.ResetResults();
        m_tree.Query(BoxTreeBenchBox(box), nullptr, nullptr);
        const TFArray<uintptr_t>& results = m_tree.GetResults();
        if (found) {
            for (uintptr_t key : results)
                found->push_back(uint32_t(key - 1));
        }
        return results.Count();
    }

private:
    CBoxTree& m_tree;
    std::vector<BoxTreeHandle*> m_handles;
};

class CBoxTreeBenchBoost {
public:
    explicit CBoxTreeBenchBoost(const CBoxTreeBenchWorld& world) {
        for (uint32_t i = 0; i < BOX_TREE_BENCH_BOXES; ++i) {
            m_values.push_back({RTreeReferenceToBoost(&world.Moved()[i * 6]), i});
            m_tree.insert(m_values.back());
        }
    }

    void Move(const CBoxTreeBenchWorld& world) {
        for (uint32_t i = 0; i < BOX_TREE_BENCH_BOXES; ++i) {
            // Boost removes by value, so m_values[i] must still hold the box as it was inserted;
            // overwriting it first would leave the old entry in the tree.
            m_tree.remove(m_values[i]);
            m_values[i].first = RTreeReferenceToBoost(&world.Moved()[i * 6]);
            m_tree.insert(m_values[i]);
        }
    }

    uint64_t Query(const int16_t box[6], BoxTreeBenchFound* found) {
        // A member rather than a local, so its capacity carries over and later queries seldom
        // allocate.
        m_found.clear();
        m_tree.query(boost::geometry::index::intersects(RTreeReferenceToBoost(box)), std::back_inserter(m_found));
        if (found) {
            for (const RTreeReferenceValue& value : m_found)
                found->push_back(uint32_t(value.second));
        }
        return m_found.size();
    }

private:
    RTreeReference m_tree;
    std::vector<RTreeReferenceValue> m_values;
    std::vector<RTreeReferenceValue> m_found;
};

#if KX_BENCH_SPATIALINDEX
// A quantised box as libspatialindex's region.
SpatialIndex::Region BoxTreeBenchRegion(const int16_t box[6]) {
    // The six values alternate low and high by axis: even places are the minima of x, y and z, odd
    // places the maxima.
    const double low[3] = {double(box[0]), double(box[2]), double(box[4])};
    const double high[3] = {double(box[1]), double(box[3]), double(box[5])};
    return SpatialIndex::Region(low, high, 3);
}

// Counts, and when asked lists, the data a query visits.
class CBoxTreeBenchVisitor : public SpatialIndex::IVisitor {
public:
    void visitNode(const SpatialIndex::INode&) override {}
    void visitData(const SpatialIndex::IData& data) override {
        ++m_count;
        if (m_found)
            m_found->push_back(uint32_t(data.getIdentifier()));
    }
    // Forwards to the single-item overload, so data handed over in a batch is counted and listed
    // in the same way.
    void visitData(std::vector<const SpatialIndex::IData*>& data) override {
        for (const SpatialIndex::IData* d : data)
            visitData(*d);
    }

    uint64_t m_count = 0;
    BoxTreeBenchFound* m_found = nullptr;
};

class CBoxTreeBenchSpatialIndex {
public:
    explicit CBoxTreeBenchSpatialIndex(const CBoxTreeBenchWorld& world)
        : m_storage(SpatialIndex::StorageManager::createNewMemoryStorageManager()) {
        SpatialIndex::id_type indexId = 0;
        // The call writes the new index's id to indexId, which is not needed afterwards.
        m_tree.reset(SpatialIndex::RTree::createNewRTree(*m_storage, 0.3, 16, 16, 3, SpatialIndex::RTree::RV_QUADRATIC,
                                                         indexId));
        for (uint32_t i = 0; i < BOX_TREE_BENCH_BOXES; ++i) {
            m_regions.push_back(BoxTreeBenchRegion(&world.Moved()[i * 6]));
            m_tree->insertData(0, nullptr, m_regions.back(), i);
        }
    }

    void Move(const CBoxTreeBenchWorld& world) {
        for (uint32_t i = 0; i < BOX_TREE_BENCH_BOXES; ++i) {
            // Deletion looks an entry up by its region and id, so the old region is kept until
            // here and replaced only afterwards.
            m_tree->deleteData(m_regions[i], i);
            m_regions[i] = BoxTreeBenchRegion(&world.Moved()[i * 6]);
            m_tree->insertData(0, nullptr, m_regions[i], i);
        }
    }

    uint64_t Query(const int16_t box[6], BoxTreeBenchFound* found) {
        CBoxTreeBenchVisitor visitor;
        visitor.m_found = found;
        m_tree->intersectsWithQuery(BoxTreeBenchRegion(box), visitor);
        return visitor.m_count;
    }

private:
    // Declared after the storage it writes its nodes to, so destroyed first.
    std::unique_ptr<SpatialIndex::IStorageManager> m_storage;
    std::unique_ptr<SpatialIndex::ISpatialIndex> m_tree;
    std::vector<SpatialIndex::Region> m_regions;
};
#endif

// One frame on one side: the moves, then the queries; the boxes found.
template <class TSide>
uint64_t BoxTreeBenchFrame(TSide& side, const CBoxTreeBenchWorld& world) {
    side.Move(world);
    uint64_t found = 0;
    // Passing null keeps the building of index lists out of the timed work; only counts are
    // summed.
    for (uint32_t q = 0; q < BOX_TREE_BENCH_QUERIES; ++q)
        found += side.Query(&world.Queries()[q * 6], nullptr);
    return found;
}

// Whether both sides find the same boxes, as sets, for every query of the
// next frame.
template <class TPeer>
bool BoxTreeBenchSameSets(CBoxTreeBenchWorld& world, CBoxTreeBenchOurs& ours, TPeer& peer) {
    // Moves both indexes to the same new frame, so they also enter the timed loop in step.
    world.NextFrame();
    ours.Move(world);
    peer.Move(world);
    for (uint32_t q = 0; q < BOX_TREE_BENCH_QUERIES; ++q) {
        BoxTreeBenchFound ourFound, peerFound;
        ours.Query(&world.Queries()[q * 6], &ourFound);
        peer.Query(&world.Queries()[q * 6], &peerFound);
        // Trees report hits in their own order, so {9, 4} and {4, 9} must compare equal. Sorting
        // keeps duplicates, so a box reported twice by one side alone still fails.
        std::sort(ourFound.begin(), ourFound.end());
        std::sort(peerFound.begin(), peerFound.end());
        if (ourFound != peerFound)
            return false;
    }
    return true;
}

template <class TPeer>
void BoxTreeBenchRun(benchmark::State& state) {
    // The world comes first because ours refers to its tree; locals are destroyed in reverse
    // order.
    CBoxTreeBenchWorld world;
    CBoxTreeBenchOurs ours(world);
    TPeer peer(world);
    // Checked before timing, since a ratio between trees that give different answers would mean
    // nothing.
    if (!BoxTreeBenchSameSets(world, ours, peer)) {
        state.SkipWithError("the two trees found different boxes");
        return;
    }
    uint64_t ourFound = 0;
    uint64_t peerFound = 0;
    uint32_t frames = 0;
    BenchRatioLoop(
        state, [&] { ourFound += BoxTreeBenchFrame(ours, world); }, [&] { peerFound += BoxTreeBenchFrame(peer, world); },
        // Both sides see the same frame: a new one before ours, the same again before the peer.
        [&] {
            // The counter counts calls, not frames: calls 0 and 2 make a new frame, calls 1 and 3
            // reuse it. This relies on one call before each side, ours first.
            if (frames++ % 2 == 0)
                world.NextFrame();
        });
    // Compares sums over the whole run, a cheap check that adds no listing or sorting to the timed
    // frames.
    if (ourFound != peerFound)
        state.SkipWithError("the two trees found different boxes");
    // The divisor falls back to 1 when there were no iterations, which avoids dividing zero by
    // zero.
    state.counters["found_per_frame"] = double(ourFound) / double(state.iterations() ? state.iterations() : 1);
}

void BM_BoxTreeMovingBoxes(benchmark::State& state) {
    BoxTreeBenchRun<CBoxTreeBenchBoost>(state);
}

BENCHMARK(BM_BoxTreeMovingBoxes)->Unit(benchmark::kMillisecond);

#if KX_BENCH_SPATIALINDEX
void BM_BoxTreeMovingBoxesSpatialIndex(benchmark::State& state) {
    BoxTreeBenchRun<CBoxTreeBenchSpatialIndex>(state);
}

BENCHMARK(BM_BoxTreeMovingBoxesSpatialIndex)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

// The benchmarks register themselves during static initialisation, before main runs; the
// libspatialindex one does so only when KX_BENCH_SPATIALINDEX is set.
int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "10,000 moving boxes, the map's box tree against Boost.Geometry's R-tree "
                               "(BoxTreeMovingBoxes) and libspatialindex's (BoxTreeMovingBoxesSpatialIndex):");
}
