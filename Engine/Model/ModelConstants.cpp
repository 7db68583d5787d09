// Shader constants and texture transforms of the submodels.

#include "Engine/Model/ModelConstants.h"

#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include <cmath>
#include <cstring>

namespace NModel {

namespace {

// Bits of a texture transform record's flags: the first lets ModelApplyTexTransforms pick the
// start frame from the model's random number, the second lets ModelTexTransformFrame send the
// frame-blend constant.
enum : uint32_t {
    TEX_TRANSFORM_RANDOM_START = 1u << 0,
    TEX_TRANSFORM_BLEND_FRAMES = 1u << 1,
};

// Takes the place of a submodel index in the override methods and means all of them.
constexpr uint32_t kAllSubmodels = uint32_t(-1);

GrVec4A ModelConstantsVec4(const float value[4]) { return {{value[0], value[1], value[2], value[3]}}; }

// Null both for an index past the submodel records and for a submodel without a material, so
// callers need just one test.
const ModelMaterialData* ModelConstantsMaterial(const CModel* model, uint32_t submodel) {
    return submodel < model->m_submodelData.Count() ? model->m_submodelData[submodel].materialInfo : nullptr;
}

// The material's constant record of id, copied out; false when it has none.
bool ModelConstantsDeclared(const ModelMaterialData* material, uint32_t id, ModelConstantData* out) {
    if (!material)
        return false;
    const ModelConstantData* records = material->constants.Data();
    // Each record is copied before its name is compared, which works at any alignment of the
    // stored data. The first match wins. After a false return out may hold the last record read,
    // so use it only after true.
    for (uint32_t i = 0, count = material->constants.Count(); i < count; ++i) {
        std::memcpy(out, &records[i], sizeof *out);
        if (out->name == id)
            return true;
    }
    return false;
}

bool ModelConstantsAnyDeclares(const CModel* model, uint32_t id) {
    ModelConstantData record;
    for (uint32_t i = 0; i < model->m_submodelData.Count(); ++i)
        if (ModelConstantsDeclared(ModelConstantsMaterial(model, i), id, &record))
            return true;
    return false;
}

// A frame atlas needs every extent; data without them has no frames.
bool ModelTexTransformHasFrames(const ModelMaterialTexTransform& t) {
    // ModelTexTransformFrameOffset divides by columns and rows, and the frame is taken modulo
    // count, so this test must pass before either is done.
    return t.columns && t.rows && t.count;
}

ModelMaterialTexTransform ModelTexTransformAt(const ModelMaterialTexTransform* record) {
    ModelMaterialTexTransform t;
    std::memcpy(&t, record, sizeof t);
    return t;
}

// Frames run along a row first, then down. In an atlas of 4 columns and 2 rows, frame 5 gives u =
// 1/4 and v = 1/2. The integer division frame / columns is meant: it yields the row.
void ModelTexTransformFrameOffset(const ModelMaterialTexTransform& t, uint32_t frame, float* u, float* v) {
    *u = float(frame % t.columns) / float(t.columns);
    *v = float(frame / t.columns) / float(t.rows);
}

void ModelTexTransformSend(CModel* model, uint32_t submodel, uint32_t input, const Transform& m) {
    GrModelSetSubmodelTextureTransform(model->m_model, submodel, input, &m.m[0][0]);
}

// The frame translation at time t (x = fps * t); with blending the blend
// constant goes to every submodel.
void ModelTexTransformFrame(CModel* model, const ModelMaterialTexTransform& t, uint32_t startFrame, float time,
                            float* tu, float* tv) {
    *tu = *tv = 0;
    if (t.fps == 0 || !ModelTexTransformHasFrames(t))
        return;
    // At 10 frames per second and time 0.35, x is 3.5 and the frame is 3; in a 4 by 2 atlas its
    // offset is (0.75, 0).
    const float x = t.fps * time;
    const int64_t whole = int64_t(std::floor(x)) + startFrame;
    // The second modulo keeps the result in 0 to count - 1 when the clock is negative, where the
    // first one alone would give a negative remainder.
    const uint32_t frame = uint32_t(((whole % t.count) + t.count) % t.count);
    ModelTexTransformFrameOffset(t, frame, tu, tv);
    if (!(t.flags & TEX_TRANSFORM_BLEND_FRAMES))
        return;
    float nextU, nextV;
    // The frame after the last one is frame 0, so the blend also runs across the wrap.
    ModelTexTransformFrameOffset(t, (frame + 1) % t.count, &nextU, &nextV);
    // Holds the step from this frame's offset to the next one's, then the part of the frame time
    // gone by. For x = 3.5 in a 4 by 2 atlas of 8 frames: frame 3 is at (0.75, 0), frame 4 at (0,
    // 0.5), so the value is (-0.75, 0.5, 0.5, -1).
    const float blend[4] = {nextU - *tu, nextV - *tv, x - std::trunc(x), -1.0f};
    // This goes through the override list, so the value is also stored there. There is one entry
    // per id for the whole model: with several blending records, the last one animated sets it.
    model->SetShaderConstant(MODEL_CONSTANT_FRAME_BLEND, blend, 0);
}

float ModelTexTransformScroll(float amount, float frequency, float time) {
    // With a frequency the offset swings between -amount and amount; without one it grows
    // steadily, so an amount of 0.1 has moved 0.2 at time 2.
    return frequency != 0 ? std::sin(frequency * time) * amount : amount * time;
}

// The pulsing scale of one axis (1 without a frequency).
float ModelTexTransformScale(float amount, float frequency, float time) {
    if (frequency == 0)
        return 1;
    // An amount of 0.5 at the peak of the sine gives 1.5. A scale of exactly 0 would flatten the
    // axis to one texel coordinate, so 1 is used in its place.
    const float s = 1 + std::sin(frequency * time) * amount;
    return s == 0 ? 1 : s;
}

// m := T(0.5, 0.5) * R(angle) * T(-0.5, -0.5) * m.
void ModelTexTransformRotate(float angle, Transform* m) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float a[2][2] = {{c, s}, {-s, c}};
    // The offset keeps the texture centre (0.5, 0.5) fixed. For a quarter turn, c = 0 and s = 1,
    // the rows of a are (0, 1) and (-1, 0) and the offset is (0, 1), which maps the centre to
    // itself.
    const float offset[2] = {0.5f - (a[0][0] + a[0][1]) * 0.5f, 0.5f - (a[1][0] + a[1][1]) * 0.5f};
    Transform r = *m;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a[i][0] * m->m[0][j] + a[i][1] * m->m[1][j] + (j == 3 ? offset[i] : 0.0f);
    *m = r;
}

Transform ModelTexTransformMatrix(CModel* model, const ModelMaterialTexTransform& t, uint32_t startFrame, float time) {
    Transform m;
    MathTransformIdentity(&m);
    float tu, tv;
    ModelTexTransformFrame(model, t, startFrame, time, &tu, &tv);
    tu += ModelTexTransformScroll(t.scroll[0], t.scrollFreq[0], time);
    tv += ModelTexTransformScroll(t.scroll[1], t.scrollFreq[1], time);
    m.m[0][0] = ModelTexTransformScale(t.scale[0], t.scaleFreq[0], time);
    m.m[1][1] = ModelTexTransformScale(t.scale[1], t.scaleFreq[1], time);
    // Scaling works from the texture's corner, so half of the growth is taken off the translation
    // to keep the centre in place: a scale of 1.5 moves u by -0.25. Rotation comes after this, so
    // it turns the scaled and scrolled result.
    tu -= (m.m[0][0] - 1) * 0.5f;
    tv -= (m.m[1][1] - 1) * 0.5f;
    m.m[0][3] = tu;
    m.m[1][3] = tv;
    if (t.rotate != 0 || t.rotate2 != 0)
        ModelTexTransformRotate(t.rotate2 != 0 ? std::sin(t.rotate2 * time) * t.rotate : t.rotate * time, &m);
    return m;
}

// The frequencies and rotate2 need no test here: they only shape an amount, and with that amount
// at 0 they change nothing.
bool ModelTexTransformMoves(const ModelMaterialTexTransform& t) {
    return t.fps != 0 || t.scroll[0] != 0 || t.scroll[1] != 0 || t.scale[0] != 0 || t.scale[1] != 0 || t.rotate != 0;
}

}  // namespace

