/*
 * Lists, in one table, the frame procedure, style, layer and binding of the HUD's children, and
 * holds the two procedures that the right panel gives its compass and its anchor. Both halves of
 * the skill bar run SkillbarRootProc and are told apart by code and style. Swapping a widget means
 * changing its procedure here, while the code that creates the frames stays as it is.
 */
#include "Game/Ui/Widgets/Hud/HudChildren.h"

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/AgentStatus/AsBuff.h"
#include "Game/Ui/Widgets/AgentStatus/AsDeathPenalty.h"
#include "Game/Ui/Widgets/AgentStatus/AsExperienceBar.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfession.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelfEndurance.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelfHealth.h"
#include "Game/Ui/Widgets/Compass/Compass.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpBrokenOverlay.h"
#include "Game/Ui/Widgets/Hud/HudAnimOverlay.h"
#include "Game/Ui/Widgets/Hud/HudLeft.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarEvade.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarRoot.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarStance.h"
#include "Game/Ui/Widgets/Skillbar/WeaponSwap.h"

// The least frames (the widgets of later work) have the natural sizes of
// the widgets they stand for.
const HudChildDesc HUD_CHILD_TABLE[HUD_CHILDREN] = {
    {HUD_CHILD_EXPERIENCE_BAR, 0x30, 12, HUD_BIND_CHARACTER, AgentStatusExperienceBarProc},
    {HUD_CHILD_LEFT_PANEL, 0x10, HUD_LAYER_DEFAULT, HUD_BIND_NONE, HudLeftProc},
    {HUD_CHILD_SKILLBAR_FIRST_HALF, 0x130, 1, HUD_BIND_CHARACTER, SkillbarRootProc},
    {HUD_CHILD_PROFESSION_BAR, 0x10, 7, HUD_BIND_AGENT, AgentStatusProfessionProc},
    {HUD_CHILD_WEAPON_SWAP, 0x10, 5, HUD_BIND_CHARACTER, SkillbarWeaponSwapProc},
    {HUD_CHILD_COMBAT_STANCE, 0x10, 6, HUD_BIND_CHARACTER, SkillbarStanceProc},
    {HUD_CHILD_HEALTH_ORB, 0x30, 3, HUD_BIND_NONE, AgentStatusSelfHealthProc},
    {HUD_CHILD_BUFF_BAR, 0x10, 4, HUD_BIND_AGENT, AgentStatusBuffProc},
    {HUD_CHILD_DEATH_PENALTY, 0x10, HUD_LAYER_DEFAULT, HUD_BIND_NONE, AgentStatusDeathPenaltyProc},
    {HUD_CHILD_BROKEN_EQUIPMENT, 0x10, HUD_LAYER_DEFAULT, HUD_BIND_NONE, EqpBrokenOverlayProc},
    {HUD_CHILD_EVADE, 0x10, 8, HUD_BIND_CHARACTER, SkillbarEvadeProc},
    {HUD_CHILD_ENDURANCE_BAR, 0x30, 2, HUD_BIND_NONE, AgentStatusSelfEnduranceProc},
    {HUD_CHILD_SKILLBAR_SECOND_HALF, 0x230, 1, HUD_BIND_CHARACTER, SkillbarRootProc},
    {HUD_CHILD_RIGHT_PANEL, 0x10, 11, HUD_BIND_NONE, HudRightProc},
    {HUD_CHILD_ANIM_OVERLAY, 0x10, 0, HUD_BIND_NONE, HudAnimOverlayProc},
};

// Works through the widget's interface, so the caller needs only the frame's id and not the
// widget's type.
void HudDeathPenaltySetCharacter(uint32_t frameId, CharClient::CCharacter* character) {
    // A frame without this interface, such as a least frame, gives null here and the call does
    // nothing.
    if (auto* penalty = CtlInstanceFromFrame<Ui::IAgentStatusDeathPenalty>(frameId))
        penalty->SetCharacter(character);
}

// HudLeft.cpp reads this constant when CRight creates its children; the extern declaration in the
// header gives it external linkage despite const.
const FFrameProc HUD_RIGHT_COMPASS_PROC = CompassFrameProc;
// Answers a natural size of 0 x 0, so the anchor takes no room of its own; CRight still creates
// and places it like its other children.
const FFrameProc HUD_RIGHT_ANCHOR_PROC = HudLeastProc<0, 0>;
