#pragma once
// The model instance: one animated model that a view, prop, cinematic,
// portrait or effect shows. It loads its model file and the files it names
// through the model-file manager, builds its skeleton, submodels, effect
// objects and renderer model once they are ready, and is drawable and
// animatable until its last reference goes. Client context thread only.

#include "Engine/Model/IModel.h"
#include "Engine/Model/ModelAnimSource.h"
#include "Engine/Model/ModelBoneScales.h"
#include "Engine/Model/ModelFileManager.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/BitArray.h"
#include "Core/Collections/List.h"
#include "Core/Common/Random.h"
#include "Services/Token/Token.h"

#include <cstdint>

class CIGrGeoset;
class CIGrGeometry;
class CIGrAppDynaset;
struct ModelFixedOffsetData;
struct ModelMaterialData;
struct ModelMaterialTexTransform;
struct ModelTextureData;
struct ModelPropertyData;
struct ModelPermutationData;

namespace Granny {
struct LocalPose;
struct Transform;
struct MirrorSpec;
struct Model;
struct Skeleton;
struct WorldPose;
struct MeshBinding;
}  // namespace Granny

namespace NModel {

class CEffectComponent;
struct ModelMaterialOverride;
struct ModelAnimBankDirectory;
struct ModelAnimLayerSet;
class ModelAnimLayer;
struct ModelAnimAdvanceResult;
struct ModelAnimControlState;
struct ModelClothComponent;
struct ModelIKComponent;
struct ModelLinkComponent;
class CModelDebugVis;
struct BoneConstraint;

// Create flags of ModelCreate.
enum : uint32_t {
    MODEL_CREATE_MERGE_OPTION = 0x1,       // flag bit 5: merge option 4
    MODEL_CREATE_NO_OWNER_TAG = 0x2,       // owner tag -1
    MODEL_CREATE_LOAD_NOW = 0x4,           // read every file now
    MODEL_CREATE_FLAG_11 = 0x8,
    MODEL_CREATE_FLAG_13 = 0x10,
    MODEL_CREATE_FLAG_15 = 0x20,
    MODEL_CREATE_FLAG_16 = 0x40,
    MODEL_CREATE_ANIMATION_REQUESTED = 0x80,
    MODEL_CREATE_IGNORE_ZERO_POSE = 0x100,
    MODEL_CREATE_DEFORM_VARIANT = 0x200,   // without it: merge option 1
    MODEL_CREATE_FINALIZE_NOW = 0x400,     // finalize at once when the files are ready
    MODEL_CREATE_NO_FILE_BANKS = 0x800,    // skip the banks the root file lists
    MODEL_CREATE_FORCE_LOAD = 0x1000,
    MODEL_CREATE_VARIANT_BIT = 0x2000,     // flag bit 45
    MODEL_CREATE_COMPUTE_OPTION = 0x4000,  // flag bit 52, compute option 4, light flags 1
};

// Flag bits without a name of their own.
enum : uint64_t {
    MODEL_FLAG_BANK_FILES_READY = 1ull << 0,      // AreBankFilesReady answered 1
    MODEL_FLAG_MERGE_OPTION = 1ull << 5,
    MODEL_FLAG_WAIT_BLIT_TEXTURES = 1ull << 7,    // finalization waits for the blit textures
    MODEL_FLAG_CREATE_11 = 1ull << 11,
    MODEL_FLAG_CREATE_13 = 1ull << 13,
    MODEL_FLAG_CREATE_15 = 1ull << 15,
    MODEL_FLAG_CREATE_16 = 1ull << 16,
    MODEL_FLAG_POSE_PUSHED = 1ull << 22,
    MODEL_FLAG_NO_FILE_BANKS = 1ull << 27,
    MODEL_FLAG_VARIANT_BIT = 1ull << 45,
    MODEL_FLAG_COMPUTE_OPTION = 1ull << 52,
};

// Memory arena and category of the model's own allocations.
enum : uint32_t {
    MODEL_MEM_ARENA = 5,      // Default
    MODEL_MEM_CATEGORY = 52,  // Model-Programmer
    MODEL_GRANNY_MEM_ARENA = 10,      // Animation
    MODEL_GRANNY_MEM_CATEGORY = 53,   // Model Granny
};
// The "models" categories of the asset groups (ModelFileCheckMemCategory)
// that the game's own model files are charged to.
enum : uint32_t {
    MODEL_MEM_CATEGORY_DECAL = 113,      // Decal Models
    MODEL_MEM_CATEGORY_CHARACTER = 141,  // Character Models
    MODEL_MEM_CATEGORY_EFFECT = 149,     // Effect Models
};

// A blit-texture request: the texture bound to a blit token, and the result
// texture that replaces it once given.
struct ModelBlitTexture {
    Token64 token;
    CIGrTexture* texture;
    CIGrTexture* result;
};

// The shading techniques the appearance update gives submodels: the
// default (the tint shows) and the two fade techniques.
enum : uint64_t {
    MODEL_TECHNIQUE_DEFAULT = 0x0002CC22ull,
    MODEL_TECHNIQUE_FADE_A = 0x0051C59061370654ull,
    MODEL_TECHNIQUE_FADE_B = 0x00000001481311ECull,
};

// One submodel of the renderer model, in submodel order; owns its handles.
struct ModelSubmodelData {
    enum : uint32_t {
        FLAG_DYNAMIC = 1u << 3,          // morphable: a dynamic vertex set
        FLAG_SPECIAL_LOD = 1u << 5,      // a reduced-only level of detail
        FLAG_CONSTANTS_CHANGED = 1u << 6,
        FLAG_MORPH_WEIGHTS_CHANGED = 1u << 7,  // animation wrote new morph weights
    };
    uint32_t flags;
    uint32_t kind;  // 0 full detail, 1 and 2 the reduced levels
    CIGrGeometry* geoset;  // a geoset, or the dynamic set of an effect
    CIGrAppDynaset* dynaset;
    uint32_t dynasetValue;
    Token64 constantToken = MODEL_TECHNIQUE_DEFAULT;  // the tint technique
    uint32_t meshValues[2];
    float constantValue[4];
    float* morphWeights;  // the mesh's, owned
    uint32_t morphWeightCount;
    const ModelMaterialData* materialInfo;
    uint32_t fileMeshIndex;
    // Level of detail: the technique and value last given to the renderer.
    Token64 appliedTechnique = MODEL_TECHNIQUE_DEFAULT;  // the renderer's first
    float appliedValue[4];
};

// A property of the model's files, sorted by token.
struct ModelPropertyEntry {
    Token64 token;
    const ModelPropertyData* data;
};

// A named attach point on a bone, sorted by token.
struct ModelAttachPoint {
    Token64 token;
    int32_t boneIndex;
    const ModelFixedOffsetData* offset;  // translation in bone space
    Vec3 runtimeOffset;                  // added to it
};

class CModel final : public IModel, public IAnimationDataSource, public IModelFileWaiter {
public:
    CModel();
    CModel(const CModel&) = delete;
    CModel& operator=(const CModel&) = delete;
    // Zero-filled in the given arena and category.
    static void* operator new(size_t bytes, unsigned arena, unsigned memCategory);
    static void operator delete(void* memory);
    static void operator delete(void* memory, unsigned arena, unsigned memCategory);

    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;

