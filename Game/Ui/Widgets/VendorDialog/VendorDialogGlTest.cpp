// The vendor window on EGL, through the capture-mode harness: a vendor
// with a buy tab, the sell service and buy back, so the window has three
// tabs, and each page shown with its list built and its second row
// selected: the buy page with three offers (the first too expensive for
// the character's coins), the sell page with the character's bag of three
// swords, the buy-back page with two sold items. The item, row and tab art
// is not in the test's game data, so each shows the missing-art colour:
// the pictures show where the tabs, the rows' icons, names and prices,
// the selection, the item detail and the page's button go.

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentVendor.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"
#include "Game/Ui/Widgets/VendorDialog/VendorDialog.h"
#include "Game/Ui/Widgets/VendorDialog/VndBuyTab.h"
#include "Game/Ui/Widgets/VendorDialog/VndBuybackTab.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemList.h"
#include "Game/Ui/Widgets/VendorDialog/VndSellTab.h"
#include "Game/Ui/Widgets/VendorDialog/VndTestUtil.h"
#include "Tests/TestPicture.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace VendorDialogGlTests {

using namespace Ui::VendorDialog;

constexpr uint32_t VENDOR_GL_AGENT = 35;
constexpr uint32_t VENDOR_GL_PLAYER = 3;
constexpr uint32_t VENDOR_GL_COINS = 120;
constexpr Vec2 VENDOR_GL_POS = {150, 40};
constexpr Vec2 VENDOR_GL_SIZE = {560, 660};

struct VendorGlPage {
    const char* picture;
    uint32_t serviceType;
    FFrameProc pageProc;
    uint32_t listCode;
    uint32_t buttonCode;
    int32_t selectedCode;  // a slot on the sell page, else an entry
};

void PrintTo(const VendorGlPage& page, std::ostream* os) {
    *os << page.picture;
}

class VendorDialogGlTest : public CCtlReplayGameTest, public ::testing::WithParamInterface<VendorGlPage> {
protected:
    // The window goes before the character, the character before its items.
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
        m_items.clear();
        m_context.active = nullptr;
        CCtlReplayGameTest::ReleaseResources();
    }

    void StartCharacter() {
        PrefReinit();
        CharClient::CContext* context = CharClientContext();
        const uint8_t guid[16] = {7};
        m_player = context->CreatePlayer(VENDOR_GL_PLAYER, u"Alda", guid);
        m_character = context->CreateCharacter(&m_agent);
        context->SetControlledPlayer(m_player);
        CharClient::CInventory& inventory = ChCliTest::ChCliTestAdoptInventory(m_character);
        m_character->CreateCoreStats();
        m_character->NotifyCoreStatsCreated();
        ASSERT_TRUE(m_character->Finalize());
        context->SetControlledCharacter(m_character);
        inventory.SetCoins(VENDOR_GL_COINS);
        ASSERT_TRUE(inventory.SetBag(0, Make(&m_defs.bag20)));
        ASSERT_TRUE(inventory.SetInventorySlotCount(inventory.GetInventorySlotCount()));
        m_defs.sword.m_Value = 25;
        for (uint32_t slot : {2u, 5u, 9u})
            ASSERT_TRUE(inventory.AddInventoryItem(Make(&m_defs.sword), slot, 0)) << slot;
    }

    // The three services; the offers of the buy tab and the buy-back
    // entries go with the current service.
    void StartVendor(uint32_t serviceType) {
        m_vendor.Offer(Content::VENDOR_SERVICE_TYPE_BUY);
        m_vendor.Offer(Content::VENDOR_SERVICE_TYPE_SELL);
        m_vendor.Offer(Content::VENDOR_SERVICE_TYPE_BUYBACK);
        if (serviceType == Content::VENDOR_SERVICE_TYPE_BUY)
            m_vendor.entries = {{&m_defs.sword, 250}, {&m_defs.potion, 100, 5}, {&m_defs.axe, 80}};
        else if (serviceType == Content::VENDOR_SERVICE_TYPE_BUYBACK)
            m_vendor.entries = {{&m_defs.axe, 0, 1, Make(&m_defs.axe)}, {&m_defs.sword, 40, 1, Make(&m_defs.sword)}};
        m_vendor.SetCurrentTab(serviceType, 0);
        m_context.active = &m_vendor;
    }

    // The window with the page's content arrived and its row selected.
    void OpenPage(const VendorGlPage& page) {
        StartGame({{}, {}, {}, {}});
        StartCharacter();
        StartVendor(page.serviceType);
        const uint32_t dialog = CtlDialogCreate(m_screen, 0xD04, 1, 0, VendorDialogProc, nullptr);
        ASSERT_NE(dialog, 0u);
        const uint32_t content = CtlDialogGetPage(dialog);
        // What the vendor's news of the content does: the window (its first
        // listener) shows the page, then the page, which joined after it,
        // rebuilds its list.
        static_cast<CVendorDialogFrame*>(CtlInstanceFromFrame<IVendorDialog>(content))->OnVendorContentsChanged(&m_vendor);
        m_page = FrameGetChild(content, VENDOR_DIALOG_CHILD_PAGE);
        ASSERT_TRUE(m_page && FrameHasClass(m_page, page.pageProc));
        const uint32_t list = CtlDialogGetPage(FrameGetChild(m_page, page.listCode));
        FrameSendMsg(list, VND_ITEM_LIST_MSG_REBUILD, nullptr, nullptr);
        int32_t selected = page.selectedCode;
        FrameSendMsg(list, VND_ITEM_LIST_MSG_SELECT, &selected, nullptr);
        FrameSetPosAndSize(dialog, VENDOR_GL_POS, VENDOR_GL_SIZE);
        RunReplay();
    }

    ItemClient::CItem* Make(const Content::IItemDef* def) {
        m_items.push_back(std::make_unique<ChCliTest::CChCliTestItem>(uint32_t(m_items.size() + 1), def));
        return m_items.back().get();
    }

    InvSlotTestDefs m_defs;
    VndTest::Context m_context;
    VndTest::Vendor m_vendor;
    ChCliTest::CChCliTestAgent m_agent{VENDOR_GL_AGENT, CharClient::CHAR_KIND_PLAYER + VENDOR_GL_PLAYER};
    CharClient::CPlayer* m_player = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    std::vector<std::unique_ptr<ChCliTest::CChCliTestItem>> m_items;
    uint32_t m_page = 0;
};

