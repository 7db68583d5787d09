// The own meters on EGL with the demonstration content's art and material
// packs: the health orb, the endurance bar and the warrior's bar of a
// controlled warrior in each meter state (full health and endurance; half
// health, no endurance; low health, full endurance). The orb fills up to
// its health from the bottom, the bar up to its endurance from the left;
// the warrior's first stage is half filled.

#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Char/Cli/ChCliProfessionTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsGlTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfession.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBars.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelfEndurance.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelfHealth.h"
#include "Tests/TestPicture.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The frames the picture waits: the first draws ask for the art, the
// last shows it.
constexpr uint32_t AS_METERS_GL_FRAMES = 6;

class AsMetersGlTest : public CAsDemoArtGlTest {
protected:
    // The meters and the character go while the replay's context is
    // current.
    void ReleaseResources() override {
        for (const uint32_t meter : std::exchange(m_meters, {}))
            FrameDestroy(meter);
        if (m_character) {
            CharClient::CContext* context = CharClientContext();
            context->SetControlledCharacter(nullptr);
            context->SetControlledPlayer(nullptr);
            context->RemoveCharacter(std::exchange(m_character, nullptr));
            context->DestroyPlayer(std::exchange(m_player, nullptr));
        }
        m_content.reset();
        CAsDemoArtGlTest::ReleaseResources();
    }
    // A controlled warrior at level 12 with the health and endurance, its
    // first adrenaline stage half full.
    void Control(float health, uint32_t endurance) {
        m_content.emplace();
        ASSERT_TRUE(m_content->Loaded());
        CharClient::CContext* context = CharClientContext();
        const uint8_t guid[16] = {7};
        m_player = context->CreatePlayer(3, u"Alda", guid);
        m_character = context->CreateCharacter(&m_agent);
        context->SetControlledPlayer(m_player);
        CharClient::CCoreStats* stats = m_character->CreateCoreStats();
        stats->SetProfession(AGENT_STATUS_PROFESSION_WARRIOR);
        stats->SetEffectiveLevel(12);
        m_character->NotifyCoreStatsCreated();
        auto* warrior = new CharClient::CProfessionWarrior(m_character);
        warrior->SetValues(300, 50);
        m_character->AdoptProfession(warrior);
        m_character->CreateHealth(health, 1000, 0, CharClient::CHAR_LIFE_ALIVE);
        m_character->CreateEndurance(endurance, 100, 100);
        m_character->Finalize();
        context->SetControlledCharacter(m_character);
    }
    std::string Draw() {
        FrameSetPosAndSize(m_screen, {0, 0}, {1024, 768});
        const uint32_t orb = FrameCreate(m_screen, 0, 1, AgentStatusSelfHealthProc, nullptr);
        FrameSetPosAndSize(orb, {100, 300}, {202, 202});
        const uint32_t bar = FrameCreate(m_screen, 0, 2, AgentStatusSelfEnduranceProc, nullptr);
        FrameSetPosAndSize(bar, {400, 400}, {454, 40});
        const uint32_t profession = FrameCreate(m_screen, 0, 3, AgentStatusProfessionProc, nullptr);
        FrameSetPosAndSize(profession, {400, 200}, {512, 128});
        FrameSendMsg(profession, AGENT_STATUS_PROFESSION_MSG_SET_AGENT, &m_agent, nullptr);
        m_meters = {orb, bar, profession};
        for (int i = 0; i < 30; ++i)
            FrameSystemAdvance(0.05f, 0.05f, 0.05f);
        return CaptureWhenArtIn(AS_METERS_GL_FRAMES);
    }

    void Check(const char* name, float health, uint32_t endurance) {
        StartGame(std::vector<FrameReplayTestStep>(AS_METERS_GL_FRAMES));
        Control(health, endurance);
        const std::string picture = Draw();
        ASSERT_FALSE(picture.empty());
        EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/AgentStatus/Pictures/" + name +
                                           ".ppm",
                                       FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    }

    ChCliTest::CChCliTestAgent m_agent{5, CharClient::CHAR_KIND_PLAYER + 3};
    CharClient::CPlayer* m_player = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    std::optional<ChCliTest::CChCliProfessionTestContent> m_content;
    std::vector<uint32_t> m_meters;
};

}  // namespace

TEST_F(AsMetersGlTest, FullHealthAndEndurance) {
    Check("AsMetersFull", 1000, 100);
}

TEST_F(AsMetersGlTest, HalfHealthNoEndurance) {
    Check("AsMetersHalf", 500, 0);
}

TEST_F(AsMetersGlTest, LowHealthFullEndurance) {
    Check("AsMetersLow", 200, 100);
}
