// SHA-1 and SHA-256 blocks through the processor's SHA instructions. Only
// these functions are compiled for the instructions.

#include "Services/Crypt/CryptInt.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <utility>

namespace Crypt {

#if defined(__x86_64__) || defined(__i386__)

namespace {

// An always_inline function with this target can be inlined only where the caller has the same
// instructions enabled, so both block functions below carry the attribute too.
#define SHA_TARGET __attribute__((target("sha,sse4.1"), always_inline)) inline

SHA_TARGET __m128i ShaLoadBlockWords(const uint8_t* block, unsigned index, __m128i order) {
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block) + index),
                            order);
}

// The message words, four to a register, of one block: msg[i % 4] holds
// words 4i..4i+3 once the schedule has reached them.
struct ShaMessage {
    __m128i msg[4];
};

// Rounds 4g..4g+3 of SHA-1; e[g % 2] carries the e of the group, which the
// previous group's a becomes. The schedule of later groups goes on beside.
template <unsigned kGroup>
SHA_TARGET void Sha1InstructionGroup(__m128i& abcd, __m128i e[2], ShaMessage& m,
                                     const uint8_t* block, __m128i order) {
    // The four registers form a ring. Words 16..19 start in slot 0 with sha1msg1 in group 1, take
    // in the words eight back by xor in group 2 and are finished by sha1msg2 in group 3, ready for
    // group 4. The bounds on kGroup end each step once group 19 has its words.
    constexpr unsigned kNow = kGroup % 4, kNext = (kGroup + 1) % 4, kAfter = (kGroup + 2) % 4,
                       kLast = (kGroup + 3) % 4;
    if constexpr (kGroup < 4)
        m.msg[kNow] = ShaLoadBlockWords(block, kGroup, order);
    // The first e enters unrotated and is simply added; each later one is an earlier a, which
    // sha1nexte rotates left by 30 before adding the top word.
    if constexpr (kGroup == 0)
        e[0] = _mm_add_epi32(e[0], m.msg[0]);
    else
        e[kGroup % 2] = _mm_sha1nexte_epu32(e[kGroup % 2], m.msg[kNow]);
    // Saved before the rounds overwrite abcd, and after this group's own e was read from the other
    // slot.
    e[(kGroup + 1) % 2] = abcd;
    if constexpr (kGroup >= 3 && kGroup <= 18)
        m.msg[kNext] = _mm_sha1msg2_epu32(m.msg[kNext], m.msg[kNow]);
    // The immediate selects the round function and constant, which change every 20 rounds: groups
    // 0..4 give 0, groups 15..19 give 3.
    abcd = _mm_sha1rnds4_epu32(abcd, e[kGroup % 2], kGroup / 5);
    if constexpr (kGroup >= 1 && kGroup <= 16)
        m.msg[kLast] = _mm_sha1msg1_epu32(m.msg[kLast], m.msg[kNow]);
    if constexpr (kGroup >= 2 && kGroup <= 17)
        m.msg[kAfter] = _mm_xor_si128(m.msg[kAfter], m.msg[kNow]);
}

template <size_t... kGroups>
SHA_TARGET void Sha1InstructionGroups(__m128i& abcd, __m128i e[2], const uint8_t* block,
                                      __m128i order, std::index_sequence<kGroups...>) {
    // Needs no initial value: groups 0..3 load their slot before a step reads it, and the comma
    // fold runs the groups in ascending order.
    ShaMessage m;
    (Sha1InstructionGroup<kGroups>(abcd, e, m, block, order), ...);
}

