// The terrain's chunk data: height blocks made on a chunk's first pin (from
// the data being loaded, or in block mode from its block's "btrn"), tile
// layers and the chunk table.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Block/Block.h"
#include "Engine/Map/Terrain/Terrain.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace NTerrain {

namespace {

// The z range of a block: a value replaces the minimum when strictly
// smaller and the maximum when not smaller.
TrnHeightRange TrnBlockRange(const float* heights) {
    // The range starts inverted, so the first height sets both ends: 5, 3, 7 gives lo 5, 3, 3 and
    // hi 5, 5, 7.
    TrnHeightRange range = {std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (uint32_t i = 0; i < TRN_BLOCK_FLOATS; ++i) {
        const float value = heights[i];
        if (value < range.lo)
            range.lo = value;
        if (!(value < range.hi))
            range.hi = value;
    }
    return range;
}

// With sides held to 4096 tiles this is at most 128 x 128 = 16384 chunks, so the count and its
// product with the 1225 floats of a block both fit in 32 bits.
uint32_t TrnChunkCount(const TrnCoord& chunkDims) {
    return chunkDims.x * chunkDims.y;
}

}  // namespace

uint32_t TrnChunkFlagsFromPack(uint32_t packFlags) {
    // The and followed by the xor toggles just the bits of the mask: a stored 0 comes out with
    // them set, a stored 1 clear. Bits outside both masks are dropped.
    const uint32_t inverted = (packFlags & TRN_CHUNK_FLAG_INVERTED) ^ TRN_CHUNK_FLAG_INVERTED;
    return inverted | (packFlags & TRN_CHUNK_FLAGS_KEPT);
}

CMapMgr::CMapMgr(const TrnCoord& dims)
    : m_vertDims(dims), m_chunkDims{dims.x / MAP_CHUNK_SIZE, dims.y / MAP_CHUNK_SIZE} {
    // The table keeps this object as its provider and calls back into it on pins and frees, not
    // during Init.
    m_pins.Init(dims, this);
    m_chunkTable.SetCount(TrnChunkCount(m_chunkDims));
    std::fill(m_chunkTable.begin(), m_chunkTable.end(), TrnChunkEntry{});
}

// The pins of the load go; in block mode the default terrain's too.
CMapMgr::~CMapMgr() {
    // PinAll took one pin per chunk and this gives one back. It has to precede Destroy, which
    // asserts that nothing is pinned, and UnpinRect passes over chunks whose pin was refused.
    if (m_pinnedAll)
        m_pins.UnpinRect({0, 0, m_vertDims.x, m_vertDims.y});
    // Called here, while FreeChunk can still be reached through this object; the table's own
    // destructor then finds no chunks left.
    m_pins.Destroy();
}

// Must run before Load, which decides by the mode whether the stored heights are needed. The
// streaming state is read once, here, and the context is kept for later pins.
void CMapMgr::SetBlocks(IBlockContext* blocks) {
    m_blocks = blocks;
    m_usingBlocks = blocks && blocks->IsStreaming();
}

// Every count the chunk's arrays must have for these dims (in 64 bits: the
// products cannot wrap).
bool CMapMgr::CheckCounts(const PackMapTerrain& pack) const {
    const uint64_t chunkCount = TrnChunkCount(m_chunkDims);
    const uint64_t heightCount = pack.heightMapArray.Count();
    // In block mode the stored heights are not read, so their number does not matter. For 64 x 64
    // tiles the other mode needs 4 x 1225 = 4900.
    if (!m_usingBlocks && heightCount != chunkCount * TRN_BLOCK_FLOATS) {
        LogMsg(LOG_SEVERITY_ERROR,
               "Terrain: The chunk \"trn\" has %llu heights for %llu chunks; it is not used",
               (unsigned long long)heightCount, (unsigned long long)chunkCount);
        return false;
    }
    const uint64_t tileFlagCount = pack.tileFlagArray.Count();
    if (tileFlagCount != uint64_t(m_vertDims.x) * m_vertDims.y / TILE_FLAGS_PER_INDEX) {
        LogMsg(LOG_SEVERITY_ERROR,
               "Terrain: The chunk \"trn\" has %llu tile flag words for %u x %u tiles; it is not used",
               (unsigned long long)tileFlagCount, m_vertDims.x, m_vertDims.y);
        return false;
    }
    const uint32_t entryCount = pack.chunkArray.Count();
    if (entryCount && entryCount != chunkCount) {
        LogMsg(LOG_SEVERITY_ERROR,
               "Terrain: The chunk \"trn\" has %u chunk entries for %llu chunks; it is not used",
               entryCount, (unsigned long long)chunkCount);
        return false;
    }
    const PackMapTerrainChunk* entries = pack.chunkArray.Data();
    for (uint32_t i = 0; i < entryCount; ++i) {
        const uint32_t surfaceCount = entries[i].surfaceIndexArray.Count();
        // LoadChunkTable copies a full set of indices or none, so a partial set is refused here.
        if (surfaceCount != MAP_TILE_LAYERS && surfaceCount != 0) {
            LogMsg(LOG_SEVERITY_ERROR,
                   "Terrain: Chunk entry %u of \"trn\" has %u surface indices; the chunk is not used",
                   i, surfaceCount);
            return false;
        }
    }
    return true;
}

bool CMapMgr::Load(const PackMapTerrain& pack) {
    // Checked before anything is pinned or copied, so a refused chunk leaves no pins behind.
    if (!CheckCounts(pack))
        return false;
    if (!m_usingBlocks) {
        // The stored heights are borrowed just while PinAll runs: AllocChunk copies each chunk's
        // part, and the importer unlocks the pack chunk afterwards. In block mode nothing is
        // pinned here and heights are made on a first pin.
        m_chunkData = pack.heightMapArray.Data();
        PinAll();
        m_chunkData = nullptr;
    }
    m_tileFlags.SetCount(pack.tileFlagArray.Count());
    if (m_tileFlags.Count())
        std::memcpy(m_tileFlags.Ptr(), pack.tileFlagArray.Data(),
                    sizeof(uint32_t) * m_tileFlags.Count());
    LoadChunkTable(pack.chunkArray.Data(), pack.chunkArray.Count());
    return true;
}

// An empty array leaves the table as it is (zeros).
void CMapMgr::LoadChunkTable(const PackMapTerrainChunk* chunks, unsigned count) {
    for (unsigned i = 0; i < count && i < m_chunkTable.Count(); ++i) {
        TrnChunkEntry& entry = m_chunkTable[i];
        entry.flags = TrnChunkFlagsFromPack(chunks[i].chunkFlags);
        const uint16_t* indices = chunks[i].surfaceIndexArray.Data();
        // An entry without indices keeps its zeros, though its flags have been taken.
        if (chunks[i].surfaceIndexArray.Count() == MAP_TILE_LAYERS)
            std::memcpy(entry.surfaceIndices, indices, sizeof(entry.surfaceIndices));
    }
}

// Meant for a terrain with nothing pinned yet: a chunk that already has a pin would gain another
// and keep its old heights. In block mode too, the buffer wins over the blocks while it is set.
void CMapMgr::ResetHeights(float value) {
    TFArray<float> heights(MEM_ARENA_ENVIRONMENT, TrnChunkCount(m_chunkDims) * TRN_BLOCK_FLOATS);
    std::fill(heights.begin(), heights.end(), value);
    m_chunkData = heights.Ptr();
    PinAll();
    // The array dies on return, so the pointer must not outlive this call.
    m_chunkData = nullptr;
}

void CMapMgr::PinAll() {
    // The far edge counts as touched, but the table clamps it: 64 / 32 = 2 becomes chunk 1 of a
    // two-chunk side, so no chunk is visited twice.
    m_pins.PinRect({0, 0, m_vertDims.x, m_vertDims.y});
    m_pinnedAll = true;
}

void CMapMgr::FillChunk(const TrnCoord& chunk, float* out) {
    ASSERTMSG(m_usingBlocks || m_chunkData, "m_usingBlocks || m_chunkData");
    // A load in progress comes first. Chunk (1, 2) of a map 4 chunks wide has index 9 and starts
    // at float 11025; its z range is measured from the copied heights.
    if (m_chunkData) {
        const size_t index = size_t(chunk.y) * m_chunkDims.x + chunk.x;
        std::memcpy(out, m_chunkData + TRN_BLOCK_FLOATS * index, sizeof(float) * TRN_BLOCK_FLOATS);
        m_pins.SetZRange(chunk, TrnBlockRange(out));
        return;
    }
    // Unlike AllocChunk this does not fail: flat default heights stand in, and the chunk's z range
    // stays as it was.
    if (!FillFromBlock(chunk, out))
        std::fill(out, out + TRN_BLOCK_FLOATS, TRN_DEFAULT_HEIGHT);
}

float* CMapMgr::AllocChunk(const TrnCoord& chunk) {
    auto* block = static_cast<float*>(MemAlloc(MEM_ARENA_ENVIRONMENT, sizeof(float) * TRN_BLOCK_FLOATS,
                                               TRN_BLOCK_ALIGNMENT, false, __FILE__, __LINE__,
                                               TRN_MEM_CATEGORY_HEIGHTS, 0));
    // A null result makes the table refuse the pin and leave the count at 0, so the block has to
    // be freed here, by its unshifted start.
    if (!m_chunkData && !FillFromBlock(chunk, block)) {
        MemFree(block);
        return nullptr;
    }
    if (m_chunkData)
        FillChunk(chunk, block);
    // Readers get a pointer TRN_BLOCK_ORIGIN floats into the allocation; FreeChunk subtracts the
    // same amount to find its start.
    return block + TRN_BLOCK_ORIGIN;
}

void CMapMgr::FreeChunk(float* data) {
    if (data)
        MemFree(data - TRN_BLOCK_ORIGIN);
}

// The chunk's heights from the "btrn" of its block (4 x 4 chunks a block,
// block rows from the map's minimum y).
bool CMapMgr::FillFromBlock(const TrnCoord& chunk, float* out) {
    if (!m_usingBlocks || !m_blocks || !m_pins.IsInside(chunk))
        return false;
    // Chunk rows run from the north, block rows from the south. With 16 chunk rows, chunk (5, 1)
    // is south row 14 and lies in block (1, 3). The inside test above keeps the subtraction from
    // wrapping.
    const uint32_t southRow = m_chunkDims.y - 1 - chunk.y;
    const BlockCoord blockCoord = {chunk.x / TRN_BLOCK_CHUNKS_SIDE, southRow / TRN_BLOCK_CHUNKS_SIDE};
    IBlock* block = m_blocks->PinBlock(blockCoord);
    if (!block)
        return false;
    TrnHeightRange range = {};
    const bool filled = TrnBlockCopyChunk(block->GetPackFile(), blockCoord, chunk, southRow, out, &range);
    if (filled)
        m_pins.SetZRange(chunk, range);
    // The heights have been copied out by now, so the block need not stay pinned for the chunk's
    // sake.
    m_blocks->UnpinBlock(blockCoord);
    return filled;
}

// Writes out and range only when it returns true, so a caller can fall back on other heights. The
// block coordinate serves the log messages alone.
bool TrnBlockCopyChunk(IPackFile* packFile, const BlockCoord& blockCoord, const TrnCoord& chunk,
                       uint32_t southRow, float* out, TrnHeightRange* range) {
    const auto* pack = static_cast<const PackMapBlockTerrain*>(
        packFile ? PackFileLockChunkChecked(packFile, TRN_BLOCK_FOURCC, TRN_BLOCK_VERSION,
                                            g_packMapBlockTerrainDef)
                 : nullptr);
    bool filled = false;
    if (!pack) {
        LogMsg(LOG_SEVERITY_ERROR, "Terrain: Block [%u, %u] has no terrain for chunk [%u, %u]",
               blockCoord.x, blockCoord.y, chunk.x, chunk.y);
    } else if (pack->chunks.Count() != TRN_BLOCK_CHUNKS) {
        LogMsg(LOG_SEVERITY_ERROR, "Terrain: Block [%u, %u] has %u terrain chunks instead of %u",
               blockCoord.x, blockCoord.y, pack->chunks.Count(), TRN_BLOCK_CHUNKS);
    } else {
        // Entries are row-major with rows from the south: chunk (5, 1) at south row 14 is entry 1
        // + 4 x 2 = 9. The coordinate stored in the entry counts rows from the north, so it is
        // compared with chunk itself.
        const uint32_t index = chunk.x % TRN_BLOCK_CHUNKS_SIDE +
                               TRN_BLOCK_CHUNKS_SIDE * (southRow % TRN_BLOCK_CHUNKS_SIDE);
        const PackMapBlockTerrainChunk& entry = pack->chunks.Data()[index];
        const TrnCoord stored = {entry.chunkCoord[0], entry.chunkCoord[1]};
        if (!(stored == chunk) || entry.heights.Count() != TRN_BLOCK_FLOATS) {
            LogMsg(LOG_SEVERITY_ERROR,
                   "Terrain: Block [%u, %u] holds chunk [%u, %u] with %u heights where chunk "
                   "[%u, %u] belongs; it is not used",
                   blockCoord.x, blockCoord.y, stored.x, stored.y, entry.heights.Count(), chunk.x,
                   chunk.y);
        } else {
            std::memcpy(out, entry.heights.Data(), sizeof(float) * TRN_BLOCK_FLOATS);
            *range = {entry.minZ, entry.maxZ};
            filled = true;
        }
    }
    // Reached by the refused cases as well, so each successful lock is paired with one unlock.
    if (pack)
        packFile->UnlockChunk(TRN_BLOCK_FOURCC);
    return filled;
}

// Outside the map no flag is set, so TestChunkFlags is false there for any mask.
uint32_t CMapMgr::GetChunkFlags(const TrnCoord& chunk) const {
    if (!m_pins.IsInside(chunk))
        return 0;
    return m_chunkTable[chunk.y * m_chunkDims.x + chunk.x].flags;
}

bool CMapMgr::TestChunkFlags(const TrnCoord& chunk, uint32_t mask) const {
    return (GetChunkFlags(chunk) & mask) != 0;
}

Aabb CMapMgr::GetChunkBox(const MapRect& mapRect, const TrnCoord& chunk) const {
    // The range outlives the chunk's pin; a chunk whose heights were never made still has the
    // initial one.
    const TrnHeightRange range = m_pins.GetZRange(chunk);
    const float x0 = mapRect.x0 + TRN_CHUNK_SIZE * float(chunk.x);
    const float y1 = mapRect.y1 - TRN_CHUNK_SIZE * float(chunk.y);
    return {{x0, y1 - TRN_CHUNK_SIZE, range.lo}, {x0 + TRN_CHUNK_SIZE, y1, range.hi}};
}

uint32_t CMapMgr::GetTileLayer(const TrnCoord& vertCoord) const {
    const bool inside = vertCoord.x <= m_vertDims.x && vertCoord.y <= m_vertDims.y;
    ASSERTMSG(inside, "vertCoord.x <= m_vertDims.x && vertCoord.y <= m_vertDims.y");
    if (!inside || !HasTileFlags())
        return 0;
    // A vertex on the far edge has no tile of its own and takes the last one: x = 64 on a 64-tile
    // side reads tile 63.
    const uint32_t vx = std::min(vertCoord.x, m_vertDims.x - 1);
    const uint32_t vy = std::min(vertCoord.y, m_vertDims.y - 1);
    const uint32_t i = vy * m_vertDims.x + vx;
    // Two bits a tile, 16 tiles a word, lowest bits first. Tile (5, 1) of a 64-wide map is i = 69:
    // word 4, shifted right by 10.
    return (m_tileFlags[i / TILE_FLAGS_PER_INDEX] >> (2 * (i % TILE_FLAGS_PER_INDEX))) & 3u;
}

uint16_t CMapMgr::GetSurfaceIndex(const TrnCoord& chunk, uint32_t layer) const {
    ASSERT(layer < MAP_TILE_LAYERS);
    // The 0 returned here can also be a stored index, so callers cannot tell the two apart.
    if (layer >= MAP_TILE_LAYERS || !HasTileFlags() || !m_pins.IsInside(chunk))
        return 0;
    return m_chunkTable[chunk.y * m_chunkDims.x + chunk.x].surfaceIndices[layer];
}

}  // namespace NTerrain
