// The map-format collision chunk of a model file ("havk", the chunk the
// collision scene reads when a keyframed agent names the file): the
// description's collision shapes as kit meshes under one geometry, with one
// animation for each sequence the model knows, all naming the same meshes.

#include "Apps/ModelPack/ModelPackRecords.h"

#include "Engine/Map/Collide/CollideModel.h"
#include "Engine/Map/Collide/CollideWrite.h"
#include "Kits/Physics/Physics.h"

#include <algorithm>
#include <cmath>

namespace {

// Geometry extents are stored in steps of this many kit units.
constexpr float MODEL_PACK_EXTENT_STEP = 4.0f;

// A model-space point (game units, z down) in kit units (z up).
PackCollideVec3 ModelPackKitPoint(const float point[3]) {
    return {{point[0] * PHYS_KIT_PER_GAME, point[1] * PHYS_KIT_PER_GAME, -point[2] * PHYS_KIT_PER_GAME}};
}

// A closed box mesh between two model-space corners, surface 0.
CollideMeshDesc ModelPackKitBox(const float low[3], const float high[3]) {
    const PackCollideVec3 a = ModelPackKitPoint(low);
    const PackCollideVec3 b = ModelPackKitPoint(high);
    float minimum[3], maximum[3];
    for (int axis = 0; axis < 3; ++axis) {
        minimum[axis] = std::min(a.v[axis], b.v[axis]);
        maximum[axis] = std::max(a.v[axis], b.v[axis]);
    }
    CollideMeshDesc mesh;
    CollideMeshAddBox(&mesh, minimum, maximum);
    mesh.surfaces = {0};
    return mesh;
}

// A box, or the box around a sphere or a capsule: the map format holds
// triangle meshes only.
CollideMeshDesc ModelPackShapeMesh(const SModelPackCollisionShape& shape) {
    float low[3], high[3];
    for (int axis = 0; axis < 3; ++axis) {
        if (shape.kind == MODEL_PACK_COLLISION_BOX) {
            low[axis] = shape.b[axis] - shape.a[axis] * 0.5f;
            high[axis] = shape.b[axis] + shape.a[axis] * 0.5f;
        } else if (shape.kind == MODEL_PACK_COLLISION_SPHERE) {
            low[axis] = shape.a[axis] - shape.radius;
            high[axis] = shape.a[axis] + shape.radius;
        } else {
            low[axis] = std::min(shape.a[axis], shape.b[axis]) - shape.radius;
            high[axis] = std::max(shape.a[axis], shape.b[axis]) + shape.radius;
        }
    }
    return ModelPackKitBox(low, high);
}

// The mesh in kit units; the flip of z turns each triangle round, so that
// it keeps facing the way it did.
CollideMeshDesc ModelPackKitMesh(const SModelPackCollisionMesh& source) {
    CollideMeshDesc mesh;
    for (const std::array<float, 3>& vertex : source.vertices)
        mesh.vertices.push_back(ModelPackKitPoint(vertex.data()));
    for (size_t i = 0; i + 2 < source.indices.size(); i += 3)
        mesh.indices.insert(mesh.indices.end(), {source.indices[i], source.indices[i + 2], source.indices[i + 1]});
    mesh.surfaces = {source.surface};
    return mesh;
}

// The sequences an agent of the model can be in: the default one (also
// what sequence 0 means), then every clip, compound and imported sequence.
std::vector<uint64_t> ModelPackCollideSequences(const SModelPackDesc& desc) {
    std::vector<uint64_t> sequences = {uint64_t(MapCollide::COLLIDE_DEFAULT_TOKEN[1]) << 32 |
                                       MapCollide::COLLIDE_DEFAULT_TOKEN[0]};
    auto add = [&sequences](const std::string& name) {
        const uint64_t token = ModelPackToken(name);
        if (token && std::find(sequences.begin(), sequences.end(), token) == sequences.end())
            sequences.push_back(token);
    };
    for (const SModelPackAnimation& animation : desc.animations)
        add(animation.name);
    for (const SModelPackCompound& compound : desc.compounds)
        add(compound.name);
    for (const SModelPackImport& import : desc.imports) {
        for (const SModelPackImportSequence& sequence : import.sequences)
            add(sequence.name);
    }
    return sequences;
}

// The bounds of the meshes and the geometry's extent (the farthest point
// from the model's upright axis, in steps, at least one).
void ModelPackCollideBounds(CollideChunkDesc* chunk, uint8_t* extent) {
    float reach = 0.0f;
    bool first = true;
    for (const CollideMeshDesc& mesh : chunk->meshes) {
        for (const PackCollideVec3& vertex : mesh.vertices) {
            for (int axis = 0; axis < 3; ++axis) {
                chunk->boundsMin[axis] = first ? vertex.v[axis] : std::min(chunk->boundsMin[axis], vertex.v[axis]);
                chunk->boundsMax[axis] = first ? vertex.v[axis] : std::max(chunk->boundsMax[axis], vertex.v[axis]);
            }
            first = false;
            reach = std::max(reach, std::hypot(vertex.v[0], vertex.v[1]));
        }
    }
    const float steps = std::ceil(reach / MODEL_PACK_EXTENT_STEP);
    *extent = uint8_t(std::clamp(steps, 1.0f, 255.0f));
}

}  // namespace

bool ModelPackMapCollideDesc(const SModelPackDesc& desc, CollideChunkDesc* chunk) {
    *chunk = CollideChunkDesc{};
    for (const SModelPackCollisionShape& shape : desc.collisionShapes) {
        if (shape.kind <= MODEL_PACK_COLLISION_CAPSULE)
            chunk->meshes.push_back(ModelPackShapeMesh(shape));
    }
    for (const SModelPackCollisionMesh& mesh : desc.collisionMeshes)
        chunk->meshes.push_back(ModelPackKitMesh(mesh));
    if (chunk->meshes.empty())
        return false;
    CollideAnimationDesc animation;
    for (uint32_t i = 0; i < chunk->meshes.size(); ++i)
        animation.collisions.push_back(i);
    CollideGeometryDesc geometry;
    for (const uint64_t sequence : ModelPackCollideSequences(desc)) {
        animation.sequence[0] = uint32_t(sequence);
        animation.sequence[1] = uint32_t(sequence >> 32);
        geometry.animations.push_back(uint32_t(chunk->animations.size()));
        chunk->animations.push_back(animation);
    }
    ModelPackCollideBounds(chunk, &geometry.quantizedExtents);
    chunk->geometries.push_back(geometry);
    return true;
}

bool ModelPackWriteMapCollide(IPackFile* file, const SModelPackDesc& desc) {
    CollideChunkDesc chunk;
    return !ModelPackMapCollideDesc(desc, &chunk) || CollideWriteChunk(file, chunk);
}
