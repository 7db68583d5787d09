/*
 * Checks the block converters by fetching them through ImgCvtFindBlt and running them on small
 * hand-built blocks. The builders assemble colour and alpha halves, BltDxtTestBlt works out the
 * pitches and runs one conversion, and BltDxtTestDecode turns a block back into 16 pixels.
 * Decoders are compared with fixed values and with libsquish; encoders are mostly judged through
 * the decoders, so those tests rest on the decoding tests holding. Conversions between block
 * formats are compared byte for byte where an exact rewrite is expected, otherwise by decoded
 * pixels. Words are copied in host order, so the expected values assume a little-endian machine.
 */
#include "Engine/Gr/Img/ImgBltDxt.h"

#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgCvt.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using BltDxtTestBlock = std::vector<uint8_t>;

// An 8-byte colour block.
BltDxtTestBlock BltDxtTestColors(uint16_t c0, uint16_t c1, uint32_t indices) {
    // The layout is two 565 end colours, then 2-bit indices with pixel 0 in the lowest bits. The
    // order of the ends matters: c0 > c1 selects four colours, otherwise index 3 is transparent in
    // "DXT1".
    BltDxtTestBlock block(DXT_HALF_BLOCK_BYTES);
    std::memcpy(&block[0], &c0, 2);
    std::memcpy(&block[2], &c1, 2);
    std::memcpy(&block[4], &indices, 4);
    return block;
}

// An 8-byte interpolated alpha block; codes 3 bits each, pixel 0 lowest.
BltDxtTestBlock BltDxtTestAlpha(uint8_t a0, uint8_t a1, uint64_t codes) {
    // Braces make a vector of the two bytes a0 and a1; parentheses would make a0 copies of a1.
    BltDxtTestBlock block{a0, a1};
    // Sixteen 3-bit codes fill 48 bits, stored as six bytes with the lowest first, so a code may
    // straddle two bytes.
    for (unsigned i = 0; i < 6; ++i)
        block.push_back(uint8_t(codes >> (8 * i)));
    return block;
}

// Every pixel's code (or index) the same, packed at the given width.
uint64_t BltDxtTestAll(uint64_t code, unsigned bits) {
    // The code has to be 64 bits wide because the last shift is 45 at 3 bits a pixel. Code 7 gives
    // 48 set bits, which is 255 everywhere in six-value mode.
    uint64_t codes = 0;
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
        codes |= code << (bits * i);
    return codes;
}

// The first argument is the alpha half and the second the colour half, the order in the 16-byte
// formats; for "3DC" they are the green and the red half.
BltDxtTestBlock BltDxtTestJoin(const BltDxtTestBlock& first, const BltDxtTestBlock& second) {
    BltDxtTestBlock block = first;
    block.insert(block.end(), second.begin(), second.end());
    return block;
}

// One 4x4 block through the registered converter for (dest, source, flags);
// dest holds the destination's bytes before and after.
void BltDxtTestBlt(unsigned destFormat, unsigned sourceFormat, uint32_t flags, std::vector<uint8_t>& dest,
                   const void* source, ImgDims dims = {4, 4}) {
    // A missing converter fails the assertion and returns from this helper only. The calling test
    // goes on with dest unconverted, so further failures may follow the first.
    const CBltInterface* converter = ImgCvtFindBlt(destFormat, sourceFormat, flags);
    ASSERT_NE(converter, nullptr) << destFormat << " from " << sourceFormat << " flags " << flags;
    // For a block format the pitch covers one block: bits per pixel x 16 pixels / 8 is bits x 2,
    // so 4 bits give 8 bytes and 8 bits give 16. Otherwise it is a tightly packed pixel row, 16
    // bytes for four "ARGB 8888" pixels. The helper therefore suits rectangles up to 4x4.
    const auto pitch = [&](unsigned format) {
        return ImgFmtClassify(format) & IMG_FMT_COMPRESSED ? int(ImgFmtGetBitsPerPixel(format) * 2)
                                                           : int(dims.x * ImgFmtGetBitsPerPixel(format) / 8);
    };
    converter->Blt(dest.data(), pitch(destFormat), static_cast<const uint8_t*>(source), pitch(sourceFormat), dims);
}

// The 16 pixels of one block through the registered decoder to "ARGB 8888".
std::array<uint32_t, 16> BltDxtTestDecode(unsigned format, const BltDxtTestBlock& block) {
    // The converter writes bytes, and the copy below turns them into words whose top byte is
    // alpha.
    std::vector<uint8_t> argb(16 * 4);
    BltDxtTestBlt(GR_FORMAT_ARGB_8888, format, 0, argb, block.data());
    std::array<uint32_t, 16> pixels;
    std::memcpy(pixels.data(), argb.data(), sizeof(pixels));
    return pixels;
}

