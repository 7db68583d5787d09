#pragma once
// The stored records of the terrain (docs/terrain.md): chunk "trn" version
// 14 (heights, tile layers, chunk table and materials), chunk "trni" version
// 3 (the terrain's paged image) and a block file's chunk "btrn" version 0
// (the heights of the block's 4 x 4 terrain chunks). Byte-packed, 32-bit
// stored layout with self-relative references (docs/pack-files.md).

#include "Engine/Services/PagedImage/PagedImageData.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t TRN_FOURCC = PackFourcc('t', 'r', 'n', 0);
inline constexpr uint32_t TRN_VERSION = 14;
inline constexpr uint32_t TRN_IMAGE_FOURCC = PackFourcc('t', 'r', 'n', 'i');
inline constexpr uint32_t TRN_IMAGE_VERSION = 3;
inline constexpr uint32_t TRN_BLOCK_FOURCC = PackFourcc('b', 't', 'r', 'n');
inline constexpr uint32_t TRN_BLOCK_VERSION = 0;

// Floats of a chunk's stored height block: 35 x 35, its 33 x 33 own
// vertices with a border of one vertex on every side, rows north to south.
inline constexpr uint32_t TRN_PACK_CHUNK_FLOATS = 35 * 35;
// Terrain chunks of a block's "btrn": 4 x 4.
inline constexpr uint32_t TRN_BLOCK_CHUNKS_SIDE = 4;
inline constexpr uint32_t TRN_BLOCK_CHUNKS = TRN_BLOCK_CHUNKS_SIDE * TRN_BLOCK_CHUNKS_SIDE;

#pragma pack(push, 1)
struct PackMapTerrainChunk {
    uint32_t chunkFlags;
    NPackFile::TPackArray<uint16_t> surfaceIndexArray;  // 4 or none
    NPackFile::TPackArray<uint64_t> surfaceTokenArray;
};
static_assert(sizeof(PackMapTerrainChunk) == 20);

struct PackMapTerrainConst {
    uint32_t tokenName;
    float value[4];
};
static_assert(sizeof(PackMapTerrainConst) == 20);

struct PackMapTerrainTex {
    uint32_t tokenName;
    uint32_t flags;
    NPackFile::TPackPtr<char16_t> filename;
    uint32_t flags2[2];  // stored under the name "flags" too
    uint32_t layer;
};
static_assert(sizeof(PackMapTerrainTex) == 24);

struct PackMapTerrainMaterial {
    NPackFile::TPackPtr<char16_t> materialFile;
    uint32_t fvf;
    NPackFile::TPackArray<uint32_t> constIndexArray;
    NPackFile::TPackArray<uint32_t> texIndexArray;
};
static_assert(sizeof(PackMapTerrainMaterial) == 24);

struct PackMapTerrainChunkUVData {
    float translation[2];
    float xScaleRange[2];
    float yScaleRange[2];
    float scaleSpeed[2];
    float rotation;
};
static_assert(sizeof(PackMapTerrainChunkUVData) == 36);

// The stored type name has three r.
struct PackMapTerrrainChunkMaterial {
    uint8_t tiling[3];
    PackMapTerrainMaterial hiResMaterial;
    PackMapTerrainMaterial loResMaterial;
    PackMapTerrainMaterial faderMaterial;
    NPackFile::TPackPtr<PackMapTerrainChunkUVData> uvData;
};
static_assert(sizeof(PackMapTerrrainChunkMaterial) == 79);

struct PackMapTerrainMaterials {
    NPackFile::TPackPtr<char16_t> pagedImage;
    NPackFile::TPackArray<PackMapTerrainConst> constArray;
    NPackFile::TPackArray<PackMapTerrainTex> texFileArray;
    NPackFile::TPackArray<PackMapTerrrainChunkMaterial> materials;
    float midFade[2];
    float farFade[2];
};
static_assert(sizeof(PackMapTerrainMaterials) == 44);

struct PackMapTerrain {
    uint32_t dims[2];  // tiles
    float swapDistance;
    NPackFile::TPackArray<float> heightMapArray;   // 1225 per chunk
    NPackFile::TPackArray<uint32_t> tileFlagArray;  // dims.x * dims.y / 16
    NPackFile::TPackArray<PackMapTerrainChunk> chunkArray;  // one per chunk or none
    NPackFile::TPackPtr<PackMapTerrainMaterials> materials;
};
static_assert(sizeof(PackMapTerrain) == 40);

// "btrn": one entry per terrain chunk of the block.
struct PackMapBlockTerrainChunk {
    uint32_t chunkCoord[2];  // terrain chunk, rows from the north
    float minZ;
    float maxZ;
    NPackFile::TPackArray<float> heights;  // 1225
};
static_assert(sizeof(PackMapBlockTerrainChunk) == 24);

struct PackMapBlockTerrain {
    NPackFile::TPackArray<PackMapBlockTerrainChunk> chunks;  // 16
};
static_assert(sizeof(PackMapBlockTerrain) == 8);

// "trni": the paged image (records of the paged-image layer).
struct MapTerrainImg {
    NPackFile::TPackPtr<PagedImageTableDataV3> tableData;
    NPackFile::TPackPtr<PagedImageEmbeddedPagesDataV3> pageData;
};
static_assert(sizeof(MapTerrainImg) == 8);
#pragma pack(pop)

static_assert(offsetof(PackMapTerrain, swapDistance) == 8 && offsetof(PackMapTerrain, heightMapArray) == 12 &&
              offsetof(PackMapTerrain, tileFlagArray) == 20 && offsetof(PackMapTerrain, chunkArray) == 28 &&
              offsetof(PackMapTerrain, materials) == 36);
static_assert(offsetof(PackMapTerrainChunk, surfaceIndexArray) == 4 &&
              offsetof(PackMapTerrainChunk, surfaceTokenArray) == 12);
static_assert(offsetof(PackMapTerrainMaterials, materials) == 20 && offsetof(PackMapTerrainMaterials, midFade) == 28 &&
              offsetof(PackMapTerrainMaterials, farFade) == 36);
static_assert(offsetof(PackMapTerrrainChunkMaterial, hiResMaterial) == 3 &&
              offsetof(PackMapTerrrainChunkMaterial, faderMaterial) == 51 &&
              offsetof(PackMapTerrrainChunkMaterial, uvData) == 75);
static_assert(offsetof(PackMapTerrainTex, filename) == 8 && offsetof(PackMapTerrainTex, layer) == 20);
static_assert(offsetof(PackMapBlockTerrainChunk, minZ) == 8 && offsetof(PackMapBlockTerrainChunk, heights) == 16);

// The records older layouts of "trn" share with this one.
extern const NPackFile::PackTypeDef g_packMapTerrainConstDef[];
extern const NPackFile::PackTypeDef g_packMapTerrainTexDef[];
extern const NPackFile::PackTypeDef g_packMapTerrainMaterialDef[];
extern const NPackFile::PackTypeDef g_packMapTerrainChunkUVDataDef[];
extern const NPackFile::PackTypeDef g_packMapTerrainChunkDef[];
extern const NPackFile::PackTypeDef g_packMapTerrainMaterialsDef[];
extern const NPackFile::PackTypeDef g_packMapTerrainDef[];
extern const NPackFile::PackTypeDef g_packMapBlockTerrainChunkDef[];
extern const NPackFile::PackTypeDef g_packMapBlockTerrainDef[];
extern const NPackFile::PackTypeDef g_mapTerrainImgDef[];
