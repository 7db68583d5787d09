// The character vocabulary: races, sexes, professions and attributes with
// their tokens and names, and the conversation response groups.

#include "Game/Char/ConstChar.h"

#include "Core/Basics/StrPtr.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Char/ConstCharInt.h"
#include "Game/Config/Cfg.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentValue.h"
#include "Services/Token/Token.h"
#include "Game/Content/ContentInterfaces.h"

#include <cstring>

namespace {

// The length limit for names built by CharGetRaceSexToken, whose buffer adds one more char for the
// terminator.
enum : unsigned { CONST_CHAR_TOKEN_LETTERS = 12 };

// Indexed by CHAR_RACE_ value, so the order here must follow the enum.
const char16_t* const s_raceTokens[CHAR_RACES] = {u"Tiblet", u"Krevv", u"Human", u"Jotvar", u"Fernling"};
// Same order as s_raceTokens. These spellings are the input of CharGetRaceSexToken, so changing
// one changes the resulting tokens.
const char* const s_raceNamesLower[CHAR_RACES] = {"tiblet", "krevv", "human", "jotvar", "fernling"};

// Professions 1..8.
const char16_t* const s_professionTokens[CHAR_PROFESSION_MONSTER] = {
    nullptr,   u"Vizudovo", u"Warrior",      u"Engineer", u"Ranger",
    u"Thief",  u"Virozuzorida", u"Vemmaro", u"Necromancer",
};

// The show-flag bit of professions 1..8 (bit 13 admits every profession).
const uint32_t s_professionShowBit[CHAR_PROFESSION_MONSTER] = {0, 7, 12, 5, 10, 11, 6, 8, 9};
// Races take bits 0..4 and professions bits 5..12, so this is the first bit above both.
constexpr uint32_t CHAR_SHOW_FLAG_ALL_PROFESSIONS = 1u << 13;

// Indexed by response type: types 0, 2 and 3 give group 0, types 4, 7 and 8 group 1, types 1, 5
// and 6 group 2.
const uint32_t s_responseTypeGroup[CHAR_RESPONSE_TYPES] = {0, 2, 0, 0, 1, 2, 2, 1, 1};

}  // namespace

// The text goes in as an argument, not as the format, so a percent sign in it prints literally.
void ConstCharReport(const char* text) {
    LogMsg(LOG_SEVERITY_ERROR, "%s", text);
}

const Content::IContentDef* ConstCharFindDef(const char16_t* name) {
    const Content::CContext* content = CnContextGet();
    return content ? content->Find(CStrPtr::Make(name)) : nullptr;
}

uint32_t ConstCharCfgInteger(uint32_t config) {
    const int32_t valueInt = Content::ContentValueGetInteger(*CfgTableGetValue(config, Content::CONTENT_TYPE_INTEGER));
    // Checked while still signed: -1 cast directly would come back as 4294967295.
    if (valueInt < 0) {
        ConstCharReport("valueInt >= 0");
        return 0;
    }
    return uint32_t(valueInt);
}

const void* ConstCharCfgDef(uint32_t config, uint32_t contentType) {
    return CfgTableGetTargetDef(config, contentType);
}

// Requires the texts to have consecutive ids in value order: value 3 reads firstTextId + 3.
const char16_t* ConstCharNameText(uint32_t value, uint32_t count, uint32_t firstTextId, const char* text) {
    if (value >= count) {
        ConstCharReport(text);
        return nullptr;
    }
    return TextGetCoded(firstTextId + value);
}

const char16_t* CharAttributeGetName(uint32_t attribute) {
    return ConstCharNameText(attribute, CHAR_ATTRIBUTES, CONST_CHAR_TEXT_ATTRIBUTE_FIRST,
                             "No valid case for switch variable 'attribute'");
}

// Both checks run before the answer, so a bad race and a bad profession are each reported. With
// flags 0x1004 (bits 2 and 12) a human warrior gets 0, while a human thief, whose bit is 11, gets
// 1. Bit 13 stands in for the profession only; the race still needs its own bit.
uint32_t CharShowFlagsExcludes(uint32_t showFlags, uint32_t race, uint32_t profession) {
    bool raceAdmitted = false;
    // Without this bound, race 5 would test bit 5, which belongs to the engineer.
    if (race < CHAR_RACES)
        raceAdmitted = (showFlags >> race) & 1;
    else
        CONST_CHAR_REPORT_SWITCH(race);
    bool professionAdmitted = false;
    // Tested ahead of the flags, so bit 13 cannot admit profession 0 or the monsters.
    if (ConstCharProfessionIsPlayer(profession))
        professionAdmitted = (showFlags & CHAR_SHOW_FLAG_ALL_PROFESSIONS) ||
                             ((showFlags >> s_professionShowBit[profession]) & 1);
    else
        CONST_CHAR_REPORT_SWITCH(profession);
    return raceAdmitted && professionAdmitted ? 0 : 1;
}

