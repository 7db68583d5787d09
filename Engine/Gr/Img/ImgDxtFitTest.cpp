// The colour encoder's fits by the number of colours in a block: one
// colour through the single-colour tables, two colours each at least as
// near as its 565 rounding, and three or more through the search, whose
// bytes are pinned.
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgDxtTables.h"
#include "Engine/Gr/Img/ImgDxtTestBlocks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Alpha limit handed to ImgDxtEncodeColor for the second encoding of a test block.
// DxtFitTestColorCount counts with the same limit, so a case's colour count covers exactly the
// pixels with alpha 128 to 255.
constexpr unsigned DXT_FIT_TEST_ONE_BIT_THRESHOLD = 128;

// Distinct RGB values among the pixels with alpha at or above threshold.
size_t DxtFitTestColorCount(const uint32_t pixels[16], unsigned threshold) {
    std::set<uint32_t> colors;
    for (unsigned i = 0; i < 16; ++i) {
        // With threshold 0 every pixel passes, whatever its alpha.
        if ((pixels[i] >> 24) >= threshold)
            colors.insert(pixels[i] & 0xFFFFFF);
    }
    return colors.size();
}

// Blocks of three or more colours from the shared test blocks and from
// three-colour stripes, with the threshold they are encoded at.
struct DxtFitTestCase {
    ImgDxtTestBlock block;
    unsigned threshold;
};

std::vector<DxtFitTestCase> DxtFitTestManyColorBlocks() {
    std::vector<DxtFitTestCase> cases;
    for (bool withAlpha : {false, true}) {
        for (const ImgDxtTestBlock& block : ImgDxtTestMakeBlocks(150, withAlpha)) {
            // One block can give two neighbouring cases, one per threshold. The order of the cases
            // matters, because the pinned rows index into it and the digest runs through it.
            for (unsigned threshold : {0u, DXT_FIT_TEST_ONE_BIT_THRESHOLD}) {
                // The count is taken at the case's own threshold: a block with three colours in
                // all but only two at alpha 128 or more is kept for threshold 0 alone.
                if (DxtFitTestColorCount(block.pixels, threshold) >= 3)
                    cases.push_back({block, threshold});
            }
        }
    }
    // The fixed seed makes the stripes the same on every run, which pinned bytes depend on.
    CImgDxtTestRandom random(777);
    for (unsigned n = 0; n < 100; ++n) {
        // A braced list is evaluated left to right, so the three draws land in a fixed order.
        const uint32_t colors[3] = {random.Next(), random.Next(), random.Next()};
        ImgDxtTestBlock block{};
        // Pixel i takes colour (i + n) % 3. For n = 1 the block starts with colours 1, 2, 0, and
        // of the 16 pixels one colour gets six and the others five each.
        for (unsigned i = 0; i < 16; ++i)
            block.pixels[i] = 0xFF000000 | (colors[(i + n) % 3] & 0xFFFFFF);
        if (DxtFitTestColorCount(block.pixels, 0) == 3)
            cases.push_back({block, 0});
    }
    return cases;
}

// FNV-1a over the blocks' bytes.
uint64_t DxtFitTestDigest(uint64_t digest, const DxtColorBlock& block) {
    // The hash runs over the object's bytes in memory, so field order and the machine's byte order
    // are part of the pinned value.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
    for (size_t i = 0; i < sizeof block; ++i)
        digest = (digest ^ bytes[i]) * 0x100000001B3ull;
    return digest;
}

TEST(ImgDxtFit, BlocksOfThreeOrMoreColoursKeepTheirBytes) {
    const std::vector<DxtFitTestCase> cases = DxtFitTestManyColorBlocks();
    // Stops the test before a pinned index could reach past the end of the cases, and tells a
    // change in the test blocks apart from a change in the encoder.
    ASSERT_EQ(cases.size(), 1674u);
    struct Pinned {
        size_t index;
        DxtColorBlock expected;
    };
    // Single blocks spelled out, so that a failure shows which field moved. Both DXT1 modes occur:
    // row 388 has color0 above color1 (four colours), row 970 has it below (three colours).
    const Pinned pinned[] = {
        {0, {0x20B3, 0x0854, 0x7FFEE8A8}},     {388, {0x81EF, 0x7234, 0x0BAFBDF5}},
        {776, {0x7F72, 0x594C, 0xFBC1C738}},   {970, {0x71CA, 0xA598, 0x7F2F1760}},
        {1455, {0xDF57, 0xF7F4, 0xFF7FAF83}},  {1649, {0x7769, 0x4A96, 0x10410410}},
    };
    uint64_t digest = 0xCBF29CE484222325ull;
    for (size_t n = 0; n < cases.size(); ++n) {
        DxtColorBlock block;
        ImgDxtEncodeColor(&block, cases[n].block.pixels, cases[n].threshold);
        digest = DxtFitTestDigest(digest, block);
    }
    for (const Pinned& row : pinned) {
        DxtColorBlock block;
        ImgDxtEncodeColor(&block, cases[row.index].block.pixels, cases[row.index].threshold);
        EXPECT_EQ(block.color0, row.expected.color0) << row.index;
        EXPECT_EQ(block.color1, row.expected.color1) << row.index;
        EXPECT_EQ(block.indices, row.expected.indices) << row.index;
    }
    // Covers all 1674 blocks. If this fails while the rows above pass, the change is in a block
    // that is not pinned.
    EXPECT_EQ(digest, 0xE4E290A1E850D746ULL);
}

