/*
 * Checks the river's depth grid, file depth and flow image against slow, written-out versions of
 * the same sums. CRiTestHeights supplies terrain from a formula, RiTestLoadFileDepth an encoded
 * depth image, and the RiTest functions work out the bytes the module has to match exactly. Setup
 * comes first because it fixes the dims, ComputeFrom then fills the grid, and ComputeFlow samples
 * that smoothed grid. The last tests cover the lock, the depth file's path and reading the file
 * through Poll. z grows downward here, so the smaller of two z values is the higher ground.
 */
#include "Engine/Map/River/RiverDepth.h"

#include "Core/Basics/MathRound.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/MapObject.h"
#include "Services/FileUtil/FileUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestEnvVar.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"
#include "Tests/TestText.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A map of 2 x 2 chunks around the origin whose heights come from a formula
// of the sample's column and row (rows from the north edge).
constexpr MathRect RI_TEST_MAP_RECT = {-3072.0f, -3072.0f, 3072.0f, 3072.0f};

// Heights run from -40 to 10.5 in quarter steps, which floats hold exactly, and jump between
// neighbours so that a wrong row, column or triangle shows. Column 1, row 1 gives 128 % 50 = 28,
// less 40, plus 0.25: -11.75.
float RiTestSampleHeight(uint32_t column, uint32_t row) {
    return float((column * 37 + row * 91) % 50) - 40.0f + 0.25f * float(column % 7);
}

// Serves the formula's heights chunk by chunk and records the order of the requests, so that a
// test can tell a walk that keeps its chunk from one that fetches it again for each sample.
class CRiTestHeights final : public IRiDepthHeights {
public:
    // Columns and rows count over the whole map, so the formula runs on from one chunk into the
    // next without a seam. Floats of a block that hold no sample stay NAN instead of passing for a
    // plausible height.
    CRiTestHeights() {
        for (uint32_t chunkY = 0; chunkY < 2; ++chunkY) {
            for (uint32_t chunkX = 0; chunkX < 2; ++chunkX) {
                std::vector<float>& block = m_blocks[chunkY * 2 + chunkX];
                block.assign(TRN_CHUNK_BLOCK_FLOATS, NAN);
                for (uint32_t row = 0; row < TRN_CHUNK_SAMPLES; ++row) {
                    for (uint32_t column = 0; column < TRN_CHUNK_SAMPLES; ++column) {
                        block[row * TRN_SAMPLE_PITCH + column] = RiTestSampleHeight(
                            chunkX * TRN_CHUNK_CELLS + column, chunkY * TRN_CHUNK_CELLS + row);
                    }
                }
            }
        }
    }

    const float* GetChunkHeights(uint32_t chunkX, uint32_t chunkY) override {
        // The walk asks again only when it has entered another chunk.
        if (!m_asked.empty()) {
            // A chunk may be asked for again later, as on the next row of a box that crosses a
            // chunk edge, but not twice in succession.
            EXPECT_NE(m_asked.back(), chunkY * 2 + chunkX);
        }
        // Recorded before the range check, so requests past the 2 x 2 chunks count as well.
        m_asked.push_back(chunkY * 2 + chunkX);
        return chunkX < 2 && chunkY < 2 ? m_blocks[chunkY * 2 + chunkX].data() : nullptr;
    }

    // Chunk indices, row times 2 plus column, in the order asked. The list is not cleared between
    // computations, so a second ComputeFrom with the same object must not begin in the chunk where
    // the first one ended.
    std::vector<uint32_t> m_asked;

private:
    // Indexed like m_asked, with row 0 at the north edge of the map.
    std::vector<float> m_blocks[4];
};

// The terrain's height at a point straight from the formula.
float RiTestTerrainHeight(float x, float y) {
    // Points past the map take the height at its edge. Offsets run east from x0 and south from y1,
    // because the sample rows start in the north.
    const float offsetX = std::clamp(x - RI_TEST_MAP_RECT.x0, 0.0f, 6144.0f);
    const float offsetY = std::clamp(RI_TEST_MAP_RECT.y1 - y, 0.0f, 6144.0f);
    // The limit of 63 matters on the far edge: an offset of 6144 would be tile 64, but becomes
    // tile 63 with u = 1, which still lands on the last sample.
    const uint32_t tileX = std::min(uint32_t(offsetX / 96.0f), 63u);
    const uint32_t tileY = std::min(uint32_t(offsetY / 96.0f), 63u);
    const float u = offsetX / 96.0f - float(tileX);
    const float v = offsetY / 96.0f - float(tileY);
    const float h00 = RiTestSampleHeight(tileX, tileY), h10 = RiTestSampleHeight(tileX + 1, tileY);
    const float h01 = RiTestSampleHeight(tileX, tileY + 1);
    const float h11 = RiTestSampleHeight(tileX + 1, tileY + 1);
    // Each tile is two triangles split along the diagonal from h10 to h01, and on that diagonal
    // both formulas agree. At 24 east and 24 south of the map's corner u = v = 0.25, with h00 =
    // -40, h10 = -2.75 and h01 = 1, so the height is -40 + 9.3125 + 10.25 = -20.4375.
    if (u + v < 1.0f)
        return h00 + u * (h10 - h00) + v * (h01 - h00);
    return h11 + (1.0f - u) * (h01 - h11) + (1.0f - v) * (h10 - h11);
}

