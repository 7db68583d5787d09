// Achievement, collection, reward and commerce documents read through the
// content schema: achievements with tiers, rewards and references,
// categories and rotations, a collection's look-ups by slot, item and
// position, dungeon rewards, vendors whose items fall back on the item
// rules, crafting recipes, account upgrades and surveys, and the defaults.

#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentVendor.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Content;
using namespace ContentFixture;

// The definitions the records refer to: a progress, a reward table, a
// title, and items that stack (Ore, Gem) and one that does not (Cape),
// each worth its written value.
const char* const s_achievementTestTargets =
    "<ProgressDef Name=\"Kills\" DataId=\"1\" DataType=\"Counter\" DisplayType=\"Creature\"/>"
    "<RewardTableDef Name=\"Loot\"/>"
    "<TitleDef Name=\"Slayer\" DataId=\"7\"><TextTitle Id=\"70\"/></TitleDef>"
    "<ItemDef Name=\"Ore\" DataId=\"1\" Type=\"CraftingMaterial\" Rarity=\"Basic\" Value=\"12\"/>"
    "<ItemDef Name=\"Cape\" DataId=\"2\" Type=\"Back\" Rarity=\"Basic\" Value=\"40\"><Back/></ItemDef>"
    "<ItemDef Name=\"Gem\" DataId=\"3\" Type=\"Trophy\" Rarity=\"Rare\" Value=\"2000000000\"/>"
    "<ItemDef Name=\"Unused\" DataId=\"4\" Type=\"Trophy\" Rarity=\"Basic\"/>";

// The records under test, parsed in one document after the targets they name. Several pairs set a
// fuller record against a sparser one, so that the same test sees written values and defaults:
// Second against First, Horn against Ingot, BankTab against Plain. The order of repeated elements
// matters, since the tests read tiers, collectibles, vendor items and ingredients by index. The
// wardrobe's slots 4, 0 and 9 are neither sorted nor dense, which tells a look-up by slot apart
// from one by position.
const char* const s_achievementTestRecords =
    "<AchievementDef Name=\"First\" DataId=\"1\" Progress=\"Kills\"/>"
    "<AchievementDef Name=\"Second\" DataId=\"2\" FileIcon=\"1\" Prereq=\"First\" Progress=\"Kills\""
    " ProgressRepeat=\"Kills\" Title=\"Slayer\">"
    "<TextName Id=\"11\"/><TextDescription Id=\"12\"/><TextProgressFormat Id=\"13\"/>"
    "<Tier Count=\"10\" Points=\"5\"/><Tier Count=\"50\" Points=\"10\"/>"
    "<RewardBase Name=\"Loot\" LevelRange=\"1,80\" RewardCount=\"2\" Probability=\"0.5\"/></AchievementDef>"
    "<AchievementCategoryDef Name=\"Combat\" DataId=\"1\" FileIcon=\"1\"><TextName Id=\"20\"/>"
    "<Achievement Name=\"First\"/><Achievement Name=\"Second\"/></AchievementCategoryDef>"
    "<AchievementRotationDef Name=\"Daily\"><AchievementSet Month=\"3\"><Achievement Name=\"Second\"/>"
    "<RewardBase Name=\"Loot\" RewardCount=\"1\"/></AchievementSet><AchievementSet/></AchievementRotationDef>"
    "<CollectionDef Name=\"Wardrobe\" DataId=\"1\" Flags=\"InfiniteWithdraw Pvp\">"
    "<Collectible Item=\"Cape\" SlotIndex=\"4\"/><Collectible Item=\"Ore\" SlotIndex=\"0\"/>"
    "<Collectible Item=\"Gem\" SlotIndex=\"9\"/></CollectionDef>"
    "<DungeonRewardsDef Name=\"Catacombs\" DataId=\"1\" Experience=\"500\" Gold=\"30\"><TextDungeon Id=\"80\"/>"
    "<GuaranteedReward Count=\"1\" Item=\"Ore\"/>"
    "<SelectableReward Count=\"2\" Item=\"Cape\" ProfessionFilter=\"Warrior\"/></DungeonRewardsDef>"
    "<VendorDef Name=\"Merchant\"><Service Type=\"Buy\">"
    "<Tab CurrencyType=\"Coins\" AvailableSortTypeFlags=\"Name Value\"><TextName Id=\"30\"/><TextLine Id=\"31\"/>"
    "<Item Name=\"Ore\" Quantity=\"5\"/><Item Name=\"Cape\" Quantity=\"5\"/><Item Name=\"Ore\" Cost=\"7\"/>"
    "<Item Name=\"Gem\" Quantity=\"250\"/><Item Name=\"Cape\" Quantity=\"3\" Cost=\"99\"/>"
    "<ItemFilter Type=\"Trophy\"/><ItemFilter Type=\"Weapon\"/></Tab>"
    "<Tab CurrencyType=\"Item\" CurrencyItem=\"Gem\"/></Service><Service Type=\"Sell\"/></VendorDef>"
    "<CraftingRecipeDef Name=\"Ingot\" DataId=\"1\" OutputItem=\"Ore\" Type=\"Refinement\""
    " Flags=\"Armorsmith Weaponsmith AutoLearned\"><TextName Id=\"60\"/>"
    "<Ingredient Item=\"Ore\" Count=\"2\"/><Ingredient Item=\"Gem\"/></CraftingRecipeDef>"
    "<CraftingRecipeDef Name=\"Horn\" DataId=\"2\" OutputItem=\"Cape\" Type=\"WeaponWarhorn\" OutputItemCount=\"3\""
    " RatingRequired=\"75\" TimeToCraftMs=\"250\"/>"
    "<CashShopAccountUpgradeDef Name=\"BankTab\" SkuId=\"42\"><TextName Id=\"40\"/><TextMailMessage Id=\"41\"/>"
    "</CashShopAccountUpgradeDef>"
    "<CashShopAccountUpgradeDef Name=\"Plain\"/>"
    "<SurveyDef Name=\"Feedback\" DataId=\"1\" ThrottleMinutes=\"60\"><TextName Id=\"50\"/>"
    "<Question><Text Id=\"51\"/></Question><Question ResponseType=\"Text\"><Text Id=\"52\"/></Question></SurveyDef>"
    "<SurveyGroupDef Name=\"Launch\" DataId=\"9\" Flags=\"Auto\" RecurrenceMinutes=\"1440\">"
    "<Survey Name=\"Feedback\"/></SurveyGroupDef>";

