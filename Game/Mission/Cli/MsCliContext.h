#pragma once
// The mission client, as far as it exists: no map is joined, no redirect
// is queued and no map is announced, so its listeners are never told
// anything. Client context thread only.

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

namespace MissionClient {

class IContext {
public:
    // The current map's definition; null before a map is joined.
    virtual const Content::IMapDef* GetMapDef() = 0;
    // Non-zero while a redirect is queued.
    virtual uint16_t GetRedirectQueuePosition() = 0;
    // The time left of the redirect-ready window; 0 when there is none.
    virtual uint32_t GetRedirectReadyTime() = 0;
    // Whether the new map is to be announced (bit 9 of the mission state).
    virtual bool GetAnnounceFlag() = 0;
    virtual void AddNotify(IMissionClientNotify* notify) = 0;
    virtual void RemoveNotify(IMissionClientNotify* notify) = 0;

protected:
    ~IContext() = default;
};

}  // namespace MissionClient

MissionClient::IContext* MsCliContextGet();
