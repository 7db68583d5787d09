#pragma once
// Shader states: the render-state, sampler-state and texture-stage blocks of
// material effects, applied against the last values sent; the restore of
// every state after the device is created or reset; and the fixed modes of
// the driver layer. A block is its masks (two for render states, one for a
// sampler or a stage), then one value per set bit, lowest bit first; a bit's
// index is the Direct3D state number. A block resets to their defaults the
// states the previous block set and it does not. Driver thread only.

#include "Engine/Gr/Dx9/DxContext.h"

#include <cstdint>

enum : uint32_t {
    SHADER_RS_COUNT = 64,
    SHADER_SAMPLER_STATE_COUNT = 32,
    SHADER_TSS_COUNT = 32,
    DX_SHADER_SAMPLERS = 16,
    DX_SHADER_STAGES = 8,
    DX_SHADER_PIXEL_SHADOWS = 32,
    DX_SHADER_VERTEX_SHADOWS = 61,
};

// The built-in shader pairs (DxContext::builtin*Shaders).
enum EDxBuiltin : uint32_t {
    DX_BUILTIN_BLACK,
    DX_BUILTIN_COLOR,
    DX_BUILTIN_LINEAR_DEPTH,
    DX_BUILTINS,
};

// A state's default, or DX_STATE_NODEF when it has none.
inline constexpr uint32_t DX_STATE_NODEF = 0xFFFFFFFF;
uint32_t DxShaderRenderStateDefault(uint32_t state);
uint32_t DxShaderSamplerStateDefault(uint32_t state);
uint32_t DxShaderStageStateDefault(uint32_t stage, uint32_t state);

void DxApplyRenderStates(DxContext* context, uint32_t count, const uint32_t* block);
void DxApplySamplerStates(DxContext* context, uint32_t sampler, uint32_t count, const uint32_t* block);
void DxApplyStageStates(DxContext* context, uint32_t stage, uint32_t count, const uint32_t* block);

// After device creation and every reset: forgets the blocks and the cached
// values, sends every default, the fixed samplers and the shadow registers,
// and runs the shader-cache procedure.
void DxShaderResetState(DxContext* context);

// The shader cache and the built-in shaders are made by the shader objects'
// module, which installs here the procedure that creates whichever of them
// is missing (and fills DxContext::builtin*Shaders). Until one is installed
// the state reset creates nothing and the built-in pairs stay null. Answers
// the procedure replaced.
FDxContextProc DxShaderSetCreateProc(FDxContextProc proc);

// Binds a shader unless it is the one bound; a failed bind is reported.
void DxShaderBindPixelShader(DxContext* context, IDirect3DPixelShader9* shader);
void DxShaderBindVertexShader(DxContext* context, IDirect3DVertexShader9* shader);
// Releases a shader, unbinding it first when it is the one bound: the
// device keeps no reference on what is bound, and a shader made later at
// its address would otherwise seem bound already.
void DxShaderReleasePixelShader(IDirect3DPixelShader9* shader);
void DxShaderReleaseVertexShader(IDirect3DVertexShader9* shader);

// The fixed modes; depth test, depth writes and colour writes change only
// when they differ from the values last sent.
void DxShaderSetLinearDepthMode(DxContext* context);
void DxShaderSetColorMode(DxContext* context);
void DxShaderSetBlackMode(DxContext* context);
// No pixel shader; alpha blending; sampler 0 point-filtered; stage 0
// texture times diffuse in colour and alpha.
void DxShaderSetFixedBlendMode(DxContext* context);

// The generated vertex shader's key of a pass: the effect's generator flags
// with the draw item's flags folded in (bits 14 and up), the fog mode (none
// when the item asks for none), the item bits, the point-light count and the
// wind count.
uint32_t DxShaderVertexKey(const DxContext* context, uint32_t vsGenFlags, uint32_t itemFlags, uint32_t windCount,
                           uint32_t pointLightCount, uint32_t itemBits);
