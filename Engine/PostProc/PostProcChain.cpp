// The pass chain that turns the scene surface into the final image on the
// back buffer: zoom blend, depth of field, light shafts, the selection
// mask, bloom and the combine pass, then anti-aliasing or a copy.

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/PostProc/PostProcManager.h"

#include <algorithm>

namespace {

// The debug views of the device.
enum : uint32_t { POST_DEBUG_BYPASS = 2, POST_DEBUG_LIGHT_BUFFER = 4 };

// The light shafts' fixed parameters and the sun window (both ends in).
constexpr float kPostShaftDensity = 0.8197669983f;
constexpr float kPostShaftDecay = 0.91f;
constexpr float kPostShaftWeight = 0.3f;
constexpr float kPostShaftExposure = 1.0f;
constexpr float kPostSunMin = -0.135f;
constexpr float kPostSunMax = 1.135f;

// The bits that need the combine pass.
constexpr uint32_t kPostCombineBits =
    POST_FLAG_BLOOM | POST_FLAG_WARP | POST_FLAG_ANTIALIAS | POST_FLAG_COLOR_FILTER | POST_FLAG_SELECTION;

struct PostProcChainFrame {
    uint32_t on;       // enabled and active
    uint32_t enabled;  // anti-aliasing without its filter counts as off
    uint32_t scene;
    float scale;
};

PostProcChainFrame PostProcChainBegin() {
    PostProcChainFrame frame = {};
    frame.enabled = PostProcGetEnabledMask();
    if (!PostProcGetHooks().antiAlias)
        frame.enabled &= ~POST_FLAG_ANTIALIAS;
    frame.on = frame.enabled & PostProcGetActiveMask();
    frame.scene = PostProcGetSceneSurface();
    frame.scale = PostProcGetResolutionScale(nullptr);
    return frame;
}

// A copy to the back buffer, filtered when the surfaces are smaller.
void PostProcChainCopyOut(const PostProcChainFrame& frame, uint32_t source) {
    PostProcCopy(source, POST_SURFACE_BACK_BUFFER, frame.scale < 1.0f);
}

// The device's debug views; true when one was shown.
bool PostProcChainDebugView(const PostProcChainFrame& frame) {
    const uint32_t mode = GrDevGetDebugMode();
    if ((frame.on & POST_FLAG_LIGHT_BUFFER) && mode == POST_DEBUG_LIGHT_BUFFER) {
        PostProcCopy(POST_SURFACE_LIGHT, POST_SURFACE_BACK_BUFFER, false);
        return true;
    }
    if (mode < POST_DEBUG_BYPASS)
        return false;
    if (frame.scene != POST_SURFACE_BACK_BUFFER)
        PostProcChainCopyOut(frame, frame.scene);
    return true;
}

// The scene's colour after depth of field, into the work surface.
void PostProcChainDepthOfField(const PostProcChainFrame& frame) {
    const PostProcEffects& e = PostProcGetEffects();
    if (!(frame.on & POST_FLAG_DEPTH))
        PostProcCopy(frame.scene, POST_SURFACE_WORK, false);
    else if (frame.on & POST_FLAG_DEPTH_EDGE_BLUR)
        PostProcDepthEdgeBlur(frame.scene, POST_SURFACE_WORK, POST_SURFACE_DEPTH_COPY, e.depthScale, e.focusNear,
                              e.focusRange);
    else if (frame.on & POST_FLAG_DEPTH_BLUR)
        PostProcDepthBlur(frame.scene, POST_SURFACE_WORK, POST_SURFACE_DEPTH_COPY, e.depthScale, e.focusNear,
                          e.focusRange);
    else
        PostProcCopy(frame.scene, POST_SURFACE_WORK, false);
}

bool PostProcSunInWindow(const float sun[2]) {
    return std::all_of(sun, sun + 2, [](float v) { return v >= kPostSunMin && v <= kPostSunMax; });
}

void PostProcChainLightShafts(const PostProcChainFrame& frame) {
    const PostProcEffects& e = PostProcGetEffects();
    if (!(frame.enabled & POST_FLAG_LIGHT_SHAFTS) || !PostProcSunInWindow(e.sunPosition))
        return;
    PostProcLightShaftMask(frame.scene, POST_SURFACE_QUARTER_A);
    PostProcLightShafts(frame.scene, POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, e.sunPosition, kPostShaftDensity,
                        kPostShaftDecay, kPostShaftWeight, kPostShaftExposure);
}

// Bloom at quarter size: the bright parts of the work surface, blurred
// twice in each direction, the second time twice as wide.
void PostProcChainDownAndBlur(const PostProcChainFrame& frame) {
    const PostProcEffects& e = PostProcGetEffects();
    GrPerfBegin("PostProcDownAndBlur");
    if (e.bloomIntensity)
        PostProcDownSampleIntensity(POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, e.bloomThreshold);
    else
        PostProcDownSample(POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, e.bloomThreshold);
    for (float spread : {frame.scale, 2.0f * frame.scale}) {
        PostProcBlurHorizontal(POST_SURFACE_QUARTER_A, POST_SURFACE_QUARTER_B, spread, e.bloomGain);
        PostProcBlurVertical(POST_SURFACE_QUARTER_B, POST_SURFACE_QUARTER_A, spread, e.bloomGain);
    }
    GrPerfEnd();
}

uint32_t PostProcChainCombineOptions(const PostProcChainFrame& frame) {
    const PostProcEffects& e = PostProcGetEffects();
    uint32_t options = 0;
    if (frame.on & POST_FLAG_WARP)
        options |= POST_COMBINE_WARP;
    if (frame.on & POST_FLAG_SELECTION)
        options |= POST_COMBINE_SELECTION;
    if (e.bloomScreenBlend)
        options |= POST_COMBINE_SCREEN_BLEND;
    if (frame.on & POST_FLAG_COLOR_FILTER) {
        if (e.saturationWeight != 1.0f)
            options |= POST_COMBINE_SATURATION;
        if (e.tintWeight != 0.0f)
            options |= POST_COMBINE_COLOR_FILTER;
    }
    return options;
}

void PostProcChainCombine(const PostProcChainFrame& frame, uint32_t destination) {
    const PostProcEffects& e = PostProcGetEffects();
    PostProcCombineParams params = {};
    params.options = PostProcChainCombineOptions(frame);
    params.colorSlot = POST_SURFACE_WORK;
    params.bloomSlot = POST_SURFACE_QUARTER_A;
    params.destination = destination;
    std::copy(e.bloomTint, e.bloomTint + 4, params.bloomTint);
    params.saturationWeight = e.saturationWeight;
    params.tintWeight = e.tintWeight;
    params.falloff = e.falloffWeight;
    std::copy(e.keyColor, e.keyColor + 3, params.sourceColor);
    std::copy(e.targetColor, e.targetColor + 3, params.targetColor);
    params.warpAmount = e.warpAmount;
    params.warpPhase = e.warpPhase;
    std::copy(e.warpOffset, e.warpOffset + 2, params.warpOffset);
    PostProcGetSelectionColors(params.selectionColors);
    GrPerfBegin("PostProcCombine");
    PostProcCombine(params);
    GrPerfEnd();
}

void PostProcChainFinish(const PostProcChainFrame& frame) {
    if (frame.on & (POST_FLAG_BLOOM | POST_FLAG_SELECTION))
        PostProcChainDownAndBlur(frame);
    const bool antiAlias = (frame.enabled & POST_FLAG_ANTIALIAS) != 0;
    const bool throughLight = frame.scale != 1.0f || antiAlias;
    PostProcChainCombine(frame, throughLight ? POST_SURFACE_LIGHT : POST_SURFACE_BACK_BUFFER);
    if (!throughLight)
        return;
    if (antiAlias)
        PostProcGetHooks().antiAlias(POST_SURFACE_LIGHT, POST_SURFACE_BACK_BUFFER);
    else
        PostProcChainCopyOut(frame, POST_SURFACE_LIGHT);
}

void PostProcChainRun(const PostProcChainFrame& frame) {
    const PostProcEffects& e = PostProcGetEffects();
    if (frame.on & POST_FLAG_ZOOM_BLEND)
        PostProcBlendScaled(POST_SURFACE_WORK, frame.scene, e.zoomWeight, e.zoomScale, false);
    PostProcChainDepthOfField(frame);
    PostProcChainLightShafts(frame);
    if (frame.on & POST_FLAG_SELECTION)
        PostProcSelectionMask(frame.scene, POST_SURFACE_WORK);
    if (frame.on & kPostCombineBits)
        PostProcChainFinish(frame);
    else
        PostProcChainCopyOut(frame, POST_SURFACE_WORK);
}

}  // namespace

void PostProcEnd() {
    const PostProcChainFrame frame = PostProcChainBegin();
    if (PostProcChainDebugView(frame)) {
        PostProcRestoreBackBuffer();
        return;
    }
    GrPerfBegin("PostProcEnd");
    // Without a scene surface the scene is already on the back buffer and
    // there is no surface set to draw passes with.
    if (frame.scene != POST_SURFACE_BACK_BUFFER)
        PostProcChainRun(frame);
    PostProcRestoreBackBuffer();
    GrPerfEnd();
}
