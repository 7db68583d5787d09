/*
 * Turns an unpacked creation record into a request, decides whether it may become a character, and
 * builds that character. A request comes from DemoCreateFromRecord, is judged by DemoCreateCheck
 * and only then belongs in DemoCreateCharacter, which takes race, sex, profession and level as
 * they are. DemoCreateResultText words the outcome for the log. Nothing is kept between calls: the
 * world and the account are only read here, so adding the character is left to the caller.
 */
#include "Apps/DemoServers/DemoCreate.h"

#include "Apps/DemoServers/DemoMsgStream.h"
#include "Apps/DemoServers/DemoWorld.h"
#include "Game/Mission/MsnMsgInt.h"
#include "Services/GameLib/NameRules.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The name kind of a character in the client's name rules.
constexpr unsigned DEMO_CREATE_NAME_KIND = 1;

// Copies by memcpy because a byte pointer need not be aligned for T; T has to be trivially
// copyable.
template <class T>
T DemoCreateField(const void* at) {
    T value;
    memcpy(&value, at, sizeof(T));
    return value;
}

// Moves A to Z only, so u'B' becomes u'b', while an accented capital comes back unchanged and
// stays different from its small letter.
char16_t DemoCreateFold(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// Names compare without regard to the case of Latin letters, so "Alda"
// and "alda" cannot both be served.
bool DemoCreateSameName(const std::u16string& a, const std::u16string& b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return DemoCreateFold(x) == DemoCreateFold(y); });
}

// Looks through the characters of all accounts, not just the asking one, since a name is unique in
// the whole world.
bool DemoCreateNameTaken(const DemoWorld& world, const std::u16string& name) {
    for (const DemoAccount& account : world.accounts) {
        for (const DemoCharacter& character : account.characters) {
            if (DemoCreateSameName(character.name, name))
                return true;
        }
    }
    return false;
}

bool DemoCreateNamePasses(const std::u16string& name) {
    if (name.empty() || name.size() > DEMO_CHARACTER_NAME_CHARS)
        return false;
    char16_t cleaned[NAME_CREATOR_MAX_DST_CHARS];
    unsigned failed = 0;
    int vacant = 0;
    NameCheck(DEMO_CREATE_NAME_KIND, cleaned, name.c_str(), NAME_CREATOR_MAX_DST_CHARS, NAME_MODE_ENGLISH, &failed,
              &vacant);
    // The checked copy must be the name itself (the server keeps no name
    // the client would show otherwise), and the world description must
    // read the name back.
    std::u16string stored;
    // cleaned ends at its first zero while name counts its full size, so a name with a zero inside
    // cannot be equal to it. stored is compared last, once the conversion has filled it.
    return failed == 0 && name == cleaned && DemoCharacterNameFromText(DemoCharacterNameText(name), &stored) &&
           stored == name;
}

// The packed appearance: every value set, the race, the sex and the height
// within their ranges.
EDemoCreateResult DemoCreateCheckAppearance(const uint8_t* appearance) {
    // Race and sex come before the search for unset values, so a race of 255 is reported as a bad
    // race, not as an unset value.
    if (appearance[CHAR_SELECT_APPEARANCE_RACE] >= DEMO_CREATE_RACES)
        return DEMO_CREATE_ERR_RACE;
    if (appearance[CHAR_SELECT_APPEARANCE_SEX] >= DEMO_CREATE_SEXES)
        return DEMO_CREATE_ERR_SEX;
    for (unsigned i = 0; i < CHAR_SELECT_SUMMARY_APPEARANCE_BYTES; ++i) {
        if (appearance[i] == DEMO_CREATE_APPEARANCE_UNSET)
            return DEMO_CREATE_ERR_APPEARANCE;
    }
    if (appearance[DEMO_CHARACTER_SCALE_BYTE] > DEMO_CHARACTER_SCALE_MAX)
        return DEMO_CREATE_ERR_APPEARANCE;
    for (unsigned i = CHAR_SELECT_SUMMARY_APPEARANCE_BYTES; i < MSN_MSG_APPEARANCE_BYTES; ++i) {
        if (appearance[i])
            return DEMO_CREATE_ERR_APPEARANCE;
    }
    return DEMO_CREATE_OK;
}

}  // namespace

MsgFieldDef* DemoCreateDef() {
    return MsnMsgGetCharacterCreateDef();
}

// The record must hold a whole MsnMsgCharacterCreate, and what its pointers lead to must still be
// there during the call; the request owns its copies afterwards. A null pointer leaves the
// request's zeros or its empty list, and more answers than MSN_MSG_ANSWER_IDS_MAX are cut off.
DemoCreateRequest DemoCreateFromRecord(const uint8_t* record) {
    const auto packed = DemoCreateField<MsnMsgCharacterCreate>(record);
    DemoCreateRequest request;
    request.name = DemoMsgText(packed.name, MSN_MSG_NAME_CHARS);
    if (packed.appearance)
        memcpy(request.appearance, packed.appearance, sizeof(request.appearance));
    request.profession = packed.profession;
    request.level = packed.level;
    request.demoFlags = packed.demoFlags;
    if (packed.answerIds) {
        const unsigned answers = std::min<unsigned>(packed.answerIdCount, MSN_MSG_ANSWER_IDS_MAX);
        request.answerIds.assign(packed.answerIds, packed.answerIds + answers);
    }
    if (packed.values)
        memcpy(request.values, packed.values, sizeof(request.values));
    return request;
}

