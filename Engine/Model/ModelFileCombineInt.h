#pragma once
// Vertex and record access shared by mesh combining and seam welding. Stored
// records may be unaligned: values are copied out and in, never referenced.

#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelFileCombine.h"
#include "Kits/Anim/AnimMemory.h"

#include <cstdint>

// The bone fields of a vertex format (null offsets for those it lacks).
struct ModelCombineBoneFields {
    uint32_t stride = 0;
    bool hasWeights = false;
    bool hasGroup = false;
    unsigned weights = 0;
    unsigned group = 0;

    explicit ModelCombineBoneFields(uint32_t fvf)
        : stride(GrFvfVertexSize(fvf)),
          hasWeights((fvf & GR_FVF_WEIGHTS) != 0),
          hasGroup((fvf & GR_FVF_GROUP) != 0),
          weights(hasWeights ? GrFvfGetFieldOffset(fvf, GR_FVF_WEIGHTS) : 0),
          group(hasGroup ? GrFvfGetFieldOffset(fvf, GR_FVF_GROUP) : 0) {}
};

// The vertex bytes of a mesh's geometry.
inline uint8_t* ModelCombineVertices(const ModelMeshData& mesh) {
    return mesh.geometry.Get()->verts.mesh.vertices.Data();
}
// The bone token of binding k of a mesh.
inline Token64 ModelCombineToken(const ModelMeshData& mesh, uint32_t k) {
    return Granny::KitLoad<Token64>(reinterpret_cast<const uint8_t*>(mesh.boneBindings.Data()) +
                                     k * sizeof(Token64));
}
inline uint32_t ModelCombineFvf(const ModelMeshData& mesh) {
    return mesh.geometry.Get()->verts.mesh.fvf;
}
