/*
 * Encodes small glyphs with FntRleEncode and decodes them again with FntRle, so that encoder and
 * decoder are held to the same format. A table drives the round trip, and some of its cases also
 * pin the exact bytes. The other tests cover refused input, the rounding of coverage to levels and
 * the record of an empty glyph.
 */
#include "Engine/Gr/GrGlyphEncode.h"

#include "Engine/Gr/GrGlyph.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// levels holds level indices, while the decoder answers coverage values; the test maps one to the
// other. type is the run type the encoder is expected to choose.
struct GrGlyphEncodeCase {
    const char* name;
    uint32_t top, width, height;
    std::vector<uint8_t> levels;
    uint32_t type;
    std::vector<uint8_t> bytes;  // empty: only the round trip is checked
};

std::vector<uint8_t> GrGlyphEncodeRepeat(uint8_t level, size_t count) {
    return std::vector<uint8_t>(count, level);
}

// The last case has two nibbles for each header number: top 100 is 0xC, 0xC, width - 1 = 127 is
// 0xF, 0xF and height - 1 = 8 is 8, 1. The run of 34 shows that runs do not stop at the end of a
// row.
const GrGlyphEncodeCase GR_GLYPH_ENCODE_CASES[] = {
    // Nibbles 0, 0, 0, F, 0.
    {"one opaque pixel", 0, 1, 1, {15}, FNT_RLE_TWO_LEVEL_OPAQUE, {0x00, 0xF0, 0x00}},
    // Nibbles 0, 3, 0, 0, then runs 1, 2, 1.
    {"two-level from clear", 0, 4, 1, {0, 15, 15, 0}, FNT_RLE_TWO_LEVEL_CLEAR, {0x30, 0x00, 0x10, 0x00}},
    {"two-level from opaque", 1, 2, 2, {15, 0, 0, 15}, FNT_RLE_TWO_LEVEL_OPAQUE, {}},
    // Nibbles 0, 4, 0, 1, then 5, 1, E, F (run 2: nibble 1).
    {"anti-aliased levels", 0, 5, 1, {5, 1, 14, 15, 15}, FNT_RLE_ANTI_ALIASED, {0x40, 0x10, 0x15, 0xFE, 0x01}},
    {"anti-aliased after clear", 3, 3, 2, {0, 0, 7, 15, 15, 0}, FNT_RLE_ANTI_ALIASED, {}},
    {"run of 16", 0, 16, 1, GrGlyphEncodeRepeat(15, 16), FNT_RLE_TWO_LEVEL_OPAQUE, {}},
    {"run of 34 over rows", 0, 17, 2, GrGlyphEncodeRepeat(0, 34), FNT_RLE_TWO_LEVEL_CLEAR, {}},
    {"two-nibble sizes", 100, 128, 9, GrGlyphEncodeRepeat(9, 128 * 9), FNT_RLE_ANTI_ALIASED, {}},
};

uint32_t GrGlyphEncodeSmallNibbles(uint32_t value) {
    return value < 8 ? 1 : 2;
}

// The type nibble, behind the three small numbers of the header.
uint32_t GrGlyphEncodeType(const std::vector<uint8_t>& record, uint32_t top, uint32_t width, uint32_t height) {
    // For top 0, width 16 and height 1 the numbers take 1 + 2 + 1 nibbles, so the type is nibble
    // 4, the low half of byte 2.
    const uint32_t index = GrGlyphEncodeSmallNibbles(top) + GrGlyphEncodeSmallNibbles(width - 1) +
                           GrGlyphEncodeSmallNibbles(height - 1);
    return (record[index / 2] >> (index % 2 ? 4 : 0)) & 0xF;
}

// The caller passes the decoder in so that it can still ask for the sizes, Failed() and End()
// after the last pixel. Pixels are empty when Init refuses the record.
std::vector<uint8_t> GrGlyphEncodeDecode(const std::vector<uint8_t>& record, FntRle* rle) {
    std::vector<uint8_t> pixels;
    if (!rle->Init(record.data(), record.data() + record.size()))
        return pixels;
    uint8_t value;
    while (rle->ReadPixel(&value))
        pixels.push_back(value);
    return pixels;
}

