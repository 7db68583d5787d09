#include "Game/Char/Cli/ChCliMsgHandlers.h"

#include "Core/Platform/Common/Log.h"

void CharClient::MsgHandleBuildUp(CContext*, const ChMsgBuildUp& msg) {
    LogMsg(LOG_SEVERITY_DEBUG, "Character protocol: message of family BuildUp not handled yet (%zu)", msg.index());
}
