/*
 * Applies blocks of render, sampler and stage states so that only the needed changes reach the
 * Direct3D 9 device. The context keeps the masks of the last block applied; comparing them with a
 * new block's masks shows which states fall back to their defaults. Render states are filtered by
 * the state mirror, while sampler and stage states are compared with value caches in the context.
 * DxShaderResetState sets the starting point this relies on, and is hooked to run when the
 * device's shaders are restored. The fixed modes and shader binding build on the same calls, and
 * the last part packs a draw's settings into a vertex shader key.
 */
#include "Engine/Gr/Dx9/DxShaderState.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/DxShaderGen.h"
#include "Engine/Gr/Dx9/DxStateMirror.h"

#include <bit>
#include <utility>

namespace {

FDxContextProc s_dxShaderCreateProc = nullptr;

// Fixed samplers: address U and V, minification and magnification, mip.
struct DxFixedSampler {
    uint32_t sampler;
    uint32_t address;
    uint32_t filter;
    uint32_t mip;
};
// Samplers 10 to 15 lie below DX_SHADER_SAMPLERS, so their values also enter the context's cache.
// The two vertex texture samplers lie above it and are only sent to the device.
constexpr DxFixedSampler kDxFixedSamplers[] = {
    {10, D3DTADDRESS_CLAMP, D3DTEXF_POINT, D3DTEXF_POINT},
    {11, D3DTADDRESS_WRAP, D3DTEXF_LINEAR, D3DTEXF_POINT},
    {12, D3DTADDRESS_WRAP, D3DTEXF_LINEAR, D3DTEXF_LINEAR},
    {13, D3DTADDRESS_WRAP, D3DTEXF_LINEAR, D3DTEXF_LINEAR},
    {14, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR, D3DTEXF_LINEAR},
    {15, D3DTADDRESS_WRAP, D3DTEXF_LINEAR, D3DTEXF_POINT},
    {D3DVERTEXTEXTURESAMPLER0 + 2, D3DTADDRESS_WRAP, D3DTEXF_POINT, D3DTEXF_POINT},
    {D3DVERTEXTEXTURESAMPLER0 + 3, D3DTADDRESS_WRAP, D3DTEXF_POINT, D3DTEXF_POINT},
};

// Reports a dropped state without a default; whether it has one.
bool DxShaderCheckDefault(uint32_t index, uint32_t value) {
    // On false the callers send nothing, so the device keeps the value of the earlier block even
    // though the state's bit leaves the mask.
    if (value != DX_STATE_NODEF)
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "index %u", index);
    ASSERT_ALWAYS("result != NODEF");
    return false;
}

// The block's word count against its masks; false when they disagree.
bool DxShaderCheckCount(uint32_t count, const uint32_t* masks, uint32_t maskCount) {
    // Each set bit owns one value word. A sampler block with mask 0x60 has two bits, so its count
    // must be 1 + 2 = 3; a render block with two zero masks must have exactly 2.
    uint32_t bits = 0;
    for (uint32_t i = 0; i < maskCount; ++i)
        bits += uint32_t(std::popcount(masks[i]));
    if (maskCount == 2)
        ASSERTMSG(count == 2 + bits, "count == 2 + bits");
    else
        ASSERTMSG(count == 1 + bits, "count == 1 + bits");
    // Returned as well as asserted, so that a caller can drop a bad block before reading values
    // past its end.
    return count == maskCount + bits;
}

// Sends a render state through the mirror, which drops a value equal to
// the one last sent.
void DxShaderSendRenderState(DxContext* context, uint32_t state, uint32_t value) {
    DxMirrorSetRenderState(context, static_cast<D3DRENDERSTATETYPE>(state), value);
}

