/*
 * Checks the registered copies and converters through the lookup the engine uses, so a missing
 * registration fails as well as a wrong pixel. Single pixels go through a table of expected
 * values, and the 16-bit formats go through every pixel value and back. Copies and blends run on
 * small buffers whose filling shows bytes left out or written outside the rectangle. Float sources
 * need whole images, since a pixel's result depends on the range of the others; a helper lays
 * those out with a chosen pitch. CAssertCatcher records the pitch assertions, so a test can demand
 * them or their absence.
 */
#include "Engine/Gr/Img/ImgBltLinear.h"

#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgBltTestPixel.h"
#include "Engine/Gr/Img/ImgPrec.h"

#include "Core/Basics/MathHalf.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// One pixel of sourceFormat through the registered direct converter.
uint64_t BltLinearTestConvert(unsigned destFormat, unsigned sourceFormat, uint64_t pixel) {
    return ImgBltTestPixel(destFormat, sourceFormat, 0, 0, pixel);
}

// Pixels are held as integers, with the first byte in memory lowest. 64 bits are needed for "ARGB
// 16161616F", whose red half is the lowest 16 bits.
struct BltLinearTestCase {
    unsigned dest;
    unsigned source;
    uint64_t input;
    uint64_t expected;
};

// Lets a float result stand in the integer table; the comparison is then exact to the bit.
uint32_t BltLinearTestFloatBits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// Each row names the destination before the source. To trace the first: 0x80FF8040 narrows alpha
// 0x80 to 8, red 0xFF to F, green 0x80 to 8 and blue 0x40 to 4, giving 0x8F84. The second widens
// those digits to 0x88, 0xFF, 0x88 and 0x44, so the trip through 4 bits does not restore the first
// input.
TEST(ImgBltLinear, ConvertsEachPairByItsChannelRules) {
    const BltLinearTestCase cases[] = {
        // Narrowing to 4 bits and widening back (x 17).
        {GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888, 0x80FF8040, 0x8F84},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_4444, 0x8F84, 0x88FF8844},
        // The alpha bit is alpha >= 128.
        {GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_8888, 0x7FFFFFFF, 0x7FFF},
        {GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_8888, 0x80FFFFFF, 0xFFFF},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_1555, 0x8000 | 16 << 10 | 1 << 5 | 31, 0xFF8408FF},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_1555, 0x7FFF, 0x00FFFFFF},
        // Grey, alpha-only and grey-alpha sources.
        {GR_FORMAT_ARGB_8888, GR_FORMAT_L_8, 200, 0xFFC8C8C8},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_AL_8, 200, 0xC8C8C8C8},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_A_8, 200, 0xC8FFFFFF},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_AL_88, 0x80C8, 0x80C8C8C8},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_AL_44, 0x8C, 0x88CCCCCC},
        // Luminance weights: pure red, green, blue, and white.
        {GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, 0xFFFF0000, 56},
        {GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, 0xFF00FF00, 181},
        {GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, 0xFF0000FF, 18},
        {GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, 0x00FFFFFF, 255},
        {GR_FORMAT_AL_8, GR_FORMAT_ARGB_8888, 0x10C8C8C8, 200},
        {GR_FORMAT_AL_88, GR_FORMAT_ARGB_8888, 0x80C8C8C8, 0x80C8},
        {GR_FORMAT_AL_44, GR_FORMAT_ARGB_8888, 0x88CCCCCC, 0x8C},
        {GR_FORMAT_A_8, GR_FORMAT_ARGB_8888, 0x80123456, 0x80},
        // Colour formats without alpha read as opaque.
        {GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_888, 0x345678, 0xFF345678},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_565, 0xF800, 0xFFFF0000},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_565, 0x07E0, 0xFF00FF00},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_565, 0x8410, 0xFF848284},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_555, 0xFC00, 0xFFFF0000},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_555, 0x8000, 0xFF000000},
        {GR_FORMAT_RGB_888, GR_FORMAT_ARGB_8888, 0x12345678, 0x345678},
        {GR_FORMAT_RGB_565, GR_FORMAT_ARGB_8888, 0xFF848284, 0x8410},
        {GR_FORMAT_RGB_555, GR_FORMAT_ARGB_8888, 0xFFFFFFFF, 0x7FFF},
        // Ten-bit colour narrows, two-bit alpha widens.
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_2101010, 0xFFFFFFFF, 0xFFFFFFFF},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_2101010, 0x00000000, 0x00000000},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_2101010, 1u << 30 | 0x200u << 20 | 2u << 10 | 1u, 0x55800100},
        // "XRGB 8888": alpha set on the way in, kept on the way out.
        {GR_FORMAT_ARGB_8888, GR_FORMAT_XRGB_8888, 0x00123456, 0xFF123456},
        {GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_8888, 0x12345678, 0x12345678},
        // Signed pairs biased by 128.
        {GR_FORMAT_ARGB_8888, GR_FORMAT_VU_88, 0x0000, 0xFF8080FF},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_VU_88, 0x7F81, 0xFF01FFFF},
        {GR_FORMAT_VU_88, GR_FORMAT_ARGB_8888, 0xFF8080FF, 0x0000},
        {GR_FORMAT_VU_88, GR_FORMAT_ARGB_8888, 0xFF00FF00, 0x7F80},
        // Red as a float of 0 to 1.
        {GR_FORMAT_R_32F, GR_FORMAT_ARGB_8888, 0xFFFF0000, BltLinearTestFloatBits(1.0f)},
        {GR_FORMAT_R_32F, GR_FORMAT_ARGB_8888, 0xFF00FFFF, 0},
        {GR_FORMAT_R_32F, GR_FORMAT_ARGB_8888, 0x00330000, BltLinearTestFloatBits(51.0f * (1.0f / 255.0f))},
        // Half floats as opaque grey.
        {GR_FORMAT_ARGB_8888, GR_FORMAT_R_16F, 0x3C00, 0xFFFFFFFF},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_R_16F, 0x3800, 0xFF7F7F7F},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_R_16F, 0xBC00, 0xFF000000},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_R_16F, 0x7FFF, 0xFFFFFFFF},
        // Composed direct pairs.
        {GR_FORMAT_ARGB_4444, GR_FORMAT_A_8, 200, 0xCFFF},
        {GR_FORMAT_RGB_565, GR_FORMAT_L_8, 200, 24u << 11 | 49u << 5 | 24u},
        // Four half floats red, green, blue, alpha: clamped, scaled, rounded down.
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_16161616F, 0x3C00'BC00'3E00'3800ull, 0xFF7FFF00},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_16161616F, 0x0000'7FFF'FFFF'4000ull, 0x00FF00FF},
    };
    // EXPECT lets the loop run on, so one run reports all the pairs that differ; the message names
    // the formats as numbers and the input in hex.
    for (const BltLinearTestCase& test : cases) {
        EXPECT_EQ(BltLinearTestConvert(test.dest, test.source, test.input), test.expected)
            << "from " << test.source << " to " << test.dest << " input " << std::hex << test.input;
    }
}

