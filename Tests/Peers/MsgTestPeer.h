#pragma once
// The server side of a message connection, for tests on loopback: it
// accepts one connection, reads the connect header and the client's key
// packet, answers with a key reply (or an error), and then speaks the
// enciphered stream. Its key exchange runs on GMP and its cipher key is
// derived by code of its own, so it checks the client rather than mirroring
// it. Every wait ends at the test deadline.

#include "Apps/DemoServers/DemoMsgKey.h"
#include "Services/StsLib/StsError.h"

#include <cstdint>
#include <memory>
#include <vector>

inline constexpr unsigned MSG_TEST_KEY_PARAMS_BYTES = DEMO_MSG_KEY_PARAMS_BYTES;

class CMsgTestPeer {
public:
    // Listens on a loopback port. With no private value the peer makes a
    // key-exchange block of its own; with one (64 bytes, little-endian), it
    // takes the given block, whose server value it must match.
    CMsgTestPeer();
    CMsgTestPeer(const uint8_t* params, const uint8_t serverPrivate[64]);
    ~CMsgTestPeer();
    CMsgTestPeer(const CMsgTestPeer&) = delete;
    CMsgTestPeer& operator=(const CMsgTestPeer&) = delete;

    uint16_t GetPort() const { return m_port; }
    // The key-exchange block the client must be given.
    const uint8_t* GetKeyParams() const { return m_params; }

    // Accepts the client. False at the deadline.
    bool Accept();
    // Reads exactly bytes raw bytes.
    bool ReadRaw(void* out, unsigned bytes);
    // Reads the client's key packet {0, n + 2, public value} and computes the
    // shared secret; false when the packet is malformed.
    bool ReadKeyPacket();
    // The low 20 bytes of the shared value (what the client keeps).
    const uint8_t* GetSharedSecret() const { return m_secret; }
    // Takes the shared secret from the client instead (tests without a
    // socket, where the client's value never leaves it).
    void UseSecret(const uint8_t secret[20]);
    // The packet {1, 22, key}; keys both ciphers with key XOR the secret.
    std::vector<uint8_t> KeyReply(const uint8_t key[20]);
    // The packet {2, 10, record}.
    static std::vector<uint8_t> KeyError(const StsErrorPacked& record);
    // The peer's send and receive streams.
    std::vector<uint8_t> Encipher(const void* data, unsigned bytes);
    std::vector<uint8_t> Decipher(const void* data, unsigned bytes);

    bool SendRaw(const void* data, unsigned bytes);
    bool SendRaw(const std::vector<uint8_t>& bytes) { return SendRaw(bytes.data(), unsigned(bytes.size())); }
    // Reads and deciphers exactly bytes bytes of the client's stream.
    bool ReadEnciphered(void* out, unsigned bytes);
    // Whether the client closed the connection (reads end) before the deadline.
    bool WaitClosed();
    void Close();

    // The stream key of the message connections: the key (at most 20 bytes,
    // zero-padded) through five SHA-1 rounds, added to the key words.
    static void StreamKey(const uint8_t* key, unsigned bytes, uint8_t out[20]);

private:
    void Listen();
    void MakeParams();

    int m_listen = -1;
    int m_socket = -1;
    uint16_t m_port = 0;
    uint8_t m_params[MSG_TEST_KEY_PARAMS_BYTES] = {};
    uint8_t m_private[64] = {};
    uint8_t m_secret[20] = {};
    DemoMsgCiphers m_ciphers;
};
