// Curves, track masks, mirroring and accumulation into local poses.

#include "Kits/Anim/Anim.h"
#include "Kits/Anim/AnimPose.h"

#include "Kits/Anim/AnimMemory.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cmath>

namespace Granny {

// Curves.

namespace {

// The keys around t and the blend between them; false without keys.
bool FindCurveSegment(const Curve& curve, float t, int32_t* first, int32_t* second, float* blend) {
    if (curve.keyCount <= 0 || !curve.times || !curve.values)
        return false;
    const float* end = curve.times + curve.keyCount;
    const int32_t after = static_cast<int32_t>(std::upper_bound(curve.times, end, t) - curve.times);
    if (after == 0 || after == curve.keyCount) {
        *first = *second = after == 0 ? 0 : curve.keyCount - 1;
        *blend = 0.0f;
        return true;
    }
    *first = after - 1;
    *second = after;
    const float span = curve.times[after] - curve.times[after - 1];
    *blend = span > 0.0f ? (t - curve.times[after - 1]) / span : 0.0f;
    return true;
}

Quat KeyQuat(const Curve& curve, int32_t key) {
    const float* v = curve.values + static_cast<size_t>(key) * 4;
    return {v[0], v[1], v[2], v[3]};
}

// q / |q|; the fallback for a quaternion of no length.
Quat NormalizeOr(const Quat& q, const Quat& fallback) {
    const float length = std::sqrt(MathDot(q, q));
    if (!(length > 1e-12f))
        return fallback;
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

bool EvaluateOrientation(const Curve& curve, float t, Quat* result) {
    int32_t first, second;
    float blend;
    if (curve.dimension != 4 || !FindCurveSegment(curve, t, &first, &second, &blend))
        return false;
    // On the shorter arc the mix never has zero length.
    *result = MathQuatNlerp(KeyQuat(curve, first), KeyQuat(curve, second), blend);
    return true;
}

}  // namespace

bool EvaluateCurve(const Curve& curve, float t, float* result) {
    int32_t first, second;
    float blend;
    ASSERT(curve.dimension > 0 || curve.keyCount == 0);
    if (curve.dimension <= 0 || !FindCurveSegment(curve, t, &first, &second, &blend))
        return false;
    const float* a = curve.values + static_cast<size_t>(first) * curve.dimension;
    const float* b = curve.values + static_cast<size_t>(second) * curve.dimension;
    for (int32_t i = 0; i < curve.dimension; ++i)
        result[i] = a[i] + (b[i] - a[i]) * blend;
    return true;
}

void SampleTransformTrack(const TransformTrack& track, float t, Transform* result) {
    float values[9];
    if (track.position.dimension == 3 && EvaluateCurve(track.position, t, values)) {
        result->position = {values[0], values[1], values[2]};
        result->flags |= TRANSFORM_HAS_POSITION;
    }
    if (EvaluateOrientation(track.orientation, t, &result->orientation))
        result->flags |= TRANSFORM_HAS_ORIENTATION;
    if (track.scaleShear.dimension == 9 && EvaluateCurve(track.scaleShear, t, values)) {
        for (int i = 0; i < 9; ++i)
            result->scaleShear[i / 3][i % 3] = values[i];
        result->flags |= TRANSFORM_HAS_SCALE_SHEAR;
    }
}

// Track masks.

struct TrackMask {
    float defaultWeight;
    int32_t boneCount;
    float* weights;
};

TrackMask* NewTrackMask(float defaultWeight, int32_t boneCount) {
    ASSERT(boneCount >= 0 && boneCount <= (1 << 20));
    if (boneCount < 0 || boneCount > (1 << 20))
        return nullptr;
    auto* mask = static_cast<TrackMask*>(
        ANIM_ALLOCATE(sizeof(TrackMask) + static_cast<size_t>(boneCount) * sizeof(float)));
    if (!mask)
        return nullptr;
    mask->defaultWeight = defaultWeight;
    mask->boneCount = boneCount;
    mask->weights = reinterpret_cast<float*>(mask + 1);
    for (int32_t i = 0; i < boneCount; ++i)
        mask->weights[i] = defaultWeight;
    return mask;
}

void FreeTrackMask(TrackMask* mask) {
    ANIM_FREE(mask);
}

float GetTrackMaskBoneWeight(const TrackMask* mask, int32_t boneIndex) {
    ASSERT(mask);
    if (!mask)
        return 0.0f;
    if (boneIndex < 0 || boneIndex >= mask->boneCount)
        return mask->defaultWeight;
    return mask->weights[boneIndex];
}

void SetTrackMaskBoneWeight(TrackMask* mask, int32_t boneIndex, float weight) {
    ASSERT(mask && boneIndex >= 0 && boneIndex < mask->boneCount);
    if (!mask || boneIndex < 0 || boneIndex >= mask->boneCount)
        return;
    mask->weights[boneIndex] = weight;
}

// Mirroring.

void MirrorTransform(uint8_t axis, Transform* transform) {
    if (axis > MIRROR_AXIS_Z)
        return;
    float* position = &transform->position.x;
    position[axis] = -position[axis];
    // M R M for the reflection M keeps the rotation's component about the
    // axis and turns the other two the other way.
    float* orientation = &transform->orientation.x;
    for (int i = 0; i < 3; ++i) {
        if (i != axis)
            orientation[i] = -orientation[i];
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if ((i == axis) != (j == axis))
                transform->scaleShear[i][j] = -transform->scaleShear[i][j];
}

struct MirrorSpecBuilder {
    int32_t boneCount;
    uint16_t* mirrorBones;
    uint8_t* flags;
};

namespace {

constexpr int32_t MIRROR_MAX_BONES = 0x10000;

size_t MirrorArraysSize(int32_t boneCount) {
    return static_cast<size_t>(boneCount) * (sizeof(uint16_t) + sizeof(uint8_t));
}

}  // namespace

MirrorSpecBuilder* BeginMirrorSpec(int32_t boneCount, uint8_t axis) {
    ASSERT(boneCount >= 0 && boneCount <= MIRROR_MAX_BONES && axis <= MIRROR_AXIS_MASK);
    if (boneCount < 0 || boneCount > MIRROR_MAX_BONES)
        return nullptr;
    auto* builder = static_cast<MirrorSpecBuilder*>(
        ANIM_ALLOCATE(sizeof(MirrorSpecBuilder) + MirrorArraysSize(boneCount) + 1));
    if (!builder)
        return nullptr;
    builder->boneCount = boneCount;
    builder->mirrorBones = reinterpret_cast<uint16_t*>(builder + 1);
    builder->flags = reinterpret_cast<uint8_t*>(builder->mirrorBones + boneCount);
    for (int32_t i = 0; i < boneCount; ++i) {
        builder->mirrorBones[i] = static_cast<uint16_t>(i);
        builder->flags[i] = axis & MIRROR_AXIS_MASK;
    }
    return builder;
}

void SetMirrorPair(MirrorSpecBuilder* builder, int32_t boneA, int32_t boneB) {
    ASSERT(builder && boneA >= 0 && boneB >= 0 && boneA < builder->boneCount &&
           boneB < builder->boneCount);
    if (!builder || boneA < 0 || boneB < 0 || boneA >= builder->boneCount ||
        boneB >= builder->boneCount)
        return;
    builder->mirrorBones[boneA] = static_cast<uint16_t>(boneB);
    builder->mirrorBones[boneB] = static_cast<uint16_t>(boneA);
}

void SetMirrorAxis(MirrorSpecBuilder* builder, int32_t bone, uint8_t axis) {
    ASSERT(builder && bone >= 0 && bone < builder->boneCount && axis <= MIRROR_AXIS_MASK);
    if (!builder || bone < 0 || bone >= builder->boneCount)
        return;
    builder->flags[bone] = axis & MIRROR_AXIS_MASK;
}

MirrorSpec* EndMirrorSpec(MirrorSpecBuilder* builder) {
    ASSERT(builder);
    if (!builder)
        return nullptr;
    const int32_t count = builder->boneCount;
    auto* spec = static_cast<MirrorSpec*>(
        ANIM_ALLOCATE(sizeof(MirrorSpec) + MirrorArraysSize(count) + 1));
    if (spec) {
        auto* bones = reinterpret_cast<uint16_t*>(spec + 1);
        auto* flags = reinterpret_cast<uint8_t*>(bones + count);
        MemCopy(bones, builder->mirrorBones, static_cast<size_t>(count) * sizeof(uint16_t));
        MemCopy(flags, builder->flags, static_cast<size_t>(count));
        *spec = {0, count, bones, flags};
    }
    ANIM_FREE(builder);
    return spec;
}

void FreeMirrorSpec(MirrorSpec* spec) {
    ANIM_FREE(spec);
}

// Accumulation.

namespace {

const Transform* RestTransform(const Skeleton* skeleton, int32_t boneIndex) {
    if (!skeleton || boneIndex >= skeleton->boneCount)
        return nullptr;
    return &skeleton->bones[boneIndex].localTransform;
}

Quat RestOrientation(const Skeleton* skeleton, int32_t boneIndex) {
    const Transform* rest = RestTransform(skeleton, boneIndex);
    return rest ? rest->orientation : MATH_QUAT_IDENTITY;
}

float QuaternionSign(const LocalPoseBone& bone, const Skeleton* skeleton, int32_t boneIndex,
                     uint32_t mode, const Quat& q) {
    switch (mode) {
    case QUATERNION_MODE_AS_IS:
        return 1.0f;
    case QUATERNION_MODE_INVERTED:
        return -1.0f;
    case QUATERNION_MODE_NEAR_REST:
        return MathDot(q, RestOrientation(skeleton, boneIndex)) < 0.0f ? -1.0f : 1.0f;
    default: {
        const Quat reference = bone.weight > 0.0f ? bone.transform.orientation
                                                  : RestOrientation(skeleton, boneIndex);
        return MathDot(q, reference) < 0.0f ? -1.0f : 1.0f;
    }
    }
}

}  // namespace

void BeginLocalPoseAccumulation(LocalPose* pose, int32_t firstBone, int32_t boneCount) {
    ASSERT(pose);
    if (!pose || !KitRangeIsValid(firstBone, boneCount, pose->boneCount))
        return;
    for (int32_t i = firstBone; i < firstBone + boneCount; ++i)
        pose->bones[i] = {};
}

void AccumulateLocalTransform(LocalPose* pose, int32_t boneIndex, float weight,
                              const Skeleton* skeleton, uint32_t quaternionMode,
                              const Transform& transform) {
    ASSERT(pose && boneIndex >= 0 && boneIndex < pose->boneCount &&
           quaternionMode < QUATERNION_MODE_COUNT);
    if (!pose || boneIndex < 0 || boneIndex >= pose->boneCount ||
        quaternionMode >= QUATERNION_MODE_COUNT)
        return;
    LocalPoseBone& bone = pose->bones[boneIndex];
    const Quat& q = transform.orientation;
    const float signedWeight = weight * QuaternionSign(bone, skeleton, boneIndex, quaternionMode, q);
    Transform& sum = bone.transform;
    sum.flags |= transform.flags;
    sum.position = sum.position + transform.position * weight;
    sum.orientation = {sum.orientation.x + q.x * signedWeight, sum.orientation.y + q.y * signedWeight,
                       sum.orientation.z + q.z * signedWeight, sum.orientation.w + q.w * signedWeight};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            sum.scaleShear[i][j] += transform.scaleShear[i][j] * weight;
    bone.weight += weight;
    ++bone.contributions;
}

void EndLocalPoseAccumulation(LocalPose* pose, int32_t firstBone, int32_t boneCount,
                              const Skeleton* skeleton, bool additive) {
    ASSERT(pose);
    if (!pose || !KitRangeIsValid(firstBone, boneCount, pose->boneCount))
        return;
    for (int32_t i = firstBone; i < firstBone + boneCount; ++i) {
        LocalPoseBone& bone = pose->bones[i];
        Transform& t = bone.transform;
        const Transform* rest = additive ? nullptr : RestTransform(skeleton, i);
        if (!(bone.weight > 0.0f) || !std::isfinite(bone.weight)) {
            if (rest)
                t = *rest;
            else
                MakeIdentity(&t);
            continue;
        }
        const float inverse = 1.0f / bone.weight;
        t.position = t.position * inverse;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                t.scaleShear[r][c] *= inverse;
        t.orientation = NormalizeOr(t.orientation, RestOrientation(skeleton, i));
    }
}

// Composites.

namespace {

bool IsIdentity(const Transform& t) {
    Transform identity;
    MakeIdentity(&identity);
    return t.position == identity.position && t.orientation == identity.orientation &&
           MemCompare(t.scaleShear, identity.scaleShear, sizeof t.scaleShear) == 0;
}

int32_t SharedBoneCount(const LocalPose* a, const LocalPose* b) {
    return a->boneCount < b->boneCount ? a->boneCount : b->boneCount;
}

}  // namespace

void ModulationCompositeLocalPose(LocalPose* basePose, float weight, const TrackMask* mask,
                                  const LocalPose* compositePose) {
    ASSERT(basePose && compositePose);
    if (!basePose || !compositePose)
        return;
    for (int32_t i = 0; i < SharedBoneCount(basePose, compositePose); ++i) {
        const float t = mask ? weight * GetTrackMaskBoneWeight(mask, i) : weight;
        if (t == 0.0f)
            continue;
        Transform& to = basePose->bones[i].transform;
        const Transform& from = compositePose->bones[i].transform;
        const float keep = 1.0f - t;
        to.flags |= from.flags;
        to.position = to.position * keep + from.position * t;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                to.scaleShear[r][c] = to.scaleShear[r][c] * keep + from.scaleShear[r][c] * t;
        to.orientation = MathQuatNlerp(to.orientation, from.orientation, t);
    }
}

void ApplyAdditiveLocalPose(LocalPose* pose, const LocalPose* additivePose) {
    ASSERT(pose && additivePose);
    if (!pose || !additivePose)
        return;
    for (int32_t i = 0; i < SharedBoneCount(pose, additivePose); ++i) {
        const Transform& additive = additivePose->bones[i].transform;
        if (!IsIdentity(additive))
            MultiplyTransforms(pose->bones[i].transform, additive, &pose->bones[i].transform);
    }
}

}  // namespace Granny
