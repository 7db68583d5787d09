/*
 * Checks the compositor on images of four blocks, small enough to work out the expected bytes or
 * channel means by hand. The helpers build source, destination and mask images, start a parameter
 * record over the whole image and append passes to it in the order they are to run. Most tests
 * then run the composite and compare raw block bytes where the result must be exact, or decoded
 * means with a tolerance where a block is encoded again. Others call the matrix and the
 * single-block recolour directly, and the last one compares a queued job with a direct call.
 */
#include "Engine/Gr/Img/ImgComposite.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgDxtInt.h"
#include "Engine/Gr/Img/ImgDxtTestBlocks.h"

#include "Services/JobManager/JobManager.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestJobManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr uint32_t COMPOSITE_TEST_SIDE = 8;  // 2 x 2 blocks
constexpr size_t COMPOSITE_TEST_BLOCKS = 4;

// Neutral record: brightness and hue add nothing, while contrast, saturation and lightness are
// factors and so stand at 1.
const ImgCompositePass s_compositeTestIdentity = {0, 1, 0, 1, 1};

std::vector<uint8_t> CompositeTestSource() {
    const std::vector<ImgDxtTestBlock> blocks = ImgDxtTestMakeBlocks(1, true);
    std::vector<uint8_t> image(COMPOSITE_TEST_BLOCKS * 16);
    for (size_t b = 0; b < COMPOSITE_TEST_BLOCKS; ++b) {
        uint32_t pixels[16];
        memcpy(pixels, blocks[b].pixels, sizeof pixels);
        uint32_t words[4];
        unsigned count = 0;
        ImgDxtEncodeBlock(words, &count, pixels, DXT_ALPHA_INTERPOLATED, DXT_COLOR_PLAIN);
        // A block is 16 bytes: the alpha half in bytes 0 to 7, the colour half in bytes 8 to 15.
        // The tests below rely on these offsets.
        memcpy(image.data() + b * 16, words, 16);
    }
    return image;
}

// A "DXT5" image of one colour half and alpha in every block.
std::vector<uint8_t> CompositeTestSolid(uint16_t color, uint8_t alpha) {
    std::vector<uint8_t> image(COMPOSITE_TEST_BLOCKS * 16);
    for (size_t b = 0; b < COMPOSITE_TEST_BLOCKS; ++b) {
        ImgDxtMakeSolidAlphaBlock(&image[b * 16], alpha);
        // Equal endpoints and all indices 0 make every pixel decode to this one colour, so one
        // pixel or one block can stand for the whole image.
        const DxtColorBlock colors{color, color, 0};
        memcpy(&image[b * 16 + 8], &colors, 8);
    }
    return image;
}

// A "DXTA" mask whose blocks all are the given 8 bytes.
std::vector<uint8_t> CompositeTestMask(const uint8_t block[8]) {
    std::vector<uint8_t> mask(COMPOSITE_TEST_BLOCKS * 8);
    for (size_t b = 0; b < COMPOSITE_TEST_BLOCKS; ++b)
        memcpy(&mask[b * 8], block, 8);
    return mask;
}

ImgCompositeParams CompositeTestParams(uint8_t* dest, const uint8_t* source) {
    // Starts with no passes and null masks; the record only borrows dest and source, so the
    // vectors behind them must outlive it.
    ImgCompositeParams params{};
    params.destBits = dest;
    params.sourceBits = source;
    params.destDims = {COMPOSITE_TEST_SIDE, COMPOSITE_TEST_SIDE};
    params.sourceDims = {COMPOSITE_TEST_SIDE, COMPOSITE_TEST_SIDE};
    params.destPoint = {0, 0};
    params.sourceRect = {0, 0, COMPOSITE_TEST_SIDE, COMPOSITE_TEST_SIDE};
    return params;
}

void CompositeTestAddPass(ImgCompositeParams* params, const uint8_t* mask, const ImgCompositePass& pass,
                          uint32_t code) {
    // passCount is both the next free slot and the count, so calls append in pass order. Nothing
    // stops a call beyond IMG_COMPOSITE_MAX_PASS_COUNT; callers here add at most two.
    params->maskBits[params->passCount] = mask;
    params->passes[params->passCount] = pass;
    params->passCodes[params->passCount] = code;
    ++params->passCount;
}

