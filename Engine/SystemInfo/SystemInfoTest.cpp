#include "Engine/SystemInfo/SystemInfo.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>
#include <vector>

namespace {

using SystemInfoBytes = std::vector<uint8_t>;

int s_sysInfoTestSpeedCalls = 0;
uint32_t s_sysInfoTestSpeed = 3600;
uint32_t SystemInfoTestSpeed() {
    ++s_sysInfoTestSpeedCalls;
    return s_sysInfoTestSpeed;
}

SystemInfoCpuId SystemInfoTestCpu(const char* vendor, uint32_t ecx, uint32_t edx) {
    SystemInfoCpuId cpu{};
    cpu.available = true;
    cpu.maxLeaf = 0xD;
    std::memcpy(cpu.vendor, vendor, SYSINFO_VENDOR_CHARS);
    cpu.leaf1Eax = 0x00A20F12;
    cpu.leaf1Ecx = ecx;
    cpu.leaf1Edx = edx;
    cpu.maxExtendedLeaf = 0x80000008;
    return cpu;
}

// Leaf 1 bits of every feature the record names.
constexpr uint32_t kSysInfoTestAllEcx = (1u << 0) | (1u << 7);
constexpr uint32_t kSysInfoTestAllEdx =
    (1u << 4) | (1u << 15) | (1u << 18) | (1u << 23) | (1u << 25) | (1u << 26) | (1u << 28);

SystemInfoMachine SystemInfoTestMachine() {
    SystemInfoMachine machine{};
    machine.cpu = SystemInfoTestCpu("AuthenticAMD", kSysInfoTestAllEcx, kSysInfoTestAllEdx);
    machine.cpu.extended1Edx = 1u << 31;
    machine.processors = 0x104;
    machine.memoryKnown = true;
    machine.memoryBytes = (uint64_t(16) << 30) + 0x7FFFF;
    machine.driveProbed = true;
    machine.dvdFound = true;
    return machine;
}

SystemInfoBytes SystemInfoTestEncode(const SystemInfoMachine& machine) {
    s_sysInfoTestSpeedCalls = 0;
    SystemInfoBytes record(SYSINFO_RECORD_BYTES, 0xEE);
    SystemInfoEncode(machine, SystemInfoTestSpeed, record.data());
    return record;
}

uint32_t SystemInfoTestRead(const SystemInfoBytes& record, unsigned at, unsigned bytes) {
    uint32_t value = 0;
    for (unsigned i = bytes; i-- > 0;)
        value = value << 8 | record[at + i];
    return value;
}

}  // namespace

TEST(SystemInfoTest, TheRecordIsLaidOutByteForByte) {
    const SystemInfoBytes record = SystemInfoTestEncode(SystemInfoTestMachine());
    SystemInfoBytes expected(SYSINFO_RECORD_BYTES, 0);
    const uint8_t head[] = {
        3, 0, 92, 0,          // version, reserved, size
        0x04, 0,              // low byte of 260 processors, reserved
        0xFF, 0x03,           // every feature bit
        0x10, 0x0E,           // 3,600 MHz
        0x12, 0x0F,           // signature: family, model, stepping
        'A', 'u', 't', 'h', 'e', 'n', 't', 'i', 'c', 'A', 'M', 'D',
        0, 0,                 // Windows version
        0x00, 0x40,           // 16,384 MB
        0x06, 0, 0, 0,        // memory size present, DVD found
    };
    std::memcpy(expected.data(), head, sizeof(head));
    EXPECT_EQ(record, expected);
    EXPECT_EQ(s_sysInfoTestSpeedCalls, 1);
}

