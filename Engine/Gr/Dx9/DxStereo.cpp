// The driver's stereo 3D: a manager per device that follows the driver's
// stereo state and hands per-eye values to the shaders through a small
// texture on sampler 10; and the centre display of a spanned desktop.

#include "Engine/Gr/Dx9/DxStereo.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxBinding.h"

#include <cstring>

namespace {

// Results that DxDevQueryDisplayViewport treats apart from other failures: the first is logged
// once, the second not at all.
enum : int32_t {
    DX_NV_INVALID_ARGUMENT = -5,
    DX_NV_MOSAIC_NOT_ACTIVE = -176,
};
// Size of the system-memory image, not of the texture: 16 pixels hold two eyes of 8 each, and the
// second row carries the header.
enum : uint32_t {
    DX_STEREO_SAMPLER = 10,
    DX_STEREO_IMAGE_WIDTH = 16,
    DX_STEREO_IMAGE_HEIGHT = 2,
    DX_STEREO_SIGNATURE = 0x4433564E,  // 'NV3D'
};

// Set after the first invalid-argument result and never cleared, so that a repeated query does not
// fill the log.
bool s_dxStereoInvalidLogged = false;

template <typename F>
F DxStereoProc(const char* name) {
    // The cast is unchecked, so F must match the signature of the named NvAPI function. Callers
    // test the result for null before using it.
    return reinterpret_cast<F>(DxBindNvApiProc(name));
}

bool DxStereoHasCaps(const DxContext* context) {
    return (context->desc.devCaps & GR_DEVCAP_STEREO) != 0;
}

// Whether the driver reports stereo active; a failed or missing call is
// inactive.
bool DxStereoIsActive(void* handle) {
    auto isActivated = DxStereoProc<FNvStereoIsActivated>("NvAPI_Stereo_IsActivated");
    uint8_t active = 0;
    return isActivated && isActivated(handle, &active) == 0 && active;
}

// Best effort: a missing entry point is skipped and the driver's status is dropped.
void DxStereoHandleCall(const char* name, void* handle) {
    auto call = DxStereoProc<FNvStereoHandleCall>(name);
    if (call)
        call(handle);
}

bool DxStereoReadFloat(const char* name, void* handle, float* value) {
    auto get = DxStereoProc<FNvStereoGetFloat>(name);
    return get && get(handle, value) == 0;
}

// Writes the metric of the current mode, and does nothing if no mode can be queried.
void DxStereoPublish(bool active) {
    uint32_t mode = 0;
    if (GrDevQueryMode(&mode))
        GrDevSetModeMetricRaw(mode, GR_METRIC_STEREO, active ? 1 : 0, false);
}

void DxStereoCreateHandle(DxContext* context) {
    DxStereoManager* manager = context->devStereoManager;
    if (manager->handleCreated)
        return;
    // Set before the attempt, so a failed creation is not retried each frame. The handle then
    // stays null until a new manager is created.
    manager->handleCreated = true;
    auto create = DxStereoProc<FNvStereoCreateHandle>("NvAPI_Stereo_CreateHandleFromIUnknown");
    void* handle = nullptr;
    if (create && create(context->device, &handle) != 0)
        handle = nullptr;
    manager->handle = handle;
}

void DxStereoUpload(DxContext* context) {
    DxStereoCreateHandle(context);
    // Most of the cost is avoided here: without a change the texture keeps its contents. The
    // refresh also answers true once after a lost device returns, which refills a recreated
    // texture.
    if (!DxStereoRefresh(context->devStereoManager, context->devLost))
        return;
    IDirect3DSurface9* surface = nullptr;
    // UpdateSurface copies only from system memory to the default pool, so the image is built in a
    // temporary surface of its own.
    if (context->device->CreateOffscreenPlainSurface(DX_STEREO_IMAGE_WIDTH, DX_STEREO_IMAGE_HEIGHT,
                                                     D3DFMT_A32B32G32R32F, D3DPOOL_SYSTEMMEM,
                                                     &surface, nullptr) != D3D_OK || !surface)
        return;
    D3DLOCKED_RECT locked = {};
    if (surface->LockRect(&locked, nullptr, 0) != D3D_OK) {
        surface->Release();
        return;
    }
    // The pitch is passed on because the driver may pad rows beyond 16 * 16 = 256 bytes.
    DxStereoWriteImage(*context->devStereoManager, static_cast<uint8_t*>(locked.pBits), locked.Pitch);
    surface->UnlockRect();
    IDirect3DSurface9* level = nullptr;
    // GetSurfaceLevel adds a reference, which has to be released after the copy or the texture
    // could not be freed.
    if (context->stereoTexture->GetSurfaceLevel(0, &level) == D3D_OK && level) {
        // Covers one eye's 8 x 1 pixels, the full size of the texture. The stereo driver
        // recognises the header in the row below and supplies the other half of the image to the
        // other eye.
        const WinRect rect = {0, 0, 8, 1};
        const D3DPOINT origin = {0, 0};
        const HRESULT result = context->device->UpdateSurface(surface, &rect, level, &origin);
        if (result != D3D_OK)
            LogMsg(LOG_SEVERITY_ERROR, "Update stereo surface failed with 0x%08x", uint32_t(result));
        level->Release();
    }
    surface->Release();
}

void DxStereoReleaseTexture(DxContext* context) {
    if (context->stereoTexture)
        context->stereoTexture->Release();
    // The null pointer makes the next DxStereoUpdate create the texture again.
    context->stereoTexture = nullptr;
}

void DxStereoWriteFloats(uint8_t* pixel, float r, float g, float b) {
    // Fills 12 of the pixel's 16 bytes; the fourth component is left as it was.
    const float values[3] = {r, g, b};
    memcpy(pixel, values, sizeof(values));
}

// Registered during static initialisation; from then on DxStereoUpdate is reached through the
// frame-end hook.
const bool s_dxStereoHooked = (DxDevSetHook(DX_HOOK_RELEASE_STEREO_TEXTURE, DxStereoReleaseTexture),
                               DxDevSetHook(DX_HOOK_FRAME_END_STEREO, DxStereoUpdate), true);

}  // namespace

