#pragma once
// The player's sidekick state from the server: its level adjusted down
// (0), up (1), or not adjusted (CHAR_SIDEKICK_NONE, 2, the value at
// construction). The player-wide message that sets it comes with the
// party; a state past 2 is refused. Client context thread only.

#include <cstdint>

namespace CharClient {

enum : uint32_t {
    CHAR_SIDEKICK_DOWN = 0,
    CHAR_SIDEKICK_UP = 1,
    CHAR_SIDEKICK_NONE = 2,
};

class ISidekickMgr {
public:
    virtual uint32_t GetSidekickState() const = 0;
    virtual bool IsSidekicked() const = 0;

protected:
    ~ISidekickMgr() = default;
};

class CSidekickMgr final : public ISidekickMgr {
public:
    uint32_t GetSidekickState() const override { return m_sidekickState; }
    bool IsSidekicked() const override { return m_sidekickState != CHAR_SIDEKICK_NONE; }
    // False, keeping the state, for a state past CHAR_SIDEKICK_NONE.
    bool SetSidekickState(uint32_t state) {
        if (state > CHAR_SIDEKICK_NONE)
            return false;
        m_sidekickState = state;
        return true;
    }

private:
    uint32_t m_sidekickState = CHAR_SIDEKICK_NONE;
};

}  // namespace CharClient
