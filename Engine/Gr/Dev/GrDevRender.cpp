// The frame pipeline: the sort groups and the per-render state, camera and
// model-list renders, and the pass order in which the groups are emitted.

#include "Engine/Gr/Dev/GrDevRender.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/Cloud/GrCloud.h"
#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/Dev/GrDevOcclusionInt.h"
#include "Engine/Gr/Dev/GrDevRenderInt.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrWind.h"

#include <algorithm>
#include <functional>

namespace {

enum : uint32_t {
    GR_DEV_RENDER_DEBUG_MODE = 2,    // the device's debug mode that draws unlit
    GR_DEV_RENDER_DEBUG_UNLIT = 6,
    GR_DEV_RENDER_ALL_FEATURES = 0xFFFFFFFF,
    // One bit of the feature mask; GrDevSyncClouds derives the cloud switch from it.
    GR_DEV_RENDER_FEATURE_PARTICLES = 0x80000,
    GR_DEV_RENDER_STAGE = 3,
};

// Holds pointers to submodels it does not own, and they can stay from one render to the next. A
// submodel must be taken out through GrDevForgetSubmodels before its memory goes.
GrSortList s_sort[GR_SORTS];
// Belongs to the latest camera render: GrDevRenderResetState clears it, and the model queueing and
// the passes read it from here instead of taking parameters.
GrDevRenderState s_state;
// One working list shared by the scene and the model-list renders; each fills it anew, so its
// contents hold only until the next of them.
TFArray<CIGrModel*> s_models;

// Appends the non-empty groups first..last (empty when last < first).
void GrDevRenderChainGroups(GrDevChain* chain, uint32_t first, uint32_t last) {
    // Both ends are inclusive. Because empty groups are left out, a chain count of 0 means that
    // the pass has nothing to draw, which the callers test.
    for (uint32_t group = first; group <= last && group < GR_SORTS; ++group)
        if (s_sort[group].Count())
            chain->groups[chain->count++] = group;
}

void GrDevRenderSortGroups(uint32_t groups) {
    GrPerfBegin("GrSortSubmodelSortArrays");
    for (uint32_t group = 1; group < groups && group < GR_SORTS; ++group)
        GrDevSortGroup(group);
    GrPerfEnd();
}

// Whether a decal in front of the eye's plane (its box's min z + max z
// above 0) may have drawn over what the screen copy shows.
bool GrDevRenderDecalAboveZero() {
    for (const GrSubmodel* submodel : s_sort[GR_SORT_GROUP_DECAL])
        if (submodel->bound.m_centre.z > 0)
            return true;
    return false;
}

// The copy runs the queues: the commands so far execute before it and a
// new sub-frame takes the rest.
void GrDevRenderScreenCopy() {
    GrPerfBegin("GrScreenCopy");
    const bool reopen = GrDevActive()->InSubFrame();
    // GrDevCopySurface asserts that no sub-frame is open. One is opened again only if there was
    // one, so the caller finds the same state as before.
    if (reopen)
        GrDevCloseSubFrame();
    GrDevCopySurface(s_state.copySource, s_state.copyTarget);
    if (reopen)
        GrDevOpenSubFrame();
    GrPerfEnd();
}

void GrDevRenderZone(const char* zone, const GrDevChain& chain, uint32_t flags) {
    GrPerfBegin(zone);
    GrDevEmitChain(chain, flags);
    GrPerfEnd();
}

void GrDevRenderSetStageTexture(const CIGrTexture* texture) {
    // The texture stays bound after this, so the callers end their pass by setting stage 3 to
    // null.
    if (texture)
        GrDevSetTexture(texture, GR_DEV_RENDER_STAGE);
    else
        GrDevSetWhiteTexture();
}

// The pass after the opaque and decal ones: non-opaque items, then the
// distortions over a fresh copy of the screen.
void GrDevRenderTranslucent(const GrDevChain& nonOpaque, bool distortions, uint32_t flags) {
    // Emitted before the copy below, so that distortions show the non-opaque items as well.
    GrDevRenderZone("GrNonOpaqueSubs", nonOpaque, flags);
    // Without a copy target the distortion group is not drawn at all, even when it holds items.
    if (!distortions || !s_state.copyTarget)
        return;
    GrPerfBegin("GrDistortions");
    GrDevRenderScreenCopy();
    GrDevChain chain = {};
    GrDevRenderChainGroups(&chain, GR_SORT_GROUP_DISTORTION, GR_SORT_GROUP_DISTORTION);
    GrDevEmitChain(chain, flags);
    GrPerfEnd();
}

void GrDevRenderResetState(CIGrCamera* camera, uint32_t flags) {
    // Clears the copy and stage textures too, so a render that uses them must store them after
    // this call.
    s_state = {};
    s_state.renderFlags = flags;
    s_state.debugRenderMode = GrDevGetDebugMode() == GR_DEV_RENDER_DEBUG_MODE ? uint32_t(GR_DEV_RENDER_DEBUG_UNLIT) : 0;
    // Stands when there is no camera: all passes are visible and nothing is culled, as the frustum
    // stays null.
    s_state.visibilityMask = GR_CAMERA_ALL_PASSES;
    if (!camera)
        return;
    s_state.visibilityMask = GrCameraGetPassFlags(camera);
    s_state.frustum = GrCameraGetFrustum(camera);
    // Near and far stay 0 for a camera without a frustum.
    if (!s_state.frustum)
        return;
    float range[2] = {};
    GrCameraGetDepthRange(camera, range);
    s_state.nearValue = range[0];
    s_state.farValue = range[1];
}

// Opens the sub-frame of a model list, counts it and its models, and
// answers the list's new frame stamp.
uint32_t GrDevRenderBeginList(uint32_t count) {
    CIGrDevice& device = *GrDevActive();
    GrDevOpenSubFrame(device);
    GrPerfAddCounter(GR_COUNTER_MODELS_SUBMITTED, count);
    GrPerfAddCounter(GR_COUNTER_MODEL_LIST_RENDERS, 1);
    // The stamp skips 0 when it wraps: 0xFFFFFFFF goes to 0 and then to 1. The render functions
    // answer 0 for "nothing rendered", so a real stamp must not take that value.
    if (!++device.m_frameStamp)
        ++device.m_frameStamp;
    return device.m_frameStamp;
}

// The lights of the camera into the immediate interface, when there is one.
uint32_t GrDevRenderSetLights(CIGrCamera* camera, uint32_t flags) {
    IGrDdi* ddi = DdiGet();
    return ddi ? GrLightCollect(ddi, camera, flags) : 0;
}

void GrDevRenderSetWind(CIGrCamera* camera, uint32_t flags) {
    if (IGrDdi* ddi = DdiGet())
        GrWindCollect(ddi, camera, flags);
}

// Queues the models' submodels on the emptied groups and draws them in one
// sub-frame.
void GrDevRenderModels(uint32_t count, CIGrModel* const* models, uint32_t flags) {
    GrPerfBegin("GrDevRenderModels");
    const uint32_t stamp = GrDevRenderBeginList(count);
    GrPerfBegin("GrModelQueueRender");
    // With GR_RENDER_KEEP_GROUPS the submodels already in the groups stay and are drawn together
    // with the ones queued now.
    if (!(flags & GR_RENDER_KEEP_GROUPS))
        GrDevEmptySortGroups();
    // All models are queued before anything is drawn, because sorting and the pass order work
    // across the submodels of the whole list.
    for (uint32_t i = 0; i < count; ++i) {
        GrModelQueuePrefetch(models, count, i);
        GrModelQueueRenderSubmodels(models[i], s_state.frustum, stamp, GR_DEV_RENDER_ALL_FEATURES, flags,
                                    s_state.visibilityMask, s_sort);
    }
    GrPerfEnd();
    GrDevRenderSubmodels(GR_SORTS, flags);
    // GR_RENDER_NO_SORT alone starts with empty groups but leaves them filled, so their contents
    // are still there for a later render with GR_RENDER_KEEP_GROUPS. Otherwise no submodel
    // pointers outlive the draw.
    if (!(flags & (GR_RENDER_KEEP_GROUPS | GR_RENDER_NO_SORT)))
        GrDevEmptySortGroups();
    GrDevCloseSubFrame();
    GrPerfEnd();
}

void GrDevRenderView(CIGrCamera* camera, uint32_t flags) {
    // The camera is read without a test; the public renders have turned null away before. A camera
    // without occlusion draws all the models its scene hands over, subject to the frustum passed
    // along when they are queued.
    if (camera->m_occlusion)
        GrDevResolveCamera(camera, flags);
    else
        GrDevRenderSceneModels(camera, flags);
}

// The models that are models (id kind 7); others are asserted and left out.
void GrDevRenderCollectModels(uint32_t count, CIGrModel* const* models) {
    // The list is emptied before the input is read, so models must not point into s_models itself.
    s_models.SetCount(0);
    for (uint32_t i = 0; i < count; ++i) {
        CIGrModel* model = GrIdCast<CIGrModel>(models[i], DDI_ID_MODEL);
        if (model && model->IdType() == DDI_ID_MODEL)
            s_models.Add(model);
    }
}

}  // namespace

