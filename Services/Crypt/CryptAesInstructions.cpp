// AES through the processor's instructions, with the round keys of the
// table path. Only these functions are compiled for the instructions.

#include "Services/Crypt/CryptInt.h"

#include "Core/Platform/Common/Perf.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <emmintrin.h>
#include <immintrin.h>
#include <wmmintrin.h>
#endif

namespace Crypt {

#if defined(__x86_64__) || defined(__i386__)

namespace {

// The longest key, 256 bits, has 14 rounds and so 15 round keys, counting the one added before the
// first round.
constexpr unsigned AES_MAX_ROUND_KEYS = 15;
constexpr unsigned AES_INTERLEAVE = 4;
constexpr unsigned AES_CBC_INTERLEAVE = 8;

// Passed as TRound to AesInstructionRun, so one loop serves both directions and the choice costs
// nothing at run time. Last leaves out the column mixing.
struct AesEncryptRound {
    __attribute__((target("aes,sse2"))) static __m128i Round(__m128i block, __m128i key) {
        return _mm_aesenc_si128(block, key);
    }
    __attribute__((target("aes,sse2"))) static __m128i Last(__m128i block, __m128i key) {
        return _mm_aesenclast_si128(block, key);
    }
};

// The decrypt instruction mixes columns before adding the key, so its inner round keys must
// already have gone through InvMixColumns, as AesExpandKey prepares them in the decrypt schedule.
struct AesDecryptRound {
    __attribute__((target("aes,sse2"))) static __m128i Round(__m128i block, __m128i key) {
        return _mm_aesdec_si128(block, key);
    }
    __attribute__((target("aes,sse2"))) static __m128i Last(__m128i block, __m128i key) {
        return _mm_aesdeclast_si128(block, key);
    }
};

// The schedule has to match TRound: the encrypt schedule with AesEncryptRound, the decrypt one
// with AesDecryptRound. The processor must have the AES instructions, or the first of them faults;
// callers settle that through AesInstructionsAvailable.
template <class TRound>
__attribute__((target("aes,sse2"))) void AesInstructionRun(const AesSchedule& schedule,
                                                           uint8_t* out, const uint8_t* in,
                                                           size_t blocks) {
    const unsigned rounds = schedule.rounds;
    __m128i keys[AES_MAX_ROUND_KEYS];
    // The schedule words are little-endian in memory, as this processor family stores them, so
    // four of them load directly as the 16 key bytes in order.
    for (unsigned round = 0; round <= rounds; ++round)
        keys[round] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(schedule.words + 4 * round));

    // Four blocks in flight, in named registers, to hide the latency.
    for (; blocks >= AES_INTERLEAVE; blocks -= AES_INTERLEAVE) {
        const __m128i* source = reinterpret_cast<const __m128i*>(in);
        __m128i b0 = _mm_xor_si128(_mm_loadu_si128(source), keys[0]);
        __m128i b1 = _mm_xor_si128(_mm_loadu_si128(source + 1), keys[0]);
        __m128i b2 = _mm_xor_si128(_mm_loadu_si128(source + 2), keys[0]);
        __m128i b3 = _mm_xor_si128(_mm_loadu_si128(source + 3), keys[0]);
        for (unsigned round = 1; round < rounds; ++round) {
            const __m128i key = keys[round];
            b0 = TRound::Round(b0, key);
            b1 = TRound::Round(b1, key);
            b2 = TRound::Round(b2, key);
            b3 = TRound::Round(b3, key);
        }
        __m128i* dest = reinterpret_cast<__m128i*>(out);
        // All four inputs are in registers by now, so out may be the same buffer as in.
        _mm_storeu_si128(dest, TRound::Last(b0, keys[rounds]));
        _mm_storeu_si128(dest + 1, TRound::Last(b1, keys[rounds]));
        _mm_storeu_si128(dest + 2, TRound::Last(b2, keys[rounds]));
        _mm_storeu_si128(dest + 3, TRound::Last(b3, keys[rounds]));
        in += CRYPT_AES_BLOCK * AES_INTERLEAVE;
        out += CRYPT_AES_BLOCK * AES_INTERLEAVE;
    }
    // Up to three blocks remain: 7 blocks make one group of four and three single passes.
    for (; blocks; --blocks, in += CRYPT_AES_BLOCK, out += CRYPT_AES_BLOCK) {
        __m128i state =
            _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), keys[0]);
        for (unsigned round = 1; round < rounds; ++round)
            state = TRound::Round(state, keys[round]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), TRound::Last(state, keys[rounds]));
    }
}

