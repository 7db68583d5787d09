// The new-item announcer: which arrivals announce, the column's stacking
// and its limit of visible tiles, the ten seconds of life and the leaving,
// the coin tiles and their icons, the auto-loot preference, and the tiles'
// name, image and click.

#include "Game/Ui/Widgets/QuickLaunch/QlInventoryAnnouncement.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/DialogManager/DialogManagerTestUtil.h"
#include "Game/Ui/Services/Item/IsTextEncode.h"
#include "Game/Ui/UiRootTestUtil.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemDefImage.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t ANNOUNCER_AGENT = 43;
constexpr float TILE = QUICK_LAUNCH_ANNOUNCER_TILE;

// At file scope because a frame procedure has no object to count in; SetUp sets it back to 0.
uint32_t s_emptyBroadcasts = 0;

// Counts the announcer's broadcast that it emptied.
void CountEmptyProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == QUICK_LAUNCH_ANNOUNCER_MSG_EMPTY)
        ++s_emptyBroadcasts;
    // The counted message is passed on as well, like all others.
    FrameDefProc(hdr, param, out);
}

// Gives each test a controlled player with a bag, the preference set, a recording dialog command
// and a listener for the empty broadcast. Tests make arrivals through the inventory, let time pass
// with Run and read the tiles back by child code.
class QlInventoryAnnouncementTest : public CUiRootTestBase {
protected:
    QlInventoryAnnouncementTest() { m_withDevice = true; }
    void SetUp() override {
        CUiRootTestBase::SetUp();
        // The flag belongs to a shared service, so its old value is kept for TearDown.
        m_savedFlag = UiAnimController()->GetStateFlag1();
        // Without the preference no arrival would make a tile.
        PrefSetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS, 1);
        m_command.makeDialogs = UiDialogMgr();
        UiDialogMgr()->SetCommand(&m_command);
        // The player must be there before MakeAnnouncer, since the announcer picks its inventory
        // when it is created.
        m_player.emplace(ANNOUNCER_AGENT);
        ASSERT_TRUE(m_player->Ready());
        ASSERT_TRUE(Inventory().SetBag(0, Make(&m_defs.bag20)));
        ASSERT_TRUE(Inventory().SetInventorySlotCount(Inventory().GetInventorySlotCount()));
        s_emptyBroadcasts = 0;
        m_listener = FrameCreate(m_parent, 0, 99, CountEmptyProc, nullptr);
        FrameRegisterMsg(m_listener, QUICK_LAUNCH_ANNOUNCER_MSG_EMPTY);
    }
    void TearDown() override {
        // Frames go first, while the inventory that the announcer has to leave still exists. The
        // player goes next, and the items last, because the inventory was given plain pointers to
        // them.
        FrameDestroyChildren(m_parent);
        Advance();
        m_command.EndDialogs();
        UiDialogMgr()->SetCommand(nullptr);
        m_player.reset();
        PrefSetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS, 0);
        UiAnimController()->SetStateFlag1(m_savedFlag);
        CUiRootTestBase::TearDown();
        m_items.clear();
    }

    CharClient::CInventory& Inventory() const { return m_player->Inventory(); }
    ItemClient::CItem* Make(const Content::IItemDef* def) {
        m_items.push_back(std::make_unique<ChCliTest::CChCliTestItem>(uint32_t(m_items.size() + 1), def));
        return m_items.back().get();
    }
    // A sword arriving in the next free backpack slot.
    ItemClient::CItem* Loot(uint32_t sourceLocationType = 0) {
        // A sword does not stack, so adding it is enough to announce it; the default source of 0
        // makes it a new arrival.
        ItemClient::CItem* item = Make(&m_defs.sword);
        EXPECT_TRUE(Inventory().AddInventoryItem(item, m_nextSlot++, sourceLocationType));
        return item;
    }
    // The announcer at 300, 100, offered the height.
    uint32_t MakeAnnouncer(float height = QUICK_LAUNCH_ANNOUNCER_MAX_HEIGHT) {
        // Created with style 0, not the scene's FRAME_STYLE_SIZE_TO_PARENT, so the tests size the
        // column themselves through Layout.
        m_announcer = FrameCreate(m_parent, 0, QUICK_LAUNCH_ANNOUNCER_CHILD, QuickLaunchAnnouncerProc, nullptr);
        m_offered = height;
        Layout();
        return m_announcer;
    }
    void Layout() const {
        // Asking for the native size is what hands the offered height to the announcer and sets
        // its limit of visible tiles.
        FrameSetPosAndSize(m_announcer, {300, 100}, FrameGetNativeSizeFit(m_announcer, {200, m_offered}));
        Advance();
    }
    void Run(float seconds) const {
        // Time passes first and the layout follows, so the places read afterwards are those of the
        // tweens' new state.
        AdvanceBy(seconds);
        Layout();
    }
    uint32_t Tile(uint32_t code) const { return FrameGetChild(m_announcer, code); }
    std::vector<uint32_t> Tiles() const {
        std::vector<uint32_t> codes;
        // Forty codes are plenty: the largest test here makes eleven tiles.
        for (uint32_t code = 0; code < 40; ++code)
            if (Tile(code))
                codes.push_back(code);
        return codes;
    }
    // A tile's foot height and side.
    std::pair<float, float> Place(uint32_t code) const {
        // Tiles are square, so the width stands for the side.
        return {FrameGetPosition(Tile(code)).y, FrameGetSize(Tile(code)).x};
    }

    InvSlotTestDefs m_defs;
    CDialogMgrTestCommand m_command;
    std::optional<ChCliTest::CChCliTestControlledPlayer> m_player;
    std::vector<std::unique_ptr<ChCliTest::CChCliTestItem>> m_items;
    uint32_t m_nextSlot = 0;
    uint32_t m_announcer = 0;
    uint32_t m_listener = 0;
    float m_offered = 0;
    bool m_savedFlag = false;
};

