#pragma once
// A 64-bone skeleton with four looping clips (the same keys for every bone:
// a position and an orientation 30 times a second) and an upper-body mask,
// written as our model file and built as the same Cal3D core model, for the
// benches of animation playback.

#include "Apps/ModelPack/ModelPack.h"
#include "Bench/BenchGrDevice.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Model/AnimLayerSet.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelInt.h"
#include "Kits/Anim/Anim.h"
#include "Services/Asset/Asset.h"
#include "Services/Token/Token.h"

#include <cal3d/cal3d.h>
#include <cal3d/corekeyframe.h>
#include <cal3d/coretrack.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

constexpr int kBenchAnimBones = 64;
constexpr float kBenchAnimKeyStep = 1.0f / 30.0f;
constexpr char kBenchAnimSkeleton[] = "Rig";
constexpr char kBenchAnimUpperMask[] = "Upper";
// Four clips of different lengths so that their loops drift apart.
constexpr const char* kBenchAnimClips[] = {"Walk", "Breathe", "Wave", "Look"};
constexpr float kBenchAnimDurations[] = {1.0f, 2.0f, 0.8f, 1.5f};
constexpr int kBenchAnimClipCount = 4;

inline std::string BenchAnimBoneName(int bone) {
    char name[16];
    std::snprintf(name, sizeof(name), "Bone%02d", bone);
    return name;
}

// A binary tree: bone i hangs under (i - 1) / 2, one unit out along a
// direction of its own.
inline SModelPackBone BenchAnimBone(int bone) {
    SModelPackBone out;
    out.name = BenchAnimBoneName(bone);
    out.parent = bone ? (bone - 1) / 2 : -1;
    out.rest.position[0] = bone ? std::cos(float(bone)) : 0.0f;
    out.rest.position[1] = bone ? 1.0f : 0.0f;
    out.rest.position[2] = bone ? std::sin(float(bone)) : 0.0f;
    return out;
}

// The key of a clip's bone at time t: a swing about an axis of the bone's
// own and a small bob.
inline void BenchAnimKey(int clip, int bone, float t, float duration, TModelPackKey<3>* position,
                         TModelPackKey<4>* orientation) {
    const float phase = 6.2831853f * t / duration + 0.37f * float(bone);
    const float angle = 0.4f * std::sin(phase) * float(clip + 1) / kBenchAnimClipCount;
    float axis[3] = {std::cos(float(bone + clip)), 1.0f, std::sin(float(bone * 3 + clip))};
    const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    const float s = std::sin(angle * 0.5f) / length;
    const SModelPackBone rest = BenchAnimBone(bone);
    position->time = orientation->time = t;
    for (int i = 0; i < 3; ++i) {
        position->value[i] = rest.rest.position[i];
        orientation->value[i] = axis[i] * s;
    }
    position->value[1] += 0.05f * std::cos(phase);
    orientation->value[3] = std::cos(angle * 0.5f);
}

inline int BenchAnimKeyCount(int clip) {
    return int(std::lround(kBenchAnimDurations[clip] / kBenchAnimKeyStep)) + 1;
}

// Our description: the skeleton, the clips, the mask (bones 32 and up).
inline SModelPackDesc BenchAnimDesc() {
    SModelPackDesc desc;
    desc.skeleton.name = kBenchAnimSkeleton;
    for (int bone = 0; bone < kBenchAnimBones; ++bone)
        desc.skeleton.bones.push_back(BenchAnimBone(bone));
    for (int clip = 0; clip < kBenchAnimClipCount; ++clip) {
        SModelPackAnimation animation;
        animation.name = kBenchAnimClips[clip];
        animation.duration = kBenchAnimDurations[clip];
        for (int bone = 0; bone < kBenchAnimBones; ++bone) {
            SModelPackBoneTrack track;
            track.bone = BenchAnimBoneName(bone);
            for (int key = 0; key < BenchAnimKeyCount(clip); ++key) {
                TModelPackKey<3> position;
                TModelPackKey<4> orientation;
                BenchAnimKey(clip, bone, float(key) * kBenchAnimKeyStep, kBenchAnimDurations[clip], &position,
                             &orientation);
                track.position.push_back(position);
                track.orientation.push_back(orientation);
            }
            animation.tracks.push_back(track);
        }
        desc.animations.push_back(animation);
    }
    SModelPackTrackMask mask;
    mask.name = kBenchAnimUpperMask;
    mask.defaultWeight = 0.0f;
    for (int bone = kBenchAnimBones / 2; bone < kBenchAnimBones; ++bone)
        mask.weights.push_back({BenchAnimBoneName(bone), 1.0f});
    desc.trackMasks.push_back(mask);
    return desc;
}

