// The scene pre-passes: the normal-specular-depth image and the light
// buffer (with the ambient shadow and depth overlay passes in ambient mode),
// the depth copy, the water reflection view and the two renders of the
// scene surface.

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrLightBuffer.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Engine/PostProc/PostProcPacks.h"
#include "Engine/PostProc/PostProcSurfaces.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// Cache rows of the lighting passes.
enum : uint32_t { POST_SCENE_ROW_DEPTH_OVERLAY = 8, POST_SCENE_ROW_AMBIENT = 35 };

// Texture stages the scene shaders read.
enum : uint32_t { POST_SCENE_STAGE_BACKLIGHT = 0, POST_SCENE_STAGE_LIGHT = 2, POST_SCENE_STAGE_WORK = 4 };

// Render flags of the pre-passes and the scene surface's two renders.
enum : uint32_t {
    POST_RENDER_NORMAL_SPEC_DEPTH = 0x180880,
    POST_RENDER_REFLECTED = 0x400,  // a reflection view is drawn this frame
    POST_RENDER_LIT_SURFACE = 0x100201,
    POST_RENDER_UNLIT_SURFACE = 0x180421,
    POST_RENDER_FIRST_PASS = 0x2A000,
    POST_RENDER_KEPT_GROUPS = 0x20000,
    POST_RENDER_FIRST_ONLY = 0x180000,
    POST_RENDER_SECOND_PASS = 0x14000,
    POST_RENDER_REFLECTION = 0x120,
};

// Drawn-feature bits of selection-marked models.
constexpr uint32_t kPostSelectionDrawn = 0x40 | 0x80;
// The water plane the reflection view is clipped at.
constexpr float kPostReflectionPlane[1][4] = {{0.0f, 0.0f, -1.0f, 4.0f}};

// Constants of the ambient shadow and depth overlay passes.
constexpr uint32_t kPostSceneTexelConstant = 0xB9198626;
constexpr uint32_t kPostInverseProjectionRows[4] = {0x304369DF, 0x30A59FD6, 0x3107D5CD, 0x316A0BC4};
constexpr uint32_t kPostDepthPairConstant = 0x3001377B;
constexpr uint32_t kPostDepthOverlayConstant = 0x316C1F0A;

struct PostProcSceneState {
    uint32_t ambientMode = 0;
    CIGrTexture* gradient = nullptr;  // no reference held
    float overlayRange[2] = {0.0f, 1.0f};
};

PostProcSceneState s_scene;

// The camera's near and far, and far - near (1 where the two are equal).
struct PostProcSceneDepth {
    float nearValue;
    float farValue;
    float span;
};

PostProcSceneDepth PostProcSceneCameraDepth(CIGrCamera* camera) {
    float range[2] = {0.0f, 1.0f};
    GrCameraGetDepthRange(camera, range);
    const float span = range[1] - range[0];
    return {range[0], range[1], span != 0.0f ? span : 1.0f};
}

void PostProcSceneSetConstant(uint32_t token, float x, float y, float z, float w) {
    const float value[4] = {x, y, z, w};
    GrDevSetShaderConstant(token, value);
}

// Half a texel of the slot's size is what the screen vertex shader adds.
void PostProcSceneSetTexel(uint32_t slot) {
    const ImgDims dims = PostProcGetDims(slot);
    PostProcSceneSetConstant(kPostSceneTexelConstant, 1.0f / float(std::max(dims.x, 1u)),
                             1.0f / float(std::max(dims.y, 1u)), 0.0f, 0.0f);
}

void PostProcSceneDrawPass(uint32_t destination, uint32_t row, unsigned pack,
                           std::initializer_list<CIGrTexture*> textures) {
    PostProcPass pass{};
    pass.destination = destination;
    pass.row = row;
    pass.pack = pack;
    for (CIGrTexture* texture : textures)
        pass.textures[pass.textureCount++] = texture;
    pass.mesh = POST_MESH_QUAD;
    pass.keyLow = POST_COMBINE_NO_OPTIONS;
    PostProcSceneSetTexel(destination);
    PostProcDrawPass(pass);
}