struct BltDxtTestDecodeCase {
    unsigned dest;
    unsigned source;
    BltDxtTestBlock block;
    // Index of the one pixel compared, 0 to 15 in row order; it selects which index or code of the
    // block the case exercises.
    unsigned pixel;
    // The packed value in the destination's own format, in the low bytes when that is narrower
    // than 32 bits.
    uint32_t expected;
};

// Indices 0, 1, 2, 3 in pixels 0..3, then 0 everywhere.
constexpr uint32_t BLT_DXT_TEST_RAMP = 0xE4;

TEST(ImgBltDxt, DecodesEachRegisteredPair) {
    const BltDxtTestBlock red3 = BltDxtTestColors(0xF800, 0xF800, BLT_DXT_TEST_RAMP);  // c0 = c1: three colours
    // White above black selects four colours: entry 2 is two thirds white, 170, and entry 3 one
    // third, 85.
    const BltDxtTestBlock grey4 = BltDxtTestColors(0xFFFF, 0x0000, BLT_DXT_TEST_RAMP);
    // The ends differ by one so that c0 > c1 gives four-colour mode; with index 0 throughout, only
    // c0 shows.
    const BltDxtTestBlock white = BltDxtTestColors(0xFFFF, 0xFFFE, 0);
    // a0 = 255, a1 = 0: codes 0, 1, 2, 7 in pixels 0..3; a0 = 0, a1 = 255: codes 6, 7.
    const BltDxtTestBlock alpha8 = BltDxtTestAlpha(255, 0, 0 | 1 << 3 | 2 << 6 | 7 << 9);
    // When a0 <= a1, codes 6 and 7 are the constants 0 and 255. When a0 > a1, as in alpha8, codes
    // 2 to 7 blend in sevenths: code 2 is 255 x 6 / 7 = 218.6, rounded to 219, and code 7 is 255 /
    // 7 = 36.4, rounded to 36.
    const BltDxtTestBlock alpha6 = BltDxtTestAlpha(0, 255, 6 | 7 << 3);
    // Equal ends and code 0 give 136 in each pixel. The nibble 8 below widens to 8 x 17 = 136 as
    // well, so the "DXT2" and "DXT4" cases expect the same pixels.
    const BltDxtTestBlock alpha136 = BltDxtTestAlpha(136, 136, 0);
    const BltDxtTestBlock nibbles8 = BltDxtTestBlock(8, 0x88);
    // Colour 0x8410 (132, 130, 132) premultiplied by 136.
    const BltDxtTestBlock premult = BltDxtTestColors(0x8410, 0x8410, 0);
    // Entry 2 of greens 130 and 125 is 128.
    const BltDxtTestBlock green128 = BltDxtTestColors(0x0400, 0x03E0, 2);
    // The ramp 0xE4 puts index n in pixel n for the first four, so the pixel column also reads as
    // the index tested. The green of 128 is (2 x 130 + 125) / 3, and in the "3DC" case the first
    // half, 200, must appear as green 0xC8 and the second, 100, as red 0x64.
    const BltDxtTestDecodeCase cases[] = {
        // Three-colour mode: indices 0..2 opaque, 3 transparent with the same colour.
        {GR_FORMAT_ARGB_8888, GR_FORMAT_DXT1, red3, 0, 0xFFFF0000},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_DXT1, red3, 2, 0xFFFF0000},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_DXT1, red3, 3, 0x00FF0000},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_DXT1, grey4, 2, 0xFFAAAAAA},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_DXT1, grey4, 3, 0xFF555555},
        {GR_FORMAT_RGB_565, GR_FORMAT_DXT1, red3, 3, 0xF800},
        {GR_FORMAT_L_8, GR_FORMAT_DXT1, red3, 1, 56},
        {GR_FORMAT_A_8, GR_FORMAT_DXT1, red3, 1, 255},
        {GR_FORMAT_A_8, GR_FORMAT_DXT1, red3, 3, 0},
        {GR_FORMAT_ARGB_1555, GR_FORMAT_DXT1, red3, 0, 0xFC00},
        {GR_FORMAT_ARGB_1555, GR_FORMAT_DXT1, red3, 3, 0x7C00},
        // Interpolated alpha: 219 at code 2, 36 at code 7; in six-value mode 0 and 255.
        {GR_FORMAT_ARGB_8888, GR_FORMAT_DXT5, BltDxtTestJoin(alpha8, white), 2, 0xDBFFFFFF},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_DXT5, BltDxtTestJoin(alpha8, white), 3, 0x24FFFFFF},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_DXT5, BltDxtTestJoin(alpha6, white), 0, 0x00FFFFFF},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_DXT5, BltDxtTestJoin(alpha6, white), 1, 0xFFFFFFFF},
        {GR_FORMAT_ARGB_4444, GR_FORMAT_DXT5, BltDxtTestJoin(alpha8, white), 2, 0xDFFF},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_DXT3, BltDxtTestJoin(nibbles8, white), 5, 0x88FFFFFF},
        {GR_FORMAT_ARGB_4444, GR_FORMAT_DXT3, BltDxtTestJoin(nibbles8, white), 5, 0x8FFF},
        // Premultiplied: (c x 255 + 68) / 136.
        {GR_FORMAT_ARGB_8888, GR_FORMAT_DXT2, BltDxtTestJoin(nibbles8, premult), 0, 0x88F8F4F8},
        {GR_FORMAT_ARGB_4444, GR_FORMAT_DXT2, BltDxtTestJoin(nibbles8, premult), 0, 0x8FEF},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_DXT4, BltDxtTestJoin(alpha136, premult), 0, 0x88F8F4F8},
        {GR_FORMAT_ARGB_4444, GR_FORMAT_DXT4, BltDxtTestJoin(alpha136, premult), 0, 0x8FEF},
        // Scale 128 on white: (255 x 128 + 128) / 255, opaque.
        {GR_FORMAT_ARGB_8888, GR_FORMAT_DXTL, BltDxtTestJoin(BltDxtTestAlpha(128, 128, 0), white), 0, 0xFF808080},
        {GR_FORMAT_RGB_565, GR_FORMAT_DXTL, BltDxtTestJoin(BltDxtTestAlpha(128, 128, 0), white), 0, 0x8410},
        // Normal maps: red from alpha, blue rebuilt (127 where 1 - x^2 - y^2 < 0).
        {GR_FORMAT_ARGB_8888, GR_FORMAT_DXTN, BltDxtTestJoin(alpha136, green128), 0, 0xFF8880FE},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_DXTN, BltDxtTestJoin(BltDxtTestAlpha(128, 128, 0), green128), 0, 0xFF8080FF},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_DXTN,
         BltDxtTestJoin(BltDxtTestAlpha(0, 0, 0), BltDxtTestColors(0, 0, 0)), 0, 0xFF00007F},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_3DC,
         BltDxtTestJoin(BltDxtTestAlpha(200, 200, 0), BltDxtTestAlpha(100, 100, 0)), 0, 0xFF64C8E5},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_DXTA, alpha8, 2, 0xDBFFFFFF},
        {GR_FORMAT_ARGB_4444, GR_FORMAT_DXTA, alpha8, 3, 0x2FFF},
    };
    for (const BltDxtTestDecodeCase& c : cases) {
        const unsigned bytes = ImgFmtGetBitsPerPixel(c.dest) / 8;
        std::vector<uint8_t> dest(16 * bytes);
        BltDxtTestBlt(c.dest, c.source, 0, dest, c.block.data());
        // For 1- and 2-byte formats the copy fills only the low bytes, so the word must start at
        // zero for the comparison to hold.
        uint32_t pixel = 0;
        std::memcpy(&pixel, &dest[c.pixel * bytes], bytes);
        EXPECT_EQ(pixel, c.expected) << c.dest << " from " << c.source << " pixel " << c.pixel << std::hex
                                     << " got 0x" << pixel;
    }
}

