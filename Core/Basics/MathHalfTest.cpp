#include "Core/Basics/MathHalf.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cpuid.h>
#include <immintrin.h>
#include <limits>

// The processor's F16C conversions are the reference for IEEE binary16.
// These halves differ on purpose where exponent 31 is concerned: it is an
// ordinary exponent here, not infinity and NaN.

namespace {

__attribute__((target("f16c"))) float MathHalfTestF16cToFloat(Half half) {
    return _cvtsh_ss(half);
}

__attribute__((target("f16c"))) Half MathHalfTestF16cFromFloat(float value) {
    return static_cast<Half>(_cvtss_sh(value, _MM_FROUND_TO_NEAREST_INT));
}

// CPUID leaf 1, ECX bit 29.
bool MathHalfTestHasF16c() {
    unsigned eax, ebx, ecx, edx;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & (1u << 29));
}

uint32_t MathHalfTestBits(float value) {
    return std::bit_cast<uint32_t>(value);
}

TEST(MathHalfTest, EveryHalfConvertsAsF16cDoes) {
    if (!MathHalfTestHasF16c())
        GTEST_SKIP() << "the processor lacks F16C";
    for (uint32_t half = 0; half <= 0xFFFF; ++half) {
        const float value = MathHalfToFloat(static_cast<Half>(half));
        if ((half & 0x7C00) == 0x7C00) {
            // Exponent 31: 2^16 (1 + m / 1024) with its sign.
            const double magnitude = std::ldexp(1.0 + (half & 0x03FF) / 1024.0, 16);
            ASSERT_EQ(value, half & 0x8000 ? -magnitude : magnitude) << std::hex << half;
        } else {
            ASSERT_EQ(MathHalfTestBits(value),
                      MathHalfTestBits(MathHalfTestF16cToFloat(static_cast<Half>(half))))
                << std::hex << half;
        }
    }
}

TEST(MathHalfTest, EveryHalfSurvivesARoundTrip) {
    for (uint32_t half = 0; half <= 0xFFFF; ++half)
        ASSERT_EQ(MathFloatToHalf(MathHalfToFloat(static_cast<Half>(half))), half)
            << std::hex << half;
}

// Below the exponent-31 range, F16C rounds as these halves do, except that a
// subnormal result takes no account of float bits shifted out below the
// rounding point: just above a tie it can come out one lower.
void MathHalfTestCompareWithF16c(float value) {
    if (!(std::fabs(value) < 65520.0f))
        return;
    const uint32_t ours = MathFloatToHalf(value);
    const Half reference = MathHalfTestF16cFromFloat(value);
    if (ours == reference)
        return;
    ASSERT_LT(std::fabs(value), std::ldexp(1.0f, -14)) << value;
    ASSERT_EQ(ours + 1, reference) << value;
}

TEST(MathHalfTest, RoundingMatchesF16cAroundEveryTie) {
    if (!MathHalfTestHasF16c())
        GTEST_SKIP() << "the processor lacks F16C";
    for (uint32_t half = 0; half <= 0x7BFF; ++half) {
        const float low = MathHalfToFloat(static_cast<Half>(half));
        const float high = MathHalfToFloat(static_cast<Half>(half + 1));
        const float middle = (low + high) / 2.0f;
        for (float value : {low, middle, std::nextafter(middle, 0.0f),
                            std::nextafter(middle, 1e9f)}) {
            MathHalfTestCompareWithF16c(value);
            MathHalfTestCompareWithF16c(-value);
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(MathHalfTest, RoundingMatchesF16cOverASpreadOfFloats) {
    if (!MathHalfTestHasF16c())
        GTEST_SKIP() << "the processor lacks F16C";
    for (uint64_t bits = 0; bits <= 0xFFFFFFFF; bits += 4093) {
        MathHalfTestCompareWithF16c(std::bit_cast<float>(static_cast<uint32_t>(bits)));
        if (HasFatalFailure())
            return;
    }
}

TEST(MathHalfTest, FloatToHalfEdges) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value;
        uint32_t half;
    };
    const Case cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {65504.0f, 0x7BFF},
        {65520.0f, 0x7C00},  // 65536 here, not infinity
        {131008.0f, 0x7FFF},
        {131023.99f, 0x7FFF},  // the largest magnitude below saturation
        {131024.0f, 0x7FFF},
        {131072.0f, 0x7FFF},
        {-131072.0f, 0xFFFF},
        {inf, 0x7FFF},
        {-inf, 0xFFFF},
        {nan, 0x7FFF},
        {-nan, 0xFFFF},
        {std::ldexp(1.0f, -14), 0x0400},  // the smallest normal half
        {std::bit_cast<float>(0x387FFFFFu), 0x0400},  // rounds up into it
        {std::ldexp(1023.0f, -24), 0x03FF},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(3.0f, -25), 0x0002},  // 1.5 ulp: tie to even
        {std::ldexp(1.5f, -25), 0x0001},
        {std::ldexp(1.0f, -25), 0x0000},  // tie to even
        // Float bits below the shift take no part in rounding.
        {std::bit_cast<float>(0x33000001u), 0x0000},
        {std::ldexp(1.0f, -26), 0x0000},
        {std::ldexp(1.0f, -50), 0x0000},
        {-std::ldexp(1.0f, -50), 0x8000},
        {std::numeric_limits<float>::denorm_min(), 0x0000},
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MathFloatToHalf(c.value), c.half) << c.value;
}

