#pragma once
// The slider's arithmetic: values and fractions of a range, and where the
// track and the thumb lie in a frame of a given size. Frame coordinates,
// y up; along the x axis for a horizontal slider, the y axis for a vertical
// one.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlSlider.h"

#include <cstdint>

// The range as the slider keeps it: one with max < min is asserted and
// becomes the empty range {min, min}.
CtlSliderRange CtlSliderLayoutRange(CtlSliderRange range);
// max - min; 0 for an empty range.
int64_t CtlSliderLayoutSpan(CtlSliderRange range);
// The fraction clamped to [0, 1]; NaN gives 0.
float CtlSliderLayoutClamp(float fraction);
// min + round(fraction x (max - min)), halves up; min for an empty range.
int32_t CtlSliderLayoutValue(CtlSliderRange range, float fraction);
// (value - min) / (max - min) clamped to [0, 1]; 0 for an empty range.
float CtlSliderLayoutFraction(CtlSliderRange range, int32_t value);
// One step: 1 / (max - min); 0 for an empty range.
float CtlSliderLayoutStep(CtlSliderRange range);

// One measure of a slider: its frame size and metrics (a metric that is
// negative or no number counts as 0) and the thumb's travel along the axis,
// the frame's length less the thumb's, at least 0.
struct CtlSliderGeometry {
    bool vertical;
    Vec2 size;
    CtlSliderMetrics metrics;
    float travel;
};

CtlSliderGeometry CtlSliderLayoutMeasure(bool vertical, Vec2 size, const CtlSliderMetrics& metrics);
// The track: the full length, the track thickness centred across.
FrameRect CtlSliderLayoutTrack(const CtlSliderGeometry& geometry);
// The thumb at a fraction of the travel, centred across.
FrameRect CtlSliderLayoutThumb(const CtlSliderGeometry& geometry, float fraction);
bool CtlSliderLayoutContains(const FrameRect& rect, Vec2 point);
// A point's coordinate along the axis.
float CtlSliderLayoutAlong(const CtlSliderGeometry& geometry, Vec2 point);
// The thumb's centre along the axis at a fraction.
float CtlSliderLayoutCentre(const CtlSliderGeometry& geometry, float fraction);
// The fraction that puts the thumb's centre at a coordinate along the axis,
// clamped; `current` when the thumb has no travel.
float CtlSliderLayoutFractionAt(const CtlSliderGeometry& geometry, float along, float current);
// Across: the thicker of track and thumb; along: span x that x 0.5, at most
// SIZE_LIMIT.
Vec2 CtlSliderLayoutNaturalSize(bool vertical, const CtlSliderMetrics& metrics, int64_t span);
