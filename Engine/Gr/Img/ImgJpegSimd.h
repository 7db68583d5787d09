#pragma once
// The vector operations of the JPEG decoder's SIMD code, one Vec per
// instruction set: SSE2 (__m128i) and AVX2 (__m256i, only where the
// processor has it). Every operation works within 128-bit lanes, so an AVX2
// vector carries two SSE2 vectors' contents side by side. The sources
// written once for both (ImgJpegIdctPasses.inl, ImgJpegColorLanes.inl) are
// included inside ImgJpegSse2 and ImgJpegAvx2 by ImgJpegSimdSets.inl.

#include <immintrin.h>

#include <cstdint>

#define IMG_JPEG_AVX2_TARGET __attribute__((target("avx2")))
// At every level of optimisation the helpers of those sources are inlined,
// so that their values stay in registers.
#define IMG_JPEG_SIMD_INLINE [[gnu::always_inline]] inline

namespace ImgJpegSse2 {

struct Vec {
    using V = __m128i;
    static V Set8(int8_t value) { return _mm_set1_epi8(value); }
    static V Set16(int16_t value) { return _mm_set1_epi16(value); }
    static V Set32(int32_t value) { return _mm_set1_epi32(value); }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V Add32(V a, V b) { return _mm_add_epi32(a, b); }
    static V Sub32(V a, V b) { return _mm_sub_epi32(a, b); }
    static V Madd16(V a, V b) { return _mm_madd_epi16(a, b); }
    static V Sra32(V a, __m128i count) { return _mm_sra_epi32(a, count); }
    static V Packs32(V a, V b) { return _mm_packs_epi32(a, b); }
    static V PacksU16(V a, V b) { return _mm_packus_epi16(a, b); }
    static V UnpackLo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
    static V UnpackLo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
    static V UnpackLo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
    static V UnpackHi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
    static V UnpackLo64(V a, V b) { return _mm_unpacklo_epi64(a, b); }
    static V UnpackHi64(V a, V b) { return _mm_unpackhi_epi64(a, b); }
};

}  // namespace ImgJpegSse2

namespace ImgJpegAvx2 {

struct Vec {
    using V = __m256i;
    IMG_JPEG_AVX2_TARGET static V Set8(int8_t value) { return _mm256_set1_epi8(value); }
    IMG_JPEG_AVX2_TARGET static V Set16(int16_t value) { return _mm256_set1_epi16(value); }
    IMG_JPEG_AVX2_TARGET static V Set32(int32_t value) { return _mm256_set1_epi32(value); }
    IMG_JPEG_AVX2_TARGET static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    IMG_JPEG_AVX2_TARGET static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    IMG_JPEG_AVX2_TARGET static V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
    IMG_JPEG_AVX2_TARGET static V Sub32(V a, V b) { return _mm256_sub_epi32(a, b); }
    IMG_JPEG_AVX2_TARGET static V Madd16(V a, V b) { return _mm256_madd_epi16(a, b); }
    IMG_JPEG_AVX2_TARGET static V Sra32(V a, __m128i count) { return _mm256_sra_epi32(a, count); }
    IMG_JPEG_AVX2_TARGET static V Packs32(V a, V b) { return _mm256_packs_epi32(a, b); }
    IMG_JPEG_AVX2_TARGET static V PacksU16(V a, V b) { return _mm256_packus_epi16(a, b); }
    IMG_JPEG_AVX2_TARGET static V UnpackLo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
    IMG_JPEG_AVX2_TARGET static V UnpackLo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    IMG_JPEG_AVX2_TARGET static V UnpackHi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
    IMG_JPEG_AVX2_TARGET static V UnpackLo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
    IMG_JPEG_AVX2_TARGET static V UnpackHi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
    IMG_JPEG_AVX2_TARGET static V UnpackLo64(V a, V b) { return _mm256_unpacklo_epi64(a, b); }
    IMG_JPEG_AVX2_TARGET static V UnpackHi64(V a, V b) { return _mm256_unpackhi_epi64(a, b); }
};

}  // namespace ImgJpegAvx2
