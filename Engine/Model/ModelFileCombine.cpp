/*
 * Joins the meshes of a material group into merged meshes that keep to the limits on size and
 * bindings. ModelFileMergeBatchGroup walks the group in order, collects meshes and their bindings,
 * and hands a batch to ModelFileMergeCombine when the next mesh would not fit, and once more at
 * the end. Combining lays the vertices one after another in a shared format and shifts indices,
 * morph vertices and bone indices to match. A merged vertex stores its bone as a position in the
 * CModelFileMergeBindings list, so that list must be complete before the batch is combined.
 */
#include "Engine/Model/ModelFileCombine.h"

#include "Core/Common/MathBits.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelFileCombineInt.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using CIndexList = NPackFile::TPackArray<uint16_t>;

// The list a mesh's geometry gives to merged level of detail 0 or 1.
const CIndexList& ModelCombineLodList(const ModelMeshGeometry& geometry, unsigned level) {
    // A mesh without levels gives its base list to both merged levels, and a mesh with one level
    // gives that one to both. Levels after the second are not used.
    const uint32_t lodCount = geometry.lods.Count();
    const ModelMeshIndexData* lods = geometry.lods.Data();
    if (lodCount == 0)
        return geometry.indices.indices;
    return lods[level == 0 || lodCount == 1 ? 0 : 1].indices;
}

// What one source mesh brings to a merged mesh.
struct ModelCombineSizes {
    // The level counts are filled even for a mesh without levels, so its base list counts towards
    // the limit of each level.
    uint32_t vertices = 0;
    uint32_t indices = 0;
    uint32_t lod[2] = {0, 0};

    void Add(const ModelCombineSizes& other) {
        vertices += other.vertices;
        indices += other.indices;
        lod[0] += other.lod[0];
        lod[1] += other.lod[1];
    }
    // All four totals share one limit, so a batch closes as soon as the largest of them would pass
    // it.
    bool Fit() const {
        return std::max({vertices, indices, lod[0], lod[1]}) <= MODEL_FILE_MERGE_MAX_WORDS;
    }
};

// The geometry must not be null; ModelCombineMeshUsable tests that before it calls this.
ModelCombineSizes ModelCombineSizesOf(const ModelMeshData& mesh) {
    const ModelMeshGeometry& geometry = *mesh.geometry.Get();
    ModelCombineSizes sizes;
    sizes.vertices = geometry.verts.vertexCount;
    sizes.indices = geometry.indices.indices.Count();
    sizes.lod[0] = ModelCombineLodList(geometry, 0).Count();
    sizes.lod[1] = ModelCombineLodList(geometry, 1).Count();
    return sizes;
}

// An index equal to the vertex count already fails: once shifted, it would reach into the vertices
// of the next mesh. An empty list passes.
bool ModelCombineIndicesInRange(const CIndexList& list, uint32_t vertexCount) {
    const uint8_t* at = reinterpret_cast<const uint8_t*>(list.Data());
    for (uint32_t i = 0; i < list.Count(); ++i)
        if (Granny::KitLoad<uint16_t>(at + 2 * i) >= vertexCount)
            return false;
    return true;
}

// Whether a source mesh can go into a merged mesh: within the limits, with
// the vertex bytes its count needs and indices below its vertex count.
bool ModelCombineMeshUsable(const ModelMeshData& mesh) {
    const ModelMeshGeometry* geometry = mesh.geometry.Get();
    if (!geometry || !ModelCombineSizesOf(mesh).Fit())
        return false;
    const uint32_t vertexCount = geometry->verts.vertexCount;
    // The product is taken in 64 bits, so that a huge vertex count cannot wrap to a small size and
    // pass the test below.
    const uint64_t bytes = uint64_t(vertexCount) * GrFvfVertexSize(geometry->verts.mesh.fvf);
    if (geometry->verts.mesh.vertices.Count() < bytes || !GrFvfIsWalkable(geometry->verts.mesh.fvf))
        return false;
    if (!ModelCombineIndicesInRange(geometry->indices.indices, vertexCount))
        return false;
    // Checks all levels, even those that are never merged.
    for (uint32_t i = 0; i < geometry->lods.Count(); ++i)
        if (!ModelCombineIndicesInRange(geometry->lods.Data()[i].indices, vertexCount))
            return false;
    return true;
}

// Either field is enough; a vertex with bone indices and no weights counts as skinned too.
bool ModelCombineSkinned(uint32_t fvf) {
    return (fvf & (GR_FVF_WEIGHTS | GR_FVF_GROUP)) != 0;
}

