#pragma once
// The list background: a textured tile behind a list area whose shader
// follows how much of the tile the frame covers (the coverage glides when
// the list grows or shrinks). Create it with ListBackgroundProc and a set-up
// record, or set it up later with message 73. It takes no mouse input.
// Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    LIST_BACKGROUND_MSG_SET_UP = 73,  // param const ListBackgroundRecord*
};

struct ListBackgroundRecord {
    const char16_t* textures[3];  // art file names
    float tileWidth;
    float tileHeight;
    float start;  // the coverage at the start; below 0.01 it jumps
};

// The coverage the frame's size asks for on each axis, in 0..1 (0 for a
// tile without a positive size).
float ListBackgroundCoverage(float frameExtent, float tileExtent);

void ListBackgroundProc(const FrameMsgHdr* hdr, void* param, void* out);
