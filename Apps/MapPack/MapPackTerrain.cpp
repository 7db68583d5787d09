// The map pack writer's terrain: generated hills around a valley floor
// along the map's x axis, written as chunk "trn" (heights, two tile layers,
// surface indices a chunk) and as chunk "btrn" of the block files.

#include "Apps/MapPack/MapPackInt.h"

#include "Core/Basics/Math.h"
#include "Engine/Map/Terrain/TerrainFormat.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using NPackFile::CRecordHeap;

namespace {

constexpr uint32_t kMpkChunkTiles = 32;
constexpr int32_t kMpkBlockPitch = 35;
constexpr float kMpkTileSize = 96.0f;
// The valley floor (z 0) reaches this far north and south of y = 0; the
// hills rise over the next stretch of the same length.
constexpr float kMpkValleyHalfWidth = 1536.0f;
constexpr float kMpkHillRise = 3072.0f;
// Below this height (z down) a vertex lies on the hills' layer.
constexpr float kMpkHillLayerZ = -50.0f;
// Surface indices of the two layers: valley floor, hills.
constexpr uint16_t kMpkSurfaceIndices[4] = {1, 2, 0, 0};

// A phase from 0 to 2 pi for wave i of a seed.
float MpkPhase(uint32_t seed, uint32_t i) {
    const uint32_t mixed = seed * 2654435761u + 0x9E3779B9u * (i + 1);
    return float(mixed >> 8) / float(1u << 24) * MATH_TWO_PI;
}

uint32_t MpkTerrainDim(const SMapPackDesc& desc, int axis) {
    return desc.terrain.chunks[axis] * kMpkChunkTiles;
}

// The 35 x 35 block of chunk (cx, cy): local vertices -1 to 33.
void MpkChunkHeights(const SMapPackDesc& desc, int32_t cx, int32_t cy, float* out) {
    for (int32_t ly = -1; ly <= int32_t(kMpkChunkTiles) + 1; ++ly) {
        for (int32_t lx = -1; lx <= int32_t(kMpkChunkTiles) + 1; ++lx)
            out[(ly + 1) * kMpkBlockPitch + (lx + 1)] =
                MapPackTerrainHeight(desc, int32_t(kMpkChunkTiles) * cx + lx,
                                     int32_t(kMpkChunkTiles) * cy + ly);
    }
}

uint32_t MpkChunkFlags(const SMapPackDesc& desc, uint32_t cx, uint32_t cy) {
    uint32_t flags = 0;
    for (const SMapPackTerrainFlags& entry : desc.terrainFlags) {
        if (entry.chunk[0] == cx && entry.chunk[1] == cy)
            flags |= entry.flags;
    }
    return flags;
}

void MpkTileFlags(const SMapPackDesc& desc, uint32_t* words) {
    const uint32_t dimX = MpkTerrainDim(desc, 0);
    const uint32_t dimY = MpkTerrainDim(desc, 1);
    std::fill(words, words + dimX * dimY / 16, 0u);
    for (uint32_t vy = 0; vy < dimY; ++vy) {
        for (uint32_t vx = 0; vx < dimX; ++vx) {
            const uint32_t i = vy * dimX + vx;
            words[i / 16] |= MapPackTerrainLayer(desc, int32_t(vx), int32_t(vy)) << (2 * (i % 16));
        }
    }
}

}  // namespace

