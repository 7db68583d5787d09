/*
 * Checks the counters, the two address-space readings, the idle telemetry calls and the decoding
 * of processor features. Counters are shared by the whole process, so the test that changes one
 * puts it back, and the lowered address-space limit is confined to a child process. Feature
 * decoding is tested first on made-up CPUID values, where each rule can be isolated, and then on
 * the real processor against the compiler's builtins.
 */
#include "Core/Platform/Common/Perf.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// No module of the core keeps this counter.
constexpr unsigned PERF_TEST_COUNTER = PERF_SOCKETS_DROPPED_BACKLOG;

// The steps give 10 + 1 + 5 - 1 - 20 = -5, which also shows that a counter may go below zero.
TEST(Perf, CountersChangeAsTheirFormsSay) {
    const int32_t saved = PerfGet(PERF_TEST_COUNTER);
    PerfSet(PERF_TEST_COUNTER, 10);
    PerfIncrement(PERF_TEST_COUNTER);
    PerfAdd(PERF_TEST_COUNTER, 5);
    PerfDecrement(PERF_TEST_COUNTER);
    PerfSubtract(PERF_TEST_COUNTER, 20);
    EXPECT_EQ(PerfGet(PERF_TEST_COUNTER), -5);
    PerfSet(PERF_TEST_COUNTER, saved);
}

TEST(Perf, IdOutOfRangeAssertsAndChangesNothing) {
    // PERF_COUNTERS is one past the last valid index, the smallest id that must be refused.
    const std::function<void()> forms[] = {
        [] { PerfSet(PERF_COUNTERS, 1); },
        [] { PerfIncrement(PERF_COUNTERS); },
        [] { PerfDecrement(PERF_COUNTERS); },
        [] { PerfAdd(PERF_COUNTERS, 1); },
        [] { PerfSubtract(PERF_COUNTERS, 1); },
        [] { EXPECT_EQ(PerfGet(PERF_COUNTERS), 0); },
    };
    for (const std::function<void()>& form : forms) {
        // A new catcher for each form keeps the list to one text. That text is the asserted
        // expression itself, so rewording the condition or renaming the array in the counter
        // functions fails this test.
        CAssertCatcher catcher;
        form();
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"perf < arrsize(s_perfs)"});
    }
}

// Half a MiB, 0x80000, is added before the shift by 20. So 0x7FFFF becomes 0xFFFFF and gives 0,
// while 0x80000 becomes 0x100000 and gives 1. The last case is the value reported for an unlimited
// address space, 2^47 bytes or 2^27 MiB, which still fits an int32_t.
TEST(Perf, RoundsBytesToTheNearestMiB) {
    const struct {
        uint64_t bytes;
        int32_t mib;
    } cases[] = {
        {0, 0},
        {0x7FFFF, 0},
        {0x80000, 1},
        {(uint64_t(1) << 20) + 0x7FFFF, 1},
        {(uint64_t(3) << 20) - 1, 3},
        {uint64_t(128) << 40, 134217728},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PerfRoundToMiB(c.bytes), c.mib) << c.bytes;
}