void GrDevRenderSceneModels(CIGrCamera* camera, uint32_t flags) {
    s_models.SetCount(0);
    // A camera without a scene gives an empty list, and the render still runs: the sub-frame opens
    // and closes and the frame stamp advances.
    if (CIGrScene* scene = GrCameraGetScene(camera)) {
        // The frustum comes from the shared state, so GrDevRenderResetState has to run for this
        // camera first.
        GrSceneCompute(scene, flags, s_state.frustum, 0);
        GrSceneGetModels(scene, &s_models);
    }
    GrDevRenderModels(s_models.Count(), s_models.Ptr(), flags);
}

GrDevRenderState* GrDevGetRenderState() {
    // The address stays the same for the whole run, but the contents change with the next camera
    // render.
    return &s_state;
}

GrSortList* GrDevGetSortGroups() {
    return s_sort;
}

void GrDevEmptySortGroups() {
    // Only the counts change; the submodels belong to others and are not touched.
    for (GrSortList& list : s_sort)
        list.SetCount(0);
}

void GrDevForgetSubmodels(const GrSubmodel* first, uint32_t count) {
    const GrSubmodel* end = first + count;
    const auto drop = [first, end](TFArray<GrSubmodel*>& list) {
        // The listed pointers can come from different arrays, for which a plain < has no specified
        // order; std::less orders them all.
        const std::less<const GrSubmodel*> before;
        uint32_t kept = 0;
        // Keeps what lies outside [first, end) and closes the gaps in place: {a, x, b, y} with x
        // and y in the range becomes {a, b}. Writing while iterating works because kept does not
        // run ahead of the element being read.
        for (GrSubmodel* submodel : list)
            if (before(submodel, first) || !before(submodel, end))
                list[kept++] = submodel;
        list.SetCount(kept);
    };
    for (GrSortList& list : s_sort)
        drop(list);
    for (TFArray<GrSubmodel*>& list : GrDevUmbraState().lists)
        drop(list);
}

