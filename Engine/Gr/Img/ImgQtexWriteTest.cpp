/*
 * Checks the texture writer from both ends: small files are compared byte for byte with worked-out
 * ones, and larger ones go through the decoder and must give their levels back. Fields are read at
 * fixed offsets: level 0's record starts at byte 12, its flags at 16 and its payload at 20. Fixed
 * seeds make the random data repeat from run to run. Blocks of mixed indices stay raw while
 * uniform halves invite the run passes, so the data built for a test decides which flags appear.
 */
#include "Engine/Gr/Img/ImgDecodeTestDriver.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgQtex.h"
#include "Engine/Gr/Img/ImgQtexTestUtil.h"
#include "Engine/Gr/Img/ImgSize.h"

#include "Tests/AssertCatcher.h"
#include "Tests/TestJobManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ImgQtexWriteTest : public ::testing::Test {
protected:
    void SetUp() override { TestJobManagerStart(); }
    void TearDown() override { JmShutdown(); }
};

// Read low byte first, color0 is 0xFFFE and color1 0xFFFF, with every index 3, which
// ImgQtexIsTransparentHalf accepts. Tests compare it byte for byte after reading, so a transparent
// block with other endpoints need not come back the same.
const ImgQtexTestBytes IMG_QTEX_WRITE_TRANSPARENT = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Writes one image whose levels are given as byte vectors.
ImgQtexTestBytes ImgQtexWriteFile(const std::vector<ImgQtexTestBytes>& levels, unsigned format, ImgDims dims,
                                  unsigned platform = TARGET_PLATFORM_WIN32, uint32_t textureFlags = 0) {
    std::vector<const uint8_t*> bits;
    for (const ImgQtexTestBytes& level : levels)
        bits.push_back(level.data());
    TFArray<uint8_t> out;
    EXPECT_TRUE(ImgQtexSave(bits.data(), format, dims, unsigned(levels.size()), &out, platform, textureFlags));
    return ImgQtexTestBytes(out.begin(), out.end());
}

uint32_t ImgQtexWriteLoad32(const ImgQtexTestBytes& bytes, size_t offset) {
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
           uint32_t(bytes[offset + 3]) << 24;
}

uint32_t ImgQtexWriteRandom(uint32_t* state) {
    *state = *state * 1103515245u + 12345;
    // The low bits of such a generator repeat after short cycles, so the lowest 8 are dropped;
    // callers keep the next 8.
    return *state >> 8;
}

TEST_F(ImgQtexWriteTest, OnePixelFile) {
    const ImgQtexTestBytes file = ImgQtexWriteFile({{0x11, 0x22, 0x33, 0x44}}, GR_FORMAT_ARGB_8888, {1, 1});
    const ImgQtexTestBytes expected = {0x51, 0x54, 0x45, 0x58, 0x33, 0x30, 0x43, 0x55, 1, 0, 1, 0,
                                       12,   0,    0,    0,    0,    0,    0,    0,    0x11, 0x22, 0x33, 0x44};
    EXPECT_EQ(file, expected);
}

TEST_F(ImgQtexWriteTest, PlainDxt1BlockIsStoredRaw) {
    // 0x1B holds the indices 3, 2, 1 and 0, so neither the transparent nor the colour pass finds a
    // uniform half. That leaves 12 header bytes, an 8-byte record and the 8 block bytes: 28, with
    // 16 in the size field.
    const ImgQtexTestBytes block = {0x34, 0x12, 0x78, 0x56, 0x1B, 0x1B, 0x1B, 0x1B};
    const ImgQtexTestBytes file = ImgQtexWriteFile({block}, GR_FORMAT_DXT1, {4, 4});
    ASSERT_EQ(file.size(), 28u);
    EXPECT_EQ(ImgQtexWriteLoad32(file, 12), 16u);
    EXPECT_EQ(ImgQtexWriteLoad32(file, 16), 0u);
    EXPECT_EQ(ImgQtexTestBytes(file.begin() + 20, file.end()), block);
}