TEST(ImgBltDxt, DecodersWriteOnlyTheRectangle) {
    const BltDxtTestBlock block = BltDxtTestColors(0xFFFF, 0xFFFF, 0);
    // The 3x3 destination leaves a spare column and row around the 2x2 rectangle. The 0xAB filling
    // shows a stray write to either.
    std::vector<uint8_t> dest(3 * 3 * 4, 0xAB);
    const CBltInterface* decoder = ImgCvtFindBlt(GR_FORMAT_ARGB_8888, GR_FORMAT_DXT1, 0);
    ASSERT_NE(decoder, nullptr);
    // Blt is called directly because BltDxtTestBlt would derive a pitch of 8 from the width of 2,
    // while these rows are 12 bytes apart.
    decoder->Blt(dest.data(), 3 * 4, block.data(), 8, {2, 2});
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 3; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, &dest[(y * 3 + x) * 4], 4);
            EXPECT_EQ(pixel, x < 2 && y < 2 ? 0xFFFFFFFF : 0xABABABAB) << x << "," << y;
        }
    }
}

// libsquish decodes colour and alpha blocks within one step per channel
// (its transparent pixels are black; ours keep their colour). The colour
// half of the 16-byte formats is in four-colour mode, as our encoder
// writes it: libsquish knows no other mode there.
TEST(ImgBltDxt, DecodingAgreesWithLibsquish) {
    const struct {
        unsigned format;
        int flags;
        unsigned bytes;
    } formats[] = {{GR_FORMAT_DXT1, squish::kDxt1, 8}, {GR_FORMAT_DXT3, squish::kDxt3, 16},
                   {GR_FORMAT_DXT5, squish::kDxt5, 16}};
    // The fixed seed makes the blocks the same on each run, and the state carries over between
    // formats so that they don't repeat one sequence.
    uint32_t state = 99;
    for (const auto& f : formats) {
        for (unsigned round = 0; round < 200; ++round) {
            BltDxtTestBlock block(f.bytes);
            for (uint8_t& byte : block) {
                // The unsigned product wraps modulo 2^32. The top byte is taken because the low
                // bits of such a generator repeat after short periods.
                state = state * 1664525 + 1013904223;
                byte = uint8_t(state >> 24);
            }
            // Only the 16-byte formats are adjusted; "DXT1" blocks stay random and may land in
            // either colour mode.
            if (f.bytes == 16) {
                uint16_t ends[2];
                std::memcpy(ends, &block[8], sizeof(ends));
                // Equal ends are made different first, since swapping equal values could not give
                // c0 > c1. Ends 4, 4 become 5, 4; ends 5, 5 become 4, 5 and are then swapped to 5,
                // 4.
                if (ends[0] == ends[1])
                    ends[0] ^= 1;
                if (ends[0] < ends[1])
                    std::swap(ends[0], ends[1]);
                std::memcpy(&block[8], ends, sizeof(ends));
            }
            const auto ours = BltDxtTestDecode(f.format, block);
            uint8_t rgba[64];
            squish::Decompress(rgba, block.data(), f.flags);
            for (unsigned i = 0; i < 16; ++i) {
                const uint32_t alpha = ours[i] >> 24;
                EXPECT_LE(std::abs(int(alpha) - int(rgba[4 * i + 3])), 1) << f.format << " pixel " << i;
                // The skip is limited to "DXT1", where alpha 0 comes from the transparent index.
                // In the other formats alpha is stored apart from colour, so the colour of a
                // transparent pixel is still compared.
                if (!alpha && f.format == GR_FORMAT_DXT1)
                    continue;
                for (unsigned c = 0; c < 3; ++c) {
                    // libsquish stores bytes in the order red, green, blue, alpha, while our word
                    // has red at bit 16, so c = 0, 1, 2 maps to shifts 16, 8, 0.
                    const int mine = int(ours[i] >> (16 - 8 * c) & 0xFF);
                    EXPECT_LE(std::abs(mine - int(rgba[4 * i + c])), 1) << f.format << " pixel " << i << " channel " << c;
                }
            }
        }
    }
}

