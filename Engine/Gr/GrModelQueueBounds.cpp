// The bounds update of renderer models: one sweep over the chunks computes
// the dirty models, the sync copies the results into the submodel records
// and occlusion objects; also the model-list bounds and texture detail.
#include "Engine/Gr/GrModelQueue.h"

#include "Engine/Gr/Dev/GrDevOcclusion.h"
#include "Engine/Gr/GrModelBounds.h"
#include "Engine/Gr/GrModelInt.h"
#include "Engine/Gr/GrModelMath.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"

#include "Core/Platform/Common/Log.h"

#include <cmath>
#include <cstring>

namespace {

// Cleared by the first report in GrModelGetTransformedBounds; separate from the flag used when
// queueing.
bool s_grModelWarnBounds = true;

// Calls f(slot) for every set bit, in ascending order.
template <class F>
void GrModelForEachSlot(const uint32_t* words, F f) {
    // The search looks past the slot it is given, so -1 starts at bit 0, and a negative result
    // ends the loop.
    for (int32_t slot = GrBitsetFindNext(-1, words, GR_MODEL_CHUNK_WORDS); slot >= 0;
         slot = GrBitsetFindNext(slot, words, GR_MODEL_CHUNK_WORDS))
        f(uint32_t(slot));
}

// Calls f(model) for every model of the chunk whose bit is set and whose
// slot is in use.
template <class F>
void GrModelForEachLive(GrModelChunk* chunk, const uint32_t* words, F f) {
    // A slot can be freed while its bit is still set in a snapshot, so the free bits are checked
    // before the model is touched.
    GrModelForEachSlot(words, [&](uint32_t slot) {
        if (!GrModelBitTest(chunk->free, slot))
            f(chunk->Model(slot));
    });
}

void GrModelCalcBounds(CIGrModel* model) {
    // Results stay in the model data until GrModelApplyBounds copies them into the submodel
    // records.
    GrBoundsCalc(GrBoundsCalcBlobData(*GrModelGetBlob(model)));
}

// The mirror object sees the box reflected in z = 0, enabled only while
// the box reaches below it.
void GrModelApplyMirror(Umbra::Object* mirror, CIGrScene* scene, const Vec3& min, const Vec3& max) {
    // Reflection swaps the z limits as well as their signs: -1 to 4 becomes -4 to 1.
    IGrDeviceUmbraSetBounds(mirror, scene, {min.x, min.y, -max.z}, {max.x, max.y, -min.z});
    // A box that just touches z = 0 stays disabled. The property is compared first so that the
    // object is switched only when its state really changes.
    const bool enable = min.z < 0;
    if (enable != mirror->GetProperty(Umbra::OBJECT_PROPERTY_ENABLED))
        IGrDeviceUmbraSetEnabled(mirror, enable);
}

// The record's bound is stored on every call, but occlusion objects and render data are told only
// when the changed bit is set.
void GrModelApplySubmodel(CIGrModel* model, GrSubmodel* submodel, const GrVectorBox& box, bool changed) {
    GrBoundSetVectorBox(&submodel->bound, box);
    submodel->bound.m_stored = 1;
    if (!changed)
        return;
    const Vec3 c = {box.centre.x, box.centre.y, box.centre.z};
    const Vec3 e = {box.extent.x, box.extent.y, box.extent.z};
    if (submodel->occlusion)
        IGrDeviceUmbraSetBounds(submodel->occlusion, model->m_scene, c - e, c + e);
    if (submodel->mirrorOcclusion)
        GrModelApplyMirror(submodel->mirrorOcclusion, model->m_scene, c - e, c + e);
    GrSubmodelBoundChanged(submodel->renderData);
}

void GrModelApplyBounds(CIGrModel* model) {
    const GrModelBlob& blob = *GrModelGetBlob(model);
    const GrVectorBox* boxes = GrModelBlobSubmodelBounds(blob);
    uint32_t* changed = GrModelBlobChangedBits(blob);
    const uint32_t count = blob.counts.submodelCount;
    // Stops at the smaller of the two counts, so neither the box array nor the submodel array is
    // overrun when they differ.
    for (uint32_t i = 0; i < count && i < model->m_submodel.Count(); ++i)
        GrModelApplySubmodel(model, &model->m_submodel[i], boxes[i], GrModelBitTest(changed, i));
    if (blob.counts.instanceCount)
        GrModelBlobInstances(blob)->dirty = 0;
    // Cleared only after the loop has read the bits. The array needs count / 32 + 1 words: 31
    // submodels clear one, 32 clear two.
    std::memset(changed, 0, (count / 32 + 1) * sizeof(uint32_t));
}

template <class F>
void GrModelForEachChunk(F f) {
    for (uint32_t i = 0; i < GrModelGetChunkCount(); ++i)
        f(GrModelGetChunkAt(i));
}

bool GrModelAnyBit(const uint32_t* words) {
    return GrBitsetFindNext(-1, words, GR_MODEL_CHUNK_WORDS) >= 0;
}

// Walks the snapshot first, because those are the models the start computed. A model moved again
// since then gets its old result applied and its dirty bit cleared, is marked dirty once more and
// is recomputed in the last loop. Marking before applying would lose the later change.
void GrModelSyncChunk(GrModelChunk* chunk) {
    GrModelForEachLive(chunk, chunk->snapshot, [](CIGrModel* model) {
        GrModelApplyBounds(model);
        // A model can be in the snapshot and already clean if GrModelUpdateBounds ran on it after
        // the start.
        if (GrModelIsDirty(model))
            GrModelClearDirty(model);
    });
    // Changed again since the start: the bounds applied above are stale.
    GrModelForEachLive(chunk, chunk->remarked, GrModelMarkDirty);
    std::memset(chunk->remarked, 0, sizeof(chunk->remarked));
    // A copy is walked because GrModelUpdateBounds clears the dirty bit of each model it visits.
    for (uint32_t w = 0; w < GR_MODEL_CHUNK_WORDS; ++w)
        chunk->snapshot[w] = chunk->dirty[w];
    GrModelForEachLive(chunk, chunk->snapshot, GrModelUpdateBounds);
}

// Measures to the sphere around the box: a centre 10 away with half extents (2, 3, 6), whose
// length is 7, gives 3.
float GrModelLodDistance(const GrVectorBox& box, const Vec3& eye) {
    const Vec3 c = {box.centre.x, box.centre.y, box.centre.z};
    return MathLength(c - eye) - MathLength(Vec3{box.extent.x, box.extent.y, box.extent.z});
}

void GrModelLodUpdateModel(CIGrModel* model, const Vec3& eye) {
    // A dirty model's boxes are out of date, so its materials are told nothing until a later call
    // finds it clean.
    if (GrModelIsDirty(model))
        return;
    const GrModelBlob& blob = *GrModelGetBlob(model);
    const GrVectorBox* boxes = GrModelBlobSubmodelBounds(blob);
    for (uint32_t i = 0; i < blob.counts.submodelCount && i < model->m_submodel.Count(); ++i)
        GrMaterialUpdateTextureLod(model->m_submodel[i].material, GrModelLodDistance(boxes[i], eye));
}

Vec3 GrModelBoxCentre(const GrVectorBox& box) {
    return {box.centre.x, box.centre.y, box.centre.z};
}

float GrModelBoxRadius(const GrVectorBox& box) {
    return MathLength(Vec3{box.extent.x, box.extent.y, box.extent.z});
}

}  // namespace

