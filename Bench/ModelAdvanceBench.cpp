// The frame advance over 1,000 idle models (on neither list) against the
// same frame without models: idle models should cost nothing per frame.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Model/ModelInt.h"

#include <vector>

namespace {

constexpr int kModels = 1000;

void BM_ModelAdvance(benchmark::State& state) {
    std::vector<NModel::CModel*> models;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto* model = new (NModel::MODEL_MEM_ARENA, NModel::MODEL_MEM_CATEGORY) NModel::CModel();
        model->AddRef();
        models.push_back(model);
    }
    for (auto _ : state)
        NModel::ModelAdvance(0, 0.016f, 0.016f);
    for (NModel::CModel* model : models)
        model->Release();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("ModelAdvance/idle", BM_ModelAdvance)->Arg(kModels);
    benchmark::RegisterBenchmark("ModelAdvance/empty", BM_ModelAdvance)->Arg(0);
    CBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.AddPairRow("ModelAdvance/1000 idle models", "ModelAdvance/idle/1000", "ModelAdvance/empty/0");
    reporter.PrintRatios("A frame with 1,000 idle models against an empty frame (empty / idle):");
    benchmark::Shutdown();
    return 0;
}
