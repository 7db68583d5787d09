// The loot window on EGL, through the capture-mode harness: a lootable
// with coins, two items of the player's share and one of another
// player's. The art is not in the test's game data, so the item images
// show the missing-art colour: the picture shows the dialog frame, the
// header, the coins row with its coin square and meter, the player's rows
// on their backgrounds, the separator and the other player's smaller row.

#include "Engine/Controls/CtlView.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Loot/LootDialog.h"
#include "Game/Ui/Widgets/Loot/LootInt.h"
#include "Game/Ui/Widgets/Loot/LootTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>
#include <utility>

namespace {

constexpr Vec2 LOOT_GL_POS = {300, 150};

class LootDialogGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        m_world.Release();
        PrefReinit();
        CCtlReplayGameTest::ReleaseResources();
    }

    CContentTestThreadContext m_thread;
    CItemWidgetsTestWorld m_world;
    CLootTestContext m_loot;
    CLootTestLootable m_lootable;
};

TEST_F(LootDialogGlTest, CoinsTheSharesAndTheSeparator) {
    StartGame({{}, {}, {}, {}});
    PrefReinit();
    m_world.Load("<ItemDef Name='Sword' DataId='1' Type='Weapon' Rarity='Rare'>"
                 "<Weapon Type='Sword' DamageType='Physical'/></ItemDef>"
                 "<ItemDef Name='Key' DataId='2' Type='Key' Rarity='Basic'/>");
    m_lootable.coins = 12345;
    m_lootable.entries = {{m_world.MakeItem(1), LOOT_TEST_PLAYER},
                          {m_world.MakeItem(2), LOOT_TEST_PLAYER},
                          {m_world.MakeItem(1), LOOT_TEST_OTHER}};
    const uint32_t dialog =
        CtlDialogCreate(m_screen, 0x914, 1, 0, LootDialogProc, static_cast<LootClient::ILootable*>(&m_lootable));
    ASSERT_NE(dialog, 0u);
    FrameSetPosAndSize(dialog, LOOT_GL_POS, FrameGetNativeSize(dialog));
    RunReplay();
    const std::string picture = Capture(3);
    ASSERT_FALSE(picture.empty());
    const uint32_t page = CtlDialogGetPage(dialog);
    const uint32_t list = CtlViewGetContentFrameId(FrameGetChild(page, Ui::Loot::LOOT_CHILD_VIEW));
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    for (const uint32_t code : {3u, 4u, 5u}) {
        SCOPED_TRACE(code);
        const uint32_t row = FrameGetChild(list, code);
        ASSERT_NE(row, 0u);
        const Vec2 size = FrameGetSize(row);
        const FrameRect rect = FrameLocalToScreenRect(row, {0, 0, size.x, size.y});
        EXPECT_NE(CtlReplayTestColourAt(picture, {rect.x0 + 4, (rect.y0 + rect.y1) / 2}), ground);
    }
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Loot/Pictures/LootWindow.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}

}  // namespace
