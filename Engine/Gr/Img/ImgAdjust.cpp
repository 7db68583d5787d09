/*
 * Builds a 3 x 4 float colour matrix from adjustment parameters, turns it into 16.16 fixed point
 * and runs it over the levels of an image. ImgColorMatrixInit chains the step builders through
 * ImgColorMatrixConcat; ImgAdjust converts the finished matrix once and hands it to the pass found
 * for the format. The passes come back to ImgColorMatrixApply for the arithmetic on each colour.
 */
#include "Engine/Gr/Img/ImgAdjust.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <cmath>

namespace {

constexpr unsigned IMG_ADJUST_CHANNELS = 3;  // blue, green, red
constexpr unsigned IMG_ADJUST_OFFSET = 3;    // the column that multiplies 1

// The hue basis in the channel order blue, green, red: two chroma axes and
// the grey axis. Its inverse is its transpose.
constexpr float s_imgAdjustHueBasis[IMG_ADJUST_CHANNELS][IMG_ADJUST_CHANNELS] = {
    {0.707107f, 0.0f, -0.707107f},
    {-0.408248f, 0.816497f, -0.408248f},
    {0.57735f, 0.57735f, 0.57735f},
};

// The largest 16.16 value whose whole part is still 255, so the shift by 16 after clamping cannot
// spill into the next channel.
constexpr int64_t IMG_ADJUST_CLAMP = 0xFFFFFF;

}  // namespace

void ImgColorMatrixIdentity(ImgColorMatrix* matrix) {
    *matrix = {};
    for (unsigned row = 0; row < IMG_ADJUST_CHANNELS; ++row)
        matrix->m[row][row] = 1.0f;
}

void ImgColorMatrixConcat(ImgColorMatrix* matrix, const ImgColorMatrix& step) {
    // The copy is needed because matrix is overwritten while its old values are still being read.
    const ImgColorMatrix first = *matrix;
    for (unsigned row = 0; row < IMG_ADJUST_CHANNELS; ++row) {
        for (unsigned column = 0; column <= IMG_ADJUST_OFFSET; ++column) {
            // The implied fourth row of both matrices is (0, 0, 0, 1), so the step's own offset is
            // added once, in the last column. For 2x - 128 followed by x + 128 the offset is 128 +
            // 1 x -128 = 0.
            float sum = column == IMG_ADJUST_OFFSET ? step.m[row][IMG_ADJUST_OFFSET] : 0.0f;
            for (unsigned k = 0; k < IMG_ADJUST_CHANNELS; ++k)
                sum += step.m[row][k] * first.m[k][column];
            matrix->m[row][column] = sum;
        }
    }
}

void ImgColorMatrixContrast(ImgColorMatrix* step, float brightness, float contrast) {
    *step = {};
    for (unsigned row = 0; row < IMG_ADJUST_CHANNELS; ++row) {
        step->m[row][row] = contrast;
        // With brightness 0 and contrast 2 the offset is -128, so 96 becomes 192 - 128 = 64 and
        // 128 stays where it is.
        step->m[row][IMG_ADJUST_OFFSET] = (2.0f * brightness + 1.0f - contrast) * 128.0f;
    }
}

void ImgColorMatrixHue(ImgColorMatrix* step, float hue, float saturation, float value) {
    const float c = std::cos(hue);
    const float s = std::sin(hue);
    // The step inside the basis: chroma (u, w) turned and scaled, grey scaled.
    const float inBasis[IMG_ADJUST_CHANNELS][IMG_ADJUST_CHANNELS] = {
        {saturation * c, saturation * s, 0.0f},
        {-saturation * s, saturation * c, 0.0f},
        {0.0f, 0.0f, value},
    };
    const auto& basis = s_imgAdjustHueBasis;
    *step = {};
    for (unsigned row = 0; row < IMG_ADJUST_CHANNELS; ++row) {
        for (unsigned column = 0; column < IMG_ADJUST_CHANNELS; ++column) {
            float sum = 0.0f;
            // Computes transpose(basis) x inBasis x basis: into the chroma and grey axes, through
            // the step, and back. With saturation 0 and value 1 only i = j = 2 contributes,
            // 0.57735 squared or about 1/3 in every cell, so each channel becomes the average of
            // the three.
            for (unsigned i = 0; i < IMG_ADJUST_CHANNELS; ++i) {
                for (unsigned j = 0; j < IMG_ADJUST_CHANNELS; ++j)
                    sum += basis[i][row] * inBasis[i][j] * basis[j][column];
            }
            step->m[row][column] = sum;
        }
    }
}

