// The guild window's influence page on EGL, through the capture-mode
// harness: 64-bit influence with its icon, the upgrade queue with one
// upgrade being built (countdown, progress, speed-up) and two waiting, the
// five categories with the first selected, and the tech inventory beside
// them. The texts show the test decoder's "En <id>".

#include "Core/Platform/Common/Time.h"
#include "Engine/Frame/FrameKey.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Common/ItemWidgetsTestUtil.h"
#include "Game/Ui/Widgets/Common/SimpleTime.h"
#include "Game/Ui/Widgets/GuildDialog/GuildDialog.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildInfluence.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildInfluenceTestUtil.h"
#include "Tests/TestPicture.h"

#include <array>
#include <string>
#include <utility>

namespace {

constexpr Vec2 GUILD_INFLUENCE_GL_POS = {30, 20};
// The advances replayed; the last one's frame is compared.
constexpr uint32_t GUILD_INFLUENCE_GL_STEPS = 60;

// The countdowns stand still at the time they start from.
uint32_t GuildInfluenceGlClock() {
    return 1000;
}

class GuildInfluenceGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        m_world.Release();
        GldCliContextSet(nullptr);
        Ui::SimpleTimeSetClock(nullptr);
        PrefReinit();
        FrameSetKeyRemap(FRAME_KEYS, m_keys.data());
        CCtlReplayGameTest::ReleaseResources();
    }

    // No key is bound to the guild control: the title's key hint would show
    // the key's character as the keyboard layout of the run names it.
    void UnbindKeys() {
        FrameGetKeyRemap(FRAME_KEYS, m_keys.data());
        std::array<uint32_t, FRAME_KEYS> identity{};
        for (uint32_t key = 0; key < FRAME_KEYS; ++key)
            identity[key] = key;
        FrameSetKeyRemap(FRAME_KEYS, identity.data());
    }

    std::array<uint32_t, FRAME_KEYS> m_keys{};

    CContentTestThreadContext m_thread;
    CItemWidgetsTestWorld m_world;
    CGuildInfluenceTestGuild m_guild;
    GuildClient::CGldCliTestContext m_guilds;
};

TEST_F(GuildInfluenceGlTest, TheInfluencePage) {
    StartGame(std::vector<FrameReplayTestStep>(GUILD_INFLUENCE_GL_STEPS));
    PrefReinit();
    UnbindKeys();
    m_world.Load(s_guildInfluenceTestContent);
    m_guild.permissions = {GuildConst::PERMISSION_KIND_BOOST_UPGRADE, GuildConst::PERMISSION_KIND_QUEUE_UPGRADE};
    m_guild.SetInfluence(5000000000);
    Ui::SimpleTimeSetClock(GuildInfluenceGlClock);
    m_guild.SetQueue({{GUILD_INFLUENCE_TEST_FORGE, 900}, {GUILD_INFLUENCE_TEST_WALL, 0}, {GUILD_INFLUENCE_TEST_TOWER, 0}});
    // The build's time left is then below 15 minutes by a millisecond or
    // more: its countdown shows 14:59 whatever the machine's speed.
    const uint32_t queued = TimeGetMs();
    while (TimeGetMs() == queued) {
    }
    m_guilds.Add(&m_guild);
    m_guilds.controlledGuild = &m_guild;
    m_guilds.characterGuilds[CharClientContext()->GetControlledPlayer()] = &m_guild;
    GldCliContextSet(&m_guilds);
    CharClient::PlayerGuid record{};
    record.bytes[0] = 9;
    CharClientContext()->GetControlledPlayer()->SetGuildGuid(record);
    const uint32_t dialog = CtlDialogCreate(m_screen, GUILD_DIALOG_STYLE, 1, 0, GuildDialogProc, nullptr);
    ASSERT_NE(dialog, 0u);
    FrameSetPosAndSize(dialog, GUILD_INFLUENCE_GL_POS, FrameGetNativeSize(dialog));
    CtlDialogSelectTab(dialog, GUILD_DIALOG_TAB_INFLUENCE);
    const uint32_t page = FrameGetChild(CtlDialogGetPage(dialog), GUILD_DIALOG_CHILD_PAGE);
    ASSERT_NE(page, 0u);
    ASSERT_NE(FrameGetChild(page, GUILD_INFLUENCE_CHILD_CONTENT), 0u);
    ASSERT_NE(FrameGetChild(page, GUILD_INFLUENCE_CHILD_QUEUE), 0u);
    RunReplay();
    const std::string picture = Capture(GUILD_INFLUENCE_GL_STEPS - 1);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) +
                                       "/Game/Ui/Widgets/GuildInfluence/Pictures/GuildInfluencePage.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}

}  // namespace
