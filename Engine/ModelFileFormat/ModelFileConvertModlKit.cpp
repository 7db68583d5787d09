// Converters of the "MODL" chunk that read the meshes' kit data: bounds per
// bone binding (48), material permutations and mesh materials (51), and the
// meshes' move to the "GEOM" chunk (65).

#include "Engine/ModelFileFormat/ModelFileConvertModlLate.h"

#include "Engine/Gr/GrBound.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Engine/ModelFileFormat/ModelFileHistory.h"

#include "Core/Common/Assert.h"
#include "Kits/Anim/Anim.h"
#include "Kits/Anim/AnimMemory.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using Float3 = std::array<float, 3>;

// The kit mesh of an old mesh record's blob once the kit has checked it;
// null without a blob or for a blob the kit refuses.
const Granny::Mesh* ModelFileModlKitMesh(const CModelFileRecord& mesh) {
    // The blob is an inline record of the mesh with its own "mesh" byte array, whose count is the
    // size handed to the kit's check. The check has to pass before the bytes are read as a mesh,
    // so callers need only test the result for null.
    const CModelFileRecord blob = mesh.Inline("mesh");
    const uint8_t* bytes = blob ? blob.ArrayData("mesh") : nullptr;
    if (!bytes || !Granny::CheckMesh(bytes, blob.Count("mesh")))
        return nullptr;
    return Granny::MeshFromBlob(bytes);
}

// The vertices of a kit mesh in the renderer's vertex format.
struct ModelFileModlVertices {
    uint32_t fvf = 0;
    // Bytes from one vertex to the next as the kit mesh gives them. This may be more than the
    // fields in fvf need, so stepping must use this value and not the size worked out from the
    // format.
    uint32_t stride = 0;
    uint32_t count = 0;
    const uint8_t* data = nullptr;

    explicit ModelFileModlVertices(const Granny::Mesh& mesh)
        : fvf(ModelGrannyMeshFvf(&mesh, 0)),
          stride(mesh.PrimaryVertices.VertexSize),
          count(mesh.PrimaryVertices.VertexCount),
          data(mesh.PrimaryVertices.Vertices.Get()) {}

    // Whether the vertex size holds the fields of the format.
    bool Readable() const { return data && count && stride >= GrFvfVertexSize(fvf); }
    // Kit vertex members have no compressed position.
    bool HasPositions() const { return fvf & GR_FVF_POSITION; }
    // The index is widened before the multiplication so that large meshes don't wrap at 32 bits:
    // vertex 70,000,000 at 64 bytes starts at 4,480,000,000, past what uint32_t holds.
    const uint8_t* Vertex(uint32_t i) const { return data + uint64_t(i) * stride; }
    Vec3 Position(uint32_t i) const { return Granny::KitLoad<Vec3>(Vertex(i)); }
    // Byte k of the field (weights or group indexes), 0 without the field.
    uint8_t FieldByte(uint32_t i, uint32_t field, unsigned k) const {
        // Weights and group indexes are read as single bytes, with k from 0 to 3 in the weighted
        // pass. A format without group indexes yields 0 here, which puts its vertices on bone 0.
        return fvf & field ? Vertex(i)[GrFvfGetFieldOffset(fvf, field) + k] : 0;
    }
};

// ---- 48: bounds per bone binding ----

struct ModelFileModlBox {
    // The box starts inside out, so the first point replaces both corners: with x = 2,
    // min(infinity, 2) and max(-infinity, 2) both give 2.
    Vec3 low = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                std::numeric_limits<float>::infinity()};
    Vec3 high = {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                 -std::numeric_limits<float>::infinity()};
    // Tells a box that never got a point, whose corners are still infinite, from one that can be
    // turned into a bound.
    bool empty = true;

    void Add(const Vec3& p) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        empty = false;
    }
    bool IsEmpty() const { return empty; }
};

