// The demonstration set's achievements, collections and survey
// (docs/demo-achievements.md): the configuration entries of the rotating
// categories and rotations resolve, every achievement the page lists is
// counted by an account-wide progress with its texts in the client's
// strings, the collections name items and texts, the survey asks three
// rated questions, and the texts the widgets name by id are there (their
// pictures' sizes are ContentDemoArtTest's).

#include "Apps/AssetContent/ContentDemo.h"
#include "Apps/AssetContent/ContentDemoTestUtil.h"
#include "Apps/ToolFiles.h"
#include "Game/Config/Cfg.h"
#include "Game/Content/Content.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

enum : uint32_t {
    CONTENT_DEMO_ACH_TYPE_ACHIEVEMENT = 0,
    CONTENT_DEMO_ACH_TYPE_CATEGORY = 1,
    CONTENT_DEMO_ACH_TYPE_COLLECTION = 3,
    CONTENT_DEMO_ACH_TYPE_SURVEY = 33,
    CONTENT_DEMO_ACH_TYPE_ROTATION = 45,
    // The achievement manager's configuration entries: the daily and the
    // monthly category, the daily and the monthly rotation.
    CONTENT_DEMO_ACH_CFG_DAILY = 0,
    CONTENT_DEMO_ACH_CFG_MONTHLY = 1,
    CONTENT_DEMO_ACH_CFG_DAILY_ROTATION = 2,
    CONTENT_DEMO_ACH_CFG_MONTHLY_ROTATION = 3,
    // The account-wide lifetimes (daily, monthly, permanent): the manager
    // reads an achievement's count from the lowest of them.
    CONTENT_DEMO_ACH_ACCOUNT_LIFETIMES = 0x70,
    CONTENT_DEMO_ACH_RESPONSE_NUMERIC = 0,
};

template <class T>
const T* ContentDemoAchFind(uint32_t type, const char16_t* name) {
    return static_cast<const T*>(CnContextGet()->FindTyped(type, CStrPtr::Make(name)));
}

// The set's packs loaded in a content context, and the client's strings.
class ContentDemoAchievementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_packs.Loaded());
        m_strings = "\n" + ContentDemoTestRead("Apps/TextPack/Tables/Client.txt");
    }

    // The name of the achievement and its requirement, which names the
    // count and the tier's target.
    void ExpectAchievementTexts(const Content::IAchievementDef& achievement) {
        EXPECT_FALSE(ContentDemoTestString(m_strings, achievement.GetTextName()).empty()) << achievement.GetDataId();
        EXPECT_FALSE(ContentDemoTestString(m_strings, achievement.GetTextDescription()).empty())
            << achievement.GetDataId();
        const std::string requirement = ContentDemoTestString(m_strings, achievement.GetTextProgressFormat());
        EXPECT_NE(requirement.find("%num1%"), std::string::npos) << requirement;
        EXPECT_NE(requirement.find("%num2%"), std::string::npos) << requirement;
    }

    CContentTestThreadContext m_thread;
    const CContentTestBuiltPacks m_packs{KX_CONTENT_PACK_DEMO_DIR,
                                         std::string(ContentDemoSourceDir()) + "/Apps/ContentPack/Demo/ContentKey.txt"};
    std::string m_strings;
};

}  // namespace

