#pragma once
// The mission client as far as the interface asks it: the client comes
// with its issue; until then no map is joined (and no map server known),
// the player has no mission flags, no redirect is queued and no map is
// announced, so its listeners are never told anything. Client context
// thread only.

#include "Core/Platform/Common/Address.h"

#include <cstdint>

namespace Content {
class IMapDef;
}

// Listeners of the mission client; every operation has an empty default.
class IMissionClientNotify {
public:
    // A redirect-queue position arrived.
    virtual void OnRedirectQueuePosition() {}
    // The redirect is ready, for a limited time.
    virtual void OnRedirectReady() {}

protected:
    ~IMissionClientNotify() = default;
};

// The current map's definition; null before a map is joined.
const Content::IMapDef* MsCliGetMapDef();
// Whether the player's game connection is up (the connected player flag).
// Until the mission client comes, only tests raise it.
bool MsCliIsPlayerConnected();
void MsCliSetPlayerConnected(bool connected);
// The address of the current map's server; false (address cleared) while
// no map is joined.
bool MsCliGetMapServerAddress(NetAddress* address);
// Bit 0x10 of the mission client's player flags.
uint32_t MsCliGetPlayerFlag10();
// Non-zero while a redirect is queued.
uint16_t MsCliRedirectQueuePosition();
// The time left of the redirect-ready window; 0 when there is none.
uint32_t MsCliRedirectReadyTime();
// Whether the new map is to be announced (bit 9 of the mission state).
bool MsCliAnnounceFlag();
void MsCliAddNotify(IMissionClientNotify* notify);
void MsCliRemoveNotify(IMissionClientNotify* notify);

// Whether the current map has a competitive game type. False while no map
// is joined, as until the mission client comes.
bool MsnIsPvpMap();
