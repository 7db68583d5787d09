/*
 * Derives an item's numbers and rules from its content definition: defence, weapon strength,
 * attributes, coin value, restrictions, upgrades, transmutation and colours. The usual numeric
 * path picks a level, reads the base value for that level and multiplies it by factors for kind
 * and rarity from the constant tables here. Values that come from content or callers are checked
 * before they index a table; a bad one is logged and replaced by a fallback such as 0, null or the
 * nearest valid level. The functions keep no state between calls, so a result depends on the
 * arguments and the content behind them.
 */
#include "Game/Item/ConstItem.h"

#include "Core/Basics/MathRound.h"
#include "Core/Basics/StrPtr.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Const/ConstLevel.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentItem.h"

#include <algorithm>
#include <array>
#include <iterator>

using namespace Content;

namespace {

// ---------------------------------------------------------------------------
// Tables.

constexpr float s_armorDefenseScale[ITEM_ARMOR_TYPES][ITEM_WEIGHTS] = {
    {0, 0.26f, 0.28f, 0.30f},  // Coat
    {0, 0.16f, 0.18f, 0.20f},  // Leggings
    {0, 0.11f, 0.13f, 0.15f},  // Gloves
    {0, 0.06f, 0.08f, 0.10f},  // Helm
    {0, 0.06f, 0.08f, 0.10f},  // HelmAquatic
    {0, 0.11f, 0.13f, 0.15f},  // Boots
    {0, 0.06f, 0.08f, 0.10f},  // Shoulders
    {0, 0.06f, 0.08f, 0.10f},  // Masque
};

// Keeps the facts about a weapon type in one row, so that defence, power, price, upgrades and
// handedness can't get out of step. The row's position is the weapon type.
struct ItemConstWeaponRow {
    // Share of the level's base defence. Only the shield has one, 0.05; the others work out to 0.
    float defenseScale;
    float powerScale;
    // Half the width of the strength range as a fraction of power: 0.05 turns a power of 1000 into
    // 950 to 1050.
    float powerSpread;
    // 0 for the two bundle types, so their computed coin value is 0; a manually written value is
    // not affected.
    float coinFactor;
    uint32_t upgradeFlag;  // the UpgradeComponent.Flags bit that fits it, 0 for none
    bool twoHanded;
};

// By weapon type 0 to 22.
constexpr ItemConstWeaponRow s_weaponRows[ITEM_WEAPON_TYPES] = {
    {0, 1.0f, 0.05f, 1.0f, 0x80000, false},    // Sword
    {0, 1.1f, 0.06f, 1.5f, 0x400, true},       // Hammer
    {0, 1.05f, 0.08f, 1.5f, 0x20, true},       // BowLong
    {0, 1.0f, 0.05f, 1.5f, 0x40, true},        // BowShort
    {0, 1.0f, 0.1f, 1.0f, 0x10, false},        // Axe
    {0, 1.0f, 0.03f, 1.0f, 0x80, false},       // Dagger
    {0, 1.1f, 0.05f, 1.5f, 0x200, true},       // Greatsword
    {0, 1.0f, 0.06f, 1.0f, 0x1000, false},     // Mace
    {0, 1.0f, 0.08f, 1.0f, 0x2000, false},     // Pistol
    {0, 1.1f, 0.1f, 1.5f, 0, true},            // Polearm
    {0, 1.15f, 0.1f, 1.5f, 0x4000, true},      // Rifle
    {0, 1.0f, 0.06f, 1.0f, 0x8000, false},     // Scepter
    {0, 1.1f, 0.06f, 1.5f, 0x40000, true},     // Staff
    {0, 0.9f, 0.03f, 1.0f, 0x100, false},      // Focus
    {0, 0.9f, 0.08f, 1.0f, 0x100000, false},   // Torch
    {0, 0.9f, 0.05f, 1.0f, 0x400000, false},   // Warhorn
    {0.05f, 0.9f, 0.06f, 1.0f, 0x10000, false},  // Shield
    {0, 1.0f, 0.05f, 0, 0, false},             // BundleSmall
    {0, 1.0f, 0.05f, 0, 0, true},              // BundleLarge
    {0, 1.0f, 0.05f, 1.5f, 0x800, true},       // Harpoon
    {0, 1.0f, 0.05f, 1.5f, 0x20000, true},     // Speargun
    {0, 1.0f, 0.05f, 1.5f, 0x200000, true},    // Trident
    {0, 1.0f, 0, 1.0f, 0, false},              // Toy
};

// Indexed by rarity, lowest first. The top two rarities share the factor 1.0 here and in the two
// tables below, but differ in the coin table.
constexpr float s_defenseRarityMultiplierLut[ITEM_RARITIES] = {0.70f, 0.75f, 0.80f, 0.85f, 0.90f, 1.0f, 1.0f};
constexpr float s_powerRarityMultiplierLut[ITEM_RARITIES] = {0.70f, 0.75f, 0.80f, 0.85f, 0.90f, 1.0f, 1.0f};
constexpr float s_attributeAdjustmentRarityMultiplierLut[ITEM_RARITIES] = {0.70f, 0.75f, 0.80f, 0.85f,
                                                                         0.90f, 1.0f,  1.0f};
// Much steeper than the other rarity factors: the highest rarity is worth 2.5 times the one below
// it.
constexpr float s_coinRarityMultiplierLut[ITEM_RARITIES] = {0.3f, 0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 10.0f};

// Fraction of the level's attribute base an armour piece grants, in the type order of
// s_armorDefenseScale. The last type grants nothing.
constexpr float s_armorAttributeShare[ITEM_ARMOR_TYPES] = {0.09f, 0.06f, 0.03f, 0.04f, 0.04f, 0.03f, 0.03f, 0};
constexpr float s_trinketAttributeShare[ITEM_TRINKET_TYPES] = {0.05f, 0.08f, 0.06f};
constexpr float s_backAttributeShare = 0.02f;
// Half the two-handed share, so two one-handed weapons together match one two-handed weapon.
constexpr float s_oneHandedAttributeShare = 0.08f;
constexpr float s_twoHandedAttributeShare = 0.16f;

constexpr float s_armorCoinFactor[ITEM_ARMOR_TYPES] = {1.5f, 1.4f, 0.9f, 1.25f, 1.25f, 1.0f, 1.1f, 1.25f};
constexpr float s_trinketCoinFactor[ITEM_TRINKET_TYPES] = {1.25f, 2.0f, 1.5f};

// The UpgradeComponent.Flags bits of the armour weight classes (Clothing takes none).
constexpr uint32_t s_weightUpgradeFlag[ITEM_WEIGHTS] = {0, 0x2, 0x4, 0x1};
// Back items ask for this bit as well, see ItemConstUpgradeFlagFor.
constexpr uint32_t s_trinketUpgradeFlag = 0x8;

// The restriction bit of professions 1 to 8 (0: no profession).
constexpr uint32_t s_professionBits[] = {0, 9, 14, 7, 12, 13, 8, 10, 11};

enum : uint32_t {
    ITEM_CONST_CONTENT_TYPE_COLOR = 4,
    ITEM_CONST_MATERIAL_CLOTH = 1,
    // First of a run of consecutive text ids; ItemConstGetCoinsText adds 0 to 6 to it.
    ITEM_CONST_TEXT_COINS = 190949,
    ITEM_CONST_TEXT_TRANSMUTE_NOT_TRANSMUTABLE = 49065,
};

// One flag of a transmutability result and the text that explains it. A result can hold several
// flags, so the position of a row decides which text wins.
struct ItemConstTransmuteText {
    uint32_t flag;
    uint32_t textId;
};

// In the order they are tested; GOOD is tested first, as no flag.
constexpr ItemConstTransmuteText s_transmuteTexts[] = {
    {ConstItem::TRANSMUTABILITY_SAME_ITEM, 49296},
    {ConstItem::TRANSMUTABILITY_NOT_TRANSMUTABLE, ITEM_CONST_TEXT_TRANSMUTE_NOT_TRANSMUTABLE},
    {ConstItem::TRANSMUTABILITY_TYPE_MISMATCH, 49094},
    {ConstItem::TRANSMUTABILITY_SUBTYPE_MISMATCH, 48949},
    {ConstItem::TRANSMUTABILITY_WEIGHT_MISMATCH, 47232},
    {ConstItem::TRANSMUTABILITY_INVALID_SELECTION, 47420},
    {ConstItem::TRANSMUTABILITY_UPGRADE_MISMATCH, 308796},
};
constexpr uint32_t s_transmuteGoodText = 48140;

// Colours as 0xRRGGBB: the two sets by rarity, then the skinned item's.
constexpr uint32_t s_rarityColorValues[ConstItem::COLOR_SETS][ITEM_RARITIES + 1] = {
    {0xA9A9A9, 0xFFFFFF, 0x4F9DFE, 0x2DC50E, 0xFFE51F, 0xFDA500, 0xDD2222, 0xA02EF7},
    {0xA9A9A9, 0xA9A9A9, 0x87B2E7, 0x7DB373, 0xDDD27F, 0xE6BA68, 0xCF5E5E, 0xA973C2},
};
// The extra entry after the rarities, which is why the colour sets are ITEM_RARITIES + 1 wide.
constexpr uint32_t s_skinnedColorIndex = ITEM_RARITIES;

// Expects a value of 0 to 15, which the caller's mask ensures; 11 becomes 'A' + 1, 'B'.
constexpr char16_t ItemConstHexDigit(uint32_t value) {
    return char16_t(value < 10 ? u'0' + value : u'A' + value - 10);
}

// "#%02X%02X%02X" of red, green and blue; alpha 255.
constexpr ConstItem::RarityColor ItemConstMakeColor(uint32_t rgb) {
    // The lowest byte goes in first: 0x4F9DFE is stored as FE, 9D, 4F, then alpha. The braces
    // around '#' zero the rest of the text, and the loop fills positions 1 to 6.
    ConstItem::RarityColor color{uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), 255, {u'#'}};
    // Takes the digits from the top: the shift falls from 20 to 0 in steps of 4, so 0x4F9DFE
    // writes 4, F, 9, D, F, E.
    for (uint32_t digit = 0; digit < 6; ++digit)
        color.text[1 + digit] = ItemConstHexDigit((rgb >> (20 - 4 * digit)) & 0xF);
    return color;
}

