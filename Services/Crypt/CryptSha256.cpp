#include "Services/Crypt/CryptInt.h"

#include "Core/Platform/Common/Mem.h"

#include <utility>

namespace Crypt {
namespace {

constexpr uint32_t kSha256Initial[8] = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                        0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};

constexpr uint32_t kSha256Constants[64] = {
    0x428A2F98, 0x71374491, 0xB5C0FBCF, 0xE9B5DBA5, 0x3956C25B, 0x59F111F1, 0x923F82A4, 0xAB1C5ED5,
    0xD807AA98, 0x12835B01, 0x243185BE, 0x550C7DC3, 0x72BE5D74, 0x80DEB1FE, 0x9BDC06A7, 0xC19BF174,
    0xE49B69C1, 0xEFBE4786, 0x0FC19DC6, 0x240CA1CC, 0x2DE92C6F, 0x4A7484AA, 0x5CB0A9DC, 0x76F988DA,
    0x983E5152, 0xA831C66D, 0xB00327C8, 0xBF597FC7, 0xC6E00BF3, 0xD5A79147, 0x06CA6351, 0x14292967,
    0x27B70A85, 0x2E1B2138, 0x4D2C6DFC, 0x53380D13, 0x650A7354, 0x766A0ABB, 0x81C2C92E, 0x92722C85,
    0xA2BFE8A1, 0xA81A664B, 0xC24B8B70, 0xC76C51A3, 0xD192E819, 0xD6990624, 0xF40E3585, 0x106AA070,
    0x19A4C116, 0x1E376C08, 0x2748774C, 0x34B0BCB5, 0x391C0CB3, 0x4ED8AA4A, 0x5B9CCA4F, 0x682E6FF3,
    0x748F82EE, 0x78A5636F, 0x84C87814, 0x8CC70208, 0x90BEFFFA, 0xA4506CEB, 0xBEF9A3F7, 0xC67178F2,
};

inline uint32_t Sha256Rotr(uint32_t value, unsigned bits) {
    return Rotl(value, 32 - bits);
}

// Round kRound of a block; rounds from 16 on extend the schedule in w,
// which holds the last 16 schedule words.
template <unsigned kRound>
inline void Sha256Round(uint32_t v[8], uint32_t w[16]) {
    uint32_t word;
    if constexpr (kRound < 16) {
        word = w[kRound];
    } else {
        const uint32_t early = w[(kRound - 15) & 15];
        const uint32_t late = w[(kRound - 2) & 15];
        word = w[kRound & 15] + w[(kRound - 7) & 15] +
               (Sha256Rotr(early, 7) ^ Sha256Rotr(early, 18) ^ (early >> 3)) +
               (Sha256Rotr(late, 17) ^ Sha256Rotr(late, 19) ^ (late >> 10));
        w[kRound & 15] = word;
    }
    const uint32_t a = v[RotatingSlot(kRound, 0, 8)];
    const uint32_t b = v[RotatingSlot(kRound, 1, 8)];
    const uint32_t c = v[RotatingSlot(kRound, 2, 8)];
    uint32_t& d = v[RotatingSlot(kRound, 3, 8)];
    const uint32_t e = v[RotatingSlot(kRound, 4, 8)];
    const uint32_t f = v[RotatingSlot(kRound, 5, 8)];
    const uint32_t g = v[RotatingSlot(kRound, 6, 8)];
    uint32_t& h = v[RotatingSlot(kRound, 7, 8)];
    const uint32_t t1 = h + (Sha256Rotr(e, 6) ^ Sha256Rotr(e, 11) ^ Sha256Rotr(e, 25)) +
                        (g ^ (e & (f ^ g))) + kSha256Constants[kRound] + word;
    const uint32_t t2 =
        (Sha256Rotr(a, 2) ^ Sha256Rotr(a, 13) ^ Sha256Rotr(a, 22)) + ((a & b) | (c & (a | b)));
    d += t1;
    h = t1 + t2;  // the new a
}

// All 64 rounds unrolled; after them every variable is back in its slot.
template <size_t... kRounds>
inline void Sha256Rounds(uint32_t v[8], uint32_t w[16], std::index_sequence<kRounds...>) {
    (Sha256Round<kRounds>(v, w), ...);
}

void Sha256Blocks(uint32_t* state, const uint8_t* blocks, size_t count) {
    for (; count; --count, blocks += CBlockBuffer::BLOCK_BYTES) {
        uint32_t w[16];
        for (unsigned i = 0; i < 16; ++i)
            w[i] = LoadBe32(blocks + 4 * i);
        uint32_t v[8];
        MemCopy(v, state, sizeof(v));
        Sha256Rounds(v, w, std::make_index_sequence<64>());
        for (unsigned i = 0; i < 8; ++i)
            state[i] += v[i];
    }
}

}  // namespace

CCryptDigestSha256::~CCryptDigestSha256() {
    MemSecureZero(m_state, sizeof(m_state));
    m_buffer.Wipe();
    MemSecureZero(m_digest, sizeof(m_digest));
}

void CCryptDigestSha256::Reset() {
    MemCopy(m_state, kSha256Initial, sizeof(m_state));
    m_buffer.Reset();
}

void CCryptDigestSha256::Update(const void* data, unsigned bytes) {
    m_buffer.Update(m_state, Sha256Blocks, static_cast<const uint8_t*>(data), bytes);
}

const uint8_t* CCryptDigestSha256::GetDigest() {
    m_buffer.Finish(m_state, 8, Sha256Blocks, m_digest);
    return m_digest;
}

}  // namespace Crypt

ICryptDigest* CryptDigestCreateSha256() {
    return new Crypt::CCryptDigestSha256;
}

void CryptSha256Pieces(uint8_t out[CRYPT_SHA256_BYTES], unsigned pieceCount,
                       const unsigned pieceBytes[], const void* const pieces[]) {
    Crypt::CCryptDigestSha256 digest;
    for (unsigned i = 0; i < pieceCount; ++i)
        digest.Update(pieces[i], pieceBytes[i]);
    MemCopy(out, digest.GetDigest(), CRYPT_SHA256_BYTES);
}

void CryptSha256(uint8_t out[CRYPT_SHA256_BYTES], unsigned bytes, const void* data) {
    CryptSha256Pieces(out, 1, &bytes, &data);
}
