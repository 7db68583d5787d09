// A camera render through the occlusion kit: the culling camera's flags
// from metric 7, the kit's resolve with the device as commander (or a
// re-render of a cached visible list), the debug lines, the deferred
// object changes and the compute objects left over.

#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dev/GrDevOcclusionInt.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrScene.h"

namespace {

enum : uint32_t {
    GR_UMBRA_MASK_NO_SCENE_COMPUTE = 0x2,
    GR_UMBRA_CACHED = GR_RENDER_CACHED_A | GR_RENDER_CACHED_B,
};

uint32_t GrDevUmbraMetric() {
    return GrDevGetMetric(GR_METRIC_OCCLUSION);
}

void GrDevUmbraSetCamera(CIGrCamera* camera, uint32_t metric, uint32_t flags) {
    Umbra::Library::SetGlobalOption(Umbra::LIBRARY_OPTION_2, metric == 2);
    // Metric 0 or the flag is enough by itself to leave occlusion queries out. With metric 2 and
    // the flag, the library option above is still switched on.
    const bool noQueries = metric == 0 || (flags & GR_UMBRA_FLAG_NO_OCCLUSION);
    // Edits a copy of the parameters and sets it back, so the fields not touched here keep their
    // values.
    Umbra::CameraParameters parameters = camera->m_occlusion->GetParameters();
    const GrDevSize size = GrDevGetTargetSize();
    parameters.width = int32_t(size.width);
    parameters.height = int32_t(size.height);
    parameters.properties = noQueries ? GR_UMBRA_CULL_FRUSTUM : GR_UMBRA_CULL_OCCLUSION;
    camera->m_occlusion->SetParameters(parameters);
}


// Queues the cached list's records not yet queued in this pass, renders them.
void GrDevUmbraRerender(uint32_t flags) {
    const uint32_t stamp = GrDevUmbraNextStamp();
    // With GR_RENDER_NO_SORT nothing is queued here, and GrDevResolveCamera has not emptied the
    // groups either, so what an earlier pass kept with GR_RENDER_KEEP_GROUPS is rendered. If both
    // cached flags are set, list B is used.
    if (!(flags & GR_RENDER_NO_SORT)) {
        const TFArray<GrSubmodel*>& list =
            GrDevUmbraState().lists[flags & GR_RENDER_CACHED_B ? GR_UMBRA_LIST_B : GR_UMBRA_LIST_A];
        for (GrSubmodel* record : list) {
            // A queued record carries the stamp, so a record listed twice is queued once; one the
            // queue refused is tried again.
            if (record->drawMark != stamp)
                GrDevUmbraQueueRecord(record);
        }
    }
    GrDevRenderSubmodels(GR_SORTS, flags);
    if (!(flags & GR_RENDER_KEEP_GROUPS))
        GrDevEmptySortGroups();
}

void GrDevUmbraResolve(CIGrCamera* camera, uint32_t flags) {
    GrUmbraState& umbra = GrDevUmbraState();
    const GrDevRenderState& state = *GrDevGetRenderState();
    if ((flags & GR_UMBRA_FLAG_NO_OCCLUSION) && !(state.visibilityMask & GR_UMBRA_MASK_NO_SCENE_COMPUTE) &&
        camera->m_scene)
        GrSceneCompute(camera->m_scene, flags, state.frustum, 0);
    IGrDeviceUmbraBeginResolve();
    // A list is emptied here only by a pass that collects it anew; other passes leave it for a
    // later cached render.
    if (flags & GR_UMBRA_FLAG_COLLECT_B)
        umbra.lists[GR_UMBRA_LIST_B].Trim(0);
    if (flags & GR_UMBRA_FLAG_MIRROR)
        umbra.lists[GR_UMBRA_LIST_A].Trim(0);
    if (flags & GR_UMBRA_FLAG_DEBUG_LINES)
        umbra.lines.Trim(0);
    camera->m_occlusion->ResolveVisibility(IGrDeviceUmbraGetCommander());
}

void GrDevUmbraDrawLines(uint32_t metric, uint32_t flags) {
    const GrUmbraState& umbra = GrDevUmbraState();
    IGrDdi* ddi = DdiGet();
    if (!(flags & GR_RENDER_OCCLUSION_LINES) || (metric != 1 && metric != 2) || !umbra.lines.Count() || !ddi)
        return;
    ddi->SetTransform(umbra.lineView, umbra.lineProjection);
    // Two vertices make one line, so a count of 2 draws 1. The matrices are those stored with the
    // lines, not this camera's.
    ddi->DrawLines(umbra.lines.Count() / 2, umbra.lines.Ptr());
}

}  // namespace

void GrDevResolveCamera(CIGrCamera* camera, uint32_t flags) {
    ASSERTMSG(camera && camera->m_occlusion, "camera->m_occlusion");
    if (!camera || !camera->m_occlusion)
        return;
    GrUmbraState& umbra = GrDevUmbraState();
    // Entries left from before this render are dropped without being run, so GrDevUmbraRunComputes
    // below sees only what this render adds.
    umbra.computes.Trim(0);
    umbra.flags = flags;
    const uint32_t metric = GrDevUmbraMetric();
    GrDevUmbraSetCamera(camera, metric, flags);
    // The camera render has set the rest of the per-render state.
    GrDevGetRenderState()->renderFlags = flags | GR_UMBRA_RENDER_FLAG_ADDED;
    GrDevOpenSubFrame();
    if (!(flags & GR_RENDER_NO_SORT))
        GrDevEmptySortGroups();
    if (flags & GR_UMBRA_CACHED)
        GrDevUmbraRerender(flags);
    else
        GrDevUmbraResolve(camera, flags);
    GrDevUmbraDrawLines(metric, flags);
    // The resolve ends before the left-over compute objects run, because their callbacks may
    // change culling objects and changes asked for during a resolve are held back until it ends.
    IGrDeviceUmbraEndResolve();
    GrPerfBegin("GrDevRemainingCompute");
    GrDevUmbraRunComputes();
    GrPerfEnd();
    if (!(flags & GR_RENDER_KEEP_GROUPS))
        ASSERTMSG(GrDevSortGroupsEmpty(), "s_sort[sortGroup].Count() == 0");
}