void DxStereoCreateManager(DxContext* context) {
    // Frees an earlier manager and its driver handle first, so creating twice does not leak.
    DxStereoDestroyManager(context);
    auto* manager = static_cast<DxStereoManager*>(MemAllocDefaultAlign(
        MEM_ARENA_DEFAULT, sizeof(DxStereoManager), true, __FILE__, __LINE__, 0, 0));
    // Makes the first refresh on a working device report a change even when stereo is inactive, so
    // the new texture gets its first image.
    manager->lastLost = true;
    context->devStereoManager = manager;
    auto profile = DxStereoProc<FNvStereoProfile>("NvAPI_Stereo_CreateConfigurationProfileRegistryKey");
    if (profile)
        profile(DX_NV_STEREO_DX9_PROFILE);
}

void DxStereoDestroyManager(DxContext* context) {
    DxStereoManager* manager = context->devStereoManager;
    if (!manager)
        return;
    // The driver handle has to go before the memory that holds it. Clearing the context's pointer
    // below lets a second call return early.
    if (manager->handle)
        DxStereoHandleCall("NvAPI_Stereo_DestroyHandle", manager->handle);
    MemFree(manager);
    context->devStereoManager = nullptr;
}

bool DxStereoRefresh(DxStereoManager* manager, bool lost) {
    // New values are gathered in a copy. If a read fails the manager stays untouched, lastLost
    // included, so an upload that is still due is not forgotten.
    DxStereoManager next = *manager;
    bool changed = false;
    if (!DxStereoIsActive(manager->handle)) {
        next.active = false;
        next.eyeSeparation = next.separation = next.convergence = 0;
        // Turning inactive counts as a change once; the stored zeros then bring both eyes to the
        // same offset.
        changed = manager->active;
    } else {
        if (!DxStereoReadFloat("NvAPI_Stereo_GetEyeSeparation", manager->handle, &next.eyeSeparation) ||
            !DxStereoReadFloat("NvAPI_Stereo_GetSeparation", manager->handle, &next.separation) ||
            !DxStereoReadFloat("NvAPI_Stereo_GetConvergence", manager->handle, &next.convergence))
            return false;
        next.active = true;
        changed = !manager->active || next.eyeSeparation != manager->eyeSeparation ||
                  next.separation != manager->separation || next.convergence != manager->convergence;
    }
    // Reports one change after a loss. With lost going true, false, false and steady values, the
    // calls answer false, true, false, because the second call stores lastLost as false.
    if (!changed && !lost)
        changed = manager->lastLost;
    next.lastLost = lost;
    if (changed)
        *manager = next;
    else
        manager->lastLost = lost;
    return changed;
}

void DxStereoWriteImage(const DxStereoManager& manager, uint8_t* bits, int32_t pitch) {
    // With eye separation 0.06 and separation 50, k is 0.03: the left half gets -0.03 and the
    // right half +0.03. The third component, 1 or -1, tells the shader which eye it is drawing.
    const float k = manager.eyeSeparation * manager.separation * 0.01f;
    const uint32_t pixelBytes = 16;
    DxStereoWriteFloats(bits, -k, manager.convergence, 1.0f);
    // Pixel 8, at byte 128, is the first of the right eye's half.
    DxStereoWriteFloats(bits + 8 * pixelBytes, k, manager.convergence, -1.0f);
    const uint32_t header[5] = {DX_STEREO_SIGNATURE, DX_STEREO_IMAGE_WIDTH, DX_STEREO_IMAGE_HEIGHT,
                                16, 0};
    // The header starts the second row, so the offset has to be the locked pitch and not the
    // computed row width.
    memcpy(bits + pitch, header, sizeof(header));
}

