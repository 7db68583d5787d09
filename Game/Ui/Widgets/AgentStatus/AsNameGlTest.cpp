// A world-mode name plate on EGL over a creature: a hostile level-12
// creature named Thornback (its name in the hostile red, its level in the
// even-match white) standing 500 units in front of the camera, drawn as a
// plain block with the plate centred above it. The texts show their
// literals and numbers.

#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvVisualTestUtil.h"
#include "Game/Char/CharAppearance.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterGlTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsGlTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsName.h"
#include "Game/Ui/Widgets/AgentStatus/AsNameTestUtil.h"
#include "Tests/TestPicture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Draws a world-mode name plate above a flat block standing for a creature and compares the
// captured picture with a stored one. The fixture owns the world, the agent, the character scene
// and the created frames, and gives them back in a fixed order. The test starts the game and sets
// the text decoder before the character exists, then creates the block, the plate and its agent.
// The plate is measured after it has its agent, because its size comes from its texts.
constexpr uint32_t AS_NAME_GL_FRAMES = 6;
constexpr Vec3 AS_NAME_GL_CREATURE_AT = {500, 0, 0};
// 100 wide and 120 high, centred on x = 512, the middle of the 1024 wide screen.
constexpr FrameRect AS_NAME_GL_CREATURE = {462, 300, 562, 420};

class AsNameGlTest : public CAsDemoArtGlTest {
protected:
    // The frames go before the scene, since the plate still follows the scene's character. Taking
    // the list out with the exchange means a second call finds no frame to destroy twice.
    void ReleaseResources() override {
        for (const uint32_t frame : std::exchange(m_frames, {}))
            FrameDestroy(frame);
        m_scene.Stop();
        CAsDemoArtGlTest::ReleaseResources();
    }
    void Creature() {
        m_scene.Start(&m_world, TextFormat(49787, TEXT_PARAM_LITERAL1, u"Thornback", TEXT_PARAM_END));
        CharClient::CCharacter* creature = m_scene.Character(&m_agent);
        CAsFloaterGlScene::GiveLevel(creature, 12);
        creature->Finalize();
        creature->SetAttitudeTowardControlled(1);
    }

    CAsNameTestWorld m_world;
    CAsFloaterGlDecoder m_nameDecoder;
    CAsFloaterTestAgent m_agent{9, AGENT_TYPE_CHAR, AS_NAME_GL_CREATURE_AT};
    CAsFloaterGlScene m_scene;
    std::vector<uint32_t> m_frames;
};

}  // namespace

TEST_F(AsNameGlTest, AHostileCreaturesPlateOverIt) {
    StartGame(std::vector<FrameReplayTestStep>(AS_NAME_GL_FRAMES));
    TextSetDecoder(&m_nameDecoder);
    FrameSetPosAndSize(m_screen, {0, 0}, {1024, 768});
    Creature();
    const FrameRect& body = AS_NAME_GL_CREATURE;
    const uint32_t creature = FrameCreate(m_screen, 0, 1, AsFloaterGlCreatureProc, nullptr);
    FrameSetPosAndSize(creature, {body.x0, body.y0}, {body.x1 - body.x0, body.y1 - body.y0});
    m_frames.push_back(creature);
    const uint32_t plate =
        FrameCreate(m_screen, NAMEPLATE_STYLE_WORLD | NAMEPLATE_STYLE_LEVEL, 2, AgentStatusNameFrameProc, nullptr);
    FrameSendMsg(plate, AGENT_STATUS_NAME_MSG_SET_AGENT, &m_agent, nullptr);
    // The native size depends on the texts, so it can be asked for once the agent is set.
    const Vec2 size = FrameGetNativeSize(plate);
    ASSERT_GT(size.x, 0);
    // Centres the plate on the block: a plate 100 wide would start at (462 + 562 - 100) / 2 = 462.
    // Its bottom is at 428, 8 above the block's top.
    FrameSetPosAndSize(plate, {(body.x0 + body.x1 - size.x) / 2, body.y1 + 8}, size);
    m_frames.push_back(plate);
    const std::string picture = CaptureWhenArtIn(AS_NAME_GL_FRAMES);
    ASSERT_FALSE(picture.empty());
    // The mask drops the alpha byte, leaving the colour bits to compare.
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    EXPECT_EQ(CtlReplayTestColourAt(picture, {10, 10}), ground) << "nothing in the corner";
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/AgentStatus/Pictures/NamePlate.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