inline bool BenchAnimNoAsset(const char16_t*, uint32_t*) {
    return false;
}
inline void BenchAnimNoLoad(const char16_t*, uint32_t, void*, ILoadNotify*, ILoadHandle** handle) {
    if (handle)
        *handle = nullptr;
}

// The model file of the rig in the manager under name, held by the caller
// (Release); null with the builder's error printed. Once per program: there
// is no archive, the asset back end is set to find nothing.
inline NModel::CModelFile* BenchAnimModelFile(const char16_t* name) {
    AssetSetBackend(BenchAnimNoAsset, BenchAnimNoLoad, nullptr, nullptr);
    NModel::ModelFileSetCaching(false);
    std::vector<uint8_t> image;
    std::string error;
    if (!ModelPackBuild(BenchAnimDesc(), &image, &error)) {
        std::fprintf(stderr, "the rig's model file: %s\n", error.c_str());
        return nullptr;
    }
    NModel::CModelFile* file = NModel::ModelFileGetManager()->FindOrCreate(
        name, image.data(), uint32_t(image.size()), false, NModel::CModel::MODEL_MEM_CATEGORY_ASSETS, MEM_ARENA_DEFAULT);
    if (file)
        file->AddRef();
    return file;
}

// A finalized model of the file playing the first lowerClips clips on
// layer 0 and the next upperClips on layer 1 under the upper mask; null when
// it did not load.
inline NModel::CModel* BenchAnimModel(const char16_t* name, int lowerClips, int upperClips) {
    IModel* created = NModel::ModelCreate(name, NModel::MODEL_CREATE_FORCE_LOAD, 0, nullptr, 0, nullptr, nullptr,
                                          NModel::CModel::MODEL_MEM_CATEGORY_ASSETS, MEM_ARENA_DEFAULT);
    auto* model = static_cast<NModel::CModel*>(created);
    if (!model || !model->IsLoadFinalized()) {
        if (created)
            created->Release();
        return nullptr;
    }
    const Token64 mask = Token64FromStr(kBenchAnimUpperMask);
    model->SetLayerMask(1, 1, &mask);
    std::vector<ModelAnimRequest> requests(size_t(lowerClips + upperClips));
    for (int i = 0; i < lowerClips + upperClips; ++i)
        ModelAnimRequestInitToken(&requests[size_t(i)], Token64FromStr(kBenchAnimClips[i]));
    model->PlayAnimations(0, uint32_t(lowerClips), requests.data());
    model->PlayAnimations(1, uint32_t(upperClips), requests.data() + lowerClips);
    return model;
}

// One frame of the model's animation: the layers advance by dt, sample
// into the local pose through the sample state and the world pose is built
// from it.
inline void BenchAnimFrame(NModel::CModel* model, float dt) {
    NModel::ModelAnimAdvanceResult result;
    model->AdvanceLayers(dt, &result);
    Granny::Transform root;
    Granny::MakeIdentity(&root);
    model->SampleLayers(root);
    Matrix offset;
    MathMatrixIdentity(&offset);
    Granny::BuildWorldPose(model->m_skeleton, 0, int32_t(model->GetBoneCount()), model->m_localPose, &offset,
                           model->m_worldPose);
}

