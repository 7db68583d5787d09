/*
 * Turns a model into a picture for the UI by pointing a camera at named points on its skeleton,
 * lighting it with a fixed table of directional lights and rendering into a texture. The free
 * functions hold no state: both render entry points check their arguments and meet in
 * PortraitRender, which binds the target, poses the model, reads the view, draws and restores.
 * CCharAppearancePortrait owns the scene, camera, light rig, target and material, and uses dirty,
 * rendered and cleared flags plus the device reset count to decide when that work is repeated. The
 * caller must put the model in the portrait's scene before Update draws it.
 */
#include "Game/Ui/Widgets/CharAppearance/CharAppearancePortrait.h"

#include "Core/Basics/MathQuat.h"
#include "Core/Basics/MathTransform.h"
#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Model/IModel.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <cmath>
#include <cstring>

namespace Ui {

namespace {

// Columns are yaw, pitch, colour, intensity and enabled. Five of the eight are enabled; the
// disabled rows stay in the table returned to callers, and only PortraitSetUpRig leaves them out.
constexpr CharAppearanceLight s_portraitLights[CHAR_APPEARANCE_PORTRAIT_LIGHTS] = {
    {52.2581f, 40.0f, {0.9059f, 0.949f, 1.0f}, 1.05f, true},
    {-161.4194f, -40.0645f, {0.7255f, 0.8039f, 1.0f}, 1.0f, true},
    {180.0f, -89.9999f, {1.0f, 1.0f, 1.0f}, 0.3226f, true},
    {180.0f, 90.0f, {0.7843f, 0.9961f, 0.9804f}, 0.25f, false},
    {121.9355f, 20.3226f, {1.0f, 0.9098f, 0.8667f}, 0.6f, true},
    {-47.6129f, 25.0f, {1.0f, 0.9098f, 0.8667f}, 0.7f, true},
    {0.0f, -45.0f, {1.0f, 1.0f, 1.0f}, 0.13f, false},
    {-90.0f, 0.0f, {0.5098f, 0.4824f, 1.0f}, 1.3032f, false},
};

constexpr float kPortraitDegrees = 3.14159265358979f / 180.0f;
// The near plane keeps the depth precision of the far one's scale.
constexpr float kPortraitNearShare = 1.0f / 4096.0f;
// Up is -z, so a positive z is below the origin in the picture.
constexpr Vec3 kPortraitUp = {0, 0, -1};

constexpr GrViewport kPortraitWholeTarget = {0, 0, 1, 1};

// Indexed by the CHAR_APPEARANCE_FRAMING_ constants, so the rows must keep their order. Body and
// head name no field of view property and therefore use the default angle.
constexpr CharAppearanceFramingPoints s_portraitPoints[CHAR_APPEARANCE_FRAMINGS] = {
    {CHAR_APPEARANCE_BODY_EYE, CHAR_APPEARANCE_BODY_TARGET, TOKEN64_INVALID, CHAR_APPEARANCE_PORTRAIT_DEFAULT_FOV},
    {CHAR_APPEARANCE_HEAD_EYE, CHAR_APPEARANCE_HEAD_TARGET, TOKEN64_INVALID, CHAR_APPEARANCE_PORTRAIT_DEFAULT_FOV},
    {CHAR_APPEARANCE_PORTRAIT_EYE, CHAR_APPEARANCE_PORTRAIT_TARGET, CHAR_APPEARANCE_PORTRAIT_FOV,
     CHAR_APPEARANCE_PORTRAIT_DEFAULT_FOV},
};

// The point as an attach point, else as a bone of the same token, in the
// model's unscaled space; false when the model has neither.
bool PortraitFindPoint(const IModel* model, Token64 token, Vec3* out) {
    Vec3 world = {};
    if (!model->GetAttachPointWorldPosition(token, &world)) {
        const int bone = model->GetBoneIndex(token);
        if (bone < 0)
            return false;
        model->GetBoneWorldPosition(&world, uint32_t(bone));
    }
    // Dividing by the scale keeps the camera at its unscaled distance while the model grows. An
    // eye bone 40 from the origin on a model scaled by 2 lies at 80 in the world and comes back as
    // 40, so the model looks twice as large.
    const float scale = model->GetScale();
    *out = scale > 0 ? world * (1.0f / scale) : world;
    return true;
}

void PortraitSetUpRig(IGrLightSh* lightRig) {
    // The rig is reused from draw to draw, so without the clear the lights would add up.
    lightRig->Clear();
    for (const CharAppearanceLight& light : s_portraitLights)
        if (light.enabled)
            CharAppearanceSetLight(lightRig, light);
}

// The aspect of the rect, 1 for an empty one.
float PortraitAspectOf(const GrViewport& rect) {
    const float width = rect.x1 - rect.x0;
    const float height = rect.y1 - rect.y0;
    return width > 0 && height > 0 ? width / height : 1.0f;
}

// The projection of a vertical field of view over the aspect.
void PortraitLoadProjection(float fov, float aspect) {
    // The extents are those at the far plane. The default 0.52 rad gives tan(0.26) * 5000, about
    // 1330, for the half height, and the near plane lies at 5000 / 4096, about 1.22.
    const float halfHeight = std::tan(fov * 0.5f) * CHAR_APPEARANCE_PORTRAIT_FAR;
    const float halfWidth = halfHeight * aspect;
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransFrustum(GR_TRANSFORM_PROJECTION, {-halfWidth, -halfHeight, halfWidth, halfHeight},
                   CHAR_APPEARANCE_PORTRAIT_FAR * kPortraitNearShare, CHAR_APPEARANCE_PORTRAIT_FAR);
}

}  // namespace

const CharAppearanceLight* CharAppearancePortraitLights() {
    return s_portraitLights;
}

Vec3 CharAppearanceLightDirection(const CharAppearanceLight& light) {
    const float yaw = light.yawDegrees * kPortraitDegrees;
    const float pitch = light.pitchDegrees * kPortraitDegrees;
    // The angles say where the light comes from, and the negation makes it the way the light
    // travels. The third light, at yaw 180 and pitch about -90, gives nearly (0, 0, 1), which
    // shines down because up is -z.
    return {-std::cos(yaw) * std::cos(pitch), -std::sin(yaw) * std::cos(pitch), -std::sin(pitch)};
}

void CharAppearanceSetLight(IGrLightSh* lightRig, const CharAppearanceLight& light) {
    ASSERT(lightRig);
    if (lightRig)
        lightRig->AddDirectional(CharAppearanceLightDirection(light), light.color, light.intensity);
}

CharAppearancePortraitView CharAppearancePortraitViewOf(const IModel* model, uint32_t framing) {
    CharAppearancePortraitView view = {CHAR_APPEARANCE_PORTRAIT_FALLBACK_EYE, {0, 0, 0},
                                       CHAR_APPEARANCE_PORTRAIT_DEFAULT_FOV, false};
    ASSERT(framing < CHAR_APPEARANCE_FRAMINGS);
    // A null model quietly gets the fallback view here, while a framing out of range is asserted
    // first and would otherwise index past the table.
    if (!model || framing >= CHAR_APPEARANCE_FRAMINGS)
        return view;
    return CharAppearancePortraitViewFrom(model, s_portraitPoints[framing]);
}

CharAppearancePortraitView CharAppearancePortraitViewFrom(const IModel* model,
                                                          const CharAppearanceFramingPoints& points) {
    CharAppearancePortraitView view = {CHAR_APPEARANCE_PORTRAIT_FALLBACK_EYE, {0, 0, 0}, points.defaultFov, false};
    ASSERT(model);
    if (!model)
        return view;
    view.eyeFound = PortraitFindPoint(model, points.eye, &view.eye);
    if (!view.eyeFound)
        view.eye = CHAR_APPEARANCE_PORTRAIT_FALLBACK_EYE;
    // Eye and target fall back separately: a missing target aims at the origin and leaves
    // eyeFound, and with it the clear colour, alone.
    if (!PortraitFindPoint(model, points.target, &view.target))
        view.target = {0, 0, 0};
    if (points.fov != TOKEN64_INVALID) {
        const float fov = model->GetFloatProperty(points.fov, points.defaultFov);
        // The limit stays below pi, where the tangent of half the angle would run off to infinity.
        // NaN fails both comparisons, so the default stays.
        if (fov > 0 && fov < 3.1f)
            view.fov = fov;
    }
    return view;
}

namespace {

// The model scaled and turned by yaw degrees about its up axis.
void PortraitPlaceModel(IModel* model, float modelScale, float yawDegrees) {
    Transform world;
    if (yawDegrees != 0) {
        const Quat turn = MathQuatFromAxisAngle({0, 0, 1}, yawDegrees * (MATH_PI / 180.0f));
        MathTransformFromQuat(&world, turn, {0, 0, 0}, modelScale);
    } else {
        MathTransformIdentity(&world);
        MathTransformScale(&world, {modelScale, modelScale, modelScale});
    }
    model->SetTransform(world);
    model->AnimateNow();
}

}  // namespace

namespace {

// Binds target (with depth: the depth texture, else the back buffer's)
// and, when it is only a part, the area of it.
void PortraitBindArea(CIGrTexture* target, CIGrTexture* depth, const GrViewport& area) {
    if (depth)
        GrDevSetRenderTargets(1, &target, depth);
    else
        GrDevSetRenderTarget(target, true);
    if (std::memcmp(&area, &kPortraitWholeTarget, sizeof(area)) != 0)
        GrDevSetViewport(area);
}

// The whole target's viewport again, and the back buffer.
void PortraitUnbindArea(const GrViewport& area) {
    // Makes the same test as PortraitBindArea, so both must get the same area or a partial
    // viewport would stay set.
    if (std::memcmp(&area, &kPortraitWholeTarget, sizeof(area)) != 0)
        GrDevSetViewport(kPortraitWholeTarget);
    GrDevSetRenderTarget(nullptr, true);
}

// The order matters: the target is bound before the clear, and the view is read while the model is
// unturned. Reading it after the turn would carry the eye bone round with the model, and the
// picture would show no turn.
void PortraitRender(IModel* model, const CharAppearanceFramingPoints& points, float modelScale, float yawDegrees,
                    CIGrCamera* camera, IGrLightSh* lightRig, const GrViewport& area, float aspect,
                    CIGrTexture* target, CIGrTexture* depth) {
    PortraitBindArea(target, depth, area);

    // The camera stands where the unturned model's framing puts it; the
    // model then turns in front of it.
    PortraitPlaceModel(model, modelScale, 0);
    PortraitSetUpRig(lightRig);
    const CharAppearancePortraitView view = CharAppearancePortraitViewFrom(model, points);
    if (yawDegrees != 0)
        PortraitPlaceModel(model, modelScale, yawDegrees);
    const uint32_t clear = view.eyeFound ? CHAR_APPEARANCE_PORTRAIT_CLEAR : CHAR_APPEARANCE_PORTRAIT_CLEAR_NO_EYE;
    GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &clear);

    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransPush(GR_TRANSFORM_VIEW);
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransLookAt(GR_TRANSFORM_VIEW, view.eye, view.target, kPortraitUp);
    PortraitLoadProjection(view.fov, aspect);
    // The camera takes its frustum from the current view and projection transforms, so both must
    // be loaded before this and popped only after the render.
    GrCameraSetFrustum(camera, GrTransGetFrustum());
    GrDevRenderCamera(camera, 0);
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    PortraitUnbindArea(area);
}

}  // namespace

