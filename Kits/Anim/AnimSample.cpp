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

int32_t GetCurveKeyCount(const Curve& curve) {
    // A curve lacking either array counts as having no keys, so a positive count tells callers
    // that both Times and Values can be read.
    return curve.Times.Data() && curve.Values ? static_cast<int32_t>(curve.Times.Count()) : 0;
}

namespace {

// The first key after t, by halving.
int32_t SampleSearchKey(const float* times, int32_t keys, float t) {
    // Keys before low are at or before t and keys from high on are after it, until the two meet.
    // The result runs from 0 (t before the first key) to keys (t at or past the last). Equal times
    // are passed together: for times 0, 1, 1, 2 and t = 1 the result is 3.
    int32_t low = 0;
    int32_t high = keys;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (KitLoadAt(times, middle) <= t)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// The first key after t: most curves are keyed at a steady rate, so the key
// where t would fall at that rate is tried first (and the one after it, for
// the rounding of the guess); it is the first key after t exactly when the
// key before it is at or before t, as the keys never go back. Otherwise, and
// for t outside the keys, the keys are halved.
int32_t SampleKeyAfter(const float* times, int32_t keys, float t) {
    // Needs at least one key, which FindCurveSegment makes sure of.
    const float start = KitLoadAt(times, 0);
    const float end = KitLoadAt(times, static_cast<size_t>(keys) - 1);
    // Written as a negation so that a NaN also goes to the search, which returns 0 for it. A
    // single key has start equal to end and leaves here too, so the division below never meets a
    // zero span and the clamp has a valid range.
    if (!(t >= start && t < end))
        return SampleSearchKey(times, keys, t);
    // With keys at 0, 1, 2, 3, 4 and t = 2.5 the share is 2.5 / 4 * 4 = 2.5, so the guess is key
    // 3, and 2 <= 2.5 < 3 confirms it.
    const float share = (t - start) / (end - start) * static_cast<float>(keys - 1);
    // Just below the end the share can round up to keys - 1, which would put the guess one past
    // the last key; the lower bound keeps after - 1 a valid index.
    const int32_t guess = std::clamp(static_cast<int32_t>(share) + 1, 1, keys - 1);
    for (int32_t after = guess; after <= guess + 1 && after < keys; ++after) {
        if (KitLoadAt(times, static_cast<size_t>(after) - 1) <= t && t < KitLoadAt(times, after))
            return after;
    }
    // Unevenly spaced keys end up here when neither candidate encloses t.
    return SampleSearchKey(times, keys, t);
}

// The keys around t and the blend between them; false without keys.
bool FindCurveSegment(const Curve& curve, float t, int32_t* first, int32_t* second, float* blend) {
    const int32_t keys = GetCurveKeyCount(curve);
    if (keys <= 0)
        return false;
    const float* times = curve.Times.Data();
    const int32_t after = SampleKeyAfter(times, keys, t);
    // Outside the keys the curve holds its end value instead of extrapolating. Both indices name
    // the same key, so callers can blend without a special case.
    if (after == 0 || after == keys) {
        *first = *second = after == 0 ? 0 : keys - 1;
        *blend = 0.0f;
        return true;
    }
    *first = after - 1;
    *second = after;
    // Here the key before is at or before t and the next one is after it. Keys at 2 and 4 with t =
    // 2.5 give a blend of 0.5 / 2 = 0.25.
    const float before = KitLoadAt(times, after - 1);
    const float span = KitLoadAt(times, after) - before;
    *blend = span > 0.0f ? (t - before) / span : 0.0f;
    return true;
}

// Only for curves of dimension 4, since the stride is fixed at four floats a key.
Quat KeyQuat(const Curve& curve, int32_t key) {
    return KitLoad<Quat>(curve.Values.Get() + static_cast<size_t>(key) * 4);
}

// q / |q|; the fallback for a quaternion of no length.
Quat NormalizeOr(const Quat& q, const Quat& fallback) {
    const float length = std::sqrt(MathDot(q, q));
    // The negated comparison also catches a NaN length, which would otherwise pass through the
    // division into the result.
    if (!(length > 1e-12f))
        return fallback;
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// The keys around a time and the blend between them.
struct SampleSegment {
    // Indices of keys, not of floats; they are equal when the time lies outside the keys, and
    // blend is then 0.
    int32_t first, second;
    float blend;
};

// The curve's values at the segment, blended linearly.
void SampleLerp(const Curve& curve, const SampleSegment& at, float* result) {
    // Values are stored key after key with Dimension floats each, so result must have room for
    // that many.
    const int32_t dimension = curve.Dimension;
    const float* a = curve.Values.Get() + static_cast<size_t>(at.first) * dimension;
    const float* b = curve.Values.Get() + static_cast<size_t>(at.second) * dimension;
    for (int32_t i = 0; i < dimension; ++i) {
        const float from = KitLoadAt(a, i);
        result[i] = from + (KitLoadAt(b, i) - from) * at.blend;
    }
}

// Whether two curves have their keys at the same times: then the keys around
// any time are the same.
bool SampleSameKeys(const Curve& a, const Curve& b) {
    // Compares the addresses of the time arrays, not their contents. Equal times stored twice give
    // false, which costs a second search but no accuracy. The count is checked too, because a
    // curve without Values counts as having no keys.
    return a.Times.Data() == b.Times.Data() && GetCurveKeyCount(a) == GetCurveKeyCount(b);
}

}  // namespace

bool EvaluateCurve(const Curve& curve, float t, float* result) {
    SampleSegment at;
    // A curve with no keys may have dimension 0; that is an ordinary absent curve and returns
    // false without an assert.
    ASSERT(curve.Dimension > 0 || GetCurveKeyCount(curve) == 0);
    // On failure result is left untouched, so callers can keep a value they put there earlier.
    if (curve.Dimension <= 0 || !FindCurveSegment(curve, t, &at.first, &at.second, &at.blend))
        return false;
    SampleLerp(curve, at, result);
    return true;
}

// A position and an orientation keyed at the same times (one stored times
// array) find their keys once.
void SampleTransformTrack(const TransformTrack& track, float t, Transform* result) {
    SampleSegment at;
    // Nine floats hold the largest part, the 3x3 scale and shear; the dimension tests below run
    // before anything is written here.
    float values[9];
    const bool position =
        track.Position.Dimension == 3 && FindCurveSegment(track.Position, t, &at.first, &at.second, &at.blend);
    if (position) {
        SampleLerp(track.Position, at, values);
        result->Position = {values[0], values[1], values[2]};
        result->Flags |= TRANSFORM_HAS_POSITION;
    }
    const Curve& orientation = track.Orientation;
    // The order of the tests matters: when position found its keys and the times are shared, at
    // still holds the right segment and the search is skipped. Otherwise FindCurveSegment fills it
    // anew.
    if (orientation.Dimension == 4 &&
        ((position && SampleSameKeys(orientation, track.Position)) ||
         FindCurveSegment(orientation, t, &at.first, &at.second, &at.blend))) {
        // On the shorter arc the mix never has zero length.
        result->Orientation = KitNlerp(KeyQuat(orientation, at.first), KeyQuat(orientation, at.second), at.blend);
        result->Flags |= TRANSFORM_HAS_ORIENTATION;
    }
    // The dimension has to be tested first, since EvaluateCurve writes as many floats as the curve
    // says. The nine values are stored row by row, so value 5 goes to row 1, column 2.
    if (track.ScaleShear.Dimension == 9 && EvaluateCurve(track.ScaleShear, t, values)) {
        for (int i = 0; i < 9; ++i)
            result->ScaleShear[i / 3][i % 3] = values[i];
        result->Flags |= TRANSFORM_HAS_SCALE_SHEAR;
    }
}

// Track masks.

TrackMask* NewTrackMask(float defaultWeight, int32_t boneCount) {
    // The upper limit also keeps the size computed below small: 2^20 weights take 4 MiB.
    ASSERT(boneCount >= 0 && boneCount <= (1 << 20));
    if (boneCount < 0 || boneCount > (1 << 20))
        return nullptr;
    // The header and the weights share one block, so FreeTrackMask releases both with a single
    // free.
    auto* mask = static_cast<TrackMask*>(
        ANIM_ALLOCATE(sizeof(TrackMask) + static_cast<size_t>(boneCount) * sizeof(float)));
    if (!mask)
        return nullptr;
    mask->DefaultWeight = defaultWeight;
    auto* weights = reinterpret_cast<float*>(mask + 1);
    mask->BoneWeights.Set(weights, static_cast<uint32_t>(boneCount));
    for (int32_t i = 0; i < boneCount; ++i)
        KitStore(weights + i, defaultWeight);
    return mask;
}

void FreeTrackMask(TrackMask* mask) {
    ANIM_FREE(mask);
}

namespace {

// The sign is tested before the cast, because a negative index would turn into a large unsigned
// number.
bool MaskHasBone(const TrackMask* mask, int32_t boneIndex) {
    return boneIndex >= 0 && static_cast<uint32_t>(boneIndex) < mask->BoneWeights.Count() &&
           mask->BoneWeights.Data();
}

}  // namespace

float GetTrackMaskBoneWeight(const TrackMask* mask, int32_t boneIndex) {
    ASSERT(mask);
    if (!mask)
        return 0.0f;
    // Bones beyond the stored weights take the default, so a mask made for 0 bones gives every
    // bone the same weight.
    if (!MaskHasBone(mask, boneIndex))
        return mask->DefaultWeight;
    return KitLoadAt(mask->BoneWeights.Data(), static_cast<size_t>(boneIndex));
}

// Does not grow the mask: a weight for a bone outside the stored ones is dropped after the assert.
void SetTrackMaskBoneWeight(TrackMask* mask, int32_t boneIndex, float weight) {
    ASSERT(mask && MaskHasBone(mask, boneIndex));
    if (!mask || !MaskHasBone(mask, boneIndex))
        return;
    KitStore(mask->BoneWeights.Data() + boneIndex, weight);
}

// Mirroring.

void MirrorTransform(uint8_t axis, Transform* transform) {
    // Must come before the indexing below; an axis value above MIRROR_AXIS_Z means that the
    // transform stays as it is.
    if (axis > MIRROR_AXIS_Z)
        return;
    float* position = &transform->Position.x;
    position[axis] = -position[axis];
    // M R M for the reflection M keeps the rotation's component about the
    // axis and turns the other two the other way.
    float* orientation = &transform->Orientation.x;
    // w keeps its sign. For axis 0, (x, y, z, w) becomes (x, -y, -z, w).
    for (int i = 0; i < 3; ++i) {
        if (i != axis)
            orientation[i] = -orientation[i];
    }
    // An element changes sign when exactly one of its indices is the axis: for axis 0 these are
    // [0][1], [0][2], [1][0] and [2][0]. The diagonal stays, and mirroring twice gives the
    // transform back.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if ((i == axis) != (j == axis))
                transform->ScaleShear[i][j] = -transform->ScaleShear[i][j];
}

// The layout is the header, then a 16-bit mirror index per bone, then a flag byte per bone, so ten
// bones add 30 bytes. A negative count is taken as 0, as the cast to size_t would make it huge.
size_t GetMirrorSpecSize(int32_t boneCount) {
    return sizeof(MirrorSpec) + static_cast<size_t>(boneCount < 0 ? 0 : boneCount) *
                                    (sizeof(uint16_t) + sizeof(uint8_t));
}

MirrorSpec* NewMirrorSpecInPlace(int32_t boneCount, uint8_t axis, void* memory, size_t size) {
    ASSERT(boneCount >= 0 && boneCount <= MIRROR_MAX_BONES && axis <= MIRROR_AXIS_MASK && memory);
    if (boneCount < 0 || boneCount > MIRROR_MAX_BONES || !memory ||
        size < GetMirrorSpecSize(boneCount))
        return nullptr;
    auto* spec = static_cast<MirrorSpec*>(memory);
    spec->Reserved = 0;
    // The count and both offsets must be set before the loop, since SetMirrorBone and
    // SetMirrorFlags check the index against the one and find their tables through the others.
    spec->BoneCount = boneCount;
    spec->MirrorBonesOffset = sizeof(MirrorSpec);
    // Offsets are in bytes from the start of the spec. For ten bones the flags begin 20 bytes
    // after the mirror indices.
    spec->FlagsOffset = sizeof(MirrorSpec) + static_cast<uint32_t>(boneCount) * sizeof(uint16_t);
    // Each bone starts as its own mirror, so bones that are never paired are reflected in place.
    for (int32_t i = 0; i < boneCount; ++i) {
        SetMirrorBone(spec, i, i);
        SetMirrorFlags(spec, i, axis & MIRROR_AXIS_MASK);
    }
    return spec;
}

namespace {

bool MirrorHasBone(const MirrorSpec* spec, int32_t boneIndex) {
    return spec && boneIndex >= 0 && boneIndex < spec->BoneCount;
}

// Drops const so that the getters and setters can share it; the getters only read through the
// result.
uint8_t* MirrorBytes(const MirrorSpec* spec, uint32_t offset) {
    return const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(spec)) + offset;
}

}  // namespace

int32_t GetMirrorBone(const MirrorSpec* spec, int32_t boneIndex) {
    // Without a spec, or for a bone outside it, the bone is its own mirror, so callers need no
    // check of their own.
    if (!MirrorHasBone(spec, boneIndex))
        return boneIndex;
    return KitLoad<uint16_t>(MirrorBytes(spec, spec->MirrorBonesOffset) +
                             static_cast<size_t>(boneIndex) * sizeof(uint16_t));
}

uint8_t GetMirrorFlags(const MirrorSpec* spec, int32_t boneIndex) {
    if (!MirrorHasBone(spec, boneIndex))
        return MIRROR_AXIS_NONE;
    return MirrorBytes(spec, spec->FlagsOffset)[boneIndex];
}

void SetMirrorBone(MirrorSpec* spec, int32_t boneIndex, int32_t mirrorBone) {
    ASSERT(MirrorHasBone(spec, boneIndex) && MirrorHasBone(spec, mirrorBone));
    // The partner is checked as well, so the table holds only indices of bones in the spec. Only
    // one direction is written; SetMirrorPair writes both.
    if (!MirrorHasBone(spec, boneIndex) || !MirrorHasBone(spec, mirrorBone))
        return;
    KitStore(MirrorBytes(spec, spec->MirrorBonesOffset) +
                 static_cast<size_t>(boneIndex) * sizeof(uint16_t),
             static_cast<uint16_t>(mirrorBone));
}

// Stores the byte unchanged; the callers here mask it with MIRROR_AXIS_MASK first.
void SetMirrorFlags(MirrorSpec* spec, int32_t boneIndex, uint8_t flags) {
    ASSERT(MirrorHasBone(spec, boneIndex));
    if (MirrorHasBone(spec, boneIndex))
        MirrorBytes(spec, spec->FlagsOffset)[boneIndex] = flags;
}

// The builder works on the MirrorSpec itself.
struct MirrorSpecBuilder {
    // A block of its own, separate from the builder's, so that it can outlive the builder.
    MirrorSpec* spec;
};

MirrorSpecBuilder* BeginMirrorSpec(int32_t boneCount, uint8_t axis) {
    ASSERT(boneCount >= 0 && boneCount <= MIRROR_MAX_BONES && axis <= MIRROR_AXIS_MASK);
    if (boneCount < 0 || boneCount > MIRROR_MAX_BONES)
        return nullptr;
    auto* builder = static_cast<MirrorSpecBuilder*>(ANIM_ALLOCATE(sizeof(MirrorSpecBuilder)));
    const size_t size = GetMirrorSpecSize(boneCount);
    void* memory = builder ? ANIM_ALLOCATE(size) : nullptr;
    // Covers a failure of either allocation, since the second is not tried when the first fails.
    if (!memory) {
        ANIM_FREE(builder);
        return nullptr;
    }
    builder->spec = NewMirrorSpecInPlace(boneCount, axis, memory, size);
    return builder;
}

void SetMirrorPair(MirrorSpecBuilder* builder, int32_t boneA, int32_t boneB) {
    ASSERT(builder && MirrorHasBone(builder->spec, boneA) && MirrorHasBone(builder->spec, boneB));
    // Both bones are checked before either is written, so a bad index cannot leave a pair set in
    // one direction only.
    if (!builder || !MirrorHasBone(builder->spec, boneA) || !MirrorHasBone(builder->spec, boneB))
        return;
    SetMirrorBone(builder->spec, boneA, boneB);
    SetMirrorBone(builder->spec, boneB, boneA);
}

void SetMirrorAxis(MirrorSpecBuilder* builder, int32_t bone, uint8_t axis) {
    ASSERT(builder && axis <= MIRROR_AXIS_MASK);
    if (builder)
        SetMirrorFlags(builder->spec, bone, axis & MIRROR_AXIS_MASK);
}

// Frees the builder alone and hands the spec to the caller, who releases it with FreeMirrorSpec.
// The builder must not be used afterwards.
MirrorSpec* EndMirrorSpec(MirrorSpecBuilder* builder) {
    ASSERT(builder);
    if (!builder)
        return nullptr;
    MirrorSpec* spec = builder->spec;
    ANIM_FREE(builder);
    return spec;
}

void FreeMirrorSpec(MirrorSpec* spec) {
    ANIM_FREE(spec);
}

bool SetMirrorBonesByName(MirrorSpec* spec, const Skeleton* skeleton,
                          MirrorNameCallback callback, void* userData) {
    ASSERT(spec && skeleton && callback);
    // The counts must agree because the same index is used for the spec's tables and the
    // skeleton's bones.
    if (!spec || !skeleton || !callback || spec->BoneCount != KitBoneCount(*skeleton))
        return false;
    char mapped[256];
    for (int32_t i = 0; i < spec->BoneCount; ++i) {
        const char* name = KitBone(*skeleton, i).Name.Get();
        if (!name)
            continue;
        // Clears the name left from the previous bone, in case the callback writes nothing.
        mapped[0] = 0;
        callback(name, mapped, sizeof mapped, userData);
        // Ends the string even if the callback filled all 256 bytes.
        mapped[sizeof mapped - 1] = 0;
        int32_t mirror;
        // A bone whose mapped name is not found keeps the mirror it had, and the function still
        // returns true.
        if (FindBoneByName(skeleton, mapped, &mirror))
            SetMirrorBone(spec, i, mirror);
    }
    return true;
}

// Accumulation.

namespace {

// The bone's rest transform, or the identity without the bone.
Transform RestTransform(const Skeleton* skeleton, int32_t boneIndex) {
    // Only the upper end is checked here; the callers pass indices already known not to be
    // negative.
    if (skeleton && boneIndex < KitBoneCount(*skeleton))
        return KitRestTransform(*skeleton, boneIndex);
    Transform identity;
    MakeIdentity(&identity);
    return identity;
}

Quat RestOrientation(const Skeleton* skeleton, int32_t boneIndex) {
    return RestTransform(skeleton, boneIndex).Orientation;
}

// q and -q are the same rotation, but adding them would cancel out. This picks the sign with which
// q joins the sum.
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
        // The first contribution has no sum to compare with, so it is measured against the rest
        // orientation. Later ones follow the running sum, whose length does not matter as only the
        // sign of the dot product is used. With a sum of (0, 0, 0, 1), q = (0, 0, 0, -1) gets -1
        // and adds to it.
        const Quat reference = bone.weight > 0.0f ? bone.transform.Orientation
                                                  : RestOrientation(skeleton, boneIndex);
        return MathDot(q, reference) < 0.0f ? -1.0f : 1.0f;
    }
    }
}

}  // namespace

