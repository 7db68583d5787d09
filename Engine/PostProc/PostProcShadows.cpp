// The shadow maps of a directional light over a list of models: the main
// shadow map that the scene shaders read, and the backlight map that
// several characters share, each in its own rectangle.

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/GrCurve.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrModelQueue.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/PostProc/PostProc.h"

#include <algorithm>
#include <cmath>

namespace {

enum : uint32_t { POST_SHADOW_STAGE_BACKLIGHT = 0, POST_SHADOW_STAGE_SHADOW = 5 };
// The models are drawn with the pipeline's shadow input.
constexpr uint32_t kPostShadowDrawFlags = 16;
constexpr float kPostShadowMinRadius = 0.1f;
// Display modes whose occlusion metric is off while the models draw.
constexpr uint32_t kPostShadowModes[] = {GR_MODE_FULLSCREEN, GR_MODE_WINDOWED};

// The light matrix rows and the map's size for the scene shaders.
constexpr uint32_t kPostShadowRows[3] = {0x30356CF0, 0x3097A2E7, 0x30F9D8DE};
constexpr uint32_t kPostShadowSizeConstant = 0x315C0ED5;
// The same per model for the backlight map.
constexpr uint32_t kPostBacklightRows[3] = {0x3482C79B, 0x3D55A0CC, 0x462879FD};
constexpr uint32_t kPostBacklightSizeConstant = 0x368BB955;
constexpr float kPostBacklightBias = 0.975f;
// The comparison's depth bias and the share of the light a shadowed texel
// keeps, read by the light buffer's shadowed SH pass (also the map shadow
// module's near bias).
constexpr uint32_t kPostShadowBiasConstant = 0x368C09EC;

// Set by PostProcSetShadowBias: no bias, full shadows.
float s_shadowBias = 0.0f;
float s_shadowStrength = 1.0f;

const float* PostProcShadowRow(const float lightMatrix[16], uint32_t row) {
    return lightMatrix + 4 * row;
}

// scale x the row, plus offset in w.
GrVec4A PostProcShadowScaledRow(const float* row, float scale, float offset) {
    return {{row[0] * scale, row[1] * scale, row[2] * scale, row[3] * scale + offset}};
}

void PostProcShadowSetConstant(uint32_t token, const GrVec4A& value) {
    GrDevSetShaderConstant(token, value.v);
}

float PostProcShadowTexel() {
    return 1.0f / float(std::max(PostProcGetDims(POST_SURFACE_SHADOW).x, 1u));
}

// Looks along the light at the models' sphere from its near side, over a
// square of the sphere's radius.
void PostProcShadowLook(const float direction[3], float radius, const Vec3& centre) {
    const Vec3 dir = {direction[0], direction[1], direction[2]};
    const GrDevShadowBasis basis = GrDevShadowMakeBasis(dir);
    for (uint32_t transform : {GR_TRANSFORM_VIEW, GR_TRANSFORM_PROJECTION}) {
        GrTransPush(transform);
        GrTransLoadIdentity(transform);
    }
    GrTransLookAt(GR_TRANSFORM_VIEW, centre - dir * radius, centre, basis.up);
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {-radius, -radius, radius, radius}, 0.0f, 2.0f * radius);
}

void PostProcTakeLightMatrix(float lightMatrix[16]) {
    Matrix view;
    Matrix projection;
    GrTransGetDeviceMatrices(&view, &projection);
    Matrix product;
    MathMatrixMultiply(&product, view, projection);
    MathMatrixTranspose(&product);
    std::copy(&product.m[0][0], &product.m[0][0] + 16, lightMatrix);
}

// Draws with occlusion culling off in both display modes.
void PostProcDrawShadowCasters(uint32_t count, CIGrModel* const* models) {
    uint32_t saved[std::size(kPostShadowModes)];
    for (size_t i = 0; i < std::size(kPostShadowModes); ++i) {
        saved[i] = GrDevGetModeMetric(kPostShadowModes[i], GR_METRIC_OCCLUSION);
        GrDevSetModeMetric(kPostShadowModes[i], GR_METRIC_OCCLUSION, 0);
    }
    GrDevDrawModels(count, models, PostProcGetRenderTarget(POST_SURFACE_SHADOW), kPostShadowDrawFlags);
    for (size_t i = 0; i < std::size(kPostShadowModes); ++i)
        GrDevSetModeMetric(kPostShadowModes[i], GR_METRIC_OCCLUSION, saved[i]);
}

bool PostProcShadowHaveModels(uint32_t count, CIGrModel* const* models) {
    const bool have = count != 0 && models != nullptr;
    ASSERTMSG(have, "models");
    return have;
}

}  // namespace

