/*
 * Converts a cloth's vertices, triangles and bone groups into the records of a skinned mesh, or
 * returns null when the cloth doesn't qualify. ModelFileMergeClothToMesh drives the work: it tests
 * the cloth first, chooses a vertex format from the cloth's own and the material's flags, then
 * fills the front vertices, their frames, the back copies, the indices and the bone bindings. That
 * order matters, because the frames need the gathered positions and the back side copies finished
 * front vertices. A binding's index ties the parts together: the token table gives it to each
 * vertex as a bone number, and the mesh's bindings and bounds are written in the same order.
 * ModelFileMergeClothFrames can also be called by itself and does its own range tests.
 */
#include "Engine/Model/ModelFileClothToMesh.h"

#include "Core/Collections/Dictionary.h"
#include "Core/Common/Assert.h"
#include "Engine/Gr/GrCloth.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Map/Structure/MeshAccumulate.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/ModelFileFormat/ModelFileCodes.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Kits/Anim/AnimMemory.h"

#include <algorithm>
#include <cstring>

using Granny::KitLoad;
using Granny::KitStore;
using NModel::ModelEffectAt;
using NModel::ModelEffectCopy;

namespace {

constexpr float CLOTH_MESH_EPSILON = 0.000001f;
// The format bit of the first texture coordinates, which are read and written here as a Vec2.
constexpr uint32_t CLOTH_MESH_FIRST_TEXCOORD = 0x100;
// A field the new vertex does not hold.
constexpr uint32_t CLOTH_MESH_NO_FIELD = ~0u;

using TClothBindingTable = TDictionary<Token64, uint32_t>;

// Refuses the list at its first index past the vertices. An empty list fits, so a cloth without
// lod1Indices passes. ClothMeshIndices relies on this test, since it copies indices without
// looking at their range.
bool ClothMeshIndicesFit(const NPackFile::TPackArray<uint16_t>& list, uint32_t vertexCount) {
    for (uint32_t i = 0; i < list.Count(); ++i) {
        if (ModelEffectAt(list, i) >= vertexCount)
            return false;
    }
    return true;
}

// Each binding's strippedToken to its index; false for a repeated token.
bool ClothMeshBindingTable(const ModelClothData& cloth, TClothBindingTable* table) {
    for (uint32_t j = 0; j < cloth.groupBindings.Count(); ++j) {
        const Token64 token = cloth.groupBindings.Data()[j].strippedToken;
        const bool repeated = table->Contains(token);
        ASSERTMSG(!repeated, "NULL == bindingTable->TryFind(curBinding->strippedToken)");
        if (repeated)
            return false;
        // The stored value is the position in groupBindings, and ClothMeshSkin writes it into the
        // vertices as the bone number. ClothMeshBindings must therefore keep the same order.
        table->Set(token, j);
    }
    return true;
}

// The cloth's vertex count when it can become a mesh, else 0.
uint32_t ClothMeshVertexCount(const ModelClothData& cloth, bool twoSided) {
    const uint32_t fvf = cloth.mesh.fvf;
    const uint32_t stride = GrFvfVertexSize(fvf);
    // A format of size zero gives no vertices instead of a division by zero. With 20-byte
    // vertices, 40 bytes give 2.
    const uint32_t count = stride ? cloth.mesh.vertices.Count() / stride : 0;
    // ClothMeshVertices reads one group for each vertex by the same index, so the two counts must
    // be equal.
    if (!count || cloth.groups.Count() != count)
        return 0;
    ASSERTMSG(fvf & GR_FVF_POSITION, "oldVertPositionOffset != MAX_UNSIGNED");
    ASSERTMSG(fvf & CLOTH_MESH_FIRST_TEXCOORD, "oldTexCoordOffset != MAX_UNSIGNED");
    if (!(fvf & GR_FVF_POSITION) || !(fvf & CLOTH_MESH_FIRST_TEXCOORD))
        return 0;
    // Doubled in 64 bits so that a huge count can't wrap around and pass. 32767 vertices become
    // 65534 and are accepted; 32768 become 65536 and are refused. The highest index on the back is
    // then 65533, which fits 16 bits.
    if (twoSided && uint64_t(count) * 2 > MODEL_CLOTH_MESH_MAX_VERTICES)
        return 0;
    if (!ClothMeshIndicesFit(cloth.indices, count) || !ClothMeshIndicesFit(cloth.lod1Indices, count))
        return 0;
    // A vertex names its bones by byte.
    if (cloth.groupBindings.Count() > MODEL_CLOTH_MESH_MAX_BINDINGS)
        return 0;
    return count;
}

// The group's weights, at most four: past four, the four largest (the
// earlier of equal ones) in their order, scaled to sum 255.
TFArray<ModelClothBoneWeight> ClothMeshKeptWeights(const ModelClothMeshGroup& group) {
    TFArray<ModelClothBoneWeight> weights = ModelEffectCopy(group.weights);
    // Four weights or fewer are returned as stored, without scaling, whatever their sum.
    if (weights.Count() <= MODEL_CLOTH_MESH_MAX_WEIGHTS)
        return weights;
    TFArray<uint32_t> order;
    for (uint32_t k = 0; k < weights.Count(); ++k)
        order.Add(k);
    // Sorts positions instead of weights, so that the original order can be restored. The stable
    // sort puts the earlier of equal weights first: 10, 60, 50, 40, 30, 60 gives the positions 1,
    // 5, 2, 3, 4, 0.
    std::stable_sort(order.Ptr(), order.Ptr() + order.Count(),
                     [&](uint32_t a, uint32_t b) { return weights[a].weight > weights[b].weight; });
    // Puts the four chosen positions back in ascending order. In the example 1, 5, 2, 3 becomes 1,
    // 2, 3, 5, so the weights 60, 50, 40, 60 are kept.
    std::sort(order.Ptr(), order.Ptr() + MODEL_CLOTH_MESH_MAX_WEIGHTS);
    TFArray<ModelClothBoneWeight> kept;
    uint32_t sum = 0;
    for (uint32_t k = 0; k < MODEL_CLOTH_MESH_MAX_WEIGHTS; ++k) {
        kept.Add(weights[order[k]]);
        sum += kept[k].weight;
    }
    // Four zero weights can't be scaled, and the division below would be by zero.
    if (!sum)
        return kept;
    // The rounding remainder goes to the (first) largest weight.
    uint32_t largest = 0;
    for (uint32_t k = 1; k < kept.Count(); ++k)
        largest = kept[k].weight > kept[largest].weight ? k : largest;
    uint32_t scaledSum = 0;
    for (uint32_t k = 0; k < kept.Count(); ++k) {
        // Rounds down, so the sum can fall short of 255 but never exceed it. 60, 50, 40, 60 with
        // sum 210 become 72, 60, 48, 72, which add up to 252.
        kept[k].weight = uint8_t(kept[k].weight * 255u / sum);
        scaledSum += kept[k].weight;
    }
    // Each of the four divisions loses less than one, so at most 3 is missing. In the example the
    // first 72 becomes 75 and the sum is 255. The result can't overflow a byte, because the total
    // is exactly 255.
    kept[largest].weight = uint8_t(kept[largest].weight + (255u - scaledSum));
    return kept;
}

// Bone indices (binding indices) and weights of one vertex.
void ClothMeshSkin(const ModelClothMeshGroup& group, TClothBindingTable* table, uint8_t bones[4],
                   uint8_t weights[4]) {
    // At most four weights come back, which is what the bones and weights arrays of a vertex can
    // hold.
    const TFArray<ModelClothBoneWeight> kept = ClothMeshKeptWeights(group);
    for (uint32_t k = 0; k < kept.Count(); ++k) {
        const Token64 token = kept[k].token;  // the stored record is packed
        const uint32_t* binding = table->Find(token);
        ASSERTMSG(binding, "boneBindingTable.Contains(curWeight->token)");
        // A weight whose token has no binding is passed over without closing the gap. If the
        // second of three is unknown, slots 0 and 2 are written and slot 1 stays as it was.
        if (!binding)
            continue;
        // The cast loses nothing: ClothMeshVertexCount has limited the bindings to 256, so the
        // index is at most 255.
        bones[k] = uint8_t(*binding);
        weights[k] = kept[k].weight;
    }
}

// The index list, doubled when two-sided: the back faces reversed on the
// copied vertices.
void ClothMeshIndices(NPackFile::CRecordHeap* heap, NPackFile::TPackArray<uint16_t>* field,
                      const NPackFile::TPackArray<uint16_t>& source, uint32_t vertexCount, bool twoSided) {
    const uint32_t count = source.Count();
    uint16_t* out = ModelFileNewArray(heap, field, twoSided ? count * 2 : count);
    if (!out)
        return;
    for (uint32_t i = 0; i < count; ++i)
        out[i] = ModelEffectAt(source, i);
    if (!twoSided)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t corner = i % 3;
        // False for one or two indices left over at the end of the list. These are copied in their
        // own order, because swapping would read past the front indices.
        const bool whole = i - corner + 2 < count;
        const uint32_t from = whole ? i - corner + (2 - corner) : i;
        // Swaps the first and third corner and moves to the copied vertices. With 10 vertices, the
        // triangle 4, 5, 6 gets the back face 16, 15, 14, which winds the other way and so faces
        // the other side.
        out[count + i] = uint16_t(out[from] + vertexCount);
    }
}

