// The shared equipment rules: the slots each item kind fits, the hands and
// paired slots of the weapon sets, the weapon sets per profession and
// level, and the sidekick scaling with its multiplier table.

#include "Game/Char/CharEquip.h"

#include "Core/Basics/MathRound.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/ConstCharTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"
#include "Game/Content/ContentLoadTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

using namespace Content;

namespace {

using CharEquipFits = std::function<bool(uint32_t slot)>;

// Every slot value, one past the slots included, that the rule takes.
std::set<uint32_t> CharEquipTestSlots(const CharEquipFits& fits) {
    // The whole set is returned rather than a yes or no per slot, so comparing it with the
    // expected set catches a slot wrongly accepted as well as one wrongly refused.
    std::set<uint32_t> slots;
    // The inclusive bound also asks for CHAR_EQUIP_SLOTS itself, the value used for "no slot". No
    // expected set holds it, so a rule that accepts it fails its test.
    for (uint32_t slot = 0; slot <= CHAR_EQUIP_SLOTS; ++slot) {
        if (fits(slot))
            slots.insert(slot);
    }
    return slots;
}

// Empty braces zero every field that is not set here. The record is returned by value, so a caller
// keeps it in a local variable and passes its address to the rule.
CItemArmor CharEquipTestArmor(uint32_t type, uint32_t weightClass) {
    CItemArmor armor{};
    armor.m_Type = type;
    armor.m_WeightClass = weightClass;
    return armor;
}

// As for armour, only the type is set and the remaining fields stay zero.
CItemWeapon CharEquipTestWeapon(uint32_t type) {
    CItemWeapon weapon{};
    weapon.m_Type = type;
    return weapon;
}

}  // namespace

// In the rows below, the second set's slot is 6 above the armour slot and the PvP slot 40 above
// it, so boots take 3, 9 and 43. The aquatic helm has 0 and 40 but no second-set slot. Clothing
// shoulders and clothing aquatic helms have no clothing slot, hence their empty sets.
TEST(CharEquipTest, ArmorFitsTheSlotsOfItsPieceAndClothingOnlyTheClothingSlots) {
    const struct {
        uint32_t type, weightClass;
        std::set<uint32_t> slots;
    } cases[] = {
        {ITEM_ARMOR_TYPE_MASQUE, ITEM_WEIGHT_MEDIUM, {5, 11, 45}},
        {ITEM_ARMOR_TYPE_MASQUE, ITEM_WEIGHT_CLOTHING, {17}},
        {ITEM_ARMOR_TYPE_HELM, ITEM_WEIGHT_HEAVY, {5, 11, 45}},
        {ITEM_ARMOR_TYPE_HELM_AQUATIC, ITEM_WEIGHT_LIGHT, {0, 40}},
        {ITEM_ARMOR_TYPE_HELM_AQUATIC, ITEM_WEIGHT_CLOTHING, {}},
        {ITEM_ARMOR_TYPE_COAT, ITEM_WEIGHT_LIGHT, {2, 8, 42}},
        {ITEM_ARMOR_TYPE_COAT, ITEM_WEIGHT_CLOTHING, {14}},
        {ITEM_ARMOR_TYPE_BOOTS, ITEM_WEIGHT_HEAVY, {3, 9, 43}},
        {ITEM_ARMOR_TYPE_BOOTS, ITEM_WEIGHT_CLOTHING, {15}},
        {ITEM_ARMOR_TYPE_GLOVES, ITEM_WEIGHT_MEDIUM, {4, 10, 44}},
        {ITEM_ARMOR_TYPE_GLOVES, ITEM_WEIGHT_CLOTHING, {16}},
        {ITEM_ARMOR_TYPE_LEGGINGS, ITEM_WEIGHT_HEAVY, {6, 12, 46}},
        {ITEM_ARMOR_TYPE_LEGGINGS, ITEM_WEIGHT_CLOTHING, {18}},
        {ITEM_ARMOR_TYPE_SHOULDERS, ITEM_WEIGHT_LIGHT, {7, 13, 47}},
        {ITEM_ARMOR_TYPE_SHOULDERS, ITEM_WEIGHT_CLOTHING, {}},
    };
    for (const auto& c : cases) {
        // The record must outlive the lambda that holds its address. It does, because
        // CharEquipTestSlots runs the rule to the end before it returns.
        const CItemArmor armor = CharEquipTestArmor(c.type, c.weightClass);
        EXPECT_EQ(CharEquipTestSlots([&](uint32_t slot) { return CharEquipArmorFitsSlot(slot, &armor); }), c.slots)
            << "type " << c.type << " weight " << c.weightClass;
    }
    // Slot 5 takes helms in the rows above, so the refusal comes from the null record and not from
    // the slot.
    EXPECT_FALSE(CharEquipArmorFitsSlot(5, nullptr));
}

