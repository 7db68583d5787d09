#pragma once
// A scripted authentication server: the 16-byte connect header, the key
// exchange and the channel-3 messages of the client's handshake; the tests
// script the rest with CMsgScriptWriter and the readers of the base.

#include "Tests/Peers/MsgScriptServer.h"

#include <cstdint>
#include <string>

inline constexpr unsigned AUTH_TEST_HEADER_BYTES = 16;

struct AuthTestHello {
    std::u16string userName;
    std::u16string computerName;
    uint32_t buildId = 0;
    uint8_t machineId[16] = {};
};

class CAuthTestServer : public CMsgScriptServer {
public:
    CAuthTestServer() : CMsgScriptServer(AUTH_TEST_HEADER_BYTES) {}

    // The client's messages 1 (user and computer name) and 2 (build id and
    // machine id) that follow the key exchange.
    bool ReadHello(AuthTestHello* hello);
    // The message that makes the connection the active one.
    bool SendActivate() { return Send(CMsgScriptWriter(1).Varint(0)); }
    // Message 3: the result of transaction transId.
    bool SendResult(uint32_t transId, const StsErrorPacked& error) {
        return Send(CMsgScriptWriter(3).Varint(transId).Error(error));
    }
    // Accepts, keys the stream, reads the hello and activates the connection.
    bool Handshake(AuthTestHello* hello);
    // The next message's id, past the keep-alives (message 0, the client's
    // clock) that the client sends every two minutes of its clock: a test's
    // clock runs a millisecond a step, so a slow server sees them at any
    // point, and like the real server it answers none.
    bool ExpectMsgId(uint16_t expected);
};
