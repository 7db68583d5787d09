/*
 * Converts between integer values, fractions of the thumb's travel and coordinates in the frame,
 * without keeping any state. A caller first measures a frame size and metrics into a geometry,
 * then passes that geometry to the functions that place the track and thumb or turn a cursor
 * coordinate back into a fraction. Orientation is settled in a few helpers, so the rest works
 * along and across one axis. Empty ranges and thumbs without travel are caught before any
 * division.
 */
#include "Engine/Controls/CtlSliderLayout.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"

#include <algorithm>

namespace {

float CtlSliderLayoutSize(float value) {
    // NaN fails the first comparison and infinity the second, so both become 0 like a negative
    // size.
    return value >= 0 && value <= SIZE_LIMIT ? value : 0;
}

// The thumb's length along the axis and across it.
float CtlSliderLayoutThumbAlong(const CtlSliderGeometry& g) {
    return g.vertical ? g.metrics.thumbHeight : g.metrics.thumbWidth;
}

float CtlSliderLayoutThumbAcross(const CtlSliderGeometry& g) {
    return g.vertical ? g.metrics.thumbWidth : g.metrics.thumbHeight;
}

// A rectangle from low to high along the axis, `thickness` thick, centred
// across.
FrameRect CtlSliderLayoutBand(const CtlSliderGeometry& g, float low, float high, float thickness) {
    const float mid = (g.vertical ? g.size.x : g.size.y) * 0.5f;
    // A track 4 thick in a frame 16 high runs from 6 to 10.
    const float a0 = mid - thickness * 0.5f, a1 = mid + thickness * 0.5f;
    return g.vertical ? FrameRect{a0, low, a1, high} : FrameRect{low, a0, high, a1};
}

}  // namespace

CtlSliderRange CtlSliderLayoutRange(CtlSliderRange range) {
    ASSERTMSG(range.min <= range.max, "range.min <= range.max");
    return range.min <= range.max ? range : CtlSliderRange{range.min, range.min};
}

int64_t CtlSliderLayoutSpan(CtlSliderRange range) {
    // Widened before subtracting, as the full int32_t range spans 4294967295.
    return range.max > range.min ? int64_t(range.max) - range.min : 0;
}

float CtlSliderLayoutClamp(float fraction) {
    return fraction > 1 ? 1.0f : fraction >= 0 ? fraction : 0.0f;
}

int32_t CtlSliderLayoutValue(CtlSliderRange range, float fraction) {
    const int64_t span = CtlSliderLayoutSpan(range);
    if (span == 0)
        return range.min;
    const uint32_t steps = MathRoundHalfUpToUnsigned(CtlSliderLayoutClamp(fraction) * float(span));
    // Added in 64 bits, then capped at max in case float rounding overshoots on large spans. For
    // {-10, 10}, 0.375 gives 7.5, rounded to 8, so -2.
    return int32_t(std::min<int64_t>(int64_t(range.min) + steps, range.max));
}

float CtlSliderLayoutFraction(CtlSliderRange range, int32_t value) {
    const int64_t span = CtlSliderLayoutSpan(range);
    if (span == 0)
        return 0;
    // Doubles keep the difference from overflowing and hold each int32_t exactly.
    return float(std::clamp((double(value) - range.min) / double(span), 0.0, 1.0));
}

float CtlSliderLayoutStep(CtlSliderRange range) {
    const int64_t span = CtlSliderLayoutSpan(range);
    return span ? float(1.0 / double(span)) : 0.0f;
}

CtlSliderGeometry CtlSliderLayoutMeasure(bool vertical, Vec2 size, const CtlSliderMetrics& metrics) {
    CtlSliderGeometry g{vertical, size, {}, 0};
    g.metrics = {CtlSliderLayoutSize(metrics.trackThickness), CtlSliderLayoutSize(metrics.thumbHeight),
                 CtlSliderLayoutSize(metrics.thumbWidth)};
    const float length = vertical ? size.y : size.x;
    // Needs the metrics cleaned above. A frame 108 long with a thumb of 8 leaves 100; one 6 long
    // leaves 0.
    g.travel = std::max(length - CtlSliderLayoutThumbAlong(g), 0.0f);
    return g;
}

FrameRect CtlSliderLayoutTrack(const CtlSliderGeometry& g) {
    return CtlSliderLayoutBand(g, 0, g.vertical ? g.size.y : g.size.x, g.metrics.trackThickness);
}

FrameRect CtlSliderLayoutThumb(const CtlSliderGeometry& g, float fraction) {
    const float low = g.travel * fraction;
    return CtlSliderLayoutBand(g, low, low + CtlSliderLayoutThumbAlong(g), CtlSliderLayoutThumbAcross(g));
}

bool CtlSliderLayoutContains(const FrameRect& r, Vec2 p) {
    // Half-open: a thumb from 0 to 8 contains 0 but not 8.
    return r.x0 <= p.x && p.x < r.x1 && r.y0 <= p.y && p.y < r.y1;
}

float CtlSliderLayoutAlong(const CtlSliderGeometry& g, Vec2 point) {
    return g.vertical ? point.y : point.x;
}

float CtlSliderLayoutCentre(const CtlSliderGeometry& g, float fraction) {
    return g.travel * fraction + CtlSliderLayoutThumbAlong(g) * 0.5f;
}

float CtlSliderLayoutFractionAt(const CtlSliderGeometry& g, float along, float current) {
    if (!(g.travel > 0))
        return current;
    // The inverse of CtlSliderLayoutCentre, clamped for cursors beyond the ends.
    return CtlSliderLayoutClamp((along - CtlSliderLayoutThumbAlong(g) * 0.5f) / g.travel);
}

Vec2 CtlSliderLayoutNaturalSize(bool vertical, const CtlSliderMetrics& metrics, int64_t span) {
    // Measured at size zero only to get cleaned metrics; the travel goes unused.
    const CtlSliderGeometry g = CtlSliderLayoutMeasure(vertical, {0, 0}, metrics);
    const float across = std::max(g.metrics.trackThickness, CtlSliderLayoutThumbAcross(g));
    // {0, 10} with a thickness of 16 gives 8 a step, 80 in all.
    const float along = std::min(float(span) * across * 0.5f, SIZE_LIMIT);
    return vertical ? Vec2{across, along} : Vec2{along, across};
}
