#pragma once
// The classes behind the creation functions and the pieces they share.

#include "Services/Crypt/Crypt.h"

#include <cstddef>
#include <cstdint>

namespace Crypt {

inline uint32_t Rotl(uint32_t value, unsigned bits) {
    return (value << bits) | (value >> ((32 - bits) & 31));
}

inline uint32_t LoadBe32(const uint8_t* bytes) {
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
           bytes[3];
}

inline void StoreBe32(uint8_t* bytes, uint32_t value) {
    bytes[0] = uint8_t(value >> 24);
    bytes[1] = uint8_t(value >> 16);
    bytes[2] = uint8_t(value >> 8);
    bytes[3] = uint8_t(value);
}

inline uint32_t LoadLe32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
           (uint32_t(bytes[3]) << 24);
}

inline void StoreLe32(uint8_t* bytes, uint32_t value) {
    bytes[0] = uint8_t(value);
    bytes[1] = uint8_t(value >> 8);
    bytes[2] = uint8_t(value >> 16);
    bytes[3] = uint8_t(value >> 24);
}

// Slot of working variable `role` (0 = a, 1 = b, ...) in an array of
// `count` words before round `round`, when every round writes its new a
// into the slot of the last variable instead of moving them all.
constexpr unsigned RotatingSlot(unsigned round, unsigned role, unsigned count) {
    return (role + count - round % count) % count;
}

