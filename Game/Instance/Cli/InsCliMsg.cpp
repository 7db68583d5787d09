/*
 * Describes the instance messages field by field, registers them on the game channel, and
 * translates between records and calls on the instance client context. A received message reaches
 * its handler, which reads the fields in definition order through CInsMsgRead and calls the
 * context only once Done() has accepted the whole record, so a broken record changes nothing.
 * Requests go the other way: the send functions fill a packed struct and pass it to InsMsgDeliver,
 * which picks the replaced sender or the game connection. The sender pointer is the one piece of
 * changing state here, shared by all requests. InsCliMsgRegisterTables has to run before messages
 * can be dispatched.
 */
#include "Game/Instance/Cli/InsCliMsg.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Instance/Cli/InsCliContextInt.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcGame.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgRecordReader.h"

#include <bit>
#include <cstring>
#include <iterator>

namespace {

using InstanceClient::CContext;
using InstanceClient::IContextNotify;
using InstanceClient::INSTANCE_BOUNDARY_POINTS_MAX;
using InstanceClient::INSTANCE_ENTRY_NAME_CHARS;
using InstanceClient::INSTANCE_REQUEST_MEMBERS_MAX;

// The field macros below bring their own trailing comma, so fields are listed with spaces between
// them and a message without fields needs no special form. INS_BYTE INS_WORD, for example, becomes
// the id entry, a byte entry, a word entry and MP_END.
#define INS_MSG_DEF(id, ...) \
    { MsgFieldMake(MP_MSGID, id), __VA_ARGS__ MsgFieldMake(MP_END) }
#define INS_BYTE MsgFieldMake(MP_BYTE),
#define INS_WORD MsgFieldMake(MP_WORD),
#define INS_F32 MsgFieldMake(MP_DWORD),
#define INS_ID MsgFieldMake(MP_VARINT),
#define INS_POSITION INS_F32 INS_F32 INS_F32
#define INS_TEXT(chars) MsgFieldMake(MP_STRING, chars),
#define INS_ARRAY(max, def) MsgFieldMake(MP_ARRAY_VAR_SMALL, max, def),

// An array element has no id entry of its own. Two dwords make 8 bytes, and that size must agree
// with the elementBytes InsRecvInstanceInfo passes to Array(), or each such message is refused.
MsgFieldDef s_insMsgPointDef[] = {MsgFieldMake(MP_DWORD), MsgFieldMake(MP_DWORD), MsgFieldMake(MP_END)};
// The id is compact on the wire but takes four bytes in the unpacked record, which is why
// InsRecvRequestStarted reads the elements as uint32_t.
MsgFieldDef s_insMsgPlayerDef[] = {MsgFieldMake(MP_VARINT), MsgFieldMake(MP_END)};

// The fields of a send definition must keep the order and widths of the matching struct below,
// here InsMsgJoin, since the struct's bytes are what gets packed through it.
MsgFieldDef s_insMsgJoinDef[] = INS_MSG_DEF(INS_MSG_SEND_JOIN, INS_BYTE INS_WORD);
MsgFieldDef s_insMsgLeaveDef[] = INS_MSG_DEF(INS_MSG_SEND_LEAVE);
MsgFieldDef s_insMsgTravelOutDef[] = INS_MSG_DEF(INS_MSG_SEND_TRAVEL_OUT);
MsgFieldDef s_insMsgAnswerDef[] = INS_MSG_DEF(INS_MSG_SEND_ANSWER_REQUEST, INS_ID INS_BYTE);
MsgFieldDef s_insMsgCancelDef[] = INS_MSG_DEF(INS_MSG_SEND_CANCEL_REQUEST);
MsgFieldDef s_insMsgRequest153Def[] = INS_MSG_DEF(INS_MSG_SEND_REQUEST_153);

MsgFieldDef s_insMsgJoinOfferDef[] = INS_MSG_DEF(INS_MSG_RECV_JOIN_OFFER, INS_BYTE INS_POSITION INS_BYTE);
MsgFieldDef s_insMsgOfferEntryDef[] =
    INS_MSG_DEF(INS_MSG_RECV_OFFER_ENTRY, INS_BYTE INS_WORD INS_TEXT(INSTANCE_ENTRY_NAME_CHARS));
MsgFieldDef s_insMsgOfferReadyDef[] = INS_MSG_DEF(INS_MSG_RECV_OFFER_READY, INS_BYTE);
MsgFieldDef s_insMsgOfferWithdrawnDef[] = INS_MSG_DEF(INS_MSG_RECV_OFFER_WITHDRAWN, INS_BYTE);
MsgFieldDef s_insMsgInfoDef[] =
    INS_MSG_DEF(INS_MSG_RECV_INSTANCE_INFO, INS_BYTE INS_ARRAY(INSTANCE_BOUNDARY_POINTS_MAX, s_insMsgPointDef));
MsgFieldDef s_insMsgEntranceDef[] = INS_MSG_DEF(INS_MSG_RECV_ENTRANCE, INS_POSITION);
MsgFieldDef s_insMsgFlag3ClearedDef[] = INS_MSG_DEF(INS_MSG_RECV_FLAG3_CLEARED);
MsgFieldDef s_insMsgFlag3SetDef[] = INS_MSG_DEF(INS_MSG_RECV_FLAG3_SET);
MsgFieldDef s_insMsgFlag2SetDef[] = INS_MSG_DEF(INS_MSG_RECV_FLAG2_SET);
MsgFieldDef s_insMsgFlag2ClearedDef[] = INS_MSG_DEF(INS_MSG_RECV_FLAG2_CLEARED);
MsgFieldDef s_insMsgFlag1SetDef[] = INS_MSG_DEF(INS_MSG_RECV_FLAG1_SET);
MsgFieldDef s_insMsgNoticeDef[] = INS_MSG_DEF(INS_MSG_RECV_NOTICE);
MsgFieldDef s_insMsgRequestStartedDef[] = INS_MSG_DEF(
    INS_MSG_RECV_REQUEST_STARTED, INS_ID INS_ID INS_ARRAY(INSTANCE_REQUEST_MEMBERS_MAX, s_insMsgPlayerDef));
MsgFieldDef s_insMsgMemberAcceptedDef[] = INS_MSG_DEF(INS_MSG_RECV_MEMBER_ACCEPTED, INS_ID INS_ID);
MsgFieldDef s_insMsgMemberDeclinedDef[] = INS_MSG_DEF(INS_MSG_RECV_MEMBER_DECLINED, INS_ID INS_ID);
MsgFieldDef s_insMsgRequestEndedDef[] = INS_MSG_DEF(INS_MSG_RECV_REQUEST_ENDED, INS_ID);

#undef INS_ARRAY
#undef INS_TEXT
#undef INS_POSITION
#undef INS_ID
#undef INS_F32
#undef INS_WORD
#undef INS_BYTE
#undef INS_MSG_DEF

// The requests as the message layer packs them.
#pragma pack(push, 1)
struct InsMsgBare {
    uint16_t msgId;
};
// Five bytes: id at 0, group at 2, data id at 3. Without the packing the compiler would align the
// data id to offset 4 and the record would no longer match its definition.
struct InsMsgJoin {
    uint16_t msgId;
    uint8_t instanceEntryGroupIndex;
    uint16_t instanceEntryDataId;
};
// Seven bytes. The request id keeps its full four bytes here although its field is MP_VARINT; the
// compact form comes from packing, not from this struct.
struct InsMsgAnswer {
    uint16_t msgId;
    uint32_t requestId;
    uint8_t answer;
};
#pragma pack(pop)

// Null selects the game connection. It is one variable for the whole process, so a test that sets
// it has to put null back.
FInsCliMsgSend s_insMsgSender = nullptr;

// A template so that sizeof sees the concrete packed struct; through a void pointer the length
// would be lost.
template <class TRecord>
void InsMsgDeliver(const TRecord& record) {
    if (s_insMsgSender) {
        s_insMsgSender(&record, sizeof(record));
        return;
    }
    // With neither a sender nor a connection the request is dropped without a report, and the
    // caller gets no sign of it.
    if (MsgConn* conn = GcGetGameConn())
        MsgConnSend(conn, &record, sizeof(record));
}

// A server message read through its definition.
class CInsMsgRead : public CMsgRecordReader {
public:
    // The id is the first entry of each message definition, so it is taken here, before a handler
    // asks for its first field.
    CInsMsgRead(const MsgFieldDef* def, const void* msg) : CMsgRecordReader(def, msg), m_msgId(MsgId()) {}