// Parses both strings into a fresh pool for each test and finds definitions in it by type number
// and name. References are compared by address: a getter has to hand out the same object that a
// look-up by name finds. A test whose document is meant to log errors cannot use this fixture,
// because SetUp accepts none.
class ContentAchievementDefTest : public testing::Test {
protected:
    void SetUp() override {
        // FileIcon="1" in the records picks entry 1 of this list, the texture path.
        m_documents.fileRefs = {u"", u"ui/achievement.tex"};
        m_documents.Add(u"Test.Achievements",
                        FixtureDoc("Test.Achievements", std::string(s_achievementTestTargets) + s_achievementTestRecords));
        CLogCatcher log;
        m_pool = FixtureParseSchema(m_documents);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_pool
        // without a check.
        ASSERT_NE(m_pool, nullptr);
        // Names that do not resolve are logged as errors, as the test with the missing vendor item
        // shows, so a misspelt target in the strings comes to light here.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
    }

    // Name and type number together pick the definition; one that is not in the pool gives null.
    // The static_cast checks nothing, so type has to be the number that belongs to I: 0 goes with
    // IAchievementDef and 16 with IItemDef. The namespace is fixed to the name the document was
    // added under.
    template <class I>
    const I* Find(uint32_t type, const char16_t* name) const {
        return static_cast<const I*>(
            m_pool->FindTyped(type, CStrPtr::Make(u"Test.Achievements"), CStrPtr::Make(name)));
    }
    const IAchievementDef* Achievement(const char16_t* name) const { return Find<IAchievementDef>(0, name); }
    const IItemDef* Item(const char16_t* name) const { return Find<IItemDef>(16, name); }

    // Members are destroyed in reverse order, so the pool goes before the documents it was parsed
    // from.
    CDocuments m_documents;
    std::unique_ptr<CPool> m_pool;
};

