#include "Engine/SystemInfo/SystemInfo.h"

#include <cstring>
#include <sys/sysinfo.h>

namespace {

constexpr uint64_t kSysInfoHalfMegabyte = 0x80000;

struct SystemInfoRecord {
    uint8_t bytes[SYSINFO_RECORD_BYTES];
};

uint16_t SystemInfoSaturate16(uint64_t value) {
    return value > 0xFFFF ? 0xFFFF : uint16_t(value);
}

void SystemInfoPut16(uint8_t* at, uint16_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void SystemInfoPut32(uint8_t* at, uint32_t value) {
    SystemInfoPut16(at, uint16_t(value));
    SystemInfoPut16(at + 2, uint16_t(value >> 16));
}

uint32_t SystemInfoFlags(const SystemInfoMachine& machine) {
    uint32_t flags = machine.memoryKnown ? uint32_t(SYSINFO_FLAG_MEMORY) : 0;
    if (!machine.driveProbed)
        flags |= SYSINFO_FLAG_PROBE_FAILED;
    else if (machine.dvdFound)
        flags |= SYSINFO_FLAG_DVD;
    return flags;
}

void SystemInfoEncodeCpu(const SystemInfoCpuId& cpu, FSystemInfoSpeed cpuSpeed, uint8_t* record) {
    if (!cpu.available)
        return;
    std::memcpy(record + SYSINFO_AT_VENDOR, cpu.vendor, SYSINFO_VENDOR_CHARS);
    if (cpu.maxLeaf < 1)
        return;
    const uint16_t features = SystemInfoCpuFeatures(cpu);
    SystemInfoPut16(record + SYSINFO_AT_FEATURES, features);
    if (features & SYSINFO_CPU_TSC)
        SystemInfoPut16(record + SYSINFO_AT_MHZ, SystemInfoSaturate16(cpuSpeed()));
    SystemInfoPut16(record + SYSINFO_AT_SIGNATURE, uint16_t(cpu.leaf1Eax & 0xFFF));
}

}  // namespace

SystemInfoMachine SystemInfoGather() {
    SystemInfoMachine machine{};
    machine.cpu = SystemInfoReadCpuId();
    machine.processors = uint32_t(get_nprocs());
    struct sysinfo system;
    machine.memoryKnown = !sysinfo(&system);
    if (machine.memoryKnown)
        machine.memoryBytes = uint64_t(system.totalram) * (system.mem_unit ? system.mem_unit : 1);
    machine.driveProbed = SystemInfoHasDvd(&machine.dvdFound);
    return machine;
}

void SystemInfoEncode(const SystemInfoMachine& machine, FSystemInfoSpeed cpuSpeed,
                      uint8_t record[SYSINFO_RECORD_BYTES]) {
    std::memset(record, 0, SYSINFO_RECORD_BYTES);
    record[SYSINFO_AT_VERSION] = SYSINFO_RECORD_VERSION;
    SystemInfoPut16(record + SYSINFO_AT_SIZE, SYSINFO_RECORD_BYTES);
    record[SYSINFO_AT_PROCESSORS] = uint8_t(machine.processors);
    SystemInfoEncodeCpu(machine.cpu, cpuSpeed, record);
    if (machine.memoryKnown) {
        SystemInfoPut16(record + SYSINFO_AT_MEMORY_MB,
                        SystemInfoSaturate16((machine.memoryBytes + kSysInfoHalfMegabyte) >> 20));
    }
    SystemInfoPut32(record + SYSINFO_AT_FLAGS, SystemInfoFlags(machine));
}

void SystemInfoFill(uint8_t record[SYSINFO_RECORD_BYTES]) {
    SystemInfoEncode(SystemInfoGather(), SystemInfoCpuSpeed, record);
}

const uint8_t* SystemInfoGetRecord() {
    static const SystemInfoRecord s_record = [] {
        SystemInfoRecord record;
        SystemInfoFill(record.bytes);
        return record;
    }();
    return s_record.bytes;
}
