/*
 * Finds the calling thread's message record through its property context and counts traffic by
 * message id there. Byte totals, the rate history and the group counters are shared by all threads
 * instead. Adding bytes fills a ring of time slots per direction, advanced under one lock, and
 * reading a rate compares the newest slot with the oldest one still recent enough. A thread
 * without a context gets null, and its per-id counts are dropped.
 */
#include "Services/Msg/MsgProp.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"

#include <algorithm>

const uint32_t EVENT_ID_GROUPS[MSG_PERF_GROUPS] = {
    6,   8,   44,  260, 261, 262, 264, 273, 279, 280, 283, 300, 311, 341, 347, 363,
    371, 378, 382, 383, 418, 452, 453, 459, 460, 466, 469, 470, 480, 481, 494, 0x7FFFFFFF,
};

namespace {

constexpr unsigned MSG_PERF_SLOTS = 8;
// Clearing the low nine bits rounds a time down to its bucket: 1300 becomes 1024.
constexpr uint32_t MSG_PERF_BUCKET_MASK = ~uint32_t(511);  // 512 ms buckets
constexpr int32_t MSG_PERF_WINDOW_MS = 4096;

struct MsgPerfSlot {
    uint32_t bucket;
    // A running count carried from slot to slot, so the difference between two slots is the
    // traffic between them.
    volatile uint32_t bytes;  // cumulative
};

struct MsgPerfHistory {
    MsgPerfSlot slots[MSG_PERF_SLOTS];
    volatile uint32_t current;
};

MsgPerfHistory s_msgPerfHistory[MSG_PERF_DIRECTIONS];
volatile uint32_t s_bytesTotal[MSG_PERF_DIRECTIONS];
uint32_t s_msgPerfGroups[MSG_PERF_GROUPS];
uint32_t (*s_msgPerfClock)() = TimeGetMs;

// Lives on through exit, for connections that flush from static destructors.
CCritSect& MsgPerfLock() {
    static TImmortal<CCritSect> s_lock;
    return s_lock.Get();
}

void* MsgPropSlotCreate() {
    return new MsgProp;
}

void MsgPropSlotDestroy(void* value) {
    delete static_cast<MsgProp*>(value);
}

struct MsgPropSlotSetup {
    MsgPropSlotSetup() {
        PropRegisterCreateProc(PROP_SLOT_MSG, MsgPropSlotCreate);
        PropRegisterDestroyProc(PROP_SLOT_MSG, MsgPropSlotDestroy);
        // Constructs the lock during static initialization instead of at the first use by a
        // connection.
        MsgPerfLock();
    }
} s_msgPropSlotSetup;

MsgProp* MsgPropGet() {
    PropContext* context = PropContextGet();
    return context ? static_cast<MsgProp*>(context->slots[PROP_SLOT_MSG]) : nullptr;
}

uint32_t MsgPerfBucket() {
    return s_msgPerfClock() & MSG_PERF_BUCKET_MASK;
}

// Counts a message of bytes in the entry for the id, growing the table.
void MsgPerfCount(TFArray<MsgPerfEntry>* table, uint32_t msgId, uint32_t bytes) {
    if (!table)
        return;
    const unsigned old = table->Count();
    if (msgId >= old) {
        table->SetCount(msgId + 1);
        // Entries from the old end on must start at zero, since they are only ever added to. Id 5
        // in an empty table clears six entries.
        MemZero(table->Ptr() + old, size_t(msgId + 1 - old) * sizeof(MsgPerfEntry));
    }
    MsgPerfEntry& entry = (*table)[msgId];
    ++entry.messages;
    entry.bytes += bytes;
}

}  // namespace

CMsgUnpackAllocator* MsgPropGetAllocator() {
    MsgProp* prop = MsgPropGet();
    return prop ? &prop->allocator : nullptr;
}

TFArray<MsgPerfEntry>* MsgPropGetSendTable() {
    MsgProp* prop = MsgPropGet();
    return prop ? &prop->sendTable : nullptr;
}

TFArray<MsgPerfEntry>* MsgPropGetRecvTable() {
    MsgProp* prop = MsgPropGet();
    return prop ? &prop->recvTable : nullptr;
}

void MsgPropSetConn(MsgConn* msgConn) {
    MsgProp* prop = MsgPropGet();
    ASSERT(prop);
    if (!prop)
        return;
    if (!prop->msgConns.Count())
        prop->msgConns.Add(nullptr);
    prop->msgConns[0] = msgConn;
}

MsgConn* MsgPropGetConn() {
    MsgProp* prop = MsgPropGet();
    MsgConn* msgConn = prop && prop->msgConns.Count() ? prop->msgConns[0] : nullptr;
    ASSERT(msgConn);
    return msgConn;
}

// Clears the entry only if it still holds this connection, so one that was replaced cannot remove
// its successor. The array keeps its length.
void MsgPropClearConn(MsgConn* msgConn, unsigned playerId) {
    MsgProp* prop = MsgPropGet();
    const bool stored = prop && playerId < prop->msgConns.Count() &&
                        prop->msgConns[playerId] == msgConn;
    ASSERTMSG(stored, "prop->msgConns[playerId] == msgConn");
    if (stored)
        prop->msgConns[playerId] = nullptr;
}

