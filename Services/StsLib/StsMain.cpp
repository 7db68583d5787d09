// The library's process-wide state and its start-up and shut-down phases,
// which run one after another on an STS timer.

#include "Services/StsLib/StsMain.h"

#include "Services/StsLib/StsConfig.h"
#include "Services/StsLib/StsServer.h"
#include "Services/StsLib/StsTimer.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Core/Platform/Common/Time.h"
#include "Core/Platform/Posix/PosixCrashReport.h"

#include <unistd.h>

namespace {

constexpr unsigned STS_APP_NAME_CHARS = 64;
constexpr unsigned STS_PRODUCT_NAME_CHARS = 32;
constexpr unsigned STS_APP_ADDRESSES_MAX = 16;
// Longest run of the phases before the fatal report: 120 seconds, or 125 with the grace below that
// OnStsTimer adds for its own check.
constexpr uint32_t STS_SHUTDOWN_TIMEOUT_MS = 120000;
constexpr uint32_t STS_SHUTDOWN_GRACE_MS = 5000;
// Used both as the pause after MainStartCleanup and as the wait before a refusing service is asked
// again.
constexpr int32_t STS_PHASE_RETRY_MS = 10;

// One hosted service with its answer in the current query round. The pointer is borrowed: nothing
// here deletes the service, so it must live until StsMainShutdown has returned.
struct StsMainService {
    IStsService* service;
    // Set once the service has agreed in a query round, so that a retry does not ask it again;
    // StartCleanupAll clears it for the next round.
    bool done;
};

// The plain fields have no lock of their own. They are filled around start-up and cleared in
// StsMainReset after the timer has stopped; the two atomics are the fields that other threads read
// or change while phases run.
struct StsMainState {
    uint32_t mode = APPMODE_UNINITIALIZED;
    uint32_t stackIndex = 0;
    uint32_t appIndex = 0;
    char appName[STS_APP_NAME_CHARS] = {};
    char productName[STS_PRODUCT_NAME_CHARS] = {};
    uint32_t processId = 0;
    // Stays 0 until the first StsMainStart and then survives StsMainReset, so a restart in the
    // same process reports the same value.
    uint32_t epoch = 0;
    uint32_t deployment = 0;
    uint32_t productType = 0;
    uint32_t portNumber = 0;
    NetAddress addresses[STS_APP_ADDRESSES_MAX];
    unsigned addressCount = 0;
    TFArray<StsMainService> services;
    std::atomic<bool> shuttingDown{false};
    // 0 switches the time-out off; OnConfigChanged chooses between 0 and the default.
    std::atomic<uint32_t> shutdownTimeoutMs{STS_SHUTDOWN_TIMEOUT_MS};
    // Signalled by Finish on the timer's side and awaited in Run. It stays signalled until Run
    // resets it.
    CEvent phasesDone;
};

// Built on the first call, so the state can be used whatever the order in which other static
// objects are set up.
StsMainState& StsMainGlobals() {
    static TImmortal<StsMainState> s_state;
    return s_state.Get();
}

// The values index s_phases, so both must keep the same order. STS_PHASE_NONE equals the count,
// which lets the single test "phase < STS_PHASES" rule out the idle state too.
enum EStsPhase : unsigned {
    STS_PHASE_MAIN_INITIALIZE_APP,
    STS_PHASE_MAIN_START_CLEANUP,
    STS_PHASE_CLIENT_START_CLEANUP,
    STS_PHASE_CLIENT_QUERY_DESTROY,
    STS_PHASE_SERVER_START_CLEANUP,
    STS_PHASE_SERVER_QUERY_DESTROY,
    STS_PHASE_MAIN_COMPLETE_DESTROY,
    STS_PHASES,
    STS_PHASE_NONE = STS_PHASES,
};

// The phase machine of start-up and shut-down; as a configuration reader
// it follows "DisableShutdownTimeout".
class CStsAppTimer final : public IStsTimerNotify, public IStsConfigNotify {
public:
    // Runs the phases from `first` on and returns once they have finished.
    void Run(EStsPhase first);
    // The fatal time-out, at most once per timer call.
    void CheckShutdownTimeout(uint32_t graceMs);

    int32_t OnStsTimer() override;
    void OnConfigChanged(const CConfig* config) override;

private:
    using FPhase = int32_t (CStsAppTimer::*)();
    struct Phase {
        const char* name;
        FPhase run;
    };
    // The names appear in the fatal time-out report, which the tests match by text.
    static const Phase s_phases[STS_PHASES];

