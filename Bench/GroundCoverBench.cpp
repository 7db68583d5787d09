// Regrowing a row of 21 chunks of dense ground cover (every vertex a fill
// of up to four plants) as the chunk ring does when the camera crosses a
// chunk border: the placement of each chunk and the instance records its
// chunk models are built from (3 x 4 transform and colour per plant),
// against writing the same records from memory: the floor of the memory
// traffic the regrowth cannot avoid.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Map/Zones/ZnModel.h"
#include "Engine/Map/Zones/ZnPlacement.h"
#include "Engine/Map/Zones/ZnTestUtil.h"
#include "Engine/Map/Zones/ZnZone.h"
#include "Engine/Map/Zones/ZnZoneDefinition.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace MapZone;

constexpr uint32_t kGcBenchChunks = 21;

// Flat ground at height 0 facing up: the bench measures the growth, not the terrain.
class CGcBenchGround final : public IZnGround {
public:
    MathRect GetBounds() override { return {0.0f, 0.0f, 1536.0f * 32, 1536.0f * 32}; }
    float GetHeight(float, float) override { return 0.0f; }
    Vec3 GetNormal(float, float) override { return {0.0f, 0.0f, -1.0f}; }
};

// What one plant's chunk model keeps.
struct GcBenchRecord {
    Transform transform;
    uint32_t colour;
};

class CGcBench {
public:
    CGcBench() : m_manager(nullptr) {
        m_definitions.Init(nullptr, &m_manager);
        ZnTestDefinition definition;
        definition.token = 2;
        definition.layers[0].tiling = 4;
        definition.layers[0].layerFlags = 0x8F | 0x80;  // coloured by the layer's ranges
        definition.layers[0].hslRanges[0][1] = 0.2f;
        CZnTestWriter writer;
        m_loaded = m_definitions.LoadDefinition(writer.WriteDefinition(definition), &m_manager);
        const ZnTestZone dense = ZnTestZoneFilled({0, 0, int32_t(kGcBenchChunks * ZONE_CHUNK_VERTICES), 32}, 0x11);
        m_loaded = m_loaded && ZoneLoad(&m_zone, writer.WriteZone(dense), m_ground.GetBounds());
    }
    ~CGcBench() { m_definitions.Destroy(); }

    // Grows the row; answers the plants.
    size_t Grow(std::vector<GcBenchRecord>& records) {
        records.clear();
        const ZnPlaceSource source = {&m_ground, &m_definitions, 2};
        CRandom& colours = m_manager.GetColourRandom();
        for (uint32_t chunk = 0; chunk < kGcBenchChunks; ++chunk) {
            m_result.clear();
            PlaceZone(m_zone, int32_t(chunk), 0, source, &m_result);
            for (const PlacementGroup& group : m_result) {
                for (unsigned i = 0; i < group.instances.Count(); ++i) {
                    const float hue = colours.GetFloatInclusive() * 0.2f;
                    records.push_back({ZoneInstanceTransform(group.instances[i]),
                                       ZoneHsvToColour(hue, colours.GetFloatInclusive(), 0.5f, 0.5f)});
                }
            }
        }
        return records.size();
    }
    bool Loaded() const { return m_loaded; }

private:
    CModelManager m_manager;
    ZoneDefaultDefinition m_definitions;
    CGcBenchGround m_ground;
    CIZone m_zone{nullptr};
    PlacementResult m_result;
    bool m_loaded = false;
};

void BM_GroundCoverRegrowRow(benchmark::State& state) {
    CGcBench bench;
    if (!bench.Loaded()) {
        state.SkipWithError("the dense zone did not load");
        return;
    }
    std::vector<GcBenchRecord> grown, written;
    const std::vector<GcBenchRecord> source = [&] {
        std::vector<GcBenchRecord> once;
        bench.Grow(once);
        return once;
    }();
    grown.reserve(source.size());
    written.resize(source.size());
    size_t plants = 0;
    BenchRatioLoop(
        state, [&] { plants = bench.Grow(grown); },
        [&] {
            std::memcpy(static_cast<void*>(written.data()), source.data(), source.size() * sizeof(GcBenchRecord));
            benchmark::DoNotOptimize(written.data());
        });
    if (plants != source.size() || plants < kGcBenchChunks * 1024)
        state.SkipWithError("the row grew a different number of plants");
    state.counters["plants"] = double(plants);
}

BENCHMARK(BM_GroundCoverRegrowRow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "A row of 21 chunks of dense ground cover regrown (placement and instance "
                               "records) against writing the same records (GroundCoverRegrowRow, a floor):");
}
