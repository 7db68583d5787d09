/*
 * Runs ImgBltFull, ImgBltSubrect and ImgBltSubrectQueueJob on small images and compares the
 * results with images built another way. A destination and its expected image start from one fill
 * seed, so bytes the blit must leave alone are compared along with those it writes. The expected
 * image is then changed by hand, by the mip generator or by BltTestModelPlacement, which goes from
 * level 0 downward because a level may be built from the finished one above it. Refused calls are
 * recognised by the assert text a CAssertCatcher saw, and the job test runs between the start and
 * shutdown of the job manager.
 */
#include "Engine/Gr/Img/ImgBlt.h"

#include "Engine/Gr/Img/ImgCvt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Gr/Img/ImgSize.h"

#include "Services/JobManager/JobManager.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestJobManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// An image in its own bits, with byte and pixel access.
class CBltTestImage {
public:
    // The image owns the level pointers and their bytes until the destructor passes them to
    // ImgMemFree. Nothing here sets the bytes, so a test fills or writes them before it compares
    // them.
    CBltTestImage(unsigned format, ImgDims dims, unsigned levels)
        : m_format(format), m_dims(dims), m_levels(levels),
          m_bits(ImgMemAllocDefault(format, dims, levels, IMG_MEM_CATEGORY)) {}
    ~CBltTestImage() { ImgMemFree(m_bits); }
    // A copy would hold the same m_bits and free it a second time, so images are passed by
    // reference or kept in a unique_ptr.
    CBltTestImage(const CBltTestImage&) = delete;
    CBltTestImage& operator=(const CBltTestImage&) = delete;

    // Gives writable bytes even for a const image; BltTestBlockAt depends on this when the model
    // writes its blocks.
    uint8_t** Bits() const { return m_bits; }
    ImgDims Dims() const { return m_dims; }
    ImgDims LevelDims(unsigned level) const { return ImgLevelDims(m_dims, level); }
    // Takes the width of level 0 and the level number, not the width of the level itself. For a
    // block format the result is used as the distance between rows of blocks, not rows of pixels.
    uint32_t Pitch(unsigned level) const { return ImgCalcPitch(m_format, m_dims.x, level); }
    size_t LevelBytes(unsigned level) const { return size_t(ImgCalcLevelBytes(m_format, m_dims, level)); }

    // Every byte of every level: a pattern that differs per level and seed.
    void Fill(uint8_t seed) {
        for (unsigned level = 0; level < m_levels; ++level) {
            // 7 x i alone would repeat every 256 bytes; i >> 5 has added 8 by then, so byte 256
            // differs from byte 0 and a copy from the wrong row shows. The sum is cut to 8 bits.
            // Equal seeds give equal bytes in images of one format and size.
            for (size_t i = 0; i < LevelBytes(level); ++i)
                m_bits[level][i] = uint8_t(seed + 13 * level + 7 * i + (i >> 5));
        }
    }
    std::vector<uint8_t> Level(unsigned level) const {
        return std::vector<uint8_t>(m_bits[level], m_bits[level] + LevelBytes(level));
    }
    std::vector<std::vector<uint8_t>> AllLevels() const {
        std::vector<std::vector<uint8_t>> levels;
        for (unsigned level = 0; level < m_levels; ++level)
            levels.push_back(Level(level));
        return levels;
    }

    uint32_t Pixel(unsigned level, uint32_t x, uint32_t y) const {
        const unsigned bytes = ImgFmtGetBitsPerPixel(m_format) / 8;
        // Starts at zero because a format below 32 bits fills only the low bytes. Pixel and
        // SetPixel serve formats of one to four whole bytes per pixel: a wider one would run past
        // value, and a block format has no single pixel to address.
        uint32_t value = 0;
        std::memcpy(&value, m_bits[level] + size_t(y) * Pitch(level) + size_t(x) * bytes, bytes);
        return value;
    }
    void SetPixel(unsigned level, uint32_t x, uint32_t y, uint32_t value) {
        const unsigned bytes = ImgFmtGetBitsPerPixel(m_format) / 8;
        std::memcpy(m_bits[level] + size_t(y) * Pitch(level) + size_t(x) * bytes, &value, bytes);
    }

private:
    unsigned m_format;
    ImgDims m_dims;
    unsigned m_levels;
    uint8_t** m_bits;
};

// "ARGB 4444" widened to "ARGB 8888": each nibble times 17.
uint32_t BltTestWiden4444(uint32_t pixel) {
    uint32_t argb = 0;
    // Channel k moves from bit 4k to bit 8k. 0x1234 becomes 0x11223344: its lowest nibble 4 gives
    // 4 x 17 = 0x44, the same as repeating the nibble.
    for (unsigned channel = 0; channel < 4; ++channel)
        argb |= (pixel >> (4 * channel) & 0xF) * 17 << (8 * channel);
    return argb;
}

TEST(ImgBlt, FullConvertsEveryLevelWithTightOrGivenPitches) {
    const ImgDims dims = {8, 4};
    const unsigned levels = 4;
    CBltTestImage source(GR_FORMAT_ARGB_4444, dims, levels);
    source.Fill(1);
    // Both rounds expect the same pixels: null pitches have to mean the tight ones that
    // ImgCalcPitches works out for the same width.
    for (bool givenPitches : {false, true}) {
        CBltTestImage dest(GR_FORMAT_ARGB_8888, dims, levels);
        dest.Fill(0);
        uint32_t destPitches[MAX_MIP_LEVEL_COUNT] = {};
        uint32_t sourcePitches[MAX_MIP_LEVEL_COUNT] = {};
        ASSERT_TRUE(ImgCalcPitches(GR_FORMAT_ARGB_8888, dims.x, levels, destPitches));
        ASSERT_TRUE(ImgCalcPitches(GR_FORMAT_ARGB_4444, dims.x, levels, sourcePitches));
        unsigned passes = 0;
        ASSERT_TRUE(ImgBltFull(dest.Bits(), GR_FORMAT_ARGB_8888, givenPitches ? destPitches : nullptr,
                               source.Bits(), GR_FORMAT_ARGB_4444, givenPitches ? sourcePitches : nullptr, dims,
                               levels, 0, &passes));
        // One pass shows that a direct converter was used and that the pixels did not take the way
        // through a middle format.
        EXPECT_EQ(passes, 1u);
        for (unsigned level = 0; level < levels; ++level) {
            const ImgDims levelDims = dest.LevelDims(level);
            for (uint32_t y = 0; y < levelDims.y; ++y) {
                for (uint32_t x = 0; x < levelDims.x; ++x) {
                    ASSERT_EQ(dest.Pixel(level, x, y), BltTestWiden4444(source.Pixel(level, x, y)))
                        << level << " " << x << "," << y;
                }
            }
        }
    }
}

