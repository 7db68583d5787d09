#include "Engine/Gr/Dx9/DxShaderObject.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Log.h"

namespace {

enum DxTechniqueFit { DX_TECHNIQUE_NOT_ELIGIBLE, DX_TECHNIQUE_ELIGIBLE, DX_TECHNIQUE_ACCEPTED };

DxTechniqueFit DxShaderTechniqueFit(const DxTechniqueInfo& technique, uint32_t psVersion,
                                    uint32_t vsVersion, uint32_t quality) {
    if (technique.maxPsVersion > psVersion || technique.maxVsVersion > vsVersion ||
        !technique.hasEffects)
        return DX_TECHNIQUE_NOT_ELIGIBLE;
    const char* name = technique.name ? technique.name : "";
    uint32_t least = 0;
    switch (name[0]) {
    case 'h': least = 3; break;
    case 'm': least = 2; break;
    case 'l': least = 1; break;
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

const AmatDx9Effect* DxFindEffect(uint64_t token, const AmatDx9Pass& pass) {
    if (const AmatDx9Effect* effect = DxShaderEffectOf(token, pass))
        return effect;
    const uint64_t fallback = DxShaderFallbackToken(token);
    if (const AmatDx9Effect* effect = DxShaderEffectOf(fallback, pass))
        return effect;
    return fallback == AMAT_TOKEN_DEFAULT ? nullptr : DxShaderEffectOf(AMAT_TOKEN_DEFAULT, pass);
}

void DxShaderAppendSamplerBlock(const uint32_t* block, uint32_t wordCount, bool forceAnisotropy,
                                TFArray<uint32_t>* out) {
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
        chosen = i;
        if (fit == DX_TECHNIQUE_ACCEPTED)
            break;
    }
    return chosen;
}

uint32_t DxShaderChooseTechnique(const AmatDx9Material& material, uint32_t psVersion,
                                 uint32_t vsVersion, uint32_t quality) {
    const AmatDx9Technique* records = AmatRecords(material.techniques);
    TFArray<DxTechniqueInfo> infos(MEM_ARENA_TEMP, material.techniques.Count());
    for (uint32_t i = 0; i < infos.Count(); ++i) {
        infos[i].name = records[i].name.Get();
        infos[i].maxPsVersion = records[i].maxPsVersion;
        infos[i].maxVsVersion = records[i].maxVsVersion;
        infos[i].hasEffects = AmatDx9TechniqueHasEffects(records[i]);
    }
    return DxShaderChooseTechnique(infos.Ptr(), infos.Count(), psVersion, vsVersion, quality);
}
