// The item rules over hand-built definitions: the defence, power, attribute
// and coin formulas against the level tables, the kinds, uses and
// restrictions per item, upgrades and transmutation, the texts and colours,
// and values from content past their tables.

#include "Game/Item/ConstItem.h"

#include "Apps/ContentPack/ContentPackText.h"
#include "Apps/ToolFiles.h"
#include "Core/Basics/MathRound.h"
#include "Engine/Text/Text.h"
#include "Game/Const/ConstLevel.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Content/ContentParserFixture.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Content;
using namespace ConstItem;

namespace {

// An item definition with every type record beside it; the variant points
// at the record of the item's type.
class CItemTestDef {
public:
    // The variant points at a record inside this same object, picked once from the type given
    // here. A test may change the record's fields afterwards and the rules see the change, but
    // changing m_def.m_Type later would leave the variant on the old type's record.
    explicit CItemTestDef(uint32_t type, uint32_t rarity = ITEM_RARITY_BASIC, int32_t level = 1) {
        m_def.m_Type = type;
        m_def.m_Rarity = rarity;
        m_def.m_Level = level;
        m_def.m_Variant = Record(type);
    }
    // Copying is barred because m_def.m_Variant points into the object itself: a copy's variant
    // would still point at the record of the object it was copied from, and would dangle once that
    // one is gone.
    CItemTestDef(const CItemTestDef&) = delete;
    CItemTestDef& operator=(const CItemTestDef&) = delete;

    // The caller owns the result and puts it into an ItemTestPtr. It has to be a heap object
    // because the record is filled in after construction and a named local of a type without copy
    // or move can't be returned by value.
    static CItemTestDef* Armor(uint32_t armorType, uint32_t weightClass, uint32_t rarity = ITEM_RARITY_BASIC) {
        auto* item = new CItemTestDef(ITEM_TYPE_ARMOR, rarity);
        item->m_armor.m_Type = armorType;
        item->m_armor.m_WeightClass = weightClass;
        return item;
    }
    // Ownership is as for Armor. The power and defence scales stay zero here, so the written
    // strength and defence count until a test sets a scale.
    static CItemTestDef* Weapon(uint32_t weaponType, uint32_t rarity = ITEM_RARITY_BASIC) {
        auto* item = new CItemTestDef(ITEM_TYPE_WEAPON, rarity);
        item->m_weapon.m_Type = weaponType;
        return item;
    }

    // The pointer leads into this object, so a fixture must outlive each use of it, including uses
    // inside stored lambdas and table rows.
    const IItemDef* Def() const { return &m_def; }

    // The braces zero every record, so a field a test doesn't name reads 0. Tests rely on this for
    // scales, flags, charges and restriction words that are meant to be absent.
    CItemDef m_def{};
    CItemArmor m_armor{};
    CItemBack m_back{};
    CItemConsumable m_consumable{};
    CItemConsumableTransmutation m_transmutation{};
    CItemContainer m_container{};
    CItemGathering m_gathering{};
    CItemGizmo m_gizmo{};
    CItemTool m_tool{};
    CItemTrinket m_trinket{};
    CItemUpgradeComponent m_component{};
    CItemWeapon m_weapon{};

private:
    // Picks the record that the variant of a definition of this type must point at; the rules read
    // the variant as that record's type, so a wrong pairing here would make them read the wrong
    // fields.
    const void* Record(uint32_t type) const {
        switch (type) {
        case ITEM_TYPE_ARMOR: return &m_armor;
        case ITEM_TYPE_BACK: return &m_back;
        case ITEM_TYPE_CONSUMABLE: return &m_consumable;
        case ITEM_TYPE_CONTAINER: return &m_container;
        case ITEM_TYPE_GATHERING: return &m_gathering;
        case ITEM_TYPE_GIZMO: return &m_gizmo;
        case ITEM_TYPE_TOOL: return &m_tool;
        case ITEM_TYPE_TRINKET: return &m_trinket;
        case ITEM_TYPE_UPGRADE_COMPONENT: return &m_component;
        case ITEM_TYPE_WEAPON: return &m_weapon;
        // Types such as key, trophy, bag, mini deck and crafting material have no record in this
        // fixture. Their null variant also shows that a rule settles the item type before it reads
        // a record.
        default: return nullptr;
        }
    }
};

using ItemTestPtr = std::unique_ptr<CItemTestDef>;

// The expected defence: table value times scale, then times the rarity multiplier, rounded up. A
// table value of 210 with scale 0.30 and multiplier 0.70 gives 44.1, so 45. The order of the float
// products matters, since another grouping can differ in the last bit and tip the rounding to the
// next whole number.
int32_t ItemTestCeil(uint32_t lut, float scale, float rarityMultiplier) {
    return MathCeilToInt(float(lut) * scale * rarityMultiplier);
}

// An upgrade with one attribute bonus per (attribute, multiplier) pair.
struct CItemTestUpgrade {
    // Builds the chain the content uses: m_def points at an array of pointers, which point at the
    // attribute records. All of it lives in this object's vectors, so use the object in place; a
    // copy's m_def would still point into the vectors of the source.
    explicit CItemTestUpgrade(std::vector<std::pair<uint32_t, float>> bonuses) {
        for (const auto& [attribute, multiplier] : bonuses) {
            m_attributes.emplace_back();
            m_attributes.back().m_Attribute = attribute;
            m_attributes.back().m_Multiplier = multiplier;
        }
        // Addresses are taken in a second pass, when m_attributes has its final size. Taken in the
        // first loop they would dangle as soon as emplace_back moved the records to a larger
        // buffer.
        for (const CItemUpgradeAttribute& attribute : m_attributes)
            m_pointers.push_back(&attribute);
        // Read after the last push_back for the same reason: growth of m_pointers may move its
        // buffer, and m_data must point at the final one.
        m_def.m_AttributeUpgrade.m_data = m_pointers.data();
        m_def.m_AttributeUpgrade.m_count = uint32_t(m_pointers.size());
    }
    CItemUpgradeDef m_def{};
    std::vector<CItemUpgradeAttribute> m_attributes;
    std::vector<const void*> m_pointers;
};

// ---------------------------------------------------------------------------
// Defence.

TEST(ConstItem, ArmorAndWeaponDefenseFollowTheTables) {
    // A Light Coat of rarity Exotic at level 80.
    EXPECT_EQ(ItemDefenseForArmor(ITEM_WEIGHT_LIGHT, ITEM_ARMOR_TYPE_COAT, ITEM_RARITY_EXOTIC, 80),
              ItemTestCeil(ConstPlayerItemDefenseForLevel(80), 0.26f, 1.0f));
    // The scale comes from weight class and armour type, the multiplier from rarity, both written
    // out here rather than read from the rules' own tables. The clothing row has scale 0, so its
    // defence is 0 even at level 100 and rarity Legendary.
    const struct {
        uint32_t weight, armorType, rarity, level;
        float scale, multiplier;
    } armor[] = {
        {ITEM_WEIGHT_HEAVY, ITEM_ARMOR_TYPE_LEGGINGS, ITEM_RARITY_JUNK, 10, 0.20f, 0.70f},
        {ITEM_WEIGHT_MEDIUM, ITEM_ARMOR_TYPE_BOOTS, ITEM_RARITY_RARE, 55, 0.13f, 0.90f},
        {ITEM_WEIGHT_CLOTHING, ITEM_ARMOR_TYPE_COAT, ITEM_RARITY_LEGENDARY, 100, 0, 1.0f},
        {ITEM_WEIGHT_LIGHT, ITEM_ARMOR_TYPE_MASQUE, ITEM_RARITY_COMMON, 1, 0.06f, 0.80f},
    };
    for (const auto& c : armor)
        EXPECT_EQ(ItemDefenseForArmor(c.weight, c.armorType, c.rarity, c.level),
                  ItemTestCeil(ConstPlayerItemDefenseForLevel(c.level), c.scale, c.multiplier));
    // A shield's defence uses the armour level table with a scale of 0.05 and the same rarity
    // multipliers as armour; a sword gives 0 whatever its rarity and level.
    EXPECT_EQ(ItemDefenseForWeapon(ITEM_WEAPON_TYPE_SHIELD, ITEM_RARITY_UNCOMMON, 60),
              ItemTestCeil(ConstPlayerItemDefenseForLevel(60), 0.05f, 0.85f));
    EXPECT_EQ(ItemDefenseForWeapon(ITEM_WEAPON_TYPE_SWORD, ITEM_RARITY_LEGENDARY, 80), 0);
}

TEST(ConstItem, DefinitionDefenseScalesByItsScaleType) {
    // The expected table level is the base level plus a rarity bonus, capped at 100. Exotic adds
    // 4, so definition level 80 reads 84; Rare adds 3, so character level 50 reads 53; Common adds
    // 1, so -4 reads 0 and then 1. An unknown scale type is reported and uses the character level,
    // and a character level outside 1 to 100 is reported and pulled to the nearer end.
    const struct {
        uint32_t scale, rarity;
        int32_t defLevel;
        uint32_t characterLevel, level;  // level: the table level used
        const char16_t* report;
    } cases[] = {
        {ITEM_SCALE_ITEM_LEVEL, ITEM_RARITY_EXOTIC, 80, 5, 84, nullptr},
        {ITEM_SCALE_ITEM_LEVEL, ITEM_RARITY_LEGENDARY, 99, 5, 100, nullptr},  // capped
        {ITEM_SCALE_ITEM_LEVEL, ITEM_RARITY_BASIC, 30, 5, 30, nullptr},       // no bonus
        {ITEM_SCALE_ITEM_LEVEL, ITEM_RARITY_COMMON, -4, 5, 1, nullptr},       // a negative level reads 0
        {ITEM_SCALE_PLAYER_LEVEL, ITEM_RARITY_RARE, 10, 50, 53, nullptr},
        {7, ITEM_RARITY_JUNK, 10, 40, 40, u"Item rules: No valid case for switch variable 'scaleType' (value 7)"},
        {ITEM_SCALE_PLAYER_LEVEL, ITEM_RARITY_BASIC, 10, 0, 1,
         u"Item rules: characterLevel > 0 && characterLevel <= CHAR_MAX_LEVEL_MAX (value 0)"},
        {ITEM_SCALE_PLAYER_LEVEL, ITEM_RARITY_BASIC, 10, 250, 100,
         u"Item rules: characterLevel > 0 && characterLevel <= CHAR_MAX_LEVEL_MAX (value 250)"},
    };
    // Indexed by the rarity value, so the order must follow the rarity constants from Junk (0) to
    // Legendary (6).
    const float multipliers[] = {0.70f, 0.75f, 0.80f, 0.85f, 0.90f, 1.0f, 1.0f};
    // Each row runs through both a heavy coat (scale 0.30) and a shield (0.05), as the level
    // choice must come out the same for armour and weapons.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        ItemTestPtr coat(CItemTestDef::Armor(ITEM_ARMOR_TYPE_COAT, ITEM_WEIGHT_HEAVY, c.rarity));
        coat->m_def.m_Level = c.defLevel;
        coat->m_armor.m_DefenseScale = c.scale;
        ItemTestPtr shield(CItemTestDef::Weapon(ITEM_WEAPON_TYPE_SHIELD, c.rarity));
        shield->m_def.m_Level = c.defLevel;
        shield->m_weapon.m_DefenseScale = c.scale;
        // Made anew for each row so that the error count below belongs to this row alone.
        CLogCatcher log;
        EXPECT_EQ(ItemDefGetDefense(coat->Def(), c.characterLevel),
                  ItemTestCeil(ConstPlayerItemDefenseForLevel(c.level), 0.30f, multipliers[c.rarity]));
        EXPECT_EQ(ItemDefGetDefense(shield->Def(), c.characterLevel),
                  ItemTestCeil(ConstPlayerItemDefenseForLevel(c.level), 0.05f, multipliers[c.rarity]));
        // Two reports are expected because the coat and the shield each hit the bad value once. A
        // row without a report must log no error at all, so capping at 100 and reading a negative
        // definition level as 0 are silent.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.report ? 2u : 0u);
        if (c.report) {
            EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, c.report));
        }
    }
    // With the defence scale left at zero the written number is returned as it stands: neither the
    // level table, the character level of 30 nor the Basic multiplier of 0.75 touches the 123.
    ItemTestPtr manual(CItemTestDef::Armor(ITEM_ARMOR_TYPE_HELM, ITEM_WEIGHT_LIGHT));
    manual->m_armor.m_Defense = 123;
    EXPECT_EQ(ItemDefGetDefense(manual->Def(), 30), 123);
    // Only the item type makes this 0; its rarity and level would give a coat a sizeable defence.
    CItemTestDef ring(ITEM_TYPE_TRINKET, ITEM_RARITY_EXOTIC, 80);
    EXPECT_EQ(ItemDefGetDefense(ring.Def(), 80), 0);
}

