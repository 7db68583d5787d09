// The target character frame on EGL, as the gameplay scene shows it at the
// top centre of a 1024 x 768 screen: a hostile level-12 warrior named
// Thornback at 60 % health, locked, over the plain background (its name
// plates, its health bar in the hostile red, the well of its portrait,
// which the portrait manager does not draw here, and its profession's
// symbol). Texts show their literals and numbers.

#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvVisualTestUtil.h"
#include "Game/Char/CharAppearance.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Scenes/Gameplay/Gameplay.h"
#include "Game/Ui/Scenes/Gameplay/GpMouseTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterGlTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsGlTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionIcon.h"
#include "Game/Ui/Widgets/AgentStatus/AsTargetFrame.h"
#include "Tests/TestPicture.h"

#include <memory>
#include <string>
#include <utility>

namespace {

constexpr uint32_t AS_TARGET_GL_FRAMES = 6;
constexpr uint32_t AS_TARGET_GL_PROFESSION = 2;

class AsTargetFrameGlTest : public CAsDemoArtGlTest {
protected:
    void ReleaseResources() override {
        if (m_holder)
            FrameDestroy(std::exchange(m_holder, 0));
        AgentStatusTargetSetSelection(nullptr);
        m_scene.Stop();
        CAsDemoArtGlTest::ReleaseResources();
    }
    void Creature() {
        m_scene.Start(nullptr, TextFormat(49787, TEXT_PARAM_LITERAL1, u"Thornback", TEXT_PARAM_END));
        CharClient::CCharacter* creature = m_scene.Character(&m_agent);
        CAsFloaterGlScene::GiveLevel(creature, 12, AS_TARGET_GL_PROFESSION);
        creature->CreateHealth(60, 100, 0, 0);
        creature->Finalize();
        creature->SetAttitudeTowardControlled(1);
    }

    CAsFloaterTestAgent m_agent{9, AGENT_TYPE_CHAR, {500, 0, 0}};
    CAsFloaterGlDecoder m_decoder;
    CAsFloaterGlScene m_scene;
    CGpMouseTestSelection m_selection;
    uint32_t m_holder = 0;
};

}  // namespace

TEST_F(AsTargetFrameGlTest, TheLockedCreaturesFrameAtTheTopCentre) {
    StartGame(std::vector<FrameReplayTestStep>(AS_TARGET_GL_FRAMES));
    TextSetDecoder(&m_decoder);
    FrameSetPosAndSize(m_screen, {0, 0}, {1024, 768});
    Creature();
    m_selection.m_locked = &m_agent;
    AgentStatusTargetSetSelection(&m_selection);
    m_holder = FrameCreate(m_screen, 0x10, GAMEPLAY_CHILD_TARGET_FRAME, AgentStatusTargetFrameProc, nullptr);
    GameplayPlaceTargetFrame(m_screen, {0, 0, 1024, 768});
    const uint32_t frame = FrameGetChild(m_holder, AGENT_STATUS_TARGET_CHILD);
    ASSERT_TRUE(frame && FrameHasClass(frame, AgentStatusTargetCharacterProc));
    const std::string picture = CaptureWhenArtIn(AS_TARGET_GL_FRAMES);
    ASSERT_FALSE(picture.empty());
    // The holder: 360 x 140, centred, 8 below the top (y up).
    EXPECT_FLOAT_EQ(FrameGetPosition(m_holder).x, (1024 - AGENT_STATUS_TARGET_CHAR_SIZE.x) / 2);
    EXPECT_FLOAT_EQ(FrameGetPosition(m_holder).y, 768 - AGENT_STATUS_TARGET_CHAR_SIZE.y - 8);
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    EXPECT_EQ(CtlReplayTestColourAt(picture, {10, 10}), ground) << "nothing in the corner";
    EXPECT_EQ(CtlReplayTestColourAt(picture, {512, 400}), ground) << "nothing below the frame";
    // Frame-local points on the screen: the frame's corner is (332, 620).
    const auto at = [&](Vec2 local) { return CtlReplayTestColourAt(picture, {332 + local.x, 620 + local.y}); };
    const auto red = [](uint32_t rgb) { return (rgb >> 16) & 0xFF; };
    const auto blue = [](uint32_t rgb) { return rgb & 0xFF; };
    const uint32_t well = at({289, 54});
    EXPECT_NE(well, ground) << "the portrait's well";
    EXPECT_LT(red(well), 64u) << "dark, with no portrait drawn";
    const uint32_t fill = at({90, 47});
    EXPECT_GT(red(fill), 2 * blue(fill)) << "the hostile red of the health bar's fill";
    EXPECT_NE(at({262, 82}), well) << "the profession symbol";
    EXPECT_TRUE(TestComparePicture(
        std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/AgentStatus/Pictures/TargetCharacterFrame.ppm",
        FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
