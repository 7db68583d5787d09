// The animate step of 200 models of a 64-bone skeleton, each playing one
// clip on layer 0 and one on the masked layer 1: the frame advance of every
// model, then each model's animate step as the renderer's compute runs it
// (sample, world pose, pose push), against Cal3D updating 200 models that
// cycle the same two clips. Only both poses being finite is checked.

#include "Bench/BenchAnimRig.h"
#include "Engine/Model/AnimScratch.h"

namespace {

constexpr char16_t kAnimateModel[] = u"Models/AnimateRig.modl";
constexpr int kAnimateModels = 200;
constexpr float kAnimateFrame = 1.0f / 60.0f;

// A frame of ours: the advance of the animated list, then the animate step
// of every model.
void ModelAnimateOurs(const std::vector<NModel::CModel*>& models) {
    NModel::ModelAdvance(0, kAnimateFrame, kAnimateFrame);
    for (NModel::CModel* model : models)
        NModel::CModel::AnimateCallback(model);
}

void ModelAnimateCal(const std::vector<std::unique_ptr<CalModel>>& models) {
    for (const std::unique_ptr<CalModel>& model : models)
        model->update(kAnimateFrame);
}

void BM_ModelAnimate(benchmark::State& state) {
    std::vector<NModel::CModel*> models;
    for (int i = 0; i < kAnimateModels; ++i) {
        if (NModel::CModel* model = BenchAnimModel(kAnimateModel, 1, 1))
            models.push_back(model);
    }
    const std::unique_ptr<CalCoreModel> core = BenchAnimCalCoreModel();
    std::vector<std::unique_ptr<CalModel>> calModels;
    for (int i = 0; i < kAnimateModels; ++i) {
        calModels.push_back(std::make_unique<CalModel>(core.get()));
        calModels.back()->getMixer()->blendCycle(0, 1.0f, 0.0f);
        calModels.back()->getMixer()->blendCycle(1, 1.0f, 0.0f);
    }
    if (models.size() != size_t(kAnimateModels)) {
        state.SkipWithError("the rig's models did not load");
    } else {
        BenchRatioLoop(
            state, [&] { ModelAnimateOurs(models); }, [&] { ModelAnimateCal(calModels); });
        ModelAnimateOurs(models);
        if (NModel::ModelGetAdvancedCount() != uint32_t(kAnimateModels) ||
            NModel::ModelGetAnimatedCount() != uint32_t(kAnimateModels) ||
            !BenchAnimModelSampled(models.front(), 2) || !BenchAnimModelSampled(models.back(), 2))
            state.SkipWithError("a frame did not advance and sample every model once");
        else if (!BenchAnimWorldPoseFinite(models.front()) || !BenchAnimCalPoseFinite(calModels.front().get()))
            state.SkipWithError("a pose is not finite");
    }
    calModels.clear();
    for (NModel::CModel* model : models)
        model->Release();
    NModel::AnimScratchFreeThreadMemory();
}

}  // namespace

int main(int argc, char** argv) {
    return BenchAnimMain(argc, argv, kAnimateModel, "ModelAnimateRatio", BM_ModelAnimate,
                         "The animate step of 200 models playing two clips on two layers against Cal3D "
                         "(the peer's time over ours):");
}