void ModelFileModlSetBound(const CModelFileRecord& record, const GrBound& bound) {
    record.Set<Vec3>("center", bound.m_centre);
    record.Set<Vec3>("boxExtent", bound.m_boxExtent);
    record.Set<float>("sphereRadius", bound.m_sphereRadius);
}

// With weights: each bone's box holds the vertices it weighs.
void ModelFileModlWeightedBounds(const ModelFileModlVertices& vertices, const CModelFileRecord& mesh,
                                 uint32_t boundCount) {
    // A vertex counts fully for each bone with a nonzero weight, however small. With weights 200,
    // 55, 0, 0 and groups 3, 7, 0, 0, the boxes of bones 3 and 7 grow. The zero weights must be
    // skipped, or the unused slots would stretch the box of bone 0.
    std::vector<ModelFileModlBox> boundCalc(boundCount);
    for (uint32_t v = 0; vertices.HasPositions() && v < vertices.count; ++v) {
        for (unsigned k = 0; k < 4; ++k) {
            if (!vertices.FieldByte(v, GR_FVF_WEIGHTS, k))
                continue;
            const uint32_t index = vertices.FieldByte(v, GR_FVF_GROUP, k);
            ASSERTMSG(index < boundCount, "index < m_count");
            // The test repeats the assert's condition so that an index beyond the bindings is
            // dropped instead of writing past the vector if execution goes on.
            if (index < boundCount)
                boundCalc[index].Add(vertices.Position(v));
        }
    }
    for (uint32_t index = 0; index < boundCount; ++index) {
        ASSERTMSG(!boundCalc[index].IsEmpty(), "!boundCalc[index].IsEmpty()");
        // A bone that no vertex weighs gets a zeroed bound, so the infinite corners of an empty
        // box never reach the file.
        GrBound bound{};
        if (!boundCalc[index].IsEmpty())
            GrBoundSetBox(&bound, boundCalc[index].low, boundCalc[index].high);
        ModelFileModlSetBound(mesh.Element("bounds", index), bound);
    }
}

// Without weights: the vertices run in groups, bound k over the next count
// k of them.
void ModelFileModlGroupedBounds(const ModelFileModlVertices& vertices, const CModelFileRecord& mesh,
                                uint32_t boundCount) {
    // Bounds are taken from runs of vertices, so the vertices must already be sorted by group
    // index. Groups 0, 0, 0, 1, 1 give counts 3 and 2: bound 0 covers vertices 0 to 2 and bound 1
    // covers 3 and 4. Interleaved groups would give the same counts but the wrong vertices.
    std::vector<uint32_t> counts(boundCount);
    if (vertices.fvf & GR_FVF_GROUP) {
        for (uint32_t v = 0; v < vertices.count; ++v) {
            const uint32_t index = vertices.FieldByte(v, GR_FVF_GROUP, 0);
            ASSERTMSG(index < boundCount, "index < m_count");
            if (index < boundCount)
                ++counts[index];
        }
    } else {
        // Without group indexes the whole mesh belongs to the first bound and later ones cover no
        // vertices. The slot exists because the caller asks for at least one bound.
        counts[0] = vertices.count;
    }
    if (!vertices.HasPositions())
        return;
    // Gathers the positions into a packed array, so the stride passed for the bounds is that of
    // Vec3 and not of the mesh's vertex.
    std::vector<Vec3> positions(vertices.count);
    for (uint32_t v = 0; v < vertices.count; ++v)
        positions[v] = vertices.Position(v);
    uint32_t first = 0;
    for (uint32_t k = 0; k < boundCount; ++k) {
        GrBound bound{};
        GrBoundSetPoints(&bound, counts[k], positions.data() + first, sizeof(Vec3));
        ModelFileModlSetBound(mesh.Element("bounds", k), bound);
        first += counts[k];
    }
}

