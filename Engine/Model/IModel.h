#pragma once
// The interfaces the model subsystem hands out: IModel, its listener
// IModelNotify and the animation data source. Operations are declared in slot
// order; nothing depends on the vtable layout, but later code fills them
// without reshaping. Models live and animate on the client context thread.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathQuat.h"
#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/Token/Token.h"

#include <cstdint>
#include <vector>

class CIGrGeoset;
class CIGrMaterial;
class CIGrModel;
class CIGrScene;
class CIGrTexture;
class IAnimationControl;
class IGrDebugModel;
class IGrDebugRender2d;
class IModel;
class ITriangleCollector;
struct BoneScaleEntry;
struct BoneScaleSet;
struct ModelBoneConstraintDesc;
struct ModelRootMotion;

namespace Audio {
class IEmitter;
class IScript;
}  // namespace Audio

// One property of a model's files as IModel::GetProperties copies it.
struct ModelPropertyValue {
    Token64 token;
    uint32_t type;
    uint64_t value;  // both words for type 2, else the low word
    char16_t* text;  // a string value's own copy, or null
};

// The caller's property list; it frees the text copies.
struct ModelPropertyArray {
    TFArray<ModelPropertyValue> entries;

    ModelPropertyArray() = default;
    ModelPropertyArray(const ModelPropertyArray&) = delete;
    ModelPropertyArray& operator=(const ModelPropertyArray&) = delete;
    ~ModelPropertyArray() { Clear(); }
    void Clear();
};

namespace Granny {
struct Transform;
}

namespace NModel {
class CModelFile;
struct ModelAnimBankDirectory;
struct ModelAnimSource;
struct ModelMaterialRecords;
struct ModelVisTrackBones;
}  // namespace NModel

// Bits of the model's 64-bit flag word.
enum : uint64_t {
    MODEL_FLAG_MIRRORED = 1ull << 2,
    MODEL_FLAG_WORLD_MATRICES_LOCKED = 1ull << 6,
    MODEL_FLAG_COMPUTE = 1ull << 8,
    MODEL_FLAG_DEFERRED_LINK = 1ull << 9,
    MODEL_FLAG_LOAD_NOW = 1ull << 10,
    MODEL_FLAG_ANIMATION_REQUESTED = 1ull << 17,
    MODEL_FLAG_IGNORE_ZERO_POSE = 1ull << 18,
    MODEL_FLAG_DEFORM_VARIANT = 1ull << 19,
    MODEL_FLAG_EFFECTS_STOPPED = 1ull << 20,
    MODEL_FLAG_ANIMATE_PENDING = 1ull << 21,
    MODEL_FLAG_POSE_SAMPLED = 1ull << 23,
    MODEL_FLAG_BILLBOARD_BONES = 1ull << 24,
    MODEL_FLAG_HAS_MORPHS = 1ull << 25,
    MODEL_FLAG_NO_COMPUTE = 1ull << 26,
    MODEL_FLAG_HIDDEN = 1ull << 28,
    MODEL_FLAG_SAMPLED_THIS_FRAME = 1ull << 29,
    MODEL_FLAG_LINKED = 1ull << 30,
    MODEL_FLAG_LOAD_FINALIZED = 1ull << 31,
    MODEL_FLAG_MORPH_WEIGHTS_CHANGED = 1ull << 32,
    MODEL_FLAG_ANIMATE_NOT_NEEDED = 1ull << 33,
    MODEL_FLAG_ANIMATE_NEED_KNOWN = 1ull << 34,
    MODEL_FLAG_ZERO_POSE_MISSING = 1ull << 35,
    MODEL_FLAG_PARENT_HIDDEN = 1ull << 36,
    MODEL_FLAG_RATE_JITTER = 1ull << 42,
    MODEL_FLAG_CALLER = 1ull << 43,
    MODEL_FLAG_EFFECT_DEFAULTS_DIRTY = 1ull << 44,
    MODEL_FLAG_FORCE_LOAD = 1ull << 46,
    MODEL_FLAG_TRANSFORM_DIRTY = 1ull << 47,
    MODEL_FLAG_WORLD_POSE_VALID = 1ull << 50,
    MODEL_FLAG_ANIMATING_NOW = 1ull << 51,
    MODEL_FLAG_HEAD_CONSTRAINT_DONE = 1ull << 63,
};

// A morph target's weight.
struct ModelMorphWeight {
    Token64 token;
    float weight;
    uint32_t value;
};

// Request flags of ModelAnimRequest::flags (kept by the control).
enum : uint32_t {
    MODEL_ANIM_FLAG_NO_REPLACE = 0x01,
    MODEL_ANIM_FLAG_LOOP_COMPOUND = 0x04,
    MODEL_ANIM_FLAG_NOTIFY_MISSING = 0x08,
    MODEL_ANIM_FLAG_QUIET = 0x10,
    MODEL_ANIM_FLAG_MIRROR = 0x20,
    MODEL_ANIM_FLAG_HOLD = 0x40,
    MODEL_ANIM_FLAG_LOAD_NOW = 0x80,
};

