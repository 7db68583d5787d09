/*
 * Compares the float to integer conversions with the C library over dense samples, then pins ties,
 * saturation and failed assertions with small tables. The sampled tests run inside the valid
 * ranges and also require that no assertion fires. The last two tests leave those ranges on
 * purpose, with a catcher in place to record the failures, first checking which conditions are
 * reported and then what the calls still return.
 */
#include "Core/Basics/MathRound.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// The C library is the reference: nearbyint (ties to even in the default
// rounding mode), floor and ceil, all exact.

namespace {

// Quarter and eighth steps over a range around zero, the ends of the valid
// ranges and a spread of bit patterns within them.
std::vector<float> MathRoundTestValues(float low, float high) {
    // The step of 0.125 is exact in binary, so the loop adds no rounding error and meets every
    // half, where ties are decided.
    std::vector<float> values;
    for (float x = -3000.0f; x <= 3000.0f; x += 0.125f) {
        if (x >= low && x <= high)
            values.push_back(x);
    }
    // Walks 64 neighbouring floats inward from each end, where an off-by-one in a range check
    // would show. From an end of 0 nextafter stays at 0, which only repeats that value.
    for (float end : {low, high}) {
        float x = end;
        for (unsigned i = 0; i < 64; ++i) {
            values.push_back(x);
            x = std::nextafter(x, 0.0f);
        }
    }
    // The fixed seed gives the same values on every run. The multiplier is 1 modulo 4 and the
    // increment is odd, so the 32-bit state visits every bit pattern before repeating, and the
    // loop ends for any range that holds a float. NaN patterns fail both comparisons and are
    // dropped.
    uint32_t state = 12345;
    while (values.size() < 200000) {
        state = state * 1664525u + 1013904223u;
        const float x = std::bit_cast<float>(state);
        if (x >= low && x <= high)
            values.push_back(x);
    }
    return values;
}

TEST(MathRoundTest, SignedFormsMatchTheCLibraryOverTheirRange) {
    // Both the bias addition and nearbyint follow the current rounding mode, so the comparison
    // with ties to even needs this one.
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    CAssertCatcher catcher;
    for (float x : MathRoundTestValues(-0x001FFFFF, 0x001FFFFF)) {
        const double nearest = std::nearbyint(static_cast<double>(x));
        ASSERT_EQ(MathRoundToInt(x), nearest) << x;
        ASSERT_EQ(MathRoundFloat(x), nearest) << x;
        ASSERT_EQ(MathCeilToInt(x), std::ceil(x)) << x;
        ASSERT_EQ(MathCeilFloat(x), std::ceil(x)) << x;
        ASSERT_EQ(MathFloorToInt(x), std::floor(x)) << x;
        ASSERT_EQ(MathFloorFloat(x), std::floor(x)) << x;
    }
    EXPECT_EQ(catcher.Count(), 0u);
}

TEST(MathRoundTest, UnsignedFormsMatchTheCLibraryOverTheirRange) {
    CAssertCatcher catcher;
    // The range starts at 0, not -0.5, because the floor form asserts on negative values.
    for (float x : MathRoundTestValues(0.0f, 0x003FFFFF)) {
        ASSERT_EQ(MathRoundToUnsigned(x), std::nearbyint(x)) << x;
        ASSERT_EQ(MathCeilToUnsigned(x), std::ceil(x)) << x;
        ASSERT_EQ(MathFloorToUnsigned(x), std::floor(x)) << x;
        // The reference adds 0.5f in float, as the function does, so both see the same rounded
        // sum: the float just below 0.5 gives 1 in both.
        ASSERT_EQ(MathRoundHalfUpToUnsigned(x), std::floor(x + 0.5f)) << x;
    }
    EXPECT_EQ(catcher.Count(), 0u);
}

TEST(MathRoundTest, TiesGoToEven) {
    struct Case {
        float value;
        int32_t nearest;
        int32_t ceil;
        int32_t floor;
    };
    // For 2.5 the biased sum 14680066.5 lies between two floats and goes to the even 14680066,
    // giving 2. The ceiling then adds 1 since 2.5 > 2, and the floor keeps 2. For -2.5 the nearest
    // is -2, and the floor steps down to -3.
    const Case cases[] = {
        {2.5f, 2, 3, 2},     {3.5f, 4, 4, 3},       {-2.5f, -2, -2, -3}, {-0.5f, 0, 0, -1},
        {0.5f, 0, 1, 0},     {1.5f, 2, 2, 1},       {-1.5f, -2, -1, -2}, {-0.0f, 0, 0, 0},
        {2097150.5f, 2097150, 2097151, 2097150},    {-2097150.5f, -2097150, -2097150, -2097151},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathRoundToInt(c.value), c.nearest) << c.value;
        EXPECT_EQ(MathCeilToInt(c.value), c.ceil) << c.value;
        EXPECT_EQ(MathFloorToInt(c.value), c.floor) << c.value;
    }
    // The unsigned forms take -0.5, which rounds to 0.
    EXPECT_EQ(MathRoundToUnsigned(-0.5f), 0u);
    EXPECT_EQ(MathCeilToUnsigned(-0.5f), 0u);
    // The sum with the bias is 16777214.5, still below 2^24, where floats are 1 apart, so the tie
    // goes to the even 4194302. The next line reaches 16777215, the last sum before the spacing
    // doubles.
    EXPECT_EQ(MathRoundToUnsigned(4194302.5f), 4194302u);
    EXPECT_EQ(MathRoundToUnsigned(0x003FFFFF), 0x003FFFFFu);
}

