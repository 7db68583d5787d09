#include "Engine/Map/TrnQuery.h"

#include "Core/Common/Assert.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace {

// The chunk of a map sample coordinate: the map's last sample belongs to the
// last chunk (as its sample 32).
uint32_t TrnChunkOf(uint32_t sample, uint32_t chunks) {
    const uint32_t chunk = sample / TRN_CHUNK_CELLS;
    return sample == chunks * TRN_CHUNK_CELLS ? chunk - 1 : chunk;
}

// Up to limit samples of the rectangle from the column on, plus the last
// chunk's column 32 when the rectangle reaches the map's last column.
uint32_t TrnRunLength(const TrnHeightReader* reader, uint32_t chunkColumn, uint32_t limit) {
    const uint32_t columns = reader->table->chunkColumns;
    const uint32_t left = reader->x1 > reader->column ? reader->x1 - reader->column : 0;
    const bool lastColumn = reader->x1 == columns * TRN_CHUNK_CELLS + 1 && chunkColumn == columns - 1;
    return std::min(limit, left) + (lastColumn ? 1 : 0);
}

void TrnHeightReaderEmpty(TrnHeightReader* reader) {
    reader->sample = nullptr;
    reader->block = nullptr;
    reader->runEnd = nullptr;
}

// The run starting at the block's row (in the reader's row); a chunk without
// a block (not pinned) leaves the reader empty.
void TrnHeightReaderStartRun(TrnHeightReader* reader, uint32_t chunkRow, uint32_t columnInChunk) {
    if (!*reader->block) {
        TrnHeightReaderEmpty(reader);
        return;
    }
    reader->sample = *reader->block + columnInChunk +
                     size_t(TRN_SAMPLE_PITCH) * (reader->row - TRN_CHUNK_CELLS * chunkRow);
    reader->runEnd = reader->sample + reader->runLength - 1;
}

}  // namespace

void TrnHeightReaderBegin(TrnHeightReader* reader, uint32_t column, uint32_t row) {
    const TrnHeightTable* table = reader->table;
    const uint32_t cx = TrnChunkOf(column, table->chunkColumns);
    const uint32_t cy = TrnChunkOf(row, table->chunkRows);
    if (cx >= table->chunkColumns || cy >= table->chunkRows) {
        TrnHeightReaderEmpty(reader);
        return;
    }
    reader->column = column;
    reader->row = row;
    reader->runLength = TrnHeightReaderRunLength(reader);
    const uint32_t index = cy * table->chunkColumns + cx;
    ASSERTMSG(index < table->blocks.Count(), "index < m_count");
    if (index >= table->blocks.Count()) {
        TrnHeightReaderEmpty(reader);
        return;
    }
    reader->block = &table->blocks.Ptr()[index];
    TrnHeightReaderStartRun(reader, cy, column - TRN_CHUNK_CELLS * cx);
}

// A row that would continue past the last chunk column (a rectangle wider
// than the map) goes on with the next row instead of the next row's chunk.
void TrnHeightReaderNext(TrnHeightReader* reader) {
    reader->column += reader->runLength;
    const uint32_t cx = reader->column / TRN_CHUNK_CELLS;
    if (reader->column >= reader->x1 || cx >= reader->table->chunkColumns) {
        TrnHeightReaderBegin(reader, reader->x0, reader->row + 1);
        return;
    }
    ++reader->block;
    reader->runLength = TrnRunLength(reader, cx, TRN_CHUNK_CELLS);
    TrnHeightReaderStartRun(reader, TrnChunkOf(reader->row, reader->table->chunkRows), 0);
}

uint32_t TrnHeightReaderRunLength(const TrnHeightReader* reader) {
    const uint32_t cx = TrnChunkOf(reader->column, reader->table->chunkColumns);
    return TrnRunLength(reader, cx, TRN_CHUNK_CELLS - (reader->column - TRN_CHUNK_CELLS * cx));
}

void TrnSampleCursorAdvance(TrnSampleCursor* cursor, uint32_t n) {
    if (!cursor->current)
        return;
    // As offsets into the block, so that no pointer is formed past it.
    ptrdiff_t current = cursor->current - cursor->block;
    ptrdiff_t rowEnd = cursor->rowEnd - cursor->block;
    while (ptrdiff_t(n) >= rowEnd - current) {
        n -= uint32_t(rowEnd - current);
        rowEnd += TRN_SAMPLE_PITCH;
        if (rowEnd >= ptrdiff_t(TRN_CURSOR_BLOCK_END)) {
            cursor->current = nullptr;
            cursor->rowEnd = nullptr;
            return;
        }
        current = rowEnd - (TRN_CHUNK_CELLS + 1);
    }
    cursor->current = cursor->block + current + n;
    cursor->rowEnd = cursor->block + rowEnd;
}

bool TrnSegmentCylinderMinZ(float* best, const Vec3& start, const Vec3& delta, float radius) {
    const float rSq = radius * radius;
    const float endX = start.x + delta.x;
    const float endY = start.y + delta.y;
    if (start.x * start.x + start.y * start.y < rSq && endX * endX + endY * endY < rSq) {
        *best = std::min(*best, std::min(start.z, start.z + delta.z));
        return true;
    }
    const float a = delta.x * delta.x + delta.y * delta.y;
    const float b = 2.0f * (start.x * delta.x + start.y * delta.y);
    const float c = start.x * start.x + start.y * start.y - rSq;
    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0 || a == 0)
        return false;
    const float q = std::sqrt(discriminant);
    bool found = false;
    for (const float t : {(q - b) / (2.0f * a), (-b - q) / (2.0f * a)}) {
        if (t >= 0 && t <= 1) {
            *best = std::min(*best, start.z + t * delta.z);
            found = true;
        }
    }
    return found;
}

void TrnChunkBounds(const TrnChunkHeights& heights, TrnChunkBox* out, TrnChunkKey key) {
    const uint32_t index = key.row * heights.chunkColumns + key.column;
    ASSERTMSG(index < heights.ranges.Count(), "index < m_count");
    if (index >= heights.ranges.Count())
        return;
    const TrnHeightRange& range = heights.ranges[index];
    const float half = TRN_CHUNK_DIMS / 2;
    const float halfZ = (range.hi - range.lo) / 2;
    out->centre = {key.x + half, key.y - half, (range.lo + range.hi) / 2};
    out->halfExtents = {half, half, halfZ};
    out->radius = std::sqrt(half * half + half * half + halfZ * halfZ);
}