    void RegisterNotifier(IModelNotify* listener) override;
    void UnregisterNotifier(IModelNotify* listener) override;
    void AnimateNow() override;
    void SetAnimationRate(float rate) override;
    float GetAnimationRate() const override;
    void SetAnimationRateJitter(bool on) override;
    bool GetAnimationRateJitter() const override;
    void SetCallerFlag(bool on) override;
    bool GetCallerFlag() const override;
    void StartLocalOrientationControl(Token64 bone, const Quat& ori0, const Quat& ori1,
                                      float t) override;
    void StopLocalOrientationControl(Token64 bone) override;
    void SetLocalOrientationControl(Token64 bone, float t) override;
    void AddAnimationBankData(const void* data, uint32_t bytes) override;
    void AddAnimationBank(const char16_t* fileName) override;
    void AddImportedAnimationBanks() override;
    void RemoveImportedAnimationBanks() override;
    void PlayAnimation(uint32_t layerId, const ModelAnimRequest* request) override;
    void PlayAnimation(uint32_t layerId, const ModelAnimRequest* request,
                       unsigned* outControlId) override;
    void PlayAnimation(uint32_t layerId, const ModelAnimRequest* request,
                       IAnimationControl** outControl) override;
    void PlayAnimations(uint32_t layerId, uint32_t count,
                        const ModelAnimRequest* requests) override;
    void PlayAnimations(uint32_t layerId, uint32_t count, const ModelAnimRequest* requests,
                        unsigned* outControlIds) override;
    void PlayAnimations(uint32_t layerId, uint32_t count, const ModelAnimRequest* requests,
                        IAnimationControl** outControls) override;
    void StopLayer(uint32_t layerId, float fadeTime) override;
    void FinishLayerLoops(uint32_t layerId, float fadeTime, bool atLoopEnd) override;
    void StopAllLayers(float fadeTime) override;
    void FinishAllLayerLoops(float fadeTime, bool atLoopEnd) override;
    void SetLayerMask(uint32_t layerId, uint32_t count, const Token64* maskTokens) override;
    void ClearLayerMask(uint32_t layerId) override;
    float GetLayerWeight(uint32_t layerId) const override;
    void SetLayerWeight(uint32_t layerId, float weight) override;
    bool HasControls() const override;
    IAnimationControl* FindControl(uint32_t id) override;
    const IAnimationControl* FindControl(uint32_t id) const override;
    void GetControls(TFArray<IAnimationControl*>* out) override;
    void GetControls(TFArray<IAnimationControl*>* out) const override;
    void GetLayerControls(uint32_t layerId, TFArray<IAnimationControl*>* out) override;
    void GetLayerIds(TFArray<unsigned>* out) const override;
    bool HasMirrorSpecification() const override;
    void SetMirrored(bool on) override;
    void SetPrePushCallback(ModelPrePushCallback callback, void* context) override;
    void SetCollisionCallback(ModelCollisionCallback callback, void* context) override;
    bool HasBoneConstraints() const override;
    int AddBoneConstraint(const ModelBoneConstraintDesc* desc) override;
    void RemoveAllBoneConstraints() override;
    void RemoveBoneConstraint(Token64 bone) override;
    void GetBoneConstraints(std::vector<ModelBoneConstraintDesc>* out) const override;
    int UpdateBoneConstraint(const ModelBoneConstraintDesc* desc) override;
    void SetMorphWeights(uint32_t count, const ModelMorphWeight* entries) override;
    void SetGeometryFiles(uint32_t fileCount, const char16_t* const* fileNames,
                          uint32_t blitSourceCount, const Token64* blitIds,
                          CIGrTexture* const* blitTextures) override;
    void GetSubmodelMaterialName(uint32_t submodel, char16_t* out,
                                 uint32_t outChars) const override;
    uint32_t ResetMaterial(Token64 material) override;
    uint32_t SetMaterialOverride(const char16_t* fileName, Token64 material, uint32_t textureCount,
                                 CIGrTexture* const* textures, uint32_t materialFlags,
                                 uint32_t sortOrder, bool propagate) override;
    uint32_t SetMaterialOverrideMaterial(CIGrMaterial* replacement, Token64 material,
                                         bool propagate) override;
    void SetShaderConstant(uint32_t id, const float value[4], uint32_t onlyDeclared) override;
    void SetSubmodelShaderConstant(uint32_t id, const float value[4], uint32_t submodel,
                                   uint32_t onlyDeclared) override;
    void SetSubmodelTexTransform(uint32_t submodel, uint32_t input,
                                 const Transform& transform) override;
    void SetMaterialTexTransform(Token64 material, uint32_t input,
                                 const Transform& transform) override;
    void SetBlitTexTransform(Token64 material, Token64 blitId, const Transform& transform) override;
    void IKSetWorldCallback(ModelWorldCallback callback, void* userData) override;
    bool IsIKActive() const override;
    void AimIKEnable(bool enable, float blendTime, bool freeWhenOff) override;
    int IsAimIKOn() const override;
    Token64 AimIKGetConfig() const override;
    void AimIKSetConfig(Token64 config) override;
    void AimIKSetTarget(const Vec3& origin, const Vec3& target) override;
    void AimIKSetTargetPoint(const Vec3& target) override;
    void AimIKKeepTargetOffset(bool keep) override;
    void AimIKSetSourceBones(Token64 eyeBone, Token64 directionBone) override;
    void AimIKSetJoints(Token64 eyeBone, Token64 directionBone, uint32_t count, const Token64* bones,
                        const float* weights, const float* limits, const float* rates,
                        bool normalize) override;
    void AimIKSetParams2(float yawLimit, float pitchDownLimit, float pitchUpLimit,
                         float minForward) override;
    void AimIKSetFrustum(uint32_t count, const int* curveTypes) override;
    void AimIKSetTargetSpeed(float unitsPerSecond) override;
    void AimIKSetDirectionFromBones(int mode) override;
    void AimIKSetJointSpeed(uint32_t index, float radiansPerSecond) override;
    float AimIKGetEyeHeight() const override;
    void AimIKEnableEyes(bool enable) override;
    bool AimIKIsEyesOn() const override;
    void AimIKSetEyesWeight(float weight) override;
    void FootIKSuspend(bool suspend) override;
    bool IsFootIKSuspended() const override;
    void IKSetUserFlag(bool on) override;
    bool IKGetUserFlag() const override;
    void FootIKEnable(ModelWorldCallback groundCallback, void* userData) override;
    void FootIKSetParams(uint32_t count, const Token64* ankles, float ignored,
                         float probeReuseDistance, const float* kneeLimits) override;
    uint32_t FootIKSetKneeAxii(uint32_t count, const Token64* axisTokens) override;
    void FootIKSetQuadrupedByToken(float kneePush, uint32_t count, const int32_t* quadLegs,
                                   const Vec3& front, const Vec3& back, Token64 bodyA, Token64 bodyB,
                                   uint32_t clavicleCount, const Token64* clavicles, float ignored,
                                   float frontFollow, float backFollow) override;
    void FootIKSetQuadruped(float kneePush, uint32_t count, const int32_t* quadLegs,
                            const Vec3& front, const Vec3& back, const char* bodyA,
                            const char* bodyB, uint32_t clavicleCount, const char* const* clavicles,
                            float ignored, float frontFollow, float backFollow) override;
    void FootIKDisable() override;
    bool IsFootIKOn() const override;
    void FootIKSetActive(bool active) override;
    void ArmIKEnableAll(bool enable, float time) override;
    void ArmIKEnable(uint32_t index, bool enable, float time, bool orientHand) override;
    int IsArmIKHolding() const override;
    int IsArmIKFading() const override;
    void ArmIKSetArm(uint32_t index, Token64 hand, const Vec3& palmAxis, float smoothTime) override;
    void ArmIKSetArmsByToken(uint32_t count, const Token64* hands, const Vec3* palmAxes,
                             float smoothTime, uint32_t tokenStride, uint32_t axisStride) override;
    void ArmIKSetArms(uint32_t count, const char* const* handNames, const Vec3* palmAxes,
                      float smoothTime) override;
    void ArmIKSetTarget(uint32_t index, const Vec3& position) override;
    void ArmIKSetTargetNormal(uint32_t index, const Vec3& normal) override;
    void TerrainOrientSetComputeOnly(bool on) override;
    bool TerrainOrientIsComputeOnly() const override;
    int TerrainOrientEnable(bool enable) override;
    bool IsTerrainOrientOn() const override;
    void TerrainOrientSetParams(ModelWorldCallback callback, const Vec3& probeDirection,
                                float probeAbove, float probeBelow, float smoothTime, void* userData,
                                float fadeTime) override;
    void TerrainOrientSetSpineBones(uint32_t count, const Token64* bones) override;
    void TerrainOrientSetProbes(uint32_t count, const Vec3* offsets, const float* weights) override;
    void TerrainOrientSetClamps(uint32_t count, const Vec3* axes, const float* limitsA,
                                const float* limitsB) override;
    uint32_t TerrainOrientGetClampCount() const override;
    void TerrainOrientGetClamps(uint32_t count, Vec3* axes, float* limitsA,
                                float* limitsB) const override;
    uint32_t LinkModel(Token64 parentBone, IModel* child, Token64 childBone, uint32_t linkFlags,
                       const Transform* linkTransform) override;
    void UnlinkModel(IModel* child) override;
    void UnlinkModelFromBone(Token64 parentBone, IModel* child) override;
    void SetBoneTracking(uint32_t boneIndex, Transform* transform, uint32_t flags) override;
    int RemoveBoneTracking(uint32_t boneIndex) override;
    bool IsLinked() const override;
    void Reserved119(uint32_t unused) override;
    void DrawClothDebug(IGrDebugModel* drawer) override;
    void DrawWindDebug(IGrDebugModel* drawer) override;
    void DrawLightningDebug(IGrDebugModel* drawer) override;
    void DrawCloudDebug(IGrDebugModel* drawer, CIGrScene* scene) override;
    void DrawStreakDebug(IGrDebugModel* drawer) override;
    void SetDebugVis(uint32_t displayFlags) override;
    void DebugVisCall1(IGrDebugRender2d* render2d) override;
    void DebugVisCall2(IGrDebugRender2d* render2d, bool showIndex, const char* filter) override;
    void DebugVisSet(uint32_t mode) override;
    uint32_t GetClusterData(CIGrGeoset** outGeoset, CIGrTexture** outTextures,
                            uint32_t* inOutTextureCount, const uint32_t* constantIds,
                            float (*outConstants)[4], uint32_t constantCount) override;
    const char16_t* GetName() const override;
    uint32_t GetSubmodelCount() const override;
    uint32_t IsReady(uint32_t flags) override;
    bool AreBankFilesReady() override;
    void GetBounds(Vec3* outMin, Vec3* outMax) const override;
    void GetBoundingCylinder(float outCentre[2], float* outRadius,
                             float outZRange[2]) const override;
    void GetBoundingSphere(Vec3* outCentre, float* outRadius) const override;
    void CollectTriangles(const Transform& transform, ITriangleCollector* collector,
                          bool applyInstance) const override;
    int IntersectRay(const Vec3& start, const Vec3& end, float radius, float* outDistance,
                     uint32_t* outSubmodel, uint32_t* outValue) const override;
    int IntersectRay2(const Vec3& start, const Vec3& end, float radius, float* outDistance,
                      uint32_t* outSubmodel, uint32_t* outValue) const override;
    bool HasProperty(Token64 property) const override;
    float GetFloatProperty(Token64 property, float defaultValue) const override;
    int GetIntProperty(Token64 property, int defaultValue) const override;
    uint64_t GetU64Property(Token64 property, uint64_t defaultValue) const override;
    void GetProperties(ModelPropertyArray* props) const override;
    int LockWorldMatrices(Matrix** outMatrices, uint32_t* outBoneCount) override;
    void UnlockWorldMatrices(bool changed) override;
    void ClearBoneScales() override;
    void SetBoneScales(uint32_t count, const BoneScaleEntry* entries) override;
    void BlendBoneScales(uint32_t count, const BoneScaleSet* sets) override;
    int GetBoneRestLocalMatrix(uint32_t index, Transform* out) const override;
    int GetBoneLocalMatrix(uint32_t index, Transform* out) const override;
    int GetBoneParent(uint32_t index) const override;
    int GetBoneLocalTransform(uint32_t index, Quat** outOrientation, Vec3** outPosition) override;
    int GetBoneLocalScaleShear(uint32_t index, float (**outScaleShear)[3][3],
                               Granny::Transform** outTransform) override;
    int GetWorldBoneMatrix(uint32_t index, Transform* out) const override;
    Vec3* GetBoneWorldPosition(Vec3* out, uint32_t index) const override;
    int SetWorldBoneMatrix(uint32_t index, Transform& transform) override;
    int GetBoneIndex(Token64 bone) const override;
    uint32_t GetBoneCount() const override;
    Vec3* GetBoneWorldPositionByToken(Vec3* out, Token64 bone) const override;
    bool IsBoneEnabled(uint32_t index) const override;
    int GetWorldBoneMatrixByToken(Token64 bone, Transform* out) const override;
    int GetAttachPointOffset(Token64 attachPoint, Vec3* out) const override;
    int GetAttachPointWorldPosition(Token64 attachPoint, Vec3* out) const override;
    void CollectRenderModels(TFArray<CIGrModel*>* out, bool includeChildren) const override;
    void DebugVisDraw() override;
    void SetScene(CIGrScene* scene) override;
    void SetClothStepFlag() override;
    void ClearClothStepFlag() override;
    void AddEffectTime(float seconds) override;
    void ClearEffectStop() override;
    float StopEffects() override;
    void SetEffectLightsEnabled(bool enable) override;
    void SetIKValue(float value) override;
    void SetEffectWindEnabled(bool enable) override;
    int LightningSetActionPoints(Token64 lightning, IModel* target, uint32_t count,
                                 const Token64* sourcePoints,
                                 const Token64* destinationBones) override;
    int SetStreakTarget(Token64 streak, IModel* target, uint32_t count,
                        const Token64* anchorBones) override;
    void GetTint(Token64* outTechnique, float outValue[4]) const override;
    uint32_t GetLod(bool* outReduced) const override;
    void GetLodDistances(float* outNear, float* outFar) const override;
    float GetEffectsLifetime() const override;
    float GetScale() const override;
    float GetAlpha() const override;
    uint64_t GetGeomVariant() const override;
    uint32_t GetRandomSeed() const override;
    void GetTransform(Vec4* outRow0, Vec4* outRow1, Vec4* outRow2) const override;
    bool IsVisible() const override;
    void SetNoCompute(bool on) override;
    void ResetLodDistances() override;
    void UpdateLodFromDistance(const Vec3& viewer, float scale) override;
    void SetColor(const uint8_t rgba[4], bool propagate) override;
    void SetTint(Token64 technique, const float value[4], bool propagate) override;
    void SetLightFlags(uint32_t flags) override;
    void SetLod(uint32_t level) override;
    void SetFlag13Clear(bool on) override;
    void SetLodDistances(float lod0, float lod1) override;
    void SetFlag14Clear(bool on) override;
    void SetAlpha(float alpha, uint32_t mode) override;
    void SetPassFlags(uint32_t flags) override;
    void SetGroupCategory(uint32_t category) override;
    void SetGeomVariant(uint64_t variant, bool force, bool deformVariant) override;
    void SetRandomSeed(uint32_t seed) override;
    void SetVisible(bool visible) override;
    uint32_t UpdateAppearance(float seconds) override;
    void SetTransform(const Transform& transform) override;
    void SetTransformFromRenderer() override;
    void SetInstanceTransforms(uint32_t count, const Transform* transforms,
                               const uint32_t* values) override;
    bool IsStatic() const override;
    void SetRenderFlags(uint32_t flags, bool propagate) override;
    void ClearRenderFlags(uint32_t mask, bool propagate) override;
    void AddRenderFlags(uint32_t mask, bool propagate) override;
    CIGrTexture* FindBlitTexture(Token64 blitId) const override;
    int GetSubmodelTextureNames(uint32_t submodel,
                                TFArray<const char16_t*>* outFileNames) const override;
    int GetSubmodelTextureFlags(uint32_t submodel, TFArray<uint32_t>* outFlags) const override;
    int GetSubmodelTextureTokens(uint32_t submodel, TFArray<Token64>* outTokens) const override;
    uint32_t SetBlitTextures(uint32_t count, const Token64* blitIds, CIGrTexture* const* textures,
                             bool propagate) override;
    void Reserved217(uint32_t unused0, uint32_t unused1) override;
    Audio::IEmitter* GetAudioEmitter() override;
    bool GetAudioFlag() const override;
    Audio::IScript* GetSoundScript() override;
    void SetAudioFlag(bool on) override;
    void SetSoundEventCallback(ModelSoundEventCallback callback) override;
    const uint8_t* GetGameData(uint32_t* outSize) const override;
    void RebuildMaterials() override;
    void AimIKGetParams2(float* yawLimit, float* pitchDownLimit, float* pitchUpLimit,
                         float* minForward) const override;
    void IKMarkNewPose() override;
    uint32_t GetMemCategory() const override;
    bool HasBoneScales() const override;
    void RemoveAnimationBank(const char16_t* fileName) override;
    void SetLoadFinalized(bool finalized) override;
    // The animation data source (GetBoneIndex is IModel's).
    ModelVisTrackBones* GetVisTrackBones(uint64_t key, uint32_t trackCount,
                                         const Token64* bones) override;
    int GetUVAnimTarget(uint32_t uvAnimId, uint32_t* outWord1, uint32_t* outWord2) const override;
    int GetNextUVAnimTarget(uint32_t uvAnimId, uint32_t start, uint32_t* outWord1,
                            uint32_t* outWord2) const override;
    bool HasStreaks() const override;
    int GetStreak(Token64 bone) const override;
    int GetNextStreak(uint32_t start, Token64 bone) const override;
    int GetStreakAnchor(uint32_t streak, Token64 bone) const override;
    int GetNextStreakAnchor(uint32_t streak, uint32_t start, Token64 bone) const override;
    bool HasClouds() const override;
    int GetCloudAndEmitter(Token64 bone, int* outCloud, int* outEmitter) const override;
    bool HasLightning() const override;
    int GetLightningAndBolt(Token64 bone, int* outSystem, int* outBolt) const override;
    const ModelMaterialRecords* GetMaterialRecords() const override;
    int FillAnimationSource(CModelFile* file, Token64 resolved, Token64 requested,
                            ModelAnimSource* source, bool quiet) override;
    uint32_t NewControlId(uint32_t* outId) override;
    int ResolveAnimations(uint32_t count, const Token64* tokens, Token64* outResolved,
                          float* outDurations, ModelAnimBankDirectory** outBanks,
                          bool quiet) override;
    const ModelRootMotion* FindRootMotion(Token64 animation) const override;

