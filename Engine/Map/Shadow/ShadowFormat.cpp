/*
 * Describes the baked shadow records to the pack file's writer and builds the chunks that hold
 * them. A quantised tile is packed by ShadowEncodeTile, gathered by the caller into
 * ShadowChunkData and copied by ShadowWriteChunk into heap records. Both writers fill a root
 * record on a local heap and pass it on with its type table, so tables and packed structs must
 * change together.
 */
#include "Engine/Map/Shadow/ShadowFormat.h"

#include "Services/Compress/CmpApi.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <cstring>

using namespace NPackFile;

namespace {

// Chunks of a few hundred tiles; the largest maps stay far below this.
constexpr unsigned SHADOW_WRITE_HEAP_BYTES = 256u << 20;

// Four rows of four floats take 64 bytes, the size of the worldToShadow array they describe.
const PackTypeDef s_packMatrixRowsDef[] = {
    {PACK_TYPE_FLOAT4, "row0", nullptr, 0},
    {PACK_TYPE_FLOAT4, "row1", nullptr, 0},
    {PACK_TYPE_FLOAT4, "row2", nullptr, 0},
    {PACK_TYPE_FLOAT4, "row3", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMatrix", nullptr, 64},
};

}  // namespace

const PackTypeDef g_packMapShadowTileDef[] = {
    {PACK_TYPE_DWORD, "compressionMode", nullptr, 0},
    {PACK_TYPE_ARRAY, "bytes", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackMapShadowTile", nullptr, sizeof(PackMapShadowTile)},
};

// Entries follow the struct's field order without gaps: 24 bytes of sizes and tiles, 64 of matrix,
// 24 of ranges and 36 of vectors make the 148 bytes of PackMapShadow.
const PackTypeDef g_packMapShadowDef[] = {
    {PACK_TYPE_DWORD2, "shadowDims", nullptr, 0},
    {PACK_TYPE_DWORD2, "tileDims", nullptr, 0},
    {PACK_TYPE_ARRAY, "tiles", g_packMapShadowTileDef, 0},
    {PACK_TYPE_STRUCT, "worldToShadow", s_packMatrixRowsDef, 0},
    {PACK_TYPE_FLOAT2, "s", nullptr, 0},
    {PACK_TYPE_FLOAT2, "t", nullptr, 0},
    {PACK_TYPE_FLOAT2, "u", nullptr, 0},
    {PACK_TYPE_FLOAT3, "shadowEye", nullptr, 0},
    {PACK_TYPE_FLOAT3, "shadowDir", nullptr, 0},
    {PACK_TYPE_FLOAT3, "shadowUp", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapShadow", nullptr, sizeof(PackMapShadow)},
};

const PackTypeDef g_packMapShadowExtDef[] = {
    {PACK_TYPE_FILENAME, "filename", nullptr, 0},
    {PACK_TYPE_DWORD2, "shadowDims", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapShadowExt", nullptr, sizeof(PackMapShadowExt)},
};

// Rounds up, so a partly covered tile counts: 65 samples in tiles of 64 give (65 + 63) / 64 = 2.
// The sum is taken in 64 bits because dims near the int32 limit would overflow.
uint32_t ShadowTileCount(int32_t dims, int32_t tileDims) {
    if (tileDims <= 0 || dims < 0)
        return 0;
    return uint32_t((int64_t(dims) + tileDims - 1) / tileDims);
}

ShadowTileData ShadowEncodeTile(uint32_t mode, float min, float max, const uint16_t* q) {
    std::vector<uint8_t> block(SHADOW_TILE_EXPANDED_BYTES);
    std::memcpy(block.data(), &min, sizeof(min));
    std::memcpy(block.data() + 4, &max, sizeof(max));
    uint16_t previous = 0;
    for (uint32_t k = 0; k < SHADOW_TILE_SAMPLES; ++k) {
        // Differences wrap modulo 65536 and run on across row ends. Values 10 and 7 are stored as
        // 10 and 65533; adding them back gives 65543, which wraps to 7.
        const uint16_t value = mode == SHADOW_TILE_DELTA ? uint16_t(q[k] - previous) : q[k];
        previous = q[k];
        block[8 + 2 * k] = uint8_t(value);
        block[9 + 2 * k] = uint8_t(value >> 8);
    }
    std::vector<uint8_t> payload(block.size());
    unsigned bytes = 0;
    CmpCompress(payload.data(), &bytes, block.data(), unsigned(block.size()), nullptr, 0, 0);
    payload.resize(bytes);
    return {mode, payload};
}

bool ShadowWriteChunk(IPackFile* file, const ShadowChunkData& data) {
    CRecordHeap heap(SHADOW_WRITE_HEAP_BYTES);
    auto* root = static_cast<PackMapShadow*>(heap.Alloc(sizeof(PackMapShadow)));
    const unsigned tileCount = unsigned(data.tiles.size());
    // Room for at least one tile keeps the pointer non-null for an empty map, so null means the
    // heap is full.
    auto* tiles = static_cast<PackMapShadowTile*>(heap.Alloc(unsigned(std::max(tileCount, 1u) * sizeof(PackMapShadowTile))));
    if (!root || !tiles)
        return false;
    // This also copies the header's own tiles array, which the Set after the loop replaces.
    std::memcpy(root, &data.header, sizeof(PackMapShadow));
    for (unsigned i = 0; i < tileCount; ++i) {
        const ShadowTileData& tile = data.tiles[i];
        const unsigned bytes = unsigned(tile.payload.size());
        // An empty payload is stored as null with a count of 0, so null is a failure only when
        // there were bytes to copy.
        void* payload = bytes ? heap.Dup(tile.payload.data(), bytes) : nullptr;
        if (bytes && !payload)
            return false;
        tiles[i].compressionMode = tile.compressionMode;
        tiles[i].bytes.Set(static_cast<const uint8_t*>(payload), bytes);
    }
    root->tiles.Set(tiles, tileCount);
    return file->WriteChunk(MAP_SHADOW_FOURCC, MAP_SHADOW_VERSION, g_packMapShadowDef, root) != 0;
}

bool ShadowWriteExtChunk(IPackFile* file, const char16_t* fileName, const int32_t shadowDims[2]) {
    CRecordHeap heap(1u << 20);
    auto* root = static_cast<PackMapShadowExt*>(heap.Alloc(sizeof(PackMapShadowExt)));
    if (!root)
        return false;
    root->filename.Set(heap.StrDup(fileName));
    root->shadowDims[0] = shadowDims[0];
    root->shadowDims[1] = shadowDims[1];
    return file->WriteChunk(MAP_SHADOW_EXT_FOURCC, MAP_SHADOW_VERSION, g_packMapShadowExtDef, root) != 0;
}