TEST_F(ImgQtexWriteTest, TransparentDxt1LevelIsOneRunStream) {
    // 40 blocks: runs of 18, 18 and 4, "01 1 01 1 00 1101 1", no raw bytes.
    ImgQtexTestBytes level;
    for (int block = 0; block < 40; ++block)
        ImgQtexTestAppend(&level, IMG_QTEX_WRITE_TRANSPARENT);
    const ImgQtexTestBytes file = ImgQtexWriteFile({level}, GR_FORMAT_DXT1, {32, 20});
    // The codes take 13 bits and are padded to 32, giving the word 0x6CD80000, stored low byte
    // first as 00 00 D8 6C. The record's 12 is its own 8 bytes plus that word, and flag 1 is the
    // transparent pass.
    const ImgQtexTestBytes expected = {0x51, 0x54, 0x45, 0x58, 0x44, 0x58, 0x54, 0x31, 32, 0, 20, 0,
                                       12,   0,    0,    0,    1,    0,    0,    0,    0,  0, 0xD8, 0x6C};
    EXPECT_EQ(file, expected);
    const ImgDecodeTestRun run = ImgDecodeTestFeed(file, 1);
    ASSERT_EQ(run.last, unsigned(IMG_DECODE_DONE));
    EXPECT_EQ(run.levelBytes[0], level);
}

TEST_F(ImgQtexWriteTest, PassIsWrittenOnlyWhenItPays) {
    // 512 blocks: one transparent block saves 64 bits but its runs cost 93;
    // two save 128 for 95.
    struct Case {
        int transparent;
        uint32_t flags;
    };
    // The 511 or 510 blocks left raw include 28 runs of 18, at 2 code bits and 1 kind bit each,
    // which is 84 bits of either cost; the short runs make up the rest.
    for (const Case c : {Case{1, 0}, Case{2, 1}}) {
        ImgQtexTestBytes level;
        uint32_t seed = 7;
        for (int block = 0; block < 512; ++block) {
            if (block < c.transparent) {
                ImgQtexTestAppend(&level, IMG_QTEX_WRITE_TRANSPARENT);
                continue;
            }
            // Random endpoints with mixed indices: no such half is uniform, so the transparent
            // pass is the one under test and the flags can be compared whole.
            for (int i = 0; i < 4; ++i)
                level.push_back(uint8_t(ImgQtexWriteRandom(&seed)));
            ImgQtexTestAppend(&level, {0x1B, 0x2B, 0x3B, 0x4B});
        }
        const ImgQtexTestBytes file = ImgQtexWriteFile({level}, GR_FORMAT_DXT1, {128, 64});
        EXPECT_EQ(ImgQtexWriteLoad32(file, 16), c.flags) << c.transparent;
        const ImgDecodeTestRun run = ImgDecodeTestFeed(file, file.size());
        ASSERT_EQ(run.last, unsigned(IMG_DECODE_DONE));
        EXPECT_EQ(run.levelBytes[0], level);
    }
}

