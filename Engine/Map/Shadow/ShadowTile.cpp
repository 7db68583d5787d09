/*
 * Decodes stored shadow tiles into a page of float pairs, the filtered depth and the filtered
 * squared depth. ShadowTileDecode picks the path by mode: a constant tile is filled directly,
 * while a quantised or delta tile is decompressed, turned into 4,096 floats and then filtered into
 * the page. Temporary blocks are allocated and freed within each call. A tile that cannot be
 * decoded is filled with zeros, so the destination is written either way.
 */
#include "Engine/Map/Shadow/ShadowTile.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Map/Shadow/ShadowFormat.h"
#include "Services/Compress/CmpApi.h"

#include <cstring>
#include <limits>

namespace {

enum : unsigned {
    SHADOW_MEM_CATEGORY_TILE = 45,
    SHADOW_MEM_CATEGORY_SCRATCH = 55,
};

// The quantised sample that stands for the far plane in delta-coded tiles.
constexpr uint32_t SHADOW_DELTA_FAR = 65535;
// Step 65534 lands on the stored max, which leaves 65535 free as the far mark of delta tiles.
constexpr float SHADOW_QUANT_STEPS = 65534.0f;

float ShadowReadFloat(const uint8_t* bytes) {
    float value;
    // Copied bytewise because a payload pointer need not be aligned for a float.
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

uint16_t ShadowReadU16(const uint8_t* bytes) {
    return uint16_t(bytes[0] | bytes[1] << 8);
}

// With min 0 and max 100, q = 32767 gives 50. In delta mode q is a running sum modulo 65536, so
// the samples must be decoded in order, across row ends too; a sum of 65535 gives 1.0 whatever min
// and max are.
void ShadowDequantize(const uint8_t* block, bool delta, float* samples) {
    const float min = ShadowReadFloat(block);
    const float span = ShadowReadFloat(block + 4) - min;
    const uint8_t* values = block + 8;
    uint16_t q = 0;
    for (uint32_t k = 0; k < SHADOW_TILE_SAMPLES; ++k) {
        const uint16_t value = ShadowReadU16(values + 2 * k);
        q = delta ? uint16_t(q + value) : value;
        samples[k] = delta && q == SHADOW_DELTA_FAR ? 1.0f : min + span * float(q) / SHADOW_QUANT_STEPS;
    }
}

// On failure samples and stored are left untouched. The stored range is the block's min and max,
// not measured from the samples, so far samples of 1.0 may lie outside it.
bool ShadowExpandQuantized(const uint8_t* payload, uint32_t bytes, bool delta, float* samples,
                           ShadowTileRange* stored) {
    auto* block = static_cast<uint8_t*>(
        MEM_ALLOC(MEM_ARENA_ENVIRONMENT, SHADOW_TILE_EXPANDED_BYTES, SHADOW_MEM_CATEGORY_TILE));
    // A payload longer than the block is no stream of it.
    const bool expanded = block && bytes && bytes <= SHADOW_TILE_EXPANDED_BYTES && CmpDecompress(block, SHADOW_TILE_EXPANDED_BYTES, payload, bytes, nullptr, 0);
    if (expanded) {
        *stored = {ShadowReadFloat(block), ShadowReadFloat(block + 4)};
        ShadowDequantize(block, delta, samples);
    }
    MemFree(block);
    return expanded;
}

// pitch counts bytes, not texels, so rows of the page may be wider than the tile.
float* ShadowTexel(uint8_t* dest, uint32_t pitch, uint32_t row, uint32_t column) {
    return reinterpret_cast<float*>(dest + size_t(row) * pitch + size_t(column) * SHADOW_TEXEL_BYTES);
}

void ShadowFillPair(uint8_t* dest, uint32_t pitch, float first, float second) {
    for (uint32_t i = 0; i < SHADOW_TILE_DIM; ++i) {
        for (uint32_t j = 0; j < SHADOW_TILE_DIM; ++j) {
            float* texel = ShadowTexel(dest, pitch, i, j);
            texel[0] = first;
            texel[1] = second;
        }
    }
}

}  // namespace

// Constant tiles are refused here, as their payload is a bare float and not a compressed block.
bool ShadowTileExpand(uint32_t mode, const uint8_t* payload, uint32_t bytes, float* samples,
                      ShadowTileRange* stored) {
    if (mode != SHADOW_TILE_QUANTIZED && mode != SHADOW_TILE_DELTA)
        return false;
    return ShadowExpandQuantized(payload, bytes, mode == SHADOW_TILE_DELTA, samples, stored);
}

// scratch must hold two planes of 4,096 floats. Each pass has weights adding up to 2, so the
// single division by 4 at the end normalises both. For columns 0, 0, 1 alike in all rows, the
// middle sample has row sums of 0.5 and ends as (0.25 + 0.5 + 0.25) / 4 = 0.25.
void ShadowTileFilter(const float* samples, float* scratch, uint8_t* dest, uint32_t pitch) {
    // The weights are (1/2, 1, 1/2) across times (1/2, 1, 1/2) down: one
    // pass along the rows into scratch (sums, then sums of squares), one
    // down the columns into the page.
    const uint32_t dim = SHADOW_TILE_DIM;
    float* rowSums = scratch;
    float* rowSquares = scratch + SHADOW_TILE_SAMPLES;
    for (uint32_t i = 0; i < dim; ++i) {
        const float* row = samples + i * dim;
        for (uint32_t j = 0; j < dim; ++j) {
            // At the borders the edge sample stands in for the missing neighbour, so a tile is
            // filtered without reading the tiles beside it.
            const float left = row[j ? j - 1 : 0];
            const float centre = row[j];
            const float right = row[j + 1 < dim ? j + 1 : dim - 1];
            rowSums[i * dim + j] = 0.5f * left + centre + 0.5f * right;
            rowSquares[i * dim + j] = 0.5f * left * left + centre * centre + 0.5f * right * right;
        }
    }
    for (uint32_t i = 0; i < dim; ++i) {
        const uint32_t up = (i ? i - 1 : 0) * dim;
        const uint32_t down = (i + 1 < dim ? i + 1 : dim - 1) * dim;
        for (uint32_t j = 0; j < dim; ++j) {
            float* texel = ShadowTexel(dest, pitch, i, j);
            texel[0] = (0.5f * rowSums[up + j] + rowSums[i * dim + j] + 0.5f * rowSums[down + j]) / 4.0f;
            texel[1] = (0.5f * rowSquares[up + j] + rowSquares[i * dim + j] + 0.5f * rowSquares[down + j]) / 4.0f;
        }
    }
}

// Filtering equal samples would give this same pair, so the filter is skipped.
void ShadowTileFillConstant(float value, uint8_t* dest, uint32_t pitch) {
    ShadowFillPair(dest, pitch, value, value * value);
}

// range receives the stored min and max only when a quantised or delta tile decodes. Otherwise it
// stays inverted, from plus to minus infinity, so merging it by min and max changes nothing.
void ShadowTileDecode(uint32_t mode, const uint8_t* payload, uint32_t bytes, uint8_t* dest, uint32_t pitch,
                      ShadowTileRange* range, uint32_t* faultLogged) {
    TelemetryZoneEnter(0, "ShadowTile");
    *range = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    bool decoded = false;
    if (mode == SHADOW_TILE_CONSTANT) {
        // Bytes after the first four are ignored.
        decoded = bytes >= sizeof(float);
        if (decoded)
            ShadowTileFillConstant(ShadowReadFloat(payload), dest, pitch);
    } else {
        // The samples, then the filter's scratch.
        auto* samples = static_cast<float*>(MEM_ALLOC(
            MEM_ARENA_ENVIRONMENT, SHADOW_TILE_FILTER_SCRATCH_FLOATS * sizeof(float) + SHADOW_TILE_SAMPLES * sizeof(float),
            SHADOW_MEM_CATEGORY_SCRATCH));
        ShadowTileRange stored = {};
        decoded = samples && ShadowTileExpand(mode, payload, bytes, samples, &stored);
        if (decoded) {
            ShadowTileFilter(samples, samples + SHADOW_TILE_SAMPLES, dest, pitch);
            *range = stored;
        }
        MemFree(samples);
    }
    if (!decoded) {
        ShadowFillPair(dest, pitch, 0.0f, 0.0f);
        // The caller's flag limits the log to the first failure among the tiles that share it;
        // with a null flag nothing is logged.
        if (faultLogged && !*faultLogged)
            LogMsg(LOG_SEVERITY_ERROR,
                   "Shadow: a tile of mode %u with %u payload bytes cannot be decoded; it shows no shadow", mode,
                   bytes);
        if (faultLogged)
            *faultLogged = 1;
    }
    TelemetryZoneLeave();
}