// The pose a freshly loaded model plays when nobody asked for anything.
inline constexpr Token64 ZERO_POSE_TOKEN = 0x0000002CDF07C8BAull;

// One animation request, read during the call only.
struct ModelAnimRequest {
    Token64 token;             // animation to play, never 0
    uint32_t replace;          // ease out the layer's controls of same or lower priority
    uint32_t flags;            // MODEL_ANIM_FLAG_
    float weight;              // initial weight of the control
    float startDelay;          // seconds after the model's animation clock
    float easeIn;              // seconds; negative: none
    float easeOut;             // seconds before the end; below 0.000001: none
    float playTime;            // negative loops for ever, 0 plays to the end
    float startOffset;         // time inside the clip to start at
    uint32_t quaternionMode;   // 0 to 3
    uint32_t maskTokenCount;   // entries of maskTokens
    const Token64* maskTokens; // track masks that form the control's bone mask
    const Transform* rootTransform;
};

// The defaults with token 0.
void ModelAnimRequestInit(ModelAnimRequest* request);
// The defaults with the given token.
void ModelAnimRequestInitToken(ModelAnimRequest* request, Token64 token);

// Called at the start of every pose push with the model, its context and 0.
using ModelPrePushCallback = void (*)(IModel* model, void* context, uint32_t phase);
// Pushes a constrained bone's end position (world space) out of collision
// with a sphere of radius around it: nonzero when it wrote the moved point.
using ModelCollisionCallback = int (*)(IModel* model, const Vec3& end, float radius, Vec3* outEnd,
                                       void* context);
// The world's answer to a segment probe: nonzero when it hits the ground.
using ModelWorldCallback = int (*)(const Vec3& start, const Vec3& end, Vec3* outHit,
                                   Vec3* outNormal, int flag, void* data);
// Receives the clips a model's advance played: each clip's token with the
// clock it started from and the clock it reached.
using ModelSoundEventCallback = void (*)(IModel* model, uint32_t count, const Token64* tokens,
                                         const float* startTimes, const float* endTimes);

// Watches a model. Calls come newest listener first, on the model's thread.
class IModelNotify {
public:
    // The model finished loading and is finalized.
    virtual void OnModelLoaded(IModel* model) = 0;
    // The model is being destroyed.
    virtual void OnModelDestroyed(IModel* model) = 0;
    // Foot IK planted a foot.
    virtual void OnFootstep(IModel* model, uint32_t leg, const Vec3& position,
                            const Vec3& normal) = 0;
    // A requested animation and its fallbacks exist in no bank.
    virtual void OnAnimationMissing(Token64 animation) = 0;
    // Playback crossed an animation event marker.
    virtual void OnAnimationEvent(IModel* model, Token64 event) = 0;

protected:
    ~IModelNotify() = default;
};

// The one interface through which the client uses a model. The count is a
// plain counter: models are used on one thread.
class IModel : public IRefCount {
public:
    // Slots 0-2: Release, AddRef, GetRefCount; slot 3: the destructor.

