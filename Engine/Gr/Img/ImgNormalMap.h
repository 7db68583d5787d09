#pragma once
// Normal maps from grey height maps. The map tiles: heights beyond an edge
// wrap around to the opposite edge.

#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

// Fills levels 0..levels-1 of dest ("ARGB 8888" or "XRGB 8888") from the
// levels of the same index of source ("L 8"), both without row padding;
// dims are level 0's, powers of two. The slope to the right goes to red,
// the slope downwards to green, each scaled by strength; blue holds the
// normal's upward part and alpha is 255.
void ImgNormalMapFromHeight(const uint8_t* const* source, uint8_t* const* dest, unsigned srcFormat,
                            unsigned destFormat, ImgDims dims, unsigned levels, float strength);