    // The model-file manager's waiting list (the model's load link).
    bool IsLoadFinalized() const override;
    bool AreFilesReady() override;
    const CModelFile* GetBankModelFile() const override;
    void FinalizeLoad(bool force) override;

    // ---- Loading (files, finalization, skeleton) ----
    // Starts loading fileName; the arguments are ModelCreate's.
    void Load(const char16_t* fileName, uint32_t createFlags, uint64_t geomVariant,
              const Transform* transform, uint32_t blitCount, const Token64* blitTokens,
              CIGrTexture* const* blitTextures, unsigned memCategory, unsigned arena);
    void ForceLoad();
    void PrepareSkeleton();
    // Marks every file that is not ready urgent with the manager.
    void RequestFilesUrgent();
    // The root file (the first bank's), null before loading.
    CModelFile* GetRootFile() const;
    const ModelSkeletonData* GetSkeletonData() const;

    // ---- Renderer resources ----
    void CreateGrResources();
    void CreateAttachPoints();
    // Properties and attach points of a ready file.
    void LoadProperties(CModelFile* file);
    // Effect objects of the previous finalization.
    void ReleaseEffectResources();

    // ---- Frame advance ----
    void ComputeUpdate();
    void PushTransforms();
    // The world pose of every bone from the local pose under root.
    void BuildWorldPose(const Transform& root);
    // The same for the bone and the bones below it; a bone outside the
    // skeleton changes nothing.
    void BuildWorldPoseBelow(uint32_t bone, const Transform& root);
    // Appends to the appearance list (moves to its tail when there).
    void AddToAppearanceList();
    void AddToAnimatedList();

