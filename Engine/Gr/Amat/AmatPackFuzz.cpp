// Arbitrary bytes as a material pack: the parse, every chunk brought to its
// current version through the steps of every older version, the checks that
// leave out effects that do not fit, a walk over everything left (state
// blocks, shaders, every array word), and the shader objects' runtime passes
// of every technique built on a shader cache without a device.
#include "Engine/Gr/Dx9/DxShaderPasses.h"
#include "Engine/Gr/GrMaterialPack.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// Loads each word of the array, so a count that reaches past the chunk turns into a bad read here.
// The total means nothing and may wrap; it is handed up through the callers to the volatile in
// LLVMFuzzerTestOneInput, which keeps the loads from being optimised away.
uint32_t AmatFuzzSum(const NPackFile::TPackArray<uint32_t>& words) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < words.Count(); ++i)
        sum += AmatArrayWord(words, i);
    return sum;
}

uint32_t AmatFuzzBlock(EAmatStateBlock kind, const NPackFile::TPackArray<uint32_t>& block) {
    AmatStateBlockIter iter;
    AmatStateBlockBegin(&iter, kind, block);
    uint32_t sum = 0;
    // Both stay unset until AmatStateBlockNext returns true, so they may be read only inside the
    // loop.
    unsigned state;
    uint32_t value;
    while (AmatStateBlockNext(&iter, &state, &value))
        sum += state + value;
    return sum;
}

// Reads what a draw reads from every effect that was kept.
uint32_t AmatFuzzEffect(const AmatDx9Material& material, const AmatDx9Effect& effect) {
    uint32_t sum = AmatFuzzBlock(AMAT_STATE_BLOCK_RENDER, effect.renderStates);
    // The index is used without a range test: this walk relies on AmatDx9Validate having run
    // first, and a kept effect with a bad index would read out of bounds here.
    const AmatDx9Shader& pixelShader = AmatRecords(material.shaders)[effect.pixelShader];
    sum += AmatFuzzSum(pixelShader.shader) + AmatFuzzSum(pixelShader.constRegisters) +
           AmatFuzzSum(pixelShader.constTokens);
    // Unlike the pixel shader, a vertex shader index at or past the count is tolerated in a kept
    // effect; there is simply no shader to read.
    if (effect.vertexShader < material.shaders.Count())
        sum += AmatFuzzSum(AmatRecords(material.shaders)[effect.vertexShader].shader);
    // Sampler stages go through an index: samplerIndex {2, 0} reads sampler 2 for stage 0 and
    // sampler 0 for stage 1.
    for (uint32_t stage = 0; stage < effect.samplerIndex.Count(); ++stage) {
        const AmatDx9Sampler& sampler =
            AmatRecords(material.samplers)[AmatArrayWord(effect.samplerIndex, stage)];
        sum += sampler.textureIndex + AmatFuzzBlock(AMAT_STATE_BLOCK_SAMPLER, sampler.state);
    }
    return sum + AmatFuzzSum(effect.texGen) + AmatFuzzSum(effect.texTransform);
}

// Every sampler block of a runtime effect's table lies in the word store.
uint32_t AmatFuzzSamplerTable(const DxShaderPasses& passes, const DxShaderRuntimeEffect& effect) {
    const TFArray<uint32_t>& words = passes.words;
    // The table is its count followed by one offset per sampler. At 10 with two samplers it takes
    // words 10 to 12, so the store must hold at least 13. The bound is tested first because the
    // second test already reads the table.
    if (effect.samplerTableAt + 1 + effect.samplerCount > words.Count() ||
        words[effect.samplerTableAt] != effect.samplerCount)
        __builtin_trap();
    uint32_t sum = 0;
    for (uint32_t i = 0; i < effect.samplerCount; ++i) {
        // Offsets count from the start of the table, not of the store: offset 3 in a table at 10
        // means word 13.
        const uint32_t at = effect.samplerTableAt + words[effect.samplerTableAt + 1 + i];
        // A block is a mask word plus one word per set bit. Mask 0x5 at word 13 takes words 13 to
        // 15, so at least 16 words are needed; at itself is tested before the mask is read.
        if (at >= words.Count() || at + 1 + uint32_t(std::popcount(words[at])) > words.Count())
            __builtin_trap();
        sum += words[at];
    }
    return sum;
}