void MsgPerfAddBytes(unsigned direction, uint32_t bytes) {
    ASSERT(direction < MSG_PERF_DIRECTIONS);
    // Execution can continue past a failed assertion, as it does under the tests' catcher, so the
    // index is checked again.
    if (direction >= MSG_PERF_DIRECTIONS)
        return;
    MsgPerfHistory& history = s_msgPerfHistory[direction];
    const uint32_t bucket = MsgPerfBucket();
    if (history.slots[history.current].bucket != bucket) {
        CCritSectScope hold(MsgPerfLock());
        const uint32_t current = history.current;
        // Another thread may have advanced the ring while this one waited for the lock; a second
        // advance would use up a slot for the same bucket.
        if (history.slots[current].bucket != bucket) {
            const uint32_t next = (current + 1) % MSG_PERF_SLOTS;
            // The new slot starts from the previous running count and is complete before its index
            // is published, because the check above reads that index without the lock.
            history.slots[next].bytes = history.slots[current].bytes;
            history.slots[next].bucket = bucket;
            AtomicSet(&history.current, next);
        }
    }
    AtomicAdd(&history.slots[history.current].bytes, bytes);
    AtomicAdd(&s_bytesTotal[direction], bytes);
}

// Walks from the oldest slot and uses the first inside the window. If that slot is 2048 ms old and
// 4096 bytes behind the newest, the rate is 4096 * 1000 / 2048 = 2000.
uint32_t MsgPerfGetRate(unsigned direction) {
    ASSERT(direction < MSG_PERF_DIRECTIONS);
    if (direction >= MSG_PERF_DIRECTIONS)
        return 0;
    const MsgPerfHistory& history = s_msgPerfHistory[direction];
    const uint32_t bucket = MsgPerfBucket();
    CCritSectScope hold(MsgPerfLock());
    const uint32_t current = history.current;
    for (uint32_t i = (current + 1) % MSG_PERF_SLOTS; i != current; i = (i + 1) % MSG_PERF_SLOTS) {
        const MsgPerfSlot& slot = history.slots[i];
        // Unsigned subtraction keeps the age right when the clock wraps: 0x200 minus 0xFFFFFE00 is
        // 1024. A negative age is a slot newer than the bucket read before the lock was taken.
        const int32_t age = int32_t(bucket - slot.bucket);
        if (age < 0 || age > MSG_PERF_WINDOW_MS)
            continue;
        if (!age)
            return 0;
        // The 32-bit difference survives a wrap of the running count; widening it keeps the
        // multiplication by 1000 from overflowing above about 4.29 million bytes.
        const uint64_t bytes = uint32_t(history.slots[current].bytes - slot.bytes);
        return uint32_t(bytes * 1000 / uint32_t(age));
    }
    return 0;
}

uint32_t MsgPerfGetTotal(unsigned direction) {
    ASSERT(direction < MSG_PERF_DIRECTIONS);
    return direction < MSG_PERF_DIRECTIONS ? __atomic_load_n(&s_bytesTotal[direction], __ATOMIC_ACQUIRE)
                                           : 0;
}

void MsgPerfCountSent(uint32_t msgId, uint32_t bytes) {
    MsgPerfCount(MsgPropGetSendTable(), msgId, bytes);
}

void MsgPerfCountReceived(uint32_t msgId, uint32_t bytes) {
    // Finds the first bound above the id, so an id equal to a bound belongs to the next group: 5
    // is in group 0, 6 in group 1.
    const uint32_t* group =
        std::upper_bound(EVENT_ID_GROUPS, EVENT_ID_GROUPS + MSG_PERF_GROUPS, msgId);
    if (group < EVENT_ID_GROUPS + MSG_PERF_GROUPS)
        ++s_msgPerfGroups[group - EVENT_ID_GROUPS];
    MsgPerfCount(MsgPropGetRecvTable(), msgId, bytes);
}

void MsgPerfReadGroups(TFArray<float>& groups) {
    if (groups.Count() < MSG_PERF_GROUPS)
        groups.SetCount(MSG_PERF_GROUPS);
    for (unsigned i = 0; i < MSG_PERF_GROUPS; ++i) {
        groups[i] = float(s_msgPerfGroups[i]);
        s_msgPerfGroups[i] = 0;
    }
}

// Zeroes the entries in place; the table keeps its length.
void MsgPerfResetReceived() {
    TFArray<MsgPerfEntry>* table = MsgPropGetRecvTable();
    if (table)
        MemZero(table->Ptr(), size_t(table->Count()) * sizeof(MsgPerfEntry));
}

// The history is not cleared, so slots keep the bucket times of the previous clock.
void MsgPerfSetClock(uint32_t (*clock)()) {
    s_msgPerfClock = clock ? clock : TimeGetMs;
}
