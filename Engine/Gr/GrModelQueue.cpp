// Queueing of renderer models' submodels onto the sorted draw lists.
#include "Engine/Gr/GrModelQueue.h"

#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrDyn.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrModelInt.h"
#include "Engine/Gr/GrModelMath.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <cstdio>

namespace {

enum : uint32_t {
    GR_MODEL_SPECIAL_LIST = 12,
    GR_MODEL_DOUBLE_SORT = 10,   // queued on lists 11 and 12
    GR_MODEL_DEBUG_TEXT = 260,
};

// Cleared by the first report, so later dirty models are computed without a message.
bool s_grModelWarnQueue = true;

struct GrModelQueueCounts {
    uint32_t vertices;
    uint32_t triangles;
};

void GrModelQueueRefresh(CIGrModel* model) {
    // The cull test reads the submodel's stored bound, which is stale while the model is dirty, so
    // the bounds are computed and applied here before anything else looks at them.
    if (!GrModelIsDirty(model))
        return;
    if (s_grModelWarnQueue) {
        LogMsgThrottled(LOG_SEVERITY_PERF, __FILE__, __LINE__, "GrModel is dirty in QueueRender.");
        s_grModelWarnQueue = false;
    }
    GrModelUpdateBounds(model);
}

// With both flags set both limits hold: sort order 4 passes the reduced test but still fails the
// opaque one.
bool GrModelSortAllowed(uint32_t sortOrder, uint32_t flags) {
    if ((flags & GR_QUEUE_OPAQUE_ONLY) && sortOrder > 2)
        return false;
    if ((flags & GR_QUEUE_REDUCED) && sortOrder > 2 && sortOrder != 4 && sortOrder != 5)
        return false;
    return true;
}

// The queue-flag and sort-order filters, in their order.
bool GrModelPassesFilters(const GrSubmodel& submodel, uint32_t flags) {
    const GrSubmodelWin* data = submodel.renderData;
    const uint32_t mf = GrSubmodelGetMaterialFlags(data);
    const uint32_t sortOrder = GrSubmodelGetSortOrder(data);
    // Any one of the mask's three bits turns on the same test: the submodel needs flag bit 1 or 2,
    // and its material must not carry the skip flag.
    if ((flags & GR_QUEUE_PASS_MASK) && (!(submodel.flags & 0x6) || (mf & GR_MODEL_MATERIAL_PASS_SKIP)))
        return false;
    if ((flags & GR_QUEUE_NO_LIGHT_FLAG_0) && (submodel.flags & (1u << GrSubmodel::LIGHT_FLAG_SHIFT)))
        return false;
    // GrModelQueueAppend indexes the lists with this value and has no range check of its own, so
    // an order outside the lists has to be turned away here.
    ASSERTMSG(sortOrder < GR_SORTS, "sortOrder < GR_SORTS");
    if (sortOrder >= GR_SORTS || !GrModelSortAllowed(sortOrder, flags))
        return false;
    return !(flags & GR_QUEUE_REDUCED) ||
           (!(mf & GR_MODEL_MATERIAL_REDUCED_SKIP) &&
            GrSubmodelGetShaderKey(data) != GR_MODEL_SPECIAL_SHADER_KEY);
}

// After a compute hook: it may have moved models.
void GrModelQueueCompute(CIGrModel* model, uint32_t flags) {
    // Has to finish before the frustum test, which reads the bounds refreshed here. Start and sync
    // go over all chunks, not just this model, because the hook can affect others.
    GrComputeRun(model->m_compute, flags);
    GrModelBoundsCalcStartUpdate();
    GrModelBoundsCalcSync();
}

// The depth fraction of the bound, or false when it is culled.
bool GrModelQueueDepth(GrSubmodel* submodel, const Plane* planes, float length, uint32_t flags, float* depth) {
    const GrBound& bound = submodel->bound;
    // Distance from the eye to the near side of the sphere, as a fraction of the frustum length.
    // With length 100, a centre at plane distance -60 and radius 10 this is (-60 + 100 - 10) / 100
    // = 0.3.
    float d = (GrPlaneDistance(planes[4], bound.m_centre) + length - bound.m_sphereRadius) / length;
    // The far-plane flag short-circuits the frustum test, so d stays as computed above; otherwise
    // the test is handed d as well. A never-culled material survives a failed test. Afterwards a
    // negative d (the sphere reaches behind the eye), a NaN or one past the limit is stored as 0.
    if (!(flags & GR_QUEUE_FAR_PLANE_DEPTH) && !GrBoundTestFrustum(bound, planes, length, &d) &&
        !(GrSubmodelGetMaterialFlags(submodel->renderData) & GR_MODEL_MATERIAL_NEVER_CULLED))
        return false;
    *depth = (d >= 0 && d < GR_MODEL_MAX_FRUSTUM_LENGTH) ? d : 0;
    return true;
}

void GrModelReportNoVertices(const CIGrModel* model, uint32_t index, const GrSubmodel& submodel) {
    char token[GR_MODEL_DEBUG_TEXT];
    std::snprintf(token, sizeof(token), "%u", model->m_debugToken);
    const bool dynaset = submodel.type == DDI_ID_DYNASET;
    const char* typeName = "";
    if (dynaset) {
        const uint16_t type = submodel.pointer.dynaset->GetDynasetType();
        if (type >= GR_DYNASET_TYPES)
            ASSERT_SWITCH_DEFAULT(dynasetType);
        typeName = GrDynasetTypeName(type);
    }
    LogMsg(LOG_SEVERITY_ERROR,
           "QueueRender: model (%s) has zero vertex count with non-zero index count. Submodel %u: %s %s", token,
           index, dynaset ? "DYNASET" : "GEOSET", typeName);
    ASSERT_ALWAYS("QueueRender: model has zero vertex count with non-zero index count.");
}

// Vertex and triangle counts; false when there is nothing to draw.
bool GrModelQueueGetCounts(const GrSubmodel& submodel, GrModelQueueCounts* counts) {
    uint32_t indices = 0;
    if (submodel.type == DDI_ID_DYNASET) {
        counts->vertices = submodel.pointer.dynaset->GetVertexCount();
        indices = submodel.pointer.dynaset->GetIndexCount();
        // Without indices the vertices are taken as plain triples: 36 vertices count as 12
        // triangles, while 60 indices count as 20 whatever the vertex count.
        counts->triangles = (indices ? indices : counts->vertices) / 3;
    } else if (submodel.type == DDI_ID_GEOSET) {
        const CIGrGeoset* geoset = submodel.pointer.geoset.active;
        ASSERTMSG(geoset, "submodel->pointer.geoset.active");
        if (!geoset)
            return false;
        counts->vertices = GrGeoGetVertexCount(geoset);
        counts->triangles = GrGeoGetIndexCount(geoset) / 3;
    } else {
        ASSERT_SWITCH_DEFAULT(submodel->type);
        return false;
    }
    // Fewer than three indices divide down to zero and the submodel is quietly skipped. Triangles
    // without vertices still return true, so that the caller can report that case as an error.
    return counts->triangles != 0;
}

void GrModelQueueAppend(GrSubmodel* submodel, uint32_t sortOrder, GrSortList lists[GR_SORTS]) {
    // The special key is tested first, so a submodel with sort order 10 and that key lands once on
    // list 12, not on 11 and 12. Otherwise order 10 goes to both of those, and list 10 itself
    // receives nothing here.
    if (GrSubmodelGetShaderKey(submodel->renderData) == GR_MODEL_SPECIAL_SHADER_KEY &&
        sortOrder < GR_MODEL_SPECIAL_LIST) {
        lists[GR_MODEL_SPECIAL_LIST].Add(submodel);
    } else if (sortOrder == GR_MODEL_DOUBLE_SORT) {
        lists[GR_MODEL_DOUBLE_SORT + 1].Add(submodel);
        lists[GR_MODEL_SPECIAL_LIST].Add(submodel);
    } else {
        lists[sortOrder].Add(submodel);
    }
}

// The group of the slot word as a signed 13-bit value.
int32_t GrModelSignedGroup(const CIGrModel* model) {
    // The left shift moves bit 12 into the sign bit and the right shift copies it back down: 5
    // stays 5, 0x1FFF becomes -1.
    return int32_t(model->Group() << 19) >> 19;
}

void GrModelQueueCount(const CIGrModel* model, const GrModelQueueCounts& counts) {
    // Added for each queued submodel, so a model with three queued submodels adds its transform
    // count three times.
    GrPerfAddCounter(GR_COUNTER_MODEL_TRANSFORMS, GrModelGetBlob(model)->counts.transformCount);
    GrPerfAddCounter(GR_COUNTER_SUBMODELS_QUEUED, 1);
    GrPerfAddCounter(GR_COUNTER_TRIANGLES, counts.triangles);
    GrPerfAddCounter(GR_COUNTER_VERTICES, counts.vertices);
    const int32_t group = GrModelSignedGroup(model);
    // Keeps the per-group counters inside their own ranges: group 12 would make 35 + 12 = 47,
    // which is the vertex counter. Models of other groups still count in the totals above.
    if (group < 0 || group >= int32_t(GR_MODEL_COUNTER_GROUPS))
        return;
    GrPerfAddCounter(GR_COUNTER_GROUP_SUBMODELS + uint32_t(group), 1);
    GrPerfAddCounter(GR_COUNTER_GROUP_TRIANGLES + uint32_t(group), counts.triangles);
}

// Every instance is drawn; the counts cover them all.
void GrModelQueueInstances(const CIGrModel* model, GrModelQueueCounts* counts) {
    const GrModelBlob& blob = *GrModelGetBlob(model);
    if (!blob.counts.instanceCount)
        return;
    GrModelInstanceData* instances = GrModelBlobInstances(blob);
    instances->visibleCount = instances->instanceCount;
    // Rounds up to whole words, so 33 instances clear two. The counts are then multiplied: 12
    // triangles drawn 33 times count as 396, which is why this runs after GrModelQueueGetCounts.
    for (uint32_t w = 0; w < (instances->instanceCount + 31) / 32; ++w)
        instances->visibilityBits[w] = 0;
    counts->triangles *= instances->instanceCount;
    counts->vertices *= instances->instanceCount;
}

}  // namespace