TEST(CharEquipTest, WeaponsFitTheirSlotsByType) {
    // The hand plays no part in this rule: a greatsword passes off-hand slot 30 and a shield
    // passes main-hand slot 29. Code that cares about hands has to ask the hand and two-handed
    // functions as well.
    const std::set<uint32_t> land = {27, 28, 29, 30, 31, 32, 50, 51, 52, 53};
    const std::set<uint32_t> aquatic = {24, 25, 48, 49};
    const struct {
        uint32_t type;
        std::set<uint32_t> slots;
    } cases[] = {
        {ITEM_WEAPON_TYPE_SWORD, land},     {ITEM_WEAPON_TYPE_GREATSWORD, land}, {ITEM_WEAPON_TYPE_SHIELD, land},
        {ITEM_WEAPON_TYPE_TRIDENT, aquatic}, {ITEM_WEAPON_TYPE_HARPOON, aquatic}, {ITEM_WEAPON_TYPE_SPEARGUN, aquatic},
        {ITEM_WEAPON_TYPE_BUNDLE_SMALL, {26}}, {ITEM_WEAPON_TYPE_BUNDLE_LARGE, {26}}, {ITEM_WEAPON_TYPE_TOY, {33}},
    };
    for (const auto& c : cases) {
        const CItemWeapon weapon = CharEquipTestWeapon(c.type);
        EXPECT_EQ(CharEquipTestSlots([&](uint32_t slot) { return CharEquipWeaponFitsSlot(slot, &weapon); }), c.slots)
            << "type " << c.type;
    }
    // 29 is one of the land slots, so it is the null record that is refused here.
    EXPECT_FALSE(CharEquipWeaponFitsSlot(29, nullptr));
}

TEST(CharEquipTest, BackItemsTrinketsAndGatheringToolsFitTheirSlots) {
    // A zeroed record is enough, as the rule for back items tells no types apart.
    CItemBack back{};
    EXPECT_EQ(CharEquipTestSlots([&](uint32_t slot) { return CharEquipBackFitsSlot(slot, &back); }),
              (std::set<uint32_t>{1, 41}));
    EXPECT_FALSE(CharEquipBackFitsSlot(1, nullptr));
    const struct {
        uint32_t type;
        std::set<uint32_t> slots;
    } trinkets[] = {
        {ITEM_TRINKET_TYPE_ACCESSORY, {19, 20, 54, 55}},
        {ITEM_TRINKET_TYPE_RING, {21, 22, 56, 57}},
        {ITEM_TRINKET_TYPE_AMULET, {23, 58}},
    };
    for (const auto& c : trinkets) {
        // A fresh record for each pass keeps the previous row's type from leaking into this one.
        CItemTrinket trinket{};
        trinket.m_Type = c.type;
        EXPECT_EQ(CharEquipTestSlots([&](uint32_t slot) { return CharEquipTrinketFitsSlot(slot, &trinket); }),
                  c.slots)
            << "type " << c.type;
    }
    const struct {
        uint32_t type;
        std::set<uint32_t> slots;
    } tools[] = {{CHAR_GATHERING_TYPE_FORAGING, {34}}, {CHAR_GATHERING_TYPE_LOGGING, {35}}, {CHAR_GATHERING_TYPE_MINING, {36}}};
    for (const auto& c : tools)
        EXPECT_EQ(CharEquipTestSlots([&](uint32_t slot) { return CharEquipGatherFitsSlot(slot, c.type); }), c.slots);
    // The catcher is declared only now, just before the call that is meant to report.
    CLogCatcher log;
    // CHAR_GATHERING_TYPES is the first value past the types. Slot 36 is a real gathering slot, so
    // the refusal must come from the bad type.
    EXPECT_FALSE(CharEquipGatherFitsSlot(36, CHAR_GATHERING_TYPES));
    EXPECT_EQ(ConstCharTestErrors(log), ConstCharTestLines{"No valid case for switch variable 'gatheringType'"});
}

