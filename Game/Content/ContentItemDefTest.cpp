// Item documents read through the content schema: every item type chooses
// its own record, the consumable, tool, gizmo and weapon records choose
// theirs, the armour's colour channels and the weapon's bundle accessor,
// and the defaults of the records.

#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"
#include "Game/Content/ContentParserFixture.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Content;
using namespace ContentFixture;

// The shared definitions the items refer to, with the fields their own
// records require.
const char* const s_itemTestTargets =
    "<ColorDef Name=\"Red\" DataId=\"1\"/><ColorDef Name=\"Blue\" DataId=\"2\"/>"
    "<SkillDef Name=\"Skill\" Type=\"Ability\" DataId=\"1\"/>"
    "<AffinityDef Name=\"Affinity\" Type=\"Intrinsic\" DefaultAttitude=\"Friendly\"/>"
    "<FamilyDef Name=\"Family\" Affinity=\"Affinity\"/>"
    "<SpeciesDef Name=\"Species\" DataId=\"1\" Family=\"Family\" Habitat=\"None\" Sex=\"None\"/>"
    "<MinipetBattleOrderDef Name=\"Order\" DataId=\"1\" Skill=\"Skill\"/>"
    "<MinipetDef Name=\"Pet\" DataId=\"1\" Species=\"Species\" Item=\"Minipet\"/>"
    "<TraitDef Name=\"Trait\" DataId=\"1\" Line=\"AxeMastery\" ProgressNotification=\"None\" SlotType=\"Minor\""
    " Type=\"Display\"/>"
    "<RewardTableDef Name=\"Loot\"/><SkillPaletteDef Name=\"Palette\" DataId=\"1\" Type=\"Standard\"/>"
    "<ItemUpgradeDef Name=\"Rune\"><AttributeUpgrade Attribute=\"Power\" Multiplier=\"2\"/></ItemUpgradeDef>";

// One item per type, each with the least its record needs.
const char* const s_itemTestItems =
    "<ItemDef Name=\"Armor\" DataId=\"101\" Type=\"Armor\" Rarity=\"Exotic\" Level=\"80\">"
    "<Armor Type=\"Coat\" WeightClass=\"Light\" ColorChannel2=\"Red\" Upgrade=\"Rune\"/></ItemDef>"
    "<ItemDef Name=\"Back\" DataId=\"102\" Type=\"Back\" Rarity=\"Rare\"><Back/></ItemDef>"
    "<ItemDef Name=\"Bag\" DataId=\"103\" Type=\"Bag\" Rarity=\"Basic\"><Bag Color=\"Blue\" Size=\"20\"/></ItemDef>"
    "<ItemDef Name=\"Consumable\" DataId=\"104\" Type=\"Consumable\" Rarity=\"Basic\"><Consumable Type=\"Food\"/></ItemDef>"
    "<ItemDef Name=\"Container\" DataId=\"105\" Type=\"Container\" Rarity=\"Basic\"><Container Flags=\"Stackable\"/></ItemDef>"
    "<ItemDef Name=\"CraftingMaterial\" DataId=\"106\" Type=\"CraftingMaterial\" Rarity=\"Basic\"><CraftingMaterial/></ItemDef>"
    "<ItemDef Name=\"Gathering\" DataId=\"107\" Type=\"Gathering\" Rarity=\"Basic\"><Gathering Type=\"Mining\"/></ItemDef>"
    "<ItemDef Name=\"Gizmo\" DataId=\"108\" Type=\"Gizmo\" Rarity=\"Basic\"><Gizmo Type=\"Default\"/></ItemDef>"
    "<ItemDef Name=\"Key\" DataId=\"109\" Type=\"Key\" Rarity=\"Basic\"/>"
    "<ItemDef Name=\"MiniDeck\" DataId=\"110\" Type=\"MiniDeck\" Rarity=\"Basic\"/>"
    "<ItemDef Name=\"MiniOrder\" DataId=\"111\" Type=\"MiniOrder\" Rarity=\"Basic\"><MiniOrder MinipetBattleOrder=\"Order\"/></ItemDef>"
    "<ItemDef Name=\"Minipet\" DataId=\"112\" Type=\"Minipet\" Rarity=\"Basic\"><Minipet Minipet=\"Pet\"/></ItemDef>"
    "<ItemDef Name=\"Page\" DataId=\"113\" Type=\"Page\" Rarity=\"Basic\"><Page TextTitle=\"5\"/></ItemDef>"
    "<ItemDef Name=\"Tool\" DataId=\"114\" Type=\"Tool\" Rarity=\"Basic\"><Tool Type=\"Crafting\" Charges=\"3\"/></ItemDef>"
    "<ItemDef Name=\"TraitGuide\" DataId=\"115\" Type=\"TraitGuide\" Rarity=\"Basic\"><TraitGuide Trait=\"Trait\"/></ItemDef>"
    "<ItemDef Name=\"Trinket\" DataId=\"116\" Type=\"Trinket\" Rarity=\"Basic\"><Trinket Type=\"Ring\"/></ItemDef>"
    "<ItemDef Name=\"Trophy\" DataId=\"117\" Type=\"Trophy\" Rarity=\"Basic\"><Trophy/></ItemDef>"
    "<ItemDef Name=\"UpgradeComponent\" DataId=\"118\" Type=\"UpgradeComponent\" Rarity=\"Basic\">"
    "<UpgradeComponent Flags=\"ArmorLight WeaponAxe\" Upgrade=\"Rune\"/></ItemDef>"
    "<ItemDef Name=\"Weapon\" DataId=\"119\" Type=\"Weapon\" Rarity=\"Rare\">"
    "<Weapon Type=\"Sword\" DamageType=\"Physical\" AnimPrefix=\"s\" Power=\"10,20\" SkillPalette=\"Palette\"/></ItemDef>";

