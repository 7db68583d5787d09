#pragma once
// The description of the player's machine that the client sends once to the
// authentication server: a little-endian record of 92 bytes (processor,
// memory, optical drive, graphics adapter). It is filled on first use and
// kept. Where each field comes from on Linux: docs/system-info.md.

#include <cstdint>

enum : unsigned {
    SYSINFO_RECORD_BYTES   = 92,
    SYSINFO_RECORD_VERSION = 3,
};

// Offsets of the record's fields; the Windows version, graphics adapter
// and DirectX fields stay 0 here.
enum : unsigned {
    SYSINFO_AT_VERSION      = 0,
    SYSINFO_AT_SIZE         = 2,
    SYSINFO_AT_PROCESSORS   = 4,
    SYSINFO_AT_FEATURES     = 6,
    SYSINFO_AT_MHZ          = 8,
    SYSINFO_AT_SIGNATURE    = 10,
    SYSINFO_AT_VENDOR       = 12,  // 12 characters, not terminated
    SYSINFO_AT_MEMORY_MB    = 26,
    SYSINFO_AT_FLAGS        = 28,
    SYSINFO_VENDOR_CHARS    = 12,
};

// Processor feature bits.
enum : uint16_t {
    SYSINFO_CPU_3DNOW = 0x001,  // AuthenticAMD only
    SYSINFO_CPU_CMOV  = 0x002,
    SYSINFO_CPU_EST   = 0x004,  // leaf 1 ECX bit 7
    SYSINFO_CPU_HTT   = 0x008,
    SYSINFO_CPU_MMX   = 0x010,
    SYSINFO_CPU_PSN   = 0x020,
    SYSINFO_CPU_SSE   = 0x040,
    SYSINFO_CPU_SSE2  = 0x080,
    SYSINFO_CPU_SSE3  = 0x100,
    SYSINFO_CPU_TSC   = 0x200,  // time-stamp counter: the clock is measured
};

// Record flags.
enum : uint32_t {
    SYSINFO_FLAG_MEMORY       = 0x2,  // the memory size is known
    SYSINFO_FLAG_DVD          = 0x4,  // a DVD drive was found
    SYSINFO_FLAG_PROBE_FAILED = 0x8,  // the drive probe failed
};

// What CPUID answers: leaf 0, leaf 1 and the extended leaf 0x80000001.
struct SystemInfoCpuId {
    bool available;  // the processor has CPUID
    uint32_t maxLeaf;
    char vendor[SYSINFO_VENDOR_CHARS];  // EBX, EDX, ECX of leaf 0
    uint32_t leaf1Eax;
    uint32_t leaf1Ecx;
    uint32_t leaf1Edx;
    uint32_t maxExtendedLeaf;
    uint32_t extended1Edx;
};

// What the record tells about the machine.
struct SystemInfoMachine {
    SystemInfoCpuId cpu;
    uint32_t processors;
    bool memoryKnown;
    uint64_t memoryBytes;
    bool driveProbed;  // false: the drive probe failed
    bool dvdFound;
};

SystemInfoCpuId SystemInfoReadCpuId();
// The record's feature bits; 0 without CPUID or without leaf 1.
uint16_t SystemInfoCpuFeatures(const SystemInfoCpuId& cpu);
// Waits for the millisecond tick to change, then counts time-stamp cycles
// over at least 100 ms of ticks and answers the clock in MHz.
uint32_t SystemInfoCpuSpeed();
// (cycles + 100 x ms) / (1000 x ms); 0 for no time.
uint32_t SystemInfoMhz(uint64_t cycles, uint32_t elapsedMs);

// Whether the optical drives include one that reads DVDs; false when the
// drives could not be probed.
bool SystemInfoHasDvd(bool* dvdFound);
// The same from the kernel's optical drive table at path; a missing table
// means that there is no optical drive.
bool SystemInfoHasDvdIn(const char* path, bool* dvdFound);
// Whether the table's text shows a drive that reads DVDs.
bool SystemInfoTextShowsDvd(const char* text);

// Reads the machine; the clock is not measured here.
SystemInfoMachine SystemInfoGather();

// Writes the record; the clock is measured with cpuSpeed only when the
// processor has a time-stamp counter.
using FSystemInfoSpeed = uint32_t (*)();
void SystemInfoEncode(const SystemInfoMachine& machine, FSystemInfoSpeed cpuSpeed,
                      uint8_t record[SYSINFO_RECORD_BYTES]);
// Reads and measures this machine and writes the record.
void SystemInfoFill(uint8_t record[SYSINFO_RECORD_BYTES]);
// This machine's record, filled on the first call and kept; callable from
// any thread.
const uint8_t* SystemInfoGetRecord();
