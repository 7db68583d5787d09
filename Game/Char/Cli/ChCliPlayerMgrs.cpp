// The player's managers.

#include "Game/Char/Cli/ChCliPlayerMgrs.h"

#include "Game/Mission/MsCli.h"

namespace CharClient {

uint32_t CServiceSessionMgr::GetAgentId(uint8_t value) const {
    const auto found = m_sessions.find(value);
    // A value without a session answers 0, so callers cannot tell it from a session stored with
    // agent id 0.
    return found == m_sessions.end() ? 0 : found->second;
}

}  // namespace CharClient
