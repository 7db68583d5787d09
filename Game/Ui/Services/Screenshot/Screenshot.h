#pragma once
// The screenshot service as far as the UI root uses it: taking a
// screenshot and its two modes. Capturing comes with the screenshot
// service; until then a request is only checked. Client context thread
// only.

#include <cstdint>

// ScreenshotTake flags.
enum : uint32_t {
    SCREENSHOT_FLAG_RENDER = 0x1,  // passed on to the view's render request
    SCREENSHOT_FLAG_STEREO = 0x2,
    SCREENSHOT_FLAG_HIGH_RES = 0x4,
};

enum : uint32_t {
    SCREENSHOT_DETAIL_MODES = 2,    // 0 standard high detail, 1 raw settings
    SCREENSHOT_FILENAME_MODES = 2,  // 0 the player's position, 1 sequence numbers
};

// Stereo and high resolution together assert
// "!((flags & SCREENSHOT_FLAG_STEREO) && (flags & SCREENSHOT_FLAG_HIGH_RES))".
void ScreenshotTake(uint32_t flags);
uint32_t ScreenshotGetDetailMode();
// A mode of SCREENSHOT_DETAIL_MODES or more asserts and changes nothing.
void ScreenshotSetDetailMode(uint32_t mode);
uint32_t ScreenshotGetNameMode();
// A mode of SCREENSHOT_FILENAME_MODES or more asserts and changes nothing.
void ScreenshotSetNameMode(uint32_t mode);