    // ---- Billboards ----
    void PrecomputeBillboardFlag();
    void ApplyBillboards();

    // ---- Logging ----
    void LogPosition();
    void LogAnimations();

    // ---- Bone lookups ----
    Token64 GetBoneToken(uint32_t index) const;

    // Process-wide lists (client context thread).
    static TList<CModel> s_appearanceList;
    static TList<CModel> s_animatedList;

    // ---- Fields ----
    uint32_t m_refCount = 0;
    TLink<CModel> m_appearanceLink;
    TLink<CModel> m_animateLink;
    // The load link is IModelFileWaiter::m_waitingLink.
    ModelAnimLayerSet* m_animLayerSet = nullptr;
    ModelIKComponent* m_ikc = nullptr;
    ModelClothComponent* m_clothc = nullptr;
    CEffectComponent* m_effectc = nullptr;
    ModelLinkComponent* m_linkc = nullptr;
    CModel* m_parent = nullptr;  // while linked; not a reference
    ModelAnimBankDirectory* m_animationBanks = nullptr;
    uint64_t m_flags = 0;
    uint32_t m_passLightFlags = 0;  // bits 0-7 pass flags, 8-15 light flags
    TFArray<IModelNotify*> m_listeners;
    TFArray<ModelBlitTexture> m_blitTextures;
    TFArray<ModelMorphWeight> m_morphWeights;
    TFArray<CModelFile*> m_geomFiles;
    TFArray<CModelFile*> m_geomFilesDeferred;
    const Granny::Model* m_grannyModel = nullptr;
    CIGrModel* m_model = nullptr;
    uint32_t m_renderFlags = 0;
    uint8_t m_color[4] = {255, 255, 255, 255};  // RGBA
    float m_alpha = 1.0f;
    uint32_t m_alphaMode = 0;
    uint64_t m_geomVariant = 0;
    Granny::LocalPose* m_localPose = nullptr;
    Granny::WorldPose* m_worldPose = nullptr;
    CIGrScene* m_scene = nullptr;
    const Granny::Skeleton* m_skeleton = nullptr;
    CRandom m_random;
    TFArray<ModelSubmodelData> m_submodelData;
    TFArray<int32_t> m_submodelBones;
    uint32_t m_submodelCount = 0;
    uint32_t m_effectSubmodelCount = 0;
    ModelPrePushCallback m_prePushCallback = nullptr;
    void* m_prePushContext = nullptr;
    TBitArray<> m_boneBits;
    TFArray<ModelPropertyEntry> m_properties;
    TFArray<ModelAttachPoint> m_attachPoints;
    Transform m_transform;
    uint32_t m_transformFlags = 0;
    TFArray<Transform> m_instanceTransforms;
    TFArray<uint32_t> m_instanceValues;
    uint32_t m_memArena = MODEL_MEM_ARENA;
    uint32_t m_memCategory = MODEL_MEM_CATEGORY;
    const char* m_traceFile = nullptr;
    uint32_t m_traceLine = 0;
    float m_lod[4] = {0.0f, 0.0f, -1.0f, 0.0f};  // current and target level of detail
    float m_lodDistances[2] = {3500.0f, 7500.0f};
    TFArray<Granny::MeshBinding*> m_meshBindings;
    CModelDebugVis* m_debugVis = nullptr;
    // The root file's id (kind 2) or name (kind 3); the renderer gets a
    // pointer-sized tag.
    uint32_t m_ownerTag = 0;
    const char16_t* m_ownerName = nullptr;

