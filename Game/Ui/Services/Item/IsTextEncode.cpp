/*
 * Builds the coded texts that describe an item: its name, tooltip, type line, stats, requirements
 * and crafting uses. A tooltip starts in IsTextEncodeItemTooltip, which picks a body by item type;
 * the body calls the smaller encoders and joins their pieces with line breaks. Among the internal
 * helpers null mostly means "no such piece", so a line can be dropped together with its break, and
 * the public encoders turn that null into the empty text. What depends on the viewer comes from
 * IIsTextCharacter, and nothing is kept between calls.
 */
#include "Game/Ui/Services/Item/IsTextEncode.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Char/ConstChar.h"
#include "Game/Const/ConstProficiency.h"
#include "Game/Content/ContentItem.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Item/ConstItem.h"
#include "Game/Ui/Services/Item/IsMaterials.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <limits>

using namespace Content;

namespace {

// The trailing notes give the arguments of a text. Literals (str) and segments (txt) share one
// numbering while numbers (num) count on their own: IS_TEXT_NAME_COUNT takes str1, num1 and txt2.
// A call has to pass exactly these tags and close with TEXT_PARAM_END.
enum : uint32_t {
    IS_TEXT_EMPTY = 49789,
    IS_TEXT_LINE_BREAK = 49801,
    IS_TEXT_LITERAL = 49787,             // "%str1%"
    IS_TEXT_DISCIPLINE_SEPARATOR = 49779,
    IS_TEXT_DAMAGE_SEPARATOR = 49785,
    IS_TEXT_NO_NAME = 179817,
    IS_TEXT_NAME = 49467,                // colour str1, name txt2
    IS_TEXT_NAME_COUNT = 48954,          // colour str1, count num1, name txt2
    IS_TEXT_NAME_PREFIX = 46217,         // prefix txt1
    IS_TEXT_SKINNED = 48072,
    IS_TEXT_UNUSABLE = 47297,            // txt1
    IS_TEXT_TROPHY = 183178,
    IS_TEXT_HANDS_TWO = 46302,
    IS_TEXT_HANDS_EITHER = 48264,
    IS_TEXT_HANDS_MAIN = 47793,
    IS_TEXT_HANDS_OFF = 49052,
    IS_TEXT_HANDS_LINE = 47523,          // txt1
    IS_TEXT_PROFICIENCY_NONE = 46854,
    IS_TEXT_PROFICIENCY = 46496,         // hands txt1, weapon txt2, colour str3, level num1
    IS_TEXT_DEFENSE_COMPARED = 46811,    // colour str1, value num1
    IS_TEXT_DEFENSE = 48539,             // num1
    IS_TEXT_STAT = 48137,                // name txt1, number str2
    IS_TEXT_STAT_NEW = 47853,            // colour str1, name txt2, number str3
    IS_TEXT_STAT_COMPARED = 47205,       // colour str1, name txt2, number str3
    IS_TEXT_RANGE = 48694,               // num1, num2
    IS_TEXT_RANGE_COMPARED = 47935,      // colour str1, num1, num2
    IS_TEXT_DAMAGE = 46454,              // txt1
    IS_TEXT_LEVEL_UNMET = 48292,         // colour str1, level num1
    IS_TEXT_LEVEL = 48398,               // num1
    IS_TEXT_ARMOR_TOO_HEAVY = 46517,
    IS_TEXT_PROFESSION_FIRST = 49478,    // txt1
    IS_TEXT_RACE_FIRST = 46895,          // txt1
    IS_TEXT_RACES = 49808,               // txt1
    IS_TEXT_COLORED = 47773,             // colour str1, text txt2
    IS_TEXT_DISCIPLINE_LEVEL = 189748,   // name txt1, level num1
    IS_TEXT_MATERIALS = 272495,          // txt1, txt2
    IS_TEXT_MATERIALS_LABEL = 72086,
};

// The argument tags past the first of their kind.
constexpr uint32_t IS_TEXT_NUMERIC2 = TEXT_PARAM_NUMERIC1 + 1;
// Relies on the literal tags having consecutive values. The 3 is the position among literals and
// segments together, so a text can use this tag without having a second literal.
constexpr uint32_t IS_TEXT_LITERAL3 = TEXT_PARAM_LITERAL1 + 2;
constexpr uint32_t IS_TEXT_SEGMENT2 = TEXT_PARAM_SEGMENT1 + 1;

// The three plain colours are arguments for texts that take a colour. The markup strings below are
// for lists whose text has no colour argument and which must be wrapped instead.
constexpr const char16_t* IS_TEXT_RED = u"#FF0000";
constexpr const char16_t* IS_TEXT_GREEN = u"#00FF00";
constexpr const char16_t* IS_TEXT_PINK = u"#FFA3B1";
constexpr const char16_t* IS_TEXT_RED_MARKUP = u"<c=#FF0000>";
constexpr const char16_t* IS_TEXT_MARKUP_END = u"</c>";
constexpr const char16_t* IS_TEXT_LIST_SEPARATOR = u", ";

// Critical damage shows as a percentage.
constexpr uint32_t IS_TEXT_ATTRIBUTE_PERCENT = 5;

// The active and inactive colours of the item constants' colour table.
constexpr uint32_t IS_TEXT_COLOR_ACTIVE = 2;
constexpr uint32_t IS_TEXT_COLOR_INACTIVE = 0;

// A text id table of content values; 0 marks a value in the table without
// a text.
struct IsTextTable {
    // Used only to name the table in the Error line for a value past its end.
    const char* what;
    const uint32_t* ids;
    uint32_t count;
};

// Each name table is indexed directly by the content value, so its entries must stay in the order
// of the matching enum.
constexpr uint32_t s_rarityNames[] = {48078, 46655, 46343, 49144, 48590, 47605, 46362};
constexpr uint32_t s_weightNames[] = {0, 49358, 46962, 46929};
// Clothing and real armour have separate slot names. In both tables slots 3 and 4 share one text
// id, so these two slots read the same.
constexpr uint32_t s_clothingSlotNames[] = {49002, 47076, 47808, 48527, 48527, 46889, 47648, 46299};
constexpr uint32_t s_armorSlotNames[] = {47993, 47256, 48064, 48916, 48916, 48469, 49001, 46485};
constexpr uint32_t s_consumableNames[] = {190479, 190475, 190480, 190481, 190482, 190478, 190477, 190476};
constexpr uint32_t s_trinketNames[] = {48650, 48972, 47229};
constexpr uint32_t s_weaponTypeNames[] = {47013, 48328, 46786, 46805, 47410, 46405, 48910, 47580,
                                          47681, 49125, 48484, 46333, 49339, 48500, 49075, 47108,
                                          48345, 48154, 46981, 48854, 48494, 47180, 46714, 46666};
// Values 1 and 5 have no text. A weapon with such a damage type shows its strength range alone.
constexpr uint32_t s_damageTypeNames[] = {49271, 0, 49321, 48425, 47373, 0};
constexpr uint32_t s_raceNames[] = {48155, 46614, 47238, 47538, 47812};
constexpr uint32_t s_disciplineNames[] = {48982, 49024, 48283, 47101, 46223, 48798, 46846, 47862};
// The materials loop runs over this many disciplines and passes the ids on without testing for 0,
// so the table must cover them all.
static_assert(std::size(s_disciplineNames) == IS_TEXT_CRAFTING_DISCIPLINES);

// Takes the length from the array itself, so the count that IsTextTableId checks against follows
// when entries are added or removed.
template <size_t N>
constexpr IsTextTable IsTextMakeTable(const char* what, const uint32_t (&ids)[N]) {
    return {what, ids, uint32_t(N)};
}

constexpr IsTextTable s_rarityTable = IsTextMakeTable("rarity", s_rarityNames);
constexpr IsTextTable s_weightTable = IsTextMakeTable("armor weight class", s_weightNames);
constexpr IsTextTable s_clothingSlotTable = IsTextMakeTable("armor slot", s_clothingSlotNames);
constexpr IsTextTable s_armorSlotTable = IsTextMakeTable("armor slot", s_armorSlotNames);
constexpr IsTextTable s_consumableTable = IsTextMakeTable("consumable kind", s_consumableNames);
constexpr IsTextTable s_trinketTable = IsTextMakeTable("trinket kind", s_trinketNames);
constexpr IsTextTable s_weaponTypeTable = IsTextMakeTable("weapon type", s_weaponTypeNames);
constexpr IsTextTable s_damageTypeTable = IsTextMakeTable("damage type", s_damageTypeNames);
constexpr IsTextTable s_raceTable = IsTextMakeTable("race", s_raceNames);
constexpr IsTextTable s_disciplineTable = IsTextMakeTable("crafting discipline", s_disciplineNames);

// Profession 1..8 to its restriction bit.
constexpr uint32_t s_professionBits[] = {0, 512, 16384, 128, 4096, 8192, 256, 1024, 2048};

// The five races take bits 4 to 64, directly below the lowest profession bit 128, and the
// professions reach up to 16384. A word of 128 or more therefore has a bit above the race bits,
// which is how the code tests for a profession restriction.
enum : uint32_t {
    IS_TEXT_RESTRICT_PROFESSION_FIRST = 128,  // the lowest profession bit
    IS_TEXT_RESTRICT_RACE_SHIFT = 2,          // race r is bit (4 << r)
};

// Logs and returns without asserting; the caller goes on without the text.
void IsTextReport(const char* what, uint32_t value) {
    LogMsg(LOG_SEVERITY_ERROR, "Item texts: %s %u has no text", what, value);
}

// The text id of a value; 0 for a value without text, and for one past the
// table with an Error line.
uint32_t IsTextTableId(const IsTextTable& table, uint32_t value) {
    // Damage type 1 is inside its table and gives 0 silently, while damage type 6 is past the end
    // and gives 0 with the Error line. The caller cannot tell the two apart by the result.
    if (value < table.count)
        return table.ids[value];
    IsTextReport(table.what, value);
    return 0;
}

// A real coded text and not null, so it can start a chain of concatenations.
const char16_t* IsTextEmpty() {
    return TextGetCoded(IS_TEXT_EMPTY);
}

// The table's text of a value; null for none.
const char16_t* IsTextTableName(const IsTextTable& table, uint32_t value) {
    // Id 0 is this file's mark for "no text" and must be stopped here instead of being looked up
    // as a text.
    const uint32_t id = IsTextTableId(table, value);
    return id ? TextGetCoded(id) : nullptr;
}

const char16_t* IsTextOrEmpty(const char16_t* text) {
    return text ? text : IsTextEmpty();
}

// Wraps raw characters in the "%str1%" text, which gives them the coded form that the other pieces
// have and lets them be concatenated.
const char16_t* IsTextLiteral(const char16_t* literal) {
    return TextFormat(IS_TEXT_LITERAL, TEXT_PARAM_LITERAL1, literal, TEXT_PARAM_END);
}

const char16_t* IsTextAppendLiteral(const char16_t* text, const char16_t* literal) {
    return TextConcat(text, IS_TEXT_LITERAL, TEXT_PARAM_LITERAL1, literal, TEXT_PARAM_END);
}

const char16_t* IsTextBreak(const char16_t* text) {
    return TextConcatId(text, IS_TEXT_LINE_BREAK);
}

// The pieces that are there, joined by line breaks; null when none is.
const char16_t* IsTextJoinLines(std::initializer_list<const char16_t*> pieces) {
    const char16_t* text = nullptr;
    // A break goes only between two pieces that exist: level line, null, races gives level line,
    // break, races. A single piece comes back unchanged, which lets IsTextStatsLines grow its text
    // from null by joining one line at a time.
    for (const char16_t* piece : pieces) {
        if (!piece)
            continue;
        text = text ? TextConcatCoded(IsTextBreak(text), piece) : piece;
    }
    return text;
}

// A literal from outside: null when it is none or not a valid literal.
const char16_t* IsTextOverride(const char16_t* literal) {
    // A literal that fails validation is treated like a missing one, so the callers fall back to
    // the definition's own name or description without a message.
    if (!literal || !TextValidateLiteral(literal))
        return nullptr;
    return IsTextLiteral(literal);
}

// The name of a definition; null when it has none.
const char16_t* IsTextDefName(const IItemDef* def) {
    // A null definition is accepted because the name prefix is optional and is passed here
    // untested.
    return def && def->GetTextName() ? ContentTextGet(def->GetTextName()) : nullptr;
}

// The override, else the definition's description; null for none.
const char16_t* IsTextDescription(const IItemDef* itemDef, const char16_t* overrideLiteral) {
    // The override replaces the description entirely. The item definition is used without a check,
    // so callers have to rule out null first.
    if (const char16_t* text = IsTextOverride(overrideLiteral))
        return text;
    return itemDef->GetTextDescription() ? ContentTextGet(itemDef->GetTextDescription()) : nullptr;
}

uint32_t IsTextRequiredLevel(const IItemDef* itemDef) {
    // A negative level counts as no requirement. Without the clamp, -1 would become 4294967295 in
    // the unsigned result and no character could reach it.
    return uint32_t(std::max(itemDef->GetRestrictionLevel(), 0));
}

// A type record the item's type promises and content left out.
template <class Record>
const Record* IsTextRecord(const Record* record, const char* what, uint32_t itemType) {
    // Only reports the gap and passes the null on, so each caller still has to test the result.
    if (!record)
        LogMsg(LOG_SEVERITY_ERROR, "Item texts: item of type %u without its %s record", itemType, what);
    return record;
}

// The weapon's required levels in each hand for a profession; 0 for never.
struct IsTextHands {
    uint32_t main = 0;
    uint32_t off = 0;
    // True only when the hand has a level and the character has reached it, so an Ok flag implies
    // that the level beside it is not 0.
    bool mainOk = false;
    bool offOk = false;
};

IsTextHands IsTextGetHands(const IItemWeapon* weapon, uint32_t profession, uint32_t level) {
    IsTextHands hands;
    // A profession that is not a player's, or a weapon type out of range, leaves everything at 0
    // and false. The callers read that as a weapon usable in neither hand, and the proficiency
    // table is not asked with bad values.
    if (!ConstCharProfessionIsPlayer(profession) || weapon->GetType() >= ITEM_WEAPON_TYPES)
        return hands;
    hands.main = ConstProficiencyGetMinLevel(profession, weapon->GetType(), false);
    hands.off = ConstProficiencyGetMinLevel(profession, weapon->GetType(), true);
    // The test for 0 is needed because 0 means never: with a main level of 0, a comparison alone
    // would pass at every character level.
    hands.mainOk = hands.main && level >= hands.main;
    hands.offOk = hands.off && level >= hands.off;
    return hands;
}

bool IsTextTwoHanded(const IItemWeapon* weapon) {
    // The range check comes first so that an unknown type is not looked up; such a weapon counts
    // as one-handed.
    return weapon->GetType() < ITEM_WEAPON_TYPES && ItemWeaponTypeIsTwoHanded(weapon->GetType());
}

uint32_t IsTextNumber(int64_t value) {
    // The texts take unsigned 32-bit numbers, so a sum of -5 shows as 0 instead of wrapping to a
    // huge value, and a sum that is too large stops at the maximum.
    return uint32_t(std::clamp<int64_t>(value, 0, std::numeric_limits<uint32_t>::max()));
}

// The proficiency lines of a weapon for a profession and level; null when
// there are none.
const char16_t* IsTextProficiencyLines(const IItemDef* itemDef, uint32_t profession, uint32_t level) {
    // Items that are not weapons and weapons without their record give null without a log line, so
    // this can be called for any item, even a null one.
    const IItemWeapon* weapon = itemDef && itemDef->GetItemType() == ITEM_TYPE_WEAPON ? itemDef->GetItemWeapon()
                                                                                       : nullptr;
    if (!weapon)
        return nullptr;
    const IsTextHands hands = IsTextGetHands(weapon, profession, level);
    const bool twoHanded = IsTextTwoHanded(weapon);
    // A two-handed weapon is judged by its main-hand level alone, so an off-hand level does not
    // help it. A one-handed weapon counts as unusable only when both levels are 0.
    if (!hands.main && (twoHanded || !hands.off))
        return TextGetCoded(IS_TEXT_PROFICIENCY_NONE);
    const char16_t* weaponName = IsTextEncodeWeaponTypeName(weapon->GetType());
    const auto line = [&](const char16_t* text, uint32_t handsId, const char16_t* color, uint32_t required) {
        return TextConcat(text, IS_TEXT_PROFICIENCY, TEXT_PARAM_SEGMENT1, TextGetCoded(handsId), IS_TEXT_SEGMENT2,
                          weaponName, IS_TEXT_LITERAL3, color, TEXT_PARAM_NUMERIC1, required, TEXT_PARAM_END);
    };
    // For two-handed weapons a line appears only while the level is too low, and it is always red
    // because there is no other hand to fall back on.
    if (twoHanded)
        return hands.mainOk ? nullptr : line(IsTextEmpty(), IS_TEXT_HANDS_TWO, IS_TEXT_RED, hands.main);
    // Nothing to say when every hand the profession can ever use is ready. With main 1 and off 10
    // at level 5 the main hand is ready but the off hand is not, so the code goes on to write the
    // off-hand line.
    if ((hands.mainOk && hands.offOk) || (!hands.main && hands.offOk) || (!hands.off && hands.mainOk))
        return nullptr;
    // A hand with level 0 can never be used and gets no line, since there is no level to name.
    const bool mainNo = hands.main && level < hands.main;
    const bool offNo = hands.off && level < hands.off;
    // With both hands at 5 and a character of level 3, one line for either hand replaces two lines
    // that differ only in the hand.
    if (mainNo && offNo && hands.main == hands.off)
        return line(IsTextEmpty(), IS_TEXT_HANDS_EITHER, IS_TEXT_RED, hands.main);
    const char16_t* text = IsTextEmpty();
    // Pink means that the other hand already works, red that none does. With main 5 and off 10,
    // level 3 gives two red lines and level 7 gives only the off-hand line, in pink. At least one
    // of the two is written, because the cases with nothing missing have returned above.
    if (mainNo)
        text = line(text, IS_TEXT_HANDS_MAIN, hands.offOk ? IS_TEXT_PINK : IS_TEXT_RED, hands.main);
    if (offNo)
        text = line(text, IS_TEXT_HANDS_OFF, hands.mainOk ? IS_TEXT_PINK : IS_TEXT_RED, hands.off);
    return text;
}

// The hands line of a weapon for the character; null when it may use it
// in neither hand.
const char16_t* IsTextHandsLine(const IItemWeapon* weapon, const IIsTextCharacter& character) {
    // Uses the same levels as the proficiency lines, but names the hands that work now and not
    // those that are still missing.
    const IsTextHands hands = IsTextGetHands(weapon, character.GetProfession(), character.GetLevel());
    uint32_t handsId = 0;
    if (IsTextTwoHanded(weapon))
        handsId = hands.mainOk ? uint32_t(IS_TEXT_HANDS_TWO) : 0u;
    else if (hands.mainOk)
        handsId = hands.offOk ? IS_TEXT_HANDS_EITHER : IS_TEXT_HANDS_MAIN;
    else if (hands.offOk)
        handsId = IS_TEXT_HANDS_OFF;
    if (!handsId)
        return nullptr;
    // The line break is part of the piece, so the caller can append it straight to the type line
    // and gets no empty line when the result is null.
    return TextConcat(TextGetCoded(IS_TEXT_LINE_BREAK), IS_TEXT_HANDS_LINE, TEXT_PARAM_SEGMENT1,
                      TextGetCoded(handsId), TEXT_PARAM_END);
}

// The level line: red while the character is below the level.
const char16_t* IsTextLevelLine(uint32_t required, bool red) {
    // The unmet level is a different text with a colour argument, not the plain one with markup
    // around it.
    if (red)
        return TextFormat(IS_TEXT_LEVEL_UNMET, TEXT_PARAM_LITERAL1, IS_TEXT_RED, TEXT_PARAM_NUMERIC1, required,
                          TEXT_PARAM_END);
    return TextFormat(IS_TEXT_LEVEL, TEXT_PARAM_NUMERIC1, required, TEXT_PARAM_END);
}

// The red markup around a restriction list that does not allow.
const char16_t* IsTextRestrictionList(const char16_t* list, bool allowed) {
    if (allowed)
        return list;
    // The opening markup, the list and the closing markup must be joined in this order, so that
    // the red covers the list and nothing after it.
    return IsTextAppendLiteral(TextConcatCoded(IsTextLiteral(IS_TEXT_RED_MARKUP), list), IS_TEXT_MARKUP_END);
}

void IsTextAttributes(const IItemDef* def, const IItemDef* upgradeDef, uint32_t (&values)[IS_TEXT_ATTRIBUTES]) {
    // Cleared first so that a null definition yields zeros. IsTextStatsLines depends on that when
    // there is nothing to compare with.
    std::fill(std::begin(values), std::end(values), 0u);
    if (def)
        ItemDefAddAttributes(def, upgradeDef, values, IS_TEXT_ATTRIBUTES);
}

// The stats lines; null when no attribute has a value.
const char16_t* IsTextStatsLines(const IItemDef* itemDef, const IItemDef* upgradeDef, bool compareFlag,
                                 const IItemDef* compareDef) {
    uint32_t values[IS_TEXT_ATTRIBUTES];
    uint32_t compareValues[IS_TEXT_ATTRIBUTES];
    IsTextAttributes(itemDef, upgradeDef, values);
    // The flag without an item to compare with counts as no comparison, so the stats then appear
    // plain and not as gains over zero.
    const bool comparing = compareFlag && compareDef;
    // The compared item is measured without an upgrade, while the shown item includes the upgrade
    // passed in.
    IsTextAttributes(comparing ? compareDef : nullptr, nullptr, compareValues);
    const char16_t* text = nullptr;
    for (uint32_t attribute = 0; attribute < IS_TEXT_ATTRIBUTES; ++attribute) {
        // An attribute that only the compared item has still gets a line, so the loss is visible.
        // When not comparing, the second array is all zeros, so IsTextEncodeStat is not called
        // with a zero value that it would assert on.
        if (!values[attribute] && !compareValues[attribute])
            continue;
        const char16_t* line = IsTextEncodeStat(attribute, values[attribute], comparing, compareValues[attribute]);
        text = IsTextJoinLines({text, line});
    }
    return text;
}

// Two line breaks, then the requirements and the description when either
// is there; null when neither is.
const char16_t* IsTextTail(const char16_t* requirements, const char16_t* description, bool breakBetween) {
    if (!requirements && !description)
        return nullptr;
    // Two breaks leave a blank line between the body and what follows. They are made only once it
    // is known that something follows.
    const char16_t* text = IsTextBreak(IsTextBreak(IsTextEmpty()));
    if (requirements)
        text = TextConcatCoded(text, requirements);
    // A break is needed only when both parts exist. Armour passes false and gets none from here.
    if (requirements && description && breakBetween)
        text = IsTextBreak(text);
    if (description)
        text = TextConcatCoded(text, description);
    return text;
}

const char16_t* IsTextAppend(const char16_t* text, const char16_t* piece) {
    return piece ? TextConcatCoded(text, piece) : text;
}

const char16_t* IsTextAppendLine(const char16_t* text, const char16_t* piece) {
    // Only null drops the line. An empty but non-null text still adds its break, so a caller that
    // wants no line has to pass null or not call.
    return piece ? TextConcatCoded(IsTextBreak(text), piece) : text;
}

// The equipment bodies: armour, back items, trinkets and weapons.
const char16_t* IsTextEquipmentBody(const IItemDef* itemDef, const IItemDef* skinDef, const IItemDef* upgradeDef,
                                    const IIsTextCharacter& character, bool compareFlag, const IItemDef* compareDef,
                                    const char16_t* overrideLiteral) {
    const uint32_t type = itemDef->GetItemType();
    const uint32_t level = character.GetLevel();
    // A level that is too low does not count here, so an item the character will grow into is not
    // marked unusable for that reason alone.
    const bool canEquip = IsTextEncodeCanEquip(character, itemDef);
    const char16_t* text = IsTextEncodeTypeLine(itemDef, skinDef, !canEquip, character);
    if (type == ITEM_TYPE_ARMOR) {
        // Armour always gets its defence line: for a defence of 0 the encoder returns the empty
        // text, and the break before it remains.
        text = IsTextAppendLine(text, IsTextOrEmpty(IsTextEncodeDefense(itemDef, level, compareFlag, compareDef)));
    } else if (type == ITEM_TYPE_WEAPON) {
        IsTextStrengthOptions strength;
        strength.level = level;
        // Strength is compared with another weapon only. Defence and stats below are compared with
        // whatever item is given.
        if (compareFlag && compareDef && compareDef->GetItemType() == ITEM_TYPE_WEAPON) {
            // Both weapons are measured at the character's level, which keeps the two ranges
            // comparable.
            const ItemStrength range = ItemDefGetWeaponStrength(compareDef, level, false);
            strength.compareFlag = true;
            strength.compareMin = range.min;
            strength.compareMax = range.max;
        }
        text = IsTextAppend(text, IsTextEncodeWeaponStrength(skinDef, itemDef, strength));
        // The encoder answers a defence of 0 with the empty text, not null, so without this test
        // most weapons lacking defence would get a stray line break.
        if (ItemDefGetDefense(itemDef, level) > 0)
            text = IsTextAppendLine(text, IsTextEncodeDefense(itemDef, level, compareFlag, compareDef));
    }
    if (const char16_t* stats = IsTextStatsLines(itemDef, upgradeDef, compareFlag, compareDef))
        text = IsTextAppendLine(text, stats);
    const bool required = IsTextRequiredLevel(itemDef) != 0;
    const bool armorOrWeapon = type == ITEM_TYPE_ARMOR || type == ITEM_TYPE_WEAPON;
    // Armour and weapons also show the block when the character cannot equip them, so that the
    // reason appears. Back items and trinkets show it for a level or any restriction flag, whether
    // or not the character meets it.
    const bool showRequirements = armorOrWeapon ? required || !canEquip
                                                : required || itemDef->GetRestrictionFlags() != 0;
    const char16_t* requirements = showRequirements ? IsTextEncodeRequirements(itemDef, character) : nullptr;
    return IsTextAppend(text, IsTextTail(requirements, IsTextDescription(itemDef, overrideLiteral),
                                         type != ITEM_TYPE_ARMOR));
}

// The bodies of consumables, gizmos and upgrade components: the
// description, the consumable's kind and the level line.
const char16_t* IsTextUseBody(const IItemDef* itemDef, const IIsTextCharacter& character,
                              const char16_t* overrideLiteral) {
    const uint32_t type = itemDef->GetItemType();
    const char16_t* text = IsTextOrEmpty(IsTextDescription(itemDef, overrideLiteral));
    // The two breaks set the kind apart from the description by a blank line.
    if (type == ITEM_TYPE_CONSUMABLE)
        text = TextConcatCoded(IsTextBreak(IsTextBreak(text)), IsTextEncodeItemKind(itemDef));
    const uint32_t required = IsTextRequiredLevel(itemDef);
    if (!required)
        return text;
    // A gizmo has no kind line, so the extra break gives it a blank line before the level. A
    // consumable reads description, blank line, kind, level.
    if (type == ITEM_TYPE_GIZMO)
        text = IsTextBreak(text);
    const uint32_t level = character.GetLevel();
    // Red follows from the level alone here, whereas IsTextEncodeRequirements also weighs the
    // other restrictions.
    return TextConcatCoded(IsTextBreak(text), IsTextLevelLine(required, level < required));
}

// The definition of an item instance; null, asserted, for no item or one
// without its definition.
const IItemDef* IsTextInstanceDef(const ItemClient::IItem* item) {
    ASSERTMSG(item, "item != NULL");
    const IItemDef* itemDef = item ? item->GetDef() : nullptr;
    // Tests the item again so that a null item raises only the first assertion. Execution can go
    // on after an assertion, so the callers check the result and return the empty text.
    ASSERTMSG(!item || itemDef, "itemDef != NULL");
    return itemDef;
}

}  // namespace

