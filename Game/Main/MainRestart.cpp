// The client's restart: a new copy of the executable starts with this
// process's arguments once this one has ended. The password option is
// taken out of the command line first, and the sign-in token options are
// left out of the new copy's arguments, so no secret reaches them.

#include "Game/Main/Main.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Event/Evt.h"
#include "Engine/Launch/Launch.h"
#include "Game/Param/Param.h"

namespace {

// The options whose values are secrets, longest first: "-tokenpassword"
// must not read as "-token" with an attached value.
constexpr const char16_t* MAIN_RESTART_SECRET_OPTIONS[] = {u"tokenpassword", u"token"};

enum MainRestartSecret { MAIN_RESTART_NOT_SECRET, MAIN_RESTART_SECRET, MAIN_RESTART_SECRET_NEXT };

// Whether arg is a secret option, and whether its value is the next
// argument (nothing follows the name).
MainRestartSecret MainRestartClassify(const char16_t* arg) {
    if (arg[0] != u'-' && arg[0] != u'/')
        return MAIN_RESTART_NOT_SECRET;
    for (const char16_t* name : MAIN_RESTART_SECRET_OPTIONS) {
        const unsigned chars = StrLen(name);
        if (StrCmpI(arg + 1, name, chars))
            continue;
        return arg[1 + chars] ? MAIN_RESTART_SECRET : MAIN_RESTART_SECRET_NEXT;
    }
    return MAIN_RESTART_NOT_SECRET;
}

}  // namespace

void ClientRestartArgs(const char16_t* const* args, TFArray<const char16_t*>* kept) {
    for (; *args; ++args) {
        const MainRestartSecret secret = MainRestartClassify(*args);
        if (secret == MAIN_RESTART_SECRET_NEXT && args[1])
            ++args;
        if (secret == MAIN_RESTART_NOT_SECRET)
            kept->Add(*args);
    }
    kept->Add(nullptr);
}

void ClientRestart() {
    ParamUnprotectPassword(true);
    CLaunchProcessArgs args;
    TFArray<const char16_t*> kept;
    ClientRestartArgs(args.Get(), &kept);
    if (!RelaunchSelfAtExit(kept.Ptr())) {
        ParamProtectPassword();
        LogMsg(LOG_SEVERITY_ERROR, "Client: the restart could not be arranged");
        return;
    }
    EvtPostClose();
}
