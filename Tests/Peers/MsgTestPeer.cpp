/*
 * Plays the server's end of the key exchange and of the enciphered stream over blocking sockets.
 * Construction fixes the parameter block and the private value and starts listening. ReadKeyPacket
 * then derives m_secret, KeyReply uses it to key m_ciphers, and only after that can Encipher,
 * Decipher and ReadEnciphered do their work. The raw calls bypass the ciphers and serve the steps
 * before keying. One client socket is held at a time.
 */
#include "Tests/Peers/MsgTestPeer.h"

#include "Tests/TestLoopback.h"

#include "Apps/DemoServers/DemoMsgKey.h"

#include "Services/Crypt/CryptRandom.h"

#include <cstring>
#include <gmp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A 512-bit safe prime; generator 2.
constexpr char MSG_TEST_MODULUS_HEX[] =
    "DF69B63CC61E193E6C3AD218E8B9B1CCB9957EB3DFBE83EBBD44D283C2E8157B"
    "1C66C042716882A25DA78485381B49FE11AB8935778092AA5FD07D15F1B3DB07";

void GmpFromLittle(mpz_t value, const uint8_t* bytes, unsigned count) {
    // Order -1 puts the least significant byte first, so the bytes 34 12 become 0x1234. With words
    // of one byte the endianness argument has no effect.
    mpz_import(value, count, -1, 1, 0, 0, bytes);
}

// Exactly count little-endian bytes (the value must fit).
void GmpToLittle(const mpz_t value, uint8_t* bytes, unsigned count) {
    // mpz_export writes only the bytes the value needs, so the rest must be zero beforehand:
    // 0x1234 in 4 bytes becomes 34 12 00 00.
    memset(bytes, 0, count);
    size_t written = 0;
    mpz_export(bytes, &written, -1, 1, 0, 0, value);
}

}  // namespace

CMsgTestPeer::CMsgTestPeer() {
    MakeParams();
    Listen();
}

CMsgTestPeer::CMsgTestPeer(const uint8_t* params, const uint8_t serverPrivate[64]) {
    // Copies the full block size, so params must point to at least MSG_TEST_KEY_PARAMS_BYTES
    // bytes.
    memcpy(m_params, params, sizeof(m_params));
    memcpy(m_private, serverPrivate, sizeof(m_private));
    Listen();
}

CMsgTestPeer::~CMsgTestPeer() {
    Close();
    if (m_listen >= 0)
        close(m_listen);
}

void CMsgTestPeer::MakeParams() {
    mpz_t modulus, secret, result, generator;
    mpz_inits(modulus, secret, result, generator, nullptr);
    mpz_set_str(modulus, MSG_TEST_MODULUS_HEX, 16);
    mpz_set_ui(generator, 2);
    // Fills 63 of the 64 bytes. The top byte, the last one in little-endian order, stays zero,
    // while the modulus has DF there.
    CryptRandomFill(sizeof(m_private) - 1, m_private);  // below the modulus
    GmpFromLittle(secret, m_private, sizeof(m_private));
    // The public value, generator^secret mod modulus, is what the client gets; the secret stays in
    // m_private for ReadKeyPacket.
    mpz_powm(result, generator, secret, modulus);

    // Block layout: version at 0, generator at 4, modulus at 8 and public value at 72, the last
    // two of 64 bytes each, so the block ends at 136.
    const uint32_t version = 1, generatorWord = 2;
    memcpy(m_params, &version, 4);
    memcpy(m_params + 4, &generatorWord, 4);
    GmpToLittle(modulus, m_params + 8, 64);
    GmpToLittle(result, m_params + 72, 64);
    mpz_clears(modulus, secret, result, generator, nullptr);
}

void CMsgTestPeer::Listen() {
    m_listen = TestLoopbackListen(&m_port);
}

