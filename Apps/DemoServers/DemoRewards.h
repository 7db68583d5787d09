#pragma once
// The rewards the demo game server grants the player on map 15 (the world
// description's reward-poi, reward-item and reward-level lines,
// docs/demo-servers.md "The rewards"), each its milliseconds after the
// player's first move in the game (the client's move direction, 8):
// - a point of interest discovered (443, as a walk into its place
//   discovers one, DemoWorldMap.h; once);
// - an item of the demo's into the first free slot of the backpack, newly
//   received (91 with quiet 0), and coins (107, the new amount);
// - the character's level raised (60, and its effective level, 515), which
//   brings the trait points of the level.
// The timeline says which reward is due; the connection sends it. Its
// state lives as long as the connection.

#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Apps/DemoServers/DemoWorld.h"

#include <chrono>
#include <cstdint>

enum class EDemoReward {
    NONE,
    POINT_OF_INTEREST,
    ITEM,
    LEVEL,
};

class CDemoRewards {
public:
    using Clock = std::chrono::steady_clock;

    // Not map 15: nothing falls due.
    CDemoRewards() = default;
    explicit CDemoRewards(const DemoWorldRewards& rewards) : m_rewards(rewards) {}

    // The player's first move: each placed reward falls due its
    // milliseconds after now. Later moves change nothing.
    void Start(Clock::time_point now);
    // Milliseconds until the next reward, 0 when one is due, -1 without one.
    int GetWaitMilliseconds(Clock::time_point now) const;
    // The earliest reward due at now, taken (at one time the point of
    // interest, then the item, then the level), or NONE.
    EDemoReward TakeDue(Clock::time_point now);

    const DemoWorldRewards& GetRewards() const { return m_rewards; }

private:
    enum : unsigned { REWARDS = 3 };

    // The line of the reward at index i (the point of interest, the item,
    // the level) while it is still to come, else null.
    const DemoWorldReward* Pending(unsigned i) const;

    DemoWorldRewards m_rewards;
    bool m_started = false;
    Clock::time_point m_startedAt;
    bool m_taken[REWARDS] = {};
};

// The messages that raise the character's level: its level (60) and its
// effective level (515).
DemoMsgOuts DemoRewardsLevelMsgs(uint16_t agentId, uint32_t level);
