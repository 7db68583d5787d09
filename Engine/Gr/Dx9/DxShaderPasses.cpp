/*
 * Turns one technique of a material pack into flat runtime arrays that drawing can read without
 * walking the pack again. DxShaderBuildPasses goes through the technique's passes and effects;
 * each effect registers its shaders with the cache and appends its layer map, sampler table,
 * render states and texgen words to one shared word store. Effects refer to that store by offset,
 * and passes refer to effects by first index and count. DxShaderFreePasses must later get the same
 * cache, because the stored ids are references held there. DxShaderFindRuntimeEffect looks up the
 * finished arrays by pass and token.
 */
#include "Engine/Gr/Dx9/DxShaderPasses.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dx9/DxShaderObject.h"
#include "Engine/Gr/Dx9/DxShaderState.h"

#include <algorithm>

namespace {

// The effect that the pixel cost counts beside the default one.
inline constexpr uint64_t kDxShaderCostToken = 0x00006584D816C9EEull;

// The shader's no-cull flag wins over the pass, so 0x10 together with AMAT_PASS_CULL_CCW still
// gives D3DCULL_NONE. When a pass has both cull bits, counter-clockwise wins; with neither,
// nothing is culled.
uint32_t DxShaderCullMode(uint32_t shaderFlags, uint32_t passFlags) {
    if (shaderFlags & DX_SHADER_FLAG_NO_CULL)
        return D3DCULL_NONE;
    if (passFlags & AMAT_PASS_CULL_CCW)
        return D3DCULL_CCW;
    if (passFlags & AMAT_PASS_CULL_CW)
        return D3DCULL_CW;
    return D3DCULL_NONE;
}

// Appends up to count words of a pack array (read unaligned); answers where
// they start.
uint32_t DxShaderCopyWords(const NPackFile::TPackArray<uint32_t>& array, uint32_t count,
                           TFArray<uint32_t>* words) {
    // An offset is kept rather than a pointer because later pushes can move the store as it grows.
    const uint32_t at = words->Count();
    // A caller that records a count must clamp it to the array itself, since a shorter copy is not
    // reported back.
    count = std::min(count, array.Count());
    for (uint32_t i = 0; i < count; ++i)
        words->Push(AmatArrayWord(array, i));
    return at;
}

// The words a block's masks call for, or 0 when it has fewer words.
uint32_t DxShaderBlockWords(EAmatStateBlock kind, const NPackFile::TPackArray<uint32_t>& block) {
    const uint32_t length = AmatStateBlockLength(kind, AmatRecords(block), block.Count());
    // A short block counts as empty instead of being cut off: its masks would promise more values
    // than follow, and the word-count check on applying would refuse it.
    return block.Count() >= length ? length : 0;
}

// The render-state block, [0, 0] (every state at its default) when the
// pack's is empty or short.
void DxShaderCopyRenderStates(const AmatDx9Effect& effect, DxShaderPasses* out,
                              DxShaderRuntimeEffect* runtime) {
    const uint32_t count = DxShaderBlockWords(AMAT_STATE_BLOCK_RENDER, effect.renderStates);
    if (count) {
        runtime->renderStatesAt = DxShaderCopyWords(effect.renderStates, count, &out->words);
        runtime->renderStateCount = count;
        return;
    }
    // Two zero masks still make a valid block of two words. Applying it puts the states set by the
    // previous effect back to their defaults, which skipping the block would not do.
    runtime->renderStatesAt = out->words.Count();
    runtime->renderStateCount = 2;
    out->words.Push(0);
    out->words.Push(0);
}

// The layer map and the sampler table: [n, n offsets, then per sampler its
// block]. A sampler index past the pack's samplers reads no texture and sets
// no state.
void DxShaderBuildSamplers(const AmatDx9Material& material, const AmatDx9Effect& effect,
                           bool forceAnisotropy, DxShaderPasses* out, DxShaderRuntimeEffect* runtime) {
    // Both the map and the table use this clamped count, so entry i of each describes the same
    // sampler.
    const uint32_t count = std::min(effect.samplerIndex.Count(), uint32_t(DX_SHADER_SAMPLERS));
    const AmatDx9Sampler* samplers = AmatRecords(material.samplers);
    TFArray<uint32_t>& words = out->words;
    runtime->samplerCount = count;
    runtime->layerMapAt = words.Count();
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t index = AmatArrayWord(effect.samplerIndex, i);
        words.Push(index < material.samplers.Count() ? samplers[index].textureIndex : AMAT_TEXTURE_NONE);
    }
    runtime->samplerTableAt = words.Count();
    // The offsets are reserved as zeros first, because where a block starts is known only once the
    // blocks before it have been appended.
    words.Push(count);
    for (uint32_t i = 0; i < count; ++i)
        words.Push(0);
    TFArray<uint32_t> block(MEM_ARENA_TEMP);
    for (uint32_t i = 0; i < count; ++i) {
        // Offsets count from the table's start, not the store's. With two samplers the count and
        // offsets fill words 0 to 2, so the first block is at offset 3; if it takes 4 words, the
        // second is at 7.
        words[runtime->samplerTableAt + 1 + i] = words.Count() - runtime->samplerTableAt;
        const uint32_t index = AmatArrayWord(effect.samplerIndex, i);
        // The scratch block is reused, so it must be emptied here; otherwise a sampler with a bad
        // index would inherit the words of the one before it.
        block.SetCount(0);
        if (index < material.samplers.Count()) {
            const NPackFile::TPackArray<uint32_t>& state = samplers[index].state;
            DxShaderCopyWords(state, DxShaderBlockWords(AMAT_STATE_BLOCK_SAMPLER, state), &block);
        }
        DxShaderAppendSamplerBlock(block.Ptr(), block.Count(), forceAnisotropy, &words);
    }
}