// SHA-1 round `round` of group kGroup (rounds 0-19, 20-39, 40-59, 60-79)
// over the working variables v with schedule word w.
template <unsigned kGroup>
inline void Sha1Step(uint32_t v[5], unsigned round, uint32_t w) {
    static_assert(kGroup < 4);
    constexpr uint32_t kConstants[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    const uint32_t a = v[RotatingSlot(round, 0, 5)];
    uint32_t& b = v[RotatingSlot(round, 1, 5)];
    const uint32_t c = v[RotatingSlot(round, 2, 5)];
    const uint32_t d = v[RotatingSlot(round, 3, 5)];
    uint32_t& e = v[RotatingSlot(round, 4, 5)];
    uint32_t f;
    if constexpr (kGroup == 0)
        f = d ^ (b & (c ^ d));
    else if constexpr (kGroup == 2)
        f = (b & c) | (d & (b | c));
    else
        f = b ^ c ^ d;
    e += Rotl(a, 5) + f + kConstants[kGroup] + w;  // the new a
    b = Rotl(b, 30);
}

// Runs whole 64-byte blocks into the state.
using FBlocks = void (*)(uint32_t* state, const uint8_t* blocks, size_t count);

// The message side of a 64-byte-block digest with a big-endian bit count in
// its last block: buffers partial blocks and pads.
class CBlockBuffer {
public:
    enum : unsigned { BLOCK_BYTES = 64 };

    void Reset() { m_bytes = 0; }
    // Overwrites the buffered message bytes (for secrets).
    void Wipe();
    void Update(uint32_t* state, FBlocks blocks, const uint8_t* data, size_t bytes);
    // Runs the padding into a copy of state, leaving this buffer and state
    // as they were, and writes the copy's first words big-endian.
    void Finish(const uint32_t* state, unsigned words, FBlocks blocks, uint8_t* out) const;

private:
    uint64_t m_bytes = 0;  // message bytes so far
    uint8_t m_block[BLOCK_BYTES];
};

class CCryptDigestSha1 : public ICryptDigest {
public:
    CCryptDigestSha1() { Reset(); }
    ~CCryptDigestSha1() override;
    void Reset() override;
    void Update(const void* data, unsigned bytes) override;
    const uint8_t* GetDigest() override;
    unsigned GetDigestBytes() const override { return CRYPT_SHA1_BYTES; }
    unsigned GetBlockBytes() const override { return CBlockBuffer::BLOCK_BYTES; }

private:
    uint32_t m_state[5];
    CBlockBuffer m_buffer;
    uint8_t m_digest[CRYPT_SHA1_BYTES];
    bool m_complete;
};

class CCryptDigestSha256 : public ICryptDigest {
public:
    CCryptDigestSha256() { Reset(); }
    ~CCryptDigestSha256() override;
    void Reset() override;
    void Update(const void* data, unsigned bytes) override;
    const uint8_t* GetDigest() override;
    unsigned GetDigestBytes() const override { return CRYPT_SHA256_BYTES; }
    unsigned GetBlockBytes() const override { return CBlockBuffer::BLOCK_BYTES; }

private:
    uint32_t m_state[8];
    CBlockBuffer m_buffer;
    uint8_t m_digest[CRYPT_SHA256_BYTES];  // of the last GetDigest
};

class CKeyRc4 : public ICrypt {
public:
    CKeyRc4();
    ~CKeyRc4() override;
    void Decrypt(TFArray<uint8_t>& out, unsigned bytes, const void* in) override;
    void Encrypt(TFArray<uint8_t>& out, unsigned bytes, const void* in) override;
    unsigned GetBlockBytes() const override { return 1; }
    unsigned GetInitVectorBytes() const override { return 0; }
    void SetKey(unsigned keyBytes, const void* key) override;
    void SetInitVector(unsigned bytes, const void* iv) override;

private:
    uint8_t m_i = 0;
    uint8_t m_j = 0;
    uint8_t m_state[256];
};

// Round keys of one direction, 16 bytes a round, each 4-byte column read
// little-endian: the same bytes the AES instructions load.
struct AesSchedule {
    enum : unsigned { MAX_WORDS = 60 };  // 32-byte key + 28 words
    uint32_t words[MAX_WORDS];
    unsigned rounds;
};

// Both schedules of a 16, 24 or 32-byte key; the decryption schedule is the
// one of the equivalent inverse cipher.
void AesExpandKey(AesSchedule& encrypt, AesSchedule& decrypt, unsigned keyBytes,
                  const uint8_t* key);
void AesTableEncrypt(const AesSchedule& schedule, uint8_t* out, const uint8_t* in, size_t blocks);
void AesTableDecrypt(const AesSchedule& schedule, uint8_t* out, const uint8_t* in, size_t blocks);
// Whether the processor has the AES instructions (and this build can use them).
bool AesInstructionsAvailable();
void AesInstructionEncrypt(const AesSchedule& schedule, uint8_t* out, const uint8_t* in,
                           size_t blocks);
void AesInstructionDecrypt(const AesSchedule& schedule, uint8_t* out, const uint8_t* in,
                           size_t blocks);

class CKeyAes : public ICrypt {
public:
    enum : unsigned { BLOCK_SIZE = CRYPT_AES_BLOCK };

    explicit CKeyAes(bool useInstructions);
    ~CKeyAes() override;
    void Decrypt(TFArray<uint8_t>& out, unsigned bytes, const void* in) override;
    void Encrypt(TFArray<uint8_t>& out, unsigned bytes, const void* in) override;
    unsigned GetBlockBytes() const override { return BLOCK_SIZE; }
    unsigned GetInitVectorBytes() const override { return 0; }
    void SetKey(unsigned keyBytes, const void* key) override;
    void SetInitVector(unsigned bytes, const void* iv) override;

private:
    using FAesBlocks = void (*)(const AesSchedule&, uint8_t*, const uint8_t*, size_t);
    void Run(FAesBlocks run, const AesSchedule& schedule, TFArray<uint8_t>& out, unsigned bytes,
             const void* in);

    AesSchedule m_encrypt;
    AesSchedule m_decrypt;
    FAesBlocks m_encryptBlocks;
    FAesBlocks m_decryptBlocks;
};

class CCryptCbc : public ICrypt {
public:
    explicit CCryptCbc(ICrypt* crypt);
    ~CCryptCbc() override;
    void Decrypt(TFArray<uint8_t>& out, unsigned bytes, const void* in) override;
    void Encrypt(TFArray<uint8_t>& out, unsigned bytes, const void* in) override;
    unsigned GetBlockBytes() const override { return m_crypt->GetBlockBytes(); }
    unsigned GetInitVectorBytes() const override { return m_crypt->GetBlockBytes(); }
    void SetKey(unsigned keyBytes, const void* key) override { m_crypt->SetKey(keyBytes, key); }
    void SetInitVector(unsigned bytes, const void* iv) override;

private:
    // Sizes out and answers the bytes of whole blocks to run, 0 when the
    // call breaks the rules.
    unsigned Prepare(TFArray<uint8_t>& out, unsigned bytes);

    ICrypt* m_crypt;
    TFArray<uint8_t> m_initVector;
    TFArray<uint8_t> m_block;  // one plaintext block XOR the chain
    TFArray<uint8_t> m_work;   // the inner cipher's output
};

// Sizes out to bytes and zeroes the bytes past the last whole block of
// blockBytes; answers the bytes of the whole blocks.
unsigned CipherOutput(TFArray<uint8_t>& out, unsigned bytes, unsigned blockBytes);

}  // namespace Crypt

class CCryptHmac : public ICryptSignedDigest {
public:
    explicit CCryptHmac(ICryptDigest* digest);
    ~CCryptHmac() override;
    void Reset() override;
    void Update(const void* data, unsigned bytes) override;
    const uint8_t* GetDigest() override;
    unsigned GetDigestBytes() const override { return m_digest->GetDigestBytes(); }
    unsigned GetBlockBytes() const override { return m_digest->GetBlockBytes(); }
    void SetKey(const void* key, unsigned bytes) override;

private:
    ICryptDigest* m_digest;
    TFArray<uint8_t> m_innerPad;
    TFArray<uint8_t> m_outerPad;
    TFArray<uint8_t> m_result;
    bool m_initialized = false;
    bool m_complete = false;
};
