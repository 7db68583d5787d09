/*
 * Checks the geometry of the debug overlay by reading back its vertex arrays, so most tests never
 * draw. GrDebug2dTestMake builds an overlay over an invented font without a texture and calls
 * Begin with 200 x 100, after which a test adds shapes and compares the vertices of a set with
 * hand-computed points. With that height a pixel row y comes out as 100 - y, except for pies,
 * whose centre is not flipped. One test goes on to Render and looks at the projection it leaves
 * behind, and the last one builds the overlay over the system's font.
 */
#include "Engine/Gr/GrDebugRender2d.h"

#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrBuildTestUtil.h"
#include "Engine/Gr/GrDebugRender2dInt.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTrans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The alpha is neither 0 nor 0xFF, so a colour code that replaced the alpha along with the colour
// would show.
constexpr uint32_t kDebug2dColor = 0x80123456;
// One less than the 7 texels of a test glyph's rectangle: a quad sized by the cell instead of by
// its rectangle would fail.
constexpr uint32_t kDebug2dCell = 6;  // advance 9
// Width and height differ, so a flip by the wrong one would show.
constexpr uint32_t kDebug2dWidth = 200;
constexpr uint32_t kDebug2dHeight = 100;
// Half a texel of the 256 x 128 test font; both must follow the sizes set in GrDebug2dTestMake.
constexpr float kDebug2dTexelU = 0.5f / 256;
constexpr float kDebug2dTexelV = 0.5f / 128;

// Glyph i: 7 x 12 texels at column 8 i of row 16 (i / 32).
GrRender2dRect GrDebug2dTestRect(uint32_t glyph) {
    // The products are computed as integers before the conversion. 'A' is glyph 65 - 32 = 33, so
    // column 1 and row 1: u0 = 8 / 256, v0 = 16 / 128. No two glyphs share a top left corner,
    // which lets a test recognise a character by it.
    const float u0 = float(glyph % 32 * 8) / 256;
    const float v0 = float(glyph / 32 * 16) / 128;
    return {u0, v0, u0 + 7.0f / 256, v0 + 12.0f / 128};
}

// Lets a unique_ptr hold one reference: it releases instead of deleting. Taking the interface
// makes it fit both the concrete overlay and the pointer from GrDebugRender2dCreate.
struct GrDebug2dTestRelease {
    void operator()(IGrDebugRender2d* overlay) const { overlay->Release(); }
};
using GrDebug2dTestPtr = std::unique_ptr<CGrDebugRender2d, GrDebug2dTestRelease>;

// An overlay over the test font, sized kDebug2dWidth x kDebug2dHeight.
GrDebug2dTestPtr GrDebug2dTestMake() {
    // Zeroed, so the texture stays null and there is no texture reference to hand over.
    GrDebugRender2dFont font = {};
    for (uint32_t i = 0; i < GR_DEBUG_RENDER2D_GLYPHS; ++i)
        font.rects[i] = GrDebug2dTestRect(i);
    font.cellWidth = kDebug2dCell;
    font.width = GR_DEBUG_RENDER2D_FONT_WIDTH;
    // Half the real font's height, so that u and v have different texel sizes and a mix-up of the
    // two shows.
    font.height = 128;
    GrDebug2dTestPtr overlay(new CGrDebugRender2d(font));
    // The reference that GrDebug2dTestRelease gives back; GrDebugRender2dCreate takes it in the
    // same way.
    overlay->AddRef();
    const float viewport[4] = {0, 0, 1, 1};
    // Explicit sizes keep the expected points independent of the back buffer.
    overlay->Begin(kDebug2dWidth, kDebug2dHeight, viewport);
    return overlay;
}

// An expected vertex without z and colour, which GrDebug2dTestExpect checks alike for every
// vertex.
struct GrDebug2dTestPoint {
    float x, y, u, v;
};

