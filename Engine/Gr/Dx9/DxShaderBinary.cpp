/*
 * Ties a shader id to the technique chosen for the device and applies its passes to the Direct3D
 * state. The constructor enters the object in the context's array, picks a technique from the pack
 * and has the passes built with the shader cache; if one of these steps fails, the object stays in
 * the array without passes. Drawing goes from a pass and token to a runtime effect, whose offsets
 * lead into the word pool in m_passes, and on to render states, samplers and pixel shader. The
 * context's shader cache must still exist at destruction for the passes to be given back.
 */
#include "Engine/Gr/Dx9/DxShaderBinary.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dx9/DxShaderState.h"
#include "Engine/Gr/Dx9/DxStateMirror.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrMaterial.h"

#include <bit>

namespace IDx9 {

namespace {

// Versions as the techniques give them: major << 8 | minor.
uint32_t DxShaderVersion(uint32_t d3dVersion) {
    // Drops the high half that tells pixel from vertex shaders: 0xFFFF0300 (ps_3_0) and 0xFFFE0300
    // (vs_3_0) both give 0x0300.
    return d3dVersion & 0xFFFF;
}

bool DxShaderForcesAnisotropy() {
    uint32_t filtering = 0;
    return GrDevGetCurrentMetric(GR_METRIC_TEXTURE_FILTERING, &filtering) && filtering == 1;
}

}  // namespace

CDxShaderBinary::CDxShaderBinary(DxContext* context, int32_t shaderId)
    : CDxShader(context), m_shaderId(shaderId) {
    TFArray<CDxShaderBinary*>& array = context->shaderArray;
    ASSERT(shaderId >= 0 && unsigned(shaderId) < array.Count());
    // The range is tested again after the assert, so an id outside the array is not written even
    // when execution goes on.
    if (shaderId >= 0 && unsigned(shaderId) < array.Count())
        array[unsigned(shaderId)] = this;
    uint32_t bytes = 0;
    uint32_t shaderFlags = 0;
    const auto* data = static_cast<const AmatDx9Material*>(
        GrShaderGetChunk(shaderId, AMAT_CHUNK_DX9, AMAT_DX9_VERSION, &bytes, &shaderFlags));
    // An early return leaves m_data null and m_technique at DX_NO_TECHNIQUE, so IsValid() is false
    // and ApplyPass answers 0.
    if (!data || !context->shaderCache)
        return;
    const uint32_t technique =
        DxShaderChooseTechnique(*data, DxShaderVersion(context->desc.pixelShaderVersion),
                                DxShaderVersion(context->desc.vertexShaderVersion), context->shaderQuality);
    if (technique == DX_NO_TECHNIQUE)
        return;
    DxShaderBuildPasses(*data, technique, shaderFlags, DxShaderForcesAnisotropy(), context->shaderCache, &m_passes);
    if (!m_passes.passes.Count())
        return;
    // Set only once there are passes, so a valid object has both its pack data and at least one
    // pass.
    m_data = data;
    m_technique = technique;
    GrIdMarkDriverData(DDI_ID_SHADER, shaderId);
}

CDxShaderBinary::~CDxShaderBinary() {
    TFArray<CDxShaderBinary*>& array = m_context->shaderArray;
    // The slot is cleared only while it still holds this object; a newer object entered at the
    // same id stays.
    const bool entered = m_shaderId >= 0 && unsigned(m_shaderId) < array.Count() &&
                         array[unsigned(m_shaderId)] == this;
    ASSERTMSG(entered, "m_context->shaderArray[m_shaderId] == this");
    if (entered)
        array[unsigned(m_shaderId)] = nullptr;
    if (m_context->shaderCache)
        DxShaderFreePasses(m_context->shaderCache, &m_passes);
}

void* CDxShaderBinary::operator new(size_t bytes) {
    return MEM_ALLOC(MEM_ARENA_DEFAULT, unsigned(bytes), DX_SHADER_OBJECT_MEM_CATEGORY);
}

void CDxShaderBinary::operator delete(void* shader) {
    MemFree(shader);
}

// Needs m_data and a chosen technique; FindEffect tests both before its call, and
// GetVertexShaderInputs gets here only after FindEffect succeeded.
const AmatDx9Technique& CDxShaderBinary::Technique() const {
    return AmatRecords(m_data->techniques)[m_technique];
}

const DxShaderRuntimeEffect* CDxShaderBinary::FindEffect(uint32_t pass, uint64_t token) const {
    ASSERTMSG(m_data, "m_data");
    ASSERTMSG(m_technique != DX_NO_TECHNIQUE, "m_technique != (unsigned)-1");
    if (!m_data || m_technique == DX_NO_TECHNIQUE)
        return nullptr;
    const AmatDx9Technique& technique = Technique();
    ASSERTMSG(pass < technique.passes.Count(), "index < technique.passCount");
    if (pass >= technique.passes.Count())
        return nullptr;
    // DxFindEffect picks the pack's effect for the token, and that effect's own token then finds
    // its runtime counterpart, so the two tokens need not be equal.
    const AmatDx9Effect* effect = DxFindEffect(token, AmatRecords(technique.passes)[pass]);
    return effect ? DxShaderFindRuntimeEffect(m_passes, pass, effect->token) : nullptr;
}

uint32_t CDxShaderBinary::ApplyPass(uint32_t pass, uint64_t token, uint32_t itemFlags, DxShaderPassOutputs* out) {
    if (pass >= GetPassCount())
        return 0;
    // Neither out nor the device is touched before the effect is found, so a return of 0 leaves
    // both as they were.
    const DxShaderRuntimeEffect* effect = FindEffect(pass, token);
    if (!effect)
        return 0;
    out->samplerCount = effect->samplerCount;
    // The pointers put in out lead into m_passes.words and hold only while this object lives.
    out->layerMap = Words(effect->layerMapAt);
    out->texGenCount = effect->texGenCount;
    out->texGen = Words(effect->texGenAt);
    out->passFlags = effect->passFlags;
    DxApplyRenderStates(m_context, effect->renderStateCount, Words(effect->renderStatesAt));
    // Culling is set after the effect's render states, so this value wins over a cull mode in that
    // list.
    const uint32_t cull = (itemFlags & DX_ITEM_NO_CULL) ? uint32_t(D3DCULL_NONE) : effect->cullMode;
    DxMirrorSetRenderState(m_context, D3DRS_CULLMODE, cull);
    ApplySamplers(*effect);
    out->pixelBindings = BindPixelShader(*effect);
    return 1;
}

void CDxShaderBinary::ApplySamplers(const DxShaderRuntimeEffect& effect) {
    const uint32_t* table = Words(effect.samplerTableAt);
    for (uint32_t i = 0; i < effect.samplerCount; ++i) {
        // Entry 1 + i of the table is the offset, in words from the table's start, of sampler i's
        // block. A block opens with a mask and has one more word for each bit set, so a mask of
        // 0xB makes a block of 4 words.
        const uint32_t* block = table + table[1 + i];
        DxApplySamplerStates(m_context, i, uint32_t(std::popcount(block[0])) + 1, block);
    }
}

const TFArray<uint32_t>* CDxShaderBinary::BindPixelShader(const DxShaderRuntimeEffect& effect) {
    const TFArray<uint32_t>* bindings = nullptr;
    IDirect3DPixelShader9* shader = nullptr;
    // Without a pixel shader (id -1) null is bound, so the previous draw's shader does not stay in
    // use, and the bindings are null too.
    if (effect.pixelShaderId != -1)
        shader = m_context->shaderCache->GetPixelShader(effect.pixelShaderId, &bindings);
    DxShaderBindPixelShader(m_context, shader);
    return bindings;
}

bool CDxShaderBinary::GetVertexShaderInputs(uint32_t pass, uint64_t token, DxShaderVsInputs* out) const {
    ASSERTMSG(pass < GetPassCount(), "passIndex < m_passes.Count()");
    if (pass >= GetPassCount())
        return false;
    const DxShaderRuntimeEffect* effect = FindEffect(pass, token);
    ASSERTMSG(effect, "effectPtr != effectTerm");
    if (!effect)
        return false;
    out->vertexShaderId = effect->vertexShaderId;
    out->vsGenFlags = effect->vsGenFlags;
    out->texGenCount = effect->texGenCount;
    out->texGen = Words(effect->texGenAt);
    out->version = Technique().maxPsVersion;
    return true;
}

bool CDxShaderBinary::HasEffect(uint64_t token) const {
    if (!GetPassCount())
        return false;
    // A pass's effects lie together in the shared array: firstEffect 5 and effectCount 3 mean
    // entries 5 to 7. Only an equal token counts here, without the choice DxFindEffect makes.
    const DxShaderRuntimePass& pass = m_passes.passes[0];
    for (uint32_t i = 0; i < pass.effectCount; ++i) {
        if (m_passes.effects[pass.firstEffect + i].token == token)
            return true;
    }
    return false;
}

}  // namespace IDx9
