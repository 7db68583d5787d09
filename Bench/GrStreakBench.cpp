// The streak fill against writing the same bytes: a memcpy of an equally
// sized prepared buffer (the memory bandwidth the fill cannot beat). Each
// run takes a definition of the shared test table with its anchors repeated
// to 16 columns and a trail of about 200 rows, the state after a second of
// motion, and fills it as a draw would.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/Streak/GrStreak.h"
#include "Tests/GrStreakTestDefs.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kGrStreakBenchDefs[] = {"Plain", "Lit", "SeparateQuads", "FacingBlend", "TwoSubStreaks"};
constexpr uint32_t kGrStreakBenchColumns = 16;

// The definition with long-lived anchors, repeated to 16 columns, and a
// short spacing.
GrStreakTestDef GrStreakBenchDef(const char* name) {
    for (const GrStreakTestDef& def : GrStreakTestDefs()) {
        if (name != std::string(def.name))
            continue;
        GrStreakTestDef wide = def;
        wide.spawnDist = 0.03f;
        wide.anchors.clear();
        while (wide.anchors.size() < kGrStreakBenchColumns)
            for (GrStreakTestAnchor a : def.anchors)
                if (wide.anchors.size() < kGrStreakBenchColumns) {
                    a.lifetime = 10;
                    wide.anchors.push_back(a);
                }
        return wide;
    }
    return GrStreakTestDefs()[0];
}

void BM_StreakFill(benchmark::State& state) {
    const GrStreakTestDef def = GrStreakBenchDef(kGrStreakBenchDefs[state.range(0)]);
    CGrStreak* streak = GrStreakTestMake(def);
    GrStreakTestRun(streak, 20, 0.05f, 6);
    const uint32_t stride = GrFvfVertexSize(streak->GetFvf());
    const uint32_t vertexBytes = streak->GetVertexCount() * stride;
    const uint32_t indexBytes = streak->GetIndexCount() * 2;
    std::vector<uint8_t> vertices(vertexBytes), prepared(vertexBytes, 0x5A);
    std::vector<uint16_t> indices(streak->GetIndexCount()), preparedIndices(indices.size(), 7);
    const GrMatrix view = GrMatrixRows({1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 5}, GR_MATRIX_ROTATION);
    uint32_t worldSpace = 0;
    const GrDynasetFillArgs args{streak->GetVertexCount(), vertices.data(), vertexBytes, streak->GetFvf(),
                                 streak->GetIndexCount(),  indices.data(),  indexBytes,  nullptr,
                                 0,                        nullptr,         &view,       &worldSpace,
                                 0};
    BenchRatioLoop(
        state, [&] { streak->Fill(args); },
        [&] {
            std::memcpy(vertices.data(), prepared.data(), vertexBytes);
            std::memcpy(indices.data(), preparedIndices.data(), indexBytes);
        });
    benchmark::DoNotOptimize(vertices.data());
    benchmark::DoNotOptimize(indices.data());
    state.SetLabel(std::string(kGrStreakBenchDefs[state.range(0)]) + " " +
                   std::to_string(streak->GetVertexCount()) + " vertices");
    state.SetBytesProcessed(int64_t(state.iterations()) * (vertexBytes + indexBytes));
    streak->DecRef();
}
BENCHMARK(BM_StreakFill)->DenseRange(0, int(std::size(kGrStreakBenchDefs)) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "== GrStreakBench: memcpy of the same bytes over the streak fill");
}