TEST(MathRoundTest, HalfUpAndLibraryForms) {
    struct Case {
        float value;
        int32_t halfUpInt;
        int32_t floorExact;
        float roundExact;
    };
    // -1.7 separates the forms: -1.7 + 0.5 = -1.2 truncates to -1 but floors to -2. At 3e9 the
    // integer forms saturate while the float form returns the value unchanged.
    const Case cases[] = {
        {2.5f, 3, 2, 3.0f},      {-2.5f, -2, -3, -2.0f},  {-1.7f, -1, -2, -2.0f},
        {-0.5f, 0, -1, 0.0f},    {0.49f, 0, 0, 0.0f},     {1e9f, 1000000000, 1000000000, 1e9f},
        {-3e9f, INT32_MIN, INT32_MIN, -3e9f},              {3e9f, INT32_MAX, INT32_MAX, 3e9f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathRoundHalfUpToInt(c.value), c.halfUpInt) << c.value;
        EXPECT_EQ(MathFloorToIntExact(c.value), c.floorExact) << c.value;
        EXPECT_EQ(MathRoundFloatExact(c.value), c.roundExact) << c.value;
    }
    EXPECT_EQ(MathRoundHalfUpToUnsigned(2.5f), 3u);
    EXPECT_EQ(MathRoundHalfUpToUnsigned(-0.5f), 0u);
    EXPECT_EQ(MathRoundHalfUpToUnsigned(5e9f), UINT32_MAX);
    EXPECT_EQ(MathCeilToUnsignedExact(-0.5f), 0u);
    // The value is past 0x3FFFFF, the limit of the biased form, yet small enough for a float to
    // hold the half.
    EXPECT_EQ(MathCeilToUnsignedExact(5000000.5f), 5000001u);
    EXPECT_EQ(MathCeilToUnsignedExact(5e9f), UINT32_MAX);
}

