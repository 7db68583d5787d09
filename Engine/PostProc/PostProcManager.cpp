/*
 * Decides which post-processing effects may run and which surface the scene is drawn to. Detection
 * turns the device's capabilities into a supported mask, from which the enabled mask and the set
 * of surfaces follow; an effect is on only when its bit is both enabled and active. Startup runs
 * detection if it has not been done, then creates the surfaces and the light buffer, and shutdown
 * undoes this so that the next start detects again. Each frame begins by choosing the scene
 * surface from these masks, binding it and clearing it. All of it shares one file-wide state.
 */
#include "Engine/PostProc/PostProcManager.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevCmd.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/GrLightBuffer.h"
#include "Engine/Gr/GrRender2d.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/PostProc/PostProcSurfaces.h"

#include <cmath>
#include <limits>

namespace {

// Device capability bits (GR_METRIC_DEVICE_CAPS) the manager reads.
enum : uint32_t {
    POST_CAP_DEPTH_TEXTURE = 0x8,
    POST_CAP_NONPOW2 = 0x2000,
    POST_CAP_RENDER_TARGETS = 0x100000,
    POST_CAP_SHADOWMAP = 0x400000,
    POST_CAP_STEREO = 0x1000000,
};
constexpr uint32_t kPostMinVideoMemory = 0x2000000;
// Bits that start off: both depth-of-field levels, anti-aliasing, the
// reserved bits and the selection.
constexpr uint32_t kPostStartMask = 0xFFFFAF33;
// The scene shaders' shadow switches.
constexpr uint32_t kPostShadowConstants[] = {0x5019BB68, 0x315C0ED5};

struct PostProcState {
    uint32_t supported = 0;
    uint32_t enabled = 0;
    uint32_t active = 0;
    uint32_t sceneSurface = POST_SURFACE_BACK_BUFFER;
    bool initialized = false;
    bool started = false;
    IGrLightBuffer* lightBuffer = nullptr;
    PostProcHooks hooks = {PostProcLoadComputeModule, PostProcUnloadComputeModule, PostProcAntiAlias};
};

PostProcState s_state;

// Disabling shadows passes infinity and enabling them passes 0, written to the first and third
// components of both constants.
void PostProcSetShadowConstants(float value) {
    const float values[4] = {value, 0.0f, value, 0.0f};
    for (uint32_t token : kPostShadowConstants)
        GrDevSetShaderConstant(token, values);
}

}  // namespace

// ---- Capabilities and masks ----

void PostProcDetectCaps() {
    const uint32_t caps = PostProcDeviceMetric(GR_METRIC_DEVICE_CAPS);
    const uint32_t memory = PostProcDeviceMetric(GR_METRIC_VIDEO_MEMORY);
    const uint32_t needed = POST_CAP_RENDER_TARGETS | POST_CAP_NONPOW2;
    // Both capability bits are required, hence the comparison with the whole mask rather than a
    // test for non-zero. With one bit missing or too little memory the mask is 0, and then no
    // surfaces are requested either.
    uint32_t supported = (caps & needed) == needed && memory >= kPostMinVideoMemory ? ~0u : 0u;
    if (!(caps & POST_CAP_DEPTH_TEXTURE))
        supported &= ~(POST_FLAG_DEPTH_EDGE_BLUR | POST_FLAG_DEPTH | POST_FLAG_LIGHT_BUFFER);
    if (!(caps & POST_CAP_SHADOWMAP))
        supported &= ~POST_FLAG_SHADOWS;
    if (caps & POST_CAP_STEREO)
        supported &= ~POST_FLAG_LIGHT_SHAFTS;
    s_state.supported = supported;
    // Support is wider than what starts on: bits outside the start mask stay off until
    // PostProcEnable is called.
    s_state.enabled = supported & kPostStartMask;
    uint32_t surfaces = 0;
    if (supported) {
        surfaces = POST_SURFACES_BASE;
        if ((caps & POST_CAP_DEPTH_TEXTURE) && (supported & POST_FLAG_DEPTH))
            surfaces |= POST_SURFACES_OWN_DEPTH;
        if ((caps & POST_CAP_SHADOWMAP) && (supported & POST_FLAG_SHADOWS))
            surfaces |= POST_SURFACES_SHADOWS;
    }
    PostProcSurfacesSetMask(surfaces);
    s_state.initialized = true;
}

uint32_t PostProcGetSupportedMask() {
    return s_state.supported;
}

uint32_t PostProcGetEnabledMask() {
    return s_state.enabled;
}

uint32_t PostProcGetActiveMask() {
    return s_state.active;
}

void PostProcSetActiveMask(uint32_t active) {
    s_state.active = active;
}

bool PostProcIsOn(uint32_t bit) {
    // Given several bits, this is true as soon as one of them is both enabled and active.
    return (s_state.enabled & s_state.active & bit) != 0;
}

void PostProcEnable(uint32_t bits) {
    // Masking with the supported bits drops a request the device cannot meet, so enabled stays a
    // subset of supported.
    s_state.enabled = (s_state.enabled | bits) & s_state.supported;
    if (bits & POST_FLAG_SHADOWS)
        PostProcSetShadowConstants(0.0f);
}

