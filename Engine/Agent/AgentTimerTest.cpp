#include "Engine/Agent/AgentTimer.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace {

std::vector<std::string> s_agentTimerFired;

// Records its name when it fires; repeats itself while repeats are left.
class CAgentTimerTestTimer final : public CAgentTimer {
public:
    explicit CAgentTimerTestTimer(std::string name, uint32_t repeats = 0)
        : m_name(std::move(name)), m_repeats(repeats) {}
    void OnTimer() override {
        EXPECT_FALSE(IsScheduled()) << "a firing timer is still in the heap";
        s_agentTimerFired.push_back(m_name);
        if (m_repeats) {
            --m_repeats;
            ScheduleIn(0);
        }
    }

private:
    std::string m_name;
    uint32_t m_repeats;
};

class AgentTimerTest : public testing::Test {
protected:
    void SetUp() override { s_agentTimerFired.clear(); }
    static std::vector<std::string> Fired() { return std::exchange(s_agentTimerFired, {}); }
};

}  // namespace

// A timer fires once world time reaches its due time, not before; timers
// due in the same step fire earliest first.
TEST_F(AgentTimerTest, TimersFireWhenWorldTimeReachesThemEarliestFirst) {
    CAgentTimerTestTimer late("late"), early("early");
    late.ScheduleIn(5000);
    early.ScheduleIn(1000);
    AgentTimersAdvance(999);
    EXPECT_TRUE(Fired().empty());
    AgentTimersAdvance(4000);
    EXPECT_EQ(Fired(), std::vector<std::string>{"early"});
    EXPECT_TRUE(late.IsScheduled());
    AgentTimersAdvance(1);
    EXPECT_EQ(Fired(), std::vector<std::string>{"late"});
    EXPECT_FALSE(late.IsScheduled());

    late.ScheduleIn(300);
    early.ScheduleIn(200);
    AgentTimersAdvance(1000);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"early", "late"}));
}

// Scheduling a queued timer moves it; unscheduling or destroying one takes
// it out, and no world step calls it afterwards.
TEST_F(AgentTimerTest, ScheduledTimersMoveAndLeave) {
    CAgentTimerTestTimer moved("moved"), cancelled("cancelled");
    std::optional<CAgentTimerTestTimer> destroyed(std::in_place, "destroyed");
    moved.ScheduleIn(100);
    moved.ScheduleIn(5000);
    cancelled.ScheduleIn(50);
    destroyed->ScheduleIn(50);
    cancelled.Unschedule();
    cancelled.Unschedule();
    destroyed.reset();
    AgentTimersAdvance(4999);
    EXPECT_TRUE(Fired().empty());
    AgentTimersAdvance(1);
    EXPECT_EQ(Fired(), std::vector<std::string>{"moved"});
    AgentTimersAdvance(10000);
    EXPECT_TRUE(Fired().empty());
}

// A timer that schedules itself again without delay fires again in the
// same step.
TEST_F(AgentTimerTest, ARepeatWithoutDelayFiresInTheSameStep) {
    CAgentTimerTestTimer repeating("repeat", 2);
    repeating.ScheduleIn(10);
    AgentTimersAdvance(10);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"repeat", "repeat", "repeat"}));
    EXPECT_FALSE(repeating.IsScheduled());
}