TEST(CharEquipTest, HandsAndToolSlots) {
    // The rule has the signature of CharEquipFits, so it is passed directly without a lambda.
    // Main-hand and off-hand slots do not overlap.
    EXPECT_EQ(CharEquipTestSlots(CharEquipIsMainHandSlot),
              (std::set<uint32_t>{24, 25, 26, 27, 28, 29, 31, 33, 48, 49, 50, 52}));
    EXPECT_EQ(CharEquipTestSlots(CharEquipIsOffHandSlot), (std::set<uint32_t>{30, 32, 51, 53}));
    // The weapon-or-tool slots are both hand sets together plus the gathering slots 34 to 36,
    // which belong to neither hand.
    std::set<uint32_t> weaponOrTool;
    for (uint32_t slot = 24; slot <= 36; ++slot)
        weaponOrTool.insert(slot);
    for (uint32_t slot = 48; slot <= 53; ++slot)
        weaponOrTool.insert(slot);
    EXPECT_EQ(CharEquipTestSlots(CharEquipIsWeaponOrToolSlot), weaponOrTool);
}

TEST(CharEquipTest, OtherHandAndOtherSetSlots) {
    // Both mappings undo themselves. From 29 the other hand is 30 and from 30 it is 29 again; the
    // other set of 29 is 31, and that of 31 is 29. A new pair therefore needs a row for each
    // direction.
    const struct {
        uint32_t slot, otherHand, otherSet;
    } cases[] = {
        {29, 30, 31}, {30, 29, 32}, {31, 32, 29}, {32, 31, 30}, {50, 51, 52}, {51, 50, 53}, {52, 53, 50}, {53, 52, 51},
        // Weapon slots without a pair answer no slot, without an error.
        {24, CHAR_EQUIP_SLOTS, CHAR_EQUIP_SLOTS}, {26, CHAR_EQUIP_SLOTS, CHAR_EQUIP_SLOTS},
        {27, CHAR_EQUIP_SLOTS, CHAR_EQUIP_SLOTS}, {33, CHAR_EQUIP_SLOTS, CHAR_EQUIP_SLOTS},
        {49, CHAR_EQUIP_SLOTS, CHAR_EQUIP_SLOTS},
    };
    // One catcher spans all rows, so an error line from either function for any weapon slot fails
    // the check after the loop.
    CLogCatcher log;
    for (const auto& c : cases) {
        EXPECT_EQ(CharEquipGetOtherHandSlot(c.slot), c.otherHand) << c.slot;
        EXPECT_EQ(CharEquipGetOtherSetSlot(c.slot), c.otherSet) << c.slot;
    }
    EXPECT_EQ(ConstCharTestErrors(log), ConstCharTestLines{});
    // Slot 2 is an armour slot. It is asked of the other-hand function alone, because the
    // other-set function reports an error for such a slot.
    EXPECT_EQ(CharEquipGetOtherHandSlot(2), uint32_t(CHAR_EQUIP_SLOTS));
}

// A slot that holds no weapon has no other set: one Error line, no slot.
TEST(CharEquipTest, TheOtherSetOfANonWeaponSlotIsNoSlotWithAnError) {
    // The values cover armour slots (2 and 40), a gathering slot (34), the first value past the
    // slots and the largest uint32_t. Slot 34 counts as a weapon or tool slot, yet it belongs to
    // no weapon set.
    for (const uint32_t slot : {2u, 34u, 40u, uint32_t(CHAR_EQUIP_SLOTS), 0xFFFFFFFFu}) {
        // Declared inside the loop so that each slot has to produce exactly one line of its own.
        CLogCatcher log;
        EXPECT_EQ(CharEquipGetOtherSetSlot(slot), uint32_t(CHAR_EQUIP_SLOTS)) << slot;
        EXPECT_EQ(ConstCharTestErrors(log),
                  ConstCharTestLines{"ConstCharInventoryGetWeaponSetFromSlot(equipSlot) != CHAR_WEAPON_SETS"})
            << slot;
    }
}

