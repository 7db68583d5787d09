// Health bars and an info bar on EGL with the demonstration content's art.
// The bars, top to bottom at twice their natural size: the controlled
// character's at 80 % (green on the dark green base), a hostile creature's
// at 40 % (red on the dark red base), a gadget's at 60 % (amber), and a
// prop boss's large bar at half its natural size and 30 %. The info bar
// floats over a damaged hostile creature, Thornback, 500 units in front of
// the camera, which the player has locked: its health bar and compact name,
// the full plate above them and, above the plate, the locked ring around
// the out-of-range marker.

#include "Game/AgentView/AvSelect.h"
#include "Game/AgentView/AvVisualTestUtil.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterGlTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsGadgetTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsGlTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsHealth.h"
#include "Game/Ui/Widgets/AgentStatus/AsInfoBarFloating.h"
#include "Game/Ui/Widgets/AgentStatus/AsNameTestUtil.h"
#include "Tests/TestPicture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t AS_HEALTH_GL_FRAMES = 6;
constexpr FrameRect AS_HEALTH_GL_CREATURE = {462, 300, 562, 420};

class AsHealthGlTest : public CAsDemoArtGlTest {
protected:
    void ReleaseResources() override {
        for (const uint32_t frame : std::exchange(m_frames, {}))
            FrameDestroy(frame);
        AgentSelectionContextGet()->SetLockedSelection(nullptr);
        AgentSelectionContextGet()->EnterNullMode();
        m_scene.Stop();
        CAsDemoArtGlTest::ReleaseResources();
    }
    void Start() {
        StartGame(std::vector<FrameReplayTestStep>(AS_HEALTH_GL_FRAMES));
        TextSetDecoder(&m_decoder);
        // The info bar reads the plate preferences.
        PrefInit();
        FrameSetPosAndSize(m_screen, {0, 0}, {1024, 768});
        m_scene.Start(&m_world, TextFormat(49787, TEXT_PARAM_LITERAL1, u"Thornback", TEXT_PARAM_END));
        m_scene.Controlled()->CreateHealth(800, 1000, 0, CharClient::CHAR_LIFE_ALIVE);
    }
    // A creature of the attitude toward the player with the health of 1000.
    void Creature(CAsFloaterTestAgent* agent, uint32_t attitude, float health) {
        CharClient::CCharacter* creature = m_scene.Character(agent);
        creature->CreateHealth(health, 1000, 0, CharClient::CHAR_LIFE_ALIVE);
        creature->Finalize();
        creature->SetAttitudeTowardControlled(attitude);
    }
    uint32_t Frame(FFrameProc proc, FrameRect at) {
        const uint32_t frame = FrameCreate(m_screen, 0x30, uint32_t(m_frames.size()) + 1, proc, nullptr);
        FrameSetPosAndSize(frame, {at.x0, at.y0}, {at.x1 - at.x0, at.y1 - at.y0});
        m_frames.push_back(frame);
        return frame;
    }
    void HealthBar(IAgent* agent, FrameRect at) {
        FrameSendMsg(Frame(AgentStatusHealthFrameProc, at), AGENT_STATUS_HEALTH_MSG_SET_AGENT, agent, nullptr);
    }
    void Expect(const char* picture, const std::string& seen) const {
        ASSERT_FALSE(seen.empty());
        const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
        EXPECT_EQ(CtlReplayTestColourAt(seen, {10, 10}), ground) << "nothing in the corner";
        EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/AgentStatus/Pictures/" + picture,
                                       FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, seen, 64, 40));
    }

    // The agents outlive their characters and frames.
    CAsFloaterTestAgent m_enemy{9, AGENT_TYPE_CHAR, {500, 0, 0}};
    CAsFloaterTestAgent m_gadgetAgent{10, AGENT_TYPE_GADGET, {}}, m_bossAgent{11, AGENT_TYPE_GADGET, {}};
    CAsTestGadget m_gadget, m_boss;
    CAsNameTestWorld m_world;
    CAsFloaterGlDecoder m_decoder;
    CGdCliTestContext m_gadgets;
    CAsFloaterGlScene m_scene;
    std::vector<uint32_t> m_frames;
};

}  // namespace

TEST_F(AsHealthGlTest, BarsOfThePlayerAnEnemyAGadgetAndAPropBoss) {
    Start();
    Creature(&m_enemy, 1, 400);
    m_gadget.current = 60;
    m_boss.kind = GadgetClient::GADGET_TYPE_PROP_BOSS;
    m_boss.current = 30;
    m_gadgets.gadgets = {{10, &m_gadget}, {11, &m_boss}};
    HealthBar(m_scene.Controlled()->GetAgent(), {296, 600, 728, 628});
    HealthBar(&m_enemy, {296, 520, 728, 548});
    HealthBar(&m_gadgetAgent, {296, 440, 728, 468});
    HealthBar(&m_bossAgent, {256, 240, 768, 304});
    Expect("HealthBars.ppm", CaptureWhenArtIn(AS_HEALTH_GL_FRAMES));
}

TEST_F(AsHealthGlTest, AnInfoBarOverALockedEnemy) {
    Start();
    Creature(&m_enemy, 1, 600);
    AgentSelectionContextGet()->EnterGameplayMode();
    AgentSelectionContextGet()->SetLockedSelection(&m_enemy);
    ASSERT_EQ(AgentSelectionContextGet()->GetLockedSelection(), &m_enemy);
    const FrameRect& body = AS_HEALTH_GL_CREATURE;
    Frame(AsFloaterGlCreatureProc, body);
    const uint32_t bar = FrameCreate(m_screen, 0, uint32_t(m_frames.size()) + 1, AgentStatusInfoBarFloatingProc,
                                     nullptr);
    m_frames.push_back(bar);
    FrameSendMsg(bar, INFO_BAR_MSG_SET_AGENT, &m_enemy, nullptr);
    const Vec2 size = FrameGetNativeSize(bar);
    ASSERT_GT(size.x, 212);
    FrameSetPosAndSize(bar, {(body.x0 + body.x1 - size.x) / 2, body.y1 + 12}, size);
    Expect("InfoBar.ppm", CaptureWhenArtIn(AS_HEALTH_GL_FRAMES));
}