// True when the model's last animate step sampled its layers holding
// controls controls in all.
inline bool BenchAnimModelSampled(const NModel::CModel* model, uint32_t controls) {
    if (!model->m_animLayerSet || !(model->m_flags & MODEL_FLAG_SAMPLED_THIS_FRAME))
        return false;
    uint32_t held = 0;
    for (const NModel::ModelAnimLayer* layer : model->m_animLayerSet->layers)
        held += layer->GetControlCount();
    return held == controls;
}

// True when every world matrix of the model is finite.
inline bool BenchAnimWorldPoseFinite(NModel::CModel* model) {
    if (!model->m_worldPose)
        return false;
    for (int32_t bone = 0; bone < Granny::GetWorldPoseBoneCount(model->m_worldPose); ++bone) {
        const Matrix* world = Granny::GetWorldPose4x4(model->m_worldPose, bone);
        for (const float* row : world->m)
            for (int i = 0; i < 4; ++i)
                if (!std::isfinite(row[i]))
                    return false;
    }
    return true;
}

// The same skeleton and clips built through Cal3D's core API. Cal3D's
// quaternions turn the other way: the keys are conjugated so that both
// sides play the same motion.
inline std::unique_ptr<CalCoreModel> BenchAnimCalCoreModel() {
    const SModelPackDesc desc = BenchAnimDesc();
    auto core = std::make_unique<CalCoreModel>("Rig");
    auto* skeleton = new CalCoreSkeleton();
    for (const SModelPackBone& bone : desc.skeleton.bones) {
        auto* coreBone = new CalCoreBone(bone.name);
        coreBone->setParentId(bone.parent);
        coreBone->setCoreSkeleton(skeleton);
        coreBone->setTranslation(CalVector(bone.rest.position[0], bone.rest.position[1], bone.rest.position[2]));
        const int id = skeleton->addCoreBone(coreBone);
        skeleton->mapCoreBoneName(id, bone.name);
        if (bone.parent >= 0)
            skeleton->getCoreBone(bone.parent)->addChildId(id);
    }
    skeleton->calculateState();
    core->setCoreSkeleton(skeleton);
    for (const SModelPackAnimation& clip : desc.animations) {
        auto* animation = new CalCoreAnimation();
        animation->setName(clip.name);
        animation->setDuration(clip.duration);
        for (size_t bone = 0; bone < clip.tracks.size(); ++bone) {
            const SModelPackBoneTrack& keys = clip.tracks[bone];
            auto* track = new CalCoreTrack();
            track->create();
            track->setCoreBoneId(int(bone));
            for (size_t key = 0; key < keys.position.size(); ++key) {
                auto* frame = new CalCoreKeyframe();
                frame->create();
                const float* p = keys.position[key].value;
                const float* q = keys.orientation[key].value;
                frame->setTime(keys.position[key].time);
                frame->setTranslation(CalVector(p[0], p[1], p[2]));
                frame->setRotation(CalQuaternion(-q[0], -q[1], -q[2], q[3]));
                track->addCoreKeyframe(frame);
            }
            animation->addCoreTrack(track);
        }
        core->addAnimationName(clip.name, core->addCoreAnimation(animation));
    }
    return core;
}

// True when every bone of the Cal3D model has a finite absolute transform.
inline bool BenchAnimCalPoseFinite(CalModel* model) {
    for (CalBone* bone : model->getSkeleton()->getVectorBone()) {
        const CalVector& t = bone->getTranslationAbsolute();
        const CalQuaternion& q = bone->getRotationAbsolute();
        for (float value : {t.x, t.y, t.z, q.x, q.y, q.z, q.w})
            if (!std::isfinite(value))
                return false;
    }
    return true;
}

// The main of a bench of the rig: the device and the rig's model file under
// fileName for the whole run, the run registered as runName, the ratios
// under title.
inline int BenchAnimMain(int argc, char** argv, const char16_t* fileName, const char* runName,
                         void (*run)(benchmark::State&), const char* title) {
    CBenchGrDevice device;
    NModel::CModelFile* file = BenchAnimModelFile(fileName);
    benchmark::RegisterBenchmark(runName, run);
    const int result = BenchMainWithRatios(argc, argv, title);
    if (file)
        file->Release();
    NModel::ModelFileGetManager()->Shutdown();
    return result;
}
