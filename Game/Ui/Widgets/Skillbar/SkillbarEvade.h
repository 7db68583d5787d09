#pragma once
// The evade button beside the skill bar: enabled while the character has
// the endurance an evade costs, it evades when clicked (or on the key of
// control 146). Disabled, never hidden, without a character or endurance.
// Parents create it with SkillbarEvadeProc, no create parameter, and bind
// the character with control message 72 (the pointer itself, null for
// none). Until the character's endurance comes the button looks for it at
// every advance. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    SKILLBAR_EVADE_MSG_SET_CHARACTER = 72,
    SKILLBAR_EVADE_CHILD_BUTTON = 0,
    SKILLBAR_EVADE_CONTROL = 146,
    // The configuration integer of an evade's endurance cost.
    SKILLBAR_EVADE_CONFIG_COST = 68,
    // The button's art (archive file ids), 64 x 64.
    SKILLBAR_EVADE_ART_NORMAL = 156595,
    SKILLBAR_EVADE_ART_HOVER = 156596,
    SKILLBAR_EVADE_ART_PRESSED = 156597,
    SKILLBAR_EVADE_ART_DISABLED = 156598,
    // Labels: with and without the double tap to evade.
    SKILLBAR_EVADE_TEXT_DOUBLE_TAP = 214569,
    SKILLBAR_EVADE_TEXT = 47098,
};

namespace Ui::Skillbar {

// Whether an evade is affordable: a character with endurance points of at
// least the cost.
bool SkillbarEvadeIsEnabled(bool hasEndurance, uint32_t points, uint32_t cost);

}  // namespace Ui::Skillbar

void SkillbarEvadeProc(const FrameMsgHdr* hdr, void* param, void* out);