// Loads and stores here are the unaligned forms, so callers may pass buffers of any alignment.
inline __attribute__((target("aes,sse2"))) __m128i AesLoadBlock(const uint8_t* bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

inline __attribute__((target("aes,sse2"))) void AesStoreBlock(uint8_t* bytes, __m128i block) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), block);
}

// VAES: CPUID leaf 7, sub-leaf 0, ECX bit 9 (AVX2's check already tells that
// the system saves the wide registers).
bool AesCpuHasVaes() {
    constexpr unsigned kLeaf7EcxVaes = 1u << 9;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // __get_cpuid_count returns 0 when the processor has no leaf 7, and ecx is then not looked at.
    return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) && (ecx & kLeaf7EcxVaes);
}

}  // namespace

bool AesInstructionsAvailable() {
    // The processor is asked once; later calls return the stored answer.
    static const bool s_available = (CpuGetFeatures() & CPU_FEATURE_AES) != 0;
    return s_available;
}

bool AesWideInstructionsAvailable() {
    // Plain AES is required as well because AesWideCbcDecrypt hands its remaining blocks to
    // AesInstructionCbcDecrypt. The AVX2 test comes before the VAES one, which relies on it for
    // the system's register support.
    static const bool s_available = AesInstructionsAvailable() &&
                                    (CpuGetFeatures() & CPU_FEATURE_AVX2) && AesCpuHasVaes();
    return s_available;
}

void AesInstructionEncrypt(const AesSchedule& schedule, uint8_t* out, const uint8_t* in,
                           size_t blocks) {
    AesInstructionRun<AesEncryptRound>(schedule, out, in, blocks);
}

void AesInstructionDecrypt(const AesSchedule& schedule, uint8_t* out, const uint8_t* in,
                           size_t blocks) {
    AesInstructionRun<AesDecryptRound>(schedule, out, in, blocks);
}

// Each block waits for the one before: one in flight, with the plaintext's
// whitening done off the chain.
__attribute__((target("aes,sse2"))) void AesInstructionCbcEncrypt(const AesSchedule& schedule,
                                                                  uint8_t* chain, uint8_t* out,
                                                                  const uint8_t* in, size_t blocks) {
    const unsigned rounds = schedule.rounds;
    __m128i keys[AES_MAX_ROUND_KEYS];
    for (unsigned round = 0; round <= rounds; ++round)
        keys[round] = AesLoadBlock(reinterpret_cast<const uint8_t*>(schedule.words + 4 * round));
    __m128i state = AesLoadBlock(chain);
    for (; blocks; --blocks, in += CRYPT_AES_BLOCK, out += CRYPT_AES_BLOCK) {
        // XOR can be regrouped, so the input is combined with key 0 first. That part does not
        // depend on the previous block and can run ahead while the rounds of that block finish.
        state = _mm_xor_si128(state, _mm_xor_si128(AesLoadBlock(in), keys[0]));
        for (unsigned round = 1; round < rounds; ++round)
            state = _mm_aesenc_si128(state, keys[round]);
        state = _mm_aesenclast_si128(state, keys[rounds]);
        AesStoreBlock(out, state);
    }
    // state is the last ciphertext block, or the unchanged chain when blocks is 0.
    AesStoreBlock(chain, state);
}

