/*
 * Describes the byte layout of the "dcal" chunk to the pack file reader and turns a record's file
 * flag bits into engine flag bits. The tables nest: the chunk's table holds an array of decal
 * records, and a decal record holds an array of vertices. LoadDecals hands the outermost table to
 * the checked chunk lock, and passes a record's flags through the conversion while it fills a
 * definition.
 */
#include "Engine/Map/Decal/DecalFormat.h"

#include "Engine/Map/Decal/DecalManager.h"

#include <iterator>

using namespace NPackFile;

// The rows stand in the member order of the packed struct: four float triples of 12 bytes make the
// 48 bytes that the last row gives as the size.
const PackTypeDef g_packMapDecalVertexDef[] = {
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_FLOAT3, "normal", nullptr, 0},
    {PACK_TYPE_FLOAT3, "tangent", nullptr, 0},
    {PACK_TYPE_FLOAT3, "bitangent", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapDecalVertex", nullptr, sizeof(PackMapDecalVertex)},
};

// A row has a type, a name and perhaps a nested table, but no offset, so the order and types must
// match PackMapDecal exactly. Three FLOAT3 (36 bytes) and four FLOAT2 (32) put materialFilename at
// 68, as the header asserts.
const PackTypeDef g_packMapDecalDef[] = {
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_FLOAT3, "extents", nullptr, 0},
    {PACK_TYPE_FLOAT3, "rotation", nullptr, 0},
    {PACK_TYPE_FLOAT2, "textureScaleUV0", nullptr, 0},
    {PACK_TYPE_FLOAT2, "textureOffsetUV0", nullptr, 0},
    {PACK_TYPE_FLOAT2, "textureScaleUV1", nullptr, 0},
    {PACK_TYPE_FLOAT2, "textureOffsetUV1", nullptr, 0},
    {PACK_TYPE_FILENAME, "materialFilename", nullptr, 0},
    {PACK_TYPE_ARRAY, "textureFilenames", PackDefFilename, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_FLOAT2, "animTranslation", nullptr, 0},
    {PACK_TYPE_FLOAT2, "animScaleRangeX", nullptr, 0},
    {PACK_TYPE_FLOAT2, "animScaleRangeY", nullptr, 0},
    {PACK_TYPE_FLOAT2, "animScaleSpeed", nullptr, 0},
    {PACK_TYPE_FLOAT, "animRotation", nullptr, 0},
    {PACK_TYPE_FLOAT, "surfaceBias", nullptr, 0},
    {PACK_TYPE_ARRAY, "constantTokens", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "constantValues", PackDefFloat4, 0},
    {PACK_TYPE_ARRAY, "vertices", g_packMapDecalVertexDef, 0},
    {PACK_TYPE_ARRAY, "indices", PackDefWord, 0},
    {PACK_TYPE_ARRAY, "propIds", PackDefQword, 0},
    {PACK_TYPE_BYTE, "projection", nullptr, 0},
    {PACK_TYPE_QWORD, "surfaceId", nullptr, 0},
    {PACK_TYPE_QWORD, "id", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapDecal", nullptr, sizeof(PackMapDecal)},
};

const PackTypeDef g_packMapDecalsDef[] = {
    {PACK_TYPE_ARRAY, "decals", g_packMapDecalDef, 0},
    {PACK_TYPE_TERMINATOR, "PackMapDecals", nullptr, sizeof(PackMapDecals)},
};

// File and engine bits differ in value, so they cannot be copied across: 0x42 gives 0x20000, as
// 0x2 becomes MAP_DECAL_FLAG_ANIMATED and 0x40 has no row.
uint32_t MapDecalFlagsFromFile(uint32_t fileFlags) {
    static constexpr struct {
        uint32_t file;
        uint32_t engine;
    } s_table[] = {
        {MAP_DECAL_FILE_FLAG_0, MAP_DECAL_FLAG_0},
        {MAP_DECAL_FILE_FLAG_ANIMATED, MAP_DECAL_FLAG_ANIMATED},
        {MAP_DECAL_FILE_FLAG_EXCLUSIVE, DECAL_FLAG_EXCLUSIVE},
        {MAP_DECAL_FILE_FLAG_NO_TERRAIN, MAP_DECAL_FLAG_NO_TERRAIN},
        {MAP_DECAL_FILE_FLAG_NO_PROPS, MAP_DECAL_FLAG_NO_PROPS},
        {MAP_DECAL_FILE_FLAG_ALWAYS_SHOWN, MAP_DECAL_FLAG_ALWAYS_SHOWN},
        {MAP_DECAL_FILE_FLAG_DISABLED, DECAL_FLAG_HIDDEN},
        {MAP_DECAL_FILE_FLAG_COMPUTE_FRAMES, DECAL_FLAG_COMPUTE_FRAMES},
        {MAP_DECAL_FILE_FLAG_PASS_FLAG1, DECAL_FLAG_PASS_FLAG1},
        {MAP_DECAL_FILE_FLAG_10, MAP_DECAL_FLAG_10},
    };
    uint32_t flags = 0;
    // Rows add up independently: 0x18 gives 0x40000 | 0x80000 = 0xC0000.
    for (const auto& row : s_table)
        if (fileFlags & row.file)
            flags |= row.engine;
    return flags;
}
