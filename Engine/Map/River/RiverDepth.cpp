/*
 * Turns the terrain and the stored depth into a grid of floor heights around a reach, and that
 * grid into the reach's flow image. Setup sizes and allocates both buffers, ComputeFrom samples
 * and smooths the grid, and ComputeFlow then reads it through RiFlowSample, so they must run in
 * that order. Heights are stored as bytes between the box's smallest z and m_top, and z grows
 * downward. While m_locked is set, Setup and Release leave the buffers alone.
 */
#include "Engine/Map/River/RiverDepth.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Map/MapModuleApi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

enum : uint32_t {
    RI_FLOW_TEXEL_BYTES = 4,
    RI_FLOW_BYTE_START = 128,  // every flow byte before the sections are drawn
    RI_FLOW_ROWS_AFTER = 6,    // rows beyond the sections' n_l: two repeats and the wrap
};

// The depth grid's kernel and the flow image's.
constexpr RiSmoothKernel RI_DEPTH_GRID_KERNEL = {
    {{0.829f, 1.0f, 0.829f}, {1.0f, 2.0f, 1.0f}, {0.829f, 1.0f, 0.829f}}, 0.107342f};
// The weights add up to 8, and 8 * 0.125 = 1, so an even area keeps its value. The row after the
// texel's own counts less than the row before it.
constexpr RiSmoothKernel RI_FLOW_KERNEL = {
    {{1.0f, 1.0f, 1.0f}, {1.0f, 2.0f, 1.0f}, {0.25f, 0.5f, 0.25f}}, 0.125f};

// value in 0 to 255, rounded to the nearest byte (NaN gives 0).
uint8_t RiDepthNearestByte(float value) {
    if (!(value > 0.0f))
        return 0;
    return uint8_t(MathRoundToUnsigned(std::min(value, 255.0f)));
}

// The floor of value / 24 times 24 (and the ceiling), for the grid's edges.
float RiDepthFloorCell(float value) {
    // Rounds toward minus infinity, so -30 gives -48 and not -24, and the grid's lower edge never
    // falls inside the box.
    return std::floor(value / RIVER_CELL_SIZE) * RIVER_CELL_SIZE;
}
float RiDepthCeilCell(float value) {
    return std::ceil(value / RIVER_CELL_SIZE) * RIVER_CELL_SIZE;
}

// The water depth of a grid byte at a point of height z: 0 to the margin.
float RiFlowWaterDepth(float depth, float z, float margin) {
    return MathClamp(depth - z, 0.0f, margin);
}

// One section of the flow image: its two ends and axes.
struct RiFlowSection {
    Vec3 left;
    Vec3 right;
    Vec3 side;
    Vec3 forward;
};

RiFlowSection RiFlowMakeSection(const Vec3& centre, const Vec3& side, const Vec3& forward,
                                float halfWidth) {
    return {centre - side * halfWidth, centre + side * halfWidth, side, forward};
}

// Section k of the image: the straight part's sections 0 to d run from S to
// E in the reach's frame; the bend's sections d + 1 to n_l + 1 follow the
// bend from E to B, their frame turning toward the next reach's.
RiFlowSection RiFlowSectionAt(const RiReachGeometry& reach, uint32_t k, uint32_t straightCount,
                              uint32_t along) {
    if (k <= straightCount && straightCount > 0) {
        const float t = float(k) / float(straightCount);
        const Vec3 centre = reach.start + (reach.straightEnd - reach.start) * t;
        return RiFlowMakeSection(centre, reach.frame.side, reach.frame.forward, reach.halfWidth);
    }
    // With 10 rows along and a straight count of 7, section 7 lies on E and sections 8 to 11 take
    // the bend at 1/4, 2/4, 3/4 and 1, so E is not drawn twice. The divisor is at least 1 because
    // the straight count is at most along.
    const float t = float(k - straightCount) / float(along + 1 - straightCount);
    const RiSection bend = RiReachBendSection(reach, t);
    return RiFlowMakeSection(bend.centre, bend.side, bend.forward, reach.halfWidth);
}

// The four bytes (B, G, R, A) of a flow texel at a point of a section.
void RiFlowWriteTexel(const RiDepth& depth, const RiFlowSection& section, const Vec3& point,
                      uint8_t* texel) {
    const RiFlowSampleResult sample = RiFlowSample(depth, point);
    texel[0] = RI_FLOW_BYTE_START;
    texel[1] = RiDepthNearestByte(144.0f + 111.0f * MathDot(sample.gradient, section.forward));
    texel[2] = RiDepthNearestByte(128.0f - 127.0f * MathDot(sample.gradient, section.side));
    texel[3] = uint8_t(sample.weight);
}

