#include "Engine/Map/TrnQuery.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Each sample holds its map position, so a test sees which one it read.
float TrnTestHeight(uint32_t column, uint32_t row) {
    return float(column * 1000 + row);
}

// A terrain of 3 x 2 chunks (97 x 65 samples); each block has room for a
// 34th row, which only the cursor moves onto.
class TrnHeightReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_table.chunkColumns = 3;
        m_table.chunkRows = 2;
        m_storage.assign(6, std::vector<float>(34 * TRN_SAMPLE_PITCH, -1.0f));
        for (uint32_t cy = 0; cy < 2; ++cy) {
            for (uint32_t cx = 0; cx < 3; ++cx) {
                std::vector<float>& block = m_storage[cy * 3 + cx];
                for (uint32_t r = 0; r <= 32; ++r) {
                    for (uint32_t c = 0; c <= 32; ++c)
                        block[c + TRN_SAMPLE_PITCH * r] = TrnTestHeight(32 * cx + c, 32 * cy + r);
                }
                m_table.blocks.Add(block.data());
            }
        }
    }

    TrnHeightReader Reader(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
        TrnHeightReader reader = {};
        reader.table = &m_table;
        reader.x0 = x0;
        reader.y0 = y0;
        reader.x1 = x1;
        reader.y1 = y1;
        TrnHeightReaderBegin(&reader, x0, y0);
        return reader;
    }

    std::vector<std::vector<float>> m_storage;
    TrnHeightTable m_table;
};

}  // namespace

// Reading as the terrain's users do: a sample, the pointer on, and the next
// run once it passed run end, counting rows themselves.
TEST_F(TrnHeightReaderTest, RandomRectanglesReadEverySampleInOrder) {
    std::mt19937 random(5);
    for (int i = 0; i < 300; ++i) {
        const uint32_t x0 = random() % 97, y0 = random() % 65;
        const uint32_t x1 = x0 + 1 + random() % (97 - x0), y1 = y0 + 1 + random() % (65 - y0);
        TrnHeightReader reader = Reader(x0, y0, x1, y1);
        for (uint32_t row = y0; row < y1; ++row) {
            for (uint32_t column = x0; column < x1; ++column) {
                ASSERT_NE(reader.sample, nullptr);
                ASSERT_EQ(*reader.sample, TrnTestHeight(column, row)) << x0 << "," << y0 << "-" << x1 << "," << y1;
                if (++reader.sample > reader.runEnd)
                    TrnHeightReaderNext(&reader);
            }
        }
        EXPECT_EQ(reader.sample == nullptr, y1 == 65);
    }
}

TEST_F(TrnHeightReaderTest, RunsEndAtChunkBordersExceptInTheLastChunkColumn) {
    const struct {
        uint32_t x0, x1, row;
        std::vector<uint32_t> runs;  // lengths of one row's runs
    } cases[] = {
        {3, 20, 5, {17}},        // within columns 0-31 of one chunk
        {20, 40, 5, {12, 8}},    // past column 31: the next chunk's column 0
        {64, 97, 5, {33}},       // to the map's last column from a border
        {10, 97, 40, {22, 32, 33}},
        {96, 97, 7, {1}},        // the map's last column alone
        {0, 96, 64, {32, 32, 32}},
    };
    for (const auto& c : cases) {
        TrnHeightReader reader = Reader(c.x0, c.row, c.x1, c.row + 1);
        std::vector<uint32_t> runs;
        uint32_t column = c.x0;
        while (reader.sample && reader.row == c.row) {
            runs.push_back(reader.runLength);
            EXPECT_EQ(*reader.sample, TrnTestHeight(column, c.row));
            EXPECT_EQ(*reader.runEnd, TrnTestHeight(column + reader.runLength - 1, c.row));
            column += reader.runLength;
            TrnHeightReaderNext(&reader);
        }
        EXPECT_EQ(runs, c.runs) << c.x0 << "-" << c.x1;
    }
}

TEST_F(TrnHeightReaderTest, TheLastColumnAndRowBelongToTheLastChunks) {
    TrnHeightReader reader = Reader(96, 0, 97, 65);
    EXPECT_EQ(reader.block, &m_table.blocks.Ptr()[2]);
    EXPECT_EQ(reader.sample, m_table.blocks[2] + 32);
    EXPECT_EQ(reader.runLength, 1u);
    reader = Reader(10, 64, 20, 65);
    EXPECT_EQ(reader.block, &m_table.blocks.Ptr()[3]);
    EXPECT_EQ(reader.sample, m_table.blocks[3] + 1120 + 10);
    reader = Reader(10, 65, 20, 66);
    EXPECT_EQ(reader.sample, nullptr);
    EXPECT_EQ(reader.block, nullptr);
    EXPECT_EQ(reader.runEnd, nullptr);
    reader = Reader(97, 3, 98, 4);
    EXPECT_EQ(reader.sample, nullptr);
}

TEST_F(TrnHeightReaderTest, AMissingChunkEntryLeavesTheReaderEmpty) {
    m_table.blocks.Trim(4);
    CAssertCatcher asserts;
    const TrnHeightReader reader = Reader(70, 40, 80, 41);
    EXPECT_TRUE(asserts.Saw("index < m_count"));
    EXPECT_EQ(reader.sample, nullptr);
    EXPECT_EQ(reader.runEnd, nullptr);
}