void ModelApplyShaderConstants(CModel* model) {
    // Stops at the smaller of the two counts, since the renderer's submodels and the material
    // records are counted separately.
    for (uint32_t i = 0; i < model->m_submodelCount && i < model->m_submodelData.Count(); ++i) {
        const ModelMaterialData* material = ModelConstantsMaterial(model, i);
        if (!material)
            continue;
        const ModelConstantData* records = material->constants.Data();
        for (uint32_t c = 0, count = material->constants.Count(); c < count; ++c) {
            ModelConstantData record;
            std::memcpy(&record, &records[c], sizeof record);
            GrModelSetSubmodelConstant(model->m_model, i, record.name, ModelConstantsVec4(record.value));
        }
    }
}

void ModelApplyTexTransforms(CModel* model) {
    if (model->m_model)
        GrModelClearTextureTransforms(model->m_model);
    // The list holds pointers into the material records, so it is emptied and filled anew on each
    // call and must not outlive those records.
    model->m_animatedTexTransforms.SetCount(0);
    // Resetting before the single draw makes each rebuild give the same start frames. Records with
    // the same frame count share the same start, because all of them use this one number.
    model->m_random.Reset();
    const uint32_t random = model->m_random.GetUnsigned();
    for (uint32_t i = 0; i < model->m_submodelData.Count(); ++i) {
        const ModelMaterialData* material = ModelConstantsMaterial(model, i);
        if (!material)
            continue;
        const ModelMaterialTexTransform* records = material->texTransforms.Data();
        for (uint32_t r = 0, count = material->texTransforms.Count(); r < count; ++r) {
            const ModelMaterialTexTransform t = ModelTexTransformAt(&records[r]);
            const bool frames = ModelTexTransformHasFrames(t);
            const uint32_t start = frames && (t.flags & TEX_TRANSFORM_RANDOM_START) && t.count > 1 ? random % t.count : 0;
            if (ModelTexTransformMoves(t))
                model->m_animatedTexTransforms.Add({start, i, &records[r]});
            // Frame 0 has the offset (0, 0), so only another start frame has to be sent. This also
            // places random-start atlases that do not move and so never reach
            // ModelAnimateTexTransforms.
            if (!start || !model->m_model)
                continue;
            Transform m;
            MathTransformIdentity(&m);
            ModelTexTransformFrameOffset(t, start, &m.m[0][3], &m.m[1][3]);
            ModelTexTransformSend(model, i, t.uvIndex, m);
        }
    }
    // Must come last, so that a static transform replaces a start frame sent for the same input.
    model->SendStaticTexTransforms();
}

