/*
 * Gives tests a concrete IModel to pass to code that needs one, with no skeleton, geometry or
 * renderer behind it. Apart from the reference counting, which shares m_refCount, the methods are
 * independent of each other: a void one has an empty body, and one with a result returns it
 * value-initialised, that is zero, false or null. Nothing passed in is stored, so a setter does
 * not change what the matching getter answers. Output parameters are not written, so the caller
 * finds in them whatever it put there before. No order of calls is needed.
 */
#pragma once
// A model that answers every operation with nothing: tests derive from it
// and override the operations they watch. Its reference count is real;
// it never deletes itself.

#include "Engine/Model/IModel.h"

// The override keyword on the methods makes a signature changed in IModel stop the build here. A
// pure virtual method added to IModel makes this class abstract, and with it the tests' classes,
// until it gets a body. Derived tests should write override as well: without it a small mismatch,
// such as a lost const, declares a new method and the empty one still runs.
class CModelStub : public IModel {
public:
    // Has to be asked for, because declaring a copy constructor, even a deleted one, suppresses
    // the implicit default constructor. It is the only constructor a derived class can use.
    CModelStub() = default;
    // A copy would take over the source's count although nobody holds a reference to the copy. The
    // ban reaches derived classes, whose implicit copies are deleted too, so pass a stub by
    // pointer or reference.
    CModelStub(const CModelStub&) = delete;
    CModelStub& operator=(const CModelStub&) = delete;
    // Destruction does not look at m_refCount. The test that owns the stub must keep it alive
    // until the code under test has let go of its pointers.
    ~CModelStub() override = default;