void DxShaderBuildEffect(const AmatDx9Material& material, const AmatDx9Effect& effect,
                         uint32_t shaderFlags, bool forceAnisotropy, IDxShaderCache* cache,
                         DxShaderPasses* out) {
    const uint32_t shaderCount = material.shaders.Count();
    const AmatDx9Shader* shaders = AmatRecords(material.shaders);
    DxShaderRuntimeEffect runtime{};
    runtime.token = effect.token;
    runtime.cullMode = DxShaderCullMode(shaderFlags, effect.passFlags);
    // A pixel shader index out of range is reported, then stored as -1. The vertex shader index
    // gets no such report, since being out of range is how an effect asks for a generated one.
    ASSERTMSG(effect.pixelShader < shaderCount, "effectData->pixelShader < m_data->shaderCount");
    runtime.pixelShaderId = effect.pixelShader < shaderCount ? cache->RegisterShader(&shaders[effect.pixelShader]) : -1;
    runtime.vertexShaderId =
        effect.vertexShader < shaderCount ? cache->RegisterShader(&shaders[effect.vertexShader]) : -1;
    runtime.vsGenFlags = effect.vsGenFlags;
    runtime.passFlags = effect.passFlags;
    DxShaderBuildSamplers(material, effect, forceAnisotropy, out, &runtime);
    DxShaderCopyRenderStates(effect, out, &runtime);
    // Clamped to the array as well as the maximum, so that the recorded count matches the words
    // really copied.
    runtime.texGenCount = std::min(effect.texGen.Count(), uint32_t(DX_VS_TEXGEN_MAX));
    runtime.texGenAt = DxShaderCopyWords(effect.texGen, runtime.texGenCount, &out->words);
    out->effects.Push(runtime);
}

