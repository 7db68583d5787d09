/*
 * Decodes the game server's floor changer and map cinematic messages into calls on the map layout
 * context, and sends the message that a cinematic was closed. Field tables describe each record,
 * and MlCliMsgRegisterTables ties them to their handlers on the client side of the game protocol.
 * A handler reads the fields in table order, asks Done whether the record matched, and changes the
 * context only after the whole message has been decoded. A message that does not match is logged
 * and dropped as a whole. Outgoing data goes through a replaceable sender or, without one, the
 * game connection.
 */
#include "Game/MapLayout/Cli/MlCliMsg.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentContext.h"
#include "Game/MapLayout/Cli/MlCliContextInt.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcGame.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgRecordReader.h"

#include <cstring>
#include <iterator>

namespace {

using MapLayoutClient::FloorChangerCreate;

// Bottom floor, top floor, the x, y and z of the bottom and then of the top position, and the
// type. MlRecvFloorChangers reads in exactly this order, so a change here needs the same change
// there.
MsgFieldDef s_mlMsgFloorChangerDef[] = {
    MsgFieldMake(MP_VARINT), MsgFieldMake(MP_VARINT), MsgFieldMake(MP_DWORD), MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_DWORD),  MsgFieldMake(MP_DWORD),  MsgFieldMake(MP_DWORD), MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_BYTE),   MsgFieldMake(MP_END),
};
// The array limit is also the size of the handler's local array; both must keep using the same
// constant.
MsgFieldDef s_mlMsgFloorChangersDef[] = {
    MsgFieldMake(MP_MSGID, MAP_LAYOUT_MSG_RECV_FLOOR_CHANGERS),
    MsgFieldMake(MP_ARRAY_VAR_SMALL, MAP_LAYOUT_MSG_FLOOR_CHANGERS_MAX, s_mlMsgFloorChangerDef),
    MsgFieldMake(MP_END),
};

// Id, kind, name, x and y, as MlMsgCinematicGroup reads them for each object.
MsgFieldDef s_mlMsgCinematicObjectDef[] = {
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_STRING, MAP_LAYOUT_MSG_CINEMATIC_NAME_CHARS),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_END),
};
MsgFieldDef s_mlMsgCinematicGroupDef[] = {
    MsgFieldMake(MP_STRING, MAP_LAYOUT_MSG_CINEMATIC_NAME_CHARS),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_ARRAY_VAR_SMALL, MAP_LAYOUT_MSG_CINEMATIC_OBJECTS_MAX, s_mlMsgCinematicObjectDef),
    MsgFieldMake(MP_END),
};
MsgFieldDef s_mlMsgCinematicSectorDef[] = {
    MsgFieldMake(MP_WORD),
    MsgFieldMake(MP_END),
};
// The cinematic's id, its state, then the groups and the sectors. Groups nest a further array of
// objects, so this message is decoded on three levels.
MsgFieldDef s_mlMsgCinematicDef[] = {
    MsgFieldMake(MP_MSGID, MAP_LAYOUT_MSG_RECV_MAP_CINEMATIC),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_ARRAY_VAR_SMALL, MAP_LAYOUT_MSG_CINEMATIC_GROUPS_MAX, s_mlMsgCinematicGroupDef),
    MsgFieldMake(MP_ARRAY_VAR_SMALL, MAP_LAYOUT_MSG_CINEMATIC_SECTORS_MAX, s_mlMsgCinematicSectorDef),
    MsgFieldMake(MP_END),
};
MsgFieldDef s_mlMsgCinematicStateDef[] = {
    MsgFieldMake(MP_MSGID, MAP_LAYOUT_MSG_RECV_MAP_CINEMATIC_STATE),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_END),
};
// The message has no fields beyond its id, which is why the sending function can pass a bare
// 16-bit value as the whole record.
MsgFieldDef s_mlMsgCinematicClosedDef[] = {
    MsgFieldMake(MP_MSGID, MAP_LAYOUT_MSG_SEND_MAP_CINEMATIC_CLOSED),
    MsgFieldMake(MP_END),
};

// Null means that messages go out over the game connection.
FMlCliMsgSend s_mlMsgSender = nullptr;

