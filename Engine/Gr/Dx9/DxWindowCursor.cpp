// The game window's hardware cursor: a colour cursor built from the image
// and the hot spot that the client sets. The window's own cursor stays the
// invisible one it was made with; the colour cursor shows over it.

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dx9/DxContext.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Kits/Win32/Win32Display.h"

namespace {

struct DxCursorImage {
    uint32_t pixels[DDI_TEXDIMS_CURSOR_CX * DDI_TEXDIMS_CURSOR_CY];
    bool set;
};

DxCursorImage s_dxCursorImage;

// Destroying the cursor that shows leaves the window without one, as
// clearing the window's cursor does.
void DxCursorRelease(DxContext* context) {
    if (!context->cursor)
        return;
    WinDestroyCursor(context->cursor);
    context->cursor = nullptr;
}

const bool s_dxCursorHookInstalled = (DxDevSetHook(DX_HOOK_RELEASE_CURSOR, DxCursorRelease), true);

}  // namespace

uint32_t DxDevSetCursorImage(const void* bits, uint32_t format, uint32_t width, uint32_t height) {
    if (!bits) {
        s_dxCursorImage.set = false;
        return GR_RESULT_OK;
    }
    const bool fits = width == DDI_TEXDIMS_CURSOR_CX && height == DDI_TEXDIMS_CURSOR_CY;
    ASSERTMSG(fits, "dims.x == DDI_TEXDIMS_CURSOR_CX && dims.y == DDI_TEXDIMS_CURSOR_CY");
    if (!fits)
        return GR_RESULT_OK;
    uint8_t* const dest[] = {reinterpret_cast<uint8_t*>(s_dxCursorImage.pixels)};
    const uint8_t* const source[] = {static_cast<const uint8_t*>(bits)};
    // A failed conversion wrote nothing: no image then.
    s_dxCursorImage.set = ImgBltFull(dest, GR_FORMAT_ARGB_8888, nullptr, source, format, nullptr,
                                     {DDI_TEXDIMS_CURSOR_CX, DDI_TEXDIMS_CURSOR_CY}, 1, 0, nullptr);
    return GR_RESULT_OK;
}

void DxDevSetCursorHotspot(DxContext* context, int32_t x, int32_t y) {
    context->cursorHotX = x;
    context->cursorHotY = y;
    DxDevUpdateCursor(context);
}

const uint32_t* DxDevGetCursorImage() {
    return s_dxCursorImage.set ? s_dxCursorImage.pixels : nullptr;
}

void DxDevUpdateCursor(DxContext* context) {
    DxCursorRelease(context);
    if (!s_dxCursorImage.set)
        return;
    context->cursor = WinCreateColorCursor(s_dxCursorImage.pixels, DDI_TEXDIMS_CURSOR_CX,
                                           DDI_TEXDIMS_CURSOR_CY, context->cursorHotX,
                                           context->cursorHotY);
    DxDevShowCursor(context);
}

void DxDevShowCursor(DxContext* context) {
    if (context->cursor)
        WinSetWindowCursor(context->devWindow, context->cursor);
}
