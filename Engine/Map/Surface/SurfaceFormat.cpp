/*
 * Describes the surface chunk's records field by field for the pack file code, which Load hands
 * the root table to when it locks the chunk. Rows follow the order of the packed structs, an array
 * row points to the table of its element type, and a terminator row closes each table with the
 * struct's name and size.
 */
#include "Engine/Map/Surface/SurfaceFormat.h"

using namespace NPackFile;

const PackTypeDef g_mapSurfaceAttributeDef[] = {
    {PACK_TYPE_QWORD, "Id", nullptr, 0},
    {PACK_TYPE_QWORD, "Sound", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "MapSurfaceAttribute", nullptr, sizeof(MapSurfaceAttribute)},
};

// The surfaces module never copies these records, but the root table still refers to this
// description.
const PackTypeDef g_mapSurfaceAttributeToolDef[] = {
    {PACK_TYPE_WSTRING, "name", nullptr, 0},
    {PACK_TYPE_WSTRING, "category", nullptr, 0},
    {PACK_TYPE_BYTE4, "color", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "MapSurfaceAttributeTool", nullptr, sizeof(MapSurfaceAttributeTool)},
};

const PackTypeDef g_mapSurfaceOverrideDef[] = {
    {PACK_TYPE_QWORD, "surfaceId", nullptr, 0},
    {PACK_TYPE_ARRAY, "bitArray", PackDefDword, 0},
    {PACK_TYPE_TERMINATOR, "MapSurfaceOverride", nullptr, sizeof(MapSurfaceOverride)},
};

const PackTypeDef g_mapSurfaceTerrainOverrideDef[] = {
    {PACK_TYPE_DWORD2, "chunkCoord", nullptr, 0},
    {PACK_TYPE_ARRAY, "overrideArray", g_mapSurfaceOverrideDef, 0},
    {PACK_TYPE_TERMINATOR, "MapSurfaceTerrainOverride", nullptr, sizeof(MapSurfaceTerrainOverride)},
};

const PackTypeDef g_mapSurfacePropOverrideDef[] = {
    {PACK_TYPE_QWORD, "propId", nullptr, 0},
    {PACK_TYPE_ARRAY, "overrideArray", g_mapSurfaceOverrideDef, 0},
    {PACK_TYPE_TERMINATOR, "MapSurfacePropOverride", nullptr, sizeof(MapSurfacePropOverride)},
};

// Rows carry no offsets, so toolData keeps its place although it goes unread: terrainArray follows
// two 8-byte arrays, at byte 16.
const PackTypeDef g_mapSurfacesDef[] = {
    {PACK_TYPE_ARRAY, "attributeData", g_mapSurfaceAttributeDef, 0},
    {PACK_TYPE_ARRAY, "toolData", g_mapSurfaceAttributeToolDef, 0},
    {PACK_TYPE_ARRAY, "terrainArray", g_mapSurfaceTerrainOverrideDef, 0},
    {PACK_TYPE_ARRAY, "propArray", g_mapSurfacePropOverrideDef, 0},
    {PACK_TYPE_TERMINATOR, "MapSurfaces", nullptr, sizeof(MapSurfaces)},
};
