// What the device layer, the driver layer and the transform module read
// from models: palettes, group matrices, instances and depth rows.
#include "Engine/Gr/GrModelInt.h"

#include "Engine/Gr/GrFrustum.h"

#include "Core/Common/Assert.h"

namespace {

// The submodel's run of palette indexes; false (asserted) for a submodel
// past the count.
bool GrModelSubmodelPalette(const CIGrModel* model, uint32_t submodel, uint32_t* groupCount,
                            const uint32_t** paletteIndexes, uint32_t* transformCount, const Transform** palette) {
    const GrModelBlob& blob = *GrModelGetBlob(model);
    // The assert reports the bad index, and the test after it still returns false when execution
    // carries on past the assert, so the bounds table is never read out of range. The four outputs
    // are then left as the caller set them.
    ASSERTMSG(submodel < blob.counts.submodelCount, "submodel < blob->counts.submodelCount");
    if (submodel >= blob.counts.submodelCount)
        return false;
    // Each submodel owns the run [first, first + count) of the model's one palette index list. The
    // indexes handed out start at that run, but their values count from the start of the whole
    // palette, so the palette pointer is not shifted. The length reported is the palette's, which
    // can exceed the descriptor's transformCount when the model has a larger minimum.
    const GrBoundsLookup range = GrModelBlobBoundsLookup(blob)[submodel];
    *groupCount = range.count;
    *paletteIndexes = GrModelBlobPaletteIndexes(blob) + range.first;
    *transformCount = GrModelBlobPaletteLength(blob, model);
    *palette = blob.worldTransforms;
    return true;
}

// Null when the id names no model, so callers test the result before touching the descriptor.
const CIGrModel* GrModelById(int32_t modelId) {
    return static_cast<const CIGrModel*>(GrIdDeref(DDI_ID_MODEL, modelId));
}

// One array reused by each depth row request: a returned pointer holds until the next request,
// which overwrites or may reallocate the rows.
TFArray<Vec4>& GrModelDepthRowScratch() {
    static TFArray<Vec4> s_rows;
    return s_rows;
}

// Same lifetime rule as the depth rows, in a separate array, so that fetching matrices leaves
// depth rows intact.
TFArray<Transform>& GrModelMatrixScratch() {
    static TFArray<Transform> s_matrices;
    return s_matrices;
}

// row x [m; 0 0 0 1].
Vec4 GrModelRowTimes(const Vec4& row, const Transform& m) {
    const float r[3] = {row.x, row.y, row.z};
    // The implied bottom row 0 0 0 1 adds nothing but row.w, and that to the last element, so it
    // is put in here and the loop covers the three stored rows.
    float out[4] = {0, 0, 0, row.w};
    for (unsigned k = 0; k < 3; ++k) {
        // For the row (0, 0, 1, 10) and a translation by (1, 2, 3), the z row (0, 0, 1, 3) is
        // added once, giving (0, 0, 1, 13).
        for (unsigned a = 0; a < 4; ++a)
            out[a] += r[k] * m.m[k][a];
    }
    return {out[0], out[1], out[2], out[3]};
}

// The record's fields; zeros and nulls without one.
void GrModelWriteInstances(const GrModelInstanceData* record, uint32_t* count, const Transform** transforms,
                           const uint32_t** userWords, uint32_t* visibleCount, const uint32_t** visibilityBits) {
    *count = record ? record->instanceCount : 0;
    *transforms = record ? record->transforms : nullptr;
    // The user words are the one output a caller may decline with null; the others are written
    // unconditionally.
    if (userWords)
        *userWords = record ? record->userWords : nullptr;
    *visibleCount = record ? record->visibleCount : 0;
    *visibilityBits = record ? record->visibilityBits : nullptr;
}

}  // namespace

uint32_t GrModelDdiGetDebugToken(int32_t modelId) {
    const CIGrModel* model = GrModelById(modelId);
    return model ? model->m_debugToken : 0;
}