// ---------------------------------------------------------------------------
// Names.

const char16_t* IsTextEncodeItemNameFull(const IItemDef* itemDef, const IItemDef* skinDef,
                                         const IsTextNameOptions& options) {
    ASSERTMSG(itemDef, "itemDef != NULL");
    if (!itemDef)
        return IsTextEmpty();
    // A count of 0 is shown like a single item, without a number.
    const uint32_t count = std::max(options.count, 1u);
    const char16_t* name = IsTextOverride(options.overrideLiteral);
    // The override wins, then the skin's name, then the item's. A skin without a name leads to the
    // "no name" text, not back to the item's own name.
    if (!name)
        name = IsTextDefName(skinDef ? skinDef : itemDef);
    if (!name)
        name = TextGetCoded(IS_TEXT_NO_NAME);
    // Applied after the name is settled, so an override or the "no name" text gets the prefix too.
    if (const char16_t* prefix = IsTextDefName(options.prefixDef))
        name = TextConcat(name, IS_TEXT_NAME_PREFIX, TEXT_PARAM_SEGMENT1, prefix, TEXT_PARAM_END);
    const char16_t* color = ItemConstGetItemColorText(itemDef, skinDef, options.colorSet);
    // The number appears from 2 upward; a single item uses the text without a count.
    if (count < 2)
        return TextFormat(IS_TEXT_NAME, TEXT_PARAM_LITERAL1, color, IS_TEXT_SEGMENT2, name, TEXT_PARAM_END);
    return TextFormat(IS_TEXT_NAME_COUNT, TEXT_PARAM_LITERAL1, color, TEXT_PARAM_NUMERIC1, count,
                      IS_TEXT_SEGMENT2, name, TEXT_PARAM_END);
}

