#pragma once
// The character constants: the fixed vocabulary of a character (races,
// sexes, professions, attributes, equipment slots, weapon sets, skill bar
// slots, trait tiers, personality) and the small rules built on it. Every
// function is free and keeps no state; some read the configuration and the
// content of the calling thread.
//
// Values that reach these functions come from content and from the game
// server. A value outside its range is reported with an error line (the
// texts below) and answers the fallback its function names; no table is
// read past its end. See docs/char-constants.md.

#include <cstdint>

namespace Content {
class ICompanionDef;
class IItemDef;
class IProfessionDef;
class IProgressDef;
class IRaceDef;
class ISkillDef;
class ISkillPaletteDef;
class ITraitDef;
}  // namespace Content

// Races, sexes and professions. Player professions are 1..8; 0 is none, 9
// the monsters' profession.
enum : uint32_t {
    CHAR_RACE_TIBLET   = 0,
    CHAR_RACE_KREVV    = 1,
    CHAR_RACE_HUMAN    = 2,
    CHAR_RACE_JOTVAR   = 3,
    CHAR_RACE_FERNLING = 4,
    CHAR_RACES         = 5,

    CHAR_SEX_MALE   = 0,
    CHAR_SEX_FEMALE = 1,
    CHAR_SEX_NONE   = 2,
    CHAR_SEXES      = 3,

    CHAR_PROFESSION_NONE         = 0,
    CHAR_PROFESSION_VIZUDOVO     = 1,
    CHAR_PROFESSION_WARRIOR      = 2,
    CHAR_PROFESSION_ENGINEER     = 3,
    CHAR_PROFESSION_RANGER       = 4,
    CHAR_PROFESSION_THIEF        = 5,
    CHAR_PROFESSION_VIROZUZORIDA = 6,
    CHAR_PROFESSION_VEMMARO      = 7,
    CHAR_PROFESSION_NECROMANCER  = 8,
    CHAR_PROFESSION_MONSTER      = 9,
    CHAR_PROFESSIONS             = 10,

    // The profession state in which the profession's palette fills the bar.
    CHAR_PROFESSION_STATE_FORM = 5,

    CHAR_ATTRIBUTES = 8,
    // Attributes below this have a level-based base value.
    CHAR_ATTRIBUTES_WITH_BASE = 5,

    CHAR_MAX_LEVEL_PLAYER = 80,
};

