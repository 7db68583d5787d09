#pragma once
// What every game context asks of the mission client: the current map, the
// game connection, the redirect queue and its listeners. The mission
// client's state (Game/Mission/MsnState.h) answers; a thread without the
// state reads no map, no connection and no queue. Client context thread
// only.

#include "Core/Platform/Common/Address.h"

#include <cstdint>

namespace Content {
class IMapDef;
}

// Listeners of the mission client; every operation has an empty default.
class IMissionClientNotify {
public:
    // A redirect-queue position arrived (message 560).
    virtual void OnRedirectQueuePosition() {}
    // The redirect is ready, for a limited time (message 561).
    virtual void OnRedirectReady() {}

protected:
    ~IMissionClientNotify() = default;
};

// The current map's definition; null before a map is known.
const Content::IMapDef* MsCliGetMapDef();
// Whether the player's game connection is up (the connected player flag).
bool MsCliIsPlayerConnected();
// Raises or clears the connected player flag (tests of the game contexts;
// the state is made when the thread has none).
void MsCliSetPlayerConnected(bool connected);
// The address of the current game server; false (address cleared) while
// not connected.
bool MsCliGetMapServerAddress(NetAddress* address);
// Bit 0x10 of the mission client's player flags, as 0 or 1.
uint32_t MsCliGetPlayerFlag10();
// The map id of the redirect queue; non-zero while a redirect is queued.
uint32_t MsCliGetQueueMapId();
// Milliseconds left of the redirect-ready offer; 0 when there is none (an
// offer past its deadline ends when it is asked for).
uint32_t MsCliGetReadyTimeLeft();
// Whether message 390 flagged the map id (state bit 0x200).
bool MsCliIsMapIdFlagged();
// A listener is added once; removing answers whether it was there.
void MsCliAddNotify(IMissionClientNotify* notify);
bool MsCliRemoveNotify(IMissionClientNotify* notify);

// Whether the current map's competitive game type is one (not None);
// false while no map is known.
bool MsnIsPvpMap();