TEST(SystemInfoTest, FeatureBitsFollowCpuid) {
    struct Case {
        const char* what;
        SystemInfoCpuId cpu;
        uint16_t features;
    };
    SystemInfoCpuId amd = SystemInfoTestCpu("AuthenticAMD", 0, 0);
    amd.extended1Edx = 1u << 31;
    SystemInfoCpuId intel = amd;
    std::memcpy(intel.vendor, "GenuineIntel", SYSINFO_VENDOR_CHARS);
    SystemInfoCpuId amdWithoutExtendedLeaf = amd;
    amdWithoutExtendedLeaf.maxExtendedLeaf = 0x80000000;
    SystemInfoCpuId noLeaf1 = SystemInfoTestCpu("AuthenticAMD", kSysInfoTestAllEcx, kSysInfoTestAllEdx);
    noLeaf1.maxLeaf = 0;
    SystemInfoCpuId noCpuid = SystemInfoTestCpu("AuthenticAMD", kSysInfoTestAllEcx, kSysInfoTestAllEdx);
    noCpuid.available = false;
    const Case cases[] = {
        {"none", SystemInfoTestCpu("GenuineIntel", 0, 0), 0},
        {"all", SystemInfoTestCpu("GenuineIntel", kSysInfoTestAllEcx, kSysInfoTestAllEdx), 0x3FE},
        {"cmov", SystemInfoTestCpu("GenuineIntel", 0, 1u << 15), SYSINFO_CPU_CMOV},
        {"ecx bit 7", SystemInfoTestCpu("GenuineIntel", 1u << 7, 0), SYSINFO_CPU_EST},
        {"htt", SystemInfoTestCpu("GenuineIntel", 0, 1u << 28), SYSINFO_CPU_HTT},
        {"mmx", SystemInfoTestCpu("GenuineIntel", 0, 1u << 23), SYSINFO_CPU_MMX},
        {"psn", SystemInfoTestCpu("GenuineIntel", 0, 1u << 18), SYSINFO_CPU_PSN},
        {"sse", SystemInfoTestCpu("GenuineIntel", 0, 1u << 25), SYSINFO_CPU_SSE},
        {"sse2", SystemInfoTestCpu("GenuineIntel", 0, 1u << 26), SYSINFO_CPU_SSE2},
        {"sse3", SystemInfoTestCpu("GenuineIntel", 1u << 0, 0), SYSINFO_CPU_SSE3},
        {"tsc", SystemInfoTestCpu("GenuineIntel", 0, 1u << 4), SYSINFO_CPU_TSC},
        {"other bits", SystemInfoTestCpu("GenuineIntel", ~kSysInfoTestAllEcx, ~kSysInfoTestAllEdx), 0},
        {"3DNow!", amd, SYSINFO_CPU_3DNOW},
        {"3DNow! bit of another vendor", intel, 0},
        {"3DNow! bit beyond the extended leaves", amdWithoutExtendedLeaf, 0},
        {"no leaf 1", noLeaf1, 0},
        {"no cpuid", noCpuid, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemInfoCpuFeatures(c.cpu), c.features) << c.what;
}

TEST(SystemInfoTest, AProcessorWithoutCpuidOrLeaf1FillsLess) {
    SystemInfoMachine machine = SystemInfoTestMachine();
    machine.cpu.maxLeaf = 0;
    SystemInfoBytes record = SystemInfoTestEncode(machine);
    EXPECT_EQ(std::string(record.begin() + SYSINFO_AT_VENDOR, record.begin() + SYSINFO_AT_VENDOR + 12),
              "AuthenticAMD");
    EXPECT_EQ(SystemInfoTestRead(record, SYSINFO_AT_FEATURES, 6), 0u);  // features, clock, signature
    EXPECT_EQ(s_sysInfoTestSpeedCalls, 0);

    machine.cpu.available = false;
    record = SystemInfoTestEncode(machine);
    EXPECT_EQ(SystemInfoBytes(record.begin() + SYSINFO_AT_FEATURES, record.begin() + SYSINFO_AT_VENDOR + 12),
              SystemInfoBytes(18, 0));
}

TEST(SystemInfoTest, TheClockIsMeasuredOnlyWithATimeStampCounter) {
    struct Case {
        uint32_t edx;
        uint32_t measured;
        int calls;
        uint32_t mhz;
    };
    const Case cases[] = {
        {1u << 4, 3600, 1, 3600},
        {1u << 4, 70000, 1, 0xFFFF},
        {kSysInfoTestAllEdx & ~(1u << 4), 3600, 0, 0},
    };
    for (const Case& c : cases) {
        SystemInfoMachine machine = SystemInfoTestMachine();
        machine.cpu.leaf1Edx = c.edx;
        s_sysInfoTestSpeed = c.measured;
        const SystemInfoBytes record = SystemInfoTestEncode(machine);
        EXPECT_EQ(s_sysInfoTestSpeedCalls, c.calls) << c.edx;
        EXPECT_EQ(SystemInfoTestRead(record, SYSINFO_AT_MHZ, 2), c.mhz) << c.edx;
    }
    s_sysInfoTestSpeed = 3600;
}

TEST(SystemInfoTest, MhzRoundsUpOnlyFromNineTenths) {
    struct Case {
        uint64_t cycles;
        uint32_t ms;
        uint32_t mhz;
    };
    const Case cases[] = {
        {360000000, 100, 3600},
        {359989999, 100, 3599},  // 3,599.89999
        {359990000, 100, 3600},  // 3,599.9
        {720000000, 200, 3600},
        {123, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemInfoMhz(c.cycles, c.ms), c.mhz) << c.cycles << " / " << c.ms;
}

TEST(SystemInfoTest, MemoryIsInRoundedMegabytes) {
    struct Case {
        bool known;
        uint64_t bytes;
        uint32_t megabytes;
        uint32_t flags;
    };
    const Case cases[] = {
        {true, 0x7FFFF, 0, SYSINFO_FLAG_MEMORY},
        {true, 0x80000, 1, SYSINFO_FLAG_MEMORY},
        {true, (uint64_t(3) << 30) - 0x80001, 3071, SYSINFO_FLAG_MEMORY},
        {true, (uint64_t(3) << 30) - 0x80000, 3072, SYSINFO_FLAG_MEMORY},
        {true, uint64_t(64) << 30, 0xFFFF, SYSINFO_FLAG_MEMORY},  // more than the field holds
        {false, uint64_t(1) << 30, 0, 0},
    };
    for (const Case& c : cases) {
        SystemInfoMachine machine = SystemInfoTestMachine();
        machine.memoryKnown = c.known;
        machine.memoryBytes = c.bytes;
        machine.dvdFound = false;
        const SystemInfoBytes record = SystemInfoTestEncode(machine);
        EXPECT_EQ(SystemInfoTestRead(record, SYSINFO_AT_MEMORY_MB, 2), c.megabytes) << c.bytes;
        EXPECT_EQ(SystemInfoTestRead(record, SYSINFO_AT_FLAGS, 4), c.flags) << c.bytes;
    }
}

TEST(SystemInfoTest, DriveFlagsTellTheProbesOutcome) {
    struct Case {
        bool probed;
        bool dvd;
        uint32_t flags;
    };
    const Case cases[] = {
        {true, false, SYSINFO_FLAG_MEMORY},
        {true, true, SYSINFO_FLAG_MEMORY | SYSINFO_FLAG_DVD},
        {false, false, SYSINFO_FLAG_MEMORY | SYSINFO_FLAG_PROBE_FAILED},
    };
    for (const Case& c : cases) {
        SystemInfoMachine machine = SystemInfoTestMachine();
        machine.driveProbed = c.probed;
        machine.dvdFound = c.dvd;
        EXPECT_EQ(SystemInfoTestRead(SystemInfoTestEncode(machine), SYSINFO_AT_FLAGS, 4), c.flags)
            << c.probed << c.dvd;
    }
}

TEST(SystemInfoTest, TheDriveTableShowsADvdDrive) {
    const char* head = "CD-ROM information, Id: cdrom.c 3.20 2003/12/17\n\ndrive name:\t\tsr1\tsr0\n";
    struct Case {
        std::string text;
        bool dvd;
    };
    const Case cases[] = {
        {std::string(head) + "Can read DVD:\t\t0\t1\nCan write DVD-R:\t0\t0\n", true},
        {std::string(head) + "Can read DVD:\t\t0\t0\nCan write DVD-R:\t1\t1\n", false},
        {std::string(head) + "Can read DVD:\t\t1", true},
        {std::string(head) + "Can read DVD:", false},
        {std::string(head), false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemInfoTextShowsDvd(c.text.c_str()), c.dvd) << c.text;
}

TEST(SystemInfoTest, TheDriveProbeReadsTheKernelsTable) {
    char folder[] = "/tmp/sysinfo-test-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string table = std::string(folder) + "/info";
    std::ofstream(table) << "drive name:\t\tsr0\nCan read DVD:\t\t1\n";
    bool dvd = false;
    EXPECT_TRUE(SystemInfoHasDvdIn(table.c_str(), &dvd));
    EXPECT_TRUE(dvd);
    // Without the table there is no optical drive.
    EXPECT_TRUE(SystemInfoHasDvdIn((std::string(folder) + "/missing").c_str(), &dvd));
    EXPECT_FALSE(dvd);
    // A table that cannot be read fails the probe.
    dvd = true;
    EXPECT_FALSE(SystemInfoHasDvdIn(folder, &dvd));
    EXPECT_FALSE(dvd);
    unlink(table.c_str());
    rmdir(folder);
}

TEST(SystemInfoTest, ThisMachinesRecordIsFilledOnceAndKept) {
    const uint8_t* record = SystemInfoGetRecord();
    EXPECT_EQ(SystemInfoGetRecord(), record);
    const SystemInfoBytes bytes(record, record + SYSINFO_RECORD_BYTES);
    EXPECT_EQ(bytes[SYSINFO_AT_VERSION], SYSINFO_RECORD_VERSION);
    EXPECT_EQ(SystemInfoTestRead(bytes, SYSINFO_AT_SIZE, 2), SYSINFO_RECORD_BYTES);
    EXPECT_EQ(bytes[SYSINFO_AT_PROCESSORS], uint8_t(get_nprocs()));
    EXPECT_TRUE(SystemInfoTestRead(bytes, SYSINFO_AT_FLAGS, 4) & SYSINFO_FLAG_MEMORY);
    EXPECT_GT(SystemInfoTestRead(bytes, SYSINFO_AT_MEMORY_MB, 2), 0u);
    const SystemInfoCpuId cpu = SystemInfoReadCpuId();
    if (!cpu.available)
        GTEST_SKIP() << "no CPUID";
    EXPECT_EQ(0, std::memcmp(record + SYSINFO_AT_VENDOR, cpu.vendor, SYSINFO_VENDOR_CHARS));
    for (unsigned i = 0; i < SYSINFO_VENDOR_CHARS; ++i)
        EXPECT_TRUE(std::isprint(record[SYSINFO_AT_VENDOR + i])) << i;
    const uint16_t features = SystemInfoCpuFeatures(cpu);
    EXPECT_EQ(SystemInfoTestRead(bytes, SYSINFO_AT_FEATURES, 2), features);
    if (features & SYSINFO_CPU_TSC) {
        EXPECT_GT(SystemInfoTestRead(bytes, SYSINFO_AT_MHZ, 2), 0u);
    }
}
