/*
 * Checks the precision tables and the pixel conversion built on them. The tables are compared
 * entry by entry with two independently written rules, one for widening and one for narrowing, and
 * their place in the shared array is checked too. The conversion is then tested with worked
 * values, with a round trip over every value of the small formats, and with formats it must
 * refuse. Tests that provoke asserts hold a CAssertCatcher in the narrowest scope, so that what it
 * records belongs to the calls beside it.
 */
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Gr/Img/ImgPrec.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Widening written bit by bit: target bit i (from the top) is source bit
// i mod sourceBits (from the top).
unsigned ImgFmtColorTestWiden(unsigned value, unsigned sourceBits, unsigned destBits) {
    // The source bits repeat from the top until the target is full: 5-bit 10001 becomes 10001100,
    // so 0x11 widens to 0x8C.
    unsigned result = 0;
    for (unsigned i = 0; i < destBits; ++i) {
        const unsigned bit = (value >> (sourceBits - 1 - i % sourceBits)) & 1;
        result |= bit << (destBits - 1 - i);
    }
    return result;
}

// Scales value + 1 and rounds halves up. From 8 to 4 bits, 127 gives 128 * 15 / 256 = 7.5 and so
// 8, while 126 gives 7. The divisor is a power of two, so the doubles are exact and such halves
// are not disturbed by rounding errors.
unsigned ImgFmtColorTestNarrow(unsigned value, unsigned sourceBits, unsigned destBits) {
    return unsigned(std::floor((value + 1) * double((1u << destBits) - 1) / double(1u << sourceBits) + 0.5));
}

TEST(ImgFmtColorTest, EveryTableEntryFollowsItsRule) {
    const unsigned widths[] = {4, 5, 6, 8};
    // Walks through the whole array in step with the loops, which therefore must visit the width
    // pairs in the order in which the tables are stored.
    const uint8_t* expectedStart = g_imgPrecTable.data();
    for (unsigned source : widths) {
        for (unsigned dest : widths) {
            if (source == dest)
                continue;
            const uint8_t* table = ImgPrecGetTable(source, dest);
            // The tables lie one after another in the published order.
            ASSERT_EQ(table, expectedStart) << source << " to " << dest;
            // A table has one byte for each source value, so a 5-bit source takes 32 bytes
            // whatever the target width.
            expectedStart += 1u << source;
            for (unsigned value = 0; value < (1u << source); ++value) {
                const unsigned expected = dest > source ? ImgFmtColorTestWiden(value, source, dest)
                                                        : ImgFmtColorTestNarrow(value, source, dest);
                EXPECT_EQ(table[value], expected) << source << " to " << dest << " of " << value;
            }
        }
    }
    // Proves that nothing follows the last table: four source widths with three targets each make
    // 3 * (16 + 32 + 64 + 256) = 1104 bytes.
    EXPECT_EQ(expectedStart, g_imgPrecTable.data() + g_imgPrecTable.size());
}

TEST(ImgFmtColorTest, WellKnownEntries) {
    EXPECT_EQ(ImgPrecGetTable(4, 8)[0xA], 0xAA);
    EXPECT_EQ(ImgPrecGetTable(5, 8)[0x11], (0x11 << 3) | (0x11 >> 2));
    EXPECT_EQ(ImgPrecGetTable(6, 8)[0x21], (0x21 << 2) | (0x21 >> 4));
    // Where the narrowing tables step up.
    std::vector<unsigned> steps5, steps4;
    // Starts at 1 because each entry is compared with the one before it.
    for (unsigned v = 1; v < 256; ++v) {
        if (ImgPrecGetTable(8, 5)[v] != ImgPrecGetTable(8, 5)[v - 1])
            steps5.push_back(v);
        if (ImgPrecGetTable(8, 4)[v] != ImgPrecGetTable(8, 4)[v - 1])
            steps4.push_back(v);
    }
    // 32 levels have 31 steps between them. This is an ASSERT because the next line reads the
    // first five elements.
    ASSERT_EQ(steps5.size(), 31u);
    EXPECT_EQ(std::vector<unsigned>(steps5.begin(), steps5.begin() + 5), (std::vector<unsigned>{4, 12, 20, 28, 37}));
    // The steps are 17 apart except from 127 to 145, where the gap is 18.
    EXPECT_EQ(steps4, (std::vector<unsigned>{8, 25, 42, 59, 76, 93, 110, 127, 145, 162, 179, 196, 213, 230, 247}));
}

TEST(ImgFmtColorTest, UnknownTablesAssert) {
    // The pairs cover equal widths, an unknown source width and an unknown target width.
    for (auto [source, dest] : {std::pair{8u, 8u}, {3u, 8u}, {8u, 7u}}) {
        CAssertCatcher catcher;
        EXPECT_EQ(ImgPrecGetTable(source, dest), nullptr);
        EXPECT_EQ(catcher.Count(), 1u);
    }
}

// The members follow the argument order of ImgFmtConvertColor, destination first; swapping the two
// formats in a row would still compile.
struct ImgFmtColorTestCase {
    unsigned dest;
    unsigned source;
    uint32_t value;
    uint32_t expected;
};

