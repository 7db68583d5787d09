// Clears, render targets (the back buffer, texture targets and the
// depth-only shadow-map target) and the viewport.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/DxStateInt.h"
#include "Engine/Gr/Dx9/DxStateMirror.h"
#include "Engine/Gr/Dx9/DxTexture.h"

#include <cmath>

namespace {

// The depth buffer a render-target change binds: the depth texture's
// surface, else the back buffer's depth-stencil surface.
IDirect3DSurface9* DxTargetsDepthFor(const DxContext* context, const DxStateSurface& depth) {
    return depth.surface ? depth.surface : context->depthStencil;
}

// GetBackBuffer and GetDepthStencilSurface each add a reference, which the context then holds.
// Asking only while the pointer is null keeps a later target change from adding another.
void DxTargetsFetchBackBuffer(DxContext* context) {
    if (!context->backBuffer)
        DX_CHECK(context->device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &context->backBuffer));
    if (!context->depthStencil)
        DX_CHECK(context->device->GetDepthStencilSurface(&context->depthStencil));
}

// The NULL-format target of the depth texture's size, kept while the size
// stays.
void DxTargetsPrepareNullTarget(DxContext* context, const DxStateSurface& depth) {
    // Reused only when both dimensions match. Going from a 128x128 depth texture to a 256x256 one
    // fails the test and builds a new target.
    if (context->nullTarget && context->nullTargetWidth == depth.width &&
        context->nullTargetHeight == depth.height)
        return;
    DxStateReleaseSurface(&context->nullTarget);
    const HRESULT result =
        context->device->CreateRenderTarget(depth.width, depth.height, D3DFMT_NULL, D3DMULTISAMPLE_NONE,
                                            0, false, &context->nullTarget, nullptr);
    DX_CHECK(result);
    // A failed creation records a size of 0x0, which no real depth texture matches, so the next
    // shadow-map bind tries again.
    context->nullTargetWidth = SUCCEEDED(result) ? depth.width : 0;
    context->nullTargetHeight = SUCCEEDED(result) ? depth.height : 0;
}

// Whether a colour target fits the depth buffer it will be drawn with;
// logs why not.
bool DxTargetsFits(const DxContext* context, const GrCmdSetRenderTargets& cmd,
                   const DxStateSurface& target, const DxStateSurface& depth, GrDdiTexture* texture) {
    // Without a depth texture the target is drawn with the back buffer's depth buffer, so it may
    // not exceed it in either direction; an equal size passes. Against 1024x768, 2048x64 fails on
    // width and 64x1024 on height. When the record turns depth off, the size does not matter.
    if (!depth.surface && cmd.useDepthBuffer &&
        (target.width > context->backBufferDesc.Width || target.height > context->backBufferDesc.Height)) {
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__,
                        "Render target dims must be less than depth buffer dims");
        return false;
    }
    // A depth texture must match exactly, not just be large enough: a 128x64 target with a 64x64
    // depth texture is refused.
    if (depth.surface && (target.width != depth.width || target.height != depth.height)) {
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__,
                        "Depth texture dims must match render target dims");
        return false;
    }
    if (context->backBufferDesc.MultiSampleType != D3DMULTISAMPLE_NONE &&
        !DxTextureIsMultisampled(DxTextureOf(texture))) {
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__,
                        "Render target multisample mode must match depth buffer multisample mode");
        return false;
    }
    return true;
}

// Binds the colour targets in order; the first that cannot be bound ends
// the loop with its result.
uint32_t DxTargetsBindTextures(DxContext* context, const GrCmdSetRenderTargets& cmd,
                               GrDdiTexture* const* textures, const DxStateSurface& depth) {
    for (uint32_t i = 0; i < cmd.count; ++i) {
        ASSERTMSG(textures[i], "cmd.texture[targetIndex] != NULL");
        if (!textures[i])
            return GR_RESULT_INVALID;
        DxStateSurface target{};
        if (const uint32_t result =
                DxTextureGetSurface(context, DxTextureOf(textures[i]), false, false, &target))
            return result;
        // The fit is decided before the device is touched, so a refused target sends no
        // SetRenderTarget. The D3D_OK used in its place only keeps the driver-error test below
        // from firing.
        const bool fits = DxTargetsFits(context, cmd, target, depth, textures[i]);
        const HRESULT bound = fits ? DxMirrorSetRenderTarget(context, i, target.surface) : D3D_OK;
        // Released on both outcomes before any return. A target that was bound stays alive through
        // the device's own reference.
        DxStateReleaseSurface(&target.surface);
        if (!fits)
            return GR_RESULT_INVALID;
        // A driver error is reported through the context's flag, not the result. The caller sees
        // success, so it still binds the depth buffer and sets the viewport, while the remaining
        // targets are left out.
        if (bound == D3DERR_DRIVERINTERNALERROR) {
            context->driverError = true;
            return GR_RESULT_OK;
        }
    }
    return GR_RESULT_OK;
}