void DxStereoUpdate(DxContext* context) {
    if (!DxStereoHasCaps(context))
        return;
    ASSERTMSG(context->devStereoManager, "context->devStereoManager");
    if (!context->devStereoManager || !context->device)
        return;
    DxStereoManager* manager = context->devStereoManager;
    DxStereoPublish(DxStereoIsActive(manager->handle));
    // Uses the state of the previous refresh, since DxStereoUpload refreshes the manager only
    // further down. While inactive the scale is 1.
    GrDevSetStereoScale(manager->active ? manager->convergence : 1.0f);
    // Created on first use and again after the release hook. A failure is logged and tried again
    // at the next update.
    if (!context->stereoTexture &&
        (context->device->CreateTexture(8, 1, 1, 0, D3DFMT_A32B32G32R32F, D3DPOOL_DEFAULT,
                                        &context->stereoTexture, nullptr) != D3D_OK ||
         !context->stereoTexture)) {
        context->stereoTexture = nullptr;
        LogMsg(LOG_SEVERITY_ERROR, "Failed to create stereo texture");
        return;
    }
    DxStereoUpload(context);
    // Bound on each update, also when the upload found nothing new.
    context->device->SetTexture(DX_STEREO_SAMPLER, context->stereoTexture);
}

void DxStereoSyncActivation(DxContext* context) {
    if (!DxStereoHasCaps(context) || context->devMode != GR_MODE_FULLSCREEN)
        return;
    ASSERTMSG(DxBindNvApiIsLoaded(), "IDxBindNvApiIsLoaded()");
    const DxStereoManager* manager = context->devStereoManager;
    if (!manager || !manager->handle)
        return;
    const bool active = DxStereoIsActive(manager->handle);
    uint32_t metric = 0;
    // Without a readable metric there is no setting to enforce, so the driver's own state is
    // published instead.
    if (!GrDevGetCurrentMetric(GR_METRIC_STEREO, &metric)) {
        DxStereoPublish(active);
        return;
    }
    // Here the metric wins over the driver: metric 1 with an inactive driver calls Activate,
    // metric 0 with an active one calls Deactivate. Equal states make no call.
    if ((metric != 0) != active)
        DxStereoHandleCall(metric ? "NvAPI_Stereo_Activate" : "NvAPI_Stereo_Deactivate", manager->handle);
}

void DxStereoCapture(DxContext* context) {
    const DxStereoManager* manager = context->devStereoManager;
    if (!manager)
        return;
    auto capture = DxStereoProc<FNvStereoHandleCall>("NvAPI_Stereo_CapturePngImage");
    // A missing entry point counts as result 0 and is not logged.
    const int32_t result = capture ? capture(manager->handle) : 0;
    if (result)
        LogMsg(LOG_SEVERITY_ERROR, "Stereo capture failed: %d", result);
}

GrViewport DxDevQueryDisplayViewport(const DxContext* context, uint32_t width, uint32_t height) {
    // The all-zero viewport is the answer for every failure, and also for success outside
    // fullscreen mode.
    GrViewport viewport = {0, 0, 0, 0};
    auto primary = DxStereoProc<FNvPrimaryDisplayId>("NvAPI_DISP_GetGDIPrimaryDisplayId");
    auto viewports = DxStereoProc<FNvMosaicViewports>("NvAPI_Mosaic_GetDisplayViewportsByResolution");
    uint32_t displayId = 0;
    // The order matters: the primary display's id must be fetched before the viewport query below
    // can use it.
    if (!DxBindNvApiIsLoaded() || !primary || primary(&displayId) != 0 || !viewports)
        return viewport;
    DxNvRect rects[DX_NV_MAX_VIEWPORTS] = {};
    uint8_t bezelCorrected = 0;
    const int32_t result = viewports(displayId, width, height, rects, &bezelCorrected);
    if (result == 0) {
        // Index 1 is the second display of the span, taken as the centre one. The fields receive
        // edges, left, top, right and bottom, not a width and height.
        if (context->devMode == GR_MODE_FULLSCREEN)
            viewport = {float(rects[1].left), float(rects[1].top), float(rects[1].right),
                        float(rects[1].bottom)};
    } else if (result == DX_NV_INVALID_ARGUMENT) {
        if (!s_dxStereoInvalidLogged)
            LogMsg(LOG_SEVERITY_ERROR,
                   "NvAPI_Mosaic_GetDisplayViewportsByResolution failed with NVAPI_INVALID_ARGUMENT. "
                   "Inputs w=%u h=%u",
                   width, height);
        s_dxStereoInvalidLogged = true;
    } else if (result != DX_NV_MOSAIC_NOT_ACTIVE) {
        LogMsg(LOG_SEVERITY_ERROR,
               "NvAPI_Mosaic_GetDisplayViewportsByResolution failed with %d. Inputs d=%u w=%u h=%u",
               result, displayId, width, height);
    }
    return viewport;
}

void DxDevComputeDisplayViewport(DxContext* context, uint32_t width, uint32_t height) {
    // A zero viewport is handed on as well, so the setter is also called when no centre display
    // was found.
    GrDevSetDisplayViewport(DxDevQueryDisplayViewport(context, width, height));
}
