// A guild's economy: influence, research levels and the tech inventory from
// app data; the checks for queueing and boosting upgrades; running upgrades
// on the agent timers; the build queue's updates; the boost's time and
// cost.

#include "Game/Guild/Cli/GldCliInfluence.h"

#include "Game/Agent/AgTimer.h"
#include "Game/Guild/Cli/GldCliMsgTestContent.h"
#include "Game/Guild/Cli/GldCliMsgTestUtil.h"
#include "Game/Guild/GldCommon.h"
#include "Game/Guild/GuildConst.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace GuildClient;
using GuildCommon::GUILD_APP_DATA_KEY_INF_AVAILABLE;
using GuildCommon::GUILD_APP_DATA_KEY_TECH_INVENTORY;
using GuildCommon::GUILD_APP_DATA_KEY_UPGRADE_LEVEL;

// Gives each test its own content, timer heap and guild. The heap is installed for the test's
// lifetime, because running upgrades read their time from the heap that AgentTimerHeapGet returns.
class GldCliInfluenceTest : public ::testing::Test {
protected:
    GldCliInfluenceTest() { Agent::AgentTimerHeapSet(&m_heap); }
    ~GldCliInfluenceTest() override { Agent::AgentTimerHeapSet(nullptr); }

    static const Content::IGuildUpgradeDef* Upgrade(uint32_t dataId) { return CGldTestContent::Upgrade(dataId); }
    CInfluence& Influence() { return m_guild.influence; }
    // Queue items {id, index, upgrade} sent as one update.
    void SendQueue(const std::vector<std::vector<uint32_t>>& items) {
        Influence().BeginQueueUpdate();
        // 0 seconds leaves the items waiting, so tests using this helper do not depend on the
        // clock.
        for (const std::vector<uint32_t>& item : items)
            Influence().UpdateQueueItem(item[0], item[1], Upgrade(item[2]), 0);
        Influence().EndQueueUpdate();
    }
    std::vector<uint32_t> QueueIds() {
        std::vector<uint32_t> ids;
        uint32_t enumIndex = 0;
        // The enumeration moves enumIndex itself and ends on null, so the ids come out in the
        // order the queue is stored.
        while (IUpgradeQueued* queued = Influence().EnumQueuedUpgrades(&enumIndex))
            ids.push_back(queued->GetQueueItemId());
        return ids;
    }

    CGldTestContent m_content;
    Agent::CAgentTimerHeap m_heap;
    // Declared last and so destroyed first: the guild's running upgrades are gone before the heap
    // that times them and the content their definitions come from.
    CGldTestGuild m_guild;
};

TEST_F(GldCliInfluenceTest, TheAvailableInfluenceIsASigned64BitValueThatNeverGoesNegative) {
    CLogCatcher log;
    Influence().OnAppData(GUILD_APP_DATA_KEY_INF_AVAILABLE, "9223372036854775807");
    EXPECT_EQ(Influence().GetInfluenceAvailable(), INT64_MAX);
    Influence().OnAppData(GUILD_APP_DATA_KEY_INF_AVAILABLE, "1500");
    // Each event names the value before the change, so the first reports 0 and the second the
    // maximum. The new value 1500 is not in the list.
    EXPECT_EQ(m_guild.Take(), (std::vector<std::string>{"influence 0", "influence 9223372036854775807"}));

    // A negative value must leave three traces: the old 1500 still stands, no event is raised and
    // exactly one error is logged.
    Influence().OnAppData(GUILD_APP_DATA_KEY_INF_AVAILABLE, "-20");
    EXPECT_EQ(Influence().GetInfluenceAvailable(), 1500);
    EXPECT_TRUE(m_guild.Take().empty());
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);

    // Other keys are not the influence's; an entry that went stale reads 0.
    Influence().OnAppData(GuildCommon::GUILD_APP_DATA_KEY_DAILY_LOGINS, "7");
    Influence().OnAppData(GUILD_APP_DATA_KEY_INF_AVAILABLE, "");
    EXPECT_EQ(Influence().GetInfluenceAvailable(), 0);
    // A single event for two calls shows that the daily logins key did not reach the influence,
    // while the empty value did and was stored as 0.
    EXPECT_EQ(m_guild.Take(), std::vector<std::string>{"influence 1500"});
}

