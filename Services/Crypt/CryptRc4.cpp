/*
 * Implements the RC4 stream cipher and a separate routine that condenses key material of any
 * length into 20 bytes. SetKey shuffles a table of 256 entries with the key, and Encrypt then
 * draws key stream from that table and XORs it into the message. The table and its two indices
 * change with every byte, so successive calls continue one stream, and both ends must process the
 * same number of bytes in the same order. Calling SetKey again starts a new stream.
 */
#include "Services/Crypt/CryptInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "key stream words are added bytewise");

namespace {

// The message words of the four mixing steps of the key scramble.
constexpr uint32_t kRc4ScrambleWords[4] = {0x3B9ACA07, 0x9E3779B9, 0x7F4A7C15, 0xC2B2AE35};

}  // namespace

namespace Crypt {

CKeyRc4::CKeyRc4() {
    for (unsigned i = 0; i < 256; ++i)
        m_state[i] = i;
}

CKeyRc4::~CKeyRc4() {
    MemSecureZero(m_state, sizeof(m_state));
}

// An empty key returns early and leaves the current state as it was; going on would read
// keyByte[0], which does not exist.
void CKeyRc4::SetKey(unsigned keyBytes, const void* key) {
    ASSERT(keyBytes);
    if (!keyBytes)
        return;
    const auto* keyByte = static_cast<const uint8_t*>(key);
    // The table must start from the identity again, or the result would depend on the key and data
    // used before.
    for (unsigned i = 0; i < 256; ++i)
        m_state[i] = i;
    uint32_t j = 0;
    for (unsigned i = 0, k = 0; i < 256; ++i) {
        j = (j + m_state[i] + keyByte[k]) & 0xFF;
        const uint32_t swap = m_state[i];
        m_state[i] = m_state[j];
        m_state[j] = swap;
        // Wraps around the key without a division: a 5-byte key is read as 0, 1, 2, 3, 4, 0 and so
        // on. Key bytes past the 256th are never reached.
        if (++k == keyBytes)
            k = 0;
    }
    m_i = 0;
    m_j = 0;
}

namespace {

// One step of the generator over state: the next key stream byte.
inline uint32_t Rc4Step(uint32_t* state, uint32_t& i, uint32_t& j) {
    i = (i + 1) & 0xFF;
    const uint32_t si = state[i];
    j = (j + si) & 0xFF;
    const uint32_t sj = state[j];
    state[i] = sj;
    state[j] = si;
    return state[(si + sj) & 0xFF];
}

}  // namespace

// Eight key stream bytes are gathered into one word and added to eight
// message bytes at a time.
void CKeyRc4::Encrypt(TFArray<uint8_t>& out, unsigned bytes, const void* in) {
    out.SetCount(bytes);
    const auto* source = static_cast<const uint8_t*>(in);
    uint8_t* dest = out.Ptr();
    // The indices are kept in locals during the loops and written back at the end, which is what
    // lets the next call carry on the stream.
    uint32_t i = m_i;
    uint32_t j = m_j;
    unsigned n = 0;
    // For 21 bytes this loop handles 16 and the tail loop the last 5. Both take key stream in the
    // same order, so how a message is split never changes the output.
    for (; n + 8 <= bytes; n += 8) {
        uint64_t stream = 0;
#pragma GCC unroll 8
        // The first key stream byte goes into the lowest 8 bits, which little-endian memory stores
        // first, so it meets the first message byte.
        for (unsigned b = 0; b < 8; ++b)
            stream |= uint64_t(Rc4Step(m_state, i, j)) << (8 * b);
        uint64_t word;
        // Copying through memcpy allows source and dest to have any alignment.
        __builtin_memcpy(&word, source + n, sizeof(word));
        word ^= stream;
        __builtin_memcpy(dest + n, &word, sizeof(word));
    }
    for (; n < bytes; ++n)
        dest[n] = uint8_t(source[n] ^ Rc4Step(m_state, i, j));
    m_i = i;
    m_j = j;
}

// XOR with the same key stream undoes itself, so decryption is encryption. It advances the stream
// just the same, and one object cannot serve two directions independently.
void CKeyRc4::Decrypt(TFArray<uint8_t>& out, unsigned bytes, const void* in) {
    Encrypt(out, bytes, in);
}

void CKeyRc4::SetInitVector(unsigned, const void*) {
    ASSERT_ALWAYS("CKeyRc4 does not have an initialization vector");
}

}  // namespace Crypt

ICrypt* CryptKeyCreateRc4(unsigned keyBytes, const void* key) {
    auto* crypt = new Crypt::CKeyRc4;
    crypt->SetKey(keyBytes, key);
    return crypt;
}

// The key is first fitted to 20 bytes, then run through four SHA-1 steps, one of each round
// function, and the unmixed words are added to the result.
void CryptRc4KeyScramble(const void* key, unsigned bytes, uint8_t out[CRYPT_SHA1_BYTES]) {
    const auto* keyByte = static_cast<const uint8_t*>(key);
    uint8_t block[CRYPT_SHA1_BYTES] = {};
    for (unsigned i = 0; i < bytes; ++i) {
        // Bytes past the 20th fold back by XOR: byte 20 lands on block[0] and byte 45 on block[5].
        if (i < CRYPT_SHA1_BYTES)
            block[i] = keyByte[i];
        else
            block[i % CRYPT_SHA1_BYTES] ^= keyByte[i];
    }
    // A short key repeats to fill the block, so with 16 bytes, block[16] to block[19] repeat key
    // bytes 0 to 3. The test of bytes keeps an empty key from dividing by zero and leaves the
    // block all zero.
    for (unsigned i = bytes; bytes && i < CRYPT_SHA1_BYTES; ++i)
        block[i] = keyByte[i % bytes];

    uint32_t words[5];
    for (unsigned i = 0; i < 5; ++i)
        words[i] = Crypt::LoadLe32(block + 4 * i);
    uint32_t mixed[5] = {words[0], words[1], words[2], words[3], words[4]};
    Crypt::Sha1Step<0>(mixed, 0, kRc4ScrambleWords[0]);
    Crypt::Sha1Step<1>(mixed, 1, kRc4ScrambleWords[1]);
    Crypt::Sha1Step<2>(mixed, 2, kRc4ScrambleWords[2]);
    Crypt::Sha1Step<3>(mixed, 3, kRc4ScrambleWords[3]);
    // Each step moves the roles of the five variables instead of their values, so after four steps
    // RotatingSlot finds where each role now sits.
    for (unsigned role = 0; role < 5; ++role)
        Crypt::StoreLe32(out + 4 * role, words[role] + mixed[Crypt::RotatingSlot(4, role, 5)]);
    MemSecureZero(block, sizeof(block));
}
