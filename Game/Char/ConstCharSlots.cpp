// Equipment slots, weapon sets, armour pieces, gathering and dye slots, and
// the skill bar's slots.

#include "Game/Char/ConstChar.h"

#include "Engine/Text/Text.h"
#include "Game/Char/ConstCharInt.h"

namespace {

// A slot's content token and the English name configuration names use.
struct ConstCharSlotName {
    // Null in the unnamed rows 8..13 and 37..39, so a caller has to allow for null even when the
    // slot is in range.
    const char16_t* token;
    // Null for more slots than the token is: the bundle, shapeshift, toy, gathering and PvP slots
    // have a token but no English name.
    const char16_t* english;
};

// A row's position is its slot number, so the empty rows must stay. They hold places 8..13 and
// 37..39, and dropping one would shift every later name away from the numbers used in the tables
// and range checks below.
const ConstCharSlotName s_slotNames[CHAR_EQUIP_SLOTS] = {
    {u"AquaticHead", u"Aquatic Head"},
    {u"ArmorBack", u"Back"},
    {u"ArmorChest", u"Chest"},
    {u"ArmorFeet", u"Feet"},
    {u"ArmorHands", u"Hands"},
    {u"ArmorHead", u"Head"},
    {u"ArmorLegs", u"Legs"},
    {u"ArmorShoulders", u"Shoulders"},
    {}, {}, {}, {}, {}, {},
    {u"ClothingChest", u"Clothing Chest"},
    {u"ClothingFeet", u"Clothing Feet"},
    {u"ClothingHands", u"Clothing Hands"},
    {u"ClothingHead", u"Clothing Head"},
    {u"ClothingLegs", u"Clothing Legs"},
    {u"CharmPrimary", u"Charm Primary"},
    {u"CharmSecondary", u"Charm Secondary"},
    {u"FingerPrimary", u"Finger Primary"},
    {u"FingerSecondary", u"Finger Secondary"},
    {u"Neck", u"Neck"},
    {u"WeaponAquaticA", u"Weapon Aquatic 1"},
    {u"WeaponAquaticB", u"Weapon Aquatic 2"},
    {u"WeaponBundle", nullptr},
    {u"WeaponShapeshiftPrimary", nullptr},
    {u"WeaponShapeshiftSecondary", nullptr},
    {u"WeaponTerrestrialAPrimary", u"Weapon Primary 1"},
    {u"WeaponTerrestrialASecondary", u"Weapon Secondary 1"},
    {u"WeaponTerrestrialBPrimary", u"Weapon Primary 2"},
    {u"WeaponTerrestrialBSecondary", u"Weapon Secondary 2"},
    {u"WeaponToy", nullptr},
    {u"GatherForaging", nullptr},
    {u"GatherLogging", nullptr},
    {u"GatherMining", nullptr},
    {}, {}, {},
    {u"PvpAquaticHead", nullptr},
    {u"PvpArmorBack", nullptr},
    {u"PvpArmorChest", nullptr},
    {u"PvpArmorFeet", nullptr},
    {u"PvpArmorHands", nullptr},
    {u"PvpArmorHead", nullptr},
    {u"PvpArmorLegs", nullptr},
    {u"PvpArmorShoulders", nullptr},
    {u"PvpWeaponAquaticA", nullptr},
    {u"PvpWeaponAquaticB", nullptr},
    {u"PvpWeaponTerrestrialAPrimary", nullptr},
    {u"PvpWeaponTerrestrialASecondary", nullptr},
    {u"PvpWeaponTerrestrialBPrimary", nullptr},
    {u"PvpWeaponTerrestrialBSecondary", nullptr},
    {u"PvpCharmPrimary", nullptr},
    {u"PvpCharmSecondary", nullptr},
    {u"PvpFingerPrimary", nullptr},
    {u"PvpFingerSecondary", nullptr},
    {u"PvpNeck", nullptr},
};

// Both none values are one past the last valid index, so the same "less than count" test that
// rejects bad input also rejects a none result passed on from another lookup.
constexpr uint32_t NONE_SLOT = CHAR_EQUIP_SLOTS;
constexpr uint32_t NONE_SET  = CHAR_WEAPON_SETS;

// A weapon set: its slots (the second none for one-slot sets), its swap
// partner, and its kinds.
struct ConstCharWeaponSet {
    uint32_t slots[2];
    // Partners point at each other, as in 4 and 5 or 9 and 10, so swapping twice returns to the
    // starting set. NONE_SET marks the bundle, shapeshift and toy sets, which have no partner.
    uint32_t swapSet;
    bool aquatic;
    // True for the second set of each swap pair: 1, 5, 8 and 10.
    bool lockable;
    bool pvp;
    // Not the same as having two entries in slots: the shapeshift set fills both with 27 and 28
    // but has false here, so it reports no secondary slot.
    bool twoSlot;
    bool standard;    // neither shapeshift nor toy
    bool hasPrimary;  // a set whose first slot is a primary slot
};

// Rows are indexed by weapon set and filled by position, so the five or so bare booleans must
// follow the struct's field order: aquatic, lockable, pvp, twoSlot, standard, hasPrimary. A slot
// number should appear in one row only, since the search by slot stops at the first match.
const ConstCharWeaponSet s_weaponSets[CHAR_WEAPON_SETS] = {
    {{24, NONE_SLOT}, 1, true, false, false, false, true, true},
    {{25, NONE_SLOT}, 0, true, true, false, false, true, true},
    {{26, NONE_SLOT}, NONE_SET, false, false, false, false, true, false},
    {{27, 28}, NONE_SET, false, false, false, false, false, false},
    {{29, 30}, 5, false, false, false, true, true, true},
    {{31, 32}, 4, false, true, false, true, true, true},
    {{33, NONE_SLOT}, NONE_SET, false, false, false, false, false, false},
    {{48, NONE_SLOT}, 8, true, false, true, false, true, true},
    {{49, NONE_SLOT}, 7, true, true, true, false, true, true},
    {{50, 51}, 10, false, false, true, true, true, true},
    {{52, 53}, 9, false, true, true, true, true, true},
};

// The armour piece of slots 0..18 and 40..47 (seven for the others).
constexpr uint32_t BK = CHAR_ARMOR_PIECE_BACK, CH = CHAR_ARMOR_PIECE_CHEST, FT = CHAR_ARMOR_PIECE_FEET,
                   HN = CHAR_ARMOR_PIECE_HANDS, HD = CHAR_ARMOR_PIECE_HEAD, LG = CHAR_ARMOR_PIECE_LEGS,
                   SH = CHAR_ARMOR_PIECE_SHOULDERS, NO = CHAR_ARMOR_PIECE_NONE;
// Several slots share a piece: 0, 5, 11, 17, 40 and 45 are all heads. Going back from piece to
// slot therefore also needs the armour kind and the aquatic choice.
const uint8_t s_slotArmorPiece[CHAR_EQUIP_SLOTS] = {
    HD, BK, CH, FT, HN, HD, LG, SH,      // 0..7 armour
    CH, FT, HN, HD, LG, SH,              // 8..13 second set
    CH, FT, HN, HD, LG,                  // 14..18 clothing
    NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO,  // 19..39
    HD, BK, CH, FT, HN, HD, LG, SH,      // 40..47 PvP armour
    NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO,  // 48..58
};

// The slot of each armour kind and piece (back, chest, feet, hands, head,
// legs, shoulders), and the kind's aquatic head slot.
struct ConstCharArmorKind {
    uint32_t slots[CHAR_ARMOR_PIECE_NONE];
    uint32_t aquaticHead;
};

// Kind 1 has no back or shoulders slot and uses its one head slot, 17, for aquatic too. Kind 3 has
// its own slots 8..13 but shares back slot 1 and aquatic head 0 with kind 0, so those two slots
// fit both kinds.
const ConstCharArmorKind s_armorKinds[CHAR_ARMOR_KINDS] = {
    {{1, 2, 3, 4, 5, 6, 7}, 0},
    {{NONE_SLOT, 14, 15, 16, 17, 18, NONE_SLOT}, 17},
    {{41, 42, 43, 44, 45, 46, 47}, 40},
    {{1, 8, 9, 10, 11, 12, 13}, 0},
};

// Three runs, each starting with the head: normal armour, clothing, then PvP armour. No slot
// appears twice, so the reverse search gives back the same dye slot. Back pieces, aquatic heads
// and slots 8..13 are absent and have no dye slot.
const uint32_t s_dyeSlotToEquipSlot[CHAR_DYE_SLOTS] = {5, 7, 2, 4, 6, 3, 17, 14, 16, 18, 15, 45, 47, 42, 44, 46, 43};

// Indexed by position on the bar. Bar slots 1..3 all map to the one standard type, so the mapping
// can't be reversed to a single bar slot.
const uint32_t s_skillbarToSkillSlot[CHAR_SKILLBAR_SLOTS] = {
    CHAR_SKILL_SLOT_HEAL,     CHAR_SKILL_SLOT_STANDARD,  CHAR_SKILL_SLOT_STANDARD,  CHAR_SKILL_SLOT_STANDARD,
    CHAR_SKILL_SLOT_ELITE,    CHAR_SKILL_SLOT_MAIN_1,    CHAR_SKILL_SLOT_MAIN_2,    CHAR_SKILL_SLOT_MAIN_3,
    CHAR_SKILL_SLOT_OFFHAND_1, CHAR_SKILL_SLOT_OFFHAND_2, CHAR_SKILL_SLOT_REACTION, CHAR_SKILL_SLOT_PET,
    CHAR_SKILL_SLOT_PROFESSION_1,     CHAR_SKILL_SLOT_PROFESSION_1 + 1, CHAR_SKILL_SLOT_PROFESSION_1 + 2,
    CHAR_SKILL_SLOT_PROFESSION_4,     CHAR_SKILL_SLOT_GATHERING,
};

const ConstCharWeaponSet* ConstCharGetWeaponSet(uint32_t weaponSet) {
    return weaponSet < CHAR_WEAPON_SETS ? &s_weaponSets[weaponSet] : nullptr;
}

// A kind of the weapon set; outside for a value that is no set.
bool ConstCharWeaponSetIs(uint32_t weaponSet, bool ConstCharWeaponSet::*kind, bool outside) {
    const ConstCharWeaponSet* set = ConstCharGetWeaponSet(weaponSet);
    return set ? set->*kind : outside;
}

}  // namespace

