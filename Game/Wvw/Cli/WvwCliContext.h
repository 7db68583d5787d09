#pragma once
// The world-versus-world client, as far as it exists: the player is on no
// such map, so its listeners are never told anything. Client context
// thread only.

#include <cstdint>

namespace WvwClient {

// Listeners of the world-versus-world client; every operation has an
// empty default.
class IWvwContextNotify {
public:
    // An announcement of the match: its category, its rank (lower is
    // stronger), its text and a value of its own.
    virtual void OnWvwAnnouncement(uint32_t category, uint32_t rank, const char16_t* text, uint32_t value) {}
    // An objective's upgrade started and ended.
    virtual void OnObjectiveUpgradeStart() {}
    virtual void OnObjectiveUpgradeEnd() {}

protected:
    ~IWvwContextNotify() = default;
};

class IContext {
public:
    virtual void AddNotify(IWvwContextNotify* notify) = 0;
    virtual void RemoveNotify(IWvwContextNotify* notify) = 0;

protected:
    ~IContext() = default;
};

}  // namespace WvwClient

WvwClient::IContext* WvwCliContextGet();
// Whether world versus world is available to the player; until the client
// comes only tests say so.
bool WvwCliIsAvailable();
void WvwCliSetAvailable(bool available);

// World-versus-world maps: the map types 9 to 12.
bool WvwCliIsWvwMapType(uint32_t mapType);
// Whether the current map is a world-versus-world map; false while no map
// is known.
bool WvwCliIsWvwMap();

// The time until the match's orb reset, in milliseconds of the millisecond
// clock: 0 while none is known or once it is past. Until the match data
// comes only tests set it (the time from now).
uint32_t WvwGetOrbResetMs();
void WvwSetOrbResetMs(uint32_t msFromNow);
