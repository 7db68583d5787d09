#pragma once
// A three-bone chain (Root, Mid, Tip) with clips of known keys, a second
// skeleton with a bone the chain lacks, and a data source that answers
// root motion, for the tests of the animation layers.

#include "Engine/Model/AnimLayer.h"
#include "Engine/Model/AnimControls.h"
#include "Engine/Model/AnimTestDataSource.h"
#include "Engine/Model/ModelGlueTestUtil.h"

#include "Kits/Anim/Anim.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace AnimLayerTest {

struct Property {
    Token64 id;
    uint32_t type;
    float time;
    float value;
};

struct Clip {
    Granny::AnimationDesc desc;
    uint32_t isAdditive = 0;
    std::vector<Property> properties;
};

// Root moves from (0, 0, 0) to (2, 0, 0), Mid turns about z from 0 to
// angle, Tip scales from 1 to 2 over a second; played on the model named.
inline Clip MovingClip(const char* model, float angle, float duration = 1.0f) {
    Clip clip;
    clip.desc.name = "Moving";
    clip.desc.duration = duration;
    clip.desc.defaultLoopCount = 0;
    Granny::TrackGroupDesc group;
    group.name = model;
    group.transformTracks.resize(3);
    group.transformTracks[0].name = "Root";
    group.transformTracks[0].position = {3, {0.0f, duration}, {0, 0, 0, 2, 0, 0}};
    group.transformTracks[1].name = "Mid";
    const Quat q1 = MathQuatFromAxisAngle({0, 0, 1}, angle);
    group.transformTracks[1].orientation = {4, {0.0f, duration}, {0, 0, 0, 1, q1.x, q1.y, q1.z, q1.w}};
    group.transformTracks[2].name = "Tip";
    group.transformTracks[2].scaleShear = {9, {0.0f, duration}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 0, 0, 0, 2, 0, 0, 0, 2}};
    clip.desc.trackGroups.push_back(group);
    return clip;
}

// A constant pose: Mid at orientation q, stored as given.
inline Clip OrientationClip(const char* model, const Quat& q) {
    Clip clip;
    clip.desc.name = "Constant";
    clip.desc.duration = 1.0f;
    clip.desc.defaultLoopCount = 0;
    Granny::TrackGroupDesc group;
    group.name = model;
    group.transformTracks.resize(1);
    group.transformTracks[0].name = "Mid";
    group.transformTracks[0].orientation = {4, {0.0f}, {q.x, q.y, q.z, q.w}};
    clip.desc.trackGroups.push_back(group);
    return clip;
}

// A constant pose: Mid turned about x by angle.
inline Clip ConstantClip(const char* model, float angle) {
    return OrientationClip(model, MathQuatFromAxisAngle({1, 0, 0}, angle));
}

// A kit model of the named bones, each child of the one before.
inline const Granny::Model* BuildChain(CModelGlueTestRecords* records, const char* name,
                                       const std::vector<std::string>& bones) {
    // Each bone one unit above its parent, at rest unturned.
    Granny::BoneDesc rest;
    Granny::MakeIdentity(&rest.localTransform);
    MathMatrixIdentity(&rest.inverseWorld4x4);
    Granny::ModelDesc desc;
    desc.name = desc.skeleton.name = name;
    Granny::MakeIdentity(&desc.initialPlacement);
    desc.skeleton.bones.assign(bones.size(), rest);
    for (size_t i = 0; i < bones.size(); ++i) {
        desc.skeleton.bones[i].name = bones[i];
        desc.skeleton.bones[i].parentIndex = int32_t(i) - 1;
        desc.skeleton.bones[i].localTransform.Position.y = i ? 1.0f : 0.0f;
    }
    std::vector<uint8_t> block;
    const uint32_t offset = Granny::BuildModel(desc, &block);
    void* copy = records->Heap().Dup(block.data(), unsigned(block.size()), 16);
    return reinterpret_cast<const Granny::Model*>(static_cast<uint8_t*>(copy) + offset);
}

// Answers root motion by token; everything else is empty.
class CFakeSource : public NModel::CAnimTestDataSource {
public:
    const ModelRootMotion* FindRootMotion(Token64 token) const override {
        auto found = rootMotion.find(token);
        return found == rootMotion.end() ? nullptr : found->second;
    }

    std::map<Token64, const ModelRootMotion*> rootMotion;
};

// Named masks of the skeleton, sorted by token: each a weight per bone.
inline void AddTrackMasks(CModelGlueTestRecords* records, ModelSkeletonData* skeleton,
                          std::vector<std::pair<Token64, std::vector<float>>> masks) {
    std::sort(masks.begin(), masks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto* entries = records->New<ModelTrackMask>(unsigned(masks.size()));
    for (size_t i = 0; i < masks.size(); ++i) {
        Granny::TrackMaskDesc desc;
        desc.boneWeights = masks[i].second;
        std::vector<uint8_t> blob;
        Granny::BuildTrackMask(desc, &blob);
        void* bytes = records->Heap().Dup(blob.data(), unsigned(blob.size()), 16);
        entries[i].data.trackMask.Set(static_cast<uint8_t*>(bytes), uint32_t(blob.size()));
        entries[i].token = masks[i].first;
    }
    skeleton->trackMasks.Set(entries, uint32_t(masks.size()));
}

}  // namespace AnimLayerTest
