/*
 * Gives the SRP tests a second way to reach every value, so that a client is never compared with
 * itself. A test queues the client's random bytes, fills in a server's salt, verifier and private
 * value, passes Params() to the client and compares the answer with Secret() and the digests.
 * ServerValue() is worked out again from those fields on each call, so they must be set first and
 * left alone during an exchange. The random queue is static and shared by the whole program, so
 * bytes a test leaves there are seen by the next one. Be and Le in the names tell the byte order,
 * and mixing them gives a different number without an error.
 */
#pragma once
// Test side of the SRP exchanges: numbers in GMP, digests from OpenSSL, a
// random source that hands out queued bytes, and the server's half of both
// variants computed from their formulas, independently of the clients.

#include "Core/Collections/Array.h"

#include <gmp.h>
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

using SrpTestBytes = std::vector<uint8_t>;

// Characters that are not hex digits are skipped, so long constants can be grouped with spaces. A
// lone digit at the end is dropped: "ABC" gives the single byte AB.
inline SrpTestBytes SrpTestHex(const char* text) {
    SrpTestBytes bytes;
    int high = -1;
    for (; *text; ++text) {
        const char c = *text;
        int nibble;
        if (c >= '0' && c <= '9')
            nibble = c - '0';
        else if (c >= 'A' && c <= 'F')
            nibble = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            nibble = c - 'a' + 10;
        else
            continue;
        // high holds the first digit of a pair, or -1 when none is waiting. "BE" stores 0xB, then
        // pushes 0xB << 4 | 0xE = 0xBE.
        if (high < 0) {
            high = nibble;
        } else {
            bytes.push_back(uint8_t(high << 4 | nibble));
            high = -1;
        }
    }
    return bytes;
}

