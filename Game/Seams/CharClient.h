#pragma once
// The character client's context subscription, until the character client
// exists: listeners are kept, and the character preference data a game
// server would send is handed to them by CharClientReceivePrefData.

#include <cstdint>

namespace CharClient {

class IContextNotify {
public:
    // The character preference data received from the game server.
    virtual void OnPrefData(const uint8_t* bytes, uint32_t byteCount);

protected:
    ~IContextNotify() = default;
};

}  // namespace CharClient

void CharClientAddNotify(CharClient::IContextNotify* notify);
void CharClientRemoveNotify(CharClient::IContextNotify* notify);
// Hands data as from the game server to every listener, in subscription
// order.
void CharClientReceivePrefData(const uint8_t* bytes, uint32_t byteCount);
