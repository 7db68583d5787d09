#pragma once
// Build templates: a byte string holding a profession's five build skills,
// the four competitive weapon types and the trait choices per trait line.
// Multi-byte values are little-endian u32. Templates come from outside (the
// players paste them), so the reader never reads past the bytes it is given.

#include "Core/Collections/Array.h"
#include "Game/Char/Cli/ChCliPlayerMgrs.h"
#include "Game/Char/Cli/ChCliSkillMgr.h"

#include <cstdint>

namespace CharClient {

class IInventory;

enum : uint32_t {
    BUILD_TEMPLATE_WEAPON_SLOTS = 4,
    // The first competitive weapon equipment slot; the others follow it.
    BUILD_TEMPLATE_WEAPON_SLOT_FIRST = 50,
    // The weapon byte of an empty slot.
    BUILD_TEMPLATE_NO_WEAPON = 23,
    // Every byte field is below this.
    BUILD_TEMPLATE_MAX_BYTE = 255,
    // The trait lines and major slots per line a template holds.
    PLAYER_TRAIT_LINES = 8,
    PLAYER_TRAIT_MAJOR_SLOTS = 3,
};

struct BuildTemplateLine {
    uint32_t points;
    // Content ids of the traits in the line's major slots, 0 for none.
    uint32_t traitIds[PLAYER_TRAIT_MAJOR_SLOTS];
};

struct BuildTemplate {
    uint32_t profession;
    uint32_t skillIds[PLAYER_BUILD_SKILL_SLOTS];
    uint32_t weaponTypes[BUILD_TEMPLATE_WEAPON_SLOTS];
    uint32_t lineCount;
    BuildTemplateLine lines[PLAYER_TRAIT_LINES];
};

// How much of a template the reader found before its bytes ended.
struct BuildTemplateFields {
    bool profession;
    uint32_t skillCount;
    uint32_t weaponCount;
    // Lines whose points were read; majorCounts: their trait ids read.
    uint32_t lineCount;
    uint32_t majorCounts[PLAYER_TRAIT_LINES];
};

// Appends the template. A byte field of BUILD_TEMPLATE_MAX_BYTE or more, or
// more lines than PLAYER_TRAIT_LINES, is reported and nothing is appended.
bool ChCliBuildTemplateWrite(const BuildTemplate& buildTemplate, TFArray<uint8_t>* bytes);
// Reads up to lineCount trait lines (at most PLAYER_TRAIT_LINES); stops at
// the first field the bytes do not hold. A line's trait ids past
// PLAYER_TRAIT_MAJOR_SLOTS are read over and dropped.
BuildTemplateFields ChCliBuildTemplateRead(const uint8_t* bytes, uint32_t byteCount, uint32_t lineCount,
                                           BuildTemplate* buildTemplate);
// The template's competitive weapons: for each weapon slot whose type is a
// weapon type, every item in the inventory slots of that weapon type that
// may go there is requested for it (so a slot may get several requests).
// Answers the requests sent.
uint32_t ChCliBuildTemplateEquipWeapons(const BuildTemplate& buildTemplate, IInventory* inventory);

}  // namespace CharClient
