// The tint of a model: a shading technique and a four-float value that every
// submodel record keeps for the appearance update, set for the whole model,
// kept in the effect component and passed on to linked children.

#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelInt.h"

#include <algorithm>
#include <cstring>

namespace NModel {

namespace {

// Link flag: the child takes the parent's tint.
enum : uint32_t { MODEL_TINT_LINK_PASS = 0x20 };

// Copies the tint into every submodel record that differs and marks it
// changed; whether any did.
bool ModelTintStore(CModel* model, Token64 technique, const float value[4]) {
    bool changed = false;
    for (ModelSubmodelData& record : model->m_submodelData) {
        if (record.constantToken == technique && std::equal(value, value + 4, record.constantValue))
            continue;
        record.constantToken = technique;
        std::copy(value, value + 4, record.constantValue);
        record.flags |= ModelSubmodelData::FLAG_CONSTANTS_CHANGED;
        changed = true;
    }
    return changed;
}

struct SModelTintPassing {
    const CEffectComponent* component;
    CModel* onlyChild;
};

void ModelTintPassToChild(CModel* child, void* context) {
    const SModelTintPassing& passing = *static_cast<const SModelTintPassing*>(context);
    if (passing.onlyChild && child != passing.onlyChild)
        return;
    child->SetTint(passing.component->m_tintTechnique, passing.component->m_tintConstant, true);
}

}  // namespace

void CModel::SetTint(Token64 technique, const float value[4], bool propagate) {
    if (!m_effectc && !propagate && (IsLoadFinalized() || technique == MODEL_TINT_DEFAULT_TECHNIQUE)) {
        if (ModelTintStore(this, technique, value))
            AddToAppearanceList();
        return;
    }
    ModelEnsureEffectComponent(this)->SetTint(technique, value, propagate);
}

void CModel::GetTint(Token64* outTechnique, float outValue[4]) const {
    if (!m_submodelData.Count()) {
        *outTechnique = MODEL_TINT_DEFAULT_TECHNIQUE;
        std::fill(outValue, outValue + 4, 0.0f);
        return;
    }
    *outTechnique = m_submodelData[0].constantToken;
    std::copy(m_submodelData[0].constantValue, m_submodelData[0].constantValue + 4, outValue);
}

void CEffectComponent::SetTint(Token64 technique, const float value[4], bool propagate) {
    m_tintTechnique = technique;
    std::copy(value, value + 4, m_tintConstant);
    if (propagate)
        m_flags |= EFFECT_FLAG_PROPAGATE_TINT;
    else
        m_flags &= ~uint32_t(EFFECT_FLAG_PROPAGATE_TINT);
    if (m_model->IsLoadFinalized())
        ApplyTint(nullptr);
}

void CEffectComponent::ApplyTint(CModel* onlyChild) {
    if (m_flags & EFFECT_FLAG_PROPAGATE_TINT) {
        SModelTintPassing passing = {this, onlyChild};
        m_model->ForEachLinkedChild(MODEL_TINT_LINK_PASS, ModelTintPassToChild, &passing);
    }
    if (onlyChild)
        return;
    ModelTintStore(m_model, m_tintTechnique, m_tintConstant);
    m_model->AddToAppearanceList();
}

void ModelApplyTint(CModel* model) {
    if (model->m_effectc)
        model->m_effectc->ApplyTint(nullptr);
}

}  // namespace NModel
