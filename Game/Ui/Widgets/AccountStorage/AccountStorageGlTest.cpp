// The bank page on EGL, alone at the picture's size, through the
// capture-mode harness: the character's inventory with a bag and two
// stacks, the account's vault of one tab with an item, the vault's coins
// and the account value. The art is not in the test's game data, so slots
// and frames show the missing-art colour; the texts show the test
// decoder's "En <id>".

#include "Game/Char/Cli/ChCliAccountMgr.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/AccountStorage/AccountStorage.h"
#include "Game/Ui/Widgets/Common/ItemWidgetsTestUtil.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr Vec2 BANK_GL_POS = {10, 10};
// The advances replayed; the last one's frame is compared.
constexpr uint32_t BANK_GL_STEPS = 60;

inline constexpr char s_bankGlContent[] = "<ItemDef Name='Potion' DataId='1' Type='Key' Rarity='Basic'/>"
                                          "<ItemDef Name='Seal' DataId='2' Type='Trophy' Rarity='Basic'/>";

class AccountStorageGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        m_world.Release();
        PrefReinit();
        CCtlReplayGameTest::ReleaseResources();
    }
    void Start() {
        StartGame(std::vector<FrameReplayTestStep>(BANK_GL_STEPS));
        PrefReinit();
        m_world.Load(s_bankGlContent);
        CharClient::CInventory* inventory = m_world.Inventory();
        ASSERT_TRUE(inventory->SetBag(0, &m_bag));
        ASSERT_TRUE(inventory->SetInventorySlotCount(inventory->GetInventorySlotCount()));
        ASSERT_TRUE(inventory->AddInventoryItem(CItemWidgetsTestWorld::Item(m_world.MakeItem(1)), 0, 0));
        ASSERT_TRUE(inventory->AddInventoryItem(CItemWidgetsTestWorld::Item(m_world.MakeItem(2)), 3, 0));
        CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
        ASSERT_TRUE(player);
        ASSERT_TRUE(inventory->GrowAccountSlots(CharClient::ACCOUNT_BANK_SLOTS_PER_TAB));
        ASSERT_TRUE(inventory->AddAccountItem(CItemWidgetsTestWorld::Item(m_world.MakeItem(2)), 1, 0));
        inventory->SetCoins(4321);
        player->ReceiveWalletCoins(1234567);
        player->ReceiveAccountValue(42);
    }

    CContentTestThreadContext m_thread;
    CItemWidgetsTestWorld m_world;
    const InvSlotTestDefs m_bagDefs;
    ChCliTest::CChCliTestItem m_bag{500, &m_bagDefs.bag20};
};

TEST_F(AccountStorageGlTest, TheBankPage) {
    Start();
    const uint32_t page = FrameCreate(m_screen, 0, 1, BankPageProc, nullptr);
    ASSERT_NE(page, 0u);
    const Vec2 screen = FrameGetScreenSize();
    FrameSetPosAndSize(page, BANK_GL_POS, {screen.x - 2 * BANK_GL_POS.x, screen.y - 2 * BANK_GL_POS.y});
    RunReplay();
    const std::string picture = Capture(BANK_GL_STEPS - 1);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/AccountStorage/Pictures/BankPage.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}

}  // namespace
