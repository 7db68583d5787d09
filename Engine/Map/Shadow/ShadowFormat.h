#pragma once
// The stored baked shadow map: chunk "shad" (the whole map of depth
// samples as compressed 64 x 64 tiles) and chunk "shex" (the name of a
// shadow file of type "mpsd" that holds the "shad" chunk instead). Both are
// read at version 1; the map's chunk table turns version 0 of "shad" into
// an empty record.

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>
#include <vector>

inline constexpr uint32_t MAP_SHADOW_FOURCC = PackFourcc('s', 'h', 'a', 'd');
inline constexpr uint32_t MAP_SHADOW_EXT_FOURCC = PackFourcc('s', 'h', 'e', 'x');
inline constexpr uint32_t MAP_SHADOW_FILE_TYPE = PackFourcc('m', 'p', 's', 'd');
inline constexpr uint32_t MAP_SHADOW_VERSION = 1;
inline constexpr char16_t MAP_SHADOW_FILE_EXTENSION[] = u".cvmap2Shadow";

// Tiles: 64 x 64 samples; modes of PackMapShadowTile::compressionMode.
enum : uint32_t {
    SHADOW_TILE_DIM = 64,
    SHADOW_TILE_SAMPLES = SHADOW_TILE_DIM * SHADOW_TILE_DIM,
    // Quantised payloads expand to f32 min, f32 max and 4,096 u16 samples.
    SHADOW_TILE_EXPANDED_BYTES = 8 + SHADOW_TILE_SAMPLES * 2,
    SHADOW_TILE_CONSTANT = 0,
    SHADOW_TILE_QUANTIZED = 1,
    SHADOW_TILE_DELTA = 2,
};
static_assert(SHADOW_TILE_EXPANDED_BYTES == 8200);

#pragma pack(push, 1)
struct PackMapShadowTile {
    uint32_t compressionMode;
    NPackFile::TPackArray<uint8_t> bytes;
};
static_assert(sizeof(PackMapShadowTile) == 12);

struct PackMapShadow {
    int32_t shadowDims[2];
    int32_t tileDims[2];
    NPackFile::TPackArray<PackMapShadowTile> tiles;  // row-major, tilesX x tilesY
    float worldToShadow[16];                         // rows of four
    float s[2];
    float t[2];
    float u[2];
    float shadowEye[3];
    float shadowDir[3];
    float shadowUp[3];
};
static_assert(sizeof(PackMapShadow) == 148);

struct PackMapShadowExt {
    NPackFile::TPackPtr<char16_t> filename;
    int32_t shadowDims[2];
};
static_assert(sizeof(PackMapShadowExt) == 12);
#pragma pack(pop)

extern const NPackFile::PackTypeDef g_packMapShadowTileDef[];
extern const NPackFile::PackTypeDef g_packMapShadowDef[];
extern const NPackFile::PackTypeDef g_packMapShadowExtDef[];

// Tiles per axis for a map of dims samples with tiles of tileDims (0 for a
// tile size of 0 or less and for negative dims).
uint32_t ShadowTileCount(int32_t dims, int32_t tileDims);

// What a "shad" chunk is written from: the header fields of PackMapShadow
// (its tiles array left empty) and each tile's mode and payload.
struct ShadowTileData {
    uint32_t compressionMode;
    std::vector<uint8_t> payload;
};
struct ShadowChunkData {
    PackMapShadow header;
    std::vector<ShadowTileData> tiles;
};

// A quantised tile (mode 1 or 2) of the samples' 4,096 quantised values q
// (row by row, sample = min + (max - min) q / 65534), stored as differences
// for mode 2, packed with the archive codec.
ShadowTileData ShadowEncodeTile(uint32_t mode, float min, float max, const uint16_t* q);

// Writes chunk "shad" version 1 into the pack file; false when it could not.
bool ShadowWriteChunk(IPackFile* file, const ShadowChunkData& data);
// Writes chunk "shex" version 1 naming the shadow file.
bool ShadowWriteExtChunk(IPackFile* file, const char16_t* fileName, const int32_t shadowDims[2]);
