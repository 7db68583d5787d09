// The steps after sampling for 100 bipeds on a scripted slope, each with
// foot IK (two legs), aim IK (spine, neck and head toward a point to the
// side), the eyes, and a tail of 16 constrained bones swinging under
// gravity: the IK step (foot, aim, eyes, constraints) of every model
// against the frame's advance and the sampling of the same models (their
// clip keys every bone 30 times a second) with the world pose. The ratio
// is the sampling's time over the IK step's: the IK step's share of the
// frame is 1 / (1 + ratio). Only the poses being finite and every step
// having run are checked.

#include "Bench/BenchAnimRig.h"
#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelBoneConstraint.h"
#include "Engine/Model/ModelIK.h"
#include "Tests/ScriptedGround.h"

namespace {

constexpr char16_t kIKBenchFile[] = u"Models/IKBenchBiped.modl";
constexpr int kIKBenchModels = 100;
constexpr int kIKBenchTailBones = 16;
constexpr float kIKBenchFrame = 1.0f / 60.0f;

std::string IKBenchTailName(int i) {
    char name[16];
    std::snprintf(name, sizeof(name), "Tail%02d", i);
    return name;
}

// Up is -z: the pelvis 1.0 above the root, spine, neck and head above it,
// the eyes in front (-y), bent legs to either side, the tail behind and
// down.
std::string IKBenchBones() {
    std::string text = "skeleton Biped\nbone root - 0 0 0\nbone Pelvis root 0 0 -1\n"
                       "bone Spine Pelvis 0 0 -0.3\nbone Neck Spine 0 0 -0.4\nbone Head Neck 0 0 -0.2\n"
                       "bone EyeL Head 0.05 -0.1 -0.1\nbone EyeR Head -0.05 -0.1 -0.1\n";
    for (const char* side : {"L", "R"}) {
        const std::string s = side;
        text += "bone Hip_" + s + " Pelvis " + (s == "L" ? "0.2" : "-0.2") + " 0 0\nbone Knee_" + s + " Hip_" + s +
                " 0 -0.15 0.45\nbone Ankle_" + s + " Knee_" + s + " 0 0.15 0.45\n";
    }
    for (int i = 0; i < kIKBenchTailBones; ++i)
        text += "bone " + IKBenchTailName(i) + " " + (i ? IKBenchTailName(i - 1) : std::string("Pelvis")) +
                " 0 0.06 0.02\n";
    return text;
}

// Clip Sway (1 s): every bone's own small swing, keyed 30 times a second.
std::string IKBenchClip(const SModelPackSkeleton& skeleton) {
    std::string text = "animation Sway 1\n";
    for (size_t bone = 0; bone < skeleton.bones.size(); ++bone) {
        for (int key = 0; key <= 30; ++key) {
            const float angle = 0.1f * std::sin(6.2831853f * float(key) / 30.0f + 0.37f * float(bone));
            text += "rot " + skeleton.bones[bone].name + " " + std::to_string(float(key) / 30.0f) + "  " +
                    std::to_string(std::sin(angle * 0.5f)) + " 0 0 " + std::to_string(std::cos(angle * 0.5f)) +
                    "\n";
        }
    }
    return text;
}

// The biped's model file in the manager, held by the caller (Release);
// null with the builder's error printed.
NModel::CModelFile* IKBenchModelFile() {
    AssetSetBackend(BenchAnimNoAsset, BenchAnimNoLoad, nullptr, nullptr);
    NModel::ModelFileSetCaching(false);
    SModelPackDesc bones, desc;
    std::string error;
    std::vector<uint8_t> image;
    if (!ModelPackParse(IKBenchBones(), &bones, &error) ||
        !ModelPackParse(IKBenchBones() + IKBenchClip(bones.skeleton), &desc, &error) ||
        !ModelPackBuild(desc, &image, &error)) {
        std::fprintf(stderr, "the biped's model file: %s\n", error.c_str());
        return nullptr;
    }
    NModel::CModelFile* file = NModel::ModelFileGetManager()->FindOrCreate(
        kIKBenchFile, image.data(), uint32_t(image.size()), false, NModel::CModel::MODEL_MEM_CATEGORY_ASSETS,
        MEM_ARENA_DEFAULT);
    if (file)
        file->AddRef();
    return file;
}

// The tail's bones swing within a cone under gravity.
void IKBenchAddTail(NModel::CModel* model) {
    ModelBoneConstraintDesc desc = {};
    desc.flags = NModel::BONE_CONSTRAINT_ANGLE;
    desc.drag = 0.5f;
    desc.gravity = 0.01f;
    desc.angleStrength = 4.0f;
    desc.angle[1] = 0.5f;
    for (int i = 0; i < kIKBenchTailBones; ++i) {
        desc.bone = Token64FromStr(IKBenchTailName(i).c_str());
        model->AddBoneConstraint(&desc);
    }
}

// A finalized biped playing Sway with every IK kind on; null when it did
// not load.
NModel::CModel* IKBenchModel(CScriptedGround* ground) {
    IModel* created = NModel::ModelCreate(kIKBenchFile, NModel::MODEL_CREATE_FORCE_LOAD, 0, nullptr, 0, nullptr,
                                          nullptr, NModel::CModel::MODEL_MEM_CATEGORY_ASSETS, MEM_ARENA_DEFAULT);
    auto* model = static_cast<NModel::CModel*>(created);
    if (!model || !model->IsLoadFinalized()) {
        if (created)
            created->Release();
        return nullptr;
    }
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, Token64FromStr("Sway"));
    model->PlayAnimation(0, &request);
    model->FootIKEnable(CScriptedGround::ProbeCallback, ground);
    const Token64 ankles[2] = {Token64FromStr("Ankle_L"), Token64FromStr("Ankle_R")};
    model->FootIKSetParams(2, ankles, 0.0f, 0.0f, nullptr);
    model->FootIKSetActive(true);
    model->AimIKEnable(true, 0.0f, false);
    const Token64 joints[3] = {Token64FromStr("Spine"), Token64FromStr("Neck"), Token64FromStr("Head")};
    const float weights[3] = {0.5f, 0.25f, 0.25f}, limits[3] = {1.5f, 1.5f, 1.5f}, rates[3] = {0.5f, 0.5f, 0.5f};
    model->AimIKSetJoints(0, 0, 3, joints, weights, limits, rates, true);
    model->AimIKSetTargetPoint({-2.0f, -2.0f, -2.0f});
    model->AimIKEnableEyes(true);
    IKBenchAddTail(model);
    return model;
}

