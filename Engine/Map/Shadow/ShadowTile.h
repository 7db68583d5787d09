#pragma once
// Decoding one 64 x 64 tile of the baked shadow map into a page of a
// variance shadow texture: each texel a pair (mean depth, mean squared
// depth) of format "RG 3232F". Runs on job threads: touches only its own
// tile, page and range.

#include <cstdint>

// The depth range a quantised tile was last decoded with.
struct ShadowTileRange {
    float min;
    float max;
};

// Bytes of one texel pair.
inline constexpr uint32_t SHADOW_TEXEL_BYTES = 2 * sizeof(float);

// Expands a quantised tile's payload (modes 1 and 2) into its 4,096
// samples (row by row) and its stored range; false for another mode and for
// a payload that does not expand to the 8,200-byte block.
bool ShadowTileExpand(uint32_t mode, const uint8_t* payload, uint32_t bytes, float* samples,
                      ShadowTileRange* stored);

// The page from the samples, each texel the 3 x 3 weighted mean of its
// neighbourhood (corners 1/4, edges 1/2, centre 1; the tile's border
// sample repeated outside it) and of the squares. scratch holds
// SHADOW_TILE_FILTER_SCRATCH_FLOATS floats.
inline constexpr uint32_t SHADOW_TILE_FILTER_SCRATCH_FLOATS = 2 * 64 * 64;
void ShadowTileFilter(const float* samples, float* scratch, uint8_t* dest, uint32_t pitch);

// Every texel of the page (value, value x value).
void ShadowTileFillConstant(float value, uint8_t* dest, uint32_t pitch);

// The page of one tile: the range first becomes (+inf, -inf); a constant
// tile fills (v, v x v) and leaves it so, a quantised tile is filtered and
// its range becomes the stored one. A tile that cannot be decoded fills
// (0, 0) and logs one Error line the first time (*faultLogged, may be null).
void ShadowTileDecode(uint32_t mode, const uint8_t* payload, uint32_t bytes, uint8_t* dest, uint32_t pitch,
                      ShadowTileRange* range, uint32_t* faultLogged);
