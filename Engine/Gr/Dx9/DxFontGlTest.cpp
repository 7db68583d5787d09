// Text models drawn by the surfaceless GL backend, against expected
// pictures: a line in each glyph effect, the mnemonic underline, the
// strike-through and underline of the whole text, a text wider than one
// band and the built-in font. The range font is DejaVu Sans rendered by
// FreeType at 13 pixels into a 16-pixel cell, quantised into glyph records.
// Each text is built as high as its font's line with its bottom left at
// (2, -4 - line), one unit a pixel, and drawn into a target of its own
// under an orthographic projection with y upwards, over grey-blue: the
// line starts at picture row 4 (rows 4 to 19 in the 16-pixel font) and
// picture column 2.
//
// The page quads of a text at whole units have their edges on pixel
// centres. There the top edge's row is covered and the bottom edge's is
// not, so the inverse box spans picture rows 4 to 19, the line's rows; the
// pixels checked by hand lie inside the line.

#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxDrawBatchTestUtil.h"
#include "Engine/Gr/Dx9/DxGlFrontTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrFontTestUtil.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Tests/TestPicture.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

enum : uint32_t {
    FONT_GL_CELL = 16,
    FONT_GL_FACE_PIXELS = 13,
    FONT_GL_FIRST = 32,
    FONT_GL_TERMINATING = 127,
    FONT_GL_LEFT = 2,
    FONT_GL_TOP = 4,
};
constexpr uint32_t kFontGlBackground = 0x406080;
constexpr uint32_t kFontGlText = 0xFFEE44;  // exact in the glyph pages' ARGB 4444
constexpr uint32_t kFontGlShadow = 0x040608;  // black at 15/16 over the background

// A pixel worked out by hand and its colour.
struct DxFontGlPixel {
    uint32_t x, y, colour;
};

// One picture: the text, its flags, the picture's width and three pixels.
struct DxFontGlCase {
    const char* picture;
    const char16_t* text;
    uint32_t flags;
    uint32_t width;
    DxFontGlPixel pixels[3];
};

// Whether each channel of the picture's pixel lies within 2 of the colour.
::testing::AssertionResult DxFontGlNear(const std::string& rgb, uint32_t width, const DxFontGlPixel& pixel) {
    const size_t at = (size_t(pixel.y) * width + pixel.x) * 3;
    const uint32_t got = uint32_t(uint8_t(rgb[at])) << 16 | uint32_t(uint8_t(rgb[at + 1])) << 8 | uint8_t(rgb[at + 2]);
    for (uint32_t shift = 0; shift < 24; shift += 8) {
        if (std::abs(int((got >> shift) & 0xFF) - int((pixel.colour >> shift) & 0xFF)) > 2)
            return ::testing::AssertionFailure() << std::hex << "pixel (" << std::dec << pixel.x << ", " << pixel.y
                                                 << ") is " << std::hex << got << ", not " << pixel.colour;
    }
    return ::testing::AssertionSuccess();
}

class DxFontGlTest : public CDxGlFrontTest {
protected:
    void SetUp() override {
        CDxGlFrontTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const CGrFontTestFace face(FONT_GL_FACE_PIXELS);
        ASSERT_TRUE(face.Ready());
        const std::vector<uint8_t> range = face.Range(FONT_GL_FIRST, FONT_GL_TERMINATING - FONT_GL_FIRST);
        m_font = GrFontCreate(false, FONT_GL_CELL, FONT_GL_CELL);
        ASSERT_TRUE(GrFontAddMemoryRange(m_font, FONT_GL_FIRST, range.data(), uint32_t(range.size())));
    }
    void ReleaseResources() override {
        GrFontRelease(m_font);
        GrDevEmptySortGroups();
        GrModelFlushFrees();
        GrFontFreeListRelease();
        ReleaseDeviceObjects();
    }

    // The picture rows of a font's text: four above and below its line.
    static uint32_t PictureRows(CIGrFont* font) {
        uint32_t width = 0, height = 0;
        GrFontGetExtents(font, &width, &height);
        return height + 2 * FONT_GL_TOP;
    }
    // The text as a model, as high as the font's line, drawn into a target
    // of width columns; its pixels red, green, blue.
    std::string Draw(CIGrFont* font, const char16_t* text, uint32_t flags, uint32_t width) {
        const uint32_t rows = PictureRows(font);
        const float line = float(rows - 2 * FONT_GL_TOP);
        const GrFontPlacement placement = {line,
                                           {float(FONT_GL_LEFT), -float(FONT_GL_TOP) - line, 0.5f},
                                           {0, -float(rows), float(width), 0}};
        CIGrModel* model = GrFontBuildModel(font, text, uint32_t(std::char_traits<char16_t>::length(text)),
                                            placement, 0xFF000000 | kFontGlText, flags);
        EXPECT_NE(model, nullptr);
        CIGrTexture* target = GrTextureCreateRenderTargetRgb({width, rows}, false);
        GrDevSetRenderTarget(target, false);
        const uint32_t background = 0xFF000000 | kFontGlBackground;
        GrDevClear(GR_CLEAR_COLOR, &background);
        GrTransLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransOrtho(GR_TRANSFORM_PROJECTION, {0, -float(rows), float(width), 0}, 0, 1);
        GrModelSetFrustum(model);
        GrDevDrawModels(1, &model, nullptr, 0);
        const std::string rgb = DxGlReadTargetRgb(width, rows);
        GrDevSetRenderTarget(nullptr, true);
        GrDevFlush();
        GrModelRelease(model);
        GrTextureRelease(target);
        return rgb;
    }
    // Draws each case, checks its pixels and compares it with its picture.
    void DrawCases(CIGrFont* font, const std::vector<DxFontGlCase>& cases) {
        for (const DxFontGlCase& c : cases) {
            SCOPED_TRACE(c.picture);
            const std::string rgb = Draw(font, c.text, c.flags, c.width);
            for (const DxFontGlPixel& pixel : c.pixels)
                EXPECT_TRUE(DxFontGlNear(rgb, c.width, pixel));
            EXPECT_TRUE(TestComparePicture(Picture(c.picture), c.width, PictureRows(font), rgb, 2, 4));
        }
    }

