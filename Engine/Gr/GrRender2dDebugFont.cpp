/*
 * Draws the glyphs with GDI into a 24-bit memory bitmap and turns its red channel into the alpha
 * of a white ARGB 4444 texture. The creating function selects bitmap and font into a memory DC,
 * derives the pad from the height of a space, lets the drawing pass fill the rectangles, then
 * converts the pixels. The canvas owns the GDI objects, so every return releases them.
 */
#include "Engine/Gr/GrRender2dInt.h"

#include "Core/Basics/MathRound.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrTexture.h"
#include "Kits/Win32/Win32.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

enum : unsigned { GR_DEBUG_FONT_FORMAT = 4 };  // ARGB 4444
inline constexpr uint32_t GR_DEBUG_FONT_TEXTURE_FLAGS = 0x840;

// The text output's objects of one texture.
struct GrDebugFontCanvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HFONT font = nullptr;
    // Points into the bitmap's own pixels, so it must not be read once the bitmap is deleted.
    uint8_t* bits = nullptr;

    ~GrDebugFontCanvas() {
        // The DC goes first: GDI does not delete a bitmap or font that is still selected into one.
        WinDeleteDc(dc);
        WinDeleteBitmap(bitmap);
        WinDeleteFont(font);
    }
};

// Leaves the UTF-8 form in utf8, which needs 8 bytes, so that the caller can draw the same string
// it measured.
bool GrDebugFontMeasure(HDC dc, char16_t glyph, char* utf8, int32_t* width, int32_t* height) {
    const char16_t text[2] = {glyph, 0};
    const int32_t bytes = int32_t(StrUnicodeToUtf8(utf8, text, 8));
    return WinGetTextExtentPoint(dc, utf8, bytes, width, height);
}

// The glyphs in rows, drawn white on black; false when a row does not fit
// the height.
bool GrDebugFontDraw(GrDebugFontCanvas* canvas, const GrDebugFontDesc& desc, uint32_t pad, GrRender2dRect* rects,
                     uint32_t* cellWidth) {
    int32_t x = int32_t(pad);
    int32_t y = 0;
    for (uint32_t i = 0; i < desc.glyphCount; ++i) {
        char utf8[8];
        int32_t width = 0;
        int32_t height = 0;
        if (!GrDebugFontMeasure(canvas->dc, desc.glyphs[i], utf8, &width, &height))
            return false;
        // The right pad has to fit too. With pad 5, glyph width 10 and texture width 60, x runs 5,
        // 25, 45; the third cell ends exactly at 60 and stays, the fourth wraps.
        if (x + int32_t(pad) + width > int32_t(desc.width)) {
            y += height + 1;
            x = int32_t(pad);
        }
        if (y + height > int32_t(desc.height)) {
            LogMsg(LOG_SEVERITY_ERROR, "The debug font does not fit %u x %u", desc.width, desc.height);
            return false;
        }
        WinExtTextOut(canvas->dc, x, y, 0, 0xFFFFFF, nullptr, utf8, int32_t(strlen(utf8)));
        // The rectangle takes in the pad on both sides, as fractions of the texture size.
        rects[i] = {float(x - int32_t(pad)) / float(desc.width), float(y) / float(desc.height),
                    float(x + int32_t(pad) + width) / float(desc.width), float(y + height) / float(desc.height)};
        *cellWidth = std::max(*cellWidth, uint32_t(width));
        // Two pads, this glyph's right and the next one's left, make neighbouring rectangles touch
        // without overlapping.
        x += width + 2 * int32_t(pad);
    }
    return true;
}

}  // namespace

uint16_t GrDebugFontTexel(uint8_t red) {
    // The low four bits drop out: 16 and 31 both give 0x1FFF, and 128 gives 0x8FFF.
    return red < 16 ? 0 : uint16_t((red / 16) << 12 | 0x0FFF);
}

CIGrTexture* GrDebugFontCreateTexture(const char* face, uint32_t pointSize, const GrDebugFontDesc& desc,
                                      GrRender2dRect* rects, GrDebugFontMetrics* metrics) {
    GrDebugFontCanvas canvas;
    canvas.dc = WinCreateMemDc();
    canvas.bitmap = WinCreateDib(int32_t(desc.width), int32_t(desc.height), &canvas.bits);
    // Points to pixels at 96 per inch times scale: 12 points at scale 1 give 12 * 96 / 72 = 16.
    // The minus sign asks GDI for character height, without internal leading.
    const int32_t height = -int32_t(std::lround(double(pointSize) * int32_t(desc.scale * 96.0f) / 72.0));
    canvas.font = WinCreateFont({height, desc.flags & GR_DEBUG_FONT_BOLD ? 700 : 400, false, face,
                                 (desc.flags & GR_DEBUG_FONT_ITALIC) != 0});
    if (!canvas.bitmap || !canvas.font) {
        LogMsg(LOG_SEVERITY_ERROR, "The debug font %s cannot be made", face ? face : "");
        return nullptr;
    }
    WinSelectBitmap(canvas.dc, canvas.bitmap);
    WinSelectFont(canvas.dc, canvas.font);
    char utf8[8];
    int32_t spaceWidth = 0;
    int32_t spaceHeight = 0;
    if (!GrDebugFontMeasure(canvas.dc, u' ', utf8, &spaceWidth, &spaceHeight)) {
        LogMsg(LOG_SEVERITY_ERROR, "GetTextExtent failed with %x", unsigned(errno));
        return nullptr;
    }
    *metrics = {MathCeilToUnsigned(float(spaceHeight) * 0.3f), 0};
    // Only ever raises cellWidth, hence the 0 set just before.
    if (!GrDebugFontDraw(&canvas, desc, metrics->pad, rects, &metrics->cellWidth))
        return nullptr;
    const ImgDims dims = {desc.width, desc.height};
    uint8_t** image = GrImageAlloc(GR_DEBUG_FONT_FORMAT, dims, 1);
    auto* texels = reinterpret_cast<uint16_t*>(image[0]);
    // DIB rows are padded to four bytes: width 33 has 99 bytes of pixels and a pitch of 100.
    // Pixels are stored blue, green, red, so red is at offset 2.
    const int32_t pitch = (int32_t(desc.width) * 3 + 3) & ~3;
    for (uint32_t y = 0; y < desc.height; ++y) {
        for (uint32_t x = 0; x < desc.width; ++x)
            texels[size_t(y) * desc.width + x] = GrDebugFontTexel(canvas.bits[size_t(y) * pitch + x * 3 + 2]);
    }
    return GrTextureCreate(image, GR_DEBUG_FONT_FORMAT, dims, 1, GR_DEBUG_FONT_TEXTURE_FLAGS,
                           GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
}
