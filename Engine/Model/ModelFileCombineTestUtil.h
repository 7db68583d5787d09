/*
 * Builds small source meshes from a description and reads merged ones back as plain arrays and
 * vectors. CombineTestNewMesh allocates each record and list from the caller's heap, so a mesh is
 * valid only as long as that heap's records. The readers work out vertex and field addresses from
 * the mesh's own format, so they serve source and merged meshes alike. Values are copied with
 * memcpy because stored records may be unaligned.
 */
#pragma once
// Source meshes for the mesh combining and seam welding tests: vertex v sits
// at origin + (v, 0, 0); skinned vertices follow binding v % bindings fully.

#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelFileCombine.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"

#include <array>
#include <cstring>
#include <vector>

// Tests name only the fields they change. Designated initializers must follow declaration order,
// so reordering these fields breaks the callers.
struct SCombineTestMesh {
    uint32_t fvf = GR_FVF_POSITION;
    uint32_t vertexCount = 3;
    std::vector<Token64> bindings = {};
    std::vector<uint16_t> indices = {0, 1, 2};
    std::vector<std::vector<uint16_t>> lods = {};
    std::vector<uint32_t> seams = {};
    std::array<float, 3> origin = {0, 0, 0};
};

inline uint8_t* CombineTestVertex(const ModelMeshData& mesh, uint32_t v) {
    const ModelMeshGeometry& geometry = *mesh.geometry.Get();
    return geometry.verts.mesh.vertices.Data() + uint64_t(v) * GrFvfVertexSize(geometry.verts.mesh.fvf);
}

inline uint8_t* CombineTestField(const ModelMeshData& mesh, uint32_t v, uint32_t field) {
    return CombineTestVertex(mesh, v) + GrFvfGetFieldOffset(mesh.geometry.Get()->verts.mesh.fvf, field);
}

// Reads four bytes whatever the field, so it suits the weight and group fields.
inline std::array<uint8_t, 4> CombineTestBytes(const ModelMeshData& mesh, uint32_t v, uint32_t field) {
    std::array<uint8_t, 4> bytes;
    std::memcpy(bytes.data(), CombineTestField(mesh, v, field), 4);
    return bytes;
}

inline std::vector<Token64> CombineTestBindings(const ModelMeshData& mesh) {
    std::vector<Token64> tokens(mesh.boneBindings.Count());
    std::memcpy(tokens.data(), mesh.boneBindings.Data(), tokens.size() * sizeof(Token64));
    return tokens;
}

inline std::vector<uint16_t> CombineTestIndices(const NPackFile::TPackArray<uint16_t>& list) {
    std::vector<uint16_t> indices(list.Count());
    std::memcpy(indices.data(), list.Data(), indices.size() * 2);
    return indices;
}

inline std::vector<Token64> CombineTestTokens(Token64 first, uint32_t count) {
    std::vector<Token64> tokens;
    for (uint32_t i = 0; i < count; ++i)
        tokens.push_back(first + i);
    return tokens;
}

// The format must include a position, as one is written at the start of every vertex. Indices are
// stored unchecked, which lets a test build a mesh that names a missing vertex.
inline ModelMeshData* CombineTestNewMesh(NPackFile::CRecordHeap* heap, const SCombineTestMesh& desc) {
    auto* mesh = ModelFileNew<ModelMeshData>(heap);
    auto* geometry = ModelFileNew<ModelMeshGeometry>(heap);
    mesh->geometry.Set(geometry);
    ModelFileSetString(heap, &mesh->materialName, "skin");
    geometry->verts.vertexCount = desc.vertexCount;
    geometry->verts.mesh.fvf = desc.fvf;
    ModelFileNewArray(heap, &geometry->verts.mesh.vertices, desc.vertexCount * GrFvfVertexSize(desc.fvf));
    const uint32_t bindingCount = uint32_t(desc.bindings.size());
    for (uint32_t v = 0; v < desc.vertexCount; ++v) {
        const float position[3] = {desc.origin[0] + float(v), desc.origin[1], desc.origin[2]};
        std::memcpy(CombineTestVertex(*mesh, v), position, sizeof(position));
        // Without bindings the group byte is 0, which also avoids a modulo by zero. With two
        // bindings, vertices 0, 1, 2 follow 0, 1, 0. Only the first of the four bytes is written.
        if (desc.fvf & GR_FVF_GROUP)
            *CombineTestField(*mesh, v, GR_FVF_GROUP) = uint8_t(bindingCount ? v % bindingCount : 0);
        if (desc.fvf & GR_FVF_WEIGHTS)
            *CombineTestField(*mesh, v, GR_FVF_WEIGHTS) = 255;
    }
    ModelFileCopyArray(heap, &geometry->indices.indices, desc.indices.data(), uint32_t(desc.indices.size()));
    ModelMeshIndexData* lods = ModelFileNewArray(heap, &geometry->lods, uint32_t(desc.lods.size()));
    for (size_t level = 0; level < desc.lods.size(); ++level) {
        const std::vector<uint16_t>& list = desc.lods[level];
        ModelFileCopyArray(heap, &lods[level].indices, list.data(), uint32_t(list.size()));
    }
    ModelFileCopyArray(heap, &mesh->boneBindings, desc.bindings.data(), bindingCount);
    // Bounds run parallel to the bindings, one box per token at the same index.
    GrBoundData* bounds = ModelFileNewArray(heap, &mesh->bounds, bindingCount);
    // Half extents of 1 give a sphere radius of sqrt(3), about 1.7320508.
    const GrBoundData unit = {{0, 0, 0}, {1, 1, 1}, 1.7320508f};
    for (uint32_t k = 0; k < bindingCount; ++k)
        std::memcpy(bounds + k, &unit, sizeof(unit));
    ModelFileCopyArray(heap, &mesh->seamVertIndices, desc.seams.data(), uint32_t(desc.seams.size()));
    return mesh;
}