// --- Encoding --------------------------------------------------------------

TEST(ImgBltDxt, EncodingRepeatsTheLastPixelReadOutsideTheRectangle) {
    const uint32_t source[4] = {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF};  // 2x2
    std::vector<uint8_t> dest(8);
    BltDxtTestBlt(GR_FORMAT_DXT1, GR_FORMAT_ARGB_8888, 0, dest, source, {2, 2});
    const auto pixels = BltDxtTestDecode(GR_FORMAT_DXT1, dest);
    const uint32_t W = 0xFFFFFFFF, B = 0xFF000000;
    // The last two rows are all W, not copies of B W W W: an outside row repeats the last pixel
    // before it in reading order, not the pixel above. The block holds just black and white, which
    // "DXT1" stores exactly, so equality can be asked for.
    EXPECT_EQ(pixels, (std::array<uint32_t, 16>{W, B, B, B, B, W, W, W, W, W, W, W, W, W, W, W}));
}

struct BltDxtTestRoundCase {
    unsigned format;
    uint32_t pixel;
    // Zero is a marker: only transparency is then checked, since the colour of a transparent pixel
    // isn't defined.
    uint32_t expected;
};

// A solid block through each registered encoder and back.
TEST(ImgBltDxt, EncodersRoundTripSolidBlocks) {
    // The values are chosen to survive the format's precision: 0x88 is nibble 8 exactly, and pure
    // channels fit 565. With green 0 in the normal cases, x^2 + y^2 exceeds 1 and blue comes back
    // as 127.
    const BltDxtTestRoundCase cases[] = {
        {GR_FORMAT_DXT1, 0xFF00FF00, 0xFF00FF00},
        {GR_FORMAT_DXT1, 0x10FFFFFF, 0x00000000},  // below 128: transparent (colour free)
        {GR_FORMAT_DXT3, 0x88FF0000, 0x88FF0000},
        {GR_FORMAT_DXT5, 0x80FF0000, 0x80FF0000},
        {GR_FORMAT_DXT2, 0xFFFF0000, 0xFFFF0000},
        {GR_FORMAT_DXT4, 0xFF0000FF, 0xFF0000FF},
        {GR_FORMAT_DXTA, 0x5A123456, 0x5AFFFFFF},
        // The brightest channel becomes the scale: grey comes back grey and opaque.
        {GR_FORMAT_DXTL, 0x00808080, 0xFF808080},
        // Red is kept in alpha, green in the colour block, blue rebuilt.
        {GR_FORMAT_DXTN, 0x00800000, 0xFF80007F},
        {GR_FORMAT_3DC, 0x006400C8, 0xFF64007F},
    };
    for (const BltDxtTestRoundCase& c : cases) {
        const std::vector<uint32_t> source(16, c.pixel);
        // Bits per pixel x 2 is the size of one block in bytes, as in BltDxtTestBlt.
        std::vector<uint8_t> dest(ImgFmtGetBitsPerPixel(c.format) * 2);
        BltDxtTestBlt(c.format, GR_FORMAT_ARGB_8888, 0, dest, source.data());
        for (uint32_t pixel : BltDxtTestDecode(c.format, dest)) {
            if (c.expected) {
                EXPECT_EQ(pixel, c.expected) << c.format << std::hex << " got 0x" << pixel;
            } else {
                EXPECT_EQ(pixel >> 24, 0u) << c.format;
            }
        }
    }
}