TEST_F(ImgQtexWriteTest, PassValueTies) {
    // Alpha ties go to the value that reached the count first, colour ties
    // to the smaller colour. Blue is 565 0x001F, red 0xF800.
    const ImgQtexTestBytes raw = {0x34, 0x12, 0x78, 0x56, 0x1B, 0x2B, 0x3B, 0x4B};
    const ImgQtexTestBytes blue = {0x1F, 0, 0x1F, 0, 0, 0, 0, 0};
    const ImgQtexTestBytes red = {0, 0xF8, 0, 0xF8, 0, 0, 0, 0};
    struct Case {
        unsigned format;
        std::vector<ImgQtexTestBytes> halves;  // per block: first half, then colour half
        uint32_t valueBits;
        uint32_t value;
    };
    const ImgQtexTestBytes alpha9(8, 0x99), alpha5(8, 0x55);
    // In the first case the alphas come as 9, 5, 5, 9: 5 reaches a count of two at the third
    // block, and the later 9 merely equals it. The colour cases hold two of each, and sorting puts
    // 0xFF0000FF ahead of 0xFFFF0000, so blue wins in either order.
    const Case cases[] = {
        {GR_FORMAT_DXT3, {alpha9, raw, alpha5, raw, alpha5, raw, alpha9, raw}, 4, 5},
        {GR_FORMAT_DXT3, {alpha5, raw, alpha9, raw, alpha9, raw, alpha5, raw}, 4, 9},
        {GR_FORMAT_DXT1, {red, blue, blue, red}, 24, 0x0000FF},
        {GR_FORMAT_DXT1, {blue, red, red, blue}, 24, 0x0000FF},
    };
    for (const Case& c : cases) {
        ImgQtexTestBytes level;
        for (const ImgQtexTestBytes& half : c.halves)
            ImgQtexTestAppend(&level, half);
        const ImgQtexTestBytes file = ImgQtexWriteFile({level}, c.format, {16, 4});
        // The pass writes its value ahead of the runs, so it sits in the top bits of the first
        // payload word: a shift of 28 for the 4-bit alpha, 8 for the 24-bit colour.
        EXPECT_EQ(ImgQtexWriteLoad32(file, 20) >> (32 - c.valueBits), c.value) << c.format;
        const ImgDecodeTestRun run = ImgDecodeTestFeed(file, file.size());
        ASSERT_EQ(run.last, unsigned(IMG_DECODE_DONE));
        if (c.format == GR_FORMAT_DXT3) {
            EXPECT_EQ(run.levelBytes[0], level);
        }
    }
}

TEST_F(ImgQtexWriteTest, WriterRefusals) {
    const uint8_t pixel[8] = {};
    const uint8_t* bits[] = {pixel};
    struct Case {
        unsigned format;
        ImgDims dims;
        unsigned levels;
        bool asserts;
    };
    // Sides and level count are checked ahead of the format, so the first three cases fail
    // silently; the last two get as far as the format lookup, find no file code and assert.
    const Case cases[] = {
        {GR_FORMAT_ARGB_8888, {65536, 1}, 1, false},
        {GR_FORMAT_ARGB_8888, {1, 65536}, 1, false},
        {GR_FORMAT_ARGB_8888, {1, 1}, 0, false},
        {GR_FORMAT_RG_1616F, {1, 1}, 1, true},
        {GR_FORMAT_D24, {1, 1}, 1, true},
    };
    for (const Case& c : cases) {
        CAssertCatcher asserts;
        TFArray<uint8_t> out;
        EXPECT_FALSE(ImgQtexSave(bits, c.format, c.dims, c.levels, &out, TARGET_PLATFORM_WIN32, 0)) << c.format;
        EXPECT_EQ(asserts.Saw("No valid case for switch variable 'format'"), c.asserts) << c.format;
    }
}

TEST_F(ImgQtexWriteTest, PalettedFileIsWrittenButNotRead) {
    const uint8_t pixel[1] = {7};
    const uint8_t* bits[] = {pixel};
    TFArray<uint8_t> out;
    {
        CAssertCatcher asserts;
        EXPECT_TRUE(ImgQtexSave(bits, GR_FORMAT_P_8, {1, 1}, 1, &out, TARGET_PLATFORM_WIN32, 0));
        EXPECT_TRUE(asserts.Saw("tmpFormat != FORMAT_P_8"));
    }
    const ImgQtexTestBytes file(out.begin(), out.end());
    EXPECT_EQ(ImgQtexWriteLoad32(file, 4), 0x55433230u);
    EXPECT_EQ(ImgDecodeTestFeed(file, file.size()).errorText, "GR_FORMAT_P_8 is deprecated");
}

