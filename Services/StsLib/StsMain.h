#pragma once
// The STS library's process-wide state (who this process is, its mode, the
// services it hosts), its start-up and shut-down phases, its task posting
// and its statistics counters.

#include "Core/Platform/Common/Address.h"

#include <atomic>
#include <cstdint>

enum : uint32_t {
    APPMODE_UNINITIALIZED       = 0,
    APPMODE_SERVER              = 2,
    APPMODE_SERVER_DEPLOYMENT   = 3,
    APPMODE_SERVER_SERVICE      = 4,
    APPMODE_CONSOLE_APPLICATION = 5,
    APPMODE_SERVER_NO_PORTS     = 6,
};

// A hosted service; the phases call it in order at start and last first at
// shut-down.
class IStsService {
public:
    virtual void Start() = 0;
    virtual void ClientStartCleanup() = 0;
    virtual bool ClientQueryDestroy() = 0;
    virtual void ServerStartCleanup() = 0;
    virtual bool ServerQueryDestroy() = 0;
    virtual ~IStsService() = default;
};

// Work posted to a Socket pool thread; Run owns the task from then on.
class IStsTaskNotify {
public:
    virtual void Run() = 0;
    virtual ~IStsTaskNotify() = default;
};

void StsMainInitialize(uint32_t stackIndex, const char* appName, uint32_t appIndex, uint32_t mode,
                       unsigned serviceCount, IStsService* const* services);
// Returns once the start phase has finished.
void StsMainStart();
// The client's way in and out (console mode, no services).
void StsMainInitializeConsole(const char* appName);
void StsMainShutdownConsole();
// Shut-down in any mode (a server mode's way out); returns once the phases
// have finished.
void StsMainShutdown();

void StsMainPostTask(IStsTaskNotify* task);
// While shutting down: the shut-down time-out check without grace.
void StsMainCheckShutdownTimeout();
bool StsMainIsShuttingDown();

// Identity (each asserts while unset, as its name says).
uint32_t StsAppMode();
uint32_t StsAppStackIndex();
const char* StsAppName();
uint32_t StsAppIndex();
const char* StsAppProductName();
uint32_t StsAppProcessId();
uint32_t StsAppEpoch();  // seconds since 2001-01-01 00:00 UTC at start
uint32_t StsAppDeployment();
uint32_t StsAppProductType();
uint32_t StsAppPortNumber();
// The program's own id (what a program id of "own" stands for).
uint32_t StsAppProgramId();
// The local addresses (at least one once started).
unsigned StsAppAddressCount();
const NetAddress& StsAppAddress(unsigned index);
// Replaced from the server directory in server modes.
void StsAppSetAddresses(unsigned count, const NetAddress* addresses);
// Set from the server configuration in server modes.
void StsAppSetProductType(uint32_t productType);
void StsAppSetPortNumber(uint32_t port);
bool StsAppWithConfigFiles();
bool StsAppWithListeners();
bool StsAppWithPorts();

// ---- Statistics ----

// Counter flags: type (bits 12-15), divisor (16-19), unit (8-11), reader.
enum : uint32_t {
    STS_PERF_UNSIGNED    = 0u << 12,
    STS_PERF_SIGNED      = 1u << 12,
    STS_PERF_FLOAT       = 2u << 12,
    STS_PERF_TEXT        = 3u << 12,
    STS_PERF_WIDE_TEXT   = 4u << 12,
    STS_PERF_DIV_KB      = 1u << 16,
    STS_PERF_DIV_MB      = 2u << 16,
    STS_PERF_DIV_MINUTES = 3u << 16,
    STS_PERF_DIV_SECONDS = 4u << 16,
    STS_PERF_PER_SEC     = 1u << 8,
    STS_PERF_PERCENT     = 2u << 8,
    STS_PERF_SEC         = 3u << 8,
    STS_PERF_KB          = 4u << 8,
    STS_PERF_MB          = 5u << 8,
    STS_PERF_MS          = 6u << 8,
    STS_PERF_MIN         = 7u << 8,
    STS_PERF_PER_MIN     = 8u << 8,
    STS_PERF_READER      = 0x80000000u,
};

// The value of a reader counter: an integer, a float's bits or a text
// pointer, as the counter's type says.
using FStsPerfReader = uintptr_t (*)(uintptr_t context);

struct StsPerfCounter {
    uintptr_t context;
    uint32_t flags;
    const char16_t* name;
    std::atomic<uintptr_t> value;  // integer, float bits or text pointer
    FStsPerfReader reader;         // with STS_PERF_READER
};

// Adds a table (once per table) to the library-wide list.
void StsPerfRegister(unsigned count, StsPerfCounter* counters);
// Logs every non-zero counter at severity Perf: "Counter; %s; %S".
void StsPerfDump();
// The written value of one counter ("1,234,567ms"), cut to fit chars.
void StsPerfFormat(const StsPerfCounter& counter, char* text, unsigned chars);
// Raises table[current] by one and lifts table[peak] to it.
void StsPerfIncrement(StsPerfCounter* table, unsigned current, unsigned peak);
void StsPerfAdd(StsPerfCounter& counter, intptr_t delta);