using ItemConstColorSet = std::array<ConstItem::RarityColor, ITEM_RARITIES + 1>;

constexpr std::array<ItemConstColorSet, ConstItem::COLOR_SETS> ItemConstMakeColorSets() {
    std::array<ItemConstColorSet, ConstItem::COLOR_SETS> sets{};
    for (uint32_t set = 0; set < ConstItem::COLOR_SETS; ++set) {
        // Runs up to and including ITEM_RARITIES to fill the skinned item's entry too.
        for (uint32_t index = 0; index <= ITEM_RARITIES; ++index)
            sets[set][index] = ItemConstMakeColor(s_rarityColorValues[set][index]);
    }
    return sets;
}

// Built at compile time with static storage, so the references and text pointers the colour
// functions return stay valid for the whole run.
constexpr std::array<ItemConstColorSet, ConstItem::COLOR_SETS> s_rarityColors = ItemConstMakeColorSets();

// By sex (0, 1), race (0 to 4) and channel.
#define ITEM_CONST_DYE(name) u"Kx2.Common.Color.Dye " name
// A null entry means the channel has no default dye; readers must expect it. The sex comes before
// the race here, while the functions below take the race first.
constexpr const char16_t* s_defaultDyes[ConstItem::ITEM_SEXES][ConstItem::ITEM_RACES][ConstItem::COLOR_SLOTS] = {
    {
        {ITEM_CONST_DYE(u"Blue Rose"), ITEM_CONST_DYE(u"Sky"), ITEM_CONST_DYE(u"Abyss"), ITEM_CONST_DYE(u"Abyss")},
        {ITEM_CONST_DYE(u"Truffle"), ITEM_CONST_DYE(u"Abyss"), ITEM_CONST_DYE(u"Abyss"), ITEM_CONST_DYE(u"Abyss")},
        {ITEM_CONST_DYE(u"Country Teal"), ITEM_CONST_DYE(u"Abyss"), ITEM_CONST_DYE(u"Abyss"),
         ITEM_CONST_DYE(u"Abyss")},
        {ITEM_CONST_DYE(u"Shale"), ITEM_CONST_DYE(u"Midnight Olive"), ITEM_CONST_DYE(u"Abyss"),
         ITEM_CONST_DYE(u"Abyss")},
        {ITEM_CONST_DYE(u"Green Apple"), nullptr, nullptr, nullptr},
    },
    {
        {ITEM_CONST_DYE(u"Hot Pink"), ITEM_CONST_DYE(u"Abyss"), ITEM_CONST_DYE(u"Abyss"), ITEM_CONST_DYE(u"Abyss")},
        {ITEM_CONST_DYE(u"Peach Tint"), ITEM_CONST_DYE(u"Abyss"), ITEM_CONST_DYE(u"Abyss"),
         ITEM_CONST_DYE(u"Abyss")},
        {ITEM_CONST_DYE(u"Lemonade"), ITEM_CONST_DYE(u"Abyss"), ITEM_CONST_DYE(u"Abyss"), ITEM_CONST_DYE(u"Abyss")},
        {ITEM_CONST_DYE(u"Clay"), ITEM_CONST_DYE(u"Abyss"), ITEM_CONST_DYE(u"Abyss"), ITEM_CONST_DYE(u"Abyss")},
        {ITEM_CONST_DYE(u"Grass"), ITEM_CONST_DYE(u"Celery"), nullptr, nullptr},
    },
};
#undef ITEM_CONST_DYE

// ---------------------------------------------------------------------------
// Checks of values from content and the server.

// Logs the broken rule; the caller takes its fallback.
void ItemConstReport(const char* text, uint32_t value) {
    LogMsg(LOG_SEVERITY_ERROR, "Item rules: %s (value %u)", text, value);
}

