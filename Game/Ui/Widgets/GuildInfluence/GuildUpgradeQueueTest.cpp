// The guild upgrade queue and its items: the list in queue order (only the
// upgrades being built when compact), the header and the item buttons by
// the player's rank, edits that are saved as the new order or cancelled,
// the speed-up offer and its button.

#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeQueue.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildInfluenceTestUtil.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildQueueItem.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ui::GuildInfluence;

constexpr uint32_t QUEUE_TEST_EDIT = GuildConst::PERMISSION_KIND_BOOST_UPGRADE;
constexpr uint32_t QUEUE_TEST_QUEUE = GuildConst::PERMISSION_KIND_QUEUE_UPGRADE;

class GuildUpgradeQueueTest : public CGuildInfluenceTestBase {
protected:
    uint32_t Open(uint32_t style = 0) {
        m_queue = FrameCreate(m_parent, style, 7, GuildUpgradeQueueProc, nullptr);
        FrameSetPosAndSize(m_queue, {20, 20}, {300, 400});
        Queue()->SetGuild(&m_economy);
        Advance();
        return m_queue;
    }
    IGuildUpgradeQueue* Queue() const { return CtlInstanceFromFrame<IGuildUpgradeQueue>(m_queue); }
    std::vector<uint32_t> Items() const {
        std::vector<uint32_t> items;
        uint32_t frame = 0;
        uint32_t code = 0;
        CtlFrameListGetRelatedItem(Queue()->GetListFrame(), CTL_FRAME_LIST_FIRST, 0, &frame, &code);
        while (frame) {
            items.push_back(frame);
            CtlFrameListGetRelatedItem(Queue()->GetListFrame(), CTL_FRAME_LIST_AFTER, code, &frame, &code);
        }
        return items;
    }
    static IGuildUpgradeQueueItem* Item(uint32_t frame) { return CtlInstanceFromFrame<IGuildUpgradeQueueItem>(frame); }
    // The list as "index:upgrade id" in list order.
    std::string Listed() const {
        std::string listed;
        for (const uint32_t item : Items()) {
            const IGuildUpgradeQueueItem* entry = Item(item);
            listed += (listed.empty() ? "" : " ") + std::to_string(entry->GetIndex()) + ":" +
                      std::to_string(entry->GetUpgrade()->GetQueueItemId());
        }
        return listed;
    }
    uint32_t Header() const {
        return CtlInstanceFromFrame<Ui::IInsetView>(FrameGetChild(m_queue, GUILD_UPGRADE_QUEUE_CHILD_INSET))
            ->GetHeaderFrame();
    }
    void ClickHeader(uint32_t button) const { CtlBtnClick(FrameGetChild(Header(), button)); }
    static void ClickItem(uint32_t item, uint32_t button) { CtlBtnClick(FrameGetChild(item, button)); }
    // An item's buttons as "R" (remove), "U" (up), "D" (down) when shown.
    static std::string Buttons(uint32_t item) {
        std::string buttons;
        const auto shown = [&](uint32_t code) {
            const uint32_t button = FrameGetChild(item, code);
            return button && FrameIsShown(button);
        };
        buttons += shown(GUILD_QUEUE_ITEM_CHILD_REMOVE) ? "R" : "-";
        buttons += shown(GUILD_QUEUE_ITEM_CHILD_MOVE_UP) ? "U" : "-";
        buttons += shown(GUILD_QUEUE_ITEM_CHILD_MOVE_DOWN) ? "D" : "-";
        return buttons;
    }
    void QueueThree() {
        m_economy.SetQueue({{GUILD_INFLUENCE_TEST_FORGE, 900}, {GUILD_INFLUENCE_TEST_WALL, 0},
                            {GUILD_INFLUENCE_TEST_TOWER, 0}});
    }

    uint32_t m_queue = 0;
};

}  // namespace

