// The recharge queue in agent time: the rate scale from the moment it
// changes, recharges that end at the same update, replacing and stopping a
// recharge, the report, and the values that are refused.

#include "Game/Char/Common/CharSkillRecharge.h"

#include "Game/Agent/AgTimerTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Distinct skill identities; the queue never looks inside a definition.
const Content::ISkillDef* CharRechargeTestSkill(uint32_t index) {
    // Each element's address stands for one skill, so an index must stay below 8.
    static const char s_skills[8] = {};
    return reinterpret_cast<const Content::ISkillDef*>(&s_skills[index]);
}

// Records each recharge that ended: the skill's index and the agent time.
class CCharRechargeTestOwner final : public CharCommon::ISkillRechargeNotify {
public:
    void OnSkillRecharged(const Content::ISkillDef* skillDef) override {
        // Both pointers lie in the same array, so their distance in chars is the index the skill
        // was made from.
        const auto index = reinterpret_cast<const char*>(skillDef) -
                           reinterpret_cast<const char*>(CharRechargeTestSkill(0));
        // Reads the time inside the call, so "1@5000" shows when the owner was told as well as of
        // which skill.
        ends.push_back(std::to_string(index) + "@" + std::to_string(CharAgentTimeMs()));
    }
    std::vector<std::string> ends;
};

// A queue made in a test body is destroyed before these members, so its destructor still finds the
// heap and the owner alive.
class CharSkillRechargeTest : public ::testing::Test {
protected:
    CAgTestTimerHeap m_heap;
    CCharRechargeTestOwner m_owner;
};

TEST_F(CharSkillRechargeTest, TheScaleRunsRechargesFromTheMomentItChanges) {
    struct Case {
        const char* name;
        float scaleAtStart;
        uint32_t changeAtMs;  // when the second scale takes over
        float scaleLater;
        uint32_t endMs;
    };
    // Each recharge is 10000 unscaled ms. Changing to 0.5 after 5000 ms leaves 5000 that take
    // 10000 more, so it ends at 15000; changing to 2 makes them take 2500, so it ends at 7500. At
    // a scale of 3 the 3333.3 ms are rounded up to 3334.
    const Case cases[] = {
        {"scale 2 halves the time", 2.0f, 0, 2.0f, 5000},
        {"0.5 halfway makes the rest twice as long", 1.0f, 5000, 0.5f, 15000},
        {"2 halfway halves the rest", 1.0f, 5000, 2.0f, 7500},
        {"an equal scale changes nothing", 1.0f, 5000, 1.0f, 10000},
        {"a third makes whole milliseconds", 3.0f, 0, 3.0f, 3334},
    };
    for (const Case& c : cases) {
        CAgTestTimerHeap heap;
        CCharRechargeTestOwner owner;
        CharCommon::CSkillRechargeQueue queue(&owner);
        queue.SetRechargeRateScale(c.scaleAtStart);
        ASSERT_TRUE(queue.Set(CharRechargeTestSkill(1), 10000, 10000)) << c.name;
        heap.Advance(c.changeAtMs);
        queue.SetRechargeRateScale(c.scaleLater);
        // Stops 1 ms short of the end, for example 15000 - 1 - 5000 = 9999 ms, so that a recharge
        // ending early is caught as well as one ending late.
        heap.Advance(c.endMs - 1 - c.changeAtMs);
        EXPECT_TRUE(owner.ends.empty()) << c.name;
        EXPECT_TRUE(queue.IsRecharging(CharRechargeTestSkill(1))) << c.name;
        heap.Advance(1);
        EXPECT_EQ(owner.ends, std::vector<std::string>{"1@" + std::to_string(c.endMs)}) << c.name;
        EXPECT_FALSE(queue.IsRecharging(CharRechargeTestSkill(1))) << c.name;
        // With the list empty, Reschedule has to take the timer off rather than set it again.
        EXPECT_FALSE(queue.IsScheduled()) << c.name;
    }
}

