// The scene's collider notification queue.

#include "Engine/Map/Collide/CollideNotifyQueue.h"

#include "Core/Common/Assert.h"

namespace MapCollide {

// A held post: its kind, listener and a copy of what it carried.
struct CNotifyQueue::Record {
    uint32_t kind;
    // Held as a bare pointer, so a listener that is going away must be flushed through DeliverFor
    // first.
    IColliderNotify* listener;
    ICollider* other;
    // The hit and rail are values because a payload only points at the poster's data, which may be
    // gone by the time the step ends.
    CollideHit hit;
    CollideRailRecord rail;
    uint32_t railA;
    uint32_t railB;
};

namespace {

// Calls the listener operation of a kind.
void CollideNotifyCall(uint32_t kind, IColliderNotify* listener, const ColliderNotifyPayload& payload) {
    switch (kind) {
    case COLLIDER_NOTIFY_DESTROYED: listener->OnColliderDestroyed(); break;
    case COLLIDER_NOTIFY_ENTERED_SCENE: listener->OnColliderEnteredScene(); break;
    case COLLIDER_NOTIFY_LEFT_SCENE: listener->OnColliderLeftScene(); break;
    case COLLIDER_NOTIFY_WAKE: listener->OnColliderWake(); break;
    case COLLIDER_NOTIFY_SLEEP: listener->OnColliderSleep(); break;
    case COLLIDER_NOTIFY_VISIBLE_ENTERED: listener->OnVisibleEntered(payload.other); break;
    case COLLIDER_NOTIFY_VISIBLE_LEFT: listener->OnVisibleLeft(payload.other); break;
    case COLLIDER_NOTIFY_TARGET_REACHED: listener->OnTargetReached(); break;
    case COLLIDER_NOTIFY_RAIL_PROGRESS:
        // A post that goes straight through without a rail record tells the listener nothing.
        if (payload.rail)
            listener->OnRailProgress(*payload.rail, payload.railA, payload.railB);
        break;
    case COLLIDER_NOTIFY_RAIL_END: listener->OnRailEnd(); break;
    case COLLIDER_NOTIFY_DYNAMIC_CONTACT:
        if (payload.hit)
            listener->OnDynamicContact(*payload.hit);
        break;
    default: ASSERTMSG(false, "kind"); break;
    }
}

}  // namespace

CNotifyQueue::~CNotifyQueue() {
    for (Record* record : m_records)
        delete record;
}

void CNotifyQueue::Post(uint32_t kind, IColliderNotify* listener, const ColliderNotifyPayload& payload) {
    // A collider without a listener may post freely; the post is dropped in both modes.
    if (!listener)
        return;
    if (!IsDeferring()) {
        CollideNotifyCall(kind, listener, payload);
        return;
    }
    // The braces follow the member order of Record and zero the hit and rail, which are filled
    // below when the payload has them.
    Record* record = new Record{kind, listener, payload.other, {}, {}, payload.railA, payload.railB};
    if (payload.hit)
        record->hit = *payload.hit;
    if (payload.rail)
        record->rail = *payload.rail;
    m_records.push_back(record);
}

void CNotifyQueue::Deliver(const Record& record) {
    // The payload points into the record, so the callers delete the record after this returns and
    // not before.
    ColliderNotifyPayload payload;
    payload.other = record.other;
    payload.hit = &record.hit;
    payload.rail = &record.rail;
    payload.railA = record.railA;
    payload.railB = record.railB;
    CollideNotifyCall(record.kind, record.listener, payload);
}

void CNotifyQueue::DeliverAll() {
    m_flags &= ~FLAG_DEFERRING;
    // A listener may post again while it is told; those posts go straight
    // through because deferring has ended, so the array only shrinks here.
    for (size_t index = 0; index < m_records.size(); ++index) {
        Record* record = m_records[index];
        // DeliverFor empties slots without erasing them.
        if (!record)
            continue;
        // The slot is emptied before the call, so a listener that reenters the queue cannot have
        // this record delivered or deleted twice.
        m_records[index] = nullptr;
        Deliver(*record);
        delete record;
    }
    m_records.clear();
}

// Deferring stays as it was, and emptied slots keep their place: with records for A, B, A, a call
// for A leaves null, B, null and a Count of 3. Posts held during the calls are appended, and the
// loop reaches them too because it reads the size each round.
void CNotifyQueue::DeliverFor(IColliderNotify* listener) {
    for (size_t index = 0; index < m_records.size(); ++index) {
        Record* record = m_records[index];
        if (!record || record->listener != listener)
            continue;
        m_records[index] = nullptr;
        Deliver(*record);
        delete record;
    }
}

}  // namespace MapCollide
