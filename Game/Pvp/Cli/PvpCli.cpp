#include "Game/Pvp/Cli/PvpCli.h"

namespace {

bool s_pvpCliInPvp = false;

}  // namespace

bool PvpCliIsInPvp() {
    return s_pvpCliInPvp;
}

void PvpCliSetInPvp(bool inPvp) {
    s_pvpCliInPvp = inPvp;
}