// The merged format of a batch.
uint32_t ModelCombineFormat(const ModelMeshData* const* meshes, uint32_t count, bool bound,
                            uint32_t options) {
    // The union of the formats, so a field that one mesh has gets room in all merged vertices.
    uint32_t fvf = 0;
    for (uint32_t i = 0; i < count; ++i)
        fvf |= ModelCombineFvf(*meshes[i]);
    if ((fvf & 0x100) && (fvf & GR_FVF_TEXCOORD_F16_BITS)) {
        // When both kinds of texture coordinate occur, the half-float bits give way to the bits
        // from 0x100 upwards. A highest bit position of 17 gives 2 sets and so the bits 0x300.
        const unsigned sets = MathHighBitPos(fvf & GR_FVF_TEXCOORD_F16_BITS) - 15;
        fvf = (fvf & ~uint32_t(GR_FVF_TEXCOORD_F16_BITS)) | (((1u << sets) - 1) << 8);
    }
    // The packed frame replaces the three fields just when all of them are present; one or two of
    // them stay separate.
    const uint32_t separateFrame = GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT;
    if ((fvf & separateFrame) == separateFrame)
        fvf = (fvf & ~separateFrame) | GR_FVF_TANGENT_FRAME;
    // Rigid vertices name no bone, so once several meshes with different bindings share a buffer,
    // each vertex needs an index of its own. With the option set the format is left without one.
    if (bound && !(fvf & GR_FVF_GROUP) && !(options & MERGE_OPTION_NO_UPCAST)) {
        LogMsg(LOG_SEVERITY_PERF, "Upcasting vertices from rigid to skinned during mesh combine.");
        fvf |= GR_FVF_WEIGHTS | GR_FVF_GROUP;
    }
    return fvf;
}

void ModelCombineCopyMorphVerts(NPackFile::CRecordHeap* heap,
                                NPackFile::TPackArray<ModelMeshMorphVert>* dest,
                                const NPackFile::TPackArray<ModelMeshMorphVert>& source, uint32_t base) {
    uint8_t* copy = reinterpret_cast<uint8_t*>(
        ModelFileCopyArray(heap, dest, source.Data(), source.Count()));
    // Morph vertices count from their own mesh's first vertex, so each index moves by the place
    // where that mesh starts. The shift is made in the copy and leaves the source as it was.
    for (uint32_t i = 0; i < source.Count(); ++i) {
        uint8_t* index = copy + i * sizeof(ModelMeshMorphVert) + offsetof(ModelMeshMorphVert, index);
        Granny::KitStore<uint16_t>(index, uint16_t(Granny::KitLoad<uint16_t>(index) + base));
    }
}

// Rigid vertices in a skinned merged mesh follow one bone fully; skinned
// ones have their bone indices moved into the batch's list.
void ModelCombineBoneData(uint8_t* vertices, uint32_t count, uint32_t fvf, bool sourceSkinned,
                          const std::vector<uint32_t>& remap) {
    // A merged format without bone indices has nothing to rewrite.
    const ModelCombineBoneFields fields(fvf);
    if (!fields.hasGroup)
        return;
    for (uint32_t v = 0; v < count; ++v) {
        uint8_t* vertex = vertices + uint64_t(v) * fields.stride;
        uint8_t* group = vertex + fields.group;
        uint8_t* weights = fields.hasWeights ? vertex + fields.weights : nullptr;
        if (!sourceSkinned) {
            // A rigid mesh follows its first binding, in all four slots; without bindings it gets
            // index 0.
            std::memset(group, remap.empty() ? 0 : int(remap[0]), 4);
            // Puts 255 in the lowest byte, which is the full weight on slot 0 and none on the
            // others.
            if (weights)
                Granny::KitStore<uint32_t>(weights, 255u);
            continue;
        }
        for (unsigned k = 0; k < 4; ++k) {
            // With a remap of 5, 2 the indices 1, 0, 0, 0 become 2, 5, 5, 5. An index of 2 or more
            // has no binding there: it becomes 0 and loses its weight, so it cannot pull the
            // vertex towards an unrelated bone. The weights left are not scaled up.
            if (group[k] < remap.size()) {
                group[k] = uint8_t(remap[group[k]]);
            } else {
                group[k] = 0;
                if (weights)
                    weights[k] = 0;
            }
        }
    }
}

