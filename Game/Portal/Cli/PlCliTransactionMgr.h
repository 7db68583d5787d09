#pragma once
// The watch manager: portal objects whose watch bits changed wait here and
// are sent to the portal in batches (users and channels of equal bits share
// one message of at most 513 objects; a group goes alone), paced by a flood
// timer of 1000 ms per message and at most 8000 ms ahead.

#include "Core/Common/RefLink.h"
#include "Game/Portal/PlWatch.h"
#include "Services/FloodTimer/FloodTimer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace PortalClient {

class IRequests;

enum : uint32_t {
    WATCH_MESSAGE_CHARGE_MS = 1000,
    WATCH_MESSAGE_MAX_CHARGE_MS = 8000,
    // A batch is tried while the charge left is below this.
    WATCH_FLUSH_BELOW_MS = 7000,
    WATCH_MESSAGE_OBJECTS = 513,
};

class CWatchManager final : public PortalCommon::IWatchQueue {
public:
    // clock: the millisecond clock (null: the system's).
    CWatchManager(IRequests* requests, uint32_t (*clock)() = nullptr);

    // Queued once however often its bits change before the send.
    void AddObject(IPortalObject* object) override;
    // Per frame: sends what the flood timer allows.
    void Advance();
    // Sends batches while the flood timer allows; the rest waits.
    void Flush();
    uint32_t GetQueued() const { return uint32_t(m_objects.size()); }

private:
    void SendBatch(IPortalObject** objects, uint32_t count);
    uint32_t Now() const;

    IRequests* m_requests;
    uint32_t (*m_clock)();
    FloodTimer m_floodTimer;
    std::vector<std::unique_ptr<TRefLink<IPortalObject>>> m_objects;
};

}  // namespace PortalClient
