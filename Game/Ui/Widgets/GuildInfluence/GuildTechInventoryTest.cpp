// The tech inventory: the section of each kind of upgrade, the entries of
// owned upgrades and running boosts, their countdowns, stock and activate
// buttons, their order, and the rights to activate.

#include "Game/Ui/Widgets/GuildInfluence/GuildTechInventory.h"

#include "Engine/Controls/CtlView.h"
#include "Game/Ui/Controls/CtlCollapsible.h"
#include "Game/Ui/Widgets/Common/SimpleTime.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildInfluenceTestUtil.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildTechItem.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeListTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::GuildInfluence;

// The fixture puts the inventory pane on the shared test guild and reads the result back through
// the frame tree. A test sets stock and permissions first where it needs a starting state, calls
// Make once, and then changes the guild to see the pane follow.
class GuildTechInventoryTest : public CGuildUpgradeTestBase {
protected:
    void Make() {
        m_pane = FrameCreate(m_parent, 0, 1, GuildTechInventoryProc, nullptr);
        FrameSetPosAndSize(m_pane, {10, 10}, {500, 600});
        CtlInstanceFromFrame<ITechInventory>(m_pane)->SetGuild(&m_guild);
        Advance();
    }
    uint32_t List() const {
        return CtlViewGetContentFrameId(FrameGetChild(m_pane, TECH_INVENTORY_CHILD_VIEW));
    }
    // A section's number is its child code in the view's content frame, and its entries sit in the
    // collapsible's content frame under the upgrade's id.
    uint32_t Section(uint32_t section) const {
        return CtlCollapsibleGetContentFrame(FrameGetChild(List(), section));
    }
    std::vector<std::vector<uint32_t>> Sections() const {
        return {Codes(Section(0)), Codes(Section(1)), Codes(Section(2))};
    }
    // Looks through the sections in order, so the caller need not know where the upgrade's type
    // leads. 0 means that no section has the entry, which the tests use to check that it has gone.
    uint32_t Entry(uint32_t upgradeId) const {
        for (uint32_t section = 0; section < TECH_INVENTORY_SECTIONS; ++section) {
            if (const uint32_t entry = CtlFrameListGetItemFrameId(Section(section), upgradeId))
                return entry;
        }
        return 0;
    }
    uint32_t EntryChild(uint32_t upgradeId, uint32_t code) const { return FrameGetChild(Entry(upgradeId), code); }
    // The length is in seconds while the test clock counts milliseconds, so a boost of 60 ends
    // once the clock has moved on by 60000.
    void StartBoost(uint32_t upgradeId, uint32_t seconds) {
        m_guild.economy.SetActiveUpgrade(Upgrade(upgradeId), seconds);
    }

    uint32_t m_pane = 0;
};

// Boosts in the first section; consumables and outsourced queues in the
// second; bank bags, queue slots and unlocks in the third; research levels
// nowhere. A type past the known ones is left out with a Warning line.
TEST_F(GuildTechInventoryTest, EachKindOfUpgradeHasItsSection) {
    // The research level is in stock like the rest, so its absence from the three lists below
    // shows that it was left out for its type and not for lack of stock.
    for (const uint32_t id : {GUILD_UPGRADE_TEST_RALLY, GUILD_UPGRADE_TEST_BANNER, GUILD_UPGRADE_TEST_OUTSOURCE,
                              GUILD_UPGRADE_TEST_VAULT, GUILD_UPGRADE_TEST_QUEUE_SLOT, GUILD_UPGRADE_TEST_HALL,
                              GUILD_UPGRADE_TEST_MASONRY_1})
        m_guild.SetStock(id, 1);
    Make();
    EXPECT_EQ(Sections(), (std::vector<std::vector<uint32_t>>{
                              {GUILD_UPGRADE_TEST_RALLY},
                              {GUILD_UPGRADE_TEST_BANNER, GUILD_UPGRADE_TEST_OUTSOURCE},
                              {GUILD_UPGRADE_TEST_HALL, GUILD_UPGRADE_TEST_VAULT, GUILD_UPGRADE_TEST_QUEUE_SLOT}}));
    EXPECT_EQ(Shown(FrameGetChild(m_pane, TECH_INVENTORY_CHILD_TITLE)), "173619");
    EXPECT_EQ(Shown(FrameGetChild(List(), TECH_INVENTORY_LIST_CHILD_FOOTNOTE)), "70934");

    // The catcher starts after Make, so the two lines expected below come from the direct calls
    // alone. Type 5 has no section either, but it is a known type and logs nothing; 7 is the first
    // past the range, and 4294967295 is the highest value 32 bits hold.
    CLogCatcher log;
    const struct {
        uint32_t type;
        uint32_t section;
    } cases[] = {{0, 2}, {1, 0}, {2, 1}, {3, 2}, {4, 1}, {5, TECH_INVENTORY_SECTION_NONE}, {6, 2},
                 {7, TECH_INVENTORY_SECTION_NONE}, {0xFFFFFFFF, TECH_INVENTORY_SECTION_NONE}};
    for (const auto& c : cases)
        EXPECT_EQ(GuildTechInventorySection(c.type), c.section) << c.type;
    EXPECT_EQ(log.Texts(LOG_SEVERITY_DEBUG),
              (std::vector<std::u16string>{u"Warning: guild tech item of upgrade type 7 left out: the types are 0 to 6",
                                           u"Warning: guild tech item of upgrade type 4294967295 left out: the types "
                                           u"are 0 to 6"}));
}