// The dword carries the bits of a float, so they are copied and not converted: 0x3F800000 gives
// 1.0, where a cast would give 1065353216.
float MlMsgFloat(CMsgRecordReader& read) {
    const uint32_t bits = read.Dword();
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

// Each read moves the reader on by one field, so the three statements must stay in the order x, y,
// z.
Vec3 MlMsgPosition(CMsgRecordReader& read) {
    const float x = MlMsgFloat(read);
    const float y = MlMsgFloat(read);
    const float z = MlMsgFloat(read);
    return {x, y, z};
}

// Only logs; leaving the record unused is up to the caller, which returns true after it just as
// after a message it has applied.
void MlMsgDropped(uint16_t msgId = MAP_LAYOUT_MSG_RECV_FLOOR_CHANGERS) {
    LogMsg(LOG_SEVERITY_ERROR, "Map layout message %u dropped: the record does not match its fields",
           unsigned(msgId));
}

bool MlRecvFloorChangers(void*, void* msg) {
    CMsgRecordReader read(s_mlMsgFloorChangersDef, msg);
    // The id is the first field of the table and has to be read, though its value is not needed,
    // before the reader stands at the next field.
    read.MsgId();
    const CMsgRecordReader::Array array = read.VarArray(MP_ARRAY_VAR_SMALL);
    if (!read.Done()) {
        MlMsgDropped();
        return true;
    }
    // Only the first array.count entries are filled, and the same count goes to SetFloorChangers,
    // so the rest is not looked at.
    FloorChangerCreate changers[MAP_LAYOUT_MSG_FLOOR_CHANGERS_MAX];
    for (uint32_t index = 0; index < array.count; ++index) {
        CMsgRecordReader element = CMsgRecordReader::Element(array, index);
        FloorChangerCreate& changer = changers[index];
        // Floors can be negative: the unsigned value 0xFFFFFFFF becomes floor -1.
        changer.bottomFloor = int32_t(element.Varint());
        changer.topFloor = int32_t(element.Varint());
        changer.bottomPosition = MlMsgPosition(element);
        changer.topPosition = MlMsgPosition(element);
        changer.type = element.Byte();
        // One element that does not match drops the whole list. If the third of ten fails, the two
        // already decoded are discarded with the local array and the context keeps the changers it
        // had.
        if (!element.Done()) {
            MlMsgDropped();
            return true;
        }
    }
    MapLayoutClient::MlCliContextOwn()->SetFloorChangers(changers, array.count);
    return true;
}

using MapLayoutClient::CMapCinematic;
using MapLayoutClient::CMapCinematicGroup;
using MapLayoutClient::CMapCinematicObject;

// One group of message 395, or null when its record does not match.
CMapCinematicGroup* MlMsgCinematicGroup(CMsgRecordReader& read) {
    char16_t name[MAP_LAYOUT_MSG_CINEMATIC_NAME_CHARS];
    read.Text(name, MAP_LAYOUT_MSG_CINEMATIC_NAME_CHARS);
    const uint32_t value = read.Varint();
    const CMsgRecordReader::Array objects = read.VarArray(MP_ARRAY_VAR_SMALL);
    // Checked before anything is allocated, so this return has nothing to free.
    if (!read.Done())
        return nullptr;
    auto* group = new CMapCinematicGroup(name, value);
    for (uint32_t index = 0; index < objects.count; ++index) {
        CMsgRecordReader element = CMsgRecordReader::Element(objects, index);
        const uint32_t id = element.Varint();
        const uint32_t kind = element.Byte();
        char16_t objectName[MAP_LAYOUT_MSG_CINEMATIC_NAME_CHARS];
        element.Text(objectName, MAP_LAYOUT_MSG_CINEMATIC_NAME_CHARS);
        const float x = MlMsgFloat(element);
        const float y = MlMsgFloat(element);
        // The object is created only after its own record has matched; on a mismatch just the
        // group built so far has to be deleted. The caller sees null and gives up the whole
        // cinematic.
        if (!element.Done()) {
            delete group;
            return nullptr;
        }
        group->AddMapObject(new CMapCinematicObject(id, kind, objectName, {x, y}));
    }
    // The caller now owns the group and must add it to a cinematic or delete it.
    return group;
}

// A sector the content does not hold is left out of the cinematic after
// the assertion, so the scene never meets a missing sector.
void MlMsgCinematicSectors(const CMsgRecordReader::Array& sectors, CMapCinematic* cinematic) {
    // Without a content context every sector counts as missing: each one asserts and none is
    // added.
    const Content::CContext* content = CnContextGet();
    for (uint32_t index = 0; index < sectors.count; ++index) {
        CMsgRecordReader element = CMsgRecordReader::Element(sectors, index);
        const uint32_t sectorId = element.Word();
        const Content::ISectorDef* sectorDef = content ? content->GetSector(sectorId) : nullptr;
        ASSERTMSG(sectorDef, "sectorDef");
        if (sectorDef)
            cinematic->AddSector(sectorDef);
    }
}

bool MlRecvMapCinematic(void*, void* msg) {
    CMsgRecordReader read(s_mlMsgCinematicDef, msg);
    read.MsgId();
    const uint32_t cinematicId = read.Varint();
    const uint32_t state = read.Varint();
    const CMsgRecordReader::Array groups = read.VarArray(MP_ARRAY_VAR_SMALL);
    const CMsgRecordReader::Array sectors = read.VarArray(MP_ARRAY_VAR_SMALL);
    if (!read.Done()) {
        MlMsgDropped(MAP_LAYOUT_MSG_RECV_MAP_CINEMATIC);
        return true;
    }
    // The cinematic is built apart from the context, so that a group failing halfway leaves no
    // partial cinematic stored.
    auto* cinematic = new CMapCinematic;
    for (uint32_t index = 0; index < groups.count; ++index) {
        CMsgRecordReader element = CMsgRecordReader::Element(groups, index);
        CMapCinematicGroup* group = MlMsgCinematicGroup(element);
        if (!group) {
            delete cinematic;
            MlMsgDropped(MAP_LAYOUT_MSG_RECV_MAP_CINEMATIC);
            return true;
        }
        cinematic->AddGroup(group);
    }
    // Unlike a group that does not match, an unknown sector does not drop the message; the
    // cinematic is stored with the sectors that were found.
    MlMsgCinematicSectors(sectors, cinematic);
    // Ownership passes to the context here, so the cinematic is not deleted on this path.
    MapLayoutClient::MlCliContextOwn()->AddMapCinematic(cinematicId, cinematic, state);
    return true;
}

// Carries only an id and a new state, for a cinematic that an earlier message described.
bool MlRecvMapCinematicState(void*, void* msg) {
    CMsgRecordReader read(s_mlMsgCinematicStateDef, msg);
    read.MsgId();
    const uint32_t cinematicId = read.Varint();
    const uint32_t state = read.Varint();
    if (!read.Done()) {
        MlMsgDropped(MAP_LAYOUT_MSG_RECV_MAP_CINEMATIC_STATE);
        return true;
    }
    MapLayoutClient::MlCliContextOwn()->SetMapCinematicState(cinematicId, state);
    return true;
}

// Pairs each received message's field table with its handler; the message id is the first entry of
// the field table.
const Msg::MsgRecvDef s_mlMsgRecv[] = {
    {s_mlMsgFloorChangersDef, MlRecvFloorChangers},
    {s_mlMsgCinematicDef, MlRecvMapCinematic},
    {s_mlMsgCinematicStateDef, MlRecvMapCinematicState},
};

// Must name the same messages as the table above. The assertion below compares only the number of
// entries, so exchanging one id for another would still compile.
const uint16_t s_mlMsgRecvIds[] = {MAP_LAYOUT_MSG_RECV_FLOOR_CHANGERS, MAP_LAYOUT_MSG_RECV_MAP_CINEMATIC,
                                   MAP_LAYOUT_MSG_RECV_MAP_CINEMATIC_STATE};
static_assert(std::size(s_mlMsgRecvIds) == std::size(s_mlMsgRecv));

}  // namespace

