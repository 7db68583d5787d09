// The demo game server's rewards: their world description lines, the
// timeline from the player's first move and the point of interest a reward
// discovers (the road through a connection is DemoProtocolTest's, the
// client's side of it ChCliMsgLoopbackTest's).

#include "Apps/DemoServers/DemoRewards.h"
#include "Apps/DemoServers/DemoWorld.h"
#include "Apps/DemoServers/DemoWorldMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Clock = CDemoRewards::Clock;

DemoWorldRewards DemoRewardsTestLines(const std::string& lines) {
    DemoWorld world;
    std::string error;
    EXPECT_TRUE(DemoWorldParse(lines, &world, &error)) << error;
    return world.rewards;
}

}  // namespace

TEST(DemoRewardsTest, TheRewardLinesAreReadAndWrittenBack) {
    const struct {
        std::string lines;
        std::string reason;
    } cases[] = {
        {"reward-poi = 2000 2\nreward-item = 9000 105 250\nreward-level = 16000 13", ""},
        {"reward-poi = 0 31", ""},
        {"reward-poi = 99999 1", ""},
        {"reward-poi = 100000 1", "line 1: reward-poi is the milliseconds after the first move from 0 to 99999"},
        {"reward-poi = 0 0", "line 1: reward-poi is the milliseconds after the first move from 0 to 99999 and a "
                             "point of interest from 1 to 31"},
        {"reward-poi = 0 32", "line 1: reward-poi is"},
        {"reward-poi = 0", "line 1: reward-poi is"},
        {"reward-poi = 0 1 1", "line 1: reward-poi is"},
        {"reward-poi = 0 1\nreward-poi = 5 2", "line 2: reward-poi stands twice"},
        {"reward-item = 0 105 0", ""},
        {"reward-item = 0 105 2000000000", ""},
        {"reward-item = 0 105 2000000001", "line 1: reward-item is the milliseconds after the first move"},
        {"reward-item = 0 999 10", "line 1: reward-item is the milliseconds after the first move from 0 to 99999, "
                                   "the data id of one of the demo content's items and the coins"},
        {"reward-item = 0 105", "line 1: reward-item is"},
        {"reward-item = -1 105 1", "line 1: reward-item is"},
        {"reward-item = 0 105 1\nreward-item = 0 104 1", "line 2: reward-item stands twice"},
        {"reward-level = 0 80", ""},
        {"reward-level = 0 2", ""},
        {"reward-level = 0 1", "line 1: reward-level is the milliseconds after the first move from 0 to 99999 and "
                               "a level from 2 to 80"},
        {"reward-level = 0 81", "line 1: reward-level is"},
        {"reward-level = 0 13\nreward-level = 1 14", "line 2: reward-level stands twice"},
        {"[account a]\nreward-level = 0 13", "line 2: unknown key reward-level"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        DemoWorld world;
        std::string error;
        EXPECT_EQ(DemoWorldParse(c.lines + "\n", &world, &error), c.reason.empty()) << error;
        EXPECT_EQ(error.substr(0, c.reason.size()), c.reason);
    }
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(
        DemoWorldParse("reward-poi = 2000 2\nreward-item = 9000 105 250\nreward-level = 16000 13\n", &world, &error))
        << error;
    EXPECT_EQ(world.rewards.poi, (DemoWorldReward{true, 2000, 2, 0}));
    EXPECT_EQ(world.rewards.item, (DemoWorldReward{true, 9000, 105, 250}));
    EXPECT_EQ(world.rewards.level, (DemoWorldReward{true, 16000, 13, 0}));
    DemoWorld again;
    ASSERT_TRUE(DemoWorldParse(DemoWorldFormat(world), &again, &error)) << error;
    EXPECT_EQ(again.rewards, world.rewards);
    DemoWorld none;
    ASSERT_TRUE(DemoWorldParse(DemoWorldFormat(DemoWorld{}), &none, &error)) << error;
    EXPECT_EQ(none.rewards, DemoWorldRewards{});
}

// Nothing falls due before the first move; from it each reward falls due
// its milliseconds later, once, the earlier first and at one time the
// point of interest, the item, the level; a second move changes nothing.
TEST(DemoRewardsTest, EachRewardFallsDueOnceItsTimeAfterTheFirstMove) {
    CDemoRewards rewards(
        DemoRewardsTestLines("reward-poi = 1000 2\nreward-item = 0 105 250\nreward-level = 1000 13\n"));
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(rewards.GetWaitMilliseconds(start), -1);
    EXPECT_EQ(rewards.TakeDue(start + std::chrono::seconds(5)), EDemoReward::NONE);
    rewards.Start(start);
    rewards.Start(start + std::chrono::milliseconds(700));
    const struct {
        int atMs;
        int wait;
        std::vector<EDemoReward> due;
    } steps[] = {
        {0, 0, {EDemoReward::ITEM}},
        {0, 1000, {}},
        {999, 1, {}},
        {1000, 0, {EDemoReward::POINT_OF_INTEREST, EDemoReward::LEVEL}},
        {5000, -1, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.atMs);
        const Clock::time_point now = start + std::chrono::milliseconds(step.atMs);
        EXPECT_EQ(rewards.GetWaitMilliseconds(now), step.wait);
        std::vector<EDemoReward> due;
        for (EDemoReward reward = rewards.TakeDue(now); reward != EDemoReward::NONE; reward = rewards.TakeDue(now))
            due.push_back(reward);
        EXPECT_EQ(due, step.due);
    }
    // The earlier of two goes first whatever its kind.
    CDemoRewards later(DemoRewardsTestLines("reward-poi = 800 2\nreward-level = 300 13\n"));
    later.Start(start);
    EXPECT_EQ(later.TakeDue(start + std::chrono::seconds(1)), EDemoReward::LEVEL);
    EXPECT_EQ(later.TakeDue(start + std::chrono::seconds(1)), EDemoReward::POINT_OF_INTEREST);
    // A world without reward lines, and another map, have none.
    CDemoRewards none;
    none.Start(start);
    EXPECT_EQ(none.GetWaitMilliseconds(start), -1);
    EXPECT_EQ(none.TakeDue(start + std::chrono::seconds(200)), EDemoReward::NONE);
}

// The reward discovers its point of interest where the player stands, as
// a walk into its place does, once: a point known already, a walk into
// its place afterwards and another map send nothing.
TEST(DemoRewardsTest, TheRewardsPointOfInterestIsDiscoveredOnce) {
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldParse("reveal-poi = 1 0 0 100\nreveal-poi = 2 1400 0 600\n", &world, &error)) << error;
    CDemoWorldMap worldMap(world.worldMap, false, 15, 0.0f, 0.0f);
    const DemoMsgOuts granted = worldMap.Grant(2);
    ASSERT_EQ(granted.size(), 1u);
    EXPECT_EQ(granted[0].name, "PointOfInterestRevealed(443)");
    EXPECT_EQ(granted[0].result, "ok point of interest 2 discovered, the world's reward");
    EXPECT_EQ(granted[0].message.Bytes(), CDemoMsgWriter(443).Byte(1).Varint(2).Bytes());
    EXPECT_TRUE(worldMap.IsPointOfInterestDiscovered(2));
    EXPECT_TRUE(worldMap.Grant(2).empty());
    EXPECT_TRUE(worldMap.PlayerAt(1400.0f, 0.0f).empty()) << "known by the reward";
    EXPECT_TRUE(worldMap.Grant(1).empty()) << "known from the start point";
    EXPECT_TRUE(CDemoWorldMap(world.worldMap, false, 16, 0.0f, 0.0f).Grant(2).empty());
}