// Every 4-, 5- and 6-bit colour of a 16-bit format survives the trip through
// "ARGB 8888".
TEST(ImgBltLinear, SixteenBitFormatsRoundTripThroughArgb8888) {
    // Widening must be undone exactly by packing: in "RGB 565" a red of 16 widens to 0x84 and has
    // to pack to 16 again. The opposite trip loses bits and is not tested here.
    for (unsigned format : {GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_1555, GR_FORMAT_RGB_565, GR_FORMAT_RGB_555}) {
        // The top bit of "RGB 555" is not kept: 0x8000 would come back as 0, so the loop stops at
        // 0x7FFF.
        const unsigned mask = format == GR_FORMAT_RGB_555 ? 0x7FFF : 0xFFFF;
        for (uint32_t pixel = 0; pixel <= mask; ++pixel) {
            const uint64_t argb = BltLinearTestConvert(GR_FORMAT_ARGB_8888, format, pixel);
            // ASSERT ends the test at the first mismatch, which keeps a broken converter from
            // printing thousands of lines.
            ASSERT_EQ(BltLinearTestConvert(format, GR_FORMAT_ARGB_8888, argb), pixel) << format << " " << pixel;
        }
    }
}

// The registered identity copies move exactly the rectangle's bytes, with
// tight and with wider pitches.
TEST(ImgBltLinear, IdentityCopiesOnlyTheRectangle) {
    // The same formats as the flag-0 copies in ImgBltLinear.cpp; a copy added there is tested only
    // once its format is listed here too.
    const unsigned formats[] = {
        GR_FORMAT_ARGB_16161616F, GR_FORMAT_ARGB_2101010, GR_FORMAT_ARGB_8888, GR_FORMAT_XRGB_8888,
        GR_FORMAT_ARGB_4444,      GR_FORMAT_ARGB_1555,    GR_FORMAT_RGB_888,   GR_FORMAT_RGB_565,
        GR_FORMAT_RGB_555,        GR_FORMAT_RG_1616,      GR_FORMAT_RG_3232F,  GR_FORMAT_R_16F,
        GR_FORMAT_R_32F,          GR_FORMAT_AL_88,        GR_FORMAT_AL_44,     GR_FORMAT_AL_8,
        GR_FORMAT_L_8,            GR_FORMAT_A_8,          GR_FORMAT_P_8,       GR_FORMAT_VU_88,
        GR_FORMAT_DXT1,           GR_FORMAT_DXT2,         GR_FORMAT_DXT3,      GR_FORMAT_DXT4,
        GR_FORMAT_DXT5,           GR_FORMAT_DXTA,         GR_FORMAT_DXTL,      GR_FORMAT_DXTN,
        GR_FORMAT_3DC,
    };
    for (unsigned format : formats) {
        const ImgDims block = ImgFmtGetBlockDims(format);
        // Three blocks wide and two block rows high, so block formats and single-pixel formats
        // share the arithmetic below.
        const ImgDims dims = {3 * block.x, 2 * block.y};
        // The size of one block, or of one pixel where the block is 1 x 1: a 4 x 4 block at 4 bits
        // per pixel takes 8 bytes, a pixel of "RGB 888" takes 3.
        const unsigned blockBytes = ImgFmtGetBitsPerPixel(format) * block.x * block.y / 8;
        const unsigned rowBytes = 3 * blockBytes;
        // Padding 0 makes the pitch equal the row, so Blt moves everything in one memmove; padding
        // 5 takes its row-by-row path.
        for (unsigned padding : {0u, 5u}) {
            const unsigned pitch = rowBytes + padding;
            std::vector<uint8_t> source(2 * pitch);
            // The fill marks bytes the copy must leave alone.
            std::vector<uint8_t> dest(2 * pitch, 0xEE);
            // Steps of 7 repeat only after 256 bytes, so a copy from a shifted position or from
            // the wrong row shows up.
            for (size_t i = 0; i < source.size(); ++i)
                source[i] = uint8_t(i * 7 + 1);
            const CBltInterface* copy = ImgCvtFindBlt(format, format, 0);
            // Checked with ASSERT because the pointer is used on the next line.
            ASSERT_NE(copy, nullptr) << format;
            copy->Blt(dest.data(), int(pitch), source.data(), int(pitch), dims);
            for (size_t i = 0; i < dest.size(); ++i) {
                // With 8-byte blocks and padding 5 the row is 24 bytes and the pitch 29, so bytes
                // 24 to 28 and 53 to 57 must still hold the fill.
                const bool inside = i % pitch < rowBytes;
                ASSERT_EQ(dest[i], inside ? source[i] : 0xEE) << format << " byte " << i << " padding " << padding;
            }
        }
    }
}