// A one-mask block (sampler or stage) against its cache: defaults for the
// dropped states, then the block's states. send(state, value) sends one.
template <class FDefault, class FSend>
void DxShaderApplyMaskBlock(uint32_t* lastMask, uint32_t* cache, uint32_t count, const uint32_t* block,
                            FDefault defaultOf, FSend send) {
    ASSERTMSG(count >= 1, "count >= 1");
    // A refused block changes nothing: the device, the cache and the last mask stay as the
    // previous block left them.
    if (count < 1 || !DxShaderCheckCount(count, block, 1))
        return;
    const uint32_t mask = block[0];
    // Takes the states that the last block set and this one does not. With last mask 0x60 and new
    // mask 0x42, only bit 5 is dropped; then block[1] goes to state 1 and block[2] to state 6.
    // Clearing the lowest set bit each round gives the ascending order in which the values are
    // stored.
    for (uint32_t dropped = *lastMask & ~mask; dropped; dropped &= dropped - 1) {
        const uint32_t state = uint32_t(std::countr_zero(dropped));
        const uint32_t value = defaultOf(state);
        if (DxShaderCheckDefault(state, value) && cache[state] != value) {
            send(state, value);
            cache[state] = value;
        }
    }
    uint32_t word = 1;
    for (uint32_t bits = mask; bits; bits &= bits - 1) {
        const uint32_t state = uint32_t(std::countr_zero(bits));
        const uint32_t value = block[word++];
        // The cache is believed only for states in the last mask. After a reset the masks are zero
        // while the cache can still hold values from the old device state, so the first block must
        // send even values that look equal.
        if (!(*lastMask & (1u << state)) || cache[state] != value) {
            send(state, value);
            cache[state] = value;
        }
    }
    ASSERTMSG(word == count, "state == term");
    *lastMask = mask;
}

void DxShaderSendSampler(DxContext* context, uint32_t sampler, uint32_t state, uint32_t value) {
    context->device->SetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(state), value);
    // Vertex texture samplers are numbered from 257 in Direct3D 9, far past the cache, so this
    // test keeps the write in bounds.
    if (sampler < DX_SHADER_SAMPLERS)
        context->samplerStates[sampler][state] = value;
}

void DxShaderSendStage(DxContext* context, uint32_t stage, uint32_t state, uint32_t value) {
    context->device->SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(state), value);
    // There is no range test here: callers must pass a stage below DX_SHADER_STAGES.
    context->stageStates[stage][state] = value;
}

void DxShaderSendDefaults(DxContext* context) {
    // A block touches only its own states and those of the block before it, so the remaining ones
    // must already be at their defaults. States without a default are left alone.
    for (uint32_t state = 0; state < SHADER_RS_COUNT; ++state)
        if (DxShaderRenderStateDefault(state) != DX_STATE_NODEF)
            DxShaderSendRenderState(context, state, DxShaderRenderStateDefault(state));
    for (uint32_t sampler = 0; sampler < DX_SHADER_STAGES; ++sampler)
        for (uint32_t state = 0; state < SHADER_SAMPLER_STATE_COUNT; ++state)
            if (DxShaderSamplerStateDefault(state) != DX_STATE_NODEF)
                DxShaderSendSampler(context, sampler, state, DxShaderSamplerStateDefault(state));
    for (uint32_t stage = 0; stage < DX_SHADER_STAGES; ++stage)
        for (uint32_t state = 0; state < SHADER_TSS_COUNT; ++state)
            if (DxShaderStageStateDefault(stage, state) != DX_STATE_NODEF)
                DxShaderSendStage(context, stage, state, DxShaderStageStateDefault(stage, state));
}

void DxShaderSendFixedSamplers(DxContext* context) {
    for (const DxFixedSampler& fixed : kDxFixedSamplers) {
        DxShaderSendSampler(context, fixed.sampler, D3DSAMP_ADDRESSU, fixed.address);
        DxShaderSendSampler(context, fixed.sampler, D3DSAMP_ADDRESSV, fixed.address);
        DxShaderSendSampler(context, fixed.sampler, D3DSAMP_MINFILTER, fixed.filter);
        DxShaderSendSampler(context, fixed.sampler, D3DSAMP_MAGFILTER, fixed.filter);
        DxShaderSendSampler(context, fixed.sampler, D3DSAMP_MIPFILTER, fixed.mip);
    }
}