// The span refers to a static array and stays valid for the whole run of the program.
std::span<const uint16_t> MlCliMsgRecvIds() {
    return s_mlMsgRecvIds;
}

void MlCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // The three receive messages are registered in one call, so finding the floor changer
        // message shows that all of them are there. This makes a repeated call harmless.
        const bool registered = Msg::MsgChannelFindRecv(channel, MAP_LAYOUT_MSG_RECV_FLOOR_CHANGERS) != nullptr;
        // The acquired channel is released before either way out, the early return or the
        // registration below.
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    MsgFieldDef* const send[] = {s_mlMsgCinematicClosedDef};
    Msg::MsgChannelRegisterByValue(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(std::size(send)), send,
                                   unsigned(std::size(s_mlMsgRecv)), s_mlMsgRecv);
}

void MlCliMsgSendCinematicClosed() {
    const uint16_t record = MAP_LAYOUT_MSG_SEND_MAP_CINEMATIC_CLOSED;
    // A sender that has been set takes precedence, and the connection is then not touched. With
    // neither a sender nor a game connection nothing is sent.
    if (s_mlMsgSender) {
        s_mlMsgSender(&record, sizeof(record));
        return;
    }
    if (MsgConn* conn = GcGetGameConn())
        MsgConnSend(conn, &record, sizeof(record));
}

// Passing null goes back to sending over the game connection.
void MlCliMsgSetSender(FMlCliMsgSend sender) {
    s_mlMsgSender = sender;
}
