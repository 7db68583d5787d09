// The equipment rules against items of a small pool: the slots each item
// fits, why an item may not be equipped, and the equipped sums through a
// test character and inventory.

#include "Game/Char/ConstCharEquip.h"

#include "Game/Char/CharEquip.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/ConstCharTestUtil.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Item/Cli/ItCliItem.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

using namespace Content;

namespace {

// Every item the cases name; defences and powers are fixed (scale Manual).
const char* const s_constCharEquipItems =
    "<ItemDef Name='Heavy Helm' DataId='1' Rarity='Exotic' Type='Armor'>"
    "<Armor Type='Helm' WeightClass='Heavy' Defense='100'/></ItemDef>"
    "<ItemDef Name='Light Coat' DataId='2' Rarity='Basic' Type='Armor' RestrictionLevel='10'>"
    "<Armor Type='Coat' WeightClass='Light' Defense='60'/></ItemDef>"
    "<ItemDef Name='Breather' DataId='3' Rarity='Basic' Type='Armor'>"
    "<Armor Type='HelmAquatic' WeightClass='Medium' Defense='30'/></ItemDef>"
    "<ItemDef Name='Hat' DataId='4' Rarity='Basic' Type='Armor'>"
    "<Armor Type='Helm' WeightClass='Clothing'/></ItemDef>"
    "<ItemDef Name='Masque' DataId='5' Rarity='Basic' Type='Armor'>"
    "<Armor Type='Masque' WeightClass='Medium' Defense='5'/></ItemDef>"
    "<ItemDef Name='Pvp Boots' DataId='6' Rarity='Basic' Type='Armor' Flags='PvpOnly'>"
    "<Armor Type='Boots' WeightClass='Heavy' Defense='40'/></ItemDef>"
    "<ItemDef Name='Cape' DataId='7' Rarity='Basic' Type='Back'><Back/></ItemDef>"
    "<ItemDef Name='Ring' DataId='8' Rarity='Basic' Type='Trinket'><Trinket Type='Ring'/></ItemDef>"
    "<ItemDef Name='Amulet' DataId='9' Rarity='Basic' Type='Trinket'><Trinket Type='Amulet'/></ItemDef>"
    "<ItemDef Name='Charm' DataId='10' Rarity='Basic' Type='Trinket'><Trinket Type='Accessory'/></ItemDef>"
    "<ItemDef Name='Sword' DataId='11' Rarity='Basic' Type='Weapon'>"
    "<Weapon Type='Sword' DamageType='Physical' Power='100,120'/></ItemDef>"
    "<ItemDef Name='Shield' DataId='12' Rarity='Basic' Type='Weapon'>"
    "<Weapon Type='Shield' DamageType='Physical' Defense='50' Power='10,20'/></ItemDef>"
    "<ItemDef Name='Harpoon' DataId='13' Rarity='Basic' Type='Weapon'>"
    "<Weapon Type='Harpoon' DamageType='Physical'/></ItemDef>"
    "<ItemDef Name='Toy' DataId='14' Rarity='Basic' Type='Weapon'><Weapon Type='Toy' DamageType='Physical'/></ItemDef>"
    "<ItemDef Name='Pick' DataId='15' Rarity='Basic' Type='Gathering'><Gathering Type='Mining'/></ItemDef>"
    "<ItemDef Name='Odd Tool' DataId='16' Rarity='Basic' Type='Gathering'><Gathering Type='None'/></ItemDef>"
    "<ItemDef Name='Trophy' DataId='17' Rarity='Basic' Type='Trophy'><Trophy/></ItemDef>"
    "<ItemDef Name='Human Warrior Gloves' DataId='18' Rarity='Basic' Type='Armor' "
    "RestrictionFlags='Female Human Warrior'><Armor Type='Gloves' WeightClass='Heavy' Defense='20'/></ItemDef>"
    "<ItemDef Name='Greatsword' DataId='19' Rarity='Basic' Type='Weapon'>"
    "<Weapon Type='Greatsword' DamageType='Physical' Power='200,260'/></ItemDef>";

// Each test gets a fresh fixture, so the item pool is written and loaded again before every case
// table.
class ConstCharEquipTest : public ::testing::Test {
protected:
    // The order matters: the source is completed, then written as packs, and only then loaded.
    void SetUp() override {
        ContentPackSource source = ContentTestSource();
        // The manifest, the namespace list and the document must all use the same namespace name,
        // or the items would not belong to a namespace the manifest declares.
        source.manifest = "<Manifest><Namespace Domain='Common' Name='Kx2.Common.Item'/></Manifest>";
        source.namespaces = {{u"Kx2.Common.Item", CONTENT_DOMAIN_COMMON, ""}};
        ContentTestSetDocument(&source, u"Kx2.Common.Item", s_constCharEquipItems);
        m_packs.Write(source);
        // Created just before the load, so that the errors checked below are those logged from
        // here on.
        CLogCatcher log;
        // A fatal assertion: without the content the item lookups have nothing to find, and the
        // cases would only add misleading failures.
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        // The load may succeed and still log errors, for example about a malformed item, so the
        // log is checked as well. The streamed front() is evaluated only when the assertion fails,
        // which means the list is not empty.
        ASSERT_TRUE(ConstCharTestErrors(log).empty()) << ConstCharTestErrors(log).front();
    }

