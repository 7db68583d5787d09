// The kit's data of a description through the kit's builders: the model
// with its skeleton, one animation a clip (one track group, named as the
// skeleton), one track mask a mask, the mirror spec; then the faults.

#include "Apps/ModelPack/ModelPackRecords.h"

#include "Services/Packfile/PackPtr.h"

namespace {

// Flattens the keys: one time and N values for each, so two position keys give 2 times and 6
// values. No keys give an empty curve that still has its dimension.
template <int N>
Granny::CurveDesc ModelPackCurve(const std::vector<TModelPackKey<N>>& keys) {
    Granny::CurveDesc curve;
    curve.dimension = N;
    for (const TModelPackKey<N>& key : keys) {
        curve.times.push_back(key.time);
        curve.values.insert(curve.values.end(), key.value, key.value + N);
    }
    return curve;
}

// Scale keys as diagonal scale-shear keys.
Granny::CurveDesc ModelPackScaleShearCurve(const std::vector<TModelPackKey<3>>& keys) {
    Granny::CurveDesc curve;
    // A 3x3 matrix for each key, with the scale at values 0, 4 and 8: a scale of (2, 3, 4) becomes
    // 2 0 0, 0 3 0, 0 0 4.
    curve.dimension = 9;
    for (const TModelPackKey<3>& key : keys) {
        curve.times.push_back(key.time);
        const float* s = key.value;
        curve.values.insert(curve.values.end(), {s[0], 0, 0, 0, s[1], 0, 0, 0, s[2]});
    }
    return curve;
}

std::vector<uint8_t> ModelPackAnimationBlob(const SModelPackDesc& desc, const SModelPackAnimation& animation) {
    Granny::TrackGroupDesc group;
    // Must stay equal to the model's name set in ModelPackModelBlob, since the group is looked up
    // by that name when a clip is played on the model.
    group.name = desc.skeleton.name;
    for (const SModelPackBoneTrack& track : animation.tracks)
        group.transformTracks.push_back({track.bone, ModelPackCurve(track.position),
                                         ModelPackCurve(track.orientation), ModelPackScaleShearCurve(track.scale)});
    for (const SModelPackVectorTrack& track : animation.vectorTracks) {
        Granny::VectorTrackDesc vector{track.name, track.trackKey, {track.dimension, {}, {}}};
        // Each key's values are appended whole, so a key must hold exactly track.dimension of them
        // for times and values to stay in step.
        for (const SModelPackVectorKey& key : track.keys) {
            vector.values.times.push_back(key.time);
            vector.values.values.insert(vector.values.values.end(), key.values.begin(), key.values.end());
        }
        group.vectorTracks.push_back(vector);
    }
    Granny::AnimationDesc kit;
    kit.name = animation.name;
    kit.duration = animation.duration;
    kit.trackGroups.push_back(group);
    std::vector<uint8_t> blob;
    Granny::BuildAnimation(kit, &blob);
    return blob;
}

std::vector<uint8_t> ModelPackModelBlob(const SModelPackSkeleton& skeleton) {
    std::vector<Matrix> world;
    ModelPackRestWorld(skeleton, &world);
    Granny::ModelDesc model;
    // Model and skeleton share one name, the one the track groups carry.
    model.name = model.skeleton.name = skeleton.name;
    Granny::MakeIdentity(&model.initialPlacement);
    for (size_t i = 0; i < skeleton.bones.size(); ++i) {
        Granny::BoneDesc bone;
        bone.name = skeleton.bones[i].name;
        bone.parentIndex = skeleton.bones[i].parent;
        bone.localTransform = ModelPackKitTransform(skeleton.bones[i].rest);
        // Starts as the bone's rest matrix in model space and is inverted in place on the next
        // line.
        bone.inverseWorld4x4 = world[i];
        MathMatrixInvert(&bone.inverseWorld4x4);
        model.skeleton.bones.push_back(bone);
    }
    std::vector<uint8_t> blob;
    Granny::BuildModel(model, &blob);
    return blob;
}

// Bones without a weight of their own take the default.
std::vector<uint8_t> ModelPackTrackMaskBlob(const SModelPackSkeleton& skeleton, const SModelPackTrackMask& mask) {
    Granny::TrackMaskDesc kit;
    kit.defaultWeight = mask.defaultWeight;
    kit.boneWeights.assign(skeleton.bones.size(), mask.defaultWeight);
    // Weights go in by bone index. A name that is no bone is skipped, and if a bone is listed
    // twice the later weight stands.
    for (const SModelPackTrackMaskWeight& weight : mask.weights)
        if (const int32_t bone = ModelPackFindBone(skeleton, weight.bone); bone >= 0)
            kit.boneWeights[size_t(bone)] = weight.weight;
    std::vector<uint8_t> blob;
    Granny::BuildTrackMask(kit, &blob);
    return blob;
}

std::vector<uint8_t> ModelPackMirrorBlob(const SModelPackSkeleton& skeleton, const SModelPackMirror& mirror) {
    Granny::MirrorSpecDesc kit;
    // Each bone starts as its own mirror, so bones outside the pairs map to themselves: four bones
    // with the pair (1, 2) give 0, 2, 1, 3.
    for (size_t i = 0; i < skeleton.bones.size(); ++i)
        kit.mirrorBones.push_back(uint16_t(i));
    kit.flags.assign(skeleton.bones.size(), mirror.axis);
    for (const SModelPackMirrorPair& pair : mirror.pairs) {
        // Both names must be bones of the skeleton, as ModelPackCheck demands: the indices are
        // used without a test for -1.
        const int32_t a = ModelPackFindBone(skeleton, pair.boneA), b = ModelPackFindBone(skeleton, pair.boneB);
        kit.mirrorBones[size_t(a)] = uint16_t(b);
        kit.mirrorBones[size_t(b)] = uint16_t(a);
    }
    std::vector<uint8_t> blob;
    Granny::BuildMirrorSpec(kit, &blob);
    return blob;
}

// Points the 32-bit offset at byte `field` of the blob past its end (the
// offset counts from the blob's start when fromStart, else from the field).
bool ModelPackPastEnd(std::vector<uint8_t>* blob, size_t field, bool fromStart) {
    // The four bytes of the offset must lie inside the blob; an empty blob fails here, which
    // ModelPackFaults reports as an error.
    if (blob->size() < field + 4)
        return false;
    // Both forms land 64 bytes past the end. For a blob of 100 bytes and field 8, the offset is
    // 164 from the start, or 156 from the field.
    const uint32_t past = uint32_t(blob->size() + 64 - (fromStart ? 0 : field));
    NPackFile::PackWriteU32(blob->data() + field, past);
    return true;
}

bool ModelPackFaults(const SModelPackDesc& desc, SModelPackBlobs* blobs, std::string* error) {
    constexpr size_t kTrackMaskWeights = 8;  // TrackMask.BoneWeights' pointer
    constexpr size_t kMirrorBones = 8;  // MirrorSpec.MirrorBonesOffset
    // One row for each fault: its bit, the blob it damages and where the offset sits. Only the
    // first animation and the first mask are damaged. A null blob means the description has none;
    // the mirror blob is never null but may be empty.
    const struct {
        uint32_t fault;
        std::vector<uint8_t>* blob;
        size_t field;
        bool fromStart;
    } kFaults[] = {
        {MODEL_PACK_FAULT_ANIMATION_PAST_END, blobs->animations.empty() ? nullptr : &blobs->animations[0], 0, false},
        {MODEL_PACK_FAULT_TRACK_MASK_PAST_END, blobs->trackMasks.empty() ? nullptr : &blobs->trackMasks[0],
         kTrackMaskWeights, false},
        {MODEL_PACK_FAULT_MIRROR_PAST_END, &blobs->mirrorSpec, kMirrorBones, true},
    };
    for (const auto& fault : kFaults) {
        // The bit is tested first, so a missing blob matters only when its fault is asked for.
        if ((desc.faults & fault.fault) && (!fault.blob || !ModelPackPastEnd(fault.blob, fault.field, fault.fromStart))) {
            *error = "a fault names a blob the description does not have";
            return false;
        }
    }
    return true;
}

}  // namespace

// Animations are built in any case, but the model, masks and mirror only when the description has
// bones of its own and names no skeleton file. Faults come last because they patch finished blobs;
// asking for one on a blob that was not built returns false with the error set.
bool ModelPackKitBlobs(const SModelPackDesc& desc, SModelPackBlobs* blobs, std::string* error) {
    *blobs = {};
    for (const SModelPackAnimation& animation : desc.animations)
        blobs->animations.push_back(ModelPackAnimationBlob(desc, animation));
    const bool ownSkeleton = desc.skeletonFile.empty() && !desc.skeleton.bones.empty();
    if (ownSkeleton) {
        blobs->model = ModelPackModelBlob(desc.skeleton);
        for (const SModelPackTrackMask& mask : desc.trackMasks)
            blobs->trackMasks.push_back(ModelPackTrackMaskBlob(desc.skeleton, mask));
        if (desc.writeMirror)
            blobs->mirrorSpec = ModelPackMirrorBlob(desc.skeleton, desc.mirror);
    }
    return ModelPackFaults(desc, blobs, error);
}