// An owned boost can be activated; while it runs the button gives way to
// its countdown; once it ends the entry falls back, or goes when none is
// owned.
TEST_F(GuildTechInventoryTest, ABoostShowsItsButtonOrItsCountdown) {
    m_guild.SetStock(GUILD_UPGRADE_TEST_RALLY, 1);
    Make();
    const uint32_t button = EntryChild(GUILD_UPGRADE_TEST_RALLY, TECH_ITEM_CHILD_ACTIVATE);
    ASSERT_NE(button, 0u);
    EXPECT_EQ(Label(button), "175952");
    EXPECT_TRUE(FrameIsEnabled(button));
    EXPECT_EQ(EntryChild(GUILD_UPGRADE_TEST_RALLY, TECH_ITEM_CHILD_BOOST_TIME), 0u);

    StartBoost(GUILD_UPGRADE_TEST_RALLY, 600);
    EXPECT_EQ(EntryChild(GUILD_UPGRADE_TEST_RALLY, TECH_ITEM_CHILD_ACTIVATE), 0u);
    const uint32_t time = EntryChild(GUILD_UPGRADE_TEST_RALLY, TECH_ITEM_CHILD_BOOST_TIME);
    ASSERT_NE(time, 0u);
    EXPECT_EQ(Shown(FrameGetChild(time, Ui::SIMPLE_TIME_CHILD_TEXT)).empty(), false);

    m_heap.FireUntil(600000);
    EXPECT_NE(EntryChild(GUILD_UPGRADE_TEST_RALLY, TECH_ITEM_CHILD_ACTIVATE), 0u) << "owned, not running";
    EXPECT_EQ(EntryChild(GUILD_UPGRADE_TEST_RALLY, TECH_ITEM_CHILD_BOOST_TIME), 0u);

    // With the stock at 0 the entry has just the running boost to take its name from, the second
    // choice in the item's Refresh. When that ends too, nothing holds the entry.
    m_guild.SetStock(GUILD_UPGRADE_TEST_RALLY, 0);
    StartBoost(GUILD_UPGRADE_TEST_RALLY, 60);
    EXPECT_NE(Entry(GUILD_UPGRADE_TEST_RALLY), 0u) << "a running boost without stock stays";
    EXPECT_NE(EntryChild(GUILD_UPGRADE_TEST_RALLY, TECH_ITEM_CHILD_NAME), 0u);
    EXPECT_EQ(Shown(EntryChild(GUILD_UPGRADE_TEST_RALLY, TECH_ITEM_CHILD_NAME)), "1013");
    m_heap.FireUntil(m_heap.GetTime() + 60000);
    EXPECT_EQ(Entry(GUILD_UPGRADE_TEST_RALLY), 0u);
}

// A consumable shows its stock and follows its count; at zero it goes,
// even while one of it runs.
TEST_F(GuildTechInventoryTest, AConsumableShowsItsStockAndGoesWithIt) {
    m_guild.SetStock(GUILD_UPGRADE_TEST_BANNER, 2);
    Make();
    EXPECT_EQ(Shown(EntryChild(GUILD_UPGRADE_TEST_BANNER, TECH_ITEM_CHILD_STOCK)), "130819(n1=2)");
    m_guild.SetStock(GUILD_UPGRADE_TEST_BANNER, 3);
    EXPECT_EQ(Shown(EntryChild(GUILD_UPGRADE_TEST_BANNER, TECH_ITEM_CHILD_STOCK)), "130819(n1=3)");
    StartBoost(GUILD_UPGRADE_TEST_BANNER, 60);
    EXPECT_EQ(EntryChild(GUILD_UPGRADE_TEST_BANNER, TECH_ITEM_CHILD_ACTIVATE), 0u) << "one runs";
    // The banner started for 60 seconds is still running here, yet the entry goes. A boost
    // differs: it stays without stock until it ends.
    m_guild.SetStock(GUILD_UPGRADE_TEST_BANNER, 0);
    EXPECT_EQ(Entry(GUILD_UPGRADE_TEST_BANNER), 0u);
}

