#pragma once
// The older Secure Remote Password client of the sign-in: SHA-256, numbers
// hashed as little-endian byte strings, the 1024-bit group with generator 2.
// It computes the key exchange of the SRP suites of version 0, the stored
// credential that can stand in for a password, verifiers for password
// changes, and a challenge-and-proofs exchange of its own outside TLS.

#include "Services/Tls/Tls.h"

#include "Core/Collections/Array.h"

#include <cstdint>

class ISrpClient {
public:
    // Wipes every secret.
    virtual ~ISrpClient() = default;
    // The password hash becomes SHA-256(user ":" password); passwordBytes -1
    // stands for the password's terminated length. Then as SetPasswordHash.
    virtual void SetCredentials(const char* user, const void* password, int passwordBytes) = 0;
    // Ready for an exchange with the given 32-byte hash (any other length
    // gives 32 zero bytes).
    virtual void SetPasswordHash(const char* user, const void* hash, unsigned hashBytes) = 0;
    // The 32-byte password hash: the stored form of the credentials.
    virtual const uint8_t* GetPasswordHash(unsigned* bytes) const = 0;
    // A fresh 8-byte salt and the verifier for it; needs credentials.
    virtual void CreateVerifier(TFArray<uint8_t>& salt, TFArray<uint8_t>& verifier) = 0;
    // The exchange outside TLS: first the server's salt and B in, the client
    // value and proof out; then the server's proof in, nothing out and
    // *done set. False (and *done set) on any failure.
    virtual bool Exchange(bool* done, TFArray<uint8_t>& output, unsigned inputBytes,
                          const void* input) = 0;
    // The 64-byte session key of the last exchange outside TLS.
    virtual const uint8_t* GetSessionKey(unsigned* bytes) const = 0;
    virtual void CreateVerifierWithSalt(TFArray<uint8_t>& verifier, const void* salt,
                                        unsigned saltBytes) = 0;
    // The TLS key exchange: the ServerKeyExchange body in, the
    // ClientKeyExchange body and the pre-master secret out. False, with
    // both outputs empty, when the server's values are refused.
    virtual bool ProcessServerKeyExchange(TFArray<uint8_t>& clientKeyExchange,
                                          TFArray<uint8_t>& preMasterSecret, unsigned bodyBytes,
                                          const void* body) = 0;
};

// Draws private values and salts from randomFill.
ISrpClient* CSrpClientCreate(FTlsRandomFill randomFill);