    uint16_t Id() const { return m_msgId; }
    uint16_t Word() {
        // Starts at 0 so the result is defined even if the read fails and writes nothing.
        uint16_t value = 0;
        ReadField(MP_WORD, &value, sizeof(value));
        return value;
    }
    // Reinterprets the 32 bits instead of converting the number: 0x3F800000 gives 1.0f, not
    // 1065353216.0f.
    float Float() { return std::bit_cast<float>(Dword()); }
    Vec3 Position() {
        // Separate statements fix the reading order as x, y, z, the order of the fields in the
        // record.
        const float x = Float();
        const float y = Float();
        const float z = Float();
        return {x, y, z};
    }
    // The sub-records of a small array of at most max elements, each
    // elementBytes long; null (count 0) when the record breaks the
    // definition.
    const uint8_t* Array(uint32_t max, uint32_t elementBytes, uint32_t* count) {
        // Three steps in record order: take the array's definition entry, copy the one-byte
        // element count, then get the address of the elements. The results are judged together
        // afterwards.
        const MsgFieldDef* field = Take(MP_ARRAY_VAR_SMALL, max);
        uint8_t elements = 0;
        Copy(&elements, sizeof(elements));
        const uint8_t* data = Pointer();
        *count = 0;
        // Refuses a definition entry that is not this array, an element size other than the
        // caller's, a count above max, and a count without data. 33 points against a maximum of 32
        // fail here. No elements with a null pointer is accepted as an empty array.
        if (!field || field->defSize != elementBytes || elements > max || (elements && !data)) {
            // A broken array and an empty one both give count 0; this mark is what tells them
            // apart, and handlers rely on Done() to act on it.
            m_bad = true;
            return nullptr;
        }
        *count = elements;
        return data;
    }
    // Whether the record held exactly its fields (an Error line otherwise).
    bool Done() {
        // The qualified name reaches the base check; a plain Done() here would call itself without
        // end.
        if (CMsgRecordReader::Done())
            return true;
        LogMsg(LOG_SEVERITY_ERROR, "Instance message %u dropped: the record does not match its fields",
               unsigned(m_msgId));
        return false;
    }

private:
    // Kept because the reader has moved past the id by the time Done() logs it or InsRecvFlag
    // looks it up.
    uint16_t m_msgId;
};

// The pattern of the handlers here: read the fields into locals, ask Done(), then call the
// context. The result is true for a dropped record as well, so it says nothing about whether the
// message took effect.
bool InsRecvJoinOffer(void*, void* msg) {
    CInsMsgRead read(s_insMsgJoinOfferDef, msg);
    const uint8_t groupIndex = read.Byte();
    const Vec3 position = read.Position();
    const uint8_t flag = read.Byte();
    if (read.Done())
        InstanceClient::InsCliContextOwn()->OfferJoin(groupIndex, position, flag);
    return true;
}

bool InsRecvOfferEntry(void*, void* msg) {
    CInsMsgRead read(s_insMsgOfferEntryDef, msg);
    const uint8_t groupIndex = read.Byte();
    const uint16_t dataId = read.Word();
    // Left uninitialised, so it may be used only after Done(). Its size is the same constant as in
    // the definition's text field; change both through that constant.
    char16_t name[INSTANCE_ENTRY_NAME_CHARS];
    read.Text(name, INSTANCE_ENTRY_NAME_CHARS);
    if (read.Done())
        InstanceClient::InsCliContextOwn()->AddOfferEntry(groupIndex, dataId, name);
    return true;
}

bool InsRecvOfferReady(void*, void* msg) {
    CInsMsgRead read(s_insMsgOfferReadyDef, msg);
    const uint8_t groupIndex = read.Byte();
    if (read.Done())
        InstanceClient::InsCliContextOwn()->MarkOfferReady(groupIndex);
    return true;
}

bool InsRecvOfferWithdrawn(void*, void* msg) {
    CInsMsgRead read(s_insMsgOfferWithdrawnDef, msg);
    const uint8_t groupIndex = read.Byte();
    if (read.Done())
        InstanceClient::InsCliContextOwn()->WithdrawOffer(groupIndex);
    return true;
}

bool InsRecvInstanceInfo(void*, void* msg) {
    CInsMsgRead read(s_insMsgInfoDef, msg);
    const uint8_t flags = read.Byte();
    uint32_t count = 0;
    const uint8_t* data = read.Array(INSTANCE_BOUNDARY_POINTS_MAX, 2 * sizeof(uint32_t), &count);
    // Must come before the copy, as data is null for a refused array.
    if (!read.Done())
        return true;
    // Array() has already held count to this same maximum, so the loop stays inside the buffer.
    Vec2 points[INSTANCE_BOUNDARY_POINTS_MAX];
    // Copied byte by byte because the elements lie inside a packed record and may not be aligned
    // for floats. Three points are taken from offsets 0, 8 and 16.
    for (uint32_t i = 0; i < count; ++i)
        memcpy(&points[i], data + i * sizeof(Vec2), sizeof(Vec2));
    InstanceClient::InsCliContextOwn()->SetInstanceInfo(flags, points, count);
    return true;
}

bool InsRecvEntrance(void*, void* msg) {
    CInsMsgRead read(s_insMsgEntranceDef, msg);
    const Vec3 position = read.Position();
    if (read.Done())
        InstanceClient::InsCliContextOwn()->PlaceEntrance(position);
    return true;
}

// The messages without fields: each sets or clears one instance flag (none
// for the notice) and tells the listeners.
struct InsMsgFlagRule {
    uint16_t msgId;
    uint32_t flag;
    bool on;
    // The listener method to call, handed on to ChangeFlag together with the flag and its new
    // state.
    void (IContextNotify::*notify)();
};

// The ids are distinct, so a message matches at most one row. A message registered with
// InsRecvFlag but lacking a row here would be read and then ignored.
const InsMsgFlagRule s_insMsgFlagRules[] = {
    {INS_MSG_RECV_FLAG3_CLEARED, InstanceClient::INSTANCE_FLAG_3, false, &IContextNotify::OnInstanceFlag3Cleared},
    {INS_MSG_RECV_FLAG3_SET, InstanceClient::INSTANCE_FLAG_3, true, &IContextNotify::OnInstanceFlag3Set},
    {INS_MSG_RECV_FLAG2_SET, InstanceClient::INSTANCE_FLAG_2, true, &IContextNotify::OnInstanceFlag2Set},
    {INS_MSG_RECV_FLAG2_CLEARED, InstanceClient::INSTANCE_FLAG_2, false, &IContextNotify::OnInstanceFlag2Cleared},
    {INS_MSG_RECV_FLAG1_SET, InstanceClient::INSTANCE_FLAG_1, true, &IContextNotify::OnInstanceFlag1Set},
    {INS_MSG_RECV_NOTICE, 0, false, &IContextNotify::OnInstanceNotice},
};

// The handler signature has no room for a definition, so it is a template argument and each
// message gets its own function. For id 611 the reader checks the record against
// s_insMsgFlag2SetDef, finds the row with INSTANCE_FLAG_2 and on = true, and the context is told
// to announce OnInstanceFlag2Set.
template <MsgFieldDef* Def>
bool InsRecvFlag(void*, void* msg) {
    CInsMsgRead read(Def, msg);
    if (!read.Done())
        return true;
    for (const InsMsgFlagRule& rule : s_insMsgFlagRules) {
        if (rule.msgId == read.Id())
            InstanceClient::InsCliContextOwn()->ChangeFlag(rule.flag, rule.on, rule.notify);
    }
    return true;
}

bool InsRecvRequestStarted(void*, void* msg) {
    CInsMsgRead read(s_insMsgRequestStartedDef, msg);
    const uint32_t requestId = read.Varint();
    const uint32_t mapId = read.Varint();
    uint32_t count = 0;
    const uint8_t* data = read.Array(INSTANCE_REQUEST_MEMBERS_MAX, sizeof(uint32_t), &count);
    if (!read.Done())
        return true;
    uint32_t playerIds[INSTANCE_REQUEST_MEMBERS_MAX];
    // An empty array may come with a null pointer, which memcpy does not accept even for zero
    // bytes. A request without members still starts, with count 0 and the buffer left unread.
    if (count)
        memcpy(playerIds, data, count * sizeof(uint32_t));
    InstanceClient::InsCliContextOwn()->StartRequest(requestId, mapId, playerIds, count);
    return true;
}

// Accepting and declining carry the same two fields, so one body serves both; State is the only
// thing that tells the context which answer it was.
template <MsgFieldDef* Def, uint32_t State>
bool InsRecvMemberAnswer(void*, void* msg) {
    CInsMsgRead read(Def, msg);
    const uint32_t requestId = read.Varint();
    const uint32_t playerId = read.Varint();
    if (read.Done())
        InstanceClient::InsCliContextOwn()->SetMemberAnswer(requestId, playerId, State);
    return true;
}

bool InsRecvRequestEnded(void*, void* msg) {
    CInsMsgRead read(s_insMsgRequestEndedDef, msg);
    const uint32_t requestId = read.Varint();
    if (read.Done())
        InstanceClient::InsCliContextOwn()->EndRequest(requestId);
    return true;
}

void InsMsgSendBare(uint16_t msgId) {
    InsMsgDeliver(InsMsgBare{msgId});
}

}  // namespace

void InsCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // One received message is enough as a probe, because the whole table is registered by the
        // single call below.
        const bool registered = Msg::MsgChannelFindRecv(channel, INS_MSG_RECV_INSTANCE_INFO) != nullptr;
        // Released before the test, so the channel is given back on both paths.
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    MsgFieldDef* const send[] = {s_insMsgJoinDef,     s_insMsgLeaveDef,  s_insMsgCancelDef,
                                 s_insMsgRequest153Def, s_insMsgAnswerDef, s_insMsgTravelOutDef};
    // Each definition must stand beside the handler that reads with that same definition. For the
    // template handlers it is therefore written twice, and the two have to agree.
    const Msg::MsgRecvDef recv[] = {
        {s_insMsgFlag3ClearedDef, InsRecvFlag<s_insMsgFlag3ClearedDef>},
        {s_insMsgFlag3SetDef, InsRecvFlag<s_insMsgFlag3SetDef>},
        {s_insMsgInfoDef, InsRecvInstanceInfo},
        {s_insMsgFlag2SetDef, InsRecvFlag<s_insMsgFlag2SetDef>},
        {s_insMsgOfferEntryDef, InsRecvOfferEntry},
        {s_insMsgJoinOfferDef, InsRecvJoinOffer},
        {s_insMsgOfferReadyDef, InsRecvOfferReady},
        {s_insMsgFlag2ClearedDef, InsRecvFlag<s_insMsgFlag2ClearedDef>},
        {s_insMsgOfferWithdrawnDef, InsRecvOfferWithdrawn},
        {s_insMsgNoticeDef, InsRecvFlag<s_insMsgNoticeDef>},
        {s_insMsgEntranceDef, InsRecvEntrance},
        {s_insMsgRequestEndedDef, InsRecvRequestEnded},
        {s_insMsgRequestStartedDef, InsRecvRequestStarted},
        {s_insMsgMemberAcceptedDef,
         InsRecvMemberAnswer<s_insMsgMemberAcceptedDef, InstanceClient::INSTANCE_MEMBER_ACCEPTED>},
        {s_insMsgMemberDeclinedDef,
         InsRecvMemberAnswer<s_insMsgMemberDeclinedDef, InstanceClient::INSTANCE_MEMBER_DECLINED>},
        {s_insMsgFlag1SetDef, InsRecvFlag<s_insMsgFlag1SetDef>},
    };
    Msg::MsgChannelRegister(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(std::size(send)), send,
                            unsigned(std::size(recv)), recv);
}

