#pragma once
// The item rules: defence and weapon strength by level, rarity and type,
// attribute bonuses, coin values and their text, stacking, two-handedness,
// bundles, salvage, profession, race and sex restrictions, tradability and
// soulbinding, upgrade compatibility, transmutation, rarity colours and the
// default dye colours of new characters. Every rule is stateless and reads
// item definitions and plain numbers.
//
// Levels, rarities, types and slots come from content or the server: a
// value past its table is logged as an error and takes the rule's fallback
// (a level past 100 reads level 100; any other index gives 0, null or the
// first record), never a read past the table. A null definition is a
// caller's fault: it asserts "itemDef" and gives 0 or null.

#include "Game/Content/ContentInterfaces.h"

#include <cstdint>

namespace Content {
class IContext;
}

namespace ConstItem {

// The transmutability bit set; GOOD is none of them.
enum : uint32_t {
    TRANSMUTABILITY_GOOD              = 0,
    TRANSMUTABILITY_SAME_ITEM         = 1u << 0,
    TRANSMUTABILITY_NOT_TRANSMUTABLE  = 1u << 1,
    TRANSMUTABILITY_TYPE_MISMATCH     = 1u << 2,
    TRANSMUTABILITY_PVP_MISMATCH      = 1u << 3,
    TRANSMUTABILITY_SUBTYPE_MISMATCH  = 1u << 4,
    TRANSMUTABILITY_WEIGHT_MISMATCH   = 1u << 5,
    TRANSMUTABILITY_INVALID_SELECTION = 1u << 6,
    TRANSMUTABILITY_UPGRADE_MISMATCH  = 1u << 7,
};

// The definition flags (ItemDef.Flags).
enum : uint32_t {
    ITEM_FLAG_CASH_SHOP       = 0x001,
    ITEM_FLAG_MONSTER_ONLY    = 0x002,
    ITEM_FLAG_NO_EXPORT       = 0x004,
    ITEM_FLAG_NO_SALVAGE      = 0x008,
    ITEM_FLAG_NO_SELL         = 0x010,
    ITEM_FLAG_NO_TRADE        = 0x020,
    ITEM_FLAG_NOT_UPGRADEABLE = 0x040,
    ITEM_FLAG_PVP_ONLY        = 0x080,
    ITEM_FLAG_UNIQUE          = 0x100,
};

// The restriction word: bit 0 female, bit 1 male, bits 2 to 6 the races,
// bits 7 to 14 the professions.
enum : uint32_t {
    ITEM_RESTRICT_SEX_MASK        = 0x0003,
    ITEM_RESTRICT_RACE_MASK       = 0x007C,
    ITEM_RESTRICT_PROFESSION_MASK = 0x7F80,
    ITEM_RESTRICT_WORD_MASK       = 0xFFFF,
};

enum : uint32_t {
    COLOR_SLOTS       = 4,  // an armour piece's dye channels
    COLOR_SETS        = 2,  // rarity colour sets
    ITEM_ATTRIBUTES   = 8,  // CharAttributeType values
    ITEM_LEVEL_MAX    = 100,
    ITEM_SEXES        = 2,
    ITEM_RACES        = 5,
};

// The rarity colour records: blue, green, red, alpha and "#RRGGBB".
struct RarityColor {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t alpha;
    char16_t text[16];
};

uint32_t GetTransmutability(const Content::IItemDef* defA, const Content::IItemDef* defB);
// A salvage kit: a gizmo or a tool of the salvage type.
bool ItemIsSalvageItem(const Content::IItemDef* def);

}  // namespace ConstItem

struct ItemStrength {
    int32_t min;
    int32_t max;

    bool operator==(const ItemStrength&) const = default;
};

// Defence and strength.
int32_t ItemDefGetDefense(const Content::IItemDef* def, uint32_t characterLevel);
int32_t ItemDefenseForArmor(uint32_t weightClass, uint32_t armorType, uint32_t rarity, uint32_t level);
int32_t ItemDefenseForWeapon(uint32_t weaponType, uint32_t rarity, uint32_t level);
float ItemWeaponPower(uint32_t rarity, uint32_t weaponType, uint32_t level, bool monster);
ItemStrength ItemWeaponStrengthRange(uint32_t weaponType, float power);
// The strength range of a weapon type at a rarity and level, each end
// rounded to the nearest whole number (skill descriptions show the average
// of the two); {0, 0} for a weapon type or rarity past its table (reported).
ItemStrength ItemWeaponPowerRange(uint32_t weaponType, uint32_t rarity, uint32_t level, bool monster);
// {0, 0} for every item type but Weapon.
ItemStrength ItemDefGetWeaponStrength(const Content::IItemDef* def, uint32_t characterLevel, bool monster);

