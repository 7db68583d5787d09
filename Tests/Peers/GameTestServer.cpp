/*
 * Picks the join fields out of the raw connect header and builds the load message from its five
 * words.
 */
#include "Tests/Peers/GameTestServer.h"

#include <cstring>

GameTestJoin CGameTestServer::GetJoin() const {
    const uint8_t* header = GetHeader().data();
    GameTestJoin join{};
    // The four values are not contiguous: they sit at 16, 24, 28 and 80, the last filling the
    // header's final 4 bytes.
    memcpy(&join.joinValues[0], header + 16, 4);
    memcpy(&join.joinValues[1], header + 24, 4);
    memcpy(&join.joinValues[2], header + 28, 4);
    memcpy(&join.joinValues[3], header + 80, 4);
    memcpy(join.accountKey, header + 32, 16);
    memcpy(join.characterId, header + 48, 16);
    memcpy(join.portalUserId, header + 64, 16);
    return join;
}

bool CGameTestServer::SendLoad(const uint16_t values[5]) {
    CMsgScriptWriter message(5);
    for (unsigned i = 0; i < 5; ++i)
        message.Word(values[i]);
    return Send(message);
}
