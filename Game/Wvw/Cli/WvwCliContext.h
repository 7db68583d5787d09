#pragma once
// The world-versus-world client, as far as it exists: the player is on no
// such map, so its listeners are never told anything. Client context
// thread only.

namespace WvwClient {

// Listeners of the world-versus-world client; every operation has an
// empty default.
class IWvwContextNotify {
public:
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