// The smoothing pass written out: a grid padded by copies of each value's
// own byte wherever its neighbour would lie outside.
std::vector<uint8_t> RiTestSmooth(const std::vector<uint8_t>& values, uint32_t width,
                                  uint32_t height, uint32_t valueBytes, const float (&kernel)[3][3],
                                  float scale) {
    // The result goes to a second buffer, so each sum reads only unsmoothed neighbours. The bytes
    // of a value are smoothed separately, each with the same byte of its neighbours.
    std::vector<uint8_t> out(values.size());
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            for (uint32_t b = 0; b < valueBytes; ++b) {
                const uint8_t self = values[(y * width + x) * valueBytes + b];
                float sum = 0.0f;
                for (int ky = 0; ky < 3; ++ky) {
                    for (int kx = 0; kx < 3; ++kx) {
                        const int ny = int(y) + ky - 1, nx = int(x) + kx - 1;
                        const bool outside = ny < 0 || nx < 0 || ny >= int(height) || nx >= int(width);
                        // Standing in for an outside neighbour with the value itself keeps the
                        // edges from darkening: a 1 x 1 image of 13 stays 13.
                        const uint8_t value = outside ? self : values[(ny * width + nx) * valueBytes + b];
                        sum += kernel[ky][kx] * float(value);
                    }
                }
                // Clamped before rounding, since a sum past 255 would wrap when cast to a byte.
                const float scaled = std::clamp(scale * sum, 0.0f, 255.0f);
                out[(y * width + x) * valueBytes + b] = uint8_t(MathRoundToUnsigned(scaled));
            }
        }
    }
    return out;
}

// The weights add up to 9.316, and times the scale 0.107342 that is 1 to within rounding, so a
// flat grid keeps its bytes.
constexpr float RI_TEST_GRID_KERNEL[3][3] = {{0.829f, 1, 0.829f}, {1, 2, 1}, {0.829f, 1, 0.829f}};
// The weights add up to 8, matched by the scale 0.125. The row before counts 3 in all and the row
// after only 1, so values are carried toward higher rows more than back.
constexpr float RI_TEST_FLOW_KERNEL[3][3] = {{1, 1, 1}, {1, 2, 1}, {0.25f, 0.5f, 0.25f}};

// The depth grid written out: each sample point of the grid box clipped to
// the map (far edges less 0.1), stepping 24 from the top-left corner.
std::vector<uint8_t> RiTestExpectedGrid(const RiDepth& depth, const RiDepthFile& file) {
    const Aabb& box = depth.GetGridBox();
    const uint32_t width = depth.GetWidth(), height = depth.GetHeight();
    // The grid has one row more than GetHeight(). For a box inside the map that row gets no
    // sample, as its y would lie 0.1 below the bottom edge; it holds 0 until the smoothing mixes
    // in the row above.
    std::vector<uint8_t> cells(size_t(width) * (height + 1), 0);
    const float left = std::max(box.min.x, RI_TEST_MAP_RECT.x0);
    const float bottom = std::max(box.min.y, RI_TEST_MAP_RECT.y0);
    // The 0.1 keeps samples off the far edges. Starting exactly on a row's border would leave the
    // row to rounding, while 0.1 / 24 falls clearly in row 0 and each further step of 24 in the
    // next.
    const float right = std::min(box.max.x, RI_TEST_MAP_RECT.x1) - 0.1f;
    const float top = std::min(box.max.y, RI_TEST_MAP_RECT.y1) - 0.1f;
    for (uint32_t i = 0; top - 24.0f * float(i) >= bottom; ++i) {
        const float y = top - 24.0f * float(i);
        // Columns past the map are not reached. For a grid box from 2832 to 3360 the last x is
        // 3048, so columns 0 to 9 are filled and 10 to 21 stay 0.
        for (uint32_t j = 0; left + 24.0f * float(j) < right; ++j) {
            const float x = left + 24.0f * float(j);
            // Cells are counted from the whole grid box, not from its part on the map, so a box
            // cut by the north or west edge starts filling at a later row or column.
            const uint32_t column = uint32_t(std::floor((x - box.min.x) / 24.0f));
            const uint32_t row = uint32_t(std::floor((box.max.y - y) / 24.0f));
            // The smaller z is the higher ground. A file depth without data answers with GetTop(),
            // the largest z the grid can hold, and so leaves the terrain to decide.
            const float z = std::min(RiTestTerrainHeight(x, y), RiDepthSample(file, x, y));
            // Byte 0 stands for box.min.z and 255 for GetTop(); heights outside that range are
            // clamped. With a range from -80 to 4, a height of -10 is 70 / 84 of the way and gives
            // floor(212.5) = 212.
            const float fraction = std::clamp((z - box.min.z) / (depth.GetTop() - box.min.z), 0.0f, 1.0f);
            cells.at(column + row * width) = uint8_t(std::floor(255.0f * fraction));
        }
    }
    return RiTestSmooth(cells, width, height + 1, 1, RI_TEST_GRID_KERNEL, 0.107342f);
}

