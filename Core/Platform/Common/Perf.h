#pragma once
// Platform counters, profiler zones and processor features.

#include <cstdint>

// Platform counters: 32-bit signed values kept by the threads, pools, files
// and sockets and read by diagnostic views.
enum : unsigned {
    PERF_THREADS_LIVE                  = 0,
    PERF_THREADS_STARTED               = 1,
    PERF_SOCKET_BYTES_WRITING          = 2,
    PERF_SOCKET_BYTES_QUEUED           = 3,
    PERF_SOCKETS_LIVE                  = 4,
    PERF_SOCKETS_ACCEPTED              = 5,
    PERF_CONNECTS_PENDING              = 6,
    PERF_CONNECTS_STARTED              = 7,
    PERF_SOCKETS_DROPPED_BACKLOG       = 8,
    PERF_COMPUTE_THREADS_LIVE          = 9,
    PERF_COMPUTE_THREADS_STARTED       = 10,
    PERF_COMPUTE_THREADS_BUSY          = 11,
    PERF_COMPUTE_THREADS_BUSY_MAX      = 12,  // most busy within the last 60 s
    PERF_COMPUTE_COMPLETIONS           = 13,  // in the last second
    PERF_WORKER_PROC_LONGEST_MS        = 14,  // longest pass of the last second
    PERF_SOCKET_THREADS_LIVE           = 15,
    PERF_SOCKET_THREADS_STARTED        = 16,
    PERF_SOCKET_COMPLETIONS            = 17,
    PERF_FILE_THREADS_LIVE             = 18,
    PERF_FILE_THREADS_STARTED          = 19,
    PERF_FILE_COMPLETIONS              = 20,
    PERF_FILE_BYTES_READING            = 21,
    PERF_FILE_BYTES_WRITING            = 22,
    PERF_FILES_ASYNC_OPEN              = 23,
    PERF_ADDRESS_LOOKUPS_PENDING       = 24,
    PERF_ADDRESS_LOOKUPS_STARTED       = 25,
    PERF_FILE_READS_PENDING            = 26,
    PERF_FILE_WRITES_PENDING           = 27,
    PERF_COMPUTE_CALLBACKS_PENDING     = 28,
    PERF_SOCKET_CALLBACKS_PENDING      = 29,
    PERF_VIRTUAL_MEMORY_TOTAL_MB       = 30,  // read live
    PERF_VIRTUAL_MEMORY_USED_MB        = 31,  // read live
    PERF_SOCKETS_ACCEPTED_IPV6         = 32,
    PERF_SOCKET_BYTES_SENT             = 33,
    PERF_SOCKET_BYTES_RECEIVED         = 34,
    PERF_COUNTERS                      = 35
};

// Every form asserts that the id is below PERF_COUNTERS; PerfGet answers 0
// for an id out of range.
void PerfSet(unsigned perf, int32_t value);
void PerfIncrement(unsigned perf);
void PerfDecrement(unsigned perf);
void PerfAdd(unsigned perf, int32_t value);
void PerfSubtract(unsigned perf, int32_t value);
int32_t PerfGet(unsigned perf);

// Virtual address space in MiB, rounded to the nearest: the limit of the
// process (RLIMIT_AS, 128 TiB when unlimited) and the part in use (VmSize).
int32_t PerfRoundToMiB(uint64_t bytes);

// Profiler zones and records. They reach an outside profiler only when
// telemetry is enabled and a profiler context is installed; no context is
// ever installed here, so every call returns at once. Zone categories are
// 0 to 2.
void TelemetryZoneEnter(unsigned category, const char* format, ...);
void TelemetryZoneLeave();

// A zone of category 0 for the life of the object.
class CTelemetryZone {
public:
    explicit CTelemetryZone(const char* name) { TelemetryZoneEnter(0, "%s", name); }
    ~CTelemetryZone() { TelemetryZoneLeave(); }
    CTelemetryZone(const CTelemetryZone&) = delete;
    CTelemetryZone& operator=(const CTelemetryZone&) = delete;
};
// A free-form profiler message.
void TelemetryMessage(const char* format, ...);
// A byte-count sample "BandwidthSent".
void TelemetryBandwidthSent(uint32_t bytes);
// A message sent on a message channel (sub-type -1 when it has none).
void TelemetryMessageSent(uint32_t channel, uint32_t msgId, uint32_t bytes, int subType);
// Command records tagged with the calling thread.
void TelemetryCommandBegin();
void TelemetryCommandEnd();
// Whether zones and records reach a profiler.
bool TelemetryIsActive();

// Processor feature bits.
enum : uint32_t {
    CPU_FEATURE_MMX       = 0x001,
    CPU_FEATURE_SSE       = 0x002,
    CPU_FEATURE_SSE2      = 0x004,
    CPU_FEATURE_SSE3      = 0x008,
    CPU_FEATURE_3DNOW     = 0x010,  // AuthenticAMD only
    CPU_FEATURE_3DNOW_EXT = 0x020,  // AuthenticAMD only
    CPU_FEATURE_SSSE3     = 0x040,
    CPU_FEATURE_SSE4A     = 0x080,  // AuthenticAMD only
    CPU_FEATURE_SSE41     = 0x100,
    CPU_FEATURE_SSE42     = 0x200,
    CPU_FEATURE_POPCNT    = 0x400,
    CPU_FEATURE_XOP       = 0x800,  // AuthenticAMD only
    CPU_FEATURE_AES       = 0x1000,  // AES instructions; tested by itself
    CPU_FEATURE_AVX2      = 0x2000,  // AVX2 with the system saving its registers; tested by itself
};

// What the processor answers to CPUID: leaf 0 (vendor, highest leaf), leaf 1
// and the extended leaves 0x80000000 and 0x80000001.
struct CpuIdInfo {
    bool available;          // the processor has CPUID
    char vendor[13];         // terminated
    uint32_t maxLeaf;
    uint32_t leaf1Ecx;
    uint32_t leaf1Edx;
    uint32_t maxExtendedLeaf;
    uint32_t extended1Ecx;
    uint32_t extended1Edx;
    uint32_t leaf7Ebx;       // leaf 7, subleaf 0
    uint64_t xcr0;           // register state the system saves (XGETBV 0), 0 without OSXSAVE
};

// The feature bits of one CPUID answer. The standard features are taken in
// order and the first one missing ends them; the AES bit stands alone.
uint32_t CpuFeaturesFromCpuId(const CpuIdInfo& info);

// The running processor's feature bits, computed on first use.
uint32_t CpuGetFeatures();