void ModelFileModlMeshBoundsOf(const ModelFileConvertStep& step, const CModelFileRecord& srcMesh,
                               const CModelFileRecord& destMesh) {
    const Granny::Mesh* kitMesh = ModelFileModlKitMesh(srcMesh);
    // Even a mesh without a usable kit blob or without bone bindings gets one bound, and the
    // grouped pass relies on that minimum.
    const uint32_t boundCount = std::max(kitMesh ? kitMesh->BoneBindings.Count() : 0u, 1u);
    // The array is made before the early returns, so a mesh whose vertices can't be read still has
    // its bounds entries, only with nothing computed into them.
    destMesh.NewArray(step.heap, "bounds", boundCount);
    if (!kitMesh)
        return;
    const ModelFileModlVertices vertices(*kitMesh);
    if (!vertices.Readable())
        return;
    if (vertices.fvf & GR_FVF_WEIGHTS)
        ModelFileModlWeightedBounds(vertices, destMesh, boundCount);
    else
        ModelFileModlGroupedBounds(vertices, destMesh, boundCount);
}

// ---- 51: permutations and mesh materials ----

void ModelFileModlMeshMaterial(const ModelFileConvertStep& step, const CModelFileRecord& srcMesh,
                               const CModelFileRecord& destMesh) {
    const Granny::Mesh* kitMesh = ModelFileModlKitMesh(srcMesh);
    const Granny::MaterialBinding* binding =
        kitMesh && kitMesh->MaterialBindings.Count() ? kitMesh->MaterialBindings.Data() : nullptr;
    // Only the first material binding is kept. A mesh without a kit mesh or without bindings gets
    // index -1 and a null name.
    destMesh.Set<int32_t>("materialIndex", binding ? binding->MaterialIndex : -1);
    destMesh.SetString(step.heap, "materialName", binding ? binding->MaterialName.Get() : nullptr);
}

// ---- 65: meshes into the geometry chunk ----

// The kit mesh's vertices, indices and bone names, with the old levels of
// detail.
void ModelFileModlGeometry(const ModelFileConvertStep& step, const CModelFileRecord& srcMesh,
                           const CModelFileRecord& mesh, const Granny::Mesh* kitMesh) {
    const CModelFileRecord geometry = mesh.NewRecord(step.heap, "geometry");
    mesh.SetPointer("geometry", geometry);
    if (!geometry)
        return;
    // The levels of detail come from the old record and not from the kit mesh, so they are copied
    // before the return for a missing kit mesh.
    geometry.CopyArray(step.heap, "lods", srcMesh, "lods");
    if (!kitMesh)
        return;
    const uint32_t bones = kitMesh->BoneBindings.Count();
    // One name per bone binding, in binding order, so entry j stays the name of binding j.
    if (bones && mesh.NewArray(step.heap, "boneNames", bones)) {
        for (uint32_t j = 0; j < bones; ++j)
            mesh.Element("boneNames", j).SetString(step.heap, "", kitMesh->BoneBindings.Data()[j].BoneName.Get());
    }
    const ModelFileModlVertices vertices(*kitMesh);
    const CModelFileRecord verts = geometry.Inline("verts");
    const CModelFileRecord vertexBlob = verts.Inline("mesh");
    verts.Set<uint32_t>("vertexCount", vertices.count);
    vertexBlob.Set<uint32_t>("fvf", vertices.fvf);
    const uint32_t vertexBytes = vertices.stride * vertices.count;
    if (vertexBytes && vertexBlob.NewArray(step.heap, "vertices", vertexBytes))
        std::memcpy(vertexBlob.ArrayData("vertices"), vertices.data, vertexBytes);
    const CModelFileRecord indices = geometry.Inline("indices");
    const uint32_t indexCount = kitMesh->Indices.Count();
    // Indices are copied as 16-bit values: 300 of them take 600 bytes.
    if (indexCount && indices.NewArray(step.heap, "indices", indexCount))
        std::memcpy(indices.ArrayData("indices"), kitMesh->Indices.Data(), indexCount * sizeof(uint16_t));
}

}  // namespace

