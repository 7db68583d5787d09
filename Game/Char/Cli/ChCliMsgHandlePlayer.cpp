#include "Game/Char/Cli/ChCliMsgHandlers.h"

#include "Core/Platform/Common/Log.h"

void CharClient::MsgHandlePlayer(CContext*, const ChMsgPlayerFamily& msg) {
    LogMsg(LOG_SEVERITY_DEBUG, "Character protocol: message of family Player not handled yet (%zu)", msg.index());
}