TEST_F(ContentAchievementDefTest, AchievementsHoldTiersRewardsAndReferences) {
    const IAchievementDef* second = Achievement(u"Second");
    ASSERT_NE(second, nullptr);
    const IContentDef* kills = Find<IContentDef>(26, u"Kills");
    ASSERT_NE(kills, nullptr);
    EXPECT_EQ(second->GetDataId(), 2u);
    EXPECT_EQ(FixtureWide(second->GetFileIcon().m_str), u"ui/achievement.tex");
    EXPECT_EQ(second->GetPrereq(), Achievement(u"First"));
    EXPECT_EQ(second->GetProgress(), kills);
    EXPECT_EQ(second->GetProgressRepeat(), kills);
    EXPECT_EQ(second->GetTitle(), Find<ITitleDef>(36, u"Slayer"));
    EXPECT_EQ(second->GetTitle()->GetTextTitle(), 70u);
    EXPECT_EQ(second->GetTitle()->GetDataId(), 7u);
    EXPECT_EQ(second->GetTextName(), 11u);
    EXPECT_EQ(second->GetTextDescription(), 12u);
    EXPECT_EQ(second->GetTextProgressFormat(), 13u);

    // ASSERT and not EXPECT, because the lines below index up to this count.
    ASSERT_EQ(second->GetTierCount(), 2u);
    EXPECT_EQ(second->GetTier(0)->GetCount(), 10);
    EXPECT_EQ(second->GetTier(0)->GetPoints(), 5);
    EXPECT_EQ(second->GetTier(1)->GetCount(), 50);
    EXPECT_EQ(second->GetTier(1)->GetPoints(), 10);

    ASSERT_EQ(second->GetRewardBaseCount(), 1u);
    // The entry is cast to its concrete class to reach the count and the level range; nothing
    // checks the cast at run time.
    const auto* reward = static_cast<const CRewardEntry*>(second->GetRewardBaseArray()[0]);
    EXPECT_EQ(reward->GetName(), Find<IContentDef>(99, u"Loot"));
    EXPECT_EQ(reward->GetRewardCount(), 2);
    // LevelRange "1,80" fills both ends of the range; v[1] is the upper one.
    EXPECT_EQ(reward->GetLevelRange().v[1], 80);

    // Optional references and lists left out.
    const IAchievementDef* first = Achievement(u"First");
    // An optional reference that is not written is null and not an error, since SetUp has already
    // seen a log without errors.
    EXPECT_EQ(first->GetPrereq(), nullptr);
    EXPECT_EQ(first->GetProgressRepeat(), nullptr);
    EXPECT_EQ(first->GetTitle(), nullptr);
    EXPECT_EQ(first->GetTierCount(), 0u);
    EXPECT_EQ(first->GetRewardBaseCount(), 0u);
    // Without a FileIcon the string is null and not an entry of the file list.
    EXPECT_EQ(first->GetFileIcon().m_str, nullptr);
}

TEST_F(ContentAchievementDefTest, CategoriesAndRotationsListAchievements) {
    const auto* category = Find<IAchievementCategoryDef>(1, u"Combat");
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->GetTextName(), 20u);
    ASSERT_EQ(category->GetAchievementCount(), 2u);
    EXPECT_EQ(category->GetAchievement(0), Achievement(u"First"));
    EXPECT_EQ(category->GetAchievement(1), Achievement(u"Second"));

    const auto* rotation = Find<IAchievementRotationDef>(45, u"Daily");
    ASSERT_NE(rotation, nullptr);
    // The second AchievementSet is an empty element: it still counts as a set, with lists of
    // length 0.
    ASSERT_EQ(rotation->GetAchievementSetCount(), 2u);
    const IAchievementRotationSet* set = rotation->GetAchievementSet(0);
    EXPECT_EQ(set->GetMonth(), 3);
    ASSERT_EQ(set->GetAchievementCount(), 1u);
    EXPECT_EQ(set->GetAchievement(0), Achievement(u"Second"));
    ASSERT_EQ(set->GetRewardBaseCount(), 1u);
    EXPECT_NE(set->GetRewardBaseArray()[0], nullptr);
    EXPECT_EQ(rotation->GetAchievementSet(1)->GetAchievementCount(), 0u);
    EXPECT_EQ(rotation->GetAchievementSet(1)->GetRewardBaseCount(), 0u);
}

