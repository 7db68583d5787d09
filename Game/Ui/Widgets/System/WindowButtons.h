#pragma once
// The window buttons: a row of three small image buttons drawn inside the
// game screen, packed against the row's right end. From the right: end the
// client, leave windowed full screen for a normal window, minimise the
// window. Every scene makes one row. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The row's children by child code.
enum : uint32_t {
    WINDOW_BUTTON_QUIT = 0,
    WINDOW_BUTTON_RESTORE = 1,  // leaves windowed full screen
    WINDOW_BUTTON_MINIMIZE = 2,
    WINDOW_BUTTONS = 3,
};

// A button's styles: the image pair it shows (pair 0 without either).
enum : uint32_t {
    WINDOW_BUTTON_STYLE_PAIR2 = 0x4000,
    WINDOW_BUTTON_STYLE_PAIR1 = 0x8000,
};

// The six images, 21 x 21 from the left of a 128 x 32 art file: of each
// pair the released look, then the pushed one.
enum : uint32_t {
    WINDOW_BUTTON_ART_FILE_ID = 0x102604E,
    WINDOW_BUTTON_IMAGES = 6,
    WINDOW_BUTTON_IMAGE_SIZE = 21,
    WINDOW_BUTTON_ART_WIDTH = 128,
    WINDOW_BUTTON_ART_HEIGHT = 32,
};

// Natural sizes: a button 20 x 20, the row its buttons, 5 apart, plus 10.
inline constexpr float WINDOW_BUTTON_SIZE = 20;
inline constexpr float WINDOW_BUTTON_GAP = 5;

// The row.
void WindowButtonsFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
// One button: a class over the toolkit's button, which presses it and
// tells its parent (notification 3). It shares one image list with every
// window button from the class's first use to its shutdown.
void WindowButtonProc(const FrameMsgHdr* hdr, void* param, void* out);
// The image a button of the style shows, released or pushed.
uint32_t WindowButtonImage(uint32_t style, bool pushed);
