/*
 * Receives the launch message and hands it to the missile it names. MslCliMsgRegisterTables
 * registers the field table and handler for the client side of the game protocol; MslCliRecvLaunch
 * then looks up the key in the client context and calls Launch.
 */
#include "Game/Missile/MslCliMsg.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Missile/MslCliContext.h"
#include "Game/Missile/MslCliMissile.h"
#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgChannel.h"

#include <cstring>
#include <iterator>

namespace {

// The handler copies the message over MslMsgLaunch, so these fields and that struct must change
// together.
MsgFieldDef s_mslMsgLaunchDef[] = {
    MsgFieldMake(MP_MSGID, MSL_MSG_RECV_LAUNCH),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_DWORD_X4),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_END),
};

}  // namespace

void MslCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // A launch entry already on the channel makes a repeated call do nothing; the channel is
        // released on both paths.
        const bool registered = Msg::MsgChannelFindRecv(channel, MSL_MSG_RECV_LAUNCH) != nullptr;
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    const Msg::MsgRecvDef recv[] = {{s_mslMsgLaunchDef, MslCliRecvLaunch}};
    Msg::MsgChannelRegisterRecv(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(std::size(recv)), recv);
}

bool MslCliRecvLaunch(void*, void* msg) {
    MslMsgLaunch record;
    std::memcpy(&record, msg, sizeof(record));
    LogMsg(LOG_SEVERITY_DEBUG, "Missile client: missile %u launched: kind %u, target agent %u, speed %g",
           record.missileKey, unsigned(record.motionKind), record.targetAgentId, double(record.speed));
    MissileClient::CContext* context = MslCliContextGet();
    MissileClient::CMissile* missile = context ? context->GetMissile(record.missileKey) : nullptr;
    // A key the context does not hold, such as a retired missile's, drops the launch but still
    // returns true.
    if (!missile)
        return true;
    IAgent* target = record.targetAgentId ? AgentGetById(record.targetAgentId) : nullptr;
    missile->Launch(record.motionKind, target, {record.pointX, record.pointY, record.pointZ, record.pointTag},
                    record.speed, record.flags);
    return true;
}
