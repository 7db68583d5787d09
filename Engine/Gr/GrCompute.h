#pragma once
// Compute objects: deferred callbacks with a bound, run at most once per
// frame stamp in the views that see them, either after the occlusion pass
// (GrComputeRun) or by the scene's frustum pass (GrComputeRunIfVisible).
// Each owns an occlusion object whose user value is its address + 1.
// Client context thread only.

#include "Core/Collections/List.h"
#include "Core/Common/RefObject.h"
#include "Engine/Gr/GrMemObject.h"
#include "Engine/Gr/GrBound.h"
#include "Kits/Occlusion/OcclusionKit.h"

#include <cstdint>

class CIGrScene;

using GrComputeCallback = void (*)(void* userData);

enum : uint32_t {
    GR_COMPUTE_SKIP_RENDER_FLAG_10 = 0x1,      // not in views with render flag 0x10
    GR_COMPUTE_SKIP_RENDER_FLAG_200000 = 0x4,  // not in pipeline runs with 0x200000
};

enum : uint32_t {
    GR_RENDER_FLAG_10 = 0x10,
    GR_RENDER_FLAG_200000 = 0x200000,
};

class CIGrCompute final : public CRefObject, public CGrMemObject {
public:
    CIGrCompute(GrComputeCallback callback, void* userData, uint32_t flags);

    TLink<CIGrCompute> m_sceneLink;
    GrBound m_bound = {};
    GrComputeCallback m_callback;
    void* m_userData;
    uint32_t m_flags;
    CIGrScene* m_scene = nullptr;
    uint32_t m_stamp = 0;
    Umbra::Object* m_occlusion = nullptr;

private:
    ~CIGrCompute() override;
};

// With one reference; the callback must not be null (null answers null).
CIGrCompute* GrComputeCreate(GrComputeCallback callback, void* userData, uint32_t flags);
// Joins the end of the scene's compute list (also when already in it), or
// leaves any with null.
void GrComputeSetScene(CIGrCompute* compute, CIGrScene* scene);
void GrComputeSetBoundsBox(CIGrCompute* compute, const Vec3& min, const Vec3& max);
// The box around the sphere; the bound's radius is the box's half diagonal.
void GrComputeSetBoundsSphere(CIGrCompute* compute, const Vec3& centre, float radius);
void GrComputeGetBounds(const CIGrCompute* compute, Vec3* min, Vec3* max);
// The pipeline's run.
void GrComputeRun(CIGrCompute* compute, uint32_t renderFlags);
// The scene pass's run: without planes every bound passes.
void GrComputeRunIfVisible(CIGrCompute* compute, uint32_t renderFlags, const Plane* planes,
                           float depthSpan);

// The process-wide frame stamp: 1 at start, never 0; the device advances
// it once per presented frame.
void GrComputeAdvanceStamp();
uint32_t GrComputeGetStamp();
// Sets the stamp (0 becomes 1), as after that many frames.
void IGrComputeSetStamp(uint32_t stamp);