// Blocks are independent here: AES_CBC_INTERLEAVE in flight. The chain goes
// into the last round's key (that round ends by adding its key). Stores go
// from the group's last block down, so that each ciphertext block is read
// before an in-place store overwrites it.
__attribute__((target("aes,sse2"))) void AesInstructionCbcDecrypt(const AesSchedule& schedule,
                                                                  uint8_t* chain, uint8_t* out,
                                                                  const uint8_t* in, size_t blocks) {
    constexpr unsigned kGroup = AES_CBC_INTERLEAVE;
    const unsigned rounds = schedule.rounds;
    __m128i keys[AES_MAX_ROUND_KEYS];
    for (unsigned round = 0; round <= rounds; ++round)
        keys[round] = AesLoadBlock(reinterpret_cast<const uint8_t*>(schedule.words + 4 * round));
    __m128i previous = AesLoadBlock(chain);
    for (; blocks >= kGroup; blocks -= kGroup) {
        // The eight states are independent until the chain value is added in the last round, so
        // their rounds can overlap in the processor.
        __m128i b[kGroup];
#pragma GCC unroll 8
        for (unsigned i = 0; i < kGroup; ++i)
            b[i] = _mm_xor_si128(AesLoadBlock(in + CRYPT_AES_BLOCK * i), keys[0]);
        for (unsigned round = 1; round < rounds; ++round) {
            const __m128i key = keys[round];
#pragma GCC unroll 8
            for (unsigned i = 0; i < kGroup; ++i)
                b[i] = _mm_aesdec_si128(b[i], key);
        }
        // Read before the stores below: in place, the first of them overwrites this very block,
        // which the next group needs as its chain.
        const __m128i last = AesLoadBlock(in + CRYPT_AES_BLOCK * (kGroup - 1));
#pragma GCC unroll 8
        // i runs from 7 down to 1. Block 0 is left out, since its predecessor belongs to the
        // previous group and is held in previous.
        for (unsigned i = kGroup; i-- > 1;) {
            const __m128i before = AesLoadBlock(in + CRYPT_AES_BLOCK * (i - 1));
            // The last round ends with an XOR of its key operand, so using key ^ before yields the
            // plaintext in one instruction instead of two.
            AesStoreBlock(out + CRYPT_AES_BLOCK * i,
                          _mm_aesdeclast_si128(b[i], _mm_xor_si128(keys[rounds], before)));
        }
        AesStoreBlock(out, _mm_aesdeclast_si128(b[0], _mm_xor_si128(keys[rounds], previous)));
        previous = last;
        in += CRYPT_AES_BLOCK * kGroup;
        out += CRYPT_AES_BLOCK * kGroup;
    }
    // At most seven blocks are left. Each ciphertext block stays in cipher, as an in-place store
    // would destroy it before it becomes the next chain value.
    for (; blocks; --blocks, in += CRYPT_AES_BLOCK, out += CRYPT_AES_BLOCK) {
        const __m128i cipher = AesLoadBlock(in);
        __m128i state = _mm_xor_si128(cipher, keys[0]);
        for (unsigned round = 1; round < rounds; ++round)
            state = _mm_aesdec_si128(state, keys[round]);
        AesStoreBlock(out, _mm_aesdeclast_si128(state, _mm_xor_si128(keys[rounds], previous)));
        previous = cipher;
    }
    // The last ciphertext block goes back to the caller, so that a following call can continue the
    // message.
    AesStoreBlock(chain, previous);
}

namespace {

// Eight registers of 32 bytes hold 16 blocks, or 256 bytes, per group.
constexpr unsigned AES_WIDE_REGISTERS = 8;  // of two blocks each

__attribute__((target("aes,vaes,avx2"))) __m256i AesLoadPair(const uint8_t* bytes) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

}  // namespace

