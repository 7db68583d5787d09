// The debug overlay over the debug font of the system's "Courier New".

#include "Engine/Gr/GrDebugRender2dInt.h"

namespace {

enum : uint32_t { GR_DEBUG_RENDER2D_FONT_TRIES = 2 };  // the height, then twice the height

// The font in 256 x 128 texels, or in twice the height when the face's
// glyphs with their pads take more rows; all zero when neither holds it.
GrDebugRender2dFont GrDebugRender2dMakeFont() {
    char16_t glyphs[GR_DEBUG_RENDER2D_GLYPHS];
    for (uint32_t i = 0; i < GR_DEBUG_RENDER2D_GLYPHS; ++i)
        glyphs[i] = char16_t(GR_DEBUG_RENDER2D_FIRST_GLYPH + i);
    GrDebugRender2dFont font = {};
    for (uint32_t attempt = 0; attempt < GR_DEBUG_RENDER2D_FONT_TRIES && !font.texture; ++attempt) {
        font = {};
        font.width = GR_DEBUG_RENDER2D_FONT_WIDTH;
        font.height = GR_DEBUG_RENDER2D_FONT_HEIGHT << attempt;
        const GrDebugFontDesc desc = {0, 1.0f, font.width, font.height, GR_DEBUG_RENDER2D_GLYPHS, glyphs};
        GrDebugFontMetrics metrics = {};
        font.texture = GrDebugFontCreateTexture("Courier New", GR_DEBUG_RENDER2D_FONT_SIZE, desc, font.rects, &metrics);
        font.cellWidth = metrics.cellWidth;
    }
    // The rectangles of a font that failed part way are not kept.
    return font.texture ? font : GrDebugRender2dFont{};
}

}  // namespace

IGrDebugRender2d* GrDebugRender2dCreate() {
    IGrDebugRender2d* overlay = new CGrDebugRender2d(GrDebugRender2dMakeFont());
    overlay->AddRef();
    return overlay;
}
