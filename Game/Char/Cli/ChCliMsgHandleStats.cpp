#include "Game/Char/Cli/ChCliMsgHandlers.h"

#include "Core/Platform/Common/Log.h"

void CharClient::MsgHandleStats(CContext*, const ChMsgStats& msg) {
    LogMsg(LOG_SEVERITY_DEBUG, "Character protocol: message of family Stats not handled yet (%zu)", msg.index());
}