TEST_F(GldCliInfluenceTest, ResearchLevelsAreSetAndClearedPerCategoryAndAnUnknownCategoryIsIgnored) {
    CLogCatcher log;
    Influence().OnIndexedAppData(GUILD_APP_DATA_KEY_UPGRADE_LEVEL, 2, "3");
    Influence().OnIndexedAppData(GUILD_APP_DATA_KEY_UPGRADE_LEVEL, 2, "4");
    EXPECT_EQ(Influence().GetResearchLevel(2), 4u);
    EXPECT_EQ(Influence().GetResearchLevel(1), 0u);
    Influence().OnIndexedAppData(GUILD_APP_DATA_KEY_UPGRADE_LEVEL, 2, "");
    EXPECT_EQ(Influence().GetResearchLevel(2), 0u);
    // The numbers are the category and the level before the change: 0 before the first set, 3
    // before the second, 4 before the clearing.
    EXPECT_EQ(m_guild.Take(), (std::vector<std::string>{"research 2 0", "research 2 3", "research 2 4"}));

    // Index 4 is the first one past the valid range of 0 to 3, so it tests the boundary itself.
    Influence().OnIndexedAppData(GUILD_APP_DATA_KEY_UPGRADE_LEVEL, 4, "9");
    EXPECT_TRUE(m_guild.Take().empty());
    EXPECT_EQ(Influence().GetResearchLevel(4), 0u);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_DEBUG,
                        u"Warning: guild research level of category 4 ignored: the categories are 0 to 3"));
}

TEST_F(GldCliInfluenceTest, TheTechInventoryRaisesAddedChangedAndRemoved) {
    Influence().OnIndexedAppData(GUILD_APP_DATA_KEY_TECH_INVENTORY, GLD_TEST_BANNER, "2");
    Influence().OnIndexedAppData(GUILD_APP_DATA_KEY_TECH_INVENTORY, GLD_TEST_BANNER, "5");
    EXPECT_EQ(Influence().GetTechItemCount(Upgrade(GLD_TEST_BANNER)), 5u);
    uint32_t enumIndex = 0;
    ITechInventoryItem* item = Influence().EnumTechItems(&enumIndex);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetUpgradeDef(), Upgrade(GLD_TEST_BANNER));
    // The second call returning null shows that setting the same upgrade twice changed one entry
    // instead of adding another.
    EXPECT_EQ(Influence().EnumTechItems(&enumIndex), nullptr);

    Influence().OnIndexedAppData(GUILD_APP_DATA_KEY_TECH_INVENTORY, GLD_TEST_BANNER, "");
    // The boost was never in stock, so emptying it must raise nothing; the event list below ends
    // with the banner's removal.
    Influence().OnIndexedAppData(GUILD_APP_DATA_KEY_TECH_INVENTORY, GLD_TEST_BOOST, "");
    EXPECT_EQ(Influence().FindTechItem(Upgrade(GLD_TEST_BANNER)), nullptr);
    // The 4 is the banner's data id, and the 2 in the changed event is the count before it became
    // 5.
    EXPECT_EQ(m_guild.Take(), (std::vector<std::string>{"tech added 4", "tech changed 2 4", "tech removed 4"}));
}

// One guild state and whether an upgrade may be queued in it.
struct QueueCase {
    const char* name;
    uint32_t upgrade;
    std::vector<uint32_t> queued;  // upgrades in the queue
    uint32_t inStock;              // of the upgrade asked about
    bool expected;
    bool permission = true;
    bool controlled = true;
    const char* influence = "1000";
};