    int32_t MainInitializeApp();
    int32_t MainStartCleanup();
    int32_t ClientStartCleanup();
    int32_t ClientQueryDestroy();
    int32_t ServerStartCleanup();
    int32_t ServerQueryDestroy();
    int32_t MainCompleteDestroy();

    int32_t Next(EStsPhase phase, int32_t delayMs);
    // The run is over: the waiting thread goes on.
    int32_t Finish();
    // Calls cleanup of every service, last first; then goes on to next.
    int32_t StartCleanupAll(void (IStsService::*cleanup)(), EStsPhase next);
    // Asks every service not yet done, last first; a refusal ends the step
    // until the retry, and once all have agreed it goes on to next.
    int32_t QueryDestroyAll(bool (IStsService::*query)(), EStsPhase next);

    // The phase that the next timer call will run, or STS_PHASE_NONE between runs. Atomic because
    // a time-out check from another thread may read it.
    std::atomic<unsigned> m_phase{STS_PHASE_NONE};
    // StsTimeNow at the start of the current or latest run; it covers the whole run, not a single
    // phase.
    std::atomic<uint32_t> m_runStart{0};
    // Cleared at the start of each timer call and set by the first check after that.
    std::atomic<bool> m_timeoutChecked{false};
};

const CStsAppTimer::Phase CStsAppTimer::s_phases[STS_PHASES] = {
    {"MainInitializeApp", &CStsAppTimer::MainInitializeApp},
    {"MainStartCleanup", &CStsAppTimer::MainStartCleanup},
    {"ClientStartCleanup", &CStsAppTimer::ClientStartCleanup},
    {"ClientQueryDestroy", &CStsAppTimer::ClientQueryDestroy},
    {"ServerStartCleanup", &CStsAppTimer::ServerStartCleanup},
    {"ServerQueryDestroy", &CStsAppTimer::ServerQueryDestroy},
    {"MainCompleteDestroy", &CStsAppTimer::MainCompleteDestroy},
};

CStsAppTimer& StsMainAppTimer() {
    static TImmortal<CStsAppTimer> s_timer;
    return s_timer.Get();
}

// Blocks the calling thread while the phases run in timer callbacks, so the timer must have been
// started before. One run at a time: the assertion holds because Finish goes back to
// STS_PHASE_NONE before it wakes the waiter.
void CStsAppTimer::Run(EStsPhase first) {
    ASSERTMSG(m_phase == STS_PHASE_NONE, "!m_state");
    StsMainState& state = StsMainGlobals();
    // The phase and the start time must be stored before the timer is set, as the callback may run
    // at once on another thread and reads both.
    m_phase = first;
    m_runStart = StsTimeNow();
    StsTimerSet(this, 0, false);
    state.phasesDone.Wait();
    // Without the reset the next Run would find the event still signalled and return before its
    // phases had finished.
    state.phasesDone.Reset();
}

void CStsAppTimer::CheckShutdownTimeout(uint32_t graceMs) {
    // The exchange lets a single caller through, even if a service and another thread check at the
    // same moment. A service's check inside a phase also uses up the one that OnStsTimer makes
    // afterwards.
    if (m_timeoutChecked.exchange(true))
        return;
    const uint32_t timeoutMs = StsMainGlobals().shutdownTimeoutMs;
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    const uint32_t elapsedMs = StsTimeNow() - m_runStart;
    // Exactly at the limit the run may go on. With 5000 ms grace, 125000 passes and 125010 is
    // fatal, reported as "125.010s".
    if (!timeoutMs || elapsedMs <= timeoutMs + graceMs)
        return;
    // Read once, so that the range test and the table index use the same value even if the phase
    // moves on meanwhile.
    const unsigned phase = m_phase;
    LogFatal(__FILE__, __LINE__, "Shutdown timeout (%s), after %u.%03us",
             phase < STS_PHASES ? s_phases[phase].name : "Unknown", elapsedMs / 1000,
             elapsedMs % 1000);
}

// Runs the current phase and hands its result to the timer as the delay until the next call. A
// phase either moves m_phase on through Next, leaves it as it is to be repeated, or ends the run
// through Finish.
int32_t CStsAppTimer::OnStsTimer() {
    m_timeoutChecked = false;
    const unsigned phase = m_phase;
    const int32_t delayMs = phase < STS_PHASES ? (this->*s_phases[phase].run)() : STS_TIMER_NONE;
    // A run that ended has signalled its waiter, which may already start
    // the next one: only a run that goes on is checked.
    if (delayMs != STS_TIMER_NONE)
        CheckShutdownTimeout(STS_SHUTDOWN_GRACE_MS);
    return delayMs;
}

// Looks the switch up in the section named after the application. A missing configuration or a
// missing key reads as "not disabled" and restores the default, so removing the key turns the
// time-out on again.
void CStsAppTimer::OnConfigChanged(const CConfig* config) {
    // The same size as the UTF-8 name is enough, as no UTF-8 sequence becomes more UTF-16 units
    // than it has bytes.
    char16_t appName[STS_APP_NAME_CHARS];
    StrUtf8ToUnicode(appName, StsMainGlobals().appName, arrsize(appName));
    const bool disabled =
        config && StsConfigLookupNumber(config, appName, u"DisableShutdownTimeout", 0, 0) != 0;
    StsMainGlobals().shutdownTimeoutMs = disabled ? 0 : STS_SHUTDOWN_TIMEOUT_MS;
}

int32_t CStsAppTimer::Next(EStsPhase phase, int32_t delayMs) {
    m_phase = phase;
    return delayMs;
}

// The order matters: once signalled, the waiting thread may call Run again, which asserts that no
// phase is set and stores its own. Writing m_phase after the signal could wipe out that new phase.
int32_t CStsAppTimer::Finish() {
    m_phase = STS_PHASE_NONE;
    StsMainGlobals().phasesDone.Signal();
    return STS_TIMER_NONE;
}

int32_t CStsAppTimer::StartCleanupAll(void (IStsService::*cleanup)(), EStsPhase next) {
    TFArray<StsMainService>& services = StsMainGlobals().services;
    // Counts down to index 0 and does nothing for an empty list, so a console run without services
    // passes straight through.
    for (unsigned i = services.Count(); i--;) {
        (services[i].service->*cleanup)();
        // Both query rounds share this flag. Left over from the client round, it would make the
        // server round skip the services without asking them.
        services[i].done = false;
    }
    return Next(next, 0);
}

// A refusal leaves m_phase alone, so the timer repeats this phase after 10 ms. Services earlier in
// the list wait behind the refusing one. With two services where the first refuses twice, the
// second is asked once and the first three times, at 10, 20 and 30 ms.
int32_t CStsAppTimer::QueryDestroyAll(bool (IStsService::*query)(), EStsPhase next) {
    TFArray<StsMainService>& services = StsMainGlobals().services;
    for (unsigned i = services.Count(); i--;) {
        if (services[i].done)
            continue;
        if (!(services[i].service->*query)())
            return STS_PHASE_RETRY_MS;
        services[i].done = true;
    }
    return Next(next, 0);
}

// The whole start-up is this one phase. In the configuration-file modes the server data is read
// first, so services already find it in Start; the ports open last, once the services have
// started.
int32_t CStsAppTimer::MainInitializeApp() {
    StsMainState& state = StsMainGlobals();
    if (StsAppWithConfigFiles()) {
        StsServerRegister();
        StsAppWithConfigFiles(u"StServer.ini", this);
        TFArray<NetAddress> hosts;
        StsServerGetHostAddresses(&hosts);
        // Replaces the address taken in StsMainTakeHostAddress. An empty host list changes
        // nothing, so the local address then stays.
        StsAppSetAddresses(hosts.Count(), hosts.Ptr());
    }
    for (StsMainService& service : state.services)
        service.service->Start();
    if (StsAppWithPorts())
        StsPortsOpen();
    return Finish();
}

int32_t CStsAppTimer::MainStartCleanup() {
    StsMainState& state = StsMainGlobals();
    // In every mode: a file watched in console mode keeps its change monitor
    // until this.
    StsConfigMonitorsClose();
    if (StsAppWithPorts())
        StsPortsClose();
    // Set after Run has stored the new start time, so a check that sees this flag measures from
    // the beginning of the shut-down and not from start-up.
    state.shuttingDown = true;
    return Next(STS_PHASE_CLIENT_START_CLEANUP, STS_PHASE_RETRY_MS);
}

int32_t CStsAppTimer::ClientStartCleanup() {
    return StartCleanupAll(&IStsService::ClientStartCleanup, STS_PHASE_CLIENT_QUERY_DESTROY);
}

int32_t CStsAppTimer::ClientQueryDestroy() {
    return QueryDestroyAll(&IStsService::ClientQueryDestroy, STS_PHASE_SERVER_START_CLEANUP);
}

int32_t CStsAppTimer::ServerStartCleanup() {
    return StartCleanupAll(&IStsService::ServerStartCleanup, STS_PHASE_SERVER_QUERY_DESTROY);
}

int32_t CStsAppTimer::ServerQueryDestroy() {
    return QueryDestroyAll(&IStsService::ServerQueryDestroy, STS_PHASE_MAIN_COMPLETE_DESTROY);
}

int32_t CStsAppTimer::MainCompleteDestroy() {
    return Finish();
}

// The host's first IPv4 address, else its first address.
void StsMainTakeHostAddress() {
    // The chosen pointer refers into this list, which is why the address is copied into the state
    // before the function ends. With no local address the count stays as it was.
    TFArray<NetAddress> local;
    AddressGetLocalList(&local);
    const NetAddress* chosen = local.Count() ? &local[0] : nullptr;
    for (const NetAddress& address : local) {
        if (AddressIsIPv4(address)) {
            chosen = &address;
            break;
        }
    }
    if (chosen)
        StsAppSetAddresses(1, chosen);
}

// The executable's name without folder and extension, and in mode 3 the
// deployment that its folder's name reads as.
void StsMainReadExecutable() {
    StsMainState& state = StsMainGlobals();
    char16_t path[ENV_MAX_PATH];
    EnvGetExePath(arrsize(path), path);
    char16_t name[ENV_MAX_PATH];
    PathRemoveExtension(name, PathFindFileName(path), arrsize(name));
    StrUnicodeToUtf8(state.productName, name, arrsize(state.productName));
    if (state.mode != APPMODE_SERVER_DEPLOYMENT)
        return;
    char16_t folder[ENV_MAX_PATH];
    PathGetDirectory(folder, path, arrsize(folder));
    // Trailing slashes go first, so that the last path part is the folder's own name: "/srv/1234/"
    // becomes "/srv/1234" and the deployment 1234.
    for (unsigned length = StrLen(folder); length && folder[length - 1] == u'/'; --length)
        folder[length - 1] = 0;
    state.deployment = StrToUnsigned(PathFindFileName(folder));
}

// Back to "uninitialized" once shut-down has finished; the epoch stays.
void StsMainReset() {
    // Runs after the timer has stopped, so no phase is using the state. The old addresses stay in
    // their array, but a count of 0 hides them.
    StsMainState& state = StsMainGlobals();
    state.mode = APPMODE_UNINITIALIZED;
    state.stackIndex = 0;
    state.appIndex = 0;
    state.appName[0] = 0;
    state.productName[0] = 0;
    state.processId = 0;
    state.deployment = 0;
    state.productType = 0;
    state.portNumber = 0;
    state.addressCount = 0;
    state.services.Free();
    state.shuttingDown = false;
    state.shutdownTimeoutMs = STS_SHUTDOWN_TIMEOUT_MS;
}

// An identity value, asserting with `what` while it is unset.
uint32_t StsMainRequire(uint32_t value, const char* what) {
    // The value is still returned when the assertion lets execution go on, so callers may get 0.
    ASSERTMSG(value, what);
    return value;
}
const char* StsMainRequire(const char* text, const char* what) {
    ASSERTMSG(text[0], what);
    return text;
}

void StsMainRunTask(void* task) {
    static_cast<IStsTaskNotify*>(task)->Run();
}

}  // namespace

