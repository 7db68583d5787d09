#pragma once
// What the screen-edge trims share: the edge order (bottom, left, right,
// top), each edge's turn of its strip art (whose lower side lies on the
// screen edge and whose upper side faces the middle of the view) and one
// turned quad of a strip. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameContent.h"

#include <cstdint>

enum : uint32_t {
    GAME_PANEL_EDGE_BOTTOM = 0,
    GAME_PANEL_EDGE_LEFT = 1,
    GAME_PANEL_EDGE_RIGHT = 2,
    GAME_PANEL_EDGE_TOP = 3,
    GAME_PANEL_EDGES = 4,
};

// One strip before its turn: the model rectangle (y growing upward), the
// turn about its centre and the texture rectangle (u0, v0, u1, v1), v from
// the art's top.
struct GpnTrimmingQuad {
    FrameRect rect;
    float rotation;
    FrameRect texture;
};

// 0, -pi/2, +pi/2 and pi for the bottom, left, right and top edges; 0 for
// anything else.
float GpnTrimmingRotation(uint32_t edge);

// Adds the quad, moved by the paint rectangle's origin, to the frame's
// content through the caller's params (layer, material, colour and insets
// already set).
void GpnTrimmingAddQuad(uint32_t frameId, FrameContentParams params, const GpnTrimmingQuad& quad, Vec2 origin);
