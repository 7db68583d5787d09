/*
 * Checks that single shadow tiles decode to the right texels, range and log lines. The decode
 * tests build a tile with the ShadowTest helpers and run it through ShadowTestDecode, which gives
 * ShadowTileDecode a page filled with 0xCD and a range of (7, 7), so that a texel or range left
 * unwritten shows. Expansion and filtering are also called directly, which separates a wrong
 * sample from a wrong weight. Expected values are worked out by hand from the quantisation formula
 * and the filter weights.
 */
#include "Engine/Map/Shadow/ShadowTile.h"

#include "Engine/Map/Shadow/ShadowTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// With 64 texels of 8 bytes a row takes 512 bytes, and the pitch is 528. Code that steps by the
// row's own size instead of the pitch puts row 1 in the wrong place and fails the texel checks.
constexpr uint32_t kPitch = SHADOW_TILE_DIM * SHADOW_TEXEL_BYTES + 16;  // rows with a gap

struct ShadowTestPage {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kPitch * SHADOW_TILE_DIM, 0xCD);
    // Points at a pair: [0] is the mean depth, [1] the mean squared depth. Row and column are not
    // checked, so both must stay below SHADOW_TILE_DIM.
    const float* Texel(uint32_t row, uint32_t column) const {
        return reinterpret_cast<const float*>(bytes.data() + row * kPitch + column * SHADOW_TEXEL_BYTES);
    }
};

// Decodes a tile into a fresh page; the range starts as (7, 7).
ShadowTestPage ShadowTestDecode(const ShadowTileData& tile, ShadowTileRange* range, uint32_t* logged = nullptr) {
    ShadowTestPage page;
    *range = {7.0f, 7.0f};
    ShadowTileDecode(tile.compressionMode, tile.payload.data(), uint32_t(tile.payload.size()), page.bytes.data(),
                     kPitch, range, logged);
    return page;
}

// Every texel (0, 0) and nothing past a row's texels touched.
void ShadowExpectZeroPage(const ShadowTestPage& page) {
    // ASSERT_EQ leaves only this helper, so a failure here does not stop the calling test or its
    // remaining cases.
    for (uint32_t i = 0; i < SHADOW_TILE_DIM; ++i) {
        for (uint32_t j = 0; j < SHADOW_TILE_DIM; ++j) {
            ASSERT_EQ(page.Texel(i, j)[0], 0.0f);
            ASSERT_EQ(page.Texel(i, j)[1], 0.0f);
        }
        // The first gap byte, offset 512 of the row, must still hold the page's fill; a write that
        // runs one texel too far changes it.
        ASSERT_EQ(page.bytes[i * kPitch + SHADOW_TILE_DIM * SHADOW_TEXEL_BYTES], 0xCD);
    }
}

TEST(ShadowTileTest, AConstantTileGivesValueAndSquareAndLeavesTheRangeEmpty) {
    ShadowTileRange range;
    const ShadowTestPage page = ShadowTestDecode(ShadowTestConstantTile(0.25f), &range);
    for (uint32_t i = 0; i < SHADOW_TILE_DIM; ++i) {
        for (uint32_t j = 0; j < SHADOW_TILE_DIM; ++j) {
            // 0.25 and its square 0.0625 are exact in binary, so these compare without a
            // tolerance.
            ASSERT_EQ(page.Texel(i, j)[0], 0.25f);
            ASSERT_EQ(page.Texel(i, j)[1], 0.0625f);
        }
    }
    // An empty range has min above max, so taking the minimum and maximum with any real range
    // yields that range.
    EXPECT_EQ(range.min, std::numeric_limits<float>::infinity());
    EXPECT_EQ(range.max, -std::numeric_limits<float>::infinity());
}