// Tests run from flags and material to compute hook, frustum and counts, and the submodel is
// appended only after passing them all. The unnamed parameter is the header's deviceValue, which
// has no effect here.
void GrModelQueueRender(CIGrModel* model, uint32_t index, const CIGrFrustum* frustum, uint32_t queueValue,
                        uint32_t, uint32_t flags, GrSortList lists[GR_SORTS]) {
    GrModelQueueRefresh(model);
    ASSERTMSG(index < model->m_submodel.Count(), "index < m_count");
    if (index >= model->m_submodel.Count())
        return;
    GrSubmodel* submodel = &model->m_submodel[index];
    if (!(submodel->flags & GrSubmodel::ENABLED) || !GrMaterialIsReady(submodel->material))
        return;
    if (!GrModelPassesFilters(*submodel, flags))
        return;
    if (model->m_compute)
        GrModelQueueCompute(model, flags);
    int32_t viewId = 0;
    float length = 0;
    const Plane* planes = GrFrustumGetPlanes(frustum, &viewId, &length);
    // The negated form also refuses a NaN length. Zero must not get through, since
    // GrModelQueueDepth divides by the length.
    if (!(length > 0 && length < GR_MODEL_MAX_FRUSTUM_LENGTH)) {
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__, "Invalid frustum length %f", double(length));
        return;
    }
    float depth = 0;
    if (!GrModelQueueDepth(submodel, planes, length, flags, &depth))
        return;
    submodel->depth = depth;
    GrModelQueueCounts counts = {};
    if (!GrModelQueueGetCounts(*submodel, &counts))
        return;
    if (!counts.vertices) {
        GrModelReportNoVertices(model, index, *submodel);
        return;
    }
    GrModelQueueInstances(model, &counts);
    // The lists hold pointers to this record, not copies, so queueing the same submodel again
    // overwrites the depth, viewId and queueValue seen through earlier entries.
    submodel->viewId = viewId;
    submodel->queueValue = queueValue;
    GrModelQueueAppend(submodel, GrSubmodelGetSortOrder(submodel->renderData), lists);
    submodel->drawMark = 0;
    GrMaterialMarkTexturesUsed(submodel->material, 0, depth);
    GrModelQueueCount(model, counts);
}

