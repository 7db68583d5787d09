// Glyph records of DejaVu Sans as FreeType renders it, quantised to the 16
// coverage levels, drawn back into a line.
#include "Engine/Gr/GrGlyph.h"
#include "Engine/Gr/GrGlyphHist.h"
#include "Engine/Gr/GrGlyphTestUtil.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The font has to be installed at this path; without it SetUp fails at FT_New_Face.
constexpr char GR_GLYPH_FT_FONT[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One character as FreeType draws it: its rows from the top of the line and
// its level indices.
struct GrGlyphFtGlyph {
    uint32_t top;
    uint32_t width;
    uint32_t height;
    std::vector<uint8_t> levels;
};

// The parameter is the pixel size. Each test instance has its own library and face.
class GrGlyphFreeTypeTest : public testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override {
        ASSERT_EQ(FT_Init_FreeType(&m_library), 0);
        ASSERT_EQ(FT_New_Face(m_library, GR_GLYPH_FT_FONT, 0, &m_face), 0);
        ASSERT_EQ(FT_Set_Pixel_Sizes(m_face, 0, GetParam()), 0);
    }
    // SetUp can stop halfway, so either handle may still be null. The face goes first, because
    // FT_Done_FreeType also destroys the faces of its library.
    void TearDown() override {
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }

    // Copies the pixels out of the face's glyph slot, which the next FT_Load_Char overwrites.
    GrGlyphFtGlyph Render(char16_t ch) const {
        EXPECT_EQ(FT_Load_Char(m_face, ch, FT_LOAD_RENDER), 0);
        const FT_Bitmap& bitmap = m_face->glyph->bitmap;
        const int ascender = int(m_face->size->metrics.ascender >> 6);
        // The ascender is in 1/64 pixels, hence the shift above, and bitmap_top counts up from the
        // baseline: ascender 15 and bitmap_top 12 put the glyph 3 rows down. A glyph rising above
        // the ascender is held at 0, as a negative number would wrap in the cast.
        GrGlyphFtGlyph glyph = {uint32_t(std::max(ascender - m_face->glyph->bitmap_top, 0)), bitmap.width,
                                bitmap.rows, {}};
        // Rows of the bitmap lie pitch bytes apart, which can be more than width; levels is packed
        // without gaps.
        for (uint32_t r = 0; r < bitmap.rows; ++r)
            for (uint32_t c = 0; c < bitmap.width; ++c)
                glyph.levels.push_back(GrGlyphTestQuantise(bitmap.buffer[r * bitmap.pitch + c]));
        return glyph;
    }

    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

TEST_P(GrGlyphFreeTypeTest, RecordsDrawWhatFreeTypeRendered) {
    const std::u16string text = u"Ag@%jWÅ";
    std::vector<GrGlyphFtGlyph> glyphs;
    std::vector<uint8_t> range;
    uint64_t pixels = 0;
    for (char16_t ch : text) {
        glyphs.push_back(Render(ch));
        const GrGlyphFtGlyph& g = glyphs.back();
        ASSERT_GT(g.width * g.height, 0u);
        const std::vector<uint8_t> record = GrGlyphTestEncode(g.top, g.width, g.height, g.levels);
        // Records follow each other without a separator, so the scan below has to find each start
        // from the length of the record before.
        range.insert(range.end(), record.begin(), record.end());
        pixels += g.width * g.height;
    }
    TFArray<uint32_t> offsets;
    ASSERT_TRUE(FntRangeScan(GrGlyphTestRange(range), uint32_t(text.size()), &offsets));
    ASSERT_EQ(offsets.Count(), text.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        SCOPED_TRACE(int(i));
        const GrGlyphFtGlyph& g = glyphs[i];
        FntGlyph entry = {};
        entry.offset = offsets[uint32_t(i)];
        const uint32_t lineHeight = g.top + g.height;
        // The line starts at 0, so the larger of pixel and destination is the pixel itself.
        std::vector<uint8_t> line(g.width * lineHeight);
        ASSERT_TRUE(FntGlyphDraw(entry, GrGlyphTestRange(range), line.data(), g.width,
                                 {0, 0, int32_t(g.width), int32_t(lineHeight)}));
        // The rows above the glyph stay clear, then its own rows follow.
        std::vector<uint8_t> want(g.width * g.top, 0);
        for (uint8_t level : g.levels)
            want.push_back(FNT_RLE_LEVELS[level]);
        EXPECT_EQ(line, want);
    }
    // The 256 counts must add up to the pixels of all glyphs, so none is missed or counted twice.
    FntHist hist;
    ASSERT_TRUE(hist.Build(GrGlyphTestRange(range)));
    uint64_t counted = 0;
    for (uint32_t v = 0; v < 256; ++v)
        counted += hist.Count(uint8_t(v));
    EXPECT_EQ(counted, pixels);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GrGlyphFreeTypeTest, testing::Values(9u, 16u, 30u));

}  // namespace
