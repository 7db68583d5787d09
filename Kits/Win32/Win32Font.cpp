// Fonts, text extents and text output with FreeType and DejaVu Sans (Sans
// Mono for "Courier New").

#include "Kits/Win32/Win32Gdi.h"

#include "Core/Platform/Common/Log.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

constexpr char FONT_CORE_PACKAGE[] = "fonts-dejavu-core";
constexpr char FONT_EXTRA_PACKAGE[] = "fonts-dejavu-extra";

// [mono][bold][italic]: the upright faces come with the core package, the
// oblique ones with the extra one.
constexpr WinFontFile s_fontFiles[2][2][2] = {
    {{{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", FONT_CORE_PACKAGE},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf", FONT_EXTRA_PACKAGE}},
     {{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", FONT_CORE_PACKAGE},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf", FONT_EXTRA_PACKAGE}}},
    {{{"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", FONT_CORE_PACKAGE},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Oblique.ttf", FONT_EXTRA_PACKAGE}},
     {{"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf", FONT_CORE_PACKAGE},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-BoldOblique.ttf", FONT_EXTRA_PACKAGE}}},
};

// The library is shared; creating and releasing faces is serialised.
std::mutex s_fontLock;
// Null until WinCreateFont first starts FreeType, then shared by all later faces; touched only
// under s_fontLock.
FT_Library s_fontLibrary;

// Length in bytes of the UTF-8 sequence at text, and its code point; a
// malformed byte counts as one character of that value.
unsigned FontDecode(const char* text, uint32_t* codePoint) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    // Lead bytes 0x80 to 0xC1 are continuation bytes or could only begin overlong forms, so they
    // get length 0 and take the malformed path below.
    unsigned length = p[0] < 0x80 ? 1 : p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC2 ? 2 : 0;
    uint32_t value = length == 4 ? p[0] & 7u : length == 3 ? p[0] & 15u : p[0] & 31u;
    if (length == 1)
        value = p[0];
    for (unsigned i = 1; i < length; ++i) {
        // A terminating zero fails this test too, so a sequence cut short by the end of the string
        // is dropped before anything past the zero is read.
        if ((p[i] & 0xC0) != 0x80) {
            length = 0;
            break;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 << 6 | 0x29 =
        // 0xE9.
        value = value << 6 | (p[i] & 63u);
    }
    if (!length) {
        *codePoint = p[0];
        return 1;
    }
    *codePoint = value;
    return length;
}

// Rounds the 26.6 fixed-point advance to whole pixels: 10.5 pixels is 672, and (672 + 32) >> 6
// gives 11. A glyph that fails to load counts as zero wide, just as WinExtTextOut leaves its pen
// in place for it.
int32_t FontAdvance(HFONT font, uint32_t codePoint) {
    if (FT_Load_Char(font->face, codePoint, FT_LOAD_DEFAULT))
        return 0;
    return int32_t((font->face->glyph->advance.x + 32) >> 6);
}

// Sets the pixel size: a negative height is the em height, a positive one
// the cell height (ascender plus descender).
bool FontSetSize(FT_Face face, int32_t height) {
    unsigned pixels = unsigned(height < 0 ? -height : height);
    // FreeType's descender is negative, so the difference is the full cell in font units. With
    // 2048 units per em, ascender 1900 and descender -500, a height of 24 becomes 24 * 2048 / 2400
    // = 20 pixels per em.
    if (height > 0 && face->ascender - face->descender > 0)
        pixels = unsigned(int64_t(height) * face->units_per_EM / (face->ascender - face->descender));
    return !FT_Set_Pixel_Sizes(face, 0, std::max(1u, pixels));
}

// Expects one coverage byte per pixel, as FT_LOAD_RENDER makes for these outline fonts. The clip
// must already lie inside the bitmap, because nothing else here bounds the writes. The low byte of
// the colour goes to p[0], which WinBlit reads as blue, so colours are 0xRRGGBB.
void FontBlendGlyph(HBITMAP target, const FT_Bitmap& glyph, int32_t left, int32_t top,
                    uint32_t colour, const WinRect& clip) {
    const uint8_t channel[3] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)};
    for (unsigned row = 0; row < glyph.rows; ++row) {
        const int32_t y = top + int32_t(row);
        if (y < clip.top || y >= clip.bottom)
            continue;
        for (unsigned column = 0; column < glyph.width; ++column) {
            const int32_t x = left + int32_t(column);
            const unsigned cover = glyph.buffer[int(row) * glyph.pitch + int(column)];
            if (x < clip.left || x >= clip.right || !cover)
                continue;
            uint8_t* p = target->bits + size_t(y) * size_t(target->pitch) + size_t(x) * 3;
            // The 127 rounds to nearest: white over black at cover 128 gives (255 * 128 + 127) /
            // 255 = 128, and full cover gives exactly the text colour.
            for (unsigned c = 0; c < 3; ++c)
                p[c] = uint8_t((p[c] * (255 - cover) + channel[c] * cover + 127) / 255);
        }
    }
}

// Fills the half-open span from left up to but not including right; as in FontBlendGlyph, the clip
// has to lie inside the bitmap.
void FontFillRow(HBITMAP target, int32_t left, int32_t right, int32_t y, uint32_t colour,
                 const WinRect& clip) {
    if (y < clip.top || y >= clip.bottom)
        return;
    for (int32_t x = std::max(left, clip.left); x < std::min(right, clip.right); ++x) {
        uint8_t* p = target->bits + size_t(y) * size_t(target->pitch) + size_t(x) * 3;
        p[0] = uint8_t(colour);
        p[1] = uint8_t(colour >> 8);
        p[2] = uint8_t(colour >> 16);
    }
}

}  // namespace

