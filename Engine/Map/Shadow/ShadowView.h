#pragma once
// The geometry of the baked shadow window: where world points fall on the
// shadow map, how much of the view's frustum the window can hold, and the
// preference tables that size the window and the near shadows.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathTransform.h"
#include "Engine/Gr/GrTrans.h"

#include <cstdint>

// A rectangle of shadow-map samples, x1 and y1 exclusive.
struct ShadowRect {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
    bool operator==(const ShadowRect&) const = default;
};

struct ShadowSample {
    int32_t x;
    int32_t y;
};

// The sample of a world point (w = 1) under worldToShadow (rows of four,
// the point a row vector): floor(dims x (0.5 x' + 0.5)) across and
// floor(dims y x (0.5 - 0.5 y')) down, held to 0..dims (points off the map
// land on its border, never wrap).
ShadowSample ShadowToSample(const float worldToShadow[16], const int32_t shadowDims[2], const Vec3& point);
// The depth coordinate z' of the point.
float ShadowToDepth(const float worldToShadow[16], const Vec3& point);

// The baked shadows' projection of a part of the shadow plane, as the
// transform stacks make it (GrTransLookAt, GrTransOrtho, the device's
// matrices) without a device: the view from eye along dir with up,
// orthographic over rect (the view's x and y) with z' = the view's depth /
// depth; view times projection, a point taken as a row vector. Over the
// whole map it is the chunk's worldToShadow, and its depth column gives the
// samples' depths.
Matrix ShadowProjection(const Vec3& eye, const Vec3& dir, const Vec3& up, const GrRect& rect, float depth);

// The footprint of the part of the frustum (apex points[0], far corners
// points[1..4]) that fits the window, by bisection of the depth fraction
// k until the interval is at most 1/4096: a footprint wider than window -
// 64 or taller than window - 64 halves towards the apex. fraction receives
// the interval's upper end.
ShadowRect ShadowFitFootprint(const float worldToShadow[16], const int32_t shadowDims[2], const Vec3 points[5],
                              uint32_t windowSize, float* fraction);

// Whether rect lies inside the window of windowSize samples at origin (in
// 64-sample pages), half-open on both axes.
bool ShadowRectInWindow(const ShadowRect& rect, int32_t originX, int32_t originY, uint32_t windowSize);

// The preference ranges, and the texture stage the baked shadows are
// bound to.
enum : uint32_t {
    SHADOW_QUALITY_MAX = 4,
    SHADOW_DETAIL_MAX = 2,
    SHADOW_TEXTURE_STAGE = 5,
};

// The shadow quality's near shadows (MAP_PREF_SHADOWS, 0 to 4).
struct ShadowQuality {
    float nearSoftness;
    uint32_t nearMapSize;
    bool baked;      // baked shadows drawn
    bool near;       // the near shadow pass runs
    bool forceLargest;  // the window is 2,048 texels whatever the detail
};
// Values past 4 count as 4.
ShadowQuality ShadowQualityFor(uint32_t quality);
// The window's texels per side for a detail (MAP_PREF_SHADOW_DETAIL, 0 to
// 2; past 2 counts as 2) at a quality.
uint32_t ShadowWindowSizeFor(uint32_t detail, uint32_t quality);
