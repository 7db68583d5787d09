#pragma once
// The joins the demo authentication server hands out with a redirect and
// the demo game server takes: each names the signed-in account, its chosen
// character and the map, under a random join key. The game server takes a
// join only when its connect header carries that key with the account key
// of the same login, the character's id and the portal user; the join is
// used up then and void after DEMO_ONE_USE_LIFE_SECONDS. The keys are
// never logged. Also where the game server listens, which the redirect
// names. Any thread.

#include "Apps/DemoServers/DemoOneUse.h"

#include "Core/Common/Guid.h"
#include "Core/Platform/Common/Address.h"

#include <atomic>
#include <cstdint>
#include <string>

enum : unsigned { DEMO_JOIN_KEY_BYTES = 16 };

struct DemoJoin {
    std::string account;
    std::u16string character;
    uint8_t characterId[16] = {};
    uint8_t accountKey[DEMO_JOIN_KEY_BYTES] = {};
    Guid userId{};
    uint32_t gameType = 0;
    uint32_t mapId = 0;
    uint32_t joinKey = 0;  // Issue draws it
};

// What a connect header offers for a join.
struct DemoJoinOffer {
    uint32_t joinKey = 0;
    uint32_t mapId = 0;
    uint8_t accountKey[DEMO_JOIN_KEY_BYTES] = {};
    uint8_t characterId[16] = {};
    Guid userId{};
};

class CDemoJoins {
public:
    // The join with a fresh join key (never 0), which it answers.
    uint32_t Issue(DemoJoin join);
    // True, with the join, when the offer matches a good one in every
    // field; it is used up then.
    bool Take(const DemoJoinOffer& offer, DemoJoin* join);

    // Where the game server listens (host order).
    void SetGameServer(uint32_t host, uint16_t port);
    NetAddress GetGameAddress() const;

private:
    TDemoOneUse<DemoJoin> m_joins;
    std::atomic<uint32_t> m_gameHost{0};
    std::atomic<uint16_t> m_gamePort{0};
};