// Stays put on the terminating zero, so a caller's loop cannot step past the end of the string.
const char* WinCharNext(const char* text) {
    uint32_t ignored;
    return *text ? text + FontDecode(text, &ignored) : text;
}

WinFontFile WinGetFontFile(const WinFontDesc& desc) {
    const bool mono = desc.face && !strcmp(desc.face, "Courier New");
    return s_fontFiles[mono][desc.weight >= 600][desc.italic];
}

HFONT WinCreateFont(const WinFontDesc& desc) {
    std::lock_guard<std::mutex> hold(s_fontLock);
    // A failed start resets the pointer, so the next call tries again.
    if (!s_fontLibrary && FT_Init_FreeType(&s_fontLibrary)) {
        s_fontLibrary = nullptr;
        return nullptr;
    }
    FT_Face face = nullptr;
    const WinFontFile file = WinGetFontFile(desc);
    if (FT_New_Face(s_fontLibrary, file.path, 0, &face)) {
        LogMsg(LOG_SEVERITY_ERROR, "Cannot load the font %s (Debian package %s)", file.path, file.package);
        return nullptr;
    }
    if (!FontSetSize(face, desc.height)) {
        FT_Done_Face(face);
        return nullptr;
    }
    // These metrics are in 1/64 pixel. Ascent and descent round up so that no part of the cell is
    // cut off, while the underline values, scaled from font units, round to nearest and are kept
    // at one pixel or more. The negations turn FreeType's upward y into distances below the
    // baseline.
    const FT_Size_Metrics& metrics = face->size->metrics;
    const int32_t scale = int32_t(metrics.y_scale);
    return new CWinFont{
        face,
        int32_t((metrics.ascender + 63) >> 6),
        int32_t((-metrics.descender + 63) >> 6),
        std::max(1, int32_t((-FT_MulFix(face->underline_position, scale) + 32) >> 6)),
        std::max(1, int32_t((FT_MulFix(face->underline_thickness, scale) + 32) >> 6)),
        desc.underline};
}

// Accepts null. A device context keeps only the raw pointer, so select another font into it before
// deleting this one.
void WinDeleteFont(HFONT font) {
    if (!font)
        return;
    std::lock_guard<std::mutex> hold(s_fontLock);
    FT_Done_Face(font->face);
    delete font;
}

// Measures the whole text even past maxExtent; fit receives the bytes of the longest prefix that
// stays within it. Three ASCII characters 8 wide with maxExtent 20 give width 24 and fit 2. The
// fit pointer may be null, width may not; neither is written on failure.
bool WinGetTextExtentEx(HDC dc, const char* text, int32_t length, int32_t maxExtent,
                        int32_t* fit, int32_t* width) {
    HFONT font = dc ? dc->font : nullptr;
    if (!font || !text || length < 0)
        return false;
    int32_t extent = 0;
    int32_t fitting = 0;
    for (int32_t at = 0; at < length;) {
        uint32_t codePoint;
        const int32_t step = int32_t(FontDecode(text + at, &codePoint));
        extent += FontAdvance(font, codePoint);
        // A sequence decoded across the given length must not carry the position beyond it.
        at = std::min(length, at + step);
        if (extent <= maxExtent)
            fitting = at;
    }
    if (fit)
        *fit = fitting;
    *width = extent;
    return true;
}

bool WinGetTextExtentPoint(HDC dc, const char* text, int32_t length, int32_t* width, int32_t* height) {
    if (!WinGetTextExtentEx(dc, text, length, 0, nullptr, width))
        return false;
    *height = dc->font->ascent + dc->font->descent;
    return true;
}

bool WinExtTextOut(HDC dc, int32_t x, int32_t y, uint32_t align, uint32_t colour,
                   const WinRect* clip, const char* text, int32_t length) {
    HFONT font = dc ? dc->font : nullptr;
    HBITMAP target = dc ? dc->bitmap : nullptr;
    int32_t width = 0;
    if (!target || !WinGetTextExtentEx(dc, text, length, 0, nullptr, &width))
        return false;
    // Cutting the caller's clip down to the bitmap is what keeps the pixel writers in range. An
    // empty intersection draws nothing and still answers true.
    WinRect bounds{0, 0, target->width, target->height};
    if (clip)
        bounds = {std::max(bounds.left, clip->left), std::max(bounds.top, clip->top),
                  std::min(bounds.right, clip->right), std::min(bounds.bottom, clip->bottom)};
    // In Win32's values TA_CENTER contains the TA_RIGHT bit, so centring is compared in full and
    // tested first.
    int32_t pen = (align & TA_CENTER) == TA_CENTER ? x - width / 2
                  : (align & TA_RIGHT)             ? x - width
                                                   : x;
    const int32_t start = pen;
    const int32_t baseline = (align & TA_BOTTOM) ? y - font->descent : y + font->ascent;
    for (int32_t at = 0; at < length;) {
        uint32_t codePoint;
        at = std::min(length, at + int32_t(FontDecode(text + at, &codePoint)));
        if (FT_Load_Char(font->face, codePoint, FT_LOAD_RENDER))
            continue;
        const FT_GlyphSlot glyph = font->face->glyph;
        FontBlendGlyph(target, glyph->bitmap, pen + glyph->bitmap_left, baseline - glyph->bitmap_top,
                       colour, bounds);
        // The same rounding as in FontAdvance, so the text ends where the measured width said it
        // would.
        pen += int32_t((glyph->advance.x + 32) >> 6);
    }
    // Drawn last because its length is the distance the pen has travelled.
    for (int32_t row = 0; font->underline && row < font->underlineThickness; ++row)
        FontFillRow(target, start, pen, baseline + font->underlineOffset + row, colour, bounds);
    return true;
}
