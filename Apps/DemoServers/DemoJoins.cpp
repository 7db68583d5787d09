/*
 * Issued joins wait in a one-use store until an offer equal in every compared field takes them,
 * and the game server's address is kept beside them for the redirect.
 */
#include "Apps/DemoServers/DemoJoins.h"

#include "Apps/DemoServers/DemoWorld.h"
#include "Services/Crypt/CryptRandom.h"

#include <cstring>

uint32_t CDemoJoins::Issue(DemoJoin join) {
    join.joinKey = 0;
    // A draw of 0 is thrown away and repeated, so the answered key cannot be 0.
    while (!join.joinKey)
        CryptRandomFill(sizeof(join.joinKey), &join.joinKey);
    m_joins.Add(join);
    return join.joinKey;
}

bool CDemoJoins::Take(const DemoJoinOffer& offer, DemoJoin* join) {
    const auto match = [&offer](const DemoJoin& entry) {
        return entry.joinKey == offer.joinKey && entry.mapId == offer.mapId &&
               !memcmp(entry.accountKey, offer.accountKey, sizeof(entry.accountKey)) &&
               !memcmp(entry.characterId, offer.characterId, sizeof(entry.characterId)) &&
               DemoGuidEqual(entry.userId, offer.userId);
    };
    return m_joins.Take(match, join);
}

void CDemoJoins::SetGameServer(uint32_t host, uint16_t port) {
    m_gameHost = host;
    m_gamePort = port;
}

NetAddress CDemoJoins::GetGameAddress() const {
    NetAddress address;
    AddressSetIPv4(&address, m_gameHost, m_gamePort);
    return address;
}