// Values from content past their tables: logged, 0, and nothing read past
// the table.
TEST(ConstItem, IndicesPastTheirTablesTakeTheFallback) {
    // The scales are set because a zero scale returns the written defence or strength without a
    // table lookup, and the bad index would then never be tried. These fixtures are captured by
    // reference below, so they stay declared ahead of the table.
    ItemTestPtr badType(CItemTestDef::Armor(9, ITEM_WEIGHT_LIGHT));
    badType->m_armor.m_DefenseScale = ITEM_SCALE_PLAYER_LEVEL;
    ItemTestPtr badWeight(CItemTestDef::Armor(ITEM_ARMOR_TYPE_COAT, 4));
    badWeight->m_armor.m_DefenseScale = ITEM_SCALE_PLAYER_LEVEL;
    ItemTestPtr badRarity(CItemTestDef::Armor(ITEM_ARMOR_TYPE_COAT, ITEM_WEIGHT_LIGHT, 7));
    badRarity->m_armor.m_DefenseScale = ITEM_SCALE_PLAYER_LEVEL;
    ItemTestPtr badWeapon(CItemTestDef::Weapon(40, ITEM_RARITY_RARE));
    badWeapon->m_weapon.m_PowerScale = ITEM_SCALE_PLAYER_LEVEL;
    // Each lambda makes one call and answers whether the fallback came back. In the level row an
    // Exotic sword has scale and multiplier 1.0, so the power must equal the bare table value of
    // level 100. The colour rows compare with a std::u16string, which compares characters rather
    // than addresses.
    const struct {
        const char* what;
        std::function<bool()> fallback;
        const char16_t* report;
    } cases[] = {
        {"armour type", [&] { return ItemDefGetDefense(badType->Def(), 20) == 0; },
         u"Item rules: armorType < arrsize(s_armorDefenseScale) (value 9)"},
        {"weight class", [&] { return ItemDefGetDefense(badWeight->Def(), 20) == 0; },
         u"Item rules: weightClass < arrsize(s_armorDefenseScale[0]) (value 4)"},
        {"rarity", [&] { return ItemDefGetDefense(badRarity->Def(), 20) == 0; },
         u"Item rules: rarity < Content::ITEM_RARITIES (value 7)"},
        {"weapon type", [&] { return ItemDefGetWeaponStrength(badWeapon->Def(), 20, false) == ItemStrength{0, 0}; },
         u"Item rules: weaponType < arrsize(s_weaponPowerScale) (value 40)"},
        {"attribute rarity", [&] { return ItemDefGetAttributeAdjustment(badRarity->Def()) == 0; },
         u"Item rules: rarity < arrsize(s_attributeAdjustmentRarityMultiplierLut) (value 7)"},
        {"table level", [] { return ItemWeaponPower(ITEM_RARITY_EXOTIC, ITEM_WEAPON_TYPE_SWORD, 300, false) ==
                                    float(ConstPlayerItemPowerForLevel(100)); },
         u"Item rules: level < arrsize(s_playerItemDefenseLut) (value 300)"},
        {"two-handed", [] { return !ItemWeaponTypeIsTwoHanded(23); },
         u"Item rules: weaponType < ITEM_WEAPON_TYPES (value 23)"},
        {"colour rarity", [] { return ItemConstGetRarityColorText(9) == std::u16string(u"#A9A9A9"); },
         u"Item rules: rarity < Content::ITEM_RARITIES (value 9)"},
        {"colour set", [] {
             // The item is of rarity Basic, whose colour is #FFFFFF in set 0 and #A9A9A9 in set 1,
             // so the expected text shows that a bad set number falls back to set 0.
             CItemTestDef item(ITEM_TYPE_TROPHY);
             return ItemConstGetItemColorText(item.Def(), nullptr, 3) == std::u16string(u"#FFFFFF");
         },
         u"Item rules: colorSet < arrsize(s_rarityColors) (value 3)"},
    };
    // Both catchers are made per row. The report must appear in the log while no assert fires: bad
    // numbers from content are logged, and asserts are kept for faults of the caller such as a
    // null argument.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLogCatcher log;
        CAssertCatcher asserts;
        EXPECT_TRUE(c.fallback());
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, c.report));
        EXPECT_EQ(asserts.Count(), 0u);
    }
}

// ---------------------------------------------------------------------------
// Strength and attributes.

