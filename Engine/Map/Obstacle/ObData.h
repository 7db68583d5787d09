#pragma once
// The stored obstacles of a tool map, chunk "obs" (docs/map-obstacles.md):
// vertical prisms, each a polygon of bottom corners and a polygon of top
// corners, named by a 32-bit token. Read at version 2; versions 0 and 1
// convert to it by field name (the fields they lack arrive as 0).

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

inline constexpr uint32_t MAP_OBSTACLE_FOURCC = PackFourcc('o', 'b', 's', 0);
inline constexpr uint32_t MAP_OBSTACLE_VERSION = 2;
inline constexpr uint32_t MAP_OBSTACLE_VERSION_COUNT = 3;

// Obstacle flags: bit 0 makes the obstacle an open wall instead of a closed
// solid. A chunk keeps only bit 0; an obstacle added by a tool keeps bits 0
// to 4.
inline constexpr uint32_t MAP_OBSTACLE_FLAG_WALL = 0x1;
inline constexpr uint32_t MAP_OBSTACLE_FLAGS_STORED = 0x1;
inline constexpr uint32_t MAP_OBSTACLE_FLAGS_DATA = 0x1F;

#pragma pack(push, 1)
// One obstacle of the chunk (36 bytes).
struct PackMapEditCollision {
    uint32_t token;  // non-zero, unique within the chunk
    uint32_t flags;  // MAP_OBSTACLE_FLAG_...
    NPackFile::TPackArray<float[3]> bottmVertices;
    NPackFile::TPackArray<float[3]> topVertices;  // as many as bottmVertices
    NPackFile::TPackPtr<char16_t> name;
    uint64_t surface;  // surface token
};
static_assert(sizeof(PackMapEditCollision) == 36);

// The chunk's root record, type "MapObstacles".
struct PackMapObstacles {
    NPackFile::TPackArray<PackMapEditCollision> obstacles;
};
static_assert(sizeof(PackMapObstacles) == 8);
#pragma pack(pop)

// Stored offsets of the record's fields, for writers that build the bytes
// themselves.
enum : uint32_t {
    MAP_OBSTACLE_OFFSET_TOKEN = 0,
    MAP_OBSTACLE_OFFSET_FLAGS = 4,
    MAP_OBSTACLE_OFFSET_BOTTOM = 8,
    MAP_OBSTACLE_OFFSET_TOP = 16,
    MAP_OBSTACLE_OFFSET_NAME = 24,
    MAP_OBSTACLE_OFFSET_SURFACE = 28,
    MAP_OBSTACLE_RECORD_BYTES = 36,
};
static_assert(offsetof(PackMapEditCollision, topVertices) == MAP_OBSTACLE_OFFSET_TOP);
static_assert(offsetof(PackMapEditCollision, surface) == MAP_OBSTACLE_OFFSET_SURFACE);

extern const NPackFile::PackTypeDef g_packMapEditCollisionDef[];
extern const NPackFile::PackTypeDef g_packMapObstaclesDef[];
// The map chunk table's versions of "obs": all three readable.
extern const PackFilterVersion g_mapObstacleVersions[MAP_OBSTACLE_VERSION_COUNT];

// An obstacle as tools add it and read it back.
struct MapObstacleData {
    uint32_t token = 0;  // 0 asks for a new token
    uint32_t flags = 0;  // MAP_OBSTACLE_FLAGS_DATA bits
    TFArray<Vec3> bottomVertices;
    TFArray<Vec3> topVertices;
};
