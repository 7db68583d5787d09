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
// The kit's data (skeletons, models, animations, track masks, mirror specs,
// meshes) is stored data used where it lies: byte-packed records whose
// pointers are self-relative 32-bit offsets (TRelPtr, TRelArray), so a
// block of them stays valid wherever it is copied, at any alignment. Read a
// stored record's fields through member access or by copying them out
// (`Transform rest = bone.LocalTransform;`): they may be unaligned, so never
// bind a reference or pointer to a Transform, Vec3, Quat or float inside a
// stored record (GetLocalPoseTransform and other kit-made objects are
// aligned). Never copy a record holding TRelPtr fields by value: its
// offsets only hold where it lies. Data from outside must
// pass its Check* call first; the calls then trust it, assert on bad
// indices and counts and return without effect. The builders below lay
// such data out in one contiguous block.
//
// Memory comes from the animation arena unless SetAllocator installs
// callbacks. One thread uses a kit object at a time.

#include "Core/Basics/MathTransform.h"
#include "Core/Basics/RelPtr.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Granny {

// Transforms.

enum : uint32_t {
    TRANSFORM_HAS_POSITION = 1,
    TRANSFORM_HAS_ORIENTATION = 2,
    TRANSFORM_HAS_SCALE_SHEAR = 4,
};

// 68 bytes: flags 0, position 4, orientation (x, y, z, w) 16, scale-shear
// 32 (row i, column j).
struct Transform {
    uint32_t Flags;
    Vec3 Position;
    Quat Orientation;
    float ScaleShear[3][3];
};
static_assert(sizeof(Transform) == 68);

// Flags 0, position 0, orientation (0, 0, 0, 1), scale-shear identity.
void MakeIdentity(Transform* transform);
// The row-vector 4x4 of the transform.
void BuildTransform4x4(const Transform& transform, Matrix* result);
// result = a after b: p maps to a(b(p)); exact for any scale-shear.
void MultiplyTransforms(const Transform& a, const Transform& b, Transform* result);
// False (and the identity) when the scale-shear is singular.
bool InvertTransform(const Transform& transform, Transform* result);

// Skeletons and models (stored records).

enum : int32_t { NO_PARENT = -1 };

using RelString = TRelPtr<const char>;  // a NUL-terminated string, or null

#pragma pack(push, 1)

struct Bone {  // 152 bytes
    RelString Name;  // 0
    int32_t ParentIndex;  // 4: NO_PARENT or below the bone's own index
    Transform LocalTransform;  // 8: the rest pose, relative to the parent
    float InverseWorld4x4[4][4];  // 76: inverse of the bone's rest world matrix
    float LODError;  // 140
    TRelPtr<uint8_t> ExtendedDataType;  // 144
    TRelPtr<uint8_t> ExtendedDataObject;  // 148
};

struct Skeleton {  // 24 bytes
    RelString Name;  // 0
    TRelArray<Bone> Bones;  // 4
    uint32_t LODType;  // 12
    TRelPtr<uint8_t> ExtendedDataType;  // 16
    TRelPtr<uint8_t> ExtendedDataObject;  // 20
};

struct MeshBinding {  // 4 bytes
    TRelPtr<uint8_t> Mesh;  // a Mesh record
};

struct Model {  // 92 bytes
    RelString Name;  // 0
    TRelPtr<Granny::Skeleton> Skeleton;  // 4
    Transform InitialPlacement;  // 8: the model's frame in its scene
    TRelArray<MeshBinding> MeshBindings;  // 76
    TRelPtr<uint8_t> ExtendedDataType;  // 84
    TRelPtr<uint8_t> ExtendedDataObject;  // 88
};

#pragma pack(pop)

static_assert(sizeof(Bone) == 152 && alignof(Bone) == 1);
static_assert(sizeof(Skeleton) == 24 && alignof(Skeleton) == 1);
static_assert(sizeof(MeshBinding) == 4 && sizeof(Model) == 92 && alignof(Model) == 1);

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
// The bone and every bone below it, from the local pose; the bone's parent
// must have been built before. Bones elsewhere keep their matrices.
void BuildWorldPoseBelow(const Skeleton* skeleton, int32_t bone, const LocalPose* localPose,
                         const Matrix* offset4x4, WorldPose* result);
