#include "Game/Pvp/Cli/PvpCli.h"

namespace {

bool s_pvpCliInPvp = false;
bool s_pvpCliStateLocked = false;

}  // namespace

bool PvpCliIsInPvp() {
    return s_pvpCliInPvp;
}

void PvpCliSetInPvp(bool inPvp) {
    s_pvpCliInPvp = inPvp;
}

bool PvpCliIsStateLocked() {
    return s_pvpCliStateLocked;
}

void PvpCliSetStateLocked(bool locked) {
    s_pvpCliStateLocked = locked;
}
