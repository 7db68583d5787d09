#pragma once
// Cubic resampling of "ARGB 8888" images (rows without padding). The image
// tiles: samples beyond an edge wrap around to the opposite edge. Colour is
// weighted by alpha where the result is partly transparent.

#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

// The cubic weights of the samples k - 1, k, k + 1, k + 2 for the fraction
// t (0 <= t < 1) between samples k and k + 1; sharpness s gives the
// convolution kernel with parameter -s. They sum to 1.
float ImgScaleWeight0(float t, float sharpness);
float ImgScaleWeight1(float t, float sharpness);
float ImgScaleWeight2(float t, float sharpness);
float ImgScaleWeight3(float t, float sharpness);

// Resamples source into dest, through ImgScaleHalve when dest is a power of
// two on both sides and source exactly twice as large, else through
// ImgScaleGeneral.
void ImgScale(uint8_t* dest, ImgDims destSize, const uint8_t* source, ImgDims sourceSize, float sharpness);
// Any sizes.
void ImgScaleGeneral(uint8_t* dest, ImgDims destSize, const uint8_t* source, ImgDims sourceSize,
                     float sharpness);
// The 2:1 reduction of a power-of-two image: one fixed set of 16 weights.
void ImgScaleHalve(uint8_t* dest, ImgDims destSize, const uint8_t* source, float sharpness);