// The destination needs room for two bytes per index. The sum is cut to 16 bits, so callers check
// sizes and index ranges first.
void ModelCombineAppendIndices(uint8_t* dest, const CIndexList& source, uint32_t base) {
    const uint8_t* at = reinterpret_cast<const uint8_t*>(source.Data());
    for (uint32_t i = 0; i < source.Count(); ++i)
        Granny::KitStore<uint16_t>(dest + 2 * i, uint16_t(Granny::KitLoad<uint16_t>(at + 2 * i) + base));
}

void ModelCombineGeometryBounds(ModelMeshData* merged, const ModelMeshData* const* meshes, uint32_t count) {
    // Starting from an inverted box lets the first mesh set every side. The result comes from the
    // bounds stored in the meshes, without a look at their vertices.
    float minBound[3] = {INFINITY, INFINITY, INFINITY};
    float maxBound[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t i = 0; i < count; ++i) {
        const auto low = Granny::KitLoad<std::array<float, 3>>(meshes[i]->minBound);
        const auto high = Granny::KitLoad<std::array<float, 3>>(meshes[i]->maxBound);
        for (unsigned a = 0; a < 3; ++a) {
            minBound[a] = std::min(minBound[a], low[a]);
            maxBound[a] = std::max(maxBound[a], high[a]);
        }
    }
    Granny::KitStore(merged->minBound, minBound);
    Granny::KitStore(merged->maxBound, maxBound);
}

// Writes tokens and bounds in the order of the list, because the bone indices already in the
// vertices are positions in it.
void ModelCombineBindings(NPackFile::CRecordHeap* heap, ModelMeshData* merged,
                          const CModelFileMergeBindings& bindings) {
    uint8_t* tokens = reinterpret_cast<uint8_t*>(
        ModelFileNewArray(heap, &merged->boneBindings, bindings.Count()));
    uint8_t* bounds = reinterpret_cast<uint8_t*>(ModelFileNewArray(heap, &merged->bounds, bindings.Count()));
    for (uint32_t i = 0; i < bindings.Count(); ++i) {
        Granny::KitStore<Token64>(tokens + i * sizeof(Token64), bindings[i].token);
        Granny::KitStore(bounds + i * sizeof(GrBoundData), bindings[i].box.Bound());
    }
}

// The box of binding k of a mesh; the mesh's own bounds when it lacks one.
GrBoundData ModelCombineBindingBound(const ModelMeshData& mesh, uint32_t k) {
    // Bounds are paired with bindings by position, and the bounds array may be shorter than the
    // token list.
    if (k < mesh.bounds.Count())
        return Granny::KitLoad<GrBoundData>(reinterpret_cast<const uint8_t*>(mesh.bounds.Data()) +
                                             k * sizeof(GrBoundData));
    ModelFileMergeBox box;
    const auto low = Granny::KitLoad<std::array<float, 3>>(mesh.minBound);
    const auto high = Granny::KitLoad<std::array<float, 3>>(mesh.maxBound);
    box.Add(low.data());
    box.Add(high.data());
    return box.Bound();
}

}  // namespace

void ModelFileMergeBox::Add(const float point[3]) {
    for (unsigned a = 0; a < 3; ++a) {
        max[a] = std::max(max[a], point[a]);
        min[a] = std::min(min[a], point[a]);
    }
}

GrBoundData ModelFileMergeBox::Bound() const {
    // The sphere reaches the corners of the box: from (0, 0, 0) to (2, 4, 4) the half sizes are 1,
    // 2, 2 and the radius is 3.
    GrBoundData bound{};
    float lengthSquared = 0;
    for (unsigned a = 0; a < 3; ++a) {
        bound.center[a] = (max[a] + min[a]) / 2;
        bound.boxExtent[a] = (max[a] - min[a]) / 2;
        lengthSquared += bound.boxExtent[a] * bound.boxExtent[a];
    }
    bound.sphereRadius = std::sqrt(lengthSquared);
    return bound;
}

// Returns -1 for an unknown token, which callers must handle before they use the result as an
// index.
int32_t CModelFileMergeBindings::Find(Token64 token) const {
    const auto found = m_indexOf.find(token);
    return found == m_indexOf.end() ? -1 : int32_t(found->second);
}

// Call Find first. A second record for the same token would take over its map entry, and
// truncating that record would then erase the token although the older record is still there.
void CModelFileMergeBindings::Add(Token64 token, const GrBoundData& bound) {
    Record record{Count(), {}, token};
    float point[3];
    // Centre minus and plus the half sizes are two opposite corners, which is enough to rebuild
    // the box.
    for (int sign : {-1, 1}) {
        for (unsigned a = 0; a < 3; ++a)
            point[a] = bound.center[a] + float(sign) * bound.boxExtent[a];
        record.box.Add(point);
    }
    static_assert(sizeof(Record) <= MODEL_FILE_MERGE_POOL_RECORD_BYTES);
    m_indexOf[token] = record.index;
    m_records.push_back(new (ModelFileMergePoolTake(MODEL_FILE_MERGE_POOL_BINDINGS)) Record(record));
}

