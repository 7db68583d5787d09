/*
 * Checks alpha unpacking from the pass lookup up to whole images. The value mapping is tested
 * alone first, then through both passes on small images whose results can be worked out by hand,
 * and last with a format that has no pass. The block test uses the value mapping itself as its
 * reference, so it relies on the mapping test holding.
 */
#include "Engine/Gr/Img/ImgUnpackAlpha.h"

#include "Engine/Gr/Img/ImgDxt.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(ImgUnpackAlpha, KeysHashAsRegistered) {
    // The exact hash values are pinned, so a change to how the key combines format and half shows
    // up here even if lookups still succeed.
    EXPECT_EQ(CUnpackAlphaHashKey(GR_FORMAT_ARGB_8888, IMG_UNPACK_ALPHA_LOWER).GetHash(), 4u);
    EXPECT_EQ(CUnpackAlphaHashKey(GR_FORMAT_ARGB_8888, IMG_UNPACK_ALPHA_UPPER).GetHash(), 2u);
    for (unsigned format : {GR_FORMAT_ARGB_8888, GR_FORMAT_DXT5}) {
        for (uint32_t half : {IMG_UNPACK_ALPHA_LOWER, IMG_UNPACK_ALPHA_UPPER}) {
            const CUnpackAlphaInterface* pass = ImgCvtFindUnpackAlpha(format, half);
            ASSERT_NE(pass, nullptr) << format << " " << half;
            EXPECT_EQ(pass->GetFormat(), format);
            EXPECT_EQ(pass->GetHalf(), half);
        }
    }
    // A format without a pass yields null, which is the case ImgUnpackAlpha asserts on.
    EXPECT_EQ(ImgCvtFindUnpackAlpha(GR_FORMAT_ARGB_4444, IMG_UNPACK_ALPHA_LOWER), nullptr);
}

TEST(ImgUnpackAlpha, HalvesSpreadOverTheWholeRange) {
    struct Case {
        uint32_t half;
        uint32_t alpha;
        uint32_t expected;
    };
    // The cases sit on both sides of the split at 127 and 128 and at the ends of the range. For
    // the upper half, 200 gives 2 * (200 - 128) = 144.
    const Case cases[] = {
        {IMG_UNPACK_ALPHA_LOWER, 0, 0},     {IMG_UNPACK_ALPHA_LOWER, 1, 2},     {IMG_UNPACK_ALPHA_LOWER, 127, 254},
        {IMG_UNPACK_ALPHA_LOWER, 128, 255}, {IMG_UNPACK_ALPHA_LOWER, 255, 255}, {IMG_UNPACK_ALPHA_UPPER, 0, 0},
        {IMG_UNPACK_ALPHA_UPPER, 127, 0},   {IMG_UNPACK_ALPHA_UPPER, 128, 0},   {IMG_UNPACK_ALPHA_UPPER, 200, 144},
        {IMG_UNPACK_ALPHA_UPPER, 255, 254},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImgUnpackAlphaValue(c.alpha, c.half), c.expected) << c.half << " " << c.alpha;
}

TEST(ImgUnpackAlpha, Argb8888ChangesAlphaOfEveryLevelOnly) {
    std::vector<uint32_t> level0 = {0x7F123456, 0x80ABCDEF, 0x00000000, 0xFF010203};
    std::vector<uint32_t> level1 = {0x40FFFFFF};
    uint8_t* const bits[2] = {reinterpret_cast<uint8_t*>(level0.data()), reinterpret_cast<uint8_t*>(level1.data())};
    // A 2 x 2 image has a second level of one pixel. The alphas go 0x7F (127) to 0xFE (254), 0x80
    // to 0xFF, and in the second level 0x40 (64) to 0x80 (128), while the lower 24 bits stay.
    ImgUnpackAlpha(bits, GR_FORMAT_ARGB_8888, {2, 2}, 2, IMG_UNPACK_ALPHA_LOWER);
    EXPECT_EQ(level0, (std::vector<uint32_t>{0xFE123456, 0xFFABCDEF, 0x00000000, 0xFF010203}));
    EXPECT_EQ(level1, (std::vector<uint32_t>{0x80FFFFFF}));
}

// The alpha values of a "DXT5" block as decoded.
std::vector<uint32_t> ImgUnpackAlphaTestDecodeAlpha(const uint8_t* block) {
    uint32_t pixels[DXT_BLOCK_PIXELS] = {};
    ImgDxtUnpackInterpolatedAlpha(pixels, block);
    std::vector<uint32_t> alpha;
    for (uint32_t pixel : pixels)
        alpha.push_back(pixel >> 24);
    return alpha;
}

TEST(ImgUnpackAlpha, Dxt5AlphaBlocksAreUnpackedAndEncodedAgain) {
    // Two blocks: alpha endpoints 100 and 20 with mixed indices, then a
    // block whose first endpoint is 0, which stays as it is.
    std::vector<uint8_t> level(32, 0);
    // The first endpoint is above the second, which selects the mode with six interpolated values
    // between them. Doubling maps the endpoints 100 and 20 to 200 and 40.
    const uint8_t first[8] = {100, 20, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA};
    const uint8_t second[8] = {0, 200, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24};
    std::memcpy(level.data(), first, 8);
    // The colour halves get recognisable patterns, so a write outside the alpha halves would show
    // in the final comparison.
    std::memset(level.data() + 8, 0x5A, 8);
    std::memcpy(level.data() + 16, second, 8);
    std::memset(level.data() + 24, 0xA5, 8);
    const std::vector<uint8_t> before = level;
    uint8_t* const bits[1] = {level.data()};
    ImgUnpackAlpha(bits, GR_FORMAT_DXT5, {8, 4}, 1, IMG_UNPACK_ALPHA_LOWER);

    const std::vector<uint32_t> alphaBefore = ImgUnpackAlphaTestDecodeAlpha(before.data());
    const std::vector<uint32_t> alphaAfter = ImgUnpackAlphaTestDecodeAlpha(level.data());
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        const int expected = int(ImgUnpackAlphaValue(alphaBefore[i], IMG_UNPACK_ALPHA_LOWER));
        // Encoding again can only approximate the doubled values with a new pair of endpoints and
        // its steps, so a difference of up to 3 is accepted.
        EXPECT_NEAR(int(alphaAfter[i]), expected, 3) << i;
    }
    // Byte 8 onwards covers the first block's colour half and the whole second block.
    EXPECT_EQ(std::vector<uint8_t>(level.begin() + 8, level.end()), std::vector<uint8_t>(before.begin() + 8, before.end()));
}

TEST(ImgUnpackAlpha, FormatWithoutPassAsserts) {
    std::vector<uint8_t> level(2, 0x7F);
    uint8_t* const bits[1] = {level.data()};
    // The catcher has to exist before the call so that it sees the assertion, whose text is the
    // bare expression "pass".
    CAssertCatcher asserts;
    ImgUnpackAlpha(bits, GR_FORMAT_ARGB_4444, {1, 1}, 1, IMG_UNPACK_ALPHA_UPPER);
    EXPECT_TRUE(asserts.Saw("pass"));
    EXPECT_EQ(level, std::vector<uint8_t>(2, 0x7F));
}

}  // namespace
