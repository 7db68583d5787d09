#pragma once
// Digests (SHA-1, SHA-256), the keyed digest HMAC, and the ciphers RC4, AES
// and CBC chaining over another cipher. Objects come from the creation
// functions below, are allocated in arena "Default", belong to their
// creator and are deleted through their virtual destructor. Misuse is
// reported by assertions; nothing here returns an error code.

#include "Core/Collections/Array.h"

#include <cstdint>

class ICryptDigest {
public:
    // Starts a new message.
    virtual void Reset() = 0;
    virtual void Update(const void* data, unsigned bytes) = 0;
    // The digest of the message so far, GetDigestBytes() bytes.
    virtual const uint8_t* GetDigest() = 0;
    virtual unsigned GetDigestBytes() const = 0;
    virtual unsigned GetBlockBytes() const = 0;
    virtual ~ICryptDigest() = default;
};

class ICryptSignedDigest : public ICryptDigest {
public:
    virtual void SetKey(const void* key, unsigned bytes) = 0;
};

class ICrypt {
public:
    // Both size out to bytes.
    virtual void Decrypt(TFArray<uint8_t>& out, unsigned bytes, const void* in) = 0;
    virtual void Encrypt(TFArray<uint8_t>& out, unsigned bytes, const void* in) = 0;
    virtual unsigned GetBlockBytes() const = 0;
    virtual unsigned GetInitVectorBytes() const = 0;
    virtual void SetKey(unsigned keyBytes, const void* key) = 0;
    virtual void SetInitVector(unsigned bytes, const void* iv) = 0;
    virtual ~ICrypt() = default;
};

enum : unsigned {
    CRYPT_SHA1_BYTES = 20,
    CRYPT_SHA256_BYTES = 32,
    CRYPT_AES_BLOCK = 16,
    CRYPT_SHA1_ROUNDS_MAX = 20,  // rounds CryptSha1Rounds can run
};

ICryptDigest* CryptDigestCreateSha1();
// GetDigest leaves the running state alone: Update may go on afterwards.
ICryptDigest* CryptDigestCreateSha256();
// HMAC over digest, which it takes over.
ICryptSignedDigest* CryptHmacCreate(ICryptDigest* digest);
ICrypt* CryptKeyCreateRc4(unsigned keyBytes, const void* key);
// Block by block without chaining; uses the processor's AES instructions
// where it has them.
ICrypt* CryptKeyCreateAes(unsigned keyBytes, const void* key);
// AES always through the tables, for tests and measurements.
ICrypt* CryptKeyCreateAesTable(unsigned keyBytes, const void* key);
bool CryptAesHasInstructions();
// CBC chaining over crypt, which it takes over.
ICrypt* CryptCbcCreate(ICrypt* crypt);

// SHA-1 of one buffer, each result word in little-endian byte order.
void CryptSha1(uint8_t out[CRYPT_SHA1_BYTES], unsigned bytes, const void* data);
// The first rounds rounds (at most CRYPT_SHA1_ROUNDS_MAX) of the SHA-1
// compression function over the working variables a to e in state, with
// words[t] as the message-schedule word of round t.
void CryptSha1Rounds(uint32_t state[5], const uint32_t* words, unsigned rounds);

// Standard SHA-256 of the concatenated pieces.
void CryptSha256Pieces(uint8_t out[CRYPT_SHA256_BYTES], unsigned pieceCount,
                       const unsigned pieceBytes[], const void* const pieces[]);
void CryptSha256(uint8_t out[CRYPT_SHA256_BYTES], unsigned bytes, const void* data);

// Reverses the bytes of each 32-bit word in place (any alignment).
void CryptSwapEndian32(unsigned wordCount, void* words);

// Shuffles count elements in place with the minimal-standard generator
// seeded with seed; fewer than 2 elements stay as they are.
void ArrayShuffle(uint32_t seed, unsigned count, unsigned elementBytes, void* elements);

// The 20-byte RC4 key of coded texts and content packs, derived from key
// material of any length.
void CryptRc4KeyScramble(const void* key, unsigned bytes, uint8_t out[CRYPT_SHA1_BYTES]);

// Whether two byte ranges are equal, in a time that depends only on bytes:
// for MACs, padding and other secrets.
bool CryptEqualConstTime(const void* a, const void* b, unsigned bytes);