const char16_t* IsTextEncodeItemName(const IItemDef* itemDef, const IItemDef* skinDef, uint32_t count) {
    IsTextNameOptions options;
    options.count = count;
    return IsTextEncodeItemNameFull(itemDef, skinDef, options);
}

const char16_t* IsTextEncodeItemNameAlt(const IItemDef* itemDef, const IItemDef* skinDef, uint32_t count) {
    IsTextNameOptions options;
    options.count = count;
    // The one difference from IsTextEncodeItemName: the name takes its colour from set 1.
    options.colorSet = 1;
    return IsTextEncodeItemNameFull(itemDef, skinDef, options);
}

const char16_t* IsTextEncodeItemInstanceName(const ItemClient::IItem* item, uint32_t colorSet, bool ignoreCount) {
    const IItemDef* itemDef = IsTextInstanceDef(item);
    if (!itemDef)
        return IsTextEmpty();
    IsTextNameOptions options;
    // The quantity comes from the instance unless the caller wants the bare name; 1 selects the
    // text without a number.
    options.count = ignoreCount ? 1 : item->GetQuantity();
    options.colorSet = colorSet;
    return IsTextEncodeItemNameFull(itemDef, nullptr, options);
}

// ---------------------------------------------------------------------------
// Bodies.

const char16_t* IsTextEncodeItemTooltip(const IItemDef* itemDef, const IItemDef* skinDef, const IItemDef* upgradeDef,
                                        const IIsTextCharacter& character, bool compareFlag,
                                        const IItemDef* compareDef, const char16_t* overrideLiteral) {
    ASSERTMSG(itemDef, "itemDef != NULL");
    if (!itemDef)
        return IsTextEmpty();
    // Types not listed, trophies among them, get just their description, or the empty text when
    // they have none. Unlike IsTextEncodeItemKind, an unlisted type does not assert here.
    switch (itemDef->GetItemType()) {
    case ITEM_TYPE_ARMOR:
    case ITEM_TYPE_BACK:
    case ITEM_TYPE_TRINKET:
    case ITEM_TYPE_WEAPON:
        return IsTextEquipmentBody(itemDef, skinDef, upgradeDef, character, compareFlag, compareDef,
                                   overrideLiteral);
    case ITEM_TYPE_CONSUMABLE:
    case ITEM_TYPE_GIZMO:
    case ITEM_TYPE_UPGRADE_COMPONENT:
        return IsTextUseBody(itemDef, character, overrideLiteral);
    default:
        return IsTextOrEmpty(IsTextDescription(itemDef, overrideLiteral));
    }
}

