// The device as the occlusion kit's commander: visible objects are queued
// into the sort groups (or collected for a re-render, or run as compute
// objects), passes are rendered, and queries, test geometry and debug
// lines go to the immediate interface.

#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/Dev/GrDevOcclusionInt.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrModelQueue.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"

#include "Core/Platform/Common/Log.h"

#include <cmath>
#include <cstring>

namespace {

enum : uint32_t {
    GR_UMBRA_FEATURES = 0xFFFFFFFF,  // every feature bit of the queue
    GR_UMBRA_DEBUG_FLAT = 0x2,       // debug render mode: clear depth, no lighting
    GR_UMBRA_RENDER_FLAT = 0x8,
    GR_UMBRA_MIRROR_OBJECT = 0x1,  // culling object mask of mirror records
};

// The plane a mirrored pass clips with.
constexpr float GR_UMBRA_MIRROR_PLANE[1][4] = {{0, 0, -1, 4}};

class CGrDevCommander final : public Umbra::Commander {
public:
    void Command(uint32_t code) override;
};

CGrDevCommander s_umbraCommander;
// Shared with the resolve through GrDevUmbraState: the flags steer the commands, and the arrays
// collect what they report.
GrUmbraState s_umbraState;

uint32_t GrDevUmbraStamp() {
    // Needs an active device. Records queued in the current pass carry this number in drawMark.
    return GrDevActive()->m_frameStamp;
}

void GrDevUmbraCloseOcclusionZone() {
    // The flag makes a second call harmless. Both the end of a query batch and the start of the
    // colour pass call this, and the timing zone may be ended just once.
    if (!s_umbraState.occlusionZone)
        return;
    s_umbraState.occlusionZone = false;
    GrPerfEnd();
}

// The record's depth in the view: negative in front of the eye's plane.
float GrDevUmbraDepth(const GrSubmodel& record) {
    // Required by the call, not used here.
    float span = 0;
    const Vec4 row = GrFrustumGetDepthRow(GrDevGetRenderState()->frustum, &span);
    const Vec3& c = record.bound.m_centre;
    // The depth row applied to the bound's centre as a point. With a row of (0, 0, 1, -10) and a
    // centre at z = 4 the result is -6.
    return row.x * c.x + row.y * c.y + row.z * c.z + row.w;
}

uint32_t GrDevUmbraQueuedCount() {
    uint32_t count = 0;
    // The total over all groups lets GrDevUmbraQueueRecord tell whether a record was really added.
    const GrSortList* groups = GrDevGetSortGroups();
    for (uint32_t group = 0; group < GR_SORTS; ++group)
        count += groups[group].Count();
    return count;
}

// Queues the record when its pass flags meet the camera's.
bool GrDevUmbraQueue(GrSubmodel* record) {
    return (GrDevGetRenderState()->visibilityMask & record->flags & GrSubmodel::PASS_FLAG_MASK) &&
           GrDevUmbraQueueRecord(record);
}

// Whether a mirrored pass skips the record (or collects it in list A).
bool GrDevUmbraMirrorSkips(uint32_t code, GrSubmodel* record, const Umbra::Object& object) {
    // Mirror records are never drawn in the mirrored pass itself. They are kept in list A for
    // later, and true tells the caller to go no further.
    if (object.GetMask() & GR_UMBRA_MIRROR_OBJECT) {
        s_umbraState.lists[GR_UMBRA_LIST_A].Add(record);
        return true;
    }
    // The mirrored colour pass begins with a new stamp, so a record queued just before under 7 is
    // seen here under 8 and matches stamp - 1. It is skipped only if its depth is negative too.
    // For the checked command the depth alone decides, and a record at 0 or above is skipped.
    if (code == Umbra::COMMAND_INSTANCE_VISIBLE)
        return record->drawMark == GrDevUmbraStamp() - 1 && GrDevUmbraDepth(*record) < 0;
    return GrDevUmbraDepth(*record) >= 0;
}

void GrDevUmbraVisible(uint32_t code, const Umbra::Commander& kit) {
    const Umbra::Object* object = kit.GetInstanceObject();
    const uintptr_t user = kit.GetInstanceUserPointer();
    if (!object || !user)
        return;
    // Compute objects and records share the user pointer, told apart by the lowest bit, which
    // aligned addresses leave free. A value of 0x1001 is the compute object at 0x1000. It is only
    // collected here and runs later.
    if (user & 1) {
        s_umbraState.computes.Add(reinterpret_cast<CIGrCompute*>(user - 1));
        return;
    }
    GrSubmodel* record = reinterpret_cast<GrSubmodel*>(user);
    // Records with the special shader key are taken only from the plain visible command, not from
    // the checked one.
    if (code == Umbra::COMMAND_INSTANCE_VISIBLE_CHECKED &&
        GrSubmodelGetShaderKey(record->renderData) == GR_MODEL_SPECIAL_SHADER_KEY)
        return;
    if ((s_umbraState.flags & GR_UMBRA_FLAG_MIRROR) && GrDevUmbraMirrorSkips(code, record, *object))
        return;
    // The kit may report a record more than once in a pass. The mark drops the repeats until the
    // stamp moves on.
    if (record->drawMark == GrDevUmbraStamp())
        return;
    // List B gets only records that were really queued, so a re-render matches what was drawn.
    if (GrDevUmbraQueue(record) && (s_umbraState.flags & GR_UMBRA_FLAG_COLLECT_B))
        s_umbraState.lists[GR_UMBRA_LIST_B].Add(record);
}

void GrDevUmbraCloseSubFrame() {
    // The sub-frame may already be closed by the time the pass has been rendered.
    if (GrDevActive()->InSubFrame())
        GrDevCloseSubFrame();
}

// A pass of the visible records, under the mirror's clip plane when mirrored.
void GrDevUmbraRenderPass() {
    GrPerfBegin("GrDevRender");
    CIGrDevice& device = *GrDevActive();
    GrDevOpenSubFrame(device);
    const uint32_t flags = s_umbraState.flags;
    const bool mirror = flags & GR_UMBRA_FLAG_MIRROR;
    // The device's planes are copied before the mirror plane replaces them, all rows and not just
    // those in use, and are put back after drawing while the sub-frame is still open.
    uint32_t savedCount = 0;
    float saved[GR_MAX_CLIP_PLANES][4] = {};
    if (mirror) {
        savedCount = device.m_clipPlaneCount;
        std::memcpy(saved, device.m_clipPlane, sizeof(saved));
        GrDevSetClipPlanes(1, GR_UMBRA_MIRROR_PLANE);
    }
    const bool flat = GrDevGetRenderState()->debugRenderMode & GR_UMBRA_DEBUG_FLAT;
    GrDevRenderSubmodels(GR_SORTS, flat ? flags | GR_UMBRA_RENDER_FLAT : flags);
    if (mirror)
        GrDevSetClipPlanes(savedCount, saved);
    GrDevUmbraCloseSubFrame();
    // The next pass must start with empty groups, which the start of the colour pass asserts.
    GrDevEmptySortGroups();
    GrPerfEnd();
}

void GrDevUmbraColorPassBegin() {
    // Ended before the zones below are opened, so that the timing zones nest properly.
    GrDevUmbraCloseOcclusionZone();
    ASSERTMSG(GrDevSortGroupsEmpty(), "s_sort[sortGroup].Count() == 0");
    // A new stamp lets records already queued in the depth pass be queued again for colour. That
    // is wanted in the flat debug mode, which clears depth and stencil first, and in a mirrored
    // pass. In other cases the stamp stays, and records marked with it are passed over.
    if (GrDevGetRenderState()->debugRenderMode & GR_UMBRA_DEBUG_FLAT) {
        GrDevClear(GR_CLEAR_DEPTH | GR_CLEAR_STENCIL, nullptr);
        GrDevUmbraNextStamp();
    } else if (s_umbraState.flags & GR_UMBRA_FLAG_MIRROR) {
        GrDevUmbraNextStamp();
    }
    GrPerfBegin("GrCompute");
    // Runs whatever the query waits have not used up, so no compute object is left when colour
    // drawing starts.
    GrDevUmbraRunComputes();
    GrPerfEnd();
    // Stays open over the whole pass; the colour pass end command closes it.
    GrPerfBegin("GrColorPass");
}

void GrDevUmbraDepthPassEnd() {
    // Unlike GrDevUmbraRenderPass, this sets no clip plane and ignores the flat debug mode. The
    // last call ends the zone opened by the depth pass begin command.
    GrDevOpenSubFrame();
    GrDevRenderSubmodels(GR_SORTS, s_umbraState.flags);
    GrDevUmbraCloseSubFrame();
    GrDevEmptySortGroups();
    GrPerfEnd();
}

void GrDevUmbraMatrices(const Umbra::Commander& kit) {
    if (IGrDdi* ddi = DdiGet())
        ddi->SetTransform(kit.GetObjectToCamera(), kit.GetProjection());
    if (!(s_umbraState.flags & GR_UMBRA_FLAG_DEBUG_LINES))
        return;
    // One pair is kept for all collected lines, so the latest matrices win.
    s_umbraState.lineView = kit.GetObjectToCamera();
    s_umbraState.lineProjection = kit.GetProjection();
}

uint32_t GrDevUmbraChannel(float value) {
    // Maps 0 to 1 onto a byte with halves rounded up: 0.5 gives 127.5 and so 128, and 1 gives 255.
    return uint32_t(std::lround(value * 255.0f)) & 0xFF;
}

void GrDevUmbraLine(const Umbra::Line& line) {
    if (!(s_umbraState.flags & GR_UMBRA_FLAG_DEBUG_LINES))
        return;
    const Vec4& c = line.colour;
    // Alpha comes from w and goes on top. The colour (1, 0.5, 0) with w = 1 packs to 0xFFFF8000.
    const uint32_t colour = GrDevUmbraChannel(c.w) << 24 | GrDevUmbraChannel(c.x) << 16 |
                            GrDevUmbraChannel(c.y) << 8 | GrDevUmbraChannel(c.z);
    s_umbraState.lines.Add({line.a, colour});
    s_umbraState.lines.Add({line.b, colour});
}

// Polls without waiting; while it is not ready and the kit may wait, the
// compute objects fill the time, then the wait itself.
void GrDevUmbraQueryResult(IGrDdi* ddi, Umbra::Commander* kit) {
    const Umbra::Query& query = kit->GetQuery();
    const uint32_t index = uint32_t(query.index);
    uint32_t pixels = 0;
    // The second argument chooses between polling and waiting; here it only polls.
    bool ready = ddi->GetQueryResult(index, false, &pixels);
    // Each round runs one compute object and polls again, so useful work is done at the price of
    // checking the result a little later. With two objects collected and a result that arrives
    // during the first, the second is left for the colour pass.
    while (!ready && query.wait && s_umbraState.computes.Count()) {
        GrPerfBegin("GrDevCompute");
        GrDevUmbraRunLastCompute();
        GrPerfEnd();
        GrPerfBegin("GrDevOccWait");
        ready = ddi->GetQueryResult(index, false, &pixels);
        GrPerfEnd();
    }
    // Reached without a result only when no compute object is left to fill the time.
    if (!ready && query.wait) {
        GrPerfBegin("GrDevOccWait");
        ready = ddi->GetQueryResult(index, true, &pixels);
        GrPerfEnd();
    }
    // Always answered, also with a result that is not ready when the kit did not ask to wait.
    kit->SetQueryResult(ready, pixels);
}

// The query commands; without an immediate interface a query answers
// ready and visible.
void GrDevUmbraQuery(uint32_t code, Umbra::Commander* kit) {
    IGrDdi* ddi = DdiGet();
    const Umbra::Query& query = kit->GetQuery();
    // The first query of a batch opens the zone and later ones share it, until the batch end or
    // the colour pass closes it.
    if (code == Umbra::COMMAND_QUERY_BEGIN && !s_umbraState.occlusionZone) {
        GrPerfBegin("GrOcclusion");
        s_umbraState.occlusionZone = true;
    }
    // Answering visible means that nothing is culled for want of a query. A negative index is
    // caught here too, before it is converted to unsigned.
    if (!ddi || query.index < 0) {
        kit->SetQueryResult(true, GR_DDI_QUERY_VISIBLE_PIXELS);
        return;
    }
    const uint32_t index = uint32_t(query.index);
    if (code == Umbra::COMMAND_QUERY_BEGIN)
        ddi->BeginQuery(index);
    else if (code == Umbra::COMMAND_QUERY_END)
        ddi->EndQuery(index);
    else if (code == Umbra::COMMAND_QUERY_RESULT)
        GrDevUmbraQueryResult(ddi, kit);
    else
        ddi->DrawTriangles(query.vertexCount, query.vertices, query.triangleCount, query.indices);
}

// Entry point for all of the kit's commands. Passes come as begin and end pairs whose timing zones
// are opened in one command and closed in another, so the pairs must stay matched; visible objects
// reported in between fill the sort groups that the end draws.
void CGrDevCommander::Command(uint32_t code) {
    switch (code) {
    case Umbra::COMMAND_QUERY_BATCH_END:
        GrDevUmbraCloseOcclusionZone();
        break;
    case Umbra::COMMAND_MATRICES_CHANGED:
        GrDevUmbraMatrices(*this);
        break;
    case Umbra::COMMAND_INSTANCE_VISIBLE:
    case Umbra::COMMAND_INSTANCE_VISIBLE_CHECKED:
        GrDevUmbraVisible(code, *this);
        break;
    case Umbra::COMMAND_TEXT_MESSAGE:
        LogMsg(LOG_SEVERITY_DEBUG, "%s", GetText());
        break;
    case Umbra::COMMAND_DRAW_LINE_3D:
        GrDevUmbraLine(GetLine());
        break;
    case Umbra::COMMAND_QUERY_BEGIN:
    case Umbra::COMMAND_QUERY_END:
    case Umbra::COMMAND_QUERY_RESULT:
    case Umbra::COMMAND_QUERY_DRAW_TEST_DEPTH:
        GrDevUmbraQuery(code, this);
        break;
    case Umbra::COMMAND_RENDER_PASS:
        GrDevUmbraRenderPass();
        break;
    case Umbra::COMMAND_COLOR_PASS_END:
        // The same drawing as a plain render pass, then the zone opened at the start of the colour
        // pass is ended.
        GrDevUmbraRenderPass();
        GrPerfEnd();
        break;
    case Umbra::COMMAND_DEPTH_PASS_BEGIN:
        GrPerfBegin("GrDepthPass");
        // A fresh stamp, so that records marked in earlier passes can be queued again.
        GrDevUmbraNextStamp();
        break;
    case Umbra::COMMAND_COLOR_PASS_BEGIN:
        GrDevUmbraColorPassBegin();
        break;
    case Umbra::COMMAND_DEPTH_PASS_END:
        GrDevUmbraDepthPassEnd();
        break;
    default:
        break;
    }
}

}  // namespace

