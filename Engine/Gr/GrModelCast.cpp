/*
 * Casts rays, cones and cylinders against a model's geoset submodels, and reads one submodel's
 * vertices back. A cast packs its arguments into one query, and GrModelCast sends it down one of
 * two paths: a model with an instance count tests its eligible submodels once per instance matrix,
 * another tests them once with the palette. Both paths reject by bound first, then hand the
 * triangles to the geoset cast. The caller's distance is shared by pointer all the way down, so a
 * hit narrows the tests after it. The read-back uses the same palette check before it converts a
 * geoset's vertices or has a dynaset fill them.
 */
#include "Engine/Gr/GrModelCast.h"

#include "Engine/Gr/GrDyn.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMatrix.h"
#include "Engine/Gr/GrModelInt.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float GR_MODEL_CAST_UNIT_TOLERANCE = 0.02f;

enum class EGrModelCastShape { Cone, Cylinder };

struct GrModelCastQuery {
    EGrModelCastShape shape;
    Vec3 start;
    Vec3 direction;
    float k;
    float* distance;
    uint32_t flags;
};

// The nearest hit's submodel and instance, -1 until one is found.
struct GrModelCastNearest {
    int32_t submodel = -1;
    int32_t instance = -1;
};

bool GrModelCastIsUnit(const Vec3& direction) {
    return std::fabs(MathLengthSq(direction) - 1.0f) < GR_MODEL_CAST_UNIT_TOLERANCE;
}

bool GrModelCastEligible(const GrSubmodel& submodel, const GrModelCastQuery& q) {
    // The type is tested before pointer.geoset is read, because a dynaset submodel uses
    // pointer.dynaset instead.
    if (!(submodel.flags & GrSubmodel::ENABLED) || submodel.type != DDI_ID_GEOSET || !submodel.pointer.geoset.base)
        return false;
    // The cylinder also needs an active geoset, though both shapes then cast against the base one.
    if (q.shape == EGrModelCastShape::Cylinder && !submodel.pointer.geoset.active)
        return false;
    return !(q.flags & GR_MODEL_CAST_SKIP_FLAGGED) ||
           !(GrSubmodelGetShaderFlags(submodel.renderData) & GR_MODEL_CAST_SHADER_SKIP);
}

// A ray skips bounds that start at or beyond the best distance so far.
bool GrModelCastBoundPasses(const GrBound& bound, const GrModelCastQuery& q) {
    // Only the ray is cut by distance here. The cone and cylinder bound tests take no distance, so
    // a submodel beyond the limit can still reach its geoset cast, which receives the limit
    // itself.
    if (q.k == 0)
        return GrBoundRayDistance(bound, q.start, q.direction) < *q.distance;
    if (q.shape == EGrModelCastShape::Cone)
        return GrBoundTestCone(bound, q.start, q.direction, q.k);
    return GrBoundTestCylinder(bound, q.start, q.direction, q.k);
}

bool GrModelCastGeoset(const GrModelCastQuery& q, CIGrGeoset* geoset, const GrMatrix* matrices,
                       const uint32_t* paletteIndexes, const GrMatrix* instance) {
    if (q.shape == EGrModelCastShape::Cone)
        return GrGeoCastCone(geoset, matrices, paletteIndexes, instance, q.start, q.direction, q.k, q.distance);
    return GrGeoCastCylinder(geoset, matrices, paletteIndexes, instance, q.start, q.direction, q.k, q.distance);
}

GrMatrix GrModelCastMatrix(const Transform& t) {
    GrMatrix m;
    GrMatrixFromRows(&m, {t.m[0][0], t.m[0][1], t.m[0][2], t.m[0][3]}, {t.m[1][0], t.m[1][1], t.m[1][2], t.m[1][3]},
                     {t.m[2][0], t.m[2][1], t.m[2][2], t.m[2][3]});
    return m;
}

// The submodel's palette run, checked to cover every group of the geometry
// with entries inside the palette, so that no group reads past either.
struct GrModelPalette {
    uint32_t groupCount = 0;
    const uint32_t* indexes = nullptr;
    uint32_t transformCount = 0;
    const Transform* transforms = nullptr;
};

// Fills out and tells whether it can be used; on false the caller must leave the submodel out.
// With 3 transforms the entries 0 to 2 pass and a 3 fails. The whole run is checked, not just the
// first geometryGroups entries, and an empty run passes when no groups are asked for.
bool GrModelPaletteFor(const CIGrModel* model, uint32_t submodel, uint32_t geometryGroups, GrModelPalette* out) {
    IGrModelGetSubmodelPalette(model, submodel, &out->groupCount, &out->indexes, &out->transformCount,
                               &out->transforms);
    const bool fits = out->groupCount >= geometryGroups &&
                      std::all_of(out->indexes, out->indexes + out->groupCount,
                                  [&](uint32_t i) { return i < out->transformCount; });
    ASSERTMSG(fits, "The submodel's palette covers its groups");
    return fits;
}

