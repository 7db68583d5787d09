// The 8 x 8 inverse DCT in integers: the Loeffler-Ligtenberg-Moschytz
// factorisation with 13-bit constants, columns first (keeping 2 extra bits),
// then rows. Intermediates are 64-bit, so no coefficient can overflow them.

#include "Engine/Gr/Img/ImgJpegInt.h"

namespace {

constexpr int IMG_JPEG_CONST_BITS = 13;
constexpr int IMG_JPEG_PASS1_BITS = 2;
// Row results carry the constants' bits, the first pass's bits and the
// factor 8 of the two passes.
constexpr int IMG_JPEG_ROW_SHIFT = IMG_JPEG_CONST_BITS + IMG_JPEG_PASS1_BITS + 3;

constexpr int64_t ImgJpegFix(double value) {
    return int64_t(value * (1 << IMG_JPEG_CONST_BITS) + 0.5);
}

// With c(k) = cos(k pi / 16), each constant is sqrt(2) times a sum of them.
constexpr int64_t IMG_JPEG_F0298 = ImgJpegFix(0.298631336);  // -c1 + c3 + c5 - c7
constexpr int64_t IMG_JPEG_F0390 = ImgJpegFix(0.390180644);  // c3 - c5
constexpr int64_t IMG_JPEG_F0541 = ImgJpegFix(0.541196100);  // c6
constexpr int64_t IMG_JPEG_F0765 = ImgJpegFix(0.765366865);  // c2 - c6
constexpr int64_t IMG_JPEG_F0899 = ImgJpegFix(0.899976223);  // c3 - c7
constexpr int64_t IMG_JPEG_F1175 = ImgJpegFix(1.175875602);  // c3
constexpr int64_t IMG_JPEG_F1501 = ImgJpegFix(1.501321110);  // c1 + c3 - c5 - c7
constexpr int64_t IMG_JPEG_F1847 = ImgJpegFix(1.847759065);  // c2 + c6
constexpr int64_t IMG_JPEG_F1961 = ImgJpegFix(1.961570560);  // c3 + c5
constexpr int64_t IMG_JPEG_F2053 = ImgJpegFix(2.053119869);  // c1 + c3 - c5 + c7
constexpr int64_t IMG_JPEG_F2562 = ImgJpegFix(2.562915447);  // c1 + c3
constexpr int64_t IMG_JPEG_F3072 = ImgJpegFix(3.072711026);  // c1 + c3 + c5 - c7

// One 1-D transform of in[0], in[step], ... in[7 step]; out[k] holds the
// result scaled by 2^IMG_JPEG_CONST_BITS.
template <class T>
void ImgJpegIdct1d(const T* in, unsigned step, int64_t out[8]) {
    // Even part.
    const int64_t e2 = in[2 * step];
    const int64_t e6 = in[6 * step];
    const int64_t rotated = (e2 + e6) * IMG_JPEG_F0541;
    const int64_t even2 = rotated - e6 * IMG_JPEG_F1847;
    const int64_t even3 = rotated + e2 * IMG_JPEG_F0765;
    const int64_t even0 = (int64_t(in[0]) + in[4 * step]) * (1 << IMG_JPEG_CONST_BITS);
    const int64_t even1 = (int64_t(in[0]) - in[4 * step]) * (1 << IMG_JPEG_CONST_BITS);
    const int64_t sum10 = even0 + even3;
    const int64_t sum13 = even0 - even3;
    const int64_t sum11 = even1 + even2;
    const int64_t sum12 = even1 - even2;

    // Odd part.
    const int64_t o7 = in[7 * step];
    const int64_t o5 = in[5 * step];
    const int64_t o3 = in[3 * step];
    const int64_t o1 = in[step];
    const int64_t z5 = (o7 + o3 + o5 + o1) * IMG_JPEG_F1175;
    const int64_t z1 = -(o7 + o1) * IMG_JPEG_F0899;
    const int64_t z2 = -(o5 + o3) * IMG_JPEG_F2562;
    const int64_t z3 = z5 - (o7 + o3) * IMG_JPEG_F1961;
    const int64_t z4 = z5 - (o5 + o1) * IMG_JPEG_F0390;
    const int64_t odd0 = o7 * IMG_JPEG_F0298 + z1 + z3;
    const int64_t odd1 = o5 * IMG_JPEG_F2053 + z2 + z4;
    const int64_t odd2 = o3 * IMG_JPEG_F3072 + z2 + z3;
    const int64_t odd3 = o1 * IMG_JPEG_F1501 + z1 + z4;

    out[0] = sum10 + odd3;
    out[7] = sum10 - odd3;
    out[1] = sum11 + odd2;
    out[6] = sum11 - odd2;
    out[2] = sum12 + odd1;
    out[5] = sum12 - odd1;
    out[3] = sum13 + odd0;
    out[4] = sum13 - odd0;
}

int64_t ImgJpegDescale(int64_t value, int bits) {
    return (value + (int64_t(1) << (bits - 1))) >> bits;
}

uint8_t ImgJpegSample(int64_t value) {
    const int64_t sample = value + 128;
    return uint8_t(sample < 0 ? 0 : sample > 255 ? 255 : sample);
}

void ImgJpegIdctColumns(const int16_t coefs[JPEG_BLOCK], int32_t work[JPEG_BLOCK]) {
    for (unsigned column = 0; column < 8; ++column) {
        const int16_t* in = coefs + column;
        if (!(in[8] | in[16] | in[24] | in[32] | in[40] | in[48] | in[56])) {
            // Only the DC term: the same value all down the column.
            for (unsigned row = 0; row < 8; ++row)
                work[row * 8 + column] = int32_t(in[0]) * (1 << IMG_JPEG_PASS1_BITS);
            continue;
        }
        int64_t out[8];
        ImgJpegIdct1d(in, 8, out);
        for (unsigned row = 0; row < 8; ++row)
            work[row * 8 + column] = int32_t(ImgJpegDescale(out[row], IMG_JPEG_CONST_BITS - IMG_JPEG_PASS1_BITS));
    }
}

void ImgJpegIdctRows(const int32_t work[JPEG_BLOCK], uint8_t* out, uint32_t stride) {
    for (unsigned row = 0; row < 8; ++row, out += stride) {
        const int32_t* in = work + row * 8;
        if (!(in[1] | in[2] | in[3] | in[4] | in[5] | in[6] | in[7])) {
            const uint8_t sample = ImgJpegSample(ImgJpegDescale(in[0], IMG_JPEG_PASS1_BITS + 3));
            for (unsigned x = 0; x < 8; ++x)
                out[x] = sample;
            continue;
        }
        int64_t values[8];
        ImgJpegIdct1d(in, 1, values);
        for (unsigned x = 0; x < 8; ++x)
            out[x] = ImgJpegSample(ImgJpegDescale(values[x], IMG_JPEG_ROW_SHIFT));
    }
}

}  // namespace

void ImgJpegIdct(const int16_t coefs[JPEG_BLOCK], uint8_t* out, uint32_t stride) {
    int32_t work[JPEG_BLOCK];
    ImgJpegIdctColumns(coefs, work);
    ImgJpegIdctRows(work, out, stride);
}