bool GrDevSortGroupsEmpty() {
    return std::all_of(std::begin(s_sort), std::end(s_sort), [](const GrSortList& list) { return !list.Count(); });
}

void GrDevRenderSubmodels(uint32_t groups, uint32_t flags) {
    GrPerfBegin("GrDevRenderSubmodels");
    if (!(flags & GR_RENDER_NO_SORT))
        GrDevRenderSortGroups(groups);
    GrPerfBegin("GrDevCollectModels");
    const uint32_t decalGroup = GR_SORT_GROUP_DECAL;
    const uint32_t readerGroup = GR_SORT_GROUP_SCREEN_COPY_READERS;
    // The opaque-only flag cuts the range off before the decals, which also rules out distortions,
    // since the limit is then at most 7.
    const uint32_t limit = flags & GR_RENDER_OPAQUE_ONLY ? std::min(groups, decalGroup) : groups;
    const uint32_t last = std::min(limit, uint32_t(GR_SORT_GROUP_DISTORTION));  // one past the last
    const uint32_t first = flags & GR_RENDER_SKIP_OPAQUE ? decalGroup : uint32_t(GR_SORT_GROUP_FIRST_OPAQUE);
    GrDevChain opaque = {};
    GrDevChain decal = {};
    GrDevChain nonOpaque = {};
    // With 15 groups and no flags, last is 14 and first is 1: opaque takes 1..6, decal 7..7,
    // non-opaque 8..13, and group 14 is left to the distortions. Opaque-only gives last 7, so
    // decal becomes 7..6 and non-opaque 8..6, both empty. Skip-opaque gives first 7, so opaque
    // becomes 7..6 and is empty.
    GrDevRenderChainGroups(&opaque, first, std::min(last, decalGroup) - 1);
    GrDevRenderChainGroups(&decal, std::max(first, decalGroup), std::min(last, readerGroup) - 1);
    GrDevRenderChainGroups(&nonOpaque, std::max(first, readerGroup), last - 1);
    const bool distortions = limit > GR_SORT_GROUP_DISTORTION && s_sort[GR_SORT_GROUP_DISTORTION].Count();
    const bool readers = s_sort[GR_SORT_GROUP_SCREEN_COPY_READERS].Count() != 0;
    GrPerfEnd();
    GrPerfBegin("GrOpaqueSubs");
    GrDevSetNoiseTexture();
    GrDevEmitChain(opaque, flags);
    GrPerfEnd();
    // The stage texture is set after the opaque pass, and only when a later pass may want it.
    if (nonOpaque.count || distortions)
        GrDevRenderSetStageTexture(s_state.stageTexture);
    // Taken between the opaque items and the decals, so this copy shows the scene without decals.
    // Without a copy target even the force flag does nothing.
    if (s_state.copyTarget && (readers || (flags & GR_RENDER_FORCE_SCREEN_COPY)))
        GrDevRenderScreenCopy();
    GrDevRenderZone("GrDecalVolume", decal, flags);
    // Decals have drawn since the first copy. It is repeated only if something reads it and a
    // decal may have changed it, because each copy closes the sub-frame and runs the queues.
    if (readers && s_state.copyTarget && decal.count && GrDevRenderDecalAboveZero())
        GrDevRenderScreenCopy();
    GrDevRenderTranslucent(nonOpaque, distortions, flags);
    GrDevSetTexture(nullptr, GR_DEV_RENDER_STAGE);
    GrPerfEnd();
}

