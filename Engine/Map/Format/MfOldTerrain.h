#pragma once
// Older versions of the terrain chunks: "trn" versions 10 to 13 (the first
// with a layout) and "trni" versions 0 to 2, their layouts and the steps
// that bring them to the terrain's layouts (docs/map-chunks.md). Records
// keep their stored 32-bit layout (docs/pack-files.md).

#include "Engine/Map/Terrain/TerrainFormat.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

namespace NPackFile {
class CRecordHeap;
}

inline constexpr uint32_t MF_TRN_FIRST_LAYOUT = 10;
inline constexpr uint32_t MF_TRN_VERSION_COUNT = TRN_VERSION + 1;
inline constexpr uint32_t MF_TRN_IMAGE_VERSION_COUNT = TRN_IMAGE_VERSION + 1;
// Up to version 11 the heights are stored in tiles of 32 x 32 samples, one
// run of 1,024 floats a tile; from version 12 in the terrain's chunks of
// 35 x 35 (TRN_PACK_CHUNK_FLOATS).
inline constexpr uint32_t MF_TRN_TILE_SIDE = 32;
inline constexpr uint32_t MF_TRN_TILE_FLOATS = MF_TRN_TILE_SIDE * MF_TRN_TILE_SIDE;
// Sides of more samples than the terrain reads are refused by the steps.
inline constexpr uint32_t MF_TRN_SIDE_MAX = 4096;

#pragma pack(push, 1)
// Version 10: one tiling byte and no fader material.
struct PackMapTerrrainChunkMaterialV10 {
    uint8_t tiling;
    PackMapTerrainMaterial hiResMaterial;
    PackMapTerrainMaterial loResMaterial;
    NPackFile::TPackPtr<PackMapTerrainChunkUVData> uvData;
};
static_assert(sizeof(PackMapTerrrainChunkMaterialV10) == 53);

// Versions 11 and 12: three tiling bytes.
struct PackMapTerrrainChunkMaterialV11 {
    uint8_t tiling[3];
    PackMapTerrainMaterial hiResMaterial;
    PackMapTerrainMaterial loResMaterial;
    NPackFile::TPackPtr<PackMapTerrainChunkUVData> uvData;
};
static_assert(sizeof(PackMapTerrrainChunkMaterialV11) == 55);

// Up to version 12 the materials have no fade ranges; version 13 has the
// terrain's PackMapTerrainMaterials.
template <class TChunkMaterial>
struct PackMapTerrainMaterialsV10 {
    NPackFile::TPackPtr<char16_t> pagedImage;
    NPackFile::TPackArray<PackMapTerrainConst> constArray;
    NPackFile::TPackArray<PackMapTerrainTex> texFileArray;
    NPackFile::TPackArray<TChunkMaterial> materials;
};
static_assert(sizeof(PackMapTerrainMaterialsV10<PackMapTerrrainChunkMaterialV10>) == 28);

// Versions 10 to 13 end with a type array that version 14 dropped.
template <class TMaterials>
struct PackMapTerrainV10 {
    uint32_t dims[2];  // height samples in x and y
    float swapDistance;
    NPackFile::TPackArray<float> heightMapArray;
    NPackFile::TPackArray<uint32_t> tileFlagArray;
    NPackFile::TPackArray<PackMapTerrainChunk> chunkArray;
    NPackFile::TPackPtr<TMaterials> materials;
    NPackFile::TPackArray<uint32_t> typeArray;
};
#pragma pack(pop)

using PackMapTerrainMaterialsV10Rec = PackMapTerrainMaterialsV10<PackMapTerrrainChunkMaterialV10>;
using PackMapTerrainMaterialsV11Rec = PackMapTerrainMaterialsV10<PackMapTerrrainChunkMaterialV11>;
using PackMapTerrainV10Rec = PackMapTerrainV10<PackMapTerrainMaterialsV10Rec>;
using PackMapTerrainV11Rec = PackMapTerrainV10<PackMapTerrainMaterialsV11Rec>;
using PackMapTerrainV13Rec = PackMapTerrainV10<PackMapTerrainMaterials>;
static_assert(sizeof(PackMapTerrainV10Rec) == 48);

// "trni" up to version 2: the paged image's version 2 records.
#pragma pack(push, 1)
struct MapTerrainImgV2 {
    NPackFile::TPackPtr<PagedImageTableDataV2> tableData;
    NPackFile::TPackPtr<PagedImageEmbeddedPagesDataV0> pageData;
};
static_assert(sizeof(MapTerrainImgV2) == 8);
#pragma pack(pop)

// The chunk table's version entries (layouts null below the first).
extern const PackFilterVersion g_mfTerrainVersions[MF_TRN_VERSION_COUNT];
extern const PackFilterVersion g_mfTerrainImageVersions[MF_TRN_IMAGE_VERSION_COUNT];

// The steps (context: MapFilterContext, unused; old and new data in the
// layouts of the version before and of the step's own).
// Version 11: the tiling byte becomes {0, byte, byte}.
void MfTerrainStepV11(void* context, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
// Version 12: heights from tiles of 32 x 32 into chunks of 35 x 35.
void MfTerrainStepV12(void* context, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
// Version 13: no fader material, the default fade ranges.
void MfTerrainStepV13(void* context, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
// "trni" version 3: the paged image's records of version 3.
void MfTerrainImageStepV3(void* context, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);

// The 35 x 35 chunks of a height map stored in 32 x 32 tiles, W x H samples
// (multiples of 32): chunk (cx, cy) sample (u, v) is the sample at
// x = clamp(32 cx + u - 1, 0, W - 1), y = clamp(32 cy + v - 1, 0, H - 1).
// chunks holds W / 32 x H / 32 x TRN_PACK_CHUNK_FLOATS floats.
void MfTerrainTilesToChunks(const uint32_t dims[2], const float* tiles, float* chunks);
