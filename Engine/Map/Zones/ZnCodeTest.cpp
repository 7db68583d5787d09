/*
 * Checks the row decoder against a table of small hand-made pair lists, including broken ones, and
 * then the encoder by decoding its output row by row and comparing it with the raw cells. The
 * table fixes the format independently of the encoder, so an error made alike in both directions
 * would still show.
 */
#include "Engine/Map/Zones/ZnCode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using MapZone::ZnCodeRow;

// One decoder call: cells x0 to x1 - 1 of the row are asked for, so expected holds x1 - x0 codes,
// with zeros where a failed decode wrote nothing.
struct ZnCodeTestRowCase {
    const char* name;
    std::vector<uint8_t> pairs;  // (length, code) pairs
    ZnCodeRow row;
    uint32_t x0, x1;
    std::vector<uint8_t> expected;
    bool decoded;
};

TEST(ZnCode, DecodeRowTable) {
    const ZnCodeTestRowCase cases[] = {
        // Rows of 4: the first run (10 cells) began two rows earlier, 8 of
        // its cells belong to rows 0 and 1.
        {"run begun two rows earlier", {10, 0x21, 2, 0x31}, {0, 8}, 0, 4, {0x21, 0x21, 0x31, 0x31}, true},
        {"x0 on a run boundary", {3, 0x11, 2, 0x20, 4, 0x31}, {0, 0}, 3, 7, {0x20, 0x20, 0x31, 0x31}, true},
        {"cut inside two runs", {3, 0x11, 2, 0x20, 4, 0x31}, {0, 0}, 1, 4, {0x11, 0x11, 0x20}, true},
        {"later row start", {3, 0x11, 2, 0x20, 4, 0x31}, {1, 1}, 0, 5, {0x20, 0x31, 0x31, 0x31, 0x31}, true},
        {"zero-length runs pass", {0, 0x55, 2, 0x11, 0, 0x66, 1, 0x12}, {0, 0}, 0, 3, {0x11, 0x11, 0x12}, true},
        {"runs end before x1", {2, 0x11}, {0, 0}, 0, 4, {0x11, 0x11, 0, 0}, false},
        {"offset past the first run", {2, 0x11, 5, 0x12}, {0, 3}, 0, 2, {0, 0}, false},
        {"row starts past the codes", {2, 0x11}, {5, 0}, 0, 2, {0, 0}, false},
        {"odd last byte is no pair", {2, 0x11, 3}, {0, 0}, 0, 3, {0x11, 0x11, 0}, false},
    };
    for (const ZnCodeTestRowCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Filled with 0xEE so that the zeros expected after a failure prove the decoder cleared
        // the cells itself.
        std::vector<uint8_t> out(test.x1 - test.x0, 0xEE);
        EXPECT_EQ(MapZone::ZnCodeDecodeRow(test.pairs.data(), uint32_t(test.pairs.size()), test.row, test.x0, test.x1,
                                           out.data()),
                  test.decoded);
        EXPECT_EQ(out, test.expected);
    }
}

// A raw rectangle with a run longer than 255 cells across several rows,
// single cells and a run ending exactly at a row's end.
std::vector<uint8_t> ZnCodeTestRaw(uint32_t width, uint32_t height) {
    std::vector<uint8_t> raw(size_t(width) * height, 0);
    for (size_t i = 0; i < raw.size(); ++i) {
        // The first 600 cells stay 0, which the encoder must split into runs of 255, 255 and 90.
        // After them every seventh cell differs from its neighbours and gives the single-cell
        // runs.
        if (i >= 600)
            raw[i] = uint8_t(0x10 | (i % 7 == 0 ? 0x3 : 0x0) | ((i / 13) % 3) << 4);
    }
    return raw;
}

TEST(ZnCode, EncodeDecodesBackRowByRow) {
    // 37 does not divide 255, so the split falls inside a row: the second pair starts at cell 255,
    // and row 7, at cell 259, begins in pair 1 with offset 4.
    const uint32_t width = 37;
    const uint32_t height = 23;
    const std::vector<uint8_t> raw = ZnCodeTestRaw(width, height);
    TFArray<uint8_t> codes;
    TFArray<ZnCodeRow> rows;
    ASSERT_TRUE(MapZone::ZnCodeEncode(raw.data(), width, height, &codes, &rows));
    ASSERT_EQ(rows.Count(), height);
    // The decoder accepts zero-length runs, but the encoder must not write them.
    for (uint32_t i = 0; i + 1 < codes.Count(); i += 2)
        EXPECT_GE(codes[i], 1u);
    EXPECT_TRUE(MapZone::ZnCodeRowsValid(codes.Ptr(), codes.Count(), rows.Ptr(), height, width));
    for (uint32_t y = 0; y < height; ++y) {
        std::vector<uint8_t> out(width);
        ASSERT_TRUE(MapZone::ZnCodeDecodeRow(codes.Ptr(), codes.Count(), rows[y], 0, width, out.data()));
        EXPECT_EQ(out, std::vector<uint8_t>(raw.begin() + y * width, raw.begin() + (y + 1) * width)) << "row " << y;
    }
    // One pair fewer leaves the last row short.
    EXPECT_FALSE(MapZone::ZnCodeRowsValid(codes.Ptr(), codes.Count() - 2, rows.Ptr(), height, width));
}

}  // namespace
