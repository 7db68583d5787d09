// Copies between targets: one surface onto another of the same size, and
// a depth texture into a linear-depth texture.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/DxStateInt.h"
#include "Engine/Gr/Dx9/DxStateMirror.h"
#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/Dx9/DxVertexDecl.h"
#include "Engine/Gr/Img/ImgFmt.h"

namespace {

// Two triangles over the unit square, positions only.
constexpr float s_dxCopyQuad[6][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {1, 0, 0}};

// Copies the whole surface without scaling: both rectangles are null, so the sizes have to agree.
// A 1000x768 end against a 1024x768 one gives GR_RESULT_INVALID before the device is asked.
uint32_t DxCopyStretch(DxContext* context, const DxStateSurface& source, const DxStateSurface& dest) {
    if (source.width != dest.width || source.height != dest.height)
        return GR_RESULT_INVALID;
    if (!source.surface || !dest.surface)
        return GR_RESULT_OK;
    const HRESULT result =
        context->device->StretchRect(source.surface, nullptr, dest.surface, nullptr, D3DTEXF_NONE);
    if (result == D3DERR_DEVICELOST)
        return GR_RESULT_DEVICE_LOST;
    // Of StretchRect's failures only a lost device reaches the caller as one. Another error is
    // logged with both format names, asserted and answered with GR_RESULT_OK.
    if (FAILED(result)) {
        LogMsg(LOG_SEVERITY_ERROR, "Failed to copy %S to %S.\n", ImgFmtGetName(source.format),
               ImgFmtGetName(dest.format));
        DX_CHECK(result);
    }
    return GR_RESULT_OK;
}

// Also refuses the back buffer at either end: DxStateSurfaceOf describes it as
// GR_FORMAT_XRGB_8888, which is neither of the two formats wanted here.
bool DxCopyDepthMatches(const DxStateSurface& depth, const DxStateSurface& linear) {
    return depth.width == linear.width && depth.height == linear.height && linear.surface &&
           depth.format == GR_FORMAT_D24 && linear.format == GR_FORMAT_R_32F;
}

// Draws the depth texture into the linear-depth surface.
uint32_t DxCopyDepthPass(DxContext* context, const GrCmdCopyDepth& cmd, GrDdiTexture* depthTexture,
                         const DxStateSurface& linear) {
    if (const uint32_t result = DxDevBeginScene(context))
        return result;
    if (IDxStateResources* resources = DxStateResources())
        resources->SetLinearDepthMode(context);
    // Half a texel in texture coordinates, then the record's two parameters. A 64x32 target with
    // parameters 2 and 3 gives {0.0078125, 0.015625, 2, 3}, sent to register 0 of both shaders.
    const float constants[4] = {0.5f / float(linear.width), 0.5f / float(linear.height),
                                cmd.params[0], cmd.params[1]};
    DxMirrorSetVertexConstant(context, 0, constants);
    DxMirrorSetPixelConstant(context, 0, constants);
    // The depth texture is about to be sampled, so it must not be bound as the depth buffer during
    // the draw.
    context->device->SetDepthStencilSurface(nullptr);
    DxTexture* depth = DxTextureOf(depthTexture);
    DxTextureSetSamplers(context, 1, &depth, context->vertexSamplerCount, context->vertexSamplers);
    DxMirrorSetRenderTarget(context, 0, linear.surface);
    DxDevUseVertexDecl(context, DX_FVF_POSITION);
    // Has to follow the change of target 0, which resets the device's viewport and makes the
    // mirrored one unknown.
    DxMirrorSetViewport(context, {0, 0, linear.width, linear.height, 0.0f, 0.0f});
    // The stride is one row of the table, three floats or 12 bytes, matching the position-only
    // declaration.
    context->device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, s_dxCopyQuad, sizeof(s_dxCopyQuad[0]));
    DxDevEndScene(context);
    return GR_RESULT_OK;
}