// The model's order with positions from 1; compact lists only what is being
// built, a skipped upgrade still taking its number.
TEST_F(GuildUpgradeQueueTest, TheListFollowsTheQueueAndCompactShowsOnlyTheBuilds) {
    struct Case {
        const char* name;
        uint32_t style;
        std::vector<CGuildInfluenceTestGuild::Queued> queue;
        const char* listed;
        bool header;
    };
    const Case cases[] = {
        {"empty", 0, {}, "", true},
        {"full", 0, {{2, 500}, {1, 0}, {3, 0}}, "1:102 2:101 3:103", true},
        {"compact", GUILD_UPGRADE_QUEUE_STYLE_COMPACT, {{2, 0}, {1, 500}, {3, 0}}, "2:101", false},
    };
    m_economy.permissions = {QUEUE_TEST_QUEUE};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_economy.SetQueue(c.queue);
        Open(c.style);
        EXPECT_EQ(Listed(), c.listed);
        EXPECT_EQ(Header() != 0, c.header);
        FrameDestroy(m_queue);
    }
}

// The edit button shows for a rank that may edit or queue upgrades, and
// follows a change of the player's rank at once.
TEST_F(GuildUpgradeQueueTest, TheHeaderShowsForARankThatMayChangeTheQueue) {
    struct Case {
        std::set<uint32_t> permissions;
        bool shown;
    };
    const Case cases[] = {{{}, false}, {{QUEUE_TEST_EDIT}, true}, {{QUEUE_TEST_QUEUE}, true}, {{}, false}};
    Open();
    for (const Case& c : cases) {
        GrantPermissions(c.permissions);
        EXPECT_EQ(FrameIsShown(Header()), c.shown) << c.permissions.size();
    }
    EXPECT_TRUE(FrameIsShown(FrameGetChild(Header(), GUILD_UPGRADE_QUEUE_HEADER_CHILD_EDIT)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Header(), GUILD_UPGRADE_QUEUE_HEADER_CHILD_SAVE)));
}

// In edit mode: the item being built has no arrows and its remove button
// takes the editing permission; of the waiting ones the first cannot go
// up and the last cannot go down, and they take the queue permission.
// Leaving edit mode takes every button away.
TEST_F(GuildUpgradeQueueTest, TheItemButtonsFollowPositionStateAndRank) {
    struct Case {
        std::set<uint32_t> permissions;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {{QUEUE_TEST_EDIT, QUEUE_TEST_QUEUE}, {"R--", "R-D", "RU-"}},
        {{QUEUE_TEST_QUEUE}, {"---", "R-D", "RU-"}},
        {{QUEUE_TEST_EDIT}, {"R--", "---", "---"}},
    };
    QueueThree();
    Open();
    for (const Case& c : cases) {
        GrantPermissions(c.permissions);
        ClickHeader(GUILD_UPGRADE_QUEUE_HEADER_CHILD_EDIT);
        std::vector<std::string> buttons;
        for (const uint32_t item : Items())
            buttons.push_back(Buttons(item));
        EXPECT_EQ(buttons, c.buttons) << c.permissions.size();
        ClickHeader(GUILD_UPGRADE_QUEUE_HEADER_CHILD_CANCEL);
        for (const uint32_t item : Items())
            EXPECT_EQ(Buttons(item), "---");
    }
}

// Removing the second of three renumbers the third; saving sends the two
// that are left in their order. Moving up and back down is still an edit.
// Saving an edit that changed nothing sends nothing.
TEST_F(GuildUpgradeQueueTest, SavingSendsTheEditedOrder) {
    QueueThree();
    m_economy.permissions = {QUEUE_TEST_EDIT, QUEUE_TEST_QUEUE};
    Open();
    ClickHeader(GUILD_UPGRADE_QUEUE_HEADER_CHILD_EDIT);
    ClickHeader(GUILD_UPGRADE_QUEUE_HEADER_CHILD_SAVE);
    EXPECT_TRUE(m_economy.ordersSent.empty());

    ClickHeader(GUILD_UPGRADE_QUEUE_HEADER_CHILD_EDIT);
    ClickItem(Items()[1], GUILD_QUEUE_ITEM_CHILD_REMOVE);
    EXPECT_EQ(Listed(), "1:101 2:103");
    ClickHeader(GUILD_UPGRADE_QUEUE_HEADER_CHILD_SAVE);
    ASSERT_EQ(m_economy.ordersSent.size(), 1u);
    EXPECT_EQ(m_economy.ordersSent[0], (std::vector<uint32_t>{101, 103}));
    EXPECT_EQ(Buttons(Items()[0]), "---");

    ClickHeader(GUILD_UPGRADE_QUEUE_HEADER_CHILD_CANCEL);
    ClickHeader(GUILD_UPGRADE_QUEUE_HEADER_CHILD_EDIT);
    ClickItem(Items()[2], GUILD_QUEUE_ITEM_CHILD_MOVE_UP);
    EXPECT_EQ(Listed(), "1:101 2:103 3:102");
    ClickItem(Items()[2], GUILD_QUEUE_ITEM_CHILD_MOVE_DOWN);
    EXPECT_EQ(Listed(), "1:101 2:103 3:102");
    ClickItem(Items()[1], GUILD_QUEUE_ITEM_CHILD_MOVE_DOWN);
    EXPECT_EQ(Listed(), "1:101 2:102 3:103");
    ClickHeader(GUILD_UPGRADE_QUEUE_HEADER_CHILD_SAVE);
    ASSERT_EQ(m_economy.ordersSent.size(), 2u);
    EXPECT_EQ(m_economy.ordersSent[1], (std::vector<uint32_t>{101, 102, 103}));
}

