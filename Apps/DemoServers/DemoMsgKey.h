#pragma once
// The server side of the message connections' key exchange and stream
// cipher. The client sends {0, n + 2, its public value (n bytes,
// little-endian)}; the server answers {1, 22, key} and both key RC4 in each
// direction with the stream key of key XOR the low 20 bytes of the shared
// value, or refuses with {2, 10, result record}. The exchange runs on GMP
// and the stream key is derived by code of its own, so it checks the
// client rather than mirroring it.

#include "Services/StsLib/StsError.h"

#include <cstdint>
#include <memory>
#include <vector>

class ICrypt;

enum : unsigned {
    DEMO_MSG_KEY_PARAMS_BYTES = 136,  // version, generator, modulus, server value
    DEMO_MSG_PRIVATE_BYTES = 64,
    DEMO_MSG_SECRET_BYTES = 20,
    DEMO_MSG_VALUE_MAX_BYTES = 64,
};

// The server's private value of the client's built-in key-exchange block
// (MsgKeyExchangeDefaultParams), little-endian.
const uint8_t* DemoMsgBuiltInPrivate();

// How many value bytes a key packet with this 2-byte head carries; false
// when the head is none.
bool DemoMsgKeyPacketValueBytes(const uint8_t head[2], unsigned* valueBytes);
// The low 20 bytes of clientValue ^ serverPrivate mod the block's modulus.
void DemoMsgSharedSecret(const uint8_t* params, const uint8_t serverPrivate[DEMO_MSG_PRIVATE_BYTES],
                         const uint8_t* clientValue, unsigned valueBytes, uint8_t secret[DEMO_MSG_SECRET_BYTES]);
// The key (at most 20 bytes, zero-padded) through five SHA-1 rounds, added
// to the key words.
void DemoMsgStreamKey(const uint8_t* key, unsigned bytes, uint8_t out[DEMO_MSG_SECRET_BYTES]);

// The ciphers of both directions of a keyed connection.
struct DemoMsgCiphers {
    DemoMsgCiphers();
    ~DemoMsgCiphers();
    std::unique_ptr<ICrypt> send;
    std::unique_ptr<ICrypt> recv;
};
// The packet {1, 22, key}; keys both ciphers.
std::vector<uint8_t> DemoMsgKeyReply(const uint8_t key[DEMO_MSG_SECRET_BYTES],
                                     const uint8_t secret[DEMO_MSG_SECRET_BYTES], DemoMsgCiphers* ciphers);
// The packet {2, 10, record}.
std::vector<uint8_t> DemoMsgKeyError(const StsErrorPacked& record);
// The bytes through the cipher.
std::vector<uint8_t> DemoMsgRun(ICrypt* cipher, const void* data, unsigned bytes);