void ModelAnimateTexTransforms(CModel* model) {
    const float time = model->m_animClock;
    for (uint32_t r = 0; r < model->m_animatedTexTransforms.Count(); ++r) {
        const CModel::AnimatedTexTransform record = model->m_animatedTexTransforms[r];
        const ModelMaterialTexTransform t = ModelTexTransformAt(record.transform);
        // Computed even without a renderer model, because with blending it also stores the
        // frame-blend override.
        const Transform m = ModelTexTransformMatrix(model, t, record.startFrame, time);
        if (model->m_model)
            ModelTexTransformSend(model, record.submodel, t.uvIndex, m);
    }
    model->SendStaticTexTransforms();
}

void CModel::SendStaticTexTransforms() {
    if (!m_model)
        return;
    for (const StaticTexTransform& record : m_staticTexTransforms)
        ModelTexTransformSend(this, record.submodel, record.input, record.transform);
}

void CModel::SetSubmodelTexTransform(uint32_t submodel, uint32_t input, const Transform& transform) {
    StaticTexTransform* found = nullptr;
    // Submodel and input together are the key, and a record is added only when none matches, so a
    // pair is listed at most once.
    for (StaticTexTransform& record : m_staticTexTransforms)
        if (record.submodel == submodel && record.input == input)
            found = &record;
    if (found)
        found->transform = transform;
    else
        m_staticTexTransforms.Add({submodel, input, transform});
    // Sent at once when there is a renderer model; otherwise the stored record goes out with the
    // next SendStaticTexTransforms.
    if (m_model)
        ModelTexTransformSend(this, submodel, input, transform);
}