// One binding's bone token and bound.
void ClothMeshBinding(const ModelClothGroupBinding& binding, Token64* token, GrBoundData* bound) {
    *token = ModelTokenFromName(binding.boneName.Get());
    Vec3 lo;
    Vec3 hi;
    std::memcpy(&lo, binding.OBBMin, sizeof(lo));
    std::memcpy(&hi, binding.OBBMax, sizeof(hi));
    // The bound holds a centre and half sizes in place of two corners. A box from (0, 0, 0) to (2,
    // 4, 4) gives centre (1, 2, 2), extent (1, 2, 2) and radius 3, so the sphere just reaches the
    // corners.
    const Vec3 center = (lo + hi) * 0.5f;
    const Vec3 extent = (hi - lo) * 0.5f;
    const float radius = MathLength(extent);
    std::memcpy(bound->center, &center, sizeof(center));
    std::memcpy(bound->boxExtent, &extent, sizeof(extent));
    std::memcpy(&bound->sphereRadius, &radius, sizeof(radius));
}

void ClothMeshBindings(NPackFile::CRecordHeap* heap, const ModelClothData& cloth, ModelMeshData* mesh) {
    const uint32_t count = cloth.groupBindings.Count();
    Token64* tokens = ModelFileNewArray(heap, &mesh->boneBindings, count);
    GrBoundData* bounds = ModelFileNewArray(heap, &mesh->bounds, count);
    if (!tokens || !bounds)
        return;
    // Binding j must land at index j, because the vertices already name their bones by that
    // number. The token written here comes from boneName, while the weights were matched through
    // strippedToken.
    for (uint32_t j = 0; j < count; ++j) {
        Token64 token = 0;
        GrBoundData bound{};
        ClothMeshBinding(cloth.groupBindings.Data()[j], &token, &bound);
        // Copied as bytes, so the write doesn't depend on how the array is aligned.
        std::memcpy(reinterpret_cast<uint8_t*>(tokens) + j * sizeof(Token64), &token, sizeof(token));
        std::memcpy(reinterpret_cast<uint8_t*>(bounds) + j * sizeof(GrBoundData), &bound, sizeof(bound));
    }
}