void CharAppearanceRenderPortrait(IModel* model, uint32_t framing, float scale, CIGrCamera* camera,
                                  IGrLightSh* lightRig, const GrViewport& rect, CIGrTexture* target,
                                  float yawDegrees) {
    ASSERT(model && camera && lightRig && target);
    ASSERTMSG(framing < CHAR_APPEARANCE_FRAMINGS, "framing < CHAR_APPEARANCE_FRAMINGS");
    ASSERTMSG(scale > 0, "scale > 0");
    // Writing !(scale > 0) instead of scale <= 0 also turns NaN away.
    if (!model || !camera || !lightRig || !target || framing >= CHAR_APPEARANCE_FRAMINGS || !(scale > 0))
        return;
    const float modelScale = framing == CHAR_APPEARANCE_FRAMING_HEAD ? 1.0f : scale;
    // The rect supplies only the aspect: 200 by 100 gives 2, yet the draw fills the whole target.
    PortraitRender(model, s_portraitPoints[framing], modelScale, yawDegrees, camera, lightRig, kPortraitWholeTarget,
                   PortraitAspectOf(rect), target, nullptr);
}

void CharAppearanceRenderPortraitArea(IModel* model, const CharAppearanceFramingPoints& points, CIGrCamera* camera,
                                      IGrLightSh* lightRig, const GrViewport& area, float aspect,
                                      CIGrTexture* target, CIGrTexture* depth) {
    ASSERT(model && camera && lightRig && target);
    if (!model || !camera || !lightRig || !target)
        return;
    PortraitRender(model, points, 1.0f, 0, camera, lightRig, area, aspect, target, depth);
}