TEST_F(GldCliInfluenceTest, QueueingAnUpgradeNeedsPermissionInfluenceRoomPrerequisitesAndNoneOwned) {
    const std::vector<uint32_t> ten(10, GLD_TEST_QUICK);
    // The first row passes every check, and most others differ from it in one respect, which shows
    // which check refuses. The pairs test both sides of a limit: the banner may be owned 3 times,
    // so 2 owned passes and 3 fails; the boost costs 100, so 100 passes and 99 fails.
    const QueueCase cases[] = {
        {"a boost with nothing owned", GLD_TEST_BOOST, {}, 0, true},
        {"ten upgrades queued already", GLD_TEST_BOOST, ten, 0, false},
        {"a consumable with 2 queued and 1 in stock", GLD_TEST_BANNER, {GLD_TEST_BANNER, GLD_TEST_BANNER}, 1, false},
        {"a consumable with 2 owned of 3", GLD_TEST_BANNER, {GLD_TEST_BANNER}, 1, true},
        {"a boost in stock", GLD_TEST_BOOST, {}, 1, false},
        {"a boost in the queue", GLD_TEST_BOOST, {GLD_TEST_BOOST}, 0, false},
        {"without the role's permission", GLD_TEST_BOOST, {}, 0, false, false},
        {"for a guild not the character's", GLD_TEST_BOOST, {}, 0, false, true, false},
        {"with less influence than it costs", GLD_TEST_BOOST, {}, 0, false, true, true, "99"},
        {"with exactly its cost", GLD_TEST_BOOST, {}, 0, true, true, true, "100"},
        {"research without the level it needs", GLD_TEST_RESEARCH, {}, 0, false},
    };
    for (const QueueCase& c : cases) {
        // A new guild for each row, so queue, stock and influence from one case cannot affect the
        // next.
        CGldTestGuild guild;
        guild.permissions = c.permission ? std::set<uint32_t>{GuildConst::PERMISSION_KIND_QUEUE_UPGRADE}
                                         : std::set<uint32_t>{};
        guild.controlled = c.controlled;
        guild.influence.OnAppData(GUILD_APP_DATA_KEY_INF_AVAILABLE, c.influence);
        guild.influence.BeginQueueUpdate();
        // The ids start at 1 and differ within the update, since an id sent twice would be refused
        // and leave the queue shorter than the row asks for.
        for (uint32_t index = 0; index < c.queued.size(); ++index)
            guild.influence.UpdateQueueItem(index + 1, index, Upgrade(c.queued[index]), 0);
        guild.influence.EndQueueUpdate();
        // A row without stock sends nothing, which leaves the inventory without an entry for the
        // upgrade.
        if (c.inStock)
            guild.influence.OnIndexedAppData(GUILD_APP_DATA_KEY_TECH_INVENTORY, c.upgrade,
                                             std::to_string(c.inStock).c_str());
        // The row's name is added to the failure text, as the line number is the same for all
        // cases.
        EXPECT_EQ(guild.influence.CanQueueGuildUpgrade(Upgrade(c.upgrade)), c.expected) << c.name;
    }
}

TEST_F(GldCliInfluenceTest, PrerequisitesNeedTheResearchLevelAndEveryPrerequisiteInStock) {
    const Content::IGuildUpgradeDef* research = Upgrade(GLD_TEST_RESEARCH);
    const uint32_t economy = research->GetCategoryType();
    // The level is met first, so the missing boost is the one reason left for the check to fail.
    Influence().OnIndexedAppData(GUILD_APP_DATA_KEY_UPGRADE_LEVEL, economy, "2");
    EXPECT_FALSE(Influence().ArePrerequisitesMet(research)) << "the boost is not in stock";
    Influence().OnIndexedAppData(GUILD_APP_DATA_KEY_TECH_INVENTORY, GLD_TEST_BOOST, "1");
    EXPECT_TRUE(Influence().ArePrerequisitesMet(research));
    // Now the stock is met and the level falls one short of 2, which shows that both conditions
    // are needed and that the result follows later changes.
    Influence().OnIndexedAppData(GUILD_APP_DATA_KEY_UPGRADE_LEVEL, economy, "1");
    EXPECT_FALSE(Influence().ArePrerequisitesMet(research));
}