// The same from the bones' rest transforms.
void BuildRestWorldPose(const Skeleton* skeleton, int32_t firstBone, int32_t boneCount,
                        const Matrix* offset4x4, WorldPose* result);

// Animations (stored records). A curve holds its keys at non-decreasing
// times with Dimension floats each: 3 for a position, 4 for an orientation
// (x, y, z, w), 9 for a scale-shear (row by row). Between two keys the
// values are blended linearly (orientations along the shorter arc, then
// normalised); before the first key the first holds and after the last the
// last. A curve without keys leaves that part of the bone at its rest value.

#pragma pack(push, 1)

struct Curve {  // 16 bytes
    int32_t Dimension;  // 0
    TRelArray<float> Times;  // 4: one per key
    TRelPtr<float> Values;  // 12: key count * Dimension
};

// A bone's keys, bound to a skeleton's bone by name.
struct TransformTrack {  // 52 bytes
    RelString Name;  // 0
    Curve Position;  // 4
    Curve Orientation;  // 20
    Curve ScaleShear;  // 36
};

struct VectorTrack {  // 24 bytes
    RelString Name;  // 0
    uint32_t TrackKey;  // 4
    Curve ValueCurve;  // 8: any dimension up to VECTOR_TRACK_MAX_DIMENSION
};

// The tracks for one model, named as the model.
struct TrackGroup {  // 20 bytes
    RelString Name;  // 0
    TRelArray<TransformTrack> TransformTracks;  // 4
    TRelArray<VectorTrack> VectorTracks;  // 12
};

struct Animation {  // 28 bytes
    RelString Name;  // 0
    float Duration;  // 4: seconds
    float TimeStep;  // 8
    float Oversampling;  // 12
    TRelArray<TRelPtr<TrackGroup>> TrackGroups;  // 16
    int32_t DefaultLoopCount;  // 24: a new control's loop count (0 for ever)
};

// The earlier animation layout: the same without DefaultLoopCount.
struct OlderAnimation {  // 24 bytes
    RelString Name;
    float Duration;
    float TimeStep;
    float Oversampling;
    TRelArray<TRelPtr<TrackGroup>> TrackGroups;
};

#pragma pack(pop)

static_assert(sizeof(Curve) == 16 && sizeof(TransformTrack) == 52 && sizeof(VectorTrack) == 24);
static_assert(sizeof(TrackGroup) == 20 && sizeof(Animation) == 28 && sizeof(OlderAnimation) == 24);

enum : int32_t { VECTOR_TRACK_MAX_DIMENSION = 256 };

int32_t GetCurveKeyCount(const Curve& curve);
int32_t GetTrackGroupCount(const Animation* animation);
// Null for an index outside the animation.
const TrackGroup* GetTrackGroup(const Animation* animation, int32_t trackGroupIndex);

// The track group named as the model (ASCII case ignored).
bool FindTrackGroupForModel(const Animation* animation, const char* modelName,
                            int32_t* trackGroupIndex);
// The curve's values at time t into result (dimension floats); false for a
// curve without keys.
bool EvaluateCurve(const Curve& curve, float t, float* result);

// Model instances.

struct ModelInstance;

// Null for a model without a skeleton.
ModelInstance* InstantiateModel(const Model* model);
// Frees the controls playing on the instance too.
void FreeModelInstance(ModelInstance* instance);
const Model* GetSourceModel(const ModelInstance* instance);
const Skeleton* GetSourceSkeleton(const ModelInstance* instance);

// Track masks (stored): a weight per bone; bones past the array take the
// default.

#pragma pack(push, 1)
struct TrackMask {  // 12 bytes, then usually the weights
    float DefaultWeight;  // 0
    TRelArray<float> BoneWeights;  // 4
};
#pragma pack(pop)
static_assert(sizeof(TrackMask) == 12);

// A mask with every weight the default, in one block from the kit's memory.
TrackMask* NewTrackMask(float defaultWeight, int32_t boneCount);
void FreeTrackMask(TrackMask* mask);
// The default weight for a bone outside the mask.
float GetTrackMaskBoneWeight(const TrackMask* mask, int32_t boneIndex);
void SetTrackMaskBoneWeight(TrackMask* mask, int32_t boneIndex, float weight);

