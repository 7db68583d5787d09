#pragma once
// The SRP-6a client of the TLS-SRP standard: SHA-1, big-endian numbers, the
// standard's 1024-bit group with generator 2. It computes the key exchange
// of the SRP suites of versions 1 and 2 (which differ only in the password
// that enters the hash), the stored credential and verifiers.

#include "Services/Tls/Tls.h"

#include "Core/Collections/Array.h"

#include <cstdint>

class ISrp2Client {
public:
    // The inner hash becomes SHA-1(user ":" password); passwordBytes -1
    // stands for the password's terminated length.
    virtual void SetCredentials(const char* user, const void* password, int passwordBytes) = 0;
    // The inner hash as stored earlier (GetPasswordHash).
    virtual void SetPasswordHash(const void* hash, unsigned bytes) = 0;
    virtual const uint8_t* GetPasswordHash(unsigned* bytes) const = 0;
    // A fresh 8-byte salt and the verifier for it; needs the inner hash.
    virtual void CreateVerifier(TFArray<uint8_t>& salt, TFArray<uint8_t>& verifier) = 0;
    // The server's ServerSRPParams in, the ClientKeyExchange body (A with a
    // 2-byte length) and the pre-master secret out. False, with both
    // outputs empty, when the server's values are refused.
    virtual bool ProcessServerKeyExchange(TFArray<uint8_t>& clientKeyExchange,
                                          TFArray<uint8_t>& preMasterSecret, unsigned bodyBytes,
                                          const void* body) = 0;
    // The big-endian verifier g^x mod N for the given salt.
    virtual void CreateVerifierWithSalt(TFArray<uint8_t>& verifier, const void* salt,
                                        unsigned saltBytes) = 0;
    // Wipes the inner hash.
    virtual ~ISrp2Client() = default;
};

// Draws private values and salts from randomFill.
ISrp2Client* CSrp2ClientCreate(FTlsRandomFill randomFill);
