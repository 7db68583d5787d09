#include "Engine/Gr/Img/ImgShrinkPixel.h"

#include "Engine/Gr/Img/ImgBltDxt.h"
#include "Engine/Gr/Img/ImgCvt.h"
#include "Engine/Gr/Img/ImgDxt.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

namespace {

// One destination pixel from 2 samples (ShrinkX of a 2x1 level) or from 4
// (ShrinkXY of a 2x2 level) through the registered shrinker.
uint32_t ShrinkTestReduce(unsigned format, const std::vector<uint32_t>& samples) {
    const CShrinkInterface* shrink = ImgCvtFindShrink(format);
    EXPECT_NE(shrink, nullptr);
    if (!shrink)
        return 0;
    const unsigned bytes = ImgFmtGetBitsPerPixel(format) / 8;
    std::vector<uint8_t> source(samples.size() * bytes);
    for (size_t i = 0; i < samples.size(); ++i)
        std::memcpy(&source[i * bytes], &samples[i], bytes);
    uint32_t dest = 0;
    auto* destBytes = reinterpret_cast<uint8_t*>(&dest);
    if (samples.size() == 2)
        shrink->ShrinkX(destBytes, 0, {1, 1}, source.data(), 0);
    else
        shrink->ShrinkXY(destBytes, 0, {1, 1}, source.data(), 0);
    return dest;
}

struct ShrinkTestCase {
    unsigned format;
    std::vector<uint32_t> samples;
    uint32_t expected;
};

TEST(ImgShrink, PackedFormatsReduceByTheirRules) {
    const ShrinkTestCase cases[] = {
        // White opaque and black transparent: weighted by alpha, white at 127.
        {GR_FORMAT_ARGB_8888, {0xFFFFFFFF, 0x00000000}, 0x7FFFFFFF},
        // Equal alphas: rounded means, (1 + 2 + 2 + 2 + 2) / 4 = 2.
        {GR_FORMAT_ARGB_8888, {0x80010000, 0x80020000, 0x80020000, 0x80020000}, 0x80020000},
        // Unequal alphas over four: floor(sum(c x a) / S), alpha floor(S / 4).
        {GR_FORMAT_ARGB_8888, {0xFF0000FF, 0x550000FF, 0x00FF0000, 0x00FF0000}, 0x550000FF},
        {GR_FORMAT_ARGB_8888, {0xC8640000, 0x64C80000, 0xC8640000, 0x64C80000}, 0x96850000},
        // The X byte weighs like alpha.
        {GR_FORMAT_XRGB_8888, {0xFFFFFFFF, 0x00000000}, 0x7FFFFFFF},
        {GR_FORMAT_ARGB_4444, {0xF00F, 0x0F00}, 0x700F},
        {GR_FORMAT_ARGB_4444, {0x8123, 0x8124, 0x8124, 0x8124}, 0x8124},
        // One-bit alpha: the opaque sample wins; of four, 2 or 3 opaque are opaque.
        {GR_FORMAT_ARGB_1555, {0xFC00, 0x001F}, 0xFC00},
        {GR_FORMAT_ARGB_1555, {0x001F, 0xFC00}, 0xFC00},
        {GR_FORMAT_ARGB_1555, {0xFC00, 0x001F, 0x001F, 0x001F}, 0x7C00},
        {GR_FORMAT_ARGB_1555, {0xFC00, 0x83E0, 0x001F, 0x001F}, 0xBDE0},
        {GR_FORMAT_ARGB_1555, {0xFC00, 0x83E0, 0x801F, 0x001F}, 0xA94A},
        {GR_FORMAT_ARGB_1555, {0x0001, 0x0002, 0x0002, 0x0002}, 0x0002},
        {GR_FORMAT_RGB_888, {0x0000FF, 0x000000}, 0x000080},
        {GR_FORMAT_RGB_888, {0x010203, 0x020304, 0x020304, 0x020304}, 0x020304},
        // Each channel at its own width: blue (1+1+0+0+2)/4 = 1, red (31+2)/4 = 8.
        {GR_FORMAT_RGB_565, {0xF801, 0x0001, 0x0000, 0x0000}, 0x4001},
        {GR_FORMAT_RGB_565, {0x07E0, 0x0000}, 0x0400},
        // Bit 15 is written as 0.
        {GR_FORMAT_RGB_555, {0x8000, 0x8000, 0x8000, 0x8000}, 0x0000},
        {GR_FORMAT_RGB_555, {0xFC00, 0x0000}, 0x4000},
        {GR_FORMAT_AL_88, {0xFF10, 0x0090}, 0x7F10},
        {GR_FORMAT_VU_88, {0x4010, 0x4031}, 0x4021},
        {GR_FORMAT_VU_88, {0x8000, 0x00FF}, 0x4000},
        {GR_FORMAT_AL_44, {0xF3, 0x05}, 0x73},
        {GR_FORMAT_AL_44, {0x31, 0x32, 0x32, 0x32}, 0x32},
        {GR_FORMAT_L_8, {1, 2, 2, 2}, 2},
        {GR_FORMAT_A_8, {0, 0, 0, 1}, 0},
        {GR_FORMAT_AL_8, {255, 0}, 128},
    };
    for (const ShrinkTestCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " first sample 0x" << std::hex << c.samples[0]);
        EXPECT_EQ(ShrinkTestReduce(c.format, c.samples), c.expected);
    }
}

