/*
 * Supplies the 1024-bit prime, as bytes and as a number built from them once, and two calculations
 * on top of it: the hash of a user name and password, and the final power that gives the shared
 * secret.
 */
#include "Services/Srp/SrpShared.h"

#include "Core/Platform/Common/Mem.h"

#include <cstring>

namespace {

constexpr uint8_t SRP_GROUP_PRIME[SRP_PRIME_BYTES] = {
    0xEE, 0xAF, 0x0A, 0xB9, 0xAD, 0xB3, 0x8D, 0xD6, 0x9C, 0x33, 0xF8, 0x0A, 0xFA, 0x8F, 0xC5, 0xE8,
    0x60, 0x72, 0x61, 0x87, 0x75, 0xFF, 0x3C, 0x0B, 0x9E, 0xA2, 0x31, 0x4C, 0x9C, 0x25, 0x65, 0x76,
    0xD6, 0x74, 0xDF, 0x74, 0x96, 0xEA, 0x81, 0xD3, 0x38, 0x3B, 0x48, 0x13, 0xD6, 0x92, 0xC6, 0xE0,
    0xE0, 0xD5, 0xD8, 0xE2, 0x50, 0xB9, 0x8B, 0xE4, 0x8E, 0x49, 0x5C, 0x1D, 0x60, 0x89, 0xDA, 0xD1,
    0x5D, 0xC7, 0xD7, 0xB4, 0x61, 0x54, 0xD6, 0xB6, 0xCE, 0x8E, 0xF4, 0xAD, 0x69, 0xB1, 0x5D, 0x49,
    0x82, 0x55, 0x9B, 0x29, 0x7B, 0xCF, 0x18, 0x85, 0xC5, 0x29, 0xF5, 0x66, 0x66, 0x0E, 0x57, 0xEC,
    0x68, 0xED, 0xBC, 0x3C, 0x05, 0x72, 0x6C, 0xC0, 0x2F, 0xD4, 0xCB, 0xF4, 0x97, 0x6E, 0xAA, 0x9A,
    0xFD, 0x51, 0x38, 0xFE, 0x83, 0x76, 0x43, 0x5B, 0x9F, 0xC6, 0x1D, 0x2F, 0xC0, 0xEB, 0x06, 0xE3,
};

// The prime's words, least significant first, in storage of their own.
class CSrpGroupPrime {
public:
    CSrpGroupPrime() {
        for (unsigned i = 0; i < SRP_PRIME_BYTES / 4; ++i) {
            // The table starts with the most significant byte, so words are taken from its end:
            // word 0 from bytes 124 to 127, word 31 from bytes 0 to 3.
            const uint8_t* bytes = SRP_GROUP_PRIME + SRP_PRIME_BYTES - 4 * (i + 1);
            m_words[i] = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) |
                         (uint32_t(bytes[2]) << 8) | bytes[3];
        }
        m_value.Attach(m_words, SRP_PRIME_BYTES / 4);
    }
    const CBigInt& Value() const { return m_value; }

private:
    uint32_t m_words[SRP_PRIME_BYTES / 4];
    CBigInt m_value;
};

}  // namespace

const uint8_t* SrpGroupPrimeBytes() {
    return SRP_GROUP_PRIME;
}

const CBigInt& SrpGroupPrime() {
    // Built on first use, because static initialisers in other source files already call this.
    static const CSrpGroupPrime s_prime;
    return s_prime.Value();
}

void SrpHashCredentials(ICryptDigest* digest, const char* user, const void* password,
                        int passwordBytes, uint8_t* out) {
    // Any negative length means a terminated string; with an explicit length the password may
    // contain zero bytes.
    const unsigned bytes = passwordBytes < 0 ? unsigned(strlen(static_cast<const char*>(password)))
                                             : unsigned(passwordBytes);
    // Discards whatever the caller's digest has taken in so far.
    digest->Reset();
    digest->Update(user, unsigned(strlen(user)));
    digest->Update(":", 1);
    digest->Update(password, bytes);
    MemCopy(out, digest->GetDigest(), digest->GetDigestBytes());
}

void SrpSharedSecret(CBigInt* secret, const CBigInt& base, const CBigInt& scramble,
                     const CBigInt& privateKey, const CBigInt& privateValue) {
    CBigInt exponent;
    exponent.Mul(scramble, privateKey);
    // The exponent stays unreduced: exponents do not repeat with period N, so taking it mod N
    // would change the result. With CSrpClient's 256-bit values it stays below 2^512.
    exponent.Add(exponent, privateValue);
    secret->PowMod(base, exponent, SrpGroupPrime());
    // The exponent combines x and the private value, so it is as secret as they are.
    exponent.Wipe();
}
