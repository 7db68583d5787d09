/*
 * Picks which technique, effect and compiled vertex shader a draw uses, and manages shader objects
 * that are created the first time their id is asked for. Per-id queries and the pass functions go
 * through DxShaderGetBinary, which needs a live shader cache in the context. A pass is drawn by
 * applying it with DxShaderBeginPass and choosing a matching vertex shader with
 * DxShaderSelectVertexShader. Static initialization at the end registers the release and check
 * functions with the device layer.
 */
#include "Engine/Gr/Dx9/DxShaderObject.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/DxShaderBinary.h"
#include "Engine/Gr/Dx9/DxShaderBuiltin.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/Dx9/DxShaderState.h"
#include "Engine/Gr/Dx9/DxVertexDecl.h"
#include "Engine/Gr/GrId.h"

#include <algorithm>

namespace {

// ELIGIBLE means the hardware can run the technique but the quality setting is too low for it, so
// it serves only as a fallback. ACCEPTED ends the search.
enum DxTechniqueFit { DX_TECHNIQUE_NOT_ELIGIBLE, DX_TECHNIQUE_ELIGIBLE, DX_TECHNIQUE_ACCEPTED };

DxTechniqueFit DxShaderTechniqueFit(const DxTechniqueInfo& technique, uint32_t psVersion,
                                    uint32_t vsVersion, uint32_t quality) {
    if (technique.maxPsVersion > psVersion || technique.maxVsVersion > vsVersion ||
        !technique.hasEffects)
        return DX_TECHNIQUE_NOT_ELIGIBLE;
    // A null name becomes an empty one, so name[0] can be read and the switch takes its default
    // branch.
    const char* name = technique.name ? technique.name : "";
    uint32_t least = 0;
    switch (name[0]) {
    case 'h': least = 3; break;
    case 'm': least = 2; break;
    case 'l': least = 1; break;
    // A name with an unknown first letter is logged but accepted at any quality, so it stops the
    // search just as a perfect match would.
    default:
        LogMsg(LOG_SEVERITY_PERF, "Invalid shader technique name '%s'.", name);
        return DX_TECHNIQUE_ACCEPTED;
    }
    return quality >= least ? DX_TECHNIQUE_ACCEPTED : DX_TECHNIQUE_ELIGIBLE;
}

const AmatDx9Effect* DxShaderEffectOf(uint64_t token, const AmatDx9Pass& pass) {
    const NPackFile::TPackPtr<AmatDx9Effect>* effects = AmatRecords(pass.effects);
    for (uint32_t i = 0; i < pass.effects.Count(); ++i) {
        const AmatDx9Effect* effect = effects[i].Get();
        if (effect && effect->token == token)
            return effect;
    }
    return nullptr;
}

uint64_t DxShaderFallbackToken(uint64_t token) {
    switch (token) {
    case 0x00000001481311ECull: return 0x0051C59061370654ull;
    case 0x00001779028991ECull: return 0x005DE40A268A40A4ull;
    case 0x02C26C0B64F711ECull: return 0x00006584D816C9EEull;
    default: return AMAT_TOKEN_DEFAULT;
    }
}

enum : uint32_t {
    DX_SAMP_MINFILTER = 6,
    DX_SAMP_MIPFILTER = 7,
    DX_SAMP_MAXANISOTROPY = 10,
    DX_SAMP_FORCED_MASK = 1u << DX_SAMP_MINFILTER | 1u << DX_SAMP_MIPFILTER |
                          1u << DX_SAMP_MAXANISOTROPY,
};

}  // namespace

// Tries the exact token, then its mapped substitute, then AMAT_TOKEN_DEFAULT. When the substitute
// already is the default, the last search is skipped because it would repeat the second. The
// result points into the pass's own records, and is null if none of the tokens is present.
const AmatDx9Effect* DxFindEffect(uint64_t token, const AmatDx9Pass& pass) {
    if (const AmatDx9Effect* effect = DxShaderEffectOf(token, pass))
        return effect;
    const uint64_t fallback = DxShaderFallbackToken(token);
    if (const AmatDx9Effect* effect = DxShaderEffectOf(fallback, pass))
        return effect;
    return fallback == AMAT_TOKEN_DEFAULT ? nullptr : DxShaderEffectOf(AMAT_TOKEN_DEFAULT, pass);
}

