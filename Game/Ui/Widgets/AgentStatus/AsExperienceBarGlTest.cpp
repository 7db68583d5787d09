// The experience bar on EGL, through the capture-mode harness: a level 12
// character half way through its level, the bar across the screen. The
// bar's art is not in the test's game data, so the left piece and the end
// cap show the missing-art colour: the picture shows where each lies, the
// progress bar between them (filled to half its width), the level texts.

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Const/ConstLevel.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsExperienceBar.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

// The character lives in the replay's client context.
class AsExperienceBarGlTest : public CCtlReplayGameTest {
protected:
    ChCliTest::CChCliTestAgent m_agent{9, CharClient::CHAR_KIND_MONSTER};
};

}  // namespace

TEST_F(AsExperienceBarGlTest, HalfWayThroughLevel12) {
    StartGame();
    CharClient::CCharacter* character = CharClientContext()->CreateCharacter(&m_agent);
    CharClient::CCoreStats* coreStats = character->CreateCoreStats();
    coreStats->SetBasics(CharClient::CoreStatsBasics{{}, 12, 12, 1});
    coreStats->SetExperience((ConstExperienceForLevel(12) + ConstExperienceForLevel(13)) / 2, 0, 0);
    ASSERT_TRUE(character->Finalize());
    CharClientContext()->SetControlledCharacter(character);
    const uint32_t bar = FrameCreate(m_screen, 0, 1, AgentStatusExperienceBarProc, nullptr);
    FrameSetRect(bar, {0, 300, 1024, 310});
    AgentStatusExperienceBarSetCharacter(bar, character);
    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    EXPECT_NE(CtlReplayTestColourAt(picture, {20, 296}), ground) << "the left piece";
    EXPECT_NE(CtlReplayTestColourAt(picture, {1012, 296}), ground) << "the end cap";
    EXPECT_NE(CtlReplayTestColourAt(picture, {200, 303}), ground) << "the progress bar";
    EXPECT_NE(CtlReplayTestColourAt(picture, {800, 303}), ground) << "the progress bar";
    EXPECT_EQ(CtlReplayTestColourAt(picture, {512, 330}), ground) << "nothing above the bar";
    EXPECT_NEAR(CtlProgressGetRatio(FrameGetChild(bar, EXPERIENCE_BAR_CHILD_PROGRESS)), 0.5f, 1e-3f);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) +
                                       "/Game/Ui/Widgets/AgentStatus/Pictures/ExperienceBar.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    FrameDestroy(bar);
    CharClientContext()->SetControlledCharacter(nullptr);
    CharClientContext()->RemoveCharacter(character);
}
