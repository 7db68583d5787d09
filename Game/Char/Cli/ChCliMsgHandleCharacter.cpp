#include "Game/Char/Cli/ChCliMsgHandlers.h"

#include "Core/Platform/Common/Log.h"

void CharClient::MsgHandleCharacter(CContext*, const ChMsgCharacter& msg) {
    LogMsg(LOG_SEVERITY_DEBUG, "Character protocol: message of family Character not handled yet (%zu)", msg.index());
}
