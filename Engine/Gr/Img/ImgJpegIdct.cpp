// The 8 x 8 inverse DCT in integers: the Loeffler-Ligtenberg-Moschytz
// factorisation with 13-bit constants, columns first (keeping 2 extra bits),
// then rows, eight columns or rows at once in SSE2 lanes. Products are
// summed in pairs (_mm_madd_epi16) in 32 bits; the columns' results are
// saturated to 16 bits. Coefficients a baseline encoder can give never
// reach either limit, and nothing else can overflow.

#include "Engine/Gr/Img/ImgJpegInt.h"

#include <emmintrin.h>

// At every level of optimisation the helpers below are inlined, so that the
// sixteen rows and columns stay in registers across the two passes.
#define IMG_JPEG_IDCT_INLINE [[gnu::always_inline]] inline

namespace {

constexpr int IMG_JPEG_CONST_BITS = 13;
constexpr int IMG_JPEG_PASS1_BITS = 2;
// Row results carry the constants' bits, the first pass's bits and the
// factor 8 of the two passes.
constexpr int IMG_JPEG_ROW_SHIFT = IMG_JPEG_CONST_BITS + IMG_JPEG_PASS1_BITS + 3;

constexpr int16_t ImgJpegFix(double value) {
    return int16_t(value * (1 << IMG_JPEG_CONST_BITS) + 0.5);
}

// With c(k) = cos(k pi / 16), each constant is sqrt(2) times a sum of them.
constexpr int16_t IMG_JPEG_F0298 = ImgJpegFix(0.298631336);  // -c1 + c3 + c5 - c7
constexpr int16_t IMG_JPEG_F0390 = ImgJpegFix(0.390180644);  // c3 - c5
constexpr int16_t IMG_JPEG_F0541 = ImgJpegFix(0.541196100);  // c6
constexpr int16_t IMG_JPEG_F0765 = ImgJpegFix(0.765366865);  // c2 - c6
constexpr int16_t IMG_JPEG_F0899 = ImgJpegFix(0.899976223);  // c3 - c7
constexpr int16_t IMG_JPEG_F1175 = ImgJpegFix(1.175875602);  // c3
constexpr int16_t IMG_JPEG_F1501 = ImgJpegFix(1.501321110);  // c1 + c3 - c5 - c7
constexpr int16_t IMG_JPEG_F1847 = ImgJpegFix(1.847759065);  // c2 + c6
constexpr int16_t IMG_JPEG_F1961 = ImgJpegFix(1.961570560);  // c3 + c5
constexpr int16_t IMG_JPEG_F2053 = ImgJpegFix(2.053119869);  // c1 + c3 - c5 + c7
constexpr int16_t IMG_JPEG_F2562 = ImgJpegFix(2.562915447);  // c1 + c3
constexpr int16_t IMG_JPEG_F3072 = ImgJpegFix(3.072711026);  // c1 + c3 + c5 - c7

// Eight 32-bit values: lanes 0..3 and 4..7 of 16-bit vectors.
struct CImgJpegWide {
    __m128i m_lo;
    __m128i m_hi;
};

IMG_JPEG_IDCT_INLINE CImgJpegWide operator+(CImgJpegWide a, CImgJpegWide b) {
    return {_mm_add_epi32(a.m_lo, b.m_lo), _mm_add_epi32(a.m_hi, b.m_hi)};
}

IMG_JPEG_IDCT_INLINE CImgJpegWide operator-(CImgJpegWide a, CImgJpegWide b) {
    return {_mm_sub_epi32(a.m_lo, b.m_lo), _mm_sub_epi32(a.m_hi, b.m_hi)};
}

// a x first + b x second, lane by lane.
IMG_JPEG_IDCT_INLINE CImgJpegWide ImgJpegMadd(__m128i a, __m128i b, int16_t first, int16_t second) {
    const __m128i factors = _mm_set_epi16(second, first, second, first, second, first, second, first);
    return {_mm_madd_epi16(_mm_unpacklo_epi16(a, b), factors), _mm_madd_epi16(_mm_unpackhi_epi16(a, b), factors)};
}

// (value + half) >> shift, saturated to 16 bits.
IMG_JPEG_IDCT_INLINE __m128i ImgJpegDescale(CImgJpegWide value, int shift) {
    const __m128i half = _mm_set1_epi32(1 << (shift - 1));
    const __m128i count = _mm_cvtsi32_si128(shift);
    return _mm_packs_epi32(_mm_sra_epi32(_mm_add_epi32(value.m_lo, half), count),
                           _mm_sra_epi32(_mm_add_epi32(value.m_hi, half), count));
}

// Eight 1-D transforms at once: lane i of in[k] is term k of transform i;
// out[k] gets the results descaled by shift.
IMG_JPEG_IDCT_INLINE void ImgJpegIdct1d(const __m128i in[8], int shift, __m128i out[8]) {
    // Even part: the rotation of terms 2 and 6, the sum and difference of
    // 0 and 4.
    const CImgJpegWide even3 = ImgJpegMadd(in[2], in[6], IMG_JPEG_F0541 + IMG_JPEG_F0765, IMG_JPEG_F0541);
    const CImgJpegWide even2 = ImgJpegMadd(in[2], in[6], IMG_JPEG_F0541, IMG_JPEG_F0541 - IMG_JPEG_F1847);
    const CImgJpegWide even0 = ImgJpegMadd(in[0], in[4], 1 << IMG_JPEG_CONST_BITS, 1 << IMG_JPEG_CONST_BITS);
    const CImgJpegWide even1 = ImgJpegMadd(in[0], in[4], 1 << IMG_JPEG_CONST_BITS, -(1 << IMG_JPEG_CONST_BITS));
    const CImgJpegWide sum10 = even0 + even3;
    const CImgJpegWide sum13 = even0 - even3;
    const CImgJpegWide sum11 = even1 + even2;
    const CImgJpegWide sum12 = even1 - even2;

    // Odd part: z5 = (t7 + t3 + t5 + t1) c3 is folded into the two sums
    // it joins.
    const __m128i sum73 = _mm_add_epi16(in[7], in[3]);
    const __m128i sum51 = _mm_add_epi16(in[5], in[1]);
    const CImgJpegWide z3 = ImgJpegMadd(sum73, sum51, IMG_JPEG_F1175 - IMG_JPEG_F1961, IMG_JPEG_F1175);
    const CImgJpegWide z4 = ImgJpegMadd(sum73, sum51, IMG_JPEG_F1175, IMG_JPEG_F1175 - IMG_JPEG_F0390);
    const CImgJpegWide odd0 = ImgJpegMadd(in[7], in[1], IMG_JPEG_F0298 - IMG_JPEG_F0899, -IMG_JPEG_F0899) + z3;
    const CImgJpegWide odd3 = ImgJpegMadd(in[7], in[1], -IMG_JPEG_F0899, IMG_JPEG_F1501 - IMG_JPEG_F0899) + z4;
    const CImgJpegWide odd1 = ImgJpegMadd(in[5], in[3], IMG_JPEG_F2053 - IMG_JPEG_F2562, -IMG_JPEG_F2562) + z4;
    const CImgJpegWide odd2 = ImgJpegMadd(in[5], in[3], -IMG_JPEG_F2562, IMG_JPEG_F3072 - IMG_JPEG_F2562) + z3;

    out[0] = ImgJpegDescale(sum10 + odd3, shift);
    out[7] = ImgJpegDescale(sum10 - odd3, shift);
    out[1] = ImgJpegDescale(sum11 + odd2, shift);
    out[6] = ImgJpegDescale(sum11 - odd2, shift);
    out[2] = ImgJpegDescale(sum12 + odd1, shift);
    out[5] = ImgJpegDescale(sum12 - odd1, shift);
    out[3] = ImgJpegDescale(sum13 + odd0, shift);
    out[4] = ImgJpegDescale(sum13 - odd0, shift);
}

// Rows become columns. Written out step by step: loops over the arrays
// would keep them in memory when the compiler does not unroll them.
IMG_JPEG_IDCT_INLINE void ImgJpegTranspose(__m128i rows[8]) {
    const __m128i p0 = _mm_unpacklo_epi16(rows[0], rows[1]);
    const __m128i p1 = _mm_unpackhi_epi16(rows[0], rows[1]);
    const __m128i p2 = _mm_unpacklo_epi16(rows[2], rows[3]);
    const __m128i p3 = _mm_unpackhi_epi16(rows[2], rows[3]);
    const __m128i p4 = _mm_unpacklo_epi16(rows[4], rows[5]);
    const __m128i p5 = _mm_unpackhi_epi16(rows[4], rows[5]);
    const __m128i p6 = _mm_unpacklo_epi16(rows[6], rows[7]);
    const __m128i p7 = _mm_unpackhi_epi16(rows[6], rows[7]);
    const __m128i q0 = _mm_unpacklo_epi32(p0, p2);
    const __m128i q1 = _mm_unpackhi_epi32(p0, p2);
    const __m128i q2 = _mm_unpacklo_epi32(p1, p3);
    const __m128i q3 = _mm_unpackhi_epi32(p1, p3);
    const __m128i q4 = _mm_unpacklo_epi32(p4, p6);
    const __m128i q5 = _mm_unpackhi_epi32(p4, p6);
    const __m128i q6 = _mm_unpacklo_epi32(p5, p7);
    const __m128i q7 = _mm_unpackhi_epi32(p5, p7);
    rows[0] = _mm_unpacklo_epi64(q0, q4);
    rows[1] = _mm_unpackhi_epi64(q0, q4);
    rows[2] = _mm_unpacklo_epi64(q1, q5);
    rows[3] = _mm_unpackhi_epi64(q1, q5);
    rows[4] = _mm_unpacklo_epi64(q2, q6);
    rows[5] = _mm_unpackhi_epi64(q2, q6);
    rows[6] = _mm_unpacklo_epi64(q3, q7);
    rows[7] = _mm_unpackhi_epi64(q3, q7);
}

}  // namespace

