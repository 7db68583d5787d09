#pragma once
// The client's side of a demo message service's key exchange, for the
// tests and fuzz programs that feed a connection directly: the connect
// header (for the game server the one the client builds for a join), then
// the key packet of the client's private value 1 (its public
// value is the generator, 2, and the shared value the server's public
// value of the built-in block); the server's key reply keys the client's
// ciphers.

#include "Apps/DemoServers/DemoJoins.h"
#include "Apps/DemoServers/DemoMsgKey.h"
#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Apps/DemoServers/DemoService.h"

#include "Game/Net/GcGame.h"
#include "Services/Msg/MsgConn.h"

#include <cstring>
#include <string>
#include <vector>

// A connection's send function that keeps what the server sends in sent.
inline FDemoSend DemoMsgClientSink(std::string* sent) {
    return [sent](const void* data, size_t bytes) {
        sent->append(static_cast<const char*>(data), bytes);
        return true;
    };
}

// The game server's connect header as the client builds it for the join.
inline std::string DemoMsgClientGameHeader(const DemoJoin& join) {
    GcGameJoinHeader fields{};
    fields.joinValues[0] = join.joinKey;
    fields.joinValues[1] = join.mapId;
    memcpy(fields.accountKey, join.accountKey, sizeof(fields.accountKey));
    memcpy(fields.characterId, join.characterId, sizeof(fields.characterId));
    memcpy(fields.portalUserId, &join.userId, sizeof(fields.portalUserId));
    uint8_t header[GC_GAME_HEADER_BYTES];
    GcGameBuildHeader(fields, header);
    return std::string(reinterpret_cast<const char*>(header), sizeof(header));
}

// False when the server refuses or answers no key reply; *sent is what
// the server sent (emptied on success).
inline bool DemoMsgClientKey(IDemoConnection* server, const std::string& header, std::string* sent,
                             DemoMsgCiphers* ciphers) {
    const uint8_t packet[6] = {0, 6, 2, 0, 0, 0};
    if (!server->Receive(header.data(), header.size()) || !server->Receive(packet, sizeof(packet)))
        return false;
    if (sent->size() != 22 || (*sent)[0] != 1 || (*sent)[1] != 22)
        return false;
    unsigned paramBytes = 0;
    const uint8_t* secret = MsgKeyExchangeDefaultParams(&paramBytes) + 72;
    DemoMsgKeyReply(reinterpret_cast<const uint8_t*>(sent->data() + 2), secret, ciphers);
    sent->clear();
    return true;
}

// The client's side of a message service's connection: keyed by Key, then
// its messages enciphered to the server and the server's deciphered.
class CDemoMsgClient {
public:
    CDemoMsgClient(IDemoConnection* server, std::string* sent) : m_server(server), m_sent(sent) {}

    // The connect header of the authentication server (zeros) or the one
    // given.
    bool Key(const std::string& header = std::string(16, '\0')) {
        return DemoMsgClientKey(m_server, header, m_sent, &m_ciphers);
    }
    bool Send(const CDemoMsgWriter& message) {
        const std::vector<uint8_t> wire =
            DemoMsgRun(m_ciphers.send.get(), message.Bytes().data(), unsigned(message.Bytes().size()));
        return m_server->Receive(wire.data(), wire.size());
    }
    // The server's messages since the last call, deciphered.
    std::vector<uint8_t> Received() {
        std::vector<uint8_t> plain = DemoMsgRun(m_ciphers.recv.get(), m_sent->data(), unsigned(m_sent->size()));
        m_sent->clear();
        return plain;
    }

private:
    IDemoConnection* m_server;
    std::string* m_sent;
    DemoMsgCiphers m_ciphers;
};

// The fuzz programs' world: the account "demo" (password "pass-word")
// with the character Alda, its tokens, log and joins, and a join of the
// account (its user id set; the caller names the rest).
struct DemoMsgClientWorld {
    DemoMsgClientWorld() {
        std::string error;
        DemoWorldSetPassword(&world, "demo", "pass-word", u"Alda", &error);
        join.account = "demo";
        join.userId = world.accounts[0].userId;
    }
    DemoWorld world;
    DemoJoin join;
    CDemoTokens tokens;
    CDemoLog log;
    CDemoJoins joins;
};
