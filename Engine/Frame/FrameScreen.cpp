// The UI screen: its size in UI units and the size of one screen pixel,
// from the window's client size and the font manager's UI scale; and the
// font manager's calls the frame system makes.

#include "Engine/Font/FontMgr.h"
#include "Engine/Frame/FrameInt.h"

#include <algorithm>

namespace {

constexpr float SCREEN_MIN_WIDTH = 1024.0f;
constexpr float SCREEN_MIN_HEIGHT = 768.0f;
constexpr float MAX_RAISED_HEIGHT = 76800.0f;
constexpr float MAX_RAISED_WIDTH = 102400.0f;

float s_width;
float s_height;
float s_pixel;
uint32_t s_window[2];  // the window size the screen was made from

}  // namespace

float FontMgrGetScale() {
    return FontMgrGetContext()->GetScaleFactor();
}

int32_t FontMgrGetScaleStep() {
    return FontMgrGetContext()->GetScale();
}

void FontMgrSetLanguage(uint32_t language) {
    FontMgrGetContext()->SetLanguage(language);
}

void FontMgrSetScaleStep(int32_t step) {
    FontMgrGetContext()->SetScale(step);
}

void FrameScreenSetWindowSize(uint32_t width, uint32_t height) {
    // A minimised window keeps the size it had; a new UI scale still counts.
    if (s_width > 0 && (!width || !height)) {
        width = s_window[0];
        height = s_window[1];
    }
    s_window[0] = width;
    s_window[1] = height;
    float w = float(width);
    float h = float(height);
    if (w < SCREEN_MIN_WIDTH) {
        if (w > 0)
            h = std::min(h / w * SCREEN_MIN_WIDTH, MAX_RAISED_HEIGHT);
        w = SCREEN_MIN_WIDTH;
    }
    if (h < SCREEN_MIN_HEIGHT) {
        if (h > 0)
            w = std::min(w / h * SCREEN_MIN_HEIGHT, MAX_RAISED_WIDTH);
        h = SCREEN_MIN_HEIGHT;
    }
    const float scale = FontMgrGetScale();
    s_pixel = scale > 0 ? 1.0f / scale : 1.0f;
    s_width = w * s_pixel;
    s_height = h * s_pixel;
}

void FrameScreenUpdate() {
    uint32_t width = 0;
    uint32_t height = 0;
    EvtGetWindowSize(&width, &height);
    FrameScreenSetWindowSize(width, height);
}

void FrameScreenReset() {
    s_width = s_height = s_pixel = 0;
    s_window[0] = s_window[1] = 0;
}

Vec2 FrameGetScreenSize() {
    return {s_width, s_height};
}

float FrameGetPixelSize() {
    return s_pixel;
}