    // Reaching zero triggers nothing, so a stub may live on the stack or inside a fixture and its
    // count can still be read after the last Release. The count starts at 0, not 1: a Release with
    // no AddRef before it wraps the unsigned value to 4294967295.
    void Release() override { --m_refCount; }
    // Two AddRef calls and one Release leave 1, so a test can find a kept reference by comparing
    // GetRefCount before and after the code it runs. The increment is a plain one, not atomic:
    // calls from several threads need a lock around them.
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    // The listener is not remembered, so no notification ever comes from the stub. A test of
    // notifications overrides this to keep the pointer, and calls the listener itself.
    void RegisterNotifier(IModelNotify* listener) override {}
    void UnregisterNotifier(IModelNotify* listener) override {}
    void AnimateNow() override {}
    void SetAnimationRate(float rate) override {}
    // Answers 0, not 1, even after SetAnimationRate(1). Code that multiplies time by the rate
    // stands still, and code that divides by it needs an override.
    float GetAnimationRate() const override { return {}; }
    void SetAnimationRateJitter(bool on) override {}
    bool GetAnimationRateJitter() const override { return {}; }
    void SetCallerFlag(bool on) override {}
    bool GetCallerFlag() const override { return {}; }
    void StartLocalOrientationControl(Token64 bone, const Quat& ori0, const Quat& ori1, float t) override {}
    void StopLocalOrientationControl(Token64 bone) override {}
    void SetLocalOrientationControl(Token64 bone, float t) override {}
    void AddAnimationBankData(const void* data, uint32_t bytes) override {}
    void AddAnimationBank(const char16_t* fileName) override {}
    void AddImportedAnimationBanks() override {}
    void RemoveImportedAnimationBanks() override {}
    // The three overloads do not forward to one another, so a test that watches for animations
    // must override the one its code calls, or all three. Overriding one also hides the others by
    // name when the call is made through the derived type; calls through IModel still reach them.
    void PlayAnimation(uint32_t layerId, const ModelAnimRequest* request) override {}
    // The control id is left unwritten, so the caller should set it before the call. A literal
    // nullptr as the third argument is ambiguous between this overload and the next; cast it to
    // the pointer type meant.
    void PlayAnimation(uint32_t layerId, const ModelAnimRequest* request, unsigned* outControlId) override {}
    void PlayAnimation(uint32_t layerId, const ModelAnimRequest* request, IAnimationControl** outControl) override {}
    // Does not hand its requests on to PlayAnimation: a test that overrides only the single form
    // sees nothing of a batch, whatever its count.
    void PlayAnimations(uint32_t layerId, uint32_t count, const ModelAnimRequest* requests) override {}
    void PlayAnimations(uint32_t layerId, uint32_t count, const ModelAnimRequest* requests,
                        unsigned* outControlIds) override {}
    void PlayAnimations(uint32_t layerId, uint32_t count, const ModelAnimRequest* requests,
                        IAnimationControl** outControls) override {}
    void StopLayer(uint32_t layerId, float fadeTime) override {}
    void FinishLayerLoops(uint32_t layerId, float fadeTime, bool atLoopEnd) override {}
    void StopAllLayers(float fadeTime) override {}
    void FinishAllLayerLoops(float fadeTime, bool atLoopEnd) override {}
    void SetLayerMask(uint32_t layerId, uint32_t count, const Token64* maskTokens) override {}
    void ClearLayerMask(uint32_t layerId) override {}
    float GetLayerWeight(uint32_t layerId) const override { return {}; }
    void SetLayerWeight(uint32_t layerId, float weight) override {}
    bool HasControls() const override { return {}; }
    // The const and non-const forms are separate virtual functions. A test that returns a control
    // should override both, or the answer depends on whether the caller holds a const model.
    IAnimationControl* FindControl(uint32_t id) override { return {}; }
    const IAnimationControl* FindControl(uint32_t id) const override { return {}; }
    // The array is neither filled nor cleared, so entries from an earlier query stay in it and
    // would look like controls of this model.
    void GetControls(TFArray<IAnimationControl*>* out) override {}
    void GetControls(TFArray<IAnimationControl*>* out) const override {}
    void GetLayerControls(uint32_t layerId, TFArray<IAnimationControl*>* out) override {}
    void GetLayerIds(TFArray<unsigned>* out) const override {}
    bool HasMirrorSpecification() const override { return {}; }
    void SetMirrored(bool on) override {}
    // The callback and its context are dropped, so the callback never runs and the context need
    // not outlive the call.
    void SetPrePushCallback(ModelPrePushCallback callback, void* context) override {}
    void SetCollisionCallback(ModelCollisionCallback callback, void* context) override {}
    bool HasBoneConstraints() const override { return {}; }
    // Answers 0 and keeps no constraint; GetBoneConstraints below leaves its vector as it was. A
    // test that reads 0 as a result cannot tell a first constraint from a refused one without its
    // own override.
    int AddBoneConstraint(const ModelBoneConstraintDesc* desc) override { return {}; }
    void RemoveAllBoneConstraints() override {}
    void RemoveBoneConstraint(Token64 bone) override {}
    void GetBoneConstraints(std::vector<ModelBoneConstraintDesc>* out) const override {}
    int UpdateBoneConstraint(const ModelBoneConstraintDesc* desc) override { return {}; }
    void SetMorphWeights(uint32_t count, const ModelMorphWeight* entries) override {}
    void SetGeometryFiles(uint32_t fileCount, const char16_t* const* fileNames, uint32_t blitSourceCount,
                          const Token64* blitIds, CIGrTexture* const* blitTextures) override {}
    // Not even a terminator is written, so a caller that reads the buffer as a string must have
    // made it a valid one beforehand, for instance by zeroing its first character.
    void GetSubmodelMaterialName(uint32_t submodel, char16_t* out, uint32_t outChars) const override {}
    uint32_t ResetMaterial(Token64 material) override { return {}; }
    // Overriders do not inherit default arguments in C++, so a call made through the stub's own
    // type has to pass every argument, whatever IModel declares.
    uint32_t SetMaterialOverride(const char16_t* fileName, Token64 material, uint32_t textureCount,
                                 CIGrTexture* const* textures, uint32_t materialFlags, uint32_t sortOrder,
                                 bool propagate) override { return {}; }
    uint32_t SetMaterialOverrideMaterial(CIGrMaterial* replacement, Token64 material,
                                         bool propagate) override { return {}; }
    // An array parameter is really a pointer, so the 4 is not enforced by the language; an
    // override that reads the value relies on the caller to supply four floats.
    void SetShaderConstant(uint32_t id, const float value[4], uint32_t onlyDeclared) override {}
    void SetSubmodelShaderConstant(uint32_t id, const float value[4], uint32_t submodel,
                                   uint32_t onlyDeclared) override {}
    void SetSubmodelTexTransform(uint32_t submodel, uint32_t input, const Transform& transform) override {}
    void SetMaterialTexTransform(Token64 material, uint32_t input, const Transform& transform) override {}
    void SetBlitTexTransform(Token64 material, Token64 blitId, const Transform& transform) override {}
    void IKSetWorldCallback(ModelWorldCallback callback, void* userData) override {}
    bool IsIKActive() const override { return {}; }
    void AimIKEnable(bool enable, float blendTime, bool freeWhenOff) override {}
    int IsAimIKOn() const override { return {}; }
    Token64 AimIKGetConfig() const override { return {}; }
    void AimIKSetConfig(Token64 config) override {}
    void AimIKSetTarget(const Vec3& origin, const Vec3& target) override {}
    void AimIKSetTargetPoint(const Vec3& target) override {}
    void AimIKKeepTargetOffset(bool keep) override {}
    void AimIKSetSourceBones(Token64 eyeBone, Token64 directionBone) override {}
    void AimIKSetJoints(Token64 eyeBone, Token64 directionBone, uint32_t count, const Token64* bones,
                        const float* weights, const float* limits, const float* rates, bool normalize) override {}
    void AimIKSetParams2(float yawLimit, float pitchDownLimit, float pitchUpLimit, float minForward) override {}
    void AimIKSetFrustum(uint32_t count, const int* curveTypes) override {}
    void AimIKSetTargetSpeed(float unitsPerSecond) override {}
    void AimIKSetDirectionFromBones(int mode) override {}
    void AimIKSetJointSpeed(uint32_t index, float radiansPerSecond) override {}
    float AimIKGetEyeHeight() const override { return {}; }
    void AimIKEnableEyes(bool enable) override {}
    bool AimIKIsEyesOn() const override { return {}; }
    void AimIKSetEyesWeight(float weight) override {}
    void FootIKSuspend(bool suspend) override {}
    bool IsFootIKSuspended() const override { return {}; }
    void IKSetUserFlag(bool on) override {}
    bool IKGetUserFlag() const override { return {}; }
    void FootIKEnable(ModelWorldCallback groundCallback, void* userData) override {}
    void FootIKSetParams(uint32_t count, const Token64* ankles, float ignored, float probeReuseDistance,
                         const float* kneeLimits) override {}
    uint32_t FootIKSetKneeAxii(uint32_t count, const Token64* axisTokens) override { return {}; }
    // The token form and the name form below are unrelated here: neither calls the other, so a
    // test must override the one its code uses. The same holds for ArmIKSetArmsByToken and
    // ArmIKSetArms.
    void FootIKSetQuadrupedByToken(float kneePush, uint32_t count, const int32_t* quadLegs, const Vec3& front,
                                   const Vec3& back, Token64 bodyA, Token64 bodyB, uint32_t clavicleCount,
                                   const Token64* clavicles, float ignored, float frontFollow,
                                   float backFollow) override {}
    void FootIKSetQuadruped(float kneePush, uint32_t count, const int32_t* quadLegs, const Vec3& front,
                            const Vec3& back, const char* bodyA, const char* bodyB, uint32_t clavicleCount,
                            const char* const* clavicles, float ignored, float frontFollow,
                            float backFollow) override {}
    void FootIKDisable() override {}
    bool IsFootIKOn() const override { return {}; }
    void FootIKSetActive(bool active) override {}
    void ArmIKEnableAll(bool enable, float time) override {}
    void ArmIKEnable(uint32_t index, bool enable, float time, bool orientHand) override {}
    int IsArmIKHolding() const override { return {}; }
    int IsArmIKFading() const override { return {}; }
    void ArmIKSetArm(uint32_t index, Token64 hand, const Vec3& palmAxis, float smoothTime) override {}
    void ArmIKSetArmsByToken(uint32_t count, const Token64* hands, const Vec3* palmAxes, float smoothTime,
                             uint32_t tokenStride, uint32_t axisStride) override {}
    void ArmIKSetArms(uint32_t count, const char* const* handNames, const Vec3* palmAxes, float smoothTime) override {}
    void ArmIKSetTarget(uint32_t index, const Vec3& position) override {}
    void ArmIKSetTargetNormal(uint32_t index, const Vec3& normal) override {}
    void TerrainOrientSetComputeOnly(bool on) override {}
    bool TerrainOrientIsComputeOnly() const override { return {}; }
    int TerrainOrientEnable(bool enable) override { return {}; }
    bool IsTerrainOrientOn() const override { return {}; }
    void TerrainOrientSetParams(ModelWorldCallback callback, const Vec3& probeDirection, float probeAbove,
                                float probeBelow, float smoothTime, void* userData, float fadeTime) override {}
    void TerrainOrientSetSpineBones(uint32_t count, const Token64* bones) override {}
    void TerrainOrientSetProbes(uint32_t count, const Vec3* offsets, const float* weights) override {}
    void TerrainOrientSetClamps(uint32_t count, const Vec3* axes, const float* limitsA,
                                const float* limitsB) override {}
    // A count of 0 agrees with TerrainOrientGetClamps, which writes nothing. A test that raises
    // the count must override that method too, or callers read arrays nobody filled.
    uint32_t TerrainOrientGetClampCount() const override { return {}; }
    void TerrainOrientGetClamps(uint32_t count, Vec3* axes, float* limitsA, float* limitsB) const override {}
    // Takes no reference on the child and records no link, so the child's count stays the same and
    // IsLinked still answers false afterwards.
    uint32_t LinkModel(Token64 parentBone, IModel* child, Token64 childBone, uint32_t linkFlags,
                       const Transform* linkTransform) override { return {}; }
    void UnlinkModel(IModel* child) override {}
    void UnlinkModelFromBone(Token64 parentBone, IModel* child) override {}
    void SetBoneTracking(uint32_t boneIndex, Transform* transform, uint32_t flags) override {}
    int RemoveBoneTracking(uint32_t boneIndex) override { return {}; }
    bool IsLinked() const override { return {}; }
    void Reserved119(uint32_t unused) override {}
    void DrawClothDebug(IGrDebugModel* drawer) override {}
    void DrawWindDebug(IGrDebugModel* drawer) override {}
    void DrawLightningDebug(IGrDebugModel* drawer) override {}
    void DrawCloudDebug(IGrDebugModel* drawer, CIGrScene* scene) override {}
    void DrawStreakDebug(IGrDebugModel* drawer) override {}
    void SetDebugVis(uint32_t displayFlags) override {}
    void DebugVisCall1(IGrDebugRender2d* render2d) override {}
    void DebugVisCall2(IGrDebugRender2d* render2d, bool showIndex, const char* filter) override {}
    void DebugVisSet(uint32_t mode) override {}
    // inOutTextureCount keeps the caller's input: a caller that passes room for 4 textures still
    // reads 4 afterwards, though no texture was stored. It must go by the returned 0, not by the
    // count.
    uint32_t GetClusterData(CIGrGeoset** outGeoset, CIGrTexture** outTextures, uint32_t* inOutTextureCount,
                            const uint32_t* constantIds, float (*outConstants)[4],
                            uint32_t constantCount) override { return {}; }
    // The name is a null pointer, not an empty string; override it for code that prints, compares
    // or copies names.
    const char16_t* GetName() const override { return {}; }
    uint32_t GetSubmodelCount() const override { return {}; }
    // Answers 0 for whatever flags are asked, and AreBankFilesReady answers false. Code that polls
    // until the model is ready would wait forever unless the test overrides the one it polls.
    uint32_t IsReady(uint32_t flags) override { return {}; }
    bool AreBankFilesReady() override { return {}; }
    // The corners stay as the caller left them, and the cylinder and sphere queries behave the
    // same way. A test whose code uses bounds should override the form that code calls, as none is
    // derived from another.
    void GetBounds(Vec3* outMin, Vec3* outMax) const override {}
    void GetBoundingCylinder(float outCentre[2], float* outRadius, float outZRange[2]) const override {}
    void GetBoundingSphere(Vec3* outCentre, float* outRadius) const override {}
    // The collector is never called, so the model contributes no triangles.
    void CollectTriangles(const Transform& transform, ITriangleCollector* collector,
                          bool applyInstance) const override {}
    int IntersectRay(const Vec3& start, const Vec3& end, float radius, float* outDistance,
                     uint32_t* outSubmodel, uint32_t* outValue) const override { return {}; }
    int IntersectRay2(const Vec3& start, const Vec3& end, float radius, float* outDistance,
                      uint32_t* outSubmodel, uint32_t* outValue) const override { return {}; }
    bool HasProperty(Token64 property) const override { return {}; }
    // The default is ignored: asking with a default of 1.25 gives 0, not 1.25, and the integer and
    // 64-bit forms do likewise. Tests of fallback values need an override that returns
    // defaultValue.
    float GetFloatProperty(Token64 property, float defaultValue) const override { return {}; }
    int GetIntProperty(Token64 property, int defaultValue) const override { return {}; }
    uint64_t GetU64Property(Token64 property, uint64_t defaultValue) const override { return {}; }
    void GetProperties(ModelPropertyArray* props) const override {}
    // Returns 0 with both outputs unwritten, so the matrix pointer must not be used afterwards. An
    // override that hands out matrices usually needs UnlockWorldMatrices as well, to see the end
    // of the access and the changed flag.
    int LockWorldMatrices(Matrix** outMatrices, uint32_t* outBoneCount) override { return {}; }
    void UnlockWorldMatrices(bool changed) override {}
    void ClearBoneScales() override {}
    void SetBoneScales(uint32_t count, const BoneScaleEntry* entries) override {}
    void BlendBoneScales(uint32_t count, const BoneScaleSet* sets) override {}
    int GetBoneRestLocalMatrix(uint32_t index, Transform* out) const override { return {}; }
    int GetBoneLocalMatrix(uint32_t index, Transform* out) const override { return {}; }
    int GetBoneParent(uint32_t index) const override { return {}; }
    int GetBoneLocalTransform(uint32_t index, Quat** outOrientation, Vec3** outPosition) override { return {}; }
    int GetBoneLocalScaleShear(uint32_t index, float (**outScaleShear)[3][3],
                               Granny::Transform** outTransform) override { return {}; }
    int GetWorldBoneMatrix(uint32_t index, Transform* out) const override { return {}; }
    // Returns null rather than out, and leaves out unwritten. Code that uses the returned pointer
    // directly needs an override that fills out and returns it; the token form below behaves the
    // same.
    Vec3* GetBoneWorldPosition(Vec3* out, uint32_t index) const override { return {}; }
    int SetWorldBoneMatrix(uint32_t index, Transform& transform) override { return {}; }
    // Every token gives index 0, which is also the index of a skeleton's first bone, while
    // GetBoneCount says there are no bones. Override the two together so that index and count
    // agree; GetBoneParent also answers 0 for each bone.
    int GetBoneIndex(Token64 bone) const override { return {}; }
    uint32_t GetBoneCount() const override { return {}; }
    Vec3* GetBoneWorldPositionByToken(Vec3* out, Token64 bone) const override { return {}; }
    bool IsBoneEnabled(uint32_t index) const override { return {}; }
    int GetWorldBoneMatrixByToken(Token64 bone, Transform* out) const override { return {}; }
    int GetAttachPointOffset(Token64 attachPoint, Vec3* out) const override { return {}; }
    int GetAttachPointWorldPosition(Token64 attachPoint, Vec3* out) const override { return {}; }
    void CollectRenderModels(TFArray<CIGrModel*>* out, bool includeChildren) const override {}
    void DebugVisDraw() override {}
    void SetScene(CIGrScene* scene) override {}
    void SetClothStepFlag() override {}
    void ClearClothStepFlag() override {}
    void AddEffectTime(float seconds) override {}
    void ClearEffectStop() override {}
    // Reports 0 seconds-style output as a plain 0 and stops nothing; override it where the caller
    // acts on the returned number.
    float StopEffects() override { return {}; }
    void SetEffectLightsEnabled(bool enable) override {}
    void SetIKValue(float value) override {}
    void SetEffectWindEnabled(bool enable) override {}
    int LightningSetActionPoints(Token64 lightning, IModel* target, uint32_t count,
                                 const Token64* sourcePoints, const Token64* destinationBones) override { return {}; }
    int SetStreakTarget(Token64 streak, IModel* target, uint32_t count,
                        const Token64* anchorBones) override { return {}; }
    void GetTint(Token64* outTechnique, float outValue[4]) const override {}
    uint32_t GetLod(bool* outReduced) const override { return {}; }
    void GetLodDistances(float* outNear, float* outFar) const override {}
    float GetEffectsLifetime() const override { return {}; }
    float GetScale() const override { return {}; }
    // Alpha and scale both read 0, even after SetAlpha(1, 0). Code that skips transparent models,
    // or divides by the scale, takes that path unless the test overrides these.
    float GetAlpha() const override { return {}; }
    uint64_t GetGeomVariant() const override { return {}; }
    uint32_t GetRandomSeed() const override { return {}; }
    // The rows are not written, and a transform given to SetTransform is not kept. A test that
    // follows a model's position overrides both and stores the transform between them.
    void GetTransform(Vec4* outRow0, Vec4* outRow1, Vec4* outRow2) const override {}
    // The stub counts as invisible, even after SetVisible(true), so code that passes over hidden
    // models does nothing with it.
    bool IsVisible() const override { return {}; }
    void SetNoCompute(bool on) override {}
    void ResetLodDistances() override {}
    void UpdateLodFromDistance(const Vec3& viewer, float scale) override {}
    void SetColor(const uint8_t rgba[4], bool propagate) override {}
    void SetTint(Token64 technique, const float value[4], bool propagate) override {}
    void SetLightFlags(uint32_t flags) override {}
    void SetLod(uint32_t level) override {}
    void SetFlag13Clear(bool on) override {}
    void SetLodDistances(float lod0, float lod1) override {}
    void SetFlag14Clear(bool on) override {}
    void SetAlpha(float alpha, uint32_t mode) override {}
    void SetPassFlags(uint32_t flags) override {}
    void SetGroupCategory(uint32_t category) override {}
    void SetGeomVariant(uint64_t variant, bool force, bool deformVariant) override {}
    void SetRandomSeed(uint32_t seed) override {}
    void SetVisible(bool visible) override {}
    uint32_t UpdateAppearance(float seconds) override { return {}; }
    void SetTransform(const Transform& transform) override {}
    void SetTransformFromRenderer() override {}
    void SetInstanceTransforms(uint32_t count, const Transform* transforms, const uint32_t* values) override {}
    bool IsStatic() const override { return {}; }
    void SetRenderFlags(uint32_t flags, bool propagate) override {}
    void ClearRenderFlags(uint32_t mask, bool propagate) override {}
    void AddRenderFlags(uint32_t mask, bool propagate) override {}
    CIGrTexture* FindBlitTexture(Token64 blitId) const override { return {}; }
    int GetSubmodelTextureNames(uint32_t submodel, TFArray<const char16_t*>* outFileNames) const override { return {}; }
    int GetSubmodelTextureFlags(uint32_t submodel, TFArray<uint32_t>* outFlags) const override { return {}; }
    int GetSubmodelTextureTokens(uint32_t submodel, TFArray<Token64>* outTokens) const override { return {}; }
    uint32_t SetBlitTextures(uint32_t count, const Token64* blitIds, CIGrTexture* const* textures,
                             bool propagate) override { return {}; }
    void Reserved217(uint32_t unused0, uint32_t unused1) override {}
    Audio::IEmitter* GetAudioEmitter() override { return {}; }
    bool GetAudioFlag() const override { return {}; }
    Audio::IScript* GetSoundScript() override { return {}; }
    void SetAudioFlag(bool on) override {}
    void SetSoundEventCallback(ModelSoundEventCallback callback) override {}
    // Returns null and leaves outSize unwritten, so the caller must test the pointer before it
    // trusts the size.
    const uint8_t* GetGameData(uint32_t* outSize) const override { return {}; }
    void RebuildMaterials() override {}
    void AimIKGetParams2(float* yawLimit, float* pitchDownLimit, float* pitchUpLimit,
                         float* minForward) const override {}
    void IKMarkNewPose() override {}
    uint32_t GetMemCategory() const override { return {}; }
    bool HasBoneScales() const override { return {}; }
    void RemoveAnimationBank(const char16_t* fileName) override {}
    void SetLoadFinalized(bool finalized) override {}

private:
    // Private, so a derived test reads it through GetRefCount and changes it through AddRef and
    // Release; an override of either that should still count must call the CModelStub version.
    uint32_t m_refCount = 0;
};