TEST(ImgBltDxt, AlphaOnlyEncodersKeepTheColourHalf) {
    const BltDxtTestBlock colors = BltDxtTestColors(0x1234, 0x0567, 0x89ABCDEF);
    for (unsigned format : {GR_FORMAT_DXT3, GR_FORMAT_DXT5}) {
        // The alpha half starts at zero and the source is opaque, so finding 255 afterwards proves
        // that it was written. The source is also black, unlike the stored colours, so a rewritten
        // colour half would show.
        std::vector<uint8_t> dest = BltDxtTestJoin(BltDxtTestBlock(8, 0), colors);
        const std::vector<uint32_t> source(16, 0xFF000000);
        BltDxtTestBlt(format, GR_FORMAT_ARGB_8888, GR_BLT_PRESERVE_DEST_RGB, dest, source.data());
        EXPECT_EQ(BltDxtTestBlock(dest.begin() + 8, dest.end()), colors) << format;
        for (uint32_t pixel : BltDxtTestDecode(format, dest))
            EXPECT_EQ(pixel >> 24, 0xFFu) << format;
    }
}

TEST(ImgBltDxt, Dxt1KeepsColourOrAlphaOfTheDestination) {
    // Destination: opaque red, pixel 0 transparent (three-colour mode).
    const BltDxtTestBlock redHole = BltDxtTestColors(0xF800, 0xF800, 3);
    std::vector<uint32_t> source(16, 0xFF0000FF);  // opaque blue
    // The source's hole is at pixel 5 and the destination's at pixel 0, so the result tells whose
    // alpha was used.
    source[5] = 0x000000FF;

    std::vector<uint8_t> dest = redHole;
    BltDxtTestBlt(GR_FORMAT_DXT1, GR_FORMAT_ARGB_8888, GR_BLT_PRESERVE_DEST_RGB, dest, source.data());
    auto pixels = BltDxtTestDecode(GR_FORMAT_DXT1, dest);
    for (unsigned i = 0; i < 16; ++i) {
        if (i == 5) {
            EXPECT_EQ(pixels[i] >> 24, 0u);
        } else {
            // Pixel 0 was transparent and must come back red: the decoder keeps the colour of a
            // transparent pixel in three-colour mode, so it reappears once the source's alpha
            // makes the pixel opaque.
            EXPECT_EQ(pixels[i], 0xFFFF0000) << i;
        }
    }

    // The first conversion changed the block in place, so the second starts from a fresh copy.
    dest = redHole;
    BltDxtTestBlt(GR_FORMAT_DXT1, GR_FORMAT_ARGB_8888, GR_BLT_PRESERVE_DEST_ALPHA, dest, source.data());
    pixels = BltDxtTestDecode(GR_FORMAT_DXT1, dest);
    for (unsigned i = 0; i < 16; ++i) {
        if (i == 0) {
            // The hole stays at pixel 0, and pixel 5 must now be opaque blue because the source's
            // alpha is ignored.
            EXPECT_EQ(pixels[i] >> 24, 0u);
        } else {
            EXPECT_EQ(pixels[i], 0xFF0000FF) << i;
        }
    }
}