// Pitches wider than the rows: only the rows' pixels are written.
TEST(ImgBlt, FullKeepsThePaddingOfWiderPitches) {
    const ImgDims dims = {3, 2};
    std::vector<uint8_t> source(2 * 16, 0x11), dest(2 * 16, 0xEE);
    uint8_t* destLevels[1] = {dest.data()};
    const uint8_t* sourceLevels[1] = {source.data()};
    // A row is 3 x 4 = 12 bytes, so each 16-byte pitch leaves 4 bytes of padding. Those must still
    // hold 0xEE afterwards, although source and destination have the same format and the same
    // pitch, where copying whole pitches would be tempting.
    const uint32_t pitches[1] = {16};
    ASSERT_TRUE(ImgBltFull(destLevels, GR_FORMAT_ARGB_8888, pitches, sourceLevels, GR_FORMAT_ARGB_8888, pitches,
                           dims, 1, 0, nullptr));
    for (size_t i = 0; i < dest.size(); ++i)
        EXPECT_EQ(dest[i], i % 16 < 12 ? 0x11 : 0xEE) << i;
}

// Without a direct converter the pixels pass through "ARGB 8888".
TEST(ImgBlt, FullFallsBackToTwoPasses) {
    const ImgDims dims = {4, 2};
    const unsigned levels = 3;
    CBltTestImage source(GR_FORMAT_ARGB_4444, dims, levels);
    const uint32_t inputs[] = {0xF00F, 0x0F80, 0x1234, 0xFFFF, 0x0000, 0x80F0, 0x7777, 0xABCD};
    // 0x1234 widens to red 0x22, green 0x33 and blue 0x44, which narrow to 4, 13 and 8; 4 << 11 |
    // 13 << 5 | 8 is 0x21A8. The alpha nibble is dropped, so 0xF00F and 0x000F would give the same
    // result.
    const uint32_t expected[] = {0x001F, 0xFC40, 0x21A8, 0xFFFF, 0x0000, 0x07E0, 0x7BCF, 0xBE5B};
    for (unsigned level = 0; level < levels; ++level) {
        const ImgDims levelDims = source.LevelDims(level);
        // Level 0 has eight pixels and uses each input once. Adding the level to the index starts
        // each level at another input, so pixels taken from the wrong level do not match expected,
        // which is indexed the same way.
        for (uint32_t i = 0; i < levelDims.x * levelDims.y; ++i)
            source.SetPixel(level, i % levelDims.x, i / levelDims.x, inputs[(i + level) % 8]);
    }
    CBltTestImage dest(GR_FORMAT_RGB_565, dims, levels);
    unsigned passes = 0;
    ASSERT_TRUE(ImgBltFull(dest.Bits(), GR_FORMAT_RGB_565, nullptr, source.Bits(), GR_FORMAT_ARGB_4444, nullptr,
                           dims, levels, 0, &passes));
    EXPECT_EQ(passes, 2u);
    for (unsigned level = 0; level < levels; ++level) {
        const ImgDims levelDims = dest.LevelDims(level);
        for (uint32_t i = 0; i < levelDims.x * levelDims.y; ++i)
            EXPECT_EQ(dest.Pixel(level, i % levelDims.x, i / levelDims.x), expected[(i + level) % 8])
                << level << " " << i;
    }
}

// Arguments that cannot be blitted are asserted and leave the destination
// as it was.
TEST(ImgBlt, FullRefusesWhatItCannotBlit) {
    const ImgDims dims = {4, 4};
    CBltTestImage source(GR_FORMAT_RG_1616, dims, 3);
    CBltTestImage dest(GR_FORMAT_ARGB_8888, dims, 3);
    source.Fill(3);
    dest.Fill(9);
    const auto before = dest.AllLevels();
    // Has the real levels 0 and 2 around a null level 1, so the check has to look at each level
    // and not just at the first.
    uint8_t* const noLevel[3] = {dest.Bits()[0], nullptr, dest.Bits()[2]};
    struct {
        const char* name;
        uint8_t* const* destBits;
        unsigned sourceFormat;
        unsigned levels;
        const char* text;
    } const cases[] = {
        {"too many levels", dest.Bits(), GR_FORMAT_ARGB_8888, MAX_MIP_LEVEL_COUNT, "levels < MAX_MIP_LEVEL_COUNT"},
        {"no converter", dest.Bits(), GR_FORMAT_RG_1616, 3, "*passOne"},
        {"missing level", noLevel, GR_FORMAT_ARGB_8888, 3, "destBits[level]"},
    };
    for (const auto& test : cases) {
        // A fresh catcher for each case keeps the assert text of an earlier case from satisfying
        // this one. It has to exist before the call that asserts.
        CAssertCatcher catcher;
        // 77 is no pass count the blit could report, so finding it again after the call shows that
        // a refused blit leaves the output argument alone.
        unsigned passes = 77;
        EXPECT_FALSE(ImgBltFull(test.destBits, GR_FORMAT_ARGB_8888, nullptr, source.Bits(), test.sourceFormat,
                                nullptr, dims, test.levels, 0, &passes))
            << test.name;
        EXPECT_TRUE(catcher.Saw(test.text)) << test.name;
        EXPECT_EQ(passes, 77u) << test.name;
        // Only the cases that pass the image's own level array promise untouched bytes; the case
        // with the missing level is checked for its failure and its assert alone.
        if (test.destBits == dest.Bits()) {
            EXPECT_EQ(dest.AllLevels(), before) << test.name;
        }
    }
}

