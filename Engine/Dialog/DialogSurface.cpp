// Drawing on the 24-bit bitmap of a dialog paint.

#include "Engine/Dialog/Dialog.h"

#include <algorithm>

namespace {

// Right and bottom are exclusive, and pitch counts pixels. A rectangle wholly outside comes back
// empty or inverted, so loops over it run zero times.
WinRect SurfaceClip(const DlgSurface& surface, const WinRect& rect) {
    return {std::max(rect.left, 0), std::max(rect.top, 0),
            std::min(rect.right, int32_t(surface.pitch)), std::min(rect.bottom, int32_t(surface.height))};
}

// Drops pixels outside the surface, which is why frames, bevels and dots may pass rectangles that
// were never clipped.
void SurfaceBlendPixel(const DlgSurface& surface, int32_t x, int32_t y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= int32_t(surface.pitch) || y >= int32_t(surface.height))
        return;
    // Rows follow each other without padding, three bytes to a pixel, blue first: c = 0 takes the
    // low byte of the colour.
    uint8_t* p = surface.bits + (size_t(y) * surface.pitch + size_t(x)) * 3;
    const unsigned alpha = colour >> 24;
    for (unsigned c = 0; c < 3; ++c) {
        const unsigned source = (colour >> (8 * c)) & 0xFF;
        // Adding 128 rounds to nearest: source 1 at alpha 200 over 0 gives (200 + 128) / 255 = 1,
        // where plain division would give 0.
        p[c] = uint8_t((p[c] * (255 - alpha) + source * alpha + 128) / 255);
    }
}

// Adds delta to each colour channel, clamped; the alpha stays.
uint32_t SurfaceShade(uint32_t colour, int delta) {
    uint32_t result = colour & 0xFF000000;
    for (unsigned c = 0; c < 3; ++c) {
        const int value = std::clamp(int((colour >> (8 * c)) & 0xFF) + delta, 0, 255);
        result |= uint32_t(value) << (8 * c);
    }
    return result;
}

// The mask clears the bit that each channel's shift drops into the one below: 0x010000 becomes
// 0x008000 and then 0. The alpha is kept.
uint32_t SurfaceHalve(uint32_t colour) {
    return (colour & 0xFF000000) | ((colour >> 1) & 0x007F7F7F);
}

}  // namespace

void SurfaceFill(const DlgSurface& surface, uint32_t colour, const WinRect& rect) {
    const WinRect clip = SurfaceClip(surface, rect);
    for (int32_t y = clip.top; y < clip.bottom; ++y) {
        for (int32_t x = clip.left; x < clip.right; ++x)
            SurfaceBlendPixel(surface, x, y, colour);
    }
}

// The border lies inside the rectangle. Each pixel is visited once, so a translucent colour is not
// blended twice at the corners; a negative thickness draws nothing.
void SurfaceFrame(const DlgSurface& surface, uint32_t colour, const WinRect& rect, int thickness) {
    const int32_t t = std::max(0, thickness);
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        const bool band = y < rect.top + t || y >= rect.bottom - t;
        for (int32_t x = rect.left; x < rect.right; ++x) {
            if (band || x < rect.left + t || x >= rect.right - t)
                SurfaceBlendPixel(surface, x, y, colour);
        }
    }
}

void SurfaceBevel(const DlgSurface& surface, uint32_t face, const WinRect& rect, int highlightWidth,
                  int shadowWidth, int highlightDelta, int shadowDelta) {
    const uint32_t highlight = SurfaceShade(face, highlightDelta);
    const uint32_t shadow = SurfaceShade(face, shadowDelta);
    const uint32_t dark = SurfaceHalve(shadow);
    const int32_t h = highlightWidth;
    const int32_t s = shadowWidth;
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        for (int32_t x = rect.left; x < rect.right; ++x) {
            uint32_t colour = face;
            // The shadow is tested before the highlight and so takes the corners they share. Only
            // a shadow wider than one pixel gets the darker outermost line.
            if (y >= rect.bottom - s)
                colour = s > 1 && y == rect.bottom - 1 ? dark : shadow;
            else if (x >= rect.right - s)
                colour = s > 1 && x == rect.right - 1 ? dark : shadow;
            else if (y < rect.top + h || x < rect.left + h)
                colour = highlight;
            SurfaceBlendPixel(surface, x, y, colour);
        }
    }
}

void SurfaceDottedRect(const DlgSurface& surface, uint32_t colour, const WinRect& rect) {
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        for (int32_t x = rect.left; x < rect.right; ++x) {
            const bool edge = y == rect.top || y == rect.bottom - 1 || x == rect.left ||
                              x == rect.right - 1;
            // Counting from the rectangle's own corner keeps the pattern the same wherever the
            // rectangle stands, and keeps both terms non-negative for the remainder.
            if (edge && ((x - rect.left) + (y - rect.top)) % 2 == 1)
                SurfaceBlendPixel(surface, x, y, colour);
        }
    }
}

void SurfaceDrawText(const DlgSurface& surface, uint32_t colour, const WinRect& rect,
                     unsigned flags, const char* text) {
    if (!surface.window || !text)
        return;
    const unsigned font = SurfaceFont(surface, flags);
    const uint8_t bgr[3] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)};
    const unsigned lineFlags = flags & (TEXT_CENTER | TEXT_RIGHT | TEXT_VCENTER | TEXT_BOTTOM | TEXT_WRAP);
    CWindow& window = *surface.window;
    WinRect line = rect;
    const char* next = text;
    window.DrawTextLine(font, bgr, line, lineFlags, text, &next);
    if (!(flags & TEXT_WRAP))
        return;
    const int32_t step = int32_t(window.GetFontHeight(font) + window.GetLineGap(font));
    // Without the step check, a font of zero height would never bring line.top to the bottom.
    while (*next && step > 0) {
        line.top += step;
        if (line.top >= line.bottom)
            break;
        window.DrawTextLine(font, bgr, line, lineFlags, next, &next);
    }
}

// Rows are sizes, columns plain, bold and underlined; the larger size wins, and underline wins
// over bold. TEXT_LARGE with TEXT_UNDERLINE gives 2 * 3 + 2 = 8.
unsigned SurfaceFont(const DlgSurface& surface, unsigned flags) {
    const unsigned row = (flags & TEXT_LARGE) ? 2 : (flags & TEXT_MEDIUM) ? 1 : 0;
    const unsigned column = (flags & TEXT_UNDERLINE) ? 2 : (flags & TEXT_BOLD) ? 1 : 0;
    return surface.fonts[row * 3 + column];
}
