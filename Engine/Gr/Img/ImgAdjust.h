#pragma once
// Colour adjustment of images in place: brightness, contrast, hue,
// saturation and value combine into one colour matrix, which a pass for the
// image's format applies to every pixel of every level (to the endpoints of
// DXT blocks). Alpha is never touched.

#include "Engine/Gr/Img/ImgCvt.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

// Rows give blue, green, red; the columns multiply blue, green, red and 1.
struct ImgColorMatrix {
    float m[3][4];
};

void ImgColorMatrixIdentity(ImgColorMatrix* matrix);
// Appends step: the result applies matrix first, then step.
void ImgColorMatrixConcat(ImgColorMatrix* matrix, const ImgColorMatrix& step);
// Each channel becomes contrast x channel + (2 brightness + 1 - contrast)
// x 128: a scale about mid-grey plus 256 x brightness.
void ImgColorMatrixContrast(ImgColorMatrix* step, float brightness, float contrast);
// Turns the chroma plane about the grey axis by hue radians and scales it
// by saturation; the grey component scales by value.
void ImgColorMatrixHue(ImgColorMatrix* step, float hue, float saturation, float value);
// The identity, then the contrast step unless brightness is 0 and contrast
// 1, then the hue step unless hue is 0 and saturation and value are 1.
void ImgColorMatrixInit(ImgColorMatrix* matrix, float brightness, float contrast, float hue, float saturation,
                        float value);

// Every value x 65536, truncated (saturating).
ImgColorMatrixFixed ImgColorMatrixToFixed(const ImgColorMatrix& matrix);
// The colour of an "ARGB 8888" pixel through the matrix: per channel the
// row's sum clamped to 0..0xFFFFFF, shifted right by 16. Alpha stays.
uint32_t ImgColorMatrixApply(const ImgColorMatrixFixed& matrix, uint32_t argb);

// Adjusts levels 0..levels-1 of an image of a colour or grey format; bits
// is a level-pointer array of tightly packed levels, dims are level 0's.
// Asserts for paletted formats and formats without a pass.
void ImgAdjust(uint8_t* const* bits, unsigned format, ImgDims dims, unsigned levels, const ImgColorMatrix* matrix);
