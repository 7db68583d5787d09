// The Direct3D 9 device: the context's initialisation and teardown, device
// creation with its fall-backs, reset, lost-device recovery, present, and
// the application of display changes.

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxHud.h"
#include "Engine/Gr/Dx9/DxStereo.h"
#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputIme.h"

#include <algorithm>
#include <utility>

// Null while there is no context, so code outside the device's own functions has to test it, as
// GrDx9GetDevice does.
DxContext* s_dxContext = nullptr;
// Set while DxDevApplyChanges or DxDevDestroy is at work. Both assert that it is clear, so neither
// may be entered from a hook or callback the other runs.
bool s_dxUpdating = false;
// Counts contexts whose mode is not GR_MODE_HIDDEN. DxDevInit adds the first and DxDevTakeMode
// follows each change of visibility.
uint32_t s_dxVisibleWindows = 0;

namespace {

// Both procedures are called without a null test, so a registration must supply the two of them.
struct DxResetCallbacks {
    FDxResetProc release;
    FDxResetProc restore;
};

// Other modules plug their work in here through DxDevSetHook; an empty entry is skipped.
FDxContextProc s_dxDevHooks[DX_HOOKS] = {};
// Run in the order of registration, for the release as well as for the restore.
TFArray<DxResetCallbacks> s_dxDevResetCallbacks;
bool s_dxDevInfoReported = false;

// What one creation or reset asks of the device.
struct DxDevPresentSetup {
    D3DPRESENT_PARAMETERS params;
    bool target32;  // a 24- or 32-bit back buffer: no dithering
    // Filled from the front in order of preference: D3DFMT_D24S8 where it is allowed, then
    // D3DFMT_D16.
    D3DFORMAT depthAttempts[2];
    uint32_t depthAttemptCount;
};

// The display's presentation never asks for the dialog-box mode here: that
// is a need of operating systems before this platform's line.
constexpr bool kDxDevDialogBoxMode = false;

void DxDevRunHook(EDxDevHook hook, DxContext* context) {
    if (s_dxDevHooks[hook])
        s_dxDevHooks[hook](context);
}

bool DxDevIsDeepFormat(D3DFORMAT format) {
    return format == D3DFMT_R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

uint32_t DxDevMetricOr(uint32_t metric, uint32_t fallback) {
    uint32_t value = 0;
    // The fallback stands in only for a metric that is not set; a metric set to 0 is returned as
    // 0.
    return GrDevGetCurrentMetric(metric, &value) ? value : fallback;
}

void DxDevReleaseSurface(IDirect3DSurface9** surface) {
    if (*surface)
        (*surface)->Release();
    *surface = nullptr;
}

// The cached target surfaces and the read-back surface.
void DxDevReleaseSurfaces(DxContext* context) {
    DxDevReleaseTargetSurfaces(context);
    DxDevReleaseSurface(&context->readBack);
}

// The device's resources, before a creation or reset (partial) or at
// destruction (full, which takes the placeholders with it).
void DxDevReleaseResources(DxContext* context, bool full) {
    // The loop walks the enum, so the release hooks must stay contiguous between these two names
    // and their order there is the order of release.
    for (uint32_t hook = DX_HOOK_RELEASE_CURSOR; hook <= DX_HOOK_RELEASE_STEREO_TEXTURE; ++hook) {
        // A partial release keeps the placeholders, and a full one leaves out the pool-texture
        // hook.
        const bool fullOnly = hook == DX_HOOK_RELEASE_PLACEHOLDERS;
        const bool partialOnly = hook == DX_HOOK_RELEASE_POOL_TEXTURES;
        if ((fullOnly && !full) || (partialOnly && full))
            continue;
        DxDevRunHook(static_cast<EDxDevHook>(hook), context);
    }
    for (const DxResetCallbacks& callbacks : s_dxDevResetCallbacks)
        callbacks.release();
}

void DxDevRestoreResources(DxContext* context) {
    // Contiguous enum values again. The registered callbacks come last, so they run after the draw
    // state and shader hooks.
    for (uint32_t hook = DX_HOOK_RESTORE_DRAW_STATE; hook <= DX_HOOK_RESTORE_SHADERS; ++hook)
        DxDevRunHook(static_cast<EDxDevHook>(hook), context);
    for (const DxResetCallbacks& callbacks : s_dxDevResetCallbacks)
        callbacks.restore();
}

// The back-buffer format, colour depth and refresh rate the mode asks for.
void DxDevChooseBackBuffer(DxContext* context, DxDevPresentSetup* setup) {
    D3DPRESENT_PARAMETERS& params = setup->params;
    const bool desktopDeep = DxDevIsDeepFormat(context->desktopMode.Format);
    params.BackBufferFormat = context->desktopMode.Format;
    setup->target32 = desktopDeep;
    // Outside full screen the desktop's format is kept and the refresh rate stays 0, which
    // Direct3D 9 demands of a windowed device.
    if (context->devMode != GR_MODE_FULLSCREEN)
        return;
    // Rounds the wish to the two depths offered: 24 becomes 32, 16 stays 16, and without a metric
    // the desktop's own depth decides.
    const uint32_t bits = DxDevMetricOr(GR_METRIC_COLOR_BITS, desktopDeep ? 32 : 16) > 16 ? 32 : 16;
    // The rounded depth is written back, so that the metric shows what is really asked of the
    // device.
    GrDevSetModeMetricRaw(GR_MODE_FULLSCREEN, GR_METRIC_COLOR_BITS, bits, false);
    params.BackBufferFormat = bits == 32 ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
    setup->target32 = bits == 32;
    // A rate of 0 lets Direct3D choose.
    params.FullScreen_RefreshRateInHz = DxDevMetricOr(GR_METRIC_REFRESH_RATE, 0);
}

// Three outcomes: an unset metric leaves the interval to Direct3D, 0 presents at once, and another
// value waits for the vertical blank.
uint32_t DxDevPresentationInterval() {
    uint32_t vsync = 0;
    if (!GrDevGetCurrentMetric(GR_METRIC_VSYNC, &vsync))
        return D3DPRESENT_INTERVAL_DEFAULT;
    return vsync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
}

// Built fresh for every creation and reset.
DxDevPresentSetup DxDevBuildPresentSetup(DxContext* context) {
    DxDevPresentSetup setup{};
    D3DPRESENT_PARAMETERS& params = setup.params;
    const bool fullScreen = context->devMode == GR_MODE_FULLSCREEN;
    DxDevChooseBackBuffer(context, &setup);
    params.PresentationInterval = DxDevPresentationInterval();
    DxDevSelectMultisample(context, &params.MultiSampleType, &params.MultiSampleQuality);
    const WinRect& rect = context->backBufferRect;
    // At least 1 in each direction, because a size of 0 tells Direct3D to take the window's client
    // area instead. An empty or inverted rectangle thus gives 1 x 1.
    params.BackBufferWidth = static_cast<uint32_t>(std::max(rect.right - rect.left, 1));
    params.BackBufferHeight = static_cast<uint32_t>(std::max(rect.bottom - rect.top, 1));
    // Direct3D 9 treats 0 as one back buffer.
    params.BackBufferCount = 0;
    // The discard effect is the one Direct3D 9 allows together with multisampling.
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = context->devWindow;
    params.EnableAutoDepthStencil = true;
    params.Windowed = !fullScreen;
    // The 16-bit restriction does not apply in full screen. D3DFMT_D16 is added in either case, so
    // there is always at least one attempt.
    const bool only16 = !fullScreen && (context->desc.compatFlags & COMPAT_DEPTH_16_OUTSIDE_FULLSCREEN);
    if (!only16)
        setup.depthAttempts[setup.depthAttemptCount++] = D3DFMT_D24S8;
    setup.depthAttempts[setup.depthAttemptCount++] = D3DFMT_D16;
    return setup;
}

void DxDevReportDeviceInfo(DxContext* context) {
    IDirect3D9* d3d = DxBindGetD3D();
    D3DADAPTER_IDENTIFIER9 id{};
    if (s_dxDevInfoReported || !d3d)
        return;
    // Set only once an interface is at hand; a call without one leaves the report to a later
    // creation.
    s_dxDevInfoReported = true;
    DX_CHECK(d3d->GetAdapterIdentifier(context->desc.ordinal, 0, &id));
    const uint32_t high = static_cast<uint32_t>(id.DriverVersion.HighPart);
    const uint32_t low = id.DriverVersion.LowPart;
    char16_t text[1024];
    // The driver version packs four 16-bit parts into two words: a high part of 0x0009000F prints
    // as 9.15. Adding 0x80000, half a megabyte, before the shift rounds the memory size to the
    // nearest megabyte, so 1.5 MB prints as 2.
    StrPrintf(text, sizeof(text) / sizeof(text[0]),
              u"VendorId    = 0x%04x\r\nDeviceId    = 0x%04x\r\nVersion     = %u.%u.%04u.%04u\r\n"
              u"Description = %S\r\nCompat      = 0x%08x\r\nVidMem      = %u MB\r\n",
              id.VendorId, id.DeviceId, high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF,
              id.Description, context->desc.compatFlags,
              static_cast<uint32_t>((context->desc.videoMemory + 0x80000) >> 20));
    ErrorSetCustomSection(u"DirectX Device Info", text);
}

// The adapter's identity, published for every mode after a creation.
void DxDevPublishAdapter(const DxAdapter& desc) {
    // Clamped rather than cut off: a plain cast would turn exactly 4 GB into 0.
    const uint32_t videoMemory =
        static_cast<uint32_t>(std::min<uint64_t>(desc.videoMemory, UINT32_MAX));
    GrDevSetMetricAllModes(GR_METRIC_CREATED, 0, false);
    GrDevSetMetricAllModes(GR_METRIC_VIDEO_MEMORY, videoMemory, false);
    GrDevSetMetricAllModes(GR_METRIC_TUNING_A, desc.tuningA, false);
    GrDevSetMetricAllModes(GR_METRIC_TUNING_B, desc.tuningB, false);
    GrDevSetMetricAllModes(GR_METRIC_DEVICE_ID, desc.deviceId, false);
    GrDevSetMetricAllModes(GR_METRIC_VENDOR_ID, desc.vendorId, false);
}

// One CreateDevice call; a failure leaves no device.
HRESULT DxDevCreateDevice(DxContext* context, uint32_t behaviour, D3DPRESENT_PARAMETERS* params) {
    IDirect3D9* d3d = DxBindGetD3D();
    const HRESULT result = d3d ? d3d->CreateDevice(context->desc.ordinal, context->desc.deviceType,
                                                   context->devWindow, behaviour, params,
                                                   &context->device)
                               : E_FAIL;
    if (FAILED(result)) {
        // DxDevCreateOrReset chooses between creation and reset by this pointer, so it must be
        // null for the next attempt to create again.
        context->device = nullptr;
        return result;
    }
    // Taken from the flags that succeeded, since the fall-backs may end in software processing on
    // an adapter that was first tried with hardware.
    context->softwareVertexProcessing = behaviour & D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    DxDevPublishAdapter(context->desc);
    DxDevReportDeviceInfo(context);
    return result;
}

// The behaviour flags tried for one depth format, most capable first.
bool DxDevCreateWithFallbacks(DxContext* context, D3DPRESENT_PARAMETERS* params) {
    const DxAdapter& desc = context->desc;
    const bool software = (desc.compatFlags & COMPAT_DISABLE_HARDWARE_VERTEX_PROCESSING) ||
                          !(desc.devCaps & GR_DEVCAP_VS_11);
    const uint32_t base =
        software ? D3DCREATE_SOFTWARE_VERTEXPROCESSING : D3DCREATE_HARDWARE_VERTEXPROCESSING;
    // A HAL device is tried as a pure device, then without that flag, and last with software
    // processing; other device types go straight to the last step. D3DCREATE_FPU_PRESERVE is in
    // each attempt because Direct3D 9 would otherwise lower the calling thread's x87 precision to
    // single.
    if (desc.deviceType == D3DDEVTYPE_HAL) {
        if (SUCCEEDED(DxDevCreateDevice(context, base | D3DCREATE_PUREDEVICE | D3DCREATE_FPU_PRESERVE,
                                        params)) ||
            SUCCEEDED(DxDevCreateDevice(context, base | D3DCREATE_FPU_PRESERVE, params)))
            return true;
    }
    return SUCCEEDED(DxDevCreateDevice(
        context, D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE, params));
}

// Tries each depth format in turn; on success params holds the one taken.
bool DxDevCreateNew(DxContext* context, DxDevPresentSetup* setup) {
    for (uint32_t i = 0; i < setup->depthAttemptCount; ++i) {
        setup->params.AutoDepthStencilFormat = setup->depthAttempts[i];
        if (DxDevCreateWithFallbacks(context, &setup->params)) {
            // Made only with a new device; a reset keeps the manager, and DxDevDestroy takes it
            // down.
            DxStereoCreateManager(context);
            return true;
        }
    }
    return false;
}

// Resets the existing device, trying each depth format in turn. A failure keeps the device, so
// that a later call can try the reset again.
bool DxDevReset(DxContext* context, DxDevPresentSetup* setup) {
    // Reset fails while references to the back buffer or to default-pool surfaces are held, so the
    // cached ones go first.
    DxDevReleaseSurfaces(context);
    for (uint32_t i = 0; i < setup->depthAttemptCount; ++i) {
        setup->params.AutoDepthStencilFormat = setup->depthAttempts[i];
        // A device that is still lost cannot be reset yet, so the attempt is skipped; in other
        // states, such as D3DERR_DEVICENOTRESET, the reset is tried.
        if (context->device->TestCooperativeLevel() != D3DERR_DEVICELOST &&
            SUCCEEDED(context->device->Reset(&setup->params)))
            return true;
    }
    return false;
}

// After a successful creation or reset.
bool DxDevFinishChange(DxContext* context, const DxDevPresentSetup& setup, bool reset) {
    IDirect3DDevice9* device = context->device;
    const D3DPRESENT_PARAMETERS& params = setup.params;
    context->devLost = false;
    // Compares against the whole mask, so an adapter with only part of its bits is refused. The
    // device then counts as lost, which makes DxDevBeginScene go through the device change again
    // before it draws.
    if ((context->desc.devCaps & GR_DEVCAP_SHADER_MODEL_3) != GR_DEVCAP_SHADER_MODEL_3) {
        LogMsg(LOG_SEVERITY_ERROR, u"Shader model 3.0 is required ");
        context->devLost = true;
        return false;
    }
    if (context->devMode == GR_MODE_FULLSCREEN)
        DX_CHECK(device->SetDialogBoxMode(kDxDevDialogBoxMode));
    DX_CHECK(device->GetDisplayMode(0, &context->displayMode));
    // The attempts write their format into params, so this is the one that was accepted, not the
    // first choice.
    context->depthFormat = params.AutoDepthStencilFormat;
    context->stencil = params.AutoDepthStencilFormat == D3DFMT_D24S8;
    context->videoMemory = context->desc.videoMemory;
    context->multiSampleType = params.MultiSampleType;
    context->multiSampleQuality = params.MultiSampleQuality;
    DX_CHECK(device->SetRenderState(D3DRS_DITHERENABLE, !setup.target32));
    // A reset puts device states back to their defaults, so the material is set after each change
    // and not just once.
    D3DMATERIAL9 material{};
    material.Diffuse = {1, 1, 1, 1};
    material.Ambient = {1, 1, 1, 1};
    DX_CHECK(device->SetMaterial(&material));
    // Runs after the context's format, stencil and multisample fields are filled in, so the hooks
    // see the new device's values.
    DxDevRestoreResources(context);
    DxDevUpdateGammaRamp(context);
    // Needs the stencil field set above, which decides one of the published bits.
    DxDevPublishCaps(context);
    // The window procedure and the front end hear of a reset only; a first creation passes
    // silently.
    if (reset) {
        InputWndProcHook(context->devWindow, WM_APP + 1, 0, 0);
        GrDevNoteReset();
    }
    return true;
}

// Follows the front end's mode, keeping the count of visible windows.
void DxDevTakeMode(DxContext* context) {
    uint32_t mode = GR_MODES;
    if (!GrDevQueryMode(&mode))
        return;
    // An adapter barred from windowed mode is moved to full screen, and the front end is told, so
    // that its mode and the context's agree.
    if (mode == GR_MODE_WINDOWED && (context->desc.compatFlags & COMPAT_NO_WINDOWED)) {
        mode = GR_MODE_FULLSCREEN;
        GrDevSelectMode(mode, false);
    }
    // Old and new mode are compared before devMode is overwritten, so the count moves only when
    // visibility changes: windowed to full screen leaves it alone.
    const bool wasVisible = context->devMode != GR_MODE_HIDDEN;
    const bool visible = mode != GR_MODE_HIDDEN;
    if (visible && !wasVisible)
        ++s_dxVisibleWindows;
    else if (wasVisible && !visible)
        --s_dxVisibleWindows;
    context->devMode = mode;
    // In full screen the game draws the input method's windows.
    InputImeSetUiMode(mode == GR_MODE_FULLSCREEN);
}

// Records what back buffer 0 became, for the metrics and the targets.
void DxDevReadBackBufferDesc(DxContext* context) {
    if (!context->device) {
        context->backBufferDesc.Width = 0;
        context->backBufferDesc.Height = 0;
        return;
    }
    IDirect3DSurface9* backBuffer = nullptr;
    const HRESULT result =
        context->device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    DX_CHECK(result);
    if (FAILED(result))
        return;
    DX_CHECK(backBuffer->GetDesc(&context->backBufferDesc));
    // GetBackBuffer adds a reference, and holding on to it would make the next reset fail.
    backBuffer->Release();
    GrDevSetModeMetricRaw(context->devMode, GR_METRIC_BACK_BUFFER_CX, context->backBufferDesc.Width,
                          false);
    GrDevSetModeMetricRaw(context->devMode, GR_METRIC_BACK_BUFFER_CY,
                          context->backBufferDesc.Height, false);
}

// The window's style, size and device follow the new settings; false when
// the device could not be created or reset.
bool DxDevRebuildDevice(DxContext* context) {
    DxDevSetWindowStyle(context);
    // Must come before the creation or reset, which takes its back-buffer size from this
    // rectangle.
    DxDevComputeBackBufferRect(context);
    const bool created = DxDevCreateOrReset(context);
    // Done before the result is tested, so that after a failed creation the recorded size becomes
    // 0 x 0 instead of the old one.
    DxDevReadBackBufferDesc(context);
    if (!created) {
        ASSERTMSG(context->devLost, "context->devLost");
        return false;
    }
    DxDevPlaceWindow(context);
    DxDevShowWindow(context);
    return true;
}

// Needs a working device; DxDevApplyChanges skips it while the device is lost. Each test matches
// if at least one bit of its group is set.
void DxDevApplyDeviceStates(DxContext* context, uint32_t changes) {
    if (changes & DX_CHANGES_CLIP_PLANES)
        DxDevApplyClipPlanes(context, nullptr);
    if (changes & DX_CHANGES_CURSOR)
        DxDevUpdateCursor(context);
    if (changes & DX_CHANGES_GAMMA)
        DxDevUpdateGammaRamp(context);
    if (changes & DX_CHANGES_VIEWPORT)
        DxDevSetViewport(context);
    if (changes & GR_CHANGE_STEREO)
        DxStereoSyncActivation(context);
}

float DxDevSceneTime(uint64_t fileTime) {
    constexpr uint64_t kEightHours = 288000000000ull;  // in 100-ns units
    // The remainder is taken in integers, so the float stays below 28800 seconds, where its steps
    // are about 0.002 s. The full file time in seconds would be far too coarse. The value jumps
    // back to 0 every eight hours.
    return static_cast<float>(static_cast<double>(fileTime % kEightHours) / 10000000.0);
}

// Bytes of a held target surface for the frame-buffer counters; depth
// formats count none.
uint64_t DxDevSurfaceBytes(IDirect3DSurface9* surface) {
    D3DSURFACE_DESC desc{};
    if (!surface || FAILED(surface->GetDesc(&desc)))
        return 0;
    // Widened before multiplying so that large surfaces do not overflow: 1920 x 1080 at 32 bits is
    // 8294400 bytes.
    return uint64_t(DxFormatBitsPerPixel(desc.Format)) * desc.Width * desc.Height / 8;
}

}  // namespace

// Binds Direct3D, picks the adapter and makes the window, but creates no device; that is left to
// DxDevCreateOrReset.
uint32_t DxDevInit(DxContext* context, const GrCmdCreateDevice& cmd) {
    if (cmd.outputs)
        std::fill(cmd.outputs, cmd.outputs + 3, 0u);
    // Stays hidden until a window exists, which DxDevDestroy asserts for a context without one.
    context->devMode = GR_MODE_HIDDEN;
    if (!DxBindAddRef())
        return GR_RESULT_NO_D3D;
    if (!DxEnumGetAdapter(cmd.adapter, &context->desc) || !DxDevCreateWindow(context))
        return GR_RESULT_NO_DEVICE;
    // Goes with the windowed mode set below, so that the count and devMode start out in step.
    ++s_dxVisibleWindows;
    // The clip planes, target and viewport start as the context's defaults.
    context->frameCounter = 1;
    context->devMode = GR_MODE_WINDOWED;
    // Three shader constants are reckoned for each bone: with 256 constants the limit is (256 -
    // 61) / 3 = 65.
    if (context->desc.devCaps & GR_DEVCAP_VS_11)
        context->gpuBoneLimit = (context->desc.maxVertexShaderConsts - 61) / 3;
    return GR_RESULT_OK;
}

void DxDevDestroy(DxContext* context) {
    ASSERTMSG(!s_dxUpdating, "!s_updating");
    s_dxUpdating = true;
    // Hooks and callbacks release their objects while the device is still there; the device itself
    // goes after the surfaces, HUD and stereo manager. The callback list is freed only once its
    // entries have run.
    DxDevReleaseResources(context, true);
    DxDevReleaseSurfaces(context);
    DxHudDestroy(context);
    DxStereoDestroyManager(context);
    if (context->device)
        context->device->Release();
    context->device = nullptr;
    s_dxDevResetCallbacks.Free();
    if (context->devWindow)
        DxDevDestroyWindow(context);
    else
        ASSERTMSG(context->devMode == GR_MODE_HIDDEN, "context->devMode == GR_MODE_HIDDEN");
    DxDevUnregisterWindowClass();
    InputDestroyAcquisitionTimer();
    s_dxUpdating = false;
    // Last, because the device and everything made from it depend on the bound Direct3D library.
    DxBindRelease();
}

uint32_t DxDevResetCommand(DxContext* context) {
    DxDevEndScene(context);
    // A device already lost is left to DxDevBeginScene. The command reports success either way,
    // and a failed reset shows in devLost.
    if (!context->devLost && !(context->desc.compatFlags & COMPAT_NO_RESET_COMMAND))
        DxDevCreateOrReset(context);
    return GR_RESULT_OK;
}

uint32_t DxDevPresent(DxContext* context, const GrCmdValue& cmd) {
    ASSERTMSG(context->device, "context->device");
    if (!context->devWindow || !context->device)
        return GR_RESULT_OK;
    DxDevEndScene(context);
    const D3DDISPLAYMODE& mode = context->displayMode;
    // Starts with the display's own buffer at 4 or 2 bytes a pixel, then adds the held target
    // surfaces. They are measured here because they are released further down, before the present.
    uint64_t frameBytes =
        uint64_t(DxDevIsDeepFormat(mode.Format) ? 4 : 2) * mode.Width * mode.Height;
    frameBytes += DxDevSurfaceBytes(context->backBuffer);
    frameBytes += DxDevSurfaceBytes(context->depthStencil);
    if (context->depthStencil)
        context->device->SetDepthStencilSurface(context->depthStencil);
    GrPerfAddCounter(GR_COUNTER_TEXTURE_VIDEO_MEMORY, static_cast<uint32_t>(context->textureVideoMemory));
    GrPerfAddCounter(GR_COUNTER_TEXTURE_BYTES_FRAME, static_cast<uint32_t>(context->textureBytesFrame));
    GrPerfAddCounter(GR_COUNTER_TEXTURE_AND_FRAME_BUFFER_BYTES,
                     static_cast<uint32_t>(context->textureBytesFrame + frameBytes));
    DxDevReleaseTargetSurfaces(context);
    if (!context->devLost)
        DxDevDrawHud(context);
    // A nonzero command value skips the present, yet the rest of the frame's end still runs. A
    // loss noticed here is handled at the next DxDevBeginScene.
    if (!cmd.value && !context->devLost &&
        context->device->Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST)
        context->devLost = true;
    DxDevRunHook(DX_HOOK_FRAME_END_BUFFERS, context);
    DxDevRunHook(DX_HOOK_FRAME_END_STEREO, context);
    // Skips 0 when the counter wraps, so 0 does not occur as a frame number; DxDevInit starts at 1
    // too.
    if (!++context->frameCounter)
        context->frameCounter = 1;
    // Cleared only after the counters above have taken it; textureVideoMemory is not reset with
    // the frame.
    context->textureBytesFrame = 0;
    context->sceneTime = DxDevSceneTime(TimeGetFileTime());
    // The flag is passed on at most once a present, and cleared before the call so that an error
    // raised during it is kept for the next frame.
    if (context->driverError) {
        context->driverError = false;
        InputWndProcHook(context->devWindow, WM_APP, 0, 0);
    }
    InputEndFrame(context->devWindow);
    return GR_RESULT_OK;
}

bool DxDevCreateOrReset(DxContext* context) {
    // Happens before both paths, and a failure returns without restoring. Since a lost device
    // brings repeated attempts, release hooks and callbacks must bear being run several times with
    // no restore between.
    DxDevReleaseResources(context, false);
    ASSERTMSG(DxBindGetD3D(), "d3d");
    DxDevPresentSetup setup = DxDevBuildPresentSetup(context);
    const bool reset = context->device != nullptr;
    if (!(reset ? DxDevReset(context, &setup) : DxDevCreateNew(context, &setup))) {
        context->devLost = true;
        return false;
    }
    return DxDevFinishChange(context, setup, reset);
}

bool DxDevApplyChanges(DxContext* context, uint32_t changes) {
    if (!context->devWindow)
        return false;
    uint32_t mode = GR_MODES;
    // Refuses before the scene, mode or device is touched, so the context keeps its former state.
    if (!GrDevQueryMode(&mode)) {
        LogMsg(LOG_SEVERITY_ERROR, "Device changes refused: no display mode is chosen");
        return false;
    }
    DxDevEndScene(context);
    ASSERTMSG(!s_dxUpdating, "!s_updating");
    s_dxUpdating = true;
    // Tested against the old mode, before DxDevTakeMode: in full screen the display may be in the
    // game's mode and not the desktop's.
    if (context->devMode == GR_MODE_WINDOWED)
        DxDevRefreshDesktopMode(context, false);
    DxDevTakeMode(context);
    if (changes & GR_CHANGE_SHADER_QUALITY)
        DxDevRunHook(DX_HOOK_RELEASE_SHADERS, context);
    if (changes & GR_CHANGE_TITLE)
        DxDevUpdateWindowTitle(context);
    if ((changes & DX_CHANGES_DEVICE) && !DxDevIsWindowMinimized(context)) {
        if (!DxDevRebuildDevice(context)) {
            // This early return must clear the flag as well, or the next change would trip the
            // assert above.
            s_dxUpdating = false;
            return false;
        }
    } else {
        if (changes & GR_CHANGE_WINDOW_POSITION) {
            DxDevComputeBackBufferRect(context);
            DxDevPlaceWindow(context);
        }
        // Only on this branch, because a rebuilt device has its shaders restored by
        // DxDevRestoreResources.
        if (changes & GR_CHANGE_SHADER_QUALITY)
            DxDevRunHook(DX_HOOK_RESTORE_SHADERS, context);
    }
    if (!context->devLost)
        DxDevApplyDeviceStates(context, changes);
    if (changes & GR_CHANGE_SHADER_QUALITY)
        context->shaderQuality = DxDevMetricOr(GR_METRIC_SHADER_QUALITY, 3);
    if (changes & DX_CHANGES_SHADERS) {
        DxDevRunHook(DX_HOOK_RELEASE_SHADERS, context);
        DxDevRunHook(DX_HOOK_RESTORE_SHADERS, context);
    }
    s_dxUpdating = false;
    return true;
}

uint32_t DxDevBeginScene(DxContext* context) {
    if (context->inScene)
        return GR_RESULT_OK;
    // This is where a lost device recovers: each scene start tries the device change again and
    // reports the loss until one succeeds.
    if (context->devLost && !DxDevApplyChanges(context, DX_CHANGE_DEVICE))
        return GR_RESULT_DEVICE_LOST;
    ASSERTMSG(context->device, "context->device");
    if (!context->device || FAILED(context->device->BeginScene()))
        return GR_RESULT_DEVICE_LOST;
    context->inScene = true;
    return GR_RESULT_OK;
}

// Does nothing outside a scene, so the paths that reset, present or change the device can call it
// without asking first.
void DxDevEndScene(DxContext* context) {
    if (!context->inScene)
        return;
    context->inScene = false;
    DX_CHECK(context->device->EndScene());
}

void DxDevReleaseTargetSurfaces(DxContext* context) {
    DxDevReleaseSurface(&context->backBuffer);
    DxDevReleaseSurface(&context->depthStencil);
}

void DxDevPublishCaps(DxContext* context) {
    // The stencil bit depends on the depth format the device accepted, not on the adapter, so the
    // caps are published anew after each creation or reset, for the current mode only.
    const uint32_t caps = context->desc.devCaps | (context->stencil ? uint32_t(GR_DEVCAP_STENCIL) : 0u);
    GrDevSetModeMetricRaw(context->devMode, GR_METRIC_DEVICE_CAPS, caps, false);
}

void DxCheckResult(HRESULT result, const char* file, unsigned line) {
    if (!FAILED(result))
        return;
    char text[64];
    // Puts the code into the assert text in hexadecimal; D3DERR_DEVICELOST, for example, shows as
    // 0x88760868.
    StrPrintf(text, sizeof(text), "!FAILED(result), result = 0x%x", static_cast<uint32_t>(result));
    ErrorAssert(text, file, line);
}

IDirect3DDevice9* GrDx9GetDevice() {
    return s_dxContext ? s_dxContext->device : nullptr;
}

void DxDevRegisterResetCallbacks(FDxResetProc release, FDxResetProc restore) {
    // Entries stay until DxDevDestroy frees the list, and a pair registered twice runs twice.
    s_dxDevResetCallbacks.Add(DxResetCallbacks{release, restore});
}

FDxContextProc DxDevSetHook(EDxDevHook hook, FDxContextProc proc) {
    ASSERT(hook < DX_HOOKS);
    if (hook >= DX_HOOKS)
        return nullptr;
    // Hands back the former procedure, so a caller can put it back later; passing null empties the
    // slot.
    return std::exchange(s_dxDevHooks[hook], proc);
}