void ModelFileModlMeshBounds(const ModelFileConvertStep& step) {
    ModelFileConvertEachPair(step.src, step.dest, "meshes", "srcData->meshCount == destData->meshCount",
                          [&](const CModelFileRecord& srcMesh, const CModelFileRecord& destMesh, uint32_t) {
        ModelFileModlMeshBoundsOf(step, srcMesh, destMesh);
    });
}

void ModelFileModlPermutations(const ModelFileConvertStep& step) {
    const uint32_t materials = step.src.Count("materials");
    if (materials) {
        // All materials go into a single permutation, and a model without materials gets none.
        // Each copied material takes its position as its id, so three materials get 0, 1 and 2.
        const CModelFileRecord permutation = step.dest.NewArray(step.heap, "permutations", 1);
        if (permutation) {
            permutation.CopyArray(step.heap, "materials", step.src, "materials");
            ModelFileConvertEach(permutation, "materials", [](const CModelFileRecord& material, uint32_t i) {
                material.Set<uint32_t>("materialId", i);
            });
        }
    }
    ModelFileConvertEachPair(step.src, step.dest, "meshes", nullptr,
                          [&](const CModelFileRecord& srcMesh, const CModelFileRecord& destMesh, uint32_t) {
        ModelFileModlMeshMaterial(step, srcMesh, destMesh);
    });
    ModelFileConvertEachPair(step.src.Pointer("lightningData"), step.dest.Pointer("lightningData"), "nodes",
                          "srcData->lightningData->nodeCount == destData->lightningData->nodeCount",
                          [](const CModelFileRecord& srcNode, const CModelFileRecord& destNode, uint32_t) {
        // The old node has one radius and the new one a pair, so the value is written twice: 5
        // becomes 5, 5.
        const float radius = srcNode.Get<float>("radius");
        destNode.Set<std::array<float, 2>>("radius", {radius, radius});
    });
    ModelFileConvertEach(step.dest, "clothData", [](const CModelFileRecord& cloth, uint32_t) {
        ModelFileConvertEach(cloth, "obstacles", [](const CModelFileRecord& obstacle, uint32_t) {
            for (const char* field : {"depth", "height", "radius", "width"})
                obstacle.Set<float>(field, 1.0f);
        });
    });
}

void ModelFileModlMeshesToGeometry(const ModelFileConvertStep& step) {
    // The meshes are built under a separate root of the geometry chunk, version 0. Nothing here
    // writes to step.dest; the result leaves only through the chunk written at the end.
    const CModelFileRecord root = CModelFileRecord::New(step.heap, ModelFileVersionRoot(MODEL_FILE_CHUNK_GEOM, 0));
    if (!root)
        return;
    const uint32_t count = step.src.Count("meshes");
    // The element type comes from the new root's own "meshes" field, so each old mesh is copied
    // into the layout that the geometry chunk refers to.
    const NPackFile::PackTypeDef* meshDef = NPackFile::PackDefReference(root.Field("meshes"));
    if (count && root.NewArray(step.heap, "meshes", count)) {
        ModelFileConvertEach(step.src, "meshes", [&](const CModelFileRecord& srcMesh, uint32_t i) {
            const CModelFileRecord mesh = CModelFileRecord::Copy(step.heap, srcMesh, meshDef);
            if (!mesh)
                return;
            // The kit mesh is looked up in the source record, which still has the old blob, while
            // the copy receives the new geometry.
            ModelFileModlGeometry(step, srcMesh, mesh, ModelFileModlKitMesh(srcMesh));
            // Slot i matches source mesh i. A mesh that fails to copy leaves its slot unset and
            // doesn't shift the later ones.
            root.SetElement("meshes", i, mesh);
        });
    }
    // Written last, once every mesh hangs off the root, since the chunk is written from the root's
    // address. Without a file the records are built but no chunk is written.
    if (step.file)
        step.file->WriteChunk(MODEL_FILE_CHUNK_GEOM, 0, root.Def(), root.Address());
}
