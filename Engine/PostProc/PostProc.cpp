// The screen-effect parameters: base values the environment sets every
// frame, overrides that game code blends in under a master fade, and the
// effective values and active mask PostProcAdvance makes of them.

#include "Core/Basics/Math.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Engine/PostProc/PostProcSurfaces.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps two layers per effect, a base written by the Set calls and a smoothed override written by
// the Blend calls, and mixes them under one shared fade. Setters for tint, zoom, warp amount and
// filter touch only s_effects, so their values reach s_effective at the next PostProcAdvance;
// thresholds, focus, sun position and the like go straight into s_effective. PostProcAdvance drops
// the override bits while the fade is at rest at 0, so a Blend call needs PostProcScreenEffectOn
// before the next advance to show.
constexpr float kPostEpsilon = 1.0f / 512.0f;

// Blend-active bits of the overridable effects.
enum : uint32_t {
    POST_BLEND_BLOOM = 0x1,
    POST_BLEND_WARP = 0x2,
    POST_BLEND_ZOOM = 0x4,
    POST_BLEND_COLOR_FILTER = 0x8,
};

// A smoothing controller of N components sharing one smooth time.
template <unsigned N>
struct TPostProcSmooth {
    float smoothTime = 1.0f;
    float value[N] = {};
    float target[N] = {};
    float velocity[N] = {};

    // Leaves target alone, so the caller has to write it as well. Clearing the velocity keeps
    // motion from an earlier use out of the new blend.
    void Start(const float* from) {
        std::copy(from, from + N, value);
        std::fill(velocity, velocity + N, 0.0f);
    }
    // Only value and velocity are copied back. The overrides keep the default smooth time of 1;
    // PostProcFadeTo changes only that of the fade.
    void Advance(float dt) {
        for (unsigned i = 0; i < N; ++i) {
            MathSmoothDampState state = {smoothTime, value[i], target[i], velocity[i]};
            MathSmoothDamp(&state, dt);
            value[i] = state.value;
            velocity[i] = state.velocity;
        }
    }
    // effective = base + (value - base) x fade
    void Blend(const float* base, float fade, float* effective) const {
        // Fade 0 gives the base and fade 1 the override. With base 0.4, value 1.0 and fade 0.5 the
        // result is 0.4 + 0.6 x 0.5 = 0.7.
        for (unsigned i = 0; i < N; ++i)
            effective[i] = base[i] + (value[i] - base[i]) * fade;
    }
};

struct PostProcColorFilter {
    float weights[3];  // tint, falloff, saturation
    float target[3];
    float key[3];
};

struct PostProcScreenEffects {
    TPostProcSmooth<1> fade;
    // A set POST_BLEND bit means that effect's controller has been started and holds a usable
    // value.
    uint32_t blend = 0;
    // Base values.
    float bloomTint[4] = {};
    float zoom[2] = {0.0f, 1.0f};
    float warpAmount = 0.0f;
    PostProcColorFilter filter = {{0, 0, 1}, {1, 1, 1}, {1, 1, 1}};
    // Overrides.
    TPostProcSmooth<4> bloomOverride;
    TPostProcSmooth<2> zoomOverride;
    TPostProcSmooth<1> warpOverride;
    // Indexed like PostProcFilterPart: weights, target, key. All three share the one
    // POST_BLEND_COLOR_FILTER bit.
    TPostProcSmooth<3> filterOverride[3];
};

PostProcScreenEffects s_effects;
uint32_t s_stateFlag = 0;
// Pair 1's outline and fill, then pair 2's.
float s_selectionColors[4][4] = {{0.7f, 0, 0, 1}, {1.5f, 0, 0, 1}, {0, 0, 0.7f, 1}, {0, 0, 1.5f, 1}};
PostProcEffects s_effective = {
    {}, {}, 0.0f, 1, 1, 0.0f, 1.0f, 0.0f, 0.0f, {}, 1.0f, 0.0f, 0.0f, {1, 1, 1}, {1, 1, 1},
    6000.0f, 4000.0f, 0.0f, {-1.0f, -1.0f},
};

// The top byte is ignored. 0xFF8000 gives 1.0, 128 / 255 = 0.502 and 0.
void PostProcColorToFloats(uint32_t color, float out[3]) {
    out[0] = float((color >> 16) & 0xFF) / 255.0f;
    out[1] = float((color >> 8) & 0xFF) / 255.0f;
    out[2] = float(color & 0xFF) / 255.0f;
}