uint32_t GrModelGeosetGroupCount(const CIGrGeoset* geoset) {
    uint32_t count = 0;
    const uint32_t* transforms = nullptr;
    GrGeoGetGroupTransforms(geoset, &count, &transforms);
    return count;
}

// The palette as renderer matrices, converted once per cast.
const GrMatrix* GrModelCastPaletteMatrices(const GrModelPalette& palette) {
    // Kept between calls and never shrunk. Entries past transformCount are left from an earlier,
    // larger palette, and the index check in GrModelPaletteFor keeps casts from reaching them. The
    // next call overwrites the array, so the returned pointer serves one cast.
    static TFArray<GrMatrix> s_matrices;
    if (s_matrices.Count() < palette.transformCount)
        s_matrices.SetCount(palette.transformCount);
    for (uint32_t i = 0; i < palette.transformCount; ++i)
        s_matrices[i] = GrModelCastMatrix(palette.transforms[i]);
    return s_matrices.Ptr();
}

bool GrModelCastSubmodels(CIGrModel* model, const GrModelCastQuery& q, GrModelCastNearest* nearest) {
    bool hit = false;
    const GrMatrix* matrices = nullptr;
    // Counts down from the last submodel. The test comes before the decrement, so an empty list
    // never enters the loop.
    for (uint32_t s = model->m_submodel.Count(); s-- > 0;) {
        const GrSubmodel& submodel = model->m_submodel[s];
        if (!GrModelCastEligible(submodel, q) || !GrModelCastBoundPasses(submodel.bound, q))
            continue;
        CIGrGeoset* geoset = submodel.pointer.geoset.base;
        GrModelPalette palette;
        if (!GrModelPaletteFor(model, s, GrModelGeosetGroupCount(geoset), &palette))
            continue;
        // Converted when the first submodel gets this far, so a model missed by every bound
        // converts nothing. Later submodels reuse these matrices with their own indexes, which
        // relies on all submodels of a model sharing one transform array.
        if (!matrices)
            matrices = GrModelCastPaletteMatrices(palette);
        const float before = *q.distance;
        hit |= GrModelCastGeoset(q, geoset, matrices, palette.indexes, nullptr);
        // A hit that leaves the distance as it was does not rename the nearest, so at equal depth
        // the submodel found first, the one with the higher index, stays.
        if (*q.distance != before)
            nearest->submodel = int32_t(s);
    }
    return hit;
}

// The union of the submodel's group boxes in model space; false without
// groups.
bool GrModelCastLocalBox(const CIGrModel* model, uint32_t submodel, Vec3* min, Vec3* max) {
    const GrModelBlob& blob = *GrModelGetBlob(model);
    const GrBoundsLookup range = GrModelBlobBoundsLookup(blob)[submodel];
    const GrPackedBox* boxes = GrModelBlobGroupBounds(blob) + range.first;
    *min = {INFINITY, INFINITY, INFINITY};
    *max = {-INFINITY, -INFINITY, -INFINITY};
    // The inverted infinite start lets the first box replace both corners. Boxes with x centre 0,
    // extent 1 and x centre 4, extent 2 span -1 to 1 and 2 to 6, and join to -1 to 6.
    for (uint32_t g = 0; g < range.count; ++g) {
        const GrVectorBox box = GrPackedBoxExpand(boxes[g]);
        const Vec3 c = {box.centre.x, box.centre.y, box.centre.z};
        const Vec3 e = {box.extent.x, box.extent.y, box.extent.z};
        *min = {std::min(min->x, c.x - e.x), std::min(min->y, c.y - e.y), std::min(min->z, c.z - e.z)};
        *max = {std::max(max->x, c.x + e.x), std::max(max->y, c.y + e.y), std::max(max->z, c.z + e.z)};
    }
    // Without groups min and max keep their infinities, so the caller must not use them on false.
    return range.count > 0;
}