// The shadow-map path (the depth texture alone) and the back-buffer path;
// false when neither applies.
bool DxTargetsBindSpecial(DxContext* context, const GrCmdSetRenderTargets& cmd,
                          GrDdiTexture* const* textures, GrDdiTexture* depthTexture,
                          const DxStateSurface& depth) {
    IDirect3DSurface9* colour = nullptr;
    // A record whose single colour id names its own depth texture asks for depth-only drawing.
    // Direct3D 9 does not accept a null target in slot 0, so the NULL-format surface takes that
    // place.
    if (depthTexture && cmd.count == 1 && textures[0] == depthTexture) {
        ASSERTMSG(context->desc.devCaps & GR_DEVCAP_SHADOWMAP,
                  "context->desc.devCaps & GR_DEVCAP_SHADOWMAP");
        DxTargetsPrepareNullTarget(context, depth);
        colour = context->nullTarget;
    } else if (!cmd.count || (cmd.count == 1 && !textures[0])) {
        colour = context->backBuffer;
    } else {
        return false;
    }
    // Overrides what the caller derived from useDepthBuffer, because both paths here bind a depth
    // surface even when the record says not to use one.
    context->depthDisabled = false;
    DxMirrorSetRenderTarget(context, 0, colour);
    context->device->SetDepthStencilSurface(DxTargetsDepthFor(context, depth));
    // Must follow the target change, since binding target 0 resets the device's viewport to the
    // full surface.
    DxDevSetViewport(context);
    return true;
}

// Resolves the record's target and depth ids; false when one names no
// device texture.
bool DxTargetsResolve(const GrCmdSetRenderTargets& cmd, GrDdiTexture** textures,
                      GrDdiTexture** depthTexture) {
    for (uint32_t i = 0; i < cmd.count; ++i)
        if (!DxStateFindTexture(cmd.texture[i], &textures[i]))
            return false;
    return DxStateFindTexture(cmd.depth, depthTexture);
}

// The viewport rectangle of the fractions on a target; false when it
// leaves the target's origin side or turns inside out.
bool DxTargetsViewport(const float fractions[4], uint32_t width, uint32_t height,
                       D3DVIEWPORT9* viewport) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // The fractions run left, bottom, right, top with their origin at the bottom, while Direct3D
    // counts y downwards, so the top fraction gives y. On 1024x768, {0.25, 0.25, 0.75, 0.75} gives
    // x 256, y 192, right 768, bottom 576, hence a 512x384 rectangle. Rounding edges instead of
    // sizes lets viewports that share a fraction also share an edge.
    const long x = std::lrint(fractions[0] * w);
    const long y = std::lrint((1.0f - fractions[3]) * h);
    const long right = std::lrint(fractions[2] * w);
    const long bottom = std::lrint((1.0f - fractions[1]) * h);
    // Tested while still signed: a left fraction of -0.25 on a width of 1024 gives -256, which
    // would turn into 4294967040 once cast. Empty rectangles pass, and the far edges have no upper
    // limit here.
    if (x < 0 || y < 0 || right < x || bottom < y)
        return false;
    *viewport = {uint32_t(x), uint32_t(y), uint32_t(right - x), uint32_t(bottom - y), 0.0f, 1.0f};
    return true;
}

}  // namespace

uint32_t DxStateClear(DxContext* context, const GrCmdClear& cmd) {
    ASSERTMSG(context->device, "context->device");
    if (const uint32_t result = DxDevBeginScene(context))
        return result;
    uint32_t flags = 0;
    // A null renderTarget stands for the back buffer. With the compatibility flag, its colour is
    // cleared even when only depth was asked for.
    if ((cmd.flags & GR_CLEAR_COLOR) ||
        (!context->renderTarget && (context->desc.compatFlags & COMPAT_CLEAR_BACK_BUFFER)))
        flags |= D3DCLEAR_TARGET;
    if (cmd.flags & GR_CLEAR_DEPTH) {
        ASSERTMSG(!context->depthDisabled, "!context->depthDisabled");
        flags |= D3DCLEAR_ZBUFFER;
    }
    // Direct3D fails the whole Clear when stencil is requested on a buffer that has none, so the
    // bit is dropped and the rest still goes through.
    if ((cmd.flags & GR_CLEAR_STENCIL) && context->stencil) {
        ASSERTMSG(!context->depthDisabled, "!context->depthDisabled");
        flags |= D3DCLEAR_STENCIL;
    }
    context->device->Clear(0, nullptr, flags, cmd.color, 1.0f, 0);
    return GR_RESULT_OK;
}

