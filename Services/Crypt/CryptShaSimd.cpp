// SHA-256 blocks whose message schedule (plus the round constants) is
// computed four words at a time in SSE registers, four rounds ahead of the
// plain rounds that use it. Only these functions are compiled for SSSE3.
// SHA-1 stays plain: computed so, it gained at most 5 % (its rounds are
// bound by their own chain), and lost half when the compiler kept the
// working variables in memory.

#include "Services/Crypt/CryptInt.h"

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

#include <utility>

namespace Crypt {

#if defined(__x86_64__) || defined(__i386__)

namespace {

#define SHA_SIMD_TARGET __attribute__((target("ssse3"), always_inline)) inline

// Big-endian words of one block, four to a register.
SHA_SIMD_TARGET __m128i ShaSimdLoad(const uint8_t* block, unsigned index) {
    const __m128i order = _mm_set_epi64x(0x0C0D0E0F08090A0BLL, 0x0405060700010203LL);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block) + index),
                            order);
}

// Keeps the words in memory: the rounds read them from there rather than
// moving them out of the registers one by one.
SHA_SIMD_TARGET void ShaSimdStore(uint32_t* words, __m128i value) {
    __m128i* stored = reinterpret_cast<__m128i*>(words);
    _mm_store_si128(stored, value);
    __asm__ volatile("" : "+m"(*stored));
}

SHA_SIMD_TARGET __m128i Sha256SimdConstants(unsigned group) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSha256Constants + 4 * group));
}

template <unsigned kRight>
SHA_SIMD_TARGET __m128i ShaSimdRotr(__m128i words) {
    return _mm_or_si128(_mm_srli_epi32(words, kRight), _mm_slli_epi32(words, 32 - kRight));
}

SHA_SIMD_TARGET __m128i Sha256SimdSigma0(__m128i w) {
    return _mm_xor_si128(_mm_xor_si128(ShaSimdRotr<7>(w), ShaSimdRotr<18>(w)),
                         _mm_srli_epi32(w, 3));
}

SHA_SIMD_TARGET __m128i Sha256SimdSigma1(__m128i w) {
    return _mm_xor_si128(_mm_xor_si128(ShaSimdRotr<17>(w), ShaSimdRotr<19>(w)),
                         _mm_srli_epi32(w, 10));
}

// Schedule words 4g..4g+3 of SHA-256:
// w[t] = sigma1(w[t-2]) + w[t-7] + sigma0(w[t-15]) + w[t-16]; the upper two
// lanes' w[t-2] are this group's first two words, added in afterwards.
template <unsigned kGroup>
SHA_SIMD_TARGET void Sha256SimdSchedule(__m128i w[16]) {
    static_assert(kGroup >= 4 && kGroup < 16);
    const __m128i& w16 = w[kGroup - 4];
    const __m128i& w12 = w[kGroup - 3];
    const __m128i& w8 = w[kGroup - 2];
    const __m128i& w4 = w[kGroup - 1];
    __m128i sum =
        _mm_add_epi32(_mm_add_epi32(w16, Sha256SimdSigma0(_mm_alignr_epi8(w12, w16, 4))),
                      _mm_alignr_epi8(w4, w8, 4));
    sum = _mm_add_epi32(sum, Sha256SimdSigma1(_mm_srli_si128(w4, 8)));
    w[kGroup] = _mm_add_epi32(sum, Sha256SimdSigma1(_mm_slli_si128(sum, 8)));
}

// Rounds 4g..4g+3 of SHA-256, with the schedule four words ahead.
template <unsigned kGroup>
SHA_SIMD_TARGET void Sha256SimdGroup(uint32_t v[8], __m128i w[16], uint32_t wk[64]) {
    constexpr unsigned kAhead = kGroup + 4;
    if constexpr (kAhead < 16) {
        Sha256SimdSchedule<kAhead>(w);
        ShaSimdStore(wk + 4 * kAhead, _mm_add_epi32(w[kAhead], Sha256SimdConstants(kAhead)));
    }
    Sha256StepPlusConstant<4 * kGroup>(v, wk[4 * kGroup]);
    Sha256StepPlusConstant<4 * kGroup + 1>(v, wk[4 * kGroup + 1]);
    Sha256StepPlusConstant<4 * kGroup + 2>(v, wk[4 * kGroup + 2]);
    Sha256StepPlusConstant<4 * kGroup + 3>(v, wk[4 * kGroup + 3]);
}

template <size_t... kGroups>
SHA_SIMD_TARGET void Sha256SimdGroups(uint32_t v[8], const uint8_t* block,
                                      std::index_sequence<kGroups...>) {
    __m128i w[16];
    alignas(16) uint32_t wk[64];
    for (unsigned group = 0; group < 4; ++group) {
        w[group] = ShaSimdLoad(block, group);
        ShaSimdStore(wk + 4 * group, _mm_add_epi32(w[group], Sha256SimdConstants(group)));
    }
    (Sha256SimdGroup<kGroups>(v, w, wk), ...);
}

#undef SHA_SIMD_TARGET

}  // namespace

__attribute__((target("ssse3"))) void Sha256SimdBlocks(uint32_t* state, const uint8_t* blocks,
                                                       size_t count) {
    for (; count; --count, blocks += CBlockBuffer::BLOCK_BYTES) {
        uint32_t v[8];
        for (unsigned i = 0; i < 8; ++i)
            v[i] = state[i];
        Sha256SimdGroups(v, blocks, std::make_index_sequence<16>());
        for (unsigned i = 0; i < 8; ++i)
            state[i] += v[i];
    }
}

#endif

}  // namespace Crypt