TEST_F(GldCliInfluenceTest, TheBoostTakesAQuarterOfTheBuildTimeAtMostAndCostsItsShare) {
    struct BoostCase {
        uint32_t upgrade;
        uint32_t remainingMs;
        uint32_t buildSeconds;
        uint32_t boostSeconds;
        uint32_t cost;
    };
    // In the first row 3000 seconds are left, but a quarter of 3600 is 900, so the cap decides. In
    // the second 600 seconds are left, below the cap, and 10 x 100 x 600 / 3600 gives 166.67. A
    // quarter of 1 or 2 seconds is less than a whole second, so those rows boost nothing and cost
    // nothing.
    const BoostCase cases[] = {
        {GLD_TEST_BOOST, 3000000, 3600, 900, 250},  // 10 x 100 x 900 / 3600
        {GLD_TEST_BOOST, 600999, 3600, 600, 167},   // whole seconds left, 166.67 rounded
        {GLD_TEST_QUICK, 1000, 1, 0, 0},            // 1499 ms counts as 1 s
        {GLD_TEST_HALF, 2000, 2, 0, 0},             // 1500 ms counts as 2 s
        {GLD_TEST_BANNER, 5000, 0, 0, 0},           // no build time: nothing to boost
    };
    for (const BoostCase& c : cases) {
        const Content::IGuildUpgradeDef* upgrade = Upgrade(c.upgrade);
        EXPECT_EQ(GuildConstGetBuildSeconds(upgrade), c.buildSeconds) << c.upgrade;
        EXPECT_EQ(GuildConstGetBoostSeconds(upgrade, c.remainingMs), c.boostSeconds) << c.upgrade;
        EXPECT_EQ(GuildConstGetBoostCost(upgrade, c.remainingMs), c.cost) << c.upgrade;
    }
}

TEST_F(GldCliInfluenceTest, BoostingNeedsItsPermissionAndTheInfluenceItCosts) {
    Influence().BeginQueueUpdate();
    Influence().UpdateQueueItem(1, 0, Upgrade(GLD_TEST_BOOST), 0);
    Influence().EndQueueUpdate();
    uint32_t enumIndex = 0;
    const IUpgradeQueued* queued = Influence().EnumQueuedUpgrades(&enumIndex);
    ASSERT_NE(queued, nullptr);
    EXPECT_FALSE(queued->IsBuilding());
    // A waiting item reports its whole build time of 3600 seconds, so the boost is capped at 900
    // seconds and costs 250.
    EXPECT_EQ(queued->GetRemainingMs(), 3600000u);
    const uint32_t cost = GuildConstGetBoostCost(Upgrade(GLD_TEST_BOOST), queued->GetRemainingMs());
    ASSERT_EQ(cost, 250u);

    // The influence matches the cost exactly before the permission is given, so the first refusal
    // can come only from the missing permission. One point less, 249, must then be refused with
    // the permission in place.
    Influence().OnAppData(GUILD_APP_DATA_KEY_INF_AVAILABLE, "250");
    EXPECT_FALSE(Influence().CanBoostUpgradeTime(queued)) << "no permission";
    m_guild.permissions = {GuildConst::PERMISSION_KIND_BOOST_UPGRADE};
    EXPECT_TRUE(Influence().CanBoostUpgradeTime(queued));
    Influence().OnAppData(GUILD_APP_DATA_KEY_INF_AVAILABLE, "249");
    EXPECT_FALSE(Influence().CanBoostUpgradeTime(queued));
}

TEST_F(GldCliInfluenceTest, ARunningUpgradeEndsWithItsTimerAndASecondMessageReschedulesIt) {
    const Content::IGuildUpgradeDef* boost = Upgrade(GLD_TEST_BOOST);
    Influence().SetActiveUpgrade(boost, 0);
    IActiveUpgrade* active = Influence().FindActiveUpgrade(boost);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetRemainingMs(), 1u) << "0 seconds fire after 1 ms";
    // The pointer from before is used again afterwards, which checks that the upgrade was
    // rescheduled in place and not replaced.
    Influence().SetActiveUpgrade(boost, 60);
    EXPECT_EQ(active->GetRemainingMs(), 60000u);
    EXPECT_EQ(m_guild.Take(), std::vector<std::string>{"active added 3"}) << "a reschedule raises nothing";

    // One millisecond before the due time the upgrade must still run, and at 60000 it must be
    // gone. The old timer of 1 ms must not end it either.
    m_heap.FireUntil(59999);
    EXPECT_NE(Influence().FindActiveUpgrade(boost), nullptr);
    m_heap.FireUntil(60000);
    // The upgrade is looked up by its definition, because active points to an object deleted when
    // the timer fired.
    EXPECT_EQ(Influence().FindActiveUpgrade(boost), nullptr);
    EXPECT_EQ(m_guild.Take(), std::vector<std::string>{"active removed 3"});
}

