#pragma once
// A rectangle packer over one fixed sheet (a texture atlas): a binary tree
// of rectangles whose free leaves are split until one has exactly the size
// asked for, and whose freed leaves merge with free siblings again. One
// thread, or its owner's lock.

#include "Core/Platform/Common/Thread.h"

#include <cstdint>

namespace NRectSheet {

// A rectangle of the sheet: the packer's handle of one allocation.
struct Node;

struct Size {
    uint32_t width;
    uint32_t height;
};

// x1 and y1 are exclusive.
struct Rect {
    uint32_t x0;
    uint32_t y0;
    uint32_t x1;
    uint32_t y1;
};

}  // namespace NRectSheet

class IRectSheet : public IRefCount {
public:
    // A free rectangle of exactly size, written to *rect; null, with *rect
    // zeroed, when there is no room.
    virtual NRectSheet::Node* Allocate(NRectSheet::Size size, NRectSheet::Rect* rect) = 0;
    // Gives an allocated rectangle back; it merges with free neighbours.
    virtual void Free(NRectSheet::Node* node) = 0;
    // The size of the whole sheet.
    virtual void GetSize(NRectSheet::Size* size) const = 0;
    // Whether every texel is allocated.
    virtual bool IsFull() const = 0;
};

// An empty sheet of width x height with the caller's reference.
IRectSheet* RectSheetCreate(uint32_t width, uint32_t height);
