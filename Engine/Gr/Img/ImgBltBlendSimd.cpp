// The SSE2 and AVX2 instances of the SIMD blend (ImgBltBlendSimdRows.inl)
// and the choice between them.

#include "Engine/Gr/Img/ImgBltBlendSimd.h"

#include "Core/Platform/Common/Perf.h"
#include "Engine/Gr/Img/ImgBltBlend.h"

#include <immintrin.h>

#include <cstddef>

namespace BltBlendSse2 {

// The shared row code is compiled once per namespace against whichever Vec is in scope there, so a
// member added or renamed here needs its twin in the AVX2 Vec.
struct Vec {
    using V = __m128i;
    // One pixel per 16-bit lane: 128 / 16 = 8.
    static constexpr unsigned PIXELS = 8;

    // The unaligned forms are required, as rows may begin at odd addresses, where aligned loads
    // and stores would fault.
    static V Load(const uint8_t* address) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(address)); }
    static void Store(uint8_t* address, V value) { _mm_storeu_si128(reinterpret_cast<__m128i*>(address), value); }
    static V Set16(unsigned value) { return _mm_set1_epi16(short(value)); }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V MulLo16(V a, V b) { return _mm_mullo_epi16(a, b); }
    // Upper half of the unsigned 32-bit product: 0x8000 * 0x0200 gives 0x0100. A signed multiply
    // would take lanes from 0x8000 up as negative.
    static V MulHi16(V a, V b) { return _mm_mulhi_epu16(a, b); }
    // The comparison is signed, so it orders lanes correctly as unsigned values only below 0x8000;
    // byte-sized channels fit.
    static V Max16(V a, V b) { return _mm_max_epi16(a, b); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    // Shift counts are template parameters because the immediate shifts need a compile-time
    // constant.
    template <int SHIFT>
    static V Sll16(V a) { return _mm_slli_epi16(a, SHIFT); }
    template <int SHIFT>
    static V Srl16(V a) { return _mm_srli_epi16(a, SHIFT); }
    template <int SHIFT>
    static V Sll32(V a) { return _mm_slli_epi32(a, SHIFT); }
    template <int SHIFT>
    static V Sra32(V a) { return _mm_srai_epi32(a, SHIFT); }
    // Saturates each lane as signed 32-bit. A 16-bit value with its top bit set survives only when
    // sign-extended first, by Sll32<16> then Sra32<16>: 0x0000F800 would clamp to 0x7FFF, while
    // 0xFFFFF800 packs to 0xF800.
    static V Packs32(V a, V b) { return _mm_packs_epi32(a, b); }
    static V UnpackLo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
    // Packs32 keeps the lanes in order.
    static V ToPackOrder(V a) { return a; }
};

#define BLT_BLEND_SIMD_TARGET
#include "Engine/Gr/Img/ImgBltBlendSimdRows.inl"
#undef BLT_BLEND_SIMD_TARGET

}  // namespace BltBlendSse2

namespace BltBlendAvx2 {

// Lets these functions use AVX2 while the rest of the file keeps the baseline target. It must stay
// defined across the include below, so that the row functions get it too.
#define BLT_BLEND_SIMD_TARGET __attribute__((target("avx2")))

struct Vec {
    using V = __m256i;
    static constexpr unsigned PIXELS = 16;

    BLT_BLEND_SIMD_TARGET static V Load(const uint8_t* address) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(address));
    }
    BLT_BLEND_SIMD_TARGET static void Store(uint8_t* address, V value) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(address), value);
    }
    BLT_BLEND_SIMD_TARGET static V Set16(unsigned value) { return _mm256_set1_epi16(short(value)); }
    BLT_BLEND_SIMD_TARGET static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    BLT_BLEND_SIMD_TARGET static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    BLT_BLEND_SIMD_TARGET static V MulLo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    BLT_BLEND_SIMD_TARGET static V MulHi16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    BLT_BLEND_SIMD_TARGET static V Max16(V a, V b) { return _mm256_max_epi16(a, b); }
    BLT_BLEND_SIMD_TARGET static V And(V a, V b) { return _mm256_and_si256(a, b); }
    BLT_BLEND_SIMD_TARGET static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    template <int SHIFT>
    BLT_BLEND_SIMD_TARGET static V Sll16(V a) { return _mm256_slli_epi16(a, SHIFT); }
    template <int SHIFT>
    BLT_BLEND_SIMD_TARGET static V Srl16(V a) { return _mm256_srli_epi16(a, SHIFT); }
    template <int SHIFT>
    BLT_BLEND_SIMD_TARGET static V Sll32(V a) { return _mm256_slli_epi32(a, SHIFT); }
    template <int SHIFT>
    BLT_BLEND_SIMD_TARGET static V Sra32(V a) { return _mm256_srai_epi32(a, SHIFT); }
    BLT_BLEND_SIMD_TARGET static V Packs32(V a, V b) { return _mm256_packs_epi32(a, b); }
    // Works within each 128-bit half, taking lanes 0-3 and 8-11. After ToPackOrder those lanes
    // hold pixels 0-7 in memory order, and UnpackHi16 gets pixels 8-15.
    BLT_BLEND_SIMD_TARGET static V UnpackLo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    BLT_BLEND_SIMD_TARGET static V UnpackHi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
    // Packs32 interleaves the 64-bit quarters of its two inputs (0, 2, 1,
    // 3); the same swap takes pixels in memory order there and back.
    BLT_BLEND_SIMD_TARGET static V ToPackOrder(V a) { return _mm256_permute4x64_epi64(a, 0xD8); }
};

#include "Engine/Gr/Img/ImgBltBlendSimdRows.inl"
#undef BLT_BLEND_SIMD_TARGET

}  // namespace BltBlendAvx2

// The extern declarations in the header give these const tables external linkage. Being
// constant-initialized, they can be read even from other static initializers.
constinit const SBltBlendSimd g_bltBlendSse2 = BltBlendSse2::BLENDERS;
constinit const SBltBlendSimd g_bltBlendAvx2 = BltBlendAvx2::BLENDERS;

// The result refers to a static table, so callers may keep the reference.
const SBltBlendSimd& ImgBltBlendSimdForCpu() {
    return CpuGetFeatures() & CPU_FEATURE_AVX2 ? g_bltBlendAvx2 : g_bltBlendSse2;
}