// The frame up to the IK step: the advance, then each model (at the
// origin) sampled and its world pose built.
void IKBenchSample(const std::vector<NModel::CModel*>& models) {
    NModel::ModelAdvance(0, kIKBenchFrame, kIKBenchFrame);
    Granny::Transform root;
    Granny::MakeIdentity(&root);
    for (NModel::CModel* model : models) {
        model->SampleLayers(root);
        model->BuildWorldPose(model->m_transform);
        model->m_pendingTime = 0.0f;
    }
}

// The IK step of every model on its fresh pose.
void IKBenchSolve(const std::vector<NModel::CModel*>& models) {
    for (NModel::CModel* model : models)
        model->AnimateIK(model->m_transform, kIKBenchFrame);
}

// True when the foot set-up is done, the last IK step probed the ground
// and the tail's records are all there.
bool IKBenchStepsRan(NModel::CModel* model, const CScriptedGround& ground) {
    const NModel::ModelIKData* ik = model->m_ikc ? model->m_ikc->ikData : nullptr;
    if (!ik || ik->foot.step == nullptr || ground.Hits() == 0 || !model->HasBoneConstraints())
        return false;
    return model->m_boneConstraints->Count() == uint32_t(kIKBenchTailBones);
}

void BM_ModelIK(benchmark::State& state) {
    CScriptedGround ground;
    ground.AddSlope({0, 0, 0}, {0, 1, 0}, 0.2f);
    std::vector<NModel::CModel*> models;
    for (int i = 0; i < kIKBenchModels; ++i) {
        if (NModel::CModel* model = IKBenchModel(&ground))
            models.push_back(model);
    }
    if (models.size() != size_t(kIKBenchModels)) {
        state.SkipWithError("the bipeds did not load");
    } else {
        IKBenchSample(models);
        // Ours first, on the pose the sampling before it left.
        BenchRatioLoop(
            state, [&] { IKBenchSolve(models); }, [&] { IKBenchSample(models); });
        ground.ClearProbes();
        IKBenchSolve(models);
        if (!BenchAnimModelSampled(models.front(), 1) || !IKBenchStepsRan(models.front(), ground))
            state.SkipWithError("a frame did not sample and solve every model");
        else if (!BenchAnimWorldPoseFinite(models.front()) || !BenchAnimWorldPoseFinite(models.back()))
            state.SkipWithError("a pose is not finite");
    }
    for (NModel::CModel* model : models) {
        model->m_animateLink.Unlink();
        model->Release();
    }
    NModel::AnimScratchFreeThreadMemory();
}

}  // namespace

int main(int argc, char** argv) {
    CBenchGrDevice device;
    NModel::CModelFile* file = IKBenchModelFile();
    benchmark::RegisterBenchmark("ModelIKStepRatio", BM_ModelIK);
    const int result = BenchMainWithRatios(
        argc, argv,
        "The IK step (foot, aim, eyes, 16 constrained bones) of 100 bipeds against their advance and sampling "
        "(the sampling's time over the IK step's):");
    if (file)
        file->Release();
    NModel::ModelFileGetManager()->Shutdown();
    return result;
}
