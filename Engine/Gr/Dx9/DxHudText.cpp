// The HUD's text textures: lines of text rendered white on black with the
// window layer's fonts ("Verdana" is DejaVu Sans there), then copied into a
// managed texture as white texels whose alpha is the rendered coverage.

#include "Core/Basics/Str.h"
#include "Engine/Gr/Dx9/DxHud.h"
#include "Kits/Win32/Win32.h"

#include <cstring>

namespace {

uint32_t DxHudTextHeight(uint32_t lines) {
    uint32_t height = 1;
    while (height < lines * DX_HUD_LINE_HEIGHT)
        height <<= 1;
    return height;
}

// The GDI side: a memory DC with the font and a DIB of the texture's size.
struct DxHudCanvas {
    HFONT font = nullptr;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HBITMAP oldBitmap = nullptr;
    HFONT oldFont = nullptr;
    uint8_t* bits = nullptr;  // rows of blue, green, red
    int32_t pitch = 0;
    bool selected = false;
};

bool DxHudOpenCanvas(DxHudCanvas* canvas, uint32_t height) {
    canvas->font = WinCreateFont({DX_HUD_LINE_HEIGHT, 0, false, "Verdana"});
    canvas->dc = WinCreateMemDc();
    canvas->bitmap = WinCreateDib(DX_HUD_TEXT_WIDTH, int32_t(height), &canvas->bits);
    if (!canvas->font || !canvas->dc || !canvas->bitmap)
        return false;
    canvas->pitch = (DX_HUD_TEXT_WIDTH * 3 + 3) & ~3;
    memset(canvas->bits, 0, size_t(canvas->pitch) * height);  // black
    canvas->oldBitmap = WinSelectBitmap(canvas->dc, canvas->bitmap);
    canvas->oldFont = WinSelectFont(canvas->dc, canvas->font);
    canvas->selected = true;
    return true;
}

void DxHudCloseCanvas(DxHudCanvas* canvas) {
    if (canvas->selected) {
        WinSelectBitmap(canvas->dc, canvas->oldBitmap);
        WinSelectFont(canvas->dc, canvas->oldFont);
    }
    if (canvas->bitmap)
        WinDeleteBitmap(canvas->bitmap);
    if (canvas->dc)
        WinDeleteDc(canvas->dc);
    if (canvas->font)
        WinDeleteFont(canvas->font);
}

void DxHudDrawLines(const DxHudCanvas& canvas, const char16_t* const* lines, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        char text[512];
        const unsigned bytes = StrUnicodeToUtf8(text, lines[i] ? lines[i] : u"", sizeof(text));
        WinExtTextOut(canvas.dc, 0, int32_t(i * DX_HUD_LINE_HEIGHT), TA_LEFT | TA_TOP, 0xFFFFFF,
                      nullptr, text, int32_t(bytes));
    }
}

// Every texel white, its alpha the red of the rendered pixel (zero where
// nothing was rendered).
void DxHudCopyCoverage(IDirect3DTexture9* texture, const DxHudCanvas& canvas, uint32_t height) {
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0)))
        return;
    for (uint32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
        const uint8_t* source = canvas.bits ? canvas.bits + size_t(y) * canvas.pitch : nullptr;
        for (uint32_t x = 0; x < DX_HUD_TEXT_WIDTH; ++x)
            row[x] = 0x00FFFFFFu | uint32_t(source ? source[x * 3 + 2] : 0) << 24;
    }
    texture->UnlockRect(0);
}

}  // namespace

void DxHudMakeText(IDirect3DDevice9* device, const char16_t* const* lines, uint32_t count,
                   DxHudText* text) {
    DxHudReleaseText(text);
    const uint32_t height = DxHudTextHeight(count);
    if (FAILED(device->CreateTexture(DX_HUD_TEXT_WIDTH, height, 1, 0, D3DFMT_A8R8G8B8,
                                     D3DPOOL_MANAGED, &text->texture, nullptr))) {
        text->texture = nullptr;
        return;
    }
    text->height = height;
    DxHudCanvas canvas;
    if (DxHudOpenCanvas(&canvas, height))
        DxHudDrawLines(canvas, lines, count);
    else
        canvas.bits = nullptr;
    DxHudCopyCoverage(text->texture, canvas, height);
    DxHudCloseCanvas(&canvas);
}

void DxHudReleaseText(DxHudText* text) {
    if (text->texture)
        text->texture->Release();
    text->texture = nullptr;
    text->height = 0;
}