    // Appends a listener (no duplicate test).
    virtual void RegisterNotifier(IModelNotify* listener) = 0;
    // Removes the first registration of a listener.
    virtual void UnregisterNotifier(IModelNotify* listener) = 0;
    // Animates at once with zero elapsed time, then updates the appearance.
    virtual void AnimateNow() = 0;
    // Stores the animation rate and clears the rate jitter.
    virtual void SetAnimationRate(float rate) = 0;
    // The animation rate, 1.0 without a layer set.
    virtual float GetAnimationRate() const = 0;
    // Sets or clears MODEL_FLAG_RATE_JITTER.
    virtual void SetAnimationRateJitter(bool on) = 0;
    virtual bool GetAnimationRateJitter() const = 0;
    // Sets or clears MODEL_FLAG_CALLER.
    virtual void SetCallerFlag(bool on) = 0;
    virtual bool GetCallerFlag() const = 0;
    // Creates or replaces the local-orientation control of a bone.
    virtual void StartLocalOrientationControl(Token64 bone, const Quat& ori0,
                                              const Quat& ori1, float t) = 0;
    // Removes the local-orientation control of a bone.
    virtual void StopLocalOrientationControl(Token64 bone) = 0;
    // Blends the control's orientation: nlerp(ori0, ori1, t clamped 0..1).
    virtual void SetLocalOrientationControl(Token64 bone, float t) = 0;
    // Adds a bank from a file image in memory.
    virtual void AddAnimationBankData(const void* data, uint32_t bytes) = 0;
    // Adds the bank file of that name.
    virtual void AddAnimationBank(const char16_t* fileName) = 0;
    // Adds every import of the own bank.
    virtual void AddImportedAnimationBanks() = 0;
    // Removes every bank named in the own bank's imports.
    virtual void RemoveImportedAnimationBanks() = 0;
    // Plays one request.
    virtual void PlayAnimation(uint32_t layerId, const ModelAnimRequest* request) = 0;
    // Plays one request, writing the control id or 0.
    virtual void PlayAnimation(uint32_t layerId, const ModelAnimRequest* request,
                               unsigned* outControlId) = 0;
    // Plays one request, writing the control or null.
    virtual void PlayAnimation(uint32_t layerId, const ModelAnimRequest* request,
                               IAnimationControl** outControl) = 0;
    // Plays count requests.
    virtual void PlayAnimations(uint32_t layerId, uint32_t count,
                                const ModelAnimRequest* requests) = 0;
    // Plays count requests, writing each control id or 0.
    virtual void PlayAnimations(uint32_t layerId, uint32_t count,
                                const ModelAnimRequest* requests, unsigned* outControlIds) = 0;
    // Resolves the tokens and makes one control per request on the layer.
    virtual void PlayAnimations(uint32_t layerId, uint32_t count,
                                const ModelAnimRequest* requests,
                                IAnimationControl** outControls) = 0;
    // Stops every control of the layer.
    virtual void StopLayer(uint32_t layerId, float fadeTime) = 0;
    // Finishes the loop of every control of the layer.
    virtual void FinishLayerLoops(uint32_t layerId, float fadeTime, bool atLoopEnd) = 0;
    // Stops every control of every layer.
    virtual void StopAllLayers(float fadeTime) = 0;
    // Finishes the loop of every control of every layer.
    virtual void FinishAllLayerLoops(float fadeTime, bool atLoopEnd) = 0;
    // Gets or creates the layer and sets its bone mask.
    virtual void SetLayerMask(uint32_t layerId, uint32_t count, const Token64* maskTokens) = 0;
    // Releases an existing layer's bone mask.
    virtual void ClearLayerMask(uint32_t layerId) = 0;
    // The layer's weight, 0.0 when absent.
    virtual float GetLayerWeight(uint32_t layerId) const = 0;
    // Gets or creates the layer; weight clamped to 0..1.
    virtual void SetLayerWeight(uint32_t layerId, float weight) = 0;
    // Whether any control exists.
    virtual bool HasControls() const = 0;
    // The live control of that id, or null.
    virtual IAnimationControl* FindControl(uint32_t id) = 0;
    virtual const IAnimationControl* FindControl(uint32_t id) const = 0;
    // Appends every live control.
    virtual void GetControls(TFArray<IAnimationControl*>* out) = 0;
    virtual void GetControls(TFArray<IAnimationControl*>* out) const = 0;
    // Fills out with the layer's controls.
    virtual void GetLayerControls(uint32_t layerId, TFArray<IAnimationControl*>* out) = 0;
    // Fills out with the layer ids, ascending.
    virtual void GetLayerIds(TFArray<unsigned>* out) const = 0;
    // Whether the skeleton has mirror data (a MirrorSpec).
    virtual bool HasMirrorSpecification() const = 0;
    // Sets or clears MODEL_FLAG_MIRRORED.
    virtual void SetMirrored(bool on) = 0;
    // Stores the callback run at the start of every pose push.
    virtual void SetPrePushCallback(ModelPrePushCallback callback, void* context) = 0;
    // Stores the bone constraints' collision test.
    virtual void SetCollisionCallback(ModelCollisionCallback callback, void* context) = 0;
    // Whether the model holds a bone constraint.
    virtual bool HasBoneConstraints() const = 0;
    // Adds or updates the constraint of the desc's bone; 1/0.
    virtual int AddBoneConstraint(const ModelBoneConstraintDesc* desc) = 0;
    // Frees every constraint.
    virtual void RemoveAllBoneConstraints() = 0;
    // Removes the constraint of that bone.
    virtual void RemoveBoneConstraint(Token64 bone) = 0;
    // Exports every constraint as a desc.
    virtual void GetBoneConstraints(std::vector<ModelBoneConstraintDesc>* out) const = 0;
    // Sets the parameters of an existing constraint; 1/0.
    virtual int UpdateBoneConstraint(const ModelBoneConstraintDesc* desc) = 0;
    // Keeps the entries with |weight| > 0.000001 and marks the weights changed.
    virtual void SetMorphWeights(uint32_t count, const ModelMorphWeight* entries) = 0;
    // Replaces the geometry with other files and re-queues the model.
    virtual void SetGeometryFiles(uint32_t fileCount, const char16_t* const* fileNames,
                                  uint32_t blitSourceCount, const Token64* blitIds,
                                  CIGrTexture* const* blitTextures) = 0;
    // The submodel material's file name.
    virtual void GetSubmodelMaterialName(uint32_t submodel, char16_t* out,
                                         uint32_t outChars) const = 0;
    // An override that restores the submodels' own material.
    virtual uint32_t ResetMaterial(Token64 material) = 0;
    // Overrides a material by a material file and textures.
    virtual uint32_t SetMaterialOverride(const char16_t* fileName, Token64 material,
                                         uint32_t textureCount, CIGrTexture* const* textures,
                                         uint32_t materialFlags, uint32_t sortOrder,
                                         bool propagate) = 0;
    // Overrides a material by a renderer material.
    virtual uint32_t SetMaterialOverrideMaterial(CIGrMaterial* replacement, Token64 material,
                                                 bool propagate) = 0;
    // Shader-constant override for all submodels.
    virtual void SetShaderConstant(uint32_t id, const float value[4], uint32_t onlyDeclared) = 0;
    // Shader-constant override for one submodel.
    virtual void SetSubmodelShaderConstant(uint32_t id, const float value[4], uint32_t submodel,
                                           uint32_t onlyDeclared) = 0;
    // Stores and sends a static texture transform.
    virtual void SetSubmodelTexTransform(uint32_t submodel, uint32_t input,
                                         const Transform& transform) = 0;
    // The texture transform for each submodel of that material.
    virtual void SetMaterialTexTransform(Token64 material, uint32_t input,
                                         const Transform& transform) = 0;
    // The texture transform for each texture with that blit id.
    virtual void SetBlitTexTransform(Token64 material, Token64 blitId,
                                     const Transform& transform) = 0;
    // Stores the IK world-query callback; null also clears foot-IK and terrain callbacks.
    virtual void IKSetWorldCallback(ModelWorldCallback callback, void* userData) = 0;
    // Whether IK is present and doing something.
    virtual bool IsIKActive() const = 0;
    // Turns aim IK on or off over blendTime.
    virtual void AimIKEnable(bool enable, float blendTime, bool freeWhenOff) = 0;
    // 1 when aim IK is on and not fading out.
    virtual int IsAimIKOn() const = 0;
    // The aim configuration last applied, 0 when none.
    virtual Token64 AimIKGetConfig() const = 0;
    // Requests an aim configuration.
    virtual void AimIKSetConfig(Token64 config) = 0;
    // Aims from origin at target.
    virtual void AimIKSetTarget(const Vec3& origin, const Vec3& target) = 0;
    // AimIKSetTarget with the same point twice.
    virtual void AimIKSetTargetPoint(const Vec3& target) = 0;
    // Keeps the offset between origin and target.
    virtual void AimIKKeepTargetOffset(bool keep) = 0;
    // The bones the aim direction runs between.
    virtual void AimIKSetSourceBones(Token64 eyeBone, Token64 directionBone) = 0;
    // Replaces the aim chain.
    virtual void AimIKSetJoints(Token64 eyeBone, Token64 directionBone, uint32_t count,
                                const Token64* bones, const float* weights, const float* limits,
                                const float* rates, bool normalize) = 0;
    // Yaw and pitch limits and the minimum forward.
    virtual void AimIKSetParams2(float yawLimit, float pitchDownLimit, float pitchUpLimit,
                                 float minForward) = 0;
    // Sets each joint's curve type.
    virtual void AimIKSetFrustum(uint32_t count, const int* curveTypes) = 0;
    // Target speed in units per second.
    virtual void AimIKSetTargetSpeed(float unitsPerSecond) = 0;
    // 1: reference direction from eye bone to direction bone.
    virtual void AimIKSetDirectionFromBones(int mode) = 0;
    // A joint's angular speed.
    virtual void AimIKSetJointSpeed(uint32_t index, float radiansPerSecond) = 0;
    // Height of the eye bone (or head rest height) above the model origin.
    virtual float AimIKGetEyeHeight() const = 0;
    // Turns the eyes of aim IK on or off.
    virtual void AimIKEnableEyes(bool enable) = 0;
    virtual bool AimIKIsEyesOn() const = 0;
    // The eyes' weight.
    virtual void AimIKSetEyesWeight(float weight) = 0;
    // Sets or clears component flag bit 0.
    virtual void FootIKSuspend(bool suspend) = 0;
    virtual bool IsFootIKSuspended() const = 0;
    // Component flag bit 1, kept for callers.
    virtual void IKSetUserFlag(bool on) = 0;
    virtual bool IKGetUserFlag() const = 0;
    // Turns foot IK on with a ground probe; null disables.
    virtual void FootIKEnable(ModelWorldCallback groundCallback, void* userData) = 0;
    // Ankles, probe reuse distance and knee limits.
    virtual void FootIKSetParams(uint32_t count, const Token64* ankles, float ignored,
                                 float probeReuseDistance, const float* kneeLimits) = 0;
    // Knee axes by axis tokens; returns min(count, 4).
    virtual uint32_t FootIKSetKneeAxii(uint32_t count, const Token64* axisTokens) = 0;
    // Quadruped foot-IK set-up with bone tokens.
    virtual void FootIKSetQuadrupedByToken(float kneePush, uint32_t count, const int32_t* quadLegs,
                                           const Vec3& front, const Vec3& back, Token64 bodyA,
                                           Token64 bodyB, uint32_t clavicleCount,
                                           const Token64* clavicles, float ignored,
                                           float frontFollow, float backFollow) = 0;
    // Quadruped foot-IK set-up with bone names.
    virtual void FootIKSetQuadruped(float kneePush, uint32_t count, const int32_t* quadLegs,
                                    const Vec3& front, const Vec3& back, const char* bodyA,
                                    const char* bodyB, uint32_t clavicleCount,
                                    const char* const* clavicles, float ignored,
                                    float frontFollow, float backFollow) = 0;
    virtual void FootIKDisable() = 0;
    virtual bool IsFootIKOn() const = 0;
    virtual void FootIKSetActive(bool active) = 0;
    // Turns every arm chain on or off over time.
    virtual void ArmIKEnableAll(bool enable, float time) = 0;
    // Turns one arm chain on or off.
    virtual void ArmIKEnable(uint32_t index, bool enable, float time, bool orientHand) = 0;
    // 1 when an arm chain is on and not fading out.
    virtual int IsArmIKHolding() const = 0;
    // 1 when an arm chain is fading out.
    virtual int IsArmIKFading() const = 0;
    // Sets up one arm.
    virtual void ArmIKSetArm(uint32_t index, Token64 hand, const Vec3& palmAxis,
                             float smoothTime) = 0;
    // Sets up the arms from strided token and axis arrays.
    virtual void ArmIKSetArmsByToken(uint32_t count, const Token64* hands, const Vec3* palmAxes,
                                     float smoothTime, uint32_t tokenStride,
                                     uint32_t axisStride) = 0;
    // Sets up the arms by hand bone names.
    virtual void ArmIKSetArms(uint32_t count, const char* const* handNames, const Vec3* palmAxes,
                              float smoothTime) = 0;
    virtual void ArmIKSetTarget(uint32_t index, const Vec3& position) = 0;
    virtual void ArmIKSetTargetNormal(uint32_t index, const Vec3& normal) = 0;
    // Terrain orientation computed but not applied.
    virtual void TerrainOrientSetComputeOnly(bool on) = 0;
    virtual bool TerrainOrientIsComputeOnly() const = 0;
    // Turns terrain orientation on or off; 1/0.
    virtual int TerrainOrientEnable(bool enable) = 0;
    virtual bool IsTerrainOrientOn() const = 0;
    // The probe and its smoothing.
    virtual void TerrainOrientSetParams(ModelWorldCallback callback, const Vec3& probeDirection,
                                        float probeAbove, float probeBelow, float smoothTime,
                                        void* userData, float fadeTime) = 0;
    virtual void TerrainOrientSetSpineBones(uint32_t count, const Token64* bones) = 0;
    virtual void TerrainOrientSetProbes(uint32_t count, const Vec3* offsets,
                                        const float* weights) = 0;
    virtual void TerrainOrientSetClamps(uint32_t count, const Vec3* axes, const float* limitsA,
                                        const float* limitsB) = 0;
    virtual uint32_t TerrainOrientGetClampCount() const = 0;
    virtual void TerrainOrientGetClamps(uint32_t count, Vec3* axes, float* limitsA,
                                        float* limitsB) const = 0;
    // Links a child to a parent bone, or defers the link until loaded.
    virtual uint32_t LinkModel(Token64 parentBone, IModel* child, Token64 childBone,
                               uint32_t linkFlags, const Transform* linkTransform) = 0;
    // Unlinks a child.
    virtual void UnlinkModel(IModel* child) = 0;
    // Unlinks a child from a bone's record.
    virtual void UnlinkModelFromBone(Token64 parentBone, IModel* child) = 0;
    // Sets, adds or (flags 0) removes a bone-tracking record; bit 0 position, bit 1 orientation.
    virtual void SetBoneTracking(uint32_t boneIndex, Transform* transform, uint32_t flags) = 0;
    // 1 when removed or no layer set, 0 when absent.
    virtual int RemoveBoneTracking(uint32_t boneIndex) = 0;
    // Linked or waiting for a link.
    virtual bool IsLinked() const = 0;
    // Does nothing.
    virtual void Reserved119(uint32_t unused) = 0;
    // Every cloth draws itself.
    virtual void DrawClothDebug(IGrDebugModel* drawer) = 0;
    // Spheres at each effect wind for far and near distance.
    virtual void DrawWindDebug(IGrDebugModel* drawer) = 0;
    // Every lightning system draws itself.
    virtual void DrawLightningDebug(IGrDebugModel* drawer) = 0;
    // Every cloud and the scene's cloud debug view.
    virtual void DrawCloudDebug(IGrDebugModel* drawer, CIGrScene* scene) = 0;
    // Every streak draws its anchors.
    virtual void DrawStreakDebug(IGrDebugModel* drawer) = 0;
    // Creates, updates or destroys the debug visualisation.
    virtual void SetDebugVis(uint32_t displayFlags) = 0;
    // Screen labels of the vertex numbers.
    virtual void DebugVisCall1(IGrDebugRender2d* render2d) = 0;
    // Screen labels of the bones, filtered by name when filter is set.
    virtual void DebugVisCall2(IGrDebugRender2d* render2d, bool showIndex,
                               const char* filter) = 0;
    // The mode word of the debug visualisation.
    virtual void DebugVisSet(uint32_t mode) = 0;
    // Export of a one-mesh model without animations: geoset, textures, constants; 0 on failure.
    virtual uint32_t GetClusterData(CIGrGeoset** outGeoset, CIGrTexture** outTextures,
                                    uint32_t* inOutTextureCount, const uint32_t* constantIds,
                                    float (*outConstants)[4], uint32_t constantCount) = 0;
    // Wide name of the root bank file, null when none.
    virtual const char16_t* GetName() const = 0;
    virtual uint32_t GetSubmodelCount() const = 0;
    // Bit 0 finalized with a skeleton, bit 1 bank files ready.
    virtual uint32_t IsReady(uint32_t flags) = 0;
    // Whether every animation-bank file is ready.
    virtual bool AreBankFilesReady() = 0;
    // Box of the renderer model, zero without one.
    virtual void GetBounds(Vec3* outMin, Vec3* outMax) const = 0;
    // Upright bounding cylinder, zeros without a renderer model.
    virtual void GetBoundingCylinder(float outCentre[2], float* outRadius,
                                     float outZRange[2]) const = 0;
    // Bounding sphere, zero without a renderer model.
    virtual void GetBoundingSphere(Vec3* outCentre, float* outRadius) const = 0;
    // Appends the static triangles per instance transform.
    virtual void CollectTriangles(const Transform& transform, ITriangleCollector* collector,
                                  bool applyInstance) const = 0;
    // Ray test against the renderer model; 0 without one.
    virtual int IntersectRay(const Vec3& start, const Vec3& end, float radius,
                             float* outDistance, uint32_t* outSubmodel,
                             uint32_t* outValue) const = 0;
    virtual int IntersectRay2(const Vec3& start, const Vec3& end, float radius,
                              float* outDistance, uint32_t* outSubmodel,
                              uint32_t* outValue) const = 0;
    // Whether the flag property is set.
    virtual bool HasProperty(Token64 property) const = 0;
    virtual float GetFloatProperty(Token64 property, float defaultValue) const = 0;
    virtual int GetIntProperty(Token64 property, int defaultValue) const = 0;
    virtual uint64_t GetU64Property(Token64 property, uint64_t defaultValue) const = 0;
    // Copies the properties into the caller's array.
    virtual void GetProperties(ModelPropertyArray* props) const = 0;
    // Hands out the world matrices and locks them; 0 without skeleton or when locked.
    virtual int LockWorldMatrices(Matrix** outMatrices, uint32_t* outBoneCount) = 0;
    // Unlocks; rebuilds the composite matrices when changed.
    virtual void UnlockWorldMatrices(bool changed) = 0;
    // Frees all applied bone scales.
    virtual void ClearBoneScales() = 0;
    // Replaces the bone-scale records.
    virtual void SetBoneScales(uint32_t count, const BoneScaleEntry* entries) = 0;
    // Combines weighted delta sets into one entry per bone.
    virtual void BlendBoneScales(uint32_t count, const BoneScaleSet* sets) = 0;
    // Rest local transform of a skeleton bone; 1/0.
    virtual int GetBoneRestLocalMatrix(uint32_t index, Transform* out) const = 0;
    // Current local-pose transform; 1/0.
    virtual int GetBoneLocalMatrix(uint32_t index, Transform* out) const = 0;
    // Parent index or -1.
    virtual int GetBoneParent(uint32_t index) const = 0;
    // Pointers into the local pose's orientation and position; 1/0.
    virtual int GetBoneLocalTransform(uint32_t index, Quat** outOrientation,
                                      Vec3** outPosition) = 0;
    // Pointers into the local pose's scale-shear and transform; 1/0.
    virtual int GetBoneLocalScaleShear(uint32_t index, float (**outScaleShear)[3][3],
                                       Granny::Transform** outTransform) = 0;
    // World matrix of a bone; 1/0.
    virtual int GetWorldBoneMatrix(uint32_t index, Transform* out) const = 0;
    // Translation of the bone's world matrix or zero; returns out.
    virtual Vec3* GetBoneWorldPosition(Vec3* out, uint32_t index) const = 0;
    // Stores a world matrix; 1/0.
    virtual int SetWorldBoneMatrix(uint32_t index, Transform& transform) = 0;
    // Bone index of a token, -1 when none.
    virtual int GetBoneIndex(Token64 bone) const = 0;
    // Bone count, 0 without a skeleton.
    virtual uint32_t GetBoneCount() const = 0;
    // Returns out.
    virtual Vec3* GetBoneWorldPositionByToken(Vec3* out, Token64 bone) const = 0;
    // The bone's bit in the bone-enabled bits.
    virtual bool IsBoneEnabled(uint32_t index) const = 0;
    virtual int GetWorldBoneMatrixByToken(Token64 bone, Transform* out) const = 0;
    // Offset of an attach point in its bone's space; 1/0.
    virtual int GetAttachPointOffset(Token64 attachPoint, Vec3* out) const = 0;
    // Attach point through its bone's world matrix; 1/0.
    virtual int GetAttachPointWorldPosition(Token64 attachPoint, Vec3* out) const = 0;
    // Appends the renderer model and, with includeChildren, the children's.
    virtual void CollectRenderModels(TFArray<CIGrModel*>* out, bool includeChildren) const = 0;
    // Draws the debug visualisation when present.
    virtual void DebugVisDraw() = 0;
    // Puts the model and its children in a scene.
    virtual void SetScene(CIGrScene* scene) = 0;
    // Sets or clears the step flag of every renderer cloth.
    virtual void SetClothStepFlag() = 0;
    virtual void ClearClothStepFlag() = 0;
    // Adds seconds to the pending effect time.
    virtual void AddEffectTime(float seconds) = 0;
    // Clears the stop set by StopEffects.
    virtual void ClearEffectStop() = 0;
    // Stops cloud emission; the longest remaining effect lifetime.
    virtual float StopEffects() = 0;
    // Enables effect lights, or disables them and returns their pool records.
    virtual void SetEffectLightsEnabled(bool enable) = 0;
    // A float used by IK and the cloud level of detail.
    virtual void SetIKValue(float value) = 0;
    // Enables effect winds, or disables them and returns their pool records.
    virtual void SetEffectWindEnabled(bool enable) = 0;
    // Binds action points of a lightning system to bones of another model.
    virtual int LightningSetActionPoints(Token64 lightning, IModel* target, uint32_t count,
                                         const Token64* sourcePoints,
                                         const Token64* destinationBones) = 0;
    // Re-anchors a streak to bones of another model.
    virtual int SetStreakTarget(Token64 streak, IModel* target, uint32_t count,
                                const Token64* anchorBones) = 0;
    // The first submodel's tint.
    virtual void GetTint(Token64* outTechnique, float outValue[4]) const = 0;
    // Current level of detail rounded down.
    virtual uint32_t GetLod(bool* outReduced) const = 0;
    // The two LOD distances.
    virtual void GetLodDistances(float* outNear, float* outFar) const = 0;
    // Longest remaining lifetime of clouds, streaks, lightning.
    virtual float GetEffectsLifetime() const = 0;
    // Uniform scale of the transform.
    virtual float GetScale() const = 0;
    virtual float GetAlpha() const = 0;
    virtual uint64_t GetGeomVariant() const = 0;
    virtual uint32_t GetRandomSeed() const = 0;
    // The three rows of the transform.
    virtual void GetTransform(Vec4* outRow0, Vec4* outRow1, Vec4* outRow2) const = 0;
    // Not hidden.
    virtual bool IsVisible() const = 0;
    // Sets or clears MODEL_FLAG_NO_COMPUTE.
    virtual void SetNoCompute(bool on) = 0;
    // Default switch distances, then the file's overrides.
    virtual void ResetLodDistances() = 0;
    // Chooses the level of detail by distance or screen size.
    virtual void UpdateLodFromDistance(const Vec3& viewer, float scale) = 0;
    // Colour to the renderer model and children.
    virtual void SetColor(const uint8_t rgba[4], bool propagate) = 0;
    // The submodels' tint technique and value.
    virtual void SetTint(Token64 technique, const float value[4], bool propagate) = 0;
    // Keeps the light-flag byte and applies it.
    virtual void SetLightFlags(uint32_t flags) = 0;
    // Requests a level of detail 0..2.
    virtual void SetLod(uint32_t level) = 0;
    // Clears flag bit 13 when on, sets it when off.
    virtual void SetFlag13Clear(bool on) = 0;
    // Switch values clamped to 0..100000.
    virtual void SetLodDistances(float lod0, float lod1) = 0;
    // Clears flag bit 14 when on, sets it when off.
    virtual void SetFlag14Clear(bool on) = 0;
    virtual void SetAlpha(float alpha, uint32_t mode) = 0;
    // Keeps the pass-flag byte and applies it.
    virtual void SetPassFlags(uint32_t flags) = 0;
    // Keeps and applies the renderer group category.
    virtual void SetGroupCategory(uint32_t category) = 0;
    // New geometry variant; re-finalizes.
    virtual void SetGeomVariant(uint64_t variant, bool force, bool deformVariant) = 0;
    virtual void SetRandomSeed(uint32_t seed) = 0;
    // Shows or hides the model.
    virtual void SetVisible(bool visible) = 0;
    // Per-frame appearance update; 1 = again next frame.
    virtual uint32_t UpdateAppearance(float seconds) = 0;
    // World transform, or link transform of a linked model.
    virtual void SetTransform(const Transform& transform) = 0;
    // SetTransform with the renderer's current world matrix.
    virtual void SetTransformFromRenderer() = 0;
    // Instance transforms.
    virtual void SetInstanceTransforms(uint32_t count, const Transform* transforms,
                                       const uint32_t* values) = 0;
    // 1 when the one geometry file has nothing that moves.
    virtual bool IsStatic() const = 0;
    // Replaces the render-flag word.
    virtual void SetRenderFlags(uint32_t flags, bool propagate) = 0;
    virtual void ClearRenderFlags(uint32_t mask, bool propagate) = 0;
    virtual void AddRenderFlags(uint32_t mask, bool propagate) = 0;
    // The texture bound to a blit id with one added reference, or null.
    virtual CIGrTexture* FindBlitTexture(Token64 blitId) const = 0;
    // Texture file names of a submodel's material.
    virtual int GetSubmodelTextureNames(uint32_t submodel,
                                        TFArray<const char16_t*>* outFileNames) const = 0;
    // Texture flags of a submodel's material.
    virtual int GetSubmodelTextureFlags(uint32_t submodel, TFArray<uint32_t>* outFlags) const = 0;
    // Texture tokens of a submodel's material.
    virtual int GetSubmodelTextureTokens(uint32_t submodel,
                                         TFArray<Token64>* outTokens) const = 0;
    // Binds textures to blit ids; 1 when this model or a child changed one.
    virtual uint32_t SetBlitTextures(uint32_t count, const Token64* blitIds,
                                 CIGrTexture* const* textures, bool propagate) = 0;
    // Does nothing.
    virtual void Reserved217(uint32_t unused0, uint32_t unused1) = 0;
    // The audio emitter, created on demand, with one added reference.
    virtual Audio::IEmitter* GetAudioEmitter() = 0;
    virtual bool GetAudioFlag() const = 0;
    // The sound script with one added reference, or null.
    virtual Audio::IScript* GetSoundScript() = 0;
    // Sets the audio flag and tells the emitter and the children.
    virtual void SetAudioFlag(bool on) = 0;
    // Stores the animation sound-event callback.
    virtual void SetSoundEventCallback(ModelSoundEventCallback callback) = 0;
    // Game data bytes of the first ready geometry file that has them.
    virtual const uint8_t* GetGameData(uint32_t* outSize) const = 0;
    // Re-creates every submodel material and re-applies the overrides.
    virtual void RebuildMaterials() = 0;
    // The four values of AimIKSetParams2.
    virtual void AimIKGetParams2(float* yawLimit, float* pitchDownLimit, float* pitchUpLimit,
                                 float* minForward) const = 0;
    // Marks the IK pose new.
    virtual void IKMarkNewPose() = 0;
    virtual uint32_t GetMemCategory() const = 0;
    // Whether applied bone scales exist.
    virtual bool HasBoneScales() const = 0;
    // Removes the first bank whose file name matches, case ignored.
    virtual void RemoveAnimationBank(const char16_t* fileName) = 0;
    // Sets or clears MODEL_FLAG_LOAD_FINALIZED, keeping the finalized count.
    virtual void SetLoadFinalized(bool finalized) = 0;

protected:
    ~IModel() override = default;
};