TEST(MathRoundTest, TruncationSaturatesAndTakesNaNAsZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(MathTruncToInt(nan), 0);
    EXPECT_EQ(MathTruncToInt(inf), INT32_MAX);
    EXPECT_EQ(MathTruncToInt(-inf), INT32_MIN);
    EXPECT_EQ(MathTruncToInt(2147483648.0f), INT32_MAX);
    EXPECT_EQ(MathTruncToInt(-2147483648.0f), INT32_MIN);
    // This is 2^31 - 128, the largest float below 2^31, so it must convert exactly instead of
    // saturating. 4294967040 below plays the same part for 2^32.
    EXPECT_EQ(MathTruncToInt(2147483520.0f), 2147483520);
    EXPECT_EQ(MathTruncToInt(-7.9f), -7);
    EXPECT_EQ(MathTruncToUnsigned(nan), 0u);
    EXPECT_EQ(MathTruncToUnsigned(-0.9f), 0u);
    EXPECT_EQ(MathTruncToUnsigned(-1.0f), 0u);
    EXPECT_EQ(MathTruncToUnsigned(4294967040.0f), 4294967040u);
    EXPECT_EQ(MathTruncToUnsigned(4294967296.0f), UINT32_MAX);
}

TEST(MathRoundTest, OutOfRangeValuesAssertAndGoOn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::function<void()> call;
        std::vector<std::string> texts;
    };
    // The texts are the asserted conditions as spelled in the header, in order of evaluation, so
    // rewording a condition there means changing them here. NaN fails both range checks and lists
    // two. 2097151.5 fails although its floor is in range, because the check is on the argument.
    const Case cases[] = {
        {[] { MathRoundToInt(2097152.0f); }, {"val <= 0x001FFFFF"}},
        {[] { MathRoundToInt(-2097152.0f); }, {"val >= -0x001FFFFF"}},
        {[] { MathFloorToInt(2097151.5f); }, {"val <= 0x001FFFFF"}},
        {[] { MathCeilFloat(-3e6f); }, {"val >= -0x001FFFFF"}},
        {[nan] { MathRoundFloat(nan); }, {"val >= -0x001FFFFF", "val <= 0x001FFFFF"}},
        {[] { MathRoundToUnsigned(-0.75f); }, {"val >= -0.5f"}},
        {[] { MathRoundToUnsigned(4194304.0f); }, {"val <= 0x003FFFFF"}},
        {[] { MathCeilToUnsigned(-1.0f); }, {"val >= -0.5f"}},
        {[] { MathFloorToUnsigned(-0.25f); }, {"val >= 0"}},
        {[] { MathFloorToUnsigned(5e6f); }, {"val <= 0x003FFFFF"}},
        {[] { MathRoundHalfUpToUnsigned(-0.75f); }, {"val >= -0.5f"}},
        {[] { MathCeilToUnsignedExact(-1.0f); }, {"val > -1"}},
    };
    for (const Case& c : cases) {
        // A new catcher for each case keeps the texts of one call apart from the next.
        CAssertCatcher catcher;
        c.call();
        EXPECT_EQ(catcher.Texts(), c.texts) << c.texts[0];
    }
}

TEST(MathRoundTest, ResultsAfterAFailedAssertionStayInRange) {
    CAssertCatcher catcher;
    // Past the assertion the bias still leaves 22 bits; the floor never wraps
    // below 0 and the half-up and library forms saturate.
    EXPECT_EQ(MathFloorToUnsigned(-0.25f), 0u);
    // Only bounds are checked here, since the masked bits no longer hold the nearest integer: -5
    // leaves 0x3FFFFB. In the signed form, 22 bits less 0x200000 stay within -0x200000 to 0x1FFFFF
    // whatever the input.
    EXPECT_LE(MathRoundToUnsigned(-5.0f), 0x003FFFFFu);
    EXPECT_GE(MathRoundToInt(1e30f), -0x00200000);
    EXPECT_LE(MathRoundToInt(1e30f), 0x001FFFFF);
    EXPECT_EQ(MathRoundHalfUpToUnsigned(-100.0f), 0u);
    EXPECT_EQ(MathCeilToUnsignedExact(-5.0f), 0u);
    EXPECT_GT(catcher.Count(), 0u);
}

}  // namespace