uint32_t GrDevRenderScene(CIGrCamera* camera, uint32_t flags) {
    CIGrDevice* device = GrDevActive();
    ASSERTMSG(camera, "cameraPtr");
    if (!device || !camera)
        return 0;
    // No model bounds wait here, but clouds are read only after their jobs.
    GrDevSyncClouds();
    // Leaves the copy target null, so renders through this function make no screen copies and draw
    // no distortions; GrDevRenderCameraTargets is the way to have them.
    GrDevRenderResetState(camera, flags);
    GrDevRenderView(camera, flags);
    return device->m_frameStamp;
}

uint32_t GrDevRenderCamera(CIGrCamera* camera, uint32_t flags) {
    CIGrDevice* device = GrDevActive();
    ASSERTMSG(camera, "cameraPtr");
    if (!device || !camera)
        return 0;
    GrDevSyncJobs();
    // The mask is 0x9E, so pass 0x4 skips the lights while pass 0x20 (0x20 & 0x9E is 0) still
    // collects them.
    if (!(flags & GR_RENDER_NO_LIGHTS_MASK))
        GrDevRenderSetLights(camera, flags);
    GrDevRenderSetWind(camera, flags);
    GrDevRenderScene(camera, flags);
    // Comes after the render because the batch items ask for their light masks while they are
    // emitted. It also runs when the flags skipped the lights.
    GrLightReset();
    return device->m_frameStamp;
}

