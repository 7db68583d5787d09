#pragma once
// The dynamic-event client, as far as it exists: no event runs, so its
// broadcast listeners are never told anything. Client context thread only.

namespace EventClient {

// Listeners of the event broadcasts; every operation has an empty default.
class IEventBroadcastNotify {
public:
    // A retired broadcast; no listener handles it any more.
    virtual void OnEventBroadcastHackBroadcast() {}

protected:
    ~IEventBroadcastNotify() = default;
};

class IContext {
public:
    virtual void AddNotify(IEventBroadcastNotify* notify) = 0;
    virtual void RemoveNotify(IEventBroadcastNotify* notify) = 0;

protected:
    ~IContext() = default;
};

}  // namespace EventClient

EventClient::IContext* EvtCliContextGet();