TEST_F(QlInventoryAnnouncementTest, EachNewTileStacksAboveTheOlderOnes) {
    MakeAnnouncer();
    EXPECT_EQ(FrameGetSize(m_announcer), (Vec2{QUICK_LAUNCH_ANNOUNCER_WIDTH, QUICK_LAUNCH_ANNOUNCER_MAX_HEIGHT}));
    for (int i = 0; i < 3; ++i)
        Loot();
    Layout();
    EXPECT_EQ(Tiles(), (std::vector<uint32_t>{0, 1, 2}));
    // The feet are at 0, 48 and 96. Exact comparison works because a new entry's start and target
    // are equal, so its tween has no effect on the height.
    for (uint32_t code = 0; code < 3; ++code) {
        EXPECT_EQ(Place(code), (std::pair<float, float>{code * TILE, TILE})) << code;
        EXPECT_EQ(FrameGetPosition(Tile(code)).x, 0);
        EXPECT_EQ(FrameGetLayer(Tile(code)), int32_t(code)) << "the layer of its code";
    }
    EXPECT_TRUE(UiAnimController()->GetStateFlag1());
}

// Eleven at once in a column 480 high: the first leaves as the eleventh
// comes, ten stay and slide down into its place.
TEST_F(QlInventoryAnnouncementTest, TheEleventhTileRetiresTheFirst) {
    MakeAnnouncer();
    for (int i = 0; i < 11; ++i)
        Loot();
    // A little over the animation time, so that all tweens have reached their end.
    Run(QUICK_LAUNCH_ANNOUNCER_ANIM_TIME + 0.05f);
    // The first tile has finished leaving but is far from ten seconds old, so its frame still
    // exists.
    EXPECT_EQ(Tiles().size(), 11u);
    // 48 less 32 leaves a side of 16, with the foot on the column's bottom.
    EXPECT_EQ(Place(0), (std::pair<float, float>{0, TILE - QUICK_LAUNCH_ANNOUNCER_SHRINK})) << "the first shrank";
    EXPECT_FLOAT_EQ(FrameGetOpacity(Tile(0)), 0) << "and faded";
    // Each of the ten younger tiles has moved down by one place: code 10 went from 480 to 432.
    for (uint32_t code = 1; code <= 10; ++code)
        EXPECT_EQ(Place(code), (std::pair<float, float>{(code - 1) * TILE, TILE})) << code;
}

// A column offered less than a tile is still one tile high and shows one;
// the older tiles retire at once.
TEST_F(QlInventoryAnnouncementTest, ALowColumnShowsOneTile) {
    MakeAnnouncer();
    for (int i = 0; i < 3; ++i)
        Loot();
    // The three tiles fit the first offer of 480. The lower offer is raised to 48, which leaves
    // room for one, so the layout itself retires the two oldest.
    m_offered = 30;
    Layout();
    EXPECT_EQ(FrameGetSize(m_announcer).y, TILE);
    Run(QUICK_LAUNCH_ANNOUNCER_ANIM_TIME + 0.05f);
    // The youngest slides from 96 to the bottom and keeps its full side.
    EXPECT_EQ(Place(2), (std::pair<float, float>{0, TILE})) << "the youngest stays";
    EXPECT_EQ(Place(0).second, TILE - QUICK_LAUNCH_ANNOUNCER_SHRINK);
    EXPECT_EQ(Place(1).second, TILE - QUICK_LAUNCH_ANNOUNCER_SHRINK);
}

