#pragma once
// The stored records of the collision data (docs/map-data.md): chunk "havk"
// version 14 (collision meshes, blockers, animations and geometries, and the
// obstacles, props and zones a map places), the embedded tree-code header of
// a mesh, and chunk "main" of a collision manifest (versions 0 and 1).
// Byte-packed, 32-bit stored layout with self-relative references.

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t COLLIDE_FOURCC = PackFourcc('h', 'a', 'v', 'k');
inline constexpr uint32_t COLLIDE_VERSION = 14;
inline constexpr uint32_t COLLIDE_MANIFEST_FOURCC = PackFourcc('m', 'a', 'i', 'n');
inline constexpr uint32_t COLLIDE_MANIFEST_VERSION = 1;
// The surface of collisions stored without one: the first entry of the
// map's surface table.
inline constexpr uint16_t COLLIDE_DEFAULT_SURFACE = 0;
// An animation's collision or blocker index that names none.
inline constexpr uint32_t COLLIDE_INDEX_NONE = 0xFFFFFFFF;

#pragma pack(push, 1)
struct PackCollideVec3 {
    float v[3];
};
static_assert(sizeof(PackCollideVec3) == 12);

struct PackMapCollideCollisionV14 {
    NPackFile::TPackArray<uint16_t> indices;  // three per triangle
    NPackFile::TPackArray<PackCollideVec3> vertices;
    NPackFile::TPackArray<uint16_t> surfaces;  // one, or one per triangle
    NPackFile::TPackArray<uint8_t> moppCodeData;  // a CollideMoppHeader and its code, or empty
};
static_assert(sizeof(PackMapCollideCollisionV14) == 32);

struct PackMapCollideBlockerV14 {
    NPackFile::TPackArray<PackCollideVec3> vertices;
};
static_assert(sizeof(PackMapCollideBlockerV14) == 8);

struct PackMapCollideNavMeshV14 {
    NPackFile::TPackArray<uint8_t> navMesh;
    NPackFile::TPackArray<uint8_t> graph;
    NPackFile::TPackArray<uint8_t> mediator;
};
static_assert(sizeof(PackMapCollideNavMeshV14) == 24);

struct PackMapCollideAnimationV14 {
    uint32_t sequence[2];
    NPackFile::TPackArray<uint32_t> collisionIndices;
    NPackFile::TPackArray<uint32_t> blockerIndices;
};
static_assert(sizeof(PackMapCollideAnimationV14) == 24);

struct PackMapCollideGeometryV14 {
    uint8_t quantizedExtents;
    NPackFile::TPackArray<uint32_t> animations;
    uint16_t navMeshIndex;
};
static_assert(sizeof(PackMapCollideGeometryV14) == 11);

struct PackMapCollideObstacleV14 {
    float position[3];  // game units
    uint32_t geometryIndex;
};
static_assert(sizeof(PackMapCollideObstacleV14) == 16);

struct PackMapCollidePropV14 {
    uint64_t propId;
    uint32_t animSequence[2];
    float scale;
    float position[3];  // game units
    float rotation[3];  // Euler radians
    uint32_t geometryIndex;
};
static_assert(sizeof(PackMapCollidePropV14) == 48);

struct PackMapCollideZoneV14 {
    float scale;
    float position[3];
    float rotation[3];
    uint32_t geometryIndex;
};
static_assert(sizeof(PackMapCollideZoneV14) == 32);

struct PackMapCollideV14 {
    float boundsMin[3];  // kit units
    float boundsMax[3];
    NPackFile::TPackArray<PackMapCollideCollisionV14> collisions;
    NPackFile::TPackArray<PackMapCollideBlockerV14> blockers;
    NPackFile::TPackArray<PackMapCollideNavMeshV14> navMeshes;
    NPackFile::TPackArray<PackMapCollideAnimationV14> animations;
    NPackFile::TPackArray<PackMapCollideGeometryV14> geometries;
    NPackFile::TPackArray<PackMapCollideObstacleV14> obsModels;
    NPackFile::TPackArray<PackMapCollidePropV14> propModels;
    NPackFile::TPackArray<PackMapCollideZoneV14> zoneModels;
};
static_assert(sizeof(PackMapCollideV14) == 88);

struct CollideModelManifestFile {
    NPackFile::TPackPtr<char16_t> modelFileStr;
    NPackFile::TPackPtr<char16_t> modelFile;
    NPackFile::TPackPtr<char16_t> collisionFile;
    NPackFile::TPackArray<float> scales;
};
static_assert(sizeof(CollideModelManifestFile) == 20);

struct CollideModelManifest {
    NPackFile::TPackArray<CollideModelManifestFile> files;
};
static_assert(sizeof(CollideModelManifest) == 8);
#pragma pack(pop)

static_assert(offsetof(PackMapCollideV14, collisions) == 24 &&
              offsetof(PackMapCollideV14, obsModels) == 64 &&
              offsetof(PackMapCollideV14, propModels) == 72 &&
              offsetof(PackMapCollideV14, zoneModels) == 80);
static_assert(offsetof(PackMapCollidePropV14, scale) == 16 &&
              offsetof(PackMapCollidePropV14, position) == 20 &&
              offsetof(PackMapCollidePropV14, geometryIndex) == 44);

// The tree-code header that leads a mesh's moppCodeData: code offset x, y, z
// and scale w, then the code's byte count; the code and one build-type byte
// follow.
struct CollideMoppHeader {
    float offset[4];
    int32_t byteCodeSize;
};
inline constexpr uint32_t COLLIDE_MOPP_HEADER_BYTES = 20;
inline constexpr int32_t COLLIDE_MOPP_CODE_MAX = 10000000;

// Reads the header of a non-empty moppCodeData; false (and *header
// untouched) when the offsets are not finite within +-1e9, the code size is
// negative or 10,000,000 or more, or the byte count is not header + code + 1.
bool CollideMoppHeaderRead(const uint8_t* bytes, uint32_t count, CollideMoppHeader* header);

extern const NPackFile::PackTypeDef g_packMapCollideCollisionV14Def[];
extern const NPackFile::PackTypeDef g_packMapCollideBlockerV14Def[];
extern const NPackFile::PackTypeDef g_packMapCollideAnimationV14Def[];
extern const NPackFile::PackTypeDef g_packMapCollideObstacleV14Def[];
extern const NPackFile::PackTypeDef g_packMapCollidePropV14Def[];
extern const NPackFile::PackTypeDef g_packMapCollideZoneV14Def[];
extern const NPackFile::PackTypeDef g_packMapCollideV14Def[];
extern const NPackFile::PackTypeDef g_collideModelManifestV0Def[];
extern const NPackFile::PackTypeDef g_collideModelManifestV1Def[];
// The manifest's own chunk table: "main" at versions 0 and 1.
extern const PackFilter g_collideManifestFilter[1];