// From here until EndLocalPoseAccumulation the transforms in the range are weighted sums, not
// usable poses.
void BeginLocalPoseAccumulation(LocalPose* pose, int32_t firstBone, int32_t boneCount) {
    ASSERT(pose);
    if (!pose || !KitRangeIsValid(firstBone, boneCount, pose->boneCount))
        return;
    // Cleared rather than set to the identity, as an identity would count as an extra share in the
    // sums.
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
    const Quat& q = transform.Orientation;
    // The sign applies to the orientation alone; position and scale use the plain weight.
    const float signedWeight = weight * QuaternionSign(bone, skeleton, boneIndex, quaternionMode, q);
    Transform& sum = bone.transform;
    sum.Flags |= transform.Flags;
    // The sum is divided by the total weight at the end: positions 2 with weight 1 and 6 with
    // weight 3 add up to 20, and 20 / 4 = 5.
    sum.Position = sum.Position + transform.Position * weight;
    sum.Orientation = {sum.Orientation.x + q.x * signedWeight, sum.Orientation.y + q.y * signedWeight,
                       sum.Orientation.z + q.z * signedWeight, sum.Orientation.w + q.w * signedWeight};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            sum.ScaleShear[i][j] += transform.ScaleShear[i][j] * weight;
    // Added only after QuaternionSign has run, because a weight of zero is how it recognises the
    // first contribution.
    bone.weight += weight;
    ++bone.contributions;
}

