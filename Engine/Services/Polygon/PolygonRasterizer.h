#pragma once
// A tiled rasterizer of polygons given as integer edges into a one-bit
// coverage mask, copied into an 8-bit image (255 where covered). Edges count
// signed crossings per pixel in tiles of TILE_CX x TILE_CY pixels (3-bit
// counters, bit-sliced over 64-bit row masks); a fill resolves the touched
// tiles left to right into 8 x 8 block masks. A pixel is covered when an odd
// number of columns up to and including its own, counted from the left, hold
// a non-zero net crossing count in its row. So a clockwise square from
// (10, 10) to (20, 20) covers 10 <= x < 20, 10 <= y < 20, and polygons that
// share an edge (drawn in opposite directions) neither gap nor overlap.

#include "Core/Collections/Array.h"

#include <cstddef>
#include <cstdint>

struct PolygonRasterPoint {
    int32_t x, y;
    bool operator==(const PolygonRasterPoint&) const = default;
};

struct PolygonRasterDims {
    uint32_t x, y;
    bool operator==(const PolygonRasterDims&) const = default;
};

class CPolygonRasterizer {
public:
    enum : uint32_t {
        TILE_CX = 32,
        TILE_CY = 64,
        BLOCK_SIZE = 8,
        MAX_SIDE = 32768,  // the largest raster side that Init accepts
    };

    CPolygonRasterizer();

    // Sizes the raster (the arrays only grow) and clears everything. A width
    // that is not a multiple of TILE_CX, a height that is not a multiple of
    // TILE_CY or a side above MAX_SIDE is refused (assertion, Error line,
    // false) and leaves an empty raster that draws nothing.
    bool Init(const PolygonRasterDims& dims);
    bool Resize(const PolygonRasterDims& dims) { return Init(dims); }

    // Clips the edge to the raster and stores it (y grows downward; the edge
    // runs downward when p0.y < p1.y). Edges left of the raster are kept on
    // column 0; parts right of it, above it and below it are dropped, the
    // right part cut at column W - 1 and the lower one at row H - 1.
    void AddEdge(const PolygonRasterPoint& p0, const PolygonRasterPoint& p1);
    // Draws the stored edges, resolves the tiles into the block masks (which
    // only gain bits until Clear) and empties the edges.
    void Fill();
    // Writes 255 to every covered pixel of the width x height image (row
    // major, stride width); other bytes keep their value. An image smaller
    // than the raster is refused (assertion, nothing written).
    void CopyToImage(uint8_t* image, size_t bytes) const;
    // Zeroes the masks and empties the edges.
    void Clear();

    const PolygonRasterDims& GetDims() const { return m_dims; }
    // The mask of the 8 x 8 block at block column bx, block row by: bit
    // 8 k + j is the pixel at column k, row j of the block. 0 outside.
    uint64_t GetBlockMask(uint32_t bx, uint32_t by) const;
    unsigned GetEdgeCount() const { return m_edges.Count() / 2; }

private:
    // Per column of a tile, a 3-bit counter per row as three bit planes.
    struct TileAccum {
        uint64_t planes[TILE_CX][3];
    };

    void ClipEdge(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool down);
    void ClipEdgeRows(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool down);
    void StoreEdge(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool down);
    void DrawEdge(const PolygonRasterPoint& p0, const PolygonRasterPoint& p1);
    void ResolveTileRow(uint32_t tileRow, uint32_t tileX0, uint32_t tileX1);
    void ResolveTile(uint32_t tileRow, uint32_t tileColumn, uint64_t* carry);

    TFArray<uint64_t> m_blockMasks;
    TFArray<TileAccum> m_tileAccum;
    TFArray<uint32_t> m_tileTouched;
    TFArray<PolygonRasterPoint> m_edges;
    // The range of the drawn edges' coordinates; the minimum starts past
    // every coordinate, so a fill resolves from the first tile an edge
    // reached rather than from tile (0, 0).
    PolygonRasterDims m_dirtyMin = {UINT32_MAX, UINT32_MAX};
    PolygonRasterDims m_dirtyMax = {};
    PolygonRasterDims m_dims = {};
};
