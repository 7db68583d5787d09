#pragma once
// An axis-aligned rectangle of the plane, x0 <= x1 and y0 <= y1 when valid.

struct AreaRect {
    float x0, y0, x1, y1;
};