    // ---- Fields of the loading code ----
    enum : uint64_t { MODEL_FLAG_14 = 1ull << 14 };
    // The category of the files of a model given no model asset category.
    enum : uint32_t { MODEL_MEM_CATEGORY_ASSETS = 93 };  // "Model Assets"
    // Calls slot on every listener, the last registered first.
    void NotifyListeners(void (IModelNotify::*slot)(IModel*));
    // Releases each file, last first, and empties the list.
    static void ReleaseFiles(TFArray<CModelFile*>* files);
    // Every request's result texture, with sources its texture too (the
    // requests then go).
    void ReleaseBlitTextures(bool sources);
    // The reference the model holds on its renderer model's compute.
    void ReleaseCompute();
    void ReleasePoses();
    // Load steps: create flags to model flags, blit requests, the first
    // file and bank.
    void ApplyCreateFlags(uint32_t createFlags);
    void AddBlitRequests(uint32_t count, const Token64* tokens, CIGrTexture* const* textures);
    bool AddRootFile(const char16_t* fileName);
    // Finalization steps: false while it has to wait.
    bool MergeGeometryFiles(bool force);
    bool AreBlitTexturesReady() const;
    void TakeDeferredGeometry();
    void BuildRestPoses();
    // Stores a blit source as the result texture of its request.
    void SetBlitResult(Token64 blitId, CIGrTexture* texture);
    // The global create flags' load now or force load, after a file change.
    void LoadByGlobalFlags();
    // The category the model's files are asked for in.
    uint32_t m_fileMemCategory = MODEL_MEM_CATEGORY_ASSETS;

    // ---- Fields of the renderer resources ----
    uint32_t m_groupCategoryBits = 0;  // one bit for the category set, 0 for none
    // A bone offset of the root file: the bone index with bit 30 when it
    // moves the bone and bit 31 when it turns it.
    struct BoneOffset {
        uint32_t boneWord;
        Vec3 translation;
        Quat rotation;
    };
    struct BoneTransform {
        int32_t boneIndex;
        Transform transform;
    };
    TFArray<BoneOffset> m_boneOffsets;
    TFArray<BoneTransform> m_boneTransforms;
    // Releases both handles of every submodel record, empties them and
    // zeroes the submodel counts.
    void ReleaseSubmodelData();
    // Frees the cloth and effect components (their objects released first).
    void DestroyEffectComponents();

