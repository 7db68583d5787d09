// The reward window on EGL, through the capture-mode harness: a reward
// package of two guaranteed items (one a stack of three), three items to
// choose from with the middle one chosen, coins and experience, once the
// content has faded in over the illustration. The window's art is not in
// the test's game data, so each quad shows the missing-art colour: the
// picture shows where the window puts the title, the two rows with the
// label over the choice, the numbers row and the accept button.

#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Reward/RewardFrame.h"
#include "Game/Ui/Widgets/Reward/RewardItems.h"
#include "Game/Ui/Widgets/Reward/RewardRoot.h"
#include "Game/Ui/Widgets/Reward/RewardTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>
#include <utility>
#include <vector>

namespace RewardFrameGlTests {

constexpr uint32_t REWARD_GL_AGENT = 35;

class CRewardGlPackage final : public Ui::Reward::IRewardPackage {
public:
    uint32_t GetExperience() const override { return 1250; }
    uint32_t GetCoins() const override { return 10203; }
    uint32_t GetGuaranteedCount() const override { return 2; }
    const Content::IQuestItemReward* GetGuaranteed(uint32_t i) const override { return &entries[i]; }
    uint32_t GetSelectableCount() const override { return 3; }
    const Content::IQuestItemReward* GetSelectable(uint32_t i) const override { return &entries[2 + i]; }
    const char16_t* GetTitle() const override { return nullptr; }

    CRewardGlPackage() {
        for (uint32_t i = 0; i < 5; ++i) {
            defs[i].m_DataId = 500 + i;
            entries[i].m_Count = i == 1 ? 3 : 1;
            entries[i].m_Item.m_ptr = &defs[i];
            entries[i].m_Profession = Ui::Reward::REWARD_PROFESSION_ALL;
        }
    }
    Content::CItemDef defs[5]{};
    Content::CQuestItemReward entries[5]{};
};

class RewardFrameGlTest : public CCtlReplayGameTest {
protected:
    // The window goes before the character.
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        if (m_character) {
            m_player.ForgetCharacter(m_character);
            CharClientContext()->SetControlledPlayer(nullptr);
            CharClientContext()->RemoveCharacter(std::exchange(m_character, nullptr));
        }
        CCtlReplayGameTest::ReleaseResources();
    }

    ChCliTest::CChCliTestAgent m_agent{REWARD_GL_AGENT, CharClient::CHAR_KIND_MONSTER};
    CharClient::CPlayer m_player{9, u"Alda", CharClient::PlayerGuid{}.bytes};
    CharClient::CCharacter* m_character = nullptr;
    CRewardGlPackage m_package;
};

TEST_F(RewardFrameGlTest, APackageWithAChoiceMade) {
    StartGame();
    m_character = CharClientContext()->CreateCharacter(&m_agent);
    ChCliTest::ChCliTestAdoptInventory(m_character);
    if (!m_character->GetCoreStats())
        m_character->CreateCoreStats();
    ASSERT_TRUE(m_character->Finalize());
    ASSERT_TRUE(m_player.SetControlledCharacter(REWARD_GL_AGENT));
    Ui::Reward::RewardFrameData data = {nullptr, &m_package};
    const uint32_t window = FrameCreate(m_screen, 0x10, 1, RewardFrameProc, &data);
    ASSERT_NE(window, 0u);
    const Vec2 native = FrameGetNativeSize(window);
    // The content reaches below the window's natural bottom edge: the
    // window stands high enough for the accept button to show.
    const Vec2 screen = FrameGetScreenSize();
    FrameSetPosAndSize(window, {0, screen.y - native.y}, {screen.x, native.y});
    FrameSystemAdvance(0.01f, 0.01f, 0.01f);
    const uint32_t items = FrameGetChild(FrameGetChild(window, Ui::Reward::REWARD_FRAME_CHILD_ROOT),
                                         REWARD_ROOT_CHILD_ITEMS);
    const uint32_t chosen = FrameGetChild(FrameGetChild(items, REWARD_ITEMS_CHILD_SELECTABLE), 1);
    RewardTestMouse(chosen, FRAME_MSG_MOUSE_DOWN, 0);
    for (int i = 0; i < 30; ++i)
        FrameSystemAdvance(0.05f, 0.05f, 0.05f);
    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    const Vec2 size = FrameGetSize(chosen);
    const FrameRect slot = FrameLocalToScreenRect(chosen, {0, 0, size.x, size.y});
    EXPECT_NE(CtlReplayTestColourAt(picture, {(slot.x0 + slot.x1) / 2, (slot.y0 + slot.y1) / 2}), ground);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Reward/Pictures/RewardWindow.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}

}  // namespace RewardFrameGlTests