// ---------------------------------------------------------------------------
// Sub-rectangles.

// Generates levels firstLevel..levels-1 of image, each from the one above.
void BltTestRebuildFrom(CBltTestImage& image, unsigned format, unsigned firstLevel, unsigned levels) {
    // Uses the same generator for the expected image as the tests rely on for the blit, so they
    // check which pixels are rebuilt and from what, not the filter itself.
    ImgMipGenerateBlocking(image.Bits(), format, image.Dims(), nullptr, firstLevel, levels);
}

// Blits rect of source to destPos of an "ARGB 8888" image filled like
// expected before the changes it shows, and compares every level.
void BltTestExpectArgbSubrect(const CBltTestImage& source, ImgDims destPos, const ImgRect& rect,
                              const CBltTestImage& expected, uint8_t fill, unsigned levels) {
    CBltTestImage dest(GR_FORMAT_ARGB_8888, expected.Dims(), levels);
    // The seed must be the one expected was filled with before its changes; otherwise each pixel
    // outside the rectangle would differ.
    dest.Fill(fill);
    unsigned passes = 0;
    ASSERT_TRUE(ImgBltSubrect(dest.Bits(), GR_FORMAT_ARGB_8888, destPos, dest.Dims(), nullptr, source.Bits(),
                              GR_FORMAT_ARGB_8888, rect, source.Dims(), nullptr, levels, 0, &passes));
    EXPECT_EQ(passes, 1u);
    EXPECT_EQ(dest.AllLevels(), expected.AllLevels());
}

// Copies a size.x by size.y block of pixels between two levels by hand.
void BltTestCopyPixels(CBltTestImage& dest, unsigned destLevel, ImgDims destAt, const CBltTestImage& source,
                       unsigned sourceLevel, ImgDims sourceAt, ImgDims size) {
    // Nothing is clipped here: the caller gives a block that lies inside both levels.
    for (uint32_t y = 0; y < size.y; ++y) {
        for (uint32_t x = 0; x < size.x; ++x)
            dest.SetPixel(destLevel, destAt.x + x, destAt.y + y,
                          source.Pixel(sourceLevel, sourceAt.x + x, sourceAt.y + y));
    }
}

TEST(ImgBlt, SubrectClipsToTheDestination) {
    CBltTestImage source(GR_FORMAT_ARGB_8888, {8, 8}, 1);
    source.Fill(5);
    CBltTestImage expected(GR_FORMAT_ARGB_8888, {8, 8}, 1);
    expected.Fill(50);
    // The rectangle is 4 x 4 pixels, but from x = 6 only 8 - 6 = 2 columns are left, while rows 2
    // to 5 all fit. So 2 x 4 pixels arrive, taken from the rectangle's left side.
    BltTestCopyPixels(expected, 0, {6, 2}, source, 0, {1, 3}, {2, 4});
    BltTestExpectArgbSubrect(source, {6, 2}, {1, 3, 5, 7}, expected, 50, 1);
}

// 2x2 pixels to (1, 1): level 0 is converted; from level 1 on the source no
// longer lines up, so the destination rebuilds (0, 0)-(2, 2) and below
// from itself.
TEST(ImgBlt, SubrectAtAnOddPositionRebuildsTheLowerLevels) {
    const ImgDims dims = {4, 4};
    CBltTestImage source(GR_FORMAT_ARGB_8888, dims, 3);
    source.Fill(21);
    CBltTestImage expected(GR_FORMAT_ARGB_8888, dims, 3);
    expected.Fill(80);
    BltTestCopyPixels(expected, 0, {1, 1}, source, 0, {0, 0}, {2, 2});
    // Rebuilding whole levels gives the same as rebuilding the touched part: level 0 pixels 1 and
    // 2 fall in level 1 pixels 0 and 1 on both axes, which is all of that 2 x 2 level.
    BltTestRebuildFrom(expected, GR_FORMAT_ARGB_8888, 1, 3);
    BltTestExpectArgbSubrect(source, {1, 1}, {0, 0, 2, 2}, expected, 80, 3);
}

// 4x4 pixels from (8, 8) to (4, 4): levels 0, 1 and 2 line up and are
// converted from the source's own levels; level 3 is rebuilt from the
// destination's level 2.
TEST(ImgBlt, SubrectConvertsTheLevelsThatLineUp) {
    const ImgDims dims = {16, 16};
    CBltTestImage source(GR_FORMAT_ARGB_8888, dims, 4);
    source.Fill(33);
    CBltTestImage expected(GR_FORMAT_ARGB_8888, dims, 4);
    expected.Fill(90);
    // The source lies 8 - 4 = 4 pixels further in, which is a multiple of 1, 2 and 4 but not of 8,
    // so the direct levels end at level 2. The block shrinks to 4, 2 and 1 pixels, and because it
    // starts at (4, 4) its position at each level equals its size.
    for (unsigned level = 0; level < 3; ++level) {
        const uint32_t size = 4u >> level;
        BltTestCopyPixels(expected, level, {size, size}, source, level, {8u >> level, 8u >> level}, {size, size});
    }
    // Level 3 pixel (0, 0) comes from level 2's (0, 0)-(2, 2).
    CBltTestImage corner(GR_FORMAT_ARGB_8888, {2, 2}, 2);
    // Must follow the loop above, since level 2 pixel (1, 1) has just been replaced and is one of
    // the four pixels averaged into the corner. The other pixels of level 3 keep their fill, so
    // the level is not rebuilt as a whole.
    BltTestCopyPixels(corner, 0, {0, 0}, expected, 2, {0, 0}, {2, 2});
    BltTestRebuildFrom(corner, GR_FORMAT_ARGB_8888, 1, 2);
    expected.SetPixel(3, 0, 0, corner.Pixel(1, 0, 0));
    BltTestExpectArgbSubrect(source, {4, 4}, {8, 8, 12, 12}, expected, 90, 4);
}