// Equipment slots; CHAR_EQUIP_SLOTS (59) also means none. Slots 8..13 are
// the second armour set, 37..39 are unused.
enum : uint32_t {
    CHAR_EQUIP_SLOT_AQUATIC_HEAD                    = 0,
    CHAR_EQUIP_SLOT_ARMOR_BACK                      = 1,
    CHAR_EQUIP_SLOT_ARMOR_CHEST                     = 2,
    CHAR_EQUIP_SLOT_ARMOR_FEET                      = 3,
    CHAR_EQUIP_SLOT_ARMOR_HANDS                     = 4,
    CHAR_EQUIP_SLOT_ARMOR_HEAD                      = 5,
    CHAR_EQUIP_SLOT_ARMOR_LEGS                      = 6,
    CHAR_EQUIP_SLOT_ARMOR_SHOULDERS                 = 7,
    CHAR_EQUIP_SLOT_SECOND_CHEST                    = 8,
    CHAR_EQUIP_SLOT_SECOND_FEET                     = 9,
    CHAR_EQUIP_SLOT_SECOND_HANDS                    = 10,
    CHAR_EQUIP_SLOT_SECOND_HEAD                     = 11,
    CHAR_EQUIP_SLOT_SECOND_LEGS                     = 12,
    CHAR_EQUIP_SLOT_SECOND_SHOULDERS                = 13,
    CHAR_EQUIP_SLOT_CLOTHING_CHEST                  = 14,
    CHAR_EQUIP_SLOT_CLOTHING_FEET                   = 15,
    CHAR_EQUIP_SLOT_CLOTHING_HANDS                  = 16,
    CHAR_EQUIP_SLOT_CLOTHING_HEAD                   = 17,
    CHAR_EQUIP_SLOT_CLOTHING_LEGS                   = 18,
    CHAR_EQUIP_SLOT_CHARM_PRIMARY                   = 19,
    CHAR_EQUIP_SLOT_CHARM_SECONDARY                 = 20,
    CHAR_EQUIP_SLOT_FINGER_PRIMARY                  = 21,
    CHAR_EQUIP_SLOT_FINGER_SECONDARY                = 22,
    CHAR_EQUIP_SLOT_NECK                            = 23,
    CHAR_EQUIP_SLOT_WEAPON_AQUATIC_A                = 24,
    CHAR_EQUIP_SLOT_WEAPON_AQUATIC_B                = 25,
    CHAR_EQUIP_SLOT_WEAPON_BUNDLE                   = 26,
    CHAR_EQUIP_SLOT_WEAPON_SHAPESHIFT_PRIMARY       = 27,
    CHAR_EQUIP_SLOT_WEAPON_SHAPESHIFT_SECONDARY     = 28,
    CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY    = 29,
    CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_SECONDARY  = 30,
    CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY    = 31,
    CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_SECONDARY  = 32,
    CHAR_EQUIP_SLOT_WEAPON_TOY                      = 33,
    CHAR_EQUIP_SLOT_GATHER_FORAGING                 = 34,
    CHAR_EQUIP_SLOT_GATHER_LOGGING                  = 35,
    CHAR_EQUIP_SLOT_GATHER_MINING                   = 36,
    CHAR_EQUIP_SLOT_PVP_AQUATIC_HEAD                = 40,
    CHAR_EQUIP_SLOT_PVP_ARMOR_BACK                  = 41,
    CHAR_EQUIP_SLOT_PVP_ARMOR_CHEST                 = 42,
    CHAR_EQUIP_SLOT_PVP_ARMOR_FEET                  = 43,
    CHAR_EQUIP_SLOT_PVP_ARMOR_HANDS                 = 44,
    CHAR_EQUIP_SLOT_PVP_ARMOR_HEAD                  = 45,
    CHAR_EQUIP_SLOT_PVP_ARMOR_LEGS                  = 46,
    CHAR_EQUIP_SLOT_PVP_ARMOR_SHOULDERS             = 47,
    CHAR_EQUIP_SLOT_PVP_WEAPON_AQUATIC_A            = 48,
    CHAR_EQUIP_SLOT_PVP_WEAPON_AQUATIC_B            = 49,
    CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_A_PRIMARY   = 50,
    CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_A_SECONDARY = 51,
    CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_B_PRIMARY   = 52,
    CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_B_SECONDARY = 53,
    CHAR_EQUIP_SLOT_PVP_CHARM_PRIMARY               = 54,
    CHAR_EQUIP_SLOT_PVP_CHARM_SECONDARY             = 55,
    CHAR_EQUIP_SLOT_PVP_FINGER_PRIMARY              = 56,
    CHAR_EQUIP_SLOT_PVP_FINGER_SECONDARY            = 57,
    CHAR_EQUIP_SLOT_PVP_NECK                        = 58,
    CHAR_EQUIP_SLOTS                                = 59,
};

// Weapon sets; CHAR_WEAPON_SETS (11) also means none.
enum : uint32_t {
    CHAR_WEAPON_SET_AQUATIC_A          = 0,
    CHAR_WEAPON_SET_AQUATIC_B          = 1,
    CHAR_WEAPON_SET_BUNDLE             = 2,
    CHAR_WEAPON_SET_SHAPESHIFT         = 3,
    CHAR_WEAPON_SET_TERRESTRIAL_A      = 4,
    CHAR_WEAPON_SET_TERRESTRIAL_B      = 5,
    CHAR_WEAPON_SET_TOY                = 6,
    CHAR_WEAPON_SET_PVP_AQUATIC_A      = 7,
    CHAR_WEAPON_SET_PVP_AQUATIC_B      = 8,
    CHAR_WEAPON_SET_PVP_TERRESTRIAL_A  = 9,
    CHAR_WEAPON_SET_PVP_TERRESTRIAL_B  = 10,
    CHAR_WEAPON_SETS                   = 11,
};

// Armour pieces (CHAR_ARMOR_PIECE_NONE is none), the armour kinds, the
// gathering types and the dye layout's slots (CHAR_DYE_SLOTS is none).
enum : uint32_t {
    CHAR_ARMOR_PIECE_BACK      = 0,
    CHAR_ARMOR_PIECE_CHEST     = 1,
    CHAR_ARMOR_PIECE_FEET      = 2,
    CHAR_ARMOR_PIECE_HANDS     = 3,
    CHAR_ARMOR_PIECE_HEAD      = 4,
    CHAR_ARMOR_PIECE_LEGS      = 5,
    CHAR_ARMOR_PIECE_SHOULDERS = 6,
    CHAR_ARMOR_PIECE_NONE      = 7,