uint32_t DxStateSetRenderTargets(DxContext* context, const GrCmdSetRenderTargets& cmd) {
    ASSERTMSG(context->device, "context->device");
    ASSERT(cmd.count <= GR_MAX_RENDER_TARGETS);
    // The count must be checked before the ids are resolved, because it bounds the writes into the
    // fixed-size textures array.
    if (!context->device || cmd.count > GR_MAX_RENDER_TARGETS)
        return GR_RESULT_INVALID;
    if (context->devLost)
        return GR_RESULT_DEVICE_LOST;
    GrDdiTexture* textures[GR_MAX_RENDER_TARGETS] = {};
    GrDdiTexture* depthTexture = nullptr;
    if (!DxTargetsResolve(cmd, textures, &depthTexture))
        return GR_RESULT_NO_DEVICE_TEXTURE;
    DxTargetsFetchBackBuffer(context);
    // Set before any binding, because DxDevSetViewport takes its dimensions from this field.
    context->renderTarget = cmd.count ? textures[0] : nullptr;
    DxStateSurface depth{};
    if (depthTexture)
        if (const uint32_t result =
                DxTextureGetSurface(context, DxTextureOf(depthTexture), false, false, &depth))
            return result;
    // Set ahead of DxTargetsBindSpecial, which puts it back to false on the paths that bring their
    // own depth surface.
    context->depthDisabled = !cmd.useDepthBuffer;
    uint32_t result = GR_RESULT_OK;
    if (!DxTargetsBindSpecial(context, cmd, textures, depthTexture, depth)) {
        result = DxTargetsBindTextures(context, cmd, textures, depth);
        // When a colour target was refused, the depth buffer is unbound as well, so a rejected
        // size is not left paired with it.
        const bool withDepth = cmd.useDepthBuffer && result == GR_RESULT_OK;
        context->device->SetDepthStencilSurface(withDepth ? DxTargetsDepthFor(context, depth) : nullptr);
        DxDevSetViewport(context);
    }
    DxStateReleaseSurface(&depth.surface);
    return result;
}

uint32_t DxDevSetViewport(DxContext* context) {
    ASSERTMSG(context->device, "context->device");
    uint32_t width = context->backBufferDesc.Width;
    uint32_t height = context->backBufferDesc.Height;
    if (context->renderTarget)
        DxTextureGetDims(DxTextureOf(context->renderTarget), &width, &height);
    // Dimensions of 2^31 or more would be negative as signed numbers; they are logged and refused
    // before any rectangle is computed.
    if (int32_t(width) < 0 || int32_t(height) < 0) {
        LogMsg(LOG_SEVERITY_ERROR, "rt 0x%p, width %u, height %u, bb width %u, bb height %u",
               static_cast<const void*>(context->renderTarget), width, height,
               context->backBufferDesc.Width, context->backBufferDesc.Height);
        ASSERTMSG(int32_t(width) >= 0, "(int)width >= 0");
        ASSERTMSG(int32_t(height) >= 0, "(int)height >= 0");
        return GR_RESULT_INVALID;
    }
    D3DVIEWPORT9 viewport;
    if (!DxTargetsViewport(context->viewport, width, height, &viewport))
        return GR_RESULT_INVALID;
    return SUCCEEDED(DxMirrorSetViewport(context, viewport)) ? GR_RESULT_OK : GR_RESULT_INVALID;
}

uint32_t DxStateSetViewportCommand(DxContext* context, const GrCmdSetViewport& cmd) {
    // Stored even when nothing is sent, so the next target change applies these fractions to the
    // new target's size.
    context->viewport[0] = cmd.x0;
    context->viewport[1] = cmd.y0;
    context->viewport[2] = cmd.x1;
    context->viewport[3] = cmd.y1;
    if (!cmd.applyNow)
        return GR_RESULT_OK;
    ASSERTMSG(context->device, "context->device");
    // On a lost device the fractions are kept and the command still succeeds.
    if (context->device && !context->devLost)
        DxDevSetViewport(context);
    return GR_RESULT_OK;
}
