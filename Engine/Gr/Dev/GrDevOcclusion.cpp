#include "Engine/Gr/Dev/GrDevOcclusion.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Engine/Gr/GrBound.h"
#include "Engine/Gr/GrScene.h"

#include <algorithm>

namespace {

struct GrOcclusionOp {
    Umbra::Object* object;
    CIGrScene* scene;  // held by the object's owner while queued
    Vec3 min;
    Vec3 max;
    bool isEnable;
    bool enable;
};

uint32_t s_umbraRefCount = 0;
Umbra::Model* s_umbraModel = nullptr;
bool s_umbraResolving = false;
TFArray<GrOcclusionOp> s_umbraOpsPending;

void GrDevOcclusionPlace(Umbra::Object* object, CIGrScene* scene, const Vec3& min,
                         const Vec3& max) {
    Matrix m = {};
    m.m[0][0] = std::max(max.x - min.x, 1.0f);
    m.m[1][1] = std::max(max.y - min.y, 1.0f);
    m.m[2][2] = std::max(max.z - min.z, 1.0f);
    m.m[3][0] = min.x;
    m.m[3][1] = min.y;
    m.m[3][2] = min.z;
    m.m[3][3] = 1;
    object->SetObjectToCellMatrix(m);
    GrBound bound = {};
    GrBoundSetBox(&bound, min, max);
    object->SetCell(scene ? GrSceneGetCellForBound(scene, bound) : nullptr);
}

void GrDevOcclusionApply(const GrOcclusionOp& op) {
    if (op.isEnable)
        op.object->SetProperty(Umbra::OBJECT_PROPERTY_ENABLED, op.enable);
    else
        GrDevOcclusionPlace(op.object, op.scene, op.min, op.max);
}

}  // namespace

void GrDevOcclusionAcquire() {
    if (!s_umbraRefCount++)
        s_umbraModel = new Umbra::Model({0, 0, 0}, {1, 1, 1});
}

void GrDevOcclusionRelease() {
    ASSERT(s_umbraRefCount);
    if (!s_umbraRefCount || --s_umbraRefCount)
        return;
    ASSERT(!s_umbraOpsPending.Count());
    s_umbraOpsPending.Trim(0);
    delete s_umbraModel;
    s_umbraModel = nullptr;
}

const Umbra::Model* GrDevGetOcclusionModel() {
    return s_umbraModel;
}

void IGrDeviceUmbraBeginResolve() {
    s_umbraResolving = true;
}

void IGrDeviceUmbraEndResolve() {
    s_umbraResolving = false;
    for (const GrOcclusionOp& op : s_umbraOpsPending)
        GrDevOcclusionApply(op);
    s_umbraOpsPending.Trim(0);
}

bool IGrDeviceUmbraIsResolving() {
    return s_umbraResolving;
}

void IGrDeviceUmbraSetObjectBox(Umbra::Object* object, CIGrScene* scene, const Vec3& min,
                                const Vec3& max) {
    const GrOcclusionOp op = {object, scene, min, max, false, false};
    if (s_umbraResolving)
        s_umbraOpsPending.Add(op);
    else
        GrDevOcclusionApply(op);
}

uint32_t IGrDeviceUmbraSetObjectEnabled(Umbra::Object* object, bool enable) {
    const GrOcclusionOp op = {object, nullptr, {}, {}, true, enable};
    if (s_umbraResolving)
        s_umbraOpsPending.Add(op);
    else
        GrDevOcclusionApply(op);
    return enable ? 2 : 1;
}

void IGrDeviceUmbraReleaseObject(Umbra::Object* object) {
    ASSERT(!s_umbraResolving);
    uint32_t kept = 0;
    for (const GrOcclusionOp& op : s_umbraOpsPending) {
        if (op.object != object)
            s_umbraOpsPending[kept++] = op;
    }
    s_umbraOpsPending.Trim(kept);
    delete object;
}