// The flow sample written out.
RiFlowSampleResult RiTestFlowSample(const RiDepth& depth, const Vec3& p) {
    const Aabb& box = depth.GetGridBox();
    const int64_t width = depth.GetWidth(), count = width * (depth.GetHeight() + 1);
    // A point outside the grid uses the nearest cell on its edge. Rows may go up to GetHeight()
    // itself, because of the extra row.
    const int64_t column = std::min<int64_t>(int64_t(std::floor(std::max(p.x - box.min.x, 0.0f) / 24.0f)), width - 1);
    const int64_t row = std::min<int64_t>(int64_t(std::floor(std::max(box.max.y - p.y, 0.0f) / 24.0f)),
                                          depth.GetHeight());
    const int64_t c = column + row * width;
    const auto depthOf = [&](int64_t index) {
        // Neighbours are found by flat index: only one before the first or after the last cell
        // falls back to the point's own cell, while c + 1 in a last column is the first cell of
        // the next row.
        const uint8_t b = depth.GetCells()[index >= 0 && index < count ? index : c];
        return box.min.z + (depth.GetTop() - box.min.z) * float(b) / 255.0f;
    };
    // Ground above the point counts as no water and depth past 24 adds nothing, so each difference
    // below stays between -1 and 1.
    const auto water = [&](int64_t index) { return std::clamp(depthOf(index) - p.z, 0.0f, 24.0f); };
    // The differences span two cells, 48, but are divided by 24, so -2 is the matching z for a
    // plain slope. It also keeps the vector from having no length.
    Vec3 g = {(water(c + 1) - water(c - 1)) / 24.0f, (water(c - width) - water(c + width)) / 24.0f, -2.0f};
    MathNormalizeSafeInPlace(&g, 1e-6f);
    // The first 3 units of water give no weight and the next 24 raise it to 255. At a depth of 15
    // it is floor(255 * 12 / 24) = 127.
    const float above = depthOf(c) - p.z - 3.0f;
    return {g, above <= 0.0f ? 0u : uint32_t(std::floor(255.0f * std::min(above / 24.0f, 1.0f)))};
}

// A file depth whose image is read from encoded bytes: a shallow bank
// across the middle of the box, deep elsewhere.
void RiTestLoadFileDepth(RiDepthFile* file, const Aabb& box) {
    // Setup has to come first: the image's dims are derived from the box, and LoadImage expects an
    // image of those dims.
    file->Setup(box, RIVER_DEPTH_MARGIN);
    const ImgDims dims = file->GetTexDims();
    std::vector<uint8_t> bits(size_t(dims.x) * dims.y);
    for (uint32_t y = 0; y < dims.y; ++y) {
        for (uint32_t x = 0; x < dims.x; ++x)
            bits[y * dims.x + x] = uint8_t(x == dims.x / 2 ? 20 : 200 + (y % 40));
    }
    TFArray<uint8_t> bytes;
    // A failed ASSERT only leaves this function, so the calling test runs on with a file depth
    // that has no data; its own checks then fail too.
    ASSERT_TRUE(RiDepthFileEncode(bits.data(), dims, &bytes));
    ASSERT_TRUE(file->LoadImage(bytes.Ptr(), bytes.Count()));
}

// 1,200 by 700 in size, which gives a 64 x 32 depth image. The z range used throughout is -80 to
// 4, the box's far z plus 24, hence the 84 in the expected values.
constexpr Aabb RI_TEST_BOX = {{-500.0f, -300.0f, -80.0f}, {700.0f, 400.0f, -20.0f}};

// The map's file table for the paths.
class RiverDepthFiles : public testing::Test {
protected:
    // Taken and released around each test of this fixture. Tests that load their image from
    // memory, or none at all, use plain TEST and do without the table.
    void SetUp() override { MapFileTableAcquire(); }
    void TearDown() override { MapFileTableRelease(); }
};

}  // namespace

