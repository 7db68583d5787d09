#pragma once
// Rectangles of unsigned cells or samples: x0 to x1 - 1 and y0 to y1 - 1.

#include <cstdint>

struct MathRect {
    uint32_t x0, y0, x1, y1;
    bool operator==(const MathRect&) const = default;
};

// Empty when x0 >= x1 or y0 >= y1.
inline bool MathRectIsEmpty(const MathRect& rect) {
    return rect.x0 >= rect.x1 || rect.y0 >= rect.y1;
}

// The larger minima and the smaller maxima; may be empty.
inline MathRect MathRectIntersect(const MathRect& a, const MathRect& b) {
    return {a.x0 > b.x0 ? a.x0 : b.x0, a.y0 > b.y0 ? a.y0 : b.y0, a.x1 < b.x1 ? a.x1 : b.x1,
            a.y1 < b.y1 ? a.y1 : b.y1};
}
