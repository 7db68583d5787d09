// The colour encoder's last step: the least-squares refit of a block's
// endpoints and the match by RGB error.
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgDxtInt.h"
#include "Engine/Gr/Img/ImgDxtTestBlocks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

constexpr unsigned DXT_REFINE_TEST_ONE_BIT_THRESHOLD = 128;

uint32_t DxtRefineTestInSet(const uint32_t pixels[16], unsigned threshold) {
    uint32_t inSet = 0;
    for (unsigned i = 0; i < 16; ++i)
        inSet |= (pixels[i] >> 24) >= threshold ? 1u << i : 0;
    return inSet;
}

// The block decoded as DXT1, and the squared RGB error of the pixels of
// inSet; pixels outside it must decode transparent, those in it opaque.
uint64_t DxtRefineTestSquares(const DxtColorBlock& block, const uint32_t pixels[16], uint32_t inSet) {
    const uint32_t words[2] = {uint32_t(block.color0) | uint32_t(block.color1) << 16, block.indices};
    uint32_t decoded[16];
    ImgDxtDecodeBlock(decoded, words, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
    uint64_t squares = 0;
    for (unsigned i = 0; i < 16; ++i) {
        const bool opaque = inSet & (1u << i);
        EXPECT_EQ(decoded[i] >> 24, opaque ? 255u : 0u) << "pixel " << i;
        for (unsigned shift = 0; opaque && shift < 24; shift += 8) {
            const int64_t diff = int64_t((decoded[i] >> shift) & 0xFF) - int64_t((pixels[i] >> shift) & 0xFF);
            squares += uint64_t(diff * diff);
        }
    }
    return squares;
}

// A block of random endpoints in the mode of the set and random indices
// below the mode's entry count (3 outside the set).
DxtColorBlock DxtRefineTestRandomStart(CImgDxtTestRandom* random, uint32_t inSet, bool transparent) {
    uint16_t a = uint16_t(random->Next());
    uint16_t b = uint16_t(random->Next());
    if (a == b)
        b = uint16_t(a ^ 1);
    if ((a < b) != transparent)
        std::swap(a, b);
    uint32_t indices = 0;
    for (unsigned i = 0; i < 16; ++i)
        indices |= (inSet & (1u << i) ? random->NextBelow(transparent ? 3 : 4) : 3u) << (2 * i);
    return {a, b, indices};
}

TEST(ImgDxtRefine, NeverRaisesTheRgbErrorAndKeepsTheMode) {
    CImgDxtTestRandom random(4242);
    unsigned lowered = 0;
    for (const ImgDxtTestBlock& block : ImgDxtTestMakeBlocks(200, true)) {
        for (unsigned threshold : {0u, DXT_REFINE_TEST_ONE_BIT_THRESHOLD}) {
            const uint32_t inSet = DxtRefineTestInSet(block.pixels, threshold);
            if (!inSet)
                continue;
            const bool transparent = std::popcount(inSet) < 16;
            DxtColorBlock refined = DxtRefineTestRandomStart(&random, inSet, transparent);
            const uint64_t before = DxtRefineTestSquares(refined, block.pixels, inSet);
            ImgDxtRefineColor(&refined, block.pixels, inSet, transparent);
            const uint64_t after = DxtRefineTestSquares(refined, block.pixels, inSet);
            ASSERT_LE(after, before);
            lowered += after < before;
            EXPECT_EQ(refined.color0 <= refined.color1, transparent);
        }
    }
    // From random starts nearly every block gets better.
    EXPECT_GT(lowered, 300u);
}

// Pixels that are exactly the four entries of a block's palette are found
// again from a start far off.
TEST(ImgDxtRefine, FindsThePaletteThePixelsWereMadeOf) {
    const uint16_t endpoints[2] = {0xC3A5, 0x2147};
    uint32_t palette[4];
    ImgDxtBuildPalette(palette, endpoints, false);
    uint32_t pixels[16];
    for (unsigned i = 0; i < 16; ++i)
        pixels[i] = 0xFF000000 | palette[(i * 7) % 4];
    DxtColorBlock block{0xFFFF, 0x0000, 0};
    ImgDxtRefineColor(&block, pixels, 0xFFFF, false);
    EXPECT_EQ(DxtRefineTestSquares(block, pixels, 0xFFFF), 0u);
    EXPECT_EQ(block.color0, endpoints[0]);
    EXPECT_EQ(block.color1, endpoints[1]);
}

}  // namespace
