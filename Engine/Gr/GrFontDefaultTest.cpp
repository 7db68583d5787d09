/*
 * Checks that the built-in data scans as one glyph for each character from the first up to '~'
 * (0x7E), and that the font made from it has its 18 x 21 cell and letters of different widths.
 */
#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrFontDefaultData.h"
#include "Engine/Gr/GrGlyph.h"

#include <gtest/gtest.h>

namespace {

TEST(GrFontDefaultTest, TheBuiltInFontDrawsTheCharactersFromTheExclamationMark) {
    TFArray<uint32_t> offsets;
    const FntRangeData range = {GR_FONT_DEFAULT_DATA, uint32_t(sizeof(GR_FONT_DEFAULT_DATA))};
    ASSERT_TRUE(FntRangeScan(range, 0x7F - GR_FONT_DEFAULT_FIRST, &offsets));
    EXPECT_EQ(offsets.Count(), uint32_t(0x7F - GR_FONT_DEFAULT_FIRST));
    CIGrFont* font = GrFontCreateDefault();
    uint32_t width = 0;
    uint32_t height = 0;
    GrFontGetExtents(font, &width, &height);
    EXPECT_EQ(width, 18u);
    EXPECT_EQ(height, 21u);
    float wide = 0;
    float narrow = 0;
    // At the font's own height of 21, units are pixels.
    GrFontMeasureText(font, u"WWW", 3, 1e9f, 21.0f, 0, nullptr, &wide);
    GrFontMeasureText(font, u"...", 3, 1e9f, 21.0f, 0, nullptr, &narrow);
    EXPECT_GT(wide, narrow + 10.0f);
    GrFontRelease(font);
}

}  // namespace
