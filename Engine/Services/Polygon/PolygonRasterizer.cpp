// The tiled polygon rasterizer: edge clipping, crossing counters, tile
// resolution into block masks and the copy into an 8-bit image.

#include "Engine/Services/Polygon/PolygonRasterizer.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr unsigned POLYGON_RASTER_EDGE_GROWTH = 32;

template <class T>
void PolygonRasterZero(TFArray<T>* array) {
    if (array->Count())
        std::memset(static_cast<void*>(array->Ptr()), 0, size_t(array->Count()) * sizeof(T));
}

// Sizes the array to count elements, all zero; the capacity only grows.
template <class T>
void PolygonRasterSize(TFArray<T>* array, unsigned count) {
    array->SetCount(count);
    PolygonRasterZero(array);
}

// Adds 1 (modulo 8) to the counter of the row bit m, bit-sliced.
void PolygonRasterIncrement(uint64_t* planes, uint64_t m) {
    const uint64_t carry0 = planes[0] & m;
    planes[2] ^= carry0 & planes[1];
    planes[1] ^= carry0;
    planes[0] ^= m;
}

// Subtracts 1 (modulo 8) from the counter of the row bit m, bit-sliced.
void PolygonRasterDecrement(uint64_t* planes, uint64_t m) {
    const uint64_t borrow0 = m & ~planes[0];
    planes[2] ^= borrow0 & ~planes[1];
    planes[1] ^= borrow0;
    planes[0] ^= m;
}

// Transposes an 8 x 8 matrix of bytes: byte r of word k goes to byte k of
// word r (halves, then quarters, then bytes change places).
void PolygonRasterTranspose(uint64_t (&words)[8]) {
    for (unsigned k = 0; k < 4; ++k) {
        const uint64_t t = ((words[k] >> 32) ^ words[k + 4]) & 0x00000000FFFFFFFFull;
        words[k] ^= t << 32;
        words[k + 4] ^= t;
    }
    for (const unsigned k : {0u, 1u, 4u, 5u}) {
        const uint64_t t = ((words[k] >> 16) ^ words[k + 2]) & 0x0000FFFF0000FFFFull;
        words[k] ^= t << 16;
        words[k + 2] ^= t;
    }
    for (const unsigned k : {0u, 2u, 4u, 6u}) {
        const uint64_t t = ((words[k] >> 8) ^ words[k + 1]) & 0x00FF00FF00FF00FFull;
        words[k] ^= t << 8;
        words[k + 1] ^= t;
    }
}

// No edge drawn: the minimum lies past every maximum.
constexpr PolygonRasterDims POLYGON_RASTER_NO_DIRT = {UINT32_MAX, UINT32_MAX};

}  // namespace

CPolygonRasterizer::CPolygonRasterizer() {
    m_edges.SetGrowSize(POLYGON_RASTER_EDGE_GROWTH);
}

bool CPolygonRasterizer::Init(const PolygonRasterDims& dims) {
    ASSERTMSG(dims.x % TILE_CX == 0, "dims.x % TILE_CX == 0");
    ASSERTMSG(dims.y % TILE_CY == 0, "dims.y % TILE_CY == 0");
    const bool fits = dims.x % TILE_CX == 0 && dims.y % TILE_CY == 0 && dims.x <= MAX_SIDE && dims.y <= MAX_SIDE;
    if (!fits)
        LogMsg(LOG_SEVERITY_ERROR,
               "Polygon rasterizer: The size %u x %u is not a whole number of %u x %u tiles of at most %u a side; "
               "the raster is left empty",
               dims.x, dims.y, unsigned(TILE_CX), unsigned(TILE_CY), unsigned(MAX_SIDE));
    // A refused size would leave edges past the tiles: the raster is empty.
    m_dims = fits ? dims : PolygonRasterDims{};
    PolygonRasterSize(&m_blockMasks, (m_dims.x / BLOCK_SIZE) * (m_dims.y / BLOCK_SIZE));
    PolygonRasterSize(&m_tileAccum, (m_dims.x / TILE_CX) * (m_dims.y / TILE_CY));
    PolygonRasterSize(&m_tileTouched, (m_dims.x / TILE_CX) * (m_dims.y / TILE_CY));
    m_edges.Trim(0);
    m_dirtyMin = POLYGON_RASTER_NO_DIRT;
    m_dirtyMax = {};
    return fits;
}

void CPolygonRasterizer::AddEdge(const PolygonRasterPoint& p0, const PolygonRasterPoint& p1) {
    ClipEdge(p0.x, p0.y, p1.x, p1.y, p0.y < p1.y);
}

