#include "Game/MapLayout/Cli/MlCliMsg.h"

#include "Core/Platform/Common/Log.h"
#include "Game/MapLayout/Cli/MlCliContextInt.h"
#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgRecordReader.h"

#include <cstring>
#include <iterator>

namespace {

using MapLayoutClient::FloorChangerCreate;

MsgFieldDef s_mlMsgFloorChangerDef[] = {
    MsgFieldMake(MP_VARINT), MsgFieldMake(MP_VARINT), MsgFieldMake(MP_DWORD), MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_DWORD),  MsgFieldMake(MP_DWORD),  MsgFieldMake(MP_DWORD), MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_BYTE),   MsgFieldMake(MP_END),
};
MsgFieldDef s_mlMsgFloorChangersDef[] = {
    MsgFieldMake(MP_MSGID, MAP_LAYOUT_MSG_RECV_FLOOR_CHANGERS),
    MsgFieldMake(MP_ARRAY_VAR_SMALL, MAP_LAYOUT_MSG_FLOOR_CHANGERS_MAX, s_mlMsgFloorChangerDef),
    MsgFieldMake(MP_END),
};

float MlMsgFloat(CMsgRecordReader& read) {
    const uint32_t bits = read.Dword();
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

Vec3 MlMsgPosition(CMsgRecordReader& read) {
    const float x = MlMsgFloat(read);
    const float y = MlMsgFloat(read);
    const float z = MlMsgFloat(read);
    return {x, y, z};
}

void MlMsgDropped() {
    LogMsg(LOG_SEVERITY_ERROR, "Map layout message %u dropped: the record does not match its fields",
           unsigned(MAP_LAYOUT_MSG_RECV_FLOOR_CHANGERS));
}

bool MlRecvFloorChangers(void*, void* msg) {
    CMsgRecordReader read(s_mlMsgFloorChangersDef, msg);
    read.MsgId();
    const CMsgRecordReader::Array array = read.VarArray(MP_ARRAY_VAR_SMALL);
    if (!read.Done()) {
        MlMsgDropped();
        return true;
    }
    FloorChangerCreate changers[MAP_LAYOUT_MSG_FLOOR_CHANGERS_MAX];
    for (uint32_t index = 0; index < array.count; ++index) {
        CMsgRecordReader element = CMsgRecordReader::Element(array, index);
        FloorChangerCreate& changer = changers[index];
        changer.bottomFloor = int32_t(element.Varint());
        changer.topFloor = int32_t(element.Varint());
        changer.bottomPosition = MlMsgPosition(element);
        changer.topPosition = MlMsgPosition(element);
        changer.type = element.Byte();
        if (!element.Done()) {
            MlMsgDropped();
            return true;
        }
    }
    MapLayoutClient::MlCliContextOwn()->SetFloorChangers(changers, array.count);
    return true;
}

const Msg::MsgRecvDef s_mlMsgRecv[] = {
    {s_mlMsgFloorChangersDef, MlRecvFloorChangers},
};

const uint16_t s_mlMsgRecvIds[] = {MAP_LAYOUT_MSG_RECV_FLOOR_CHANGERS};
static_assert(std::size(s_mlMsgRecvIds) == std::size(s_mlMsgRecv));

}  // namespace

std::span<const uint16_t> MlCliMsgRecvIds() {
    return s_mlMsgRecvIds;
}

void MlCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        const bool registered = Msg::MsgChannelFindRecv(channel, MAP_LAYOUT_MSG_RECV_FLOOR_CHANGERS) != nullptr;
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    Msg::MsgChannelRegisterRecvByValue(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(std::size(s_mlMsgRecv)),
                                       s_mlMsgRecv);
}
