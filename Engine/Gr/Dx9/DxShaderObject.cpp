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

}  // namespace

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
