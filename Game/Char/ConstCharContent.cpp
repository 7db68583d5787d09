// The content the character constants look up: the profession and race
// definitions, the skills' locale and ground checks, the weapon skill
// palettes, the common skills, the skill point progress and the biography
// answers' items and companions.

#include "Game/Char/ConstChar.h"

#include "Core/Basics/Str.h"
#include "Game/Char/ConstCharInt.h"
#include "Game/Config/Cfg.h"
#include "Game/Const/ConstLevel.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentItem.h"
#include "Game/Content/ContentValue.h"
#include "Game/Content/ContentInterfaces.h"

#include <algorithm>

namespace {

enum : uint32_t {
    CONTENT_TYPE_COMPANION     = 5,
    CONTENT_TYPE_ITEM          = 16,
    CONTENT_TYPE_PROGRESS      = 26,
    CONTENT_TYPE_SKILL         = 30,
    CONTENT_TYPE_SKILL_PALETTE = 31,
    CONTENT_TYPE_PROFESSION    = 90,
    CONTENT_TYPE_RACE          = 97,

    CFG_SKILL_FINISHER  = 177,
    CFG_SKILL_RESURRECT = 198,
    CFG_SKILL_REVIVE    = 199,
    // Weapon types without a palette.
    CFG_NO_PALETTE = CFG_TABLE_ENTRIES,

    // Biography names are formatted into this many characters.
    MADLIB_NAME_CHARS = 255,
};

// The configuration entry of each weapon type's skill palette.
const uint32_t s_weaponPaletteConfig[Content::ITEM_WEAPON_TYPES] = {
    193,  // Sword
    184,  // Hammer
    179,  // BowLong
    180,  // BowShort
    178,  // Axe
    181,  // Dagger
    183,  // Greatsword
    186,  // Mace
    187,  // Pistol
    CFG_NO_PALETTE,  // Polearm
    188,  // Rifle
    189,  // Scepter
    192,  // Staff
    182,  // Focus
    194,  // Torch
    196,  // Warhorn
    190,  // Shield
    CFG_NO_PALETTE,  // BundleSmall
    CFG_NO_PALETTE,  // BundleLarge
    185,  // Harpoon
    191,  // Speargun
    195,  // Trident
    CFG_NO_PALETTE,  // Toy
};

// The skill flag that admits each locale.
const uint32_t s_localeSkillFlag[CHAR_LOCALES] = {
    Content::SKILL_FLAG_TERRESTRIAL,
    Content::SKILL_FLAG_AQUATIC,
    Content::SKILL_FLAG_USABLE_WATER_SURFACE,
};

const char16_t* const s_skillPointsProgressName = u"Kx2.Common.Progress.Progress Skill Points";

// The value of the configuration definition named when it holds a
// reference of the content type; null otherwise.
const void* ConstCharConfigReference(const char16_t* name, uint32_t contentType) {
    const Content::IContentDef* def = ConstCharFindDef(name);
    if (!def || def->GetContentType() != CONTENT_TYPE_CONFIGURATION)
        return nullptr;
    const auto* configuration = static_cast<const Content::IConfigurationDef*>(def);
    const Content::ContentValue* value = configuration->GetValue();
    if (configuration->GetType() != contentType || !value)
        return nullptr;
    return Content::ContentValueGetDef(*value, contentType);
}

// The first definition of the content type whose number (read by number)
// equals value, in the content's order.
template <class TDef>
const TDef* ConstCharFindFirstDef(uint32_t contentType, uint32_t (TDef::*number)() const, uint32_t value) {
    const Content::CContext* content = CnContextGet();
    if (!content)
        return nullptr;
    uint32_t cursor = 0;
    while (const Content::IContentDef* def = content->GetNext(contentType, &cursor)) {
        const auto* typed = static_cast<const TDef*>(def);
        if ((typed->*number)() == value)
            return typed;
    }
    return nullptr;
}

}  // namespace

const Content::IProfessionDef* ConstCharProfessionGetDef(uint32_t profession) {
    if (profession >= CHAR_PROFESSIONS) {
        CONST_CHAR_REPORT_SWITCH(profession);
        return nullptr;
    }
    return ConstCharFindFirstDef(CONTENT_TYPE_PROFESSION, &Content::IProfessionDef::GetType, profession);
}

const Content::IRaceDef* ConstRaceGetDef(uint32_t race) {
    if (race >= CHAR_RACES) {
        CONST_CHAR_REPORT_SWITCH(race);
        return nullptr;
    }
    return ConstCharFindFirstDef(CONTENT_TYPE_RACE, &Content::IRaceDef::GetRace, race);
}