TEST(ConstItem, WeaponStrengthScalesByPowerScale) {
    // Rows scaled by item level pass character level 1 and rows scaled by player level have
    // definition level 1, so using the wrong one of the two would change the result. The level
    // column already holds the rarity bonus: Rare at character level 40 reads 43, and Legendary at
    // 99 stops at 100.
    const struct {
        uint32_t weaponType, rarity, scale;
        int32_t defLevel;
        uint32_t characterLevel, level;
        bool monster;
        float scaleFactor, spread, multiplier;
    } cases[] = {
        // A Legendary weapon of definition level 99 uses level 100.
        {ITEM_WEAPON_TYPE_GREATSWORD, ITEM_RARITY_LEGENDARY, ITEM_SCALE_ITEM_LEVEL, 99, 1, 100, false, 1.1f, 0.05f,
         1.0f},
        {ITEM_WEAPON_TYPE_RIFLE, ITEM_RARITY_RARE, ITEM_SCALE_PLAYER_LEVEL, 1, 40, 43, false, 1.15f, 0.1f, 0.90f},
        {ITEM_WEAPON_TYPE_DAGGER, ITEM_RARITY_BASIC, ITEM_SCALE_PLAYER_LEVEL, 1, 40, 40, true, 1.0f, 0.03f, 0.75f},
        {ITEM_WEAPON_TYPE_TOY, ITEM_RARITY_JUNK, ITEM_SCALE_ITEM_LEVEL, 12, 1, 12, false, 1.0f, 0, 0.70f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weaponType);
        ItemTestPtr weapon(CItemTestDef::Weapon(c.weaponType, c.rarity));
        weapon->m_def.m_Level = c.defLevel;
        weapon->m_weapon.m_PowerScale = c.scale;
        // Monsters read a power table of their own; the weapon's scale factor and rarity
        // multiplier then apply in the same way as for players.
        const uint32_t lut = c.monster ? ConstMonsterPowerForLevel(c.level) : ConstPlayerItemPowerForLevel(c.level);
        const float power = float(lut) * c.scaleFactor * c.multiplier;
        // The floats are compared exactly, so the product above must keep the same order of
        // factors as the rule: table value, weapon scale, rarity multiplier.
        EXPECT_EQ(ItemWeaponPower(c.rarity, c.weaponType, c.level, c.monster), power);
        // The spread is a share of the power taken off one end and added to the other, and here
        // both ends are rounded up. A power of 40.5 with spread 0.1 gives 36.45 and 44.55, so the
        // range is 37 to 45. A toy has spread 0, so its two ends are equal.
        const float spread = power * c.spread;
        const ItemStrength expected{MathCeilToInt(power - spread), MathCeilToInt(power + spread)};
        EXPECT_EQ(ItemDefGetWeaponStrength(weapon->Def(), c.characterLevel, c.monster), expected);
    }
    // A power scale of zero means the written range is used unchanged, whatever the character
    // level.
    ItemTestPtr manual(CItemTestDef::Weapon(ITEM_WEAPON_TYPE_AXE));
    manual->m_weapon.m_Power = {{10, 20}};
    EXPECT_EQ(ItemDefGetWeaponStrength(manual->Def(), 50, false), (ItemStrength{10, 20}));
    // The item type is checked first: an armour definition's variant is no weapon record, so
    // nothing may be read from it as one.
    ItemTestPtr coat(CItemTestDef::Armor(ITEM_ARMOR_TYPE_COAT, ITEM_WEIGHT_LIGHT));
    EXPECT_EQ(ItemDefGetWeaponStrength(coat->Def(), 50, false), (ItemStrength{0, 0}));
}

// The power range rounds each end to the nearest whole number (the item
// strength range rounds up); the monster table is its own.
TEST(ConstItem, WeaponPowerRangeRoundsBothEnds) {
    // The level is taken as given, with no rarity bonus added, unlike the strength of a
    // definition. Level 0 is tried as well and must still give a positive power.
    const struct {
        uint32_t weaponType, rarity, level;
        bool monster;
        float spread;
    } cases[] = {
        {ITEM_WEAPON_TYPE_GREATSWORD, ITEM_RARITY_RARE, 80, false, 0.05f},
        {ITEM_WEAPON_TYPE_DAGGER, ITEM_RARITY_BASIC, 12, true, 0.03f},
        {ITEM_WEAPON_TYPE_SWORD, ITEM_RARITY_LEGENDARY, 0, false, 0.05f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weaponType);
        const float power = ItemWeaponPower(c.rarity, c.weaponType, c.level, c.monster);
        // Guards the comparison below: with a power of 0 both sides would be {0, 0} and the
        // rounding would go unchecked.
        ASSERT_GT(power, 0.0f);
        // A power of 40.5 with spread 0.05 gives 38.475 and 42.525, so 38 to 43 here; rounding up
        // would make the lower end 39.
        const ItemStrength expected{MathRoundToInt(power - power * c.spread), MathRoundToInt(power + power * c.spread)};
        EXPECT_EQ(ItemWeaponPowerRange(c.weaponType, c.rarity, c.level, c.monster), expected);
    }
    // Shows that the monster flag is passed on to the power lookup; if it were dropped, the two
    // ranges would be equal.
    EXPECT_NE(ItemWeaponPowerRange(ITEM_WEAPON_TYPE_SWORD, ITEM_RARITY_RARE, 40, true),
              ItemWeaponPowerRange(ITEM_WEAPON_TYPE_SWORD, ITEM_RARITY_RARE, 40, false));
    // ITEM_WEAPON_TYPES and ITEM_RARITIES are the first values past their tables, so an off-by-one
    // bound check would show up here. The catcher is there for the reports these calls make.
    CLogCatcher log;
    EXPECT_EQ(ItemWeaponPowerRange(ITEM_WEAPON_TYPES, ITEM_RARITY_RARE, 40, false), (ItemStrength{0, 0}));
    EXPECT_EQ(ItemWeaponPowerRange(ITEM_WEAPON_TYPE_SWORD, ITEM_RARITIES, 40, false), (ItemStrength{0, 0}));
}

TEST(ConstItem, AttributeAdjustmentBySharePerType) {
    // A greatsword's share is 0.16, twice that of the one-handed sword at the same level and
    // rarity. Food has share 0 and so gets no bonus, although it is Legendary.
    ItemTestPtr coat(CItemTestDef::Armor(ITEM_ARMOR_TYPE_COAT, ITEM_WEIGHT_LIGHT, ITEM_RARITY_EXOTIC));
    ItemTestPtr greatsword(CItemTestDef::Weapon(ITEM_WEAPON_TYPE_GREATSWORD, ITEM_RARITY_RARE));
    ItemTestPtr sword(CItemTestDef::Weapon(ITEM_WEAPON_TYPE_SWORD, ITEM_RARITY_RARE));
    CItemTestDef back(ITEM_TYPE_BACK, ITEM_RARITY_JUNK);
    CItemTestDef amulet(ITEM_TYPE_TRINKET, ITEM_RARITY_LEGENDARY);
    amulet.m_trinket.m_Type = ITEM_TRINKET_TYPE_AMULET;
    CItemTestDef food(ITEM_TYPE_CONSUMABLE, ITEM_RARITY_LEGENDARY);
    // The level column is the definition level with the rarity bonus: Exotic 80 reads 84, Rare 40
    // reads 43, Legendary 50 reads 55, and Legendary 98 would be 103 but is capped at 100.
    const struct {
        const CItemTestDef* item;
        int32_t defLevel;
        uint32_t level;  // raised by the rarity
        float multiplier, share;
    } cases[] = {
        {coat.get(), 80, 84, 1.0f, 0.09f},      {greatsword.get(), 40, 43, 0.90f, 0.16f},
        {sword.get(), 40, 43, 0.90f, 0.08f},    {&back, 20, 20, 0.70f, 0.02f},
        {&amulet, 98, 100, 1.0f, 0.08f},        {&food, 50, 55, 1.0f, 0},
    };
    for (const auto& c : cases) {
        // The cast is well defined because the objects themselves aren't const, only the table's
        // view of them.
        const_cast<CItemTestDef*>(c.item)->m_def.m_Level = c.defLevel;
        // Multiplier and share are multiplied first, as the parentheses say, because the result is
        // compared exactly and another grouping could differ in the last bit.
        const float expected = (c.multiplier * c.share) * float(ConstItemUpgradeAttributeBaseForLevel(c.level));
        EXPECT_EQ(ItemDefGetAttributeAdjustment(c.item->Def()), expected) << c.level;
    }
}

TEST(ConstItem, AttributesAddTheItemsAndTheUpgradesBonuses) {
    // The coat brings one upgrade of its own and the rune a second. The applied list mixes a good
    // bonus, an attribute past the array and a negative bonus, to show that a bad entry is skipped
    // and the entries after it are still looked at.
    ItemTestPtr coat(CItemTestDef::Armor(ITEM_ARMOR_TYPE_COAT, ITEM_WEIGHT_LIGHT, ITEM_RARITY_EXOTIC));
    coat->m_def.m_Level = 80;
    CItemTestUpgrade own({{1, 2.0f}});
    coat->m_armor.m_Upgrade.m_ptr = &own.m_def;
    CItemTestUpgrade applied({{2, 3.0f}, {9, 1.0f}, {3, -1e9f}});
    CItemTestDef rune(ITEM_TYPE_UPGRADE_COMPONENT);
    rune.m_component.m_Upgrade.m_ptr = &applied.m_def;

    // One factor serves both upgrades: it comes from the coat, and the rune's own level and rarity
    // play no part.
    const float factor = ItemDefGetAttributeAdjustment(coat->Def());
    // With a factor of 0 the expected values would equal the starting ones, and the huge negative
    // bonus would become 0 and no longer be out of range.
    ASSERT_GT(factor, 0);
    // Attribute 1 starts at 5 to show that bonuses are added to what the caller holds; the
    // function doesn't clear the array first.
    uint32_t values[ITEM_ATTRIBUTES] = {0, 5, 0, 0, 0, 0, 0, 0};
    CLogCatcher log;
    ItemDefAddAttributes(coat->Def(), rune.Def(), values, ITEM_ATTRIBUTES);
    EXPECT_EQ(values[1], 5 + MathRoundToUnsigned(2.0f * factor));
    EXPECT_EQ(values[2], MathRoundToUnsigned(3.0f * factor));
    EXPECT_EQ(values[3], 0u);  // a bonus out of all measure is left out
    // The whole list is compared, so nothing else may be reported. The order follows the upgrade's
    // own order of bonuses, with attribute 9 ahead of attribute 3.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"Item rules: attribute < valueCount (value 9)",
                                           u"Item rules: attribute bonus within 0 .. 0x3FFFFF (value 3)"}));
}