// The records that choose alternatives of their own.
const char* const s_itemTestVariants =
    "<ItemDef Name=\"PotionHealth\" DataId=\"120\" Type=\"Consumable\" Rarity=\"Basic\"><Consumable Type=\"PotionHealth\"/></ItemDef>"
    "<ItemDef Name=\"PotionEndurance\" DataId=\"121\" Type=\"Consumable\" Rarity=\"Basic\"><Consumable Type=\"PotionEndurance\"/></ItemDef>"
    "<ItemDef Name=\"Skin\" DataId=\"122\" Type=\"Consumable\" Rarity=\"Rare\">"
    "<Consumable Type=\"Transmutation\"><Transmutation ItemSkin=\"Armor\"/></Consumable></ItemDef>"
    "<ItemDef Name=\"Dye\" DataId=\"123\" Type=\"Consumable\" Rarity=\"Basic\">"
    "<Consumable Type=\"Unlock\"><Unlock Type=\"Dye\"><Dye Color=\"Blue\"/></Unlock></Consumable></ItemDef>"
    "<ItemDef Name=\"BagSlot\" DataId=\"124\" Type=\"Consumable\" Rarity=\"Basic\">"
    "<Consumable Type=\"Unlock\"><Unlock Type=\"BagSlot\"/></Consumable></ItemDef>"
    "<ItemDef Name=\"Kit\" DataId=\"125\" Type=\"Gizmo\" Rarity=\"Basic\"><Gizmo Type=\"Salvage\">"
    "<Salvage><RewardModifier Adjustment=\"0.5\" CategoryType=\"Rare\" TableType=\"Salvage\"/></Salvage></Gizmo></ItemDef>"
    "<ItemDef Name=\"SalvageTool\" DataId=\"126\" Type=\"Tool\" Rarity=\"Basic\"><Tool Type=\"Salvage\"><Salvage/></Tool></ItemDef>"
    "<ItemDef Name=\"Torch\" DataId=\"127\" Type=\"Weapon\" Rarity=\"Basic\"><Weapon Type=\"BundleSmall\" DamageType=\"Fire\">"
    "<BundleSmall VisibilityRadius=\"4\"/></Weapon></ItemDef>"
    "<ItemDef Name=\"Boulder\" DataId=\"128\" Type=\"Weapon\" Rarity=\"Basic\"><Weapon Type=\"BundleLarge\" DamageType=\"Physical\"/></ItemDef>";

