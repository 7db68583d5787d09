/*
 * Runs the client side of an SRP exchange in two forms that share their arithmetic. ComputeSecret
 * parses the server's salt and B, draws a private value, keeps A in the object and yields S.
 * ProcessServerKeyExchange sends A and S out as counted entries, while Exchange turns S into a
 * session key and a proof, and checks the server's proof on a second call. m_state orders the
 * calls: setting credentials opens an exchange, verifiers can be made only before it, and a
 * completed exchange needs credentials set again.
 */
#include "Services/Srp/SrpInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <cstring>

namespace {

enum : unsigned {
    SRP_OLD_COUNT_BYTES = 4,
    SRP_OLD_HASH_WORDS  = CRYPT_SHA256_BYTES / 4,
};

uint32_t SrpOldLoadLe32(const uint8_t* bytes) {
    // Each byte is widened before its shift, since a byte promoted to int could be shifted into
    // the sign bit. The bytes 01 02 00 00 give 513.
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
           (uint32_t(bytes[3]) << 24);
}

void SrpOldAppendLe32(TFArray<uint8_t>& out, uint32_t value) {
    const uint8_t bytes[SRP_OLD_COUNT_BYTES] = {uint8_t(value), uint8_t(value >> 8),
                                                uint8_t(value >> 16), uint8_t(value >> 24)};
    out.Add(bytes, SRP_OLD_COUNT_BYTES);
}

// {32-bit little-endian count, bytes}.
void SrpOldAppendEntry(TFArray<uint8_t>& out, unsigned bytes, const void* data) {
    SrpOldAppendLe32(out, bytes);
    out.Add(static_cast<const uint8_t*>(data), bytes);
}

// Reads an entry at *pos as a little-endian number; false when it does not
// fit in the body.
bool SrpOldReadEntry(const uint8_t* body, unsigned bodyBytes, unsigned* pos, CBigInt* value) {
    // *pos is at most bodyBytes, so the subtraction cannot wrap.
    if (bodyBytes - *pos < SRP_OLD_COUNT_BYTES)
        return false;
    const uint32_t count = SrpOldLoadLe32(body + *pos);
    *pos += SRP_OLD_COUNT_BYTES;
    // Compared with what is left and not added to *pos first: a count of 0xFFFFFFFF would wrap the
    // sum and seem to fit. On this failure *pos has already moved past the count, so the caller
    // must give up on the body.
    if (count > bodyBytes - *pos)
        return false;
    *value = CBigInt(count, body + *pos);
    *pos += count;
    return true;
}

// The hash-to-number of the older variant: the SHA-256 digest of the pieces
// as eight 4-byte groups, each a little-endian word, the first group the
// most significant word.
void SrpOldHashToNumber(CBigInt* out, unsigned count, const unsigned pieceBytes[],
                        const void* const pieces[]) {
    uint8_t digest[CRYPT_SHA256_BYTES];
    CryptSha256Pieces(digest, count, pieceBytes, pieces);
    uint8_t words[CRYPT_SHA256_BYTES];
    // CBigInt reads its bytes from the least significant one, so the groups are put in reverse
    // order while the bytes inside each keep theirs. Digest bytes 28 to 31 land at 0 to 3, and
    // digest bytes 0 to 3 land at 28 to 31; if those are 01 02 03 04, the top word is 0x04030201.
    for (unsigned group = 0; group < SRP_OLD_HASH_WORDS; ++group)
        MemCopy(words + 4 * group, digest + 4 * (SRP_OLD_HASH_WORDS - 1 - group), 4);
    *out = CBigInt(sizeof(words), words);
    // The result may be the private key x, so no copy of it is left on the stack.
    MemSecureZero(digest, sizeof(digest));
    MemSecureZero(words, sizeof(words));
}

// The multiplier k and SHA-256(LE(N)) xor SHA-256(LE(g)).
class CSrpOldConstants {
public:
    CSrpOldConstants() {
        unsigned primeBytes;
        const uint8_t* prime = SrpGroupPrime().GetData(&primeBytes);
        // The generator is hashed as a full 4-byte word, 02 00 00 00, both for k and for the group
        // hash. A single byte would change both results.
        const uint8_t generator[4] = {SRP_GENERATOR, 0, 0, 0};
        const unsigned pieceBytes[] = {primeBytes, sizeof(generator)};
        const void* const pieces[] = {prime, generator};
        SrpOldHashToNumber(&m_multiplier, 2, pieceBytes, pieces);
        uint8_t generatorHash[CRYPT_SHA256_BYTES];
        CryptSha256(m_groupHash, primeBytes, prime);
        CryptSha256(generatorHash, sizeof(generator), generator);
        for (unsigned i = 0; i < CRYPT_SHA256_BYTES; ++i)
            m_groupHash[i] ^= generatorHash[i];
    }
    const CBigInt& Multiplier() const { return m_multiplier; }
    const uint8_t* GroupHash() const { return m_groupHash; }

private:
    CBigInt m_multiplier;
    uint8_t m_groupHash[CRYPT_SHA256_BYTES];
};

const CSrpOldConstants& SrpOldConstants() {
    // Built on the first call, so an initialiser in another source file can use it whatever order
    // the files are initialised in.
    static const CSrpOldConstants s_constants;
    return s_constants;
}

// Computed by a static initialiser, before any thread starts.
[[maybe_unused]] const CSrpOldConstants& s_srpOldConstantsInit = SrpOldConstants();

// The 64-byte session key: the bytes of S from the most significant one,
// after dropping low zero bytes while more than 4 remain, split into those
// at even and at odd distance (n / 2 each); their digests interleaved.
void SrpOldInterleave(const CBigInt& secret, uint8_t key[CSrpClient::SRP_KEY_BYTES]) {
    unsigned bytes;
    const uint8_t* data = secret.GetData(&bytes);
    unsigned start = 0;
    // data starts at the least significant byte, so this skips the low end of S.
    while (bytes - start > 4 && !data[start])
        ++start;
    // An odd number of bytes leaves the lowest remaining one unused. With 128 bytes and none
    // skipped, half is 64, even takes data[127], data[125] down to data[1], and odd takes
    // data[126] down to data[0]. With one skipped, half is 63 and data[1] is left out. S is below
    // N, so half never exceeds the buffers.
    const unsigned half = (bytes - start) / 2;
    uint8_t even[SRP_PRIME_BYTES / 2];
    uint8_t odd[SRP_PRIME_BYTES / 2];
    for (unsigned i = 0; i < half; ++i) {
        even[i] = data[bytes - 1 - 2 * i];
        odd[i] = data[bytes - 2 - 2 * i];
    }
    uint8_t evenHash[CRYPT_SHA256_BYTES];
    uint8_t oddHash[CRYPT_SHA256_BYTES];
    CryptSha256(evenHash, half, even);
    CryptSha256(oddHash, half, odd);
    for (unsigned i = 0; i < CRYPT_SHA256_BYTES; ++i) {
        key[2 * i] = evenHash[i];
        key[2 * i + 1] = oddHash[i];
    }
    MemSecureZero(even, sizeof(even));
    MemSecureZero(odd, sizeof(odd));
    MemSecureZero(evenHash, sizeof(evenHash));
    MemSecureZero(oddHash, sizeof(oddHash));
}

}  // namespace