    CHAR_ARMOR_KIND_ARMOR      = 0,
    CHAR_ARMOR_KIND_CLOTHING   = 1,
    CHAR_ARMOR_KIND_PVP        = 2,
    CHAR_ARMOR_KIND_SECOND_SET = 3,
    CHAR_ARMOR_KINDS           = 4,

    CHAR_GATHERING_TYPE_FORAGING = 0,
    CHAR_GATHERING_TYPE_LOGGING  = 1,
    CHAR_GATHERING_TYPE_MINING   = 2,
    CHAR_GATHERING_TYPES         = 3,

    CHAR_DYE_SLOTS = 17,
};

// Skill bar slots, and the content's skill slots (CHAR_SKILL_SLOTS is none).
enum : uint32_t {
    CHAR_SKILLBAR_SLOT_HEAL         = 0,
    CHAR_SKILLBAR_SLOT_UTILITY_1    = 1,
    CHAR_SKILLBAR_SLOT_UTILITY_2    = 2,
    CHAR_SKILLBAR_SLOT_UTILITY_3    = 3,
    CHAR_SKILLBAR_SLOT_ELITE        = 4,
    CHAR_SKILLBAR_SLOT_MAIN_1       = 5,
    CHAR_SKILLBAR_SLOT_MAIN_2       = 6,
    CHAR_SKILLBAR_SLOT_MAIN_3       = 7,
    CHAR_SKILLBAR_SLOT_OFF_1        = 8,
    CHAR_SKILLBAR_SLOT_OFF_2        = 9,
    CHAR_SKILLBAR_SLOT_REACTION     = 10,
    CHAR_SKILLBAR_SLOT_PET          = 11,
    CHAR_SKILLBAR_SLOT_PROFESSION_1 = 12,
    CHAR_SKILLBAR_SLOT_PROFESSION_4 = 15,
    CHAR_SKILLBAR_SLOT_GATHERING    = 16,
    CHAR_SKILLBAR_SLOTS             = 17,
    // The slots whose palettes the skill manager keeps.
    CHAR_SKILLBAR_SLOT_STANDARD_FIRST = 0,
    CHAR_SKILLBAR_SLOT_STANDARD_LAST  = 4,

    CHAR_SKILL_SLOT_ELITE            = 0,
    CHAR_SKILL_SLOT_GATHERING        = 1,
    CHAR_SKILL_SLOT_HEAL             = 2,
    CHAR_SKILL_SLOT_MAIN_1           = 3,
    CHAR_SKILL_SLOT_MAIN_2           = 4,
    CHAR_SKILL_SLOT_MAIN_3           = 5,
    CHAR_SKILL_SLOT_OFFHAND_1        = 6,
    CHAR_SKILL_SLOT_OFFHAND_2        = 7,
    CHAR_SKILL_SLOT_PET              = 8,
    CHAR_SKILL_SLOT_PROFESSION_1     = 9,
    CHAR_SKILL_SLOT_PROFESSION_4     = 12,
    CHAR_SKILL_SLOT_REACTION         = 13,
    CHAR_SKILL_SLOT_STANDARD         = 14,
    CHAR_SKILL_SLOT_TRANSFORMATION_1 = 15,
    CHAR_SKILL_SLOT_TRANSFORMATION_5 = 19,
    CHAR_SKILL_SLOTS                 = 20,
};

// Where a character is: the locales a skill may be used in.
enum : uint32_t {
    CHAR_LOCALE_LAND          = 0,
    CHAR_LOCALE_UNDERWATER    = 1,
    CHAR_LOCALE_WATER_SURFACE = 2,
    CHAR_LOCALES              = 3,
};

// Trait tiers, personalities and their aspects, conversation response types.
enum : uint32_t {
    CHAR_TRAIT_TIERS         = 4,
    CHAR_PERSONALITIES       = 10,
    CHAR_PERSONALITY_ASPECTS = 3,
    CHAR_RESPONSE_TYPES      = 9,
};