// Records are added at the end, so going back to an earlier count undoes exactly what was added
// since. The token is erased first because it is read from the record that is about to go back to
// the pool.
void CModelFileMergeBindings::Truncate(uint32_t count) {
    while (Count() > count) {
        m_indexOf.erase(m_records.back()->token);
        ModelFileMergePoolGive(MODEL_FILE_MERGE_POOL_BINDINGS, m_records.back());
        m_records.pop_back();
    }
}

void ModelFileMergeBatchGroup(ModelFileMergeMeshes* state, const ModelFileMergeGroup& group,
                              uint32_t options) {
    std::vector<const ModelMeshData*> batch;
    CModelFileMergeBindings bindings;
    ModelCombineSizes sizes;
    // The three are reset together because they describe the same batch. Closing an empty batch
    // combines nothing.
    const auto close = [&] {
        if (!batch.empty())
            ModelFileMergeCombine(state, group, options, batch.data(), uint32_t(batch.size()), bindings);
        batch.clear();
        bindings.Truncate(0);
        sizes = {};
    };
    for (const ModelMeshData* mesh : group.meshes) {
        // A bad mesh is logged and passed over, and the rest of the group is still merged.
        if (!ModelCombineMeshUsable(*mesh)) {
            LogMsg(LOG_SEVERITY_ERROR, "Mesh of material '%s' left out of the mesh combine: too many "
                   "vertices or indices, or bad geometry.",
                   mesh->materialName.Get() ? mesh->materialName.Get() : "");
            continue;
        }
        ModelCombineSizes withMesh = sizes;
        withMesh.Add(ModelCombineSizesOf(*mesh));
        // Size is settled before bindings, so the bindings below are added to the batch the mesh
        // will really join.
        if (!withMesh.Fit())
            close();
        // Runs at most twice. If the new bindings do not fit, the batch is closed and the mesh
        // tried again on an empty one, where the limit is not applied.
        for (bool retried = false;; retried = true) {
            const uint32_t before = bindings.Count();
            bool full = false;
            for (uint32_t k = 0; k < mesh->boneBindings.Count() && !full; ++k) {
                const Token64 token = ModelCombineToken(*mesh, k);
                if (bindings.Find(token) >= 0)
                    continue;
                // A lone mesh is let through even with more bindings than the limit, since closing
                // an empty batch would make no more room for it.
                full = bindings.Count() >= MODEL_FILE_MERGE_MAX_BINDINGS && !batch.empty();
                if (!full)
                    bindings.Add(token, ModelCombineBindingBound(*mesh, k));
            }
            if (!full || retried)
                break;
            // Must come before the close, so that the finished batch is combined without the
            // bindings of a mesh that is not in it.
            bindings.Truncate(before);
            close();
        }
        batch.push_back(mesh);
        sizes.Add(ModelCombineSizesOf(*mesh));
    }
    // The last batch has no following mesh to close it.
    close();
}