// ---------------------------------------------------------------------------
// Coins.

TEST(ConstItem, CoinValueByLevelRarityAndType) {
    // The value is the table entry for the level times a rarity multiplier times a factor of the
    // kind of item, rounded up. For a table entry of 101 the Basic ore gives 101 * 0.5 * 0.25 =
    // 12.625, so 13 coins. A bundle has factor 0 and is worth nothing although it is a weapon.
    ItemTestPtr coat(CItemTestDef::Armor(ITEM_ARMOR_TYPE_COAT, ITEM_WEIGHT_LIGHT, ITEM_RARITY_RARE));
    ItemTestPtr hammer(CItemTestDef::Weapon(ITEM_WEAPON_TYPE_HAMMER, ITEM_RARITY_COMMON));
    ItemTestPtr bundle(CItemTestDef::Weapon(ITEM_WEAPON_TYPE_BUNDLE_SMALL, ITEM_RARITY_COMMON));
    CItemTestDef ring(ITEM_TYPE_TRINKET, ITEM_RARITY_LEGENDARY);
    ring.m_trinket.m_Type = ITEM_TRINKET_TYPE_RING;
    CItemTestDef food(ITEM_TYPE_CONSUMABLE, ITEM_RARITY_JUNK);
    CItemTestDef ore(ITEM_TYPE_CRAFTING_MATERIAL, ITEM_RARITY_BASIC);
    CItemTestDef key(ITEM_TYPE_KEY, ITEM_RARITY_UNCOMMON);
    const struct {
        CItemTestDef* item;
        uint32_t level;
        float multiplier, factor;
    } cases[] = {
        {coat.get(), 80, 3.0f, 1.5f}, {hammer.get(), 30, 1.0f, 1.5f}, {bundle.get(), 30, 1.0f, 0},
        {&ring, 100, 10.0f, 1.5f},    {&food, 5, 0.3f, 0.5f},         {&ore, 60, 0.5f, 0.25f},
        {&key, 12, 2.0f, 1.0f},
    };
    for (const auto& c : cases) {
        // The gold scale makes ItemDefGetValue work from the definition's level, and both calls
        // must then agree. The level isn't raised by rarity here: the Rare coat of level 80 reads
        // entry 80, where its defence would read 83.
        c.item->m_def.m_GoldScale = ITEM_SCALE_ITEM_LEVEL;
        c.item->m_def.m_Level = int32_t(c.level);
        const uint32_t expected =
            uint32_t(MathCeilToInt(float(ConstItemCoinValueForLevel(c.level)) * c.multiplier * c.factor));
        EXPECT_EQ(ItemDefGetCoinValue(c.item->Def(), c.level), expected) << c.level;
        EXPECT_EQ(ItemDefGetValue(c.item->Def()), expected) << c.level;
    }
    // Without a gold scale the written value is used unchanged, so neither level nor rarity alters
    // the 77.
    CItemTestDef fixed(ITEM_TYPE_TROPHY);
    fixed.m_def.m_Value = 77;
    EXPECT_EQ(ItemDefGetValue(fixed.Def()), 77u);
    EXPECT_EQ(ItemDefGetSellValue(fixed.Def()), 77u);
    // The flag acts on the sell value alone, so an item can have a value and still sell for
    // nothing, as the cape of the demonstration content does at 12 coins.
    fixed.m_def.m_Flags = ITEM_FLAG_NO_SELL;
    EXPECT_EQ(ItemDefGetSellValue(fixed.Def()), 0u);
    fixed.m_def.m_Value = -5;  // a negative written value sells for nothing
    EXPECT_EQ(ItemDefGetValue(fixed.Def()), 0u);
}

TEST(ConstItem, CoinsTextNamesTheCoinsPresent) {
    CContentTestThreadContext thread;  // the text pool
    // A silver is 100 coins and a gold 10000, so 1234567 splits into 123 gold, 45 silver and 67
    // copper. The text is picked by which parts are not zero: 10100 has gold and silver but no
    // copper and takes 190954. No coins at all takes the copper text with 0.
    const struct {
        uint32_t coins, textId, copper, silver, gold;
    } cases[] = {
        {0, 190949, 0, 0, 0},         {7, 190949, 7, 0, 0},         {300, 190950, 0, 3, 0},
        {305, 190951, 5, 3, 0},       {20000, 190952, 0, 0, 2},     {10001, 190953, 1, 0, 1},
        {10100, 190954, 0, 1, 1},     {1234567, 190955, 67, 45, 123},
    };
    for (const auto& c : cases) {
        // The arguments are pairs of a number and its value, closed by a single 0. All three coin
        // counts are passed for each text, including those that are 0.
        const std::u16string expected = TextFormat(c.textId, 1, c.copper, 2, c.silver, 3, c.gold, 0);
        EXPECT_EQ(std::u16string(ItemConstGetCoinsText(c.coins)), expected) << c.coins;
    }
}

// ---------------------------------------------------------------------------
// Kinds, uses and restrictions.

TEST(ConstItem, KindsPerItem) {
    // Boxes and gizmos stack only when bit 0 of their own record's flags is set, so each comes
    // both with and without it. A salvage kit is recognised by the type inside the gizmo or tool
    // record, so a plain gizmo and a plain tool stand beside the two kits.
    CItemTestDef food(ITEM_TYPE_CONSUMABLE);
    food.m_consumable.m_Type = ITEM_CONSUMABLE_TYPE_FOOD;
    CItemTestDef box(ITEM_TYPE_CONTAINER), stackBox(ITEM_TYPE_CONTAINER);
    stackBox.m_container.m_Flags = 1;
    CItemTestDef gizmo(ITEM_TYPE_GIZMO), kit(ITEM_TYPE_GIZMO), stackGizmo(ITEM_TYPE_GIZMO);
    kit.m_gizmo.m_Type = ITEM_GIZMO_TYPE_SALVAGE;
    stackGizmo.m_gizmo.m_Flags = 1;
    CItemTestDef tool(ITEM_TYPE_TOOL), salvageTool(ITEM_TYPE_TOOL);
    salvageTool.m_tool.m_Type = ITEM_TOOL_TYPE_SALVAGE;
    CItemTestDef key(ITEM_TYPE_KEY), trophy(ITEM_TYPE_TROPHY), ore(ITEM_TYPE_CRAFTING_MATERIAL);
    CItemTestDef rune(ITEM_TYPE_UPGRADE_COMPONENT), deck(ITEM_TYPE_MINI_DECK), back(ITEM_TYPE_BACK);
    ItemTestPtr coat(CItemTestDef::Armor(ITEM_ARMOR_TYPE_COAT, ITEM_WEIGHT_LIGHT));
    ItemTestPtr torch(CItemTestDef::Weapon(ITEM_WEAPON_TYPE_BUNDLE_SMALL));
    ItemTestPtr boulder(CItemTestDef::Weapon(ITEM_WEAPON_TYPE_BUNDLE_LARGE));
    ItemTestPtr staff(CItemTestDef::Weapon(ITEM_WEAPON_TYPE_STAFF));
    // Armour, back items and weapons can be transmuted, bundles included; the other kinds listed
    // answer NOT_TRANSMUTABLE. Bundles are weapons by type and do not stack.
    const struct {
        const char* name;
        const CItemTestDef* item;
        bool stackable, bundle, salvageKit;
        uint32_t transmute;
    } cases[] = {
        {"food", &food, true, false, false, TRANSMUTABILITY_NOT_TRANSMUTABLE},
        {"box", &box, false, false, false, TRANSMUTABILITY_NOT_TRANSMUTABLE},
        {"stacking box", &stackBox, true, false, false, TRANSMUTABILITY_NOT_TRANSMUTABLE},
        {"gizmo", &gizmo, false, false, false, TRANSMUTABILITY_NOT_TRANSMUTABLE},
        {"salvage kit", &kit, false, false, true, TRANSMUTABILITY_NOT_TRANSMUTABLE},
        {"stacking gizmo", &stackGizmo, true, false, false, TRANSMUTABILITY_NOT_TRANSMUTABLE},
        {"tool", &tool, false, false, false, TRANSMUTABILITY_NOT_TRANSMUTABLE},
        {"salvage tool", &salvageTool, false, false, true, TRANSMUTABILITY_NOT_TRANSMUTABLE},
        {"key", &key, true, false, false, TRANSMUTABILITY_NOT_TRANSMUTABLE},
        {"trophy", &trophy, true, false, false, TRANSMUTABILITY_NOT_TRANSMUTABLE},
        {"ore", &ore, true, false, false, TRANSMUTABILITY_NOT_TRANSMUTABLE},
        {"rune", &rune, true, false, false, TRANSMUTABILITY_NOT_TRANSMUTABLE},
        {"deck", &deck, false, false, false, TRANSMUTABILITY_NOT_TRANSMUTABLE},
        {"back", &back, false, false, false, TRANSMUTABILITY_GOOD},
        {"coat", coat.get(), false, false, false, TRANSMUTABILITY_GOOD},
        {"torch", torch.get(), false, true, false, TRANSMUTABILITY_GOOD},
        {"boulder", boulder.get(), false, true, false, TRANSMUTABILITY_GOOD},
        {"staff", staff.get(), false, false, false, TRANSMUTABILITY_GOOD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ItemDefIsStackable(c.item->Def()), c.stackable);
        EXPECT_EQ(ItemDefIsBundle(c.item->Def()), c.bundle);
        EXPECT_EQ(ItemIsSalvageItem(c.item->Def()), c.salvageKit);
        EXPECT_EQ(ItemDefCanTransmute(c.item->Def()), c.transmute);
    }
    EXPECT_TRUE(ItemDefIsConsumableType(food.Def(), ITEM_CONSUMABLE_TYPE_FOOD));
    EXPECT_FALSE(ItemDefIsConsumableType(food.Def(), ITEM_CONSUMABLE_TYPE_UNLOCK));
    // A key isn't a consumable and has no record, so the answer must be no even for type 0, before
    // anything is read through its null variant.
    EXPECT_FALSE(ItemDefIsConsumableType(key.Def(), 0));

    // Indexed by the weapon type value. If a weapon type is added at the end, its entry here is
    // false until it is written in, as missing initialisers are zero.
    const bool twoHanded[ITEM_WEAPON_TYPES] = {false, true,  true,  true,  false, false, true,  false,
                                               false, true,  true,  false, true,  false, false, false,
                                               false, false, true,  true,  true,  true,  false};
    for (uint32_t type = 0; type < ITEM_WEAPON_TYPES; ++type)
        EXPECT_EQ(ItemWeaponTypeIsTwoHanded(type), twoHanded[type]) << type;
}

