/*
 * Receives the server's marker messages and applies them to the client's marker context. Field
 * definitions describe the records, and s_mkrMsgRecv pairs each with its handler for registration.
 * A handler reads its fields through CMkrMsgRead in the order of the definition, and touches the
 * context only after Done has confirmed the whole record. Additions also need a known marker
 * definition, while rename, floor and colour look up an existing marker first.
 */
#include "Game/Marker/Cli/MkrCliMsg.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Marker/Cli/MkrCliContextInt.h"
#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgRecordReader.h"

#include <bit>
#include <iterator>

namespace {

using MarkerClient::CContext;
using MarkerClient::CMarker;
using MarkerClient::MarkerInit;

// Puts the message id in front of the fields and the end mark after them, so the lists below name
// only what follows the id.
#define MKR_MSG_DEF(id, ...) \
    { MsgFieldMake(MP_MSGID, id), __VA_ARGS__, MsgFieldMake(MP_END) }
#define MKR_ID MsgFieldMake(MP_VARINT)
#define MKR_BYTE MsgFieldMake(MP_BYTE)
// A float travels as its raw 32 bits; CMkrMsgRead::Float turns them back without converting the
// number.
#define MKR_FLOAT MsgFieldMake(MP_DWORD)
#define MKR_NAME MsgFieldMake(MP_STRING, MARKER_MSG_NAME_CHARS)
// Content id, marker id, definition id, type, flags, floor, colour, name,
// position: the fields both additions begin with.
#define MKR_MARKER MKR_ID, MKR_ID, MKR_ID, MKR_BYTE, MKR_BYTE, MKR_ID, MKR_ID, MKR_NAME, MKR_FLOAT, MKR_FLOAT, MKR_FLOAT

// The field order here and the order of reads in the handler must be changed together.
MsgFieldDef s_mkrMsgAddAgentDef[] = MKR_MSG_DEF(MARKER_MSG_RECV_ADD_AGENT, MKR_MARKER, MKR_ID);
MsgFieldDef s_mkrMsgAddPositionDef[] =
    MKR_MSG_DEF(MARKER_MSG_RECV_ADD_POSITION, MKR_MARKER, MKR_BYTE, MKR_FLOAT, MKR_ID);
MsgFieldDef s_mkrMsgRemoveDef[] = MKR_MSG_DEF(MARKER_MSG_RECV_REMOVE, MKR_ID, MKR_ID);
MsgFieldDef s_mkrMsgMoveDef[] =
    MKR_MSG_DEF(MARKER_MSG_RECV_MOVE, MKR_ID, MKR_ID, MKR_FLOAT, MKR_FLOAT, MKR_FLOAT, MKR_BYTE);
MsgFieldDef s_mkrMsgRenameDef[] = MKR_MSG_DEF(MARKER_MSG_RECV_RENAME, MKR_ID, MKR_NAME);
MsgFieldDef s_mkrMsgFloorDef[] = MKR_MSG_DEF(MARKER_MSG_RECV_FLOOR, MKR_ID, MKR_ID);
MsgFieldDef s_mkrMsgColorDef[] = MKR_MSG_DEF(MARKER_MSG_RECV_COLOR, MKR_ID, MKR_ID);

#undef MKR_MARKER
#undef MKR_NAME
#undef MKR_FLOAT
#undef MKR_BYTE
#undef MKR_ID
#undef MKR_MSG_DEF

// A server message read through its definition.
class CMkrMsgRead {
public:
    CMkrMsgRead(const MsgFieldDef* def, const void* msg) : m_reader(def, msg), m_msgId(m_reader.MsgId()) {}