// Parses the same item document afresh for each test, because gtest builds a new fixture object
// per test. The tests then look definitions up by short name and follow the accessors from there.
class ContentItemDefTest : public testing::Test {
protected:
    void SetUp() override {
        // Puts the three strings into one document, so that items and the definitions they refer
        // to resolve within it. The minipet item names Pet and Pet names the minipet item, so
        // whichever comes first refers to something further on.
        CDocuments documents;
        documents.Add(u"Test.Items",
                      FixtureDoc("Test.Items", std::string(s_itemTestTargets) + s_itemTestItems + s_itemTestVariants));
        // Made before the parse, so that it is in place for whatever the parse logs.
        CLogCatcher log;
        m_pool = FixtureParseSchema(documents);
        // Comparing with an empty list, rather than testing a count, prints the texts of the
        // errors when a document is rejected. The check is not fatal, so the test body still runs.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
    }

    // Looks up an item definition, type 16, in the fixture's document. The static_cast is
    // unchecked: the type number is what guarantees the class, so the two must change together. A
    // null result stays null through the cast.
    const CItemDef* Item(const std::u16string& shortName) const {
        return static_cast<const CItemDef*>(m_pool->FindTyped(16, CStrPtr::Make(u"Test.Items"),
                                                              CStrPtr::Make(shortName.c_str())));
    }

    // Finds a definition of another type as its base interface, which is enough for comparing
    // pointers. The number must fit the element that declared the name: Blue is a ColorDef and is
    // found under 4, Rune is an ItemUpgradeDef and is found under 17.
    const IContentDef* Def(uint32_t type, const char16_t* shortName) const {
        return m_pool->FindTyped(type, CStrPtr::Make(u"Test.Items"), CStrPtr::Make(shortName));
    }

    // A member rather than a local of SetUp, so that the pointers handed out by Item and Def can
    // be used throughout the test body.
    std::unique_ptr<CPool> m_pool;
};

using ItemTestAccessor = std::function<const void*(const IItemDef&)>;

// The variant accessors of an item, in the interface's order.
const struct {
    // The one item type for which the accessor beside it must return a record.
    uint32_t type;
    // Returns const void* so that accessors with unrelated record types fit one signature; the
    // tests look only at whether the result is null.
    ItemTestAccessor get;
} s_itemTestAccessors[] = {
    {ITEM_TYPE_ARMOR, [](const IItemDef& d) -> const void* { return d.GetItemArmor(); }},
    {ITEM_TYPE_BACK, [](const IItemDef& d) -> const void* { return d.GetItemBack(); }},
    {ITEM_TYPE_BAG, [](const IItemDef& d) -> const void* { return d.GetItemBag(); }},
    {ITEM_TYPE_CONSUMABLE, [](const IItemDef& d) -> const void* { return d.GetItemConsumable(); }},
    {ITEM_TYPE_CONTAINER, [](const IItemDef& d) -> const void* { return d.GetItemContainer(); }},
    {ITEM_TYPE_CRAFTING_MATERIAL, [](const IItemDef& d) -> const void* { return d.GetItemCraftingMaterial(); }},
    {ITEM_TYPE_GATHERING, [](const IItemDef& d) -> const void* { return d.GetItemGathering(); }},
    {ITEM_TYPE_GIZMO, [](const IItemDef& d) -> const void* { return d.GetItemGizmo(); }},
    {ITEM_TYPE_MINI_ORDER, [](const IItemDef& d) -> const void* { return d.GetItemMiniOrder(); }},
    {ITEM_TYPE_MINIPET, [](const IItemDef& d) -> const void* { return d.GetItemMinipet(); }},
    {ITEM_TYPE_PAGE, [](const IItemDef& d) -> const void* { return d.GetItemPage(); }},
    {ITEM_TYPE_TOOL, [](const IItemDef& d) -> const void* { return d.GetItemTool(); }},
    {ITEM_TYPE_TRAIT_GUIDE, [](const IItemDef& d) -> const void* { return d.GetItemTraitGuide(); }},
    {ITEM_TYPE_TRINKET, [](const IItemDef& d) -> const void* { return d.GetItemTrinket(); }},
    {ITEM_TYPE_TROPHY, [](const IItemDef& d) -> const void* { return d.GetItemTrophy(); }},
    {ITEM_TYPE_UPGRADE_COMPONENT, [](const IItemDef& d) -> const void* { return d.GetItemUpgradeComponent(); }},
    {ITEM_TYPE_WEAPON, [](const IItemDef& d) -> const void* { return d.GetItemWeapon(); }},
};

