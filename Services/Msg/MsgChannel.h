#pragma once
// Message channels: for one protocol (channel number and side), the
// definitions of the messages that may be sent and the definitions and
// handlers of those that may be received, each table indexed by message id.
// Modules register before any connection acquires the channel; lookups take
// no lock because the tables do not change once connections hold it.

#include "Services/Msg/MsgDef.h"

#include "Core/Collections/Array.h"
#include "Core/Common/RefObject.h"

#include <cstdint>

namespace Msg {

// Full-form handler: (handler parameter, unpacked record); non-zero when it
// handled the message.
using FMsgDispatch = bool (*)(void* param, void* msg);
// Compact handler: (record, dispatch parameter); non-zero on success.
using FMsgCmdsDispatch = bool (*)(void* msg, void* param);

// How a full-form handler gets its parameter.
enum : uint32_t {
    MSG_DISPATCH_BY_VALUE = 0,  // the dispatch parameter itself
    MSG_DISPATCH_BY_REF   = 1,  // the value the dispatch parameter points to
};

// Sides of a channel.
enum : uint32_t {
    MSG_SIDE_CLIENT = 0,
    MSG_SIDE_SERVER = 1,
};

// Registration input.
struct MsgRecvDef {
    MsgFieldDef* defArray;
    FMsgDispatch dispatch;
};
struct MsgCmdsSendDef {
    const uint32_t* cmds;
    uint32_t count;
};
struct MsgCmdsRecvDef {
    const uint32_t* cmds;
    uint32_t count;
    FMsgCmdsDispatch dispatch;
};

// Table entries.
struct MsgSendEntry {
    MsgFieldDef* defArray;
};
struct MsgRecvEntry {
    MsgFieldDef* defArray;
    uint32_t dispatchType;
    FMsgDispatch dispatch;
};
using MsgCmdsSendEntry = MsgCmdsSendDef;
using MsgCmdsRecvEntry = MsgCmdsRecvDef;

class IMsgChannel : public CRefObject {
public:
    IMsgChannel(uint32_t channel, uint32_t side) : m_channel(channel), m_side(side) {}

    uint32_t Channel() const { return m_channel; }
    uint32_t Side() const { return m_side; }
    // The most bytes a received message takes, as a packed message or as
    // an unpacked record, over all receive entries of both forms.
    uint32_t LargestRecvBytes() const { return m_largestRecv; }

    const TFArray<MsgSendEntry>& SendTable() const { return m_send; }
    const TFArray<MsgCmdsSendEntry>& SendCmdsTable() const { return m_sendCmds; }
    const TFArray<MsgRecvEntry>& RecvTable() const { return m_recv; }
    const TFArray<MsgCmdsRecvEntry>& RecvCmdsTable() const { return m_recvCmds; }

protected:
    ~IMsgChannel() override = default;

private:
    friend struct MsgChannelWriter;  // registration

    uint32_t m_channel;
    uint32_t m_side;
    uint32_t m_largestRecv = 0;
    TFArray<MsgSendEntry> m_send;
    TFArray<MsgCmdsSendEntry> m_sendCmds;
    TFArray<MsgRecvEntry> m_recv;
    TFArray<MsgCmdsRecvEntry> m_recvCmds;
};

// Full form; handlers get the value the dispatch parameter points to.
void MsgChannelRegister(uint32_t channel, uint32_t side, unsigned sendCount,
                        MsgFieldDef* const* sendDefs, unsigned recvCount,
                        const MsgRecvDef* recvDefs);
// The same with handlers that get the dispatch parameter itself.
void MsgChannelRegisterByValue(uint32_t channel, uint32_t side, unsigned sendCount,
                               MsgFieldDef* const* sendDefs, unsigned recvCount,
                               const MsgRecvDef* recvDefs);
void MsgChannelRegisterRecv(uint32_t channel, uint32_t side, unsigned recvCount,
                            const MsgRecvDef* recvDefs);
void MsgChannelRegisterRecvByValue(uint32_t channel, uint32_t side, unsigned recvCount,
                                   const MsgRecvDef* recvDefs);
void MsgChannelRegisterSend(uint32_t channel, uint32_t side, unsigned sendCount,
                            MsgFieldDef* const* sendDefs);
// Compact form.
void MsgChannelRegisterCmds(uint32_t channel, uint32_t side, unsigned sendCount,
                            const MsgCmdsSendDef* sendDefs, unsigned recvCount,
                            const MsgCmdsRecvDef* recvDefs);

// Removes the channel from the list; it is freed when the last connection
// that acquired it releases it.
void MsgChannelUnregister(uint32_t channel, uint32_t side);
// The channel with a reference added and its largest receive size, or null
// when nothing registered the key.
IMsgChannel* MsgChannelAcquire(uint32_t channel, uint32_t side, uint32_t* largestRecvBytes);
void MsgChannelRelease(IMsgChannel* channel);

// Entries by message id; null beyond the table or for an empty slot.
const MsgSendEntry* MsgChannelFindSend(const IMsgChannel* channel, uint32_t msgId);
const MsgRecvEntry* MsgChannelFindRecv(const IMsgChannel* channel, uint32_t msgId);
const MsgCmdsRecvEntry* MsgChannelFindRecvCmds(const IMsgChannel* channel, uint32_t msgId);
// The slot itself whenever the id is within the table (count 0 when empty).
const MsgCmdsSendEntry* MsgChannelFindSendCmds(const IMsgChannel* channel, uint32_t msgId);

// At exit: unlinks and releases every channel, frees the list and deletes
// the lock.
void MsgChannelDestroyAll();

}  // namespace Msg
