#pragma once
// A scripted game server: the 84-byte connect header, the key exchange and
// the channel-0 messages of the connection layer (server error, disconnect
// notice, transaction result, frame-time request, ping, load, goodbye).

#include "Tests/Peers/MsgScriptServer.h"

#include <cstdint>
#include <string>

inline constexpr unsigned GAME_TEST_HEADER_BYTES = 84;

// The connect header's fields after its first 16 bytes.
struct GameTestJoin {
    uint32_t joinValues[4];
    uint8_t accountKey[16];
    uint8_t characterId[16];
    uint8_t portalUserId[16];
};

class CGameTestServer : public CMsgScriptServer {
public:
    CGameTestServer() : CMsgScriptServer(GAME_TEST_HEADER_BYTES) {}

    // The join fields of the header the client sent.
    GameTestJoin GetJoin() const;

    bool SendServerError(const StsErrorPacked& error) { return Send(CMsgScriptWriter(1).Error(error)); }
    bool SendDisconnectNotice(uint32_t reasonId, const std::u16string& text) {
        return Send(CMsgScriptWriter(2).Varint(reasonId).String(text));
    }
    bool SendTransResult(uint32_t transId, const StsErrorPacked& error) {
        return Send(CMsgScriptWriter(485).Varint(transId).Error(error));
    }
    bool SendFrameTimeRequest() { return Send(CMsgScriptWriter(3)); }
    bool SendPing(uint32_t milliseconds) { return Send(CMsgScriptWriter(4).Varint(milliseconds)); }
    bool SendLoad(const uint16_t values[5]);

    // The client's frame-time report (message 2).
    bool ReadFrameTime(uint32_t* milliseconds) { return ExpectMsgId(2) && ReadVarint(milliseconds); }
    bool ReadGoodbye() { return ExpectMsgId(1); }
};
