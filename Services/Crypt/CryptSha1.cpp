/*
 * Computes SHA-1, both as an incremental digest object and as one-shot helpers. Update passes data
 * to the block buffer together with the state and the block routine held in m_blocks, and
 * GetDigest pads and finishes once, then keeps the result. Sha1PlainBlocks is the portable block
 * routine, built from the same step function that CryptSha1Rounds exposes for running a chosen
 * number of rounds. Mid-states let a caller store the progress of a message and resume from it.
 */
#include "Services/Crypt/CryptInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <utility>

namespace Crypt {
namespace {

// The starting state that the SHA-1 standard prescribes; any other value gives digests that match
// no other implementation.
constexpr uint32_t kSha1Initial[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};

// Round kRound of a block; rounds from 16 on extend the schedule in w,
// which holds the last 16 schedule words.
template <unsigned kRound>
inline void Sha1Round(uint32_t v[5], uint32_t w[16]) {
    uint32_t word;
    if constexpr (kRound < 16) {
        word = w[kRound];
    } else {
        // Index & 15 treats w as a ring. Round 16 combines w[13], w[8], w[2] and w[0], then
        // overwrites w[0], the oldest word, which no later round needs.
        word = Rotl(
            w[(kRound - 3) & 15] ^ w[(kRound - 8) & 15] ^ w[(kRound - 14) & 15] ^ w[kRound & 15],
            1);
        w[kRound & 15] = word;
    }
    // Dividing by 20 selects the round function: rounds 0 to 19 use 0 and rounds 60 to 79 use 3.
    Sha1Step<kRound / 20>(v, kRound, word);
}

// All 80 rounds unrolled; after them every variable is back in its slot.
template <size_t... kRounds>
inline void Sha1Rounds(uint32_t v[5], uint32_t w[16], std::index_sequence<kRounds...>) {
    (Sha1Round<kRounds>(v, w), ...);
}

}  // namespace

void Sha1PlainBlocks(uint32_t* state, const uint8_t* blocks, size_t count) {
    for (; count; --count, blocks += CBlockBuffer::BLOCK_BYTES) {
        uint32_t w[16];
        for (unsigned i = 0; i < 16; ++i)
            w[i] = LoadBe32(blocks + 4 * i);
        uint32_t v[5] = {state[0], state[1], state[2], state[3], state[4]};
        Sha1Rounds(v, w, std::make_index_sequence<80>());
        // The state can be added slot by slot because 80 is a multiple of 5, so the rotating roles
        // have come full circle.
        for (unsigned i = 0; i < 5; ++i)
            state[i] += v[i];
    }
}

CCryptDigestSha1::~CCryptDigestSha1() {
    MemSecureZero(m_state, sizeof(m_state));
    m_buffer.Wipe();
    MemSecureZero(m_digest, sizeof(m_digest));
}

void CCryptDigestSha1::Reset() {
    MemCopy(m_state, kSha1Initial, sizeof(m_state));
    m_buffer.Reset();
    m_complete = false;
}

// Once the digest has been taken the state includes the padding, so further data is dropped until
// Reset or LoadMidState.
void CCryptDigestSha1::Update(const void* data, unsigned bytes) {
    ASSERT(!m_complete);
    if (!m_complete)
        m_buffer.Update(m_state, m_blocks, static_cast<const uint8_t*>(data), bytes);
}

void CCryptDigestSha1::SaveMidState(ShaMidState& out) const {
    m_buffer.SaveMid(m_state, 5, out);
}

// Clearing m_complete lets a finished object resume from the saved point.
void CCryptDigestSha1::LoadMidState(const ShaMidState& state) {
    m_buffer.LoadMid(m_state, 5, state);
    m_complete = false;
}

// Padding alters the state, so it is done once and repeated calls return the stored bytes. The
// pointer refers to a member and must not outlive the object.
const uint8_t* CCryptDigestSha1::GetDigest() {
    if (!m_complete) {
        m_buffer.Finish(m_state, 5, m_blocks, m_digest);
        m_complete = true;
    }
    return m_digest;
}

}  // namespace Crypt

ICryptDigest* CryptDigestCreateSha1() {
    return new Crypt::CCryptDigestSha1;
}

// After the copy the five words go through CryptSwapEndian32, so out is not laid out like
// GetDigest's bytes: a word stored as A9 99 3E 36 becomes 36 3E 99 A9.
void CryptSha1(uint8_t out[CRYPT_SHA1_BYTES], unsigned bytes, const void* data) {
    Crypt::CCryptDigestSha1 digest;
    digest.Update(data, bytes);
    MemCopy(out, digest.GetDigest(), CRYPT_SHA1_BYTES);
    CryptSwapEndian32(CRYPT_SHA1_BYTES / 4, out);
}

// Every round uses the first round function, and the starting state is not added back at the end.
// Counts above the limit are cut to it, and words must hold one entry per round.
void CryptSha1Rounds(uint32_t state[5], const uint32_t* words, unsigned rounds) {
    ASSERT(rounds <= CRYPT_SHA1_ROUNDS_MAX);
    if (rounds > CRYPT_SHA1_ROUNDS_MAX)
        rounds = CRYPT_SHA1_ROUNDS_MAX;
    uint32_t v[5] = {state[0], state[1], state[2], state[3], state[4]};
    for (unsigned t = 0; t < rounds; ++t)
        Crypt::Sha1Step<0>(v, t, words[t]);
    // The round count need not be a multiple of 5, so each role is fetched from the slot it ended
    // in; after 7 rounds the roles are 2 places off.
    for (unsigned role = 0; role < 5; ++role)
        state[role] = v[Crypt::RotatingSlot(rounds, role, 5)];
}