// The order is fixed: the calculation fills the boxes that applying copies out, and the dirty bit
// goes last, once the records are current.
void GrModelUpdateBounds(CIGrModel* model) {
    GrModelCalcBounds(model);
    GrModelApplyBounds(model);
    GrModelClearDirty(model);
}

void GrModelRefreshBounds(CIGrModel* model) {
    if (!model)
        return;
    GrModelFillBlob(model);
    GrModelUpdateBounds(model);
}

void GrModelBoundsCalcStartUpdate() {
    // Results of an earlier start have to be applied first, since the code below overwrites the
    // snapshots and clears the remarks that their sync depends on.
    if (GrModelBoundsJobsPending())
        GrModelBoundsCalcSync();
    GrModelFlushFrees();
    GrModelForEachChunk([](GrModelChunk* chunk) { std::memset(chunk->remarked, 0, sizeof(chunk->remarked)); });
    if (!GrModelGetDirtyCount())
        return;
    GrPerfBegin("GrModelBoundsCalcStartUpdate");
    GrModelForEachChunk([](GrModelChunk* chunk) {
        // Copied even when the chunk has nothing dirty, so that no bits of an earlier pass remain
        // for the sync. The job is run right here by a direct call, so the boxes are ready when
        // this function returns.
        std::memcpy(chunk->snapshot, chunk->dirty, sizeof(chunk->snapshot));
        if (!GrModelAnyBit(chunk->snapshot))
            return;
        JmJob job;
        GrBoundsCalcJobFill(&job, chunk);
        GrBoundsCalcProc(&job);
    });
    GrPerfEnd();
}

void GrModelBoundsCalcSync() {
    // Works as a test for outstanding results because the start leaves the dirty bits set; if it
    // cleared them, computed bounds would never reach the records.
    if (!GrModelGetDirtyCount()) {
        GrModelFlushFrees();
        return;
    }
    GrPerfBegin("GrModelBoundsCalcSync");
    GrModelFlushFrees();
    GrModelForEachChunk(GrModelSyncChunk);
    GrPerfEnd();
}