void PostProcDisable(uint32_t bits) {
    s_state.enabled &= ~bits;
    if (bits & POST_FLAG_SHADOWS)
        PostProcSetShadowConstants(std::numeric_limits<float>::infinity());
}

bool PostProcIsEnabled(uint32_t bits) {
    return (s_state.enabled & bits) != 0;
}

void PostProcSetLevel(uint32_t level) {
    if (level == 1) {
        PostProcEnable(POST_FLAG_DEPTH_BLUR);
        // PostProcGetLevel tests the edge blur first, so leaving that bit set would make level 1
        // read back as 2.
        PostProcDisable(POST_FLAG_DEPTH_EDGE_BLUR);
    } else if (level == 2) {
        // Without depth textures the edge bit is dropped by PostProcEnable, so a request for level
        // 2 then reads back as 1 if the plain blur is supported.
        PostProcEnable(POST_FLAG_DEPTH_BLUR | POST_FLAG_DEPTH_EDGE_BLUR);
    } else {
        PostProcDisable(POST_FLAG_DEPTH_BLUR | POST_FLAG_DEPTH_EDGE_BLUR);
    }
}

uint32_t PostProcGetLevel() {
    if (PostProcIsEnabled(POST_FLAG_DEPTH_EDGE_BLUR))
        return 2;
    return PostProcIsEnabled(POST_FLAG_DEPTH_BLUR) ? 1 : 0;
}

// ---- Life ----

void PostProcStartup(CIGrDevice* device) {
    if (!s_state.initialized)
        PostProcDetectCaps();
    if (s_state.supported) {
        PostProcSurfacesStartup();
        // A null device still gets the surfaces; only the compute module is skipped.
        if (device && s_state.hooks.computeLoad)
            s_state.hooks.computeLoad(device);
    }
    // The light buffer makes device textures: none without a device.
    if (!s_state.lightBuffer && GrDeviceIsAvailable())
        s_state.lightBuffer = GrLightBufferCreate();
    s_state.started = true;
}

void PostProcShutdown() {
    PostProcSurfacesShutdown();
    if (s_state.hooks.computeUnload)
        s_state.hooks.computeUnload();
    PostProcResetScreenEffects();
    // The scene's settings go too: the overlay's gradient is not held, so
    // the next start must not draw with it.
    PostProcSetAmbientMode(0);
    const float fullRange[2] = {0.0f, 1.0f};
    PostProcSetDepthOverlay(nullptr, fullRange);
    // With initialized cleared as well, the next startup runs detection again and rebuilds both
    // masks. The installed hooks are kept.
    s_state.enabled = 0;
    s_state.supported = 0;
    s_state.initialized = false;
    s_state.started = false;
    if (s_state.lightBuffer) {
        s_state.lightBuffer->Release();
        s_state.lightBuffer = nullptr;
    }
}

bool PostProcIsStarted() {
    return s_state.started;
}

IGrLightBuffer* PostProcGetLightBuffer() {
    return s_state.lightBuffer;
}

void PostProcSetHooks(const PostProcHooks& hooks) {
    // The whole set is replaced, so to change one hook, start from a copy of PostProcGetHooks. The
    // two compute hooks may be null.
    s_state.hooks = hooks;
}

const PostProcHooks& PostProcGetHooks() {
    return s_state.hooks;
}

// ---- The frame ----

void PostProcBeginFrame(bool clearColorToo, uint32_t clearColor) {
    uint32_t on = s_state.enabled & s_state.active;
    const bool bypassed = GrDevGetDebugMode() >= 2;
    // Clearing the mask also keeps the depth surface from being bound below.
    if (bypassed)
        on = 0;
    float aspect = 0.0f;
    // The call also fills in aspect, which on its own can send the scene off screen.
    const bool scaled = PostProcGetResolutionScale(&aspect) != 1.0f;
    // Scaling needs the targets even with no effect on. If they cannot be begun, the effects are
    // dropped for this frame only, as the enabled and active masks are untouched.
    if ((on || scaled) && !PostProcBeginTargets())
        on = 0;
    const bool offScreen = !bypassed && (on || scaled || aspect != 0.0f) && PostProcSurfacesUsable();
    s_state.sceneSurface = offScreen ? POST_SURFACE_SCENE : POST_SURFACE_BACK_BUFFER;
    if (on & POST_FLAG_DEPTH)
        PostProcBindSurface(s_state.sceneSurface, POST_SURFACE_DEPTH);
    else
        PostProcBindSurface(s_state.sceneSurface, POST_SURFACE_COUNT);
    // This must follow the binding, so that it clears the surface just chosen. Depth is cleared
    // every frame, colour only on request.
    GrDevClear(clearColorToo ? GR_CLEAR_COLOR | GR_CLEAR_DEPTH : GR_CLEAR_DEPTH, &clearColor);
}

void PostProcBegin(uint32_t flag, uint32_t clearColor) {
    PostProcBeginFrame(flag != 0, clearColor);
}

uint32_t PostProcGetSceneSurface() {
    return s_state.sceneSurface;
}
