// The new-item announcer on EGL, through the capture-mode harness: two new
// swords and gained coins stacked in the column, each name left of its
// tile. The tile and coin art is not in the test's game data, so the tiles
// show the missing-art colour.

#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"
#include "Game/Ui/Widgets/QuickLaunch/QlInventoryAnnouncement.h"
#include "Tests/TestPicture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the announcer in the replay harness, checks places and colours tile by tile and then
// compares the whole picture.
class QlInventoryAnnouncementGlTest : public CCtlReplayGameTest {
protected:
    // The preferences at their defaults before and after.
    void SetUp() override {
        CCtlReplayGameTest::SetUp();
        PrefReinit();
    }
    void TearDown() override {
        PrefReinit();
        CCtlReplayGameTest::TearDown();
    }
    ItemClient::CItem* Make(const Content::IItemDef* def) {
        // Ids count from 1, in the order of making.
        m_items.push_back(std::make_unique<ChCliTest::CChCliTestItem>(uint32_t(m_items.size() + 1), def));
        return m_items.back().get();
    }

    InvSlotTestDefs m_defs;
    // Owned by the fixture, so the items outlive the test's local player, whose inventory is given
    // plain pointers to them.
    std::vector<std::unique_ptr<ChCliTest::CChCliTestItem>> m_items;
};

}  // namespace

TEST_F(QlInventoryAnnouncementGlTest, TwoItemsAndCoins) {
    StartGame();
    PrefSetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS, 1);
    // Made before the announcer, which looks for the controlled character's inventory when it is
    // created.
    ChCliTest::CChCliTestControlledPlayer player(45);
    ASSERT_TRUE(player.Ready());
    CharClient::CInventory& inventory = player.Inventory();
    ASSERT_TRUE(inventory.SetBag(0, Make(&m_defs.bag20)));
    ASSERT_TRUE(inventory.SetInventorySlotCount(inventory.GetInventorySlotCount()));
    const uint32_t announcer =
        FrameCreate(m_screen, 0, QUICK_LAUNCH_ANNOUNCER_CHILD, QuickLaunchAnnouncerProc, nullptr);
    FrameSetPosAndSize(announcer, {800, 100}, FrameGetNativeSizeFit(announcer, {200, 480}));
    ASSERT_TRUE(inventory.AddInventoryItem(Make(&m_defs.sword), 0, 0));
    ASSERT_TRUE(inventory.AddInventoryItem(Make(&m_defs.axe), 1, 0));
    // The third arrival, so the coin tile gets code 2.
    inventory.SetCoins(1234);
    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    // Codes follow the order of arrival, so the feet stand at 100, 148 and 196. The centre of each
    // tile must merely differ from the background; the picture comparison at the end covers the
    // rest.
    for (uint32_t code = 0; code < 3; ++code) {
        const FrameRect tile = FrameGetRect(FrameGetChild(announcer, code));
        EXPECT_EQ(tile.y0, 100 + code * QUICK_LAUNCH_ANNOUNCER_TILE) << code;
        EXPECT_NE(CtlReplayTestColourAt(picture, {(tile.x0 + tile.x1) / 2, (tile.y0 + tile.y1) / 2}), ground)
            << code;
    }
    // Only the two item tiles have a name child.
    for (uint32_t code = 0; code < 2; ++code) {
        const uint32_t name = FrameGetChild(FrameGetChild(announcer, code), QUICK_LAUNCH_TILE_CHILD_NAME);
        const FrameRect rect = FrameGetRect(name);
        // Tiles start at the column's left edge, 800, and the gap of 4 ends the name before it.
        EXPECT_LT(rect.x1, 800) << "left of the tile";
        EXPECT_GT(rect.x1 - rect.x0, 0) << code;
    }
    // Destroyed while the local player still exists, so the announcer leaves an inventory that is
    // still there.
    FrameDestroy(announcer);
    EXPECT_TRUE(TestComparePicture(
        std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/QuickLaunch/Pictures/QlInventoryAnnouncement.ppm",
        FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