TEST_F(CharSkillRechargeTest, TheReportHalfwayAtScale2) {
    CharCommon::CSkillRechargeQueue queue(&m_owner);
    ASSERT_TRUE(queue.SetRechargeRateScale(2.0f));
    ASSERT_TRUE(queue.Set(CharRechargeTestSkill(1), 10000, 10000));
    // 2500 ms at a scale of 2 run 5000 of the 10000 unscaled ms; the other 5000 need 2500 more.
    m_heap.Advance(2500);
    CharCommon::SkillRechargeReport report;
    ASSERT_TRUE(queue.Get(CharRechargeTestSkill(1), &report));
    EXPECT_EQ(report.remainingMs, 2500u);
    EXPECT_EQ(report.skillDef, CharRechargeTestSkill(1));
    EXPECT_EQ(report.remainingUnscaledMs, 5000u);
    EXPECT_EQ(report.totalUnscaledMs, 10000u);
    EXPECT_FLOAT_EQ(CharCommon::SkillRechargeRemainingFraction(report), 0.5f);
    // Asking does not move the recharge on.
    ASSERT_TRUE(queue.Get(CharRechargeTestSkill(1), &report));
    EXPECT_EQ(report.remainingUnscaledMs, 5000u);
    // The report still holds skill 1's numbers here, so the zeros below show that Get clears it
    // even when it finds nothing.
    EXPECT_FALSE(queue.Get(CharRechargeTestSkill(2), &report));
    EXPECT_EQ(report.remainingMs, 0u);
    EXPECT_EQ(report.skillDef, nullptr);
    EXPECT_EQ(report.totalUnscaledMs, 0u);
}

TEST_F(CharSkillRechargeTest, RechargesEndingAtOneUpdateAreReportedTogetherInOrder) {
    struct Set {
        uint32_t atMs, skill, remaining, total;
    };
    struct Case {
        const char* name;
        std::vector<Set> sets;
        uint32_t advanceMs;
        std::vector<std::string> ends;
    };
    // In the second case skill 2 is set at 400 with 600 left, when skill 1 also has 600 left, so
    // it queues behind skill 1. In the fourth, 800 set at 100 replaces the old 300 and ends at
    // 900.
    const Case cases[] = {
        {"equal recharges end in the order set", {{0, 3, 1000, 1000}, {0, 1, 1000, 1000}, {0, 2, 1000, 2000}}, 1000,
         {"3@1000", "1@1000", "2@1000"}},
        {"one set later that ends with the first", {{0, 1, 1000, 1000}, {400, 2, 600, 600}}, 1000, {"1@1000", "2@1000"}},
        {"the soonest end first", {{0, 1, 900, 900}, {0, 2, 300, 300}, {0, 3, 600, 600}}, 1000,
         {"2@300", "3@600", "1@900"}},
        {"setting a skill again replaces its recharge", {{0, 1, 300, 300}, {100, 1, 800, 800}}, 1000, {"1@900"}},
        {"a remaining time of 0 stops it untold", {{0, 1, 300, 300}, {0, 2, 500, 500}, {100, 1, 0, 300}}, 1000,
         {"2@500"}},
    };
    for (const Case& c : cases) {
        CAgTestTimerHeap heap;
        CCharRechargeTestOwner owner;
        CharCommon::CSkillRechargeQueue queue(&owner);
        // World time moves on in steps of 100 ms; each set comes at its step.
        for (uint32_t now = 0; now <= c.advanceMs; now += 100) {
            // Sets are made before the heap moves on, so one marked 400 sees a time of 400. The
            // loop also runs its step at advanceMs, which takes the time to 1100 and past the last
            // end.
            for (const Set& set : c.sets) {
                if (set.atMs == now) {
                    EXPECT_TRUE(queue.Set(CharRechargeTestSkill(set.skill), set.remaining, set.total)) << c.name;
                }
            }
            heap.Advance(100);
        }
        EXPECT_EQ(owner.ends, c.ends) << c.name;
        EXPECT_EQ(queue.GetCount(), 0u) << c.name;
    }
}

TEST_F(CharSkillRechargeTest, OneEntryPerSkillSoonestFirst) {
    CharCommon::CSkillRechargeQueue queue(&m_owner);
    ASSERT_TRUE(queue.Set(CharRechargeTestSkill(1), 300, 300));
    ASSERT_TRUE(queue.Set(CharRechargeTestSkill(2), 100, 500));
    // The second time for skill 2 replaces the first and moves it from the front to behind skill
    // 1's 300.
    ASSERT_TRUE(queue.Set(CharRechargeTestSkill(2), 400, 500));
    // Stopping a skill that is not recharging succeeds and adds nothing, so the count stays 2.
    ASSERT_TRUE(queue.Set(CharRechargeTestSkill(3), 0, 0));
    ASSERT_EQ(queue.GetCount(), 2u);
    EXPECT_EQ(queue.GetSkill(0), CharRechargeTestSkill(1));
    EXPECT_EQ(queue.GetSkill(1), CharRechargeTestSkill(2));
    EXPECT_FALSE(queue.IsRecharging(CharRechargeTestSkill(3)));
}

