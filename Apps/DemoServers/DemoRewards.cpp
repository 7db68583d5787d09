/*
 * A timeline of one-time rewards counted from the first Start. Callers sleep for
 * GetWaitMilliseconds, then call TakeDue until it gives NONE; both ask Pending which rewards are
 * still open.
 */
#include "Apps/DemoServers/DemoRewards.h"

#include "Apps/DemoServers/DemoPlayer.h"

#include <algorithm>

namespace {

// Index i means the same reward here, in Pending's lines and in m_taken, so the three orders must
// change together.
constexpr EDemoReward kDemoRewardsOrder[] = {EDemoReward::POINT_OF_INTEREST, EDemoReward::ITEM, EDemoReward::LEVEL};

}  // namespace

void CDemoRewards::Start(Clock::time_point now) {
    if (m_started)
        return;
    m_started = true;
    m_startedAt = now;
}

const DemoWorldReward* CDemoRewards::Pending(unsigned i) const {
    const DemoWorldReward* const lines[REWARDS] = {&m_rewards.poi, &m_rewards.item, &m_rewards.level};
    return m_started && lines[i]->placed && !m_taken[i] ? lines[i] : nullptr;
}

int CDemoRewards::GetWaitMilliseconds(Clock::time_point now) const {
    int wait = -1;
    for (unsigned i = 0; i < REWARDS; ++i) {
        const DemoWorldReward* line = Pending(i);
        if (!line)
            continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              m_startedAt + std::chrono::milliseconds(line->afterMs) - now)
                              .count();
        const int due = left > 0 ? int(left) : 0;
        // The -1 for "none yet" must not reach min, or it would win: with 1000 and 300 left, wait
        // goes -1, 1000, 300.
        wait = wait < 0 ? due : std::min(wait, due);
    }
    return wait;
}

EDemoReward CDemoRewards::TakeDue(Clock::time_point now) {
    const DemoWorldReward* earliest = nullptr;
    unsigned at = 0;
    for (unsigned i = 0; i < REWARDS; ++i) {
        const DemoWorldReward* line = Pending(i);
        // The strict comparison keeps the lower index on a tie: with the point of interest and the
        // level both at 1000, the first call takes the point of interest and the next the level.
        if (line && now >= m_startedAt + std::chrono::milliseconds(line->afterMs) &&
            (!earliest || line->afterMs < earliest->afterMs)) {
            earliest = line;
            at = i;
        }
    }
    if (!earliest)
        return EDemoReward::NONE;
    m_taken[at] = true;
    return kDemoRewardsOrder[at];
}

DemoMsgOuts DemoRewardsLevelMsgs(uint16_t agentId, uint32_t level) {
    CharClient::ChMsgLevel raised;
    raised.agentId = agentId;
    // The level is cut to a byte here, so it must stay below 256.
    raised.level = uint8_t(level);
    CharClient::ChMsgEffectiveLevel effective;
    effective.agentId = agentId;
    effective.level = uint8_t(level);
    const std::string agent = "agent " + std::to_string(agentId) + " level " + std::to_string(level);
    return {DemoPlayerMsgOut(raised, agent), DemoPlayerMsgOut(effective, agent)};
}
