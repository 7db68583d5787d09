// Four clips on two layers (the upper one masked to half the bones) of a
// 64-bone skeleton advanced, sampled, blended and built into the world pose
// by the model's layers, against Cal3D's mixer blending the same four clips
// on the same skeleton. The two blend by different rules: only both poses
// being finite is checked, never that they agree.

#include "Bench/BenchAnimRig.h"
#include "Engine/Model/AnimScratch.h"

namespace {

constexpr char16_t kBlendModel[] = u"Models/BlendRig.modl";
constexpr float kBlendFrame = 1.0f / 60.0f;

// One frame of Cal3D: the mixer advances its cycles, blends them and builds
// the absolute transforms.
void AnimBlendCal(CalModel* model) {
    model->getMixer()->updateAnimation(kBlendFrame);
    model->getMixer()->updateSkeleton();
}

void BM_AnimBlend(benchmark::State& state) {
    NModel::CModel* model = BenchAnimModel(kBlendModel, 2, 2);
    if (!model) {
        state.SkipWithError("the rig's model did not load");
        return;
    }
    const std::unique_ptr<CalCoreModel> core = BenchAnimCalCoreModel();
    CalModel calModel(core.get());
    for (int clip = 0; clip < kBenchAnimClipCount; ++clip)
        calModel.getMixer()->blendCycle(clip, 1.0f, 0.0f);
    BenchRatioLoop(
        state, [&] { BenchAnimFrame(model, kBlendFrame); }, [&] { AnimBlendCal(&calModel); });
    if (!BenchAnimModelSampled(model, kBenchAnimClipCount))
        state.SkipWithError("the layers did not sample four clips");
    else if (!BenchAnimWorldPoseFinite(model) || !BenchAnimCalPoseFinite(&calModel))
        state.SkipWithError("a pose is not finite");
    model->Release();
    NModel::AnimScratchFreeThreadMemory();
}

}  // namespace

int main(int argc, char** argv) {
    return BenchAnimMain(argc, argv, kBlendModel, "AnimBlendRatio", BM_AnimBlend,
                         "Four clips on two layers of 64 bones against Cal3D's mixer (the peer's time over ours):");
}