// Reads the terrain's heights chunk by chunk, asking for a chunk's block only
// when the walk enters another chunk.
class CRiDepthHeightWalk {
public:
    CRiDepthHeightWalk(const MathRect& mapRect, IRiDepthHeights* heights)
        : m_mapRect(mapRect), m_heights(heights) {
        const float width = std::max(mapRect.x1 - mapRect.x0, 0.0f);
        const float height = std::max(mapRect.y1 - mapRect.y0, 0.0f);
        m_extent = {width, height};
        m_tiles[0] = std::max(1u, RiDepthTileCount(width));
        m_tiles[1] = std::max(1u, RiDepthTileCount(height));
    }

    // The height (z down) at (x, y), split into the tile's two triangles as
    // the altitude query does; +infinity where the chunk has no heights.
    float HeightAt(float x, float y) {
        const float offsetX = MathClamp(x - m_mapRect.x0, 0.0f, m_extent.x);
        const float offsetY = MathClamp(m_mapRect.y1 - y, 0.0f, m_extent.y);
        const uint32_t tileX = RiDepthTileIndex(offsetX, m_tiles[0]);
        const uint32_t tileY = RiDepthTileIndex(offsetY, m_tiles[1]);
        const float* block = ChunkBlock(tileX / TRN_CHUNK_CELLS, tileY / TRN_CHUNK_CELLS);
        if (!block)
            return INFINITY;
        const float u = MathClamp(offsetX / TRN_SAMPLE_SPACING - float(tileX), 0.0f, 1.0f);
        const float v = MathClamp(offsetY / TRN_SAMPLE_SPACING - float(tileY), 0.0f, 1.0f);
        // The tile's corners reach one sample past it in both directions, so a block must hold
        // TRN_CHUNK_CELLS + 1 samples each way.
        const float* h0 =
            block + (tileY % TRN_CHUNK_CELLS) * TRN_SAMPLE_PITCH + tileX % TRN_CHUNK_CELLS;
        const float h00 = h0[0], h10 = h0[1];
        const float h01 = h0[TRN_SAMPLE_PITCH], h11 = h0[TRN_SAMPLE_PITCH + 1];
        // Each triangle follows the slopes from its own right-angled corner. With h00 = 0, h10 =
        // 10, h01 = 20 and h11 = 40, u = v = 0.75 gives 40 - 5 - 7.5 = 27.5. On the diagonal, at u
        // = v = 0.5, both formulas give 15, so the halves meet without a step.
        if (u + v < 1.0f)
            return h00 + u * (h10 - h00) + v * (h01 - h00);
        return h11 + (1.0f - u) * (h01 - h11) + (1.0f - v) * (h10 - h11);
    }

private:
    static uint32_t RiDepthTileCount(float extent) {
        const float tiles = std::floor(extent / TRN_SAMPLE_SPACING);
        return tiles > 0.0f ? uint32_t(std::min(tiles, 65536.0f)) : 0u;
    }
    static uint32_t RiDepthTileIndex(float offset, uint32_t tiles) {
        const float tile = std::floor(offset / TRN_SAMPLE_SPACING);
        return tile > 0.0f ? std::min(uint32_t(std::min(tile, 65536.0f)), tiles - 1) : 0u;
    }

    const float* ChunkBlock(uint32_t chunkX, uint32_t chunkY) {
        // A null answer is remembered just like a block. m_haveChunk is needed because chunk (0,
        // 0) equals the initial indices and would otherwise not be asked for at the start.
        if (!m_haveChunk || chunkX != m_chunkX || chunkY != m_chunkY) {
            m_block = m_heights ? m_heights->GetChunkHeights(chunkX, chunkY) : nullptr;
            m_chunkX = chunkX;
            m_chunkY = chunkY;
            m_haveChunk = true;
        }
        return m_block;
    }

    MathRect m_mapRect;
    IRiDepthHeights* m_heights;
    Vec2 m_extent{};
    uint32_t m_tiles[2] = {};
    bool m_haveChunk = false;
    uint32_t m_chunkX = 0;
    uint32_t m_chunkY = 0;
    const float* m_block = nullptr;
};

}  // namespace

// --- Shared -------------------------------------------------------------------------------

float RiDepthFromByte(uint8_t value, float z0, float top) {
    return z0 + (top - z0) * float(value) / 255.0f;
}

