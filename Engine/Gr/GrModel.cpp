// Renderer models: creation, destruction, geometry, palette and instances.
#include "Engine/Gr/GrModelInt.h"

#include "Engine/Gr/Dev/GrDevOcclusion.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrDyn.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"

#include <algorithm>
#include <new>

namespace {

// Works out as 0x800000FF: the enable bit plus all eight pass bits. A submodel created disabled
// starts with none of them.
inline constexpr uint32_t GR_MODEL_ENABLED_FLAGS = GrSubmodel::ENABLED | GrSubmodel::PASS_FLAG_MASK;
inline constexpr uint32_t GR_MODEL_NEVER_CULLED_FLAG = 1u << 27;
inline constexpr uint32_t GR_MODEL_OCCLUDER_SORT_LIMIT = 4;
inline constexpr uint32_t GR_MODEL_OCCLUSION_MASK = 8;

uint32_t s_grModelBadTransforms = 0;

// Fills in the submodel's geometry fields and takes the references that GrModelDropGeometry later
// gives back: one for a dynaset, two for a geoset. It releases nothing, so whatever the submodel
// held before must be saved by the caller.
void GrModelTakeGeometry(GrSubmodel* submodel, CIGrGeometry* geometry) {
    submodel->type = geometry->IdType();
    submodel->geometryId = geometry->DdiId();
    geometry->IncRef();
    if (submodel->type == DDI_ID_DYNASET) {
        submodel->pointer.dynaset = static_cast<CIGrDynaset*>(geometry);
        return;
    }
    auto* geoset = static_cast<CIGrGeoset*>(geometry);
    // The second reference: base and active are released separately, even though both start as the
    // same geoset.
    geoset->IncRef();
    submodel->pointer.geoset.base = geoset;
    submodel->pointer.geoset.active = geoset;
    // Replaces the geometry id set above with the one reported for the geoset, and fills in the
    // buffer id, which the dynaset path leaves alone.
    GrGeoGetIds(geoset, &submodel->geometryId, &submodel->bufferId);
}

// A set that still reports its boxes to this model stops doing so.
void GrModelDropGeometry(const GrSubmodel& submodel, const CIGrModel* model) {
    switch (submodel.type) {
    case DDI_ID_DYNASET: {
        CIGrDynaset* dynaset = submodel.pointer.dynaset;
        // The callback is cleared only if it is registered for this model, so another model's
        // registration survives. This has to come before DecRef, which may end the dynaset's life.
        if (dynaset->m_boundsContext == model)
            GrDynasetSetBoundsCallback(dynaset, nullptr, nullptr, 0);
        dynaset->DecRef();
        break;
    }
    case DDI_ID_GEOSET:
        ASSERTMSG(submodel.pointer.geoset.base, "submodel->pointer.geoset.base");
        if (submodel.pointer.geoset.base)
            GrGeoRelease(submodel.pointer.geoset.base);
        if (submodel.pointer.geoset.active)
            GrGeoRelease(submodel.pointer.geoset.active);
        break;
    default:
        ASSERT_SWITCH_DEFAULT(submodel->type);
    }
}

// The occlusion object keeps the submodel's address as its user pointer, so the submodel must
// already be at its final place in the array and must not move afterwards.
void GrModelCreateOcclusion(GrSubmodel* submodel) {
    ASSERTMSG(!IGrDeviceUmbraIsResolving(), "!IGrDeviceUmbraIsResolving()");
    auto* object = new Umbra::Object(IGrDeviceUmbraGetObbModel());
    object->SetUserPointer(reinterpret_cast<uintptr_t>(submodel));
    object->SetMask(GR_MODEL_OCCLUSION_MASK);
    submodel->occlusion = object;
}

void GrModelInitSubmodel(CIGrModel* model, uint32_t index, CIGrGeometry* geometry, CIGrMaterial* material,
                         bool enabled, uint32_t colour) {
    GrSubmodel& submodel = model->m_submodel[index];
    // Clearing first matters for mirrorOcclusion: it stays null until something sets it, and
    // GrModelDestroySubmodel tests it for null.
    submodel = {};
    submodel.renderData = GrSubmodelRenderDataCreate();
    GrMaterialAddRef(material);
    submodel.material = material;
    GrModelTakeGeometry(&submodel, geometry);
    submodel.ownerId = model->DdiId();
    submodel.index = index;
    // Comes before GrModelApplyDrawInfo, which sets properties on the submodel's occlusion
    // objects. That call also needs the render data made above.
    GrModelCreateOcclusion(&submodel);
    GrModelApplyDrawInfo(submodel, material);
    submodel.flags = enabled ? GR_MODEL_ENABLED_FLAGS : 0;
    GrSubmodelEnableChanged(submodel.renderData);
    uint8_t rgba[4];
    // Takes the colour's bytes in memory order as red, green, blue, alpha. On a little-endian
    // machine 0x800000FF is red 255 with alpha 128.
    MemCopy(rgba, &colour, sizeof(rgba));
    GrSubmodelSetColor(submodel.renderData, rgba);
    submodel.viewId = -1;
}

void GrModelDestroySubmodel(const GrSubmodel& submodel, const CIGrModel* model) {
    GrMaterialRelease(submodel.material);
    GrModelDropGeometry(submodel, model);
    ASSERTMSG(!IGrDeviceUmbraIsResolving(), "!IGrDeviceUmbraIsResolving()");
    IGrDeviceUmbraReleaseObject(submodel.occlusion);
    if (submodel.mirrorOcclusion)
        IGrDeviceUmbraReleaseObject(submodel.mirrorOcclusion);
    GrSubmodelRenderDataFree(submodel.renderData);
}

// Submodels first .. first + count - 1 draw the new geometries; nothing
// changes when the model would then be refused.
void GrModelReplaceGeometry(CIGrModel* model, uint32_t first, uint32_t count, CIGrGeometry* const* geometries) {
    // Lists the geometry that each submodel would have after the change, so that the whole model
    // can be measured before anything is touched. With first 1 and count 1 on three submodels, the
    // list is old 0, new, old 2.
    TFArray<const CIGrGeometry*> planned;
    for (uint32_t s = 0; s < model->m_submodel.Count(); ++s) {
        // Testing s >= first before subtracting keeps the unsigned difference from wrapping round.
        const bool replaced = s >= first && s - first < count;
        planned.Add(replaced ? geometries[s - first] : GrModelSubmodelGeometry(model->m_submodel[s]));
    }
    const uint32_t instances = GrModelGetBlob(model)->counts.instanceCount;
    GrModelCounts counts = {};
    if (!GrModelMeasure(planned.Count(), planned.Ptr(), instances, model->m_minTransformCount, &counts))
        return;
    for (uint32_t s = first; s < first + count; ++s) {
        // The old entry is copied because GrModelTakeGeometry overwrites its pointers. The new
        // references are taken before the old ones are dropped, so setting the same geometry again
        // can't bring its count to zero in between. Material, render data and occlusion objects
        // stay in place.
        const GrSubmodel old = model->m_submodel[s];
        GrModelTakeGeometry(&model->m_submodel[s], geometries[s - first]);
        GrModelDropGeometry(old, model);
    }
    GrModelUpdateBlob(model, instances);
    GrIdRelease(DDI_ID_MODEL, model->DdiId());
}

void GrModelSetInstancesDirty(const GrModelBlob& blob) {
    // A model without instances has no record, and then there is nothing to mark.
    if (GrModelInstanceData* record = GrModelBlobInstances(blob))
        record->dirty = 1;
}

void GrModelLogBadTransform(uint32_t index, const CIGrModel* model, const GrMatrix& m) {
    // The count rises before the test, so it includes the transforms that are no longer logged:
    // the eighth is still written, the ninth is not.
    if (++s_grModelBadTransforms > GR_MODEL_BAD_TRANSFORM_LOGS)
        return;
    LogMsg(LOG_SEVERITY_ERROR,
           "Bad transform (index %d) set on model 0x%x.\n(%f, %f, %f, %f)\n(%f, %f, %f, %f)\n(%f, %f, %f, %f)",
           int(index), model->m_debugToken, double(m.m[0][0]), double(m.m[0][1]), double(m.m[0][2]),
           double(m.m[0][3]), double(m.m[1][0]), double(m.m[1][1]), double(m.m[1][2]), double(m.m[1][3]),
           double(m.m[2][0]), double(m.m[2][1]), double(m.m[2][2]), double(m.m[2][3]));
}

}  // namespace