// The manager's four entries find their definitions: the categories by
// name, each rotation with one set for every month (0) that lists the
// rotating achievements.
TEST_F(ContentDemoAchievementsTest, TheRotatingCategoriesAndRotationsAreTheConfigurationsEntries) {
    const struct {
        uint32_t category, rotation;
        const char* name;
        std::vector<uint32_t> achievements;
    } cases[] = {
        {CONTENT_DEMO_ACH_CFG_DAILY, CONTENT_DEMO_ACH_CFG_DAILY_ROTATION, "Daily Feats", {3, 4}},
        {CONTENT_DEMO_ACH_CFG_MONTHLY, CONTENT_DEMO_ACH_CFG_MONTHLY_ROTATION, "Monthly Feats", {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* category = static_cast<const Content::IAchievementCategoryDef*>(
            CfgTableGetTargetDef(c.category, CONTENT_DEMO_ACH_TYPE_CATEGORY));
        ASSERT_NE(category, nullptr);
        EXPECT_EQ(ContentDemoTestString(m_strings, category->GetTextName()), c.name);
        const auto* rotation = static_cast<const Content::IAchievementRotationDef*>(
            CfgTableGetTargetDef(c.rotation, CONTENT_DEMO_ACH_TYPE_ROTATION));
        ASSERT_NE(rotation, nullptr);
        ASSERT_EQ(rotation->GetAchievementSetCount(), 1u);
        const Content::IAchievementRotationSet* set = rotation->GetAchievementSet(0);
        EXPECT_EQ(set->GetMonth(), 0) << "a set for every month";
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < set->GetAchievementCount(); ++i)
            ids.push_back(set->GetAchievement(i)->GetDataId());
        EXPECT_EQ(ids, c.achievements);
    }
}

// Every achievement counts by an account-wide progress (the manager
// counts none other), has tiers with rising targets and its texts; the
// categories besides the rotating ones name theirs.
TEST_F(ContentDemoAchievementsTest, EveryAchievementCountsByAnAccountProgressWithItsTexts) {
    const std::set<uint32_t> notAccountWide = {1, 2};  // the alchemy pair counts potions per character
    std::set<uint32_t> listed;
    uint32_t cursor = 0;
    while (const auto* category = static_cast<const Content::IAchievementCategoryDef*>(
               CnContextGet()->GetNext(CONTENT_DEMO_ACH_TYPE_CATEGORY, &cursor))) {
        EXPECT_FALSE(ContentDemoTestString(m_strings, category->GetTextName()).empty()) << category->GetDataId();
        for (uint32_t i = 0; i < category->GetAchievementCount(); ++i)
            listed.insert(category->GetAchievement(i)->GetDataId());
    }
    EXPECT_EQ(listed, (std::set<uint32_t>{1, 2, 6, 7}));
    EXPECT_EQ(CnContextGet()->GetCount(CONTENT_DEMO_ACH_TYPE_CATEGORY), 4u);
    for (uint32_t id = 1; id <= CnContextGet()->GetCount(CONTENT_DEMO_ACH_TYPE_ACHIEVEMENT); ++id) {
        SCOPED_TRACE(id);
        const auto* achievement = static_cast<const Content::IAchievementDef*>(
            CnContextGet()->FindByDataId(CONTENT_DEMO_ACH_TYPE_ACHIEVEMENT, id));
        ASSERT_NE(achievement, nullptr);
        ASSERT_NE(achievement->GetProgress(), nullptr);
        const bool accountWide = (achievement->GetProgress()->GetLifetime() & CONTENT_DEMO_ACH_ACCOUNT_LIFETIMES) != 0;
        EXPECT_EQ(accountWide, !notAccountWide.count(id));
        ASSERT_GT(achievement->GetTierCount(), 0u);
        for (uint32_t tier = 1; tier < achievement->GetTierCount(); ++tier)
            EXPECT_GT(achievement->GetTier(tier)->GetCount(), achievement->GetTier(tier - 1)->GetCount());
        ExpectAchievementTexts(*achievement);
    }
    const auto* delver = static_cast<const Content::IAchievementDef*>(
        CnContextGet()->FindByDataId(CONTENT_DEMO_ACH_TYPE_ACHIEVEMENT, 7));
    ASSERT_NE(delver, nullptr);
    ASSERT_NE(delver->GetPrereq(), nullptr);
    EXPECT_EQ(delver->GetPrereq()->GetDataId(), 6u);
}

// Two collections whose collectibles name the demo's items at distinct
// slots, each with its name and a progress line that counts.
TEST_F(ContentDemoAchievementsTest, TheCollectionsNameTheDemosItemsAndTheirTexts) {
    const struct {
        const char16_t* name;
        uint32_t dataId;
        std::vector<uint32_t> items;  // by slot index from 0
    } cases[] = {
        {u"Kx2.Common.Achievement.Recruit Wardrobe", 1, {100, 102}},
        {u"Kx2.Common.Achievement.Field Provisions", 2, {103, 106, 107}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataId);
        const auto* collection = ContentDemoAchFind<Content::ICollectionDef>(CONTENT_DEMO_ACH_TYPE_COLLECTION, c.name);
        ASSERT_NE(collection, nullptr);
        EXPECT_EQ(collection->GetDataId(), c.dataId);
        EXPECT_EQ(collection->GetFlags(), 0u) << "listed, transfers allowed, counts checked";
        ASSERT_EQ(collection->GetCollectibleCount(), c.items.size());
        for (uint32_t slot = 0; slot < c.items.size(); ++slot) {
            const Content::IItemDef* item = collection->GetItemBySlotIndex(int32_t(slot));
            ASSERT_NE(item, nullptr) << slot;
            EXPECT_EQ(item->GetDataId(), c.items[slot]);
        }
        EXPECT_FALSE(ContentDemoTestString(m_strings, collection->GetTextName()).empty());
        EXPECT_NE(ContentDemoTestString(m_strings, collection->GetTextProgressFormat()).find("%num1%"),
                  std::string::npos);
    }
    EXPECT_EQ(CnContextGet()->GetCount(CONTENT_DEMO_ACH_TYPE_COLLECTION), std::size(cases));
}

// The survey the servers offer: three rated questions with their texts.
TEST_F(ContentDemoAchievementsTest, TheSurveyAsksThreeRatedQuestions) {
    const auto* survey =
        static_cast<const Content::ISurveyDef*>(CnContextGet()->FindByDataId(CONTENT_DEMO_ACH_TYPE_SURVEY, 1));
    ASSERT_NE(survey, nullptr);
    EXPECT_EQ(ContentDemoTestString(m_strings, survey->GetTextName()), "Your Journey So Far");
    ASSERT_EQ(survey->GetQuestionCount(), 3u);
    for (uint32_t i = 0; i < survey->GetQuestionCount(); ++i) {
        EXPECT_EQ(survey->GetQuestion(i)->GetResponseType(), uint32_t(CONTENT_DEMO_ACH_RESPONSE_NUMERIC)) << i;
        EXPECT_FALSE(ContentDemoTestString(m_strings, survey->GetQuestion(i)->GetText()).empty()) << i;
    }
}

// The texts the account storage dialog, the collections and achievements
// pages and the survey form name by id.
TEST_F(ContentDemoAchievementsTest, TheWidgetsTextsAreInTheClientsStrings) {
    const struct {
        uint32_t id;
        const char* text;
    } cases[] = {
        // The account storage dialog: its title, tabs, counter; the
        // collections page.
        {46900, "Account Inventory"}, {47838, "Bank"}, {152345, "Collections"}, {49780, "%num1%"},
        {311352, "Go to Collection"}, {120423, "Take Out"},
        // The achievements page: the summary, the categories, the list,
        // the entries and the points.
        {46653, "Achievement Points"}, {59787, "No Title"}, {167400, "Categories"}, {48610, "%num1%%%"},
        {167401, "Achievements"}, {46926, "%num1%/%num2%"}, {60827, "Monthly Feats of %str1%"}, {18943, "Complete"},
        {48821, "In Progress"}, {172122, "Requires: %str1%"}, {60826, "Reward: the title %str1%"},
        {49703, "Repeatable achievement"}, {47102, "Tier %num1% of %num2%"}, {171616, "Achievement points earned"},
        {171617, "Points of the next tier"},
        // The survey form's buttons.
        {49369, "Submit"}, {49022, "Cancel"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContentDemoTestString(m_strings, c.id), c.text) << c.id;
}