TEST_F(ImgQtexWriteTest, BigEndianFileSwapsFieldsAndPixels) {
    // Platform 4 is big-endian: the sides 2 and 1, the record size and both 16-bit pixels go out
    // high byte first.
    const ImgQtexTestBytes file =
        ImgQtexWriteFile({{0x34, 0x12, 0x78, 0x56}}, GR_FORMAT_RGB_565, {2, 1}, 4, QTEX_TEXTURE_FLAG_QTEP);
    const ImgQtexTestBytes expected = {0x50, 0x45, 0x54, 0x51, 0x55, 0x43, 0x30, 0x38, 0, 2, 0, 1,
                                       0,    0,    0,    12,   0,    0,    0,    0,    0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(file, expected);
    const ImgDecodeTestRun run = ImgDecodeTestFeed(file, 1, 4);
    EXPECT_EQ(run.textureFlags, uint32_t(QTEX_TEXTURE_FLAG_QTEP));
    // The reader hands pixels back in the file's order, so the result is the swapped form and not
    // the input.
    EXPECT_EQ(run.levelBytes[0], (ImgQtexTestBytes{0x12, 0x34, 0x56, 0x78}));
}

// Block halves of the round trip: random, or one of the forms the run
// passes replace. Colour halves of one solid colour are rebuilt by the
// reader from the colour alone, so they are compared as pixels.
enum : unsigned { QTEX_WRITE_RANDOM, QTEX_WRITE_CANONICAL_A, QTEX_WRITE_CANONICAL_B, QTEX_WRITE_HALF_KINDS };

void ImgQtexWriteFirstHalf(uint8_t* half, unsigned format, unsigned kind, uint32_t* seed) {
    const bool explicitAlpha = format == GR_FORMAT_DXT2 || format == GR_FORMAT_DXT3;
    // Kind A stays all zero, which reads as alpha 0 in both the 4-bit and the palette form; kind B
    // is a uniform alpha that is not zero. Together they exercise both fill kinds of the alpha
    // passes.
    for (unsigned i = 0; i < 8; ++i)
        half[i] = kind == QTEX_WRITE_RANDOM ? uint8_t(ImgQtexWriteRandom(seed)) : 0;
    if (kind == QTEX_WRITE_CANONICAL_B && explicitAlpha)
        std::fill(half, half + 8, 0x77);
    if (kind == QTEX_WRITE_CANONICAL_B && !explicitAlpha)
        ImgDxtMakeSolidAlphaBlock(half, 0x90);
}

void ImgQtexWriteColorHalf(uint8_t* half, unsigned kind, uint32_t* seed) {
    const ImgQtexTestBytes solid = {0xEF, 0x7B, 0xEF, 0x7B, 0, 0, 0, 0};
    const ImgQtexTestBytes random = {uint8_t(ImgQtexWriteRandom(seed)), uint8_t(ImgQtexWriteRandom(seed)),
                                     uint8_t(ImgQtexWriteRandom(seed)), uint8_t(ImgQtexWriteRandom(seed)),
                                     0x1B, 0x2B, 0x3B, 0x4B};
    const ImgQtexTestBytes& bytes =
        kind == QTEX_WRITE_RANDOM ? random : kind == QTEX_WRITE_CANONICAL_A ? IMG_QTEX_WRITE_TRANSPARENT : solid;
    std::copy(bytes.begin(), bytes.end(), half);
}

bool ImgQtexWriteIsSolidColor(const uint8_t* colorHalf) {
    // Byte 4 settles it: it is 0 in the solid half, 0x1B in a random one and 0xFF in the
    // transparent one, so random endpoints cannot be mistaken for it.
    return colorHalf[0] == 0xEF && colorHalf[1] == 0x7B && colorHalf[2] == 0xEF && colorHalf[4] == 0;
}

struct QtexWriteBlockFormat {
    unsigned format;
    bool hasFirst;
    bool hasColor;
    uint32_t passFlags;  // the passes level 0 must carry
};

ImgQtexTestBytes ImgQtexWriteBlockLevel(const QtexWriteBlockFormat& f, uint32_t blocks, uint32_t* seed) {
    const uint32_t blockBytes = f.hasFirst && f.hasColor ? 16 : 8;
    ImgQtexTestBytes level(blocks * blockBytes);
    for (uint32_t block = 0; block < blocks; ++block) {
        uint8_t* bits = level.data() + block * blockBytes;
        // First halves change kind every 7 blocks and colour halves every 4, so the two go out of
        // step and the passes meet runs that start at different blocks.
        if (f.hasFirst)
            ImgQtexWriteFirstHalf(bits, f.format, (block / 7) % QTEX_WRITE_HALF_KINDS, seed);
        if (f.hasColor)
            ImgQtexWriteColorHalf(bits + blockBytes - 8, (block / 4) % QTEX_WRITE_HALF_KINDS, seed);
    }
    return level;
}

void ImgQtexWriteExpectSameBlocks(const QtexWriteBlockFormat& f, const ImgQtexTestBytes& written,
                                  const ImgQtexTestBytes& read) {
    // Sizes first, since the loop takes its bounds from written and indexes read as well. A failed
    // ASSERT leaves this helper but not the calling test.
    ASSERT_EQ(written.size(), read.size());
    const uint32_t blockBytes = f.hasFirst && f.hasColor ? 16 : 8;
    for (size_t offset = 0; offset < written.size(); offset += blockBytes) {
        const uint8_t* colorHalf = written.data() + offset + blockBytes - 8;
        if (!f.hasColor || !ImgQtexWriteIsSolidColor(colorHalf)) {
            ASSERT_TRUE(std::equal(written.begin() + offset, written.begin() + offset + blockBytes,
                                   read.begin() + offset))
                << "block " << offset / blockBytes;
            continue;
        }
        uint32_t expected[DXT_BLOCK_PIXELS], actual[DXT_BLOCK_PIXELS];
        ImgDxtDecodeBlock(expected, colorHalf, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
        ImgDxtDecodeBlock(actual, read.data() + offset + blockBytes - 8, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
        ASSERT_TRUE(std::equal(expected, expected + DXT_BLOCK_PIXELS, actual)) << "block " << offset / blockBytes;
        // The half ahead of the colour must still match to the byte; in an 8-byte block this range
        // is empty.
        ASSERT_TRUE(std::equal(written.begin() + offset, written.begin() + offset + blockBytes - 8,
                               read.begin() + offset));
    }
}

TEST_F(ImgQtexWriteTest, BlockFormatsRoundTrip) {
    // The flags are compared whole, so a pass that is missing or one too many fails. 3DC expects 0
    // although its second half holds solid colours, because the writer keeps the colour pass off
    // that format.
    const QtexWriteBlockFormat formats[] = {
        {GR_FORMAT_DXT1, false, true, 0x009}, {GR_FORMAT_DXT2, true, true, 0x00A}, {GR_FORMAT_DXT3, true, true, 0x00A},
        {GR_FORMAT_DXT4, true, true, 0x00C},  {GR_FORMAT_DXT5, true, true, 0x00C}, {GR_FORMAT_DXTA, true, false, 0x004},
        {GR_FORMAT_DXTL, true, true, 0x00C},  {GR_FORMAT_DXTN, true, true, 0x008}, {GR_FORMAT_3DC, true, true, 0},
    };
    // 32 x 16 is 32 blocks, then 8, then 2; level 0 is long enough for runs to pay, and its flags
    // are the ones checked.
    const ImgDims dims = {32, 16};
    for (const QtexWriteBlockFormat& f : formats) {
        for (unsigned platform : {1u, 4u}) {
            SCOPED_TRACE(testing::Message() << "format " << f.format << " platform " << platform);
            uint32_t seed = f.format;
            std::vector<ImgQtexTestBytes> levels;
            for (unsigned level = 0; level < 3; ++level)
                levels.push_back(ImgQtexWriteBlockLevel(f, uint32_t(ImgCalcLevelBytes(f.format, dims, level) /
                                                                    (f.hasFirst && f.hasColor ? 16 : 8)),
                                                        &seed));
            const ImgQtexTestBytes file = ImgQtexWriteFile(levels, f.format, dims, platform);
            const uint32_t flags = ImgQtexWriteLoad32(file, 16);
            EXPECT_EQ(platform == 1 ? flags : __builtin_bswap32(flags), f.passFlags);
            const ImgDecodeTestRun run = ImgDecodeTestFeed(file, 5, platform);
            ASSERT_EQ(run.last, unsigned(IMG_DECODE_DONE));
            ASSERT_EQ(run.levels, 3u);
            for (unsigned level = 0; level < 3; ++level)
                ImgQtexWriteExpectSameBlocks(f, levels[level], run.levelBytes[level]);
        }
    }
}

TEST_F(ImgQtexWriteTest, PixelFormatsRoundTrip) {
    const ImgDims dims = {6, 5};
    for (unsigned format = 0; format < GR_FORMATS; ++format) {
        const uint32_t fmtClass = ImgFmtClassify(format);
        if ((fmtClass & IMG_FMT_COMPRESSED) || format == GR_FORMAT_P_8 || format == GR_FORMAT_RG_1616F ||
            format == GR_FORMAT_D24 || format == GR_FORMAT_SHADOWMAP)
            continue;
        const unsigned pixelBytes = ImgFmtGetBitsPerPixel(format) / 8;
        for (unsigned platform : {1u, 5u}) {
            SCOPED_TRACE(testing::Message() << "format " << format << " platform " << platform);
            uint32_t seed = format;
            std::vector<ImgQtexTestBytes> levels;
            for (unsigned level = 0; level < 3; ++level) {
                levels.emplace_back(ImgCalcLevelBytes(format, dims, level));
                for (uint8_t& byte : levels.back())
                    byte = uint8_t(ImgQtexWriteRandom(&seed));
            }
            const ImgQtexTestBytes file = ImgQtexWriteFile(levels, format, dims, platform);
            const ImgDecodeTestRun run = ImgDecodeTestFeed(file, 3, platform);
            ASSERT_EQ(run.last, unsigned(IMG_DECODE_DONE));
            ASSERT_EQ(run.format, format);
            ASSERT_EQ(run.levels, 3u);
            for (unsigned level = 0; level < 3; ++level) {
                ImgQtexTestBytes expected = levels[level];
                // Even sizes are reversed over the whole pixel, an 8-byte pixel as one unit and
                // not channel by channel; one-byte pixels stay as they are.
                const bool swaps = platform == 5 && pixelBytes % 2 == 0;
                for (size_t offset = 0; swaps && offset < expected.size(); offset += pixelBytes)
                    std::reverse(expected.begin() + offset, expected.begin() + offset + pixelBytes);
                EXPECT_EQ(run.levelBytes[level], expected) << "level " << level;
            }
        }
    }
}

TEST_F(ImgQtexWriteTest, LevelsBelowOneBlockEndTheRead) {
    // Nine levels, 256 down to 1: the reader stops at 4 x 4.
    const ImgDims dims = {256, 256};
    std::vector<ImgQtexTestBytes> levels;
    uint32_t seed = 3;
    for (unsigned level = 0; level < 9; ++level) {
        levels.emplace_back(ImgCalcLevelBytes(GR_FORMAT_DXT1, dims, level));
        // The index bytes run 0x1F, 0x20, 0x21, 0x22, so no half is uniform and the levels are
        // stored raw, which lets them be compared byte for byte.
        for (size_t i = 0; i < levels.back().size(); ++i)
            levels.back()[i] = i % 8 < 4 ? uint8_t(ImgQtexWriteRandom(&seed)) : uint8_t(0x1B + i % 8);
    }
    const ImgQtexTestBytes file = ImgQtexWriteFile(levels, GR_FORMAT_DXT1, dims);
    const ImgDecodeTestRun run = ImgDecodeTestFeed(file, 1);
    // The seven 3s match the seven levels handed back, 256 down to 4; the 2 x 2 and 1 x 1 levels
    // are in the file but the read ends ahead of them.
    EXPECT_EQ(run.steps, (std::vector<unsigned>{2, 3, 3, 3, 3, 3, 3, 3, 1}));
    ASSERT_EQ(run.levels, 7u);
    for (unsigned level = 0; level < 7; ++level)
        EXPECT_EQ(run.levelBytes[level], levels[level]) << level;
}

}  // namespace