// The blends of formats without alpha are copies too.
TEST(ImgBltLinear, BlendOfFormatsWithoutAlphaCopies) {
    for (unsigned format : {GR_FORMAT_RGB_888, GR_FORMAT_RGB_565, GR_FORMAT_RGB_555, GR_FORMAT_L_8,
                            GR_FORMAT_VU_88, GR_FORMAT_DXTA, GR_FORMAT_DXTL}) {
        const CBltInterface* blend = ImgCvtFindBlt(format, format, GR_BLT_BLEND);
        ASSERT_NE(blend, nullptr) << format;
        // The blend must be an entry of its own: a lookup that ignored the flag would return the
        // plain copy and still pass the byte comparison below.
        ASSERT_NE(blend, ImgCvtFindBlt(format, format, 0)) << format;
        const ImgDims block = ImgFmtGetBlockDims(format);
        const unsigned bytes = ImgFmtGetBitsPerPixel(format) * block.x * block.y / 8;
        // One block is enough here, as the row and pitch handling is covered by the test above.
        std::vector<uint8_t> source(bytes), dest(bytes, 0);
        // None of the first 16 values of this pattern is 0, so a byte the blend leaves unwritten
        // differs from the zeroed destination.
        for (unsigned i = 0; i < bytes; ++i)
            source[i] = uint8_t(0x31 * i + 3);
        blend->Blt(dest.data(), int(bytes), source.data(), int(bytes), block);
        EXPECT_EQ(dest, source) << format;
    }
}

