/*
 * Describes the stored terrain records field by field, so that the pack-file layer can check and
 * read them. Each table lists the fields of one struct in stored order and ends with a terminator
 * carrying the struct's name and size. Arrays, pointers and inline structs name the table of their
 * element, which links the records into trees rooted at the terrain, block terrain and paged-image
 * tables. TrnDataImport and TrnBlockCopyChunk hand the first two roots to the checked lock. A
 * change to a struct in the header has to be made here as well.
 */
#include "Engine/Map/Terrain/TerrainFormat.h"

#include "Services/Packfile/PackDef.h"

using namespace NPackFile;

const PackTypeDef g_packMapTerrainConstDef[] = {
    {PACK_TYPE_DWORD | PACK_HINT_TOKEN, "tokenName", nullptr, 0},
    {PACK_TYPE_FLOAT4, "value", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapTerrainConst", nullptr, sizeof(PackMapTerrainConst)},
};

// Two fields share the stored name "flags"; the second, a pair, is flags2 in the struct. The sizes
// add up to 4 + 4 + 4 + 8 + 4 = 24.
const PackTypeDef g_packMapTerrainTexDef[] = {
    {PACK_TYPE_DWORD | PACK_HINT_TOKEN, "tokenName", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_FILENAME, "filename", nullptr, 0},
    {PACK_TYPE_DWORD2, "flags", nullptr, 0},
    {PACK_TYPE_DWORD, "layer", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapTerrainTex", nullptr, sizeof(PackMapTerrainTex)},
};

// A file name reference takes 4 bytes and an array 8, so the record is 4 + 4 + 8 + 8 = 24 bytes.
const PackTypeDef g_packMapTerrainMaterialDef[] = {
    {PACK_TYPE_FILENAME, "materialFile", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "fvf", nullptr, 0},
    {PACK_TYPE_ARRAY, "constIndexArray", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "texIndexArray", PackDefDword, 0},
    {PACK_TYPE_TERMINATOR, "PackMapTerrainMaterial", nullptr, sizeof(PackMapTerrainMaterial)},
};

const PackTypeDef g_packMapTerrainChunkUVDataDef[] = {
    {PACK_TYPE_FLOAT2, "translation", nullptr, 0},
    {PACK_TYPE_FLOAT2, "xScaleRange", nullptr, 0},
    {PACK_TYPE_FLOAT2, "yScaleRange", nullptr, 0},
    {PACK_TYPE_FLOAT2, "scaleSpeed", nullptr, 0},
    {PACK_TYPE_FLOAT, "rotation", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapTerrainChunkUVData", nullptr,
     sizeof(PackMapTerrainChunkUVData)},
};

namespace {

// The last number of a fixed array is its element count. The three tiling bytes have no padding
// after them, so the inline materials start at offset 3 and the size is 3 + 3 x 24 + 4 = 79.
const PackTypeDef s_trnChunkMaterialDef[] = {
    {PACK_TYPE_FIXED_ARRAY, "tiling", PackDefByte, 3},
    {PACK_TYPE_STRUCT, "hiResMaterial", g_packMapTerrainMaterialDef, 0},
    {PACK_TYPE_STRUCT, "loResMaterial", g_packMapTerrainMaterialDef, 0},
    {PACK_TYPE_STRUCT, "faderMaterial", g_packMapTerrainMaterialDef, 0},
    {PACK_TYPE_POINTER, "uvData", g_packMapTerrainChunkUVDataDef, 0},
    {PACK_TYPE_TERMINATOR, "PackMapTerrrainChunkMaterial", nullptr,
     sizeof(PackMapTerrrainChunkMaterial)},
};

}  // namespace

// The layout does not limit the number of surface indices; CMapMgr::CheckCounts accepts a full set
// or none.
const PackTypeDef g_packMapTerrainChunkDef[] = {
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "chunkFlags", nullptr, 0},
    {PACK_TYPE_ARRAY, "surfaceIndexArray", PackDefWord, 0},
    {PACK_TYPE_ARRAY, "surfaceTokenArray", PackDefQword, 0},
    {PACK_TYPE_TERMINATOR, "PackMapTerrainChunk", nullptr, sizeof(PackMapTerrainChunk)},
};

const PackTypeDef g_packMapTerrainMaterialsDef[] = {
    {PACK_TYPE_FILENAME, "pagedImage", nullptr, 0},
    {PACK_TYPE_ARRAY, "constArray", g_packMapTerrainConstDef, 0},
    {PACK_TYPE_ARRAY, "texFileArray", g_packMapTerrainTexDef, 0},
    {PACK_TYPE_ARRAY, "materials", s_trnChunkMaterialDef, 0},
    {PACK_TYPE_FLOAT2, "midFade", nullptr, 0},
    {PACK_TYPE_FLOAT2, "farFade", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapTerrainMaterials", nullptr, sizeof(PackMapTerrainMaterials)},
};

// Array lengths are free as far as the layout goes. CMapMgr::CheckCounts compares them with dims
// before anything is copied.
const PackTypeDef g_packMapTerrainDef[] = {
    {PACK_TYPE_DWORD2, "dims", nullptr, 0},
    {PACK_TYPE_FLOAT, "swapDistance", nullptr, 0},
    {PACK_TYPE_ARRAY, "heightMapArray", PackDefFloat, 0},
    {PACK_TYPE_ARRAY, "tileFlagArray", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "chunkArray", g_packMapTerrainChunkDef, 0},
    {PACK_TYPE_POINTER, "materials", g_packMapTerrainMaterialsDef, 0},
    {PACK_TYPE_TERMINATOR, "PackMapTerrain", nullptr, sizeof(PackMapTerrain)},
};

// The z range is stored beside the heights, and TrnBlockCopyChunk takes it as it stands instead of
// measuring it.
const PackTypeDef g_packMapBlockTerrainChunkDef[] = {
    {PACK_TYPE_DWORD2, "chunkCoord", nullptr, 0},
    {PACK_TYPE_FLOAT, "minZ", nullptr, 0},
    {PACK_TYPE_FLOAT, "maxZ", nullptr, 0},
    {PACK_TYPE_ARRAY, "heights", PackDefFloat, 0},
    {PACK_TYPE_TERMINATOR, "PackMapBlockTerrainChunk", nullptr, sizeof(PackMapBlockTerrainChunk)},
};

// A plain array, not a fixed one, so TrnBlockCopyChunk tests for 16 entries before it indexes.
const PackTypeDef g_packMapBlockTerrainDef[] = {
    {PACK_TYPE_ARRAY, "chunks", g_packMapBlockTerrainChunkDef, 0},
    {PACK_TYPE_TERMINATOR, "PackMapBlockTerrain", nullptr, sizeof(PackMapBlockTerrain)},
};

// The version constant picks the tables, while MapTerrainImg points to V3 records by type, so the
// two have to change together.
const PackTypeDef g_mapTerrainImgDef[] = {
    {PACK_TYPE_POINTER, "tableData", PagedImageTableDefs[PAGED_IMAGE_VERSION], 0},
    {PACK_TYPE_POINTER, "pageData", PagedImageDataDefs[PAGED_IMAGE_VERSION], 0},
    {PACK_TYPE_TERMINATOR, "MapTerrainImg", nullptr, sizeof(MapTerrainImg)},
};
