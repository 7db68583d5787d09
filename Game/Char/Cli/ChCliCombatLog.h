#pragma once
// The combat log of the character client: the lines about characters the player sees.
// It holds nothing yet. Client context thread only.

namespace CharClient {

class CCombatLog {
public:
    CCombatLog() = default;
    ~CCombatLog() = default;
    CCombatLog(const CCombatLog&) = delete;
    CCombatLog& operator=(const CCombatLog&) = delete;
};

}  // namespace CharClient