// Why an item may not be equipped (several may be set).
enum : uint32_t {
    CHAR_ITEM_RESTRICT_ARMOR_WEIGHT = 0x1,
    CHAR_ITEM_RESTRICT_LEVEL        = 0x10,
    CHAR_ITEM_RESTRICT_PROFESSION   = 0x40,
    CHAR_ITEM_RESTRICT_MAIN_HAND    = 0x80,
    CHAR_ITEM_RESTRICT_OFF_HAND     = 0x100,
    CHAR_ITEM_RESTRICT_RACE         = 0x200,
    CHAR_ITEM_RESTRICT_SEX          = 0x400,
    CHAR_ITEM_RESTRICT_SLOT         = 0x800,
    CHAR_ITEM_RESTRICT_PVP          = 0x2000,
};

// Races, sexes, professions and attributes. Display texts are coded texts
// of the calling thread's pool.
// Attribute 0..7; others report "No valid case for switch variable
// 'attribute'" and answer null.
const char16_t* CharAttributeGetName(uint32_t attribute);
// The base of attributes 0..4 at a level (0 for the other attributes); a
// level past the tables reports "level < arrsize(s_playerAttributeBaseLut)"
// (or the monsters' table) and answers 0.
uint32_t ConstCharAttributeGetPlayerBase(uint32_t level, uint32_t attribute);
uint32_t ConstCharAttributeGetMonsterBase(uint32_t level, uint32_t attribute);
// 0 when the show flags admit the race and the profession, else 1. An
// unknown race or profession is reported and excludes.
uint32_t CharShowFlagsExcludes(uint32_t showFlags, uint32_t race, uint32_t profession);
// Profession 1..8; the monsters' profession reports "0", others "No valid
// case for switch variable 'profession'"; both answer null.
const char16_t* ConstCharProfessionGetToken(uint32_t profession);
// Race 0..4; others report "No valid case for switch variable 'race'" and
// answer null.
const char16_t* ConstRaceGetToken(uint32_t race);
const char16_t* ConstRaceGetName(uint32_t race);
// Profession 0..9; others report and answer null.
const char16_t* CharProfessionGetName(uint32_t profession);
bool ConstCharProfessionIsPlayer(uint32_t profession);
// The first profession definition of the content whose type is the
// profession (its skills and trait lines), and the first race definition
// whose race is the race; null when the content has none. A profession of
// 10 or more, or a race of 5 or more, reports "No valid case for switch
// variable 'profession'" (or 'race') and answers null.
const Content::IProfessionDef* ConstCharProfessionGetDef(uint32_t profession);
const Content::IRaceDef* ConstRaceGetDef(uint32_t race);
// The text id of the profession's resource: the warrior, the thief and the
// necromancer have their own, professions 1..9 share one. Others report
// "profession != CHAR_PROFESSION_NONE && profession != CHAR_PROFESSIONS" and
// answer 0; the name is then null.
uint32_t CharProfessionGetResourceTextId(uint32_t profession);
const char16_t* ConstCharProfessionGetResourceName(uint32_t profession);
bool ConstCharProfessionStateIsAttunement(uint32_t state);
bool ConstCharProfessionStateIsForm(uint32_t state);
// The token of the race's and sex's lower-case name ("humanfemale", cut to
// the 12 letters a token holds). A race or sex out of range, or
// CHAR_SEX_NONE, reports "race < CHAR_RACES", "sex < CHAR_SEXES" or "sex
// != CHAR_SEX_NONE" and answers 0.
uint64_t CharGetRaceSexToken(uint32_t race, uint32_t sex);
// Conversation response type 0..8 -> its group 0..2; others report "No
// valid case for switch variable 'type'" and answer 0.
uint32_t ConstResponseTypeGroup(uint32_t type);