uint32_t RiDepthCellIndex(float offset, uint32_t cells) {
    ASSERT(cells > 0);
    const float cell = std::floor(offset / RIVER_CELL_SIZE);
    if (!(cell > 0.0f) || !cells)
        return 0;
    // For 10 cells, an offset of 50 gives cell 2, and 240 or more gives cell 9. The comparison is
    // made in floats, so a huge offset never reaches the cast.
    return cell >= float(cells - 1) ? cells - 1 : uint32_t(cell);
}

uint32_t RiDepthCeilCount(float extent, float spacing, uint32_t maxCount) {
    const float count = std::ceil(extent / spacing);
    if (!(count > 0.0f))
        return 0;
    return count >= float(maxCount) ? maxCount : uint32_t(count);
}

// 0 and 1 give 1, and 9 gives 16. The second test in the loop stops at the top bit, since one more
// shift would give 0 and the loop would not end.
uint32_t RiDepthPow2AtLeast(uint32_t value) {
    uint32_t pow2 = 1;
    while (pow2 < value && pow2 < 0x80000000u)
        pow2 <<= 1;
    return pow2;
}

void RiDepthSmooth(uint8_t* values, uint32_t width, uint32_t height, uint32_t valueBytes,
                   const RiSmoothKernel& kernel) {
    const size_t rowBytes = size_t(width) * valueBytes;
    // Reading from a copy keeps a value's result independent of neighbours already smoothed in
    // this pass.
    const std::vector<uint8_t> before(values, values + rowBytes * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            for (uint32_t byte = 0; byte < valueBytes; ++byte) {
                const size_t self = y * rowBytes + size_t(x) * valueBytes + byte;
                float sum = 0.0f;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int64_t ny = int64_t(y) + dy, nx = int64_t(x) + dx;
                        // A neighbour past the edge counts as the value itself, so the weights
                        // keep their sum and the edges do not fade toward 0.
                        const bool inside = ny >= 0 && ny < int64_t(height) && nx >= 0 &&
                                            nx < int64_t(width);
                        const size_t at =
                            inside ? size_t(ny) * rowBytes + size_t(nx) * valueBytes + byte : self;
                        sum += kernel.weights[dy + 1][dx + 1] * float(before[at]);
                    }
                }
                values[self] = RiDepthNearestByte(kernel.scale * sum);
            }
        }
    }
}

// --- Depth grid ---------------------------------------------------------------------------

Aabb RiDepthGridBox(const Aabb& box) {
    return {{RiDepthFloorCell(box.min.x) - RI_DEPTH_GRID_BORDER,
             RiDepthFloorCell(box.min.y) - RI_DEPTH_GRID_BORDER, box.min.z},
            {RiDepthCeilCell(box.max.x) + RI_DEPTH_GRID_BORDER,
             RiDepthCeilCell(box.max.y) + RI_DEPTH_GRID_BORDER, box.max.z}};
}

RiDepth::~RiDepth() {
    ASSERT(m_locked == false);
    ReleaseBuffers();
}

void RiDepth::Setup(const Aabb& box, const Vec3& start, const Vec3& bendEnd, float width,
                    float depthMargin) {
    // While the vertex job holds the grid, nothing is set up, and the old grid and its sizes stay.
    if (!Release())
        return;
    m_gridBox = RiDepthGridBox(box);
    m_depthMargin = depthMargin;
    m_top = box.max.z + depthMargin;
    m_width = std::max(1u, RiDepthCeilCount(m_gridBox.max.x - m_gridBox.min.x, RIVER_CELL_SIZE, RI_DEPTH_MAX_CELLS));
    m_height = std::max(1u, RiDepthCeilCount(m_gridBox.max.y - m_gridBox.min.y, RIVER_CELL_SIZE, RI_DEPTH_MAX_CELLS));
    // One row more than m_height, zeroed: the smoothing and RiFlowSample both count it in.
    m_cells = static_cast<uint8_t*>(
        MEM_ALLOC_ZERO(MEM_ARENA_ENVIRONMENT, m_width * (m_height + 1), MEM_CATEGORY_UNCATEGORIZED));

    // At least one texel each way, so that the scales stay positive.
    const Vec2 reachLength = {bendEnd.x - start.x, bendEnd.y - start.y};
    m_flowAcross = std::max(1u, RiDepthCeilCount(width, RI_FLOW_CELL, RI_FLOW_MAX_TEXELS));
    m_flowAlong = std::max(1u, RiDepthCeilCount(MathLength(reachLength), RI_FLOW_CELL, RI_FLOW_MAX_TEXELS));
    // Points 0 to m_flowAcross need one texel more than the count: 8 across needs 9 and gets 16,
    // and 20 along needs 26 and gets 32.
    m_flowDims = {RiDepthPow2AtLeast(m_flowAcross + 1),
                  RiDepthPow2AtLeast(m_flowAlong + RI_FLOW_ROWS_AFTER)};
    m_flowBits = GrImageAlloc(GR_FORMAT_ARGB_8888, m_flowDims, 1);
    if (m_flowBits)
        std::memset(m_flowBits[0], RI_FLOW_BYTE_START,
                    size_t(m_flowDims.x) * m_flowDims.y * RI_FLOW_TEXEL_BYTES);
    m_flowScales = {float(m_flowAcross - 1) / float(m_flowDims.x),
                    float(m_flowAlong - 1) / float(m_flowDims.y)};
}

