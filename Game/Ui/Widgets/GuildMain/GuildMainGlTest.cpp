// The guild window's main page on EGL, through the capture-mode harness:
// a guild with its tag, 64-bit influence and message of the day by a
// member, the feed list with the first feed chosen and the history panel,
// under the title with the guild's name.
// The art is not in the test's game data, so the pictures show the
// missing-art colour; the texts show the test decoder's "En <id>".

#include "Engine/Frame/FrameKey.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Common/ItemWidgetsTestUtil.h"
#include "Game/Ui/Widgets/GuildDialog/GuildDialog.h"
#include "Game/Ui/Widgets/GuildDialog/GuildDialogTestUtil.h"
#include "Game/Ui/Widgets/GuildMain/GuildMain.h"
#include "Tests/TestPicture.h"

#include <array>
#include <string>
#include <utility>

namespace {

constexpr Vec2 GUILD_MAIN_GL_POS = {30, 20};
// The advances replayed; the last one's frame is compared.
constexpr uint32_t GUILD_MAIN_GL_STEPS = 60;

class GuildMainGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        m_world.Release();
        GldCliContextSet(nullptr);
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
    CGuildDialogTestGuild m_guild{1, u"Ember", u"EMBR"};
    GuildClient::CGldCliTestContext m_guilds;
};

TEST_F(GuildMainGlTest, TheMainPage) {
    StartGame(std::vector<FrameReplayTestStep>(GUILD_MAIN_GL_STEPS));
    PrefReinit();
    UnbindKeys();
    m_world.Load("<ItemDef Name='Sword' DataId='1' Type='Weapon' Rarity='Rare'>"
                 "<Weapon Type='Sword' DamageType='Physical'/></ItemDef>");
    m_guild.motd = u"Muster at the docks at dusk.";
    m_guild.influence = 5000000000;
    m_guilds.Add(&m_guild);
    m_guilds.controlledGuild = &m_guild;
    m_guilds.characterGuilds[CharClientContext()->GetControlledPlayer()] = &m_guild;
    GldCliContextSet(&m_guilds);
    CharClient::PlayerGuid record{};
    record.bytes[0] = 1;
    CharClientContext()->GetControlledPlayer()->SetGuildGuid(record);
    const uint32_t dialog = CtlDialogCreate(m_screen, GUILD_DIALOG_STYLE, 1, 0, GuildDialogProc, nullptr);
    ASSERT_NE(dialog, 0u);
    FrameSetPosAndSize(dialog, GUILD_MAIN_GL_POS, FrameGetNativeSize(dialog));
    const uint32_t page = FrameGetChild(CtlDialogGetPage(dialog), GUILD_DIALOG_CHILD_PAGE);
    ASSERT_NE(page, 0u);
    EXPECT_NE(FrameGetChild(page, Ui::GuildMain::GUILD_MAIN_CHILD_HEADER), 0u);
    RunReplay();
    const std::string picture = Capture(GUILD_MAIN_GL_STEPS - 1);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/GuildMain/Pictures/GuildMainPage.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}

}  // namespace