// The sizes follow the box: the file depth's image, the grid's box and dims,
// and the flow image with its texel scales.
TEST(RiverDepth, SizesFollowTheBox) {
    // Image dims are floor(size / 24) + 1, rounded up to a power of two: 200 gives 9 and then 16,
    // 48 gives 3 and then 4, and an empty box 1. The grid's x edges are rounded outward to
    // multiples of 24 and widened by 48, so 10 to 210 becomes -48 to 264, or 13 cells.
    const struct {
        Aabb box;
        ImgDims texDims;
        float gridX0, gridX1;
        uint32_t gridWidth;
    } cases[] = {
        {{{0, 0, 0}, {200, 500, 10}}, {16, 32}, -48, 264, 13},
        {{{10, 0, 0}, {210, 500, 10}}, {16, 32}, -48, 264, 13},
        {{{-24, -24, 0}, {24, 24, 10}}, {4, 4}, -72, 72, 6},
        {{{5, 5, 0}, {5, 5, 10}}, {1, 1}, -48, 72, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box.min.x);
        EXPECT_EQ(c.texDims, RiDepthFileTexDims(c.box));
        const Aabb grid = RiDepthGridBox(c.box);
        EXPECT_EQ(c.gridX0, grid.min.x);
        EXPECT_EQ(c.gridX1, grid.max.x);
        EXPECT_EQ(c.box.min.z, grid.min.z);
        EXPECT_EQ(c.box.max.z, grid.max.z);
        RiDepth depth;
        depth.Setup(c.box, {0, 0, 0}, {0, 1000, 0}, 180, RIVER_DEPTH_MARGIN);
        EXPECT_EQ(c.gridWidth, depth.GetWidth());
        EXPECT_EQ(c.box.max.z + 24.0f, depth.GetTop());
        const std::vector<uint8_t> cells(depth.GetCells(),
                                         depth.GetCells() + depth.GetWidth() * (depth.GetHeight() + 1));
        EXPECT_EQ(std::vector<uint8_t>(cells.size(), 0), cells);
    }

    // A reach 180 wide with 1,000 from its start to its bend's end.
    RiDepth depth;
    depth.Setup({{10, 0, 0}, {210, 500, 10}}, {0, 0, 5}, {600, 800, 9}, 180, RIVER_DEPTH_MARGIN);
    // Steps of 12 rounded up: 180 / 12 is 15 across, and 1,000 / 12 = 83.3 becomes 84 along.
    EXPECT_EQ(15u, depth.GetFlowAcross());
    EXPECT_EQ(84u, depth.GetFlowAlong());
    EXPECT_EQ((ImgDims{16, 128}), depth.GetFlowDims());
    // The scales are 14 / 16 and 83 / 128, one less than the steps across and along over the
    // image's dims.
    EXPECT_EQ(0.875f, depth.GetFlowTexelScales().x);
    EXPECT_EQ(0.6484375f, depth.GetFlowTexelScales().y);
    const uint8_t* bits = depth.GetFlowBits()[0];
    // Before ComputeFlow each byte of the flow image is 128, the value that undrawn rows keep.
    EXPECT_EQ(std::vector<uint8_t>(16 * 128 * 4, 128), std::vector<uint8_t>(bits, bits + 16 * 128 * 4));
}

// Smoothing of one-byte and four-byte values, edges included.
TEST(RiverDepth, SmoothingMatchesTheKernelSum) {
    // Besides ordinary images there is one with no neighbours at all and one a single row high,
    // where the rows above and below are both replaced.
    const struct {
        uint32_t width, height, valueBytes;
        const float (*kernel)[3][3];
        float scale;
    } cases[] = {
        {7, 5, 1, &RI_TEST_GRID_KERNEL, 0.107342f},
        {1, 1, 1, &RI_TEST_GRID_KERNEL, 0.107342f},
        {4, 6, 4, &RI_TEST_FLOW_KERNEL, 0.125f},
        {9, 1, 4, &RI_TEST_FLOW_KERNEL, 0.125f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width * 100 + c.height);
        std::vector<uint8_t> values(size_t(c.width) * c.height * c.valueBytes);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = uint8_t((i * 97 + 13) % 256);
        RiSmoothKernel kernel{};
        std::copy(&(*c.kernel)[0][0], &(*c.kernel)[0][0] + 9, &kernel.weights[0][0]);
        kernel.scale = c.scale;
        // Worked out before the call below, because RiDepthSmooth changes the values in place.
        const std::vector<uint8_t> expected =
            RiTestSmooth(values, c.width, c.height, c.valueBytes, *c.kernel, c.scale);
        RiDepthSmooth(values.data(), c.width, c.height, c.valueBytes, kernel);
        EXPECT_EQ(expected, values);
    }
}

