/*
 * Checks the texel conversion on its own, then the glyph layout on a real device. The layout
 * expectations are computed from text extents measured here with the same font, so they do not
 * depend on the exact glyph size of the system's face.
 */
#include "Engine/Gr/GrRender2dInt.h"

#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Kits/Win32/Win32.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The pairs 15 and 16, and 31 and 32, sit on either side of a step in alpha.
TEST(GrDebugFontTexel, WhiteWithTheRedLevelAsAlpha) {
    const std::pair<uint8_t, uint16_t> cases[] = {
        {0, 0}, {15, 0}, {16, 0x1FFF}, {31, 0x1FFF}, {32, 0x2FFF}, {128, 0x8FFF}, {255, 0xFFFF}};
    for (const auto& [red, texel] : cases)
        EXPECT_EQ(GrDebugFontTexel(red), texel) << int(red);
}

using GrDebugFontTest = CGrTextureDeviceTest;

// "Courier New" is monospaced: with room for three cells a row, the fourth
// glyph starts the next row at x = pad, one pixel below the first.
TEST_F(GrDebugFontTest, GlyphsWrapIntoRowsWithPads) {
    HDC dc = WinCreateMemDc();
    // Has to match what the call below derives from 12 points, 12 * 96 / 72 = 16, or the measured
    // extents would not apply.
    HFONT font = WinCreateFont({-16, 400, false, "Courier New"});  // 12 points at scale 1
    ASSERT_NE(font, nullptr);
    WinSelectFont(dc, font);
    int32_t glyphWidth = 0;
    int32_t glyphHeight = 0;
    ASSERT_TRUE(WinGetTextExtentPoint(dc, "A", 1, &glyphWidth, &glyphHeight));
    int32_t iWidth = 0;
    ASSERT_TRUE(WinGetTextExtentPoint(dc, "i", 1, &iWidth, &glyphHeight));
    EXPECT_EQ(iWidth, glyphWidth);  // the monospaced face
    WinDeleteDc(dc);
    WinDeleteFont(font);
    // Repeats the pad formula of the font code; the two must change together.
    const uint32_t pad = MathCeilToUnsigned(float(glyphHeight) * 0.3f);
    // Exactly three cells: the third ends on the texture's edge and still fits.
    const uint32_t width = 3 * (glyphWidth + 2 * pad);
    const char16_t glyphs[] = u"AiWx";
    GrDebugFontDesc desc = {0, 1.0f, width, 64, 4, glyphs};
    GrRender2dRect rects[4] = {};
    GrDebugFontMetrics metrics = {};
    CIGrTexture* texture = GrDebugFontCreateTexture("Courier New", 12, desc, rects, &metrics);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(metrics.pad, pad);
    EXPECT_EQ(metrics.cellWidth, uint32_t(glyphWidth));
    const float w = float(width);
    const float h = 64.0f;
    for (uint32_t i = 0; i < 3; ++i) {
        const float x = float(pad + i * (glyphWidth + 2 * pad));
        EXPECT_EQ(rects[i].u0, (x - pad) / w) << i;
        EXPECT_EQ(rects[i].u1, (x + pad + glyphWidth) / w) << i;
        EXPECT_EQ(rects[i].v0, 0.0f) << i;
        EXPECT_EQ(rects[i].v1, glyphHeight / h) << i;
    }
    EXPECT_EQ(rects[3].u0, 0.0f);
    // The extra one is the pixel left between rows.
    EXPECT_EQ(rects[3].v0, (glyphHeight + 1) / h);
    EXPECT_EQ(rects[3].v1, (2 * glyphHeight + 1) / h);
    GrTextureRelease(texture);
}

// Glyphs that do not fit the texture's height give no texture.
TEST_F(GrDebugFontTest, GlyphsPastTheHeightGiveNone) {
    // At 16 pixels a line is at least 16 high and the pad at least 5, so a cell is over 10 wide
    // and eight cannot share a 32-pixel row. A second row would end at 2 * 16 + 1 = 33 or lower
    // down, past the height of 32.
    const char16_t glyphs[] = u"ABCDEFGH";
    GrRender2dRect rects[8] = {};
    GrDebugFontMetrics metrics = {};
    EXPECT_EQ(GrDebugFontCreateTexture("Courier New", 12, {0, 1.0f, 32, 32, 8, glyphs}, rects, &metrics), nullptr);
}

}  // namespace
