// The debug overlay over the debug font of the system's "Courier New".

#include "Engine/Gr/GrDebugRender2dInt.h"

namespace {

// The font in its texture; all zero when the texture cannot hold it.
GrDebugRender2dFont GrDebugRender2dMakeFont() {
    char16_t glyphs[GR_DEBUG_RENDER2D_GLYPHS];
    for (uint32_t i = 0; i < GR_DEBUG_RENDER2D_GLYPHS; ++i)
        glyphs[i] = char16_t(GR_DEBUG_RENDER2D_FIRST_GLYPH + i);
    GrDebugRender2dFont font = {};
    font.width = GR_DEBUG_RENDER2D_FONT_WIDTH;
    font.height = GR_DEBUG_RENDER2D_FONT_HEIGHT;
    const GrDebugFontDesc desc = {0, 1.0f, font.width, font.height, GR_DEBUG_RENDER2D_GLYPHS, glyphs};
    GrDebugFontMetrics metrics = {};
    font.texture = GrDebugFontCreateTexture("Courier New", GR_DEBUG_RENDER2D_FONT_SIZE, desc, font.rects, &metrics);
    font.cellWidth = metrics.cellWidth;
    // The rectangles of a font that failed part way are not kept.
    return font.texture ? font : GrDebugRender2dFont{};
}

}  // namespace

IGrDebugRender2d* GrDebugRender2dCreate() {
    IGrDebugRender2d* overlay = new CGrDebugRender2d(GrDebugRender2dMakeFont());
    overlay->AddRef();
    return overlay;
}
