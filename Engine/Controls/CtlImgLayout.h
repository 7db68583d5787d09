#pragma once
// The image control's geometry: where its quad goes in the frame, which
// part of the texture window it shows, the rectangle texture points map
// over, and its natural size within limits. Sizes without a usable aspect
// (a side 0, negative or not finite) keep no aspect: the quad fills the
// frame.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

struct CtlImgQuad {
    FrameRect rect;     // drawn, in frame units
    FrameRect mapRect;  // texture points (0, 0) to (1, 1) span it; enlarged when cropped
    Vec2 uvSize;
    Vec2 uvOrigin;
};

// A natural size as the control keeps it: a side that is negative or not
// finite becomes 0.
Vec2 CtlImgLayoutNaturalSize(Vec2 size);
// The quad of a frame of frameSize with the image's styles (CTL_IMG_STYLE_*).
CtlImgQuad CtlImgLayoutQuad(uint32_t style, Vec2 frameSize, Vec2 naturalSize, Vec2 uvSize, Vec2 uvOrigin);
// The natural size scaled down, aspect kept, to at most the maximum width,
// then to at most the maximum height.
Vec2 CtlImgLayoutNativeSize(Vec2 naturalSize, Vec2 maxSize);
// {u, v} over the rectangle to a frame point, v = 0 at the top, and back;
// (0, 0) back from a rectangle without width or height.
Vec2 CtlImgLayoutToFrame(const FrameRect& rect, Vec2 uv);
Vec2 CtlImgLayoutToTexture(const FrameRect& rect, Vec2 point);
