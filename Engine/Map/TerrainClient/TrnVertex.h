#pragma once
// The vertices of one terrain chunk and the geoset made of them
// (docs/terrain-client-vertices.md). A full-detail chunk gets all 33 x 33
// vertices in rows from north to south over the fixed row-major index list;
// a reduced chunk gets only the vertices its triangles use, in first-use
// order, and its index list is rewritten to number them.
//
// A vertex: position (x, y, z), the normal when the format has it, then
// each texture-coordinate set as two halves (u, v). Set 0 addresses the
// terrain's paged image (a page of 512 x 512 texels covers 4 x 4 chunks);
// sets 1 and 2 repeat the chunk material's tiling byte of the set across the
// chunk, centred on it. Coordinates become halves by MathFloatToHalf
// (nearest, ties to even, saturating to 0x7FFF with the sign kept).

#include "Engine/Map/Terrain/TerrainPins.h"
#include "Engine/Map/TerrainClient/TrnTable.h"
#include "Engine/Map/TrnQuery.h"

#include <cstdint>

class CIGrGeoset;

namespace NTerrain {

enum : uint32_t {
    TRN_CHUNK_MAX_VERT_SIZE = 80,          // bytes of one vertex
    TRN_UV_SETS = 3,                       // sets a chunk material has tiling for
    TRN_MAX_PROJECTED_SETS = 7,            // the projection table's sets
    TRN_VERTEX_SCRATCH_BYTES = TRN_CHUNK_MAX_VERT_SIZE * CHUNK_VERT_COUNT,
    TRN_GEOSET_MEM_CATEGORY = 84,
};

// The format of a chunk whose material's format is refused: position, normal
// and two half sets; as the map file stores it (float-set bits) and as the
// renderer takes it.
inline constexpr uint32_t TRN_VERTEX_FALLBACK_PACK_FVF = 0x0309;
inline constexpr uint32_t TRN_VERTEX_FALLBACK_FVF = 0x30009;

// The scratch the vertices are computed in: one per chunk grid.
struct alignas(16) TrnVertexScratch {
    uint8_t bytes[TRN_VERTEX_SCRATCH_BYTES];
};

// What one chunk's geoset is made from.
struct TrnChunkGeoInput {
    TrnCoord chunk;
    float x0 = 0;  // the chunk's west edge
    float y1 = 0;  // and its north edge
    // Local vertex (0, 0) of the chunk's block of 35 x 35 heights (rows of
    // 35 from north to south, a border sample on every side), as
    // CMapMgr::GetChunkHeights gives it.
    const float* heights = nullptr;
    // Full detail: the row-major full-resolution list (vertex 33 y + x).
    // Reduced: vertex numbers of vertexTiles; rewritten in place to number
    // the compact vertices.
    uint16_t* indices = nullptr;
    uint32_t indexCount = 0;
    // Vertex number -> tile coordinate, CHUNK_VERT_COUNT entries; only
    // reduced chunks read it.
    const TrnTileXY* vertexTiles = nullptr;
    // The chunk material's format for this detail, as the map file stores it.
    uint32_t packFvf = 0;
    uint8_t tiling[TRN_UV_SETS] = {8, 8, 8};
    // The chunk's terrain table flags: bit 0x1 keeps the plain construction.
    uint32_t terrainFlags = 0;
    TrnHeightRange zRange = {0, 0};
    bool fullDetail = false;
    TrnVertexScratch* scratch = nullptr;
};

// The renderer's format of a map file's format: set bits 8-15 move to the
// half-set bits 16-23.
uint32_t TrnVertexFvfFromPack(uint32_t packFvf);
// The texture-coordinate sets of a renderer format (0 when none).
uint32_t TrnVertexSetCount(uint32_t fvf);

// Why a map file's format cannot describe a chunk's vertices, or null when
// it can: no position, a vertex group, diffuse colour or tangent bit, a
// vertex over TRN_CHUNK_MAX_VERT_SIZE bytes, more than
// TRN_MAX_PROJECTED_SETS sets, a format the renderer cannot convert; for
// full detail anything but position, normal and two or three sets.
const char* TrnVertexFormatRefusal(uint32_t packFvf, bool fullDetail);
inline bool TrnVertexFormatCheck(uint32_t packFvf, bool fullDetail) {
    return !TrnVertexFormatRefusal(packFvf, fullDetail);
}
// The renderer's format of the chunk: the material's, or the fallback with
// an Error line naming the chunk when the material's is refused.
uint32_t TrnVertexChooseFvf(const TrnChunkGeoInput& input);

// Writes all 1,089 vertices in fvf into out (cleared first); returns 1089.
uint32_t TrnVertexCalcHiRes(const TrnChunkGeoInput& input, uint32_t fvf, uint8_t* out);
// Writes the vertices the index list uses in fvf into out (cleared first),
// in first-use order, and renumbers the list; returns the vertex count, 0
// (Error line, nothing rewritten) for an index past the vertex numbers.
uint32_t TrnVertexCalcLoRes(const TrnChunkGeoInput& input, uint32_t fvf, uint8_t* out);

// The chunk's geoset with its bounds, one reference; null (Error line) when
// the input cannot be built. A reduced chunk's index list is rewritten.
CIGrGeoset* TrnBuildChunkGeoset(const TrnChunkGeoInput& input);

}  // namespace NTerrain