// As AesInstructionCbcDecrypt, with two blocks a register: sixteen in
// flight. The chain of the pair at block 2i is the pair at block 2i - 1,
// the first one's lower half the chain from before. The last blocks go
// through the one-block path.
__attribute__((target("aes,vaes,avx2"))) void AesWideCbcDecrypt(const AesSchedule& schedule,
                                                            uint8_t* chain, uint8_t* out,
                                                            const uint8_t* in, size_t blocks) {
    constexpr unsigned kGroup = 2 * AES_WIDE_REGISTERS;
    constexpr size_t kPairBytes = 2 * CRYPT_AES_BLOCK;
    const unsigned rounds = schedule.rounds;
    __m256i keys[AES_MAX_ROUND_KEYS];
    for (unsigned round = 0; round <= rounds; ++round) {
        // The wide instruction runs one round in each 128-bit half separately, so both halves need
        // the same round key.
        keys[round] = _mm256_broadcastsi128_si256(
            AesLoadBlock(reinterpret_cast<const uint8_t*>(schedule.words + 4 * round)));
    }
    __m128i previous = AesLoadBlock(chain);
    for (; blocks >= kGroup; blocks -= kGroup) {
        __m256i b[AES_WIDE_REGISTERS];
#pragma GCC unroll 8
        for (unsigned i = 0; i < AES_WIDE_REGISTERS; ++i)
            b[i] = _mm256_xor_si256(AesLoadPair(in + kPairBytes * i), keys[0]);
        for (unsigned round = 1; round < rounds; ++round) {
            const __m256i key = keys[round];
#pragma GCC unroll 8
            for (unsigned i = 0; i < AES_WIDE_REGISTERS; ++i)
                b[i] = _mm256_aesdec_epi128(b[i], key);
        }
        // Block 15 of the group, at byte 240, saved before an in-place store can overwrite it.
        const __m128i last = AesLoadBlock(in + CRYPT_AES_BLOCK * (kGroup - 1));
#pragma GCC unroll 8
        for (unsigned i = AES_WIDE_REGISTERS; i-- > 1;) {
            // For i = 1 this reads bytes 16 to 47, blocks 1 and 2, which are the chain values of
            // blocks 2 and 3. The store that follows covers blocks 2 and 3, and the next lower
            // steps read only blocks below those, so going downwards keeps in-place decryption
            // correct.
            const __m256i before = AesLoadPair(in + kPairBytes * i - CRYPT_AES_BLOCK);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + kPairBytes * i),
                                _mm256_aesdeclast_epi128(b[i], _mm256_xor_si256(keys[rounds], before)));
        }
        // The lower half is the chain for block 0 and the upper half is ciphertext block 0, the
        // chain for block 1. It must be read before the store below replaces block 0.
        const __m256i first =
            _mm256_inserti128_si256(_mm256_castsi128_si256(previous), AesLoadBlock(in), 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_aesdeclast_epi128(b[0], _mm256_xor_si256(keys[rounds], first)));
        previous = last;
        in += CRYPT_AES_BLOCK * kGroup;
        out += CRYPT_AES_BLOCK * kGroup;
    }
    // The one-block path reads its starting value from chain, so this store has to come before the
    // call.
    AesStoreBlock(chain, previous);
    // Clears the upper register halves, since mixing wide code with the SSE code that follows can
    // otherwise cost time on some processors.
    _mm256_zeroupper();
    // in, out and blocks have already moved past the wide groups. Of 45 blocks, 32 are done above
    // and 13 go here, as one group of eight and five singles. Fewer than 16 blocks go here
    // entirely.
    AesInstructionCbcDecrypt(schedule, chain, out, in, blocks);
}

#else

// No AES instructions on this processor family: the tables serve.
bool AesInstructionsAvailable() {
    return false;
}

// CKeyAes names these functions in its constructor whichever path it takes, so they must exist
// here too. Forwarding works because both kinds of routine share the schedule format and the chain
// convention.
void AesInstructionEncrypt(const AesSchedule& schedule, uint8_t* out, const uint8_t* in,
                           size_t blocks) {
    AesTableEncrypt(schedule, out, in, blocks);
}

void AesInstructionDecrypt(const AesSchedule& schedule, uint8_t* out, const uint8_t* in,
                           size_t blocks) {
    AesTableDecrypt(schedule, out, in, blocks);
}

void AesInstructionCbcEncrypt(const AesSchedule& schedule, uint8_t* chain, uint8_t* out,
                              const uint8_t* in, size_t blocks) {
    AesTableCbcEncrypt(schedule, chain, out, in, blocks);
}

void AesInstructionCbcDecrypt(const AesSchedule& schedule, uint8_t* chain, uint8_t* out,
                              const uint8_t* in, size_t blocks) {
    AesTableCbcDecrypt(schedule, chain, out, in, blocks);
}

bool AesWideInstructionsAvailable() {
    // Makes AesPathAvailable reject WIDE, so AesBestPath ends at TABLES on these processors.
    return false;
}

void AesWideCbcDecrypt(const AesSchedule& schedule, uint8_t* chain, uint8_t* out,
                       const uint8_t* in, size_t blocks) {
    // Takes the decrypt schedule and updates chain just as the wide version does.
    AesTableCbcDecrypt(schedule, chain, out, in, blocks);
}

#endif

}  // namespace Crypt
