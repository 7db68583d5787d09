#pragma once
// Writers of the collision data: a "havk" chunk from triangle lists and
// placements, and a collision manifest's "main" chunk. The map packer and
// the tests make their files with them.

#include "Engine/Map/Collide/CollideFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace NPackFile {
class CRecordHeap;
}

struct CollideMeshDesc {
    std::vector<uint16_t> indices;  // three per triangle
    std::vector<PackCollideVec3> vertices;  // kit units
    std::vector<uint16_t> surfaces;  // one, or one per triangle
    // The stored tree-code data: a header with an empty code by default;
    // when not empty, these bytes instead (for files that test the check).
    std::vector<uint8_t> moppCodeData;
};

struct CollideAnimationDesc {
    uint32_t sequence[2];
    std::vector<uint32_t> collisions;  // indices into the chunk's meshes
    std::vector<uint32_t> blockers;
};

struct CollideGeometryDesc {
    uint8_t quantizedExtents;  // extent in steps of 4 kit units
    std::vector<uint32_t> animations;  // indices into the chunk's animations
};

struct CollideChunkDesc {
    float boundsMin[3] = {};
    float boundsMax[3] = {};
    std::vector<CollideMeshDesc> meshes;
    std::vector<std::vector<PackCollideVec3>> blockers;
    std::vector<CollideAnimationDesc> animations;
    std::vector<CollideGeometryDesc> geometries;
    std::vector<PackMapCollideObstacleV14> obstacles;
    std::vector<PackMapCollidePropV14> props;
    std::vector<PackMapCollideZoneV14> zones;
};

struct CollideManifestEntryDesc {
    std::u16string modelFileStr;  // empty: none
    std::u16string modelFile;
    std::u16string collisionFile;
    std::vector<float> scales;
};

// The tree-code data of a mesh without code: its header and build type.
std::vector<uint8_t> CollideEmptyMoppData();
// Appends a box of two triangles per face (12 triangles, surface `surface`).
void CollideMeshAddBox(CollideMeshDesc* mesh, const float minimum[3], const float maximum[3]);
// The chunk's records in the heap (null when they do not fit).
PackMapCollideV14* CollideBuildChunk(const CollideChunkDesc& desc, NPackFile::CRecordHeap* heap);
bool CollideWriteChunk(IPackFile* file, const CollideChunkDesc& desc);
bool CollideWriteManifest(IPackFile* file, const std::vector<CollideManifestEntryDesc>& entries);