TEST(CharEquipTest, TwoHandedItemsAreWeaponsOfTwoHandedTypes) {
    // The large bundle is listed and the small one is not, although both go into slot 26. The slot
    // therefore does not tell whether an item is two-handed.
    const std::set<uint32_t> twoHanded = {
        ITEM_WEAPON_TYPE_HAMMER, ITEM_WEAPON_TYPE_BOW_LONG,     ITEM_WEAPON_TYPE_BOW_SHORT, ITEM_WEAPON_TYPE_GREATSWORD,
        ITEM_WEAPON_TYPE_POLEARM, ITEM_WEAPON_TYPE_RIFLE,       ITEM_WEAPON_TYPE_STAFF,     ITEM_WEAPON_TYPE_BUNDLE_LARGE,
        ITEM_WEAPON_TYPE_HARPOON, ITEM_WEAPON_TYPE_SPEARGUN,    ITEM_WEAPON_TYPE_TRIDENT,
    };
    // Each type value is tried, so a type absent from the set above is checked to be one-handed. A
    // newly added two-handed type fails here until it is listed.
    for (uint32_t type = 0; type < ITEM_WEAPON_TYPES; ++type) {
        // The item merely points at this record, so the record is declared first and outlives it.
        CItemWeapon weapon = CharEquipTestWeapon(type);
        CItemDef item{};
        item.m_Type = ITEM_TYPE_WEAPON;
        item.m_Variant = &weapon;
        EXPECT_EQ(CharEquipIsTwoHandedItem(&item), twoHanded.count(type) != 0) << type;
    }
    // An armour item with a valid record must be turned away by its item type, without an error.
    CItemArmor coat = CharEquipTestArmor(ITEM_ARMOR_TYPE_COAT, ITEM_WEIGHT_HEAVY);
    CItemDef armor{};
    armor.m_Type = ITEM_TYPE_ARMOR;
    armor.m_Variant = &coat;
    EXPECT_FALSE(CharEquipIsTwoHandedItem(&armor));
    EXPECT_FALSE(CharEquipIsTwoHandedItem(nullptr));
    // m_Variant stays null here: the item claims to be a weapon but has no weapon record, which is
    // reported, unlike a null item.
    CItemDef noRecord{};
    noRecord.m_Type = ITEM_TYPE_WEAPON;
    CLogCatcher log;
    EXPECT_FALSE(CharEquipIsTwoHandedItem(&noRecord));
    EXPECT_EQ(ConstCharTestErrors(log), ConstCharTestLines{"weapon"});
}

TEST(CharEquipTest, WithoutTheTableTheMultiplierIsOne) {
    // The thread context exists but no content is loaded into it, so the multiplier table cannot
    // be found. The level difference must then have no effect: 30 to 10 gives the same 1.0 as 10
    // to 10.
    CContentTestThreadContext thread;
    EXPECT_FLOAT_EQ(SidekickLevelMultiplier(30, 10), 1.0f);
    EXPECT_FLOAT_EQ(SidekickLevelMultiplier(10, 10), 1.0f);
}