// Mirroring: bone i takes the sample of bone MirrorBones[i], reflected in
// the plane across the axis in the low two bits of flags[i] (0 x, 1 y, 2 z;
// 3 leaves the sample unreflected).

enum : uint8_t {
    MIRROR_AXIS_X = 0,
    MIRROR_AXIS_Y = 1,
    MIRROR_AXIS_Z = 2,
    MIRROR_AXIS_NONE = 3,
    MIRROR_AXIS_MASK = 3,
};

enum : int32_t { MIRROR_MAX_BONES = 0x10000 };

// Stored: this 16-byte header, then BoneCount 16-bit bone indices and
// BoneCount flag bytes; both offsets count from the header's first byte.
#pragma pack(push, 1)
struct MirrorSpec {
    uint32_t Reserved;  // 0: 0
    int32_t BoneCount;  // 4
    uint32_t MirrorBonesOffset;  // 8
    uint32_t FlagsOffset;  // 12
};
#pragma pack(pop)
static_assert(sizeof(MirrorSpec) == 16);

// 16 + 3 * boneCount.
size_t GetMirrorSpecSize(int32_t boneCount);
// Lays a spec out in caller memory of GetMirrorSpecSize bytes (any
// alignment), each bone its own mirror on the axis; null when it does not fit.
MirrorSpec* NewMirrorSpecInPlace(int32_t boneCount, uint8_t axis, void* memory, size_t size);
// Bone i's mirror bone and flags; i itself and MIRROR_AXIS_NONE outside.
int32_t GetMirrorBone(const MirrorSpec* spec, int32_t boneIndex);
uint8_t GetMirrorFlags(const MirrorSpec* spec, int32_t boneIndex);
void SetMirrorBone(MirrorSpec* spec, int32_t boneIndex, int32_t mirrorBone);
void SetMirrorFlags(MirrorSpec* spec, int32_t boneIndex, uint8_t flags);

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

// Mirrors by name: the callback writes the name of the bone that mirrors
// `name` into `mappedName` (capacity bytes, NUL-terminated; the name itself
// when there is none). Each bone of the skeleton whose mapped name is a bone
// of the skeleton (ASCII case ignored) takes that bone as its mirror; the
// others keep theirs. False when the MirrorSpec's bone count is not the
// skeleton's.
using MirrorNameCallback = void (*)(const char* name, char* mappedName, size_t capacity,
                                    void* userData);
bool SetMirrorBonesByName(MirrorSpec* spec, const Skeleton* skeleton,
                          MirrorNameCallback callback, void* userData);

// Meshes (stored): vertices of a named vertex type, 16-bit triangle
// indices, and the bones and materials they are bound to by name.

#pragma pack(push, 1)

struct VertexData {  // 20 bytes
    TRelArray<RelString> ComponentNames;  // 0: the vertex type's members, in order
    uint32_t VertexSize;  // 8: bytes per vertex
    uint32_t VertexCount;  // 12
    TRelPtr<uint8_t> Vertices;  // 16: VertexCount * VertexSize bytes
};

struct MorphTarget {  // 24 bytes
    RelString ScalarName;  // 0
    VertexData Vertices;  // 4
};

struct MaterialBinding {  // 8 bytes
    RelString MaterialName;  // 0
    int32_t MaterialIndex;  // 4: the material's own index, or -1
};

struct BoneBinding {  // 4 bytes
    RelString BoneName;  // 0
};

struct Mesh {  // 56 bytes
    RelString Name;  // 0
    VertexData PrimaryVertices;  // 4
    TRelArray<MorphTarget> MorphTargets;  // 24
    TRelArray<uint16_t> Indices;  // 32: triangle list, each below the vertex count
    TRelArray<MaterialBinding> MaterialBindings;  // 40
    TRelArray<BoneBinding> BoneBindings;  // 48
};

#pragma pack(pop)

static_assert(sizeof(VertexData) == 20 && sizeof(MorphTarget) == 24);
static_assert(sizeof(MaterialBinding) == 8 && sizeof(BoneBinding) == 4 && sizeof(Mesh) == 56);

