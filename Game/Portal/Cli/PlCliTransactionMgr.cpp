/*
 * Collects portal objects whose watch bits changed and sends them in batches as the flood timer
 * permits. AddObject keeps one link per object, and Advance starts Flush once something waits and
 * the remaining charge is low enough. Flush sorts the queue, cuts runs of like objects from its
 * end, hands them to SendBatch and queues again whatever the timer refused.
 */
#include "Game/Portal/Cli/PlCliTransactionMgr.h"

#include "Core/Platform/Common/Time.h"
#include "Game/Portal/Cli/PlCliChannel.h"
#include "Game/Portal/Cli/PlCliContextInt.h"
#include "Game/Portal/Cli/PlCliGroup.h"

#include <algorithm>

namespace PortalClient {

namespace {

// Users first, groups next, channels last; deleted objects after all.
uint32_t WatchSortKey(IPortalObject* object) {
    if (!object)
        return 15;
    switch (object->GetPortalObjectType()) {
    case PORTAL_OBJECT_TYPE_USER: return 0;
    case PORTAL_OBJECT_TYPE_GROUP: return 5;
    default: return 10;
    }
}

// Groups are ordered by id, users and channels by flags. Objects that can share a message thus
// stand side by side, which the run search in Flush depends on.
bool WatchOrder(IPortalObject* a, IPortalObject* b) {
    const uint32_t keyA = WatchSortKey(a), keyB = WatchSortKey(b);
    if (keyA != keyB)
        return keyA < keyB;
    if (!a)
        return false;
    if (keyA == 5)
        return std::memcmp(&a->AsGroup()->GetId(), &b->AsGroup()->GetId(), sizeof(Guid)) < 0;
    return a->GetWatchFlags() < b->GetWatchFlags();
}

}  // namespace

CWatchManager::CWatchManager(IRequests* requests, uint32_t (*clock)()) : m_requests(requests), m_clock(clock) {
    FloodTimerInit(&m_floodTimer, Now());
}

uint32_t CWatchManager::Now() const {
    return m_clock ? m_clock() : uint32_t(TimeGetMs());
}

void CWatchManager::AddObject(IPortalObject* object) {
    if (!object)
        return;
    for (const auto& queued : m_objects) {
        if (queued->Get() == object)
            return;
    }
    m_objects.push_back(std::make_unique<TRefLink<IPortalObject>>(object));
}

void CWatchManager::Advance() {
    // With less than 7000 ms left on the timer, one more charge of 1000 ms still stays under the
    // limit of 8000 ms.
    if (!m_objects.empty() && FloodTimerRemaining(&m_floodTimer, Now()) < WATCH_FLUSH_BELOW_MS)
        Flush();
}

void CWatchManager::Flush() {
    std::vector<IPortalObject*> objects;
    for (const auto& queued : m_objects) {
        // Links that hold no object any more are dropped here.
        if (queued->Get())
            objects.push_back(queued->Get());
    }
    m_objects.clear();
    std::stable_sort(objects.begin(), objects.end(), WatchOrder);
    uint32_t end = uint32_t(objects.size());
    while (end && FloodTimerTryCharge(&m_floodTimer, WATCH_MESSAGE_CHARGE_MS, WATCH_MESSAGE_MAX_CHARGE_MS, Now())) {
        IPortalObject* last = objects[end - 1];
        uint32_t begin = end - 1;
        if (last->GetPortalObjectType() != PORTAL_OBJECT_TYPE_GROUP) {
            // Batches are cut from the end, so channels leave first and users last. Of 600 users
            // with equal flags, the first batch takes 513 and the next one 87.
            while (begin && end - begin < WATCH_MESSAGE_OBJECTS &&
                   objects[begin - 1]->GetPortalObjectType() == last->GetPortalObjectType() &&
                   objects[begin - 1]->GetWatchFlags() == last->GetWatchFlags())
                --begin;
        }
        SendBatch(objects.data() + begin, end - begin);
        end = begin;
    }
    for (uint32_t index = 0; index < end; ++index)
        m_objects.push_back(std::make_unique<TRefLink<IPortalObject>>(objects[index]));
}

void CWatchManager::SendBatch(IPortalObject** objects, uint32_t count) {
    // The first object speaks for the whole batch, so the caller must pass at least one object,
    // and all must share type and flags.
    const uint32_t flags = objects[0]->GetWatchFlags();
    switch (objects[0]->GetPortalObjectType()) {
    case PORTAL_OBJECT_TYPE_GROUP: PlCliGroupSendWatch(m_requests, objects[0]->AsGroup()); break;
    case PORTAL_OBJECT_TYPE_USER: {
        std::vector<Guid> ids;
        for (uint32_t index = 0; index < count; ++index)
            ids.push_back(objects[index]->AsUser()->GetId());
        m_requests->WatchUsers(ids.data(), count, flags);
        break;
    }
    default: {
        std::vector<const char16_t*> names;
        for (uint32_t index = 0; index < count; ++index)
            names.push_back(objects[index]->AsChannel()->GetName());
        m_requests->WatchChannels(names.data(), count, flags);
        break;
    }
    }
    for (uint32_t index = 0; index < count; ++index)
        objects[index]->ClearPendingWatch();
}

}  // namespace PortalClient
