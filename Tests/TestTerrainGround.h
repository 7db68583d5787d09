#pragma once
// The terrain ground queries' view of a test terrain: its height table (whose
// chunks a test may unpin) and its chunks' height ranges, over the map
// rectangle the chunks cover.

#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/Terrain/TerrainQuery.h"
#include "Engine/Map/TrnQuery.h"
#include "Tests/TestTerrain.h"

#include <algorithm>
#include <cstdint>
#include <utility>

class CTestTerrainGround {
public:
    CTestTerrainGround(uint32_t chunkColumns, uint32_t chunkRows, float minX, float maxY,
                       CTestTerrain::FHeight height)
        : m_terrain(chunkColumns, chunkRows, minX, maxY, std::move(height)),
          m_table(m_terrain.GetTable()) {
        m_ranges.chunkColumns = chunkColumns;
        for (uint32_t cy = 0; cy < chunkRows; ++cy) {
            for (uint32_t cx = 0; cx < chunkColumns; ++cx)
                m_ranges.ranges.Add(ChunkRange(cx, cy));
        }
        m_ground = {{minX, maxY - TRN_CHUNK_DIMS * float(chunkRows),
                     minX + TRN_CHUNK_DIMS * float(chunkColumns), maxY},
                    &m_table,
                    &m_ranges};
    }
    CTestTerrainGround(const CTestTerrainGround&) = delete;
    CTestTerrainGround& operator=(const CTestTerrainGround&) = delete;

    const NTerrain::TerrainGround& Get() const { return m_ground; }
    const MathRect& Rect() const { return m_ground.rect; }
    uint32_t SampleColumns() const { return m_terrain.SampleColumns(); }
    uint32_t SampleRows() const { return m_terrain.SampleRows(); }
    float Sample(uint32_t column, uint32_t row) const { return m_terrain.Sample(column, row); }
    // The sample's world position, height included.
    Vec3 Point(uint32_t column, uint32_t row) const {
        return {m_ground.rect.x0 + TRN_SAMPLE_SPACING * float(column),
                m_ground.rect.y1 - TRN_SAMPLE_SPACING * float(row), Sample(column, row)};
    }
    // The chunk's block as the terrain has it when the chunk is not pinned.
    void Unpin(uint32_t cx, uint32_t cy) { m_table.blocks[cy * m_table.chunkColumns + cx] = nullptr; }

private:
    TrnHeightRange ChunkRange(uint32_t cx, uint32_t cy) const {
        TrnHeightRange range = {Sample(cx * TRN_CHUNK_CELLS, cy * TRN_CHUNK_CELLS),
                                Sample(cx * TRN_CHUNK_CELLS, cy * TRN_CHUNK_CELLS)};
        for (uint32_t r = 0; r < TRN_CHUNK_SAMPLES; ++r) {
            for (uint32_t c = 0; c < TRN_CHUNK_SAMPLES; ++c) {
                const float h = Sample(cx * TRN_CHUNK_CELLS + c, cy * TRN_CHUNK_CELLS + r);
                range = {std::min(range.lo, h), std::max(range.hi, h)};
            }
        }
        return range;
    }

    CTestTerrain m_terrain;
    TrnHeightTable m_table;
    TrnChunkHeights m_ranges;
    NTerrain::TerrainGround m_ground = {};
};
