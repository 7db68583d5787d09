/*
 * Describes chunk "obs" to the pack file code, with one pair of tables for each stored version:
 * the obstacle record and the root that holds an array of them. Older records convert by field
 * name, so the fields common to all versions come from one macro and keep the same names in each.
 */
#include "Engine/Map/Obstacle/ObData.h"

using namespace NPackFile;

// The fields every version's record starts with.
#define OB_EDIT_COLLISION_CORE_FIELDS                                        \
    {PACK_TYPE_DWORD, "token", nullptr, 0}, {PACK_TYPE_DWORD, "flags", nullptr, 0}, \
        {PACK_TYPE_ARRAY, "bottmVertices", PackDefFloat3, 0},                \
        {PACK_TYPE_ARRAY, "topVertices", PackDefFloat3, 0}

// The root is the same in each version apart from the record its array points to, hence the
// parameter.
#define OB_OBSTACLES_FIELDS(recordDef)                                       \
    {PACK_TYPE_ARRAY, "obstacles", recordDef, 0},                            \
        {PACK_TYPE_TERMINATOR, "MapObstacles", nullptr, sizeof(PackMapObstacles)}

// Version 2, the version the module reads.

const PackTypeDef g_packMapEditCollisionDef[] = {
    OB_EDIT_COLLISION_CORE_FIELDS,
    {PACK_TYPE_WSTRING, "name", nullptr, 0},
    {PACK_TYPE_QWORD, "surface", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapEditCollision", nullptr, sizeof(PackMapEditCollision)},
};

const PackTypeDef g_packMapObstaclesDef[] = {OB_OBSTACLES_FIELDS(g_packMapEditCollisionDef)};

namespace {

// Version 1: no surface. Version 0: no name either. The byte counts are
// those of the packed records.
const PackTypeDef s_obEditCollisionV1Def[] = {
    OB_EDIT_COLLISION_CORE_FIELDS,
    {PACK_TYPE_WSTRING, "name", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapEditCollision", nullptr, 28},
};

// Two 4-byte fields and two 8-byte arrays make 24. The name adds 4 for version 1, and the surface
// 8 more for the 36 of version 2.
const PackTypeDef s_obEditCollisionV0Def[] = {
    OB_EDIT_COLLISION_CORE_FIELDS,
    {PACK_TYPE_TERMINATOR, "PackMapEditCollision", nullptr, 24},
};

const PackTypeDef s_obObstaclesV1Def[] = {OB_OBSTACLES_FIELDS(s_obEditCollisionV1Def)};
const PackTypeDef s_obObstaclesV0Def[] = {OB_OBSTACLES_FIELDS(s_obEditCollisionV0Def)};

}  // namespace

#undef OB_OBSTACLES_FIELDS
#undef OB_EDIT_COLLISION_CORE_FIELDS

// In version order, so that the position is the version number; a new version goes at the end.
const PackFilterVersion g_mapObstacleVersions[MAP_OBSTACLE_VERSION_COUNT] = {
    {s_obObstaclesV0Def, nullptr, 0},
    {s_obObstaclesV1Def, nullptr, 0},
    {g_packMapObstaclesDef, nullptr, 0},
};