    uint32_t Varint() { return m_reader.Varint(); }
    uint8_t Byte() { return m_reader.Byte(); }
    float Float() { return std::bit_cast<float>(m_reader.Dword()); }
    Vec3 Position() {
        const float x = Float();
        const float y = Float();
        return {x, y, Float()};
    }
    // The colour word's four bytes, lowest first.
    void Color(uint8_t (&out)[4]) {
        // The word 0x44332211 gives the bytes 0x11, 0x22, 0x33, 0x44.
        const uint32_t word = Varint();
        for (uint32_t index = 0; index < 4; ++index)
            out[index] = uint8_t(word >> (8 * index));
    }
    void Name(char16_t (&out)[MARKER_MSG_NAME_CHARS]) { m_reader.Text(out, MARKER_MSG_NAME_CHARS); }
    // Whether the record held exactly its fields (an Error line otherwise).
    bool Done() {
        // Call this after the last field has been read and before using the values.
        if (m_reader.Done())
            return true;
        Drop("the record does not match its fields");
        return false;
    }
    void Drop(const char* why) {
        LogMsg(LOG_SEVERITY_ERROR, "Marker message %u dropped: %s", unsigned(m_msgId), why);
    }
    // The server marker of the id when the record was read whole; "marker"
    // is asserted for an unknown id.
    CMarker* Marker(uint32_t markerId) {
        // Done has already logged the mismatch, so null is returned without a second line.
        if (!Done())
            return nullptr;
        CMarker* marker = Context()->FindServerMarker(markerId);
        ASSERTMSG(marker, "marker");
        if (!marker)
            Drop("no marker of that id");
        return marker;
    }
    static CContext* Context() { return MarkerClient::MkrCliContextOwn(); }

private:
    // m_msgId is initialised from m_reader, so m_reader must stay declared first.
    CMsgRecordReader m_reader;
    uint16_t m_msgId;
};

// The fields both additions begin with; the name is read into name. False
// (with an Error line) when the definition is unknown.
struct CMkrMarkerFields {
    MarkerInit init;
    uint32_t markerId = 0;
    uint32_t definitionId = 0;
    uint8_t color[4] = {};
    char16_t name[MARKER_MSG_NAME_CHARS] = {};

