#pragma once
// The quad the GL picture tests draw: green, half the target wide, at
// depth 0.5, with position, colour and one coordinate pair.

#include "Engine/Gr/GrFvf.h"

#include <cstdint>

struct DxGlQuadVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

inline constexpr DxGlQuadVertex kDxGlQuad[4] = {{-0.5f, -0.5f, 0.5f, 0xFF00FF00, 0, 1},
                                                {0.5f, -0.5f, 0.5f, 0xFF00FF00, 1, 1},
                                                {0.5f, 0.5f, 0.5f, 0xFF00FF00, 1, 0},
                                                {-0.5f, 0.5f, 0.5f, 0xFF00FF00, 0, 0}};
inline constexpr uint16_t kDxGlQuadIndices[6] = {0, 2, 1, 0, 3, 2};  // clockwise on the screen
inline constexpr uint32_t kDxGlQuadFormat = GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x100;