    // ---- Fields of the frame advance ----
    enum : uint64_t {
        MODEL_FLAG_GLOW_PROPERTY = 1ull << 1,    // no level remapping in SetLod
        MODEL_FLAG_LOD1_ONLY_MESH = 1ull << 48,  // levels 1 and 2 show level 0
        MODEL_FLAG_LOD2_ONLY_MESH = 1ull << 49,  // level 2 shows level 1
    };
    // m_lod: the level shown (fractional while fading), the requested one,
    // the one the fade started from (-1 before the first request) and the
    // seconds left of the fade.
    enum : uint32_t { MODEL_LOD_CURRENT = 0, MODEL_LOD_TARGET = 1, MODEL_LOD_PREVIOUS = 2, MODEL_LOD_TRANSITION = 3 };
    static constexpr float MODEL_LOD_TRANSITION_SECONDS = 0.5f;
    // m_transformFlags: the matrix scales (GetScale answers 1 otherwise).
    enum : uint32_t { MODEL_TRANSFORM_SCALED = 1u << 0 };
    // The root's compute callback (context: the root): the animate step of
    // a model that needs it.
    static void AnimateCallback(void* root);
    // Needs a per-frame animation step; the answer is kept in the flags
    // until the renderer resources are built again.
    bool AnimateIsNeeded();
    // Linked children hang off the link component.
    bool HasLinkedChildren() const;
    // The bounding sphere of the model and its linked children in world
    // space; false when only the scale fallback gave one.
    bool GetTreeSphere(Vec3* outCentre, float* outRadius) const;
    // The spheres of the animation layers' clips blended over the layers by
    // their weights, moved by the world transform; false when no layer has
    // one.
    bool GetLayerSphere(Vec3* outCentre, float* outRadius) const;
    // The model data's bounds sphere moved by transform; false without one.
    static bool GetFileSphere(const ModelFileData* data, const Transform& transform, Vec3* outCentre,
                              float* outRadius);
    // Each report of an invalid matrix is logged once per process.
    static bool s_transformReported;
    static bool s_poseReported;

    // ---- Fields of the queries ----
    // Calls visit(child, context) for every linked child whose link flags
    // hold all of linkFlagMask's bits, each link record's entries last to
    // first. Children come with the link component; without one, none.
    void ForEachLinkedChild(uint32_t linkFlagMask, void (*visit)(CModel* child, void* context),
                            void* context) const;
    // Appends after count segments, up to capacity, one from bone to bone
    // per emitter-bone pair of the root file whose bones exist; the new count.
    uint32_t AppendEmitterSegments(Vec3 (*segments)[2], uint32_t count, uint32_t capacity) const;

    // ---- Fields of the bones and billboards ----

    // ---- Fields of the animation data source ----
    // Filled with the model's materials: what each UV animation id drives.
    TFArray<ModelUVAnimTarget> m_submodelToUVAnim;
    CModelVisTrackTable m_visTrackBones;
    // What GetMaterialRecords last answered.
    mutable ModelMaterialRecords m_materialRecords;

    // ---- Fields of the layers ----
    // The layer set; creating it refreshes the compute binding.
    ModelAnimLayerSet* EnsureLayerSet();
    // The layer of id in the (ensured) layer set, made with the own bank's
    // skeleton data when missing.
    ModelAnimLayer* GetOrCreateLayer(uint32_t id);
    // The root file's mirror spec, or null.
    const Granny::MirrorSpec* GetMirrorSpec() const;
    // The animation clock: the sum of the scaled advances while the model
    // has a skeleton; new controls start at it.
    float m_animClock = 0.0f;
    // Scaled seconds advanced since the last animate step.
    float m_pendingTime = 0.0f;
    // The layer of id, or null (also without a layer set).
    ModelAnimLayer* FindLayer(uint32_t id) const;
    // Gives every layer the skeleton once it is ready.
    void SetLayersSkeleton(const ModelSkeletonData* skeleton);
    // Every frame: loads the properties of the pending banks whose files
    // became ready and takes them off the list.
    void CheckPendingBanks();
    // Added banks whose files were not ready yet (their waitingLink).
    TList<ModelAnimBankDirectory> m_pendingBanks;

    // ---- Fields of the playback ----
    // After the load: the zero pose on layer 0 unless asked for something.
    void PlayZeroPose();
    // The Error line of an animation that neither a bank nor a fallback holds.
    void LogMissingAnimation(Token64 token);
    // The first id from the layer set's counter on that is neither 0 nor a
    // live control's; the counter moves past it.
    uint32_t NewControlId();
    // Enters every non-null control into the control table under its id.
    void AddControls(uint32_t count, IAnimationControl* const* controls);
    // For each token the first of it and its fallbacks that a bank holds,
    // banks in list order: the candidate, its duration and its bank (0, 0
    // and null when none; a zero token asserts).
    void ResolveAnimations(uint32_t count, const Token64* animations, Token64* outResolved, float* outDurations,
                           ModelAnimBankDirectory** outBanks);
    // The first bank (in list order) that holds token, its duration written.
    ModelAnimBankDirectory* FindAnimationBank(Token64 token, float* outDuration) const;
    // One deferred control per request (model still loading), ids drawn in
    // order.
    void QueueDeferredAnimations(uint32_t layerId, uint32_t count, const ModelAnimRequest* requests,
                                 IAnimationControl** outControls);
    // A control that plays once the bank's file is ready.
    void QueueBankDeferredAnimation(uint32_t layerId, const ModelAnimRequest& request, Token64 resolved,
                                    float duration, ModelAnimBankDirectory* bank, IAnimationControl** outControl);
    // Copies the requests into out; an invalid root transform becomes
    // identity in the copy and is reported once per process.
    void CheckRootTransforms(uint32_t count, const ModelAnimRequest* requests, ModelAnimRequest* out);
    // Resolution, records and controls of a model with a skeleton.
    void PlayResolvedAnimations(uint32_t layerId, uint32_t count, const ModelAnimRequest* requests,
                                IAnimationControl** controls);
    // One request's record filled (or its bank-deferred control made), or
    // the request reported missing or skipped.
    void PrepareRequest(uint32_t layerId, const ModelAnimRequest& request, Token64 resolved, float duration,
                        ModelAnimBankDirectory* bank, ModelAnimSource* record, IAnimationControl** outControl);
    // The missing line unless quiet; the listeners, last first, on request.
    void ReportMissingAnimation(const ModelAnimRequest& request);
    // The invalid root transforms of requests are reported once per process.
    static bool s_playReported;

    // ---- Fields of the animate step ----
    // One frame's advance: the rate, the clock and the layers; a pending
    // animate runs first. force sets it pending.
    void AdvanceAnimation(float dt, bool force);
    // Layers last to first, then their events; true when one released a
    // completed control.
    bool AdvanceLayers(float scaled, ModelAnimAdvanceResult* result);
    // Samples the layers into the local pose, builds the world pose and
    // pushes it, with pendingTime as the elapsed time.
    void Animate();
    // Something still moves: the model stays on the animated list.
    bool IsAnimating() const;
    // The clips' event markers and the controls' own events crossed by the
    // advances in states.
    void DispatchAnimationEvents(uint32_t count, const ModelAnimControlState* states);
    // OnAnimationEvent on every listener, the last registered first.
    void NotifyAnimationEvent(IModel* model, Token64 token);
    bool DecideAnimateNeeded() const;
    void JitterAnimationRate();
    // True when the state held a pose, which then is the local pose.
    bool SampleLayers(const Granny::Transform& root);
    void SetAllBoneBits();
    // An invalid root transform becomes the identity; it and bad world bones
    // are reported once per process.
    void CheckPreAnimate(Transform* rootTransform);
    void CheckWorldPose(const char* title, bool* reported);
    // "bone(%i,%s), \n" per invalid world bone after length characters.
    unsigned AppendInvalidWorldBones(char* text, unsigned length) const;
    // title and one entry per control of every layer (1,024 characters).
    void BuildControlsLine(const char* title, char* line) const;
    // The running sum of the rate jitter's draws.
    static uint32_t s_rateJitterSum;
    static bool s_preAnimateReported;
    static bool s_postAnimateReported;

