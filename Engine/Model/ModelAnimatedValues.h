#pragma once
// The animated values of a model's effects and materials: what the clips
// sampled into the sample state goes to bone visibility, bone-constraint
// parameters, cloud emitters, lightning bolts, streak anchors, texture
// transforms, shader constants and morph weights; a new request first puts
// every animated target back to its default. A channel no playing clip
// drives leaves its target alone (morph weights fall back to 0). The
// effect lights' and winds' pool records get theirs too. Client
// context thread only.

#include "Core/Collections/Array.h"
#include "Engine/Model/AnimSampleState.h"
#include "Engine/Model/ModelEffectLights.h"

#include <cstdint>

namespace NModel {

class CModel;

// The bone-constraint, effect, light and wind records a sample state is
// sized with, kept for one animate step.
class CModelAnimSampleRecords {
public:
    // Fills desc's constraint, cloud, lightning, streak, light and wind
    // records.
    CModelAnimSampleRecords(const CModel* model, AnimSampleStateDesc* desc);
    CModelAnimSampleRecords(const CModelAnimSampleRecords&) = delete;
    CModelAnimSampleRecords& operator=(const CModelAnimSampleRecords&) = delete;

private:
    TFArray<AnimSampleItem> m_items;
    TFArray<AnimSampleSystem> m_systems;
};

// After a sampled pose: the defaults when a new animation was requested,
// then every apply step below up to the morph weights.
void ModelApplyAnimatedValues(CModel* model, CAnimSampleStateControl* state);

// Every animated target back to its default.
void ModelResetAnimatedValues(CModel* model);

void ModelApplyBoneVisibility(CModel* model, CAnimSampleStateControl& state);
void ModelApplyBoneConstraintValues(CModel* model, CAnimSampleStateControl& state);
void ModelApplyCloudValues(CModel* model, CAnimSampleStateControl& state);
void ModelApplyLightningValues(CModel* model, CAnimSampleStateControl& state);
void ModelApplyStreakValues(CModel* model, CAnimSampleStateControl& state);
void ModelApplyAnimatedTexTransforms(CModel* model, CAnimSampleStateControl& state);
void ModelApplyMaterialConstants(CModel* model, CAnimSampleStateControl& state);
void ModelApplyMorphWeights(CModel* model, CAnimSampleStateControl& state);
// The pool records the effect lights and winds hold; one without a record
// is skipped. The animate step calls these after attaching the sources.
void ModelApplyLightValues(CModel* model, CAnimSampleStateControl& state);
void ModelApplyWindValues(CModel* model, CAnimSampleStateControl& state);

// The texture matrix of the UV channels (rotation, scale u and v, offset u
// and v): rows 0 and 1 turn and scale about the texture centre, then move.
void ModelAnimUvMatrix(const float channels[5], float rows[12]);

// Channels 0-2 the colour bytes (low 8 bits of value x 255 truncated, not
// clamped), 3 far, 4 intensity, 5 near; a channel without value keeps its
// field.
void ModelAnimLightValues(const CLightAccumulator& channels, ModelEffectLightData* light);
// Channels 0 far, 1 intensity, 2 near.
void ModelAnimWindValues(const CWindAccumulator& channels, ModelEffectWindData* wind);
// The colour byte of a channel value.
uint8_t ModelAnimColorByte(float value);

}  // namespace NModel
