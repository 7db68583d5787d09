/*
 * Turns the description's "key = value" lines into a DemoCharacter and writes a character back as
 * such lines. DemoCharacterMake gives the starting character, DemoCharacterTakeField then changes
 * it one line at a time through the small parsers above it, and DemoCharacterFormat is the way
 * back. The parsers read into locals and store a value once the whole text has passed. The same
 * name tables serve reading and writing. The number and name helpers outside the unnamed namespace
 * can also be used by other readers of the description.
 */
#include "Apps/DemoServers/DemoCharacter.h"

#include "Core/Basics/Str.h"
#include "Game/Char/ConstChar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// The names the description gives races, sexes and professions by (the
// demo servers link without the game's character module).
const char* const kDemoCharacterRaces[CHAR_RACES] = {"tiblet", "krevv", "human", "jotvar", "fernling"};
const char* const kDemoCharacterSexes[CHAR_SEXES] = {"male", "female", "none"};
// Indexed by the profession's value, so the order matters. The empty name only holds place 0:
// lookups start at CHAR_PROFESSION_VIZUDOVO, as an empty text would otherwise match it.
const char* const kDemoCharacterProfessions[CHAR_PROFESSION_MONSTER] = {
    "", "vizudovo", "warrior", "engineer", "ranger", "thief", "virozuzorida", "vemmaro", "necromancer",
};

// The index among first..last whose name (any case) is text.
template <size_t N>
bool DemoCharacterNamed(const std::string& text, uint32_t first, const char* const (&names)[N], uint8_t* value) {
    for (uint32_t candidate = first; candidate < N; ++candidate) {
        // The value is written on a match alone, so a field keeps what it had when the name is
        // unknown.
        if (StrCmpI(names[candidate], text.c_str()) == 0) {
            *value = uint8_t(candidate);
            return true;
        }
    }
    return false;
}

// The name of value, or the first name when it is out of range.
template <size_t N>
std::string DemoCharacterName(uint32_t value, uint32_t first, const char* const (&names)[N]) {
    // A value outside first..N-1 must not index the table; a race of 9, for example, is written as
    // "tiblet".
    return names[value >= first && value < N ? value : first];
}

bool DemoCharacterAppearance(const std::string& text, uint8_t appearance[CHAR_SELECT_SUMMARY_APPEARANCE_BYTES]) {
    uint8_t bytes[CHAR_SELECT_SUMMARY_APPEARANCE_BYTES];
    const char* at = text.c_str();
    // After the 45 bytes the text has to be at its end, so 92 digits are refused just as 88 are.
    // The scale byte is checked on the local copy, before the character's own appearance is
    // touched.
    if (!StrHexToBytes(&at, CHAR_SELECT_SUMMARY_APPEARANCE_BYTES, bytes, nullptr) || *at ||
        bytes[DEMO_CHARACTER_SCALE_BYTE] > DEMO_CHARACTER_SCALE_MAX)
        return false;
    std::memcpy(appearance, bytes, sizeof(bytes));
    return true;
}

// "<item id> <dye> <dye> <dye> <dye>", decimal.
bool DemoCharacterEquipment(const std::string& text, CharSelectSummaryEquipment* equipment) {
    // All five words go into a local entry first. "1234 5 6 7 8" gives item 1234 with dyes 5 to 8,
    // while a fourth dye that is missing or over 65535 leaves the caller's entry as it was.
    std::istringstream words(text);
    std::string word;
    CharSelectSummaryEquipment read{};
    uint32_t value = 0;
    if (!(words >> word) || !DemoCharacterNumber(word, UINT32_MAX, &read.m_itemId))
        return false;
    for (uint16_t& dye : read.m_dyes) {
        if (!(words >> word) || !DemoCharacterNumber(word, UINT16_MAX, &value))
            return false;
        dye = uint16_t(value);
    }
    // A sixth word refuses the line instead of being dropped.
    if (words >> word)
        return false;
    *equipment = read;
    return true;
}

