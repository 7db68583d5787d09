// The shadow module's per-frame work: placing the window round the view,
// the baked shadows' matrix and constants, and the near shadow pass.

#include "Engine/Map/Shadow/Windows/WinShadow.h"

#include "Core/Platform/Common/Perf.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/MapObject.h"
#include "Engine/PostProc/PostProc.h"

#include <algorithm>
#include <limits>

namespace {

// Signed on purpose: a map smaller than the window gives a negative difference in PlaceWindow,
// which unsigned arithmetic would turn into a huge page number.
constexpr int32_t SHADOW_PAGE = int32_t(SHADOW_TILE_DIM);
constexpr float SHADOW_FADE_SCALE = 0.01f;
constexpr float SHADOW_FADE_OFFSET = -99.0f;
constexpr float SHADOW_NEAR_EXTENT_MIN = 6000.0f;
constexpr float SHADOW_NEAR_EXTENT_MARGIN = 1.1f;
constexpr uint32_t SHADOW_NEAR_RENDER_FLAGS = 80;
// Device capability bit: the shadow map target is sampled by depth.
constexpr uint32_t SHADOW_CAPS_DEPTH_TARGET = 1u << 22;
constexpr uint32_t SHADOW_NEAR_TARGET_COLOR = 20;

// The shader constants of the shadow lookups.
enum : uint32_t {
    SHADOW_CONST_BAKED_U = 0x35A12FD5,
    SHADOW_CONST_BAKED_V = 0x3E740906,
    SHADOW_CONST_BAKED_DEPTH = 0x4746E237,
    SHADOW_CONST_BAKED_FADE = 0x5019BB68,
    SHADOW_CONST_NEAR_U = 0x30356CF0,
    SHADOW_CONST_NEAR_V = 0x3097A2E7,
    SHADOW_CONST_NEAR_DEPTH = 0x30F9D8DE,
    SHADOW_CONST_NEAR_PARAMS = 0x315C0ED5,
    SHADOW_CONST_NEAR_BIAS = 0x368C09EC,
};

void ShadowSetConstant(uint32_t token, float x, float y, float z, float w) {
    const float value[4] = {x, y, z, w};
    GrDevSetShaderConstant(token, value);
}

// Row i of the transposed matrix, scaled, with w added to its last element.
void ShadowSetRow(uint32_t token, const Matrix& transposed, uint32_t row, float scale, float w) {
    const float* r = transposed.m[row];
    ShadowSetConstant(token, scale * r[0], scale * r[1], scale * r[2], scale * r[3] + w);
}

float ShadowLerp(const float range[2], float fraction) {
    return range[0] + (range[1] - range[0]) * fraction;
}

}  // namespace

// The order matters: the window is placed before its rectangle is taken, the rectangle feeds the
// baked constants, and the near pass uses the depth range from the placement.
void CShadow::Advance(CIGrCamera* camera) {
    if (!GrDeviceIsAvailable())
        return;
    if (m_shadowDims[0] && !m_window)
        CreateWindow();
    // Doubles as the flag for drawing baked shadows: it stays null unless there is a map, the
    // quality wants it and the camera has a frustum.
    const Vec3* points = nullptr;
    if (m_shadowDims[0] && ShadowQualityFor(m_quality).baked && camera && GrCameraGetFrustum(camera)) {
        const Plane* planes = nullptr;
        GrCameraGetPlanesAndCorners(camera, &planes, &points);
    }
    if (!points || !m_window) {
        // The lookups read the white texture's one texel: nothing shadowed.
        for (uint32_t token : {SHADOW_CONST_BAKED_U, SHADOW_CONST_BAKED_V, SHADOW_CONST_BAKED_DEPTH,
                               SHADOW_CONST_BAKED_FADE})
            ShadowSetConstant(token, 0.0f, 0.0f, 0.0f, 0.0f);
        GrDevSetTexture(WhiteTexture(), SHADOW_TEXTURE_STAGE);
        return;
    }
    // Filled in by the footprint fit and passed on to shorten the fade distance in
    // SetBakedConstants.
    float fraction = 1.0f;
    const ShadowRect footprint = ShadowFitFootprint(m_worldToShadow, m_shadowDims, points, m_windowSize, &fraction);
    const bool placed = m_windowOrigin != GrTexWindowPage{-1, -1};
    // The window stays where it is while the footprint still fits, so most small camera moves cost
    // no tile decoding.
    if (!placed || !ShadowRectInWindow(footprint, m_windowOrigin.x, m_windowOrigin.y, m_windowSize))
        PlaceWindow(footprint, ShadowToSample(m_worldToShadow, m_shadowDims, points[0]));
    const int32_t size = int32_t(m_windowSize);
    m_windowRect = {m_windowOrigin.x * SHADOW_PAGE, m_windowOrigin.y * SHADOW_PAGE,
                    m_windowOrigin.x * SHADOW_PAGE + size, m_windowOrigin.y * SHADOW_PAGE + size};
    SetBakedConstants(fraction);
    if (ShadowQualityFor(m_quality).near)
        RenderNearShadows(camera, points[0]);
    // Bound last because SetBakedConstants empties this stage and the near pass renders in
    // between. It is reached even when the near pass gives up early.
    GrDevSetTexture(m_windowTexture, SHADOW_TEXTURE_STAGE);
}