// The common gate in front of the tables. It logs the broken rule itself, so callers just take
// their fallback. A negative number converted to uint32_t becomes huge and fails here too.
bool ItemConstInTable(uint32_t index, size_t count, const char* text) {
    if (index < count)
        return true;
    ItemConstReport(text, index);
    return false;
}

// A null definition is a caller's error and is asserted, yet callers still return a neutral result
// afterwards.
bool ItemConstHasDef(const IItemDef* def) {
    ASSERTMSG(def, "itemDef");
    return def != nullptr;
}

bool ItemConstRarityOk(uint32_t rarity) {
    return ItemConstInTable(rarity, ITEM_RARITIES, "rarity < Content::ITEM_RARITIES");
}

// A level index of the level tables: past 100 reads level 100.
uint32_t ItemConstTableLevel(uint32_t level) {
    // Level 0 is accepted and passed on; only levels above the maximum are reported.
    if (level <= ConstItem::ITEM_LEVEL_MAX)
        return level;
    ItemConstReport("level < arrsize(s_playerItemDefenseLut)", level);
    return ConstItem::ITEM_LEVEL_MAX;
}

// A definition's own level; a negative one reads 0.
uint32_t ItemConstDefLevel(const IItemDef* def) {
    // Clamped before the cast; a level of -1 would otherwise wrap to a huge unsigned number and
    // end up as the highest level.
    return uint32_t(std::max(def->GetLevel(), 0));
}

// A character level of 1 to 100; others are reported and brought into range.
uint32_t ItemConstCharacterLevel(uint32_t level) {
    // Stricter than ItemConstTableLevel, which lets 0 through: here 0 becomes 1 and 150 becomes
    // 100.
    if (level > 0 && level <= ConstItem::ITEM_LEVEL_MAX)
        return level;
    ItemConstReport("characterLevel > 0 && characterLevel <= CHAR_MAX_LEVEL_MAX", level);
    return std::clamp<uint32_t>(level, 1, ConstItem::ITEM_LEVEL_MAX);
}

// ---------------------------------------------------------------------------
// Levels by scale type.

uint32_t ItemConstRarityBonus(uint32_t rarity) {
    // Rarities below ITEM_RARITY_COMMON earn no bonus; from there on the bonus is the rarity
    // number less one.
    return rarity >= ITEM_RARITY_COMMON ? rarity - 1 : 0;
}

uint32_t ItemConstRaisedLevel(uint32_t level, uint32_t rarity) {
    // Rarity makes an item count as a higher level. With a bonus of 3, level 80 reads as 83, while
    // level 99 stops at 100 and stays inside the level tables.
    return std::min(level + ItemConstRarityBonus(rarity), uint32_t(ConstItem::ITEM_LEVEL_MAX));
}

// The level of a scaled value (ItemLevel or PlayerLevel); an unknown scale
// type is reported and scales with the player.
uint32_t ItemConstScaledLevel(const IItemDef* def, uint32_t scaleType, uint32_t characterLevel) {
    // An item-level scale uses the definition's own level and ignores the character. Callers deal
    // with ITEM_SCALE_MANUAL beforehand; here it would be reported as unknown.
    if (scaleType == ITEM_SCALE_ITEM_LEVEL)
        return ItemConstRaisedLevel(ItemConstDefLevel(def), def->GetRarity());
    if (scaleType != ITEM_SCALE_PLAYER_LEVEL)
        ItemConstReport("No valid case for switch variable 'scaleType'", scaleType);
    return ItemConstRaisedLevel(characterLevel, def->GetRarity());
}

// A null result means the bad type has already been logged under the given text. Otherwise the
// pointer refers to the constant table.
const ItemConstWeaponRow* ItemConstWeapon(uint32_t weaponType, const char* text) {
    return ItemConstInTable(weaponType, ITEM_WEAPON_TYPES, text) ? &s_weaponRows[weaponType] : nullptr;
}

// ---------------------------------------------------------------------------
// Entries by an item's sub-type.

// The entry of a table at an index from content; 0 past the table.
template <size_t N>
float ItemConstEntry(const float (&table)[N], uint32_t index, const char* text) {
    // N is deduced from the table, so the limit follows its real length. As the result is used as
    // a factor, the fallback 0 makes the whole product 0.
    return ItemConstInTable(index, N, text) ? table[index] : 0;
}

// The sub-type of an item's armour or trinket record; one past every table
// without the record.
uint32_t ItemConstArmorType(const IItemDef* def) {
    // The out-of-table value makes ItemConstEntry log and return 0, so a missing record takes the
    // same path as a bad type.
    const IItemArmor* armor = def->GetItemArmor();
    return armor ? armor->GetType() : uint32_t(ITEM_ARMOR_TYPES);
}

uint32_t ItemConstTrinketType(const IItemDef* def) {
    const IItemTrinket* trinket = def->GetItemTrinket();
    return trinket ? trinket->GetType() : uint32_t(ITEM_TRINKET_TYPES);
}

// Null has two causes: the definition has no weapon record, which is not logged, or its type is
// outside the table, which is.
const ItemConstWeaponRow* ItemConstWeaponOf(const IItemDef* def, const char* text) {
    const IItemWeapon* weapon = def->GetItemWeapon();
    return weapon ? ItemConstWeapon(weapon->GetType(), text) : nullptr;
}

// ---------------------------------------------------------------------------
// Attributes.

float ItemConstAttributeShare(const IItemDef* def) {
    // Item types without a case grant no attributes, unlike in ItemConstCoinFactor, where the
    // default is a full 1.0.
    switch (def->GetItemType()) {
    case ITEM_TYPE_ARMOR:
        return ItemConstEntry(s_armorAttributeShare, ItemConstArmorType(def),
                              "armorType < arrsize(s_armorAttributeShare)");
    case ITEM_TYPE_BACK:
        return s_backAttributeShare;
    case ITEM_TYPE_TRINKET:
        return ItemConstEntry(s_trinketAttributeShare, ItemConstTrinketType(def),
                              "trinketType < arrsize(s_trinketShare)");
    case ITEM_TYPE_WEAPON: {
        const ItemConstWeaponRow* row = ItemConstWeaponOf(def, "weaponType < ITEM_WEAPON_TYPES");
        if (!row)
            return 0;
        // A Hammer gets 0.16 and a Sword 0.08 of the level's base.
        return row->twoHanded ? s_twoHandedAttributeShare : s_oneHandedAttributeShare;
    }
    default:
        return 0;
    }
}

