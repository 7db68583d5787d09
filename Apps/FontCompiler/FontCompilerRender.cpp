// Drawing a range of characters with FreeType into glyph records: each
// glyph's rows from the top of the line, cut to the cell height and to what
// a record can hold, quantised to the 16 coverage levels.

#include "Apps/FontCompiler/FontCompiler.h"

#include "Engine/Gr/GrGlyphEncode.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace {

// Owns one FreeType library and one face while a range is drawn. AddGlyph relies on the face and
// the pixel size set in the constructor, so it may be called only when Ready() is true.
class CFontCompilerFace {
public:
    CFontCompilerFace(const std::string& path, uint32_t cellHeight) {
        if (FT_Init_FreeType(&m_library) || FT_New_Face(m_library, path.c_str(), 0, &m_face))
            return;
        // The largest pixel size whose line fits the cell.
        for (uint32_t size = cellHeight; size > 0; --size) {
            if (FT_Set_Pixel_Sizes(m_face, 0, size))
                return;
            const FT_Size_Metrics& metrics = m_face->size->metrics;
            // The metrics are in 64ths of a pixel, hence the shift. In a cell of 16, an ascender
            // of 960 and a descender of -256 give 1216 >> 6 = 19, so the next smaller size is
            // tried. Size 1 is taken even if its line is too tall.
            if (uint32_t((metrics.ascender - metrics.descender) >> 6) <= cellHeight || size == 1)
                break;
        }
        m_ready = true;
    }
    ~CFontCompilerFace() {
        // The constructor may return early and leave a handle null. The face goes first because it
        // belongs to the library.
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    CFontCompilerFace(const CFontCompilerFace&) = delete;
    CFontCompilerFace& operator=(const CFontCompilerFace&) = delete;

    bool Ready() const { return m_ready; }
    void AddGlyph(uint32_t code, uint32_t cellHeight, std::vector<uint8_t>* out) const;

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    bool m_ready = false;
};

void CFontCompilerFace::AddGlyph(uint32_t code, uint32_t cellHeight, std::vector<uint8_t>* out) const {
    const FT_UInt index = FT_Get_Char_Index(m_face, code);
    if (!index || FT_Load_Glyph(m_face, index, FT_LOAD_RENDER) ||
        m_face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        FntRleEncodeEmpty(out);
        return;
    }
    const FT_Bitmap& bitmap = m_face->glyph->bitmap;
    const int ascender = int(m_face->size->metrics.ascender >> 6);
    // With an ascender of 12, a bitmap_top of 9 starts the glyph at row 3. A bitmap_top of 14
    // gives top 0 and two skipped rows, so ink above the line is cut off, not moved down.
    const int top = std::clamp(ascender - m_face->glyph->bitmap_top, 0, int(FNT_RLE_MAX_TOP));
    const int skipped = std::max(m_face->glyph->bitmap_top - ascender, 0);  // rows above the line
    const int rows = std::min({int(bitmap.rows) - skipped, int(cellHeight) - top, int(FNT_RLE_MAX_SIDE)});
    const int width = std::min(int(bitmap.width), int(FNT_RLE_MAX_SIDE));
    // A glyph without pixels, such as a space, still gets a record, so that the records stay one
    // per character.
    if (rows <= 0 || width <= 0) {
        FntRleEncodeEmpty(out);
        return;
    }
    std::vector<uint8_t> coverage(size_t(rows) * width);
    // Bitmap rows lie pitch bytes apart, which can be more than the width; the copy packs them
    // tightly for the encoder.
    for (int r = 0; r < rows; ++r)
        std::copy_n(bitmap.buffer + (r + skipped) * bitmap.pitch, width, coverage.begin() + r * width);
    FntRleEncodeCoverage(uint32_t(top), uint32_t(width), uint32_t(rows), coverage.data(), out);
}

}  // namespace

bool FontCompilerRenderRange(const std::string& face, uint32_t cellHeight, uint32_t first,
                             uint32_t terminating, std::vector<uint8_t>* out, std::string* error) {
    const CFontCompilerFace drawer(face, cellHeight);
    if (!drawer.Ready()) {
        *error = "cannot open the face " + face;
        return false;
    }
    for (uint32_t code = first; code < terminating; ++code)
        drawer.AddGlyph(code, cellHeight, out);
    return true;
}
