#pragma once
// Font test support: range data of boxes with known ink, range data of
// DejaVu Sans as FreeType renders it (quantised to the record levels), and
// range files written into a test folder.

#include "Engine/Gr/GrFontInt.h"
#include "Engine/Gr/GrGlyphTestUtil.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

inline constexpr char GR_FONT_TEST_FACE[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A record of a width x height block of full coverage, top rows down.
inline std::vector<uint8_t> GrFontTestBox(uint32_t top, uint32_t width, uint32_t height) {
    return GrGlyphTestEncode(top, width, height, std::vector<uint8_t>(width * height, 15));
}

// count records of the same box, back to back.
inline std::vector<uint8_t> GrFontTestBoxes(uint32_t count, uint32_t top, uint32_t width, uint32_t height) {
    const std::vector<uint8_t> box = GrFontTestBox(top, width, height);
    std::vector<uint8_t> range;
    for (uint32_t i = 0; i < count; ++i)
        range.insert(range.end(), box.begin(), box.end());
    return range;
}

inline std::u16string GrFontTestWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

inline bool GrFontTestWrite(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && written;
}

// One character as FreeType renders it, rows counted from the top of the
// line, with its level indices and its coverage after quantisation.
struct GrFontTestGlyph {
    uint32_t top;
    uint32_t width;
    uint32_t height;
    std::vector<uint8_t> levels;

    uint8_t Coverage(uint32_t x, uint32_t y) const { return FNT_RLE_LEVELS[levels[y * width + x]]; }
    std::vector<uint8_t> Record() const { return GrGlyphTestEncode(top, width, height, levels); }
};

// DejaVu Sans at a pixel size.
class CGrFontTestFace {
public:
    explicit CGrFontTestFace(uint32_t pixels) {
        m_ready = !FT_Init_FreeType(&m_library) && !FT_New_Face(m_library, GR_FONT_TEST_FACE, 0, &m_face) &&
                  !FT_Set_Pixel_Sizes(m_face, 0, pixels);
    }
    ~CGrFontTestFace() {
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    CGrFontTestFace(const CGrFontTestFace&) = delete;
    CGrFontTestFace& operator=(const CGrFontTestFace&) = delete;

    bool Ready() const { return m_ready; }
    // An empty bitmap (the space) becomes one clear pixel.
    GrFontTestGlyph Render(char16_t ch) const {
        GrFontTestGlyph glyph = {0, 1, 1, {0}};
        if (FT_Load_Char(m_face, ch, FT_LOAD_RENDER))
            return glyph;
        const FT_Bitmap& bitmap = m_face->glyph->bitmap;
        if (!bitmap.width || !bitmap.rows)
            return glyph;
        const int ascender = int(m_face->size->metrics.ascender >> 6);
        glyph = {uint32_t(std::max(ascender - m_face->glyph->bitmap_top, 0)), bitmap.width, bitmap.rows, {}};
        for (uint32_t r = 0; r < bitmap.rows; ++r)
            for (uint32_t c = 0; c < bitmap.width; ++c)
                glyph.levels.push_back(GrGlyphTestQuantise(bitmap.buffer[r * bitmap.pitch + c]));
        return glyph;
    }
    // The records of first..first + count - 1.
    std::vector<uint8_t> Range(char16_t first, uint32_t count) const {
        std::vector<uint8_t> range;
        for (uint32_t i = 0; i < count; ++i) {
            const std::vector<uint8_t> record = Render(char16_t(first + i)).Record();
            range.insert(range.end(), record.begin(), record.end());
        }
        return range;
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    bool m_ready = false;
};

struct GrFontTestDeleter {
    void operator()(CIGrFont* font) const { GrFontRelease(font); }
};