uint32_t ConstCharInventoryGetWeaponSetFromSlot(uint32_t slot) {
    // Needed because one-slot sets store NONE_SLOT, which equals CHAR_EQUIP_SLOTS, as their second
    // slot. Without this test, looking up the none value would match set 0 instead of returning
    // NONE_SET.
    if (slot >= CHAR_EQUIP_SLOTS)
        return NONE_SET;
    for (uint32_t set = 0; set < CHAR_WEAPON_SETS; ++set) {
        if (s_weaponSets[set].slots[0] == slot || s_weaponSets[set].slots[1] == slot)
            return set;
    }
    return NONE_SET;
}

uint32_t ConstCharInventoryGetWeaponSetPrimarySlot(uint32_t weaponSet) {
    const ConstCharWeaponSet* set = ConstCharGetWeaponSet(weaponSet);
    // The bundle, shapeshift and toy sets give none here even though their first slot is filled.
    // Set 4 gives 29.
    return set && set->hasPrimary ? set->slots[0] : NONE_SLOT;
}

uint32_t ConstCharInventoryGetWeaponSetSecondarySlot(uint32_t weaponSet) {
    const ConstCharWeaponSet* set = ConstCharGetWeaponSet(weaponSet);
    return set && set->twoSlot ? set->slots[1] : NONE_SLOT;
}