TEST_F(GldCliInfluenceTest, AQueueUpdateRemovesTheItemsNotSentAndSortsByQueueIndex) {
    SendQueue({{1, 0, GLD_TEST_BOOST}, {2, 1, GLD_TEST_BANNER}, {3, 2, GLD_TEST_QUICK}});
    m_guild.Take();
    // Item 2 is left out and the other two trade places: 3 gets index 0 and 1 gets index 1. Their
    // bits are 8 and 2, so item 2's bit 4 stays clear and it is removed. The remaining 1 and 3 are
    // then sorted to 3 and 1.
    SendQueue({{3, 0, GLD_TEST_QUICK}, {1, 1, GLD_TEST_BOOST}});
    EXPECT_EQ(QueueIds(), (std::vector<uint32_t>{3, 1}));
    // Updates are reported as each item arrives, in the order sent, while the removal is known
    // only when the update ends.
    EXPECT_EQ(m_guild.Take(), (std::vector<std::string>{"queued updated #3", "queued updated #1",
                                                         "queued removed #2"}));
    EXPECT_EQ(Influence().CountQueued(Upgrade(GLD_TEST_BANNER)), 0u);

    // An empty queue ends its update without anything to remove.
    CGldTestGuild empty;
    empty.influence.BeginQueueUpdate();
    empty.influence.EndQueueUpdate();
    EXPECT_TRUE(empty.Take().empty());
}

TEST_F(GldCliInfluenceTest, AnItemSentTwiceInOneUpdateOrWithoutUpgradeIsRefused) {
    CLogCatcher log;
    Influence().BeginQueueUpdate();
    Influence().UpdateQueueItem(4, 0, Upgrade(GLD_TEST_BOOST), 30);
    // Same id with a different index, upgrade and time: had it been accepted, the checks on the
    // build time and the definition at the end would fail.
    Influence().UpdateQueueItem(4, 5, Upgrade(GLD_TEST_BANNER), 0);
    // Item 5 is new and comes without a definition, so it cannot be created. It accounts for the
    // second of the two errors.
    Influence().UpdateQueueItem(5, 1, nullptr, 0);
    Influence().EndQueueUpdate();
    EXPECT_EQ(m_guild.Take(), std::vector<std::string>{"queued added #4"});
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
    uint32_t enumIndex = 0;
    const IUpgradeQueued* queued = Influence().EnumQueuedUpgrades(&enumIndex);
    ASSERT_NE(queued, nullptr);
    EXPECT_TRUE(queued->IsBuilding());
    // The build time runs on the real tick count and not on the test's heap, so a range is
    // checked: at most the 30 seconds sent, with 10 seconds of slack for a slow run.
    EXPECT_LE(queued->GetRemainingMs(), 30000u);
    EXPECT_GT(queued->GetRemainingMs(), 20000u);
    EXPECT_EQ(queued->GetUpgradeDef(), Upgrade(GLD_TEST_BOOST));
}

TEST(GldInfluenceTest, ResearchCategoriesMapToTheirIndexesAndBack) {
    for (uint32_t category = 0; category < 6; ++category) {
        // 99 is a value no category maps to. Finding it unchanged for categories 4 and 5 shows
        // that a failed lookup does not write to the output.
        uint32_t index = 99;
        EXPECT_EQ(GldInfluenceGetResearchIndex(category, &index), category < 4) << category;
        EXPECT_EQ(index, category < 4 ? category : 99u);
        // Unknown indexes give 4, one past the last category, which is the value
        // SetResearchLevel's range check turns away.
        EXPECT_EQ(GldInfluenceGetResearchCategory(category), category < 4 ? category : 4u);
    }
}

}  // namespace
