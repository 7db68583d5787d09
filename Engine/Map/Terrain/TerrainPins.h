#pragma once
// The chunk pin table of a chunked map layer: one data pointer and one pin
// count per chunk, the provider that makes a chunk's data on its first pin
// and frees it with its last, and each chunk's z range. Per-chunk arrays are
// row-major (index = chunk row x chunk columns + chunk column).

#include "Core/Basics/MathRect.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/TrnQuery.h"

#include <algorithm>
#include <cstdint>

namespace NTerrain {

struct TrnCoord {
    uint32_t x, y;
    bool operator==(const TrnCoord&) const = default;
};

// Tiles (and vertices) a chunk has on a side.
inline constexpr uint32_t MAP_CHUNK_SIZE = 32;

// Makes, fills and frees the data of one chunk.
template <class T>
class IMapDataProvider {
public:
    // Writes the chunk's data to out (a block of the provider's own size).
    virtual void FillChunk(const TrnCoord& chunk, T* out) = 0;
    // The pointer the table keeps for the chunk, or null when the chunk's
    // data cannot be made (the pin is refused).
    virtual T* AllocChunk(const TrnCoord& chunk) = 0;
    virtual void FreeChunk(T* data) = 0;

protected:
    ~IMapDataProvider() = default;
};

// TTable: {chunkColumns, chunkRows, TFArray<T*> blocks}, the form the
// layer's readers take (TrnHeightTable for the terrain's heights).
template <class T, class TTable>
class TMapChunkPins {
public:
    TMapChunkPins() = default;
    TMapChunkPins(const TMapChunkPins&) = delete;
    TMapChunkPins& operator=(const TMapChunkPins&) = delete;
    ~TMapChunkPins() { Destroy(); }

    // tileDims: multiples of MAP_CHUNK_SIZE (asserted; false for others).
    bool Init(const TrnCoord& tileDims, IMapDataProvider<T>* provider) {
        ASSERT((tileDims.x % MAP_CHUNK_SIZE) == 0u);
        ASSERT((tileDims.y % MAP_CHUNK_SIZE) == 0u);
        if ((tileDims.x % MAP_CHUNK_SIZE) || (tileDims.y % MAP_CHUNK_SIZE))
            return false;
        m_provider = provider;
        m_tileDims = tileDims;
        m_chunkDims = {tileDims.x / MAP_CHUNK_SIZE, tileDims.y / MAP_CHUNK_SIZE};
        const unsigned count = m_chunkDims.x * m_chunkDims.y;
        m_table.chunkColumns = m_chunkDims.x;
        m_table.chunkRows = m_chunkDims.y;
        m_table.blocks.SetCount(count);
        m_chunkRefs.SetCount(count);
        m_chunkZRange.chunkColumns = m_chunkDims.x;
        m_chunkZRange.ranges.SetCount(count);
        std::fill(m_table.blocks.begin(), m_table.blocks.end(), nullptr);
        std::fill(m_chunkRefs.begin(), m_chunkRefs.end(), 0u);
        std::fill(m_chunkZRange.ranges.begin(), m_chunkZRange.ranges.end(), TrnHeightRange{});
        return true;
    }

    // True when the chunk is pinned after the call (false for a chunk
    // outside the table or one whose data could not be made).
    bool Pin(const TrnCoord& chunk) {
        if (!IsInside(chunk))
            return false;
        const unsigned index = Index(chunk);
        if (!m_chunkRefs[index]) {
            T* data = m_provider->AllocChunk(chunk);
            if (!data)
                return false;
            m_table.blocks[index] = data;
        }
        ++m_chunkRefs[index];
        return true;
    }

    void Unpin(const TrnCoord& chunk) {
        ASSERT(chunk.x < m_chunkDims.x);
        ASSERT(chunk.y < m_chunkDims.y);
        if (!IsInside(chunk))
            return;
        const unsigned index = Index(chunk);
        ASSERT(m_chunkRefs[index] > 0);
        if (!m_chunkRefs[index] || --m_chunkRefs[index])
            return;
        m_provider->FreeChunk(m_table.blocks[index]);
        m_table.blocks[index] = nullptr;
    }