void ModelFileMergeCombine(ModelFileMergeMeshes* state, const ModelFileMergeGroup& group,
                           uint32_t options, const ModelMeshData* const* meshes, uint32_t count,
                           const CModelFileMergeBindings& bindings) {
    if (!count)
        return;
    // All sources are checked before anything is allocated or recorded, so a refused batch leaves
    // the state as it was.
    ModelCombineSizes total;
    for (uint32_t i = 0; i < count; ++i) {
        if (!ModelCombineMeshUsable(*meshes[i]))
            return LogMsg(LOG_SEVERITY_ERROR, "Meshes of material %u not combined: bad geometry.",
                          group.materialIndex);
        total.Add(ModelCombineSizesOf(*meshes[i]));
    }
    if (!total.Fit())
        return LogMsg(LOG_SEVERITY_ERROR, "Meshes of material %u not combined: %u vertices, %u indices.",
                      group.materialIndex, total.vertices, total.indices);
    NPackFile::CRecordHeap* heap = state->heap;
    auto* merged = ModelFileNew<ModelMeshData>(heap);
    auto* geometry = ModelFileNew<ModelMeshGeometry>(heap);
    merged->geometry.Set(geometry);

    const uint32_t fvf = ModelCombineFormat(meshes, count, bindings.Count() != 0, options);
    const uint32_t stride = GrFvfVertexSize(fvf);
    geometry->verts.vertexCount = total.vertices;
    geometry->verts.mesh.fvf = fvf;
    uint8_t* vertices = ModelFileNewArray(heap, &geometry->verts.mesh.vertices, total.vertices * stride);
    auto* indices =
        reinterpret_cast<uint8_t*>(ModelFileNewArray(heap, &geometry->indices.indices, total.indices));
    ModelCombineGeometryBounds(merged, meshes, count);
    // The merged mesh gets as many levels as its richest source, up to two. Merging a mesh without
    // levels and one with two gives two levels, and the first mesh puts its base list into both.
    uint32_t lodCount = 0;
    uint32_t morphCount = 0;
    for (uint32_t i = 0; i < count; ++i) {
        lodCount = std::max(lodCount, std::min(meshes[i]->geometry.Get()->lods.Count(), 2u));
        morphCount += meshes[i]->morphTargets.Count();
    }
    // With the bake option the target array stays empty and no morph data is copied.
    const bool copyMorphs = !(options & MERGE_OPTION_BAKE_MORPHS);
    auto* morphs = reinterpret_cast<uint8_t*>(
        ModelFileNewArray(heap, &merged->morphTargets, copyMorphs ? morphCount : 0));
    ModelMeshIndexData* lods = ModelFileNewArray(heap, &geometry->lods, lodCount);
    uint8_t* lodAt[2] = {};
    for (uint32_t level = 0; level < lodCount; ++level)
        lodAt[level] =
            reinterpret_cast<uint8_t*>(ModelFileNewArray(heap, &lods[level].indices, total.lod[level]));

    // This is the index the merged mesh gets when it is pushed at the end, so nothing may be added
    // to that list in between.
    const uint32_t mergedIndex = uint32_t(state->mergedMeshes.size());
    uint32_t base = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const ModelMeshData& mesh = *meshes[i];
        const ModelMeshGeometry& source = *mesh.geometry.Get();
        const uint32_t vertexCount = source.verts.vertexCount;
        std::vector<uint32_t> remap(mesh.boneBindings.Count());
        // A token not in the list becomes 0, as -1 could not be stored as a bone index.
        for (uint32_t k = 0; k < remap.size(); ++k)
            remap[k] = uint32_t(std::max(bindings.Find(ModelCombineToken(mesh, k)), 0));
        // Conversion comes first because it fills the merged vertices that the bone step then
        // edits in place.
        ConvertFvf(vertices, base, fvf, source.verts.mesh.vertices.Data(), source.verts.mesh.fvf, vertexCount,
                   nullptr, nullptr, false, 0);
        ModelCombineBoneData(vertices + uint64_t(base) * stride, vertexCount, fvf,
                             ModelCombineSkinned(source.verts.mesh.fvf), remap);
        for (uint32_t t = 0; copyMorphs && t < mesh.morphTargets.Count(); ++t) {
            const ModelMeshMorphTarget& target = mesh.morphTargets.Data()[t];
            auto* dest = reinterpret_cast<ModelMeshMorphTarget*>(morphs);
            morphs += sizeof(ModelMeshMorphTarget);
            ModelCombineCopyMorphVerts(heap, &dest->positions, target.positions, base);
            ModelCombineCopyMorphVerts(heap, &dest->normals, target.normals, base);
            std::memcpy(&dest->mesh, &target.mesh, sizeof(Token64));
        }
        ModelCombineAppendIndices(indices, source.indices.indices, base);
        indices += 2 * source.indices.indices.Count();
        for (uint32_t level = 0; level < lodCount; ++level) {
            const CIndexList& list = ModelCombineLodList(source, level);
            ModelCombineAppendIndices(lodAt[level], list, base);
            lodAt[level] += 2 * list.Count();
        }
        // These three lists run in parallel, one entry per source mesh, and tell where its
        // vertices ended up.
        state->sourceMeshes.push_back(&mesh);
        state->sourceVertexBase.push_back(uint16_t(base));
        state->sourceMergedMesh.push_back(mergedIndex);
        // Advanced last, as every step above needs the start of the current mesh. After a mesh of
        // 100 vertices, index 7 of the next one is written as 107.
        base += vertexCount;
    }
    // The whole batch comes from one material group, so the first mesh's name is used for all of
    // it.
    ModelFileSetString(heap, &merged->materialName, meshes[0]->materialName.Get());
    merged->materialIndex = group.materialIndex;
    ModelCombineBindings(heap, merged, bindings);
    state->mergedMeshes.push_back(merged);
}
