/*
 * Describes the stored audio records to the pack file code as field tables, one row per struct
 * member in stored order, closed by a terminator row with the record's name and size. The root
 * table reaches the region, tool and dependency tables through its array rows, so those are
 * defined before it. A change to a struct in the header needs the same change here.
 */
#include "Engine/Map/Format/MapAudioFormat.h"

using namespace NPackFile;

// With 4 bytes for a name pointer and 8 for an array, the nine rows before points take 36 bytes,
// guid starts at 80 and the whole record is 92.
const PackTypeDef g_packMapAudioRegionDef[] = {
    {PACK_TYPE_DWORD, "regionType", nullptr, 0},
    {PACK_TYPE_DWORD, "overrideMode", nullptr, 0},
    {PACK_TYPE_FILENAME, "filenameSourceDay", nullptr, 0},
    {PACK_TYPE_FILENAME, "filenameAmbientDay", nullptr, 0},
    {PACK_TYPE_FILENAME, "filenameSourceNight", nullptr, 0},
    {PACK_TYPE_FILENAME, "filenameAmbientNight", nullptr, 0},
    {PACK_TYPE_FILENAME, "filenameInterior", nullptr, 0},
    {PACK_TYPE_FLOAT, "exteriorVolume", nullptr, 0},
    {PACK_TYPE_DWORD, "priority", nullptr, 0},
    {PACK_TYPE_ARRAY, "points", PackDefFloat3, 0},
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_FLOAT3, "orientation", nullptr, 0},
    {PACK_TYPE_FLOAT, "fadeBand", nullptr, 0},
    {PACK_TYPE_FLOAT, "height", nullptr, 0},
    {PACK_TYPE_FLOAT, "radius", nullptr, 0},
    {PACK_TYPE_QWORD, "guid", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapAudioRegion", nullptr, sizeof(PackMapAudioRegion)},
};

const PackTypeDef g_packMapAudioRegionToolDef[] = {
    {PACK_TYPE_WSTRING, "annotation", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapAudioRegionTool", nullptr, sizeof(PackMapAudioRegionTool)},
};

const PackTypeDef g_packMapAudioDepDef[] = {
    {PACK_TYPE_FILENAME, "dependency", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapAudioDep", nullptr, sizeof(PackMapAudioDep)},
};

// Four names and three arrays: 4 * 4 + 3 * 8 = 40 bytes.
const PackTypeDef g_packMapAudioDef[] = {
    {PACK_TYPE_FILENAME, "filenameAmbientDaySurface", nullptr, 0},
    {PACK_TYPE_FILENAME, "filenameAmbientDayUnderwater", nullptr, 0},
    {PACK_TYPE_FILENAME, "filenameAmbientNightSurface", nullptr, 0},
    {PACK_TYPE_FILENAME, "filenameAmbientNightUnderwater", nullptr, 0},
    {PACK_TYPE_ARRAY, "audioRegions", g_packMapAudioRegionDef, 0},
    {PACK_TYPE_ARRAY, "audioRegionTools", g_packMapAudioRegionToolDef, 0},
    {PACK_TYPE_ARRAY, "audioDepArray", g_packMapAudioDepDef, 0},
    {PACK_TYPE_TERMINATOR, "MapAudio", nullptr, sizeof(PackMapAudio)},
};