    static const IItemDef* Item(const std::string& name) { return ConstCharTestItem(name); }

    // Members are destroyed in reverse order, so the packs go before the thread context.
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
};

// The slots that take each item.
std::set<uint32_t> ConstCharTestSlotsTaking(const IItemDef* item) {
    // Collects the slots by asking the rule for each one, so a slot wrongly accepted shows up just
    // as a missing one does.
    std::set<uint32_t> slots;
    // The bound is inclusive on purpose: CHAR_EQUIP_SLOTS is one past the last slot and must be
    // refused, so it would appear in the set if the rule let it through.
    for (uint32_t slot = 0; slot <= CHAR_EQUIP_SLOTS; ++slot) {
        // Only the SLOT bit is looked at. A PvE helm therefore lists PvP slot 45 too, although the
        // full check refuses it there with PVP.
        if (!(ConstCharItemGetSlotRestrictions(item, slot) & CHAR_ITEM_RESTRICT_SLOT))
            slots.insert(slot);
    }
    return slots;
}

// An inventory of equipped items, each usable unless marked.
class CConstCharTestInventory final : public IConstCharInventory {
public:
    // Makes a real client item around the definition, because the sums read the definition back
    // through the item. The value slot + 1 differs for each slot and is not 0 for slot 0.
    void Equip(uint32_t slot, const IItemDef* def, bool usable = true) {
        m_items[slot] = std::make_unique<ItemClient::CItem>(slot + 1);
        m_items[slot]->SetDef(def);
        // The mark is kept by item pointer, since that is what IsEquippedItemUsable is given.
        if (!usable)
            m_unusable.insert(m_items[slot].get());
    }
    // Takes slots, not items, and the hands are looked up at each query. Passing one slot twice
    // makes both hands return the same item, as a two-handed weapon needs.
    void SetActive(uint32_t mainSlot, uint32_t offSlot) {
        m_mainSlot = mainSlot;
        m_offSlot = offSlot;
    }

