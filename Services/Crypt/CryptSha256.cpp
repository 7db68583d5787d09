/*
 * Computes SHA-256 as an incremental digest object and as one-shot helpers built on it. Incoming
 * bytes collect in the block buffer, which is given the state and the block routine held in
 * m_blocks, and finishing writes the padded result into m_digest. Sha256PlainBlocks is the
 * portable block routine; it reads big-endian words and runs 64 unrolled rounds per block. A
 * mid-state carries the eight state words, so hashing can resume after a shared beginning.
 */
#include "Services/Crypt/CryptInt.h"

#include "Core/Platform/Common/Mem.h"

#include <utility>

namespace Crypt {
namespace {

// The starting state that the SHA-256 standard prescribes, one word for each of the eight
// variables.
constexpr uint32_t kSha256Initial[8] = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                        0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};

// Round kRound of a block; rounds from 16 on extend the schedule in w,
// which holds the last 16 schedule words.
template <unsigned kRound>
inline void Sha256Round(uint32_t v[8], uint32_t w[16]) {
    uint32_t word;
    if constexpr (kRound < 16) {
        word = w[kRound];
    } else {
        // w serves as a ring of 16 words. Round 16 reads w[1] as early and w[14] as late, adds
        // w[9] and w[0], and stores the sum over w[0], whose old value is no longer needed.
        const uint32_t early = w[(kRound - 15) & 15];
        const uint32_t late = w[(kRound - 2) & 15];
        word = w[kRound & 15] + w[(kRound - 7) & 15] +
               (Rotr(early, 7) ^ Rotr(early, 18) ^ (early >> 3)) +
               (Rotr(late, 17) ^ Rotr(late, 19) ^ (late >> 10));
        w[kRound & 15] = word;
    }
    // The step function expects the round constant already added to the word, so adding it again
    // inside would spoil the hash.
    Sha256StepPlusConstant<kRound>(v, word + kSha256Constants[kRound]);
}

// All 64 rounds unrolled; after them every variable is back in its slot.
template <size_t... kRounds>
inline void Sha256Rounds(uint32_t v[8], uint32_t w[16], std::index_sequence<kRounds...>) {
    (Sha256Round<kRounds>(v, w), ...);
}

}  // namespace

// Works on whole blocks only and updates state in place, so a count of 0 leaves it unchanged.
void Sha256PlainBlocks(uint32_t* state, const uint8_t* blocks, size_t count) {
    for (; count; --count, blocks += CBlockBuffer::BLOCK_BYTES) {
        uint32_t w[16];
        for (unsigned i = 0; i < 16; ++i)
            w[i] = LoadBe32(blocks + 4 * i);
        uint32_t v[8];
        // The size comes from v, a real array of 32 bytes; state is a pointer, and its sizeof
        // would cover only part of the words.
        MemCopy(v, state, sizeof(v));
        Sha256Rounds(v, w, std::make_index_sequence<64>());
        // Adding the old state back in is part of the hash. It works slot by slot because 64
        // rounds are a multiple of the 8 rotating roles.
        for (unsigned i = 0; i < 8; ++i)
            state[i] += v[i];
    }
}

// The state, the buffered input and the digest can all reveal something of a key hashed here, as
// under HMAC, so each is wiped.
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
    m_buffer.Update(m_state, m_blocks, static_cast<const uint8_t*>(data), bytes);
}

void CCryptDigestSha256::SaveMidState(ShaMidState& out) const {
    m_buffer.SaveMid(m_state, 8, out);
}

void CCryptDigestSha256::LoadMidState(const ShaMidState& state) {
    m_buffer.LoadMid(m_state, 8, state);
}

const uint8_t* CCryptDigestSha256::GetDigest() {
    m_buffer.Finish(m_state, 8, m_blocks, m_digest);
    return m_digest;
}

}  // namespace Crypt

ICryptDigest* CryptDigestCreateSha256() {
    return new Crypt::CCryptDigestSha256;
}

// Hashes the pieces as one joined message, without separators or lengths: "ab" and "c" give the
// same digest as "abc". A count of 0 hashes the empty message.
void CryptSha256Pieces(uint8_t out[CRYPT_SHA256_BYTES], unsigned pieceCount,
                       const unsigned pieceBytes[], const void* const pieces[]) {
    Crypt::CCryptDigestSha256 digest;
    for (unsigned i = 0; i < pieceCount; ++i)
        digest.Update(pieces[i], pieceBytes[i]);
    MemCopy(out, digest.GetDigest(), CRYPT_SHA256_BYTES);
}

// Passes the single buffer as an array of one piece, by taking the addresses of the two
// parameters.
void CryptSha256(uint8_t out[CRYPT_SHA256_BYTES], unsigned bytes, const void* data) {
    CryptSha256Pieces(out, 1, &bytes, &data);
}