// Crosses every item below with every accessor in the table: 19 items by 17 accessors gives 323
// checks, of which 17 expect a record and the other 306 expect null. A new item type with a record
// needs a row in both tables, and an item in the document.
TEST_F(ContentItemDefTest, EachTypeAnswersOnlyItsOwnRecord) {
    const struct {
        // Serves both as the item's short name in the document and as the label in failure output.
        const char16_t* name;
        uint32_t type;
    } cases[] = {
        {u"Armor", ITEM_TYPE_ARMOR},
        {u"Back", ITEM_TYPE_BACK},
        {u"Bag", ITEM_TYPE_BAG},
        {u"Consumable", ITEM_TYPE_CONSUMABLE},
        {u"Container", ITEM_TYPE_CONTAINER},
        {u"CraftingMaterial", ITEM_TYPE_CRAFTING_MATERIAL},
        {u"Gathering", ITEM_TYPE_GATHERING},
        {u"Gizmo", ITEM_TYPE_GIZMO},
        {u"Key", ITEM_TYPE_KEY},
        {u"MiniDeck", ITEM_TYPE_MINI_DECK},
        {u"MiniOrder", ITEM_TYPE_MINI_ORDER},
        {u"Minipet", ITEM_TYPE_MINIPET},
        {u"Page", ITEM_TYPE_PAGE},
        {u"Tool", ITEM_TYPE_TOOL},
        {u"TraitGuide", ITEM_TYPE_TRAIT_GUIDE},
        {u"Trinket", ITEM_TYPE_TRINKET},
        {u"Trophy", ITEM_TYPE_TROPHY},
        {u"UpgradeComponent", ITEM_TYPE_UPGRADE_COMPONENT},
        {u"Weapon", ITEM_TYPE_WEAPON},
    };
    for (const auto& c : cases) {
        // Names the item in any failure inside the loop. The string is narrowed one UTF-16 unit at
        // a time, which keeps the text intact because these names are plain ASCII.
        SCOPED_TRACE(std::string(c.name, c.name + std::u16string(c.name).size()));
        const IItemDef* item = Item(c.name);
        // Fatal, because the lines below dereference the item. It leaves the whole test, so the
        // remaining rows are not tried.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetItemType(), c.type);
        // Key and MiniDeck have no record: every accessor is null.
        for (const auto& accessor : s_itemTestAccessors)
            EXPECT_EQ(accessor.get(*item) != nullptr, accessor.type == c.type) << "accessor of type " << accessor.type;
    }
    // Compared with literal numbers, so that renumbering or adding an enumerator fails here even
    // where the other checks use the constants by name.
    EXPECT_EQ(ITEM_TYPE_WEAPON, 18u);
    EXPECT_EQ(ITEM_RARITIES, 7u);
    EXPECT_EQ(ITEM_WEAPON_TYPES, 23u);
}