TEST_P(VendorDialogGlTest, APageWithItsTabsRowsAndButton) {
    const VendorGlPage& page = GetParam();
    OpenPage(page);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(m_page, page.buttonCode)));
    // The list's dialog frame is laid out within the page, above the detail.
    const FrameRect pageRect = FrameGetRect(m_page);
    const FrameRect listRect = FrameGetRect(FrameGetChild(m_page, page.listCode));
    EXPECT_TRUE(listRect.x0 >= pageRect.x0 && listRect.x1 <= pageRect.x1 && listRect.y1 <= pageRect.y1 &&
                listRect.y0 > pageRect.y0)
        << listRect.x0 << " " << listRect.y0 << " " << listRect.x1 << " " << listRect.y1;
    const std::string picture = Capture(3);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    const Vec2 centre = {VENDOR_GL_POS.x + VENDOR_GL_SIZE.x / 2, VENDOR_GL_POS.y + VENDOR_GL_SIZE.y / 2};
    EXPECT_NE(CtlReplayTestColourAt(picture, centre), ground);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/VendorDialog/Pictures/" +
                                       page.picture + ".ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}

// The buy page's second offer (100 of 120 coins) can be bought; the sell
// page's second sword (slot 5) sold; the second buy-back entry (40 coins)
// bought back.
INSTANTIATE_TEST_SUITE_P(
    ThePages, VendorDialogGlTest,
    ::testing::Values(VendorGlPage{"VendorBuyPage", Content::VENDOR_SERVICE_TYPE_BUY, VndBuyTabProc,
                                   VND_BUY_TAB_CHILD_LIST, VND_BUY_TAB_CHILD_BUTTON, 1},
                      VendorGlPage{"VendorSellPage", Content::VENDOR_SERVICE_TYPE_SELL, VndSellTabProc,
                                   VND_SELL_TAB_CHILD_LIST, VND_SELL_TAB_CHILD_BUTTON,
                                   5},
                      VendorGlPage{"VendorBuybackPage", Content::VENDOR_SERVICE_TYPE_BUYBACK, VndBuybackTabProc,
                                   VND_BUYBACK_TAB_CHILD_LIST,
                                   VND_BUYBACK_TAB_CHILD_BUTTON, 1}),
    [](const ::testing::TestParamInfo<VendorGlPage>& info) { return std::string(info.param.picture); });

}  // namespace VendorDialogGlTests