// "<x> <y>": two decimal numbers within DEMO_CHARACTER_POSITION_MAX of 0.
bool DemoCharacterPlace(const std::string& text, DemoCharacterPosition* position) {
    std::istringstream words(text);
    std::string word;
    float read[2];
    for (float& value : read) {
        char* end = nullptr;
        if (!(words >> word) || word.size() > 16)
            return false;
        value = std::strtof(word.c_str(), &end);
        // The word is never empty here, so a text that is no number leaves end at its first
        // character and is refused. The comparison is written as a negated <= because strtof also
        // reads "nan", and NaN fails every ordered comparison.
        if (*end || !(std::fabs(value) <= DEMO_CHARACTER_POSITION_MAX))
            return false;
    }
    if (words >> word)
        return false;
    *position = DemoCharacterPosition{true, read[0], read[1]};
    return true;
}

// A coordinate as the description writes it back: nine significant
// digits, which read back to the same float (2500, not 2500.000000).
std::string DemoCharacterCoordinate(float value) {
    char text[32];
    // At most 15 characters come out for a finite float, as in -1.17549435e-38, which keeps within
    // the 16 that DemoCharacterPlace accepts for a word.
    snprintf(text, sizeof(text), "%.9g", double(value));
    return text;
}

bool DemoCharacterEquipmentEmpty(const CharSelectSummaryEquipment& equipment) {
    // An entry without an item but with a dye set is not empty.
    return !equipment.m_itemId && std::all_of(std::begin(equipment.m_dyes), std::end(equipment.m_dyes),
                                              [](uint16_t dye) { return dye == 0; });
}

// The entries the character wears: up to the last one that is not empty.
unsigned DemoCharacterEquipmentCount(const CharSelectSummaryFields& fields) {
    // Scans back from the last slot, so the result is also the index of the next free entry, which
    // is how DemoCharacterTakeField uses it. It is 0 with nothing worn and
    // CHAR_SELECT_EQUIPMENT_SLOTS when all are taken.
    unsigned count = CHAR_SELECT_EQUIPMENT_SLOTS;
    while (count && DemoCharacterEquipmentEmpty(fields.m_equipment[count - 1]))
        --count;
    return count;
}

std::string DemoCharacterHex(const uint8_t* bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += {digits[bytes[i] >> 4], digits[bytes[i] & 15]};
    return text;
}

}  // namespace

bool DemoCharacterNumber(const std::string& text, uint32_t max, uint32_t* value) {
    // strtoull alone would also take leading spaces and a sign. Ten digits cannot overflow its 64
    // bits, so 9999999999 arrives whole and is refused by the comparison with max instead of
    // wrapping. Leading zeros pass: "007" is 7.
    if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const unsigned long long number = std::strtoull(text.c_str(), nullptr, 10);
    if (number > max)
        return false;
    *value = uint32_t(number);
    return true;
}

// The position stays unplaced, so DemoCharacterFormat writes no position line for a character made
// here.
DemoCharacter DemoCharacterMake(const std::u16string& name) {
    DemoCharacter character;
    character.name = name;
    character.fields.m_race = CHAR_RACE_HUMAN;
    character.fields.m_sex = CHAR_SEX_FEMALE;
    character.fields.m_profession = CHAR_PROFESSION_WARRIOR;
    character.fields.m_level = DEMO_CHARACTER_DEFAULT_LEVEL;
    character.fields.m_mapId = DEMO_CHARACTER_DEFAULT_MAP;
    return character;
}

std::string DemoCharacterNameText(const std::u16string& name) {
    // One UTF-16 unit needs at most three UTF-8 bytes, so four for each of the 19 leave room to
    // spare. Units past the nineteenth are not written.
    char text[4 * DEMO_CHARACTER_NAME_CHARS + 4] = {};
    StrUnicodeToUtf8(text, name.c_str(), sizeof(text), unsigned(std::min<size_t>(name.size(), DEMO_CHARACTER_NAME_CHARS)));
    return text;
}