namespace {

// The multiplier table: 1.5 at equal levels (entry 79), 0.05 one below
// (clamped up to 0.1), 3 one above (clamped down to 2) and 0.5 last.
std::string CharEquipTestMultipliers() {
    std::string values;
    // With 82 entries the last index is 81, which is level - effectiveLevel + 79 for a character
    // two levels above the effective level. The special entries sit next to each other, so an
    // index that is off by one yields a different result.
    for (uint32_t index = 0; index < 82; ++index) {
        const char* value = index == 78 ? "0.05" : index == 79 ? "1.5" : index == 80 ? "3" : index == 81 ? "0.5" : "1";
        values += std::string("<V>") + value + "</V>";
    }
    return "<TableFloatDef Name='SidekickLevelMultipliers'><Data>" + values + "</Data></TableFloatDef>";
}

// Items of each scale: a heavy coat and a sword, strong (item level 80)
// and fixed ones.
const char* const s_charEquipTestItems =
    "<ItemDef Name='Fixed Coat' DataId='101' Rarity='Exotic' Type='Armor' Level='80'>"
    "<Armor Type='Coat' WeightClass='Heavy' Defense='100'/></ItemDef>"
    "<ItemDef Name='Strong Coat' DataId='102' Rarity='Exotic' Type='Armor' Level='80'>"
    "<Armor Type='Coat' WeightClass='Heavy' DefenseScale='ItemLevel'/></ItemDef>"
    "<ItemDef Name='Even Coat' DataId='103' Rarity='Exotic' Type='Armor' Level='30'>"
    "<Armor Type='Coat' WeightClass='Heavy' DefenseScale='ItemLevel'/></ItemDef>"
    "<ItemDef Name='Level Coat' DataId='104' Rarity='Exotic' Type='Armor' Level='80'>"
    "<Armor Type='Coat' WeightClass='Heavy' DefenseScale='PlayerLevel'/></ItemDef>"
    "<ItemDef Name='Fixed Sword' DataId='105' Rarity='Rare' Type='Weapon' Level='80'>"
    "<Weapon Type='Sword' DamageType='Physical' Power='100,120'/></ItemDef>"
    "<ItemDef Name='Strong Sword' DataId='106' Rarity='Rare' Type='Weapon' Level='80'>"
    "<Weapon Type='Sword' DamageType='Physical' PowerScale='ItemLevel' DefenseScale='ItemLevel'/></ItemDef>"
    "<ItemDef Name='Level Sword' DataId='107' Rarity='Rare' Type='Weapon' Level='80'>"
    "<Weapon Type='Sword' DamageType='Physical' PowerScale='PlayerLevel'/></ItemDef>"
    "<ItemDef Name='Ring' DataId='108' Rarity='Basic' Type='Trinket'><Trinket Type='Ring'/></ItemDef>";

// Writes a small content pack with the multiplier table, the test items and the two unlock levels,
// and loads it before each test. The tests then reach the data through the thread's context, as
// the functions under test do.
class CharEquipContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manifest, the namespace list and the documents must use the same namespace names,
        // because each document is attached by name.
        ContentPackSource source = ContentTestSource();
        source.manifest = "<Manifest><Namespace Domain='Common' Name='Kx2.Common.Table'/>"
                          "<Namespace Domain='Common' Name='Kx2.Common.Item'/>"
                          "<Namespace Domain='Common' Name='Kx2.Common.Configuration'/></Manifest>";
        source.namespaces = {{u"Kx2.Common.Table", CONTENT_DOMAIN_COMMON, ""},
                             {u"Kx2.Common.Item", CONTENT_DOMAIN_COMMON, ""},
                             {u"Kx2.Common.Configuration", CONTENT_DOMAIN_COMMON, ""}};
        // The two unlock levels differ, so a rule that reads the wrong one gives a wrong answer at
        // levels 9 to 11.
        ContentTestSetDocument(&source, u"Kx2.Common.Configuration",
                               "<ConfigurationDef Name='Weapon Slot Unlock Aquatic B' Type='Integer' Value='9'/>"
                               "<ConfigurationDef Name='Weapon Slot Unlock Terrestrial B' Type='Integer' Value='12'/>");
        ContentTestSetDocument(&source, u"Kx2.Common.Table", CharEquipTestMultipliers());
        ContentTestSetDocument(&source, u"Kx2.Common.Item", s_charEquipTestItems);
        m_packs.Write(source);
        CLogCatcher log;
        // A failed load or an error line ends SetUp with a fatal failure, and gtest then skips the
        // test body. No test runs on partly loaded content.
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        ASSERT_EQ(ConstCharTestErrors(log), ConstCharTestLines{});
    }

    static const IItemDef* Item(const std::string& name) { return ConstCharTestItem(name); }

    // Members are built in this order and destroyed in reverse, so the context exists before the
    // packs and outlives them.
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
};

// The defence of a standard item with the same weight class, piece and rarity at the given level,
// whatever the item's own scale says. The item must have an armour record.
float CharEquipTestArmorStandard(const IItemDef* item, uint32_t level) {
    const IItemArmor* armor = item->GetItemArmor();
    return float(ItemDefenseForArmor(armor->GetWeightClass(), armor->GetType(), item->GetRarity(), level));
}

// The weapon counterpart: the standard power for the item's rarity and weapon type at a level. The
// item must have a weapon record.
float CharEquipTestPower(const IItemDef* item, uint32_t level) {
    return ItemWeaponPower(item->GetRarity(), item->GetItemWeapon()->GetType(), level, false);
}

// Matches the rounding up of the defence rule. The value must not be negative, as the result is
// converted to unsigned.
uint32_t CharEquipTestCeil(float value) {
    return uint32_t(MathCeilToInt(value));
}

}  // namespace

