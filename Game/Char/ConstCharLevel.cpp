// Level-based character values: attribute bases, health, critical chance,
// the level-difference grade, starting levels, trait tiers and the level a
// trait unlocks at, the skill bar's level gates and personality.

#include "Game/Char/ConstChar.h"

#include "Core/Basics/MathRound.h"
#include "Engine/Text/Text.h"
#include "Game/Char/ConstCharInt.h"
#include "Game/Config/Cfg.h"
#include "Game/Const/ConstLevel.h"
#include "Game/Content/ContentValue.h"
#include "Game/Mission/MsCli.h"
#include "Game/Content/ContentInterfaces.h"

#include <algorithm>
#include <bit>

namespace {

// Configuration-table entries.
enum : uint32_t {
    CFG_COMBAT_CRITICAL_BASE        = 33,
    CFG_SKILLBAR_MIN_LEVEL_ELITE    = 167,
    CFG_SKILLBAR_MIN_LEVEL_HEAL     = 168,
    CFG_SKILLBAR_MIN_LEVEL_UTILITY1 = 169,
    CFG_SKILLBAR_UNLOCK_MAIN2       = 172,
    // Levels and maximum points alternate, so tier 2 has 209 and 210, and tier 3 has 211 and 212.
    CFG_TRAIT_TIER1_LEVEL           = 207,
    CFG_TRAIT_TIER1_MAX_POINTS      = 208,
    // Each tier's two entries follow the previous tier's.
    CFG_TRAIT_TIER_STRIDE = 2,
};

// The player professions' health factors (none, the eight, monster).
const float s_professionHealthFactor[CHAR_PROFESSIONS] = {0.9f, 0.25f, 1.4f,  0.9f, 0.9f,
                                                          0.25f, 0.25f, 0.9f, 1.4f, 0.9f};

// By other level - own level, clamped to -10..10.
const uint32_t s_levelDifferenceGrade[21] = {0, 1, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 7, 7, 8, 8, 9, 9, 10, 11, 12};
// Also the table's index offset: -10 reads entry 0, 0 entry 10 and 10 entry 20, so the span and
// the 21 entries must change together.
constexpr int32_t LEVEL_DIFFERENCE_SPAN = 10;

const char16_t* const s_raceStartingLevelNames[CHAR_RACES] = {
    u"Kx2.Common.Configuration.Tiblet Starting Level", u"Kx2.Common.Configuration.Krevv Starting Level",
    u"Kx2.Common.Configuration.Human Starting Level",  u"Kx2.Common.Configuration.Jotvar Starting Level",
    u"Kx2.Common.Configuration.Fernling Starting Level",
};
const char16_t* const s_pvpStartingLevelName = u"Kx2.Common.Configuration.PvP.Starting Level";

constexpr float MENU_RANGE        = 5000.0f;
constexpr float MENU_RANGE_PVP    = 6000.0f;
// The largest value the rounding takes.
constexpr float ROUND_MAX = float(0x003FFFFF);

// A level inside the level tables; outside, the report names the table.
bool ConstCharLevelInTable(uint32_t level, const char* text) {
    // Level 0 passes here; a caller that has no use for it must refuse it itself, as the base
    // health does.
    if (level < CONST_LEVELS)
        return true;
    ConstCharReport(text);
    return false;
}

// The level table's entry for attributes with a base, 0 for the others.
uint32_t ConstCharAttributeBase(uint32_t level, uint32_t attribute, uint32_t (*table)(uint32_t), const char* text) {
    // The attribute is tested first, so one without a base answers 0 with no report, even at a
    // level outside the table.
    if (attribute >= CHAR_ATTRIBUTES_WITH_BASE || !ConstCharLevelInTable(level, text))
        return 0;
    return table(level);
}

// Rounds to the nearest unsigned within what the rounding takes.
uint32_t ConstCharRound(float value) {
    // Clamping comes first because the rounding takes only values up to ROUND_MAX; a larger one
    // answers 4194303.
    return MathRoundToUnsigned(std::clamp(value, 0.0f, ROUND_MAX));
}

// The tier's entry of a per-tier configuration pair; 0 for tier 0 and
// (reported) above tier 3.
uint32_t ConstCharTraitTierConfig(uint32_t tierIndex, uint32_t tier1Config) {
    if (tierIndex >= CHAR_TRAIT_TIERS) {
        ConstCharReport("tierIndex < arrsize(tierIndexToConfigLut)");
        return 0;
    }
    if (tierIndex == 0)
        return 0;
    return ConstCharCfgInteger(tier1Config + (tierIndex - 1) * CFG_TRAIT_TIER_STRIDE);
}

// The integer of the configuration definition named; missing, it reports
// "configDef" and answers 0.
int32_t ConstCharConfigInteger(const char16_t* name) {
    const Content::IContentDef* def = ConstCharFindDef(name);
    // The type test must precede the cast, which checks nothing; a definition of another type
    // counts as missing.
    if (!def || def->GetContentType() != CONTENT_TYPE_CONFIGURATION) {
        ConstCharReport("configDef");
        return 0;
    }
    const Content::ContentValue* value = static_cast<const Content::IConfigurationDef*>(def)->GetValue();
    // A definition without a value answers 0 unreported. The result stays signed, so callers have
    // to bring it into their own range.
    return value ? Content::ContentValueGetInteger(*value) : 0;
}

}  // namespace

