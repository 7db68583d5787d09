// Arbitrary bytes as a "shad" tile: the first byte's low two bits are the
// compression mode (3 stands for every mode past 2), the rest is the
// payload. The tile is decoded into a page as a decode job does it, twice
// (the second time its fault, if any, is not logged again).
#include "Engine/Map/Shadow/ShadowFormat.h"
#include "Engine/Map/Shadow/ShadowTile.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16))
        return 0;
    const uint32_t mode = data[0] & 3;
    // The payload in a block of its own, so that a read past it is seen.
    const std::vector<uint8_t> payload(data + 1, data + size);
    std::vector<float> page(SHADOW_TILE_SAMPLES * 2);
    ShadowTileRange range = {};
    uint32_t logged = 0;
    for (int pass = 0; pass < 2; ++pass)
        ShadowTileDecode(mode, payload.empty() ? nullptr : payload.data(), uint32_t(payload.size()),
                         reinterpret_cast<uint8_t*>(page.data()), SHADOW_TILE_DIM * SHADOW_TEXEL_BYTES, &range,
                         &logged);
    volatile float sum = range.min;
    for (float texel : page)
        sum = sum + texel;
    return 0;
}