const char16_t* IsTextEncodeItemInstanceTooltip(const ItemClient::IItem* item, const IItemDef* upgradeDef,
                                                const IIsTextCharacter& character, bool compareFlag,
                                                const IItemDef* compareDef, const char16_t* overrideLiteral) {
    const IItemDef* itemDef = IsTextInstanceDef(item);
    if (!itemDef)
        return IsTextEmpty();
    // No skin is passed, so the type line and the damage type come from the item's own definition.
    return IsTextEncodeItemTooltip(itemDef, nullptr, upgradeDef, character, compareFlag, compareDef, overrideLiteral);
}

const char16_t* IsTextEncodeTypeLine(const IItemDef* itemDef, const IItemDef* skinDef, bool unusable,
                                     const IIsTextCharacter& character) {
    ASSERTMSG(itemDef, "itemDef != NULL");
    if (!itemDef)
        return IsTextEmpty();
    const char16_t* text = IsTextEmpty();
    // A basic item has no rarity line even with a skin. For other rarities a skin puts the
    // "skinned" text in the rarity's place.
    if (itemDef->GetRarity() != ITEM_RARITY_BASIC) {
        const char16_t* rarity = skinDef ? TextGetCoded(IS_TEXT_SKINNED) : IsTextTableName(s_rarityTable,
                                                                                           itemDef->GetRarity());
        // The break belongs to the rarity line, so a rarity without a text leaves no empty line
        // behind.
        if (rarity)
            text = IsTextBreak(TextConcatCoded(text, rarity));
    }
    // A missing armour record is passed over quietly here, because IsTextEncodeItemKind below
    // reports it.
    const IItemArmor* armor = itemDef->GetItemType() == ITEM_TYPE_ARMOR ? itemDef->GetItemArmor() : nullptr;
    if (armor && armor->GetWeightClass() != ITEM_WEIGHT_CLOTHING) {
        if (const char16_t* weight = IsTextTableName(s_weightTable, armor->GetWeightClass()))
            text = IsTextBreak(TextConcatCoded(text, weight));
    }
    text = TextConcatCoded(text, IsTextEncodeItemKind(itemDef));
    // Wraps everything built so far, so the rarity, weight and kind are marked unusable, while the
    // hands line added afterwards stays outside.
    if (unusable)
        text = TextFormat(IS_TEXT_UNUSABLE, TEXT_PARAM_SEGMENT1, text, TEXT_PARAM_END);
    const IItemWeapon* weapon = itemDef->GetItemType() == ITEM_TYPE_WEAPON ? itemDef->GetItemWeapon() : nullptr;
    if (weapon) {
        text = IsTextAppend(text, IsTextHandsLine(weapon, character));
    }
    return text;
}