    bool IsEquipSlotInUse(uint32_t slot) const override { return m_items.count(slot) != 0; }
    // Uses find, not the index operator: that would insert an empty entry, and IsEquipSlotInUse
    // would then count the slot as used.
    const ItemClient::CItem* GetEquippedItem(uint32_t slot) const override {
        const auto found = m_items.find(slot);
        return found == m_items.end() ? nullptr : found->second.get();
    }
    // An empty slot answers null here too, which is the contract the attack sum relies on.
    const IItemDef* GetEquippedItemDef(uint32_t slot) const override {
        const ItemClient::CItem* item = GetEquippedItem(slot);
        return item ? item->GetDef() : nullptr;
    }
    // A hand whose slot holds nothing gives null, the interface's sign for an empty hand.
    const ItemClient::CItem* GetActiveMainHandItem() const override { return GetEquippedItem(m_mainSlot); }
    const ItemClient::CItem* GetActiveOffHandItem() const override { return GetEquippedItem(m_offSlot); }
    bool IsEquippedItemUsable(const ItemClient::CItem* item) const override { return !m_unusable.count(item); }

private:
    // The map owns the items, and the raw pointers handed out stay valid while their entries do;
    // adding other slots does not move them.
    std::map<uint32_t, std::unique_ptr<ItemClient::CItem>> m_items;
    std::set<const ItemClient::CItem*> m_unusable;
    // Both hands start at the value one past the last slot, where no case equips an item, so they
    // are empty until SetActive is called.
    uint32_t m_mainSlot = CHAR_EQUIP_SLOTS;
    uint32_t m_offSlot = CHAR_EQUIP_SLOTS;
};

// A character at a level; its sidekick values are marked so a test sees
// which rule gave a value: 1000 defence and (7, 9) power per item.
class CConstCharTestCharacter final : public IConstCharCharacter {
public:
    // A scaled level of 0 stands for a character that is not scaled down.
    CConstCharTestCharacter(uint32_t level, uint32_t scaledLevel) : m_level(level), m_scaledLevel(scaledLevel) {}

    const IConstCharInventory& GetInventory() const override { return m_inventory; }
    uint32_t GetLevel() const override { return m_level; }
    uint32_t GetScaledLevel() const override { return m_scaledLevel; }
    // The expectations catch swapped levels: the rule must get the character's own level first and
    // the scaled one second.
    int32_t SidekickCalculateArmorDefensePower(const IItemDef* def, uint32_t level,
                                               uint32_t scaledLevel) const override {
        EXPECT_EQ(level, m_level);
        EXPECT_EQ(scaledLevel, m_scaledLevel);
        // Far above the pool's highest defence of 100, so a total shows how many items went
        // through this rule: 4000 means four.
        return 1000;
    }
    ItemStrength SidekickCalculateWeaponAttackPower(const IItemDef* def, uint32_t level,
                                                    uint32_t scaledLevel) const override {
        // The same pair for any item, armour included, so a helm that has no power under the plain
        // rule adds (7, 9) under this one.
        return {7, 9};
    }

    // Public so that a test can equip items; the interface hands out only a const view of it.
    CConstCharTestInventory m_inventory;

private:
    uint32_t m_level;
    uint32_t m_scaledLevel;
};

}  // namespace

// The sets hold ordinary and PvP slots alike, since the helper ignores the PVP flag. Sword and
// Shield share one set although a shield is refused in the main hand: the slot rule does not look
// at hands, which are tested separately below.
TEST_F(ConstCharEquipTest, SlotsThatTakeEachItem) {
    const struct {
        const char* item;
        std::set<uint32_t> slots;
    } cases[] = {
        {"Heavy Helm", {5, 11, 45}},
        {"Masque", {5, 11, 45}},
        {"Light Coat", {2, 8, 42}},
        {"Breather", {0, 40}},
        {"Hat", {17}},  // clothing goes to the clothing slots only
        {"Pvp Boots", {3, 9, 43}},
        {"Cape", {1, 41}},
        {"Ring", {21, 22, 56, 57}},
        {"Amulet", {23, 58}},
        {"Charm", {19, 20, 54, 55}},
        {"Sword", {27, 28, 29, 30, 31, 32, 50, 51, 52, 53}},
        {"Shield", {27, 28, 29, 30, 31, 32, 50, 51, 52, 53}},
        {"Harpoon", {24, 25, 48, 49}},
        {"Toy", {33}},
        {"Pick", {36}},
        {"Odd Tool", {}},  // a tool of no gathering type fits no slot
        {"Trophy", {}},
    };
    // Comparing whole sets checks the refusals as well: a slot missing from the expected set must
    // be refused.
    for (const auto& c : cases)
        EXPECT_EQ(ConstCharTestSlotsTaking(Item(c.item)), c.slots) << c.item;
}