// A scale of 0 or one that is not finite would never end a recharge or end
// every one at once: the old scale and the running recharge stay.
TEST_F(CharSkillRechargeTest, AScaleNotAboveZeroOrNotFiniteKeepsTheOldScale) {
    // Positive infinity is above 0 and is refused only by the finite check; NaN already fails the
    // comparison.
    for (float refused : {0.0f, -0.5f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                          -std::numeric_limits<float>::infinity()}) {
        CAgTestTimerHeap heap;
        CCharRechargeTestOwner owner;
        CharCommon::CSkillRechargeQueue queue(&owner);
        ASSERT_TRUE(queue.Set(CharRechargeTestSkill(1), 1000, 1000));
        heap.Advance(500);
        {
            CAssertCatcher asserts;
            EXPECT_FALSE(queue.SetRechargeRateScale(refused)) << refused;
            EXPECT_TRUE(asserts.Saw("rechargeRateScale > 0.0f")) << refused;
        }
        EXPECT_EQ(queue.GetRechargeRateScale(), 1.0f) << refused;
        CharCommon::SkillRechargeReport report;
        // 500 of the 1000 ms are gone, so a scale still at 1 reports 500 and ends the recharge at
        // 1000, not at 999.
        ASSERT_TRUE(queue.Get(CharRechargeTestSkill(1), &report)) << refused;
        EXPECT_EQ(report.remainingMs, 500u) << refused;
        heap.Advance(499);
        EXPECT_TRUE(owner.ends.empty()) << refused;
        heap.Advance(1);
        EXPECT_EQ(owner.ends, std::vector<std::string>{"1@1000"}) << refused;
    }
}

TEST_F(CharSkillRechargeTest, CallerErrorsAssertAndChangeNothing) {
    CharCommon::CSkillRechargeQueue queue(&m_owner);
    CharCommon::SkillRechargeReport report;
    CAssertCatcher asserts;
    EXPECT_FALSE(queue.Set(CharRechargeTestSkill(1), 2, 1));
    EXPECT_TRUE(asserts.Saw("remainingUnscaledMs <= totalUnscaledMs"));
    EXPECT_FALSE(queue.Set(nullptr, 1, 1));
    EXPECT_FALSE(queue.Get(nullptr, &report));
    EXPECT_TRUE(asserts.Saw("skillDef"));
    EXPECT_FALSE(queue.Get(CharRechargeTestSkill(1), nullptr));
    EXPECT_TRUE(asserts.Saw("recharge"));
    // Nothing was set, so index 0 is already out of range and gives null.
    EXPECT_EQ(queue.GetSkill(0), nullptr);
    EXPECT_EQ(queue.GetCount(), 0u);
    EXPECT_FALSE(queue.IsScheduled());
}

TEST_F(CharSkillRechargeTest, TheRemainingShareNeverDividesByZero) {
    // Set would refuse 5 of 0, so the reports are built by hand to reach the check for a total of
    // 0.
    const struct {
        uint32_t remaining, total;
        float share;
    } cases[] = {{0, 0, 0.0f}, {5, 0, 0.0f}, {0, 100, 0.0f}, {25, 100, 0.25f}, {100, 100, 1.0f}};
    for (const auto& c : cases) {
        const CharCommon::SkillRechargeReport report = {0, nullptr, c.remaining, c.total};
        EXPECT_FLOAT_EQ(CharCommon::SkillRechargeRemainingFraction(report), c.share) << c.remaining << "/" << c.total;
    }
}

TEST_F(CharSkillRechargeTest, DestructionLeavesTheHeap) {
    {
        // The inner block destroys the queue while the fixture's heap lives on.
        CharCommon::CSkillRechargeQueue queue(&m_owner);
        ASSERT_TRUE(queue.Set(CharRechargeTestSkill(1), 1000, 1000));
        EXPECT_TRUE(queue.IsScheduled());
    }
    // Runs past the end at 1000; a timer left on the heap would fire here for the destroyed queue.
    m_heap.Advance(2000);
    EXPECT_TRUE(m_owner.ends.empty());
}

}  // namespace