// Must come before StsMainStart, which reads the mode and runs the services. A second call without
// a shut-down between asserts and changes nothing. A null name is stored as empty, and StsAppName
// then asserts.
void StsMainInitialize(uint32_t stackIndex, const char* appName, uint32_t appIndex, uint32_t mode,
                       unsigned serviceCount, IStsService* const* services) {
    StsMainState& state = StsMainGlobals();
    ASSERTMSG(state.mode == APPMODE_UNINITIALIZED, "s_appMode == APPMODE_UNINITIALIZED");
    if (state.mode != APPMODE_UNINITIALIZED)
        return;
    state.stackIndex = stackIndex;
    StrCopy(state.appName, appName ? appName : "", arrsize(state.appName));
    state.appIndex = appIndex;
    state.mode = mode;
    for (unsigned i = 0; i < serviceCount; ++i)
        state.services.Add(StsMainService{services[i], false});
}

// The identity is filled in before the phases run, so services can read it in Start. The timer has
// to be running before Run sets its first call.
void StsMainStart() {
    StsMainState& state = StsMainGlobals();
    state.processId = static_cast<uint32_t>(getpid());
    if (!state.epoch)
        state.epoch = TimeGetSeconds();
    StsMainTakeHostAddress();
    StsMainReadExecutable();
    StsTimerStart();
    StsMainAppTimer().Run(STS_PHASE_MAIN_INITIALIZE_APP);
}

