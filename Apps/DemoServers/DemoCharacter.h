#pragma once
// A character of a demo account as the world description gives it: its
// name and the readable fields its 153-byte summary is written from (race,
// sex, profession, level, map, the packed appearance and six equipment
// entries with their dyes), where it enters its map, the skills of its
// skill bar, the items it wears and the bags and items of its inventory,
// read and written one "key = value" line at a time
// (docs/demo-servers.md).

#include "Apps/DemoServers/DemoItems.h"
#include "Apps/DemoServers/DemoSkills.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectSummaryWrite.h"

#include <cstdint>
#include <string>
#include <vector>

enum : unsigned {
    DEMO_CHARACTER_NAME_CHARS = 19,  // UTF-16 units
    // What a character named without further fields gets: the demo
    // content's map and a first-level character.
    DEMO_CHARACTER_DEFAULT_MAP = 15,
    DEMO_CHARACTER_DEFAULT_LEVEL = 1,
    DEMO_CHARACTER_LEVEL_MAX = 80,
    DEMO_CHARACTER_SCALE_MAX = 15,  // appearance byte 28
    DEMO_CHARACTER_SCALE_BYTE = 28,
};
// The farthest a character's entry point lies from its map's start point
// on either axis: the half side of the maps the demo serves.
inline constexpr float DEMO_CHARACTER_POSITION_MAX = 6144.0f;

// Where on its map a character enters: a point of the map's ground plane
// (game units from the map's start point); unplaced, the start point.
struct DemoCharacterPosition {
    bool placed = false;
    float x = 0.0f;
    float y = 0.0f;
};

struct DemoCharacter {
    std::u16string name;
    CharSelectSummaryFields fields{};
    DemoCharacterPosition position;
    DemoSkillSlots skills{};
    DemoItemSlots items{};
    DemoItemsHeld held;  // the bags and the inventory slots' items
};

// A character of that name with the default fields (a female human
// warrior of the first level on map 15, without equipment).
DemoCharacter DemoCharacterMake(const std::u16string& name);

// The name as UTF-8, and back: 1 to 19 characters of whole UTF-8 without
// control characters or a space at either end. False when it is not such.
std::string DemoCharacterNameText(const std::u16string& name);
bool DemoCharacterNameFromText(const std::string& text, std::u16string* name);

// A decimal number of at most max, digits alone (at most ten).
bool DemoCharacterNumber(const std::string& text, uint32_t max, uint32_t* value);
// A `<slot> <name>` value: a number of at most maxSlot, spaces, and a name.
bool DemoCharacterSlotAndName(const std::string& value, uint32_t maxSlot, uint32_t* slot, std::string* name);

// Whether key is one of a character's fields (race, sex, profession,
// level, map, appearance, equipment, position, skill, item, inventory).
bool DemoCharacterIsField(const std::string& key);
// Reads one field line into the character; false with the reason.
// Equipment lines fill the six entries in order.
bool DemoCharacterTakeField(DemoCharacter* character, const std::string& key, const std::string& value,
                            std::string* reason);
// The character's lines: "character = <name>" and its fields, which
// DemoCharacterTakeField reads back as they were.
std::string DemoCharacterFormat(const DemoCharacter& character);