// The box moved by the instance matrix: its centre by the matrix, its half
// extents by the absolute 3x3 part.
GrBound GrModelCastInstanceBound(const Transform& m, const Vec3& min, const Vec3& max) {
    const Vec3 centre = MathTransformPoint(m, (min + max) * 0.5f);
    const Vec3 half = (max - min) * 0.5f;
    Vec3 extent;
    float* out[3] = {&extent.x, &extent.y, &extent.z};
    // Absolute values are needed because signed terms could cancel and shrink the box. A quarter
    // turn about z takes half extents (2, 1, 0.5) to (1, 2, 0.5).
    for (uint32_t r = 0; r < 3; ++r)
        *out[r] = std::fabs(m.m[r][0]) * half.x + std::fabs(m.m[r][1]) * half.y + std::fabs(m.m[r][2]) * half.z;
    GrBound bound;
    GrBoundSetBox(&bound, centre - extent, centre + extent);
    return bound;
}

bool GrModelCastInstances(CIGrModel* model, const GrModelInstanceData& record, const GrModelCastQuery& q,
                          GrModelCastNearest* nearest) {
    bool hit = false;
    for (uint32_t s = model->m_submodel.Count(); s-- > 0;) {
        const GrSubmodel& submodel = model->m_submodel[s];
        Vec3 min, max;
        // The local box is built once per submodel from the blob's group bounds and moved for each
        // instance below; submodel.bound plays no part on this path.
        if (!GrModelCastEligible(submodel, q) || !GrModelCastLocalBox(model, s, &min, &max))
            continue;
        for (uint32_t j = 0; j < record.instanceCount; ++j) {
            const Transform& transform = record.transforms[j];
            if (!GrModelCastBoundPasses(GrModelCastInstanceBound(transform, min, max), q))
                continue;
            const GrMatrix instance = GrModelCastMatrix(transform);
            const float before = *q.distance;
            // No palette is passed: the instance matrix alone places the triangles, hence no
            // palette check on this path.
            hit |= GrModelCastGeoset(q, submodel.pointer.geoset.base, nullptr, nullptr, &instance);
            if (*q.distance != before)
                *nearest = {int32_t(s), int32_t(j)};
        }
    }
    return hit;
}

bool GrModelCast(CIGrModel* model, const GrModelCastQuery& q, int32_t* submodel, int32_t* instance) {
    const GrModelBlob& blob = *GrModelGetBlob(model);
    GrModelCastNearest nearest;
    bool hit;
    // The blob's count only picks the path; the loop over instances runs to the record's own
    // instanceCount.
    if (blob.counts.instanceCount) {
        const GrModelInstanceData* record = GrModelBlobInstances(blob);
        ASSERTMSG(record, "instanceData");
        if (!record)
            return false;
        hit = GrModelCastInstances(model, *record, q, &nearest);
    } else {
        hit = GrModelCastSubmodels(model, q, &nearest);
    }
    if (hit && submodel)
        *submodel = nearest.submodel;
    if (hit && instance)
        *instance = nearest.instance;
    return hit;
}

// Grows out to hold count vertices of fvf; false (asserted) past 32 bits.
bool GrModelReadRoom(TFArray<uint8_t>* out, uint32_t count, uint32_t fvf) {
    // Multiplied in 64 bits: 400,000,000 vertices of 12 bytes make 4,800,000,000, which would wrap
    // to 505,032,704 in 32.
    const uint64_t bytes = uint64_t(count) * GrFvfVertexSize(fvf);
    ASSERTMSG(bytes <= UINT32_MAX, "vertex bytes < 2^32");
    if (bytes > UINT32_MAX)
        return false;
    // Never shrinks, so a reused array may be longer than the result; the vertex count the readers
    // return tells how much of it was written.
    if (out->Count() < bytes)
        out->SetCount(uint32_t(bytes));
    return true;
}

uint32_t GrModelReadGeoset(const CIGrModel* model, uint32_t index, uint32_t fvf, TFArray<uint8_t>* out) {
    const GrSubmodel& submodel = model->m_submodel[index];
    CIGrGeoset* geoset = submodel.pointer.geoset.active ? submodel.pointer.geoset.active : submodel.pointer.geoset.base;
    GrModelPalette palette;
    // A geoset that reports no groups still needs one palette entry here, since ConvertFvf is
    // given the run. The null test comes first because the group count is asked of the geoset.
    if (!geoset || !GrModelPaletteFor(model, index, std::max(GrModelGeosetGroupCount(geoset), 1u), &palette))
        return 0;
    const uint32_t count = GrGeoGetVertexCount(geoset);
    if (!GrModelReadRoom(out, count, fvf))
        return 0;
    void* vertices = nullptr;
    uint32_t sourceFvf = 0;
    uint16_t* indices = nullptr;
    // Every early return lies above the lock, so lock and unlock stay paired; vertices is used
    // only between them.
    GrGeoLock(geoset, &vertices, &sourceFvf, &indices);
    ConvertFvf(out->Ptr(), 0, fvf, vertices, sourceFvf, count, palette.indexes, palette.transforms, true, 0);
    GrGeoUnlock(geoset);
    return count;
}

