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

inline uint32_t Rotr(uint32_t value, unsigned bits) {
    return Rotl(value, 32 - bits);
}

// SHA-256 round kRound over the working variables v with schedule word
// plus the round's constant.
template <unsigned kRound>
inline void Sha256StepPlusConstant(uint32_t v[8], uint32_t wk) {
    const uint32_t a = v[RotatingSlot(kRound, 0, 8)];
    const uint32_t b = v[RotatingSlot(kRound, 1, 8)];
    const uint32_t c = v[RotatingSlot(kRound, 2, 8)];
    uint32_t& d = v[RotatingSlot(kRound, 3, 8)];
    const uint32_t e = v[RotatingSlot(kRound, 4, 8)];
    const uint32_t f = v[RotatingSlot(kRound, 5, 8)];
    const uint32_t g = v[RotatingSlot(kRound, 6, 8)];
    uint32_t& h = v[RotatingSlot(kRound, 7, 8)];
    const uint32_t t1 =
        h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + (g ^ (e & (f ^ g))) + wk;
    const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) | (c & (a | b)));
    d += t1;
    h = t1 + t2;  // the new a
}

// The running state of a SHA digest after whole blocks.
struct ShaMidState {
    enum : unsigned { MAX_WORDS = 8 };
    uint32_t words[MAX_WORDS];
    uint64_t bytes;
};

// Runs whole 64-byte blocks into the state.
using FBlocks = void (*)(uint32_t* state, const uint8_t* blocks, size_t count);

// The message side of a 64-byte-block digest with a big-endian bit count in
// its last block: buffers partial blocks and pads.
class CBlockBuffer {
public:
    enum : unsigned { BLOCK_BYTES = 64 };

    void Reset() { m_bytes = 0; }
    // Copies state (at most ShaMidState::MAX_WORDS words) and the message
    // length out, or takes them up again; only between whole blocks
    // (asserted; nothing is copied otherwise).
    void SaveMid(const uint32_t* state, unsigned words, ShaMidState& out) const;
    void LoadMid(uint32_t* state, unsigned words, const ShaMidState& in);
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

// The ways to run SHA blocks. The plain one is the reference; the SIMD one
// computes SHA-256's message schedule four words at a time (SSSE3) and
// keeps SHA-1 plain; the last uses the processor's SHA instructions.
enum class EShaPath { PLAIN, SIMD, INSTRUCTIONS };

// Whether the processor (and this build) can run path.
bool ShaPathAvailable(EShaPath path);
// The fastest available path, chosen on first use.
EShaPath ShaBestPath();
struct ShaBlocks {
    FBlocks sha1;
    FBlocks sha256;
};
// The block functions of path; the plain ones where it is not available
// in this build.
ShaBlocks ShaBlocksOf(EShaPath path);

void Sha1PlainBlocks(uint32_t* state, const uint8_t* blocks, size_t count);
void Sha256PlainBlocks(uint32_t* state, const uint8_t* blocks, size_t count);
#if defined(__x86_64__) || defined(__i386__)
void Sha256SimdBlocks(uint32_t* state, const uint8_t* blocks, size_t count);
void Sha1InstructionBlocks(uint32_t* state, const uint8_t* blocks, size_t count);
void Sha256InstructionBlocks(uint32_t* state, const uint8_t* blocks, size_t count);
#endif

// A digest whose running state can be kept and taken up again between
// whole blocks: HMAC keeps the states after its key pads.
class IShaMidState {
public:
    // Asserts, and saves nothing, while a partial block waits.
    virtual void SaveMidState(ShaMidState& out) const = 0;
    // Starts a message that goes on from the saved state.
    virtual void LoadMidState(const ShaMidState& state) = 0;

protected:
    ~IShaMidState() = default;
};

class CCryptDigestSha1 : public ICryptDigest, public IShaMidState {
public:
    explicit CCryptDigestSha1(EShaPath path = ShaBestPath()) : m_blocks(ShaBlocksOf(path).sha1) {
        Reset();
    }
    ~CCryptDigestSha1() override;
    void Reset() override;
    void Update(const void* data, unsigned bytes) override;
    const uint8_t* GetDigest() override;
    unsigned GetDigestBytes() const override { return CRYPT_SHA1_BYTES; }
    unsigned GetBlockBytes() const override { return CBlockBuffer::BLOCK_BYTES; }
    void SaveMidState(ShaMidState& out) const override;
    void LoadMidState(const ShaMidState& state) override;

private:
    FBlocks m_blocks;
    uint32_t m_state[5];
    CBlockBuffer m_buffer;
    uint8_t m_digest[CRYPT_SHA1_BYTES];
    bool m_complete;
};

class CCryptDigestSha256 : public ICryptDigest, public IShaMidState {
public:
    explicit CCryptDigestSha256(EShaPath path = ShaBestPath())
        : m_blocks(ShaBlocksOf(path).sha256) {
        Reset();
    }
    ~CCryptDigestSha256() override;
    void Reset() override;
    void Update(const void* data, unsigned bytes) override;
    const uint8_t* GetDigest() override;
    unsigned GetDigestBytes() const override { return CRYPT_SHA256_BYTES; }
    unsigned GetBlockBytes() const override { return CBlockBuffer::BLOCK_BYTES; }
    void SaveMidState(ShaMidState& out) const override;
    void LoadMidState(const ShaMidState& state) override;

private:
    FBlocks m_blocks;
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
    // The permutation in words: stores and loads of whole words keep the
    // processor's memory ordering checks cheaper than bytes would.
    uint32_t m_i = 0;
    uint32_t m_j = 0;
    uint32_t m_state[256];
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
// Whether it has them on 256-bit registers too (VAES, AVX2).
bool AesWideInstructionsAvailable();

// The ways to run AES: the tables (the reference), the instructions on one
// block a register, and the instructions on two blocks a 256-bit register
// (VAES with AVX2), which only CBC deciphering uses: its blocks are
// independent.
enum class EAesPath { TABLES, INSTRUCTIONS, WIDE };

// Whether the processor (and this build) can run path.
bool AesPathAvailable(EAesPath path);
// The fastest available path, chosen on first use.
EAesPath AesBestPath();
void AesInstructionEncrypt(const AesSchedule& schedule, uint8_t* out, const uint8_t* in,
                           size_t blocks);
void AesInstructionDecrypt(const AesSchedule& schedule, uint8_t* out, const uint8_t* in,
                           size_t blocks);

// A block cipher that runs CBC over whole blocks itself, with the chain
// kept in registers. chain is the block before the first (the
// initialisation vector or the last ciphertext block) and is left at the
// last ciphertext block; out may be in.
class ICbcBlocks {
public:
    virtual void CbcEncrypt(uint8_t* chain, uint8_t* out, const uint8_t* in, size_t blocks) = 0;
    virtual void CbcDecrypt(uint8_t* chain, uint8_t* out, const uint8_t* in, size_t blocks) = 0;

protected:
    ~ICbcBlocks() = default;
};

using FAesCbcBlocks = void (*)(const AesSchedule& schedule, uint8_t* chain, uint8_t* out,
                               const uint8_t* in, size_t blocks);
void AesTableCbcEncrypt(const AesSchedule& schedule, uint8_t* chain, uint8_t* out,
                        const uint8_t* in, size_t blocks);
void AesTableCbcDecrypt(const AesSchedule& schedule, uint8_t* chain, uint8_t* out,
                        const uint8_t* in, size_t blocks);
void AesInstructionCbcEncrypt(const AesSchedule& schedule, uint8_t* chain, uint8_t* out,
                              const uint8_t* in, size_t blocks);
void AesInstructionCbcDecrypt(const AesSchedule& schedule, uint8_t* chain, uint8_t* out,
                              const uint8_t* in, size_t blocks);
void AesWideCbcDecrypt(const AesSchedule& schedule, uint8_t* chain, uint8_t* out,
                       const uint8_t* in, size_t blocks);

class CKeyAes : public ICrypt, public ICbcBlocks {
public:
    enum : unsigned { BLOCK_SIZE = CRYPT_AES_BLOCK };