void StsMainInitializeConsole(const char* appName) {
    // With a count of 0 the null service list is never read.
    StsMainInitialize(1, appName, 1, APPMODE_CONSOLE_APPLICATION, 0, nullptr);
    StsMainStart();
}

void StsMainShutdownConsole() {
    ASSERTMSG(StsMainGlobals().mode == APPMODE_CONSOLE_APPLICATION,
              "s_appMode == APPMODE_CONSOLE_APPLICATION");
    StsMainShutdown();
}

// The steps depend on each other: the phases finish first, then the timer is cancelled and
// stopped, then the counters are written, and the state is cleared last. Finish wakes this thread
// from inside the callback, so the callback may still be running when Run returns.
void StsMainShutdown() {
    CStsAppTimer& appTimer = StsMainAppTimer();
    appTimer.Run(STS_PHASE_MAIN_START_CLEANUP);
    StsAddressMonitorsClose();
    // Returns once the last phase's call has returned.
    StsTimerCancel(&appTimer);
    StsTimerStop();
    StsPerfDump();
    StsMainReset();
}

void StsMainPostTask(IStsTaskNotify* task) {
    ASSERTMSG(task, "task");
    if (task)
        ThreadPoolPostSocketCallback(StsMainRunTask, task);
}

// Outside a shut-down the stored start time belongs to the start-up run, so the elapsed time would
// be the process's age; the flag keeps the check from using it.
void StsMainCheckShutdownTimeout() {
    if (StsMainGlobals().shuttingDown)
        StsMainAppTimer().CheckShutdownTimeout(0);
}