// Leaves out untouched whenever one of the three range checks fails, so a caller needing a defined
// result must fill it beforehand.
void IGrModelGetGroupMatrix(const CIGrModel* model, Matrix* out, uint32_t submodel, uint32_t groupOffset) {
    const GrModelBlob& blob = *GrModelGetBlob(model);
    ASSERTMSG(submodel < blob.counts.submodelCount, "submodel < blob->counts.submodelCount");
    if (submodel >= blob.counts.submodelCount)
        return;
    const GrBoundsLookup ic = GrModelBlobBoundsLookup(blob)[submodel];
    ASSERTMSG(groupOffset < ic.count, "groupOffset < ic.count");
    if (groupOffset >= ic.count)
        return;
    // Two steps lead to the matrix: submodel and offset give a place in the index list, and the
    // entry there gives the palette slot. With indexes 2, 0, 1 in a first submodel, offset 0 reads
    // palette entry 2.
    const uint32_t redirect = ic.first + groupOffset;
    ASSERTMSG(redirect < blob.counts.groupCount, "redirect < blob->counts.groupCount");
    if (redirect >= blob.counts.groupCount)
        return;
    const uint32_t index = GrModelBlobPaletteIndexes(blob)[redirect];
    ASSERTMSG(index < blob.counts.transformCount, "index < blob->counts.transformCount");
    if (index >= blob.counts.transformCount)
        return;
    // The palette holds 3x4 matrices with the translation in the last column; the result is the
    // transposed 4x4, with the translation in the bottom row.
    MathMatrixFrom3x4(out, blob.worldTransforms[index]);
}

void IGrModelGetSubmodelPalette(const CIGrModel* model, uint32_t submodel, uint32_t* groupCount,
                                const uint32_t** paletteIndexes, uint32_t* transformCount,
                                const Transform** palette) {
    GrModelSubmodelPalette(model, submodel, groupCount, paletteIndexes, transformCount, palette);
}

void IGrModelGetInstances(const CIGrModel* model, uint32_t* count, const Transform** transforms,
                          const uint32_t** userWords, uint32_t* visibleCount, const uint32_t** visibilityBits) {
    GrModelWriteInstances(GrModelBlobInstances(*GrModelGetBlob(model)), count, transforms, userWords, visibleCount,
                          visibilityBits);
}

void IGrModelResetTransform(CIGrModel* model, uint32_t index) {
    const GrModelBlob& blob = *GrModelGetBlob(model);
    ASSERTMSG(index < blob.counts.transformCount, "index < blob->counts.transformCount");
    if (index >= blob.counts.transformCount)
        return;
    MathTransformIdentity(&blob.worldTransforms[index]);
    // Instance data exists only for a model with instances; its dirty flag records that a palette
    // entry changed beneath it.
    if (GrModelInstanceData* record = GrModelBlobInstances(blob))
        record->dirty = 1;
}

const Vec4* GrModelDdiGetDepthRows(int32_t frustumId, int32_t modelId, uint32_t submodel, uint32_t* count) {
    *count = 0;
    const auto* frustum = static_cast<const CIGrFrustum*>(GrIdDeref(DDI_ID_FRUSTUM, frustumId));
    const CIGrModel* model = GrModelById(modelId);
    uint32_t groups = 0, transforms = 0;
    const uint32_t* indexes = nullptr;
    const Transform* palette = nullptr;
    // The order matters: the palette look-up dereferences the model, so both null tests come
    // first.
    if (!frustum || !model || !GrModelSubmodelPalette(model, submodel, &groups, &indexes, &transforms, &palette))
        return nullptr;
    Matrix viewProjection;
    GrFrustumGetViewProjection(frustum, &viewProjection);
    const auto& vp = viewProjection.m;
    // Points are row vectors here, so clip w is the dot product of the point with the fourth
    // column of the view projection.
    const Vec4 w = {vp[0][3], vp[1][3], vp[2][3], vp[3][3]};  // the clip w column
    TFArray<Vec4>& rows = GrModelDepthRowScratch();
    rows.SetCount(groups);
    // Folding the group's matrix into the w row lets one dot product take a point in the group's
    // own space straight to its clip w.
    for (uint32_t g = 0; g < groups; ++g)
        rows[g] = GrModelRowTimes(w, palette[indexes[g]]);
    *count = groups;
    return rows.Ptr();
}