TEST(ConstItem, UsesOfGatheringToolsAndTools) {
    // A gathering tool with bit 0 of its flags set doesn't count uses, so its charges of 5 must
    // not show. A tool counts them even when its written number is negative: it answers true with
    // 0 uses, which is not the same as the bag's false with 0.
    CItemTestDef pick(ITEM_TYPE_GATHERING), unlimited(ITEM_TYPE_GATHERING), tool(ITEM_TYPE_TOOL), bag(ITEM_TYPE_BAG);
    pick.m_gathering.m_Charges = 5;
    unlimited.m_gathering.m_Charges = 5;
    unlimited.m_gathering.m_Flags = 1;
    tool.m_tool.m_Charges = -3;  // a negative count reads 0
    const struct {
        const CItemTestDef* item;
        bool counted;
        uint32_t uses;
    } cases[] = {{&pick, true, 5}, {&unlimited, false, 0}, {&tool, true, 0}, {&bag, false, 0}};
    for (const auto& c : cases) {
        // Starts at 99 so that a call which answers false without writing 0 would be caught.
        uint32_t uses = 99;
        EXPECT_EQ(ItemDefGetUses(c.item->Def(), &uses), c.counted);
        EXPECT_EQ(uses, c.uses);
    }
    // A null output pointer is the caller's fault, so it asserts and answers false, although the
    // pick does count its uses.
    CAssertCatcher asserts;
    EXPECT_FALSE(ItemDefGetUses(pick.Def(), nullptr));
    EXPECT_TRUE(asserts.Saw("uses"));
}

TEST(ConstItem, RestrictionsByProfessionRaceAndSex) {
    // Each rule looks at its own part of the word, and no bits there means no restriction. That is
    // tested before the argument: race 40 passes without a report when only the sex bits are set.
    // Otherwise the value's bit decides: race 2 is bit 4 (0x0010), female is bit 0 and male bit 1.
    // Sex 2 is a valid value without a bit, so it is refused silently, while 3 is refused with a
    // report.
    const struct {
        uint32_t flags;
        std::function<bool(const IItemDef*)> rule;
        bool allowed;
        const char16_t* report;
    } cases[] = {
        {0, [](const IItemDef* d) { return ItemDefAllowsProfession(d, 12); }, true, nullptr},
        {0x4000, [](const IItemDef* d) { return ItemDefAllowsProfession(d, 2); }, true, nullptr},
        {0x4000, [](const IItemDef* d) { return ItemDefAllowsProfession(d, 1); }, false, nullptr},
        {0x4000, [](const IItemDef* d) { return ItemDefAllowsProfession(d, 9); }, false,
         u"Item rules: No valid case for switch variable 'profession' (value 9)"},
        {0x4000, [](const IItemDef* d) { return ItemDefAllowsProfession(d, 0); }, false,
         u"Item rules: No valid case for switch variable 'profession' (value 0)"},
        {0x0003, [](const IItemDef* d) { return ItemDefAllowsRace(d, 40); }, true, nullptr},
        {0x0010, [](const IItemDef* d) { return ItemDefAllowsRace(d, 2); }, true, nullptr},
        {0x0010, [](const IItemDef* d) { return ItemDefAllowsRace(d, 0); }, false, nullptr},
        {0x0010, [](const IItemDef* d) { return ItemDefAllowsRace(d, 5); }, false,
         u"Item rules: No valid case for switch variable 'race' (value 5)"},
        {0x7F80, [](const IItemDef* d) { return ItemDefAllowsSex(d, 7); }, true, nullptr},
        {0x0001, [](const IItemDef* d) { return ItemDefAllowsSex(d, 1); }, true, nullptr},
        {0x0001, [](const IItemDef* d) { return ItemDefAllowsSex(d, 0); }, false, nullptr},
        {0x0002, [](const IItemDef* d) { return ItemDefAllowsSex(d, 0); }, true, nullptr},
        {0x0001, [](const IItemDef* d) { return ItemDefAllowsSex(d, 2); }, false, nullptr},  // no report
        {0x0001, [](const IItemDef* d) { return ItemDefAllowsSex(d, 3); }, false,
         u"Item rules: No valid case for switch variable 'sex' (value 3)"},
    };
    for (const auto& c : cases) {
        CItemTestDef item(ITEM_TYPE_ARMOR);
        item.m_def.m_RestrictionFlags = c.flags;
        CLogCatcher log;
        EXPECT_EQ(c.rule(item.Def()), c.allowed) << std::hex << c.flags;
        // Compares the full list of errors, so a row without a report also proves that the rule
        // stayed silent.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  c.report ? std::vector<std::u16string>{c.report} : std::vector<std::u16string>{});
    }
    // Each profession has its own bit.
    const uint32_t bits[] = {9, 14, 7, 12, 13, 8, 10, 11};
    // The bits don't follow the order of the professions: profession 3 has bit 7, the lowest, and
    // profession 2 has bit 14, the highest. With one bit set, exactly one of the eight may pass,
    // which also catches two professions sharing a bit.
    for (uint32_t profession = 1; profession <= 8; ++profession) {
        CItemTestDef item(ITEM_TYPE_ARMOR);
        item.m_def.m_RestrictionFlags = 1u << bits[profession - 1];
        for (uint32_t other = 1; other <= 8; ++other)
            EXPECT_EQ(ItemDefAllowsProfession(item.Def(), other), other == profession) << profession << other;
    }
}

