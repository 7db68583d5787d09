// The paper doll's stage: its own scene, camera and light rig, and the
// render target the model copy is drawn into.

#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPaperDollInt.h"

#include "Core/Basics/MathQuat.h"
#include "Core/Basics/MathTransform.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Model/IModel.h"
#include "Engine/PostProc/PostProc.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearancePortrait.h"

#include <algorithm>
#include <cmath>

namespace {

// The camera looks along +y at the model far below the origin, so the
// depth range holds it whole.
constexpr float EQP_STAGE_DEPTH = -10000.0f;
constexpr float EQP_STAGE_DISTANCE = 5000.0f;
constexpr float EQP_STAGE_FIELD_OF_VIEW = 0.3f;
constexpr float EQP_STAGE_NEAR_SHARE = 1.0f / 4096.0f;
// The model stands this share of its height below the eye's line.
constexpr float EQP_STAGE_MODEL_DROP = 0.85f;
constexpr Vec3 EQP_STAGE_DOWN = {0, 0, -1};
constexpr uint32_t EQP_STAGE_POST_PROC_OFF = 0x800;

void EqpStagePlaceModel(IModel* model, const EqpPaperDollCamera& camera, float rotation) {
    Transform world;
    const Quat turn = MathQuatFromAxisAngle(EQP_STAGE_DOWN, rotation);
    MathTransformFromQuat(&world, turn, {0, 0, EQP_STAGE_MODEL_DROP * camera.height + EQP_STAGE_DEPTH}, 1.0f);
    model->SetTransform(world);
    model->AnimateNow();
}

void EqpStageSetUpLights(IGrLightSh* light) {
    light->Clear();
    const Ui::CharAppearanceLight* lights = Ui::CharAppearancePortraitLights();
    for (uint32_t index = 0; index < Ui::CHAR_APPEARANCE_PORTRAIT_LIGHTS; ++index)
        if (lights[index].enabled)
            Ui::CharAppearanceSetLight(light, lights[index]);
}

// The frustum of the doll's field of view over the picture's diagonal,
// the eye's line at the race's share of the height.
void EqpStageLoadProjection(float width, float height, float verticalShare) {
    const float aspect = width / height;
    const float f = std::tan(EQP_STAGE_FIELD_OF_VIEW / 2) * EQP_STAGE_DISTANCE / std::sqrt(aspect * aspect + 1);
    const float g = f * aspect;
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransFrustum(GR_TRANSFORM_PROJECTION, {-g, -2 * f * verticalShare, g, (1 - verticalShare) * 2 * f},
                   EQP_STAGE_DISTANCE * EQP_STAGE_NEAR_SHARE, EQP_STAGE_DISTANCE);
}

// A side within the device's largest texture; a device that names no
// largest size takes any.
uint32_t EqpStageClamp(float side, uint32_t maximum) {
    const uint32_t wanted = side < float(UINT32_MAX) ? uint32_t(side) : UINT32_MAX;
    return maximum ? std::min(wanted, maximum) : wanted;
}

}  // namespace

CEqpPaperDollStage::CEqpPaperDollStage() {
    m_scene = GrSceneCreate();
    m_camera = GrCameraCreateWithFlags(0);
    GrCameraSetScene(m_camera, m_scene);
    m_light = GrLightShCreate();
    m_light->SetScene(m_scene);
}

CEqpPaperDollStage::~CEqpPaperDollStage() {
    ReleaseTarget();
    m_light->SetScene(nullptr);
    m_light->Release();
    GrCameraSetScene(m_camera, nullptr);
    m_camera->DecRef();
    m_scene->DecRef();
}

void CEqpPaperDollStage::ReleaseTarget() {
    if (m_material)
        GrMaterialRelease(m_material);
    GrTextureRelease(m_target);
    GrTextureRelease(m_depth);
    m_material = nullptr;
    m_target = nullptr;
    m_depth = nullptr;
    m_width = 0;
    m_height = 0;
}

void CEqpPaperDollStage::Resize(float width, float height) {
    ReleaseTarget();
    if (!GrDeviceIsAvailable() || !(width >= 1) || !(height >= 1))
        return;
    const ImgDims dims = {EqpStageClamp(width, GrDevGetMetric(GR_METRIC_TEXTURE_MAX_CX)),
                          EqpStageClamp(height, GrDevGetMetric(GR_METRIC_TEXTURE_MAX_CY))};
    if (!dims.x || !dims.y)
        return;
    m_target = GrTextureCreateRenderTarget(dims, GR_TEXTURE_MEM_CATEGORY, GR_FORMAT_ARGB_8888, 0, false);
    // A depth of its own: the back buffer's may be smaller than the target.
    m_depth = m_target ? GrTextureCreateDepth(GR_FORMAT_D24, dims, GR_TEXTURE_MEM_CATEGORY) : nullptr;
    if (!m_target || !m_depth) {
        LogMsg(LOG_SEVERITY_ERROR, "Paper doll: no %u x %u render target could be made.", dims.x, dims.y);
        ReleaseTarget();
        return;
    }
    m_material = GrMaterialCreateFromTexture(m_target, GR_MATERIAL_PACK_CLAMP, Ui::MATERIAL_CACHE_MATERIAL_FLAGS, 0);
    m_width = dims.x;
    m_height = dims.y;
}

void CEqpPaperDollStage::Render(IModel* model, const EqpPaperDollCamera& camera, float rotation) {
    if (!model || !m_target || !GrDeviceIsAvailable())
        return;
    const bool postProcOff = PostProcIsStarted() && PostProcIsEnabled(EQP_STAGE_POST_PROC_OFF);
    if (postProcOff)
        PostProcDisable(EQP_STAGE_POST_PROC_OFF);
    CIGrTexture* targets[1] = {m_target};
    GrDevSetRenderTargets(1, targets, m_depth);
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransPush(GR_TRANSFORM_VIEW);

    EqpStagePlaceModel(model, camera, rotation);
    EqpStageSetUpLights(m_light);
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransLookAt(GR_TRANSFORM_VIEW, {0, -camera.lift, EQP_STAGE_DEPTH}, {0, 0, EQP_STAGE_DEPTH}, EQP_STAGE_DOWN);
    EqpStageLoadProjection(float(m_width), float(m_height), camera.verticalShare);

    const uint32_t clear = 0;
    GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &clear);
    GrCameraSetFrustum(m_camera, GrTransGetFrustum());
    GrDevRenderCamera(m_camera, GR_RENDER_OWN_LIGHTS);

    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    GrDevSetRenderTarget(nullptr, true);
    if (postProcOff)
        PostProcEnable(EQP_STAGE_POST_PROC_OFF);
}
