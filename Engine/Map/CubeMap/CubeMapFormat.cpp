/*
 * Describes the stored layout of the "cube" chunk for the pack file functions, one table per
 * record struct. The chunk's table refers to the sample and params tables as the element types of
 * its two arrays, and a terminator with the struct's name and size closes each table.
 */
#include "Engine/Map/CubeMap/CubeMapFormat.h"

using namespace NPackFile;

// The file names are stored default pair first, then script pair, unlike the CUBE_MAP_* types,
// which put both day images first.
const PackTypeDef g_packMapCubeMapSampleV3Def[] = {
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_FILENAME, "filenameDayDefault", nullptr, 0},
    {PACK_TYPE_FILENAME, "filenameNightDefault", nullptr, 0},
    {PACK_TYPE_FILENAME, "filenameDayScript", nullptr, 0},
    {PACK_TYPE_FILENAME, "filenameNightScript", nullptr, 0},
    {PACK_TYPE_QWORD, "envID", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCubeMapSampleV3", nullptr, sizeof(PackMapCubeMapSampleV3)},
};

const PackTypeDef g_packMapCubeMapParamsV3Def[] = {
    {PACK_TYPE_DWORD, "modulateColor", nullptr, 0},
    {PACK_TYPE_FLOAT, "brightness", nullptr, 0},
    {PACK_TYPE_FLOAT, "contrast", nullptr, 0},
    {PACK_TYPE_DWORD, "blurPasses", nullptr, 0},
    {PACK_TYPE_WSTRING, "envVolume", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCubeMapParamsV3", nullptr, sizeof(PackMapCubeMapParamsV3)},
};

const PackTypeDef g_packMapCubeMapV3Def[] = {
    {PACK_TYPE_ARRAY, "sampleArray", g_packMapCubeMapSampleV3Def, 0},
    {PACK_TYPE_ARRAY, "paramsArray", g_packMapCubeMapParamsV3Def, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCubeMapV3", nullptr, sizeof(PackMapCubeMapV3)},
};
