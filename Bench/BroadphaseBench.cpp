// The map's broadphases against Boost.Geometry's R-tree (quadratic splits of
// at most 16) over the same 10,000 boxes: a query window moved 10,000 times
// over the static broadphase, told what came in and went out, against an
// R-tree query per move plus the set differences with the move before; and
// 1,000 boxes moved per frame in the dynamic broadphase against the R-tree's
// remove and insert.

#include "Bench/BenchRatioReporter.h"
#include "Services/Broadphase/Broadphase.h"

#include "Tests/RTreeReference.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

namespace {

enum : uint32_t { BP_BENCH_BOXES = 10000, BP_BENCH_WINDOW_MOVES = 10000, BP_BENCH_MOVED_PER_FRAME = 1000 };

// Props round the player: an area of 8,000 units, boxes of 20 to 200 units;
// a streaming window of 400 units that walks up to 10 units a move.
class CBpBenchWorld {
public:
    CBpBenchWorld() : m_random(74) {
        std::uniform_real_distribution<float> position(-4000.0f, 4000.0f);
        std::uniform_real_distribution<float> size(20.0f, 200.0f);
        for (uint32_t i = 0; i < BP_BENCH_BOXES; ++i) {
            const float x = position(m_random), y = position(m_random);
            m_boxes.push_back({x, y, x + size(m_random), y + size(m_random)});
        }
        std::uniform_real_distribution<float> step(-10.0f, 10.0f);
        float x = 0, y = 0;
        for (uint32_t i = 0; i < BP_BENCH_WINDOW_MOVES; ++i) {
            x = std::clamp(x + step(m_random), -4000.0f, 4000.0f);
            y = std::clamp(y + step(m_random), -4000.0f, 4000.0f);
            m_path.push_back({x - 200, y - 200, x + 200, y + 200});
        }
    }

    // The next frame's rectangles of the moved boxes (untimed): a rotating
    // thousand, each walking up to 10 units.
    void NextFrame() {
        std::uniform_real_distribution<float> step(-10.0f, 10.0f);
        m_moved.clear();
        for (uint32_t i = 0; i < BP_BENCH_MOVED_PER_FRAME; ++i) {
            const uint32_t index = (m_frame * BP_BENCH_MOVED_PER_FRAME + i) % BP_BENCH_BOXES;
            BroadphaseRect& box = m_boxes[index];
            const float dx = step(m_random), dy = step(m_random);
            box = {box.minX + dx, box.minY + dy, box.maxX + dx, box.maxY + dy};
            m_moved.push_back(index);
        }
        ++m_frame;
    }

    const std::vector<BroadphaseRect>& Boxes() const { return m_boxes; }
    const std::vector<BroadphaseRect>& Path() const { return m_path; }
    const std::vector<uint32_t>& Moved() const { return m_moved; }

private:
    std::mt19937 m_random;
    std::vector<BroadphaseRect> m_boxes, m_path;
    std::vector<uint32_t> m_moved;
    uint32_t m_frame = 0;
};

RTreeReferenceValue2 BpBenchValue(const BroadphaseRect& box, uint32_t index) {
    return {RTreeReferenceToBoost2(box.minX, box.minY, box.maxX, box.maxY), index};
}

// Counts the boxes that came in and went out.
class CBpBenchCounter : public IBroadphaseQueryNotify {
public:
    int TestItem(uint32_t) override {
        ++m_changes;
        return 1;
    }
    void OnItemLost(uint32_t) override { ++m_changes; }