PostProcColorFilter PostProcMakeFilter(uint32_t target, uint32_t key, float tint, float falloff, float saturation) {
    PostProcColorFilter filter = {{tint, falloff, saturation}, {}, {}};
    PostProcColorToFloats(target, filter.target);
    PostProcColorToFloats(key, filter.key);
    return filter;
}

// Lets loops treat the filter as three arrays of three floats. The part must be 0 to 2, as nothing
// checks it, and the pointer is good only as long as the filter passed in.
float* PostProcFilterPart(PostProcColorFilter& filter, unsigned part) {
    float* parts[] = {filter.weights, filter.target, filter.key};
    return parts[part];
}

// Starts an override's controller on the first blend call of its effect.
template <unsigned N>
void PostProcBeginBlend(uint32_t bit, TPostProcSmooth<N>& controller, const float* from) {
    // Later calls only move the target, so an override that is already running goes on from its
    // present value without a jump.
    if (s_effects.blend & bit)
        return;
    controller.Start(from);
    s_effects.blend |= bit;
}

// Both ways set the target; they differ in whether the value follows at once or is left to
// PostProcAdvance.
void PostProcFadeTo(float target, float time) {
    TPostProcSmooth<1>& fade = s_effects.fade;
    fade.target[0] = target;
    // A time of 0 or less (a negative blend time too) jumps at once.
    if (!(time > 0.0f)) {
        // Value and velocity both settle, otherwise leftover speed would carry the fade off its
        // target again.
        fade.value[0] = target;
        fade.velocity[0] = 0.0f;
    } else {
        // Value and velocity stay, so a fade reversed halfway turns round from its present level.
        fade.smoothTime = time;
    }
}

// The effective values and the override weights of this frame.
void PostProcTakeEffective(float dt, bool blending) {
    PostProcScreenEffects& e = s_effects;
    const float fade = e.fade.value[0];
    // Picks override or base for one group of values. The controller is generic because its size
    // differs by effect; count has to equal that size, since Blend writes as many floats as the
    // controller holds.
    const auto take = [&](uint32_t bit, auto& controller, const float* base, float* effective, unsigned count) {
        if (blending && (e.blend & bit)) {
            controller.Advance(dt);
            controller.Blend(base, fade, effective);
        } else {
            std::copy(base, base + count, effective);
        }
    };
    take(POST_BLEND_BLOOM, e.bloomOverride, e.bloomTint, s_effective.bloomTint, 4);
    take(POST_BLEND_WARP, e.warpOverride, &e.warpAmount, &s_effective.warpAmount, 1);
    // Weight and scale are blended as one pair, then split into their separate effective fields.
    float zoom[2];
    take(POST_BLEND_ZOOM, e.zoomOverride, e.zoom, zoom, 2);
    s_effective.zoomWeight = zoom[0];
    s_effective.zoomScale = zoom[1];
    PostProcColorFilter filter;
    for (unsigned part = 0; part < 3; ++part)
        take(POST_BLEND_COLOR_FILTER, e.filterOverride[part], PostProcFilterPart(e.filter, part),
             PostProcFilterPart(filter, part), 3);
    s_effective.tintWeight = filter.weights[0];
    s_effective.falloffWeight = filter.weights[1];
    s_effective.saturationWeight = filter.weights[2];
    std::copy(filter.target, filter.target + 3, s_effective.targetColor);
    std::copy(filter.key, filter.key + 3, s_effective.keyColor);
}

uint32_t PostProcBuildActiveMask() {
    const PostProcEffects& e = s_effective;
    const uint32_t enabled = PostProcGetEnabledMask();
    uint32_t active = 0;
    // The fourth component does not count: a tint with only that one set leaves bloom off.
    if (e.bloomTint[0] > kPostEpsilon || e.bloomTint[1] > kPostEpsilon || e.bloomTint[2] > kPostEpsilon)
        active |= POST_FLAG_BLOOM;
    // The threshold is 1/512, about 0.002, so a weight of 0.001 left at the tail of a fade does
    // not keep the pass running.
    if (e.zoomWeight > kPostEpsilon)
        active |= POST_FLAG_ZOOM_BLEND;
    const bool neutral = e.tintWeight == kPostEpsilon && e.saturationWeight >= 0.98f && e.saturationWeight <= 1.02f;
    if (!neutral)
        active |= POST_FLAG_COLOR_FILTER;
    active |= enabled & (POST_FLAG_SHADOWS | POST_FLAG_RESERVED_A | POST_FLAG_RESERVED_B | POST_FLAG_SELECTION);
    if (e.warpAmount > 0.0f)
        active |= POST_FLAG_WARP;
    // At most one of the two blurs becomes active; the edge-aware one wins when both are enabled.
    if (enabled & POST_FLAG_DEPTH_EDGE_BLUR)
        active |= POST_FLAG_DEPTH_EDGE_BLUR;
    else if (enabled & POST_FLAG_DEPTH_BLUR)
        active |= POST_FLAG_DEPTH_BLUR;
    // Depth is active only while the device's antialias metric is 0.
    if ((enabled & POST_FLAG_DEPTH) && PostProcDeviceMetric(GR_METRIC_ANTIALIAS) == 0)
        active |= POST_FLAG_DEPTH;
    active |= enabled & POST_FLAG_LIGHT_BUFFER;
    return active;
}