TEST(ImgFmtColorTest, ConvertsBetweenPackedFormats) {
    // Several rows share the pixel 0x80FF8040 so that the targets can be compared. For "ARGB 1555"
    // its alpha 0x80 becomes 1, red 31, green 16 and blue 8, which pack to 0xFE08; with alpha 0x7F
    // only the top bit changes, giving 0x7E08.
    const ImgFmtColorTestCase cases[] = {
        {GR_FORMAT_RGB_565, GR_FORMAT_ARGB_8888, 0x80FF8040, 0xFC08},
        {GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, 0x80FF8040, 149},
        {GR_FORMAT_A_8, GR_FORMAT_ARGB_8888, 0x80FF8040, 0x80},
        {GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_8888, 0x80FF8040, 0xFE08},
        {GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_8888, 0x7FFF8040, 0x7E08},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_L_8, 0x5A, 0xFF5A5A5A},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_565, 0xFFFF, 0xFFFFFFFF},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_565, 0x0841, 0xFF080808},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_AL_8, 0x5A, 0x5A5A5A5A},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_A_8, 0x80, 0x80FFFFFF},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_AL_88, 0x805A, 0x805A5A5A},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_AL_44, 0x8A, 0x88AAAAAA},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_4444, 0x1234, 0x11223344},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_1555, 0x8000, 0xFF000000},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_888, 0x123456, 0xFF123456},
        {GR_FORMAT_RGB_888, GR_FORMAT_ARGB_8888, 0x80123456, 0x123456},
        {GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_8888, 0x80123456, 0x80123456},
        {GR_FORMAT_AL_88, GR_FORMAT_ARGB_8888, 0x40030609, 0x4006},
        // Grey to grey keeps the grey level; "AL 8" keeps no separate alpha.
        {GR_FORMAT_AL_88, GR_FORMAT_L_8, 0x5A, 0xFF5A},
        {GR_FORMAT_AL_8, GR_FORMAT_AL_88, 0x205A, 0x5A},
        {GR_FORMAT_L_8, GR_FORMAT_AL_8, 0x5A, 0x5A},
    };
    for (const ImgFmtColorTestCase& c : cases)
        EXPECT_EQ(ImgFmtConvertColor(c.dest, c.source, c.value), c.expected)
            << c.dest << " from " << c.source << " of " << std::hex << c.value;
}

// Grey survives because widening copies it to three equal channels, whose mean is the same level
// again.
TEST(ImgFmtColorTest, EveryValueSurvivesARoundTripThroughArgb8888) {
    for (unsigned format = 0; format < GR_FORMATS; ++format) {
        // The limit of 16 bits keeps the loop over all values to at most 65536 rounds per format.
        if (!ImgFmtCanConvertColor(format) || ImgFmtGetBitsPerPixel(format) > 16)
            continue;
        // Bits outside the channels (the top bit of "RGB 555") are dropped.
        ImgChannelMasks masks;
        ImgFmtGetMasks(&masks, format);
        // For "RGB 555" this is 0x7FFF. For "AL 8" red and alpha overlap, and the result is 0xFF.
        const uint32_t used = masks.blue | masks.green | masks.red | masks.alpha;
        for (uint32_t value = 0; value < (1u << ImgFmtGetBitsPerPixel(format)); ++value) {
            const uint32_t wide = ImgFmtConvertColor(GR_FORMAT_ARGB_8888, format, value);
            // ASSERT ends the test at the first mismatch, where EXPECT could report thousands.
            ASSERT_EQ(ImgFmtConvertColor(format, GR_FORMAT_ARGB_8888, wide), value & used) << format << " " << value;
        }
    }
}

TEST(ImgFmtColorTest, OnlyPackedFormatsOfKnownWidthsConvert) {
    const unsigned convertible[] = {GR_FORMAT_ARGB_8888, GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_4444,
                                    GR_FORMAT_ARGB_1555, GR_FORMAT_RGB_888,   GR_FORMAT_RGB_565,
                                    GR_FORMAT_RGB_555,   GR_FORMAT_AL_88,     GR_FORMAT_AL_44,
                                    GR_FORMAT_AL_8,      GR_FORMAT_L_8,       GR_FORMAT_A_8};
    // Visits every format number, not just the listed ones, so a format that becomes convertible
    // fails here until it is added to the list.
    for (unsigned format = 0; format < GR_FORMATS; ++format) {
        const bool expected = std::find(std::begin(convertible), std::end(convertible), format) !=
                              std::end(convertible);
        EXPECT_EQ(ImgFmtCanConvertColor(format), expected) << format;
    }
}

TEST(ImgFmtColorTest, ConversionsItCannotMakeAssertAndAnswerZero) {
    {
        CAssertCatcher catcher;
        // Refused for its channel widths: it is a packed colour format, but 16 bits per channel is
        // not a convertible width.
        EXPECT_EQ(ImgFmtConvertColor(GR_FORMAT_ARGB_16161616F, GR_FORMAT_ARGB_8888, 0xFFFFFFFF), 0u);
        EXPECT_TRUE(catcher.Saw("ImgFmtCanConvertColor(destFormat)"));
    }
    {
        CAssertCatcher catcher;
        // Refused for its class: DXT1 carries neither of the packed flags.
        EXPECT_EQ(ImgFmtConvertColor(GR_FORMAT_ARGB_8888, GR_FORMAT_DXT1, 0xFFFFFFFF), 0u);
        EXPECT_TRUE(catcher.Saw("ImgFmtCanConvertColor(sourceFormat)"));
    }
    {
        CAssertCatcher catcher;
        // GR_FORMATS is the first number out of range and unsigned(-1) the largest. Each of the
        // two calls breaks a different argument, so one catcher can tell their messages apart.
        EXPECT_EQ(ImgFmtConvertColor(GR_FORMATS, GR_FORMAT_ARGB_8888, 0xFFFFFFFF), 0u);
        EXPECT_EQ(ImgFmtConvertColor(GR_FORMAT_ARGB_8888, unsigned(-1), 0xFFFFFFFF), 0u);
        EXPECT_TRUE(catcher.Saw("(destFormat >= 0) && (destFormat < GR_FORMATS)"));
        EXPECT_TRUE(catcher.Saw("(sourceFormat >= 0) && (sourceFormat < GR_FORMATS)"));
    }
}

}  // namespace
