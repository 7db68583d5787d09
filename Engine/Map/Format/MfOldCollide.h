#pragma once
// The older layouts of the collision chunk "havk" (versions 6 to 13) and
// the steps that bring them to the collision scene's version 14
// (docs/map-chunks.md). Versions 6 and 7 keep shared search codes beside
// the meshes, 8 to 12 one code per mesh, 13 collisions and animations;
// versions 5 and older cannot be read.

#include "Engine/Map/Collide/CollideFormat.h"

#include <cstdint>

inline constexpr uint32_t MF_COLLIDE_VERSION_COUNT = COLLIDE_VERSION + 1;
inline constexpr uint32_t MF_COLLIDE_FIRST_LAYOUT = 6;

#pragma pack(push, 1)
// Versions 6 to 12: the fields after the meshes.
struct PackMapCollideMeshRefV12 {
    uint64_t sequence;
    uint32_t meshIndex;  // all ones: none
};
static_assert(sizeof(PackMapCollideMeshRefV12) == 12);

struct PackMapCollideGeometryV12 {
    uint8_t quantizedExtents;
    NPackFile::TPackArray<PackMapCollideMeshRefV12> meshRefs;
};
static_assert(sizeof(PackMapCollideGeometryV12) == 9);

struct PackMapCollideModelsV12 {
    NPackFile::TPackArray<PackMapCollideGeometryV12> geometries;
    NPackFile::TPackArray<PackMapCollidePropV14> propModels;
    NPackFile::TPackArray<PackMapCollideZoneV14> zoneModels;
    float aiBoundaryMin[3];
    float aiBoundaryMax[3];
    uint32_t aiChunkDims[2];
    NPackFile::TPackArray<uint8_t> aiChunks;
};
static_assert(sizeof(PackMapCollideModelsV12) == 64);

// Versions 6 and 7.
struct PackMapCollideMoppCodeV7 {
    NPackFile::TPackArray<uint8_t> cookedData;
};

struct PackMapCollideMeshSizeV7 {
    float scale;
    uint32_t moppCodeIndex;
};

struct PackMapCollideMeshV7 {
    NPackFile::TPackArray<uint16_t> indices;
    NPackFile::TPackArray<PackCollideVec3> vertices;
    NPackFile::TPackArray<PackMapCollideMeshSizeV7> sizes;
};

struct PackMapCollideV7 {
    float boundsMin[3];
    float boundsMax[3];
    NPackFile::TPackArray<PackMapCollideMoppCodeV7> moppCodes;
    NPackFile::TPackArray<PackMapCollideMeshV7> meshes;
    PackMapCollideModelsV12 models;
};
static_assert(sizeof(PackMapCollideV7) == 104);

// Versions 8 to 11.
struct PackMapCollideMeshV8 {
    NPackFile::TPackArray<uint16_t> indices;
    NPackFile::TPackArray<PackCollideVec3> vertices;
    float moppCodeScale;
    NPackFile::TPackArray<uint8_t> moppCodeData;
};
static_assert(sizeof(PackMapCollideMeshV8) == 28);

struct PackMapCollideV8 {
    float boundsMin[3];
    float boundsMax[3];
    NPackFile::TPackArray<PackMapCollideMeshV8> meshes;
    PackMapCollideModelsV12 models;
};
static_assert(sizeof(PackMapCollideV8) == 96);

// Version 12: meshes with surfaces.
struct PackMapCollideMeshV12 {
    NPackFile::TPackArray<uint16_t> indices;
    NPackFile::TPackArray<PackCollideVec3> vertices;
    NPackFile::TPackArray<uint16_t> surfaces;
    float moppCodeScale;
    NPackFile::TPackArray<uint8_t> moppCodeData;
};
static_assert(sizeof(PackMapCollideMeshV12) == 36);

struct PackMapCollideV12 {
    float boundsMin[3];
    float boundsMax[3];
    NPackFile::TPackArray<PackMapCollideMeshV12> meshes;
    PackMapCollideModelsV12 models;
};
static_assert(sizeof(PackMapCollideV12) == 96);

// Version 13: version 14 without navigation meshes.
struct PackMapCollideGeometryV13 {
    uint8_t quantizedExtents;
    NPackFile::TPackArray<uint32_t> animations;
};
static_assert(sizeof(PackMapCollideGeometryV13) == 9);

struct PackMapCollideV13 {
    float boundsMin[3];
    float boundsMax[3];
    NPackFile::TPackArray<PackMapCollideCollisionV14> collisions;
    NPackFile::TPackArray<PackMapCollideBlockerV14> blockers;
    NPackFile::TPackArray<PackMapCollideAnimationV14> animations;
    NPackFile::TPackArray<PackMapCollideGeometryV13> geometries;
    NPackFile::TPackArray<PackMapCollideObstacleV14> obsModels;
    NPackFile::TPackArray<PackMapCollidePropV14> propModels;
    NPackFile::TPackArray<PackMapCollideZoneV14> zoneModels;
};
static_assert(sizeof(PackMapCollideV13) == 80);
#pragma pack(pop)

namespace NPackFile {
class CRecordHeap;
}

// The root records of versions 7, 8, 12 and 13 (the map pack tool writes
// them; the version table holds every version's).
extern const NPackFile::PackTypeDef g_packMapCollideV7Def[];
extern const NPackFile::PackTypeDef g_packMapCollideV8Def[];
extern const NPackFile::PackTypeDef g_packMapCollideV12Def[];
extern const NPackFile::PackTypeDef g_packMapCollideV13Def[];

// Version 8: each mesh takes the search code its first size names, and that
// size's scale. Refused when a mesh has no size or a size names a code past
// the chunk's codes.
void MfCollideToV8(void* context, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
// Version 12: meshes stored before surfaces existed take the map's default
// surface (one Warning line for the chunk).
void MfCollideToV12(void* context, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
// Version 13: meshes become collisions, every mesh reference of every
// geometry one animation of its geometry; a reference to no mesh (all ones)
// keeps that index, which the collision scene reads as none.
void MfCollideToV13(void* context, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);

// The chunk table's versions of "havk": layouts from version 6, steps at 8
// and 13.
extern const PackFilterVersion g_mfCollideVersions[MF_COLLIDE_VERSION_COUNT];