TEST(ImgShrink, R32FIsTheSinglePrecisionMean) {
    const auto bits = [](float value) { return std::bit_cast<uint32_t>(value); };
    EXPECT_EQ(ShrinkTestReduce(GR_FORMAT_R_32F, {bits(1.0f), bits(2.0f), bits(3.0f), bits(4.0f)}), bits(2.5f));
    EXPECT_EQ(ShrinkTestReduce(GR_FORMAT_R_32F, {bits(-1.0f), bits(0.5f)}), bits(-0.25f));
}

TEST(ImgShrink, FormatsWithoutShrinkerFindNone) {
    for (unsigned format : {GR_FORMAT_ARGB_16161616F, GR_FORMAT_ARGB_2101010, GR_FORMAT_RG_1616, GR_FORMAT_RG_1616F,
                            GR_FORMAT_RG_3232F, GR_FORMAT_R_16F, GR_FORMAT_P_8, GR_FORMAT_D24, GR_FORMAT_SHADOWMAP})
        EXPECT_EQ(ImgCvtFindShrink(format), nullptr) << format;
}

TEST(ImgShrink, PremultipliedSamplesAreTakenBackBeforeWeighting) {
    using ImgShrinkPixel::TPremult;
    // 64 at alpha 128 is 127 straight (floor(64 x 255 / 128)); alpha 0 stays as it is.
    EXPECT_EQ(TPremult::Unpremultiply(0x80404040), 0x807F7F7Fu);
    EXPECT_EQ(TPremult::Unpremultiply(0x00102030), 0x00102030u);
    EXPECT_EQ(TPremult::Unpremultiply(0x10FFFFFF), 0x10FFFFFFu);  // clamped at 255
    // (127 x 128 + 255 x 255) / 383 = 212 over alphas 128 and 255; alpha floor(383 / 2).
    const uint32_t samples[] = {0x80404040, 0xFFFFFFFF};
    EXPECT_EQ(TPremult::Reduce(samples, 2), 0xBFD4D4D4u);
}

// --- Block formats -----------------------------------------------------------

