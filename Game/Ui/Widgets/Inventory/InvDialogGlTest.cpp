// The inventory window on EGL, through the capture-mode harness: a
// character with a 20-slot and a 10-slot bag and a few items, its window
// once with one open section per bag and once as one grid over all slots.
// The slot, bag slot and item art are not in the test's game data, so each
// shows the missing-art colour: the pictures show where the window puts
// the top bar, the search box, the slots, the side bar's bag slots and the
// money row.

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Inventory/InvDialog.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"
#include "Tests/TestPicture.h"

#include <memory>
#include <string>
#include <vector>

namespace InvDialogGlTests {

constexpr uint32_t INV_DIALOG_GL_AGENT = 33;
constexpr Vec2 INV_DIALOG_GL_POS = {150, 60};
constexpr Vec2 INV_DIALOG_GL_SIZE = {560, 640};

class InvDialogGlTest : public CCtlReplayGameTest {
protected:
    // The window goes before the character, the character before its items.
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        if (m_character) {
            m_player.ForgetCharacter(m_character);
            CharClientContext()->SetControlledPlayer(nullptr);
            CharClientContext()->RemoveCharacter(std::exchange(m_character, nullptr));
            PrefReinit();
        }
        m_items.clear();
        CCtlReplayGameTest::ReleaseResources();
    }
    ItemClient::CItem* Make(const Content::IItemDef* def) {
        m_items.push_back(std::make_unique<ChCliTest::CChCliTestItem>(uint32_t(m_items.size() + 1), def));
        return m_items.back().get();
    }
    // The character, its bags and items, and its window on the screen.
    void OpenWindow(bool oneGrid) {
        StartGame({{}, {}, {}, {}});
        PrefReinit();
        PrefSetFlag(PREF_FLAG_INVENTORY_ONE_BAG, oneGrid);
        PrefSetValue(PREF_VALUE_BAG_STATE, 3);
        m_character = CharClientContext()->CreateCharacter(&m_agent);
        CharClient::CInventory& inventory = ChCliTest::ChCliTestAdoptInventory(m_character);
        ASSERT_TRUE(m_character->Finalize());
        ASSERT_TRUE(m_player.SetControlledCharacter(INV_DIALOG_GL_AGENT));
        ASSERT_TRUE(inventory.SetBag(0, Make(&m_defs.bag20)));
        ASSERT_TRUE(inventory.SetBag(1, Make(&m_defs.bag10)));
        ASSERT_TRUE(inventory.SetInventorySlotCount(inventory.GetInventorySlotCount()));
        for (const uint32_t slot : {0u, 1u, 5u, 21u})
            ASSERT_TRUE(inventory.AddInventoryItem(Make(slot < 20 ? &m_defs.sword : &m_defs.ore), slot, 0));
        inventory.SetCoins(12345);
        m_dialog = CtlDialogCreate(m_screen, 0xD04, 1, 0, InvDialogProc, nullptr);
        CtlInstanceFromFrame<Ui::IInventoryDialog>(CtlDialogGetPage(m_dialog))->SetPlayer(&m_player);
        FrameSetPosAndSize(m_dialog, INV_DIALOG_GL_POS, INV_DIALOG_GL_SIZE);
        RunReplay();
    }
    // Something other than the ground at the window's centre and at its
    // side bar's first bag slot, and the picture as expected.
    void Check(const char* pictureName) {
        const std::string picture = Capture(3);
        ASSERT_FALSE(picture.empty());
        const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
        const Vec2 centre = {INV_DIALOG_GL_POS.x + INV_DIALOG_GL_SIZE.x / 2,
                             INV_DIALOG_GL_POS.y + INV_DIALOG_GL_SIZE.y / 2};
        EXPECT_NE(CtlReplayTestColourAt(picture, centre), ground);
        const uint32_t bagSlot = CtlDialogGetSidebarEntry(m_dialog, 0);
        ASSERT_NE(bagSlot, 0u);
        const Vec2 size = FrameGetSize(bagSlot);
        const FrameRect bag = FrameLocalToScreenRect(bagSlot, {0, 0, size.x, size.y});
        EXPECT_NE(CtlReplayTestColourAt(picture, {(bag.x0 + bag.x1) / 2, (bag.y0 + bag.y1) / 2}), ground);
        EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Inventory/Pictures/" +
                                           pictureName + ".ppm",
                                       FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    }

    InvSlotTestDefs m_defs;
    ChCliTest::CChCliTestAgent m_agent{INV_DIALOG_GL_AGENT, CharClient::CHAR_KIND_MONSTER};
    CharClient::CPlayer m_player{9, u"Alda", CharClient::PlayerGuid{}.bytes};
    CharClient::CCharacter* m_character = nullptr;
    std::vector<std::unique_ptr<ChCliTest::CChCliTestItem>> m_items;
    uint32_t m_dialog = 0;
};

TEST_F(InvDialogGlTest, TheWindowInBagSections) {
    OpenWindow(false);
    Check("InventoryWindowSections");
}

TEST_F(InvDialogGlTest, TheWindowInOneGrid) {
    OpenWindow(true);
    Check("InventoryWindowGrid");
}

}  // namespace InvDialogGlTests