void DxShaderSendShadows(DxContext* context) {
    // A device reset loses the shader constants, so the registers are filled again from the copies
    // kept in the context.
    for (uint32_t reg = 0; reg < DX_SHADER_PIXEL_SHADOWS; ++reg)
        DxMirrorSetPixelConstant(context, reg, context->pixelShadow[reg]);
    for (uint32_t reg = 0; reg < DX_SHADER_VERTEX_SHADOWS; ++reg)
        DxMirrorSetVertexConstant(context, reg, context->vertexShadow[reg]);
}

void DxShaderBindBuiltin(DxContext* context, EDxBuiltin pair) {
    DxShaderBindVertexShader(context, context->builtinVertexShaders[pair]);
    DxShaderBindPixelShader(context, context->builtinPixelShaders[pair]);
}

// Every material render state back to its default.
void DxShaderApplyEmptyBlock(DxContext* context) {
    const uint32_t empty[2] = {0, 0};
    // Goes through the normal block path, so only states in the last mask are reset, and the mask
    // is zero afterwards.
    DxApplyRenderStates(context, 2, empty);
}

struct DxShaderStateValue {
    uint32_t state;
    uint32_t value;
};

// A mode with the depth test on: depth writes, the pair, colour writes and
// one more state.
void DxShaderSetDepthMode(DxContext* context, uint32_t depthWrite, EDxBuiltin pair, uint32_t colorWrite,
                          DxShaderStateValue extra) {
    // Depth test, depth writes, colour writes, lighting and cull mode have no default in
    // DxShaderRenderStateDefault, so the empty block at the end does not undo what is sent here.
    DxShaderSendRenderState(context, D3DRS_ZENABLE, 1);
    DxShaderSendRenderState(context, D3DRS_ZWRITEENABLE, depthWrite);
    DxShaderBindBuiltin(context, pair);
    DxShaderSendRenderState(context, D3DRS_COLORWRITEENABLE, colorWrite);
    DxShaderSendRenderState(context, extra.state, extra.value);
    DxShaderApplyEmptyBlock(context);
}

// Releases a shader of the context's binding slot, unbinding it first when
// it is the one bound.
template <class TShader>
void DxShaderReleaseBound(TShader* shader, TShader* DxContext::*slot, HRESULT (IDirect3DDevice9::*bind)(TShader*)) {
    DxContext* context = s_dxContext;
    // Without a context there is no binding to clear, and without a device only the context's slot
    // is cleared. The shader itself must not be null, since Release is called on it in either
    // case.
    if (context && context->*slot == shader) {
        context->*slot = nullptr;
        if (context->device)
            DX_CHECK((context->device->*bind)(nullptr));
    }
    shader->Release();
}

}  // namespace

uint32_t DxShaderRenderStateDefault(uint32_t state) {
    switch (state) {
    case D3DRS_FILLMODE: return D3DFILL_SOLID;
    case D3DRS_ALPHATESTENABLE: return 0;
    case D3DRS_SRCBLEND: return D3DBLEND_ONE;
    case D3DRS_DESTBLEND: return D3DBLEND_ZERO;
    case D3DRS_ALPHAREF: return 0;
    case D3DRS_ALPHAFUNC: return D3DCMP_ALWAYS;
    case D3DRS_ALPHABLENDENABLE: return 0;
    case D3DRS_FOGCOLOR: return 0;
    case D3DRS_STENCILPASS: return D3DSTENCILOP_KEEP;
    case D3DRS_STENCILFUNC: return D3DCMP_ALWAYS;
    // Callers must test for this value before sending, as it is a marker and not a state value.
    default: return DX_STATE_NODEF;
    }
}

