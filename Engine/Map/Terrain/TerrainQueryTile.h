#pragma once
// What the ground queries share: a chunk's block, a tile's four corners and
// its two triangles with their unit normals.

#include "Core/Basics/Math.h"
#include "Engine/Map/Terrain/TerrainQuery.h"
#include "Engine/Map/TrnQuery.h"

#include <cstdint>

namespace NTerrain {

// The tile's corners as points: p00 at its north-west corner (west, north),
// p10 east of it, p01 south of it, p11 at the south-east corner.
struct TerrainTile {
    Vec3 p00, p10, p01, p11;
};

// The chunk's block, or null for a chunk not pinned (or past the table).
inline const float* TerrainQueryBlock(const TerrainGround& ground, uint32_t column, uint32_t row) {
    const TrnHeightTable* table = ground.heights;
    if (!table || column >= table->chunkColumns || row >= table->chunkRows)
        return nullptr;
    const uint32_t index = row * table->chunkColumns + column;
    return index < table->blocks.Count() ? table->blocks[index] : nullptr;
}

// The tile at local column and row (each below 32) of a chunk's block with
// its north-west corner at (west, north): its first row's two samples, then
// the same column of the next row.
inline TerrainTile TerrainQueryTile(const float* block, uint32_t column, uint32_t row, float west,
                                    float north) {
    const uint32_t rowStart = TRN_SAMPLE_PITCH * row;
    TrnSampleCursor cursor = {block, block + rowStart + column,
                              block + rowStart + TRN_CHUNK_SAMPLES};
    const float h00 = cursor.current[0];
    const float h10 = cursor.current[1];
    TrnSampleCursorAdvance(&cursor, TRN_CHUNK_SAMPLES);
    const float east = west + TRN_SAMPLE_SPACING;
    const float south = north - TRN_SAMPLE_SPACING;
    return {{west, north, h00}, {east, north, h10}, {west, south, cursor.current[0]},
            {east, south, cursor.current[1]}};
}

// The unit normal of the triangle (a, b, c), (c - b) x (a - b) normalised,
// which points to -z for level ground; zero when shorter than 1e-6. The
// first triangle is (p00, p10, p01), the second (p10, p11, p01).
inline Vec3 TerrainQueryTriangleNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
    return MathNormalizeCopy(MathCross(c - b, a - b), 1e-6f);
}

}  // namespace NTerrain
