/*
 * Opens a font file through FreeType, wraps its face in a HarfBuzz font and shapes UTF-16 lines
 * with it. The constructor reports failure only through Ready(), which must be true before Shape
 * is called. Every Shape call refills the same buffer.
 */
#pragma once
// A FreeType face at a pixel size with its HarfBuzz font and one shaping
// buffer: the text benches' peer.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <string>

class CBenchHbFace {
public:
    CBenchHbFace(const char* path, unsigned pixels) {
        m_buffer = hb_buffer_create();
        if (FT_Init_FreeType(&m_library) || FT_New_Face(m_library, path, 0, &m_face) ||
            FT_Set_Pixel_Sizes(m_face, 0, pixels))
            return;
        // The font takes its own reference to the face, so the destructor releases both. It is
        // made after the pixel size is set because it takes its scale from the face at this
        // moment.
        m_font = hb_ft_font_create_referenced(m_face);
    }
    ~CBenchHbFace() {
        hb_buffer_destroy(m_buffer);
        hb_font_destroy(m_font);
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    CBenchHbFace(const CBenchHbFace&) = delete;
    CBenchHbFace& operator=(const CBenchHbFace&) = delete;

    bool Ready() const { return m_font != nullptr; }
    FT_Face Face() const { return m_face; }

    // Shapes the line; the glyphs stay in the buffer until the next call.
    unsigned Shape(const std::u16string& line, const hb_glyph_info_t** infos,
                   const hb_glyph_position_t** positions) {
        hb_buffer_clear_contents(m_buffer);
        hb_buffer_add_utf16(m_buffer, reinterpret_cast<const uint16_t*>(line.data()), int(line.size()), 0,
                            int(line.size()));
        // Clearing also dropped the direction, script and language, so they are guessed anew for
        // each line, from text that must already be in the buffer.
        hb_buffer_guess_segment_properties(m_buffer);
        hb_shape(m_font, m_buffer, nullptr, 0);
        unsigned count = 0;
        *infos = hb_buffer_get_glyph_infos(m_buffer, &count);
        *positions = hb_buffer_get_glyph_positions(m_buffer, &count);
        return count;
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    hb_font_t* m_font = nullptr;
    hb_buffer_t* m_buffer = nullptr;
};