// Follows a consumable from its type to the nested record that type chooses, then reads the fields
// of the transmutation and unlock records.
TEST_F(ContentItemDefTest, ConsumablesChooseTheirRecordByType) {
    const struct {
        const char16_t* name;
        // The stored number, not the name in the document: Food is 1, while PotionHealth and
        // PotionEndurance both read as 2.
        uint32_t type;
        // Whether each nested accessor must return a record. At most one is true in a row, since
        // the alternatives exclude each other; the food and potion rows have none.
        bool contractNpc, transmutation, unlock;
    } cases[] = {
        {u"Consumable", 1, false, false, false},
        {u"PotionHealth", 2, false, false, false},  // an alias of Generic
        {u"PotionEndurance", 2, false, false, false},
        {u"Skin", ITEM_CONSUMABLE_TYPE_TRANSMUTATION, false, true, false},
        {u"Dye", 6, false, false, true},
    };
    // Each name must belong to a consumable in the document, because the result of Item is used
    // directly.
    for (const auto& c : cases) {
        const IItemConsumable* consumable = Item(c.name)->GetItemConsumable();
        ASSERT_NE(consumable, nullptr);
        EXPECT_EQ(consumable->GetConsumableType(), c.type);
        EXPECT_EQ(consumable->GetItemConsumableContractNpc() != nullptr, c.contractNpc);
        EXPECT_EQ(consumable->GetItemConsumableTransmutation() != nullptr, c.transmutation);
        EXPECT_EQ(consumable->GetItemConsumableUnlock() != nullptr, c.unlock);
    }
    // The loop has already expected this record to be present for Skin.
    const IItemConsumableTransmutation* skin = Item(u"Skin")->GetItemConsumable()->GetItemConsumableTransmutation();
    // Pointer equality shows that the reference leads to the very definition the pool returns for
    // Armor, not to a copy of it.
    EXPECT_EQ(skin->GetItemSkin(), Item(u"Armor"));
    // The document sets only ItemSkin on this record, so 100 is the default.
    EXPECT_EQ(skin->GetMaxTransmuteLevel(), 100);
    // An unlock chooses once more by its own type, which puts the colour three records below the
    // item: Consumable, Unlock, Dye.
    const IItemConsumableUnlock* unlock = Item(u"Dye")->GetItemConsumable()->GetItemConsumableUnlock();
    EXPECT_EQ(unlock->GetType(), ITEM_UNLOCK_TYPE_DYE);
    // A sibling alternative stays null although the unlock record itself exists.
    EXPECT_EQ(unlock->GetItemConsumableUnlockCraftingRecipe(), nullptr);
    ASSERT_NE(unlock->GetItemConsumableUnlockDye(), nullptr);
    EXPECT_EQ(unlock->GetItemConsumableUnlockDye()->GetColor(), Def(4, u"Blue"));
    // BagSlot does have an unlock record, which is dereferenced here, but its type selects no dye.
    EXPECT_EQ(Item(u"BagSlot")->GetItemConsumable()->GetItemConsumableUnlock()->GetItemConsumableUnlockDye(), nullptr);
}

// Checks the second choice made inside gizmos, tools and weapons, including records that exist
// although their element is empty or left out.
TEST_F(ContentItemDefTest, SalvageKitsAndBundlesHaveTheirRecords) {
    const IItemGizmo* kit = Item(u"Kit")->GetItemGizmo();
    EXPECT_EQ(kit->GetType(), ITEM_GIZMO_TYPE_SALVAGE);
    EXPECT_EQ(kit->GetItemGizmoRentableContractNpc(), nullptr);
    ASSERT_NE(kit->GetItemGizmoSalvage(), nullptr);
    // Fatal, so that index 0 is read only when there is a modifier to read.
    ASSERT_EQ(kit->GetItemGizmoSalvage()->GetRewardModifierCount(), 1u);
    // The document says Rare, which is 3 here while ITEM_RARITY_RARE is 4: reward categories have
    // a numbering of their own, and the two must not be mixed.
    EXPECT_EQ(kit->GetItemGizmoSalvage()->GetRewardModifier(0)->GetCategoryType(), 3u);
    // Salvage as a table type is 8, the same number a reward table of that type reports in
    // SharedRecordsAreRead.
    EXPECT_EQ(kit->GetItemGizmoSalvage()->GetRewardModifier(0)->GetTableType(), 8u);
    // The Default gizmo type selects no salvage record, so the accessor must be null and not an
    // empty record.
    EXPECT_EQ(Item(u"Gizmo")->GetItemGizmo()->GetItemGizmoSalvage(), nullptr);
    // The Salvage element has no attributes here, yet the tool's type still yields a record.
    EXPECT_NE(Item(u"SalvageTool")->GetItemTool()->GetItemToolSalvage(), nullptr);
    EXPECT_EQ(Item(u"Tool")->GetItemTool()->GetItemToolSalvage(), nullptr);

    // One accessor serves both bundle alternatives; a sword has none.
    EXPECT_EQ(Item(u"Weapon")->GetItemWeapon()->GetItemWeaponBundle(), nullptr);
    // Only the item is called Torch. Its weapon type is BundleSmall, 17, which is what the
    // accessor tests; ITEM_WEAPON_TYPE_TORCH, 14, would give null.
    ASSERT_NE(Item(u"Torch")->GetItemWeapon()->GetItemWeaponBundle(), nullptr);
    EXPECT_EQ(Item(u"Torch")->GetItemWeapon()->GetItemWeaponBundle()->GetVisibilityRadius(), 4.0f);
    // Boulder has no BundleLarge element at all. Its type alone brings the record into being, with
    // the radius at its default of 0.
    ASSERT_NE(Item(u"Boulder")->GetItemWeapon()->GetItemWeaponBundle(), nullptr);
    EXPECT_EQ(Item(u"Boulder")->GetItemWeapon()->GetItemWeaponBundle()->GetVisibilityRadius(), 0.0f);
}

