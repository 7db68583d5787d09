#include "Game/Main/Main.h"

#include <csignal>

namespace {

void SignalRequestQuit(int) {
    EvtQuitFromSignal();
}

}  // namespace

void ClientInstallSignals() {
    struct sigaction action = {};
    action.sa_handler = SignalRequestQuit;
    sigemptyset(&action.sa_mask);
    // A second signal ends the process the usual way.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
