// Reading state blocks safely, and the checks that leave out the effects of
// a read DX9S chunk that do not fit their pack.

#include "Engine/Gr/GrMaterialPack.h"

#include "Core/Common/MathBits.h"
#include "Core/Platform/Common/Log.h"

#include <cinttypes>

using NPackFile::PackReadU32;
using NPackFile::TPackArray;
using NPackFile::TPackPtr;

// --- State blocks ---------------------------------------------------------------

void AmatStateBlockBegin(AmatStateBlockIter* iter, EAmatStateBlock kind, const void* words,
                         unsigned wordCount) {
    // The kind's value is also its number of mask words, which stand first; the values follow
    // them. The render kind, of two masks, therefore reads its first value at word 2. A null
    // pointer gets a count of 0, which makes the first AmatStateBlockNext stop before it reads.
    iter->words = static_cast<const uint8_t*>(words);
    iter->wordCount = words ? wordCount : 0;
    iter->maskCount = kind;
    iter->next = 0;
    iter->valueAt = kind;
}

bool AmatStateBlockNext(AmatStateBlockIter* iter, unsigned* state, uint32_t* value) {
    // next is the lowest state number not yet looked at. Each mask covers 32 states, so one call
    // may pass over an empty mask before it finds a state.
    while (iter->next < 32 * iter->maskCount) {
        const unsigned maskIndex = iter->next / 32;
        // Both the mask and the next value must lie within the block. A short block ends the walk
        // early instead of being read past its end: {0x3, 0, 7} gives state 0 with 7 and stops at
        // state 1, which has no value.
        if (maskIndex >= iter->wordCount || iter->valueAt >= iter->wordCount)
            return false;
        const uint32_t mask = PackReadU32(iter->words + 4 * maskIndex);
        // The shift drops the states already passed, so the lowest bit left is the next state.
        // With mask 0x80000005 and next at 1, rest is 0x40000002, whose low bit 1 leads to state
        // 2.
        const uint32_t rest = mask >> (iter->next % 32);
        if (!rest) {
            iter->next = (maskIndex + 1) * 32;
            continue;
        }
        iter->next += MathLowBitPos(rest);
        *state = iter->next++;
        *value = PackReadU32(iter->words + 4 * iter->valueAt++);
        return true;
    }
    return false;
}

unsigned AmatStateBlockLength(EAmatStateBlock kind, const void* words, unsigned wordCount) {
    // Starts with the masks themselves, so a block too short to hold them yields a length above
    // its wordCount even when no bits are counted. Masks past the end add nothing: {0x1} as a
    // render block gives 2 + 1 = 3.
    unsigned length = kind;
    for (unsigned i = 0; i < kind && words && i < wordCount; ++i)
        length += MathBitCount(PackReadU32(static_cast<const uint8_t*>(words) + 4 * i));
    return length;
}

// --- Effects that do not fit their pack ---------------------------------------------

