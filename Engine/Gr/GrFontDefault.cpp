// The built-in font: DejaVu Sans glyphs from '!' in an 18 x 21 cell, held
// in the program (GrFontDefaultData.h, written by the font compiler).

#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrFontDefaultData.h"

CIGrFont* GrFontCreateDefault() {
    CIGrFont* font = GrFontCreate(false, GR_FONT_DEFAULT_WIDTH, GR_FONT_DEFAULT_HEIGHT);
    GrFontAddMemoryRange(font, GR_FONT_DEFAULT_FIRST, GR_FONT_DEFAULT_DATA, uint32_t(sizeof(GR_FONT_DEFAULT_DATA)));
    return font;
}
