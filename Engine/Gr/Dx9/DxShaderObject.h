#pragma once
// Shader objects: the technique of a material pack's DX9S chunk chosen for
// the device's shader versions and the quality level.

#include "Core/Collections/Array.h"
#include "Engine/Gr/GrMaterialPack.h"

#include <cstdint>

inline constexpr uint32_t DX_NO_TECHNIQUE = 0xFFFFFFFF;

// What the choice reads of a technique.
struct DxTechniqueInfo {
    const char* name = nullptr;  // null or empty: no letter
    uint16_t maxPsVersion = 0;
    uint16_t maxVsVersion = 0;
    bool hasEffects = true;
};

// Versions are major << 8 | minor. A technique is eligible when its
// versions do not exceed the device's and it has effects; the first
// eligible one whose letter the quality allows ('h' 3, 'm' 2, 'l' 1, any
// other letter always, logged) is chosen, else the last eligible one.
// Answers DX_NO_TECHNIQUE without an eligible technique.
uint32_t DxShaderChooseTechnique(const DxTechniqueInfo* techniques, uint32_t count,
                                 uint32_t psVersion, uint32_t vsVersion, uint32_t quality);
uint32_t DxShaderChooseTechnique(const AmatDx9Material& material, uint32_t psVersion,
                                 uint32_t vsVersion, uint32_t quality);

// The effect of a pass for a token: the equal token, else its fixed
// fallback, else the default token; null when none of them is there.
const AmatDx9Effect* DxFindEffect(uint64_t token, const AmatDx9Pass& pass);

// Appends a sampler state block (mask, then one value per set bit, lowest
// first) to out; with forced anisotropic filtering, minification 3, mip
// filter 2 and anisotropy 4 are set, replacing the block's values.
void DxShaderAppendSamplerBlock(const uint32_t* block, uint32_t wordCount, bool forceAnisotropy,
                                TFArray<uint32_t>* out);
