/*
 * Turns an output size, a viewport and a framing mode into aspects, bar fractions and a camera
 * rectangle, keeping no state between calls. ScreenFramingRulesGet feeds both the measuring and
 * the framing, and the horizontal scale from ScreenFramingCompute is an input of
 * ScreenProjectionRect. Sizes pass ScreenPictureHasArea before anything is divided by them.
 */
#include "Engine/Cinema/CinScreenLayout.h"

#include <algorithm>
#include <cmath>

namespace Cinema {

namespace {

constexpr float kWideBarBase = 0.1f;
constexpr float kWideBarOffset = 0.05f;
constexpr float kWideAspect = 2.0f;
constexpr float kClassicAspect = 1.333333f;
// A pillarbox that would hide less than this much of the width is not drawn.
constexpr float kPillarboxThreshold = 0.98f;
constexpr float kInterfaceWidth = 800.0f;
constexpr float kInterfaceHeight = 600.0f;

bool ScreenModeIsWide(uint32_t mode) {
    return mode == CIN_FRAMING_LETTERBOX || mode == CIN_FRAMING_WIDE;
}

bool ScreenModePillarboxes(uint32_t mode, bool pillarboxOnDisplay) {
    if (mode == CIN_FRAMING_WIDE)
        return true;
    return pillarboxOnDisplay && (mode == CIN_FRAMING_LETTERBOX || mode == CIN_FRAMING_PILLARBOX);
}

}  // namespace

SScreenFramingRules ScreenFramingRulesGet(uint32_t mode) {
    if (ScreenModeIsWide(mode))
        return {kWideBarBase, kWideBarOffset, kWideAspect};
    // Mode 0, mode 3 and unknown modes have no least bars, so their framed aspect equals the plain
    // aspect.
    return {0.0f, 0.0f, kClassicAspect};
}

CinRect ScreenViewportFromDisplay(float x0, float y0, float x1, float y1, float outputWidth,
                                      float outputHeight, bool* fromDisplay) {
    // Written as a negated comparison so that a coordinate that is not a number also counts as
    // empty.
    const bool empty = !(x1 > x0 && y1 > y0) || !ScreenPictureHasArea(outputWidth, outputHeight);
    *fromDisplay = !empty;
    if (empty)
        return SCREEN_FULL_VIEWPORT;
    // A display from x 1920 to 3840 on an output 5760 wide becomes 1/3 to 2/3.
    return {x0 / outputWidth, y0 / outputHeight, x1 / outputWidth, y1 / outputHeight};
}

bool ScreenPictureHasArea(float width, float height) {
    return std::isfinite(width) && std::isfinite(height) && width > 0.0f && height > 0.0f;
}

SScreenPicture ScreenPictureMeasure(const SScreenPicture& previous, float metricWidth, float metricHeight,
                                    const CinRect& viewport, const SScreenFramingRules& rules) {
    SScreenPicture picture = previous;
    picture.width = metricWidth * (viewport.right - viewport.left);
    picture.height = metricHeight * (viewport.bottom - viewport.top);
    if (!ScreenPictureHasArea(picture.width, picture.height))
        return picture;
    const float bars = ScreenMinimumTop(rules) + ScreenMinimumBottom(rules);
    picture.aspect = picture.width / picture.height;
    // The least bars take 0.2 of the height in the wide modes: 1600x900 gives 1600 / 720, about
    // 2.22, against a plain aspect of 1.78.
    picture.framedAspect = picture.width / (picture.height - picture.height * bars);
    picture.interfaceScale =
        std::min({1.0f, picture.width / kInterfaceWidth, picture.height / kInterfaceHeight});
    return picture;
}

SScreenFraming ScreenFramingCompute(uint32_t mode, float width, float height, bool pillarboxOnDisplay) {
    SScreenFraming framing = SCREEN_NO_FRAMING;
    if (mode == CIN_FRAMING_NONE || mode >= CIN_FRAMING_MODES || !ScreenPictureHasArea(width, height))
        return framing;
    const SScreenFramingRules rules = ScreenFramingRulesGet(mode);
    // The share of the height left over at the target aspect, halved for two bars. It is negative
    // for a picture wider than the target, and the maximum below then falls back to the least bar.
    // In mode 1, 800x600 gives 0.167, so top 0.117 and bottom 0.217.
    const float spare = (height - width / rules.targetAspect) / height / 2.0f;
    const float bar = std::max(spare, rules.barBase);
    framing.top = bar - rules.barOffset;
    framing.bottom = bar + rules.barOffset;
    const float minimumTop = ScreenMinimumTop(rules);
    const float minimumBottom = ScreenMinimumBottom(rules);
    if (framing.top > minimumTop || framing.bottom > minimumBottom)
        framing.horizontalScale = (framing.bottom - minimumBottom) + (framing.top - minimumTop) + 1.0f;
    if (!ScreenModePillarboxes(mode, pillarboxOnDisplay))
        return framing;
    const float visible = 1.0f - framing.top - framing.bottom;
    // The width that the target aspect needs at the visible height, as a share of the picture.
    // Mode 2 at 1600x900 leaves 0.8 of the height, so 0.8 * 900 * 2 / 1600 = 0.9.
    const float fraction = std::min(1.0f, visible * height * rules.targetAspect / width);
    framing.pictureFraction = fraction;
    if (fraction >= kPillarboxThreshold)
        return framing;
    framing.left = framing.right = (1.0f - fraction) / 2.0f;
    // Replaces the scale from the top and bottom bars. A fraction of 0.9 gives side bars of 0.05
    // and a scale of 1 / 0.9, about 1.11.
    framing.horizontalScale = 1.0f / (1.0f - 2.0f * framing.left);
    return framing;
}

bool ScreenProjectionRect(float fov, float farDepth, float viewportWidth, float viewportHeight,
                          float horizontalScale, SScreenFrustumRect* out) {
    if (!ScreenPictureHasArea(viewportWidth, viewportHeight) || !(fov >= 0.0f) || !std::isfinite(fov))
        return false;
    const float aspect = viewportWidth / viewportHeight;
    const float halfDiagonal = farDepth * std::tan(fov / 2.0f);
    // Splits the half diagonal by Pythagoras: at 4:3 the half height is 0.6 of it and the half
    // width 0.8. The width is derived from the scaled height, so the scale widens both sides and
    // keeps the aspect.
    out->halfHeight = halfDiagonal / std::sqrt(aspect * aspect + 1.0f) * horizontalScale;
    out->halfWidth = out->halfHeight * aspect;
    return true;
}

}  // namespace Cinema