// The formats a block goes through the colour encoder in; DXT1 blocks with
// transparent pixels are in three-colour mode.
struct DxtFitTestFormat {
    const char* name;
    unsigned alphaEnc;
    // Drives both the clearing of alphas in DxtFitTestRoundTrip and the choice of the three-colour
    // table in the solid colour test, so the two stay in step.
    bool someTransparent;
};
const DxtFitTestFormat s_dxtFitTestFormats[] = {
    {"DXT1", DXT_ALPHA_ONE_BIT, false},
    {"DXT1 with transparent pixels", DXT_ALPHA_ONE_BIT, true},
    {"DXT5", DXT_ALPHA_INTERPOLATED, false},
};

// Pixels 5 and 10 transparent when the format asks for some; encoded and
// decoded.
void DxtFitTestRoundTrip(uint32_t decoded[16], uint32_t pixels[16], const DxtFitTestFormat& format) {
    if (format.someTransparent) {
        // The caller's own array is changed, so that the tests can afterwards tell the transparent
        // pixels by their zero alpha byte.
        pixels[5] &= 0x00FFFFFF;
        pixels[10] &= 0x00FFFFFF;
    }
    // The encoder works on a copy; the tests compare the decoded pixels with the caller's array.
    uint32_t work[16];
    memcpy(work, pixels, sizeof work);
    // Room for a 16-byte DXT5 block; a DXT1 block takes the first two words.
    uint32_t words[4] = {};
    unsigned count = 0;
    ImgDxtEncodeBlock(words, &count, work, format.alphaEnc, DXT_COLOR_PLAIN);
    ImgDxtDecodeBlock(decoded, words, format.alphaEnc, DXT_COLOR_PLAIN);
}

struct DxtFitTestChannel {
    unsigned shift;
    unsigned bits;
};
// Blue, green and red by their place in an ARGB word, with their widths in 565.
const DxtFitTestChannel s_dxtFitTestChannels[3] = {{0, 5}, {8, 6}, {16, 5}};

int DxtFitTestError(uint32_t decoded, uint32_t pixel, unsigned shift) {
    // Both bytes become int before the subtraction, since an unsigned difference would wrap below
    // zero.
    return std::abs(int((decoded >> shift) & 0xFF) - int((pixel >> shift) & 0xFF));
}

// How far the nearest level of bits, widened by repeating its bits, lies
// from value.
int DxtFitTestRoundingError(uint32_t value, unsigned bits) {
    // Larger than any difference of two bytes, so the first level always replaces it.
    int best = 256;
    for (uint32_t level = 0; level < (1u << bits); ++level) {
        // For 5 bits, level 16 widens to 128 | 4 = 132 and level 15 to 120 | 3 = 123, so value 128
        // has a rounding error of 4. The second shift needs bits to be at least 4.
        const uint32_t widened = (level << (8 - bits)) | (level >> (2 * bits - 8));
        best = std::min(best, std::abs(int(widened) - int(value)));
    }
    return best;
}

TEST(ImgDxtFit, SingleColourTablesHoldTheLeastError) {
    for (unsigned bits : {5u, 6u}) {
        for (bool threeColor : {false, true}) {
            EXPECT_TRUE(ImgDxtCheckSolidTable(ImgDxtSolidTable(bits, threeColor), bits, threeColor))
                << bits << " " << threeColor;
            DxtSolidTable broken = ImgDxtSolidTable(bits, threeColor);
            // Moves one endpoint level to its neighbour. The checker has to reject that, or its
            // acceptance above would prove nothing.
            broken[100].second = uint8_t(broken[100].second ^ 1);
            EXPECT_FALSE(ImgDxtCheckSolidTable(broken, bits, threeColor)) << bits << " " << threeColor;
        }
    }
    // Four-colour mode reaches every value within 1.
    unsigned largest[2] = {};
    for (uint32_t value = 0; value < 256; ++value) {
        largest[0] = std::max<unsigned>(largest[0], ImgDxtSolidTable(5, false)[value].error);
        largest[1] = std::max<unsigned>(largest[1], ImgDxtSolidTable(6, false)[value].error);
    }
    // Equality rather than a limit: it also states that some values cannot be hit exactly.
    EXPECT_EQ(largest[0], 1u);
    EXPECT_EQ(largest[1], 1u);
}