// Skips 0, as the model lists do.
uint32_t GrDevUmbraNextStamp() {
    CIGrDevice& device = *GrDevActive();
    // After 0xFFFFFFFF the counter wraps to 0 and is moved on to 1, so a drawMark of 0 never
    // matches a stamp handed out here.
    if (!++device.m_frameStamp)
        ++device.m_frameStamp;
    return device.m_frameStamp;
}

bool GrDevUmbraQueueRecord(GrSubmodel* record) {
    // Success is judged by the change in the queued total. With 12 entries before and 12 after,
    // nothing was added: the record stays unmarked and can be tried again under the same stamp.
    const uint32_t before = GrDevUmbraQueuedCount();
    const uint32_t stamp = GrDevUmbraStamp();
    GrModelDdiQueueRender(record, GrDevGetRenderState()->frustum, stamp, GR_UMBRA_FEATURES, s_umbraState.flags,
                          GrDevGetSortGroups());
    if (GrDevUmbraQueuedCount() == before)
        return false;
    record->drawMark = stamp;
    return true;
}

GrUmbraState& GrDevUmbraState() {
    return s_umbraState;
}

void GrDevUmbraRunLastCompute() {
    // Takes the object added last. The list must not be empty, which both callers check first.
    GrComputeRun(s_umbraState.computes.Pop(), s_umbraState.flags);
}

