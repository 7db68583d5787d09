// The 8 x 8 inverse DCT in integers: the Loeffler-Ligtenberg-Moschytz
// factorisation with 13-bit constants, columns first (keeping 2 extra bits),
// then rows, eight columns or rows at once in SSE2 lanes, or two blocks at
// once in the two halves of AVX2 registers (ImgJpegIdctPasses.inl holds the
// passes for both). Products are
// summed in pairs (_mm_madd_epi16) in 32 bits; the columns' results are
// saturated to 16 bits. Coefficients a baseline encoder can give never
// reach either limit, and nothing else can overflow.

#include "Engine/Gr/Img/ImgJpegInt.h"

#include "Engine/Gr/Img/ImgJpegSimd.h"

#include "Core/Platform/Common/Perf.h"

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

}  // namespace

#define IMG_JPEG_SIMD_SOURCE "Engine/Gr/Img/ImgJpegIdctPasses.inl"
#include "Engine/Gr/Img/ImgJpegSimdSets.inl"
#undef IMG_JPEG_SIMD_SOURCE

namespace {

// Rows 0..7 of samples (less 128) to bytes, two rows a store pair: rows y
// and y + 1 packed into one vector.
void ImgJpegStoreRows(const __m128i rows[8], uint8_t* out, uint32_t stride) {
    const __m128i center = _mm_set1_epi16(128);
    for (unsigned y = 0; y < 8; y += 2) {
        const __m128i pair = _mm_packus_epi16(_mm_adds_epi16(rows[y], center), _mm_adds_epi16(rows[y + 1], center));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + y * size_t(stride)), pair);
        _mm_storeh_pd(reinterpret_cast<double*>(out + (y + 1) * size_t(stride)), _mm_castsi128_pd(pair));
    }
}

}  // namespace

void ImgJpegIdct(const int16_t coefs[JPEG_BLOCK], uint8_t* out, uint32_t stride) {
    const __m128i* in = reinterpret_cast<const __m128i*>(coefs);
    __m128i rows[8] = {_mm_load_si128(in),     _mm_load_si128(in + 1), _mm_load_si128(in + 2),
                       _mm_load_si128(in + 3), _mm_load_si128(in + 4), _mm_load_si128(in + 5),
                       _mm_load_si128(in + 6), _mm_load_si128(in + 7)};
    ImgJpegSse2::ImgJpegIdct2d(rows);
    ImgJpegStoreRows(rows, out, stride);
}

IMG_JPEG_AVX2_TARGET void ImgJpegIdctPair(const int16_t first[JPEG_BLOCK], uint8_t* firstOut, uint32_t firstStride,
                                          const int16_t second[JPEG_BLOCK], uint8_t* secondOut,
                                          uint32_t secondStride) {
    const __m128i* a = reinterpret_cast<const __m128i*>(first);
    const __m128i* b = reinterpret_cast<const __m128i*>(second);
    const auto both = [a, b](unsigned k) IMG_JPEG_AVX2_TARGET {
        return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_load_si128(a + k)), _mm_load_si128(b + k), 1);
    };
    __m256i rows[8] = {both(0), both(1), both(2), both(3), both(4), both(5), both(6), both(7)};
    ImgJpegAvx2::ImgJpegIdct2d(rows);
    __m128i halves[2][8];
    for (unsigned k = 0; k < 8; ++k) {
        halves[0][k] = _mm256_castsi256_si128(rows[k]);
        halves[1][k] = _mm256_extracti128_si256(rows[k], 1);
    }
    _mm256_zeroupper();
    ImgJpegStoreRows(halves[0], firstOut, firstStride);
    ImgJpegStoreRows(halves[1], secondOut, secondStride);
}
bool ImgJpegIdctPairAvailable() {
    return CpuGetFeatures() & CPU_FEATURE_AVX2;
}
