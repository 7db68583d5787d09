/*
 * Draws floater quads and fills, and computes the colour tint they can take. Each draw first
 * builds a look, which picks the shader and its parameters and, in world mode, projects the world
 * point for a depth; the look and the colour then become content parameters for the art call. The
 * tint is a separate path: a snapshot of the grading is read once, then applied to colours or
 * reduced to a hash for comparing with an earlier one.
 */
#include "Game/Ui/Widgets/AgentStatus/AsFloaterDraw.h"

#include "Core/Collections/Hash.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/PostProc/PostProc.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

#include <algorithm>
#include <cstring>

namespace {

FrameContentParams FloaterParams(uint32_t color, const FloaterLook& look) {
    FrameContentParams params;
    params.Init();
    params.SetColor(color);
    params.SetInsets(look.params.x, look.params.y, look.params.z, look.params.w);
    // A screen look leaves the scalar as Init set it; its depth of 0 is a filler, not a measured
    // distance.
    if (look.hasDepth)
        params.SetScalar(look.depth);
    return params;
}

}  // namespace

float FloaterDepthOf(const Vec3& worldPoint) {
    Vec2 unit;
    float depth = 0;
    // The starting 0 is not enough on its own to tell a missing camera from a point on the view
    // plane; both give 0, and world looks still carry it as their depth.
    if (!Ui::AgentStatus::FloaterWorld()->Project(worldPoint, &unit, &depth))
        return 0;
    return depth;
}

FloaterLook FloaterQuadLook(bool world, const Vec3& worldPoint, float fade, uint32_t screenShader) {
    if (!world)
        return {screenShader, {0, 0, 0, 0}, false, 0};
    const float depth = FloaterDepthOf(worldPoint);
    return {FLOATER_SHADER_DEPTH_FADE, UiMaterialCacheDistanceFade(depth, FLOATER_FADE_NEAR, FLOATER_FADE_FAR, fade),
            true, depth};
}

void FloaterDrawDepthQuad(uint32_t frameId, uint32_t layer, const FrameRect& rect, uint32_t color, uint32_t fileId,
                          Vec2 artSize, const Vec3& worldPoint, float fade) {
    // With world true the last argument is not consulted, because the world look picks its own
    // shader; it only fills the parameter.
    FloaterDrawQuadShaded(frameId, layer, rect, color, fileId, artSize, worldPoint, true, fade,
                          FLOATER_SHADER_DEPTH_FADE);
}

void FloaterDrawNamedDepthQuad(uint32_t frameId, uint32_t layer, const FrameRect& rect, uint32_t color,
                               const char16_t* filename, Vec2 artSize, const Vec3& worldPoint, float fade) {
    const FloaterLook look = FloaterQuadLook(true, worldPoint, fade, FLOATER_SHADER_DEPTH_FADE);
    UiArtDrawNamedQuad(frameId, filename, look.shader, artSize, FloaterParams(color, look), rect, layer);
}

void FloaterDrawQuad(uint32_t frameId, uint32_t layer, const FrameRect& rect, uint32_t color, uint32_t fileId,
                     Vec2 artSize, const Vec3& worldPoint, bool world) {
    // The fade of 0 counts in world mode only, and the plain shader in screen mode only.
    FloaterDrawQuadShaded(frameId, layer, rect, color, fileId, artSize, worldPoint, world, 0, FLOATER_SHADER_PLAIN);
}

void FloaterDrawQuadShaded(uint32_t frameId, uint32_t layer, const FrameRect& rect, uint32_t color, uint32_t fileId,
                           Vec2 artSize, const Vec3& worldPoint, bool world, float fade, uint32_t shader) {
    const FloaterLook look = FloaterQuadLook(world, worldPoint, fade, shader);
    UiArtDrawQuad(frameId, fileId, look.shader, artSize, FloaterParams(color, look), rect, layer);
}

FloaterLook FloaterFillLook(const FloaterFill& fill) {
    // The screen fraction is clamped here, so 1.3 draws as 1 and -0.2 as 0.
    if (!fill.world)
        return {FLOATER_SHADER_FILL, {std::clamp(fill.fraction, 0.0f, 1.0f), 0, 0, 0}, false, 0};
    const float depth = FloaterDepthOf(fill.worldPoint);
    return {FLOATER_SHADER_FILL_DEPTH_FADE,
            UiMaterialCacheFillDistanceFade(fill.fraction, depth, FLOATER_FADE_NEAR, FLOATER_FADE_FAR), true, depth};
}

void FloaterDrawFill(uint32_t frameId, uint32_t layer, const FloaterFill& fill) {
    const FloaterLook look = FloaterFillLook(fill);
    UiArtDrawQuad2(frameId, fill.textureA, fill.textureB, look.shader, fill.artSize, FloaterParams(fill.color, look),
                   fill.rect, layer);
}

FloaterTint FloaterTintCurrent() {
    // Zeroing first gives the values of an absent part a defined state, though the flags alone
    // decide whether they are used.
    FloaterTint tint = {};
    tint.hasSaturation = PostProcGetSaturation(&tint.saturation);
    tint.hasTint = PostProcGetColorFilterColors(&tint.tintParams, &tint.tintColor);
    return tint;
}

uint32_t FloaterTintColor(uint32_t color, const FloaterTint& tint) {
    if (!tint.hasSaturation && !tint.hasTint)
        return color;
    // Squaring weakens factors below 1 further: 0.5 reaches the adjustment as 0.25. The hash below
    // uses the unsquared factor.
    const float saturation = tint.saturation * tint.saturation;
    return UiColorAdjust(color, tint.hasSaturation ? &saturation : nullptr, tint.hasTint ? &tint.tintColor : nullptr,
                         tint.hasTint ? &tint.tintParams : nullptr);
}

uint32_t PostProcTintHash(const FloaterTint& tint) {
    // 0 is reserved for no tint, which is why a computed hash of 0 is turned into 1 at the end.
    if (!tint.hasSaturation && !tint.hasTint)
        return 0;
    uint32_t saturationBits = 0;
    // Copies the float's bits unchanged, so even a tiny change of the factor alters the hash
    // input, where a conversion to an integer would drop fractions.
    if (tint.hasSaturation)
        std::memcpy(&saturationBits, &tint.saturation, sizeof(saturationBits));
    // Absent parts count as 0, so leftover values in a part whose flag is off cannot change the
    // hash.
    const uint32_t tintParams = tint.hasTint ? tint.tintParams : 0;
    const uint32_t tintColor = tint.hasTint ? tint.tintColor : 0;
    const uint32_t hash = HashWordContinue(HashWordContinue(HashBytes4(saturationBits), tintParams), tintColor);
    return hash ? hash : 1;
}