void ImgJpegIdct(const int16_t coefs[JPEG_BLOCK], uint8_t* out, uint32_t stride) {
    const __m128i* in = reinterpret_cast<const __m128i*>(coefs);
    __m128i rows[8] = {_mm_load_si128(in),     _mm_load_si128(in + 1), _mm_load_si128(in + 2),
                       _mm_load_si128(in + 3), _mm_load_si128(in + 4), _mm_load_si128(in + 5),
                       _mm_load_si128(in + 6), _mm_load_si128(in + 7)};
    __m128i columns[8];
    ImgJpegIdct1d(rows, IMG_JPEG_CONST_BITS - IMG_JPEG_PASS1_BITS, columns);
    ImgJpegTranspose(columns);
    ImgJpegIdct1d(columns, IMG_JPEG_ROW_SHIFT, rows);
    ImgJpegTranspose(rows);
    // Two rows a store pair: rows y and y + 1 packed into one vector.
    const __m128i center = _mm_set1_epi16(128);
    const __m128i rows01 = _mm_packus_epi16(_mm_adds_epi16(rows[0], center), _mm_adds_epi16(rows[1], center));
    const __m128i rows23 = _mm_packus_epi16(_mm_adds_epi16(rows[2], center), _mm_adds_epi16(rows[3], center));
    const __m128i rows45 = _mm_packus_epi16(_mm_adds_epi16(rows[4], center), _mm_adds_epi16(rows[5], center));
    const __m128i rows67 = _mm_packus_epi16(_mm_adds_epi16(rows[6], center), _mm_adds_epi16(rows[7], center));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), rows01);
    _mm_storeh_pd(reinterpret_cast<double*>(out + stride), _mm_castsi128_pd(rows01));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 2 * size_t(stride)), rows23);
    _mm_storeh_pd(reinterpret_cast<double*>(out + 3 * size_t(stride)), _mm_castsi128_pd(rows23));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * size_t(stride)), rows45);
    _mm_storeh_pd(reinterpret_cast<double*>(out + 5 * size_t(stride)), _mm_castsi128_pd(rows45));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 6 * size_t(stride)), rows67);
    _mm_storeh_pd(reinterpret_cast<double*>(out + 7 * size_t(stride)), _mm_castsi128_pd(rows67));
}
