// The guild bank window's pages on EGL, each alone at the picture's size,
// through the capture-mode harness, over a real bank session of the
// test's own: the vault page with the player's
// inventory and two bags (items with counts, coins, a note and the empty
// note's "..."), and the log page with one row of each kind. The art is
// not in the test's game data, so slots and frames show the missing-art
// colour; the texts show the test decoder's "En <id>".

#include "Game/Guild/GldBank.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/GuildBank/GuildBank.h"
#include "Game/Ui/Widgets/GuildBank/GuildBankLog.h"
#include "Game/Ui/Widgets/GuildBank/GuildBankVault.h"
#include "Game/Ui/Widgets/GuildBank/GuildBankVaultTestUtil.h"
#include "Tests/TestPicture.h"

#include "Core/Platform/Common/Time.h"

#include <memory>
#include <string>
#include <utility>

namespace {

using namespace Ui::GuildBank;

constexpr Vec2 GUILD_BANK_GL_POS = {10, 10};
// The advances replayed; the last one's frame is compared.
constexpr uint32_t GUILD_BANK_GL_STEPS = 60;

class GuildBankGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        m_guilds.bankSession = nullptr;
        m_session.reset();
        m_world.Release();
        PrefReinit();
        CCtlReplayGameTest::ReleaseResources();
    }
    // The armory (withdrawing needs a permission the player lacks) with a
    // note, coins and two stacks, and the open chest with one item.
    void Start() {
        StartGame(std::vector<FrameReplayTestStep>(GUILD_BANK_GL_STEPS));
        PrefReinit();
        m_world.Load(s_guildBankTestContent);
        CharClient::CInventory* inventory = m_world.Inventory();
        ASSERT_TRUE(inventory->SetBag(0, &m_bag));
        ASSERT_TRUE(inventory->SetInventorySlotCount(inventory->GetInventorySlotCount()));
        ASSERT_TRUE(inventory->AddInventoryItem(CItemWidgetsTestWorld::Item(m_world.MakeItem(GUILD_BANK_TEST_POTION)), 0, 0));
        m_owner.permissions = {GuildClient::GLD_TEST_KIND_DEPOSIT};
        m_session = std::make_unique<GuildClient::CBankSession>(&m_owner);
        m_session->AddBag(0, GldCliFindUpgradeDef(GUILD_BANK_TEST_ARMORY));
        m_session->AddBag(2, GldCliFindUpgradeDef(GUILD_BANK_TEST_CHEST));
        m_session->SetBagCoins(0, 1234567);
        m_session->SetBagNoteText(0, u"Potions for the keep raid.");
        m_session->SetBagItem(0, 0, GldCliFindItemDef(GUILD_BANK_TEST_POTION), 12);
        m_session->SetBagItem(0, 2, GldCliFindItemDef(GUILD_BANK_TEST_SEAL), 1);
        m_session->SetBagItem(2, 1, GldCliFindItemDef(GUILD_BANK_TEST_POTION), 3);
        const uint32_t now = TimeGetSeconds();
        for (uint32_t type = 0; type < LOG_EVENT_TYPES_NAMED; ++type) {
            GuildCommon::CBankEvent event;
            event.time = now - 600 * (type + 1);
            event.eventType = type;
            event.bagSlotIndex = 0;
            event.secondBagSlotIndex = 2;
            const bool coins = type == 2 || type == 3;
            event.itemDefId = coins ? 0u : uint32_t(GUILD_BANK_TEST_POTION);
            event.itemQuantity = coins ? 0 : 2;
            event.coins = coins ? 5000 : 0;
            m_session->AddEvent(event);
        }
        m_session->Finalize();
        m_guilds.bankSession = m_session.get();
    }
    // The page of the tab alone, on the whole screen less a margin.
    uint32_t OpenPage(FFrameProc page) {
        const uint32_t frame = FrameCreate(m_screen, 0, 1, page, nullptr);
        EXPECT_NE(frame, 0u);
        const Vec2 screen = FrameGetScreenSize();
        if (frame)
            FrameSetPosAndSize(frame, GUILD_BANK_GL_POS,
                               {screen.x - 2 * GUILD_BANK_GL_POS.x, screen.y - 2 * GUILD_BANK_GL_POS.y});
        return frame;
    }
    void Compare(const char* name) {
        RunReplay();
        const std::string picture = Capture(GUILD_BANK_GL_STEPS - 1);
        ASSERT_FALSE(picture.empty());
        EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/GuildBank/Pictures/" + name +
                                           ".ppm",
                                       FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    }

    CContentTestThreadContext m_thread;
    CItemWidgetsTestWorld m_world;
    const InvSlotTestDefs m_bagDefs;
    ChCliTest::CChCliTestItem m_bag{500, &m_bagDefs.bag20};
    CGuildBankTestOwner m_owner;
    std::unique_ptr<GuildClient::CBankSession> m_session;
    GuildClient::CGldCliTestContext m_guilds;
    GuildClient::CGldCliTestContextScope m_guildScope{&m_guilds};
};

TEST_F(GuildBankGlTest, TheVaultPage) {
    Start();
    const uint32_t page = OpenPage(GuildBankVaultProc);
    ASSERT_NE(page, 0u);
    EXPECT_NE(FrameGetChild(page, VAULT_CHILD_INSET), 0u);
    Compare("GuildBankVault");
}

TEST_F(GuildBankGlTest, TheLogPage) {
    Start();
    ASSERT_NE(OpenPage(GuildBankLogProc), 0u);
    Compare("GuildBankLog");
}

}  // namespace
