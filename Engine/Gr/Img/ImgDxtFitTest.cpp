// The colour encoder's fits by the number of colours in a block: one
// colour through the single-colour tables, two colours as the endpoints,
// and three or more through the search, whose bytes are pinned.
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgDxtTestBlocks.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

constexpr unsigned DXT_FIT_TEST_ONE_BIT_THRESHOLD = 128;

// Distinct RGB values among the pixels with alpha at or above threshold.
size_t DxtFitTestColorCount(const uint32_t pixels[16], unsigned threshold) {
    std::set<uint32_t> colors;
    for (unsigned i = 0; i < 16; ++i) {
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
            for (unsigned threshold : {0u, DXT_FIT_TEST_ONE_BIT_THRESHOLD}) {
                if (DxtFitTestColorCount(block.pixels, threshold) >= 3)
                    cases.push_back({block, threshold});
            }
        }
    }
    CImgDxtTestRandom random(777);
    for (unsigned n = 0; n < 100; ++n) {
        const uint32_t colors[3] = {random.Next(), random.Next(), random.Next()};
        ImgDxtTestBlock block{};
        for (unsigned i = 0; i < 16; ++i)
            block.pixels[i] = 0xFF000000 | (colors[(i + n) % 3] & 0xFFFFFF);
        if (DxtFitTestColorCount(block.pixels, 0) == 3)
            cases.push_back({block, 0});
    }
    return cases;
}

// FNV-1a over the blocks' bytes.
uint64_t DxtFitTestDigest(uint64_t digest, const DxtColorBlock& block) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
    for (size_t i = 0; i < sizeof block; ++i)
        digest = (digest ^ bytes[i]) * 0x100000001B3ull;
    return digest;
}

TEST(ImgDxtFit, BlocksOfThreeOrMoreColoursKeepTheirBytes) {
    const std::vector<DxtFitTestCase> cases = DxtFitTestManyColorBlocks();
    ASSERT_EQ(cases.size(), 1674u);
    struct Pinned {
        size_t index;
        DxtColorBlock expected;
    };
    const Pinned pinned[] = {
        {0, {0x20D3, 0x0833, 0x7FFFE8AA}},     {388, {0x81EE, 0x7255, 0x2AAFAFBD}},
        {776, {0x7F92, 0x58AB, 0xF3C1CF38}},   {970, {0x58EC, 0xC6D8, 0x7F2FA782}},
        {1455, {0xD757, 0xF7F4, 0xFF7F6F83}},  {1649, {0x7769, 0x4A96, 0x10410410}},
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
    EXPECT_EQ(digest, 0x57088C3E701626D6ULL);
}

}  // namespace