// Field offsets of the new vertex format.
struct SClothMeshLayout {
    uint32_t fvf;
    uint32_t stride;
    uint32_t position;
    uint32_t texCoord;
    uint32_t weights;
    uint32_t group;
};

SClothMeshLayout ClothMeshLayout(uint32_t fvf) {
    // The values follow the order of the fields in SClothMeshLayout. All are uint32_t, so the
    // compiler wouldn't notice if two of them were exchanged.
    return {fvf,
            GrFvfVertexSize(fvf),
            GrFvfGetFieldOffset(fvf, GR_FVF_POSITION),
            GrFvfGetFieldOffset(fvf, CLOTH_MESH_FIRST_TEXCOORD),
            GrFvfGetFieldOffset(fvf, GR_FVF_WEIGHTS),
            GrFvfGetFieldOffset(fvf, GR_FVF_GROUP)};
}

// Positions, first texture coordinates and skin of the first vertexCount
// new vertices; the positions' bounds into the mesh.
void ClothMeshVertices(const ModelClothData& cloth, uint32_t vertexCount, const SClothMeshLayout& layout,
                       TClothBindingTable* table, uint8_t* out, ModelMeshData* mesh, TFArray<Vec3>* positions,
                       TFArray<Vec2>* texCoords) {
    const uint32_t fvf = cloth.mesh.fvf;
    const uint32_t stride = GrFvfVertexSize(fvf);
    // Offsets are taken separately for the old and the new format, because added fields can move
    // the ones after them. For the same reason the fields are copied one by one and not as a whole
    // vertex.
    const uint32_t positionAt = GrFvfGetFieldOffset(fvf, GR_FVF_POSITION);
    const uint32_t texCoordAt = GrFvfGetFieldOffset(fvf, CLOTH_MESH_FIRST_TEXCOORD);
    const uint8_t* source = cloth.mesh.vertices.Data();
    Vec3 lo{};
    Vec3 hi{};
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const uint8_t* from = source + size_t(i) * stride;
        uint8_t* to = out + size_t(i) * layout.stride;
        const Vec3 p = KitLoad<Vec3>(from + positionAt);
        const Vec2 uv = KitLoad<Vec2>(from + texCoordAt);
        KitStore(to + layout.position, p);
        KitStore(to + layout.texCoord, uv);
        positions->Add(p);
        texCoords->Add(uv);
        // The first vertex starts the bounds. Starting from the zero vectors would pull the origin
        // into the box of a cloth that lies away from it.
        lo = i ? Vec3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)} : p;
        hi = i ? Vec3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)} : p;
        ClothMeshSkin(cloth.groups.Data()[i], table, to + layout.group, to + layout.weights);
    }
    std::memcpy(mesh->minBound, &lo, sizeof(lo));
    std::memcpy(mesh->maxBound, &hi, sizeof(hi));
}

