#pragma once
// Baked shadow tests: tile payloads of each mode made with the archive
// codec, and "shad" chunks of such tiles.

#include "Engine/Map/Shadow/ShadowFormat.h"
#include "Services/Compress/CmpApi.h"

#include <cstring>
#include <vector>

// The 8,200-byte block of a quantised tile: min, max, then the stored u16
// values (samples for mode 1, differences for mode 2).
inline std::vector<uint8_t> ShadowTestBlock(float min, float max, const std::vector<uint16_t>& values) {
    std::vector<uint8_t> block(SHADOW_TILE_EXPANDED_BYTES, 0);
    std::memcpy(block.data(), &min, 4);
    std::memcpy(block.data() + 4, &max, 4);
    for (size_t k = 0; k < values.size() && k < SHADOW_TILE_SAMPLES; ++k) {
        block[8 + 2 * k] = uint8_t(values[k]);
        block[9 + 2 * k] = uint8_t(values[k] >> 8);
    }
    return block;
}

inline std::vector<uint8_t> ShadowTestCompress(const std::vector<uint8_t>& block) {
    std::vector<uint8_t> out(block.size());
    unsigned bytes = 0;
    CmpCompress(out.data(), &bytes, block.data(), unsigned(block.size()), nullptr, 0, 0);
    out.resize(bytes);
    return out;
}

inline ShadowTileData ShadowTestConstantTile(float value) {
    std::vector<uint8_t> payload(4);
    std::memcpy(payload.data(), &value, 4);
    return {SHADOW_TILE_CONSTANT, payload};
}

inline ShadowTileData ShadowTestQuantizedTile(uint32_t mode, float min, float max,
                                              const std::vector<uint16_t>& values) {
    return {mode, ShadowTestCompress(ShadowTestBlock(min, max, values))};
}

// A chunk of tilesX x tilesY tiles over a map of as many 64-sample tiles,
// with an identity world-to-shadow matrix scaled so that world x and y in
// 0..dims map onto the whole map (x' = 2x / dims - 1, y' = 1 - 2y / dims).
inline ShadowChunkData ShadowTestChunk(uint32_t tilesX, uint32_t tilesY, std::vector<ShadowTileData> tiles) {
    ShadowChunkData data = {};
    const int32_t dimsX = int32_t(tilesX * SHADOW_TILE_DIM);
    const int32_t dimsY = int32_t(tilesY * SHADOW_TILE_DIM);
    data.header.shadowDims[0] = dimsX;
    data.header.shadowDims[1] = dimsY;
    data.header.tileDims[0] = int32_t(SHADOW_TILE_DIM);
    data.header.tileDims[1] = int32_t(SHADOW_TILE_DIM);
    float* m = data.header.worldToShadow;
    m[0] = 2.0f / float(dimsX);
    m[5] = -2.0f / float(dimsY);
    m[10] = 1.0f;
    m[12] = -1.0f;
    m[13] = 1.0f;
    m[15] = 1.0f;
    data.header.s[0] = 0.0f;
    data.header.s[1] = float(dimsX);
    data.header.t[0] = 0.0f;
    data.header.t[1] = float(dimsY);
    data.header.u[0] = 0.0f;
    data.header.u[1] = 1000.0f;
    data.header.shadowEye[2] = -500.0f;
    data.header.shadowDir[2] = 1.0f;
    data.header.shadowUp[1] = 1.0f;
    data.tiles = std::move(tiles);
    return data;
}