uint32_t DxShaderSamplerStateDefault(uint32_t state) {
    switch (state) {
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV: return D3DTADDRESS_WRAP;
    case D3DSAMP_MAGFILTER:
    case D3DSAMP_MINFILTER: return D3DTEXF_POINT;
    case D3DSAMP_MIPFILTER: return D3DTEXF_NONE;
    case D3DSAMP_MIPMAPLODBIAS: return 0;
    case D3DSAMP_MAXANISOTROPY: return 1;
    default: return DX_STATE_NODEF;
    }
}

uint32_t DxShaderStageStateDefault(uint32_t stage, uint32_t state) {
    switch (state) {
    // Only stage 0 is active by default; a disabled colour operation ends the cascade at stage 1.
    // On stage 0, D3DTA_CURRENT means the diffuse colour, so the default is texture times diffuse
    // for colour and the texture's alpha alone.
    case D3DTSS_COLOROP: return stage ? D3DTOP_DISABLE : D3DTOP_MODULATE;
    case D3DTSS_ALPHAOP: return stage ? D3DTOP_DISABLE : D3DTOP_SELECTARG1;
    case D3DTSS_COLORARG1:
    case D3DTSS_ALPHAARG1: return D3DTA_TEXTURE;
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG2: return D3DTA_CURRENT;
    case D3DTSS_BUMPENVMAT00:
    case D3DTSS_BUMPENVMAT01:
    case D3DTSS_BUMPENVMAT10:
    case D3DTSS_BUMPENVMAT11:
    case D3DTSS_TEXTURETRANSFORMFLAGS: return 0;
    // By default each stage reads the texture coordinate set with its own number.
    case D3DTSS_TEXCOORDINDEX: return stage;
    default: return DX_STATE_NODEF;
    }
}

void DxApplyRenderStates(DxContext* context, uint32_t count, const uint32_t* block) {
    ASSERTMSG(count >= 2, "count >= 2");
    // The count is tested first because the word check reads both masks.
    if (count < 2 || !DxShaderCheckCount(count, block, 2))
        return;
    for (uint32_t half = 0; half < 2; ++half)
        for (uint32_t dropped = context->renderStateMask[half] & ~block[half]; dropped; dropped &= dropped - 1) {
            // The second mask covers states 32 to 63: D3DRS_FOGCOLOR is state 34, so it is bit 2
            // of half 1.
            const uint32_t state = half * 32 + uint32_t(std::countr_zero(dropped));
            const uint32_t value = DxShaderRenderStateDefault(state);
            if (DxShaderCheckDefault(state, value))
                DxShaderSendRenderState(context, state, value);
        }
    // One index runs on through both halves, as the values of the second mask directly follow
    // those of the first. No comparison is needed here, because the mirror drops equal values.
    uint32_t word = 2;
    for (uint32_t half = 0; half < 2; ++half)
        for (uint32_t bits = block[half]; bits; bits &= bits - 1)
            DxShaderSendRenderState(context, half * 32 + uint32_t(std::countr_zero(bits)), block[word++]);
    ASSERTMSG(word == count, "state == term");
    context->renderStateMask[0] = block[0];
    context->renderStateMask[1] = block[1];
}

void DxApplySamplerStates(DxContext* context, uint32_t sampler, uint32_t count, const uint32_t* block) {
    ASSERT(sampler < DX_SHADER_SAMPLERS);
    if (sampler >= DX_SHADER_SAMPLERS)
        return;
    // The sending function also writes the cache, so that defaults and fixed samplers sent outside
    // a block are recorded too.
    DxShaderApplyMaskBlock(&context->samplerStateMask[sampler], context->samplerStates[sampler], count, block,
                           DxShaderSamplerStateDefault, [&](uint32_t state, uint32_t value) {
                               DxShaderSendSampler(context, sampler, state, value);
                           });
}

