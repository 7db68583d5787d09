#include "Services/Tls/TlsRecord.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

enum : unsigned {
    TLS_MAC_MAX_BYTES    = 64,
    TLS_PADDING_MAX      = 255,
    TLS_MAC_HEADER_BYTES = 13,  // sequence number, type, version, length
};

// HMAC(sequence + type + version + length + plaintext), copied to out.
void TlsRecordComputeMac(TlsSecurity& security, uint64_t sequence, const TlsRecordHeader& header,
                         const uint8_t* plaintext, unsigned bytes, uint8_t* out) {
    uint8_t prefix[TLS_MAC_HEADER_BYTES];
    for (unsigned i = 0; i < 8; ++i)
        prefix[i] = uint8_t(sequence >> (56 - 8 * i));
    prefix[8] = header.type;
    prefix[9] = header.major;
    prefix[10] = header.minor;
    prefix[11] = uint8_t(bytes >> 8);
    prefix[12] = uint8_t(bytes);
    ICryptSignedDigest* mac = security.mac;
    mac->SetKey(security.macKey.Ptr(), security.macKey.Count());
    mac->Update(prefix, sizeof(prefix));
    mac->Update(plaintext, bytes);
    MemCopy(out, mac->GetDigest(), mac->GetDigestBytes());
}

// All ones when a <= b, else 0, without a branch (both below 2^31).
unsigned TlsMaskLessEqual(unsigned a, unsigned b) {
    return unsigned(int(b - a) >> 31) ^ ~0u;
}

// All ones when a == b (both bytes), else 0.
unsigned TlsMaskEqualByte(unsigned a, unsigned b) {
    return unsigned(int((a ^ b) - 1) >> 31);
}

}  // namespace

TlsSecurity::TlsSecurity(ICrypt* keyedCipher, ICryptSignedDigest* macDigest,
                         const uint8_t* macKeyBytes)
    : cipher(keyedCipher), mac(macDigest) {
    macKey.Set(macKeyBytes, mac->GetDigestBytes());
}

TlsSecurity::~TlsSecurity() {
    MemSecureZero(macKey.Ptr(), macKey.Count());
    delete cipher;
    delete mac;
}

void TlsRecordSeal(TlsSecurity& security, uint64_t sequence, const TlsRecordHeader& header,
                   const uint8_t* plaintext, unsigned bytes, FTlsRandomFill randomFill,
                   TFArray<uint8_t>& work, uint8_t iv[TLS_RECORD_IV_MAX_BYTES],
                   TFArray<uint8_t>* ciphertext) {
    const unsigned macBytes = security.mac->GetDigestBytes();
    const unsigned blockBytes = security.cipher->GetBlockBytes();
    const unsigned padding = blockBytes - (bytes + macBytes + 1) % blockBytes;
    work.SetCount(bytes + macBytes + padding + 1);
    uint8_t* data = work.Ptr();
    MemCopy(data, plaintext, bytes);
    TlsRecordComputeMac(security, sequence, header, plaintext, bytes, data + bytes);
    MemSet(data + bytes + macBytes, uint8_t(padding), padding + 1);
    const unsigned ivBytes = security.cipher->GetInitVectorBytes();
    ASSERT(ivBytes <= TLS_RECORD_IV_MAX_BYTES);
    MemZero(iv, ivBytes);
    randomFill(ivBytes, iv);
    security.cipher->SetInitVector(ivBytes, iv);
    security.cipher->Encrypt(*ciphertext, work.Count(), data);
}

bool TlsRecordOpen(TlsSecurity& security, uint64_t sequence, const TlsRecordHeader& header,
                   const uint8_t* body, unsigned bytes, TFArray<uint8_t>* plaintext,
                   unsigned* plaintextBytes) {
    const unsigned macBytes = security.mac->GetDigestBytes();
    const unsigned blockBytes = security.cipher->GetBlockBytes();
    const unsigned ivBytes = security.cipher->GetInitVectorBytes();
    // The lengths are public: failing on them at once reveals nothing.
    if (bytes < ivBytes + blockBytes || (bytes - ivBytes) % blockBytes ||
        bytes - ivBytes < macBytes + 1 || macBytes > TLS_MAC_MAX_BYTES) {
        return false;
    }
    const unsigned cipherBytes = bytes - ivBytes;
    security.cipher->SetInitVector(ivBytes, body);
    security.cipher->Decrypt(*plaintext, cipherBytes, body + ivBytes);
    const uint8_t* data = plaintext->Ptr();

    // Padding: the length byte n and the n bytes before it, each equal to
    // n, checked over a fixed span.
    const unsigned padLength = data[cipherBytes - 1];
    unsigned good = TlsMaskLessEqual(padLength + 1 + macBytes, cipherBytes);
    const unsigned span = cipherBytes - 1 < TLS_PADDING_MAX ? cipherBytes - 1 : TLS_PADDING_MAX;
    for (unsigned i = 1; i <= span; ++i) {
        const unsigned inPadding = TlsMaskLessEqual(i, padLength);
        good &= ~inPadding | TlsMaskEqualByte(data[cipherBytes - 1 - i], padLength);
    }

    // The MAC, over the plaintext that a bad padding would leave with no
    // padding bytes; then the rest of the record is hashed as well, so that
    // the hashing done does not depend on the padding length.
    const unsigned removed = (padLength & good) + 1 + macBytes;
    const unsigned length = cipherBytes - removed;
    uint8_t expected[TLS_MAC_MAX_BYTES];
    TlsRecordComputeMac(security, sequence, header, data, length, expected);
    good &= CryptEqualConstTime(expected, data + length, macBytes) ? ~0u : 0u;
    security.mac->SetKey(security.macKey.Ptr(), security.macKey.Count());
    security.mac->Update(data + length + macBytes, removed - macBytes);
    security.mac->GetDigest();

    *plaintextBytes = length;
    return good != 0;
}
