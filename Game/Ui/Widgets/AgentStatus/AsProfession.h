#pragma once
// The profession bar frame of the combat HUD: given an agent, it shows one
// profession bar (child 0) chosen by the profession of the agent's
// character, or none, and builds it anew when the profession changes and
// when a form that hides the profession bar begins or ends. Its natural
// size is 256 x 64. The parent creates it (AgentStatusProfessionProc, no
// create parameter) and sends it AGENT_STATUS_PROFESSION_MSG_SET_AGENT
// with the controlled character's agent (null clears it). Client context
// thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>

enum : uint32_t {
    // param IAgent*, the agent shown (null: none).
    AGENT_STATUS_PROFESSION_MSG_SET_AGENT = FRAME_MSG_EX,
    AGENT_STATUS_PROFESSION_CHILD_BAR = 0,
    AGENT_STATUS_PROFESSION_BAR_STYLE = 48,
    // The professions by their ids.
    AGENT_STATUS_PROFESSION_VIZUDOVO = 1,
    AGENT_STATUS_PROFESSION_WARRIOR = 2,
    AGENT_STATUS_PROFESSION_ENGINEER = 3,
    AGENT_STATUS_PROFESSION_RANGER = 4,
    AGENT_STATUS_PROFESSION_THIEF = 5,
    AGENT_STATUS_PROFESSION_VIROZUZORIDA = 6,
    AGENT_STATUS_PROFESSION_VEMMARO = 7,
    AGENT_STATUS_PROFESSION_NECROMANCER = 8,
    AGENT_STATUS_PROFESSION_WITHOUT_BAR = 9,
};
inline constexpr Vec2 AGENT_STATUS_PROFESSION_SIZE = {256, 64};

// The bar's frame procedure of a profession id; null for 9 (no bar) and
// for an id outside 1..9.
FFrameProc AgentStatusProfessionBarProc(uint32_t profession);

void AgentStatusProfessionProc(const FrameMsgHdr* hdr, void* param, void* out);