// The grid from the terrain and the file depth, the higher of the two, for
// a box inside the map and one across its east edge (cells past the map
// keep 0 before smoothing); the walk fetches each chunk's heights only when
// it enters the chunk.
TEST(RiverDepth, GridFollowsTheTerrainAndTheFileDepth) {
    // The third box crosses the north edge, where the first rows of the grid lie off the map.
    const Aabb boxes[] = {RI_TEST_BOX, {{2900, -200, -60}, {3300, 250, -30}}, {{-100, 2990, -50}, {50, 3100, 0}}};
    for (const Aabb& box : boxes) {
        SCOPED_TRACE(box.min.x);
        for (const bool withFile : {false, true}) {
            SCOPED_TRACE(withFile);
            RiDepthFile file;
            if (withFile)
                RiTestLoadFileDepth(&file, box);
            else
                file.Setup(box, RIVER_DEPTH_MARGIN);
            EXPECT_EQ(withFile, file.HasData());
            RiDepth depth;
            depth.Setup(box, {box.min.x, 0, 0}, {box.max.x, 0, 0}, 100, RIVER_DEPTH_MARGIN);
            CRiTestHeights heights;
            // The lock guards the grid against release and a new setup; ComputeFrom has to work
            // while it is held.
            depth.Lock();
            depth.ComputeFrom(RI_TEST_MAP_RECT, &heights, file);
            depth.Unlock();
            const std::vector<uint8_t> cells(depth.GetCells(),
                                             depth.GetCells() + depth.GetWidth() * (depth.GetHeight() + 1));
            EXPECT_EQ(RiTestExpectedGrid(depth, file), cells);
            // At most two chunks a row: the boxes cross one chunk edge.
            EXPECT_LE(heights.m_asked.size(), 2 * depth.GetHeight());
        }
    }
}

// The file depth samples its nearest cell past the image and the top without
// data.
TEST(RiverDepth, FileDepthSamples) {
    RiDepthFile file;
    file.Setup(RI_TEST_BOX, RIVER_DEPTH_MARGIN);
    EXPECT_FALSE(file.HasData());
    // The box's far z of -20 plus 24.
    EXPECT_EQ(4.0f, RiDepthSample(file, 0, 0));  // z1 + 24
    RiTestLoadFileDepth(&file, RI_TEST_BOX);
    const ImgDims dims = file.GetTexDims();
    ASSERT_EQ((ImgDims{64, 32}), dims);
    const auto depthOf = [](uint8_t b) { return -80.0f + 84.0f * float(b) / 255.0f; };
    // Cells start at the box's north-west corner: x = -477 is 23 into column 0, while -476 is 24
    // in and so column 1. Points outside go to the last column or row of the whole image, 63 or
    // 31, even though the box itself covers fewer cells. NAN gives cell 0, 0.
    const struct {
        float x, y;
        uint32_t column, row;
    } cases[] = {
        {-500, 400, 0, 0},     {-477, 377, 0, 0},   {-476, 376, 1, 1}, {260, 0, 31, 16},
        {-9000, 9000, 0, 0},   {9000, 400, 63, 0},  {-500, -9000, 0, 31},
        {9000, -9000, 63, 31}, {NAN, NAN, 0, 0},
    };
    // Points far outside and NAN must be handled without raising an assertion.
    CAssertCatcher catcher;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // Repeats the pattern of RiTestLoadFileDepth for 64 columns. The point at x = 260 falls in
        // column 31, right beside the bank, so being off by one to the right would read 20 instead
        // of 216.
        const uint8_t b = uint8_t(c.column == 32 ? 20 : 200 + (c.row % 40));
        EXPECT_EQ(depthOf(b), RiDepthSample(file, c.x, c.y));
    }
    EXPECT_EQ(0u, catcher.Count());
}

// A texel's weight grows with the water's depth under it: none within 3 of
// the grid's surface, full from 27; the gradient of a flat grid points down.
TEST(RiverDepth, FlowSampleWeights) {
    struct CFlat final : IRiDepthHeights {
        const float* GetChunkHeights(uint32_t, uint32_t) override { return block.data(); }
        std::vector<float> block = std::vector<float>(TRN_CHUNK_BLOCK_FLOATS, -10.0f);
    } flat;
    RiDepthFile file;
    file.Setup(RI_TEST_BOX, RIVER_DEPTH_MARGIN);
    RiDepth depth;
    depth.Setup(RI_TEST_BOX, {0, 0, 0}, {100, 0, 0}, 100, RIVER_DEPTH_MARGIN);
    depth.ComputeFrom(RI_TEST_MAP_RECT, &flat, file);
    // The grid stores -10 as byte 212, which reads back as about -10.165. Measuring from the
    // stored surface and not from -10 keeps the limits at 3 and 27 exact.
    const float surface = -80.0f + 84.0f * std::floor(255.0f * 70.0f / 84.0f) / 255.0f;
    // The full weight is tried at 27.01, since at 27 exactly a small rounding error could give
    // 254.
    const struct {
        float above;
        uint32_t weight;
    } cases[] = {{2.9f, 0}, {3.0f, 0}, {15.0f, 127}, {27.01f, 255}, {40.0f, 255}, {-5.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.above);
        // The point lies well inside the grid, where the neighbouring cells are equal. Near the
        // last row the zeros smoothed in would tilt the gradient.
        const RiFlowSampleResult sample = RiFlowSample(depth, {100, 50, surface - c.above});
        EXPECT_EQ(c.weight, sample.weight);
        EXPECT_NEAR(0.0f, sample.gradient.x, 1e-6f);
        EXPECT_NEAR(0.0f, sample.gradient.y, 1e-6f);
        EXPECT_NEAR(-1.0f, sample.gradient.z, 1e-3f);
    }
}