uint32_t ConstCharAttributeGetPlayerBase(uint32_t level, uint32_t attribute) {
    return ConstCharAttributeBase(level, attribute, ConstPlayerAttributeBaseForLevel,
                                  "level < arrsize(s_playerAttributeBaseLut)");
}

uint32_t ConstCharAttributeGetMonsterBase(uint32_t level, uint32_t attribute) {
    return ConstCharAttributeBase(level, attribute, ConstMonsterAttributeForLevel,
                                  "level < arrsize(s_monsterAttributeLut)");
}

uint32_t ConstCharGetBaseHealth(uint32_t profession, uint32_t level) {
    if (profession >= CHAR_PROFESSIONS) {
        ConstCharReport("profession < CHAR_PROFESSIONS");
        return 0;
    }
    // Level 0 lies inside the table's range, so the check further down would let it through.
    if (level == 0) {
        ConstCharReport("level > 0");
        return 0;
    }
    const bool monster = profession == CHAR_PROFESSION_MONSTER;
    if (!ConstCharLevelInTable(level, monster ? "level < arrsize(s_monsterHealthLut)"
                                              : "level < arrsize(s_playerHealthLut)"))
        return 0;
    const uint32_t health = monster ? ConstMonsterHealthForLevel(level) : ConstPlayerHealthForLevel(level);
    return ConstCharRound(s_professionHealthFactor[profession] * float(health));
}

uint32_t ConstCharGetMaxHealth(uint32_t profession, uint32_t level, uint32_t vitality) {
    // Vitality is added after the rounding and isn't scaled by the profession: a warrior at level
    // 79 with 100 vitality has 8932 + 1000 = 9932.
    return ConstCharGetBaseHealth(profession, level) + 10 * vitality;
}

uint32_t CharComputeHealth(uint32_t vitality, uint32_t level, uint32_t profession) {
    // The same value with the arguments in the opposite order; all three are uint32_t, so the
    // compiler can't catch a swap.
    return ConstCharGetMaxHealth(profession, level, vitality);
}

uint32_t ConstCharGetCriticalChance(uint32_t value, uint32_t level) {
    if (!ConstCharLevelInTable(level, "level < arrsize(s_playerAttributeBaseLut)"))
        return 0;
    const float base = float(ConstPlayerAttributeBaseForLevel(level));
    const float divisor = ConstCriticalDefenseForLevel(level);
    const float critical =
        Content::ContentValueGetNumber(*CfgTableGetValue(CFG_COMBAT_CRITICAL_BASE, Content::CONTENT_TYPE_NUMBER));
    // A value below the base adds nothing rather than lowering the chance. With value 1126 at
    // level 80 and a configured 0.05, this is (1126 - 916) / 21 + 5 = 15.
    return ConstCharRound(std::max(0.0f, float(value) - base) / divisor + critical * 100.0f);
}

