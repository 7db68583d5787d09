/*
 * Maps world points to shadow-map samples, builds the matrix that does so, and works out how much
 * of the view frustum a window of limited size can cover. ShadowFitFootprint projects scaled-down
 * frustums through ShadowToSample until one fits, and ShadowRectInWindow tells whether such a
 * rectangle lies in a window at a given page origin. The functions keep no state; the two
 * preference tables are constant.
 */
#include "Engine/Map/Shadow/ShadowView.h"

#include "Engine/Map/Shadow/ShadowFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// Starting from 0..1 the interval reaches this width after exactly twelve halvings, which bounds
// the fitting loop.
constexpr float SHADOW_FIT_STOP = 1.0f / 4096;

float ShadowRowTimes(const float m[16], const Vec3& p, uint32_t column) {
    return p.x * m[column] + p.y * m[4 + column] + p.z * m[8 + column] + m[12 + column];
}

int32_t ShadowFloorClamped(float value, int32_t dims) {
    // Written as a negated comparison so that NaN also gives 0. Both limits are settled before the
    // conversion to int32_t, which is undefined for values out of its range.
    if (!(value > 0.0f))
        return 0;
    return value >= float(dims) ? dims : int32_t(std::floor(value));
}

// x1 and y1 end up as the largest samples added, not one past them.
void ShadowRectAdd(ShadowRect* rect, const ShadowSample& s) {
    rect->x0 = std::min(rect->x0, s.x);
    rect->y0 = std::min(rect->y0, s.y);
    rect->x1 = std::max(rect->x1, s.x);
    rect->y1 = std::max(rect->y1, s.y);
}

}  // namespace

ShadowSample ShadowToSample(const float worldToShadow[16], const int32_t shadowDims[2], const Vec3& point) {
    const float x = ShadowRowTimes(worldToShadow, point, 0);
    const float y = ShadowRowTimes(worldToShadow, point, 1);
    // The y axis flips: y' = 1 is row 0 and y' = -1 the bottom border. There is no division by w,
    // so the matrix must be affine.
    return {ShadowFloorClamped(float(shadowDims[0]) * (0.5f * x + 0.5f), shadowDims[0]),
            ShadowFloorClamped(float(shadowDims[1]) * (0.5f - 0.5f * y), shadowDims[1])};
}

float ShadowToDepth(const float worldToShadow[16], const Vec3& point) {
    return ShadowRowTimes(worldToShadow, point, 2);
}

Matrix ShadowProjection(const Vec3& eye, const Vec3& dir, const Vec3& up, const GrRect& rect, float depth) {
    // The look-at's axes (across, up, along the view), each row taken to the
    // orthographic range: x and y to -1..1 over the rect, z' = z / depth.
    const Vec3 along = MathNormalizeCopy(dir, 0.0f);
    // This order of the cross products keeps depth growing along the view. up must not be parallel
    // to dir, or the product has no direction.
    const Vec3 across = MathNormalizeCopy(MathCross(up, along), 0.0f);
    const Vec3 above = MathNormalizeCopy(MathCross(along, across), 0.0f);
    const float width = rect.x1 - rect.x0;
    const float height = rect.y1 - rect.y0;
    const struct {
        Vec3 axis;
        float scale;
        float offset;
    } columns[3] = {
        {across, 2.0f / width, -(rect.x0 + rect.x1) / width},
        {above, 2.0f / height, -(rect.y0 + rect.y1) / height},
        {along, 1.0f / depth, 0.0f},
    };
    Matrix m = {};
    for (unsigned j = 0; j < 3; ++j) {
        const Vec3 a = columns[j].axis * columns[j].scale;
        m.m[0][j] = a.x;
        m.m[1][j] = a.y;
        m.m[2][j] = a.z;
        // Takes the eye's subtraction into the matrix: a . (p - eye) + offset equals a . p +
        // (offset - a . eye).
        m.m[3][j] = columns[j].offset - MathDot(a, eye);
    }
    m.m[3][3] = 1.0f;
    return m;
}

ShadowRect ShadowFitFootprint(const float worldToShadow[16], const int32_t shadowDims[2], const Vec3 points[5],
                              uint32_t windowSize, float* fraction) {
    const ShadowSample apex = ShadowToSample(worldToShadow, shadowDims, points[0]);
    // One tile is kept spare because the origin moves in whole tiles: a footprint of 448 samples
    // starting 63 into a tile ends at 511, still inside a window of 512.
    const int32_t limit = int32_t(windowSize) - int32_t(SHADOW_TILE_DIM);
    float lo = 0.0f;
    float hi = 1.0f;
    ShadowRect rect = {apex.x, apex.y, apex.x, apex.y};
    while (hi - lo > SHADOW_FIT_STOP) {
        const float k = (lo + hi) * 0.5f;
        rect = {apex.x, apex.y, apex.x, apex.y};
        for (uint32_t i = 1; i < 5; ++i)
            ShadowRectAdd(&rect, ShadowToSample(worldToShadow, shadowDims, points[0] + (points[i] - points[0]) * k));
        if (rect.x1 - rect.x0 > limit || rect.y1 - rect.y0 > limit)
            hi = k;
        else
            lo = k;
    }
    *fraction = hi;
    // The rectangle belongs to the last k tried, which is hi or 1/4096 below it. When the whole
    // frustum fits, hi stays 1 and the rectangle is that of k = 4095/4096.
    return rect;
}

bool ShadowRectInWindow(const ShadowRect& rect, int32_t originX, int32_t originY, uint32_t windowSize) {
    const int32_t x0 = originX * int32_t(SHADOW_TILE_DIM);
    const int32_t y0 = originY * int32_t(SHADOW_TILE_DIM);
    const int32_t size = int32_t(windowSize);
    return rect.x0 >= x0 && rect.x1 < x0 + size && rect.y0 >= y0 && rect.y1 < y0 + size;
}

ShadowQuality ShadowQualityFor(uint32_t quality) {
    static constexpr ShadowQuality s_table[SHADOW_QUALITY_MAX + 1] = {
        {0.0f, 4, false, false, false},  {0.0f, 4, true, false, false},     {2.0f, 512, true, true, false},
        {1.5f, 1024, true, true, false}, {1.0f, 2048, true, true, true},
    };
    return s_table[std::min<uint32_t>(quality, SHADOW_QUALITY_MAX)];
}

uint32_t ShadowWindowSizeFor(uint32_t detail, uint32_t quality) {
    static constexpr uint32_t s_sizes[SHADOW_DETAIL_MAX + 1] = {512, 1024, 2048};
    // The quality outranks the detail: detail 0 gives 512 at quality 3 but 2,048 at quality 4.
    if (ShadowQualityFor(quality).forceLargest)
        return s_sizes[SHADOW_DETAIL_MAX];
    return s_sizes[std::min<uint32_t>(detail, SHADOW_DETAIL_MAX)];
}