void InsCliMsgSetSender(FInsCliMsgSend sender) {
    s_insMsgSender = sender;
}

void InsCliMsgSendJoin(uint32_t instanceEntryGroupIndex, uint32_t instanceEntryDataId) {
    ASSERTMSG(instanceEntryGroupIndex <= UINT8_MAX, "instanceEntryGroupIndex <= MAX_BYTE");
    // The casts may cut the values: group 259 would become 3 and data id 65836 would become 300.
    // Comparing the record with the arguments afterwards finds that.
    const InsMsgJoin message{INS_MSG_SEND_JOIN, uint8_t(instanceEntryGroupIndex), uint16_t(instanceEntryDataId)};
    ASSERTMSG(message.instanceEntryGroupIndex == instanceEntryGroupIndex,
              "message.instanceEntryGroupIndex == instanceEntryGroupIndex");
    ASSERTMSG(message.instanceEntryDataId == instanceEntryDataId, "message.instanceEntryDataId == instanceEntryDataId");
    // The assertions only report and execution goes on, so this test is what keeps a cut value
    // from being sent.
    if (message.instanceEntryGroupIndex == instanceEntryGroupIndex && message.instanceEntryDataId == instanceEntryDataId)
        InsMsgDeliver(message);
}

void InsCliMsgSendLeave() {
    InsMsgSendBare(INS_MSG_SEND_LEAVE);
}

void InsCliMsgSendTravelOut() {
    InsMsgSendBare(INS_MSG_SEND_TRAVEL_OUT);
}

void InsCliMsgSendAnswerRequest(uint32_t requestId, uint8_t answer) {
    InsMsgDeliver(InsMsgAnswer{INS_MSG_SEND_ANSWER_REQUEST, requestId, answer});
}

void InsCliMsgSendCancelRequest() {
    InsMsgSendBare(INS_MSG_SEND_CANCEL_REQUEST);
}

void InsCliMsgSendRequest153() {
    InsMsgSendBare(INS_MSG_SEND_REQUEST_153);
}