// Coordinates in 64 bits: the products of the cuts overflow 32 bits for
// edges of far-away points. Every cut lies between its edge's ends, so the
// stored points fit 32 bits again.
void CPolygonRasterizer::ClipEdge(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool down) {
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int64_t width = m_dims.x;
    if (x1 < 0) {
        // Coverage is counted from the left: such an edge counts on column 0.
        ClipEdge(0, y0, 0, y1, down);
        return;
    }
    if (x0 < 0) {
        const int64_t yc = y0 - x0 * (y1 - y0) / (x1 - x0);
        ClipEdge(0, y0, 0, yc, down);
        ClipEdge(0, yc, x1, y1, down);
        return;
    }
    if (x0 >= width)
        return;
    if (x1 >= width) {
        const int64_t y = y0 + (y1 - y0) * (width - 1 - x0) / (x1 - x0);
        ClipEdge(x0, y0, width - 1, y, down);
        return;
    }
    ClipEdgeRows(x0, y0, x1, y1, down);
}

void CPolygonRasterizer::ClipEdgeRows(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool down) {
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int64_t height = m_dims.y;
    if (y1 < 0 || y0 >= height)
        return;
    if (y0 < 0) {
        const int64_t x = x0 - y0 * (x1 - x0) / (y1 - y0);
        ClipEdgeRows(x, 0, x1, y1, down);
        return;
    }
    if (y1 >= height) {
        const int64_t x = x0 + (x1 - x0) * (height - 1 - y0) / (y1 - y0);
        ClipEdgeRows(x0, y0, x, height - 1, down);
        return;
    }
    StoreEdge(x0, y0, x1, y1, down);
}

void CPolygonRasterizer::StoreEdge(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool down) {
    const PolygonRasterPoint top = {int32_t(x0), int32_t(y0)};
    const PolygonRasterPoint bottom = {int32_t(x1), int32_t(y1)};
    m_edges.Add(down ? top : bottom);
    m_edges.Add(down ? bottom : top);
}

void CPolygonRasterizer::DrawEdge(const PolygonRasterPoint& p0, const PolygonRasterPoint& p1) {
    ASSERTMSG(uint32_t(p0.x) < m_dims.x, "p0.x < m_dims.x");
    ASSERTMSG(uint32_t(p1.x) < m_dims.x, "p1.x < m_dims.x");
    ASSERTMSG(uint32_t(p0.y) < m_dims.y, "p0.y < m_dims.y");
    ASSERTMSG(uint32_t(p1.y) < m_dims.y, "p1.y < m_dims.y");
    if (uint32_t(p0.x) >= m_dims.x || uint32_t(p1.x) >= m_dims.x || uint32_t(p0.y) >= m_dims.y ||
        uint32_t(p1.y) >= m_dims.y)
        return;
    const bool down = p0.y < p1.y;
    const PolygonRasterPoint& upper = down ? p0 : p1;
    const PolygonRasterPoint& lower = down ? p1 : p0;
    m_dirtyMin = {std::min({m_dirtyMin.x, uint32_t(p0.x), uint32_t(p1.x)}),
                  std::min({m_dirtyMin.y, uint32_t(p0.y), uint32_t(p1.y)})};
    m_dirtyMax = {std::max({m_dirtyMax.x, uint32_t(p0.x), uint32_t(p1.x)}),
                  std::max({m_dirtyMax.y, uint32_t(p0.y), uint32_t(p1.y)})};
    const uint32_t tilesPerRow = m_dims.x / TILE_CX;
    TileAccum* tiles = m_tileAccum.Ptr();
    uint32_t* touched = m_tileTouched.Ptr();
    int32_t x = upper.x;
    const int32_t dx = lower.x > upper.x ? lower.x - upper.x : upper.x - lower.x;
    const int32_t dy = lower.y - upper.y;
    const int32_t sx = lower.x > upper.x ? 1 : -1;
    int32_t err = 0;
    // The lower end's row is not drawn.
    for (int32_t y = upper.y; y < lower.y; ++y) {
        const uint32_t tile = uint32_t(y) / TILE_CY * tilesPerRow + uint32_t(x) / TILE_CX;
        touched[tile] = 1;
        uint64_t* planes = tiles[tile].planes[uint32_t(x) % TILE_CX];
        const uint64_t row = uint64_t(1) << (uint32_t(y) % TILE_CY);
        if (down)
            PolygonRasterIncrement(planes, row);
        else
            PolygonRasterDecrement(planes, row);
        err += dx;
        while (err >= dy) {
            x += sx;
            err -= dy;
        }
    }
}

void CPolygonRasterizer::Fill() {
    const unsigned edgeCount = m_edges.Count() / 2;
    const PolygonRasterPoint* edges = m_edges.Ptr();
    for (unsigned i = 0; i < edgeCount; ++i)
        DrawEdge(edges[2 * i], edges[2 * i + 1]);
    m_edges.Trim(0);
    const uint32_t tilesX = m_dims.x / TILE_CX;
    const uint32_t tilesY = m_dims.y / TILE_CY;
    const bool drawn = m_dirtyMin.x <= m_dirtyMax.x;
    const uint32_t x0 = m_dirtyMin.x / TILE_CX;
    const uint32_t y0 = m_dirtyMin.y / TILE_CY;
    const uint32_t x1 = m_dirtyMax.x / TILE_CX;
    const uint32_t y1 = m_dirtyMax.y / TILE_CY;
    m_dirtyMin = POLYGON_RASTER_NO_DIRT;
    m_dirtyMax = {};
    // Nothing drawn (an empty raster draws nothing): no tile to resolve.
    if (!drawn || !tilesX || !tilesY)
        return;
    ASSERTMSG(x1 < tilesX, "x1 < m_dims.x / TILE_CX");
    ASSERTMSG(y1 < tilesY, "y1 < m_dims.y / TILE_CY");
    if (x1 >= tilesX || y1 >= tilesY)
        return;
    for (uint32_t tileRow = y0; tileRow <= y1; ++tileRow)
        ResolveTileRow(tileRow, x0, x1);
}

