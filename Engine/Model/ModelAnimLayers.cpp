// The model's animation layers: the layer set, its layers and the
// operations over their weights, masks and controls.

#include "Engine/Model/AnimLayerSet.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelInt.h"

namespace NModel {

namespace {

// Appends the controls in the table's order and never clears the array, so a caller that wants
// only these must pass an empty one. A null set adds nothing.
void ModelLayersAppendControls(const ModelAnimLayerSet* set, TFArray<IAnimationControl*>* out) {
    if (!set)
        return;
    for (IAnimationControl* control = set->controls.Head(); control; control = set->controls.Next(control))
        out->Add(control);
}

}  // namespace

// Makes the set on first use, so a model without layers has a null m_animLayerSet, which the other
// methods test for.
ModelAnimLayerSet* CModel::EnsureLayerSet() {
    if (!m_animLayerSet) {
        m_animLayerSet = new ModelAnimLayerSet;
        // Called once per set, after the pointer is stored, so the update already finds the set.
        ComputeUpdate();
    }
    return m_animLayerSet;
}

// The skeleton may still be null while the model loads; SetLayersSkeleton hands it to such layers
// later.
ModelAnimLayer* CModel::GetOrCreateLayer(uint32_t id) {
    return EnsureLayerSet()->GetOrCreateLayer(id, GetSkeletonData(), this);
}

// Never creates anything: null means that the set or the layer is missing, and callers then do
// nothing.
ModelAnimLayer* CModel::FindLayer(uint32_t id) const {
    return m_animLayerSet ? m_animLayerSet->FindLayer(id) : nullptr;
}

// Without a set there is nothing to catch up on, as layers made later receive the current skeleton
// on creation.
void CModel::SetLayersSkeleton(const ModelSkeletonData* skeleton) {
    if (!m_animLayerSet)
        return;
    for (ModelAnimLayer* layer : m_animLayerSet->layers)
        layer->SetSkeleton(skeleton);
}

const Granny::MirrorSpec* CModel::GetMirrorSpec() const {
    return ModelFileKitMirrorSpec(GetSkeletonData());
}

// ---- Layers ----

void CModel::StopLayer(uint32_t layerId, float fadeTime) {
    if (ModelAnimLayer* layer = FindLayer(layerId))
        layer->StopAll(fadeTime);
}

void CModel::FinishLayerLoops(uint32_t layerId, float fadeTime, bool atLoopEnd) {
    if (ModelAnimLayer* layer = FindLayer(layerId))
        layer->FinishLoops(fadeTime, atLoopEnd);
}

void CModel::StopAllLayers(float fadeTime) {
    if (!m_animLayerSet)
        return;
    for (ModelAnimLayer* layer : m_animLayerSet->layers)
        layer->StopAll(fadeTime);
}

void CModel::FinishAllLayerLoops(float fadeTime, bool atLoopEnd) {
    if (!m_animLayerSet)
        return;
    for (ModelAnimLayer* layer : m_animLayerSet->layers)
        layer->FinishLoops(fadeTime, atLoopEnd);
}

void CModel::SetLayerMask(uint32_t layerId, uint32_t count, const Token64* maskTokens) {
    // A count without tokens would read through null.
    if (count && !maskTokens)
        return;
    // A count of 0 passes the check above and still creates the layer.
    GetOrCreateLayer(layerId)->SetMask(count, maskTokens);
}

void CModel::ClearLayerMask(uint32_t layerId) {
    if (ModelAnimLayer* layer = FindLayer(layerId))
        layer->ClearMask();
}

float CModel::GetLayerWeight(uint32_t layerId) const {
    const ModelAnimLayer* layer = FindLayer(layerId);
    return layer ? layer->GetWeight() : 0.0f;
}

void CModel::SetLayerWeight(uint32_t layerId, float weight) {
    GetOrCreateLayer(layerId)->SetWeight(weight);
}

// Leaves the array untouched when there is no set; otherwise resizes it to the layer count and
// overwrites it, so six old entries and three layers give three ids.
void CModel::GetLayerIds(TFArray<unsigned>* out) const {
    if (!m_animLayerSet)
        return;
    const TFArray<ModelAnimLayer*>& layers = m_animLayerSet->layers;
    out->SetCount(layers.Count());
    for (uint32_t i = 0; i < layers.Count(); ++i)
        (*out)[i] = layers[i]->GetId();
}

// ---- Controls ----

bool CModel::HasControls() const {
    return m_animLayerSet && m_animLayerSet->controls.Head();
}

IAnimationControl* CModel::FindControl(uint32_t id) {
    return m_animLayerSet ? m_animLayerSet->controls.Find(id) : nullptr;
}

const IAnimationControl* CModel::FindControl(uint32_t id) const {
    return m_animLayerSet ? m_animLayerSet->controls.Find(id) : nullptr;
}

void CModel::GetControls(TFArray<IAnimationControl*>* out) {
    ModelLayersAppendControls(m_animLayerSet, out);
}

void CModel::GetControls(TFArray<IAnimationControl*>* out) const {
    ModelLayersAppendControls(m_animLayerSet, out);
}

// Unlike GetControls, this replaces what the array held, but a missing layer leaves it as it was.
void CModel::GetLayerControls(uint32_t layerId, TFArray<IAnimationControl*>* out) {
    if (const ModelAnimLayer* layer = FindLayer(layerId))
        layer->GetControls(out);
}

// ---- Mirroring ----

bool CModel::HasMirrorSpecification() const {
    return GetMirrorSpec() != nullptr;
}

// Changes the flag alone and does not ask whether the skeleton has a mirror specification.
void CModel::SetMirrored(bool on) {
    m_flags = on ? m_flags | MODEL_FLAG_MIRRORED : m_flags & ~MODEL_FLAG_MIRRORED;
}

}  // namespace NModel
