#pragma once
// The arithmetic of the cinema screen, free of the renderer: the picture's
// size and aspects, the framing bars of each framing mode and the
// perspective rectangle of a camera whose field of view spans the picture's
// diagonal. A picture of 0 pixels (or one whose size is not a number) has no
// aspect: it gets no framing and no projection.

// Framing modes (CIN_FRAMING_*): 1 and 2 letterbox to 2:1 with least bars
// of 0.05 (top) and 0.15 (bottom), 3 aims at 4:3; 2 always pillarboxes, 1
// and 3 only on a multi-display surface.

#include "Engine/Cinema/CinScreen.h"

#include <cstdint>

namespace Cinema {

// The least bars and the aspect a framing mode aims at.
struct SScreenFramingRules {
    float barBase;       // the least bar before the offset
    float barOffset;     // the top bar is base - offset, the bottom base + offset
    float targetAspect;  // width / height of the framed picture
};
SScreenFramingRules ScreenFramingRulesGet(uint32_t mode);
inline float ScreenMinimumTop(const SScreenFramingRules& rules) { return rules.barBase - rules.barOffset; }
inline float ScreenMinimumBottom(const SScreenFramingRules& rules) { return rules.barBase + rules.barOffset; }

inline constexpr CinRect SCREEN_FULL_VIEWPORT = {0.0f, 0.0f, 1.0f, 1.0f};

// The viewport of a display sub-rectangle in pixels of an output of that
// size: the whole output when the rectangle (or the output) is empty.
// fromDisplay tells which it was.
CinRect ScreenViewportFromDisplay(float x0, float y0, float x1, float y1, float outputWidth,
                                      float outputHeight, bool* fromDisplay);

struct SScreenPicture {
    float width;           // pixels
    float height;          // pixels
    float aspect;          // width / height
    float framedAspect;    // width / the height between the least bars
    float interfaceScale;  // min(1, width / 800, height / 600)
};
inline constexpr SScreenPicture SCREEN_INITIAL_PICTURE = {0.0f, 0.0f, 1.3f, 1.3f, 1.0f};

// Whether both sides are finite and above 0.
bool ScreenPictureHasArea(float width, float height);
// The picture of the viewport of an output of the metrics' size. The
// aspects and the interface scale of a picture without area keep the
// previous picture's values.
SScreenPicture ScreenPictureMeasure(const SScreenPicture& previous, float metricWidth, float metricHeight,
                                    const CinRect& viewport, const SScreenFramingRules& rules);

struct SScreenFraming {
    float left;  // bar sizes as fractions of the picture
    float top;
    float right;
    float bottom;
    float horizontalScale;  // widens the projection between pillarbox bars
    float pictureFraction;  // visible width fraction between pillarbox bars
};
inline constexpr SScreenFraming SCREEN_NO_FRAMING = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f};

// The bars of a mode over a picture; pillarboxOnDisplay says that the
// viewport came from a display sub-rectangle. No bars in mode 0 or for a
// picture without area.
SScreenFraming ScreenFramingCompute(uint32_t mode, float width, float height, bool pillarboxOnDisplay);
// Whether the framing draws its side bars.
inline bool ScreenFramingHasPillarbox(const SScreenFraming& framing) { return framing.left > 0.0f; }

// The cross-section at the far plane of a perspective whose field of view
// (radians) spans the diagonal of a viewport of the pixel size, widened by
// the horizontal scale. False, with nothing written, for a viewport without
// area, a negative field of view or one that is not a number.
struct SScreenFrustumRect {
    float halfWidth;
    float halfHeight;
};
bool ScreenProjectionRect(float fov, float farDepth, float viewportWidth, float viewportHeight,
                          float horizontalScale, SScreenFrustumRect* out);

}  // namespace Cinema
