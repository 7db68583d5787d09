#pragma once
// The skills of the demo content the game server puts on a character's
// skill bar (the world description's `skill = <slot> <skill name>` lines):
// each skill's content data id, the skill palette that holds it, its
// recharge and the time its order runs before its result. The content
// pack's skill definitions carry the same ids and times
// (Apps/ContentPack/Demo/Demo.txt; the content tests compare the two).

#include "Game/Char/ConstChar.h"

#include <array>
#include <cstdint>
#include <string>

struct DemoSkillDef {
    const char* name;       // the skill's name in the content, without its namespace
    uint32_t dataId;        // of content type 30 (Skill)
    uint32_t paletteId;     // of content type 31 (SkillPalette)
    uint32_t rechargeMs;    // the skill's RechargeTime
    uint32_t activationMs;  // the skill order's run up to its result
    uint32_t lastStage;     // the animation's last step (its recovery), the stage the order ends in
};

// The skills the demo serves, in the order of their data ids: the ten of
// Alda's bar, then the three she has still to buy (DemoSkillsPurchase.h).
const DemoSkillDef* DemoSkillsAll(unsigned* count);
// The skill of that name or data id; null for none.
const DemoSkillDef* DemoSkillFind(const std::string& name);
const DemoSkillDef* DemoSkillFindId(uint32_t dataId);

// A character's skill bar: the skill data id of each slot, 0 for none.
using DemoSkillSlots = std::array<uint32_t, CHAR_SKILLBAR_SLOTS>;

// Reads one `skill = <slot> <skill name>` value into the slots: a slot 0 to
// 16 not yet holding a skill, and a skill of the demo not yet on the bar.
// False with the reason.
bool DemoSkillsTakeLine(DemoSkillSlots* slots, const std::string& value, std::string* reason);
// The bar's `  skill = <slot> <name>` lines, in slot order, which
// DemoSkillsTakeLine reads back as they were.
std::string DemoSkillsFormat(const DemoSkillSlots& slots);