// --- Between block formats --------------------------------------------------

struct BltDxtTestBlockCase {
    const char* name;
    unsigned dest;
    unsigned source;
    uint32_t flags;
    BltDxtTestBlock sourceBlock;
    // The destination block before the conversion. It matters where the flags keep part of it and
    // is left empty elsewhere.
    BltDxtTestBlock destBefore;
    BltDxtTestBlock expected;
};

TEST(ImgBltDxt, RewritesBlocksBetweenFormats) {
    // 0x1B is the ramp reversed, indices 3, 2, 1, 0 in each row, so a reordered or altered index
    // would change the bytes.
    const BltDxtTestBlock four = BltDxtTestColors(0xFFFF, 0x0000, 0x1B1B1B1B);
    const BltDxtTestBlock three = BltDxtTestColors(0x0000, 0xFFFF, 3 | 3 << 30);  // pixels 0 and 15 transparent
    // These bytes mean 255 everywhere in both encodings: nibble 15 in "DXT3", and in "DXT5" equal
    // ends of 255 with code 7.
    const BltDxtTestBlock opaque(8, 0xFF);
    const BltDxtTestBlock none(8, 0x00);
    const BltDxtTestBlock destColors = BltDxtTestColors(0x1234, 0x0567, 0x89ABCDEF);
    // Pixel 0 has code 2 (219), pixel 1 code 1 (0), and the others code 0 (255).
    const BltDxtTestBlock alpha = BltDxtTestAlpha(255, 0, 2 | 1 << 3);
    const BltDxtTestBlock white = BltDxtTestColors(0xFFFF, 0xFFFE, 0);
    // Index 1 throughout selects c1 = 0, and c0 = 1 is there to keep c0 > c1, so that no pixel is
    // transparent.
    const BltDxtTestBlock black = BltDxtTestColors(1, 0, 0x55555555);
    // Explicit nibbles: 0 at pixels 0 and 15, else 15.
    BltDxtTestBlock holes(8, 0xFF);
    // Nibbles run from the low half of byte 0, so pixel 0 is the low nibble here and pixel 15 the
    // high nibble of byte 7.
    holes[0] = 0xF0;
    holes[7] = 0x0F;
    // 219 (code 2) is nibble 13, 0 (code 1) is 0, 255 (code 0) is 15.
    BltDxtTestBlock requantised(8, 0xFF);
    // 219 / 17 = 12.9 rounds to nibble 13 for pixel 0, and pixel 1 is 0 in the high nibble.
    requantised[0] = 0x0D;
    // In the two "no code" cases, 0x2C puts code 4 in pixel 0, code 5 in pixel 1 and code 0
    // elsewhere. With equal ends of 255, codes 0 to 5 all give 255 and only code 6 would give 0,
    // so the colour block can stay as it is. With ends of 0 they all give 0 and only code 7 would
    // break that, so the block is black.
    const BltDxtTestBlockCase cases[] = {
        {"DXT1 four-colour to DXT3", GR_FORMAT_DXT3, GR_FORMAT_DXT1, 0, four, {}, BltDxtTestJoin(opaque, four)},
        {"DXT1 three-colour to DXT3", GR_FORMAT_DXT3, GR_FORMAT_DXT1, 0, three, {}, BltDxtTestJoin(holes, three)},
        {"DXT1 four-colour to DXT5", GR_FORMAT_DXT5, GR_FORMAT_DXT1, 0, four, {}, BltDxtTestJoin(opaque, four)},
        {"DXT5 to DXT3", GR_FORMAT_DXT3, GR_FORMAT_DXT5, 0, BltDxtTestJoin(alpha, four), {},
         BltDxtTestJoin(requantised, four)},
        {"opaque DXT3 to DXT1", GR_FORMAT_DXT1, GR_FORMAT_DXT3, 0, BltDxtTestJoin(opaque, four), {}, four},
        {"transparent DXT3 to DXT1", GR_FORMAT_DXT1, GR_FORMAT_DXT3, 0, BltDxtTestJoin(none, four), {},
         BltDxtTestColors(0xFFFF, 0xFFFF, 0xFFFFFFFF)},
        {"DXTA to DXT5", GR_FORMAT_DXT5, GR_FORMAT_DXTA, 0, alpha, {}, BltDxtTestJoin(alpha, white)},
        {"DXTA to DXT5 keeping colour", GR_FORMAT_DXT5, GR_FORMAT_DXTA, GR_BLT_PRESERVE_DEST_RGB, alpha,
         BltDxtTestJoin(none, destColors), BltDxtTestJoin(alpha, destColors)},
        {"DXTA to DXT3 keeping colour", GR_FORMAT_DXT3, GR_FORMAT_DXTA, GR_BLT_PRESERVE_DEST_RGB, alpha,
         BltDxtTestJoin(none, destColors), BltDxtTestJoin(requantised, destColors)},
        {"DXT3 alpha onto DXT3", GR_FORMAT_DXT3, GR_FORMAT_DXT3, GR_BLT_PRESERVE_DEST_RGB,
         BltDxtTestJoin(holes, four), BltDxtTestJoin(none, destColors), BltDxtTestJoin(holes, destColors)},
        {"DXT5 alpha onto DXT5", GR_FORMAT_DXT5, GR_FORMAT_DXT5, GR_BLT_PRESERVE_DEST_RGB,
         BltDxtTestJoin(alpha, four), BltDxtTestJoin(none, destColors), BltDxtTestJoin(alpha, destColors)},
        // Scale 255 everywhere keeps the colour block; scale 0 everywhere is opaque black.
        {"DXTL a0 255, codes 0", GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0,
         BltDxtTestJoin(BltDxtTestAlpha(255, 7, 0), four), {}, four},
        {"DXTL a1 >= a0, codes 7", GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0,
         BltDxtTestJoin(BltDxtTestAlpha(3, 9, BltDxtTestAll(7, 3)), four), {}, four},
        {"DXTL 255, 255, no code 6", GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0,
         BltDxtTestJoin(BltDxtTestAlpha(255, 255, 0x2C), four), {}, four},
        {"DXTL a0 0, codes 0", GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0,
         BltDxtTestJoin(BltDxtTestAlpha(0, 9, 0), four), {}, black},
        {"DXTL a1 0, codes 1", GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0,
         BltDxtTestJoin(BltDxtTestAlpha(9, 0, BltDxtTestAll(1, 3)), four), {}, black},
        {"DXTL a1 >= a0, codes 6", GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0,
         BltDxtTestJoin(BltDxtTestAlpha(3, 9, BltDxtTestAll(6, 3)), four), {}, black},
        {"DXTL 0, 0, no code 7", GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0,
         BltDxtTestJoin(BltDxtTestAlpha(0, 0, 0x2C), four), {}, black},
        // DXT1 onto DXT1 keeping colour.
        {"both opaque", GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_PRESERVE_DEST_RGB, four,
         BltDxtTestColors(0xF800, 0x001F, 0x12345678), BltDxtTestColors(0xF800, 0x001F, 0x12345678)},
        {"both transparent", GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_PRESERVE_DEST_RGB,
         BltDxtTestColors(1, 2, 0xFFFFFFFF), BltDxtTestColors(3, 4, 0xFFFFFFFF), BltDxtTestColors(3, 4, 0xFFFFFFFF)},
        {"holes onto opaque", GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_PRESERVE_DEST_RGB, three,
         BltDxtTestColors(0xF800, 0x001F, 0), BltDxtTestColors(0x001F, 0xF800, 3 | 3 << 30)},
        // A four-colour source is opaque whatever its indices.
        {"opaque onto holes", GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_PRESERVE_DEST_RGB, four,
         BltDxtTestColors(0x001F, 0xF800, 3), BltDxtTestColors(0x001F, 0xF800, 0)},
    };
    for (const BltDxtTestBlockCase& c : cases) {
        std::vector<uint8_t> dest = c.destBefore;
        // Where destBefore is empty the block is filled with 0xEE, so a byte the converter fails
        // to write shows up in the comparison.
        dest.resize(c.expected.size(), 0xEE);
        BltDxtTestBlt(c.dest, c.source, c.flags, dest, c.sourceBlock.data());
        EXPECT_EQ(dest, c.expected) << c.name;
    }
}