bool ConstCharSkillIsUsableInLocale(const Content::ISkillDef* skillDef, uint32_t charLocale) {
    if (!skillDef) {
        ConstCharReport("skillDef");
        return false;
    }
    if (charLocale >= CHAR_LOCALES) {
        CONST_CHAR_REPORT_SWITCH(charLocale);
        return false;
    }
    return (skillDef->GetFlags() & s_localeSkillFlag[charLocale]) != 0;
}

bool ConstCharSkillPassesGroundCheck(const Content::ISkillDef* skillDef, uint32_t groundCheck) {
    if (!skillDef)
        return false;
    return !(groundCheck && (skillDef->GetFlags() & Content::SKILL_FLAG_GROUND_TARGETED));
}

const Content::ISkillPaletteDef* ConstCharWeaponTypeGetSkillPalette(uint32_t weaponType) {
    if (weaponType >= Content::ITEM_WEAPON_TYPES) {
        CONST_CHAR_REPORT_SWITCH(weaponType);
        return nullptr;
    }
    const uint32_t config = s_weaponPaletteConfig[weaponType];
    if (config == CFG_NO_PALETTE)
        return nullptr;
    return static_cast<const Content::ISkillPaletteDef*>(ConstCharCfgDef(config, CONTENT_TYPE_SKILL_PALETTE));
}

const Content::ISkillDef* ConstCharGetFinisherSkill() {
    return static_cast<const Content::ISkillDef*>(ConstCharCfgDef(CFG_SKILL_FINISHER, CONTENT_TYPE_SKILL));
}

const Content::ISkillDef* ConstCharGetResurrectSkill() {
    return static_cast<const Content::ISkillDef*>(ConstCharCfgDef(CFG_SKILL_RESURRECT, CONTENT_TYPE_SKILL));
}

const Content::ISkillDef* ConstCharGetReviveSkill() {
    return static_cast<const Content::ISkillDef*>(ConstCharCfgDef(CFG_SKILL_REVIVE, CONTENT_TYPE_SKILL));
}

// The trait that lets armour skip its requirement check, and the progress
// whose record counts the unlocked trait tiers (configuration entries 204
// and 213); null when the content lacks them.
const Content::ITraitDef* ConstCharGetDevAllGearTrait() {
    return static_cast<const Content::ITraitDef*>(ConstCharCfgDef(204, 37));
}

const Content::IProgressDef* ConstCharGetTraitTierUnlockProgress() {
    return static_cast<const Content::IProgressDef*>(ConstCharCfgDef(213, CONTENT_TYPE_PROGRESS));
}

const Content::IProgressDef* ConstCharGetSkillPointsProgress() {
    const Content::IContentDef* def = ConstCharFindDef(s_skillPointsProgressName);
    if (!def || def->GetContentType() != CONTENT_TYPE_PROGRESS) {
        ConstCharReport("progressDef");
        return nullptr;
    }
    return static_cast<const Content::IProgressDef*>(def);
}

const Content::IItemDef* ConstCharMadlibGetItem(uint32_t story, uint32_t slot, uint32_t race,
                                                uint32_t profession, uint32_t level,
                                                uint32_t answer) {
    const char16_t* raceToken = ConstRaceGetToken(race);
    const char16_t* professionToken = ConstCharProfessionGetToken(profession);
    if (!raceToken || !professionToken)
        return nullptr;
    const char16_t* slotName = ConstCharEquipSlotGetEnglishName(slot);
    // A level from the server: no configuration lies above the level tables.
    for (uint32_t tryLevel = std::min<uint32_t>(level, CONST_LEVEL_MAX); tryLevel >= 1; --tryLevel) {
        char16_t name[MADLIB_NAME_CHARS];
        if (story)
            StrPrintf(name, MADLIB_NAME_CHARS, u"Kx2.Common.Configuration.Level %d %s %s Story %d %s", tryLevel,
                      raceToken, professionToken, answer + 1, slotName ? slotName : u"(null)");
        else
            StrPrintf(name, MADLIB_NAME_CHARS, u"Kx2.Common.Configuration.Level %d %s %s Madlib %d Item", tryLevel,
                      raceToken, professionToken, answer + 1);
        const Content::IContentDef* def = ConstCharFindDef(name);
        if (def)
            return static_cast<const Content::IItemDef*>(ConstCharConfigReference(name, CONTENT_TYPE_ITEM));
    }
    return nullptr;
}

const Content::ICompanionDef* ConstCharMadlibGetCompanion(uint32_t race, uint32_t level, uint32_t answer) {
    const char16_t* raceToken = ConstRaceGetToken(race);
    if (!raceToken)
        return nullptr;
    char16_t name[MADLIB_NAME_CHARS];
    StrPrintf(name, MADLIB_NAME_CHARS, u"Kx2.Common.Configuration.Level %d %s Ranger Madlib %d Companion", level,
              raceToken, answer + 1);
    return static_cast<const Content::ICompanionDef*>(ConstCharConfigReference(name, CONTENT_TYPE_COMPANION));
}
