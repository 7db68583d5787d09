#pragma once
// One slot of a skill bar as a frame: the skill a character has in one
// skill-bar slot, shown through a skill icon (SkillIcon.h) with its
// recharge sweep and count-down, range, energy, activation and lock
// states, rewritten on every advance. A click activates the slot, Ctrl
// and a right click toggle it as the auto-attack skill, Ctrl or Shift and
// a click are the chat link of the skill (nothing until chat takes links),
// and hovering opens the skill's tool tip, or the learning tool tip while
// a weapon skill is still learned (SkillTip.h). Slots carry a select button on their top edge, enabled
// only on the heal, utility and elite slots when the skill manager offers
// another skill for them; it opens the skill chooser (SkillSelect.h) with
// the offered skills over the icon and puts the chosen one into the slot,
// or the hero window's skills when none of them is usable yet.
//
// Owners create it as a child with SkillbarSlotProc and one of the styles
// below (no create parameter), then bind it with control messages: 72 with
// the character (its pointer, or null) and 73 with the skill-bar slot (a
// pointer to a uint32_t). Until both are set it shows nothing. Without a
// skill bar it waits. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>
#include <string>
#include <vector>

class IAgent;

namespace CharClient {
class CCharacter;
}

namespace Content {
class ISkillDef;
}

enum : uint32_t {
    SKILLBAR_SLOT_MSG_SET_CHARACTER = 72,
    SKILLBAR_SLOT_MSG_SET_SLOT = 73,
    // A slot not bound yet.
    SKILLBAR_SLOT_NONE = 17,

    // Styles: the downed bar's slots (the slot's own skill, no select
    // button, anchor points or auto-attack toggle), the spirit walk's (no
    // select button or anchor points), the skill selection's (a click only
    // opens the selection; no recharge, range, energy, press, activation or
    // adrenaline display). The last does not combine with the others.
    SKILLBAR_SLOT_STYLE_DOWNED_SKILLBAR = 0x100,
    SKILLBAR_SLOT_STYLE_SKILL_SELECTION_ONLY = 0x200,
    SKILLBAR_SLOT_STYLE_SPIRIT_WALK_SKILLBAR = 0x400,

    // Children.
    SKILLBAR_SLOT_CHILD_SELECT_BUTTON = 1,
    SKILLBAR_SLOT_CHILD_FLYOUT = 2,
    SKILLBAR_SLOT_CHILD_ICON = 3,
    SKILLBAR_SLOT_CHILD_COUNTDOWN = 4,
    SKILLBAR_SLOT_CHILD_TOOL_TIP = 5,

    // Texts: the count-down below 5 s (seconds and tenths) and from 5 s on
    // (whole seconds); the level a locked standard slot opens at; the
    // select button's label.
    SKILLBAR_SLOT_TEXT_COUNTDOWN_TENTHS = 30942,
    SKILLBAR_SLOT_TEXT_COUNTDOWN_SECONDS = 49780,
    SKILLBAR_SLOT_TEXT_REQUIRED_LEVEL = 48203,
    SKILLBAR_SLOT_TEXT_SELECT = 48935,

    // The select button's art, 64 x 16: normal, hovered, pressed, disabled.
    SKILLBAR_SLOT_ART_SELECT = 157138,
    SKILLBAR_SLOT_ART_SELECT_ACTIVE = 157140,
    SKILLBAR_SLOT_ART_SELECT_DISABLED = 157139,

    // The auto-attack slot when none is.
    SKILLBAR_SLOT_NO_AUTO_ATTACK = 0xFFFFFFFF,
};
inline constexpr Vec2 SKILLBAR_SLOT_SELECT_ART = {64, 16};

// The mouse's modifier bits as a slot compares them (whole values).
enum : uint32_t {
    SKILLBAR_SLOT_MODIFIER_ALT = 1,
    SKILLBAR_SLOT_MODIFIER_CTRL = 2,
    SKILLBAR_SLOT_MODIFIER_SHIFT = 4,
    SKILLBAR_SLOT_BUTTON_LEFT = 0,
    SKILLBAR_SLOT_BUTTON_RIGHT = 2,
};

// What a slot shows of a recharge: whether the sweep runs, how far it is
// and the milliseconds left.
struct SkillbarSlotRecharge {
    bool active;
    float progress;
    uint32_t remainingMs;
};

// The recharge of a slot: the skill bar's own when recharging (remaining
// and total), then a running order's (start and duration at nowMs) when
// the skill is an ordinary one and the order lasts longer.
struct SkillbarSlotRechargeInput {
    bool recharging;
    uint32_t rechargeRemainingMs, rechargeTotalMs;
    bool hasOrder;
    bool ordinarySkill;  // a skill is shown without the flags 0x20 and 0x40000
    uint32_t orderStartMs, orderDurationMs, nowMs;
};
SkillbarSlotRecharge SkillbarSlotComputeRecharge(const SkillbarSlotRechargeInput& in);

