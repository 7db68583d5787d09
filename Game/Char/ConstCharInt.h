#pragma once
// What the character constants' files share: the report of a value out of
// range, the content and configuration readers, and the text ids.

#include <cstdint>

namespace Content {
class IContentDef;
}

// An error line with the text; the caller then answers its fallback. The
// values come from content and the game server, so a bad one never stops
// the client.
void ConstCharReport(const char* text);
#define CONST_CHAR_REPORT_SWITCH(var) ConstCharReport("No valid case for switch variable '" #var "'")

// The text firstTextId + value of a value below count; else the report and
// null.
const char16_t* ConstCharNameText(uint32_t value, uint32_t count, uint32_t firstTextId, const char* text);

inline bool ConstCharInRange(uint32_t value, uint32_t first, uint32_t last) {
    return value >= first && value <= last;
}

// The definition with the full name in the calling thread's content, or
// null.
const Content::IContentDef* ConstCharFindDef(const char16_t* name);
// The integer of a configuration-table entry; a negative value reports
// "valueInt >= 0" and reads as 0.
uint32_t ConstCharCfgInteger(uint32_t config);
// The definition of content type contentType that a configuration-table
// entry names, directly or as its configuration's value; null when absent.
const void* ConstCharCfgDef(uint32_t config, uint32_t contentType);

// Text ids of the display texts; their strings live in the text files.
enum : uint32_t {
    CONST_CHAR_TEXT_FIRST = 37000,
    // By attribute number: "None", "Power", "Precision", "Toughness",
    // "Vitality", "Critical Damage", "Healing Power", "Condition Damage".
    CONST_CHAR_TEXT_ATTRIBUTE_FIRST = CONST_CHAR_TEXT_FIRST,
    // "Tiblet", "Krevv", "Human", "Jotvar", "Fernling".
    CONST_CHAR_TEXT_RACE_FIRST = CONST_CHAR_TEXT_FIRST + 10,
    // "None", the eight professions' names, "Monster".
    CONST_CHAR_TEXT_PROFESSION_FIRST = CONST_CHAR_TEXT_FIRST + 20,
    // "Elite", "Healing", "Weapon", "Off-Hand", "Utility".
    CONST_CHAR_TEXT_SKILL_SLOT_ELITE    = CONST_CHAR_TEXT_FIRST + 40,
    CONST_CHAR_TEXT_SKILL_SLOT_HEAL     = CONST_CHAR_TEXT_FIRST + 41,
    CONST_CHAR_TEXT_SKILL_SLOT_MAIN     = CONST_CHAR_TEXT_FIRST + 42,
    CONST_CHAR_TEXT_SKILL_SLOT_OFFHAND  = CONST_CHAR_TEXT_FIRST + 43,
    CONST_CHAR_TEXT_SKILL_SLOT_STANDARD = CONST_CHAR_TEXT_FIRST + 44,
    // "Adept", "Master", "Grandmaster": the trait tiers' names, which the
    // hero window's trait lines show (the game's own ids).
    CONST_CHAR_TEXT_TRAIT_TIER_FIRST = 191358,
    // The ten personalities, then the shared fallback "Unknown".
    CONST_CHAR_TEXT_PERSONALITY_FIRST   = CONST_CHAR_TEXT_FIRST + 60,
    CONST_CHAR_TEXT_PERSONALITY_UNKNOWN = CONST_CHAR_TEXT_FIRST + 70,
    // "Charisma", "Dignity", "Ferocity".
    CONST_CHAR_TEXT_ASPECT_FIRST = CONST_CHAR_TEXT_FIRST + 80,
    // The professions' resources: the shared "Energy", the warrior's
    // "Adrenaline", the thief's "Initiative", the necromancer's "Life Force".
    CONST_CHAR_TEXT_RESOURCE_SHARED      = CONST_CHAR_TEXT_FIRST + 90,
    CONST_CHAR_TEXT_RESOURCE_WARRIOR     = CONST_CHAR_TEXT_FIRST + 91,
    CONST_CHAR_TEXT_RESOURCE_THIEF       = CONST_CHAR_TEXT_FIRST + 92,
    CONST_CHAR_TEXT_RESOURCE_NECROMANCER = CONST_CHAR_TEXT_FIRST + 93,
};