// An empty piece adds nothing, so a caller can pass {} for a missing value and give short
// constants in place as {2, 0, 0, 0}.
inline SrpTestBytes SrpTestConcat(std::initializer_list<SrpTestBytes> pieces) {
    SrpTestBytes all;
    for (const SrpTestBytes& piece : pieces)
        all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

// Takes the bytes as they stand, without a terminating zero. Bytes above 0x7F keep their value:
// 0xC3 stays 0xC3 even where char is signed.
inline SrpTestBytes SrpTestText(const std::string& text) {
    return SrpTestBytes(text.begin(), text.end());
}

inline SrpTestBytes SrpTestSha1(const SrpTestBytes& data) {
    SrpTestBytes digest(SHA_DIGEST_LENGTH);
    SHA1(data.data(), data.size(), digest.data());
    return digest;
}

inline SrpTestBytes SrpTestSha256(const SrpTestBytes& data) {
    SrpTestBytes digest(SHA256_DIGEST_LENGTH);
    SHA256(data.data(), data.size(), digest.data());
    return digest;
}

// A GMP number with the byte forms of both SRP variants.
class CSrpTestNumber {
public:
    // Every constructor initialises m_value, because mpz_set and mpz_clear may only be used on an
    // initialised number.
    CSrpTestNumber() { mpz_init(m_value); }
    explicit CSrpTestNumber(unsigned long value) { mpz_init_set_ui(m_value, value); }
    // A deep copy is needed: mpz_t holds a pointer to its digits, so a memberwise copy would share
    // them and both destructors would free them.
    CSrpTestNumber(const CSrpTestNumber& other) { mpz_init_set(m_value, other.m_value); }
    CSrpTestNumber& operator=(const CSrpTestNumber& other) {
        mpz_set(m_value, other.m_value);
        return *this;
    }
    ~CSrpTestNumber() { mpz_clear(m_value); }

    // The order argument 1 means most significant byte first. An empty vector gives 0.
    static CSrpTestNumber FromBe(const SrpTestBytes& bytes) {
        CSrpTestNumber n;
        mpz_import(n.m_value, bytes.size(), 1, 1, 0, 0, bytes.data());
        return n;
    }
    // The order argument -1 means least significant byte first, so 05 00 00 00 gives 5.
    static CSrpTestNumber FromLe(const SrpTestBytes& bytes) {
        CSrpTestNumber n;
        mpz_import(n.m_value, bytes.size(), -1, 1, 0, 0, bytes.data());
        return n;
    }

    // Big-endian without leading zeros, or padded to pad bytes.
    SrpTestBytes Be(size_t pad = 0) const {
        // mpz_sizeinbase reports 1 digit even for 0, so zero is handled apart and takes no bytes.
        // 0x1FF has 9 bits, and (9 + 7) / 8 = 2 bytes.
        const size_t bytes = mpz_sgn(m_value) ? (mpz_sizeinbase(m_value, 2) + 7) / 8 : 0;
        // pad is a minimum: a number longer than pad is written whole and not cut.
        SrpTestBytes out(bytes > pad ? bytes : pad);
        size_t written = 0;
        // Writing at the end of the zeroed buffer leaves the padding in front, so 2 with a pad of
        // 128 becomes 127 zero bytes and then 02.
        mpz_export(out.data() + out.size() - bytes, &written, 1, 1, 0, 0, m_value);
        return out;
    }
    // Whole little-endian 32-bit words, without zero words at the top.
    SrpTestBytes Le() const {
        SrpTestBytes out = Be();
        // Fills the front to a multiple of 4 before the reversal: 2 goes from 02 to 00 00 00 02 to
        // 02 00 00 00. The outer % 4 keeps a length that already fits from growing by 4, and 0
        // stays empty.
        out.insert(out.begin(), (4 - out.size() % 4) % 4, 0);
        return SrpTestBytes(out.rbegin(), out.rend());
    }

    mpz_ptr Get() { return m_value; }
    mpz_srcptr Get() const { return m_value; }

    friend bool operator==(const CSrpTestNumber& a, const CSrpTestNumber& b) {
        return !mpz_cmp(a.m_value, b.m_value);
    }

private:
    mpz_t m_value;
};

inline CSrpTestNumber SrpTestPowMod(const CSrpTestNumber& base, const CSrpTestNumber& exponent,
                                    const CSrpTestNumber& modulus) {
    CSrpTestNumber result;
    mpz_powm(result.Get(), base.Get(), exponent.Get(), modulus.Get());
    return result;
}

inline CSrpTestNumber SrpTestMulMod(const CSrpTestNumber& a, const CSrpTestNumber& b,
                                    const CSrpTestNumber& modulus) {
    CSrpTestNumber result;
    mpz_mul(result.Get(), a.Get(), b.Get());
    mpz_mod(result.Get(), result.Get(), modulus.Get());
    return result;
}

inline CSrpTestNumber SrpTestAdd(const CSrpTestNumber& a, const CSrpTestNumber& b) {
    // The sum is not reduced, so a caller that needs a value below N applies the modulus itself.
    CSrpTestNumber result;
    mpz_add(result.Get(), a.Get(), b.Get());
    return result;
}

// The 1024-bit group of the TLS-SRP standard.
inline const CSrpTestNumber& SrpTestPrime() {
    // Built once on first use, so the returned reference stays valid for all callers. SrpTestHex
    // skips the spaces between the groups.
    static const CSrpTestNumber s_prime = CSrpTestNumber::FromBe(SrpTestHex(
        "EEAF0AB9 ADB38DD6 9C33F80A FA8FC5E8 60726187 75FF3C0B 9EA2314C 9C256576 D674DF74 96EA81D3"
        "383B4813 D692C6E0 E0D5D8E2 50B98BE4 8E495C1D 6089DAD1 5DC7D7B4 6154D6B6 CE8EF4AD 69B15D49"
        "82559B29 7BCF1885 C529F566 660E57EC 68EDBC3C 05726CC0 2FD4CBF4 976EAA9A FD5138FE 8376435B"
        "9FC61D2F C0EB06E3"));
    return s_prime;
}

// Queued bytes for the clients' random draws; an empty queue fails the test.
inline std::deque<uint8_t>& SrpTestRandomQueue() {
    // A static inside an inline function is one object for the whole program, so every test source
    // that includes this header works on the same queue.
    static std::deque<uint8_t> s_queue;
    return s_queue;
}

inline void SrpTestQueueRandom(const SrpTestBytes& bytes) {
    SrpTestRandomQueue().insert(SrpTestRandomQueue().end(), bytes.begin(), bytes.end());
}

inline void SrpTestRandomFill(unsigned bytes, void* buffer) {
    std::deque<uint8_t>& queue = SrpTestRandomQueue();
    // On a shortage the assert returns at once, leaving both the buffer and the queue as they
    // were.
    ASSERT_GE(queue.size(), bytes) << "random bytes not queued";
    uint8_t* out = static_cast<uint8_t*>(buffer);
    for (unsigned i = 0; i < bytes; ++i) {
        // XOR and not assignment: the buffer ends up with the queued bytes only if the caller
        // zeroed it before. A client that forgets to do so gets a different value and fails the
        // comparison.
        out[i] ^= queue.front();
        queue.pop_front();
    }
}

// ServerSRPParams: N, g, s, B with their length prefixes.
inline SrpTestBytes SrpTestParams6a(const SrpTestBytes& prime, const SrpTestBytes& generator,
                                    const SrpTestBytes& salt, const SrpTestBytes& serverValue) {
    // A two-byte big-endian length comes before the data: 128 bytes are announced as 00 80.
    auto vector16 = [](const SrpTestBytes& v) {
        return SrpTestConcat({{uint8_t(v.size() >> 8), uint8_t(v.size())}, v});
    };
    // The salt has a one-byte length, unlike the other three, so at most 255 bytes of it can be
    // announced correctly.
    return SrpTestConcat({vector16(prime), vector16(generator),
                          SrpTestConcat({{uint8_t(salt.size())}, salt}), vector16(serverValue)});
}

// The server's half of SRP-6a: B = k * v + g^b, S = (A * v^u)^b mod N.
struct SrpTestServer6a {
    // With A = g^a and v = g^x, the server's (A * v^u)^b equals g^(b * (a + u * x)), the same
    // number the client reaches from B without knowing b.
    SrpTestBytes salt;
    CSrpTestNumber verifier;
    CSrpTestNumber serverPrivate;

    static CSrpTestNumber Multiplier() {
        // k = SHA-1(N | PAD(g)). The generator is padded to the 128 bytes of the prime, and
        // without the padding k would be another number.
        return CSrpTestNumber::FromBe(
            SrpTestSha1(SrpTestConcat({SrpTestPrime().Be(), CSrpTestNumber(2).Be(128)})));
    }
    // x = SHA-1(s | SHA-1(user ":" password)), the salt as given.
    static CSrpTestNumber PrivateKey(const SrpTestBytes& salt, const SrpTestBytes& innerHash) {
        return CSrpTestNumber::FromBe(SrpTestSha1(SrpTestConcat({salt, innerHash})));
    }
    CSrpTestNumber ServerValue() const {
        CSrpTestNumber b = SrpTestMulMod(Multiplier(), verifier, SrpTestPrime());
        b = SrpTestAdd(b, SrpTestPowMod(CSrpTestNumber(2), serverPrivate, SrpTestPrime()));
        // Both terms are below N, so their sum can reach almost 2N and has to be reduced once
        // more.
        mpz_mod(b.Get(), b.Get(), SrpTestPrime().Get());
        return b;
    }
    SrpTestBytes Params() const {
        return SrpTestParams6a(SrpTestPrime().Be(), CSrpTestNumber(2).Be(), salt,
                               ServerValue().Be());
    }
    CSrpTestNumber Secret(const CSrpTestNumber& clientValue) const {
        // u hashes A and B, each padded to 128 bytes, so a value with leading zero bytes still
        // takes its full width.
        const CSrpTestNumber scramble = CSrpTestNumber::FromBe(
            SrpTestSha1(SrpTestConcat({clientValue.Be(128), ServerValue().Be(128)})));
        const CSrpTestNumber base =
            SrpTestMulMod(clientValue, SrpTestPowMod(verifier, scramble, SrpTestPrime()),
                          SrpTestPrime());
        return SrpTestPowMod(base, serverPrivate, SrpTestPrime());
    }
};

// The hash-to-number of the older variant: the SHA-256 digest's eight
// 4-byte groups as little-endian words, the first the most significant.
inline CSrpTestNumber SrpTestOldHashNumber(const SrpTestBytes& data) {
    const SrpTestBytes digest = SrpTestSha256(data);
    SrpTestBytes be;
    // Turns the bytes around within each group of 4 but keeps the order of the groups: a digest
    // starting 00 01 02 03 04 05 06 07 is read as the big-endian number 03 02 01 00 07 06 05 04
    // and so on.
    for (size_t group = 0; group < 8; ++group)
        for (size_t i = 0; i < 4; ++i)
            be.push_back(digest[group * 4 + 3 - i]);
    return CSrpTestNumber::FromBe(be);
}

// The server's half of the older variant: B = k * v + g^b,
// S = (A * v^u)^b mod N, with its own little-endian forms.
struct SrpTestServerOld {
    SrpTestBytes salt;  // little-endian bytes as sent
    CSrpTestNumber verifier;
    CSrpTestNumber serverPrivate;

    static CSrpTestNumber Multiplier() {
        // The same k as in SRP-6a in purpose, but over little-endian words: N, then the generator
        // as one word and not padded to the width of N.
        return SrpTestOldHashNumber(SrpTestConcat({SrpTestPrime().Le(), {2, 0, 0, 0}}));
    }
    static CSrpTestNumber PrivateKey(const SrpTestBytes& salt, const SrpTestBytes& passwordHash) {
        // Sending the salt through a number drops zero words at its top, while Params() still
        // sends all of its bytes.
        return SrpTestOldHashNumber(
            SrpTestConcat({CSrpTestNumber::FromLe(salt).Le(), passwordHash}));
    }
    CSrpTestNumber ServerValue() const {
        CSrpTestNumber b = SrpTestMulMod(Multiplier(), verifier, SrpTestPrime());
        b = SrpTestAdd(b, SrpTestPowMod(CSrpTestNumber(2), serverPrivate, SrpTestPrime()));
        mpz_mod(b.Get(), b.Get(), SrpTestPrime().Get());
        return b;
    }
    static SrpTestBytes Entry(const SrpTestBytes& data) {
        // The count is in bytes and little-endian. Empty data gives four zero bytes, which is how
        // the number 0 is sent.
        const uint32_t n = uint32_t(data.size());
        return SrpTestConcat(
            {{uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)}, data});
    }
    // {count, salt} {count, LE(B)}.
    SrpTestBytes Params() const { return SrpTestConcat({Entry(salt), Entry(ServerValue().Le())}); }
    CSrpTestNumber Secret(const CSrpTestNumber& clientValue) const {
        // u hashes A and B in their shortest whole-word form, without the padding SRP-6a uses.
        const CSrpTestNumber scramble =
            SrpTestOldHashNumber(SrpTestConcat({clientValue.Le(), ServerValue().Le()}));
        const CSrpTestNumber base =
            SrpTestMulMod(clientValue, SrpTestPowMod(verifier, scramble, SrpTestPrime()),
                          SrpTestPrime());
        return SrpTestPowMod(base, serverPrivate, SrpTestPrime());
    }
};

// A refused server message leaves both outputs empty, whatever they held.
template <class TClient>
void SrpTestExpectRefused(TClient& client, const SrpTestBytes& body) {
    // Bytes are queued even though a refusal is expected: a client that wrongly accepts the body,
    // or draws before it refuses, then fails on the checks below and not on an empty queue.
    SrpTestRandomQueue().clear();
    SrpTestQueueRandom(SrpTestBytes(32, 7));
    TFArray<uint8_t> clientKeyExchange, preMasterSecret;
    // Both arrays start with one byte in them, so the counts of 0 show that the client cleared
    // them.
    clientKeyExchange.Add(1);
    preMasterSecret.Add(1);
    EXPECT_FALSE(client.ProcessServerKeyExchange(clientKeyExchange, preMasterSecret,
                                                 unsigned(body.size()), body.data()));
    EXPECT_EQ(clientKeyExchange.Count(), 0u);
    EXPECT_EQ(preMasterSecret.Count(), 0u);
}