void CShadow::PlaceWindow(const ShadowRect& footprint, ShadowSample eye) {
    // A map narrower than the window shows from its first page.
    const int32_t size = int32_t(m_windowSize);
    // With a 2,048 map and a 1,024 window the last start is page 16, so a footprint at sample
    // 1,500 (page 23) gives 16. A 256 map gives (256 - 1024) / 64 = -12, raised to 0.
    const int32_t x = std::max(0, std::min((m_shadowDims[0] - size) / SHADOW_PAGE, footprint.x0 / SHADOW_PAGE));
    const int32_t y = std::max(0, std::min((m_shadowDims[1] - size) / SHADOW_PAGE, footprint.y0 / SHADOW_PAGE));
    m_window->SetOrigin(x, y);
    // The jobs SetOrigin has just queued are in the current list and survive; those freed belong
    // to the move before.
    m_tiles.RetireJobs();
    m_windowOrigin = m_window->GetOrigin();
    // The ranges of the tiles round the eye are those the fill just decoded.
    m_window->WaitForPages();
    // Starts inverted so that the first real range replaces both ends. Constant tiles leave it as
    // it is.
    m_depthRange = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    // An eye at sample 300 is in column 4 and reads columns 3 to 5. An eye far beyond the grid
    // gives a first column past the last one, and the loops read nothing.
    const int32_t column = eye.x / SHADOW_PAGE;
    const int32_t row = eye.y / SHADOW_PAGE;
    const int32_t lastColumn = std::min(column + 1, int32_t(m_tiles.TilesX()) - 1);
    const int32_t lastRow = std::min(row + 1, int32_t(m_tiles.TilesY()) - 1);
    for (int32_t ty = std::max(row - 1, 0); ty <= lastRow; ++ty) {
        for (int32_t tx = std::max(column - 1, 0); tx <= lastColumn; ++tx) {
            const ShadowTileRange& range = m_tiles.Range(uint32_t(tx), uint32_t(ty));
            m_depthRange.min = std::min(m_depthRange.min, range.min);
            m_depthRange.max = std::max(m_depthRange.max, range.max);
        }
    }
}

