#pragma once
// The image control: one textured quad (a material with a texture window)
// at the artwork's natural size, optionally keeping its aspect ratio. It
// tells its parent about presses, hovering and drags on it once the owner
// enables the mouse on it (FrameEnableMouse); a new image takes none.
// A bottom class: it passes no message on. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

class CIGrMaterial;

// The create parameter (a pointer to it) and message 74's. The window runs
// from uvOrigin to uvOrigin + uvSize in texture coordinates, v from the
// top. A null material leaves a new image empty.
struct CtlImgRecord {
    CIGrMaterial* material;  // the control takes its own reference
    Vec2 uvSize;
    Vec2 uvOrigin;
    Vec2 naturalSize;
};

// Styles: keep the artwork's aspect ratio.
enum : uint32_t {
    CTL_IMG_STYLE_CROP_CENTER = 0x100,  // fill the frame, crop the window on both sides
    CTL_IMG_STYLE_CROP_ORIGIN = 0x200,  // fill the frame, crop the window's far side
    CTL_IMG_STYLE_FIT = 0x400,          // shrink the quad, centred in the frame
};

// Messages; param and out as noted.
enum : uint32_t {
    // param const Vec2* {u, v} over the quad, out Vec2* frame point.
    CTL_IMG_MSG_TEXTURE_TO_FRAME = 72,
    // param const Vec2* frame point, out Vec2* {u, v}; (0, 0) for a quad
    // without width or height.
    CTL_IMG_MSG_FRAME_TO_TEXTURE = 73,
    // param const CtlImgRecord*: the new material (null: none), window and
    // natural size.
    CTL_IMG_MSG_SET_IMAGE = 74,
};

// Notifications to the parent.
enum : uint32_t {
    CTL_IMG_NOTIFY_MOUSE_OVER = 3,  // param 1 entered, 0 left
    CTL_IMG_NOTIFY_MOUSE_DOWN = 4,  // param the button, data the FrameMouseMsg
    CTL_IMG_NOTIFY_DRAG = 5,        // a drag from it ended: param the effect, data the FrameDragMsg
};

inline constexpr uint32_t CTL_IMG_CONTENT_LAYER = 5;

void CtlImgFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