// Run it once per accumulation: the weights are not reset, so a second call would divide the
// finished positions and scales again.
void EndLocalPoseAccumulation(LocalPose* pose, int32_t firstBone, int32_t boneCount,
                              const Skeleton* skeleton, bool additive) {
    ASSERT(pose);
    if (!pose || !KitRangeIsValid(firstBone, boneCount, pose->boneCount))
        return;
    for (int32_t i = firstBone; i < firstBone + boneCount; ++i) {
        LocalPoseBone& bone = pose->bones[i];
        Transform& t = bone.transform;
        // The negated test catches zero, negative and NaN weights, and the second one infinity;
        // dividing by any of them would give no usable average.
        if (!(bone.weight > 0.0f) || !std::isfinite(bone.weight)) {
            if (additive)
                MakeIdentity(&t);
            else
                t = RestTransform(skeleton, i);
            continue;
        }
        const float inverse = 1.0f / bone.weight;
        t.Position = t.Position * inverse;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                t.ScaleShear[r][c] *= inverse;
        // Normalised instead of scaled by inverse, since the average of different orientations is
        // shorter than one. If they cancel out entirely, the rest orientation is used.
        t.Orientation = NormalizeOr(t.Orientation, RestOrientation(skeleton, i));
    }
}

// Composites.