bool RiDepth::Release() {
    // The vertex job still reads and writes the grid: it stays.
    const bool unlocked = m_locked == false;
    ASSERT(m_locked == false);
    if (unlocked)
        ReleaseBuffers();
    return unlocked;
}

void RiDepth::ReleaseBuffers() {
    // The image can be null here after TakeFlowBits, and both pointers after an earlier release.
    // Setting them to null makes ComputeFrom, ComputeFlow and RiFlowSample return early.
    MemFree(m_cells);
    m_cells = nullptr;
    m_width = m_height = 0;
    GrImageFree(m_flowBits);
    m_flowBits = nullptr;
}

void RiDepth::Lock() {
    ASSERT(m_locked == false);
    m_locked.store(true, std::memory_order_release);
}

void RiDepth::Unlock() {
    // The release order publishes the writes made under the lock to a thread that then sees it
    // open.
    m_locked.store(false, std::memory_order_release);
}

uint8_t** RiDepth::TakeFlowBits() {
    uint8_t** bits = m_flowBits;
    // The caller owns the image from here on. A second call gets null until the next Setup, and
    // ComputeFlow does nothing meanwhile.
    m_flowBits = nullptr;
    return bits;
}

void RiDepth::ComputeFrom(const MathRect& mapRect, IRiDepthHeights* heights,
                          const RiDepthFile& fileDepth) {
    if (!m_cells)
        return;
    MathRect rect = MathRectIntersect(
        {m_gridBox.min.x, m_gridBox.min.y, m_gridBox.max.x, m_gridBox.max.y}, mapRect);
    // Keeps the rows' sample points off the cell edges: in a box from 0 to 240 they lie at 239.9,
    // 215.9 and so on down to 23.9, one inside each of the 10 cells.
    rect.x1 -= 0.1f;
    rect.y1 -= 0.1f;
    const bool valid = rect.x0 <= rect.x1 && rect.y0 <= rect.y1;
    ASSERTMSG(valid, "MathRectIsValid(rect)");
    if (!valid)
        return;

    CRiDepthHeightWalk walk(mapRect, heights);
    const float z0 = m_gridBox.min.z;
    const float range = m_top - z0;
    // Every cell whose sample point lies in the clipped box, at most the
    // grid's own rows and columns.
    for (uint32_t row = 0; row < m_height; ++row) {
        const float y = rect.y1 - RIVER_CELL_SIZE * float(row);
        if (y < rect.y0)
            break;
        // The cell is found from the grid's own corner and not from the loop counter, because the
        // clipped rectangle may begin inside the grid. Cells outside the map stay 0 until the
        // smoothing.
        const uint32_t cellRow = RiDepthCellIndex(m_gridBox.max.y - y, m_height);
        for (uint32_t column = 0; column < m_width; ++column) {
            const float x = rect.x0 + RIVER_CELL_SIZE * float(column);
            if (!(x < rect.x1))
                break;
            const uint32_t cellColumn = RiDepthCellIndex(x - m_gridBox.min.x, m_width);
            // With z down the smaller value is the higher floor. Where the terrain has no heights,
            // its infinity leaves the stored depth to decide.
            const float z = std::min(walk.HeightAt(x, y), RiDepthSample(fileDepth, x, y));
            const float fraction = range != 0.0f ? MathClamp((z - z0) / range, 0.0f, 1.0f) : 0.0f;
            // Rounds down: with z0 = 0 and a range of 500, a height of 125 gives 63.75 and so byte
            // 63, which reads back as about 123.5, slightly above the sampled floor.
            m_cells[cellColumn + cellRow * m_width] =
                fraction > 0.0f ? uint8_t(std::floor(255.0f * fraction)) : 0;
        }
    }
    // The extra row joins the pass, as the last sampled row's neighbour.
    RiDepthSmooth(m_cells, m_width, m_height + 1, 1, RI_DEPTH_GRID_KERNEL);
}

