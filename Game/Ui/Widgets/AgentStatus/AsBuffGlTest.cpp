// The buff bar on EGL, through the capture-mode harness, with the
// demonstration set's buff icons at twice their size: the controlled
// character's condition of three buffs (its count "3" at the lower right),
// then its boon, a lone buff with time to spare; the oldest stack first.

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Combat/Cli/CombatCliBuffMgr.h"
#include "Game/Ui/Services/Art/UiArtGlTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McShaders.h"
#include "Game/Ui/Widgets/AgentStatus/AsBuff.h"
#include "Game/Ui/Widgets/AgentStatus/AsBuffTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

constexpr float BUFF_GL_TEST_SCALE = 2;
// Two stacks in one row at scale 2: (32 + 27) x 2 = 118 wide and 32 x 2 = 64 high, so the bar fits
// exactly.
constexpr FrameRect BUFF_GL_TEST_RECT = {200, 200, 318, 264};

class AsBuffGlTest : public CUiArtGlTest {
protected:
    void SetUp() override {
        SetUpArt([](uint32_t baseId) {
            return baseId == AS_BUFF_TEST_ICON_BLEED || baseId == AS_BUFF_TEST_ICON_MIGHT ||
                   baseId == Ui::MATERIAL_SHADER_TABLE[AGENT_STATUS_BUFF_ICON_SHADER].fileId;
        });
    }
};

}  // namespace

TEST_F(AsBuffGlTest, AConditionOfThreeAndABoon) {
    StartGame();
    // Declared before the controlled character, so the skill definitions outlive the buffs that
    // refer to them when the locals are destroyed in reverse order.
    CAsBuffTestSkills skills;
    ASSERT_TRUE(skills.IsReady());
    ChCliTest::CChCliTestControlled controlled;
    auto* buffs = static_cast<CombatClient::CBuffMgr*>(controlled.Get()->GetCombatant()->GetBuffMgr());
    // Three ids of the same skill have to end up in one stack; the id 4 below has another skill
    // and starts the second.
    for (uint32_t id = 1; id <= 3; ++id)
        ASSERT_TRUE(buffs->AddBuff(nullptr, skills.Bleed(), id, 600000, 1, true));
    ASSERT_TRUE(buffs->AddBuff(nullptr, skills.Might(), 4, 600000, 1, true));
    // Long after the buffs came: nothing pops in or blinks.
    const CAsBuffTestClock clock(buffs->FindBuff(1)->startTimeMs + 10000);

    const uint32_t bar = FrameCreate(m_screen, 0, 1, AgentStatusBuffProc, nullptr);
    FrameSendMsg(bar, AGENT_STATUS_BUFF_MSG_SET_SCALE, const_cast<float*>(&BUFF_GL_TEST_SCALE), nullptr);
    FrameSendMsg(bar, AGENT_STATUS_BUFF_MSG_SET_AGENT, controlled.Get()->GetAgent(), nullptr);
    // The expected size holds only once the bar has both its scale and its agent: 118 x 64 needs
    // two stacks at scale 2.
    const Vec2 natural = FrameGetNativeSize(bar);
    EXPECT_FLOAT_EQ(natural.x, BUFF_GL_TEST_RECT.x1 - BUFF_GL_TEST_RECT.x0);
    EXPECT_FLOAT_EQ(natural.y, BUFF_GL_TEST_RECT.y1 - BUFF_GL_TEST_RECT.y0);
    FrameSetRect(bar, BUFF_GL_TEST_RECT);
    const CUiArtName bleed(AS_BUFF_TEST_ICON_BLEED), might(AS_BUFF_TEST_ICON_MIGHT);
    ASSERT_TRUE(LoadMaterials({UiMaterialCache()->GetFileMaterial(bleed.Get(), AGENT_STATUS_BUFF_ICON_SHADER),
                               UiMaterialCache()->GetFileMaterial(might.Get(), AGENT_STATUS_BUFF_ICON_SHADER)}));
    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    // The top byte is masked off because the colours compared here are plain 24-bit RGB.
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    const auto red = [](uint32_t rgb) { return (rgb >> 16) & 0xFF; };
    const auto blue = [](uint32_t rgb) { return rgb & 0xFF; };
    // Unscaled, x = 220 lies 10 units into the bar, on the first icon only. x = 300 lies at 50,
    // past the first icon's end at 32 and within the second, which spans 27 to 59.
    const uint32_t condition = CtlReplayTestColourAt(picture, {220, 230});
    const uint32_t boon = CtlReplayTestColourAt(picture, {300, 230});
    EXPECT_GT(red(condition), blue(condition)) << "the condition's icon on the left";
    EXPECT_GT(blue(boon), red(boon)) << "the boon's icon on the right";
    EXPECT_EQ(CtlReplayTestColourAt(picture, {190, 230}), ground) << "nothing left of the bar";
    EXPECT_EQ(CtlReplayTestColourAt(picture, {330, 230}), ground) << "nothing right of the bar";
    std::vector<AgentStatusBuffIcon> icons;
    // Asks for the same moment the test clock shows, so the icons match the captured picture.
    // Index 0 is the oldest stack, and its count would be 0 if the skill's buffs did not add up.
    CtlInstanceFromFrame<Ui::IAgentStatusBuffBar>(bar)->BuildPicture(buffs->FindBuff(1)->startTimeMs + 10000, &icons);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].count, 3u);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/AgentStatus/Pictures/BuffBar.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    // The bar goes while its agent and the test clock are still in scope.
    FrameDestroy(bar);
}