    // ---- Fields of the bone scaling ----
    // A record for bone (and its direct children when the entry counters
    // them).
    void AddBoneScale(int32_t bone, uint32_t flags, const BoneScaleEntry& entry);
    // The entries given before the skeleton existed, as SetBoneScales.
    void ApplyPendingBoneScales();
    TFArray<ModelBoneScale> m_boneScales;
    TFArray<uint32_t> m_boneScaleChildren;  // the records' children lists
    TFArray<BoneScaleEntry> m_pendingBoneScales;
    // The last animate step left a scale for after inverse kinematics.
    bool m_boneScalesDeferred = false;
    // Invalid scaled transforms are reported once per process.
    static bool s_boneScalesReported;
    // ---- Fields of the inverse kinematics ----
    // The IK component, created on first need.
    ModelIKComponent* EnsureIKComponent();
    // Frees the component and what it owns.
    void DestroyIKComponent();
    // The IK step of the animate step: the new-pose mark on sampled frames,
    // the "Pre-IK" check and the solve, from rootTransform.
    void AnimateIK(const Transform& rootTransform, float dt);
    float m_ikValue = 0.0f;  // SetIKValue's
    // Each IK report is logged once per process.
    static bool s_preIKReported;
    static bool s_ikPoseReported;
    // ---- Fields of the pose overrides ----
    // Turns each controlled bone's local orientation by its blend.
    void ApplyOrientationControls();
    // Moves and turns the local pose by the root file's bone offsets.
    void ApplyBoneOffsets();
    // Sets the tracked bones' local transforms from their world targets and
    // rebuilds the world pose; a record outside the skeleton is skipped.
    void ApplyBoneTracking();
    // The index of bone's tracking record, or -1.
    int32_t FindBoneTracking(uint32_t bone) const;
    // Invalid orientations of the first start are reported; later ones are
    // repaired silently.
    static bool s_orientationChecked;
    // An invalid tracking transform is reported once per process.
    static bool s_trackingReported;
    // ---- Fields of the bone constraints ----
    // The constraints sorted by bone index (parents before children); null
    // until the first is made.
    TFArray<BoneConstraint*>* m_boneConstraints = nullptr;
    // SetCollisionCallback's, for constraints with BONE_CONSTRAINT_COLLIDE.
    ModelCollisionCallback m_collisionCallback = nullptr;
    void* m_collisionContext = nullptr;
    // ---- Fields of the bone transforms and the pose snapshot ----
    // Each bone-transform record's transform goes before its bone's matrix
    // in the palette's first count matrices (others are skipped).
    void ApplyBoneTransforms(Transform* palette, uint32_t count) const;
    // ---- Fields of the bone constraint simulation ----
    // Repaired local transforms are reported once per process.
    static bool s_boneConstraintsReported;
    // ---- Fields of the foot IK ----
    // The ankles for the next set-up (at most four kept); answers count.
    uint32_t FootIKSetAnkleTokens(uint32_t count, const Token64* tokens);
    // ---- Fields of the terrain orientation ----
    // An invalid transform before and after the tilt is reported once per
    // process each.
    static bool s_preTerrainOrientReported;
    static bool s_postTerrainOrientReported;
    // ---- Fields of the animation properties ----
    // Whether each of m_lodDistances still holds its default; a level-of-
    // detail property only replaces a default.
    bool m_lodDistanceDefault[2] = {true, true};
    // ---- Fields of the constants and texture transforms ----
    // A texture transform of the material that moves, with its start frame.
    struct AnimatedTexTransform {
        uint32_t startFrame;
        uint32_t submodel;
        const ModelMaterialTexTransform* transform;  // packed file record
    };
    // One per (submodel, input); never shrinks.
    struct StaticTexTransform {
        uint32_t submodel;
        uint32_t input;
        Transform transform;
    };
    TFArray<AnimatedTexTransform> m_animatedTexTransforms;
    TFArray<StaticTexTransform> m_staticTexTransforms;
    // Sends every static texture transform with a renderer model.
    void SendStaticTexTransforms();
    // Stores the override (in the effect component's sorted constants, one
    // per id, kept until the model dies and applied again once the renderer
    // model exists); on a finalized model with a renderer model sends
    // it to submodel (-1: all), with onlyDeclared only where the material
    // declares the id.
    void SetConstantOverride(uint32_t id, const float value[4], bool onlyDeclared, uint32_t submodel);
    // Sends value to the submodels (-1: all) whose material declares id.
    void ApplyConstantOverride(uint32_t id, const float value[4], uint32_t submodel);
    // Drops the overrides no submodel's material declares; the number kept.
    uint32_t PruneConstantOverrides();
    // ---- Fields of the submodel materials ----
    // A renderer material of a material record with one reference: textures
    // (textureCount entries, -1 for none) replace the record's by position;
    // outSubmodelFlags, when given, gets the submodel's fade flags.
    CIGrMaterial* CreateMaterial(const ModelMaterialData& materialData, uint32_t* outSubmodelFlags,
                                 int32_t textureCount, CIGrTexture* const* textures);
    // A texture record's texture with one reference: its blit entry's, else
    // its file's or the default texture, registered under its blit id.
    CIGrTexture* CreateMaterialTexture(const ModelTextureData& record, uint32_t textureFlags);
    // Renderer material flags of a record's flags under the model flags.
    uint32_t MaterialGrFlags(uint32_t fileFlags) const;
    // A submodel's fade flags of its record's flags: bit 0 fade out, bits 1
    // and 2 together, else bit 2 alone.
    static uint32_t MaterialSubmodelFlags(uint32_t fileFlags);
    ModelBlitTexture* FindBlitEntry(Token64 blitId);
    const ModelBlitTexture* FindBlitEntry(Token64 blitId) const;
    // ---- Fields of the audio ----
    enum : uint64_t {
        MODEL_FLAG_PARENT_AUDIO = 1ull << 3,  // the parent's audio flag, while linked
        MODEL_FLAG_AUDIO = 1ull << 4,         // the model's own audio flag
        MODEL_FLAG_NO_SOUND_SCRIPT = MODEL_FLAG_CREATE_16,
    };
    // The emitter, the script instance and the sound-event callback; made
    // on first need, freed by the destructor.
    class AudioComponent;
    AudioComponent* m_audioc = nullptr;
    AudioComponent* EnsureAudioComponent();
    // The file's sound script on an emitter of the component, started
    // (finalization, after the skeleton).
    void CreateAudio();
    // The script's scale and the emitter's direction and position from the
    // transform.
    void UpdateAudioPlace();
    // The clips played by the advance in states, to the script and then to
    // the callback.
    void SendAnimationSoundRanges(uint32_t count, const ModelAnimControlState* states);
    // A script or a callback listens to the animation's sound events.
    bool HasAudioListener() const;
    // The parent's audio flag: bit 3, and the emitter on with bit 3 or 4.
    void SetParentAudio(bool on);
    // Stops and releases the emitter and the script; frees the component.
    void DestroyAudioComponent();
    // ---- Fields of the permutations, material overrides and UV bindings ----
    enum : uint64_t { MODEL_PERMUTATION_UNSET = ~0ull };
    // The permutation the submodels draw with; the first geometry file's
    // first one once chosen while unset.
    mutable Token64 m_permutationToken = MODEL_PERMUTATION_UNSET;
    // The first geometry file's permutation of m_permutationToken (the first
    // one, with an Error line unless the flags silence it, when the file
    // lacks it); null without permutations.
    const ModelPermutationData* ChoosePermutation() const;
    // The first geometry file's permutation tokens in file order.
    void GetPermutationTokens(TFArray<Token64>* outTokens) const;
    // Appends {submodel, uvAnimId, uvPSInputIndex} of each texture of the
    // material to m_submodelToUVAnim, each triple once per call.
    void AddUVAnimBindings(uint32_t submodel, const ModelMaterialData& material);
    // Stores an override in the effect component (token 0 replaces every
    // other), applies them all on a finalized model and answers the number
    // of constant overrides kept.
    uint32_t StoreMaterialOverride(const ModelMaterialOverride& record);
    // ---- Fields of the tint ----
    static constexpr Token64 MODEL_TINT_DEFAULT_TECHNIQUE = 0x2CC22;
    // ---- Fields of the level of detail ----
    // The geometry file's and the root file's lodOverride values as the
    // switch distances, unless set already (finalization, before the skeleton).
    void ApplyFileLodOverrides();
    // One submodel's technique and value, sent only when they differ from
    // the applied pair; the default technique shows the tint.
    void ApplySubmodelTechnique(uint32_t submodel, Token64 technique, const float value[4]);
    // The first m_submodelCount records that are meshes.
    uint32_t GetMeshSubmodelCount() const;
    // The two lodOverride values taken from the files at finalization.
    float m_lodFileOverrides[2] = {0.0f, 0.0f};
    // ---- Fields of the links ----
    // A linked or deferred child's new link transform; a linked child is
    // placed again.
    void SetLinkTransform(const Transform& transform);
    // After each pose push: every child from its parent bone's world matrix.
    void PlaceLinkedChildren();
    // One child from its parent bone's world matrix.
    void PlaceChild(struct ModelLinkChild* entry, const Transform& parentBone);
    // The time step's deferred links whose parent and child are ready.
    void ResolveDeferredLinks();
    // The children's advances (unscaled with link flag 0x8) and animate steps.
    void AdvanceLinkedChildren(float dt, float scaled);
    void AnimateLinkedChildren();
    // Something of the links keeps the model advancing: a deferred link, or
    // a linked child that animates.
    bool HasDeferredLinks() const;
    bool AnyLinkedChildAnimating() const;
    // At finalization: every child shown or hidden again and placed.
    void RefreshLinkedChildren();
    // The destructor's: deferred links released, children unlinked, the
    // component freed.
    void DestroyLinkComponent();
    // MODEL_FLAG_PARENT_HIDDEN, passed on to the children of a finalized
    // model.
    void SetParentHidden(bool hidden);
    // Grows the sphere over the children's tree spheres; whether any was
    // found.
    bool MergeLinkedChildSpheres(Vec3* centre, float* radius, bool found) const;
    // m_transform and its scale state.
    void SetCoreTransform(const Transform& transform);

