#pragma once
// Turning a cloth of a model file into an ordinary skinned mesh for the
// merge: each cloth vertex follows the bones of its cloth group with the
// group's weights and is no longer simulated. The new records live in the
// merge's record heap.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <cstdint>

// Material bits that shape the new mesh.
enum : uint32_t {
    MODEL_CLOTH_MESH_MATERIAL_NORMALS = 0x8,       // normals computed and stored
    MODEL_CLOTH_MESH_MATERIAL_TWO_SIDED = 0x100,   // vertices and triangles doubled
    MODEL_CLOTH_MESH_MATERIAL_TANGENTS = 0x800,    // tangents and bitangents too
    // A two-sided mesh stays below this many vertices (16-bit indices).
    MODEL_CLOTH_MESH_MAX_VERTICES = 65534,
    MODEL_CLOTH_MESH_MAX_WEIGHTS = 4,
    MODEL_CLOTH_MESH_MAX_BINDINGS = 256,
};

// A new mesh (zero-filled, with its geometry) from the cloth, or null when
// the cloth stays a cloth: not one group per vertex, an index past the
// vertices, a format without positions or float texture coordinates, a
// repeated bone binding, more than MODEL_CLOTH_MESH_MAX_BINDINGS bindings,
// or two-sided with more than
// MODEL_CLOTH_MESH_MAX_VERTICES vertices. The new mesh takes flagsMesh's
// flags (0 for null); material (may be null) chooses normals, tangents and
// two sides. A group with more than four weights keeps its four largest,
// scaled to sum 255.
ModelMeshData* ModelFileMergeClothToMesh(NPackFile::CRecordHeap* heap, const ModelClothData& cloth,
                                         const ModelMeshData* flagsMesh, const ModelMaterialData* material);

// Per-vertex unit normals, tangents and bitangents of the cloth at the
// given positions and first texture coordinates (one each per vertex): sums
// over the triangles, the locked vertices' stored frames, welded pairs
// averaged. Triangles with an index past the vertices are skipped.
void ModelFileMergeClothFrames(const TFArray<Vec3>& positions, const TFArray<Vec2>& texCoords,
                               const ModelClothData& cloth, TFArray<Vec3>* normals, TFArray<Vec3>* tangents,
                               TFArray<Vec3>* bitangents);