// A block is a mask word followed by one value per set bit, lowest bit first, and the output has
// the same layout. For example, {0x42, 5, 7} sets state 1 to 5 and state 6 to 7. With
// forceAnisotropy the mask becomes 0x4C2 and the output is 0x4C2, 5, 3, 2, 4: the 7 is replaced,
// and states 7 and 10 are added.
void DxShaderAppendSamplerBlock(const uint32_t* block, uint32_t wordCount, bool forceAnisotropy,
                                TFArray<uint32_t>* out) {
    // An empty block counts as mask 0, so a single zero word is still pushed unless anisotropy is
    // forced. A block shorter than its mask promises reads as zeros for the missing values.
    const uint32_t packMask = wordCount ? block[0] : 0;
    uint32_t values[32] = {};
    uint32_t next = 1;
    for (uint32_t bit = 0; bit < 32; ++bit) {
        if (packMask >> bit & 1)
            values[bit] = next < wordCount ? block[next++] : 0;
    }
    uint32_t mask = packMask;
    if (forceAnisotropy) {
        mask |= DX_SAMP_FORCED_MASK;
        // In Direct3D 9, filter 3 is anisotropic and 2 is linear. These writes come after
        // unpacking so that they override the block's own values.
        values[DX_SAMP_MINFILTER] = 3;
        values[DX_SAMP_MIPFILTER] = 2;
        values[DX_SAMP_MAXANISOTROPY] = 4;
    }
    out->Push(mask);
    for (uint32_t bit = 0; bit < 32; ++bit) {
        if (mask >> bit & 1)
            out->Push(values[bit]);
    }
}

uint32_t DxShaderChooseTechnique(const DxTechniqueInfo* techniques, uint32_t count,
                                 uint32_t psVersion, uint32_t vsVersion, uint32_t quality) {
    uint32_t chosen = DX_NO_TECHNIQUE;
    for (uint32_t i = 0; i < count; ++i) {
        const DxTechniqueFit fit = DxShaderTechniqueFit(techniques[i], psVersion, vsVersion, quality);
        if (fit == DX_TECHNIQUE_NOT_ELIGIBLE)
            continue;
        // Each eligible technique overwrites the one before, so if none is accepted the last
        // eligible one wins. With techniques h, m, l that all fit the hardware, quality 2 stops at
        // m (index 1), while quality 0 accepts none and ends with l (index 2). If none is
        // eligible, DX_NO_TECHNIQUE is returned.
        chosen = i;
        if (fit == DX_TECHNIQUE_ACCEPTED)
            break;
    }
    return chosen;
}

uint32_t DxShaderChooseTechnique(const AmatDx9Material& material, uint32_t psVersion,
                                 uint32_t vsVersion, uint32_t quality) {
    const AmatDx9Technique* records = AmatRecords(material.techniques);
    // The infos keep the order of the material's records, so the index returned below is also
    // valid for material.techniques.
    TFArray<DxTechniqueInfo> infos(MEM_ARENA_TEMP, material.techniques.Count());
    for (uint32_t i = 0; i < infos.Count(); ++i) {
        infos[i].name = records[i].name.Get();
        infos[i].maxPsVersion = records[i].maxPsVersion;
        infos[i].maxVsVersion = records[i].maxVsVersion;
        infos[i].hasEffects = AmatDx9TechniqueHasEffects(records[i]);
    }
    return DxShaderChooseTechnique(infos.Ptr(), infos.Count(), psVersion, vsVersion, quality);
}

// ---- Shader objects by shader id ----

IDx9::CDxShaderBinary* DxShaderGetBinary(DxContext* context, int32_t shaderId) {
    TFArray<IDx9::CDxShaderBinary*>& array = context->shaderArray;
    ASSERTMSG(shaderId >= 0, "shader");
    // Without the shader cache (no device since the last reset) nothing is made.
    if (shaderId < 0 || !context->shaderCache)
        return nullptr;
    // Grows the array with null entries up to this id, since ids may be asked for in any order.
    while (array.Count() <= unsigned(shaderId))
        array.Push(nullptr);
    if (IDx9::CDxShaderBinary* shader = array[unsigned(shaderId)])
        return shader;
    auto* shader = new IDx9::CDxShaderBinary(context, shaderId);
    // An object without passes counts as a failed load and is deleted, so callers get either null
    // or a shader with at least one pass.
    if (shader->GetPassCount())
        return shader;
    delete shader;
    ASSERT_ALWAYS("shader");
    return nullptr;
}

void DxShaderRelease(DxContext* context, int32_t shaderId) {
    TFArray<IDx9::CDxShaderBinary*>& array = context->shaderArray;
    if (shaderId < 0 || unsigned(shaderId) >= array.Count())
        return;
    // The destructor clears the array entry itself, which the assert below checks. Deleting an
    // entry that is already null does nothing.
    delete array[unsigned(shaderId)];
    ASSERTMSG(!array[unsigned(shaderId)], "context->shaderArray[shaderId] == NULL");
}

uint32_t DxShaderGetPassCount(DxContext* context, int32_t shaderId) {
    const IDx9::CDxShaderBinary* shader = DxShaderGetBinary(context, shaderId);
    return shader ? shader->GetPassCount() : 0;
}

uint32_t DxShaderGetPixelCost(DxContext* context, int32_t shaderId) {
    const IDx9::CDxShaderBinary* shader = DxShaderGetBinary(context, shaderId);
    return shader ? shader->GetPixelCost() : 0;
}

