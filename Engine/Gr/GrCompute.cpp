/*
 * Runs callbacks at most once per stamp value and keeps an occlusion object in step with each
 * one's bound. Both run functions filter by render flags and compare the object's stamp with the
 * shared counter; GrComputeCall then marks the object and calls back. Changing the scene or the
 * bound ends in GrComputeUpdateOcclusion, which makes or moves the occlusion object. Advancing the
 * counter lets every object run again without visiting any of them.
 */
#include "Engine/Gr/GrCompute.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDevOcclusion.h"
#include "Engine/Gr/GrScene.h"

namespace {

// New objects carry stamp 0, so starting at 1 makes them count as not yet run.
uint32_t s_computeStamp = 1;

// Makes the occlusion object on first use, then places it on the bound's box.
// A compute that runs during a resolve (a model's animate step moving its
// own bounds) has its placing queued until the resolve ends; an object is
// never made then, and the next update outside a resolve makes it.
void GrComputeUpdateOcclusion(CIGrCompute* compute) {
    if (!compute->m_occlusion) {
        if (IGrDeviceUmbraIsResolving())
            return;
        // The user pointer stores the address plus 1, so the low bit must be free to serve as the
        // tag.
        ASSERT(!(reinterpret_cast<uintptr_t>(compute) & 1));
        // One device reference goes with each occlusion object; the destructor gives it back after
        // releasing the object.
        IGrDeviceUmbraAddRef();
        compute->m_occlusion = new Umbra::Object(IGrDeviceUmbraGetObbModel());
        compute->m_occlusion->SetUserPointer(reinterpret_cast<uintptr_t>(compute) + 1);
        compute->m_occlusion->SetProperty(Umbra::OBJECT_PROPERTY_OCCLUDER, true);
    }
    Vec3 min;
    Vec3 max;
    GrComputeGetBounds(compute, &min, &max);
    IGrDeviceUmbraSetBounds(compute->m_occlusion, compute->m_scene, min, max);
}

bool GrComputeRanThisFrame(const CIGrCompute* compute) {
    return compute->m_stamp == s_computeStamp;
}

void GrComputeCall(CIGrCompute* compute) {
    // The stamp is set before the call, so a callback that leads back to this object's run in the
    // same frame does not recurse.
    compute->m_stamp = s_computeStamp;
    compute->m_callback(compute->m_userData);
}

bool GrComputeSkipsView(const CIGrCompute* compute, uint32_t renderFlags) {
    return (compute->m_flags & GR_COMPUTE_SKIP_RENDER_FLAG_10) && (renderFlags & GR_RENDER_FLAG_10);
}

}  // namespace

CIGrCompute::CIGrCompute(GrComputeCallback callback, void* userData, uint32_t flags)
    : m_callback(callback), m_userData(userData), m_flags(flags) {}

CIGrCompute::~CIGrCompute() {
    if (m_scene)
        m_scene->DecRef();
    if (m_occlusion) {
        IGrDeviceUmbraReleaseObject(m_occlusion);
        IGrDeviceUmbraRelease();
    }
    m_sceneLink.Unlink();
}

CIGrCompute* GrComputeCreate(GrComputeCallback callback, void* userData, uint32_t flags) {
    ASSERT(callback);
    if (!callback)
        return nullptr;
    CIGrCompute* compute = new CIGrCompute(callback, userData, flags);
    compute->IncRef();
    return compute;
}

void GrComputeSetScene(CIGrCompute* compute, CIGrScene* scene) {
    if (scene != compute->m_scene) {
        // The new scene gains its reference before the old one loses its own.
        if (scene)
            scene->IncRef();
        if (compute->m_scene)
            compute->m_scene->DecRef();
        compute->m_scene = scene;
    }
    // This runs for an unchanged scene too, which moves the object to the end of the list without
    // another reference.
    if (scene)
        GrSceneAddCompute(scene, compute);
    else
        compute->m_sceneLink.Unlink();
    // The update reads m_scene for the placing, so it has to follow the assignment.
    GrComputeUpdateOcclusion(compute);
}

void GrComputeSetBoundsBox(CIGrCompute* compute, const Vec3& min, const Vec3& max) {
    GrBoundSetBox(&compute->m_bound, min, max);
    GrComputeUpdateOcclusion(compute);
}

void GrComputeSetBoundsSphere(CIGrCompute* compute, const Vec3& centre, float radius) {
    const Vec4 sphere = {centre.x, centre.y, centre.z, radius};
    GrBoundSetSpheres(&compute->m_bound, 1, &sphere);
    GrComputeUpdateOcclusion(compute);
}

void GrComputeGetBounds(const CIGrCompute* compute, Vec3* min, Vec3* max) {
    *min = compute->m_bound.m_centre - compute->m_bound.m_boxExtent;
    *max = compute->m_bound.m_centre + compute->m_bound.m_boxExtent;
}

void GrComputeRun(CIGrCompute* compute, uint32_t renderFlags) {
    if (GrComputeSkipsView(compute, renderFlags))
        return;
    // The scene pass has no such test, so an object with this flag can still run there.
    if ((compute->m_flags & GR_COMPUTE_SKIP_RENDER_FLAG_200000) &&
        (renderFlags & GR_RENDER_FLAG_200000))
        return;
    if (!GrComputeRanThisFrame(compute))
        GrComputeCall(compute);
}

void GrComputeRunIfVisible(CIGrCompute* compute, uint32_t renderFlags, const Plane* planes,
                           float depthSpan) {
    if (GrComputeSkipsView(compute, renderFlags) || GrComputeRanThisFrame(compute))
        return;
    // A failed frustum test leaves the stamp alone, so a later view in the same frame can still
    // run the object.
    if (!planes || GrBoundTestFrustum(compute->m_bound, planes, depthSpan, nullptr))
        GrComputeCall(compute);
}

void GrComputeAdvanceStamp() {
    // After 0xFFFFFFFF the increment gives 0, which would match objects that have never run, so
    // the counter goes on to 1.
    if (!++s_computeStamp)
        s_computeStamp = 1;
}

uint32_t GrComputeGetStamp() {
    return s_computeStamp;
}

void IGrComputeSetStamp(uint32_t stamp) {
    s_computeStamp = stamp ? stamp : 1;
}