void DxApplyStageStates(DxContext* context, uint32_t stage, uint32_t count, const uint32_t* block) {
    ASSERT(stage < DX_SHADER_STAGES);
    if (stage >= DX_SHADER_STAGES)
        return;
    DxShaderApplyMaskBlock(
        &context->stageStateMask[stage], context->stageStates[stage], count, block,
        [stage](uint32_t state) { return DxShaderStageStateDefault(stage, state); },
        [&](uint32_t state, uint32_t value) { DxShaderSendStage(context, stage, state, value); });
}

void DxShaderResetState(DxContext* context) {
    if (!context->device)  // the shader options changed while no device exists
        return;
    // With the masks at zero, the next block finds no dropped states and sends all of its own
    // sampler and stage states.
    context->renderStateMask[0] = context->renderStateMask[1] = 0;
    for (uint32_t& mask : context->samplerStateMask)
        mask = 0;
    for (uint32_t& mask : context->stageStateMask)
        mask = 0;
    // Must come before the defaults and shadows are sent: a mirror that still remembered old
    // values would drop sends that the reset device needs.
    DxMirrorForget();
    // The shaders last bound may be gone; nothing stays bound.
    context->device->SetVertexShader(nullptr);
    context->device->SetPixelShader(nullptr);
    context->vertexShader = nullptr;
    context->pixelShader = nullptr;
    DxShaderSendDefaults(context);
    DxShaderSendFixedSamplers(context);
    DxShaderSendShadows(context);
    // Runs last, when the defaults are in place and no shader is bound.
    if (s_dxShaderCreateProc)
        s_dxShaderCreateProc(context);
}

FDxContextProc DxShaderSetCreateProc(FDxContextProc proc) {
    // Installing a procedure does not run it; the next state reset does. The old one is returned
    // so that a caller can put it back.
    return std::exchange(s_dxShaderCreateProc, proc);
}

void DxShaderBindPixelShader(DxContext* context, IDirect3DPixelShader9* shader) {
    // Null is a valid argument and unbinds the shader, as the fixed blend mode does for the pixel
    // shader.
    if (shader == context->pixelShader)
        return;
    context->pixelShader = shader;
    DX_CHECK(context->device->SetPixelShader(shader));
}

void DxShaderBindVertexShader(DxContext* context, IDirect3DVertexShader9* shader) {
    if (shader == context->vertexShader)
        return;
    context->vertexShader = shader;
    DX_CHECK(context->device->SetVertexShader(shader));
}

void DxShaderReleasePixelShader(IDirect3DPixelShader9* shader) {
    DxShaderReleaseBound(shader, &DxContext::pixelShader, &IDirect3DDevice9::SetPixelShader);
}

void DxShaderReleaseVertexShader(IDirect3DVertexShader9* shader) {
    DxShaderReleaseBound(shader, &DxContext::vertexShader, &IDirect3DDevice9::SetVertexShader);
}

void DxShaderSetLinearDepthMode(DxContext* context) {
    // Unlike the modes built on DxShaderSetDepthMode, this one turns the depth test off and sets
    // the cull mode itself.
    DxShaderSendRenderState(context, D3DRS_ZENABLE, 0);
    DxShaderSendRenderState(context, D3DRS_ZWRITEENABLE, 0);
    DxShaderSendRenderState(context, D3DRS_COLORWRITEENABLE, 0xF);
    DxShaderSendRenderState(context, D3DRS_CULLMODE, D3DCULL_NONE);
    DxShaderBindBuiltin(context, DX_BUILTIN_LINEAR_DEPTH);
    DxShaderApplyEmptyBlock(context);
}

void DxShaderSetColorMode(DxContext* context) {
    // The cull mode is not touched here, so the one last sent stays in force; the black mode turns
    // culling off.
    DxShaderSetDepthMode(context, 1, DX_BUILTIN_COLOR, 0xF, {D3DRS_LIGHTING, 0});
}

void DxShaderSetBlackMode(DxContext* context) {
    DxShaderSetDepthMode(context, 0, DX_BUILTIN_BLACK, 0, {D3DRS_CULLMODE, D3DCULL_NONE});
}