// The two flags are set independently, so the helm is tried with neither, each alone and both:
// slots 5, 45, 2 and 42. The sword's slot of 0xFFFFFFFF shows that a value far out of range counts
// as a non-PvP slot which takes nothing.
TEST_F(ConstCharEquipTest, SlotRestrictionsPerSlotAndItem) {
    const struct {
        const char* item;
        uint32_t slot;
        uint32_t flags;
    } cases[] = {
        {"Heavy Helm", 5, 0},
        {"Heavy Helm", 45, CHAR_ITEM_RESTRICT_PVP},  // a PvE item in a PvP slot
        {"Heavy Helm", 2, CHAR_ITEM_RESTRICT_SLOT},
        {"Heavy Helm", 42, CHAR_ITEM_RESTRICT_PVP | CHAR_ITEM_RESTRICT_SLOT},
        {"Pvp Boots", 43, 0},
        {"Pvp Boots", 3, CHAR_ITEM_RESTRICT_PVP},
        {"Pvp Boots", 59, CHAR_ITEM_RESTRICT_PVP | CHAR_ITEM_RESTRICT_SLOT},
        {"Trophy", 23, CHAR_ITEM_RESTRICT_SLOT},
        {"Sword", 0xFFFFFFFF, CHAR_ITEM_RESTRICT_SLOT},
    };
    // The flags are compared exactly, so an extra reason fails a case just as a missing one does.
    for (const auto& c : cases)
        EXPECT_EQ(ConstCharItemGetSlotRestrictions(Item(c.item), c.slot), c.flags) << c.item << " in " << c.slot;
}

// Most rows change one property of a passing row, so that a failure points at one rule. The coat
// at levels 10 and 9 marks the edge of the level test, and the gloves on a male Krevv engineer
// collect four flags at once while their level still passes.
TEST_F(ConstCharEquipTest, EquipRestrictionsByLevelProfessionRaceSexAndWeight) {
    const struct {
        const char* item;
        uint32_t level, profession, race, sex;
        uint32_t flags;
    } cases[] = {
        {"Heavy Helm", 1, CHAR_PROFESSION_WARRIOR, CHAR_RACE_KREVV, CHAR_SEX_MALE, 0},
        {"Heavy Helm", 1, CHAR_PROFESSION_VIZUDOVO, CHAR_RACE_KREVV, CHAR_SEX_MALE, 0},
        {"Heavy Helm", 1, CHAR_PROFESSION_THIEF, CHAR_RACE_KREVV, CHAR_SEX_MALE, CHAR_ITEM_RESTRICT_ARMOR_WEIGHT},
        {"Light Coat", 10, CHAR_PROFESSION_NECROMANCER, CHAR_RACE_HUMAN, CHAR_SEX_FEMALE, 0},
        {"Light Coat", 9, CHAR_PROFESSION_NECROMANCER, CHAR_RACE_HUMAN, CHAR_SEX_FEMALE, CHAR_ITEM_RESTRICT_LEVEL},
        {"Light Coat", 9, CHAR_PROFESSION_WARRIOR, CHAR_RACE_HUMAN, CHAR_SEX_FEMALE,
         CHAR_ITEM_RESTRICT_LEVEL | CHAR_ITEM_RESTRICT_ARMOR_WEIGHT},
        {"Breather", 1, CHAR_PROFESSION_RANGER, CHAR_RACE_TIBLET, CHAR_SEX_MALE, 0},
        {"Hat", 1, CHAR_PROFESSION_WARRIOR, CHAR_RACE_TIBLET, CHAR_SEX_MALE, 0},  // clothing suits everyone
        {"Human Warrior Gloves", 1, CHAR_PROFESSION_WARRIOR, CHAR_RACE_HUMAN, CHAR_SEX_FEMALE, 0},
        {"Human Warrior Gloves", 1, CHAR_PROFESSION_WARRIOR, CHAR_RACE_HUMAN, CHAR_SEX_MALE, CHAR_ITEM_RESTRICT_SEX},
        {"Human Warrior Gloves", 1, CHAR_PROFESSION_WARRIOR, CHAR_RACE_JOTVAR, CHAR_SEX_FEMALE,
         CHAR_ITEM_RESTRICT_RACE},
        {"Human Warrior Gloves", 1, CHAR_PROFESSION_VIZUDOVO, CHAR_RACE_HUMAN, CHAR_SEX_FEMALE,
         CHAR_ITEM_RESTRICT_PROFESSION},
        {"Human Warrior Gloves", 1, CHAR_PROFESSION_ENGINEER, CHAR_RACE_KREVV, CHAR_SEX_MALE,
         CHAR_ITEM_RESTRICT_PROFESSION | CHAR_ITEM_RESTRICT_RACE | CHAR_ITEM_RESTRICT_SEX |
             CHAR_ITEM_RESTRICT_ARMOR_WEIGHT},
        {"Sword", 1, CHAR_PROFESSION_ENGINEER, CHAR_RACE_KREVV, CHAR_SEX_MALE, 0},
    };
    // The message prints all the inputs, because many rows share an item name and could not be
    // told apart by it.
    for (const auto& c : cases)
        EXPECT_EQ(ConstCharItemGetEquipRestrictions(Item(c.item), c.level, c.profession, c.race, c.sex), c.flags)
            << c.item << " level " << c.level << " profession " << c.profession << " race " << c.race << " sex "
            << c.sex;
}

