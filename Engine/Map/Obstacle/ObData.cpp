#include "Engine/Map/Obstacle/ObData.h"

using namespace NPackFile;

// Version 2, the version the module reads.

const PackTypeDef g_packMapEditCollisionDef[] = {
    {PACK_TYPE_DWORD, "token", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "bottmVertices", PackDefFloat3, 0},
    {PACK_TYPE_ARRAY, "topVertices", PackDefFloat3, 0},
    {PACK_TYPE_WSTRING, "name", nullptr, 0},
    {PACK_TYPE_QWORD, "surface", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapEditCollision", nullptr, sizeof(PackMapEditCollision)},
};

const PackTypeDef g_packMapObstaclesDef[] = {
    {PACK_TYPE_ARRAY, "obstacles", g_packMapEditCollisionDef, 0},
    {PACK_TYPE_TERMINATOR, "MapObstacles", nullptr, sizeof(PackMapObstacles)},
};

namespace {

// Version 1: no surface. Version 0: no name either. The byte counts are
// those of the packed records.
const PackTypeDef s_obEditCollisionV1Def[] = {
    {PACK_TYPE_DWORD, "token", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "bottmVertices", PackDefFloat3, 0},
    {PACK_TYPE_ARRAY, "topVertices", PackDefFloat3, 0},
    {PACK_TYPE_WSTRING, "name", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapEditCollision", nullptr, 28},
};

const PackTypeDef s_obEditCollisionV0Def[] = {
    {PACK_TYPE_DWORD, "token", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "bottmVertices", PackDefFloat3, 0},
    {PACK_TYPE_ARRAY, "topVertices", PackDefFloat3, 0},
    {PACK_TYPE_TERMINATOR, "PackMapEditCollision", nullptr, 24},
};

const PackTypeDef s_obObstaclesV1Def[] = {
    {PACK_TYPE_ARRAY, "obstacles", s_obEditCollisionV1Def, 0},
    {PACK_TYPE_TERMINATOR, "MapObstacles", nullptr, sizeof(PackMapObstacles)},
};

const PackTypeDef s_obObstaclesV0Def[] = {
    {PACK_TYPE_ARRAY, "obstacles", s_obEditCollisionV0Def, 0},
    {PACK_TYPE_TERMINATOR, "MapObstacles", nullptr, sizeof(PackMapObstacles)},
};

}  // namespace

const PackFilterVersion g_mapObstacleVersions[MAP_OBSTACLE_VERSION_COUNT] = {
    {s_obObstaclesV0Def, nullptr, 0},
    {s_obObstaclesV1Def, nullptr, 0},
    {g_packMapObstaclesDef, nullptr, 0},
};
