/*
 * Carries out the client's side of an SRP-6a key exchange for TLS, and creates verifiers from the
 * same credentials. User name and password become an inner SHA-1 hash, which is all the client
 * keeps; a server message is then parsed, checked against the one supported group, and turned into
 * the client's value A and the pre-master secret. Numbers travel big-endian, while CBigInt takes
 * and gives its bytes low end first, so every value crosses through the import and export helpers.
 * One digest object serves all hashes of a client, so each hash must be finished before the next
 * begins. Intermediate secrets are wiped as soon as they are no longer needed.
 */
#include "Services/Srp2/Srp2.h"

#include "Services/Srp/SrpShared.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

// The two vector limits follow from the width of the length prefix: 0xFFFF for a two-byte length
// and 0xFF for the one-byte length of the salt.
enum : unsigned {
    SRP2_SALT_BYTES       = 8,
    SRP2_PRIVATE_BYTES    = 32,
    SRP2_VECTOR_MAX       = 0xFFFF,
    SRP2_SALT_VECTOR_MAX  = 0xFF,
    SRP2_VECTOR_LENGTH_BYTES = 2,
};

// BE(n): the big-endian bytes without leading zeros.
void Srp2ExportBe(const CBigInt& value, TFArray<uint8_t>& out) {
    unsigned bytes;
    const uint8_t* data = value.GetData(&bytes);
    // The most significant bytes are at the end of data, so zeros there are the leading zeros.
    // Data 02 01 00 00 shrinks to 2 bytes and is written out as 01 02; zero becomes an empty
    // array.
    while (bytes && !data[bytes - 1])
        --bytes;
    out.SetCount(bytes);
    for (unsigned i = 0; i < bytes; ++i)
        out[i] = data[bytes - 1 - i];
}

void Srp2ImportBe(CBigInt* value, unsigned bytes, const uint8_t* data) {
    TFArray<uint8_t> reversed(MEM_ARENA_DEFAULT, bytes);
    for (unsigned i = 0; i < bytes; ++i)
        reversed[i] = data[bytes - 1 - i];
    *value = CBigInt(bytes, reversed.Ptr());
    // The number may be a private value or a key, so the reversed copy is wiped before its memory
    // is given back.
    MemSecureZero(reversed.Ptr(), bytes);
}

// A SHA-1 digest with the number helpers of SRP-6a.
class CSrp2Digest final : public ICryptDigest {
public:
    // The wrapper owns the digest it creates and deletes it, which is why copying is disabled: two
    // owners would delete it twice.
    CSrp2Digest() : m_digest(CryptDigestCreateSha1()) {}
    ~CSrp2Digest() override { delete m_digest; }
    CSrp2Digest(const CSrp2Digest&) = delete;
    CSrp2Digest& operator=(const CSrp2Digest&) = delete;

    // These calls pass straight through. They let the wrapper be handed to code that takes an
    // ICryptDigest, as SetCredentials does with SrpHashCredentials.
    void Reset() override { m_digest->Reset(); }
    void Update(const void* data, unsigned bytes) override { m_digest->Update(data, bytes); }
    const uint8_t* GetDigest() override { return m_digest->GetDigest(); }
    unsigned GetDigestBytes() const override { return m_digest->GetDigestBytes(); }
    unsigned GetBlockBytes() const override { return m_digest->GetBlockBytes(); }

    // Hashes BE(value), with zero bytes in front up to pad bytes when pad is
    // not 0.
    void UpdateNumber(const CBigInt& value, unsigned pad) {
        TFArray<uint8_t> temp;
        Srp2ExportBe(value, temp);
        ASSERT(!pad || pad >= temp.Count());
        static const uint8_t kZeros[SRP_PRIME_BYTES] = {};
        // The comparison comes before the subtraction because the values are unsigned and a longer
        // number would wrap around. For the generator 2 this hashes SRP_PRIME_BYTES - 1 zeros and
        // then the byte 02.
        for (unsigned fill = pad > temp.Count() ? pad - temp.Count() : 0; fill;) {
            const unsigned chunk = fill < SRP_PRIME_BYTES ? fill : SRP_PRIME_BYTES;
            Update(kZeros, chunk);
            fill -= chunk;
        }
        Update(temp.Ptr(), temp.Count());
        MemSecureZero(temp.Ptr(), temp.Count());
    }
    // The digest read as a big-endian number.
    void FinalToNumber(CBigInt* value) { Srp2ImportBe(value, GetDigestBytes(), GetDigest()); }

private:
    ICryptDigest* m_digest;
};

// k = SHA-1(BE(N) | PAD(g)) and k * N.
class CSrp2Constants {
public:
    CSrp2Constants() {
        CSrp2Digest digest;
        digest.UpdateNumber(SrpGroupPrime(), 0);
        digest.UpdateNumber(CBigInt(SRP_GENERATOR), SRP_PRIME_BYTES);
        digest.FinalToNumber(&m_multiplier);
        // Kept as the full product without reduction, because ComputeSecret adds it to keep a
        // difference from going below zero.
        m_multipliedPrime.Mul(m_multiplier, SrpGroupPrime());
    }
    const CBigInt& Multiplier() const { return m_multiplier; }
    const CBigInt& MultipliedPrime() const { return m_multipliedPrime; }

private:
    CBigInt m_multiplier;
    CBigInt m_multipliedPrime;
};

