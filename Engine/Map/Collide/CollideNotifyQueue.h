#pragma once
// The scene's queue of collider notifications: while the kit steps, posts are
// held and delivered in order when the step ends; otherwise they go straight
// to the listener.

#include "Engine/Map/Collide/CollideNotify.h"

#include <cstdint>
#include <vector>

namespace MapCollide {

enum ColliderNotifyKind : uint32_t {
    COLLIDER_NOTIFY_DESTROYED = 0,
    COLLIDER_NOTIFY_ENTERED_SCENE = 1,
    COLLIDER_NOTIFY_LEFT_SCENE = 2,
    COLLIDER_NOTIFY_WAKE = 3,
    COLLIDER_NOTIFY_VISIBLE_ENTERED = 6,
    COLLIDER_NOTIFY_VISIBLE_LEFT = 7,
    COLLIDER_NOTIFY_TARGET_REACHED = 9,
    COLLIDER_NOTIFY_RAIL_PROGRESS = 10,
    COLLIDER_NOTIFY_RAIL_END = 11,
    COLLIDER_NOTIFY_SLEEP = 12,
    COLLIDER_NOTIFY_DYNAMIC_CONTACT = 13,
};

// What a post carries besides its kind and listener.
struct ColliderNotifyPayload {
    ICollider* other = nullptr;        // visibility kinds
    const CollideHit* hit = nullptr;   // dynamic contact
    const CollideRailRecord* rail = nullptr;  // rail progress
    uint32_t railA = 0;
    uint32_t railB = 0;
};

class CNotifyQueue {
public:
    CNotifyQueue() = default;
    CNotifyQueue(const CNotifyQueue&) = delete;
    CNotifyQueue& operator=(const CNotifyQueue&) = delete;
    // Held records are dropped undelivered.
    ~CNotifyQueue();

    void Post(uint32_t kind, IColliderNotify* listener, const ColliderNotifyPayload& payload = {});
    void BeginDeferring() { m_flags |= FLAG_DEFERRING; }
    bool IsDeferring() const { return (m_flags & FLAG_DEFERRING) != 0; }
    // Ends deferring and delivers every held record in order.
    void DeliverAll();
    // Delivers, in order, the held records of one listener at once (a
    // collider being deleted calls it so that nothing outlives it).
    void DeliverFor(IColliderNotify* listener);
    unsigned Count() const { return unsigned(m_records.size()); }

private:
    enum : uint32_t { FLAG_DEFERRING = 1 };
    struct Record;

    static void Deliver(const Record& record);

    uint32_t m_flags = 0;
    std::vector<Record*> m_records;
};

}  // namespace MapCollide