// Attributes: the bonus factor, and the bonuses of the definition's own
// upgrade and of an applied upgrade component (null for none) added into
// values[0 .. valueCount).
float ItemDefGetAttributeAdjustment(const Content::IItemDef* def);
void ItemDefAddAttributes(const Content::IItemDef* def, const Content::IItemDef* upgradeDef, uint32_t* values,
                          uint32_t valueCount);

// Coins.
uint32_t ItemDefGetCoinValue(const Content::IItemDef* def, uint32_t level);
uint32_t ItemDefGetValue(const Content::IItemDef* def);
uint32_t ItemDefGetSellValue(const Content::IItemDef* def);
// The coded text of gold, silver and copper (texts 190949 to 190955).
const char16_t* ItemConstGetCoinsText(uint32_t coins);

// Kinds and uses. ItemDefGetUses sets *uses (0 first) and answers whether
// the definition counts its uses.
bool ItemDefGetUses(const Content::IItemDef* def, uint32_t* uses);
bool ItemWeaponTypeIsTwoHanded(uint32_t weaponType);
bool ItemDefIsStackable(const Content::IItemDef* def);
bool ItemDefIsBundle(const Content::IItemDef* def);
bool ItemDefIsConsumableType(const Content::IItemDef* def, uint32_t consumableType);

// Restrictions: profession 1 to 8, race 0 to 4, sex 0 (male), 1 (female) or
// 2 (none).
bool ItemDefAllowsProfession(const Content::IItemDef* def, uint32_t profession);
bool ItemDefAllowsRace(const Content::IItemDef* def, uint32_t race);
bool ItemDefAllowsSex(const Content::IItemDef* def, uint32_t sex);
bool ItemDefIsTradable(const Content::IItemDef* def);
bool ItemDefSoulbindsOnUse(const Content::IItemDef* def);

// Upgrades: whether an upgrade component fits an item, and the upgrade an
// armour piece, back item, trinket or weapon comes with.
bool ItemCanApplyUpgrade(const Content::IItemDef* itemDef, const Content::IItemDef* upgradeDef);
const Content::IItemUpgradeDef* ItemDefGetDefaultUpgrade(const Content::IItemDef* def);

// Transmutation.
uint32_t ItemDefGetTransmutability(const Content::IItemDef* defA, const Content::IItemDef* defB);
uint32_t ItemDefCanTransmute(const Content::IItemDef* def);
uint32_t ItemConstGetTransmuteSelection(const Content::IItemDef* defA, const Content::IItemDef* defB,
                                        const Content::IItemDef* resultDef, const Content::IItemDef* upgradeDef);
bool ItemDefIsTransmutationSkin(const Content::IItemDef* def);
// The coded text of the first reason in the result.
const char16_t* ItemConstGetTransmutabilityText(uint32_t result);

// Colours: set 0 by rarity, and an item's colour of a set (the skinned
// record when skinDef is given).
const char16_t* ItemConstGetRarityColorText(uint32_t rarity);
const ConstItem::RarityColor& ItemConstGetRarityColor(uint32_t rarity);
const char16_t* ItemConstGetItemColorText(const Content::IItemDef* def, const Content::IItemDef* skinDef,
                                          uint32_t colorSet);

// The dye colours of a new character: the full colour names of its four
// channels (null for none), and the cloth colour records of their
// definitions found by name in the content, copied into out (COLOR_SLOTS
// records, one per channel); a channel without a name, or whose colour is
// missing, keeps what the caller wrote.
const char16_t* ItemConstGetDefaultColorName(uint32_t race, uint32_t sex, uint32_t channel);
void ItemConstGetDefaultColors(const Content::IContext& content, uint32_t race, uint32_t sex,
                               Content::CMaterial* out);
