// Platform counters, profiler zones and processor features.

#include "Core/Platform/Common/Perf.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Sync.h"

#include <atomic>
#include <cstdio>
#include <sys/resource.h>
#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

volatile int32_t s_perfs[PERF_COUNTERS];

// Address space of a process whose limit is unlimited: the user half of
// the 48-bit address space.
constexpr uint64_t PERF_ADDRESS_SPACE_BYTES = uint64_t(128) << 40;

uint64_t PerfAddressSpaceLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) || limit.rlim_cur == RLIM_INFINITY)
        return PERF_ADDRESS_SPACE_BYTES;
    return limit.rlim_cur;
}

// VmSize of /proc/self/status; 0 when it cannot be read.
uint64_t PerfAddressSpaceUsed() {
    FILE* file = fopen("/proc/self/status", "re");
    if (!file)
        return 0;
    char line[256];
    uint64_t bytes = 0;
    while (fgets(line, sizeof(line), file)) {
        if (!StrCmp(line, "VmSize:", 7)) {
            bytes = StrToUnsigned64(line + 7) * 1024;
            break;
        }
    }
    fclose(file);
    return bytes;
}

// Telemetry reaches a profiler when flag bit 1 is set, bits 0 and 3 are
// clear and a profiler context is installed; none ever is.
enum : uint32_t {
    TELEMETRY_FLAG_DISABLED = 0x1,
    TELEMETRY_FLAG_ENABLED  = 0x2,
    TELEMETRY_FLAG_PAUSED   = 0x8,
};
std::atomic<uint32_t> s_telemetryFlags{0};
std::atomic<void*> s_telemetryContext{nullptr};

// Leaf-1 feature bits in the order they are tested; the first one missing
// ends the standard features.
struct CpuFeatureBit {
    uint32_t feature;
    bool inEdx;
    unsigned bit;
};
constexpr CpuFeatureBit s_cpuStandardBits[] = {
    {CPU_FEATURE_MMX, true, 23},     {CPU_FEATURE_SSE, true, 25},
    {CPU_FEATURE_SSE2, true, 26},    {CPU_FEATURE_SSE3, false, 0},
    {CPU_FEATURE_SSSE3, false, 9},   {CPU_FEATURE_SSE41, false, 19},
    {CPU_FEATURE_SSE42, false, 20},  {CPU_FEATURE_POPCNT, false, 23},
};
// Extended-leaf bits of AuthenticAMD processors, each tested by itself.
constexpr CpuFeatureBit s_cpuAmdBits[] = {
    {CPU_FEATURE_SSE4A, false, 6},
    {CPU_FEATURE_XOP, false, 11},
    {CPU_FEATURE_3DNOW, true, 31},
    {CPU_FEATURE_3DNOW_EXT, true, 30},
};
// Leaf-1 bit of the AES instructions, tested by itself.
constexpr CpuFeatureBit s_cpuAesBit = {CPU_FEATURE_AES, false, 25};
constexpr uint32_t CPU_EXTENDED_LEAF_1 = 0x80000001;
// AVX2: leaf-7 EBX bit 5, with AVX and OSXSAVE in leaf 1 and the SSE and
// AVX register state enabled by the system.
constexpr uint32_t CPU_LEAF1_ECX_OSXSAVE = 1u << 27;
constexpr uint32_t CPU_LEAF1_ECX_OSXSAVE_AVX = CPU_LEAF1_ECX_OSXSAVE | (1u << 28);
constexpr uint32_t CPU_LEAF7_EBX_AVX2 = 1u << 5;
constexpr uint64_t CPU_XCR0_SSE_AVX = 0x6;

// Computed on first use; racing first callers compute the same bits.
std::atomic<uint32_t> s_cpuFeatures{0};
std::atomic<bool> s_cpuFeaturesKnown{false};

bool CpuHasBit(const CpuFeatureBit& bit, uint32_t ecx, uint32_t edx) {
    return ((bit.inEdx ? edx : ecx) >> bit.bit) & 1;
}

CpuIdInfo CpuReadId() {
    CpuIdInfo info{};
#if defined(__i386__) || defined(__x86_64__)
    uint32_t ebx = 0, ecx = 0, edx = 0;
    // Answers 0 when the flags register's ID bit cannot be toggled.
    info.maxLeaf = __get_cpuid_max(0, &ebx);
    info.available = info.maxLeaf != 0 || ebx != 0;
    if (!info.available)
        return info;
    uint32_t eax = 0;
    __cpuid(0, eax, ebx, ecx, edx);
    const uint32_t vendor[3] = {ebx, edx, ecx};
    static_assert(sizeof(vendor) == 12);
    __builtin_memcpy(info.vendor, vendor, sizeof(vendor));
    if (info.maxLeaf >= 1)
        __cpuid(1, eax, ebx, info.leaf1Ecx, info.leaf1Edx);
    if (info.maxLeaf >= 7)
        __cpuid_count(7, 0, eax, info.leaf7Ebx, ecx, edx);
    if (info.leaf1Ecx & CPU_LEAF1_ECX_OSXSAVE) {
        uint32_t low = 0, high = 0;
        __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        info.xcr0 = uint64_t(high) << 32 | low;
    }
    info.maxExtendedLeaf = __get_cpuid_max(0x80000000, nullptr);
    if (info.maxExtendedLeaf >= CPU_EXTENDED_LEAF_1)
        __cpuid(CPU_EXTENDED_LEAF_1, eax, ebx, info.extended1Ecx, info.extended1Edx);
#endif
    return info;
}

}  // namespace

