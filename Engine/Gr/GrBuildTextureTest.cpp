#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrBuildTestUtil.h"
#include "Core/Common/Random.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Kits/D3d9/D3d9GlTestDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// On the recording backend and on the surfaceless GL one (skipped without
// EGL's OpenGL 4.5 core context).
class GrBuildTextureTest : public CGrBuildTest, public testing::WithParamInterface<ED3dBackend> {
protected:
    void SetUp() override {
        if (GetParam() == D3D_BACKEND_GL_SURFACELESS)
            TEST_REQUIRE(D3d9GlTestEglAvailable(), "EGL gives no OpenGL 4.5 core context on Mesa's surfaceless platform");
        m_deviceBackend = GetParam();
        CGrBuildTest::SetUp();
    }
};

// The cursor as drawn by its blocks: 'o' opaque black, '#' white, '.'
// transparent.
std::vector<std::string> GrBuildTestCursorPicture(const uint8_t* bits) {
    std::vector<std::string> rows(GR_BUILD_CURSOR_DIM, std::string(GR_BUILD_CURSOR_DIM, '?'));
    for (unsigned block = 0; block < 64; ++block) {
        uint32_t pixels[DXT_BLOCK_PIXELS] = {};
        ImgDxtDecodeBlock(pixels, bits + block * 8, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
        for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
            const uint32_t pixel = pixels[i];
            const char c = (pixel >> 24) == 0 ? '.' : (pixel & 0xFFFFFF) == 0xFFFFFF ? '#' : (pixel & 0xFFFFFF) == 0 ? 'o' : '?';
            rows[(block / 8) * 4 + i / 4][(block % 8) * 4 + i % 4] = c;
        }
    }
    return rows;
}

}  // namespace

// Every level of the checkerboard, read back from the device, is the board
// of 16 x 16 squares; levels of 16 and less are all black.
TEST_P(GrBuildTextureTest, TheCheckerboardReadsBackLevelByLevel) {
    CIGrTexture* checker = GrBuildCheckerTextureDefault();
    GrBuildTestExpectChecker(checker, GR_FORMAT_ARGB_8888);
    EXPECT_EQ(GrBuildTestLevel(checker, 5, 16 * 4, 16), std::vector<uint8_t>(16 * 16 * 4, 0));
    GrTextureRelease(checker);
}

// Colour textures read back as the colour's block at each level the
// device holds, cached or not; the cube has the same format and size.
TEST_P(GrBuildTextureTest, ColourTexturesReadBackTheirBlockAtEveryLevel) {
    struct Case {
        uint32_t color;
        unsigned format;
    };
    const Case cases[] = {{0xFF204080, GR_FORMAT_DXT1}, {0x00123456, GR_FORMAT_DXT1}, {0x80FF8000, GR_FORMAT_DXT5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        uint8_t block[16] = {};
        const size_t bytes = GrBuildColorBlock(c.color, block) == GR_FORMAT_DXT1 ? 8 : 16;
        const std::vector<uint8_t> expected(block, block + bytes);
        CIGrTexture* textures[] = {GrBuildColorTextureDefault(c.color),
                                   GrBuildColorTextureUncachedImg(c.color, 0)};
        for (CIGrTexture* texture : textures) {
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(GrTextureGetFormat(texture), c.format);
            // The image library ends a block format's chain at one block.
            const unsigned levels = GrTexFileTestLevels(texture);
            EXPECT_EQ(levels, ImgCalcLevelCount(c.format, {4, 4}));
            for (unsigned level = 0; level < levels; ++level)
                EXPECT_EQ(GrBuildTestLevel(texture, level, bytes, 1), expected) << "level " << level;
            GrTextureRelease(texture);
        }
        CIGrTexture* cube = GrBuildColorCubeTexture(c.color, 0);
        ASSERT_NE(cube, nullptr);
        EXPECT_EQ(GrTextureGetFormat(cube), c.format);
        EXPECT_EQ(GrTexFileTestDims(cube), (ImgDims{4, 4}));
        GrTextureRelease(cube);
    }
}

// The uncached white is a new texture each time and leaves the cache empty.
TEST_P(GrBuildTextureTest, UncachedWhiteIsNewEachTime) {
    CIGrTexture* first = GrBuildColorTextureUncached(0xFFFFFFFF, 0, GR_TEXTURE_MEM_CATEGORY);
    CIGrTexture* second = GrBuildColorTextureUncached(0xFFFFFFFF, 0, GR_TEXTURE_MEM_CATEGORY);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetRefCount(), 1u);
    CIGrTexture* cached = GrBuildColorTextureDefault(0xFFFFFFFF);
    EXPECT_NE(cached, first);
    EXPECT_NE(cached, second);
    for (CIGrTexture* texture : {first, second, cached})
        GrTextureRelease(texture);
}