void GrDevUmbraRunComputes() {
    while (s_umbraState.computes.Count())
        GrDevUmbraRunLastCompute();
}

void GrDevUmbraFreeLists() {
    // Called when the last user lets go of the occlusion services.
    s_umbraState.computes.Free();
    for (TFArray<GrSubmodel*>& list : s_umbraState.lists)
        list.Free();
    s_umbraState.lines.Free();
}

Umbra::Commander* IGrDeviceUmbraGetCommander() {
    return &s_umbraCommander;
}

void IGrDeviceUmbraCommand(uint32_t code) {
    s_umbraCommander.Command(code);
}

uint32_t IGrDeviceUmbraGetListCount(uint32_t list) {
    // An unknown list counts as empty, so a caller's loop over it simply does nothing.
    return list < GR_UMBRA_LISTS ? s_umbraState.lists[list].Count() : 0;
}

GrSubmodel* IGrDeviceUmbraGetListRecord(uint32_t list, uint32_t index) {
    // The list is checked first because the second test indexes the array with it.
    if (list >= GR_UMBRA_LISTS || index >= s_umbraState.lists[list].Count())
        return nullptr;
    return s_umbraState.lists[list][index];
}

uint32_t IGrDeviceUmbraGetComputeCount() {
    return s_umbraState.computes.Count();
}

uint32_t IGrDeviceUmbraGetLineCount() {
    // Each line adds two vertices, so six stored vertices are three lines.
    return s_umbraState.lines.Count() / 2;
}

const GrUmbraLineVertex* IGrDeviceUmbraGetLineVertices() {
    // Points into the live array, not to a copy.
    return s_umbraState.lines.Ptr();
}