void PostProcShadowView(const float direction[3], uint32_t colorSlot, uint32_t depthSlot, bool clear,
                        const float rect[4], float radiusDivisor, uint32_t count, CIGrModel* const* models,
                        float lightMatrix[16]) {
    if (!PostProcShadowHaveModels(count, models))
        return;
    // The same shadow map as colour and depth is the device's shadow-map
    // binding.
    PostProcBindSurface(colorSlot, depthSlot);
    if (clear) {
        const uint32_t black = 0;
        GrDevClear(GR_CLEAR_DEPTH, &black);
    }
    GrDevSetViewport({rect[0], 1.0f - rect[3], rect[2], 1.0f - rect[1]});
    Vec3 centre = {};
    float radius = 0.0f;
    GrModelsGetSphere(count, models, &centre, &radius);
    // A divisor of 0 or less (or NaN) would make the volume infinite.
    const float divisor = radiusDivisor > 0.0f ? radiusDivisor : 1.0f;
    radius = std::max(radius / divisor, kPostShadowMinRadius);
    PostProcShadowLook(direction, radius, centre);
    GrModelSetFrustumMany(count, models);
    PostProcTakeLightMatrix(lightMatrix);
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    PostProcDrawShadowCasters(count, models);
    GrDevSetViewport({0.0f, 0.0f, 1.0f, 1.0f});
}

void PostProcSetShadowBias(float bias, float strength) {
    // A bias that is not a number would shadow or light everything; a
    // strength outside 0..1 would brighten shadows or invert them.
    s_shadowBias = std::isfinite(bias) ? bias : 0.0f;
    s_shadowStrength = std::isnan(strength) ? 1.0f : std::clamp(strength, 0.0f, 1.0f);
}

void PostProcRenderShadows(const float direction[3], bool enabled, float radiusDivisor, uint32_t count,
                           CIGrModel* const* models) {
    if (!enabled || !PostProcShadowHaveModels(count, models))
        return;
    GrPerfBegin("PostProcRenderShadows");
    GrDevSetTexture(nullptr, POST_SHADOW_STAGE_SHADOW);
    const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    float m[16];
    PostProcShadowView(direction, POST_SURFACE_SHADOW, POST_SURFACE_SHADOW, true, whole, radiusDivisor, count, models,
                       m);
    PostProcShadowSetConstant(kPostShadowRows[0], PostProcShadowScaledRow(PostProcShadowRow(m, 0), 0.5f, 0.5f));
    PostProcShadowSetConstant(kPostShadowRows[1], PostProcShadowScaledRow(PostProcShadowRow(m, 1), -0.5f, 0.5f));
    PostProcShadowSetConstant(kPostShadowRows[2], PostProcShadowScaledRow(PostProcShadowRow(m, 2), 1.0f, 0.0f));
    const float texel = PostProcShadowTexel();
    PostProcShadowSetConstant(kPostShadowSizeConstant, {{0.0f, -1.0f, texel, texel}});
    PostProcShadowSetConstant(kPostShadowBiasConstant, {{s_shadowBias, 1.0f - s_shadowStrength, texel, texel}});
    GrPerfEnd();
}

void PostProcBacklightShadows(const float direction[3], uint32_t count, CIGrModel* const* models,
                              const float rect[4], bool clear) {
    if (count == 0 || !PostProcShadowHaveModels(count, models))
        return;
    GrPerfBegin("BacklightShadows");
    GrDevSetTexture(nullptr, POST_SHADOW_STAGE_BACKLIGHT);
    float m[16];
    PostProcShadowView(direction, POST_SURFACE_SHADOW_BACKLIGHT, POST_SURFACE_SHADOW_BACKLIGHT, clear, rect, 1.0f,
                       count, models, m);
    const float halfWidth = (rect[2] - rect[0]) / 2.0f;
    const float halfHeight = (rect[3] - rect[1]) / 2.0f;
    const GrVec4A rows[3] = {PostProcShadowScaledRow(PostProcShadowRow(m, 0), halfWidth, halfWidth + rect[0]),
                             PostProcShadowScaledRow(PostProcShadowRow(m, 1), -halfHeight, halfHeight + rect[1]),
                             PostProcShadowScaledRow(PostProcShadowRow(m, 2), 1.0f, 0.0f)};
    const float texel = PostProcShadowTexel();
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t row = 0; row < 3; ++row)
            GrModelSetConstant(models[i], kPostBacklightRows[row], rows[row]);
        GrModelSetConstant(models[i], kPostBacklightSizeConstant, {{kPostBacklightBias, texel, texel, 0.0f}});
    }
    GrPerfEnd();
}
