#pragma once
// The combat-stance button beside the skill bar: it shows whether the
// character is in its combat stance and toggles it when clicked (or on the
// key of control 181). Hidden and disabled without a character. Parents
// create it with SkillbarStanceProc, no create parameter, and bind the
// character with control message 72 (the pointer itself, null for none).
// The stance is what the character's stance events last told (out of the
// stance until one comes). Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    SKILLBAR_STANCE_MSG_SET_CHARACTER = 72,
    SKILLBAR_STANCE_CHILD_BUTTON = 0,
    SKILLBAR_STANCE_CONTROL = 181,
    // The one-byte orders.
    SKILLBAR_STANCE_ORDER_ENTER = 42,
    SKILLBAR_STANCE_ORDER_LEAVE = 49,
    // The button's art (archive file ids), 64 x 64.
    SKILLBAR_STANCE_ART_OUT_HOVER = 156502,
    SKILLBAR_STANCE_ART_OUT = 156503,
    SKILLBAR_STANCE_ART_OUT_PRESSED = 156504,
    SKILLBAR_STANCE_ART_NONE = 156505,
    SKILLBAR_STANCE_ART_IN_HOVER = 156506,
    SKILLBAR_STANCE_ART_IN = 156507,
    SKILLBAR_STANCE_ART_IN_PRESSED = 156508,
    SKILLBAR_STANCE_TEXT_IN = 49346,
    SKILLBAR_STANCE_TEXT_OUT = 46194,
};

namespace Ui::Skillbar {

class ISkillbarStanceFrame {
public:
    virtual bool IsInCombatStance() const = 0;

protected:
    ~ISkillbarStanceFrame() = default;
};

}  // namespace Ui::Skillbar

void SkillbarStanceProc(const FrameMsgHdr* hdr, void* param, void* out);
