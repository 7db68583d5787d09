/*
 * Measures the picture from the back buffer, draws the framing bars over it and loads the view and
 * projection for cinema content. PreparePass(0) refreshes the size and viewport; DrawFraming then
 * works out the bars with the layout functions and keeps the horizontal scale, which
 * LoadProjection applies for both cameras. Drawing bars replaces the view and projection, so a
 * camera has to be applied after them. The white texture and the bar quads are made on first need
 * and held until the destructor.
 */
#include "Engine/Cinema/CinScreen.h"

#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinPostEffects.h"
#include "Engine/Cinema/CinScreenDraw.h"
#include "Engine/Cinema/CinScreenLayout.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Model/ModelAttachedEffects.h"

namespace Cinema {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr float kPassConstant[4] = {0.0f, 0.5f, 0.9f, 0.0f};
// What the end of a scene switches off.
constexpr uint32_t kEndDisabledFlags = POST_EFFECT_FLAG_ZOOM_BLEND;

// The camera of model content that renders a portrait of its own.
constexpr Vec3 kPortraitEye = {0.0f, -300.0f, -10000.0f};
// Level with the eye and 300 units from it, so the portrait camera looks straight along +Y.
constexpr Vec3 kPortraitTarget = {0.0f, 0.0f, -10000.0f};
// Up is negative Z. ApplyCamera also uses this vector as its yaw axis.
constexpr Vec3 kWorldUp = {0.0f, 0.0f, -1.0f};
constexpr float kPortraitNear = 1.2f;
constexpr float kPortraitFar = 5000.0f;
constexpr float kPortraitDefaultFov = 1.3f;

// The renderer's colour bytes of an ARGB colour.
uint32_t CinScreenArgbToRgba(uint32_t argb) {
    // The shifted values keep higher bits, which CinScreenRgba masks off. 0xFF102030 gives red
    // 0x10, green 0x20, blue 0x30 and alpha 0xFF, packed as 0xFF302010.
    return CinScreenRgba(argb >> 16, argb >> 8, argb, argb >> 24);
}

}  // namespace

CScreen::CScreen() = default;

CScreen::~CScreen() {
    // Set only when Init itself got the effects running; effects that were already running are
    // left to whoever started them.
    if (m_postProcStarted)
        CinPostEffectsGet()->Stop();
    for (CIGrModel*& quad : m_barQuad) {
        if (quad)
            GrModelRelease(quad);
        quad = nullptr;
    }
    if (m_whiteTexture)
        GrTextureRelease(m_whiteTexture);
    m_whiteTexture = nullptr;
}

void CScreen::Init() {
    m_framingMode = CIN_FRAMING_NONE;
    ApplyFramingRules();
    IPostEffects* effects = CinPostEffectsGet();
    if (!effects->IsStarted()) {
        effects->Start();
        // Asks again instead of assuming success, so a failed start is not paired with a Stop in
        // the destructor.
        m_postProcStarted = effects->IsStarted();
    }
    UpdatePictureSize();
}

CIGrTexture* CScreen::UseWhiteTexture() {
    // Without a device nothing is stored, so a later call tries again. The screen keeps its
    // reference and releases it in the destructor.
    if (!m_whiteTexture && GrDeviceIsAvailable())
        m_whiteTexture = GrBuildColorTextureDefault(kWhite);
    return m_whiteTexture;
}

bool CScreen::MakeBarQuads() {
    // The first quad stands for all four: once it exists, no more are created.
    if (m_barQuad[0] || !UseWhiteTexture())
        return m_barQuad[0] != nullptr;
    for (CIGrModel*& quad : m_barQuad)
        quad = CinScreenUnitQuadCreate(m_whiteTexture);
    return m_barQuad[0] != nullptr;
}

void CScreen::SetFramingMode(uint32_t mode) {
    if (mode == m_framingMode)
        return;
    m_framingMode = mode;
    ApplyFramingRules();
}

void CScreen::ApplyFramingRules() {
    const SScreenFramingRules rules = ScreenFramingRulesGet(m_framingMode);
    m_minBarBase = rules.barBase;
    m_minBarOffset = rules.barOffset;
    m_minTop = ScreenMinimumTop(rules);
    m_minBottom = ScreenMinimumBottom(rules);
    m_targetAspect = rules.targetAspect;
}

