#pragma once
// The character client's context, as far as it exists: its listeners are
// kept, the character preference data a game server would send is handed
// to them by CharClientReceivePrefData, and the controlled character is the
// one CharClientSetControlledCharacter names. It has no other players yet.
// Client context thread only.

#include <cstdint>

namespace CharClient {

class CCharacter;
class IPlayer;

// The account-wide statistics the game server reports.
struct AccountStats {
    uint32_t achievementPoints;
    uint32_t legendaryValue;
    float mapCompletion;  // 0..1
    uint32_t pvpGlory;
    uint32_t storyFlags;  // bits 0, 1, 2: three story achievements
    uint32_t wvwKills;
};

// Listeners of the character client's context; every operation has an
// empty default.
class IContextNotify {
public:
    // The character preference data received from the game server.
    virtual void OnPrefData(const uint8_t* bytes, uint32_t byteCount) {}
    // A player object was added; it is stored already.
    virtual void OnPlayerAdded(IPlayer* player) {}

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    // Listeners are told in the order they came.
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;
    // Null when there is none.
    virtual CCharacter* GetControlledCharacter() = 0;
    virtual IPlayer* GetControlledPlayer() = 0;
    // The players, in the context's order.
    virtual uint32_t GetPlayerCount() = 0;
    virtual IPlayer* GetPlayer(uint32_t index) = 0;
    // All zero until the server reported them.
    virtual const AccountStats& GetAccountStats();

protected:
    ~IContext() = default;
};

}  // namespace CharClient

// The client context thread's character client.
CharClient::IContext* ChCliContextGet();
// Hands data as from the game server to every listener, in subscription
// order.
void CharClientReceivePrefData(const uint8_t* bytes, uint32_t byteCount);
// The account statistics as from the game server.
void CharClientSetAccountStats(const CharClient::AccountStats& stats);
// The character the player controls, as the game server's character
// messages name it; null for none. The caller keeps it alive while it is
// set.
void CharClientSetControlledCharacter(CharClient::CCharacter* character);