// The flow image of a straight reach written out: each section's texels
// from the flow sample, smoothed, with the repeated rows; a bend's sections
// are drawn too and the rows between them and the wrap keep 128.
TEST(RiverDepth, FlowImageFollowsTheGrid) {
    RiDepthFile file;
    RiTestLoadFileDepth(&file, RI_TEST_BOX);
    const Vec3 start = {-400, 20, -30}, end = {600, 20, -30};
    // With the first axis of the frame, (0, 0, -1), pointing up, these make the reach run east
    // with its side toward the south.
    const Vec3 side = {0, -1, 0}, forward = {1, 0, 0};
    RiReachGeometry straight;
    straight.start = start;
    straight.straightEnd = straight.bendEnd = straight.corner = end;
    straight.frame = {{0, 0, -1}, side, forward};
    straight.nextFrame = straight.frame;
    RiDepth depth;
    depth.Setup(RI_TEST_BOX, start, end, 180, RIVER_DEPTH_MARGIN);
    CRiTestHeights heights;
    depth.ComputeFrom(RI_TEST_MAP_RECT, &heights, file);
    depth.ComputeFlow(straight);

    const ImgDims dims = depth.GetFlowDims();
    const uint32_t across = depth.GetFlowAcross(), along = depth.GetFlowAlong();
    ASSERT_EQ(15u, across);
    ASSERT_EQ(84u, along);
    std::vector<uint8_t> expected(size_t(dims.x) * dims.y * 4, 128);
    // Both ends are drawn, so there are along + 1 = 85 sections of across + 1 = 16 texels, which
    // fill the image's width.
    for (uint32_t k = 0; k <= along; ++k) {
        const Vec3 centre = start + (end - start) * (float(k) / float(along));
        // Half the width of 180 to each side: the sections run from y = 110 to y = -70.
        const Vec3 left = centre - side * 90.0f, right = centre + side * 90.0f;
        for (uint32_t j = 0; j <= across; ++j) {
            const float t = float(j) / float(across);
            const RiFlowSampleResult s = RiTestFlowSample(depth, left * (1.0f - t) + right * t);
            uint8_t* texel = &expected[(k * dims.x + j) * 4];
            // Flat ground gives 144 here and 128 in the next byte. The factors 111 and 127 keep
            // both within a byte for a gradient of length 1: 33 to 255 and 1 to 255. Byte 0 is not
            // drawn and stays 128.
            texel[1] = uint8_t(MathRoundToUnsigned(144.0f + 111.0f * MathDot(s.gradient, forward)));
            texel[2] = uint8_t(MathRoundToUnsigned(128.0f - 127.0f * MathDot(s.gradient, side)));
            texel[3] = uint8_t(s.weight);
        }
    }
    // Smoothed over the whole image, so the undrawn row along + 1 picks up part of the last
    // section before it is repeated.
    expected = RiTestSmooth(expected, dims.x, dims.y, 4, RI_TEST_FLOW_KERNEL, 0.125f);
    const size_t rowBytes = size_t(dims.x) * 4;
    const auto row = [&](uint32_t r) { return expected.begin() + std::ptrdiff_t(r * rowBytes); };
    // The rows are repeated after smoothing, so that they equal their sources byte for byte. Row 0
    // also fills the last two rows, so the image meets its own start when it wraps.
    std::copy(row(along + 1), row(along + 2), row(along + 2));
    std::copy(row(0), row(1), row(dims.y - 2));
    std::copy(row(0), row(1), row(dims.y - 1));
    const uint8_t* bits = depth.GetFlowBits()[0];
    EXPECT_EQ(expected, std::vector<uint8_t>(bits, bits + expected.size()));

    // Half straight, then a bend turning a quarter toward the next reach.
    const Vec3 bendEnd = {700, 120, -30};
    // The bend leaves the straight part at x = 300, has its corner at x = 700 and ends 100 further
    // along +y, where the next frame's forward points.
    RiReachGeometry bend = straight;
    bend.successor = true;
    bend.straightEnd = {300, 20, -30};
    bend.corner = {700, 20, -30};
    bend.bendEnd = bendEnd;
    bend.straightFraction = 0.5f;
    bend.nextFrame = {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}};
    // Setting the same object up again replaces grid and flow image, so dims, steps and bits are
    // all fetched anew below.
    depth.Setup(RI_TEST_BOX, start, bendEnd, 180, RIVER_DEPTH_MARGIN);
    depth.ComputeFrom(RI_TEST_MAP_RECT, &heights, file);
    depth.ComputeFlow(bend);
    const uint32_t bendAlong = depth.GetFlowAlong();
    const ImgDims bendDims = depth.GetFlowDims();
    const uint8_t* image = depth.GetFlowBits()[0];
    const auto imageRow = [&](uint32_t r) {
        return std::vector<uint8_t>(image + r * bendDims.x * 4, image + (r + 1) * bendDims.x * 4);
    };
    const std::vector<uint8_t> untouched(bendDims.x * 4, 128);
    // Row bendAlong + 1 is not a section of its own; it differs from 128 only through the
    // smoothing.
    for (uint32_t r = 0; r <= bendAlong + 1; ++r)
        EXPECT_NE(untouched, imageRow(r)) << r;
    EXPECT_EQ(imageRow(bendAlong + 1), imageRow(bendAlong + 2));
    for (uint32_t r = bendAlong + 3; r + 2 < bendDims.y; ++r)
        EXPECT_EQ(untouched, imageRow(r)) << r;
    EXPECT_EQ(imageRow(0), imageRow(bendDims.y - 1));

    // Taking the bits passes ownership to the caller: the depth no longer has them, and they must
    // be freed with GrImageFree.
    uint8_t** taken = depth.TakeFlowBits();
    EXPECT_EQ(nullptr, depth.GetFlowBits());
    GrImageFree(taken);
}