// Goes through name rules, taken name, appearance, profession, level, dyes and free slot, and
// returns at the first failure, so a request with several bad fields reports one code.
EDemoCreateResult DemoCreateCheck(const DemoWorld& world, const DemoAccount& account,
                                  const DemoCreateRequest& request) {
    if (!DemoCreateNamePasses(request.name))
        return DEMO_CREATE_ERR_NAME_RULES;
    if (DemoCreateNameTaken(world, request.name))
        return DEMO_CREATE_ERR_NAME_TAKEN;
    const EDemoCreateResult appearance = DemoCreateCheckAppearance(request.appearance);
    if (appearance != DEMO_CREATE_OK)
        return appearance;
    if (request.profession < DEMO_CREATE_PROFESSION_FIRST || request.profession > DEMO_CREATE_PROFESSION_LAST)
        return DEMO_CREATE_ERR_PROFESSION;
    if (request.level < DEMO_CHARACTER_DEFAULT_LEVEL || request.level > DEMO_CHARACTER_LEVEL_MAX)
        return DEMO_CREATE_ERR_LEVEL;
    if (std::any_of(std::begin(request.values), std::end(request.values),
                    [](uint32_t dye) { return dye > DEMO_CREATE_DYE_MAX; }))
        return DEMO_CREATE_ERR_DYE;
    // The lower of the account's own limit and the world description's counts; an account already
    // above it is refused too.
    const size_t room = std::min<size_t>(account.slots, DEMO_WORLD_CHARACTERS);
    if (account.characters.size() >= room)
        return DEMO_CREATE_ERR_NO_SLOT;
    return DEMO_CREATE_OK;
}

DemoCharacter DemoCreateCharacter(const DemoCreateRequest& request) {
    DemoCharacter character = DemoCharacterMake(request.name);
    CharSelectSummaryFields& fields = character.fields;
    memcpy(fields.m_appearance, request.appearance, sizeof(fields.m_appearance));
    fields.m_race = request.appearance[CHAR_SELECT_APPEARANCE_RACE];
    fields.m_sex = request.appearance[CHAR_SELECT_APPEARANCE_SEX];
    fields.m_profession = request.profession;
    fields.m_level = request.level;
    fields.m_equipment[0].m_itemId = DEMO_CREATE_ITEM_COAT;
    // The first values of the request dye the coat, one for each channel. The limit is applied
    // before the cast: 0x10000 becomes 0xFFFF, where the cast alone would wrap it to 0.
    for (unsigned channel = 0; channel < CHAR_SELECT_DYE_CHANNELS; ++channel)
        fields.m_equipment[0].m_dyes[channel] = uint16_t(std::min<uint32_t>(request.values[channel], DEMO_CREATE_DYE_MAX));
    fields.m_equipment[1].m_itemId = DEMO_CREATE_ITEM_CAPE;
    return character;
}

std::string DemoCreateResultText(EDemoCreateResult result) {
    struct Reason {
        EDemoCreateResult result;
        const char* text;
    };
    static constexpr Reason kReasons[] = {
        {DEMO_CREATE_ERR_NAME_RULES, "the name breaks the name rules"},
        {DEMO_CREATE_ERR_NAME_TAKEN, "the name is taken"},
        {DEMO_CREATE_ERR_RACE, "race out of range"},
        {DEMO_CREATE_ERR_SEX, "sex out of range"},
        {DEMO_CREATE_ERR_PROFESSION, "profession out of range"},
        {DEMO_CREATE_ERR_APPEARANCE, "appearance value out of range"},
        {DEMO_CREATE_ERR_LEVEL, "level out of range"},
        {DEMO_CREATE_ERR_NO_SLOT, "no free character slot"},
        {DEMO_CREATE_ERR_NOT_STORED, "the world description was not stored"},
        {DEMO_CREATE_ERR_NOT_CREATING, "the join is not a creation"},
        {DEMO_CREATE_ERR_DYE, "dye out of range"},
    };
    if (result == DEMO_CREATE_OK)
        return "accepted";
    // A code with a row reads like "refused 202 race out of range"; one without a row falls
    // through to its bare number, so a new code needs a row here to get its reason.
    for (const Reason& reason : kReasons) {
        if (reason.result == result)
            return "refused " + std::to_string(int(result)) + " " + reason.text;
    }
    return "refused " + std::to_string(int(result));
}
