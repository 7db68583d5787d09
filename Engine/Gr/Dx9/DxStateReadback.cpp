// Read-back of the current target into memory (screenshots): the target's
// pixels are copied into a system-memory surface, locked and handed to the
// record's conversion.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/DxHud.h"
#include "Engine/Gr/Dx9/DxStateInt.h"
#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/Img/ImgFmt.h"

namespace {

// The pixel format of a display format; GR_FORMATS for one without.
uint32_t DxReadFormatOf(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_R8G8B8:
            return GR_FORMAT_RGB_888;
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
            return GR_FORMAT_ARGB_8888;
        case D3DFMT_R5G6B5:
            return GR_FORMAT_RGB_565;
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
            return GR_FORMAT_ARGB_1555;
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4:
            return GR_FORMAT_ARGB_4444;
        default:
            ASSERT_ALWAYS("No valid case for switch variable 'mode.Format'");
            return GR_FORMATS;
    }
}

// The read-back surface of the size and format, kept while they stay.
bool DxReadPrepareSurface(DxContext* context, uint32_t width, uint32_t height, D3DFORMAT format) {
    if (context->readBack && context->readBackWidth == width && context->readBackHeight == height &&
        context->readBackFormat == format)
        return true;
    DxStateReleaseSurface(&context->readBack);
    const HRESULT result = context->device->CreateOffscreenPlainSurface(
        width, height, format, D3DPOOL_SYSTEMMEM, &context->readBack, nullptr);
    if (result == D3DERR_INVALIDCALL)
        LogMsg(LOG_SEVERITY_ERROR, "(%u, %u, %u)\n", width, height, unsigned(format));
    DX_CHECK(result);
    const bool created = SUCCEEDED(result) && context->readBack;
    context->readBackWidth = created ? width : 0;
    context->readBackHeight = created ? height : 0;
    context->readBackFormat = created ? format : D3DFMT_UNKNOWN;
    return created;
}

// A copy of the multisampled back buffer without multisampling; null when
// none can be made.
IDirect3DSurface9* DxReadResolve(DxContext* context, IDirect3DSurface9* backBuffer, uint32_t width,
                                 uint32_t height, D3DFORMAT format) {
    IDirect3DSurface9* resolve = nullptr;
    HRESULT result = context->device->CreateRenderTarget(width, height, format, D3DMULTISAMPLE_NONE, 0,
                                                         false, &resolve, nullptr);
    if (FAILED(result)) {
        context->device->EvictManagedResources();
        result = context->device->CreateRenderTarget(width, height, format, D3DMULTISAMPLE_NONE, 0,
                                                     false, &resolve, nullptr);
    }
    if (FAILED(result)) {
        LogMsg(LOG_SEVERITY_ERROR,
               u"Unable to create temp resolving surface for anti-aliased back buffer. (%u, %u) %u 0x%08x",
               width, height, unsigned(format), unsigned(result));
        return nullptr;
    }
    result = context->device->StretchRect(backBuffer, nullptr, resolve, nullptr, D3DTEXF_NONE);
    if (FAILED(result)) {
        LogMsg(LOG_SEVERITY_ERROR, u"StretchRect to resolve surface failed. (%u, %u) %u 0x%08x", width,
               height, unsigned(format), unsigned(result));
        DxStateReleaseSurface(&resolve);
    }
    return resolve;
}

uint32_t DxReadCopyResult(HRESULT result) {
    if (SUCCEEDED(result))
        return GR_RESULT_OK;
    if (result == D3DERR_DEVICELOST)
        return GR_RESULT_DEVICE_LOST;
    return result == D3DERR_NOTAVAILABLE ? GR_RESULT_INVALID : GR_RESULT_UNHANDLED;
}

// Copies the back buffer into the read-back surface; out->surface stays
// null when there is nothing to read.
uint32_t DxReadBackBuffer(DxContext* context, DxStateSurface* out) {
    const uint32_t width = context->backBufferDesc.Width;
    const uint32_t height = context->backBufferDesc.Height;
    if (!width || !height)
        return GR_RESULT_OK;
    const D3DFORMAT displayFormat = context->displayMode.Format;
    const uint32_t format = DxReadFormatOf(displayFormat);
    if (format == GR_FORMATS)
        return GR_RESULT_INVALID;
    if (!DxReadPrepareSurface(context, width, height, displayFormat))
        return GR_RESULT_UNHANDLED;
    IDirect3DSurface9* backBuffer = nullptr;
    const HRESULT fetched = context->device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    DX_CHECK(fetched);
    if (FAILED(fetched))
        return GR_RESULT_UNHANDLED;
    IDirect3DSurface9* resolve = nullptr;
    if (context->backBufferDesc.MultiSampleType != D3DMULTISAMPLE_NONE)
        resolve = DxReadResolve(context, backBuffer, width, height, displayFormat);
    const HRESULT copied =
        context->device->GetRenderTargetData(resolve ? resolve : backBuffer, context->readBack);
    DxStateReleaseSurface(&resolve);
    DxStateReleaseSurface(&backBuffer);
    context->readBack->AddRef();
    *out = {context->readBack, format, width, height};
    return DxReadCopyResult(copied);
}

// The render-target texture's system-memory copy; out->surface stays null
// when there is nothing to read.
uint32_t DxReadTarget(DxContext* context, DxStateSurface* out) {
    const uint32_t result = DxTextureGetSurface(context, DxTextureOf(context->renderTarget), true, false, out);
    if (result != GR_RESULT_OK)
        return result;
    if (!out->width || !out->height)
        DxStateReleaseSurface(&out->surface);
    return GR_RESULT_OK;
}

// Hands the surface's pixels to the record's conversion: none when the copy
// into it failed (its bits would be an older picture) or it cannot be
// locked.
void DxReadConvert(const GrCmdReadPixels& cmd, const DxStateSurface& source, bool copied) {
    D3DLOCKED_RECT locked{};
    const bool lockedOk =
        copied && SUCCEEDED(source.surface->LockRect(&locked, nullptr, D3DLOCK_READONLY));
    const GrDdiSurface surface = {lockedOk ? locked.pBits : nullptr,
                                  lockedOk ? uint32_t(locked.Pitch) : 0u, source.format,
                                  source.width, source.height};
    if (cmd.convert)
        cmd.convert(&surface, cmd);
    if (lockedOk)
        DX_CHECK(source.surface->UnlockRect());
}

}  // namespace

uint32_t DxStateReadPixels(DxContext* context, const GrCmdReadPixels& cmd) {
    if (const uint32_t result = DxStateNeedDevice(context))
        return result;
    DxDevEndScene(context);
    DxDevDrawHud(context);  // screenshots show the HUD
    DxStateSurface source{};
    const uint32_t result =
        context->renderTarget ? DxReadTarget(context, &source) : DxReadBackBuffer(context, &source);
    if (source.surface)
        DxReadConvert(cmd, source, result == GR_RESULT_OK);
    DxStateReleaseSurface(&source.surface);
    return result;
}
