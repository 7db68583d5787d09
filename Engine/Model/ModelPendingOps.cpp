// Operations of the modules that come later (linking, material overrides,
// tints, level of detail, audio, effects, debug views) answer neutrally
// until their modules replace them here.

#include "Engine/Model/ModelInt.h"

namespace NModel {

// Materials.
uint32_t CModel::ResetMaterial(Token64) { return 0; }
uint32_t CModel::SetMaterialOverride(const char16_t*, Token64, uint32_t, CIGrTexture* const*, uint32_t, uint32_t, bool) { return 0; }
uint32_t CModel::SetMaterialOverrideMaterial(CIGrMaterial*, Token64, bool) { return 0; }

// Constants, tints and texture transforms.
void CModel::GetTint(Token64*, float[4]) const {}
void CModel::SetTint(Token64, const float[4], bool) {}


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

// Model audio.
IAudioEmitter* CModel::GetAudioEmitter() { return nullptr; }
bool CModel::GetAudioFlag() const { return false; }
ISoundScript* CModel::GetSoundScript() { return nullptr; }
void CModel::SetAudioFlag(bool) {}
void CModel::SetSoundEventCallback(ModelSoundEventCallback) {}

}  // namespace NModel