TEST(ImgDxtFit, EverySolidColourReachesTheTablesError) {
    for (const DxtFitTestFormat& format : s_dxtFitTestFormats) {
        for (uint32_t v = 0; v < 256; ++v) {
            // Grey, each channel alone, and two mixes whose channels differ. For v = 0x10 the
            // first mix is 0x101010 ^ 0x00A05F = 0x10B04F, so one block needs three unrelated
            // table rows.
            for (uint32_t color : {v * 0x010101u, v, v << 8, v << 16, (v * 0x010101u) ^ 0x00A05Fu,
                                   v * 0x010101u ^ 0x003C00u}) {
                uint32_t pixels[16];
                for (uint32_t& pixel : pixels)
                    pixel = 0xFF000000 | color;
                uint32_t decoded[16];
                DxtFitTestRoundTrip(decoded, pixels, format);
                for (unsigned i = 0; i < 16; ++i) {
                    if (!(pixels[i] >> 24))
                        continue;
                    for (const DxtFitTestChannel& channel : s_dxtFitTestChannels) {
                        const uint32_t value = (color >> channel.shift) & 0xFF;
                        // Must be equal, not just no larger: the table claims the least error, so
                        // a smaller one would contradict it as much as a larger one.
                        EXPECT_EQ(DxtFitTestError(decoded[i], pixels[i], channel.shift),
                                  ImgDxtSolidTable(channel.bits, format.someTransparent)[value].error)
                            << format.name << " colour " << std::hex << color << " shift " << std::dec
                            << channel.shift;
                    }
                }
            }
        }
    }
}

TEST(ImgDxtFit, TwoColourBlocksDecodeAtLeastAsNearAsTheRoundedColours) {
    CImgDxtTestRandom random(4242);
    unsigned exact = 0;
    unsigned blocks = 0;
    for (const DxtFitTestFormat& format : s_dxtFitTestFormats) {
        for (unsigned n = 0; n < 2000; ++n) {
            // Far apart, or a few steps apart as in photographs.
            const uint32_t first = random.Next() & 0xFFFFFF;
            uint32_t second = random.Next() & 0xFFFFFF;
            // Odd rounds flip only low bits, moving red and blue by at most 7 and green by at most
            // 3.
            if (n % 2)
                second = first ^ (random.Next() & 0x070307);
            // The masked draw can be zero, which would leave a one-colour block. Such rounds are
            // not counted in blocks either.
            if (second == first)
                continue;
            // Bit 0 is forced so that pixel 0 always has the first colour; only the low 16 bits
            // are used.
            const uint32_t mask = random.Next() | 1;
            uint32_t pixels[16];
            for (unsigned i = 0; i < 16; ++i)
                pixels[i] = 0xFF000000 | ((mask >> i) & 1 ? first : second);
            uint32_t decoded[16];
            DxtFitTestRoundTrip(decoded, pixels, format);
            bool rounded = true;
            for (unsigned i = 0; i < 16; ++i) {
                if (!(pixels[i] >> 24)) {
                    EXPECT_EQ(decoded[i] >> 24, 0u) << format.name;
                    continue;
                }
                for (const DxtFitTestChannel& channel : s_dxtFitTestChannels) {
                    const int error = DxtFitTestError(decoded[i], pixels[i], channel.shift);
                    const int rounding = DxtFitTestRoundingError((pixels[i] >> channel.shift) & 0xFF, channel.bits);
                    // Checked per channel and pixel, so a gain in one channel cannot hide a loss
                    // in another.
                    EXPECT_LE(error, rounding) << format.name << " " << std::hex << first << " " << second;
                    // Stays true only while every channel of every opaque pixel has exactly its
                    // rounding error.
                    rounded &= error == rounding;
                }
            }
            exact += rounded;
            ++blocks;
        }
    }
    // Most blocks decode to exactly the rounded colours; the rest nearer.
    EXPECT_GT(exact, blocks / 2);
}

}  // namespace