// The noise level reads back as the low bytes of the seeded generator, the
// same for two textures; the one-byte format the device uses and a
// four-byte one.
TEST_P(GrBuildTextureTest, NoiseReadsBackTheSeededBytes) {
    struct Case {
        unsigned format;
        ImgDims dims;
        unsigned bytesPerTexel;
    };
    const Case cases[] = {{GR_FORMAT_L_8, {256, 256}, 1}, {GR_FORMAT_ARGB_8888, {64, 32}, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        std::vector<uint8_t> expected(size_t(c.dims.x) * c.dims.y * c.bytesPerTexel);
        CRandom random(1234567);  // the seed the noise is made with
        for (uint8_t& byte : expected)
            byte = uint8_t(random.GetUnsigned());
        CIGrTexture* first = GrBuildNoiseTexture(c.dims, c.format);
        CIGrTexture* second = GrBuildNoiseTexture(c.dims, c.format);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(GrTexFileTestLevels(first), 1u);
        EXPECT_EQ(GrTextureGetFormat(first), c.format);
        const size_t rowBytes = size_t(c.dims.x) * c.bytesPerTexel;
        EXPECT_EQ(GrBuildTestLevel(first, 0, rowBytes, c.dims.y), expected);
        EXPECT_EQ(GrBuildTestLevel(second, 0, rowBytes, c.dims.y), expected);
        GrTextureRelease(first);
        GrTextureRelease(second);
    }
}

// The cursor is CPU data of 32 x 32 "DXT1" that draws the outlined arrow:
// tip top-left, inside 12 columns and 21 rows, transparent elsewhere.
TEST_P(GrBuildTextureTest, TheCursorDrawsTheArrow) {
    CIGrTexture* cursor = GrBuildCursorTexture();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(GrTextureGetFormat(cursor), unsigned(GR_FORMAT_DXT1));
    EXPECT_EQ(GrTexFileTestDims(cursor), (ImgDims{32, 32}));
    EXPECT_EQ(GrTextureGetFlags(cursor) & GR_BUILD_CURSOR_FLAGS, GR_BUILD_CURSOR_FLAGS);
    const uint8_t* bits = GrTexFileTestData(cursor)->m_bits[0];
    // The blocks as the table gives them.
    struct Drawn {
        unsigned block;
        uint32_t indices;
    };
    const Drawn drawn[] = {{0, 0x14C4F0FC},  {8, 0x54545454},  {9, 0x15C5F1FC},  {16, 0x54545454}, {17, 0x15555555},
                           {18, 0x00C5F1FC}, {24, 0xF0C41454}, {25, 0x53531414}, {26, 0xFCFCFFFF}, {32, 0xFFFFFFFC},
                           {33, 0x3F3F4F4F}, {34, 0xC5C5F1F1}, {42, 0xFFFFFFF0}};
    std::vector<uint8_t> expected;
    for (unsigned block = 0; block < 64; ++block) {
        uint32_t indices = 0xFFFFFFFF;
        for (const Drawn& d : drawn)
            if (d.block == block)
                indices = d.indices;
        const uint8_t bytes[8] = {0x00, 0x00, 0xFF, 0xFF, uint8_t(indices), uint8_t(indices >> 8),
                                  uint8_t(indices >> 16), uint8_t(indices >> 24)};
        expected.insert(expected.end(), bytes, bytes + 8);
    }
    EXPECT_EQ(std::vector<uint8_t>(bits, bits + 512), expected);
    const std::vector<std::string> picture = GrBuildTestCursorPicture(bits);
    EXPECT_EQ(picture[0].substr(0, 2), "o.");  // the tip
    EXPECT_EQ(picture[1].substr(0, 3), "oo.");
    EXPECT_EQ(picture[2].substr(0, 4), "o#o.");
    unsigned right = 0, bottom = 0;
    for (unsigned y = 0; y < 32; ++y)
        for (unsigned x = 0; x < 32; ++x)
            if (picture[y][x] != '.') {
                EXPECT_NE(picture[y][x], '?') << x << ", " << y;
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    EXPECT_EQ(right, 12u);
    EXPECT_EQ(bottom, 21u);
    GrTextureRelease(cursor);
}

INSTANTIATE_TEST_SUITE_P(Backends, GrBuildTextureTest,
                         testing::Values(D3D_BACKEND_RECORD, D3D_BACKEND_GL_SURFACELESS),
                         [](const testing::TestParamInfo<ED3dBackend>& info) {
                             return info.param == D3D_BACKEND_RECORD ? "Record" : "Gl";
                         });