const CSrp2Constants& Srp2Constants() {
    // Built on the first call, so another static initialiser that runs earlier still gets finished
    // constants.
    static const CSrp2Constants s_constants;
    return s_constants;
}

// Computed by a static initialiser, before any thread starts.
[[maybe_unused]] const CSrp2Constants& s_srp2ConstantsInit = Srp2Constants();

// The server's values of a ServerKeyExchange; the salt as its bytes stand.
struct Srp2ServerParams {
    CBigInt prime;
    CBigInt generator;
    // Kept as bytes and not as a number, because leading zero bytes belong to the hash and a
    // number would lose them.
    TFArray<uint8_t> salt;
    CBigInt serverValue;  // B
};

bool Srp2ReadServerParams(unsigned bodyBytes, const void* body, Srp2ServerParams* params) {
    ITlsReader* reader = CTlsReaderCreate(body, bodyBytes);
    // maxima and values run in step, in the order the message has them: prime, generator, salt, B.
    // The null pointer marks the salt, which is copied as bytes.
    const unsigned maxima[] = {SRP2_VECTOR_MAX, SRP2_VECTOR_MAX, SRP2_SALT_VECTOR_MAX,
                               SRP2_VECTOR_MAX};
    CBigInt* values[] = {&params->prime, &params->generator, nullptr, &params->serverValue};
    for (unsigned i = 0; i < 4 && !reader->HasError(); ++i) {
        ITlsReader* vector = reader->ReadVector(maxima[i]);
        if (values[i])
            Srp2ImportBe(values[i], vector->Remaining(), vector->Current());
        else
            params->salt.Set(vector->Current(), vector->Remaining());
    }
    // The error state is read before the reader is deleted.
    const bool read = !reader->HasError();
    delete reader;
    return read;
}

bool Srp2AcceptServerParams(const Srp2ServerParams& params) {
    // Compare gives 0 for equal numbers. Prime and generator must be exactly the known group, so
    // no other group has to be tested. B must lie in 1 to N - 1, which rules out 0 and N, both 0
    // modulo N, as RFC 5054 demands.
    const CBigInt& prime = SrpGroupPrime();
    return !params.prime.Compare(prime) && !params.generator.Compare(SRP_GENERATOR) &&
           params.serverValue.Compare(0u) && params.serverValue.Compare(prime) < 0;
}

class CSrp2Client final : public ISrp2Client {
public:
    explicit CSrp2Client(FTlsRandomFill randomFill) : m_randomFill(randomFill) {}
    ~CSrp2Client() override { MemSecureZero(m_hash.Ptr(), m_hash.Count()); }
    CSrp2Client(const CSrp2Client&) = delete;
    CSrp2Client& operator=(const CSrp2Client&) = delete;

    void SetCredentials(const char* user, const void* password, int passwordBytes) override {
        uint8_t hash[CRYPT_SHA1_BYTES];
        SrpHashCredentials(&m_digest, user, password, passwordBytes, hash);
        SetPasswordHash(hash, sizeof(hash));
        MemSecureZero(hash, sizeof(hash));
    }

    void SetPasswordHash(const void* hash, unsigned bytes) override {
        // The wipe comes first, while the count still covers the old bytes. For the same reason
        // hash must not point into this client's own stored hash: it would be zeroed before it is
        // copied.
        MemSecureZero(m_hash.Ptr(), m_hash.Count());
        m_hash.SetCount(0);
        m_hash.Add(static_cast<const uint8_t*>(hash), bytes);
    }

    const uint8_t* GetPasswordHash(unsigned* bytes) const override {
        *bytes = m_hash.Count();
        // Points into the client's own array, so it holds only until the next SetCredentials or
        // SetPasswordHash, or until the client is destroyed.
        return m_hash.Ptr();
    }

    void CreateVerifier(TFArray<uint8_t>& salt, TFArray<uint8_t>& verifier) override {
        // Both outputs are emptied before the check, so a caller without credentials gets two
        // empty arrays and not old contents.
        salt.SetCount(0);
        verifier.SetCount(0);
        ASSERTMSG(m_hash.Count(), "m_hash.Count()");
        if (!m_hash.Count())
            return;
        salt.SetCount(SRP2_SALT_BYTES);
        // The fill may mix its bytes into what the buffer holds, as the XOR source of the tests
        // does, so the buffer has to start from zero.
        MemZero(salt.Ptr(), SRP2_SALT_BYTES);
        m_randomFill(SRP2_SALT_BYTES, salt.Ptr());
        CreateVerifierWithSalt(verifier, salt.Ptr(), SRP2_SALT_BYTES);
    }