void PostProcRenderNormalSpecDepth(CIGrCamera* camera, uint32_t normalSlot, uint32_t renderFlags) {
    GrPerfBegin("PostProcNormalSpecDepth");
    PostProcBindSurface(normalSlot, POST_SURFACE_DEPTH);
    const uint32_t black = 0;
    GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &black);
    GrDevRenderCamera(camera, renderFlags);
    GrDevNoteTextureUse(PostProcGetRenderTarget(normalSlot), nullptr);
    GrPerfEnd();
}

void PostProcRenderLightBuffer(CIGrCamera* camera, uint32_t normalSlot, uint32_t lightSlot, uint32_t on) {
    GrPerfBegin("PostProcLightBuffer");
    const bool shadows = (on & POST_FLAG_SHADOWS) || PostProcGetDims(POST_SURFACE_SHADOW).x > 4;
    PostProcBindSurface(lightSlot, POST_SURFACE_DEPTH);
    if (IGrLightBuffer* buffer = PostProcGetLightBuffer()) {
        const GrLightBufferSurfaces surfaces = {
            PostProcGetRenderTarget(POST_SURFACE_DEPTH), PostProcGetRenderTarget(lightSlot),
            shadows ? PostProcGetRenderTarget(POST_SURFACE_SHADOW) : nullptr, PostProcGetRenderTarget(normalSlot)};
        GrLightBufferRenderView(buffer, surfaces, camera);
    }
    GrDevNoteTextureUse(PostProcGetRenderTarget(lightSlot), nullptr);
    GrPerfEnd();
}

// Ambient mode: the ambient shadow term into surface 4, then the light
// image with the environment's depth gradient overlaid into surface 3.
void PostProcRenderAmbient(CIGrCamera* camera, uint32_t normalSlot, uint32_t lightSlot) {
    Matrix inverse;
    MathMatrixIdentity(&inverse);
    GrCameraGetDeviceProjection(camera, &inverse);
    MathMatrixInvert(&inverse);
    MathMatrixTranspose(&inverse);
    const PostProcSceneDepth depth = PostProcSceneCameraDepth(camera);
    PostProcBindForPass(POST_SURFACE_REFLECTION);
    const uint32_t black = 0;
    GrDevClear(GR_CLEAR_COLOR, &black);
    for (uint32_t row = 0; row < 4; ++row)
        GrDevSetShaderConstant(kPostInverseProjectionRows[row], inverse.m[row]);
    PostProcSceneSetConstant(kPostDepthPairConstant, 1.0f / depth.span, -depth.nearValue / depth.span, depth.span,
                             depth.nearValue);
    PostProcSceneDrawPass(POST_SURFACE_REFLECTION, POST_SCENE_ROW_AMBIENT, POST_PACK_AMBIENT_LIGHT,
                          {PostProcGetRenderTarget(normalSlot), PostProcGetRenderTarget(POST_SURFACE_DEPTH)});
    // A pass material needs every texture: no gradient, no overlay.
    if (!s_scene.gradient)
        return;
    const float* range = s_scene.overlayRange;
    PostProcSceneSetConstant(kPostDepthOverlayConstant, (range[1] - range[0]) / depth.span,
                             (range[0] - depth.nearValue) / depth.span, 0.0f, 0.0f);
    PostProcSceneDrawPass(POST_SURFACE_LIGHT, POST_SCENE_ROW_DEPTH_OVERLAY, POST_PACK_DEPTH_OVERLAY,
                          {PostProcGetRenderTarget(lightSlot), PostProcGetRenderTarget(POST_SURFACE_REFLECTION),
                           s_scene.gradient});
}