    // ---- Fields of the animated effect and material values ----
    // Per submodel, how many texture-transform slots the clips have written.
    TFArray<uint32_t> m_animTexTransformCounts;

private:
    ~CModel() override;
};

// ---- The subsystem's entry points ----

// A model of fileName with one reference for the caller; flags are
// MODEL_CREATE_ bits (ORed with the global create flags).
IModel* ModelCreate(const char16_t* fileName, uint32_t createFlags, uint64_t geomVariant,
                    const Transform* transform, uint32_t blitCount, const Token64* blitTokens,
                    CIGrTexture* const* blitTextures, unsigned memCategory, unsigned arena);
// The entry compositing uses; the same arguments and behaviour.
IModel* ModelCreateComposite(const char16_t* fileName, uint32_t createFlags,
                             uint64_t geomVariant, const Transform* transform,
                             uint32_t blitCount, const Token64* blitTokens,
                             CIGrTexture* const* blitTextures, unsigned memCategory,
                             unsigned arena);
uint32_t ModelGetCount();
uint32_t ModelGetFinalizedCount();
void ModelSetGlobalFlags(uint32_t createFlags);
uint32_t ModelGetGlobalFlags();

// Creation sites: creators bracket ModelCreate with a begin naming their own
// file and line; nested scopes keep the outermost site.
void ModelTraceBegin(const char* file, uint32_t line);
void ModelTraceEnd();
bool ModelTraceGet(const char** file, uint32_t* line);
// Logs each site with live models, oldest first, and asserts; at exit.
void ModelReportLeaks();

// The kit's allocator (arena Animation, category Model Granny).
void* ModelGrannyAllocate(const char* file, int line, size_t alignment, size_t bytes);
void ModelGrannyFree(const char* file, int line, void* memory);

// The frame: files, effect pools, appearances, then the clocks of animated
// root models.
void ModelAdvance(uint32_t flags, float realSeconds, float animationSeconds);
void ModelAdvanceFiles(uint32_t flags, float seconds);
uint32_t ModelGetAdvancedCount();
uint32_t ModelGetAnimatedCount();
// Each model's advance and animate step count themselves (the second
// atomically).
void ModelCountAdvanced();
void ModelCountAnimated();
void ModelSetLodEnabled(bool enabled);
bool ModelIsLodEnabled();
// View start (the shut-down is ModelSystemShutdown).
void ModelStartup();

// The view billboard bones face.
void ModelSetView(const Vec3& position, const Vec3& direction);
void ModelGetViewDirection(Vec3* out);
void ModelGetViewPosition(Vec3* out);

// The model's log line: "Model '<name>': " and the formatted text,
// throttled per call site.
void ModelLog(const CModel* model, uint32_t severity, const char* format, ...);
// The core matrix test on the renderer's current world matrix.
bool ModelIsWorldTransformValid();

}  // namespace NModel