// VmSize as the first field of /proc/self/statm counts it, in pages.
uint64_t PerfTestStatmBytes() {
    FILE* file = fopen("/proc/self/statm", "r");
    uint64_t pages = 0;
    if (file) {
        if (fscanf(file, "%" SCNu64, &pages) != 1)
            pages = 0;
        fclose(file);
    }
    // With 4096-byte pages, 25600 pages make 100 MiB. A file that cannot be opened or parsed gives
    // 0.
    return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

TEST(Perf, UsedAddressSpaceIsTheProcessSize) {
    const int32_t reference = PerfRoundToMiB(PerfTestStatmBytes());
    const int32_t used = PerfGet(PERF_VIRTUAL_MEMORY_USED_MB);
    // The counter also reads 0 when its source is unreadable; without this check two failed
    // readings would agree and pass.
    ASSERT_GT(reference, 0);
    // Other threads may map or unmap between the two readings.
    EXPECT_NEAR(used, reference, 64);
}

TEST(Perf, TotalAddressSpaceIsTheLimit) {
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &limit), 0);
    // The expected value follows the limit the test itself runs under, so both kinds of
    // environment pass.
    if (limit.rlim_cur == RLIM_INFINITY)
        EXPECT_EQ(PerfGet(PERF_VIRTUAL_MEMORY_TOTAL_MB), 134217728);
    else
        EXPECT_EQ(PerfGet(PERF_VIRTUAL_MEMORY_TOTAL_MB), PerfRoundToMiB(limit.rlim_cur));

    // In this style the child runs the test again from its start, so the checks above are repeated
    // there before the limit is lowered.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only the soft limit is changed, the one the counter reads, and the parent's own limit stays
    // as it was. The value is 3072 MiB plus exactly half a MiB, which rounds up to 3073. The
    // result travels through stderr, because that is the stream EXPECT_EXIT matches.
    EXPECT_EXIT(
        {
            rlimit lowered{};
            getrlimit(RLIMIT_AS, &lowered);
            lowered.rlim_cur = (uint64_t(3) << 30) + 0x80000;
            setrlimit(RLIMIT_AS, &lowered);
            fprintf(stderr, "total=%d\n", PerfGet(PERF_VIRTUAL_MEMORY_TOTAL_MB));
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "total=3073");
}

// Being active takes an installed context as well as the right flags. The calls in between must
// return without one and must not switch telemetry on.
TEST(Telemetry, ZonesReachNoProfilerWithoutAContext) {
    EXPECT_FALSE(TelemetryIsActive());
    TelemetryZoneEnter(0, "ThreadPoolOpCallback");
    TelemetryZoneEnter(2, "%s %u", "Zone", 7u);
    TelemetryZoneLeave();
    TelemetryZoneLeave();
    TelemetryMessage("%d", 1);
    TelemetryBandwidthSent(100);
    TelemetryCommandBegin();
    TelemetryCommandEnd();
    EXPECT_FALSE(TelemetryIsActive());
}

// Builds the CPUID data of a pretend processor. leaf7Ebx and xcr0 stay 0, so AVX2 is never
// reported unless the caller fills them in.
CpuIdInfo CpuTestInfo(const char* vendor, uint32_t maxLeaf, uint32_t ecx, uint32_t edx,
                      uint32_t maxExtendedLeaf = 0, uint32_t extendedEcx = 0,
                      uint32_t extendedEdx = 0) {
    CpuIdInfo info{};
    info.available = true;
    snprintf(info.vendor, sizeof(info.vendor), "%s", vendor);
    info.maxLeaf = maxLeaf;
    info.leaf1Ecx = ecx;
    info.leaf1Edx = edx;
    info.maxExtendedLeaf = maxExtendedLeaf;
    info.extended1Ecx = extendedEcx;
    info.extended1Edx = extendedEdx;
    return info;
}

constexpr uint32_t CPU_TEST_EDX_MMX_SSE_SSE2 = (1u << 23) | (1u << 25) | (1u << 26);
// SSE3, SSSE3, SSE4.1, SSE4.2, POPCNT.
constexpr uint32_t CPU_TEST_ECX_ALL = 1u | (1u << 9) | (1u << 19) | (1u << 20) | (1u << 23);
// Eight bits, one for each standard feature. As a literal it also pins the numeric values of the
// feature constants.
constexpr uint32_t CPU_TEST_ALL_STANDARD = 0x74F;
// SSE4A and XOP; the EDX bits below are 3DNow and its extension.
constexpr uint32_t CPU_TEST_AMD_EXTENDED_ECX = (1u << 6) | (1u << 11);
constexpr uint32_t CPU_TEST_AMD_EXTENDED_EDX = (1u << 31) | (1u << 30);