// Checking an id may create its shader object, as DxShaderGetBinary does this on demand.
uint32_t DxShaderCheck(DxContext* context, int32_t shaderId) {
    const IDx9::CDxShaderBinary* shader = DxShaderGetBinary(context, shaderId);
    return shader && shader->IsValid() ? GR_RESULT_OK : GR_RESULT_INVALID;
}

uint32_t DxShaderBeginPass(DxContext* context, int32_t shaderId, uint64_t token, uint32_t itemFlags,
                           uint32_t pass, DxShaderPassOutputs* out) {
    IDx9::CDxShaderBinary* shader = DxShaderGetBinary(context, shaderId);
    if (!shader || !shader->GetPassCount())
        return 0;
    // The index is zero-based: with 3 passes, pass 2 is the last. When the shader is not
    // available, the function returns before this and leaves out untouched.
    out->isLastPass = pass + 1 == shader->GetPassCount();
    return shader->ApplyPass(pass, token, itemFlags, out);
}

bool DxShaderSelectVertexShader(DxContext* context, int32_t shaderId, uint64_t token, uint32_t itemFlags,
                                uint32_t pass, uint32_t vertexDecl, uint32_t pointLightCount,
                                uint32_t windCount, uint32_t drawConstCount, const uint32_t* drawTokens,
                                const float (*drawRows)[4], uint32_t itemBits,
                                uint32_t registers[DX_CONST_COUNT], uint32_t modelFileId) {
    // Filled before any early return, so the caller finds 0xFFFFFFFF in every register slot even
    // on failure.
    std::fill(registers, registers + DX_CONST_COUNT, 0xFFFFFFFFu);
    const IDx9::CDxShaderBinary* shader = DxShaderGetBinary(context, shaderId);
    DxShaderVsInputs inputs;
    if (!shader || !shader->GetVertexShaderInputs(pass, token, &inputs))
        return false;
    const uint32_t key =
        DxShaderVertexKey(context, inputs.vsGenFlags, itemFlags, windCount, pointLightCount, itemBits);
    const TFArray<uint32_t>* bindings = nullptr;
    // The cache pointer needs no test here, because DxShaderGetBinary returns null without a cache
    // and that case has already left. The call also hands back the constant bindings that belong
    // to the chosen shader.
    IDirect3DVertexShader9* vertexShader = context->shaderCache->GetVertexShader(
        inputs.vertexShaderId, key, vertexDecl, inputs.texGenCount, inputs.texGen, context->vsGeneratorArg,
        modelFileId, inputs.version, &bindings);
    ASSERTMSG(vertexShader, "vertexShader");
    if (!vertexShader)
        return false;
    DxShaderBindVertexShader(context, vertexShader);
    if (!DxDevUseVertexDecl(context, vertexDecl))
        return false;
    // Bindings are stored as pairs of words, hence the division: 6 words make 3 bindings.
    DxConstBindVertexConstants(context, bindings->Ptr(), bindings->Count() / 2, drawConstCount, drawTokens,
                               drawRows, modelFileId, registers);
    return true;
}

void DxShaderReleaseAll(DxContext* context) {
    // The shaders go before the array is freed because their destructors still write to it.
    for (IDx9::CDxShaderBinary* shader : context->shaderArray)
        delete shader;  // clears its own entry
    context->shaderArray.Free();
    delete context->shaderCache;
    // The null pointer makes DxShaderGetBinary refuse to create shaders until a new cache exists.
    context->shaderCache = nullptr;
    DxShaderReleaseBuiltins(context);
    // What was bound may be gone.
    if (context->device) {
        DxShaderBindVertexShader(context, nullptr);
        DxShaderBindPixelShader(context, nullptr);
    }
}

namespace {

void DxShaderReleaseId(int32_t shaderId) {
    // The release hook receives only an id, so it uses the global context and does nothing when
    // there is none.
    if (s_dxContext)
        DxShaderRelease(s_dxContext, shaderId);
}

uint32_t DxShaderCheckCommand(DxContext* context, const GrCmd& cmd) {
    if (!context)
        return GR_RESULT_NO_DEVICE;
    // Both device tests come before the check, so no shader object is created for a lost device.
    if (context->devLost)
        return GR_RESULT_DEVICE_LOST;
    // The cast relies on this handler being registered for GR_CMD_CHECK_SHADER alone.
    return DxShaderCheck(context, reinterpret_cast<const GrCmdCheckShader*>(&cmd)->shaderBinaryId);
}

// The comma expressions run the registrations during static initialization, and the constant
// merely holds the final true.
const bool s_dxShaderObjectsHooked = (DxDevSetHook(DX_HOOK_RELEASE_SHADERS, DxShaderReleaseAll),
                                      DxDevSetReleaseId(DDI_ID_SHADER, DxShaderReleaseId),
                                      DxDevSetCommand(GR_CMD_CHECK_SHADER, DxShaderCheckCommand), true);

}  // namespace
