#pragma once
// Message bookkeeping. Per thread, in slot PROP_SLOT_MSG of its context
// table: the allocator its connections unpack into, its connections by
// player index and per-message-id counts of what it sent and received.
// Process-wide: byte totals and a short history per direction, from which
// a current rate is read, and counters of received messages by id group.

#include "Services/Msg/MsgAlloc.h"

#include "Core/Collections/Array.h"

#include <cstdint>

struct MsgConn;

// Directions.
enum : unsigned {
    MSG_PERF_RECEIVED = 0,
    MSG_PERF_SENT     = 1,
    MSG_PERF_DIRECTIONS = 2,
};

enum : unsigned { MSG_PERF_GROUPS = 32 };

// Ascending upper bounds (exclusive) of the received-message id groups.
extern const uint32_t EVENT_ID_GROUPS[MSG_PERF_GROUPS];

struct MsgPerfEntry {
    uint32_t messages;
    uint32_t bytes;
};

// The value of slot PROP_SLOT_MSG.
struct MsgProp {
    CMsgUnpackAllocator allocator;
    TFArray<MsgConn*> msgConns;  // index 0: the thread's server connection
    TFArray<MsgPerfEntry> recvTable;
    TFArray<MsgPerfEntry> sendTable;
};

// The calling thread's allocator or table; null when it has no context.
CMsgUnpackAllocator* MsgPropGetAllocator();
TFArray<MsgPerfEntry>* MsgPropGetSendTable();
TFArray<MsgPerfEntry>* MsgPropGetRecvTable();

void MsgPropSetConn(MsgConn* msgConn);
MsgConn* MsgPropGetConn();
void MsgPropClearConn(MsgConn* msgConn, unsigned playerId);

void MsgPerfAddBytes(unsigned direction, uint32_t bytes);
// Bytes per second over the last seconds, or 0.
uint32_t MsgPerfGetRate(unsigned direction);
uint32_t MsgPerfGetTotal(unsigned direction);
void MsgPerfCountSent(uint32_t msgId, uint32_t bytes);
void MsgPerfCountReceived(uint32_t msgId, uint32_t bytes);
// Writes the group counters as floats (growing groups to 32 entries when
// shorter) and zeroes them.
void MsgPerfReadGroups(TFArray<float>& groups);
void MsgPerfResetReceived();

// Replaces the millisecond clock of the history (null: the platform's);
// for tests.
void MsgPerfSetClock(uint32_t (*clock)());
