#pragma once
// Axis-aligned rectangles: minimum corner (x0, y0), maximum corner (x1, y1),
// of floats (world units) and of unsigned integers (cells, samples).

#include "Core/Basics/Math.h"

#include <algorithm>
#include <cstdint>

struct MathRect {
    float x0, y0, x1, y1;
    bool operator==(const MathRect&) const = default;
};

struct MathRectU {
    uint32_t x0, y0, x1, y1;
    bool operator==(const MathRectU&) const = default;
};

// The larger minimum and the smaller maximum corner; an empty result keeps a
// maximum below its minimum.
inline MathRect MathRectIntersect(const MathRect& a, const MathRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
            std::min(a.y1, b.y1)};
}

inline MathRectU MathRectIntersect(const MathRectU& a, const MathRectU& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
            std::min(a.y1, b.y1)};
}

// Empty when x0 >= x1 or y0 >= y1.
inline bool MathRectIsEmpty(const MathRectU& rect) {
    return rect.x0 >= rect.x1 || rect.y0 >= rect.y1;
}

// x0 <= x < x1 and y0 <= y < y1.
inline bool MathRectContainsPoint(const MathRect& rect, float x, float y) {
    return rect.x0 <= x && x < rect.x1 && rect.y0 <= y && y < rect.y1;
}
