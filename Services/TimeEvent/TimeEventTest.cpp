/*
 * Checks the per-thread clock by calling its two functions and reading the context's slot
 * directly. Most tests run on the fixture's context, whose clock starts at zero; the last one runs
 * without a clock. Misuse is checked through the assertion texts caught, together with the state
 * or answer left behind.
 */
#include "Services/TimeEvent/TimeEvent.h"

#include "Core/Common/Prop.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A client context of the calling thread, with its clock in slot 3.
class TimeEventTest : public CTestPropContext {
protected:
    // Reads the slot without the service's own lookup, so checking a value adds no assertion text.
    TimeEventContext& Clock() const {
        return *static_cast<TimeEventContext*>(m_context->slots[PROP_SLOT_TIME_EVENT]);
    }

};

TEST_F(TimeEventTest, NewContextHasAnUnsetClock) {
    ASSERT_NE(m_context->slots[PROP_SLOT_TIME_EVENT], nullptr);
    EXPECT_EQ(Clock().realTime, 0u);
    EXPECT_EQ(Clock().clockMs, 0u);
}

TEST_F(TimeEventTest, AdvanceAddsTenThousandUnitsPerMillisecond) {
    const uint64_t start = 0x01D9'0000'0000'0000;  // a file time in 2023
    TimeEventSetRealTime(1000, start);
    EXPECT_EQ(Clock().realTime, start);
    EXPECT_EQ(Clock().clockMs, 1000u);

    struct Step {
        uint32_t milliseconds;
        uint32_t clock;
        uint64_t realTime;
    };
    // The rows build on each other: each expects the totals after all steps so far. The last adds
    // 2^32 - 1, which takes the 32-bit clock from 1016 to 1015 while the real time grows in full.
    const Step steps[] = {
        {16, 1016, start + 160000},
        {0, 1016, start + 160000},
        // The product needs 64 bits.
        {0xFFFFFFFF, 1015, start + 160000 + 42949672950000},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(TimeEventAdvance(step.milliseconds), step.clock) << step.milliseconds;
        EXPECT_EQ(Clock().clockMs, step.clock);
        EXPECT_EQ(Clock().realTime, step.realTime);
    }
}

TEST_F(TimeEventTest, MillisecondClockWrapsWhileRealTimeCounts) {
    TimeEventSetRealTime(0xFFFFFFF0, 0xFFFF'FFFF);  // the low real-time word carries too
    // 0xFFFFFFF0 + 0x20 is 0x100000010, of which the 32-bit clock keeps 0x10.
    EXPECT_EQ(TimeEventAdvance(0x20), 0x10u);
    EXPECT_EQ(Clock().realTime, 0xFFFF'FFFFull + 0x20 * 10000);
}

TEST_F(TimeEventTest, AdvanceBeforeSetAssertsAndStillAdvances) {
    CAssertCatcher catcher;
    // The assertion does not stop the call: 16 ms are added to a zero clock, giving 16 * 10000
    // units.
    EXPECT_EQ(TimeEventAdvance(16), 16u);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"context->realTime"});
    EXPECT_EQ(Clock().realTime, 160000u);
}

TEST_F(TimeEventTest, SettingTwiceAssertsAndTakesTheNewValues) {
    TimeEventSetRealTime(5, 1000);
    CAssertCatcher catcher;
    TimeEventSetRealTime(7, 2000);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"!context->realTime"});
    EXPECT_EQ(Clock().realTime, 2000u);
    EXPECT_EQ(Clock().clockMs, 7u);
}

TEST_F(TimeEventTest, SettingZeroAsserts) {
    CAssertCatcher catcher;
    TimeEventSetRealTime(5, 0);
    // Just one text, since the clock was still unset and the check for a second setting holds.
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"realTime"});
}

TEST_F(TimeEventTest, EachContextKeepsItsOwnClock) {
    TimeEventSetRealTime(100, 1);
    PropContext* other = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    PropContextSet(other);
    TimeEventSetRealTime(500, 2);
    EXPECT_EQ(TimeEventAdvance(1), 501u);
    // The first context must be current again before the other is destroyed; its clock went on
    // from 100, untouched by the 500.
    PropContextSet(m_context);
    EXPECT_EQ(TimeEventAdvance(1), 101u);
    PropContextDestroy(other);
}

// Without a context, or with one made without create procedures, the calls
// assert and change nothing.
TEST(TimeEventMissingTest, WithoutAClockCallsAssertAndDoNothing) {
    PropContext* empty = PropContextCreate(PROP_CONTEXT_FLAG_SKIP_CREATE);
    // The cast gives both list elements one type, which the loop's braces need.
    for (PropContext* context : {static_cast<PropContext*>(nullptr), empty}) {
        PropContextSet(context);
        CAssertCatcher catcher;
        TimeEventSetRealTime(1, 2);
        EXPECT_EQ(TimeEventAdvance(16), 0u);
        // One text for each of the two calls, as both return right after the failed lookup.
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>(2, "PropContextGet()"));
        EXPECT_EQ(GetContextSafe()->slots[PROP_SLOT_TIME_EVENT], nullptr);
    }
    // Detaches the thread first, so that it is not left with a destroyed context.
    PropContextSet(nullptr);
    PropContextDestroy(empty);
}

}  // namespace