// Without a direct converter the region passes through "ARGB 8888".
TEST(ImgBlt, SubrectFallsBackToTwoPasses) {
    CBltTestImage source(GR_FORMAT_ARGB_4444, {4, 4}, 1);
    CBltTestImage dest(GR_FORMAT_RGB_565, {4, 4}, 1);
    CBltTestImage expected(GR_FORMAT_RGB_565, {4, 4}, 1);
    dest.Fill(0);
    expected.Fill(0);
    for (uint32_t i = 0; i < 16; ++i) {
        source.SetPixel(0, i % 4, i / 4, 0x0F80);
        // The two source columns land in columns 2 and 3; the left half stays 0. 0x0F80 has red 15
        // and green 8, which become 31 and 34, or 0xFC40.
        if (i % 4 >= 2)
            expected.SetPixel(0, i % 4, i / 4, 0xFC40);
    }
    unsigned passes = 0;
    ASSERT_TRUE(ImgBltSubrect(dest.Bits(), GR_FORMAT_RGB_565, {2, 0}, {4, 4}, nullptr, source.Bits(),
                              GR_FORMAT_ARGB_4444, {0, 0, 2, 4}, {4, 4}, nullptr, 1, 0, &passes));
    EXPECT_EQ(passes, 2u);
    EXPECT_EQ(dest.Level(0), expected.Level(0));
}

// Blocks are copied as whole blocks at block positions.
TEST(ImgBlt, SubrectCopiesBlocks) {
    const ImgDims dims = {16, 16};
    CBltTestImage source(GR_FORMAT_DXT5, dims, 1);
    CBltTestImage dest(GR_FORMAT_DXT5, dims, 1);
    source.Fill(7);
    dest.Fill(70);
    const auto before = dest.Level(0);
    ASSERT_TRUE(ImgBltSubrect(dest.Bits(), GR_FORMAT_DXT5, {0, 8}, dims, nullptr, source.Bits(), GR_FORMAT_DXT5,
                              {8, 0, 16, 8}, dims, nullptr, 1, 0, nullptr));
    const auto after = dest.Level(0);
    const auto sourceBytes = source.Level(0);
    for (uint32_t by = 0; by < 4; ++by) {
        for (uint32_t bx = 0; bx < 4; ++bx) {
            // Each level row has four blocks of 16 bytes. The source rectangle is blocks 2 and 3
            // of rows 0 and 1, and it lands on blocks 0 and 1 of rows 2 and 3.
            const bool inside = bx < 2 && by >= 2;
            const size_t offset = (by * 4 + bx) * 16;
            // Goes back from the destination block to its source: two blocks right and two rows
            // up. For by below 2 the subtraction wraps round, so the offset is used only when
            // inside is true.
            const size_t sourceOffset = ((by - 2) * 4 + bx + 2) * 16;
            for (size_t i = 0; i < 16; ++i)
                EXPECT_EQ(after[offset + i], inside ? sourceBytes[sourceOffset + i] : before[offset + i])
                    << bx << "," << by;
        }
    }
}

// Pixels into blocks at a pixel position inside a block: at level 1 the
// first whole destination block starts two source pixels into the
// rectangle, and the blocks around it are rebuilt from level 0.
TEST(ImgBlt, SubrectIntoBlocksShiftsTheSourceToTheFirstWholeBlock) {
    const ImgDims dims = {32, 32};
    CBltTestImage source(GR_FORMAT_ARGB_8888, dims, 3);
    CBltTestImage dest(GR_FORMAT_DXT5, dims, 3);
    source.Fill(40);
    dest.Fill(4);
    const auto before = dest.AllLevels();
    ASSERT_TRUE(ImgBltSubrect(dest.Bits(), GR_FORMAT_DXT5, {4, 4}, dims, nullptr, source.Bits(),
                              GR_FORMAT_ARGB_8888, {0, 0, 16, 16}, dims, nullptr, 3, 0, nullptr));

    // Level 0 alone, then the whole of levels 1 and 2 rebuilt from it.
    CBltTestImage rebuilt(GR_FORMAT_DXT5, dims, 3);
    // Needs the seed of dest, because the mip generator also reads the level 0 blocks around the
    // rectangle.
    rebuilt.Fill(4);
    ASSERT_TRUE(ImgBltSubrect(rebuilt.Bits(), GR_FORMAT_DXT5, {4, 4}, dims, nullptr, source.Bits(),
                              GR_FORMAT_ARGB_8888, {0, 0, 16, 16}, dims, nullptr, 1, 0, nullptr));
    EXPECT_EQ(dest.Level(0), rebuilt.Level(0));
    BltTestRebuildFrom(rebuilt, GR_FORMAT_DXT5, 1, 3);

    // Level 1 block (1, 1) is converted from the source's level 1 at (2, 2).
    uint8_t inner[16] = {};
    const CBltInterface* encode = ImgCvtFindBlt(GR_FORMAT_DXT5, GR_FORMAT_ARGB_8888, 0);
    ASSERT_NE(encode, nullptr);
    // Two rows down and two pixels of 4 bytes across. Level 1 block 1 starts at pixel 4, the
    // rectangle at 4 / 2 = 2, so the block begins 4 - 2 = 2 pixels into the source. The 16 is the
    // destination pitch, the length of the one block written.
    encode->Blt(inner, 16, source.Bits()[1] + 2 * source.Pitch(1) + 2 * 4, int(source.Pitch(1)), {4, 4});
    const auto level1 = dest.Level(1);
    const auto rebuilt1 = rebuilt.Level(1);
    // At level 1 the rectangle runs from pixel 2 to 10. It touches blocks 0 to 2 and covers only
    // block 1 whole, which gives three zones: the converted block, the rebuilt ring around it, and
    // column 3 and row 3 as they were.
    for (uint32_t by = 0; by < 4; ++by) {
        for (uint32_t bx = 0; bx < 4; ++bx) {
            const size_t offset = (by * 4 + bx) * 16;
            const std::vector<uint8_t> block(level1.begin() + offset, level1.begin() + offset + 16);
            std::vector<uint8_t> expected(before[1].begin() + offset, before[1].begin() + offset + 16);
            if (bx == 1 && by == 1)
                expected.assign(inner, inner + 16);
            else if (bx < 3 && by < 3)
                expected.assign(rebuilt1.begin() + offset, rebuilt1.begin() + offset + 16);
            EXPECT_EQ(block, expected) << bx << "," << by;
        }
    }
    // Level 2 no longer lines up: its outer rectangle (0, 0)-(2, 2), all of
    // it, is rebuilt from the destination's level 1.
    CBltTestImage fromLevel1(GR_FORMAT_DXT5, dest.LevelDims(1), 2);
    // Level 2 of rebuilt would not do here, since it was made from a level 1 without the converted
    // block (1, 1). Level 2 blocks are 16 level 0 pixels wide, so a rectangle from 4 to 20 covers
    // none of them whole.
    std::copy(level1.begin(), level1.end(), fromLevel1.Bits()[0]);
    BltTestRebuildFrom(fromLevel1, GR_FORMAT_DXT5, 1, 2);
    EXPECT_EQ(dest.Level(2), fromLevel1.Level(1));
}

