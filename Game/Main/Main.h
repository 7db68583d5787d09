#pragma once
// The program's spine: the entry, the start-up on the main thread, the
// create and close handlers of the client context thread, and the
// shut-down once the quit event is set.

#include "Core/Collections/Array.h"
#include "Engine/Event/Evt.h"

#include <cstdint>

class ILogQueue;
namespace View {
class IContext;
}

// The entry: crash support, one thread per pool, SIGINT and SIGTERM as
// quit requests, start-up, the wait for the quit event, shut-down. The
// process arguments must have been handed to the parameters. Answers 0.
int ClientWinMain();

// Start-up on the main thread; a failing step requests the quit.
void ClientStart();
// Shut-down on the main thread, after the quit event; each step checks what
// exists.
void ClientShutdown();

// The client context's EVENT_START handler: payload = EvtStartHeader + a
// LoginRecord.
void ClientCreateHandler(const EvtRecord* record, const void* payload);
// Its EVENT_DESTROY handler.
void ClientCloseHandler(const EvtRecord* record, const void* payload);
// Enter and leave callbacks of the client context thread.
void ClientThreadEnter();
void ClientThreadLeave();

// The asset server: the service host name when `assetsrv` is "default"
// (any case), else its text.
void ClientGetAssetServer(char16_t* server, unsigned chars);
// Points the content requests at that server and starts the asset service.
void ClientSelectAssetServer();

// The map modules this client has code for, the collision scene's with
// its procedures, registered once for the process (a second call changes
// nothing).
void ClientRegisterMapModules();

// The random seed of the client context thread for a millisecond tick.
uint32_t ClientRandomSeed(uint32_t tick);

// SIGINT and SIGTERM request the quit (once; a second signal ends the
// process as usual).
void ClientInstallSignals();

// Start-up state kept until shut-down.
ILogQueue* ClientGetLogQueue();
View::IContext* ClientGetView();

// Starts a new copy of the running executable with the arguments it was
// given, less its secrets, and posts the closing event.
void ClientRestart();
// The restart's arguments (ended by null): args less the sign-in token
// options ("-token", "-tokenpassword", any case, with "/" too) and their
// values, whether attached or the next argument. Points into args.
void ClientRestartArgs(const char16_t* const* args, TFArray<const char16_t*>* kept);