// What ComputeSecret parsed, handed back because the client's proof hashes the salt and B again.
struct CSrpClient::ServerValues {
    CBigInt salt;
    CBigInt serverValue;  // B
};

CSrpClient::CSrpClient(FTlsRandomFill randomFill) : m_randomFill(randomFill) {}

CSrpClient::~CSrpClient() {
    // Plain clearing of memory that is about to be released could be optimised away, hence the
    // secure form.
    MemSecureZero(m_passwordHash, sizeof(m_passwordHash));
    MemSecureZero(m_clientValue, sizeof(m_clientValue));
    MemSecureZero(m_clientProof, sizeof(m_clientProof));
    MemSecureZero(m_sessionKey, sizeof(m_sessionKey));
}

void CSrpClient::SetCredentials(const char* user, const void* password, int passwordBytes) {
    ICryptDigest* digest = CryptDigestCreateSha256();
    uint8_t hash[SRP_HASH_BYTES];
    SrpHashCredentials(digest, user, password, passwordBytes, hash);
    delete digest;
    // The hash has exactly the length SetPasswordHash accepts, so it is copied and not replaced by
    // zeros.
    SetPasswordHash(user, hash, sizeof(hash));
    MemSecureZero(hash, sizeof(hash));
}

void CSrpClient::SetPasswordHash(const char* user, const void* hash, unsigned hashBytes) {
    // Set from any state, so new credentials also abandon an exchange that is waiting for the
    // server's proof.
    m_state = ST_SALT_B;
    CryptSha256(m_userHash, unsigned(strlen(user)), user);
    // Either branch overwrites the old hash, so one user's hash is never kept under another's
    // name.
    if (hashBytes == SRP_HASH_BYTES)
        MemCopy(m_passwordHash, hash, SRP_HASH_BYTES);
    else
        MemZero(m_passwordHash, SRP_HASH_BYTES);
}

