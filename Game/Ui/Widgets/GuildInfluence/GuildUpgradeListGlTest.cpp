// The upgrade list and the tech inventory on EGL, through the capture-mode
// harness. The list shows the Architecture upgrades of a guild at research
// level 1 that cannot pay for the dearest ones and queues an unlock once
// the list is shown: queue buttons (one disabled and relabelled), costs in
// red, the next research level, and the upgrade that needs level 2 greyed
// with its required level. The
// inventory shows a running boost with its countdown, an owned boost and a
// consumable with their activate buttons and its stock, and the unlocks.
// The art is not in the test's game data, so the pictures show the
// missing-art colour; the texts show the test decoder's "En <id>".

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Common/SimpleTime.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildTechInventory.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeList.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeListTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>
#include <utility>

namespace {

// The advances replayed; the last one's frame is compared.
constexpr uint32_t GUILD_UPGRADE_GL_STEPS = 30;

uint32_t GuildUpgradeGlClock() {
    return 1000000;
}

class GuildUpgradeListGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        m_world.Remove();
        Ui::SimpleTimeSetClock(nullptr);
        CCtlReplayGameTest::ReleaseResources();
    }
    // The guild of the pictures; frames go on m_screen afterwards.
    void StartGuild() {
        StartGame(std::vector<FrameReplayTestStep>(GUILD_UPGRADE_GL_STEPS));
        m_world.Install();
        Ui::SimpleTimeSetClock(GuildUpgradeGlClock);
        m_guild.SetInfluence(450);
        m_guild.SetResearchLevel(0, 1);
        m_guild.SetStock(GUILD_UPGRADE_TEST_MASONRY_1, 1);
    }
    void Compare(const char* name) {
        RunReplay();
        const std::string picture = Capture(GUILD_UPGRADE_GL_STEPS - 1);
        ASSERT_FALSE(picture.empty());
        EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/GuildInfluence/Pictures/" +
                                           name + ".ppm",
                                       FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    }

    CGuildUpgradeTestWorld m_world;
    CGuildUpgradeTestGuild& m_guild = m_world.guild;
};

TEST_F(GuildUpgradeListGlTest, TheUpgradeList) {
    StartGuild();
    m_guild.SetStock(GUILD_UPGRADE_TEST_VAULT, 1);
    m_guild.SetStock(GUILD_UPGRADE_TEST_QUEUE_SLOT, 1);
    const uint32_t list = FrameCreate(m_screen, 0, 1, GuildUpgradeListProc, nullptr);
    FrameSetPosAndSize(list, {20, 20}, {600, 720});
    auto* upgrades = CtlInstanceFromFrame<Ui::GuildInfluence::IGuildUpgradeList>(list);
    upgrades->SetGuild(&m_guild);
    upgrades->SetCategory(0);
    m_guild.SetQueue({GUILD_UPGRADE_TEST_HALL});
    Compare("GuildUpgradeList");
}

TEST_F(GuildUpgradeListGlTest, TheTechInventory) {
    StartGuild();
    for (const uint32_t id : {GUILD_UPGRADE_TEST_RALLY, GUILD_UPGRADE_TEST_MUSTER, GUILD_UPGRADE_TEST_VAULT,
                              GUILD_UPGRADE_TEST_HALL})
        m_guild.SetStock(id, 1);
    m_guild.SetStock(GUILD_UPGRADE_TEST_BANNER, 2);
    m_guild.economy.SetActiveUpgrade(GldCliFindUpgradeDef(GUILD_UPGRADE_TEST_MUSTER), 1500);
    const uint32_t pane = FrameCreate(m_screen, 0, 1, GuildTechInventoryProc, nullptr);
    FrameSetPosAndSize(pane, {20, 20}, {600, 720});
    CtlInstanceFromFrame<Ui::GuildInfluence::ITechInventory>(pane)->SetGuild(&m_guild);
    Compare("GuildTechInventory");
}

}  // namespace