bool DemoCharacterNameFromText(const std::string& text, std::u16string* name) {
    // The two extra units let a name that is too long show up as a count above 19 and be refused,
    // where an exact buffer would cut it to a shorter, different name.
    char16_t wide[DEMO_CHARACTER_NAME_CHARS + 2] = {};
    if (text.empty() || text.size() > 4 * DEMO_CHARACTER_NAME_CHARS)
        return false;
    const unsigned chars = StrUtf8ToUnicode(wide, text.c_str(), DEMO_CHARACTER_NAME_CHARS + 2, unsigned(text.size()));
    if (chars == 0 || chars > DEMO_CHARACTER_NAME_CHARS)
        return false;
    const std::u16string read(wide, chars);
    // Whole UTF-8 only (the decoder skips bad bytes, which would change the
    // name), and no space at either end, which the line reader trims.
    if (std::any_of(read.begin(), read.end(), [](char16_t c) { return c < 0x20; }) || read.front() == u' ' ||
        read.back() == u' ' || DemoCharacterNameText(read) != text)
        return false;
    *name = read;
    return true;
}

bool DemoCharacterSlotAndName(const std::string& value, uint32_t maxSlot, uint32_t* slot, std::string* name) {
    const size_t space = value.find(' ');
    // Without a space there is no name, so npos is carried on and refused below. "2  Alda Two"
    // gives slot 2 and the name "Alda Two": the run of spaces after the number is skipped, later
    // ones belong to the name. The name itself is not checked here.
    const size_t nameAt = space == std::string::npos ? space : value.find_first_not_of(' ', space);
    if (nameAt == std::string::npos || !DemoCharacterNumber(value.substr(0, space), maxSlot, slot))
        return false;
    *name = value.substr(nameAt);
    return true;
}

bool DemoCharacterIsField(const std::string& key) {
    // These are the keys DemoCharacterTakeField has a branch for, and the two must be kept in
    // step. The comparison minds case, unlike that of the race, sex and profession names.
    for (const char* field : {"race", "sex", "profession", "level", "map", "appearance", "equipment", "position", "skill", "item",
                              "inventory"}) {
        if (key == field)
            return true;
    }
    return false;
}