uint32_t PostProcClampByte(float value) {
    // The clamp comes before the conversion because turning a negative or too large float into an
    // unsigned integer is undefined. The fraction is cut off: 0.5 gives 127.5 and so 127.
    return uint32_t(std::clamp(value * 255.0f, 0.0f, 255.0f));
}

uint32_t PostProcFloatsToColor(const float rgb[3], float alpha) {
    return PostProcClampByte(alpha) << 24 | PostProcClampByte(rgb[0]) << 16 | PostProcClampByte(rgb[1]) << 8 |
           PostProcClampByte(rgb[2]);
}

}  // namespace

const PostProcEffects& PostProcGetEffects() {
    return s_effective;
}

void PostProcSetBloom(const float tint[4], const float threshold[4], float gain, uint32_t screenBlend,
                      uint32_t intensity) {
    std::copy(tint, tint + 4, s_effects.bloomTint);
    std::copy(threshold, threshold + 4, s_effective.bloomThreshold);
    s_effective.bloomGain = gain;
    s_effective.bloomScreenBlend = screenBlend;
    s_effective.bloomIntensity = intensity;
}

// The level goes into all four components, so the override is a grey glow, whatever the base tint.
// It starts from the base tint and moves smoothly from there.
void PostProcBlendBloom(float level) {
    PostProcBeginBlend(POST_BLEND_BLOOM, s_effects.bloomOverride, s_effects.bloomTint);
    std::fill(s_effects.bloomOverride.target, s_effects.bloomOverride.target + 4, level);
}

void PostProcSetZoomBlend(float weight, float scale) {
    s_effects.zoom[0] = weight;
    s_effects.zoom[1] = scale;
}

void PostProcBlendZoomBlend(float weight, float scale) {
    const float target[2] = {weight, scale};
    // Starts at the target itself, so the first call has no smoothing of its own and the master
    // fade alone brings the zoom in. Later calls glide to their new target.
    PostProcBeginBlend(POST_BLEND_ZOOM, s_effects.zoomOverride, target);
    std::copy(target, target + 2, s_effects.zoomOverride.target);
}

void PostProcSetWarp(float offsetX, float offsetY, float amount, float phase) {
    s_effective.warpOffset[0] = offsetX;
    s_effective.warpOffset[1] = offsetY;
    s_effects.warpAmount = amount;
    s_effective.warpPhase = phase;
}

void PostProcBlendWarp(float amount) {
    const float zero = 0.0f;
    // Starts from 0 and not from the base amount, so the override has to build up even when the
    // environment already warps.
    PostProcBeginBlend(POST_BLEND_WARP, s_effects.warpOverride, &zero);
    s_effects.warpOverride.target[0] = amount;
}

void PostProcSetColorFilterBase(uint32_t targetColor, uint32_t keyColor, float tintWeight, float falloffWeight,
                                float saturationWeight) {
    s_effects.filter = PostProcMakeFilter(targetColor, keyColor, tintWeight, falloffWeight, saturationWeight);
}

void PostProcSetColorFilter(uint32_t targetColor, uint32_t keyColor, float tintWeight, float falloffWeight,
                            float saturationWeight) {
    PostProcColorFilter target = PostProcMakeFilter(targetColor, keyColor, tintWeight, falloffWeight, saturationWeight);
    // Read once before the loop, and the bit is set only after it, because three controllers share
    // the bit. Setting it inside the loop through PostProcBeginBlend would start the first part
    // and leave the other two unstarted.
    const bool first = !(s_effects.blend & POST_BLEND_COLOR_FILTER);
    for (unsigned part = 0; part < 3; ++part) {
        TPostProcSmooth<3>& controller = s_effects.filterOverride[part];
        if (first)
            controller.Start(PostProcFilterPart(s_effects.filter, part));
        std::copy(PostProcFilterPart(target, part), PostProcFilterPart(target, part) + 3, controller.target);
    }
    s_effects.blend |= POST_BLEND_COLOR_FILTER;
}