void CScreen::AddFraming(bool add) {
    // Each true needs one matching false; the count is not clamped at zero.
    m_framingCount += add ? 1 : -1;
}

void CScreen::SetViewport(float left, float top, float right, float bottom) {
    // Fractions of the output, not pixels. The picture size follows at the next UpdatePictureSize,
    // which may replace this rectangle with the display's own.
    m_viewport = {left, top, right, bottom};
}

void CScreen::SetOverride(bool on) {
    m_override = on;
}

void CScreen::SetInWorld(bool on) {
    m_inWorld = on;
}

CIGrScene* CScreen::GetWorldScene() const {
    // The map is looked up only while in-world, and a missing map gives null as well.
    NMap::IMap* map = m_inWorld ? MapThunkGetMap() : nullptr;
    return map ? map->GetScene() : nullptr;
}

void CScreen::UpdatePictureSize() {
    if (!GrDeviceIsAvailable())
        return;
    const float outputWidth = float(GrDevGetMetric(GR_METRIC_BACK_BUFFER_CX));
    const float outputHeight = float(GrDevGetMetric(GR_METRIC_BACK_BUFFER_CY));
    GrViewport display = {};
    GrDevGetDisplayViewport(&display);
    bool fromDisplay = false;
    const CinRect displayViewport = ScreenViewportFromDisplay(display.x0, display.y0, display.x1, display.y1,
                                                              outputWidth, outputHeight, &fromDisplay);
    // A host's viewport stands until a display sub-rectangle replaces it;
    // one that came from the display goes with it.
    if (fromDisplay || m_viewportFromDisplay)
        m_viewport = displayViewport;
    m_viewportFromDisplay = fromDisplay;
    const SScreenPicture previous = {float(m_width), float(m_height), m_aspect, m_framedAspect, m_interfaceScale};
    const SScreenPicture picture =
        ScreenPictureMeasure(previous, outputWidth, outputHeight, m_viewport, ScreenFramingRulesGet(m_framingMode));
    // Fractions of a pixel are cut off here, while the aspects and the interface scale come from
    // the uncut size.
    const uint32_t width = uint32_t(picture.width);
    const uint32_t height = uint32_t(picture.height);
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    m_aspect = picture.aspect;
    m_framedAspect = picture.framedAspect;
    m_interfaceScale = picture.interfaceScale;
}

void CScreen::PreparePass(uint32_t pass) {
    if (pass == 0 && GrDeviceIsAvailable()) {
        UpdatePictureSize();
        GrDevSetShaderConstant(CIN_SCREEN_PASS_CONSTANT, kPassConstant);
    }
    // Cleared for every pass, not just pass 0, so DrawFraming can work once after each
    // PreparePass.
    m_framedThisFrame = false;
}

void CScreen::DrawFraming(uint32_t color) {
    if (m_framedThisFrame)
        return;
    m_framedThisFrame = true;
    // Neutral values come first, so the early return for CIN_FRAMING_NONE leaves no bars or scale
    // from an earlier mode.
    m_pictureFraction = 1.0f;
    m_horizontalScale = 1.0f;
    for (float& size : m_barSize)
        size = 0.0f;
    UpdatePictureSize();
    if (m_framingMode == CIN_FRAMING_NONE)
        return;
    // Computed and stored before the device check below, so the getters and the projection get
    // current values even when no bars can be drawn. UpdatePictureSize must run first, as it sets
    // all three picture arguments.
    const SScreenFraming framing =
        ScreenFramingCompute(m_framingMode, float(m_width), float(m_height), m_viewportFromDisplay);
    m_barSize[CIN_BAR_LEFT] = framing.left;
    m_barSize[CIN_BAR_TOP] = framing.top;
    m_barSize[CIN_BAR_RIGHT] = framing.right;
    m_barSize[CIN_BAR_BOTTOM] = framing.bottom;
    m_horizontalScale = framing.horizontalScale;
    m_pictureFraction = framing.pictureFraction;
    if (!GrDeviceIsAvailable() || !MakeBarQuads())
        return;
    const uint32_t rgba = CinScreenArgbToRgba(color);
    // Rectangles are fractions with y down. A bar of zero height has no area and CinScreenDrawRect
    // skips it, so top and bottom need no test here.
    CinScreenDrawRect(m_barQuad[CIN_BAR_TOP], {0.0f, 0.0f, 1.0f, framing.top}, rgba);
    CinScreenDrawRect(m_barQuad[CIN_BAR_BOTTOM], {0.0f, 1.0f - framing.bottom, 1.0f, 1.0f}, rgba);
    if (!ScreenFramingHasPillarbox(framing))
        return;
    GrPerfBegin("CinFraming");
    CinScreenDrawRect(m_barQuad[CIN_BAR_LEFT], {0.0f, 0.0f, framing.left, 1.0f}, rgba);
    CinScreenDrawRect(m_barQuad[CIN_BAR_RIGHT], {1.0f - framing.right, 0.0f, 1.0f, 1.0f}, rgba);
    GrPerfEnd();
}

