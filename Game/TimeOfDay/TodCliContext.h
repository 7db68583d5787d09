#pragma once
// The game clock of the current map: a millisecond count the game server
// sets (message 484) and the client advances with game time at the
// server's rate, its reading as a time of the game day, and the daylight
// that follows from it, which the map's environment module receives while
// the view shows the game. Client context thread only.

#include "Game/Content/ContentFields.h"

#include <cstdint>

namespace NMap::IEnv {
class IEnvContext;
}

enum : uint16_t {
    TOD_MSG_RECV_GAME_TIME = 484,  // compact game time (ms), rate (32-bit float)
};

#pragma pack(push, 1)
// Message 484 as the message layer unpacks it.
struct TodMsgGameTime {
    uint16_t msgId;
    uint32_t gameTimeMs;
    float rate;
};
#pragma pack(pop)
static_assert(sizeof(TodMsgGameTime) == 10);

namespace TimeOfDayClient {

class IContext {
public:
    virtual Content::TimeOfDay GetTimeOfDay() const = 0;
    virtual float GetRate() const = 0;
    // Moves the clock by rate x elapsed game milliseconds, unless frozen.
    virtual void Advance(uint32_t elapsedMs) = 0;
    // Hands the daylight to the map's environment while the view shows
    // the game; elsewhere, or without a map, nothing.
    virtual void ApplyDaylight() = 0;
    // The clock runs again (the game connection ended).
    virtual void ClearFlags() = 0;
    // A map whose definition locks its time of day freezes the clock.
    virtual void OnMapLoaded(uint32_t mapId) = 0;
    // Message 484: the server's game time and rate.
    virtual void SetGameTime(uint32_t gameTimeMs, float rate) = 0;

protected:
    ~IContext() = default;
};

// Where the clock looks outward: the view's state, the thread's map and
// the content's maps (tests put stand-ins in).
struct TodCliSite {
    bool (*isInGameplay)();
    NMap::IEnv::IEnvContext* (*environment)();
    bool (*isTimeLocked)(uint32_t mapId);
};

// The calling thread's clock, made on first use.
IContext* TodCliContextGet();
// A clock of its own over the site, for tests; TodCliContextDelete frees it.
IContext* TodCliContextCreate(const TodCliSite& site);
void TodCliContextDelete(IContext* context);

}  // namespace TimeOfDayClient

// Registers message 484 on the game channel's client side unless it is
// there (at start-up, and again by the mission client's start-up).
void TodCliMsgRegisterTables();
// The handler of message 484: the calling thread's clock takes the time.
bool TodCliRecvGameTime(void* param, void* msg);
