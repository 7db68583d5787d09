#pragma once
// The model and animation kit: skeletons, local and world poses, keyed
// animations played by controls on model instances, accumulation of their
// samples into local poses, track masks, mirroring and re-pointing of the
// cached bindings.
//
// 4x4 matrices are in row-vector form: a point p maps to p M and the
// translation is in row 3, so a bone's world matrix is its local matrix times
// its parent's world matrix. A transform's scale-shear is in column-vector
// form: a point p maps to R (S p) + position.
//
// Skeletons, animations, track masks and mirror specs are plain
// data that the caller owns. Data read from files must have been checked
// first: counts match their arrays, every parent index is NO_PARENT or below
// its bone's own index, key times increase, curve dimensions are 3, 4 or 9
// as named below, mirror bone indices are below the bone count. The calls
// assert on bad indices and counts and then return without effect.
//
// Memory comes from the animation arena unless SetAllocator installs
// callbacks. One thread uses a kit object at a time.

#include "Core/Basics/MathTransform.h"

#include <cstddef>
#include <cstdint>

namespace Granny {

// Transforms.

enum : uint32_t {
    TRANSFORM_HAS_POSITION = 1,
    TRANSFORM_HAS_ORIENTATION = 2,
    TRANSFORM_HAS_SCALE_SHEAR = 4,
};

struct Transform {
    uint32_t flags;
    Vec3 position;
    Quat orientation;
    float scaleShear[3][3];  // row i, column j
};

// Flags 0, position 0, orientation (0, 0, 0, 1), scale-shear identity.
void MakeIdentity(Transform* transform);
// The row-vector 4x4 of the transform.
void BuildTransform4x4(const Transform& transform, Matrix* result);
// result = a after b: p maps to a(b(p)); exact for any scale-shear.
void MultiplyTransforms(const Transform& a, const Transform& b, Transform* result);
// False (and the identity) when the scale-shear is singular.
bool InvertTransform(const Transform& transform, Transform* result);

// Skeletons.

enum : int32_t { NO_PARENT = -1 };

struct Bone {
    const char* name;
    int32_t parentIndex;  // NO_PARENT or below the bone's own index
    Transform localTransform;  // the rest pose, relative to the parent
    Matrix inverseWorld4x4;  // inverse of the bone's rest world matrix
    float lodError;
};

struct Skeleton {
    const char* name;
    int32_t boneCount;
    const Bone* bones;
};

// Bone names compare without regard to ASCII case.
bool FindBoneByName(const Skeleton* skeleton, const char* name, int32_t* boneIndex);

// Local poses: one transform per bone, in caller memory (aligned to 8).

struct LocalPose;

size_t GetLocalPoseSize(int32_t boneCount);
// Null for a negative count or misaligned memory.
LocalPose* NewLocalPoseInPlace(int32_t boneCount, void* memory);
int32_t GetLocalPoseBoneCount(const LocalPose* pose);
// Null for a bone outside the pose.
Transform* GetLocalPoseTransform(LocalPose* pose, int32_t boneIndex);
// Copies the bones both poses have.
void CopyLocalPose(const LocalPose* from, LocalPose* to);

// World poses: a world and a composite 4x4 per bone.

struct WorldPose;

WorldPose* NewWorldPose(int32_t boneCount);
void FreeWorldPose(WorldPose* pose);
int32_t GetWorldPoseBoneCount(const WorldPose* pose);
Matrix* GetWorldPose4x4Array(WorldPose* pose);
// Null for a bone outside the pose.
Matrix* GetWorldPose4x4(WorldPose* pose, int32_t boneIndex);
// Each composite is the bone's inverse rest world matrix times its world
// matrix: it takes a rest-pose vertex to its posed place.
Matrix* GetWorldPoseComposite4x4Array(WorldPose* pose);
Matrix* GetWorldPoseComposite4x4(WorldPose* pose, int32_t boneIndex);
// Bones firstBone .. firstBone + boneCount - 1; a root bone's world matrix is
// its local matrix times the offset (null for the identity); parents below
// firstBone must have been built before. Fills world and composite matrices.
void BuildWorldPose(const Skeleton* skeleton, int32_t firstBone, int32_t boneCount,
                    const LocalPose* localPose, const Matrix* offset4x4, WorldPose* result);
// The same from the bones' rest transforms.
void BuildRestWorldPose(const Skeleton* skeleton, int32_t firstBone, int32_t boneCount,
                        const Matrix* offset4x4, WorldPose* result);

// Animations. A curve holds keyCount keys at increasing times with dimension
// floats each: 3 for a position, 4 for an orientation (x, y, z, w), 9 for a
// scale-shear (row by row). Between two keys the values are blended linearly
// (orientations along the shorter arc, then normalised); before the first key
// the first holds and after the last the last. A curve without keys leaves
// that part of the bone at its rest value.

struct Curve {
    int32_t dimension;
    int32_t keyCount;
    const float* times;  // keyCount
    const float* values;  // keyCount * dimension
};

// A bone's keys, bound to a skeleton's bone by name.
struct TransformTrack {
    const char* name;
    Curve position;
    Curve orientation;
    Curve scaleShear;
};

struct VectorTrack {
    const char* name;
    uint32_t trackKey;
    Curve values;
};

// The tracks for one model, named as the model.
struct TrackGroup {
    const char* name;
    int32_t transformTrackCount;
    const TransformTrack* transformTracks;
    int32_t vectorTrackCount;
    const VectorTrack* vectorTracks;
};

struct Animation {
    const char* name;
    float duration;  // seconds
    int32_t trackGroupCount;
    const TrackGroup* trackGroups;
};

// The track group named as the model (ASCII case ignored).
bool FindTrackGroupForModel(const Animation* animation, const char* modelName,
                            int32_t* trackGroupIndex);
// The curve's values at time t into result (dimension floats); false for a
// curve without keys.
bool EvaluateCurve(const Curve& curve, float t, float* result);

// Models and their instances.

struct Model {
    const char* name;
    const Skeleton* skeleton;
    Transform initialPlacement;  // the model's frame in its scene
};

struct ModelInstance;

// Null for a model without a skeleton.
ModelInstance* InstantiateModel(const Model* model);
// Frees the controls playing on the instance too.
void FreeModelInstance(ModelInstance* instance);
const Model* GetSourceModel(const ModelInstance* instance);
const Skeleton* GetSourceSkeleton(const ModelInstance* instance);

// Track masks: a weight per bone; bones past the array take the default.

struct TrackMask;

TrackMask* NewTrackMask(float defaultWeight, int32_t boneCount);
void FreeTrackMask(TrackMask* mask);
// The default weight for a bone outside the mask.
float GetTrackMaskBoneWeight(const TrackMask* mask, int32_t boneIndex);
void SetTrackMaskBoneWeight(TrackMask* mask, int32_t boneIndex, float weight);

// Mirroring: bone i takes the sample of bone mirrorBones[i], reflected in
// the plane across the axis in the low two bits of flags[i] (0 x, 1 y, 2 z;
// 3 leaves the sample unreflected).

enum : uint8_t {
    MIRROR_AXIS_X = 0,
    MIRROR_AXIS_Y = 1,
    MIRROR_AXIS_Z = 2,
    MIRROR_AXIS_NONE = 3,
    MIRROR_AXIS_MASK = 3,
};

struct MirrorSpec {
    uint32_t reserved;  // 0
    int32_t boneCount;
    const uint16_t* mirrorBones;
    const uint8_t* flags;
};

// Reflects the transform in the plane across the axis.
void MirrorTransform(uint8_t axis, Transform* transform);

// The builder starts with each bone its own mirror on the given axis.
struct MirrorSpecBuilder;

MirrorSpecBuilder* BeginMirrorSpec(int32_t boneCount, uint8_t axis);
// Bones a and b take each other's samples.
void SetMirrorPair(MirrorSpecBuilder* builder, int32_t boneA, int32_t boneB);
void SetMirrorAxis(MirrorSpecBuilder* builder, int32_t bone, uint8_t axis);
// The mirror spec in one block; FreeMirrorSpec releases it.
MirrorSpec* EndMirrorSpec(MirrorSpecBuilder* builder);
void FreeMirrorSpec(MirrorSpec* spec);

// Controls: one animation played on model instances. The clock is the
// caller's time; the local clock is the time in the animation, which runs
// with the clock and wraps at the duration for the loop count (0 loops for
// ever).

struct Control;
struct ControlBuilder;

ControlBuilder* BeginControlledAnimation(float startClock, const Animation* animation);
void SetTrackGroupTarget(ControlBuilder* builder, int32_t trackGroupIndex,
                         ModelInstance* instance);
// Kept with the target; sampling is always exact.
void SetTrackGroupLOD(ControlBuilder* builder, int32_t trackGroupIndex, bool copyValues,
                      float allowedError);
// The mask must outlive the control.
void SetTrackGroupTrackMask(ControlBuilder* builder, int32_t trackGroupIndex,
                            const TrackMask* mask);
// Root bones' samples, authored on fromModel, are moved into toModel's frame
// (through both models' initial placements).
void SetTrackGroupBasisTransform(ControlBuilder* builder, int32_t trackGroupIndex,
                                 const Model* fromModel, const Model* toModel);
// The mirror spec must outlive the control.
void SetTrackGroupMirrorSpecification(ControlBuilder* builder, int32_t trackGroupIndex,
                                      const MirrorSpec* spec);
// Null when no target was set; frees the builder either way.
Control* EndControlledAnimation(ControlBuilder* builder);

void FreeControl(Control* control);

float GetControlClock(const Control* control);
void SetControlClock(Control* control, float clock);
float GetControlLocalDuration(const Control* control);
// The raw local clock, and the one wrapped into the current loop.
float GetControlRawLocalClock(const Control* control);
float GetControlClampedLocalClock(const Control* control);
int32_t GetControlLoopIndex(const Control* control);

float GetControlWeight(const Control* control);
void SetControlWeight(Control* control, float weight);
bool ControlIsActive(const Control* control);
void SetControlActive(Control* control, bool active);
int32_t GetControlLoopCount(const Control* control);
void SetControlLoopCount(Control* control, int32_t loopCount);

// Ease curves: four values of a cubic Bernstein curve from the start clock
// to the end clock; the first value holds before and the last after. An end
// at or before the start is a step at the start.
void SetControlEaseIn(Control* control, bool easeIn);
void SetControlEaseOut(Control* control, bool easeOut);
bool ControlEasesIn(const Control* control);
bool ControlEasesOut(const Control* control);
void SetControlEaseInCurve(Control* control, float startClock, float endClock, float value0,
                           float value1, float value2, float value3);
void SetControlEaseOutCurve(Control* control, float startClock, float endClock, float value0,
                            float value1, float value2, float value3);
// The product of the ease curves that are on, at the current clock.
float GetControlEaseCurveMultiplier(const Control* control);
// The weight times the ease multiplier; 0 for an inactive control.
float GetControlEffectiveWeight(const Control* control);

// Sets the clock to currentClock and places the local clock so that at
// targetClock it is localClock in loop loopIndex.
void SetControlTargetState(Control* control, float currentClock, float targetClock,
                           float localClock, int32_t loopIndex);

// Completion: once the clock reaches the completion clock the control is
// complete. Cleared by ClearControlCompletion.
void CompleteControlAt(Control* control, float clock);
void ClearControlCompletion(Control* control);
float GetControlCompletionClock(const Control* control);
bool ControlIsComplete(const Control* control);
// Frees a complete control; answers whether it did.
bool FreeControlIfComplete(Control* control);

enum : int32_t { CONTROL_USER_DATA_COUNT = 3 };
// CONTROL_USER_DATA_COUNT slots of the caller's.
void** GetControlUserDataArray(Control* control);

// The vector track with the key in the group the control plays on the
// instance, at the control's clamped local clock, into result; false when
// there is none or it has more values than capacity.
bool SampleControlVectorTrack(const Control* control, const ModelInstance* instance,
                              uint32_t trackKey, float* result, int32_t capacity);

// Accumulation. Quaternion modes say the sign with which an orientation is
// summed (q and -q are the same rotation, but their sum is not):
enum : uint32_t {
    QUATERNION_MODE_AS_IS = 0,  // unchanged
    QUATERNION_MODE_INVERTED = 1,  // negated
    QUATERNION_MODE_NEAR_REST = 2,  // the sign agreeing with the bone's rest orientation
    QUATERNION_MODE_NEAR_ACCUMULATED = 3,  // the sign agreeing with the sum so far
                                           // (the rest orientation for the first)
    QUATERNION_MODE_COUNT = 4,
};

// Clears bones firstBone .. firstBone + boneCount - 1 of the pose.
void BeginLocalPoseAccumulation(LocalPose* pose, int32_t firstBone, int32_t boneCount);
// Adds weight times the transform to the bone.
void AccumulateLocalTransform(LocalPose* pose, int32_t boneIndex, float weight,
                              const Skeleton* skeleton, uint32_t quaternionMode,
                              const Transform& transform);
// Adds every active control on the instance, each with its effective weight
// times its track mask's bone weight.
void AccumulateModelAnimations(ModelInstance* instance, int32_t firstBone, int32_t boneCount,
                               LocalPose* pose, uint32_t quaternionMode);
// Divides each bone's sums by its weight and normalises the orientation; a
// bone without weight takes its rest transform, or for an additive pose the
// identity (it changes nothing).
void EndLocalPoseAccumulation(LocalPose* pose, int32_t firstBone, int32_t boneCount,
                              const Skeleton* skeleton, bool additive = false);

// Composites over the bones both poses have. Modulation blends the
// composite pose into the base pose by weight times the mask's bone weight
// (weight alone without a mask): positions and scale-shear linearly,
// orientations along the shorter arc, normalised.
void ModulationCompositeLocalPose(LocalPose* basePose, float weight, const TrackMask* mask,
                                  const LocalPose* compositePose);
// Each bone whose additive transform is not the identity becomes its
// transform after the additive one (MultiplyTransforms(bone, additive)).
void ApplyAdditiveLocalPose(LocalPose* pose, const LocalPose* additivePose);
// Begin, accumulate with QUATERNION_MODE_NEAR_ACCUMULATED, end.
void SampleModelAnimations(ModelInstance* instance, int32_t firstBone, int32_t boneCount,
                           LocalPose* pose);

// The two-bone solver: turns the end bone's parent (at the joint) and
// grandparent (at its own origin) in the local pose so that the end bone's
// origin reaches the target, or points at it from the full reach when the
// target is too far or too near. The bend stays in the chain's plane, or in
// the plane of the bend hint when the chain is straight. Exact for chains
// whose world matrices carry no shear. Rebuilds the world pose of every
// bone. False when the end bone has no grandparent.
bool SolveTwoBone(const Skeleton* skeleton, int32_t endBone, const Vec3& target,
                  const Vec3& bendHint, const Matrix* offset4x4, LocalPose* localPose,
                  WorldPose* worldPose);

// Re-points every cached binding made for one animation object to another
// (tracks are bound again by name); answers the bindings moved.
int32_t RebindAnimation(const Animation* from, const Animation* to);

// Allocation: the callbacks take the caller's file and line; null restores
// the animation arena.
using AllocateCallback = void* (*)(const char* file, int line, size_t alignment, size_t bytes);
using FreeCallback = void (*)(const char* file, int line, void* memory);
void SetAllocator(AllocateCallback allocate, FreeCallback free);

}  // namespace Granny
