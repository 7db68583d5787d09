/*
 * Turns each request into an error log line and returns 0, ignoring parent and text.
 */
#include "Game/Ui/Widgets/Reconnect/ReconnectDialog.h"

#include "Core/Platform/Common/Log.h"

uint32_t ReconnectDialogCreate(uint32_t, uint32_t childCode, uint32_t mode, const char16_t*) {
    LogMsg(LOG_SEVERITY_ERROR, "Reconnect dialog %u (mode %u) not shown: no reconnect dialog.", childCode, mode);
    return 0;
}
