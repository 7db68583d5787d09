// The global channel list under one lock, and the registration rules.

#include "Services/Msg/MsgChannel.h"

#include "Services/Msg/MsgCmds.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"

namespace Msg {

namespace {

constexpr uint32_t MSG_CHANNEL_WIDE_FIELDS = 0x80;  // channel bit: large fields both ways

// Plain pointers are null before any initialiser runs, so a registration made during static
// initialisation finds null here and creates what it needs.
CCritSect* s_msgChannelLock;
TFArray<IMsgChannel*>* s_msgChannels;

// Created by the static initialiser below, or by a registration from an
// initialiser that runs before it.
CCritSect& MsgChannelLock() {
    if (!s_msgChannelLock)
        s_msgChannelLock = new CCritSect;
    return *s_msgChannelLock;
}

struct MsgChannelLockSetup {
    MsgChannelLockSetup() { MsgChannelLock(); }
} s_msgChannelLockSetup;

// Index of the channel in the list, or the list's count. Under the lock.
unsigned MsgChannelIndex(uint32_t channel, uint32_t side) {
    // A list that does not exist yet counts as empty, so the result is then 0. Callers must test
    // the list pointer as well as the index before they use it.
    const unsigned count = s_msgChannels ? s_msgChannels->Count() : 0;
    for (unsigned i = 0; i < count; ++i) {
        const IMsgChannel* entry = (*s_msgChannels)[i];
        if (entry->Channel() == channel && entry->Side() == side)
            return i;
    }
    return count;
}

// Call under the lock. No reference is added, so the result is good only while the lock is held,
// unless the caller takes a reference first.
IMsgChannel* MsgChannelFind(uint32_t channel, uint32_t side) {
    const unsigned index = MsgChannelIndex(channel, side);
    return s_msgChannels && index < s_msgChannels->Count() ? (*s_msgChannels)[index] : nullptr;
}

// Grows a table to count entries with the new ones zeroed.
template <class T>
void MsgChannelGrow(TFArray<T>& table, unsigned count) {
    const unsigned old = table.Count();
    if (count <= old)
        return;
    table.SetCount(count);
    // Zero is what marks a slot as empty: a null defArray in the full tables, a count of 0 in the
    // compact ones. The duplicate checks and the lookups both rely on it.
    MemZero(table.Ptr() + old, size_t(count - old) * sizeof(T));
}

// The checks run before the lock; false after an assertion.
bool MsgChannelCheckDef(MsgFieldDef* def) {
    // Each condition is asserted and then tested again, so a bad definition is still refused where
    // ASSERT lets execution go on.
    ASSERT(def && def[0].fieldType == MP_MSGID);
    if (!def || def[0].fieldType != MP_MSGID)
        return false;
    // The first field's param is the message id. It becomes a table index, so this bound also
    // limits how long a table can grow.
    ASSERT(def[0].param <= MAX_WORD);
    const uint32_t size = MsgDefComputeSize(def);
    const uint32_t maxSize = MsgDefComputeMaxSize(def);
    ASSERT(size <= MAX_WORD);
    ASSERT(maxSize <= MAX_WORD);
    ASSERT(maxSize <= MSG_MAX_BUFFER_SIZE);
    return def[0].param <= MAX_WORD && size <= MAX_WORD && maxSize <= MAX_WORD &&
           maxSize <= MSG_MAX_BUFFER_SIZE;
}

bool MsgChannelCheckDefs(unsigned sendCount, MsgFieldDef* const* sendDefs, unsigned recvCount,
                         const MsgRecvDef* recvDefs) {
    // The check stands to the left of && so that it runs for every definition, even after one has
    // failed, and each bad one raises its own assertion.
    bool valid = true;
    for (unsigned i = 0; i < sendCount; ++i)
        valid = MsgChannelCheckDef(sendDefs[i]) && valid;
    for (unsigned i = 0; i < recvCount; ++i)
        valid = MsgChannelCheckDef(recvDefs[i].defArray) && valid;
    return valid;
}

// Writes into the caller's own array, and the table keeps a pointer to that array. Definitions
// must therefore be writable and outlive the channel.
void MsgChannelWriteSizes(MsgFieldDef* def) {
    def[0].defSize = MsgDefComputeSize(def);
    def[0].maxSize = MsgDefComputeMaxSize(def);
}

uint32_t MsgCmdsId(const uint32_t* cmds, uint32_t count) {
    return count ? cmds[0] : 0;
}

// Field-byte limits of a direction: large on the side that receives from
// the other, or both ways on channels with the wide-fields bit.
uint32_t MsgChannelFieldLimit(uint32_t channel, bool wide) {
    // A server's sends and a client's receives are the same traffic and both pass wide as true, so
    // the two ends agree on the limit. Channel 0x05 gets large fields only from server to client;
    // channel 0x85 has the bit set and gets them both ways.
    return wide || (channel & MSG_CHANNEL_WIDE_FIELDS) ? MSG_FIELD_MAX_BYTES_LARGE
                                                       : MSG_FIELD_MAX_BYTES_SMALL;
}

// The size of a compact entry, or 0 when it breaks a rule.
uint32_t MsgChannelCmdsSize(const uint32_t* cmds, uint32_t count, uint32_t maxFieldBytes) {
    ASSERT(!count || cmds[0] <= MAX_WORD);
    if (count && cmds[0] > MAX_WORD)
        return 0;
    const uint32_t bytes = MsgCmdsComputeSize(cmds, count, maxFieldBytes);
    ASSERTMSG(bytes <= MSG_CMDS_MAX_BYTES, "bytes <= MSG_MAX_BUFFER_SIZE");
    return bytes <= MSG_CMDS_MAX_BYTES ? bytes : 0;
}

}  // namespace

// Writes a channel's tables; every member runs under the lock.
struct MsgChannelWriter {
    // The channel of the key, created and listed when new; null (after an
    // assertion) when a connection holds it already.
    static IMsgChannel* FindOrCreate(uint32_t channel, uint32_t side) {
        IMsgChannel* entry = MsgChannelFind(channel, side);
        if (!entry) {
            if (!s_msgChannels)
                s_msgChannels = new TFArray<IMsgChannel*>;
            entry = new IMsgChannel(channel, side);
            entry->IncRef();
            s_msgChannels->Add(entry);
        }
        // A count of 1 is the list's own reference. Each acquire adds another, so a higher count
        // means a connection may be reading the tables without the lock, and growing them could
        // move entries under it.
        ASSERT(entry->GetRefCount() == 1);
        return entry->GetRefCount() == 1 ? entry : nullptr;
    }

