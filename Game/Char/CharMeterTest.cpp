/*
 * Checks the character meter with tables of rows, each run on a fresh meter built by
 * CharMeterTestMake. The movement test reads a row through ValueAt and again through Advance on a
 * copy, so the two paths must agree. Further tests cover rescaling on a new maximum, limited
 * additions, and refused values that must log one error and leave value, maximum and rate as they
 * were.
 */
#include "Game/Char/CharMeter.h"

#include "Game/Char/ConstCharTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A meter with the value, maximum and rate, stamped at timeMs.
CharMeter CharMeterTestMake(uint32_t timeMs, float value, float maximum, float rate) {
    CharMeter meter;
    meter.Init(timeMs);
    // The maximum goes in before the value: Init leaves it at 0, and SetValue refuses a value
    // above the maximum. The setters' answers are dropped here, so a row has to hold values the
    // meter accepts.
    meter.SetMaximum(maximum);
    meter.SetValue(value);
    meter.SetRate(rate);
    return meter;
}

class CharMeterTest : public testing::Test {
protected:
    // Four rows of the refusal test expect the same error text, so a repeated line must still
    // reach the log each time.
    void SetUp() override { LogCatcherUnthrottle(); }
    void TearDown() override { LogSetThrottleClock(nullptr); }
};

TEST_F(CharMeterTest, ValueMovesWithTimeWithinItsLimits) {
    struct Row {
        uint32_t stampMs;
        float value;
        float rate;
        uint32_t atMs;
        float expected;
    };
    // Row one: 10 - 4 * 1 s = 6. Row two would reach -2 after 3 s and stops at 0; row four would
    // reach 102.5 and stops at 100. In the wrap row the unsigned difference is 0x1000 + 0xF40 =
    // 8000 ms.
    const Row rows[] = {
        {2000, 10.0f, -4.0f, 3000, 6.0f},
        {2000, 10.0f, -4.0f, 5000, 0.0f},
        {2000, 10.0f, -4.0f, 2000, 10.0f},
        {2000, 90.0f, 25.0f, 2500, 100.0f},
        {0, 10.0f, 5.0f, 9000, 10.0f},                  // stamped at 0: does not move
        {0xFFFFF000u, 10.0f, 1.0f, 0x00000F40u, 18.0f},  // the clock wrapped: 8 s later
        {1000, 10.0f, 3.0e38f, 0xFFFFFFFFu, 100.0f},     // an infinite step stops at the maximum
        {1000, 10.0f, -3.0e38f, 0xFFFFFFFFu, 0.0f},
    };
    for (const Row& row : rows) {
        const CharMeter meter = CharMeterTestMake(row.stampMs, row.value, 100.0f, row.rate);
        EXPECT_FLOAT_EQ(meter.ValueAt(row.atMs), row.expected) << row.stampMs << " " << row.atMs;
        CharMeter advanced = meter;
        advanced.Advance(row.atMs);
        EXPECT_FLOAT_EQ(advanced.GetValue(), row.expected);
        EXPECT_EQ(advanced.GetTime(), row.atMs);
        EXPECT_FLOAT_EQ(meter.GetValue(), row.value);
    }
}

TEST_F(CharMeterTest, NewMaximumKeepsTheFillFraction) {
    struct Row {
        float value;
        float maximum;
        float newMaximum;
        float expected;
    };
    // First row: 50 of 100 is half, so half of 200 is 100. An old maximum of 0 has no fraction to
    // keep, and the value stays 0.
    const Row rows[] = {
        {50.0f, 100.0f, 200.0f, 100.0f},
        {0.0f, 0.0f, 10.0f, 0.0f},
        {30.0f, 60.0f, 0.0f, 0.0f},
        {30.0f, 60.0f, 60.0f, 30.0f},
    };
    for (const Row& row : rows) {
        CharMeter meter = CharMeterTestMake(1, row.value, row.maximum, 0.0f);
        EXPECT_TRUE(meter.SetMaximum(row.newMaximum));
        EXPECT_FLOAT_EQ(meter.GetValue(), row.expected) << row.maximum << " to " << row.newMaximum;
        EXPECT_FLOAT_EQ(meter.GetMaximum(), row.newMaximum);
    }
    EXPECT_EQ(CharMeterTestMake(1, 0.0f, 0.0f, 0.0f).GetFraction(), 0.0f);
}

TEST_F(CharMeterTest, AddedValuesStayWithinTheLimits) {
    struct Row {
        float delta;
        float expected;
    };
    // Starting from 50, -80 would give -30 and 80 would give 130. Being limited is not a refusal,
    // so AddValue still answers true.
    const Row rows[] = {{-80.0f, 0.0f}, {80.0f, 100.0f}, {-5.5f, 44.5f}, {0.0f, 50.0f}};
    for (const Row& row : rows) {
        CharMeter meter = CharMeterTestMake(1, 50.0f, 100.0f, 0.0f);
        EXPECT_TRUE(meter.AddValue(row.delta));
        EXPECT_FLOAT_EQ(meter.GetValue(), row.expected) << row.delta;
    }
}

TEST_F(CharMeterTest, UnsoundValuesAreRefusedAndKeepTheOldState) {
    struct Row {
        const char* name;
        bool (*apply)(CharMeter*);
        const char* error;
    };
    const Row rows[] = {
        {"value NaN", [](CharMeter* m) { return m->SetValue(NAN); }, "std::isfinite(value)"},
        {"value negative", [](CharMeter* m) { return m->SetValue(-1.0f); }, "valueCurr >= 0.0f"},
        {"value over", [](CharMeter* m) { return m->SetValue(100.5f); }, "valueCurr <= m_valueMax"},
        {"maximum infinite", [](CharMeter* m) { return m->SetMaximum(INFINITY); }, "std::isfinite(value)"},
        {"maximum negative", [](CharMeter* m) { return m->SetMaximum(-3.0f); }, "valueMax >= 0.0f"},
        {"rate NaN", [](CharMeter* m) { return m->SetRate(NAN); }, "std::isfinite(value)"},
        {"delta infinite", [](CharMeter* m) { return m->AddValue(-INFINITY); }, "std::isfinite(value)"},
    };
    for (const Row& row : rows) {
        CharMeter meter = CharMeterTestMake(1000, 40.0f, 100.0f, 2.0f);
        CLogCatcher log;
        EXPECT_FALSE(row.apply(&meter)) << row.name;
        EXPECT_EQ(ConstCharTestErrors(log), std::vector<std::string>{row.error}) << row.name;
        // Exact comparison, unlike the tests above: a refused call must not touch the stored
        // numbers, so no rounding is allowed for.
        EXPECT_EQ(meter.GetValue(), 40.0f) << row.name;
        EXPECT_EQ(meter.GetMaximum(), 100.0f) << row.name;
        EXPECT_EQ(meter.GetRate(), 2.0f) << row.name;
    }
}

}  // namespace