// The look-up scans the collectibles for a matching slot index and does not use it as a position:
// slot 4 gives Cape, which stands first in the list, while 5, between the used slots 4 and 9,
// gives nothing.
TEST_F(ContentAchievementDefTest, CollectionsFindCollectiblesBySlotIndex) {
    const auto* wardrobe = Find<ICollectionDef>(3, u"Wardrobe");
    ASSERT_NE(wardrobe, nullptr);
    // The two flag words join into one mask, 2 | 4 = 6.
    EXPECT_EQ(wardrobe->GetFlags(), 2u | 4u);
    const struct {
        int32_t slotIndex;
        const char16_t* item;  // null: no collectible has the slot
    } cases[] = {{4, u"Cape"}, {0, u"Ore"}, {9, u"Gem"}, {5, nullptr}, {-1, nullptr}, {1000, nullptr}};
    for (const auto& c : cases) {
        const ICollectible* collectible = wardrobe->GetCollectibleBySlotIndex(c.slotIndex);
        const IItemDef* expected = c.item ? Item(c.item) : nullptr;
        // A slot without a collectible has to answer a null item instead of reading through the
        // null collectible.
        EXPECT_EQ(wardrobe->GetItemBySlotIndex(c.slotIndex), expected) << c.slotIndex;
        ASSERT_EQ(collectible != nullptr, c.item != nullptr) << c.slotIndex;
        if (collectible) {
            EXPECT_EQ(collectible->GetSlotIndex(), c.slotIndex);
            EXPECT_EQ(collectible->GetItem(), expected);
        }
    }
}