// Releasing or setting up a locked grid is the assertion; the grid stays.
TEST(RiverDepth, LockedGridIsKept) {
    RiDepth depth;
    depth.Setup(RI_TEST_BOX, {0, 0, 0}, {100, 0, 0}, 100, RIVER_DEPTH_MARGIN);
    depth.Lock();
    {
        // The catcher's scope ends before the unlock, so an assertion from the second, permitted
        // release would not be swallowed.
        CAssertCatcher catcher;
        depth.Release();
        EXPECT_TRUE(catcher.Saw("m_locked == false"));
        EXPECT_TRUE(depth.HasGrid());
    }
    depth.Unlock();
    depth.Release();
    EXPECT_FALSE(depth.HasGrid());
    EXPECT_EQ(nullptr, depth.GetFlowBits());
}

// The depth file's path: the map's folder with "/" separators, the art root
// stripped, the GUID's two halves and the reach index; a path that would be
// cut short is none.
TEST(RiverDepth, FilePaths) {
    CTestFolder root("RiDepthRoot");
    ASSERT_TRUE(root.Valid());
    CTestEnvVar artRoot("ArtRoot2", root.Path("").c_str());
    ArtRootReset();
    const std::u16string rootPath = TestWiden(root.Path(""));
    // The GUID's low half comes first, then the high half, both in hex without padding:
    // 0x0000000A000000FF becomes "ff" and "a", and a GUID of 0 becomes "00".
    const struct {
        std::u16string map;
        uint64_t guid;
        uint32_t reach;
        const char16_t* path;
        bool underArtRoot;
    } cases[] = {
        {u"Maps/Map15.map", 0x0000000A000000FFull, 3, u"Maps/GeneratedFiles/River/ffa_3.rdpth", false},
        {u"Maps\\Sub\\Lake.map", 0x7E5A001500000001ull, 12,
         u"Maps/Sub/GeneratedFiles/River/17e5a0015_12.rdpth", false},
        {u"Lake.map", 0, 0, u"GeneratedFiles/River/00_0.rdpth", false},
        {rootPath + u"Maps/Lake.map", 0xABCDEF0123456789ull, 1,
         u"Maps/GeneratedFiles/River/23456789abcdef01_1.rdpth", true},
        {std::u16string(300, u'a') + u"/Lake.map", 1, 1, u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reach);
        // Both outputs start with wrong values, so the checks prove that the call sets them, also
        // when it fails.
        char16_t path[RI_DEPTH_PATH_CHARS] = u"x";
        bool underArtRoot = !c.underArtRoot;
        EXPECT_EQ(c.path[0] != 0,
                  RiDepthFileMakePath(c.map.c_str(), c.guid, c.reach, path, RI_DEPTH_PATH_CHARS, &underArtRoot));
        EXPECT_EQ(std::u16string(c.path), path);
        EXPECT_EQ(c.underArtRoot, underArtRoot);
    }
    // The full path needs 36 characters. With room for 20 the result must be empty, not a cut path
    // that could name another file.
    char16_t small[20];
    EXPECT_FALSE(RiDepthFileMakePath(u"Maps/Map15.map", 1, 1, small, 20));
    EXPECT_EQ(0, small[0]);
    ArtRootReset();
}