const GrVectorBox* GrModelGetTransformedBounds(CIGrModel* model) {
    if (GrModelIsDirty(model)) {
        if (s_grModelWarnBounds) {
            LogMsgThrottled(LOG_SEVERITY_PERF, __FILE__, __LINE__, "GrModel is dirty in GetTransformedBounds.");
            s_grModelWarnBounds = false;
        }
        GrModelUpdateBounds(model);
    }
    // Leads into the model's own data rather than to a copy, so a later bounds update can change
    // what the caller sees.
    return GrModelBlobWorldBound(*GrModelGetBlob(model));
}

void GrModelGetWorldBounds(CIGrModel* model, Vec3* min, Vec3* max) {
    const GrVectorBox& box = *GrModelGetTransformedBounds(model);
    const Vec3 e = {box.extent.x, box.extent.y, box.extent.z};
    *min = GrModelBoxCentre(box) - e;
    *max = GrModelBoxCentre(box) + e;
}

void GrModelTextureLodUpdate(const Vec3& eye) {
    GrPerfBegin("GrModelTextureLodUpdate");
    GrModelForEachChunk([&](GrModelChunk* chunk) {
        // A local copy, so that pending slots can be struck out without altering the chunk's free
        // bits.
        uint32_t used[GR_MODEL_CHUNK_WORDS];
        for (uint32_t w = 0; w < GR_MODEL_CHUNK_WORDS; ++w)
            used[w] = ~chunk->free[w];
        // A model released while the bounds jobs run keeps its slot until
        // they end, but is gone.
        GrModelClearPendingFreeSlots(chunk, used);
        GrModelForEachSlot(used, [&](uint32_t slot) { GrModelLodUpdateModel(chunk->Model(slot), eye); });
    });
    GrPerfEnd();
}

GrVectorBox GrModelsGetBox(uint32_t count, CIGrModel* const* models) {
    GrModelRange range = GrModelRangeEmpty();
    for (uint32_t i = 0; i < count; ++i) {
        if (!GrModelCheck(models[i]))
            continue;
        const GrVectorBox& box = *GrModelGetTransformedBounds(models[i]);
        const Vec4& e = box.extent;
        // A box without any extent is left out, as its centre alone would stretch the union. A
        // flat box such as (2, 0, 3) still counts.
        if (e.x != 0 || e.y != 0 || e.z != 0 || e.w != 0)
            GrModelRangeGrow(&range, box);
    }
    return GrModelRangeBox(range);
}

void GrModelsGetBounds(uint32_t count, CIGrModel* const* models, Vec3* centre, Vec3* halfExtents) {
    const GrVectorBox box = GrModelsGetBox(count, models);
    *centre = GrModelBoxCentre(box);
    if (halfExtents)
        *halfExtents = {box.extent.x, box.extent.y, box.extent.z};
}

void GrModelsGetSphere(uint32_t count, CIGrModel* const* models, Vec3* centre, float* radius) {
    const GrVectorBox box = GrModelsGetBox(count, models);
    *centre = GrModelBoxCentre(box);
    *radius = GrModelBoxRadius(box);
}

// The radius is the full half diagonal, z included, so this is the cylinder around the bounding
// sphere: extents (2, 3, 6) give radius 7 and a z range of centre +- 7, not 6.
void GrModelsGetCylinder(uint32_t count, CIGrModel* const* models, float* centreX, float* centreY,
                         float* radius, float zRange[2]) {
    const GrVectorBox box = GrModelsGetBox(count, models);
    *centreX = box.centre.x;
    *centreY = box.centre.y;
    *radius = GrModelBoxRadius(box);
    zRange[0] = box.centre.z - *radius;
    zRange[1] = box.centre.z + *radius;
}

// The axis stays at x, y and the radius grows to take in the whole sphere: a centre at (3, 4) seen
// from (0, 0) with r = 7 gives 5 + 7 = 12.
void GrModelsGetCylinderAround(uint32_t count, CIGrModel* const* models, float x, float y, float* radius,
                               float zRange[2]) {
    const GrVectorBox box = GrModelsGetBox(count, models);
    const float r = GrModelBoxRadius(box);
    *radius = std::sqrt((box.centre.x - x) * (box.centre.x - x) + (box.centre.y - y) * (box.centre.y - y)) + r;
    zRange[0] = box.centre.z - r;
    zRange[1] = box.centre.z + r;
}

// A centre 3 away with r = 4 gives 5. When no model has any extent the box is zero, and the result
// is the distance from point to the origin.
void GrModelsGetDistance(uint32_t count, CIGrModel* const* models, const Vec3& point, float* distance) {
    const GrVectorBox box = GrModelsGetBox(count, models);
    const float r = GrModelBoxRadius(box);
    *distance = std::sqrt(MathLengthSq(GrModelBoxCentre(box) - point) + r * r);
}
