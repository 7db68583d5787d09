/*
 * Turns server cinematic records into calls on the cinematic context and packs the one notice that
 * goes back. A handler leaves at once in a headless view, reads the fields, checks that the record
 * ended there and only then acts; play and start also need their definition from the content. The
 * field definitions serve both the channel's table and the handlers' readers, so a changed
 * definition needs the same change in the order of reads. Outgoing records go to a set sender
 * first, otherwise to the game connection.
 */
#include "Game/Cinematic/Cli/CinCliMsg.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Cinematic/Cli/CinCliContextInt.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcGame.h"
#include "Game/View/ViewContext.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgRecordReader.h"

#include <iterator>

namespace {

using CinematicClient::CinCliContextOwn;

// Puts the message id before the fields and the end mark after them: the play message becomes id
// 255, varint, varint, end.
#define CIN_MSG_DEF(id, ...) \
    { MsgFieldMake(MP_MSGID, id), __VA_ARGS__, MsgFieldMake(MP_END) }
#define CIN_ID MsgFieldMake(MP_VARINT)
#define CIN_BYTE MsgFieldMake(MP_BYTE)

MsgFieldDef s_cinMsgFinishedDef[] = CIN_MSG_DEF(CinematicClient::CINEMATIC_MSG_SEND_FINISHED, CIN_BYTE);
MsgFieldDef s_cinMsgPlayDef[] = CIN_MSG_DEF(CinematicClient::CINEMATIC_MSG_RECV_PLAY, CIN_ID, CIN_ID);
MsgFieldDef s_cinMsgStartLimitedDef[] =
    CIN_MSG_DEF(CinematicClient::CINEMATIC_MSG_RECV_START_LIMITED, CIN_ID, CIN_ID, CIN_BYTE);
MsgFieldDef s_cinMsgStopDef[] = CIN_MSG_DEF(CinematicClient::CINEMATIC_MSG_RECV_STOP, CIN_ID);

#undef CIN_BYTE
#undef CIN_ID
#undef CIN_MSG_DEF

#pragma pack(push, 1)
// Must match s_cinMsgFinishedDef byte for byte: two bytes of id, one of flag. Without the packing,
// the alignment of msgId would pad the record to four bytes.
struct CinMsgFinished {
    uint16_t msgId;
    uint8_t skipped;
};
#pragma pack(pop)
static_assert(sizeof(CinMsgFinished) == 3);

FCinCliMsgSend s_cinMsgSender = nullptr;

// A server message read through its definition.
class CCinMsgRead {
public:
    CCinMsgRead(const MsgFieldDef* def, const void* msg) : m_reader(def, msg), m_msgId(m_reader.MsgId()) {}

    uint32_t Varint() { return m_reader.Varint(); }
    uint8_t Byte() { return m_reader.Byte(); }
    // Whether the record held exactly its fields (an Error line otherwise).
    bool Done() {
        if (m_reader.Done())
            return true;
        Drop("the record does not match its fields");
        return false;
    }
    // Only logs; the handler itself must return without acting on what it read.
    void Drop(const char* why) {
        LogMsg(LOG_SEVERITY_ERROR, "Cinematic message %u dropped: %s", unsigned(m_msgId), why);
    }

private:
    // Declared before m_msgId because members initialise in this order and m_msgId is read from
    // the reader.
    CMsgRecordReader m_reader;
    uint16_t m_msgId;
};

bool CinRecvPlay(void*, void* msg) {
    if (ViewContextIsHeadless())
        return true;
    CCinMsgRead read(s_cinMsgPlayDef, msg);
    const uint32_t value = read.Varint();
    const uint32_t cinematicId = read.Varint();
    if (!read.Done())
        return true;
    const Content::CContext* content = CnContextGet();
    // Missing content counts as an unknown id, so both end in the same drop below.
    const Content::ICinematicDef* def = content ? content->GetCinematic(cinematicId) : nullptr;
    ASSERTMSG(def, "cinematicDef");
    if (!def) {
        read.Drop("no such cinematic");
        return true;
    }
    CinCliContextOwn()->PlayDef(def, 0.0f, value, true, false);
    return true;
}

bool CinRecvStartLimited(void*, void* msg) {
    if (ViewContextIsHeadless())
        return true;
    CCinMsgRead read(s_cinMsgStartLimitedDef, msg);
    const uint32_t value = read.Varint();
    const uint32_t limitedId = read.Varint();
    const uint32_t startingLine = read.Byte();
    if (!read.Done())
        return true;
    const Content::CContext* content = CnContextGet();
    const Content::ILimitedCinematicDef* def = content ? content->GetLimitedCinematic(limitedId) : nullptr;
    ASSERTMSG(def, "limitedCinematicDef");
    if (!def) {
        read.Drop("no such limited cinematic");
        return true;
    }
    CinCliContextOwn()->StartLimited(def, value, startingLine);
    return true;
}

bool CinRecvStop(void*, void* msg) {
    if (ViewContextIsHeadless())
        return true;
    CCinMsgRead read(s_cinMsgStopDef, msg);
    const uint32_t id = read.Varint();
    // Stopping goes by id alone, so no definition is looked up and an id unknown to the content
    // still reaches the context.
    if (read.Done())
        CinCliContextOwn()->StopById(id);
    return true;
}

// Keep the order of the recv table in CinCliMsgRegisterTables. The static assertions compare only
// the counts, so swapped entries would still compile.
const uint16_t s_cinMsgRecvIds[] = {
    CinematicClient::CINEMATIC_MSG_RECV_PLAY,
    CinematicClient::CINEMATIC_MSG_RECV_START_LIMITED,
    CinematicClient::CINEMATIC_MSG_RECV_STOP,
};
static_assert(std::size(s_cinMsgRecvIds) == CINEMATIC_MSG_RECV_COUNT);

}  // namespace

std::span<const uint16_t> CinCliMsgRecvIds() {
    return s_cinMsgRecvIds;
}

void CinCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // The play message stands for the whole table, since all three are registered in one call.
        // The acquired channel is released before either outcome.
        const bool registered = Msg::MsgChannelFindRecv(channel, CinematicClient::CINEMATIC_MSG_RECV_PLAY) != nullptr;
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    MsgFieldDef* const send[] = {s_cinMsgFinishedDef};
    const Msg::MsgRecvDef recv[] = {
        {s_cinMsgPlayDef, CinRecvPlay},
        {s_cinMsgStartLimitedDef, CinRecvStartLimited},
        {s_cinMsgStopDef, CinRecvStop},
    };
    static_assert(std::size(recv) == CINEMATIC_MSG_RECV_COUNT);
    Msg::MsgChannelRegister(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(std::size(send)), send,
                            unsigned(std::size(recv)), recv);
}

void CinCliMsgSendFinished(uint32_t skipped) {
    // Any nonzero value is sent as 1, so 5 also goes out as a skip.
    const CinMsgFinished record{uint16_t(CinematicClient::CINEMATIC_MSG_SEND_FINISHED), uint8_t(skipped ? 1 : 0)};
    if (s_cinMsgSender) {
        s_cinMsgSender(&record, sizeof(record));
        return;
    }
    // Without a connection the notice is dropped, not kept for later.
    if (MsgConn* conn = GcGetGameConn())
        MsgConnSend(conn, &record, sizeof(record));
}

void CinCliMsgSetSender(FCinCliMsgSend sender) {
    s_cinMsgSender = sender;
}
