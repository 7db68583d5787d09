// The debug overlay rendered through the front end into the driver layer
// of the surfaceless GL backend, against expected pictures. The overlay
// covers the 64 x 32 target; its font is a test texture whose glyphs are
// white 4 x 6 blocks.

#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Dx9/DxGlFrontTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrDebugRender2dInt.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTexture.h"
#include "Tests/TestPicture.h"

#include <string>
#include <vector>

namespace {

constexpr uint32_t kDebug2dGlBlock[2] = {4, 6};  // glyph width and height in texels
constexpr uint32_t kDebug2dGlBackground = 0xFF000040;
constexpr uint32_t kDebug2dGlWidth = 64;  // the test target's
constexpr float kDebug2dGlFontSize[2] = {GR_DEBUG_RENDER2D_FONT_WIDTH, GR_DEBUG_RENDER2D_FONT_HEIGHT};

// The pixel (x, y) of the picture, 0xRRGGBB.
uint32_t DxDebug2dGlPixel(const std::string& rgb, uint32_t x, uint32_t y) {
    const size_t at = (size_t(y) * kDebug2dGlWidth + x) * 3;
    return uint32_t(uint8_t(rgb[at])) << 16 | uint32_t(uint8_t(rgb[at + 1])) << 8 | uint8_t(rgb[at + 2]);
}

// Whether each channel of the pixel is above 150 where the colour's is
// full and below 100 where it is 0.
bool DxDebug2dGlStrong(uint32_t pixel, uint32_t colour) {
    for (uint32_t shift = 0; shift < 24; shift += 8) {
        const uint32_t channel = (pixel >> shift) & 0xFF;
        if ((colour >> shift) & 0xFF ? channel <= 150 : channel >= 100)
            return false;
    }
    return true;
}

// Glyph i at column 8 (i % 32), row 16 (i / 32) of a 256 x 128 texture.
GrDebugRender2dFont DxDebug2dGlFont() {
    std::vector<uint32_t> texels(size_t(GR_DEBUG_RENDER2D_FONT_WIDTH) * GR_DEBUG_RENDER2D_FONT_HEIGHT, 0x00FFFFFF);
    GrDebugRender2dFont font = {};
    for (uint32_t i = 0; i < GR_DEBUG_RENDER2D_GLYPHS; ++i) {
        const uint32_t x = i % 32 * 8, y = i / 32 * 16;
        for (uint32_t row = 0; row < kDebug2dGlBlock[1]; ++row)
            for (uint32_t column = 0; column < kDebug2dGlBlock[0]; ++column)
                texels[size_t(y + row) * GR_DEBUG_RENDER2D_FONT_WIDTH + x + column] = 0xFFFFFFFF;
        font.rects[i] = {float(x) / kDebug2dGlFontSize[0], float(y) / kDebug2dGlFontSize[1],
                         float(x + kDebug2dGlBlock[0]) / kDebug2dGlFontSize[0],
                         float(y + kDebug2dGlBlock[1]) / kDebug2dGlFontSize[1]};
    }
    uint8_t* levels[1] = {reinterpret_cast<uint8_t*>(texels.data())};
    font.texture = GrTextureCreate(levels, GR_FORMAT_ARGB_8888,
                                   {GR_DEBUG_RENDER2D_FONT_WIDTH, GR_DEBUG_RENDER2D_FONT_HEIGHT}, 1,
                                   GR_TEXTURE_DISABLE_MIP_MAPPING, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    font.cellWidth = kDebug2dGlBlock[0];
    font.width = GR_DEBUG_RENDER2D_FONT_WIDTH;
    font.height = GR_DEBUG_RENDER2D_FONT_HEIGHT;
    return font;
}

class DxDebugRender2dGlTest : public CDxGlFrontTest {
protected:
    void SetUp() override {
        CDxGlFrontTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_overlay = new CGrDebugRender2d(DxDebug2dGlFont());
        m_overlay->AddRef();
        const float viewport[4] = {0, 0, 1, 1};
        m_overlay->Begin(kWidth, kHeight, viewport);
    }
    void ReleaseResources() override {
        m_overlay->Release();
        GrModelFlushFrees();
        ReleaseDeviceObjects();
    }
    // Clears to dark blue and renders the overlay.
    std::string Render() {
        const uint32_t background = kDebug2dGlBackground;
        GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &background);
        m_overlay->Render();
        return Rgb();
    }

    CGrDebugRender2d* m_overlay = nullptr;
};

// Five glyphs from (2, 2), 7 pixels apart: red, red, green, blue, then the
// given white again.
TEST_F(DxDebugRender2dGlTest, TextTakesItsColourCodes) {
    m_overlay->DrawText(2, 2, u"^9AB^aC^cD^^E", 0xFFFFFFFF);
    const std::string rgb = Render();
    EXPECT_TRUE(TestComparePicture(Picture("DxDebug2dText"), kWidth, kHeight, rgb, 2, 4));
    const uint32_t colours[5] = {0xFF0000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    for (uint32_t g = 0; g < 5; ++g)
        EXPECT_EQ(DxDebug2dGlPixel(rgb, 2 + 7 * g + 2, 4), colours[g]) << g;
    EXPECT_EQ(DxDebug2dGlPixel(rgb, 2 + 4 + 1, 4), 0x000040u);  // the gap between glyphs
    EXPECT_EQ(DxDebug2dGlPixel(rgb, 4, 12), 0x000040u);        // below the line
}

// A filled yellow rectangle, a magenta outline and a pie of a red quarter,
// a green quarter and a blue half about (46, 16), radius 12.
TEST_F(DxDebugRender2dGlTest, RectanglesAndAPieChart) {
    m_overlay->DrawRect(2, 6, 14, 26, 0xFFFFFF00, true);
    m_overlay->DrawRect(18, 6, 30, 26, 0xFFFF00FF, false);
    const float values[3] = {1, 1, 2};
    const uint32_t colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    m_overlay->DrawPie(46, 16, 12, 3, values, colours);
    const std::string rgb = Render();
    EXPECT_TRUE(TestComparePicture(Picture("DxDebug2dShapes"), kWidth, kHeight, rgb, 2, 4));
    EXPECT_EQ(DxDebug2dGlPixel(rgb, 8, 16), 0xFFFF00u);   // inside the filled rectangle
    EXPECT_EQ(DxDebug2dGlPixel(rgb, 24, 16), 0x000040u);  // inside the outline
    EXPECT_EQ(DxDebug2dGlPixel(rgb, 18, 16), 0xFF00FFu);  // its left edge
    EXPECT_EQ(DxDebug2dGlPixel(rgb, 24, 6), 0xFF00FFu);   // its top edge
    // The pie's centre is not flipped; from angle 0 its slices turn
    // clockwise on the screen: red below right, green below left, blue above.
    EXPECT_EQ(DxDebug2dGlPixel(rgb, 52, 20), 0xFF0000u);
    EXPECT_EQ(DxDebug2dGlPixel(rgb, 40, 20), 0x00FF00u);
    EXPECT_EQ(DxDebug2dGlPixel(rgb, 46, 10), 0x0000FFu);
    EXPECT_EQ(DxDebug2dGlPixel(rgb, 62, 2), 0x000040u);
}

// The system's "Courier New": four glyphs a cell plus 3 pixels apart, red,
// green, blue and white.
TEST_F(DxDebugRender2dGlTest, TheDebugFontDrawsColouredText) {
    IGrDebugRender2d* overlay = GrDebugRender2dCreate();
    const float viewport[4] = {0, 0, 1, 1};
    overlay->Begin(kWidth, kHeight, viewport);
    const uint32_t advance = overlay->GetTextWidth(u"^1x");
    ASSERT_GT(advance, 3u);
    overlay->DrawText(1, 1, u"^9M^aW^cH^^#", 0xFFFFFFFF);
    const uint32_t background = kDebug2dGlBackground;
    GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &background);
    overlay->Render();
    const std::string rgb = Rgb();
    overlay->Release();
    EXPECT_TRUE(TestComparePicture(Picture("DxDebug2dFont"), kWidth, kHeight, rgb, 2, 4));
    // Strong pixels of each colour, left to right in the order of the codes
    // (the glyph quads overlap by their pads, the ink does not).
    const uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    float previous = -1;
    for (uint32_t g = 0; g < 4; ++g) {
        uint32_t count = 0;
        float sum = 0;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x)
                if (DxDebug2dGlStrong(DxDebug2dGlPixel(rgb, x, y), colours[g])) {
                    ++count;
                    sum += float(x);
                }
        ASSERT_GT(count, 4u) << g;
        EXPECT_GT(sum / float(count), previous + float(advance) / 2) << g;
        previous = sum / float(count);
    }
    EXPECT_EQ(DxDebug2dGlPixel(rgb, 2, 24), 0x000040u);  // below the line
}

}  // namespace
