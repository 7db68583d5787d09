#pragma once
// The competitive-play client as far as the interface asks it: the client
// comes with its issue; until then the player is never in competitive play
// unless a test says so, and the context's listeners hear of a change of
// the match information only when a caller tells them. Client context
// thread only.

#include <cstdint>

namespace PvpClient {

// The competitive game types the clients tell apart.
enum : uint32_t {
    PVP_GAME_TYPE_LOBBY = 7,
    PVP_GAME_TYPE_NONE = 12,
};

// Listeners of the competitive-play context; every operation has an empty
// default.
class IPvpContextNotify {
public:
    // The match information (game type, state, teams) changed.
    virtual void OnPvpMatchInfoChanged() {}
    // A match was set up (its game type is stored already).
    virtual void OnMatchInitialized() {}

protected:
    ~IPvpContextNotify() = default;
};

class IContext {
public:
    // A listener is added once.
    virtual void AddNotify(IPvpContextNotify* notify) = 0;
    virtual void RemoveNotify(IPvpContextNotify* notify) = 0;
    // Whether a competitive game type is active (not None).
    virtual bool IsGameTypeActive() const = 0;
    // PVP_GAME_TYPE_NONE while no match runs.
    virtual uint32_t GetGameType() const = 0;

protected:
    ~IContext() = default;
};

}  // namespace PvpClient

PvpClient::IContext* PvpCliContextGet();
// Tells the context's listeners that the match information changed.
void PvpCliNotifyMatchInfoChanged();
// Stores the game type of a new match and tells the listeners
// (OnMatchInitialized); PVP_GAME_TYPE_NONE ends competitive play.
void PvpCliInitMatch(uint32_t gameType);

// Whether the player is in competitive play (the context's active game
// type). Setting it without a game type stores type 0; clearing it stores
// PVP_GAME_TYPE_NONE.
bool PvpCliIsInPvp();
void PvpCliSetInPvp(bool inPvp);
// Whether the competitive match holds its players' builds (the state
// lock); false until the competitive client sets it.
bool PvpCliIsStateLocked();
void PvpCliSetStateLocked(bool locked);