const Transform* GrModelDdiGetMatrices(int32_t modelId, uint32_t submodel, uint32_t* count) {
    *count = 0;
    const CIGrModel* model = GrModelById(modelId);
    uint32_t groups = 0, transforms = 0;
    const uint32_t* indexes = nullptr;
    const Transform* palette = nullptr;
    if (!model || !GrModelSubmodelPalette(model, submodel, &groups, &indexes, &transforms, &palette))
        return nullptr;
    TFArray<Transform>& matrices = GrModelMatrixScratch();
    matrices.SetCount(groups);
    // Copying resolves the indexes, so the caller gets one matrix per group in group order and
    // needs no index list.
    for (uint32_t g = 0; g < groups; ++g)
        matrices[g] = palette[indexes[g]];
    *count = groups;
    return matrices.Ptr();
}

void GrModelDdiGetSubmodelPalette(int32_t modelId, uint32_t submodel, uint32_t* groupCount,
                                  const uint32_t** paletteIndexes, uint32_t* transformCount,
                                  const Transform** palette) {
    *groupCount = 0;
    *paletteIndexes = nullptr;
    *transformCount = 0;
    *palette = nullptr;
    // The outputs were emptied above because the look-up writes nothing for a bad submodel; a
    // missing model and a bad submodel thus look alike to the caller.
    if (const CIGrModel* model = GrModelById(modelId))
        GrModelSubmodelPalette(model, submodel, groupCount, paletteIndexes, transformCount, palette);
}

void GrModelDdiGetGroupMatrix(int32_t modelId, Matrix* out, uint32_t submodel, uint32_t groupOffset) {
    if (const CIGrModel* model = GrModelById(modelId))
        IGrModelGetGroupMatrix(model, out, submodel, groupOffset);
}

void GrModelDdiGetInstances(int32_t modelId, uint32_t* count, const Transform** transforms,
                            const uint32_t** userWords, uint32_t* visibleCount, const uint32_t** visibilityBits) {
    const CIGrModel* model = GrModelById(modelId);
    GrModelWriteInstances(model ? GrModelBlobInstances(*GrModelGetBlob(model)) : nullptr, count, transforms,
                          userWords, visibleCount, visibilityBits);
}

void GrModelDdiGetItemData(int32_t modelId, uint32_t submodel, GrModelDdiItemData* out) {
    *out = {};
    const CIGrModel* model = GrModelById(modelId);
    if (!model)
        return;
    out->debugToken = model->m_debugToken;
    // The result is ignored on purpose: a bad submodel leaves the palette fields zero from the
    // reset, while the token and the instances, which belong to the whole model, are still filled
    // in.
    GrModelSubmodelPalette(model, submodel, &out->groupCount, &out->paletteIndexes, &out->transformCount,
                           &out->palette);
    GrModelWriteInstances(GrModelBlobInstances(*GrModelGetBlob(model)), &out->instanceCount,
                          &out->instanceTransforms, &out->instanceColors, &out->visibleCount, &out->visibilityBits);
}

void GrModelDdiPrefetchModel(int32_t modelId) {
    if (const CIGrIdObject* object = GrIdLookup(DDI_ID_MODEL, modelId))
        __builtin_prefetch(object);
}

// Finding the descriptor reads the model object itself, so this pays off best some time after
// GrModelDdiPrefetchModel has requested that object.
void GrModelDdiPrefetchItem(int32_t modelId) {
    const CIGrModel* model = GrModelById(modelId);
    if (!model)
        return;
    const GrModelBlob& blob = *GrModelGetBlob(model);
    __builtin_prefetch(blob.data);
    __builtin_prefetch(blob.worldTransforms);
}