// Reading a reach's depth file from beside its map: a missing file is
// available at once without data; a good file once its data have arrived;
// a file too short, of other dims or of another format leaves the file
// depth without data.
TEST_F(RiverDepthFiles, FilesBesideTheMap) {
    CTestFolder folder("RiDepthMap");
    ASSERT_TRUE(folder.Valid());
    std::filesystem::create_directories(folder.Path("GeneratedFiles/River"));
    const std::u16string map = TestWiden(folder.Path("Lake.map"));
    const ImgDims dims = RiDepthFileTexDims(RI_TEST_BOX);
    const auto encoded = [](const std::vector<uint8_t>& bits, ImgDims d, unsigned format) {
        TFArray<uint8_t> out;
        if (format == GR_FORMAT_L_8) {
            EXPECT_TRUE(RiDepthFileEncode(bits.data(), d, &out));
        } else {
            // RiDepthFileEncode takes no format, so an image of another format goes through the
            // dds writer directly, with four zero bytes after it.
            const uint8_t* level = bits.data();
            EXPECT_TRUE(GrImageFindWriter(u"dds")(&level, format, d, 1, &out, 0, 0));
            out.Add(uint8_t(0));
            out.Add(uint8_t(0));
            out.Add(uint8_t(0));
            out.Add(uint8_t(0));
        }
        return std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count());
    };
    // Byte 51 is a fifth of 255, so a loaded file reads as -80 + 84 / 5 = -63.2, well apart from
    // the 4 of a file depth without data.
    const std::vector<uint8_t> grey(size_t(dims.x) * dims.y, 51);
    const std::vector<uint8_t> good = encoded(grey, dims, GR_FORMAT_L_8);
    const struct {
        const char* name;
        bool written;
        std::vector<uint8_t> bytes;
        bool data;
    } cases[] = {
        {"good", true, good, true},
        {"missing", false, {}, false},
        {"empty", true, {}, false},
        {"three bytes", true, {'D', 'D', 'S'}, false},
        {"cut", true, std::vector<uint8_t>(good.begin(), good.begin() + 40), false},
        {"other dims", true,
         encoded(std::vector<uint8_t>(size_t(dims.x) * dims.y * 2, 9), {dims.x, dims.y * 2}, GR_FORMAT_L_8), false},
        {"other format", true,
         encoded(std::vector<uint8_t>(size_t(dims.x) * dims.y * 4, 9), dims, GR_FORMAT_ARGB_8888), false},
    };
    uint32_t reach = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RiDepthFile file;
        // Each case has its own reach index and so its own path, and cannot pick up the file of an
        // earlier one. The path has to be set before Setup, and the file written before it too.
        file.SetPath(map.c_str(), 0x1234, ++reach);
        // GUID 0x1234 has a high half of 0, hence "1234" followed by "0".
        const std::string diskPath = folder.Path("GeneratedFiles/River/12340_" + std::to_string(reach) + ".rdpth");
        ASSERT_NE(nullptr, file.GetPath());
        EXPECT_EQ(TestWiden(diskPath), file.GetPath());
        if (c.written)
            TestWriteFile(diskPath, c.bytes);
        // Created for each case and before Setup, so that it holds this case's lines and no
        // earlier ones.
        CLogCatcher log;
        file.Setup(RI_TEST_BOX, RIVER_DEPTH_MARGIN);
        // Without a file it is available at the first poll.
        if (!c.written) {
            EXPECT_TRUE(file.Poll());
        }
        EXPECT_TRUE(TestWaitUntil("the depth file", [&] { return file.Poll(); }));
        EXPECT_EQ(c.data, file.HasData());
        // Images of other dims or format name the file in an Error line.
        const bool otherImage = std::string(c.name).rfind("other", 0) == 0;
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        // Checked both ways: files that are missing, empty or cut short must not log a line that
        // starts like this.
        EXPECT_EQ(otherImage, std::any_of(errors.begin(), errors.end(), [&](const std::u16string& text) {
                      return text.find(u"River depth file " + TestWiden(diskPath)) == 0;
                  }));
        EXPECT_EQ(c.data ? -80.0f + 84.0f * 51.0f / 255.0f : 4.0f, RiDepthSample(file, 0, 0));
        EXPECT_TRUE(file.Poll());  // stays available
        file.Release();
        EXPECT_FALSE(file.HasData());
    }
}
