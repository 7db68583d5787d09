// Operations of the modules that come later (constraints, aim, foot, arm
// IK and terrain orientation, linking, materials, level of detail, audio,
// effects, debug views) answer neutrally until their modules replace them
// here.

#include "Engine/Model/ModelInt.h"

namespace NModel {

// Materials.
void CModel::GetSubmodelMaterialName(uint32_t, char16_t*, uint32_t) const {}
uint32_t CModel::ResetMaterial(Token64) { return 0; }
uint32_t CModel::SetMaterialOverride(const char16_t*, Token64, uint32_t, CIGrTexture* const*, uint32_t, uint32_t, bool) { return 0; }
uint32_t CModel::SetMaterialOverrideMaterial(CIGrMaterial*, Token64, bool) { return 0; }
CIGrTexture* CModel::FindBlitTexture(Token64) const { return nullptr; }
int CModel::GetSubmodelTextureFlags(uint32_t, TFArray<uint32_t>*) const { return 0; }
int CModel::GetSubmodelTextureTokens(uint32_t, TFArray<Token64>*) const { return 0; }
void CModel::SetBlitTextures(uint32_t, const Token64*, CIGrTexture* const*, bool) {}
void CModel::RebuildMaterials() {}

// Constants, tints and texture transforms.
void CModel::SetShaderConstant(uint32_t, const float[4], uint32_t) {}
void CModel::SetSubmodelShaderConstant(uint32_t, const float[4], uint32_t, uint32_t) {}
void CModel::SetSubmodelTexTransform(uint32_t, uint32_t, const Transform&) {}
void CModel::SetMaterialTexTransform(Token64, uint32_t, const Transform&) {}
void CModel::SetBlitTexTransform(Token64, Token64, const Transform&) {}
void CModel::GetTint(Token64*, float[4]) const {}
void CModel::SetTint(Token64, const float[4], bool) {}

// Aim, foot and arm IK, terrain orientation.
void CModel::AimIKEnable(bool, float, bool) {}
int CModel::IsAimIKOn() const { return 0; }
Token64 CModel::AimIKGetConfig() const { return 0; }
void CModel::AimIKSetConfig(Token64) {}
void CModel::AimIKSetTarget(const Vec3&, const Vec3&) {}
void CModel::AimIKSetTargetPoint(const Vec3&) {}
void CModel::AimIKKeepTargetOffset(bool) {}
void CModel::AimIKSetSourceBones(Token64, Token64) {}
void CModel::AimIKSetJoints(Token64, Token64, uint32_t, const Token64*, const float*, const float*, const float*, bool) {}
void CModel::AimIKSetParams2(float, float, float, float) {}
void CModel::AimIKSetFrustum(uint32_t, const int*) {}
void CModel::AimIKSetTargetSpeed(float) {}
void CModel::AimIKSetDirectionFromBones(int) {}
void CModel::AimIKSetJointSpeed(uint32_t, float) {}
float CModel::AimIKGetEyeHeight() const { return 0; }
void CModel::AimIKEnableEyes(bool) {}
bool CModel::AimIKIsEyesOn() const { return false; }
void CModel::AimIKSetEyesWeight(float) {}
void CModel::FootIKEnable(ModelWorldCallback, void*) {}
void CModel::FootIKSetParams(uint32_t, const Token64*, float, float, const float*) {}
uint32_t CModel::FootIKSetKneeAxii(uint32_t, const Token64*) { return 0; }
void CModel::FootIKSetQuadrupedByToken(float, uint32_t, const int32_t*, const Vec3&, const Vec3&, Token64, Token64, uint32_t, const Token64*, float, float, float) {}
void CModel::FootIKSetQuadruped(float, uint32_t, const int32_t*, const Vec3&, const Vec3&, const char*, const char*, uint32_t, const char* const*, float, float, float) {}
void CModel::FootIKDisable() {}
bool CModel::IsFootIKOn() const { return false; }
void CModel::FootIKSetActive(bool) {}
void CModel::ArmIKEnableAll(bool, float) {}
void CModel::ArmIKEnable(uint32_t, bool, float, bool) {}
int CModel::IsArmIKHolding() const { return 0; }
int CModel::IsArmIKFading() const { return 0; }
void CModel::ArmIKSetArm(uint32_t, Token64, const Vec3&, float) {}
void CModel::ArmIKSetArmsByToken(uint32_t, const Token64*, const Vec3*, float, uint32_t, uint32_t) {}
void CModel::ArmIKSetArms(uint32_t, const char* const*, const Vec3*, float) {}
void CModel::ArmIKSetTarget(uint32_t, const Vec3&) {}
void CModel::ArmIKSetTargetNormal(uint32_t, const Vec3&) {}
void CModel::TerrainOrientSetComputeOnly(bool) {}
bool CModel::TerrainOrientIsComputeOnly() const { return false; }
int CModel::TerrainOrientEnable(bool) { return 0; }
bool CModel::IsTerrainOrientOn() const { return false; }
void CModel::TerrainOrientSetParams(ModelWorldCallback, const Vec3&, float, float, float, void*, float) {}
void CModel::TerrainOrientSetSpineBones(uint32_t, const Token64*) {}
void CModel::TerrainOrientSetProbes(uint32_t, const Vec3*, const float*) {}
void CModel::TerrainOrientSetClamps(uint32_t, const Vec3*, const float*, const float*) {}
uint32_t CModel::TerrainOrientGetClampCount() const { return 0; }
void CModel::TerrainOrientGetClamps(uint32_t, Vec3*, float*, float*) const {}
void CModel::AimIKGetParams2(float*, float*, float*, float*) const {}

// Linking.
uint32_t CModel::LinkModel(Token64, IModel*, Token64, uint32_t, const Transform*) { return 0; }
void CModel::UnlinkModel(IModel*) {}
void CModel::UnlinkModelFromBone(Token64, IModel*) {}
bool CModel::IsLinked() const { return m_flags & (MODEL_FLAG_LINKED | MODEL_FLAG_DEFERRED_LINK); }

// Effect component.
void CModel::DrawClothDebug(IGrDebugModel*) {}
void CModel::DrawLightningDebug(IGrDebugModel*) {}
void CModel::DrawCloudDebug(IGrDebugModel*, CIGrScene*) {}
void CModel::DrawStreakDebug(IGrDebugModel*) {}
void CModel::AddEffectTime(float) {}
void CModel::ClearEffectStop() {}
float CModel::StopEffects() { return 0; }
int CModel::LightningSetActionPoints(Token64, IModel*, uint32_t, const Token64*, const Token64*) { return 0; }
int CModel::SetStreakTarget(Token64, IModel*, uint32_t, const Token64*) { return 0; }
float CModel::GetEffectsLifetime() const { return 0; }

// Effect lights and wind.
void CModel::DrawWindDebug(IGrDebugModel*) {}
void CModel::SetEffectLightsEnabled(bool) {}
void CModel::SetEffectWindEnabled(bool) {}

// Debug visualisation.
void CModel::DebugVisCall1(IGrDebugRender2d*) {}
void CModel::DebugVisCall2(IGrDebugRender2d*, bool, const char*) {}
void CModel::DebugVisSet(uint32_t) {}
void CModel::DebugVisDraw() {}

// Bone-attached effects.
void CModel::SetClothStepFlag() {}
void CModel::ClearClothStepFlag() {}

// Level of detail.
void CModel::ResetLodDistances() {}
void CModel::UpdateLodFromDistance(const Vec3&, float) {}
void CModel::SetLodDistances(float, float) {}
uint32_t CModel::UpdateAppearance(float) { return 0; }

// Model audio.
IAudioEmitter* CModel::GetAudioEmitter() { return nullptr; }
bool CModel::GetAudioFlag() const { return false; }
ISoundScript* CModel::GetSoundScript() { return nullptr; }
void CModel::SetAudioFlag(bool) {}
void CModel::SetSoundEventCallback(ModelSoundEventCallback) {}

}  // namespace NModel