// The offset of a field of the new vertex for a value the material asks
// for; none when it does not, or when the format has no such field.
uint32_t ClothMeshFieldAt(uint32_t fvf, uint32_t field, bool wanted) {
    // Both conditions are needed: the cloth's own format may have the field although the material
    // doesn't ask for it. An offset of 0 is valid, so the absent field needs a mark of its own.
    return wanted && (fvf & field) ? GrFvfGetFieldOffset(fvf, field) : CLOTH_MESH_NO_FIELD;
}

// Does nothing for an absent field, so ClothMeshFrames can store all three vectors without testing
// each one.
void ClothMeshStore(uint8_t* vertex, uint32_t fieldAt, const Vec3& value) {
    if (fieldAt != CLOTH_MESH_NO_FIELD)
        KitStore(vertex + fieldAt, value);
}

// Computed normals (material bit 0x8), tangents and bitangents (0x800) into
// the fields of the new format that hold them.
void ClothMeshFrames(const ModelClothData& cloth, const SClothMeshLayout& layout, uint32_t materialFlags,
                     const TFArray<Vec3>& positions, const TFArray<Vec2>& texCoords, uint8_t* out) {
    const bool normals = materialFlags & MODEL_CLOTH_MESH_MATERIAL_NORMALS;
    const bool tangents = materialFlags & MODEL_CLOTH_MESH_MATERIAL_TANGENTS;
    if (!normals && !tangents)
        return;
    TFArray<Vec3> computedNormals;
    TFArray<Vec3> computedTangents;
    TFArray<Vec3> computedBitangents;
    ModelFileMergeClothFrames(positions, texCoords, cloth, &computedNormals, &computedTangents,
                              &computedBitangents);
    const uint32_t normalAt = ClothMeshFieldAt(layout.fvf, GR_FVF_NORMAL, normals);
    const uint32_t tangentAt = ClothMeshFieldAt(layout.fvf, GR_FVF_TANGENT, tangents);
    const uint32_t bitangentAt = ClothMeshFieldAt(layout.fvf, GR_FVF_BITANGENT, tangents);
    // Covers the front vertices only, since positions holds just those. The back vertices get
    // their frames afterwards by copying.
    for (uint32_t i = 0; i < positions.Count(); ++i) {
        uint8_t* to = out + size_t(i) * layout.stride;
        ClothMeshStore(to, normalAt, computedNormals[i]);
        ClothMeshStore(to, tangentAt, computedTangents[i]);
        ClothMeshStore(to, bitangentAt, computedBitangents[i]);
    }
}