bool CMsgTestPeer::Accept() {
    m_socket = accept(m_listen, nullptr, nullptr);
    if (m_socket < 0)
        return false;
    // Puts a limit on waits on this socket, without which a silent client would block recv for
    // good.
    TestSocketLimitWaits(m_socket);
    return true;
}

bool CMsgTestPeer::ReadRaw(void* out, unsigned bytes) {
    auto* at = static_cast<uint8_t*>(out);
    // recv may return part of what was asked for. A close, an error or the deadline before the
    // last byte gives false, with the bytes read so far already in out.
    while (bytes) {
        const ssize_t got = recv(m_socket, at, bytes, 0);
        if (got <= 0)
            return false;
        at += got;
        bytes -= (unsigned)got;
    }
    return true;
}

bool CMsgTestPeer::ReadKeyPacket() {
    uint8_t head[2];
    unsigned valueBytes = 0;
    // The head must come first, as its second byte tells how long the value is: {0, 66} announces
    // 64 bytes.
    if (!ReadRaw(head, 2) || !DemoMsgKeyPacketValueBytes(head, &valueBytes))
        return false;
    uint8_t value[DEMO_MSG_VALUE_MAX_BYTES];
    if (!ReadRaw(value, valueBytes))
        return false;
    DemoMsgSharedSecret(m_params, m_private, value, valueBytes, m_secret);
    return true;
}

void CMsgTestPeer::StreamKey(const uint8_t* key, unsigned bytes, uint8_t out[20]) {
    DemoMsgStreamKey(key, bytes, out);
}

void CMsgTestPeer::UseSecret(const uint8_t secret[20]) {
    memcpy(m_secret, secret, sizeof(m_secret));
}

std::vector<uint8_t> CMsgTestPeer::KeyReply(const uint8_t key[20]) {
    // Needs m_secret from ReadKeyPacket or UseSecret. Besides building the packet it fills
    // m_ciphers, so a reply that is built but not sent still keys this side.
    return DemoMsgKeyReply(key, m_secret, &m_ciphers);
}

std::vector<uint8_t> CMsgTestPeer::KeyError(const StsErrorPacked& record) {
    return DemoMsgKeyError(record);
}

std::vector<uint8_t> CMsgTestPeer::Encipher(const void* data, unsigned bytes) {
    return DemoMsgRun(m_ciphers.send.get(), data, bytes);
}

std::vector<uint8_t> CMsgTestPeer::Decipher(const void* data, unsigned bytes) {
    return DemoMsgRun(m_ciphers.recv.get(), data, bytes);
}

bool CMsgTestPeer::SendRaw(const void* data, unsigned bytes) {
    const auto* at = static_cast<const uint8_t*>(data);
    while (bytes) {
        const ssize_t sent = send(m_socket, at, bytes, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        at += sent;
        bytes -= (unsigned)sent;
    }
    return true;
}

bool CMsgTestPeer::ReadEnciphered(void* out, unsigned bytes) {
    std::vector<uint8_t> raw(bytes);
    // All bytes are read before any is deciphered, so a failed read leaves the receive cipher and
    // out untouched.
    if (!ReadRaw(raw.data(), bytes))
        return false;
    const std::vector<uint8_t> plain = Decipher(raw.data(), bytes);
    memcpy(out, plain.data(), bytes);
    return true;
}

bool CMsgTestPeer::WaitClosed() {
    uint8_t byte;
    for (;;) {
        // Discards whatever the client still sends. Unlike CMsgScriptServer::WaitClosed, a reset
        // counts as failure here, since recv then returns an error and not 0.
        const ssize_t got = recv(m_socket, &byte, 1, 0);
        if (got == 0)
            return true;
        if (got < 0)
            return false;
    }
}

void CMsgTestPeer::Close() {
    if (m_socket >= 0) {
        close(m_socket);
        // Makes a second Close harmless, as when the destructor follows a test's own Close;
        // otherwise it could close a descriptor number that has since been reused. The listening
        // socket stays open.
        m_socket = -1;
    }
}
