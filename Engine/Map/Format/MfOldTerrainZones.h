#pragma once
// Older versions of the ground-cover chunk "zon2": versions 11 to 20 (the
// first with a layout is 11; layout names run one ahead of the version),
// their layouts and the steps that bring them to the zone context's layout
// (docs/map-chunks.md). Records keep their stored 32-bit layout.

#include "Engine/Map/Zones/ZnApi.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

namespace NPackFile {
class CRecordHeap;
}

inline constexpr uint32_t MF_ZONE_FIRST_LAYOUT = 11;
inline constexpr uint32_t MF_ZONE_VERSION_COUNT = MapZone::ZONE_CHUNK_VERSION + 1;
// Game units a zone vertex.
inline constexpr float MF_ZONE_VERTEX_UNITS = 48.0f;

#pragma pack(push, 1)
// Layouts V18 on (version 17): a model's height offsets.
using PackMapZoneModelV18 = PackMapZoneModel;

// A layer of layouts V18 to V20 (versions 17 to 19): hslRanges of three pairs
// (V18) or four (V19, V20), no scale jitter.
template <unsigned HSL_PAIRS>
struct PackMapZoneLayerDefV18 {
    uint8_t type;
    uint8_t height;
    uint8_t width;
    uint8_t radiusGround;
    uint8_t sortGroup;
    uint8_t tiling;
    float scaleRange[2];
    float probability;
    float fadeRange[2];
    float rotRange[3][2];
    float hslRanges[HSL_PAIRS][2];
    uint8_t noise;
    uint32_t layerFlags;
    NPackFile::TPackPtr<char16_t> materialname;
    NPackFile::TPackArray<PackMapZoneModelV18> modelArray;
    NPackFile::TPackPtr<PackMapZoneModelV18> subModel;
    uint32_t reserved;
};
static_assert(sizeof(PackMapZoneLayerDefV18<3>) == 99 && sizeof(PackMapZoneLayerDefV18<4>) == 107);

template <class TLayer>
struct PackMapZoneDefV18 {
    NPackFile::TPackPtr<char16_t> defFilename;
    uint32_t token;
    NPackFile::TPackArray<TLayer> layerDefArray;
    uint8_t timeStamp[8];
    NPackFile::TPackPtr<PackMapZonePageTable> pageTable;
    uint32_t reserved;
};
static_assert(sizeof(PackMapZoneDefV18<PackMapZoneLayerDefV18<3>>) == sizeof(PackMapZoneDef));

// Layouts V16 on: the zones' spatial index. Zones keep the current layout.
template <class TZoneDef>
struct PackMapZonesV16 {
    NPackFile::TPackArray<TZoneDef> zoneDefArray;
    NPackFile::TPackArray<PackMapZone> zoneArray;
    PackMapZoneBroadphase broadPhase;
    uint16_t maxBroadId;
    uint32_t string;
};
static_assert(sizeof(PackMapZonesV16<PackMapZoneDef>) == sizeof(PackMapZones));
#pragma pack(pop)

using PackMapZonesV18Rec = PackMapZonesV16<PackMapZoneDefV18<PackMapZoneLayerDefV18<3>>>;
using PackMapZonesV19Rec = PackMapZonesV16<PackMapZoneDefV18<PackMapZoneLayerDefV18<4>>>;
// Layouts V16 and V17 (versions 15 and 16): their definitions are not
// touched by the steps.
using PackMapZonesV16Rec = PackMapZonesV16<PackMapZoneDef>;

// The chunk table's version entries (layouts null below the first).
extern const PackFilterVersion g_mfZoneVersions[MF_ZONE_VERSION_COUNT];

// The steps (context: MapFilterContext).
// Versions 15 and 16: broadId i + 1 for zone i and the spatial index of the
// zones' boxes, placed from the map origin of the file's "parm".
void MfZoneStepSpatial(void* context, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
// Version 17: hue range {128, 128}, models' height offsets {128, 128}.
void MfZoneStepV17(void* context, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
// Version 18: ranges {0, 0}, {0, 0}, {0.5, 0.5}, {1, 1}.
void MfZoneStepV18(void* context, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
// Version 20: alpha range {1, 1}.
void MfZoneStepV20(void* context, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