// Any processor with leaf 1 is given SSE, even with no bits set. The standard bits are then taken
// in order up to the first gap: without SSE3 the result is 0x7 although the SSSE3 to POPCNT bits
// are set, and without MMX only the granted SSE remains. AES and the AMD bits do not depend on
// that chain, but the AMD bits need the AuthenticAMD vendor and an extended leaf of at least
// 0x80000001, so 0x80000000 falls one short.
TEST(Cpu, FeatureBitsStopAtTheFirstMissingStandardFeature) {
    // available stays false, which alone makes the answer 0.
    CpuIdInfo noCpuid{};
    const struct {
        const char* what;
        CpuIdInfo info;
        uint32_t features;
    } cases[] = {
        {"no CPUID", noCpuid, 0},
        {"leaf 0 only", CpuTestInfo("GenuineIntel", 0, CPU_TEST_ECX_ALL, ~0u), 0},
        {"a leaf, no bits", CpuTestInfo("GenuineIntel", 1, 0, 0), CPU_FEATURE_SSE},
        {"all standard", CpuTestInfo("GenuineIntel", 1, CPU_TEST_ECX_ALL, CPU_TEST_EDX_MMX_SSE_SSE2),
         CPU_TEST_ALL_STANDARD},
        {"SSE2 without SSE3", CpuTestInfo("GenuineIntel", 13, CPU_TEST_ECX_ALL & ~1u, CPU_TEST_EDX_MMX_SSE_SSE2),
         0x7},
        {"no MMX", CpuTestInfo("GenuineIntel", 1, CPU_TEST_ECX_ALL, CPU_TEST_EDX_MMX_SSE_SSE2 & ~(1u << 23)),
         CPU_FEATURE_SSE},
        {"SSE4.1 without SSSE3", CpuTestInfo("GenuineIntel", 1, CPU_TEST_ECX_ALL & ~(1u << 9), CPU_TEST_EDX_MMX_SSE_SSE2),
         0xF},
        {"POPCNT missing", CpuTestInfo("GenuineIntel", 1, CPU_TEST_ECX_ALL & ~(1u << 23), CPU_TEST_EDX_MMX_SSE_SSE2),
         CPU_TEST_ALL_STANDARD & ~CPU_FEATURE_POPCNT},
        {"AMD bits each by itself", CpuTestInfo("AuthenticAMD", 1, 0, CPU_TEST_EDX_MMX_SSE_SSE2, 0x8000001E,
                                                CPU_TEST_AMD_EXTENDED_ECX, CPU_TEST_AMD_EXTENDED_EDX),
         0x7 | CPU_FEATURE_SSE4A | CPU_FEATURE_XOP | CPU_FEATURE_3DNOW | CPU_FEATURE_3DNOW_EXT},
        {"AMD, only 3DNow!", CpuTestInfo("AuthenticAMD", 1, 0, 0, 0x80000001, 0, 1u << 31),
         CPU_FEATURE_SSE | CPU_FEATURE_3DNOW},
        {"AMD without the extended leaf", CpuTestInfo("AuthenticAMD", 1, 0, 0, 0x80000000,
                                                      CPU_TEST_AMD_EXTENDED_ECX, CPU_TEST_AMD_EXTENDED_EDX),
         CPU_FEATURE_SSE},
        {"AES bit by itself", CpuTestInfo("GenuineIntel", 1, 1u << 25, 0),
         CPU_FEATURE_SSE | CPU_FEATURE_AES},
        {"AMD bits of another vendor", CpuTestInfo("GenuineIntel", 1, 0, 0, 0x80000008,
                                                   CPU_TEST_AMD_EXTENDED_ECX, CPU_TEST_AMD_EXTENDED_EDX),
         CPU_FEATURE_SSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CpuFeaturesFromCpuId(c.info), c.features) << c.what;
}

// Each false row departs from the first in one condition. The register-state mask is 0x6, so 0x7
// passes, 0x3 lacks the AVX bit and 0x5 lacks the SSE bit.
TEST(Cpu, Avx2NeedsLeaf7AvxAndTheSystemsRegisterState) {
    constexpr uint32_t osxsaveAvx = (1u << 27) | (1u << 28);
    const struct {
        const char* what;
        uint32_t maxLeaf;
        uint32_t ecx;
        uint32_t leaf7Ebx;
        uint64_t xcr0;
        bool avx2;
    } cases[] = {
        {"all present", 7, osxsaveAvx, 1u << 5, 0x7, true},
        {"no leaf 7", 6, osxsaveAvx, 1u << 5, 0x7, false},
        {"no AVX2 bit", 7, osxsaveAvx, ~(1u << 5), 0x7, false},
        {"no AVX bit", 7, 1u << 27, 1u << 5, 0x7, false},
        {"no OSXSAVE", 7, 1u << 28, 1u << 5, 0x7, false},
        {"AVX state not saved", 7, osxsaveAvx, 1u << 5, 0x3, false},
        {"SSE state not saved", 7, osxsaveAvx, 1u << 5, 0x5, false},
    };
    for (const auto& c : cases) {
        // EDX is 0, so the standard chain ends at MMX; AVX2 must be found regardless.
        CpuIdInfo info = CpuTestInfo("GenuineIntel", c.maxLeaf, c.ecx, 0);
        info.leaf7Ebx = c.leaf7Ebx;
        info.xcr0 = c.xcr0;
        EXPECT_EQ((CpuFeaturesFromCpuId(info) & CPU_FEATURE_AVX2) != 0, c.avx2) << c.what;
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The compiler's own reading of the processor, with the standard features
// taken in order up to the first one missing.
TEST(Cpu, FeaturesAgreeWithTheCompilersReading) {
    __builtin_cpu_init();
    const struct {
        uint32_t feature;
        bool present;
    } chain[] = {
        {CPU_FEATURE_MMX, __builtin_cpu_supports("mmx") != 0},
        {CPU_FEATURE_SSE, __builtin_cpu_supports("sse") != 0},
        {CPU_FEATURE_SSE2, __builtin_cpu_supports("sse2") != 0},
        {CPU_FEATURE_SSE3, __builtin_cpu_supports("sse3") != 0},
        {CPU_FEATURE_SSSE3, __builtin_cpu_supports("ssse3") != 0},
        {CPU_FEATURE_SSE41, __builtin_cpu_supports("sse4.1") != 0},
        {CPU_FEATURE_SSE42, __builtin_cpu_supports("sse4.2") != 0},
        {CPU_FEATURE_POPCNT, __builtin_cpu_supports("popcnt") != 0},
    };
    // Starts with SSE because the decoder grants it before it looks at the bits.
    uint32_t expected = CPU_FEATURE_SSE;
    for (const auto& link : chain) {
        if (!link.present)
            break;
        expected |= link.feature;
    }
    const uint32_t amdBits = CPU_FEATURE_SSE4A | CPU_FEATURE_XOP | CPU_FEATURE_3DNOW |
                             CPU_FEATURE_3DNOW_EXT;
    const uint32_t features = CpuGetFeatures();
    // Bits decided outside the chain are masked off here and compared one by one below.
    EXPECT_EQ(features & ~(amdBits | CPU_FEATURE_AES | CPU_FEATURE_AVX2), expected);
    EXPECT_EQ((features & CPU_FEATURE_AES) != 0, __builtin_cpu_supports("aes") != 0);
    EXPECT_EQ((features & CPU_FEATURE_AVX2) != 0, __builtin_cpu_supports("avx2") != 0);
    // On AMD only SSE4A and XOP are compared, not the two 3DNow bits. Other vendors must show none
    // of the four, since the decoder reads them for AuthenticAMD alone.
    if (__builtin_cpu_is("amd")) {
        EXPECT_EQ((features & CPU_FEATURE_SSE4A) != 0, __builtin_cpu_supports("sse4a") != 0);
        EXPECT_EQ((features & CPU_FEATURE_XOP) != 0, __builtin_cpu_supports("xop") != 0);
    } else {
        EXPECT_EQ(features & amdBits, 0u);
    }
    // The features are known by now, so this call answers from the stored value, which must equal
    // the first answer.
    EXPECT_EQ(CpuGetFeatures(), features);
}
#endif

}  // namespace