const char16_t* IsTextEncodeItemKind(const IItemDef* itemDef) {
    ASSERTMSG(itemDef, "itemDef != NULL");
    if (!itemDef)
        return IsTextEmpty();
    const uint32_t type = itemDef->GetItemType();
    switch (type) {
    case ITEM_TYPE_ARMOR: {
        const IItemArmor* armor = IsTextRecord(itemDef->GetItemArmor(), "armor", type);
        if (!armor)
            return IsTextEmpty();
        // The slot value alone is ambiguous: the weight class decides whether it is read as a
        // clothing slot or an armour slot.
        const bool clothing = armor->GetWeightClass() == ITEM_WEIGHT_CLOTHING;
        return IsTextOrEmpty(IsTextTableName(clothing ? s_clothingSlotTable : s_armorSlotTable, armor->GetType()));
    }
    case ITEM_TYPE_BACK:
        return IsTextEmpty();
    case ITEM_TYPE_CONSUMABLE: {
        const IItemConsumable* consumable = IsTextRecord(itemDef->GetItemConsumable(), "consumable", type);
        return consumable ? IsTextOrEmpty(IsTextTableName(s_consumableTable, consumable->GetConsumableType()))
                          : IsTextEmpty();
    }
    case ITEM_TYPE_TRINKET: {
        const IItemTrinket* trinket = IsTextRecord(itemDef->GetItemTrinket(), "trinket", type);
        return trinket ? IsTextOrEmpty(IsTextTableName(s_trinketTable, trinket->GetType())) : IsTextEmpty();
    }
    case ITEM_TYPE_TROPHY:
        return TextGetCoded(IS_TEXT_TROPHY);
    case ITEM_TYPE_WEAPON: {
        const IItemWeapon* weapon = IsTextRecord(itemDef->GetItemWeapon(), "weapon", type);
        return weapon ? IsTextEncodeWeaponTypeName(weapon->GetType()) : IsTextEmpty();
    }
    default:
        // Gizmos and upgrade components also end up here, so callers must not ask for their kind;
        // IsTextUseBody asks for consumables only.
        ASSERTMSG(false, "No valid case for switch variable 'itemDef->GetItemType()'");
        return IsTextEmpty();
    }
}

