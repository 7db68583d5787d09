/*
 * Tests the health meter on two levels. CHealthValue gets its ticks by hand, so wraps, late reads
 * and backward ticks can be tried without a clock. The fixture tests then send behaviour signals
 * to a real gadget and follow them through its meter to the listeners, up to the meter's end.
 */
#include "Game/Gadget/Cli/GdCliHealth.h"
#include "Game/Gadget/Cli/GdCliTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace GadgetClient {
namespace {

using namespace GdCliTest;

// Value 100 at the tick, rate and maximum as given.
CHealthValue GdHealthAt(uint32_t tick, float rate, float max = 100.0f, float value = 100.0f) {
    CHealthValue health;
    // The maximum goes first: it starts at 0, and SetCurrent would cut the value to 0 against it.
    health.SetMax(tick, max);
    health.SetCurrent(tick, value);
    health.SetRate(tick, rate);
    return health;
}

TEST(GdCliHealthValueTest, TheValueFollowsTheRateWithinZeroAndTheMaximum) {
    const struct {
        float rate;
        uint32_t updated;
        uint32_t read;
        float value;
    } cases[] = {
        {-10.0f, 5000, 5000, 100.0f},
        {-10.0f, 5000, 7500, 75.0f},
        {-10.0f, 5000, 20000, 0.0f},  // not -50
        {5.0f, 5000, 60000, 100.0f},  // clamped
        {0.0f, 5000, 900000, 100.0f},
        // The tick wraps: 1000 ms after 0xFFFFFE0C is 1000 ms later.
        {-10.0f, 0xFFFFFE0Cu, 500, 90.0f},
        // A read before the update does not run the value backwards.
        {-10.0f, 5000, 4000, 100.0f},
    };
    // Unclamped, 15 s at -10 would reach -50 and 55 s at 5 would reach 375.
    for (const auto& c : cases) {
        const CHealthValue health = GdHealthAt(c.updated, c.rate);
        EXPECT_FLOAT_EQ(health.GetValue(c.read), c.value) << c.rate << " " << c.updated << " " << c.read;
    }
}

TEST(GdCliHealthValueTest, SettersAdvanceTheValueAcrossAWrappingTick) {
    CHealthValue health = GdHealthAt(0xFFFFFC18u, -10.0f);
    // 2000 ms later, past the wrap: 20 lost, then the rate stops.
    health.SetRate(0x000003E8u, 0.0f);
    EXPECT_FLOAT_EQ(health.GetValue(0x000003E8u), 80.0f);
    // With the rate at 0 a much later read gives the same, so the 80 was stored by SetRate and is
    // not worked out from the old rate.
    EXPECT_FLOAT_EQ(health.GetValue(0x00100000u), 80.0f);
}

TEST(GdCliHealthValueTest, SetMaxLowersAHigherValueOnly) {
    CHealthValue health = GdHealthAt(1000, 0.0f, 100.0f, 80.0f);
    health.SetMax(1000, 50.0f);
    EXPECT_FLOAT_EQ(health.GetValue(1000), 50.0f);
    // Raising the maximum gives nothing back: 80 was cut to 50 and stays there.
    health.SetMax(1000, 120.0f);
    EXPECT_FLOAT_EQ(health.GetValue(1000), 50.0f);
    EXPECT_FLOAT_EQ(health.GetMax(), 120.0f);
}

TEST(GdCliHealthValueTest, TwoSettersAtOneTickDoNotAdvanceTheValue) {
    CHealthValue health = GdHealthAt(1000, -10.0f);
    // The same rate again still settles the value: 2 s at -10 leave 80, now held for tick 3000.
    health.SetRate(3000, -10.0f);
    EXPECT_FLOAT_EQ(health.GetValue(3000), 80.0f);
    health.SetRate(3000, -20.0f);
    health.SetMax(3000, 100.0f);
    EXPECT_FLOAT_EQ(health.GetValue(3000), 80.0f);
    // One second at the new -20 from 80; the earlier time is not charged again.
    EXPECT_FLOAT_EQ(health.GetValue(4000), 60.0f);
}

TEST(GdCliHealthValueTest, ATickBeforeTheLastIsAssertedAndChangesNothing) {
    CHealthValue health = GdHealthAt(5000, -10.0f);
    CAssertCatcher asserts;
    health.SetRate(4000, 0.0f);
    EXPECT_TRUE(asserts.Saw("m_currTimeMs < currTimeMs"));
    EXPECT_FLOAT_EQ(health.GetRate(), 0.0f) << "the rate is set all the same";
    // The old rate would give 90 here. The setter went on after its tick was refused, so the new
    // rate of 0 counts from tick 5000.
    EXPECT_FLOAT_EQ(health.GetValue(6000), 100.0f) << "from the value at 5000";
}

// What the server sends outside 0 and the maximum is kept within them.
TEST(GdCliHealthValueTest, ValuesOutsideTheRangeAreKeptWithin) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN ends at 0 and not at the maximum.
    const struct {
        float value;
        float kept;
    } cases[] = {{-5.0f, 0.0f}, {150.0f, 100.0f}, {nan, 0.0f}, {40.0f, 40.0f}};
    for (const auto& c : cases) {
        CHealthValue health = GdHealthAt(1000, 0.0f);
        health.SetCurrent(1000, c.value);
        EXPECT_FLOAT_EQ(health.GetValue(1000), c.kept) << c.value;
    }
    CHealthValue health = GdHealthAt(1000, 0.0f);
    health.SetRate(2000, nan);
    EXPECT_FLOAT_EQ(health.GetValue(9000), 100.0f) << "a rate that is no number is none";
    health.SetMax(2000, nan);
    EXPECT_FLOAT_EQ(health.GetMax(), 0.0f);
}