const uint8_t* CSrpClient::GetPasswordHash(unsigned* bytes) const {
    *bytes = SRP_HASH_BYTES;
    // Points into the object: it is valid while the client lives, and its contents change with the
    // next credentials.
    return m_passwordHash;
}

void CSrpClient::CreateVerifier(TFArray<uint8_t>& salt, TFArray<uint8_t>& verifier) {
    // Emptied before the state check, so a refused call leaves nothing from an earlier one.
    salt.SetCount(0);
    verifier.SetCount(0);
    ASSERTMSG(m_state == ST_SALT_B, "state == ST_SALT_B");
    if (m_state != ST_SALT_B)
        return;
    salt.SetCount(SRP_SALT_BYTES);
    // A fill function may mix into what the buffer holds, as the fuzzer's does with xor, so it is
    // given zeros.
    MemZero(salt.Ptr(), SRP_SALT_BYTES);
    m_randomFill(SRP_SALT_BYTES, salt.Ptr());
    CreateVerifierWithSalt(verifier, salt.Ptr(), SRP_SALT_BYTES);
}

void CSrpClient::CreateVerifierWithSalt(TFArray<uint8_t>& verifier, const void* salt,
                                        unsigned saltBytes) {
    verifier.SetCount(0);
    ASSERTMSG(m_state == ST_SALT_B, "state == ST_SALT_B");
    if (m_state != ST_SALT_B)
        return;
    // Going through CBigInt gives the salt the same byte form that ComputeSecret hashes. Both must
    // derive the same x, or the stored verifier would not match a later exchange.
    const CBigInt saltValue(saltBytes, salt);
    unsigned saltFormBytes;
    const uint8_t* saltForm = saltValue.GetData(&saltFormBytes);
    const unsigned pieceBytes[] = {saltFormBytes, SRP_HASH_BYTES};
    const void* const pieces[] = {saltForm, m_passwordHash};
    CBigInt privateKey;
    SrpOldHashToNumber(&privateKey, 2, pieceBytes, pieces);
    CBigInt value;
    // The verifier is g^x mod N.
    value.PowMod(SRP_GENERATOR, privateKey, SrpGroupPrime());
    privateKey.Wipe();
    unsigned valueBytes;
    const uint8_t* valueForm = value.GetData(&valueBytes);
    verifier.Set(valueForm, valueBytes);
}

