#pragma once
// What happens to renderer models every frame: visible submodels go onto
// the 15 sorted draw lists of the caller, the world bounds of dirty models
// are computed in one sweep over the chunks and copied into the submodel
// records and their occlusion objects, and every material learns how far
// its submodels are from the eye (texture detail). Client context thread
// only.

#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"

#include "Core/Collections/Array.h"

#include <cstdint>

// A draw list: submodel records, appended here; the device layer sorts,
// draws and empties them.
using GrSortList = TFArray<GrSubmodel*>;

// Queue flags.
enum : uint32_t {
    GR_QUEUE_PASS_MASK = 0x02 | 0x04 | 0x10,  // only pass flags 1 or 2, without material flag 0x100000
    GR_QUEUE_OPAQUE_ONLY = 0x08,              // sort orders 0-2
    GR_QUEUE_REDUCED = 0x80,                  // sort orders 0-2, 4, 5; no 0x80000 material, no special key
    GR_QUEUE_FAR_PLANE_DEPTH = 0x1000,        // depth from the far plane, nothing culled
    GR_QUEUE_NO_LIGHT_FLAG_0 = 0x200000,      // not the submodels of light flag bit 0
};

// Material flags the queue reads.
enum : uint32_t {
    GR_MODEL_MATERIAL_REDUCED_SKIP = 0x80000,
    GR_MODEL_MATERIAL_PASS_SKIP = 0x100000,
    GR_MODEL_MATERIAL_NEVER_CULLED = 0x8000000,
};

// Frame counters of queued submodels; the per-group ones cover groups
// 0 to GR_MODEL_COUNTER_GROUPS - 1.
enum : uint32_t {
    GR_COUNTER_MODEL_TRANSFORMS = 1,
    GR_COUNTER_SUBMODELS_QUEUED = 18,
    GR_COUNTER_GROUP_SUBMODELS = 19,
    GR_COUNTER_TRIANGLES = 34,
    GR_COUNTER_GROUP_TRIANGLES = 35,
    GR_COUNTER_VERTICES = 47,
    GR_MODEL_COUNTER_GROUPS = 12,
};

// Submodels of this shader key go to list 12 and not under GR_QUEUE_REDUCED.
inline constexpr uint64_t GR_MODEL_SPECIAL_SHADER_KEY = 0x0051C59061370654ull;
// Frustum lengths must lie strictly between 0 and this.
inline constexpr float GR_MODEL_MAX_FRUSTUM_LENGTH = 1000000.0f;

// ---- Queueing ----

// Puts submodel index on lists when it passes the flag, sort and frustum
// tests; a dirty model is computed first.
void GrModelQueueRender(CIGrModel* model, uint32_t index, const CIGrFrustum* frustum, uint32_t queueValue,
                        uint32_t deviceValue, uint32_t flags, GrSortList lists[GR_SORTS]);
// Every submodel whose flags word meets mask; a null frustum takes the
// model's own.
void GrModelQueueRenderSubmodels(CIGrModel* model, const CIGrFrustum* frustum, uint32_t queueValue,
                                 uint32_t deviceValue, uint32_t flags, uint32_t mask, GrSortList lists[GR_SORTS]);
// Asks the processor for what queueing the models after models[i] reads,
// a step nearer each item: the model three ahead, the submodels of the one
// two ahead, the first submodel's render data of the next.
void GrModelQueuePrefetch(CIGrModel* const* models, uint32_t count, uint32_t i);
// The record's model by its owner id.
void GrModelDdiQueueRender(GrSubmodel* submodel, const CIGrFrustum* frustum, uint32_t queueValue,
                           uint32_t deviceValue, uint32_t flags, GrSortList lists[GR_SORTS]);

// ---- Bounds ----

// Computes the world bounds of all dirty models; the dirty bits stay.
void GrModelBoundsCalcStartUpdate();
// Applies them, then computes and applies those dirtied since the start.
void GrModelBoundsCalcSync();
// One model computed and applied at once; its dirty bit cleared.
void GrModelUpdateBounds(CIGrModel* model);
// The model data taken again from the geometries (their group bounds, as
// GrGeoSetGroupBounds left them), then GrModelUpdateBounds. Null is ignored.
void GrModelRefreshBounds(CIGrModel* model);
// The world bound (centre, half extent) in the model data, computed first
// when the model is dirty.
const GrVectorBox* GrModelGetTransformedBounds(CIGrModel* model);
void GrModelGetWorldBounds(CIGrModel* model, Vec3* min, Vec3* max);
// Tells each material of clean models the distance from eye to its
// submodels' spheres (negative inside).
void GrModelTextureLodUpdate(const Vec3& eye);

// ---- Bounds of model lists (handles checked) ----

// The union of the models' world bounds with some extent; the zero box
// when none has any.
GrVectorBox GrModelsGetBox(uint32_t count, CIGrModel* const* models);
// halfExtents may be null.
void GrModelsGetBounds(uint32_t count, CIGrModel* const* models, Vec3* centre, Vec3* halfExtents);
// R is the length of the union's half extents.
void GrModelsGetSphere(uint32_t count, CIGrModel* const* models, Vec3* centre, float* radius);
void GrModelsGetCylinder(uint32_t count, CIGrModel* const* models, float* centreX, float* centreY,
                         float* radius, float zRange[2]);
void GrModelsGetCylinderAround(uint32_t count, CIGrModel* const* models, float x, float y, float* radius,
                               float zRange[2]);
// sqrt(|c - point|^2 + R^2).
void GrModelsGetDistance(uint32_t count, CIGrModel* const* models, const Vec3& point, float* distance);