// Ten seconds of life, then the tile slides down, shrinks and fades; once
// it has left the column it goes, the younger one slides down, and the
// empty column tells so once.
TEST_F(QlInventoryAnnouncementTest, ATileLivesTenSecondsThenLeaves) {
    MakeAnnouncer();
    Loot();
    Run(5);
    Loot();
    // The first tile is now 9.9 seconds old and the second 4.9.
    Run(4.9f);
    EXPECT_EQ(Place(0), (std::pair<float, float>{0, TILE})) << "still shown at 9.9 s";
    EXPECT_FLOAT_EQ(FrameGetOpacity(Tile(0)), 1);
    // At 10.1 seconds the first has passed its lifetime and is leaving; its 0.75 seconds count
    // from the step in which that was noticed.
    Run(0.2f);
    EXPECT_LT(FrameGetOpacity(Tile(0)), 1) << "fading";
    Run(QUICK_LAUNCH_ANNOUNCER_ANIM_TIME);
    EXPECT_EQ(Tile(0), 0u) << "gone after its leaving";
    EXPECT_EQ(Place(1), (std::pair<float, float>{0, TILE})) << "the younger one slid down";
    // The younger tile is still in the list, so the column has not run empty.
    EXPECT_EQ(s_emptyBroadcasts, 0u);
    EXPECT_TRUE(UiAnimController()->GetStateFlag1());
    // The second tile is now about 10.85 seconds old: it has started to leave, which lowers the
    // flag although the broadcast has yet to come.
    Run(5);
    EXPECT_FALSE(UiAnimController()->GetStateFlag1()) << "none visible";
    // One second more covers the rest of the leaving, so the last entry is removed and the
    // broadcast is sent.
    Run(1);
    EXPECT_TRUE(Tiles().empty());
    EXPECT_EQ(s_emptyBroadcasts, 1u);
}

TEST_F(QlInventoryAnnouncementTest, OnlyNewArrivalsInTheBackpackAnnounce) {
    MakeAnnouncer();
    // A source other than 0 makes this a move and not a new item.
    Loot(ConstItem::LOCATION_INVENTORY_ACCOUNT);
    EXPECT_TRUE(Tiles().empty()) << "a move from elsewhere";
    ASSERT_TRUE(Inventory().AddOverflowItem(Make(&m_defs.sword), 0, 0));
    EXPECT_TRUE(Tiles().empty()) << "another location";
    // This reaches the announcer through OnItemReceived, which looks at neither location nor
    // stacking. It gets code 0, so the two refused arrivals before it used up no code.
    Inventory().AnnounceItemReceived(Make(&m_defs.ore), 5);
    EXPECT_EQ(Tiles(), std::vector<uint32_t>{0}) << "a stack's arrival";
    // The preference is read at each arrival: the tile already shown stays, while an item, a stack
    // and coins are refused in turn.
    PrefSetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS, 0);
    Loot();
    Inventory().AnnounceItemReceived(Make(&m_defs.ore), 5);
    Inventory().SetCoins(500);
    EXPECT_EQ(Tiles(), std::vector<uint32_t>{0}) << "without auto-loot nothing announces";
}

TEST(QlCoinArtTest, TheCoinFollowsTheAmount) {
    // The cases stand on both sides of each limit: 99 and 100, 9999 and 10000.
    const std::pair<uint32_t, uint32_t> cases[] = {{1, QUICK_LAUNCH_ART_COIN_COPPER},
                                                   {99, QUICK_LAUNCH_ART_COIN_COPPER},
                                                   {100, QUICK_LAUNCH_ART_COIN_SILVER},
                                                   {9999, QUICK_LAUNCH_ART_COIN_SILVER},
                                                   {10000, QUICK_LAUNCH_ART_COIN_GOLD}};
    for (const auto& [amount, art] : cases)
        EXPECT_EQ(QuickLaunchCoinArt(amount), art) << amount;
}

// Gained coins announce the difference; falling coins nothing.
TEST_F(QlInventoryAnnouncementTest, GainedCoinsShowACoinTile) {
    MakeAnnouncer();
    Inventory().SetCoins(250);
    // The fall to 100 adds no tile but is the base of the next gain, so the rise to 200 announces
    // 100 under code 1.
    Inventory().SetCoins(100);
    EXPECT_EQ(Tiles(), std::vector<uint32_t>{0}) << "only the rise";
    Inventory().SetCoins(200);
    EXPECT_EQ(Tiles(), (std::vector<uint32_t>{0, 1}));
    Layout();
    // The middle of the second tile, at 324, 172: that tile reaches from 148 to 196.
    Move({300 + TILE / 2, 100 + TILE * 1.5f});
    Advance();
    const uint32_t tip = FrameGetChild(Tile(1), QUICK_LAUNCH_TILE_CHILD_TOOL_TIP);
    ASSERT_NE(tip, 0u) << "the amount's tool tip";
}