    void Read(CMkrMsgRead* read) {
        init.contentId = read->Varint();
        markerId = read->Varint();
        definitionId = read->Varint();
        init.markerType = read->Byte();
        init.flags = read->Byte();
        // The cast brings back floors below zero: 0xFFFFFFFF becomes -1.
        init.floor = int32_t(read->Varint());
        read->Color(color);
        read->Name(name);
        // init.name points into this same object, so a copy of the struct would still refer to the
        // original's buffer, and init must not be used after the struct is gone.
        init.name = name;
        init.position = read->Position();
    }
    // Call only once Done has succeeded, as definitionId means nothing in a record that does not
    // match.
    bool FindDef(CMkrMsgRead* read) {
        init.markerDef = MarkerClient::MkrCliFindMarkerDef(definitionId);
        ASSERTMSG(init.markerDef, "markerDef");
        if (!init.markerDef)
            read->Drop("no marker definition of that id");
        return init.markerDef != nullptr;
    }
};

bool MkrRecvAddAgent(void*, void* msg) {
    CMkrMsgRead read(s_mkrMsgAddAgentDef, msg);
    CMkrMarkerFields fields;
    fields.Read(&read);
    fields.init.agentId = read.Varint();
    fields.init.coordType = MarkerCommon::MARKER_COORD_WORLD;
    if (!read.Done())
        return true;
    // Agent id 0 names a position marker in 368 and 369: such a marker
    // could never be taken or moved.
    if (!fields.init.agentId) {
        read.Drop("no agent");
        return true;
    }
    if (fields.FindDef(&read))
        CMkrMsgRead::Context()->AddServerAgentMarker({fields.init, fields.markerId, fields.color});
    return true;
}

bool MkrRecvAddPosition(void*, void* msg) {
    CMkrMsgRead read(s_mkrMsgAddPositionDef, msg);
    CMkrMarkerFields fields;
    fields.Read(&read);
    fields.init.coordType = read.Byte();
    fields.init.rotation = read.Float();
    fields.init.secondaryContentId = read.Varint();
    // Done comes first, so a mismatched record logs one line and never reaches the definition
    // lookup.
    if (read.Done() && fields.FindDef(&read))
        CMkrMsgRead::Context()->AddServerPositionMarker(fields.markerId, fields.init, fields.color);
    return true;
}

bool MkrRecvRemove(void*, void* msg) {
    CMkrMsgRead read(s_mkrMsgRemoveDef, msg);
    // The agent id comes first here but second in the move message. Both ids have the same wire
    // type, so Done would not notice them swapped.
    const uint32_t agentId = read.Varint();
    const uint32_t markerId = read.Varint();
    if (read.Done() && !CMkrMsgRead::Context()->RemoveServerMarker(agentId, markerId))
        read.Drop("no marker of that id");
    return true;
}

bool MkrRecvMove(void*, void* msg) {
    CMkrMsgRead read(s_mkrMsgMoveDef, msg);
    const uint32_t markerId = read.Varint();
    const uint32_t agentId = read.Varint();
    const Vec3 position = read.Position();
    // Any byte other than 0 snaps.
    const bool snap = read.Byte() != 0;
    if (read.Done() && !CMkrMsgRead::Context()->MoveServerMarker(markerId, agentId, position, snap))
        read.Drop("no marker of that id");
    return true;
}

bool MkrRecvRename(void*, void* msg) {
    CMkrMsgRead read(s_mkrMsgRenameDef, msg);
    const uint32_t markerId = read.Varint();
    char16_t name[MARKER_MSG_NAME_CHARS];
    read.Name(name);
    // The name passed is a buffer and never null, so an empty name from the server keeps the
    // present one rather than clearing it.
    if (CMarker* marker = read.Marker(markerId))
        marker->SetName(name);
    return true;
}

bool MkrRecvFloor(void*, void* msg) {
    CMkrMsgRead read(s_mkrMsgFloorDef, msg);
    const uint32_t markerId = read.Varint();
    const int32_t floor = int32_t(read.Varint());
    // The floor is set through the context, unlike name and colour, which go straight to the
    // marker.
    if (CMarker* marker = read.Marker(markerId))
        CMkrMsgRead::Context()->SetServerMarkerFloor(marker, floor);
    return true;
}

bool MkrRecvColor(void*, void* msg) {
    CMkrMsgRead read(s_mkrMsgColorDef, msg);
    const uint32_t markerId = read.Varint();
    uint8_t color[4];
    read.Color(color);
    // SetColor tells the listeners only if the colour differs, so a repeated message stays silent.
    if (CMarker* marker = read.Marker(markerId))
        marker->SetColor(color);
    return true;
}

const Msg::MsgRecvDef s_mkrMsgRecv[] = {
    {s_mkrMsgAddAgentDef, MkrRecvAddAgent}, {s_mkrMsgAddPositionDef, MkrRecvAddPosition},
    {s_mkrMsgRemoveDef, MkrRecvRemove},     {s_mkrMsgMoveDef, MkrRecvMove},
    {s_mkrMsgRenameDef, MkrRecvRename},     {s_mkrMsgFloorDef, MkrRecvFloor},
    {s_mkrMsgColorDef, MkrRecvColor},
};
static_assert(std::size(s_mkrMsgRecv) == MARKER_MSG_RECV_COUNT);

// Keep the order of s_mkrMsgRecv, since callers are promised registration order; the assertions
// compare only the counts.
const uint16_t s_mkrMsgRecvIds[] = {
    MARKER_MSG_RECV_ADD_AGENT, MARKER_MSG_RECV_ADD_POSITION, MARKER_MSG_RECV_REMOVE, MARKER_MSG_RECV_MOVE,
    MARKER_MSG_RECV_RENAME,    MARKER_MSG_RECV_FLOOR,        MARKER_MSG_RECV_COLOR,
};
static_assert(std::size(s_mkrMsgRecvIds) == MARKER_MSG_RECV_COUNT);

}  // namespace

std::span<const uint16_t> MkrCliMsgRecvIds() {
    return s_mkrMsgRecvIds;
}

void MkrCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // The table is registered as a whole, so finding its first message stands for all seven.
        // The channel is released before either way out.
        const bool registered = Msg::MsgChannelFindRecv(channel, MARKER_MSG_RECV_ADD_AGENT) != nullptr;
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    // Also reached when no channel could be acquired.
    Msg::MsgChannelRegisterRecvByValue(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(std::size(s_mkrMsgRecv)),
                                       s_mkrMsgRecv);
}