TEST_F(ContentAchievementDefTest, CollectionsFindCollectiblesByItemAndPosition) {
    const auto* wardrobe = Find<ICollectionDef>(3, u"Wardrobe");
    ASSERT_EQ(wardrobe->GetCollectibleCount(), 3u);
    // Unused is a real item that the collection does not list. Null is refused before the scan;
    // without that it would match a collectible whose own item did not resolve.
    const struct {
        const IItemDef* item;
        int32_t slotIndex;  // -1: none
    } byItem[] = {{Item(u"Cape"), 4}, {Item(u"Ore"), 0}, {Item(u"Gem"), 9}, {Item(u"Unused"), -1}, {nullptr, -1}};
    for (const auto& c : byItem) {
        const ICollectible* collectible = wardrobe->GetCollectibleByItem(c.item);
        ASSERT_EQ(collectible != nullptr, c.slotIndex >= 0) << c.slotIndex;
        if (collectible) {
            EXPECT_EQ(collectible->GetSlotIndex(), c.slotIndex);
        }
    }

    // By position in the list; at or past the count null, without an assertion.
    CAssertCatcher asserts;
    // The slots in the order of the list, so an accessor that sorted them would fail.
    const int32_t slots[] = {4, 0, 9};
    for (uint32_t index = 0; index < 3; ++index) {
        ASSERT_NE(wardrobe->GetCollectible(index), nullptr);
        EXPECT_EQ(wardrobe->GetCollectible(index)->GetSlotIndex(), slots[index]);
    }
    EXPECT_EQ(wardrobe->GetCollectible(3), nullptr);
    // The largest index has to fail the plain compare against the count; a check that added 1 to
    // it first would wrap to 0 and let it through.
    EXPECT_EQ(wardrobe->GetCollectible(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(asserts.Count(), 0u);
}

// The guaranteed reward names no profession and the selectable one names Warrior, so the filter is
// seen both at its default, 10, and as a written word, 2.
TEST_F(ContentAchievementDefTest, DungeonRewardsListItemsWithProfessionFilters) {
    const auto* rewards = Find<IDungeonRewardsDef>(8, u"Catacombs");
    ASSERT_NE(rewards, nullptr);
    EXPECT_EQ(rewards->GetExperience(), 500);
    EXPECT_EQ(rewards->GetGold(), 30);
    EXPECT_EQ(rewards->GetTextDungeon(), 80u);
    ASSERT_EQ(rewards->GetGuaranteedRewardCount(), 1u);
    EXPECT_EQ(rewards->GetGuaranteedReward(0)->GetItem(), Item(u"Ore"));
    EXPECT_EQ(rewards->GetGuaranteedReward(0)->GetProfessionFilter(), 10u);  // no profession's
    ASSERT_EQ(rewards->GetSelectableRewardCount(), 1u);
    EXPECT_EQ(rewards->GetSelectableReward(0)->GetCount(), 2);
    EXPECT_EQ(rewards->GetSelectableReward(0)->GetProfessionFilter(), 2u);  // Warrior
}

TEST_F(ContentAchievementDefTest, VendorsHoldServicesTabsAndFilters) {
    const auto* vendor = Find<IVendorDef>(116, u"Merchant");
    ASSERT_NE(vendor, nullptr);
    // The vendor writes no conditions, yet the getter gives an object with a count of 0, so a
    // reader need not tell a missing list from an empty one.
    EXPECT_NE(vendor->GetInteractConditions(), nullptr);
    EXPECT_EQ(vendor->GetInteractConditions()->GetConditionCount(), 0u);
    ASSERT_EQ(vendor->GetServiceCount(), 2u);
    EXPECT_EQ(vendor->GetService(0)->GetType(), uint32_t(VENDOR_SERVICE_TYPE_BUY));
    EXPECT_EQ(vendor->GetService(1)->GetType(), uint32_t(VENDOR_SERVICE_TYPE_SELL));
    EXPECT_EQ(vendor->GetService(1)->GetTabCount(), 0u);

    const IVendorService* buy = vendor->GetService(0);
    ASSERT_EQ(buy->GetTabCount(), 2u);
    const IVendorServiceTab* tab = buy->GetTab(0);
    EXPECT_EQ(tab->GetCurrencyType(), VENDOR_CURRENCY_TYPE_COINS);
    // A tab that trades in coins has no currency item; of the two tabs only the second names one.
    EXPECT_EQ(tab->GetCurrencyItem(), nullptr);
    // Two sort words give two bits: 4 | 0x20 = 0x24.
    EXPECT_EQ(tab->GetAvailableSortTypeFlags(), 4u | 0x20u);
    EXPECT_EQ(tab->GetTextName(), 30u);
    EXPECT_EQ(tab->GetTextLine(), 31u);
    ASSERT_EQ(tab->GetItemFilterCount(), 2u);
    EXPECT_EQ(tab->GetItemFilter(0)->GetType(), ITEM_TYPE_TROPHY);
    EXPECT_EQ(tab->GetItemFilter(1)->GetType(), ITEM_TYPE_WEAPON);
    EXPECT_EQ(buy->GetTab(1)->GetCurrencyType(), VENDOR_CURRENCY_TYPE_ITEM);
    EXPECT_EQ(buy->GetTab(1)->GetCurrencyItem(), Item(u"Gem"));
    EXPECT_EQ(buy->GetTab(1)->GetItemCount(), 0u);
}

// A quantity counts only for items that stack; a cost of 0 is the item's
// value times the quantity, held to the 32-bit range.
TEST_F(ContentAchievementDefTest, VendorItemsFallBackOnTheItemRules) {
    const IVendorServiceTab* tab = Find<IVendorDef>(116, u"Merchant")->GetService(0)->GetTab(0);
    // The rows stand in the order of the tab's items. The Gem's product, 500000000000, needs 64
    // bits before it is held to 2147483647. The last Cape shows that quantity and cost are decided
    // apart: its written 3 falls to 1, while its written 99 is taken as it is and not multiplied.
    const struct {
        const char16_t* item;
        int32_t quantity, cost;
    } cases[] = {
        {u"Ore", 5, 60},                                       // stacks: 5 of value 12
        {u"Cape", 1, 40},                                      // does not stack
        {u"Ore", 1, 7},                                        // no quantity, its own cost
        {u"Gem", 250, std::numeric_limits<int32_t>::max()},    // 250 times 2000000000
        {u"Cape", 1, 99},
    };
    // Keeps the two lists the same length, so that the index below stays inside both.
    ASSERT_EQ(tab->GetItemCount(), std::size(cases));
    for (uint32_t index = 0; index < std::size(cases); ++index) {
        const IVendorInventoryItem* item = tab->GetItem(index);
        EXPECT_EQ(item->GetName(), Item(cases[index].item)) << index;
        EXPECT_EQ(item->GetQuantity(), cases[index].quantity) << index;
        EXPECT_EQ(item->GetCost(), cases[index].cost) << index;
    }
}

// An item whose definition is missing is sold one at a time for nothing,
// without asking the item rules about a null definition.
TEST(ContentVendorItems, AnItemThatDidNotResolveCostsNothing) {
    // Builds its own document, since the fixture would fail on the error that the missing item
    // logs.
    CDocuments documents;
    documents.Add(u"Test.Vendor", FixtureDoc("Test.Vendor", "<VendorDef Name=\"Merchant\"><Service Type=\"Karma\">"
                                                            "<Tab CurrencyType=\"Karma\"><Item Name=\"Missing\" Quantity=\"4\"/>"
                                                            "</Tab></Service></VendorDef>"));
    // The error is logged while the schema is parsed, so the catcher has to exist before that
    // call.
    CLogCatcher log;
    CAssertCatcher asserts;
    std::unique_ptr<CPool> pool = FixtureParseSchema(documents);
    const auto* vendor = static_cast<const IVendorDef*>(
        pool->FindTyped(116, CStrPtr::Make(u"Test.Vendor"), CStrPtr::Make(u"Merchant")));
    // The unresolved name does not take the vendor with it: the item stays in the tab with a null
    // definition.
    ASSERT_NE(vendor, nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Content: Can't find referenced object 'Missing' (ns=Test.Vendor)"});
    const IVendorInventoryItem* item = vendor->GetService(0)->GetTab(0)->GetItem(0);
    EXPECT_EQ(item->GetName(), nullptr);
    // The written 4 is dropped: without a definition nothing says that the item stacks.
    EXPECT_EQ(item->GetQuantity(), 1);
    // No cost is written, so the getter would turn to the item's value; the null definition makes
    // it answer 0 first.
    EXPECT_EQ(item->GetCost(), 0);
    EXPECT_EQ(asserts.Count(), 0u);
}

// The service words read as the service numbers; the buyback service has
// no word, and a vendor that names it fails.
TEST(ContentVendorServices, ServiceWordsReadAsTheirNumbers) {
    const struct {
        const char* word;
        uint32_t type;  // VENDOR_SERVICE_TYPES: the vendor fails
    } cases[] = {
        {"Buy", VENDOR_SERVICE_TYPE_BUY},       {"Donate", VENDOR_SERVICE_TYPE_DONATE},
        {"Karma", VENDOR_SERVICE_TYPE_KARMA},   {"Reward", VENDOR_SERVICE_TYPE_REWARD},
        {"Sell", VENDOR_SERVICE_TYPE_SELL},     {"Buyback", VENDOR_SERVICE_TYPES},
    };
    for (const auto& c : cases) {
        // Names the word in each failure below, since the checks themselves do not mention it.
        SCOPED_TRACE(c.word);
        // Each word gets its own document and pool, so the one that fails cannot disturb the
        // others.
        CDocuments documents;
        documents.Add(u"Test.Vendor", FixtureDoc("Test.Vendor", std::string("<VendorDef Name=\"V\"><Service Type=\"") +
                                                                    c.word + "\"/></VendorDef>"));
        CLogCatcher log;
        std::unique_ptr<CPool> pool = FixtureParseSchema(documents);
        const auto* vendor =
            static_cast<const IVendorDef*>(pool->FindTyped(116, CStrPtr::Make(u"Test.Vendor"), CStrPtr::Make(u"V")));
        // An unknown service word costs the whole vendor, where an unresolved item costs only its
        // own definition. The parse still returns a pool to search.
        if (c.type == VENDOR_SERVICE_TYPES) {
            EXPECT_EQ(vendor, nullptr);
            EXPECT_FALSE(log.Texts(LOG_SEVERITY_ERROR).empty());
            continue;
        }
        ASSERT_NE(vendor, nullptr);
        EXPECT_EQ(vendor->GetService(0)->GetType(), c.type);
    }
}

TEST_F(ContentAchievementDefTest, RecipesHoldIngredientsDisciplinesAndDefaults) {
    const auto* ingot = Find<ICraftingRecipeDef>(7, u"Ingot");
    ASSERT_NE(ingot, nullptr);
    EXPECT_EQ(ingot->GetType(), CRAFTING_RECIPE_TYPE_REFINEMENT);
    EXPECT_EQ(ingot->GetOutputItem(), Item(u"Ore"));
    EXPECT_EQ(ingot->GetTextName(), 60u);
    // A discipline's flag is bit d for discipline d.
    EXPECT_EQ(ingot->GetFlags(),
              (1u << CRAFTING_DISCIPLINE_ARMORSMITH) | (1u << CRAFTING_DISCIPLINE_WEAPONSMITH) | 0x100u);
    // Ingot leaves out the output count, the rating and the time, so 1, -1 and 1000 are their
    // defaults; Horn writes all three and shows that they can be replaced.
    EXPECT_EQ(ingot->GetOutputItemCount(), 1);
    EXPECT_EQ(ingot->GetRatingRequired(), -1);
    EXPECT_EQ(ingot->GetTimeToCraftMs(), 1000);
    ASSERT_EQ(ingot->GetIngredientCount(), 2u);
    EXPECT_EQ(ingot->GetIngredient(0)->GetItem(), Item(u"Ore"));
    EXPECT_EQ(ingot->GetIngredient(0)->GetCount(), 2);
    EXPECT_EQ(ingot->GetIngredient(1)->GetItem(), Item(u"Gem"));
    // The Gem ingredient has no Count and reads as 1.
    EXPECT_EQ(ingot->GetIngredient(1)->GetCount(), 1);

    const auto* horn = Find<ICraftingRecipeDef>(7, u"Horn");
    EXPECT_EQ(horn->GetType(), CRAFTING_RECIPE_TYPE_WEAPON_WARHORN);
    EXPECT_EQ(horn->GetOutputItemCount(), 3);
    EXPECT_EQ(horn->GetRatingRequired(), 75);
    EXPECT_EQ(horn->GetTimeToCraftMs(), 250);
    EXPECT_EQ(horn->GetFlags(), 0u);
    EXPECT_EQ(horn->GetIngredientCount(), 0u);

    // Eight disciplines take the flag bits 0 to 7, which leaves 0x100, bit 8, free for
    // AutoLearned. Recipe types count from 0, so the last of 43 is 42; a type added in the middle
    // of the list would move it and fail here.
    EXPECT_EQ(CRAFTING_DISCIPLINES, 8u);
    EXPECT_EQ(CRAFTING_RECIPE_TYPES, 43u);
    EXPECT_EQ(CRAFTING_RECIPE_TYPE_WEAPON_WARHORN, 42u);
}

TEST_F(ContentAchievementDefTest, UpgradesAndSurveysReadTheirFields) {
    const auto* bankTab = Find<ICashShopAccountUpgradeDef>(11, u"BankTab");
    ASSERT_NE(bankTab, nullptr);
    EXPECT_EQ(bankTab->GetSkuId(), 42);
    EXPECT_EQ(bankTab->GetTextName(), 40u);
    EXPECT_EQ(bankTab->GetTextMailMessage(), 41u);
    // Without a SkuId the number is 0, which a caller cannot tell from a written 0.
    EXPECT_EQ(Find<ICashShopAccountUpgradeDef>(11, u"Plain")->GetSkuId(), 0);

    const auto* survey = Find<ISurveyDef>(33, u"Feedback");
    ASSERT_NE(survey, nullptr);
    EXPECT_EQ(survey->GetThrottleMinutes(), 60);
    EXPECT_EQ(survey->GetTextName(), 50u);
    ASSERT_EQ(survey->GetQuestionCount(), 2u);
    EXPECT_EQ(survey->GetQuestion(0)->GetResponseType(), 0u);  // Numeric by default
    EXPECT_EQ(survey->GetQuestion(0)->GetText(), 51u);
    EXPECT_EQ(survey->GetQuestion(1)->GetResponseType(), 1u);

    const auto* group = Find<ISurveyGroupDef>(34, u"Launch");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetFlags(), 1u);
    EXPECT_EQ(group->GetRecurrenceMinutes(), 1440);
    ASSERT_EQ(group->GetSurveyCount(), 1u);
    EXPECT_EQ(group->GetSurvey(0), survey);
    // Reads the number through the concrete class, then asks the pool for it: type 34 and data id
    // 9 have to lead to the same group that was found by name.
    EXPECT_EQ(static_cast<const CSurveyGroupDef*>(group)->m_DataId, 9u);
    EXPECT_EQ(m_pool->FindByDataId(34, 9), group);
}

}  // namespace