uint32_t ConstCharInventoryGetSwapWeaponSet(uint32_t weaponSet) {
    const ConstCharWeaponSet* set = ConstCharGetWeaponSet(weaponSet);
    return set ? set->swapSet : NONE_SET;
}

bool ConstCharInventoryIsWeaponSetAquatic(uint32_t weaponSet) {
    return ConstCharWeaponSetIs(weaponSet, &ConstCharWeaponSet::aquatic, false);
}

bool ConstCharInventoryIsWeaponSetLockable(uint32_t weaponSet) {
    return ConstCharWeaponSetIs(weaponSet, &ConstCharWeaponSet::lockable, false);
}

bool ConstCharInventoryIsWeaponSetPvp(uint32_t weaponSet) {
    return ConstCharWeaponSetIs(weaponSet, &ConstCharWeaponSet::pvp, false);
}

bool ConstCharInventoryIsWeaponSetTwoSlot(uint32_t weaponSet) {
    return ConstCharWeaponSetIs(weaponSet, &ConstCharWeaponSet::twoSlot, false);
}

// Every value but shapeshift and toy, as the rule reads.
bool ConstCharInventoryIsWeaponSetStandard(uint32_t weaponSet) {
    // The fallback is true, unlike the other tests, so NONE_SET counts as standard. A true result
    // does not prove that the set exists.
    return ConstCharWeaponSetIs(weaponSet, &ConstCharWeaponSet::standard, true);
}