namespace {

float MpkSmoothStep(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// The hills and the valley floor at z 0, before the lift and the basins.
float MpkLandShape(const SMapPackDesc& desc, float x, float y) {
    const uint32_t seed = desc.terrain.seed;
    const float rise = MpkSmoothStep(std::clamp((std::fabs(y) - kMpkValleyHalfWidth) / kMpkHillRise, 0.0f, 1.0f));
    const float wave = 0.5f + 0.25f * std::sin(x / 1100.0f + MpkPhase(seed, 0)) +
                       0.25f * std::sin(y / 900.0f + MpkPhase(seed, 1)) *
                           std::cos(x / 1700.0f + MpkPhase(seed, 2));
    return -rise * (200.0f + 600.0f * wave);
}

}  // namespace

float MapPackTerrainHeight(const SMapPackDesc& desc, int32_t vx, int32_t vy) {
    const float x = desc.rect[0] + kMpkTileSize * float(vx);
    const float y = desc.rect[3] - kMpkTileSize * float(vy);
    float z = MpkLandShape(desc, x, y) - desc.terrain.lift;
    for (const SMapPackTerrainBasin& basin : desc.terrain.basins) {
        const float reach = 1.0f - std::hypot(x - basin.x, y - basin.y) / basin.radius;
        const float share = MpkSmoothStep(std::clamp(reach, 0.0f, 1.0f));
        z += (basin.depth - z) * share;
    }
    return z;
}

float MapPackTerrainHeightAt(const SMapPackDesc& desc, float x, float y) {
    if (!desc.terrain.present)
        return 0.0f;
    const float fx = (x - desc.rect[0]) / kMpkTileSize;
    const float fy = (desc.rect[3] - y) / kMpkTileSize;
    const float x0 = std::floor(fx);
    const float y0 = std::floor(fy);
    const float ax = fx - x0;
    const float ay = fy - y0;
    const auto vx = int32_t(x0);
    const auto vy = int32_t(y0);
    const float top = MapPackTerrainHeight(desc, vx, vy) * (1.0f - ax) + MapPackTerrainHeight(desc, vx + 1, vy) * ax;
    const float bottom =
        MapPackTerrainHeight(desc, vx, vy + 1) * (1.0f - ax) + MapPackTerrainHeight(desc, vx + 1, vy + 1) * ax;
    return top * (1.0f - ay) + bottom * ay;
}

// The layers follow the land's shape, so that a lift or a basin leaves the
// ground's look as it is.
uint32_t MapPackTerrainLayer(const SMapPackDesc& desc, int32_t vx, int32_t vy) {
    const float x = desc.rect[0] + kMpkTileSize * float(vx);
    const float y = desc.rect[3] - kMpkTileSize * float(vy);
    return MpkLandShape(desc, x, y) < kMpkHillLayerZ ? 1u : 0u;
}

void* MapPackTerrainBuild(const SMapPackDesc& desc, CRecordHeap* heap) {
    const uint32_t chunksX = desc.terrain.chunks[0];
    const uint32_t chunksY = desc.terrain.chunks[1];
    const uint32_t chunkCount = chunksX * chunksY;
    auto* root = MpkNew<PackMapTerrain>(heap, 1);
    auto* heights = MpkNew<float>(heap, size_t(chunkCount) * TRN_PACK_CHUNK_FLOATS);
    const uint32_t flagCount = MpkTerrainDim(desc, 0) * MpkTerrainDim(desc, 1) / 16;
    auto* flags = MpkNew<uint32_t>(heap, flagCount);
    auto* chunks = MpkNew<PackMapTerrainChunk>(heap, chunkCount);
    if (!root || !heights || !flags || !chunks)
        return nullptr;
    root->dims[0] = MpkTerrainDim(desc, 0);
    root->dims[1] = MpkTerrainDim(desc, 1);
    root->swapDistance = 6144.0f;
    for (uint32_t cy = 0; cy < chunksY; ++cy) {
        for (uint32_t cx = 0; cx < chunksX; ++cx) {
            const uint32_t index = cy * chunksX + cx;
            MpkChunkHeights(desc, int32_t(cx), int32_t(cy), heights + size_t(index) * TRN_PACK_CHUNK_FLOATS);
            auto* surfaces = static_cast<uint16_t*>(heap->Dup(kMpkSurfaceIndices, sizeof(kMpkSurfaceIndices)));
            if (!surfaces)
                return nullptr;
            chunks[index].chunkFlags = MpkChunkFlags(desc, cx, cy);
            chunks[index].surfaceIndexArray.Set(surfaces, 4);
            chunks[index].surfaceTokenArray.Set(nullptr, 0);
        }
    }
    MpkTileFlags(desc, flags);
    root->heightMapArray.Set(heights, chunkCount * TRN_PACK_CHUNK_FLOATS);
    root->tileFlagArray.Set(flags, flagCount);
    root->chunkArray.Set(chunks, chunkCount);
    const PackMapTerrainMaterials* materials = nullptr;
    if (desc.terrain.materials && !(materials = MapPackTerrainMaterialsBuild(desc, heap)))
        return nullptr;
    root->materials.Set(materials);
    return root;
}

// The block's 4 x 4 chunks, entry (cx mod 4) + 4 (block-local row from the
// south); chunk rows count from the north.
bool MapPackTerrainWriteBlock(const SMapPackDesc& desc, const SMapPackBlockFile& block, IPackFile* file) {
    if (!desc.terrain.present)
        return true;
    CRecordHeap heap(4u << 20);
    auto* root = MpkNew<PackMapBlockTerrain>(&heap, 1);
    auto* entries = MpkNew<PackMapBlockTerrainChunk>(&heap, TRN_BLOCK_CHUNKS);
    if (!root || !entries)
        return false;
    for (uint32_t i = 0; i < TRN_BLOCK_CHUNKS; ++i) {
        const int32_t cx = int32_t(TRN_BLOCK_CHUNKS_SIDE * block.x + i % TRN_BLOCK_CHUNKS_SIDE);
        const int32_t southRow = int32_t(TRN_BLOCK_CHUNKS_SIDE * block.y + i / TRN_BLOCK_CHUNKS_SIDE);
        const int32_t cy = int32_t(desc.terrain.chunks[1]) - 1 - southRow;
        auto* heights = MpkNew<float>(&heap, TRN_PACK_CHUNK_FLOATS);
        if (!heights)
            return false;
        MpkChunkHeights(desc, cx, cy, heights);
        const auto [lo, hi] = std::minmax_element(heights, heights + TRN_PACK_CHUNK_FLOATS);
        PackMapBlockTerrainChunk& entry = entries[i];
        entry.chunkCoord[0] = uint32_t(cx);
        entry.chunkCoord[1] = uint32_t(cy);
        entry.minZ = *lo;
        entry.maxZ = *hi;
        entry.heights.Set(heights, TRN_PACK_CHUNK_FLOATS);
    }
    root->chunks.Set(entries, TRN_BLOCK_CHUNKS);
    return file->WriteChunk(TRN_BLOCK_FOURCC, TRN_BLOCK_VERSION, g_packMapBlockTerrainDef, root) != 0;
}
