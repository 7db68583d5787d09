#pragma once
// The game load scene (scene kinds 13 and 15): the full-screen frame shown
// while the client loads a map. The map's loading image sits in a border
// whose four strips start at random places drawn once per scene; below it
// a column holds the map name and the loading progress bar. The map comes
// with the view's broadcast FRAME_MSG_MAP_LOAD (the map id); a map id
// without a definition shows the id as the name, with no image. The scene
// takes no input. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// Children of the scene by child code.
enum : uint32_t {
    GL_FRAME_CHILD_COMPLETION = 0,  // the map-completion meter (not made in this client)
    GL_FRAME_CHILD_PROGRESS = 1,    // the loading progress bar
    GL_FRAME_CHILD_CORNER = 3,      // an empty text at the top left; none in a demonstration
    GL_FRAME_CHILD_NAME = 4,        // the map name
};

enum : uint32_t {
    GL_FRAME_ART_BORDER = 156854,    // the border's archive file id
    GL_FRAME_TEXT_MAP_ID = 49787,    // parameter 1: the map id
    GL_FRAME_MAP_FLAG_COMPLETION = 0x100,
};

inline constexpr float GL_FRAME_IMAGE_WIDTH = 1024;  // the loading image's art
inline constexpr float GL_FRAME_IMAGE_HEIGHT = 512;
inline constexpr float GL_FRAME_BORDER_THICKNESS = 32;
inline constexpr float GL_FRAME_BORDER_OUTSET = 12;   // how far the strips reach outside the image
inline constexpr float GL_FRAME_COLUMN_MIN_HEIGHT = 140;
inline constexpr float GL_FRAME_TOP_MARGIN = 20;
inline constexpr float GL_FRAME_PROGRESS_WIDTH = 640;

// The loading image's place in a scene rectangle whose column is
// columnHeight high: the free area above the column and below the top
// margin, filled by the image at its aspect and centred. An empty
// rectangle (all zero) when the area is not valid.
FrameRect GlFrameImageRect(const FrameRect& scene, float columnHeight);

void UiScnGameLoadProc(const FrameMsgHdr* hdr, void* param, void* out);
