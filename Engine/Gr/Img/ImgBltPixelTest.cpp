/*
 * Pins the width rules and the pixel policies to written-out numbers, going from bare channel
 * values up to packed pixels. Narrowing is checked at the values where its result steps, widening
 * by single bit patterns, and both again over every input against the tables from ImgPrecGetTable.
 * The tests share no state.
 */
#include "Engine/Gr/Img/ImgBltPixel.h"

#include "Engine/Gr/Img/ImgPrec.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The values v at which narrowing from sourceBits to destBits steps up.
std::vector<uint32_t> BltPixelTestThresholds(unsigned sourceBits, unsigned destBits) {
    std::vector<uint32_t> thresholds;
    // Starts at 1 because each value is compared with the one before it. From 8 to 4 bits, 7 gives
    // (8 x 30 + 256) >> 9 = 0 and 8 gives (9 x 30 + 256) >> 9 = 1, so 8 is listed.
    for (uint32_t value = 1; value < (1u << sourceBits); ++value) {
        if (ImgBltNarrowChannel(value, sourceBits, destBits) != ImgBltNarrowChannel(value - 1, sourceBits, destBits))
            thresholds.push_back(value);
    }
    return thresholds;
}

TEST(ImgBltPixel, NarrowingStepsAtTheMidpoints) {
    EXPECT_EQ(BltPixelTestThresholds(8, 4),
              (std::vector<uint32_t>{8, 25, 42, 59, 76, 93, 110, 127, 145, 162, 179, 196, 213, 230, 247}));
    const std::vector<uint32_t> to5 = BltPixelTestThresholds(8, 5);
    // 32 levels have 31 steps between them; a shorter list has to stop the test before begin() + 5
    // and back() are used.
    ASSERT_EQ(to5.size(), 31u);
    EXPECT_EQ(std::vector<uint32_t>(to5.begin(), to5.begin() + 5), (std::vector<uint32_t>{4, 12, 20, 28, 37}));
    EXPECT_EQ(to5.back(), 251u);
    const std::vector<uint32_t> to6 = BltPixelTestThresholds(8, 6);
    ASSERT_EQ(to6.size(), 63u);
    EXPECT_EQ(std::vector<uint32_t>(to6.begin(), to6.begin() + 3), (std::vector<uint32_t>{2, 6, 10}));
    EXPECT_EQ(to6.back(), 253u);
    // One bit keeps the top bit.
    EXPECT_EQ(BltPixelTestThresholds(8, 1), (std::vector<uint32_t>{128}));
}

TEST(ImgBltPixel, WideningRepeatsTheBits) {
    struct {
        uint32_t value;
        unsigned sourceBits;
        unsigned destBits;
        uint32_t expected;
    } const cases[] = {
        {0x9, 4, 8, 0x99},   {0x11, 5, 8, 0x8C},  {0x21, 6, 8, 0x86}, {0x9, 4, 5, 0x13},
        {0x9, 4, 6, 0x26},   {0x11, 5, 6, 0x23},  {1, 1, 8, 0xFF},    {0, 1, 8, 0},
        {2, 2, 8, 0xAA},     {0, 0, 8, 0xFF},     {0, 0, 5, 0x1F},    {0x3FF, 10, 8, 0xFF},
    };
    // 0x11 from 5 to 8 bits is 0x88 from the first copy, joined with 0x11 >> 2 = 4 from the
    // second, which gives 0x8C.
    for (const auto& test : cases) {
        EXPECT_EQ(ImgBltChangeWidth(test.value, test.sourceBits, test.destBits), test.expected)
            << test.value << " " << test.sourceBits << " to " << test.destBits;
    }
    EXPECT_EQ(ImgBltChangeWidth(0xAB, 8, 0), 0u);
}

// The policies agree with the shared conversion tables of the colour code.
TEST(ImgBltPixel, ChannelRulesMatchThePrecisionTables) {
    const unsigned widths[] = {4, 5, 6, 8};
    for (unsigned source : widths) {
        for (unsigned dest : widths) {
            if (source == dest)
                continue;
            const uint8_t* table = ImgPrecGetTable(source, dest);
            ASSERT_NE(table, nullptr);
            for (uint32_t value = 0; value < (1u << source); ++value)
                ASSERT_EQ(ImgBltChangeWidth(value, source, dest), table[value]) << source << " to " << dest;
        }
    }
}

TEST(ImgBltPixel, PoliciesPlaceChannelsBlueFirst) {
    using BltPixel::FromLum;
    using BltPixel::Repack;
    using BltPixel::ToLum;
    EXPECT_EQ((Repack<5, 6, 5, 0, 8, 8, 8, 8>::Pack(0xFFFF0000)), 0xF800u);
    EXPECT_EQ((Repack<8, 8, 8, 8, 5, 6, 5, 0>::Unpack(0x07E0)), 0xFF00FF00u);
    // Blue, green and red have width 0 and read as 255, so alpha starts at bit 0 of the source.
    EXPECT_EQ((Repack<8, 8, 8, 8, 0, 0, 0, 8>::Unpack(0x12)), 0x12FFFFFFu);
    EXPECT_EQ((FromLum<8, 8, 8, 8, 4, 4, 4>::Unpack(0x3C)), 0x33CCCCCCu);
    // The luminance weights add up to 65793, so grey 0xCC gives 204.8, cut to 204, which narrows
    // to 12.
    EXPECT_EQ((ToLum<4, 4, 8, 8, 8, 8>::Pack(0x33CCCCCC)), 0x3Cu);
    // Grey packs back to itself.
    for (uint32_t grey = 0; grey < 256; ++grey)
        ASSERT_EQ((ToLum<8, 0, 8, 8, 8, 8>::Pack(0xFF000000 | grey * 0x010101)), grey);
}

}  // namespace