bool ConstCharEquipSlotIsWeapon(uint32_t slot) {
    // These ranges repeat the slots listed in s_weaponSets, so a change to one must be made in the
    // other.
    return ConstCharInRange(slot, 24, 33) || ConstCharInRange(slot, 48, 53);
}

bool ConstCharEquipSlotIsAquaticHead(uint32_t slot) {
    return slot == CHAR_EQUIP_SLOT_AQUATIC_HEAD || slot == CHAR_EQUIP_SLOT_PVP_AQUATIC_HEAD;
}

bool ConstCharEquipSlotIsGather(uint32_t slot) {
    return ConstCharInRange(slot, 34, 36);
}

bool ConstCharEquipSlotIsPvp(uint32_t slot) {
    return ConstCharInRange(slot, 40, 58);
}

bool ConstCharEquipSlotIsSpecial(uint32_t slot) {
    // Slots 8..13 also count as armour and 27 and 28 as weapons, so this test overlaps the others
    // rather than excluding them.
    return ConstCharInRange(slot, 8, 13) || ConstCharInRange(slot, 27, 28);
}

bool ConstCharEquipSlotIsArmor(uint32_t slot) {
    return ConstCharInRange(slot, 0, 18) || ConstCharInRange(slot, 40, 47);
}

uint32_t ConstCharEquipSlotToArmorPiece(uint32_t slot) {
    return slot < CHAR_EQUIP_SLOTS ? uint32_t(s_slotArmorPiece[slot]) : uint32_t(CHAR_ARMOR_PIECE_NONE);
}

uint32_t ConstCharArmorPieceToEquipSlot(uint32_t armorKind, uint32_t piece, uint32_t aquatic) {
    if (armorKind >= CHAR_ARMOR_KINDS || piece >= CHAR_ARMOR_PIECE_NONE)
        return NONE_SLOT;
    const ConstCharArmorKind& kind = s_armorKinds[armorKind];
    // Only the exact value 1 selects the aquatic head; any other value gives the normal one. For
    // kind 0 the head is slot 0 with 1 and slot 5 otherwise. Other pieces ignore the flag.
    return piece == CHAR_ARMOR_PIECE_HEAD && aquatic == 1 ? kind.aquaticHead : kind.slots[piece];
}

bool ConstCharEquipSlotFitsArmorKind(uint32_t slot, uint32_t armorKind, uint32_t aquatic) {
    // The armour kind puts no limit on slots that aren't armour, nor on out-of-range values, so
    // those pass.
    if (!ConstCharEquipSlotIsArmor(slot))
        return true;
    // Maps the slot to its piece and back through the kind, and fits only if it returns to itself.
    // Slot 2 is a chest: kind 0 gives 2 and fits, kind 3 gives 8 and does not. An unknown kind
    // gives NONE_SLOT, which no armour slot equals.
    return slot == ConstCharArmorPieceToEquipSlot(armorKind, ConstCharEquipSlotToArmorPiece(slot), aquatic);
}

bool ConstCharEquipSlotCanHide(uint32_t slot) {
    const uint32_t piece = ConstCharEquipSlotToArmorPiece(slot);
    if (piece == CHAR_ARMOR_PIECE_HEAD)
        return slot != CHAR_EQUIP_SLOT_AQUATIC_HEAD;
    return piece == CHAR_ARMOR_PIECE_SHOULDERS;
}

uint32_t ConstCharGatherTypeToEquipSlot(uint32_t gatheringType) {
    if (gatheringType >= CHAR_GATHERING_TYPES) {
        CONST_CHAR_REPORT_SWITCH(gatheringType);
        // A bad type is reported but still yields a real slot, so the caller can't detect the
        // failure from the result.
        return CHAR_EQUIP_SLOT_GATHER_MINING;
    }
    // Relies on the gathering slots being consecutive and in the same order as the types, as does
    // the subtraction in the reverse lookup.
    return CHAR_EQUIP_SLOT_GATHER_FORAGING + gatheringType;
}

uint32_t ConstCharEquipSlotToGatherType(uint32_t slot) {
    // The value for a slot that isn't a gathering slot is itself out of range as a type; passing
    // it back to ConstCharGatherTypeToEquipSlot would be reported and give the mining slot.
    return ConstCharEquipSlotIsGather(slot) ? slot - CHAR_EQUIP_SLOT_GATHER_FORAGING : CHAR_GATHERING_TYPES;
}