// The count-down's coded text of the milliseconds left: seconds and tenths
// below 5 s, whole seconds from then on (both rounded down); empty for 0.
std::u16string SkillbarSlotCountdownText(uint32_t remainingMs);

// Without a skill: a standard slot 0..4 below its required level or a
// profession slot 12..15 is locked.
bool SkillbarSlotIsLocked(uint32_t skillbarSlot, bool hasSkill, uint32_t level);

// The icon's border: 1 for the auto-attack slot's skill, 2 for a
// ground-targeted one, else 0.
struct SkillbarSlotBorderInput {
    bool hasSkill, mismatch, isAutoAttack, downed, selectionOnly, groundTargeted;
};
uint32_t SkillbarSlotBorderKind(const SkillbarSlotBorderInput& in);

// Whether Ctrl and a right click on a slot of the styles toggle its
// auto-attack: never on the downed bar, selection-only slots or slots
// 10..16.
bool SkillbarSlotTogglesAutoAttack(uint32_t styles, uint32_t skillbarSlot);
// The auto-attack slot after the toggle of the slot: none when it was the
// auto-attack slot, else the slot.
int32_t SkillbarSlotToggledAutoAttack(int32_t autoAttackSlot, uint32_t skillbarSlot);

// Whether the select button is enabled: a standard slot 0..4 with more
// offered skills than the one it holds (more than 0 when empty), a
// character not state-locked and no competitive map that locks changes.
struct SkillbarSlotSelectInput {
    uint32_t skillbarSlot;
    uint32_t offeredSkills;
    bool hasStandardSkill, stateLocked, competitiveLocked;
};
bool SkillbarSlotSelectEnabled(const SkillbarSlotSelectInput& in);
// The skills the character's skill manager offers for the kind of a
// standard slot 0..4, in the manager's order, that its surroundings allow
// (ConstCharSkillIsUsableInLocale); the usable ones only unless withLocked.
// None below the slot's level, for another slot or without a player.
std::vector<const Content::ISkillDef*> SkillbarSlotOfferedSkills(CharClient::CCharacter* character,
                                                                 uint32_t skillbarSlot, bool withLocked);

// What a left click does, in the order the slot checks.
enum : uint32_t {
    SKILLBAR_SLOT_CLICK_NOTHING = 0,
    SKILLBAR_SLOT_CLICK_CHAT_EDIT_LINK = 1,  // Ctrl: into chat's edit line
    SKILLBAR_SLOT_CLICK_CHAT_INSERT_LINK = 2,  // Shift: chat's link insertion
    SKILLBAR_SLOT_CLICK_SELECT = 3,            // the select button is clicked
    SKILLBAR_SLOT_CLICK_ACTIVATE = 4,
    SKILLBAR_SLOT_CLICK_AUTO_ATTACK = 5,
};
struct SkillbarSlotClickInput {
    uint32_t button, modifiers, styles, skillbarSlot;
    bool selectEnabled, hasSkill;
};
uint32_t SkillbarSlotClickAction(const SkillbarSlotClickInput& in);

// Where the slot's children lie in its rectangle (y up): the icon square
// at the top, the select button (buttonSize at the slot's width) standing
// on the top edge, overlapping it by a quarter of its height.
struct SkillbarSlotLayout {
    FrameRect icon;
    FrameRect selectButton;
};
SkillbarSlotLayout SkillbarSlotLayOut(const FrameRect& rect, Vec2 buttonNativeSize);

// Whether the skill reaches the target from the source: a ground-targeted
// skill or one of no maximum range always; otherwise a target whose edge
// lies within the activation's range band (distance less its radius at
// most the maximum, plus its radius at least the minimum). Asserts a null
// skill or source, which answer true.
bool SkillbarSlotInRange(const Content::ISkillDef* skillDef, IAgent* source, IAgent* target);

// The activation of a slot of the character: the click's way into the
// skill bar.
void SkillbarSlotActivate(CharClient::CCharacter* character, uint32_t skillbarSlot);

namespace Ui::Skillbar {

class ISkillbarSlotFrame {
public:
    virtual uint32_t GetSkillbarSlot() const = 0;
    virtual CharClient::CCharacter* GetCharacter() const = 0;

protected:
    ~ISkillbarSlotFrame() = default;
};

}  // namespace Ui::Skillbar

void SkillbarSlotProc(const FrameMsgHdr* hdr, void* param, void* out);