// ---------------------------------------------------------------------------
// Defence, attributes and strength.

const char16_t* IsTextEncodeDefense(const IItemDef* itemDef, uint32_t level, bool compareFlag,
                                    const IItemDef* compareDef) {
    // The definition is used without a check, so it must not be null. A defence of 0 or less gives
    // the empty text.
    const int32_t value = ItemDefGetDefense(itemDef, level);
    if (value <= 0)
        return IsTextEmpty();
    // A comparison without an item counts as a defence of 0, so with the flag set a defence of 100
    // shows in green. Equal values use the plain text.
    const int32_t compare = compareDef ? ItemDefGetDefense(compareDef, level) : 0;
    if (compareFlag && compare != value)
        return TextFormat(IS_TEXT_DEFENSE_COMPARED, TEXT_PARAM_LITERAL1, compare < value ? IS_TEXT_GREEN : IS_TEXT_RED,
                          TEXT_PARAM_NUMERIC1, uint32_t(value), TEXT_PARAM_END);
    return TextFormat(IS_TEXT_DEFENSE, TEXT_PARAM_NUMERIC1, uint32_t(value), TEXT_PARAM_END);
}

const char16_t* IsTextEncodeStat(uint32_t attribute, uint32_t value, bool compareFlag, uint32_t compareValue) {
    // A value of 0 makes sense only as an attribute that the compared item has and this one lacks.
    ASSERTMSG(value != 0 || (compareValue != 0 && compareFlag),
              "statValue != 0 || (compareToStatValue != 0 && performStatComparison)");
    const char16_t* name = CharAttributeGetName(attribute);
    if (!name)
        return IsTextEmpty();
    // Large enough for the longest result: 4294967295 with a percent sign and the terminator takes
    // 12 characters. Both buffers must have the same size because the whole of one is copied into
    // the other.
    char16_t number[16];
    char narrow[16];
    snprintf(narrow, sizeof narrow, attribute == IS_TEXT_ATTRIBUTE_PERCENT ? "%u%%" : "%u", value);
    std::copy(narrow, narrow + std::size(narrow), number);
    if (!compareFlag || value == compareValue)
        return TextFormat(IS_TEXT_STAT, TEXT_PARAM_SEGMENT1, name, TEXT_PARAM_LITERAL2, number, TEXT_PARAM_END);
    // The number shown is the item's own value, not the difference. 30 against 0 is green and 0
    // against 30 is red, both with the "new" text, as one side lacks the attribute; 30 against 50
    // is red with the "compared" text.
    const bool better = value != 0 && (compareValue == 0 || value > compareValue);
    const uint32_t textId = value == 0 || compareValue == 0 ? IS_TEXT_STAT_NEW : IS_TEXT_STAT_COMPARED;
    return TextFormat(textId, TEXT_PARAM_LITERAL1, better ? IS_TEXT_GREEN : IS_TEXT_RED, IS_TEXT_SEGMENT2, name,
                      IS_TEXT_LITERAL3, number, TEXT_PARAM_END);
}

const char16_t* IsTextEncodeStats(const IItemDef* itemDef, const IItemDef* upgradeDef, bool compareFlag,
                                  const IItemDef* compareDef) {
    ASSERTMSG(itemDef, "itemDef != NULL");
    if (!itemDef)
        return IsTextEmpty();
    return IsTextOrEmpty(IsTextStatsLines(itemDef, upgradeDef, compareFlag, compareDef));
}

