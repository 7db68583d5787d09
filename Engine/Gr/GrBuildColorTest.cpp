#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrBuildTestUtil.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Engine/Gr/Img/ImgDxt.h"

#include <gtest/gtest.h>

namespace {

using GrBuildColorTest = CGrBuildTest;

// The pixels a solid block decodes to.
uint32_t GrBuildColorTestDecode(uint32_t color) {
    uint8_t block[16] = {};
    const unsigned format = GrBuildColorBlock(color, block);
    uint32_t pixels[DXT_BLOCK_PIXELS] = {};
    const bool dxt5 = format == GR_FORMAT_DXT5;
    ImgDxtDecodeBlock(pixels, block, dxt5 ? DXT_ALPHA_INTERPOLATED : DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
    for (uint32_t pixel : pixels)
        EXPECT_EQ(pixel, pixels[0]);
    return pixels[0];
}

}  // namespace

// Alpha 0 and 255 make "DXT1" blocks, any other alpha "DXT5"; every texel
// shows the colour (exact where 5:6:5 holds it).
TEST(GrBuildColorBlockTest, TheBlockShowsTheColour) {
    struct Case {
        uint32_t color;
        unsigned format;
        uint32_t decoded;
        uint32_t mask;  // of the decoded pixel that the colour fixes
    };
    const Case cases[] = {
        {0xFFFF0000, GR_FORMAT_DXT1, 0xFFFF0000, 0xFFFFFFFF},
        {0xFFFFFFFF, GR_FORMAT_DXT1, 0xFFFFFFFF, 0xFFFFFFFF},
        {0x00000000, GR_FORMAT_DXT1, 0x00000000, 0xFF000000},  // transparent
        {0x800000FF, GR_FORMAT_DXT5, 0x800000FF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        uint8_t block[16] = {};
        EXPECT_EQ(GrBuildColorBlock(c.color, block), c.format);
        EXPECT_EQ(GrBuildColorTestDecode(c.color) & c.mask, c.decoded);
    }
    uint8_t zero[16] = {};
    GrBuildColorBlock(0, zero);
    EXPECT_EQ(std::vector<uint8_t>(zero, zero + 8), std::vector<uint8_t>(8, 0xFF));
}

// 4 x 4, of the block's format.
TEST_F(GrBuildColorTest, TexturesAreFourByFourOfTheBlocksFormat) {
    CIGrTexture* red = GrBuildColorTextureDefault(0xFFFF0000);
    CIGrTexture* half = GrBuildColorTextureDefault(0x80FF0000);
    ASSERT_TRUE(red && half);
    EXPECT_EQ(GrTexFileTestDims(red), (ImgDims{4, 4}));
    EXPECT_EQ(GrTextureGetFormat(red), unsigned(GR_FORMAT_DXT1));
    EXPECT_EQ(GrTextureGetFormat(half), unsigned(GR_FORMAT_DXT5));
    GrTextureRelease(red);
    GrTextureRelease(half);
}

// White and zero are made once and shared whatever the flags; other
// colours are new each time; the release empties the cache.
TEST_F(GrBuildColorTest, WhiteAndZeroAreCached) {
    CIGrTexture* white = GrBuildColorTextureDefault(0xFFFFFFFF);
    CIGrTexture* again = GrBuildColorTexture(0xFFFFFFFF, GR_TEXTURE_VERTEX, GR_TEXTURE_MEM_CATEGORY_BITS, MEM_ARENA_DEFAULT);
    EXPECT_EQ(white, again);
    EXPECT_EQ(GrTextureGetFlags(again) & GR_TEXTURE_VERTEX, 0u);  // the first call's flags
    EXPECT_EQ(white->GetRefCount(), 3u);                            // two callers and the cache
    CIGrTexture* zero = GrBuildColorTextureDefault(0);
    EXPECT_EQ(zero, GrBuildColorTextureDefault(0));
    EXPECT_EQ(zero->GetRefCount(), 3u);
    CIGrTexture* red = GrBuildColorTextureDefault(0xFFFF0000);
    CIGrTexture* red2 = GrBuildColorTextureDefault(0xFFFF0000);
    EXPECT_NE(red, red2);
    GrBuildReleaseCachedTextures();
    EXPECT_EQ(white->GetRefCount(), 2u);
    EXPECT_EQ(zero->GetRefCount(), 2u);
    for (CIGrTexture* texture : {white, again, zero, zero, red, red2})
        GrTextureRelease(texture);
}

// The device's end drops the cache's references.
TEST_F(GrBuildColorTest, TheDevicesEndReleasesTheCachedTextures) {
    CIGrTexture* white = GrBuildColorTextureDefault(0xFFFFFFFF);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->GetRefCount(), 2u);
    DestroyDevice();
    EXPECT_EQ(white->GetRefCount(), 1u);
    GrTextureRelease(white);
}