void RiDepth::ComputeFlow(const RiReachGeometry& reach) {
    if (!m_flowBits || !m_cells)
        return;
    const uint32_t along = m_flowAlong;
    const uint32_t across = m_flowAcross;
    const float fraction = MathClamp(reach.straightFraction, 0.0f, 1.0f);
    const uint32_t straightCount = std::min(along, uint32_t(std::ceil(fraction * float(along))));
    // Without a straight part there is no section 0, and without a bend the sections end with the
    // straight part. Rows left out keep their start bytes until the smoothing.
    const uint32_t firstSection = straightCount > 0 ? 0 : 1;
    const uint32_t lastSection = straightCount < along ? along + 1 : straightCount;
    const size_t rowBytes = size_t(m_flowDims.x) * RI_FLOW_TEXEL_BYTES;
    uint8_t* image = m_flowBits[0];
    for (uint32_t k = firstSection; k <= lastSection; ++k) {
        const RiFlowSection section = RiFlowSectionAt(reach, k, straightCount, along);
        for (uint32_t j = 0; j <= across; ++j) {
            const float t = float(j) / float(across);
            const Vec3 point = section.left * (1.0f - t) + section.right * t;
            RiFlowWriteTexel(*this, section, point, image + k * rowBytes + j * RI_FLOW_TEXEL_BYTES);
        }
    }
    // Covers the whole image, padding included, and comes before the copies so that the repeated
    // rows equal their sources exactly.
    RiDepthSmooth(image, m_flowDims.x, m_flowDims.y, RI_FLOW_TEXEL_BYTES, RI_FLOW_KERNEL);
    std::memcpy(image + (along + 2) * rowBytes, image + (along + 1) * rowBytes, rowBytes);
    // The last two rows repeat row 0, so filtering that wraps past the end finds matching texels.
    // The height is at least along + 6, which keeps them clear of row along + 2.
    std::memcpy(image + (m_flowDims.y - 2) * rowBytes, image, rowBytes);
    std::memcpy(image + (m_flowDims.y - 1) * rowBytes, image, rowBytes);
}

RiFlowSampleResult RiFlowSample(const RiDepth& depth, const Vec3& point) {
    const Aabb& box = depth.GetGridBox();
    const uint8_t* cells = depth.GetCells();
    const uint32_t width = depth.GetWidth();
    if (!cells)
        return {{0.0f, 0.0f, -1.0f}, 0};
    // A point past the grid takes its nearest cell.
    const uint32_t column = RiDepthCellIndex(point.x - box.min.x, width);
    const uint32_t row = RiDepthCellIndex(box.max.y - point.y, depth.GetHeight() + 1);
    const int64_t count = int64_t(width) * (depth.GetHeight() + 1);
    const int64_t c = column + int64_t(row) * width;
    const float top = depth.GetTop();
    const float m = RiDepthFromByte(cells[c], box.min.z, top);
    // Past the start or end of the array a neighbour counts as the cell itself, which makes the
    // difference one-sided.
    const auto depthAt = [&](int64_t index) {
        return index >= 0 && index < count ? RiDepthFromByte(cells[index], box.min.z, top) : m;
    };
    const float margin = depth.GetDepthMargin();
    const auto water = [&](int64_t index) {
        return RiFlowWaterDepth(depthAt(index), point.z, margin);
    };
    // The neighbours are 48 units apart but the difference is divided by 24, which doubles the
    // slope; the -2 doubles the upward part to match. Rows run down from the largest y, so c -
    // width lies at greater y. Water 30 deep at c + 1 and 6 at c - 1, with no change in y, gives
    // (1, 0, -2) before normalizing.
    Vec3 gradient = {(water(c + 1) - water(c - 1)) / RIVER_CELL_SIZE,
                     (water(c - width) - water(c + width)) / RIVER_CELL_SIZE, -2.0f};
    MathNormalizeSafeInPlace(&gradient, 1e-6f);
    // Water up to 3 units deep gets no weight. With 23 units and a margin of 40, 20 / 40 gives
    // 127.
    const float above = m - point.z - 3.0f;
    const uint32_t weight =
        above > 0.0f ? uint32_t(std::floor(255.0f * std::min(above / margin, 1.0f))) : 0u;
    return {gradient, weight};
}
