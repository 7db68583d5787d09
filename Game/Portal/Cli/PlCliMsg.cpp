/*
 * Turns portal requests into records for the game channel and passes the server's request results
 * to the portal context. A send function fills a packed struct and gives it to PlMsgDeliver, which
 * picks the installed sender or the game connection. Results come the other way: the channel calls
 * PlRecvResult, which reads the record through CPlMsgRead. PlCliMsgRegisterTables has to run first
 * so that the channel has the field definitions and the handler.
 */
#include "Game/Portal/Cli/PlCliMsg.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Net/GcGame.h"
#include "Game/Portal/Cli/PlCliContextInt.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgRecordReader.h"

#include <cstring>
#include <iterator>

namespace {

// The four send definitions describe the packed structs below member by member, so a field added,
// removed or moved here needs the same change in its struct. MP_VARINT stands against a uint32_t,
// MP_BLOB16 against 16 bytes and MP_STRING against a pointer to the text.
MsgFieldDef s_plMsgSquadDef[] = {MsgFieldMake(MP_MSGID, PL_MSG_SEND_SQUAD_REQUEST), MsgFieldMake(MP_VARINT),
                                 MsgFieldMake(MP_END)};
MsgFieldDef s_plMsgNoteDef[] = {MsgFieldMake(MP_MSGID, PL_MSG_SEND_PORTAL_NOTE), MsgFieldMake(MP_VARINT),
                                MsgFieldMake(MP_BLOB16),  MsgFieldMake(MP_BLOB16),
                                MsgFieldMake(MP_STRING, PL_MSG_NOTE_CHARS), MsgFieldMake(MP_END)};
MsgFieldDef s_plMsgPartyJoinDef[] = {MsgFieldMake(MP_MSGID, PL_MSG_SEND_PARTY_JOIN), MsgFieldMake(MP_BLOB16),
                                     MsgFieldMake(MP_END)};
MsgFieldDef s_plMsgLookingDef[] = {MsgFieldMake(MP_MSGID, PL_MSG_SEND_LOOKING_FOR_GROUP), MsgFieldMake(MP_BYTE),
                                   MsgFieldMake(MP_END)};
MsgFieldDef s_plMsgResultDef[] = {MsgFieldMake(MP_MSGID, PL_MSG_RECV_REQUEST_RESULT), MsgFieldMake(MP_VARINT),
                                  MsgFieldMake(MP_QWORD), MsgFieldMake(MP_END)};

#pragma pack(push, 1)
// Packing puts requestId at offset 2, right behind the message id, and makes the record 6 bytes;
// with default alignment it would sit at offset 4.
struct PlMsgRequestId {
    uint16_t msgId;
    uint32_t requestId;
};
struct PlMsgNote {
    uint16_t msgId;
    uint32_t requestId;
    uint8_t first[16];
    uint8_t second[16];
    const char16_t* text;
};
struct PlMsgPartyJoin {
    uint16_t msgId;
    uint8_t userId[16];
};
struct PlMsgFlag {
    uint16_t msgId;
    uint8_t flag;
};
#pragma pack(pop)

FPlCliMsgSend s_plMsgSender = nullptr;

template <class T>
void PlMsgDeliver(const T& record) {
    // An installed sender replaces the connection entirely. With neither a sender nor a connection
    // the record is dropped silently, and the caller is not told.
    if (s_plMsgSender) {
        s_plMsgSender(&record, sizeof(record));
        return;
    }
    if (MsgConn* conn = GcGetGameConn())
        MsgConnSend(conn, &record, sizeof(record));
}

// The record reader with the 8 bytes of a QWORD field.
class CPlMsgRead final : public CMsgRecordReader {
public:
    using CMsgRecordReader::CMsgRecordReader;
    uint64_t Qword() {
        uint64_t value = 0;
        ReadField(MP_QWORD, &value, sizeof(value));
        return value;
    }
};

// The reads must follow the order of s_plMsgResultDef: id, varint, quad word. Both values are held
// back until Done() confirms the record, so a mismatch never reaches the context.
bool PlRecvResult(void*, void* msg) {
    CPlMsgRead read(s_plMsgResultDef, msg);
    read.MsgId();
    const uint32_t requestId = read.Varint();
    const uint64_t result = read.Qword();
    if (!read.Done()) {
        LogMsg(LOG_SEVERITY_ERROR, "Portal message 446 dropped: the record does not match its fields");
        return true;
    }
    PortalClient::PlCliContextOwn()->HandleRequestResult(requestId, result);
    return true;
}

}  // namespace

void PlCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // The channel itself is asked whether the result handler is present, so no separate flag
        // can drift from its state. The release comes before the early return, so both outcomes
        // give the channel back.
        const bool registered = Msg::MsgChannelFindRecv(channel, PL_MSG_RECV_REQUEST_RESULT) != nullptr;
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    MsgFieldDef* const send[] = {s_plMsgSquadDef, s_plMsgNoteDef, s_plMsgPartyJoinDef, s_plMsgLookingDef};
    const Msg::MsgRecvDef recv[] = {{s_plMsgResultDef, PlRecvResult}};
    Msg::MsgChannelRegister(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(std::size(send)), send,
                            unsigned(std::size(recv)), recv);
}

void PlCliMsgSetSender(FPlCliMsgSend sender) {
    s_plMsgSender = sender;
}

void PlCliMsgSendSquadRequest(uint32_t requestId) {
    PlMsgDeliver(PlMsgRequestId{PL_MSG_SEND_SQUAD_REQUEST, requestId});
}

void PlCliMsgSendPortalNote(uint32_t requestId, const Guid& first, const Guid& second, const char16_t* text) {
    // Null text becomes an empty string, which still goes out as a terminator.
    PlMsgNote record{PL_MSG_SEND_PORTAL_NOTE, requestId, {}, {}, text ? text : u""};
    static_assert(sizeof(record.first) == sizeof(Guid));
    std::memcpy(record.first, &first, sizeof(record.first));
    std::memcpy(record.second, &second, sizeof(record.second));
    PlMsgDeliver(record);
}

void PlCliMsgSendPartyJoin(const Guid& userId) {
    PlMsgPartyJoin record{PL_MSG_SEND_PARTY_JOIN, {}};
    std::memcpy(record.userId, &userId, sizeof(record.userId));
    PlMsgDeliver(record);
}

void PlCliMsgSendLookingForGroup(bool lookingForGroup) {
    PlMsgDeliver(PlMsgFlag{PL_MSG_SEND_LOOKING_FOR_GROUP, uint8_t(lookingForGroup ? 1 : 0)});
}

// Hands out the same arrays that are registered, so a new message needs a case here as well as an
// entry in the tables.
MsgFieldDef* PlCliMsgDef(uint16_t msgId) {
    switch (msgId) {
        case PL_MSG_SEND_SQUAD_REQUEST: return s_plMsgSquadDef;
        case PL_MSG_SEND_PORTAL_NOTE: return s_plMsgNoteDef;
        case PL_MSG_SEND_PARTY_JOIN: return s_plMsgPartyJoinDef;
        case PL_MSG_SEND_LOOKING_FOR_GROUP: return s_plMsgLookingDef;
        case PL_MSG_RECV_REQUEST_RESULT: return s_plMsgResultDef;
        default: return nullptr;
    }
}
