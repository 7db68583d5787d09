#pragma once
// The stored records of ground-cover definitions, zones and pages inside
// chunk "zon2" (docs/map-zones.md). Byte-packed, little-endian, pointers as
// self-relative offsets resolved on access (docs/pack-files.md). The chunk's
// root record belongs to the zone context.

#include "Services/Packfile/PackPtr.h"

#include <cstdint>

#pragma pack(push, 1)
struct PackMapZoneModel {
    NPackFile::TPackPtr<char16_t> filename;
    float probability;
    uint32_t flags;  // file flags: ZnModelFlagsFromPack gives the placement flags
    float hslOffset[3];
    uint8_t zOffsets[2];  // low and high end of the height offset
};
static_assert(sizeof(PackMapZoneModel) == 26);

struct PackMapZoneLayerDef {
    uint8_t type;  // ZnLayerKindFromPack
    uint8_t height;
    uint8_t width;
    uint8_t radiusGround;
    uint8_t sortGroup;
    uint8_t tiling;  // most instances per filled cell, 0 to 4
    float scaleRange[2];
    float probability;
    float fadeRange[2];   // near, far
    float rotRange[3][2];  // degrees: tilt about x, tilt about y, turn about z
    float hslRanges[4][2];  // hue, saturation, value, alpha
    float instanceScaleJitter;
    uint8_t noise;
    uint32_t layerFlags;  // bits 0 to 9 only
    NPackFile::TPackPtr<char16_t> materialname;
    NPackFile::TPackArray<PackMapZoneModel> modelArray;
    NPackFile::TPackPtr<PackMapZoneModel> subModel;
    uint32_t reserved;
};
static_assert(sizeof(PackMapZoneLayerDef) == 111);

struct PackMapZonePage {
    NPackFile::TPackArray<uint8_t> flags;  // the page's 32 x 32 cell codes, row-major
    int32_t chunkCoord[2];
    uint8_t seed;
    NPackFile::TPackArray<uint32_t> paintFlags;  // not read by the client
    uint32_t string;                             // reserved
};
static_assert(sizeof(PackMapZonePage) == 29);

struct PackMapZonePageTable {
    NPackFile::TPackArray<PackMapZonePage> pageArray;
    uint32_t flags;  // not read by the client
};
static_assert(sizeof(PackMapZonePageTable) == 12);

struct PackMapZoneDef {
    NPackFile::TPackPtr<char16_t> defFilename;  // not read by the client
    uint32_t token;
    NPackFile::TPackArray<PackMapZoneLayerDef> layerDefArray;
    uint8_t timeStamp[8];  // not read by the client
    NPackFile::TPackPtr<PackMapZonePageTable> pageTable;
    uint32_t reserved;
};
static_assert(sizeof(PackMapZoneDef) == 32);

struct PackMapZoneEncodingData {
    uint16_t index;  // the row's first (run length, code) pair
    uint8_t offset;  // cells of that run that belong to earlier rows
};
static_assert(sizeof(PackMapZoneEncodingData) == 3);

struct PackMapZoneCollideData {
    float normalX;
    float normalY;
    float zPos;
};
static_assert(sizeof(PackMapZoneCollideData) == 12);

struct PackMapZone {
    uint32_t zoneFlags;  // bit 1: collideData holds entries; otherwise not read
    int32_t vertRect[4];  // x0, y0, x1, y1 in terrain vertices; x1, y1 exclusive
    float waterHeight;
    uint8_t seed;
    uint32_t defToken;  // 0 is read as 1
    float range[2];
    float zPos;
    NPackFile::TPackArray<uint8_t> flags;  // per-vertex codes, raw or run-length coded
    NPackFile::TPackArray<PackMapZoneEncodingData> encodeData;  // one per row when run-length coded
    NPackFile::TPackArray<PackMapZoneCollideData> collideData;  // one per non-zero code, in placement order
    NPackFile::TPackArray<uint16_t> offsetData;  // per chunk of the zone: its first collideData entry
    NPackFile::TPackArray<float[2]> vertices;    // not read by the client
    uint16_t broadId;
    uint32_t reserved;
};
static_assert(sizeof(PackMapZone) == 87);
#pragma pack(pop)