const char16_t* IsTextEncodeRange(int32_t min, int32_t max, int32_t offset, int32_t compareMin,
                                  int32_t compareMax) {
    // Ranges are compared by their middles, rounded toward zero: 900 to 1000 and 905 to 996 both
    // give 950 and count as equal, so no colour is used. The sums are 64-bit because two large
    // int32_t values would overflow.
    const int64_t middle = (int64_t(min) + max) / 2;
    const int64_t compareMiddle = (int64_t(compareMin) + compareMax) / 2;
    // The offset shifts the numbers shown but not the middles, so it has no influence on the
    // colour.
    const uint32_t low = IsTextNumber(int64_t(offset) + min);
    const uint32_t high = IsTextNumber(int64_t(offset) + max);
    if (middle == compareMiddle)
        return TextFormat(IS_TEXT_RANGE, TEXT_PARAM_NUMERIC1, low, IS_TEXT_NUMERIC2, high, TEXT_PARAM_END);
    return TextFormat(IS_TEXT_RANGE_COMPARED, TEXT_PARAM_LITERAL1, compareMiddle < middle ? IS_TEXT_GREEN : IS_TEXT_RED,
                      TEXT_PARAM_NUMERIC1, low, IS_TEXT_NUMERIC2, high, TEXT_PARAM_END);
}

const char16_t* IsTextEncodeWeaponStrength(const IItemDef* skinDef, const IItemDef* itemDef,
                                           const IsTextStrengthOptions& options) {
    ASSERTMSG(itemDef && itemDef->GetItemType() == ITEM_TYPE_WEAPON,
              "itemDef->GetItemType() == Content::ITEM_TYPE_WEAPON");
    if (!itemDef || itemDef->GetItemType() != ITEM_TYPE_WEAPON)
        return IsTextEmpty();
    const ItemStrength range = ItemDefGetWeaponStrength(itemDef, options.level, false);
    // Without a comparison the range is compared with itself, which makes IsTextEncodeRange choose
    // its uncoloured text.
    const ItemStrength compare = options.compareFlag ? ItemStrength{options.compareMin, options.compareMax} : range;
    const char16_t* text = IsTextEncodeRange(range.min, range.max, 0, compare.min, compare.max);
    // A skin with a weapon record decides the damage type, while the strength numbers still come
    // from the item itself.
    const IItemDef* damageDef = skinDef && skinDef->GetItemWeapon() ? skinDef : itemDef;
    const IItemWeapon* weapon = IsTextRecord(damageDef->GetItemWeapon(), "weapon", ITEM_TYPE_WEAPON);
    if (!weapon)
        return text;
    const char16_t* damage = IsTextTableName(s_damageTypeTable, weapon->GetDamageType());
    // A missing record or an unnamed damage type costs only the damage part; the range is returned
    // as it is, without a trailing separator.
    if (!damage)
        return text;
    return TextConcat(TextConcatId(text, IS_TEXT_DAMAGE_SEPARATOR), IS_TEXT_DAMAGE, TEXT_PARAM_SEGMENT1, damage,
                      TEXT_PARAM_END);
}

// ---------------------------------------------------------------------------
// Requirements and restrictions.

const char16_t* IsTextEncodeRequirements(const IItemDef* itemDef, const IIsTextCharacter& character) {
    ASSERTMSG(itemDef, "itemDef");
    if (!itemDef)
        return IsTextEmpty();
    const uint32_t flags = character.GetEquipRestrictions(itemDef);
    const uint32_t level = character.GetLevel();
    const uint32_t profession = character.GetProfession();
    const uint32_t word = itemDef->GetRestrictionFlags();
    const uint32_t required = IsTextRequiredLevel(itemDef);
    const char16_t* levelLine = nullptr;
    if (required) {
        // The level line turns red only when the level is the real obstacle. If the armour is too
        // heavy or the weapon proficiency is not met, the lines for those carry the message and
        // the level stays uncoloured.
        const bool red = (flags & CHAR_ITEM_RESTRICT_LEVEL) && !(flags & CHAR_ITEM_RESTRICT_ARMOR_WEIGHT) &&
                         IsTextEncodeMeetsProficiency(itemDef, profession, level);
        levelLine = IsTextLevelLine(required, red);
    }
    // The list appears whenever the item is restricted to professions, even if the character has
    // one of them. The character's own flag decides only whether it is red; the races below work
    // the same way.
    const char16_t* professions = word >= IS_TEXT_RESTRICT_PROFESSION_FIRST
                                      ? IsTextEncodeProfessionList(word, !(flags & CHAR_ITEM_RESTRICT_PROFESSION))
                                      : nullptr;
    const char16_t* races = (word & ConstItem::ITEM_RESTRICT_RACE_MASK)
                                ? IsTextEncodeRaceList(word, !(flags & CHAR_ITEM_RESTRICT_RACE))
                                : nullptr;
    const char16_t* proficiency = IsTextProficiencyLines(itemDef, profession, level);
    const char16_t* tooHeavy =
        (flags & CHAR_ITEM_RESTRICT_ARMOR_WEIGHT) ? TextGetCoded(IS_TEXT_ARMOR_TOO_HEAVY) : nullptr;
    // The order in the braces is the order on screen. Null pieces take their line breaks with
    // them.
    return IsTextOrEmpty(IsTextJoinLines({levelLine, professions, races, proficiency, tooHeavy}));
}

const char16_t* IsTextEncodeProfessionList(uint32_t restrictionWord, bool allowed) {
    if (restrictionWord < IS_TEXT_RESTRICT_PROFESSION_FIRST)
        return IsTextEmpty();
    const char16_t* list = nullptr;
    // The list follows the profession numbers, not the bit values: 640 is 512 + 128 and names
    // profession 1 before profession 3.
    for (uint32_t profession = CHAR_PROFESSION_VIZUDOVO; profession <= CHAR_PROFESSION_NECROMANCER; ++profession) {
        if (!(restrictionWord & s_professionBits[profession]))
            continue;
        const char16_t* name = CharProfessionGetName(profession);
        // The first name goes through a text of its own, and the later ones are appended as they
        // are after a comma.
        if (!list)
            list = TextConcat(IsTextEmpty(), IS_TEXT_PROFESSION_FIRST, TEXT_PARAM_SEGMENT1, name, TEXT_PARAM_END);
        else
            list = TextConcatCoded(IsTextAppendLiteral(list, IS_TEXT_LIST_SEPARATOR), name);
    }
    // A word of 128 or more can still hold no known profession bit, in which case the list is null
    // and the result is empty.
    return list ? IsTextRestrictionList(list, allowed) : IsTextEmpty();
}