void CharAppearanceClearPortrait(CIGrTexture* target, const GrViewport& area, CIGrTexture* depth) {
    ASSERT(target);
    if (!target)
        return;
    PortraitBindArea(target, depth, area);
    const uint32_t clear = CHAR_APPEARANCE_PORTRAIT_CLEAR;
    GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &clear);
    PortraitUnbindArea(area);
}

CCharAppearancePortrait::CCharAppearancePortrait(uint32_t width, uint32_t height)
    : m_rect{0, 0, float(width), float(height)} {
    m_scene = GrSceneCreate();
    m_camera = GrCameraCreateWithFlags(0);
    GrCameraSetScene(m_camera, m_scene);
    m_lightRig = GrLightShCreate();
    m_lightRig->SetScene(m_scene);
    m_target = GrTextureCreateRenderTargetRgb({width, height}, true);
    // Without a target there is no material either; Draw and Update each test for this and do
    // nothing visible.
    if (m_target)
        m_material = GrMaterialCreateFromTexture(m_target, GR_MATERIAL_PACK_CLAMP, MATERIAL_CACHE_MATERIAL_FLAGS, 0);
}

// Users go before what they use: the material before its texture, and the light rig and camera
// leave the scene before its reference is dropped.
CCharAppearancePortrait::~CCharAppearancePortrait() {
    if (m_material)
        GrMaterialRelease(m_material);
    GrTextureRelease(m_target);
    m_lightRig->SetScene(nullptr);
    m_lightRig->Release();
    GrCameraSetScene(m_camera, nullptr);
    m_camera->DecRef();
    m_scene->DecRef();
}