    // The first pass finds the highest id so that the table grows once: ids 3 and 10 need 11
    // slots, and those between stay empty.
    static void AddSend(IMsgChannel* channel, unsigned count, MsgFieldDef* const* defs) {
        unsigned tableCount = 0;
        for (unsigned i = 0; i < count; ++i)
            tableCount = Max(tableCount, defs[i][0].param + 1);
        MsgChannelGrow(channel->m_send, tableCount);
        for (unsigned i = 0; i < count; ++i) {
            MsgSendEntry* target = &channel->m_send[defs[i][0].param];
            ASSERT(!target->defArray);
            // The first definition for an id wins. A duplicate is skipped and its sizes are not
            // written, while the rest of the batch goes on.
            if (target->defArray)
                continue;
            target->defArray = defs[i];
            MsgChannelWriteSizes(defs[i]);
        }
    }

    static void AddRecv(IMsgChannel* channel, unsigned count, const MsgRecvDef* defs,
                        uint32_t dispatchType) {
        unsigned tableCount = 0;
        for (unsigned i = 0; i < count; ++i)
            tableCount = Max(tableCount, defs[i].defArray[0].param + 1);
        MsgChannelGrow(channel->m_recv, tableCount);
        for (unsigned i = 0; i < count; ++i) {
            const MsgRecvDef* ptr = &defs[i];
            MsgRecvEntry* target = &channel->m_recv[ptr->defArray[0].param];
            ASSERT(ptr->dispatch);
            ASSERT(!target->defArray);
            if (!ptr->dispatch || target->defArray)
                continue;
            *target = MsgRecvEntry{ptr->defArray, dispatchType, ptr->dispatch};
            // The sizes must be written before the next step, which reads maxSize back from the
            // definition.
            MsgChannelWriteSizes(ptr->defArray);
            // The larger of the unpacked and wire sizes counts. With 120 bytes unpacked and 90 on
            // the wire, the channel's figure rises to at least 120; it never goes down.
            RaiseLargestRecv(channel, Max(target->defArray[0].maxSize,
                                          MsgDefComputeMaxWireSize(target->defArray)));
            ASSERT(target->defArray[0].maxSize <= MSG_MAX_BUFFER_SIZE);
        }
    }

