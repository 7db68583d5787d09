// Lightning fills: every live bolt of systems made from the test table's
// definitions (each path four times), built into buffers of the reported
// sizes, against writing the same bytes into the same buffers (memory
// bandwidth).

#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrMatrix.h"
#include "Engine/Gr/Lightning/GrLightning.h"
#include "Tests/GrLightningTestDefs.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The world's constructor builds the systems, advances them, sizes their buffers and fills them
// once, keeping a copy of the result. Fill then rewrites the same buffers through the stored
// arguments, and Write puts the saved copy back into them, so both timed sides have the same
// destinations. Before the timing a second fill is compared with the first, since the ratio is
// meaningful only if Write stores what Fill produces. The stored arguments hold raw pointers into
// the world, which therefore has to stay where it was constructed.
constexpr uint32_t GR_LIGHTNING_BENCH_FVF = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | 0x100;
constexpr uint32_t GR_LIGHTNING_BENCH_COPIES = 4;

// One system with its buffers and a copy of what its fill wrote.
struct CGrLightningBenchSystem {
    IGrLightningSystem* system;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    std::vector<uint8_t> writtenVertices;
    std::vector<uint16_t> writtenIndices;
    // Points into vertices and indices above and at the world's m_view and m_worldSpace, so
    // neither buffer may be resized once this is set. The pointers survive m_systems growing,
    // because a moved vector keeps its heap storage.
    GrDynasetFillArgs args;
};

class CGrLightningBenchWorld {
public:
    CGrLightningBenchWorld() {
        GrMatrixSetIdentity(&m_view);
        for (const GrLightningTestDef& def : GrLightningTestDefs()) {
            IGrLightningSystem* system = GrLightningTestBuild(def, GR_LIGHTNING_BENCH_FVF, GR_LIGHTNING_BENCH_COPIES);
            // 40 steps of 0.05 advance the system by 2 in total before its counts are read, so the
            // buffers are sized for the bolts live at that point.
            for (int step = 0; step < 40; ++step)
                system->Advance(0.05f);
            CIGrDynaset* dynaset = system->GetDynaset();
            if (!dynaset->GetVertexCount()) {
                // A system without vertices at this point is released here and left out of
                // m_systems, so the destructor does not release it a second time.
                dynaset->DecRef();
                continue;
            }
            m_systems.push_back({system, {}, {}, {}, {}, {}});
            CGrLightningBenchSystem& entry = m_systems.back();
            const uint32_t stride = GrFvfVertexSize(GR_LIGHTNING_BENCH_FVF);
            entry.vertices.resize(size_t(dynaset->GetVertexCount()) * stride);
            entry.indices.resize(dynaset->GetIndexCount());
            // Counts are in elements and sizes in bytes: 300 indices of 16 bits give a size of
            // 600.
            entry.args = {dynaset->GetVertexCount(), entry.vertices.data(), uint32_t(entry.vertices.size()),
                          GR_LIGHTNING_BENCH_FVF, dynaset->GetIndexCount(), entry.indices.data(),
                          uint32_t(entry.indices.size() * 2), nullptr, 0, nullptr, &m_view, &m_worldSpace, 0};
            dynaset->Fill(entry.args);
            entry.writtenVertices = entry.vertices;
            entry.writtenIndices = entry.indices;
            m_bytes += entry.vertices.size() + entry.indices.size() * 2;
            m_vertices += dynaset->GetVertexCount();
        }
    }
    ~CGrLightningBenchWorld() {
        for (CGrLightningBenchSystem& entry : m_systems)
            entry.system->GetDynaset()->DecRef();
    }

    void Fill() {
        for (CGrLightningBenchSystem& entry : m_systems)
            entry.system->GetDynaset()->Fill(entry.args);
    }
    void Write() {
        for (CGrLightningBenchSystem& entry : m_systems) {
            std::memcpy(entry.vertices.data(), entry.writtenVertices.data(), entry.vertices.size());
            std::memcpy(entry.indices.data(), entry.writtenIndices.data(), entry.indices.size() * 2);
            benchmark::DoNotOptimize(entry.vertices.data());
        }
    }
    // Whether the last fill wrote what the first did.
    bool Unchanged() const {
        // Whole buffers are compared. The resize zeroed them before the first fill, so bytes that
        // no fill touches still match.
        for (const CGrLightningBenchSystem& entry : m_systems)
            if (entry.vertices != entry.writtenVertices || entry.indices != entry.writtenIndices)
                return false;
        return true;
    }

    size_t Bytes() const { return m_bytes; }
    uint32_t Vertices() const { return m_vertices; }

private:
    GrMatrix m_view;
    uint32_t m_worldSpace = 0;
    std::vector<CGrLightningBenchSystem> m_systems;
    size_t m_bytes = 0;
    uint32_t m_vertices = 0;
};

void BM_GrLightningFill(benchmark::State& state) {
    CGrLightningBenchWorld world;
    world.Fill();
    if (!world.Unchanged()) {
        state.SkipWithError("two fills of the same bolts differ");
        return;
    }
    BenchRatioLoop(
        state, [&] { world.Fill(); }, [&] { world.Write(); });
    state.counters["bytes"] = double(world.Bytes());
    state.counters["vertices"] = double(world.Vertices());
}

BENCHMARK(BM_GrLightningFill)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Lightning fills of the test definitions against writing their bytes:");
}