    uint64_t m_changes = 0;
};

IBroadphase* BpBenchFill(IBroadphase* broadphase, const CBpBenchWorld& world) {
    IBroadphaseBatch* batch = broadphase->CreateBatch();
    for (uint32_t i = 0; i < BP_BENCH_BOXES; ++i)
        batch->AddBox(i + 1, world.Boxes()[i]);
    batch->Commit();
    return broadphase;
}

RTreeReference2 BpBenchTree(const CBpBenchWorld& world) {
    RTreeReference2 tree;
    for (uint32_t i = 0; i < BP_BENCH_BOXES; ++i)
        tree.insert(BpBenchValue(world.Boxes()[i], i + 1));
    return tree;
}

// The window's walk: what came in and went out over all its moves.
uint64_t BpBenchWalkOurs(IBroadphase* broadphase, const CBpBenchWorld& world) {
    CBpBenchCounter counter;
    IBroadphaseCachingQuery* query = broadphase->CreateCachingQuery(&counter);
    for (const BroadphaseRect& window : world.Path())
        query->SetRect(window);
    query->Destroy();
    return counter.m_changes;
}

uint64_t BpBenchWalkPeer(const RTreeReference2& tree, const CBpBenchWorld& world) {
    std::vector<uint32_t> before, now, changed;
    uint64_t changes = 0;
    for (const BroadphaseRect& window : world.Path()) {
        now.clear();
        const RTreeReferenceBox2 box = RTreeReferenceToBoost2(window.minX, window.minY, window.maxX, window.maxY);
        for (auto it = tree.qbegin(boost::geometry::index::intersects(box)); it != tree.qend(); ++it)
            now.push_back(it->second);
        std::sort(now.begin(), now.end());
        changed.clear();
        std::set_symmetric_difference(before.begin(), before.end(), now.begin(), now.end(), std::back_inserter(changed));
        changes += changed.size();
        before.swap(now);
    }
    return changes;
}

void BM_BroadphaseStaticWindow(benchmark::State& state) {
    const CBpBenchWorld world;
    IBroadphase* broadphase = BpBenchFill(BroadphaseCreateStatic(), world);
    const RTreeReference2 tree = BpBenchTree(world);
    uint64_t ours = 0, peer = 0;
    BenchRatioLoop(
        state, [&] { ours = BpBenchWalkOurs(broadphase, world); }, [&] { peer = BpBenchWalkPeer(tree, world); });
    if (ours != peer)
        state.SkipWithError("the broadphase and the R-tree saw different changes");
    state.counters["changes_per_walk"] = double(ours);
    broadphase->Destroy();
}

BENCHMARK(BM_BroadphaseStaticWindow)->Unit(benchmark::kMillisecond);

// Whether both hold the same boxes, as sets, for a few windows.
bool BpBenchSameBoxes(IBroadphase* broadphase, const RTreeReference2& tree, const CBpBenchWorld& world) {
    for (uint32_t i = 0; i < BP_BENCH_WINDOW_MOVES; i += 997) {
        const BroadphaseRect& window = world.Path()[i];
        TFArray<uint32_t> ours;
        broadphase->QueryRect(window, ours);
        std::vector<uint32_t> peer;
        RTreeReferenceOverlapping2(tree, RTreeReferenceToBoost2(window.minX, window.minY, window.maxX, window.maxY),
                                   peer);
        std::sort(peer.begin(), peer.end());
        if (!std::equal(ours.begin(), ours.end(), peer.begin(), peer.end()))
            return false;
    }
    return true;
}

void BM_BroadphaseDynamicMoves(benchmark::State& state) {
    CBpBenchWorld world;
    IBroadphase* broadphase = BpBenchFill(BroadphaseCreateDynamic(), world);
    RTreeReference2 tree = BpBenchTree(world);
    std::vector<BroadphaseRect> before = world.Boxes();
    uint32_t frames = 0;
    BenchRatioLoop(
        state,
        [&] {
            for (uint32_t index : world.Moved())
                broadphase->MoveBox(index + 1, world.Boxes()[index]);
        },
        [&] {
            for (uint32_t index : world.Moved()) {
                tree.remove(BpBenchValue(before[index], index + 1));
                tree.insert(BpBenchValue(world.Boxes()[index], index + 1));
                before[index] = world.Boxes()[index];
            }
        },
        // Both sides see the same frame: a new one before ours, the same again before the peer.
        [&] {
            if (frames++ % 2 == 0)
                world.NextFrame();
        });
    if (!BpBenchSameBoxes(broadphase, tree, world))
        state.SkipWithError("the broadphase and the R-tree hold different boxes");
    broadphase->Destroy();
}

BENCHMARK(BM_BroadphaseDynamicMoves)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "10,000 boxes, the map's broadphases against Boost.Geometry's R-tree: a window "
                               "walked 10,000 times over the static one (BroadphaseStaticWindow), 1,000 boxes "
                               "moved per frame in the dynamic one (BroadphaseDynamicMoves):");
}