// Channels count from 0 while the fields count from 1, so the document's ColorChannel2 answers to
// channel 1.
TEST_F(ContentItemDefTest, ArmourReadsItsColourByChannel) {
    const IItemArmor* armor = Item(u"Armor")->GetItemArmor();
    const IContentDef* red = Def(4, u"Red");
    // Without this check a failed lookup of Red would make all four expected values null, and a
    // channel that had lost its colour would pass.
    ASSERT_NE(red, nullptr);
    const IContentDef* expected[] = {nullptr, red, nullptr, nullptr};
    for (uint32_t channel = 0; channel < 4; ++channel)
        EXPECT_EQ(armor->GetColorChannel(channel), expected[channel]) << channel;
    // Made after the loop, so that it covers only the call that is meant to assert.
    CAssertCatcher asserts;
    // The first channel past the end: 4 < 4 fails, the assertion is reported, and the accessor
    // returns null before it can index the array.
    EXPECT_EQ(armor->GetColorChannel(4), nullptr);
    // Expects exactly one report with exactly this text, so rewording the assertion in
    // GetColorChannel means changing it here as well.
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"channel < arrsize(m_defaultColors)"});
}

// Reads one value of each kind back from the items: named constants, numbers, a character, a pair,
// flags, and references to other definitions.
TEST_F(ContentItemDefTest, FieldsAndReferencesAreRead) {
    const IItemDef* armorItem = Item(u"Armor");
    // Exotic in the document, equal to ITEM_RARITY_EXOTIC.
    EXPECT_EQ(armorItem->GetRarity(), 5u);
    EXPECT_EQ(armorItem->GetLevel(), 80);
    const IItemArmor* armor = armorItem->GetItemArmor();
    EXPECT_EQ(armor->GetType(), ITEM_ARMOR_TYPE_COAT);
    EXPECT_EQ(armor->GetWeightClass(), ITEM_WEIGHT_LIGHT);
    ASSERT_NE(armor->GetUpgrade(), nullptr);
    // Compares addresses, so a different upgrade with the same contents would not pass.
    EXPECT_EQ(armor->GetUpgrade(), Def(17, u"Rune"));
    ASSERT_EQ(armor->GetUpgrade()->GetAttributeUpgradeCount(), 1u);
    // The attribute name Power is stored as the number 1.
    EXPECT_EQ(armor->GetUpgrade()->GetAttributeUpgrade(0)->GetAttribute(), 1u);
    EXPECT_EQ(armor->GetUpgrade()->GetAttributeUpgrade(0)->GetMultiplier(), 2.0f);

    const IItemWeapon* weapon = Item(u"Weapon")->GetItemWeapon();
    // Stored as a single UTF-16 character, not as a string, so it is compared with a character
    // literal.
    EXPECT_EQ(weapon->GetAnimPrefix(), u's');
    // The text \"10,20\" is split at the comma, and the order is kept: 10 goes to v[0] and 20 to
    // v[1].
    EXPECT_EQ(weapon->GetPower().v[0], 10);
    EXPECT_EQ(weapon->GetPower().v[1], 20);
    // Physical in the document.
    EXPECT_EQ(weapon->GetDamageType(), 5u);
    EXPECT_EQ(weapon->GetSkillPalette(), Def(31, u"Palette"));
    // The two space-separated names each set one bit and are combined: 0x12 is 0x02 plus 0x10.
    EXPECT_EQ(Item(u"UpgradeComponent")->GetItemUpgradeComponent()->GetFlags(), 0x12u);
    EXPECT_EQ(Item(u"Bag")->GetItemBag()->GetColor(), Def(4, u"Blue"));
    EXPECT_EQ(Item(u"Bag")->GetItemBag()->GetSize(), 20);
    // These last two references lead to other definition types, so each is looked up under its own
    // number: 23 for the battle order, 37 for the trait.
    EXPECT_EQ(Item(u"MiniOrder")->GetItemMiniOrder()->GetMinipetBattleOrder(), Def(23, u"Order"));
    EXPECT_EQ(Item(u"TraitGuide")->GetItemTraitGuide()->GetTrait(), Def(37, u"Trait"));
}