// The rows separate the two ways to be refused. With a warrior at level 0, the shield is refused
// in off-hand slot 30 for the level alone, so PvP slot 51 takes it; main-hand slot 50 refuses it
// in PvP too, because that proficiency does not exist.
TEST_F(ConstCharEquipTest, HandRestrictionsFromTheProficiencies) {
    const struct {
        const char* item;
        uint32_t slot, level, profession;
        uint32_t flags;
    } cases[] = {
        {"Sword", 29, 1, CHAR_PROFESSION_WARRIOR, 0},
        {"Sword", 30, 1, CHAR_PROFESSION_WARRIOR, 0},
        {"Sword", 30, 1, CHAR_PROFESSION_VIZUDOVO, CHAR_ITEM_RESTRICT_OFF_HAND},
        {"Shield", 29, 1, CHAR_PROFESSION_WARRIOR, CHAR_ITEM_RESTRICT_MAIN_HAND},
        {"Shield", 30, 0, CHAR_PROFESSION_WARRIOR, CHAR_ITEM_RESTRICT_OFF_HAND},  // level below the proficiency
        {"Shield", 51, 0, CHAR_PROFESSION_WARRIOR, 0},                            // which PvP slots ignore
        {"Shield", 50, 0, CHAR_PROFESSION_WARRIOR, CHAR_ITEM_RESTRICT_MAIN_HAND},  // but never a missing one
        {"Shield", 27, 1, CHAR_PROFESSION_WARRIOR, CHAR_ITEM_RESTRICT_MAIN_HAND},
        {"Shield", 28, 1, CHAR_PROFESSION_WARRIOR, CHAR_ITEM_RESTRICT_MAIN_HAND},
        {"Shield", 5, 1, CHAR_PROFESSION_WARRIOR, 0},  // neither hand
        {"Greatsword", 31, 1, CHAR_PROFESSION_THIEF, CHAR_ITEM_RESTRICT_MAIN_HAND},
        {"Toy", 33, 1, CHAR_PROFESSION_NECROMANCER, 0},
        {"Heavy Helm", 29, 1, CHAR_PROFESSION_WARRIOR, 0},  // only weapons are checked
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConstCharItemGetHandRestrictions(Item(c.item), c.slot, c.level, c.profession), c.flags)
            << c.item << " in " << c.slot << " level " << c.level << " profession " << c.profession;
    // A profession from the server that holds no weapon: reported, refused.
    CLogCatcher log;
    // The failed profession check gives a minimum of 0, which refuses the hand at any level.
    EXPECT_EQ(ConstCharItemGetHandRestrictions(Item("Sword"), 29, 1, CHAR_PROFESSION_MONSTER),
              uint32_t(CHAR_ITEM_RESTRICT_MAIN_HAND));
    // Exactly one report is expected: slot 29 asks for the main hand only, so the profession is
    // checked once.
    EXPECT_EQ(ConstCharTestErrors(log),
              ConstCharTestLines{"profession > CHAR_PROFESSION_NONE && profession < CHAR_PROFESSION_MONSTER"});
}