using GdCliHealthTest = CGdCliTestWorld;

TEST_F(GdCliHealthTest, TheHealthSignalsSetTheMeterAndTellItsListeners) {
    GadgetClient::CGadget* gadget = CreateGadget(4, 0, GdRecord(0, 0, 50, 100));
    ASSERT_NE(gadget, nullptr);
    GadgetClient::IHealth* health = gadget->GetHealth();
    ASSERT_NE(health, nullptr);
    EXPECT_FLOAT_EQ(health->GetValue(), 50.0f);
    EXPECT_FLOAT_EQ(health->GetMax(), 100.0f);
    EXPECT_EQ(health->GetOwner(), gadget);
    GdLog log;
    CGdTestListener listener(&log);
    health->AddNotify(&listener);
    // The second add has no effect, so each event is expected once.
    health->AddNotify(&listener);
    CLogCatcher lines;
    Signal(gadget->GetAgent(), CGdBytes().U8(0, 11).F32(1, 70));
    // The lower maximum also cuts the value from 70 to 60, yet listeners hear only of the maximum;
    // one that shows the value has to read it again.
    Signal(gadget->GetAgent(), CGdBytes().U8(0, 12).F32(1, 60));
    // Signal 13 carries the value at byte 1 and the rate at byte 5, and the rate is told first.
    Signal(gadget->GetAgent(), CGdBytes().U8(0, 13).F32(1, 30).F32(5, 0));
    Signal(gadget->GetAgent(), CGdBytes().U8(0, 11).F32(1, 500));
    // A health event reports the amount 25 and the target agent 4 but leaves the meter alone: the
    // value is still 60 below.
    Signal(gadget->GetAgent(), CGdBytes().U8(0, 10).U32(1, 25).U32(13, 4));
    EXPECT_EQ(log, (GdLog{"Health 70", "MaxHealth 60", "HealthRate 0", "Health 30", "Health 60",
                          "HealthEvent 25 at 4"}));
    EXPECT_FLOAT_EQ(health->GetValue(), 60.0f);
    EXPECT_TRUE(lines.Saw(LOG_SEVERITY_ERROR, u"Gadget client: health 500 outside 0 to 60; kept within"));
    health->RemoveNotify(&listener);
}

TEST_F(GdCliHealthTest, TheMeterTellsItsEndWhenItsGadgetGoes) {
    GadgetClient::CGadget* gadget = CreateGadget(4, 0, GdRecord(0, 0, 50, 100));
    ASSERT_NE(gadget, nullptr);
    GdLog log;
    CGdTestListener listener(&log);
    gadget->GetHealth()->AddNotify(&listener);
    struct CLeaver final : GadgetClient::IHealthNotify {
        void OnHealthOwnerDestroyed(GadgetClient::IGadget* owner) override {
            // Goes through the owner on purpose: the gadget must still hand out its meter while it
            // is being destroyed.
            owner->GetHealth()->RemoveNotify(this);
            told = true;
        }
        bool told = false;
    } leaver;
    gadget->GetHealth()->AddNotify(&leaver);
    // This one leaves early, so its empty log shows that the end is told only to listeners still
    // on the list.
    gadget->GetHealth()->RemoveNotify(&listener);
    DestroyAgent(4);
    EXPECT_TRUE(leaver.told);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace GadgetClient
