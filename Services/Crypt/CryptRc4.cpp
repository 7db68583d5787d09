#include "Services/Crypt/CryptInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

// The message words of the four mixing steps of the key scramble.
constexpr uint32_t kRc4ScrambleWords[4] = {0x3B9ACA07, 0x9E3779B9, 0x7F4A7C15, 0xC2B2AE35};

}  // namespace

namespace Crypt {

CKeyRc4::CKeyRc4() {
    for (unsigned i = 0; i < 256; ++i)
        m_state[i] = uint8_t(i);
}

CKeyRc4::~CKeyRc4() {
    MemSecureZero(m_state, sizeof(m_state));
}

void CKeyRc4::SetKey(unsigned keyBytes, const void* key) {
    ASSERT(keyBytes);
    if (!keyBytes)
        return;
    const auto* keyByte = static_cast<const uint8_t*>(key);
    for (unsigned i = 0; i < 256; ++i)
        m_state[i] = uint8_t(i);
    uint8_t j = 0;
    for (unsigned i = 0, k = 0; i < 256; ++i) {
        j = uint8_t(j + m_state[i] + keyByte[k]);
        const uint8_t swap = m_state[i];
        m_state[i] = m_state[j];
        m_state[j] = swap;
        if (++k == keyBytes)
            k = 0;
    }
    m_i = 0;
    m_j = 0;
}

void CKeyRc4::Encrypt(TFArray<uint8_t>& out, unsigned bytes, const void* in) {
    out.SetCount(bytes);
    const auto* source = static_cast<const uint8_t*>(in);
    uint8_t* dest = out.Ptr();
    uint8_t i = m_i;
    uint8_t j = m_j;
    for (unsigned n = 0; n < bytes; ++n) {
        i = uint8_t(i + 1);
        const uint8_t si = m_state[i];
        j = uint8_t(j + si);
        const uint8_t sj = m_state[j];
        m_state[i] = sj;
        m_state[j] = si;
        dest[n] = source[n] ^ m_state[uint8_t(si + sj)];
    }
    m_i = i;
    m_j = j;
}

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

void CryptRc4KeyScramble(const void* key, unsigned bytes, uint8_t out[CRYPT_SHA1_BYTES]) {
    const auto* keyByte = static_cast<const uint8_t*>(key);
    uint8_t block[CRYPT_SHA1_BYTES] = {};
    for (unsigned i = 0; i < bytes; ++i) {
        if (i < CRYPT_SHA1_BYTES)
            block[i] = keyByte[i];
        else
            block[i % CRYPT_SHA1_BYTES] ^= keyByte[i];
    }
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
    for (unsigned role = 0; role < 5; ++role)
        Crypt::StoreLe32(out + 4 * role, words[role] + mixed[Crypt::RotatingSlot(4, role, 5)]);
    MemSecureZero(block, sizeof(block));
}