// Running boosts come first, the one ending soonest first.
TEST_F(GuildTechInventoryTest, RunningBoostsComeFirstSoonestEndingFirst) {
    m_guild.SetStock(GUILD_UPGRADE_TEST_RALLY, 1);
    m_guild.SetStock(GUILD_UPGRADE_TEST_MUSTER, 1);
    Make();
    StartBoost(GUILD_UPGRADE_TEST_MUSTER, 600);
    EXPECT_EQ(Codes(Section(0)), (std::vector<uint32_t>{GUILD_UPGRADE_TEST_MUSTER, GUILD_UPGRADE_TEST_RALLY}));
    StartBoost(GUILD_UPGRADE_TEST_RALLY, 60);
    EXPECT_EQ(Codes(Section(0)), (std::vector<uint32_t>{GUILD_UPGRADE_TEST_RALLY, GUILD_UPGRADE_TEST_MUSTER}));
    // After 60000 ms the rally has ended while the muster still has most of its 600 seconds left,
    // so the muster is the one running entry and leads again.
    m_heap.FireUntil(60000);
    EXPECT_EQ(Codes(Section(0)), (std::vector<uint32_t>{GUILD_UPGRADE_TEST_MUSTER, GUILD_UPGRADE_TEST_RALLY}))
        << "an ended boost falls back";
}

// Without the right the button is disabled; the player's move to another
// rank, or a change of the permissions of the player's rank, refreshes
// every entry; a click asks the guild to activate.
TEST_F(GuildTechInventoryTest, TheRightToActivateFollowsThePlayersRank) {
    m_guild.SetStock(GUILD_UPGRADE_TEST_RALLY, 1);
    m_guild.SetStock(GUILD_UPGRADE_TEST_OUTSOURCE, 1);
    m_guild.permissions.clear();
    Make();
    // The two button ids are read once and used to the end, so the test also requires that a
    // refresh keeps an existing button instead of making a new one.
    const uint32_t rally = EntryChild(GUILD_UPGRADE_TEST_RALLY, TECH_ITEM_CHILD_ACTIVATE);
    const uint32_t outsource = EntryChild(GUILD_UPGRADE_TEST_OUTSOURCE, TECH_ITEM_CHILD_ACTIVATE);
    ASSERT_NE(rally, 0u);
    ASSERT_NE(outsource, 0u);
    EXPECT_FALSE(FrameIsEnabled(rally));
    EXPECT_FALSE(FrameIsEnabled(outsource));

    // Granting the right raises no event by itself. The button stays disabled until a role change
    // of the player's own user arrives, so the check after the other member's event would fail if
    // the pane refreshed on any role change.
    m_guild.permissions.insert(GuildConst::PERMISSION_KIND_ACTIVATE_TECH);
    PortalClient::CTestUser someoneElse;
    m_portal.RaiseMemberRoleChanged(&m_group, &someoneElse);
    EXPECT_FALSE(FrameIsEnabled(rally)) << "another member's rank";
    m_portal.RaiseMemberRoleChanged(&m_group, &m_portal.own);
    EXPECT_TRUE(FrameIsEnabled(rally));
    EXPECT_TRUE(FrameIsEnabled(outsource));

    // The permissions of the player's rank change.
    CGuildInfluenceTestRole ownRank;
    CGuildInfluenceTestRole otherRank;
    m_guilds.playerRole = &ownRank;
    m_guild.permissions.clear();
    m_guild.Notify([&](GuildClient::IGuildNotify* n) { n->OnRolePermissionsChanged(&m_guild, &otherRank); });
    EXPECT_TRUE(FrameIsEnabled(rally)) << "another rank's permissions";
    m_guild.Notify([&](GuildClient::IGuildNotify* n) { n->OnRolePermissionsChanged(&m_guild, &ownRank); });
    EXPECT_FALSE(FrameIsEnabled(rally));
    m_guild.permissions.insert(GuildConst::PERMISSION_KIND_ACTIVATE_TECH);
    m_guild.Notify([&](GuildClient::IGuildNotify* n) { n->OnRolePermissionsChanged(&m_guild, &ownRank); });
    EXPECT_TRUE(FrameIsEnabled(rally));

    Advance();
    CtlBtnClick(rally);
    EXPECT_EQ(m_guild.activated, std::vector<uint32_t>{GUILD_UPGRADE_TEST_RALLY});
    // The right goes without an event, so the button is still enabled and the click gets through.
    // The entry asks for the right again on the click, and the count of activations stays at 1.
    m_guild.permissions.clear();
    CtlBtnClick(rally);
    EXPECT_EQ(m_guild.activated.size(), 1u) << "refused without the right";
}

// When the guild is destroyed the pane must drop its listeners on both the guild and the portal.
// Setting a null guild afterwards changes nothing, because the pane already holds none, and so the
// old entries stay.
TEST_F(GuildTechInventoryTest, TheListLeavesAGuildThatGoes) {
    m_guild.SetStock(GUILD_UPGRADE_TEST_HALL, 1);
    Make();
    EXPECT_EQ(m_portal.listeners.size(), 1u);
    m_guild.RaiseDestroyed();
    EXPECT_TRUE(m_guild.listeners.empty());
    EXPECT_TRUE(m_portal.listeners.empty());
    CtlInstanceFromFrame<ITechInventory>(m_pane)->SetGuild(nullptr);
    EXPECT_EQ(Codes(Section(2)), std::vector<uint32_t>{GUILD_UPGRADE_TEST_HALL}) << "the same (no) guild keeps them";
}

}  // namespace
