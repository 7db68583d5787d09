// "audi": versions 0 to 2 with four map-wide script names and one sound set
// a region, version 3 with day and night names, versions 4 to 7 with region
// guids; version 8 is MapAudioFormat's.

#include "Engine/Map/Format/MfOldMisc.h"
#include "Engine/Map/Format/MfHeapCopy.h"

using namespace NPackFile;

namespace {

// The region fields every version shares, before and after the names.
#define MF_AUDIO_REGION_HEAD_FIELDS                                                        \
    {PACK_TYPE_DWORD, "regionType", nullptr, 0}, {PACK_TYPE_DWORD, "overrideMode", nullptr, 0}
// These fields come after the names in the region structs, so the macro has to follow the filename
// rows. They take 44 bytes: 8 for the points array, 12 each for position and orientation, and 4
// for each of the three floats.
#define MF_AUDIO_REGION_SHAPE_FIELDS                                                       \
    {PACK_TYPE_ARRAY, "points", PackDefFloat3, 0}, {PACK_TYPE_FLOAT3, "position", nullptr, 0}, \
        {PACK_TYPE_FLOAT3, "orientation", nullptr, 0}, {PACK_TYPE_FLOAT, "fadeBand", nullptr, 0}, \
        {PACK_TYPE_FLOAT, "height", nullptr, 0}, {PACK_TYPE_FLOAT, "radius", nullptr, 0}
// Versions 3 and 4 share this list, so a field added here changes both layouts and must be matched
// in PackMapAudioRegionV3, which PackMapAudioRegionV4 contains.
#define MF_AUDIO_REGION_V3_FIELDS                                                          \
    MF_AUDIO_REGION_HEAD_FIELDS, {PACK_TYPE_FILENAME, "filenameSourceDay", nullptr, 0},    \
        {PACK_TYPE_FILENAME, "filenameAmbientDay", nullptr, 0},                            \
        {PACK_TYPE_FILENAME, "filenameMusicDay", nullptr, 0},                              \
        {PACK_TYPE_FILENAME, "filenameSourceNight", nullptr, 0},                           \
        {PACK_TYPE_FILENAME, "filenameAmbientNight", nullptr, 0},                          \
        {PACK_TYPE_FILENAME, "filenameMusicNight", nullptr, 0}, MF_AUDIO_REGION_SHAPE_FIELDS

// Head, three names and shape add up to 8 + 12 + 44 = 64 bytes, the size the header asserts.
const PackTypeDef s_audioRegionV2Def[] = {
    MF_AUDIO_REGION_HEAD_FIELDS,
    {PACK_TYPE_FILENAME, "filenameSource", nullptr, 0},
    {PACK_TYPE_FILENAME, "filenameAmbient", nullptr, 0},
    {PACK_TYPE_FILENAME, "filenameMusic", nullptr, 0},
    MF_AUDIO_REGION_SHAPE_FIELDS,
    {PACK_TYPE_TERMINATOR, "PackMapAudioRegion", nullptr, sizeof(PackMapAudioRegionV2)},
};

const PackTypeDef s_audioRegionV3Def[] = {
    MF_AUDIO_REGION_V3_FIELDS,
    {PACK_TYPE_TERMINATOR, "PackMapAudioRegion", nullptr, sizeof(PackMapAudioRegionV3)},
};

// The struct nests the version 3 region, while this table lists its fields flat. With 1-byte
// packing the bytes are the same, and the guid sits at offset 76, right behind the old fields.
const PackTypeDef s_audioRegionV4Def[] = {
    MF_AUDIO_REGION_V3_FIELDS,
    {PACK_TYPE_QWORD, "guid", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapAudioRegion", nullptr, sizeof(PackMapAudioRegionV4)},
};
#undef MF_AUDIO_REGION_V3_FIELDS
#undef MF_AUDIO_REGION_SHAPE_FIELDS
#undef MF_AUDIO_REGION_HEAD_FIELDS

}  // namespace

// The four map-wide names have no counterpart of the same name in version 3, so MfAudioToV3 has to
// move them by hand.
const PackTypeDef g_packMapAudioV2Def[] = {
    {PACK_TYPE_FILENAME, "globalAmbientScriptFilename", nullptr, 0},
    {PACK_TYPE_FILENAME, "globalMusicScriptFilename", nullptr, 0},
    {PACK_TYPE_FILENAME, "globalAmbientUnderwaterScriptFilename", nullptr, 0},
    {PACK_TYPE_FILENAME, "globalMusicUnderwaterScriptFilename", nullptr, 0},
    {PACK_TYPE_ARRAY, "audioRegions", s_audioRegionV2Def, 0},
    {PACK_TYPE_TERMINATOR, "MapAudio", nullptr, sizeof(PackMapAudioV2)},
};

// The size of PackMapAudioV3 fits both region types, since the region array takes 8 bytes in the
// root either way: eight names of 4 bytes and the array make 40.
#define MF_AUDIO_V3_FIELDS(regionDef)                                                      \
    {PACK_TYPE_FILENAME, "filenameAmbientDaySurface", nullptr, 0},                         \
        {PACK_TYPE_FILENAME, "filenameMusicDaySurface", nullptr, 0},                       \
        {PACK_TYPE_FILENAME, "filenameAmbientDayUnderwater", nullptr, 0},                  \
        {PACK_TYPE_FILENAME, "filenameMusicDayUnderwater", nullptr, 0},                    \
        {PACK_TYPE_FILENAME, "filenameAmbientNightSurface", nullptr, 0},                   \
        {PACK_TYPE_FILENAME, "filenameMusicNightSurface", nullptr, 0},                     \
        {PACK_TYPE_FILENAME, "filenameAmbientNightUnderwater", nullptr, 0},                \
        {PACK_TYPE_FILENAME, "filenameMusicNightUnderwater", nullptr, 0},                  \
        {PACK_TYPE_ARRAY, "audioRegions", regionDef, 0},                                   \
        {PACK_TYPE_TERMINATOR, "MapAudio", nullptr, sizeof(PackMapAudioV3)}

const PackTypeDef g_packMapAudioV3Def[] = {MF_AUDIO_V3_FIELDS(s_audioRegionV3Def)};
const PackTypeDef g_packMapAudioV4Def[] = {MF_AUDIO_V3_FIELDS(s_audioRegionV4Def)};
#undef MF_AUDIO_V3_FIELDS

namespace {

// Version 3: the old names become the day names; the night names stay empty.
void MfAudioToV3(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    const auto* old = static_cast<const PackMapAudioV2*>(oldData);
    auto* next = static_cast<PackMapAudioV3*>(newData);
    // The chain stops at the first copy that fails, and the false result also keeps the region
    // loop from starting. The two names without "Underwater" go to the surface fields.
    bool copied = MfHeapCopyText(heap, old->globalAmbientScriptFilename, &next->filenameAmbientDaySurface) &&
                  MfHeapCopyText(heap, old->globalMusicScriptFilename, &next->filenameMusicDaySurface) &&
                  MfHeapCopyText(heap, old->globalAmbientUnderwaterScriptFilename,
                                 &next->filenameAmbientDayUnderwater) &&
                  MfHeapCopyText(heap, old->globalMusicUnderwaterScriptFilename, &next->filenameMusicDayUnderwater);
    // The loop runs to the old count but writes through the new array, so that array must already
    // have as many regions, in the same order. The fields whose names did not change, such as
    // points and radius, are not touched here and must have been carried over before.
    const PackMapAudioRegionV2* oldRegions = old->audioRegions.Data();
    PackMapAudioRegionV3* regions = next->audioRegions.Data();
    for (uint32_t i = 0; copied && i < old->audioRegions.Count(); ++i) {
        // The names are copied into the heap so that the new record has its own text. The night
        // names are not written, so the step relies on them being empty in the new record.
        copied = MfHeapCopyText(heap, oldRegions[i].filenameSource, &regions[i].filenameSourceDay) &&
                 MfHeapCopyText(heap, oldRegions[i].filenameAmbient, &regions[i].filenameAmbientDay) &&
                 MfHeapCopyText(heap, oldRegions[i].filenameMusic, &regions[i].filenameMusicDay);
    }
    // One refusal covers a failure among the map-wide names as well as one in a region.
    if (!copied)
        PackFilterRefuse("the record heap is full");
}

// Version 4: region i gets the guid i + 1.
void MfAudioToV4(void*, const void*, void* newData, CRecordHeap*) {
    // The guids follow the array order, so three regions get 1, 2 and 3, and none gets 0. They are
    // unique within one map but repeat from map to map, and a different region order would give
    // different guids.
    auto* next = static_cast<PackMapAudioV4*>(newData);
    PackMapAudioRegionV4* regions = next->audioRegions.Data();
    for (uint32_t i = 0; i < next->audioRegions.Count(); ++i)
        regions[i].guid = uint64_t(i) + 1;
}

}  // namespace

// Data of versions 0 to 2 passes through both steps, first for the names and then for the guids.
// Version 3 data needs just the guids, and data from version 4 on keeps the guids it was stored
// with. The order matters, because MfAudioToV4 works on regions that already have the day and
// night layout. The last row switches to the current definition without a step.
const PackFilterVersion g_mfAudioVersions[MF_AUDIO_VERSION_COUNT] = {
    {g_packMapAudioV2Def, nullptr, 0},     {g_packMapAudioV2Def, nullptr, 0},
    {g_packMapAudioV2Def, nullptr, 0},     {g_packMapAudioV3Def, MfAudioToV3, 0},
    {g_packMapAudioV4Def, MfAudioToV4, 0}, {g_packMapAudioV4Def, nullptr, 0},
    {g_packMapAudioV4Def, nullptr, 0},     {g_packMapAudioV4Def, nullptr, 0},
    {g_packMapAudioDef, nullptr, 0},
};