TEST_F(QlInventoryAnnouncementTest, TheItemTileShowsTheNameLeftOfTheIcon) {
    MakeAnnouncer();
    ItemClient::CItem* ore = Make(&m_defs.ore);
    Inventory().AnnounceItemReceived(ore, 3);
    Layout();
    const uint32_t tile = Tile(0);
    const uint32_t name = FrameGetChild(tile, QUICK_LAUNCH_TILE_CHILD_NAME);
    TFArray<char16_t> coded;
    FrameSendMsg(name, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    // The coded text is compared, not the shown one, so the test depends on no translation.
    EXPECT_EQ(std::u16string(coded.Ptr()), std::u16string(IsTextEncodeItemName(&m_defs.ore, nullptr, 3)));
    const Vec2 size = FrameGetSize(name);
    EXPECT_EQ(FrameGetPosition(name),
              (Vec2{-size.x - QUICK_LAUNCH_ANNOUNCER_NAME_GAP, (TILE - size.y) / 2}));
    const auto* image = CtlInstanceFromFrame<Ui::IItemDefImage>(FrameGetChild(tile, QUICK_LAUNCH_TILE_CHILD_IMAGE));
    EXPECT_EQ(image->GetItemDef(), &m_defs.ore);
    EXPECT_EQ(image->GetCount(), 3u);
    // The second click finds the inventory open and must not send another command.
    for (int click = 0; click < 2; ++click) {
        Click({300 + TILE / 2, 100 + TILE / 2});
        Advance();
    }
    EXPECT_EQ(m_command.Take(), std::vector<std::string>{"OpenInventory"}) << "opened once, not toggled";
}

// The inventory's end lets the announcer go; nothing reaches it then.
TEST_F(QlInventoryAnnouncementTest, AGoingInventoryLetsTheAnnouncerGo) {
    MakeAnnouncer();
    // The inventory ends while the announcer is still registered. The announcer has to forget it
    // then, so that the destruction below does not call into it.
    m_player.reset();
    m_items.clear();
    FrameDestroy(m_announcer);
    Advance();
    m_player.emplace(ANNOUNCER_AGENT);
}

// The scene's announcer stands at the band's right edge on its foot, on
// its layer, as high as the band allows.
TEST_F(QlInventoryAnnouncementTest, TheSceneMakesAndPlacesTheAnnouncer) {
    const uint32_t announcer = QuickLaunchAnnouncerCreate(m_parent);
    ASSERT_EQ(FrameGetChild(m_parent, QUICK_LAUNCH_ANNOUNCER_CHILD), announcer);
    EXPECT_EQ(FrameGetLayer(announcer), int32_t(QUICK_LAUNCH_ANNOUNCER_LAYER));
    struct Case {
        FrameRect band;
        Vec2 pos, size;
    };
    // The bands offer heights of 618, 200 and 20. The first is cut to 480, the second is kept
    // without rounding to whole tiles, and the third is raised to one tile. The x is the band's
    // right edge less 60.
    const Case cases[] = {{{0, 150, 1014, 768}, {1014 - 60, 150}, {60, 480}},
                          {{0, 150, 900, 350}, {840, 150}, {60, 200}},
                          {{0, 150, 900, 170}, {840, 150}, {60, 48}}};
    for (const Case& c : cases) {
        QuickLaunchAnnouncerPlace(m_parent, c.band);
        Advance();
        EXPECT_EQ(FrameGetPosition(announcer), c.pos) << c.band.y1;
        EXPECT_EQ(FrameGetSize(announcer), c.size) << c.band.y1;
    }
}

// A tile arriving while the last one is still leaving shows again: the
// announcer's flag is set anew, not only with the column's first entry.
TEST_F(QlInventoryAnnouncementTest, ATileArrivingWhileTheLastLeavesSetsTheFlagAgain) {
    MakeAnnouncer();
    Loot();
    // A tenth of a second past the lifetime: the tile has started to leave but its 0.75 seconds
    // are not over.
    Run(QUICK_LAUNCH_ANNOUNCER_LIFETIME + 0.1f);
    ASSERT_NE(Tile(0), 0u) << "still leaving";
    EXPECT_FALSE(UiAnimController()->GetStateFlag1());
    // The list now holds two entries but shows one; the flag goes by the number shown, which rises
    // from 0 to 1.
    Loot();
    EXPECT_TRUE(UiAnimController()->GetStateFlag1());
}

}  // namespace