// Reads only fields that the document leaves out. Giving one of these items such an attribute
// would turn the check of a default into a check of a parsed value.
TEST_F(ContentItemDefTest, AbsentFieldsTakeTheirDefaults) {
    const IItemDef* key = Item(u"Key");
    // Key carries just a name, an id, a type and a rarity, which leaves the other item fields at
    // their defaults.
    EXPECT_EQ(key->GetGoldScale(), ITEM_SCALE_MANUAL);
    EXPECT_EQ(key->GetFlags(), 0u);
    EXPECT_EQ(key->GetRentable(), nullptr);
    EXPECT_EQ(key->GetScript(), nullptr);
    EXPECT_EQ(Item(u"Armor")->GetItemArmor()->GetDefenseScale(), ITEM_SCALE_MANUAL);
    EXPECT_EQ(Item(u"Weapon")->GetItemWeapon()->GetPowerScale(), ITEM_SCALE_MANUAL);
    // The default is one charge, not zero; the document gives this item only its type.
    EXPECT_EQ(Item(u"Gathering")->GetItemGathering()->GetCharges(), 1);
    EXPECT_EQ(Item(u"Container")->GetItemContainer()->GetType(), 0u);
    // The cast down is unchecked and relies on 99 being the number of reward tables.
    const auto* loot = static_cast<const IRewardTableDef*>(Def(99, u"Loot"));
    // Loot names no type and reads as 10, so for this field the default is not zero.
    EXPECT_EQ(loot->GetType(), 10u);
}

