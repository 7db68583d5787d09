// The frame advance over 1,000 finalized idle models (skinned, on neither
// list) against the same frame without models: idle models should cost
// nothing per frame.

#include "Apps/ModelPack/ModelPack.h"
#include "Bench/BenchGrDevice.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelInt.h"
#include "Services/Asset/Asset.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kModels = 1000;
constexpr char16_t kName[] = u"Models/Idle.modl";

// Three bones and one skinned triangle.
constexpr char kDescription[] = R"(skeleton Idle
bone Root - 0 0 0
bone Spine Root 0 1 0
bone Head Spine 0 1 0
mesh Body skinned
bind Root Spine Head
vertex 0 0 0  0 0 1  0 0  0 1
vertex 1 0 0  0 0 1  1 0  1 1
vertex 0 2 0  0 0 1  0 1  2 1
tri 0 1 2
)";

bool ModelAdvanceBenchNoAsset(const char16_t*, uint32_t*) {
    return false;
}
void ModelAdvanceBenchNoLoad(const char16_t*, uint32_t, void*, ILoadNotify*, ILoadHandle** handle) {
    if (handle)
        *handle = nullptr;
}

// The model file in the manager, held for the whole run; null when it
// cannot be written.
NModel::CModelFile* ModelAdvanceBenchFile() {
    static NModel::CModelFile* file = [] {
        SModelPackDesc desc;
        std::vector<uint8_t> image;
        std::string error;
        if (!ModelPackParse(kDescription, &desc, &error) || !ModelPackBuild(desc, &image, &error)) {
            std::fprintf(stderr, "ModelAdvanceBench: %s\n", error.c_str());
            return static_cast<NModel::CModelFile*>(nullptr);
        }
        NModel::CModelFile* made = NModel::ModelFileGetManager()->FindOrCreate(
            kName, image.data(), uint32_t(image.size()), false, NModel::CModel::MODEL_MEM_CATEGORY_ASSETS, MEM_ARENA_DEFAULT);
        made->AddRef();
        return made;
    }();
    return file;
}

void BM_ModelAdvance(benchmark::State& state) {
    if (!ModelAdvanceBenchFile()) {
        state.SkipWithError("the model file could not be written");
        return;
    }
    std::vector<IModel*> models;
    for (int64_t i = 0; i < state.range(0); ++i)
        models.push_back(NModel::ModelCreate(kName, NModel::MODEL_CREATE_FORCE_LOAD, 0, nullptr, 0, nullptr, nullptr,
                                             NModel::CModel::MODEL_MEM_CATEGORY_ASSETS, MEM_ARENA_DEFAULT));
    // Settings made at finalization leave the appearance list in one frame.
    NModel::ModelAdvance(0, 0.016f, 0.016f);
    if (NModel::ModelGetFinalizedCount() != uint32_t(state.range(0)))
        state.SkipWithError("the models did not finalize");
    for (auto _ : state)
        NModel::ModelAdvance(0, 0.016f, 0.016f);
    for (IModel* model : models)
        model->Release();
}

}  // namespace

int main(int argc, char** argv) {
    const bool filtered = BenchHasFilter(argc, argv);
    benchmark::Initialize(&argc, argv);
    // No archive: the file is made from memory alone.
    AssetSetBackend(ModelAdvanceBenchNoAsset, ModelAdvanceBenchNoLoad, nullptr, nullptr);
    NModel::ModelFileSetCaching(false);
    CBenchGrDevice device;
    benchmark::RegisterBenchmark("ModelAdvance/idle", BM_ModelAdvance)->Arg(kModels);
    benchmark::RegisterBenchmark("ModelAdvance/empty", BM_ModelAdvance)->Arg(0);
    CBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.AddPairRow("ModelAdvance/1000 idle models", "ModelAdvance/idle/1000", "ModelAdvance/empty/0");
    reporter.PrintRatios("A frame with 1,000 finalized idle models against an empty frame (empty / idle):");
    if (NModel::CModelFile* file = ModelAdvanceBenchFile())
        file->Release();
    NModel::ModelFileGetManager()->Shutdown();
    benchmark::Shutdown();
    return reporter.ReportFailures(!filtered) ? 0 : 1;
}