// Ends an open scene and finds the device textures of the record's ids.
template <size_t N>
uint32_t DxCopyPrepare(DxContext* context, const int32_t (&ids)[N], GrDdiTexture* (&textures)[N]) {
    if (const uint32_t result = DxStateNeedDevice(context))
        return result;
    // The copies change targets outside the caller's scene; DxCopyDepthPass begins and ends one of
    // its own.
    DxDevEndScene(context);
    for (size_t i = 0; i < N; ++i)
        if (!DxStateFindTexture(ids[i], &textures[i]))
            return GR_RESULT_NO_DEVICE_TEXTURE;
    return GR_RESULT_OK;
}

}  // namespace

uint32_t DxStateNeedDevice(const DxContext* context) {
    // The assertion only reports. The test after it still returns, so callers do not go on with a
    // null device.
    ASSERTMSG(context->device, "context->device");
    if (!context->device)
        return GR_RESULT_NO_DEVICE;
    return context->devLost ? GR_RESULT_DEVICE_LOST : GR_RESULT_OK;
}

uint32_t DxStateSurfaceOf(DxContext* context, GrDdiTexture* texture, bool requireRenderTarget,
                          DxStateSurface* out) {
    if (texture)
        return DxTextureGetSurface(context, DxTextureOf(texture), false, requireRenderTarget, out);
    *out = {nullptr, GR_FORMAT_XRGB_8888, context->backBufferDesc.Width,
            context->backBufferDesc.Height};
    // GetBackBuffer adds a reference, so the caller releases out->surface here just as it does for
    // a texture's surface.
    DX_CHECK(context->device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &out->surface));
    return GR_RESULT_OK;
}

// The first step that fails sets the result and skips the later ones. The source has to be a
// render target, the destination is not asked to be one.
uint32_t DxStateCopySurface(DxContext* context, const GrCmdCopySurface& cmd) {
    GrDdiTexture* textures[2] = {};
    if (const uint32_t result = DxCopyPrepare(context, {cmd.source, cmd.destination}, textures))
        return result;
    // Starts out null, so the releases at the end also work when a surface was not fetched.
    DxStateSurface from{};
    DxStateSurface to{};
    uint32_t result = DxStateSurfaceOf(context, textures[0], true, &from);
    if (result == GR_RESULT_OK)
        result = DxStateSurfaceOf(context, textures[1], false, &to);
    if (result == GR_RESULT_OK)
        result = DxCopyStretch(context, from, to);
    DxStateReleaseSurface(&from.surface);
    DxStateReleaseSurface(&to.surface);
    return result;
}

// Takes three ids: the depth to read, the linear-depth texture to fill, and the colour target to
// bind afterwards.
uint32_t DxStateCopyDepth(DxContext* context, const GrCmdCopyDepth& cmd) {
    GrDdiTexture* textures[3] = {};
    if (const uint32_t result =
            DxCopyPrepare(context, {cmd.depthSource, cmd.destination, cmd.target}, textures))
        return result;
    GrDdiTexture* depthTexture = textures[0];
    GrDdiTexture* linearTexture = textures[1];
    GrDdiTexture* colourTexture = textures[2];
    if (depthTexture)
        context->device->SetDepthStencilSurface(nullptr);
    DxStateSurface depth{};
    DxStateSurface linear{};
    DxStateSurface colour{};
    uint32_t result = DxStateSurfaceOf(context, depthTexture, false, &depth);
    if (result == GR_RESULT_OK)
        result = DxStateSurfaceOf(context, linearTexture, true, &linear);
    if (result == GR_RESULT_OK)
        result = DxStateSurfaceOf(context, colourTexture, false, &colour);
    if (result == GR_RESULT_OK && !DxCopyDepthMatches(depth, linear))
        result = GR_RESULT_INVALID;
    // Once the pass has been tried, colour and depth are bound again whatever it returned. The
    // target goes first and the viewport last, since changing target 0 resets the viewport.
    if (result == GR_RESULT_OK) {
        result = DxCopyDepthPass(context, cmd, depthTexture, linear);
        DxMirrorSetRenderTarget(context, 0, colour.surface);
        context->device->SetDepthStencilSurface(depth.surface);
        DxDevSetViewport(context);
    }
    DxStateReleaseSurface(&depth.surface);
    DxStateReleaseSurface(&linear.surface);
    DxStateReleaseSurface(&colour.surface);
    return result;
}