bool DemoCharacterTakeField(DemoCharacter* character, const std::string& key, const std::string& value,
                            std::string* reason) {
    // Each branch that parses its value here sets the reason before the outcome is known; the end
    // of the method clears it when the line was read.
    CharSelectSummaryFields& fields = character->fields;
    uint32_t number = 0;
    bool read = false;
    if (key == "race") {
        read = DemoCharacterNamed(value, 0, kDemoCharacterRaces, &fields.m_race);
        *reason = "race is tiblet, krevv, human, jotvar or fernling";
    } else if (key == "sex") {
        read = DemoCharacterNamed(value, 0, kDemoCharacterSexes, &fields.m_sex);
        *reason = "sex is male, female or none";
    } else if (key == "profession") {
        read = DemoCharacterNamed(value, CHAR_PROFESSION_VIZUDOVO, kDemoCharacterProfessions, &fields.m_profession);
        *reason = "profession is one of the eight of players (vizudovo, warrior, engineer, ranger, thief, "
                  "virozuzorida, vemmaro, necromancer)";
    } else if (key == "level") {
        // A failed parse leaves number at 0, and a 0 that was written out is refused too. The old
        // level then stays.
        read = DemoCharacterNumber(value, DEMO_CHARACTER_LEVEL_MAX, &number) && number > 0;
        fields.m_level = read ? uint8_t(number) : fields.m_level;
        *reason = "level is a number from 1 to 80";
    } else if (key == "map") {
        read = DemoCharacterNumber(value, UINT16_MAX, &number) && number > 0;
        fields.m_mapId = read ? uint16_t(number) : fields.m_mapId;
        *reason = "map is a map id from 1 to 65535";
    } else if (key == "appearance") {
        read = DemoCharacterAppearance(value, fields.m_appearance);
        *reason = "appearance is 45 bytes in hex (90 digits) whose byte 28, the height, is at most 15";
    } else if (key == "equipment") {
        const unsigned next = DemoCharacterEquipmentCount(fields);
        // The bound is tested first because next is one past the array when all six entries are
        // taken.
        read = next < CHAR_SELECT_EQUIPMENT_SLOTS && DemoCharacterEquipment(value, &fields.m_equipment[next]);
        *reason = "equipment is an item id and four dye ids, at most six entries, the last not all zeros";
        // An all-zero entry would not count as worn and the next line would
        // take its place: only the trailing entries may be empty.
        read = read && !DemoCharacterEquipmentEmpty(fields.m_equipment[next]);
    } else if (key == "position") {
        read = DemoCharacterPlace(value, &character->position);
        *reason = "position is two numbers x y from -6144 to 6144";
    } else if (key == "skill") {
        // The skill, item and inventory readers get the reason pointer themselves, so these
        // branches return at once and pass by the clearing below.
        return DemoSkillsTakeLine(&character->skills, value, reason);
    } else if (key == "item") {
        return DemoItemsTakeLine(&character->items, value, reason);
    } else if (key == "inventory") {
        return DemoItemsTakeInventoryLine(&character->items, &character->held, value, reason);
    } else {
        *reason = "unknown key " + key.substr(0, 32);
    }
    if (read)
        reason->clear();
    return read;
}

std::string DemoCharacterFormat(const DemoCharacter& character) {
    const CharSelectSummaryFields& fields = character.fields;
    // A copy, since the character is const and two of its bytes are replaced. The race and sex
    // fields thus win over whatever an appearance line held in those bytes.
    uint8_t appearance[CHAR_SELECT_SUMMARY_APPEARANCE_BYTES];
    std::memcpy(appearance, fields.m_appearance, sizeof(appearance));
    // As the summary carries them: race and sex written over their bytes.
    appearance[CHAR_SELECT_APPEARANCE_RACE] = fields.m_race;
    appearance[CHAR_SELECT_APPEARANCE_SEX] = fields.m_sex;
    std::string text = "character = " + DemoCharacterNameText(character.name) + "\n";
    text += "  race = " + DemoCharacterName(fields.m_race, 0, kDemoCharacterRaces) + "\n";
    text += "  sex = " + DemoCharacterName(fields.m_sex, 0, kDemoCharacterSexes) + "\n";
    text += "  profession = " + DemoCharacterName(fields.m_profession, CHAR_PROFESSION_VIZUDOVO, kDemoCharacterProfessions) + "\n";
    text += "  level = " + std::to_string(fields.m_level) + "\n";
    text += "  map = " + std::to_string(fields.m_mapId) + "\n";
    text += "  appearance = " + DemoCharacterHex(appearance, sizeof(appearance)) + "\n";
    // The entries go out in slot order, as reading fills the slots by the order of the lines.
    for (unsigned i = 0; i < DemoCharacterEquipmentCount(fields); ++i) {
        const CharSelectSummaryEquipment& equipment = fields.m_equipment[i];
        text += "  equipment = " + std::to_string(equipment.m_itemId);
        for (uint16_t dye : equipment.m_dyes)
            text += " " + std::to_string(dye);
        text += "\n";
    }
    // A character placed at 0 0 still gets its line; the flag decides, not the coordinates.
    if (character.position.placed)
        text += "  position = " + DemoCharacterCoordinate(character.position.x) + " " +
                DemoCharacterCoordinate(character.position.y) + "\n";
    return text + DemoSkillsFormat(character.skills) + DemoItemsFormat(character.items) + DemoItemsFormatHeld(character.held);
}