uint32_t GrDevRenderCameraTargets(CIGrCamera* camera, CIGrTexture* copySource, CIGrTexture* copyTarget,
                                  void* user, CIGrTexture* stageTexture, uint32_t flags) {
    CIGrDevice* device = GrDevActive();
    ASSERTMSG(camera, "camera");
    if (!device || !camera)
        return 0;
    GrDevSyncJobs();
    if (!(flags & GR_RENDER_NO_LIGHTS_MASK)) {
        const uint32_t lights = GrDevRenderSetLights(camera, flags);
        if (!(flags & GR_RENDER_CACHED_A))
            GrPerfAddCounter(GR_COUNTER_CAMERA_LIGHTS, lights);
    }
    GrDevRenderResetState(camera, flags);
    // Stored after the reset, which would clear them, and before the view is drawn, which reads
    // them.
    s_state.copySource = copySource;
    s_state.copyTarget = copyTarget;
    s_state.user = user;
    s_state.stageTexture = stageTexture;
    // Calls the view directly: GrDevRenderScene would reset the state again and lose the textures
    // just stored.
    GrDevRenderView(camera, flags);
    return device->m_frameStamp;
}

uint32_t GrDevRenderModelList(CIGrCamera* camera, uint32_t count, CIGrModel* const* models, uint32_t flags) {
    CIGrDevice* device = GrDevActive();
    // Comes before the camera test, so the jobs are synchronised even when the call then returns
    // 0.
    GrDevSyncJobs();
    ASSERTMSG(camera, "cameraPtr");
    if (!device || !camera)
        return 0;
    GrDevRenderSetLights(camera, flags);
    GrDevRenderSetWind(camera, flags);
    GrDevRenderResetState(camera, flags);
    GrDevRenderCollectModels(count, models);
    // Uses the filtered list, which can be shorter than count. The camera supplies frustum, pass
    // flags, lights and wind, but its scene and occlusion are not consulted.
    GrDevRenderModels(s_models.Count(), s_models.Ptr(), flags);
    return device->m_frameStamp;
}

void GrDevDrawModels(uint32_t count, CIGrModel* const* models, CIGrTexture* stageTexture, uint32_t flags) {
    if (!GrDevActive())
        return;
    GrDevSyncJobs();
    // Counts the models as given, before the filter below, while GrDevRenderModelList counts them
    // after it.
    const uint32_t stamp = GrDevRenderBeginList(count);
    GrDevEmptySortGroups();
    GrDevRenderCollectModels(count, models);
    for (uint32_t i = 0; i < s_models.Count(); ++i) {
        GrModelQueuePrefetch(s_models.Ptr(), s_models.Count(), i);
        // There is no camera here: a null frustum and all passes take the place of the camera's
        // values, and the shared render state is not used.
        GrModelQueueRenderSubmodels(s_models[i], nullptr, stamp, GR_DEV_RENDER_ALL_FEATURES, flags,
                                    GR_CAMERA_ALL_PASSES, s_sort);
    }
    GrDevRenderSortGroups(GR_SORTS);
    GrDevChain chain = {};
    // All groups from 1 to 14 go into one chain, decals and distortions included, so they draw in
    // group order with no screen copy between them.
    GrDevRenderChainGroups(&chain, GR_SORT_GROUP_FIRST_OPAQUE, GR_SORT_GROUP_DISTORTION);
    if (chain.count) {
        GrDevRenderSetStageTexture(stageTexture);
        GrDevEmitChain(chain, flags);
        GrDevSetTexture(nullptr, GR_DEV_RENDER_STAGE);
    }
    // The records are written: the groups keep none of the submodels, which
    // every model's release would otherwise walk (each of n released models
    // past the n submodels of the last draw).
    GrDevEmptySortGroups();
}

void GrDevSyncJobs() {
    GrModelBoundsCalcStartUpdate();
    GrModelBoundsCalcSync();
    GrDevSyncClouds();
}

void GrDevSyncClouds() {
    CloudAdvanceSync();
    // The mask has all bits set, so the result is 0x80000 and the switch gets a non-zero value on
    // each call. Taking that bit out of GR_DEV_RENDER_ALL_FEATURES would pass 0 here and also
    // change what the models are queued with.
    GrCloudSetEnabled(GR_DEV_RENDER_ALL_FEATURES & GR_DEV_RENDER_FEATURE_PARTICLES);
}