// Rounds 4g..4g+3 of SHA-256 over the state halves ABEF and CDGH.
template <unsigned kGroup>
SHA_TARGET void Sha256InstructionGroup(__m128i& abef, __m128i& cdgh, ShaMessage& m,
                                       const uint8_t* block, __m128i order) {
    constexpr unsigned kNow = kGroup % 4, kNext = (kGroup + 1) % 4, kLast = (kGroup + 3) % 4;
    if constexpr (kGroup < 4)
        m.msg[kNow] = ShaLoadBlockWords(block, kGroup, order);
    __m128i words = _mm_add_epi32(
        m.msg[kNow],
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSha256Constants + 4 * kGroup)));
    // After two rounds the old ABEF is the new CDGH, so only one half is computed; the names are
    // swapped until the second call below swaps them back.
    cdgh = _mm_sha256rnds2_epu32(cdgh, abef, words);
    if constexpr (kGroup >= 3 && kGroup <= 14) {
        // The words t-7 of the next group: in group 3, for words 16..19, these are 9..12 out of
        // slots 2 and 3. This must precede the sha256msg1 step below, which overwrites the older
        // slot.
        const __m128i late = _mm_alignr_epi8(m.msg[kNow], m.msg[kLast], 4);
        m.msg[kNext] = _mm_sha256msg2_epu32(_mm_add_epi32(m.msg[kNext], late), m.msg[kNow]);
    }
    // sha256rnds2 reads only the low two lanes, so the upper two words move down.
    words = _mm_shuffle_epi32(words, 0x0E);
    abef = _mm_sha256rnds2_epu32(abef, cdgh, words);
    if constexpr (kGroup >= 1 && kGroup <= 12)
        m.msg[kLast] = _mm_sha256msg1_epu32(m.msg[kLast], m.msg[kNow]);
}

template <size_t... kGroups>
SHA_TARGET void Sha256InstructionGroups(__m128i& abef, __m128i& cdgh, const uint8_t* block,
                                        __m128i order, std::index_sequence<kGroups...>) {
    ShaMessage m;
    (Sha256InstructionGroup<kGroups>(abef, cdgh, m, block, order), ...);
}

#undef SHA_TARGET

}  // namespace

__attribute__((target("sha,sse4.1"))) void Sha1InstructionBlocks(uint32_t* state,
                                                                 const uint8_t* blocks,
                                                                 size_t count) {
    // Words big-endian, the first word in the top lane.
    const __m128i order = _mm_set_epi64x(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)),
                                     0x1B);
    // The zero lanes let group 0 add this register to the message words and change only the top
    // one.
    __m128i e0 = _mm_set_epi32(int(state[4]), 0, 0, 0);
    for (; count; --count, blocks += CBlockBuffer::BLOCK_BYTES) {
        const __m128i abcdBefore = abcd;
        const __m128i eBefore = e0;
        __m128i e[2] = {e0, e0};
        Sha1InstructionGroups(abcd, e, blocks, order, std::make_index_sequence<20>());
        // e[0] still holds abcd from before the last four rounds; its a, rotated, is the final e,
        // and the old e is added to it.
        e0 = _mm_sha1nexte_epu32(e[0], eBefore);
        abcd = _mm_add_epi32(abcd, abcdBefore);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = uint32_t(_mm_extract_epi32(e0, 3));
}

__attribute__((target("sha,sse4.1"))) void Sha256InstructionBlocks(uint32_t* state,
                                                                   const uint8_t* blocks,
                                                                   size_t count) {
    const __m128i order = _mm_set_epi64x(0x0C0D0E0F08090A0BLL, 0x0405060700010203LL);
    const __m128i dcba = _mm_shuffle_epi32(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);  // CDAB
    const __m128i hgfe = _mm_shuffle_epi32(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);  // EFGH
    // The shift joins EF with AB and the blend joins GH with CD, which gives the two halves in the
    // lane order sha256rnds2 works on.
    __m128i abef = _mm_alignr_epi8(dcba, hgfe, 8);
    __m128i cdgh = _mm_blend_epi16(hgfe, dcba, 0xF0);
    for (; count; --count, blocks += CBlockBuffer::BLOCK_BYTES) {
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        Sha256InstructionGroups(abef, cdgh, blocks, order, std::make_index_sequence<16>());
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

#endif

}  // namespace Crypt