    // A path the processor cannot run falls back to the tables.
    explicit CKeyAes(EAesPath path = AesBestPath());
    ~CKeyAes() override;
    void Decrypt(TFArray<uint8_t>& out, unsigned bytes, const void* in) override;
    void Encrypt(TFArray<uint8_t>& out, unsigned bytes, const void* in) override;
    unsigned GetBlockBytes() const override { return BLOCK_SIZE; }
    unsigned GetInitVectorBytes() const override { return 0; }
    void SetKey(unsigned keyBytes, const void* key) override;
    void SetInitVector(unsigned bytes, const void* iv) override;
    void CbcEncrypt(uint8_t* chain, uint8_t* out, const uint8_t* in, size_t blocks) override;
    void CbcDecrypt(uint8_t* chain, uint8_t* out, const uint8_t* in, size_t blocks) override;

private:
    using FAesBlocks = void (*)(const AesSchedule&, uint8_t*, const uint8_t*, size_t);
    void Run(FAesBlocks run, const AesSchedule& schedule, TFArray<uint8_t>& out, unsigned bytes,
             const void* in);

    AesSchedule m_encrypt;
    AesSchedule m_decrypt;
    FAesBlocks m_encryptBlocks;
    FAesBlocks m_decryptBlocks;
    FAesCbcBlocks m_cbcEncrypt;
    FAesCbcBlocks m_cbcDecrypt;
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
    ICbcBlocks* m_cbcBlocks;  // m_crypt when it runs the chain itself, else null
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
    // Whether key gives the pads already set.
    bool HasKey(const uint8_t* key, unsigned bytes) const;

    ICryptDigest* m_digest;
    // The digest's states after each pad when it can keep them, else null.
    Crypt::IShaMidState* m_midStates;
    Crypt::ShaMidState m_innerState = {};
    Crypt::ShaMidState m_outerState = {};
    TFArray<uint8_t> m_innerPad;
    TFArray<uint8_t> m_outerPad;
    TFArray<uint8_t> m_result;
    bool m_initialized = false;
    bool m_complete = false;
};