namespace {

// The comparison is exact and ignores Flags. A scale holding a negative zero differs in its bytes
// and counts as not identity, which merely leads to a multiplication.
bool IsIdentity(const Transform& t) {
    Transform identity;
    MakeIdentity(&identity);
    return t.Position == identity.Position && t.Orientation == identity.Orientation &&
           MemCompare(t.ScaleShear, identity.ScaleShear, sizeof t.ScaleShear) == 0;
}

// Poses of different sizes are combined over the bones both have; the rest of the larger one is
// left alone.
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
        // The product is not clamped. With weight 0.5 and a mask weight of 0.5, t is 0.25, and
        // positions 2 and 6 blend to 2 * 0.75 + 6 * 0.25 = 3.
        const float t = mask ? weight * GetTrackMaskBoneWeight(mask, i) : weight;
        // Skipping leaves the bone's bytes as they were, whereas KitNlerp would renormalise its
        // orientation.
        if (t == 0.0f)
            continue;
        Transform& to = basePose->bones[i].transform;
        const Transform& from = compositePose->bones[i].transform;
        const float keep = 1.0f - t;
        to.Flags |= from.Flags;
        to.Position = to.Position * keep + from.Position * t;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                to.ScaleShear[r][c] = to.ScaleShear[r][c] * keep + from.ScaleShear[r][c] * t;
        // KitNlerp flips the second orientation when needed to take the shorter arc, so the stored
        // signs of the two poses need not agree.
        to.Orientation = KitNlerp(to.Orientation, from.Orientation, t);
    }
}

void ApplyAdditiveLocalPose(LocalPose* pose, const LocalPose* additivePose) {
    ASSERT(pose && additivePose);
    if (!pose || !additivePose)
        return;
    for (int32_t i = 0; i < SharedBoneCount(pose, additivePose); ++i) {
        const Transform& additive = additivePose->bones[i].transform;
        // The additive transform is the right-hand factor. The result is written over the first
        // operand, so MultiplyTransforms has to allow its output to be one of its inputs.
        if (!IsIdentity(additive))
            MultiplyTransforms(pose->bones[i].transform, additive, &pose->bones[i].transform);
    }
}

}  // namespace Granny