// The records outside the item itself: defaults by type, crests, forge
// entries and reward tables.
TEST(ContentItemRecords, SharedRecordsAreRead) {
    // This test does not use the fixture, so it builds its own document and pool. Loot, forge
    // ingredient and reward refer to definitions declared beside them in the same text.
    CDocuments documents;
    documents.Add(u"Test.Shared",
                  FixtureDoc("Test.Shared",
                             "<SkillDef Name=\"Buff\" DataId=\"1\" Type=\"Ability\"/><ItemDef Name=\"Ore\" DataId=\"129\" Type=\"CraftingMaterial\" Rarity=\"Basic\"/>"
                             "<RewardTableDef Name=\"Table\" Type=\"Salvage\" CoinRange=\"1,5\">"
                             "<ItemCategory WeightSum=\"3\"><Loot Name=\"Ore\" Quantity=\"1,2\" Weight=\"3\"/></ItemCategory>"
                             "</RewardTableDef>"
                             "<ItemDefaultDef Name=\"Boots\" Type=\"Armor\"><Armor Type=\"Boots\" WeightClass=\"Heavy\"/></ItemDefaultDef>"
                             "<ItemDefaultDef Name=\"Keys\" Type=\"Key\"/>"
                             "<ItemCrestDef Name=\"Crest\"><Tier Buff=\"Buff\" TextToolTip=\"9\"/></ItemCrestDef>"
                             "<VorlaithEntryDef Name=\"Entry\">"
                             "<Ingredient Count=\"2\" Type=\"Item\"><Item Item=\"Ore\"/></Ingredient>"
                             "<Ingredient Count=\"1\" Type=\"Attributes\"><Attributes ItemRarity=\"Rare\" ItemType=\"Weapon\">"
                             "<Weapon Type=\"Staff\"/></Attributes></Ingredient>"
                             "<Reward Name=\"Table\" LevelRange=\"1,80\" RewardCount=\"1\" Probability=\"0.5\"/>"
                             "</VorlaithEntryDef>"));
    CLogCatcher log;
    std::unique_ptr<CPool> pool = FixtureParseSchema(documents);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
    // Does the work of the fixture's Def for this document. It returns the base interface, so
    // callers that need fields cast to the type matching the number they passed.
    auto find = [&](uint32_t type, const char16_t* name) {
        return pool->FindTyped(type, CStrPtr::Make(u"Test.Shared"), CStrPtr::Make(name));
    };
    // Looked up once, because both the loot and the forge ingredient must lead to this same item.
    const auto* ore = find(16, u"Ore");

    const auto* table = static_cast<const IRewardTableDef*>(find(99, u"Table"));
    ASSERT_NE(table, nullptr);
    // Set to Salvage in the document, unlike the untyped table in AbsentFieldsTakeTheirDefaults,
    // which reads 10.
    EXPECT_EQ(table->GetType(), 8u);
    ASSERT_EQ(table->GetItemCategoryCount(), 1u);
    EXPECT_EQ(table->GetItemCategory(0)->GetCategoryType(), 11u);  // the default
    ASSERT_EQ(table->GetItemCategory(0)->GetLootCount(), 1u);
    // GetName gives the definition that the Name attribute refers to, not its text, so it is
    // compared with the item's pointer.
    EXPECT_EQ(table->GetItemCategory(0)->GetLoot(0)->GetName(), ore);

    const auto* boots = static_cast<const IItemDefaultDef*>(find(78, u"Boots"));
    ASSERT_NE(boots->GetItemDefaultArmor(), nullptr);
    EXPECT_EQ(boots->GetItemDefaultArmor()->GetWeightClass(), ITEM_WEIGHT_HEAVY);
    // The type Armor selects only the armour record, so the weapon accessor stays null.
    EXPECT_EQ(boots->GetItemDefaultWeapon(), nullptr);
    // Not set in the document; the default is 1.
    EXPECT_EQ(boots->GetBaseCraftingSkillupChance(), 1.0f);
    const auto* keys = static_cast<const IItemDefaultDef*>(find(78, u"Keys"));
    // Key has no record among the item defaults either, so all three accessors must be null.
    EXPECT_EQ(keys->GetItemDefaultArmor(), nullptr);
    EXPECT_EQ(keys->GetItemDefaultTrinket(), nullptr);
    EXPECT_EQ(keys->GetItemDefaultWeapon(), nullptr);

    const auto* crest = static_cast<const IItemCrestDef*>(find(77, u"Crest"));
    ASSERT_EQ(crest->GetTierCount(), 1u);
    // The tier's buff is a skill definition, found under type 30.
    EXPECT_EQ(crest->GetTier(0)->GetBuff(), find(30, u"Buff"));

    const auto* entry = static_cast<const IVorlaithEntryDef*>(find(24, u"Entry"));
    ASSERT_EQ(entry->GetIngredientCount(), 2u);
    // Ingredients keep the order of the document: index 0 is the one given by item, index 1 the
    // one given by attributes.
    const IVorlaithIngredient* byItem = entry->GetIngredient(0);
    ASSERT_NE(byItem->GetVorlaithIngredientItem(), nullptr);
    EXPECT_EQ(byItem->GetVorlaithIngredientItem()->GetItem(), ore);
    // An ingredient is described in one way or the other, so the record its type did not choose is
    // null.
    EXPECT_EQ(byItem->GetVorlaithIngredientAttributes(), nullptr);
    const IVorlaithIngredientAttributes* attributes = entry->GetIngredient(1)->GetVorlaithIngredientAttributes();
    ASSERT_NE(attributes, nullptr);
    // The attributes choose again by ItemType: Weapon here, which leaves the armour record null.
    EXPECT_EQ(attributes->GetVorlaithIngredientAttributesArmor(), nullptr);
    ASSERT_NE(attributes->GetVorlaithIngredientAttributesWeapon(), nullptr);
    // The cast gives both sides of the comparison the type uint32_t instead of leaving one an
    // unnamed enum. Staff is 12.
    EXPECT_EQ(attributes->GetVorlaithIngredientAttributesWeapon()->GetType(), uint32_t(ITEM_WEAPON_TYPE_STAFF));
    ASSERT_EQ(entry->GetRewardCount(), 1u);
    // The array is indexed directly, so the count is asserted first; the check is that its first
    // slot holds a reward.
    EXPECT_EQ(entry->GetRewardArray()[0] != nullptr, true);
}

}  // namespace