void CCharAppearancePortrait::Draw(uint32_t frameId, const FrameRect& rect, uint32_t layer) const {
    if (!m_material)
        return;
    GrMaterialAddRef(m_material);  // the draw gives one back
    FrameContentParams params;
    params.Init();
    CtlDialogArtDrawQuad(frameId, params, m_material, {m_rect.x1, m_rect.y1}, rect, layer, 0xFFFFFFFF);
}

void CCharAppearancePortrait::Clear() {
    // Set ahead of the early return, so the next ready model is drawn even when the target is
    // already clear.
    m_dirty = true;
    m_rendered = false;
    // A hidden portrait may come here on each Update; the target is cleared once and then again
    // only when the reset count moves.
    if (!m_target || (m_cleared && m_deviceSerial == GrDevGetResetCount()))
        return;
    m_deviceSerial = GrDevGetResetCount();
    CharAppearanceClearPortrait(m_target);
    m_cleared = true;
}

void CCharAppearancePortrait::SetYaw(float degrees) {
    // The comparison is exact and does not wrap: going from 0 to 360 marks the portrait dirty
    // though the pose is the same.
    if (degrees == m_yawDegrees)
        return;
    m_yawDegrees = degrees;
    m_dirty = true;
}

// A new framing, scale, model or pose is not noticed here. While the portrait is clean such a call
// returns false and keeps the old picture, so the caller must use MarkDirty.
bool CCharAppearancePortrait::Update(IModel* model, bool ready, uint32_t framing, float scale) {
    if (!model || !m_target) {
        Clear();
        return false;
    }
    if (!ready) {
        if (!m_rendered)
            Clear();
        return false;
    }
    const uint32_t serial = GrDevGetResetCount();
    // The count is compared for inequality only, and a change is turned into the dirty flag so
    // that one test below covers both reasons to draw.
    if (serial != m_deviceSerial) {
        m_deviceSerial = serial;
        m_dirty = true;
    }
    if (!m_dirty)
        return false;
    m_dirty = false;
    CharAppearanceRenderPortrait(model, framing, scale, m_camera, m_lightRig, m_rect, m_target, m_yawDegrees);
    m_rendered = true;
    // The target now holds a picture, so the next Clear must not take its early return.
    m_cleared = false;
    return true;
}

}  // namespace Ui