// values[attribute] grows by the rounded multiplier times the factor; a
// bonus outside 0 .. 0x3FFFFF (a content multiplier out of all measure)
// is reported and left out.
void ItemConstAddUpgrade(const IItemUpgradeDef* upgrade, float factor, uint32_t* values, uint32_t valueCount) {
    // No upgrade is an ordinary case and adds nothing.
    if (!upgrade)
        return;
    for (uint32_t index = 0; index < upgrade->GetAttributeUpgradeCount(); ++index) {
        const IItemUpgradeAttribute* attribute = upgrade->GetAttributeUpgrade(index);
        // The attribute number from content is the index written to, so it must lie inside the
        // caller's array. A bad entry is skipped and the rest still count.
        if (!attribute || !ItemConstInTable(attribute->GetAttribute(), valueCount, "attribute < valueCount"))
            continue;
        const float bonus = attribute->GetMultiplier() * factor;
        // Written as a negated range so that NaN, which fails both comparisons, is left out too.
        // The test has to come before the conversion to an unsigned number.
        if (!(bonus >= -0.5f && bonus <= float(0x3FFFFF))) {
            ItemConstReport("attribute bonus within 0 .. 0x3FFFFF", attribute->GetAttribute());
            continue;
        }
        // Adds to what is already there, so the caller must initialise the array. Rounding happens
        // per entry: two bonuses of 2.4 add 2 + 2 = 4, not 5.
        values[attribute->GetAttribute()] += MathRoundToUnsigned(bonus);
    }
}

// ---------------------------------------------------------------------------
// Coins.

float ItemConstCoinFactor(const IItemDef* def) {
    // Scales the price by kind of item. Armour, trinkets and weapons look up their sub-type, and a
    // missing record or bad sub-type gives 0, hence no computed price.
    switch (def->GetItemType()) {
    case ITEM_TYPE_ARMOR:
        return ItemConstEntry(s_armorCoinFactor, ItemConstArmorType(def), "armorType < arrsize(s_armorCoinFactor)");
    case ITEM_TYPE_CONSUMABLE:
        return 0.5f;
    case ITEM_TYPE_CRAFTING_MATERIAL:
        return 0.25f;
    case ITEM_TYPE_TRINKET:
        return ItemConstEntry(s_trinketCoinFactor, ItemConstTrinketType(def),
                              "trinketType < arrsize(s_trinketCoinFactor)");
    case ITEM_TYPE_WEAPON: {
        const ItemConstWeaponRow* row = ItemConstWeaponOf(def, "weaponType < arrsize(s_weaponCoinFactor)");
        return row ? row->coinFactor : 0;
    }
    default:
        return 1.0f;
    }
}

// ---------------------------------------------------------------------------
// Upgrades and transmutation.

uint32_t ItemConstUpgradeFlags(const IItemDef* upgradeDef) {
    // An item that is no upgrade component yields 0, which ItemCanApplyUpgrade treats as fitting
    // nothing.
    const IItemUpgradeComponent* component = upgradeDef->GetItemUpgradeComponent();
    return component ? component->GetFlags() : 0;
}

// The UpgradeComponent.Flags bit an item needs of an upgrade, 0 for none.
uint32_t ItemConstUpgradeFlagFor(const IItemDef* itemDef) {
    // Armour is matched by weight class and not by piece, weapons by weapon type. An item that
    // maps to 0 can't take an upgrade at all.
    switch (itemDef->GetItemType()) {
    case ITEM_TYPE_ARMOR: {
        const IItemArmor* armor = itemDef->GetItemArmor();
        // The item type promises this record, so its absence is asserted; in a normal run the item
        // then simply takes no upgrade.
        ASSERTMSG(armor, "armor");
        if (!armor || !ItemConstInTable(armor->GetWeightClass(), ITEM_WEIGHTS, "weightClass < ITEM_WEIGHTS"))
            return 0;
        return s_weightUpgradeFlag[armor->GetWeightClass()];
    }
    case ITEM_TYPE_BACK:
    case ITEM_TYPE_TRINKET:
        return s_trinketUpgradeFlag;
    case ITEM_TYPE_WEAPON: {
        const IItemWeapon* weapon = itemDef->GetItemWeapon();
        ASSERTMSG(weapon, "weapon");
        const ItemConstWeaponRow* row =
            weapon ? ItemConstWeapon(weapon->GetType(), "weaponType < ITEM_WEAPON_TYPES") : nullptr;
        return row ? row->upgradeFlag : 0;
    }
    default:
        return 0;
    }
}

bool ItemConstIsPvpOnly(const IItemDef* def) {
    return (def->GetFlags() & ConstItem::ITEM_FLAG_PVP_ONLY) != 0;
}

// One word holds three groups: the ItemDefAllows functions read bits 0 and 1 for sex, 2 to 6 for
// race and 7 to 14 for profession. A result of 0 means unrestricted.
uint32_t ItemConstRestrictionWord(const IItemDef* def) {
    return def->GetRestrictionFlags() & ConstItem::ITEM_RESTRICT_WORD_MASK;
}

// The item a transmutation consumable names, else the definition itself.
const IItemDef* ItemConstTransmuteTarget(const IItemDef* def) {
    // Any link of the chain may be null, and then the definition stands for itself. A non-null
    // argument therefore gives a non-null result.
    const IItemConsumable* consumable = def->GetItemConsumable();
    const IItemConsumableTransmutation* transmutation =
        consumable ? consumable->GetItemConsumableTransmutation() : nullptr;
    const IItemDef* skin = transmutation ? transmutation->GetItemSkin() : nullptr;
    return skin ? skin : def;
}