namespace NModel {

// What animation playback asks of the model it binds clips to.
class IAnimationDataSource {
public:
    // Bone index of a token, or -1.
    virtual int GetBoneIndex(Token64 bone) const = 0;
    // The visibility-track bone map of a key; null for no tracks.
    virtual ModelVisTrackBones* GetVisTrackBones(uint64_t key, uint32_t trackCount,
                                                 const Token64* bones) = 0;
    // First UV-animation target of an id, or -1.
    virtual int GetUVAnimTarget(uint32_t uvAnimId, uint32_t* outWord1,
                                uint32_t* outWord2) const = 0;
    // Next target after start (-1 = before the first), or -1.
    virtual int GetNextUVAnimTarget(uint32_t uvAnimId, uint32_t start, uint32_t* outWord1,
                                    uint32_t* outWord2) const = 0;
    virtual bool HasStreaks() const = 0;
    // First streak of a bone, or -1.
    virtual int GetStreak(Token64 bone) const = 0;
    // Next streak after start, or -1.
    virtual int GetNextStreak(uint32_t start, Token64 bone) const = 0;
    // First anchor of a bone in a streak, or -1.
    virtual int GetStreakAnchor(uint32_t streak, Token64 bone) const = 0;
    // Next anchor after start, or -1.
    virtual int GetNextStreakAnchor(uint32_t streak, uint32_t start, Token64 bone) const = 0;
    virtual bool HasClouds() const = 0;
    // The cloud and emitter of a bone; both -1 when none.
    virtual int GetCloudAndEmitter(Token64 bone, int* outCloud, int* outEmitter) const = 0;
    virtual bool HasLightning() const = 0;
    // The lightning system and bolt of a bone; both -1 when none.
    virtual int GetLightningAndBolt(Token64 bone, int* outSystem, int* outBolt) const = 0;
    // The material records of the selected permutation.
    virtual const ModelMaterialRecords* GetMaterialRecords() const = 0;
    // Fills an animation-source record; 0 when the animation is missing.
    virtual int FillAnimationSource(CModelFile* file, Token64 resolved, Token64 requested,
                                    ModelAnimSource* source, bool quiet) = 0;
    // A new control id, also written to out.
    virtual uint32_t NewControlId(uint32_t* outId) = 0;
    // Resolves tokens (or their fallbacks) against the banks: the token
    // found, its clip's duration and its bank (0, 0 and null when none);
    // 0 without a skeleton.
    virtual int ResolveAnimations(uint32_t count, const Token64* tokens, Token64* outResolved,
                                  float* outDurations, ModelAnimBankDirectory** outBanks,
                                  bool quiet) = 0;
    // The root motion of an animation, or null.
    virtual const ModelRootMotion* FindRootMotion(Token64 animation) const = 0;

protected:
    ~IAnimationDataSource() = default;
};

}  // namespace NModel
