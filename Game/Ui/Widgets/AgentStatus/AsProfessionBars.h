#pragma once
// The eight profession bars that the profession bar frame hosts as its
// child 0, each created with the controlled character's agent as its
// create parameter (one source file each), and the computations their
// pictures follow. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Char/Cli/ChCliProfession.h"

#include <cstdint>

void AgentStatusProfessionWarriorProc(const FrameMsgHdr* hdr, void* param, void* out);
void AgentStatusProfessionThiefProc(const FrameMsgHdr* hdr, void* param, void* out);
void AgentStatusProfessionRangerProc(const FrameMsgHdr* hdr, void* param, void* out);
void AgentStatusProfessionNecroProc(const FrameMsgHdr* hdr, void* param, void* out);
void AgentStatusProfessionVemmaroProc(const FrameMsgHdr* hdr, void* param, void* out);
void AgentStatusProfessionVizudovoProc(const FrameMsgHdr* hdr, void* param, void* out);
void AgentStatusProfessionEngineerProc(const FrameMsgHdr* hdr, void* param, void* out);
void AgentStatusProfessionElementalProc(const FrameMsgHdr* hdr, void* param, void* out);

// The bars' art: the warrior's and necromancer's of 256 x 64, the thief's
// and vemmaro's pips of 64 x 64.
enum : uint32_t {
    AGENT_STATUS_ART_VEMMARO_EMPTY = 156429,
    AGENT_STATUS_ART_VEMMARO_FILLED = 156430,
    AGENT_STATUS_ART_NECRO_BACKGROUND = 156435,
    AGENT_STATUS_ART_NECRO_FILL = 156436,
    AGENT_STATUS_ART_NECRO_RAMP = 156437,
    AGENT_STATUS_ART_THIEF_EMPTY = 156439,
    AGENT_STATUS_ART_THIEF_FILLED = 156440,
    AGENT_STATUS_ART_WARRIOR_BACKGROUND = 156441,
    // Three each, one a stage.
    AGENT_STATUS_ART_WARRIOR_FILL = 156442,
    AGENT_STATUS_ART_WARRIOR_GLOW = 156445,
    AGENT_STATUS_ART_WARRIOR_RAMP = 156448,
};
inline constexpr Vec2 AGENT_STATUS_PROFESSION_BAR_ART = {256, 64};
inline constexpr Vec2 AGENT_STATUS_PROFESSION_PIP_ART = {64, 64};

enum : uint32_t {
    AGENT_STATUS_TEXT_WARRIOR_TIP = 49254,
    AGENT_STATUS_TEXT_THIEF_TIP = 47513,
    AGENT_STATUS_TEXT_NECRO_TIP = 47703,
    AGENT_STATUS_TEXT_VEMMARO_TIP = 205345,
};

namespace Ui::AgentStatus {

// ---- Warrior ----
// The full stages and the share of the one being filled, as the warrior's
// profession tells them.
struct WarriorStages {
    uint32_t full;  // n, 0 to 3
    float filling;  // q, the share of the stage being filled
};
// Where the background is cut for the stages unlocked (1, 2 or 3).
float AgentStatusWarriorCut(uint32_t unlocked);
// How empty stage i is: 0 full, 1 empty.
float AgentStatusWarriorEmptiness(uint32_t stage, const WarriorStages& stages);
float AgentStatusWarriorPercent(const WarriorStages& stages);
// The glow's alpha at the millisecond clock.
uint32_t AgentStatusWarriorGlowAlpha(uint32_t timeMs);

// ---- Thief ----
// The shown initiative after seconds at the current value: spending eases
// it down (0.05 s), a gain shows at once.
void AgentStatusThiefShownStep(MathSmoothDampState* shown, float current, float seconds);
// The left edge of pip i of pips within the pip area; a single pip sits at
// the area's left edge.
float AgentStatusThiefPipLeft(uint32_t pip, uint32_t pips);

// ---- Vemmaro ----
// A pip's side: 100 / K, 0 for K = 0.
float AgentStatusVemmaroPipSide(uint32_t countMax);

// ---- Ranger ----
// The pet skill bar's offset at slide p: from (9, -20) to (9, -3), and at
// the end once p reaches 0.8.
Vec2 AgentStatusRangerSkillbarOffset(float slide);

}  // namespace Ui::AgentStatus
