// Bitmaps, memory device contexts and copies to the X11 window.

#include "Kits/Win32/Win32Gdi.h"

#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>

namespace {

// Scales an 8-bit channel into the bits of a visual's colour mask.
unsigned long GdiChannel(uint8_t value, unsigned long mask) {
    // A zero mask has no set bit, so the search below would never find one.
    if (!mask)
        return 0;
    unsigned shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    // Takes the mask to be one unbroken run of bits. For mask 0xF800 the shift is 11 and max is
    // 31, so value 128 becomes 128 * 31 / 255 = 15, placed as 0x7800.
    const unsigned long max = mask >> shift;
    return ((unsigned long)value * max / 255) << shift;
}

// Sends width x height pixels, read through pixel(x, y) as 0xRRGGBB, to the
// window at (0, 0).
template <class FPixel>
bool GdiPutPixels(HWND window, int32_t width, int32_t height, FPixel pixel) {
    Display* display = WinDisplay();
    if (!window || !display || width <= 0 || height <= 0)
        return false;
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    // Created without pixels first, because Xlib works out bytes_per_line, which the allocation
    // below needs.
    XImage* image = XCreateImage(display, visual, unsigned(DefaultDepth(display, screen)), ZPixmap,
                                 0, nullptr, unsigned(width), unsigned(height), 32, 0);
    if (!image)
        return false;
    // Has to come from malloc, since XDestroyImage releases it with free.
    image->data = static_cast<char*>(malloc(size_t(image->bytes_per_line) * size_t(height)));
    if (!image->data) {
        XDestroyImage(image);
        return false;
    }
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t rgb = pixel(x, y);
            XPutPixel(image, x, y,
                      GdiChannel(uint8_t(rgb >> 16), visual->red_mask) |
                          GdiChannel(uint8_t(rgb >> 8), visual->green_mask) |
                          GdiChannel(uint8_t(rgb), visual->blue_mask));
        }
    }
    // Xlib has copied or sent the pixels when this returns, so the image can go at once. The
    // request may still wait in the output buffer until WinEndPaint flushes it.
    XPutImage(display, window->xid, window->gc, image, 0, 0, 0, 0, unsigned(width),
              unsigned(height));
    XDestroyImage(image);  // frees the pixels too
    return true;
}

}  // namespace

void WinBeginPaint(HWND window) {
    if (window)
        window->needsPaint = false;
}

void WinEndPaint(HWND) {
    if (Display* display = WinDisplay())
        XFlush(display);
}

// Rows are padded to four bytes: width 5 needs 15 bytes and gets a pitch of 16. The pixels start
// zeroed, that is black. The pointer handed out in bits belongs to the bitmap and dies with
// WinDeleteBitmap.
HBITMAP WinCreateDib(int32_t width, int32_t height, uint8_t** bits) {
    *bits = nullptr;
    if (width <= 0 || height <= 0)
        return nullptr;
    const int32_t pitch = (width * 3 + 3) & ~3;
    HBITMAP bitmap = new CWinBitmap{width, height, pitch,
                                    static_cast<uint8_t*>(calloc(size_t(pitch) * size_t(height), 1))};
    if (!bitmap->bits) {
        delete bitmap;
        return nullptr;
    }
    *bits = bitmap->bits;
    return bitmap;
}

void WinDeleteBitmap(HBITMAP bitmap) {
    if (!bitmap)
        return;
    free(bitmap->bits);
    delete bitmap;
}

// Starts with neither bitmap nor font, so drawing, measuring and WinBlit fail until they are
// selected.
HDC WinCreateMemDc() {
    return new CWinDc{};
}

// Leaves the selected bitmap and font alone; their owners delete them.
void WinDeleteDc(HDC dc) {
    delete dc;
}

// Answers the previous selection so that the caller can restore or delete it; ownership does not
// move.
HBITMAP WinSelectBitmap(HDC dc, HBITMAP bitmap) {
    if (!dc)
        return nullptr;
    HBITMAP old = dc->bitmap;
    dc->bitmap = bitmap;
    return old;
}

HFONT WinSelectFont(HDC dc, HFONT font) {
    if (!dc)
        return nullptr;
    HFONT old = dc->font;
    dc->font = font;
    return old;
}

// Copies from the top left corner, at most the size of the bitmap, so the reader below stays
// inside its rows.
bool WinBlit(HWND window, HDC source, int32_t width, int32_t height) {
    const HBITMAP bitmap = source ? source->bitmap : nullptr;
    if (!bitmap)
        return false;
    const int32_t w = width < bitmap->width ? width : bitmap->width;
    const int32_t h = height < bitmap->height ? height : bitmap->height;
    return GdiPutPixels(window, w, h, [bitmap](int32_t x, int32_t y) {
        const uint8_t* p = bitmap->bits + size_t(y) * size_t(bitmap->pitch) + size_t(x) * 3;
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    });
}

// Expects four bytes per pixel, blue first, with no padding between rows: at width 100, pixel (3,
// 2) starts at byte (2 * 100 + 3) * 4 = 812. The fourth byte is not read.
bool WinUpdateLayeredWindow(HWND window, const uint8_t* bits, int32_t width, int32_t height) {
    if (!bits)
        return false;
    // Premultiplied colour over black is the colour itself.
    return GdiPutPixels(window, width, height, [bits, width](int32_t x, int32_t y) {
        const uint8_t* p = bits + (size_t(y) * size_t(width) + size_t(x)) * 4;
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    });
}