void DxShaderSetFixedBlendMode(DxContext* context) {
    DxShaderBindPixelShader(context, nullptr);
    // The values follow the bit order of the mask: source blend is state 19, destination blend 20
    // and blend enable 27. All are below 32, so the second mask is 0 and the count is 2 + 3 = 5.
    const uint32_t blend[] = {1u << D3DRS_SRCBLEND | 1u << D3DRS_DESTBLEND | 1u << D3DRS_ALPHABLENDENABLE, 0,
                              D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1};
    DxApplyRenderStates(context, 5, blend);
    const uint32_t sampler[] = {1u << D3DSAMP_MAGFILTER | 1u << D3DSAMP_MINFILTER, D3DTEXF_POINT, D3DTEXF_POINT};
    DxApplySamplerStates(context, 0, 3, sampler);
    // Mask 0x7E is bits 1 to 6: colour operation and its two arguments, then the same for alpha.
    // That makes six values and a count of 7.
    const uint32_t stage[] = {0x7E,           D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
                              D3DTOP_MODULATE, D3DTA_TEXTURE,   D3DTA_DIFFUSE};
    DxApplyStageStates(context, 0, 7, stage);
}

namespace {

// Every creation and reset of the device ends with the state reset.
const bool s_dxShaderStateHooked = (DxDevSetHook(DX_HOOK_RESTORE_SHADERS, DxShaderResetState), true);

}  // namespace

namespace {

// Item flags and the key bits they add.
struct DxShaderKeyFlag {
    uint32_t item;
    uint32_t key;
};

// The generator flags with the item's flags added; the flags of the second
// switch count only while it is on.
uint32_t DxShaderKeyFlags(const DxContext* context, uint32_t vsGenFlags, uint32_t item) {
    uint32_t u = vsGenFlags;
    if (item & 0x200000)
        u |= 0x2;
    // Within the chain the first match wins, so an item with both 0x4 and 0x2 adds only 0x100.
    if (context->switchB) {
        if (item & 0x4)
            u |= 0x100;
        else if (item & 0x2)
            u |= 0x80;
        else if (item & 0x80000000)
            u |= 0x4000;
        // Either of the two vertex format capabilities is enough; without both, the item's flag is
        // ignored.
        if ((item & 0x10000000) && (context->desc.devCaps & (GR_DEVCAP_VERTEX_RG1616F | GR_DEVCAP_VERTEX_RG3232F)))
            u |= 0x400;
    }
    // Counts whether or not the switch is on, and 0x20 takes precedence over 0x10.
    if (item & 0x20)
        u |= 0x800;
    else if (item & 0x10)
        u |= 0x1000;
    constexpr DxShaderKeyFlag kFlags[] = {{0x4000000, 0x1}, {0x40000000, 0x200}, {0x20000000, 0x2000}};
    for (const DxShaderKeyFlag& flag : kFlags)
        if (item & flag.item)
            u |= flag.key;
    return u;
}

}  // namespace

uint32_t DxShaderVertexKey(const DxContext* context, uint32_t vsGenFlags, uint32_t itemFlags, uint32_t windCount,
                           uint32_t pointLightCount, uint32_t itemBits) {
    ASSERTMSG(pointLightCount <= DX_MAX_LIGHT_COUNT_POINT, "lightPointCount <= DX_MAX_LIGHT_COUNT_POINT");
    const uint32_t fog = (itemFlags & 0x10000) ? 0 : context->fogMode;
    // The wind count has bits 0 to 2, point lights 3 to 7, item bits 8 to 11, fog 12 and 13, and
    // flags the rest. Nothing is masked, so each value must fit its field or two different draws
    // could share a key. Wind 1, 2 lights, item bits 3, fog 1 and flags 0x2 give 0x1 + 0x10 +
    // 0x300 + 0x1000 + 0x8000 = 0x9311.
    return windCount | pointLightCount << 3 | itemBits << 8 | fog << 12 |
           DxShaderKeyFlags(context, vsGenFlags, itemFlags) << 14;
}
