#pragma once
// Bitmaps, device contexts and fonts of the Win32 layer.

#include "Kits/Win32/Win32Internal.h"

#include <ft2build.h>
#include FT_FREETYPE_H

struct CWinBitmap {
    int32_t width;
    int32_t height;
    int32_t pitch;  // bytes per row
    uint8_t* bits;
};

struct CWinFont {
    FT_Face face;
    int32_t ascent;  // pixels above the baseline
    int32_t descent; // pixels below it
    int32_t underlineOffset;    // below the baseline
    int32_t underlineThickness;
    bool underline;
};

struct CWinDc {
    HBITMAP bitmap;
    HFONT font;
};
