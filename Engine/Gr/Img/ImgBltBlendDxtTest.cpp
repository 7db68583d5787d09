/*
 * Checks the block blenders on blocks built in memory, mostly through the converter that
 * ImgCvtFindBlt answers for a (destination, source, flags) key. Helpers encode pixels or assemble
 * raw endpoints and indices, run one converter over the block and decode the result with the
 * destination format's own codec settings. Results of copied or skipped blocks are compared byte
 * for byte; blended ones pass through a lossy encoder and are compared per channel within a
 * tolerance. The "DXT5" colour arithmetic is also run directly, without the codec, over every
 * combination of alpha, source and destination value.
 */
#include "Engine/Gr/Img/ImgBltBlendDxt.h"

#include "Core/Platform/Common/Perf.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The codec settings and block size that go with a format, so that encoding and decoding in the
// tests agree.
struct BltBlendDxtTestCodec {
    unsigned alphaEnc;
    unsigned colorMode;
    unsigned blockBytes;
};

// In the premultiplied modes the codec multiplies on encoding and divides on decoding, so the
// tests write "DXT2" and "DXT4" pixels with plain colours. "DXT5" is served by the default branch.
BltBlendDxtTestCodec BltBlendDxtTestCodecOf(unsigned format) {
    switch (format) {
    case GR_FORMAT_DXT1: return {DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN, 8};
    case GR_FORMAT_DXT2: return {DXT_ALPHA_EXPLICIT, DXT_COLOR_PREMULTIPLIED, 16};
    case GR_FORMAT_DXT3: return {DXT_ALPHA_EXPLICIT, DXT_COLOR_PLAIN, 16};
    case GR_FORMAT_DXT4: return {DXT_ALPHA_INTERPOLATED, DXT_COLOR_PREMULTIPLIED, 16};
    case GR_FORMAT_DXTA: return {DXT_ALPHA_INTERPOLATED, DXT_COLOR_NONE, 8};
    case GR_FORMAT_DXTL: return {DXT_ALPHA_INTERPOLATED, DXT_COLOR_SCALE_IN_ALPHA, 16};
    default: return {DXT_ALPHA_INTERPOLATED, DXT_COLOR_PLAIN, 16};
    }
}

using BltBlendDxtTestBlock = std::vector<uint8_t>;
using BltBlendDxtTestPixels = std::array<uint32_t, DXT_BLOCK_PIXELS>;

// Takes the pixels by value because the encoder wants a non-const pointer; the caller's array
// stays as it was.
BltBlendDxtTestBlock BltBlendDxtTestEncode(unsigned format, BltBlendDxtTestPixels pixels) {
    const BltBlendDxtTestCodec codec = BltBlendDxtTestCodecOf(format);
    uint32_t words[4] = {};
    unsigned count = 0;
    ImgDxtEncodeBlock(words, &count, pixels.data(), codec.alphaEnc, codec.colorMode);
    BltBlendDxtTestBlock block(codec.blockBytes);
    // The size comes from the format, not from the encoder's count: 8 bytes for "DXT1", 16 for the
    // formats with an alpha block and colours.
    std::memcpy(block.data(), words, codec.blockBytes);
    return block;
}

// A block of 16 equal pixels. The colour is still reduced to the endpoints' 5 and 6 bits, so
// decoding need not give argb back exactly.
BltBlendDxtTestBlock BltBlendDxtTestSolid(unsigned format, uint32_t argb) {
    BltBlendDxtTestPixels pixels;
    pixels.fill(argb);
    return BltBlendDxtTestEncode(format, pixels);
}

BltBlendDxtTestPixels BltBlendDxtTestDecode(unsigned format, const BltBlendDxtTestBlock& block) {
    const BltBlendDxtTestCodec codec = BltBlendDxtTestCodecOf(format);
    BltBlendDxtTestPixels pixels;
    ImgDxtDecodeBlock(pixels.data(), block.data(), codec.alphaEnc, codec.colorMode);
    return pixels;
}

// The registered converter run over one block.
void BltBlendDxtTestRun(unsigned destFormat, unsigned sourceFormat, uint32_t flags, BltBlendDxtTestBlock& dest,
                        const BltBlendDxtTestBlock& source, ImgDims dims = {4, 4}) {
    // Looks the converter up by key, so a wrong registration shows here as well as a wrong blend.
    const CBltInterface* converter = ImgCvtFindBlt(destFormat, sourceFormat, flags);
    // A fatal assertion leaves only this helper; the calling test goes on with dest unchanged, and
    // its own checks then usually fail too.
    ASSERT_NE(converter, nullptr) << destFormat << " from " << sourceFormat << " flags " << flags;
    // The block size serves as the pitch. With at most 4 x 4 pixels there is a single row of
    // blocks, so the pitch is never stepped over.
    converter->Blt(dest.data(), int(dest.size()), source.data(), int(source.size()), dims);
}