// Looks at the type of defA alone, so the caller must have made sure both types are equal. Kinds
// without a case can't be transmuted.
uint32_t ItemConstSubtypeMismatch(const IItemDef* defA, const IItemDef* defB) {
    switch (defA->GetItemType()) {
    case ITEM_TYPE_ARMOR: {
        const IItemArmor* armorA = defA->GetItemArmor();
        const IItemArmor* armorB = defB->GetItemArmor();
        if (!armorA || !armorB)
            return ConstItem::TRANSMUTABILITY_NOT_TRANSMUTABLE;
        // Both differences are collected: two pieces of different slot and different weight set
        // both flags.
        uint32_t result = 0;
        if (armorA->GetType() != armorB->GetType())
            result |= ConstItem::TRANSMUTABILITY_SUBTYPE_MISMATCH;
        if (armorA->GetWeightClass() != armorB->GetWeightClass())
            result |= ConstItem::TRANSMUTABILITY_WEIGHT_MISMATCH;
        return result;
    }
    // Back items have no sub-type to compare.
    case ITEM_TYPE_BACK:
        return 0;
    case ITEM_TYPE_WEAPON: {
        const IItemWeapon* weaponA = defA->GetItemWeapon();
        const IItemWeapon* weaponB = defB->GetItemWeapon();
        if (!weaponA || !weaponB)
            return ConstItem::TRANSMUTABILITY_NOT_TRANSMUTABLE;
        return weaponA->GetType() != weaponB->GetType() ? uint32_t(ConstItem::TRANSMUTABILITY_SUBTYPE_MISMATCH) : 0u;
    }
    default:
        return ConstItem::TRANSMUTABILITY_NOT_TRANSMUTABLE;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Defence and strength.

int32_t ItemDefenseForArmor(uint32_t weightClass, uint32_t armorType, uint32_t rarity, uint32_t level) {
    // The checks run left to right and stop at the first failure, so one bad index is logged per
    // call.
    if (!ItemConstInTable(armorType, ITEM_ARMOR_TYPES, "armorType < arrsize(s_armorDefenseScale)") ||
        !ItemConstInTable(weightClass, ITEM_WEIGHTS, "weightClass < arrsize(s_armorDefenseScale[0])") ||
        !ItemConstInTable(rarity, ITEM_RARITIES, "rarity < arrsize(s_defenseRarityMultiplierLut)"))
        return 0;
    const float base = float(ConstPlayerItemDefenseForLevel(ItemConstTableLevel(level)));
    // Rounded up after all factors are applied: a base of 101 for a Coat of weight class 3 with
    // rarity factor 1.0 gives 30.3, so 31. Weight class 0 has scale 0 and gives no defence.
    return MathCeilToInt(base * s_armorDefenseScale[armorType][weightClass] * s_defenseRarityMultiplierLut[rarity]);
}

int32_t ItemDefenseForWeapon(uint32_t weaponType, uint32_t rarity, uint32_t level) {
    // Works for any weapon type, but the scale is 0 for all except the shield. A shield with base
    // 1010 and rarity factor 1.0 gives 50.5, rounded up to 51.
    const ItemConstWeaponRow* row = ItemConstWeapon(weaponType, "weaponType < arrsize(s_weaponDefenseScale)");
    if (!row || !ItemConstInTable(rarity, ITEM_RARITIES, "rarity < arrsize(s_defenseRarityMultiplierLut)"))
        return 0;
    const float base = float(ConstPlayerItemDefenseForLevel(ItemConstTableLevel(level)));
    return MathCeilToInt(base * row->defenseScale * s_defenseRarityMultiplierLut[rarity]);
}

int32_t ItemDefGetDefense(const IItemDef* def, uint32_t characterLevel) {
    if (!ItemConstHasDef(def))
        return 0;
    // Brought into range even if the item scales by its own level or has a written value, so a bad
    // character level is reported in those cases as well.
    characterLevel = ItemConstCharacterLevel(characterLevel);
    // Comes before the manual case, so a definition with an unknown rarity has no defence even if
    // one is written in it.
    if (!ItemConstRarityOk(def->GetRarity()))
        return 0;
    // The records decide here, not the item type, and an armour record takes precedence over a
    // weapon record.
    if (const IItemArmor* armor = def->GetItemArmor()) {
        // A manual value is returned as written, with no level, rarity or rounding applied.
        if (armor->GetDefenseScale() == ITEM_SCALE_MANUAL)
            return armor->GetDefense();
        return ItemDefenseForArmor(armor->GetWeightClass(), armor->GetType(), def->GetRarity(),
                                   ItemConstScaledLevel(def, armor->GetDefenseScale(), characterLevel));
    }
    if (const IItemWeapon* weapon = def->GetItemWeapon()) {
        if (weapon->GetDefenseScale() == ITEM_SCALE_MANUAL)
            return weapon->GetDefense();
        return ItemDefenseForWeapon(weapon->GetType(), def->GetRarity(),
                                    ItemConstScaledLevel(def, weapon->GetDefenseScale(), characterLevel));
    }
    return 0;
}

// Returns the unrounded centre of the strength range, so callers round once, after adding the
// spread. The monster switch replaces the base table only; weapon and rarity factors stay the
// same.
float ItemWeaponPower(uint32_t rarity, uint32_t weaponType, uint32_t level, bool monster) {
    const ItemConstWeaponRow* row = ItemConstWeapon(weaponType, "weaponType < arrsize(s_weaponPowerScale)");
    if (!row || !ItemConstInTable(rarity, ITEM_RARITIES, "rarity < arrsize(s_powerRarityMultiplierLut)"))
        return 0;
    const uint32_t tableLevel = ItemConstTableLevel(level);
    const float base =
        float(monster ? ConstMonsterPowerForLevel(tableLevel) : ConstPlayerItemPowerForLevel(tableLevel));
    return base * row->powerScale * s_powerRarityMultiplierLut[rarity];
}

ItemStrength ItemWeaponStrengthRange(uint32_t weaponType, float power) {
    const ItemConstWeaponRow* row = ItemConstWeapon(weaponType, "weaponType < arrsize(s_weaponPowerScale)");
    if (!row)
        return {0, 0};
    const float spread = power * row->powerSpread;
    // Both ends round up: a Sword with power 101 has spread 5.05, so 95.95 and 106.05 become 96
    // and 107.
    return {MathCeilToInt(power - spread), MathCeilToInt(power + spread)};
}

// Like ItemWeaponStrengthRange but computes the power itself and rounds to the nearest number: a
// Sword with power 101 gives 96 and 106 here. A bad rarity makes the power 0 and so the range 0 to
// 0.
ItemStrength ItemWeaponPowerRange(uint32_t weaponType, uint32_t rarity, uint32_t level, bool monster) {
    const ItemConstWeaponRow* row = ItemConstWeapon(weaponType, "weaponType < arrsize(s_weaponPowerScale)");
    if (!row)
        return {0, 0};
    const float power = ItemWeaponPower(rarity, weaponType, level, monster);
    const float spread = power * row->powerSpread;
    return {MathRoundToInt(power - spread), MathRoundToInt(power + spread)};
}

ItemStrength ItemDefGetWeaponStrength(const IItemDef* def, uint32_t characterLevel, bool monster) {
    if (!ItemConstHasDef(def))
        return {0, 0};
    characterLevel = ItemConstCharacterLevel(characterLevel);
    const IItemWeapon* weapon = def->GetItemWeapon();
    // No weapon record is a normal answer of 0 to 0, while a bad rarity is logged as well.
    if (!weapon || !ItemConstRarityOk(def->GetRarity()))
        return {0, 0};
    // The two written numbers are the ends of the range already; no spread is applied to them.
    if (weapon->GetPowerScale() == ITEM_SCALE_MANUAL) {
        const ContentInt2 power = weapon->GetPower();
        return {power.v[0], power.v[1]};
    }
    const uint32_t level = ItemConstScaledLevel(def, weapon->GetPowerScale(), characterLevel);
    return ItemWeaponStrengthRange(weapon->GetType(),
                                   ItemWeaponPower(def->GetRarity(), weapon->GetType(), level, monster));
}

// ---------------------------------------------------------------------------
// Attributes.

float ItemDefGetAttributeAdjustment(const IItemDef* def) {
    // The factor that turns an upgrade's multipliers into attribute points. It depends on the
    // definition alone: its level, rarity and kind, not on the character.
    if (!ItemConstHasDef(def) || !ItemConstInTable(def->GetRarity(), ITEM_RARITIES,
                                                   "rarity < arrsize(s_attributeAdjustmentRarityMultiplierLut)"))
        return 0;
    // Already capped at the highest level by the rarity step, so the table level check passes it
    // through.
    const uint32_t level = ItemConstRaisedLevel(ItemConstDefLevel(def), def->GetRarity());
    const float base = float(ConstItemUpgradeAttributeBaseForLevel(ItemConstTableLevel(level)));
    const float share = s_attributeAdjustmentRarityMultiplierLut[def->GetRarity()] * ItemConstAttributeShare(def);
    // A two-handed weapon with rarity factor 0.90 and a base of 500 gives 0.16 * 0.90 * 500 = 72;
    // a multiplier of 0.5 is then worth 36 points.
    return share * base;
}

// Adds the item's built-in bonuses and those of a fitted upgrade to values, which holds valueCount
// entries indexed by attribute number.
void ItemDefAddAttributes(const IItemDef* def, const IItemDef* upgradeDef, uint32_t* values, uint32_t valueCount) {
    ASSERTMSG(values, "values");
    if (!ItemConstHasDef(def) || !values)
        return;
    // One factor serves both upgrades: a fitted upgrade is scaled by the item that carries it, not
    // by its own level or rarity.
    const float factor = ItemDefGetAttributeAdjustment(def);
    // Gathering items are picked out here because ItemDefGetDefaultUpgrade doesn't look at their
    // record.
    const IItemGathering* gathering = def->GetItemGathering();
    ItemConstAddUpgrade(gathering ? gathering->GetUpgrade() : ItemDefGetDefaultUpgrade(def), factor, values,
                        valueCount);
    // Null is the normal case of an empty upgrade slot and needs no assert.
    if (!upgradeDef)
        return;
    const IItemUpgradeComponent* component = upgradeDef->GetItemUpgradeComponent();
    ItemConstAddUpgrade(component ? component->GetUpgrade() : nullptr, factor, values, valueCount);
}

// ---------------------------------------------------------------------------
// Coins.

// A negative written value reads 0.
uint32_t ItemDefGetCoinValue(const IItemDef* def, uint32_t level) {
    if (!ItemConstHasDef(def))
        return 0;
    // Returned before the rarity check, so a written price works with any rarity and ignores the
    // level argument.
    if (def->GetGoldScale() == ITEM_SCALE_MANUAL)
        return uint32_t(std::max(def->GetValue(), 0));
    if (!ItemConstInTable(def->GetRarity(), ITEM_RARITIES, "rarity < arrsize(s_coinRarityMultiplierLut)"))
        return 0;
    const float base = float(ConstItemCoinValueForLevel(ItemConstTableLevel(level)));
    // A weapon with base 33, rarity factor 0.5 and coin factor 1.0 gives 16.5, rounded up to 17.
    // Clamping to 0 comes before the cast, so a negative product can't wrap.
    return uint32_t(
        std::max(MathCeilToInt(base * s_coinRarityMultiplierLut[def->GetRarity()] * ItemConstCoinFactor(def)), 0));
}

uint32_t ItemDefGetValue(const IItemDef* def) {
    // Uses the plain level of the definition, without the rarity bonus that attributes get; rarity
    // enters through the price factor instead.
    return ItemConstHasDef(def) ? ItemDefGetCoinValue(def, ItemConstDefLevel(def)) : 0;
}

uint32_t ItemDefGetSellValue(const IItemDef* def) {
    // The no-sell flag affects this value alone; ItemDefGetValue still reports what the item is
    // worth.
    if (!ItemConstHasDef(def) || (def->GetFlags() & ConstItem::ITEM_FLAG_NO_SELL))
        return 0;
    return ItemDefGetValue(def);
}

const char16_t* ItemConstGetCoinsText(uint32_t coins) {
    // 100 copper make a silver and 100 silver a gold: 12345 splits into 1 gold, 23 silver and 45
    // copper.
    const uint32_t gold = coins / 10000;
    const uint32_t silver = (coins / 100) % 100;
    const uint32_t copper = coins % 100;
    // Records which parts are non-zero, gold as 4, silver as 2 and copper as 1, so that a text
    // naming just those parts can be chosen.
    const uint32_t mask = (gold ? 4u : 0u) + (silver ? 2u : 0u) + (copper ? 1u : 0u);
    // Zero coins and copper alone share the first text. 12345 has mask 7 and takes the base id
    // plus 6; 20000 has mask 4 and takes the base plus 3.
    const uint32_t textId = mask <= 1 ? ITEM_CONST_TEXT_COINS : ITEM_CONST_TEXT_COINS + mask - 1;
    // Position and value pairs ended by 0. All three values are passed whichever text was chosen.
    return TextFormat(textId, 1, copper, 2, silver, 3, gold, 0);
}

// ---------------------------------------------------------------------------
// Kinds and uses.

bool ItemDefGetUses(const IItemDef* def, uint32_t* uses) {
    ASSERTMSG(uses, "uses");
    // On this path *uses is left untouched; once both pointers hold, it is set, to 0 if there is
    // no count.
    if (!uses || !ItemConstHasDef(def))
        return false;
    *uses = 0;
    if (const IItemGathering* gathering = def->GetItemGathering()) {
        // With bit 0 set, the gathering item has no count to report, and the result is false with
        // *uses at 0.
        if (gathering->GetFlags() & 1u)
            return false;
        *uses = uint32_t(std::max(gathering->GetCharges(), 0));
        return true;
    }
    // True means that the item has a count, not that any uses are left: a tool with 0 or negative
    // charges gives true and 0.
    if (const IItemTool* tool = def->GetItemTool()) {
        *uses = uint32_t(std::max(tool->GetCharges(), 0));
        return true;
    }
    return false;
}

bool ItemWeaponTypeIsTwoHanded(uint32_t weaponType) {
    const ItemConstWeaponRow* row = ItemConstWeapon(weaponType, "weaponType < ITEM_WEAPON_TYPES");
    // A type outside the table is logged and counts as one-handed.
    return row && row->twoHanded;
}

bool ItemDefIsStackable(const IItemDef* def) {
    if (!ItemConstHasDef(def))
        return false;
    switch (def->GetItemType()) {
    case ITEM_TYPE_CONSUMABLE:
    case ITEM_TYPE_CRAFTING_MATERIAL:
    case ITEM_TYPE_KEY:
    case ITEM_TYPE_TROPHY:
    case ITEM_TYPE_UPGRADE_COMPONENT:
        return true;
    // Containers and gizmos stack only if bit 0 of their own flags is set; a missing record counts
    // as not stackable.
    case ITEM_TYPE_CONTAINER: {
        const IItemContainer* container = def->GetItemContainer();
        return container && (container->GetFlags() & 1u);
    }
    case ITEM_TYPE_GIZMO: {
        const IItemGizmo* gizmo = def->GetItemGizmo();
        return gizmo && (gizmo->GetFlags() & 1u);
    }
    default:
        return false;
    }
}

bool ItemDefIsBundle(const IItemDef* def) {
    if (!ItemConstHasDef(def))
        return false;
    const IItemWeapon* weapon = def->GetItemWeapon();
    return weapon &&
           (weapon->GetType() == ITEM_WEAPON_TYPE_BUNDLE_SMALL || weapon->GetType() == ITEM_WEAPON_TYPE_BUNDLE_LARGE);
}

bool ItemDefIsConsumableType(const IItemDef* def, uint32_t consumableType) {
    // The item type is tested first, so an item of another kind is a quiet no, and the assert
    // below is kept for consumables that lack their record.
    if (!ItemConstHasDef(def) || def->GetItemType() != ITEM_TYPE_CONSUMABLE)
        return false;
    const IItemConsumable* consumable = def->GetItemConsumable();
    ASSERTMSG(consumable, "consumable");
    return consumable && consumable->GetConsumableType() == consumableType;
}

bool ConstItem::ItemIsSalvageItem(const IItemDef* def) {
    if (!ItemConstHasDef(def))
        return false;
    const IItemGizmo* gizmo = def->GetItemGizmo();
    const IItemTool* tool = def->GetItemTool();
    // The salvage kind can sit in either record, so both are looked at.
    return (gizmo && gizmo->GetType() == ITEM_GIZMO_TYPE_SALVAGE) ||
           (tool && tool->GetType() == ITEM_TOOL_TYPE_SALVAGE);
}

// ---------------------------------------------------------------------------
// Restrictions.

bool ItemDefAllowsProfession(const IItemDef* def, uint32_t profession) {
    if (!ItemConstHasDef(def))
        return false;
    const uint32_t word = ItemConstRestrictionWord(def);
    // No profession bit at all means open to everyone. This comes before the range check, so an
    // unrestricted item accepts even an unknown profession.
    if (!(word & ConstItem::ITEM_RESTRICT_PROFESSION_MASK))
        return true;
    // Profession 0 must be stopped here: its table entry is only a filler, and bit 0 of the word
    // belongs to the sex restriction.
    if (profession == 0 || profession >= std::size(s_professionBits)) {
        ItemConstReport("No valid case for switch variable 'profession'", profession);
        return false;
    }
    // The bits don't follow the profession numbers: profession 2 reads bit 14 and profession 3
    // reads bit 7.
    return (word >> s_professionBits[profession]) & 1u;
}

bool ItemDefAllowsRace(const IItemDef* def, uint32_t race) {
    if (!ItemConstHasDef(def))
        return false;
    const uint32_t word = ItemConstRestrictionWord(def);
    if (!(word & ConstItem::ITEM_RESTRICT_RACE_MASK))
        return true;
    if (race >= ConstItem::ITEM_RACES) {
        ItemConstReport("No valid case for switch variable 'race'", race);
        return false;
    }
    // Race bits follow the two sex bits in order, so race 0 reads bit 2 and race 4 reads bit 6.
    return (word >> (2 + race)) & 1u;
}

bool ItemDefAllowsSex(const IItemDef* def, uint32_t sex) {
    if (!ItemConstHasDef(def))
        return false;
    const uint32_t word = ItemConstRestrictionWord(def);
    if (!(word & ConstItem::ITEM_RESTRICT_SEX_MASK))
        return true;
    // The bits run against the numbering: sex 0 reads bit 1 and sex 1 reads bit 0. Value 2 is
    // known but has no bit, so a restricted item refuses it without a log line.
    switch (sex) {
    case 0:
        return (word >> 1) & 1u;
    case 1:
        return word & 1u;
    case 2:
        return false;
    default:
        ItemConstReport("No valid case for switch variable 'sex'", sex);
        return false;
    }
}

bool ItemDefIsTradable(const IItemDef* def) {
    if (!ItemConstHasDef(def))
        return false;
    const uint32_t blocked = ConstItem::ITEM_FLAG_NO_TRADE | ConstItem::ITEM_FLAG_PVP_ONLY;
    // Any sex, race or profession restriction blocks trading, whatever it restricts to.
    return !(def->GetFlags() & blocked) && ItemConstRestrictionWord(def) == 0;
}

bool ItemDefSoulbindsOnUse(const IItemDef* def) {
    if (!ItemConstHasDef(def))
        return false;
    switch (def->GetItemType()) {
    case ITEM_TYPE_ARMOR:
    case ITEM_TYPE_BACK:
    case ITEM_TYPE_BAG:
    case ITEM_TYPE_TOOL:
    case ITEM_TYPE_WEAPON:
        break;
    default:
        return false;
    }
    // Tested ahead of the PvP and restriction rules, so an item with the no-trade flag binds even
    // if it also has one of those.
    if (def->GetFlags() & ConstItem::ITEM_FLAG_NO_TRADE)
        return true;
    if (ItemConstIsPvpOnly(def) || ItemConstRestrictionWord(def) != 0)
        return false;
    uint32_t uses = 0;
    // A non-zero count decides regardless of rarity: a tool with 1 use doesn't bind, one with 2
    // does. Items without a count, or with 0, go on to the rarity rule.
    if (ItemDefGetUses(def, &uses) && uses != 0)
        return uses > 1;
    return def->GetRarity() > ITEM_RARITY_COMMON;
}

// ---------------------------------------------------------------------------
// Upgrades.

bool ItemCanApplyUpgrade(const IItemDef* itemDef, const IItemDef* upgradeDef) {
    ASSERTMSG(itemDef, "itemDef");
    ASSERTMSG(upgradeDef, "upgradeItemDef");
    if (!itemDef || !upgradeDef)
        return false;
    if (itemDef->GetFlags() & ConstItem::ITEM_FLAG_NOT_UPGRADEABLE)
        return false;
    // Either both are PvP-only or neither is; mixing them is refused in both directions.
    if (ItemConstIsPvpOnly(itemDef) != ItemConstIsPvpOnly(upgradeDef))
        return false;
    // The upgrade may not demand a higher level than the item; equal levels fit.
    if (upgradeDef->GetRestrictionLevel() > itemDef->GetRestrictionLevel())
        return false;
    // One shared bit is enough. A Hammer needs 0x400, so an upgrade with flags 0x600 fits both
    // Hammer and Greatsword.
    return (ItemConstUpgradeFlags(upgradeDef) & ItemConstUpgradeFlagFor(itemDef)) != 0;
}

// The first record present decides, even if its upgrade is null; later records are not tried.
// Gathering items give null here, and ItemDefAddAttributes handles them itself.
const IItemUpgradeDef* ItemDefGetDefaultUpgrade(const IItemDef* def) {
    if (!ItemConstHasDef(def))
        return nullptr;
    if (const IItemArmor* armor = def->GetItemArmor())
        return armor->GetUpgrade();
    if (const IItemBack* back = def->GetItemBack())
        return back->GetUpgrade();
    if (const IItemTrinket* trinket = def->GetItemTrinket())
        return trinket->GetUpgrade();
    if (const IItemWeapon* weapon = def->GetItemWeapon())
        return weapon->GetUpgrade();
    return nullptr;
}

// ---------------------------------------------------------------------------
// Transmutation.

uint32_t ConstItem::GetTransmutability(const IItemDef* defA, const IItemDef* defB) {
    ASSERTMSG(defA, "itemDef1");
    ASSERTMSG(defB, "itemDef2");
    if (!defA || !defB)
        return TRANSMUTABILITY_INVALID_SELECTION;
    // From here on a transmutation consumable is compared as the item whose look it carries, so
    // the type and PvP checks see that item and not the consumable.
    defA = ItemConstTransmuteTarget(defA);
    defB = ItemConstTransmuteTarget(defB);
    uint32_t result = TRANSMUTABILITY_GOOD;
    // Compares pointers, so it detects the same definition object and not merely equal contents.
    if (defA == defB)
        result |= TRANSMUTABILITY_SAME_ITEM;
    if (defA->GetItemType() != defB->GetItemType())
        result |= TRANSMUTABILITY_TYPE_MISMATCH;
    if (ItemConstIsPvpOnly(defA) != ItemConstIsPvpOnly(defB))
        result |= TRANSMUTABILITY_PVP_MISMATCH;
    // Sub-types are comparable only between items of one type, as the helper reads the same kind
    // of record from both. The other flags add up, so a result can name several obstacles.
    if (!(result & TRANSMUTABILITY_TYPE_MISMATCH))
        result |= ItemConstSubtypeMismatch(defA, defB);
    return result;
}

uint32_t ItemDefGetTransmutability(const IItemDef* defA, const IItemDef* defB) {
    return ConstItem::GetTransmutability(defA, defB);
}

uint32_t ItemDefCanTransmute(const IItemDef* def) {
    // The result is a flag value and not a yes or no: GOOD is the value without flags, so testing
    // it as a boolean would read backwards.
    if (!ItemConstHasDef(def))
        return ConstItem::TRANSMUTABILITY_NOT_TRANSMUTABLE;
    switch (def->GetItemType()) {
    case ITEM_TYPE_ARMOR:
    case ITEM_TYPE_BACK:
    case ITEM_TYPE_WEAPON:
        return ConstItem::TRANSMUTABILITY_GOOD;
    default:
        return ConstItem::TRANSMUTABILITY_NOT_TRANSMUTABLE;
    }
}

uint32_t ItemConstGetTransmuteSelection(const IItemDef* defA, const IItemDef* defB, const IItemDef* resultDef,
                                        const IItemDef* upgradeDef) {
    // Null is answered as an invalid selection without an assert, unlike in GetTransmutability.
    if (!defA || !defB || !resultDef)
        return ConstItem::TRANSMUTABILITY_INVALID_SELECTION;
    if (defA == defB && resultDef == defB)
        return ConstItem::TRANSMUTABILITY_SAME_ITEM;
    if (defA != defB && resultDef != defA && resultDef != defB)
        return ConstItem::TRANSMUTABILITY_INVALID_SELECTION;
    if (upgradeDef && resultDef != defB && !ItemCanApplyUpgrade(defB, upgradeDef))
        return ConstItem::TRANSMUTABILITY_UPGRADE_MISMATCH;
    return ConstItem::TRANSMUTABILITY_GOOD;
}

bool ItemDefIsTransmutationSkin(const IItemDef* def) {
    if (!ItemConstHasDef(def))
        return false;
    const IItemConsumable* consumable = def->GetItemConsumable();
    const IItemConsumableTransmutation* transmutation =
        consumable ? consumable->GetItemConsumableTransmutation() : nullptr;
    // Both the transmutation record and the skin it names must exist; a transmutation consumable
    // without a skin is not one.
    return transmutation && transmutation->GetItemSkin();
}

// PVP_MISMATCH alone has no text of its own: reported, and shown as "not
// transmutable".
const char16_t* ItemConstGetTransmutabilityText(uint32_t result) {
    if (result == ConstItem::TRANSMUTABILITY_GOOD)
        return TextGetCoded(s_transmuteGoodText);
    // The first matching row wins: a result with both the sub-type and the weight flag shows the
    // sub-type text.
    for (const ItemConstTransmuteText& row : s_transmuteTexts) {
        if (result & row.flag)
            return TextGetCoded(row.textId);
    }
    LogMsg(LOG_SEVERITY_ERROR, "Invalid TransmutabilityFlag");
    return TextGetCoded(ITEM_CONST_TEXT_TRANSMUTE_NOT_TRANSMUTABLE);
}

// ---------------------------------------------------------------------------
// Colours.

const ConstItem::RarityColor& ItemConstGetRarityColor(uint32_t rarity) {
    // An unknown rarity is logged and shown in the junk colour. The reference points into the
    // first colour set.
    return s_rarityColors[0][ItemConstRarityOk(rarity) ? rarity : ITEM_RARITY_JUNK];
}

const char16_t* ItemConstGetRarityColorText(uint32_t rarity) {
    return ItemConstGetRarityColor(rarity).text;
}

const char16_t* ItemConstGetItemColorText(const IItemDef* def, const IItemDef* skinDef, uint32_t colorSet) {
    if (!ItemConstInTable(colorSet, ConstItem::COLOR_SETS, "colorSet < arrsize(s_rarityColors)"))
        colorSet = 0;
    // A skin outranks the rarity and is tested first, so def is not looked at and may be null when
    // skinDef is given.
    if (skinDef)
        return s_rarityColors[colorSet][s_skinnedColorIndex].text;
    // Without a skin the definition is required: null is asserted, a bad rarity logged, and both
    // fall back to junk in the chosen set.
    if (!ItemConstHasDef(def) || !ItemConstRarityOk(def->GetRarity()))
        return s_rarityColors[colorSet][ITEM_RARITY_JUNK].text;
    return s_rarityColors[colorSet][def->GetRarity()].text;
}

const char16_t* ItemConstGetDefaultColorName(uint32_t race, uint32_t sex, uint32_t channel) {
    if (!ItemConstInTable(race, ConstItem::ITEM_RACES, "race < arrsize(s_defaultDyes[0])") ||
        !ItemConstInTable(sex, ConstItem::ITEM_SEXES, "sex < arrsize(s_defaultDyes)") ||
        !ItemConstInTable(channel, ConstItem::COLOR_SLOTS, "channel < COLOR_SLOTS"))
        return nullptr;
    // Can be null for valid arguments too: sex 0, race 4 has a dye for channel 0 only.
    return s_defaultDyes[sex][race][channel];
}

void ItemConstGetDefaultColors(const IContext& content, uint32_t race, uint32_t sex, CMaterial* out) {
    // Needs room for COLOR_SLOTS materials in out. On a bad race or sex nothing is written, so the
    // caller should have set starting values.
    if (!ItemConstInTable(race, ConstItem::ITEM_RACES, "race < arrsize(s_defaultDyes[0])") ||
        !ItemConstInTable(sex, ConstItem::ITEM_SEXES, "sex < arrsize(s_defaultDyes)"))
        return;
    for (uint32_t channel = 0; channel < ConstItem::COLOR_SLOTS; ++channel) {
        const char16_t* name = s_defaultDyes[sex][race][channel];
        // A channel without a default dye keeps what out already held.
        if (!name)
            continue;
        const IContentDef* colorDef = content.FindTyped(ITEM_CONST_CONTENT_TYPE_COLOR, CStrPtr::Make(name));
        // A dye missing from the content is logged and its channel left as it was; the remaining
        // channels are still filled.
        if (!colorDef) {
            LogMsg(LOG_SEVERITY_ERROR, u"Item rules: colorDef '%s' is missing", name);
            continue;
        }
        // The cast relies on the colour type passed to FindTyped above. The cloth material is
        // copied into out, so out holds its own value.
        out[channel] = *static_cast<const IColorDef*>(colorDef)->GetMaterial(ITEM_CONST_MATERIAL_CLOTH);
    }
}
