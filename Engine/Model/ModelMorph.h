#pragma once
// Morph targets: meshes with sparse per-vertex offsets of positions and
// normals draw from a dynamic vertex set that is refilled from the base
// vertices and offset by the weighted targets. Client context thread only.

#include "Core/Basics/Math.h"
#include <cstdint>

struct ModelMeshMorphTarget;

namespace NModel {

class CModel;

// Weights closer to zero than this are skipped.
inline constexpr float MODEL_MORPH_MIN_WEIGHT = 0.000001f;

// Refills every morphable submodel's vertex set (vertices, indices and
// bounds) from its base mesh.
void ModelResetMorphDynasets(CModel* model);

// Deforms the morphable submodels by their own weights (written by
// animation) when they changed, or always with force.
void ModelApplyMorphs(CModel* model, bool force);

// Deforms the morphable submodels by the model's token weights
// (IModel::SetMorphWeights) when they changed; clears the changed flag.
void ModelApplyMorphsByToken(CModel* model, bool force);

// Copies the positions and normals (or tangent frames) of vertexCount
// vertices from source to dest, then adds every target's deltas scaled by
// its weight; min and max grow over the moved positions. Targets are file
// records, read in place. Nothing happens without targets or without a
// position in both formats; deltas on vertices past the count are skipped.
void ModelMorphVertices(uint32_t targetCount, const ModelMeshMorphTarget* targets, const float* weights,
                        const void* source, uint32_t sourceFvf, void* dest, uint32_t destFvf, uint32_t vertexCount,
                        Vec3* min, Vec3* max);

// The packed tangent frame word of a unit vector (8 bits a component, x
// highest) and back; the unpacked vector is normalised.
uint32_t ModelMorphPackFrameVector(const Vec3& v);
Vec3 ModelMorphUnpackFrameVector(uint32_t word);

}  // namespace NModel