// Quantised samples: min + (max - min) q / 65534; in delta tiles the values
// add up modulo 65536 and 65535 is the far plane, 1.0 whatever the range.
TEST(ShadowTileTest, QuantisedTilesExpandToTheirSamples) {
    struct Case {
        const char* name;
        uint32_t mode;
        std::vector<uint16_t> values;
        std::vector<float> expected;  // the first samples
    };
    const float min = 10.0f;
    const float max = 20.0f;
    // Traced for "delta": the running sums are 13107, 32767, 65534 and 131069, the last of which
    // is 65533 modulo 65536, one step of 10 / 65534 below 20. In "delta far plane" the sum 65535 +
    // 0 + 1 wraps to 0, which is the range's minimum 10, not the far plane.
    const std::vector<Case> cases = {
        {"quantised", SHADOW_TILE_QUANTIZED, {0, 65534, 32767, 13107}, {10.0f, 20.0f, 15.0f, 12.0f}},
        {"delta", SHADOW_TILE_DELTA, {13107, 19660, 32767, 65535}, {12.0f, 15.0f, 20.0f, 19.99985f}},
        {"delta far plane", SHADOW_TILE_DELTA, {65535, 0, 1, 65535}, {1.0f, 1.0f, 10.0f, 1.0f}},
        {"delta wraps", SHADOW_TILE_DELTA, {65534, 2, 65535}, {20.0f, 10.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShadowTileData tile = ShadowTestQuantizedTile(c.mode, min, max, c.values);
        // A payload shorter than the 8,200-byte block cannot be the block itself, so the call
        // below really has to expand it.
        ASSERT_LT(tile.payload.size(), size_t(SHADOW_TILE_EXPANDED_BYTES));
        std::vector<float> samples(SHADOW_TILE_SAMPLES);
        ShadowTileRange stored = {};
        ASSERT_TRUE(ShadowTileExpand(c.mode, tile.payload.data(), uint32_t(tile.payload.size()), samples.data(),
                                     &stored));
        EXPECT_EQ(stored.min, min);
        EXPECT_EQ(stored.max, max);
        // The tolerance of 1e-4 is less than one quantisation step (about 1.5e-4 for this range),
        // so a sample off by a single step fails.
        for (size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_NEAR(samples[k], c.expected[k], 1e-4) << "sample " << k;
    }
}

TEST(ShadowTileTest, AQuantisedTileIsFilteredAndTakesItsStoredRange) {
    // A tile of zeros but one sample of 4 at (10, 20).
    std::vector<uint16_t> values(SHADOW_TILE_SAMPLES, 0);
    // 65534 is the top of the scale and gives 0 + 4 x 65534 / 65534 = 4 exactly.
    values[10 * SHADOW_TILE_DIM + 20] = 65534;
    ShadowTileRange range;
    const ShadowTestPage page = ShadowTestDecode(ShadowTestQuantizedTile(SHADOW_TILE_QUANTIZED, 0.0f, 4.0f, values), &range);
    EXPECT_EQ(range.min, 0.0f);
    EXPECT_EQ(range.max, 4.0f);
    struct Texel {
        uint32_t row, column;
        float weight;
    };
    // The weights add up to 1 + 4 x 1/2 + 4 x 1/4 = 4, hence the division by 4. The last two
    // texels lie two samples away, outside the 3 x 3 neighbourhood, and must stay 0.
    for (const Texel& t : {Texel{10, 20, 1.0f}, Texel{10, 21, 0.5f}, Texel{9, 20, 0.5f}, Texel{11, 21, 0.25f},
                           Texel{9, 19, 0.25f}, Texel{12, 20, 0.0f}, Texel{10, 22, 0.0f}}) {
        EXPECT_FLOAT_EQ(page.Texel(t.row, t.column)[0], t.weight * 4.0f / 4.0f) << t.row << ", " << t.column;
        // The second value is the mean of the squares, not the square of the mean: at (10, 21) it
        // is 0.5 x 16 / 4 = 2, while the mean there is 0.5 and its square 0.25.
        EXPECT_FLOAT_EQ(page.Texel(t.row, t.column)[1], t.weight * 16.0f / 4.0f) << t.row << ", " << t.column;
    }
}

// Outside the tile the border sample repeats: a corner sample counts with
// weights 1 + 1/2 + 1/2 + 1/4 at its own texel, never a neighbour tile's.
TEST(ShadowTileTest, BorderTexelsRepeatTheBorderSample) {
    std::vector<float> samples(SHADOW_TILE_SAMPLES, 0.0f);
    samples[0] = 4.0f;
    const uint32_t last = SHADOW_TILE_DIM - 1;
    samples[last * SHADOW_TILE_DIM + last] = 8.0f;
    // The three samples lie far enough apart that no checked texel has two of them in its
    // neighbourhood, so each result comes from one sample.
    samples[5] = 2.0f;  // on the top edge
    ShadowTestPage page;
    std::vector<float> scratch(SHADOW_TILE_FILTER_SCRATCH_FLOATS);
    ShadowTileFilter(samples.data(), scratch.data(), page.bytes.data(), kPitch);
    EXPECT_FLOAT_EQ(page.Texel(0, 0)[0], 4.0f * 2.25f / 4.0f);
    EXPECT_FLOAT_EQ(page.Texel(0, 0)[1], 16.0f * 2.25f / 4.0f);
    EXPECT_FLOAT_EQ(page.Texel(last, last)[0], 8.0f * 2.25f / 4.0f);
    // An edge sample repeats once, above itself: 1 + 1/2 = 1.5 at its own texel, and 1/2 + 1/4 =
    // 0.75 at the texel beside it.
    EXPECT_FLOAT_EQ(page.Texel(0, 5)[0], 2.0f * 1.5f / 4.0f);
    EXPECT_FLOAT_EQ(page.Texel(0, 6)[0], 2.0f * 0.75f / 4.0f);
    EXPECT_FLOAT_EQ(page.Texel(1, 0)[0], 4.0f * 0.75f / 4.0f);
}

// A payload that cannot give the tile's samples fills (0, 0) instead of
// reading past it, and is logged the first time only.
TEST(ShadowTileTest, AnUndecodableTileFillsZerosAndLogsOnce) {
    std::vector<uint8_t> block = ShadowTestBlock(0.0f, 1.0f, {1, 2, 3});
    std::vector<uint8_t> shortBlock(block.begin(), block.begin() + 100);
    std::vector<uint8_t> truncated = ShadowTestCompress(block);
    truncated.resize(truncated.size() / 2);
    struct Case {
        const char* name;
        ShadowTileData tile;
    };
    // The modes past 2 carry payloads that would decode under a valid mode, so it is the mode
    // alone that must turn them down.
    const std::vector<Case> cases = {
        {"constant of 3 bytes", {SHADOW_TILE_CONSTANT, {0, 0, 0x80}}},
        {"constant of no bytes", {SHADOW_TILE_CONSTANT, {}}},
        {"mode 3", {3, ShadowTestConstantTile(1.0f).payload}},
        {"mode past 2 with a good block", {7, ShadowTestCompress(block)}},
        {"quantised without payload", {SHADOW_TILE_QUANTIZED, {}}},
        {"quantised truncated stream", {SHADOW_TILE_QUANTIZED, truncated}},
        {"delta of a block too short", {SHADOW_TILE_DELTA, shortBlock}},
        {"delta stored form too long", {SHADOW_TILE_DELTA, std::vector<uint8_t>(SHADOW_TILE_EXPANDED_BYTES + 4, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogCatcher log;
        uint32_t logged = 0;
        ShadowTileRange range;
        ShadowExpectZeroPage(ShadowTestDecode(c.tile, &range, &logged));
        // The same flag goes in again: the page must come out zero a second time, with no second
        // line in the log.
        ShadowExpectZeroPage(ShadowTestDecode(c.tile, &range, &logged));
        EXPECT_EQ(range.min, std::numeric_limits<float>::infinity());
        EXPECT_EQ(logged, 1u);
        size_t own = 0;
        // rfind from position 0 can match only at the start, so this counts the lines with that
        // prefix and leaves out other Error lines logged on the way.
        for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR))
            own += text.rfind(u"Shadow: a tile", 0) == 0;
        EXPECT_EQ(own, 1u);
    }
}

}  // namespace