// The back vertices: copies of the front ones, stored normals negated.
void ClothMeshBackVertices(const SClothMeshLayout& layout, uint32_t materialFlags, uint32_t vertexCount,
                           uint8_t* out) {
    uint8_t* back = out + size_t(vertexCount) * layout.stride;
    // Must run after ClothMeshFrames, or the copies would lack their normals. The skin is copied
    // too, so both sides follow the same bones, and tangents and bitangents keep their direction.
    std::memcpy(back, out, size_t(vertexCount) * layout.stride);
    const uint32_t normalAt =
        ClothMeshFieldAt(layout.fvf, GR_FVF_NORMAL, materialFlags & MODEL_CLOTH_MESH_MATERIAL_NORMALS);
    if (normalAt == CLOTH_MESH_NO_FIELD)
        return;
    for (uint32_t i = 0; i < vertexCount; ++i) {
        uint8_t* at = back + size_t(i) * layout.stride + normalAt;
        KitStore(at, -KitLoad<Vec3>(at));
    }
}

// The stored frames of the locked vertices (those the cloth lists).
void ClothMeshLockedFrames(const ModelClothData& cloth, TFArray<Vec3>* normals, TFArray<Vec3>* tangents,
                           TFArray<Vec3>* bitangents) {
    const uint32_t lockCount = cloth.lockCount;
    ASSERTMSG(normals->Count() >= lockCount, "computedNormals.Count() >= clothData->lockCount");
    ASSERTMSG(tangents->Count() >= lockCount, "computedTangents.Count() >= clothData->lockCount");
    ASSERTMSG(bitangents->Count() >= lockCount, "computedBitangents.Count() >= clothData->lockCount");
    const struct {
        const NPackFile::TPackArray<uint32_t>& stored;
        TFArray<Vec3>* computed;
    } lists[] = {{cloth.lockedNormals, normals}, {cloth.lockedTanegents, tangents}, {cloth.lockedBitangents, bitangents}};
    for (const auto& list : lists) {
        // Entry i of a stored list belongs to vertex i. The smallest count wins, so a short list
        // is never read past its end: with lockCount 5 and 3 stored tangents, only vertices 0 to 2
        // are replaced and the others keep their computed sums.
        const uint32_t count = std::min({lockCount, list.computed->Count(), list.stored.Count()});
        for (uint32_t i = 0; i < count; ++i)
            (*list.computed)[i] = ModelUnpackUnitVector(ModelEffectAt(list.stored, i));
    }
}

// Welded pairs share the mean of their normals.
void ClothMeshWeldNormals(const ModelClothData& cloth, TFArray<Vec3>* normals) {
    bool welds = false;
    for (uint32_t i = 0; i < cloth.lod0Constraints.Count(); ++i) {
        const ModelClothConstraint constraint = ModelEffectAt(cloth.lod0Constraints, i);
        const bool weld = constraint.relationship == GR_CLOTH_CONSTRAINT_RELATIONSHIP_WELD;
        // Once one weld has been met, the rest of the list is expected to hold welds as well.
        // Other constraints are skipped below in either case.
        if (welds)
            ASSERTMSG(weld, "constraint->relationship == GR_CLOTH_CONSTRAINT_RELATIONSHIP_WELD");
        welds = welds || weld;
        const uint32_t a = constraint.vertIndexA;
        const uint32_t b = constraint.vertIndexB;
        if (!weld || a >= normals->Count() || b >= normals->Count())
            continue;
        // Works on the current values, so a vertex in two pairs brings the mean of the first into
        // the second, and the order of the list matters. The mean is usually not of unit length;
        // ModelFileMergeClothFrames normalizes it later.
        const Vec3 mean = ((*normals)[a] + (*normals)[b]) * 0.5f;
        (*normals)[a] = mean;
        (*normals)[b] = mean;
    }
}

}  // namespace

