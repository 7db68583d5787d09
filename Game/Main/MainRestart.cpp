// The client's restart: a new copy of the executable starts with this
// process's arguments once this one has ended. The password option is
// taken out of the command line first, so no secret reaches the new copy's
// arguments.

#include "Game/Main/Main.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Event/Evt.h"
#include "Engine/Launch/Launch.h"
#include "Game/Param/Param.h"

void ClientRestart() {
    ParamUnprotectPassword(true);
    if (!RelaunchSelfAtExit()) {
        ParamProtectPassword();
        LogMsg(LOG_SEVERITY_ERROR, "Client: the restart could not be arranged");
        return;
    }
    EvtPostClose();
}