    template <class TEntry>
    static void AddCmds(IMsgChannel* channel, TFArray<TEntry>& table, unsigned count,
                        const TEntry* defs, uint32_t maxFieldBytes, bool receive) {
        unsigned tableCount = 0;
        for (unsigned i = 0; i < count; ++i) {
            const uint32_t id = MsgCmdsId(defs[i].cmds, defs[i].count);
            // Empty entries and ids out of range are left out, so a bad id cannot inflate the
            // table. The second pass sees them again.
            if (defs[i].count && id <= MAX_WORD)
                tableCount = Max(tableCount, id + 1);
        }
        MsgChannelGrow(table, tableCount);
        for (unsigned i = 0; i < count; ++i) {
            const TEntry* ptr = &defs[i];
            // Rules are checked entry by entry here, so one bad entry is dropped and the others
            // are still added. In the full form, one bad definition cancels the whole call.
            const uint32_t bytes = MsgChannelCmdsSize(ptr->cmds, ptr->count, maxFieldBytes);
            if (!bytes)
                continue;
            // The slot receives a copy of the entry, but its cmds pointer still refers to the
            // caller's array, which must outlive the channel.
            TEntry* target = &table[ptr->cmds[0]];
            ASSERT(!target->count);
            if (target->count || !HasDispatch(ptr))
                continue;
            *target = *ptr;
            if (receive)
                RaiseLargestRecv(channel, bytes);
        }
    }

