/*
 * Keeps a reference-counted camera in step with the frustum and scene it is given. Setting a
 * frustum takes a reference, derives the forward axis from the inverted view matrix, flags a jump
 * against the previous eye and direction and, if there is an occlusion camera, passes on the
 * projection, the placement and the cell. Setting a scene swaps the reference and looks the cell
 * up again, so the two may be set in either order. The projection and depth reads go to the
 * frustum after asserting that there is one.
 */
#include "Engine/Gr/GrCamera.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDevOcclusion.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTrans.h"

namespace {

constexpr float GR_CAMERA_FADE_SECONDS = 0.25f;
constexpr float GR_CAMERA_FADE_HYSTERESIS = 0.1f;
// Squared, to compare with the dot product of the move with itself without taking a root: 120
// units become 14400.
constexpr float GR_CAMERA_JUMP_DISTANCE_SQ = 120.0f * 120.0f;
// Cosine of 45 degrees. A dot product of unit directions below it means a wider turn.
constexpr float GR_CAMERA_JUMP_COSINE = 0.7071f;

// No frustum counts as an eye at the origin, which is what a camera's first frustum is measured
// against.
Vec3 GrCameraEye(const CIGrFrustum* frustum) {
    return frustum ? *GrFrustumGetEye(frustum) : Vec3{0, 0, 0};
}

// The cell depends on both the scene and the eye. While either is absent the occlusion camera
// keeps the cell it had.
void GrCameraPlaceOcclusion(CIGrCamera* camera) {
    if (camera->m_occlusion && camera->m_frustum && camera->m_scene)
        camera->m_occlusion->SetCell(GrSceneGetCellAt(camera->m_scene, GrCameraEye(camera->m_frustum)));
}

// The caller has checked m_occlusion and already stored the new frustum in the camera: the
// placement at the end reads the eye from there, not from params.
void GrCameraSetOcclusionFrustum(CIGrCamera* camera, const GrProjectionParams& params,
                                 const GrMatrix& viewInverse) {
    camera->m_occlusion->SetFrustum({params.left, params.right, params.top, params.bottom,
                                     params.nearDepth, params.farDepth,
                                     params.perspective ? Umbra::FRUSTUM_PERSPECTIVE
                                                        : Umbra::FRUSTUM_ORTHOGRAPHIC});
    Matrix cameraToWorld;
    // viewInverse holds its axes in columns, the device matrix in rows with the eye in row 3.
    GrTransToDevice(&cameraToWorld, viewInverse, nullptr);
    camera->m_occlusion->SetCameraToWorldMatrix(cameraToWorld);
    GrCameraPlaceOcclusion(camera);
}

// The frustum, asserted.
const CIGrFrustum* GrCameraNeedFrustum(const CIGrCamera* camera) {
    ASSERTMSG(camera->m_frustum, "frustum");
    return camera->m_frustum;
}

}  // namespace

CIGrCamera::CIGrCamera(uint32_t flags) {
    m_lightFades.Init(63, 252, GR_CAMERA_FADE_SECONDS, GR_CAMERA_FADE_HYSTERESIS);
    m_shadowFades.Init(3, 16, GR_CAMERA_FADE_SECONDS, GR_CAMERA_FADE_HYSTERESIS);
    m_windFades.Init(63, 252, GR_CAMERA_FADE_SECONDS, GR_CAMERA_FADE_HYSTERESIS);
    if (flags) {
        // Taken before the occlusion camera is made and given back after it is deleted, so the
        // reference spans its whole life.
        IGrDeviceUmbraAddRef();
        m_occlusion = new Umbra::Camera;
    }
    // Paired with GrTransShutdown in the destructor.
    GrTransInit();
}

CIGrCamera::~CIGrCamera() {
    if (m_scene)
        m_scene->DecRef();
    if (m_frustum)
        GrFrustumRelease(m_frustum);
    if (m_occlusion) {
        delete m_occlusion;
        IGrDeviceUmbraRelease();
    }
    GrTransShutdown();
}

CIGrCamera* GrCameraCreate() {
    return GrCameraCreateWithFlags(1);
}

CIGrCamera* GrCameraCreateWithFlags(uint32_t flags) {
    CIGrCamera* camera = new CIGrCamera(flags);
    // This reference belongs to the caller, who ends it with DecRef; the private destructor rules
    // out a plain delete.
    camera->IncRef();
    return camera;
}