TEST(ConstItem, TradingAndSoulbinding) {
    // Trading is refused by the no-trade flag, by the PvP flag and by the bag's restriction bit.
    // Binding is a separate answer: the no-trade weapon binds though it is Basic, armour binds at
    // Uncommon but not at Common, and a tool of three uses binds at Basic while a tool of one use
    // doesn't even at Exotic.
    const struct {
        const char* name;
        uint32_t type, flags, restriction, rarity;
        int32_t charges;
        bool tradable, soulbinds;
    } cases[] = {
        {"plain armour", ITEM_TYPE_ARMOR, 0, 0, ITEM_RARITY_COMMON, 0, true, false},
        {"fine armour", ITEM_TYPE_ARMOR, 0, 0, ITEM_RARITY_UNCOMMON, 0, true, true},
        {"no trade", ITEM_TYPE_WEAPON, ITEM_FLAG_NO_TRADE, 0, ITEM_RARITY_BASIC, 0, false, true},
        {"pvp only", ITEM_TYPE_BACK, ITEM_FLAG_PVP_ONLY, 0, ITEM_RARITY_EXOTIC, 0, false, false},
        {"restricted", ITEM_TYPE_BAG, 0, 0x10, ITEM_RARITY_EXOTIC, 0, false, false},
        {"tool of three uses", ITEM_TYPE_TOOL, 0, 0, ITEM_RARITY_BASIC, 3, true, true},
        {"tool of one use", ITEM_TYPE_TOOL, 0, 0, ITEM_RARITY_EXOTIC, 1, true, false},
        {"used-up rare tool", ITEM_TYPE_TOOL, 0, 0, ITEM_RARITY_RARE, 0, true, true},
        {"consumable", ITEM_TYPE_CONSUMABLE, ITEM_FLAG_NO_TRADE, 0, ITEM_RARITY_EXOTIC, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CItemTestDef item(c.type, c.rarity);
        item.m_def.m_Flags = c.flags;
        item.m_def.m_RestrictionFlags = c.restriction;
        // Set for every row, but it counts only where the type is a tool, because the variants of
        // the other types don't point at this record.
        item.m_tool.m_Charges = c.charges;
        EXPECT_EQ(ItemDefIsTradable(item.Def()), c.tradable);
        EXPECT_EQ(ItemDefSoulbindsOnUse(item.Def()), c.soulbinds);
    }
}

// ---------------------------------------------------------------------------
// Upgrades and transmutation.

TEST(ConstItem, UpgradesFitByFlagsLevelAndCompetitiveFlag) {
    // The upgrade's flags say what it fits: 0x10 an axe, 0x80000 a sword, 0x1 heavy and 0x2 light
    // armour, 0x8 back items and trinkets. Polearms, clothing and keys are refused even with bits
    // 0 to 22 all set, so they have no bit of their own.
    ItemTestPtr axe(CItemTestDef::Weapon(ITEM_WEAPON_TYPE_AXE));
    ItemTestPtr polearm(CItemTestDef::Weapon(ITEM_WEAPON_TYPE_POLEARM));
    ItemTestPtr light(CItemTestDef::Armor(ITEM_ARMOR_TYPE_GLOVES, ITEM_WEIGHT_LIGHT));
    ItemTestPtr heavy(CItemTestDef::Armor(ITEM_ARMOR_TYPE_GLOVES, ITEM_WEIGHT_HEAVY));
    ItemTestPtr clothing(CItemTestDef::Armor(ITEM_ARMOR_TYPE_GLOVES, ITEM_WEIGHT_CLOTHING));
    CItemTestDef back(ITEM_TYPE_BACK), ring(ITEM_TYPE_TRINKET), key(ITEM_TYPE_KEY);
    // The two levels are restriction levels, not definition levels, and the item's must be at
    // least the upgrade's: 70 on 80 fits, 70 on 60 doesn't. A competitive upgrade needs a
    // competitive item.
    const struct {
        const char* name;
        CItemTestDef* item;
        uint32_t upgradeFlags;
        int32_t itemLevel, upgradeLevel;
        uint32_t itemFlags, upgradeDefFlags;
        bool fits;
    } cases[] = {
        {"axe", axe.get(), 0x10, 80, 80, 0, 0, true},
        {"axe of a higher level", axe.get(), 0x10, 80, 70, 0, 0, true},
        {"upgrade above the item", axe.get(), 0x10, 60, 70, 0, 0, false},
        {"not upgradeable", axe.get(), 0x10, 80, 80, ITEM_FLAG_NOT_UPGRADEABLE, 0, false},
        {"competitive upgrade", axe.get(), 0x10, 80, 80, 0, ITEM_FLAG_PVP_ONLY, false},
        {"both competitive", axe.get(), 0x10, 80, 80, ITEM_FLAG_PVP_ONLY, ITEM_FLAG_PVP_ONLY, true},
        {"sword upgrade on axe", axe.get(), 0x80000, 80, 80, 0, 0, false},
        {"polearm", polearm.get(), 0x7FFFFF, 80, 80, 0, 0, false},
        {"light armour", light.get(), 0x2, 80, 80, 0, 0, true},
        {"heavy armour", heavy.get(), 0x2, 80, 80, 0, 0, false},
        {"heavy armour, heavy rune", heavy.get(), 0x1, 80, 80, 0, 0, true},
        {"clothing", clothing.get(), 0x7FFFFF, 80, 80, 0, 0, false},
        {"back", &back, 0x8, 80, 80, 0, 0, true},
        {"ring", &ring, 0x8, 80, 80, 0, 0, true},
        {"key", &key, 0x7FFFFF, 80, 80, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh upgrade is made per row, but the items are shared between rows, so the item's
        // level and flags are written every time below; otherwise the not-upgradeable flag of one
        // axe row would carry over to the next.
        CItemTestDef upgrade(ITEM_TYPE_UPGRADE_COMPONENT);
        upgrade.m_component.m_Flags = c.upgradeFlags;
        upgrade.m_def.m_RestrictionLevel = c.upgradeLevel;
        upgrade.m_def.m_Flags = c.upgradeDefFlags;
        c.item->m_def.m_RestrictionLevel = c.itemLevel;
        c.item->m_def.m_Flags = c.itemFlags;
        EXPECT_EQ(ItemCanApplyUpgrade(c.item->Def(), upgrade.Def()), c.fits);
    }
    // The upgrade is compared by address: the rule hands back the definition the record points at.
    // A key has no upgrade field and gives null.
    CItemUpgradeDef sigil{};
    axe->m_weapon.m_Upgrade.m_ptr = &sigil;
    EXPECT_EQ(ItemDefGetDefaultUpgrade(axe->Def()), &sigil);
    EXPECT_EQ(ItemDefGetDefaultUpgrade(key.Def()), nullptr);
}

TEST(ConstItem, TransmutabilityOfPairs) {
    // Two light coats with equal contents are still two items. Sameness is decided by which
    // definition it is, so this pair is GOOD while a sword paired with itself is SAME_ITEM.
    ItemTestPtr lightCoat(CItemTestDef::Armor(ITEM_ARMOR_TYPE_COAT, ITEM_WEIGHT_LIGHT));
    ItemTestPtr lightCoat2(CItemTestDef::Armor(ITEM_ARMOR_TYPE_COAT, ITEM_WEIGHT_LIGHT));
    ItemTestPtr heavyCoat(CItemTestDef::Armor(ITEM_ARMOR_TYPE_COAT, ITEM_WEIGHT_HEAVY));
    ItemTestPtr heavyBoots(CItemTestDef::Armor(ITEM_ARMOR_TYPE_BOOTS, ITEM_WEIGHT_HEAVY));
    ItemTestPtr sword(CItemTestDef::Weapon(ITEM_WEAPON_TYPE_SWORD));
    ItemTestPtr axe(CItemTestDef::Weapon(ITEM_WEAPON_TYPE_AXE));
    ItemTestPtr pvpSword(CItemTestDef::Weapon(ITEM_WEAPON_TYPE_SWORD));
    pvpSword->m_def.m_Flags = ITEM_FLAG_PVP_ONLY;
    CItemTestDef back(ITEM_TYPE_BACK), back2(ITEM_TYPE_BACK), ring(ITEM_TYPE_TRINKET), ring2(ITEM_TYPE_TRINKET);
    CItemTestDef skin(ITEM_TYPE_CONSUMABLE);
    skin.m_consumable.m_Type = ITEM_CONSUMABLE_TYPE_TRANSMUTATION;
    // A transmutation consumable has two levels of variant: the definition leads to the consumable
    // record, and that one leads to the transmutation record naming the skin's item. Both links
    // and the type must be set before the skin can be followed.
    skin.m_consumable.m_Variant = &skin.m_transmutation;
    skin.m_transmutation.m_ItemSkin.m_ptr = &lightCoat->m_def;
    // The rows differ in one respect each, so one reason is expected. Coat and boots are both
    // heavy, to keep the weight reason out. A skin is judged as the item it shows, which is why
    // the skin of the light coat paired with that coat is the same item. Trinkets can't be
    // transmuted even in a pair of distinct definitions.
    const struct {
        const char* name;
        const CItemTestDef* a;
        const CItemTestDef* b;
        uint32_t result;
    } cases[] = {
        {"two light coats", lightCoat.get(), lightCoat2.get(), TRANSMUTABILITY_GOOD},
        {"light and heavy coat", lightCoat.get(), heavyCoat.get(), TRANSMUTABILITY_WEIGHT_MISMATCH},
        {"coat and boots", heavyCoat.get(), heavyBoots.get(), TRANSMUTABILITY_SUBTYPE_MISMATCH},
        {"coat and weapon", lightCoat.get(), sword.get(), TRANSMUTABILITY_TYPE_MISMATCH},
        {"sword and axe", sword.get(), axe.get(), TRANSMUTABILITY_SUBTYPE_MISMATCH},
        {"competitive sword", sword.get(), pvpSword.get(), TRANSMUTABILITY_PVP_MISMATCH},
        {"the same sword", sword.get(), sword.get(), TRANSMUTABILITY_SAME_ITEM},
        {"two backs", &back, &back2, TRANSMUTABILITY_GOOD},
        {"two rings", &ring, &ring2, TRANSMUTABILITY_NOT_TRANSMUTABLE},
        {"a skin of the coat", &skin, lightCoat.get(), TRANSMUTABILITY_SAME_ITEM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ItemDefGetTransmutability(c.a->Def(), c.b->Def()), c.result);
    }
    EXPECT_TRUE(ItemDefIsTransmutationSkin(skin.Def()));
    EXPECT_FALSE(ItemDefIsTransmutationSkin(back.Def()));
}

TEST(ConstItem, TransmuteSelection) {
    ItemTestPtr a(CItemTestDef::Weapon(ITEM_WEAPON_TYPE_AXE));
    ItemTestPtr b(CItemTestDef::Weapon(ITEM_WEAPON_TYPE_AXE));
    ItemTestPtr other(CItemTestDef::Weapon(ITEM_WEAPON_TYPE_AXE));
    CItemTestDef axeRune(ITEM_TYPE_UPGRADE_COMPONENT), swordRune(ITEM_TYPE_UPGRADE_COMPONENT);
    // Same flag bits as in the upgrade test: the first rune fits the axes used here, the second
    // fits a sword.
    axeRune.m_component.m_Flags = 0x10;
    swordRune.m_component.m_Flags = 0x80000;
    const IItemDef* const A = a->Def();
    const IItemDef* const B = b->Def();
    // A missing item or result is an invalid selection, and with two different items the result
    // must be one of them. With the same item twice, the result decides: that item again is
    // SAME_ITEM, another one is GOOD. The sword rune is refused when the result is A, but accepted
    // when the result is B.
    const struct {
        const IItemDef *a, *b, *result, *upgrade;
        uint32_t expected;
    } cases[] = {
        {nullptr, B, A, nullptr, TRANSMUTABILITY_INVALID_SELECTION},
        {A, B, nullptr, nullptr, TRANSMUTABILITY_INVALID_SELECTION},
        {A, A, A, nullptr, TRANSMUTABILITY_SAME_ITEM},
        {A, B, other->Def(), nullptr, TRANSMUTABILITY_INVALID_SELECTION},
        {A, B, A, swordRune.Def(), TRANSMUTABILITY_UPGRADE_MISMATCH},
        {A, B, A, axeRune.Def(), TRANSMUTABILITY_GOOD},
        {A, B, B, swordRune.Def(), TRANSMUTABILITY_GOOD},  // the upgrade stays on B
        {A, A, other->Def(), nullptr, TRANSMUTABILITY_GOOD},
    };
    // Counts by index because the rows carry no name; the number is printed when a row fails.
    for (size_t index = 0; index < std::size(cases); ++index) {
        const auto& c = cases[index];
        EXPECT_EQ(ItemConstGetTransmuteSelection(c.a, c.b, c.result, c.upgrade), c.expected) << index;
    }
}

TEST(ConstItem, TransmutabilityTextOfTheFirstReason) {
    CContentTestThreadContext thread;  // the text pool
    // When several bits are set, one text is chosen by a fixed order: same item comes before type
    // mismatch, type before PvP, subtype before weight. A PvP mismatch alone has no text of its
    // own; it is logged and takes the text of NOT_TRANSMUTABLE.
    const struct {
        uint32_t result, textId;
        bool reported;
    } cases[] = {
        {TRANSMUTABILITY_GOOD, 48140, false},
        {TRANSMUTABILITY_SAME_ITEM | TRANSMUTABILITY_TYPE_MISMATCH, 49296, false},
        {TRANSMUTABILITY_NOT_TRANSMUTABLE, 49065, false},
        {TRANSMUTABILITY_TYPE_MISMATCH | TRANSMUTABILITY_PVP_MISMATCH, 49094, false},
        {TRANSMUTABILITY_SUBTYPE_MISMATCH | TRANSMUTABILITY_WEIGHT_MISMATCH, 48949, false},
        {TRANSMUTABILITY_WEIGHT_MISMATCH, 47232, false},
        {TRANSMUTABILITY_INVALID_SELECTION, 47420, false},
        {TRANSMUTABILITY_UPGRADE_MISMATCH, 308796, false},
        {TRANSMUTABILITY_PVP_MISMATCH, 49065, true},
    };
    for (const auto& c : cases) {
        CLogCatcher log;
        EXPECT_EQ(std::u16string(ItemConstGetTransmutabilityText(c.result)), std::u16string(TextGetCoded(c.textId)))
            << c.result;
        // Checked in both directions: the error must appear for the PvP row and must be absent for
        // the others.
        EXPECT_EQ(log.Saw(LOG_SEVERITY_ERROR, u"Invalid TransmutabilityFlag"), c.reported) << c.result;
    }
}

// ---------------------------------------------------------------------------
// Colours.

TEST(ConstItem, RarityColoursOfBothSetsAndSkins) {
    // Both lists are indexed by rarity, from Junk to Legendary. In set 1 Junk and Basic share one
    // grey, while set 0 gives Basic white, so rarity 1 tells the two sets apart.
    const char16_t* const set0[] = {u"#A9A9A9", u"#FFFFFF", u"#4F9DFE", u"#2DC50E",
                                    u"#FFE51F", u"#FDA500", u"#DD2222"};
    const char16_t* const set1[] = {u"#A9A9A9", u"#A9A9A9", u"#87B2E7", u"#7DB373",
                                    u"#DDD27F", u"#E6BA68", u"#CF5E5E"};
    // The skin's own rarity stays Basic. The loop shows that a skinned item's colour depends on
    // the set alone, as it is the same for all rarities of the item.
    CItemTestDef skin(ITEM_TYPE_CONSUMABLE);
    for (uint32_t rarity = 0; rarity < ITEM_RARITIES; ++rarity) {
        CItemTestDef item(ITEM_TYPE_TROPHY, rarity);
        EXPECT_EQ(std::u16string(ItemConstGetRarityColorText(rarity)), set0[rarity]);
        EXPECT_EQ(std::u16string(ItemConstGetItemColorText(item.Def(), nullptr, 0)), set0[rarity]);
        EXPECT_EQ(std::u16string(ItemConstGetItemColorText(item.Def(), nullptr, 1)), set1[rarity]);
        EXPECT_EQ(std::u16string(ItemConstGetItemColorText(item.Def(), skin.Def(), 0)), u"#A02EF7");
        EXPECT_EQ(std::u16string(ItemConstGetItemColorText(item.Def(), skin.Def(), 1)), u"#A973C2");
    }
    // The record keeps blue first, so the channels are checked by name against the text #4F9DFE:
    // red 4F, green 9D, blue FE. Swapped bytes would leave the text right and these numbers wrong.
    const RarityColor& common = ItemConstGetRarityColor(ITEM_RARITY_COMMON);
    EXPECT_EQ(common.red, 0x4F);
    EXPECT_EQ(common.green, 0x9D);
    EXPECT_EQ(common.blue, 0xFE);
    EXPECT_EQ(common.alpha, 255);
}

TEST(ConstItem, DefaultDyeNamesByRaceAndSex) {
    // The number of named channels differs by race and sex: race 4 has one name for sex 0 and two
    // for sex 1, and the rest are null.
    const struct {
        uint32_t race, sex;
        const char16_t* channels[COLOR_SLOTS];
    } cases[] = {
        {0, 0, {u"Blue Rose", u"Sky", u"Abyss", u"Abyss"}},
        {3, 0, {u"Shale", u"Midnight Olive", u"Abyss", u"Abyss"}},
        {4, 0, {u"Green Apple", nullptr, nullptr, nullptr}},
        {1, 1, {u"Peach Tint", u"Abyss", u"Abyss", u"Abyss"}},
        {4, 1, {u"Grass", u"Celery", nullptr, nullptr}},
    };
    for (const auto& c : cases) {
        for (uint32_t channel = 0; channel < COLOR_SLOTS; ++channel) {
            // The name returned is the full content name with its namespace and the word Dye,
            // ready for the lookup by name. A null name is compared as an empty text.
            const char16_t* name = ItemConstGetDefaultColorName(c.race, c.sex, channel);
            const std::u16string expected =
                c.channels[channel] ? u"Kx2.Common.Color.Dye " + std::u16string(c.channels[channel]) : u"";
            EXPECT_EQ(name ? std::u16string(name) : std::u16string(), expected) << c.race << c.sex << channel;
        }
    }
    CLogCatcher log;
    // Race 5 and sex 2 are the first values past the table; each gives null and one error, hence
    // the count of two.
    EXPECT_EQ(ItemConstGetDefaultColorName(5, 0, 0), nullptr);
    EXPECT_EQ(ItemConstGetDefaultColorName(0, 2, 0), nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
}

// The four colour values and the material type of a colour record.
std::vector<float> ConstItemTestMaterial(const CMaterial& material) {
    // The type is turned into a float so that one vector comparison covers all six fields and a
    // failure prints them together; such small whole numbers are exact in a float.
    return {material.m_Brightness, material.m_Contrast, material.m_Hue, material.m_Lightness, material.m_Saturation,
            float(material.m_Type)};
}

// The cloth records of the colours found by name in loaded content (the
// Default record when a colour has no cloth record); a missing colour keeps
// the caller's value.
TEST(ConstItem, DefaultColorsAreFoundInTheContent) {
    CContentTestThreadContext thread;
    CContentTestPacks packs;
    ContentPackSource source = ContentTestSource();
    const std::string sub = "<Namespace Domain='common' Name='Kx2.Common.Sub'/>";
    // The new namespace is put right behind an entry that must already be in the manifest. If that
    // entry were renamed, find would give npos and replace would throw, so the test would fail
    // here and not later with a missing colour.
    source.manifest.replace(source.manifest.find(sub), sub.size(),
                            sub + "<Namespace Domain='common' Name='Kx2.Common.Color'/>");
    source.namespaces.push_back({u"Kx2.Common.Color", CONTENT_DOMAIN_COMMON, ""});
    // Dye Shale lists Leather before Cloth, so taking the first material would give the wrong
    // record. Dye Abyss has no Cloth, and its Default comes after a Metal, so the fallback too
    // must go by type. Dye Midnight Olive is left out on purpose.
    ContentTestSetDocument(&source, u"Kx2.Common.Color",
                           "<ColorDef Name='Dye Shale' DataId='1'>"
                           "<Material Type='Leather' Brightness='1' Contrast='2' Hue='3' Lightness='4' Saturation='5'/>"
                           "<Material Type='Cloth' Brightness='11' Contrast='12' Hue='13' Lightness='14' Saturation='15'/>"
                           "</ColorDef><ColorDef Name='Dye Abyss' DataId='2'>"
                           "<Material Type='Metal' Brightness='6' Contrast='7' Hue='8' Lightness='9' Saturation='10'/>"
                           "<Material Type='Default' Brightness='21' Contrast='22' Hue='23' Lightness='24' Saturation='25'/>"
                           "</ColorDef>");
    packs.Write(source);
    // An assert rather than an expectation, because everything after it works on the loaded
    // context.
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    const CContext* context = CnContextGet();
    ASSERT_NE(context, nullptr);

    // Negative numbers that don't occur in the document, so a channel that was left alone can be
    // told from one that was filled.
    const CMaterial before{-1.0f, -2.0f, -3.0f, -4.0f, -5.0f, 3};
    CMaterial colors[COLOR_SLOTS] = {before, before, before, before};
    CLogCatcher log;
    // The channel order is that of the names for race 3 and sex 0. Two channels share Abyss, and
    // each must receive its own copy of the record.
    ItemConstGetDefaultColors(*context, 3, 0, colors);  // Shale, Midnight Olive, Abyss, Abyss
    // The last number is the material type: 1 for Cloth here, and 0 for Default in the next line.
    const std::vector<float> shaleCloth = {11, 12, 13, 14, 15, 1};
    const std::vector<float> abyssDefault = {21, 22, 23, 24, 25, 0};
    EXPECT_EQ(ConstItemTestMaterial(colors[0]), shaleCloth);
    EXPECT_EQ(ConstItemTestMaterial(colors[1]), ConstItemTestMaterial(before));
    EXPECT_EQ(ConstItemTestMaterial(colors[2]), abyssDefault);
    EXPECT_EQ(ConstItemTestMaterial(colors[3]), abyssDefault);
    // A name that isn't in the content is reported once with its full name, and the channels after
    // it are still filled.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Item rules: colorDef 'Kx2.Common.Color.Dye Midnight Olive' is missing"});
}

// The demonstration packs hold every default dye: each channel with a name
// takes its colour's cloth record, the others keep the caller's record.
TEST(ConstItemDemo, DefaultColorsAreTheDemoDyesClothRecords) {
    CContentTestThreadContext thread;
    const CContentTestBuiltPacks packs(KX_CONTENT_PACK_DEMO_DIR,
                                       std::string(KX_SOURCE_DIR) + "/Apps/ContentPack/Demo/ContentKey.txt");
    ASSERT_TRUE(packs.Loaded());
    const CContext* context = CnContextGet();
    ASSERT_NE(context, nullptr);

    // Brightness, contrast, hue, lightness, saturation and the cloth type.
    using Record = std::vector<float>;
    // Written out by hand rather than read from the content, so a changed dye in the demonstration
    // documents shows up as a failure here.
    const Record abyss = {40, 128, 220, 60, 30, 1}, blueRose = {118, 132, 228, 128, 150, 1},
                 sky = {150, 128, 205, 150, 120, 1}, shale = {100, 120, 210, 110, 20, 1},
                 olive = {70, 130, 75, 90, 80, 1}, greenApple = {140, 128, 95, 140, 160, 1},
                 hotPink = {140, 136, 325, 140, 190, 1}, grass = {120, 128, 105, 120, 150, 1},
                 celery = {150, 128, 80, 150, 100, 1};
    const CMaterial before{-1.0f, -2.0f, -3.0f, -4.0f, -5.0f, 3};
    // What a channel holds when nothing was written to it, used for channels without a name and
    // for a race or sex past the table.
    const Record kept = ConstItemTestMaterial(before);
    // The last two rows lie past the table, with race 5 and sex 2: all four channels keep the
    // caller's record.
    const struct {
        uint32_t race, sex;
        Record channels[COLOR_SLOTS];
    } cases[] = {
        {0, 0, {blueRose, sky, abyss, abyss}},     {3, 0, {shale, olive, abyss, abyss}},
        {4, 0, {greenApple, kept, kept, kept}},    {0, 1, {hotPink, abyss, abyss, abyss}},
        {4, 1, {grass, celery, kept, kept}},       {5, 0, {kept, kept, kept, kept}},
        {0, 2, {kept, kept, kept, kept}},
    };
    for (const auto& c : cases) {
        CMaterial colors[COLOR_SLOTS] = {before, before, before, before};
        CLogCatcher log;
        ItemConstGetDefaultColors(*context, c.race, c.sex, colors);
        for (uint32_t channel = 0; channel < COLOR_SLOTS; ++channel)
            EXPECT_EQ(ConstItemTestMaterial(colors[channel]), c.channels[channel]) << c.race << c.sex << channel;
        const bool inTable = c.race < 5 && c.sex < 2;
        // An empty log for the rows inside the table proves two things: every named dye was found,
        // and a channel without a name is not an error. The two rows outside must report.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).empty(), inTable) << c.race << c.sex;
    }
}

}  // namespace

namespace {

// The demonstration content's starting outfit, read from the pack tool's
// text through the content schema.
TEST(ConstItemDemo, TheStartingOutfitFollowsTheRules) {
    std::string text, error;
    ASSERT_TRUE(ToolReadText((std::string(KX_SOURCE_DIR) + "/Apps/ContentPack/Demo/Demo.txt").c_str(), &text, &error))
        << error;
    ContentPackSource source;
    source.key.assign(32, 0);  // the key file's place; the documents are read plainly here
    ASSERT_TRUE(ContentPackTextRead(text, &source, &error)) << error;
    ContentFixture::CDocuments documents;
    // The items, and the colours the bags name.
    for (const ContentPackNamespaceSource& ns : source.namespaces) {
        if (ns.name == u"Kx2.Common.Item" || ns.name == u"Kx2.Common.Color")
            documents.Add(ns.name, ns.document);
    }
    // Both documents must have been picked up. If a namespace were renamed, the loop above would
    // skip it silently and the lookups below would fail with a less clear cause.
    ASSERT_EQ(documents.names.size(), 2u);
    // The file references the weapons' models are named by.
    for (const std::u16string& file : source.fileRefs)
        documents.fileRefs.push_back(file.c_str());
    // Placed ahead of the parse, since the errors checked below are logged while the documents are
    // read.
    CLogCatcher log;
    std::unique_ptr<CPool> pool = ContentFixture::FixtureParseSchema(documents);
    // The items' document alone: the weapons' skill palettes live in the
    // skills' (the full set's test reads them).
    std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
    // Drops just the lines about missing skill objects, by their exact beginning; an unresolved
    // reference to anything else stays in the list and fails the test.
    std::erase_if(errors, [](const std::u16string& line) {
        return line.starts_with(u"Content: Can't find referenced object 'Kx2.Common.Skill.");
    });
    EXPECT_EQ(errors, std::vector<std::u16string>{});
    // The cast does no checking. The pointers are asserted together below, before any of the items
    // is read, so an unknown name stops the test there.
    auto item = [&](const char16_t* name) {
        return static_cast<const IItemDef*>(
            pool->FindTyped(16, CStrPtr::Make(u"Kx2.Common.Item"), CStrPtr::Make(name)));
    };
    const IItemDef* coat = item(u"Recruit Coat");
    const IItemDef* sword = item(u"Recruit Sword");
    const IItemDef* cape = item(u"Traveler Cape");
    const IItemDef* potion = item(u"Minor Healing Potion");
    ASSERT_TRUE(coat && sword && cape && potion);
    EXPECT_EQ(coat->GetDataId(), 100u);
    // Character level 40 is passed but level 1 is expected: the coat scales by its own level, and
    // Basic rarity adds nothing to it.
    EXPECT_EQ(ItemDefGetDefense(coat, 40),
              ItemDefenseForArmor(ITEM_WEIGHT_LIGHT, ITEM_ARMOR_TYPE_COAT, ITEM_RARITY_BASIC, 1));
    // The sword follows the same path in two visible steps, power first and then the range around
    // it, again at level 1 despite the character level of 40.
    EXPECT_EQ(ItemDefGetWeaponStrength(sword, 40, false),
              ItemWeaponStrengthRange(ITEM_WEAPON_TYPE_SWORD,
                                      ItemWeaponPower(ITEM_RARITY_BASIC, ITEM_WEAPON_TYPE_SWORD, 1, false)));
    EXPECT_TRUE(ItemDefCanTransmute(cape) == TRANSMUTABILITY_GOOD);
    // The cape has a value but sells for nothing, so the two answers must be kept apart wherever a
    // price is shown.
    EXPECT_EQ(ItemDefGetValue(cape), 12u);
    EXPECT_EQ(ItemDefGetSellValue(cape), 0u);
    EXPECT_TRUE(ItemDefIsStackable(potion));
    EXPECT_TRUE(ItemDefIsConsumableType(potion, ITEM_CONSUMABLE_TYPE_GENERIC));
    EXPECT_EQ(ItemDefGetValue(potion), 5u);
}

}  // namespace