// ---------------------------------------------------------------------------
// Float sources: stretched over their finite range.

struct BltLinearTestFloatCase {
    unsigned format;
    std::vector<float> values;     // one or two per pixel
    std::vector<uint32_t> pixels;  // expected "ARGB 8888"
};

// Lays the values out as rows of sourcePitch bytes and converts them to "ARGB 8888". The pitch
// must be at least width x channels x 4, and the number of values a multiple of width x channels.
std::vector<uint32_t> BltLinearTestConvertFloats(unsigned format, const std::vector<float>& values,
                                                 unsigned width, int sourcePitch) {
    const unsigned channels = format == GR_FORMAT_RG_3232F ? 2 : 1;
    // Four values at width 2 make two rows of "R 32F" but one row of "RG 3232F".
    const unsigned height = unsigned(values.size()) / channels / width;
    // Padding bytes stay 0xFF, which read as a float is NaN.
    std::vector<uint8_t> source(size_t(sourcePitch) * height, 0xFF);
    for (unsigned row = 0; row < height; ++row)
        std::memcpy(&source[size_t(row) * sourcePitch], &values[size_t(row) * width * channels],
                    width * channels * sizeof(float));
    // The fill has an alpha of 0x12, while these converters write 0xFF, so an untouched pixel is
    // noticed.
    std::vector<uint32_t> dest(size_t(width) * height, 0x12345678);
    const CBltInterface* converter = ImgCvtFindBlt(GR_FORMAT_ARGB_8888, format, 0);
    // ASSERT_NE cannot be used in a function that returns a value. If the lookup fails, the
    // untouched fill is returned and the caller's comparison fails too.
    EXPECT_NE(converter, nullptr);
    if (converter) {
        converter->Blt(reinterpret_cast<uint8_t*>(dest.data()), int(width * 4), source.data(), sourcePitch,
                       {width, height});
    }
    return dest;
}

