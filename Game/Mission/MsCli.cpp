/*
 * Answers with fixed values for no map, no redirect and no PvP; the connected flag alone is state,
 * shared by its getter and setter.
 */
#include "Game/Mission/MsCli.h"

const Content::IMapDef* MsCliGetMapDef() {
    return nullptr;
}

namespace {

bool s_msCliPlayerConnected = false;

}  // namespace

bool MsCliIsPlayerConnected() {
    return s_msCliPlayerConnected;
}

void MsCliSetPlayerConnected(bool connected) {
    s_msCliPlayerConnected = connected;
}

// Clears the address although the answer is false, so no old value stays in it.
bool MsCliGetMapServerAddress(NetAddress* address) {
    *address = NetAddress{};
    return false;
}

uint32_t MsCliGetPlayerFlag10() {
    return 0;
}

uint16_t MsCliRedirectQueuePosition() {
    return 0;
}

uint32_t MsCliRedirectReadyTime() {
    return 0;
}

bool MsCliAnnounceFlag() {
    return false;
}

void MsCliAddNotify(IMissionClientNotify*) {}

void MsCliRemoveNotify(IMissionClientNotify*) {}

bool MsnIsPvpMap() {
    return false;
}