namespace {

// Constant registers of Direct3D 9 shaders, model 3.
constexpr uint32_t kAmatVertexRegisters = 256;
constexpr uint32_t kAmatPixelRegisters = 224;
constexpr uint32_t kAmatSamplerStages = 16;

// An empty block sets no states; any other holds its masks and every value
// they call for.
bool AmatBlockFits(EAmatStateBlock kind, const TPackArray<uint32_t>& block) {
    return !block.Count() ||
           AmatStateBlockLength(kind, AmatRecords(block), block.Count()) <= block.Count();
}

// Why a shader cannot serve as the kind of shader (0xFFFF: pixel, 0xFFFE:
// vertex), or null.
const char* AmatShaderFault(const AmatDx9Shader& shader, uint32_t kind) {
    // An empty array has no first word, so the count is tested before word 0 is read. The kind is
    // that word's upper half: 0xFFFE0300 gives 0xFFFE.
    if (!shader.shader.Count() || AmatArrayWord(shader.shader, 0) >> 16 != kind)
        return "shader kind";
    const uint32_t constCount = shader.constRegisters.Count();
    // The loop below reads both arrays at the same index, so they must be equally long.
    if (constCount != shader.constTokens.Count())
        return "constant counts";
    const uint32_t limit = kind == 0xFFFF ? kAmatPixelRegisters : kAmatVertexRegisters;
    for (uint32_t i = 0; i < constCount; ++i) {
        const uint32_t word = AmatArrayWord(shader.constRegisters, i);
        // Each word holds the first register in its low half and the number of registers in its
        // high half. 0x400DE is four registers from 222; they end at 226, over the pixel limit of
        // 224.
        const uint32_t reg = word & 0xFFFF;
        const uint32_t count = word >> 16;
        const bool bones = AmatArrayWord(shader.constTokens, i) == AMAT_CONST_TOKEN_BONES;
        // Both halves are below 65536, so the sum cannot wrap. Only the bone constant may span
        // more than four registers, and it still has to end within the limit.
        if (!count || (count > 4 && !bones) || reg + count > limit)
            return "register counts";
    }
    return nullptr;
}

const char* AmatSamplersFault(const AmatDx9Material& material, const AmatDx9Effect& effect,
                              unsigned textureCount) {
    const uint32_t stageCount = effect.samplerIndex.Count();
    if (stageCount > kAmatSamplerStages)
        return "sampler count";
    for (uint32_t stage = 0; stage < stageCount; ++stage) {
        const uint32_t index = AmatArrayWord(effect.samplerIndex, stage);
        // Has to come before the sampler record is fetched with this index.
        if (index >= material.samplers.Count())
            return "sampler index";
        const AmatDx9Sampler& sampler = AmatRecords(material.samplers)[index];
        if (!AmatBlockFits(AMAT_STATE_BLOCK_SAMPLER, sampler.state))
            return "sampler-state block";
        // AMAT_TEXTURE_NONE counts on both sides: a sampler that has it refers to no texture, and
        // a caller that passes it as the count turns this check off.
        if (sampler.textureIndex != AMAT_TEXTURE_NONE && textureCount != AMAT_TEXTURE_NONE &&
            sampler.textureIndex >= textureCount)
            return "texture index";
    }
    return nullptr;
}

// Why an effect does not fit the pack, or null.
const char* AmatEffectFault(const AmatDx9Material& material, const AmatDx9Effect* effect,
                            unsigned textureCount) {
    if (!effect)
        return "no effect";
    const uint32_t shaderCount = material.shaders.Count();
    if (effect->pixelShader >= shaderCount)
        return "pixel shader index";
    if (const char* fault = AmatShaderFault(AmatRecords(material.shaders)[effect->pixelShader], 0xFFFF))
        return fault;
    // A vertex shader index past the shaders is accepted and simply not checked, unlike the pixel
    // shader index, which must name a shader of the pack.
    if (effect->vertexShader < shaderCount) {
        const AmatDx9Shader& vertexShader = AmatRecords(material.shaders)[effect->vertexShader];
        if (const char* fault = AmatShaderFault(vertexShader, 0xFFFE))
            return fault;
    }
    if (!AmatBlockFits(AMAT_STATE_BLOCK_RENDER, effect->renderStates))
        return "render-state block";
    return AmatSamplersFault(material, *effect, textureCount);
}

// Leaves the effects that fit, in their order; the number left out.
unsigned AmatValidatePass(const AmatDx9Material& material, const AmatDx9Technique& technique,
                          AmatDx9Pass* pass, unsigned textureCount, const char* name) {
    TPackPtr<AmatDx9Effect>* entries = AmatRecords(pass->effects);
    const uint32_t count = pass->effects.Count();
    // The list is compacted in place. kept never exceeds i, so a write lands only on an entry that
    // has already been read.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        AmatDx9Effect* effect = entries[i].Get();
        const char* fault = AmatEffectFault(material, effect, textureCount);
        if (!fault) {
            if (kept != i)
                entries[kept].Set(effect);
            ++kept;
            continue;
        }
        // A null entry has no token and is logged with 0. Null names become empty strings because
        // %s needs a valid string.
        const char* techniqueName = technique.name.Get();
        LogMsg(LOG_SEVERITY_ERROR,
               "Material pack '%s': effect 0x%016" PRIx64 " of technique '%s' left out: %s",
               name ? name : "", effect ? effect->token : 0, techniqueName ? techniqueName : "",
               fault);
    }
    // With nothing kept the array becomes null with count 0, which AmatDx9TechniqueHasEffects
    // takes as a pass without effects.
    pass->effects.Set(kept ? entries : nullptr, kept);
    return count - kept;
}

}  // namespace

// Adds up the effects left out over the passes of every technique. The material is changed in
// place, so this has to run before code that relies on the indices in its effects. A second run
// with the same textureCount returns 0.
unsigned AmatDx9Validate(AmatDx9Material* material, unsigned textureCount, const char* name) {
    if (!material)
        return 0;
    unsigned dropped = 0;
    for (uint32_t t = 0; t < material->techniques.Count(); ++t) {
        AmatDx9Technique& technique = AmatRecords(material->techniques)[t];
        for (uint32_t p = 0; p < technique.passes.Count(); ++p)
            dropped += AmatValidatePass(*material, technique, &AmatRecords(technique.passes)[p],
                                        textureCount, name);
    }
    return dropped;
}

// One effect in one pass is enough; a technique without passes gives false.
bool AmatDx9TechniqueHasEffects(const AmatDx9Technique& technique) {
    for (uint32_t p = 0; p < technique.passes.Count(); ++p) {
        if (AmatRecords(technique.passes)[p].effects.Count())
            return true;
    }
    return false;
}