void GrDebug2dTestExpect(const GrDebugRender2dVertex& vertex, const GrDebug2dTestPoint& point, uint32_t color) {
    EXPECT_FLOAT_EQ(vertex.x, point.x);
    EXPECT_FLOAT_EQ(vertex.y, point.y);
    EXPECT_EQ(vertex.z, 0.0f);
    EXPECT_EQ(vertex.color, color);
    EXPECT_FLOAT_EQ(vertex.u, point.u);
    EXPECT_FLOAT_EQ(vertex.v, point.v);
}

// The count is asserted first so that the loop cannot index past the vertices. A failed assertion
// leaves only this helper; the calling test goes on.
void GrDebug2dTestExpectAll(const TFArray<GrDebugRender2dVertex>& vertices,
                            const std::vector<GrDebug2dTestPoint>& points, uint32_t color) {
    ASSERT_EQ(vertices.Count(), points.size());
    for (uint32_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        GrDebug2dTestExpect(vertices[i], points[i], color);
    }
}

class GrDebugRender2dTest : public CGrBuildTest {};

// Each glyph drawn: which character (by its texture column and row) in
// which colour. Codes go before the digit check reaches the table.
TEST_F(GrDebugRender2dTest, TextTakesColourCodes) {
    struct Glyph {
        char16_t c;
        uint32_t color;
    };
    struct Case {
        const char16_t* text;
        std::vector<Glyph> glyphs;
    };
    const uint32_t alpha = kDebug2dColor & 0xFF000000;
    // A caret is consumed only before a digit or another caret. At the end of the text or before
    // 'z' it is drawn as itself, so "AB^" gives three glyphs. Digits work in both cases, and
    // characters outside 32 to 126 are dropped without a glyph.
    const Case cases[] = {
        {u"^9ABC", {{'A', alpha | 0xFF0000}, {'B', alpha | 0xFF0000}, {'C', alpha | 0xFF0000}}},
        {u"^9A^^B", {{'A', alpha | 0xFF0000}, {'B', kDebug2dColor}}},
        {u"^^", {}},
        {u"AB^", {{'A', kDebug2dColor}, {'B', kDebug2dColor}, {'^', kDebug2dColor}}},
        {u"^zA", {{'^', kDebug2dColor}, {'z', kDebug2dColor}, {'A', kDebug2dColor}}},
        {u"^cx^Cy^0z", {{'x', alpha | 0x0000FF}, {'y', alpha | 0x0000FF}, {'z', alpha}}},
        {u"^1a^8b^ec^Fd", {{'a', alpha | 0x840000}, {'b', alpha | 0xC6C6C6}, {'c', alpha | 0x00FFFF},
                           {'d', alpha | 0xFFFFFF}}},
        {u"^\u0139q", {{'q', alpha | 0xFF0000}}},  // the low byte is the digit
        {u"\x01q\x7F\u00E9r", {{'q', kDebug2dColor}, {'r', kDebug2dColor}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::u16string(c.text).size());
        GrDebug2dTestPtr overlay = GrDebug2dTestMake();
        overlay->DrawText(0, 0, c.text, kDebug2dColor);
        const TFArray<GrDebugRender2dVertex>& text = overlay->Vertices(GR_DEBUG_RENDER2D_TEXT);
        // Six vertices a glyph. The assertion guards the indexing below and catches glyphs drawn
        // for codes.
        ASSERT_EQ(text.Count(), 6 * c.glyphs.size());
        for (uint32_t g = 0; g < c.glyphs.size(); ++g) {
            const GrRender2dRect rect = GrDebug2dTestRect(c.glyphs[g].c - 32);
            for (uint32_t k = 0; k < 6; ++k)
                EXPECT_EQ(text[6 * g + k].color, c.glyphs[g].color) << g;
            // The first vertex is the top left corner, enough to tell which character was drawn.
            EXPECT_FLOAT_EQ(text[6 * g].u, rect.u0 + kDebug2dTexelU) << g;
            EXPECT_FLOAT_EQ(text[6 * g].v, rect.v0 + kDebug2dTexelV) << g;
        }
    }
}

// Two glyphs at (10, 20): 7 x 12 pixels a cell plus 3 apart, texture
// corners half a texel in, y flipped.
TEST_F(GrDebugRender2dTest, GlyphsAreTwoTrianglesEach) {
    GrDebug2dTestPtr overlay = GrDebug2dTestMake();
    overlay->DrawText(10, 20, u"!\"", kDebug2dColor);
    std::vector<GrDebug2dTestPoint> points;
    for (uint32_t g = 0; g < 2; ++g) {
        // The second glyph starts at 10 + 6 + 3 = 19, although the first one's quad is 7 wide and
        // ends at 17.
        const float x = float(10 + 9 * g);
        const GrRender2dRect r = GrDebug2dTestRect(1 + g);
        // Both edges move by the same half texel, so the sampled span stays 7 texels wide and 12
        // high.
        const float u0 = r.u0 + kDebug2dTexelU, u1 = r.u1 + kDebug2dTexelU;
        const float v0 = r.v0 + kDebug2dTexelV, v1 = r.v1 + kDebug2dTexelV;
        // The top row is 100 - 20 = 80 and the bottom row 80 - 12 = 68.
        const GrDebug2dTestPoint tl = {x, 80, u0, v0}, tr = {x + 7, 80, u1, v0};
        const GrDebug2dTestPoint bl = {x, 68, u0, v1}, br = {x + 7, 68, u1, v1};
        points.insert(points.end(), {tl, tr, bl, bl, tr, br});
    }
    GrDebug2dTestExpectAll(overlay->Vertices(GR_DEBUG_RENDER2D_TEXT), points, kDebug2dColor);
}

// Widths count the glyphs drawn: codes and characters without a glyph take
// no room.
TEST_F(GrDebugRender2dTest, TextWidthCountsTheDrawnGlyphs) {
    struct Case {
        const char16_t* text;
        uint32_t width;
    };
    // At 9 pixels a glyph, "^zq" measures 27 because its caret is drawn, while "^1x" measures 9.
    // This has to agree with what DrawText draws, and a null text counts as empty.
    const Case cases[] = {
        {u"^1x", 9}, {u"", 0}, {nullptr, 0}, {u"abc", 27}, {u"^^", 0}, {u"x^", 18}, {u"^zq", 27}, {u"\x01q", 9},
    };
    GrDebug2dTestPtr overlay = GrDebug2dTestMake();
    // A string cannot be built from null, so 99 marks that case in the failure message.
    for (const Case& c : cases)
        EXPECT_EQ(overlay->GetTextWidth(c.text), c.width) << (c.text ? std::u16string(c.text).size() : 99);
    EXPECT_EQ(overlay->GetLineHeight(), 13u);
}

// A line is a degenerate triangle (from, to, to); y grows downwards.
TEST_F(GrDebugRender2dTest, LinesAreDegenerateTriangles) {
    GrDebug2dTestPtr overlay = GrDebug2dTestMake();
    overlay->DrawLine(1, 2, 30, 40, kDebug2dColor);
    // The rows are 100 - 2 = 98 and 100 - 40 = 60; u runs from 0 at the start to 1 at the end.
    GrDebug2dTestExpectAll(overlay->Vertices(GR_DEBUG_RENDER2D_LINES),
                           {{1, 98, 0, 0}, {30, 60, 1, 0}, {30, 60, 1, 0}}, kDebug2dColor);
    EXPECT_EQ(overlay->Vertices(GR_DEBUG_RENDER2D_SOLID).Count(), 0u);
}

// A filled rectangle is two solid triangles. An outline is four lines, each a triangle with its
// end corner doubled as in DrawLine, running from the top left corner over the top right one and
// back to the start.
TEST_F(GrDebugRender2dTest, RectanglesAreFilledOrOutlined) {
    // Rows 20 and 60 flip to 80 and 40. The texture coordinates belong to the corner, so an
    // outline's edges carry them too, unlike the plain 0 to 1 of DrawLine.
    const GrDebug2dTestPoint tl = {10, 80, 0, 0}, tr = {50, 80, 1, 0};
    const GrDebug2dTestPoint bl = {10, 40, 0, 1}, br = {50, 40, 1, 1};
    struct Case {
        bool filled;
        EGrDebugRender2dSet set;
        std::vector<GrDebug2dTestPoint> points;
    };
    const Case cases[] = {
        {true, GR_DEBUG_RENDER2D_SOLID, {tl, tr, bl, bl, tr, br}},
        {false, GR_DEBUG_RENDER2D_LINES, {tl, tr, tr, tr, br, br, br, bl, bl, bl, tl, tl}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filled);
        GrDebug2dTestPtr overlay = GrDebug2dTestMake();
        overlay->DrawRect(10, 20, 50, 60, kDebug2dColor, c.filled);
        GrDebug2dTestExpectAll(overlay->Vertices(c.set), c.points, kDebug2dColor);
        // The other set must stay empty, or the rectangle would be drawn twice.
        EXPECT_EQ(overlay->Vertices(c.filled ? GR_DEBUG_RENDER2D_LINES : GR_DEBUG_RENDER2D_SOLID).Count(), 0u);
    }
}

// Triangles per slice: ceil(fraction x 24) points, at least 2, at most
// 24 (negative values), one triangle fewer; zero slices are skipped.
TEST_F(GrDebugRender2dTest, PieSlicesGetTheirSegments) {
    struct Case {
        std::vector<float> values;
        std::vector<uint32_t> triangles;  // per slice, in order
    };
    // The fraction is the value over the sum. {1, 1, 2} gives 6, 6 and 12 points, so 5, 5 and 11
    // triangles. In {1, 99} the first slice needs 0.24 points and is raised to 2. In {2, -1} the
    // sum is 1, so the first slice asks for 48 points and is cut to 24, and the second is raised
    // to 2. A sum of zero, as in {1, -1}, draws nothing.
    const Case cases[] = {
        {{0, 0, 0}, {}},
        {{1, 99}, {1, 23}},
        {{0, 1}, {0, 23}},
        {{1, 1, 2}, {5, 5, 11}},
        {{2, -1}, {23, 1}},
        {{1, -1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.size());
        GrDebug2dTestPtr overlay = GrDebug2dTestMake();
        std::vector<uint32_t> colors;
        // The slice's index goes into the colour, so each triangle can be traced to its slice.
        for (uint32_t j = 0; j < c.values.size(); ++j)
            colors.push_back(0xFF000000 + j);
        overlay->DrawPie(40, 30, 10, uint32_t(c.values.size()), c.values.data(), colors.data());
        const TFArray<GrDebugRender2dVertex>& solid = overlay->Vertices(GR_DEBUG_RENDER2D_SOLID);
        uint32_t at = 0;
        for (uint32_t j = 0; j < c.triangles.size(); ++j)
            for (uint32_t k = 0; k < 3 * c.triangles[j]; ++k, ++at) {
                ASSERT_LT(at, solid.Count());
                EXPECT_EQ(solid[at].color, colors[j]) << j;
            }
        // Catches triangles beyond the expected ones, such as those of a slice that should be
        // skipped.
        EXPECT_EQ(solid.Count(), at);
    }
}

// Around the unflipped centre from angle 0 clockwise on the screen (angles
// negative); the last point closes the circle.
TEST_F(GrDebugRender2dTest, PieRunsFromAngleZeroAroundTheCentre) {
    GrDebug2dTestPtr overlay = GrDebug2dTestMake();
    const float values[2] = {1, 3};
    const uint32_t colors[2] = {0xFFFF0000, 0xFF00FF00};
    overlay->DrawPie(40, 30, 10, 2, values, colors);
    const TFArray<GrDebugRender2dVertex>& solid = overlay->Vertices(GR_DEBUG_RENDER2D_SOLID);
    // A quarter takes 6 points and 5 triangles, three quarters take 18 points and 17 triangles.
    ASSERT_EQ(solid.Count(), 3u * (5 + 17));
    const float step = 0.5f * 3.1415927f / 5;  // a quarter over 5 triangles
    for (uint32_t t = 0; t < 5; ++t) {
        SCOPED_TRACE(t);
        // The first vertex of each triangle is the centre, the third the far point on the rim; t +
        // 1 steps lead there.
        GrDebug2dTestExpect(solid[3 * t], {40, 30, 0, 0}, colors[0]);
        GrDebug2dTestExpect(solid[3 * t + 2],
                            {40 + 10 * std::cos(-step * float(t + 1)), 30 + 10 * std::sin(-step * float(t + 1)), 0, 0},
                            colors[0]);
    }
    // Vertex 1 of the second slice's first triangle lies at minus 90 degrees, so y = 30 - 10 = 20.
    EXPECT_NEAR(solid[3 * 5 + 1].y, 20, 1e-4f);  // the second slice starts at a quarter
    EXPECT_NEAR(solid[solid.Count() - 1].x, 50, 1e-4f);
    EXPECT_NEAR(solid[solid.Count() - 1].y, 30, 1e-4f);
}

// Stored sizes, or the back buffer (1024 x 768) through the viewport.
TEST_F(GrDebugRender2dTest, SizesComeFromBeginOrTheBackBuffer) {
    struct Case {
        uint32_t width, height;
        float viewport[4];
        uint32_t expectedWidth, expectedHeight;
    };
    // The viewport's extent scales the back buffer: (0.5 - 0.25) x 1024 = 256 and (0.75 - 0.5) x
    // 768 = 192. Fractions are cut, not rounded: 0.3333 x 768 = 255.97 gives 255. Sizes passed to
    // Begin win over the viewport.
    const Case cases[] = {
        {0, 0, {0, 0, 0.5f, 1}, 512, 768},
        {0, 0, {0.25f, 0.5f, 0.5f, 0.75f}, 256, 192},
        {0, 0, {0, 0, 0.3333f, 0.3333f}, 341, 255},
        {300, 200, {0, 0, 0.5f, 0.5f}, 300, 200},
    };
    // One overlay serves all cases, so zeros must also replace a size stored by an earlier Begin.
    GrDebug2dTestPtr overlay = GrDebug2dTestMake();
    for (const Case& c : cases) {
        overlay->Begin(c.width, c.height, c.viewport);
        EXPECT_EQ(overlay->GetWidth(), c.expectedWidth);
        EXPECT_EQ(overlay->GetHeight(), c.expectedHeight);
    }
}

// Begin empties every array; drawing keeps to its own.
TEST_F(GrDebugRender2dTest, BeginEmptiesTheArrays) {
    GrDebug2dTestPtr overlay = GrDebug2dTestMake();
    overlay->DrawLine(0, 0, 1, 1, kDebug2dColor);
    overlay->DrawRect(0, 0, 1, 1, kDebug2dColor, true);
    overlay->DrawText(0, 0, u"a", kDebug2dColor);
    // Without this check, arrays that were never filled would pass as emptied.
    for (uint32_t set = 0; set < GR_DEBUG_RENDER2D_SETS; ++set)
        EXPECT_GT(overlay->Vertices(EGrDebugRender2dSet(set)).Count(), 0u);
    const float viewport[4] = {0, 0, 1, 1};
    overlay->Begin(10, 10, viewport);
    for (uint32_t set = 0; set < GR_DEBUG_RENDER2D_SETS; ++set)
        EXPECT_EQ(overlay->Vertices(EGrDebugRender2dSet(set)).Count(), 0u);
}

// Render projects the target's pixels onto (-1, 1); a target without area
// (the viewport's width 0 here) is not drawn and leaves the transforms.
TEST_F(GrDebugRender2dTest, RenderProjectsThePixels) {
    struct Case {
        float viewport[4];
        float xScale;  // of the projection's first row afterwards
    };
    // The first viewport is 512 pixels wide, so a pixel spans 2 / 512 of the range. The second has
    // equal x0 and x1 and must keep the 0.5 set below.
    const Case cases[] = {
        {{0, 0, 0.5f, 1}, 2.0f / 512},
        {{0.5f, 0, 0.5f, 1}, 0.5f},
    };
    GrDebug2dTestPtr overlay = GrDebug2dTestMake();
    for (const Case& c : cases) {
        GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
        // A scale that the overlay would not produce here, to tell an untouched projection from a
        // replaced one.
        GrTransScaleUniform(GR_TRANSFORM_PROJECTION, 0.5f);
        overlay->Begin(0, 0, c.viewport);
        overlay->DrawRect(0, 0, 10, 10, kDebug2dColor, true);
        overlay->Render();
        EXPECT_FLOAT_EQ(GrTransGetCurrent(GR_TRANSFORM_PROJECTION)->m[0][0], c.xScale) << c.viewport[0];
    }
    // The projection is kept outside the overlay and would otherwise carry over into later tests.
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    // What the draw made on the device goes with it.
    GrTextureRelease(std::exchange(m_device->m_whiteTexture, nullptr));
    // The member is cleared as its pointer is handed over, so the device keeps no pointer to a
    // released texture.
    GrTextureRelease(std::exchange(m_device->m_noiseTexture, nullptr));
}

// The model: three submodels in group 2, the text's caller value 1.
TEST_F(GrDebugRender2dTest, TheModelHoldsTheThreeSets) {
    GrDebug2dTestPtr overlay = GrDebug2dTestMake();
    CIGrModel* model = overlay->Model();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->m_submodel.Count(), 3u);
    EXPECT_EQ(model->Group(), 2u);
    // Submodels are indexed by EGrDebugRender2dSet: 2 is the text, 0 the solid triangles.
    EXPECT_EQ(model->m_submodel[2].callerValue, 1u);
    EXPECT_EQ(model->m_submodel[0].callerValue, 0u);
}

// Over the system's "Courier New": a cell plus 3 pixels a glyph, codes
// taking none, glyphs as tall as a line of the font.
TEST_F(GrDebugRender2dTest, TheDebugFontGivesTheCells) {
    // The overlay arrives with its reference, so there is no AddRef here as in GrDebug2dTestMake.
    std::unique_ptr<IGrDebugRender2d, GrDebug2dTestRelease> overlay(GrDebugRender2dCreate());
    const uint32_t cell = overlay->GetTextWidth(u"x");
    // A font that could not be made leaves a cell width of 0 and so exactly 3 pixels a glyph; more
    // proves that there is a font.
    EXPECT_GT(cell, 3u);
    EXPECT_EQ(overlay->GetTextWidth(u"^1x"), cell);
    EXPECT_EQ(overlay->GetTextWidth(u"ab"), 2 * cell);
    // The vertices and the model are reachable only through the concrete class, which is what
    // GrDebugRender2dCreate makes.
    auto* object = static_cast<CGrDebugRender2d*>(overlay.get());
    ASSERT_NE(object->Model(), nullptr);
    const float viewport[4] = {0, 0, 1, 1};
    object->Begin(kDebug2dWidth, kDebug2dHeight, viewport);
    object->DrawText(0, 0, u"M", kDebug2dColor);
    const TFArray<GrDebugRender2dVertex>& text = object->Vertices(GR_DEBUG_RENDER2D_TEXT);
    ASSERT_EQ(text.Count(), 6u);
    // Vertex 0 is the top left corner and vertex 2 the bottom left; y grows upwards after the
    // flip, so the difference is positive.
    const float height = text[0].y - text[2].y;
    // A range, because the exact height depends on the face the system supplies.
    EXPECT_GE(height, 10.0f);
    EXPECT_LE(height, 20.0f);
}

}  // namespace
