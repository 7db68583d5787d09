#pragma once
// The runtime passes of a shader object: per effect of the chosen
// technique, what drawing needs ready made (culling, layer map, sampler
// table, the shader cache's ids, copies of the pack's blocks), built once
// from the pack's DX9S records. Needs no device: the shader cache only
// registers the shaders.

#include "Core/Collections/Array.h"
#include "Engine/Gr/Dx9/DxShaderCache.h"
#include "Engine/Gr/GrMaterialPack.h"

#include <cstdint>

enum : uint32_t {
    DX_SHADER_FLAG_NO_CULL = 0x10,  // the shader variant bit of GR_MATERIAL_NO_CULL
};

// One effect of a pass. The ...At fields are offsets into the passes'
// word store.
struct DxShaderRuntimeEffect {
    uint64_t token;
    uint32_t cullMode;        // D3DCULL_*
    int32_t pixelShaderId;    // shader data id; -1 when the pack gave none
    int32_t vertexShaderId;   // -1: generated
    uint32_t vsGenFlags;
    uint32_t passFlags;
    uint32_t samplerCount;
    uint32_t layerMapAt;      // samplerCount texture indices
    uint32_t samplerTableAt;  // [n, n offsets from the table's start, one block per sampler]
    uint32_t renderStatesAt;  // the render-state block, [0, 0] for an empty one
    uint32_t renderStateCount;
    uint32_t texGenAt;
    uint32_t texGenCount;
};

struct DxShaderRuntimePass {
    uint32_t firstEffect;
    uint32_t effectCount;
};

struct DxShaderPasses {
    TFArray<DxShaderRuntimePass> passes{MEM_ARENA_DEFAULT};
    TFArray<DxShaderRuntimeEffect> effects{MEM_ARENA_DEFAULT};
    TFArray<uint32_t> words{MEM_ARENA_DEFAULT};
    uint32_t pixelCost = 0;
};

// Builds the passes of a technique (an index below the technique count)
// into an empty out, registering every pack shader an effect names with the
// cache (one reference per naming). shaderFlags: the shader's flags;
// forceAnisotropy: display-mode metric GR_METRIC_TEXTURE_FILTERING is 1.
void DxShaderBuildPasses(const AmatDx9Material& material, uint32_t technique, uint32_t shaderFlags,
                         bool forceAnisotropy, IDxShaderCache* cache, DxShaderPasses* out);
// Gives back the shader references and empties the passes.
void DxShaderFreePasses(IDxShaderCache* cache, DxShaderPasses* passes);

// The runtime effect of a pass for a pack effect's token; pass 0 falls back
// to its default effect. Null when there is none.
const DxShaderRuntimeEffect* DxShaderFindRuntimeEffect(const DxShaderPasses& passes, uint32_t pass,
                                                       uint64_t token);
