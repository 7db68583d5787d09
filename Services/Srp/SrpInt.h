#pragma once
// The class behind CSrpClientCreate. Every secret lives in the object
// itself, so that its destructor can wipe them all.

#include "Services/Srp/Srp.h"
#include "Services/Srp/SrpShared.h"

#include "Services/Crypt/Crypt.h"

class CSrpClient final : public ISrpClient {
public:
    enum : unsigned {
        ST_SALT_B       = 0,  // credentials set, waiting for the salt and B
        ST_SERVER_PROOF = 2,  // waiting for the server's proof
        ST_IDLE         = 3,  // finished, or no credentials yet
    };
    enum : unsigned {
        SRP_HASH_BYTES    = CRYPT_SHA256_BYTES,
        SRP_KEY_BYTES     = 2 * CRYPT_SHA256_BYTES,
        SRP_SALT_BYTES    = 8,
        SRP_PRIVATE_BYTES = 32,
    };

    explicit CSrpClient(FTlsRandomFill randomFill);
    ~CSrpClient() override;
    CSrpClient(const CSrpClient&) = delete;
    CSrpClient& operator=(const CSrpClient&) = delete;

    void SetCredentials(const char* user, const void* password, int passwordBytes) override;
    void SetPasswordHash(const char* user, const void* hash, unsigned hashBytes) override;
    const uint8_t* GetPasswordHash(unsigned* bytes) const override;
    void CreateVerifier(TFArray<uint8_t>& salt, TFArray<uint8_t>& verifier) override;
    bool Exchange(bool* done, TFArray<uint8_t>& output, unsigned inputBytes,
                  const void* input) override;
    const uint8_t* GetSessionKey(unsigned* bytes) const override;
    void CreateVerifierWithSalt(TFArray<uint8_t>& verifier, const void* salt,
                                unsigned saltBytes) override;
    bool ProcessServerKeyExchange(TFArray<uint8_t>& clientKeyExchange,
                                  TFArray<uint8_t>& preMasterSecret, unsigned bodyBytes,
                                  const void* body) override;

    unsigned GetState() const { return m_state; }

private:
    struct ServerValues;

    // Steps 1 to 5 of both exchanges: the server's salt and B in, A (kept)
    // and the shared secret S out; false when the values are refused.
    bool ComputeSecret(unsigned bodyBytes, const void* body, ServerValues* server, CBigInt* secret);
    bool ExchangeChallenge(TFArray<uint8_t>& output, unsigned inputBytes, const void* input);
    bool ExchangeServerProof(unsigned inputBytes, const void* input);

    unsigned m_state = ST_IDLE;
    FTlsRandomFill m_randomFill;
    uint8_t m_userHash[SRP_HASH_BYTES] = {};
    uint8_t m_passwordHash[SRP_HASH_BYTES] = {};
    // A as its little-endian byte form.
    uint8_t m_clientValue[SRP_PRIME_BYTES] = {};
    unsigned m_clientValueBytes = 0;
    uint8_t m_clientProof[SRP_HASH_BYTES] = {};
    uint8_t m_sessionKey[SRP_KEY_BYTES] = {};
};