bool CSrpClient::ComputeSecret(unsigned bodyBytes, const void* body, ServerValues* server,
                               CBigInt* secret) {
    const uint8_t* data = static_cast<const uint8_t*>(body);
    unsigned pos = 0;
    // Both reads advance the same pos, so their order is the order in the message, and nothing may
    // follow the second entry. An 8-byte salt and a 128-byte B make 4 + 8 + 4 + 128 = 144 bytes.
    if (bodyBytes % 4 || !SrpOldReadEntry(data, bodyBytes, &pos, &server->salt) ||
        !SrpOldReadEntry(data, bodyBytes, &pos, &server->serverValue) || pos != bodyBytes)
        return false;
    const CBigInt& prime = SrpGroupPrime();
    const CBigInt& serverValue = server->serverValue;
    // Compare gives 0 for equal values, so this refuses B = 0 and B >= N. The subtraction below
    // relies on B being in range. All refusals come before any member is changed.
    if (!serverValue.Compare(0u) || serverValue.Compare(prime) >= 0)
        return false;

    uint8_t privateBytes[SRP_PRIVATE_BYTES] = {};
    m_randomFill(SRP_PRIVATE_BYTES, privateBytes);
    CBigInt privateValue(SRP_PRIVATE_BYTES, privateBytes);
    MemSecureZero(privateBytes, sizeof(privateBytes));
    CBigInt clientValue;
    clientValue.PowMod(SRP_GENERATOR, privateValue, prime);
    const uint8_t* clientForm = clientValue.GetData(&m_clientValueBytes);
    // A is below N and so fits the array. It is kept in the object because checking the server's
    // proof needs it in a later call.
    MemCopy(m_clientValue, clientForm, m_clientValueBytes);

    unsigned serverBytes, saltBytes;
    const uint8_t* serverForm = serverValue.GetData(&serverBytes);
    const uint8_t* saltForm = server->salt.GetData(&saltBytes);
    const unsigned scrambleBytes[] = {m_clientValueBytes, serverBytes};
    const void* const scramblePieces[] = {m_clientValue, serverForm};
    CBigInt scramble;  // u
    // u is the hash of A and B, both in little-endian form.
    SrpOldHashToNumber(&scramble, 2, scrambleBytes, scramblePieces);
    const unsigned keyBytes[] = {saltBytes, SRP_HASH_BYTES};
    const void* const keyPieces[] = {saltForm, m_passwordHash};
    CBigInt privateKey;  // x
    SrpOldHashToNumber(&privateKey, 2, keyBytes, keyPieces);

    // S = (B - k * g^x) ^ (a + u * x) mod N, with B raised by N when it is
    // below k * g^x mod N.
    CBigInt base;
    base.PowMod(SRP_GENERATOR, privateKey, prime);
    base.MulMod(SrpOldConstants().Multiplier(), base, prime);
    // Both numbers are below N, so adding N once is enough to keep the difference from going
    // negative. With N = 23, B = 5 and k * g^x = 9, it is 28 - 9 = 19, which equals -4 mod 23.
    if (serverValue.Compare(base) < 0) {
        CBigInt raised;
        raised.Add(serverValue, prime);
        base.Sub(raised, base);
    } else {
        base.Sub(serverValue, base);
    }
    SrpSharedSecret(secret, base, scramble, privateKey, privateValue);

    // These depend on the password or the private value. The scramble u comes from the exchanged A
    // and B alone and is not wiped.
    privateValue.Wipe();
    privateKey.Wipe();
    base.Wipe();
    return true;
}

bool CSrpClient::ProcessServerKeyExchange(TFArray<uint8_t>& clientKeyExchange,
                                          TFArray<uint8_t>& preMasterSecret, unsigned bodyBytes,
                                          const void* body) {
    clientKeyExchange.SetCount(0);
    preMasterSecret.SetCount(0);
    ServerValues server;
    CBigInt secret;
    // The state is tested first, so no random bytes are drawn when no exchange is open. A refused
    // body leaves the state as it was, and another can be tried with the same credentials.
    if (m_state != ST_SALT_B || !ComputeSecret(bodyBytes, body, &server, &secret))
        return false;
    SrpOldAppendEntry(clientKeyExchange, m_clientValueBytes, m_clientValue);
    unsigned secretBytes;
    const uint8_t* secretForm = secret.GetData(&secretBytes);
    // The pre-master secret is S itself behind its count; the interleaved session key plays no
    // part here.
    SrpOldAppendEntry(preMasterSecret, secretBytes, secretForm);
    secret.Wipe();
    m_state = ST_IDLE;
    return true;
}