void ImgColorMatrixInit(ImgColorMatrix* matrix, float brightness, float contrast, float hue, float saturation,
                        float value) {
    ImgColorMatrixIdentity(matrix);
    ImgColorMatrix step;
    if (brightness != 0.0f || contrast != 1.0f) {
        ImgColorMatrixContrast(&step, brightness, contrast);
        ImgColorMatrixConcat(matrix, step);
    }
    // Skipping a neutral step also keeps the matrix exact. The basis constants are rounded, so a
    // neutral hue step can give a diagonal just under 1, which truncates to 65535 and turns 255
    // into 254.
    if (hue != 0.0f || saturation != 1.0f || value != 1.0f) {
        ImgColorMatrixHue(&step, hue, saturation, value);
        ImgColorMatrixConcat(matrix, step);
    }
}

ImgColorMatrixFixed ImgColorMatrixToFixed(const ImgColorMatrix& matrix) {
    ImgColorMatrixFixed fixed;
    for (unsigned row = 0; row < IMG_ADJUST_CHANNELS; ++row) {
        for (unsigned column = 0; column <= IMG_ADJUST_OFFSET; ++column)
            fixed.m[row][column] = MathTruncToInt(matrix.m[row][column] * 65536.0f);
    }
    return fixed;
}

uint32_t ImgColorMatrixApply(const ImgColorMatrixFixed& matrix, uint32_t argb) {
    // 64 bits are needed because saturated matrix entries times 255 overflow 32 bits.
    const int64_t in[IMG_ADJUST_CHANNELS] = {argb & 0xFF, argb >> 8 & 0xFF, argb >> 16 & 0xFF};
    uint32_t out = argb & 0xFF000000;
    for (unsigned row = 0; row < IMG_ADJUST_CHANNELS; ++row) {
        int64_t sum = matrix.m[row][IMG_ADJUST_OFFSET];
        for (unsigned k = 0; k < IMG_ADJUST_CHANNELS; ++k)
            sum += int64_t(matrix.m[row][k]) * in[k];
        // Clamping has to come before the shift, while the sum is still signed. For 48 with an
        // offset of 64 the sum is 112 x 65536, which gives 112.
        sum = sum < 0 ? 0 : (sum > IMG_ADJUST_CLAMP ? IMG_ADJUST_CLAMP : sum);
        out |= uint32_t(sum >> 16) << (8 * row);
    }
    return out;
}

void ImgAdjust(uint8_t* const* bits, unsigned format, ImgDims dims, unsigned levels, const ImgColorMatrix* matrix) {
    ASSERT(ImgFmtClassify(format) & (IMG_FMT_COLOR | IMG_FMT_LUMINANCE));
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED));
    ASSERT(levels);
    ASSERT(matrix);
    const CAdjInterface* pass = ImgCvtFindAdj(format);
    ASSERT(pass);
    // Repeats the checks so that the image stays unchanged where execution goes on after a failed
    // assertion. A null bits array returns without asserting.
    if (!pass || !matrix || !bits)
        return;
    const ImgColorMatrixFixed fixed = ImgColorMatrixToFixed(*matrix);
    // Source and destination are the same level, so a pass must cope with working in place.
    for (unsigned level = 0; level < levels; ++level)
        pass->Adjust(bits[level], bits[level], ImgLevelDims(dims, level), fixed);
}