void PostProcRenderLighting(CIGrCamera* camera, bool reflected, uint32_t slot, uint32_t on) {
    GrPerfSaveCounters();
    GrDevClearFrameFlags();
    const uint32_t debugMode = GrDevGetDebugMode();
    if (debugMode)
        GrDevSetDebugMode(0);
    const bool ambient = s_scene.ambientMode != 0;
    const uint32_t normalSlot = ambient ? POST_SURFACE_LIGHT : POST_SURFACE_WORK;
    const uint32_t lightSlot = ambient ? POST_SURFACE_WORK : POST_SURFACE_LIGHT;
    PostProcRenderNormalSpecDepth(camera, normalSlot,
                                  POST_RENDER_NORMAL_SPEC_DEPTH | (reflected ? uint32_t(POST_RENDER_REFLECTED) : 0u));
    PostProcRenderLightBuffer(camera, normalSlot, lightSlot, on);
    if (ambient)
        PostProcRenderAmbient(camera, normalSlot, lightSlot);
    GrDevSetTexture(PostProcGetRenderTarget(POST_SURFACE_LIGHT), POST_SCENE_STAGE_LIGHT);
    PostProcCopyDepth(camera, slot);
    if (debugMode)
        GrDevSetDebugMode(debugMode);
    GrPerfRestoreCounters();
}

// The selection outline has work only in frames whose scene surface got
// selection-marked models.
void PostProcUpdateSelection(uint32_t slot) {
    const bool drawn = PostProcIsEnabled(POST_FLAG_SELECTION) && slot == PostProcGetSceneSurface() &&
                       (GrDevGetFrameFlags() & kPostSelectionDrawn);
    if (!drawn)
        PostProcSetActiveMask(PostProcGetActiveMask() & ~POST_FLAG_SELECTION);
}

uint32_t PostProcRenderSurface(CIGrCamera* camera, CIGrCamera* reflectionCamera, uint32_t slot, bool lit,
                               uint32_t on) {
    PostProcClearSurface(slot);
    GrDevSetTexture(PostProcGetRenderTarget(POST_SURFACE_SHADOW_BACKLIGHT), POST_SCENE_STAGE_BACKLIGHT);
    const bool ownDepth = (on & POST_FLAG_DEPTH) != 0;
    uint32_t flags = lit ? POST_RENDER_LIT_SURFACE : POST_RENDER_UNLIT_SURFACE;
    // Without a reflection view nothing is mirrored: the bit would clip the
    // scene at the water plane (all below it, the sky's lower half too,
    // left undrawn).
    if (!reflectionCamera)
        flags &= ~POST_RENDER_REFLECTED;
    PostProcRenderCameraInto(slot, camera, ownDepth, flags | POST_RENDER_FIRST_PASS);
    flags |= POST_RENDER_KEPT_GROUPS;
    if (reflectionCamera && !lit) {
        PostProcCopyDepth(camera, slot);
        PostProcReflections(reflectionCamera);
        flags &= ~POST_RENDER_REFLECTED;
    }
    GrDevSetTexture(PostProcGetRenderTarget(POST_SURFACE_WORK), POST_SCENE_STAGE_WORK);
    const uint32_t result = PostProcRenderCameraInto(slot, camera, ownDepth,
                                                     (flags & ~POST_RENDER_FIRST_ONLY) | POST_RENDER_SECOND_PASS);
    PostProcUpdateSelection(slot);
    GrDevSetTexture(nullptr, POST_SCENE_STAGE_WORK);
    GrDevSetTexture(nullptr, POST_SCENE_STAGE_LIGHT);
    return result;
}

// The view's eye for the scene's shaders that face it (particle fields):
// the light buffer sets it too, but only in a lit frame.
void PostProcSetEye(CIGrCamera* camera) {
    const CIGrFrustum* frustum = camera ? GrCameraGetFrustum(camera) : nullptr;
    if (!frustum)
        return;
    const Vec3 eye = *GrFrustumGetEye(frustum);
    PostProcSceneSetConstant(GR_EYE_CONSTANT, eye.x, eye.y, eye.z, 0.0f);
}

}  // namespace

