#include "Apps/DemoServers/DemoHurt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The events a timeline gives, each with the milliseconds after the start
// it fell due and the health after it, taken at every due time.
struct DemoHurtTestStep {
    EDemoHurtEvent event;
    int atMs;
    float health;
    bool operator==(const DemoHurtTestStep&) const = default;
};

std::vector<DemoHurtTestStep> DemoHurtTestRun(CDemoHurt& hurt, CDemoHurt::Clock::time_point start) {
    std::vector<DemoHurtTestStep> steps;
    auto now = start;
    for (int wait = hurt.GetWaitMilliseconds(now); wait >= 0 && steps.size() < 100; wait = hurt.GetWaitMilliseconds(now)) {
        now += std::chrono::milliseconds(wait);
        const EDemoHurtEvent event = hurt.TakeDue(now);
        EXPECT_NE(event, EDemoHurtEvent::NONE);
        steps.push_back({event, int(std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count()),
                         hurt.GetHealth()});
    }
    return steps;
}

}  // namespace

// Every period the amount goes (the last hurt what is left); at 0 the
// character is downed at once and defeated after the downed time.
TEST(DemoHurtTest, HurtsDownThenDefeatTheCharacter) {
    using E = EDemoHurtEvent;
    const struct {
        DemoWorldHurt hurt;
        float maximum;
        std::vector<DemoHurtTestStep> steps;
    } cases[] = {
        {{100, 1000, 5000}, 340.0f,
         {{E::HURT, 1000, 240.0f}, {E::HURT, 2000, 140.0f}, {E::HURT, 3000, 40.0f}, {E::HURT, 4000, 0.0f},
          {E::DOWNED, 4000, 0.0f}, {E::DEFEATED, 9000, 0.0f}}},
        {{170, 500, 0}, 340.0f, {{E::HURT, 500, 170.0f}, {E::HURT, 1000, 0.0f}, {E::DOWNED, 1000, 0.0f},
                                 {E::DEFEATED, 1000, 0.0f}}},
        {{10000, 100, 200}, 340.0f, {{E::HURT, 100, 0.0f}, {E::DOWNED, 100, 0.0f}, {E::DEFEATED, 300, 0.0f}}},
        // No hurts without an amount or a health to take.
        {{0, 0, 5000}, 340.0f, {}},
        {{100, 1000, 5000}, 0.0f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hurt.amount) + " every " + std::to_string(c.hurt.periodMs));
        CDemoHurt hurt(c.hurt, c.maximum);
        const auto start = CDemoHurt::Clock::now();
        EXPECT_EQ(hurt.GetWaitMilliseconds(start), -1) << "nothing before the start";
        hurt.Start(start);
        EXPECT_EQ(DemoHurtTestRun(hurt, start), c.steps);
    }
}

// Before its due time nothing is taken; the last hurt of a change is the
// one the connection sends.
TEST(DemoHurtTest, NothingIsTakenBeforeItsTime) {
    CDemoHurt hurt({100, 1000, 5000}, 340.0f);
    const auto start = CDemoHurt::Clock::now();
    hurt.Start(start);
    EXPECT_EQ(hurt.GetWaitMilliseconds(start + 400ms), 600);
    EXPECT_EQ(hurt.TakeDue(start + 999ms), EDemoHurtEvent::NONE);
    EXPECT_EQ(hurt.GetHealth(), 340.0f);
    EXPECT_EQ(hurt.TakeDue(start + 1000ms), EDemoHurtEvent::HURT);
    EXPECT_EQ(hurt.GetLastChange(), -100.0f);
    EXPECT_EQ(hurt.GetWaitMilliseconds(start + 1000ms), 1000);
}

// A respawn request is answered only for a character that is not alive;
// it brings back the full health and ends the hurts.
TEST(DemoHurtTest, ARespawnOfACharacterNotAliveEndsTheRound) {
    const struct {
        int takenEvents;  // events taken before the request
        bool answered;
    } cases[] = {{0, false}, {1, false}, {3, true}, {4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.takenEvents);
        CDemoHurt hurt({200, 1000, 5000}, 340.0f);
        auto now = CDemoHurt::Clock::now();
        hurt.Start(now);
        for (int i = 0; i < c.takenEvents; ++i) {
            now += std::chrono::milliseconds(hurt.GetWaitMilliseconds(now));
            hurt.TakeDue(now);
        }
        const float before = hurt.GetHealth();
        EXPECT_EQ(hurt.Respawn(), c.answered);
        EXPECT_EQ(hurt.GetHealth(), c.answered ? 340.0f : before);
        EXPECT_EQ(hurt.IsAlive(), true);
        if (c.answered) {
            EXPECT_EQ(hurt.GetWaitMilliseconds(now), -1) << "one round a connection";
            hurt.Start(now);
            EXPECT_EQ(hurt.GetWaitMilliseconds(now), -1) << "a second start does nothing";
        }
    }
}
