#pragma once
// The layout of the kit's poses, shared by posing and accumulation.

#include "Kits/Anim/Anim.h"
#include "Kits/Anim/AnimMemory.h"

namespace Granny {

struct LocalPoseBone {
    Transform transform;
    float weight;  // summed while accumulating
    int32_t contributions;
};

struct LocalPose {
    int32_t boneCount;
    LocalPoseBone* bones;  // right after the header
};

struct WorldPose {
    int32_t boneCount;
    Matrix* world;
    Matrix* composite;
};

}  // namespace Granny

namespace Granny {

// Reads of stored skeletons; transforms and matrices are copied out since
// stored records may lie at any alignment.
inline int32_t KitBoneCount(const Skeleton& skeleton) {
    return static_cast<int32_t>(skeleton.Bones.Count());
}
inline const Bone& KitBone(const Skeleton& skeleton, int32_t boneIndex) {
    return skeleton.Bones.Data()[boneIndex];
}
inline Transform KitRestTransform(const Skeleton& skeleton, int32_t boneIndex) {
    return KitLoad<Transform>(&KitBone(skeleton, boneIndex).LocalTransform);
}
inline Transform KitInitialPlacement(const Model& model) {
    return KitLoad<Transform>(&model.InitialPlacement);
}

inline constexpr Matrix KIT_IDENTITY_4X4 = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// The world matrix of a bone with the local transform under the parent's
// world matrix, as the world poses build it.
void KitBuildBoneWorld(const Transform& local, const Matrix& parentWorld, Matrix* world);

// MathQuatNlerp with the same sums, inline for the sampling loops.
inline Quat KitNlerp(const Quat& a, const Quat& b, float t) {
    const float sign = MathDot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float wa = 1.0f - t;
    const Quat mix = {wa * a.x + t * (sign * b.x), wa * a.y + t * (sign * b.y), wa * a.z + t * (sign * b.z),
                      wa * a.w + t * (sign * b.w)};
    const float scale = MathRsqrtFast(MathDot(mix, mix));
    return {mix.x * scale, mix.y * scale, mix.z * scale, mix.w * scale};
}

// Overwrites the parts the track has keys for and sets their flags.
void SampleTransformTrack(const TransformTrack& track, float t, Transform* result);

}  // namespace Granny