int64_t PostProcRenderScene(CIGrCamera* camera, CIGrCamera* reflectionCamera, uint32_t sceneSlot, uint32_t flags) {
    PostProcSetEye(camera);
    const uint32_t on = PostProcGetEnabledMask() & PostProcGetActiveMask();
    const uint32_t slot = sceneSlot == POST_SURFACE_COUNT ? PostProcGetSceneSurface() : sceneSlot;
    const bool lit = (on & POST_FLAG_LIGHT_BUFFER) && (flags & POST_SCENE_LIGHTING);
    if (lit) {
        PostProcRenderLighting(camera, reflectionCamera != nullptr, slot, on);
        if (reflectionCamera)
            PostProcReflections(reflectionCamera);
    }
    if (!(flags & POST_SCENE_SURFACE))
        return -1;
    GrPerfBegin("PostProcSurface");
    const uint32_t result = PostProcRenderSurface(camera, reflectionCamera, slot, lit, on);
    GrPerfEnd();
    return result;
}

void PostProcDrawModelsBlended(CIGrCamera* camera, uint32_t count, CIGrModel* const* models, float opacity,
                               bool lit, uint32_t destination) {
    if (!camera || !count || !models)
        return;
    // Without the surface set the models draw straight onto the target.
    if (!PostProcGetRenderTarget(POST_SURFACE_REFLECTION) || !PostProcGetRenderTarget(POST_SURFACE_DEPTH)) {
        GrDevRenderModelList(camera, count, models, 0);
        return;
    }
    GrPerfBegin("PostProcModelsBlended");
    const uint32_t on = PostProcGetEnabledMask() & PostProcGetActiveMask();
    const bool lighting = lit && (on & POST_FLAG_LIGHT_BUFFER) && PostProcGetLightBuffer();
    const uint32_t clear = 0;
    if (lighting) {
        PostProcBindSurface(POST_SURFACE_WORK, POST_SURFACE_DEPTH);
        GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &clear);
        GrDevRenderModelList(camera, count, models, POST_RENDER_NORMAL_SPEC_DEPTH);
        GrDevNoteTextureUse(PostProcGetRenderTarget(POST_SURFACE_WORK), nullptr);
        PostProcRenderLightBuffer(camera, POST_SURFACE_WORK, POST_SURFACE_LIGHT, on);
        GrDevSetTexture(PostProcGetRenderTarget(POST_SURFACE_LIGHT), POST_SCENE_STAGE_LIGHT);
    }
    // The models' picture over transparent black, blended over the
    // destination by its own alpha times the opacity.
    PostProcBindSurface(POST_SURFACE_REFLECTION, POST_SURFACE_DEPTH);
    GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &clear);
    GrDevRenderModelList(camera, count, models, lighting ? uint32_t(POST_RENDER_LIT_SURFACE) : 0u);
    if (lighting)
        GrDevSetTexture(nullptr, POST_SCENE_STAGE_LIGHT);
    const float weight = std::isnan(opacity) ? 1.0f : std::clamp(opacity, 0.0f, 1.0f);
    PostProcBlendScaled(POST_SURFACE_REFLECTION, destination, weight, 1.0f, true);
    GrPerfEnd();
}

void PostProcCopyDepth(CIGrCamera* camera, uint32_t slot) {
    const PostProcSceneDepth depth = PostProcSceneCameraDepth(camera);
    const float range[2] = {depth.nearValue, depth.farValue};
    GrDevCopyDepth(PostProcGetRenderTarget(slot), PostProcGetRenderTarget(POST_SURFACE_DEPTH),
                   PostProcGetRenderTarget(POST_SURFACE_DEPTH_COPY), range);
}

void PostProcReflections(CIGrCamera* reflectionCamera) {
    GrPerfBegin("PostProcReflections");
    PostProcBindAndClear(POST_SURFACE_REFLECTION, GR_CLEAR_DEPTH, 0);
    GrDevSetClipPlanes(1, kPostReflectionPlane);
    GrDevRenderCamera(reflectionCamera, POST_RENDER_REFLECTION);
    GrDevSetClipPlanes(0, nullptr);
    GrPerfEnd();
}

void PostProcSetAmbientMode(uint32_t mode) {
    s_scene.ambientMode = mode;
}

void PostProcSetDepthOverlay(CIGrTexture* gradient, const float range[2]) {
    s_scene.gradient = gradient;
    s_scene.overlayRange[0] = range[0];
    s_scene.overlayRange[1] = range[1];
}
