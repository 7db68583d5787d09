// 10,000 ground-cover zone rectangles moved in the map core's grid
// partition (one-chunk cells, as the zone context makes it) against
// Boost.Geometry's R-tree (quadratic splits of at most 16) taking the same
// moves as a remove and an insert (each zone's last rectangle in the tree
// removed, whichever rounds the runs took). After the runs both must agree
// under a sample of cells, but for zones that only touch a cell's edge.

#include "Bench/BenchRatioReporter.h"
#include "Services/Partition/Partition.h"

#include "Tests/RTreeReference.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

enum : uint32_t { ZU_BENCH_ZONES = 10000, ZU_BENCH_CELLS = 160 };
constexpr float kZuBenchCell = 1536.0f;  // 16-unit chunks at scale 96
constexpr float kZuBenchSide = kZuBenchCell * float(ZU_BENCH_CELLS);

struct ZuBenchZone {
    PartitionRecord record;
    uint32_t id = 0;
    PartitionRect rect = {};
};

RTreeReferenceValue2 ZuBenchValue(const PartitionRect& rect, uint32_t id) {
    return {RTreeReferenceToBoost2(rect.minX, rect.minY, rect.maxX, rect.maxY), id};
}

// Zones of 500 to 4,000 units over the map; each update moves one zone by
// up to 200 units, the zones taken in a fixed shuffled order.
class CZuBenchWorld {
public:
    CZuBenchWorld() : m_random(26) {
        std::uniform_real_distribution<float> position(100.0f, kZuBenchSide - 4200.0f);
        std::uniform_real_distribution<float> size(500.0f, 4000.0f);
        for (uint32_t i = 0; i < ZU_BENCH_ZONES; ++i) {
            const float x = position(m_random), y = position(m_random);
            m_rects.push_back({x, y, x + size(m_random), y + size(m_random)});
        }
        for (uint32_t i = 0; i < ZU_BENCH_ZONES; ++i)
            m_order.push_back(i);
        std::shuffle(m_order.begin(), m_order.end(), m_random);
    }
    // The next round's rectangles (untimed).
    void NextRound() {
        std::uniform_real_distribution<float> step(-200.0f, 200.0f);
        for (PartitionRect& rect : m_rects) {
            const float dx = std::clamp(step(m_random), 50.0f - rect.minX, kZuBenchSide - 50.0f - rect.maxX);
            const float dy = std::clamp(step(m_random), 50.0f - rect.minY, kZuBenchSide - 50.0f - rect.maxY);
            rect = {rect.minX + dx, rect.minY + dy, rect.maxX + dx, rect.maxY + dy};
        }
    }
    const std::vector<PartitionRect>& Rects() const { return m_rects; }
    const std::vector<uint32_t>& Order() const { return m_order; }

private:
    std::mt19937 m_random;
    std::vector<PartitionRect> m_rects;
    std::vector<uint32_t> m_order;
};

// The zones under the cell as the grid lists them, sorted.
std::vector<uint32_t> ZuBenchCellZones(const CPartition& grid, uint32_t x, uint32_t y) {
    std::vector<uint32_t> ids;
    const PartitionCell* cell = grid.GetCell(x, y);
    if (!cell)
        return ids;
    for (const PartitionNode* node = cell->nodes.Head(); node; node = cell->nodes.Next(node))
        ids.push_back(static_cast<const ZuBenchZone*>(node->item)->id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The zones the tree finds over the cell's rectangle grown by margin (a
// negative margin shrinks it), sorted.
std::vector<uint32_t> ZuBenchTreeZones(const RTreeReference2& tree, const PartitionRect& r, float margin) {
    std::vector<uint32_t> ids;
    RTreeReferenceOverlapping2(
        tree, RTreeReferenceToBoost2(r.minX - margin, r.minY - margin, r.maxX + margin, r.maxY + margin), ids);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Under a sample of cells the grid lists every zone that reaches a unit
// into the cell and none that stays a unit outside it (a zone that only
// touches an edge may be listed or not).
bool ZuBenchSame(const CPartition& grid, const RTreeReference2& tree) {
    std::mt19937 random(9);
    for (int sample = 0; sample < 64; ++sample) {
        const uint32_t x = random() % ZU_BENCH_CELLS, y = random() % ZU_BENCH_CELLS;
        const PartitionCell* cell = grid.GetCell(x, y);
        if (!cell)
            return false;
        const std::vector<uint32_t> listed = ZuBenchCellZones(grid, x, y);
        const std::vector<uint32_t> inside = ZuBenchTreeZones(tree, cell->rect, -1.0f);
        const std::vector<uint32_t> near = ZuBenchTreeZones(tree, cell->rect, 1.0f);
        if (!std::includes(listed.begin(), listed.end(), inside.begin(), inside.end()) ||
            !std::includes(near.begin(), near.end(), listed.begin(), listed.end()))
            return false;
    }
    return true;
}

void BM_ZoneUpdates(benchmark::State& state) {
    CZuBenchWorld world;
    std::vector<ZuBenchZone> zones(ZU_BENCH_ZONES);
    CPartition grid;
    grid.Init(MEM_ARENA_DEFAULT, 109);
    grid.SetItemLinkOffset(uint32_t(reinterpret_cast<const char*>(&zones[0].record) -
                                    reinterpret_cast<const char*>(&zones[0])));
    grid.Create({0.0f, 0.0f, kZuBenchSide, kZuBenchSide}, 16, 96.0f);
    RTreeReference2 tree;
    // The rectangle each zone has in the tree: what its next move removes.
    std::vector<PartitionRect> inTree = world.Rects();
    for (uint32_t i = 0; i < ZU_BENCH_ZONES; ++i) {
        zones[i].id = i + 1;
        grid.UpdateItem(&zones[i], world.Rects()[i]);
        tree.insert(ZuBenchValue(world.Rects()[i], i + 1));
    }
    uint32_t rounds = 0;
    BenchRatioLoop(
        state,
        [&] {
            for (uint32_t i : world.Order())
                grid.UpdateItem(&zones[i], world.Rects()[i]);
        },
        [&] {
            for (uint32_t i : world.Order()) {
                tree.remove(ZuBenchValue(inTree[i], i + 1));
                inTree[i] = world.Rects()[i];
                tree.insert(ZuBenchValue(inTree[i], i + 1));
            }
        },
        // Both sides take the same round: a new one before ours.
        [&] {
            if (rounds++ % 2 == 0)
                world.NextRound();
        });
    if (!ZuBenchSame(grid, tree))
        state.SkipWithError("the grid partition and the R-tree list different zones");
    for (ZuBenchZone& zone : zones)
        grid.RemoveItem(&zone);
}

BENCHMARK(BM_ZoneUpdates)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "10,000 zone updates: the grid partition of one-chunk cells against "
                               "Boost.Geometry's R-tree remove and insert (ZoneUpdates):");
}
