#pragma once
// The item texts: the coded texts the interface shows for items - names
// coloured by rarity with their stack counts, the tool-tip bodies of the
// item types, requirement and restriction lines, crafting-material lines
// and the colouring of a comparison with the equipped item. Stateless;
// results are pool texts (Engine/Text/Text.h), valid until the next
// TextRecycleBuffers. Client context thread only.
//
// Rarities, weapon types, damage types, armour slots, races, consumable and
// trinket kinds and professions come from content: a value outside its
// table gives the empty text (or no line) and one Error line, never a read
// past the table. A literal from outside (an override text) enters as a
// literal argument, so its markup is never read; one that is not a valid
// literal is left out. A missing definition is a caller's fault: it asserts
// and gives the empty text.

#include "Game/Content/ContentInterfaces.h"

#include <cstdint>

namespace ItemClient {
class IItem;
}

// What the item texts ask of the character they are built for.
class IIsTextCharacter {
public:
    virtual uint32_t GetLevel() const = 0;
    // CHAR_PROFESSION_... (1..8 for players).
    virtual uint32_t GetProfession() const = 0;
    // Why the character may not equip the item: CHAR_ITEM_RESTRICT_... flags
    // (Game/Char/ConstChar.h), 0 when it may.
    virtual uint32_t GetEquipRestrictions(const Content::IItemDef* itemDef) const = 0;
    // Bit n: the character practises crafting discipline n; and its level
    // in a discipline.
    virtual uint32_t GetDisciplineMask() const = 0;
    virtual uint32_t GetDisciplineLevel(uint32_t discipline) const = 0;

protected:
    ~IIsTextCharacter() = default;
};

enum : uint32_t {
    IS_TEXT_CRAFTING_DISCIPLINES = 8,
    IS_TEXT_ATTRIBUTES = 8,
};

// The options of a full name.
struct IsTextNameOptions {
    const Content::IItemDef* prefixDef = nullptr;  // its name goes before the item's
    uint32_t count = 1;                            // the stack count; below 1 shows as 1
    const char16_t* overrideLiteral = nullptr;     // shown instead of the name
    uint32_t colorSet = 0;                         // the rarity colour set (0 or 1)
};

// Names: the skin's name when skinDef is given, else the item's; text
// 179817 for none. A count of 2 or more shows before the name.
const char16_t* IsTextEncodeItemName(const Content::IItemDef* itemDef, const Content::IItemDef* skinDef,
                                     uint32_t count);
// The same in the second colour set.
const char16_t* IsTextEncodeItemNameAlt(const Content::IItemDef* itemDef, const Content::IItemDef* skinDef,
                                        uint32_t count);
const char16_t* IsTextEncodeItemNameFull(const Content::IItemDef* itemDef, const Content::IItemDef* skinDef,
                                         const IsTextNameOptions& options);

// The name of an item instance: its definition's with its stack count (1
// when ignoreCount is set).
const char16_t* IsTextEncodeItemInstanceName(const ItemClient::IItem* item, uint32_t colorSet, bool ignoreCount);

// The tool-tip body of an item by its type. upgradeDef is the upgrade
// component applied to it (null for none); compareDef the item it is
// compared with (used when compareFlag is set; null for none).
const char16_t* IsTextEncodeItemTooltip(const Content::IItemDef* itemDef, const Content::IItemDef* skinDef,
                                        const Content::IItemDef* upgradeDef, const IIsTextCharacter& character,
                                        bool compareFlag, const Content::IItemDef* compareDef,
                                        const char16_t* overrideLiteral);

// The same for an item instance, by its definition.
const char16_t* IsTextEncodeItemInstanceTooltip(const ItemClient::IItem* item, const Content::IItemDef* upgradeDef,
                                                const IIsTextCharacter& character, bool compareFlag,
                                                const Content::IItemDef* compareDef, const char16_t* overrideLiteral);

// The pieces of the bodies.
const char16_t* IsTextEncodeTypeLine(const Content::IItemDef* itemDef, const Content::IItemDef* skinDef,
                                     bool unusable, const IIsTextCharacter& character);
const char16_t* IsTextEncodeItemKind(const Content::IItemDef* itemDef);
const char16_t* IsTextEncodeDefense(const Content::IItemDef* itemDef, uint32_t level, bool compareFlag,
                                    const Content::IItemDef* compareDef);
const char16_t* IsTextEncodeStats(const Content::IItemDef* itemDef, const Content::IItemDef* upgradeDef,
                                  bool compareFlag, const Content::IItemDef* compareDef);
const char16_t* IsTextEncodeStat(uint32_t attribute, uint32_t value, bool compareFlag, uint32_t compareValue);

struct IsTextStrengthOptions {
    uint32_t level = 1;
    bool compareFlag = false;
    int32_t compareMin = 0;
    int32_t compareMax = 0;
};
const char16_t* IsTextEncodeWeaponStrength(const Content::IItemDef* skinDef, const Content::IItemDef* itemDef,
                                           const IsTextStrengthOptions& options);
// The range's middle against the compare range's: equal plain, else green
// when the compare range is lower and red when it is not.
const char16_t* IsTextEncodeRange(int32_t min, int32_t max, int32_t offset, int32_t compareMin,
                                  int32_t compareMax);
const char16_t* IsTextEncodeRequirements(const Content::IItemDef* itemDef, const IIsTextCharacter& character);
const char16_t* IsTextEncodeProfessionList(uint32_t restrictionWord, bool allowed);
const char16_t* IsTextEncodeRaceList(uint32_t restrictionWord, bool allowed);
const char16_t* IsTextEncodeWeaponProficiency(const Content::IItemDef* itemDef, uint32_t profession,
                                              uint32_t level);
const char16_t* IsTextEncodeWeaponHands(const Content::IItemWeapon* weapon, const IIsTextCharacter& character);
bool IsTextEncodeCanEquip(const IIsTextCharacter& character, const Content::IItemDef* itemDef);
bool IsTextEncodeMeetsProficiency(const Content::IItemDef* itemDef, uint32_t profession, uint32_t level);
// character may be null when checkCharacter is not set.
const char16_t* IsTextEncodeCraftingMaterials(const Content::IItemDef* itemDef, const IIsTextCharacter* character,
                                              bool checkCharacter);

// Names of table values; the empty text and one Error line outside the
// table.
const char16_t* IsTextEncodeRarityName(uint32_t rarity);
const char16_t* IsTextEncodeWeaponTypeName(uint32_t weaponType);
const char16_t* IsTextEncodeRaceName(uint32_t race);
// The restriction bit of profession 1..8; another gives 0 and one Error line.
uint32_t IsTextEncodeProfessionBit(uint32_t profession);

// Colour literals: the active colour, and the active or inactive one.
const char16_t* IsTextEncodeActiveColor();
const char16_t* IsTextEncodeStateColor(bool active);
