#include "Engine/Controls/CtlImgLayout.h"

#include "Engine/Controls/CtlImg.h"

#include <cmath>

namespace {

// Width over height; 0 when the size has none.
float CtlImgAspect(Vec2 size) {
    if (!(size.x > 0 && size.y > 0))
        return 0;
    const float aspect = size.x / size.y;
    return std::isfinite(aspect) ? aspect : 0;
}

// The quad keeps the artwork's aspect inside the frame, centred.
void CtlImgFit(CtlImgQuad& quad, Vec2 frame, float frameAspect, float artAspect) {
    if (artAspect > frameAspect) {
        const float height = frame.x / artAspect;
        const float y0 = (frame.y - height) / 2;
        quad.rect = {0, y0, frame.x, y0 + height};
    } else {
        const float width = frame.y * artAspect;
        const float x0 = (frame.x - width) / 2;
        quad.rect = {x0, 0, x0 + width, frame.y};
    }
    quad.mapRect = quad.rect;
}

// The quad fills the frame and the window loses what the frame cannot show
// of the artwork at its aspect. The window's origin is the frame's top-left
// corner: the uncropped rectangle is anchored there unless centred.
void CtlImgCrop(CtlImgQuad& quad, Vec2 frame, float frameAspect, float artAspect, bool centred) {
    if (artAspect > frameAspect) {
        const float kept = quad.uvSize.x * (frameAspect / artAspect);
        const float width = frame.y * artAspect;
        const float x0 = centred ? (frame.x - width) / 2 : 0;
        if (centred)
            quad.uvOrigin.x += (quad.uvSize.x - kept) / 2;
        quad.uvSize.x = kept;
        quad.mapRect = {x0, 0, x0 + width, frame.y};
    } else {
        const float kept = quad.uvSize.y * (artAspect / frameAspect);
        const float height = frame.x / artAspect;
        const float y0 = centred ? (frame.y - height) / 2 : frame.y - height;
        if (centred)
            quad.uvOrigin.y += (quad.uvSize.y - kept) / 2;
        quad.uvSize.y = kept;
        quad.mapRect = {0, y0, frame.x, y0 + height};
    }
}

}  // namespace

Vec2 CtlImgLayoutNaturalSize(Vec2 size) {
    const auto side = [](float value) { return std::isfinite(value) && value > 0 ? value : 0.0f; };
    return {side(size.x), side(size.y)};
}

CtlImgQuad CtlImgLayoutQuad(uint32_t style, Vec2 frameSize, Vec2 naturalSize, Vec2 uvSize, Vec2 uvOrigin) {
    const FrameRect whole = {0, 0, frameSize.x, frameSize.y};
    CtlImgQuad quad = {whole, whole, uvSize, uvOrigin};
    const float frameAspect = CtlImgAspect(frameSize);
    const float artAspect = CtlImgAspect(naturalSize);
    if (frameAspect == 0 || artAspect == 0)
        return quad;
    if (style & CTL_IMG_STYLE_FIT)
        CtlImgFit(quad, frameSize, frameAspect, artAspect);
    else if (style & (CTL_IMG_STYLE_CROP_CENTER | CTL_IMG_STYLE_CROP_ORIGIN))
        CtlImgCrop(quad, frameSize, frameAspect, artAspect, style & CTL_IMG_STYLE_CROP_CENTER);
    return quad;
}

Vec2 CtlImgLayoutNativeSize(Vec2 naturalSize, Vec2 maxSize) {
    Vec2 size = naturalSize;
    // Each test fails for a maximum that is not a number or negative; a side
    // above a maximum of 0 or more is above 0.
    if (size.x > maxSize.x && maxSize.x >= 0) {
        size.y *= maxSize.x / size.x;
        size.x = maxSize.x;
    }
    if (size.y > maxSize.y && maxSize.y >= 0) {
        size.x *= maxSize.y / size.y;
        size.y = maxSize.y;
    }
    return size;
}

Vec2 CtlImgLayoutToFrame(const FrameRect& rect, Vec2 uv) {
    return {rect.x0 + uv.x * (rect.x1 - rect.x0), rect.y0 + (1 - uv.y) * (rect.y1 - rect.y0)};
}

Vec2 CtlImgLayoutToTexture(const FrameRect& rect, Vec2 point) {
    const float width = rect.x1 - rect.x0, height = rect.y1 - rect.y0;
    if (!(width > 0 && height > 0))
        return {0, 0};
    return {(point.x - rect.x0) / width, 1 - (point.y - rect.y0) / height};
}