// Equipment slots and weapon sets. Out-of-range values answer the none
// value of the result (CHAR_EQUIP_SLOTS, CHAR_WEAPON_SETS,
// CHAR_ARMOR_PIECE_NONE, CHAR_DYE_SLOTS, CHAR_GATHERING_TYPES) or false
// (true for ConstCharInventoryIsWeaponSetStandard, false only for the
// shapeshift and toy sets).
uint32_t ConstCharInventoryGetWeaponSetFromSlot(uint32_t slot);
uint32_t ConstCharInventoryGetWeaponSetPrimarySlot(uint32_t weaponSet);
uint32_t ConstCharInventoryGetWeaponSetSecondarySlot(uint32_t weaponSet);
uint32_t ConstCharInventoryGetSwapWeaponSet(uint32_t weaponSet);
bool ConstCharInventoryIsWeaponSetAquatic(uint32_t weaponSet);
bool ConstCharInventoryIsWeaponSetLockable(uint32_t weaponSet);
bool ConstCharInventoryIsWeaponSetPvp(uint32_t weaponSet);
bool ConstCharInventoryIsWeaponSetTwoSlot(uint32_t weaponSet);
bool ConstCharInventoryIsWeaponSetStandard(uint32_t weaponSet);
bool ConstCharEquipSlotIsWeapon(uint32_t slot);
bool ConstCharEquipSlotIsAquaticHead(uint32_t slot);
bool ConstCharEquipSlotIsGather(uint32_t slot);
bool ConstCharEquipSlotIsPvp(uint32_t slot);
bool ConstCharEquipSlotIsSpecial(uint32_t slot);
bool ConstCharEquipSlotIsArmor(uint32_t slot);
// The hands of the weapon slots: CharEquipIsMainHandSlot and
// CharEquipIsOffHandSlot (CharEquip.h).
uint32_t ConstCharEquipSlotToArmorPiece(uint32_t slot);
// aquatic: 1 chooses the aquatic head slot for the head piece.
uint32_t ConstCharArmorPieceToEquipSlot(uint32_t armorKind, uint32_t piece, uint32_t aquatic);
bool ConstCharEquipSlotFitsArmorKind(uint32_t slot, uint32_t armorKind, uint32_t aquatic);
bool ConstCharEquipSlotCanHide(uint32_t slot);
// A gathering type out of range reports "No valid case for switch
// variable 'gatheringType'" and answers the mining slot (36).
uint32_t ConstCharGatherTypeToEquipSlot(uint32_t gatheringType);
uint32_t ConstCharEquipSlotToGatherType(uint32_t slot);
uint32_t ConstCharDyeSlotToEquipSlot(uint32_t dyeSlot);
uint32_t ConstCharEquipSlotToDyeSlot(uint32_t slot);
// The slot's content token ("ArmorChest"), null for 8..13 and 37..39; its
// English name used in configuration names ("Chest"), null where it has
// none. Out of range: null.
const char16_t* ConstCharEquipSlotGetToken(uint32_t slot);
const char16_t* ConstCharEquipSlotGetEnglishName(uint32_t slot);

// Skill bar and skills.
// Bar slot 0..16 -> content skill slot; others report an empty text and
// answer CHAR_SKILL_SLOTS.
uint32_t ConstCharSkillbarSlotToSkillSlot(uint32_t skillbarSlot);
// Bar slots 0..4 -> Transformation1..5, the others as above.
uint32_t ConstCharSkillbarSlotToSkillSlotTransformed(uint32_t skillbarSlot);
// Elite, Heal, Main1..3, Offhand1..2 and Standard have a text; others
// report "No valid case for switch variable 'slotType'" and answer null.
const char16_t* ConstCharSkillSlotTypeGetName(uint32_t slotType);
bool ConstCharSkillSlotIsUtility(uint32_t skillbarSlot);
bool ConstCharSkillSlotIsWeapon(uint32_t skillbarSlot);
bool ConstCharSkillSlotIsProfession(uint32_t skillbarSlot);
bool ConstCharSkillSlotIsBarSkill(uint32_t skillbarSlot);
// The configured minimum level of bar slots 0..4, 0 for the others; a
// negative configured value reports "valueInt >= 0" and reads as 0.
uint32_t ConstCharSkillbarSlotGetMinLevel(uint32_t skillbarSlot);
bool ConstCharSkillbarSlotIsUnlocked(uint32_t level, uint32_t skillbarSlot);
// The configured unlock level of bar slots 6..9, 0 for the others.
uint32_t ConstCharSkillbarSlotGetUnlockLevel(uint32_t skillbarSlot);
// Weapon type 0..22 -> its skill palette (null for Polearm, the bundles and
// Toy, and when the content lacks it); above 22 reports "No valid case for
// switch variable 'weaponType'" and answers null.
const Content::ISkillPaletteDef* ConstCharWeaponTypeGetSkillPalette(uint32_t weaponType);
// Whether the skill may be used in the locale (CHAR_LOCALE_...): its flag
// Terrestrial, Aquatic or UsableWaterSurface. A null skill reports
// "skillDef", a locale above 2 "No valid case for switch variable
// 'charLocale'"; both answer false.
bool ConstCharSkillIsUsableInLocale(const Content::ISkillDef* skillDef, uint32_t charLocale);
// False for a null skill, and for a ground-targeted skill when groundCheck
// is set; else true.
bool ConstCharSkillPassesGroundCheck(const Content::ISkillDef* skillDef, uint32_t groundCheck);
const Content::ISkillDef* ConstCharGetFinisherSkill();
const Content::ISkillDef* ConstCharGetResurrectSkill();
const Content::ISkillDef* ConstCharGetReviveSkill();
// "Kx2.Common.Progress.Progress Skill Points"; missing, it reports
// "progressDef" and answers null.
const Content::IProgressDef* ConstCharGetSkillPointsProgress();
// "Kx2.Common.Trait.Dev All Gear" (entry 204) and the progress of "Kx2.Common.
// Configuration.Trait.Tier Unlock Progress" (entry 213); null when absent.
const Content::ITraitDef* ConstCharGetDevAllGearTrait();
const Content::IProgressDef* ConstCharGetTraitTierUnlockProgress();