// Cancel brings back the model's order and contents.
TEST_F(GuildUpgradeQueueTest, CancelRestoresTheQueue) {
    QueueThree();
    m_economy.permissions = {QUEUE_TEST_EDIT, QUEUE_TEST_QUEUE};
    Open();
    ClickHeader(GUILD_UPGRADE_QUEUE_HEADER_CHILD_EDIT);
    ClickItem(Items()[1], GUILD_QUEUE_ITEM_CHILD_MOVE_DOWN);
    ClickItem(Items()[0], GUILD_QUEUE_ITEM_CHILD_REMOVE);
    EXPECT_EQ(Listed(), "1:103 2:102");
    ClickHeader(GUILD_UPGRADE_QUEUE_HEADER_CHILD_CANCEL);
    EXPECT_EQ(Listed(), "1:101 2:102 3:103");
    EXPECT_TRUE(m_economy.ordersSent.empty());
}

// The server's new order and a dequeued upgrade show at once outside an
// edit; during an edit an upgrade queued by someone else rebuilds the list
// but keeps edit mode.
TEST_F(GuildUpgradeQueueTest, TheModelsChangesRebuildTheList) {
    QueueThree();
    m_economy.permissions = {QUEUE_TEST_QUEUE};
    Open();
    m_economy.SetQueue({{GUILD_INFLUENCE_TEST_FORGE, 900}, {GUILD_INFLUENCE_TEST_TOWER, 0},
                        {GUILD_INFLUENCE_TEST_WALL, 0}});
    Advance();
    EXPECT_EQ(Listed(), "1:101 2:103 3:102");
    m_economy.SetQueue({{GUILD_INFLUENCE_TEST_FORGE, 900}, {GUILD_INFLUENCE_TEST_WALL, 0}});
    EXPECT_EQ(Listed(), "1:101 2:102");
    ClickHeader(GUILD_UPGRADE_QUEUE_HEADER_CHILD_EDIT);
    ClickItem(Items()[1], GUILD_QUEUE_ITEM_CHILD_REMOVE);
    m_economy.SetQueue({{GUILD_INFLUENCE_TEST_FORGE, 900}, {GUILD_INFLUENCE_TEST_WALL, 0},
                        {GUILD_INFLUENCE_TEST_TOWER, 0}});
    Advance();
    EXPECT_EQ(Listed(), "1:101 2:102 3:103");
    EXPECT_EQ(Buttons(Items()[2]), "RU-");
}