uint32_t GrModelReadDynaset(const CIGrModel* model, uint32_t index, uint32_t fvf, TFArray<uint8_t>* out) {
    CIGrDynaset* dynaset = model->m_submodel[index].pointer.dynaset;
    GrModelPalette palette;
    // Zero required groups lets a run of any length pass; its entries are still checked against
    // the transforms.
    if (!dynaset || !GrModelPaletteFor(model, index, 0, &palette))
        return 0;
    const uint32_t count = dynaset->GetVertexCount();
    if (!GrModelReadRoom(out, count, fvf))
        return 0;
    // The set writes its indices too; they are not wanted here.
    TFArray<uint16_t> indices;
    indices.SetCount(dynaset->GetIndexCount());
    GrMatrix view;
    GrMatrixSetIdentity(&view);
    uint32_t worldSpace = 0;
    // Byte sizes go in beside the counts: 2 per 16-bit index, and a vertex product that
    // GrModelReadRoom has already shown to fit in 32 bits.
    const GrDynasetFillArgs args = {count,       out->Ptr(),        count * GrFvfVertexSize(fvf), fvf, indices.Count(),
                                    indices.Ptr(), indices.Count() * 2, palette.indexes, palette.transformCount,
                                    palette.transforms, &view, &worldSpace, 0};
    dynaset->m_fillCallback(dynaset->m_fillContext);
    dynaset->Fill(args);
    return count;
}

}  // namespace

bool GrModelCastCone(CIGrModel* model, const Vec3& start, const Vec3& direction, float k, float* distance,
                     int32_t* submodel, int32_t* instance, uint32_t queryFlags) {
    // Reporting does not return: if the assertion lets execution go on, the cast runs with the
    // direction as given.
    if (!GrModelCastIsUnit(direction)) {
        LogMsg(LOG_SEVERITY_ERROR, "(%g, %g, %g) magnitude %g", double(direction.x), double(direction.y),
               double(direction.z), double(MathLength(direction)));
        ASSERT_ALWAYS("Invalid unit vector");
    }
    if (!GrModelCheck(model))
        return false;
    return IGrModelCastCone(model, start, direction, k, distance, submodel, instance, queryFlags);
}

bool GrModelCastCylinder(CIGrModel* model, const Vec3& start, const Vec3& direction, float k, float* distance,
                         int32_t* submodel, int32_t* instance, uint32_t queryFlags) {
    ASSERTMSG(GrModelCastIsUnit(direction), "fabs(magSq - 1.0f) < 0.02f");
    if (!GrModelCheck(model))
        return false;
    return GrModelCast(model, {EGrModelCastShape::Cylinder, start, direction, k, distance, queryFlags}, submodel,
                       instance);
}

bool IGrModelCastCone(CIGrModel* model, const Vec3& start, const Vec3& direction, float k, float* distance,
                      int32_t* submodel, int32_t* instance, uint32_t queryFlags) {
    return GrModelCast(model, {EGrModelCastShape::Cone, start, direction, k, distance, queryFlags}, submodel,
                       instance);
}

bool GrSceneRayTest(CIGrScene* scene, const Vec3& start, const Vec3& direction, float spread, float* distance,
                    uint32_t queryFlags) {
    bool hit = false;
    for (GrSceneArea* area : scene->m_areas) {
        if (!area)
            continue;
        // The unchecked cast is used, so the caller must supply a unit direction. When spread is
        // 0, a hit on one model also cuts the bounds of those after it.
        for (CIGrModel* model = area->models.Head(); model; model = area->models.Next(model))
            hit |= IGrModelCastCone(model, start, direction, spread, distance, nullptr, nullptr, queryFlags);
    }
    return hit;
}

uint32_t GrModelGetSubmodelVertices(CIGrModel* model, uint32_t index, uint32_t fvf, TFArray<uint8_t>* out) {
    if (!GrModelCheck(model))
        return 0;
    ASSERTMSG(index < model->m_submodel.Count(), "index < m_submodel.Count()");
    // Tested again because the assertion alone need not stop execution, and the index is used
    // right below.
    if (index >= model->m_submodel.Count())
        return 0;
    switch (model->m_submodel[index].type) {
    case DDI_ID_GEOSET:
        return GrModelReadGeoset(model, index, fvf, out);
    case DDI_ID_DYNASET:
        return GrModelReadDynaset(model, index, fvf, out);
    default:
        ASSERT_SWITCH_DEFAULT(submodel.type);
        return 0;
    }
}