bool StsMainIsShuttingDown() {
    return StsMainGlobals().shuttingDown;
}

uint32_t StsAppMode() {
    return StsMainGlobals().mode;
}

uint32_t StsAppStackIndex() {
    return StsMainRequire(StsMainGlobals().stackIndex, "s_stackIndex");
}

const char* StsAppName() {
    return StsMainRequire(StsMainGlobals().appName, "s_appName[0]");
}

uint32_t StsAppIndex() {
    return StsMainRequire(StsMainGlobals().appIndex, "s_appIndex");
}

const char* StsAppProductName() {
    return StsMainRequire(StsMainGlobals().productName, "s_productName[0]");
}

uint32_t StsAppProcessId() {
    return StsMainRequire(StsMainGlobals().processId, "s_processId");
}

uint32_t StsAppEpoch() {
    return StsMainGlobals().epoch;
}

uint32_t StsAppDeployment() {
    return StsMainGlobals().deployment;
}

uint32_t StsAppProductType() {
    return StsMainGlobals().productType;
}

// Modes without ports may read 0 here; the assertion applies where a port is expected.
uint32_t StsAppPortNumber() {
    const uint32_t port = StsMainGlobals().portNumber;
    ASSERTMSG(port || !StsAppWithPorts(), "s_portNumber || !StsAppWithPorts()");
    return port;
}

uint32_t StsAppProgramId() {
    return Error::Posix::CrashReportGetProgramId();
}

unsigned StsAppAddressCount() {
    return StsMainGlobals().addressCount;
}

// With no address yet only the first assertion fires, and the index falls back to 0, which is
// still inside the fixed array. An index past the count also yields the first address.
const NetAddress& StsAppAddress(unsigned index) {
    const StsMainState& state = StsMainGlobals();
    ASSERTMSG(state.addressCount, "s_addresses.Count()");
    ASSERT(index < state.addressCount || !state.addressCount);
    return state.addresses[index < state.addressCount ? index : 0];
}

// Copies at most 16 addresses and drops the rest, so 20 given leave 16. A count of 0 keeps the
// present list instead of clearing it.
void StsAppSetAddresses(unsigned count, const NetAddress* addresses) {
    StsMainState& state = StsMainGlobals();
    if (!count)
        return;
    state.addressCount = count < STS_APP_ADDRESSES_MAX ? count : STS_APP_ADDRESSES_MAX;
    for (unsigned i = 0; i < state.addressCount; ++i)
        state.addresses[i] = addresses[i];
}

void StsAppSetProductType(uint32_t productType) {
    StsMainGlobals().productType = productType;
}

void StsAppSetPortNumber(uint32_t port) {
    StsMainGlobals().portNumber = port;
}

bool StsAppWithConfigFiles() {
    const uint32_t mode = StsMainGlobals().mode;
    return mode == APPMODE_SERVER || mode == APPMODE_SERVER_DEPLOYMENT ||
           mode == APPMODE_SERVER_SERVICE || mode == APPMODE_SERVER_NO_PORTS;
}

bool StsAppWithListeners() {
    return StsAppWithConfigFiles();
}

// Modes 2, 3 and 4 have ports; mode 6 reads configuration files but opens none.
bool StsAppWithPorts() {
    return StsAppWithConfigFiles() && StsMainGlobals().mode != APPMODE_SERVER_NO_PORTS;
}