    // Every chunk that the vertex rectangle touches (its x1 and y1 included).
    void PinRect(const MathRectU& vertRect) {
        ForChunks(vertRect, [this](const TrnCoord& chunk) { Pin(chunk); });
    }
    void UnpinRect(const MathRectU& vertRect) {
        ForChunks(vertRect, [this](const TrnCoord& chunk) {
            if (IsPinned(chunk))
                Unpin(chunk);
        });
    }

    // Every chunk that the vertex rectangle touches (its x1 and y1 included)
    // is pinned.
    bool IsRectPinned(const MathRectU& vertRect) const {
        bool pinned = true;
        ForChunks(vertRect, [this, &pinned](const TrnCoord& chunk) { pinned = pinned && IsPinned(chunk); });
        return pinned;
    }
    bool IsPinned(const TrnCoord& chunk) const {
        return IsInside(chunk) && m_chunkRefs[Index(chunk)] != 0;
    }
    uint32_t GetPinCount(const TrnCoord& chunk) const {
        return IsInside(chunk) ? m_chunkRefs[Index(chunk)] : 0;
    }

    // Asserts that nothing is pinned any more (and frees what still is).
    void Destroy() {
        for (uint32_t y = 0; y < m_chunkDims.y; ++y) {
            for (uint32_t x = 0; x < m_chunkDims.x; ++x) {
                const TrnCoord chunk = {x, y};
                ASSERTMSG(!IsPinned(chunk), "!IsPinned(chunk)");
                if (IsPinned(chunk))
                    m_provider->FreeChunk(m_table.blocks[Index(chunk)]);
            }
        }
        m_table.blocks.SetCount(0);
        m_chunkRefs.SetCount(0);
        m_chunkZRange.ranges.SetCount(0);
        m_chunkDims = {};
        m_table.chunkColumns = m_table.chunkRows = 0;
    }

    bool IsInside(const TrnCoord& chunk) const {
        return chunk.x < m_chunkDims.x && chunk.y < m_chunkDims.y;
    }
    // Null when not pinned or outside.
    const T* GetChunk(const TrnCoord& chunk) const {
        return IsInside(chunk) ? m_table.blocks[Index(chunk)] : nullptr;
    }
    TrnHeightRange GetZRange(const TrnCoord& chunk) const {
        return IsInside(chunk) ? m_chunkZRange.ranges[Index(chunk)] : TrnHeightRange{};
    }
    void SetZRange(const TrnCoord& chunk, const TrnHeightRange& range) {
        if (IsInside(chunk))
            m_chunkZRange.ranges[Index(chunk)] = range;
    }
    const TrnCoord& GetChunkDims() const { return m_chunkDims; }
    const TrnCoord& GetTileDims() const { return m_tileDims; }
    const TTable& GetTable() const { return m_table; }
    const TrnChunkHeights& GetZRanges() const { return m_chunkZRange; }

private:
    unsigned Index(const TrnCoord& chunk) const { return chunk.y * m_chunkDims.x + chunk.x; }

    template <class F>
    void ForChunks(const MathRectU& vertRect, F&& visit) const {
        if (!m_chunkDims.x || !m_chunkDims.y)
            return;
        const uint32_t cx0 = vertRect.x0 / MAP_CHUNK_SIZE;
        const uint32_t cy0 = vertRect.y0 / MAP_CHUNK_SIZE;
        const uint32_t cx1 = std::min(vertRect.x1 / MAP_CHUNK_SIZE, m_chunkDims.x - 1);
        const uint32_t cy1 = std::min(vertRect.y1 / MAP_CHUNK_SIZE, m_chunkDims.y - 1);
        for (uint32_t y = cy0; y <= cy1; ++y) {
            for (uint32_t x = cx0; x <= cx1; ++x)
                visit(TrnCoord{x, y});
        }
    }

    IMapDataProvider<T>* m_provider = nullptr;
    TrnCoord m_tileDims = {};
    TrnCoord m_chunkDims = {};
    TTable m_table;
    TFArray<uint32_t> m_chunkRefs{MEM_ARENA_ENVIRONMENT};
    TrnChunkHeights m_chunkZRange;
};

}  // namespace NTerrain