// Null is answered before any other argument is looked at, so the remaining values do not matter
// here.
TEST_F(ConstCharEquipTest, ANullItemIsReported) {
    CLogCatcher log;
    EXPECT_EQ(ConstCharItemGetEquipRestrictions(nullptr, 1, CHAR_PROFESSION_WARRIOR, 0, 0), 0u);
    EXPECT_EQ(ConstCharItemGetSlotRestrictions(nullptr, 5), 0u);
    EXPECT_EQ(ConstCharItemGetHandRestrictions(nullptr, 29, 1, CHAR_PROFESSION_WARRIOR), 0u);
    // The exact list shows that each of the three functions reports once and stops there.
    EXPECT_EQ(ConstCharTestErrors(log), (ConstCharTestLines{"itemDef", "itemDef", "itemDef"}));
}

TEST_F(ConstCharEquipTest, ArmorWeightByProfession) {
    // The armour records belong to the loaded items, so the rule is tested on real content. One
    // item stands for each weight class.
    const IItemArmor* heavy = Item("Heavy Helm")->GetItemArmor();
    const IItemArmor* medium = Item("Masque")->GetItemArmor();
    const IItemArmor* light = Item("Light Coat")->GetItemArmor();
    const IItemArmor* clothing = Item("Hat")->GetItemArmor();
    const struct {
        uint32_t profession;
        const IItemArmor* allowed;
    } cases[] = {
        {CHAR_PROFESSION_VIZUDOVO, heavy},   {CHAR_PROFESSION_WARRIOR, heavy},
        {CHAR_PROFESSION_ENGINEER, medium},  {CHAR_PROFESSION_RANGER, medium},
        {CHAR_PROFESSION_THIEF, medium},     {CHAR_PROFESSION_VIROZUZORIDA, light},
        {CHAR_PROFESSION_VEMMARO, light},    {CHAR_PROFESSION_NECROMANCER, light},
    };
    // Each profession is tried with all three weights and must accept exactly one. Comparing
    // pointers is enough for this, because the three records are different objects.
    for (const auto& c : cases) {
        for (const IItemArmor* armor : {heavy, medium, light})
            EXPECT_EQ(CharEquipProfessionWearsWeight(c.profession, armor), armor == c.allowed) << c.profession;
        // Clothing is outside the weight table and has to pass for each profession in it.
        EXPECT_TRUE(CharEquipProfessionWearsWeight(c.profession, clothing));
    }
    // Started after the loop, so the list below holds only what the two monster calls report.
    CLogCatcher log;
    EXPECT_FALSE(CharEquipProfessionWearsWeight(CHAR_PROFESSION_MONSTER, heavy));
    // Clothing is accepted even for a profession that the weight rule does not know.
    EXPECT_TRUE(CharEquipProfessionWearsWeight(CHAR_PROFESSION_MONSTER, clothing));
    // Two calls but one report: only one of them gets as far as the switch over the profession.
    EXPECT_EQ(ConstCharTestErrors(log), ConstCharTestLines{"No valid case for switch variable 'profession'"});
}

// The character is not scaled (0), so the wrappers that take a flag use the plain rules here.
TEST_F(ConstCharEquipTest, DefenseSumsTheUsableEquipmentAndTheActiveWeapons) {
    CConstCharTestCharacter character(80, 0);
    CConstCharTestInventory& inventory = character.m_inventory;
    inventory.Equip(5, Item("Heavy Helm"));              // 100
    inventory.Equip(2, Item("Light Coat"));              // 60
    inventory.Equip(0, Item("Breather"), false);         // not usable: 0
    inventory.Equip(23, Item("Amulet"));                 // trinkets have none
    inventory.Equip(29, Item("Sword"));                  // inactive weapon slots do not count
    inventory.Equip(30, Item("Shield"));                 // 50, once active
    // 100 + 60 from helm and coat. The sword and shield are equipped, but no hand is active yet.
    EXPECT_EQ(ConstCharEquipmentGetDefense(character, false), 160);
    inventory.SetActive(29, 30);
    // The shield brings 50 and the sword, which has no defence value, brings nothing: 160 + 50.
    EXPECT_EQ(ConstCharEquipmentGetDefense(character, false), 210);
    // One item in both hands counts once.
    inventory.SetActive(30, 30);
    // Counting the shield for each hand would give 260.
    EXPECT_EQ(ConstCharEquipmentGetDefense(character, false), 210);
    // 5 + 210: the base goes on top of the same sum.
    EXPECT_EQ(ConstCharEquipmentGetDefensePlus(5, character, false), 215);
    // The sidekick rules: three usable items and one weapon.
    EXPECT_EQ(ConstCharEquipmentGetDefense(character, true), 4000);
}