    void CreateVerifierWithSalt(TFArray<uint8_t>& verifier, const void* salt,
                                unsigned saltBytes) override {
        verifier.SetCount(0);
        ASSERTMSG(m_hash.Count(), "m_hash.Count()");
        if (!m_hash.Count())
            return;
        CBigInt privateKey;
        ComputePrivateKey(salt, saltBytes, &privateKey);
        CBigInt value;
        // v = g^x mod N. x is worth as much as the password hash, so it is wiped right after this.
        value.PowMod(SRP_GENERATOR, privateKey, SrpGroupPrime());
        privateKey.Wipe();
        Srp2ExportBe(value, verifier);
    }

    bool ProcessServerKeyExchange(TFArray<uint8_t>& clientKeyExchange,
                                  TFArray<uint8_t>& preMasterSecret, unsigned bodyBytes,
                                  const void* body) override {
        // Cleared before parsing, so that a refused message leaves nothing in either output.
        clientKeyExchange.SetCount(0);
        preMasterSecret.SetCount(0);
        Srp2ServerParams params;
        if (!Srp2ReadServerParams(bodyBytes, body, &params) || !Srp2AcceptServerParams(params))
            return false;
        CBigInt clientValue;
        CBigInt secret;
        ComputeSecret(params, &clientValue, &secret);

        TFArray<uint8_t> clientForm;
        Srp2ExportBe(clientValue, clientForm);
        // A gets a two-byte big-endian length, so 128 bytes start with 00 80. The pre-master
        // secret below has no prefix, as it is key material and is not sent.
        const uint8_t length[SRP2_VECTOR_LENGTH_BYTES] = {uint8_t(clientForm.Count() >> 8),
                                                          uint8_t(clientForm.Count())};
        clientKeyExchange.Add(length, SRP2_VECTOR_LENGTH_BYTES);
        clientKeyExchange.AddArray(clientForm);
        Srp2ExportBe(secret, preMasterSecret);
        secret.Wipe();
        return true;
    }

private:
    // x = SHA-1(s | inner hash), the salt's bytes as they stand (leading
    // zero bytes too), as RFC 5054 and its servers hash them.
    void ComputePrivateKey(const void* salt, unsigned saltBytes, CBigInt* privateKey) {
        // Starts the shared digest afresh, which would destroy a hash still in progress.
        m_digest.Reset();
        m_digest.Update(salt, saltBytes);
        m_digest.Update(m_hash.Ptr(), m_hash.Count());
        m_digest.FinalToNumber(privateKey);
    }

    // A = g^a mod N and S = ((B + k * N - k * (g^x mod N)) mod N) ^ (u * x + a) mod N.
    void ComputeSecret(const Srp2ServerParams& params, CBigInt* clientValue, CBigInt* secret) {
        const CBigInt& prime = SrpGroupPrime();
        // Zeroed for the same reason as the salt in CreateVerifier: the random source may combine
        // its bytes with the contents.
        uint8_t privateBytes[SRP2_PRIVATE_BYTES] = {};
        m_randomFill(SRP2_PRIVATE_BYTES, privateBytes);
        CBigInt privateValue;
        Srp2ImportBe(&privateValue, SRP2_PRIVATE_BYTES, privateBytes);
        MemSecureZero(privateBytes, sizeof(privateBytes));
        clientValue->PowMod(SRP_GENERATOR, privateValue, prime);

        CBigInt scramble;  // u = SHA-1(PAD(A) | PAD(B))
        m_digest.Reset();
        m_digest.UpdateNumber(*clientValue, SRP_PRIME_BYTES);
        m_digest.UpdateNumber(params.serverValue, SRP_PRIME_BYTES);
        // u must be taken out here, before ComputePrivateKey resets the same digest.
        m_digest.FinalToNumber(&scramble);
        CBigInt privateKey;
        ComputePrivateKey(params.salt.Ptr(), params.salt.Count(), &privateKey);

        const CSrp2Constants& constants = Srp2Constants();
        CBigInt base;
        // Adding k * N keeps the difference positive, since g^x mod N is below N. With N = 23, k =
        // 3, B = 4 and g^x mod N = 18: 4 + 69 - 54 = 19, the same as 4 - 54 = -50 modulo 23.
        base.PowMod(SRP_GENERATOR, privateKey, prime);
        base.Mul(constants.Multiplier(), base);
        CBigInt raised;
        raised.Add(params.serverValue, constants.MultipliedPrime());
        base.Sub(raised, base);
        base.Mod(base, prime);
        SrpSharedSecret(secret, base, scramble, privateKey, privateValue);

        // scramble is left as it is, since u comes only from A and B, which both travel in the
        // open. base and raised go too, as base is derived from the private key.
        privateValue.Wipe();
        privateKey.Wipe();
        base.Wipe();
        raised.Wipe();
    }

    // Shared by SetCredentials, ComputePrivateKey and ComputeSecret, so two threads must not use
    // one client at the same time.
    CSrp2Digest m_digest;
    TFArray<uint8_t> m_hash;
    FTlsRandomFill m_randomFill;
};

}  // namespace

ISrp2Client* CSrp2ClientCreate(FTlsRandomFill randomFill) {
    // The caller owns the new client and has to delete it.
    return new CSrp2Client(randomFill);
}
