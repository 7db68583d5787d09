#pragma once
// Helpers on the terrain's side of the map: the height reader that hands
// out runs of samples row by row and chunk by chunk, two steps of the
// altitude query and the bounds of a terrain chunk. Client context thread;
// readers and cursors are values their users own.
//
// A chunk is TRN_CHUNK_DIMS units square with 32 x 32 cells; samples lie
// 96 units apart, columns eastwards from the map's minimum x and rows from
// its maximum y downwards. A chunk's sample block holds its 33 x 33 samples
// (its own border included) in rows of 35 floats; heights are z down.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/MapModuleApi.h"

#include <cstdint>

enum : uint32_t {
    TRN_CURSOR_BLOCK_END = 1189,  // 35 x 33 + 34: the cursor's last row end
};

// The lowest and highest height of a chunk.
struct TrnHeightRange {
    float lo, hi;
};

// The terrain's per-chunk height ranges, row-major.
struct TrnChunkHeights {
    uint32_t chunkColumns = 0;
    TFArray<TrnHeightRange> ranges;
};

// Walks the samples of a rectangle (x1 and y1 exclusive) in runs: stretches
// of one row within one block. Past the map, sample, block and run end are
// null.
struct TrnHeightReader {
    const TrnHeightTable* table;
    const float* sample;  // the user reads and advances it
    uint32_t x0, y0, x1, y1;
    uint32_t column, row;  // the map sample of the run's first sample
    const float* const* block;
    const float* runEnd;  // the run's last sample
    uint32_t runLength;
};

// Three pointers into one sample block: its start, the current sample and
// one past the 33rd sample of the current row.
struct TrnSampleCursor {
    const float* block;
    const float* current;
    const float* rowEnd;
};

struct TrnChunkKey {
    uint32_t column;
    uint32_t row;
    float x, y;  // the chunk's corner of smallest x and largest y
};

struct TrnChunkBox {
    Vec3 centre;
    Vec3 halfExtents;
    float radius;  // of the enclosing sphere
};

// Positions the reader at a map sample (the table and rectangle set).
void TrnHeightReaderBegin(TrnHeightReader* reader, uint32_t column, uint32_t row);
// The next run; the user calls it when the sample pointer passed run end.
// It does not stop after the rectangle's last row.
void TrnHeightReaderNext(TrnHeightReader* reader);
// The samples of the run that starts at the reader's column: up to the
// chunk's border, and the chunk's column 32 too in the last chunk column
// when the rectangle reaches the map's last sample column.
uint32_t TrnHeightReaderRunLength(const TrnHeightReader* reader);

// Moves the cursor n samples on, row by row at the block's pitch; past row
// 33 it is used up (null). Reads no sample.
void TrnSampleCursorAdvance(TrnSampleCursor* cursor, uint32_t n);

// The segment start + t delta (t in [0, 1]), start relative to the axis of a
// vertical cylinder: lowers best to the smallest z where the segment lies
// inside (both ends inside) or crosses the wall. True when it did either.
bool TrnSegmentCylinderMinZ(float* best, const Vec3& start, const Vec3& delta, float radius);

void TrnChunkBounds(const TrnChunkHeights& heights, TrnChunkBox* out, TrnChunkKey key);