// Arguments that would leave an image or split a block are asserted and
// write nothing.
TEST(ImgBlt, SubrectRefusesWhatItCannotBlit) {
    // Each case breaks one condition and keeps the others, so the text names the check that must
    // fire. A position equal to the edge still passes the position check; 9 in a width of 8 does
    // not. The empty region is refused later, when level 0 turns out to have nothing to convert.
    struct {
        const char* name;
        unsigned format;
        ImgDims destPos;
        ImgDims destDims;
        ImgRect sourceRect;
        ImgDims sourceDims;
        unsigned levels;
        const char* text;
    } const cases[] = {
        {"dims not a power of two", GR_FORMAT_ARGB_8888, {0, 0}, {8, 6}, {0, 0, 2, 2}, {8, 8}, 1,
         "MathIsPow2(destDims.y)"},
        {"position past the edge", GR_FORMAT_ARGB_8888, {9, 0}, {8, 8}, {0, 0, 2, 2}, {8, 8}, 1,
         "destPos.x <= destDims.x"},
        {"inverted rectangle", GR_FORMAT_ARGB_8888, {0, 0}, {8, 8}, {4, 0, 2, 2}, {8, 8}, 1,
         "sourceRect.x1 >= sourceRect.x0"},
        {"rectangle past the source", GR_FORMAT_ARGB_8888, {0, 0}, {8, 8}, {4, 4, 12, 8}, {8, 8}, 1,
         "sourceRect.x1 <= sourceDims.x"},
        {"block split at the destination", GR_FORMAT_DXT1, {2, 0}, {8, 8}, {0, 0, 4, 4}, {8, 8}, 1,
         "!(destRect.x0 & destBlockMaskX)"},
        {"block split at the source", GR_FORMAT_DXT1, {0, 0}, {8, 8}, {0, 0, 4, 6}, {8, 8}, 1,
         "!(sourceRect.y1 & sourceBlockMaskY)"},
        {"empty region", GR_FORMAT_ARGB_8888, {0, 0}, {8, 8}, {2, 2, 2, 4}, {8, 8}, 1, "level"},
        {"no levels", GR_FORMAT_ARGB_8888, {0, 0}, {8, 8}, {0, 0, 2, 2}, {8, 8}, 0, "levels"},
    };
    for (const auto& test : cases) {
        // The images are 8 x 8 in every case, whatever size the case claims, so the claimed size
        // reaches only the blit's own checks.
        CBltTestImage source(test.format, {8, 8}, 1);
        CBltTestImage dest(test.format, {8, 8}, 1);
        source.Fill(1);
        dest.Fill(2);
        const auto before = dest.Level(0);
        CAssertCatcher catcher;
        unsigned passes = 77;
        EXPECT_FALSE(ImgBltSubrect(dest.Bits(), test.format, test.destPos, test.destDims, nullptr, source.Bits(),
                                   test.format, test.sourceRect, test.sourceDims, nullptr, test.levels, 0, &passes))
            << test.name;
        EXPECT_TRUE(catcher.Saw(test.text)) << test.name;
        EXPECT_EQ(passes, 77u) << test.name;
        EXPECT_EQ(dest.Level(0), before) << test.name;
    }
}

// ---------------------------------------------------------------------------
// Sub-rectangle placement against a model built from whole levels: at each
// level the destination blocks the rectangle covers whole are converted
// from the source pixels under them, as long as every level so far lines
// up; the other blocks it touches are the destination's own level above,
// shrunk; the rest stays as it was.

// Blocks first .. end - 1 along one axis.
struct BltTestRange {
    uint32_t first;
    uint32_t end;

    // Also right for an empty range, even one whose first lies beyond its end, as Covered returns
    // for a rectangle smaller than a block: from 1 to 3 with blocks of 4, first is 1 and end is 0.
    bool Holds(uint32_t block) const { return block >= first && block < end; }
};