// The passes of every technique with effects, as a shader object builds
// them (forced anisotropy and the no-cull variant in turn); every shader
// reference is given back afterwards.
uint32_t AmatFuzzPasses(const AmatDx9Material& material) {
    // One cache serves all techniques, so the check after the loop covers the references taken by
    // each of them.
    IDxShaderCache cache;
    uint32_t sum = 0;
    for (uint32_t t = 0; t < material.techniques.Count(); ++t) {
        if (!AmatDx9TechniqueHasEffects(AmatRecords(material.techniques)[t]))
            continue;
        DxShaderPasses passes;
        // The low two bits of the technique number choose the variant: 0 is plain, 1 no-cull, 2
        // forced anisotropy, 3 both, then the pattern repeats.
        DxShaderBuildPasses(material, t, (t & 1) ? uint32_t(DX_SHADER_FLAG_NO_CULL) : 0u, (t & 2) != 0, &cache, &passes);
        sum += passes.pixelCost;
        for (uint32_t p = 0; p < passes.passes.Count(); ++p) {
            const DxShaderRuntimePass& pass = passes.passes[p];
            for (uint32_t e = 0; e < pass.effectCount; ++e) {
                // The effects of all passes share one array; a pass owns effectCount of them from
                // firstEffect on.
                const DxShaderRuntimeEffect& effect = passes.effects[pass.firstEffect + e];
                sum += AmatFuzzSamplerTable(passes, effect);
                // Only a null result is an error: if two effects of a pass share a token, the
                // lookup may return the other one.
                if (DxShaderFindRuntimeEffect(passes, p, effect.token) == nullptr)
                    __builtin_trap();
            }
        }
        DxShaderFreePasses(&cache, &passes);
    }
    // With every technique freed, no id may still have data; a shader left here means a build took
    // a reference that the free did not return.
    for (uint32_t id = 0; id < cache.IdCount(); ++id) {
        if (cache.GetData(int32_t(id)))
            __builtin_trap();
    }
    return sum;
}

uint32_t AmatFuzzMaterial(AmatDx9Material* material, unsigned textureCount) {
    // Has to come before the walk, which follows shader and sampler indices and effect pointers
    // without testing them.
    AmatDx9Validate(material, textureCount, "fuzz");
    uint32_t sum = 0;
    for (uint32_t t = 0; t < material->techniques.Count(); ++t) {
        const AmatDx9Technique& technique = AmatRecords(material->techniques)[t];
        if (const char* name = technique.name.Get())
            sum += uint32_t(std::strlen(name));
        sum += AmatDx9TechniqueHasEffects(technique);
        for (uint32_t p = 0; p < technique.passes.Count(); ++p) {
            const AmatDx9Pass& pass = AmatRecords(technique.passes)[p];
            for (uint32_t e = 0; e < pass.effects.Count(); ++e)
                sum += AmatFuzzEffect(*material, *AmatRecords(pass.effects)[e].Get());
        }
    }
    return sum + AmatFuzzPasses(*material);
}

uint32_t AmatFuzzTool(const AmatToolParams& params) {
    uint32_t sum = params.decompressedTextCount;
    for (uint32_t i = 0; i < params.compressedText.Count(); ++i)
        sum += AmatRecords(params.compressedText)[i];
    for (uint32_t t = 0; t < params.textures.Count(); ++t)
        sum += AmatFuzzSum(AmatRecords(params.textures)[t].texGen);
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Testing the size first also keeps the casts to uint32_t from cutting it short.
    if (size > (1u << 20) || PackFileGetType(uint32_t(size), data) != AMAT_FILE_TYPE)
        return 0;
    IPackFile* pack = PackFileCreateDefault(0, uint32_t(size), data);
    AmatPackFilter(pack);
    volatile uint32_t sum = 0;
    // Remains the texture count given to validation when the GRMT chunk cannot be locked.
    unsigned textureCount = AMAT_TEXTURE_NONE;
    if (const auto* header = static_cast<const AmatGr*>(
            PackFileLockChunkChecked(pack, AMAT_CHUNK_GR, AMAT_GR_VERSION, AmatGrDef))) {
        textureCount = header->texCount;
        pack->UnlockChunk(AMAT_CHUNK_GR);
    }
    // The DX9S chunk is locked twice: the checked lock only tells whether the data fits its
    // definition, the plain one gives the writable pointer that AmatDx9Validate needs. Each lock
    // has its own unlock, the inner one only if the second lock succeeded.
    if (PackFileLockChunkChecked(pack, AMAT_CHUNK_DX9, AMAT_DX9_VERSION, AmatDx9MaterialDef)) {
        uint32_t bytes = 0;
        auto* material = static_cast<AmatDx9Material*>(
            pack->LockChunk(AMAT_CHUNK_DX9, AMAT_DX9_VERSION, &bytes));
        if (material) {
            sum = sum + AmatFuzzMaterial(material, textureCount);
            pack->UnlockChunk(AMAT_CHUNK_DX9);
        }
        pack->UnlockChunk(AMAT_CHUNK_DX9);
    }
    if (const auto* tool = static_cast<const AmatToolParams*>(PackFileLockChunkChecked(
            pack, AMAT_CHUNK_TOOL, AMAT_TOOL_VERSION, AmatToolParamsDef))) {
        sum = sum + AmatFuzzTool(*tool);
        pack->UnlockChunk(AMAT_CHUNK_TOOL);
    }
    pack->Release();
    return 0;
}
