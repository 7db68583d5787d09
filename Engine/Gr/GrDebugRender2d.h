#pragma once
// The debug overlay: an immediate-mode drawer of lines, rectangles, pie
// charts and text in pixel coordinates of a viewport, for tools and debug
// views. Between Begin and Render the owner adds shapes; Render uploads them
// into three dynamic vertex sets of one model (solid triangles, lines, text)
// and draws it with an orthographic projection. Text uses the debug font
// ("Courier New", height 10) and takes colour codes: '^' and a hexadecimal
// digit picks a colour of the table (the given alpha stays), "^^" returns to
// the given colour. Coordinates are integer pixels with y growing
// downwards. Client context thread only; the reference count is a plain
// counter.

#include "Core/Platform/Common/Thread.h"

#include <cstdint>

class IGrDebugRender2d : public IRefCount {
public:
    // width, height: the target in pixels, 0 to take it from the device;
    // viewport: normalised x0, y0, x1, y1. Empties the vertex arrays.
    virtual void Begin(uint32_t width, uint32_t height, const float viewport[4]) = 0;
    // Does nothing; keeps its place among the operations.
    virtual void Unused(uint32_t a, uint32_t b, uint32_t c, uint32_t d) = 0;
    virtual void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color) = 0;
    // values and colors: sliceCount each. The centre is not flipped.
    virtual void DrawPie(int32_t x, int32_t y, float radius, uint32_t sliceCount, const float* values,
                         const uint32_t* colors) = 0;
    virtual void DrawRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color, bool filled) = 0;
    virtual void DrawText(int32_t x, int32_t y, const char16_t* text, uint32_t color) = 0;
    virtual void Render() = 0;
    virtual uint32_t GetHeight() const = 0;
    virtual uint32_t GetLineHeight() const = 0;
    virtual uint32_t GetTextWidth(const char16_t* text) const = 0;
    virtual uint32_t GetWidth() const = 0;
};

// A new overlay with one reference.
IGrDebugRender2d* GrDebugRender2dCreate();