// Blocks without an exact rewrite are decoded and encoded again.
TEST(ImgBltDxt, MixedBlocksAreReencoded) {
    // "DXT1" three-colour to "DXT5": alpha 0 exactly at index 3.
    const BltDxtTestBlock three = BltDxtTestColors(0x0000, 0xFFFF, 3 | 3 << 30);
    std::vector<uint8_t> dxt5(16);
    BltDxtTestBlt(GR_FORMAT_DXT5, GR_FORMAT_DXT1, 0, dxt5, three.data());
    // Only the alpha half has to be encoded; the colour half must arrive unchanged, three-colour
    // order included.
    EXPECT_EQ(BltDxtTestBlock(dxt5.begin() + 8, dxt5.end()), three);
    auto pixels = BltDxtTestDecode(GR_FORMAT_DXT5, dxt5);
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(pixels[i] >> 24, i == 0 || i == 15 ? 0u : 255u) << i;

    // "DXT3" with some transparent pixels to "DXT1".
    BltDxtTestBlock holes(8, 0xFF);
    // Clears the alpha of pixel 0 alone, so the block is neither fully opaque nor fully
    // transparent and has no direct copy.
    holes[0] = 0xF0;
    std::vector<uint8_t> dxt1(8);
    BltDxtTestBlt(GR_FORMAT_DXT1, GR_FORMAT_DXT3, 0, dxt1,
                  BltDxtTestJoin(holes, BltDxtTestColors(0x07E0, 0x07E0, 0)).data());
    pixels = BltDxtTestDecode(GR_FORMAT_DXT1, dxt1);
    for (unsigned i = 0; i < 16; ++i) {
        if (i == 0) {
            EXPECT_EQ(pixels[i] >> 24, 0u);
        } else {
            // 0x07E0 is pure green and exact in 565, so encoding it again must not shift the
            // colour.
            EXPECT_EQ(pixels[i], 0xFF00FF00) << i;
        }
    }

    // "DXTL" of scale 128 on white to "DXT1": grey 128.
    BltDxtTestBlt(GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0, dxt1,
                  BltDxtTestJoin(BltDxtTestAlpha(128, 128, 0), BltDxtTestColors(0xFFFF, 0xFFFE, 0)).data());
    // Grey 128 has no exact 565 value: 5-bit level 16 widens to 132 and 6-bit level 32 to 130,
    // which is why up to 4 is allowed. The shifts stop below 24, so alpha isn't compared.
    for (uint32_t pixel : BltDxtTestDecode(GR_FORMAT_DXT1, dxt1)) {
        for (unsigned shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(double(pixel >> shift & 0xFF), 128, 4) << std::hex << pixel;
    }
}

TEST(ImgBltDxt, AuxiliaryRoutines) {
    // c0 = white, c1 = black, indices 0, 1, 2, 3.
    const BltDxtTestBlock block = BltDxtTestJoin(BltDxtTestBlock(8, 0), BltDxtTestColors(0xFFFF, 0, 0xE4));
    ImgFloat4 out[16];
    // The routine takes the whole 16-byte block, and the colours tested come from its second half.
    // The palette is grey, so any of the first three components can stand for the pixel.
    ImgDxtDecodeColorFloat(out, block.data());
    EXPECT_FLOAT_EQ(out[0].c[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1].c[1], 0.0f);
    EXPECT_FLOAT_EQ(out[2].c[2], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(out[3].c[1], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(out[3].c[3], 0.0f);

    const uint32_t source[4] = {0xFFFF0000, 0x00FF0000, 0x80FF0000, 0x80000000};
    const uint32_t dest[4] = {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFFFFFFFF};
    uint32_t blended[4];
    // The source's alpha weights source against destination, and the result's top byte is 0. In
    // the last pair, black at alpha 128 over white leaves 255 x 127 / 255 = 127 in each channel.
    ImgDxtBlendPalette(blended, source, dest);
    EXPECT_EQ(blended[0], 0x00FF0000u);
    EXPECT_EQ(blended[1], 0x000000FFu);
    EXPECT_EQ(blended[2], 0x0080007Fu);  // (255 x 128) / 255 and (255 x 127) / 255
    EXPECT_EQ(blended[3], 0x007F7F7Fu);
}

}  // namespace