bool CScreen::LoadProjection(float fov, float nearPlane, float farPlane) const {
    // Only the viewport's share of the back buffer counts, so the camera's aspect matches the area
    // it is shown in. A half-width viewport on 1600x900 gives 800x900.
    const float width = float(GrDevGetMetric(GR_METRIC_BACK_BUFFER_CX)) * (m_viewport.right - m_viewport.left);
    const float height = float(GrDevGetMetric(GR_METRIC_BACK_BUFFER_CY)) * (m_viewport.bottom - m_viewport.top);
    SScreenFrustumRect rect = {};
    if (!ScreenProjectionRect(fov, farPlane, width, height, m_horizontalScale, &rect))
        return false;
    // Reached only after the rectangle is accepted; resetting the matrix earlier would lose the
    // old projection on a refusal.
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransFrustum(GR_TRANSFORM_PROJECTION, {-rect.halfWidth, -rect.halfHeight, rect.halfWidth, rect.halfHeight},
                   nearPlane, farPlane);
    return true;
}

void CScreen::ApplyCamera(float nearPlane, float farPlane) {
    Vec3 position = {};
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f, fov = 0.0f;
    if (!GrDeviceIsAvailable() || !CinemaContextGet()->GetCameraPose(&position, &yaw, &pitch, &roll, &fov))
        return;
    // The context asserts on a negative field of view; the projection
    // refuses it.
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    // Each transform call acts on points before the calls made ahead of it, as in
    // CinScreenDrawRect, where the scale follows the translation. Points are therefore first moved
    // relative to the camera, then turned by yaw, pitch and roll, and last aligned to look along
    // +X. Translating earlier in the list would swing the world around the origin instead of the
    // eye.
    GrTransLookAt(GR_TRANSFORM_VIEW, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, kWorldUp);
    GrTransRotate(GR_TRANSFORM_VIEW, {1.0f, 0.0f, 0.0f}, roll);
    GrTransRotate(GR_TRANSFORM_VIEW, {0.0f, -1.0f, 0.0f}, -pitch);
    GrTransRotate(GR_TRANSFORM_VIEW, kWorldUp, -yaw);
    GrTransTranslate(GR_TRANSFORM_VIEW, {-position.x, -position.y, -position.z});
    // A refused field of view leaves the old projection in place, although the view has already
    // been replaced.
    LoadProjection(fov, nearPlane, farPlane);
}

void CScreen::ApplyPortraitCamera(float fov) {
    if (!GrDeviceIsAvailable())
        return;
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransLookAt(GR_TRANSFORM_VIEW, kPortraitEye, kPortraitTarget, kWorldUp);
    // Exactly 0 selects the default of 1.3 radians. A negative value is passed on and refused by
    // LoadProjection.
    LoadProjection(fov == 0.0f ? kPortraitDefaultFov : fov, kPortraitNear, kPortraitFar);
}

void CScreen::Advance(float seconds) {
    // In-world without the override, neither the effects' time nor the wind is touched here. On
    // the other path the wind force is set to zero at every call.
    if (m_inWorld && !m_override)
        return;
    CinPostEffectsGet()->Advance(seconds);
    NModel::ModelSetWindForce({0.0f, 0.0f, 0.0f});
}

void CScreen::ResetEffects() {
    CinPostEffectsNeutralSetB(CinPostEffectsGet());
}

void CScreen::EndEffects() {
    IPostEffects* effects = CinPostEffectsGet();
    // The same neutral reset as ResetEffects; ending a scene also disables the listed flags and
    // resets the environment parameters.
    CinPostEffectsNeutralSetB(effects);
    effects->Disable(kEndDisabledFlags);
    effects->ResetEnvParams();
}

}  // namespace Cinema
