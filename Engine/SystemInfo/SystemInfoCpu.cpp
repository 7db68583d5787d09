#include "Engine/SystemInfo/SystemInfo.h"

#include "Core/Platform/Common/Time.h"

#include <cstring>
#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

namespace {

constexpr uint32_t kSysInfoExtendedLeaf1 = 0x80000001;
constexpr uint32_t kSysInfoMeasureMs = 100;

struct SystemInfoFeatureBit {
    uint16_t feature;
    bool inEdx;  // else ECX of leaf 1
    uint8_t bit;
};

constexpr SystemInfoFeatureBit s_sysInfoFeatureBits[] = {
    {SYSINFO_CPU_CMOV, true, 15}, {SYSINFO_CPU_EST, false, 7},  {SYSINFO_CPU_HTT, true, 28},
    {SYSINFO_CPU_MMX, true, 23},  {SYSINFO_CPU_PSN, true, 18},  {SYSINFO_CPU_SSE, true, 25},
    {SYSINFO_CPU_SSE2, true, 26}, {SYSINFO_CPU_SSE3, false, 0}, {SYSINFO_CPU_TSC, true, 4},
};

bool SystemInfoHas3dNow(const SystemInfoCpuId& cpu) {
    return !std::memcmp(cpu.vendor, "AuthenticAMD", SYSINFO_VENDOR_CHARS) &&
           cpu.maxExtendedLeaf >= kSysInfoExtendedLeaf1 && (cpu.extended1Edx >> 31);
}

uint64_t SystemInfoReadCycles() {
#if defined(__i386__) || defined(__x86_64__)
    return __rdtsc();
#else
    return 0;
#endif
}

}  // namespace

SystemInfoCpuId SystemInfoReadCpuId() {
    SystemInfoCpuId cpu{};
#if defined(__i386__) || defined(__x86_64__)
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Answers 0 when the flags register's ID bit cannot be toggled.
    cpu.maxLeaf = __get_cpuid_max(0, &ebx);
    cpu.available = cpu.maxLeaf != 0 || ebx != 0;
    if (!cpu.available)
        return cpu;
    __cpuid(0, eax, ebx, ecx, edx);
    const uint32_t vendor[3] = {ebx, edx, ecx};
    static_assert(sizeof(vendor) == SYSINFO_VENDOR_CHARS);
    std::memcpy(cpu.vendor, vendor, sizeof(vendor));
    if (cpu.maxLeaf >= 1)
        __cpuid(1, cpu.leaf1Eax, ebx, cpu.leaf1Ecx, cpu.leaf1Edx);
    cpu.maxExtendedLeaf = __get_cpuid_max(0x80000000, nullptr);
    if (cpu.maxExtendedLeaf >= kSysInfoExtendedLeaf1)
        __cpuid(kSysInfoExtendedLeaf1, eax, ebx, ecx, cpu.extended1Edx);
#endif
    return cpu;
}

uint16_t SystemInfoCpuFeatures(const SystemInfoCpuId& cpu) {
    if (!cpu.available || cpu.maxLeaf < 1)
        return 0;
    uint16_t features = SystemInfoHas3dNow(cpu) ? uint16_t(SYSINFO_CPU_3DNOW) : uint16_t(0);
    for (const SystemInfoFeatureBit& bit : s_sysInfoFeatureBits) {
        if (((bit.inEdx ? cpu.leaf1Edx : cpu.leaf1Ecx) >> bit.bit) & 1)
            features |= bit.feature;
    }
    return features;
}

uint32_t SystemInfoMhz(uint64_t cycles, uint32_t elapsedMs) {
    if (!elapsedMs)
        return 0;
    return uint32_t((cycles + 100 * uint64_t(elapsedMs)) / (1000 * uint64_t(elapsedMs)));
}

// An unprivileged process cannot raise its priority on Linux, so the
// measurement runs at the caller's.
uint32_t SystemInfoCpuSpeed() {
    const uint32_t previous = TimeGetMs();
    uint32_t start;
    while ((start = TimeGetMs()) == previous) {
    }
    const uint64_t startCycles = SystemInfoReadCycles();
    uint32_t now;
    while ((now = TimeGetMs()) - start < kSysInfoMeasureMs) {
    }
    return SystemInfoMhz(SystemInfoReadCycles() - startCycles, now - start);
}