void ModelFileMergeClothFrames(const TFArray<Vec3>& positions, const TFArray<Vec2>& texCoords,
                               const ModelClothData& cloth, TFArray<Vec3>* normals, TFArray<Vec3>* tangents,
                               TFArray<Vec3>* bitangents) {
    const uint32_t count = std::min(positions.Count(), texCoords.Count());
    // The triangle loop adds to these lists, so whatever the caller left in them has to be cleared
    // first.
    for (TFArray<Vec3>* list : {normals, tangents, bitangents}) {
        list->SetCount(count);
        for (uint32_t i = 0; i < count; ++i)
            (*list)[i] = Vec3{};
    }
    const TFArray<uint16_t> indices = ModelEffectCopy(cloth.indices);
    // Stops before an incomplete triangle at the end. Only the main indices are summed, so the
    // triangles in lod1Indices don't affect the frames.
    for (uint32_t t = 0; t + 2 < indices.Count(); t += 3) {
        const uint32_t a = indices[t];
        const uint32_t b = indices[t + 1];
        const uint32_t c = indices[t + 2];
        if (a >= count || b >= count || c >= count)
            continue;
        MathAccumulateFaceNormal(a, b, c, positions.Ptr(), normals->Ptr());
        MathAccumulateTangents(a, b, c, positions.Ptr(), texCoords.Ptr(), sizeof(Vec2), tangents->Ptr(),
                               bitangents->Ptr());
    }
    // The stored frames replace the sums before the welding, so that a locked vertex brings its
    // stored normal into the mean. Normalizing comes last, because both the sums and the means
    // need it.
    ClothMeshLockedFrames(cloth, normals, tangents, bitangents);
    ClothMeshWeldNormals(cloth, normals);
    for (TFArray<Vec3>* list : {normals, tangents, bitangents}) {
        for (uint32_t i = 0; i < count; ++i)
            (*list)[i] = MathNormalizeSafe((*list)[i], CLOTH_MESH_EPSILON);
    }
}

ModelMeshData* ModelFileMergeClothToMesh(NPackFile::CRecordHeap* heap, const ModelClothData& cloth,
                                         const ModelMeshData* flagsMesh, const ModelMaterialData* material) {
    const uint32_t materialFlags = material ? uint32_t(material->materialFlags) : 0;
    const bool twoSided = materialFlags & MODEL_CLOTH_MESH_MATERIAL_TWO_SIDED;
    // The tests come before any record is made, so a refused cloth takes nothing from the heap.
    const uint32_t vertexCount = ClothMeshVertexCount(cloth, twoSided);
    TClothBindingTable table;
    if (!vertexCount || !ClothMeshBindingTable(cloth, &table))
        return nullptr;
    // Keeps the cloth's own format bits and adds room for the weights and bone numbers that the
    // skin always needs.
    uint32_t fvf = cloth.mesh.fvf | GR_FVF_WEIGHTS | GR_FVF_GROUP;
    if (materialFlags & MODEL_CLOTH_MESH_MATERIAL_NORMALS)
        fvf |= GR_FVF_NORMAL;
    if (materialFlags & MODEL_CLOTH_MESH_MATERIAL_TANGENTS)
        fvf |= GR_FVF_TANGENT | GR_FVF_BITANGENT;
    const SClothMeshLayout layout = ClothMeshLayout(fvf);
    const uint32_t newCount = twoSided ? vertexCount * 2 : vertexCount;

    auto* mesh = ModelFileNew<ModelMeshData>(heap);
    auto* geometry = ModelFileNew<ModelMeshGeometry>(heap);
    if (!mesh || !geometry)
        return nullptr;
    mesh->geometry.Set(geometry);
    geometry->verts.vertexCount = newCount;
    geometry->verts.mesh.fvf = fvf;
    uint8_t* out = ModelFileNewArray(heap, &geometry->verts.mesh.vertices, newCount * layout.stride);
    if (!out)
        return nullptr;

    TFArray<Vec3> positions;
    TFArray<Vec2> texCoords;
    // Fills positions and texCoords with one entry per front vertex, which ClothMeshFrames then
    // uses, so the two calls can't be exchanged.
    ClothMeshVertices(cloth, vertexCount, layout, &table, out, mesh, &positions, &texCoords);
    ClothMeshFrames(cloth, layout, materialFlags, positions, texCoords, out);
    if (twoSided)
        ClothMeshBackVertices(layout, materialFlags, vertexCount, out);

    ClothMeshIndices(heap, &geometry->indices.indices, cloth.indices, vertexCount, twoSided);
    // The lod is made only for a cloth that has such indices. It refers to the same vertices as
    // the main list, so it gets the same vertexCount offset for its back faces.
    if (cloth.lod1Indices.Count()) {
        ModelMeshIndexData* lod = ModelFileNewArray(heap, &geometry->lods, 1);
        if (lod)
            ClothMeshIndices(heap, &lod->indices, cloth.lod1Indices, vertexCount, twoSided);
    }
    ClothMeshBindings(heap, cloth, mesh);
    mesh->flags = flagsMesh ? uint32_t(flagsMesh->flags) : 0;
    ModelFileSetString(heap, &mesh->materialName, "ClothMergeMaterial");
    // The index comes from the cloth; the material passed in only supplies flags.
    mesh->materialIndex = cloth.materialIndex;
    return mesh;
}
