#pragma once
// The pseudo-random function of TLS 1.2: P_SHA256 over a secret and a seed
// (label + seed pieces). Generate calls continue one output stream.

#include "Services/Crypt/Crypt.h"

#include "Core/Collections/Array.h"

#include <cstdint>

class CTlsPrf {
public:
    CTlsPrf();
    ~CTlsPrf();
    CTlsPrf(const CTlsPrf&) = delete;
    CTlsPrf& operator=(const CTlsPrf&) = delete;

    // Starts a new stream keyed with secret; the seed is empty.
    void Begin(const void* secret, unsigned bytes);
    // Seed pieces, before the first Generate of the stream. The label goes
    // without its terminator.
    void AddLabel(const char* label);
    void AddSeed(const void* data, unsigned bytes);
    void Generate(void* out, unsigned bytes);

private:
    // HMAC(secret, first + second) into out.
    void Hmac(TFArray<uint8_t>* out, const TFArray<uint8_t>& first,
              const TFArray<uint8_t>* second);
    void NextBlock();

    ICryptSignedDigest* m_hmac;
    bool m_initialized = false;
    bool m_complete = false;  // the seed is closed and output is flowing
    TFArray<uint8_t> m_secret;
    TFArray<uint8_t> m_seed;
    TFArray<uint8_t> m_a;      // A(i)
    TFArray<uint8_t> m_block;  // HMAC(secret, A(i) + seed)
    unsigned m_blockUsed = 0;
};