    static void AddCmdsTables(IMsgChannel* channel, unsigned sendCount,
                              const MsgCmdsSendDef* sendDefs, unsigned recvCount,
                              const MsgCmdsRecvDef* recvDefs) {
        const uint32_t number = channel->m_channel;
        AddCmds(channel, channel->m_sendCmds, sendCount, sendDefs,
                MsgChannelFieldLimit(number, channel->m_side == MSG_SIDE_SERVER), false);
        AddCmds(channel, channel->m_recvCmds, recvCount, recvDefs,
                MsgChannelFieldLimit(number, channel->m_side == MSG_SIDE_CLIENT), true);
    }

private:
    static unsigned Max(unsigned a, unsigned b) { return a > b ? a : b; }
    static void RaiseLargestRecv(IMsgChannel* channel, uint32_t bytes) {
        channel->m_largestRecv = Max(channel->m_largestRecv, bytes);
    }
    static bool HasDispatch(const MsgCmdsSendDef*) { return true; }
    // Overloads let AddCmds serve both tables: send entries have no handler and always pass, while
    // receive entries need one.
    static bool HasDispatch(const MsgCmdsRecvDef* ptr) {
        ASSERT(ptr->dispatch);
        return ptr->dispatch != nullptr;
    }
};

namespace {

void MsgChannelRegisterFull(uint32_t channel, uint32_t side, unsigned sendCount,
                            MsgFieldDef* const* sendDefs, unsigned recvCount,
                            const MsgRecvDef* recvDefs, uint32_t dispatchType) {
    // Nothing is created or changed unless all definitions in both lists pass.
    if (!MsgChannelCheckDefs(sendCount, sendDefs, recvCount, recvDefs))
        return;
    // One hold covers both tables, so a connection that acquires the channel sees all that this
    // call adds or none of it.
    CCritSectScope hold(MsgChannelLock());
    IMsgChannel* entry = MsgChannelWriter::FindOrCreate(channel, side);
    if (!entry)
        return;
    MsgChannelWriter::AddSend(entry, sendCount, sendDefs);
    MsgChannelWriter::AddRecv(entry, recvCount, recvDefs, dispatchType);
}

template <class TEntry>
const TEntry* MsgChannelSlot(const TFArray<TEntry>& table, uint32_t msgId) {
    return msgId < table.Count() ? &table.Ptr()[msgId] : nullptr;
}

}  // namespace

void MsgChannelRegister(uint32_t channel, uint32_t side, unsigned sendCount,
                        MsgFieldDef* const* sendDefs, unsigned recvCount,
                        const MsgRecvDef* recvDefs) {
    MsgChannelRegisterFull(channel, side, sendCount, sendDefs, recvCount, recvDefs,
                           MSG_DISPATCH_BY_REF);
}

void MsgChannelRegisterByValue(uint32_t channel, uint32_t side, unsigned sendCount,
                               MsgFieldDef* const* sendDefs, unsigned recvCount,
                               const MsgRecvDef* recvDefs) {
    MsgChannelRegisterFull(channel, side, sendCount, sendDefs, recvCount, recvDefs,
                           MSG_DISPATCH_BY_VALUE);
}

void MsgChannelRegisterRecv(uint32_t channel, uint32_t side, unsigned recvCount,
                            const MsgRecvDef* recvDefs) {
    // The null send list is never read because its count is 0. Send and receive halves can be
    // registered by separate calls, as long as no connection has acquired the channel in between.
    MsgChannelRegisterFull(channel, side, 0, nullptr, recvCount, recvDefs, MSG_DISPATCH_BY_REF);
}

void MsgChannelRegisterRecvByValue(uint32_t channel, uint32_t side, unsigned recvCount,
                                   const MsgRecvDef* recvDefs) {
    MsgChannelRegisterFull(channel, side, 0, nullptr, recvCount, recvDefs,
                           MSG_DISPATCH_BY_VALUE);
}

void MsgChannelRegisterSend(uint32_t channel, uint32_t side, unsigned sendCount,
                            MsgFieldDef* const* sendDefs) {
    MsgChannelRegisterFull(channel, side, sendCount, sendDefs, 0, nullptr, MSG_DISPATCH_BY_REF);
}

void MsgChannelRegisterCmds(uint32_t channel, uint32_t side, unsigned sendCount,
                            const MsgCmdsSendDef* sendDefs, unsigned recvCount,
                            const MsgCmdsRecvDef* recvDefs) {
    CCritSectScope hold(MsgChannelLock());
    IMsgChannel* entry = MsgChannelWriter::FindOrCreate(channel, side);
    if (!entry)
        return;
    // Compact entries have tables of their own, so a channel can hold both forms and the same id
    // may appear in each.
    MsgChannelWriter::AddCmdsTables(entry, sendCount, sendDefs, recvCount, recvDefs);
}

void MsgChannelUnregister(uint32_t channel, uint32_t side) {
    CCritSectScope hold(MsgChannelLock());
    const unsigned index = MsgChannelIndex(channel, side);
    // An unknown key gives an index equal to the count, and the call does nothing.
    if (!s_msgChannels || index >= s_msgChannels->Count())
        return;
    IMsgChannel* entry = (*s_msgChannels)[index];
    // Unlinking comes before the reference is dropped, since that may free the channel.
    // Registering the key again then creates a new channel, while connections keep the old one.
    s_msgChannels->Delete(index);
    entry->DecRef();
}

IMsgChannel* MsgChannelAcquire(uint32_t channel, uint32_t side, uint32_t* largestRecvBytes) {
    CCritSectScope hold(MsgChannelLock());
    IMsgChannel* entry = MsgChannelFind(channel, side);
    // The reference is added under the same hold as the search; otherwise an unregister could free
    // the channel between the two.
    if (entry)
        entry->IncRef();
    // The size is optional, and is set to 0 when the channel is not found.
    if (largestRecvBytes)
        *largestRecvBytes = entry ? entry->LargestRecvBytes() : 0;
    return entry;
}

void MsgChannelRelease(IMsgChannel* channel) {
    // Reference counts change under the lock, which keeps the count tested in FindOrCreate stable
    // during a registration. The channel must not be null.
    CCritSectScope hold(MsgChannelLock());
    channel->DecRef();
}

const MsgSendEntry* MsgChannelFindSend(const IMsgChannel* channel, uint32_t msgId) {
    const MsgSendEntry* entry = MsgChannelSlot(channel->SendTable(), msgId);
    // An id within the table may still be a gap between registered ids, so the slot's defArray is
    // tested too. The caller needs a reference to the channel, as no lock is taken.
    return entry && entry->defArray ? entry : nullptr;
}

const MsgRecvEntry* MsgChannelFindRecv(const IMsgChannel* channel, uint32_t msgId) {
    const MsgRecvEntry* entry = MsgChannelSlot(channel->RecvTable(), msgId);
    return entry && entry->defArray ? entry : nullptr;
}

const MsgCmdsRecvEntry* MsgChannelFindRecvCmds(const IMsgChannel* channel, uint32_t msgId) {
    const MsgCmdsRecvEntry* entry = MsgChannelSlot(channel->RecvCmdsTable(), msgId);
    // Compact entries have no defArray; a count of 0 marks the empty slot instead.
    return entry && entry->count ? entry : nullptr;
}

const MsgCmdsSendEntry* MsgChannelFindSendCmds(const IMsgChannel* channel, uint32_t msgId) {
    return MsgChannelSlot(channel->SendCmdsTable(), msgId);
}

void MsgChannelDestroyAll() {
    // The local pointer is needed because the global one is cleared before the lock is left and
    // deleted. No other thread may be using or waiting for the lock by now.
    CCritSect* lock = &MsgChannelLock();
    lock->Enter();
    if (s_msgChannels) {
        // Drops only the list's references. A channel that a connection still holds lives until
        // its release, and that call creates a new lock through MsgChannelLock.
        for (IMsgChannel* entry : *s_msgChannels)
            entry->DecRef();
        delete s_msgChannels;
        s_msgChannels = nullptr;
    }
    s_msgChannelLock = nullptr;
    lock->Leave();
    delete lock;
}

}  // namespace Msg
