/*
 * Makes the context's shader cache and fills its built-in shader slots from token arrays compiled
 * into the program. Only empty slots are filled, so the create function can run repeatedly and
 * tries again what failed before. Each shader made is tracked by its token size and untracked when
 * released; the cache itself is not released here. A static initialiser registers the create
 * function through DxShaderSetCreateProc.
 */
#include "Engine/Gr/Dx9/DxShaderBuiltin.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dx9/DxShaderCache.h"
#include "Engine/Gr/Dx9/DxShaderState.h"
#include "Engine/Gr/Dx9/DxTexture.h"

#include "GrBuiltinPacks.h"

#include <iterator>

namespace {

enum : uint32_t {
    DX_BUILTIN_OUTSIDE_CATEGORY = 50,
};

struct DxBuiltinCode {
    const uint32_t* tokens;
    uint32_t bytes;
};

// Takes the length from the array's type, so size and tokens cannot disagree: 10 tokens give 40
// bytes.
template <size_t N>
constexpr DxBuiltinCode DxBuiltin(const uint32_t (&tokens)[N]) {
    return {tokens, uint32_t(N * sizeof(uint32_t))};
}

// The index is also the slot in the context's arrays, so the order must match the slot numbers.
constexpr DxBuiltinCode kDxBuiltinVertexShaders[DX_BUILTINS] = {
    DxBuiltin(GR_SHADER_BLACK_VSH), DxBuiltin(GR_SHADER_COLOR_VSH), DxBuiltin(GR_SHADER_LINEAR_DEPTH_VSH)};
// One entry fewer than the vertex table, because the linear-depth pixel shader is chosen at run
// time by the depth format.
constexpr DxBuiltinCode kDxBuiltinPixelShaders[DX_BUILTINS - 1] = {DxBuiltin(GR_SHADER_BLACK_PSH),
                                                                   DxBuiltin(GR_SHADER_COLOR_PSH)};

// The linear-depth pixel shader for the depth-texture format; none for a
// format it cannot read.
const uint32_t* DxBuiltinDepthShader(D3DFORMAT format, uint32_t* bytes) {
    switch (format) {
    case D3DFMT_INTZ:
    case D3DFMT_DF24:
    case D3DFMT_DF16:
        *bytes = sizeof(GR_SHADER_LINEAR_DEPTH_INTZ_PSH);
        return GR_SHADER_LINEAR_DEPTH_INTZ_PSH;
    case D3DFMT_RAWZ:
        *bytes = sizeof(GR_SHADER_LINEAR_DEPTH_RAWZ_PSH);
        return GR_SHADER_LINEAR_DEPTH_RAWZ_PSH;
    default:
        // The byte count stays as the caller set it; the null tokens make DxBuiltinCreate pass
        // over the slot.
        return nullptr;
    }
}

// Creates a missing shader through create(tokens, shader); a failure is
// reported and leaves it null.
template <class T, class FCreate>
void DxBuiltinCreate(const DxBuiltinCode& code, T** shader, FCreate create) {
    // Leaving a filled slot alone keeps a repeated call from leaking the shader or tracking it
    // twice.
    if (*shader || !code.tokens)
        return;
    const HRESULT result = create(code.tokens, shader);
    DX_CHECK(result);
    if (FAILED(result))
        *shader = nullptr;
    else if (*shader)
        MemTrack(*shader, MEM_ARENA_DEFAULT_DX, code.bytes, __FILE__, __LINE__, DX_BUILTIN_OUTSIDE_CATEGORY);
}

template <class T>
void DxBuiltinRelease(T** shader) {
    if (!*shader)
        return;
    // Untracked first, while the pointer still names a live object; Release may destroy it.
    MemUntrack(*shader);
    (*shader)->Release();
    *shader = nullptr;
}

}  // namespace

void DxShaderCreateMissing(DxContext* context) {
    // Made only when absent, so the ids already registered in the cache survive later calls.
    if (!context->shaderCache)
        context->shaderCache = new IDxShaderCache(context->device);
    IDirect3DDevice9* device = context->device;
    const auto createVertex = [device](const uint32_t* tokens, IDirect3DVertexShader9** shader) {
        return device->CreateVertexShader(tokens, shader);
    };
    const auto createPixel = [device](const uint32_t* tokens, IDirect3DPixelShader9** shader) {
        return device->CreatePixelShader(tokens, shader);
    };
    for (uint32_t pair = 0; pair < DX_BUILTINS; ++pair)
        DxBuiltinCreate(kDxBuiltinVertexShaders[pair], &context->builtinVertexShaders[pair], createVertex);
    for (uint32_t pair = 0; pair < std::size(kDxBuiltinPixelShaders); ++pair)
        DxBuiltinCreate(kDxBuiltinPixelShaders[pair], &context->builtinPixelShaders[pair], createPixel);
    // The format is asked for at each call, but a filled slot keeps its shader, so a new format
    // takes effect only after DxShaderReleaseBuiltins.
    DxBuiltinCode depth{};
    depth.tokens = DxBuiltinDepthShader(DxTextureGetDepthFormat(), &depth.bytes);
    DxBuiltinCreate(depth, &context->builtinPixelShaders[DX_BUILTIN_LINEAR_DEPTH], createPixel);
}

// Each loop variable refers to the context's own slot, so the slot ends up null and
// DxShaderCreateMissing can fill it again.
void DxShaderReleaseBuiltins(DxContext* context) {
    for (IDirect3DVertexShader9*& shader : context->builtinVertexShaders)
        DxBuiltinRelease(&shader);
    for (IDirect3DPixelShader9*& shader : context->builtinPixelShaders)
        DxBuiltinRelease(&shader);
}

namespace {

// The comma expression runs the registration during static initialisation and leaves true as the
// value. It happens only if this object file is linked into the program.
const bool s_dxShaderBuiltinHooked = (DxShaderSetCreateProc(DxShaderCreateMissing), true);

}  // namespace