bool BltBlendDxtTestNear(uint32_t actual, uint32_t expected, int tolerance) {
    for (unsigned shift = 0; shift < 32; shift += 8) {
        // The bytes are compared as signed ints so that a difference in either direction counts;
        // alpha is held to the same tolerance as the colours, and a difference equal to the
        // tolerance passes.
        if (std::abs(int(actual >> shift & 0xFF) - int(expected >> shift & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

// A transparent "DXT1" pixel has any colour.
bool BltBlendDxtTestOneBitNear(uint32_t actual, uint32_t expected) {
    // Where the expected pixel is transparent only a zero alpha is asked for; where it is opaque,
    // all four channels must lie within 8.
    return expected >> 24 ? BltBlendDxtTestNear(actual, expected, 8) : !(actual >> 24);
}

// An interpolated alpha block from its endpoints and 16 codes.
BltBlendDxtTestBlock BltBlendDxtTestAlphaBlock(uint8_t alpha0, uint8_t alpha1, const std::array<unsigned, 16>& codes) {
    // Code i occupies bits 3i to 3i + 2, so the 16 codes fill the low 48 bits.
    uint64_t bits = 0;
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
        bits |= uint64_t(codes[i]) << (3 * i);
    BltBlendDxtTestBlock block(DXT_HALF_BLOCK_BYTES);
    block[0] = alpha0;
    block[1] = alpha1;
    // Copies the low six bytes, which are the 48 code bits on a little-endian processor; the two
    // zero bytes above them are left out.
    std::memcpy(&block[2], &bits, 6);
    return block;
}

// All 16 codes equal fill, except that the pixel numbered pixel5 may get code5. The argument is an
// index, not always pixel 5: (5, 3, 2) gives code 5 everywhere and code 2 at pixel 3.
std::array<unsigned, 16> BltBlendDxtTestCodes(unsigned fill, unsigned pixel5 = 99, unsigned code5 = 0) {
    std::array<unsigned, 16> codes;
    codes.fill(fill);
    // The default of 99 lies outside the block and so means no exception.
    if (pixel5 < 16)
        codes[pixel5] = code5;
    return codes;
}

// A 16-byte "DXT5" block of an alpha block and a colour block.
BltBlendDxtTestBlock BltBlendDxtTestDxt5(const BltBlendDxtTestBlock& alpha, uint16_t color0, uint16_t color1,
                                         uint32_t indices) {
    BltBlendDxtTestBlock block = alpha;
    const DxtColorBlock colors = {color0, color1, indices};
    // Grows the 8-byte alpha block to 16; the new half is then overwritten with the colours.
    block.resize(DXT_BLOCK_BYTES);
    std::memcpy(&block[DXT_HALF_BLOCK_BYTES], &colors, sizeof(colors));
    return block;
}

// The order of the endpoints chooses the mode: color0 above color1 gives four colours, otherwise
// three and transparent. Indices take two bits each, with pixel 0 in the lowest.
BltBlendDxtTestBlock BltBlendDxtTestDxt1(uint16_t color0, uint16_t color1, uint32_t indices) {
    const DxtColorBlock colors = {color0, color1, indices};
    BltBlendDxtTestBlock block(DXT_HALF_BLOCK_BYTES);
    std::memcpy(block.data(), &colors, sizeof(colors));
    return block;
}

TEST(ImgBltBlendDxt, ClassifiesSourceBlocksByTheirAlpha) {
    struct Case {
        BltBlendDxtTestBlock alpha;
        EBltBlendCover expected;
    };
    // Pairs that differ in one respect show what each test depends on. Code 7 means 255 for
    // endpoints 10 and 20 but an interpolated value, about 21, for 30 and 20. Endpoints 200 and 0
    // are transparent under code 1 and mixed under code 0. With equal endpoints of 0 or 255, a
    // single code 7 or 6 is enough to make the block mixed.
    const Case cases[] = {
        {BltBlendDxtTestAlphaBlock(0, 0, BltBlendDxtTestCodes(0)), EBltBlendCover::Transparent},
        {BltBlendDxtTestAlphaBlock(0, 0, BltBlendDxtTestCodes(5, 3, 2)), EBltBlendCover::Transparent},
        {BltBlendDxtTestAlphaBlock(0, 0, BltBlendDxtTestCodes(5, 3, 7)), EBltBlendCover::Mixed},
        {BltBlendDxtTestAlphaBlock(200, 0, BltBlendDxtTestCodes(1)), EBltBlendCover::Transparent},
        {BltBlendDxtTestAlphaBlock(200, 0, BltBlendDxtTestCodes(0)), EBltBlendCover::Mixed},
        {BltBlendDxtTestAlphaBlock(10, 20, BltBlendDxtTestCodes(6)), EBltBlendCover::Transparent},
        {BltBlendDxtTestAlphaBlock(10, 20, BltBlendDxtTestCodes(7)), EBltBlendCover::Opaque},
        {BltBlendDxtTestAlphaBlock(30, 20, BltBlendDxtTestCodes(7)), EBltBlendCover::Mixed},
        {BltBlendDxtTestAlphaBlock(255, 3, BltBlendDxtTestCodes(0)), EBltBlendCover::Opaque},
        {BltBlendDxtTestAlphaBlock(255, 255, BltBlendDxtTestCodes(5, 9, 0)), EBltBlendCover::Opaque},
        {BltBlendDxtTestAlphaBlock(255, 255, BltBlendDxtTestCodes(5, 9, 6)), EBltBlendCover::Mixed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << unsigned(c.alpha[0]) << ", " << unsigned(c.alpha[1]));
        EXPECT_EQ(ImgBltBlendCoverInterpolated(c.alpha.data()), c.expected);
    }
    const uint8_t allOnes[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const uint8_t zeros[8] = {};
    // One value of 14 among fifteen of 15 must already prevent the opaque answer.
    const uint8_t oneLow[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE};
    EXPECT_EQ(ImgBltBlendCoverExplicit(allOnes), EBltBlendCover::Opaque);
    EXPECT_EQ(ImgBltBlendCoverExplicit(zeros), EBltBlendCover::Transparent);
    EXPECT_EQ(ImgBltBlendCoverExplicit(oneLow), EBltBlendCover::Mixed);
    // Endpoints one step apart, in the order that selects four-colour mode, are opaque whatever
    // the indices.
    EXPECT_EQ(ImgBltBlendCoverDxt1(BltBlendDxtTestDxt1(0x0021, 0x0020, 0).data()), EBltBlendCover::Opaque);
    EXPECT_EQ(ImgBltBlendCoverDxt1(BltBlendDxtTestDxt1(0x0020, 0x0020, 0xFFFFFFFF).data()),
              EBltBlendCover::Transparent);
    // The lowest index is 2, the opaque midpoint in three-colour mode; the other fifteen are 3, so
    // the block is mixed.
    EXPECT_EQ(ImgBltBlendCoverDxt1(BltBlendDxtTestDxt1(0x0020, 0x0021, 0xFFFFFFFE).data()), EBltBlendCover::Mixed);
}

// Solid blocks with a middling alpha avoid both shortcuts and force decoding, blending and
// encoding. Every pixel then has the same expected value, worked out by hand.
TEST(ImgBltBlendDxt, MixedBlocksBlendEveryPixel) {
    struct Case {
        unsigned dest;
        unsigned source;
        uint32_t flags;
        uint32_t destPixel;
        uint32_t sourcePixel;
        uint32_t expected;
        int tolerance;  // the loss of the block encodings
    };
    // Alphas 0x88 and 0x80 both weigh 8: (15 x 136 + 128) / 255 and (15 x 128 + 128) / 255 each
    // round down to 8. Full red then gives 255 x 8 / 15 = 136 and full blue 255 x 7 / 15 = 119.
    // The "DXT5" pair with flags 3 uses the 8-bit alpha instead and expects 128 and 127. The
    // "DXT4" case with destination alpha 0x80 is allowed 12, since dividing by about one half
    // doubles the loss of the stored colour.
    const Case cases[] = {
        // Weight 8: red 136, blue 119; alpha the larger, or the destination's with flags 3.
        {GR_FORMAT_DXT3, GR_FORMAT_DXT3, 1, 0x440000FF, 0x88FF0000, 0x88880077, 8},
        {GR_FORMAT_DXT3, GR_FORMAT_DXT3, 3, 0x440000FF, 0x88FF0000, 0x44880077, 8},
        {GR_FORMAT_DXT2, GR_FORMAT_DXT2, 1, 0xFF0000FF, 0x88FF0000, 0xFF880077, 8},
        {GR_FORMAT_DXT2, GR_FORMAT_DXT2, 3, 0xFF0000FF, 0x88FF0000, 0xFF880077, 8},
        {GR_FORMAT_DXT3, GR_FORMAT_DXT2, 1, 0x440000FF, 0x88FF0000, 0x88880077, 8},
        {GR_FORMAT_DXT3, GR_FORMAT_DXT2, 3, 0x440000FF, 0x88FF0000, 0x44880077, 8},
        {GR_FORMAT_DXT5, GR_FORMAT_DXT5, 1, 0x400000FF, 0x80FF0000, 0x80880077, 8},
        {GR_FORMAT_DXT4, GR_FORMAT_DXT4, 1, 0xFF0000FF, 0x80FF0000, 0xFF880077, 8},
        {GR_FORMAT_DXT4, GR_FORMAT_DXT4, 3, 0x800000FF, 0x80FF0000, 0x80880077, 12},
        // Flags 5: the destination's colour, the larger alpha.
        {GR_FORMAT_DXT5, GR_FORMAT_DXT5, 5, 0x400000FF, 0x80FF0000, 0x800000FF, 4},
        // Flags 3 onto "DXT5": the full 8-bit alpha, the destination's alpha block.
        {GR_FORMAT_DXT5, GR_FORMAT_DXT5, 3, 0x400000FF, 0x80FF0000, 0x4080007F, 8},
        // Onto "DXT1": opaque wherever the destination is.
        {GR_FORMAT_DXT1, GR_FORMAT_DXT3, 1, 0xFF0000FF, 0x88FF0000, 0xFF880077, 8},
        {GR_FORMAT_DXT1, GR_FORMAT_DXT2, 1, 0xFF0000FF, 0x88FF0000, 0xFF880077, 8},
        {GR_FORMAT_DXT1, GR_FORMAT_DXT5, 3, 0xFF0000FF, 0x80FF0000, 0xFF880077, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dest << " from " << c.source << " flags " << c.flags);
        BltBlendDxtTestBlock dest = BltBlendDxtTestSolid(c.dest, c.destPixel);
        // For a premultiplied source the encoder has already stored red as about 136; weighting it
        // a second time would give about 72 and miss the expected value.
        BltBlendDxtTestRun(c.dest, c.source, c.flags, dest, BltBlendDxtTestSolid(c.source, c.sourcePixel));
        for (uint32_t pixel : BltBlendDxtTestDecode(c.dest, dest))
            EXPECT_TRUE(BltBlendDxtTestNear(pixel, c.expected, c.tolerance)) << std::hex << pixel;
    }
}

// Byte equality proves that the shortcut was taken as intended: the bytes are exactly the source's
// or exactly the old ones, with no trace of a new encoding.
TEST(ImgBltBlendDxt, OpaqueSourcesAreCopiedAndTransparentOnesSkipped) {
    const BltBlendDxtTestBlock opaque3 = BltBlendDxtTestSolid(GR_FORMAT_DXT3, 0xFF123456);
    BltBlendDxtTestBlock transparent3 = opaque3;
    // Clears only the alpha half and keeps the colours, so a block copied by mistake would still
    // change the destination.
    std::memset(transparent3.data(), 0, DXT_HALF_BLOCK_BYTES);
    const BltBlendDxtTestBlock before3 = BltBlendDxtTestSolid(GR_FORMAT_DXT3, 0x80FEDCBA);
    struct Case {
        unsigned dest;
        unsigned source;
        uint32_t flags;
        const BltBlendDxtTestBlock& sourceBlock;
        // Describes the expected copy as a byte range; a length of 0 stands for a skipped block.
        unsigned copiedFrom;  // source bytes that land at copiedTo
        unsigned copiedTo;
        unsigned copiedBytes;
    };
    const BltBlendDxtTestBlock before1 = BltBlendDxtTestSolid(GR_FORMAT_DXT1, 0xFF00FF00);
    // Flags 3 copy only the colour half, from byte 8 to byte 8. Onto "DXT1" that half lands at
    // byte 0, because the destination has no alpha block. The "DXT2" case can use the block
    // encoded as "DXT3": the alpha layout is the same and the colours of a transparent block are
    // not read.
    const Case cases[] = {
        {GR_FORMAT_DXT3, GR_FORMAT_DXT3, 1, opaque3, 0, 0, 16},
        {GR_FORMAT_DXT3, GR_FORMAT_DXT3, 3, opaque3, 8, 8, 8},
        {GR_FORMAT_DXT1, GR_FORMAT_DXT3, 1, opaque3, 8, 0, 8},
        {GR_FORMAT_DXT3, GR_FORMAT_DXT3, 1, transparent3, 0, 0, 0},
        {GR_FORMAT_DXT3, GR_FORMAT_DXT3, 3, transparent3, 0, 0, 0},
        {GR_FORMAT_DXT3, GR_FORMAT_DXT2, 1, transparent3, 0, 0, 0},
        {GR_FORMAT_DXT1, GR_FORMAT_DXT3, 1, transparent3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dest << " from " << c.source << " flags " << c.flags);
        // The destination block must have the size of its format: 8 bytes for "DXT1", 16 for
        // "DXT3".
        const BltBlendDxtTestBlock& before = c.dest == GR_FORMAT_DXT1 ? before1 : before3;
        BltBlendDxtTestBlock dest = before;
        BltBlendDxtTestRun(c.dest, c.source, c.flags, dest, c.sourceBlock);
        BltBlendDxtTestBlock expected = before;
        // Builds the expectation from the old destination, so bytes outside the copied range are
        // checked for being untouched.
        std::memcpy(&expected[c.copiedTo], &c.sourceBlock[c.copiedFrom], c.copiedBytes);
        EXPECT_EQ(dest, expected);
    }
}

// Equal endpoints make codes 0 to 5 all read the same alpha, so the outcome rests on whether a
// code 6 or 7 is present.
TEST(ImgBltBlendDxt, InterpolatedAlphaShortcutsFollowTheCodes) {
    const BltBlendDxtTestBlock before = BltBlendDxtTestSolid(GR_FORMAT_DXT5, 0xFF0000FF);
    const uint16_t red = 0xF800;
    const uint16_t green = 0x07E0;
    // a0 = a1 = 0 and no code 7: nothing changes.
    BltBlendDxtTestBlock dest = before;
    // The red source colour would be plain to see on the blue destination if the block were not
    // skipped.
    BltBlendDxtTestRun(GR_FORMAT_DXT5, GR_FORMAT_DXT5, 1, dest,
                       BltBlendDxtTestDxt5(BltBlendDxtTestAlphaBlock(0, 0, BltBlendDxtTestCodes(3)), red, green, 0));
    EXPECT_EQ(dest, before);
    // One code 7 (alpha 255) takes the blend: that pixel becomes the source's colour.
    dest = before;
    // Pixel 5 alone has alpha 255; the others have 0. All colour indices are 0, so every source
    // pixel is red.
    const BltBlendDxtTestBlock oneOpaque =
        BltBlendDxtTestDxt5(BltBlendDxtTestAlphaBlock(0, 0, BltBlendDxtTestCodes(3, 5, 7)), red, green, 0);
    BltBlendDxtTestRun(GR_FORMAT_DXT5, GR_FORMAT_DXT5, 1, dest, oneOpaque);
    const BltBlendDxtTestPixels mixed = BltBlendDxtTestDecode(GR_FORMAT_DXT5, dest);
    EXPECT_TRUE(BltBlendDxtTestNear(mixed[5], 0xFFFF0000, 8)) << std::hex << mixed[5];
    // A neighbour with source alpha 0 has weight 0 and keeps its blue, apart from the loss of
    // encoding.
    EXPECT_TRUE(BltBlendDxtTestNear(mixed[4], 0xFF0000FF, 8)) << std::hex << mixed[4];
    // a0 = a1 = 255 and codes 0..5 only: a copy.
    dest = before;
    const BltBlendDxtTestBlock opaque =
        BltBlendDxtTestDxt5(BltBlendDxtTestAlphaBlock(255, 255, BltBlendDxtTestCodes(5, 2, 1)), red, green, 0);
    BltBlendDxtTestRun(GR_FORMAT_DXT5, GR_FORMAT_DXT5, 1, dest, opaque);
    // The whole 16 bytes are compared: flags 1 copy the alpha block too, with its unusual codes as
    // they are.
    EXPECT_EQ(dest, opaque);
    // One code 6 (alpha 0) takes the blend: that pixel keeps the destination.
    dest = before;
    // Pixel 2 has weight 0 and the others weight 15, the reverse of the single opaque pixel above.
    BltBlendDxtTestRun(
        GR_FORMAT_DXT5, GR_FORMAT_DXT5, 1, dest,
        BltBlendDxtTestDxt5(BltBlendDxtTestAlphaBlock(255, 255, BltBlendDxtTestCodes(5, 2, 6)), red, green, 0));
    const BltBlendDxtTestPixels blended = BltBlendDxtTestDecode(GR_FORMAT_DXT5, dest);
    EXPECT_TRUE(BltBlendDxtTestNear(blended[2], 0xFF0000FF, 8)) << std::hex << blended[2];
    EXPECT_TRUE(BltBlendDxtTestNear(blended[3], 0xFFFF0000, 8)) << std::hex << blended[3];
}

TEST(ImgBltBlendDxt, Dxt1OntoDxt1KeepsOrReplacesTheDestinationAlpha) {
    // Destination: the left half transparent, the right half opaque green.
    BltBlendDxtTestPixels halves;
    // i % 4 is the column, so columns 0 and 1 are transparent in each row.
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
        halves[i] = i % 4 < 2 ? 0x00000000 : 0xFF00FF00;
    const BltBlendDxtTestBlock before = BltBlendDxtTestEncode(GR_FORMAT_DXT1, halves);
    // 0xF800 is above 0x001F, which selects four colours; the blocks below with the two exchanged
    // are in three-colour mode.
    const BltBlendDxtTestBlock fourColor = BltBlendDxtTestDxt1(0xF800, 0x001F, 0);           // all red
    const BltBlendDxtTestBlock fourColorIndex3 = BltBlendDxtTestDxt1(0xF800, 0x001F, 0xFFFFFFFF);
    const BltBlendDxtTestBlock threeColorEmpty = BltBlendDxtTestDxt1(0x001F, 0xF800, 0xFFFFFFFF);
    // The low byte holds the indices of pixels 0 to 3. They are 0 and select color0, blue; the
    // other twelve are 3, transparent.
    const BltBlendDxtTestBlock threeColorTop = BltBlendDxtTestDxt1(0x001F, 0xF800, 0xFFFFFF00);  // row 0 blue

    // Flags 1: a four-colour source replaces the block, transparent pixels included.
    BltBlendDxtTestBlock dest = before;
    BltBlendDxtTestRun(GR_FORMAT_DXT1, GR_FORMAT_DXT1, 1, dest, fourColor);
    // A byte copy: the transparent left half is gone and every pixel is red.
    EXPECT_EQ(dest, fourColor);
    // Flags 3: the source colour with the destination's alpha.
    dest = before;
    // With flags 3 an opaque source block is not copied, since the destination's transparent
    // pixels have to survive; it goes through the codec instead.
    BltBlendDxtTestRun(GR_FORMAT_DXT1, GR_FORMAT_DXT1, 3, dest, fourColor);
    BltBlendDxtTestPixels pixels = BltBlendDxtTestDecode(GR_FORMAT_DXT1, dest);
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        const uint32_t expected = i % 4 < 2 ? 0x00000000u : 0xFFFF0000;
        EXPECT_TRUE(BltBlendDxtTestOneBitNear(pixels[i], expected)) << i << std::hex << " " << pixels[i];
    }
    // Flags 3, index 3 of a four-colour block: entry 3, (85, 0, 170).
    dest = before;
    // Index 3 means transparent only in three-colour mode. Here it is one third red and two thirds
    // blue, and must reach the opaque half as a colour.
    BltBlendDxtTestRun(GR_FORMAT_DXT1, GR_FORMAT_DXT1, 3, dest, fourColorIndex3);
    pixels = BltBlendDxtTestDecode(GR_FORMAT_DXT1, dest);
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        const uint32_t expected = i % 4 < 2 ? 0x00000000u : 0xFF5500AA;
        EXPECT_TRUE(BltBlendDxtTestOneBitNear(pixels[i], expected)) << i << std::hex << " " << pixels[i];
    }
    // A three-colour source that is all index 3 leaves the block, whatever the flags.
    for (uint32_t flags : {1u, 3u}) {
        // Restored for each pass, so that the second flag value does not start from the first
        // one's result.
        dest = before;
        BltBlendDxtTestRun(GR_FORMAT_DXT1, GR_FORMAT_DXT1, flags, dest, threeColorEmpty);
        EXPECT_EQ(dest, before) << flags;
    }
    // Flags 1 with a three-colour source: its opaque row replaces, the rest stays.
    dest = before;
    // The result needs blue, green and transparent, which one three-colour block can hold, so the
    // usual tolerance is enough.
    BltBlendDxtTestRun(GR_FORMAT_DXT1, GR_FORMAT_DXT1, 1, dest, threeColorTop);
    pixels = BltBlendDxtTestDecode(GR_FORMAT_DXT1, dest);
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        // Row 0 turns opaque blue even in its left half, where the destination was transparent;
        // below it the old halves remain.
        const uint32_t expected = i < 4 ? 0xFF0000FF : (i % 4 < 2 ? 0x00000000u : 0xFF00FF00);
        EXPECT_TRUE(BltBlendDxtTestOneBitNear(pixels[i], expected)) << i << std::hex << " " << pixels[i];
    }
}

// Tries all 256 x 256 x 256 combinations of alpha, source and destination value, 16 destination
// values to a block.
TEST(ImgBltBlendDxt, Dxt5SseColoursEqualThePlainOnesOrOneMore) {
    uint32_t source[DXT_BLOCK_PIXELS];
    uint32_t dest[DXT_BLOCK_PIXELS];
    uint32_t plain[DXT_BLOCK_PIXELS];
    uint32_t sse2[DXT_BLOCK_PIXELS];
    unsigned failures = 0;
    for (uint32_t alpha = 0; alpha < 256; ++alpha) {
        for (uint32_t s = 0; s < 256; ++s) {
            for (uint32_t d0 = 0; d0 < 256; d0 += DXT_BLOCK_PIXELS) {
                for (uint32_t i = 0; i < DXT_BLOCK_PIXELS; ++i) {
                    const uint32_t d = d0 + i;
                    // Each channel is a different one-to-one mapping of s, and of d below, so each
                    // channel meets every combination, while a mix-up between channels would pair
                    // the wrong values and be counted.
                    source[i] = alpha << 24 | s << 16 | (255 - s) << 8 | (s ^ 0x5A);
                    dest[i] = d << 16 | (d ^ 0xA5) << 8 | (255 - d);
                }
                ImgBltBlendDxt5ColorsPlain(plain, source, dest);
                ImgBltBlendDxt5ColorsSse2(sse2, source, dest);
                for (uint32_t i = 0; i < DXT_BLOCK_PIXELS; ++i) {
                    // Stops before the alpha byte, which both forms set to 255.
                    for (unsigned shift = 0; shift < 24; shift += 8) {
                        const uint32_t p = plain[i] >> shift & 0xFF;
                        const uint32_t q = sse2[i] >> shift & 0xFF;
                        const uint32_t sc = source[i] >> shift & 0xFF;
                        const uint32_t dc = dest[i] >> shift & 0xFF;
                        // The plain form must equal the rounded-down quotient exactly; the SSE2
                        // form may be the same or one higher, never lower.
                        if (p != (alpha * sc + (255 - alpha) * dc) / 255 || (q != p && q != p + 1))
                            ++failures;
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0u);
}

TEST(ImgBltBlendDxt, Dxt5KeepingAlphaNeverTouchesTheAlphaBlock) {
    // Private instances, not registered, let both forms run whichever one a lookup would find, and
    // leave the registry as it is for the other tests.
    const CBltBlendDxt5<3, 0> plain(GR_FORMAT_DXT5, GR_FORMAT_DXT5, false);
    const CBltBlendDxt5<3, 1> sse2(GR_FORMAT_DXT5, GR_FORMAT_DXT5, false);
    const BltBlendDxtTestBlock before = BltBlendDxtTestSolid(GR_FORMAT_DXT5, 0x300000FF);
    // Alpha climbs from 0 to 255 in steps of 17 over a constant red, so one block holds every
    // 4-bit weight.
    BltBlendDxtTestPixels gradient;
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
        gradient[i] = (i * 17) << 24 | 0xFF0000;
    const BltBlendDxtTestBlock mixed = BltBlendDxtTestEncode(GR_FORMAT_DXT5, gradient);
    const BltBlendDxtTestBlock opaque = BltBlendDxtTestSolid(GR_FORMAT_DXT5, 0xFF00FF00);
    // Makes sure that the encoder's output for solid alpha 255 is a form the classification
    // recognises; otherwise the copying path would not be exercised by this source.
    ASSERT_EQ(ImgBltBlendCoverInterpolated(opaque.data()), EBltBlendCover::Opaque);
    for (const CBltInterface* converter : {static_cast<const CBltInterface*>(&plain),
                                           static_cast<const CBltInterface*>(&sse2)}) {
        for (const BltBlendDxtTestBlock* source : {&mixed, &opaque}) {
            BltBlendDxtTestBlock dest = before;
            converter->Blt(dest.data(), 16, source->data(), 16, {4, 4});
            // The first 8 bytes are the alpha block; they must be identical after a blend as well
            // as after a copy.
            EXPECT_TRUE(std::equal(before.begin(), before.begin() + 8, dest.begin()));
            const BltBlendDxtTestPixels pixels = BltBlendDxtTestDecode(GR_FORMAT_DXT5, dest);
            // Pixel 0 (alpha 0) keeps blue, pixel 15 (alpha 255) is the source's colour.
            const uint32_t last = source == &opaque ? 0x3000FF00 : 0x30FF0000;
            const uint32_t first = source == &opaque ? 0x3000FF00 : 0x300000FF;
            // The wide tolerance allows for sixteen different mixes of red and blue being squeezed
            // into one block's small palette.
            EXPECT_TRUE(BltBlendDxtTestNear(pixels[0], first, 24)) << std::hex << pixels[0];
            EXPECT_TRUE(BltBlendDxtTestNear(pixels[15], last, 24)) << std::hex << pixels[15];
        }
    }
    // The SSE2 form is found first where the processor has SSE2.
    const CBltInterface* found = ImgCvtFindBlt(GR_FORMAT_DXT5, GR_FORMAT_DXT5, 3);
    const bool hasSse2 = (CpuGetFeatures() & CPU_FEATURE_SSE2) != 0;
    using CBltBlendDxt5Sse2 = CBltBlendDxt5<3, 1>;
    using CBltBlendDxt5Plain = CBltBlendDxt5<3, 0>;
    // Together the two checks ask for exactly one of the forms. A lookup that finds nothing fails
    // one of them on either kind of processor, since a dynamic_cast of null is null.
    EXPECT_EQ(dynamic_cast<const CBltBlendDxt5Sse2*>(found) != nullptr, hasSse2);
    EXPECT_EQ(dynamic_cast<const CBltBlendDxt5Plain*>(found) != nullptr, !hasSse2);
}

// Flags 5 are the counterpart of flags 3: the alpha half is taken from the source and the colour
// half stays.
TEST(ImgBltBlendDxt, Dxt5KeepingColourCopiesOpaqueAlpha) {
    const BltBlendDxtTestBlock before = BltBlendDxtTestSolid(GR_FORMAT_DXT5, 0x300000FF);
    const BltBlendDxtTestBlock opaque = BltBlendDxtTestSolid(GR_FORMAT_DXT5, 0xFF00FF00);
    BltBlendDxtTestBlock dest = before;
    BltBlendDxtTestRun(GR_FORMAT_DXT5, GR_FORMAT_DXT5, 5, dest, opaque);
    EXPECT_TRUE(std::equal(opaque.begin(), opaque.begin() + 8, dest.begin()));
    // The green of the source must not arrive; bytes 8 to 15 are still the encoded blue.
    EXPECT_TRUE(std::equal(before.begin() + 8, before.end(), dest.begin() + 8));
}

// A 2 x 2 rectangle still covers one block, and the blend is applied to all 16 pixels of it, not
// only to the four inside.
TEST(ImgBltBlendDxt, SmallRectanglesBlendWholeBlocks) {
    const BltBlendDxtTestBlock before = BltBlendDxtTestSolid(GR_FORMAT_DXT3, 0x440000FF);
    const BltBlendDxtTestBlock source = BltBlendDxtTestSolid(GR_FORMAT_DXT3, 0x88FF0000);
    BltBlendDxtTestBlock whole = before;
    BltBlendDxtTestRun(GR_FORMAT_DXT3, GR_FORMAT_DXT3, 1, whole, source);
    BltBlendDxtTestBlock small = before;
    BltBlendDxtTestRun(GR_FORMAT_DXT3, GR_FORMAT_DXT3, 1, small, source, {2, 2});
    // Without this check the comparison below would also hold if neither call had changed
    // anything.
    EXPECT_NE(whole, before);
    EXPECT_EQ(small, whole);
}

// Opaque blocks with flags 1 are copied byte for byte, so the expected memory can be written down
// exactly, gaps included.
TEST(ImgBltBlendDxt, WalksBlockRowsByTheirPitches) {
    // 8 x 8 pixels: 2 x 2 blocks, each row of blocks 48 bytes apart (16 of gap).
    const BltBlendDxtTestBlock opaque = BltBlendDxtTestSolid(GR_FORMAT_DXT3, 0xFF123456);
    const BltBlendDxtTestBlock before = BltBlendDxtTestSolid(GR_FORMAT_DXT3, 0x80FEDCBA);
    // Two rows of 48 bytes. The destination is filled with a marker value that stays visible in
    // the gaps, while the source gaps are zero.
    std::vector<uint8_t> source(96), dest(96, 0xA5);
    for (unsigned row = 0; row < 2; ++row) {
        for (unsigned column = 0; column < 2; ++column) {
            std::copy(opaque.begin(), opaque.end(), source.begin() + row * 48 + column * 16);
            std::copy(before.begin(), before.end(), dest.begin() + row * 48 + column * 16);
        }
    }
    // The expected image is the source with the marker put back in bytes 32 to 47 of each row; a
    // copy running on into the gap would leave zeros there.
    std::vector<uint8_t> expected = source;
    for (unsigned row = 0; row < 2; ++row)
        std::fill(expected.begin() + row * 48 + 32, expected.begin() + row * 48 + 48, 0xA5);
    const CBltInterface* converter = ImgCvtFindBlt(GR_FORMAT_DXT3, GR_FORMAT_DXT3, 1);
    ASSERT_NE(converter, nullptr);
    // The pitch of 48 counts bytes from one row of blocks to the next, that is, for four rows of
    // pixels.
    converter->Blt(dest.data(), 48, source.data(), 48, {8, 8});
    EXPECT_EQ(dest, expected);
}

// Asks only that each key finds a converter; what the converters do is left to the tests above.
TEST(ImgBltBlendDxt, EveryBlockPairIsRegistered) {
    const struct {
        unsigned dest;
        unsigned source;
        uint32_t flags;
    } keys[] = {
        {GR_FORMAT_DXT1, GR_FORMAT_DXT1, 1}, {GR_FORMAT_DXT1, GR_FORMAT_DXT1, 3}, {GR_FORMAT_DXT2, GR_FORMAT_DXT2, 1},
        {GR_FORMAT_DXT2, GR_FORMAT_DXT2, 3}, {GR_FORMAT_DXT3, GR_FORMAT_DXT3, 1}, {GR_FORMAT_DXT3, GR_FORMAT_DXT3, 3},
        {GR_FORMAT_DXT3, GR_FORMAT_DXT2, 1}, {GR_FORMAT_DXT3, GR_FORMAT_DXT2, 3}, {GR_FORMAT_DXT4, GR_FORMAT_DXT4, 1},
        {GR_FORMAT_DXT4, GR_FORMAT_DXT4, 3}, {GR_FORMAT_DXT5, GR_FORMAT_DXT5, 1}, {GR_FORMAT_DXT5, GR_FORMAT_DXT5, 3},
        {GR_FORMAT_DXT5, GR_FORMAT_DXT5, 5}, {GR_FORMAT_DXT1, GR_FORMAT_DXT2, 1}, {GR_FORMAT_DXT1, GR_FORMAT_DXT3, 1},
        {GR_FORMAT_DXT1, GR_FORMAT_DXT5, 3},
    };
    // A non-fatal check, so one run names every missing key rather than the first alone.
    for (const auto& key : keys)
        EXPECT_NE(ImgCvtFindBlt(key.dest, key.source, key.flags), nullptr)
            << key.dest << " from " << key.source << " flags " << key.flags;
}

}  // namespace