void CShadow::SetBakedConstants(float fraction) {
    const ShadowRect& r = m_windowRect;
    const float dimsX = float(m_shadowDims[0]);
    const float dimsY = float(m_shadowDims[1]);
    // Rows run against the t axis: on a 2,048 map, rows 0 to 1,024 become the fractions 0.5 to 1
    // of the t range, so y1 gives the lower edge.
    const GrRect rect = {ShadowLerp(m_s, float(r.x0) / dimsX), ShadowLerp(m_t, (dimsY - float(r.y1)) / dimsY),
                         ShadowLerp(m_s, float(r.x1) / dimsX), ShadowLerp(m_t, (dimsY - float(r.y0)) / dimsY)};
    Matrix m = ShadowProjection(m_shadowEye, m_shadowDir, m_shadowUp, rect, m_u[1] - m_u[0]);
    MathMatrixTranspose(&m);
    const GrTexWindowShift shift = m_window->GetRingOffset();
    // Scaling by 0.5 and adding 0.5 takes -1..1 to 0..1; v is negated because texture rows run
    // downwards. The ring offset is added since the window's first page need not lie at the
    // texture's corner.
    ShadowSetRow(SHADOW_CONST_BAKED_U, m, 0, 0.5f, shift.u + 0.5f);
    ShadowSetRow(SHADOW_CONST_BAKED_V, m, 1, -0.5f, shift.v + 0.5f);
    ShadowSetRow(SHADOW_CONST_BAKED_DEPTH, m, 2, 1.0f, 0.0f);
    const float reach = (m_map ? m_map->GetTerrainViewDistance() : 0.0f) * fraction;
    // This is 100 / reach, paired with -99: for a distance d, d * 100 / reach - 99 is 0 at 99% of
    // the reach and 1 at the full reach. A reach of 0, as without a map, gives 0 instead of a
    // division by zero.
    ShadowSetConstant(SHADOW_CONST_BAKED_FADE, reach > 0.0f ? 1.0f / reach / SHADOW_FADE_SCALE : 0.0f,
                      SHADOW_FADE_OFFSET, 0.0f, 0.0f);
    GrDevSetTexture(nullptr, SHADOW_TEXTURE_STAGE);
}

void CShadow::RenderNearShadows(CIGrCamera* camera, const Vec3& apex) {
    CTelemetryZone zone("ShadowNear");
    const uint32_t slot = (GrDevGetMetric(GR_METRIC_DEVICE_CAPS) & SHADOW_CAPS_DEPTH_TARGET) ? POST_SURFACE_SHADOW
                                                                                            : SHADOW_NEAR_TARGET_COLOR;
    // The depth from the view's apex to the nearest tile depth, in world units, plus a tenth. Over
    // a span of 20,000, a difference of 0.5 gives 11,000, while 0.1 gives 2,200 and is raised to
    // 6,000. A depth range left empty has an infinite minimum, and the lower limit then applies
    // too.
    const float extent = std::max(SHADOW_NEAR_EXTENT_MIN, (ShadowToDepth(m_worldToShadow, apex) - m_depthRange.min) *
                                                              (m_u[1] - m_u[0]) * SHADOW_NEAR_EXTENT_MARGIN);
    auto* environment =
        m_map ? dynamic_cast<NMap::IEnv::IEnvContext*>(m_map->GetModule(MAP_MODULE_ENVIRONMENT)) : nullptr;
    // Without a map or an environment the light falls along +z.
    const Vec3 light = environment ? environment->GetPrimaryLightDirection() : Vec3{0.0f, 0.0f, 1.0f};
    Matrix nearMatrix;
    float scale = 1.0f;
    float depth = 0.0f;
    // On failure the scale and the near constants keep the values of the last frame that
    // succeeded.
    if (!GrDevBuildShadowCamera(camera, MathNormalizeCopy(light, 1e-6f), m_nearSoftness, extent, m_shadowCamera,
                                &nearMatrix, &scale, &depth))
        return;
    m_shadowScale = scale;
    MathMatrixTranspose(&nearMatrix);
    const ImgDims target = PostProcGetDims(slot);
    ShadowSetRow(SHADOW_CONST_NEAR_U, nearMatrix, 0, 0.5f, 0.5f);
    ShadowSetRow(SHADOW_CONST_NEAR_V, nearMatrix, 1, -0.5f, 0.5f);
    ShadowSetRow(SHADOW_CONST_NEAR_DEPTH, nearMatrix, 2, 1.0f, 0.0f);
    // The second value works out as 1 - 256 * scale, so a scale of 0.5 gives -127. The last two
    // are the size of one target texel, or 0 for a target without dimensions.
    ShadowSetConstant(SHADOW_CONST_NEAR_PARAMS, depth * 256.0f, (scale - 1.0f / 256) * -256.0f,
                      target.x ? 1.0f / float(target.x) : 0.0f, target.y ? 1.0f / float(target.y) : 0.0f);
    const float bias = depth * 2.0f / scale;
    ShadowSetConstant(SHADOW_CONST_NEAR_BIAS, bias, bias, bias, bias);
    // Renders through the camera fitted above, so it has to come after GrDevBuildShadowCamera has
    // succeeded.
    PostProcRenderCameraInto(slot, m_shadowCamera, true, SHADOW_NEAR_RENDER_FLAGS);
}
