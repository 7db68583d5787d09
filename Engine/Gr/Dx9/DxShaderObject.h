#pragma once
// Shader objects: the technique of a material pack's DX9S chunk chosen for
// the device's shader versions and the quality level.

#include "Core/Collections/Array.h"
#include "Engine/Gr/Dx9/DxShaderGen.h"  // TexGenEntry, DX_CONST_COUNT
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

// ---- Shader objects by shader id (driver thread) ----

struct DxContext;
namespace IDx9 {
class CDxShaderBinary;
}

// What the application of a pass hands the draw.
struct DxShaderPassOutputs {
    const TFArray<uint32_t>* pixelBindings = nullptr;  // (constant id, register | count << 16)
    uint32_t samplerCount = 0;
    const uint32_t* layerMap = nullptr;  // per sampler the texture it reads; 0xFFFFFFFF none
    uint32_t texGenCount = 0;
    const TexGenEntry* texGen = nullptr;
    uint32_t passFlags = 0;
    bool isLastPass = false;
};

// The shader object of a shader id, made at the first request; null, with
// the assertion "shader", when the shader has no usable technique (asked
// again at the next request).
IDx9::CDxShaderBinary* DxShaderGetBinary(DxContext* context, int32_t shaderId);
// Destroys the id's object, if any.
void DxShaderRelease(DxContext* context, int32_t shaderId);
// 0 passes and cost 0 for an id without a shader object.
uint32_t DxShaderGetPassCount(DxContext* context, int32_t shaderId);
uint32_t DxShaderGetPixelCost(DxContext* context, int32_t shaderId);
// 0 when the shader has a usable technique, else 7 (GR_RESULT_* of the
// dispatcher).
uint32_t DxShaderCheck(DxContext* context, int32_t shaderId);
// Applies a pass of the shader for an effect token: its render states,
// culling, sampler states and pixel shader. 0 when the shader has no such
// pass or effect.
uint32_t DxShaderBeginPass(DxContext* context, int32_t shaderId, uint64_t token, uint32_t itemFlags,
                           uint32_t pass, DxShaderPassOutputs* out);
// Selects and binds the vertex shader of a pass and its declaration, and
// fills the built-in register table (62 words; 0xFFFFFFFF for a constant the
// shader lacks). False when the shader has no object or no vertex shader
// could be made.
bool DxShaderSelectVertexShader(DxContext* context, int32_t shaderId, uint64_t token, uint32_t itemFlags,
                                uint32_t pass, uint32_t vertexDecl, uint32_t pointLightCount,
                                uint32_t windCount, uint32_t drawConstCount, const uint32_t* drawTokens,
                                const float (*drawRows)[4], uint32_t itemBits,
                                uint32_t registers[DX_CONST_COUNT], uint32_t modelFileId);
// At device destruction and reset: every shader object, the shader cache and
// the built-in shaders go.
void DxShaderReleaseAll(DxContext* context);
