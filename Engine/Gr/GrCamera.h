#pragma once
// A camera: binds the current frustum to a scene, carries the submodel
// pass flags it draws, an occlusion camera (unless made without one) and
// the fade sets that select lights, shadows and wind from frame to frame.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathTransform.h"
#include "Core/Common/RefObject.h"
#include "Engine/Gr/GrMemObject.h"
#include "Engine/Map/Structure/FadeSet.h"
#include "Kits/Occlusion/OcclusionKit.h"

#include <cstdint>

class CIGrFrustum;
class CIGrScene;

enum : uint32_t {
    GR_CAMERA_PASS_FLAG_MASK = 0xFF,  // the submodel pass flags
    GR_CAMERA_ALL_PASSES = 0xFFFFFFFF,
};

class CIGrCamera final : public CRefObject, public CGrMemObject {
public:
    explicit CIGrCamera(uint32_t flags);

    Umbra::Camera* m_occlusion = nullptr;
    CIGrFrustum* m_frustum = nullptr;
    // 1 when the last frustum moved the eye 120 units or more or turned
    // the view by more than 45 degrees.
    uint32_t m_jump = 0;
    CFadeSet m_lightFades;
    uint32_t m_passFlags = GR_CAMERA_ALL_PASSES;
    CIGrScene* m_scene = nullptr;
    CFadeSet m_shadowFades;
    Vec3 m_forward = {1, 0, 0};
    CFadeSet m_windFades;

private:
    ~CIGrCamera() override;
};

// With an occlusion camera; one reference.
CIGrCamera* GrCameraCreate();
// With an occlusion camera only when flags != 0.
CIGrCamera* GrCameraCreateWithFlags(uint32_t flags);
void GrCameraSetFrustum(CIGrCamera* camera, CIGrFrustum* frustum);
// The frustum of the current projection and view.
void GrCameraUpdateFrustum(CIGrCamera* camera);
void GrCameraSetScene(CIGrCamera* camera, CIGrScene* scene);
// All passes, or bits within GR_CAMERA_PASS_FLAG_MASK (others assert and
// are stored all the same).
void GrCameraSetPassFlags(CIGrCamera* camera, uint32_t flags);
// Nothing without an occlusion camera.
void GrCameraSetOcclusionParams(CIGrCamera* camera, int32_t width, int32_t height,
                                uint32_t properties);
// These need a frustum: without one they assert and leave the outputs.
void GrCameraGetPlanesAndCorners(const CIGrCamera* camera, const Plane** planes,
                                 const Vec3** corners);
void GrCameraGetDeviceProjection(const CIGrCamera* camera, Matrix* out);
void GrCameraGetViewProjection(const CIGrCamera* camera, Matrix* out);
// Near, far.
void GrCameraGetDepthRange(const CIGrCamera* camera, float out[2]);
CIGrFrustum* GrCameraGetFrustum(const CIGrCamera* camera);
CIGrScene* GrCameraGetScene(const CIGrCamera* camera);
uint32_t GrCameraGetPassFlags(const CIGrCamera* camera);
CFadeSet* GrCameraGetLightFadeSet(CIGrCamera* camera);
CFadeSet* GrCameraGetShadowFadeSet(CIGrCamera* camera);
CFadeSet* GrCameraGetWindFadeSet(CIGrCamera* camera);
