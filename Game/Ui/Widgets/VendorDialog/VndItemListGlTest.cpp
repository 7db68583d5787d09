// The vendor item list on EGL, through the capture-mode harness: a dialog
// frame whose page is the list of a buy tab of three offers, one too
// expensive for the character's coins, the second selected. The item and
// row art are not in the test's game data, so each shows the missing-art
// colour: the picture shows where the rows put the icon, the name and the
// price, and which rows carry the selected background and the mark.

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemList.h"
#include "Game/Ui/Widgets/VendorDialog/VndTestUtil.h"
#include "Tests/TestPicture.h"

#include <memory>
#include <string>
#include <vector>

namespace VndItemListGlTests {

constexpr uint32_t VND_LIST_GL_AGENT = 34;
constexpr uint32_t VND_LIST_GL_PLAYER = 3;
constexpr Vec2 VND_LIST_GL_POS = {150, 60};
constexpr Vec2 VND_LIST_GL_SIZE = {480, 360};

class VndItemListGlTest : public CCtlReplayGameTest {
protected:
    // The window goes before the character.
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        if (m_character) {
            CharClient::CContext* context = CharClientContext();
            context->SetControlledCharacter(nullptr);
            context->SetControlledPlayer(nullptr);
            context->RemoveCharacter(std::exchange(m_character, nullptr));
            context->DestroyPlayer(std::exchange(m_player, nullptr));
            PrefReinit();
        }
        m_context.active = nullptr;
        CCtlReplayGameTest::ReleaseResources();
    }

    void OpenList() {
        StartGame({{}, {}, {}, {}});
        PrefReinit();
        CharClient::CContext* context = CharClientContext();
        const uint8_t guid[16] = {7};
        m_player = context->CreatePlayer(VND_LIST_GL_PLAYER, u"Alda", guid);
        m_character = context->CreateCharacter(&m_agent);
        context->SetControlledPlayer(m_player);
        CharClient::CInventory& inventory = ChCliTest::ChCliTestAdoptInventory(m_character);
        m_character->CreateCoreStats();
        m_character->NotifyCoreStatsCreated();
        ASSERT_TRUE(m_character->Finalize());
        context->SetControlledCharacter(m_character);
        inventory.SetCoins(120);
        m_vendor.Offer(Content::VENDOR_SERVICE_TYPE_BUY);
        m_vendor.entries = {{&m_defs.sword, 250}, {&m_defs.potion, 100, 5}, {&m_defs.axe, 80}};
        m_context.active = &m_vendor;
        m_dialog = CtlDialogCreate(m_screen, 0xD04, 1, 0, VndItemListProc, nullptr);
        const uint32_t list = CtlDialogGetPage(m_dialog);
        FrameSendMsg(list, VND_ITEM_LIST_MSG_REBUILD, nullptr, nullptr);
        int32_t selected = 1;
        FrameSendMsg(list, VND_ITEM_LIST_MSG_SELECT, &selected, nullptr);
        FrameSetPosAndSize(m_dialog, VND_LIST_GL_POS, VND_LIST_GL_SIZE);
        RunReplay();
    }

    InvSlotTestDefs m_defs;
    VndTest::Context m_context;
    VndTest::Vendor m_vendor;
    ChCliTest::CChCliTestAgent m_agent{VND_LIST_GL_AGENT, CharClient::CHAR_KIND_PLAYER + VND_LIST_GL_PLAYER};
    CharClient::CPlayer* m_player = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    uint32_t m_dialog = 0;
};

TEST_F(VndItemListGlTest, ABuyListWithThreeRows) {
    OpenList();
    const std::string picture = Capture(3);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    const Vec2 centre = {VND_LIST_GL_POS.x + VND_LIST_GL_SIZE.x / 2, VND_LIST_GL_POS.y + VND_LIST_GL_SIZE.y / 2};
    EXPECT_NE(CtlReplayTestColourAt(picture, centre), ground);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/VendorDialog/Pictures/VendorBuyList.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}

}  // namespace VndItemListGlTests