bool CSrpClient::Exchange(bool* done, TFArray<uint8_t>& output, unsigned inputBytes,
                          const void* input) {
    output.SetCount(0);
    // A refused challenge falls through to the end: the state is still ST_SALT_B, so proven is
    // false and the exchange closes.
    if (m_state == ST_SALT_B && ExchangeChallenge(output, inputBytes, input)) {
        m_state = ST_SERVER_PROOF;
        *done = false;
        return true;
    }
    const bool proven = m_state == ST_SERVER_PROOF && ExchangeServerProof(inputBytes, input);
    output.SetCount(0);
    // Reached on success and failure alike, so a second attempt needs the credentials set again.
    m_state = ST_IDLE;
    *done = true;
    return proven;
}

bool CSrpClient::ExchangeChallenge(TFArray<uint8_t>& output, unsigned inputBytes,
                                   const void* input) {
    ServerValues server;
    CBigInt secret;
    if (!ComputeSecret(inputBytes, input, &server, &secret))
        return false;
    // Must come before the proof, which hashes the session key as its last piece.
    SrpOldInterleave(secret, m_sessionKey);
    secret.Wipe();

    unsigned saltBytes, serverBytes;
    const uint8_t* saltForm = server.salt.GetData(&saltBytes);
    const uint8_t* serverForm = server.serverValue.GetData(&serverBytes);
    const unsigned pieceBytes[] = {CRYPT_SHA256_BYTES, SRP_HASH_BYTES,    saltBytes,
                                   m_clientValueBytes, serverBytes,       SRP_KEY_BYTES};
    const void* const pieces[] = {SrpOldConstants().GroupHash(), m_userHash, saltForm,
                                  m_clientValue,                 serverForm, m_sessionKey};
    // The order of the pieces is part of the protocol: group hash, user hash, salt, A, B, session
    // key. The server has to hash the same bytes to accept the proof.
    CryptSha256Pieces(m_clientProof, 6, pieceBytes, pieces);

    SrpOldAppendEntry(output, m_clientValueBytes, m_clientValue);
    SrpOldAppendEntry(output, SRP_HASH_BYTES, m_clientProof);
    // The message ends with the fixed value 1; with a 128-byte A it is 4 + 128 + 4 + 32 + 4 = 172
    // bytes long.
    SrpOldAppendLe32(output, 1);
    return true;
}

bool CSrpClient::ExchangeServerProof(unsigned inputBytes, const void* input) {
    const uint8_t* data = static_cast<const uint8_t*>(input);
    // The length is tested first, so the count is read only from a message of exactly 36 bytes.
    if (inputBytes != unsigned(SRP_OLD_COUNT_BYTES) + SRP_HASH_BYTES ||
        SrpOldLoadLe32(data) != SRP_HASH_BYTES)
        return false;
    const unsigned pieceBytes[] = {m_clientValueBytes, SRP_HASH_BYTES, SRP_KEY_BYTES};
    const void* const pieces[] = {m_clientValue, m_clientProof, m_sessionKey};
    uint8_t expected[CRYPT_SHA256_BYTES];
    // Hashes A, the client's proof and the session key as the challenge step left them, so the
    // server must have arrived at the same key.
    CryptSha256Pieces(expected, 3, pieceBytes, pieces);
    // Takes the same time wherever the first difference lies, so timing does not tell how much of
    // a guess was right.
    return CryptEqualConstTime(expected, data + SRP_OLD_COUNT_BYTES, SRP_HASH_BYTES);
}

const uint8_t* CSrpClient::GetSessionKey(unsigned* bytes) const {
    *bytes = SRP_KEY_BYTES;
    // Filled in when the challenge is answered, before the server has proved itself, so use it
    // only after Exchange has returned true with *done set.
    return m_sessionKey;
}

ISrpClient* CSrpClientCreate(FTlsRandomFill randomFill) {
    // The caller owns the client; deleting it through the interface runs the wiping destructor.
    return new CSrpClient(randomFill);
}
