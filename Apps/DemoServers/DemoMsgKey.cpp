/*
 * Takes a client's public value to a pair of keyed RC4 ciphers and builds the packets that accept
 * or refuse the exchange. DemoMsgKeyPacketValueBytes sizes the value, DemoMsgSharedSecret raises
 * it to the server's private power, and DemoMsgKeyReply mixes the result with a fresh key and runs
 * it through DemoMsgStreamKey. From then on the state lies in the two ciphers, so DemoMsgRun must
 * see each direction's bytes once and in order.
 */
#include "Apps/DemoServers/DemoMsgKey.h"

#include "Services/Crypt/Crypt.h"

#include <cstring>
#include <gmp.h>
#include <string>

namespace {

constexpr char DEMO_MSG_BUILT_IN_PRIVATE_HEX[] =
    "F5A383B973DA7016B34CA20CC219FD401FBBFDD8550D2F2399213A978642D189"
    "E990D6D339BF3675891BF8FECBFA002021C2D3B9027D5B7A6750FC9695EA892D";

uint32_t DemoMsgRotl(uint32_t value, unsigned bits) {
    return (value << bits) | (value >> (32 - bits));
}

void DemoMsgFromLittle(mpz_t value, const uint8_t* bytes, unsigned count) {
    mpz_import(value, count, -1, 1, 0, 0, bytes);
}

}  // namespace

const uint8_t* DemoMsgBuiltInPrivate() {
    static const auto* s_private = [] {
        static uint8_t bytes[DEMO_MSG_PRIVATE_BYTES];
        // Byte i comes from digits 2i and 2i + 1, so i = 3 reads digits 6 and 7; the first pair is
        // the least significant byte.
        for (unsigned i = 0; i < sizeof(bytes); ++i)
            bytes[i] = uint8_t(std::stoul(std::string(DEMO_MSG_BUILT_IN_PRIVATE_HEX + 2 * i, 2), nullptr, 16));
        return bytes;
    }();
    return s_private;
}

// The head's second byte counts the head itself: {0, 66} gives 64 value bytes, {0, 67} fails
// because 65 is over the limit and no multiple of 4. The check for less than 2 keeps the unsigned
// subtraction from wrapping.
bool DemoMsgKeyPacketValueBytes(const uint8_t head[2], unsigned* valueBytes) {
    if (head[0] != 0 || head[1] < 2)
        return false;
    *valueBytes = head[1] - 2u;
    return *valueBytes <= DEMO_MSG_VALUE_MAX_BYTES && *valueBytes % 4 == 0;
}

void DemoMsgSharedSecret(const uint8_t* params, const uint8_t serverPrivate[DEMO_MSG_PRIVATE_BYTES],
                         const uint8_t* clientValue, unsigned valueBytes, uint8_t secret[DEMO_MSG_SECRET_BYTES]) {
    mpz_t modulus, clientPublic, exponent, shared;
    mpz_inits(modulus, clientPublic, exponent, shared, nullptr);
    DemoMsgFromLittle(modulus, params + 8, 64);
    DemoMsgFromLittle(clientPublic, clientValue, valueBytes);
    DemoMsgFromLittle(exponent, serverPrivate, DEMO_MSG_PRIVATE_BYTES);
    mpz_powm(shared, clientPublic, exponent, modulus);
    // mpz_export writes no leading zero bytes of the number, so a small result fills only part of
    // the buffer; the zero fill supplies the rest.
    uint8_t sharedBytes[64] = {};
    size_t written = 0;
    mpz_export(sharedBytes, &written, -1, 1, 0, 0, shared);
    memcpy(secret, sharedBytes, DEMO_MSG_SECRET_BYTES);
    memset(sharedBytes, 0, sizeof(sharedBytes));
    mpz_clears(modulus, clientPublic, exponent, shared, nullptr);
}

void DemoMsgStreamKey(const uint8_t* key, unsigned bytes, uint8_t out[DEMO_MSG_SECRET_BYTES]) {
    uint32_t words[5] = {};
    memcpy(words, key, bytes < 20 ? bytes : 20);
    uint32_t a = 0x67452301, b = 0xEFCDAB89, c = 0x98BADCFE, d = 0x10325476, e = 0xC3D2E1F0;
    for (uint32_t word : words) {
        const uint32_t next = DemoMsgRotl(a, 5) + ((b & c) | (~b & d)) + e + 0x5A827999 + word;
        e = d;
        d = c;
        c = DemoMsgRotl(b, 30);
        b = a;
        a = next;
    }
    const uint32_t working[5] = {a, b, c, d, e};
    for (unsigned i = 0; i < 5; ++i)
        words[i] += working[i];
    memcpy(out, words, 20);
}

// Defined here, where ICrypt is a complete type: the header only declares it, and unique_ptr needs
// the full type to delete it.
DemoMsgCiphers::DemoMsgCiphers() = default;
DemoMsgCiphers::~DemoMsgCiphers() = default;

std::vector<uint8_t> DemoMsgKeyReply(const uint8_t key[DEMO_MSG_SECRET_BYTES],
                                     const uint8_t secret[DEMO_MSG_SECRET_BYTES], DemoMsgCiphers* ciphers) {
    std::vector<uint8_t> packet = {1, 22};
    packet.insert(packet.end(), key, key + DEMO_MSG_SECRET_BYTES);
    uint8_t streamKey[DEMO_MSG_SECRET_BYTES];
    for (unsigned i = 0; i < DEMO_MSG_SECRET_BYTES; ++i)
        streamKey[i] = key[i] ^ secret[i];
    uint8_t cipherKey[DEMO_MSG_SECRET_BYTES];
    DemoMsgStreamKey(streamKey, sizeof(streamKey), cipherKey);
    // Both directions start from the same key but need an object each, since RC4 advances its
    // state with the bytes it handles.
    ciphers->send.reset(CryptKeyCreateRc4(sizeof(cipherKey), cipherKey));
    ciphers->recv.reset(CryptKeyCreateRc4(sizeof(cipherKey), cipherKey));
    memset(streamKey, 0, sizeof(streamKey));
    memset(cipherKey, 0, sizeof(cipherKey));
    return packet;
}

std::vector<uint8_t> DemoMsgKeyError(const StsErrorPacked& record) {
    std::vector<uint8_t> packet = {2, 10};
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    packet.insert(packet.end(), bytes, bytes + sizeof(record));
    return packet;
}

std::vector<uint8_t> DemoMsgRun(ICrypt* cipher, const void* data, unsigned bytes) {
    TFArray<uint8_t> out;
    // RC4 XORs with a key stream, so Encrypt also deciphers what the client sent.
    cipher->Encrypt(out, bytes, data);
    return std::vector<uint8_t>(out.Ptr(), out.Ptr() + bytes);
}