// A block whose every pixel is the same "ARGB 8888" colour, as the format
// stores it (through the registered encoder).
std::vector<uint8_t> ShrinkTestSolidImage(unsigned format, ImgDims dims, uint32_t (*pixelAt)(uint32_t, uint32_t)) {
    std::vector<uint32_t> argb(size_t{dims.x} * dims.y);
    for (uint32_t y = 0; y < dims.y; ++y) {
        for (uint32_t x = 0; x < dims.x; ++x)
            argb[size_t{y} * dims.x + x] = pixelAt(x, y);
    }
    const unsigned blockBytes = ImgFmtGetBitsPerPixel(format) * 2;
    const ImgDims blocks{(dims.x + 3) / 4, (dims.y + 3) / 4};
    std::vector<uint8_t> bits(size_t{blocks.x} * blocks.y * blockBytes);
    const CBltInterface* encoder = ImgCvtFindBlt(format, GR_FORMAT_ARGB_8888, 0);
    EXPECT_NE(encoder, nullptr);
    if (encoder)
        encoder->Blt(bits.data(), int(blocks.x * blockBytes), reinterpret_cast<const uint8_t*>(argb.data()),
                     int(dims.x * 4), dims);
    return bits;
}

std::vector<uint32_t> ShrinkTestDecode(unsigned format, const std::vector<uint8_t>& bits, ImgDims dims) {
    std::vector<uint32_t> argb(size_t{dims.x} * dims.y);
    const unsigned blockBytes = ImgFmtGetBitsPerPixel(format) * 2;
    const CBltInterface* decoder = ImgCvtFindBlt(GR_FORMAT_ARGB_8888, format, 0);
    EXPECT_NE(decoder, nullptr);
    if (decoder)
        decoder->Blt(reinterpret_cast<uint8_t*>(argb.data()), int(dims.x * 4), bits.data(),
                     int((dims.x + 3) / 4 * blockBytes), dims);
    return argb;
}

// Largest channel difference of two "ARGB 8888" words.
unsigned ShrinkTestDistance(uint32_t a, uint32_t b) {
    unsigned distance = 0;
    for (unsigned shift = 0; shift < 32; shift += 8) {
        const int d = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
        distance = std::max(distance, unsigned(d < 0 ? -d : d));
    }
    return distance;
}

struct ShrinkTestBlockCase {
    unsigned format;
    uint32_t quad[4];   // a 2x2 group, tiled over the source
    uint32_t expected;  // every decoded destination pixel
    unsigned tolerance;
};

// Each destination pixel of an 8x8 image tiled with one 2x2 group reduces
// that group; the result is solid, so the block coder keeps it closely.
TEST(ImgShrink, BlockFormatsDecodeReduceAndEncode) {
    const ShrinkTestBlockCase cases[] = {
        // Alpha-weighted: two opaque whites over two transparent blacks.
        {GR_FORMAT_DXT5, {0xFFFFFFFF, 0xFFFFFFFF, 0x00000000, 0x00000000}, 0x7FFFFFFF, 0},
        {GR_FORMAT_DXT3, {0xFFFFFFFF, 0xFFFFFFFF, 0x00000000, 0x00000000}, 0x77FFFFFF, 0},
        // One-bit: three opaque of four stay opaque, with their mean colour.
        {GR_FORMAT_DXT1, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0x00000000}, 0xFFFF0000, 0},
        {GR_FORMAT_DXT1, {0xFF0000FF, 0x00000000, 0x00000000, 0x00000000}, 0x00000000, 255},
        // No weighting: every channel its rounded mean ("DXTN" keeps red in alpha).
        {GR_FORMAT_DXTN, {0xFF80FF00, 0xFF80FF00, 0xFF800000, 0xFF800000}, 0xFF8080FF, 2},
        {GR_FORMAT_DXTA, {0xFFFFFFFF, 0xFFFFFFFF, 0x00FFFFFF, 0x00FFFFFF}, 0x80FFFFFF, 0},
        {GR_FORMAT_3DC, {0xFFFF0000, 0xFFFF0000, 0xFF000000, 0xFF000000}, 0xFF80007F, 2},
        // Premultiplied: taken back to straight colour first (stored at 5 and 6 bits
        // premultiplied, so a few levels off).
        {GR_FORMAT_DXT4, {0xFFFFFFFF, 0xFFFFFFFF, 0x00000000, 0x00000000}, 0x7FFFFFFF, 10},
    };
    for (const ShrinkTestBlockCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        static const ShrinkTestBlockCase* s_case;
        s_case = &c;
        const auto source = ShrinkTestSolidImage(c.format, {8, 8}, [](uint32_t x, uint32_t y) {
            return s_case->quad[(y & 1) * 2 + (x & 1)];
        });
        std::vector<uint8_t> dest(ImgFmtGetBitsPerPixel(c.format) * 2);
        ImgCvtFindShrink(c.format)->ShrinkXY(dest.data(), 0, {4, 4}, source.data(), 0);
        for (uint32_t pixel : ShrinkTestDecode(c.format, dest, {4, 4})) {
            if (c.tolerance == 255) {
                EXPECT_EQ(pixel >> 24, 0u);  // transparent, colour free
            } else {
                EXPECT_LE(ShrinkTestDistance(pixel, c.expected), c.tolerance) << std::hex << pixel;
            }
        }
    }
}