// In the second row the range is 2 to 4 and the factor 127.5: 3 gives 127 (0x7F) and 2.5 gives 63
// (0x3F). In the first "RG 3232F" row the range 1 to 3 covers both channels, so the pixel (1, 3)
// becomes red 0 and green 255, and (2, NaN) becomes red 127 and green 0.
TEST(ImgBltLinear, FloatSourcesStretchOverTheirFiniteRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const BltLinearTestFloatCase cases[] = {
        {GR_FORMAT_R_32F, {3.0f, 3.0f, 3.0f, 3.0f}, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
        {GR_FORMAT_R_32F, {2.0f, 4.0f, 3.0f, 2.5f}, {0xFF000000, 0xFFFFFFFF, 0xFF7F7F7F, 0xFF3F3F3F}},
        // NaN and infinities take no part in the range and come out as 0.
        {GR_FORMAT_R_32F, {2.0f, nan, inf, 4.0f}, {0xFF000000, 0xFF000000, 0xFF000000, 0xFFFFFFFF}},
        {GR_FORMAT_R_32F, {-inf, -1.0f, 1.0f, -nan}, {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF000000}},
        {GR_FORMAT_R_32F, {nan, inf, -inf, nan}, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
        // Extremes whose difference overflows a float.
        {GR_FORMAT_R_32F,
         {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 0.0f, 0.0f},
         {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
        // Two channels share one range; blue is 0.
        {GR_FORMAT_RG_3232F, {1.0f, 3.0f, 2.0f, nan}, {0xFF00FF00, 0xFF7F0000}},
        {GR_FORMAT_RG_3232F, {1.0f, 1.0f, inf, 1.0f}, {0xFF000000, 0xFF000000}},
    };
    // Must be alive while the conversions run, as the count at the end covers all the rows.
    CAssertCatcher catcher;
    for (const BltLinearTestFloatCase& test : cases) {
        const unsigned channels = test.format == GR_FORMAT_RG_3232F ? 2 : 1;
        const unsigned width = 2;
        // The pitch is exactly the size of a row, which the converters assert.
        EXPECT_EQ(BltLinearTestConvertFloats(test.format, test.values, width, int(width * channels * 4)),
                  test.pixels)
            << test.format << " first value " << test.values[0];
    }
    // NaN, infinities and the overflowing range are ordinary input and must not assert.
    EXPECT_EQ(catcher.Count(), 0u);
}

// A pitch that is not tight is asserted but still read row by row.
TEST(ImgBltLinear, FloatSourcesAssertAPitchThatIsNotTight) {
    // The texts must match the strings in TBltFromFloatRange::Blt, which differ by channel count.
    struct {
        unsigned format;
        const char* text;
    } const cases[] = {
        {GR_FORMAT_R_32F, "sourcePitch == (int)(dims.x * sizeof(float))"},
        {GR_FORMAT_RG_3232F, "sourcePitch == (int)(dims.x * 2 * sizeof(float))"},
    };
    for (const auto& test : cases) {
        // A new catcher for each format, so a message from the previous one cannot satisfy this
        // check.
        CAssertCatcher catcher;
        const std::vector<float> values = {0.0f, 1.0f, 2.0f, 3.0f};
        const unsigned channels = test.format == GR_FORMAT_RG_3232F ? 2 : 1;
        // The width is 2 for "R 32F" and 1 for "RG 3232F"; either way a row is 8 bytes, so a pitch
        // of 8 is tight and the four values fill two rows.
        const std::vector<uint32_t> tight = BltLinearTestConvertFloats(test.format, values, 4 / channels / 2,
                                                                       int(8));
        EXPECT_EQ(catcher.Count(), 0u);
        // Four bytes of padding follow each row. Equal pixels prove that the padding entered
        // neither the range nor the output, and that the second row was found by the pitch.
        const std::vector<uint32_t> padded = BltLinearTestConvertFloats(test.format, values, 4 / channels / 2, 12);
        EXPECT_TRUE(catcher.Saw(test.text)) << test.format;
        EXPECT_EQ(padded, tight) << test.format;
    }
}

TEST(ImgBltLinear, HalfFloatSourceAssertsAPitchThatIsNotTight) {
    CAssertCatcher catcher;
    const CBltInterface* converter = ImgCvtFindBlt(GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_16161616F, 0);
    ASSERT_NE(converter, nullptr);
    // The first four halves are 1.0 and form the single pixel; the other four are padding that
    // must not be read as part of it.
    const uint16_t source[8] = {0x3C00, 0x3C00, 0x3C00, 0x3C00, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    uint32_t dest = 0;
    // One pixel takes 8 bytes, so a pitch of 16 triggers the assertion even though there is no
    // second row.
    converter->Blt(reinterpret_cast<uint8_t*>(&dest), 4, reinterpret_cast<const uint8_t*>(source), 16, {1, 1});
    EXPECT_TRUE(catcher.Saw("sourcePitch == (int)(dims.x * 2 * sizeof(float))"));
    // The conversion goes on after the assertion: four times 1.0 gives 255 in all four channels,
    // while dest began as 0.
    EXPECT_EQ(dest, 0xFFFFFFFFu);
}

}  // namespace
