/*
 * Starts and stops the network layer as a whole. Startup ends by handing a kept server record to
 * the connection layer, which is initialized first; shutdown disconnects, waits for idle, and only
 * then destroys the authentication connections.
 */
#include "Game/Net/GcAuth.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcGame.h"
#include "Game/Net/GcPortal.h"
#include "Game/Net/GcTrans.h"

void GcApiInitialize(uint32_t defaultPort) {
    GcConnInitialize(defaultPort);
    GcTransInitialize();
    GcAuthRegisterChannel();
    GcGameInitialize();
    GcSrvInitialize();
    GcPortalInitialize();
    GcServerRecord stored{};
    if (GcReadServerRecord(&stored))
        GcConnSelectAuthServer(GcAuthServerRecord{stored.index, stored.address});
}

void GcApiShutdown() {
    GcTransShutdown();
    GcFlushMessages();
    GcSrvDisconnectAll();
    GcConnShutdown();
    GcPortalStop();
    GcSrvDestroyAll();
    GcConnWaitIdle();
    GcAuthUnregisterChannel();
    GcAuthDestroyAll();
    GcGameShutdown();
    GcPortalRelease();
}