// Traits. Tier 0 is no tier; a tier above 3 reports "tierIndex <
// arrsize(tierIndexToConfigLut)" (or "...ToNameLut") and answers 0.
uint32_t ConstCharTraitGetMaxTraitPointsPerLine(uint32_t tierIndex);
uint32_t ConstCharTraitTierGetCharacterLevel(uint32_t tierIndex);
uint32_t ConstCharTraitGetPointsForLevel(uint32_t level);
// Tiers 1..3; tier 0 reports "tierName != TEXTSTRS" and answers null.
const char16_t* ConstCharTraitTierGetName(uint32_t tierIndex);
uint32_t ConstCharTraitMajorSlotsForPoints(uint32_t points);
uint32_t ConstCharTraitMinorSlotsForPoints(uint32_t points);
// Whether a character of the level has reached the trait's level. A level
// outside 1..80, a profession of 9 or more, a race or sex out of range and
// a null trait are each reported ("characterLevel > 0 && characterLevel <=
// CHAR_MAX_LEVEL_PLAYER", "profession < CHAR_PROFESSION_MONSTER", "race <
// CHAR_RACES", "sex < CHAR_SEXES", "traitDef") and answer false.
bool ConstCharTraitIsUnlockedAtLevel(uint32_t level, uint32_t profession, uint32_t race, uint32_t sex,
                                     const Content::ITraitDef* traitDef);

// Level, health and combat values. A profession out of range reports
// "profession < CHAR_PROFESSIONS", a level of 0 "level > 0" and a level past
// the level tables the table's text; each answers 0.
uint32_t ConstCharGetBaseHealth(uint32_t profession, uint32_t level);
uint32_t ConstCharGetMaxHealth(uint32_t profession, uint32_t level, uint32_t vitality);
uint32_t CharComputeHealth(uint32_t vitality, uint32_t level, uint32_t profession);
uint32_t ConstCharGetCriticalChance(uint32_t value, uint32_t level);
// Grade 0..12 of other - own.
uint32_t ConstCharLevelDifferenceGrade(uint32_t ownLevel, uint32_t otherLevel);
// 1..80; race 5 and above gives 1.
uint32_t ConstCharGetStartingLevel(uint32_t race, uint32_t useRaceLevel, uint32_t pvp);
// 6000 on a competitive map, else 5000.
float ConstCharGetMenuRange();
// Aspects outside 0..1 are reported and read as clamped.
uint32_t ConstCharPersonalityFromAspects(float charisma, float dignity, float ferocity);
// Personality 0..9; others answer a shared fallback text.
const char16_t* ConstCharPersonalityGetName(uint32_t personality);
// Aspect 0..2; others report "No valid case for switch variable 'aspect'"
// and answer null.
const char16_t* ConstCharAspectGetName(uint32_t aspect);

// Biography configuration. The item configured for an answer, trying the
// level and each lower level down to 1 (story: the slot's English name
// joins the name); null when none.
const Content::IItemDef* ConstCharMadlibGetItem(uint32_t story, uint32_t slot, uint32_t race,
                                                uint32_t profession, uint32_t level,
                                                uint32_t answer);
// The companion configured for a ranger's answer, or the default (none).
const Content::ICompanionDef* ConstCharMadlibGetCompanion(uint32_t race, uint32_t level, uint32_t answer);
