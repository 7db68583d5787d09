/*
 * Checks the sheet through its public functions, on a fixture that makes a one-level sheet over a
 * recording device and releases it after the test. AddImage uploads a block of one colour, and the
 * tests read texels back through the image handles. A handle covers the data of the whole sheet,
 * so texel coordinates count from the sheet's corner, not from the image's.
 */
#include "Engine/Gr/GrTextureSheet.h"

#include "Engine/Gr/GrTextureTestUtil.h"
#include "Engine/Gr/Img/ImgMem.h"

#include <gtest/gtest.h>

namespace {

// A 64 x 64 ARGB 8888 sheet on the recording device.
class GrTextureSheetTest : public CGrTextureDeviceTest {
protected:
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        // Without a device m_sheet stays null, which TearDown allows for.
        if (!m_device)
            return;
        m_sheet = GrTextureSheetCreate({64, 64}, GR_FORMAT_ARGB_8888, GR_TEXTURE_DISABLE_MIP_MAPPING);
    }
    void TearDown() override {
        // Also null after a test that has released the sheet itself.
        if (m_sheet)
            m_sheet->DecRef();
        CGrTextureDeviceTest::TearDown();
    }
    // An image of dims taken from bits of bitsDims in one colour.
    CIGrTexture* AddImage(ImgDims dims, uint32_t color, ImgDims bitsDims, ImgDims* position) {
        uint8_t** bits = GrTexDevTestImage(bitsDims, color);
        CIGrTexture* image = GrTextureSheetAdd(m_sheet, dims, bits, GR_FORMAT_ARGB_8888, bitsDims, position,
                                               GR_TEXTURE_MEM_CATEGORY);
        // The bits go as soon as the add returns, so texels read later must come from the sheet's
        // own copy.
        ImgMemFree(bits);
        return image;
    }
    CIGrTexture* AddImage(ImgDims dims, uint32_t color, ImgDims* position) {
        return AddImage(dims, color, dims, position);
    }

    CIGrTextureSheet* m_sheet = nullptr;
};

}  // namespace

TEST_F(GrTextureSheetTest, ImagesShareTheSheetTextureAtTheirPlaces) {
    ImgDims top = {}, bottom = {};
    CIGrTexture* red = AddImage({64, 32}, 0xFFFF0000, &top);
    CIGrTexture* green = AddImage({64, 32}, 0xFF00FF00, &bottom);
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(top, (ImgDims{0, 0}));
    EXPECT_EQ(bottom, (ImgDims{0, 32}));
    EXPECT_TRUE(GrTextureSameData(red, green));
    EXPECT_EQ(GrTexDevTestTexel(red, 63, 31), 0xFFFF0000u);
    // Row 32 is just below the 32 rows of the red image, yet the red handle reaches the green
    // texels there.
    EXPECT_EQ(GrTexDevTestTexel(red, 0, 32), 0xFF00FF00u);
    // Two handles add one to the count, which goes by data and not by handle.
    EXPECT_EQ(GrTextureGetLiveCount(), m_live + 1);
    GrTextureRelease(red);
    GrTextureRelease(green);
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

TEST_F(GrTextureSheetTest, ImageComesFromTheTopLeftOfLargerBits) {
    uint8_t** bits = GrTexDevTestImage({32, 32}, 0xFF0000FF);
    // Index 32 * 16 + 16 = 528 is pixel (16, 16), the last of the 17 x 17 block, so a copy one row
    // or column short would miss it.
    reinterpret_cast<uint32_t*>(bits[0])[32 * 16 + 16] = 0xFFFFFFFF;
    ImgDims position = {};
    CIGrTexture* image = GrTextureSheetAdd(m_sheet, {17, 17}, bits, GR_FORMAT_ARGB_8888, {32, 32}, &position,
                                           GR_TEXTURE_MEM_CATEGORY);
    ImgMemFree(bits);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(GrTexDevTestTexel(image, 16, 16), 0xFFFFFFFFu);
    EXPECT_EQ(GrTexDevTestTexel(image, 15, 16), 0xFF0000FFu);
    GrTextureRelease(image);
}

TEST_F(GrTextureSheetTest, FullSheetGivesNullAndUploadsNothing) {
    // Starts at {1, 1} so that the {0, 0} below must have been written by the failed add.
    ImgDims position = {1, 1};
    // 128 is wider than the sheet. The packer refuses before the texture is made, hence the
    // unchanged live count.
    EXPECT_EQ(AddImage({128, 8}, 0xFFFF0000, &position), nullptr);
    EXPECT_EQ(position, (ImgDims{0, 0}));
    EXPECT_EQ(GrTextureGetLiveCount(), m_live);
    CIGrTexture* whole = AddImage({64, 64}, 0xFFFF0000, &position);
    ASSERT_NE(whole, nullptr);
    D3dRecordClearLog();
    EXPECT_EQ(AddImage({1, 1}, 0xFF00FF00, &position), nullptr);
    EXPECT_EQ(D3dRecordTestCalls(), std::vector<std::string>{});
    GrTextureRelease(whole);
}

TEST_F(GrTextureSheetTest, FreedImageSpaceGoesToTheNextImage) {
    ImgDims first = {}, second = {};
    CIGrTexture* whole = AddImage({64, 64}, 0xFFFF0000, &first);
    ASSERT_NE(whole, nullptr);
    // Runs the destroy callback, which frees the rectangle; otherwise the second 64 x 64 image
    // would find no room.
    GrTextureRelease(whole);
    CIGrTexture* again = AddImage({64, 64}, 0xFF00FF00, &second);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(GrTexDevTestTexel(again, 63, 63), 0xFF00FF00u);
    GrTextureRelease(again);
}

TEST_F(GrTextureSheetTest, ImageOutlivesItsSheet) {
    ImgDims position = {};
    CIGrTexture* image = AddImage({16, 16}, 0xFF336699, &position);
    ASSERT_NE(image, nullptr);
    m_sheet->DecRef();
    m_sheet = nullptr;
    EXPECT_EQ(GrTexDevTestTexel(image, 15, 15), 0xFF336699u);
    EXPECT_EQ(GrTextureGetLiveCount(), m_live + 1);
    GrTextureRelease(image);
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

TEST_F(GrTextureSheetTest, ImageLargerThanItsBitsAssertsAndIsRefused) {
    ImgDims position = {};
    EXPECT_EQ(AddImage({16, 17}, 0xFF336699, {16, 16}, &position), nullptr);
    EXPECT_TRUE(m_asserts.Saw("dataDims.x <= dims.x && dataDims.y <= dims.y"));
    // A 64 x 64 image fits only while no rectangle is taken, so this shows that the refused one
    // left none behind.
    CIGrTexture* whole = AddImage({64, 64}, 0xFFFF0000, &position);
    EXPECT_NE(whole, nullptr);
    GrTextureRelease(whole);
}