TEST(GrGlyphEncodeTest, RecordsDecodeBackToTheirLevels) {
    for (const GrGlyphEncodeCase& c : GR_GLYPH_ENCODE_CASES) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> record = {0xAA};
        ASSERT_TRUE(FntRleEncode(c.top, c.width, c.height, c.levels.data(), &record));
        EXPECT_EQ(record[0], 0xAA);  // appended behind what was there
        // The marker byte has to go before the checks below, which count bytes and nibbles from
        // the start of the record.
        record.erase(record.begin());
        if (!c.bytes.empty()) {
            EXPECT_EQ(record, c.bytes);
        }
        EXPECT_EQ(GrGlyphEncodeType(record, c.top, c.width, c.height), c.type);
        FntRle rle;
        const std::vector<uint8_t> pixels = GrGlyphEncodeDecode(record, &rle);
        ASSERT_FALSE(rle.Failed());
        EXPECT_EQ(rle.Top(), c.top);
        EXPECT_EQ(rle.Width(), c.width);
        EXPECT_EQ(rle.Height(), c.height);
        std::vector<uint8_t> expected;
        for (uint8_t level : c.levels)
            expected.push_back(FNT_RLE_LEVELS[level]);
        EXPECT_EQ(pixels, expected);
        // The decoder must end on a whole byte, past the unused high nibble that an odd nibble
        // count leaves.
        EXPECT_EQ(rle.End(), record.data() + record.size());
    }
}

TEST(GrGlyphEncodeTest, SizesOutsideTheRecordAndBadLevelsAreRefused) {
    struct Case {
        const char* name;
        uint32_t top, width, height;
        uint8_t level;
    };
    // The sizes lie one step outside the limits: 128 for a top of at most 127, 0 and 129 for sides
    // of 1 to 128.
    const Case cases[] = {
        {"top 128", 128, 1, 1, 0}, {"width 0", 0, 0, 1, 0},   {"width 129", 0, 129, 1, 0},
        {"height 0", 0, 1, 0, 0},  {"height 129", 0, 1, 129, 0}, {"level 16", 0, 1, 1, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The extra element keeps the vector from being empty when a side is 0.
        const std::vector<uint8_t> levels(size_t(c.width) * c.height + 1, c.level);
        std::vector<uint8_t> record;
        EXPECT_FALSE(FntRleEncode(c.top, c.width, c.height, levels.data(), &record));
        EXPECT_TRUE(record.empty());
    }
}

TEST(GrGlyphEncodeTest, CoverageGoesToTheNearestLevel) {
    struct Case {
        uint8_t coverage;
        uint8_t level;
    };
    // Midway between 0 and 102 is 51, between 247 and 255 is 251: the lower
    // level wins a tie.
    const Case cases[] = {{0, 0}, {50, 0}, {51, 0}, {52, 1}, {111, 1}, {112, 2}, {250, 14}, {251, 14}, {252, 15}, {255, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.coverage));
        EXPECT_EQ(FntRleQuantise(c.coverage), c.level);
    }
    // 140 is not a level itself and comes back as 141, the nearest one; 0 and 255 are levels and
    // come back unchanged.
    const uint8_t coverage[] = {0, 140, 255};
    std::vector<uint8_t> record;
    ASSERT_TRUE(FntRleEncodeCoverage(2, 3, 1, coverage, &record));
    FntRle rle;
    EXPECT_EQ(GrGlyphEncodeDecode(record, &rle), (std::vector<uint8_t>{0, 141, 255}));
}

TEST(GrGlyphEncodeTest, AnEmptyGlyphIsOneClearPixel) {
    std::vector<uint8_t> record;
    FntRleEncodeEmpty(&record);
    FntRle rle;
    EXPECT_EQ(GrGlyphEncodeDecode(record, &rle), std::vector<uint8_t>{0});
    EXPECT_EQ(rle.Width() * rle.Height(), 1u);
    // Five nibbles, three for the sizes, one for the type and one for the run, round up to 3
    // bytes.
    EXPECT_EQ(record.size(), 3u);
}

}  // namespace