enum : uint32_t {
    MESH_MAX_VERTEX_SIZE = 1024,
    MESH_MAX_VERTEX_COMPONENTS = 64,
};

// Checks. Each verifies the data against its bytes before the kit uses it:
// every pointer's target and every array (count times record size, without
// overflow) inside the bytes, records at any alignment, strings
// NUL-terminated inside the bytes, curve dimensions 3, 4 and 9 for transform
// tracks and 1 to VECTOR_TRACK_MAX_DIMENSION for vector tracks, key times
// finite and non-decreasing, orientations finite, parent indices NO_PARENT
// or below their bone, mirror bone counts equal to the skeleton's and each
// mirror index below it, weights finite, mesh indices below the vertex
// count. A blob's root record is at its first byte. The arrays reached may
// share bytes, but together hold at most eight times the checked bytes, so
// a check's work is bounded by its input.

bool CheckAnimation(const void* bytes, size_t size);
bool CheckOlderAnimation(const void* bytes, size_t size);
bool CheckTrackMask(const void* bytes, size_t size);
// The bone count is the skeleton's that the MirrorSpec is for.
bool CheckMirrorSpec(const void* bytes, size_t size, int32_t boneCount);
bool CheckMesh(const void* bytes, size_t size);
// The record and everything it reaches must lie in rangeBegin .. +rangeSize.
// A model's skeleton (null allowed) and meshes are checked too.
bool CheckSkeleton(const Skeleton* skeleton, const void* rangeBegin, size_t rangeSize);
bool CheckModel(const Model* model, const void* rangeBegin, size_t rangeSize);

// The root record of a blob that passed its check.
const Animation* AnimationFromBlob(const void* bytes);
const TrackMask* TrackMaskFromBlob(const void* bytes);
const MirrorSpec* MirrorSpecFromBlob(const void* bytes);
const Mesh* MeshFromBlob(const void* bytes);

// A checked blob of the older layout as a blob of the current one (default
// loop count 1), appended to out; answers the new blob's offset in out.
uint32_t ConvertOlderAnimation(const void* bytes, size_t size, std::vector<uint8_t>* out);

// Builders. Each appends one block to out, its root record first, and
// answers the root's offset in out (the blob starts there). Curve values
// are key count * dimension floats.

struct CurveDesc {
    int32_t dimension = 0;
    std::vector<float> times;
    std::vector<float> values;
};

struct TransformTrackDesc {
    std::string name;
    CurveDesc position;  // dimension 3
    CurveDesc orientation;  // 4
    CurveDesc scaleShear;  // 9
};

struct VectorTrackDesc {
    std::string name;
    uint32_t trackKey = 0;
    CurveDesc values;
};

struct TrackGroupDesc {
    std::string name;
    std::vector<TransformTrackDesc> transformTracks;
    std::vector<VectorTrackDesc> vectorTracks;
};

struct AnimationDesc {
    std::string name;
    float duration = 0.0f;
    float timeStep = 0.0f;
    float oversampling = 1.0f;
    int32_t defaultLoopCount = 1;
    std::vector<TrackGroupDesc> trackGroups;
};

struct BoneDesc {
    std::string name;
    int32_t parentIndex = NO_PARENT;
    Transform localTransform{};
    Matrix inverseWorld4x4{};
    float lodError = 0.0f;
};

struct SkeletonDesc {
    std::string name;
    std::vector<BoneDesc> bones;
    uint32_t lodType = 0;
};

struct VertexDataDesc {
    std::vector<std::string> componentNames;
    uint32_t vertexSize = 0;
    std::vector<uint8_t> vertices;  // a whole number of vertices
};

struct MorphTargetDesc {
    std::string scalarName;
    VertexDataDesc vertices;
};

struct MaterialBindingDesc {
    std::string materialName;
    int32_t materialIndex = -1;
};

struct MeshDesc {
    std::string name;
    VertexDataDesc vertices;
    std::vector<MorphTargetDesc> morphTargets;
    std::vector<uint16_t> indices;
    std::vector<MaterialBindingDesc> materialBindings;
    std::vector<std::string> boneNames;
};