const char16_t* IsTextEncodeRaceList(uint32_t restrictionWord, bool allowed) {
    const char16_t* list = nullptr;
    uint32_t races = 0;
    for (uint32_t race = 0; race < std::size(s_raceNames); ++race) {
        // Race r sits at bit 4 << r, so the word 20 (4 + 16) names races 0 and 2.
        if (!(restrictionWord & (1u << (IS_TEXT_RESTRICT_RACE_SHIFT + race))))
            continue;
        const char16_t* name = IsTextEncodeRaceName(race);
        list = list ? TextConcatCoded(IsTextAppendLiteral(list, IS_TEXT_LIST_SEPARATOR), name)
                    : TextFormat(IS_TEXT_RACE_FIRST, TEXT_PARAM_SEGMENT1, name, TEXT_PARAM_END);
        ++races;
    }
    if (!list)
        return IsTextEmpty();
    // Two or more races are put into a further text as a whole, so this must wait until the loop
    // has counted them.
    if (races >= 2)
        list = TextConcat(IsTextEmpty(), IS_TEXT_RACES, TEXT_PARAM_SEGMENT1, list, TEXT_PARAM_END);
    return IsTextRestrictionList(list, allowed);
}

const char16_t* IsTextEncodeWeaponProficiency(const IItemDef* itemDef, uint32_t profession, uint32_t level) {
    ASSERTMSG(itemDef, "weapon");
    // Apart from the assertion, a null definition is handled like an item that is not a weapon and
    // gives the empty text.
    return IsTextOrEmpty(IsTextProficiencyLines(itemDef, profession, level));
}

const char16_t* IsTextEncodeWeaponHands(const IItemWeapon* weapon, const IIsTextCharacter& character) {
    ASSERTMSG(weapon, "itemWeapon != NULL");
    // A result that is not empty begins with a line break, because the line is built to follow the
    // type line.
    return IsTextOrEmpty(weapon ? IsTextHandsLine(weapon, character) : nullptr);
}

bool IsTextEncodeCanEquip(const IIsTextCharacter& character, const IItemDef* itemDef) {
    ASSERTMSG(itemDef, "itemDef != NULL");
    if (!itemDef)
        return false;
    // The level restriction is left out on purpose of this mask, so a character who is only too
    // low in level still counts as able to equip the item.
    constexpr uint32_t blocking = CHAR_ITEM_RESTRICT_ARMOR_WEIGHT | CHAR_ITEM_RESTRICT_PROFESSION |
                                  CHAR_ITEM_RESTRICT_MAIN_HAND | CHAR_ITEM_RESTRICT_OFF_HAND | CHAR_ITEM_RESTRICT_RACE;
    return !(character.GetEquipRestrictions(itemDef) & blocking);
}

bool IsTextEncodeMeetsProficiency(const IItemDef* itemDef, uint32_t profession, uint32_t level) {
    const IItemWeapon* weapon = itemDef && itemDef->GetItemType() == ITEM_TYPE_WEAPON ? itemDef->GetItemWeapon()
                                                                                       : nullptr;
    // Items without a weapon record have no proficiency to meet, so they pass. This keeps the
    // level line of armour free to turn red.
    if (!weapon)
        return true;
    const IsTextHands hands = IsTextGetHands(weapon, profession, level);
    // One usable hand is enough.
    return hands.mainOk || hands.offOk;
}

const char16_t* IsTextEncodeCraftingMaterials(const IItemDef* itemDef, const IIsTextCharacter* character,
                                              bool checkCharacter) {
    ASSERTMSG(itemDef, "itemDef");
    ASSERTMSG(!checkCharacter || character, "character");
    // A character is required only when its disciplines are to be checked; otherwise null is
    // accepted and no entry is coloured.
    if (!itemDef || (checkCharacter && !character))
        return IsTextEmpty();
    const Ui::ICraftingMaterialManager& manager = UiCraftingMaterialManager();
    const char16_t* list = nullptr;
    for (uint32_t discipline = 0; discipline < IS_TEXT_CRAFTING_DISCIPLINES; ++discipline) {
        const int32_t minLevel = manager.GetMinLevel(itemDef, discipline);
        // Only a negative level means that the discipline does not use the item. 0 is a valid
        // answer and is listed, but without a level number.
        if (minLevel < 0)
            continue;
        const char16_t* entry = TextGetCoded(IsTextTableId(s_disciplineTable, discipline));
        if (minLevel)
            entry = TextFormat(IS_TEXT_DISCIPLINE_LEVEL, TEXT_PARAM_SEGMENT1, entry, TEXT_PARAM_NUMERIC1,
                               uint32_t(minLevel), TEXT_PARAM_END);
        // Only disciplines in the character's mask are coloured, green when its level reaches the
        // recipe and red when it does not. The others keep the plain entry. Discipline 3 is tested
        // with bit 8.
        if (checkCharacter && (character->GetDisciplineMask() & (1u << discipline))) {
            const bool reached = character->GetDisciplineLevel(discipline) >= uint32_t(minLevel);
            entry = TextFormat(IS_TEXT_COLORED, TEXT_PARAM_LITERAL1, reached ? IS_TEXT_GREEN : IS_TEXT_RED,
                               IS_TEXT_SEGMENT2, entry, TEXT_PARAM_END);
        }
        // The separator is added before each entry but the first, so none trails at the end.
        list = list ? TextConcatCoded(TextConcatId(list, IS_TEXT_DISCIPLINE_SEPARATOR), entry) : entry;
    }
    if (!list)
        return IsTextEmpty();
    return TextFormat(IS_TEXT_MATERIALS, TEXT_PARAM_SEGMENT1, TextGetCoded(IS_TEXT_MATERIALS_LABEL),
                      IS_TEXT_SEGMENT2, list, TEXT_PARAM_END);
}

// ---------------------------------------------------------------------------
// Table names and colours.

const char16_t* IsTextEncodeRarityName(uint32_t rarity) {
    return IsTextOrEmpty(IsTextTableName(s_rarityTable, rarity));
}

const char16_t* IsTextEncodeWeaponTypeName(uint32_t weaponType) {
    return IsTextOrEmpty(IsTextTableName(s_weaponTypeTable, weaponType));
}

const char16_t* IsTextEncodeRaceName(uint32_t race) {
    return IsTextOrEmpty(IsTextTableName(s_raceTable, race));
}

uint32_t IsTextEncodeProfessionBit(uint32_t profession) {
    // Only the numbers of the eight professions index the table. Others are logged and give 0, a
    // mask that matches no restriction word.
    if (profession >= CHAR_PROFESSION_VIZUDOVO && profession <= CHAR_PROFESSION_NECROMANCER)
        return s_professionBits[profession];
    IsTextReport("profession", profession);
    return 0;
}

const char16_t* IsTextEncodeActiveColor() {
    return IsTextEncodeStateColor(true);
}

const char16_t* IsTextEncodeStateColor(bool active) {
    // The two state colours are borrowed from the rarity colours: entry 2 for active and entry 0
    // for inactive.
    return ItemConstGetRarityColorText(active ? IS_TEXT_COLOR_ACTIVE : IS_TEXT_COLOR_INACTIVE);
}