// A boost takes the smaller of the time left and a quarter of the build,
// shown as a share of at least 1 percent, at 10 x cost x share.
TEST_F(GuildUpgradeQueueTest, TheSpeedUpOfferFollowsTheTimeLeft) {
    struct Case {
        uint32_t dataId;
        uint32_t remainingMs;
        uint32_t percent;
        uint32_t cost;
    };
    const Case cases[] = {
        {GUILD_INFLUENCE_TEST_FORGE, 10000, 1, 30},     // 10 x 300 x 10 / 1000
        {GUILD_INFLUENCE_TEST_FORGE, 10999, 1, 30},     // whole seconds only
        {GUILD_INFLUENCE_TEST_FORGE, 900000, 25, 750},  // a quarter
        {GUILD_INFLUENCE_TEST_WALL, 30000, 3, 30},
        {GUILD_INFLUENCE_TEST_TOWER, 4000000000u, 25, 125},
    };
    for (const Case& c : cases) {
        const GuildQueueSpeedUp offer = GuildQueueItemSpeedUp(Upgrade(c.dataId), c.remainingMs);
        EXPECT_EQ(offer.percent, c.percent) << c.dataId << " " << c.remainingMs;
        EXPECT_EQ(offer.cost, c.cost) << c.dataId << " " << c.remainingMs;
    }
}

// The item being built counts down and offers the boost; the button
// follows the affordable influence at the next influence change, and a
// click spends it with the speed-up sound.
TEST_F(GuildUpgradeQueueTest, TheSpeedUpButtonFollowsTheInfluence) {
    CCtlDialogTestSounds sounds;
    IAuContext* previousSounds = AuContextSet(&sounds);
    m_economy.permissions = {QUEUE_TEST_EDIT};
    m_economy.SetInfluence(1000);
    QueueThree();
    Open();
    Advance();
    const std::vector<uint32_t> items = Items();
    ASSERT_EQ(items.size(), 3u);
    const uint32_t speedUp = FrameGetChild(items[0], GUILD_QUEUE_ITEM_CHILD_SPEED_UP);
    ASSERT_NE(speedUp, 0u);
    EXPECT_NE(FrameGetChild(items[0], GUILD_QUEUE_ITEM_CHILD_TIME), 0u);
    EXPECT_NE(FrameGetChild(items[0], GUILD_QUEUE_ITEM_CHILD_PROGRESS), 0u);
    EXPECT_EQ(FrameGetChild(items[1], GUILD_QUEUE_ITEM_CHILD_SPEED_UP), 0u);
    EXPECT_TRUE(FrameIsEnabled(speedUp));
    CtlBtnClick(speedUp);
    EXPECT_EQ(m_economy.boosts, 1u);
    EXPECT_EQ(sounds.Take(), std::vector<uint32_t>{GUILD_QUEUE_ITEM_SOUND_SPEED_UP});

    m_economy.SetInfluence(100);
    EXPECT_FALSE(FrameIsEnabled(speedUp));
    CtlBtnClick(speedUp);
    EXPECT_EQ(m_economy.boosts, 1u);
    FrameDestroy(m_queue);
    AuContextSet(previousSounds);
}

// A queue the server made longer than a guild may hold is shown whole, but
// saving sends only the positions a queue has (reported once).
TEST_F(GuildUpgradeQueueTest, AnOverlongQueueSavesOnlyItsFirstTenPositions) {
    GuildClient::CInfluence* influence = m_economy.influenceObject;
    influence->BeginQueueUpdate();
    for (uint32_t index = 0; index <= GUILD_UPGRADES_MAX_QUEUED_ITEMS; ++index)
        influence->UpdateQueueItem(200 + index, index, Upgrade(GUILD_INFLUENCE_TEST_WALL), 0);
    influence->EndQueueUpdate();
    m_economy.permissions = {QUEUE_TEST_QUEUE};
    Open();
    ASSERT_EQ(Items().size(), GUILD_UPGRADES_MAX_QUEUED_ITEMS + 1);
    ClickHeader(GUILD_UPGRADE_QUEUE_HEADER_CHILD_EDIT);
    ClickItem(Items()[0], GUILD_QUEUE_ITEM_CHILD_MOVE_DOWN);
    CAssertCatcher asserts;
    ClickHeader(GUILD_UPGRADE_QUEUE_HEADER_CHILD_SAVE);
    EXPECT_EQ(asserts.Count(), 1u);
    ASSERT_EQ(m_economy.ordersSent.size(), 1u);
    std::vector<uint32_t> expected = {201, 200};
    for (uint32_t id = 202; id < 200 + GUILD_UPGRADES_MAX_QUEUED_ITEMS; ++id)
        expected.push_back(id);
    EXPECT_EQ(m_economy.ordersSent[0], expected);
}