// Copies what the material decides about drawing into the submodel and its render data, which must
// already exist, then updates the occlusion objects. It takes no reference to the material;
// GrModelInitSubmodel does that.
void GrModelApplyDrawInfo(GrSubmodel& submodel, CIGrMaterial* material) {
    GrMaterialDrawInfo info;
    GrMaterialGetDrawInfo(material, &info);
    submodel.shaderId = info.shaderId;
    submodel.collageId = info.collageId;
    submodel.materialFlagsB = info.debugFlags;
    GrSubmodelWin* renderData = submodel.renderData;
    GrSubmodelSetMaterialFlags(renderData, info.materialFlags);
    GrSubmodelSetShaderFlags(renderData, info.shaderFlags);
    GrSubmodelSetSortOrder(renderData, info.sortOrder);
    GrSubmodelSetShaderData(renderData, GrMaterialGetDdiShaderData(material));
    GrSubmodelSetCollage(renderData, GrCollageGetDdiCollage(info.collageId));
    ASSERTMSG(!IGrDeviceUmbraIsResolving(), "!IGrDeviceUmbraIsResolving()");
    // The limit is inclusive: a material with sort order 4 makes an occluder, one with 5 does not.
    const bool occluder = info.sortOrder <= GR_MODEL_OCCLUDER_SORT_LIMIT;
    const bool neverCulled = info.materialFlags & GR_MODEL_NEVER_CULLED_FLAG;
    GrModelEachOcclusion(submodel, [&](Umbra::Object* object) {
        object->SetProperty(Umbra::OBJECT_PROPERTY_OCCLUDER, occluder);
        object->SetProperty(Umbra::OBJECT_PROPERTY_NEVER_CULLED, neverCulled);
    });
}

