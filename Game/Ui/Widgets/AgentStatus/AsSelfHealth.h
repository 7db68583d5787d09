#pragma once
// The own health orb of the combat HUD: filled up to the combat tracker's
// smoothed health of the controlled character, with a bright line at the
// surface, a pulse in the empty part while health is low, a red flash
// after a hit and a yellow band where the smoothed value lags the real
// one; a value text in the middle, and a tool tip of the current and
// maximum health. It draws nothing while there is no controlled character
// with health. Its parent creates it with no create parameter; it follows
// the controlled character by itself. Client context thread only.

#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>

enum : uint32_t {
    // The orb's anchor point (at its centre) and the endurance bar's.
    AGENT_STATUS_ANCHOR_HEALTH = 23,
    AGENT_STATUS_ANCHOR_ENDURANCE = 24,
    AGENT_STATUS_HEALTH_CHILD_TEXT = 0,
    AGENT_STATUS_HEALTH_CHILD_TOOL_TIP = 1,
    AGENT_STATUS_HEALTH_TEXT_STYLE = 16,
    AGENT_STATUS_HEALTH_TIP_TEXT_STYLE = 176,
    AGENT_STATUS_HEALTH_TIP_FONT_STYLE = 22,
    AGENT_STATUS_TEXT_HEALTH_VALUE = 49780,
    AGENT_STATUS_TEXT_HEALTH_TIP = 48122,
    AGENT_STATUS_TEXT_ENDURANCE_TIP = 47730,
};

namespace Ui {
// The health tool tip's public interface: it has no operations of its own.
class IHealthTooltip {};
}  // namespace Ui

void AgentStatusSelfHealthProc(const FrameMsgHdr* hdr, void* param, void* out);
// The tool tip's content: the controlled character's current and maximum
// health, kept current while it is open.
void AgentStatusHealthTooltipProc(const FrameMsgHdr* hdr, void* param, void* out);