uint32_t ConstCharDyeSlotToEquipSlot(uint32_t dyeSlot) {
    return dyeSlot < CHAR_DYE_SLOTS ? s_dyeSlotToEquipSlot[dyeSlot] : NONE_SLOT;
}

uint32_t ConstCharEquipSlotToDyeSlot(uint32_t slot) {
    for (uint32_t dyeSlot = 0; dyeSlot < CHAR_DYE_SLOTS; ++dyeSlot) {
        if (s_dyeSlotToEquipSlot[dyeSlot] == slot)
            return dyeSlot;
    }
    return CHAR_DYE_SLOTS;
}

const char16_t* ConstCharEquipSlotGetToken(uint32_t slot) {
    return slot < CHAR_EQUIP_SLOTS ? s_slotNames[slot].token : nullptr;
}

const char16_t* ConstCharEquipSlotGetEnglishName(uint32_t slot) {
    return slot < CHAR_EQUIP_SLOTS ? s_slotNames[slot].english : nullptr;
}

uint32_t ConstCharSkillbarSlotToSkillSlot(uint32_t skillbarSlot) {
    if (skillbarSlot >= CHAR_SKILLBAR_SLOTS) {
        ConstCharReport("");
        // One past the last skill slot, so it stands for none.
        return CHAR_SKILL_SLOTS;
    }
    return s_skillbarToSkillSlot[skillbarSlot];
}

uint32_t ConstCharSkillbarSlotToSkillSlotTransformed(uint32_t skillbarSlot) {
    // The bar slots up to elite are replaced by consecutive transformation slots: bar slot 3 gives
    // CHAR_SKILL_SLOT_TRANSFORMATION_1 + 3. The others keep their usual mapping, and an
    // out-of-range value is reported there.
    if (skillbarSlot <= CHAR_SKILLBAR_SLOT_ELITE)
        return CHAR_SKILL_SLOT_TRANSFORMATION_1 + skillbarSlot;
    return ConstCharSkillbarSlotToSkillSlot(skillbarSlot);
}

// Takes a skill slot type, such as ConstCharSkillbarSlotToSkillSlot returns, not a bar position.
// Numbered main and offhand types share one name each.
const char16_t* ConstCharSkillSlotTypeGetName(uint32_t slotType) {
    switch (slotType) {
    case CHAR_SKILL_SLOT_ELITE:
        return TextGetCoded(CONST_CHAR_TEXT_SKILL_SLOT_ELITE);
    case CHAR_SKILL_SLOT_HEAL:
        return TextGetCoded(CONST_CHAR_TEXT_SKILL_SLOT_HEAL);
    case CHAR_SKILL_SLOT_MAIN_1:
    case CHAR_SKILL_SLOT_MAIN_2:
    case CHAR_SKILL_SLOT_MAIN_3:
        return TextGetCoded(CONST_CHAR_TEXT_SKILL_SLOT_MAIN);
    case CHAR_SKILL_SLOT_OFFHAND_1:
    case CHAR_SKILL_SLOT_OFFHAND_2:
        return TextGetCoded(CONST_CHAR_TEXT_SKILL_SLOT_OFFHAND);
    case CHAR_SKILL_SLOT_STANDARD:
        return TextGetCoded(CONST_CHAR_TEXT_SKILL_SLOT_STANDARD);
    // Reaction, pet, profession, gathering and transformation slots have no name here, so they too
    // are reported and give null.
    default:
        CONST_CHAR_REPORT_SWITCH(slotType);
        return nullptr;
    }
}

// This and the tests below take a position on the bar, not a skill slot type. Heal and elite count
// as utility here along with the standard slots between them.
bool ConstCharSkillSlotIsUtility(uint32_t skillbarSlot) {
    return skillbarSlot <= CHAR_SKILLBAR_SLOT_ELITE;
}

bool ConstCharSkillSlotIsWeapon(uint32_t skillbarSlot) {
    return ConstCharInRange(skillbarSlot, CHAR_SKILLBAR_SLOT_MAIN_1, CHAR_SKILLBAR_SLOT_OFF_2);
}

bool ConstCharSkillSlotIsProfession(uint32_t skillbarSlot) {
    return ConstCharInRange(skillbarSlot, CHAR_SKILLBAR_SLOT_PROFESSION_1, CHAR_SKILLBAR_SLOT_PROFESSION_4);
}

bool ConstCharSkillSlotIsBarSkill(uint32_t skillbarSlot) {
    return skillbarSlot <= CHAR_SKILLBAR_SLOT_OFF_2;
}