const char16_t* ConstCharProfessionGetToken(uint32_t profession) {
    if (ConstCharProfessionIsPlayer(profession))
        return s_professionTokens[profession];
    if (profession == CHAR_PROFESSION_MONSTER)
        ConstCharReport("0");
    else
        CONST_CHAR_REPORT_SWITCH(profession);
    return nullptr;
}

const char16_t* ConstRaceGetToken(uint32_t race) {
    if (race >= CHAR_RACES) {
        CONST_CHAR_REPORT_SWITCH(race);
        return nullptr;
    }
    return s_raceTokens[race];
}

const char16_t* ConstRaceGetName(uint32_t race) {
    return ConstCharNameText(race, CHAR_RACES, CONST_CHAR_TEXT_RACE_FIRST, "No valid case for switch variable 'race'");
}

const char16_t* CharProfessionGetName(uint32_t profession) {
    return ConstCharNameText(profession, CHAR_PROFESSIONS, CONST_CHAR_TEXT_PROFESSION_FIRST,
                             "No valid case for switch variable 'profession'");
}

// Also the bounds check for the nine-entry profession tables, keeping out their unused entry 0.
bool ConstCharProfessionIsPlayer(uint32_t profession) {
    return profession > CHAR_PROFESSION_NONE && profession < CHAR_PROFESSION_MONSTER;
}

uint32_t CharProfessionGetResourceTextId(uint32_t profession) {
    switch (profession) {
    case CHAR_PROFESSION_WARRIOR:
        return CONST_CHAR_TEXT_RESOURCE_WARRIOR;
    case CHAR_PROFESSION_THIEF:
        return CONST_CHAR_TEXT_RESOURCE_THIEF;
    case CHAR_PROFESSION_NECROMANCER:
        return CONST_CHAR_TEXT_RESOURCE_NECROMANCER;
    default:
        if (profession > CHAR_PROFESSION_NONE && profession < CHAR_PROFESSIONS)
            return CONST_CHAR_TEXT_RESOURCE_SHARED;
        ConstCharReport("profession != CHAR_PROFESSION_NONE && profession != CHAR_PROFESSIONS");
        return 0;
    }
}

const char16_t* ConstCharProfessionGetResourceName(uint32_t profession) {
    const uint32_t textId = CharProfessionGetResourceTextId(profession);
    // Id 0 marks a failure already reported by the call above, so it is not looked up.
    return textId ? TextGetCoded(textId) : nullptr;
}

bool ConstCharProfessionStateIsAttunement(uint32_t state) {
    return state >= 1 && state <= 4;
}

bool ConstCharProfessionStateIsForm(uint32_t state) {
    return state == CHAR_PROFESSION_STATE_FORM;
}

uint64_t CharGetRaceSexToken(uint32_t race, uint32_t sex) {
    if (race >= CHAR_RACES) {
        ConstCharReport("race < CHAR_RACES");
        return 0;
    }
    if (sex >= CHAR_SEXES) {
        ConstCharReport("sex < CHAR_SEXES");
        return 0;
    }
    // CHAR_SEX_NONE lies below CHAR_SEXES and passes the range check; unhandled, it would be
    // spelled "female" below.
    if (sex == CHAR_SEX_NONE) {
        ConstCharReport("sex != CHAR_SEX_NONE");
        return 0;
    }
    char name[CONST_CHAR_TOKEN_LETTERS + 1] = {};
    std::strncat(name, s_raceNamesLower[race], CONST_CHAR_TOKEN_LETTERS);
    // The limit is the room left after the race name. "fernling" leaves 4 letters, giving
    // "fernlingmale" and "fernlingfema", which still differ.
    std::strncat(name, sex == CHAR_SEX_MALE ? "male" : "female", CONST_CHAR_TOKEN_LETTERS - std::strlen(name));
    return Token64FromStr(name);
}

uint32_t ConstResponseTypeGroup(uint32_t type) {
    if (type >= CHAR_RESPONSE_TYPES) {
        CONST_CHAR_REPORT_SWITCH(type);
        // Group 0 is also a valid answer, so only the log tells the two apart.
        return 0;
    }
    return s_responseTypeGroup[type];
}