TEST(MathHalfTest, HalfToFloatEdges) {
    EXPECT_EQ(MathHalfToFloat(0x3C00), 1.0f);
    EXPECT_EQ(MathHalfToFloat(0x7C00), 65536.0f);
    EXPECT_EQ(MathHalfToFloat(0x7FFF), 131008.0f);
    EXPECT_EQ(MathHalfToFloat(0xFFFF), -131008.0f);
    EXPECT_EQ(MathHalfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(MathHalfToFloat(0x03FF), std::ldexp(1023.0f, -24));
    EXPECT_EQ(MathHalfTestBits(MathHalfToFloat(0x8000)), 0x80000000u);
}

// The IEEE halves: every half expands as F16C expands it (NaNs as NaNs).
TEST(MathHalfTest, EveryIeeeHalfConvertsAsF16cDoes) {
    if (!MathHalfTestHasF16c())
        GTEST_SKIP() << "the processor lacks F16C";
    for (uint32_t half = 0; half <= 0xFFFF; ++half) {
        const float ours = MathHalfIeeeToFloat(static_cast<Half>(half));
        const float reference = MathHalfTestF16cToFloat(static_cast<Half>(half));
        if (std::isnan(reference))
            ASSERT_TRUE(std::isnan(ours)) << std::hex << half;
        else
            ASSERT_EQ(MathHalfTestBits(ours), MathHalfTestBits(reference)) << std::hex << half;
    }
}

// Every float that is not a NaN rounds as F16C rounds it: a spread over all
// bit patterns and the neighbours of every tie between halves.
TEST(MathHalfTest, IeeeRoundingMatchesF16c) {
    if (!MathHalfTestHasF16c())
        GTEST_SKIP() << "the processor lacks F16C";
    const auto compare = [](float value) {
        if (!std::isnan(value)) {
            ASSERT_EQ(MathFloatToHalfIeee(value), MathHalfTestF16cFromFloat(value)) << value;
        }
    };
    for (uint64_t bits = 0; bits <= 0xFFFFFFFF; bits += 4093) {
        compare(std::bit_cast<float>(static_cast<uint32_t>(bits)));
        if (HasFatalFailure())
            return;
    }
    for (uint32_t half = 0; half < 0x7C00; ++half) {
        const float low = MathHalfIeeeToFloat(static_cast<Half>(half));
        const float high = MathHalfIeeeToFloat(static_cast<Half>(half + 1));
        const float middle = (low + high) / 2.0f;
        for (float value : {low, middle, std::nextafter(middle, 0.0f), std::nextafter(middle, 1e9f)}) {
            compare(value);
            compare(-value);
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(MathHalfTest, IeeeEdges) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        Half half;
    } cases[] = {
        {65504.0f, 0x7BFF},
        {65520.0f, 0x7C00},  // rounds up to infinity
        {-inf, 0xFC00},
        {1.0e-7f, 0x0002},   // subnormal
        {std::ldexp(1.0f, -25), 0x0000},  // tie to even
        {std::ldexp(1.0f, -26), 0x0000},
        {std::numeric_limits<float>::quiet_NaN(), 0x7E00},
        {std::bit_cast<float>(0x7F800001u), 0x7C01},  // a payload below the kept bits stays a NaN
        {-0.0f, 0x8000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathFloatToHalfIeee(c.value), c.half) << c.value;
    EXPECT_EQ(MathHalfIeeeToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(MathHalfIeeeToFloat(0x7C00), inf);
    EXPECT_EQ(MathHalfTestBits(MathHalfIeeeToFloat(0x7C01)), 0x7F802000u);
    EXPECT_EQ(MathHalfTestBits(MathHalfIeeeToFloat(0x8001)), MathHalfTestBits(-std::ldexp(1.0f, -24)));
}

// Exact: every value is a half.
TEST(MathHalfTest, PairsTriplesAndProducts) {
    EXPECT_EQ(MathHalf2ToFloat2({0x3C00, 0xC000}), (Vec4{1.0f, -2.0f, 0.0f, 0.0f}));
    const Half2 pair = MathFloat2ToHalf2(0.5f, 65504.0f);
    EXPECT_EQ(pair.x, 0x3800);
    EXPECT_EQ(pair.y, 0x7BFF);

    const Half2 sum = MathFloat2ToHalf2(1.0f, 2.0f) + MathFloat2ToHalf2(0.5f, -2.0f);
    EXPECT_EQ(sum.x, 0x3E00);
    EXPECT_EQ(sum.y, 0x0000);
    const Half2 big = pair + pair;  // 131008, the largest half
    EXPECT_EQ(big.x, 0x3C00);
    EXPECT_EQ(big.y, 0x7FFF);

    const Half3 triple = MathVec3ToHalf3({1.0f, -0.25f, 131008.0f});
    EXPECT_EQ(triple.x, 0x3C00);
    EXPECT_EQ(triple.y, 0xB400);
    EXPECT_EQ(triple.z, 0x7FFF);
    EXPECT_EQ(MathHalf3ToVec3(triple), (Vec3{1.0f, -0.25f, 131008.0f}));

    Half value = 0x4000;  // 2
    EXPECT_EQ(MathHalfScale(&value, 0x4200), 0x4600);  // times 3 is 6
    EXPECT_EQ(value, 0x4600);
    value = 0x7800;  // 32768
    EXPECT_EQ(MathHalfScale(&value, 0x4800), 0x7FFF);  // 262144 saturates
    EXPECT_EQ(value, 0x7FFF);
}

}  // namespace