TEST_F(CharEquipContentTest, TheMultiplierIsTheTablesEntryOfTheLevelDifferenceClamped) {
    // The entry is level - effectiveLevel + 79. From 11 to 10 it is 80, from 40 to 10 it is 109
    // and so past the end, and from 30 to 60 it is 49, an ordinary 1. From 0 to 80 it would be -1,
    // which in unsigned arithmetic is a huge index and so also takes the last value.
    const struct {
        uint32_t level, effectiveLevel;
        float multiplier;
    } cases[] = {
        {10, 10, 1.5f}, {80, 80, 1.5f},  // entry 79
        {9, 10, 0.1f},                    // 0.05 clamped up
        {11, 10, 2.0f},                   // 3 clamped down
        {12, 10, 0.5f},                   // the last entry
        {40, 10, 0.5f},                   // past the end: the last
        {0, 80, 0.5f},                    // below entry 0 wraps past the end
        {30, 60, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(SidekickLevelMultiplier(c.level, c.effectiveLevel), c.multiplier)
            << c.level << " -> " << c.effectiveLevel;
}

// Level 30 scaled to 10: the multiplier is the table's last entry, 0.5.
TEST_F(CharEquipContentTest, ArmorDefenceKeepsItsStrengthRelativeToTheStandard) {
    const IItemDef* strong = Item("Strong Coat");
    const float strongOwn = float(ItemDefGetDefense(strong, 80));
    // Guards the premise of the "Strong Coat" row: if the ratio were not above 2, the cap would go
    // untested.
    ASSERT_GT(strongOwn, 2.0f * CharEquipTestArmorStandard(strong, 30)) << "the coat is more than twice as strong";
    const IItemDef* even = Item("Even Coat");
    // This coat's item level equals the character's level of 30, so its ratio stays under the cap
    // and must be carried over to level 10 unchanged.
    const float evenRatio = float(ItemDefGetDefense(even, 30)) / CharEquipTestArmorStandard(even, 30);
    ASSERT_LT(evenRatio, 2.0f);
    const IItemDef* sword = Item("Strong Sword");
    const float swordStandard30 = float(ItemDefenseForWeapon(ITEM_WEAPON_TYPE_SWORD, sword->GetRarity(), 30));
    // The rule's ratio with its cap of 2. A standard of 0 is replaced by 1 to avoid dividing by
    // zero.
    const float swordRatio = std::min(float(ItemDefGetDefense(sword, 80)) / (swordStandard30 == 0 ? 1 : swordStandard30), 2.0f);
    // The trailing 0.5 in the rows is the multiplier. "Level Coat" scales with the player's level,
    // so its defence is taken directly at level 10 with no ratio; the ring has neither an armour
    // nor a weapon record and gives 0.
    const struct {
        const char* item;
        uint32_t defense;
    } cases[] = {
        {"Fixed Coat", 100},  // the fixed defence, without the multiplier
        {"Strong Coat", CharEquipTestCeil(2.0f * CharEquipTestArmorStandard(strong, 10) * 0.5f)},
        {"Even Coat", CharEquipTestCeil(evenRatio * CharEquipTestArmorStandard(even, 10) * 0.5f)},
        {"Level Coat", CharEquipTestCeil(float(ItemDefGetDefense(Item("Level Coat"), 10)) * 0.5f)},
        {"Strong Sword", CharEquipTestCeil(swordRatio * float(ItemDefenseForWeapon(ITEM_WEAPON_TYPE_SWORD,
                                                                                    sword->GetRarity(), 10)) * 0.5f)},
        {"Ring", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SidekickCalculateArmorDefensePower(30, 10, Item(c.item)), c.defense) << c.item;
    // Both coats share piece, weight class and rarity, and so the same standard. Their results can
    // differ only through the ratio, which shows that the strength is really kept.
    EXPECT_NE(SidekickCalculateArmorDefensePower(30, 10, strong), SidekickCalculateArmorDefensePower(30, 10, even));
    EXPECT_EQ(SidekickCalculateArmorDefensePower(30, 10, nullptr), 0u);
}

TEST_F(CharEquipContentTest, WeaponPowerKeepsItsStrengthRelativeToTheStandard) {
    const IItemDef* strong = Item("Strong Sword");
    // Guards the premise that the strong sword exceeds twice the standard at level 30, so that its
    // row tests the cap.
    ASSERT_GT(CharEquipTestPower(strong, 80), 2.0f * CharEquipTestPower(strong, 30));
    const IItemDef* level = Item("Level Sword");
    // The power is scaled first and then turned into a range. For the strong sword the cap of 2
    // and the multiplier of 0.5 cancel out, leaving the range of a standard sword at level 10. The
    // fixed sword keeps 100 to 120 without the multiplier.
    const struct {
        const IItemDef* item;
        ItemStrength strength;
    } cases[] = {
        {Item("Fixed Sword"), {100, 120}},
        {strong, ItemWeaponStrengthRange(ITEM_WEAPON_TYPE_SWORD, 2.0f * CharEquipTestPower(strong, 10) * 0.5f)},
        {level, ItemWeaponStrengthRange(ITEM_WEAPON_TYPE_SWORD, CharEquipTestPower(level, 10) * 0.5f)},
        {Item("Strong Coat"), {0, 0}},
        {nullptr, {0, 0}},
    };
    for (const auto& c : cases) {
        const ItemStrength strength = SidekickCalculateWeaponAttackPower(30, 10, c.item);
        EXPECT_EQ(strength.min, c.strength.min);
        EXPECT_EQ(strength.max, c.strength.max);
    }
    // The rows compare computed values with each other, so this rules out that both sides are
    // simply 0.
    EXPECT_GT(SidekickCalculateWeaponAttackPower(30, 10, strong).max, 0);
}

// The content sets the second aquatic set's level to 9 and the second land
// set's to 12.
TEST_F(CharEquipContentTest, WeaponSetsByProfessionAndLevel) {
    // Rows come in pairs around a limit: 11 and 12 for the second land set, 8 and 9 for the second
    // aquatic set. The warrior at 11 already has the aquatic set, which shows that the two levels
    // are not swapped. The PvP sets have no unlock level, so a warrior of level 1 has the second
    // one while an engineer of level 80 does not.
    const struct {
        uint32_t profession, level, weaponSet;
        bool available;
    } cases[] = {
        {CHAR_PROFESSION_WARRIOR, 11, CHAR_WEAPON_SET_TERRESTRIAL_B, false},
        {CHAR_PROFESSION_WARRIOR, 12, CHAR_WEAPON_SET_TERRESTRIAL_B, true},
        {CHAR_PROFESSION_WARRIOR, 11, CHAR_WEAPON_SET_AQUATIC_B, true},
        {CHAR_PROFESSION_THIEF, 8, CHAR_WEAPON_SET_AQUATIC_B, false},
        {CHAR_PROFESSION_THIEF, 9, CHAR_WEAPON_SET_AQUATIC_B, true},
        {CHAR_PROFESSION_VIROZUZORIDA, 80, CHAR_WEAPON_SET_TERRESTRIAL_B, false},
        {CHAR_PROFESSION_VIROZUZORIDA, 80, CHAR_WEAPON_SET_AQUATIC_B, false},
        {CHAR_PROFESSION_ENGINEER, 80, CHAR_WEAPON_SET_PVP_AQUATIC_B, false},
        {CHAR_PROFESSION_ENGINEER, 80, CHAR_WEAPON_SET_PVP_TERRESTRIAL_B, false},
        {CHAR_PROFESSION_ENGINEER, 1, CHAR_WEAPON_SET_TERRESTRIAL_A, true},
        {CHAR_PROFESSION_WARRIOR, 1, CHAR_WEAPON_SET_PVP_TERRESTRIAL_B, true},
        {CHAR_PROFESSION_NECROMANCER, 1, CHAR_WEAPON_SET_TOY, true},
        {CHAR_PROFESSION_MONSTER, 1, CHAR_WEAPON_SET_TERRESTRIAL_B, true},
        {CHAR_PROFESSION_RANGER, 80, CHAR_WEAPON_SETS, false},
    };
    // Covers all rows, including the set past the end: that one is refused silently, unlike a bad
    // profession.
    CLogCatcher log;
    for (const auto& c : cases)
        EXPECT_EQ(CharEquipIsWeaponSetAvailable(c.profession, c.level, c.weaponSet), c.available)
            << c.profession << " " << c.level << " " << c.weaponSet;
    EXPECT_EQ(ConstCharTestErrors(log), ConstCharTestLines{});
    // These values lie outside the valid professions. The set asked for is open to every valid
    // profession at any level, so the refusal can come only from the profession.
    for (const uint32_t profession : {uint32_t(CHAR_PROFESSION_NONE), uint32_t(CHAR_PROFESSIONS)}) {
        CLogCatcher bad;
        EXPECT_FALSE(CharEquipIsWeaponSetAvailable(profession, 80, CHAR_WEAPON_SET_TERRESTRIAL_A));
        EXPECT_EQ(ConstCharTestErrors(bad), ConstCharTestLines{"No valid case for switch variable 'profession'"});
    }
}