// Mean of a decoded channel over a block's colour half.
double CompositeTestMeanChannel(const uint8_t* block, unsigned shift) {
    uint32_t pixels[16];
    ImgDxtDecodeBlock(pixels, block, DXT_ALPHA_INTERPOLATED, DXT_COLOR_PLAIN);
    double sum = 0;
    // The shift picks the channel of a decoded pixel: 8 is green, and alpha sits above the colours
    // at 24.
    for (uint32_t pixel : pixels)
        sum += (pixel >> shift) & 0xFF;
    return sum / 16;
}

TEST(ImgComposite, IdentityBaseCopiesAlphaAndOrdersEndpoints) {
    const std::vector<uint8_t> source = CompositeTestSource();
    // The filler differs from zero so that blocks left unwritten would show up in the comparison.
    std::vector<uint8_t> dest(source.size(), 0x5A);
    ImgCompositeParams params = CompositeTestParams(dest.data(), source.data());
    CompositeTestAddPass(&params, nullptr, s_compositeTestIdentity, IMG_COMPOSITE_PASS_BASE);
    ASSERT_TRUE(ImgProcessComposite(params));
    for (size_t b = 0; b < COMPOSITE_TEST_BLOCKS; ++b) {
        const uint8_t* in = &source[b * 16];
        const uint8_t* out = &dest[b * 16];
        EXPECT_EQ(0, memcmp(in, out, 8)) << "block " << b;
        const uint32_t c0 = ImgDxtReadU16(in + 8);
        const uint32_t c1 = ImgDxtReadU16(in + 10);
        // The larger endpoint is expected first whichever way the source had them. A source pair
        // 0x1000, 0x8000 must come out as 0x8000, 0x1000.
        EXPECT_EQ(ImgDxtReadU16(out + 8), c0 > c1 ? c0 : c1);
        EXPECT_EQ(ImgDxtReadU16(out + 10), c0 > c1 ? c1 : c0);
        uint32_t before[16];
        uint32_t after[16];
        ImgDxtDecodeBlock(before, in, DXT_ALPHA_INTERPOLATED, DXT_COLOR_PLAIN);
        ImgDxtDecodeBlock(after, out, DXT_ALPHA_INTERPOLATED, DXT_COLOR_PLAIN);
        // Pixels are compared only where the source already had the larger endpoint first, so
        // neither endpoints nor indices had to move. The swapped case is pinned by
        // RecolorSwapsIndicesWithEndpoints.
        if (c0 != c1 && c0 > c1) {
            EXPECT_EQ(0, memcmp(before, after, sizeof before)) << "block " << b;
        }
    }
}