void GrModelQueueRenderSubmodels(CIGrModel* model, const CIGrFrustum* frustum, uint32_t queueValue,
                                 uint32_t deviceValue, uint32_t flags, uint32_t mask, GrSortList lists[GR_SORTS]) {
    if (!frustum) {
        ASSERTMSG(model->m_frustum, "m_frustum");
        frustum = model->m_frustum;
        if (!frustum)
            return;
    }
    for (uint32_t i = 0; i < model->m_submodel.Count(); ++i) {
        // One shared bit is enough; a mask of 0 queues nothing.
        if (model->m_submodel[i].flags & mask)
            GrModelQueueRender(model, i, frustum, queueValue, deviceValue, flags, lists);
    }
}

// Meant to be called with i rising by one, so that each step reads what the call before asked for.
// At i = 10 it reads models[12] to find its submodel array, and the first record of models[11];
// both were requested at i = 9. The limits stop it at the end of the list, and the count test
// keeps it off an empty array.
void GrModelQueuePrefetch(CIGrModel* const* models, uint32_t count, uint32_t i) {
    if (i + 3 < count)
        __builtin_prefetch(models[i + 3]);
    if (i + 2 < count)
        __builtin_prefetch(models[i + 2]->m_submodel.Ptr());
    if (i + 1 < count && models[i + 1]->m_submodel.Count())
        __builtin_prefetch(models[i + 1]->m_submodel[0].renderData);
}

void GrModelDdiQueueRender(GrSubmodel* submodel, const CIGrFrustum* frustum, uint32_t queueValue,
                           uint32_t deviceValue, uint32_t flags, GrSortList lists[GR_SORTS]) {
    CIGrIdObject* owner = GrIdDeref(DDI_ID_MODEL, submodel->ownerId);
    // A record whose owner id no longer resolves to a model is skipped without a message.
    if (!owner)
        return;
    GrModelQueueRender(static_cast<CIGrModel*>(owner), submodel->index, frustum, queueValue, deviceValue, flags,
                       lists);
}