// A chunk without a block (not pinned) ends the reader, whether a run
// starts in it or the reader steps into it from the chunk before.
TEST_F(TrnHeightReaderTest, AChunkWithoutABlockLeavesTheReaderEmpty) {
    m_table.blocks[1] = nullptr;
    const struct {
        uint32_t x0, x1, row;
        uint32_t runsRead;  // runs read before the reader ended
    } cases[] = {
        {40, 50, 5, 0},  // begins in the chunk
        {20, 50, 5, 1},  // steps into it after a run of chunk 0
        {32, 33, 0, 0},  // its first column, which chunk 0 does not hold
    };
    for (const auto& c : cases) {
        TrnHeightReader reader = Reader(c.x0, c.row, c.x1, c.row + 1);
        uint32_t runs = 0;
        while (reader.sample && runs < 4) {
            ++runs;
            TrnHeightReaderNext(&reader);
        }
        EXPECT_EQ(runs, c.runsRead) << c.x0 << "-" << c.x1;
        EXPECT_EQ(reader.sample, nullptr);
        EXPECT_EQ(reader.block, nullptr);
        EXPECT_EQ(reader.runEnd, nullptr);
    }
}

TEST(TrnSampleCursorTest, AdvancesRowByRowUntilUsedUp) {
    std::vector<float> block(34 * TRN_SAMPLE_PITCH);
    const float* b = block.data();
    TrnSampleCursor cursor = {b, b + 5, b + 33};
    TrnSampleCursorAdvance(&cursor, 20);
    EXPECT_EQ(cursor.current, b + 25);
    // Past row 0's 33rd sample: the next row starts at its pitch.
    TrnSampleCursorAdvance(&cursor, 10);
    EXPECT_EQ(cursor.current, b + 35 + 2);
    EXPECT_EQ(cursor.rowEnd, b + 35 + 33);
    // Onto row 33, then past it.
    cursor = {b, b + 35 * 32 + 30, b + 35 * 32 + 33};
    TrnSampleCursorAdvance(&cursor, 5);
    EXPECT_EQ(cursor.current, b + 35 * 33 + 2);
    TrnSampleCursorAdvance(&cursor, 40);
    EXPECT_EQ(cursor.current, nullptr);
    EXPECT_EQ(cursor.rowEnd, nullptr);
    TrnSampleCursorAdvance(&cursor, 1);
    EXPECT_EQ(cursor.current, nullptr);
}

TEST(TrnSegmentCylinderTest, TheHighestPointInsideOrOnTheWall) {
    const struct {
        Vec3 start, delta;
        bool hit;
        float best;
    } cases[] = {
        {{0.1f, 0, 5}, {0.2f, 0, -3}, true, 2},    // both ends inside, no wall
        {{2, 0, 0}, {0, 0, 5}, false, 100},        // vertical, outside
        {{0.5f, 0, 0}, {0, 0, 5}, true, 0},        // vertical, inside
        {{-2, 0, 10}, {4, 0, -4}, true, 7},        // through: crossings at 0.25 and 0.75
        {{0, 0, 0}, {2, 0, 10}, true, 5},          // one end inside: only the crossing
        {{-2, 5, 0}, {4, 0, 0}, false, 100},       // misses
        {{-3, 0, 0}, {1, 0, -9}, false, 100},      // stops short of the wall
    };
    for (const auto& c : cases) {
        float best = 100;
        EXPECT_EQ(TrnSegmentCylinderMinZ(&best, c.start, c.delta, 1.0f), c.hit) << c.start.x << " " << c.delta.x;
        EXPECT_FLOAT_EQ(best, c.best) << c.start.x << " " << c.delta.x;
    }
}

TEST(TrnChunkBoundsTest, TheChunkBoxAndItsSphere) {
    TrnChunkHeights heights;
    heights.chunkColumns = 2;
    heights.ranges.Add({50, 50});
    heights.ranges.Add({-100, 300});
    TrnChunkBox box = {};
    TrnChunkBounds(heights, &box, {0, 0, 3072, 6144});
    EXPECT_EQ(box.centre, (Vec3{4608, 4608, 50}));
    EXPECT_EQ(box.halfExtents, (Vec3{1536, 1536, 0}));
    EXPECT_NEAR(box.radius, 2172.2f, 0.05f);
    TrnChunkBounds(heights, &box, {1, 0, 0, 0});
    EXPECT_EQ(box.centre, (Vec3{1536, -1536, 100}));
    EXPECT_EQ(box.halfExtents.z, 200.0f);
    EXPECT_FLOAT_EQ(box.radius, std::sqrt(2 * 1536.0f * 1536.0f + 200.0f * 200.0f));
    CAssertCatcher asserts;
    const TrnChunkBox before = box;
    TrnChunkBounds(heights, &box, {0, 1, 0, 0});
    EXPECT_TRUE(asserts.Saw("index < m_count"));
    EXPECT_EQ(box.centre, before.centre);
}
