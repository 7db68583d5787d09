/*
 * Checks the format queries of the image module over every value below GR_FORMATS and, for the
 * mask search, over chosen mask sets. A hand-written table gives the expected name, sizes and
 * flags, and its order must be that of the format values because the tests index it by format. The
 * later tests check rules that tie the queries together: block size follows the compressed flag,
 * masks follow the channel widths, and a search by a format's own masks leads back to it or to an
 * earlier twin. The last test covers values outside the range, which assert and still return an
 * answer.
 */
#include "Engine/Gr/Img/ImgFmt.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

namespace {

// One expected row. alphaBits stands apart from the alpha entry of widths because the two can
// differ: "AL 8" has 8 alpha bits but an alpha width of 0, and "DXT5" has 4 against 0.
struct ImgFmtTestRow {
    unsigned format;
    const char16_t* name;
    uint32_t bitsPerPixel;
    uint32_t alphaBits;
    uint32_t widths[4];  // blue, green, red, alpha
    // Compared as a whole value, so a flag too many fails as surely as one that is missing.
    uint32_t flags;
};

// The published description of every format, written out independently of
// the module's own table.
const ImgFmtTestRow s_imgFmtTestRows[] = {
    {GR_FORMAT_ARGB_16161616F, u"ARGB 16161616F", 64, 16, {16, 16, 16, 16}, 0x0B2},
    {GR_FORMAT_ARGB_2101010, u"ARGB 2101010", 32, 2, {10, 10, 10, 2}, 0x0B2},
    {GR_FORMAT_ARGB_8888, u"ARGB 8888", 32, 8, {8, 8, 8, 8}, 0x0B2},
    {GR_FORMAT_XRGB_8888, u"XRGB 8888", 32, 8, {8, 8, 8, 8}, 0x012},
    {GR_FORMAT_ARGB_4444, u"ARGB 4444", 16, 4, {4, 4, 4, 4}, 0x0B2},
    {GR_FORMAT_ARGB_1555, u"ARGB 1555", 16, 1, {5, 5, 5, 1}, 0x072},
    {GR_FORMAT_RGB_888, u"RGB 888", 24, 0, {8, 8, 8, 0}, 0x012},
    {GR_FORMAT_RGB_565, u"RGB 565", 16, 0, {5, 6, 5, 0}, 0x012},
    {GR_FORMAT_RGB_555, u"RGB 555", 16, 0, {5, 5, 5, 0}, 0x012},
    {GR_FORMAT_RG_1616, u"RG 1616", 32, 0, {0, 16, 16, 0}, 0x012},
    {GR_FORMAT_RG_1616F, u"RG 1616F", 32, 0, {0, 16, 16, 0}, 0x012},
    {GR_FORMAT_RG_3232F, u"RG 3232F", 64, 0, {0, 32, 32, 0}, 0x012},
    {GR_FORMAT_R_16F, u"R 16F", 16, 0, {0, 0, 16, 0}, 0x100},
    {GR_FORMAT_R_32F, u"R 32F", 32, 0, {0, 0, 32, 0}, 0x100},
    {GR_FORMAT_AL_88, u"AL 88", 16, 8, {0, 0, 8, 8}, 0x1A4},
    {GR_FORMAT_AL_44, u"AL 44", 8, 4, {0, 0, 4, 4}, 0x1A4},
    {GR_FORMAT_AL_8, u"AL 8", 8, 8, {0, 0, 8, 0}, 0x1A4},
    {GR_FORMAT_L_8, u"L 8", 8, 0, {0, 0, 8, 0}, 0x104},
    {GR_FORMAT_A_8, u"A 8", 8, 8, {0, 0, 0, 8}, 0x0A2},
    {GR_FORMAT_P_8, u"P 8", 8, 1, {0, 0, 0, 0}, 0x078},
    {GR_FORMAT_VU_88, u"VU 88", 16, 0, {0, 0, 0, 0}, 0x400},
    {GR_FORMAT_DXT1, u"DXT1", 4, 1, {0, 0, 0, 0}, 0x071},
    {GR_FORMAT_DXT2, u"DXT2", 8, 4, {0, 0, 0, 0}, 0x0B1},
    {GR_FORMAT_DXT3, u"DXT3", 8, 4, {0, 0, 0, 0}, 0x0B1},
    {GR_FORMAT_DXT4, u"DXT4", 8, 4, {0, 0, 0, 0}, 0x0B1},
    {GR_FORMAT_DXT5, u"DXT5", 8, 4, {0, 0, 0, 0}, 0x0B1},
    {GR_FORMAT_DXTA, u"DXTA", 4, 4, {0, 0, 0, 0}, 0x0A1},
    {GR_FORMAT_DXTL, u"DXTL", 8, 0, {0, 0, 0, 0}, 0x011},
    {GR_FORMAT_DXTN, u"DXTN", 8, 0, {0, 0, 0, 0}, 0x201},
    {GR_FORMAT_3DC, u"3DC", 8, 0, {0, 0, 0, 0}, 0x201},
    {GR_FORMAT_D24, u"D24", 32, 0, {0, 0, 0, 0}, 0x000},
    {GR_FORMAT_SHADOWMAP, u"SHADOWMAP", 32, 0, {0, 0, 0, 0}, 0x000},
};

// Makes a string of the returned pointer, so that EXPECT_EQ compares characters and not addresses.
// The name must not be null.
std::u16string ImgFmtTestName(unsigned format) {
    return ImgFmtGetName(format);
}

TEST(ImgFmtTest, EveryFormatMatchesItsDescription) {
    // An ASSERT, since the loop below indexes the table up to GR_FORMATS and would read past the
    // end of a shorter one.
    ASSERT_EQ(std::size(s_imgFmtTestRows), size_t(GR_FORMATS));
    for (unsigned i = 0; i < GR_FORMATS; ++i) {
        const ImgFmtTestRow& row = s_imgFmtTestRows[i];
        SCOPED_TRACE(i);
        // Proves that the row belongs to this format. If a format were inserted in the enum but
        // not here, this line would point to the shifted rows.
        EXPECT_EQ(row.format, i);
        EXPECT_EQ(ImgFmtTestName(i), row.name);
        EXPECT_EQ(ImgFmtGetBitsPerPixel(i), row.bitsPerPixel);
        EXPECT_EQ(ImgFmtGetAlphaBits(i), row.alphaBits);
        EXPECT_EQ(ImgFmtClassify(i), row.flags);
        // Channels count in the order of widths: 0 blue, 1 green, 2 red, 3 alpha.
        for (unsigned channel = 0; channel < IMG_CHANNELS; ++channel)
            EXPECT_EQ(ImgFmtGetChannelBits(i, channel), row.widths[channel]) << channel;
    }
}

TEST(ImgFmtTest, BlockFormatsAreFourByFourAndTheRestOneByOne) {
    for (unsigned format = 0; format < GR_FORMATS; ++format) {
        const bool compressed = ImgFmtClassify(format) & IMG_FMT_COMPRESSED;
        const ImgDims expected = compressed ? ImgDims{4, 4} : ImgDims{1, 1};
        EXPECT_EQ(ImgFmtGetBlockDims(format), expected) << format;
    }
    // The loop takes its expectation from the compressed flag, so a wrong flag and a wrong block
    // size could agree. These four lines fix the answer without the flag. The parentheses keep the
    // comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(ImgFmtGetBlockDims(GR_FORMAT_DXT1), (ImgDims{DXT_BLOCK_CX, DXT_BLOCK_CY}));
    EXPECT_EQ(ImgFmtGetBlockDims(GR_FORMAT_3DC), (ImgDims{4, 4}));
    EXPECT_EQ(ImgFmtGetBlockDims(GR_FORMAT_ARGB_8888), (ImgDims{1, 1}));
    EXPECT_EQ(ImgFmtGetBlockDims(GR_FORMAT_P_8), (ImgDims{1, 1}));
}

TEST(ImgFmtTest, EveryFormatHasOneAlphaKindAtMost) {
    for (unsigned format = 0; format < GR_FORMATS; ++format) {
        const uint32_t flags = ImgFmtClassify(format);
        const bool oneBit = flags & IMG_FMT_ALPHA_1BIT;
        const bool graded = flags & IMG_FMT_ALPHA_MULTIBIT;
        EXPECT_FALSE(oneBit && graded) << format;
        // The cast reduces the masked flags to yes or no, so the general alpha flag must be
        // present exactly when one of the two kinds is, and absent for formats without alpha.
        EXPECT_EQ(bool(flags & IMG_FMT_ALPHA), oneBit || graded) << format;
    }
}

// A format and the masks it must give, in the order blue, green, red, alpha.
struct ImgFmtTestMasks {
    unsigned format;
    ImgChannelMasks masks;
};

TEST(ImgFmtTest, MasksFollowTheChannelWidths) {
    // Channels stack from bit 0 upwards, and a width of 0 takes no room. "ARGB 2101010" has widths
    // 10, 10, 10, 2: blue is 0x3FF, green 0x3FF << 10 = 0xFFC00, red 0x3FF << 20 = 0x3FF00000 and
    // alpha 3 << 30 = 0xC0000000. "AL 8" and "VU 88" break the rule: their masks do not follow
    // from their widths in the table above.
    const ImgFmtTestMasks cases[] = {
        {GR_FORMAT_RGB_565, {0x001F, 0x07E0, 0xF800, 0}},
        {GR_FORMAT_ARGB_1555, {0x001F, 0x03E0, 0x7C00, 0x8000}},
        {GR_FORMAT_AL_88, {0, 0, 0x00FF, 0xFF00}},
        {GR_FORMAT_AL_44, {0, 0, 0x0F, 0xF0}},
        {GR_FORMAT_ARGB_8888, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
        {GR_FORMAT_XRGB_8888, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
        {GR_FORMAT_ARGB_2101010, {0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000}},
        {GR_FORMAT_ARGB_4444, {0x000F, 0x00F0, 0x0F00, 0xF000}},
        {GR_FORMAT_RGB_888, {0xFF, 0xFF00, 0xFF0000, 0}},
        {GR_FORMAT_RG_1616, {0, 0xFFFF, 0xFFFF0000, 0}},
        {GR_FORMAT_R_32F, {0, 0, 0xFFFFFFFF, 0}},
        {GR_FORMAT_A_8, {0, 0, 0, 0xFF}},
        {GR_FORMAT_L_8, {0, 0, 0xFF, 0}},
        // Fixed masks.
        {GR_FORMAT_AL_8, {0, 0, 0xFF, 0xFF}},
        {GR_FORMAT_VU_88, {0, 0xFF00, 0xFF, 0}},
        // Wider than a 32-bit mask.
        {GR_FORMAT_ARGB_16161616F, {0, 0, 0, 0}},
        {GR_FORMAT_RG_3232F, {0, 0, 0, 0}},
        {GR_FORMAT_DXT5, {0, 0, 0, 0}},
    };
    for (const ImgFmtTestMasks& c : cases) {
        // Starts with four nonzero values, so a mask that the call leaves unwritten shows up even
        // where 0 is expected, as for "DXT5".
        ImgChannelMasks masks = {1, 2, 3, 4};
        ImgFmtGetMasks(&masks, c.format);
        EXPECT_EQ(masks, c.masks) << c.format;
    }
}

TEST(ImgFmtTest, MasksOfPackedFormatsAreDisjointAndFillTheirBits) {
    for (unsigned format = 0; format < GR_FORMATS; ++format) {
        const uint32_t flags = ImgFmtClassify(format);
        // Formats wider than 32 bits give only zero masks, and "AL 8" uses the same eight bits for
        // red and alpha, so neither can meet the checks below.
        if (!(flags & (IMG_FMT_PACKED_COLOR | IMG_FMT_PACKED_LUMINANCE)) || ImgFmtGetBitsPerPixel(format) > 32 ||
            format == GR_FORMAT_AL_8)
            continue;
        ImgChannelMasks m;
        ImgFmtGetMasks(&m, format);
        const uint32_t all = m.blue | m.green | m.red | m.alpha;
        const int bits = std::popcount(m.blue) + std::popcount(m.green) + std::popcount(m.red) +
                         std::popcount(m.alpha);
        // A bit shared by two masks counts once in the union but twice in the sum. For "AL 8" that
        // would be 8 against 16.
        EXPECT_EQ(std::popcount(all), bits) << format;
        // At most, not equal: "RGB 555" has 15 mask bits in a 16-bit pixel.
        EXPECT_LE(unsigned(bits), ImgFmtGetBitsPerPixel(format)) << format;
    }
}

// A search and its answer. An expected value of GR_FORMATS means that no format matches.
struct ImgFmtTestSearch {
    ImgChannelMasks masks;
    bool luminance;
    unsigned expected;
};

TEST(ImgFmtTest, SearchByMasksFindsTheFirstMatchingFormat) {
    // The luminance argument chooses which formats take part: {0, 0, 0xFF, 0} finds "L 8" with it
    // and nothing without it. All-zero masks must find nothing, although "ARGB 16161616F" and "RG
    // 3232F" report just those masks.
    const ImgFmtTestSearch cases[] = {
        {{0x001F, 0x07E0, 0xF800, 0}, false, GR_FORMAT_RGB_565},
        {{0x001F, 0x03E0, 0x7C00, 0}, false, GR_FORMAT_RGB_555},
        {{0, 0, 0xFF, 0}, true, GR_FORMAT_L_8},
        {{0, 0, 0xFF, 0xFF}, true, GR_FORMAT_AL_8},
        {{0, 0, 0xFF, 0xFF00}, true, GR_FORMAT_AL_88},
        // "ARGB 8888" comes before "XRGB 8888", which has the same masks.
        {{0xFF, 0xFF00, 0xFF0000, 0xFF000000}, false, GR_FORMAT_ARGB_8888},
        {{0, 0, 0, 0xFF}, false, GR_FORMAT_A_8},
        // Luminance masks among the colour formats, and the other way round.
        {{0, 0, 0xFF, 0}, false, GR_FORMATS},
        {{0x001F, 0x07E0, 0xF800, 0}, true, GR_FORMATS},
        // Not packed ("VU 88"), too wide, or nothing at all.
        {{0, 0xFF00, 0xFF, 0}, false, GR_FORMATS},
        {{0, 0, 0, 0}, false, GR_FORMATS},
        {{0x1, 0x2, 0x4, 0x8}, false, GR_FORMATS},
    };
    for (const ImgFmtTestSearch& c : cases)
        EXPECT_EQ(ImgFmtFindByMasks(c.masks, c.luminance), c.expected) << c.masks.red << " " << c.luminance;
}

TEST(ImgFmtTest, EveryPackedFormatIsFoundByItsOwnMasks) {
    for (unsigned format = 0; format < GR_FORMATS; ++format) {
        const uint32_t flags = ImgFmtClassify(format);
        // Formats wider than 32 bits have all-zero masks, which the search does not answer. "AL 8"
        // stays in here, as its overlapping masks do not hinder an exact comparison.
        if (!(flags & (IMG_FMT_PACKED_COLOR | IMG_FMT_PACKED_LUMINANCE)) || ImgFmtGetBitsPerPixel(format) > 32)
            continue;
        ImgChannelMasks masks;
        ImgFmtGetMasks(&masks, format);
        // Each format is searched for among its own kind; with the other kind, "L 8" would not be
        // found.
        const unsigned found = ImgFmtFindByMasks(masks, flags & IMG_FMT_PACKED_LUMINANCE);
        // "RG 1616F" shares the masks of "RG 1616" and "XRGB 8888" those of
        // "ARGB 8888": the earlier format answers.
        const unsigned expected = format == GR_FORMAT_XRGB_8888  ? GR_FORMAT_ARGB_8888
                                  : format == GR_FORMAT_RG_1616F ? GR_FORMAT_RG_1616
                                                                 : format;
        EXPECT_EQ(found, expected) << format;
    }
}

TEST(ImgFmtTest, FormatsOutOfRangeAssertAndAnswerSafely) {
    // The first value past the end, one far beyond it, and the largest unsigned value.
    for (unsigned format : {unsigned(GR_FORMATS), 1000u, unsigned(-1)}) {
        // Made anew for each value, so the count below starts from 0 on every pass.
        CAssertCatcher catcher;
        // An invalid format gets the answers of "ARGB 8888", and so 32 bits per pixel on the next
        // line.
        EXPECT_EQ(ImgFmtClassify(format), ImgFmtClassify(GR_FORMAT_ARGB_8888));
        EXPECT_EQ(ImgFmtGetBitsPerPixel(format), 32u);
        EXPECT_NE(ImgFmtGetName(format), nullptr);
        // One assertion from each of the three calls above.
        EXPECT_EQ(catcher.Count(), 3u);
        EXPECT_TRUE(catcher.Saw("(format >= 0) && (format < GR_FORMATS)"));
    }
}

}  // namespace