// One axis of a sub-rectangle blit: the destination from d0 to d1 and the
// source from s0, in level 0 pixels; blocks destBlock and sourceBlock
// pixels wide.
struct BltTestSpan {
    // d1 is one past the last pixel and already clipped to the destination. The source needs no
    // end of its own, as it has the same length.
    uint32_t d0;
    uint32_t d1;
    uint32_t s0;
    uint32_t destBlock;
    uint32_t sourceBlock;

    // Source pixels fall on whole destination pixels (blocks, when both
    // have blocks of one size).
    bool LinesUp(unsigned level) const {
        // Blocks of 4 on both sides that start 4 pixels apart line up at level 0, where the unit
        // is 4, but not at level 1, where it is 8. Between pixels and blocks the unit is one pixel
        // of the level. The difference may be negative, so it is signed; a remainder of 0 means
        // the same for either sign.
        const int64_t unit = int64_t(destBlock == sourceBlock ? destBlock : 1) << level;
        return (int64_t(s0) - int64_t(d0)) % unit == 0;
    }
    // The source pixel under destination pixel x (lined-up levels only).
    uint32_t SourcePixel(unsigned level, uint32_t x) const {
        // The division is exact only if LinesUp holds for the level. With the destination at 4 and
        // the source at 0, pixel 4 of level 1 lies over source pixel 4 - 4 / 2 = 2.
        return uint32_t(int64_t(x) + (int64_t(s0) - int64_t(d0)) / (int64_t(1) << level));
    }
    // The destination blocks the rectangle touches.
    BltTestRange Touched(unsigned level) const {
        // Rounds outward: the start down and the end up. From 4 to 20 with blocks of 4, a level 1
        // block spans 8 pixels and the result is blocks 0 to 2.
        const uint32_t size = destBlock << level;
        return {d0 / size, (d1 + size - 1) / size};
    }
    // The destination blocks the rectangle covers whole, from the first one
    // whose source starts a source block.
    BltTestRange Covered(unsigned level) const {
        // Rounds inward: the start up and the end down, so the same 4 to 20 leaves just block 1 at
        // level 1.
        const uint32_t size = destBlock << level;
        BltTestRange blocks = {(d0 + size - 1) / size, d1 / size};
        // Matters for a block source under smaller destination blocks. With the destination at 2
        // and the source at 4, level 1 starts at pixel 1 over source pixel 2, inside a block; the
        // start moves on to pixel 3, over source pixel 4. Only the start is moved, never the end.
        // A source of single pixels passes at once.
        while (blocks.first < blocks.end && SourcePixel(level, blocks.first * destBlock) % sourceBlock)
            ++blocks.first;
        return blocks;
    }
};

// Positions, sizes and the half-open source rectangle are in level 0 pixels, for block formats
// too. The name appears in the trace of a failure.
struct BltTestPlacementCase {
    const char* name;
    unsigned destFormat;
    ImgDims destDims;
    ImgDims destPos;
    unsigned sourceFormat;
    ImgDims sourceDims;
    ImgRect sourceRect;
    unsigned levels;
};

uint32_t BltTestBlockBytes(unsigned format) {
    // A pixel format counts as having blocks of 1 x 1, so this is also its pixel size. The
    // division comes last because a format of 4 bits per pixel would otherwise give 0.
    const ImgDims block = ImgFmtGetBlockDims(format);
    return ImgFmtGetBitsPerPixel(format) * block.x * block.y / 8;
}

// Where block (x, y) of a level starts.
uint8_t* BltTestBlockAt(const CBltTestImage& image, unsigned format, unsigned level, uint32_t x, uint32_t y) {
    // x and y count blocks, not pixels, so a caller with a pixel position divides it by the block
    // size first.
    return image.Bits()[level] + size_t(y) * image.Pitch(level) + size_t(x) * BltTestBlockBytes(format);
}

// The model's converted block (x, y) of a level, in the destination format.
std::vector<uint8_t> BltTestConvertedBlock(const BltTestPlacementCase& test, const CBltTestImage& source,
                                           const BltTestSpan (&spans)[2], unsigned level, uint32_t x, uint32_t y) {
    const CBltInterface* passOne = nullptr;
    const CBltInterface* passTwo = nullptr;
    // The model calls a single converter on one block, so it can only describe format pairs that
    // have a direct one; a second pass fails the test here.
    EXPECT_TRUE(ImgBltFindConverter(test.sourceFormat, test.destFormat, 0, &passOne, &passTwo));
    EXPECT_EQ(passTwo, nullptr);
    const ImgDims destBlock = ImgFmtGetBlockDims(test.destFormat);
    const ImgDims sourceBlock = ImgFmtGetBlockDims(test.sourceFormat);
    const uint32_t sx = spans[0].SourcePixel(level, x * destBlock.x);
    const uint32_t sy = spans[1].SourcePixel(level, y * destBlock.y);
    // One block: its row of blocks (or pixels) is the whole block.
    std::vector<uint8_t> block(BltTestBlockBytes(test.destFormat));
    // The source position is on a source block boundary in this branch, so the converter can start
    // right there. It is asked for exactly one destination block, and the row pitch of the small
    // buffer is the block's own length.
    if (sourceBlock.x <= destBlock.x) {
        passOne->Blt(block.data(), int(block.size()),
                     BltTestBlockAt(source, test.sourceFormat, level, sx / sourceBlock.x, sy / sourceBlock.y),
                     int(source.Pitch(level)), destBlock);
        return block;
    }
    // A pixel inside a source block: decode the source's whole level.
    const ImgDims levelDims = source.LevelDims(level);
    // The converter cannot start in the middle of a block, so the level is decoded as a one-level
    // image of its own size and the wanted pixel is picked from it. This gives the bytes for an
    // "ARGB 8888" destination only, which is checked below.
    CBltTestImage decoded(GR_FORMAT_ARGB_8888, levelDims, 1);
    const uint8_t* const sourceLevel[1] = {source.Bits()[level]};
    EXPECT_TRUE(ImgBltFull(decoded.Bits(), GR_FORMAT_ARGB_8888, nullptr, sourceLevel, test.sourceFormat, nullptr,
                           levelDims, 1, 0, nullptr));
    EXPECT_EQ(test.destFormat, unsigned(GR_FORMAT_ARGB_8888));
    const uint32_t pixel = decoded.Pixel(0, sx, sy);
    std::memcpy(block.data(), &pixel, sizeof(pixel));
    return block;
}