CIGrModel::CIGrModel(uint32_t slot, uint32_t minTransformCount)
    : CIGrModelBase(DDI_ID_MODEL), m_slotWord(slot), m_minTransformCount(minTransformCount) {
    // Each model holds one reference on the occlusion system and one start of the transform
    // module; the destructor gives both back.
    IGrDeviceUmbraAddRef();
    GrTransInit();
}

CIGrModel::~CIGrModel() {
    // The device is told to forget the submodels while the array still exists. The occlusion
    // objects then go with their submodels, before this model's reference on the occlusion system
    // is released further down.
    GrDevForgetSubmodels(m_submodel.Ptr(), m_submodel.Count());
    for (uint32_t s = m_submodel.Count(); s-- > 0;)
        GrModelDestroySubmodel(m_submodel[s], this);
    if (CIGrScene* scene = m_scene) {
        // Cleared before the reference is dropped, so that code run by the scene's release no
        // longer finds a scene on this model.
        m_scene = nullptr;
        scene->DecRef();
    }
    if (m_frustum)
        GrFrustumRelease(m_frustum);
    if (m_compute)
        m_compute->DecRef();
    IGrDeviceUmbraRelease();
    GrTransShutdown();
    m_submodel.Free();
    m_sceneLink.Unlink();
}

void CIGrModel::operator delete(void* object) {
    GrModelQueueFree(object);
}

// Callers must test the result, since a null or wrongly typed handle is reported by returning
// false as well as by the checks.
bool GrModelCheck(const CIGrModel* model) {
    ASSERTMSG(model, "ptr");
    if (!model)
        return false;
    GrIdCheckType(model, DDI_ID_MODEL);
    return model->IdType() == DDI_ID_MODEL;
}

