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

// The content of a quad: its colour, and in world mode its shader
// parameters and depth.
FrameContentParams FloaterParams(uint32_t color) {
    FrameContentParams params;
    params.Init();
    params.SetColor(color);
    return params;
}

void FloaterSetDepth(FrameContentParams* params, const Vec4& shaderParams, float depth) {
    params->SetInsets(shaderParams.x, shaderParams.y, shaderParams.z, shaderParams.w);
    params->SetScalar(depth);
}

}  // namespace

float FloaterDepthOf(const Vec3& worldPoint) {
    Vec2 unit;
    float depth = 0;
    if (!Ui::AgentStatus::FloaterWorld()->Project(worldPoint, &unit, &depth))
        return 0;
    return depth;
}

void FloaterDrawDepthQuad(uint32_t frameId, uint32_t layer, const FrameRect& rect, uint32_t color, uint32_t fileId,
                          Vec2 artSize, const Vec3& worldPoint, float fade) {
    const float depth = FloaterDepthOf(worldPoint);
    FrameContentParams params = FloaterParams(color);
    FloaterSetDepth(&params, UiMaterialCacheDistanceFade(depth, FLOATER_FADE_NEAR, FLOATER_FADE_FAR, fade), depth);
    UiArtDrawQuad(frameId, fileId, FLOATER_SHADER_DEPTH_FADE, artSize, params, rect, layer);
}

void FloaterDrawQuad(uint32_t frameId, uint32_t layer, const FrameRect& rect, uint32_t color, uint32_t fileId,
                     Vec2 artSize, const Vec3& worldPoint, bool world) {
    FloaterDrawQuadShaded(frameId, layer, rect, color, fileId, artSize, worldPoint, world, 0, FLOATER_SHADER_PLAIN);
}

void FloaterDrawQuadShaded(uint32_t frameId, uint32_t layer, const FrameRect& rect, uint32_t color, uint32_t fileId,
                           Vec2 artSize, const Vec3& worldPoint, bool world, float fade, uint32_t shader) {
    if (world)
        FloaterDrawDepthQuad(frameId, layer, rect, color, fileId, artSize, worldPoint, fade);
    else
        UiArtDrawQuad(frameId, fileId, shader, artSize, FloaterParams(color), rect, layer);
}

void FloaterDrawFill(uint32_t frameId, uint32_t layer, const FloaterFill& fill) {
    FrameContentParams params = FloaterParams(fill.color);
    uint32_t shader = FLOATER_SHADER_FILL;
    if (fill.world) {
        const float depth = FloaterDepthOf(fill.worldPoint);
        FloaterSetDepth(&params,
                        UiMaterialCacheFillDistanceFade(fill.fraction, depth, FLOATER_FADE_NEAR, FLOATER_FADE_FAR),
                        depth);
        shader = FLOATER_SHADER_FILL_DEPTH_FADE;
    } else {
        const float fraction = std::clamp(fill.fraction, 0.0f, 1.0f);
        params.SetInsets(fraction, 0, 0, 0);
    }
    UiArtDrawQuad2(frameId, fill.textureA, fill.textureB, shader, fill.artSize, params, fill.rect, layer);
}

FloaterTint FloaterTintCurrent() {
    FloaterTint tint = {};
    tint.hasSaturation = PostProcGetSaturation(&tint.saturation);
    tint.hasTint = PostProcGetColorFilterColors(&tint.tintParams, &tint.tintColor);
    return tint;
}

uint32_t FloaterTintColor(uint32_t color, const FloaterTint& tint) {
    if (!tint.hasSaturation && !tint.hasTint)
        return color;
    const float saturation = tint.saturation * tint.saturation;
    return UiColorAdjust(color, tint.hasSaturation ? &saturation : nullptr, tint.hasTint ? &tint.tintColor : nullptr,
                         tint.hasTint ? &tint.tintParams : nullptr);
}

uint32_t PostProcTintHash(const FloaterTint& tint) {
    if (!tint.hasSaturation && !tint.hasTint)
        return 0;
    uint32_t saturationBits = 0;
    if (tint.hasSaturation)
        std::memcpy(&saturationBits, &tint.saturation, sizeof(saturationBits));
    const uint32_t tintParams = tint.hasTint ? tint.tintParams : 0;
    const uint32_t tintColor = tint.hasTint ? tint.tintColor : 0;
    const uint32_t hash = HashWordContinue(HashWordContinue(HashBytes4(saturationBits), tintParams), tintColor);
    return hash ? hash : 1;
}