// Level level - 1 of image shrunk, as level 1 of a two-level image.
std::unique_ptr<CBltTestImage> BltTestShrunkLevel(const CBltTestImage& image, unsigned format, unsigned level) {
    // The level must be at least 1, as level - 1 is the one copied. Working on a separate image
    // leaves the given one unchanged; the caller picks the blocks it needs from level 1 of the
    // result.
    auto shrunk = std::make_unique<CBltTestImage>(format, image.LevelDims(level - 1), 2);
    const std::vector<uint8_t> above = image.Level(level - 1);
    std::copy(above.begin(), above.end(), shrunk->Bits()[0]);
    BltTestRebuildFrom(*shrunk, format, 1, 2);
    return shrunk;
}

// Applies the model of the blit to expected, level by level.
void BltTestModelPlacement(const BltTestPlacementCase& test, const CBltTestImage& source, CBltTestImage& expected) {
    const ImgDims destBlock = ImgFmtGetBlockDims(test.destFormat);
    const ImgDims sourceBlock = ImgFmtGetBlockDims(test.sourceFormat);
    // Clips as the blit does: the size is the rectangle's, but at most the room between the
    // position and the far edge. The position must lie inside the destination, or the unsigned
    // difference would wrap.
    const uint32_t width = std::min(test.sourceRect.x1 - test.sourceRect.x0, test.destDims.x - test.destPos.x);
    const uint32_t height = std::min(test.sourceRect.y1 - test.sourceRect.y0, test.destDims.y - test.destPos.y);
    const BltTestSpan spans[2] = {
        {test.destPos.x, test.destPos.x + width, test.sourceRect.x0, destBlock.x, sourceBlock.x},
        {test.destPos.y, test.destPos.y + height, test.sourceRect.y0, destBlock.y, sourceBlock.y},
    };
    // Stays false once it has become false, so that no later level is converted from the source
    // again.
    bool direct = true;
    for (unsigned level = 0; level < test.levels; ++level) {
        const BltTestRange coveredX = spans[0].Covered(level);
        const BltTestRange coveredY = spans[1].Covered(level);
        // Both axes have to line up and cover at least one block. A rectangle from 1 to 13 with
        // its source at 2 still covers pixels 1 to 5 at level 1, but the offset of 1 is not a
        // multiple of 2, so the level is rebuilt instead.
        direct = direct && spans[0].LinesUp(level) && spans[1].LinesUp(level) && coveredX.first < coveredX.end &&
                 coveredY.first < coveredY.end;
        // Level 0 has no level above to shrink. A case must therefore place its rectangle so that
        // each touched block of level 0 is covered whole; the branch that reads shrunk is for the
        // later levels.
        ASSERT_TRUE(direct || level) << "nothing to convert at level 0";
        const BltTestRange touchedX = spans[0].Touched(level);
        const BltTestRange touchedY = spans[1].Touched(level);
        // Taken from expected after the previous round finished its level, so converted and
        // rebuilt blocks both flow into this one. The order of the levels cannot be changed.
        const std::unique_ptr<CBltTestImage> shrunk =
            level ? BltTestShrunkLevel(expected, test.destFormat, level) : nullptr;
        const uint32_t blockBytes = BltTestBlockBytes(test.destFormat);
        for (uint32_t y = touchedY.first; y < touchedY.end; ++y) {
            for (uint32_t x = touchedX.first; x < touchedX.end; ++x) {
                uint8_t* at = BltTestBlockAt(expected, test.destFormat, level, x, y);
                if (direct && coveredX.Holds(x) && coveredY.Holds(y)) {
                    const std::vector<uint8_t> block = BltTestConvertedBlock(test, source, spans, level, x, y);
                    std::copy(block.begin(), block.end(), at);
                } else {
                    // The shrunk image keeps the block positions of the full level, so the same x
                    // and y apply; the level is 1 because that image starts one level above.
                    std::memcpy(at, BltTestBlockAt(*shrunk, test.destFormat, 1, x, y), blockBytes);
                }
            }
        }
    }
}