void CModel::SetMaterialTexTransform(Token64 material, uint32_t input, const Transform& transform) {
    if (!material)
        return;
    for (uint32_t i = 0; i < m_submodelData.Count(); ++i) {
        const ModelMaterialData* info = ModelConstantsMaterial(this, i);
        if (info && Token64(info->token) == material)
            SetSubmodelTexTransform(i, input, transform);
    }
}

void CModel::SetBlitTexTransform(Token64 material, Token64 blitId, const Transform& transform) {
    if (!material)
        return;
    for (uint32_t i = 0; i < m_submodelData.Count(); ++i) {
        const ModelMaterialData* info = ModelConstantsMaterial(this, i);
        if (!info || Token64(info->token) != material)
            continue;
        const ModelTextureData* textures = info->textures.Data();
        // The texture's place in the material's list serves as the input index. A blit id used by
        // several textures sets each of them.
        for (uint32_t j = 0, count = info->textures.Count(); j < count; ++j) {
            Token64 textureBlit;
            std::memcpy(&textureBlit, &textures[j].blitId, sizeof textureBlit);
            if (textureBlit == blitId)
                SetSubmodelTexTransform(i, j, transform);
        }
    }
}

// ---- Constant overrides ----

void CModel::SetShaderConstant(uint32_t id, const float value[4], uint32_t onlyDeclared) {
    SetConstantOverride(id, value, onlyDeclared != 0, kAllSubmodels);
}

void CModel::SetSubmodelShaderConstant(uint32_t id, const float value[4], uint32_t submodel, uint32_t onlyDeclared) {
    SetConstantOverride(id, value, onlyDeclared != 0, submodel);
}

void CModel::SetConstantOverride(uint32_t id, const float value[4], bool onlyDeclared, uint32_t submodel) {
    TFArray<ModelConstantOverride>& constants = ModelEnsureEffectComponent(this)->m_constants;
    // The overrides stay sorted by id, and this search finds the first entry not below id, which
    // is also where a new one belongs. The key is the id alone: setting it for another submodel
    // replaces the stored value.
    uint32_t low = 0, high = constants.Count();
    while (low < high) {
        const uint32_t middle = (low + high) / 2;
        if (constants[middle].id < id)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == constants.Count() || constants[low].id != id)
        constants.Insert(low, ModelConstantOverride{id, {}});
    std::memcpy(constants[low].value, value, sizeof constants[low].value);
    // The value is already stored at this point, so an override set before loading ends is kept
    // even though nothing is sent.
    if (!IsLoadFinalized() || !m_model)
        return;
    if (onlyDeclared)
        ApplyConstantOverride(id, value, submodel);
    else if (submodel == kAllSubmodels)
        GrModelSetConstant(m_model, id, ModelConstantsVec4(value));
    else
        GrModelSetSubmodelConstant(m_model, submodel, id, ModelConstantsVec4(value));
}

void CModel::ApplyConstantOverride(uint32_t id, const float value[4], uint32_t submodel) {
    const uint32_t count = m_submodelData.Count();
    const uint32_t first = submodel == kAllSubmodels ? 0 : submodel;
    // A submodel out of range makes end 0, so the loop does not run.
    const uint32_t end = submodel == kAllSubmodels ? count : (submodel < count ? submodel + 1 : 0);
    ModelConstantData record;
    for (uint32_t i = first; i < end; ++i)
        if (ModelConstantsDeclared(ModelConstantsMaterial(this, i), id, &record))
            GrModelSetSubmodelConstant(m_model, i, id, ModelConstantsVec4(value));
}

uint32_t CModel::PruneConstantOverrides() {
    if (!m_effectc)
        return 0;
    TFArray<ModelConstantOverride>& constants = m_effectc->m_constants;
    uint32_t kept = 0;
    // Entries that some material declares move down over dropped ones. Since kept never passes i,
    // nothing unread is overwritten and the order by id survives.
    for (uint32_t i = 0; i < constants.Count(); ++i)
        if (ModelConstantsAnyDeclares(this, constants[i].id))
            constants[kept++] = constants[i];
    constants.SetCount(kept);
    return kept;
}

}  // namespace NModel