// Four source blocks of distinct alpha land in the four quadrants of the
// destination block.
TEST(ImgShrink, BlockShrinkMapsSourceBlocksToQuadrants) {
    const auto source = ShrinkTestSolidImage(GR_FORMAT_DXT5, {8, 8}, [](uint32_t x, uint32_t y) {
        static const uint32_t alphas[4] = {255, 182, 109, 0};
        return alphas[(y / 4) * 2 + x / 4] << 24 | 0x00FFFFFF;
    });
    uint8_t dest[DXT_BLOCK_BYTES];
    ImgCvtFindShrink(GR_FORMAT_DXT5)->ShrinkXY(dest, 0, {4, 4}, source.data(), 0);
    const auto pixels = ShrinkTestDecode(GR_FORMAT_DXT5, {dest, dest + sizeof(dest)}, {4, 4});
    const uint32_t expected[4] = {255, 182, 109, 0};
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_NEAR(double(pixels[y * 4 + x] >> 24), expected[(y / 2) * 2 + x / 2], 2) << x << "," << y;
    }
}

// ShrinkX and ShrinkY of block levels one pixel high or wide.
TEST(ImgShrink, BlockShrinkHalvesOneAxis) {
    const auto row = ShrinkTestSolidImage(GR_FORMAT_DXTA, {8, 1}, [](uint32_t x, uint32_t) {
        return (x < 4 ? 0u : 200u) << 24;
    });
    uint8_t dest[DXT_HALF_BLOCK_BYTES];
    ImgCvtFindShrink(GR_FORMAT_DXTA)->ShrinkX(dest, 0, {4, 1}, row.data(), 0);
    auto pixels = ShrinkTestDecode(GR_FORMAT_DXTA, {dest, dest + sizeof(dest)}, {4, 1});
    EXPECT_EQ(std::vector<uint32_t>(pixels.begin(), pixels.begin() + 4),
              (std::vector<uint32_t>{0x00FFFFFF, 0x00FFFFFF, 0xC8FFFFFF, 0xC8FFFFFF}));

    const auto column = ShrinkTestSolidImage(GR_FORMAT_DXTA, {1, 8}, [](uint32_t, uint32_t y) {
        return (y < 4 ? 200u : 0u) << 24;
    });
    ImgCvtFindShrink(GR_FORMAT_DXTA)->ShrinkY(dest, 0, {1, 4}, column.data(), 0);
    pixels = ShrinkTestDecode(GR_FORMAT_DXTA, {dest, dest + sizeof(dest)}, {1, 4});
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xC8FFFFFF, 0xC8FFFFFF, 0x00FFFFFF, 0x00FFFFFF}));
}

}  // namespace