TEST(ImgBlt, SubrectPlacesEveryLevelAsTheWholeLevelModelSays) {
    // The offsets decide where conversion ends. For pixels two and four apart, x lines up through
    // level 1 and y through level 2, so level 1 is the last one converted and y alone cannot carry
    // on. Flat and tall images reach the point where one side is smaller than a block while the
    // other is not.
    const BltTestPlacementCase cases[] = {
        {"pixels one apart: a covered middle at a level that no longer lines up", GR_FORMAT_ARGB_8888, {16, 16},
         {1, 1}, GR_FORMAT_ARGB_8888, {16, 16}, {2, 2, 14, 14}, 5},
        {"pixels one apart the other way", GR_FORMAT_ARGB_8888, {16, 16}, {2, 2}, GR_FORMAT_ARGB_8888, {16, 16},
         {1, 1, 13, 13}, 5},
        {"pixels two and four apart", GR_FORMAT_ARGB_8888, {16, 16}, {3, 5}, GR_FORMAT_ARGB_8888, {16, 16},
         {1, 1, 13, 9}, 5},
        {"pixels to the edge of a flat image from a larger one", GR_FORMAT_ARGB_8888, {16, 4}, {4, 0},
         GR_FORMAT_ARGB_8888, {32, 8}, {8, 0, 20, 4}, 5},
        {"pixels into blocks off a block boundary", GR_FORMAT_DXT5, {32, 32}, {4, 4}, GR_FORMAT_ARGB_8888, {32, 32},
         {0, 0, 16, 16}, 4},
        {"pixels into blocks, the source two and four pixels in", GR_FORMAT_DXT5, {32, 32}, {4, 8},
         GR_FORMAT_ARGB_8888, {32, 32}, {2, 4, 30, 28}, 4},
        {"blocks into pixels, the source block past the corner", GR_FORMAT_ARGB_8888, {32, 32}, {2, 4},
         GR_FORMAT_DXT5, {32, 32}, {4, 8, 28, 24}, 4},
        {"blocks into pixels at one position, to the edge", GR_FORMAT_ARGB_8888, {32, 32}, {4, 4}, GR_FORMAT_DXT5,
         {32, 32}, {4, 4, 32, 32}, 4},
        {"blocks one block apart: whole pixels but not whole blocks at level 1", GR_FORMAT_DXT5, {32, 32},
         {4, 4}, GR_FORMAT_DXT5, {32, 32}, {8, 8, 32, 32}, 4},
        {"blocks two blocks apart", GR_FORMAT_DXT5, {32, 32}, {4, 8}, GR_FORMAT_DXT5, {32, 32}, {12, 0, 28, 16}, 4},
        {"blocks to the edge of a flat image", GR_FORMAT_DXT5, {16, 4}, {8, 0}, GR_FORMAT_DXT5, {16, 4},
         {0, 0, 8, 4}, 3},
        {"blocks to the edge of a tall image", GR_FORMAT_DXT5, {4, 16}, {0, 8}, GR_FORMAT_DXT5, {4, 16},
         {0, 4, 4, 12}, 3},
    };
    for (const BltTestPlacementCase& test : cases) {
        SCOPED_TRACE(test.name);
        CBltTestImage source(test.sourceFormat, test.sourceDims, test.levels);
        CBltTestImage dest(test.destFormat, test.destDims, test.levels);
        CBltTestImage expected(test.destFormat, test.destDims, test.levels);
        source.Fill(17);
        dest.Fill(60);
        expected.Fill(60);
        // The model changes expected only, and reads the source that the blit then reads as well.
        // Both targets start from seed 60, which makes the blocks outside the rectangle
        // comparable.
        BltTestModelPlacement(test, source, expected);
        CAssertCatcher catcher;
        ASSERT_TRUE(ImgBltSubrect(dest.Bits(), test.destFormat, test.destPos, test.destDims, nullptr, source.Bits(),
                                  test.sourceFormat, test.sourceRect, test.sourceDims, nullptr, test.levels, 0,
                                  nullptr));
        // Success alone is not enough: an assert on the way would be caught without stopping the
        // call, so the count must be 0.
        EXPECT_EQ(catcher.Count(), 0u);
        for (unsigned level = 0; level < test.levels; ++level)
            EXPECT_EQ(dest.Level(level), expected.Level(level)) << "level " << level;
    }
}

// ---------------------------------------------------------------------------
// Jobs.

class ImgBltJobTest : public testing::Test {
protected:
    // The manager is up before the test body and goes down after it, so the body has to finish and
    // release its jobs and groups itself.
    void SetUp() override { TestJobManagerStart(); }
    void TearDown() override { JmShutdown(); }
};

// A queued blit writes what the call writes, and reports when it has run.
TEST_F(ImgBltJobTest, QueuedSubrectMatchesTheDirectCall) {
    const ImgDims dims = {64, 64};
    CBltTestImage source(GR_FORMAT_ARGB_4444, dims, 4);
    source.Fill(12);
    CBltTestImage direct(GR_FORMAT_ARGB_8888, dims, 4);
    direct.Fill(3);
    // The direct result is computed once and serves as the expected image for both rounds, since
    // source does not change.
    ASSERT_TRUE(ImgBltSubrect(direct.Bits(), GR_FORMAT_ARGB_8888, {8, 16}, dims, nullptr, source.Bits(),
                              GR_FORMAT_ARGB_4444, {0, 0, 48, 32}, dims, nullptr, 4, 0, nullptr));
    // The destination is left null here and set in each round's copy, because each round blits
    // into an image of its own.
    const ImgBltSubrectParams params = {nullptr, source.Bits(), GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_4444,
                                        {8, 16}, dims, {0, 0, 48, 32}, dims, 4, 0};
    for (bool inGroup : {true, false}) {
        CBltTestImage dest(GR_FORMAT_ARGB_8888, dims, 4);
        dest.Fill(3);
        ImgBltSubrectParams jobParams = params;
        jobParams.destBits = dest.Bits();
        // Starts at 7 so that the 1 expected below must have been written by the job; neither a
        // value left alone nor a cleared one would pass.
        std::atomic<uint32_t> done{7};
        JmJob* job = JobManagerJobCreate();
        JmGroup* group = inGroup ? JobManagerGroupCreate() : nullptr;
        ASSERT_TRUE(group || !inGroup);
        ImgBltSubrectQueueJob(group, job, jobParams, &done);
        // The sync has to come before the results are read and before dest and done go out of
        // scope, as the job writes to both. Without a group nothing is waited for, so the test
        // expects the blit to be complete when ImgBltSubrectQueueJob returns.
        if (group) {
            JobManagerGroupSync(group);
            JobManagerGroupDestroy(group);
        }
        EXPECT_EQ(done.load(), 1u) << inGroup;
        EXPECT_EQ(dest.AllLevels(), direct.AllLevels()) << inGroup;
        // The caller created the job and frees it in both rounds, after the blit has run;
        // destroying the group does not take the place of this.
        JobManagerJobFree(job);
    }
}

}  // namespace
