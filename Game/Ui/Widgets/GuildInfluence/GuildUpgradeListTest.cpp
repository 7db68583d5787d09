// The upgrade list: which upgrades of its category it lists and in which
// order, its title, and how it follows the guild's tech inventory.

#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeList.h"

#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeListTestUtil.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::GuildInfluence;

class GuildUpgradeListTest : public CGuildUpgradeTestBase {
protected:
    // The list of the category, given the guild first as the page does.
    IGuildUpgradeList* Make(uint32_t category = 0, GuildClient::IGuild* guild = nullptr) {
        m_list = FrameCreate(m_parent, 0, 1, GuildUpgradeListProc, nullptr);
        FrameSetPosAndSize(m_list, {10, 10}, {600, 600});
        IGuildUpgradeList* list = CtlInstanceFromFrame<IGuildUpgradeList>(m_list);
        list->SetGuild(guild ? guild : &m_guild);
        list->SetCategory(category);
        Advance();
        return list;
    }
    Ui::IInsetView* Inset() const {
        return CtlInstanceFromFrame<Ui::IInsetView>(FrameGetChild(m_list, GUILD_UPGRADE_LIST_CHILD_INSET));
    }
    std::vector<uint32_t> Listed() const { return Codes(Inset()->GetContentFrame()); }

    uint32_t m_list = 0;
};

// Available upgrades first by required level and cost, research levels
// after them, then the unavailable ones by level and cost. Upgrades for
// developers, of other categories, and research levels out of reach are
// not listed.
TEST_F(GuildUpgradeListTest, ListsTheCategorysUpgradesInOrder) {
    Make();
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{GUILD_UPGRADE_TEST_BANNER, GUILD_UPGRADE_TEST_RALLY,
                                               GUILD_UPGRADE_TEST_OUTSOURCE, GUILD_UPGRADE_TEST_VAULT,
                                               GUILD_UPGRADE_TEST_QUEUE_SLOT, GUILD_UPGRADE_TEST_HALL, GUILD_UPGRADE_TEST_MUSTER,
                                               GUILD_UPGRADE_TEST_MASONRY_1, GUILD_UPGRADE_TEST_KEEP,
                                               GUILD_UPGRADE_TEST_TOWER}));
    EXPECT_EQ(Shown(FrameGetChild(FrameGetChild(m_list, GUILD_UPGRADE_LIST_CHILD_INSET), Ui::INSET_VIEW_CHILD_TITLE)),
              "173615");
    EXPECT_EQ(FrameGetNativeSize(m_list).x, 600.0f);
}

// Each category has its title; the Economy list holds its own upgrade.
TEST_F(GuildUpgradeListTest, EachCategoryHasItsTitle) {
    const struct {
        uint32_t category;
        uint32_t title;
    } cases[] = {{0, 173615}, {1, 173616}, {2, 173617}, {3, 173618}, {4, 0}, {9, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GuildUpgradeListCategoryTitle(c.category), c.title) << c.category;
    Make(2);
    EXPECT_EQ(Listed(), std::vector<uint32_t>{GUILD_UPGRADE_TEST_MARKET});
}

// Nothing shows until the list has a guild and a category; a category
// outside the four is refused.
TEST_F(GuildUpgradeListTest, ShowsNothingWithoutGuildAndCategory) {
    m_list = FrameCreate(m_parent, 0, 1, GuildUpgradeListProc, nullptr);
    IGuildUpgradeList* list = CtlInstanceFromFrame<IGuildUpgradeList>(m_list);
    list->SetGuild(&m_guild);
    EXPECT_TRUE(Listed().empty());
    list->SetCategory(GUILD_RESEARCH_CATEGORY_NONE);
    m_expectedAsserts = {"No valid case for switch variable 'categoryType'"};
    EXPECT_EQ(m_asserts.Texts(), m_expectedAsserts);
    EXPECT_TRUE(Listed().empty());
    list->SetCategory(0);
    EXPECT_EQ(Listed().size(), 10u);
    list->SetGuild(nullptr);
    EXPECT_TRUE(Listed().empty());
    EXPECT_TRUE(m_guild.listeners.empty());
}

// A bank bag leaves the list once the guild owns it and comes back when
// it is gone; consumables and boosts stay however many the guild owns.
TEST_F(GuildUpgradeListTest, BoughtOnceUpgradesLeaveAndReturnWithTheTechInventory) {
    Make();
    m_guild.SetStock(GUILD_UPGRADE_TEST_VAULT, 1);
    m_guild.SetStock(GUILD_UPGRADE_TEST_BANNER, 3);
    m_guild.SetStock(GUILD_UPGRADE_TEST_RALLY, 2);
    std::vector<uint32_t> listed = Listed();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), GUILD_UPGRADE_TEST_VAULT), 0);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), GUILD_UPGRADE_TEST_BANNER), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), GUILD_UPGRADE_TEST_RALLY), 1);
    m_guild.SetStock(GUILD_UPGRADE_TEST_VAULT, 0);
    listed = Listed();
    EXPECT_EQ(listed[3], GUILD_UPGRADE_TEST_VAULT) << "back in its place";
}

// Reaching level 1 lists the upgrade granting level 2 and drops the one
// granting level 1; the upgrades that needed level 1 become available.
TEST_F(GuildUpgradeListTest, ReachingAResearchLevelListsTheNextOne) {
    Make();
    m_guild.SetResearchLevel(0, 1);
    m_guild.SetStock(GUILD_UPGRADE_TEST_MASONRY_1, 1);
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{GUILD_UPGRADE_TEST_BANNER, GUILD_UPGRADE_TEST_RALLY,
                                               GUILD_UPGRADE_TEST_OUTSOURCE, GUILD_UPGRADE_TEST_VAULT,
                                               GUILD_UPGRADE_TEST_QUEUE_SLOT, GUILD_UPGRADE_TEST_HALL, GUILD_UPGRADE_TEST_MUSTER,
                                               GUILD_UPGRADE_TEST_KEEP, GUILD_UPGRADE_TEST_MASONRY_2,
                                               GUILD_UPGRADE_TEST_TOWER}));
}

// The sort order looks up the player's guild: without one nothing moves.
TEST_F(GuildUpgradeListTest, TheListLeavesAGuildThatGoes) {
    Make();
    m_guild.RaiseDestroyed();
    EXPECT_TRUE(m_guild.listeners.empty());
    m_guilds.controlledGuild = nullptr;
    m_guild.SetStock(GUILD_UPGRADE_TEST_VAULT, 1);
    EXPECT_EQ(Listed().size(), 10u) << "no longer follows the guild";
}

}  // namespace
