// Start-up and shut-down of the platform layer, and the quit event.

#include "Core/Platform/Common/Platform.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/AddressLookup.h"
#include "Core/Platform/Common/Change.h"
#include "Core/Platform/Common/File.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Socket.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Core/Platform/Common/Watchdog.h"

#include <atomic>
#include <cstdlib>

namespace {

enum : uint32_t {
    PLATFORM_STATE_NOT_STARTED,
    PLATFORM_STATE_RUNNING,
    PLATFORM_STATE_SHUTTING_DOWN,
    PLATFORM_STATE_SHUT_DOWN,
};

constexpr uint32_t PLATFORM_SHUTDOWN_POLL_MS = 10;

struct PlatformState {
    CCritSect lock;
    std::atomic<uint32_t> state{PLATFORM_STATE_NOT_STARTED};
    CEvent quit{false, false};
    CCritSect shutdownProcsLock;
    TFArray<FPlatformShutdownProc> shutdownProcs;
};
// Built before the modules' own static initialisers run.
__attribute__((init_priority(104))) PlatformState s_platform;

// Takes the list under its lock, then calls it in registration order.
void PlatformRunShutdownProcs() {
    TFArray<FPlatformShutdownProc> procs;
    {
        CCritSectScope scope(s_platform.shutdownProcsLock);
        procs.AddArray(s_platform.shutdownProcs);
        s_platform.shutdownProcs.Free();
    }
    for (FPlatformShutdownProc proc : procs)
        proc();
}

}  // namespace

void PlatformInit() {
    CCritSectScope scope(s_platform.lock);
    switch (s_platform.state.load()) {
        case PLATFORM_STATE_NOT_STARTED:
            break;
        case PLATFORM_STATE_RUNNING:
            return;
        default:
            LogMsg(LOG_SEVERITY_ERROR, "PlatformInit: attempt to reinitialize after shutdown");
            return;
    }
    ThreadPoolStartup();
    atexit(PlatformShutdown);
    s_platform.state.store(PLATFORM_STATE_RUNNING);
}

void PlatformShutdown() {
    bool running;
    {
        CCritSectScope scope(s_platform.lock);
        const uint32_t state = s_platform.state.load();
        if (state == PLATFORM_STATE_NOT_STARTED || state == PLATFORM_STATE_SHUT_DOWN)
            return;
        running = state == PLATFORM_STATE_RUNNING;
        if (running)
            s_platform.state.store(PLATFORM_STATE_SHUTTING_DOWN);
    }
    if (!running) {
        // Another caller is shutting down.
        while (s_platform.state.load() != PLATFORM_STATE_SHUT_DOWN)
            ThreadSleep(PLATFORM_SHUTDOWN_POLL_MS);
        return;
    }
    PlatformRunShutdownProcs();
    FileServiceShutdown();
    SocketServiceShutdown();
    AddressLookupShutdown();
    ChangeMonitorShutdown();
    ThreadPoolShutdown();
    ThreadWatchdogShutdown();
    CCritSectScope scope(s_platform.lock);
    s_platform.state.store(PLATFORM_STATE_SHUT_DOWN);
}

void PlatformAddShutdownProc(FPlatformShutdownProc proc) {
    CCritSectScope scope(s_platform.shutdownProcsLock);
    s_platform.shutdownProcs.Add(proc);
}

void PlatformWaitQuit() {
    s_platform.quit.Wait();
}

void PlatformSignalQuit() {
    s_platform.quit.Signal();
}