uint32_t ConstCharLevelDifferenceGrade(uint32_t ownLevel, uint32_t otherLevel) {
    // The levels are widened first because 32-bit subtraction would wrap: own 4294967295 against
    // other 0 would give 1, not a large negative difference.
    const int64_t difference = int64_t(otherLevel) - int64_t(ownLevel);
    const int64_t clamped = std::clamp<int64_t>(difference, -LEVEL_DIFFERENCE_SPAN, LEVEL_DIFFERENCE_SPAN);
    // Own 30 against other 21 gives -9, index 1 and grade 1; equal levels read index 10, grade 6.
    return s_levelDifferenceGrade[clamped + LEVEL_DIFFERENCE_SPAN];
}

uint32_t ConstCharGetStartingLevel(uint32_t race, uint32_t useRaceLevel, uint32_t pvp) {
    // An unknown race answers 1 even for PvP, whose level doesn't depend on the race. The check
    // also guards the name table below.
    if (race >= CHAR_RACES)
        return 1;
    if (!pvp && !useRaceLevel)
        return 1;
    const int32_t level = ConstCharConfigInteger(pvp ? s_pvpStartingLevelName : s_raceStartingLevelNames[race]);
    return uint32_t(std::clamp<int32_t>(level, 1, CHAR_MAX_LEVEL_PLAYER));
}

float ConstCharGetMenuRange() {
    return MsnIsPvpMap() ? MENU_RANGE_PVP : MENU_RANGE;
}

uint32_t ConstCharTraitGetMaxTraitPointsPerLine(uint32_t tierIndex) {
    return ConstCharTraitTierConfig(tierIndex, CFG_TRAIT_TIER1_MAX_POINTS);
}

uint32_t ConstCharTraitTierGetCharacterLevel(uint32_t tierIndex) {
    return ConstCharTraitTierConfig(tierIndex, CFG_TRAIT_TIER1_LEVEL);
}

uint32_t ConstCharTraitGetPointsForLevel(uint32_t level) {
    const uint32_t firstLevel = ConstCharTraitTierGetCharacterLevel(1);
    // The first point comes at the tier 1 level itself: with that at 11, level 10 gives 0, 11
    // gives 1 and 80 gives 70.
    return level < firstLevel ? 0 : level - firstLevel + 1;
}

const char16_t* ConstCharTraitTierGetName(uint32_t tierIndex) {
    if (tierIndex >= CHAR_TRAIT_TIERS) {
        ConstCharReport("tierIndex < arrsize(tierIndexToNameLut)");
        return nullptr;
    }
    if (tierIndex == 0) {
        ConstCharReport("tierName != TEXTSTRS");
        return nullptr;
    }
    return TextGetCoded(CONST_CHAR_TEXT_TRAIT_TIER_FIRST + tierIndex - 1);
}

uint32_t ConstCharTraitMajorSlotsForPoints(uint32_t points) {
    // Slots come at 10, 20, 30 and so on. The test for less than 10 keeps the unsigned subtraction
    // from wrapping.
    return points < 10 ? 0 : (points - 10) / 10 + 1;
}

uint32_t ConstCharTraitMinorSlotsForPoints(uint32_t points) {
    return points < 5 ? 0 : (points - 5) / 10 + 1;
}

bool ConstCharTraitIsUnlockedAtLevel(uint32_t level, uint32_t profession, uint32_t race, uint32_t sex,
                                     const Content::ITraitDef* traitDef) {
    // Each check is a row and the loop doesn't stop early, so one call reports every bad argument,
    // in this order.
    const struct {
        bool valid;
        const char* text;
    } checks[] = {
        {level > 0 && level <= CHAR_MAX_LEVEL_PLAYER, "characterLevel > 0 && characterLevel <= CHAR_MAX_LEVEL_PLAYER"},
        {profession < CHAR_PROFESSION_MONSTER, "profession < CHAR_PROFESSION_MONSTER"},
        {race < CHAR_RACES, "race < CHAR_RACES"},
        {sex < CHAR_SEXES, "sex < CHAR_SEXES"},
        {traitDef != nullptr, "traitDef"},
    };
    bool valid = true;
    for (const auto& check : checks) {
        if (!check.valid)
            ConstCharReport(check.text);
        valid = valid && check.valid;
    }
    // The trait's level is the content's signed integer.
    return valid && int64_t(level) >= int64_t(traitDef->GetLevel());
}

