/*
 * Keeps two mode numbers, both 0 at the start, whose setters share one bounds check, so each
 * getter answers a value below its mode count; a request to take a screenshot is only checked and
 * logged.
 */
#include "Game/Ui/Services/Screenshot/Screenshot.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

namespace {

uint32_t s_screenshotDetailMode;
uint32_t s_screenshotNameMode;

// A mode past the count changes nothing.
void ScreenshotSetModeOf(uint32_t* mode, uint32_t value, uint32_t modes, const char* assertion) {
    ASSERTMSG(value < modes, assertion);
    // Tested apart from the assertion, which may return: an out-of-range value then leaves the
    // stored mode as it was.
    if (value < modes)
        *mode = value;
}

}  // namespace

void ScreenshotTake(uint32_t flags) {
    ASSERTMSG(!((flags & SCREENSHOT_FLAG_STEREO) && (flags & SCREENSHOT_FLAG_HIGH_RES)),
              "!((flags & SCREENSHOT_FLAG_STEREO) && (flags & SCREENSHOT_FLAG_HIGH_RES))");
    LogMsg(LOG_SEVERITY_DEBUG, "Screenshot (flags 0x%x) not taken: no screenshot service.", flags);
}

uint32_t ScreenshotGetDetailMode() {
    return s_screenshotDetailMode;
}

void ScreenshotSetDetailMode(uint32_t mode) {
    ScreenshotSetModeOf(&s_screenshotDetailMode, mode, SCREENSHOT_DETAIL_MODES, "mode < SCREENSHOT_DETAIL_MODES");
}

uint32_t ScreenshotGetNameMode() {
    return s_screenshotNameMode;
}

void ScreenshotSetNameMode(uint32_t mode) {
    ScreenshotSetModeOf(&s_screenshotNameMode, mode, SCREENSHOT_FILENAME_MODES, "mode < SCREENSHOT_FILENAME_MODES");
}