CIGrModel* GrModelCreate(uint32_t count, CIGrGeometry* const* geometries, CIGrMaterial* const* materials,
                         uint32_t minTransformCount, const uint8_t* enables, const uint32_t* colours) {
    ASSERTMSG(geometries, "geoset");
    ASSERTMSG(materials, "material");
    if (!geometries || !materials)
        return nullptr;
    // Every entry is checked before anything is built, so a null in the last pair leaves nothing
    // to undo.
    for (uint32_t s = 0; s < count; ++s) {
        ASSERTMSG(geometries[s] && materials[s], "result");
        if (!geometries[s] || !materials[s])
            return nullptr;
    }
    CTelemetryZone zone("GrModelCreate");
    return IGrModelCreate(count, geometries, materials, minTransformCount, enables, colours);
}

CIGrModel* IGrModelCreate(uint32_t count, CIGrGeometry* const* geometries, CIGrMaterial* const* materials,
                          uint32_t minTransformCount, const uint8_t* enables, const uint32_t* colours) {
    GrModelCounts counts = {};
    // Measured before a slot is taken, so a refused model uses up no slot. A new model is measured
    // with no instances.
    if (!GrModelMeasure(count, geometries, 0, minTransformCount, &counts))
        return nullptr;
    uint32_t slot = 0;
    GrModelChunk* chunk = GrModelGetFreeSlot(&slot);
    if (!chunk)
        return nullptr;
    auto* model = new (chunk->models[slot]) CIGrModel(slot, minTransformCount);
    // The array gets its full size before the loop, because each occlusion object made there
    // stores the address of its submodel.
    model->m_submodel.SetCount(count);
    for (uint32_t s = 0; s < count; ++s)
        GrModelInitSubmodel(model, s, geometries[s], materials[s], !enables || enables[s],
                            colours ? colours[s] : 0xFFFFFFFF);
    GrModelUpdateBlob(model, 0);
    // This is the caller's reference, given back through GrModelRelease.
    model->IncRef();
    return model;
}

void GrModelRelease(CIGrModel* model) {
    // Null is tested here first because GrModelCheck would assert on it.
    if (model && GrModelCheck(model))
        model->DecRef();
}

void GrModelSetSubmodelGeometry(CIGrModel* model, uint32_t index, CIGrGeometry* geometry) {
    if (!GrModelCheck(model))
        return;
    ASSERTMSG(index < model->m_submodel.Count(), "index < m_submodel.Count()");
    ASSERTMSG(geometry, "geometryPtr");
    if (index >= model->m_submodel.Count() || !geometry)
        return;
    // The single geometry is passed as an array of one, so both setters share the same path.
    GrModelReplaceGeometry(model, index, 1, &geometry);
}

void GrModelSetGeometry(CIGrModel* model, uint32_t count, CIGrGeometry* const* geometries) {
    if (!GrModelCheck(model))
        return;
    ASSERTMSG(count, "count");
    ASSERTMSG(geometries, "geoset");
    ASSERTMSG(count <= model->m_submodel.Count(), "count <= m_submodel.Count()");
    if (!count || !geometries || count > model->m_submodel.Count())
        return;
    // All or nothing: one null entry refuses the call before any submodel changes. Submodels from
    // count onwards keep the geometry they have.
    for (uint32_t s = 0; s < count; ++s) {
        ASSERTMSG(geometries[s], "geometryPtr");
        if (!geometries[s])
            return;
    }
    GrModelReplaceGeometry(model, 0, count, geometries);
}