void PerfSet(unsigned perf, int32_t value) {
    ASSERT(perf < arrsize(s_perfs));
    if (perf < arrsize(s_perfs))
        AtomicSet(&s_perfs[perf], value);
}

void PerfIncrement(unsigned perf) {
    ASSERT(perf < arrsize(s_perfs));
    if (perf < arrsize(s_perfs))
        AtomicIncrement(&s_perfs[perf]);
}

void PerfDecrement(unsigned perf) {
    ASSERT(perf < arrsize(s_perfs));
    if (perf < arrsize(s_perfs))
        AtomicDecrement(&s_perfs[perf]);
}

void PerfAdd(unsigned perf, int32_t value) {
    ASSERT(perf < arrsize(s_perfs));
    if (perf < arrsize(s_perfs))
        AtomicAdd(&s_perfs[perf], value);
}

void PerfSubtract(unsigned perf, int32_t value) {
    ASSERT(perf < arrsize(s_perfs));
    if (perf < arrsize(s_perfs))
        AtomicAdd(&s_perfs[perf], -value);
}

int32_t PerfRoundToMiB(uint64_t bytes) {
    return static_cast<int32_t>((bytes + 0x80000) >> 20);
}

int32_t PerfGet(unsigned perf) {
    ASSERT(perf < arrsize(s_perfs));
    switch (perf) {
        case PERF_VIRTUAL_MEMORY_TOTAL_MB:
            return PerfRoundToMiB(PerfAddressSpaceLimit());
        case PERF_VIRTUAL_MEMORY_USED_MB:
            return PerfRoundToMiB(PerfAddressSpaceUsed());
        default:
            return perf < arrsize(s_perfs) ? s_perfs[perf] : 0;
    }
}

bool TelemetryIsActive() {
    const uint32_t flags = s_telemetryFlags.load();
    return (flags & TELEMETRY_FLAG_ENABLED) &&
           !(flags & (TELEMETRY_FLAG_DISABLED | TELEMETRY_FLAG_PAUSED)) &&
           s_telemetryContext.load();
}

// Zones and records go to the profiler context only while TelemetryIsActive;
// with no context ever installed they return at once.
void TelemetryZoneEnter(unsigned, const char*, ...) {}
void TelemetryZoneLeave() {}
void TelemetryMessage(const char*, ...) {}
void TelemetryBandwidthSent(uint32_t) {}
void TelemetryMessageSent(uint32_t, uint32_t, uint32_t, int) {}
void TelemetryCommandBegin() {}
void TelemetryCommandEnd() {}

uint32_t CpuFeaturesFromCpuId(const CpuIdInfo& info) {
    if (!info.available)
        return 0;
    uint32_t features = 0;
    if (info.maxLeaf >= 1) {
        features |= CPU_FEATURE_SSE;
        for (const CpuFeatureBit& bit : s_cpuStandardBits) {
            if (!CpuHasBit(bit, info.leaf1Ecx, info.leaf1Edx))
                break;
            features |= bit.feature;
        }
        if (CpuHasBit(s_cpuAesBit, info.leaf1Ecx, info.leaf1Edx))
            features |= s_cpuAesBit.feature;
        if (info.maxLeaf >= 7 && (info.leaf1Ecx & CPU_LEAF1_ECX_OSXSAVE_AVX) == CPU_LEAF1_ECX_OSXSAVE_AVX &&
            (info.leaf7Ebx & CPU_LEAF7_EBX_AVX2) && (info.xcr0 & CPU_XCR0_SSE_AVX) == CPU_XCR0_SSE_AVX)
            features |= CPU_FEATURE_AVX2;
    }
    if (!StrCmp(info.vendor, "AuthenticAMD") && info.maxExtendedLeaf >= CPU_EXTENDED_LEAF_1) {
        for (const CpuFeatureBit& bit : s_cpuAmdBits) {
            if (CpuHasBit(bit, info.extended1Ecx, info.extended1Edx))
                features |= bit.feature;
        }
    }
    return features;
}

uint32_t CpuGetFeatures() {
    if (!s_cpuFeaturesKnown.load()) {
        s_cpuFeatures.store(CpuFeaturesFromCpuId(CpuReadId()));
        s_cpuFeaturesKnown.store(true);
    }
    return s_cpuFeatures.load();
}