uint32_t ConstCharSkillbarSlotGetMinLevel(uint32_t skillbarSlot) {
    if (skillbarSlot == CHAR_SKILLBAR_SLOT_HEAL)
        return ConstCharCfgInteger(CFG_SKILLBAR_MIN_LEVEL_HEAL);
    // No lower bound is needed because the case above has already answered heal, the only smaller
    // slot. Utility 3 reads entry 169 + 2 = 171.
    if (skillbarSlot <= CHAR_SKILLBAR_SLOT_UTILITY_3)
        return ConstCharCfgInteger(CFG_SKILLBAR_MIN_LEVEL_UTILITY1 + skillbarSlot - CHAR_SKILLBAR_SLOT_UTILITY_1);
    if (skillbarSlot == CHAR_SKILLBAR_SLOT_ELITE)
        return ConstCharCfgInteger(CFG_SKILLBAR_MIN_LEVEL_ELITE);
    // Other slots have no minimum, so the unlock check below passes them even at level 0.
    return 0;
}

bool ConstCharSkillbarSlotIsUnlocked(uint32_t level, uint32_t skillbarSlot) {
    return level >= ConstCharSkillbarSlotGetMinLevel(skillbarSlot);
}

uint32_t ConstCharSkillbarSlotGetUnlockLevel(uint32_t skillbarSlot) {
    // Separate from the minimum level above: here only the run from main 2 to off 2 has entries,
    // and other slots answer 0 unreported.
    if (skillbarSlot < CHAR_SKILLBAR_SLOT_MAIN_2 || skillbarSlot > CHAR_SKILLBAR_SLOT_OFF_2)
        return 0;
    return ConstCharCfgInteger(CFG_SKILLBAR_UNLOCK_MAIN2 + skillbarSlot - CHAR_SKILLBAR_SLOT_MAIN_2);
}

uint32_t ConstCharPersonalityFromAspects(float charisma, float dignity, float ferocity) {
    // Aspects come from the server; NaN reads as 0.
    const auto aspect = [](float value, const char* text) {
        // NaN fails both comparisons, so it takes the reporting path and then ends as 0.
        if (value >= 0.0f && value <= 1.0f)
            return value;
        ConstCharReport(text);
        return value > 1.0f ? 1.0f : 0.0f;
    };
    const float c = aspect(charisma, "charisma >= 0.0f && charisma <= 1.0f");
    const float d = aspect(dignity, "dignity >= 0.0f && dignity <= 1.0f");
    const float f = aspect(ferocity, "ferocity >= 0.0f && ferocity <= 1.0f");
    // Just below 0.3, so three aspects of 0.3 make the balanced personality.
    const float balanced = std::bit_cast<float>(0x3E999999u);
    const float third = 1.0f / 3.0f;
    const float twoThirds = 2.0f / 3.0f;
    // Must come first: 1, 1, 1 would otherwise stop at the charisma test and answer 4.
    if (c > balanced && d > balanced && f > balanced)
        return 9;
    // From here the first match wins, charisma before dignity before ferocity, so 0.7, 0.7, 0.1
    // answers 4.
    if (c > twoThirds)
        return 4;
    if (d > twoThirds)
        return 7;
    if (f > twoThirds)
        return 0;
    // Two aspects above a third make a pair, one alone a single: 0.4, 0.4, 0.1 is 3; 0.4, 0.1, 0.4
    // is 8; 0.4, 0.1, 0.1 is 2.
    if (c > third)
        return d > third ? 3 : f > third ? 8 : 2;
    if (d > third)
        return f > third ? 6 : 5;
    // Also reached when only ferocity lies above a third but not above two thirds, such as 0.1,
    // 0.1, 0.4.
    return 1;
}

const char16_t* ConstCharPersonalityGetName(uint32_t personality) {
    // Out of range has a text of its own here and goes unreported, unlike the aspect names below.
    if (personality >= CHAR_PERSONALITIES)
        return TextGetCoded(CONST_CHAR_TEXT_PERSONALITY_UNKNOWN);
    return TextGetCoded(CONST_CHAR_TEXT_PERSONALITY_FIRST + personality);
}

const char16_t* ConstCharAspectGetName(uint32_t aspect) {
    return ConstCharNameText(aspect, CHAR_PERSONALITY_ASPECTS, CONST_CHAR_TEXT_ASPECT_FIRST,
                             "No valid case for switch variable 'aspect'");
}