void GrModelSetInstances(CIGrModel* model, uint32_t count, const Transform* matrices, const uint32_t* userWords) {
    if (!GrModelCheck(model))
        return;
    ASSERTMSG(matrices || !count, "matrices");
    // The order of the tests matters. A count of 0 must still reach GrModelUpdateBlob, which drops
    // the instance record, and only then return.
    if ((!matrices && count) || !GrModelUpdateBlob(model, count) || !count)
        return;
    // Looked up only after the update, which lays out the data for the new count.
    GrModelInstanceData* record = GrModelBlobInstances(*GrModelGetBlob(model));
    ASSERTMSG(record, "instanceData");
    if (!record)
        return;
    record->instanceCount = count;
    MemCopy(record->transforms, matrices, sizeof(Transform) * count);
    // Every submodel is given the same transform array and count, together with its own geometry
    // id.
    for (uint32_t s = model->m_submodel.Count(); s-- > 0;)
        GrSubmodelSetInstances(model->m_submodel[s].renderData, uint32_t(model->m_submodel[s].geometryId),
                               record->transforms, count);
    if (userWords) {
        // The array of user words is allocated only when a caller first supplies some; without
        // them the pointer is left as it is.
        if (!record->userWords)
            record->userWords = static_cast<uint32_t*>(
                MEM_ALLOC(MEM_ARENA_DEFAULT, unsigned(sizeof(uint32_t) * count), GR_MODEL_MEM_CATEGORY));
        MemCopy(record->userWords, userWords, sizeof(uint32_t) * count);
    }
    record->dirty = 1;
}

void GrModelSetTransform(CIGrModel* model, uint32_t index) {
    if (!GrModelCheck(model))
        return;
    const GrModelBlob& blob = *GrModelGetBlob(model);
    ASSERTMSG(index < blob.counts.transformCount, "index < blob->counts.transformCount");
    if (index >= blob.counts.transformCount)
        return;
    // A copy, so that putting in the identity below leaves the world stack's own matrix untouched.
    GrMatrix m = *GrTransGetCurrent(GR_TRANSFORM_WORLD);
    if (!GrMatrixIsValid(m)) {
        GrModelLogBadTransform(index, model, m);
        GrMatrixSetIdentity(&m);
    }
    // Only the 3x4 elements go into the palette; the matrix flags are left behind.
    MemCopy(blob.worldTransforms[index].m, m.m, sizeof(Transform));
    GrModelMarkDirty(model);
    GrModelSetInstancesDirty(blob);
}

void GrModelSetTransforms(CIGrModel* model, uint32_t count, const Transform* matrices) {
    if (!GrModelCheck(model))
        return;
    const GrModelBlob& blob = *GrModelGetBlob(model);
    ASSERTMSG(blob.worldTransforms, "blob->worldTransforms");
    ASSERTMSG(matrices || !count, "matrices");
    if (!blob.worldTransforms || (!matrices && count))
        return;
    // A count beyond the palette is cut to its length: 10 matrices for a palette of 4 copy the
    // first 4. Unlike GrModelSetTransform, this does not test the matrices for validity.
    MemCopy(blob.worldTransforms, matrices,
            sizeof(Transform) * std::min(count, GrModelBlobPaletteLength(blob, model)));
    GrModelMarkDirty(model);
    GrModelSetInstancesDirty(blob);
}

// Hands out the model's own palette, not a copy, so writes through it take effect without marking
// anything. Fetch it again after a change of geometry, which rebuilds the model data. For a null
// model the result is 0 and the palette pointer is not written.
uint32_t GrModelGetTransforms(CIGrModel* model, Transform** palette) {
    ASSERTMSG(model, "model");
    if (!model)
        return 0;
    const GrModelBlob& blob = *GrModelGetBlob(model);
    *palette = blob.worldTransforms;
    return GrModelBlobPaletteLength(blob, model);
}

void GrModelInvalidateTransforms(CIGrModel* model) {
    if (!GrModelCheck(model))
        return;
    GrModelMarkDirty(model);
    GrModelSetInstancesDirty(*GrModelGetBlob(model));
}

// Marks only the model itself; unlike GrModelInvalidateTransforms, it leaves the instance record's
// dirty flag alone.
void GrModelInvalidateBounds(CIGrModel* model) {
    if (GrModelCheck(model))
        GrModelMarkDirty(model);
}

// After 20 bad transforms this returns 20, although only 8 were logged.
uint32_t GrModelGetBadTransformCount() {
    return s_grModelBadTransforms;
}
