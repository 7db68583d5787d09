/*
 * Starts and stops the occlusion kit for a counted set of users and changes the kit's objects on
 * their behalf. Placement and enabling go through one function that either acts at once or,
 * between the begin and end of a resolve, appends to a queue that the end replays in order.
 * Releasing an object first takes its entries out of that queue. The count, the resolving flag,
 * the queue and the shared box model are file-wide state without locking.
 */
#include "Engine/Gr/Dev/GrDevOcclusion.h"
#include "Engine/Gr/Dev/GrDevOcclusionInt.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/GrBound.h"
#include "Engine/Gr/GrScene.h"

#include <algorithm>

namespace {

// What the kit asks of the renderer: logs, memory and the device's queries.
class CIGrServices final : public Umbra::LibraryDefs::Services {
public:
    // Passed as an argument, not as the format, so percent signs in the kit's text are printed as
    // they are.
    void Error(const char* text) override { LogMsg(LOG_SEVERITY_ERROR, "%s", text); }
    void* Allocate(size_t bytes) override {
        return MemAllocDefaultAlign(GR_UMBRA_MEM_ARENA, unsigned(bytes), false, __FILE__, __LINE__,
                                    GR_UMBRA_MEM_CATEGORY, 0);
    }
    void Release(void* block) override { MemFree(block); }
    // False tells the kit that it got no query: the index is negative, there is no immediate
    // interface, or the interface could not create it.
    bool AllocateQuery(int32_t index) override {
        ASSERTMSG(index >= 0, "index >= 0");
        IGrDdi* ddi = DdiGet();
        return index >= 0 && ddi && ddi->CreateQuery(uint32_t(index));
    }
    void ReleaseQuery(int32_t index) override {
        ASSERTMSG(index >= 0, "index >= 0");
        if (IGrDdi* ddi = DdiGet(); ddi && index >= 0)
            ddi->ReleaseQuery(uint32_t(index));
    }
};

// One deferred change. The scene and the box matter only for GR_UMBRA_OP_SET_BOUNDS; the enabling
// kinds leave them null and zero.
struct GrOcclusionOp {
    uint32_t kind;  // GR_UMBRA_OP_*
    Umbra::Object* object;
    CIGrScene* scene;  // held by the object's owner while queued
    Vec3 min;
    Vec3 max;
};

CIGrServices s_umbraServices;
uint32_t s_umbraRefCount = 0;
Umbra::Model* s_umbraObbModel = nullptr;
bool s_umbraResolving = false;
TFArray<GrOcclusionOp> s_umbraOpsPending;

void GrDevOcclusionPlace(Umbra::Object* object, CIGrScene* scene, const Vec3& min, const Vec3& max) {
    // Scale goes on the diagonal and the move in the last row. A box from (2, 0, 5) to (6, 0, 8)
    // gets the scales 4, 1 and 3 and the move (2, 0, 5); the flat y axis is raised to 1 so that
    // the matrix never loses an axis.
    Matrix m = {};
    m.m[0][0] = std::max(max.x - min.x, 1.0f);
    m.m[1][1] = std::max(max.y - min.y, 1.0f);
    m.m[2][2] = std::max(max.z - min.z, 1.0f);
    m.m[3][0] = min.x;
    m.m[3][1] = min.y;
    m.m[3][2] = min.z;
    m.m[3][3] = 1;
    object->SetObjectToCellMatrix(m);
    // The cell is looked up with the box as given, not with the one widened for the matrix.
    GrBound bound = {};
    GrBoundSetBox(&bound, min, max);
    object->SetCell(scene ? GrSceneGetCellForBound(scene, bound) : nullptr);
}

// Carries the operation out now, or queues it while resolving.
void GrDevOcclusionDo(const GrOcclusionOp& op) {
    if (s_umbraResolving)
        s_umbraOpsPending.Add(op);
    else if (op.kind == GR_UMBRA_OP_SET_BOUNDS)
        GrDevOcclusionPlace(op.object, op.scene, op.min, op.max);
    else
        op.object->SetProperty(Umbra::OBJECT_PROPERTY_ENABLED, op.kind == GR_UMBRA_OP_ENABLE);
}

}  // namespace

void IGrDeviceUmbraAddRef() {
    // Only the step from 0 to 1 goes on to start the kit.
    if (s_umbraRefCount++)
        return;
    Umbra::Library::Init(&s_umbraServices);
    s_umbraObbModel = new Umbra::Model({0, 0, 0}, {1, 1, 1});
}

void IGrDeviceUmbraRelease() {
    ASSERTMSG(s_umbraRefCount, "s_umbraRefCount");
    // The zero test comes first, so an unmatched release returns without wrapping the count.
    if (!s_umbraRefCount || --s_umbraRefCount)
        return;
    ASSERTMSG(s_umbraObbModel, "s_umbraObbModel");
    // The model is a kit object, so it goes before the kit is shut down at the end.
    delete s_umbraObbModel;
    s_umbraObbModel = nullptr;
    ASSERTMSG(!s_umbraOpsPending.Count(), "!s_umbraOpsPending.Head()");
    s_umbraOpsPending.Free();
    GrDevUmbraFreeLists();
    Umbra::Library::Exit();
}

const Umbra::Model* IGrDeviceUmbraGetObbModel() {
    return s_umbraObbModel;
}

void IGrDeviceUmbraFrameStep() {
    // A present may come while no user has the kit started.
    if (s_umbraRefCount)
        Umbra::Library::NextFrame();
}

void IGrDeviceUmbraBeginResolve() {
    s_umbraResolving = true;
}

void IGrDeviceUmbraEndResolve() {
    // Has to be cleared before the loop: otherwise each operation would be added again to the
    // array being walked instead of carried out.
    s_umbraResolving = false;
    for (const GrOcclusionOp& op : s_umbraOpsPending)
        GrDevOcclusionDo(op);
    s_umbraOpsPending.Trim(0);
}

bool IGrDeviceUmbraIsResolving() {
    return s_umbraResolving;
}

void IGrDeviceUmbraSetBounds(Umbra::Object* object, CIGrScene* scene, const Vec3& min, const Vec3& max) {
    GrDevOcclusionDo({GR_UMBRA_OP_SET_BOUNDS, object, scene, min, max});
}

uint32_t IGrDeviceUmbraSetEnabled(Umbra::Object* object, bool enable) {
    const uint32_t kind = enable ? GR_UMBRA_OP_ENABLE : GR_UMBRA_OP_DISABLE;
    GrDevOcclusionDo({kind, object, nullptr, {}, {}});
    // Answers the state asked for, also when the change is only queued.
    return kind;
}

void IGrDeviceUmbraReleaseObject(Umbra::Object* object) {
    ASSERT(!s_umbraResolving);
    // Compacts the queue in place and keeps its order. The write position never passes the read
    // position: for the entries A, B, A and a release of A, B moves to slot 0 and one entry is
    // kept.
    uint32_t kept = 0;
    for (const GrOcclusionOp& op : s_umbraOpsPending) {
        if (op.object != object)
            s_umbraOpsPending[kept++] = op;
    }
    s_umbraOpsPending.Trim(kept);
    // Deleted last, once no queued entry points to it.
    delete object;
}