void GrCameraSetFrustum(CIGrCamera* camera, CIGrFrustum* frustum) {
    ASSERT(frustum);
    if (!frustum)
        return;
    // Read before the release below, which may destroy the old frustum.
    const Vec3 oldEye = GrCameraEye(camera->m_frustum);
    const Vec3 oldForward = camera->m_forward;
    // The new reference first: the frustum may be the current one.
    frustum->IncRef();
    if (camera->m_frustum)
        GrFrustumRelease(camera->m_frustum);
    // Stored before the occlusion update, which finds the eye through m_frustum.
    camera->m_frustum = frustum;
    GrProjectionParams params;
    GrFrustumGetProjectionParams(frustum, &params);
    GrMatrix viewInverse = params.view;
    GrMatrixInvertUniform(&viewInverse);
    if (camera->m_occlusion)
        GrCameraSetOcclusionFrustum(camera, params, viewInverse);
    // The third column of the inverse is the view's z axis in world space.
    camera->m_forward = {viewInverse.m[0][2], viewInverse.m[1][2], viewInverse.m[2][2]};
    const Vec3 move = GrCameraEye(frustum) - oldEye;
    // Either test is enough. A move of 119 gives 14161 and passes, one of 120 gives 14400 and
    // jumps; a turn of 44 degrees has cosine 0.719 and passes, one of 46 has 0.695 and jumps.
    camera->m_jump = MathDot(move, move) >= GR_CAMERA_JUMP_DISTANCE_SQ ||
                     MathDot(camera->m_forward, oldForward) < GR_CAMERA_JUMP_COSINE;
}

void GrCameraUpdateFrustum(CIGrCamera* camera) {
    GrCameraSetFrustum(camera, GrTransGetFrustum());
}

void GrCameraSetScene(CIGrCamera* camera, CIGrScene* scene) {
    // Counted up before the old one is dropped, so setting the current scene again cannot destroy
    // it.
    if (scene)
        scene->IncRef();
    if (camera->m_scene)
        camera->m_scene->DecRef();
    camera->m_scene = scene;
    GrCameraPlaceOcclusion(camera);
}

void GrCameraSetPassFlags(CIGrCamera* camera, uint32_t flags) {
    // All passes is tested first because its value also has bits outside the mask.
    ASSERTMSG((flags == GR_CAMERA_ALL_PASSES) || !(flags & ~GR_CAMERA_PASS_FLAG_MASK),
              "(flags == (unsigned)-1) || !(flags & ~GrSubmodelInfo::PASS_FLAG_MASK)");
    camera->m_passFlags = flags;
}

void GrCameraSetOcclusionParams(CIGrCamera* camera, int32_t width, int32_t height,
                                uint32_t properties) {
    if (camera->m_occlusion)
        camera->m_occlusion->SetParameters({width, height, properties, 1.0f, 1.0f});
}

void GrCameraGetPlanesAndCorners(const CIGrCamera* camera, const Plane** planes,
                                 const Vec3** corners) {
    if (const CIGrFrustum* frustum = GrCameraNeedFrustum(camera))
        GrFrustumGetPlanesAndCorners(frustum, planes, corners);
}

void GrCameraGetDeviceProjection(const CIGrCamera* camera, Matrix* out) {
    if (const CIGrFrustum* frustum = GrCameraNeedFrustum(camera))
        GrFrustumGetDeviceProjection(frustum, out);
}

void GrCameraGetViewProjection(const CIGrCamera* camera, Matrix* out) {
    if (const CIGrFrustum* frustum = GrCameraNeedFrustum(camera))
        GrFrustumGetViewProjection(frustum, out);
}

void GrCameraGetDepthRange(const CIGrCamera* camera, float out[2]) {
    if (const CIGrFrustum* frustum = GrCameraNeedFrustum(camera)) {
        out[0] = frustum->m_depth.nearDepth;
        out[1] = frustum->m_depth.farDepth;
    }
}

// Borrowed: no reference is added, so a caller that keeps the pointer past the next frustum change
// needs its own.
CIGrFrustum* GrCameraGetFrustum(const CIGrCamera* camera) {
    return camera->m_frustum;
}

CIGrScene* GrCameraGetScene(const CIGrCamera* camera) {
    return camera->m_scene;
}

uint32_t GrCameraGetPassFlags(const CIGrCamera* camera) {
    return camera->m_passFlags;
}

// Points into the camera and is valid as long as the camera lives.
CFadeSet* GrCameraGetLightFadeSet(CIGrCamera* camera) {
    return &camera->m_lightFades;
}

CFadeSet* GrCameraGetShadowFadeSet(CIGrCamera* camera) {
    return &camera->m_shadowFades;
}

CFadeSet* GrCameraGetWindFadeSet(CIGrCamera* camera) {
    return &camera->m_windFades;
}