// The weapons differ widely in power, so that a sum, an average and a single weapon give clearly
// different results.
TEST_F(ConstCharEquipTest, AttackPowerAveragesTheActiveWeapons) {
    CConstCharTestCharacter character(80, 0);
    CConstCharTestInventory& inventory = character.m_inventory;
    inventory.Equip(5, Item("Heavy Helm"));  // armour has no power
    inventory.Equip(29, Item("Sword"));      // 100, 120
    inventory.Equip(30, Item("Shield"));     // 10, 20
    inventory.Equip(31, Item("Greatsword"));
    // Three weapons are equipped but none is active, so the sum takes its early return before the
    // division.
    EXPECT_EQ(ConstCharEquipmentGetAttackPower(character, false), (ItemStrength{0, 0}));
    inventory.SetActive(29, 30);
    // (100 + 10) / 2 = 55 and (120 + 20) / 2 = 70.
    EXPECT_EQ(ConstCharEquipmentGetAttackPower(character, false), (ItemStrength{55, 70}));
    inventory.SetActive(31, 31);  // a two-handed weapon alone
    // One item in both hands is one weapon, so its pair is divided by 1 and comes out whole.
    EXPECT_EQ(ConstCharEquipmentGetAttackPower(character, false), (ItemStrength{200, 260}));
    // The out-of-range slot empties the main hand. The shield then counts in full: the divisor is
    // the number of weapons held, not the number of hands.
    inventory.SetActive(CHAR_EQUIP_SLOTS, 30);  // an off hand alone
    EXPECT_EQ(ConstCharEquipmentGetAttackPower(character, false), (ItemStrength{10, 20}));
    // 10 + 3 and 20 + 3: the base raises both ends.
    EXPECT_EQ(ConstCharEquipmentGetAttackPowerPlus(3, character, false), (ItemStrength{13, 23}));
    // The sidekick rules: the helm's (7, 9) and the shield's.
    EXPECT_EQ(ConstCharEquipmentGetAttackPower(character, true), (ItemStrength{14, 18}));
}

// The four rows are all the combinations of scaled or not and flag or not; only scaled with the
// flag clear may switch rules. The plain results come from the helm's 100 defence and the sword's
// (100, 120), the sidekick ones from two items at 1000 and (7, 9) each.
TEST_F(ConstCharEquipTest, ScaledSumsUseTheSidekickRulesOnlyWhenScaledDown) {
    const struct {
        uint32_t scaledLevel;
        bool flag;
        int32_t defense;
        ItemStrength power;
    } cases[] = {
        {0, false, 100, {100, 120}},
        {0, true, 100, {100, 120}},
        {40, false, 2000, {14, 18}},
        {40, true, 100, {100, 120}},
    };
    for (const auto& c : cases) {
        // A new character for each row, so no item or scaled level carries over.
        CConstCharTestCharacter character(80, c.scaledLevel);
        character.m_inventory.Equip(5, Item("Heavy Helm"));
        character.m_inventory.Equip(29, Item("Sword"));
        // The off hand stays empty, so the sword's power is not averaged with anything.
        character.m_inventory.SetActive(29, CHAR_EQUIP_SLOTS);
        // Both wrappers are checked on the same character, since each has to make the same choice
        // of rules.
        EXPECT_EQ(ConstCharEquipmentGetDefenseScaled(character, c.flag), c.defense) << c.scaledLevel << c.flag;
        EXPECT_EQ(ConstCharEquipmentGetAttackPowerScaled(character, c.flag), c.power) << c.scaledLevel << c.flag;
    }
}