struct ModelDesc {
    std::string name;
    SkeletonDesc skeleton;
    Transform initialPlacement{};
    std::vector<MeshDesc> meshes;
};

struct TrackMaskDesc {
    float defaultWeight = 1.0f;
    std::vector<float> boneWeights;
};

struct MirrorSpecDesc {
    std::vector<uint16_t> mirrorBones;
    std::vector<uint8_t> flags;  // as many as mirrorBones
};

uint32_t BuildAnimation(const AnimationDesc& desc, std::vector<uint8_t>* out);
uint32_t BuildSkeleton(const SkeletonDesc& desc, std::vector<uint8_t>* out);
uint32_t BuildModel(const ModelDesc& desc, std::vector<uint8_t>* out);
uint32_t BuildTrackMask(const TrackMaskDesc& desc, std::vector<uint8_t>* out);
uint32_t BuildMirrorSpec(const MirrorSpecDesc& desc, std::vector<uint8_t>* out);
uint32_t BuildMesh(const MeshDesc& desc, std::vector<uint8_t>* out);

// Controls: one animation played on model instances. The clock is the
// caller's time; the local clock is the time in the animation, which runs
// with the clock and wraps at the duration for the loop count (0 loops for
// ever; a new control takes the animation's DefaultLoopCount).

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

// Control flags: a word per control (0 for a new one) for the caller's bits
// and these two, which callers set when they end a control at a clock:
enum : uint32_t {
    // Once complete the control weighs nothing.
    CONTROL_FLAG_SILENT_WHEN_COMPLETE = 0x40,
    // Once complete the local clock stays where it was at the completion clock.
    CONTROL_FLAG_HOLD_AT_COMPLETION = 0x80,
};
uint32_t GetControlFlags(const Control* control);
void SetControlFlags(Control* control, uint32_t flags);

enum : int32_t { CONTROL_USER_DATA_COUNT = 3 };
// CONTROL_USER_DATA_COUNT slots of the caller's.
void** GetControlUserDataArray(Control* control);

// The vector track with the key in the group the control plays on the
// instance, at the control's clamped local clock, into result; false when
// there is none or it has more values than capacity.
bool SampleControlVectorTrack(const Control* control, const ModelInstance* instance,
                              uint32_t trackKey, float* result, int32_t capacity);

// The controls playing on an instance, each through its target there (one
// per track group it plays on the instance), the newest first.
struct ControlTarget;
ControlTarget* GetFirstInstanceTarget(const ModelInstance* instance);
ControlTarget* GetNextInstanceTarget(const ControlTarget* target);
Control* GetTargetControl(const ControlTarget* target);
// The track mask the control plays with on that instance, or null.
const TrackMask* GetTargetTrackMask(const ControlTarget* target);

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
// target is too far or too near. The bend stays in the chain's plane; a
// straight chain bends in the plane whose normal is the bend hint (its part
// across the chain). Exact for chains
// whose world matrices carry no shear. Rebuilds the world pose of every
// bone. False when the end bone has no grandparent.
// Hyperextension: past (1 - start) of the full reach the chain stretches
// only scale times as fast as the target recedes (HyperExtendedReach), so
// the joint does not snap straight; start 0 turns it off.
bool SolveTwoBone(const Skeleton* skeleton, int32_t endBone, const Vec3& target,
                  const Vec3& bendHint, const Matrix* offset4x4, LocalPose* localPose,
                  WorldPose* worldPose, float hyperExtensionStart = 0.0f,
                  float hyperExtensionScale = 1.0f);
// The base-to-end distance the solver aims for at a target distance (already
// held to the reachable range) with that full reach.
float HyperExtendedReach(float distance, float fullReach, float start, float scale);

// Re-points every cached binding made for one animation object to another
// (tracks are bound again by name); answers the bindings moved.
int32_t RebindAnimation(const Animation* from, const Animation* to);

// Allocation: the callbacks take the caller's file and line; null restores
// the animation arena.
using AllocateCallback = void* (*)(const char* file, int line, size_t alignment, size_t bytes);
using FreeCallback = void (*)(const char* file, int line, void* memory);
void SetAllocator(AllocateCallback allocate, FreeCallback free);

}  // namespace Granny