// The larger of the pixel-cost effects' and the default effects' pixel
// shader instructions over all passes.
uint32_t DxShaderPixelCost(const AmatDx9Material& material, const AmatDx9Technique& technique) {
    // Instructions are summed over effects and passes before comparing. Default effects of 40 and
    // 24 against one pixel-cost effect of 50 give max(50, 64) = 64. Effects with other tokens add
    // to neither sum.
    uint32_t costEffects = 0;
    uint32_t defaultEffects = 0;
    for (uint32_t p = 0; p < technique.passes.Count(); ++p) {
        const AmatDx9Pass& pass = AmatRecords(technique.passes)[p];
        for (uint32_t e = 0; e < pass.effects.Count(); ++e) {
            const AmatDx9Effect* effect = AmatRecords(pass.effects)[e].Get();
            if (!effect || effect->pixelShader >= material.shaders.Count())
                continue;
            const uint32_t instructions = AmatRecords(material.shaders)[effect->pixelShader].instructionCount;
            if (effect->token == AMAT_TOKEN_PIXEL_COST)
                costEffects += instructions;
            else if (effect->token == AMAT_TOKEN_DEFAULT || effect->token == kDxShaderCostToken)
                defaultEffects += instructions;
        }
    }
    return std::max(costEffects, defaultEffects);
}

}  // namespace

void DxShaderBuildPasses(const AmatDx9Material& material, uint32_t technique, uint32_t shaderFlags,
                         bool forceAnisotropy, IDxShaderCache* cache, DxShaderPasses* out) {
    ASSERT(technique < material.techniques.Count());
    if (technique >= material.techniques.Count())
        return;
    const AmatDx9Technique& record = AmatRecords(material.techniques)[technique];
    out->passes.SetGrowSize(4);
    for (uint32_t p = 0; p < record.passes.Count(); ++p) {
        const AmatDx9Pass& pass = AmatRecords(record.passes)[p];
        // The effects of all passes share one array, so a pass starts at the current end: if pass
        // 0 adds 3 effects, pass 1 has firstEffect 3.
        const DxShaderRuntimePass runtime = {out->effects.Count(), 0};
        out->passes.Push(runtime);
        for (uint32_t e = 0; e < pass.effects.Count(); ++e) {
            // The pack checks left no null entry; skipping one keeps that true here.
            if (const AmatDx9Effect* effect = AmatRecords(pass.effects)[e].Get())
                DxShaderBuildEffect(material, *effect, shaderFlags, forceAnisotropy, cache, out);
        }
        // Taken from the growth of the array, not from the pack's count, so that skipped null
        // entries are not counted.
        out->passes.Top()->effectCount = out->effects.Count() - runtime.firstEffect;
    }
    out->pixelCost = DxShaderPixelCost(material, record);
}

void DxShaderFreePasses(IDxShaderCache* cache, DxShaderPasses* passes) {
    for (const DxShaderRuntimeEffect& effect : passes->effects) {
        // Releases mirror the registrations one for one: a shader named by two effects is released
        // twice, and -1 was never registered.
        if (effect.pixelShaderId != -1)
            cache->ReleaseShader(effect.pixelShaderId);
        if (effect.vertexShaderId != -1)
            cache->ReleaseShader(effect.vertexShaderId);
    }
    passes->passes.Free();
    passes->effects.Free();
    passes->words.Free();
    passes->pixelCost = 0;
}

const DxShaderRuntimeEffect* DxShaderFindRuntimeEffect(const DxShaderPasses& passes, uint32_t pass,
                                                       uint64_t token) {
    if (pass >= passes.passes.Count())
        return nullptr;
    const DxShaderRuntimePass& runtime = passes.passes[pass];
    const DxShaderRuntimeEffect* fallback = nullptr;
    // An exact token match anywhere in the pass beats the default effect, so the scan goes on
    // after a fallback is found. With duplicates the first one wins. The result points into the
    // effects array and is valid only until that array changes.
    for (uint32_t i = 0; i < runtime.effectCount; ++i) {
        const DxShaderRuntimeEffect& effect = passes.effects[runtime.firstEffect + i];
        if (effect.token == token)
            return &effect;
        if (!fallback && effect.token == AMAT_TOKEN_DEFAULT)
            fallback = &effect;
    }
    return pass == 0 ? fallback : nullptr;
}