// Pass 0 is the untouched source, pass 1 turns everything black through
// its mask. The mask's block decides: full, empty or mixed.
TEST(ImgComposite, MaskBlocksClassify) {
    // The mean green after the pass: 0 where the block is covered, 255
    // where the source stays, between for a mixed block.
    constexpr double BLACK = 0;
    constexpr double SOURCE = 255;
    // One white pixel among sixteen black ones gives 255 / 16, about 15.9; one black among white
    // gives about 239.1.
    constexpr double ONE_SOURCE = 255.0 / 16;
    constexpr double ONE_BLACK = 255.0 * 15 / 16;
    struct Row {
        const char* name;
        // Two alpha endpoints, then sixteen 3-bit indices, lowest bits first. With a0 > a1,
        // indices 2 to 7 interpolate; otherwise 2 to 5 do, index 6 means 0 and index 7 means 255.
        uint8_t mask[8];
        double green;
        double tolerance;
    };
    // Coverage follows the decoded alphas, not the endpoints: 3 and 9 with every index 7 is full
    // cover, with every index 6 none. 0x49, 0x92, 0x24 repeats index 1 and 0xB6, 0x6D, 0xDB
    // repeats index 6. The rows with one odd index change the first pixel only, so a test that
    // looked at less than all sixteen indices would fail. In the last row that pixel has mask 77,
    // darkening white by 77 and the mean by 77 / 16, about 4.8.
    const Row rows[] = {
        {"alpha0 255, indices 0", {255, 0, 0, 0, 0, 0, 0, 0}, BLACK, 0},
        {"a0 <= a1, every index 7", {3, 9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, BLACK, 0},
        {"a0 = a1 = 255, no index 6", {255, 255, 0x88, 0xC6, 0x1E, 0xD1, 0xD8, 0x23}, BLACK, 0},
        {"alpha0 0, indices 0", {0, 77, 0, 0, 0, 0, 0, 0}, SOURCE, 0},
        {"alpha1 0, every index 1", {77, 0, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24}, SOURCE, 0},
        {"a0 <= a1, every index 6", {3, 9, 0xB6, 0x6D, 0xDB, 0xB6, 0x6D, 0xDB}, SOURCE, 0},
        {"a0 = a1 = 0, indices 0..6", {0, 0, 0x88, 0xC6, 0x1A, 0xD1, 0x58, 0x23}, SOURCE, 0},
        {"half everywhere", {128, 128, 0, 0, 0, 0, 0, 0}, 255.0 * 127.0 / 255.0, 4},
        {"a0 = a1 = 255, one index 6", {255, 255, 0x06, 0, 0, 0, 0, 0}, ONE_SOURCE, 1},
        {"a0 = a1 = 0, one index 7", {0, 0, 0x07, 0, 0, 0, 0, 0}, ONE_BLACK, 1},
        {"a0 <= a1, index 7 but one 6", {3, 9, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, ONE_SOURCE, 1},
        {"a0 <= a1, index 6 but one 7", {3, 9, 0xB7, 0x6D, 0xDB, 0xB6, 0x6D, 0xDB}, ONE_BLACK, 1},
        {"alpha1 0, index 1 but one 0", {77, 0, 0x48, 0x92, 0x24, 0x49, 0x92, 0x24}, 255.0 - 77.0 / 16, 2},
    };
    const std::vector<uint8_t> source = CompositeTestSolid(0xFFFF, 255);
    // Brightness -1 takes the white source from 1 to exactly 0 in each channel.
    const ImgCompositePass black = {-1, 1, 0, 1, 1};
    for (const Row& row : rows) {
        const std::vector<uint8_t> mask = CompositeTestMask(row.mask);
        std::vector<uint8_t> dest(source.size(), 0);
        ImgCompositeParams params = CompositeTestParams(dest.data(), source.data());
        CompositeTestAddPass(&params, nullptr, s_compositeTestIdentity, IMG_COMPOSITE_PASS_BASE);
        // 129 is 0x81: it has the IMG_COMPOSITE_PASS_TRANSFORM bit and equals none of the other
        // named codes, so this is a plain recolouring pass.
        CompositeTestAddPass(&params, mask.data(), black, 129);
        ASSERT_TRUE(ImgProcessComposite(params));
        // The first block is enough, since source and mask repeat the same block four times.
        EXPECT_NEAR(CompositeTestMeanChannel(dest.data(), 8), row.green, row.tolerance) << row.name;
    }
}

// A half-covering pass over a fully covering one blends the two colours.
TEST(ImgComposite, PartialPassBlendsOverFullPass) {
    const std::vector<uint8_t> source = CompositeTestSolid(0x8410, 255);  // 16/31, 32/63, 16/31
    const uint8_t fullBlock[8] = {255, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t halfBlock[8] = {128, 128, 0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> full = CompositeTestMask(fullBlock);
    const std::vector<uint8_t> half = CompositeTestMask(halfBlock);
    std::vector<uint8_t> dest(source.size(), 0);
    ImgCompositeParams params = CompositeTestParams(dest.data(), source.data());
    CompositeTestAddPass(&params, full.data(), {-0.4f, 1, 0, 1, 1}, 129);
    CompositeTestAddPass(&params, half.data(), {0.3f, 1, 0, 1, 1}, 129);
    ASSERT_TRUE(ImgProcessComposite(params));
    const double w = 128.0 / 255.0;
    const double green = 32.0 / 63.0;
    // Both passes recolour the source colour itself, not the result of the pass below. With w
    // about 0.502 this is (0.498 * 0.108 + 0.502 * 0.808) * 255, about 117; recolouring the first
    // pass's result would give about 66.
    const double expected = ((1 - w) * (green - 0.4) + w * (green + 0.3)) * 255;
    EXPECT_NEAR(CompositeTestMeanChannel(dest.data(), 8), expected, 4.0);
}

TEST(ImgComposite, MergeAlphaLaysSourceAlphaOverDest) {
    struct Row {
        uint8_t source;
        uint8_t dest;
        uint8_t expected;
    };
    // 50 over 100 gives 130, as 50 + 100 * 205 / 255 is 130.4. A 200 on either side stays 200,
    // though: the same formula would give about 222 in the first row, so it does not describe
    // every case.
    const Row rows[] = {{200, 100, 200}, {50, 200, 200}, {50, 100, 130}, {0, 0, 0}};
    const uint8_t fullBlock[8] = {255, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> full = CompositeTestMask(fullBlock);
    for (const Row& row : rows) {
        const std::vector<uint8_t> source = CompositeTestSolid(0x1234, row.source);
        // The destination starts with its own colour and alpha, because the merge reads the alpha
        // already there.
        std::vector<uint8_t> dest = CompositeTestSolid(0x4321, row.dest);
        ImgCompositeParams params = CompositeTestParams(dest.data(), source.data());
        CompositeTestAddPass(&params, full.data(), s_compositeTestIdentity, IMG_COMPOSITE_PASS_MERGE_ALPHA);
        ASSERT_TRUE(ImgProcessComposite(params));
        uint32_t pixels[16];
        ImgDxtDecodeBlock(pixels, dest.data(), DXT_ALPHA_INTERPOLATED, DXT_COLOR_PLAIN);
        EXPECT_EQ(pixels[7] >> 24, row.expected) << int(row.source) << " over " << int(row.dest);
        EXPECT_EQ(ImgDxtReadU16(dest.data() + 8), 0x1234u) << "the covering pass takes the source colour";
    }
}

TEST(ImgComposite, MultiplyPassTimesSourceColour) {
    const std::vector<uint8_t> source = CompositeTestSource();
    // White times the source must give the source, so the source's own channel means serve as the
    // expected values.
    std::vector<uint8_t> dest = CompositeTestSolid(0xFFFF, 255);
    ImgCompositeParams params = CompositeTestParams(dest.data(), source.data());
    CompositeTestAddPass(&params, nullptr, s_compositeTestIdentity, IMG_COMPOSITE_PASS_MULTIPLY);
    ASSERT_TRUE(ImgProcessComposite(params));
    for (size_t b = 0; b < COMPOSITE_TEST_BLOCKS; ++b) {
        // Shifts 0, 8 and 16 cover the three colours; alpha is not compared. The tolerance leaves
        // room for the loss of encoding again.
        for (unsigned shift = 0; shift < 24; shift += 8) {
            EXPECT_NEAR(CompositeTestMeanChannel(&dest[b * 16], shift), CompositeTestMeanChannel(&source[b * 16], shift),
                        6.0);
        }
    }
    // A white source leaves the destination's colour alone.
    const std::vector<uint8_t> white = CompositeTestSolid(0xFFFF, 255);
    std::vector<uint8_t> kept = source;
    // Built afresh, because adding to the old record would append a second pass instead of
    // replacing the first.
    params = CompositeTestParams(kept.data(), white.data());
    CompositeTestAddPass(&params, nullptr, s_compositeTestIdentity, IMG_COMPOSITE_PASS_MULTIPLY);
    ASSERT_TRUE(ImgProcessComposite(params));
    // Compared byte for byte, so the blocks must come through unchanged and not merely look alike
    // after another encoding.
    EXPECT_EQ(kept, source);
}

TEST(ImgComposite, HueRotationCyclesPrimaries) {
    ImgCompositeMatrix matrix;
    // A third of a turn around the grey axis permutes the primaries, so red must land wholly on
    // green or blue. Either direction of rotation is accepted.
    ImgCompositeColorTransform(&matrix, {0, 1, float(2 * std::numbers::pi / 3), 1, 1});
    const float red[3] = {0, 0, 1};  // blue, green, red
    float out[3];
    for (unsigned row = 0; row < 3; ++row)
        out[row] = matrix.m[row][0] * red[0] + matrix.m[row][1] * red[1] + matrix.m[row][2] * red[2] + matrix.m[row][3];
    const bool toGreen = std::fabs(out[1] - 1) < 1e-3f && std::fabs(out[0]) < 1e-3f;
    const bool toBlue = std::fabs(out[0] - 1) < 1e-3f && std::fabs(out[1]) < 1e-3f;
    EXPECT_TRUE(toGreen || toBlue) << out[0] << " " << out[1] << " " << out[2];
    EXPECT_NEAR(out[2], 0, 1e-3);
    // The same matrix is filled again, so this also shows that a call replaces the earlier
    // contents and does not multiply onto them.
    ImgCompositeColorTransform(&matrix, s_compositeTestIdentity);
    for (unsigned row = 0; row < 3; ++row) {
        for (unsigned column = 0; column < 4; ++column)
            EXPECT_NEAR(matrix.m[row][column], row == column ? 1 : 0, 1e-5) << row << " " << column;
    }
}

TEST(ImgComposite, RecolorSwapsIndicesWithEndpoints) {
    const uint8_t colorHalf[8] = {0x00, 0x10, 0x00, 0x80, 0xE4, 0x1B, 0x00, 0xFF};  // c0 < c1
    ImgCompositeMatrix identity;
    ImgCompositeColorTransform(&identity, s_compositeTestIdentity);
    uint8_t out[8];
    ImgCompositeRecolorBlock(out, colorHalf, identity);
    // The endpoints 0x1000 and 0x8000 trade places, so index 0 swaps with 1 and 2 with 3 to keep
    // each pixel's colour. That flips the low bit of every 2-bit index, an XOR with 0x55 per byte:
    // 0xE4 becomes 0xB1 and 0xFF becomes 0xAA.
    const uint8_t expected[8] = {0x00, 0x80, 0x00, 0x10, 0xB1, 0x4E, 0x55, 0xAA};
    EXPECT_EQ(0, memcmp(out, expected, 8));
}

// Every 565 colour moved down by 0.4 of a level comes back as itself: the
// endpoints are rounded to the nearest level, not cut.
TEST(ImgComposite, RecolorRoundsEndpointsToNearest) {
    // A level 5 becomes 4.6, which rounds back to 5 but would be cut to 4. Blue and red have 31
    // steps and green 63, hence the different divisors.
    const ImgCompositeMatrix identity = {
        {{1, 0, 0, -0.4f / 31}, {0, 1, 0, -0.4f / 63}, {0, 0, 1, -0.4f / 31}}};
    // Starting at 1 keeps the first endpoint above the second, which is 0, so no swap moves the
    // colour under test. The counter is wider than 16 bits because a uint16_t could never reach
    // 0x10000.
    for (uint32_t color = 1; color < 0x10000; ++color) {
        const uint8_t colorHalf[8] = {uint8_t(color), uint8_t(color >> 8), 0, 0, 0x1B, 0xE4, 0x1B, 0xE4};
        uint8_t out[8];
        ImgCompositeRecolorBlock(out, colorHalf, identity);
        ASSERT_EQ(ImgDxtReadU16(out), color);
        // The zero endpoint is pushed to -0.4 of a level and must still come out as 0, not wrap
        // around.
        ASSERT_EQ(ImgDxtReadU16(out + 2), 0u);
    }
}

// Fully covered blocks are recoloured one by one as the single-block
// recolour does, also where neighbours repeat or change their endpoints.
TEST(ImgComposite, CoveredBlocksRecolorEachTheirOwnEndpoints) {
    // Blocks 0 and 1 repeat a pair, block 2 changes it and block 3 returns to the first, so a
    // result carried over from a neighbour at the wrong time would be caught. Block 2 also has its
    // smaller endpoint first.
    const uint16_t endpoints[COMPOSITE_TEST_BLOCKS][2] = {
        {0xF800, 0x001F}, {0xF800, 0x001F}, {0x07E0, 0x8410}, {0xF800, 0x001F}};
    std::vector<uint8_t> source(COMPOSITE_TEST_BLOCKS * 16);
    for (size_t b = 0; b < COMPOSITE_TEST_BLOCKS; ++b) {
        ImgDxtMakeSolidAlphaBlock(&source[b * 16], 255);
        // Adding the block number makes the indices differ even where endpoints repeat, so copying
        // a neighbour's whole colour half would fail.
        const DxtColorBlock colors{endpoints[b][0], endpoints[b][1], 0x1B1BE4E4u + uint32_t(b)};
        memcpy(&source[b * 16 + 8], &colors, 8);
    }
    const uint8_t fullBlock[8] = {255, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> full = CompositeTestMask(fullBlock);
    const ImgCompositePass shift = {0.1f, 0.9f, 2.2f, 0.8f, 1.0f};
    std::vector<uint8_t> dest(source.size(), 0);
    ImgCompositeParams params = CompositeTestParams(dest.data(), source.data());
    CompositeTestAddPass(&params, nullptr, s_compositeTestIdentity, IMG_COMPOSITE_PASS_BASE);
    CompositeTestAddPass(&params, full.data(), shift, 129);
    ASSERT_TRUE(ImgProcessComposite(params));
    ImgCompositeMatrix matrix;
    ImgCompositeColorTransform(&matrix, shift);
    for (size_t b = 0; b < COMPOSITE_TEST_BLOCKS; ++b) {
        uint8_t expected[8];
        ImgCompositeRecolorBlock(expected, &source[b * 16 + 8], matrix);
        EXPECT_EQ(0, memcmp(&dest[b * 16 + 8], expected, 8)) << "block " << b;
    }
    // Makes sure the two endpoint pairs really give different results; otherwise the checks above
    // could not tell a block's own colours from a neighbour's.
    EXPECT_NE(0, memcmp(&dest[8], &dest[2 * 16 + 8], 4));
}

TEST(ImgComposite, InvalidGeometryWritesNothing) {
    const std::vector<uint8_t> source = CompositeTestSource();
    std::vector<uint8_t> dest(source.size(), 0x5A);
    ImgCompositeParams params = CompositeTestParams(dest.data(), source.data());
    CompositeTestAddPass(&params, nullptr, s_compositeTestIdentity, IMG_COMPOSITE_PASS_BASE);
    // Catches the asserts that the refused calls raise, so the test can go on and look for their
    // text.
    CAssertCatcher catcher;
    // 12 lies past the source's width of 8.
    params.sourceRect.x1 = 12;
    EXPECT_FALSE(ImgProcessComposite(params));
    EXPECT_TRUE(catcher.Saw("inside"));
    params.sourceRect.x1 = 8;
    params.passCodes[0] = 129;  // now pass 0 needs its mask
    EXPECT_FALSE(ImgProcessComposite(params));
    EXPECT_TRUE(catcher.Saw("masks"));
    // Checked before the last call, which is accepted and may write.
    EXPECT_EQ(dest, std::vector<uint8_t>(source.size(), 0x5A));
    params.passCodes[0] = IMG_COMPOSITE_PASS_BASE;
    // A point off the block grid is asserted but not refused: 2 & BLOCK_SIZE_BIT_MASK_X is not 0,
    // and the call is still expected to return true.
    params.destPoint = {2, 0};
    catcher.Clear();
    EXPECT_TRUE(ImgProcessComposite(params));
    EXPECT_TRUE(catcher.Saw("!(destRect.x0 & BLOCK_SIZE_BIT_MASK_X)"));
}

TEST(ImgComposite, JobGivesTheSameResult) {
    const std::vector<uint8_t> source = CompositeTestSource();
    // With 200 above 20 every index decodes to a value from 20 to 200, so no pixel is fully
    // covered or untouched and each block takes the mixed path.
    const uint8_t halfBlock[8] = {200, 20, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0x3A};
    const std::vector<uint8_t> half = CompositeTestMask(halfBlock);
    std::vector<uint8_t> direct(source.size(), 0);
    ImgCompositeParams params = CompositeTestParams(direct.data(), source.data());
    CompositeTestAddPass(&params, nullptr, s_compositeTestIdentity, IMG_COMPOSITE_PASS_BASE);
    CompositeTestAddPass(&params, half.data(), {0.1f, 0.8f, 1.0f, 0.5f, 1.2f}, 129);
    ASSERT_TRUE(ImgProcessComposite(params));
    std::vector<uint8_t> queued(source.size(), 0);
    // Only the destination changes, so both runs read the same inputs.
    params.destBits = queued.data();
    TestJobManagerStart();
    JmGroup* group = JobManagerGroupCreate();
    JmJob* job = JobManagerJobCreate();
    // Starts at neither 0 nor 1, so the final 1 must have been stored by the job.
    std::atomic<uint32_t> done{7};
    ASSERT_TRUE(ImgProcessCompositeQueueJob(group, job, params, &done));
    // The results may be read, and the job freed, only after this wait.
    JobManagerGroupSync(group);
    EXPECT_EQ(done.load(), 1u);
    EXPECT_EQ(queued, direct);
    // Rules out that the two images match merely because neither was written.
    EXPECT_NE(direct, std::vector<uint8_t>(source.size(), 0));
    JobManagerGroupDestroy(group);
    JobManagerJobFree(job);
    JmShutdown();
}

}  // namespace