void PostProcScreenEffectOn(float time) {
    PostProcFadeTo(1.0f, time);
}

void PostProcScreenEffectOff(float time) {
    PostProcFadeTo(0.0f, time);
}

void PostProcSetDepthFocus(float nearValue, float rangeValue) {
    s_effective.focusNear = nearValue;
    s_effective.focusRange = rangeValue;
}

void PostProcSetDepthScale(float scale) {
    s_effective.depthScale = scale;
}

void PostProcSetSunPosition(float x, float y) {
    s_effective.sunPosition[0] = x;
    s_effective.sunPosition[1] = y;
}

void PostProcSetStateFlag(uint32_t flag) {
    s_stateFlag = flag;
}

uint32_t PostProcGetStateFlag() {
    return s_stateFlag;
}

void PostProcSetSelectionColors(uint32_t pair, const float outline[4], const float fill[4]) {
    static constexpr uint32_t kTokens[2][2] = {{0x34BEB2D6, 0x3045367A}, {0x3D918C07, 0x30A76C71}};
    // Has to come before the indexing: pair is unsigned, so pair 0 would wrap around in pair - 1.
    if (pair != 1 && pair != 2)
        return;
    // Pair 1 fills rows 0 and 1, pair 2 rows 2 and 3. The copy serves PostProcGetSelectionColors,
    // while the shader constants below are set at once.
    std::copy(outline, outline + 4, s_selectionColors[2 * (pair - 1)]);
    std::copy(fill, fill + 4, s_selectionColors[2 * (pair - 1) + 1]);
    GrDevSetShaderConstant(kTokens[pair - 1][0], outline);
    GrDevSetShaderConstant(kTokens[pair - 1][1], fill);
}

void PostProcSetOutlineStyle1(const float outline[4], const float interior[4]) {
    PostProcSetSelectionColors(1, outline, interior);
}

void PostProcSetOutlineStyle2(const float outline[4], const float interior[4]) {
    PostProcSetSelectionColors(2, outline, interior);
}

void PostProcGetSelectionColors(float colors[4][4]) {
    std::copy(&s_selectionColors[0][0], &s_selectionColors[0][0] + 16, &colors[0][0]);
}

// On false the output is left unwritten, so the caller must not read it.
bool PostProcGetSaturation(float* value) {
    if (!PostProcIsOn(POST_FLAG_COLOR_FILTER))
        return false;
    *value = s_effective.saturationWeight;
    return true;
}

bool PostProcGetColorFilterColors(uint32_t* keyColor, uint32_t* targetColor) {
    if (!PostProcIsOn(POST_FLAG_COLOR_FILTER))
        return false;
    *keyColor = PostProcFloatsToColor(s_effective.keyColor, 1.0f);
    *targetColor = PostProcFloatsToColor(s_effective.targetColor, s_effective.tintWeight);
    return true;
}

void PostProcResetScreenEffects() {
    // Puts bases, overrides, blend bits and fade back to their member defaults. Selection colours,
    // the state flag, focus and depth scale are not touched.
    s_effects = {};
    s_effects.fade.smoothTime = 1.0f;
    std::fill(s_effective.bloomThreshold, s_effective.bloomThreshold + 4, 0.0f);
    s_effective.bloomScreenBlend = 1;
    s_effective.bloomIntensity = 1;
    s_effective.sunPosition[0] = s_effective.sunPosition[1] = -1.0f;
    // Copies the fresh bases into s_effective at once. The active mask still holds its old bits
    // until the next PostProcAdvance.
    PostProcTakeEffective(0.0f, false);
}

void PostProcAdvance(float frameTime) {
    PostProcScreenEffects& e = s_effects;
    e.fade.Advance(frameTime);
    // The target test keeps a starting fade-in alive while its value is still below the epsilon.
    // Once neither holds, the blend bits are cleared, and the next Blend call starts its
    // controller anew.
    const bool blending = e.fade.value[0] > kPostEpsilon || e.fade.target[0] > 0.0f;
    if (blending)
        e.fade.Advance(frameTime);
    else
        e.blend = 0;
    // Must run before the mask is built, because PostProcBuildActiveMask decides from the
    // effective values.
    PostProcTakeEffective(frameTime, blending);
    PostProcSetActiveMask(PostProcBuildActiveMask());
}