// Resolves the tiles x0 to x1 of the row, and on while a covered span runs
// on: an outline reaching past the right border may cross the last column
// only above or below the raster, leaving no edge in the tiles it covers.
void CPolygonRasterizer::ResolveTileRow(uint32_t tileRow, uint32_t x0, uint32_t x1) {
    const uint32_t tilesX = m_dims.x / TILE_CX;
    uint64_t carry = 0;
    for (uint32_t tileColumn = x0; tileColumn < tilesX && (tileColumn <= x1 || carry); ++tileColumn)
        ResolveTile(tileRow, tileColumn, &carry);
}

void CPolygonRasterizer::ResolveTile(uint32_t tileRow, uint32_t tileColumn, uint64_t* carry) {
    const uint32_t tile = tileRow * (m_dims.x / TILE_CX) + tileColumn;
    uint32_t& touched = m_tileTouched.Ptr()[tile];
    if (!touched && !*carry)
        return;
    TileAccum& accum = m_tileAccum.Ptr()[tile];
    const uint32_t blocksPerRow = m_dims.x / BLOCK_SIZE;
    uint64_t* blocks = m_blockMasks.Ptr() + size_t(tileRow) * BLOCK_SIZE * blocksPerRow + tileColumn * 4;
    uint64_t inside = *carry;
    for (uint32_t blockColumn = 0; blockColumn < TILE_CX / BLOCK_SIZE; ++blockColumn) {
        // The block column's 8 columns of 64 rows; byte r of column k holds
        // rows 8 r to 8 r + 7, which the transpose makes byte k of block row r.
        uint64_t masks[BLOCK_SIZE];
        for (uint32_t k = 0; k < BLOCK_SIZE; ++k) {
            uint64_t* planes = accum.planes[blockColumn * BLOCK_SIZE + k];
            inside ^= planes[0] | planes[1] | planes[2];
            masks[k] = inside;
            // The counters are read once: the tile is cleared as it goes.
            planes[0] = planes[1] = planes[2] = 0;
        }
        PolygonRasterTranspose(masks);
        for (uint32_t r = 0; r < BLOCK_SIZE; ++r)
            blocks[size_t(r) * blocksPerRow + blockColumn] |= masks[r];
    }
    *carry = inside;
    touched = 0;
}

void CPolygonRasterizer::CopyToImage(uint8_t* image, size_t bytes) const {
    if (m_dims.y < BLOCK_SIZE)
        return;
    ASSERTMSG(image && bytes >= size_t(m_dims.x) * m_dims.y, "image && bytes >= m_dims.x * m_dims.y");
    if (!image || bytes < size_t(m_dims.x) * m_dims.y)
        return;
    const uint32_t blocksPerRow = m_dims.x / BLOCK_SIZE;
    const uint32_t blockRows = m_dims.y / BLOCK_SIZE;
    for (uint32_t by = 0; by < blockRows; ++by) {
        for (uint32_t bx = 0; bx < blocksPerRow; ++bx) {
            const uint64_t mask = m_blockMasks.Ptr()[size_t(by) * blocksPerRow + bx];
            if (!mask)
                continue;
            uint8_t* corner = image + (size_t(by) * BLOCK_SIZE * m_dims.x + size_t(bx) * BLOCK_SIZE);
            for (uint32_t row = 0; row < BLOCK_SIZE; ++row) {
                // Bit 0 of byte k is the row's pixel in column k; times 255
                // each byte becomes 0 or 255, which OR-ed in sets the covered
                // pixels and keeps the others.
                const uint64_t covered = ((mask >> row) & 0x0101010101010101ull) * 0xFF;
                uint8_t* pixels = corner + size_t(row) * m_dims.x;
                uint64_t bytes = 0;
                std::memcpy(&bytes, pixels, sizeof bytes);
                bytes |= covered;
                std::memcpy(pixels, &bytes, sizeof bytes);
            }
        }
    }
}

void CPolygonRasterizer::Clear() {
    PolygonRasterZero(&m_blockMasks);
    m_edges.Trim(0);
}

uint64_t CPolygonRasterizer::GetBlockMask(uint32_t bx, uint32_t by) const {
    const uint32_t blocksPerRow = m_dims.x / BLOCK_SIZE;
    if (bx >= blocksPerRow || by >= m_dims.y / BLOCK_SIZE)
        return 0;
    return m_blockMasks.Ptr()[size_t(by) * blocksPerRow + bx];
}
