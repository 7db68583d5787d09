#pragma once
// The death penalty indicator of the combat HUD: a small icon of the
// controlled character's death penalty level in three steps (1, 2, 3 or
// more), 24 x 24 while the level is not 0, and a fixed two-part tool tip.
// The parent creates it (AgentStatusDeathPenaltyProc, no create
// parameter) and gives it the character through its interface; with the
// demo flag it keeps its size and draws nothing. Client context thread
// only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>

namespace CharClient {
class CCharacter;
}

enum : uint32_t {
    AGENT_STATUS_DEATH_PENALTY_ART = 156577,
    AGENT_STATUS_DEATH_PENALTY_CHILD_TOOL_TIP = 0,
    AGENT_STATUS_TEXT_DEATH_PENALTY_TITLE = 49654,
    AGENT_STATUS_TEXT_DEATH_PENALTY_BODY = 49655,
};
// The atlas: four cells of 32 x 32 side by side; cells 0, 1 and 2 show
// levels 1, 2 and 3 or more.
inline constexpr Vec2 AGENT_STATUS_DEATH_PENALTY_ATLAS = {128, 32};
inline constexpr Vec2 AGENT_STATUS_DEATH_PENALTY_CELL = {32, 32};
inline constexpr float AGENT_STATUS_DEATH_PENALTY_SIDE = 24;

namespace Ui {

class IAgentStatusDeathPenalty {
public:
    // Listens to the character's death penalty instead of the last one
    // (null: none).
    virtual void SetCharacter(CharClient::CCharacter* character) = 0;

protected:
    ~IAgentStatusDeathPenalty() = default;
};

}  // namespace Ui

// The atlas cell of a level: min(level, 3) - 1; a level of 0 has none
// (false).
bool AgentStatusDeathPenaltyCell(uint32_t level, uint32_t* cell);

void AgentStatusDeathPenaltyProc(const FrameMsgHdr* hdr, void* param, void* out);