    CIGrFont* m_font = nullptr;
};

// Per effect: a full pixel of the G's bar (10, 12), the gap after the G
// (12, 12) or a pixel beyond the text, and a pixel of the effect: the bold
// G's widened left stroke, the inverse box between glyphs and the G's stroke
// showing through, the outline left of the G, the shadow under the G's
// lower right and the inverse one over its upper left, the soft shadow
// between the G and the l.
TEST_F(DxFontGlTest, EachEffectDrawsTheLine) {
    DrawCases(m_font, {
        {"DxFontPlain", u"Glyph fx", 0, 80,
         {{10, 12, kFontGlText}, {12, 12, kFontGlBackground}, {34, 13, kFontGlText}}},
        {"DxFontBold", u"Glyph fx", FONT_EFFECT_BOLD, 80,
         {{10, 12, kFontGlText}, {13, 12, kFontGlBackground}, {5, 12, kFontGlText}}},
        {"DxFontInverse", u"Glyph fx", FONT_EFFECT_INVERSE, 80,
         {{4, 12, kFontGlBackground}, {20, 8, kFontGlText}, {53, 10, kFontGlBackground}}},
        {"DxFontOutline", u"Glyph fx", FONT_EFFECT_OUTLINE, 80,
         {{4, 12, kFontGlText}, {5, 12, kFontGlShadow}, {70, 12, kFontGlBackground}}},
        {"DxFontShadow", u"Glyph fx", FONT_EFFECT_SHADOW, 80,
         {{10, 12, kFontGlText}, {12, 12, kFontGlBackground}, {9, 17, kFontGlShadow}}},
        {"DxFontShadowInverse", u"Glyph fx", FONT_EFFECT_SHADOW_INVERSE, 80,
         {{10, 12, kFontGlText}, {5, 18, kFontGlBackground}, {7, 7, kFontGlShadow}}},
        {"DxFontShadowSoft", u"Glyph fx", FONT_EFFECT_SHADOW_SOFT, 80,
         {{4, 12, kFontGlText}, {70, 12, kFontGlBackground}, {11, 10, 0x111A22}}},
    });
}

// The underline row is the line's last, picture row 19; the strike-through
// its middle, row 12. A mnemonic underscore is not drawn and underlines the
// F only (the first marked letter of a band); the whole-text lines run from
// the line's first column to the end of its band.
TEST_F(DxFontGlTest, LinesUnderlineAndStrikeThrough) {
    DrawCases(m_font, {
        {"DxFontMnemonic", u"_File _Edit", FONT_EFFECT_MNEMONIC, 80,
         {{4, 12, kFontGlText}, {5, 19, kFontGlText}, {27, 19, kFontGlBackground}}},
        {"DxFontStrike", u"Struck out", FONT_TEXT_STRIKE_THROUGH, 80,
         {{2, 12, kFontGlText}, {45, 12, kFontGlText}, {45, 13, kFontGlBackground}}},
        {"DxFontUnderline", u"Underlined", FONT_TEXT_UNDERLINE, 80,
         {{2, 19, kFontGlText}, {61, 19, kFontGlText}, {63, 19, kFontGlBackground}}},
    });
}

// 305 pixels: two bands, the second from picture column 256, through the o
// of "one" (its strokes at 254 and 259, its inside at 256).
TEST_F(DxFontGlTest, TextWiderThanOneBandDrawsAcrossTheBands) {
    const char16_t* text = u"A line of text that is wider than one band of glyphs";
    float width = 0;
    GrFontMeasureText(m_font, text, ~0u, 1e10f, float(FONT_GL_CELL), 0, nullptr, &width);
    EXPECT_GT(width, 255.0f);
    DrawCases(m_font, {{"DxFontWide", text, 0, 320,
                        {{254, 12, kFontGlText}, {256, 12, kFontGlBackground}, {300, 12, kFontGlText}}}});
}

// 21 rows: the line is picture rows 4 to 24. The B's stem, the inside of
// its upper bowl and the hyphen.
TEST_F(DxFontGlTest, TheBuiltInFontDraws) {
    CIGrFont* font = GrFontCreateDefault();
    DrawCases(font, {{"DxFontBuiltIn", u"Built-in 18 x 21", 0, 128,
                      {{4, 13, kFontGlText}, {7, 11, kFontGlBackground}, {37, 14, kFontGlText}}}});
    GrFontRelease(font);
}

}  // namespace
